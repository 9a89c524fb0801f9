// Readers of diffractometer-software exports: SOCABIM UXD, PANalytical CSV,
// UDF, JCAMP-DX and XRDML.  The files under data/exports/ come with the x, y
// columns that an independent reader made of them (tools/
// make_pattern_fixtures.py); the other files are written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "pattern_test_util.h"

using namespace BRTL_Diffraction_Patterns;
using pattern_test::write_file;

namespace {

// Points as parallel columns: x[i] and y[i] belong together. They are doubles, narrowed only when
// compared.
struct Columns {
  std::vector<double> x, y;
};

// Reads the reference columns of one fixture, passing over blank lines and lines that start with
// '#'. A file that does not open gives empty columns, which the size check in expect_as_oracle
// turns into a failure.
Columns oracle(const std::string& name) {
  Columns c;
  std::ifstream in(pattern_test::data_file("exports/" + name + ".xylib"));
  for (std::string l; std::getline(in, l);) {
    if (l.empty() || l[0] == '#') continue;
    std::istringstream s(l);
    double x = 0, y = 0;
    s >> x >> y;
    c.x.push_back(x);
    c.y.push_back(y);
  }
  return c;
}

// Reads a fixture with the dispatcher and compares it with the oracle.
void expect_as_oracle(const std::string& name, const char* mode, const std::string& oracle_name = "") {
  // Names the fixture in the failures below, since one test calls this helper for several files.
  // oracle_name serves fixtures that share the reference columns of another.
  SCOPED_TRACE(name);
  DIFFRACTION_PATTERN_TYPE p;
  Read_Pattern_File(pattern_test::data_file("exports/" + name), p, mode);
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  Columns c = oracle(oracle_name.empty() ? name : oracle_name);
  // Without this, a missing or nearly empty reference file could agree with an equally empty
  // pattern.
  ASSERT_GT(c.x.size(), 100u);
  ASSERT_EQ(static_cast<std::size_t>(p.Npts), c.x.size());
  ASSERT_EQ(p.X.size(), c.x.size());
  for (std::size_t i = 0; i < c.x.size(); ++i) {
    // Positions may differ by 2e-4, but intensities must equal the reference exactly once it is
    // narrowed to float.
    ASSERT_NEAR(p.X[i], c.x[i], 2e-4) << i;
    ASSERT_EQ(p.Y[i], static_cast<float>(c.y[i])) << i;
  }
  EXPECT_EQ(p.X_Min, p.X[0]);
  EXPECT_NEAR(p.X_Max, p.X.back(), 2e-4);
  EXPECT_EQ(p.Radiation_Kind.trimmed(), "xrays_cw");
  EXPECT_EQ(p.Legend_X.trimmed(), "2theta(degrees)");
}

// Reads the file and returns the message, or "(no error)" when it was accepted, so that a
// comparison with the expected text shows either outcome. The pattern is the caller's and is
// reused from case to case.
std::string read_error(const std::string& file, const char* mode, DIFFRACTION_PATTERN_TYPE& p) {
  Read_Pattern_File(file, p, mode);
  return err_diffpatt ? std::string(err_diffpatt_mess.trimmed()) : std::string("(no error)");
}

// A UXD file: header lines, a data-kind line and data lines.
std::string uxd(const std::string& header, const std::string& kind, const std::vector<std::string>& data) {
  std::string s = "; UXD test\n" + header + kind + "\n";
  for (const auto& d : data) s += d + "\n";
  return s;
}

}  // namespace

// ------------------------------------------------------------------- UXD

TEST(Socabim, SameColumnsAsAnIndependentReader) {
  expect_as_oracle("scan_counts.uxd", "SOCABIM");
  // The mode is given in small letters here: its case must not matter.
  expect_as_oracle("scan_2theta_tabs.uxd", "socabim");
  DIFFRACTION_PATTERN_TYPE p;
  Read_Pattern_File(pattern_test::data_file("exports/scan_counts.uxd"), p, "SOCABIM");
  EXPECT_FLOAT_EQ(p.Wavelengths[0], 1.5406f);
  EXPECT_FLOAT_EQ(p.Wavelengths[1], 1.54439f);
  // Elements 0 and 1 are the two wavelengths; element 2 is the ratio of their intensities.
  EXPECT_FLOAT_EQ(p.Wavelengths[2], 0.5f);
  EXPECT_EQ(p.Sigma[10], p.Y[10]);
  EXPECT_EQ(p.Instrument.trimmed(), "  9  - SOCABIM");
  EXPECT_TRUE(p.Constant_Step);
}

