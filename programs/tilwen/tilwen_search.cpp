// Tilwen's two searches: superstructure cells that are multiples of the
// basic cell, and propagation vectors of the basic cell.
#include <algorithm>
#include <climits>
#include <cmath>
#include <iostream>
#include <limits>
#include <numbers>

#include "BRTL_Math_General_sort.h"
#include "BRTL_Random_Generators.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_units.h"
#include "tilwen.h"

namespace tilwen {

namespace U = brtl::units;
using brtl::fmt::edit_f;
using brtl::fmt::edit_i;
using brtl::fmt::whole_field_i;

namespace {

constexpr float d2r = std::numbers::pi_v<float> / 180.0f;

void out(Context& c, const std::string& s) { U::write_line(c.out, s); }
void both(Context& c, const std::string& s) {
  mess(c, s);
  out(c, s);
}

// Reciprocal constants of a cell.
struct Recip {
  float V = 0, as = 0, bs = 0, cs = 0, sas = 0, sbs = 0, sgs = 0;
  float t23 = 0, t13 = 0, t12 = 0;  // 2b*c*cos(alpha*), 2c*a*cos(beta*), 2a*b*cos(gamma*)
};

Recip recip(const std::array<float, 6>& cell) {
  Recip r;
  const float ca = std::cos(cell[3] * d2r), cb = std::cos(cell[4] * d2r), cg = std::cos(cell[5] * d2r);
  const float sa = std::sin(cell[3] * d2r), sb = std::sin(cell[4] * d2r), sg = std::sin(cell[5] * d2r);
  r.V = cell[0] * cell[1] * cell[2] * std::sqrt(std::fabs(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg));
  r.as = cell[1] * cell[2] * sa / r.V;
  r.bs = cell[2] * cell[0] * sb / r.V;
  r.cs = cell[0] * cell[1] * sg / r.V;
  const float cas = (cb * cg - ca) / (sb * sg), cbs = (cg * ca - cb) / (sg * sa), cgs = (ca * cb - cg) / (sa * sb);
  r.sas = std::sqrt(std::fabs(1 - cas * cas));
  r.sbs = std::sqrt(std::fabs(1 - cbs * cbs));
  r.sgs = std::sqrt(std::fabs(1 - cgs * cgs));
  r.t23 = 2 * r.bs * r.cs * cas;
  r.t13 = 2 * r.cs * r.as * cbs;
  r.t12 = 2 * r.as * r.bs * cgs;
  return r;
}

float qval(const Recip& r, int h, int k, int l) {
  const float x = static_cast<float>(h), y = static_cast<float>(k), z = static_cast<float>(l);
  return std::sqrt(std::max(0.0f, x * x * r.as * r.as + y * y * r.bs * r.bs + z * z * r.cs * r.cs + y * z * r.t23 +
                                      z * x * r.t13 + x * y * r.t12));
}

// The largest index of an axis; saturated at the bound of any reflection
// index, so that a flat cell gives no value outside the range of int.
int limit(float s, float sin1, float sin2, float star) {
  return std::min(std::max(brtl::int_trunc(s * sin1 / star), brtl::int_trunc(s * sin2 / star)),
                  brtl::bounds::max_index);
}

// Matches of every line among the values s[0..n): at most 24 per line, in
// table order; false when a line has none.
bool match(const Run_State& v, const std::vector<float>& s, int n, std::vector<std::vector<int>>& m) {
  m.assign(v.NOBS, {});
  for (int i = 0; i < v.NOBS; ++i) {
    for (int j = 0; j < n && static_cast<int>(m[i].size()) < max_matches; ++j)
      if (std::fabs(s[j] - v.dstar[i]) <= v.err[i]) m[i].push_back(j);
    if (m[i].empty()) return false;
  }
  return true;
}

// The closest of a line's matches (the first of equal ones) and R.
double r_factor(const Run_State& v, const std::vector<float>& s, const std::vector<std::vector<int>>& m,
                std::vector<int>& closest) {
  double r = 0.0;
  closest.assign(v.NOBS, 0);
  for (int i = 0; i < v.NOBS; ++i) {
    double best = 1e30;
    for (int j : m[i]) {
      const double d = std::fabs(v.dstar[i] - s[j]) / v.dstar[i];
      if (d < best) best = d, closest[i] = j;
    }
    r += best;
  }
  return 100.0 * r;
}

void random_cell(Run_State& v) {
  auto draw = [&](int j) {
    return v.cell_min[j] + BRTL_Random_Generators::random_uniform() * (v.cell_max[j] - v.cell_min[j]);
  };
  auto& c = v.cell;
  switch (v.CSYSTEM) {
    case 2: c[0] = draw(0), c[1] = draw(1), c[2] = draw(2), c[3] = c[5] = 90, c[4] = draw(4); break;
    case 3: c[0] = draw(0), c[1] = draw(1), c[2] = draw(2), c[3] = c[4] = c[5] = 90; break;
    case 4: c[0] = draw(0), c[2] = draw(2), c[1] = c[0], c[3] = c[4] = c[5] = 90; break;
    case 5: c[0] = draw(0), c[3] = draw(3), c[1] = c[2] = c[0], c[4] = c[5] = c[3]; break;
    case 6: c[0] = draw(0), c[2] = draw(2), c[1] = c[0], c[3] = c[4] = 90, c[5] = 120; break;
    case 7: c[0] = draw(0), c[1] = c[2] = c[0], c[3] = c[4] = c[5] = 90; break;
    default:
      for (int j = 0; j < 6; ++j) c[j] = draw(j);
  }
}

struct Cell_Solution {
  float r = 0, inv_fom = 0;
  std::array<float, 6> basic{};
  int ia = 0, ib = 0, ic = 0, nref = 0;
};

}  // namespace

bool superlattice(Context& c) {
  Run_State& v = c.v;
  std::vector<Cell_Solution> found;
  float best_r = 9999999.0f, best_f = 9999999.0f;
  int best_r_entry = -1, best_f_entry = -1;
  std::vector<std::array<int, 3>> hkl_r(v.NOBS), hkl_f(v.NOBS);
  std::vector<float> s_r(v.NOBS), s_f(v.NOBS);
  std::vector<std::array<int, 3>> hkl;
  std::vector<float> s;
  std::vector<std::vector<int>> m;
  std::vector<int> closest;
  for (int trial = 1; trial <= v.NTRIALS; ++trial) {
    if (v.NTRIALS > 1) random_cell(v);
    // A drawn cell whose angles do not close (within single precision) is
    // no trial.
    if (!(brtl::bounds::angle_determinant(v.cell[3], v.cell[4], v.cell[5]) > 1.0e-6)) continue;
    for (int ia = 1; ia <= v.IaMax; ++ia)
      for (int ib = 1; ib <= v.IbMax; ++ib)
        for (int ic = 1; ic <= v.IcMax; ++ic) {
          const std::array<float, 6> tc{ia * v.cell[0], ib * v.cell[1], ic * v.cell[2], v.cell[3], v.cell[4], v.cell[5]};
          const Recip r = recip(tc);
          const int hmax = 1 + limit(v.smax, r.sgs, r.sbs, r.as);
          const int kmax = 1 + limit(v.smax, r.sas, r.sgs, r.bs);
          const int lmax = 1 + limit(v.smax, r.sas, r.sbs, r.cs);
          const int k0 = v.Ind == 2 || v.Ind == 3 ? 0 : -kmax;
          const int l0 = v.Ind == 3 ? 0 : -lmax;
          hkl.clear();
          s.clear();
          for (int h = 0; h <= hmax; ++h)
            for (int k = k0; k <= kmax; ++k)
              for (int l = l0; l <= lmax; ++l) {
                if (h == 0 && (l < 0 || (l == 0 && k <= 0))) continue;
                if (static_cast<int>(s.size()) >= max_refs) goto generated;
                if (const float q = qval(r, h, k, l); q <= v.smax) hkl.push_back({h, k, l}), s.push_back(q);
              }
        generated:
          const int nref = static_cast<int>(s.size());
          if (!match(v, s, nref, m)) continue;
          const float R = static_cast<float>(r_factor(v, s, m, closest));
          if (static_cast<int>(found.size()) >= max_solutions) {
            mess(c, " => More than 6000 cells are accepted: narrow the tolerance or the multiples ... press <enter> "
                    "to close");
            wait_enter(c);
            return false;
          }
          found.push_back({R, R * 0.01f * static_cast<float>(nref), v.cell, ia, ib, ic, nref});
          const int entry = static_cast<int>(found.size());
          auto save = [&](std::vector<std::array<int, 3>>& h3, std::vector<float>& sv) {
            for (int i = 0; i < v.NOBS; ++i) h3[i] = hkl[closest[i]], sv[i] = s[closest[i]];
          };
          const std::string id = " => SOLUTION No:" + edit_i(entry, 5) + " (" + whole_field_i(ia, 3) + whole_field_i(ib, 3) +
                                 whole_field_i(ic, 3) + " )";
          if (R < best_r) {
            best_r = R, best_r_entry = entry - 1, save(hkl_r, s_r);
            both(c, id + "  R_factor:" + edit_f(R, 12, 4));
          }
          if (found.back().inv_fom < best_f) {
            best_f = found.back().inv_fom, best_f_entry = entry - 1, save(hkl_f, s_f);
            both(c, id + "  F.O.M.:" + edit_f(1.0f / best_f, 14, 4));
          }
        }
  }
  if (found.empty()) {
    both(c, " => There is no SOLUTION!");
  } else {
    auto table = [&](const std::vector<std::array<int, 3>>& h3, const std::vector<float>& sv) {
      out(c, " => The observed and calculated values are:");
      out(c, "");
      out(c, "   h   k   l   2theta(obs) 2theta(cal)    Sobs        Scal        Diff");
      for (int i = 0; i < v.NOBS; ++i) {
        const float tcal = 2.0f * std::asin(v.lambda * sv[i] / 2.0f) / d2r;
        out(c, edit_i(h3[i][0], 4) + edit_i(h3[i][1], 4) + edit_i(h3[i][2], 4) + "  " + edit_f(v.tth[i], 10, 4) +
                   "  " + edit_f(tcal, 10, 4) + "  " + edit_f(v.dstar[i], 10, 5) + "  " + edit_f(sv[i], 10, 5) + "  " +
                   edit_f(v.dstar[i] - sv[i], 10, 5));
      }
    };
    auto basic = [&](const Cell_Solution& e) {
      std::string l = " => The basic cell is:";
      for (float x : e.basic) l += edit_f(x, 10, 4);
      out(c, l);
    };
    auto multiples = [&](const Cell_Solution& e) {
      return " => The best cell is:" + edit_i(e.ia, 2) + "a x" + edit_i(e.ib, 2) + "b x" + edit_i(e.ic, 2) + "c";
    };
    const Cell_Solution& br = found[best_r_entry];
    out(c, "");
    const std::string lr = " => Best solution for  R_factor (This may be unreliable for big cells) = " + edit_f(best_r, 8, 4);
    out(c, lr);
    mess(c, "");
    mess(c, lr);
    basic(br);
    both(c, multiples(br) + "   (F.O.M. = " + edit_f(1.0f / br.inv_fom, 8, 1) + " )");
    table(hkl_r, s_r);
    const Cell_Solution& bf = found[best_f_entry];
    out(c, "");
    const std::string lf = " => Best solution for  F.O.M (Preferred criterion) = " + edit_f(1.0f / best_f, 8, 1);
    out(c, lf);
    mess(c, "");
    mess(c, lf);
    basic(bf);
    both(c, multiples(bf) + "  (R_factor = " + edit_f(bf.r, 8, 4) + " )");
    table(hkl_f, s_f);
  }
  const int nsol = std::min(v.Nsol, static_cast<int>(found.size()));
  if (nsol <= 0) {
    mess(c, " => No solution ... press <enter> to close");
    wait_enter(c);
    return false;
  }
  const int n = static_cast<int>(found.size());
  std::vector<float> key(n);
  std::vector<int> index(n);
  for (const bool by_r : {true, false}) {
    out(c, "");
    out(c, by_r ? " => ORDERING by R_factor" : " => ORDERING by F.O.M.");
    out(c, "");
    out(c, " => The best " + edit_i(nsol, 3) + " solutions are:");
    out(c, "");
    for (int e = 0; e < n; ++e) key[e] = by_r ? found[e].r : found[e].inv_fom;
    BRTL_Math_General::sort_r(key, n, index);
    const bool many = v.NTRIALS > 1;
    out(c, std::string("   N    Cell indices       R_factor   No.of Reflections   F.O.M.") + (many ? "      Basic Cell" : ""));
    for (int rank = 1; rank <= nsol; ++rank) {
      const Cell_Solution& e = found[index[rank - 1] - 1];
      std::string row = edit_i(rank, 4) + " (" + edit_i(e.ia, 5) + edit_i(e.ib, 5) + edit_i(e.ic, 5) + " )    " +
                        edit_f(e.r, 8, 4) + "     " + edit_i(e.nref, 10) + edit_f(1.0f / e.inv_fom, 14, 3);
      if (many)
        for (float x : e.basic) row += edit_f(x, 10, 4);
      out(c, row);
    }
  }
  return true;
}

// The matches of every line among the satellites of one grid point, found
// from the parents within reach of each line rather than from all of them.
// A satellite |h - m k| lies within err of a line only when h lies in the
// shell of radii d* -+ err around m k; along the axis of most parents
// (the "run" axis) that shell cuts each column of the other two indices in
// at most two runs of indices, found from a quadratic whose radii carry a
// margin far above the rounding of either side.  The runs are visited in
// table order (part, then the parent's place) and each candidate is tested
// as the whole scan tests it, so the matches, their order and the cap of 24
// per line are those of the whole scan; a line's scan ends once no parent
// left can come before its 24th match.  The satellites of the matches are
// written into s.  Used only where the metric is positive definite and the
// index box is small enough to map.
class Shell_Matcher {
 public:
  Shell_Matcher(const Run_State& v, const double (&g)[3][3], const std::vector<std::array<int, 3>>& par,
                const int (&lim)[3], int nref)
      : nref_(nref) {
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) g_[a][b] = g[a][b];
    const double d2 = g[0][0] * g[1][1] - g[0][1] * g[0][1];
    const double d3 = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[1][2]) - g[0][1] * (g[0][1] * g[2][2] - g[1][2] * g[0][2]) +
                      g[0][2] * (g[0][1] * g[1][2] - g[1][1] * g[0][2]);
    if (!(g[0][0] > 0.0) || !(d2 > 0.0) || !(d3 > 0.0) || !std::isfinite(d3)) return;
    long long box = 1;
    for (int a = 0; a < 3; ++a) {
      lim_[a] = lim[a];
      box *= 2LL * lim[a] + 1;
    }
    run_ = 0;
    for (int a = 1; a < 3; ++a)
      if (lim[a] > lim[run_]) run_ = a;
    o1_ = run_ == 0 ? 1 : 0;
    o2_ = run_ == 2 ? 1 : 2;
    const long long columns = (2LL * lim[o1_] + 1) * (2LL * lim[o2_] + 1);
    // Worth it only when a column holds many parents.
    if (box > 8000000 || columns * 4 > nref) return;
    box_ = box;
    runs_.resize(static_cast<std::size_t>(4 * columns));
    stride_ = run_ == 0 ? (2LL * lim[1] + 1) * (2LL * lim[2] + 1) : run_ == 1 ? 2LL * lim[2] + 1 : 1;
    index_.assign(static_cast<std::size_t>(box), -1);
    for (int n = 0; n < nref; ++n) index_[cell(par[n][0], par[n][1], par[n][2])] = n;
    // The squared radii of each line's shell with their margin, and the
    // largest of them.
    for (int i = 0; i < v.NOBS; ++i) {
      const double lo = std::max(0.0, static_cast<double>(v.dstar[i]) - v.err[i]);
      const double hi = static_cast<double>(v.dstar[i]) + v.err[i];
      const double slack = 1e-4 * hi + 1e-6;
      lo2_.push_back(lo > slack ? (lo - slack) * (lo - slack) : 0.0);
      hi2_.push_back((hi + slack) * (hi + slack));
      reach2_ = std::max(reach2_, hi2_.back());
    }
    usable_ = true;
  }

  bool usable() const { return usable_; }

  // As match() over all nsat satellites, for the point k (harmonic order
  // mk of the second part when there is one).
  template <class Satellite>
  bool match(const Run_State& v, const std::array<float, 3>& k, int parts, double harmonic, std::vector<float>& s,
             std::vector<std::vector<int>>& m, const Satellite& satellite) {
    // Along a column the squared length is A x^2 + 2 B x + C (x = index -
    // c0), the same for every line; a column whose least value C - B^2/A
    // lies beyond every shell is left out.
    const double A = g_[run_][run_];
    columns_.clear();
    for (int part = 0; part < parts; ++part) {
      const double mk = part == 0 ? 1.0 : harmonic;
      const double c0 = mk * k[run_], c1 = mk * k[o1_], c2 = mk * k[o2_];
      for (int u1 = -lim_[o1_]; u1 <= lim_[o1_]; ++u1)
        for (int u2 = -lim_[o2_]; u2 <= lim_[o2_]; ++u2) {
          const double y = u1 - c1, z = u2 - c2;
          const double B = g_[run_][o1_] * y + g_[run_][o2_] * z;
          const double C = g_[o1_][o1_] * y * y + g_[o2_][o2_] * z * z + 2 * g_[o1_][o2_] * y * z;
          const double E = B * B - A * C;
          if (E + A * reach2_ < 0.0) continue;
          columns_.push_back({part, u1, u2, c0, B, E});
        }
    }
    m.resize(v.NOBS);
    for (auto& line : m) line.clear();
    for (int i = 0; i < v.NOBS; ++i) {
      nruns_ = 0;
      const double alo = A * lo2_[i], ahi = A * hi2_[i];
      for (const Column& col : columns_) {
        // A x^2 + 2 B x + C <= hi2 between the outer roots, >= lo2 outside
        // the inner ones.
        const double Do = col.E + ahi;
        if (Do < 0.0) continue;
        const double so = std::sqrt(Do);
        const double x1 = (-col.B - so) / A, x2 = (-col.B + so) / A;
        const double Di = col.E + alo;
        if (Di > 0.0) {
          const double si = std::sqrt(Di);
          const double xi1 = (-col.B - si) / A, xi2 = (-col.B + si) / A;
          add_runs(col, x1 + col.c0, xi1 + col.c0, xi2 + col.c0, x2 + col.c0);
        } else {
          add_runs(col, x1 + col.c0, x2 + col.c0, x2 + col.c0, x2 + col.c0);
        }
      }
      // The runs are in table order of their first parents, and the
      // parents of a run follow each other in it; the matches are kept in
      // that order, the first 24 of them.
      int nfound = 0;
      long long last = std::numeric_limits<long long>::max();  // the place of the 24th match so far
      for (int q = 0; q < nruns_; ++q) {
        const Run& r = runs_[q];
        if (r.first > last) break;
        long long place = r.first;
        for (int u = r.start; u <= r.end && place <= last; ++u, place += stride_) {
          const int n = index_[static_cast<std::size_t>(place - r.part * box_)];
          if (n < 0) continue;
          const float sj = satellite(r.part, n);
          if (!(std::fabs(sj - v.dstar[i]) <= v.err[i])) continue;
          insert_in_order(found_.data(), nfound, Found{place, r.part * nref_ + n, sj}, &Found::place);
          if (nfound > max_matches) --nfound;
          if (nfound == max_matches) last = found_[nfound - 1].place;
        }
      }
      if (nfound == 0) return false;
      for (int q = 0; q < nfound; ++q) {
        const Found& f = found_[q];
        s[f.j] = f.s;
        m[i].push_back(f.j);
      }
    }
    return true;
  }

 private:
  struct Column {
    int part, u1, u2;
    double c0, B, E;
  };
  struct Run {
    int part, start, end;
    long long first;  // part * box + the box cell of the index start
  };
  struct Found {
    long long place;
    int j;
    float s;
  };

  std::size_t cell(int h, int k, int l) const {
    return (static_cast<std::size_t>(h + lim_[0]) * (2 * lim_[1] + 1) + (k + lim_[1])) * (2 * lim_[2] + 1) +
           (l + lim_[2]);
  }

  // Adds x to the list kept in the order of the key (runs in separate
  // columns, or apart in one, have distinct first places); the lists are
  // short and come mostly in order.
  template <class T>
  static void insert_in_order(T* list, int& n, const T& x, long long T::*key) {
    int at = n++;
    for (; at > 0 && list[at - 1].*key > x.*key; --at) list[at] = list[at - 1];
    list[at] = x;
  }

  // The indices of a column within the real bounds [a, b] and [c, d],
  // clipped to the index box; one run when they meet.  The bounds come from
  // the radii with their margin, so an index outside them is no match.
  void add_runs(const Column& col, double a, double b, double c, double d) {
    const double L = lim_[run_];
    // (a bound beyond the box, or lost, gives the box's end)
    auto lo = [&](double x) {
      x = std::ceil(x);
      return static_cast<int>(!(x >= -L) ? -L : x > L + 1 ? L + 1 : x);
    };
    auto hi = [&](double x) {
      x = std::floor(x);
      return static_cast<int>(!(x <= L) ? L : x < -L - 1 ? -L - 1 : x);
    };
    if (a > d) return;
    const int r1a = lo(a), r1b = hi(b), r2a = lo(c), r2b = hi(d);
    auto add = [&](int from, int to) {
      if (from > to) return;
      int t[3];
      t[run_] = from, t[o1_] = col.u1, t[o2_] = col.u2;
      const long long first = col.part * box_ + static_cast<long long>(cell(t[0], t[1], t[2]));
      insert_in_order(runs_.data(), nruns_, Run{col.part, from, to, first}, &Run::first);
    };
    if (r1b + 1 >= r2a) {
      add(r1a, r2b);
    } else {
      add(r1a, r1b);
      add(r2a, r2b);
    }
  }

  double g_[3][3] = {};
  int lim_[3] = {0, 0, 0};
  int run_ = 0, o1_ = 1, o2_ = 2;
  int nref_ = 0;
  long long box_ = 0, stride_ = 1;
  bool usable_ = false;
  std::vector<int> index_;
  std::vector<double> lo2_, hi2_;
  double reach2_ = 0.0;
  std::vector<Column> columns_;
  std::vector<Run> runs_;  // room for two runs of each column of both parts
  int nruns_ = 0;
  std::vector<Found> found_ = std::vector<Found>(max_matches + 1);
};

