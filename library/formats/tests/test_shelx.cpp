// The SHELX item readers, structure reader and instruction-file writer, on
// the real SHELXL files of the fixtures and on hand-made lines.
#include <cmath>
#include <fstream>
#include <set>
#include <tuple>

#include "BRTL_Crystal_Metrics_thermal.h"
#include "BRTL_Crystallographic_Symmetry.h"
#include "formats_test_util.h"

using namespace formats_test;
using BRTL_Atom_TypeDef::ATOM_LIST_TYPE;
using BRTL_Atom_TypeDef::ATOM_TYPE;
using BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE;
using BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE;

namespace {

const std::string data_dir = BRTL_TEST_DATA;

struct Read {
  CRYSTAL_CELL_TYPE cell;
  SPACE_GROUP_TYPE spg;
  ATOM_LIST_TYPE atoms;
  const ATOM_TYPE& atom(std::string_view label) const {
    for (const auto& a : atoms.Atoms)
      if (a.Label == label) return a;
    static ATOM_TYPE none;
    ADD_FAILURE() << "no atom " << label;
    return none;
  }
};

Read read_file(const std::string& name, const char* kind = "SHX") {
  Read r;
  init_err_form();
  Read_Structure_File(data_dir + "/" + name, r.cell, r.spg, r.atoms, kind);
  return r;
}

Read read_shx(const std::vector<std::string>& l) {
  Read r;
  const auto t = text(l);
  init_err_form();
  Read_SHX_Structure(t, static_cast<int>(t.size()), r.cell, r.spg, r.atoms);
  return r;
}

std::array<float, 6> u_of(const ATOM_TYPE& a, const CRYSTAL_CELL_TYPE& cell) {
  return BRTL_Crystal_Metrics::convert_betas_u(a.Aniso, cell);
}

const std::vector<std::string> head = {"TITL t", "CELL 0.71073 10 11 12 90 100 90", "ZERR 4 0.001 0.002 0.003 0 0.01 0",
                                       "LATT 1", "SYMM -X, 1/2+Y, 1/2-Z", "SFAC C H N O", "UNIT 24 32 8 4"};

std::vector<std::string> with(std::vector<std::string> tail, std::vector<std::string> h = head) {
  h.insert(h.end(), tail.begin(), tail.end());
  return h;
}

}  // namespace

// thpp.ins: anisotropic atoms wrapped as "U33 =" plus three numbers,
// instructions between the atoms (PART, EXYZ, lower-case ones), positive and
// negative free-variable occupancies.
TEST(ShelxStructure, RealInstructionFile) {
  const Read r = read_file("thpp.ins");
  ASSERT_FALSE(err_form) << msg();
  EXPECT_FLOAT_EQ(r.cell.Cell[1], 14.5749f);
  EXPECT_FLOAT_EQ(r.cell.Ang[1], 90.637f);
  EXPECT_FLOAT_EQ(r.cell.Cell_Std[1], 0.0002f);
  EXPECT_EQ(r.spg.Number, 14);
  EXPECT_EQ(r.spg.Multiplicity, 4);
  ASSERT_EQ(r.atoms.Atom_Count, 18);
  const auto& f1 = r.atom("F1");
  EXPECT_EQ(f1.Chem_Symbol, "F");
  EXPECT_EQ(f1.Thermal_Kind, "aniso");
  EXPECT_EQ(f1.Aniso_Kind, "beta");
  EXPECT_FLOAT_EQ(f1.Coords[0], 0.16726f);
  EXPECT_FLOAT_EQ(f1.Occ, 1.0f);
  const auto u = u_of(f1, r.cell);
  const std::array<float, 6> want{0.03596f, 0.02944f, 0.01904f, -0.00009f, -0.00298f, -0.00761f};
  for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(u[k], want[k], 1e-7f) << k;
  EXPECT_NEAR(f1.Biso, 78.95683f * f1.Uequiv, 1e-6f);
  EXPECT_GT(f1.Uequiv, 0.02f);
  // FVAR 0.35838 0.87977 0.5: 21 -> fv(2), -21 -> 1 - fv(2), 31 and -31 -> 0.5.
  EXPECT_FLOAT_EQ(r.atom("C7a").Occ, 0.87977f);
  EXPECT_NEAR(r.atom("C7b").Occ, 1.0f - 0.87977f, 1e-6f);
  EXPECT_FLOAT_EQ(r.atom("N3").Occ, 0.5f);
  EXPECT_FLOAT_EQ(r.atom("C3").Occ, 0.5f);
  EXPECT_EQ(r.atom("C3").Thermal_Kind, "isotr");
  EXPECT_FLOAT_EQ(r.atom("C3").Biso, 78.95683f * 0.02131f);
  EXPECT_EQ(r.atom("N12").Chem_Symbol, "N");
}

// sucrose_p1.res: LATT -1 without SYMM (P 1), REM blocks, TWIN and BASF
// lines, AFIX and riding hydrogen atoms.
TEST(ShelxStructure, RealResultFile) {
  const Read r = read_file("sucrose_p1.res");
  ASSERT_FALSE(err_form) << msg();
  EXPECT_EQ(r.spg.Number, 1);
  EXPECT_FLOAT_EQ(r.cell.Ang[1], 102.984f);
  ASSERT_EQ(r.atoms.Atom_Count, 90);
  const auto& o1 = r.atom("O1a");
  const auto& h1 = r.atom("H1a");
  EXPECT_EQ(h1.Chem_Symbol, "H");
  EXPECT_FLOAT_EQ(h1.Coords[2], -0.15380f);
  EXPECT_NEAR(h1.Uequiv, 1.5f * o1.Uequiv, 1e-7f);
  EXPECT_NEAR(o1.Uequiv, BRTL_Crystal_Metrics::u_equiv(r.cell, {0.04963f, 0.01972f, 0.06890f, -0.00902f, 0.02498f,
                                                                 -0.00767f}),
              1e-7f);
  // H20c rides on C20b, the last non-hydrogen atom before it.
  EXPECT_NEAR(r.atom("H20c").Uequiv, 1.2f * r.atom("C20b").Uequiv, 1e-7f);
  EXPECT_NEAR(r.atom("H20d").Uequiv, 1.2f * r.atom("C20b").Uequiv, 1e-7f);
}

