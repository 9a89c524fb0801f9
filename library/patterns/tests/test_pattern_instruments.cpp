// Readers of the fixed-column and free-form instrument formats and of the
// time-variable format.  The files are written here with the formatted
// writer, column by column as each layout lays them out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "brtl_format.h"
#include "pattern_test_util.h"

using namespace BRTL_Diffraction_Patterns;
using pattern_test::write_file;
namespace f = brtl::fmt;

namespace {

// Every line gets its line end, the last one included, so a text made here never stops in
// mid-line, and an empty list gives an empty text. The line numbers expected in the error messages
// count on one line end per element.
std::string join(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// Lines of (count, intensity) pairs, ten a line, in the given format.
std::vector<std::string> pairs(const std::vector<int>& c, const std::vector<float>& y, const char* fmt) {
  // Counts and intensities go into one argument list in turn, as the format takes them two by two.
  // The format starts a new line when its ten pairs are used up, so 95 points give nine full lines
  // and one of five.
  std::vector<f::Arg> args;
  // The length of y sets the number of pairs; c must hold at least as many elements, for c[i] is
  // read without a check.
  for (std::size_t i = 0; i < y.size(); ++i) {
    args.emplace_back(c[i]);
    args.emplace_back(y[i]);
  }
  return f::format(fmt, args);
}

// Ten fields of 8 columns with one decimal make a full line of 80 characters, 81 with the line end
// that join adds. The DMC test cuts its file by that length.
std::vector<std::string> tens(const std::vector<float>& v) {
  std::vector<f::Arg> args(v.begin(), v.end());
  return f::format("(10f8.1)", args);
}

// Returns the reader's message, or the fixed text "(no error)" when the flag is down, so one
// comparison covers both outcomes. The trimming leaves the leading blank, hence the blank at the
// start of the expected texts. The pattern is the caller's and can still be looked at after a
// refusal.
std::string read_error(const std::string& file, const char* mode, DIFFRACTION_PATTERN_TYPE& p) {
  Read_Pattern_File(file, p, mode);
  return err_diffpatt ? std::string(err_diffpatt_mess.trimmed()) : std::string("(no error)");
}

// A multi-counter file: title, step (columns 17-24, written without a point:
// 3 implied decimals), first angle, monitors, data lines, an end line.
std::string multicounter(int step_milli, float x0, float mon1, float mon2, int lines, bool end_line = true) {
  std::vector<std::string> l = {"Multi-counter test run", f::format_line("(16x,i8)", {step_milli}),
                                f::format_line("(f8.3)", {x0}), f::format_line("(2f8.0)", {mon1, mon2})};
  std::vector<int> c;
  std::vector<float> y;
  for (int i = 0; i < 10 * lines; ++i) {
    // The first point has count 0 and intensity 250; after it the counts run 2, 3, 1, 2 and so on,
    // and the intensities 101, 102, 103. The variances expected in the test below follow from
    // these numbers.
    c.push_back(i == 0 ? 0 : 1 + i % 3);
    y.push_back(i == 0 ? 250.0f : static_cast<float>(100 + i));
  }
  for (auto& s : pairs(c, y, "(10(i2,f6.0))")) l.push_back(s);
  // The end line is a pair of count 0 and intensity -1000. Leaving it out gives a file that stops
  // right after its data.
  if (end_line) l.push_back(f::format_line("(i2,f6.0)", {0, -1000.0f}));
  return join(l);
}

}  // namespace

// ---------------------------------------------------------- multi-counter

TEST(Multicounter, PointsMonitorsAndTheLastDataLine) {
  // A variance here is intensity times monitor ratio divided by count. Point 0: 250 * (2000 /
  // 1000) / 1 = 500. Point 1, with count 2: 101 * 2 / 2 = 101.
  DIFFRACTION_PATTERN_TYPE p;
  write_file("k.dat", multicounter(50, 10.0f, 2000.0f, 1000.0f, 100));
  Read_Pattern_File("k.dat", p, "Kestrel");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  // Every data line before the end line is kept, the last one included.
  EXPECT_EQ(p.Npts, 1000);
  EXPECT_FLOAT_EQ(p.Step, 0.05f);
  // 100 lines of ten give 1000 points, so the last angle is 10 + 999 * 0.05 = 59.95.
  EXPECT_FLOAT_EQ(p.X_Max, 10.0f + 999 * 0.05f);
  EXPECT_FLOAT_EQ(p.X[999], p.X_Max);
  EXPECT_EQ(p.Y[999], 1099.0f);
  EXPECT_EQ(p.Monitor, 2000.0f);
  EXPECT_EQ(p.Title.trimmed(), "Multi-counter test run");
  // Count 0 becomes 1; the monitor ratio 2 doubles every variance.
  EXPECT_EQ(p.Sigma[0], 500.0f);
  EXPECT_EQ(p.Sigma[1], 2.0f * 101.0f / 2.0f);
  EXPECT_EQ(p.Y_Max, 1099.0f);
  EXPECT_EQ(p.Instrument.trimmed(), "  6  - Kestrel");
  // With a second monitor of 0 no ratio can be formed and the variances stay unscaled: point 0
  // keeps 250 where the file above gave 500.
  write_file("k0.dat", multicounter(50, 10.0f, 2000.0f, 0.0f, 3));
  Read_Pattern_File("k0.dat", p, "Tawny");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Npts, 30);
  EXPECT_EQ(p.Sigma[0], 250.0f);
}

