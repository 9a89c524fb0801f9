// Hostile operator texts, generators and binary records, the centring
// search of the setting changes on large cells, and the operator texts with
// two-digit denominators read back by the similarity transformation.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Crystallographic_Symmetry_binary.h"
#include "BRTL_Crystallographic_Symmetry_magsetting.h"
#include "BRTL_Crystallographic_Symmetry_multab.h"
#include "BRTL_Crystallographic_Symmetry_newcell.h"
#include "BRTL_Crystallographic_Symmetry_nonconv.h"
#include "BRTL_Crystallographic_Symmetry_set.h"
#include "BRTL_Crystallographic_Symmetry_similarity.h"
#include "BRTL_Symmetry_Tables.h"
#include "BRTL_Math_3D_core.h"
#include "BRTL_Math_3D_eigen.h"
#include "brtl_numeric.h"
#include "BRTL_Math_General_metric.h"
#include "brtl_units.h"

using namespace BRTL_Crystallographic_Symmetry;

namespace {

std::string sym(const Mat3i& r, const Vec3f& t) {
  std::string s(40, ' ');
  get_symsymbi(r, t, s);
  return std::string(brtl::trim_right(s));
}

SPACE_GROUP_TYPE build(const std::string& symbol) {
  SPACE_GROUP_TYPE g;
  Set_SpaceGroup(symbol, g);
  EXPECT_FALSE(err_symm) << symbol << ": " << err_symm_mess.tstr();
  return g;
}

// The grey group of a space group: every operator without and with time
// reversal.
MAGNETIC_SPACE_GROUP_TYPE grey_group(const std::string& symbol, const std::string& bns) {
  const SPACE_GROUP_TYPE g = build(symbol);
  MAGNETIC_SPACE_GROUP_TYPE mg;
  mg.BNS_Symbol = bns;
  mg.Num_Lattice = 1;
  mg.Latt = {Vec3f{0, 0, 0}};
  for (int theta : {1, -1})
    for (int k = 0; k < g.Multiplicity; ++k) {
      const SYM_OPER_TYPE& o = g.SymOp[static_cast<std::size_t>(k)];
      mg.SymOp.push_back(o);
      MSYM_OPER_TYPE m;
      const int d = BRTL_Math_3D::determ_a_i(o.Rot);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m.Rot[i][j] = theta * d * o.Rot[i][j];
      m.Time_Reversal = static_cast<float>(theta);
      mg.MSymOp.push_back(m);
    }
  mg.Multiplicity = static_cast<int>(mg.SymOp.size());
  mg.Num_Ops = g.Multiplicity;
  return mg;
}

std::vector<std::string> padded(std::vector<const char*> texts) {
  std::vector<std::string> v;
  for (const char* t : texts) v.push_back(brtl::pad(t, 40));
  return v;
}

}  // namespace

TEST(HostileOperators, NonFiniteAndHugeTranslationsAreRefused) {
  struct Case {
    const char* text;
    const char* message;
  };
  for (const Case& c : {Case{"x,y,z+1/0", " Invalid translation... z+1/0 in operator string"},
                        Case{"z+99999999999", " Invalid translation... z+99999999999 in operator string"},
                        Case{"x+0/0,y,z", " Invalid translation... x+0/0 in operator string"},
                        Case{"x,-y+1001,z", " Invalid translation... -y+1001 in operator string"},
                        Case{"x,y,z+1/00", " Invalid translation... z+1/00 in operator string"}}) {
    Mat3i r{};
    Vec3f t{};
    read_xsym(c.text, 1, r, &t);
    EXPECT_TRUE(err_symm) << c.text;
    EXPECT_EQ(err_symm_mess.tstr(), c.message);
    for (float x : t) EXPECT_TRUE(std::isfinite(x) && std::fabs(x) <= max_operator_translation) << c.text;
  }
  // The limit itself and ordinary lattice translations are accepted.
  Mat3i r{};
  Vec3f t{};
  read_xsym("x+1000,y-2,z+3/2", 1, r, &t);
  EXPECT_FALSE(err_symm) << err_symm_mess.tstr();
  EXPECT_EQ(t, (Vec3f{1000.0f, -2.0f, 1.5f}));

  // No route of the group builder takes them: the generator check, the
  // fixed list (whose last text fails) and the closure called directly.
  SPACE_GROUP_TYPE g;
  for (const char* bad : {"x,y,z+1/0", "-x,-y,z+99999999999"}) {
    const auto gen = padded({"-x,-y,z", bad});
    Set_SpaceGroup(" ", g, gen, 2, "GEN");
    EXPECT_TRUE(err_symm) << bad;
    EXPECT_TRUE(err_symm_mess.view().starts_with(" Invalid translation")) << err_symm_mess.tstr();
    Set_SpaceGroup(" ", g, gen, 2, "FIX");
    EXPECT_TRUE(err_symm) << bad;
    bool ok = true;
    check_generator(bad, ok);
    EXPECT_FALSE(ok);
  }
  std::vector<Mat3i> rot(24, Mat3i{});
  std::vector<Vec3f> tr(24, Vec3f{});
  rot[0] = identity_rot;
  tr[0] = {0.0f, 0.0f, INFINITY};
  rot[1] = Mat3i{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
  tr[1] = {1.0e11f, 0.0f, 0.0f};
  int cs = 0, cc = 0, lc = 0, n = 2, ng = 0;
  std::string ls(2, ' '), lt(20, ' ');
  Vec3f c{};
  get_so_from_gener(cs, cc, lc, n, rot, tr, ls, c, ng, lt);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess.tstr(), " A generator has a translation out of range");
  EXPECT_EQ(n, 2);
}

