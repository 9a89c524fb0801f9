// The space group after a matrix keyword, run as a user runs the program:
// the operators of the new setting in the CIF, SHELX and PCR files written
// next, and the structure each of those files reads back to.  The expected
// operators are the old ones turned here, W' = Q W Q^-1 and w' = Q w with
// Q = (M^-1)^T the coordinate matrix, compared as sets modulo lattice
// translations.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tessor_test_cif_atoms.h"
#include "brtl_test_run.h"
#include "tessor_test_util.h"
#include "tessor_test_operators.h"

namespace fs = std::filesystem;

namespace {

using namespace tessor_test_ops;

M3 mul(const M3& a, const M3& b) {
  M3 c{};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j)
      for (std::size_t k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
  return c;
}

M3 transpose(const M3& a) {
  M3 t{};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j) t[i][j] = a[j][i];
  return t;
}

M3 inverse(const M3& m) {
  const double d = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                   m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  M3 r{};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j) {
      const std::size_t a = (j + 1) % 3, b = (j + 2) % 3, c = (i + 1) % 3, e = (i + 2) % 3;
      r[i][j] = (m[a][c] * m[b][e] - m[a][e] * m[b][c]) / d;
    }
  return r;
}

// The old operators in the cell of rows M: x' = Q x.
std::set<Key> turned(const std::vector<std::string>& ops, const M3& m) {
  const M3 q = transpose(inverse(m)), p = transpose(m);
  std::set<Key> out;
  for (const std::string& t : ops) {
    Op o;
    EXPECT_TRUE(parse_op(t, o)) << t;
    Op n;
    n.r = mul(mul(q, o.r), p);
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t j = 0; j < 3; ++j) n.t[i] += q[i][j] * o.t[j];
    out.insert(key_of(n));
  }
  return out;
}


// The folder's files now, to find the one a run writes.
std::set<std::string> names() {
  std::set<std::string> n;
  for (const auto& e : fs::directory_iterator(".")) n.insert(e.path().filename().string());
  return n;
}

std::string written_cif(const std::set<std::string>& before) {
  for (const std::string& n : names()) {
    const std::string ext = n.size() > 4 ? n.substr(n.size() - 4) : "";
    if (!before.count(n) && (ext == ".cif" || ext == ".CIF")) return n;
  }
  return "";
}


struct MatrixGroup : tessor_test::OwnFolder {
  MatrixGroup() : OwnFolder("matrix_group_") {}
};

}  // namespace