TEST(Multicounter, Errors) {
  DIFFRACTION_PATTERN_TYPE p;
  const std::string instr = " Error in Intensity file, check your instr parameter!";
  write_file("cut.dat", multicounter(50, 10.0f, 1.0f, 1.0f, 4, false));
  EXPECT_EQ(read_error("cut.dat", "Petrel", p), instr + " (the file ends after line 8)");
  // A step of zero is refused as a bad number of points, and the message carries no line number,
  // unlike the next case.
  write_file("step0.dat", multicounter(0, 10.0f, 1.0f, 1.0f, 4));
  EXPECT_EQ(read_error("step0.dat", "Osprey", p), " Error in Intensity file, Number of points negative or zero!");
  write_file("first.dat", "title\n                      50\n  10.000\n     1.0     1.0\n 0-1000.\n");
  EXPECT_EQ(read_error("first.dat", "Osprey", p),
            " Error in Intensity file, Number of points negative or zero! (line 5)");
  std::string bad = multicounter(50, 10.0f, 1.0f, 1.0f, 3);
  bad.replace(bad.find("104."), 4, "1x4.");
  write_file("bad.dat", bad);
  EXPECT_EQ(read_error("bad.dat", "Osprey", p), instr + " (line 5)");
  write_file("head.dat", "title\n                 0.x50\n");
  EXPECT_EQ(read_error("head.dat", "Osprey", p), instr + " (line 2)");
}

// ------------------------------------------------------------ old Kestrel

TEST(OldKestrel, RangeLineAndPairs) {
  DIFFRACTION_PATTERN_TYPE p;
  // From 10 to 20 in steps of 0.1 there are 101 points, both ends counted. All have count 2 but
  // point 5, whose 0 is taken as 1: its variance is 205 / 1, while point 0 has 200 / 2 = 100.
  std::vector<int> c(101, 2);
  std::vector<float> y(101);
  for (int i = 0; i < 101; ++i) y[static_cast<std::size_t>(i)] = static_cast<float>(200 + i);
  c[5] = 0;
  write_file("old.dat", join({"  10.0  0.1  20.0"}) + join(pairs(c, y, "(10(i2,f6.0))")));
  Read_Pattern_File("old.dat", p, "KestrelOLD");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Npts, 101);
  EXPECT_EQ(p.Title.trimmed(), " No title: data format -> old Kestrel");
  EXPECT_EQ(p.Y[100], 300.0f);
  EXPECT_FLOAT_EQ(p.X[100], 20.0f);
  // The end of the range is compared exactly, while X[100], which is 10 + 100 * 0.1, is allowed
  // the rounding of a float.
  EXPECT_EQ(p.X_Max, 20.0f);
  EXPECT_EQ(p.Sigma[0], 100.0f);
  EXPECT_EQ(p.Sigma[5], 205.0f);
  EXPECT_EQ(p.Instrument.trimmed(), "  1  - KestrelOLD");
  // 95 pairs fill ten lines, which with the range line makes 11. The range asks for 101 points, so
  // a further line is missing.
  write_file("old_cut.dat", join({"10.0 0.1 20.0"}) + join(pairs(std::vector<int>(95, 1), std::vector<float>(95, 1.0f),
                                                                  "(10(i2,f6.0))")));
  EXPECT_EQ(read_error("old_cut.dat", "OLDOsprey", p),
            " Error in Intensity file, check your instr parameter! (the file ends after line 11)");
  write_file("old_bad.dat", "10.0 0.1\n");
  EXPECT_EQ(read_error("old_bad.dat", "OLDOsprey", p), " Error in Intensity file, check your instr parameter! (line 1)");
  write_file("old_neg.dat", "20.0 0.1 10.0\n");
  EXPECT_EQ(read_error("old_neg.dat", "OLDOsprey", p), " Error in Intensity file, Number of points negative or zero!");
}