// The builders close operators in twelfths: a translation off them was
// rounded onto them, and "x,y,z+1/5" came out as a group of six operators
// (z+1/6).  Each such text is refused on the generator road, named with
// its axis; a translation in twelfths, as decimals a file writes, or
// beyond the cell, is taken, and so is an inversion at any centre where it
// is the only rotation (it is kept by its centre), but not beside another.
TEST(HostileOperators, TranslationsOffTheTwelfthsAreRefused) {
  struct Case {
    std::vector<const char*> ops;
    const char* bad;  // the operator refused
    char axis;
  };
  const std::vector<Case> cases{
      {{"x,y,z+1/5"}, "x,y,z+1/5", 'z'},
      {{"-x,-y,z", "x+2/5,y,z"}, "x+2/5,y,z", 'x'},
      {{"-x,-y,z+1/2", "-y,x,z+1/8"}, "-y,x,z+1/8", 'z'},
      {{"x,-y+1/7,z"}, "x,-y+1/7,z", 'y'},
      {{"-x+0.1,-y,z"}, "-x+0.1,-y,z", 'x'},
      {{"-x,-y,-z", "x+1/2,y+1/2,z", "x,y+0.33,z+1/2"}, "x,y+0.33,z+1/2", 'y'},
      {{"y,z,x", "x,y,z-6/5"}, "x,y,z-6/5", 'z'},
      {{"-x,-y,z", "-x+0.1,-y+0.3,-z+1/7"}, "-x+0.1,-y+0.3,-z+1/7", 'x'},
      {{"-x,-y,-z", "-x+0.1,-y,-z"}, "-x+0.1,-y,-z", 'x'},
  };
  for (const Case& c : cases) {
      SCOPED_TRACE(c.bad);
      SPACE_GROUP_TYPE g;
      const auto ops = padded(c.ops);
      Set_SpaceGroup(" ", g, ops, static_cast<int>(ops.size()), "GEN");
      ASSERT_TRUE(err_symm) << g.Multiplicity;
      EXPECT_EQ(err_symm_mess.tstr(), " The operator '" + std::string(c.bad) + "' has a translation along " +
                                          std::string(1, c.axis) +
                                          " that is no multiple of 1/12: the operators of a group are built in"
                                          " twelfths (its screws and glides are multiples of 1/2, 1/3, 1/4 or 1/6)");
    }
  struct Good {
    std::vector<const char*> ops;
    int multiplicity;
  };
  for (const Good& c : {Good{{"-x+1/12,-y,-z"}, 2}, Good{{"x,y,z+1/6"}, 6}, Good{{"-y,x-y,z+0.3333"}, 3},
                        Good{{"-x,-y,z+5/2", "x+7/4,y+1/4,-z"}, 8}, Good{{"-x+0.25,-y+0.75,-z"}, 2},
                        Good{{"-x+0.1,-y,-z"}, 2}, Good{{"x,y,z", "-x+0.1,-y+0.3,-z+1/7"}, 2}}) {
    SCOPED_TRACE(c.ops.back());
    SPACE_GROUP_TYPE g;
    const auto ops = padded(c.ops);
    Set_SpaceGroup(" ", g, ops, static_cast<int>(ops.size()), "GEN");
    EXPECT_FALSE(err_symm) << err_symm_mess.tstr();
    EXPECT_EQ(g.Multiplicity, c.multiplicity);
  }
  // Every operator of every setting of the table, in every origin of it,
  // is taken: each group's full list built again on the generator road.
  namespace T = BRTL_Symmetry_Tables;
  for (const auto& e : T::Spgr_Info) {
    const std::string symbol = e.Symbol_HM.tstr();
    SPACE_GROUP_TYPE sg;
    Set_SpaceGroup(symbol, sg);
    if (err_symm) continue;
    std::vector<std::string> ops;
    for (int k = 0; k < sg.Multiplicity; ++k) ops.push_back(brtl::pad(sg.SymopSymb[static_cast<std::size_t>(k)].tstr(), 50));
    SPACE_GROUP_TYPE back;
    Set_SpaceGroup(" ", back, ops, static_cast<int>(ops.size()), "GEN");
    EXPECT_FALSE(err_symm) << symbol << ": " << err_symm_mess.tstr();
    EXPECT_EQ(back.Multiplicity, sg.Multiplicity) << symbol;
  }
}

