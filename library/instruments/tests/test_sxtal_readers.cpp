#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "BRTL_QNL_Instrm_Data.h"
#include "brtl_test_run.h"
#include "brtl_units.h"
#include "numor_writer.h"

using namespace BRTL_QNL_Instrm_Data;
namespace nw = numor_writer;
namespace units = brtl::units;

namespace {

std::vector<int> sx_header_I(int nangles, int nframes, int npixels, int det = 2) {
  std::vector<int> v = nw::header_I(nangles, nframes, npixels);
  v[1] = det;
  return v;
}

std::vector<float> sx_header_F() {
  std::vector<float> v(50, 0.0f);
  for (int k = 0; k < 50; ++k) v[static_cast<std::size_t>(k)] = static_cast<float>(k + 1);
  return v;
}

// A numor with one F and one I block per frame (frame f: counts p + 100 f).
nw::Writer block_numor(const char* inst, int nframes, int npixels, int nframe_values = 4, int det = 2,
                       const char* scan = "") {
  nw::Writer w;
  w.R(77);
  w.A(nw::a1_text(inst));
  std::string a2(80, ' ');
  a2.replace(0, 5, "Title");
  a2.replace(72, std::string(scan).size(), scan);
  w.A(a2);
  w.I(sx_header_I(1, nframes, npixels, det));
  w.F(sx_header_F());
  for (int f = 1; f <= nframes; ++f) {
    std::vector<float> v(static_cast<std::size_t>(nframe_values));
    for (int j = 0; j < nframe_values; ++j) v[static_cast<std::size_t>(j)] = 1000.0f * static_cast<float>(f + j);
    w.F(v);
    std::vector<int> c(static_cast<std::size_t>(npixels));
    for (int p = 1; p <= npixels; ++p) c[static_cast<std::size_t>(p - 1)] = p + 100 * f;
    w.I(c);
  }
  return w;
}

// A frame numor: header blocks, then per frame an S, an F and an I block.
nw::Writer frame_numor(int nframes, int npixels, int numor = 88) {
  nw::Writer w;
  w.R(numor);
  w.A(nw::a1_text("buzzard"));
  w.A("Frames");
  w.I(sx_header_I(1, nframes, npixels));
  w.F(sx_header_F());
  for (int f = 1; f <= nframes; ++f) {
    w.S({f, 0, 0, 0, 0, 0});
    w.F({1000.0f * f, 10.0f * f, 5.0f, 2000.0f * f});
    std::vector<int> c(static_cast<std::size_t>(npixels));
    for (int p = 1; p <= npixels; ++p) c[static_cast<std::size_t>(p - 1)] = p + 100 * f;
    w.I(c);
  }
  return w;
}

}  // namespace

TEST(SxtalReaders, LannerHeaderAndFrames) {
  block_numor("Lanner", 3, 12).save("l");
  SXTAL_NUMOR_TYPE n;
  Read_SXTAL_Numor("l", "  lanner ", n);
  ASSERT_FALSE(err_instrm) << err_instrm_mess.tstr();
  EXPECT_EQ(n.Numor, 77);
  EXPECT_EQ(n.Scan_Type.tstr(), "q-scan");  // blank scan type
  EXPECT_EQ(n.UB[1][2], 14.0f);             // F(8 + 3 + 3)
  EXPECT_EQ(n.Wave, 18.0f);
  EXPECT_EQ(n.Preset, 39.0f);
  EXPECT_EQ(n.Cpl_Fact, 43.0f);
  EXPECT_EQ(n.Counts(12, 3), 312.0f);
  EXPECT_FLOAT_EQ(n.TMC_Ang(1, 2), 2.0f);
  EXPECT_FLOAT_EQ(n.TMC_Ang(2, 2), 3000.0f);
  EXPECT_FLOAT_EQ(n.TMC_Ang(4, 2), 5.0f);
  // header only
  Read_SXTAL_Numor("l", "LANNER", n, true);
  EXPECT_FALSE(n.Counts.allocated);
  EXPECT_EQ(n.NPixels, 12);
  EXPECT_FALSE(Header_Only);
  // six frame values turn the scan into a q-scan; more values than the column holds are not stored
  block_numor("Lanner", 2, 4, 6, 2, "omega").save("l6");
  Read_SXTAL_Numor("l6", "Lanner", n);
  ASSERT_FALSE(err_instrm) << err_instrm_mess.tstr();
  EXPECT_EQ(n.Scan_Type.tstr(), "q-scan");
  EXPECT_EQ(n.TMC_Ang.n1, 4);
}