// -------------------------------------------------------------------- NLS

namespace {
// Writes blocks of one intensity line and one deviation line. blocks_kept stops the file after
// that many blocks while the limits still promise n points; the default -1 never equals a block
// number, so all are written.
std::string nls(int n, bool comments, int blocks_kept = -1) {
  std::vector<std::string> l;
  if (comments) {
    // The end of the range is worked out from n, so that the reader arrives at the same number of
    // points: for 105 it is 5 + 0.02 * 104 = 7.08.
    l = {"! NLS test title", "! second comment", "  5.00  0.02  " + std::to_string(5.0 + 0.02 * (n - 1))};
  } else {
    l = {" 5.00 0.02 " + std::to_string(5.0 + 0.02 * (n - 1)) + "  limits and title"};
  }
  for (int b = 0; b * 10 < n; ++b) {
    if (b == blocks_kept) break;
    // The last block may be shorter: 105 points make ten blocks of ten and one of five, in both of
    // its lines.
    std::vector<float> y, s;
    for (int i = b * 10; i < std::min(n, b * 10 + 10); ++i) {
      y.push_back(static_cast<float>(1000 + i));
      // Points 0 and 7 get a zero deviation to reach the two treatments of zero; the others get 3,
      // that is a variance of 9.
      s.push_back(i == 0 || i == 7 ? 0.0f : 3.0f);
    }
    for (auto& x : tens(y)) l.push_back(x);
    for (auto& x : tens(s)) l.push_back(x);
  }
  return join(l);
}
}  // namespace

TEST(Nls, EveryBlockIsRead) {
  DIFFRACTION_PATTERN_TYPE p;
  write_file("a.nls", nls(105, true));
  Read_Pattern_File("a.nls", p, "NLS");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Npts, 105);
  EXPECT_EQ(p.Title.trimmed(), "! NLS test title");
  // The last, partial block is read too.
  EXPECT_EQ(p.Y[99], 1099.0f);
  EXPECT_EQ(p.Y[104], 1104.0f);
  EXPECT_EQ(p.Sigma[104], 9.0f);
  // A zero deviation: the first point keeps 0, a later one gets variance 1.
  EXPECT_EQ(p.Sigma[0], 0.0f);
  EXPECT_EQ(p.Sigma[7], 1.0f);
  EXPECT_FLOAT_EQ(p.X[104], 5.0f + 104 * 0.02f);
  EXPECT_EQ(p.Instrument.trimmed(), "  4  - NLS");
  // The first line is both the title and the limits.
  write_file("b.nls", nls(30, false));
  Read_Pattern_File("b.nls", p, "nls");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Npts, 30);
  EXPECT_EQ(p.Title.view().substr(0, 10), " 5.00 0.02");
  EXPECT_EQ(p.Y[29], 1029.0f);
}

TEST(Nls, Errors) {
  DIFFRACTION_PATTERN_TYPE p;
  // Three header lines and seven blocks of two lines make 17; the intensity line of block 8 is
  // missing. The digit at the end of the message tells which line of a block failed: 1 for
  // intensities, 2 for deviations.
  write_file("c.nls", nls(105, true, 7));
  EXPECT_EQ(read_error("c.nls", "NLS", p),
            " Error in (NLS) Intensity file, check your instr parameter!1 (the file ends after line 17)");
  std::string s = nls(30, true);
  s.resize(s.rfind('\n', s.size() - 2) + 1);
  write_file("d.nls", s);
  EXPECT_EQ(read_error("d.nls", "NLS", p),
            " Error in (NLS) Intensity file, check your instr parameter!2 (the file ends after line 8)");
  write_file("e.nls", "! only\n! comments\n");
  EXPECT_EQ(read_error("e.nls", "NLS", p),
            " Error in  Intensity file, check your instr parameter! (the file ends after line 2)");
  write_file("f.nls", "! title\n5.0 0.02 x\n");
  EXPECT_EQ(read_error("f.nls", "NLS", p), " Error in  Intensity file, check your instr parameter! (line 2)");
  write_file("g.nls", "! title\n5.0 0.02 4.0\n");
  EXPECT_EQ(read_error("g.nls", "NLS", p), " Error in Intensity file, Number of points negative or zero!");
  write_file("h.nls", "! title\n5.0 0.02 5.2\n  1000.0  1x01.0\n");
  EXPECT_EQ(read_error("h.nls", "NLS", p), " Error in (NLS) Intensity file, check your instr parameter!1 (line 3)");
}

