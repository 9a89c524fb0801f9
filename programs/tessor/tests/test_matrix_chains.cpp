// Changes of setting one after the other, and the conversions between
// hexagonal and rhombohedral axes, run as a user runs the program: the cell,
// every operator and the atoms of the CIF and SHELX files written next are
// those of cctbx's change of basis (tools/make_tessor_matrix_chain_fixture.py).
// A change the group cannot follow leaves no file holding another crystal.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "brtl_text.h"
#include "tessor_calculations.h"
#include "tessor_test_cif_atoms.h"
#include "tessor_test_operators.h"
#include "tessor_test_util.h"

namespace fs = std::filesystem;
using namespace tessor_test_ops;

namespace {

struct Chain {
  std::string name, job;
  std::vector<std::string> steps;
  std::vector<double> cell;
  std::vector<std::string> ops;
  std::map<std::string, std::array<double, 3>> atoms;  // by label in upper case
};

std::vector<std::string> split(const std::string& text, char at) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string x; std::getline(in, x, at);) out.emplace_back(brtl::trim(x));
  return out;
}

// Every case of the oracle, in its order.
std::vector<Chain> chain_oracle() {
  std::istringstream in(tessor_test::read_file(tessor_test::test_data + "matrix_chain_oracle.txt"));
  std::vector<Chain> out;
  std::map<std::string, std::size_t> at;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = split(line, '|');
    if (f.size() < 3) continue;
    if (!at.count(f[1])) {
      at[f[1]] = out.size();
      out.push_back({});
      out.back().name = f[1];
    }
    Chain& c = out[at[f[1]]];
    if (f[0] == "job") c.job = f[2];
    if (f[0] == "steps") c.steps = split(f[2], ';');
    if (f[0] == "cell") {
      std::istringstream w(f[2]);
      for (double v; w >> v;) c.cell.push_back(v);
    }
    if (f[0] == "ops") c.ops = split(f[2], ';');
    if (f[0] == "atom" && f.size() == 4) {
      std::istringstream w(f[3]);
      std::array<double, 3> x{};
      w >> x[0] >> x[1] >> x[2];
      c.atoms[upper(f[2])] = x;
    }
  }
  return out;
}

struct MatrixChains : tessor_test::OwnFolder {
  MatrixChains() : OwnFolder("matrix_chains_") {}
};

}  // namespace

// R 3, R -3, R 3 2, R 3 m, R 3 c, R -3 m and R -3 c on hexagonal and on
// rhombohedral axes, P 31 2 1, P 61 2 2, F d d d, P 21/c and C 2/c, each
// under two matrices: back to where it was (after a first matrix that
// leaves a setting of no table number, b,c,a, -a,-b,c or a-b,a,c) and on to
// another setting; the R groups also through HEX_RHOMB, RHOMB_HEX and the
// hexagonal-to-rhombohedral matrix (|det| 1/3, 3).
TEST(CorrectRuns, TessorChainsOfMatricesAndAxisConversionsGiveCctbxChangeOfBasis) {
  const std::vector<Chain> chains = chain_oracle();
  ASSERT_GE(chains.size(), 100u);
  const fs::path top = fs::current_path() / "matrix_chains_correct_runs";
  fs::remove_all(top);
  fs::create_directories(top);
  for (const Chain& c : chains) [&] {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.job.empty());
    ASSERT_FALSE(c.steps.empty());
    ASSERT_EQ(c.cell.size(), 6u);
    fs::create_directory(top / c.name);
    const InFolder in(top / c.name);
    std::string line = ";" + c.job;
    for (const std::string& s : c.steps) line += ";" + s;
    const auto r = tessor_test::run_tessor({line + ";CREATE_CIF FILE=N.CIF;CREATE_INS FILE=N.INS;"});
    EXPECT_EQ(r.status, 0) << r.screen;
    EXPECT_EQ(r.screen.find("is kept as it was in the old cell"), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find("can not be performed"), std::string::npos) << r.screen;

    ASSERT_TRUE(fs::exists("N.CIF")) << r.screen;
    const std::string cif = tessor_test::read_file("N.CIF");
    const auto s = tessor_test::cif_structure(cif);
    ASSERT_EQ(s.cell.size(), 6u) << cif;
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(s.cell[i], c.cell[i], 2e-4) << i;
    EXPECT_EQ(keys(cif_operators(cif)), keys(c.ops)) << cif;
    std::map<std::string, std::array<double, 3>> sites;
    for (const auto& [label, a] : s.atoms) sites[upper(label)] = a.x;
    expect_same_sites(sites, c.atoms, "CIF");

    ASSERT_TRUE(fs::exists("N.INS")) << r.screen;
    const std::string ins = tessor_test::read_file("N.INS");
    int latt = 0;
    EXPECT_EQ(keys(shelx_operators(ins, latt)), keys(c.ops)) << ins;
    expect_same_sites(shelx_sites(ins), c.atoms, "INS");
  }();
}

