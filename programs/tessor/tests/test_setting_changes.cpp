// Changes of setting that cannot keep the crystal, run as a user runs the
// program: a matrix whose axes are no lattice vectors, SUPERCELL on the
// atoms as read, TRANSLATION to another origin.  Each written file holds the
// crystal of the input (expanded to P 1, compared as a set) or is refused
// with the reason.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "brtl_test_run.h"
#include "tessor_test_p1.h"
#include "tessor_test_util.h"

namespace fs = std::filesystem;

namespace {

using tessor_test::P1Site;

const std::string setting_data = tessor_test::test_data + "setting_changes/";

struct SettingChanges : tessor_test::OwnFolder {
  SettingChanges() : OwnFolder("setting_changes_") {}
};

// The case's own folder, with its structure file copied as s.cif.
struct CaseFolder {
  fs::path back = fs::current_path();
  CaseFolder(const std::string& name, const std::string& source) {
    fs::create_directory(name);
    fs::current_path(name);
    fs::copy_file(source, "s.cif");
  }
  ~CaseFolder() { fs::current_path(back); }
};

std::string library(const char* name) { return tessor_test::library_test_data + name; }

// Every structure writer of the calculator, with the file it is asked for.
const std::vector<std::pair<std::string, std::string>> writers = {
    {"CIF", "W.CIF"}, {"INS", "W.INS"}, {"PCR", "W.PCR"}, {"QBF", "W.QBF"},
    {"CEL", "W.CEL"}, {"QOD", "W.QOD"}, {"ACE", "W.ACE"}};

std::string every_writer() {
  std::string k;
  for (const auto& [kind, file] : writers) k += "CREATE_" + kind + " FILE=" + file + ";";
  return k;
}

bool written(const std::string& file) {
  std::string up = file;
  for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return fs::exists(file) || fs::exists(up);
}

std::vector<P1Site> shifted(std::vector<P1Site> s, const std::array<double, 3>& t) {
  for (P1Site& a : s)
    for (std::size_t i = 0; i < 3; ++i) a.x[i] = tessor_test::mod1(a.x[i] + t[i]);
  return s;
}

// The sites of the supercell na x nb x nc of the cell's sites.
std::vector<P1Site> supercell(const std::vector<P1Site>& s, int na, int nb, int nc) {
  std::vector<P1Site> out;
  for (const P1Site& a : s)
    for (int i = 0; i < na; ++i)
      for (int j = 0; j < nb; ++j)
        for (int k = 0; k < nc; ++k) {
          P1Site b = a;
          b.x = {(a.x[0] + i) / na, (a.x[1] + j) / nb, (a.x[2] + k) / nc};
          out.push_back(b);
        }
  return out;
}

// The file of `kind` asked for as `file` is refused with `reason` and not
// written.
void expect_refused(const tessor_test::RunOutput& r, const std::string& reason, const std::string& kind,
                    const std::string& file) {
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find("  " + reason + ", and a\n    " + kind + " file holds a structure in its cell : CREATE_" + kind +
                          " can not be performed !\n"),
            std::string::npos)
      << kind << "\n"
      << r.screen;
  EXPECT_FALSE(written(file)) << kind;
}

// The crystal of the file read as it is: its CIF written by the calculator,
// expanded to P 1.
std::vector<P1Site> crystal_of(const std::string& read) {
  const auto r = tessor_test::run_tessor({";" + read + ";CREATE_CIF FILE=AS_READ.CIF;"});
  EXPECT_EQ(r.status, 0) << r.screen;
  return tessor_test::cif_p1(tessor_test::read_file("AS_READ.CIF"));
}

}  // namespace