// ---------------------------------------------------- Merlin and Peregrine

namespace {
// Line 4 written column by column: monitor 1-13, first angle 24-31 and
// step 77-85 without a point (3 implied decimals), temperatures 86-112.
std::string merlin(int n, bool end_marker = true) {
  // The three temperature fields hold different values so that a mix-up shows: the first, 300,
  // must come back as T_Setting and the third, 295.5, as T_Sample. The integers 10000 and 100
  // stand for 10.0 and 0.1.
  std::vector<std::string> l = {"run 4711", "Merlin test title   ", "second line",
                                f::format_line("(f13.1,10x,i8,45x,i9,f9.3,f9.3,f9.3)",
                                               {1000000.0f, 10000, 100, 300.0f, 7.0f, 295.5f}),
                                f::format_line("(i4)", {n})};
  std::vector<int> c;
  std::vector<float> y;
  for (int i = 0; i < n; ++i) {
    // The first two points share the intensity 900 but have counts 3 and 0, which gives variances
    // of 900 / 3 = 300 and 900 / 1 = 900.
    c.push_back(i == 0 ? 3 : (i == 1 ? 0 : 2));
    y.push_back(i < 2 ? 900.0f : static_cast<float>(i));
  }
  for (auto& s : pairs(c, y, "(10(i2,f8.1))")) l.push_back(s);
  std::string s = join(l);
  // A blank count field reads as 0.
  if (std::size_t at = s.find(" 0   900.0"); at != std::string::npos) s.replace(at, 2, "  ");
  // The text already ends its last line, so the marker starts with an empty line and -1000 stands
  // on the line after it.
  if (end_marker) s += "\n   -1000\n";
  return s;
}
}  // namespace

TEST(MerlinPeregrine, HeaderColumnsPointsAndEndMarker) {
  DIFFRACTION_PATTERN_TYPE p;
  write_file("m.dat", merlin(1600));
  Read_Pattern_File("m.dat", p, "Merlin");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Npts, 1600);
  EXPECT_EQ(p.Monitor, 1000000.0f);
  EXPECT_EQ(p.X[0], 10.0f);
  EXPECT_FLOAT_EQ(p.X[1599], 169.9f);
  EXPECT_FLOAT_EQ(p.Step, 0.1f);
  EXPECT_FLOAT_EQ(p.T_Setting, 300.0f);
  EXPECT_FLOAT_EQ(p.T_Sample, 295.5f);
  EXPECT_EQ(p.Title.trimmed(), "Merlin test title second line");
  EXPECT_EQ(p.Sigma[0], 300.0f);
  EXPECT_EQ(p.Sigma[1], 900.0f);
  EXPECT_EQ(p.Y[1599], 1599.0f);
  EXPECT_EQ(p.Instrument.trimmed(), "  3  - Merlin");
  // 25 points take three data lines after five header lines, 8 in all; the data are complete and
  // only the end marker is missing.
  write_file("noend.dat", merlin(25, false));
  EXPECT_EQ(read_error("noend.dat", "Peregrine", p),
            " Error in Intensity file, check your instr parameter! (the file ends after line 8)");
  write_file("zero.dat", merlin(0));
  EXPECT_EQ(read_error("zero.dat", "Peregrine", p), " Error in Intensity file, Number of points negative or zero!");
  std::string cut = merlin(25, false);
  // Drops the last data line, leaving 7 lines. This message has two blanks before "Intensity", the
  // one for a missing end marker has one, so the expected texts must be kept to the letter.
  cut.resize(cut.rfind('\n', cut.size() - 2) + 1);
  write_file("cut.dat", cut);
  EXPECT_EQ(read_error("cut.dat", "Peregrine", p),
            " Error in  Intensity file, check your instr parameter! (the file ends after line 7)");
  write_file("short.dat", "a\nb\n");
  EXPECT_EQ(read_error("short.dat", "Peregrine", p),
            " Error in  Intensity file, check your instr parameter! (the file ends after line 2)");
  write_file("badn.dat", "a\nb\nc\n1000\n 1x0\n");
  EXPECT_EQ(read_error("badn.dat", "Peregrine", p), " Error in Intensity file, check your instr parameter! (line 5)");
}