TEST(SxtalReaders, DispatcherAndRefusals) {
  SXTAL_NUMOR_TYPE n;
  Read_SXTAL_Numor("a.Z.b", "Lanner", n);
  EXPECT_EQ(err_instrm_mess.tstr(), " Numor file is compressed. Please uncompress the numor before to use this routine");
  Read_SXTAL_Numor("x", "Vulture", n);
  EXPECT_EQ(err_instrm_mess.tstr(), " Not Implemented for the SXTAL Instrument name: Vulture");
  std::ofstream("empty").close();
  Read_SXTAL_Numor("empty", "hobby", n);
  EXPECT_EQ(err_instrm_mess.tstr(), " Problems trying to read the Numor for Hobby Instrument in file empty");
  block_numor("Saker", 1, 4, 4, 1).save("s");
  Read_SXTAL_Numor("s", "Saker", n);
  EXPECT_EQ(err_instrm_mess.tstr(), "This numor was made using Point detector in the Saker Instrument");
  EXPECT_EQ(n.Numor, 77);
  Read_SXTAL_Numor("s", "Lanner", n);
  EXPECT_EQ(err_instrm_mess.tstr(), "This numor does not correspond with Lanner Format");
  // Hobby wants exactly NAngles + 3 frame values
  block_numor("Hobby", 2, 4, 5).save("h");
  Read_SXTAL_Numor("h", "Hobby", n);
  EXPECT_EQ(err_instrm_mess.tstr(),
            "Problem reading Time, Monitor, Counts, Angles parameters in the Frame: 1, Numor:    77");
  // fewer frame blocks than frames: a missing I block is the counts error
  nw::Writer w = block_numor("Lanner", 2, 4);
  w.out.resize(w.out.rfind(std::string(80, 'F')));
  w.save("l2");
  Read_SXTAL_Numor("l2", "Lanner", n);
  EXPECT_EQ(err_instrm_mess.tstr(), "Problem reading Counts in the Frame: 2");
  EXPECT_EQ(n.Counts(4, 1), 104.0f);
}

TEST(FrameNumors, SelectionsAndPositions) {
  frame_numor(10, 20).save("b");
  SXTAL_NUMOR_TYPE n;
  Read_SXTAL_Numor("b", "Buzzard_HB", n);
  ASSERT_FALSE(err_instrm) << err_instrm_mess.tstr();
  EXPECT_EQ(n.Filename.tstr(), "b");
  EXPECT_EQ(n.NFrames, 10);
  EXPECT_EQ(n.Counts(20, 10), 1020.0f);
  EXPECT_EQ(n.Selected_Frames.size(), 10u);
  const int H = n.NHeader_Lines;
  EXPECT_GT(H, 0);
  EXPECT_EQ(n.NLines_Frame, 2 + 3 + 4);  // S block, F block (4 values), I block (20 values)
  std::vector<int> sel = {3, 1};
  Read_Numor_Buzzard("b", n, std::span<const int>(sel));
  ASSERT_FALSE(err_instrm) << err_instrm_mess.tstr();
  EXPECT_EQ(n.Counts(1, 1), 301.0f);
  EXPECT_EQ(n.Counts(1, 2), 101.0f);
  EXPECT_EQ(n.Counts(1, 3), 0.0f);
  EXPECT_FLOAT_EQ(n.TMC_Ang(4, 1), 6.0f);
  EXPECT_EQ(n.Selected_Frames, (std::vector<std::int32_t>{3, 1}));
  sel = {0, 2, 99};
  Read_Numor_Buzzard("b", n, std::span<const int>(sel));
  EXPECT_EQ(n.Selected_Frames, (std::vector<std::int32_t>{2}));
  sel = {0, 99};
  Read_Numor_Buzzard("b", n, std::span<const int>(sel));
  EXPECT_EQ(err_instrm_mess.tstr(), " Invalid frames selection.");
  // repeats beyond NFrames entries are cut
  std::vector<int> many(15, 2);
  Read_Numor_Buzzard("b", n, std::span<const int>(many));
  EXPECT_EQ(n.Selected_Frames.size(), 10u);
  EXPECT_EQ(n.Counts(1, 10), 201.0f);
}

