// The shipped data base checked against its own invariants and against an
// independent source (spglib's magnetic data base, tests/data fixture).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>
#include <vector>

#include "mag_test_util.h"

using namespace magtest;

namespace {

// One symmetry operator in exact integers, so that sets of operators can be compared without a
// tolerance. tinv is the time-inversion sign: it multiplies the moment in axial().
struct Op {
  Mat W;
  Vec w;  // 24ths
  int tinv;
  // The tie holds references, so ordering compares W, then w, then tinv without copying. std::set
  // needs this order; two operators that differ in the time-inversion sign alone stay distinct.
  auto key() const { return std::tie(W, w, tinv); }
  bool operator<(const Op& o) const { return key() < o.key(); }
  bool operator==(const Op& o) const { return key() == o.key(); }
};

struct Description {
  std::vector<Op> ops;
  std::vector<Vec> lattice;  // 24ths
};

// Collects the operators and lattice vectors of group g in the BNS or the OG setting. The
// accessors count from 1, the arrays here from 0. Ask for OG with type 4 groups alone: the others
// have an OG lattice count of 0, which would leave full_list empty.
Description description(int g, bool og) {
  Description d;
  const int n = M::op_count(g);
  for (int j = 1; j <= n; ++j) {
    const int k = og ? M::og_op_point(j, g) : M::bns_op_point(j, g);
    const int den = og ? M::og_op_trans_den(j, g) : M::bns_op_trans_den(j, g);
    // in24 divides 24 by den in integers, so a denominator such as 5 would be truncated to a wrong
    // translation. With den 4, a numerator of 3 becomes 18.
    EXPECT_EQ(24 % den, 0) << g;
    Vec w;
    for (int i = 1; i <= 3; ++i) w[i - 1] = in24(og ? M::og_op_trans_num(i, j, g) : M::bns_op_trans_num(i, j, g), den);
    d.ops.push_back({point_matrix(g, k), w, og ? M::og_op_time_inv(j, g) : M::bns_op_time_inv(j, g)});
  }
  const int nl = og ? M::og_lattice_count(g) : M::bns_lattice_count(g);
  for (int k = 1; k <= nl; ++k) {
    const int den = og ? M::og_lattice_den(k, g) : M::bns_lattice_den(k, g);
    Vec v;
    for (int i = 1; i <= 3; ++i) v[i - 1] = in24(og ? M::og_lattice_num(i, k, g) : M::bns_lattice_num(i, k, g), den);
    d.lattice.push_back(v);
  }
  return d;
}

// The operators combined with every lattice vector; translations reduced
// mod 1 when `reduce` (right for a description whose lattice holds the unit
// vectors).
std::vector<Op> full_list(const Description& d, bool reduce) {
  std::vector<Op> s;
  for (const Op& o : d.ops)
    for (const Vec& l : d.lattice) {
      const Vec t{o.w[0] + l[0], o.w[1] + l[1], o.w[2] + l[2]};
      // With reduction, 18 + 12 = 30 becomes 6, that is 3/4 + 1/2 = 1/4 modulo 1. Without it the
      // sum is kept as it is, which the OG setting needs.
      s.push_back({o.W, reduce ? mod24(t) : t, o.tinv});
    }
  return s;
}

std::set<Op> full_set(const Description& d) {
  const std::vector<Op> v = full_list(d, true);
  return std::set<Op>(v.begin(), v.end());
}

// A Wyckoff position as the affine map R x + t of the free parameters, t in 24ths, with S mapping
// the free moment components to the moment.
struct Position {
  Mat R, S;
  Vec t;
};

Position position(int g, bool og, int s, int p) {
  Position q;
  const int den = og ? M::og_pos_offset_den(p, s, g) : M::bns_pos_offset_den(p, s, g);
  EXPECT_EQ(24 % den, 0) << g;
  for (int i = 1; i <= 3; ++i) {
    q.t[i - 1] = in24(og ? M::og_pos_offset_num(i, p, s, g) : M::bns_pos_offset_num(i, p, s, g), den);
    for (int j = 1; j <= 3; ++j) {
      q.R[i - 1][j - 1] = og ? M::og_pos_coord(i, j, p, s, g) : M::bns_pos_coord(i, j, p, s, g);
      q.S[i - 1][j - 1] = og ? M::og_pos_moment(i, j, p, s, g) : M::bns_pos_moment(i, j, p, s, g);
    }
  }
  return q;
}

// a - b lies in the lattice: the first three vectors are its basis, the
// others centrings.
bool lattice_equiv(const Description& d, const Vec& a, const Vec& b) {
  Mat B{};
  // The basis vectors become the columns of B. They must be linearly independent, or db is 0 and
  // the remainders below divide by zero.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) B[i][j] = d.lattice[j][i];
  const long db = det(B);
  Mat adj{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Cyclic indices give the cofactors with their signs built in. For i = 0, j = 1 the rows are
      // 2, 0 and the columns 1, 2, which yields the negated minor without a separate sign factor.
      const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
      adj[i][j] = B[r0][c0] * B[r1][c1] - B[r0][c1] * B[r1][c0];
    }
  for (const Vec& l : d.lattice) {
    // The difference is a lattice vector if B^-1 times it is integral, tested as adj * v divisible
    // by det(B) to stay in integers. For B = 24 I, det is 13824 and adj is 576 I: a shift of 24
    // gives 13824 and passes, a shift of 12 gives 6912 and fails. Subtracting a basis vector
    // changes nothing; subtracting a centring tests that coset.
    const Vec c = mul(adj, Vec{a[0] - b[0] - l[0], a[1] - b[1] - l[1], a[2] - b[2] - l[2]});
    if (c[0] % db == 0 && c[1] % db == 0 && c[2] % db == 0) return true;
  }
  return false;
}

Mat axial(const Op& o, const Mat& m) {
  Mat r = mul(o.W, m);
  // Moments are axial vectors, so an improper operator brings an extra sign. A mirror diag(-1, 1,
  // 1) has det -1 and takes (mx, my, mz) to (mx, -my, -mz); time inversion negates that again. The
  // columns of m are transformed independently.
  const long f = det(o.W) * o.tinv;
  for (auto& row : r)
    for (long& x : row) x *= f;
  return r;
}

int rank3(const std::array<std::array<double, 3>, 3>& a) {
  // Gaussian elimination with a tolerance.
  auto m = a;
  int r = 0;
  for (int c = 0; c < 3 && r < 3; ++c) {
    int piv = r;
    for (int i = r; i < 3; ++i)
      if (std::abs(m[i][c]) > std::abs(m[piv][c])) piv = i;
    // A column without a pivot does not advance r, so the same row is tried with the next column.
    // The tolerance absorbs the rounding left by the averaged projector.
    if (std::abs(m[piv][c]) < 1e-9) continue;
    std::swap(m[piv], m[r]);
    for (int i = 0; i < 3; ++i)
      if (i != r) {
        const double f = m[i][c] / m[r][c];
        for (int j = 0; j < 3; ++j) m[i][j] -= f * m[r][j];
      }
    ++r;
  }
  return r;
}

class MagneticDatabase : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {}
  void SetUp() override {
    // The override must be set before the read, which finds the data base through ONDREL. A failed
    // assertion here keeps the test body from running on empty tables.
    use_shipped_data();
    M::Read_Magnetic_Data();
    ASSERT_FALSE(M::err_magdata) << M::err_magdata_mess.tstr();
  }
  void TearDown() override { brtl::env::clear_overrides(); }
};

}  // namespace