// ----------------------------------------------------------------- Gannet

namespace {
std::string gannet(const std::string& params, int n, bool sigmas, int given = -1) {
  std::string s = "Gannet title\nline 2\nline 3\n! comment\n   ! indented comment\n" + params + "\n5 0.1 144.9\n";
  if (given < 0) given = n;
  for (int i = 0; i < given; ++i) s += std::to_string(100 + i) + ((i + 1) % 8 ? " " : "\n");
  // 1400 counts fill 175 whole lines, so this leaves an empty line between the counts and what
  // follows.
  s += "\n";
  if (sigmas)
    for (int i = 0; i < n; ++i) s += (i == 1 ? std::string("0") : std::string("20")) + ((i + 1) % 8 ? ", " : "\n");
  return s + "\n";
}
}  // namespace

TEST(Gannet, MonitorsSigmasCommentsAndErrors) {
  DIFFRACTION_PATTERN_TYPE p;
  // The parameters are number of points, sample temperature, set temperature, a flag and two
  // monitors. With flag 0 no deviations follow, and a variance is the count times the monitor
  // ratio, here 2.0E6 / 1.0E6 = 2.
  write_file("g.dat", gannet("1400 295.0 300.0 0 2.0E6 1.0E6", 1400, false));
  Read_Pattern_File("g.dat", p, "Gannet");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Npts, 1400);
  EXPECT_EQ(p.Sigma[10], 2.0f * p.Y[10]);
  EXPECT_FLOAT_EQ(p.X[1399], 144.9f);
  EXPECT_EQ(p.X_Max, 144.9f);
  EXPECT_EQ(p.T_Sample, 295.0f);
  EXPECT_EQ(p.T_Setting, 300.0f);
  EXPECT_EQ(p.Monitor, 2.0e6f);
  EXPECT_EQ(p.Y[1399], 1499.0f);
  EXPECT_EQ(p.Title.trimmed(), "Gannet title");
  EXPECT_EQ(p.Instrument.trimmed(), "  5  - Gannet");
  // A second monitor of 0 leaves the ratio out: the variance equals the count.
  write_file("g0.dat", gannet("1400 295.0 300.0 0 2.0E6 0", 1400, false));
  Read_Pattern_File("g0.dat", p, "Gannet");
  EXPECT_EQ(p.Sigma[10], p.Y[10]);
  // Parameters over two lines; standard deviations squared, 0 becomes 1.
  write_file("g1.dat", gannet("1400 295.0 300.0\n 1 2.0E6 1.0E6", 1400, true));
  Read_Pattern_File("g1.dat", p, "Gannet");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  // The monitors are again in the ratio 2, yet the variance is 20 * 20 = 400 and not 800:
  // deviations given in the file are not scaled.
  EXPECT_EQ(p.Sigma[0], 400.0f);
  EXPECT_EQ(p.Sigma[1], 1.0f);
  // 1390 counts take 174 lines after the seven of the header, and the empty line at the end is the
  // 182nd.
  write_file("g2.dat", gannet("1400 295.0 300.0 0 2.0E6 1.0E6", 1400, false, 1390));
  EXPECT_EQ(read_error("g2.dat", "Gannet", p),
            " Error in Intensity file, check your instr parameter! (the file ends after line 182)");
  // A count written with a decimal comma: read as two, the counts after it
  // moved one point on and the last was left out, without a word.
  std::string comma = gannet("1400 295.0 300.0 0 2.0E6 1.0E6", 1400, false);
  comma.replace(comma.find(" 105 "), 5, " 105,5 ");
  write_file("g5.dat", comma);
  EXPECT_EQ(read_error("g5.dat", "Gannet", p), " Error in Intensity file, check your instr parameter! (line 8)");
  write_file("g3.dat", gannet("0 295.0 300.0 0 2.0E6 1.0E6", 10, false));
  EXPECT_EQ(read_error("g3.dat", "Gannet", p), " Error in Intensity file, Number of points negative or zero!");
  write_file("g4.dat", "t\n2\n3\n! c\n");
  EXPECT_EQ(read_error("g4.dat", "Gannet", p),
            " Error in Intensity file, check your instr parameter! (the file ends after line 4)");
}

// ----------------------------------------------------------- DMC and HRPT