// A cell whose axes
// are no lattice vectors of the crystal (P 63/m on rhombohedral axes; the
// rhombohedral axes of the reverse setting of an obverse R -3 c, which
// hold another crystal whatever group is given): the structure files asked
// for next are refused with the reason, as other refused files of a
// keyword line are, and none is written with the group of the old cell.
TEST_F(MatrixChains, AGroupTheNewCellCannotHoldRefusesTheStructureFiles) {
  const struct {
    const char* name;
    const char* job;
    const char* step;
    const char* group;
    const char* off;  // the axes that are no lattice vectors, "" for none
    const char* op;   // else the first operator that is no integral matrix on them
  } cases[] = {
      {"p63m_rhomb", "CELL 6 6 4 90 90 120;SPGR P 63/m;ATOM O1 O 0.21 0.35 0.25", "HEX_RHOMB", "P 63/M",
       "a' = 2/3 1/3 1/3, b' = -1/3 1/3 1/3, c' = -1/3 -2/3 1/3, |determinant| 0.333", ""},
      {"rm3c_reverse_axes", "CELL 4.7589 4.7589 12.991 90 90 120;SPGR R -3 c;ATOM Al1 Al 0 0 0.35216",
       "MATRIX -2/3 -1/3 1/3 1/3 -1/3 1/3 1/3 2/3 1/3", "R -3 C",
       "a' = -2/3 -1/3 1/3, b' = 1/3 -1/3 1/3, c' = 1/3 2/3 1/3, |determinant| 0.333", ""},
  };
  for (const auto& c : cases) [&] {
    SCOPED_TRACE(c.name);
    fs::create_directory(c.name);
    const InFolder in(c.name);
    const auto r = tessor_test::run_tessor({";" + std::string(c.job) + ";" + c.step +
                                            ";CREATE_CIF FILE=N.CIF;CREATE_INS FILE=N.INS;CREATE_PCR FILE=N.PCR;"});
    EXPECT_EQ(r.status, 0) << r.screen;
    const std::string why = *c.off ? "  The new axes are no lattice vectors of the space group " + std::string(c.group) +
                                         " (" + c.off + "), "
                                   : "  The space group " + std::string(c.group) +
                                         " has no integral operators on the new axes (" + c.op +
                                         " is none there): no space group holds the crystal's symmetry in this cell, ";
    for (const char* kind : {"CIF", "INS", "PCR"}) {
      EXPECT_NE(r.screen.find(why + "and a\n    " + kind + " file holds a structure in its cell : CREATE_" + kind +
                              " can not be performed !\n"),
                std::string::npos)
          << kind << "\n"
          << r.screen;
      for (const char* name : {"n.", "N."}) EXPECT_FALSE(fs::exists(std::string(name) + kind)) << kind;
    }
    // An R group on rhombohedral axes it was not turned into: the road to
    // the tables' axes is named (never for axes of another crystal).
    const bool r_group = c.group[0] == 'R' && !*c.off;
    EXPECT_EQ(r.screen.find("  SPGR R -3 c :R gives the group on the rhombohedral axes of the tables (those of "
                            "HEX_RHOMB)\n") != std::string::npos,
              r_group)
        << r.screen;
    // A group given anew in the new cell is that cell's: the files follow.
    const auto again = tessor_test::run_tessor({";" + std::string(c.job) + ";" + c.step + ";SPGR P 1;CREATE_CIF FILE=P.CIF;"});
    EXPECT_EQ(again.status, 0) << again.screen;
    EXPECT_TRUE(fs::exists("P.CIF")) << again.screen;
  }();
}

