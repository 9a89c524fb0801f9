// Operator inverse and the change between tabulated setting conventions.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Math_3D_core.h"
#include "BRTL_Math_3D_eigen.h"
#include "BRTL_Symmetry_Tables.h"
#include "symm_group_util.h"

using namespace BRTL_Crystallographic_Symmetry;

namespace {

// First tabulated setting of each number.
SPACE_GROUP_TYPE group_of_number(int num) {
  BRTL_Symmetry_Tables::set_spgr_info();
  for (const auto& e : BRTL_Symmetry_Tables::Spgr_Info)
    if (e.Group_Number == num)
      return symm_test::group_from_hall(e.Symbol_Hall.tstr(), num, e.Symbol_HM.tstr());
  return {};
}

std::multiset<std::string> op_keys(const SPACE_GROUP_TYPE& g) {
  std::multiset<std::string> k;
  for (int i = 0; i < g.Multiplicity; ++i) k.insert(g.SymopSymb[static_cast<std::size_t>(i)].tstr());
  return k;
}

bool same_tr(const Vec3f& a, const Vec3f& b) {
  for (int c = 0; c < 3; ++c) {
    float d = std::fabs(a[c] - b[c]);
    d = std::min(d, 1.0f - d);
    if (d > 1.0e-4f) return false;
  }
  return true;
}

// Same operators in any order (translations compared modulo 1).  A centred
// group lists every centring copy, so a result that differs by a centring
// translation per operator still has the same operator set.
bool same_ops(const SPACE_GROUP_TYPE& a, const SPACE_GROUP_TYPE& b) {
  if (a.Multiplicity != b.Multiplicity) return false;
  std::vector<bool> used(static_cast<std::size_t>(b.Multiplicity), false);
  for (int i = 0; i < a.Multiplicity; ++i) {
    const auto& x = a.SymOp[static_cast<std::size_t>(i)];
    bool hit = false;
    for (int j = 0; j < b.Multiplicity && !hit; ++j) {
      const auto& y = b.SymOp[static_cast<std::size_t>(j)];
      if (!used[static_cast<std::size_t>(j)] && x.Rot == y.Rot && same_tr(x.Tr, y.Tr)) {
        used[static_cast<std::size_t>(j)] = true;
        hit = true;
      }
    }
    if (!hit) return false;
  }
  return true;
}

// Every operator of a equals one of b up to a lattice translation of b's
// lattice, and the other way round.  In a setting whose cell is not a cell of
// the original lattice the centring copies of an operator coincide, so a
// round trip gives the operators back only up to these translations.
bool same_cosets(const SPACE_GROUP_TYPE& a, const SPACE_GROUP_TYPE& b) {
  const std::string lat = b.Lattice_Type.tstr();
  auto inside = [&](const SPACE_GROUP_TYPE& p, const SPACE_GROUP_TYPE& q) {
    for (int i = 0; i < p.Multiplicity; ++i) {
      const auto& x = p.SymOp[static_cast<std::size_t>(i)];
      bool hit = false;
      for (int j = 0; j < q.Multiplicity && !hit; ++j) {
        const auto& y = q.SymOp[static_cast<std::size_t>(j)];
        if (x.Rot != y.Rot) continue;
        hit = lattice_trans({x.Tr[0] - y.Tr[0], x.Tr[1] - y.Tr[1], x.Tr[2] - y.Tr[2]}, lat);
      }
      if (!hit) return false;
    }
    return true;
  };
  return a.Multiplicity == b.Multiplicity && inside(a, b) && inside(b, a);
}

}  // namespace

TEST(InverseSymm, ThreefoldWithTranslationAndSingular) {
  // z,x,y + (1/3,0,1/2): inverse y,z,x with -R^-1 t, not reduced.
  const Mat3i r{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};
  Mat3i ir{};
  Vec3f it{};
  inverse_symm(r, {1.0f / 3, 0.0f, 0.5f}, ir, it);
  EXPECT_FALSE(err_symm);
  const Mat3i expect{{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}};
  EXPECT_EQ(ir, expect);
  EXPECT_NEAR(it[0], 0.0f, 1e-6);
  EXPECT_NEAR(it[1], -0.5f, 1e-6);
  EXPECT_NEAR(it[2], -1.0f / 3, 1e-6);

  inverse_symm(Mat3i{{{1, 0, 0}, {0, 1, 0}, {0, 0, 0}}}, {0.5f, 0.0f, 0.0f}, ir, it);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess.tstr(), "Inversion Matrix Failed");
  EXPECT_EQ(ir, Mat3i{});
  EXPECT_EQ(it, (Vec3f{0, 0, 0}));
}

