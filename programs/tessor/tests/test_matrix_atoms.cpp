// The atoms after a matrix keyword, run as a user runs the program: their
// coordinates and anisotropic displacement terms in the CIF, the SHELX file
// and the PCR file written next, against cctbx's change of basis
// (tools/make_tessor_matrix_adp_fixture.py wrote data/matrix_adp_oracle.txt),
// and what a matrix of determinant other than 1 keeps of the old cell.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tessor_test_cif_atoms.h"
#include "tessor_test_util.h"

namespace fs = std::filesystem;

namespace {

struct Expected {
  std::vector<double> x;     // x y z
  std::vector<double> u;     // U11 U22 U33 U12 U13 U23 (empty: isotropic)
  std::vector<double> beta;  // beta11 ... beta23 in the same order
};

// Labels compared in upper case (cctbx's SHELX reader gives them so).
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::vector<double> numbers(const std::string& s) {
  std::istringstream in(s);
  std::vector<double> v;
  for (double x; in >> x;) v.push_back(x);
  return v;
}

// The atoms of one case of the oracle, by label.
std::map<std::string, Expected> oracle(const std::string& name) {
  std::istringstream in(tessor_test::read_file(tessor_test::test_data + "matrix_adp_oracle.txt"));
  std::map<std::string, Expected> atoms;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string x; std::getline(fields, x, '|');) f.emplace_back(brtl::trim(x));
    if (f.size() < 4 || f[0] != "atom" || f[1] != name) continue;
    Expected e{numbers(f[3]), {}, {}};
    if (f.size() == 6) {
      e.u = numbers(f[4]);
      e.beta = numbers(f[5]);
    }
    atoms[upper(f[2])] = e;
  }
  return atoms;
}

// A SHELX atom line and its continuation: label, x y z and the U values
// (one, or U11 U22 U33 U23 U13 U12).
std::map<std::string, std::vector<double>> shelx_atoms(const std::string& text) {
  std::map<std::string, std::vector<double>> atoms;
  const auto lines = tessor_test::lines_of(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string l = lines[i];
    while (!l.empty() && l.find_last_not_of(' ') != std::string::npos && l[l.find_last_not_of(' ')] == '=' &&
           i + 1 < lines.size())
      l = l.substr(0, l.find_last_not_of(' ')) + " " + lines[++i];
    std::istringstream w(l);
    std::string label, sfac;
    w >> label >> sfac;
    if (label.empty() || sfac.empty() || sfac.find_first_not_of("0123456789") != std::string::npos) continue;
    std::vector<double> v;
    for (double x; w >> x;) v.push_back(x);
    if (v.size() == 5 || v.size() == 10) atoms[upper(label)] = v;
  }
  return atoms;
}

// The betas of the PCR's anisotropic atoms: the line after an atom's
// refinement codes.
std::map<std::string, std::vector<double>> pcr_betas(const std::string& text) {
  std::map<std::string, std::vector<double>> atoms;
  const auto lines = tessor_test::lines_of(text);
  for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
    std::istringstream w(lines[i]);
    std::string label, type;
    std::vector<double> v;
    w >> label >> type;
    for (double x; w >> x;) v.push_back(x);
    if (v.size() == 9 && v[7] == 2) atoms[upper(label)] = numbers(lines[i + 2]);
  }
  return atoms;
}

// Within the five decimals written (the oracle carries six or seven).
constexpr double written = 0.6e-5;

void expect_near_all(const std::vector<double>& got, const std::vector<double>& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], written) << what << " [" << i << "]";
}

// The current folder while the object lives.
struct InFolder {
  fs::path back = fs::current_path();
  explicit InFolder(const fs::path& p) { fs::current_path(p); }
  ~InFolder() { fs::current_path(back); }
};

struct MatrixAtoms : tessor_test::OwnFolder {
  MatrixAtoms() : OwnFolder("matrix_atoms_") {}
  void copy(const std::string& from, const std::string& to) {
    fs::copy_file(tessor_test::library_test_data + from, to, fs::copy_options::overwrite_existing);
  }
};

}  // namespace

