// The Levenberg-Marquardt core: the double instance against the published
// method's results on the More-Garbow-Hillstrom problems (fixture made with
// tools/gen_lm_mgh_cases.py), and the single-precision entries on their
// input checks, progress calls, stops and simple drivers.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_Math_General_predicates.h"
#include "BRTL_Optimization_LSQ.h"
#include "mgh_problems.h"

using namespace BRTL_Optimization_LSQ;

namespace {

// One line of the fixture: the problem and its size, the factor for the starting point, which
// driver to run, and the expected results. A kind of "der" selects lmder and anything else lmdif;
// njev is compared for lmder alone.
struct Case {
  std::string name, kind;
  int n = 0, m = 0, scale = 0, info = 0, nfev = 0, njev = 0;
  double fnorm0 = 0, fnorm = 0;
  std::vector<double> x;
};

// A file that cannot be opened gives an empty list, not an error; the caller has to check the
// number of cases.
std::vector<Case> read_cases() {
  std::ifstream in(std::string(BRTL_TEST_DATA) + "/lm_mgh_cases.txt");
  std::vector<Case> cases;
  std::string line;
  while (std::getline(in, line)) {
    // The empty test comes first so that line[0] is read only when there is a first character.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream is(line);
    Case c;
    is >> c.name >> c.n >> c.m >> c.scale >> c.kind >> c.info >> c.nfev >> c.njev >> c.fnorm0 >> c.fnorm;
    // The number of solution components is known only after n has been read, so x is sized here
    // and filled from the rest of the line.
    c.x.resize(static_cast<std::size_t>(c.n));
    for (auto& v : c.x) is >> v;
    cases.push_back(c);
  }
  return cases;
}

// Start points, as in the published test set (the scale multiplies them).
std::vector<double> start(const std::string& name, int n) {
  // Names in this table have a fixed n, and the argument n is ignored for them, so the fixture
  // must state the length given here. The remaining problems are sized by n below.
  static const std::map<std::string, std::vector<double>> x0 = {
      {"rosenbrock", {-1.2, 1.0}},
      {"helical_valley", {-1.0, 0.0, 0.0}},
      {"powell_singular", {3.0, -1.0, 0.0, 1.0}},
      {"freudenstein_roth", {0.5, -2.0}},
      {"bard", {1.0, 1.0, 1.0}},
      {"kowalik_osborne", {0.25, 0.39, 0.415, 0.39}},
      {"meyer", {0.02, 4000.0, 250.0}},
      {"box3d", {0.0, 10.0, 20.0}},
      {"jennrich_sampson", {0.3, 0.4}},
      {"brown_dennis", {25.0, 5.0, -5.0, -1.0}},
      {"osborne1", {0.5, 1.5, -1.0, 0.01, 0.02}},
      {"osborne2", {1.3, 0.65, 0.65, 0.7, 0.6, 3.0, 5.0, 7.0, 2.0, 4.5, 5.5}},
  };
  auto it = x0.find(name);
  if (it != x0.end()) return it->second;
  if (name == "watson") return std::vector<double>(static_cast<std::size_t>(n), 0.0);
  if (name == "brown_almost_linear") return std::vector<double>(static_cast<std::size_t>(n), 0.5);
  // Meant for the three linear problems, but any name not handled above ends here too; a misspelt
  // name is caught by problem(), not by this function.
  return std::vector<double>(static_cast<std::size_t>(n), 1.0);
}

// The list is built once and kept for the whole run, so the returned reference stays valid. An
// unknown name throws, which fails the test in place of skipping the case.
const mgh::Problem& problem(const std::string& name) {
  static const std::vector<mgh::Problem> all = mgh::problems();
  for (const auto& p : all)
    if (p.name == name) return p;
  throw std::runtime_error("unknown problem " + name);
}

}  // namespace

// The reference takes the machine precision from the published constant
// table, 2.22044604926e-16, a little above the exact 2^-52; passed as epsfcn
// it gives the same difference steps.
constexpr double ref_epsmch = 2.22044604926e-16;

