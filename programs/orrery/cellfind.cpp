/*
 * Finds a unit cell from the selected spots. Spot vectors and their differences are gathered into
 * families of parallel vectors; triples of frequent families are tried as reciprocal axes,
 * reduced, brought to a conventional cell and ranked by how close their indices come to whole
 * numbers. Determine_Unit_Cell runs these steps with the settings in S(), then stores the
 * first-ranked cell as cell 1 and indexes the spots with it. The tables and the report are kept at
 * file scope and replaced by the next run.
 */
#include "cellfind.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "BRTL_Crystal_Metrics_lattice.h"
#include "BRTL_Crystal_Metrics_niggli.h"
#include "BRTL_Geometry_SXTAL_frames.h"
#include "BRTL_Math_3D_core.h"
#include "BRTL_Math_General_integer.h"
#include "BRTL_Math_General_sort.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_text.h"

namespace orrery {

namespace {

namespace CM = BRTL_Crystal_Metrics;
using brtl::fmt::edit_f;
using brtl::fmt::edit_i;

constexpr float min_vector = 0.008f;   // shortest usable vector and length tolerance of a family
constexpr float min_volume = 40.0f;
constexpr float max_volume = 250000.0f;
constexpr float new_volume_percent = 5.0f;
// Index_R_Factor adds three rounding distances per vector, so 0.2 allows about 0.07 per index on
// average; 1.5 is the worst possible value.
constexpr float r_limit = 0.2f;

std::vector<CandidateCell> g_candidates;
std::vector<DistinctCell> g_distinct;

std::vector<std::string> g_report;

// Only Determine_Unit_Cell clears the report, so direct calls of Vector_Families or
// Candidate_Cells add to the last one.
void out(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  g_report.push_back(line);
}

float norm(const Vec3f& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Ascending index order (1-based positions) of the keys.
std::vector<int> sorted_order(const std::vector<float>& key) {
  std::vector<int> idx(key.size());
  for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i) + 1;
  if (!key.empty()) BRTL_Math_General::sort_r(key, static_cast<int>(key.size()), idx);
  return idx;
}

// The three vectors become columns, so the matrix turns indices into Cartesian components and its
// inverse turns a spot vector into indices. Positions count from 1.
Mat3f basis_of(const std::vector<FamilyVector>& fam, const std::array<int, 3>& pos) {
  Mat3f m{};
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) m[r][c] = fam[static_cast<std::size_t>(pos[c] - 1)].v[r];
  return m;
}

std::string six(const std::array<float, 6>& c, int w3, int d3, int w6, int d6) {
  std::string t;
  for (int i = 0; i < 3; ++i) t += edit_f(c[i], w3, d3);
  for (int i = 3; i < 6; ++i) t += edit_f(c[i], w6, d6);
  return t;
}

}  // namespace

