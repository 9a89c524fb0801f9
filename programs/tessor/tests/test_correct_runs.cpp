// Clean runs of real data (label correct-runs): the README's first job, the
// real SHELX and CIF files of the tests read, and R-int of a real
// reflection file, each with status 0 and no refusal on the screen or in
// the files, the cells those of the independent readers (cctbx for the
// SHELX files, gemmi for the CIFs) and R-int cctbx's.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "brtl_correct_run.h"
#include "tessor_test_oracles.h"
#include "tessor_test_util.h"

namespace {

using brtl_test::expect_clean_run;
using brtl_test::number_after;
using tessor_test::read_file;
using tessor_test::run_tessor;
using tessor_test::write_file;
namespace fs = std::filesystem;

// The six numbers after the first `label` of a screen (" . CELL:" of a
// file read, " > CELL PARAMETERS:" of a typed cell).
std::vector<double> cell_shown(const std::string& screen, const std::string& label = " . CELL:") {
  std::vector<double> v;
  const std::size_t at = screen.find(label);
  if (at == std::string::npos) return v;
  std::istringstream in(screen.substr(at + label.size()));
  for (double x; v.size() < 6 && in >> x;) v.push_back(x);
  return v;
}

TEST(CorrectRuns, TessorReadmeNaclJob) {
  unsetenv("VIREO");
  unsetenv("TESSOR");
  write_file("nacl.qbf",
             "TITL sodium chloride\nCELL 5.64 5.64 5.64 90 90 90\nSPGR F m -3 m\nWAVE 1.5406\nATOM Na1 Na 0 0 0\n"
             "ATOM Cl1 Cl 0.5 0.5 0.5\nCONN\nGEN_HKL 2THETA_MIN=10 2THETA_MAX=60 OUT\nCREATE_INS\n");
  const auto r = run_tessor({"nacl.qbf"});
  expect_clean_run(r, {"nacl.qbf"});
  EXPECT_EQ(cell_shown(r.screen, " > CELL PARAMETERS:"), (std::vector<double>{5.64, 5.64, 5.64, 90, 90, 90}));
  // Six Na-Cl distances of 2.82 A (half the edge) of each atom.
  int na_cl = 0;
  for (std::size_t at = 0; (at = r.screen.find("( NA1  )-( CL1  ): 2.82000", at)) != std::string::npos; ++at) ++na_cl;
  EXPECT_EQ(na_cl, 6) << r.screen;
  EXPECT_TRUE(fs::exists("tessor.ins"));
  EXPECT_NE(read_file("tessor.log").find("( NA1  )-( CL1  ): 2.82000"), std::string::npos);
}

// The SHELX files of the tests, their cells as cctbx reads them
// (shelx_cctbx.txt), and the CIFs, their cells as gemmi reads them
// (cif_structures_gemmi.txt, report/imma_gemmi.txt).
TEST(CorrectRuns, TessorReadsTheRealShelxAndCifFiles) {
  unsetenv("VIREO");
  unsetenv("TESSOR");
  const std::string formats = tessor_test::library_test_data;
  const auto shelx = tessor_test::shelx_oracle(tessor_test::test_data + "shelx_cctbx.txt");
  std::map<std::string, std::vector<double>> gemmi;
  {
    std::istringstream in(read_file(formats + "cif_structures_gemmi.txt"));
    std::string block;
    for (std::string line; std::getline(in, line);) {
      std::istringstream w(line);
      std::string tag;
      w >> tag;
      if (tag == "block") w >> block;
      if (tag == "cell" && !gemmi.count(block)) {
        std::vector<double> c(6);
        for (double& x : c) w >> x;
        gemmi[block] = c;
      }
    }
  }
  struct Case {
    const char* keyword;
    std::string path;
    std::vector<double> cell;
  };
  std::vector<Case> cases;
  for (const char* f : {"thpp.ins", "sucrose_p1.res", "sigi.ins"})
    cases.push_back({"READ_INS", formats + f, {shelx.at(f).cell.begin(), shelx.at(f).cell.end()}});
  cases.push_back({"READ_INS", tessor_test::test_data + "ags4.res",
                   {shelx.at("ags4.res").cell.begin(), shelx.at("ags4.res").cell.end()}});
  for (const char* f : {"cod_NaCl.cif", "cod_TiO2_rutile.cif", "cod_caffeine.cif", "cod_paracetamol.cif",
                        "cod_ZnS_wurtzite.cif", "thpp.cif", "cu3182sup1.cif"})
    cases.push_back({"READ_CIF", formats + f, gemmi.at(f)});
  // BaIn2 (Imma), its cell as gemmi reads it (report/imma_gemmi.txt).
  {
    std::vector<double> cell;
    std::istringstream in(read_file(tessor_test::test_data + "report/imma_gemmi.txt"));
    for (std::string line; std::getline(in, line);) {
      std::istringstream w(line);
      std::string tag, item, value;
      if (w >> tag >> item >> value && tag == "item" && item.rfind("_cell_", 0) == 0 && item != "_cell_volume")
        cell.push_back(std::stod(value.substr(0, value.find('('))));
    }
    ASSERT_EQ(cell.size(), 6u);
    cases.push_back({"READ_CIF", tessor_test::test_data + "report/imma.cif", cell});
  }
  for (const auto& c : cases) {
    const std::string name = fs::path(c.path).filename().string();
    SCOPED_TRACE(name);
    brtl_test::RunFolder folder(name + ".d");
    fs::copy_file(c.path, name);
    const auto r = run_tessor({";" + std::string(c.keyword) + " " + name + ";"});
    expect_clean_run(r, {name});
    const auto got = cell_shown(r.screen);
    ASSERT_EQ(got.size(), 6u) << r.screen;
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], c.cell[i], 1e-3) << i;
  }
}

// R-int of thpp.hkl (14,205 reflections) in P 1 21/n 1: cctbx's 5.4363 %
// (reflections/thpp_cctbx_rint.txt) and its 294 absences.
TEST(CorrectRuns, TessorRintOfThpp) {
  unsetenv("VIREO");
  unsetenv("TESSOR");
  fs::copy_file(tessor_test::test_data + "reflections/thpp.hkl", "thpp.hkl");
  const auto r = run_tessor({";CELL 6.9196 14.5749 9.7248 90 90.637 90;WAVE 0.71073;SPGR P 1 21/n 1;"
                             "FILE thpp.hkl;RINT;"});
  expect_clean_run(r, {"thpp.hkl"});
  std::istringstream oracle(read_file(tessor_test::test_data + "reflections/thpp_cctbx_rint.txt"));
  std::string line;
  std::getline(oracle, line);
  std::getline(oracle, line);  // P 1 21/n 1 | 294 | 5.4363 | 2975 | 2975
  ASSERT_EQ(line.rfind("P 1 21/n 1 |", 0), 0u) << line;
  std::istringstream row(line.substr(12));
  double absences = 0, rint = 0;
  char bar = 0;
  ASSERT_TRUE(static_cast<bool>(row >> absences >> bar >> rint));
  EXPECT_NEAR(number_after(r.screen, "    . R_int (%)     = "), rint, 0.03) << r.screen;
  EXPECT_EQ(number_after(r.screen, "    . Number of rejected (absences) reflections          : "), absences);
}

}  // namespace