TEST(FrameNumors, FileClosedOnResetAndOnAnotherFile) {
  frame_numor(2, 5, 1).save("b1");
  frame_numor(3, 5, 2).save("b2");
  SXTAL_NUMOR_TYPE n;
  Read_SXTAL_Numor("b1", "buzzard", n);
  ASSERT_FALSE(err_instrm) << err_instrm_mess.tstr();
  EXPECT_GE(units::unit_of("b1"), 7);
  Read_SXTAL_Numor("b2", "buzzard", n);  // another file: the first one is closed
  EXPECT_EQ(units::unit_of("b1"), -1);
  EXPECT_GE(units::unit_of("b2"), 7);
  EXPECT_EQ(n.Numor, 2);
  Init_SXTAL_Numor(n);
  EXPECT_EQ(units::unit_of("b2"), -1);
  {
    SXTAL_NUMOR_TYPE m;
    Read_SXTAL_Numor("b1", "buzzard", m);
  }
  EXPECT_EQ(units::unit_of("b1"), -1);  // closed when the record goes away
}

TEST(FrameNumors, TwoRecordsOnOneFileKeepTheirPositions) {
  frame_numor(4, 5).save("b");
  SXTAL_NUMOR_TYPE a, b;
  std::vector<int> s3 = {3};
  Read_Numor_Buzzard("b", a, std::span<const int>(s3));
  Read_SXTAL_Numor("b", "buzzard", b);  // measures the file on a unit of its own
  std::vector<int> s4 = {4};
  Read_Numor_Buzzard("b", a, std::span<const int>(s4));
  ASSERT_FALSE(err_instrm) << err_instrm_mess.tstr();
  EXPECT_EQ(a.Counts(1, 1), 401.0f);
  EXPECT_EQ(b.Counts(1, 4), 401.0f);
}

TEST(FrameNumors, HeaderOnlyAndErrors) {
  frame_numor(2, 5).save("b");
  SXTAL_NUMOR_TYPE n;
  Read_SXTAL_Numor("b", "BUZZARD", n, true);
  EXPECT_FALSE(err_instrm);
  EXPECT_FALSE(n.Counts.allocated);
  EXPECT_GT(n.NLines_Frame, 1);
  Read_SXTAL_Numor("b", "BUZZARD", n);
  EXPECT_EQ(n.Counts(5, 2), 205.0f);
  std::ofstream("nohead") << std::string(80, 'S') << "\nx\n";
  Read_SXTAL_Numor("nohead", "buzzard", n);
  EXPECT_EQ(err_instrm_mess.tstr(), " nohead has no header.");
  Read_SXTAL_Numor("none", "buzzard", n);
  EXPECT_EQ(err_instrm_mess.tstr(), " The file none does not exist.");
  block_numor("Lanner", 1, 4).save("notb");
  std::ofstream("notb", std::ios::app) << std::string(80, 'S') << "\nx\n";
  Read_SXTAL_Numor("notb", "buzzard", n);
  EXPECT_EQ(err_instrm_mess.tstr(), "This numor does not match with Buzzard Format");
}

// Headers announcing 50,000 frames of 50,000 pixels in a numor of a few
// kilobytes: refused before the frame tables are sized.
TEST(SxtalReaders, HeaderCountsBeyondTheFileAreRefused) {
  struct Case {
    const char* inst;
    nw::Writer numor;
  };
  const Case cases[] = {
      {"Lanner", nw::with_header_I(block_numor("Lanner", 1, 4), sx_header_I(1, 50000, 50000))},
      {"Saker", nw::with_header_I(block_numor("Saker", 1, 4), sx_header_I(1, 50000, 50000))},
      {"Hobby", nw::with_header_I(block_numor("Hobby", 1, 4), sx_header_I(1, 50000, 50000))},
      {"Lanner", nw::with_header_I(block_numor("Lanner", 1, 4), sx_header_I(99999999, 1, 4))},
      {"Buzzard", nw::with_header_I(frame_numor(1, 5), sx_header_I(1, 50000, 50000))},
      {"Buzzard", nw::with_header_I(frame_numor(1, 5), sx_header_I(99999999, 1, 5))},
  };
  for (const Case& c : cases) {
    c.numor.save("hostile");
    SXTAL_NUMOR_TYPE n;
    Read_SXTAL_Numor("hostile", c.inst, n);
    EXPECT_TRUE(err_instrm) << c.inst;
    EXPECT_EQ(err_instrm_mess.tstr(), "Problem reading Counts in the Frame: 1") << c.inst;
    EXPECT_LT(n.Counts.v.size(), 100000u) << c.inst;
    EXPECT_LT(n.TMC_Ang.v.size(), 100000u) << c.inst;
    Init_SXTAL_Numor(n);
  }
}

