// The CIF item readers and the CIF structure reader, on real published
// files compared with an independent reader, and on hand-made lines.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "BRTL_Crystal_Metrics_thermal.h"
#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_String_Utilities_words.h"
#include "formats_test_util.h"

using namespace formats_test;
using BRTL_Atom_TypeDef::ATOM_LIST_TYPE;
using BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE;
using BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE;

namespace {

const std::string data_dir = BRTL_TEST_DATA;

struct Read {
  CRYSTAL_CELL_TYPE cell;
  SPACE_GROUP_TYPE spg;
  ATOM_LIST_TYPE atoms;
};

Read read_cif(const std::vector<std::string>& l, std::optional<int> phase = std::nullopt) {
  Read r;
  const auto t = text(l, 256);
  init_err_form();
  BRTL_Crystallographic_Symmetry::init_err_symm();
  Read_CIF_Structure(t, static_cast<int>(t.size()), r.cell, r.spg, r.atoms, std::nullopt, phase);
  return r;
}

// A cubic P block with the given atom-loop lines.
std::vector<std::string> block(const std::vector<std::string>& extra) {
  std::vector<std::string> l = {"data_t", "_cell_length_a 4", "_cell_length_b 4", "_cell_length_c 4",
                                "_cell_angle_alpha 90", "_cell_angle_beta 90", "_cell_angle_gamma 90"};
  l.insert(l.end(), extra.begin(), extra.end());
  return l;
}

}  // namespace

// Every block of the fixtures against the independent reader's values in
// `oracle`: cell, group, and each site's label, species, coordinates,
// occupancy and displacements; the count of blocks.
static void agree_with(const std::string& oracle, int expected_blocks) {
  std::ifstream in(data_dir + "/" + oracle);
  ASSERT_TRUE(in.good());
  std::string line;
  Read r;
  std::string where;
  std::size_t site = 0;
  int blocks = 0;
  auto finish = [&] {
    if (!where.empty()) {
      EXPECT_EQ(site, static_cast<std::size_t>(r.atoms.Atom_Count)) << where;
    }
  };
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string kind;
    s >> kind;
    if (kind == "block") {
      finish();
      std::string file, name;
      int phase = 0;
      s >> file >> phase >> name;
      where = file + " block " + name;
      init_err_form();
      BRTL_Crystallographic_Symmetry::init_err_symm();
      Read_Structure_File(data_dir + "/" + file, r.cell, r.spg, r.atoms, "CIF", phase);
      ASSERT_FALSE(err_form) << where << ": " << msg();
      ASSERT_FALSE(BRTL_Crystallographic_Symmetry::err_symm) << where << ": "
                                                               << BRTL_Crystallographic_Symmetry::err_symm_mess.tstr();
      site = 0;
      ++blocks;
    } else if (kind == "cell") {
      for (int k = 0; k < 6; ++k) {
        float v = 0;
        s >> v;
        const float ours = k < 3 ? r.cell.Cell[static_cast<std::size_t>(k)] : r.cell.Ang[static_cast<std::size_t>(k - 3)];
        EXPECT_NEAR(ours, v, 1e-5f * v) << where << " cell " << k;
      }
    } else if (kind == "group") {
      int number = 0, order = 0;
      s >> number >> order;
      EXPECT_EQ(r.spg.Number, number) << where;
      EXPECT_EQ(r.spg.Multiplicity, order) << where;
    } else if (kind == "site") {
      ASSERT_LT(site, r.atoms.Atoms.size()) << where;
      const auto& a = r.atoms.Atoms[site++];
      std::string label, type;
      float x[3], occ, uiso, u[6];
      int aniso = 0;
      s >> label >> type >> x[0] >> x[1] >> x[2] >> occ >> uiso >> aniso;
      for (float& v : u) s >> v;
      const std::string at = where + " site " + label;
      EXPECT_EQ(a.Label.tstr(), label) << at;
      if (type != label && type != "-") {
        EXPECT_EQ(a.Scat_Symbol.tstr(), type.substr(0, 4)) << at;
      }
      for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(a.Coords[k], x[k], 1e-6f) << at;
      // Read occupancy back from the site-multiplicity convention.
      const float read = a.Occ * static_cast<float>(r.spg.Multiplicity) / static_cast<float>(a.Site_Mult);
      EXPECT_NEAR(read, occ, 1e-5f) << at;
      EXPECT_NEAR(a.Uequiv, uiso, 1e-6f) << at;
      EXPECT_EQ(a.Thermal_Kind == "aniso", aniso == 1) << at;
      if (aniso == 1) {
        EXPECT_EQ(a.Aniso_Kind, "beta") << at;
        const auto back = BRTL_Crystal_Metrics::convert_betas_u(a.Aniso, r.cell);
        for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(back[k], u[k], 2e-6f) << at << " U" << k;
      } else {
        EXPECT_NEAR(a.Biso, 78.95683f * uiso, 1e-5f) << at;
      }
    }
  }
  finish();
  EXPECT_EQ(blocks, expected_blocks);
}

TEST(CifStructure, RealFilesAgreeWithIndependentReader) { agree_with("cif_structures_gemmi.txt", 13); }

// Files as other programs write them, against gemmi's parse and cctbx's
// conversions (tools/make_cif_dialect_fixtures.py): the DDLm names of CIF2
// writers (a value on the line after its name), B_ij with B(iso) "." of
// inorganic databases (Ueq from the B_ij), beta_ij of older files over a
// monoclinic cell, labels without type symbols (OW1 an oxygen, HW1 a
// hydrogen, Ca1 calcium).
TEST(CifStructure, DialectsAgreeWithIndependentValues) { agree_with("cif_dialects_cctbx.txt", 4); }

// What such files cannot give is refused with the atom and its line: a
// label that names no element without a type symbol, a displacement given
// as "." or "?" that no anisotropic row gives; and a cell without its
// lengths, named by its items (never a cell of 1 A).
TEST(CifStructure, DialectsThatCannotBeReadAreRefused) {
  const std::vector<std::string> cell = {"data_t", "_cell.length_a 4", "_cell.length_b 4", "_cell.length_c 4",
                                         "_symmetry_space_group_name_H-M 'P 1'"};
  const std::vector<std::string> sites = {"loop_", "_atom_site.label", "_atom_site.fract_x", "_atom_site.fract_y",
                                          "_atom_site.fract_z", "_atom_site.B_iso_or_equiv"};
  auto with = [](std::vector<std::string> l, const std::vector<std::string>& more) {
    l.insert(l.end(), more.begin(), more.end());
    return l;
  };
  struct Case {
    std::vector<std::string> lines;
    std::string message;
  };
  const std::vector<std::string> aniso = {"loop_", "_atom_site_aniso_label", "_atom_site_aniso_B_11",
                                          "_atom_site_aniso_B_22", "_atom_site_aniso_B_33", "_atom_site_aniso_B_12",
                                          "_atom_site_aniso_B_13", "_atom_site_aniso_B_23"};
  for (const Case& c : std::vector<Case>{
           {with(cell, with(sites, {"O1 0.1 0.2 0.3 0.5", "X1 0.2 0.3 0.4 0.5"})),
            " Error reading atoms: atom X1 has no type symbol and its label names no element (line 13)"},
           // A label past the 20 characters of the record: cut, two such
           // labels named one atom.
           {with(cell, with(sites, {"Oxygen_of_the_water_1 0.1 0.2 0.3 0.5", "Oxygen_of_the_water_2 0.2 0.3 0.4 0.5"})),
            " Error reading atoms: the label Oxygen_of_the_water_1 holds 21 characters, more than the 20 of an atom's "
            "label (line 12)"},
           {with(cell, with(sites, {"O1 0.1 0.2 0.3 .", "Ca1 0.2 0.3 0.4 ?"})),
            " Error reading atoms: atom O1 has no displacement: its B_iso_or_equiv is . and no anisotropic row gives "
            "it (line 12)"},
           {with(cell, with(sites, with({"O1 0.1 0.2 0.3 .", "Ca1 0.2 0.3 0.4 ."}, with(aniso, {"O1 1 1 1 0 0 0"})))),
            " Error reading atoms: atom Ca1 has no displacement: its B_iso_or_equiv is . and no anisotropic row "
            "gives it (line 13)"},
           {with({"data_t", "_cell.length_a 4", "_cell.length_b", "_cell_angle_beta 95"}, sites),
            " => no value for _cell_length_b _cell_length_c _cell_angle_alpha _cell_angle_gamma: the cell cannot be "
            "read"}}) {
    read_cif(c.lines);
    EXPECT_TRUE(err_form) << c.message;
    EXPECT_EQ(msg(), c.message);
  }
  // The site whose B_ij row is given takes its equivalent: B 8 pi^2 U.
  const Read r = read_cif(with(cell, with(sites, with({"O1 0.1 0.2 0.3 ."}, with(aniso, {"O1 0.6 0.9 1.2 0 0 0"})))));
  ASSERT_FALSE(err_form) << msg();
  ASSERT_EQ(r.atoms.Atom_Count, 1);
  EXPECT_NEAR(r.atoms.Atoms[0].Uequiv, 0.9 / 78.95683, 1e-7);
  EXPECT_EQ(r.atoms.Atoms[0].Chem_Symbol, "O");
}