// Runs many small files through one pattern object, so each read must also replace what the last
// one left. The files differ in data kind, separator, declared count and the way a line is spoilt.
TEST(Socabim, KindsSeparatorsAndSizing) {
  DIFFRACTION_PATTERN_TYPE p;
  // 3501 points from 10.0 in steps of 0.02 end at 10 + 3500 * 0.02 = 80.
  const std::string hdr = "_START = 10.0\n_STEPSIZE = 0.02\n_STEPCOUNT = 3501\n_STEPTIME = 2.0\n";
  // Counts per second, eight blank-separated values a line: variance |y| / time.
  std::vector<std::string> lines;
  // These lines hold 438 * 8 = 3504 values and the next one five more, 3509 in all. The declared
  // 3501 must decide Npts, not the amount of data.
  for (int k = 0; k < 438; ++k) lines.push_back("50 50 50 50 50 50 50 -50");
  lines.push_back("50 50 50 50 50");
  write_file("cps.uxd", uxd(hdr, "_CPS", lines));
  Read_Pattern_File("cps.uxd", p, "SOCABIM");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Npts, 3501);
  EXPECT_NEAR(p.X[3500], 80.0f, 1e-3);
  // 50 counts per second over 2 seconds give 50 / 2 = 25. Point 7 is the -50 of the first line and
  // gives the same through its absolute value.
  EXPECT_EQ(p.Sigma[0], 25.0f);
  EXPECT_EQ(p.Sigma[7], 25.0f);
  // Counts per second without a step time: one second.
  write_file("cps1.uxd", uxd("_START=5\n_STEPSIZE=0.1\n", "_CPS", {"50 -60"}));
  Read_Pattern_File("cps1.uxd", p, "SOCABIM");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Sigma[0], 50.0f);
  EXPECT_EQ(p.Sigma[1], 60.0f);
  // The same as counts: variance = intensity.
  write_file("counts.uxd", uxd(hdr, "_COUNTS", lines));
  Read_Pattern_File("counts.uxd", p, "SOCABIM");
  // The header still has its step time of 2 seconds, which must not divide the variance when the
  // data are counts.
  EXPECT_EQ(p.Sigma[0], 50.0f);
  // Semicolons: five points a line; an empty field after a closing separator is no point.
  write_file("semi.uxd", uxd("_START=5\n_STEPSIZE=0.1\n_STEPCOUNT=10\n", "_COUNTS", {"1;2;3;4;5", "6;7;8;9;10;"}));
  Read_Pattern_File("semi.uxd", p, "SOCABIM");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Npts, 10);
  EXPECT_EQ(p.Y[9], 10.0f);
  EXPECT_FLOAT_EQ(p.X_Max, 5.9f);
  // No step count: room up to 160 degrees, Npts from the data; a blank value changes nothing.
  write_file("nocount.uxd", uxd("_START = 20\n_2THETA =\n_STEPSIZE = 0.05\n_WL1 = 1.540598\n_WLRATIO = 0.5\n",
                                "_2THETACOUNTS", {"20.00\t7", "20.05\t9", "20.10\t11"}));
  Read_Pattern_File("nocount.uxd", p, "SOCABIM");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Npts, 3);
  EXPECT_EQ(p.X_Min, 20.0f);
  EXPECT_EQ(p.Y[2], 11.0f);
  EXPECT_FLOAT_EQ(p.Wavelengths[0], 1.540598f);
  EXPECT_FLOAT_EQ(p.Wavelengths[2], 0.5f);
  // A data line that cannot be read ends the data.
  write_file("stop.uxd", uxd("_START=5\n_STEPSIZE=0.1\n", "_COUNTS", {"1 2 3", "4 x 6", "7 8 9"}));
  Read_Pattern_File("stop.uxd", p, "SOCABIM");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  // The three values of the first line and the 4 before the x remain; the line after the
  // unreadable one is not taken up again.
  EXPECT_EQ(p.Npts, 4);
  // A count with a word glued to it is no end of the data but a count
  // spoilt: refused with its line (it ended the pattern without a word).
  for (const std::string& bad : {std::string("4 5abc 6"), std::string("4;5abc;6")}) {
    // bad[1] is the separator of the spoilt line, and the first data line is written with the same
    // one, so the spoilt count is the only irregularity in the file.
    write_file("glued.uxd", uxd("_START=5\n_STEPSIZE=0.1\n", "_COUNTS", {bad[1] == ';' ? "1;2;3" : "1 2 3", bad}));
    EXPECT_EQ(read_error("glued.uxd", "SOCABIM", p), " Error in Intensity file: the count '5abc' is no number (line 6)");
  }
  // So is a count spoilt by a character pasted into it, named.
  for (const std::string& bad : {std::string("4 \u22125 6"), std::string("4;\u22125;6")}) {
    // The pasted sign takes several bytes, but it comes after the separator, so the test on bad[1]
    // still works.
    write_file("pasted.uxd", uxd("_START=5\n_STEPSIZE=0.1\n", "_COUNTS", {bad[1] == ';' ? "1;2;3" : "1 2 3", bad}));
    EXPECT_EQ(read_error("pasted.uxd", "SOCABIM", p),
              " Error in Intensity file: the count '\u22125' is no number: a pasted character U+2212 (minus sign) in the "
              "number '\u22125' (line 6)");
  }
  // So is a count that is not finite (nan, inf, infinity in any case),
  // first on its line or not: it was read as a point of no value.  A text
  // line after the counts still ends them.
  const std::pair<std::string, std::string> not_finite[] = {
      {"4 nan 6", "nan"}, {"nan 5 6", "nan"}, {"Infinity", "Infinity"}, {"4;NaN;6", "NaN"},
      {"-INF 5", "-INF"}, {"INFO 5", ""},     {"Information", ""},
  };
  for (const auto& [bad, word] : not_finite) {
    SCOPED_TRACE(bad);
    write_file("nf.uxd", uxd("_START=5\n_STEPSIZE=0.1\n", "_COUNTS", {bad[1] == ';' ? "1;2;3" : "1 2 3", bad}));
    if (word.empty()) {
      Read_Pattern_File("nf.uxd", p, "SOCABIM");
      ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
      // Only the three counts of the line before the text are left.
      EXPECT_EQ(p.Npts, 3);
      continue;
    }
    EXPECT_EQ(read_error("nf.uxd", "SOCABIM", p), " Error in Intensity file: the count '" + word + "' is no number (line 6)");
  }
  // So is a count written with a decimal comma: read as two, the counts
  // after it moved one point on.
  write_file("comma.uxd", uxd("_START=5\n_STEPSIZE=0.1\n", "_COUNTS", {"1 2 3", "4 5,5 6"}));
  EXPECT_EQ(read_error("comma.uxd", "SOCABIM", p), " Error in Intensity file: 5,5 is not a number here: it has a decimal "
                                                    "comma (the decimal mark is a point, values are separated by "
                                                    "blanks) (line 6)");
  // A wider line than the first is read whole (no values are cut away).
  std::string wide;
  // Each value takes ten characters, six blanks and four digits, so the line is 400 characters
  // long. The last value, 1039, proves that its end was reached.
  for (int i = 0; i < 40; ++i) wide += "      " + std::to_string(1000 + i);
  write_file("wide.uxd", uxd("_START=5\n_STEPSIZE=0.1\n", "_COUNTS", {wide}));
  Read_Pattern_File("wide.uxd", p, "SOCABIM");
  EXPECT_EQ(p.Npts, 40);
  EXPECT_EQ(p.Y[39], 1039.0f);
}