// A numor of a few kB whose header claims counts of gigabytes (50000 frames
// of 50000 pixels, 10^8 angles) is refused by each reader of a kind, powder
// and single crystal, block and frame numors, while the address space may
// grow by no more than four times the file and 256 MB: the counts are
// judged against the file before any table is sized.
TEST(SxtalReaders, HeaderCountsAreRefusedWithinTheMemoryBound) {
  if (brtl_test::address_sanitizer) GTEST_SKIP() << "no address-space limit under the address sanitizer";
  if (!brtl_test::in_memory_limited_run()) {
    EXPECT_EQ(brtl_test::rerun_under_memory_limit(), 0);
    return;
  }
  struct Case {
    const char* inst;
    bool powder;
    nw::Writer numor;
  };
  const Case cases[] = {
      {"Lanner", false, nw::with_header_I(block_numor("Lanner", 1, 4), sx_header_I(1, 50000, 50000))},
      {"Lanner", false, nw::with_header_I(block_numor("Lanner", 1, 4), sx_header_I(99999999, 1, 4))},
      {"Buzzard", false, nw::with_header_I(frame_numor(1, 5), sx_header_I(1, 50000, 50000))},
      {"Kestrel", true, nw::with_header_I(nw::kestrel(55, 1), nw::header_I(2, 50000, 50000))},
      {"Osprey", true, nw::with_header_I(nw::osprey(9, 1, 5), nw::header_I(1, 50000, 50000))},
      {"Merlin", true, nw::with_header_I(nw::merlin(9, 8, 1.5f, 10.0f, 100.0f), nw::header_I(1, 1, 99999999))},
  };
  std::size_t largest = 0, k = 0;
  for (const Case& c : cases) {
    c.numor.save("hostile" + std::to_string(k++));
    largest = std::max(largest, c.numor.out.size());
  }
  ASSERT_TRUE(brtl_test::limit_memory_growth(4 * largest + (std::size_t{256} << 20)));
  k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inst);
    const std::string name = "hostile" + std::to_string(k++);
    if (c.powder) {
      BRTL_QNL_Instrm_Data::POWDER_NUMOR_TYPE n;
      Read_Powder_Numor(name, c.inst, n);
      EXPECT_TRUE(err_instrm);
    } else {
      SXTAL_NUMOR_TYPE n;
      Read_SXTAL_Numor(name, c.inst, n);
      EXPECT_TRUE(err_instrm);
      EXPECT_EQ(err_instrm_mess.tstr(), "Problem reading Counts in the Frame: 1");
    }
  }
}

// A line of numbers whose fixed columns cannot be read, in the header or in
// a frame: the numor is refused with the file and the line (the frame
// numors' frames are read on their own, their lines counted in the file),
// not read with zeros in place of the values after the bad field.
TEST(SxtalReaders, LineThatCannotBeReadIsRefusedWithItsLine) {
  struct Case {
    const char* inst;
    nw::Writer numor;
    int line;
  };
  const Case cases[] = {
      {"Saker", block_numor("Saker", 2, 12), 12},   {"Saker", block_numor("Saker", 2, 12), 20},
      {"Saker", block_numor("Saker", 2, 12), 29},   {"Hobby", block_numor("Hobby", 2, 12), 39},
      {"Buzzard", frame_numor(2, 12), 20},          {"Buzzard", frame_numor(2, 12), 31},
      {"Buzzard", frame_numor(2, 12), 43},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.inst) + " line " + std::to_string(c.line));
    std::string text = c.numor.out;
    std::size_t at = 0;
    for (int l = 1; l < c.line; ++l) at = text.find('\n', at) + 1;
    ASSERT_GT(text.find('\n', at), at + 40);
    text.replace(at + 34, 3, "x.y");
    { std::ofstream("hostile", std::ios::binary) << text; }
    SXTAL_NUMOR_TYPE n;
    Read_SXTAL_Numor("hostile", c.inst, n);
    EXPECT_TRUE(err_instrm);
    EXPECT_EQ(err_instrm_mess.tstr(), "Error in file: hostile, line " + std::to_string(c.line) +
                                          ": a line of numbers of the numor cannot be read");
    Init_SXTAL_Numor(n);
  }
}

