// Magnetic CIF reader: a published antiferromagnet written by hand, every
// magnetic group type of an independent data base written as a file and
// completed, the items and loops with their edge cases, and the errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <numeric>
#include <sstream>

#include "BRTL_Scattering_Chemical_Tables.h"
#include "formats_test_util.h"
#include "mag_group_test_util.h"
#include "brtl_test_run.h"

using namespace formats_test;
using namespace maggroup_test;

namespace {

// Under the address sanitizer the long sweep takes one group in 17, that is 98 of the 1651, to
// keep the run time bearable; otherwise it takes each one.
constexpr int sweep_step = brtl_test::address_sanitizer ? 17 : 1;

namespace CM = BRTL_Crystal_Metrics;

// Bundles the three outputs of one read, so that a test can check the cell, the group and the
// atoms together.
struct Read {
  CM::CRYSTAL_CELL_TYPE cell;
  CS::MAGNETIC_SPACE_GROUP_TYPE g;
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms;
};

// The outcome of the read is left in err_form and err_form_mess, which callers check themselves.
// Several tests read a good file straight after a refused one, so they rely on the reader to clear
// the error at its start. The default file is overwritten by each call.
Read read_text(const std::vector<std::string>& lines, const std::string& name = "t.mcif") {
  write_file(name, lines);
  Read r;
  Read_MCIF_File(name, r.cell, r.g, r.atoms);
  return r;
}

// MnF2 (rutile type, moments along c, antiparallel on the two Mn sites):
// a = 4.8734, c = 3.3099, F at x = 0.3049; group P4_2'/mnm'.
std::vector<std::string> mnf2_head() {
  // Digits in brackets are the uncertainty in the last place: 4.8734(2) has to give 4.8734 with a
  // deviation of 0.0002.
  return {
      "# MnF2, antiferromagnet",
      "data_MnF2",
      "_space_group_magn.number_BNS  136.499",
      "_space_group_magn.name_BNS  \"P4_2'/mnm'\"",
      "_parent_space_group.name_H-M_alt  'P 42/m n m'",
      "_parent_space_group.IT_number  136",
      "_cell_length_a  4.8734(2)",
      "_cell_length_b  4.8734(2)",
      "_cell_length_c  3.3099(3)",
      "_cell_angle_alpha  90",
      "_cell_angle_beta   90",
      "_cell_angle_gamma  90",
      "",
  };
}

// The last column is the matrix for moments, determinant times time sign times rotation. Row 5,
// y,x,-z,-1, has determinant +1 and time sign -1, so the rotation is negated to -my,-mx,mz. Row
// 10, y,x,z,-1, has determinant -1, the signs cancel, and it stays my,mx,mz.
const std::vector<std::string> mnf2_ops = {
    "1 x,y,z,+1 mx,my,mz",
    "2 y+1/2,-x+1/2,z+1/2,-1 -my,mx,-mz",
    "3 -x,-y,z,+1 -mx,-my,mz",
    "4 -y+1/2,x+1/2,z+1/2,-1 my,-mx,-mz",
    "5 y,x,-z,-1 -my,-mx,mz",
    "6 -y,-x,-z,-1 my,mx,mz",
    "7 -y,-x,z,-1 -my,-mx,mz",
    "8 -y+1/2,x+1/2,-z+1/2,-1 -my,mx,-mz",
    "9 x,y,-z,+1 -mx,-my,mz",
    "10 y,x,z,-1 my,mx,mz",
    "11 -x,-y,-z,+1 mx,my,mz",
    "12 y+1/2,-x+1/2,-z+1/2,-1 my,-mx,-mz",
    "13 x+1/2,-y+1/2,z+1/2,+1 -mx,my,-mz",
    "14 -x+1/2,y+1/2,-z+1/2,+1 -mx,my,-mz",
    "15 -x+1/2,y+1/2,z+1/2,+1 mx,-my,-mz",
    "16 x+1/2,-y+1/2,-z+1/2,+1 mx,-my,-mz",
};

// Mn1 alone has a moment row, so F1 shows what an atom without one receives. The F1 row is looked
// up by its exact text in the displacement test, and a change to it must be made there too.
std::vector<std::string> mnf2_file() {
  std::vector<std::string> f = mnf2_head();
  for (const char* l : {"loop_", "_space_group_symop_magn_operation.id", "_space_group_symop_magn_operation.xyz",
                        "_space_group_symop_magn_operation.mxmymz"})
    f.push_back(l);
  f.insert(f.end(), mnf2_ops.begin(), mnf2_ops.end());
  for (const char* l :
       {"", "loop_", "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x", "_atom_site_fract_y",
        "_atom_site_fract_z", "_atom_site_U_iso_or_equiv", "Mn1 Mn 0 0 0 0.0127(3)", "F1 F 0.3049(2) 0.3049(2) 0 0.0150",
        "", "loop_", "_atom_site_moment.label", "_atom_site_moment.crystalaxis_x", "_atom_site_moment.crystalaxis_y",
        "_atom_site_moment.crystalaxis_z", "_atom_site_moment.symmform", "Mn1 0 0 4.60(5) 0,0,mz", ""})
    f.push_back(l);
  return f;
}

// The operators of a group written one per line in the time-in-the-operator
// form.
std::string xyz(const brtl::Mat3i& r, const std::array<int, 3>& t24, const char* const* letters) {
  // Each row of the matrix becomes one field of the triplet, followed by its translation in 24ths.
  // A row (-1, 1, 0) with 12 gives "-x+y+1/2". The letters are a parameter so that the same code
  // writes positions and, with zero translations, moments. Entries must be -1, 0 or 1, and
  // translations must not be negative, because a plus sign is put before the fraction.
  std::string out;
  for (int i = 0; i < 3; ++i) {
    std::string s;
    for (int j = 0; j < 3; ++j) {
      if (r[i][j] == 1) s += std::string("+") + letters[j];
      if (r[i][j] == -1) s += std::string("-") + letters[j];
    }
    if (t24[static_cast<std::size_t>(i)] != 0) {
      int n = t24[static_cast<std::size_t>(i)], d = 24;
      // Dividing by the common divisor brings the fraction to lowest terms: 8/24 has divisor 8 and
      // becomes 1/3, after which the divisor is 1 and the loop ends.
      for (int g = std::gcd(n, d); g > 1; g = std::gcd(n, d)) {
        n /= g;
        d /= g;
      }
      s += "+" + std::to_string(n) + "/" + std::to_string(d);
    }
    // A leading plus is dropped so that the identity reads x,y,z and not +x,+y,+z.
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
    out += (i ? "," : "") + s;
  }
  return out;
}

// One group of the comparison list. The flag same_setting tells whether its operators may be
// compared directly with those of this library's data base.
struct FixtureGroup {
  int uni = 0;
  std::string bns;
  int type = 0;
  bool same_setting = false;
  std::vector<Op> ops;
};

// Reads a line-based list: a line starting with G opens a group and the lines after it, up to the
// next G, are its operators. Blank lines and lines starting with # are skipped. A file that cannot
// be opened yields an empty list, which the caller notices by counting the groups.
std::vector<FixtureGroup> fixture_groups() {
  std::ifstream in(std::string(BRTL_SOURCE_ROOT) + "/library/magnetic_molecular/tests/data/magnetic_ops_spglib.txt");
  std::vector<FixtureGroup> gs;
  for (std::string l; std::getline(in, l);) {
    if (l.empty() || l[0] == '#') continue;
    std::istringstream s(l);
    if (l[0] == 'G') {
      std::string tag;
      FixtureGroup g;
      int count = 0;
      s >> tag >> g.uni >> g.bns >> g.type >> count;
      std::array<int, 12> q{};
      for (int& v : q) s >> v;
      // The twelve numbers are compared with a unit matrix followed by a zero shift; anything else
      // means different axes or a different origin.
      g.same_setting = q == std::array<int, 12>{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
      gs.push_back(g);
      continue;
    }
    // An operator line holds nine matrix entries row by row, three translations in 24ths and the
    // time sign. It goes to the group opened last, so a G line has to come first.
    Op o;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) s >> o.W[i][j];
    for (int& t : o.w) s >> t;
    s >> o.t;
    gs.back().ops.push_back(o);
  }
  return gs;
}

}  // namespace

