// What follows the reading of a structure file at the prompt (the group
// with its whole operator list), and the listings of a batch run reached by
// any spelling of their keywords.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "brtl_text.h"
#include "tessor_test_util.h"
#include "tessor_test_oracles.h"

namespace fs = std::filesystem;
using tessor_test::count_of;
using tessor_test::read_file;
using tessor_test::run_tessor;
using tessor_test::write_file;

namespace {

struct StructureListings : tessor_test::OwnFolder {
  StructureListings() : OwnFolder("structure_listings_") {}
};

const std::string lib_data = std::string(BRTL_TEST_DATA) + "/../../../../library/formats/tests/data/";

}  // namespace

// thpp.ins gives one SYMM line and a centric lattice; after READ_INS (and
// after READ_PCR of the same structure) the job holds the four operators of
// P 1 21/n 1, as cctbx expands them.
TEST_F(StructureListings, StructureFilesGiveTheWholeGroup) {
  fs::copy_file(lib_data + "thpp.ins", "thpp.ins");
  fs::copy_file(std::string(BRTL_TEST_DATA) + "/writers/thpp_INS.PCR", "thpp.pcr");
  const std::vector<std::string> ops = {
      "     . SYMM #  1:    x           y           z                  ==> Identity",
      "     . SYMM #  2:    -x+1/2      y+1/2       -z+1/2             ==> Screw axis",
      "     . SYMM #  3:    -x          -y          -z                 ==> Inversion",
      "     . SYMM #  4:    x+1/2       -y+1/2      z+1/2              ==> Glide plane"};
  for (const char* read : {"READ_INS thpp.ins", "READ_PCR thpp.pcr"}) {
    auto r = run_tessor({";" + std::string(read) + ";WRITE_SYM_OP;"});
    EXPECT_EQ(r.status, 0);
    const std::string listing = r.screen.substr(r.screen.find("instruction: WRITE_SYM_OP"));
    EXPECT_EQ(count_of(listing, ". SYMM #"), 4) << read << "\n" << listing;
    for (const std::string& op : ops) EXPECT_NE(listing.find(op + "\n"), std::string::npos) << read << ": " << op;
    EXPECT_NE(listing.find(">>> SYMMETRY OPERATORS FOR: P 1 21/N 1 <<<"), std::string::npos) << listing;
  }
}

// A batch run takes every spelling of the listing keywords into its order:
// each adds its listing to what the run shows without it, before the pause.
TEST_F(StructureListings, BatchRunTakesEverySpellingOfTheListings) {
  struct Case {
    std::string line, shown;
  } cases[] = {
      {"OUTPUT_CELL", "Crystallographic unit cell"},
      {"OUTPUT_WAVE", "> WAVELENGTH (A):   1.5405"},
      {"WRITE_INCIDENT_BEAM", "> Incident radiation beam : X-rays"},
      {"DIFFRACTOMETER", "> WAVELENGTH (A)  :   1.5405"},
      {"WRITE_SPACE_GROUP", "> HM symbol : P 1"},
      {"ATOMIC_WEIGHT", "Element        weight"},
      {"XRAY_DATA", "total interaction cross section"},
      {"MAT_LIST", "#1: a b c"},
  };
  const std::string job = "CELL 5 6 7 90 90 90\nWAVE 1.5406\nSPGR P 1\nPAUSE\n";
  auto before_pause = [](const std::string& screen) {
    const std::size_t ruler = screen.find(std::string(68, '%'));
    const std::size_t pause = screen.find("Press <Enter> key to continue.", ruler);
    return ruler == std::string::npos ? std::string() : screen.substr(ruler, pause - ruler);
  };
  write_file("job.qbf", job);
  const std::string plain = before_pause(run_tessor({}, "x\n2\njob\n\n").screen);
  ASSERT_FALSE(plain.empty());
  for (const Case& c : cases) {
    write_file("job.qbf", job + c.line + "\n");
    auto r = run_tessor({}, "x\n2\njob\n\n");
    EXPECT_EQ(r.status, 0) << c.line;
    const std::string run = before_pause(r.screen);
    EXPECT_GT(count_of(run, c.shown), count_of(plain, c.shown)) << c.line << "\n" << run;
  }
}

