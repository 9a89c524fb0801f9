#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include <charconv>
#include <random>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BRTL_Diffraction_Patterns_text.h"
#include "brtl_format.h"
#include "brtl_test_run.h"
#include "pattern_test_util.h"

using namespace BRTL_Diffraction_Patterns;
using pattern_test::write_file;

namespace {

std::string counts(int n, int per_line = 10, int base = 100) {
  std::ostringstream o;
  for (int i = 0; i < n; ++i) o << ' ' << (base + i % 7) << ((i + 1) % per_line == 0 ? "\n" : "");
  o << "\n";
  return o.str();
}

}  // namespace

// ------------------------------------------------------------- free format

TEST(FreeFormat, RealFilesFromTheRoundRobin) {
  struct Case {
    const char* file;
    float x0, step, x1;
    int npts;
    float y1, ylast;
    const char* title;
  };
  const Case cases[] = {
      {"pbso4_xray.dat", 10.0f, 0.025f, 160.0f, 6001, 179, 0, "  PbSO4 XrayDif (Rietveld Round Robin, R.J. Hill, JApC 2"},
      {"pbso4_neutron.dat", 10.0f, 0.05f, 155.95f, 2920, 220, 0, " PbSO4 D1A(Rietveld Refinement Round Robin,R.J. Hill,JApC 25,589)"},
      {"cimetidine.dat", 8.01f, 0.01f, 84.99f, 7699, 2707, 0, ""},
  };
  for (const Case& c : cases) {
    DIFFRACTION_PATTERN_TYPE p;
    Read_Pattern_File(pattern_test::data_file(c.file), p);
    ASSERT_FALSE(err_diffpatt) << c.file << ": " << err_diffpatt_mess.trimmed();
    EXPECT_EQ(p.Npts, c.npts) << c.file;
    EXPECT_FLOAT_EQ(p.X_Min, c.x0);
    EXPECT_FLOAT_EQ(p.Step, c.step);
    EXPECT_FLOAT_EQ(p.X_Max, c.x1);
    EXPECT_EQ(p.Y[0], c.y1) << c.file;
    EXPECT_EQ(p.Sigma, p.Y);
    EXPECT_NEAR(p.X[p.Npts - 1], c.x1, 1e-3);
    EXPECT_EQ(p.Title.trimmed(), c.title);
    EXPECT_EQ(p.Scattering_Variable.trimmed(), "2theta");
    EXPECT_EQ(p.Legend_X.trimmed(), "2theta(degrees)");
    EXPECT_EQ(p.Legend_Y.trimmed(), "Intensity (arb. units)");
    EXPECT_EQ(p.Instrument.trimmed(), "  0  - Free format");
    EXPECT_EQ(p.Radiation_Kind.trimmed(), "unknown");
    EXPECT_TRUE(p.Constant_Step);
    EXPECT_EQ(p.File_Name.trimmed(), c.file);
  }
}

// The count of a range line is that of its decimals, halves away from
// zero: a typed end on a half step before the last point (as instruments
// write it) counts that point, which single precision left out with the
// file's last count unread.  Counts past the range's points are said.
TEST(FreeFormat, TheRangeCountsThePointsOfItsDecimals) {
  const struct {
    const char* range;
    int in_file, npts;
    bool more;  // counts left after the points, said
  } cases[] = {
      {"3.000 0.100 4.950", 21, 21, false},       {"3.000 0.100 157.950", 1551, 1551, false},
      {"5 0.0007 75.00035", 100002, 100002, false}, {"10 0.03 80.01", 2335, 2335, false},
      {"2.0 0.5 150.3", 298, 298, false},        {"5.0 0.013 100.0", 7309, 7309, false},
      {"1.0E+00 5.0E-01 1.0E+01", 19, 19, false}, {"3.0 0.1 4.9", 21, 20, true},
      {"3.0 0.1 4.9", 20, 20, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    write_file("r.dat", std::string(c.range) + "\n" + counts(c.in_file));
    DIFFRACTION_PATTERN_TYPE p;
    Read_Pattern_File("r.dat", p);
    ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
    EXPECT_EQ(p.Npts, c.npts);
    if (c.more)
      EXPECT_EQ(warn_diffpatt_mess, "the file r.dat holds " + std::to_string(c.in_file - c.npts) +
                                        " count(s) after the " + std::to_string(c.npts) +
                                        " points its range line gives (3 to 4.9 by 0.1): they are not read");
    else
      EXPECT_EQ(warn_diffpatt_mess, "");
  }
}

TEST(FreeFormat, HeaderRangeAndKeywords) {
  write_file("a.dat", "my title\n 10.0 0.05 80.0\n" + counts(1401));
  DIFFRACTION_PATTERN_TYPE p;
  Read_Pattern_File("a.dat", p);
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Npts, 1401);
  EXPECT_FLOAT_EQ(p.X[1400], 80.0f);
  EXPECT_EQ(p.Title.trimmed(), "my title");
  write_file("b.dat", "  10.0   0.05   80.0    my sample\n" + counts(1401));
  Read_Pattern_File("b.dat", p);
  EXPECT_EQ(p.Title.trimmed(), "    my sample");
  // 10 points fail, 11 pass; a zero step fails with its own message.
  write_file("c.dat", "10 0.05 10.45\n" + counts(10));
  Read_Pattern_File("c.dat", p);
  EXPECT_EQ(err_diffpatt_mess.trimmed(), " Error in Intensity file, Problems reading 2Theta_ini, Step, 2Theta_end !"
                                         " The range gives 10 point(s): a free-format pattern holds at least 11");
  write_file("d.dat", "10 0.05 10.5\n" + counts(11));
  Read_Pattern_File("d.dat", p);
  EXPECT_FALSE(err_diffpatt);
  EXPECT_EQ(p.Npts, 11);
  write_file("e.dat", "10 0 10.5\n" + counts(11));
  Read_Pattern_File("e.dat", p);
  EXPECT_EQ(err_diffpatt_mess.trimmed(), " Error in Intensity file, Step value was zero!");
  write_file("e.mdi", "title\n10 0 x x x 10.5\n" + counts(11));
  Read_Pattern_File("e.mdi", p);
  EXPECT_EQ(err_diffpatt_mess.trimmed(), " Error in Intensity file, Problems reading 2Theta_ini, Step, 2Theta_end !");
  write_file("f.mdi", "! Legend_X  d(A)\nmdi title\n10 0.5 a b c 15\n" + counts(11));
  Read_Pattern_File("f.mdi", p);
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Npts, 11);
  EXPECT_EQ(p.Title.trimmed(), "mdi title");
  EXPECT_EQ(p.Legend_X.trimmed(), "d(A)");
  EXPECT_EQ(p.Scattering_Variable.trimmed(), "2theta");
  // Seven header lines pass, eight fail; comment lines do not count.
  std::string seven = "h1\nh2\nh3\nh4\nh5\nh6\nh7\n! c\n# c\n";
  write_file("g.dat", seven + "1 0.5 10\n" + counts(19));
  Read_Pattern_File("g.dat", p);
  EXPECT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  write_file("h.dat", seven + "h8\n1 0.5 10\n" + counts(19));
  Read_Pattern_File("h.dat", p);
  EXPECT_EQ(err_diffpatt_mess.trimmed(), " Error on Intensity file, Number of Comment lines was exceeded ( > 7) !");
  // Time of flight by range; negative range fails.
  write_file("i.dat", "1000 10 20000\n" + counts(1901));
  Read_Pattern_File("i.dat", p);
  EXPECT_EQ(p.Scattering_Variable.trimmed(), "TOF");
  EXPECT_EQ(p.Legend_X.trimmed(), "TOF(micro-seconds)");
  write_file("j.dat", "-10 0.1 -1\n" + counts(91));
  Read_Pattern_File("j.dat", p);
  EXPECT_TRUE(err_diffpatt);
  // Keywords of comment lines.
  write_file("k.dat", "! TSAMP 295.5\n# Title: Sample A\n# Scattering variable: Q\n1 0.5 10\n" + counts(19));
  Read_Pattern_File("k.dat", p);
  EXPECT_FLOAT_EQ(p.T_Sample, 295.5f);
  EXPECT_EQ(p.Title.trimmed(), " Sample A");
  write_file("l.dat", "! TSAMP warm\n1 0.5 10\n" + counts(19));
  Read_Pattern_File("l.dat", p);
  EXPECT_EQ(p.T_Sample, 0.0f);
  // A BANK line gives the points, the first x and the step.
  std::string bank = "BANK 1 20";
  bank.resize(46, ' ');
  bank += "5.0 0.25";
  write_file("m.dat", "title\n" + bank + "\n" + counts(20));
  Read_Pattern_File("m.dat", p);
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Npts, 20);
  EXPECT_FLOAT_EQ(p.X_Max, 9.75f);
  // Too few intensities, or a word among them.
  write_file("n.dat", "1 0.5 10\n" + counts(18));
  Read_Pattern_File("n.dat", p);
  EXPECT_EQ(err_diffpatt_mess.trimmed(), " Error in Intensity file, Number of intensities values is wrong!!");
  write_file("o.dat", "1 0.5 10\n 1 2 x 4\n" + counts(19));
  Read_Pattern_File("o.dat", p);
  EXPECT_EQ(err_diffpatt_mess.trimmed(), " Error in Intensity file, Number of intensities values is wrong!!");
  // A count spoilt by a character pasted into it: named with its line
  // (the counts ended there: "the number of values is wrong").
  write_file("r.dat", "1 0.5 10\n 1 2 3 4\n 5 \u22126 7 8\n" + counts(19));
  Read_Pattern_File("r.dat", p);
  EXPECT_EQ(err_diffpatt_mess.trimmed(), " file r.dat, line 3: the count '\u22126' is no number: a pasted character "
                                         "U+2212 (minus sign) in the number '\u22126'");
  write_file("s.dat", "1 0.5 10\n 1 2 3 4\n 5 6 7 8O\n" + counts(19));
  Read_Pattern_File("s.dat", p);
  EXPECT_EQ(err_diffpatt_mess.trimmed(),
            " file s.dat, line 3: the count '8O' is no number: a letter O for a zero in the number '8O'");
  // A count written with a decimal comma was two counts: those after it
  // moved one point on, without a word.
  write_file("q.dat", "1 0.5 10\n 1 2,5 3 4\n" + counts(19));
  Read_Pattern_File("q.dat", p);
  EXPECT_TRUE(err_diffpatt);
  EXPECT_EQ(err_diffpatt_mess.trimmed(), " Error in Intensity file: 2,5 is not a number here: it has a decimal comma (the "
                                         "decimal mark is a point, values are separated by blanks)");
  // A count the file cannot hold is refused without taking the memory.
  write_file("p.dat", "0 0.00000001 100000\n 1 2 3\n");
  Read_Pattern_File("p.dat", p);
  EXPECT_TRUE(err_diffpatt);
  write_file("q.dat", "only a title\n");
  Read_Pattern_File("q.dat", p);
  EXPECT_EQ(err_diffpatt_mess.trimmed(), " End of file *.dat");
  // Free-form values: commas, repeats and D exponents.
  write_file("r.dat", "1 0.5 10\n 1,2 3*5.0 1.0d1\n" + counts(13));
  Read_Pattern_File("r.dat", p);
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Y[2], 5.0f);
  EXPECT_EQ(p.Y[5], 10.0f);
}