TEST(ShelxStructure, AtomLineForms) {
  const Read r = read_shx(with({"FVAR 0.5 0.3", "REM C9 1 0.1 0.2 0.3", "AFIX 137", "SUMP 1 0.0001 1 2 1 3",
                                "DFIX 1.54 C1 C2", "C1 1 0.1234 0.5678 10.25000 11.00000 0.0234",
                                "C2 1 0.1 0.2 0.3 21.0 0.02", "C4 1 0.1 0.2 0.3 -21.0 0.02", "N1 3 0.1 0.2 0.3 11 0.01 0.02 =", "   0.03 0.004 0.005 0.006",
                                "O1 4 0.1 0.2 0.3 11 0.01 0.02 0.03 =", "  0.004 0.005 0.006",
                                "O2 4 0.1 0.2 0.3 11 0.01 0.02 0.03 0.004 0.005 0.006",
                                "Q1 1 0.5 0.5 0.5 11.0 0.05 1.23", "C5 1 0.1 0.2", "HKLF 4", "END", "C6 1 0 0 0"}));
  ASSERT_FALSE(err_form) << msg();
  ASSERT_EQ(r.atoms.Atom_Count, 7);
  const auto& c1 = r.atom("C1");
  EXPECT_FLOAT_EQ(c1.Coords[2], 0.25f);
  EXPECT_FLOAT_EQ(c1.Occ, 1.0f);
  EXPECT_FLOAT_EQ(c1.Uequiv, 0.0234f);
  EXPECT_FLOAT_EQ(c1.Biso, 78.95683f * 0.0234f);
  EXPECT_FLOAT_EQ(r.atom("C2").Occ, 0.3f);
  EXPECT_FLOAT_EQ(r.atom("C4").Occ, 0.7f);   // 1 - fv(2)
  for (const char* l : {"N1", "O1", "O2"}) {
    const auto& a = r.atom(l);
    EXPECT_EQ(a.Thermal_Kind, "aniso") << l;
    const auto u = u_of(a, r.cell);
    // SHELX order U11 U22 U33 U23 U13 U12; the library's 11 22 33 12 13 23.
    const std::array<float, 6> want{0.01f, 0.02f, 0.03f, 0.006f, 0.005f, 0.004f};
    for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(u[k], want[k], 1e-7f) << l << k;
  }
  EXPECT_EQ(r.atom("Q1").Chem_Symbol, "C");  // residual peak: an atom
  EXPECT_EQ(r.atoms.Atoms.back().Label, "Q1");

  // Free variables with FVAR 0.5 alone: 21 names free variable 2, which
  // the file does not define; the atom is refused with its line (it was
  // kept as an occupancy of 21).
  init_err_form();
  const Read s = read_shx(with({"FVAR 0.5", "C2 1 0.1 0.2 0.3 21.0 0.02"}));
  EXPECT_TRUE(err_form);
  EXPECT_NE(msg().find(", atom C2: the occupancy 21 refers to free variable 2, which the file does not define (1 free "
                       "variable)"),
            std::string::npos)
      << msg();
  init_err_form();
}

TEST(ShelxStructure, GroupsAndCapacities) {
  struct Case {
    std::string latt;
    std::vector<std::string> symm;
    int number, order;
  };
  for (const Case& c : std::vector<Case>{{"LATT 1", {}, 2, 2},
                                         {"LATT -1", {}, 1, 1},
                                         {"LATT -7", {"SYMM -X,-Y,Z", "SYMM X,-Y,Z"}, 35, 8},
                                         {"LATT 4", {}, 2, 8},
                                         {"LATT -5", {}, 1, 2},
                                         {"LATT -3", {"SYMM -Y,X-Y,Z", "SYMM -X+Y,-X,Z"}, 146, 9},
                                         {"LATT 7", {"SYMM -X,Y,1/2-Z"}, 15, 8}}) {
    std::vector<std::string> l = {"CELL 0.71 10 10 10 90 90 90", c.latt};
    if (c.latt == "LATT -3") l[0] = "CELL 0.71 10 10 10 90 90 120";
    l.insert(l.end(), c.symm.begin(), c.symm.end());
    l.push_back("SFAC C");
    const Read r = read_shx(l);
    ASSERT_FALSE(err_form) << msg();
    EXPECT_EQ(r.spg.Number, c.number) << c.latt;
    EXPECT_EQ(r.spg.Multiplicity, c.order) << c.latt;
  }
  // Capacities and a species number outside the SFAC list.
  std::vector<std::string> ops = {"CELL 0.71 10 10 10 90 90 90", "LATT -1"};
  for (int i = 0; i < 193; ++i) ops.push_back("SYMM X,Y,Z");
  read_shx(ops);
  EXPECT_EQ(msg(), " => Too many symmetry operators: at most 192");
  read_shx({"CELL 0.71 10 10 10 90 90 90", "SFAC H He Li Be B C N O F Ne Na Mg Al Si P S"});
  EXPECT_EQ(msg(), " => Too many SFAC species: at most 15");
  const Read r = read_shx(with({"FVAR 1", "C1 5 0.1 0.2 0.3 11 0.02"}));
  EXPECT_TRUE(err_form);
  EXPECT_EQ(msg(), " Read_SHX_Atoms: atom C1 has the scattering-factor number 5; the SFAC lines hold 4 species");
}