namespace {

// The numbers of a listing line after its label.
std::vector<double> numbers_after(const std::string& screen, const std::string& label) {
  std::vector<double> v;
  const std::size_t p = screen.find(label);
  if (p == std::string::npos) return v;
  std::istringstream w(screen.substr(p + label.size(), screen.find('\n', p) - p - label.size()));
  for (double x; w >> x;) v.push_back(x);
  return v;
}

// The rows of the atom table that follows `header`: its words, up to the
// first empty line.
std::vector<std::vector<std::string>> rows_after(const std::string& screen, const std::string& header) {
  std::vector<std::vector<std::string>> rows;
  std::size_t p = screen.find(header);
  if (p == std::string::npos) return rows;
  std::istringstream in(screen.substr(p));
  std::string l;
  std::getline(in, l);
  while (std::getline(in, l) && l.find_first_not_of(' ') == std::string::npos) {
  }
  do {
    if (l.find_first_not_of(' ') == std::string::npos) break;
    std::istringstream w(l);
    std::vector<std::string> r;
    for (std::string x; w >> x;) r.push_back(x);
    rows.push_back(r);
  } while (std::getline(in, l));
  return rows;
}

// A fixture of the library's formats read at the prompt by `keyword`, then
// WRITE_SG: the screen, the cell shown and the group number shown.
struct PromptRead {
  std::string screen;
  std::vector<double> cell, group;
};
PromptRead read_at_prompt(const std::string& keyword, const std::string& file) {
  fs::copy_file(lib_data + file, file, fs::copy_options::overwrite_existing);
  auto r = run_tessor({";" + keyword + " " + file + ";WRITE_SG;"});
  EXPECT_EQ(r.status, 0);
  PromptRead p{r.screen, numbers_after(r.screen, ". CELL:"), {}};
  const std::size_t sg = r.screen.find("instruction: WRITE_SG");
  if (sg != std::string::npos) p.group = numbers_after(r.screen.substr(sg), "Number of space group:");
  return p;
}

}  // namespace

// Real CIFs read at the prompt: the cell, the group (WRITE_SG) and the atom
// table shown are gemmi's reading of the files
// (library/formats/tests/data/cif_structures_gemmi.txt).
TEST_F(StructureListings, RealCifsListWhatGemmiReads) {
  const auto oracle = tessor_test::gemmi_blocks(lib_data + "cif_structures_gemmi.txt");
  for (const char* f : {"cod_NaCl.cif", "cod_Si.cif", "cod_TiO2_rutile.cif", "cod_caffeine.cif", "cu3182sup1.cif"}) {
    SCOPED_TRACE(f);
    const tessor_test::GemmiBlock& g = oracle.at(f);
    const PromptRead r = read_at_prompt("READ_CIF", f);
    ASSERT_GE(r.cell.size(), 6u) << r.screen;
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(r.cell[i], g.cell[i], 1e-4 * g.cell[i]) << i;
    EXPECT_EQ(r.group, std::vector<double>{double(g.number)});
    const std::string sg = r.screen.substr(r.screen.find("instruction: WRITE_SG"));
    EXPECT_EQ(numbers_after(sg, "General multiplicity:"), std::vector<double>{double(g.order)});
    const auto rows = rows_after(r.screen, "x         y         z         Occ(%) Mult   Ueq");
    ASSERT_EQ(rows.size(), g.sites.size()) << r.screen;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const auto& s = g.sites[i];
      ASSERT_GE(rows[i].size(), 6u);
      EXPECT_EQ(rows[i][0], s[0]);
      for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(std::stod(rows[i][2 + j]), std::stod(s[2 + j]), 6e-6) << s[0];
      EXPECT_NEAR(std::stod(rows[i][5]), std::stod(s[5]), 6e-6) << s[0];
    }
  }
}

// SHELX files read at the prompt: cell, group and atoms as cctbx reads them
// (data/shelx_cctbx.txt).
TEST_F(StructureListings, ShelxFilesListWhatCctbxReads) {
  const auto oracle = tessor_test::shelx_oracle(std::string(BRTL_TEST_DATA) + "/shelx_cctbx.txt");
  for (const char* f : {"thpp.ins", "sucrose_p1.res"}) {
    SCOPED_TRACE(f);
    const tessor_test::Oracle& o = oracle.at(f);
    const PromptRead r = read_at_prompt("READ_INS", f);
    ASSERT_GE(r.cell.size(), 6u) << r.screen;
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(r.cell[i], o.cell[i], 1e-3) << i;
    EXPECT_EQ(r.group, std::vector<double>{double(o.group)}) << r.screen;
    const auto rows = rows_after(r.screen, "x         y         z       Occ       Ueq");
    ASSERT_EQ(rows.size(), o.atoms.size()) << r.screen;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const auto& a = o.atoms[i];
      ASSERT_GE(rows[i].size(), 10u);
      EXPECT_EQ(brtl::upper(rows[i][1]), a.label);  // SHELX labels have no case
      EXPECT_NEAR(std::stod(rows[i][3]), a.x, 6e-6) << a.label;
      EXPECT_NEAR(std::stod(rows[i][4]), a.y, 6e-6) << a.label;
      EXPECT_NEAR(std::stod(rows[i][5]), a.z, 6e-6) << a.label;
      EXPECT_NEAR(std::stod(rows[i][9]), a.occ, 6e-6) << a.label;
    }
  }
}