TEST(Socabim, Errors) {
  DIFFRACTION_PATTERN_TYPE p;
  // The cases are, in order, a header without a data kind, a missing step size, a data kind
  // without data, and a first data line that is text.
  struct Case {
    const char* file;
    std::string content;
    const char* message;
  } cases[] = {
      {"h.uxd", "_START=5\n_STEPSIZE=0.1\n\n",
       " Error on Socabim UXD Intensity file, check your mode parameter! (the file ends after line 3)"},
      {"s.uxd", "_START=5\n_COUNTS\n1 2 3\n", " Error in Intensity file, Number of points negative or zero!"},
      {"d.uxd", "_START=5\n_STEPSIZE=0.1\n_COUNTS\n\n",
       " Error on Socabim UXD Intensity file, check your instr parameter! (the file ends after line 4)"},
      {"b.uxd", "_START=5\n_STEPSIZE=0.1\n_COUNTS\nabc\n",
       " Error on Socabim UXD Intensity file, check your instr parameter! (line 4)"},
  };
  for (const auto& c : cases) {
    write_file(c.file, c.content);
    EXPECT_EQ(read_error(c.file, "SOCABIM", p), c.message) << c.file;
  }
}

// ------------------------------------------------------------------- CSV

TEST(PanalyticalCsv, SameColumnsAsAnIndependentReader) {
  expect_as_oracle("sample_a.csv", "PANALYTICAL");
  DIFFRACTION_PATTERN_TYPE p;
  // The mode name in mixed case must select the same reader.
  Read_Pattern_File(pattern_test::data_file("exports/sample_a.csv"), p, "Panalytical");
  EXPECT_EQ(p.Title.trimmed(), ",Sample A");
  EXPECT_FLOAT_EQ(p.Wavelengths[0], 1.540598f);
  EXPECT_FLOAT_EQ(p.Wavelengths[1], 1.544426f);
  EXPECT_FLOAT_EQ(p.Wavelengths[2], 0.5f);
  EXPECT_FLOAT_EQ(p.Step, 0.02f);
  EXPECT_EQ(p.Sigma[5], p.Y[5]);
  // Step is filled in, yet the pattern is not marked as of constant step: in this format each row
  // brings its own angle.
  EXPECT_FALSE(p.Constant_Step);
  EXPECT_EQ(p.Instrument.trimmed(), " 13  - Panalytical");
}

