// The CIF structure-report template: exact lines against golden files, the
// computed columns of telling atoms, the kinds of form, and every written
// file read back through an independent CIF reader.
#include <cmath>
#include <fstream>
#include <limits>

#include "BRTL_Crystal_Metrics_thermal.h"
#include "BRTL_Crystallographic_Symmetry_set.h"
#include "brtl_format.h"
#include "brtl_units.h"
#include "cif_check_util.h"
#include "formats_test_util.h"

using namespace formats_test;
using BRTL_Atom_TypeDef::ATOM_LIST_TYPE;
using BRTL_Atom_TypeDef::ATOM_TYPE;
using BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE;
using BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE;

namespace {

std::vector<std::string> lines_of(const std::string& name) {
  std::ifstream in(name);
  std::vector<std::string> r;
  for (std::string l; std::getline(in, l);) r.push_back(l);
  return r;
}

CRYSTAL_CELL_TYPE monoclinic() {
  CRYSTAL_CELL_TYPE c;
  const brtl::Vec3f sc{0.0003f, 0.0004f, 0.0012f}, sa{0, 0.02f, 0};
  BRTL_Crystal_Metrics::set_crystal_cell({5.4321f, 6.789f, 10.1234f}, {90, 101.25f, 90}, c, "A", &sc, &sa);
  return c;
}

SPACE_GROUP_TYPE group(const char* symbol) {
  SPACE_GROUP_TYPE g;
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup(symbol, g);
  return g;
}

ATOM_TYPE atom(const std::string& label, const std::string& sym, brtl::Vec3f x, int mult, float occ) {
  ATOM_TYPE a;
  a.Label = label;
  a.Chem_Symbol = sym.substr(0, 2);
  a.Scat_Symbol = sym;
  a.Coords = x;
  a.Site_Mult = mult;
  a.Occ = occ;
  return a;
}

ATOM_LIST_TYPE list_of(std::vector<ATOM_TYPE> v) {
  ATOM_LIST_TYPE l;
  l.Atom_Count = static_cast<int>(v.size());
  l.Atoms = std::move(v);
  return l;
}

// A structure in C 2/c (general multiplicity 8) with one atom of every kind
// of displacement parameter.
ATOM_LIST_TYPE sample_atoms() {
  ATOM_TYPE fe = atom("Fe1", "Fe3+", {0.0f, 0.1234f, 0.25f}, 4, 0.5f);  // on a 2-fold axis: full site
  fe.Coords_Std = {0, 0.0002f, 0};
  fe.Occ_Std = 0.01f;
  fe.Biso = 0.52f;
  fe.Biso_Std = 0.03f;
  ATOM_TYPE o = atom("O1", "O", {0.3012f, -0.0821f, 0.4123f}, 8, 0.5f);  // half occupied
  o.Coords_Std = {0.0004f, 0.0005f, 0.0003f};
  o.Occ_Std = 0.005f;
  o.Thermal_Kind = "aniso";
  o.Aniso_Kind = "u_ij";
  o.Aniso = {0.0110f, 0.0120f, 0.0130f, 0.0010f, -0.0020f, 0.0005f};
  o.Aniso_Std = {0.0010f, 0.0010f, 0.0020f, 0.0005f, 0.0004f, 0.0003f};
  ATOM_TYPE c = atom("C1", "C", {0.1f, 0.2f, 0.3f}, 8, 1.0f);
  c.Thermal_Kind = "aniso";
  c.Aniso_Kind = "beta";
  c.Aniso = {0.0020f, 0.0030f, 0.0040f, 0.0001f, 0.0f, -0.0002f};
  c.Aniso_Std = {0.0001f, 0.0002f, 0.0003f, 0.0001f, 0.0001f, 0.0001f};
  ATOM_TYPE h = atom("H1", "H", {0.15f, 0.25f, 0.35f}, 8, 1.0f);
  h.Thermal_Kind = "other";
  ATOM_TYPE n = atom("N1", "N", {0.4f, 0.1f, 0.05f}, 8, 1.0f);
  n.Thermal_Kind = "aniso";
  n.Aniso_Kind = "none";
  return list_of({fe, o, c, h, n});
}

// The rows of the atom-site loop: the lines after "    _atom_site_adp_type"
// up to the first blank line.
std::vector<std::string> site_rows(const std::vector<std::string>& file) {
  std::vector<std::string> r;
  bool in = false;
  for (const auto& l : file) {
    if (in && brtl::trim(l).empty()) break;
    if (in) r.push_back(l);
    if (l == "    _atom_site_adp_type") in = true;
  }
  return r;
}

void expect_golden(const std::vector<std::string>& got, const std::string& golden) {
  const auto want = lines_of(std::string(BRTL_TEST_DATA) + "/" + golden);
  ASSERT_FALSE(want.empty()) << golden;
  for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i) EXPECT_EQ(got[i], want[i]) << golden << " line " << i + 1;
  EXPECT_EQ(got.size(), want.size()) << golden;
}

}  // namespace

