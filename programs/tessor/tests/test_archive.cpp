// CREATE_ARCHIVE run as a user runs it: the archive of a refinement CIF and
// import.cif, the stops that leave no archive behind, the aligned loops and
// the embedded SHELXL files.  Every archive written here also goes through
// gemmi and iotbx in the test labelled cif_check (tools/check_written_cifs.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BRTL_IO_Formats_cif_syntax.h"
#include "brtl_text.h"
#include "tessor_report.h"
#include "tessor_test_util.h"

namespace fs = std::filesystem;
using tessor_test::lines_of;
using tessor_test::read_file;
using tessor_test::run_tessor;
using tessor_test::write_file;

namespace {

const std::string data_dir = std::string(BRTL_TEST_DATA) + "/";
const std::string lib_data = data_dir + "../../../../library/formats/tests/data/";

// A framed header as the calculator writes it in import.cif.
std::string framed(const std::string& text) {
  std::string l = "# " + text;
  l.resize(79, ' ');
  return l + "#\n";
}

const std::string import_cif =
    std::string(80, '#') + "\n" + framed("Date of experiment     : 15/01/2019") +
    framed("Proposer               : A. Proposer [T1]") + framed("Experimenter           : B. Experimenter") +
    framed("Sample ID              : xr42") + std::string(80, '#') + "\n"
    "data_collect\n"
    "_diffrn_measurement_device_type  'D8 VENTURE'\n"
    "_exptl_crystal_colour   colourless\n";

struct Archive : tessor_test::OwnFolder {
  Archive() : OwnFolder("archive_") {}
  std::string refinement = read_file(lib_data + "cu3182sup1.cif");
  std::string res = read_file(lib_data + "thpp.ins");
  void settings(const std::string& extra = "") {
    write_file("tessor.ini", "[ARCHIVE_AND_REPORT]\ninclude_RES_file = 1\n" + extra);
  }
};

// The lines of `text` from the one equal to `from` up to the next ";" line.
std::vector<std::string> text_field(const std::string& text, const std::string& from) {
  std::vector<std::string> out;
  auto v = lines_of(text);
  for (std::size_t i = 0; i < v.size(); ++i)
    if (v[i] == from) {
      for (std::size_t j = i + 2; j < v.size() && v[j] != ";"; ++j) out.push_back(v[j]);
      break;
    }
  return out;
}

TEST_F(Archive, BuildsTheArchiveOfBothInputs) {
  settings("include_experimenter = 1\n");
  write_file("job.cif", refinement);
  write_file("import.cif", import_cif);
  write_file("job.res", res);
  auto r = run_tessor({"CREATE_ARCHIVE"});
  EXPECT_EQ(r.status, 0) << r.screen;
  ASSERT_TRUE(fs::exists("tessor_archive.cif")) << r.screen;
  EXPECT_FALSE(fs::exists("tessor_archive.cif.part"));
  EXPECT_NE(r.screen.find("   >>> tessor_archive.cif file has been created."), std::string::npos) << r.screen;
  const std::string a = read_file("tessor_archive.cif");
  auto v = lines_of(a);
  ASSERT_GT(v.size(), 20u);
  EXPECT_EQ(v[0], std::string(80, '#'));
  EXPECT_NE(a.find("#  1. job.cif"), std::string::npos);
  EXPECT_NE(a.find("#  2. import.cif"), std::string::npos);
  // The header of import.cif names the sample, its date and its people.
  EXPECT_NE(a.find("\ndata_xr42\n"), std::string::npos);
  EXPECT_NE(a.find("# Date of experiment: 15 janvier 2019"), std::string::npos) << a.substr(0, 2000);
  EXPECT_NE(a.find("# Proposer          : A. Proposer [T1]"), std::string::npos);
  EXPECT_NE(a.find("# Sample ID         : xr42"), std::string::npos);
  EXPECT_NE(a.find("# Experimenter      : B. Experimenter"), std::string::npos);
  // The quotes of the device type go, its letters stay.
  EXPECT_NE(a.find("# Instrument        : D8 VENTURE "), std::string::npos);
  // The operators as the source lists them, in its order.
  EXPECT_NE(a.find("\n  _space_group_symop_operation_xyz\n'x, y, z'\n'-x+1/2, -y, z+1/2'\n'-x, y+1/2, -z+1/2'\n"
                   "'x+1/2, -y+1/2, -z'\n\n"),
            std::string::npos)
      << a;
  // The input's moiety is kept; the sum is written with cased symbols.
  EXPECT_NE(a.find("_chemical_formula_moiety              'C17 H18 N4 O4, H2 O'"), std::string::npos);
  // Refinement and data-collection values of the source.
  for (const char* line : {"_diffrn_reflns_number                   91832", "_reflns_number_gt                       3773",
                           "_refine_ls_R_factor_gt                  0.0453",
                           "_refine_ls_goodness_of_fit_ref          1.072"})
    EXPECT_NE(a.find(std::string("\n") + line + "\n"), std::string::npos) << line;
  // The embedded file is the .res without trailing blanks.
  std::vector<std::string> want;
  for (const std::string& l : lines_of(res)) want.emplace_back(brtl::trim_right(l));
  EXPECT_EQ(text_field(a, "_shelx_res_file"), want);
  // The end line is 80 characters wide.
  bool end_found = false;
  for (const std::string& l : v)
    if (l.rfind("#===END OF CIF FILE FOR XR42", 0) == 0) {
      end_found = true;
      EXPECT_EQ(l.size(), 80u);
    }
  EXPECT_TRUE(end_found);
  // Every loop of the source comes through.
  for (const char* name : {"_atom_site_fract_x", "_atom_site_aniso_U_12", "_geom_bond_distance", "_geom_angle",
                           "_geom_torsion", "_geom_hbond_angle_DHA"})
    EXPECT_NE(a.find(std::string("    ") + name + "\n"), std::string::npos) << name;
}

TEST_F(Archive, TorsionAnglesLineUpOnTheirDecimalPoint) {
  settings("CIF_audit = 1\n");
  std::string cif = "data_t\n_audit_creation_method 'SHELXL-2018/3'\n_cell_length_a 5\n_cell_length_b 5\n"
                    "_cell_length_c 5\n_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                    "_chemical_formula_sum 'C2 CL2'\n_refine_ls_abs_structure_Flack 0.02(3)\n"
                    "_space_group_name_H-M_alt 'P 1'\nloop_\n_geom_torsion_atom_site_label_1\n"
                    "_geom_torsion_atom_site_label_2\n_geom_torsion_atom_site_label_3\n_geom_torsion_atom_site_label_4\n"
                    "_geom_torsion\n_geom_torsion_site_symmetry_1\n_geom_torsion_site_symmetry_2\n"
                    "_geom_torsion_site_symmetry_3\n_geom_torsion_site_symmetry_4\n_geom_torsion_publ_flag\n";
  const std::vector<std::string> angles = {"-179.5(2)", "-65.3(3)", "-5.3(3)", "5.3(3)", "65.3(3)", "179.5(2)"};
  for (const std::string& t : angles) cif += "C1 C2 C3 LONGLABEL7 " + t + " . . . . ?\n";
  write_file("job.cif", cif + "\n");
  write_file("job.res", res);
  auto r = run_tessor({"CREATE_ARCHIVE", "job"}, "y\n");
  // Only job.cif is there: import.cif is missing, the answer y goes on.
  EXPECT_EQ(r.status, 0) << r.screen;
  const std::string a = read_file("tessor_archive.cif");
  std::vector<std::size_t> points;
  for (const std::string& l : lines_of(a))
    if (l.rfind("C1 ", 0) == 0 && l.find(" C2 ") != std::string::npos) {
      EXPECT_NE(l.find("LONGLABEL7"), std::string::npos) << "labels are never cut: " << l;
      points.push_back(l.find('.'));
    }
  ASSERT_EQ(points.size(), angles.size()) << a;
  for (std::size_t p : points) EXPECT_EQ(p, points[0]) << a;
  EXPECT_NE(a.find("_chemical_formula_sum                 'C2 Cl2'"), std::string::npos);
  // The audit items keep the method without its quotes; a Flack value asks
  // for the absolute configuration.
  EXPECT_NE(a.find("_audit_creation_method                  'SHELXL-2018/3, TESSOR ("), std::string::npos) << a;
  EXPECT_NE(a.find("_chemical_absolute_configuration      'rm/ad/rmad/syn/unk/.'"), std::string::npos);
  EXPECT_NE(a.find("\n_refine_ls_abs_structure_Flack          0.02(3)\n"), std::string::npos);
  EXPECT_NE(r.screen.find("  !!! Please adjust the _chemical_absolute_configuration"), std::string::npos);
}

TEST_F(Archive, StopsLeaveNoArchive) {
  struct Case {
    const char* what;
    bool cif, import, res;
    std::string input;
  };
  const std::vector<Case> cases = {
      {"no input at all", false, false, true, ""},
      {"answer n", true, false, true, "n\n"},
      {"end of input answers n", true, false, true, ""},
      {"only import.cif, answer y", false, true, true, "\ny\n"},
      {"missing .res", true, true, false, ""},
  };
  settings();
  for (const Case& c : cases) {
    for (const char* f : {"job.cif", "import.cif", "job.res"}) fs::remove(f);
    if (c.cif) write_file("job.cif", refinement);
    if (c.import) write_file("import.cif", import_cif);
    if (c.res) write_file("job.res", res);
    auto r = run_tessor({"CREATE_ARCHIVE"}, c.input);
    EXPECT_NE(r.status, 0) << c.what << "\n" << r.screen;
    EXPECT_FALSE(fs::exists("tessor_archive.cif")) << c.what;
    EXPECT_FALSE(fs::exists("tessor_archive.cif.part")) << c.what;
  }
}

// A missing .res is told on two lines; a missing .hkl or .fab only for a
// refinement that used ABIN (thpp.ins has none).
TEST_F(Archive, MissingShelxFilesAreToldAsTheRefinementNeedsThem) {
  settings();
  write_file("job.cif", refinement);
  write_file("import.cif", import_cif);
  auto r = run_tessor({"CREATE_ARCHIVE"});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.screen.find("    ... Include job.res SHELXL file: file does not exist !\n"
                          "    ... Program will be stopped !\n"),
            std::string::npos)
      << r.screen;
  write_file("job.res", res);
  r = run_tessor({"CREATE_ARCHIVE", "INCLUDE_HKL"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_EQ(r.screen.find("job.hkl SHELXL file"), std::string::npos) << r.screen;
  EXPECT_EQ(r.screen.find("job.fab SHELXL file"), std::string::npos) << r.screen;
  std::string abin = res;
  abin.insert(abin.find("\nL.S.") + 1, "ABIN\n");
  ASSERT_NE(abin.find("\nABIN\n"), std::string::npos);
  write_file("job.res", abin);
  r = run_tessor({"CREATE_ARCHIVE", "INCLUDE_HKL"});
  EXPECT_NE(r.screen.find("    ... Include job.hkl SHELXL file: file does not exist !\n"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("    ... Include job.fab SHELXL file: file does not exist !\n"), std::string::npos) << r.screen;
}

TEST_F(Archive, FabLinesBeginningWithSemicolonKeepTheFieldClosed) {
  settings();
  write_file("job.cif", refinement);
  write_file("import.cif", import_cif);
  write_file("job.res", res);
  write_file("job.hkl", "   1   0   0   10.00    1.00\n   0   0   0    0.00    0.00\n");
  write_file("job.fab", ";\n   1   0   0    1.00    2.00\n");
  auto r = run_tessor({"CREATE_ARCHIVE", "INCLUDE_HKL"});
  EXPECT_EQ(r.status, 0) << r.screen;
  ASSERT_TRUE(fs::exists("tessor_archive_hkl.cif")) << r.screen;
  const std::string a = read_file("tessor_archive_hkl.cif");
  EXPECT_EQ(text_field(a, "_shelx_fab_file"), (std::vector<std::string>{" ;", "   1   0   0    1.00    2.00"}));
  EXPECT_EQ(text_field(a, "_shelx_hkl_file").size(), 2u);
  EXPECT_NE(r.screen.find("written after one blank"), std::string::npos) << r.screen;
}

// The lines of `text` from the first one equal to `from`, `count` of them.
std::vector<std::string> lines_from(const std::string& text, const std::string& from, std::size_t count) {
  const auto v = lines_of(text);
  const auto at = std::find(v.begin(), v.end(), from);
  if (at == v.end()) return {};
  return std::vector<std::string>(at, at + static_cast<long>(std::min<std::size_t>(count, v.end() - at)));
}

TEST_F(Archive, DataBlockCarriesCollectionRefinementAndSqueezeItems) {
  // A CAD4 setting, a refinement with Friedel coverage and a SQUEEZE
  // listing beside it.
  settings("[DEVICE]\ndiffractometer = CAD4\n");
  std::string cif = refinement;
  const std::string gt = "_reflns_number_gt     3773\n";
  ASSERT_NE(cif.find(gt), std::string::npos);
  cif.insert(cif.find(gt) + gt.size(),
             "_reflns_Friedel_coverage 0.743\n_reflns_Friedel_fraction_max 0.712\n_reflns_Friedel_fraction_full 0.745\n");
  write_file("job.cif", cif);
  write_file("import.cif", import_cif);
  write_file("job.res", res);
  write_file("sqz.sqf", "first line, left out\n_platon_squeeze_details ?\n");
  auto r = run_tessor({"CREATE_ARCHIVE"});
  ASSERT_EQ(r.status, 0) << r.screen;
  const std::string a = read_file("tessor_archive.cif");
  // Values of the source CIF, the standards of a CAD4, the probe of the
  // device preset.
  const std::vector<std::string> collection = {
      "_diffrn_ambient_temperature             100(2)",
      "_diffrn_radiation_wavelength            0.71073",
      "_diffrn_radiation_type                  MoK\\a",
      "_diffrn_radiation_probe                 x-ray",
      "_diffrn_radiation_source                'fine-focus sealed tube'",
      "_diffrn_radiation_monochromator         graphite",
      "_diffrn_standards_number                ?",
      "_diffrn_standards_interval_count        ?",
      "_diffrn_standards_interval_time         ?",
      "_diffrn_standards_decay_%               ?",
      "_diffrn_reflns_av_r_equivalents         0.1182",
      "_diffrn_reflns_av_uneti/neti            0.0500",
      "_diffrn_reflns_number                   91832",
  };
  EXPECT_EQ(lines_from(a, collection[0], collection.size()), collection) << a;
  const std::vector<std::string> friedel = {
      "_reflns_threshold_expression            >2sigma(I)",
      "_reflns_Friedel_coverage                0.743",
      "_reflns_Friedel_fraction_max            0.712",
      "_reflns_Friedel_fraction_full           0.745",
      "",
      "_reflns_special_details",
      ";",
      "Reflections were merged by SHELXL according to the crystal",
      "class for the calculation of statistics and refinement.",
      "",
      "_reflns_Friedel_fraction is defined as the number of unique",
      "Friedel pairs measured divided by the number that would be",
      "possible theoretically, ignoring centric projections and",
      "systematic absences.",
      ";",
  };
  EXPECT_EQ(lines_from(a, friedel[0], friedel.size()), friedel) << a;
  EXPECT_EQ(lines_from(a, "_refine_ls_weighting_details", 3),
            (std::vector<std::string>{
                "_refine_ls_weighting_details",
                "        'calc w=1/[\\s^2^(Fo^2^)+(0.0414P)^2^+1.1870P] where P=(Fo^2^+2Fc^2^)/3'",
                "_atom_sites_solution_primary            direct"}))
      << a;
  // Expected transmission from mu = 0.109 mm-1 and the crystal's largest
  // and smallest sizes, 0.19 and 0.09 mm: exp(-mu x).
  EXPECT_NE(a.find("\n_exptl_absorpt_correction_T_min                         0.980\n"), std::string::npos) << a;
  EXPECT_NE(a.find("\n_exptl_absorpt_correction_T_max                         0.990\n"), std::string::npos);
  // The SQUEEZE listing without its first line.
  EXPECT_NE(a.find("SQUEEZE RESULTS"), std::string::npos);
  EXPECT_NE(a.find("\n_platon_squeeze_details ?\n"), std::string::npos) << a;
  EXPECT_EQ(a.find("first line, left out"), std::string::npos);
  EXPECT_NE(r.screen.find("  > _space group                           features extracted from job.cif [P 21 21 21]"),
            std::string::npos)
      << r.screen;

  // Without a Friedel coverage, another diffractometer and NO_SQUEEZE:
  // none of these lines.
  settings("[DEVICE]\ndiffractometer = APEX\n");
  write_file("job.cif", refinement);
  r = run_tessor({"CREATE_ARCHIVE", "NO_SQUEEZE", "NO_DETAILS"});
  ASSERT_EQ(r.status, 0) << r.screen;
  const std::string b = read_file("tessor_archive.cif");
  for (const char* gone : {"_diffrn_standards_number", "_reflns_Friedel_coverage", "_reflns_special_details",
                           "SQUEEZE RESULTS"})
    EXPECT_EQ(b.find(gone), std::string::npos) << gone;
  EXPECT_EQ(r.screen.find("features extracted from"), std::string::npos) << r.screen;
}

// The facility's sample ID is asked of the facility operator once per
// sample (kept in vardex_id); a facility crystallographer gets the
// deposition details in the header.
TEST_F(Archive, FacilityOperatorAndCrystallographers) {
  struct Case {
    const char* what;
    std::string user, stored, input, want;
    bool asked, stored_after;
  };
  const std::vector<Case> cases = {
      {"typed number gets the prefix", "Smith", "", "421\n", "19-421", true, true},
      {"typed ID kept as typed", "smithson", "", "19-055\n", "19-055", true, true},
      {"empty answer", "Smith", "", "\n", "19-", true, true},
      {"end of input keeps the placeholder", "Smith", "", "", "19-xxx", true, false},
      {"earlier run's file, no question", "Smith", "19-300\n", "", "19-300", false, true},
      {"another user is not asked", "Jones", "", "", "19-xxx", false, false},
  };
  write_file("job.cif", refinement);
  write_file("import.cif", import_cif);
  write_file("job.res", res);
  for (const Case& c : cases) {
    fs::remove("vardex_id");
    if (!c.stored.empty()) write_file("vardex_id", c.stored);
    settings("facility_operator = SMITH\n[USER]\nname = " + c.user + "\n");
    auto r = run_tessor({"CREATE_ARCHIVE"}, c.input);
    ASSERT_EQ(r.status, 0) << c.what << "\n" << r.screen;
    EXPECT_EQ(r.screen.find("  >> Enter Vardex ID (19-xxx): ") != std::string::npos, c.asked) << c.what;
    const std::string a = read_file("tessor_archive.cif");
    std::string line = "# Vardex ID         : " + c.want;
    line.resize(79, ' ');
    EXPECT_NE(a.find("\n" + line + "#\n"), std::string::npos) << c.what << "\n" << a.substr(0, 2000);
    EXPECT_EQ(fs::exists("vardex_id"), c.stored_after) << c.what;
    if (c.stored_after) EXPECT_EQ(read_file("vardex_id"), c.want + "\n") << c.what;
  }
  fs::remove("vardex_id");

  // The deposition details of a facility crystallographer, between the
  // identification lines and the closing lines.
  settings("include_experimenter = 1\nfacility_crystallographers = Dupont, SMI\n"
           "facility_address = Facility for X-ray diffraction | 1 Crystal Road, 35000 Town\n"
           "[USER]\nname = Smith\nfirst_name = Ann\nemail = ann.smith@example.org\nCSD_affiliation = Facility\n"
           "CSD_country = France\norcid = 0000-0002-1825-0097\n");
  auto r = run_tessor({"CREATE_ARCHIVE"});
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_EQ(r.screen.find("Enter Vardex ID"), std::string::npos);
  const std::string a = read_file("tessor_archive.cif");
  std::vector<std::string> block;
  for (const std::string& t :
       {"#", "# Please use the following crystallographer details for CIF file deposition", "# at CCDC or FIZ Karsruhe :",
        "#", "# Crystallographer name : ANN SMITH", "# Publishing name :       ANN SMITH",
        "# Email adress :          ann.smith@example.org", "# Affiliation :           Facility",
        "# Country :               France", "# ORCID ID :              0000-0002-1825-0097", "#",
        "# Please use the following address for further publication:", "#", "# B. Experimenter",
        "# Facility for X-ray diffraction", "# 1 Crystal Road, 35000 Town", "#"}) {
    std::string l = t;
    l.resize(79, ' ');
    block.push_back(l + "#");
  }
  block.push_back(std::string(80, '#'));
  const std::string rule = "#" + std::string(78, '-') + "#";
  auto got = lines_from(a, rule, 200);
  // The block follows the second rule line of the header.
  got = lines_from(a, "# Proposer          : A. Proposer [T1]" + std::string(41, ' ') + "#", 3 + block.size());
  ASSERT_EQ(got.size(), 3 + block.size()) << a.substr(0, 3000);
  EXPECT_EQ(std::vector<std::string>(got.begin() + 3, got.end()), block) << a.substr(0, 3000);

  // No crystallographer of that name: no block.
  settings("facility_crystallographers = Dupont\n[USER]\nname = Smith\n");
  r = run_tessor({"CREATE_ARCHIVE"});
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_EQ(read_file("tessor_archive.cif").find("crystallographer details"), std::string::npos);
}

// CIFDEP puts the authors' block before the structure's block; a sample
// named "global" keeps its block name and the authors' block takes another.
TEST_F(Archive, AuthorsBlockWithCifdep) {
  settings("[USER]\nname = Smith\nfirst_name = Ann\n");
  write_file("job.cif", refinement);
  write_file("job.res", res);
  for (const auto& [sample, authors] : {std::pair<std::string, std::string>{"xr42", "data_global"},
                                        {"global", "data_global_author"}}) {
    std::string import = import_cif;
    import.replace(import.find("xr42"), 4, sample);
    write_file("import.cif", import);
    auto r = run_tessor({"CREATE_ARCHIVE", "CIFDEP"});
    ASSERT_EQ(r.status, 0) << r.screen;
    const std::string a = read_file("tessor_archive.cif");
    const std::size_t at = a.find("\n" + authors + "\n"), block = a.find("\ndata_" + sample + "\n");
    ASSERT_NE(at, std::string::npos) << a.substr(0, 3000);
    ASSERT_NE(block, std::string::npos);
    EXPECT_LT(at, block);
    EXPECT_NE(a.find("\n_publ_contact_author_name           'Smith, Ann'\n"), std::string::npos);
    EXPECT_LT(a.find("_publ_contact_author_name"), block);
  }
}

// The loops of each case of tools/make_tessor_archive_fixture.py as gemmi
// reads them from the source: tag (lower case) to its values in row order.
std::map<std::string, std::map<std::string, std::vector<std::string>>> gemmi_loops() {
  std::map<std::string, std::map<std::string, std::vector<std::string>>> loops;
  for (const std::string& l : lines_of(read_file(data_dir + "archive_loops_gemmi.txt"))) {
    if (l.empty() || l[0] == '#') continue;
    const std::size_t a = l.find('\t'), b = l.find('\t', a + 1);
    std::string v;
    for (std::size_t i = b + 1; i < l.size(); ++i) {
      if (l[i] == '\\' && i + 1 < l.size()) {
        v += l[i + 1] == 'n' ? '\n' : l[i + 1];
        ++i;
      } else {
        v += l[i];
      }
    }
    loops[l.substr(0, a)][brtl::lower(l.substr(a + 1, b - a - 1))].push_back(v);
  }
  return loops;
}

// The loops of the data block of `text` named `block` as the suite's CIF
// reader splits them: tag to its values in row order.
std::map<std::string, std::vector<std::string>> suite_loops(const std::string& text, const std::string& block) {
  const std::vector<std::string> lines = lines_of(text);
  const auto at = std::find(lines.begin(), lines.end(), "data_" + block);
  if (at == lines.end()) return {};
  namespace syntax = BRTL_IO_Formats::detail::cif_syntax;
  const syntax::Block b = syntax::parse_block(std::span<const std::string>(lines), static_cast<int>(at - lines.begin()) + 1,
                                              static_cast<int>(lines.size()), [](std::string_view) { return true; });
  std::map<std::string, std::vector<std::string>> out;
  for (const syntax::Loop& loop : b.loops)
    for (std::size_t c = 0; c < loop.tags.size(); ++c)
      for (std::size_t r = 0; r < loop.rows(); ++r)
        out[loop.tags[c]].emplace_back(loop.values[r * loop.tags.size() + c].text());
  return out;
}

// A refinement CIF whose atom-type loop gives a text field in each row (as
// refinement programs write the scattering source) was archived with the
// loop cut after the first row's 17 values, status 0; a file of 21 blocks
// whose first is a global block gave the archive of that block alone (no
// atoms).  Each archive, of both roads (CREATE_ARCHIVE and the completion of
// an outside package's archive), now holds every value of every loop it
// copies as gemmi reads them from the source, read back by the suite's own
// CIF reader; the block archived is the one the structure is read from, and
// the screen says which.  The files go through gemmi and iotbx as well (the
// test labelled cif_check).
TEST_F(Archive, LoopsWithTextFieldsAndTheBlockOfTheStructureComeWhole) {
  const auto want = gemmi_loops();
  struct Case {
    const char* id;        // of the fixture
    std::string source;    // the refinement CIF
    bool outside;          // the outside package's road (ARCHIVE.CIF)
    const char* block;     // the data block written
    const char* said;      // on the screen ("" for none)
  } cases[] = {
      {"thpp", lib_data + "thpp.cif", false, "global", ""},
      {"thpp", lib_data + "thpp.cif", true, "ARCHIVE", ""},
      {"hashizume", data_dir + "cif/hashizume.cif", false, "ethyl98K",
       "    > job.cif holds 21 data blocks: the structure of data_ethyl98K (line 119) is read.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + (c.outside ? " (outside archive)" : ""));
    for (const char* f : {"job.cif", "archive.cif", "tessor_archive.cif", "archive_tessor.cif"}) fs::remove(f);
    fs::create_directories("ARCHIVE_run");
    std::string written;
    if (c.outside) {
      // Run in a folder whose name gives the compound, as a collection's.
      fs::current_path("ARCHIVE_run");
      write_file("archive.cif", read_file(c.source));
      const auto r = run_tessor({"archive.cif"});
      EXPECT_EQ(r.status, 0) << r.screen;
      written = read_file("archive_tessor.cif");
      fs::current_path("..");
    } else {
      write_file("job.cif", read_file(c.source));
      const auto r = run_tessor({"CREATE_ARCHIVE", "job.cif"}, "y\n");
      EXPECT_EQ(r.status, 0) << r.screen;
      EXPECT_NE(r.screen.find("   >>> tessor_archive.cif file has been created."), std::string::npos) << r.screen;
      if (*c.said) EXPECT_NE(r.screen.find(c.said), std::string::npos) << r.screen;
      written = read_file("tessor_archive.cif");
    }
    const auto got = suite_loops(written, c.block);
    ASSERT_FALSE(got.empty()) << "no data_" << c.block << " block:\n" << written;
    const auto& source = want.at(c.id);
    ASSERT_GT(source.size(), 30u);
    for (const auto& [tag, values] : source) {
      const auto g = got.find(tag);
      if (g == got.end()) {
        ADD_FAILURE() << tag << " is not in the archive";
        continue;
      }
      EXPECT_EQ(g->second, values) << tag;
    }
  }
}

TEST(ArchiveDate, LongFormKeepsFourDigitYears) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"15/01/19", "15 janvier 2019"},     {"15/01/2019", "15 janvier 2019"}, {"3/12/1999", "3 decembre 1999"},
      {"1/1/20", "1 1 20"},                {"2019-01-15", "  2019-01-15"},
  };
  for (const auto& [in, want] : cases) {
    std::string d = in;
    tessor::DATE_FORMAT_2(d);
    EXPECT_EQ(d, want) << in;
  }
}

// The completion of an outside package's archive CIF (first argument
// ARCHIVE.CIF), run in a folder named as a data collection is:
// <sample>_<date>.
struct OutsideArchive : tessor_test::OwnFolder {
  OutsideArchive() : OwnFolder("outside_") {}
  fs::path collection;
  void SetUp() override {
    OwnFolder::SetUp();
    collection = fs::current_path() / "abc123_2019-10-04";
    fs::create_directories(collection / "wingx");
    fs::current_path(collection);
    write_file("tessor.ini", "[ARCHIVE_AND_REPORT]\ninclude_RES_file = 1\n");
  }
  void TearDown() override {
    unsetenv("WINGXDIR");
    OwnFolder::TearDown();
  }
};

const std::string banners =
    "#==============================================================================\n"
    "#  CIF files read  :  job.cif\n"
    "#==============================================================================\n";

TEST_F(OutsideArchive, CompletesTheArchiveWithHeaderAuthorsAndShelxlFiles) {
  // The outside package's settings name the structure whose .res goes in;
  // one of its lines begins with ";".
  const std::string wingx = (collection / "wingx").string();
  write_file("wingx/wingx.ini", "[Settings]\nStructureDirectory=" + collection.string() + "\nStructureName=thpp\n");
  setenv("WINGXDIR", wingx.c_str(), 1);
  const std::string res = read_file(lib_data + "thpp.ins");
  write_file("thpp.res", res + ";odd line\nEND\n");
  // The outside package's archive ends its refinement items with the rms.
  std::string cif = read_file(lib_data + "cu3182sup1.cif");
  const std::string after = "_refine_diff_density_min     -0.314\n";
  ASSERT_NE(cif.find(after), std::string::npos);
  cif.insert(cif.find(after) + after.size(), "_refine_diff_density_rms     0.062\n");
  write_file("archive.cif", banners + cif);
  auto r = run_tessor({"archive.cif", "CIFDEP", "ACTA"});
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_FALSE(fs::exists("archive_tessor.cif.part"));
  EXPECT_NE(r.screen.find("TESSOR routine : "), std::string::npos);
  EXPECT_NE(r.screen.find("Results in CIF format are stored in archive_tessor.cif file."), std::string::npos);
  const std::string a = read_file("archive_tessor.cif");
  const auto v = lines_of(a);
  const std::string frame = "#" + std::string(76, '-') + "#";
  // The framed header before the block named after the folder.
  auto at = std::find(v.begin(), v.end(), "data_ABC123");
  ASSERT_NE(at, v.end()) << a;
  const std::size_t d = static_cast<std::size_t>(at - v.begin());
  ASSERT_GT(d, 8u);
  const std::vector<std::string> head = {"#  Date of diffraction experiment : 2019-10-04                               #", frame, "", frame,
      frame, ""};
  EXPECT_EQ(std::vector<std::string>(v.begin() + static_cast<long>(d - 6), v.begin() + static_cast<long>(d)), head);
  EXPECT_EQ(v[d - 8], frame);
  EXPECT_EQ(v[d - 7].rfind("#  CIF file completed and formatted by TESSOR (", 0), 0u);
  EXPECT_EQ(v[d - 7].size(), 78u);
  // The end lines.
  ASSERT_GE(v.size(), 3u);
  EXPECT_EQ(v[v.size() - 2], "#===END OF CIF FILE FOR ABC123" + std::string(47, ' ') + "#");
  EXPECT_EQ(v.back(), frame);
  // The author block: blank e-mail and ORCID get "?", the archive's own
  // data_global keeps its name alone.
  EXPECT_NE(a.find("\ndata_global_author\n"), std::string::npos);
  EXPECT_NE(a.find("\n_publ_contact_author_email          ?\n"), std::string::npos);
  EXPECT_NE(a.find("\n_publ_contact_author_id_orcid       ?\n"), std::string::npos);
  // The text block: the moiety with its counts marked.
  EXPECT_NE(a.find("The molecule of the title compound C~17~H~18~N~4~O~4~,H~2~O\n"), std::string::npos);
  // The input's moiety is kept, quoted once.
  EXPECT_NE(a.find("\n_chemical_formula_moiety                'C17 H18 N4 O4, H2 O'\n"), std::string::npos);
  // The .res lines without trailing blanks, the ";" line after one blank,
  // the field closed.
  std::vector<std::string> want = {" .res SHELXL file: thpp.res", std::string(65, '.')};
  for (const std::string& l : lines_of(res)) want.emplace_back(brtl::trim_right(l));
  want.push_back(" ;odd line");
  want.push_back("END");
  EXPECT_EQ(text_field(a, "_iucr_refine_instructions_details"), want);
  EXPECT_NE(a.find("\n;\n# End of res file\n"), std::string::npos);
  // The archive's correction type never comes through; the torsion angles
  // line up on their decimal points.
  EXPECT_EQ(a.find("_exptl_absorpt_correction_type"), std::string::npos);
  std::vector<std::size_t> points;
  bool in = false;
  for (const std::string& l : v) {
    if (l.find("_geom_torsion_publ_flag") != std::string::npos) { in = true; continue; }
    if (in && l.empty()) break;
    if (in) {
      const auto w = tessor_test::lines_of(l);
      std::size_t p = l.find('(');
      points.push_back(l.rfind('.', p));
    }
  }
  ASSERT_GT(points.size(), 3u);
  for (std::size_t p : points) EXPECT_EQ(p, points[0]) << a;
}

TEST_F(OutsideArchive, SmallArchiveWithoutHydrogensOrSymmetryLoop) {
  // The formula's value on the next line, no hydrogen atom, no operator
  // loop, no outside package: nothing embedded.
  // No archive yet: a stop with no file left.
  auto r = run_tessor({"archive.cif"});
  EXPECT_NE(r.status, 0) << r.screen;
  EXPECT_FALSE(fs::exists("archive_tessor.cif"));
  EXPECT_EQ(r.screen.find("Results in CIF format are stored"), std::string::npos) << r.screen;
  write_file("archive.cif", banners +
                                "data_x\n_chemical_formula_moiety\n'Na Cl'\n_chemical_formula_sum 'Cl Na'\n"
                                "_cell_length_a 5.64\n_cell_length_b 5.64\n_cell_length_c 5.64\n"
                                "_atom_sites_solution_hydrogens geom\n_refine_ls_hydrogen_treatment constr\n"
                                "_exptl_absorpt_correction_type multi-scan\n"
                                "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
                                "_atom_site_fract_y\n_atom_site_fract_z\nNa1abc Na 0 0 0\nCl1 Cl 0.5 0.5 0.5\n\n"
                                "_refine_diff_density_rms 0.1\n");
  r = run_tessor({"archive.cif"});
  ASSERT_EQ(r.status, 0) << r.screen;
  const std::string a = read_file("archive_tessor.cif");
  EXPECT_NE(a.find("\n_chemical_formula_moiety                'Na Cl'\n_chemical_formula_sum"), std::string::npos)
      << a;
  for (const char* gone : {"_atom_sites_solution_hydrogens", "_refine_ls_hydrogen_treatment",
                           "_iucr_refine_instructions_details", "data_global"})
    EXPECT_EQ(a.find(gone), std::string::npos) << gone;
  // Fields of 5 columns for the label, 3 for the type and 13 for each
  // coordinate; a six-character label is kept whole: its column widens.
  EXPECT_NE(a.find("\nNa1abc Na 0            0            0\nCl1    Cl 0.5          0.5          0.5\n"),
            std::string::npos)
      << a;
  EXPECT_NE(a.find("\n_cell_length_a 5.64\n"), std::string::npos);
}

// An archive without an operator loop gets the operators of the group its
// own symbol (or Hall symbol) names; its bond rows take fields of 5, 5, 12,
// 12 and 12 columns, widened for a longer value.
TEST_F(OutsideArchive, OperatorsFromTheArchivesSymbolAndBondFields) {
  const std::string body =
      "_cell_length_a 5.1\n_cell_length_b 6.2\n_cell_length_c 7.3\n_cell_angle_beta 101.5\n"
      "loop_\n_geom_bond_atom_site_label_1\n_geom_bond_atom_site_label_2\n_geom_bond_distance\n"
      "_geom_bond_site_symmetry_2\n_geom_bond_publ_flag\n"
      "C1 C2 1.523(3) . ?\nC2 O1 10.12(2) 2_655 ?\nC10AB C2 1.400(4) . ?\n\n";
  // The operators of P 1 21/c 1 (International Tables, unique axis b).
  const std::vector<std::string> p21c = {"-x,-y,-z", "-x,y+1/2,-z+1/2", "x,-y+1/2,z+1/2", "x,y,z"};
  for (const std::string symbol : {"_space_group_name_H-M_alt 'P 21/c'", "_space_group_name_Hall '-P 2ybc'"}) {
    write_file("archive.cif", banners + "data_x\n" + symbol + "\n" + body);
    auto r = run_tessor({"archive.cif"});
    ASSERT_EQ(r.status, 0) << r.screen;
    const std::string a = read_file("archive_tessor.cif");
    const auto v = lines_of(a);
    auto at = std::find(v.begin(), v.end(), "_space_group_symop_operation_xyz");
    ASSERT_NE(at, v.end()) << symbol << "\n" << a;
    ASSERT_EQ(at[-1], "loop_");
    std::vector<std::string> ops;
    for (auto k = at + 1; k != v.end() && k->size() > 2 && k->front() == '\''; ++k) {
      std::string o;
      for (char c : k->substr(1, k->size() - 2))
        if (c != ' ') o += c;
      ops.push_back(o);
    }
    std::sort(ops.begin(), ops.end());
    EXPECT_EQ(ops, p21c) << symbol << "\n" << a;
    // The loop stands before the cell.
    EXPECT_NE(a.find("\n \n_cell_length_a 5.1\n"), std::string::npos) << a;
    const std::vector<std::string> rows = {"C1    C2    1.523(3)   .           ?",
                                           "C2    O1   10.12(2)    2_655       ?",
                                           "C10AB C2    1.400(4)   .           ?"};
    auto flag = std::find(v.begin(), v.end(), "_geom_bond_publ_flag");
    ASSERT_NE(flag, v.end());
    EXPECT_EQ(std::vector<std::string>(flag + 1, flag + 4), rows) << a;
  }
  // An archive with its own operators gets no second loop.
  write_file("archive.cif", banners + "data_x\n_space_group_name_H-M_alt 'P 21/c'\nloop_\n"
                                      "_space_group_symop_operation_xyz\n'x, y, z'\n'-x, y+1/2, -z+1/2'\n"
                                      "'-x, -y, -z'\n'x, -y+1/2, z+1/2'\n\n" + body);
  auto r = run_tessor({"archive.cif"});
  ASSERT_EQ(r.status, 0) << r.screen;
  const std::string a = read_file("archive_tessor.cif");
  EXPECT_EQ(a.find("_space_group_symop_operation_xyz"), a.rfind("_space_group_symop_operation_xyz")) << a;
}

// The atom-site rows of a SHELXL archive: label 5, type 3, coordinates
// and U 13 columns each, then adp type 5, occupancy 2, multiplicity 2, calc
// flag 5, refinement flags 3, disorder assembly and group 2; a negative
// value starts one column to the left, a longer one widens its column.
TEST_F(OutsideArchive, AtomSiteRowsTakeTheirFields) {
  std::string cif = banners + "data_x\n_space_group_name_H-M_alt 'P 1'\nloop_\n_atom_site_label\n";
  for (const char* n : {"type_symbol", "fract_x", "fract_y", "fract_z", "U_iso_or_equiv", "adp_type", "occupancy",
                        "symmetry_multiplicity", "calc_flag", "refinement_flags", "disorder_assembly",
                        "disorder_group"})
    cif += std::string("_atom_site_") + n + "\n";
  cif += "C1 C 0.1234(5) -0.1234(5) 0.5 0.0122(5) Uani 1 1 d . . .\n"
         "O1A O -0.1234(5) 0.25 0.75 0.020 Uani 0.512(4) 1 d P A 1\n\n";
  write_file("archive.cif", cif);
  auto r = run_tessor({"archive.cif"});
  ASSERT_EQ(r.status, 0) << r.screen;
  const auto v = lines_of(read_file("archive_tessor.cif"));
  auto at = std::find(v.begin(), v.end(), "_atom_site_disorder_group");
  ASSERT_NE(at, v.end());
  const std::vector<std::string> rows = {
      std::string("C1   ") + "C  " + " 0.1234(5)   " + "-0.1234(5)   " + "0.5          " + "0.0122(5)    " + "Uani " +
          "1        " + "1 " + "d    " + ".  " + ". " + ".",
      std::string("O1A  ") + "O  " + "-0.1234(5)   " + " 0.25        " + "0.75         " + "0.020        " + "Uani " +
          "0.512(4) " + "1 " + "d    " + "P  " + "A " + "1"};
  EXPECT_EQ(std::vector<std::string>(at + 1, at + 3), rows);
}

}  // namespace