// Each writer after the matrix gives the group in the new setting.  A
// setting no table holds is kept by its operators in the CIF and SHELX
// files, and by its Hall symbol where one names it (P 4 m m with its
// four-fold axis along b): in the CIF and the PCR file, which holds only a
// symbol; where none does (a' = a + b), the PCR file is refused.  A setting
// of the tables (P 21/n with a' = a + c, P 4 m m turned about its axis)
// keeps its Hermann-Mauguin symbol.  Every file read back gives the same
// operators and atoms: the CIF written from it carries them.
TEST_F(MatrixGroup, EveryWriterGivesTheGroupOfTheNewSettingAndItReadsBack) {
  const struct {
    const char* name;
    const char* source;
    const char* matrix;
    M3 m;
    const char* hm;    // the H-M name the CIF gives ("" for none)
    const char* hall;  // the Hall symbol of a setting the tables do not hold
    const char* job;   // keywords of a job without a file ("" for the source)
  } cases[] = {
      {"batio3_bca", "cod_BaTiO3.cif", "0 1 0 0 0 1 1 0 0", {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}, "", "P 4y -2z", ""},
      {"batio3_a_plus_b", "cod_BaTiO3.cif", "1 1 0 0 1 0 0 0 1", {{{1, 1, 0}, {0, 1, 0}, {0, 0, 1}}}, "", "", ""},
      {"thpp_apc", "thpp.cif", "1 0 1 0 1 0 0 0 1", {{{1, 0, 1}, {0, 1, 0}, {0, 0, 1}}}, "P 1 21/a 1", "", ""},
      {"batio3_about_c", "cod_BaTiO3.cif", "0 1 0 -1 0 0 0 0 1", {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}, "P 4 m m", "", ""},
      // Screw axes and translations along the exchanged and reversed axes.
      {"p41212_cmba", "", "0 0 1 0 -1 0 1 0 0", {{{0, 0, 1}, {0, -1, 0}, {1, 0, 0}}}, "", "P 4xcbu 2znu",
       "CELL 5 5 7 90 90 90;SPGR P 41 21 2;ATOM O1 O 0.1 0.2 0.3 0.5"},
  };
  for (const auto& c : cases) [&] {
    SCOPED_TRACE(c.name);
    fs::create_directory(c.name);
    const InFolder in(c.name);
    // P 41 21 2 as the tables give it.
    const std::vector<std::string> p41212{"x,y,z",           "-x,-y,z+1/2",       "-y+1/2,x+1/2,z+1/4",
                                          "y+1/2,-x+1/2,z+3/4", "-x+1/2,y+1/2,-z+1/4", "x+1/2,-y+1/2,-z+3/4",
                                          "y,x,-z",          "-y,-x,-z+1/2"};
    if (*c.source) fs::copy_file(tessor_test::library_test_data + c.source, "s.cif");
    const std::set<Key> want = turned(*c.source ? cif_operators(tessor_test::read_file("s.cif")) : p41212, c.m);
    ASSERT_FALSE(want.empty());
    const std::string read = *c.source ? "READ_CIF s.cif" : c.job;
    // The names the writers give after a CIF, and in a job of no file.
    const std::string ins = *c.source ? "tessor__CIF.INS" : "tessor.ins";
    const std::string pcr = *c.source ? "tessor__CIF.PCR" : "tessor.pcr";
    const std::string qbf = *c.source ? "tessor__CIF.QBF" : "tessor_.QBF";
    const auto r = tessor_test::run_tessor(
        {";" + read + ";MATRIX " + std::string(c.matrix) + ";CREATE_CIF;CREATE_INS;CREATE_PCR;CREATE_QBF;"});
    EXPECT_EQ(r.status, 0) << r.screen;
    const bool named = *c.hm != '\0' || *c.hall != '\0';

    const std::string cif = tessor_test::read_file("tessor_.cif");
    EXPECT_EQ(keys(cif_operators(cif)), want) << cif;
    const std::string hm = "_space_group_name_H-M_alt                ";
    const std::string hall = "_space_group_name_Hall                   ";
    if (*c.hm) {
      EXPECT_NE(cif.find(hm + "'" + c.hm + "'\n"), std::string::npos) << cif;
    } else {
      // No name of the old group as if untransformed.
      EXPECT_NE(cif.find(hm + "'?'\n"), std::string::npos) << cif;
      EXPECT_EQ(cif.find("P 4 m m"), std::string::npos) << cif;
      EXPECT_EQ(cif.find("_space_group_IT_number                    99"), std::string::npos) << cif;
      EXPECT_NE(cif.find(hall + (*c.hall ? "'" + std::string(c.hall) + "'" : std::string("'?'")) + "\n"), std::string::npos)
          << cif;
    }
    int latt = 0;
    EXPECT_EQ(keys(shelx_operators(tessor_test::read_file(ins), latt)), want);
    EXPECT_TRUE(latt == 1 || latt == -1) << latt;
    EXPECT_EQ(fs::exists(pcr), named) << r.screen;
    EXPECT_EQ(fs::exists(qbf), named) << r.screen;
    if (*c.hall)
      EXPECT_NE(tessor_test::read_file(pcr).find("\n" + std::string(c.hall) + "             <--Space group symbol\n"),
                std::string::npos);
    if (!named) {
      EXPECT_NE(r.screen.find("    The space group is known by its operators only, in a setting no space-group symbol "
                              "names, and a\n    PCR file holds a symbol : CREATE_PCR can not be performed !\n"),
                std::string::npos)
          << r.screen;
      EXPECT_EQ(r.screen.find("tessor__CIF.PCR file has been created"), std::string::npos) << r.screen;
      EXPECT_NE(r.screen.find("    QBF file holds a symbol : CREATE_QBF can not be performed !\n"), std::string::npos)
          << r.screen;
    }

    // Each file read back: the CIF it gives holds the same operators and
    // atoms (coordinates, occupancies, U_ij; a PCR's betas keep 5 decimals,
    // the job file of a QBF gives its labels in upper case and only Uiso).
    std::map<std::string, tessor_test::CifAtom> first;
    for (const auto& [label, a] : tessor_test::cif_structure(cif).atoms) first[upper(label)] = a;
    ASSERT_FALSE(first.empty());
    const struct {
      std::string file;
      const char* copy;
      const char* reader;  // "" for the job-file road
      double u;            // 0: the U_ij are not compared
    } backs[] = {{"tessor_.cif", "w.cif", "READ_CIF", 1e-5},
                 {ins, "w.ins", "READ_INS", 1e-5},
                 {pcr, "w.pcr", "READ_PCR", 2e-4},
                 {qbf, "w.qbf", "", 0}};
    for (const auto& b : backs) {
      if (!fs::exists(b.file)) continue;
      SCOPED_TRACE(b.copy);
      const std::string sub = std::string("back_") + b.copy;
      fs::create_directory(sub);
      fs::copy_file(b.file, fs::path(sub) / b.copy);
      const InFolder in_back(sub);
      const auto before = names();
      if (!*b.reader) tessor_test::write_file(b.copy, tessor_test::read_file(b.copy) + "\nCREATE_CIF\n");
      const auto back = *b.reader ? tessor_test::run_tessor({";" + std::string(b.reader) + " " + b.copy + ";CREATE_CIF;"})
                                  : tessor_test::run_tessor({b.copy});
      EXPECT_EQ(back.status, 0) << back.screen;
      const std::string again = written_cif(before);
      ASSERT_FALSE(again.empty()) << back.screen;
      const std::string text = tessor_test::read_file(again);
      EXPECT_EQ(keys(cif_operators(text)), want) << text;
      std::map<std::string, tessor_test::CifAtom> atoms;
      for (const auto& [label, a] : tessor_test::cif_structure(text).atoms) atoms[upper(label)] = a;
      ASSERT_EQ(atoms.size(), first.size()) << text;
      for (const auto& [label, a] : first) {
        ASSERT_TRUE(atoms.count(label)) << label << "\n" << text;
        const auto& g = atoms.at(label);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(g.x[i], a.x[i], 1e-5) << label;
        EXPECT_NEAR(g.occ, a.occ, 1e-4) << label;
        if (b.u == 0) continue;
        ASSERT_EQ(g.uij.size(), a.uij.size()) << label;
        for (std::size_t i = 0; i < a.uij.size(); ++i) EXPECT_NEAR(g.uij[i], a.uij[i], b.u) << label;
      }
    }
  }();
}