TEST_F(MagneticDatabase, CountsAndOrder) {
  std::map<int, int> types;
  int max_ops = 0, max_lat = 0, max_sites = 0, max_pos = 0;
  for (int g = 1; g <= M::MAG_GROUP_COUNT; ++g) {
    ++types[M::mag_type(g)];
    max_ops = std::max(max_ops, M::op_count(g));
    max_lat = std::max({max_lat, M::bns_lattice_count(g), M::og_lattice_count(g)});
    max_sites = std::max(max_sites, M::site_count(g));
    for (int s = 1; s <= M::site_count(g); ++s) max_pos = std::max(max_pos, M::site_position_count(s, g));
    EXPECT_EQ(M::bns_number(g).tstr(),
              std::to_string(M::bns_number_parts(1, g)) + "." + std::to_string(M::bns_number_parts(2, g)));
    if (g > 1) {  // BNS order
      // Strict ordering of the pairs also rules out duplicate BNS numbers.
      EXPECT_LT(std::make_pair(M::bns_number_parts(1, g - 1), M::bns_number_parts(2, g - 1)),
                std::make_pair(M::bns_number_parts(1, g), M::bns_number_parts(2, g)));
    }
    EXPECT_EQ(M::og_lattice_count(g) > 0, M::mag_type(g) == 4) << g;
  }
  EXPECT_EQ(types, (std::map<int, int>{{1, 230}, {2, 230}, {3, 674}, {4, 517}}));
  // These maxima equal the limits the reader accepts (96 operators, 6 lattice vectors, 27 sites,
  // 96 positions), so the shipped data fills the tables exactly to their bounds.
  EXPECT_EQ(max_ops, 96);
  EXPECT_EQ(max_lat, 6);
  EXPECT_EQ(max_sites, 27);
  EXPECT_EQ(max_pos, 96);
  EXPECT_EQ(M::nonhex_op_name(48).tstr(), "-4y");
  EXPECT_EQ(M::nonhex_op_xyz(48).tstr(), "-z,-y,x");
  EXPECT_EQ(M::nonhex_op_matrix(1, 3, 48), -1);  // row 1 is -z
  EXPECT_EQ(M::hex_op_xyz(24).tstr(), "y,x,z");
  EXPECT_EQ(M::bns_symbol(1651).tstr(), "Ia'-3'd'");
  EXPECT_EQ(M::bns_symbol(3).tstr(), "P_S1");
  EXPECT_EQ(M::og_symbol(3).tstr(), "P_2s1");
  // Outside the tables: zeros and blanks, never a fault.
  EXPECT_EQ(M::op_count(0), 0);
  EXPECT_EQ(M::bns_op_point(97, 1), 0);
  EXPECT_EQ(M::bns_symbol(1652).tstr(), "");
  EXPECT_LT(M::mag_tables_bytes(), std::size_t(32) << 20);
}