// Symbols: quoted, unquoted, old style, a Hall symbol with a basis change,
// origin-choice operators under a bare symbol.
TEST(CifStructure, GroupsFromSymbolsAndOperators) {
  Read r;
  // Operators of origin choice 2, unquoted, under the bare symbol F d -3 m.
  init_err_form();
  Read_Structure_File(data_dir + "/cod_Si_setting2.cif", r.cell, r.spg, r.atoms, "cif");
  ASSERT_FALSE(err_form) << msg();
  EXPECT_EQ(r.spg.Number, 227);
  EXPECT_EQ(r.atoms.Atoms[0].Site_Mult, 8);
  EXPECT_EQ(r.spg.Centred, 2);  // origin at the inversion centre: choice 2
  // Old-style symbol "F m 3 m" in double quotes.
  Read_Structure_File(data_dir + "/cod_NaCl.cif", r.cell, r.spg, r.atoms, "cif");
  EXPECT_EQ(r.spg.Number, 225);
  // Hall symbol alone (new-style name), and a Hermann-Mauguin symbol winning
  // over a Hall symbol that disagrees.
  r = read_cif(block({"_space_group_name_Hall '-P 2ybc'", "loop_", "_atom_site_label", "_atom_site_fract_x",
                      "_atom_site_fract_y", "_atom_site_fract_z", "C1 0.1 0.2 0.3"}));
  ASSERT_FALSE(err_form) << msg();
  EXPECT_EQ(r.spg.Number, 14);
  r = read_cif(block({"_symmetry_space_group_name_H-M 'P 21 21 21'", "_symmetry_space_group_name_Hall '-P 2ybc'",
                      "loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z",
                      "C1 0.1 0.2 0.3"}));
  EXPECT_EQ(r.spg.Number, 19);
  // Only a new-style operator loop, quoted operators with blanks: generators.
  r = read_cif(block({"loop_", "_space_group_symop_operation_xyz", "'x, y, z'", "'-x, y+1/2, -z'", "loop_",
                      "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z",
                      "C1 0.1 0.2 0.3"}));
  ASSERT_FALSE(err_form) << msg();
  EXPECT_EQ(r.spg.Number, 4);
  EXPECT_EQ(r.spg.Multiplicity, 2);
  // Unquoted operators alone are read, and the loop stops at the next loop_.
  r = read_cif(block({"loop_", "_symmetry_equiv_pos_as_xyz", "x,y,z", "-x,-y,-z", "loop_", "_atom_site_label",
                      "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z", "C1 0.1 0.2 0.3"}));
  ASSERT_FALSE(err_form) << msg();
  EXPECT_EQ(r.spg.Number, 2);
  ASSERT_EQ(r.atoms.Atom_Count, 1);
  // An operator row over zero denominators builds no group (its rotation
  // check overflowed before): the file is refused with the operator's line.
  r = read_cif(block({"loop_", "_symmetry_equiv_pos_as_xyz", "x,y,z", "x0/0,-z/0,2y", "loop_", "_atom_site_label",
                      "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z", "C1 0.1 0.2 0.3"}));
  EXPECT_EQ(r.spg.Multiplicity, 0);
  EXPECT_TRUE(err_form);
  EXPECT_NE(msg().find(", _symmetry_equiv_pos_as_xyz: Invalid translation... x0/0 in operator string"), std::string::npos)
      << msg();
  EXPECT_EQ(msg().rfind(" => line ", 0), 0u) << msg();
  // An operator whose translation is off the twelfths the groups are built
  // in was rounded onto them ("x,y,z+1/5" as z+1/6, a group of six
  // operators): refused with its line, whichever loop lists it.
  struct OffTwelfths {
    const char* tag;
    std::vector<std::string> rows;
    const char* refused;
  };
  for (const OffTwelfths& c :
       {OffTwelfths{"_symmetry_equiv_pos_as_xyz", {"x,y,z", "x,y,z+1/5"}, "'x,y,z+1/5' has a translation along z"},
        OffTwelfths{"_space_group_symop_operation_xyz", {"'x, y, z'", "'-x, -y, -z'", "'x+2/5, y, z'"},
                    "'x+2/5, y, z' has a translation along x"},
        OffTwelfths{"_symmetry_equiv_pos_as_xyz", {"x,y,z", "-x,-y+0.1,z"}, "'-x,-y+0.1,z' has a translation along y"}}) {
    SCOPED_TRACE(c.refused);
    std::vector<std::string> lines{"loop_", c.tag};
    lines.insert(lines.end(), c.rows.begin(), c.rows.end());
    for (const char* l : {"loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y",
                          "_atom_site_fract_z", "C1 0.1 0.2 0.3"})
      lines.push_back(l);
    r = read_cif(block(lines));
    EXPECT_TRUE(err_form);
    EXPECT_EQ(r.spg.Multiplicity, 0);
    EXPECT_NE(msg().find(", " + std::string(c.tag) + ": The operator " + c.refused + " that is no multiple of 1/12"),
              std::string::npos)
        << msg();
    EXPECT_EQ(msg().rfind(" => line ", 0), 0u) << msg();
  }
  // One operator of a full list altered: the list is no group, and its
  // closure (384 operators for F m 3 m's 192) was taken as the group.
  std::vector<std::string> nacl;
  {
    std::ifstream in(data_dir + "/cod_NaCl.cif");
    for (std::string l; std::getline(in, l);) nacl.push_back(l);
  }
  bool altered = false;
  for (auto& l : nacl)
    if (const auto at = l.find("+z,+x+1/2,-y+1/2"); at != std::string::npos && !altered) {
      l.replace(at, 16, "+z,+x+0/2,-y+1/2");
      altered = true;
    }
  ASSERT_TRUE(altered);
  r = read_cif(nacl);
  EXPECT_TRUE(err_form);
  EXPECT_EQ(msg(), " => The symmetry operators of the file form no group: their products make 384 operators, the "
                   "file lists 192");
  EXPECT_EQ(r.spg.Multiplicity, 0);
  EXPECT_EQ(r.atoms.Atom_Count, 0);
}

TEST(CifStructure, OccupanciesAndErrors) {
  // All sites half occupied stay half occupied (times site over general
  // multiplicity: 1/8 and 8/48 in P m -3 m).
  Read r = read_cif(block({"_symmetry_space_group_name_H-M 'P m -3 m'", "loop_", "_atom_site_label",
                           "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z", "_atom_site_occupancy",
                           "Al1 0 0 0 0.5", "B1 0.25 0.25 0.25 0.5(1)"}));
  ASSERT_FALSE(err_form) << msg();
  ASSERT_EQ(r.atoms.Atom_Count, 2);
  EXPECT_FLOAT_EQ(r.atoms.Atoms[0].Occ, 0.5f / 48.0f);
  EXPECT_FLOAT_EQ(r.atoms.Atoms[1].Occ, 0.5f * 8.0f / 48.0f);
  EXPECT_EQ(r.atoms.Atoms[0].Label, "Al1");  // list order kept

  const std::vector<std::string> loop = {"loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y",
                                         "_atom_site_fract_z", "C1 0.1 0.2 0.3"};
  struct Case {
    std::vector<std::string> lines;
    std::string message;
  };
  std::vector<std::string> many_ops = {"loop_", "_symmetry_equiv_pos_as_xyz"};
  for (int i = 0; i < 193; ++i) many_ops.push_back("x,y,z");
  many_ops.insert(many_ops.end(), loop.begin(), loop.end());
  std::vector<std::string> no_x = {"_symmetry_space_group_name_H-M 'P 1'", "loop_", "_atom_site_label",
                                   "_atom_site_fract_y", "_atom_site_fract_z", "C1 0.2 0.3"};
  std::vector<std::string> bad = {"_symmetry_space_group_name_H-M 'P 1'", "loop_", "_atom_site_label",
                                  "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z", "C1 0.1 abc 0.3"};
  std::vector<std::string> none = loop;
  none.insert(none.begin(), "_symmetry_space_group_name_H-M ?");
  for (const Case& c : std::vector<Case>{
           {block(none), " => No Space Group/No Symmetry information in this file "},
           {block(many_ops), " => Too many symmetry operators in this file: at most 192"},
           {block(no_x), " Error reading atoms"},
           {block({"_symmetry_space_group_name_H-M 'P 1'"}), " Error reading atoms"},
           {block(bad), " Error reading atoms: y of atom C1 is not a number: abc (line 14)"}}) {
    read_cif(c.lines);
    EXPECT_TRUE(err_form);
    EXPECT_EQ(msg(), brtl::trim_right(c.message));
  }
  // 250 data blocks are too many; a phase beyond the blocks reads nothing,
  // not even a cell.
  std::vector<std::string> blocks;
  for (int i = 0; i < 250; ++i) blocks.push_back("data_b" + std::to_string(i));
  read_cif(blocks);
  EXPECT_EQ(err_form_mess, " => Too many phases in this file ");
  read_cif(block(loop), 3);
  EXPECT_EQ(msg(), " => no value for _cell_length_a _cell_length_b _cell_length_c _cell_angle_alpha _cell_angle_beta "
                   "_cell_angle_gamma: the cell cannot be read");
}