TEST(PanalyticalCsv, ShortDataAndErrors) {
  DIFFRACTION_PATTERN_TYPE p;
  // The header declares 100 points but 98 rows follow, the last at 10 + 97 * 0.02 = 11.94. Npts
  // must come from the rows read, and the short file is accepted.
  std::string head = "Title 1,Sample A\nData angle range,10,11.94\nScan step size,0.02\nNo. of points,100\n"
                     "[Scan points]\nAngle,Intensity\n";
  std::string body;
  // Odd rows are separated by a comma and even rows by blanks, so one file covers both forms.
  for (int i = 0; i < 98; ++i)
    body += std::to_string(10 + 0.02 * i) + (i % 2 ? "," : "   ") + std::to_string(100 + i) + "\n";
  write_file("short.csv", head + body);
  Read_Pattern_File("short.csv", p, "PANALYTICAL");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Npts, 98);
  EXPECT_EQ(p.Y[0], 100.0f);  // blank-separated
  EXPECT_EQ(p.Y[1], 101.0f);  // comma-separated
  EXPECT_FLOAT_EQ(p.X[1], 10.02f);
  EXPECT_EQ(p.X_Max, 11.94f);
  // Files cut short, no points, and (last two) a number with a word glued to
  // it: the header value was passed over, the point ended the data (a
  // pattern cut short), without a word.
  const struct {
    const char *file, *text, *message;
  } refused[] = {
      {"eof.csv", "Title 1,x\nNo. of points,5\n",
       " Error reading a profile CSV-DATA file: end of file (the file ends after line 2)"},
      {"zero.csv", "No. of points,0\n[Scan points]\n", " Error in (Csv)Intensity file, Number of points negative or zero!"},
      {"nodata.csv", "No. of points,5\n[Scan points]\nAngle,Intensity\n",
       " Error reading a profile CSV-DATA file: no data points (the file ends after line 3)"},
      {"gh.csv", "Ratio K-Alpha2/K-Alpha1,0.5000abc\nNo. of points,2\n[Scan points]\nAngle,Intensity\n10,1\n",
       " Error reading a profile CSV-DATA file: the value '0.5000abc' is no number (line 1)"},
      {"gp.csv", "No. of points,3\n[Scan points]\nAngle,Intensity\n10,1\n10.02,2263abc\n10.04,3\n",
       " Error reading a profile CSV-DATA file: the value '2263abc' is no number (line 5)"},
  };
  for (const auto& c : refused) {
    write_file(c.file, c.text);
    EXPECT_EQ(read_error(c.file, "PANALYTICAL", p), c.message) << c.file;
  }
}