// Every Wyckoff orbit is the image of its first position under the
// operators and the lattice, coordinates and moments alike, and the moment
// matrix of the first position spans the axial vectors left invariant by
// its site symmetry (m' = det(W) W m, negated by primed operators).
TEST_F(MagneticDatabase, WyckoffOrbitsAndMomentMatrices) {
  int checked_sites = 0;
  for (int g = 1; g <= M::MAG_GROUP_COUNT; ++g) {
    for (bool og : {false, true}) {
      // Other types store no OG lattice, so lattice_equiv would have no basis to work with.
      if (og && M::mag_type(g) != 4) continue;
      const Description d = description(g, og);
      for (int s = 1; s <= M::site_count(g); ++s) {
        const int np = M::site_position_count(s, g);
        std::vector<Position> pos;
        for (int p = 1; p <= np; ++p) pos.push_back(position(g, og, s, p));
        const Position& first = pos[0];
        std::vector<bool> hit(np, false);
        std::array<std::array<double, 3>, 3> proj{};
        int nstab = 0;
        for (const Op& o : d.ops) {
          // Applying (W, w) to R x + t gives W R x + (W t + w). The operators need not be combined
          // with the lattice here, because lattice_equiv absorbs lattice shifts.
          const Mat R = mul(o.W, first.R);
          Vec t = mul(o.W, first.t);
          for (int i = 0; i < 3; ++i) t[i] += o.w[i];
          const Mat S = axial(o, first.S);
          bool found = false;
          // The search stops at the first match, so a position listed twice leaves its second copy
          // unhit and fails the count after the loop.
          for (int p = 0; p < np && !found; ++p)
            if (pos[p].R == R && lattice_equiv(d, t, pos[p].t)) {
              found = true;
              hit[p] = true;
              EXPECT_EQ(pos[p].S, S) << "group " << g << " site " << s << " position " << p + 1;
            }
          EXPECT_TRUE(found) << "group " << g << (og ? " OG" : " BNS") << " site " << s;
          // The operator returns the first position to itself up to a lattice vector, so it
          // belongs to the site symmetry.
          if (R == first.R && lattice_equiv(d, t, first.t)) {
            ++nstab;
            Mat I{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
            const Mat A = axial(o, I);
            for (int i = 0; i < 3; ++i)
              for (int j = 0; j < 3; ++j) proj[i][j] += A[i][j];
          }
        }
        EXPECT_EQ(std::count(hit.begin(), hit.end(), true), np) << "group " << g << " site " << s;
        // The mean of the site-symmetry matrices is the projector onto the invariant moments. For
        // the identity and a mirror diag(-1, 1, 1) it is (I + diag(1, -1, -1)) / 2 = diag(1, 0,
        // 0): a moment along x alone survives.
        for (auto& row : proj)
          for (double& x : row) x /= nstab;
        std::array<std::array<double, 3>, 3> S{}, PS{};
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) {
            S[i][j] = static_cast<double>(first.S[i][j]);
            for (int k = 0; k < 3; ++k) PS[i][j] += proj[i][k] * static_cast<double>(first.S[k][j]);
          }
        // An unchanged S shows that its columns are invariant, but a zero S would pass this too.
        // The equal ranks below show that the columns span the whole invariant space.
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) EXPECT_NEAR(PS[i][j], S[i][j], 1e-9) << "group " << g << " site " << s;
        EXPECT_EQ(rank3(S), rank3(proj)) << "group " << g << " site " << s;
        ++checked_sites;
      }
    }
  }
  // Guards against the loops passing because they had hardly anything to check.
  EXPECT_GT(checked_sites, 14000);
}

