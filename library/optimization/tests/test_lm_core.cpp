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

struct Case {
  std::string name, kind;
  int n = 0, m = 0, scale = 0, info = 0, nfev = 0, njev = 0;
  double fnorm0 = 0, fnorm = 0;
  std::vector<double> x;
};

std::vector<Case> read_cases() {
  std::ifstream in(std::string(BRTL_TEST_DATA) + "/lm_mgh_cases.txt");
  std::vector<Case> cases;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream is(line);
    Case c;
    is >> c.name >> c.n >> c.m >> c.scale >> c.kind >> c.info >> c.nfev >> c.njev >> c.fnorm0 >> c.fnorm;
    c.x.resize(static_cast<std::size_t>(c.n));
    for (auto& v : c.x) is >> v;
    cases.push_back(c);
  }
  return cases;
}

// Start points, as in the published test set (the scale multiplies them).
std::vector<double> start(const std::string& name, int n) {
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
  return std::vector<double>(static_cast<std::size_t>(n), 1.0);
}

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
  ASSERT_GE(cases.size(), 60u);
  const double tol = std::sqrt(std::numeric_limits<double>::epsilon());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " n=" + std::to_string(c.n) + " m=" + std::to_string(c.m) +
                 " scale=" + std::to_string(c.scale) + " " + c.kind);
    const mgh::Problem& p = problem(c.name);
    std::vector<double> x = start(c.name, c.n);
    for (auto& v : x) v *= c.scale;
    std::vector<double> fvec(static_cast<std::size_t>(c.m));
    brtl::Matrix<double> fjac(c.m, c.n);
    std::vector<int> ipvt(static_cast<std::size_t>(c.n));
    int info = -99, nfev = 0, njev = 0;
    const int m = c.m, n = c.n;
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
      lmder(model, m, n, x, fvec, fjac, tol, tol, 0.0, 100 * (n + 1), 1, 100.0, 0, info, nfev, njev, ipvt);
      EXPECT_EQ(njev, c.njev);
    } else {
      LmdifModel<double> model = [&](int, int, std::span<const double> xv, std::span<double> fv, int& iflag) {
        if (iflag != 0) eval(xv, fv);
      };
      lmdif(model, m, n, x, fvec, tol, tol, 0.0, 200 * (n + 1), ref_epsmch, 1, 100.0,
            0, info, nfev, fjac, ipvt);
    }
    EXPECT_EQ(info, c.info);
    EXPECT_EQ(nfev, c.nfev);
    const double fnorm = BRTL_Math_General::euclidean_norm(m, fvec);
    EXPECT_NEAR(fnorm, c.fnorm, 1e-9 * std::max(1.0, c.fnorm));
    for (int j = 0; j < n; ++j) EXPECT_NEAR(x[j], c.x[j], 1e-6 * std::max(1.0, std::fabs(c.x[j]))) << "x" << j + 1;
  }
}