TEST(ShelxItems, ReadersInFileOrder) {
  const auto t = text(with({"FVAR 0.12345 0.75"},
                           {"TITL thing", "CELL 0.71073 10.1 10.2 10.3 90 95.5 90", "ZERR 4 0.001 0.002 0.003 0 0.01 0",
                            "LATT -7", "SYMM -X, 1/2+Y, 1/2-Z", "SYMM -X,-Y,-Z", "SFAC C H N O", "UNIT 24 32 8 4"}));
  const int last = static_cast<int>(t.size());
  int first = 1;
  std::string title(20, ' ');
  Read_SHX_Titl(t, first, last, title);
  EXPECT_EQ(brtl::trim_right(title), "thing");
  std::array<float, 6> c{}, cs{};
  float w = 0;
  int z = 0, latt = 0, nop = 0, nsp = 0, nfv = 0;
  Read_SHX_Cell(t, first, last, c, &cs, &w, &z);
  EXPECT_FLOAT_EQ(w, 0.71073f);
  EXPECT_FLOAT_EQ(c[4], 95.5f);
  EXPECT_FLOAT_EQ(cs[4], 0.01f);
  EXPECT_EQ(z, 4);
  EXPECT_EQ(first, 3);
  Read_SHX_Latt(t, first, last, latt);
  EXPECT_EQ(latt, -7);
  std::vector<std::string> ops(24, std::string(80, ' '));
  Read_SHX_Symm(t, first, last, nop, ops);
  EXPECT_EQ(nop, 2);
  EXPECT_EQ(brtl::trim_right(ops[0]), "-X, 1/2+Y, 1/2-Z");
  EXPECT_EQ(first, 7);
  std::vector<std::string> sp(15, std::string(4, ' '));
  std::vector<float> cnt(15);
  std::span<float> cspan(cnt);
  Read_SHX_Content(t, first, last, nsp, sp, &cspan);
  EXPECT_EQ(nsp, 4);
  EXPECT_EQ(brtl::trim_right(sp[3]), "O");
  EXPECT_FLOAT_EQ(cnt[1], 32.0f);
  std::vector<float> fv(15);
  Read_SHX_Fvar(t, first, last, nfv, fv);
  EXPECT_EQ(nfv, 2);
  EXPECT_FLOAT_EQ(fv[1], 0.75f);
  EXPECT_FLOAT_EQ(fv[2], 0.0f);
  // Defaults.
  const auto d = text({"CELL 10 10 10 90 90 90", "ZERR 4 0.1"});
  first = 1;
  Read_SHX_Cell(d, first, 2, c, &cs, &w, &z);
  EXPECT_FLOAT_EQ(c[0], 0.0f);
  EXPECT_EQ(z, 0);
  first = 1;
  Read_SHX_Latt(d, first, 2, latt);
  EXPECT_EQ(latt, 1);
  first = 1;
  Read_SHX_Fvar(d, first, 2, nfv, fv);
  EXPECT_EQ(nfv, 1);
  EXPECT_FLOAT_EQ(fv[14], 1.0f);
  // The long form of SFAC gives the names only.
  const auto lf = text({"SFAC C 2.31 20.84 1.02 10.21 1.59 0.57 0.87 51.65 0.22 0.00 0.00 0.00 1.1 12.0",
                        "SFAC H 0.49 10.51 0.32 26.13 0.14 3.14 0.04 57.80 0.00 0.00 0.00 0.00 0.3 1.0"});
  first = 1;
  Read_SHX_Content(lf, first, 2, nsp, sp);
  EXPECT_EQ(nsp, 2);
  EXPECT_EQ(brtl::trim_right(sp[1]), "H");
}

// The writer's file read back: cell, group, species, numbers and atoms.
TEST(ShelxWriter, TemplateReadsBack) {
  Read r;
  init_err_form();
  Read_Structure_File(data_dir + "/cod_TiO2_rutile.cif", r.cell, r.spg, r.atoms, "CIF");
  ASSERT_FALSE(err_form) << msg();
  Write_SHX_Template("rutile.ins", 2, "rutile", 1.5406f, 2, r.cell, r.spg, r.atoms);
  brtl::units::close(61);
  std::ifstream in("rutile.ins");
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[0], "TITL rutile");
  EXPECT_EQ(lines[1], "CELL  1.54060    4.5930    4.5930    2.9590  90.000  90.000  90.000");
  EXPECT_EQ(lines[3], "LATT  1");
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("SYMM ", 0) == 0; }), 7);
  const auto sfac = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("SFAC", 0) == 0; });
  ASSERT_NE(sfac, lines.end());
  EXPECT_EQ(*sfac, "SFAC Ti O");
  EXPECT_EQ(*(sfac + 1), "UNIT 2 4");
  const Read back = read_shx(lines);
  ASSERT_FALSE(err_form) << msg();
  EXPECT_EQ(back.spg.Number, 136);
  ASSERT_EQ(back.atoms.Atom_Count, 2);
  EXPECT_EQ(back.atoms.Atoms[1].Chem_Symbol, "O");
  EXPECT_NEAR(back.atoms.Atoms[1].Coords[0], r.atoms.Atoms[1].Coords[0], 1e-5f);
  EXPECT_NEAR(back.atoms.Atoms[1].Occ, r.atoms.Atoms[1].Occ, 1e-5f);
  EXPECT_EQ(lines.back(), "END ");

  // Patterson job and other codes; centric group with the centre off the
  // origin; half-occupied site.
  Write_SHX_Template("p.ins", 3, "t", 0.71f, 1, r.cell, r.spg, r.atoms);
  brtl::units::close(61);
  std::ifstream p("p.ins");
  std::vector<std::string> pl;
  for (std::string l; std::getline(p, l);) pl.push_back(l);
  EXPECT_EQ(pl[pl.size() - 2], "HKLF 4");
  EXPECT_EQ(std::count_if(pl.begin(), pl.end(), [](const std::string& l) { return l.rfind("L.S.", 0) == 0; }), 0);
  SPACE_GROUP_TYPE off;
  const std::vector<std::string> gen = {"-x+1/2,-y,-z"};
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup(" ", off, std::span<const std::string>(gen), 1, "GEN");
  ASSERT_EQ(off.Centred, 0);
  init_err_form();
  Write_SHX_Template("off.ins", 2, "t", 0.71f, 1, r.cell, off, r.atoms);
  EXPECT_TRUE(err_form);
  EXPECT_EQ(msg(), " ERROR: Origin not at -1");  // trailing blank trimmed
  EXPECT_FALSE(brtl::units::is_connected(61));
  std::ifstream o("off.ins");
  std::vector<std::string> ol;
  for (std::string l; std::getline(o, l);) ol.push_back(l);
  ASSERT_EQ(ol.size(), 4u);
  EXPECT_EQ(ol[3], " ERROR: Origin not at -1 ");
  ATOM_LIST_TYPE half = r.atoms;
  half.Atoms[0].Occ *= 0.5f;
  SPACE_GROUP_TYPE p1;
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup("P 1", p1);
  half.Atoms[0].Occ = 0.5f;
  Write_SHX_Template("h.ins", 2, "t", 0.71f, 1, r.cell, p1, half);
  brtl::units::close(61);
  std::ifstream h("h.ins");
  std::vector<std::string> hl;
  for (std::string l; std::getline(h, l);) hl.push_back(l);
  EXPECT_EQ(hl[3], "LATT -1");
  const auto ti = std::find_if(hl.begin(), hl.end(), [](const std::string& l) { return l.rfind("Ti ", 0) == 0; });
  ASSERT_NE(ti, hl.end());
  EXPECT_EQ(ti->substr(ti->size() - 11), "   10.50000");
}