// Every writer after the matrix writes the atoms in the new cell, on both
// roads: the keyword list of the command line on CIF copies, and a keyword
// file on a SHELX file.  A cubic-like permutation and a monoclinic a + c (a
// non-zero U13 from U11 and U33).
TEST_F(MatrixAtoms, DisplacementTermsTurnWithTheCoordinatesInEveryWriter) {
  const struct {
    const char* oracle;
    const char* source;
    const char* copy;
    const char* matrix;
    bool keyword_file;
    const char* cif;
    const char* ins;
    const char* pcr;
  } cases[] = {
      {"batio3_bca", "cod_BaTiO3.cif", "CaTiO3.cif", "0 1 0 0 0 1 1 0 0", false, "tessor_.cif", "tessor__CIF.INS",
       "tessor__CIF.PCR"},
      {"thpp_apc", "thpp.cif", "thpp.cif", "1 0 1 0 1 0 0 0 1", false, "tessor_.cif", "tessor__CIF.INS",
       "tessor__CIF.PCR"},
      {"thpp_ins_bca", "thpp.ins", "thpp.ins", "0 1 0 0 0 1 1 0 0", true, "thpp_ins.CIF", "tessor.ins",
       "thpp_INS.PCR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.oracle);
    fs::create_directory(c.oracle);
    const InFolder in(c.oracle);
    copy(c.source, c.copy);
    const std::string read = std::string(c.keyword_file ? "READ_INS " : "READ_CIF ") + c.copy;
    const std::string matrix = std::string("MATRIX ") + c.matrix;
    tessor_test::RunOutput r;
    if (c.keyword_file) {
      tessor_test::write_file("job.qbf", read + "\n" + matrix + "\nCREATE_CIF\nCREATE_INS\nCREATE_PCR\n");
      r = tessor_test::run_tessor({"job.qbf"});
    } else {
      r = tessor_test::run_tessor({";" + read + ";" + matrix + ";CREATE_CIF;CREATE_INS;CREATE_PCR;"});
    }
    EXPECT_EQ(r.status, 0) << r.screen;
    const auto want = oracle(c.oracle);
    ASSERT_FALSE(want.empty());
    std::map<std::string, tessor_test::CifAtom> cif;
    for (const auto& [label, a] : tessor_test::cif_structure(tessor_test::read_file(c.cif)).atoms) cif[upper(label)] = a;
    const auto ins = shelx_atoms(tessor_test::read_file(c.ins));
    const auto pcr = pcr_betas(tessor_test::read_file(c.pcr));
    int aniso = 0;
    for (const auto& [label, e] : want) {
      ASSERT_TRUE(cif.count(label)) << label;
      const auto& a = cif.at(label);
      expect_near_all({a.x[0], a.x[1], a.x[2]}, e.x, "CIF x " + label);
      ASSERT_TRUE(ins.count(label)) << label;
      const auto& s = ins.at(label);
      expect_near_all({s[0], s[1], s[2]}, e.x, "INS x " + label);
      if (e.u.empty()) continue;
      ++aniso;
      // The CIF and SHELX order: U11 U22 U33 U23 U13 U12.
      const std::vector<double> u{e.u[0], e.u[1], e.u[2], e.u[5], e.u[4], e.u[3]};
      expect_near_all(a.uij, u, "CIF U " + label);
      expect_near_all({s.begin() + 4, s.end()}, u, "INS U " + label);
      ASSERT_TRUE(pcr.count(label)) << label;
      expect_near_all(pcr.at(label), e.beta, "PCR beta " + label);
    }
    EXPECT_GT(aniso, 0);
  }
}

// A matrix of |determinant| above 1 whose cell the group cannot follow (the
// fourfold axis of P 4 m m is no integral matrix on a doubled a) fills the
// new cell in P 1, as SUPERCELL does: every image of each atom at each
// lattice point of the old cell in it; the CIF then holds them.
TEST_F(MatrixAtoms, AMatrixOfDeterminantOtherThanOneSaysWhatItKept) {
  copy("cod_BaTiO3.cif", "b.cif");
  auto r = tessor_test::run_tessor({";READ_CIF b.cif;MATRIX 2 0 0 0 1 0 0 0 1;CREATE_CIF;"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_EQ(r.screen.find("is kept as it was in the old cell"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("  !! The operator -y,x,z of P 4 m m is no integral matrix on the new axes: no space group "
                          "of this cell holds all of its operators\n"),
            std::string::npos)
      << r.screen;
  EXPECT_NE(r.screen.find("  > The new cell (|determinant| 2.000) is filled with every image of the atoms at the 2 "
                          "lattice points of the old cell in it: 10 atoms, space group P 1\n"),
            std::string::npos)
      << r.screen;
  EXPECT_EQ(r.screen.find("can not be performed"), std::string::npos) << r.screen;
  ASSERT_TRUE(std::filesystem::exists("tessor_.cif"));
  // Ti1 at 1/2 1/2 0.476 of the old cell: at 1/4 and 3/4 along the doubled a.
  const std::string cif = tessor_test::read_file("tessor_.cif");
  EXPECT_NE(cif.find("Ti1_1"), std::string::npos) << cif;
  EXPECT_NE(cif.find("Ti1_2"), std::string::npos) << cif;
  std::filesystem::remove("tessor_.cif");

  // Determinant 1/2 of an axis a/2, no lattice vector of P 4 m m: another
  // crystal, whose group is kept and whose files are refused; 1 keeps nothing.
  r = tessor_test::run_tessor({";READ_CIF b.cif;MATRIX 0.5 0 0 0 1 0 0 0 1;CREATE_CIF;"});
  EXPECT_EQ(r.screen.find("the atoms keep"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("  !! The new axes are no lattice vectors of the space group P 4 m m (a' = 1/2 0 0; neither "
                          "integral nor integral plus a centring vector): the new cell holds another crystal\n"
                          "    !! The space group is kept as it was, and the structure files are refused in this cell\n"),
            std::string::npos)
      << r.screen;
  EXPECT_NE(r.screen.find("  The new axes are no lattice vectors of the space group P 4 m m (a' = 1/2 0 0, "
                          "|determinant| 0.500), and a\n    CIF file holds a structure in its cell : CREATE_CIF can not "
                          "be performed !\n"),
            std::string::npos)
      << r.screen;
  EXPECT_FALSE(std::filesystem::exists("tessor_.cif"));
  r = tessor_test::run_tessor({";READ_CIF b.cif;MATRIX 0 1 0 0 0 1 1 0 0;"});
  EXPECT_EQ(r.screen.find("|determinant|"), std::string::npos) << r.screen;
  // A group in the new cell that no symbol of the tables names (P 4 m m
  // with its four-fold axis along b) is held by its rewritten operators and
  // named by its Hall symbol, and said so.
  EXPECT_NE(r.screen.find("  > New Space group: the operators above, which no symbol of the tables names in this "
                          "setting\n"
                          "    > The structure keeps the operators above: P 4 m m in the setting a'=b, b'=c, c'=a, "
                          "Hall symbol P 4y -2z\n"),
            std::string::npos)
      << r.screen;
}

// With no group, a matrix of |determinant| above 1 fills the new cell with
// the atoms at the lattice points of the old cell in it (P 1): the CIF, INS,
// PCR and QBF hold them.
TEST_F(MatrixAtoms, ALargerCellWithNoGroupIsFilledWithTheAtomsOfItsLatticePoints) {
  const std::string start = ";CELL 4 5 6 90 90 90;ATOM C1 C 0.1 0.2 0.3;ATOM O1 O 0.4 0.1 0.2;MATRIX 2 0 0 0 1 0 0 0 1;";
  const auto r = tessor_test::run_tessor(
      {start + "CREATE_CIF FILE=W.CIF;CREATE_INS FILE=W.INS;CREATE_PCR FILE=W.PCR;CREATE_QBF FILE=W.QBF;"});
  EXPECT_NE(r.screen.find("  > The new cell (|determinant| 2.000) is filled with every image of the atoms at the 2 "
                          "lattice points of the old cell in it: 4 atoms, space group P 1\n"),
            std::string::npos)
      << r.screen;
  EXPECT_EQ(r.screen.find("can not be performed"), std::string::npos) << r.screen;
  for (const char* file : {"W.CIF", "W.INS", "W.PCR", "W.QBF"}) EXPECT_TRUE(std::filesystem::exists(file)) << file;
  const std::string cif = tessor_test::read_file("W.CIF");
  for (const char* site : {"0.05", "0.55"}) EXPECT_NE(cif.find(site), std::string::npos) << cif;
  // The cell given back, or the atoms given anew in the new cell: written.
  for (const std::string then : {std::string("CELL 4 5 6 90 90 90;"), std::string("READ_CIF n.cif;")}) {
    tessor_test::write_file("n.cif",
                            "data_n\n_cell_length_a 8\n_cell_length_b 5\n_cell_length_c 6\n_cell_angle_alpha 90\n"
                            "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 1'\n"
                            "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
                            "_atom_site_fract_y\n_atom_site_fract_z\nC1 C 0.05 0.2 0.3\n");
    std::filesystem::remove("W.CIF");
    const auto s = tessor_test::run_tessor({start + then + "CREATE_CIF FILE=W.CIF;"});
    EXPECT_EQ(s.screen.find("can not be performed"), std::string::npos) << then << "\n" << s.screen;
    EXPECT_TRUE(std::filesystem::exists("W.CIF")) << then;
  }
  // A matrix of |determinant| 1 turns the atoms: nothing refused.
  const auto t = tessor_test::run_tessor(
      {";CELL 4 5 6 90 90 90;ATOM C1 C 0.1 0.2 0.3;MATRIX 0 1 0 0 0 1 1 0 0;CREATE_CIF FILE=W1.CIF;"});
  EXPECT_EQ(t.screen.find("can not be performed"), std::string::npos) << t.screen;
  EXPECT_TRUE(std::filesystem::exists("W1.CIF"));
}

// The coordinates' deviations go with them: those of a new coordinate that
// is a multiple of one old coordinate follow it, those of one made of
// several are not known (no covariances are held); a matrix that leaves the
// coordinates leaves them.  Shown by PLANE, which lists each atom's.
TEST_F(MatrixAtoms, CoordinateDeviationsFollowTheCoordinates) {
  copy("cod_BaTiO3.cif", "b.cif");  // Ti1 0.5000 0.5000 0.476(5)
  const struct {
    const char* matrix;
    const char* ti1;  // its coordinates and their deviations listed
  } cases[] = {
      {"0 1 0 0 0 1 1 0 0",
       "           TI1:    0.50000   0.47600   0.50000\n                   0.00000   0.00500   0.00000\n"},
      {"1 0 0 0 1 0 0 0 0.5",
       "           TI1:    0.50000   0.50000   0.95200\n                   0.00000   0.00000   0.01000\n"},
      {"1 0 0 0 1 0 0 1 1",  // y' = y - z
       "           TI1:    0.50000   0.02400   0.47600\n                   0.00000   0.00000   0.00500\n"},
      // A larger cell filled in P 1: the atom's own copy keeps them, turned.
      {"2 0 0 0 1 0 0 0 1",
       "  TI1_1:    0.25000   0.50000   0.47600\n                    0.00000   0.00000   0.00500\n"},
  };
  for (const auto& c : cases) {
    const std::string plane = std::string(c.matrix)[0] == '2' ? "PLANE Ti1_1 O1_1 O2_1;" : "PLANE Ti1 O1 O2;";
    const auto r = tessor_test::run_tessor({";READ_CIF b.cif;MATRIX " + std::string(c.matrix) + ";" + plane});
    EXPECT_EQ(r.status, 0) << r.screen;
    EXPECT_NE(r.screen.find(c.ti1), std::string::npos) << c.matrix << "\n" << r.screen;
  }
}