// The screen listings of values at the bounds the keywords accept show each
// value whole, never asterisks (a coordinate of -1000 in LIST_ATOMS, the
// orbit of SITE_INFO and the title of CONN; the atom count of a supercell
// of a million atoms, refused past 1200; mu of 10^4 cm-1 and more).
TEST_F(StructureListings, ValuesAtTheBoundsAreShownWhole) {
  struct Case {
    const char* keywords;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"CELL 5.64 5.64 5.64 90 90 90;SPGR P 1;ATOM X1 C -1000 -1000 -1000;LIST_ATOMS;SITE_INFO ALL;CONN",
       {"       1   X1       C      -1000.00000 -1000.00000 -1000.00000   0.20000   1.00000    1.0000      1\n",
        "                X1_1:    -1000.00000 -1000.00000 -1000.00000    x,y,z\n",
        "  Distances less than  3.0000  to atom:  X1    -1000.0000 -1000.0000 -1000.0000\n"}},
      {"CELL 5 6 7 90 90 90;SPGR P 1;ATOM C1 C 0.1 0.2 0.3;SUPERCELL 100 100 100",
       {"   Number of atoms in the supercell:  1000000\n"}},
      {"CELL 5 6 7 90 90 90;WAVE XCR;CHEM C10000 H10000", {"     > mu:    14270.90527 cm-1\n"}},
  };
  for (const Case& c : cases) {
    const auto r = run_tessor({";" + std::string(c.keywords) + ";"});
    EXPECT_EQ(r.status, 0) << c.keywords;
    for (const std::string& s : c.shown) EXPECT_NE(r.screen.find(s), std::string::npos) << s << r.screen;
    // Only the banner's lines of asterisks.
    for (const std::string& l : tessor_test::lines_of(r.screen))
      if (l.find("***") != std::string::npos)
        EXPECT_EQ(brtl::trim(l).find_first_not_of('*'), std::string::npos) << c.keywords << "\n" << l;
  }
  // The atoms of a PCR file as read, a coordinate of 1000 and one of -1000
  // among them (they were asterisks).
  std::string pcr = read_file(std::string(BRTL_TEST_DATA) + "/writers/thpp_INS.PCR");
  const std::string row = "C11     C     0.26071  0.60304 -0.21444";
  const std::size_t at = pcr.find(row);
  ASSERT_NE(at, std::string::npos);
  pcr.replace(at, row.size(), "C11     C     1000  0.60304 -1000");
  write_file("t.pcr", pcr);
  const auto r = run_tessor({"t.pcr"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find("  > ATOM: C11     C     1000.00000  0.60304  -1000.00000  0.00000  1.00000\n"),
            std::string::npos)
      << r.screen;
  EXPECT_NE(r.screen.find("  > ATOM: F1      F     0.16726  0.42638 -0.23772  0.00000  1.00000\n"), std::string::npos)
      << r.screen;
  for (const std::string& l : tessor_test::lines_of(r.screen))
    if (l.find("***") != std::string::npos) EXPECT_EQ(brtl::trim(l).find_first_not_of('*'), std::string::npos) << l;

  // The atoms of a CIF and of a SHELX file as read, with the coordinates
  // 1000, -1000, 999.99 and -10 as written (glued to the field before, or
  // asterisks); values that fit keep their columns. In the SHELX file 10 is
  // taken off a coordinate of 10 and more (a fixed one).
  write_file("b.cif",
             "data_b\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_alpha 90\n"
             "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 1'\nloop_\n"
             "_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
             "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n_atom_site_occupancy\n"
             "C1 C 1000 -1000 999.99 0.01 1\nC2 C -10 0.5 -100 0.01 1\nC3 C 0.1 0.2 0.3 0.01 1\n");
  write_file("b.ins",
             "TITL b\nCELL 0.71073 5 6 7 90 90 90\nZERR 1 0 0 0 0 0 0\nLATT -1\nSFAC C\nUNIT 3\nFVAR 1\n"
             "C1    1  1000 -1000 999.99  11.00000  0.01\nC2    1  -10 0.5 -100  11.00000  0.01\n"
             "C3    1  0.1 0.2 0.3  11.00000  0.01\nHKLF 4\nEND\n");
  struct Read {
    const char* keyword;
    std::vector<std::string> shown;
  };
  const Read reads[] = {
      {"READ_CIF b.cif",
       {"         C1      C   1000.00000 -1000.00000 999.98999   1.00000   1   0.01000\n",
        "         C2      C   -10.00000   0.50000 -100.00000   1.00000   1   0.01000\n",
        "         C3      C     0.10000   0.20000   0.30000   1.00000   1   0.01000\n"}},
      {"READ_INS b.ins",
       {"      1 C1   C    990.00000 -990.00000 989.98999   1.00000   0.01000     1   1.00000   0.00000   0.00000"
        "   0.00000   0.00000   0.00000   0.00000\n",
        "      2 C2   C      0.00000   0.50000 -90.00000   1.00000   0.01000     1   1.00000",
        "      3 C3   C      0.10000   0.20000   0.30000   1.00000   0.01000     1   1.00000"}},
  };
  for (const Read& c : reads) {
    const auto rr = run_tessor({";" + std::string(c.keyword) + ";"});
    EXPECT_EQ(rr.status, 0) << c.keyword << rr.screen;
    for (const std::string& s : c.shown) EXPECT_NE(rr.screen.find(s), std::string::npos) << s << rr.screen;
    for (const std::string& l : tessor_test::lines_of(rr.screen))
      if (l.find("***") != std::string::npos)
        EXPECT_EQ(brtl::trim(l).find_first_not_of('*'), std::string::npos) << c.keyword << "\n" << l;
  }
}
