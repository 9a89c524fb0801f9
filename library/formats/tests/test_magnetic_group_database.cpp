// Magnetic groups built from the data base: every group by number and by its
// symbols against the data base's own operator table, the record's fields,
// the identification errors, the parent text, and changes of setting.
#include <gtest/gtest.h>

#include "BRTL_Crystallographic_Symmetry_magsetting.h"
#include "BRTL_Crystallographic_Symmetry_optext.h"
#include "mag_group_test_util.h"
#include "brtl_test_run.h"

using namespace maggroup_test;
using namespace BRTL_IO_Formats;

namespace {

// The sweep is thinned to groups 1, 14, 27 and so on when the address sanitizer slows the run;
// otherwise it takes each group.
constexpr int sweep_step = brtl_test::address_sanitizer ? 13 : 1;

// The data base's operator table of the BNS description combined with its
// centring vectors (the lattice vectors after the three basis translations).
std::set<Op> database_ops(int g, bool with_time) {
  std::set<Op> s;
  // The first part of the BNS number is that of the space group family, and 143 to 194 are the
  // trigonal and hexagonal ones. Their point operators are numbered in a table of their own, so
  // the same index means another matrix there.
  const bool hex = DB::bns_number_parts(1, g) >= 143 && DB::bns_number_parts(1, g) <= 194;
  // A zero denominator marks the end of a group's operators, and the maximum stops a table that is
  // full.
  for (int j = 1; j <= DB::MAX_MAG_OPERATORS && DB::bns_op_trans_den(j, g) != 0; ++j) {
    Op o;
    const int k = DB::bns_op_point(j, g);
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 3; ++c) o.W[r - 1][c - 1] = hex ? DB::hex_op_matrix(r, c, k) : DB::nonhex_op_matrix(r, c, k);
    // Without time inversion, operators that differ in it alone become equal and merge in the set,
    // which is what a grey group is compared with.
    o.t = with_time ? DB::bns_op_time_inv(j, g) : 0;
    // The pass with l = 3 adds no vector and gives the operator itself; the centring vectors start
    // at 4. A lattice count of 3 therefore means a primitive cell.
    for (int l = 3; l <= DB::bns_lattice_count(g); ++l) {
      Op q = o;
      // Translations are kept as whole 24ths so that they compare exactly: 1/2 is 12, 1/3 is 8 and
      // 1/4 is 6. Each denominator has to divide 24. A sum such as 12 + 12 wraps to 0.
      for (int i = 1; i <= 3; ++i)
        q.w[static_cast<std::size_t>(i - 1)] =
            mod24(DB::bns_op_trans_num(i, j, g) * (24 / DB::bns_op_trans_den(j, g)) +
                  (l > 3 ? DB::bns_lattice_num(i, l, g) * (24 / DB::bns_lattice_den(l, g)) : 0));
      s.insert(q);
    }
  }
  return s;
}

const brtl::Mat3i identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// Releases the tables after each test, because several tests end with a call that asked to keep
// them loaded and the next one must not depend on that.
class MagneticGroupFromDatabase : public ::testing::Test {
 protected:
  void SetUp() override { use_shipped_data(); }
  void TearDown() override { DB::Dealloc_Magnetic_Data(); }
};

}  // namespace