TEST(CifTemplate, WholeFilesMatchTheGoldenFiles) {
  const auto cell = monoclinic();
  const auto spg = group("C 2/c");
  const auto atoms = sample_atoms();
  Write_CIF_Template("kind0.cif", 0, "phase_01", cell, spg, atoms);
  EXPECT_FALSE(err_form) << msg();
  expect_golden(lines_of("kind0.cif"), "cif_template_kind0.cif");
  Write_CIF_Template("kind2.cif", 2, "phase_01", cell, spg, atoms);
  expect_golden(lines_of("kind2.cif"), "cif_template_kind2.cif");
}

// The volume of a cell of 1000 A edges or more (10^9 A^3) filled the f14.4
// of _cell_volume with asterisks, and the file was not written.  It is
// written whole and the file reads back; smaller volumes keep their field.
TEST(CifTemplate, TheVolumeOfTheLargestCellsIsWrittenWhole) {
  struct Case {
    float edge;
    const char* line;
  };
  for (const Case& c : {Case{100.0f, "_cell_volume                     1000000.0000"},
                        Case{1000.0f, "_cell_volume                    1000000000.0000"},
                        Case{10000.0f, "_cell_volume                    999999995904.0000"}}) {
    CRYSTAL_CELL_TYPE cell;
    BRTL_Crystal_Metrics::set_crystal_cell({c.edge, c.edge, c.edge}, {90, 90, 90}, cell);
    std::filesystem::remove("big.cif");
    Write_CIF_Template("big.cif", 2, "big", cell, group("P 1"), sample_atoms());
    EXPECT_FALSE(brtl::units::write_fault().has_value()) << c.edge << ": " << brtl::units::write_fault_message();
    brtl::units::clear_write_fault();
    const auto l = lines_of("big.cif");
    EXPECT_NE(std::find(l.begin(), l.end(), c.line), l.end()) << c.edge;
    const auto p = cif_check::check("big.cif");
    EXPECT_TRUE(p.ok) << c.edge << ": " << p.error;
  }
}