// A matrix whose new axes are no lattice vectors of the crystal (C P, I P
// or F P on a cell that is not so centred, 1/2 where 2 was meant): the cell
// holds another crystal.  The group is kept, the screen says which axes are
// not lattice vectors, and each of the seven structure files is refused
// with that reason, none written.  The same matrix on a cell that is so
// centred (F P on NaCl, the rhombohedral axes of R -3 c) goes on: the file
// holds the crystal in its primitive cell.
TEST_F(SettingChanges, AxesThatAreNoLatticeVectorsRefuseEveryStructureFile) {
  const struct {
    const char* name;
    std::string source;
    const char* change;
    const char* off;  // the axes said, "" where the change goes on
  } cases[] = {
      {"batio3_cp", library("cod_BaTiO3.cif"), "MATRIX C P", "a' = 1/2 1/2 0, b' = 1/2 -1/2 0"},
      {"batio3_ip", library("cod_BaTiO3.cif"), "MATRIX I P", "a' = -1/2 1/2 1/2, b' = 1/2 -1/2 1/2, c' = 1/2 1/2 -1/2"},
      {"batio3_fp", library("cod_BaTiO3.cif"), "MATRIX F P", "a' = 0 1/2 1/2, b' = 1/2 0 1/2, c' = 1/2 1/2 0"},
      {"rutile_half", library("cod_TiO2_rutile.cif"), "MATRIX 1/2 1/2 0 -1/2 1/2 0 0 0 1",
       "a' = 1/2 1/2 0, b' = -1/2 1/2 0"},
      {"thpp_half", library("thpp.cif"), "MATRIX 1/2 0 1/2 0 1 0 -1/2 0 1/2", "a' = 1/2 0 1/2, c' = -1/2 0 1/2"},
      {"corundum_hex_rhomb", setting_data + "corundum.cif", "HEX_RHOMB", ""},
      {"nacl_fp", library("cod_NaCl.cif"), "MATRIX F P", ""},
  };
  for (const auto& c : cases) [&] {
    SCOPED_TRACE(c.name);
    const CaseFolder in(c.name, c.source);
    const std::vector<P1Site> before = crystal_of("READ_CIF s.cif");
    ASSERT_FALSE(before.empty());
    const auto r = tessor_test::run_tessor({";READ_CIF s.cif;" + std::string(c.change) + ";" + every_writer()});
    EXPECT_EQ(r.status, 0) << r.screen;
    if (!*c.off) {
      EXPECT_EQ(r.screen.find("no lattice vectors"), std::string::npos) << r.screen;
      ASSERT_TRUE(written("w.cif")) << r.screen;
      // The primitive cell holds a quarter of NaCl's sites, a third of those
      // of corundum on hexagonal axes.
      const std::vector<P1Site> after = tessor_test::cif_p1(tessor_test::read_file(fs::exists("W.CIF") ? "W.CIF" : "w.cif"));
      EXPECT_EQ(after.size() * (std::string(c.name) == "nacl_fp" ? 4 : 3), before.size());
      return;
    }
    const std::string symbol = std::string(c.name).rfind("batio3", 0) == 0 ? "P 4 m m"
                               : std::string(c.name) == "rutile_half"     ? "P 42/m n m"
                                                                          : "P 1 21/n 1";
    EXPECT_NE(r.screen.find("  !! The new axes are no lattice vectors of the space group " + symbol + " (" + c.off +
                            "; neither integral nor integral plus a centring vector): the new cell holds another "
                            "crystal\n"),
              std::string::npos)
        << r.screen;
    EXPECT_EQ(r.screen.find("New Space group"), std::string::npos) << r.screen;
    for (const auto& [kind, file] : writers) {
      EXPECT_NE(r.screen.find("  The new axes are no lattice vectors of the space group " + symbol + " (" + c.off +
                              ", |determinant| "),
                std::string::npos)
          << r.screen;
      EXPECT_NE(r.screen.find("), and a\n    " + kind + " file holds a structure in its cell : CREATE_" + kind +
                              " can not be performed !\n"),
                std::string::npos)
          << kind << "\n"
          << r.screen;
      EXPECT_FALSE(written(file)) << kind;
    }
    EXPECT_EQ(r.screen.find("file has been created"), std::string::npos) << r.screen;
  }();
}