// d_min must be above zero, and ang_tol is in degrees. The number of trial vectors grows with the
// square of the selection: 100 spots give up to 100 + 4950.
std::vector<FamilyVector> Vector_Families(const SpotList& spots, float d_min, float ang_tol) {
  const int n_spots = spots.spot_count;
  const float max_len = 1.0f / d_min;
  std::vector<Vec3f> sel;
  for (int i = 0; i < n_spots; ++i)
    if (spots.spot_selected[static_cast<std::size_t>(i)]) {
      const SpotRow& r = spots.spot_xyz[static_cast<std::size_t>(i)];
      sel.push_back({r[0], r[1], r[2]});
    }
  const std::size_t ns = sel.size();
  std::vector<Vec3f> trial;
  std::vector<float> len;
  trial.reserve(ns + ns * (ns > 0 ? ns - 1 : 0) / 2);
  len.reserve(trial.capacity());
  auto keep = [&](const Vec3f& v) {
    const float l = norm(v);
    // Also drops the near-zero differences of coinciding spots, so the divisions by length further
    // down never meet zero.
    if (l >= min_vector && l <= max_len) {
      trial.push_back(v);
      len.push_back(l);
    }
  };
  for (const Vec3f& v : sel) keep(v);
  // Written as i + 1 < ns because ns - 1 would wrap round to a huge number for an empty selection.
  for (std::size_t i = 0; i + 1 < ns; ++i)
    for (std::size_t j = i + 1; j < ns; ++j)
      keep({sel[i][0] - sel[j][0], sel[i][1] - sel[j][1], sel[i][2] - sel[j][2]});
  const int n = static_cast<int>(trial.size());
  out(" => Number of spot + inter-spot vectors: " + edit_i(n, 6));

  // Ascending length; unit vectors kept beside for the angle tests.
  const std::vector<int> order = sorted_order(len);
  std::vector<Vec3f> v(static_cast<std::size_t>(n));
  std::vector<float> l(static_cast<std::size_t>(n));
  for (int p = 0; p < n; ++p) {
    v[static_cast<std::size_t>(p)] = trial[static_cast<std::size_t>(order[static_cast<std::size_t>(p)] - 1)];
    l[static_cast<std::size_t>(p)] = len[static_cast<std::size_t>(order[static_cast<std::size_t>(p)] - 1)];
  }
  trial.clear();
  trial.shrink_to_fit();

  // Below this |cosine| neither angle test can hold (a safe margin under
  // the cosine of the tolerance).
  const float cos_margin =
      ang_tol >= 90.0f ? -1.0f : static_cast<float>(std::cos(ang_tol * 0.017453292519943295)) - 1e-3f;
  // 0 is unclaimed, i + 1 is parallel to representative i, and -(i + 1) is antiparallel to it.
  // Counting from 1 lets representative 0 carry a sign as well.
  std::vector<int> mark(static_cast<std::size_t>(n), 0);
  std::vector<int> reps;
  // Claimed vectors are never looked at again: the unclaimed ones are kept
  // in a list that each representative shortens.
  std::vector<int> open;
  open.reserve(static_cast<std::size_t>(n));
  for (int p = 0; p < n; ++p) open.push_back(p);
  std::size_t head = 0;
  while (head < open.size()) {
    // The list stays in ascending length, so the representative is the shortest vector left and
    // its longer multiples fall to it: 0.2 along the same line joins 0.1.
    const int i = open[head++];
    mark[static_cast<std::size_t>(i)] = i + 1;
    reps.push_back(i);
    const Vec3f& vi = v[static_cast<std::size_t>(i)];
    const float li = l[static_cast<std::size_t>(i)];
    std::size_t w = head;
    for (std::size_t q = head; q < open.size(); ++q) {
      const int j = open[q];
      const Vec3f& vj = v[static_cast<std::size_t>(j)];
      float c = (vi[0] * vj[0] + vi[1] * vj[1] + vi[2] * vj[2]) / (li * l[static_cast<std::size_t>(j)]);
      // Rounding can push the quotient just past 1, where acos returns NaN; both angle tests would
      // then fail and a parallel vector would found a family of its own.
      c = std::clamp(c, -1.0f, 1.0f);
      int m = 0;
      // The arc cosine decides only near the two limits; elsewhere the
      // cosine alone tells the answer.
      if (std::fabs(c) > cos_margin) {
        const float ang = std::acos(c) * 57.29577951f;
        if (ang < ang_tol) m = i + 1;
        if (ang > 180.0f - ang_tol) m = -(i + 1);
      }
      if (m != 0)
        mark[static_cast<std::size_t>(j)] = m;
      else
        open[w++] = j;
    }
    open.resize(w);
  }
  out(" => There are " + edit_i(static_cast<long long>(reps.size()), 6) + " non-parallel vectors");

  // Means over the members of equal length.
  std::vector<std::size_t> rep_slot(static_cast<std::size_t>(n), 0);
  for (std::size_t r = 0; r < reps.size(); ++r) rep_slot[static_cast<std::size_t>(reps[r])] = r;
  std::vector<Vec3f> sum(reps.size(), Vec3f{0, 0, 0});
  std::vector<float> lsum(reps.size(), 0.0f), count(reps.size(), 0.0f);
  for (int p = 0; p < n; ++p) {
    const int m = mark[static_cast<std::size_t>(p)];
    const int r = std::abs(m) - 1;
    // Multiples share the family but not the mean. With a representative of 0.100, a member of
    // 0.103 counts and one of 0.200 does not. The representative itself always passes, so no count
    // is zero.
    if (std::fabs(l[static_cast<std::size_t>(p)] - l[static_cast<std::size_t>(r)]) >= min_vector) continue;
    const std::size_t k = rep_slot[static_cast<std::size_t>(r)];
    // Antiparallel members are turned round first; otherwise v and -v would cancel in the sum.
    const float sg = m > 0 ? 1.0f : -1.0f;
    for (int c = 0; c < 3; ++c) sum[k][c] += sg * v[static_cast<std::size_t>(p)][c];
    lsum[k] += l[static_cast<std::size_t>(p)];
    count[k] += 1.0f;
  }

  const std::vector<int> rank = sorted_order(count);
  std::vector<FamilyVector> kept;
  for (auto it = rank.rbegin(); it != rank.rend(); ++it) {
    const std::size_t k = static_cast<std::size_t>(*it - 1);
    const int mult = brtl::nint(count[k]);
    // Counts only fall from here on, so the first family with a single member ends the list.
    if (mult < 2) break;
    FamilyVector f;
    for (int c = 0; c < 3; ++c) f.v[c] = sum[k][c] / count[k];
    f.length = lsum[k] / count[k];
    f.multiplicity = mult;
    out(edit_i(mult, 8) + edit_f(f.length, 10, 4) + ": [" + edit_f(f.v[0], 10, 4) + edit_f(f.v[1], 10, 4) +
        edit_f(f.v[2], 10, 4) + "]   d-spacing:" + edit_f(1.0f / f.length, 10, 5));
    kept.push_back(f);
  }
  return kept;
}