// ------------------------------------------------------------- dispatcher

TEST(Dispatcher, ModesLabelsNamesAndErrors) {
  DIFFRACTION_PATTERN_TYPE p;
  Read_Pattern_File("missing.dat", p);
  EXPECT_EQ(err_diffpatt_mess.trimmed(), " The file missing.dat doesn't exist");
  std::filesystem::create_directories("data");
  write_file("data/run1.dat", "1 0.5 10\n" + counts(19));
  Read_Pattern_File("data/run1.dat", p);
  EXPECT_EQ(p.File_Name.trimmed(), "run1.dat");
  EXPECT_EQ(p.File_Path.trimmed(), "data/");
  Read_Pattern_File("data\\run1.dat", p);
  EXPECT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.File_Name.trimmed(), "run1.dat");
  EXPECT_EQ(p.File_Path.trimmed(), "data\\");
  write_file("run1.dat", "1 0.5 10\n" + counts(19));
  Read_Pattern_File("run1.dat", p, std::nullopt, nullptr, true);
  EXPECT_EQ(p.File_Path.trimmed(), ".\\");
  EXPECT_FALSE(p.Sigma_Is_Variance);
  EXPECT_FLOAT_EQ(p.Sigma[0], std::sqrt(p.Y[0]));
  // Each instrument mode runs its reader and sets the labels of its row.
  struct Row {
    const char *mode, *label, *kind;
  } rows[] = {{"Merlin", "  3  - Merlin", "neutrons_cw"},     {"nls", "  4  - nls", "xrays_cw"},
              {"Gannet", "  5  - Gannet", "neutrons_cw"},     {"Osprey", "  6  - Osprey", "neutrons_cw"},
              {"OLDKestrel", "  1  - OLDKestrel", "neutrons_cw"}, {"HRPT", "  8  - HRPT", "neutrons_cw"},
              {"SOCABIM", "  9  - SOCABIM", "xrays_cw"},      {"TimeVariable", " 11  - TimeVariable", "xrays_cw"}};
  for (const auto& r : rows) {
    Read_Pattern_File("run1.dat", p, r.mode);
    EXPECT_EQ(err_diffpatt_mess.view().find("not available"), std::string_view::npos) << r.mode;
    EXPECT_EQ(p.Instrument.trimmed(), r.label);
    EXPECT_EQ(p.Radiation_Kind.trimmed(), r.kind);
    EXPECT_EQ(p.Legend_X.trimmed(), "2theta(degrees)");
  }
  Read_Pattern_File("run1.dat", p, "KestrelOLD");
  EXPECT_EQ(p.Instrument.trimmed(), "  1  - KestrelOLD");
  Read_Pattern_File("run1.dat", p, "Kestrel");
  EXPECT_EQ(p.Instrument.trimmed(), "  6  - Kestrel");
  // PANALYTICAL with an extension no reader takes is an error now.
  write_file("scan.raw", "x\n");
  Read_Pattern_File("scan.raw", p, "PANALYTICAL");
  EXPECT_TRUE(err_diffpatt);
  EXPECT_EQ(p.Instrument.trimmed(), " 13  - PANALYTICAL");
}

// ------------------------------------------------------------------ XYSigma