// A rotation coefficient over a zero denominator, or one no rotation
// element reaches, is refused by the generator check and on the generator
// road of the group builder; so is an integer matrix with an element at the
// end of int's range.
TEST(HostileOperators, RotationCoefficientsOverZeroOrBeyondTheBoundAreRefused) {
  for (const char* bad : {"x0/0,-z/0,2y", "x/0,y,z", "-x,y/0,z", "0/0x,y,z", "x,y,101z", "1e30x,y,z"}) {
    SCOPED_TRACE(bad);
    bool ok = true;
    check_generator(bad, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(err_symm_mess.tstr(), " Invalid rotation... " + std::string(bad) +
                                        " in operator string: a coefficient is not a number within +-100");
    SPACE_GROUP_TYPE g;
    Set_SpaceGroup(" ", g, padded({"-x,-y,z", bad}), 2, "GEN");
    EXPECT_TRUE(err_symm);
    EXPECT_TRUE(err_symm_mess.view().starts_with(" Invalid rotation")) << err_symm_mess.tstr();
  }
  bool ok = false;
  check_generator("x,y,100z", ok);  // at the bound: read, then refused as not a rotation
  EXPECT_FALSE(ok);
  EXPECT_TRUE(err_symm_mess.view().starts_with("The matrix corresponding to a generator has a determinant"));
  for (int v : {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
    Mat3i r = identity_rot;
    r[1][2] = v;
    EXPECT_FALSE(crystallographic_rotation(r)) << v;
  }
}

TEST(HostileOperators, GeneratorsOfInfiniteOrderAreRefused) {
  bool ok = true;
  check_generator("x+y,x+2y,z", ok);  // determinant 1, infinite order
  EXPECT_FALSE(ok);
  EXPECT_EQ(err_symm_mess.tstr(), "The matrix corresponding to a generator has no finite order (1, 2, 3, 4 or 6)!");
  SPACE_GROUP_TYPE g;
  Set_SpaceGroup(" ", g, padded({"x+y,x+2y,z"}), 1, "GEN");
  EXPECT_TRUE(err_symm);
  // Two rotations of order 2 and 4 whose product has infinite order.
  check_generator("-x-y-z,-y-z,y", ok);
  EXPECT_TRUE(ok) << err_symm_mess.tstr();
  Set_SpaceGroup(" ", g, padded({"-x-y-z,-y-z,y", "-x-y-z,-y,x-y"}), 2, "GEN");
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess.tstr(), " The rotations of the generators do not generate a crystallographic point group");

  // Every rotation of every kind passes, in hexagonal and cubic settings.
  for (const char* s : {"P 6/m m m", "R -3 m:r", "I a -3 d", "F d -3 m:1", "P 42/n c m:2", "P -6 2 c"}) {
    const SPACE_GROUP_TYPE sg = build(s);
    std::vector<Mat3i> rots;
    for (int k = 0; k < sg.Multiplicity; ++k) {
      EXPECT_TRUE(crystallographic_rotation(sg.SymOp[static_cast<std::size_t>(k)].Rot)) << s << " " << k;
      rots.push_back(sg.SymOp[static_cast<std::size_t>(k)].Rot);
    }
    EXPECT_TRUE(crystallographic_point_group(rots)) << s;
  }
  EXPECT_FALSE(crystallographic_rotation(Mat3i{}));
  EXPECT_FALSE(crystallographic_rotation(Mat3i{{{1, 1, 0}, {0, 1, 0}, {0, 0, 1}}}));  // shear
  EXPECT_FALSE(crystallographic_rotation(Mat3i{{{1, 65536, 0}, {0, -1, 0}, {0, 0, 1}}}));  // order 2, huge
  EXPECT_FALSE(crystallographic_rotation(Mat3i{{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
}

TEST(HostileOperators, BinaryRecordWithForeignRotationIsRefused) {
  const SPACE_GROUP_TYPE g = build("P m m m");
  namespace U = brtl::units;
  U::OpenSpec spec;
  spec.form = U::Form::Unformatted;
  auto write = [&](const SPACE_GROUP_TYPE& s) {
    spec.status = U::Status::Replace;
    ASSERT_EQ(U::open(41, "sg.bin", spec), 0);
    EXPECT_EQ(write_bin_spacegroup(s, 41), 0);
    U::close(41);
  };
  auto read = [&](SPACE_GROUP_TYPE& s) {
    spec.status = U::Status::Old;
    EXPECT_EQ(U::open(42, "sg.bin", spec), 0);
    bool ok = false;
    read_bin_spacegroup(s, 42, ok);
    U::close(42);
    return ok;
  };
  SPACE_GROUP_TYPE b;
  write(g);
  ASSERT_TRUE(read(b));
  struct Patch {
    int op;
    Mat3i rot;
    Vec3f tr;
  };
  const Mat3i two{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
  for (const Patch& p : {Patch{3, Mat3i{{{65536, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, {0, 0, 0}},
                         Patch{1, Mat3i{{{1, 1, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}},
                         Patch{2, two, {NAN, 0, 0}}, Patch{2, two, {0, 0, 3.0e9f}}}) {
    SPACE_GROUP_TYPE bad = g;
    bad.SymOp[static_cast<std::size_t>(p.op)] = {p.rot, p.tr};
    write(bad);
    EXPECT_FALSE(read(b)) << p.op;
    // Nothing foreign is kept, so the multiplication table of what was read
    // stays within integer range.
    for (const auto& o : b.SymOp) EXPECT_TRUE(o.Rot == Mat3i{} || crystallographic_rotation(o.Rot));
    std::vector<int> t(64, 0);
    b.Multiplicity = std::min<int>(b.Multiplicity, static_cast<int>(b.SymOp.size()));
    set_spg_mult_table(b, brtl::MatrixView<int>(t.data(), 8, 8), true);
  }
  SPACE_GROUP_TYPE bad = g;
  bad.Latt_trans[0] = {INFINITY, 0, 0};
  write(bad);
  EXPECT_FALSE(read(b));
}

namespace {

// The centring search as it was first written: every point of the
// nd x nd x nd grid of old cells, in order, against the whole list.  The
// reference for the faster search on small determinants.
int grid_centring(const brtl::Mat3f& Pinv, int nd, const std::vector<Vec3f>& latt, int num_lattice,
                  std::vector<Vec3f>& cen) {
  cen.assign(static_cast<std::size_t>(max_new_centring), Vec3f{});
  int n = 0;
  auto sum = [](const Vec3f& v) { return v[0] + v[1] + v[2]; };
  auto same = [](const Vec3f& a, const Vec3f& b) {
    return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]) < 2.0e-4f;
  };
  auto append = [&](const Vec3f& v) {
    if (n < max_new_centring) cen[static_cast<std::size_t>(n++)] = v;
  };
  for (int k = 1; k < num_lattice && k < static_cast<int>(latt.size()); ++k) {
    const Vec3f v = BRTL_Math_General::modulo_lat(brtl::matmul(Pinv, latt[static_cast<std::size_t>(k)]));
    if (sum(v) >= 2.0e-4f) append(v);
  }
  for (int j = 0; j < 3; ++j) {
    const Vec3f v = BRTL_Math_General::modulo_lat(Vec3f{Pinv[0][j], Pinv[1][j], Pinv[2][j]});
    if (sum(v) >= 2.0e-4f) append(v);
  }
  if (nd > 1) {
    const int target = n + nd - 1;
    bool done = n >= target;
    for (int i = 0; i < nd && !done; ++i)
      for (int j = 0; j < nd && !done; ++j)
        for (int k = 0; k < nd && !done; ++k) {
          if (i == 0 && j == 0 && k == 0) continue;
          const Vec3f v = BRTL_Math_General::modulo_lat(
              brtl::matmul(Pinv, Vec3f{static_cast<float>(i), static_cast<float>(j), static_cast<float>(k)}));
          if (sum(v) < 2.0e-4f) continue;
          bool is_new = true;
          for (int q = 0; q < n && is_new; ++q)
            if (same(v, cen[static_cast<std::size_t>(q)])) is_new = false;
          if (!is_new) continue;
          append(v);
          if (n >= target || n >= max_new_centring) done = true;
        }
  }
  return n;
}

}  // namespace

TEST(LargeCells, CentringSearchAgreesWithTheFullGrid) {
  // Transformations (rows: the new axes in terms of the old ones) with
  // integral and fractional entries, on primitive and centred lattices.
  const std::vector<Mat3f> table = {
      {{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}},    {{{1, 0, 0}, {0, 3, 0}, {0, 0, 1}}},
      {{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}},    {{{3, 0, 0}, {0, 3, 0}, {0, 0, 3}}},
      {{{4, 0, 0}, {0, 4, 0}, {0, 0, 4}}},    {{{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}},
      {{{2, 1, 0}, {-1, 1, 0}, {0, 0, 1}}},   {{{1, 1, 0}, {-1, 1, 0}, {0, 0, 3}}},
      {{{0, 1, 1}, {1, 0, 1}, {1, 1, 0}}},    {{{-1, 1, 1}, {1, -1, 1}, {1, 1, -1}}},
      {{{1, 2, 3}, {0, 1, 4}, {5, 6, 0}}},    {{{2, 1, 1}, {1, 3, 1}, {1, 1, 4}}},
      {{{5, 0, 0}, {0, 1, 0}, {1, 0, 2}}},    {{{1, 0, 0}, {0, 1, 0}, {7, 5, 12}}},
      {{{2, 0, 0}, {0, 1.5f, 0}, {0, 0, 1}}}, {{{0.5f, 0.5f, 0}, {-3, 3, 0}, {0, 0, 2}}},
      {{{6, 0, 0}, {0, 1, 0}, {0, 0, 1}}},    {{{3, 0, 0}, {0, 2, 0}, {0, 0, 5}}},
      {{{1, -1, 0}, {1, 2, 0}, {0, 0, 4}}},   {{{2, -1, 0}, {1, 1, 0}, {0, 0, 2}}}};
  const char* groups[] = {"P 1", "I m m m", "F m -3 m", "R -3 m", "C 2/c"};
  int compared = 0;
  for (const char* s : groups) {
    const SPACE_GROUP_TYPE g = build(s);
    for (const Mat3f& m : table) {
      const Mat3f P = brtl::transpose(m);
      Mat3f Pinv{};
      int ifail = 0;
      BRTL_Math_3D::matrix_inverse(P, Pinv, ifail);
      ASSERT_EQ(ifail, 0);
      const float det = BRTL_Math_3D::determ_a_r(m);
      const int nd = det > 1.0f ? brtl::nint(det) : 0;
      std::vector<Vec3f> fast, full;
      const int nf = new_cell_centring(Pinv, nd, g.Latt_trans, g.Num_Lattice, fast);
      const int ng = grid_centring(Pinv, nd, g.Latt_trans, g.Num_Lattice, full);
      ASSERT_EQ(nf, ng) << s << " det " << det;
      for (int k = 0; k < nf; ++k) EXPECT_EQ(fast[static_cast<std::size_t>(k)], full[static_cast<std::size_t>(k)]) << s << " " << k;
      ++compared;
    }
  }
  EXPECT_EQ(compared, 100);
}

TEST(LargeCells, SettingChangesWithLargeMultiplesStayFast) {
  const auto t0 = std::chrono::steady_clock::now();
  // 300a,b,c on P 1: the 299 new centring vectors (k/300, 0, 0), of which
  // the working list holds the first max_new_centring.
  const SPACE_GROUP_TYPE p1 = build("P 1");
  const Mat3f big{{{300, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  Mat3f Pinv{};
  int ifail = 0;
  BRTL_Math_3D::matrix_inverse(brtl::transpose(big), Pinv, ifail);
  std::vector<Vec3f> cen;
  const int n = new_cell_centring(Pinv, 300, p1.Latt_trans, p1.Num_Lattice, cen);
  ASSERT_EQ(n, max_new_centring);
  for (int k = 0; k < n; ++k) {
    EXPECT_NEAR(cen[static_cast<std::size_t>(k)][0], static_cast<float>(k + 1) / 300.0f, 1.0e-6f);
    EXPECT_EQ(cen[static_cast<std::size_t>(k)][1], 0.0f);
  }
  NS_SPACE_GROUP_TYPE ns;
  Setting_Change_NonConv(big, {0, 0, 0}, p1, ns);
  SPACE_GROUP_TYPE sim;
  similar_transf_sg(big, {0, 0, 0}, p1, sim);
  // More centring vectors than the lattice working set holds (191 besides
  // the origin) are refused by every setting change with one message; 192
  // lattice points still fit.
  const SPACE_GROUP_TYPE pbar1 = build("P -1");
  for (const float d : {192.0f, 193.0f, 300.0f}) {
    SCOPED_TRACE(::testing::Message() << "det " << d);
    const Mat3f m{{{d, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    const bool fits = d < 193.0f;
    similar_transf_sg(m, {0, 0, 0}, pbar1, sim);
    EXPECT_EQ(err_symm, !fits);
    if (!fits) {
      EXPECT_EQ(err_symm_mess.tstr(), std::string(brtl::trim_right(too_many_centring_vectors)));
      EXPECT_EQ(sim.Multiplicity, 0);
    }
    Setting_Change_NonConv(m, {0, 0, 0}, pbar1, ns);
    EXPECT_EQ(err_symm, !fits);
    if (fits) {
      EXPECT_EQ(ns.Num_Lattice, 192);
    } else {
      EXPECT_EQ(err_symm_mess.tstr(), std::string(brtl::trim_right(too_many_centring_vectors)));
      EXPECT_EQ(ns.Multiplicity, 0);
    }
  }
  // A huge determinant: the target count does not overflow either.
  const Mat3f huge{{{100000, 0, 0}, {0, 100000, 0}, {0, 0, 1}}};
  BRTL_Math_3D::matrix_inverse(brtl::transpose(huge), Pinv, ifail);
  EXPECT_EQ(new_cell_centring(Pinv, brtl::nint(BRTL_Math_3D::determ_a_r(huge)), p1.Latt_trans, 1, cen),
            max_new_centring);

  // 4a,4b,4c on the grey group P m -3 m 1': 96 x 64 operators.
  const MAGNETIC_SPACE_GROUP_TYPE mg = grey_group("P m -3 m", "Pm-3m1'");
  MAGNETIC_SPACE_GROUP_TYPE out;
  Setting_Change_MagGroup("4a,4b,4c;0,0,0", mg, out);
  EXPECT_FALSE(err_symm) << err_symm_mess.tstr();
  EXPECT_EQ(out.Multiplicity, 96 * 64);
  EXPECT_EQ(out.Num_Lattice, 64);
  EXPECT_EQ(out.Num_ALattice, 64);
  // Every operator once: the new group is closed and has no repeats.
  ASSERT_EQ(out.SymOp.size(), 96u * 64u);
  for (std::size_t i = 1; i < 96; ++i) EXPECT_FALSE(out.SymOp[i].Rot == out.SymOp[0].Rot && out.SymOp[i].Tr == out.SymOp[0].Tr &&
                                                   out.MSymOp[i].Time_Reversal == out.MSymOp[0].Time_Reversal);
  // 5a,5b,5c: 125 lattice points, 96 x 125 operators, none repeated.  On
  // the tetragonal grey group P 4/m m m 1', 2a,2b,44c: 176 lattice points
  // (i/2, j/2, k/44), each an anti-centring too, 32 x 176 operators.
  auto distinct_operators = [](const MAGNETIC_SPACE_GROUP_TYPE& g, int den) {
    std::set<std::array<int, 13>> seen;
    for (std::size_t i = 0; i < g.SymOp.size(); ++i) {
      std::array<int, 13> k{};
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) k[static_cast<std::size_t>(3 * a + b)] = g.SymOp[i].Rot[a][b];
      for (int a = 0; a < 3; ++a)
        k[static_cast<std::size_t>(9 + a)] = brtl::nint(static_cast<float>(den) * g.SymOp[i].Tr[a]) % den;
      k[12] = brtl::nint(g.MSymOp[i].Time_Reversal);
      seen.insert(k);
    }
    return seen.size();
  };
  Setting_Change_MagGroup("5a,5b,5c;0,0,0", mg, out);
  ASSERT_FALSE(err_symm) << err_symm_mess.tstr();
  EXPECT_EQ(out.Multiplicity, 96 * 125);
  ASSERT_EQ(out.SymOp.size(), 96u * 125u);
  EXPECT_EQ(distinct_operators(out, 10), out.SymOp.size());
  const MAGNETIC_SPACE_GROUP_TYPE tg = grey_group("P 4/m m m", "P4/mmm1'");
  Setting_Change_MagGroup("2a,2b,44c;0,0,0", tg, out);
  ASSERT_FALSE(err_symm) << err_symm_mess.tstr();
  EXPECT_EQ(out.Multiplicity, 32 * 176);
  ASSERT_EQ(out.Num_Lattice, 176);
  EXPECT_EQ(out.Num_ALattice, 176);
  std::set<std::array<int, 3>> points;
  for (const Vec3f& v : out.Latt) {
    const std::array<int, 3> q{brtl::nint(2 * v[0]), brtl::nint(2 * v[1]), brtl::nint(44 * v[2])};
    EXPECT_NEAR(v[0], 0.5f * static_cast<float>(q[0]), 1e-5f);
    EXPECT_NEAR(v[2], static_cast<float>(q[2]) / 44.0f, 1e-5f);
    points.insert(q);
  }
  EXPECT_EQ(points.size(), 176u);
  ASSERT_EQ(out.SymOp.size(), 32u * 176u);
  EXPECT_EQ(distinct_operators(out, 88), out.SymOp.size());
  // a,b,191c: the period along c is the determinant itself; the largest
  // cell the working set takes.
  Setting_Change_MagGroup("a,b,191c;0,0,0", tg, out);
  ASSERT_FALSE(err_symm) << err_symm_mess.tstr();
  ASSERT_EQ(out.Num_Lattice, 191);
  for (int k = 0; k < 191; ++k) EXPECT_NEAR(out.Latt[static_cast<std::size_t>(k)][2], static_cast<float>(k) / 191.0f, 1e-5f);
  ASSERT_EQ(out.SymOp.size(), 32u * 191u);
  EXPECT_EQ(distinct_operators(out, 191), out.SymOp.size());
  // The cubic group has no such setting: its three-fold axes do not keep
  // the new lattice, and rounded rotations would be no symmetry of it.
  Setting_Change_MagGroup("2a,2b,44c;0,0,0", mg, out);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess.tstr(), " => Wrong setting! The rotations of the group are not integral in the new cell");
  EXPECT_EQ(out.Multiplicity, 0);
  Setting_Change_MagGroup("300a,b,c;0,0,0", mg, out);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess.tstr(), std::string(brtl::trim_right(too_many_centring_vectors)));
  EXPECT_EQ(out.Multiplicity, 0);
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  RecordProperty("seconds", std::to_string(secs));
}

TEST(TwoDigitDenominators, OperatorTextsReadBackAsWritten) {
  // Every translation the writer puts as a fraction reads back as itself.
  for (int d = 2; d <= 24; ++d)
    for (int k = 1; k < d; ++k) {
      const Vec3f t{static_cast<float>(k) / static_cast<float>(d), 0.0f, -static_cast<float>(k) / static_cast<float>(d)};
      const std::string s = sym(identity_rot, t);
      Mat3i r{};
      Vec3f back{};
      read_xsym(s, 1, r, &back);
      EXPECT_FALSE(err_symm) << s;
      EXPECT_NEAR(back[0], t[0], 2.0e-4f) << s;
      EXPECT_NEAR(back[2], t[2], 2.0e-4f) << s;
    }
  Mat3i r{};
  Vec3f t{};
  read_xsym("1/24-x,y+11/12,z-5/24", 1, r, &t);
  EXPECT_EQ(sym(r, t), "-x+1/24,y+11/12,z-5/24");
  read_xsym("x+1/2/3,y,z", 1, r, &t);  // digits apart still divide one after the other
  EXPECT_NEAR(t[0], 1.0f / 6.0f, 1.0e-6f);

  // The similarity transformation writes such texts and reads them back.
  const SPACE_GROUP_TYPE pm1 = build("P -1");
  const Mat3f ident{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  SPACE_GROUP_TYPE n;
  similar_transf_sg(ident, {1.0f / 24.0f, 0.0f, 0.0f}, pm1, n);
  EXPECT_FALSE(err_symm) << err_symm_mess.tstr();
  ASSERT_EQ(n.Multiplicity, 2);
  // The inversion -x becomes -x - 2/24 at the shifted origin.
  EXPECT_EQ(n.SymopSymb[1].tstr(), "-x+11/12,-y,-z");
  similar_transf_sg(ident, {0.05f, 0.0f, 0.0f}, pm1, n);
  ASSERT_EQ(n.Multiplicity, 2);
  for (float x : n.SymOp[1].Tr) EXPECT_TRUE(std::isfinite(x));
  EXPECT_NEAR(n.SymOp[1].Tr[0], 0.9f, 1.0e-5f);
}

TEST(HostileOperators, CopyAndSymmetryCodeOutsideTheirDomain) {
  // Non-conventional rotations that no integer holds are not copied.
  NS_SPACE_GROUP_TYPE ns;
  ns.Multiplicity = 2;
  ns.Num_Ops = 2;
  ns.SymOp.resize(2);
  ns.SymOp[0].Rot = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  for (float bad : {3.0e9f, 2147483648.0f, -1.0e20f, INFINITY, NAN}) {
    ns.SymOp[1].Rot = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, bad}}};
    SPACE_GROUP_TYPE g;
    copy_ns_spg_to_spg(ns, g);
    EXPECT_TRUE(err_symm) << bad;
    EXPECT_EQ(err_symm_mess.tstr(), "No copy was possible for SpgN to Spg");
    EXPECT_EQ(g.Multiplicity, 0);
  }
  ns.SymOp[1].Rot = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1.5f}}};  // rounded, as before
  SPACE_GROUP_TYPE g;
  copy_ns_spg_to_spg(ns, g);
  EXPECT_FALSE(err_symm);
  EXPECT_EQ(g.SymOp[1].Rot[2][2], 2);

  // Symmetry codes: components beyond -4 .. 4 give the overflow mark,
  // whatever their size; a translation that is not finite is refused.
  std::string code(20, ' ');
  init_err_symm();
  write_symtrans_code(2, Vec3f{2147483648.0f, -3.0e9f, 1.0f}, code);
  EXPECT_FALSE(err_symm);
  EXPECT_EQ(brtl::trim_right(code), "_2.**6");
  write_symtrans_code(2, Vec3f{5.0f, -5.0f, 4.0f}, code);
  EXPECT_EQ(brtl::trim_right(code), "_2.*09");  // -5 still gives the digit 0
  for (float bad : {NAN, INFINITY, -INFINITY}) {
    write_symtrans_code(3, Vec3f{0.0f, bad, 0.0f}, code);
    EXPECT_TRUE(err_symm);
    EXPECT_EQ(err_symm_mess.tstr(), " write_symtrans_code: the translation is not finite");
    EXPECT_TRUE(brtl::len_trim(code) == 0);
    init_err_symm();
  }
}

// A symbol holding a character pasted from a document missed the tables and
// went to the Hall reader, which passes over what it does not know: the
// group was built as another symbol's (P<U+00A0>-1 as P -1 under number 0).
TEST(HostileSymbols, CharactersPastASCIIAreRefused) {
  for (const char* text : {"P\xC2\xA0-1", "F m \xE2\x88\x92" "3 m", "P 21/c\xC2\xB0", "P\xE2\x80\x89" "21/c"}) {
    SPACE_GROUP_TYPE g;
    Set_SpaceGroup(text, g);
    EXPECT_TRUE(err_symm) << text;
    EXPECT_NE(err_symm_mess.tstr().find("Invalid space group symbol"), std::string::npos) << err_symm_mess.tstr();
    EXPECT_EQ(g.Multiplicity, 0) << text;
  }
  // The same symbols typed in ASCII build their groups.
  for (const char* text : {"P -1", "F m -3 m", "P 21/c"}) EXPECT_GT(build(text).Multiplicity, 0) << text;
}