TEST(LmCoreDouble, ReproducesPublishedResultsOnTestProblems) {
  const std::vector<Case> cases = read_cases();
  // Without this check a missing or shortened fixture would let the loop below pass with little or
  // nothing tested.
  ASSERT_GE(cases.size(), 60u);
  // The square root of 2^-52 is 2^-26, about 1.5e-8, and serves as the tolerance on both the sum
  // of squares and x.
  const double tol = std::sqrt(std::numeric_limits<double>::epsilon());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " n=" + std::to_string(c.n) + " m=" + std::to_string(c.m) +
                 " scale=" + std::to_string(c.scale) + " " + c.kind);
    const mgh::Problem& p = problem(c.name);
    std::vector<double> x = start(c.name, c.n);
    // For rosenbrock a scale of 10 turns (-1.2, 1) into (-12, 10). The zero start of watson is
    // unaffected by the scale.
    for (auto& v : x) v *= c.scale;
    std::vector<double> fvec(static_cast<std::size_t>(c.m));
    brtl::Matrix<double> fjac(c.m, c.n);
    std::vector<int> ipvt(static_cast<std::size_t>(c.n));
    int info = -99, nfev = 0, njev = 0;
    const int m = c.m, n = c.n;
    // Bridges the solver's spans and the vectors that Problem works on. It copies as many values
    // as f returns, so the fixture's m must not be smaller than that count.
    auto eval = [&](std::span<const double> xv, std::span<double> fv) {
      const mgh::Vec f = p.f(mgh::Vec(xv.begin(), xv.begin() + n), m);
      std::copy(f.begin(), f.end(), fv.begin());
    };
    if (c.kind == "der") {
      LmderModel<double> model = [&](int, int, std::span<const double> xv, std::span<double> fv,
                                     brtl::MatrixView<double> fj, int& iflag) {
        if (iflag == 1) eval(xv, fv);
        if (iflag == 2) {
          const mgh::Mat j = p.jac(mgh::Vec(xv.begin(), xv.begin() + n), m);
          for (int i = 0; i < m; ++i)
            for (int k = 0; k < n; ++k) fj(i, k) = j[i][k];
        }
      };
      // The gradient tolerance is 0, and nprint 0 means no progress calls. The evaluation limit is
      // 100 * (n + 1) here and twice that for lmdif, whose difference Jacobians each cost n
      // evaluations.
      lmder(model, m, n, x, fvec, fjac, tol, tol, 0.0, 100 * (n + 1), 1, 100.0, 0, info, nfev, njev, ipvt);
      EXPECT_EQ(njev, c.njev);
    } else {
      LmdifModel<double> model = [&](int, int, std::span<const double> xv, std::span<double> fv, int& iflag) {
        // Values 1 and 2 both want residuals, at a trial point or for a difference column; 0 would
        // be a progress call.
        if (iflag != 0) eval(xv, fv);
      };
      lmdif(model, m, n, x, fvec, tol, tol, 0.0, 200 * (n + 1), ref_epsmch, 1, 100.0,
            0, info, nfev, fjac, ipvt);
    }
    // The stop reason and the counts are compared exactly, so the iteration has to follow the
    // reference step for step. A harmless-looking reordering of arithmetic in the core can show up
    // here first.
    EXPECT_EQ(info, c.info);
    EXPECT_EQ(nfev, c.nfev);
    const double fnorm = BRTL_Math_General::euclidean_norm(m, fvec);
    // Relative tolerance above 1 and absolute below it. The bound on x is looser because the norm
    // is flat near a minimum: an expected x of 4000 may be off by 0.004.
    EXPECT_NEAR(fnorm, c.fnorm, 1e-9 * std::max(1.0, c.fnorm));
    for (int j = 0; j < n; ++j) EXPECT_NEAR(x[j], c.x[j], 1e-6 * std::max(1.0, std::fabs(c.x[j]))) << "x" << j + 1;
  }
}

// ---- Single precision: input checks, progress calls, stops -----------------

namespace {

// Rosenbrock model that logs its calls. The functions returned by der() and dif() hold a pointer
// to this object, so it must stay alive and in place while they are used.
struct Rosen {
  std::vector<int> flags;   // iflag of every call, in order
  std::vector<std::vector<float>> xs;  // x of every call
  int stop_at = 0;          // call number that sets iflag -1 (0: never)
  LmderModel<float> der() {
    return [this](int, int, std::span<const float> x, std::span<float> f, brtl::MatrixView<float> j, int& iflag) {
      // Logged before the stop below can overwrite iflag, so flags shows what the solver asked
      // for.
      flags.push_back(iflag);
      xs.emplace_back(x.begin(), x.end());
      if (iflag == 1) {
        f[0] = 10.0f * (x[1] - x[0] * x[0]);
        f[1] = 1.0f - x[0];
      } else if (iflag == 2) {
        j(0, 0) = -20.0f * x[0];
        j(0, 1) = 10.0f;
        j(1, 0) = -1.0f;
        j(1, 1) = 0.0f;
      }
      // Runs after the evaluation, so the stopping call still delivers its values. Progress calls
      // count towards stop_at as well.
      if (stop_at && static_cast<int>(flags.size()) == stop_at) iflag = -1;
    };
  }
  LmdifModel<float> dif() {
    return [this](int, int, std::span<const float> x, std::span<float> f, int& iflag) {
      flags.push_back(iflag);
      xs.emplace_back(x.begin(), x.end());
      if (iflag != 0) {
        f[0] = 10.0f * (x[1] - x[0] * x[0]);
        f[1] = 1.0f - x[0];
      }
      if (stop_at && static_cast<int>(flags.size()) == stop_at) iflag = -1;
    };
  }
};

}  // namespace

