// Diffractometer-software files: the PANalytical and Philips layouts of
// code 13 and the XRDML scans of code 58 (a fixture of real counts against
// xml.etree's reading of it), the Socabim UXD and BAXS DQL files of codes 9
// and 56, on small made files.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "BRTL_Diffraction_Patterns_files.h"
#include "BRTL_Diffraction_Patterns_record.h"
#include "brtl_text.h"
#include "readers/readers.h"
#include "vireo_fixture.h"

namespace {

using kit::test::Answer;
namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;

constexpr int kItemDialog = 29900;

std::string fixture(const std::string& name) {
  return std::string(BRTL_SOURCE_ROOT) + "/programs/vireo/tests/data/" + name;
}

// The XRDML fixture as xml.etree read it.
struct XrdmlOracle {
  float k1 = 0, k2 = 0, ratio = 0;
  std::string diffractometer;
  struct Scan {
    float start, end, time;
    std::vector<float> counts;
  };
  std::vector<Scan> scans;
  double mean_time = 0;
  std::vector<std::array<double, 3>> normalised;
};

XrdmlOracle xrdml_oracle() {
  std::ifstream in(fixture("pbso4.xrdml.oracle"));
  XrdmlOracle o;
  std::string word;
  while (in >> word) {
    if (word == "wave") {
      in >> o.k1 >> o.k2 >> o.ratio;
    } else if (word == "diffractometer") {
      in >> o.diffractometer;
    } else if (word == "scan") {
      int k = 0, n = 0;
      XrdmlOracle::Scan s{};
      in >> k >> s.start >> s.end >> s.time >> n;
      s.counts.resize(static_cast<std::size_t>(n));
      for (auto& c : s.counts) in >> c;
      o.scans.push_back(s);
    } else if (word == "normalised") {
      int n = 0;
      in >> n >> o.mean_time;
      o.normalised.resize(static_cast<std::size_t>(n));
      for (auto& p : o.normalised) in >> p[0] >> p[1] >> p[2];
    }
  }
  return o;
}

class ScanFiles : public vireo_test::ReaderStore {
 protected:
  void SetUp() override {
    ReaderStore::SetUp();
    rd::several_scans = rd::legend_fixed = rd::sc_display = false;
    // Counts as counted unless a test asks.
    vp::settings.data_cps = false;
    vp::settings.data_cps_given = true;
  }
  bool read(const std::string& name, const std::string& text, int code, int boxes = 0) {
    write(name, text);
    return read_file(path(name), code, boxes);
  }
  // The counts question answered: radio 1 counts, 2 counts per second.
  static void answer_cps(bool cps) { kit::test::queue_dialog(kItemDialog, {{cps ? 2 : 1, "1"}}, 3); }
  static std::vector<std::string> boxes() { return lines_with("box "); }
  // The transcript writes a box's title without trailing blanks and its
  // quotes escaped.
  static std::string as_shown(std::string_view t) {
    std::string r;
    for (char c : t) r += c == '"' ? std::string("\\\"") : std::string(1, c);
    return r;
  }
  static bool shown(const std::string& title, const std::string& text) {
    const std::string want = "title=\"" + std::string(brtl::trim_right(title)) + "\" text=\"" + as_shown(text) + "\"";
    for (const auto& b : boxes())
      if (b.find(want) != std::string::npos) return true;
    return false;
  }
  // Loads one free-format pattern, to see that refused files leave it.
  void load_first() {
    ASSERT_TRUE(read("first.dat", "10 1 12\n5 6 7\n", 2));
    ASSERT_EQ(vp::pattern_count, 1);
  }
  void expect_first_kept() {
    EXPECT_EQ(vp::pattern_count, 1);
    EXPECT_EQ(rd::nb_files, 1);
    EXPECT_EQ(vp::nombre_de_points[0], 3);
    EXPECT_FLOAT_EQ(y(1, 3), 7.0f);
    EXPECT_EQ(vp::data_file[0].title, "first.dat");
  }
};

// ----------------------------------------------------------------- XRDML

TEST_F(ScanFiles, XrdmlScansAgreeWithXmlReading) {
  const XrdmlOracle o = xrdml_oracle();
  ASSERT_EQ(o.scans.size(), 3u);
  auto check = [&](int n, const XrdmlOracle::Scan& sc) {
    const int np = static_cast<int>(sc.counts.size());
    ASSERT_EQ(vp::nombre_de_points[n - 1], np);
    const float step = (sc.end - sc.start) / static_cast<float>(np - 1);
    for (int i = 1; i <= np; ++i) {
      ASSERT_NEAR(x(n, i), sc.start + static_cast<float>(i - 1) * step, 1e-4) << i;
      ASSERT_EQ(y(n, i), sc.counts[static_cast<std::size_t>(i - 1)]) << i;
    }
    EXPECT_FLOAT_EQ(rd::moniteur[n - 1], sc.time);
    EXPECT_FLOAT_EQ(vp::Xmin[n - 1], sc.start);
    EXPECT_FLOAT_EQ(vp::Xmax[n - 1], sc.end);
    EXPECT_NEAR(rd::step_size[n - 1], step, 1e-6);
    EXPECT_FLOAT_EQ(rd::longueur_d_onde[n - 1], o.k1);
  };
  // Code 13: the first scan only.
  ASSERT_TRUE(read_file(fixture("pbso4.xrdml"), 13));
  ASSERT_EQ(vp::pattern_count, 1);
  check(1, o.scans[0]);
  EXPECT_FLOAT_EQ(s(1), std::sqrt(o.scans[0].counts[0]));
  EXPECT_FLOAT_EQ(rd::wave_1, o.k1);
  EXPECT_FLOAT_EQ(rd::wave_2, o.k2);
  EXPECT_FLOAT_EQ(rd::wave_ratio, o.ratio);
  EXPECT_EQ(rd::diffractometer[0], o.diffractometer);
  EXPECT_EQ(vp::Jqx_format[0], 13);
  EXPECT_EQ(vp::data_file[0].title, "pbso4.xrdml");

  // Code 58: every scan, from pattern 1 whatever the store held.
  ASSERT_TRUE(read_file(fixture("pbso4.xrdml"), 58));
  ASSERT_EQ(vp::pattern_count, 3);
  EXPECT_EQ(rd::nb_files, 3);
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    check(n, o.scans[static_cast<std::size_t>(n - 1)]);
    EXPECT_EQ(vp::data_file[n - 1].title, "scan_#" + std::to_string(n));
    EXPECT_EQ(vp::Jqx_format[n - 1], 13);
    EXPECT_TRUE(rd::sigma[n - 1]);
  }
  EXPECT_TRUE(rd::same_wavelength);
  EXPECT_EQ(rd::tmp_count, 200);
  EXPECT_TRUE(boxes().empty());
}