TEST(MagneticCifRead, PublishedAntiferromagnet) {
  Read r = read_text(mnf2_file());
  ASSERT_FALSE(err_form) << err_form_mess.tstr();
  EXPECT_EQ(r.g.BNS_Number.tstr(), "136.499");
  EXPECT_EQ(r.g.BNS_Symbol.tstr(), "P4_2'/mnm'");
  EXPECT_EQ(r.g.Parent_Symbol.tstr(), "P 42/m n m");
  EXPECT_EQ(r.g.Parent_Num, 136);
  EXPECT_TRUE(r.g.m_cell);
  EXPECT_FLOAT_EQ(r.cell.Cell[0], 4.8734f);
  EXPECT_FLOAT_EQ(r.cell.Cell_Std[0], 0.0002f);
  EXPECT_FLOAT_EQ(r.cell.Cell[2], 3.3099f);
  EXPECT_FLOAT_EQ(r.cell.Ang[1], 90.0f);

  // The group completed from the file is the data base's group.
  use_shipped_data();
  CS::MAGNETIC_SPACE_GROUP_TYPE db;
  // The lookup takes a serial number as text, not the BNS number that stands in the file.
  Set_Magnetic_Group_From_BNS("1159", "", db);  // 136.499
  ASSERT_FALSE(err_form) << err_form_mess.tstr();
  EXPECT_EQ(r.g.MagType, db.MagType);
  EXPECT_EQ(r.g.Multiplicity, db.Multiplicity);
  EXPECT_EQ(r.g.Num_ALattice, db.Num_ALattice);
  // The operators are compared as sets, since the file and the data base may list them in
  // different orders.
  EXPECT_EQ(op_set(r.g), op_set(db));
  // The centre at the origin halves the reduced list: 8 operators times 2 for the centre times 1
  // lattice point make the 16 of the file.
  EXPECT_EQ(r.g.Num_Ops, 8);
  EXPECT_EQ(r.g.Centre_Info.tstr(), "Centric (-1 at origin)");
  EXPECT_EQ(r.g.SymopSymb[0].tstr(), "x,y,z");
  EXPECT_EQ(r.g.MSymopSymb[0].tstr(), "mx,my,mz");

  ASSERT_EQ(r.atoms.Atom_Count, 2);
  const auto& mn = r.atoms.Atoms[0];
  const auto& f = r.atoms.Atoms[1];
  // Eight of the 16 operators leave the origin in place, which gives 16/8 = 2 equivalent Mn sites.
  EXPECT_EQ(mn.Site_Mult, 2);
  EXPECT_EQ(f.Site_Mult, 4);
  // The file has no occupancy column, so full occupation is assumed and scaled by site
  // multiplicity over group multiplicity, 2/16.
  EXPECT_FLOAT_EQ(mn.Occ, 2.0f / 16.0f);
  // The file gives U while the atom stores B = 8 pi^2 U, so the factor 78.95683 applies to the
  // value and to its deviation alike.
  EXPECT_FLOAT_EQ(mn.Biso, 78.95683f * 0.0127f);
  EXPECT_FLOAT_EQ(mn.Biso_Std, 78.95683f * 0.0003f);
  EXPECT_EQ(mn.Aniso_Kind.tstr(), "u_ij");
  EXPECT_FLOAT_EQ(f.Coords[0], 0.3049f);
  EXPECT_FLOAT_EQ(f.Coords_Std[0], 0.0002f);
  EXPECT_EQ(mn.Moment_Comps, (brtl::Vec3f{0, 0, 4.6f}));
  EXPECT_FLOAT_EQ(mn.Moment_Comps_Std[2], 0.05f);
  // Moment is not the length here, which would be 4.6: it is 99 for the atom with a row in the
  // moment loop and 0 for the other.
  EXPECT_EQ(mn.Moment, 99.0f);
  EXPECT_EQ(f.Moment, 0.0f);
  // Magnetic form factors: Mn gets the key of the divalent ion, F none.
  EXPECT_EQ(mn.Scat_Symbol.tstr(), "MMN2");
  // The index counts from one and 0 means no form factor, so this must hold before one is
  // subtracted to reach the table.
  ASSERT_GT(mn.Mag_Form_Index, 0);
  EXPECT_EQ(BRTL_Scattering_Chemical_Tables::Magnetic_Form_Table[static_cast<std::size_t>(mn.Mag_Form_Index - 1)].Key.tstr(),
            "MMN2");
  EXPECT_EQ(f.Scat_Symbol.tstr(), "F");
  EXPECT_EQ(f.Mag_Form_Index, 0);
  // Releases the tables that the data base lookup above needed.
  DB::Dealloc_Magnetic_Data();
}