TEST(CifStructure, AtomLoopDetails) {
  // Type symbols, labels without a type column, U and B columns, marks, and
  // an anisotropic loop naming some atoms (a duplicate label goes to the
  // next atom of that label).
  Read r = read_cif(block(
      {"_symmetry_space_group_name_H-M 'P 1'", "loop_", "_atom_site_label", "_atom_site_type_symbol",
       "_atom_site_wyckoff_symbol", "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z",
       "_atom_site_U_iso_or_equiv", "O1 O2- a 0.1(1) 0.2 0.3 0.02", "Fe1 Fe3+ b 0.4 0.5 0.6 ?", "Fe1 Fe3+ b 0.7 0.8 0.9 0.01",
       "", "loop_", "_atom_site_aniso_label", "_atom_site_aniso_U_11", "_atom_site_aniso_U_22",
       "_atom_site_aniso_U_33", "_atom_site_aniso_U_12", "_atom_site_aniso_U_13", "_atom_site_aniso_U_23",
       "Fe1 0.01 0.02 0.03 0 0 0", "Fe1 0.04 0.05 0.06 0 0 0", "X9 1 1 1 0 0 0"}));
  ASSERT_FALSE(err_form) << msg();
  ASSERT_EQ(r.atoms.Atom_Count, 3);
  const auto& o = r.atoms.Atoms[0];
  EXPECT_EQ(o.Chem_Symbol, "O");
  EXPECT_EQ(o.Scat_Symbol, "O2-");
  EXPECT_FLOAT_EQ(o.Coords_Std[0], 0.1f);
  EXPECT_FLOAT_EQ(o.Biso, 78.95683f * 0.02f);
  EXPECT_EQ(r.atoms.Atoms[1].Chem_Symbol, "Fe");
  EXPECT_EQ(r.atoms.Atoms[1].Thermal_Kind, "aniso");
  EXPECT_EQ(r.atoms.Atoms[2].Thermal_Kind, "aniso");
  const auto u = BRTL_Crystal_Metrics::convert_betas_u(r.atoms.Atoms[2].Aniso, r.cell);
  EXPECT_NEAR(u[0], 0.04f, 1e-7f);

  r = read_cif(block({"_symmetry_space_group_name_H-M 'P 1'", "loop_", "_atom_site_label", "_atom_site_fract_x",
                      "_atom_site_fract_y", "_atom_site_fract_z", "_atom_site_B_iso_or_equiv", "Cl1 0.1 0.2 0.3 1.5(2)"}));
  ASSERT_EQ(r.atoms.Atom_Count, 1);
  EXPECT_EQ(r.atoms.Atoms[0].Chem_Symbol, "Cl");
  EXPECT_EQ(r.atoms.Atoms[0].Scat_Symbol, "Cl");
  EXPECT_FLOAT_EQ(r.atoms.Atoms[0].Biso, 1.5f);
  EXPECT_FLOAT_EQ(r.atoms.Atoms[0].Biso_Std, 0.2f);
}

// The item readers on one text.
TEST(CifItems, ReadersAndTheirRules) {
  const auto t = text({"data_x", "_publ_section_title", ";", " Crystal structure of X", ";",
                       "_CELL_LENGTH_A 5.4321(3)", "_cell_length_b 6.5", "_cell_length_c", "7.0",
                       "_chemical_name_common 'salt'", "_chemical_formula_sum 'C12 H10 Cl2 O'",
                       "_diffrn_radiation_wavelength 1.5406", "_diffrn_ambient_pressure 101.3",
                       "_diffrn_ambient_temperature 150(2)", "_cell_formula_units_Z 4",
                       "_space_group_name_H-M_alt", "'R -3 m:H'", "_space_group_name_Hall -P 2ybc",
                       "loop_", "_space_group_symop_id", "_space_group_symop_operation_xyz", "1 x,y,z",
                       "2 '-x, y+1/2, -z'", "loop_", "_atom_site_label"},
                      256);
  const int last = static_cast<int>(t.size());
  int first = 1;
  std::array<float, 6> c{}, cs{};
  Read_CIF_Cell(t, first, last, c, &cs);
  EXPECT_FLOAT_EQ(c[0], 5.4321f);
  EXPECT_FLOAT_EQ(cs[0], 0.0003f);
  EXPECT_FLOAT_EQ(c[1], 6.5f);
  EXPECT_FLOAT_EQ(c[2], 7.0f);  // a value on the line after its name, as CIF allows
  EXPECT_FLOAT_EQ(c[3], 90.0f);
  std::string title(40, ' '), name(20, ' '), hm(20, ' '), hall(20, ' ');
  first = 1;
  Read_CIF_Title(t, first, last, title);
  EXPECT_EQ(brtl::trim_right(title), "Crystal structure of X");
  first = 1;
  Read_CIF_Chemical_Name(t, first, last, name);
  EXPECT_EQ(brtl::trim_right(name), "salt");
  std::vector<std::string> el(15, std::string(2, ' '));
  std::vector<float> cnt(15);
  std::span<float> cspan(cnt);
  int ne = 0;
  first = 1;
  Read_CIF_Chemical_Formula(t, first, last, ne, el, &cspan);
  ASSERT_EQ(ne, 4);
  EXPECT_EQ(el[2], "Cl");
  EXPECT_FLOAT_EQ(cnt[0], 12.0f);
  EXPECT_FLOAT_EQ(cnt[2], 2.0f);
  EXPECT_FLOAT_EQ(cnt[3], 1.0f);
  float w = 0, p = 0, sp = 0, tt = 0, st = 0;
  int z = 0;
  first = 1;
  Read_CIF_Wave(t, first, last, w);
  EXPECT_FLOAT_EQ(w, 1.5406f);
  first = 1;
  Read_CIF_Pressure(t, first, last, p, sp);
  EXPECT_FLOAT_EQ(p, 1.013e-4f);
  first = 1;
  Read_CIF_Temp(t, first, last, tt, st);
  EXPECT_FLOAT_EQ(tt, 150.0f);
  EXPECT_FLOAT_EQ(st, 2.0f);
  first = 1;
  Read_CIF_Z(t, first, last, z);
  EXPECT_EQ(z, 4);
  first = 1;
  Read_CIF_HM_Symbol(t, first, last, hm);
  EXPECT_EQ(brtl::trim_right(hm), "R -3 m:H");  // the axes it names are kept
  first = 1;
  Read_CIF_Hall_Symbol(t, first, last, hall);
  EXPECT_EQ(brtl::trim_right(hall), "-P 2ybc");  // unquoted
  std::vector<std::string> ops(48, std::string(60, ' '));
  int nop = 0;
  first = 1;
  Read_CIF_Symmetry_Operators(t, first, last, nop, ops);
  ASSERT_EQ(nop, 2);  // stops at the next loop_
  EXPECT_EQ(brtl::trim_right(ops[0]), "x,y,z");
  EXPECT_EQ(brtl::trim_right(ops[1]), "-x, y+1/2, -z");

  // Defaults, marks and suffix rules.
  const auto d = text({"_symmetry_space_group_name_H-M ?", "_diffrn_ambient_pressure"}, 80);
  first = 1;
  Read_CIF_HM_Symbol(d, first, 2, hm);
  EXPECT_EQ(brtl::trim_right(hm), "");
  // The mark tells a symbol the file says it does not give from one that
  // failed to read, on the item's line or the next.
  for (const auto& [lines, marked] : std::vector<std::pair<std::vector<std::string>, bool>>{
           {{"_symmetry_space_group_name_H-M ?"}, true},
           {{"_space_group_name_H-M_alt '.'"}, true},
           {{"_symmetry_space_group_name_H-M", "'?'"}, true},
           {{"_space_group_name_H-M_alt", "_space_group_IT_number 1"}, false},
           {{"_space_group_name_H-M_alt 'P 1'"}, false},
           {{"_cell_length_a 5"}, false}}) {
    const auto m = text(lines, 80);
    first = 1;
    bool said = !marked;
    Read_CIF_HM_Symbol(m, first, static_cast<int>(lines.size()), hm, &said);
    EXPECT_EQ(said, marked) << lines[0];
  }
  first = 1;
  Read_CIF_Pressure(d, first, 2, p, sp);
  EXPECT_FLOAT_EQ(p, 0.0f);
  EXPECT_FLOAT_EQ(sp, 1.0e-5f);
  for (const auto& [value, symbol] : std::vector<std::pair<std::string, std::string>>{
           {"'P 21/c'", "P 21/c"}, {"P 21/c", "P 21/c"}, {"\"F m 3 m\"", "F m 3 m"}, {"'R -3 m R'", "R -3 m :R"},
           {"'R -3 m:R'", "R -3 m:R"}, {"'F d -3 m S'", "F d -3 m"}, {"'P n n n Z1'", "P n n n :1"},
           {"'R -3 m H'", "R -3 m :H"}, {"'P 1 21/c 1' # comment", "P 1 21/c 1"}}) {
    const auto s = text({"_symmetry_space_group_name_H-M " + value}, 80);
    first = 1;
    Read_CIF_HM_Symbol(s, first, 1, hm);
    EXPECT_EQ(brtl::trim_right(hm), symbol) << value;
  }
}