namespace {

std::vector<std::string> file_lines(const std::string& name) {
  std::ifstream in(name);
  std::vector<std::string> l;
  for (std::string t; std::getline(in, t);) l.push_back(t);
  return l;
}

}  // namespace

// Angles of 100 degrees and more keep a blank before them; the unit is left
// open for the caller, and the file takes its place when it is closed.
TEST(ShelxWriter, WideAnglesAndOpenUnit) {
  Read r;
  init_err_form();
  BRTL_Crystal_Metrics::set_crystal_cell({5.0f, 5.0f, 6.0f}, {90.0f, 90.0f, 120.0f}, r.cell);
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup("P 63/m", r.spg);
  r.atoms.Atom_Count = 1;
  r.atoms.Atoms.resize(1);
  r.atoms.Atoms[0].Label = "C1";
  r.atoms.Atoms[0].Chem_Symbol = "C";
  r.atoms.Atoms[0].Coords = {0.1f, 0.2f, 0.25f};
  r.atoms.Atoms[0].Occ = 0.5f;
  Write_SHX_Template("hex.ins", 2, "hex", 0.71073f, 2, r.cell, r.spg, r.atoms);
  ASSERT_FALSE(err_form) << msg();
  EXPECT_TRUE(brtl::units::is_connected(61));
  brtl::units::close(61);
  const auto lines = file_lines("hex.ins");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[1], "CELL  0.71073    5.0000    5.0000    6.0000  90.000  90.000 120.000");
  EXPECT_EQ(lines.back(), "END ");
  const Read back = read_shx(lines);
  ASSERT_FALSE(err_form) << msg();
  EXPECT_FLOAT_EQ(back.cell.Ang[2], 120.0f);
  EXPECT_FLOAT_EQ(back.cell.Cell[2], 6.0f);
  EXPECT_EQ(back.spg.Number, 176);
  ASSERT_EQ(back.atoms.Atom_Count, 1);
  EXPECT_FLOAT_EQ(back.atoms.Atoms[0].Coords[2], 0.25f);
  brtl::units::close(61);
}

// A CELL line whose values are not a wavelength and six numbers is an
// error naming the line, from the item reader and from the structure
// reader; the cell stays zero.
TEST(ShelxItems, BadCellLine) {
  for (const std::string bad : {"CELL  0.71073   5.0000   5.0000   6.0000 90.000 90.000120.000",
                                "CELL 5 6 7 90 90 90", "CELL 0.71 5 6 7 90 90 90 4", "CELL 0.71 5 6 7 90 90 x"}) {
    const auto t = text({"TITL t", bad, "SFAC C", "UNIT 4"});
    int first = 1;
    std::array<float, 6> c{};
    init_err_form();
    Read_SHX_Cell(t, first, 4, c);
    EXPECT_TRUE(err_form) << bad;
    EXPECT_EQ(msg(), " => The CELL line 2 does not read as a wavelength and six cell parameters: " + bad);
    EXPECT_FLOAT_EQ(c[0], 0.0f);
    read_shx({"TITL t", bad, "SFAC C", "UNIT 4", "C1 1 0.1 0.2 0.3 11 0.02"});
    EXPECT_EQ(msg(), " => The CELL line 2 does not read as a wavelength and six cell parameters: " + bad);
  }
}

// An instruction is the first word of its line: instruction names inside
// comments, REM lines and other instructions' values are not instructions.
TEST(ShelxItems, InstructionIsFirstWord) {
  const std::vector<std::string> minimal = {"TITL t", "CELL 0.71 5 6 7 90 90 90", "SFAC C O",
                                            "UNIT 4 4 ! no LATT and SYMM needed", "C1 1 0.1 0.2 0.3 11.0 0.02", "END"};
  const Read r = read_shx(minimal);
  ASSERT_FALSE(err_form) << msg();
  EXPECT_EQ(r.spg.Number, 2);
  ASSERT_EQ(r.atoms.Atom_Count, 1);
  EXPECT_EQ(r.atoms.Atoms[0].Chem_Symbol, "C");

  // The item readers in file order over decoys.
  const auto t = text({"TITL decoys ! not part of the title", "CELL 0.71 5 6 7 90 90 90 ! from the cell refinement",
                       "REM LATT 4", "REM SYMM -X,-Y,Z", "! SYMM X,-Y,Z", "ZERR 2 0.001 0.001 0.001 0 0 0",
                       "SFAC C O ! FVAR 0.3", "UNIT 4 4 ! no LATT and SYMM needed", "REM name sfac# x y z sof",
                       "L.S. 4", "C1 1 0.1 0.2 0.3 11.0 0.02"});
  const int last = static_cast<int>(t.size());
  int first = 1, latt = 0, nop = -1, nsp = 0, nfv = 0;
  std::string title(40, ' ');
  Read_SHX_Titl(t, first, last, title);
  EXPECT_EQ(brtl::trim_right(title), "decoys");
  std::array<float, 6> c{}, cs{};
  int z = 0;
  init_err_form();
  Read_SHX_Cell(t, first, last, c, &cs, nullptr, &z);
  EXPECT_FALSE(err_form) << msg();
  EXPECT_FLOAT_EQ(c[5], 90.0f);
  EXPECT_EQ(z, 2);
  Read_SHX_Latt(t, first, last, latt);
  EXPECT_EQ(latt, 1);
  std::vector<std::string> ops(8, std::string(80, ' '));
  Read_SHX_Symm(t, first, last, nop, ops);
  EXPECT_EQ(nop, 0);
  std::vector<std::string> sp(15, std::string(4, ' '));
  std::vector<float> cnt(15);
  std::span<float> cspan(cnt);
  Read_SHX_Content(t, first, last, nsp, sp, &cspan);
  ASSERT_EQ(nsp, 2);
  EXPECT_EQ(brtl::trim_right(sp[0]), "C");
  EXPECT_EQ(brtl::trim_right(sp[1]), "O");
  EXPECT_FLOAT_EQ(cnt[1], 4.0f);
  std::vector<float> fv(15);
  Read_SHX_Fvar(t, first, last, nfv, fv);
  EXPECT_EQ(nfv, 1);
  EXPECT_FLOAT_EQ(fv[0], 1.0f);
}

