#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "BRTL_QNL_Instrm_Data.h"
#include "brtl_test_run.h"
#include "numor_writer.h"

using namespace BRTL_QNL_Instrm_Data;
namespace nw = numor_writer;

TEST(PowderReaders, Osprey) {
  nw::osprey(123, 3, 5, 2).save("000123");
  POWDER_NUMOR_TYPE n;
  Read_Powder_Numor("000123", "  osprey", n);
  ASSERT_FALSE(err_instrm) << err_instrm_mess.tstr();
  EXPECT_EQ(n.Numor, 123);
  EXPECT_EQ(n.Instrument.tstr(), "Osprey");
  EXPECT_EQ(n.Header.tstr(), "user         19-Dec-26 06:40:00");
  EXPECT_EQ(n.Title.tstr(), "Osprey title");
  EXPECT_EQ(n.Scan_Type.tstr(), "omega");
  EXPECT_EQ(n.NFrames, 3);
  EXPECT_EQ(n.NPixels, 5);
  EXPECT_EQ(n.NAngles, 2);
  EXPECT_EQ(n.ICDesc[6], 106);
  EXPECT_EQ(n.ICDesc[7], 0);
  EXPECT_FLOAT_EQ(n.Wave, 2.52f);
  EXPECT_FLOAT_EQ(n.Scan[1], 0.1f);
  EXPECT_FLOAT_EQ(n.Conditions[2], 10.2f);
  ASSERT_EQ(n.Counts.n1, 5);
  ASSERT_EQ(n.TMC_Ang.n1, 5);
  EXPECT_EQ(n.Counts(4, 3), 3004.0f);
  EXPECT_FLOAT_EQ(n.TMC_Ang(1, 2), 2.0f);  // seconds
  EXPECT_FLOAT_EQ(n.TMC_Ang(5, 3), 7.0f);  // degrees
  EXPECT_FLOAT_EQ(n.Time, 6.0f);
  EXPECT_FLOAT_EQ(n.Monitor, 5002.0f);  // the mean monitor
  // header only: frame 1 only
  Read_Powder_Numor("000123", "OSPREY", n, true);
  EXPECT_FALSE(Header_Only);
  EXPECT_FLOAT_EQ(n.Time, 1.0f);
  EXPECT_FLOAT_EQ(n.Monitor, 5001.0f);
  EXPECT_EQ(n.Counts(4, 3), 0.0f);
}

TEST(PowderReaders, CommittedFixtureMatchesTheWriter) {
  // the committed numor pins the block columns the writer emits
  std::ifstream in(std::string(BRTL_TEST_DATA) + "/osprey_000123.txt", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), nw::osprey(123, 3, 5, 2).out);
}

TEST(PowderReaders, DispatcherAndFileNames) {
  POWDER_NUMOR_TYPE n;
  Read_Powder_Numor("dir\\000123.Z", "Osprey", n);
  EXPECT_EQ(Numor_Folder.tstr(), "dir\\");
  EXPECT_EQ(Numor_Name.tstr(), "000123.Z");
  EXPECT_EQ(err_instrm_mess.tstr(),
            " Numor file is compressed. Please uncompress the numor before to use this routine");
  Read_Powder_Numor("000123", "Vulture ", n);
  EXPECT_EQ(err_instrm_mess.tstr(), " Not Implemented for the Powder Instrument name: Vulture");
  Read_Powder_Numor("  ", "Osprey", n);
  EXPECT_FALSE(err_instrm);
  Read_Powder_Numor("missing", "Harrier", n);
  EXPECT_EQ(err_instrm_mess.tstr(), " Problems trying to read the Numor for Harrier Instrument in file missing");
  // an Osprey numor given as Harrier
  nw::osprey(1, 1, 2).save("osp");
  Read_Powder_Numor("osp", "harrier", n);
  EXPECT_EQ(err_instrm_mess.tstr(), "This numor does not correspond with Harrier Format");
  Read_Powder_Numor("osp", "Kestrel", n);
  EXPECT_EQ(err_instrm_mess.tstr(), "This numor does not correspond with Kestrel Format");
  Read_Powder_Numor("osp", "peregrine", n);
  EXPECT_EQ(err_instrm_mess.tstr(), "This numor: osp does not correspond with Peregrine Format");
}