// Numbers of the atom loop read as getnum_std reads them (the common forms
// are read on a fast path), and lines longer than 256 characters kept whole.
TEST(CifStructure, NumbersAndLongLines) {
  const std::vector<std::string> words = {"0.12345(6)", "-0.5(12)", "1", "12(3)", "0.000123(45)", "+0.25",
                                          "1.5e-1",     "0.1(1)",   ".5", "7.(2)", "-3"};
  std::vector<std::string> l = {"loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y",
                                "_atom_site_fract_z"};
  for (const auto& w : words) l.push_back("C " + w + " 0 0");
  const auto t = text(l, 80);
  int first = 1, n = 0;
  ATOM_LIST_TYPE atoms;
  init_err_form();
  READ_CIF_atom(t, first, static_cast<int>(t.size()), n, atoms);
  ASSERT_FALSE(err_form) << msg();
  ASSERT_EQ(n, static_cast<int>(words.size()));
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::array<float, 1> v{}, s{};
    int c = 0;
    std::string w = words[i][0] == '+' ? words[i].substr(1) : words[i];
    BRTL_String_Utilities::getnum_std(w, v, s, c);
    EXPECT_FLOAT_EQ(atoms.Atoms[i].Coords[0], v[0]) << words[i];  // correctly rounded here
    EXPECT_EQ(atoms.Atoms[i].Coords_Std[0], s[0]) << words[i];
  }
  write_file("long.cif", {"data_l", "_cell_length_a 4", "_cell_length_b 4", "_cell_length_c 4",
                          "_symmetry_space_group_name_H-M 'P 1'", "loop_", "_atom_site_label", "_atom_site_note",
                          "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z",
                          "C1 '" + std::string(280, 'n') + "' 0.1 0.2 0.3"});
  Read r;
  Read_Structure_File("long.cif", r.cell, r.spg, r.atoms, "CIF");
  ASSERT_FALSE(err_form) << msg();
  ASSERT_EQ(r.atoms.Atom_Count, 1);
  EXPECT_FLOAT_EQ(r.atoms.Atoms[0].Coords[2], 0.3f);
}

// Plain decimals (up to twelve characters, the form of nearly every CIF
// number) are read correctly rounded, whatever path the reader takes for
// them: short mantissas, mantissas past 2^24, more than ten decimals,
// signs, negative zero, leading and trailing points; deviations as the
// Fortran-style reader gives them.
TEST(CifStructure, PlainDecimalsAreCorrectlyRounded) {
  std::vector<std::string> words = {"16777216",      "16777217",  "16777218.5", "0.1",   "0.3",    "1.0000001",
                                    "9999999.9",     "0.12345678901", ".12345678901", "-0",   "-0.000", ".5",
                                    "5.",            "+0.75",     "-.25(3)",    "7.(2)", "0.0000001", "999999999999",
                                    "3.4028235(1)", "0.00000000001"};
  std::uint32_t state = 12345;
  auto next = [&](std::uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  };
  for (int k = 0; k < 3000; ++k) {
    std::string w = k % 3 == 0 ? "-" : k % 7 == 0 ? "+" : "";
    const std::uint32_t whole = next(8), frac = next(12);
    for (std::uint32_t i = 0; i < whole; ++i) w += static_cast<char>('0' + next(10));
    if (frac > 0 || whole == 0) w += '.';
    for (std::uint32_t i = 0; i < frac || (whole == 0 && i == 0); ++i) w += static_cast<char>('0' + next(10));
    if (w.size() > 12) w.resize(12);
    if (w.back() == '.' && w.size() == 1) w += '5';
    if (k % 5 == 0) w += "(" + std::to_string(1 + next(99)) + ")";
    words.push_back(w);
  }
  // Coordinates beyond +-1000 are refused (checked below); the rounding is
  // checked on the others.
  auto value_of = [](const std::string& w) {
    const std::string num = w.substr(w[0] == '+' ? 1 : 0, w.find('(') - (w[0] == '+' ? 1 : 0));
    float v = 0;
    std::from_chars(num.data(), num.data() + num.size(), v);
    return v;
  };
  std::vector<std::string> big;
  std::erase_if(words, [&](const std::string& w) {
    if (std::fabs(value_of(w)) <= 1000.0f) return false;
    big.push_back(w);
    return true;
  });
  ASSERT_GT(words.size(), 1000u);
  for (std::size_t i = 0; i < 4 && i < big.size(); ++i) {
    SCOPED_TRACE(big[i]);
    const auto t = text({"loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z",
                         "C " + big[i] + " 0 0"},
                        80);
    int first = 1, n = 0;
    ATOM_LIST_TYPE atoms;
    init_err_form();
    READ_CIF_atom(t, first, static_cast<int>(t.size()), n, atoms);
    EXPECT_TRUE(err_form);
    EXPECT_NE(msg().find("x of atom C beyond +-1000: " + big[i] + " (line 6)"), std::string::npos) << msg();
  }
  std::vector<std::string> l = {"loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y",
                                "_atom_site_fract_z"};
  for (const auto& w : words) l.push_back("C " + w + " 0 0");
  const auto t = text(l, 80);
  int first = 1, n = 0;
  ATOM_LIST_TYPE atoms;
  init_err_form();
  READ_CIF_atom(t, first, static_cast<int>(t.size()), n, atoms);
  ASSERT_FALSE(err_form) << msg();
  ASSERT_EQ(n, static_cast<int>(words.size()));
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    const std::string num = w.substr(w[0] == '+' ? 1 : 0, w.find('(') - (w[0] == '+' ? 1 : 0));
    float want = 0;
    ASSERT_EQ(std::from_chars(num.data(), num.data() + num.size(), want).ec, std::errc()) << w;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(atoms.Atoms[i].Coords[0]), std::bit_cast<std::uint32_t>(want)) << w;
    std::array<float, 1> v{}, s{};
    int c = 0;
    BRTL_String_Utilities::getnum_std(w[0] == '+' ? w.substr(1) : w, v, s, c);
    EXPECT_EQ(atoms.Atoms[i].Coords_Std[0], s[0]) << w;
  }
}