TEST(CifTemplate, FixedTextOfTheForms) {
  const auto cell = monoclinic();
  const auto spg = group("P 21/c");
  const auto atoms = sample_atoms();
  Write_CIF_Template("k0.cif", 0, "x", cell, spg, atoms);
  const auto k0 = lines_of("k0.cif");
  ASSERT_GT(k0.size(), 400u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(k0[static_cast<std::size_t>(i)].size(), 78u);
  EXPECT_EQ(k0[5], "data_global");
  EXPECT_EQ(k0[8], "# PROCESSING SUMMARY (IUCr Office Use Only)");
  auto has = [](const std::vector<std::string>& f, const std::string& l) { return std::find(f.begin(), f.end(), l) != f.end(); };
  EXPECT_TRUE(has(k0, std::string(79, '=').replace(0, 1, "#")));
  EXPECT_TRUE(has(k0, "?                                   #<--'Last name, first name' "));
  EXPECT_TRUE(has(k0, ";  ?"));
  EXPECT_TRUE(has(k0, ";          "));
  EXPECT_TRUE(has(k0, "_diffrn_reflns_number                ?"));
  EXPECT_FALSE(has(k0, "_pd_meas_number_of_points         ?"));
  EXPECT_TRUE(has(k0, "# 6. CRYSTAL DATA"));
  EXPECT_EQ(k0.back(), "# !@#$%^&*()_+{}:\"~<>?|\\-=[];'`,./ ");
  EXPECT_EQ(k0.back().size(), 35u);
  EXPECT_EQ(k0[k0.size() - 2].size(), 78u);
  EXPECT_EQ(std::count(k0.begin(), k0.end(), "    _atom_site_type_symbol"), 1);

  // The powder form opens its publication block as the single-crystal form
  // does, without the single-crystal banner.
  Write_CIF_Template("k1.cif", 1, "x", cell, spg, atoms);
  const auto k1 = lines_of("k1.cif");
  ASSERT_GT(k1.size(), 5u);
  EXPECT_EQ(k1[0], "#" + std::string(77, '='));
  EXPECT_EQ(k1[1], "data_global");
  EXPECT_EQ(k1[4], "# PROCESSING SUMMARY (IUCr Office Use Only)");
  EXPECT_TRUE(has(k1, "# 6. POWDER SPECIMEN AND CRYSTAL DATA"));
  EXPECT_FALSE(has(k1, "# 6. CRYSTAL DATA"));
  EXPECT_TRUE(has(k1, "_pd_meas_number_of_points         ?"));
  EXPECT_FALSE(has(k1, "_diffrn_reflns_number                ?"));
  EXPECT_TRUE(has(k1, "_pd_meas_scan_method                 ?   # options are 'step', 'cont',"));

  // Outside 0..2: a negative kind writes the rows common to the two forms,
  // a kind above 2 the structural rows without the section-6 title.
  Write_CIF_Template("kneg.cif", -1, "x", cell, spg, atoms);
  const auto kn = lines_of("kneg.cif");
  EXPECT_EQ(kn[1], "data_global");
  EXPECT_FALSE(has(kn, "# 6. CRYSTAL DATA"));
  EXPECT_FALSE(has(kn, "# 6. POWDER SPECIMEN AND CRYSTAL DATA"));
  EXPECT_FALSE(has(kn, "_diffrn_reflns_number                ?"));
  EXPECT_FALSE(has(kn, "_pd_meas_number_of_points         ?"));
  EXPECT_TRUE(has(kn, "# 10. MOLECULAR GEOMETRY"));
  Write_CIF_Template("k3.cif", 3, "x", cell, spg, atoms);
  const auto k3 = lines_of("k3.cif");
  Write_CIF_Template("k2.cif", 2, "x", cell, spg, atoms);
  auto k2 = lines_of("k2.cif");
  k2.erase(std::find(k2.begin(), k2.end(), "# 6. CRYSTAL DATA"));
  EXPECT_EQ(k3, k2);
  for (const char* f : {"k0.cif", "k1.cif", "kneg.cif", "k2.cif", "k3.cif"}) {
    const auto p = cif_check::check(f);
    EXPECT_TRUE(p.ok) << f << ": " << p.error;
  }
}

TEST(CifTemplate, ColumnsOfTellingAtoms) {
  const auto cell = monoclinic();
  const auto rows = [&] {
    Write_CIF_Template("atoms.cif", 2, "a", cell, group("C 2/c"), sample_atoms());
    return site_rows(lines_of("atoms.cif"));
  }();
  ASSERT_EQ(rows.size(), 5u);
  // Fe1: 4 of 8 positions with stored occupancy 0.5 is a full site, and the
  // reference; U_iso = B / 8 pi^2.
  EXPECT_EQ(rows[0], " Fe1                   Fe3+  0.00000  0.12340(20)  0.25000  0.0066(4)  1.000(20) Uiso");
  // O1: half occupied; U_eq of the monoclinic cell, not the mean of the
  // diagonal (0.0120), with its propagated standard deviation.
  EXPECT_EQ(rows[1], " O1                    O  0.3012(4) -0.0821(5)  0.4123(3)  0.0126(8)  0.500(5) Uani");
  // C1: betas turned into U.
  const auto u = BRTL_Crystal_Metrics::convert_betas_u({0.0020f, 0.0030f, 0.0040f, 0.0001f, 0.0f, -0.0002f}, cell);
  const float ueq = BRTL_Crystal_Metrics::u_equiv(cell, u);
  EXPECT_NEAR(ueq, 0.01025f, 0.00001f);
  EXPECT_EQ(rows[2].substr(0, 27), " C1                    C  0");
  EXPECT_NE(rows[2].find(" 0.0103(5)  1.00000 Uani"), std::string::npos) << rows[2];
  // H1: no displacement type; its U is unknown, not a missing column.
  EXPECT_NE(rows[3].find(" ?  1.00000 ."), std::string::npos) << rows[3];
  // N1: anisotropic terms of no known kind.
  EXPECT_NE(rows[4].find(" ?  1.00000 Uani"), std::string::npos) << rows[4];

  const auto p = cif_check::check("atoms.cif");
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.column("a", "_atom_site_U_iso_or_equiv"),
            (std::vector<std::string>{"0.0066(4)", "0.0126(8)", "0.0103(5)", "?", "?"}));
  EXPECT_EQ(p.column("a", "_atom_site_occupancy"), (std::vector<std::string>{"1.000(20)", "0.500(5)", "1.00000", "1.00000", "1.00000"}));
  EXPECT_EQ(p.column("a", "_atom_site_adp_type"), (std::vector<std::string>{"Uiso", "Uani", "Uani", ".", "Uani"}));
  EXPECT_EQ(p.column("a", "_atom_site_type_symbol"), (std::vector<std::string>{"Fe3+", "O", "C", "H", "N"}));
  EXPECT_EQ(p.column("a", "_atom_site_aniso_label"), (std::vector<std::string>{"O1", "C1", "N1"}));
  EXPECT_EQ(p.column("a", "_atom_site_aniso_U_13"), (std::vector<std::string>{"-0.0020(4)", "0.0000(3)", "?"}));
  EXPECT_EQ(p.column("a", "_atom_site_aniso_U_11")[0], "0.0110(10)");
}