TEST(SettingChangeConv, ErrorsLeaveTheRecordAlone) {
  SPACE_GROUP_TYPE g = group_of_number(14);
  const SPACE_GROUP_TYPE keep = g;
  std::string t1(35, 'x'), t2(35, 'x');
  struct Case {
    const char* from;
    const char* to;
    int number;
    const char* mess;
  } cases[] = {{"  ", "ML", 14, " Blank Option"},
               {"IT", "  ", 14, " Blank Option"},
               {"IT", "ML", 0, " Space Group Not Defined..."},
               {"IT", "ML", 231, " Space Group Not Defined..."},
               {"IT", "QQ", 14, " Unknown Option: QQ"}};
  for (const Case& c : cases) {
    g = keep;
    g.Number = c.number;
    setting_change_conv(c.from, c.to, g, t1, t2);
    EXPECT_TRUE(err_symm) << c.from << c.to;
    EXPECT_EQ(err_symm_mess.tstr(), c.mess);
    EXPECT_TRUE(same_ops(g, keep));
    EXPECT_EQ(g.Setting_Type, keep.Setting_Type);
    EXPECT_EQ(t1, std::string(35, ' '));
    EXPECT_EQ(t2, std::string(35, ' '));
  }
}

TEST(SettingChangeConv, SameCodeChangesOnlyTheSettingText) {
  for (const char* code : {"it", "ML"}) {
    SPACE_GROUP_TYPE g = group_of_number(62);
    const SPACE_GROUP_TYPE keep = g;
    std::string t1(35, ' '), t2(35, ' ');
    setting_change_conv(code, code, g, t1, t2);
    EXPECT_FALSE(err_symm);
    EXPECT_TRUE(same_ops(g, keep));
    EXPECT_EQ(op_keys(g), op_keys(keep));
    EXPECT_EQ(g.Setting_Type.tstr(), std::string("Changed from ") + (code[0] == 'i' ? "IT" : "ML") + " to " +
                                         (code[0] == 'i' ? "IT" : "ML"));
  }
}

TEST(SettingChangeConv, KnownChangeOfP21c) {
  // Number 14, KO: -z+1/4,x,-y+1/4 (lower case codes accepted).
  SPACE_GROUP_TYPE g = group_of_number(14);
  std::string t1(35, ' '), t2(35, ' ');
  setting_change_conv("it", "ko", g, t1, t2);
  ASSERT_FALSE(err_symm) << err_symm_mess.tstr();
  EXPECT_EQ(brtl::trim(t1), "-z+1/4,x,-y+1/4");
  // T^-1 = (y, -z+1/4, -x+1/4): its translation with the identity rotation.
  EXPECT_EQ(brtl::trim(t2), "x,y+1/4,z+1/4");
  EXPECT_EQ(g.Setting_Type.tstr(), "Changed from IT to KO");
  // Texts follow the new operators.
  for (int i = 0; i < g.Multiplicity; ++i) {
    std::string s(50, ' ');
    get_symsymbi(g.SymOp[static_cast<std::size_t>(i)].Rot, g.SymOp[static_cast<std::size_t>(i)].Tr, s);
    EXPECT_EQ(g.SymopSymb[static_cast<std::size_t>(i)].tstr(), brtl::trim_right(s));
  }
  // New z is old -y: the two-fold along b becomes one along c, with the
  // screw and glide parts moved by the origin shift.
  bool found = false;
  for (const auto& o : g.SymOp)
    if (o.Rot == Mat3i{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}) {
      found = true;
      EXPECT_TRUE(same_tr(o.Tr, {0.0f, 0.0f, 0.5f})) << o.Tr[0] << " " << o.Tr[1] << " " << o.Tr[2];
    }
  EXPECT_TRUE(found);
}

// True when the new basis vectors of the transformation text (the columns
// of M^-1, M its matrix) are lattice translations of g: translations reduced
// modulo 1 in the new setting then lose nothing but lattice translations.
bool basis_of_lattice(const std::string& text, const SPACE_GROUP_TYPE& g) {
  Mat3i m{};
  read_xsym(text, 1, m);
  Mat3f mf{}, inv{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) mf[i][j] = static_cast<float>(m[i][j]);
  int ifail = 0;
  BRTL_Math_3D::matrix_inverse(mf, inv, ifail);
  for (int j = 0; j < 3; ++j)
    if (!lattice_trans({inv[0][j], inv[1][j], inv[2][j]}, g.Lattice_Type.tstr())) return false;
  return true;
}

