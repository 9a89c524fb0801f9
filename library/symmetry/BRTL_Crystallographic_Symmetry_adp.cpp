#include "BRTL_Crystallographic_Symmetry_adp.h"

#include <cmath>
#include <utility>

#include "BRTL_Crystallographic_Symmetry_optext.h"

namespace BRTL_Crystallographic_Symmetry {

namespace {

// Index pairs (1-based) of the six terms.
constexpr std::array<std::pair<int, int>, 6> term_pair{{{1, 1}, {2, 2}, {3, 3}, {1, 2}, {1, 3}, {2, 3}}};

// Relation matrix of R b R^T = b.  With S = R^T the equations read
// S^T b S = b, whose term p = (a, b) has the coefficient s(k,a) s(k,b) for
// b_kk and s(k,a) s(l,b) + s(l,a) s(k,b) for b_kl.
void build_relations(const Mat3i& rot) {
  auto s = [&](int k, int l) { return rot[static_cast<std::size_t>(l - 1)][static_cast<std::size_t>(k - 1)]; };
  for (int p = 0; p < 6; ++p) {
    const auto [a, b] = term_pair[static_cast<std::size_t>(p)];
    for (int q = 0; q < 6; ++q) {
      const auto [k, l] = term_pair[static_cast<std::size_t>(q)];
      int c = (k == l) ? s(k, a) * s(k, b) : s(k, a) * s(l, b) + s(l, a) * s(k, b);
      if (p == q) c -= 1;
      b_relation_matrix[static_cast<std::size_t>(p)][static_cast<std::size_t>(q)] = c;
    }
  }
}

void solve_relations(std::array<int, 6>& B_Ind, std::array<float, 6>& B_Fac) {
  // Gauss-Jordan elimination choosing pivot columns from term 6 down to
  // term 1, so that the terms left free are the lowest-numbered ones.
  std::array<std::array<double, 6>, 6> a{};
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j)
      a[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
          b_relation_matrix[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
  constexpr double tiny = 1.0e-9;
  std::array<int, 6> pivot_row{-1, -1, -1, -1, -1, -1};  // per column
  int r = 0;
  for (int c = 5; c >= 0 && r < 6; --c) {
    int best = -1;
    double big = tiny;
    for (int i = r; i < 6; ++i) {
      double v = std::fabs(a[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)]);
      if (v > big) {
        big = v;
        best = i;
      }
    }
    if (best < 0) continue;
    std::swap(a[static_cast<std::size_t>(r)], a[static_cast<std::size_t>(best)]);
    auto& pr = a[static_cast<std::size_t>(r)];
    const double pv = pr[static_cast<std::size_t>(c)];
    for (double& v : pr) v /= pv;
    for (int i = 0; i < 6; ++i) {
      if (i == r) continue;
      auto& row = a[static_cast<std::size_t>(i)];
      const double f = row[static_cast<std::size_t>(c)];
      if (std::fabs(f) <= tiny) continue;
      for (int j = 0; j < 6; ++j) row[static_cast<std::size_t>(j)] -= f * pr[static_cast<std::size_t>(j)];
    }
    pivot_row[static_cast<std::size_t>(c)] = r;
    ++r;
  }
  for (int j = 0; j < 6; ++j) {
    const auto uj = static_cast<std::size_t>(j);
    const int pr = pivot_row[uj];
    if (pr < 0) {  // free term
      B_Ind[uj] = j + 1;
      B_Fac[uj] = 1.0f;
      continue;
    }
    // term j = - sum over the free columns f of a(pr, f) * term f
    int dep = 0, which = -1;
    double fac = 0.0;
    for (int f = 0; f < 6; ++f) {
      if (pivot_row[static_cast<std::size_t>(f)] >= 0) continue;
      const double v = a[static_cast<std::size_t>(pr)][static_cast<std::size_t>(f)];
      if (std::fabs(v) > tiny) {
        ++dep;
        which = f;
        fac = -v;
      }
    }
    if (dep == 0) {
      B_Ind[uj] = j + 1;
      B_Fac[uj] = 0.0f;
    } else if (dep == 1) {
      B_Ind[uj] = which + 1;
      B_Fac[uj] = static_cast<float>(fac);
    }  // dep > 1: left unresolved
  }
}

void relations(const Mat3i& rot, std::array<int, 6>& B_Ind, std::array<float, 6>& B_Fac) {
  init_err_symm();
  build_relations(rot);
  B_Ind.fill(-1);
  B_Fac.fill(0.0f);
  solve_relations(B_Ind, B_Fac);
  for (int v : B_Ind)
    if (v < 0) {
      brtl::set_error(err_symm, err_symm_mess, "Symmetry relations in B Factors are wrong! ");
      return;
    }
}

}  // namespace

void sym_b_relations_op(const SYM_OPER_TYPE& Op, std::array<int, 6>& B_Ind, std::array<float, 6>& B_Fac) {
  relations(Op.Rot, B_Ind, B_Fac);
}

void sym_b_relations_st(std::string_view Symb, std::array<int, 6>& B_Ind, std::array<float, 6>& B_Fac) {
  Mat3i rot{};
  Vec3f tr{};
  read_xsym(Symb, 1, rot, &tr);
  relations(rot, B_Ind, B_Fac);
}

}  // namespace BRTL_Crystallographic_Symmetry