// A small XRDML file of scans given as (start, end, time, counts text).
std::string xrdml(const std::string& wavelength, const std::vector<std::string>& scans) {
  std::string t = "<?xml version=\"1.0\"?>\n<xrdMeasurements>\n <xrdMeasurement>\n" + wavelength;
  for (const auto& s : scans) t += "  <scan>\n" + s + "  </scan>\n";
  return t + " </xrdMeasurement>\n</xrdMeasurements>\n";
}
std::string scan(float start, float end, float time, const std::string& counts) {
  char b[256];
  std::snprintf(b, sizeof b,
                "   <startPosition>%g</startPosition>\n   <endPosition>%g</endPosition>\n"
                "   <commonCountingTime unit=\"seconds\">%g</commonCountingTime>\n",
                start, end, time);
  return b + counts + "\n";
}
const std::string kMono =
    "  <usedWavelength intended=\"K-Alpha 1\">\n   <kAlpha1 unit=\"Angstrom\">1.78897</kAlpha1>\n"
    "   <kAlpha2 unit=\"Angstrom\">1.79285</kAlpha2>\n   <ratioKAlpha2KAlpha1>0.5</ratioKAlpha2KAlpha1>\n"
    "  </usedWavelength>\n";

// A tab written for the blank inside a tag ("<kAlpha1<TAB>unit=") is that
// blank.  The tag was not found: the run went on with the default
// wavelength, or took the next scan's counts for this one's, without a word.
// A tab between the counts separates them as before.
TEST_F(ScanFiles, ATabInsideAnXrdmlTagIsTheBlankItStandsFor) {
  const std::string plain = xrdml(kMono, {scan(20, 20.4, 1, "<intensities unit=\"counts\">1 2 3 4 5</intensities>"),
                                          scan(30, 30.4, 2, "<intensities unit=\"counts\">6 7 8 9 10</intensities>")});
  ASSERT_TRUE(read("plain.xrdml", plain, 58));
  ASSERT_EQ(vp::pattern_count, 2);
  const float w1 = rd::wave_1, w2 = rd::wave_2, ratio = rd::wave_ratio;
  const float x21 = x(2, 1), y15 = y(1, 5), y21 = y(2, 1);
  ASSERT_FLOAT_EQ(w1, 1.78897f);
  ASSERT_FLOAT_EQ(x21, 30.0f);
  for (const char* at : {"<usedWavelength intended", "<kAlpha1 unit", "<kAlpha2 unit", "<commonCountingTime unit",
                         "<intensities unit", "1 2 3"}) {
    SCOPED_TRACE(at);
    std::string t = plain;
    t[t.find(' ', t.find(at))] = '\t';
    kit::test::clear_transcript();
    ASSERT_TRUE(read("t.xrdml", t, 58));
    EXPECT_TRUE(boxes().empty());
    ASSERT_EQ(vp::pattern_count, 2);
    EXPECT_EQ(vp::nombre_de_points[0], 5);
    EXPECT_EQ(vp::nombre_de_points[1], 5);
    EXPECT_FLOAT_EQ(rd::wave_1, w1);
    EXPECT_FLOAT_EQ(rd::wave_2, w2);
    EXPECT_FLOAT_EQ(rd::wave_ratio, ratio);
    EXPECT_FLOAT_EQ(x(2, 1), x21);
    EXPECT_FLOAT_EQ(y(1, 5), y15);
    EXPECT_FLOAT_EQ(y(2, 1), y21);
  }
}

// A position, step or count that places no point where a scan can lie
// (a zero, negative or unreadable step, a start of 1e30, a count beyond the
// integers) is refused with the line that gives it; the loaded pattern stays.
TEST_F(ScanFiles, PlacingValuesOutsideTheirBoundsAreRefusedWithTheirLine) {
  const auto uxd = [](const std::string& start, const std::string& step, const std::string& count) {
    return "_START = " + start + "\n_STEPSIZE = " + step + "\n_STEPCOUNT = " + count + "\n_COUNTS\n1 2 3\n";
  };
  const std::string counts = "<intensities unit=\"counts\">1 2 3</intensities>";
  // The scan's position lines come after the wavelength block.
  const auto at_start = [&](const std::string& start) {
    std::string one = xrdml(kMono, {scan(20, 21, 1, counts)});
    const auto p = one.find("<startPosition>20<");
    return one.replace(p + 15, 2, start);
  };
  const std::string mono = xrdml(kMono, {scan(20, 21, 1, counts)});
  const int start_line = static_cast<int>(std::count(mono.begin(), mono.begin() + mono.find("<startPosition>"), '\n')) + 1;
  struct Case {
    std::string name, text;
    int code;
    std::string said;
  } cases[] = {
      {"s0.uxd", uxd("10", "0", "3"), 9, "line 2: _STEPSIZE 0 is not"},
      {"sm.uxd", uxd("10", "-1", "3"), 9, "line 2: _STEPSIZE -1 is not"},
      {"sbig.uxd", uxd("10", "1e30", "3"), 9, "line 2: _STEPSIZE 1e+30 is not"},
      {"snan.uxd", uxd("10", "nan", "3"), 9, "line 2: the _STEPSIZE value is no number"},
      {"start.uxd", uxd("1e30", "0.1", "3"), 9, "line 1: _START 1e+30 is not"},
      {"count.uxd", uxd("10", "0.1", "2147483648"), 9, "line 3: _STEPCOUNT 2.1474836e+09 is not a whole number"},
      {"count2.uxd", uxd("10", "0.1", "-1"), 9, "line 3: _STEPCOUNT -1 is not a whole number"},
      {"big.xrdml", at_start("1e30"), 13, "line " + std::to_string(start_line) + ": <startPosition> 1e+30 is not"},
      {"nan.xrdml", at_start("nan"), 13, "line " + std::to_string(start_line) + ": the <startPosition> value is no number"},
  };
  load_first();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kit::test::clear_transcript();
    EXPECT_FALSE(read(c.name, c.text, c.code, 1));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find(c.said), std::string::npos) << boxes()[0];
    EXPECT_NE(boxes()[0].find(path(c.name)), std::string::npos) << boxes()[0];
    expect_first_kept();
  }
}