// SOLVE_TO_INS writes the Z of struct.cif on its ZERR line, not the one of
// the solution beside it (import.res holds 8).
TEST_F(MatrixGroup, SolveToInsWritesTheZOfStructCif) {
  fs::create_directories("settings");
  tessor_test::write_file("settings/tessor.ini", "[OPTIONS]\n");
  const std::string settings = (fs::current_path() / "settings").string() + "/";
  const std::string solve = tessor_test::test_data + "writers/solve/";
  for (const char* z : {"10000", "3"}) [&] {
    SCOPED_TRACE(z);
    const std::string dir = std::string("z_") + z;
    fs::create_directory(dir);
    const InFolder in(dir);
    fs::copy_file(solve + "import.hkl", "import.hkl");
    const auto made = tessor_test::run_tessor(
        {";TITL edge;CELL 100 100 100 90 90 90;SPGR P 1;CHEM C1 H2;ZUNIT " + std::string(z) + ";FILE import.hkl;CREATE_SOLVE;"});
    EXPECT_EQ(made.status, 0) << made.screen;
    fs::copy_file(solve + "import.res", "import.res");
    setenv("TESSOR", settings.c_str(), 1);
    const auto ins = tessor_test::run_tessor({"SOLVE_TO_INS"}, "rt\n");
    unsetenv("TESSOR");
    EXPECT_EQ(ins.status, 0) << ins.screen;
    ASSERT_TRUE(fs::exists("job.ins")) << ins.screen;
    const std::string text = tessor_test::read_file("job.ins");
    const std::string zerr = "ZERR  " + std::string(8 - std::string(z).size(), ' ') + z + "    0.0000";
    EXPECT_NE(text.find("\n" + zerr), std::string::npos) << text;
  }();
}