TEST_F(MagneticGroupFromDatabase, EveryGroupByNumberAndSymbolMatchesTheDatabase) {
  CS::MAGNETIC_SPACE_GROUP_TYPE g, by_bns, by_og;
  for (int n = 1; n <= DB::MAG_GROUP_COUNT; n += sweep_step) {
    SCOPED_TRACE("group " + std::to_string(n));
    // The last argument keeps the data base loaded after the call. The checks below read its
    // tables directly, and the sweep would otherwise load them again for each group.
    Set_Magnetic_Group_From_BNS(std::to_string(n), "", g, std::nullopt, std::nullopt, true);
    ASSERT_FALSE(err_form) << err_form_mess.tstr();
    ASSERT_EQ(g.Sh_Number, n);
    EXPECT_EQ(g.BNS_Symbol.tstr(), DB::bns_symbol(n).tstr());
    EXPECT_EQ(g.OG_Number.tstr(), DB::og_number(n).tstr());
    const int type = DB::mag_type(n);
    ASSERT_EQ(g.MagType, type);

    // By symbol: the same group, or the earlier entry that spells it the
    // other way.
    Set_Magnetic_Group_From_BNS(DB::bns_symbol(n).tstr(), "a,b,c;0,0,0", by_bns, std::nullopt, std::nullopt, true);
    ASSERT_FALSE(err_form) << err_form_mess.tstr();
    if (by_bns.Sh_Number != n) {
      EXPECT_LT(by_bns.Sh_Number, n);
      // A symbol is looked up in both notations and the first entry that fits wins, so a BNS
      // symbol can be caught by an earlier group that has it as its OG symbol.
      EXPECT_EQ(DB::og_symbol(by_bns.Sh_Number).tstr(), DB::bns_symbol(n).tstr());
    } else {
      EXPECT_EQ(op_set(by_bns), op_set(g));
    }
    Set_Magnetic_Group_From_BNS(DB::og_symbol(n).tstr(), "", by_og, std::nullopt, std::nullopt, true);
    ASSERT_FALSE(err_form);
    // The group's own entry is the last that can be reached, as its OG symbol fits there at the
    // latest.
    EXPECT_LE(by_og.Sh_Number, n);

    // Counts and lists.
    ASSERT_EQ(g.Multiplicity, DB::site_multiplicity(1, n));
    // The sizes are asserted and not just expected, since the loop over the operators below
    // indexes these lists up to Multiplicity.
    ASSERT_EQ(g.SymOp.size(), static_cast<std::size_t>(g.Multiplicity));
    ASSERT_EQ(g.MSymOp.size(), g.SymOp.size());
    ASSERT_EQ(g.SymopSymb.size(), g.SymOp.size());
    ASSERT_EQ(g.MSymopSymb.size(), g.SymOp.size());
    // The table counts the three basis translations, while the record counts the zero vector and
    // the centrings, so 3 in the table is 1 here.
    EXPECT_EQ(g.Num_Lattice, DB::bns_lattice_count(n) - 2);
    EXPECT_EQ(static_cast<int>(g.Latt.size()), g.Num_Lattice);
    EXPECT_EQ(static_cast<int>(g.ALatt.size()), g.Num_ALattice);
    EXPECT_EQ(g.Multiplicity % g.Num_Lattice, 0);
    const int reps = g.Multiplicity / g.Num_Lattice;
    // Num_Ops leaves out what the centring vectors produce and, with an inversion at the origin,
    // what that produces too. P-1 has multiplicity 2 and one lattice vector, so one operator
    // remains.
    EXPECT_EQ(g.Num_Ops, g.Centred == 2 ? reps / 2 : reps);

    // The operators are those of the data base's operator table, each once,
    // and form a group.  A grey group keeps only its spatial operators, each
    // with a null moment matrix and time inversion -1.
    const bool grey = type == 2;
    const std::set<Op> ops = op_set(g, !grey);
    // A set drops duplicates, so its size equals the multiplicity only when no operator is
    // repeated.
    EXPECT_EQ(ops.size(), static_cast<std::size_t>(g.Multiplicity));
    EXPECT_EQ(ops, database_ops(n, !grey));
    EXPECT_TRUE(closed(ops));

    int primed = 0, anti = 0;
    for (int k = 0; k < g.Multiplicity; ++k) {
      const auto& o = g.SymOp[static_cast<std::size_t>(k)];
      const auto& m = g.MSymOp[static_cast<std::size_t>(k)];
      if (grey) {
        EXPECT_EQ(m.Rot, brtl::Mat3i{});
        EXPECT_EQ(m.Time_Reversal, -1.0f);
      } else {
        ASSERT_TRUE(m.Time_Reversal == 1.0f || m.Time_Reversal == -1.0f);
        // A moment is an axial vector: it turns with det(R) R and changes sign under time
        // inversion. For an unprimed inversion this is (-1)(-1) = 1 on the diagonal, so the moment
        // is kept, and for a primed one it is reversed.
        EXPECT_EQ(m.Rot, scaled(o.Rot, det(o.Rot) * static_cast<int>(m.Time_Reversal)));
      }
      if (m.Time_Reversal < 0) ++primed;
      if (!grey && o.Rot == identity && m.Time_Reversal < 0) {
        ++anti;
        // An identity rotation with time inversion is an anti-translation. ALatt has to list them
        // in the order in which they occur among the operators.
        EXPECT_EQ(in24(g.ALatt[static_cast<std::size_t>(anti - 1)]), in24(o.Tr));
      }
      // The spatial symbol reads back as the operator.
      brtl::Mat3i R{};
      brtl::Vec3f t{};
      // Reading the text back and comparing it with the matrix catches a wrong symbol without a
      // table of expected texts.
      CS::read_xsym(g.SymopSymb[static_cast<std::size_t>(k)].tstr(), 1, R, &t);
      EXPECT_EQ(R, o.Rot) << g.SymopSymb[static_cast<std::size_t>(k)].tstr();
      EXPECT_EQ(in24(t), in24(o.Tr));
      for (float x : o.Tr) EXPECT_TRUE(x >= 0.0f && x < 1.0f);
    }
    EXPECT_EQ(g.Num_ALattice, anti);
    // The types differ in where time inversion occurs: nowhere in type 1, with rotations but not
    // with a pure translation in type 3, and with a pure translation in type 4.
    if (type == 1) {
      EXPECT_EQ(primed, 0);
    }
    if (type == 3) {
      EXPECT_TRUE(primed > 0 && anti == 0);
    }
    if (type == 4) {
      EXPECT_GT(anti, 0);
    }
    if (grey) {
      // The time inversion of a grey group has no translation with it and is not entered as an
      // anti-translation.
      EXPECT_EQ(g.Num_ALattice, 0);
    }
  }
}