// The R block's count line shifted by a word glued to the numor's number:
// refused with its line (the numor was read as numor 0, the error cleared
// by the next block read).
TEST(SxtalReaders, CountLineThatCannotBeReadIsRefusedWithItsLine) {
  for (const char* inst : {"Saker", "Lanner"}) {
    const std::string text = block_numor(inst, 2, 12).out;
    for (const char kind : {'R'}) {
      int line = 2;
      for (std::size_t i = 0, at = text.find(std::string(80, kind)); i < at; ++i) line += text[i] == '\n';
      SCOPED_TRACE(std::string(inst) + " line " + std::to_string(line));
      std::size_t at = 0;
      for (int l = 1; l < line; ++l) at = text.find('\n', at) + 1;
      std::string t = text;
      t.insert(at + 8, "abc");
      { std::ofstream("hostile", std::ios::binary) << t; }
      SXTAL_NUMOR_TYPE n;
      Read_SXTAL_Numor("hostile", inst, n);
      EXPECT_TRUE(err_instrm);
      EXPECT_EQ(err_instrm_mess.tstr(), "Error in file: hostile, line " + std::to_string(line) +
                                            ": the count line of a block of the numor cannot be read");
      Init_SXTAL_Numor(n);
    }
  }
}

// Reals of a numor that are not finite numbers (nan, inf), in the header
// (angles, orientation, hkl range) or in a frame (the scanned angle, the
// monitor): the numor is refused with the file and line; a negative count
// of angles too (it left the frames without their scanned angle).
TEST(SxtalReaders, NonFiniteRealsAndNegativeAngleCountAreRefused) {
  struct Case {
    const char* inst;
    nw::Writer numor;
    int line;
    int field;  // of 16 columns; 0: the count of angles of the header
    const char* value;
    std::string said;
  };
  const std::string nonfinite = ": a value of the numor is not a finite number";
  const Case cases[] = {
      {"Lanner", block_numor("Lanner", 2, 12), 18, 1, "             nan", "line 18" + nonfinite},
      {"Saker", block_numor("Saker", 2, 12), 20, 2, "            -inf", "line 20" + nonfinite},
      {"Lanner", block_numor("Lanner", 2, 12), 29, 4, "             inf", "line 29" + nonfinite},
      {"Buzzard", frame_numor(2, 12), 38 + 2, 2, "             NaN", "line 40" + nonfinite},
      {"Lanner", block_numor("Lanner", 2, 12), 11, 0, "      -3", "line 11: a negative count of angles (-3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.inst) + " line " + std::to_string(c.line));
    std::string text = c.numor.out;
    std::size_t at = 0;
    for (int l = 1; l < c.line; ++l) at = text.find('\n', at) + 1;
    if (c.field) text.replace(at + 16 * (c.field - 1), 16, c.value);
    else text.replace(at + 32, 8, c.value);  // the fifth integer: the count of angles
    { std::ofstream("hostile", std::ios::binary) << text; }
    SXTAL_NUMOR_TYPE n;
    Read_SXTAL_Numor("hostile", c.inst, n);
    EXPECT_TRUE(err_instrm);
    EXPECT_EQ(err_instrm_mess.tstr(), "Error in file: hostile, " + c.said);
    Init_SXTAL_Numor(n);
  }
}

// A single-crystal numor (the 2-D panel's and Haulier's road) cut inside its
// last frame's counts is refused with the values read and declared: the
// counts no line reached were read as 0.
TEST(SxtalReaders, ANumorCutInsideItsLastBlockIsRefused) {
  const std::string whole = block_numor("Lanner", 3, 12).out;
  const std::size_t sep = whole.rfind(std::string(80, 'I'));
  const std::size_t first = whole.find('\n', whole.find('\n', sep) + 1) + 1;
  std::ofstream("cut", std::ios::binary) << whole.substr(0, first + 20);
  SXTAL_NUMOR_TYPE n;
  Read_SXTAL_Numor("cut", "Lanner", n);
  ASSERT_TRUE(err_instrm);
  EXPECT_NE(err_instrm_mess.tstr().find(": the numor ends inside a block: 2 of its 12 values read"), std::string::npos)
      << err_instrm_mess.tstr();
  std::ofstream("cut", std::ios::binary) << whole;
  Read_SXTAL_Numor("cut", "Lanner", n);
  EXPECT_FALSE(err_instrm) << err_instrm_mess.tstr();
}