// With no group, the atoms in a cell of axes that are no lattice vectors
// (a/2 of a primitive cell) are refused the same way.
TEST_F(SettingChanges, AtomsWithoutAGroupInACellOfOtherAxesAreRefused) {
  const auto r = tessor_test::run_tessor(
      {";CELL 4 4 4 90 90 90;ATOM Fe1 Fe 0.1 0.2 0.3;ATOM O1 O 0.6 0.2 0.3;MATRIX 1/2 0 0 0 1 0 0 0 1;"
       "CREATE_CIF FILE=W.CIF;"});
  expect_refused(r, "The new axes are no lattice vectors of the primitive lattice (no space group) (a' = 1/2 0 0, "
                    "|determinant| 0.500)",
                 "CIF", "w.cif");
}

// SUPERCELL on the atoms as read fills the supercell from their orbits (the
// list SITE_INFO ALL makes), and says so; after SITE_INFO ALL it is the
// same, no site twice.  Every writer then names P 1: the CIF, the QBF
// (whose job gives the same crystal again) and the scene file.
TEST_F(SettingChanges, SupercellOfTheAtomsAsReadHoldsTheWholeCrystalInP1) {
  const struct {
    const char* name;
    std::string source;
    std::array<int, 3> n;
    const char* group;
    std::size_t sites;  // in the supercell
  } cases[] = {
      {"nacl", library("cod_NaCl.cif"), {2, 1, 1}, "F m 3 m", 16},
      {"batio3", library("cod_BaTiO3.cif"), {2, 1, 1}, "P 4 m m", 10},
      {"corundum", setting_data + "corundum.cif", {2, 1, 1}, "R -3 c", 60},
      {"rutile", library("cod_TiO2_rutile.cif"), {2, 2, 2}, "P 42/m n m", 48},
  };
  for (const auto& c : cases) [&] {
    SCOPED_TRACE(c.name);
    const CaseFolder in(c.name, c.source);
    const std::vector<P1Site> want = supercell(crystal_of("READ_CIF s.cif"), c.n[0], c.n[1], c.n[2]);
    ASSERT_EQ(want.size(), c.sites);
    const std::string mult = std::to_string(c.n[0]) + " " + std::to_string(c.n[1]) + " " + std::to_string(c.n[2]);
    for (const char* first : {"", "SITE_INFO ALL;"}) {
      SCOPED_TRACE(first);
      for (const char* f : {"W.CIF", "W.QBF", "W.QOD", "Q.CIF"}) fs::remove(f);
      const auto r = tessor_test::run_tessor({";READ_CIF s.cif;" + std::string(first) + "SUPERCELL " + mult +
                                              ";CREATE_CIF FILE=W.CIF;CREATE_QBF FILE=W.QBF;CREATE_QOD FILE=W.QOD;"});
      EXPECT_EQ(r.status, 0) << r.screen;
      const bool said = r.screen.find("  > SUPERCELL: the orbits of the atoms under " + std::string(c.group) +
                                      " are made first (the list of SITE_INFO ALL), and the supercell is filled "
                                      "from them\n") != std::string::npos;
      EXPECT_EQ(said, !*first) << r.screen;
      const std::string cif = tessor_test::read_file("W.CIF");
      EXPECT_NE(cif.find("_space_group_name_H-M_alt                'P 1'\n"), std::string::npos) << cif;
      EXPECT_EQ(tessor_test::cif_structure(cif).atoms.size(), c.sites) << cif;
      EXPECT_EQ(tessor_test::p1_difference(tessor_test::cif_p1(cif), want), "") << cif;
      const std::string qbf = tessor_test::read_file("W.QBF");
      EXPECT_NE(qbf.find("\nSPGR P 1\n"), std::string::npos) << qbf;
      EXPECT_NE(tessor_test::read_file("W.QOD").find("\nSPACEG  P 1\n"), std::string::npos);
      // The QBF run as a job is in P 1 (its atoms are not compared: the
      // file's label field of six characters cuts the copies' labels).
      tessor_test::write_file("W.QBF", qbf + "\nCREATE_CIF FILE=Q.CIF\n");
      const auto job = tessor_test::run_tessor({"W.QBF"});
      EXPECT_EQ(job.status, 0) << job.screen;
      EXPECT_NE(tessor_test::read_file("Q.CIF").find("_space_group_name_H-M_alt                'P 1'\n"),
                std::string::npos);
    }
  }();
}