// For type 4 the stored transformation (M, o) takes every OG operator
// (W, w) to the BNS operator (M^-1 W M, M^-1 (w + W o - o)).
TEST_F(MagneticDatabase, Type4TransformationMapsOgOntoBns) {
  int n4 = 0;
  for (int g = 1; g <= M::MAG_GROUP_COUNT; ++g) {
    if (M::mag_type(g) != 4) continue;
    ++n4;
    Mat Mt{};
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) Mt[i - 1][j - 1] = M::bns_og_matrix(i, j, g);
    const long dm = det(Mt);
    ASSERT_NE(dm, 0) << g;
    // adjugate: M^-1 = adj / det
    Mat adj{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
        adj[i][j] = Mt[r0][c0] * Mt[r1][c1] - Mt[r0][c1] * Mt[r1][c0];
      }
    const long oden = M::bns_og_origin_den(g);
    ASSERT_EQ(24 % oden, 0);
    Vec o;
    for (int i = 1; i <= 3; ++i) o[i - 1] = in24(M::bns_og_origin(i, g), oden);
    // The BNS lattice is taken to hold the unit vectors, so its translations may be reduced modulo
    // 1.
    const std::set<Op> bns = full_set(description(g, false));
    std::set<Op> mapped;
    const Description ogd = description(g, true);
    // OG translations stay unreduced, since a unit vector of that setting need not be in its
    // lattice; they are reduced after the mapping, in BNS axes.
    for (const Op& op : full_list(ogd, false)) {
      Mat W = mul(mul(adj, op.W), Mt);
      bool integral = true;
      for (auto& row : W)
        for (long& x : row) {
          // The remainder must be tested before the division, which would truncate a non-integral
          // entry into a plausible one.
          integral = integral && x % dm == 0;
          x /= dm;
        }
      ASSERT_TRUE(integral) << g;
      Vec v = mul(op.W, o);
      for (int i = 0; i < 3; ++i) v[i] += op.w[i] - o[i];
      // With M = diag(2, 1, 1), det is 2 and adj is diag(1, 2, 2): an OG translation of 24 along x
      // becomes 24 / 2 = 12, half a BNS cell.
      Vec t = mul(adj, v);
      for (long& x : t) {
        ASSERT_EQ(x % dm, 0) << g;
        x /= dm;
      }
      mapped.insert({W, mod24(t), op.tinv});
    }
    // Set equality works both ways, catching missing and surplus operators; duplicates arising
    // from different lattice vectors have already merged.
    EXPECT_EQ(mapped, bns) << "group " << g << " " << M::bns_symbol(g).tstr();
  }
  EXPECT_EQ(n4, 517);
}

// The operators of every group equal those of spglib's data base, in the
// setting the fixture names; its two groups without such a setting are
// where the two sources disagree.
TEST_F(MagneticDatabase, OperatorsEqualIndependentSource) {
  std::ifstream in(std::string(BRTL_TEST_DATA) + "/magnetic_ops_spglib.txt");
  ASSERT_TRUE(in) << "fixture missing";
  std::string line;
  int groups = 0;
  std::vector<int> disagree;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::istringstream is(line);
    std::string tag, bns;
    int uni, type, n;
    is >> tag >> uni >> bns >> type >> n;
    // If a group's operator count did not match its lines, the next header would be misread and
    // stop the test here.
    ASSERT_EQ(tag, "G");
    Mat Q;
    Vec p;
    for (auto& row : Q)
      for (long& x : row) is >> x;
    for (long& x : p) is >> x;
    std::set<Op> ref;
    for (int k = 0; k < n; ++k) {
      std::getline(in, line);
      std::istringstream os(line);
      Op o;
      for (auto& row : o.W)
        for (long& x : row) os >> x;
      for (long& x : o.w) os >> x;
      os >> o.tinv;
      ref.insert(o);
    }
    ++groups;
    ASSERT_EQ(M::bns_number(uni).tstr(), bns);
    ASSERT_EQ(M::mag_type(uni), type) << bns;
    // A zero Q marks a group without a common setting. Its operator lines have been consumed
    // above, so skipping it leaves the stream at the next header.
    if (det(Q) == 0) {
      disagree.push_back(uni);
      continue;
    }
    // Q is a permutation: Q^-1 = Q^T.
    Mat Qt{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) Qt[i][j] = Q[j][i];
    std::set<Op> ours;
    for (const Op& o : full_set(description(uni, false))) {
      const Mat W = mul(mul(Qt, o.W), Q);
      Vec t = mul(Qt, o.w);
      // The shift p is added in the fixture's axes, after the permutation, so it is multiplied by
      // the new W; in the type 4 test the origin is applied before the change of axes.
      const Vec wp = mul(W, p);
      for (int i = 0; i < 3; ++i) t[i] += wp[i] - p[i];
      ours.insert({W, mod24(t), o.tinv});
    }
    EXPECT_EQ(ours, ref) << "group " << uni << " " << bns;
  }
  EXPECT_EQ(groups, 1651);
  // The exact list fails both when another group disagrees and when one of these two starts to
  // have a setting.
  EXPECT_EQ(disagree, (std::vector<int>{282, 284}));  // 37.184 and 37.186
}