// ------------------------------------------------------------------- UDF

namespace {
// Builds a UDF file with six header lines and then n counts, eight to a line. lines_kept cuts the
// data after that many lines; the default of -1 never equals the line counter, so the data are
// then complete.
std::string udf(float x0, float x1, float step, int n, int lines_kept = -1) {
  std::ostringstream o;
  o << "SampleIdent,test ,/\nLabdaAlpha1, 1.54060,/\nRatioAlpha21, 0.50000,/\n";
  char b[64];
  std::snprintf(b, sizeof b, "DataAngleRange, %8.4f, %8.4f,/\n", x0, x1);
  o << b;
  std::snprintf(b, sizeof b, "ScanStepSize, %6.3f,/\n", step);
  o << b << "RawScan\n";
  int line = 0;
  for (int k = 0; k < n; k += 8, ++line) {
    if (line == lines_kept) break;
    for (int j = k; j < std::min(n, k + 8); ++j) {
      // The counts run from 1000 to 1499 and start again, so neighbouring points differ and a
      // shift by one point would show.
      std::snprintf(b, sizeof b, "%8d", 1000 + j % 500);
      o << (j > k ? "," : "") << b;
    }
    // Data lines end with a comma and the last one with a slash. A file cut by lines_kept
    // therefore ends without the slash.
    o << (k + 8 >= n ? "/" : ",") << "\n";
  }
  return o.str();
}
}  // namespace

TEST(PanalyticalUdf, SameColumnsAsAnIndependentReader) {
  expect_as_oracle("quartz.udf", "PANALYTICAL");
  DIFFRACTION_PATTERN_TYPE p;
  Read_Pattern_File(pattern_test::data_file("exports/quartz.udf"), p, "PANALYTICAL");
  // The title is the whole line, key and closing ",/" included.
  EXPECT_EQ(p.Title.trimmed(), "SampleIdent,quartz powder ,/");
  EXPECT_FLOAT_EQ(p.Wavelengths[2], 0.5f);
  EXPECT_TRUE(p.Constant_Step);
}

TEST(PanalyticalUdf, PointCountPartialLineAndTruncation) {
  DIFFRACTION_PATTERN_TYPE p;
  // The file states no number of points: it follows from the range and the step, (120 - 5) / 0.02
  // = 5750 steps and so 5751 points. They fill 718 lines and leave seven values on a partial one.
  write_file("big.udf", udf(5, 120, 0.02f, 5751));
  Read_Pattern_File("big.udf", p, "PANALYTICAL");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Npts, 5751);
  // Point 5743 is the last of the full lines (718 * 8 = 5744) and point 5750 the last of the
  // partial line, so both sides of that border are checked.
  EXPECT_EQ(p.Y[5743], 1000.0f + 5743 % 500);
  EXPECT_EQ(p.Y[5750], 1000.0f + 5750 % 500);
  EXPECT_NEAR(p.X[5750], 120.0f, 1e-3);
  EXPECT_EQ(p.Sigma[5750], p.Y[5750]);
  write_file("cut.udf", udf(5, 120, 0.02f, 5751, 700));
  EXPECT_EQ(read_error("cut.udf", "PANALYTICAL", p),
            " Error reading a profile UDF-DATA file: end of file (the file ends after line 706)");
  write_file("nostep.udf", "x\nDataAngleRange, 5, 10,/\nScanStepSize, 0,/\nRawScan\n");
  EXPECT_EQ(read_error("nostep.udf", "PANALYTICAL", p),
            " Error reading a profile UDF-DATA file: end of file (line 3)");
  // The range gives 0.14 / 0.02 = 7 steps, so eight points and just one data line; its fourth
  // value is not a number.
  write_file("bad.udf", "x\nDataAngleRange, 5, 5.14,/\nScanStepSize, 0.02,/\nRawScan\n"
                        "       1,       2,       3,       x,       5,       6,       7,       8\n");
  EXPECT_EQ(read_error("bad.udf", "PANALYTICAL", p), " Error reading a profile UDF-DATA file: end of file (line 5)");
  // A header value with a word glued to it was passed over: refused.
  std::string glued = udf(5, 6, 0.02f, 51);
  // The eight characters replaced are the blank and the number, so the ",/" after them stays and
  // only the value is spoilt.
  glued.replace(glued.find(" 1.54060"), 8, " 1.54060abc");
  write_file("glued.udf", glued);
  EXPECT_EQ(read_error("glued.udf", "PANALYTICAL", p),
            " Error reading a profile UDF-DATA file: the value '1.54060abc' is no number (line 2)");
}