// TRANSLATION moves the atoms and keeps the group.  Where the group shifted
// with them is the held one (along BaTiO3's polar axis) the files follow;
// where it is not (corundum moved along a), the screen says so and every
// structure file is refused until SPGR gives the group of the new origin.
// TRANSLATION then SPGR of the new origin (Si from origin 1 to origin 2)
// is the road to another origin: the files hold the crystal moved.
TEST_F(SettingChanges, TranslationToAnotherOriginIsSaidAndRefusedUntilTheGroupIsGiven) {
  const struct {
    const char* name;
    std::string source;
    const char* keywords;
    std::array<double, 3> t;
    bool refused;
  } cases[] = {
      {"batio3_polar", library("cod_BaTiO3.cif"), "TRANSLATION 0 0 0.1", {0, 0, 0.1}, false},
      {"corundum_a", setting_data + "corundum.cif", "TRANSLATION 0.1 0 0", {0.1, 0, 0}, true},
      {"nacl_half", library("cod_NaCl.cif"), "TRANSLATION 1/2 0 0", {0.5, 0, 0}, false},
      {"si_origin_2", library("cod_Si.cif"), "TRANSLATION -1/8 -1/8 -1/8;SPGR F d -3 m", {-0.125, -0.125, -0.125},
       false},
      {"si_origin_1_kept", library("cod_Si.cif"), "TRANSLATION -1/8 -1/8 -1/8", {-0.125, -0.125, -0.125}, true},
  };
  for (const auto& c : cases) [&] {
    SCOPED_TRACE(c.name);
    const CaseFolder in(c.name, c.source);
    const std::vector<P1Site> want = shifted(crystal_of("READ_CIF s.cif"), c.t);
    const auto r = tessor_test::run_tessor({";READ_CIF s.cif;" + std::string(c.keywords) + ";" + every_writer()});
    EXPECT_EQ(r.status, 0) << r.screen;
    const bool said = r.screen.find(" moved with the atoms is not the group held: it is kept as it was,\n"
                                    "    !! and SPGR of the group at the new origin gives it (the structure files are "
                                    "refused until then)\n") != std::string::npos;
    const bool given = std::string(c.keywords).find("SPGR") != std::string::npos;
    EXPECT_EQ(said, c.refused || given) << r.screen;
    if (c.refused) {
      for (const auto& [kind, file] : writers) {
        EXPECT_NE(r.screen.find("  The atoms were moved to another origin, where the space group "),
                  std::string::npos)
            << r.screen;
        EXPECT_NE(r.screen.find(" held is not theirs (SPGR gives the group at the new origin), and a\n    " + kind +
                                " file holds a structure in its cell : CREATE_" + kind + " can not be performed !\n"),
                  std::string::npos)
            << kind << "\n"
            << r.screen;
        EXPECT_FALSE(written(file)) << kind;
      }
      return;
    }
    EXPECT_EQ(r.screen.find("can not be performed"), std::string::npos) << r.screen;
    ASSERT_TRUE(written("w.cif")) << r.screen;
    EXPECT_EQ(tessor_test::p1_difference(tessor_test::cif_p1(tessor_test::read_file("W.CIF")), want), "");
  }();
}

