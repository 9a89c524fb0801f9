// The console report of the cell finder against golden texts made by an
// independent numpy and cctbx version of the search
// (tools/orrery_cellfind_report_oracle.py): the same lines in the same
// columns, each number within a unit of its last decimal.  The axes of the
// conventional cell come from cctbx there; the program may pick another set
// related to it by a symmetry of the lattice, so the spot indices and the UB
// matrix are compared through that symmetry.
#include <array>
#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>

#include "orrery_test_support.h"

namespace {

using namespace orrery;
using orrery_test::OrreryTest;

struct Num {
  std::size_t end;  // column after the number
  double value;
  int decimals;  // -1: an integer
};

// The numbers of a line and the line with each number, and the blanks
// before it, replaced by "#".
std::vector<Num> numbers(const std::string& line, std::string& text) {
  static const std::regex num(R"(-?\d+(\.(\d+))?)");
  std::vector<Num> out;
  text.clear();
  std::size_t at = 0;
  for (auto it = std::sregex_iterator(line.begin(), line.end(), num); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    const std::size_t pos = static_cast<std::size_t>(m.position(0));
    // The blanks before a right-justified number belong to its field.
    std::string between = line.substr(at, pos - at);
    while (!between.empty() && between.back() == ' ') between.pop_back();
    text += between + "#";
    at = pos + static_cast<std::size_t>(m.length(0));
    out.push_back({at, std::stod(m.str(0)), m[2].matched ? static_cast<int>(m.length(2)) : -1});
  }
  text += line.substr(at);
  return out;
}

// The same text, the numbers ending in the same columns and equal within
// a unit of the last decimal (integers exactly).  `skip` numbers at the
// given positions are left to the caller.
void expect_same_line(const std::string& want, const std::string& got, const std::string& where,
                      const std::vector<int>& skip = {}) {
  std::string tw, tg;
  const std::vector<Num> nw = numbers(want, tw), ng = numbers(got, tg);
  ASSERT_EQ(tg, tw) << where << "\n want: " << want << "\n  got: " << got;
  ASSERT_EQ(got.size(), want.size()) << where << "\n want: " << want << "\n  got: " << got;
  ASSERT_EQ(ng.size(), nw.size()) << where;
  for (std::size_t k = 0; k < nw.size(); ++k) {
    EXPECT_EQ(ng[k].end, nw[k].end) << where << " number " << k + 1 << "\n want: " << want << "\n  got: " << got;
    EXPECT_EQ(ng[k].decimals, nw[k].decimals) << where << " number " << k + 1;
    if (std::find(skip.begin(), skip.end(), static_cast<int>(k)) != skip.end()) continue;
    const double tol = nw[k].decimals < 0 ? 0.0 : 1.01 * std::pow(10.0, -nw[k].decimals);
    EXPECT_NEAR(ng[k].value, nw[k].value, tol) << where << " number " << k + 1 << "\n want: " << want
                                               << "\n  got: " << got;
  }
}

std::vector<double> values(const std::string& line) {
  std::string t;
  std::vector<double> v;
  for (const Num& n : numbers(line, t)) v.push_back(n.value);
  return v;
}

using M3 = std::array<std::array<double, 3>, 3>;

M3 inverse(const M3& a) {
  const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                     a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                     a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  M3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
      r[i][j] = (a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1]) / det;
    }
  return r;
}

M3 mul(const M3& a, const M3& b) {
  M3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
  return r;
}

// Reciprocal metric of a cell a, b, c, alpha, beta, gamma.
M3 reciprocal_metric(const std::vector<double>& c) {
  const double d = M_PI / 180;
  const double ca = std::cos(c[3] * d), cb = std::cos(c[4] * d), cg = std::cos(c[5] * d);
  const M3 g{{{c[0] * c[0], c[0] * c[1] * cg, c[0] * c[2] * cb},
              {c[0] * c[1] * cg, c[1] * c[1], c[1] * c[2] * ca},
              {c[0] * c[2] * cb, c[1] * c[2] * ca, c[2] * c[2]}}};
  return inverse(g);
}