TEST(XYSigma, PlainFileHeaderAndLegends) {
  std::string body;
  for (int i = 0; i < 20; ++i) body += std::to_string(10 + i) + " " + std::to_string(100 + i) + " 3\n";
  write_file("a.xy", "T\n! a\n# b\n! Legend_X 2theta (deg)\n" + body);
  DIFFRACTION_PATTERN_TYPE p;
  std::string header;
  Read_Pattern_File("a.xy", p, "xysigma", &header);
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Title.trimmed(), "T");
  EXPECT_EQ(p.Legend_X.trimmed(), "2theta (deg)");
  EXPECT_EQ(header, std::string("! a") + '\0' + "# b" + '\0' + "! Legend_X 2theta (deg)" + '\0');
  // Every data line is a point, the last one included.
  ASSERT_EQ(p.Npts, 20);
  EXPECT_EQ(p.X[19], 29.0f);
  EXPECT_EQ(p.Y[19], 119.0f);
  EXPECT_FLOAT_EQ(p.Sigma[0], 9.0f);
  EXPECT_FLOAT_EQ(p.Step, 1.0f);
  EXPECT_EQ(p.Y_Calc[0], 0.0f);
  EXPECT_EQ(p.Scattering_Variable.trimmed(), "2theta");
  EXPECT_EQ(p.Instrument.trimmed(), " 10  - xysigma");
  EXPECT_FALSE(p.Constant_Step);
  // A text line that is no comment and holds no two numbers is skipped.
  write_file("b.xy", "T\ncolumns follow\n" + body);
  Read_Pattern_File("b.xy", p, "XYSIGMA");
  EXPECT_EQ(p.Npts, 20);
  EXPECT_EQ(p.X[0], 10.0f);
  // No sigmas: |Y|; a small sigma (a G(r)'s) its variance, a sigma of 0
  // variance 1; a line of zeros after ten.
  std::string z;
  std::string zs;
  for (int i = 0; i < 12; ++i) {
    z += std::to_string(10 + i) + " " + std::to_string(-5 - i) + "\n";
    zs += std::to_string(10 + i) + " " + std::to_string(-5 - i) + (i == 3 ? " 0.0005\n" : i == 4 ? " 0\n" : " 2\n");
  }
  write_file("c.xy", "T\n" + zs + "0 0 0 0\n50 50 50\n");
  Read_Pattern_File("c.xy", p, "XYSIGMA");
  EXPECT_EQ(p.Npts, 12);
  EXPECT_FLOAT_EQ(p.Sigma[3], 2.5e-7f);
  EXPECT_FLOAT_EQ(p.Sigma[4], 1.0f);
  // Every sigma small: the file's, not |Y|.
  std::string small;
  for (int i = 0; i < 12; ++i) small += std::to_string(10 + i) + " " + std::to_string(-5 - i) + " 0.0001\n";
  write_file("s.xy", "T\n" + small);
  Read_Pattern_File("s.xy", p, "XYSIGMA");
  EXPECT_FLOAT_EQ(p.Sigma[7], 1e-8f);
  write_file("d.xy", "T\n" + z);
  Read_Pattern_File("d.xy", p, "XYSIGMA");
  EXPECT_EQ(p.Npts, 12);
  EXPECT_FLOAT_EQ(p.Sigma[5], 10.0f);  // no sigmas in the file: |Y|
  // Time of flight by the last x.
  write_file("e.xy", "T\n1000 1 1\n2000 2 1\n3000 3 1\n");
  Read_Pattern_File("e.xy", p, "XYSIGMA");
  EXPECT_EQ(p.Scattering_Variable.trimmed(), "TOF");
  // r.l.u. reads three columns.
  write_file("f.xy", "T\n# Scattering variable: r.l.u.\n0.1 5 1 99\n0.2 6 1 99\n");
  Read_Pattern_File("f.xy", p, "XYSIGMA");
  EXPECT_EQ(p.Scattering_Variable.trimmed(), "r.l.u.");
  EXPECT_EQ(p.Y_Calc[1], 0.0f);
  write_file("g.xy", "");
  Read_Pattern_File("g.xy", p, "XYSIGMA");
  EXPECT_EQ(err_diffpatt_mess.trimmed(), " Error in Intensity/Profile file, Number of points negative or zero!");
  write_file("h.xy", "T\n1 2 3\n4 x 6\n");
  Read_Pattern_File("h.xy", p, "XYSIGMA");
  EXPECT_TRUE(err_diffpatt);
}