TEST(PowderReaders, OspreyFramesShort) {
  nw::Writer w = nw::osprey(7, 2, 4);
  // drop the last counts block: the second frame has no I block
  std::size_t p = w.out.rfind(std::string(80, 'I'));
  w.out.resize(p);
  w.save("short");
  POWDER_NUMOR_TYPE n;
  Read_Powder_Numor("short", "Osprey", n);
  EXPECT_EQ(err_instrm_mess.tstr(), "Problem reading Counts in Frame: 2");
  EXPECT_EQ(n.Counts(4, 1), 1004.0f);  // frame 1 kept
}

TEST(PowderReaders, Harrier) {
  nw::harrier(4321, 10.0f, 5000.0f).save("h");
  POWDER_NUMOR_TYPE n;
  Read_Powder_Numor("h", "Harrier", n);
  ASSERT_FALSE(err_instrm) << err_instrm_mess.tstr();
  EXPECT_EQ(n.Instrument.tstr(), "HARRIER");
  EXPECT_EQ(n.Title.tstr(), " Sample A");
  EXPECT_EQ(n.Scan_Type.tstr(), "2Theta");
  EXPECT_EQ(n.Counts(64, 9), 964.0f);
  EXPECT_FLOAT_EQ(n.TMC_Ang(3, 1), 10.0f);
  EXPECT_FLOAT_EQ(n.TMC_Ang(4, 1), 30.0f);  // F(31)
  EXPECT_FLOAT_EQ(n.TMC_Ang(3, 2), 38.0f);  // F(39)
  EXPECT_FLOAT_EQ(n.Conditions[0], 3.5f);
  EXPECT_FLOAT_EQ(n.Conditions[2], 4.5f);
  // a bank with 63 counts
  nw::Writer w = nw::harrier(1, 10.0f, 1.0f);
  std::size_t p = w.out.rfind(std::string(80, 'I'));
  w.out.replace(p + 81, 8, "      63");
  w.save("h2");
  Read_Powder_Numor("h2", "Harrier", n);
  EXPECT_EQ(err_instrm_mess.tstr(), "Problem reading Counts for Detector 9 for Harrier Instrument");
}

TEST(PowderReaders, Kestrel) {
  nw::kestrel(55, 3).save("k");
  POWDER_NUMOR_TYPE n;
  Read_Powder_Numor("k", "KeStReL", n);
  ASSERT_FALSE(err_instrm) << err_instrm_mess.tstr();
  EXPECT_EQ(n.NFrames, 3);
  EXPECT_EQ(n.NPixels, 25);
  EXPECT_EQ(n.TMC_Ang.n1, 4);
  EXPECT_FLOAT_EQ(n.Monitor, 2000.0f);  // mean of 1000, 2000, 3000
  EXPECT_FLOAT_EQ(n.Time, 6.0f);
  EXPECT_FLOAT_EQ(n.TMC_Ang(3, 2), 60.2f);
  EXPECT_EQ(n.Counts(25, 3), 75.0f);
  // frames 29 apart, but a header that makes the last frame reach past the block
  nw::Writer w = nw::kestrel(56, 3, 26, 1);
  w.save("k2");
  Read_Powder_Numor("k2", "Kestrel", n);
  EXPECT_EQ(err_instrm_mess.tstr(), "Counts problems in Numor format for Kestrel Instrument");
}

TEST(PowderReaders, MerlinAndPeregrine) {
  nw::merlin(102576, 10, 1.5f, 10.0f, 2000.0f).save("m1");
  POWDER_NUMOR_TYPE n;
  Read_Powder_Numor("m1", "merlin", n);
  ASSERT_FALSE(err_instrm) << err_instrm_mess.tstr();
  EXPECT_FLOAT_EQ(n.Scan[1], 0.2f);
  EXPECT_FLOAT_EQ(n.Scan[0], 10.0f);
  EXPECT_FLOAT_EQ(n.Time, 60.0f);
  EXPECT_FLOAT_EQ(n.Monitor, 2000.0f);
  EXPECT_FLOAT_EQ(n.TMC_Ang(4, 1), 20.0f);
  EXPECT_EQ(n.Counts(10, 1), 100.0f);
  nw::merlin(102577, 10, 1.5f, 10.0f, 2000.0f).save("m2");
  Read_Powder_Numor("m2", "merlin", n);
  EXPECT_FLOAT_EQ(n.Scan[1], 0.1f);

  nw::peregrine(9, 1600).save("p");
  Read_Powder_Numor("p", "Peregrine", n);
  ASSERT_FALSE(err_instrm) << err_instrm_mess.tstr();
  EXPECT_EQ(n.NPixels, 1600);
  EXPECT_FLOAT_EQ(n.Scan[1], 0.1f);
  EXPECT_EQ(n.Title.tstr(), " Ni-- Test");
  EXPECT_FLOAT_EQ(n.Wave, 1.594f);
  EXPECT_FLOAT_EQ(n.Monitor, 1.0e6f);
  EXPECT_FLOAT_EQ(n.Scan[0], 0.05f);
  EXPECT_EQ(n.Counts(1600, 1), 1600.0f);
}