// A list read into again holds exactly the new file's sites: its old
// records (more of them, anisotropic, other values) leave nothing behind,
// and a failed read empties it.
TEST(CifStructure, ReadingAgainIntoTheSameList) {
  const std::vector<std::string> first = block(
      {"_symmetry_space_group_name_H-M 'P 1 21/c 1'", "loop_", "_atom_site_aniso_label", "_atom_site_aniso_U_11",
       "_atom_site_aniso_U_22", "_atom_site_aniso_U_33", "_atom_site_aniso_U_12", "_atom_site_aniso_U_13",
       "_atom_site_aniso_U_23", "S1 0.01 0.02 0.03 0.001 0.002 0.003", "loop_", "_atom_site_label",
       "_atom_site_type_symbol", "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z",
       "_atom_site_occupancy", "_atom_site_U_iso_or_equiv", "S1 S 0.1 0.2 0.3 0.9 0.02", "O1 O2- 0 0 0 1 0.03",
       "O2 O 0.5 0.5 0 0.5 0.01", "N1 N 0.3 0.1 0.2 1 0.02", "C1 C 0.7 0.6 0.5 1 0.04"});
  const std::vector<std::string> second =
      block({"_symmetry_space_group_name_H-M 'P m -3 m'", "loop_", "_atom_site_label", "_atom_site_fract_x",
             "_atom_site_fract_y", "_atom_site_fract_z", "_atom_site_B_iso_or_equiv", "K1 0 0 0 1.5",
             "Cl1 0.5 0.5 0.5 2.5"});
  auto lines = [](const std::vector<std::string>& l) { return text(l, 256); };
  CRYSTAL_CELL_TYPE cell;
  SPACE_GROUP_TYPE spg;
  ATOM_LIST_TYPE reused, fresh;
  init_err_form();
  const auto t1 = lines(first), t2 = lines(second);
  Read_CIF_Structure(t1, static_cast<int>(t1.size()), cell, spg, reused);
  ASSERT_FALSE(err_form) << msg();
  ASSERT_EQ(reused.Atom_Count, 5);
  EXPECT_EQ(reused.Atoms[0].Thermal_Kind, "aniso");
  Read_CIF_Structure(t2, static_cast<int>(t2.size()), cell, spg, reused);
  Read_CIF_Structure(t2, static_cast<int>(t2.size()), cell, spg, fresh);
  ASSERT_FALSE(err_form) << msg();
  ASSERT_EQ(reused.Atom_Count, 2);
  ASSERT_EQ(reused.Atoms.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const auto &a = reused.Atoms[i], &b = fresh.Atoms[i];
    EXPECT_EQ(a.Label, b.Label);
    EXPECT_EQ(a.Chem_Symbol, b.Chem_Symbol);
    EXPECT_EQ(a.Scat_Symbol, b.Scat_Symbol);
    EXPECT_EQ(a.Site_Mult, b.Site_Mult);
    EXPECT_EQ(a.Coords, b.Coords);
    EXPECT_EQ(a.Coords_Std, b.Coords_Std);
    EXPECT_EQ(a.Occ, b.Occ);
    EXPECT_EQ(a.Occ_Std, b.Occ_Std);
    EXPECT_EQ(a.Biso, b.Biso);
    EXPECT_EQ(a.Uequiv, b.Uequiv);
    EXPECT_EQ(a.Thermal_Kind, "isotr");
    EXPECT_EQ(a.Aniso_Kind, b.Aniso_Kind);
    EXPECT_EQ(a.Aniso, b.Aniso);
    EXPECT_EQ(a.Aniso_Std, b.Aniso_Std);
    EXPECT_EQ(a.Free_Values, b.Free_Values);
    EXPECT_EQ(a.Info, b.Info);
  }
  const auto bad = lines(block({"_symmetry_space_group_name_H-M 'P 1'", "loop_", "_atom_site_label",
                                "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z", "C1 0.1 x 0.3"}));
  Read_CIF_Structure(bad, static_cast<int>(bad.size()), cell, spg, reused);
  EXPECT_TRUE(err_form);
  EXPECT_EQ(reused.Atom_Count, 0);
  EXPECT_TRUE(reused.Atoms.empty());
}

// The file as lines: carriage returns before the line ends dropped, blank
// lines kept, a long line, a last line without a line end read; an empty
// file is refused.
TEST(CifStructure, FileLinesWhateverTheirEnds) {
  std::string body = "data_e\r\n_cell_length_a 4\r\n_cell_length_b 5\r\n_cell_length_c 6\r\n\r\n"
                     "_symmetry_space_group_name_H-M 'P 1'\r\n#" +
                     std::string(300, 'c') +
                     "\r\nloop_\r\n_atom_site_label\r\n_atom_site_fract_x\r\n_atom_site_fract_y\r\n"
                     "_atom_site_fract_z\r\n";
  for (int i = 0; i < 2000; ++i) body += "C" + std::to_string(i) + " 0.1 0.2 0." + std::to_string(i % 10) + "\r\n";
  body += "Last 0.25 0.5 0.75";  // no line end
  {
    std::ofstream out("ends.cif", std::ios::binary);
    out << body;
  }
  Read r;
  init_err_form();
  Read_Structure_File("ends.cif", r.cell, r.spg, r.atoms, "CIF");
  ASSERT_FALSE(err_form) << msg();
  EXPECT_FLOAT_EQ(r.cell.Cell[2], 6.0f);
  ASSERT_EQ(r.atoms.Atom_Count, 2001);
  for (int i = 0; i < 2000; ++i) {
    ASSERT_EQ(r.atoms.Atoms[i].Label, "C" + std::to_string(i));
    ASSERT_FLOAT_EQ(r.atoms.Atoms[i].Coords[2], static_cast<float>(i % 10) / 10.0f) << i;
  }
  EXPECT_EQ(r.atoms.Atoms[2000].Label, "Last");
  EXPECT_FLOAT_EQ(r.atoms.Atoms[2000].Coords[2], 0.75f);
  {
    std::ofstream out("empty.cif", std::ios::binary);
  }
  Read_Structure_File("empty.cif", r.cell, r.spg, r.atoms, "CIF");
  EXPECT_TRUE(err_form);
  EXPECT_EQ(msg(), "The file empty.cif contains nothing");
}

// One very long line (a comment of 1 MB) is kept whole, and the other lines
// are not padded to its length: 20,000 lines of 1 MB would need 20 GB.
TEST(CifStructure, OneVeryLongLineDoesNotLengthenTheOthers) {
  std::string body = "data_l\n_cell_length_a 4\n_cell_length_b 5\n_cell_length_c 6\n"
                     "_symmetry_space_group_name_H-M 'P 1'\n#" +
                     std::string(1 << 20, 'c') +
                     "\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
  for (int i = 0; i < 20000; ++i) body += "C" + std::to_string(i) + " 0.1 0.2 0.3\n";
  {
    std::ofstream out("long.cif", std::ios::binary);
    out << body;
  }
  std::vector<std::string> lines;
  init_err_form();
  ASSERT_TRUE(detail::structure_lines("long.cif", true, nullptr, lines)) << msg();
  ASSERT_EQ(lines.size(), 20011u);
  EXPECT_EQ(brtl::trim_right(lines[5]).size(), (1u << 20) + 1);
  std::size_t total = 0;
  for (const auto& l : lines) total += l.size();
  EXPECT_LT(total, std::size_t{20} << 20);
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (i != 5) {
      ASSERT_LE(lines[i].size(), file_line_length) << i;
    }
  Read r;
  Read_Structure_File("long.cif", r.cell, r.spg, r.atoms, "CIF");
  ASSERT_FALSE(err_form) << msg();
  EXPECT_EQ(r.atoms.Atom_Count, 20000);
}