// An abscissa beyond 10^12 in magnitude (a 1e30 pasted over a point's x) is
// refused with its line, in any line of the data: the exports, which run
// from the first point to the last, wrote it or passed over it.  A time of
// flight in nanoseconds (2e9), a falling pattern, points out of order and
// negative abscissae still read.
TEST(XYSigma, AnAbscissaBeyondEveryScatteringVariableIsRefusedWithItsLine) {
  struct Case {
    const char* body;
    const char* refused;  // what the message tells, or nullptr: read
  } cases[] = {
      {"T\n1e30 5 1\n1.01 6 1\n1.02 7 1\n", "line 2: the abscissa 1e30 lies beyond 10^12"},
      {"T\n1.00 5 1\n-1e30 6 1\n1.02 7 1\n", "line 3: the abscissa -1e30 lies beyond 10^12"},
      {"T\n1.00 5 1\n1.01 6 1\n-1e13 7 1\n", "line 4: the abscissa -1e13 lies beyond 10^12"},
      {"T\n2e9 5 1\n2.000001e9 6 1\n", nullptr},
      {"T\n3 5 1\n2 6 1\n", nullptr},
      {"T\n1 5 1\n4294967297 6 1\n", nullptr},
      {"T\n-5 5 1\n-4 6 1\n", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    write_file("x.xy", c.body);
    DIFFRACTION_PATTERN_TYPE p;
    Read_Pattern_File("x.xy", p, "XYSIGMA");
    if (c.refused) {
      EXPECT_TRUE(err_diffpatt);
      EXPECT_NE(err_diffpatt_mess.trimmed().find(c.refused), std::string::npos) << err_diffpatt_mess.trimmed();
      EXPECT_NE(err_diffpatt_mess.trimmed().find("x.xy"), std::string::npos) << err_diffpatt_mess.trimmed();
    } else {
      EXPECT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
      EXPECT_EQ(p.Npts, 2);
    }
  }
}

// A file of two (or three, four) columns without a title: line 1 is a
// point and the title is the file's name; a line 1 with any other text, or
// another count of numbers than the data after it, stays the title.
TEST(XYSigma, HeaderlessFileKeepsItsFirstPoint) {
  struct Case {
    const char* name;
    const char* body;
    int npts;
    float x0;
    const char* title;
  } cases[] = {
      {"two.xy", "10 100\n11 101\n12 102\n", 3, 10.0f, "two.xy"},
      {"three.xy", "10 100 3\n! a comment\n11 101 3\n12 102 3\n", 3, 10.0f, "three.xy"},
      {"four.xy", "10\t100\t3\t99\n11\t101\t3\t99\n", 2, 10.0f, "four.xy"},
      {"titled.xy", "Run 10 100\n11 101\n12 102\n", 2, 11.0f, "Run 10 100"},
      {"counts.xy", "10 100 3\n11 101\n12 102\n", 2, 11.0f, "10 100 3"},
      {"single.xy", "2026\n11 101\n12 102\n", 2, 11.0f, "2026"},
      // A byte-order mark before the first point, and values separated by
      // commas (with or without blanks).
      {"bom.xy", "\xEF\xBB\xBF" "10 100\n11 101\n12 102\n", 3, 10.0f, "bom.xy"},
      {"comma.xy", "10,100\n11,101\n12,102\n", 3, 10.0f, "comma.xy"},
      {"comma3.xy", "10, 100, 3\n11, 101, 3\n12, 102, 3\n", 3, 10.0f, "comma3.xy"},
      {"bomcomma.xy", "\xEF\xBB\xBF" "10,100\n11,101\n", 2, 10.0f, "bomcomma.xy"},
      {"bomtitle.xy", "\xEF\xBB\xBF" "Run 7\n11 101\n12 102\n", 2, 11.0f, "Run 7"},
      // A D exponent is read on line 1 as on the lines after it.
      {"dexp.xy", "1.0D+01 100\n11 101\n12 102\n", 3, 10.0f, "dexp.xy"},
      {"dlater.xy", "10 100\n1.1d1 101\n12 102\n", 3, 10.0f, "dlater.xy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(c.name, c.body);
    DIFFRACTION_PATTERN_TYPE p;
    Read_Pattern_File(c.name, p, "XYSIGMA");
    ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
    EXPECT_EQ(p.Npts, c.npts);
    EXPECT_EQ(p.X[0], c.x0);
    EXPECT_EQ(p.Title.trimmed(), c.title);
    EXPECT_EQ(p.Y[static_cast<std::size_t>(c.npts - 1)], 99.0f + static_cast<float>(c.npts) + (c.x0 - 10.0f));
  }
  // The XYDATA layout is untouched: its first line is the keyword.
  write_file("xyd.xy", "XYDATA\nTITLE t\n! 1\n! 2\n! 3\n! 4\n10 100 1\n11 101 1\n");
  DIFFRACTION_PATTERN_TYPE p;
  Read_Pattern_File("xyd.xy", p, "XYSIGMA");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Title.trimmed(), "t");
}

// A line with more numbers than the file's columns (those of its first
// data line, without the XYDATA header) or the reader's four fields says
// so with the file and line, and its extra numbers are not taken.  A number
// written with a decimal comma on a line of other numbers refuses the file
// with its line: read as two it made the point (10, 5) of "10,5 5,0", or a
// first line's sigma the columns' count.
TEST(XYSigma, ALineWithMoreNumbersThanTheColumnsSaysSo) {
  struct Case {
    const char* name;
    const char* body;
    std::string warning;  // empty: none
    std::size_t k;        // the point of that line
    float sigma, calc;    // its variance and calculated intensity
  } cases[] = {
      {"titled.xy", "Run 1\n10 100 3\n10.5 5.0 7 8\n",
       "file titled.xy, line 3: a data line takes 3 numbers; ignored: 8", 1, 49.0f, 0.0f},
      {"five.xy", "10 100 3 99\n11 101 3 98\n12 102 3 97 7\n",
       "file five.xy, line 3: a data line takes 4 numbers; ignored: 7", 2, 9.0f, 97.0f},
      {"xyd.xy", "XYDATA\nTITLE t\n! 1\n! 2\n! 3\n! 4\n10 100 1\n11 101 2 50 60\n",
       "file xyd.xy, line 8: a data line takes 4 numbers; ignored: 60", 1, 4.0f, 50.0f},
      {"four.xy", "10 100 3 99\n11 101 3 98\n", "", 1, 9.0f, 98.0f},
      {"three.xy", "10 100 3\n11 101 2\n", "", 1, 4.0f, 0.0f},
      {"short.xy", "10 100 3\n11 101 3\n12 102\n", "", 2, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(c.name, c.body);
    DIFFRACTION_PATTERN_TYPE p;
    Read_Pattern_File(c.name, p, "XYSIGMA");
    ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
    EXPECT_EQ(warn_diffpatt_mess, c.warning);
    ASSERT_GT(p.Npts, static_cast<int>(c.k));
    EXPECT_EQ(p.Sigma[c.k], c.sigma);
    EXPECT_EQ(p.Y_Calc[c.k], c.calc);
  }
  for (const auto& [name, body, line, word] :
       {std::tuple<const char*, const char*, int, const char*>{"dec.xy", "10.0 100 3\n10.5 140 3\n10,5 5,0\n", 3, "10,5"},
        {"dec2.xy", "10 100\n10.5 140\n10,5 140\n11 120\n", 3, "10,5"},
        {"first.xy", "Run 1\n19.9143 31,593\n19.953 25\n", 2, "31,593"},
        {"tabbed.xy", "10 100\n10,5\t140\r\n", 2, "10,5"}}) {
    SCOPED_TRACE(name);
    write_file(name, body);
    DIFFRACTION_PATTERN_TYPE p;
    Read_Pattern_File(name, p, "XYSIGMA");
    EXPECT_TRUE(err_diffpatt);
    EXPECT_EQ(err_diffpatt_mess.trimmed(), " file " + std::string(name) + ", line " + std::to_string(line) + ": " +
                                               word + " is not a number here: it has a decimal comma (the decimal "
                                               "mark is a point, values are separated by blanks)");
  }
  // Two values a comma separates, alone on their line, stay two values.
  write_file("csv.xy", "10,100\n11,200\n");
  DIFFRACTION_PATTERN_TYPE p;
  Read_Pattern_File("csv.xy", p, "XYSIGMA");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  ASSERT_EQ(p.Npts, 2);
  EXPECT_EQ(p.Y[1], 200.0f);
}

// A number of a data line spoilt by a character pasted into it (a minus
// sign, an en dash, a soft hyphen, a space that is no blank between two
// numbers, a letter O or l) refuses the file with its line and the
// character: read, the first line made a file of two columns one of one
// column, and a later line ended the pattern there.
TEST(XYSigma, ANumberSpoiltByAPastedCharacterRefusesTheFileWithItsLine) {
  const struct {
    const char* name;
    std::string body;
    int line;
    std::string why;
  } cases[] = {
      {"o.xy", "Run 1\n19.9143 O31\n19.953 25\n", 2, "a letter O for a zero in the number 'O31'"},
      {"minus.xy", "19.9143 \u221231\n19.953 25\n", 1,
       "a pasted character U+2212 (minus sign) in the number '\u221231'"},
      {"nbsp.xy", "19.9143\u00a031\n19.953\u00a025\n", 1,
       "a pasted character U+00A0 (no-break space) in the numbers '19.9143<U+00A0>31'"},
      {"later.xy", "10 100 3\n10.5 \u2013140 3\n11 120 3\n", 2,
       "a pasted character U+2013 (en dash) in the number '\u2013140'"},
      {"soft.xy", "10 100\n10.5 \xad" "140\n", 2, "a pasted character U+00AD (soft hyphen) in the number '<0xAD>140'"},
      {"ell.xy", "10 100\n10.5 l40\n", 2, "a letter l for a one in the number 'l40'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(c.name, c.body);
    DIFFRACTION_PATTERN_TYPE p;
    Read_Pattern_File(c.name, p, "XYSIGMA");
    EXPECT_TRUE(err_diffpatt);
    EXPECT_EQ(err_diffpatt_mess.trimmed(),
              " file " + std::string(c.name) + ", line " + std::to_string(c.line) + ": " + c.why);
  }
}

// A tab after a header's key is no part of its value: "Scattering
// variable:<TAB>Distance" was a variable of its own, and the pattern was
// not one of distances.
TEST(XYSigma, ATabAfterAHeadersKeyIsNoPartOfItsValue) {
  std::string body = "XYDATA\nTITLE\tmy run\nScattering variable:\tDistance\n! c1\n! c2\n! c3\n";
  for (int i = 0; i < 20; ++i) body += std::to_string(1.0 + 0.01 * i) + " 1.5 0.05\n";
  write_file("tab.xys", body);
  DIFFRACTION_PATTERN_TYPE p;
  Read_Pattern_File("tab.xys", p, "XYSIGMA");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Title.trimmed(), "my run");
  EXPECT_EQ(p.Scattering_Variable.trimmed(), "Distance");
}

TEST(XYSigma, XYDataInterpolationAndTemperature) {
  std::string body;
  for (int i = 0; i <= 400; ++i) {
    float x = 10.0f + 0.025f * i;
    body += brtl::fmt::format_line("(3f14.5)", {x, 100.0f + x, 2.0f}) + "\n";
  }
  auto header = [](const char* inter) {
    return std::string("XYDATA\nTITLE my run\nCOND: x\nFILE: y\nTEMP  295.0\n") + inter + "\n! c1\n! c2\n";
  };
  DIFFRACTION_PATTERN_TYPE p;
  write_file("a.xy", header("INTER  1.0 1.0 1 0.05") + body);
  Read_Pattern_File("a.xy", p, "XYSIGMA");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Title.trimmed(), "my run");
  EXPECT_FLOAT_EQ(p.T_Sample, 295.0f);
  EXPECT_FLOAT_EQ(p.T_Setting, 295.0f);
  EXPECT_TRUE(p.Constant_Step);
  ASSERT_EQ(p.Npts, 201);
  EXPECT_FLOAT_EQ(p.X[200], 20.0f);
  EXPECT_NEAR(p.Y[100], 115.0f, 1e-3);
  EXPECT_NEAR(p.Sigma[100], 4.0f, 1e-4);
  write_file("b.xy", header("INTER  0.01 2.0 0 0.0") + body);
  Read_Pattern_File("b.xy", p, "XYSIGMA");
  ASSERT_EQ(p.Npts, 401);
  EXPECT_FALSE(p.Constant_Step);
  EXPECT_FLOAT_EQ(p.X[0], 0.1f);
  EXPECT_FLOAT_EQ(p.Y[0], 220.0f);
  EXPECT_FLOAT_EQ(p.Sigma[0], 16.0f);
  write_file("c.xy", header("INTER  1.0 1.0 1 0.0001") + body);
  Read_Pattern_File("c.xy", p, "XYSIGMA");
  EXPECT_EQ(p.Npts, 401);  // more points than lines: the kept points at their mean spacing
  EXPECT_NEAR(p.Step, 0.025f, 1e-5);
  write_file("d.xy", header("INTER  one two") + body);
  Read_Pattern_File("d.xy", p, "XYSIGMA");
  EXPECT_EQ(err_diffpatt_mess.trimmed(), " Error reading");
}

TEST(XYSigma, PairDistributionFile) {
  std::string s;
  for (int i = 1; i < 27; ++i) s += i == 3 ? "title= Ni at 300K\n" : "# header " + std::to_string(i) + "\n";
  s += "#L r(A)  G(r)  dr  dG(r)\n";
  for (int i = 0; i < 15; ++i) s += std::to_string(0.01 * (i + 1)) + " " + std::to_string(i) + " 0.001 0.5\n";
  write_file("x.gr", s);
  DIFFRACTION_PATTERN_TYPE p;
  Read_Pattern_File("x.gr", p, "XYSIGMA");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Npts, 15);
  EXPECT_EQ(p.Legend_X.trimmed(), "Distance R(Angstroms)");
  EXPECT_EQ(p.Legend_Y.trimmed(), "G(R)x1000");
  EXPECT_EQ(p.Scattering_Variable.trimmed(), "Distance");
  EXPECT_EQ(p.Title.trimmed(), " Ni at 300K");
  EXPECT_FLOAT_EQ(p.Sigma[0], 0.25f);
  EXPECT_EQ(p.Instrument.trimmed(), "");  // the dispatcher sets no label for G(r)
  write_file("x.GR", s);
  Read_Pattern_File("x.GR", p, "XYSIGMA");
  EXPECT_NE(p.Legend_X.trimmed(), "Distance R(Angstroms)");
}