// -------------------------------------------------------------- JCAMP-DX

namespace {
std::string jcp(int npoints, int lines, const char* lastx = "## LASTX= 10.22", bool end = true) {
  std::ostringstream o;
  o << "##TITLE= jcamp test\n##$WAVELENGTH ALPHA1= 1.54060\n##$WAVELENGTH ALPHA2= 1.54443\n"
    << "##$INTENSITY RATIO ALPHA2/ALPHA1= 0.5\n## FIRSTX= 10.00\n" << lastx << "\n## DELTAX= 0.02\n"
    << "## NPOINTS= " << npoints << "\n## XYDATA= X++<Y..Y>\n";
  char b[128];
  for (int k = 0; k < lines; ++k) {
    std::snprintf(b, sizeof b, "%9.3f %11.3f%11.3f%11.3f%11.3f%11.3f\n", 10.0 + 0.1 * k, 100.0 + 5 * k,
                  101.0 + 5 * k, 102.0 + 5 * k, 103.0 + 5 * k, 104.0 + 5 * k);
    o << b;
  }
  if (end) o << "## END=\n";
  return o.str();
}
}  // namespace

// The declared number of points, the LASTX line and the closing line are varied in turn; the line
// numbers in the messages follow from the nine header lines of jcp().
TEST(PanalyticalJcp, DeclaredPointsHeaderAndErrors) {
  DIFFRACTION_PATTERN_TYPE p;
  write_file("a.jcp", jcp(12, 3));
  Read_Pattern_File("a.jcp", p, "PANALYTICAL");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  // All twelve declared points stay; the 13th to 15th values are not stored.
  EXPECT_EQ(p.Npts, 12);
  ASSERT_EQ(p.Y.size(), 12u);
  // Point 11 is the second value of the third line, 101 + 5 * 2 = 111, at 10 + 11 * 0.02 = 10.22.
  EXPECT_EQ(p.Y[11], 111.0f);
  EXPECT_FLOAT_EQ(p.X[11], 10.22f);
  EXPECT_FLOAT_EQ(p.X[6], 10.12f);
  EXPECT_FLOAT_EQ(p.X_Max, 10.22f);
  EXPECT_FLOAT_EQ(p.Wavelengths[1], 1.54443f);
  EXPECT_FLOAT_EQ(p.Wavelengths[2], 0.5f);
  EXPECT_EQ(p.Title.trimmed(), "##TITLE= jcamp test");
  EXPECT_EQ(p.Sigma[3], 103.0f);
  // "## LASTX=" followed by a digit is no key.
  write_file("b.jcp", jcp(10, 2, "## LASTX=10.18"));
  Read_Pattern_File("b.jcp", p, "PANALYTICAL");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  // The pattern held 10.22 from the file before, so the 0 also shows that the read cleared it.
  // Unlike this line, a proper key with a text value is refused (f.jcp below).
  EXPECT_EQ(p.X_Max, 0.0f);
  const std::string eof = " Error reading a profile JCP-DATA file: end of file";
  write_file("c.jcp", jcp(12, 2, "## LASTX= 10.22", false));
  EXPECT_EQ(read_error("c.jcp", "PANALYTICAL", p), eof + " (the file ends after line 11)");
  // The three lines hold more than the twelve declared points, yet the file is refused: the
  // closing line is required even when the data are complete.
  write_file("d.jcp", jcp(12, 3, "## LASTX= 10.22", false));
  EXPECT_EQ(read_error("d.jcp", "PANALYTICAL", p), eof + " (the file ends after line 12)");
  write_file("e.jcp", jcp(0, 0));
  EXPECT_EQ(read_error("e.jcp", "PANALYTICAL", p), eof + " (line 9)");
  write_file("f.jcp", jcp(12, 3, "## LASTX= ten"));
  EXPECT_EQ(read_error("f.jcp", "PANALYTICAL", p), eof + " (line 6)");
  write_file("g.jcp", "##TITLE= x\n## END=\n");
  EXPECT_EQ(read_error("g.jcp", "PANALYTICAL", p),
            " Error reading a profile JCP-DATA file: no ## XYDATA= block before ## END= (line 2)");
}