TEST(PowderReaders, ShortHeaderBlockRefused) {
  nw::Writer w;
  w.R(3);
  w.A(nw::a1_text("Osprey"));
  w.A("t");
  w.S({});
  w.I({1, 2, 3});  // far fewer than the 31 header values
  w.F({1.0f});
  w.save("o");
  POWDER_NUMOR_TYPE n;
  Read_Powder_Numor("o", "Osprey", n);
  EXPECT_TRUE(err_instrm);
  EXPECT_EQ(err_instrm_mess.tstr(), " Header block I1 of the Osprey numor holds 3 values, 31 needed");
}

// Headers that announce far more frames and pixels than the file holds (a
// 3 KB numor announcing 50,000 frames of 50,000 pixels would ask for 10 GB)
// are refused before any table is sized from them.
TEST(PowderReaders, HeaderCountsBeyondTheFileAreRefused) {
  struct Case {
    const char* inst;
    nw::Writer numor;
    std::string message;
  };
  const Case cases[] = {
      {"Kestrel", nw::with_header_I(nw::kestrel(55, 1), nw::header_I(2, 50000, 50000)),
       "Counts problems in Numor format for Kestrel Instrument"},
      {"Kestrel", nw::with_header_I(nw::kestrel(55, 1), nw::header_I(99999999, 1, 25)),
       "Counts problems in Numor format for Kestrel Instrument"},
      {"Osprey", nw::with_header_I(nw::osprey(9, 1, 5), nw::header_I(1, 50000, 50000)),
       "Problem reading Counts in Frame: 1"},
      {"Osprey", nw::with_header_I(nw::osprey(9, 2, 5), nw::header_I(1, 99999999, 5)),
       "Problem reading Counts in Frame: "},
      {"Merlin", nw::with_header_I(nw::merlin(9, 8, 1.5f, 10.0f, 100.0f), nw::header_I(1, 1, 99999999)),
       "Problem reading Counts in Numor:"},
  };
  for (const Case& c : cases) {
    c.numor.save("hostile");
    POWDER_NUMOR_TYPE n;
    Read_Powder_Numor("hostile", c.inst, n);
    EXPECT_TRUE(err_instrm) << c.inst;
    EXPECT_EQ(err_instrm_mess.tstr().substr(0, c.message.size()), c.message) << c.inst;
    EXPECT_LT(n.Counts.v.size(), 100000u) << c.inst;
    EXPECT_LT(n.TMC_Ang.v.size(), 100000u) << c.inst;
  }
  // the same numors with their true headers read
  nw::kestrel(55, 1).save("fine");
  POWDER_NUMOR_TYPE n;
  Read_Powder_Numor("fine", "Kestrel", n);
  EXPECT_FALSE(err_instrm) << err_instrm_mess.tstr();
}

// A header wavelength the one wavelength check refuses (2.1e9 A, a
// negative one) is refused with the instrument; 0 (none) is taken.
TEST(PowderReaders, HeaderWavelengthOutOfBoundsIsRefused) {
  for (float wave : {2.1e9f, -1.5f, 150.0f}) {
    SCOPED_TRACE(wave);
    nw::merlin(102576, 10, wave, 10.0f, 2000.0f).save("m1");
    POWDER_NUMOR_TYPE n;
    Init_Err_Instrm_Data();
    Read_Powder_Numor("m1", "MERLIN", n);
    EXPECT_TRUE(err_instrm);
    EXPECT_EQ(err_instrm_mess.tstr().rfind(" The wavelength of the Merlin numor header: wavelength ", 0), 0u)
        << err_instrm_mess.tstr();
  }
  nw::merlin(102576, 10, 0.0f, 10.0f, 2000.0f).save("m1");
  POWDER_NUMOR_TYPE n;
  Init_Err_Instrm_Data();
  Read_Powder_Numor("m1", "MERLIN", n);
  EXPECT_FALSE(err_instrm) << err_instrm_mess.tstr();
}