TEST_F(MagneticGroupFromDatabase, RecordOfTheStandardSetting) {
  struct Case {
    // The text may be a BNS symbol, an OG symbol or a plain number with blanks around it.
    std::string text;
    int n;
    std::string pg, parent, lattice, system;
    int parent_num, centred, nalat;
  };
  // In P2/c' the inversion is combined with time inversion, so the group counts as not centred
  // although its parent is. The groups with a lattice subscript have one anti-translation, and the
  // grey P11' has none.
  const std::vector<Case> cases = {
      {"P1", 1, "1", "P1", "P", "Triclinic", 1, 0, 0},
      {"P11'", 2, "11'", "P1", "P", "Triclinic", 1, 0, 0},
      {"P_S1", 3, "11'", "P1", "P_S", "Triclinic", 1, 0, 1},
      {"P-1", 4, "-1", "P-1", "P", "Triclinic", 2, 2, 0},
      {"P_a2_1/m", 62, "2/m1'", "P2_1/m", "P_a", "Monoclinic", 11, 2, 1},
      {"P2/c'", 75, "2/m'", "P2/c", "P", "Monoclinic", 13, 0, 0},
      {"C_P2/c", 81, "2/m1'", "C2/c", "P_C", "Monoclinic", 15, 2, 1},  // OG symbol of 81
      {"Pca'2_1'", 200, "mm'2'", "Pca2_1", "P", "Orthorhombic", 29, 0, 0},
      {" 1231 ", 1231, "3", "P3", "P", "Trigonal", 143, 0, 0},
      {"Ia'-3'd'", 1651, "m'-3'm'", "Ia-3d", "I", "Cubic", 230, 0, 0},
  };
  CS::MAGNETIC_SPACE_GROUP_TYPE g;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The identity setting is given in full here and must count as the standard one, just as an
    // empty text does.
    Set_Magnetic_Group_From_BNS(c.text, "a,b,c;0,0,0", g);
    ASSERT_FALSE(err_form) << err_form_mess.tstr();
    EXPECT_EQ(g.Sh_Number, c.n);
    EXPECT_EQ(g.MPG_Symbol.tstr(), c.pg);
    EXPECT_EQ(g.Parent_Symbol.tstr(), c.parent);
    EXPECT_EQ(g.Parent_Num, c.parent_num);
    EXPECT_EQ(g.Lattice_Type.tstr(), c.lattice);
    EXPECT_EQ(g.Lattice_Symbol.tstr(), c.lattice);
    EXPECT_EQ(g.Crystal_System.tstr(), c.system);
    EXPECT_EQ(g.Centred, c.centred);
    EXPECT_EQ(g.Num_ALattice, c.nalat);
    EXPECT_TRUE(g.Standard_Setting);
    EXPECT_TRUE(g.m_cell);
    EXPECT_FALSE(g.mcif);
    EXPECT_FALSE(g.m_constr);
    EXPECT_EQ(g.Trn_To_Standard.tstr(), "a,b,c;0,0,0");
    EXPECT_EQ(g.Trn_From_Standard.tstr(), "a,b,c;0,0,0");
    EXPECT_TRUE(g.Trn_To_Parent.blank());
    EXPECT_TRUE(g.Trn_From_Parent.blank());
    EXPECT_EQ(g.Num_Generators, 0);
    EXPECT_EQ(g.Centre_Info.tstr(), g.Centred == 2   ? "Centrosymmetric, -1@the origin"
                                    : g.Centred == 1 ? "Centrosymmetric, -1 not @the origin"
                                                     : "Non-Centrosymmetric");
  }
  // Operator symbols of P2/c': "(x,y,z;u,v,w)" split, and the magnetic CIF
  // form on request.
  Set_Magnetic_Group_From_BNS("75", "", g);
  EXPECT_EQ(g.SymopSymb[1].tstr(), "-x,y,-z+1/2");
  EXPECT_EQ(g.MSymopSymb[1].tstr(), "-u,v,-w");
  // The fifth argument asks for the magnetic CIF form, which changes the letters of the moment
  // part from u,v,w to mx,my,mz and leaves the position part alone.
  Set_Magnetic_Group_From_BNS("75", "", g, std::nullopt, true);
  EXPECT_TRUE(g.mcif);
  EXPECT_EQ(g.SymopSymb[1].tstr(), "-x,y,-z+1/2");
  EXPECT_EQ(g.MSymopSymb[1].tstr(), "-mx,my,-mz");
  // A centre off the origin: half the translation of the inversion.
  int off = 0;
  // The loop stops before its next call once a group is found, so g still holds that group for the
  // checks below.
  for (int n = 1; n <= DB::MAG_GROUP_COUNT && off == 0; ++n) {
    Set_Magnetic_Group_From_BNS(std::to_string(n), "", g, std::nullopt, std::nullopt, true);
    if (g.Centred == 1) off = n;
  }
  ASSERT_GT(off, 0);
  const brtl::Mat3i inv = scaled(identity, -1);
  bool found = false;
  // A primed inversion does not make a centre in this sense, so the search also asks for a
  // positive time inversion.
  for (int k = 0; k < g.Num_Ops && !found; ++k)
    if (g.SymOp[static_cast<std::size_t>(k)].Rot == inv && g.MSymOp[static_cast<std::size_t>(k)].Time_Reversal > 0) {
      found = true;
      // An inversion with translation t takes x to -x + t, and the point it leaves in place is
      // t/2; a translation of 1/2 puts the centre at 1/4.
      for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(g.Centre_Coord[i], 0.5f * g.SymOp[static_cast<std::size_t>(k)].Tr[i]);
    }
  EXPECT_TRUE(found);
}