// Every group, every convention: there and back gives the operators back
// (up to lattice translations), and a change between two conventions ends
// where the change through IT ends.  The centred groups' conventions are not
// unimodular: with a rounded inverse their rotations come out wrong.
// A cell whose edges are not lattice translations has no way back (reducing
// the translations modulo its edges adds translations the group does not
// have); of the tabulated conventions only the KO and ZA cells of the seven
// rhombohedral groups are such cells: in-plane edges of a third of the
// hexagonal cell (KO) and a third of its c edge (ZA).
TEST(SettingChangeConv, RoundTripEveryGroupAndConvention) {
  const char* conv[] = {"ML", "KO", "BC", "ZA"};
  int nonunimodular = 0, checked = 0;
  std::set<std::string> no_way_back;
  BRTL_Symmetry_Tables::set_system_equiv();
  for (int num = 1; num <= 230; ++num) {
    const SPACE_GROUP_TYPE g0 = group_of_number(num);
    ASSERT_GT(g0.Multiplicity, 0) << num;
    bool lattice_basis[4];
    SPACE_GROUP_TYPE forward[4];
    for (int ix = 0; ix < 4; ++ix) {
      const char* x = conv[ix];
      SPACE_GROUP_TYPE g = g0;
      std::string t1(35, ' '), t2(35, ' ');
      setting_change_conv("IT", x, g, t1, t2);
      ASSERT_FALSE(err_symm) << num << " " << x << ": " << err_symm_mess.tstr();
      forward[ix] = g;
      Mat3i m{};
      read_xsym(t1, 1, m);
      // Every transformed rotation is integral and the group stays closed.
      if (std::abs(BRTL_Math_3D::determ_a_i(m)) != 1) ++nonunimodular;
      lattice_basis[ix] = basis_of_lattice(t1, g0);
      setting_change_conv(x, "IT", g, t1, t2);
      ASSERT_FALSE(err_symm) << num << " " << x;
      if (!lattice_basis[ix]) {
        no_way_back.insert(std::to_string(num) + x);
        continue;
      }
      ++checked;
      EXPECT_TRUE(same_cosets(g, g0)) << num << " " << x << " " << t1;
    }
    for (int ix = 0; ix < 4; ++ix)
      for (int iy = 0; iy < 4; ++iy) {
        if (ix == iy || !lattice_basis[ix] || !lattice_basis[iy]) continue;
        SPACE_GROUP_TYPE a = forward[ix];
        std::string t1(35, ' '), t2(35, ' ');
        setting_change_conv(conv[ix], conv[iy], a, t1, t2);
        ASSERT_FALSE(err_symm) << num << " " << conv[ix] << "->" << conv[iy];
        if (g0.Num_Lattice == 1) {
          EXPECT_TRUE(same_ops(a, forward[iy])) << num << " " << conv[ix] << "->" << conv[iy];
        }
        setting_change_conv(conv[iy], "IT", a, t1, t2);
        EXPECT_TRUE(same_cosets(a, g0)) << num << " " << conv[ix] << "->" << conv[iy];
      }
  }
  EXPECT_GT(nonunimodular, 50);  // the centred groups of the BC convention
  EXPECT_GT(checked, 850);
  std::set<std::string> rhombohedral;
  for (int num : {146, 148, 155, 160, 161, 166, 167})
    for (const char* x : {"KO", "ZA"}) rhombohedral.insert(std::to_string(num) + x);
  EXPECT_EQ(no_way_back, rhombohedral);
  std::printf("conventions checked: %d of 920, not unimodular: %d\n", checked, nonunimodular);
}

// The tabulated transformations of the rhombohedral groups start from the
// hexagonal axes: on the rhombohedral-axes setting the KO, BC and ZA
// matrices do not keep the rotations integral, and the change is refused
// with the operators left as they were.
TEST(SettingChangeConv, RhombohedralAxesAreNotTheTabulatedSetting) {
  const SPACE_GROUP_TYPE hex = symm_test::group_from_hall("-R 3 2\"", 166, "R -3 m");
  const SPACE_GROUP_TYPE rho = symm_test::group_from_hall("-P 3* 2", 166, "R -3 m:R");
  for (const char* x : {"KO", "BC", "ZA"}) {
    SPACE_GROUP_TYPE g = hex;
    std::string t1(35, ' '), t2(35, ' ');
    setting_change_conv("IT", x, g, t1, t2);
    EXPECT_FALSE(err_symm) << x << ": " << err_symm_mess.tstr();
    g = rho;
    setting_change_conv("IT", x, g, t1, t2);
    EXPECT_TRUE(err_symm) << x;
    EXPECT_EQ(err_symm_mess.tstr(), " Non-integral rotation after the setting change") << x;
    EXPECT_TRUE(same_ops(g, rho)) << x;
  }
  // BC is the change to the rhombohedral axes themselves.
  SPACE_GROUP_TYPE g = hex;
  std::string t1(35, ' '), t2(35, ' ');
  setting_change_conv("IT", "BC", g, t1, t2);
  ASSERT_FALSE(err_symm);
  EXPECT_EQ(g.Multiplicity, rho.Multiplicity * 3);  // each operator three times, one per centring copy
  std::set<std::string> got, expect;
  for (int i = 0; i < g.Multiplicity; ++i) got.insert(g.SymopSymb[static_cast<std::size_t>(i)].tstr());
  for (int i = 0; i < rho.Multiplicity; ++i) {
    std::string s(50, ' ');
    get_symsymbi(rho.SymOp[static_cast<std::size_t>(i)].Rot, rho.SymOp[static_cast<std::size_t>(i)].Tr, s);
    expect.insert(std::string(brtl::trim_right(s)));
  }
  EXPECT_EQ(got, expect);
}