// The distances from an atom after the matrix are those of the structure
// before it: CONN uses the group of the new setting, also one known by its
// operators only (it listed no distance at all after a' = a + b).
TEST_F(MatrixGroup, ConnectivityAfterTheMatrixKeepsTheDistances) {
  fs::copy_file(tessor_test::library_test_data + std::string("cod_BaTiO3.cif"), "b.cif");
  auto distances = [](const std::string& screen) {
    std::vector<std::string> d;
    for (const std::string& l : tessor_test::lines_of(screen)) {
      const std::size_t at = l.find("( Ti1  )-(");
      if (at == std::string::npos) continue;
      std::istringstream w(l.substr(l.find("):", at) + 2));
      std::string v;
      w >> v;
      d.push_back(v);
    }
    std::sort(d.begin(), d.end());
    return d;
  };
  const auto before = tessor_test::run_tessor({";READ_CIF b.cif;CONN Ti1;"});
  const std::vector<std::string> want = distances(before.screen);
  ASSERT_EQ(want.size(), 6u) << before.screen;
  for (const char* m : {"1 1 0 0 1 0 0 0 1", "0 1 0 0 0 1 1 0 0", "0 1 0 -1 0 0 0 0 1"}) {
    SCOPED_TRACE(m);
    const auto r = tessor_test::run_tessor({";READ_CIF b.cif;MATRIX " + std::string(m) + ";CONN Ti1;"});
    EXPECT_EQ(r.status, 0) << r.screen;
    EXPECT_EQ(distances(r.screen), want) << r.screen;
  }
}

namespace {

// One case of the cctbx oracle (tools/make_tessor_matrix_group_fixture.py).
struct Turned {
  std::string matrix, file, job;
  std::vector<double> cell;
  std::vector<std::string> ops;
  std::map<std::string, std::array<double, 3>> atoms;  // by label in upper case
};

Turned turned_oracle(const std::string& name) {
  std::istringstream in(tessor_test::read_file(tessor_test::test_data + "matrix_group_oracle.txt"));
  Turned t;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string x; std::getline(fields, x, '|');) f.emplace_back(brtl::trim(x));
    if (f.size() < 3 || f[1] != name) continue;
    if (f[0] == "matrix") t.matrix = f[2];
    if (f[0] == "file") t.file = f[2];
    if (f[0] == "job") t.job = f[2];
    if (f[0] == "cell") {
      std::istringstream w(f[2]);
      for (double v; w >> v;) t.cell.push_back(v);
    }
    if (f[0] == "ops") {
      std::istringstream w(f[2]);
      for (std::string op; std::getline(w, op, ';');) t.ops.emplace_back(brtl::trim(op));
    }
    if (f[0] == "atom" && f.size() == 4) {
      std::istringstream w(f[3]);
      std::array<double, 3> x{};
      w >> x[0] >> x[1] >> x[2];
      t.atoms[upper(f[2])] = x;
    }
  }
  return t;
}


}  // namespace

