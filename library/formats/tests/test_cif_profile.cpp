// The powder-profile CIF block: exact lines against a golden file (the date
// lines masked), the kinds of x variable, excluded points, and every file
// read back through an independent CIF reader.
#include <fstream>
#include <regex>

#include "cif_check_util.h"
#include "formats_test_util.h"

using namespace formats_test;
using BRTL_Diffraction_Patterns::DIFFRACTION_PATTERN_TYPE;

namespace {

// The lines come back without their line ends but with trailing blanks kept, so the exact
// comparisons below also test the padding. A file that cannot be opened gives an empty list and no
// error here; the callers have to notice that themselves.
std::vector<std::string> lines_of(const std::string& name) {
  std::ifstream in(name);
  std::vector<std::string> r;
  for (std::string l; std::getline(in, l);) r.push_back(l);
  return r;
}

// Builds the five-point pattern that the tests vary. `var` goes unchanged into
// Scattering_Variable, and the tests spell it in several cases ("2theta", "2THETA", "tof", "TOF").
DIFFRACTION_PATTERN_TYPE pattern(const char* var) {
  DIFFRACTION_PATTERN_TYPE p;
  BRTL_Diffraction_Patterns::Allocate_Diffraction_Pattern(p, 5);
  p.Radiation_Kind = "xrays_cw";
  p.Scattering_Variable = var;
  // Serves as the wavelength of a 2theta pattern and as the divisor of x for a time-of-flight one:
  // 10 / 1.54056 = 6.4911, the first d-spacing expected in KindsOfXVariable.
  p.Wavelengths[0] = 1.54056f;
  p.X = {10.0f, 10.02f, 10.04f, 10.06f, 10.08f};
  p.Y = {120.0f, 1534.5f, 98765.4f, -3.0f, 88.0f};
  // Their roots appear in brackets after the intensities: 121 gives 11, so the first point reads
  // "120(11)", and 1534.5 gives 39.17, written as 39. Changing a number here means changing the
  // expected strings and the golden file.
  p.Sigma = {121.0f, 1534.5f, 98765.4f, 4.0f, 88.0f};  // variances
  // 98000.123 has no exact float; the nearest is 98000.125, which is why the whole-file test
  // expects "98000.1250".
  p.Y_Calc = {118.25f, 1500.0f, 98000.123f, 0.5f, 90.0f};
  p.Background = {100.0f, 101.5f, 102.25f, 103.0f, 104.0f};
  // 1 keeps a point in the written loop and 0 excludes it, as ExcludedPointsKeepTheirNumbers
  // shows.
  p.Point_Status = {1, 1, 1, 1, 1};
  p.X_Min = 10.0f;
  p.X_Max = 10.08f;
  p.Step = 0.02f;
  return p;
}

// The file with its two date lines replaced by markers, after checking
// their form.
std::vector<std::string> masked(const std::string& name) {
  auto f = lines_of(name);
  EXPECT_GT(f.size(), 8u);
  // EXPECT_GT records the failure but lets the function run on, and the ASSERT macros cannot be
  // used in a function that returns a value. This return keeps f[4] and f[7] inside the list when
  // the file is too short.
  if (f.size() <= 8) return f;
  EXPECT_TRUE(std::regex_match(f[4], std::regex(R"(#  #   Date: \d\d/\d\d/\d{4}  Time: \d\d:\d\d:\d\d\.\d\d\d)"))) << f[4];
  EXPECT_TRUE(std::regex_match(f[7], std::regex(R"(_audit_creation_date  \d\d/\d\d/\d{4}  )"))) << f[7];
  f[4] = "<date and time>";
  f[7] = "<creation date>";
  return f;
}

// The golden file is compared with the output of masked() without being masked itself, so its
// fifth and eighth lines must hold the same two markers that masked() puts in.
std::vector<std::string> golden() { return lines_of(std::string(BRTL_TEST_DATA) + "/cif_profile_2theta.cif"); }

// Collects the data names that directly follow the first line equal to "loop_", stopping at the
// first line that does not begin with an underscore, normally the first row of values.
// Right-trimming removes the writer's padding, so the names compare with plain strings.
std::vector<std::string> loop_header(const std::vector<std::string>& f) {
  std::vector<std::string> r;
  auto it = std::find(f.begin(), f.end(), "loop_");
  for (++it; it != f.end() && it->rfind("_", 0) == 0; ++it) r.emplace_back(brtl::trim_right(*it));
  return r;
}

}  // namespace