class CellFinderReport : public OrreryTest {
 protected:
  std::vector<std::string> determine(const std::string& name) {
    for (const char* ext : {".qbf", ".ed"})
      std::filesystem::copy_file(orrery_test::data("cellfind/" + name + ext), name + ext,
                                 std::filesystem::copy_options::overwrite_existing);
    testing::internal::CaptureStdout();
    open(name + ".qbf");
    run();
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    command(CmdDetermineCell);
    run();
    std::istringstream in(testing::internal::GetCapturedStdout());
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
};

TEST_F(CellFinderReport, EveryStageAsTheIndependentSearchGivesIt) {
  for (const char* name : {"ortho_p", "cubic_f", "tric_p"}) {
    SCOPED_TRACE(name);
    const std::vector<std::string> want = orrery_test::lines_of(orrery_test::data(std::string("cellfind/") + name + ".report"));
    const std::vector<std::string> got = determine(name);
    ASSERT_GT(want.size(), 20u);
    ASSERT_EQ(got.size(), want.size());
    const auto is_spot = [](const std::string& l) { return l.rfind(" Cartesian components: [", 0) == 0; };
    const auto is_ub = [](const std::string& l) {
      return l.rfind(" Best UB-matrix: ", 0) == 0 || l.rfind("               : ", 0) == 0;
    };
    // Items 1-3 and 6-8 line by line; the spot and UB lines keep their
    // layout, their indices are compared below.
    std::vector<std::array<double, 6>> hw, hg;  // integer and real indices per spot
    M3 ubw{}, ubg{};
    int ub_row = 0;
    std::vector<double> best;
    for (std::size_t k = 0; k < want.size(); ++k) {
      const std::string where = "line " + std::to_string(k + 1);
      if (is_spot(want[k])) {
        ASSERT_TRUE(is_spot(got[k])) << where << ": " << got[k];
        expect_same_line(want[k], got[k], where, {4, 5, 6, 7, 8, 9});
        const std::vector<double> a = values(want[k]), b = values(got[k]);
        hw.push_back({a[4], a[5], a[6], a[7], a[8], a[9]});
        hg.push_back({b[4], b[5], b[6], b[7], b[8], b[9]});
      } else if (is_ub(want[k])) {
        ASSERT_TRUE(is_ub(got[k])) << where << ": " << got[k];
        expect_same_line(want[k], got[k], where, {0, 1, 2});
        const std::vector<double> a = values(want[k]), b = values(got[k]);
        for (int c = 0; c < 3; ++c) ubw[ub_row][c] = a[c], ubg[ub_row][c] = b[c];
        ++ub_row;
      } else {
        expect_same_line(want[k], got[k], where);
        if (want[k].rfind("            a,b,c: ", 0) == 0 || want[k].rfind(" alpha,beta,gamma: ", 0) == 0)
          for (double v : values(want[k])) best.push_back(v);
      }
    }
    ASSERT_EQ(ub_row, 3);
    ASSERT_EQ(best.size(), 6u);
    ASSERT_EQ(static_cast<int>(hw.size()), S().spots.spot_count);

    // The symmetry S that takes the reference's indices to ours, from three
    // spots of independent indices.
    std::vector<std::size_t> basis;
    for (std::size_t j = 0; j < hw.size() && basis.size() < 3; ++j) {
      std::vector<std::size_t> t = basis;
      t.push_back(j);
      if (t.size() < 3) {
        const auto& p = hw[t[0]];
        const auto& q = hw[j];
        const double cx = p[1] * q[2] - p[2] * q[1], cy = p[2] * q[0] - p[0] * q[2], cz = p[0] * q[1] - p[1] * q[0];
        if (t.size() == 1 ? (p[0] != 0 || p[1] != 0 || p[2] != 0) : (cx != 0 || cy != 0 || cz != 0)) basis = t;
      } else {
        M3 h{};
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 3; ++c) h[r][c] = hw[t[c]][r];
        const double det = h[0][0] * (h[1][1] * h[2][2] - h[1][2] * h[2][1]) -
                           h[0][1] * (h[1][0] * h[2][2] - h[1][2] * h[2][0]) +
                           h[0][2] * (h[1][0] * h[2][1] - h[1][1] * h[2][0]);
        if (det != 0) basis = t;
      }
    }
    ASSERT_EQ(basis.size(), 3u);
    M3 hw3{}, hg3{};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) hw3[r][c] = hw[basis[c]][r], hg3[r][c] = hg[basis[c]][r];
    M3 s = mul(hg3, inverse(hw3));
    for (auto& row : s)
      for (double& x : row) {
        EXPECT_NEAR(x, std::round(x), 1e-9);
        x = std::round(x);
      }
    const M3 si = inverse(s);
    for (const auto& row : si)
      for (double x : row) EXPECT_NEAR(x, std::round(x), 1e-9) << "not unimodular";
    // S keeps the metric of the best cell: a symmetry of its lattice.
    const M3 g = reciprocal_metric(best);
    M3 st{};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) st[r][c] = s[c][r];
    const M3 gs = mul(mul(st, g), s);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(gs[r][c], g[r][c], 1e-4 * g[0][0]);
    // Every spot: our indices are S times the reference's.
    for (std::size_t j = 0; j < hw.size(); ++j)
      for (int r = 0; r < 3; ++r) {
        double want_int = 0, want_real = 0;
        for (int c = 0; c < 3; ++c) want_int += s[r][c] * hw[j][c], want_real += s[r][c] * hw[j][3 + c];
        EXPECT_EQ(hg[j][r], want_int) << "spot " << j + 1;
        EXPECT_NEAR(hg[j][3 + r], want_real, 0.0101) << "spot " << j + 1;
      }
    // UB: q = UB_ref h_ref = UB h with h = S h_ref, so UB = UB_ref S^-1.
    const M3 ub = mul(ubw, si);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(ubg[r][c], ub[r][c], 1.01e-6) << "UB " << r + 1 << "," << c + 1;
  }
}

}  // namespace