bool propagation_search(Context& c) {
  Run_State& v = c.v;
  const Recip r = recip(v.cell);
  const double ca = std::cos(v.cell[3] * d2r), cb = std::cos(v.cell[4] * d2r), cg = std::cos(v.cell[5] * d2r);
  const double D = 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg;
  const double a = v.cell[0], b = v.cell[1], cc = v.cell[2];
  const double g11 = (1 - ca * ca) / (a * a * D), g22 = (1 - cb * cb) / (b * b * D), g33 = (1 - cg * cg) / (cc * cc * D);
  const double g12 = (ca * cb - cg) / (a * b * D), g13 = (ca * cg - cb) / (a * cc * D), g23 = (cb * cg - ca) / (b * cc * D);
  const float s = v.dstar[v.NOBS - 1];
  const int hmax = limit(s, r.sgs, r.sbs, r.as), kmax = limit(s, r.sas, r.sgs, r.bs), lmax = limit(s, r.sas, r.sbs, r.cs);
  out(c, "");
  out(c, " => Calculated H,K,L(MAX) =" + whole_field_i(hmax, 3) + whole_field_i(kmax, 3) + whole_field_i(lmax, 3));
  std::vector<std::array<int, 3>> par;
  for (int h = -hmax; h <= hmax; ++h)
    for (int k = -kmax; k <= kmax; ++k)
      for (int l = -lmax; l <= lmax; ++l) {
        if (static_cast<int>(par.size()) >= max_refs) goto generated;
        const bool ok = v.lattice == 2   ? (-h + k + l) % 3 == 0
                        : v.lattice == 3 ? (h + k) % 2 == 0 && (k + l) % 2 == 0
                        : v.lattice == 4 ? (h + k + l) % 2 == 0
                        : v.lattice == 5 ? (h + k) % 2 == 0
                                         : true;
        if (ok) par.push_back({h, k, l});
      }
generated:
  const int nref = static_cast<int>(par.size());
  out(c, " => Total number of generated parent reflections: " + edit_i(nref, 5));
  if (v.harmonic != 0 && nref > max_refs_harmonic) {
    mess(c, " => More than 25000 parent reflections with a harmonic: reduce the range ... press <enter> to close");
    wait_enter(c);
    return false;
  }
  const int nsol = v.Nsol;
  if (nsol < 1) {
    mess(c, " => Nsol must be at least 1 ... press <enter> to close");
    wait_enter(c);
    return false;
  }
  std::vector<std::array<float, 3>> best_k(nsol, {0, 0, 0});
  std::vector<float> best_r(nsol, 30.0f);
  float rbest = 30.0f;
  int ea = 0, eb = 0, ec = 0;
  float wx = 1, wy = 1, wz = 1;
  if (v.k_ranges == 0) {
    float t = 1000.0f;
    for (int i = 0; i < v.NOBS; ++i) t = std::min(t, v.err[i]);
    // The divisions of an axis for the tolerance t, and the counts of the
    // grid, are held as doubles: a tiny tolerance (or one of 0) gives counts
    // past any integer, which the dialogue shows as asterisks and the grid's
    // bound refuses after it.
    const auto divisions = [&t](float s) {
      const float q = s / t;
      return q < 2.0e9f ? static_cast<double>(brtl::nint(q)) + 1.0 : HUGE_VAL;
    };
    double da = 0, db = 0, dc = 0, grid = 0;
    for (;;) {
      da = divisions(r.as);
      db = divisions(r.bs);
      dc = divisions(r.cs);
      double xa = da, xb = db, xc = dc;
      if (v.kdir == 1) xb = xc = 0;
      if (v.kdir == 2) xa = xc = 0;
      if (v.kdir == 3) xa = xb = 0;
      if (v.kx_zero == 1) xa = 0;
      if (v.ky_zero == 1) xb = 0;
      if (v.kz_zero == 1) xc = 0;
      if (v.lattice == 1)
        xa = std::floor(xa / 2) + 1, xb = std::floor(xb / 2) + 1, xc = std::floor(xc / 2) + 1;
      grid = (xa + 1) * (xb + 1) * (xc + 1);
      if (grid <= brtl::bounds::max_k_grid_points)
        ea = static_cast<int>(xa), eb = static_cast<int>(xb), ec = static_cast<int>(xc);
      mess(c, " => The number of points is " +
                  (grid < 1e10 ? edit_i(static_cast<long long>(grid), 10) : std::string(10, '*')) +
                  " for tolerance " + edit_f(t, 6, 4));
      mess(c, " => Do you want to chage the tolerance? (y/n):");
      // The answer comes from standard input, read as the library reads
      // typed text; its end, or a line without a number, keeps the current
      // tolerance and ends the dialogue.  A number spoilt by a word glued
      // to it ("0.01abc", "0,01") or one that is not finite keeps it too,
      // with a word (nan gave a grid of no count and inf one of no point);
      // numbers after the first are said and left.
      std::string answer;
      if (U::read_line(U::stdin_unit, answer) != U::io_ok || answer.empty() ||
          (answer[0] != 'y' && answer[0] != 'Y'))
        break;
      mess(c, " => New tolerance in (1/Angstroms):");
      std::string number;
      float nt = 0.0f;
      if (U::read_line(U::stdin_unit, number) != U::io_ok) break;
      if (brtl::fmt::read_list(number, {nt}) != brtl::fmt::read_ok) {
        if (const std::string w = brtl::bounds::glued_word(number, 1); !w.empty())
          mess(c, " => The tolerance '" + w + "' is no number: the tolerance is kept");
        break;
      }
      if (!std::isfinite(nt)) {
        mess(c, " => The tolerance " + brtl::short_number(nt) + " is not a finite number: the tolerance is kept");
        break;
      }
      if (nt <= 0.0f) break;
      if (const std::string rest = brtl::bounds::numbers_after(number, 1); !rest.empty())
        mess(c, " => Warning! " + brtl::bounds::takes_numbers("The tolerance", 1, rest));
      v.tol = nt;
      t = nt;
    }
    // The grid made from the tolerance has the bound of a grid given in the file.
    if (grid > brtl::bounds::max_k_grid_points) {
      mess(c, " => More than 125000000 points of the k grid for tolerance " + edit_f(t, 6, 4) +
                  ": give a larger tolerance or the k ranges ... press <enter> to close");
      wait_enter(c);
      return false;
    }
    // An axis the search leaves out may keep a count past any integer.
    const auto held = [](double d) { return d < INT_MAX ? static_cast<int>(d) : INT_MAX; };
    v.ndiv_a = held(da), v.ndiv_b = held(db), v.ndiv_c = held(dc);
    out(c, "");
    out(c, " => Brillouin Zone divided in " + edit_i(v.ndiv_a, 8) + " steps along a*");
    out(c, " => Brillouin Zone divided in " + edit_i(v.ndiv_b, 8) + " steps along b*");
    out(c, " => Brillouin Zone divided in " + edit_i(v.ndiv_c, 8) + " steps along c*");
    out(c, "");
  } else {
    wx = v.Kxmax - v.Kxmin, wy = v.Kymax - v.Kymin, wz = v.Kzmax - v.Kzmin;
    ea = wx >= 1e-6f ? v.ndiv_a : 0;
    eb = wy >= 1e-6f ? v.ndiv_b : 0;
    ec = wz >= 1e-6f ? v.ndiv_c : 0;
  }
  const long long points = static_cast<long long>(ea + 1) * (eb + 1) * (ec + 1);
  const std::string total = " =>  Total number of points in the grid :" + edit_i(points, 8);
  mess(c, total);
  out(c, "");
  out(c, total);
  out(c, "");
  out(c, "     I from" + edit_i(0, 5) + " to" + edit_i(ea, 5) + "  for (Kxmin, Kxmax) = (" + edit_f(v.Kxmin, 8, 4) +
             edit_f(v.Kxmax, 8, 4) + ")");
  out(c, "     J from" + edit_i(0, 5) + " to" + edit_i(eb, 5) + "  for (Kymin, Kymax) = (" + edit_f(v.Kymin, 8, 4) +
             edit_f(v.Kymax, 8, 4) + ")");
  out(c, "     K from" + edit_i(0, 5) + " to" + edit_i(ec, 5) + "  for (Kzmin, Kzmax) = (" + edit_f(v.Kzmin, 8, 4) +
             edit_f(v.Kzmax, 8, 4) + ")");
  out(c, "");
  const int nsat = v.harmonic != 0 ? 2 * nref : nref;
  std::vector<float> sat(nsat), saved_sat;
  std::vector<std::vector<int>> m, saved_m;
  std::vector<int> closest;
  long long visited = 0, accepted = 0, written = 0;
  const int parts = v.harmonic != 0 ? 2 : 1;
  const double gm[3][3] = {{g11, g12, g13}, {g12, g22, g23}, {g13, g23, g33}};
  const int lim[3] = {hmax, kmax, lmax};
  Shell_Matcher shells(v, gm, par, lim, nref);
  for (int i = 0; i <= ea; ++i)
    for (int j = 0; j <= eb; ++j)
      for (int l = 0; l <= ec; ++l) {
        ++visited;
        if ((v.kxy_equal == 1 && i != j) || (v.kyz_equal == 1 && j != l) || (v.kxz_equal == 1 && i != l)) continue;
        const std::array<float, 3> k{wx * i / v.ndiv_a + v.Kxmin, wy * j / v.ndiv_b + v.Kymin,
                                     wz * l / v.ndiv_c + v.Kzmin};
        auto satellite = [&](int part, int n) {
          const double mk = part == 0 ? 1.0 : v.harmonic;
          const double x = par[n][0] - mk * k[0], y = par[n][1] - mk * k[1], z = par[n][2] - mk * k[2];
          return static_cast<float>(std::sqrt(std::max(
              0.0, g11 * x * x + g22 * y * y + g33 * z * z + 2 * g12 * x * y + 2 * g13 * x * z + 2 * g23 * y * z)));
        };
        if (shells.usable()) {
          if (!shells.match(v, k, parts, v.harmonic, sat, m, satellite)) continue;
        } else {
          for (int part = 0; part < parts; ++part)
            for (int n = 0; n < nref; ++n) sat[part * nref + n] = satellite(part, n);
          if (!match(v, sat, nsat, m)) continue;
        }
        const float R = static_cast<float>(r_factor(v, sat, m, closest));
        ++accepted;
        const float progress = static_cast<float>(visited) * 100.0f / static_cast<float>(points);
        const std::string kv = edit_f(k[0], 7, 4) + edit_f(k[1], 7, 4) + edit_f(k[2], 7, 4);
        mess(c, edit_f(progress, 7, 2) + "%  S:" + whole_field_i(accepted, 5) + " k =(" + kv + ")  R-F: " + edit_f(R, 8, 4) +
                    "   R-best:" + edit_f(rbest, 8, 4));
        if (R > v.R_admis) continue;
        out(c, "  Solution: " + whole_field_i(accepted, 5) + "   k =(" + kv + ")    R-Factor: " + edit_f(R, 8, 4));
        ++written;
        if (R <= rbest) {
          rbest = R;
          for (int e = nsol - 1; e > 0; --e) best_k[e] = best_k[e - 1], best_r[e] = best_r[e - 1];
          best_k[0] = k, best_r[0] = R;
          saved_sat = sat, saved_m = m;
        } else {
          for (int p = 1; p < nsol; ++p)
            if (best_r[p] > R) {
              for (int e = nsol - 1; e > p; --e) best_k[e] = best_k[e - 1], best_r[e] = best_r[e - 1];
              best_k[p] = k, best_r[p] = R;
              break;
            }
        }
      }
  if (written == 0) {
    both(c, " => No solution found within the given tolerance: Error <" + edit_f(v.tol, 8, 5));
    return true;
  }
  const std::string head = " => List of the best " + edit_i(nsol, 2) + " solutions for " + edit_i(v.NOBS, 2) + " satellites";
  mess(c, "");
  mess(c, head);
  out(c, "");
  out(c, head);
  mess(c, "     Kx        Ky        Kz       R-factor");
  out(c, "");
  out(c, "     Kx        Ky        Kz       R-factor ");
  for (int e = 0; e < nsol; ++e)
    both(c, edit_f(best_k[e][0], 10, 4) + edit_f(best_k[e][1], 10, 4) + edit_f(best_k[e][2], 10, 4) +
                edit_f(best_r[e], 12, 4));
  out(c, "");
  out(c, " => List of satellites (hkl)+(Kx,Ky,Kz) for the best solution:");
  out(c, "");
  out(c, "     " + std::string("       Kx=") + edit_f(best_k[0][0], 6, 4) + "     Ky=" + edit_f(best_k[0][1], 6, 4) +
             "     Kz=" + edit_f(best_k[0][2], 6, 4));
  out(c, "");
  out(c, "     H  K  L   n     D*(cal)     D*(obs)    2Th(cal)    2Th(obs)  2Th(obs-cal) ");
  out(c, "     ------------------------------------------------------------------------- ");
  if (!saved_m.empty()) {
    for (int i = 0; i < v.NOBS; ++i) {
      const int p = saved_m[i].back();
      const int order = p >= nref ? v.harmonic : 1;
      const auto& h = par[p >= nref ? p - nref : p];
      const float tcal = 2.0f * std::asin(v.lambda * saved_sat[p] / 2.0f) / d2r;
      std::string row = "   " + whole_field_i(h[0], 3) + whole_field_i(h[1], 3) + whole_field_i(h[2], 3) + whole_field_i(order, 4);
      for (float x : {saved_sat[p], v.dstar[i], tcal, v.tth[i], v.tth[i] - tcal}) row += "    " + edit_f(x, 8, 4);
      out(c, row);
    }
  }
  out(c, "");
  out(c, " =>  Best R-factor:" + edit_f(rbest, 8, 4) + " %  for propagation vector: ");
  out(c, "                                   k  = (" + edit_f(best_k[0][0], 8, 4) + edit_f(best_k[0][1], 8, 4) +
             edit_f(best_k[0][2], 8, 4) + ") ");
  if (v.harmonic != 0) {
    const float n = static_cast<float>(v.harmonic);
    out(c, "     and its harmonic of order " + edit_i(v.harmonic, 2) + ", kn = (" + edit_f(n * best_k[0][0], 8, 4) +
               edit_f(n * best_k[0][1], 8, 4) + edit_f(n * best_k[0][2], 8, 4) + ") ");
  }
  return true;
}

}  // namespace tilwen