TEST(CifProfile, WholeFileMatchesTheGoldenFile) {
  // The array holds the agreement factors; the last, 2.5281, is read back below as
  // _pd_proc_ls_prof_chi2.
  Write_CIF_Powder_Profile("p.cif", pattern("2theta"), std::array<float, 4>{12.3456f, 15.5f, 9.75f, 2.5281f});
  EXPECT_FALSE(err_form) << msg();
  const auto got = masked("p.cif");
  const auto want = golden();
  ASSERT_FALSE(want.empty());
  // Comparing up to the shorter length names each differing line by its number; the size check
  // that follows catches lines missing or added at the end.
  for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
  EXPECT_EQ(got.size(), want.size());
  // The device-type item carries its placeholder as a value.
  EXPECT_NE(std::find(got.begin(), got.end(), brtl::pad("_diffrn_measurement_device_type ?", 92)), got.end());

  // The reader's view complements the text comparison: it shows that the lines parse as CIF and
  // that the values land under the intended names.
  const auto p = cif_check::check("p.cif");
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.blocks, std::vector<std::string>{"profile"});
  EXPECT_EQ(p.pair("profile", "_diffrn_measurement_device_type"), "?");
  EXPECT_EQ(p.pair("profile", "_diffrn_radiation_probe"), "xrays_cw");
  EXPECT_EQ(p.pair("profile", "_diffrn_radiation_wavelength"), "1.540560");
  EXPECT_EQ(p.pair("profile", "_pd_proc_ls_prof_chi2"), "2.5281");
  EXPECT_EQ(p.pair("profile", "_pd_meas_2theta_range_inc"), "0.020000");
  EXPECT_EQ(p.pair("profile", "_pd_proc_number_of_points"), "5");
  EXPECT_EQ(p.column("profile", "_pd_proc_2theta_corrected"),
            (std::vector<std::string>{"10.0000", "10.0200", "10.0400", "10.0600", "10.0800"}));
  EXPECT_EQ(p.column("profile", "_pd_proc_intensity_total"),
            (std::vector<std::string>{"120(11)", "1534(39)", "98765(314)", "-3(2)", "88(9)"}));
  EXPECT_EQ(p.column("profile", "_pd_calc_intensity_total")[2], "98000.1250");
  EXPECT_EQ(p.column("profile", "_pd_proc_intensity_bkg_calc")[1], "101.5000");
}

TEST(CifProfile, WithoutAgreementFactorsTheirLinesAreMissing) {
  Write_CIF_Powder_Profile("p.cif", pattern("2theta"));
  // The expected text is the golden file with a stretch cut out, so no second golden file has to
  // be kept in step.
  auto want = golden();
  ASSERT_GT(want.size(), 120u);
  // The five-blank line, three comments, a blank line and the four factors.
  const auto comment = std::find(want.begin(), want.end(), "#  The following profile R-factors are NOT CORRECTED for background");
  ASSERT_NE(comment, want.end());
  // This check and the next pin both ends of the stretch to be erased. If the golden file's layout
  // changes, the test stops here and does not cut the wrong lines.
  ASSERT_EQ(comment[-1], "     ");
  ASSERT_EQ(comment[7], "_pd_proc_ls_prof_chi2                    2.5281");
  // The end of the range is exclusive, so this removes comment[-1] to comment[7]: 1 + 3 + 1 + 4 =
  // 9 lines.
  want.erase(comment - 1, comment + 8);
  EXPECT_EQ(masked("p.cif"), want);
  EXPECT_TRUE(cif_check::check("p.cif").ok);
}

