// The values of a structure carried into the files written from it, run as
// a user runs the calculator: every reader gives the writers the values
// they read (U from B, the Ueq of the U_ij, the site-weighted occupancy, the
// cell's volume), a structure read after another keeps none of the earlier
// one's atom values, scattering types, content or cell deviations, and the
// copies of SUPERCELL take the values of their atom.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tessor_test_cif_atoms.h"
#include "tessor_test_util.h"

namespace {

namespace fs = std::filesystem;
using tessor_test::cif_structure;
using tessor_test::read_file;
using tessor_test::write_file;

// The fixtures under the names a user gives them.
void copy_fixtures() {
  const std::string lib = tessor_test::library_test_data, own = tessor_test::test_data;
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {lib + "cod_paracetamol.cif", "paracetamol.cif"},
           {lib + "cod_TiO2_rutile.cif", "TiO2_rutile.cif"},
           {lib + "cod_BaTiO3.cif", "BaTiO3.cif"},
           {lib + "thpp.ins", "thpp.ins"},
           {own + "writers/thpp_INS.PCR", "thpp.pcr"}})
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  // A PowderCell file of fluorite, whose F line gives no B.
  write_file("caf.cel", "CELL 5.4626 5.4626 5.4626 90 90 90\nNATOM 2\nCa1 20 0 0 0 1.0 0.5\nF1 9 0.25 0.25 0.25 1.0\n"
                        "RGNR 225\n");
  // A standardisation listing: its atoms have no type.
  write_file("stidy.out", "(a) P 21/C  - x\nCELL 5 6 7 100\nATOM C1 (4) 0.1 0.2 0.3 abcd\n");
}

// The text of the one file with the extension `ext` (any case) that the run
// wrote in the test's folder; "out" and `ext` when the run named it so.
std::string written(const std::string& ext) {
  std::string text;
  int found = 0;
  for (const auto& e : fs::directory_iterator(".")) {
    std::string name = e.path().filename().string(), low = name;
    for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (low == "out" + ext) return read_file(name);
  }
  for (const auto& e : fs::directory_iterator(".")) {
    std::string name = e.path().filename().string(), low = name;
    for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (low.size() <= ext.size() || low.substr(low.size() - ext.size()) != ext) continue;
    if (name == "paracetamol.cif" || name == "TiO2_rutile.cif" || name == "BaTiO3.cif" || name == "thpp.ins" ||
        name == "thpp.pcr")
      continue;
    text = read_file(name);
    ++found;
  }
  EXPECT_EQ(found, 1) << ext;
  return text;
}

// Runs the keywords in a folder of the case's own and gives back the file
// with the extension `ext` that they wrote.
std::string run_in_own_folder(const std::string& folder, const std::string& keywords, const std::string& ext) {
  const fs::path home = fs::current_path();
  fs::create_directory(folder);
  fs::current_path(folder);
  copy_fixtures();
  unsetenv("VIREO");
  unsetenv("TESSOR");
  const auto r = tessor_test::run_tessor({";" + keywords + ";"});
  EXPECT_EQ(r.status, 0) << keywords << "\n" << r.screen;
  std::string text = written(ext);
  fs::current_path(home);
  return text;
}

// The atom lines of a SHELX file (label first) and its SFAC and UNIT lines.
std::vector<std::string> shelx_lines_of(const std::string& text, const std::vector<std::string>& heads) {
  std::vector<std::string> out;
  for (const std::string& l : tessor_test::lines_of(text))
    for (const std::string& h : heads)
      if (l.rfind(h + " ", 0) == 0) out.push_back(l);
  return out;
}

// An atom of the CIF a keyword run writes: its U (iso or equiv), ADP type,
// occupancy and, when given, its row of U_ij (U11 U22 U33 U23 U13 U12).
struct AtomWritten {
  const char* keywords;
  const char* label;
  double u;
  const char* adp;
  double occ;
  std::vector<double> uij;
};

void expect_atom_written(const AtomWritten& c, int n) {
  const auto s = cif_structure(run_in_own_folder("case" + std::to_string(n), c.keywords, ".cif"));
  ASSERT_TRUE(s.atoms.count(c.label)) << c.keywords << " " << c.label;
  const auto& a = s.atoms.at(c.label);
  EXPECT_NEAR(a.u, c.u, 1e-5) << c.keywords << " " << c.label;
  EXPECT_EQ(a.adp, c.adp) << c.keywords << " " << c.label;
  EXPECT_NEAR(a.occ, c.occ, 1e-5) << c.keywords << " " << c.label;
  if (c.uij.empty()) return;
  ASSERT_EQ(a.uij.size(), c.uij.size()) << c.keywords << " " << c.label;
  for (std::size_t i = 0; i < c.uij.size(); ++i) EXPECT_NEAR(a.uij[i], c.uij[i], 1e-5) << c.label << " " << i;
}