// Tab-separated columns read as blank-separated ones, value for value; the
// lines where a tab marks an empty field keep their reading (0 in that field).
TEST(XYSigma, TabsSeparateColumnsAsBlanksDo) {
  const std::vector<std::string> rows = {"10.0 100 3",       "10.025 101.5 3.25", "1.0000001e1 1.2345678e+2 2.5",
                                         "10.075 -4.5 .5",   "10.1 123456789 0.0001", "10.125 7 1 99.5",
                                         "10.15 8",          "10.175 9.125 3 4 5"};
  auto file = [&](const std::string& sep, const std::string& lead) {
    std::string s = "T\n";
    for (int k = 0; k < 3; ++k)
      for (const std::string& r : rows) {
        std::string l = lead;
        for (char c : r) l += c == ' ' ? sep : std::string(1, c);
        s += l + "\n";
      }
    return s;
  };
  DIFFRACTION_PATTERN_TYPE ref, p;
  write_file("blanks.xy", file(" ", ""));
  Read_Pattern_File("blanks.xy", ref, "XYSIGMA");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  ASSERT_EQ(ref.Npts, 24);
  struct Case {
    const char* sep;
    const char* lead;
  } cases[] = {{"\t", ""}, {"\t  ", ""}, {"   ", ""}, {"\t", "\t"}, {" ", "\t \t"}};
  for (const Case& c : cases) {
    write_file("tabs.xy", file(c.sep, c.lead));
    Read_Pattern_File("tabs.xy", p, "XYSIGMA");
    ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
    ASSERT_EQ(p.Npts, ref.Npts);
    for (int i = 0; i < ref.Npts; ++i) {
      EXPECT_EQ(p.X[i], ref.X[i]) << i;
      EXPECT_EQ(p.Y[i], ref.Y[i]) << i;
      EXPECT_EQ(p.Sigma[i], ref.Sigma[i]) << i;
      EXPECT_EQ(p.Y_Calc[i], ref.Y_Calc[i]) << i;
    }
    EXPECT_EQ(p.Step, ref.Step);
  }
  // Two tabs, or a blank before a tab, leave an empty field between them.
  write_file("empty.xy", "T\n1\t2\t3\n2\t\t5\t6\n3 \t7\t8\n4\t\t\t9\n5\t \t1.5\t2\n");
  Read_Pattern_File("empty.xy", p, "XYSIGMA");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  ASSERT_EQ(p.Npts, 5);
  const float y[] = {2, 0, 0, 0, 0}, s2[] = {9, 25, 49, 1, 1.5f * 1.5f}, yc[] = {0, 6, 8, 9, 2};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(p.X[i], static_cast<float>(i + 1));
    EXPECT_EQ(p.Y[i], y[i]) << i;
    EXPECT_EQ(p.Sigma[i], s2[i]) << i;
    EXPECT_EQ(p.Y_Calc[i], yc[i]) << i;
  }
}

// A file extended with zeros (2 GB of NUL bytes after its points, as a
// crashed copy leaves it) is refused at its first NUL on a machine of 1 GB:
// the room made for the points from the file's size took 2 GB and aborted.
TEST(XYSigma, AFileExtendedWithZerosIsRefusedOnASmallMachine) {
  if (brtl_test::address_sanitizer) GTEST_SKIP() << "no address-space limit holds under the address sanitizer";
  std::string text = "Ni x-ray\n";
  for (int i = 0; i < 200; ++i) text += std::to_string(1.0 + 0.01 * i) + " " + std::to_string(100 + i % 7) + " 10\n";
  write_file("ext.xye", text);
  std::filesystem::resize_file("ext.xye", text.size() + (std::uintmax_t{2} << 30));
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const rlimit lim{rlim_t{1} << 30, rlim_t{1} << 30};
    if (::setrlimit(RLIMIT_AS, &lim) != 0) ::_exit(3);
    try {
      DIFFRACTION_PATTERN_TYPE p;
      Read_Pattern_File("ext.xye", p, "XYSIGMA");
      ::_exit(err_diffpatt && err_diffpatt_mess.view().find("line 202: a NUL byte") != std::string_view::npos ? 0 : 1);
    } catch (...) {
      ::_exit(2);
    }
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  std::filesystem::remove("ext.xye");
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not refused at its NUL, 2: out of memory";
}