namespace {
std::string dmc(const std::string& range, int n, bool sigmas, int given = -1) {
  std::vector<float> y, s;
  for (int i = 0; i < (given < 0 ? n : given); ++i) y.push_back(static_cast<float>(500 + i));
  std::string out = "DMC title\nsecond line\n" + range + "\n" + join(tens(y));
  if (sigmas) {
    for (int i = 0; i < n; ++i) s.push_back(12.0f);
    out += join(tens(s));
  }
  return out;
}
}  // namespace

TEST(Dmc, RangeSigmaBlockAndErrors) {
  DIFFRACTION_PATTERN_TYPE p;
  // 3.0 to 157.9 in steps of 0.1 makes 1550 points. The empty lines added at the end must not be
  // taken for a block of deviations: the variances stay equal to the counts.
  write_file("d.dat", dmc("3.0 0.1 157.9", 1550, false) + "\n\n");
  Read_Pattern_File("d.dat", p, "DMC");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Npts, 1550);
  EXPECT_FLOAT_EQ(p.X[1549], 157.9f);
  EXPECT_EQ(p.Sigma[1549], p.Y[1549]);
  EXPECT_EQ(p.Y[1549], 2049.0f);
  EXPECT_EQ(p.Instrument.trimmed(), "  8  - DMC");
  // A second block of the same length holds the deviations, squared into variances: 12 * 12 = 144.
  write_file("ds.dat", dmc("3.0 0.1 157.9", 1550, true));
  Read_Pattern_File("ds.dat", p, "HRPT");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Sigma[0], 144.0f);
  EXPECT_EQ(p.Sigma[1549], 144.0f);
  // 20 points are the fewest that pass; the file of 19 that follows is refused.
  write_file("d20.dat", dmc("10.0 0.5 19.5", 20, false));
  Read_Pattern_File("d20.dat", p, "DMC");
  EXPECT_EQ(p.Npts, 20);
  write_file("d19.dat", dmc("10.0 0.5 19.0", 19, false));
  EXPECT_EQ(read_error("d19.dat", "DMC", p), " Number of points too low! check your instr parameter!");
  // An intensity or sigma block cut short keeps the points read, and says
  // so: none is padded with a zero count.
  write_file("dshort.dat", dmc("3.0 0.1 157.9", 1550, false, 1500));
  Read_Pattern_File("dshort.dat", p, "DMC");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Npts, 1500);
  EXPECT_EQ(warn_diffpatt_mess, "the file dshort.dat ends at line 153, as a file cut short: 1500 of 1550 points read");
  std::string half = dmc("3.0 0.1 157.9", 1550, true);
  // Takes away 20 full lines of 81 characters, 200 deviations. All 1550 intensities are still
  // there, but only the 1350 points that also have a deviation are kept.
  half.resize(half.size() - 81 * 20);
  write_file("dhalf.dat", half);
  Read_Pattern_File("dhalf.dat", p, "DMC");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Npts, 1350);
  EXPECT_FLOAT_EQ(p.Sigma[1349], 144.0f);
  EXPECT_NE(warn_diffpatt_mess.find("1350 of 1550 points read"), std::string::npos) << warn_diffpatt_mess;
  write_file("drange.dat", "t\nt\n3.0 x 157.9\n");
  EXPECT_EQ(read_error("drange.dat", "DMC", p),
            " Error reading 2theta_min,step,2theta_max (third line), check your instr parameter! (line 3)");
  write_file("dbad.dat", "t\nt\n3.0 0.1 157.9\n   500.0   5x1.0\n");
  EXPECT_EQ(read_error("dbad.dat", "DMC", p),
            " Error in Intensity file (intensities), check your instr parameter! (line 4)");
  write_file("dnone.dat", "t\n");
  EXPECT_EQ(read_error("dnone.dat", "DMC", p),
            " Error in Intensity file (second line), check your instr parameter! (the file ends after line 1)");
}

// ---------------------------------------------------------- time-variable