// Each reader gives the CIF writer the U of its atoms (the U of a B given,
// the Ueq of the U_ij), read first or after another structure, whose
// values stayed in the entries (paracetamol's O1 has U 0.062).
TEST(StructureValues, EveryReaderGivesTheCifWriterTheUOfItsAtoms) {
  const AtomWritten cases[] = {
      {"READ_PCR thpp.pcr;CREATE_CIF", "N3", 0.02131, "Uiso", 0.5},  // B 1.68257
      {"READ_PCR thpp.pcr;CREATE_CIF", "F1", 0.02818, "Uani", 1.0},  // Ueq of its betas
      {"READ_CIF paracetamol.cif;READ_PCR thpp.pcr;CREATE_CIF", "N3", 0.02131, "Uiso", 0.5},
      {"READ_CIF paracetamol.cif;READ_PCR thpp.pcr;CREATE_CIF", "F1", 0.02818, "Uani", 1.0},
      {"READ_CEL caf.cel;CREATE_CIF", "Ca1", 0.00633, "Uiso", 1.0},  // B 0.5
      {"READ_CIF paracetamol.cif;READ_CEL caf.cel;CREATE_CIF", "Ca1", 0.00633, "Uiso", 1.0},
      // A line without its B gives 0, as when the file is read first.
      {"READ_CIF paracetamol.cif;READ_CEL caf.cel;CREATE_CIF", "F1", 0.0, "Uiso", 1.0},
      {"READ_CIF BaTiO3.cif;READ_PCR thpp.pcr;CREATE_CIF", "F2", 0.03012, "Uani", 1.0},
  };
  int n = 0;
  for (const AtomWritten& c : cases) expect_atom_written(c, ++n);
}