TEST_F(ScanFiles, XrdmlCountsPerSecondMonochromaticAndContinuedLines) {
  const std::string one = xrdml(kMono, {scan(20, 20.3, 0.5, "<intensities unit=\"counts\">100 0 4 -4</intensities>")});
  vp::settings.data_cps_given = false;
  answer_cps(true);
  ASSERT_TRUE(read("cps.xrdml", one, 13));
  EXPECT_FLOAT_EQ(y(1, 1), 200.0f);
  EXPECT_FLOAT_EQ(s(1), 20.0f);
  EXPECT_FLOAT_EQ(y(1, 2), 0.0f);
  EXPECT_FLOAT_EQ(s(2), 1.0f);  // a zero count
  EXPECT_NEAR(x(1, 4), 20.3f, 1e-5);
  EXPECT_TRUE(vp::settings.data_cps);
  EXPECT_FLOAT_EQ(rd::wave_1, 1.78897f);
  EXPECT_FLOAT_EQ(rd::wave_2, 1.78897f);  // one line
  EXPECT_FLOAT_EQ(rd::wave_ratio, 1.0f);

  // Counts wanted; the counts continue over lines marked "!".
  answer_cps(false);
  const std::string cont = "<counts unit=\"counts\">1 2 !\n3 4 !\n5 6</counts>";
  ASSERT_TRUE(read("cont.xrdml", xrdml(kMono, {scan(10, 11, 1, cont)}), 13));
  ASSERT_EQ(vp::nombre_de_points[1], 6);
  EXPECT_FLOAT_EQ(y(2, 6), 6.0f);
  EXPECT_FLOAT_EQ(s(4), 2.0f);
  EXPECT_FLOAT_EQ(s(3), std::sqrt(3.0f));
  EXPECT_NEAR(x(2, 2), 10.2f, 1e-5);

  // Cancelled: nothing read, nothing said.
  kit::test::clear_transcript();
  kit::test::queue_dialog(kItemDialog, {}, 4);
  EXPECT_FALSE(read("cps.xrdml", one, 13));
  EXPECT_EQ(vp::pattern_count, 2);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(ScanFiles, XrdmlRefusalsKeepTheLoadedPatterns) {
  load_first();
  struct Case {
    std::string text;
    int code;
    std::string title, message;
  } cases[] = {
      // A continued line without "!".
      {xrdml(kMono, {scan(10, 11, 1, "<counts unit=\"counts\">1 2\n3</counts>")}), 13, "Vireo message: ",
       "! Erroneous format !"},
      // A count that does not read, in the second scan of a multi-scan read.
      {xrdml(kMono, {scan(10, 11, 1, "<counts unit=\"counts\">1 2</counts>"),
                     scan(11, 12, 1, "<counts unit=\"counts\">1 x2</counts>")}),
       58, "Vireo message: ", "! Erroneous format !"},
      // Counts per second without a counting time.
      {xrdml(kMono, {scan(10, 11, 0, "<counts unit=\"counts\">1 2</counts>")}), 13, "Vireo message: ",
       " \"commonCountingTime\" item not defined in the .XRDML file !"},
      // The file ends before the scan has its counting time: it is cut.
      {"<xrdMeasurements>\n<startPosition>1</startPosition>\n<endPosition>2</endPosition>\n", 58,
       "Vireo message: ERROR in file ",
       "the file ends at line 3 before the <commonCountingTime> of scan 1: it is cut short (no </xrdMeasurements>)"},
      // The same with its measurements closed: the item is missing.
      {"<xrdMeasurements>\n<startPosition>1</startPosition>\n<endPosition>2</endPosition>\n</xrdMeasurements>\n", 58,
       "Vireo message: ERROR in file ", " \"<commonCountingTime\" string has not been found"},
      // A header alone: the file ends before its first scan.
      {kMono, 13, "Vireo message: ERROR in file ",
       "the file ends at line 5 before its first <scan> element: it is cut short (no </xrdMeasurements>)"},
      // The same with its measurements closed: no scan is there.
      {kMono + "</xrdMeasurements>\n", 13, "Vireo message: ERROR in file ",
       " \"<startPosition>\" string has not been found"},
      // A wavelength with a word glued to it (it was taken as none).
      {xrdml(std::string(kMono).replace(kMono.find("1.78897<"), 7, "1.78897abc"),
             {scan(10, 11, 1, "<counts unit=\"counts\">1 2</counts>")}),
       58, "Vireo message: ERROR in file ", "line 5: the <kAlpha1> value is no number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    kit::test::clear_transcript();
    vp::settings.data_cps = c.message.find("commonCountingTime\" item") != std::string::npos;
    EXPECT_FALSE(read("bad.xrdml", c.text, c.code, 1));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("title=\"" + std::string(brtl::trim_right(c.title))), std::string::npos) << boxes()[0];
    EXPECT_NE(boxes()[0].find("text=\"" + as_shown(c.message) + "\""), std::string::npos) << boxes()[0];
    expect_first_kept();
  }
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

TEST_F(ScanFiles, XrdmlMultiScanStopsAtThePatternLimit) {
  vp::Max_Patterns = 4;
  vp::allocate_arrays();
  rd::ensure_arrays();
  std::vector<std::string> scans;
  for (int k = 0; k < 6; ++k) scans.push_back(scan(static_cast<float>(k), k + 1.0f, 1, "<counts unit=\"counts\">7 8</counts>"));
  ASSERT_TRUE(read("six.xrdml", xrdml(kMono, scans), 58, 1));
  EXPECT_EQ(vp::pattern_count, 4);
  EXPECT_FLOAT_EQ(x(4, 2), 4.0f);
  EXPECT_TRUE(shown("Vireo warning:", "!! Max_Patterns =   4 in Vireo.set !!"));
}

// ----------------------------------------------------- UDF, JCP and CSV

// 5 to 80 degrees in steps of 0.02: 3751 counts, 468 lines of eight and
// one of seven; point 2 counts 0.
std::string udf_text() {
  std::string t = "SampleIdent,Quartz standard ,/\nDiffrType,PW3710 BASED,/\nLabdaAlpha1,   1.54060,/\n"
                  "LabdaAlpha2,1.54443,/\nRatioAlpha21,0.5,/\nMonochromatorUsed,YES ,/\n"
                  "DataAngleRange,   5.0000,  80.0000,/\nScanStepSize,    0.020,/\nRawScan\n";
  for (int i = 1; i <= 3751; ++i) {
    char f[16];
    std::snprintf(f, sizeof f, "%8d", i == 2 ? 0 : i);
    t += f;
    t += (i % 8 == 0 || i == 3751) ? "\n" : ",";
  }
  return t;
}

// Twelve points: the table lines start at points 1, 6 and 11.
std::string jcp_text() {
  std::string jcp = "##TITLE= ignored\n## TITLE=Corundum\n##$WAVELENGTH ALPHA1= 1.5406\n## FIRSTX= 10.0\n"
                    "## DELTAX= 0.5\n## NPOINTS= 12\n## XYDATA= X++<Y..Y>\n";
  for (int k = 1; k <= 11; k += 5) {
    char line[96];
    std::snprintf(line, sizeof line, "%9.3f %11.1f%11.1f%11.1f%11.1f%11.1f\n", 10.0 + 0.5 * (k - 1), k * 1.0,
                  k + 1.0, k < 11 ? k + 2.0 : 99.0, k < 11 ? k + 3.0 : 99.0, k < 11 ? k + 4.0 : 99.0);
    jcp += line;
  }
  return jcp + "## END=\n";
}

const std::string kCsv = "Title 1,Silicon\nK-Alpha1 wavelength,1.5406\nK-Alpha2 wavelength,1.5444\n"
                         "Ratio K-Alpha2/K-Alpha1,0.5\nData angle range,20.0,20.2\nScan step size,0.1\n"
                         "No. of points,3\n[Scan points]\nAngle,Intensity\n20.0,100\n20.1,0\n20.2,25\n";

TEST_F(ScanFiles, UdfHeaderAndFixedColumnCounts) {
  ASSERT_TRUE(read("q.udf", udf_text(), 13));
  ASSERT_EQ(vp::nombre_de_points[0], 3751);
  EXPECT_FLOAT_EQ(y(1, 3744), 3744.0f);  // the last full line
  EXPECT_FLOAT_EQ(y(1, 3751), 3751.0f);  // the last of the seven
  EXPECT_NEAR(x(1, 3751), 80.0f, 1e-3);
  EXPECT_FLOAT_EQ(s(2), 1.0f);
  EXPECT_FLOAT_EQ(s(9), 3.0f);
  EXPECT_EQ(rd::file_title, "Quartz standard");
  EXPECT_EQ(rd::diffractometer[0], "PW3710");
  EXPECT_FLOAT_EQ(rd::wave_2, 1.5406f);  // the monochromator: one line
  EXPECT_FLOAT_EQ(rd::wave_ratio, 1.0f);
  EXPECT_EQ(vp::Jqx_format[0], 13);

  // A range without its comma ends the reading without a message; a value
  // that does not read is named.
  kit::test::clear_transcript();
  EXPECT_FALSE(read("r.udf", "DataAngleRange,5.0 80.0,/\nScanStepSize,0.02,/\nRawScan\n1\n", 13));
  EXPECT_TRUE(boxes().empty());
  // A step beyond half a turn is no step of a two-theta scan: 1e5 read the
  // first count alone and left the others unread without a word.
  kit::test::clear_transcript();
  EXPECT_FALSE(read("s.udf", "DataAngleRange,10.0,10.2,/\nScanStepSize,1e5,/\nRawScan\n       1,       2,       3\n", 13, 1));
  EXPECT_TRUE(shown("Vireo message: ERROR in file " + path("s.udf"),
                    "line 2: ScanStepSize 100000 is not a number from -180 to 180"));
  // A value is one number between its commas: "10,593" read as 10 (and the
  // range as one point) without a word.
  for (const auto& [text, said] : {std::pair{"DataAngleRange,10.0,10,593,/\nScanStepSize,0.1,/\nRawScan\n       1,       2,       3\n",
                                             "Error reading the \"2Thmax\" value"},
                                   std::pair{"DataAngleRange,10.0,10.2,/\nScanStepSize,0,1,/\nRawScan\n       1,       2,       3\n",
                                             "Error reading the \"ScanStepSize\" value"}}) {
    SCOPED_TRACE(text);
    kit::test::clear_transcript();
    EXPECT_FALSE(read("c.udf", text, 13, 1));
    EXPECT_TRUE(shown("Vireo message: ERROR in file " + path("c.udf"), said));
  }
  // The same in the readers beside it: a CSV key's value and its angle
  // range, and a JCAMP key's value.
  std::string csv_range = kCsv, csv_step = kCsv, jcp = jcp_text();
  csv_range.replace(csv_range.find("20.0,20.2"), 9, "20.0,20,593");
  csv_step.replace(csv_step.find("size,0.1"), 8, "size,0,1");
  jcp.replace(jcp.find("## DELTAX= 0.5"), 14, "## DELTAX= 0,5");
  for (const auto& [file, text, said] :
       {std::tuple{"c.csv", csv_range, "Error reading the \"Data angle range\" line"},
        std::tuple{"d.csv", csv_step, "Error reading the \"Scan step size\" line"},
        std::tuple{"c.jcp", jcp, "Error reading the \"## DELTAX=\" line"}}) {
    SCOPED_TRACE(file);
    kit::test::clear_transcript();
    EXPECT_FALSE(read(file, text, 13, 1));
    EXPECT_TRUE(shown("Vireo message: ERROR in file " + path(file), said)) << (boxes().empty() ? "" : boxes()[0]);
  }
  EXPECT_FALSE(read("w.udf", "LabdaAlpha1,abc,/\nRawScan\n", 13, 1));
  EXPECT_TRUE(shown("Vireo message: ERROR in file " + path("w.udf"), "Error reading the \"LabdaAlpha1\" value"));
  EXPECT_EQ(vp::pattern_count, 1);
  // A count field that does not read (a word glued to the count before it
  // shifts the columns) is 0, as the layout has it, and told with its line.
  kit::test::clear_transcript();
  ASSERT_TRUE(read("g.udf", "DataAngleRange,10.0,10.2,/\nScanStepSize,0.1,/\nRawScan\n       1abc,       2,       3\n", 13,
                   1));
  EXPECT_TRUE(shown("Vireo message: " + path("g.udf"),
                    "1 line(s) of " + path("g.udf") + " with counts that are words, those replaced by 0 (first at line 4)"));
}

// The count lines of the JCAMP table and of the UDF scan are read by
// column: a tab written for a run of blanks moved the fields after it, which
// read as other counts or as 0 (status 0, or a note of counts taken as 0
// that did not name the tab).  Such a line is refused with its file, line and
// word.
TEST_F(ScanFiles, ACountLineReadByColumnHoldingATabIsRefused) {
  std::string jcp = jcp_text();
  const auto at = jcp.find("   10.000         ");
  ASSERT_NE(at, std::string::npos);
  jcp.replace(at + 9, 9, "\t");
  const struct {
    const char* file;
    std::string text;
    const char* said;
  } cases[] = {
      {"t.jcp", jcp, "line 8: a tab in '10.000<TAB>1.0' (a tab does not separate words here), the fields are read by column"},
      {"t.udf", "DataAngleRange,10.0,10.2,/\nScanStepSize,0.1,/\nRawScan\n       1,\t2,\t3\n",
       "line 4: a tab in '1,<TAB>2,<TAB>3' (a tab does not separate words here), the fields are read by column"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    kit::test::clear_transcript();
    EXPECT_FALSE(read(c.file, c.text, 13, 1));
    EXPECT_TRUE(shown("Vireo message: ERROR in file " + path(c.file), c.said)) << (boxes().empty() ? "" : boxes()[0]);
  }
  // A tab after the last field moves no column: the line reads as without it.
  kit::test::clear_transcript();
  ASSERT_TRUE(read("e.udf", "DataAngleRange,10.0,10.2,/\nScanStepSize,0.1,/\nRawScan\n       1,       2,       3\t\n", 13));
  const int n = vp::pattern_count;
  ASSERT_EQ(vp::nombre_de_points[n - 1], 3);
  EXPECT_FLOAT_EQ(y(n, 3), 3.0f);
  EXPECT_TRUE(boxes().empty()) << boxes()[0];
}

TEST_F(ScanFiles, JcpTableLinesAndCsvPoints) {
  ASSERT_TRUE(read("c.jcp", jcp_text(), 13));
  ASSERT_EQ(vp::nombre_de_points[0], 12);
  EXPECT_FLOAT_EQ(y(1, 12), 12.0f);
  EXPECT_FLOAT_EQ(y(1, 13), 0.0f);  // beyond the count: not stored
  EXPECT_FLOAT_EQ(x(1, 9), 14.0f);
  EXPECT_FLOAT_EQ(x(1, 12), 15.5f);
  EXPECT_EQ(rd::file_title, "Corundum");
  EXPECT_FLOAT_EQ(rd::longueur_d_onde[0], 1.5406f);

  ASSERT_TRUE(read("s.csv", kCsv, 13));
  ASSERT_EQ(vp::nombre_de_points[1], 3);
  EXPECT_FLOAT_EQ(x(2, 2), 20.1f);
  EXPECT_FLOAT_EQ(y(2, 3), 25.0f);
  EXPECT_FLOAT_EQ(s(1), 10.0f);
  EXPECT_FLOAT_EQ(s(2), 1.0f);
  EXPECT_EQ(rd::file_title, "Silicon");
  // A point that does not read ends the points and is named (it was a
  // point at 0 without a word).
  kit::test::clear_transcript();
  std::string glued = kCsv;
  glued.replace(glued.find("20.1,0"), 6, "20.1abc,0");
  ASSERT_TRUE(read("g.csv", glued, 13, 1));
  ASSERT_EQ(vp::nombre_de_points[2], 1);
  EXPECT_FLOAT_EQ(x(3, 1), 20.0f);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("Reading stopped at line 11 (\\\"20.1abc,0\\\"): it does not hold 2 numbers; 1 points read"),
            std::string::npos)
      << boxes()[0];
  vp::pattern_count = 2;

  // Files cut short and values that do not read.
  struct Case {
    const char* name;
    std::string text, title, message;
  } cases[] = {
      {"cut.csv", "Title 1,x\nNo. of points,3\n", "Vireo message: ", "! Erroneous format !"},
      {"few.csv", "No. of points,3\n[Scan points]\nAngle,Intensity\n20.0,100\n", "Vireo message: ",
       "! Erroneous format !"},
      {"n.csv", "No. of points,three\n", "Vireo message: ERROR in file ", "Error reading the \"No. of points\" line"},
      {"noend.jcp", "## NPOINTS= 2\n## XYDATA= X++<Y..Y>\n   10.000         1.0         2.0\n", "Vireo message: ",
       "! Erroneous format !"},
      {"x.jcp", "## FIRSTX= ten\n", "Vireo message: ERROR in file ", "Error reading the \"## FIRSTX=\" line"},
      {"nocount.jcp", "## XYDATA= X++<Y..Y>\n   10.000         1.0\n## END=\n", "Vireo message: ",
       "! Erroneous format !"},
  };
  vp::settings.log_switch = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kit::test::clear_transcript();
    EXPECT_FALSE(read(c.name, c.text, 13, 1));
    EXPECT_TRUE(shown(c.title + path(c.name), c.message)) << (boxes().empty() ? "" : boxes()[0]);
    EXPECT_EQ(vp::pattern_count, 2);
    // The format error is logged too.
    bool logged = false;
    for (const auto& l : kit::test::transcript_lines())
      if (l.rfind("edit ", 0) == 0 && l.find(" => ! Erroneous format !") != std::string::npos) logged = true;
    EXPECT_EQ(logged, c.message == "! Erroneous format !");
  }
  vp::settings.log_switch = false;
}

TEST_F(ScanFiles, OldPhilipsRecordsAndScans) {
  std::string t = "99\n1\n5000\n100\n1100\n";
  for (int i = 1; i <= 100; ++i) t += std::to_string(i) + "\n";
  ASSERT_TRUE(read("OLDSCAN", t, 13));
  ASSERT_EQ(vp::nombre_de_points[0], 100);
  EXPECT_FLOAT_EQ(x(1, 1), 10.0f);
  EXPECT_NEAR(x(1, 2), 10.0f + 100.0f / 98.5f, 1e-4);
  EXPECT_FLOAT_EQ(y(1, 100), 100.0f);
  EXPECT_FLOAT_EQ(rd::moniteur[0], 5000.0f);
  EXPECT_EQ(vp::data_file[0].title, "OLDSCAN");

  // Two scans: the second goes to the next pattern; both are labelled.
  ASSERT_TRUE(read("TWO", "1\n1\n10\n100\n200\n4\n9\n1\n2\n10\n200\n300\n16\n25\n", 13));
  ASSERT_EQ(vp::pattern_count, 3);
  EXPECT_FLOAT_EQ(x(3, 2), 40.0f);  // 20 + (30 - 20) / 0.5
  EXPECT_FLOAT_EQ(y(3, 2), 25.0f);
  EXPECT_EQ(vp::data_file[1].title, "scan_#2");
  EXPECT_EQ(vp::data_file[2].title, "scan_#3");
  EXPECT_EQ(vp::data_file[0].title, "OLDSCAN");

  // Counts and scan numbers beyond the store are not stored.
  kit::test::clear_transcript();
  EXPECT_FALSE(read("HUGE", "1e30\n1\n1\n0\n10\n5\n", 13, 1));
  EXPECT_NE(boxes()[0].find("Please increase MaxPoints"), std::string::npos) << boxes()[0];
  EXPECT_FALSE(read("FAR", "1\n40\n1\n0\n10\n5\n6\n", 13, 1));
  EXPECT_TRUE(shown("Vireo warning:", "!! Max_Patterns =  15 in Vireo.set !!"));
  EXPECT_EQ(vp::pattern_count, 3);
}

TEST_F(ScanFiles, ExtensionsWithoutAReaderAreRefused) {
  for (const auto& [name, code] : std::vector<std::pair<std::string, int>>{
           {"a.txt", 13}, {"a.uxd", 13}, {"a.csv", 9}, {"a.xy", 9}, {"noext", 9}}) {
    SCOPED_TRACE(name);
    kit::test::clear_transcript();
    EXPECT_FALSE(read(name, "1 2\n", code, 1));
    EXPECT_TRUE(shown("Vireo warning:", "Extension and data file format not compatible"));
    EXPECT_EQ(vp::pattern_count, 0);
  }
  // Upper-case extensions are the same.
  ASSERT_TRUE(read("S.CSV", "No. of points,1\n[Scan points]\nAngle,Intensity\n20.0,4\n", 13));
}

// ------------------------------------------------------------ UXD, DQL

std::string uxd_header(const std::string& drive, const std::string& block, float step_time = 1.0f) {
  return "; a comment\n_DRIVE = " + drive + "\n_DATEMEASURED = 12-Mar-2004 10:00\n_SAMPLE= Corundum\n_START = 10.0\n"
         "_STEPSIZE = 0.5\n_STEPTIME = " + std::to_string(step_time) + "\n_STEPCOUNT = 3\n_WL1 = 1.5406\n"
         "_WL2 = 1.5444\n_WLRATIO = 0.5\n_TEMPERATURE = 25\n" + block + "\n";
}

TEST_F(ScanFiles, UxdDrivesLayoutsAndSeparators) {
  struct Case {
    const char* name;
    std::string drive, block, data;
    std::vector<float> counts;
  } cases[] = {
      {"q.uxd", "'COUPLED'", "_2THETACOUNTS", "10.0 4\n10.5 9\n\n11.0 16\n", {4, 9, 16}},
      {"u.uxd", "COUPLED", "_COUNTS", "1 2 3\n4\n", {1, 2, 3, 4}},
      {"tab.uxd", "COUPLED", "_COUNTS", "1\t2\t3\t4\t5\t6\t7\t8\n9\t10\t11\t12\t13\t14\t15\t16\n",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"semi.uxd", "COUPLED", "_COUNTS", "1;2\n3;4\n", {1, 2, 3, 4}},
      {"semi2.uxd", "COUPLED", "_2THETACOUNTS", "10.0;4\n10.5;9\n", {4, 9}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(read(c.name, uxd_header(c.drive, c.block) + c.data, 9));
    ++n;
    ASSERT_EQ(vp::nombre_de_points[n - 1], static_cast<int>(c.counts.size()));
    for (std::size_t i = 0; i < c.counts.size(); ++i) {
      EXPECT_FLOAT_EQ(y(n, static_cast<int>(i) + 1), c.counts[i]) << i;
      EXPECT_FLOAT_EQ(x(n, static_cast<int>(i) + 1), 10.0f + 0.5f * static_cast<float>(i));
    }
    EXPECT_EQ(rd::x_legend, "2 Theta (deg.)");
    EXPECT_EQ(vp::x_space, 1);
    EXPECT_EQ(vp::Jqx_format[n - 1], 9);
    EXPECT_FLOAT_EQ(vp::Ymax[n - 1], c.counts.back());
  }
  EXPECT_EQ(rd::date_measured, "12-Mar-2004 10:00");
  EXPECT_EQ(rd::file_title, "Corundum");
  EXPECT_FLOAT_EQ(rd::temperature[0], 25.0f);
  EXPECT_FLOAT_EQ(rd::longueur_d_onde[0], 1.5406f);
  EXPECT_FLOAT_EQ(s(2), 3.0f);

  ASSERT_TRUE(read("phi.uxd", uxd_header("PHI", "_COUNTS") + "1 2\n", 9));
  EXPECT_EQ(vp::x_space, 8);
  EXPECT_EQ(rd::x_legend, "Phi (deg.)");
  EXPECT_TRUE(rd::legend_fixed);
  EXPECT_FALSE(rd::x_is_2theta);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(ScanFiles, UxdCountsAndCountsPerSecond) {
  struct Case {
    const char* block;
    float step_time;
    bool cps;
    float raw, y, sigma;
  } cases[] = {
      {"_CPS", 2.0f, false, 50, 100, 10},
      {"_COUNTS", 4.0f, true, 100, 25, 2.5f},
      {"_COUNTS", 4.0f, false, 0, 0, 1},
      {"_2THETACPS", 4.0f, true, 25, 25, 2.5f},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    vp::settings.data_cps_given = false;
    answer_cps(c.cps);
    const std::string data = std::string(c.block).find("THETA") != std::string::npos ? "10.0 " : "";
    ASSERT_TRUE(read("c.uxd", uxd_header("COUPLED", c.block, c.step_time) + data + std::to_string(c.raw) + "\n", 9));
    ++n;
    EXPECT_FLOAT_EQ(y(n, 1), c.y);
    EXPECT_FLOAT_EQ(s(1), c.sigma);
    EXPECT_FLOAT_EQ(rd::moniteur[n - 1], c.step_time);
  }
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  // Counts per second with no step time.
  vp::settings.data_cps_given = true;
  vp::settings.data_cps = true;
  EXPECT_FALSE(read("t.uxd", uxd_header("COUPLED", "_COUNTS", 0.0f) + "5\n", 9, 1));
  EXPECT_TRUE(shown("Vireo message: ", " \"STEP_TIME\" item not defined in the .UXD file !"));
  EXPECT_EQ(vp::pattern_count, n);
}

TEST_F(ScanFiles, UxdScansOneOrAll) {
  const std::string three = uxd_header("COUPLED", "_COUNTS", 0.5f) + "1 2 3\n; (Data for Range number 2)\n" +
                            uxd_header("COUPLED", "_COUNTS", 2.0f) + "4 5\n; (Data for Range number 3)\n" +
                            uxd_header("COUPLED", "_COUNTS", 1.0f) + "6\n\n";
  // Code 9: the first scan, and a message.
  ASSERT_TRUE(read("m.uxd", three, 9, 1));
  EXPECT_EQ(vp::pattern_count, 1);
  EXPECT_EQ(vp::nombre_de_points[0], 3);
  EXPECT_TRUE(shown("Vireo message: " + path("m.uxd"),
                    " ! Only the first scan of this multiple scan file can be displayed  !"));
  // Code 56: every scan from pattern 1, labelled by scan.
  ASSERT_TRUE(read("m.uxd", three, 56));
  ASSERT_EQ(vp::pattern_count, 3);
  EXPECT_EQ(rd::nb_files, 3);
  EXPECT_EQ(vp::nombre_de_points[1], 2);
  EXPECT_FLOAT_EQ(y(3, 1), 6.0f);
  EXPECT_FLOAT_EQ(rd::moniteur[1], 2.0f);
  EXPECT_FLOAT_EQ(rd::longueur_d_onde[2], 1.5406f);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(vp::data_file[k - 1].title, "scan_#" + std::to_string(k));
    EXPECT_EQ(vp::data_file[k - 1].code, 56);
    EXPECT_EQ(vp::Jqx_format[k - 1], 9);
    EXPECT_TRUE(rd::sigma[k - 1]);
  }
  // The pattern limit: at most Max_Patterns - 1 scans.
  vp::pattern_count = rd::nb_files = 0;
  vp::Max_Patterns = 3;
  vp::allocate_arrays();
  rd::ensure_arrays();
  ASSERT_TRUE(read("m.uxd", three, 56, 1));
  EXPECT_EQ(vp::pattern_count, 2);
  EXPECT_TRUE(shown("Vireo warning:", "!! Max_Patterns =   3 in Vireo.set !!"));
}

TEST_F(ScanFiles, UxdAndDqlRefusals) {
  vp::Max_Points = 10;
  vp::allocate_arrays();
  rd::ensure_arrays();
  load_first();
  struct Case {
    const char* name;
    std::string text;
    int code;
    std::string title, message;
  } cases[] = {
      {"big.uxd", "_STEPCOUNT = 11\n_COUNTS\n1\n", 9, "Vireo message:",
       "! NPTS = 10. Please increase MaxPoints in \"Vireo.set\" file !"},
      {"full.uxd", "_COUNTS\n1 2 3 4 5 6 7 8 9\n1\n", 9, "Vireo message:",
       "! NPTS = 10. Please increase MaxPoints in \"Vireo.set\" file !"},
      {"hdr.uxd", "_START = 1\n", 9, "Vireo message: " + std::string(), "! Erroneous format !"},
      {"bad.uxd", "_COUNTS\n1 2\n3 x\n", 9, "Vireo message: ERROR in file ", " >>  3 x"},
      {"bad2.uxd", "_2THETACOUNTS\n1 2\n3 x\n", 56, "Vireo message: ERROR in file ", " >>      1"},
      {"badt.uxd", "_COUNTS\n1\t2\n3\tx\n", 9, "Vireo message: ERROR in file ", "     4"},
      {"badn.uxd", "_COUNTS\n1\t2\t3\nx\t3\t4\n", 9, "Vireo message: ERROR in file ", "n =      4"},
      {"c.dql", "Alpha1=1.54\n[Data]\nAngle,Count,\n10.0,5\n", 9, "Vireo message: ERROR in file ",
       "Error reading the data line 10.0,5"},
      {"e.dql", "Alpha1=1.54\n[Data]\n", 9, "Vireo message: ", "! Erroneous format !"},
      // A second scan without the ";" line before its keywords.
      {"two.uxd", "_COUNTS\n1;2;3\n4;5;6\n_DRIVE = COUPLED\n_START = 20\n_COUNTS\n7;8\n", 56,
       "Vireo message: ERROR in file ",
       "line 4: \"_DRIVE = COUPLED\" stands among the counts: a scan's keywords follow a \";\" line"},
      {"two2.uxd", "_2THETACOUNTS\n10 1\n11 2\n_START = 20\n", 56, "Vireo message: ERROR in file ",
       "line 4: \"_START = 20\" stands among the counts: a scan's keywords follow a \";\" line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kit::test::clear_transcript();
    EXPECT_FALSE(read(c.name, c.text, c.code, 1));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("title=\"" + std::string(brtl::trim_right(c.title))), std::string::npos) << boxes()[0];
    EXPECT_NE(boxes()[0].find("text=\"" + as_shown(c.message) + "\""), std::string::npos) << boxes()[0];
    expect_first_kept();
  }
}

TEST_F(ScanFiles, DqlAngleAndCount) {
  ASSERT_TRUE(read("b.dql", "[Header]\nAlpha1= 1.78897\n[Data]\nAngle,Count,\n10.0,4,\n10.1,0,x\n\n10.2,9,\n", 9));
  ASSERT_EQ(vp::nombre_de_points[0], 3);
  EXPECT_FLOAT_EQ(x(1, 2), 10.1f);
  EXPECT_FLOAT_EQ(y(1, 3), 9.0f);
  EXPECT_FLOAT_EQ(s(1), 2.0f);
  EXPECT_FLOAT_EQ(s(2), 0.0f);  // no 1.0 for a zero count here
  EXPECT_FLOAT_EQ(rd::longueur_d_onde[0], 1.78897f);
  EXPECT_NE(vp::Jqx_format[0], 9);  // not set for a DQL file
}

// A key's value, a count or a text between tags that takes one number and
// holds two ("10,593", "0,5", "1 2") or one spoilt by what follows it
// ("0.1 2x") is refused with the key: the first number was taken without
// a word (a count of 10 for "10,593").  A unit or a comment after the
// number stays a correct file.
TEST_F(ScanFiles, AValueOfOneNumberHoldingMoreIsRefused) {
  load_first();
  const auto with = [](std::string text, const std::string& from, const std::string& to) {
    const auto p = text.find(from);
    EXPECT_NE(p, std::string::npos) << from;
    return p == std::string::npos ? text : text.replace(p, from.size(), to);
  };
  const std::string one = xrdml(kMono, {scan(20, 20.4, 1, "<intensities unit=\"counts\">1 2 3 4 5</intensities>")});
  const std::string uxd = uxd_header("COUPLED", "_COUNTS") + "1 2 3\n";
  const auto line_of = [](const std::string& text, const std::string& what) {
    return std::to_string(std::count(text.begin(), text.begin() + static_cast<long>(text.find(what)), '\n') + 1);
  };
  struct Case {
    const char* name;
    std::string text;
    int code;
    std::string said;
  } cases[] = {
      {"n.jcp", with(jcp_text(), "## NPOINTS= 12", "## NPOINTS= 10,593"), 13, "Error reading the \"## NPOINTS=\" line"},
      {"n2.jcp", with(jcp_text(), "## NPOINTS= 12", "## NPOINTS= 12 5"), 13, "Error reading the \"## NPOINTS=\" line"},
      {"n.csv", with(kCsv, "No. of points,3", "No. of points,3,593"), 13, "Error reading the \"No. of points\" line"},
      {"s.udf", "DataAngleRange,10.0,10.2,/\nScanStepSize,0.1 2x,/\nRawScan\n       1,       2,       3\n", 13,
       "Error reading the \"ScanStepSize\" value"},
      {"s.xrdml", with(one, "<startPosition>20<", "<startPosition>20 20.1<"), 13,
       "line " + line_of(one, "<startPosition>") + ": the <startPosition> value is not one number"},
      {"e.xrdml", with(one, "<endPosition>20.4<", "<endPosition>20,4<"), 58,
       "line " + line_of(one, "<endPosition>") + ": the <endPosition> value is not one number"},
      {"k.xrdml", with(one, "1.78897<", "1,78897<"), 13, "line 5: the <kAlpha1> value is not one number"},
      {"r.xrdml", with(one, ">0.5<", ">0,5<"), 13, "line 7: the <ratioKAlpha2KAlpha1> value is not one number"},
      {"t.xrdml", with(one, "\">1</commonCountingTime>", "\">1 2</commonCountingTime>"), 13,
       " \"<commonCountingTime\" string has not been found"},
      {"start.uxd", with(uxd, "_START = 10.0", "_START = 10,5"), 9, "line 5: the _START value is not one number"},
      {"step.uxd", with(uxd, "_STEPSIZE = 0.5", "_STEPSIZE = 0.5 1"), 9, "line 6: the _STEPSIZE value is not one number"},
      {"time.uxd", with(uxd, "_STEPTIME = 1.000000", "_STEPTIME = 1,0"), 9, "line 7: the _STEPTIME value is not one number"},
      {"count.uxd", with(uxd, "_STEPCOUNT = 3", "_STEPCOUNT = 3,593"), 9, "line 8: the _STEPCOUNT value is not one number"},
      {"wl1.uxd", with(uxd, "_WL1 = 1.5406", "_WL1 = 1,5406"), 9, "line 9: the _WL1 value is not one number"},
      {"wl2.uxd", with(uxd, "_WL2 = 1.5444", "_WL2 = 1.5444abc"), 9, "line 10: the _WL2 value is no number"},
      {"ratio.uxd", with(uxd, "_WLRATIO = 0.5", "_WLRATIO = 0,5"), 9, "line 11: the _WLRATIO value is not one number"},
      {"temp.uxd", with(uxd, "_TEMPERATURE = 25", "_TEMPERATURE = 25 30"), 9,
       "line 12: the _TEMPERATURE value is not one number"},
      {"a.dql", "Alpha1=1,54\n[Data]\nAngle,Count,\n10.0,5,\n", 9, "line 1: the Alpha1 value is not one number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kit::test::clear_transcript();
    EXPECT_FALSE(read(c.name, c.text, c.code, 1));
    EXPECT_TRUE(shown("Vireo message: ERROR in file " + path(c.name), c.said)) << (boxes().empty() ? "" : boxes()[0]);
    expect_first_kept();
  }
  // A unit or a word after the number is no second number.
  struct Kept {
    const char* name;
    std::string text;
    int code, points;
  } kept[] = {
      {"u.jcp", with(jcp_text(), "## NPOINTS= 12", "## NPOINTS= 12 points"), 13, 12},
      {"u.csv", with(kCsv, "No. of points,3", "No. of points,3 points"), 13, 3},
      {"u.uxd", with(uxd, "_STEPTIME = 1.000000", "_STEPTIME = 1.0 s"), 9, 3},
      {"u.xrdml", with(one, "\">1</commonCountingTime>", "\">1 s</commonCountingTime>"), 13, 5},
  };
  for (const auto& c : kept) {
    SCOPED_TRACE(c.name);
    kit::test::clear_transcript();
    ASSERT_TRUE(read(c.name, c.text, c.code));
    EXPECT_EQ(vp::nombre_de_points[vp::pattern_count - 1], c.points);
  }
}

// Where both read the same values, the library's readers give every point
// the same abscissa and count.
TEST_F(ScanFiles, SameValuesAsTheLibrary) {
  const std::string xrdml_one =
      "<xrdMeasurements>\n <xrdMeasurement>\n  <usedWavelength intended=\"K-Alpha\">\n"
      "   <kAlpha1 unit=\"Angstrom\">1.5405980</kAlpha1>\n   <kAlpha2 unit=\"Angstrom\">1.5444260</kAlpha2>\n"
      "   <kBeta unit=\"Angstrom\">1.3922500</kBeta>\n   <ratioKAlpha2KAlpha1>0.5000</ratioKAlpha2KAlpha1>\n"
      "  </usedWavelength>\n  <scan>\n   <positions axis=\"2Theta\" unit=\"deg\">\n"
      "    <startPosition>10.0000</startPosition>\n    <endPosition>10.5000</endPosition>\n   </positions>\n"
      "   <commonCountingTime unit=\"seconds\">1.00</commonCountingTime>\n"
      "   <intensities unit=\"counts\">179 147 165 172 150 165</intensities>\n  </scan>\n"
      " </xrdMeasurement>\n</xrdMeasurements>\n";
  struct Case {
    const char* name;
    std::string text;
    int code;
    const char* mode;
  } cases[] = {{"q.udf", udf_text(), 13, "PANALYTICAL"},
               {"c.jcp", jcp_text(), 13, "PANALYTICAL"},
               {"s.csv", kCsv, 13, "PANALYTICAL"},
               {"one.xrdml", xrdml_one, 13, "PANALYTICAL"},
               {"u.uxd", "_START = 10.0\n_STEPSIZE = 0.5\n_STEPCOUNT = 5\n_COUNTS\n4 9 16\n25 36\n", 9, "SOCABIM"},
               {"t.uxd", "_START = 10.0\n_STEPSIZE = 0.5\n_STEPCOUNT = 4\n_2THETACOUNTS\n10.0\t4\n10.5\t9\n11.0\t0\n"
                         "11.5\t1\n", 9, "SOCABIM"}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.name, c.text);
    BRTL_Diffraction_Patterns::DIFFRACTION_PATTERN_TYPE p;
    BRTL_Diffraction_Patterns::Read_Pattern_File(path(c.name), p, std::string_view(c.mode));
    ASSERT_FALSE(BRTL_Diffraction_Patterns::err_diffpatt) << BRTL_Diffraction_Patterns::err_diffpatt_mess.trimmed();
    ASSERT_TRUE(read_file(path(c.name), c.code));
    ++n;
    ASSERT_EQ(vp::nombre_de_points[n - 1], p.Npts);
    for (int i = 1; i <= p.Npts; ++i) {
      ASSERT_NEAR(x(n, i), p.X[static_cast<std::size_t>(i - 1)], 1e-4) << i;
      ASSERT_EQ(y(n, i), p.Y[static_cast<std::size_t>(i - 1)]) << i;
    }
  }
}

// A file cut after any of its lines is read or refused, never more: the
// patterns loaded before stay when it is refused.
TEST_F(ScanFiles, FilesCutAfterAnyLine) {
  std::ifstream fx(fixture("pbso4.xrdml"));
  const std::string xrdml_text((std::istreambuf_iterator<char>(fx)), std::istreambuf_iterator<char>());
  const std::string uxd = uxd_header("COUPLED", "_COUNTS") + "1 2 3\n; range 2\n" +
                          uxd_header("COUPLED", "_2THETACOUNTS") + "10.0;4\n10.5;9\n";
  struct Case {
    const char* name;
    std::string text;
    int code;
  } cases[] = {{"a.xrdml", xrdml_text, 58}, {"b.xrdml", xrdml_text, 13}, {"c.uxd", uxd, 56},  {"d.uxd", uxd, 9},
               {"e.jcp", jcp_text(), 13},   {"f.csv", kCsv, 13},           {"g.udf", udf_text().substr(0, 900), 13},
               {"h.dql", "Alpha1=1.5\n[Data]\nA,C,\n10,4,\n11,5,\n", 9},
               {"OLD", "2\n1\n5\n100\n200\n4\n9\n16\n2\n2\n5\n200\n300\n1\n2\n3\n", 13}};
  load_first();
  for (const auto& c : cases) {
    std::size_t cut = 0;
    while ((cut = c.text.find('\n', cut)) != std::string::npos) {
      ++cut;
      SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(cut));
      kit::test::reset();
      kit::test::set_failure_hook(kit::test::throwing_failure_hook);
      for (int i = 0; i < 3; ++i) kit::test::queue_answer(Answer::OK);
      const bool ok = read(c.name, c.text.substr(0, cut), c.code);
      if (ok) {
        EXPECT_GE(vp::pattern_count, 1);
        EXPECT_GE(vp::nombre_de_points[vp::pattern_count - 1], 1);
        // Back to the one pattern for the next cut.
        vp::pattern_count = rd::nb_files = 0;
        load_first();
      } else {
        expect_first_kept();
      }
    }
  }
}

}  // namespace
