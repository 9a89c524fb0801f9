// The console report of the cell finder against golden texts made by an
// independent numpy and cctbx version of the search
// (tools/orrery_cellfind_report_oracle.py): the same lines in the same
// columns, each number within a unit of its last decimal.  The axes of the
// conventional cell come from cctbx there; the program may pick another set
// related to it by a symmetry of the lattice, so the spot indices and the UB
// matrix are compared through that symmetry.
#include "brtl_text.h"
#include <array>
#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>

#include "BRTL_Math_3D_core.h"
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

using M3 = brtl::Mat3d;
using BRTL_Math_3D::invert_dp;
using brtl::matmul;

// Reciprocal metric of a cell a, b, c, alpha, beta, gamma.
M3 reciprocal_metric(const std::vector<double>& c) {
  const double d = M_PI / 180;
  const double ca = std::cos(c[3] * d), cb = std::cos(c[4] * d), cg = std::cos(c[5] * d);
  const M3 g{{{c[0] * c[0], c[0] * c[1] * cg, c[0] * c[2] * cb},
              {c[0] * c[1] * cg, c[1] * c[1], c[1] * c[2] * ca},
              {c[0] * c[2] * cb, c[1] * c[2] * ca, c[2] * c[2]}}};
  return invert_dp(g);
}

class CellFinderReport : public OrreryTest {
 protected:
  std::vector<std::string> report(const std::string& name) {
    std::istringstream in(determine(name));
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
};

// The report reaches the program's text window too, line for line, so that
// a user who started the program from a desktop sees it.
TEST_F(CellFinderReport, TheReportIsShownInTheTextWindow) {
  const std::vector<std::string> screen = report("ortho_p");
  ASSERT_GT(screen.size(), 20u);
  int handle = -1;
  for (const auto& e : kit::test::transcript())
    if (e.kind == kit::test::Entry::Kind::WindowOpened && e.title == "Info Window") handle = e.window;
  ASSERT_GE(handle, 0);
  std::vector<std::string> shown;
  std::istringstream in(kit::test::editor_text(handle));
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    shown.push_back(std::string(brtl::trim_right(l)));
  }
  while (!shown.empty() && brtl::trim(shown.front()).empty()) shown.erase(shown.begin());
  std::vector<std::string> want;
  for (const std::string& l : screen) want.push_back(std::string(brtl::trim_right(l)));
  EXPECT_EQ(shown, want);
  EXPECT_NE(kit::test::editor_text(handle).find("        Best Cell: "), std::string::npos);
}

TEST_F(CellFinderReport, EveryStageAsTheIndependentSearchGivesIt) {
  for (const char* name : {"ortho_p", "cubic_f", "tric_p", "mono_p", "ortho_c", "ortho_n"}) {
    SCOPED_TRACE(name);
    const std::vector<std::string> want = orrery_test::lines_of(orrery_test::data(std::string("cellfind/") + name + ".report"));
    const std::vector<std::string> got = report(name);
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
    brtl::Vec3d first{}, normal{};
    for (std::size_t j = 0; j < hw.size() && basis.size() < 3; ++j) {
      const brtl::Vec3d h{hw[j][0], hw[j][1], hw[j][2]};
      const brtl::Vec3d n = BRTL_Math_3D::cross_product_dp(first, h);
      const bool independent = basis.empty()    ? h != brtl::Vec3d{}
                               : basis.size() == 1 ? n != brtl::Vec3d{}
                                                   : normal[0] * h[0] + normal[1] * h[1] + normal[2] * h[2] != 0;
      if (!independent) continue;
      if (basis.empty()) first = h;
      if (basis.size() == 1) normal = n;
      basis.push_back(j);
    }
    ASSERT_EQ(basis.size(), 3u);
    M3 hw3{}, hg3{};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) hw3[r][c] = hw[basis[c]][r], hg3[r][c] = hg[basis[c]][r];
    M3 s = matmul(hg3, invert_dp(hw3));
    for (auto& row : s)
      for (double& x : row) {
        EXPECT_NEAR(x, std::round(x), 1e-9);
        x = std::round(x);
      }
    const M3 si = invert_dp(s);
    for (const auto& row : si)
      for (double x : row) EXPECT_NEAR(x, std::round(x), 1e-9) << "not unimodular";
    // S keeps the metric of the best cell: a symmetry of its lattice.
    const M3 g = reciprocal_metric(best);
    const M3 gs = matmul(matmul(brtl::transpose(s), g), s);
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
    const M3 ub = matmul(ubw, si);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(ubg[r][c], ub[r][c], 1.01e-6) << "UB " << r + 1 << "," << c + 1;
  }
}

}  // namespace