namespace {

// Everything the structure reader fills, field by field and bit for bit.
void expect_same(const Read& a, const Read& b, const std::string& where) {
  EXPECT_EQ(a.cell.Cell, b.cell.Cell) << where;
  EXPECT_EQ(a.cell.Ang, b.cell.Ang) << where;
  EXPECT_EQ(a.cell.Cell_Std, b.cell.Cell_Std) << where;
  EXPECT_EQ(a.cell.Ang_Std, b.cell.Ang_Std) << where;
  EXPECT_EQ(a.spg.Number, b.spg.Number) << where;
  EXPECT_EQ(a.spg.Multiplicity, b.spg.Multiplicity) << where;
  EXPECT_EQ(a.spg.HM_Symbol, b.spg.HM_Symbol) << where;
  EXPECT_EQ(a.spg.Hall_Symbol, b.spg.Hall_Symbol) << where;
  ASSERT_EQ(a.atoms.Atom_Count, b.atoms.Atom_Count) << where;
  ASSERT_EQ(a.atoms.Atoms.size(), b.atoms.Atoms.size()) << where;
  for (std::size_t i = 0; i < a.atoms.Atoms.size(); ++i) {
    const auto &x = a.atoms.Atoms[i], &y = b.atoms.Atoms[i];
    const std::string at = where + " atom " + std::to_string(i + 1);
    EXPECT_EQ(x.Label, y.Label) << at;
    EXPECT_EQ(x.Chem_Symbol, y.Chem_Symbol) << at;
    EXPECT_EQ(x.Scat_Symbol, y.Scat_Symbol) << at;
    EXPECT_EQ(x.Site_Mult, y.Site_Mult) << at;
    EXPECT_EQ(x.Coords, y.Coords) << at;
    EXPECT_EQ(x.Coords_Std, y.Coords_Std) << at;
    EXPECT_EQ(x.Occ, y.Occ) << at;
    EXPECT_EQ(x.Occ_Std, y.Occ_Std) << at;
    EXPECT_EQ(x.Biso, y.Biso) << at;
    EXPECT_EQ(x.Biso_Std, y.Biso_Std) << at;
    EXPECT_EQ(x.Uequiv, y.Uequiv) << at;
    EXPECT_EQ(x.Thermal_Kind, y.Thermal_Kind) << at;
    EXPECT_EQ(x.Aniso_Kind, y.Aniso_Kind) << at;
    EXPECT_EQ(x.Aniso, y.Aniso) << at;
    EXPECT_EQ(x.Aniso_Std, y.Aniso_Std) << at;
  }
}

// The lines of a file as the caller of Read_CIF_Structure holds them.
std::vector<std::string> file_lines(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::vector<std::string> l;
  for (std::string s; std::getline(in, s);) {
    if (!s.empty() && s.back() == '\r') s.pop_back();
    l.push_back(s);
  }
  return text(l, 256);
}

// A file read by name (held whole, its lines as views of it) and the same
// file handed over as lines: the same records, the same error state.
Read read_both_ways(const std::string& file, std::optional<int> phase, const std::string& where) {
  Read by_name, by_lines;
  init_err_form();
  BRTL_Crystallographic_Symmetry::init_err_symm();
  Read_Structure_File(file, by_name.cell, by_name.spg, by_name.atoms, "CIF", phase);
  const bool err1 = err_form, serr1 = BRTL_Crystallographic_Symmetry::err_symm;
  const std::string m1 = msg(), s1 = BRTL_Crystallographic_Symmetry::err_symm_mess.tstr();
  const auto t = file_lines(file);
  init_err_form();
  BRTL_Crystallographic_Symmetry::init_err_symm();
  Read_CIF_Structure(t, static_cast<int>(t.size()), by_lines.cell, by_lines.spg, by_lines.atoms, std::nullopt, phase);
  EXPECT_EQ(err1, err_form) << where;
  // Lines handed without a file name give the line alone.
  std::string named = m1;
  if (const std::size_t at = named.find("file " + file + ", "); at != std::string::npos)
    named.erase(at, file.size() + 7);
  EXPECT_EQ(named, msg()) << where;
  EXPECT_EQ(serr1, BRTL_Crystallographic_Symmetry::err_symm) << where;
  EXPECT_EQ(s1, BRTL_Crystallographic_Symmetry::err_symm_mess.tstr()) << where;
  expect_same(by_name, by_lines, where);
  return by_name;
}

}  // namespace

// Every block of the real fixtures gives the same structure whether the
// file is named (read whole) or handed over as lines.
TEST(CifStructure, FileReadWholeAndLinesAgree) {
  std::ifstream in(data_dir + "/cif_structures_gemmi.txt");
  ASSERT_TRUE(in.good());
  int blocks = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream s(line);
    std::string kind, file;
    int phase = 0;
    s >> kind >> file >> phase;
    if (kind != "block") continue;
    const Read r = read_both_ways(data_dir + "/" + file, phase, file + " phase " + std::to_string(phase));
    EXPECT_FALSE(err_form) << file << ": " << msg();
    EXPECT_GT(r.atoms.Atom_Count, 0) << file;
    ++blocks;
  }
  EXPECT_EQ(blocks, 13);
}

// Words that begin as a keyword or a data name may: the loop reader tells
// the values (labels such as S1, Ge1, Li1, D1, Gd1, loop_1, save1) from the
// words that end a loop ("loop_", "save_...", "global_...", a data name,
// "data_..."), in any case, quoted or not.
TEST(CifStructure, WordsThatLookLikeKeywords) {
  const std::vector<std::string> head = {"_symmetry_space_group_name_H-M 'P 1'", "loop_", "_atom_site_label",
                                         "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z"};
  // (labels that name no element, loop_1 or global, with a type symbol)
  std::vector<std::string> typed_head = head;
  typed_head.push_back("_atom_site_type_symbol");
  struct Case {
    std::vector<std::string> rows;
    std::vector<std::string> labels;  // the atoms read, in order
    bool typed = false;
  };
  for (const Case& c : std::vector<Case>{
           {{"S1 0.1 0.2 0.3", "Ge1 0.1 0.2 0.3", "Li1 0.1 0.2 0.3", "D1 0.1 0.2 0.3", "Gd1 0.1 0.2 0.3",
             "dy1 0.1 0.2 0.3", "save1 0.1 0.2 0.3", "Lu1 .1 .2 .3"},
            {"S1", "Ge1", "Li1", "D1", "Gd1", "dy1", "save1", "Lu1"}},
           {{"S1 0.1 0.2 0.3 S", "loop_1 0.1 0.2 0.3 C", "global 0.1 0.2 0.3 C", "Lu1 .1 .2 .3 Lu"},
            {"S1", "loop_1", "global", "Lu1"},
            true},
           {{"S1 0.1 0.2 0.3", "LOOP_", "_other_tag", "x"}, {"S1"}},
           {{"S1 0.1 0.2 0.3", "loop_", "_other_tag", "x", "Se2 0.1 0.2 0.3"}, {"S1"}},
           {{"S1 0.1 0.2 0.3", "Save_frame", "Se2 0.1 0.2 0.3"}, {"S1"}},
           {{"S1 0.1 0.2 0.3", "GLOBAL_", "Se2 0.1 0.2 0.3"}, {"S1"}},
           {{"S1 0.1 0.2 0.3", "_Cell_Formula_Units_Z 4", "Se2 0.1 0.2 0.3"}, {"S1"}},
           {{"S1 0.1 0.2 0.3", "Data_next", "Se2 0.1 0.2 0.3"}, {"S1"}},
           {{"'data_x' 0.1 0.2 0.3 C", "\"loop_\" 0.1 0.2 0.3 C", "'_a' 0.1 0.2 0.3 C"}, {"data_x", "loop_", "_a"}, true},
           {{"S1 0.1 0.2 0.3 S2 0.4", "0.5 0.6 # S3 0 0 0", "d#1 0 0 0"}, {"S1", "S2", "d#1"}},
           {{"S1", ";", "0.1", ";", "0.2 0.3"}, {}},  // a text field is no number
           {{"S1\t0.1\t0.2\t0.3", "\tGe2 0.4 0.5 0.6"}, {"S1", "Ge2"}}}) {
    std::vector<std::string> l = c.typed ? typed_head : head;
    l.insert(l.end(), c.rows.begin(), c.rows.end());
    const Read r = read_cif(block(l));
    std::string where = c.rows.front() + " / " + c.rows.back();
    if (c.labels.empty()) {
      EXPECT_TRUE(err_form) << where;
      continue;
    }
    ASSERT_FALSE(err_form) << where << ": " << msg();
    ASSERT_EQ(r.atoms.Atom_Count, static_cast<int>(c.labels.size())) << where;
    for (std::size_t i = 0; i < c.labels.size(); ++i) EXPECT_EQ(r.atoms.Atoms[i].Label, c.labels[i]) << where;
  }
}

// The item readers find a data name as the keyword search of the string
// utilities does: the first line of the range, left-adjusted, that is not
// blank and does not begin with "!", holding the name in any case anywhere;
// the value is what follows the word that begins with it (a word ends at
// a blank or a tab: in CIF a tab is blank space).
TEST(CifItems, DataNameSearch) {
  struct Case {
    std::vector<std::string> lines;
    int first, last;
    float wave;     // read, or the default 0.71073
    int line_found; // `first` after the call
  };
  const float d = 0.71073f;
  for (const Case& c : std::vector<Case>{
           {{"_diffrn_radiation_wavelength 1.5406"}, 1, 1, 1.5406f, 1},
           {{"data_x", "   _DIFFRN_Radiation_Wavelength 1.25 # Cu"}, 1, 2, 1.25f, 2},
           {{"! _diffrn_radiation_wavelength 9", "_diffrn_radiation_wavelength 1.5"}, 1, 2, 1.5f, 2},
           {{"! _diffrn_radiation_wavelength 9", "_diffrn_radiation_wavelength 1.5"}, 1, 1, d, 1},
           {{"  ! _diffrn_radiation_wavelength 9", "x"}, 1, 2, d, 1},
           {{"# _diffrn_radiation_wavelength 2", "_diffrn_radiation_wavelength 1.5"}, 1, 2, 2.0f, 1},
           {{"_diffrn_radiation_wavelength 1.1", "_diffrn_radiation_wavelength 1.5"}, 2, 2, 1.5f, 2},
           {{"x", "_diffrn_radiation_wavelength 1.5"}, 1, 1, d, 1},
           {{"", "x _diffrn_radiation_wavelength 0.9 y"}, 1, 9, d, 2},
           {{"", "x _diffrn_radiation_wavelength 0.9"}, 1, 9, 0.9f, 2},
           {{"_diffrn_radiation_wavelength_id 3"}, 1, 1, 3.0f, 1},
           {{"\t_diffrn_radiation_wavelength 1.7"}, 1, 1, 1.7f, 1},
           {{"_diffrn_radiation_wavelength\t1.7\t# a tab is blank space in CIF"}, 1, 1, 1.7f, 1},
           {{"_diffrn_radiation_wavelength"}, 1, 1, d, 1},
           {{"_diffrn_radiation_wavelength 1.5(2)"}, 1, 1, d, 1},
           {{"_diffrn_radiation_wavelengt 1.5"}, 1, 1, d, 1},
           {{"_diffrn_radiation_wavelength 1.5"}, 0, 5, 1.5f, 1},
           {{"_diffrn_radiation_wavelength 1.5"}, 3, 5, d, 3}}) {
    const auto t = text(c.lines, 80);
    int first = c.first;
    float w = 0;
    Read_CIF_Wave(t, first, c.last, w);
    EXPECT_FLOAT_EQ(w, c.wave) << c.lines.back() << " from " << c.first;
    EXPECT_EQ(first, c.line_found) << c.lines.back() << " from " << c.first;
  }
}