// --------------------------------------------------------------------- GSAS

namespace {

std::string std_record(const std::vector<std::pair<int, int>>& v) {
  std::string r;
  for (auto [c, y] : v) r += brtl::fmt::format_line("(i2,i6)", {c, y});
  return r;
}

}  // namespace

TEST(Gsas, ConstantWavelengthAndTimeOfFlight) {
  std::string f = "GSAS title\nInstrument parameter file x.prm\nBANK 1 20 2 CONST 500.00 5.00 0 0 STD\n";
  f += std_record({{2, 400}, {0, 400}, {1, 100}, {1, 101}, {1, 102}, {1, 103}, {1, 104}, {1, 105}, {1, 106}, {1, 107}}) + "\n";
  f += std_record({{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9}, {1, 10}}) + "\n";
  write_file("cw.gsa", f);
  DIFFRACTION_PATTERN_TYPE p;
  Read_Pattern_File("cw.gsa", p, "GSAS");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Npts, 20);
  EXPECT_FLOAT_EQ(p.X[0], 5.0f);
  EXPECT_FLOAT_EQ(p.Step, 0.05f);
  EXPECT_FLOAT_EQ(p.Sigma[0], 200.0f);
  EXPECT_FLOAT_EQ(p.Sigma[1], 400.0f);
  EXPECT_EQ(p.Y[19], 10.0f);
  EXPECT_EQ(p.Radiation_Kind.trimmed(), "constant_wavelength");
  EXPECT_EQ(p.Instrument.trimmed(), " 12  - GSAS");
  EXPECT_TRUE(p.Constant_Step);
  // The same bank as time of flight: x in microseconds, ten fields of 8.
  std::string t = "TOF title\nBANK 1 10 1 CONST 500.00 5.00 0 0 STD\n";
  for (int i = 0; i < 10; ++i) t += brtl::fmt::format_line("(f8.0)", {float(10 * i + 1)});
  write_file("tof.gsa", t + "\n");
  Read_Pattern_File("tof.gsa", p, "GSASTOF");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_FLOAT_EQ(p.X[0], 500.0f);
  EXPECT_FLOAT_EQ(p.Step, 5.0f);
  EXPECT_EQ(p.Y[9], 91.0f);
  EXPECT_EQ(p.Scattering_Variable.trimmed(), "TOF");
  // A short data block keeps the points it holds and says so (the rest was
  // left zero without a word); a long header is searched to its end for the
  // BANK line.
  std::string lng = "title\n";
  for (int i = 0; i < 9; ++i) lng += "comment line\n";
  lng += "BANK 1 30 3 CONST 500.00 5.00 0 0 STD\n" + std_record({{1, 5}, {1, 6}}) + "\n";
  write_file("long.gsa", lng);
  Read_Pattern_File("long.gsa", p, "GSAS");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Npts, 2);
  EXPECT_EQ(p.Y[1], 6.0f);
  EXPECT_EQ(warn_diffpatt_mess, "the file long.gsa ends before the bank's NCHAN points, as a file cut short: 2 of 30 points read");
  // A data record that begins like one but does not read in its fields (a
  // word glued to a count) is refused: it ended the data, the rest zero.
  write_file("glued.gsa", "t\nBANK 1 3 1 CONST 1000.0 5.0 0 0 STD\n 1abc   400 1   900 1    16\n");
  Read_Pattern_File("glued.gsa", p, "GSAS");
  EXPECT_TRUE(err_diffpatt);
  EXPECT_EQ(err_diffpatt_mess.trimmed(), " => Error in the GSAS file: a data record cannot be read:  1abc   400 1   900 1    16 (line 3)");
  write_file("nobank.gsa", "title\nno bank\n");
  Read_Pattern_File("nobank.gsa", p, "GSAS");
  EXPECT_EQ(err_diffpatt_mess.trimmed(), " => Error in the input GSAS-file: BANK not found!");
}

TEST(Gsas, BanksEsdAndAltRecords) {
  std::string esd;
  for (int i = 0; i < 5; ++i) esd += brtl::fmt::format_line("(2f8.0)", {1000.0f, 30.0f});
  std::string alt;
  const int xs[] = {32000, 32064, 32128, 32192};
  const int ys[] = {10, 12, 14, 16};
  for (int i = 0; i < 4; ++i) alt += brtl::fmt::format_line("(i8,i7,i5)", {xs[i], ys[i], 2});
  std::string f = "title\nBANK 1 5 1 CONST 100.0 1.0 0 0 ESD\n" + esd + "\nBANK 2 4 1 RALF 32000 64 0 0 ALT\n" + alt +
                  "\nBANK 3 4 1 CONST 1000 2 0 0 ALT\n" + alt + "\nBANK 4 4 1 SLOG 1 1 0 0 ALT\n" + alt + "\n";
  write_file("m.gsa", f);
  DIFFRACTION_PATTERN_TYPE p;
  Read_Pattern_File("m.gsa", p, "GSASTOF");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_FLOAT_EQ(p.Sigma[0], 900.0f);
  EXPECT_EQ(p.Y[4], 1000.0f);
  Read_Pattern_File("m.gsa", p, "GSASTOF2");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Npts, 3);
  EXPECT_FALSE(p.Constant_Step);
  EXPECT_FLOAT_EQ(p.X[0], 1000.0f);
  EXPECT_FLOAT_EQ(p.Y[0], 5000.0f);
  EXPECT_FLOAT_EQ(p.Y[1], 6000.0f);
  EXPECT_FLOAT_EQ(p.Sigma[0], 1000.0f * 1000.0f);
  Read_Pattern_File("m.gsa", p, "gsastof3");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_TRUE(p.Constant_Step);
  EXPECT_EQ(p.Npts, 4);
  EXPECT_FLOAT_EQ(p.X_Min, 1000.0f);
  EXPECT_FLOAT_EQ(p.Sigma[0], 4.0f);
  Read_Pattern_File("m.gsa", p, "GSASTOF4");
  EXPECT_EQ(err_diffpatt_mess.trimmed(), " =>  Only BINTYP=RALF or CONST is allowed for ALT data");
  Read_Pattern_File("m.gsa", p, "GSASTOF5");
  EXPECT_EQ(err_diffpatt_mess.trimmed(), " Error in Intensity file, BANK number:  5 not found!");
  write_file("esd.gsa", "title\nBANK 1 5 1 RALF 100.0 1.0 0 0 ESD\n" + esd + "\n");
  Read_Pattern_File("esd.gsa", p, "GSAS");
  EXPECT_EQ(err_diffpatt_mess.trimmed(), " => Only BINTYP=CONST is allowed for ESD data");
  write_file("zero.gsa", "title\nBANK 1 0 1 CONST 100.0 1.0 0 0 ESD\n");
  Read_Pattern_File("zero.gsa", p, "GSAS");
  EXPECT_EQ(err_diffpatt_mess.trimmed(), " Error in Intensity file, check your instr parameter!");
  // A count beyond the records sizes nothing: the points held are read.
  write_file("huge.gsa", "title\nBANK 1 2000000000 1 CONST 100.0 1.0 0 0 ESD\n" + esd + "\n");
  Read_Pattern_File("huge.gsa", p, "GSAS");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Npts, 5);
  EXPECT_NE(warn_diffpatt_mess.find("5 of 2000000000 points read"), std::string::npos);
}