TEST_F(MagneticGroupFromDatabase, IllegalNumbersAndSymbols) {
  CS::MAGNETIC_SPACE_GROUP_TYPE g;
  // A text that reads as a whole number is judged by its range and reported in a field of four
  // columns. Anything else is looked up exactly as a symbol, and this includes the BNS number
  // 62.448.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"0", " => The number of the Shubnikov group:    0 is illegal!"},
      {"1652", " => The number of the Shubnikov group: 1652 is illegal!"},
      {"  -3 ", " => The number of the Shubnikov group:   -3 is illegal!"},
      {"P2_1/q", " => The BNS symbol: P2_1/q is illegal!"},
      {"p2_1/c", " => The BNS symbol: p2_1/c is illegal!"},  // case counts
      {" P2_1/c", " => The BNS symbol:  P2_1/c is illegal!"},  // and leading blanks
      {"", " => The BNS symbol:  is illegal!"},
      {"62.448", " => The BNS symbol: 62.448 is illegal!"},
  };
  for (const auto& [text, message] : cases) {
    // A stale number, to show that a refused call empties the record instead of leaving the
    // previous group in it.
    g.Sh_Number = 7;
    Set_Magnetic_Group_From_BNS(text, "", g);
    EXPECT_TRUE(err_form) << text;
    EXPECT_EQ(err_form_mess.tstr(), message);
    EXPECT_EQ(g.Sh_Number, 0);
    EXPECT_EQ(g.Multiplicity, 0);
    EXPECT_TRUE(g.SymOp.empty());
  }
  // The call follows refused ones without a reset between them, so it has to clear err_form
  // itself.
  Set_Magnetic_Group_From_BNS(" 14 ", "", g);
  EXPECT_FALSE(err_form);
  EXPECT_EQ(g.Sh_Number, 14);
  EXPECT_EQ(g.BNS_Symbol.tstr(), "P2_1");

  // No data base to read: the reader's message, the record in its default
  // state.
  DB::Dealloc_Magnetic_Data();
  // The tables were released just before, so the next call has to read them again and meets a
  // folder that does not exist.
  brtl::env::set_override("ONDREL", std::filesystem::absolute("nowhere").string());
  Set_Magnetic_Group_From_BNS("14", "", g);
  EXPECT_TRUE(err_form);
  EXPECT_NE(err_form_mess.tstr().find("magnetic data base"), std::string::npos) << err_form_mess.tstr();
  EXPECT_EQ(g.Sh_Number, 0);
}