// Malformed texts of every kind are refused or read in part, never read
// past their ends: the same result by name and as lines, and the item
// readers on them.
TEST(CifStructure, MalformedTextsAreReadSafely) {
  const std::vector<std::string> cell = {"data_m", "_cell_length_a 4", "_cell_length_b 4", "_cell_length_c 4",
                                         "_symmetry_space_group_name_H-M 'P 1'"};
  const std::vector<std::string> loop = {"loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y",
                                         "_atom_site_fract_z"};
  auto with = [&](std::vector<std::string> tail, bool atom_loop = true) {
    std::vector<std::string> l = cell;
    if (atom_loop) l.insert(l.end(), loop.begin(), loop.end());
    l.insert(l.end(), tail.begin(), tail.end());
    return l;
  };
  const std::vector<std::vector<std::string>> cases = {
      {},
      {""},
      {"data_"},
      {"loop_"},
      {"loop_", "loop_", "loop_"},
      {";"},
      {"_cell_length_a"},
      {"'", "\"", "''", "\"\""},
      with({}),
      with({"C1 0.1 0.2"}),
      with({"C1 0.1 0.2 0.3 C2"}),
      with({"C1 'unclosed 0.2 0.3"}),
      with({"C1 0.1 0.2 \"0.3"}),
      with({";", "text field never closed", "C1 0.1 0.2 0.3"}),
      with({"C1 ( 0.2 0.3", "C2 0.1( 0.2 0.3", "C3 0.1() 0.2 0.3", "C4 0.1(2 0.2 0.3"}),
      with({"C1 0.1(2)) 0.2 0.3", "C2 0.1(-2) 0.2 0.3", "C3 0.1(99999999999) 0.2 0.3"}),
      with({"C1 - 0.2 0.3", "C2 + 0.2 0.3", "C3 . 0.2 0.3", "C4 ? 0.2 0.3", "C5 .e1 0.2 0.3"}),
      with({"C1 1e99999 0.2 0.3", "C2 nan 0.2 0.3", "C3 inf 0.2 0.3", "C4 0x10 0.2 0.3"}),
      with({"C1 99999999999999999999999999999999999999999999 0.2 0.3"}),
      with({"C1 0.1 0.2 0.3", std::string(1, '\0') + " 0.1 0.2 0.3", "C2\r0.1 0.2 0.3"}),
      with({"C1 0.1 0.2 0.3", "loop_", "_atom_site_aniso_label", "_atom_site_aniso_U_11", "C1 0.1"}),
      with({"C1 0.1 0.2 0.3", "loop_", "_atom_site_aniso_label", "_atom_site_aniso_U_11", "_atom_site_aniso_U_22",
            "_atom_site_aniso_U_33", "_atom_site_aniso_U_12", "_atom_site_aniso_U_13", "_atom_site_aniso_U_23",
            "C1 0.01 0.01 0.01 0 0", "C1 a b c d e f"}),
      with({"_symmetry_space_group_name_H-M", "loop_", "_symmetry_equiv_pos_as_xyz", "'x,y", "\"", "?", "."},
           false),
      with({"_space_group_name_H-M_alt 'P 1", "_space_group_name_Hall \"", "loop_", "_space_group_symop_operation_xyz"},
           false),
      {"data_a", "data_b", "data_c", "", "_publ_section_title", ";", "_chemical_formula_sum", "'", "_cell_length_a ("},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const std::string where = "case " + std::to_string(k);
    write_file("malformed.cif", cases[k]);
    if (cases[k].empty()) {
      init_err_form();
      Read r;
      Read_Structure_File("malformed.cif", r.cell, r.spg, r.atoms, "CIF");
      EXPECT_EQ(msg(), "The file malformed.cif contains nothing") << where;
      continue;
    }
    bool nul = false;
    for (const std::string& l : cases[k]) nul = nul || l.find('\0') != std::string::npos;
    if (nul) {
      // A file with a NUL byte is no text: refused by name with its line,
      // the caller's cell left alone.
      init_err_form();
      Read r;
      r.cell.Cell = {7, 7, 7};
      Read_Structure_File("malformed.cif", r.cell, r.spg, r.atoms, "CIF");
      EXPECT_EQ(msg(), "Error reading file malformed.cif, line 12: a NUL byte (not a text file)") << where;
      EXPECT_EQ(r.cell.Cell[0], 7.0f) << where;
    } else {
      for (int phase : {1, 2}) read_both_ways("malformed.cif", phase, where + " phase " + std::to_string(phase));
    }
    // The item readers over the lines, and from every line on.
    const auto t = text(cases[k], 40);
    const int last = static_cast<int>(t.size());
    for (int from = 1; from <= last; ++from) {
      int first = from;
      std::array<float, 6> cv{}, cs{};
      Read_CIF_Cell(t, first, last, cv, &cs);
      std::string s(20, ' ');
      first = from;
      Read_CIF_Title(t, first, last, s);
      first = from;
      Read_CIF_Chemical_Name(t, first, last, s);
      first = from;
      Read_CIF_HM_Symbol(t, first, last, s);
      first = from;
      Read_CIF_Hall_Symbol(t, first, last, s);
      std::vector<std::string> el(3, std::string(2, ' '));
      int n = 0;
      first = from;
      Read_CIF_Chemical_Formula(t, first, last, n, el);
      EXPECT_LE(n, 3) << where;
      std::vector<std::string> ops(2, std::string(60, ' '));
      first = from;
      Read_CIF_Symmetry_Operators(t, first, last, n, ops);
      EXPECT_LE(n, 2) << where;
      first = from;
      ATOM_LIST_TYPE atoms;
      init_err_form();
      READ_CIF_atom(t, first, last, n, atoms);
      EXPECT_EQ(n, atoms.Atom_Count) << where;
    }
  }
}

// A loop whose values stop inside a row has lost a value somewhere: the read
// is refused with the loop's last line, where the last atom used to be
// dropped without a word.
TEST(CifStructure, ALoopThatEndsInsideARowIsRefused) {
  const std::vector<std::string> head = {"data_m",           "_cell_length_a 4",   "_cell_length_b 4",
                                         "_cell_length_c 4", "_symmetry_space_group_name_H-M 'P 1'",
                                         "loop_",            "_atom_site_label",   "_atom_site_fract_x",
                                         "_atom_site_fract_y", "_atom_site_fract_z"};
  struct Case {
    std::vector<std::string> tail;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"C1 0.1 0.2 0.3", "C2 0.5 0.5"},
       "Error reading atoms: the atom loop ending on line 12 has 7 values, not whole rows of 4 items"},
      {{"C1 0.1 0.2 0.3", "loop_", "_atom_site_aniso_label", "_atom_site_aniso_U_11", "_atom_site_aniso_U_22",
        "_atom_site_aniso_U_33", "_atom_site_aniso_U_12", "_atom_site_aniso_U_13", "_atom_site_aniso_U_23",
        "C1 0.01 0.01 0.01 0 0"},
       "Error reading atoms: the anisotropic loop ending on line 20 has 6 values, not whole rows of 7 items"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> l = head;
    l.insert(l.end(), c.tail.begin(), c.tail.end());
    write_file("cut.cif", l);
    init_err_form();
    Read r;
    Read_Structure_File("cut.cif", r.cell, r.spg, r.atoms, "CIF");
    EXPECT_TRUE(err_form) << c.message;
    EXPECT_NE(msg().find(c.message), std::string::npos) << msg();
  }
}