// A record whose first value is not finite (nan, inf, infinity in any
// case) ended the data without a word in the fields of two (the points
// after it left at 0), and was read as a point of no value in the fields of
// eight: refused with the record and its line.  A text line after a short
// bank still ends its data, whose points read are kept and said.
TEST(Gsas, ARecordWhoseFirstValueIsNotFiniteIsRefusedWithItsLine) {
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += brtl::fmt::format_line("(i2,i6)", {1, 100 + i});
  const std::string std3 = "t\nBANK 1 3 1 CONST 1000.0 5.0 0 0 STD\n";
  const std::string esd3 = "t\ncomment\nBANK 1 3 1 CONST 100.0 1.0 0 0 ESD\n";
  const struct {
    const char* kind;
    std::string text;
    const char* record;  // "" for a file that reads
    int line;
  } cases[] = {
      {"STD, nan", std3 + " nan   400 1   900 1    16\n", " nan   400 1   900 1    16", 3},
      {"STD, NaN at the margin", std3 + "NaN   400 1   900 1    16\n", "NaN   400 1   900 1    16", 3},
      {"STD, the second record", "t\nBANK 1 13 2 CONST 1000.0 5.0 0 0 STD\n" + ten + "\n inf   400\n", " inf   400", 4},
      {"ESD, nan", esd3 + "     nan     30.   1000.     30.   1000.     30.\n",
       "     nan     30.   1000.     30.   1000.     30.", 4},
      {"ESD, Infinity", esd3 + "Infinity     30.   1000.     30.   1000.     30.\n",
       "Infinity     30.   1000.     30.   1000.     30.", 4},
      {"ESD, -INF", esd3 + "    -INF     30.   1000.     30.   1000.     30.\n",
       "    -INF     30.   1000.     30.   1000.     30.", 4},
      {"ALT, inf", "t\nBANK 1 2 1 CONST 1000 2 0 0 ALT\n     inf     10    2   32064     12    2\n",
       "     inf     10    2   32064     12    2", 3},
      {"STD, a text line after a short bank", "t\nBANK 1 13 2 CONST 1000.0 5.0 0 0 STD\n" + ten + "\nInformation: end\n", "", 0},
      {"STD, INFO after a short bank", "t\nBANK 1 13 2 CONST 1000.0 5.0 0 0 STD\n" + ten + "\nINFO 1 2\n", "", 0},
  };
  DIFFRACTION_PATTERN_TYPE p;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    write_file("nf.gsa", c.text);
    Read_Pattern_File("nf.gsa", p, "GSAS");
    if (!*c.record) {
      ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
      EXPECT_EQ(p.Npts, 10);
      EXPECT_EQ(p.Y[9], 109.0f);
      EXPECT_NE(warn_diffpatt_mess.find("10 of 13 points read"), std::string::npos) << warn_diffpatt_mess;
      continue;
    }
    EXPECT_TRUE(err_diffpatt);
    EXPECT_EQ(err_diffpatt_mess.trimmed(), " => Error in the GSAS file: a data record cannot be read: " +
                                               std::string(c.record) + " (line " + std::to_string(c.line) + ")");
  }
}

// ---------------------------------------------------------------------- CIF

namespace {

std::string cif(const std::string& tags, const std::string& data, int npts) {
  return "data_x\n_pd_block_id  Ni|2theta|neutrons\n_diffrn_radiation_probe   neutron\n"
         "_pd_proc_number_of_points " +
         std::to_string(npts) + "\n# a\n# b\n# c\nloop_\n" + tags + "\n" + data;
}

}  // namespace

TEST(Cif, ProfileLoop) {
  const std::string tags =
      "_pd_proc_point_id\n_pd_proc_2theta_corrected\n_pd_proc_intensity_total\n_pd_calc_intensity_total\n"
      "_pd_proc_intensity_bkg_calc\n";
  write_file("a.cif", cif(tags, "1 10.000 1234(35) 1200.5 300.2\n2 10.050 1000(30) 1000 300\n", 2));
  DIFFRACTION_PATTERN_TYPE p;
  Read_Pattern_File("a.cif", p, "cif");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.X[0], 10.0f);
  EXPECT_EQ(p.Y[0], 1234.0f);
  EXPECT_EQ(p.Sigma[0], 35.0f * 35.0f);  // the uncertainty written, held as a variance
  EXPECT_FLOAT_EQ(p.Y_Calc[0], 1200.5f);
  EXPECT_FLOAT_EQ(p.Background[0], 300.2f);
  EXPECT_EQ(p.Scale_Factor, 1.0f);
  EXPECT_EQ(p.Radiation_Kind.trimmed(), "neutron");
  EXPECT_EQ(p.Instrument.trimmed(), "  XY  - cif");
  EXPECT_FALSE(p.Constant_Step);
  const float chi = ((1234.0f - 1200.5f) / 35.0f) * ((1234.0f - 1200.5f) / 35.0f) / 2.0f;
  std::string want = "  Ni|2theta|neutrons  Chi2(free) = " + brtl::fmt::edit_g(chi, 12, 4);
  EXPECT_EQ(p.Title.trimmed(), want.substr(0, want.find_last_not_of(' ') + 1));
  // d-spacing data; more points stated than lines given.
  const std::string dtags = "_pd_proc_d_spacing\n_pd_proc_intensity_total\n";
  write_file("b.cif", cif(dtags, "2.0 10(1)\n1.9 11(1)\n", 5));
  Read_Pattern_File("b.cif", p, "CIF");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Radiation_Kind.trimmed(), "Neutrons (TOF)");
  EXPECT_EQ(p.Legend_X.trimmed(), "d-spacing(Angstroms)");
  EXPECT_EQ(p.Npts, 5);
  EXPECT_EQ(p.X_Max, 0.0f);
  // The first loop is another loop: no profile.
  write_file("c.cif", cif("_atom_site_label\n_atom_site_fract_x\n", "Ni 0.0\n", 5));
  Read_Pattern_File("c.cif", p, "CIF");
  EXPECT_EQ(err_diffpatt_mess.trimmed(),
            " Error: experimental data are lacking, file c.cif, line 8: the file's first loop_ holds no "
            "_pd_proc_2theta_corrected or _pd_proc_d_spacing item, and the profile is read from the first loop of a "
            "file only (a file of several blocks reads from its profile block alone), check your CIF file!");
  write_file("d.cif", "a\nb\n");
  Read_Pattern_File("d.cif", p, "CIF");
  EXPECT_EQ(err_diffpatt_mess.trimmed(),
            " Number of lines too small to hold a diffraction pattern, check your CIF file!");
  write_file("e.cif", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n");
  Read_Pattern_File("e.cif", p, "CIF");
  EXPECT_EQ(err_diffpatt_mess.trimmed(), " No line with the number of points in the pattern, check your CIF file!");
}

// --------------------------------------------------------------------- ISIS