// sigi.ins: no LATT and SYMM (P-1, said in a comment of the UNIT line), a
// REM line naming the atom fields before the atoms, comments after "!" on
// instruction lines, anisotropic atoms continued with "=" and no END.
TEST(ShelxStructure, RealFileWithComments) {
  const Read r = read_file("sigi.ins");
  ASSERT_FALSE(err_form) << msg();
  EXPECT_EQ(r.spg.Number, 2);
  EXPECT_EQ(r.spg.Multiplicity, 2);
  EXPECT_FLOAT_EQ(r.cell.Cell[0], 6.652f);
  EXPECT_FLOAT_EQ(r.cell.Ang[2], 68.40f);
  EXPECT_FLOAT_EQ(r.cell.Ang_Std[0], 0.03f);
  ASSERT_EQ(r.atoms.Atom_Count, 11);
  struct Site {
    const char* label;
    const char* symbol;
    float x;
  };
  for (const Site& s : {Site{"O1", "O", 0.30280f}, Site{"C4", "C", 0.10358f}, Site{"N6", "N", 0.26405f},
                        Site{"C11", "C", -0.26553f}}) {
    const auto& a = r.atom(s.label);
    EXPECT_EQ(a.Chem_Symbol, s.symbol) << s.label;
    EXPECT_FLOAT_EQ(a.Coords[0], s.x) << s.label;
    EXPECT_FLOAT_EQ(a.Occ, 1.0f) << s.label;
    EXPECT_EQ(a.Thermal_Kind, "aniso") << s.label;
  }
  // O1: U11 U22 U33 U23 U13 U12 = 0.02309 0.04802 0.02540 -0.00301 -0.00597 -0.01547.
  const auto u = u_of(r.atom("O1"), r.cell);
  const std::array<float, 6> want{0.02309f, 0.04802f, 0.02540f, -0.01547f, -0.00597f, -0.00301f};
  for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(u[k], want[k], 1e-7f) << k;
}