// The first line of values of the n-th block of `kind` (1-based line of the
// numor's text): the line after its separator and count line.
int first_value_line(const std::string& text, char kind, int n) {
  const std::string sep(80, kind);
  std::size_t at = 0;
  for (int k = 0; k < n; ++k) at = text.find(sep + "\n", k ? at + 1 : 0);
  int line = 1;
  for (std::size_t i = 0; i < at; ++i) line += text[i] == '\n';
  return line + 2;
}

// A line of numbers whose fixed columns cannot be read, in a header block
// or among the counts: the numor is refused with the file and the line,
// not read with zeros in place of the values after the bad field.  So is a
// count line (the line after a block's separator) that does not read, as a
// word glued to its first number makes it: the error of the R and A blocks
// was cleared by the next block read, and the numor read with numor 0 or a
// block without values.
TEST(PowderReaders, LineThatCannotBeReadIsRefusedWithItsLine) {
  struct Case {
    const char* inst;
    nw::Writer numor;
    char kind;
    int block;
    bool count_line = false;
  };
  const Case cases[] = {
      {"Osprey", nw::osprey(123, 3, 12, 2), 'I', 1},     {"Osprey", nw::osprey(123, 3, 12, 2), 'F', 1},
      {"Osprey", nw::osprey(123, 3, 12, 2), 'F', 3},     {"Osprey", nw::osprey(123, 3, 12, 2), 'I', 3},
      {"Kestrel", nw::kestrel(7, 2), 'I', 1},            {"Kestrel", nw::kestrel(7, 2), 'F', 1},
      {"Kestrel", nw::kestrel(7, 2), 'I', 2},            {"Merlin", nw::merlin(5, 12, 1.5f, 10.0f, 1e4f), 'F', 1},
      {"Merlin", nw::merlin(5, 12, 1.5f, 10.0f, 1e4f), 'F', 2}, {"Merlin", nw::merlin(5, 12, 1.5f, 10.0f, 1e4f), 'I', 2},
      {"Harrier", nw::harrier(9, 30.0f, 1e4f), 'F', 1},  {"Harrier", nw::harrier(9, 30.0f, 1e4f), 'I', 4},
      {"Peregrine", nw::peregrine(11, 40), 'F', 5},      {"Peregrine", nw::peregrine(11, 40), 'J', 1},
      {"Osprey", nw::osprey(123, 3, 12, 2), 'R', 1, true}, {"Osprey", nw::osprey(123, 3, 12, 2), 'A', 2, true},
      {"Osprey", nw::osprey(123, 3, 12, 2), 'F', 1, true}, {"Merlin", nw::merlin(5, 12, 1.5f, 10.0f, 1e4f), 'R', 1, true},
      {"Merlin", nw::merlin(5, 12, 1.5f, 10.0f, 1e4f), 'I', 2, true},
  };
  for (const Case& c : cases) {
    std::string text = c.numor.out;
    const int line = first_value_line(text, c.kind, c.block) - (c.count_line ? 1 : 0);
    SCOPED_TRACE(std::string(c.inst) + " line " + std::to_string(line));
    std::size_t at = 0;
    for (int l = 1; l < line; ++l) at = text.find('\n', at) + 1;
    if (c.count_line) {
      text.insert(at + 8, "abc");
    } else {
      ASSERT_GT(text.find('\n', at), at + 40);
      text.replace(at + 34, 3, "x.y");
    }
    { std::ofstream("hostile", std::ios::binary) << text; }
    POWDER_NUMOR_TYPE n;
    Read_Powder_Numor("hostile", c.inst, n);
    EXPECT_TRUE(err_instrm);
    EXPECT_EQ(err_instrm_mess.tstr(), "Error in file: hostile, line " + std::to_string(line) +
                                          (c.count_line ? ": the count line of a block of the numor cannot be read"
                                                        : ": a line of numbers of the numor cannot be read"));
  }
}