TEST(LmCoreSingle, SolvesRosenbrockWithBothJacobians) {
  for (bool numeric : {false, true}) {
    Rosen r;
    std::vector<float> x = {-1.2f, 1.0f}, fvec(2);
    brtl::Matrix<float> fjac(2, 2);
    std::vector<int> ipvt(2);
    // info starts at a value outside the accepted range 1 to 4, so a driver that left it unset
    // would fail the checks.
    int info = -9, nfev = 0, njev = 0;
    if (numeric)
      lmdif(r.dif(), 2, 2, x, fvec, 1e-5f, 1e-5f, 0.0f, 600, 0.0f, 1, 100.0f, 0, info, nfev, fjac, ipvt);
    else
      lmder(r.der(), 2, 2, x, fvec, fjac, 1e-5f, 1e-5f, 0.0f, 300, 1, 100.0f, 0, info, nfev, njev, ipvt);
    // 1 to 4 are the codes for convergence; the evaluation limit and tolerances that are too small
    // have higher codes.
    EXPECT_GE(info, 1) << numeric;
    EXPECT_LE(info, 4) << numeric;
    EXPECT_NEAR(x[0], 1.0f, 1e-4f);
    EXPECT_NEAR(x[1], 1.0f, 1e-4f);
  }
}

TEST(LmCoreSingle, ImproperInputCallsOnlyTheProgressRoutine) {
  struct Row {
    int m, n;
    float tol;
    int maxfev, mode;
  };
  // Each row breaks one rule: no parameters, fewer residuals than parameters, a negative
  // tolerance, no evaluations allowed, mode 2 without scales, and an unknown mode.
  for (const Row& c : {Row{2, 0, 1e-5f, 100, 1}, Row{1, 2, 1e-5f, 100, 1}, Row{2, 2, -1e-5f, 100, 1},
                       Row{2, 2, 1e-5f, 0, 1}, Row{2, 2, 1e-5f, 100, 2}, Row{2, 2, 1e-5f, 100, 3}}) {
    for (int nprint : {0, 1}) {
      Rosen r;
      std::vector<float> x = {-1.2f, 1.0f}, fvec(2);
      brtl::Matrix<float> fjac(2, 2);
      // 7 is no valid column number, so the check on ipvt below proves that it was written even
      // though the input was rejected.
      std::vector<int> ipvt = {7, 7};
      int info = -9, nfev = -1, njev = -1;
      lmder(r.der(), c.m, c.n, x, fvec, fjac, c.tol, c.tol, 0.0f, c.maxfev, c.mode, 100.0f, nprint, info, nfev,
            njev, ipvt);
      EXPECT_EQ(info, 0);
      EXPECT_EQ(nfev, 0);
      // With nprint 1 the model gets exactly one call, with iflag 0; with nprint 0 it is not
      // called at all.
      EXPECT_EQ(r.flags, nprint ? std::vector<int>{0} : std::vector<int>{});
      if (c.n == 2) {
        EXPECT_EQ(ipvt, (std::vector<int>{1, 2}));  // never left undefined
      }
    }
  }
  // Mode 2 with positive scales is accepted.
  Rosen r;
  std::vector<float> x = {-1.2f, 1.0f}, fvec(2), scale = {1.0f, 1.0f};
  brtl::Matrix<float> fjac(2, 2);
  std::vector<int> ipvt(2);
  int info = -9, nfev = 0, njev = 0;
  lmder(r.der(), 2, 2, x, fvec, fjac, 1e-5f, 1e-5f, 0.0f, 300, 2, 100.0f, 0, info, nfev, njev, ipvt,
        std::span<const float>(scale));
  EXPECT_GE(info, 1);
  EXPECT_NEAR(x[0], 1.0f, 1e-3f);
}