// The CELL line's wavelength and cell in the one check of each, and the
// atom numbers within their bounds: refused with the file, line and item,
// the caller's cell kept.  A scattering-factor number no int holds is the
// bad number it is.
TEST(ShelxStructure, ValuesOutOfBoundsAreRefusedWithTheirLine) {
  struct Case {
    int line;  // 0: an atom line added
    std::string text, message;
  };
  const std::vector<Case> cases = {
      {2, "CELL 0.71073 -1 4 4 90 90 90", " => file bad.ins, line 2, CELL: cell edge -1 is not a length between 0.1"},
      {2, "CELL 0.71073 4 4 4 90 190 90", " => file bad.ins, line 2, CELL: cell angle 190 is not between 0 and 180"},
      {2, "CELL 0.71073 4 4 4 60 60 120", " => file bad.ins, line 2, CELL: cell angles 60 60 120 do not close a cell"},
      {2, "CELL 0.71073 1e30 4 4 90 90 90", " => file bad.ins, line 2, CELL: cell edge 1e+30 is not a length"},
      {2, "CELL 150 4 4 4 90 90 90", " => file bad.ins, line 2, CELL: wavelength 150 is not 0 or between 0.01 and 100 A"},
      {2, "CELL -1 4 4 4 90 90 90", " => file bad.ins, line 2, CELL: wavelength -1 is not 0 or between"},
      {2, "CELL 1e30 4 4 4 90 90 90", " => file bad.ins, line 2, CELL: wavelength 1e+30 is not 0"},
      {2, "CELL nan 4 4 4 90 90 90", " => The CELL line 2 does not read as a wavelength and six cell parameters"},
      {2, "CELL 1e39 4 4 4 90 90 90", " => The CELL line 2 does not read as a wavelength and six cell parameters"},
      {0, "C1 1 1e39 0.2 0.3 11 0.05", " => file bad.ins, line 10, atom C1: 1e39 is not a finite number"},
      {0, "C1 1 0.1 nan 0.3 11 0.05", " => file bad.ins, line 10, atom C1: nan is not a finite number"},
      {0, "C1 1 1e30 0.2 0.3 11 0.05", " => file bad.ins, line 10, atom C1: coordinate 1e+30 beyond +-1000"},
      {0, "C1 1 0.1 0.2 0.3 -1e30 0.05", " => file bad.ins, line 10, atom C1: occupancy -1e+30 beyond +-1000"},
      {0, "C1 1 0.1 0.2 0.3 11 -1e30", " => file bad.ins, line 10, atom C1: displacement U -1e+30 beyond +-1000"},
      {0, "C1 nan 0.1 0.2 0.3 11 0.05", " => file bad.ins, line 10, atom C1: nan is not a finite number"},
      {0, "C1 inf 0.1 0.2 0.3 11 0.05", " => file bad.ins, line 10, atom C1: inf is not a finite number"},
      {0, "C1 1 0.1 0.2 0.3 11 nan", " => file bad.ins, line 10, atom C1: nan is not a finite number"},
      {0, "C1 1 0.1 0.2 0.3 11 1e30", " => file bad.ins, line 10, atom C1: displacement U 1e+30 beyond +-1000"},
      {0, "C1 1e30 0.1 0.2 0.3 11 0.05", " Read_SHX_Atoms: atom C1 has the scattering-factor number 1e30"},
      {0, "C1 3e9 0.1 0.2 0.3 11 0.05", " Read_SHX_Atoms: atom C1 has the scattering-factor number 3e9"},
      // A number spoilt by a word glued to it, or written with a decimal
      // comma: the atom was dropped without a word.
      {0, "C1 1 0.16726x 0.2 0.3 11 0.05", " => file bad.ins, line 10, atom C1: '0.16726x' is no number"},
      {0, "C1 1 0.1 0.2 0,3 11 0.05", " => file bad.ins, line 10, atom C1: '0,3' is no number"},
      {0, "C1 1 0.1 0.2 0.3 11 0.05abc", " => file bad.ins, line 10, atom C1: '0.05abc' is no number"},
      {0, "C1 1x 0.1 0.2 0.3 11 0.05", " => file bad.ins, line 10, atom C1: '1x' is no number"},
      // A character pasted into a number (a minus sign, a letter O, a space
      // that is no blank): named, where the atom was dropped without a word.
      {0, "C1 1 \u22120.1 0.2 0.3 11 0.05",
       " => file bad.ins, line 10, atom C1: '\u22120.1' is no number: a pasted character U+2212 (minus sign) in the "
       "number '\u22120.1'"},
      {0, "C1 1 0.1 0.2 0.3 11 O.05",
       " => file bad.ins, line 10, atom C1: 'O.05' is no number: a letter O for a zero in the number 'O.05'"},
      {0, "C1 1 0.1\u00a00.2 0.3 11 0.05",
       " => file bad.ins, line 10, atom C1: '0.1<U+00A0>0.2' is no number: a pasted character U+00A0 (no-break space)"},
      // A unit pasted after a number, or a one or a zero typed as a lone
      // letter among numbers: the line was passed over, the atom lost.
      {0, "C1 1 0.1 \u00c5 0.2 0.3 11 0.05",
       " => file bad.ins, line 10, atom C1: a pasted character U+00C5 (letter A with ring) after the number '0.1'"},
      {0, "C1 l 0.1 0.2 0.3 11 0.05", " => file bad.ins, line 10, atom C1: a letter l for a one in the number 'l'"},
      {0, "C1 1 0.1 0.2 0.3 O 0.05", " => file bad.ins, line 10, atom C1: a letter O for a zero in the number 'O'"},
      // An atom continued on the next line: a fault is told with the line
      // that holds its word (a coordinate of the first line was told with
      // the last).
      {0, "C1 1 1e30 0.2 0.3 11 0.05 0.05 =\n 0.05 0.01 0.01 0.01",
       " => file bad.ins, line 10, atom C1: coordinate 1e+30 beyond +-1000"},
      {0, "C1 1 0.1 0.2 0.3 11 0.05 0.05 =\n 0.05 0.01 nan 0.01", " => file bad.ins, line 11, atom C1: nan is not"},
      {0, "C1 1 0.1 0.2 0.3 11 0.05 0.05 =\n 0.05 0.01 \u00c5 0.01 0.01",
       " => file bad.ins, line 11, atom C1: a pasted character U+00C5 (letter A with ring) after the number '0.01'"},
      {0, "C1 l 0.1 0.2 0.3 11 0.05 0.05 =\n 0.05 0.01 0.01 0.01",
       " => file bad.ins, line 10, atom C1: a letter l for a one in the number 'l'"},
      {2, "CELL 0.71073 4 4 4 90 90 90\u00b0",
       " => The CELL line 2 does not read as a wavelength and six cell parameters: CELL 0.71073 4 4 4 90 90 90\u00b0 "
       "(file bad.ins, line 2: a pasted character U+00B0 (degree sign) in the number '90\u00b0')"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> l = with({"FVAR 1.0", "C0 1 0.1 0.2 0.3 11 0.02", "END"});
    if (c.line > 0) l[static_cast<std::size_t>(c.line - 1)] = c.text;
    else l.insert(l.end() - 1, c.text);
    write_file("bad.ins", l);
    init_err_form();
    Read r;
    BRTL_Crystal_Metrics::set_crystal_cell({5.0f, 6.0f, 7.0f}, {90.0f, 90.0f, 90.0f}, r.cell);
    Read_Structure_File("bad.ins", r.cell, r.spg, r.atoms, "SHX");
    EXPECT_TRUE(err_form);
    EXPECT_EQ(msg().rfind(c.message, 0), 0u) << msg();
    if (c.line > 0) EXPECT_FLOAT_EQ(r.cell.Cell[0], 5.0f);
  }
  // Zero stands for no wavelength; codes of fixed values stay accepted.
  write_file("good.ins", with({"FVAR 1.0 0.5", "C0 1 10.1 0.2 0.3 11 -1.2", "C1 1 0.1 0.2 0.3 21.0 10.05", "END"},
                              {"TITL t", "CELL 0 10 11 12 90 100 90", "LATT 1", "SFAC C", "UNIT 4"}));
  init_err_form();
  Read r;
  Read_Structure_File("good.ins", r.cell, r.spg, r.atoms, "SHX");
  EXPECT_FALSE(err_form) << msg();
  EXPECT_EQ(r.atoms.Atom_Count, 2);
  // A line of an atom's count of words with a word among them that is no
  // number at all is of another form, passed over as before.
  write_file("other.ins", with({"FVAR 1.0", "C0 1 0.1 0.2 0.3 11 0.02", "XXXX 1 C1 C2 0.5 0.2", "END"},
                               {"TITL t", "CELL 0 10 11 12 90 100 90", "LATT 1", "SFAC C", "UNIT 4"}));
  init_err_form();
  Read_Structure_File("other.ins", r.cell, r.spg, r.atoms, "SHX");
  EXPECT_FALSE(err_form) << msg();
  EXPECT_EQ(r.atoms.Atom_Count, 1);
}

// An instruction file is a data file: a coordinate that is not finite or
// too wide for its field is recorded as a fault of the file written, with
// its line and item, for the program to report.
TEST(ShelxWriter, ANumberThatIsNotFiniteIsAFaultOfTheFile) {
  Read r;
  init_err_form();
  Read_Structure_File(data_dir + "/cod_TiO2_rutile.cif", r.cell, r.spg, r.atoms, "CIF");
  ASSERT_FALSE(err_form) << msg();
  brtl::units::clear_write_fault();
  Write_SHX_Template("good.ins", 2, "rutile", 1.5406f, 2, r.cell, r.spg, r.atoms);
  brtl::units::close(61);
  EXPECT_FALSE(brtl::units::write_fault()) << brtl::units::write_fault_message();
  r.atoms.Atoms[0].Coords[1] = std::nanf("");
  Write_SHX_Template("bad.ins", 2, "rutile", 1.5406f, 2, r.cell, r.spg, r.atoms);
  brtl::units::close(61);
  ASSERT_TRUE(brtl::units::write_fault());
  EXPECT_EQ(brtl::units::write_fault()->file, "bad.ins");
  EXPECT_NE(brtl::units::write_fault_message().find(": a number that is not finite (NaN)"), std::string::npos)
      << brtl::units::write_fault_message();
  brtl::units::clear_write_fault();
}

// Types and counts over several lines, as a file of more types than one
// 80-column line holds writes them: SFAC lines one after the other, a UNIT
// instruction continued by "=" (with a comment after it), or UNIT lines one
// after the other.  The atoms after them name the last types.
TEST(ShelxItems, TypesAndCountsOverSeveralLines) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
  } cases[] = {
      {"SFAC lines, UNIT continued",
       {"SFAC C N O F NA MG AL SI P S", "SFAC CL K", "UNIT 1 2 3 4 5 6 7 8 9 10 =  ! ten", "     11 12"}},
      {"SFAC continued, UNIT lines",
       {"SFAC C N O F NA MG AL SI P S =", "   CL K", "UNIT 1 2 3 4 5 6 7 8 9 10", "UNIT 11 12"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> l = {"TITL t", "CELL 0.71073 10 11 12 90 90 90", "LATT -1"};
    l.insert(l.end(), c.lines.begin(), c.lines.end());
    l.insert(l.end(), {"FVAR 1.0", "CL1 11 0.1 0.2 0.3 11.0 0.02", "K1 12 0.2 0.2 0.3 11.0 0.02", "END"});
    const auto t = text(l);
    int first = 1, nsp = 0;
    std::vector<std::string> sp(15, std::string(2, ' '));
    std::vector<float> cnt(15);
    std::span<float> cspan(cnt);
    Read_SHX_Content(t, first, static_cast<int>(t.size()), nsp, sp, &cspan);
    EXPECT_EQ(nsp, 12);
    EXPECT_EQ(brtl::trim_right(sp[11]), "K");
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(cnt[static_cast<std::size_t>(i)], static_cast<float>(i + 1)) << i;
    EXPECT_FLOAT_EQ(cnt[12], 0.0f);
    const Read r = read_shx(l);
    ASSERT_FALSE(err_form) << err_form_mess.view();
    ASSERT_EQ(r.atoms.Atom_Count, 2);
    EXPECT_EQ(r.atom("CL1").Chem_Symbol, "Cl");
    EXPECT_EQ(r.atom("K1").Chem_Symbol, "K");
  }
}

// The fixed values of the occupancy field, 10 + occupancy: 10.0 is an
// occupancy of 0 fixed (it was left as an occupancy of 10).
TEST(ShelxStructure, FixedOccupanciesFromZero) {
  const struct {
    const char* field;
    float occ;
  } cases[] = {{"10.0", 0.0f}, {"10.25", 0.25f}, {"11.0", 1.0f}, {"19.5", 9.5f}, {"0.75", 0.75f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    const Read r = read_shx(with({"FVAR 1.0", std::string("C1 1 0.1 0.2 0.3 ") + c.field + " 0.02", "END"}));
    ASSERT_FALSE(err_form) << err_form_mess.view();
    ASSERT_EQ(r.atoms.Atom_Count, 1);
    EXPECT_FLOAT_EQ(r.atom("C1").Occ, c.occ);
  }
}

// A SHELX file ends with its HKLF or END line.  thpp.ins cut before both (a
// broken download, here after its last atom C3) is read with the atoms it
// holds and a notice naming the file and its last line; cut after HKLF, or
// whole, it gives none.  The
// notice is no error and the next read starts without it.
TEST(ShelxStructure, AFileCutBeforeItsEndLineIsNoticed) {
  std::vector<std::string> whole;
  {
    std::ifstream in(data_dir + "/thpp.ins");
    for (std::string l; std::getline(in, l);) whole.push_back(l);
  }
  ASSERT_EQ(whole.size(), 59u);
  ASSERT_EQ(whole[57], "HKLF 4");
  struct Case {
    std::size_t kept;  // lines kept of the file
    int atoms;
    bool noticed;
  };
  const std::vector<Case> cases{{59, 18, false}, {58, 18, false}, {57, 18, true}, {56, 17, true}, {40, 11, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept);
    write_file("thpp.ins", std::vector<std::string>(whole.begin(), whole.begin() + static_cast<long>(c.kept)));
    form_notices.push_back("left by a read before");
    init_err_form();
    Read r;
    Read_Structure_File("thpp.ins", r.cell, r.spg, r.atoms, "SHX");
    EXPECT_FALSE(err_form) << msg();
    EXPECT_EQ(r.atoms.Atom_Count, c.atoms);
    if (c.noticed) {
      EXPECT_EQ(form_notices, std::vector<std::string>{"file thpp.ins, line " + std::to_string(c.kept) +
                                                       ": the file ends without its HKLF or END line: it may be cut"
                                                       " short."});
    } else {
      EXPECT_TRUE(form_notices.empty());
    }
  }
  // The real result file and a remark or comment that names the lines.
  init_err_form();
  read_file("sucrose_p1.res");
  EXPECT_TRUE(form_notices.empty());
  read_shx(with({"FVAR 1.0", "C0 1 0.1 0.2 0.3 11 0.02", "REM HKLF 4", "! END"}));
  EXPECT_EQ(form_notices, std::vector<std::string>{"line 11: the file ends without its HKLF or END line: it may be cut"
                                                   " short."});
}

// The names of atoms in a SHELX file: four characters at most, each atom
// its own (case aside).  A label that is such a name (a letter first;
// letters, digits and "'"; no instruction) and that no other atom holds is
// kept; a longer one is cut to four where no other label or cut meets it
// and the cut is a name; any other becomes the element and the first free
// running number, whatever its length (a digit first, SHELX's residue
// underscore, two atoms of one name).
TEST(ShelxNames, LongLabelsBecomeNamesOfTheirOwn) {
  struct Case {
    const char* what;
    std::vector<std::string> labels, types, names;
  } cases[] = {
      {"short, kept", {"Al1", "O1", "O1'", "C12A"}, {"Al", "O", "O", "C"}, {"Al1", "O1", "O1'", "C12A"}},
      {"short ones SHELX refuses", {"1O", "C1_a", "O1*", "H1_a"}, {"O", "C", "O", "H"}, {"O1", "C1", "O2", "H1"}},
      {"one name to SHELX, case aside", {"O1a", "O1A", "O1"}, {"O", "O", "O"}, {"O2", "O3", "O1"}},
      {"labels repeated in P 1", {"NA1", "CL2", "NA1", "CL2"}, {"Na", "Cl", "Na", "Cl"}, {"Na1", "Cl1", "Na2", "Cl2"}},
      {"parentheses", {"C(1)", "C(2)", "C(10)", "O(1)"}, {"C", "C", "C", "O"}, {"C1", "C2", "C3", "O1"}},
      {"cut, no other alike", {"Sodium1", "Chlorine1"}, {"Na", "Cl"}, {"Sodi", "Chlo"}},
      {"cuts that meet", {"Ab12x", "Ab12y"}, {"O", "O"}, {"O1", "O2"}},
      {"a cut with an underscore", {"Na1_site", "Cl1_site"}, {"Na", "Cl"}, {"Na1", "Cl1"}},
      {"a cut that meets a kept label, case aside", {"AL1X", "Al1xy"}, {"Al", "Al"}, {"AL1X", "Al1"}},
      {"numbers held by kept labels are passed", {"Al1", "Al2", "Al1_10_1", "Al1_10_2"}, {"Al", "Al", "Al", "Al"},
       {"Al1", "Al2", "Al3", "Al4"}},
      {"a cut that is an instruction", {"FVARx", "PARTIAL"}, {"F", "Pt"}, {"F1", "Pt1"}},
      {"a cut of other characters", {"H(1a)", "1abcde"}, {"H", "C"}, {"H1", "C1"}},
      {"no type: the label's letters, else X", {"Xy_long", "1abcde"}, {}, {"Xy1", "X1"}},
      {"a type of capitals and a charge", {"Fe2_long", "Fe2_lonh"}, {"FE3+", "fe"}, {"Fe1", "Fe2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(shelx_atom_names(c.labels, c.types), c.names);
  }
  // Past Cl99 the symbol, a letter and a letter or digit, then the symbol,
  // a digit and a letter (it stays at the head); past O999 that letter, a
  // letter and two digits: 1200 atoms each under a name of its own, which
  // begins with its element's symbol.
  for (const auto& [type, count, at_100, last] :
       {std::tuple{"Cl", 1200, "ClA0", "Cl6I"}, std::tuple{"O", 1200, "OA00", "OC00"}}) {
    std::vector<std::string> labels, types;
    for (int i = 1; i <= count; ++i) {
      labels.push_back(std::string(type) + "_site_" + std::to_string(i));
      types.push_back(type);
    }
    const std::vector<std::string> names = shelx_atom_names(labels, types);
    ASSERT_EQ(names.size(), static_cast<std::size_t>(count));
    std::set<std::string> seen;
    for (const std::string& n : names) {
      EXPECT_LE(n.size(), 4u) << n;
      EXPECT_EQ(n.rfind(type, 0), 0u) << n;
      EXPECT_TRUE(seen.insert(brtl::upper(n)).second) << n;
    }
    EXPECT_EQ(names[type == std::string("Cl") ? 99 : 999], at_100);
    EXPECT_EQ(names.back(), last);
  }
}

// The starting instruction file writes each atom under such a name (the
// first four characters gave Ti1_ twice).
TEST(ShelxWriter, TemplateNamesEveryAtomOfItsOwn) {
  Read r = read_file("cod_TiO2_rutile.cif", "CIF");
  ASSERT_FALSE(err_form) << msg();
  ASSERT_EQ(r.atoms.Atom_Count, 2);
  r.atoms.Atoms[0].Label = "Ti1_site_a";
  r.atoms.Atoms[1].Label = "Ti1_site_b";
  Write_SHX_Template("names.ins", 2, "t", 1.5406f, 2, r.cell, r.spg, r.atoms);
  brtl::units::close(61);
  std::ifstream in("names.ins");
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  const Read back = read_shx(lines);
  ASSERT_FALSE(err_form) << msg();
  ASSERT_EQ(back.atoms.Atom_Count, 2);
  EXPECT_EQ(back.atoms.Atoms[0].Label, "Ti1");
  EXPECT_EQ(back.atoms.Atoms[1].Label, "O1");
}