// A structure read after another writes the files it writes when read
// first: the atoms, their U, the scattering types and the content (SFAC,
// UNIT) of a SHELX file, the atom rows of a CIF, and a ZERR line without the
// earlier cell's deviations.
TEST(StructureValues, AStructureReadAfterAnotherWritesWhatItWritesReadFirst) {
  struct Case {
    const char* read;
    const char* ext;
    std::vector<std::string> heads;  // the lines compared (empty: the atom rows of a CIF)
    const char* before = "READ_CIF paracetamol.cif;";  // the structure read before
  };
  const Case cases[] = {
      {"READ_PCR thpp.pcr;CREATE_INS FILE=out", ".ins", {"SFAC", "UNIT", "N3", "C3", "F1"}},
      {"READ_PCR thpp.pcr;CREATE_CIF", ".cif", {}},
      {"READ_CEL caf.cel;CREATE_INS FILE=out", ".ins", {"SFAC", "UNIT", "Ca1", "F1"}},
      {"READ_CEL caf.cel;CREATE_CIF", ".cif", {}},
      // No type: SFAC and UNIT "?", not the earlier structure's species.
      {"READ_TIDY_OUT;CREATE_INS FILE=out", ".ins", {"SFAC", "UNIT", "C1"}},
      {"READ_TIDY_OUT;CREATE_CIF", ".cif", {}},
      // Nor the instructions of a SHELX file read before: FVAR, EXYZ N3 C3
      // and the reflection file of thpp.ins went into fluorite's file.
      {"READ_CEL caf.cel;CREATE_INS FILE=out", ".ins", {"REM", "EXYZ", "FVAR", "L.S.", "ACTA", "WGHT"}, "READ_INS thpp.ins;"},
      // A typed cell: ZERR without deviations.
      {"CELL 5 6 7 90 100 90;SPGR P 21/c;ZUNIT 4;ATOM C1 C 0.1 0.2 0.3;CREATE_INS FILE=out", ".ins", {"ZERR"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    ++n;
    const std::string first = run_in_own_folder("first" + std::to_string(n), c.read, c.ext);
    const std::string after = run_in_own_folder("after" + std::to_string(n), std::string(c.before) + c.read, c.ext);
    if (c.heads.empty()) {
      const auto a = cif_structure(first), b = cif_structure(after);
      ASSERT_FALSE(a.atoms.empty()) << c.read;
      EXPECT_EQ(a.cell, b.cell) << c.read;
      ASSERT_EQ(a.atoms.size(), b.atoms.size()) << c.read;
      for (const auto& [label, x] : a.atoms) {
        ASSERT_TRUE(b.atoms.count(label)) << c.read << " " << label;
        const auto& y = b.atoms.at(label);
        EXPECT_EQ(x.type, y.type) << c.read << " " << label;
        EXPECT_EQ(x.u, y.u) << c.read << " " << label;
        EXPECT_EQ(x.occ, y.occ) << c.read << " " << label;
      }
    } else {
      const auto a = shelx_lines_of(first, c.heads), b = shelx_lines_of(after, c.heads);
      EXPECT_FALSE(a.empty()) << c.read;
      EXPECT_EQ(a, b) << c.read;
      // The Z of paracetamol's cell stays (no written file of these holds
      // another), its deviations do not.
      for (const std::string& l : shelx_lines_of(after, {"ZERR"})) {
        std::istringstream w(l.substr(4));
        double z = 0, e = 0;
        w >> z;
        for (int i = 0; i < 6 && w >> e; ++i) EXPECT_EQ(e, 0.0) << c.read << "\n" << l;
      }
    }
  }
}

// The copies of SUPERCELL take their atom's U values, ADP type and
// occupancy (in the supercell, group P 1, the site-weighted occupancy of a
// PCR file is the fraction of the site); those of an orbit (SITE_INFO)
// take the U_ij turned by the operator that gives their position.
TEST(StructureValues, SupercellCopiesTakeTheValuesOfTheirAtom) {
  const AtomWritten cases[] = {
      // The supercell of the atoms as read is filled from their orbits:
      // copy k of orbit atom j of an atom is labelled atom_j_k.
      {"READ_CIF TiO2_rutile.cif;SUPERCELL 2 1 1;CREATE_CIF", "Ti_1_2", 0.00532, "Uiso", 1.0, {}},
      {"READ_CIF TiO2_rutile.cif;SUPERCELL 2 1 1;CREATE_CIF", "O_1_1", 0.00760, "Uiso", 1.0, {}},
      {"READ_CIF TiO2_rutile.cif;SUPERCELL 2 1 1;CREATE_CIF", "O_4_2", 0.00760, "Uiso", 1.0, {}},
      {"READ_CIF BaTiO3.cif;SUPERCELL 1 1 2;CREATE_CIF", "Ba1_1_2", 0.00727, "Uani", 1.0,
       {0.0055, 0.0055, 0.0108, 0.0, 0.0, 0.0}},
      {"READ_CIF BaTiO3.cif;SUPERCELL 1 1 2;CREATE_CIF", "Ti1_1_2", 0.005, "Uiso", 1.0, {}},
      // U11 U22 U33 U23 U13 U12: -x+1/2, y+1/2, -z+1/2 turns the signs of
      // U23 and U12 of F1 (0.03596 0.02944 0.01904 -0.00761 -0.00298 -0.00009).
      {"READ_INS thpp.ins;SITE_INFO F1;SUPERCELL 1 1 1;CREATE_CIF", "F1_1_1", 0.02817, "Uani", 1.0,
       {0.03596, 0.02944, 0.01904, -0.00761, -0.00298, -0.00009}},
      {"READ_INS thpp.ins;SITE_INFO F1;SUPERCELL 1 1 1;CREATE_CIF", "F1_2_1", 0.02817, "Uani", 1.0,
       {0.03596, 0.02944, 0.01904, 0.00761, -0.00298, 0.00009}},
  };
  int n = 0;
  for (const AtomWritten& c : cases) expect_atom_written(c, ++n);
  // The PCR file of the rutile supercell: each copy's site is a general one
  // of P 1, its occupancy 1 and its B that of its atom (8 pi^2 U).
  const std::string pcr = run_in_own_folder("pcr", "READ_CIF TiO2_rutile.cif;SUPERCELL 2 1 1;CREATE_PCR", ".pcr");
  int rows = 0;
  for (const std::string& l : tessor_test::lines_of(pcr)) {
    std::istringstream w(l);
    std::string label, type;
    double x = 0, y = 0, z = 0, b = 0, occ = 0;
    if (!(w >> label >> type >> x >> y >> z >> b >> occ) || label.find('_') == std::string::npos) continue;
    ++rows;
    EXPECT_NEAR(b, (type == "Ti" ? 0.00532 : 0.00760) * 78.95684, 1e-4) << l;
    EXPECT_NEAR(occ, 1.0, 1e-5) << l;
  }
  // 2 Ti and 4 O in the cell of rutile, twice.
  EXPECT_EQ(rows, 12) << pcr;
}

}  // namespace

namespace {

// The files written after a structure read after a CIF are named after the
// structure read last, as when it is read first (they were named after the
// CIF: paracetamol_CIF.INS held fluorite).
TEST(StructureValues, FilesWrittenAfterAStructureReadAfterACifAreNamedAfterIt) {
  struct Case {
    const char* read;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"READ_CEL caf.cel", {"tessor.ins", "caf_cel.CEL"}},
      // thpp is in P 21/n, which a CEL file (a group number only) cannot
      // hold: the group is given in the setting of its number.
      {"READ_PCR thpp.pcr;SPGR P 1 21/c 1", {"thpp_PCR.INS", "thpp_pcr.CEL"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const fs::path home = fs::current_path(), folder = "names" + std::to_string(++n);
    fs::create_directory(folder);
    fs::current_path(folder);
    copy_fixtures();
    const auto r = tessor_test::run_tessor({";READ_CIF paracetamol.cif;" + std::string(c.read) + ";CREATE_INS;CREATE_CEL;"});
    EXPECT_EQ(r.status, 0) << r.screen;
    for (const std::string& name : c.names) EXPECT_TRUE(fs::exists(name)) << c.read << " " << name << "\n" << r.screen;
    for (const auto& e : fs::directory_iterator("."))
      EXPECT_NE(e.path().filename().string().rfind("paracetamol_", 0), 0u) << c.read << " " << e.path();
    fs::current_path(home);
  }
}

}  // namespace

namespace {

// A PCR file named on the command line, the settings asking for the CIF:
// the same U as READ_PCR gives (it was 0).
TEST(StructureValues, APcrFileOnTheCommandLineGivesTheCifItsU) {
  copy_fixtures();
  fs::create_directories("settings");
  write_file("settings/tessor.ini", "[COMMAND LINE ARGUMENTS]\ncreate_CIF = 1\n");
  setenv("TESSOR", (fs::current_path() / "settings").string().append("/").c_str(), 1);
  const auto r = tessor_test::run_tessor({"thpp.pcr"});
  unsetenv("TESSOR");
  EXPECT_EQ(r.status, 0) << r.screen;
  const auto s = cif_structure(written(".cif"));
  ASSERT_TRUE(s.atoms.count("N3")) << r.screen;
  EXPECT_NEAR(s.atoms.at("N3").u, 0.02131, 1e-5);
  EXPECT_NEAR(s.atoms.at("F1").u, 0.02818, 1e-5);
}

}  // namespace

namespace {

// The lines of a text that are not blank.
std::vector<std::string> filled_lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (l.find_first_not_of(" \r") != std::string::npos) out.push_back(l);
  return out;
}

// The ACTA file of a structure read after a CIF holds what it holds when
// the structure is read alone: the items of the earlier CIF are another
// structure's (rutile's file held paracetamol's cell texts "7.630(2)",
// beta 115.52(3), its volume, Z 4, colour and description).
TEST(StructureValues, TheCifFileOfAStructureReadAfterACifHoldsNoneOfItsItems) {
  const std::string acta = "ACTA;", after = ";SIZE 0.1 0.2 0.3;CELL_ESD";
  const struct {
    const char* read;
    const char* before;
  } cases[] = {
      {"READ_CIF TiO2_rutile.cif", "READ_CIF paracetamol.cif;"},
      {"ACTA;READ_CIF TiO2_rutile.cif", "READ_CIF paracetamol.cif;RESET;"},
  };
  int n = 0;
  for (const auto& c : cases) {
    ++n;
    const std::string alone = run_in_own_folder("alone" + std::to_string(n), acta + c.read + after, ".cif");
    const std::string later =
        run_in_own_folder("later" + std::to_string(n), acta + c.before + c.read + after, ".cif");
    EXPECT_NE(alone.find("_exptl_crystal_size_max"), std::string::npos) << c.read << "\n" << alone;
    EXPECT_EQ(filled_lines(alone), filled_lines(later)) << c.read << "\n" << later;
  }
}

}  // namespace