TEST(LmCoreSingle, StopsProgressCallsAndDifferenceCounts) {
  {  // a stop at the first call: info -1, one evaluation
    Rosen r;
    // The first call evaluates the residuals at the starting point, so the stop comes before any
    // Jacobian.
    r.stop_at = 1;
    std::vector<float> x = {-1.2f, 1.0f}, fvec(2);
    brtl::Matrix<float> fjac(2, 2);
    std::vector<int> ipvt(2);
    int info = 0, nfev = 0, njev = 0;
    lmder(r.der(), 2, 2, x, fvec, fjac, 1e-5f, 1e-5f, 0.0f, 300, 1, 100.0f, 0, info, nfev, njev, ipvt);
    EXPECT_EQ(info, -1);
    EXPECT_EQ(nfev, 1);
  }
  {  // a stop inside the difference Jacobian leaves x at the last accepted point
    Rosen r;
    // Call 1 is the starting point, call 2 the first difference column and call 3 the second, so
    // the stop arrives while x[1] is raised. The exact comparison of x below shows that the raised
    // value does not reach the caller.
    r.stop_at = 3;
    std::vector<float> x = {-1.2f, 1.0f}, fvec(2);
    brtl::Matrix<float> fjac(2, 2);
    std::vector<int> ipvt(2);
    int info = 0, nfev = 0;
    lmdif(r.dif(), 2, 2, x, fvec, 1e-5f, 1e-5f, 0.0f, 300, 0.0f, 1, 100.0f, 0, info, nfev, fjac, ipvt);
    EXPECT_EQ(info, -1);
    EXPECT_EQ(x, (std::vector<float>{-1.2f, 1.0f}));
    EXPECT_EQ(ipvt, (std::vector<int>{1, 2}));
  }
  {  // nprint 3: progress after the Jacobians of iterations 1, 4, 7, ... and at the end
    Rosen r;
    std::vector<float> x = {-1.2f, 1.0f}, fvec(2);
    brtl::Matrix<float> fjac(2, 2);
    std::vector<int> ipvt(2);
    int info = 0, nfev = 0, njev = 0;
    lmder(r.der(), 2, 2, x, fvec, fjac, 1e-5f, 1e-5f, 0.0f, 300, 1, 100.0f, 3, info, nfev, njev, ipvt);
    std::vector<int> jac_index;
    int jacs = 0;
    // Stores, for each progress call, how many Jacobians had been computed by then; the expected
    // values are 1, 4, 7, ...
    for (int f : r.flags) {
      if (f == 2) ++jacs;
      if (f == 0) jac_index.push_back(jacs);
    }
    ASSERT_GE(jac_index.size(), 3u);
    EXPECT_EQ(r.flags.back(), 0);
    // The last entry is left out because the closing progress call may come at any iteration. At
    // least three entries are required above, so two or more are checked here.
    for (std::size_t k = 0; k + 1 < jac_index.size(); ++k) EXPECT_EQ(jac_index[k], 1 + 3 * static_cast<int>(k));
  }
  {  // lmdif with n = 3: one evaluation, three difference columns, then a trial
    std::vector<int> flags;
    std::vector<std::vector<float>> xs;
    LmdifModel<float> model = [&](int, int, std::span<const float> x, std::span<float> f, int& iflag) {
      flags.push_back(iflag);
      xs.emplace_back(x.begin(), x.end());
      // Fits a parabola to i^3 at i = 0 to 3. Four points of a cubic cannot be met by three
      // parameters, so residuals remain at the solution.
      for (int i = 0; i < 4; ++i) f[i] = x[0] + x[1] * i + x[2] * i * i - static_cast<float>(i * i * i);
    };
    std::vector<float> x = {0.0f, 2.0f, 1.0f}, fvec(4);
    brtl::Matrix<float> fjac(4, 3);
    std::vector<int> ipvt(3);
    int info = 0, nfev = 0;
    lmdif(model, 4, 3, x, fvec, 1e-5f, 1e-5f, 0.0f, 800, 0.0f, 1, 100.0f, 0, info, nfev, fjac, ipvt);
    // Must stop the test on failure, since the lines below take five flags and index xs without
    // checking.
    ASSERT_GE(flags.size(), 5u);
    EXPECT_EQ((std::vector<int>(flags.begin(), flags.begin() + 5)), (std::vector<int>{1, 2, 2, 2, 1}));
    // x(1) = 0 is raised by eps itself, x(2) = 2 by eps * 2.
    const float eps = std::sqrt(std::numeric_limits<float>::epsilon());
    // xs[0] is the starting point, so xs[1] and xs[2] belong to the first two columns. The
    // comparison is exact because the step is formed from the same float values.
    EXPECT_EQ(xs[1][0], eps);
    EXPECT_EQ(xs[2][1], 2.0f + eps * 2.0f);
  }
}