TEST(TimeVariable, NormalisedToTheMeanTime) {
  DIFFRACTION_PATTERN_TYPE p;
  // Four lines before the limits, then five pairs of time and count a line. c must be as long as
  // t. Limits with a line end inside push the data down by one line.
  auto file = [](const std::string& limits, const std::vector<float>& t, const std::vector<float>& c) {
    std::vector<f::Arg> args;
    for (std::size_t i = 0; i < t.size(); ++i) {
      args.emplace_back(t[i]);
      args.emplace_back(c[i]);
    }
    return "Time-variable title\nskip 1\nskip 2\nskip 3\n" + limits + "\n" + join(f::format("(5(f6.1,f10.1))", args));
  };
  // The mean time is (10 + 30) / 2 = 20 and each count is multiplied by mean over own time: 100 *
  // 20 / 10 = 200 and 100 * 20 / 30 = 66.667. The limits are spread over two lines to show that
  // this is read.
  write_file("t.dat", file("1.0 1.0\n 2.0", {10, 30}, {100, 100}));
  Read_Pattern_File("t.dat", p, "TIMEVARIABLE");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Npts, 2);
  EXPECT_FLOAT_EQ(p.Y[0], 200.0f);
  EXPECT_NEAR(p.Y[1], 66.6667f, 1e-3);
  EXPECT_EQ(p.Sigma[1], p.Y[1]);
  EXPECT_EQ(p.X[1], 2.0f);
  EXPECT_EQ(p.Title.trimmed(), "Time-variable title");
  EXPECT_EQ(p.Instrument.trimmed(), " 11  - TIMEVARIABLE");
  // 201 points; the last line holds the one that remains.
  std::vector<float> t(201, 5.0f), c(201, 40.0f);
  write_file("t201.dat", file("10 0.05 20", t, c));
  Read_Pattern_File("t201.dat", p, "timevariable");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Npts, 201);
  EXPECT_FLOAT_EQ(p.X[200], 20.0f);
  EXPECT_EQ(p.Y[200], 40.0f);
  // One time of zero, by which no count can be divided, refuses the file. The point before it can
  // still be read from the pattern: 10 + 149 * 0.05 = 17.45.
  t[150] = 0.0f;
  write_file("tzero.dat", file("10 0.05 20", t, c));
  EXPECT_EQ(read_error("tzero.dat", "TIMEVARIABLE", p), " Zero time in *.DAT");
  EXPECT_FLOAT_EQ(p.X[149], 17.45f);
  EXPECT_EQ(p.Y[149], 40.0f);
  // 190 pairs fill 38 lines, 43 with the header, where 201 points need 41 data lines. The zero
  // time at 150 is still in the list, yet the early end is what is reported.
  t.resize(190);
  c.resize(190);
  write_file("tcut.dat", file("10 0.05 20", t, c));
  EXPECT_EQ(read_error("tcut.dat", "TIMEVARIABLE", p),
            " Error in  Intensity file, check your instr parameter! (the file ends after line 43)");
  write_file("tneg.dat", file("20 0.05 10", {1}, {1}));
  EXPECT_EQ(read_error("tneg.dat", "TIMEVARIABLE", p), " Error in  Intensity file, check your instr parameter!");
}

// ------------------------------------------------- tabs among fixed columns