// After a matrix that leaves the group in a setting of no table number
// (R 3 c with its axes reversed), the group is still the structure's: HKL
// says 0 0 1 is a systematic absence, WRITE_SYM_OP SHELX writes the cards
// of the new setting.
TEST_F(MatrixChains, AGroupOfNoNumberIsStillTheStructuresGroup) {
  fs::copy_file(tessor_test::library_test_data + std::string("cod_caffeine.cif"), "c.cif");
  const auto r = tessor_test::run_tessor({";READ_CIF c.cif;MATRIX -1 0 0 0 -1 0 0 0 1;HKL 0 0 1;WRITE_SYM_OP SHELX;"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find("  0.00   0.00   1.00      <<< not allowed in the current space group!"), std::string::npos)
      << r.screen;
  EXPECT_EQ(r.screen.find("Please enter space group"), std::string::npos) << r.screen;
  // The cards are those of R 3 c in the reverse setting: -x,-y,z turned.
  std::string cards;
  for (const std::string& l : tessor_test::lines_of(r.screen)) {
    const std::string t(brtl::trim(l));
    if (t.rfind("LATT", 0) == 0 || t.rfind("SYMM", 0) == 0) cards += t + "\n";
  }
  int latt = 0;
  const std::vector<std::string> want{"x,y,z",          "-y,x-y,z",        "-x+y,-x,z",       "-y,-x,z+1/2",
                                      "-x+y,y,z+1/2",   "x,x-y,z+1/2"};
  std::vector<std::string> all;
  for (const char* t : {"", "+1/3,+2/3,+1/3", "+2/3,+1/3,+2/3"})
    for (const std::string& w : want) {
      if (!*t) {
        all.push_back(w);
        continue;
      }
      const std::vector<std::string> c = split(w, ','), d = split(t, ',');
      all.push_back(c[0] + d[0] + "," + c[1] + d[1] + "," + c[2] + d[2]);
    }
  EXPECT_EQ(keys(shelx_operators(cards, latt)), keys(all)) << cards;
}

// Every integer coefficient of a new operator is written: 3 was left out.
TEST(MatrixOperatorTexts, EveryIntegerCoefficientIsWritten) {
  const struct {
    std::array<float, 3> row;
    const char* text;
  } cases[] = {{{-2, -1, 0}, "-2x-y"}, {{3, 1, 0}, "+3x+y"}, {{0, -3, 4}, "-3y+4z"}, {{1, 0, 0}, "+x"},
               {{0, 0.5f, 0}, ""},     {{-1.5f, 0, 0}, "-x"}};
  for (const auto& c : cases) {
    brtl::Mat3f rot{};
    rot[0] = c.row;
    std::array<std::string, 3> t;
    tessor::GET_OP_STRING(rot, {0, 0, 0}, t);
    EXPECT_EQ(t[0], c.text);
    // The text reads back as the row it was written from.
    if (std::string(c.text).empty() || c.row[0] == -1.5f) continue;
    std::array<std::string, 3> back{t[0], "y", "z"};
    brtl::Mat3f r{};
    brtl::Vec3f tr{};
    EXPECT_TRUE(tessor::GET_OP_ROT_TRANS(back, r, tr)) << c.text;
    for (std::size_t j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(r[0][j], c.row[j]) << c.text;
  }
}

// MATRIX with NO_UPDATE lists the new cell, atoms and group and leaves the
// structure as it was: the CIF written next is the input's (P 21/c was
// written with the new symbol P 21/a beside the old cell and atoms).
TEST_F(MatrixChains, NoUpdateLeavesTheWholeStructure) {
  const std::string job = "CELL 5 6 7 90 100 90;SPGR P 1 21/c 1;ATOM O1 O 0.1 0.2 0.3";
  const auto r = tessor_test::run_tessor({";" + job + ";MATRIX 0 0 1 0 -1 0 1 0 0 NO_UPDATE;CREATE_CIF FILE=N.CIF;"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find("  > New Space group: P 1 21/a 1"), std::string::npos) << r.screen;
  const auto plain = tessor_test::run_tessor({";" + job + ";CREATE_CIF FILE=P.CIF;"});
  const std::string cif = tessor_test::read_file("N.CIF"), want = tessor_test::read_file("P.CIF");
  EXPECT_EQ(keys(cif_operators(cif)), keys(cif_operators(want))) << cif;
  EXPECT_NE(cif.find("_space_group_name_H-M_alt                'P 1 21/c 1'"), std::string::npos) << cif;
  const auto s = tessor_test::cif_structure(cif), w = tessor_test::cif_structure(want);
  ASSERT_EQ(s.cell.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(s.cell[i], w.cell[i], 1e-5) << i;
  ASSERT_TRUE(s.atoms.count("O1")) << cif;
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(s.atoms.at("O1").x[i], w.atoms.at("O1").x[i], 1e-6) << i;
}