TEST(MultiplePatterns, IsisBanks) {
  std::string f = "Title of all banks\nfac_y 1.0\n";
  for (int b = 1; b <= 3; ++b) {
    f += "BANK " + std::to_string(b) + "\n! comment\n";
    for (int i = 0; i < 5; ++i) f += std::to_string(1000 + 10 * i) + " " + std::to_string(b * 10 + i) + " 2\n";
  }
  write_file("isis.dat", f);
  std::vector<DIFFRACTION_PATTERN_TYPE> ps(7);
  int n = 7;
  Read_Pattern_Multiple("isis.dat", ps, n, "isis");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(n, 3);
  EXPECT_EQ(ps[2].Npts, 5);
  EXPECT_EQ(ps[2].Y[4], 34.0f);
  EXPECT_FLOAT_EQ(ps[2].Sigma[0], 4.0f);
  EXPECT_FLOAT_EQ(ps[1].Step, 10.0f);
  EXPECT_EQ(ps[0].Title.trimmed(), "Title of all banks");
  EXPECT_EQ(ps[6].Instrument.trimmed(), " 14  - isis");
  EXPECT_EQ(ps[6].Legend_X.trimmed(), "TOF (micro-seconds)");
  EXPECT_TRUE(ps[6].X.empty());
  int two = 2;
  Read_Pattern_Multiple("isis.dat", ps, two, "ISIS");
  EXPECT_EQ(err_diffpatt_mess.trimmed(), " Error in Intensity file, wrong number of patterns !");
  n = 7;
  Read_Pattern_Multiple("isis.dat", ps, n, "GSAS");
  EXPECT_FALSE(err_diffpatt);
  Read_Pattern_Multiple("isis.dat", ps, n, "D2B");
  EXPECT_EQ(err_diffpatt_mess.trimmed(), "Invalid Mode");
  // Without fac_y the factor is 1000; no deviations give |Y|; zeros end a bank.
  write_file("isis2.dat", "T\nBANK 1\n1000 1 0\n1010 2 0\n0.0 0.0 0.0\n1020 3 0\n");
  n = 7;
  Read_Pattern_Multiple("isis2.dat", ps, n, "ISIS");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(ps[0].Npts, 2);
  EXPECT_EQ(ps[0].Y[1], 2000.0f);
  EXPECT_EQ(ps[0].Sigma[1], 2000.0f);
}

// --------------------------------------------------------------- background

TEST(Background, PolynomialAndInterpolation) {
  DIFFRACTION_PATTERN_TYPE p;
  Allocate_Diffraction_Pattern(p, 41);
  for (int i = 0; i < 41; ++i) p.X[i] = 10.0f + i;
  p.X_Min = 10;
  p.X_Max = 50;
  p.Step = 1;
  p.Constant_Step = true;
  write_file("c.bac", "! coefficients\n10.0 0.0\n");
  READ_BACKGROUND_FILE("c.bac", "pol", p);
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Background[7], 10.0f);
  write_file("c2.bac", "1.0 0\n2.0 0\n");
  p.X[0] = 75;
  READ_BACKGROUND_FILE("c2.bac", "POL", p);
  EXPECT_FLOAT_EQ(p.Background[0], 2.0f);
  p.X[0] = 10;
  p.Background.assign(41, -1.0f);
  // A trailing comment after the two numbers: the point is read and counted.
  write_file("i.bac", "# points\n20 100 ! first\n40 200\n");
  READ_BACKGROUND_FILE("i.bac", "INT", p);
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(p.Background[i], 100.0f) << i;
  EXPECT_FLOAT_EQ(p.Background[20], 150.0f);
  for (int i = 30; i <= 39; ++i) EXPECT_FLOAT_EQ(p.Background[i], 200.0f) << i;
  EXPECT_EQ(p.Background[40], -1.0f);
  write_file("same.bac", "20 100\n20.00001 300\n40 200\n");
  READ_BACKGROUND_FILE("same.bac", "INT", p);
  EXPECT_FALSE(err_diffpatt);
  // A first point far beyond the pattern: every point takes its value.
  // (With a second point the last one is still interpolated from the first
  // segment.)
  for (const char* text : {"1e30 5\n", "3.0e38 5\n", "1e30 5\n2e30 7\n"}) {
    write_file("far.bac", text);
    p.Background.assign(41, -1.0f);
    READ_BACKGROUND_FILE("far.bac", "INT", p);
    EXPECT_FALSE(err_diffpatt) << text;
    for (int i = 0; i < 40; ++i) EXPECT_EQ(p.Background[i], 5.0f) << text << i;
    EXPECT_TRUE(std::isfinite(p.Background[40])) << text;
  }
  READ_BACKGROUND_FILE("i.bac", "SPL", p);
  EXPECT_EQ(err_diffpatt_mess.trimmed(), " Not a valid mode");
  write_file("bad.bac", "20 x\n");
  READ_BACKGROUND_FILE("bad.bac", "INT", p);
  EXPECT_EQ(err_diffpatt_mess.trimmed(), " Error reading background file!");
  READ_BACKGROUND_FILE("none.bac", "INT", p);
  EXPECT_EQ(err_diffpatt_mess.trimmed(), " The file none.bac doesn't exist");
}

// The fast conversion of short decimals (up to fifteen digits: the X of a
// file written with six decimals has eight or nine) gives exactly the
// correctly rounded value, as the general conversion does; a decimal whose
// double lies half-way between two floats is left to the general one.
TEST(FreeFormValues, ShortDecimalsAreCorrectlyRounded) {
  std::mt19937 g(11);
  std::uniform_int_distribution<int> digits(1, 15), point(0, 16), sign(0, 2), dig(0, 9);
  int fast = 0;
  for (int k = 0; k < 200000; ++k) {
    std::string s = sign(g) == 0 ? "-" : (sign(g) == 1 ? "+" : "");
    const int n = digits(g), at = point(g);
    for (int i = 0; i < n; ++i) {
      if (i == at) s += '.';
      s += static_cast<char>('0' + dig(g));
    }
    float a = 0, b = 0;
    if (!BRTL_Diffraction_Patterns::text::short_decimal(s, a)) continue;
    ++fast;
    std::string_view t = s[0] == '+' ? std::string_view(s).substr(1) : std::string_view(s);
    auto r = std::from_chars(t.data(), t.data() + t.size(), b);
    ASSERT_EQ(r.ec, std::errc()) << s;
    ASSERT_EQ(std::signbit(a), std::signbit(b)) << s;
    ASSERT_EQ(a, b) << s;
  }
  EXPECT_GT(fast, 150000);
  float v = 1;
  for (const char* bad : {"", "-", ".", "1.2.3", "1e5", "1234567890123456", "0.00000000000000000000001", "1,5",
                          // 2^24 + 1: its double is half-way between two floats
                          "16777217", "16777217.000"})
    EXPECT_FALSE(BRTL_Diffraction_Patterns::text::short_decimal(bad, v)) << bad;
  ASSERT_TRUE(BRTL_Diffraction_Patterns::text::short_decimal("000123.4500", v));
  EXPECT_EQ(v, 123.45f);
  // Near the half-way point, on either side; and the general conversion of
  // the point itself rounds to even.
  const std::pair<const char*, float> near[] = {{"16777217.0000001", 16777218.0f}, {"16777216.9999999", 16777216.0f},
                                                {"12.345678", 12.345678f}, {"12345678", 12345678.0f}};
  for (const auto& [text, want] : near) {
    ASSERT_TRUE(BRTL_Diffraction_Patterns::text::short_decimal(text, v)) << text;
    EXPECT_EQ(v, want) << text;
  }
  ASSERT_TRUE(BRTL_Diffraction_Patterns::text::to_real("16777217", v));
  EXPECT_EQ(v, 16777216.0f);
}