TEST(CifProfile, KindsOfXVariable) {
  struct Case {
    const char* var;
    bool wavelength, range;
    std::vector<std::string> header;
    const char* x_tag;  // loop item of x, or null
    std::vector<std::string> x;
  };
  const std::vector<std::string> tail{"_pd_proc_intensity_total", "_pd_calc_intensity_total", "_pd_proc_intensity_bkg_calc"};
  // Completes a loop header around the x item: the point number first, the three intensities last.
  // With an empty list, as for "q", four names remain and the loop has no x column.
  auto with = [&](std::vector<std::string> h) {
    h.insert(h.begin(), "_pd_proc_point_id");
    h.insert(h.end(), tail.begin(), tail.end());
    return h;
  };
  const Case cases[] = {
      {"2THETA", false, true, with({"_pd_proc_2theta_corrected"}), "_pd_proc_2theta_corrected",
       {"10.0000", "10.0200", "10.0400", "10.0600", "10.0800"}},
      // x / Wavelengths(1): the d-spacing; no lone data name before the loop.
      {"TOF", false, false, with({"_pd_proc_d_spacing"}), "_pd_proc_d_spacing",
       {"6.4911", "6.5041", "6.5171", "6.5301", "6.5431"}},
      // keV written in eV.
      {"Energy", false, false, with({"_pd_proc_energy_incident"}), "_pd_proc_energy_incident",
       {"10000.0000", "10020.0000", "10040.0000", "10060.0000", "10080.0000"}},
      {"q", false, false, with({}), nullptr, {}},
  };
  for (const Case& c : cases) {
    Write_CIF_Powder_Profile("k.cif", pattern(c.var));
    const auto f = lines_of("k.cif");
    EXPECT_EQ(loop_header(f), c.header) << c.var;
    auto starts = [&](const std::string& s) {
      return std::any_of(f.begin(), f.end(), [&](const std::string& l) { return l.rfind(s, 0) == 0; });
    };
    EXPECT_EQ(starts("_diffrn_radiation_wavelength"), c.wavelength) << c.var;
    EXPECT_EQ(starts("_pd_meas_2theta_range_min"), c.range) << c.var;
    // The name has 18 characters, so the padded line ends in one blank. A count of 1 for TOF is
    // the loop's own item; a second such line standing alone before the loop would make it 2.
    EXPECT_EQ(std::count(f.begin(), f.end(), brtl::pad("_pd_proc_d_spacing", 19)), std::string(c.var) == "TOF" ? 1 : 0) << c.var;
    const auto p = cif_check::check("k.cif");
    ASSERT_TRUE(p.ok) << c.var << ": " << p.error;
    if (c.x_tag) {
      EXPECT_EQ(p.column("profile", c.x_tag), c.x) << c.var;
    }
    EXPECT_EQ(p.column("profile", "_pd_proc_intensity_total").size(), 5u) << c.var;
    // Without an x item the reader has no column to show, so the raw row is examined: the point
    // number right-aligned in 6 characters, then 16 blanks where x would stand, with the row still
    // 132 characters long.
    if (!c.x_tag) {
      const auto first = std::find_if(f.begin(), f.end(), [](const std::string& l) { return l.rfind("     1", 0) == 0; });
      ASSERT_NE(first, f.end());
      EXPECT_EQ(first->substr(0, 22), "     1                ") << c.var;
      EXPECT_EQ(first->size(), 132u);
    }
  }
}

TEST(CifProfile, ExcludedPointsKeepTheirNumbers) {
  auto pat = pattern("2theta");
  pat.Point_Status = {1, 0, 1, 0, 1};
  Write_CIF_Powder_Profile("x.cif", pat);
  const auto p = cif_check::check("x.cif");
  ASSERT_TRUE(p.ok) << p.error;
  // The numbers are positions in the full pattern, not a fresh count of the written rows, while
  // the number of points counts just the three that are written.
  EXPECT_EQ(p.column("profile", "_pd_proc_point_id"), (std::vector<std::string>{"1", "3", "5"}));
  EXPECT_EQ(p.pair("profile", "_pd_proc_number_of_points"), "3");
  const auto f = lines_of("x.cif");
  EXPECT_NE(std::find(f.begin(), f.end(), "_pd_proc_number_of_points      3"), f.end());
}