TEST(CifTemplate, UeqAndItsDeviationFollowTheMetric) {
  // U_eq = (1/3) sum_ij U^ij a*_i a*_j (a_i . a_j), computed here in double
  // precision from the cell constants alone.
  const auto cell = monoclinic();
  const double a = 5.4321, b = 6.789, c = 10.1234, be = 101.25 * M_PI / 180.0;
  const double as = 1.0 / (a * std::sin(be)), bs = 1.0 / b, cs = 1.0 / (c * std::sin(be));
  const double U[6] = {0.0110, 0.0120, 0.0130, 0.0010, -0.0020, 0.0005}, S[6] = {0.0010, 0.0010, 0.0020, 0.0005, 0.0004, 0.0003};
  const double coef[6] = {as * as * a * a, bs * bs * b * b, cs * cs * c * c, 0.0, 2.0 * as * cs * a * c * std::cos(be), 0.0};
  double ueq = 0.0, var = 0.0;
  for (int k = 0; k < 6; ++k) {
    ueq += coef[k] * U[k] / 3.0;
    var += std::pow(coef[k] * S[k] / 3.0, 2);
  }
  ATOM_TYPE o = sample_atoms().Atoms[1];
  Write_CIF_Template("ueq.cif", 2, "u", cell, group("P 1"), list_of({o}));
  const auto p = cif_check::check("ueq.cif");
  ASSERT_TRUE(p.ok) << p.error;
  const std::string t = p.column("u", "_atom_site_U_iso_or_equiv").at(0);
  EXPECT_NEAR(std::stod(t), ueq, 5e-5) << t;
  EXPECT_NEAR(std::stod(t.substr(t.find('(') + 1)) * 1e-4, std::sqrt(var), 1e-4) << t;
  EXPECT_EQ(t, "0.0126(8)");
  // An orthogonal cell gives the mean of the diagonal.
  CRYSTAL_CELL_TYPE ortho;
  BRTL_Crystal_Metrics::set_crystal_cell({4, 5, 6}, {90, 90, 90}, ortho);
  Write_CIF_Template("ueq2.cif", 2, "u", ortho, group("P 1"), list_of({o}));
  EXPECT_EQ(cif_check::check("ueq2.cif").column("u", "_atom_site_U_iso_or_equiv").at(0), "0.0120(8)");
}