TEST_F(MagneticGroupFromDatabase, ParentTextAndKeepingTheDatabase) {
  CS::MAGNETIC_SPACE_GROUP_TYPE g;
  // The parent text is split at blanks into symbol, number and transformation. The number may be
  // left out and is then 0, and it must not be confused with the transformation that follows.
  const std::vector<std::tuple<std::string, std::string, int, std::string>> cases = {
      {"Pnma 62 a,b,2c;0,0,0", "Pnma", 62, "a,b,2c;0,0,0"},
      {"Pnma a,b,2c;0,0,0", "Pnma", 0, "a,b,2c;0,0,0"},
      {"    Pnma   62   a,b,2c;0,0,0  ", "Pnma", 62, "a,b,2c;0,0,0"},
      {"Pnma", "Pnma", 0, ""},
  };
  for (const auto& [parent, symbol, number, trn] : cases) {
    // The text given by the caller takes the place of the parent that the data base would supply.
    Set_Magnetic_Group_From_BNS("Pn'ma'", "", g, std::string_view(parent));
    ASSERT_FALSE(err_form) << err_form_mess.tstr();
    EXPECT_EQ(g.Parent_Symbol.tstr(), symbol) << parent;
    EXPECT_EQ(g.Parent_Num, number) << parent;
    EXPECT_EQ(g.Trn_From_Parent.tstr(), trn) << parent;
  }
  // Released after each call unless asked to keep it.
  Set_Magnetic_Group_From_BNS("14", "", g);
  EXPECT_FALSE(DB::mag_tables_allocated);
  Set_Magnetic_Group_From_BNS("14", "", g, std::nullopt, std::nullopt, true);
  EXPECT_TRUE(DB::mag_tables_allocated);
  EXPECT_EQ(DB::bns_symbol(14).tstr(), "P2_1");
  // The number is refused, yet the tables stay loaded: the request to keep them holds on the error
  // path too.
  Set_Magnetic_Group_From_BNS("2000", "", g, std::nullopt, std::nullopt, true);
  EXPECT_TRUE(DB::mag_tables_allocated);
}