TEST(LmCoreSingle, SimpleEntries) {
  Rosen r;
  std::vector<float> x = {-1.2f, 1.0f}, fvec(2);
  brtl::Matrix<float> fjac(2, 2);
  std::vector<int> ipvt(2);
  int info = -9;
  // The negative tolerance is refused before the model is called, so x is still the starting point
  // and can be used again for the next run.
  lmder1(r.der(), 2, 2, x, fvec, fjac, -1.0f, 0, info, ipvt);
  EXPECT_EQ(info, 0);
  EXPECT_TRUE(r.flags.empty());
  lmder1(r.der(), 2, 2, x, fvec, fjac, 1e-5f, 0, info, ipvt);
  EXPECT_GE(info, 1);
  EXPECT_LE(info, 4);
  // A new recorder and a new starting vector are needed, because x now holds the solution of the
  // previous run.
  Rosen r2;
  std::vector<float> x2 = {-1.2f, 1.0f};
  lmdif1(r2.dif(), 2, 2, x2, fvec, 1e-5f, 0, info, ipvt);
  EXPECT_GE(info, 1);
  EXPECT_LE(info, 4);
  EXPECT_NEAR(x2[0], 1.0f, 1e-3f);
}

TEST(LmCoreSingle, PublicPiecesOfTheCore) {
  // qrfac with pivoting: R^T R = P^T A^T A P.
  brtl::Matrix<float> a{{1, 2, 0}, {3, 4, 1}, {5, 6, 0}, {7, 9, 2}};
  // qrfac overwrites a with the factorization, so the original is kept for the comparison.
  const brtl::Matrix<float> a0 = a;
  std::vector<int> ipvt(3);
  std::vector<float> rdiag(3), acnorm(3);
  qrfac(4, 3, a, true, ipvt, rdiag, acnorm);
  for (int j = 0; j < 3; ++j) {
    float s = 0;
    // acnorm is in the original column order, not the pivoted one. The squared norms are 84, 137
    // and 5.
    for (int i = 0; i < 4; ++i) s += a0(i, j) * a0(i, j);
    EXPECT_NEAR(acnorm[j], std::sqrt(s), 1e-5f);
  }
  for (int p = 0; p < 3; ++p)
    for (int q = 0; q < 3; ++q) {
      float rtr = 0, ata = 0;
      // R is upper triangular, so rows below the smaller of p and q add nothing; what a holds
      // there is not part of R.
      for (int k = 0; k <= std::min(p, q); ++k) {
        // The diagonal of R is returned in rdiag, and the diagonal of a is used for other data, so
        // the k == p and k == q cases must read rdiag.
        const float rp = k == p ? rdiag[p] : a(k, p), rq = k == q ? rdiag[q] : a(k, q);
        rtr += rp * rq;
      }
      // ipvt counts columns from 1, hence the - 1. Entry p names the original column that was
      // moved to position p.
      for (int i = 0; i < 4; ++i) ata += a0(i, ipvt[p] - 1) * a0(i, ipvt[q] - 1);
      EXPECT_NEAR(rtr, ata, 1e-3f * std::max(1.0f, std::fabs(ata)));
    }
  // fdjac2: a stop leaves the raised component as it is.
  std::vector<float> x = {1.0f, 0.0f}, fvec = {2.0f, 0.0f};
  brtl::Matrix<float> fjac(2, 2);
  int calls = 0;
  LmdifModel<float> model = [&](int, int, std::span<const float> xv, std::span<float> f, int& iflag) {
    f[0] = xv[0] * 2.0f;
    f[1] = xv[1];
    // The second call belongs to the second column, so the first is complete by then. This is why
    // x[0] is back at 1, x[1] is still raised, and fjac(0, 0) already holds the slope 2.
    if (++calls == 2) iflag = -3;
  };
  int iflag = 2;
  fdjac2(model, 2, 2, x, fvec, fjac, iflag, 0.0f);
  EXPECT_EQ(iflag, -3);
  EXPECT_EQ(x[0], 1.0f);
  EXPECT_GT(x[1], 0.0f);
  EXPECT_NEAR(fjac(0, 0), 2.0f, 1e-3f);
}