// The loop's message names the line of its last value, also when a data
// name follows it; a cut symmetry-operator loop and a cut anisotropic loop
// of any columns are refused.
TEST(CifStructure, CutLoopsAreRefusedWithTheLineOfTheirLastValue) {
  const std::vector<std::string> head = {"data_m",           "_cell_length_a 4",   "_cell_length_b 4",
                                         "_cell_length_c 4", "_symmetry_space_group_name_H-M 'P 1'",
                                         "loop_",            "_atom_site_label",   "_atom_site_fract_x",
                                         "_atom_site_fract_y", "_atom_site_fract_z"};
  struct Case {
    std::vector<std::string> tail;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"C1 0.1 0.2 0.3", "C2 0.5 0.5", "_chemical_name_common x"},
       "Error reading atoms: the atom loop ending on line 12 has 7 values, not whole rows of 4 items"},
      {{"C1 0.1 0.2 0.3", "loop_", "_atom_site_aniso_label", "_atom_site_aniso_U_11", "_atom_site_aniso_U_22",
        "C1 0.01 0.01", "C1 0.02", "_chemical_name_common x"},
       "Error reading atoms: the anisotropic loop ending on line 17 has 5 values, not whole rows of 3 items"},
      {{"C1 0.1 0.2 0.3", "loop_", "_space_group_symop_id", "_space_group_symop_operation_xyz", "1 x,y,z",
        "2 -x,-y,-z", "3", "_chemical_name_common x"},
       "The symmetry-operator loop ending on line 17 has 5 values, not whole rows of 2 items"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> l = head;
    l.insert(l.end(), c.tail.begin(), c.tail.end());
    const Read r = read_cif(l);
    EXPECT_TRUE(err_form);
    EXPECT_NE(msg().find(c.message), std::string::npos) << msg();
  }
}

// An operator whose translation is no finite number of reasonable size is
// refused with its line on both CIF roads, the structure reader and the
// operator reader; the listed operators before it are not given either.
TEST(CifStructure, OperatorsThatDoNotReadAreRefusedWithTheirLine) {
  const std::vector<std::string> head = {"data_t",           "_cell_length_a 4", "_cell_length_b 4",
                                         "_cell_length_c 4", "loop_",            "_symmetry_equiv_pos_as_xyz",
                                         "x,y,z"};
  const std::vector<std::string> atoms = {"loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y",
                                          "_atom_site_fract_z", "C1 0.1 0.2 0.3"};
  for (const char* op : {"-x,-y,z+nan", "'-x,-y,z+inf'", "-x,-y,z+1e30", "x+nan,y,z", "-x,-y,z+1/2"}) {
    SCOPED_TRACE(op);
    std::vector<std::string> l = head;
    l.push_back(op);
    l.insert(l.end(), atoms.begin(), atoms.end());
    const bool good = std::string(op).find("1/2") != std::string::npos;
    write_file("op.cif", l);
    init_err_form();
    Read r;
    Read_Structure_File("op.cif", r.cell, r.spg, r.atoms, "CIF");
    EXPECT_EQ(err_form, !good) << msg();
    if (!good)
      EXPECT_NE(msg().find(" => line 8, _symmetry_equiv_pos_as_xyz: Invalid translation... "),
                std::string::npos)
          << msg();
    init_err_form();
    std::vector<std::string> ops(8, std::string(60, ' '));
    int first = 1, n = -1;
    Read_CIF_Symmetry_Operators(l, first, static_cast<int>(l.size()), n, ops);
    EXPECT_EQ(err_form, !good) << msg();
    EXPECT_EQ(n, good ? 2 : 0);
    if (!good) EXPECT_EQ(msg().rfind(" => line 8, _symmetry_equiv_pos_as_xyz: Invalid translation... ", 0), 0u) << msg();
  }
}

// A cell out of bounds is refused with the file, line and item, and the
// caller's cell stays as it was; so is an atom's number beyond its bound.
TEST(CifStructure, CellsAndAtomNumbersOutOfBoundsAreRefused) {
  const std::vector<std::string> good = {"data_t", "_cell_length_a 4", "_cell_length_b 4", "_cell_length_c 4",
                                         "_cell_angle_alpha 90", "_cell_angle_beta 90", "_cell_angle_gamma 90",
                                         "_symmetry_space_group_name_H-M 'P 1'", "loop_", "_atom_site_label",
                                         "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z",
                                         "_atom_site_occupancy", "_atom_site_U_iso_or_equiv", "C1 0.1 0.2 0.3 1 0.01"};
  struct Case {
    int line;  // replaced (1-based)
    std::string text, message;
  };
  const std::vector<Case> cases = {
      {6, "_cell_angle_beta 190",
       " => file bad.cif, line 6, _cell_angle_beta: cell angle 190 is not between 0 and 180 degrees"},
      {4, "_cell_length_c 20000",
       " => file bad.cif, line 4, _cell_length_c: cell edge 20000 is not a length between 0.1 and 10000 A"},
      {2, "_cell_length_a 0", " => file bad.cif, line 2, _cell_length_a: cell edge 0 is not a length between 0.1"},
      {3, "_cell_length_b -1", " => file bad.cif, line 3, _cell_length_b: cell edge -1 is not a length"},
      {5, "_cell_angle_alpha 1e39", " => file bad.cif, line 5, _cell_angle_alpha: not a number: 1e39"},
      {16, "C1 1e30 0.2 0.3 1 0.01", "x of atom C1 beyond +-1000: 1e30 (file bad.cif, line 16)"},
      {16, "C1 0.1 0.2 -1001 1 0.01", "z of atom C1 beyond +-1000: -1001 (file bad.cif, line 16)"},
      {16, "C1 0.1 0.2 0.3 1e30 0.01", "the occupancy of atom C1 beyond +-1000: 1e30 (file bad.cif, line 16)"},
      {16, "C1 0.1 0.2 0.3 1 -1e30", "U(iso) of atom C1 beyond +-10: -1e30 (file bad.cif, line 16)"},
      {16, "C1 0.1 0.2 0.3 1 1e39", "U(iso) of atom C1 is not a number: 1e39 (file bad.cif, line 16)"},
      // A value that is no number is told with its place as those beyond
      // a bound are, and a character pasted into it is named.
      {16, "C1 0.1 0.2 0.3 1 abc", "U(iso) of atom C1 is not a number: abc (file bad.cif, line 16)"},
      {16, "C1 \u22120.1 0.2 0.3 1 0.01",
       "x of atom C1 is not a number: \u22120.1 (file bad.cif, line 16): a pasted character U+2212 (minus sign) in the "
       "number '\u22120.1'"},
      {16, "C1 0.1 0.2 0.3 O.5 0.01",
       "the occupancy of atom C1 is not a number: O.5 (file bad.cif, line 16): a letter O for a zero in the number 'O.5'"},
      {16, "C1 0.1 0.2\xc2\xad 0.3 1 0.01",
       "y of atom C1 is not a number: 0.2<U+00AD> (file bad.cif, line 16): a pasted character U+00AD (soft hyphen)"},
      {6, "_cell_angle_beta 90\u00b0",
       " => file bad.cif, line 6, _cell_angle_beta: not a number: 90\u00b0 (a pasted character U+00B0 (degree sign) in "
       "the number '90\u00b0')"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> l = good;
    l[static_cast<std::size_t>(c.line - 1)] = c.text;
    write_file("bad.cif", l);
    init_err_form();
    Read r;
    BRTL_Crystal_Metrics::set_crystal_cell({5.0f, 6.0f, 7.0f}, {90.0f, 90.0f, 90.0f}, r.cell);
    Read_Structure_File("bad.cif", r.cell, r.spg, r.atoms, "CIF");
    EXPECT_TRUE(err_form);
    EXPECT_NE(msg().find(c.message), std::string::npos) << msg();
    if (c.line <= 7) EXPECT_FLOAT_EQ(r.cell.Cell[0], 5.0f);  // the caller's cell is kept
  }
  write_file("good.cif", good);
  init_err_form();
  Read r;
  Read_Structure_File("good.cif", r.cell, r.spg, r.atoms, "CIF");
  EXPECT_FALSE(err_form) << msg();
  EXPECT_EQ(r.atoms.Atom_Count, 1);
  // Angles each within bounds that close no cell: named by gamma's line.
  std::vector<std::string> l = good;
  l[4] = "_cell_angle_alpha 120";
  l[5] = "_cell_angle_beta 120";
  l[6] = "_cell_angle_gamma 120";
  write_file("flat.cif", l);
  init_err_form();
  Read_Structure_File("flat.cif", r.cell, r.spg, r.atoms, "CIF");
  EXPECT_EQ(msg(), " => file flat.cif, line 7, _cell_angle_gamma: cell angles 120 120 120 do not close a cell");
  // Lines handed without a file name give the line alone.
  l = good;
  l[5] = "_cell_angle_beta 190";
  read_cif(l);
  EXPECT_EQ(msg(), " => line 6, _cell_angle_beta: cell angle 190 is not between 0 and 180 degrees");
}