TEST_F(MagneticGroupFromDatabase, OtherSettings) {
  CS::MAGNETIC_SPACE_GROUP_TYPE std_g, g;
  struct Case {
    std::string group, setting;
    // The volume of the new cell over that of the standard one, by which the number of operators
    // must grow.
    int det;
  };
  // Doubling b gives determinant 2 and adds a translation of half the new axis, so the
  // multiplicity doubles. The cyclic change c,a,b and the change a+c,b,-a both have determinant 1
  // and keep it.
  const std::vector<Case> cases = {
      {"Pn'ma'", "a,b,c;1/4,0,0", 1},
      {"Pn'ma'", "c,a,b;0,0,0", 1},
      {"P_a2_1/m", "a,2b,c;0,0,0", 2},
      {"Ia'-3'd'", "a,b,c;1/2,0,0", 1},
      {"P2/c'", "a+c,b,-a;0,0,0", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.group + " " + c.setting);
    Set_Magnetic_Group_From_BNS(c.group, "", std_g);
    Set_Magnetic_Group_From_BNS(c.group, c.setting, g);
    ASSERT_FALSE(err_form);
    ASSERT_FALSE(CS::err_symm) << CS::err_symm_mess.tstr();
    EXPECT_EQ(g.Sh_Number, std_g.Sh_Number);
    EXPECT_FALSE(g.Standard_Setting);
    EXPECT_EQ(g.Multiplicity, c.det * std_g.Multiplicity);
    EXPECT_FALSE(g.Trn_To_Standard.blank());
    EXPECT_TRUE(closed(op_set(g)));
    int primed = 0, primed_std = 0;
    for (const auto& m : g.MSymOp) primed += m.Time_Reversal < 0;
    for (const auto& m : std_g.MSymOp) primed_std += m.Time_Reversal < 0;
    // The added translations repeat the existing operators, so the share with time inversion stays
    // the same.
    EXPECT_EQ(primed, c.det * primed_std);
  }
  // The setting read as the change back to the standard one.
  Set_Magnetic_Group_From_BNS("Pn'ma'", "c,a,b;0,0,0", g, std::nullopt, std::nullopt, std::nullopt, true);
  ASSERT_FALSE(CS::err_symm) << CS::err_symm_mess.tstr();
  CS::MAGNETIC_SPACE_GROUP_TYPE back;
  CS::Setting_Change_MagGroup("c,a,b;0,0,0", g, back);
  ASSERT_FALSE(CS::err_symm);
  Set_Magnetic_Group_From_BNS("Pn'ma'", "", std_g);
  EXPECT_EQ(op_set(back), op_set(std_g));
  // A failed change stays in the symmetry routines' error state.
  Set_Magnetic_Group_From_BNS("Pn'ma'", "-a,b,c;0,0,0", g);
  // The group itself was identified, so err_form is clear. A caller that passes a setting has to
  // test both error states.
  EXPECT_FALSE(err_form);
  EXPECT_TRUE(CS::err_symm);
  EXPECT_EQ(CS::err_symm_mess.tstr(), " => The transformation matrix should have a positive determinant!");
}

TEST_F(MagneticGroupFromDatabase, DefaultRecordResetAndCopies) {
  const CS::MAGNETIC_SPACE_GROUP_TYPE fresh;
  EXPECT_TRUE(fresh.m_cell);
  EXPECT_FALSE(fresh.Standard_Setting || fresh.mcif || fresh.m_constr);
  EXPECT_EQ(fresh.Multiplicity + fresh.Num_Lattice + fresh.Num_ALattice + fresh.Sh_Number, 0);
  EXPECT_TRUE(fresh.SymOp.empty() && fresh.Latt.empty() && fresh.BNS_Symbol.blank());

  CS::MAGNETIC_SPACE_GROUP_TYPE g;
  Set_Magnetic_Group_From_BNS("P_a2_1/m", "", g);
  ASSERT_FALSE(err_form);
  {
    // The inner block destroys the copy before g is used again, so g must still hold its own
    // operators afterwards.
    CS::MAGNETIC_SPACE_GROUP_TYPE copy = g;
    EXPECT_EQ(op_set(copy), op_set(g));
  }
  EXPECT_EQ(op_set(g).size(), 8u);
  // This is not a return to the state of a new record: mcif and m_cell get the opposite values,
  // and Multiplicity becomes 0 while the operator list, the anti-translation count and the point
  // group symbol stay. After it, the size of SymOp does not tell the multiplicity.
  CS::init_magnetic_space_group_type(g);
  EXPECT_TRUE(g.mcif);
  EXPECT_FALSE(g.m_cell);
  EXPECT_EQ(g.Multiplicity, 0);
  EXPECT_EQ(g.SymOp.size(), 8u);
  EXPECT_EQ(g.Num_ALattice, 1);
  EXPECT_EQ(g.MPG_Symbol.tstr(), "2/m1'");
}