// ----------------------------------------------------------------- XRDML

namespace {
std::string xrdml(const std::vector<std::string>& scans, bool older = false, float x0 = 10, float x1 = 20) {
  std::ostringstream o;
  o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xrdMeasurements>\n<xrdMeasurement>\n"
    << "<usedWavelength intended=\"K-Alpha 1\">\n"
    << "<kAlpha1 unit=\"Angstrom\">1.5405980</kAlpha1>\n<kAlpha2 unit=\"Angstrom\">1.5444260</kAlpha2>\n"
    << "<kBeta unit=\"Angstrom\">1.392250</kBeta>\n<ratioKAlpha2KAlpha1>0.5000</ratioKAlpha2KAlpha1>\n"
    << "</usedWavelength>\n";
  const char* tag = older ? "intensities" : "counts";
  for (const auto& s : scans)
    o << "<scan>\n<dataPoints>\n<positions axis=\"2Theta\" unit=\"deg\">\n<startPosition>" << x0
      << "</startPosition>\n<endPosition>" << x1 << "</endPosition>\n</positions>\n<" << tag << " unit=\"counts\">"
      << s << "</" << tag << ">\n</dataPoints>\n</scan>\n";
  o << "</xrdMeasurement>\n</xrdMeasurements>\n";
  return o.str();
}
// n consecutive whole numbers from base, with single blanks between them and none at the ends.
std::string seq(int n, int base) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? " " : "") + std::to_string(base + i);
  return s;
}
}  // namespace

TEST(Xrdml, SameColumnsAsAnIndependentReader) {
  // The same scan in the layouts of XRDML 1.0 (intensities) and 1.5 (counts).
  expect_as_oracle("lab6_2theta_omega_v10.xrdml", "PANALYTICAL");
  // The newer layout is compared with the columns made from the older file, so the two must read
  // alike.
  expect_as_oracle("lab6_2theta_omega.xrdml", "PANALYTICAL", "lab6_2theta_omega_v10.xrdml");
  DIFFRACTION_PATTERN_TYPE p;
  Read_Pattern_File(pattern_test::data_file("exports/lab6_2theta_omega.xrdml"), p, "PANALYTICAL");
  EXPECT_FLOAT_EQ(p.Wavelengths[0], 1.540598f);
  EXPECT_FLOAT_EQ(p.Wavelengths[1], 1.544426f);
  EXPECT_FLOAT_EQ(p.Wavelengths[2], 0.5f);
  EXPECT_FLOAT_EQ(p.Wavelengths[3], 1.39225f);
  // The step is the range divided by the number of intervals, which is one less than the number of
  // counts.
  EXPECT_FLOAT_EQ(p.Step, (27.994f - 20.006f) / 400.0f);
  EXPECT_EQ(p.Sigma[200], p.Y[200]);
}