// Mean over the vectors of the summed distances of the three indices from whole numbers: 1.02,
// -0.03, 2.10 adds 0.15. An empty list gives 0, which reads as a perfect fit; Candidate_Cells
// cannot pass one here, as its triples need three families.
float Index_R_Factor(const Mat3f& q, const std::vector<FamilyVector>& fam) {
  if (fam.empty()) return 0.0f;
  float r = 0.0f;
  for (const FamilyVector& f : fam) {
    const Vec3f h = brtl::matmul(q, f.v);
    for (int c = 0; c < 3; ++c) r += std::fabs(h[c] - static_cast<float>(brtl::nint(h[c])));
  }
  return r / static_cast<float>(fam.size());
}

std::vector<DistinctCell> Candidate_Cells(const std::vector<FamilyVector>& fam, float ang_tol, float d_tol,
                                          std::vector<CandidateCell>* candidates) {
  const int nkeep = static_cast<int>(fam.size());
  std::vector<CandidateCell> cand;
  bool full = false;
  // Expects the families most frequent first: the first two axes come from the top nine, while the
  // third may be any later one.
  for (int i = 1; i <= 4 && !full; ++i)
    for (int j = i + 1; j <= i + 5 && !full; ++j)
      for (int u = j + 1; u <= nkeep && !full; ++u) {
        if (i > nkeep || j > nkeep) continue;
        const std::array<int, 3> pos{i, j, u};
        const Mat3f m = basis_of(fam, pos);
        const float det = BRTL_Math_3D::determ_a_r(m);
        // Catches exactly coplanar vectors; nearly coplanar ones have a tiny determinant and fail
        // at max_volume. A determinant of 0.001 is a volume of 1000.
        if (det == 0.0f) continue;
        const float vol = 1.0f / std::fabs(det);
        if (vol > max_volume || vol < min_volume) continue;
        bool seen = false;
        // Only accepted cells are compared, and the first of similar volume wins: after 1000, a
        // cell of 1040 differs by 4 percent and is passed over.
        for (const CandidateCell& w : cand)
          if (100.0f * std::fabs(vol - w.volume) / w.volume < new_volume_percent) seen = true;
        if (seen) continue;
        if (Index_R_Factor(BRTL_Math_3D::invert_sp(m), fam) > r_limit) continue;
        CandidateCell row;
        row.volume = vol;
        row.pos = pos;
        BRTL_Geometry_SXTAL::Write_UB_Cell_Info(m, std::nullopt, &row.cell);
        cand.push_back(row);
        full = static_cast<int>(cand.size()) >= max_candidate_cells;
      }
  out(" => A total of " + edit_i(static_cast<long long>(cand.size()), 4) + " different cells has been found");

  std::vector<DistinctCell> distinct;
  for (const CandidateCell& row : cand) {
    const Mat3f minv = BRTL_Math_3D::invert_sp(basis_of(fam, row.pos));
    std::array<float, 6> par = row.cell;
    CRYSTAL_CELL_TYPE niggli{};
    Mat3f nt{};
    CM::niggli_cell_abc(par, nullptr, &niggli, &nt);
    // A reduction that failed (cycle limit, no cell) leaves nothing to use.
    if (CM::err_crys) continue;
    out("Niggli Cell: " + six({niggli.Cell[0], niggli.Cell[1], niggli.Cell[2], niggli.Ang[0], niggli.Ang[1],
                               niggli.Ang[2]},
                              10, 4, 10, 4));
    CM::TWOFOLD_LIST_TYPE twofold{};
    CM::get_twofold_axes(niggli, ang_tol, twofold);
    CRYSTAL_CELL_TYPE conv = niggli;
    // Stays as it is for a triclinic cell, where no twofold axis was found to build a conventional
    // cell from.
    Mat3f t = nt;
    std::string type(80, ' ');
    bool ok = true;
    if (twofold.Axis_Count == 0) {
      type = "Triclinic cell (Niggli Cell)";
    } else {
      brtl::Mat3i c{};
      CM::get_conventional_cell(twofold, conv, c, type, ok, d_tol);
      Mat3f cf{};
      for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) cf[r][k] = static_cast<float>(c[r][k]);
      // The right factor acts first: to the Niggli cell, then on to the conventional one.
      t = brtl::matmul(cf, nt);
    }
    if (!ok) continue;
    DistinctCell d;
    d.p = brtl::matmul(t, minv);
    // Scored anew, because the change of axes can enlarge the rounding distances, so a candidate
    // accepted above may fail here.
    d.r_factor = Index_R_Factor(d.p, fam);
    if (d.r_factor > r_limit) continue;
    d.cell = {conv.Cell[0], conv.Cell[1], conv.Cell[2], conv.Ang[0], conv.Ang[1], conv.Ang[2]};
    d.type = std::string(brtl::trim_right(type));
    d.niggli = {niggli.Cell[0], niggli.Cell[1], niggli.Cell[2], niggli.Ang[0], niggli.Ang[1], niggli.Ang[2]};
    distinct.push_back(std::move(d));
    if (static_cast<int>(distinct.size()) >= max_candidate_cells) break;
  }
  // Moved after the loop that reads it but ahead of the early return, so the caller gets the
  // candidates even when no distinct cell is left.
  if (candidates) *candidates = std::move(cand);
  if (distinct.empty()) return distinct;

  std::vector<float> rf;
  for (const DistinctCell& d : distinct) rf.push_back(d.r_factor);
  const std::vector<int> order = sorted_order(rf);
  std::vector<DistinctCell> ranked;
  for (int k : order) ranked.push_back(distinct[static_cast<std::size_t>(k - 1)]);
  out(" => Printing the list of distinct cells");
  for (std::size_t v = 0; v < ranked.size(); ++v) {
    const DistinctCell& d = ranked[v];
    out(" -> Cell #" + edit_i(static_cast<long long>(v + 1), 4) + ": " + six(d.cell, 8, 3, 8, 2) + "  RFactor: " +
        edit_f(d.r_factor, 8, 4) + "  Cell-Type: " + d.type);
  }
  return ranked;
}