// Groups x matrices of determinant 1 (rhombohedral groups with the
// threefold axis along b or a, or in a sheared cell, and groups of other
// systems), on the roads a user takes: the command line on a CIF, typed
// keywords, and a keyword file on a SHELX file.  The structure takes the
// turned operators: the CIF and SHELX files written next give cctbx's
// change of basis, cell, every operator and the atoms.
TEST(CorrectRuns, TessorMatrixGivesTheStructureOfCctbxChangeOfBasis) {
  enum class Road { command_line, keyword_file };
  const struct {
    const char* name;
    Road road;
  } cases[] = {
      {"caffeine_bca", Road::command_line},      {"caffeine_cmba", Road::command_line},
      {"caffeine_apc_b_ma", Road::command_line}, {"caffeine_a_b_apc", Road::command_line},
      {"caffeine_rev", Road::command_line},      {"caffeine_bca", Road::keyword_file},
      {"corundum_bca", Road::command_line},      {"corundum_cmba", Road::command_line},
      {"corundum_apc_b_ma", Road::command_line}, {"corundum_a_b_apc", Road::keyword_file},
      {"ilmenite_bca", Road::command_line},      {"ilmenite_a_b_apc", Road::command_line},
      {"bi2te3_apc_b_ma", Road::command_line},   {"linbo3_cmba", Road::keyword_file},
      {"p212121_cmba", Road::command_line},      {"p63m_a_b_apc", Road::command_line},
      {"batio3_bca", Road::command_line},
  };
  for (const auto& c : cases) [&] {
    const bool by_file = c.road == Road::keyword_file;
    const std::string folder = std::string(c.name) + (by_file ? "_ins" : "");
    SCOPED_TRACE(folder);
    const Turned want = turned_oracle(c.name);
    ASSERT_FALSE(want.matrix.empty());
    ASSERT_EQ(want.cell.size(), 6u);
    fs::create_directory(folder);
    const InFolder in(folder);
    std::string read = want.job;
    if (!want.file.empty()) {
      fs::copy_file(tessor_test::library_test_data + want.file, "s.cif");
      read = "READ_CIF s.cif";
    }
    tessor_test::RunOutput r;
    if (by_file) {
      // The structure as the calculator's own SHELX file, then a job file.
      const auto made = tessor_test::run_tessor({";" + read + ";CREATE_INS FILE=S.INS;"});
      ASSERT_EQ(made.status, 0) << made.screen;
      tessor_test::write_file("job.qbf", "READ_INS S.INS\nMATRIX " + want.matrix +
                                             "\nCREATE_CIF FILE=N.CIF\nCREATE_INS FILE=N.INS\n");
      r = tessor_test::run_tessor({"job.qbf"});
    } else {
      r = tessor_test::run_tessor({";" + read + ";MATRIX " + want.matrix + ";CREATE_CIF FILE=N.CIF;CREATE_INS FILE=N.INS;"});
    }
    EXPECT_EQ(r.status, 0) << r.screen;
    EXPECT_EQ(r.screen.find("is kept as it was in the old cell"), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find("form no space group"), std::string::npos) << r.screen;

    const std::string cif = tessor_test::read_file("N.CIF");
    const auto s = tessor_test::cif_structure(cif);
    ASSERT_EQ(s.cell.size(), 6u) << cif;
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(s.cell[i], want.cell[i], 2e-4) << i;
    EXPECT_EQ(keys(cif_operators(cif)), keys(want.ops)) << cif;
    std::map<std::string, std::array<double, 3>> sites;
    for (const auto& [label, a] : s.atoms) sites[upper(label)] = a.x;
    expect_same_sites(sites, want.atoms, "CIF");

    const std::string ins = tessor_test::read_file("N.INS");
    int latt = 0;
    EXPECT_EQ(keys(shelx_operators(ins, latt)), keys(want.ops)) << ins;
    expect_same_sites(shelx_sites(ins), want.atoms, "INS");
  }();
}