TEST(Xrdml, ScansLayoutsAndLongLines) {
  DIFFRACTION_PATTERN_TYPE p;
  write_file("two.xrdml", xrdml({seq(1000, 1), seq(1000, 100)}));
  Read_Pattern_File("two.xrdml", p, "PANALYTICAL");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Npts, 1000);
  // The counts of the scans are added point by point: 1 + 100 = 101 for the first and 1000 + 1099
  // = 2099 for the last.
  EXPECT_EQ(p.Y[0], 101.0f);
  EXPECT_EQ(p.Y[999], 2099.0f);
  // Any line with the older tag selects the older layout for every scan.
  write_file("old.xrdml", xrdml({seq(501, 1)}, true));
  Read_Pattern_File("old.xrdml", p, "PANALYTICAL");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Npts, 501);
  // 501 counts over 10 to 20 degrees make 500 intervals of 0.02.
  EXPECT_FLOAT_EQ(p.Step, 0.02f);
  EXPECT_FLOAT_EQ(p.X[500], 20.0f);
  // A single count: no step, no division by zero.
  write_file("one.xrdml", xrdml({"42"}, false, 15, 15));
  Read_Pattern_File("one.xrdml", p, "PANALYTICAL");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Npts, 1);
  EXPECT_EQ(p.Step, 0.0f);
  EXPECT_EQ(p.X[0], 15.0f);
  EXPECT_EQ(p.Y[0], 42.0f);
  // A counts line far longer than 256000 characters is read whole.
  write_file("long.xrdml", xrdml({seq(60000, 1000000)}));
  Read_Pattern_File("long.xrdml", p, "PANALYTICAL");
  ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
  EXPECT_EQ(p.Npts, 60000);
  EXPECT_EQ(p.Y[59999], 1059999.0f);
}

TEST(Xrdml, Errors) {
  DIFFRACTION_PATTERN_TYPE p;
  const std::string pre = " Error reading a profile XRDML-DATA file: end of file while trying to read ";
  const std::string good = xrdml({seq(20, 1), seq(20, 1)});
  // Renames each occurrence of a tag, in both scans. The loop ends because "<other>" contains none
  // of the tags passed in, and no line is added or lost, so lines_of(good) still gives the length
  // of the changed file.
  auto without = [&](const std::string& tag) {
    std::string s = good;
    for (std::size_t at; (at = s.find(tag)) != std::string::npos;) s.replace(at, tag.size(), "<other>");
    return s;
  };
  // Each line built by xrdml() ends with a newline, so the number of newlines is the number of the
  // last line: 29 for the two scans of good.
  auto lines_of = [](const std::string& s) { return std::to_string(std::count(s.begin(), s.end(), '\n')); };
  struct Case {
    std::string content, message;
  } cases[] = {
      {without("<kBeta"), pre + "Wavelength (the file ends after line " + lines_of(good) + ")"},
      {without("<positions"), pre + "positions axis=\"2Theta\" (the file ends after line " + lines_of(good) + ")"},
      {without("<startPosition>"), pre + "2Theta_min (the file ends after line " + lines_of(good) + ")"},
      {without("<endPosition>"), pre + "<endPosition> (the file ends after line " + lines_of(good) + ")"},
      {without("<counts"), pre + "<intensities unit=\"counts\">"},
      {xrdml({"1 2 3.5 4"}), pre + "\"counts\" (line 16)"},
      {xrdml({"1 2 3 4", "1 2 3"}), pre + "\"counts\" (line 25)"},
      {xrdml({"1 2 3 4 <counts"}), pre + "\"counts\" (line 16)"},
      {good.substr(0, good.rfind("<counts")), pre + "</xrdMeasurement> (the file ends after line 24)"},
      // A decimal comma: the counts after it moved one point on, and a
      // wavelength was its part before the comma.
      {xrdml({"1 2 393,593 4"}),
       " XRDML file: 393,593 is not a number here: it has a decimal comma (the decimal mark is a point, values are "
       "separated by blanks) (line 16)"},
      {[&] {
         std::string s = good;
         s.replace(s.find("1.5444260"), 9, "1,5444260");
         return s;
       }(),
       " XRDML file: 1,5444260 is not a number here: it has a decimal comma (the decimal mark is a point, values are "
       "separated by blanks) (line 6)"},
  };
  int k = 0;
  for (const auto& c : cases) {
    // Each case is written to a file of its own, e0.xrdml onwards, and that name identifies the
    // case when a comparison fails.
    const std::string name = "e" + std::to_string(k++) + ".xrdml";
    write_file(name, c.content);
    EXPECT_EQ(read_error(name, "PANALYTICAL", p), c.message) << name;
  }
}