// Every magnetic group type of spglib's data base, its operators listed in
// reverse order (so that the identity is not first), completed and compared
// with the list itself and, where both use one setting, with this library's
// data base.
TEST(MagneticCifRead, EveryGroupTypeOfAnIndependentDatabaseCompletes) {
  static const char* const xyzl[3] = {"x", "y", "z"};
  static const char* const ml[3] = {"mx", "my", "mz"};
  use_shipped_data();
  const auto groups = fixture_groups();
  // Stops at once when the list is missing or incomplete; with an empty list the sweep would
  // otherwise run over nothing.
  ASSERT_EQ(groups.size(), 1651u);
  int compared = 0;
  for (std::size_t gi = 0; gi < groups.size(); gi += sweep_step) {
    const FixtureGroup& fg = groups[gi];
    SCOPED_TRACE("group " + std::to_string(fg.uni) + " " + fg.bns);
    std::vector<std::string> f = {"data_g", "loop_", "_space_group_symop_magn_operation.id",
                                  "_space_group_symop_magn_operation.xyz", "_space_group_symop_magn_operation.mxmymz"};
    int id = 0;
    for (auto it = fg.ops.rbegin(); it != fg.ops.rend(); ++it) {
      // A moment is an axial vector, so the rotation is multiplied by its determinant and by the
      // time sign. The unprimed mirror diag(1,1,-1) has determinant -1 and becomes -mx,-my,mz.
      const brtl::Mat3i m = scaled(it->W, det(it->W) * it->t);
      f.push_back(std::to_string(++id) + " " + xyz(it->W, it->w, xyzl) + (it->t > 0 ? ",+1 " : ",-1 ") +
                  xyz(m, {0, 0, 0}, ml));
    }
    Read r = read_text(f);
    ASSERT_FALSE(err_form) << err_form_mess.tstr();
    const bool grey = fg.type == 2;
    ASSERT_EQ(r.g.MagType, fg.type);
    std::set<Op> want;
    int anti = 0;
    for (const Op& o : fg.ops) {
      Op q = o;
      // A grey group lists each operator with both time signs. Setting the sign to 0 merges the
      // two into one entry of the set, matching the halved multiplicity the reader reports.
      if (grey) q.t = 0;
      want.insert(q);
      // An identity rotation with reversed time is an anti-translation, and their number must
      // equal Num_ALattice. Grey groups are left out, because there such operators only express
      // the pure time inversion.
      if (!grey && o.W == scaled(brtl::Mat3i{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 1) && o.t < 0) ++anti;
    }
    EXPECT_EQ(r.g.Multiplicity, static_cast<int>(grey ? fg.ops.size() / 2 : fg.ops.size()));
    EXPECT_EQ(op_set(r.g, !grey), want);
    EXPECT_EQ(r.g.Num_ALattice, anti);
    // The reduced operators, the doubling by a centre at the origin and the number of plain and
    // anti lattice translations must multiply back to the full count.
    EXPECT_EQ(r.g.Multiplicity, r.g.Num_Ops * (r.g.Centre_Info.tstr() == "Centric (-1 at origin)" ? 2 : 1) *
                                    (r.g.Num_Lattice + r.g.Num_ALattice));
    EXPECT_EQ(r.g.SymopSymb[0].tstr(), "x,y,z");
    for (int k = 0; k < r.g.Multiplicity; ++k) {
      const auto& o = r.g.SymOp[static_cast<std::size_t>(k)];
      const auto& m = r.g.MSymOp[static_cast<std::size_t>(k)];
      // In a grey group the time inversion cancels any moment, so the moment matrices are expected
      // to be zero with a time sign of -1.
      if (grey) {
        EXPECT_EQ(m.Rot, brtl::Mat3i{});
        EXPECT_EQ(m.Time_Reversal, -1.0f);
      } else {
        // The stored matrix, rotation and time sign have to agree for each operator, including
        // those the reader reordered.
        EXPECT_EQ(m.Rot, scaled(o.Rot, det(o.Rot) * static_cast<int>(m.Time_Reversal)));
      }
    }
    // In another setting the same group has different matrices and translations, so only groups
    // listed in the shared setting can be matched operator by operator.
    if (fg.same_setting) {
      CS::MAGNETIC_SPACE_GROUP_TYPE db;
      Set_Magnetic_Group_From_BNS(std::to_string(fg.uni), "", db, std::nullopt, std::nullopt, true);
      ASSERT_FALSE(err_form);
      EXPECT_EQ(r.g.MagType, db.MagType);
      EXPECT_EQ(r.g.Multiplicity, db.Multiplicity);
      EXPECT_EQ(r.g.Num_ALattice, db.Num_ALattice);
      EXPECT_EQ(op_set(r.g, !grey), op_set(db, !grey));
      ++compared;
    }
  }
  // Guards against a sweep that passes because hardly anything was compared: more than 550
  // comparisons are needed in the full run and more than 32 in the thinned one.
  EXPECT_GT(compared, 1651 / sweep_step / 3);
  DB::Dealloc_Magnetic_Data();
}

// The centring loop: the operators are expanded by every centring row, in
// both row forms (the four-field rows of the older names included).
TEST(MagneticCifRead, CentringRowsExpandBothOperatorForms) {
  // C2'/m': C-centred, the two-fold primed; with an anti-centring (0,0,1/2)
  // in the second file.
  const std::vector<std::string> head = {"data_c"};
  // The first form appends the time sign to the operator; the second has separate columns for the
  // moment symbol and the time sign. Both describe the same four operators, so one set of
  // expectations serves for the two.
  const std::vector<std::vector<std::string>> op_loops = {
      {"loop_", "_space_group_symop_magn_operation.id", "_space_group_symop_magn_operation.xyz", "1 x,y,z,+1",
       "2 -x,y,-z,-1", "3 -x,-y,-z,+1", "4 x,-y,z,-1"},
      {"loop_", "_magnetic_space_group_symop_id", "_magnetic_space_group_symop_operation_xyz",
       "_magnetic_space_group_symop_operation_mxmymz", "_magnetic_space_group_symop_operation_timereversal",
       "1 x,y,z mx,my,mz 1", "2 -x,y,-z mx,-my,mz -1", "3 -x,-y,-z mx,my,mz 1", "4 x,-y,z mx,-my,mz -1"},
  };
  const std::vector<std::string> centring = {"loop_", "_space_group_symop.magn_centering_id",
                                             "_space_group_symop.magn_centering_xyz", "1 x,y,z,+1",
                                             "2 x+1/2,y+1/2,z,+1"};
  for (const auto& ops : op_loops) {
    std::vector<std::string> f = head;
    f.insert(f.end(), ops.begin(), ops.end());
    f.push_back("");
    f.insert(f.end(), centring.begin(), centring.end());
    Read r = read_text(f);
    ASSERT_FALSE(err_form) << err_form_mess.tstr();
    // Four listed operators times two centring rows make 8, which splits again into 2 reduced
    // operators, 2 for the centre and 2 lattice points.
    EXPECT_EQ(r.g.Multiplicity, 8);
    EXPECT_EQ(r.g.Num_Lattice, 2);
    // Num_Lattice counts the zero translation, so the C centring is the second entry; (1/2, 1/2,
    // 0) is (12, 12, 0) in 24ths.
    EXPECT_EQ(in24(r.g.Latt[1]), (std::array<int, 3>{12, 12, 0}));
    EXPECT_EQ(r.g.MagType, 3);
    EXPECT_EQ(r.g.Num_Ops, 2);
    EXPECT_TRUE(closed(op_set(r.g)));
  }
  // An anti-centring: the added operators are primed.
  std::vector<std::string> f = head;
  f.insert(f.end(), op_loops[0].begin(), op_loops[0].end());
  f.insert(f.end(), {"", "loop_", "_space_group_symop_magn_centering.id", "_space_group_symop_magn_centering.xyz",
                     "1 x,y,z,+1", "2 x,y,z+1/2,-1"});
  Read r = read_text(f);
  ASSERT_FALSE(err_form) << err_form_mess.tstr();
  EXPECT_EQ(r.g.Multiplicity, 8);
  EXPECT_EQ(r.g.MagType, 4);
  // Unlike the plain lattice list, this one has no zero entry, so the translation (0, 0, 1/2) is
  // counted as one and sits at index 0.
  ASSERT_EQ(r.g.Num_ALattice, 1);
  EXPECT_EQ(in24(r.g.ALatt[0]), (std::array<int, 3>{0, 0, 12}));
  // The expansion appends a whole copy of the list for the second centring row, so operator k is
  // the partner of operator k-4 with its time sign reversed.
  for (int k = 4; k < 8; ++k)
    EXPECT_EQ(r.g.MSymOp[static_cast<std::size_t>(k)].Time_Reversal, -r.g.MSymOp[static_cast<std::size_t>(k - 4)].Time_Reversal);
  EXPECT_TRUE(closed(op_set(r.g)));
}

// The completion of a list: identity moved to the front, -1' second, the
// centre off the origin, a grey group, the identity alone.
TEST(MagneticCifRead, CompletionOfListedOperators) {
  // Builds a file from operator rows alone, so each case depends on nothing but those rows.
  auto ops_file = [](const std::vector<std::string>& rows) {
    std::vector<std::string> f = {"data_x", "loop_", "_space_group_symop_magn_operation.id",
                                  "_space_group_symop_magn_operation.xyz"};
    f.insert(f.end(), rows.begin(), rows.end());
    return f;
  };
  {  // P-1': the primed inversion at the origin stays in the reduced set, second.
    Read r = read_text(ops_file({"1 -x,-y,-z,-1", "2 x,y,z,+1"}));
    ASSERT_FALSE(err_form) << err_form_mess.tstr();
    EXPECT_EQ(r.g.MagType, 3);
    EXPECT_EQ(r.g.Num_Ops, 2);
    EXPECT_EQ(r.g.SymopSymb[1].tstr(), "-x,-y,-z");
    EXPECT_EQ(r.g.MSymopSymb[1].tstr(), "-mx,-my,-mz");
    // A primed inversion does not count as a centre, so the group is called acentric and the
    // reduced list is not halved.
    EXPECT_EQ(r.g.Centre_Info.tstr(), "Acentric");
  }
  {  // A two-fold with zero translation before the identity; inversion at (1/4,0,0).
    Read r = read_text(ops_file({"1 -x,-y,z,+1", "2 x,y,z,+1", "3 -x+1/2,-y,-z,+1", "4 x+1/2,y,-z,+1"}));
    ASSERT_FALSE(err_form) << err_form_mess.tstr();
    EXPECT_EQ(r.g.SymopSymb[0].tstr(), "x,y,z");
    EXPECT_EQ(r.g.SymopSymb[1].tstr(), "-x,-y,z");
    EXPECT_EQ(r.g.Centre_Info.tstr(), "Centric (-1 not at origin)");
    // The inversion -x+1/2,-y,-z leaves the point with x = 1/2 - x fixed, so the centre lies at x
    // = 1/4. Away from the origin it does not reduce the list either, and all 4 operators remain.
    EXPECT_EQ(r.g.Centre_Coord, (brtl::Vec3f{0.25f, 0, 0}));
    EXPECT_EQ(r.g.Num_Ops, 4);
    EXPECT_EQ(r.g.MagType, 1);
  }
  {  // A grey group: the pure time inversion makes it type 2, not an anti-translation.
    Read r = read_text(ops_file({"1 x,y,z,+1", "2 -x,-y,-z,+1", "3 x,y,z,-1", "4 -x,-y,-z,-1"}));
    ASSERT_FALSE(err_form) << err_form_mess.tstr();
    EXPECT_EQ(r.g.MagType, 2);
    EXPECT_EQ(r.g.Num_ALattice, 0);
    // The four rows are two operators with both time signs, and the multiplicity counts each
    // operator once.
    EXPECT_EQ(r.g.Multiplicity, 2);
    EXPECT_EQ(r.g.Centre_Info.tstr(), "Centric (-1 at origin)");
  }
  {
    Read r = read_text(ops_file({"1 x,y,z,+1"}));
    ASSERT_FALSE(err_form);
    EXPECT_EQ(r.g.Num_Lattice, 1);
    EXPECT_EQ(r.g.Num_Ops, 1);
    EXPECT_EQ(r.g.Centre_Info.tstr(), "Acentric");
    EXPECT_EQ(r.g.MagType, 1);
  }
  struct Bad {
    std::vector<std::string> rows;
    std::string message;
  };
  // The checks are met at different stages. In the second case 2 operators times 2 lattice points
  // make 4, but 3 rows are given. The third passes that count, 3 times 1, and fails because the
  // product of its two mirrors, -x,-y,z, is not in the list. The last has moment symbols but no
  // time sign.
  const std::vector<Bad> bad = {
      {{"1 -x,-y,z,+1", "2 -x,-y,-z,+1"}, "The identity operator is not provided in the mCIF file"},
      {{"1 x,y,z,+1", "2 -x,-y,z,+1", "3 x+1/2,y,z,+1"}, " Warning! Multip=   3 Calculated Multip:    4"},
      {{"1 x,y,z,+1", "2 -x,y,z,+1", "3 x,-y,z,+1"}, " The operators of the MCIF file do not form a group"},
      {{"1 x,y,z,+1", "2 -x,-y,z,2"}, " Error reading the time inversion in line: 2 -x,-y,z,2"},
      {{"1 x,y,z,+1", "2 -x,-y,q,+1"}, " Error reading the symmetry operator in line: 2 -x,-y,q,+1"},
      {{"1 x,y,z mx,my,mz"}, " Error reading the time inversion in line: 1 x,y,z mx,my,mz"},
  };
  for (const Bad& b : bad) {
    read_text(ops_file(b.rows));
    EXPECT_TRUE(err_form) << b.message;
    // Only the beginning is compared, so a message may go on with further detail after the
    // expected text.
    EXPECT_EQ(err_form_mess.tstr().substr(0, b.message.size()), b.message);
  }
}

TEST(MagneticCifRead, ItemsUnderTheirNames) {
  const std::vector<std::string> ops = {"loop_", "_space_group_symop_magn_operation.id",
                                        "_space_group_symop_magn_operation.xyz", "1 x,y,z,+1", ""};
  // Places the items between the data line and a loop with the identity, so the file has the
  // operators it needs and an error can be traced to the items. The list is taken by value because
  // it is extended.
  auto with = [&](std::vector<std::string> items) {
    items.insert(items.begin(), "data_i");
    items.insert(items.end(), ops.begin(), ops.end());
    return read_text(items);
  };
  // The names mix upper and lower case, dots and underscores, and older and newer forms. The two
  // cell lengths behind # must be ignored, which m_cell confirms below, as must the line starting
  // with an exclamation mark.
  Read r = with({"_SPACE_GROUP.MAGN_NUMBER_BNS 62.448", "_space_group_magn.number_og '62.7.509'",
                 "_space_group.magn_name_bns  'P n m a'", "_magnetic_space_group_bns_name  \"P n' m a\"",
                 "_magnetic_space_group.standard_setting yes", "_parent_space_group.name_h-m_alt Pnma",
                 "_space_group_magn.point_group 'm m m'", "#_cell_length_a 9.0", "  #_cell_length_b 9.0",
                 "! a comment", "_parent_space_group.transform_Pp_abc 'a,b,c;0,0,0'"});
  ASSERT_FALSE(err_form) << err_form_mess.tstr();
  EXPECT_EQ(r.g.BNS_Number.tstr(), "62.448");
  EXPECT_EQ(r.g.OG_Number.tstr(), "62.7.509");
  EXPECT_EQ(r.g.BNS_Symbol.tstr(), "Pn'ma");  // the later name, packed
  EXPECT_TRUE(r.g.Standard_Setting);
  EXPECT_EQ(r.g.Parent_Symbol.tstr(), "Pnma");
  EXPECT_EQ(r.g.MPG_Symbol.tstr(), "mmm");
  EXPECT_EQ(r.g.Trn_To_Parent.tstr(), "a,b,c;0,0,0");
  EXPECT_FALSE(r.g.m_cell);

  r = with({"_magnetic_space_group.standard_setting 'no'", "_cell_length_b 7.0", "_cell_length_c 7.0"});
  ASSERT_FALSE(err_form);
  EXPECT_FALSE(r.g.Standard_Setting);
  EXPECT_FALSE(r.g.m_cell);  // no length a: the caller's cell stays
  // Lengths b and c were given as 7.0, yet the fresh cell still holds 0: without a the cell items
  // are not taken over at all.
  EXPECT_EQ(r.cell.Cell[1], 0.0f);

  // The transformation loop names the standard setting.
  r = with({"loop_", "_space_group_magn_transforms.id", "_space_group_magn_transforms.Pp_abc",
            "_space_group_magn_transforms.source", "1 'b,c,a;0,0,1/4' \"BNS\"", "2 'a,b,c;0,0,0' OG", ""});
  ASSERT_FALSE(err_form) << err_form_mess.tstr();
  // The row is chosen by its source column, so the OG row has no effect, and quotes around the
  // value and the source are removed.
  EXPECT_EQ(r.g.Trn_To_Standard.tstr(), "b,c,a;0,0,1/4");

  struct Bad {
    std::vector<std::string> lines;
    std::string message;
  };
  // Two of these cases have a number with a stray letter, 6x and 9o. The loops each lack a column
  // they cannot do without, or have another one in its place, such as a fractional coordinate
  // where the third moment component belongs.
  const std::vector<Bad> bad = {
      {{"_parent_space_group.IT_number 6x"}, " Error reading the number of the parent space group"},
      {{"_cell_length_a 4.1", "_cell_angle_beta 9o"}, " Error reading the magnetic unit cell parameter 'beta' -> "},
      {{"loop_", "_magnetic_propagation_vector_seq_id", "_cell_wave_vector_x", "1 0.5"},
       " Error reading the propagation vector loop"},
      {{"loop_", "_magnetic_atom_site_moment_symmetry_constraints_label", "_other", "Mn mx,my,0"},
       " Error reading the magnetic_atom_site_moment_symmetry_constraints loop"},
      {{"loop_", "_atom_site_moment.label", "_atom_site_moment.crystalaxis_x", "_atom_site_moment.crystalaxis_y",
        "_atom_site_fract_z", "Mn 0 0 1"},
       " Error reading the magnetic_atom_site_moment loop"},
      {{"loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y", "Mn 0 0"},
       " Error reading the asymmetric unit of magnetic atoms"},
      {{"loop_", "_space_group_symop_magn_centering.id", "_space_group_symop_magn_centering.mxmymz", "1 x,y,z,+1"},
       " Error reading the _space_group_symop_magn_centering.xyz loop"},
  };
  for (const Bad& b : bad) {
    with(b.lines);
    EXPECT_TRUE(err_form) << b.message;
    EXPECT_EQ(err_form_mess.tstr().substr(0, b.message.size()), b.message);
  }
  // No operators at all; a missing file.
  read_text({"data_n", "_cell_length_a 4.0"}, "none.mcif");
  EXPECT_EQ(err_form_mess.tstr(), " No symmetry operators have been provided in the MCIF file none.mcif");
  // This bypasses read_text, which would create the file. No missing.mcif may exist in the working
  // directory.
  Read m;
  Read_MCIF_File("missing.mcif", m.cell, m.g, m.atoms);
  EXPECT_EQ(err_form_mess.tstr(), "The file missing.mcif contains nothing");
  // Capacities.
  std::vector<std::string> big = {"loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y",
                                  "_atom_site_fract_z"};
  // The bound is inclusive, so the loop makes one row more than the capacity. The message below
  // spells the limit out as 384 and has to follow any change of the constant.
  for (int i = 0; i <= max_mcif_rows; ++i) big.push_back("A" + std::to_string(i) + " 0 0 0");
  with(big);
  EXPECT_EQ(err_form_mess.tstr(), " Too many rows in the loop _atom_site_label of the MCIF file: at most 384");
}

TEST(MagneticCifRead, VectorsRepresentationsAndAtoms) {
  // The operators are the eight of an orthorhombic group without translations, which makes the
  // site multiplicities easy to count. The propagation vectors come with brackets, quotes, commas
  // or blanks, and as fractions or decimals.
  std::vector<std::string> f = {"data_k", "loop_", "_space_group_symop_magn_operation.id",
                                "_space_group_symop_magn_operation.xyz", "1 x,y,z,+1", "2 -x,-y,z,+1",
                                "3 -x,y,-z,+1", "4 x,-y,-z,+1", "5 -x,-y,-z,+1", "6 x,y,-z,+1", "7 x,-y,z,+1",
                                "8 -x,y,z,+1", "",
                                "loop_", "_magnetic_propagation_vector_seq_id", "_magnetic_propagation_vector_kxkykz",
                                "k1 '[1/2, 0, 1/2]'", "k2 '0.5,0.0,0.25'", "k3 [0 1/3 0]", "",
                                "loop_", "_irrep_id", "_irrep_dimension", "_small_irrep_dimension",
                                "_irrep_direction_type", "_irrep_action", "_irrep_modes_number",
                                "mX1 2 1 (a,0) primary 3", "mX2 ? 1 special secondary 1", "",
                                "loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y",
                                "_atom_site_fract_z", "_atom_site_adp_type", "_atom_site_occupancy",
                                "_atom_site_B_iso_or_equiv",
                                "Mn_long_label1 0 0 0 Uiso 0.5 0.8(1)", "O2 0.25 0 0 Uiso 1 ?", "Fe3 0.1 0.2 0.3 Uiso 1 ?", "",
                                "loop_", "_atom_site_moment_label", "_atom_site_moment_crystalaxis_x",
                                "_atom_site_moment_crystalaxis_y", "_atom_site_moment_crystalaxis_z",
                                "Mn_long_label1 3.1(1) 0 0", "Fe3 2 3 4", "",
                                "loop_", "_magnetic_atom_site_moment_symmetry_constraints_label",
                                "_atom_site_magnetic_moment_symmetry_constraints_mxmymz",
                                "Fe3 mx mx 0", "",
                                "loop_", "_atom_type_symbol", "_atom_type_symbol_magnetic", "Fe MFE3", "O .", ""};
  Read r = read_text(f);
  ASSERT_FALSE(err_form) << err_form_mess.tstr();
  ASSERT_EQ(r.g.n_kv, 3);
  EXPECT_EQ(r.g.kv_label[0].tstr(), "k1");
  EXPECT_EQ(r.g.kv[0], (brtl::Vec3f{0.5f, 0, 0.5f}));
  EXPECT_EQ(r.g.kv[1], (brtl::Vec3f{0.5f, 0, 0.25f}));
  EXPECT_FLOAT_EQ(r.g.kv[2][1], 1.0f / 3.0f);
  ASSERT_EQ(r.g.num_irreps, 2);
  EXPECT_EQ(r.g.irrep_id[0].tstr(), "mX1");
  EXPECT_EQ(r.g.irrep_dim[0], 2);
  EXPECT_EQ(r.g.small_irrep_dim[0], 1);
  EXPECT_EQ(r.g.irrep_direction[0].tstr(), "(a,0)");
  EXPECT_EQ(r.g.irrep_action[0].tstr(), "primary");
  EXPECT_EQ(r.g.irrep_modes_number[0], 3);
  // A question mark stands for an unknown value and leaves the dimension at 0 instead of raising
  // an error.
  EXPECT_EQ(r.g.irrep_dim[1], 0);
  EXPECT_TRUE(r.g.m_constr);

  ASSERT_EQ(r.atoms.Atom_Count, 3);
  const auto& mn = r.atoms.Atoms[0];
  const auto& o = r.atoms.Atoms[1];
  const auto& fe = r.atoms.Atoms[2];
  // Symbols from the labels; an occupancy column after an unknown column.
  EXPECT_EQ(mn.Chem_Symbol.tstr(), "Mn");
  EXPECT_EQ(o.Chem_Symbol.tstr(), "O");
  EXPECT_EQ(fe.Chem_Symbol.tstr(), "Fe");
  EXPECT_EQ(mn.Site_Mult, 1);
  // All eight operators fix the origin, so the multiplicity is 1 and the given occupancy 0.5
  // becomes 0.5 * 1/8.
  EXPECT_FLOAT_EQ(mn.Occ, 0.5f / 8.0f);
  // On the x axis only the sign of x can change, giving the two sites at +0.25 and -0.25; the
  // general position of Fe keeps all eight.
  EXPECT_EQ(o.Site_Mult, 2);
  EXPECT_FLOAT_EQ(o.Occ, 2.0f / 8.0f);
  EXPECT_EQ(fe.Site_Mult, 8);
  // The column holds B, so the value is taken as it is, without the factor used for U, although
  // the type column says Uiso.
  EXPECT_FLOAT_EQ(mn.Biso, 0.8f);
  EXPECT_FLOAT_EQ(mn.Biso_Std, 0.1f);
  // A label longer than ten characters gets its moment.
  EXPECT_EQ(mn.Moment_Comps, (brtl::Vec3f{3.1f, 0, 0}));
  EXPECT_FLOAT_EQ(mn.Moment_Comps_Std[0], 0.1f);
  EXPECT_EQ(mn.Moment, 99.0f);
  // The constraint written with blanks: (2, 3, 4) becomes (2, 2, 0).
  EXPECT_EQ(fe.Moment_Comps, (brtl::Vec3f{2, 2, 0}));
  EXPECT_EQ(fe.Info.tstr(), "Fe3 mx mx 0");
  // Atom types: Fe takes the key given (and its form factor), O becomes ".".
  EXPECT_EQ(fe.Scat_Symbol.tstr(), "MFE3");
  EXPECT_GT(fe.Mag_Form_Index, 0);
  EXPECT_EQ(o.Scat_Symbol.tstr(), ".");
  EXPECT_EQ(o.Moment, 0.0f);

  // A representation "?" leaves none; a moment row with a word too many.
  std::vector<std::string> g = {"data_q", "loop_", "_space_group_symop_magn_operation.id",
                                "_space_group_symop_magn_operation.xyz", "1 x,y,z,+1", "",
                                "loop_", "_irrep_id", "_irrep_dimension", "? ?", "",
                                "loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y",
                                "_atom_site_fract_z", "Mn1 0 0 0", "",
                                "loop_", "_atom_site_moment_label", "_atom_site_moment_crystalaxis_x",
                                "_atom_site_moment_crystalaxis_y", "_atom_site_moment_crystalaxis_z",
                                "Mn1 1 2 3 4"};
  r = read_text(g);
  ASSERT_TRUE(err_form);
  EXPECT_EQ(err_form_mess.tstr(),
            " Error reading magnetic moment #   1 -> 4-5 items expected in this line: 'Label mx my mz', read: Mn1 1 2 3 4");
  // The count is checked after the failed read: the representation loop had already been handled
  // when the moment row was refused.
  EXPECT_EQ(r.g.num_irreps, 0);
  // Operators and no atom site: the group, no atoms, no error.
  r = read_text({"data_o", "_cell_length_a 5", "loop_", "_space_group_symop_magn_operation.id",
                 "_space_group_symop_magn_operation.xyz", "1 x,y,z,+1"});
  ASSERT_FALSE(err_form) << err_form_mess.tstr();
  EXPECT_EQ(r.atoms.Atom_Count, 0);
  EXPECT_EQ(r.cell.Cell[0], 5.0f);
}

// U and B of an atom are bounded as on the other structure roads; the
// refusal names the line.
TEST(MagneticCifRead, DisplacementsPastTheirBoundAreRefused) {
  const std::vector<std::string> f = mnf2_file();
  // The row is found by its text so that the line number expected in the message follows any
  // change in the file above it.
  const auto at = std::find(f.begin(), f.end(), std::string("F1 F 0.3049(2) 0.3049(2) 0 0.0150"));
  ASSERT_NE(at, f.end());
  const std::size_t line = static_cast<std::size_t>(at - f.begin());
  // The bound itself is allowed on both sides, 10.5 lies just past it, and 1e5 checks that an
  // exponent is understood before the value is compared.
  for (const auto& [u, accepted] : {std::pair{"10", true}, std::pair{"-10", true}, std::pair{"10.5", false},
                                    std::pair{"1e5", false}}) {
    SCOPED_TRACE(u);
    std::vector<std::string> l = f;
    l[line] = std::string("F1 F 0.3049(2) 0.3049(2) 0 ") + u;
    // Clears the refusal of the previous value, so each pass starts without an error.
    init_err_form();
    Read r = read_text(l);
    EXPECT_EQ(err_form, !accepted) << msg();
    if (!accepted) {
      // The message quotes the number as it was written in the file and counts lines from one,
      // hence the added 1.
      EXPECT_EQ(msg(), " Error reading atoms: U(iso) of atom F1 beyond +-10: " + std::string(u) + " (line " +
                           std::to_string(line + 1) + ")");
    }
  }
}