// A supercell of more atoms than the calculator holds is not filled: the
// cell is scaled, the atoms stay those of the sub-cell, and the structure
// files are refused (they were written with the sub-cell's atoms spread
// over the supercell).
TEST_F(SettingChanges, ASupercellAboveTheAtomLimitRefusesTheStructureFiles) {
  fs::copy_file(library("thpp.cif"), "s.cif");
  const auto r = tessor_test::run_tessor({";READ_CIF s.cif;SUPERCELL 3 3 3;CREATE_CIF FILE=W.CIF;CREATE_INS FILE=W.INS;"});
  for (const char* kind : {"CIF", "INS"})
    expect_refused(r, "The supercell was not filled (1944 atoms, above the limit of 1200): the atoms are those of the "
                      "sub-cell",
                   kind, std::string("w.") + (kind[0] == 'C' ? "cif" : "ins"));
}

// A structure refused after one change stays refused after the next: a
// translation the group does not follow, then a matrix, a conversion or a
// supercell, never gives the files back without SPGR.
TEST_F(SettingChanges, ARefusedStructureStaysRefusedThroughFurtherChanges) {
  fs::copy_file(setting_data + "corundum.cif", "s.cif");
  for (const char* then : {"MATRIX 0 1 0 0 0 1 1 0 0", "HEX_RHOMB", "SUPERCELL 2 1 1", "SITE_INFO ALL;SUPERCELL 1 1 2"}) {
    SCOPED_TRACE(then);
    fs::remove("W.CIF");
    const auto r = tessor_test::run_tessor({";READ_CIF s.cif;TRANSLATION 0.1 0 0;" + std::string(then) +
                                            ";CREATE_CIF FILE=W.CIF;"});
    expect_refused(r, "The atoms were moved to another origin, where the space group R -3 c held is not theirs "
                      "(SPGR gives the group at the new origin)",
                   "CIF", "w.cif");
  }
}

// A coordinate a change takes beyond the readers' bound (1000) is brought
// back by lattice translations: the CIF written reads back (it was refused,
// "x of atom Al1 beyond" 1000, after the rhombohedral axes of an atom at
// x = 1000, or a translation of it).
TEST_F(SettingChanges, ACoordinateTakenBeyondTheBoundComesBackByLatticeTranslations) {
  for (const char* change : {"HEX_RHOMB", "TRANSLATION 0.5 0 0;SPGR P 1"}) {
    SCOPED_TRACE(change);
    fs::remove("W.CIF");
    const auto r = tessor_test::run_tessor({";CELL 4.7589 4.7589 12.991 90 90 120;SPGR R -3 c;ATOM Al1 Al 1000 0 0.35216;" +
                                            std::string(change) + ";CREATE_CIF FILE=W.CIF;"});
    EXPECT_EQ(r.status, 0) << r.screen;
    ASSERT_TRUE(written("w.cif")) << r.screen;
    for (const auto& [label, a] : tessor_test::cif_structure(tessor_test::read_file("W.CIF")).atoms)
      for (double x : a.x) EXPECT_LE(std::fabs(x), 1000.0) << label;
    const auto back = tessor_test::run_tessor({";READ_CIF W.CIF;"});
    EXPECT_EQ(back.screen.find("beyond"), std::string::npos) << back.screen;
  }
}