// Reals that are not finite numbers in a powder numor's header or frames:
// refused with the file and line.
TEST(PowderReaders, NonFiniteRealsAreRefusedWithTheirLine) {
  struct Case {
    const char* inst;
    nw::Writer numor;
    int block;  // of the F blocks
  };
  const Case cases[] = {
      {"Osprey", nw::osprey(123, 3, 12, 2), 1},
      {"Osprey", nw::osprey(123, 3, 12, 2), 3},
      {"Merlin", nw::merlin(5, 12, 1.5f, 10.0f, 1e4f), 2},
      {"Harrier", nw::harrier(9, 30.0f, 1e4f), 2},
  };
  for (const Case& c : cases) {
    std::string text = c.numor.out;
    const int line = first_value_line(text, 'F', c.block);
    SCOPED_TRACE(std::string(c.inst) + " line " + std::to_string(line));
    std::size_t at = 0;
    for (int l = 1; l < line; ++l) at = text.find('\n', at) + 1;
    text.replace(at + 16, 16, "             nan");
    { std::ofstream("hostile", std::ios::binary) << text; }
    POWDER_NUMOR_TYPE n;
    Read_Powder_Numor("hostile", c.inst, n);
    EXPECT_TRUE(err_instrm);
    EXPECT_EQ(err_instrm_mess.tstr(),
              "Error in file: hostile, line " + std::to_string(line) + ": a value of the numor is not a finite number");
  }
}

// A numor cut inside its last data block (a broken download) is refused
// with the values read and declared, at every place of the cut: the block
// reader fills the places no line reaches with 0 and the readers checked
// the declared count alone, so that a Merlin numor cut at 6,215 of 7,769
// bytes gave 640 points, 470 to 640 of them 0, and a Kestrel one cut at
// 2,400-2,600 bytes (in the count line of its last block) NaN in the
// profile.  Only the last line end missing is no cut.
TEST(PowderReaders, ANumorCutInsideItsLastBlockIsRefused) {
  struct Case {
    const char* instrument;
    nw::Writer w;
    char kind;  // the letter of its last block
  };
  const Case cases[] = {
      {"Merlin", nw::merlin(7, 64, 2.52f, 10.0f, 1000.0f), 'I'},
      {"Harrier", nw::harrier(8, 10.0f, 1.0f), 'I'},
      {"Kestrel", nw::kestrel(9, 3), 'I'},
      {"Osprey", nw::osprey(10, 2, 40, 2), 'I'},
      {"Peregrine", nw::peregrine(11, 200), 'J'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.instrument);
    const std::string& whole = c.w.out;
    // From the last block's separator (ten letters make one) to the last
    // digit (every third byte): in the count line ("      87" cut to
    // "      8", or before its digits, read as no values) and in the values.
    const std::size_t sep = whole.rfind(std::string(80, c.kind));
    ASSERT_NE(sep, std::string::npos);
    const std::size_t first = sep + 10;
    for (std::size_t cut = first; cut + 1 < whole.size(); cut += 3) {
      SCOPED_TRACE(cut);
      std::ofstream("cut", std::ios::binary) << whole.substr(0, cut);
      Init_Err_Instrm_Data();
      POWDER_NUMOR_TYPE n;
      Read_Powder_Numor("cut", c.instrument, n);
      ASSERT_TRUE(err_instrm);
      const std::string m = err_instrm_mess.tstr();
      EXPECT_TRUE(m.find(": the numor ends inside a block: ") != std::string::npos ||
                  m.find(": the numor ends before the count line of a block is whole") != std::string::npos)
          << m;
    }
    // Whole but for its last line end: read.
    std::ofstream("cut", std::ios::binary) << whole.substr(0, whole.size() - 1);
    POWDER_NUMOR_TYPE n;
    Read_Powder_Numor("cut", c.instrument, n);
    EXPECT_FALSE(err_instrm) << err_instrm_mess.tstr();
  }
  // The counts of the message: the sweep's Merlin numor cut inside its
  // last line of counts, after its third count.
  const std::string merlin = brtl_test::read_file(std::string(BRTL_TEST_DATA) + "/../../../../tools/sweep/fixtures/haulier/001001");
  const std::size_t last = merlin.rfind('\n', merlin.size() - 2) + 1;
  std::ofstream("001001", std::ios::binary) << merlin.substr(0, last + 24);
  POWDER_NUMOR_TYPE n;
  Read_Powder_Numor("001001", "Merlin", n);
  const int line = static_cast<int>(std::count(merlin.begin(), merlin.begin() + last, '\n')) + 1;
  EXPECT_EQ(err_instrm_mess.tstr(),
            "Error in file: 001001, line " + std::to_string(line) + ": the numor ends inside a block: 3 of its 10 values read");
}