TEST(CifTemplate, OccupanciesAgainstTheReferenceSite) {
  struct Case {
    const char* what;
    float dx;       // x of the second atom minus x of the first
    float occ1, occ2;
    const char* want1;
    const char* want2;
  };
  const Case cases[] = {
      {"shared site within 0.001", 0.0005f, 0.3f, 0.7f, "0.30000", "0.70000"},
      {"separate sites at 0.002", 0.002f, 0.3f, 0.7f, "1.00000", "2.33333"},
      {"zero reference is not divided by", 0.5f, 0.0f, 0.5f, "0.00000", "1.00000"},
      {"single site scaled to 1", 0.5f, 0.25f, 0.25f, "1.00000", "1.00000"},
  };
  const auto cell = monoclinic();
  for (const Case& c : cases) {
    ATOM_TYPE a1 = atom("A", "Fe", {0.1f, 0.2f, 0.3f}, 2, c.occ1);
    ATOM_TYPE a2 = atom("B", "Co", {0.1f + c.dx, 0.2f, 0.3f}, 2, c.occ2);
    Write_CIF_Template("occ.cif", 2, "o", cell, group("P 21/c"), list_of({a1, a2}));
    const auto p = cif_check::check("occ.cif");
    ASSERT_TRUE(p.ok) << c.what << ": " << p.error;
    EXPECT_EQ(p.column("o", "_atom_site_occupancy"), (std::vector<std::string>{c.want1, c.want2})) << c.what;
  }
  // One atom alone is always a full site, its deviation scaled alike.
  ATOM_TYPE one = atom("A", "Fe", {0.1f, 0.2f, 0.3f}, 4, 0.4f);
  one.Occ_Std = 0.02f;
  Write_CIF_Template("one.cif", 2, "o", cell, group("P 21/c"), list_of({one}));
  EXPECT_EQ(cif_check::check("one.cif").column("o", "_atom_site_occupancy").at(0), "1.00(5)");
}

TEST(CifTemplate, BlockLineSymbolsCellAndEdges) {
  const auto cell = monoclinic();
  const auto spg = group("P 3 2 1");
  Write_CIF_Template("t.cif", 2, "   ", cell, spg, ATOM_LIST_TYPE{});
  auto f = lines_of("t.cif");
  EXPECT_EQ(f[4], "data_?");
  EXPECT_EQ(f[12], "_symmetry_space_group_name_H-M       'P 3 2 1'");
  EXPECT_EQ(f[13], "_symmetry_space_group_name_Hall      'P 3 2\"'");
  EXPECT_EQ(f[15], "loop_");
  EXPECT_EQ(f[17], "'x,y,z'");
  EXPECT_EQ(f[24], "_cell_length_a                       5.4321(3)");
  EXPECT_EQ(f[27], "_cell_angle_alpha                    90.0000");
  EXPECT_EQ(f[28], "_cell_angle_beta                     101.250(20)");
  EXPECT_EQ(f[30], "_cell_volume                         366.1625");
  // Empty atom list: a placeholder row (a loop without values is no CIF),
  // no anisotropic loop.
  EXPECT_EQ(f[f.size() - 2], "    _atom_site_adp_type");
  EXPECT_EQ(f.back(), " ?  ?  ?  ?  ?  ?  ?  ?");
  auto p = cif_check::check("t.cif");
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.pair("?", "_symmetry_space_group_name_Hall"), "P 3 2\"");
  EXPECT_EQ(p.column("?", "_symmetry_equiv_pos_as_xyz").size(), 6u);
  EXPECT_EQ(p.pair("?", "_cell_length_c"), "10.1234(12)");

  // A block code is one word: leading and trailing blanks go, inner ones
  // become "_".
  Write_CIF_Template("t.cif", 2, "  my phase  ", cell, SPACE_GROUP_TYPE{}, ATOM_LIST_TYPE{});
  f = lines_of("t.cif");
  EXPECT_EQ(f[4], "data_my_phase");
  EXPECT_EQ(f[12], "_symmetry_space_group_name_H-M       ''");
  EXPECT_EQ(f[16], "    _symmetry_equiv_pos_as_xyz");
  EXPECT_EQ(f[17], "?");  // no operators: the placeholder row
  EXPECT_EQ(f[18], " ");
  // A volume that is not finite is the run's write fault, and the CIF
  // holding it does not take the old file's place.  (A volume wider than
  // its field is written whole: TheVolumeOfTheLargestCellsIsWrittenWhole.)
  const std::vector<std::string> before = lines_of("t.cif");
  CRYSTAL_CELL_TYPE big = cell;
  big.CellVol = std::numeric_limits<float>::quiet_NaN();
  brtl::units::clear_write_fault();
  Write_CIF_Template("t.cif", 2, "v", big, SPACE_GROUP_TYPE{}, ATOM_LIST_TYPE{});
  EXPECT_EQ(brtl::units::write_fault_message(),
            "Error writing file t.cif, line 26, item 2: a number that is not finite (NaN)");
  EXPECT_EQ(lines_of("t.cif"), before);
  brtl::units::clear_write_fault();
}