// A MATRIX word that is no number ("Å/3", a character pasted before the
// "/3" of -1/3) refuses the line, the matrix held kept: it was passed over,
// the next word taking its place, and the structure was turned by another
// matrix without a word.  Words after the nine are told.
TEST_F(SettingChanges, AMatrixWordThatIsNoNumberRefusesTheLine) {
  const auto r = tessor_test::run_tessor({";CELL 4 5 6 90 90 90;MATRIX 1 0 0 0 1 0 -1 \xc3\x85/3 1 1/3;WRITE_CELL;"
                                          "MATRIX 0 1 0 1 0 0 0 0 1 7 8;"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find("  ! MATRIX: a value cannot be read as a number: "), std::string::npos) << r.screen;
  EXPECT_EQ(r.screen.find("Transformation matrix for metrics", r.screen.find("! MATRIX: a value")), 
            r.screen.find("Transformation matrix for metrics", r.screen.find("MATRIX 0 1 0 1 0 0 0 0 1 7 8")))
      << r.screen;
  EXPECT_NE(r.screen.find("  ! MATRIX takes 9 numbers; ignored: 7 8 !"), std::string::npos) << r.screen;
}

namespace {

// The value of a listing line "<label> = <value>" at or after `from`.
double listed(const std::string& screen, const std::string& label, std::size_t from = 0) {
  const std::size_t at = screen.find(label, from);
  if (at == std::string::npos) return std::nan("");
  return std::stod(screen.substr(at + label.size()));
}

}  // namespace

// Corundum with c = 1000 A turned to rhombohedral axes: a thin cell (a =
// 333.34467, alpha = 0.81797 degrees; the arc cosine of a single-precision
// metric wrote 0.81781, a volume 2.6 A3 short) that has a volume.  Its CIF read back
// was a cell of no volume (the volume check formed in single precision,
// 1 - cos^2 ... at 0.818 degrees, lost in rounding) and its reciprocal
// angles came out hundredths of a degree off: read back, the cell listed,
// direct and reciprocal, is cctbx's (data/setting_changes/thin_corundum_cctbx.txt).
TEST_F(SettingChanges, AThinCellReadBackKeepsItsVolumeAndReciprocalCell) {
  std::string cif = tessor_test::read_file(setting_data + "corundum.cif");
  const std::size_t c = cif.find("_cell_length_c                    12.991");
  ASSERT_NE(c, std::string::npos);
  cif.replace(cif.find("12.991", c), 6, "1000");
  tessor_test::write_file("thin.cif", cif);
  const auto turned = tessor_test::run_tessor(
      {";READ_CIF thin.cif;MATRIX 2/3 1/3 1/3 -1/3 1/3 1/3 -1/3 -2/3 1/3;CREATE_CIF FILE=out.cif;"});
  EXPECT_EQ(turned.status, 0) << turned.screen;
  // The fixture's cell is the one written.
  std::istringstream oracle(tessor_test::read_file(setting_data + "thin_corundum_cctbx.txt"));
  std::map<std::string, std::vector<double>> want;
  for (std::string l; std::getline(oracle, l);) {
    if (l.empty() || l[0] == '#') continue;
    std::istringstream w(l);
    std::string key;
    w >> key;
    for (double v; w >> v;) want[key].push_back(v);
  }
  ASSERT_EQ(want["cell"].size(), 6u);
  ASSERT_EQ(want["reciprocal"].size(), 6u);
  const std::string written_cif = tessor_test::read_file(fs::exists("OUT.CIF") ? "OUT.CIF" : "out.cif");
  const char* items[] = {"_cell_length_a", "_cell_length_b", "_cell_length_c",
                         "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
  for (std::size_t i = 0; i < 6; ++i)
    EXPECT_DOUBLE_EQ(listed(written_cif, std::string(items[i]) + " "), want["cell"][i]) << items[i] << "\n" << written_cif;

  const auto r = tessor_test::run_tessor({";READ_CIF " + std::string(fs::exists("OUT.CIF") ? "OUT.CIF" : "out.cif") +
                                          ";WRITE_CELL;"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_EQ(r.screen.find("the file is not read"), std::string::npos) << r.screen;
  EXPECT_EQ(r.screen.find("Bad cell parameters"), std::string::npos) << r.screen;
  const std::size_t from = r.screen.find("Direct cell parameters");
  ASSERT_NE(from, std::string::npos) << r.screen;
  // Within the digits listed (and single precision): the volume to 3
  // decimals, the reciprocal lengths and angles to 5.
  EXPECT_NEAR(listed(r.screen, "unit cell volume = ", from), want["volume"][0], 2e-3) << r.screen;
  const char* recip[] = {".     a* = ", ".     b* = ", ".     c* = ", ".  alfa* = ", ".  beta* = ", ". gamma* = "};
  for (std::size_t i = 0; i < 6; ++i)
    EXPECT_NEAR(listed(r.screen, recip[i], from), want["reciprocal"][i], 2e-5) << recip[i] << "\n" << r.screen;
}