// A line read by column that holds a tab written for blanks read from the
// columns the tab had moved, without a word ("    1000.0<TAB>1001.0" gave
// 1000.01 and a point from the next field).  Each reader of fixed columns
// refuses it with its line; a tab after the last field moves nothing.
TEST(FixedColumns, ATabAmongTheFieldsIsRefusedWithItsLine) {
  // Replaces the first `from` in line `line` (1-based) of `text` with `to`.
  auto put = [](std::string text, int line, const std::string& from, const std::string& to) {
    // The line must exist in the text. The search is held between its two ends, so an equal piece
    // of text further down cannot be changed by mistake.
    std::size_t at = 0;
    for (int l = 1; l < line; ++l) at = text.find('\n', at) + 1;
    const std::size_t end = text.find('\n', at);
    // An offset within the line, not within the text; inside this lambda the name hides the
    // formatter's alias f.
    const std::size_t f = text.substr(at, end - at).find(from);
    EXPECT_NE(f, std::string::npos) << from;
    return text.replace(at + f, from.size(), to);
  };
  // The part common to all refusals; each case puts the words around the tab before it and the
  // line number with the closing bracket after it.
  const std::string told = "' (a tab does not separate words here), the fields are read by column (line ";
  const std::string intensity = " Error in Intensity file: a tab in '";
  const std::string timevar = "Time-variable title\nskip 1\nskip 2\nskip 3\n1.0 1.0\n 2.0\n"
                              "  10.0     100.0  30.0     100.0\n";
  const std::string gsas = "GSAS title\nInstrument parameter file x.prm\nBANK 1 20 2 CONST 500.00 5.00 0 0 STD\n" +
                           f::format_line("(10(i2,i6))", {2, 400, 0, 400, 1, 100, 1, 101, 1, 102, 1, 103, 1, 104, 1,
                                                          105, 1, 106, 1, 107}) +
                           "\n" +
                           f::format_line("(10(i2,i6))", {1, 1, 1, 2, 1, 3, 1, 4, 1, 5, 1, 6, 1, 7, 1, 8, 1, 9, 1, 10}) +
                           "\n";
  const std::string udf = "SampleIdent,test ,/\nLabdaAlpha1, 1.54060,/\nRatioAlpha21, 0.50000,/\n"
                          "DataAngleRange,   5.0000,   5.1800,/\nScanStepSize,  0.020,/\nRawScan\n"
                          "    1000,    1001,    1002,    1003,    1004,    1005,    1006,    1007,\n"
                          "    1008,    1009/\n";
  const std::string jcp = "title\n## FIRSTX= 5.0\n## LASTX= 5.08\n## DELTAX= 0.02\n## NPOINTS= 5\n"
                          "## XYDATA= X++<Y..Y>\n    5.000      1000.000   1001.000   1002.000   1003.000   1004.000\n"
                          "## END=\n";
  struct Case {
    const char* mode;
    std::string text;
    std::string said;  // empty: the file reads
  } cases[] = {
      {"Osprey", put(multicounter(10, 5.0f, 1000.0f, 1000.0f, 3), 5, "250. 2", "250.\t2"),
       intensity + "250.<TAB>2" + told + "5)"},
      {"Osprey", put(multicounter(10, 5.0f, 1000.0f, 1000.0f, 3), 4, "1000.   1000.", "1000.\t1000."),
       intensity + "1000.<TAB>1000." + told + "4)"},
      {"OLDOsprey", "5.0 0.1 5.9\n" + put(join(pairs(std::vector<int>(10, 1), std::vector<float>(10, 300.0f),
                                                       "(10(i2,f6.0))")),
                                           1, "300. 1  ", "300. 1\t"),
       intensity + "1<TAB>300." + told + "2)"},
      {"Peregrine", put(merlin(12), 4, "10000" + std::string(10, ' '), "10000\t"),
       intensity + "10000<TAB>" + told + "4)"},
      {"NLS", put(nls(10, false), 2, "1000.0  1001.0", "1000.0\t1001.0"), intensity + "1000.0<TAB>1001.0" + told + "2)"},
      {"DMC", put(dmc("10.0 0.5 19.5", 20, false), 4, "500.0   501.0", "500.0\t501.0"),
       intensity + "500.0<TAB>501.0" + told + "4)"},
      {"TIMEVARIABLE", put(timevar, 7, "10.0     100.0", "10.0\t100.0"), intensity + "10.0<TAB>100.0" + told + "7)"},
      {"GSAS", put(gsas, 4, " 2   400", " 2\t400"),
       " => Error in the GSAS file: a data record cannot be read: a tab in '2<TAB>400" + told + "4)"},
      {"PANALYTICAL", put(udf, 7, "1000,    1001", "1000,\t1001"),
       " Error reading a profile UDF-DATA file: a tab in '1000,<TAB>1001," + told + "7)"},
      {"PANALYTICAL", put(udf, 8, "1008,    1009", "1008,\t1009"),
       " Error reading a profile UDF-DATA file: a tab in '1008,<TAB>1009/" + told + "8)"},
      {"PANALYTICAL", put(jcp, 7, "1000.000   1001.000", "1000.000\t1001.000"),
       " Error reading a profile JCP-DATA file: a tab in '1000.000<TAB>1001.000" + told + "7)"},
      // a tab after the last field of a line
      {"TIMEVARIABLE", put(timevar, 7, "30.0     100.0", "30.0     100.0\t"), ""},
      {"DMC", put(dmc("10.0 0.5 19.5", 20, false), 5, "519.0", "519.0\t"), ""},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(k));
    // (the PANALYTICAL reader goes by the file's extension)
    const bool jcamp = c.text.starts_with("title\n##");
    // The number keeps each case in a file of its own and is the one shown in the trace, as it is
    // raised only afterwards.
    const std::string name = "tab" + std::to_string(k) + (std::string(c.mode) != "PANALYTICAL" ? ".dat" : jcamp ? ".jcp" : ".udf");
    ++k;
    write_file(name, c.text);
    DIFFRACTION_PATTERN_TYPE p;
    // An empty expectation stands for a file that reads, which read_error reports as "(no error)".
    EXPECT_EQ(read_error(name, c.mode, p), c.said.empty() ? "(no error)" : c.said);
  }
}