// The references lead to the kept tables, whose contents change with the next determination; copy
// what must outlast it.
const std::vector<CandidateCell>& Candidate_Table() { return g_candidates; }
const std::vector<DistinctCell>& Distinct_Table() { return g_distinct; }

const std::vector<std::string>& Determination_Report() { return g_report; }

void Determine_Unit_Cell(bool& found) {
  found = false;
  g_report.clear();
  State& s = S();
  const std::vector<FamilyVector> fam = Vector_Families(s.spots, s.d_min, s.ang_tol);
  // Replaces both tables even when nothing is found; cell 1 and the spot indices are left alone in
  // that case.
  g_distinct = Candidate_Cells(fam, s.ang_tol, s.d_tol, &g_candidates);
  const std::vector<DistinctCell>& cells = g_distinct;
  if (cells.empty()) {
    std::fflush(stdout);
    return;
  }
  const DistinctCell& best = cells.front();
  CRYSTAL_CELL_TYPE cell{};
  CM::set_crystal_cell({best.cell[0], best.cell[1], best.cell[2]}, {best.cell[3], best.cell[4], best.cell[5]}, cell);
  if (CM::err_crys) {
    std::fflush(stdout);
    return;
  }
  s.cells[0] = cell;

  const int n = s.spots.spot_count;
  // Enlarged when too short but never cut, so entries past n may be left from a longer list.
  if (static_cast<int>(s.spots.spot_hkl.size()) < n) s.spots.spot_hkl.resize(static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j) {
    const SpotRow& r = s.spots.spot_xyz[static_cast<std::size_t>(j)];
    const Vec3f h = brtl::matmul(best.p, Vec3f{r[0], r[1], r[2]});
    Vec3i& hk = s.spots.spot_hkl[static_cast<std::size_t>(j)];
    for (int c = 0; c < 3; ++c) hk[c] = brtl::nint(h[c]);
    out(" Cartesian components: [" + edit_f(r[0], 8, 4) + edit_f(r[1], 8, 4) + edit_f(r[2], 8, 4) +
        "  ], d-spacing:" + edit_f(r[4], 8, 4) + "   hkl:" + edit_i(hk[0], 4) + edit_i(hk[1], 4) + edit_i(hk[2], 4) +
        "    " + edit_f(h[0], 6, 2) + edit_f(h[1], 6, 2) + edit_f(h[2], 6, 2));
  }

  if (s.ed_mode) {
    for (int k = 0; k < s.ed_plane_count && k < static_cast<int>(s.ed_planes.size()); ++k) {
      ED_PLANE& p = s.ed_planes[static_cast<std::size_t>(k)];
      // Spot numbers count from 1; a plane with a number below 1 or beyond n keeps its old indices
      // and zone.
      if (p.spot_u1 < 1 || p.spot_u2 < 1 || p.spot_u1 > n || p.spot_u2 > n) continue;
      if (!s.spots.spot_selected[static_cast<std::size_t>(p.spot_u2 - 1)]) continue;
      p.h1 = s.spots.spot_hkl[static_cast<std::size_t>(p.spot_u1 - 1)];
      p.h2 = s.spots.spot_hkl[static_cast<std::size_t>(p.spot_u2 - 1)];
      // The cross product gives the zone axis common to both reflections, then its common factor
      // is taken out: (2,0,0) and (0,2,0) give (0,0,4) and then (0,0,1).
      const Vec3i z = BRTL_Math_3D::cross_product_in(p.h1, p.h2);
      Vec3i w{};
      BRTL_Math_General::co_prime_vector(z, w);
      s.ed_plane_zone[static_cast<std::size_t>(k)] = w;
    }
  }

  // best.p turns Cartesian components into indices, so its inverse has the reciprocal axes as
  // columns.
  const Mat3f ub = BRTL_Math_3D::invert_sp(best.p);
  const char* label[3] = {" Best UB-matrix: ", "               : ", "               : "};
  out("");
  for (int r = 0; r < 3; ++r)
    out(label[r] + edit_f(ub[r][0], 12, 6) + edit_f(ub[r][1], 12, 6) + edit_f(ub[r][2], 12, 6));
  out("");
  out("        Best Cell: " + best.type);
  out("            a,b,c: " + edit_f(best.cell[0], 10, 5) + edit_f(best.cell[1], 10, 5) + edit_f(best.cell[2], 10, 5));
  out(" alpha,beta,gamma: " + edit_f(best.cell[3], 10, 3) + edit_f(best.cell[4], 10, 3) + edit_f(best.cell[5], 10, 3));
  std::fflush(stdout);
  found = true;
}

}  // namespace orrery