TEST(CifTemplate, ReadsBackThroughAnIndependentReader) {
  const auto cell = monoclinic();
  const auto spg = group("C 2/c");
  for (int kind : {0, 1, 2}) {
    Write_CIF_Template("rb.cif", kind, "phase_01", cell, spg, sample_atoms());
    const auto p = cif_check::check("rb.cif");
    ASSERT_TRUE(p.ok) << "kind " << kind << ": " << p.error;
    const std::vector<std::string> blocks =
        kind == 2 ? std::vector<std::string>{"phase_01"} : std::vector<std::string>{"global", "phase_01"};
    EXPECT_EQ(p.blocks, blocks);
    EXPECT_EQ(p.pair("phase_01", "_cell_length_b"), "6.7890(4)");
    EXPECT_EQ(p.pair("phase_01", "_cell_angle_beta"), "101.250(20)");
    EXPECT_EQ(p.pair("phase_01", "_symmetry_space_group_name_H-M"), "C 2/c");
    EXPECT_EQ(p.column("phase_01", "_symmetry_equiv_pos_as_xyz").size(), 8u);
    EXPECT_EQ(p.column("phase_01", "_atom_site_fract_y"),
              (std::vector<std::string>{"0.12340(20)", "-0.0821(5)", "0.20000", "0.25000", "0.10000"}));
    EXPECT_EQ(p.column("phase_01", "_atom_site_aniso_type_symbol"), (std::vector<std::string>{"O", "C", "N"}));
  }
}

TEST(CifTemplate, CallersUnitsAreLeftAlone) {
  const auto cell = monoclinic();
  const auto spg = group("P 1");
  // A file the program holds open is not written and its unit stays open.
  ASSERT_EQ(brtl::units::open(61, "held.cif", {brtl::units::Status::Replace}), 0);
  brtl::units::write_line(61, "caller's line");
  Write_CIF_Template("held.cif", 2, "h", cell, spg, ATOM_LIST_TYPE{});
  EXPECT_TRUE(err_form);
  EXPECT_EQ(msg(), "The file held.cif is open on unit 61: it is not written");
  EXPECT_TRUE(brtl::units::is_connected(61));
  brtl::units::write_line(61, "second line");
  brtl::units::close(61);
  EXPECT_EQ(lines_of("held.cif"), (std::vector<std::string>{"caller's line", "second line"}));
  // Another file open on unit 61 is not disturbed by a template written
  // beside it, and the template goes to a unit that is closed again.
  ASSERT_EQ(brtl::units::open(61, "other.txt", {brtl::units::Status::Replace}), 0);
  Write_CIF_Template("new.cif", 2, "n", cell, spg, ATOM_LIST_TYPE{});
  EXPECT_FALSE(err_form) << msg();
  EXPECT_EQ(brtl::units::unit_of("new.cif"), -1);
  EXPECT_EQ(brtl::units::write_line(61, "still mine"), 0);
  brtl::units::close(61);
  EXPECT_EQ(lines_of("other.txt"), (std::vector<std::string>{"still mine"}));
  EXPECT_EQ(lines_of("new.cif")[4], "data_n");
  // A file that cannot be opened is reported.
  Write_CIF_Template("no_such_folder/x.cif", 2, "n", cell, spg, ATOM_LIST_TYPE{});
  EXPECT_TRUE(err_form);
  EXPECT_EQ(msg(), "The file no_such_folder/x.cif cannot be opened for writing");
}