TEST(CifProfile, DeviationsAsStoredAndZeroDivisor) {
  // Sigma holding standard deviations is not rooted again.
  auto pat = pattern("2theta");
  pat.Sigma_Is_Variance = false;
  // These are the rounded roots of the variances in pattern(), so the expected column is the same
  // as in the whole-file test. Rooted again, 11 would come out as about 3.
  pat.Sigma = {11.0f, 39.0f, 314.0f, 2.0f, 9.0f};
  Write_CIF_Powder_Profile("s.cif", pat);
  auto p = cif_check::check("s.cif");
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.column("profile", "_pd_proc_intensity_total"),
            (std::vector<std::string>{"120(11)", "1534(39)", "98765(314)", "-3(2)", "88(9)"}));
  // A negative variance has no deviation: the value is unknown, the row
  // keeps its columns.
  pat = pattern("2theta");
  pat.Sigma[1] = -4.0f;
  Write_CIF_Powder_Profile("s.cif", pat);
  p = cif_check::check("s.cif");
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.column("profile", "_pd_proc_intensity_total")[1], "?");
  // A time-of-flight pattern without its conversion constant: d unknown.
  pat = pattern("tof");
  // For this kind of pattern d is x divided by this value, so zero leaves no d-spacing to write.
  pat.Wavelengths[0] = 0.0f;
  Write_CIF_Powder_Profile("s.cif", pat);
  p = cif_check::check("s.cif");
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.column("profile", "_pd_proc_d_spacing")[0], "?");
  // A blank probe is an unknown value, a probe with blanks one quoted value.
  pat = pattern("2theta");
  pat.Radiation_Kind = "";
  Write_CIF_Powder_Profile("s.cif", pat);
  EXPECT_EQ(cif_check::check("s.cif").pair("profile", "_diffrn_radiation_probe"), "?");
  // Unquoted, the two words would be two CIF values after one name. Reading back "x rays" whole
  // shows that the writer quoted it.
  pat.Radiation_Kind = "x rays";
  Write_CIF_Powder_Profile("s.cif", pat);
  EXPECT_EQ(cif_check::check("s.cif").pair("profile", "_diffrn_radiation_probe"), "x rays");
}

TEST(CifProfile, FilesAreReplacedAndCallersUnitsLeftAlone) {
  // A second call replaces the file: one block, never a second one appended.
  Write_CIF_Powder_Profile("twice.cif", pattern("2theta"));
  EXPECT_EQ(brtl::units::unit_of("twice.cif"), -1);  // closed again
  Write_CIF_Powder_Profile("twice.cif", pattern("2theta"));
  const auto f = lines_of("twice.cif");
  // Appending in place of replacing would leave two such lines, since both calls write the same
  // block name.
  EXPECT_EQ(std::count(f.begin(), f.end(), brtl::pad("data_profile", 12)), 1);
  EXPECT_TRUE(cif_check::check("twice.cif").ok);

  // A file the caller holds open is not written; its unit stays open.
  ASSERT_EQ(brtl::units::open(61, "held.cif", {brtl::units::Status::Replace}), 0);
  brtl::units::write_line(61, "data_mine");
  Write_CIF_Powder_Profile("held.cif", pattern("2theta"));
  EXPECT_TRUE(err_form);
  EXPECT_EQ(msg(), "The file held.cif is open on unit 61: it is not written");
  // A successful write after the refusal shows that the caller's unit is still open and usable.
  EXPECT_EQ(brtl::units::write_line(61, "_x 1"), 0);
  brtl::units::close(61);
  // Read after the unit is closed, so that both of the caller's lines have reached the file;
  // nothing of the profile may stand among them.
  EXPECT_EQ(lines_of("held.cif"), (std::vector<std::string>{"data_mine", "_x 1"}));

  // Arrays shorter than the point count are refused before any file is made.
  auto bad = pattern("2theta");
  // Three background values against five points.
  bad.Background.resize(3);
  Write_CIF_Powder_Profile("bad.cif", bad);
  EXPECT_TRUE(err_form);
  EXPECT_FALSE(brtl::units::file_exists("bad.cif"));
  Write_CIF_Powder_Profile("ok.cif", pattern("2theta"));
  // No test code clears the flag after the refusal above, so this also checks that a successful
  // call resets the error state itself.
  EXPECT_FALSE(err_form) << msg();
}
