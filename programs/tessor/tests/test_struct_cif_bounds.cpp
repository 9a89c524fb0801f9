// struct.cif of a job at the bounds the keywords take, written by the solve
// keywords and read by SOLVE_TO_INS as a user runs the two: every count is
// written whole, so that the file reads back and gives its SHELX file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tessor_test_util.h"

namespace fs = std::filesystem;

namespace {

// The current folder while the object lives.
struct InFolder {
  fs::path back = fs::current_path();
  explicit InFolder(const fs::path& p) { fs::current_path(p); }
  ~InFolder() { fs::current_path(back); }
};

struct StructCifBounds : tessor_test::OwnFolder {
  StructCifBounds() : OwnFolder("struct_cif_bounds_") {}
};

std::string solve_data(const std::string& name) { return tessor_test::test_data + "writers/solve/" + name; }

}  // namespace

TEST_F(StructCifBounds, CountsAtTheBoundsAreWrittenWholeAndReadBySolveToIns) {
  const struct {
    const char* name;
    const char* job;
    std::vector<std::string> lines;  // of struct.cif
    const char* screen;              // of the solve run ("" for none)
  } cases[] = {
      // Z of 10000 (the bound of ZUNIT) in an I4 field.
      {"z_10000",
       ";TITL edge;CELL 100 100 100 90 90 90;SPGR P 1;CHEM C1 H2;ZUNIT 10000;FILE import.hkl;CREATE_SOLVE;",
       {"C      10000", "H      20000", "_cell_formula_units_Z                   10000"},
       ""},
      // Atoms in the cell past the I5 field: Z and the formula counts within
      // their bounds.
      {"cell_1000",
       ";TITL edge;CELL 1000 1000 1000 90 90 90;SPGR P 1;CHEM C20 H40;ZUNIT 10000;FILE import.hkl;CREATE_SOLVE;",
       {"C       200000", "H       400000", "_cell_formula_units_Z                   10000"},
       ""},
      // A Z of 1 is estimated from the density: in a 1000 A cell the
      // estimate passes the bound of Z, which is taken instead.
      {"cell_1000_estimate", ";TITL edge;CELL 1000 1000 1000 90 90 90;SPGR P 1;CHEM C1;ZUNIT 1;FILE import.hkl;CREATE_SOLVE;",
       {"C      10000", "_cell_formula_units_Z                   10000"},
       "  ! Z of a density of 1.5 g/cm3: 75218552 is above 10000, the largest Z taken: Z = 10000 is used !\n"},
  };
  fs::create_directories("settings");
  tessor_test::write_file("settings/tessor.ini", "[OPTIONS]\n");
  const std::string settings = (fs::current_path() / "settings").string() + "/";
  for (const auto& c : cases) [&] {
    SCOPED_TRACE(c.name);
    fs::create_directory(c.name);
    const InFolder in(c.name);
    fs::copy_file(solve_data("import.hkl"), "import.hkl");
    const auto solve = tessor_test::run_tessor({c.job});
    EXPECT_EQ(solve.status, 0) << solve.screen;
    if (*c.screen) EXPECT_NE(solve.screen.find(c.screen), std::string::npos) << solve.screen;
    const std::string cif = tessor_test::read_file("struct.cif");
    EXPECT_EQ(cif.find('*'), std::string::npos) << cif;
    const auto lines = tessor_test::lines_of(cif);
    for (const std::string& l : c.lines) EXPECT_NE(std::find(lines.begin(), lines.end(), l), lines.end()) << l << "\n" << cif;
    // The solution beside it: SOLVE_TO_INS reads the file and writes the
    // SHELX file with its cell.
    fs::copy_file(solve_data("import.res"), "import.res");
    setenv("TESSOR", settings.c_str(), 1);
    const auto ins = tessor_test::run_tessor({"SOLVE_TO_INS"}, "rt\n");
    unsetenv("TESSOR");
    EXPECT_EQ(ins.status, 0) << ins.screen;
    EXPECT_EQ(ins.screen.find("struct.cif, line"), std::string::npos) << ins.screen;
    ASSERT_TRUE(fs::exists("job.ins")) << ins.screen;
    const std::string edge = std::string(c.job).find("CELL 1000 ") != std::string::npos ? "1000.0000" : "100.0000";
    EXPECT_NE(tessor_test::read_file("job.ins").find("CELL    0.71073" + std::string(10 - edge.size(), ' ') + edge),
              std::string::npos)
        << tessor_test::read_file("job.ins");
  }();
}