// A group known by its operators, with no number of the tables: the scene
// file writes it as its whole list of operators (SYMM lines, the viewer's
// complete list) where no symbol names it, the CEL and ACE files, which
// hold a number only, are refused with the reason and not written, and the
// reflection calculations say why they do not run.  P 4 m m with a' = a + b
// and R 3 c in its reverse setting are named by no symbol, P 4 m m with its
// fourfold axis along b by its Hall symbol.
TEST_F(MatrixGroup, AGroupOfNoNumberIsWrittenByItsOperatorsOrRefused) {
  const struct {
    const char* name;
    const char* source;
    const char* matrix;
    M3 m;
    const char* hall;  // the scene's SPACEG symbol; "": SYMM lines
  } cases[] = {
      {"batio3_a_plus_b", "cod_BaTiO3.cif", "1 1 0 0 1 0 0 0 1", {{{1, 1, 0}, {0, 1, 0}, {0, 0, 1}}}, ""},
      {"caffeine_reverse", "cod_caffeine.cif", "-1 0 0 0 -1 0 0 0 1", {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, ""},
      {"batio3_bca", "cod_BaTiO3.cif", "0 1 0 0 0 1 1 0 0", {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}, "P 4y -2z"},
  };
  for (const auto& c : cases) [&] {
    SCOPED_TRACE(c.name);
    fs::create_directory(c.name);
    const InFolder in(c.name);
    fs::copy_file(tessor_test::library_test_data + c.source, "s.cif");
    const std::vector<std::string> old = cif_operators(tessor_test::read_file("s.cif"));
    // The old operators turned, with the old lattice's translations in the
    // new cell: the whole list (a' = a + b keeps the primitive lattice).
    const std::set<Key> want = turned(old, c.m);
    const auto r = tessor_test::run_tessor({";READ_CIF s.cif;MATRIX " + std::string(c.matrix) +
                                            ";CREATE_QOD FILE=B.QOD;CREATE_CEL FILE=B.CEL;CREATE_ACE FILE=B.ACE;"
                                            "WAVE 1.5406;GEN_HKL 2THETA_MIN=10 2THETA_MAX=60;SF_HKL 1 0 0;"});
    EXPECT_EQ(r.status, 0) << r.screen;
    const std::string qod = tessor_test::read_file("B.QOD");
    std::vector<std::string> symm;
    for (const std::string& l : tessor_test::lines_of(qod))
      if (l.rfind("SYMM ", 0) == 0) symm.push_back(std::string(brtl::trim(l.substr(5))));
    if (*c.hall) {
      EXPECT_NE(qod.find("\nSPACEG  " + std::string(c.hall) + "\n"), std::string::npos) << qod;
      EXPECT_TRUE(symm.empty()) << qod;
    } else {
      EXPECT_EQ(qod.find("SPACEG"), std::string::npos) << qod;
      EXPECT_EQ(keys(symm), want) << qod;
      EXPECT_EQ(symm.size(), want.size()) << qod;
    }
    for (const char* kind : {"CEL", "ACE"}) {
      EXPECT_NE(r.screen.find("    The space group is known by its operators but has no number, in a setting no table "
                              "holds, and a\n    " + std::string(kind) + " file holds a number : CREATE_" + kind +
                              " can not be performed !\n"),
                std::string::npos)
          << r.screen;
      EXPECT_FALSE(fs::exists(std::string("B.") + kind)) << kind;
      EXPECT_FALSE(fs::exists(std::string("b.") + kind)) << kind;
    }
    // The scene's line alone says a file was created.
    const std::size_t created = r.screen.find("file has been created");
    EXPECT_NE(r.screen.find("B.QOD (for Jqx_studio) file has been created"), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find("file has been created", created + 1), std::string::npos) << r.screen;
    for (const char* keyword : {"GEN_HKL", "SF_HKL"})
      EXPECT_NE(r.screen.find("!! " + std::string(keyword) +
                              " can not be performed: the space group is known by its operators but has no number (a "
                              "setting no table holds) !!"),
                std::string::npos)
          << r.screen;
    EXPECT_EQ(r.screen.find("No defined space group"), std::string::npos) << r.screen;
  }();
}
