// Ostrum's search: special vectors, then the k grid, ranked by R-factor.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_units.h"
#include "ostrum.h"

namespace ostrum {

namespace U = brtl::units;
using brtl::fmt::edit_f;
using brtl::fmt::edit_i;

namespace {

// The row order matters: run() walks the rows from the top, reports a hit by its row number plus
// one, and on equal R-factors leaves the earlier vector first in the list. Thirds are rounded to
// five decimals, so they sit slightly off the exact fraction.
constexpr float special_k[90][3] = {
    {0, 0, 0}, {0.5, 0, 0}, {0, 0.5, 0}, {0, 0, 0.5}, {0.5, 0.5, 0}, {0.5, 0, 0.5}, {0, 0.5, 0.5},
    {0.5, 0.5, 0.5}, {0.25, 0, 0}, {0, 0.25, 0}, {0, 0, 0.25}, {0.25, 0.25, 0}, {0.25, 0, 0.25},
    {0, 0.25, 0.25}, {0.25, 0.25, 0.25}, {0.5, 0.25, 0.25}, {0.25, 0.5, 0.25}, {0.25, 0.25, 0.5},
    {0.5, 0.5, 0.25}, {0.25, 0.5, 0.5}, {0.5, 0.25, 0.5}, {0.5, 0, 0.25}, {0, 0.5, 0.25}, {0.5, 0.25, 0},
    {0, 0.25, 0.5}, {0.25, 0, 0.5}, {0.25, 0.5, 0}, {1.5, 0, 0}, {0, 1.5, 0}, {0, 0, 1.5}, {1, 0, 0},
    {0, 1, 0}, {0, 0, 1}, {0.33333f, 0, 0}, {0, 0.33333f, 0}, {0, 0, 0.33333f}, {0.33333f, 0.33333f, 0},
    {0.33333f, 0, 0.33333f}, {0, 0.33333f, 0.33333f}, {0.33333f, 0.33333f, 0.33333f}, {0.33333f, 0.66667f, 0},
    {0.66667f, 0.33333f, 0}, {0.66667f, 0.66667f, 0}, {0.66667f, 0, 0.66667f}, {0, 0.66667f, 0.66667f},
    {0.66667f, 0.33333f, 0.66667f}, {0.66667f, 0.66667f, 0.33333f}, {0.33333f, 0.66667f, 0.66667f},
    {0.125, 0, 0}, {0, 0.125, 0}, {0, 0, 0.125}, {0.125, 0.125, 0}, {0.125, 0, 0.125}, {0, 0.125, 0.125},
    {0.125, 0.125, 0.125}, {0.125, 0.25, 0}, {0.125, 0, 0.25}, {0, 0.125, 0.25}, {0.25, 0.125, 0},
    {0.25, 0, 0.125}, {0, 0.25, 0.125}, {0.25, 0.25, 0.125}, {0.25, 0.125, 0.25}, {0.125, 0.25, 0.25},
    {0.125, 0.25, 0.125}, {0.125, 0.125, 0.25}, {0, 0.5, 0.125}, {0.5, 0, 0.125}, {0.5, 0.125, 0},
    {0, 0.125, 0.5}, {0.125, 0, 0.5}, {0.125, 0.5, 0}, {0.125, 0.5, 0.5}, {0.5, 0.125, 0.5},
    {0.5, 0.5, 0.125}, {0.5, 0.125, 0.125}, {0.125, 0.5, 0.125}, {0.125, 0.125, 0.5}, {0.33333f, 0.5, 0},
    {0.33333f, 0, 0.5}, {0, 0.33333f, 0.5}, {0.5, 0.33333f, 0}, {0.5, 0, 0.33333f}, {0, 0.5, 0.33333f},
    {0.5, 0.33333f, 0.5}, {0.5, 0.5, 0.33333f}, {0.33333f, 0.5, 0.5}, {0.33333f, 0.5, 0.33333f},
    {0.33333f, 0.33333f, 0.5}, {0.5, 0.33333f, 0.33333f}};

// Lattice centring conditions on h, k, l. Comparing a remainder with 0 also works for negative
// indices, since in C++ -2 % 2 is 0. With code 4, (1,0,0) sums to 1 and is dropped while (-1,0,1)
// sums to 0 and is kept. In case 3, h + l is even as soon as the two tested sums are. Other codes
// let every reflection through.
bool allowed(int code, int h, int k, int l) {
  switch (code) {
    case 2: return (-h + k + l) % 3 == 0;
    case 3: return (h + k) % 2 == 0 && (k + l) % 2 == 0;
    case 4: return (h + k + l) % 2 == 0;
    case 5: return (h + k) % 2 == 0;
    case 6: return (k + l) % 2 == 0;
    case 7: return (h + l) % 2 == 0;
    default: return true;
  }
}

// The three fields are joined with no blank between them, so w has to leave room for the gap.
std::string vec(const float* k, int w, int d) {
  return edit_f(k[0], w, d) + edit_f(k[1], w, d) + edit_f(k[2], w, d);
}

// The working state of one search.  Satellites are kept as squared lengths
// |H - k|^2 = |H|^2 - 2 H.G.k + |k|^2, the tolerance windows as squared
// bounds, so the scan needs no square root.
class Search {
 public:
  // Only a reference to the setup is held, so the setup must outlive the object. Use one object
  // for one run: run() appends to the parent lists and does not clear them first.
  Search(const Search_Setup& p, int out) : p_(p), out_(out) {}
  Search_Result run();

 private:
  void both(std::string_view s) {
    U::write_line(U::stdout_unit, s);
    U::write_line(out_, s);
  }
  void file(std::string_view s) { U::write_line(out_, s); }
  void con(std::string_view s) { U::write_line(U::stdout_unit, s); }
  void satellites(const float* k, bool harmonic);
  bool find_candidates();
  float r_factor() const;
  void insert_solution(const float* k, float r, bool grid);

  const Search_Setup& p_;
  int out_;
  // Reciprocal metric tensor, filled at the start of run(). It is symmetric, so each off-diagonal
  // term is stored once and counted twice in the squared lengths.
  float g11_ = 0, g22_ = 0, g33_ = 0, g12_ = 0, g13_ = 0, g23_ = 0;
  // Parallel arrays with one entry per parent reflection; hkl_ holds three integers per parent, so
  // parent j starts at hkl_[3 * j].
  std::vector<float> hx_, hy_, hz_, h2_;
  std::vector<int> hkl_;
  int nref_ = 0;
  // Room for 2 * nref_ values: the satellites of k come first, those of its harmonic follow from
  // index nref_. Only the first nsat_ entries belong to the current k.
  std::vector<float> sat_;  // squared lengths
  int nsat_ = 0;
  std::vector<float> lo2_, hi2_;
  // cand_ is a flat table with max_candidates places per observation. In row i only the first
  // count_[i] entries are valid; the rest are leftovers of earlier vectors.
  std::vector<int> count_, cand_;
  // Copy of the working arrays for the vector now at the head of the list, needed for the
  // satellite table at the end.
  std::vector<int> saved_count_, saved_cand_;
  std::vector<float> saved_sat_;
  bool saved_ = false;
  // Equals best_r_[0] once run() has set up the list. Starting at 30 means that a vector with a
  // larger R-factor never becomes the best.
  float rbest_ = 30.0f;
  std::vector<std::array<float, 3>> best_k_;
  std::vector<float> best_r_;
};

// Fills sat_ for one k. The product 2 G k is formed once per part, which leaves one dot product
// per parent. For a 5 A cube g11_ is 0.04; with k = (0.5,0,0), gx is 0.04 and k2 is 0.01, so
// parent (1,0,0) gives 0.04 - 0.04 + 0.01 = 0.01, a length of 0.1.
void Search::satellites(const float* k, bool harmonic) {
  const int parts = harmonic ? 2 : 1;
  nsat_ = nref_ * parts;
  for (int part = 0; part < parts; ++part) {
    const float m = part == 0 ? 1.0f : static_cast<float>(p_.harmonic);
    const float kx = m * k[0], ky = m * k[1], kz = m * k[2];
    const float gx = 2.0f * (g11_ * kx + g12_ * ky + g13_ * kz);
    const float gy = 2.0f * (g12_ * kx + g22_ * ky + g23_ * kz);
    const float gz = 2.0f * (g13_ * kx + g23_ * ky + g33_ * kz);
    const float k2 = g11_ * kx * kx + g22_ * ky * ky + g33_ * kz * kz +
                     2.0f * (g12_ * kx * ky + g13_ * kx * kz + g23_ * ky * kz);
    // The second part starts nref_ places on, and the final table relies on this to tell a
    // harmonic from its index. The arrays are separate vectors, as __restrict promises; the loop
    // must not be given overlapping ones.
    float* __restrict s = sat_.data() + static_cast<std::size_t>(part) * nref_;
    const float* __restrict x = hx_.data();
    const float* __restrict y = hy_.data();
    const float* __restrict z = hz_.data();
    const float* __restrict h2 = h2_.data();
    for (int j = 0; j < nref_; ++j) s[j] = h2[j] - (gx * x[j] + gy * y[j] + gz * z[j]) + k2;
  }
}

// Needs satellites() to have run for the same k. One observation without a satellite in its window
// rejects the vector at once, so after a false return the rows of later observations still
// describe an earlier k and must not be used.
bool Search::find_candidates() {
  const float* s = sat_.data();
  for (int i = 0; i < p_.nobs; ++i) {
    const float lo = lo2_[i], hi = hi2_[i];
    int c = 0;
    int* cand = cand_.data() + static_cast<std::size_t>(i) * max_candidates;
    // Stopping at max_candidates keeps the writes inside row i; the satellites kept are the first
    // ones in index order.
    for (int j = 0; j < nsat_ && c < max_candidates; ++j)
      if (s[j] >= lo && s[j] <= hi) cand[c++] = j;
    count_[i] = c;
    if (c == 0) return false;
  }
  return true;
}

// Sums, over the observations, the relative distance to the nearest candidate, in percent. It is a
// sum and not a mean: two observations each off by 0.1 % give 0.2. Call it only after
// find_candidates() returned true, and with observed values above zero.
float Search::r_factor() const {
  float r = 0.0f;
  for (int i = 0; i < p_.nobs; ++i) {
    float d = 1e30f;
    for (int c = 0; c < count_[i]; ++c) {
      const float sc = std::sqrt(std::max(0.0f, sat_[cand_[i * max_candidates + c]]));
      d = std::min(d, std::fabs(p_.s[i] - sc) / p_.s[i]);
    }
    r += d;
  }
  return 100.0f * r;
}

// Keeps the list in rising order of R at fixed length, which must be at least 1. With 1.0, 2.0,
// 3.0 in the list, 1.5 goes to place 1 and 3.0 drops out. On a tie with the best, a grid vector
// takes the head, while a special one has to be strictly better. A vector no better than the last
// entry is dropped.
void Search::insert_solution(const float* k, float r, bool grid) {
  const int n = static_cast<int>(best_r_.size());
  const std::array<float, 3> kv{k[0], k[1], k[2]};
  if (grid ? r <= rbest_ : r < rbest_) {
    // Shifting from the end towards the front copies each entry before it is overwritten.
    for (int e = n - 1; e > 0; --e) best_k_[e] = best_k_[e - 1], best_r_[e] = best_r_[e - 1];
    best_k_[0] = kv;
    best_r_[0] = r;
    rbest_ = r;
    // The next call of satellites() and find_candidates() overwrites these arrays, so they must be
    // copied now.
    saved_count_ = count_;
    saved_cand_ = cand_;
    saved_sat_.assign(sat_.begin(), sat_.begin() + nsat_);
    saved_ = true;
    return;
  }
  for (int pos = 1; pos < n; ++pos) {
    // The strict comparison puts a vector behind those of equal R already in the list.
    if (best_r_[pos] > r) {
      for (int e = n - 1; e > pos; --e) best_k_[e] = best_k_[e - 1], best_r_[e] = best_r_[e - 1];
      best_k_[pos] = kv;
      best_r_[pos] = r;
      return;
    }
  }
}

Search_Result Search::run() {
  Search_Result res;
  const float d2r = std::numbers::pi_v<float> / 180.0f;
  const float a = p_.cell[0], b = p_.cell[1], c = p_.cell[2];
  const float ca = std::cos(p_.cell[3] * d2r), cb = std::cos(p_.cell[4] * d2r), cg = std::cos(p_.cell[5] * d2r);
  // Rounding can push 1 - cos^2 just below zero; the absolute value keeps the square root real.
  const float sa = std::sqrt(std::fabs(1.0f - ca * ca)), sb = std::sqrt(std::fabs(1.0f - cb * cb)),
              sg = std::sqrt(std::fabs(1.0f - cg * cg));
  // The squared volume of the cell with unit edges. It must be above zero, as every metric term is
  // divided by it and V takes its root. With three right angles it is 1, and g11_ is simply 1 /
  // a^2.
  const float D = 1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg;
  g11_ = sa * sa / (a * a * D);
  g22_ = sb * sb / (b * b * D);
  g33_ = sg * sg / (c * c * D);
  g12_ = (ca * cb - cg) / (a * b * D);
  g13_ = (ca * cg - cb) / (a * c * D);
  g23_ = (cb * cg - ca) / (b * c * D);
  // 1. Index bounds from the last observation.
  const float smax = p_.s[p_.nobs - 1];
  const float V = a * b * c * std::sqrt(D);
  auto sine = [](float cosv) { return std::sqrt(std::fabs(1.0f - cosv * cosv)); };
  // Sines of the reciprocal angles, from the usual relation cos(alpha*) = (cos(beta) cos(gamma) -
  // cos(alpha)) / (sin(beta) sin(gamma)).
  const float sas = sine((cb * cg - ca) / (sb * sg)), sbs = sine((ca * cg - cb) / (sa * sg)),
              sgs = sine((ca * cb - cg) / (sa * sb));
  // Lengths of the reciprocal axes.
  const float A = b * c * sg / V, B = a * c * sb / V, C = a * b * sa / V;
  // The index ranges stay within the bound of any reflection index, whatever
  // the shape of the cell.
  auto index_limit = [](float x) {
    return std::min(brtl::int_trunc(x), brtl::bounds::max_index);
  };
  // The observations must be in rising order, because smax is taken from the last one. For a 5 A
  // cube and smax 0.7, 0.7 / 0.2 = 3.5 is cut to 3.
  const int hmax = std::max(index_limit(smax / A * sgs), index_limit(smax / A * sbs));
  const int kmax = std::max(index_limit(smax / B * sgs), index_limit(smax / B * sas));
  const int lmax = std::max(index_limit(smax / C * sbs), index_limit(smax / C * sas));
  file("");
  file(" => Calculated H,K,L(MAX) =" + edit_i(hmax, 3) + edit_i(kmax, 3) + edit_i(lmax, 3));
  // 2. Parent reflections.
  for (int h = -hmax; h <= hmax && nref_ < max_parents; ++h)
    for (int k = -kmax; k <= kmax && nref_ < max_parents; ++k)
      for (int l = -lmax; l <= lmax && nref_ < max_parents; ++l) {
        // Tested before counting, so absent reflections use up none of max_parents. (0,0,0) passes
        // under every code and contributes the satellite at k itself. The ranges run over both
        // signs, so -H supplies the length |H + k|.
        if (!allowed(p_.lattice, h, k, l)) continue;
        hkl_.insert(hkl_.end(), {h, k, l});
        const float x = static_cast<float>(h), y = static_cast<float>(k), z = static_cast<float>(l);
        hx_.push_back(x);
        hy_.push_back(y);
        hz_.push_back(z);
        h2_.push_back(g11_ * x * x + g22_ * y * y + g33_ * z * z + 2.0f * (g12_ * x * y + g13_ * x * z + g23_ * y * z));
        ++nref_;
      }
  file(" => Total number of generated parent reflections: " + edit_i(nref_, 8));
  // A harmonic doubles the satellites per vector, hence the lower limit. The message spells the
  // limit out as text, so change both together.
  if (p_.harmonic != 0 && nref_ > max_parents_harmonic) {
    con(" => Too many parent reflections (" + std::to_string(nref_) +
        ") for a search with a harmonic: at most 25000; reduce the observed range");
    res.refused = true;
    return res;
  }
  // 3. Preparation.
  sat_.assign(static_cast<std::size_t>(2 * nref_), 0.0f);
  lo2_.resize(p_.nobs);
  hi2_.resize(p_.nobs);
  for (int i = 0; i < p_.nobs; ++i) {
    // Without the floor at zero, squaring a negative bound would cut off short lengths. For s =
    // 0.02 and ds = 0.05 the bound -0.03 would become 0.0009 and exclude lengths below 0.03.
    const float lo = std::max(0.0f, p_.s[i] - p_.ds[i]), hi = p_.s[i] + p_.ds[i];
    lo2_[i] = lo * lo;
    hi2_[i] = hi * hi;
  }
  count_.assign(p_.nobs, 0);
  cand_.assign(static_cast<std::size_t>(p_.nobs) * max_candidates, 0);
  best_k_.assign(p_.nsol, {0.0f, 0.0f, 0.0f});
  // The filler 30 marks an unused place; the final list stops at the first value above 29.
  best_r_.assign(p_.nsol, 30.0f);
  int bound[3];
  float range[3];
  for (int ax = 0; ax < 3; ++ax) {
    range[ax] = p_.kmax[ax] - p_.kmin[ax];
    // An axis without extent gets the single index 0, so the grid does not repeat the same point
    // kdiv times.
    bound[ax] = range[ax] < 1e-6f ? 0 : p_.kdiv[ax];
  }
  // Both ends of each range are included: 20 divisions on each axis make 21 * 21 * 21 = 9261
  // points. The cast comes first so that the product is formed in 64 bits.
  const long long total = static_cast<long long>(bound[0] + 1) * (bound[1] + 1) * (bound[2] + 1);
  const float limit = p_.r_max;
  con(" => Testing 90 internal k-vectors");
  // 4. Special stage.
  long long solutions = 0, accepted = 0;
  int best_special = 0;
  float best_special_r = 0.0f;
  for (int v = 0; v < 90; ++v) {
    const float* k = special_k[v];
    // On a primitive lattice whole indices are lattice vectors, so 1 is equivalent to 0 and 1.5 to
    // 0.5. The margin above one half keeps the 0.5 entries.
    if (p_.lattice == 1 && (k[0] > 0.51f || k[1] > 0.51f || k[2] > 0.51f)) continue;
    // Special vectors are tested with first-order satellites only, even when a harmonic is set, so
    // a best vector from this stage shows order 1 throughout the final table.
    satellites(k, false);
    if (!find_candidates()) continue;
    const float r = r_factor();
    // Here solutions counts vectors that explain every observation, and accepted those whose R is
    // also within r_max. The console gets the former, the result file and the list only the
    // latter.
    ++solutions;
    con("     Solution:" + edit_i(solutions, 8) + " k =(" + vec(k, 7, 4) + ")  R-F: " + edit_f(r, 8, 4));
    if (r > limit) continue;
    file("     Solution: " + edit_i(solutions, 8) + "   k =(" + vec(k, 7, 4) + ")    R-Factor: " + edit_f(r, 8, 4));
    ++accepted;
    // Stored as v + 1 so that 0 can mean that no special vector was noted.
    if (r <= rbest_) best_special = v + 1, best_special_r = r;
    insert_solution(k, r, false);
  }
  // 5. After the special stage.
  if (solutions > 0) {
    both(" => Special k-vector solutions found! ");
    if (!p_.commensurate) both("    Try these solutions before others with better R-factors!");
  }
  if (p_.commensurate && solutions == 0) {
    const char* l1 = " => No solutions found! for commensurate special k-vectors";
    const char* l2 = "    Remove the keyword K_COMMENSURATE in the input file and give k_range & k_ndiv!";
    con(l1), con(l2), file(l1), file(l2);
    res.solutions = 0;
    return res;
  }
  // A commensurate search skips the grid and goes straight to the final section with its special
  // solutions.
  if (!p_.commensurate) {
    con(" => End special k-vectors test ... continuing with general k-vectors");
    const std::string tl = " =>  Total number of points in the grid :" + edit_i(total, 12);
    con(tl);
    file("");
    file(tl);
    file("");
    const char* names[] = {"I from", "J from", "K from"};
    const char* ranges[] = {"  for (Kxmin, Kxmax) = (", "  for (Kymin, Kymax) = (", "  for (Kzmin, Kzmax) = ("};
    for (int ax = 0; ax < 3; ++ax)
      file(std::string("     ") + names[ax] + edit_i(0, 5) + " to" + edit_i(bound[ax], 9) + ranges[ax] +
           edit_f(p_.kmin[ax], 8, 4) + edit_f(p_.kmax[ax], 8, 4) + ")");
    file("");
    // 6. Grid stage.
    long long points = 0;
    int progress = 0;
    const bool harmonic = p_.harmonic != 0;
    for (int i = 0; i <= bound[0]; ++i)
      for (int j = 0; j <= bound[1]; ++j)
        for (int m = 0; m <= bound[2]; ++m) {
          // Each point is computed from its index, not by adding steps, so rounding does not build
          // up: index 13 of 100 on 0 to 1 gives 0.13. The divisor must not be zero even on a fixed
          // axis, where 0 / 0 would spoil k.
          const float k[3] = {p_.kmin[0] + static_cast<float>(i) * range[0] / static_cast<float>(p_.kdiv[0]),
                              p_.kmin[1] + static_cast<float>(j) * range[1] / static_cast<float>(p_.kdiv[1]),
                              p_.kmin[2] + static_cast<float>(m) * range[2] / static_cast<float>(p_.kdiv[2])};
          // Counted before the rejection test, so the percentage follows the position in the grid.
          ++points;
          satellites(k, harmonic);
          if (!find_candidates()) continue;
          const float r = r_factor();
          ++progress;
          ++solutions;
          const float percent = 100.0f * static_cast<float>(points) / static_cast<float>(total);
          // Built only when a line is printed. It runs before insert_solution(), so R-best is the
          // best value before this point.
          auto progress_line = [&] {
            return edit_f(percent, 7, 2) + "%  S:" + edit_i(solutions, 8) + " k =(" + vec(k, 7, 4) + ")  R-F: " +
                   edit_f(r, 8, 4) + "   R-best:" + edit_f(rbest_, 8, 4);
          };
          const std::string sol_line =
              "  Solution: " + edit_i(solutions, 8) + "   k =(" + vec(k, 7, 4) + ")    R-Factor: " + edit_f(r, 8, 4);
          bool accept = false;
          if (p_.long_output) {
            con(progress_line());
            if (r <= limit) file(sol_line), accept = true;
          } else if (p_.partial_output) {
            // One console line per hundred passing points, whatever their R: 250 such points give
            // two lines.
            if (progress == 100) con(progress_line()), progress = 0;
            if (r <= limit) {
              if (progress == 99) file(sol_line);
              accept = true;
            }
          } else {
            accept = r <= limit;
          }
          if (accept) {
            ++accepted;
            insert_solution(k, r, true);
          }
        }
  }
  res.solutions = solutions;
  res.accepted = accepted;
  res.best_special = best_special;
  // 7. Final section.
  if (accepted == 0) {
    both(" => No solution found within the given tolerance: Error <" + edit_f(p_.tol, 12, 4));
    return res;
  }
  both("");
  both(" => List of the best " + edit_i(p_.nsol, 2) + " solutions for " + edit_i(p_.nobs, 2) + " satellites");
  both("");
  both("       Kx          Ky          Kz         R-factor ");
  for (int e = 0; e < p_.nsol && best_r_[e] <= 29.0f; ++e) {
    both(vec(best_k_[e].data(), 12, 6) + edit_f(best_r_[e], 14, 6));
    res.k.push_back(best_k_[e]);
    res.r.push_back(best_r_[e]);
  }
  // Reported even when a grid vector has reached a better R-factor.
  if (best_special != 0) {
    both("");
    both(" => A probable solution is the special kvector ks =(" + vec(special_k[best_special - 1], 8, 4) + ")");
    both(" => The corresponding R-factor is: " + edit_f(best_special_r, 12, 4));
    both("");
  }
  file("");
  file(" => List of satellites (hkl)+(Kx,Ky,Kz) for the best solution:");
  file("");
  file("           Kx=" + edit_f(best_k_[0][0], 7, 4) + "    Ky=" + edit_f(best_k_[0][1], 7, 4) + "    Kz=" +
       edit_f(best_k_[0][2], 7, 4));
  file("");
  if (p_.cw) {
    file("     H  K  L   n     D*(cal)     D*(obs)    2Th(cal)    2Th(obs)  2Th(obs-cal) ");
    file("     ------------------------------------------------------------------------- ");
  } else {
    file("     H  K  L   n      D*(cal)     D*(obs)     TOF(cal)      TOF(obs)  TOF(obs-cal) ");
    file("     ----------------------------------------------------------------------------- ");
  }
  // Stays false when no accepted vector got to the head of the list; the table then has headings
  // only.
  if (saved_) {
    for (int i = 0; i < p_.nobs; ++i) {
      // The saved arrays come from a vector that passed find_candidates(), so each count is at
      // least 1 and the index stays inside row i.
      const int q = saved_cand_[i * max_candidates + saved_count_[i] - 1];
      const float dcal = std::sqrt(std::max(0.0f, saved_sat_[q]));
      // Undoes the layout of satellites(): with 1000 parents, index 1203 is the harmonic satellite
      // of parent 203.
      const int order = q >= nref_ ? p_.harmonic : 1;
      const int par = q >= nref_ ? q - nref_ : q;
      std::string row = "   " + edit_i(hkl_[3 * par], 3) + edit_i(hkl_[3 * par + 1], 3) + edit_i(hkl_[3 * par + 2], 3) +
                        edit_i(order, 4);
      if (p_.cw) {
        // Bragg's law with d* = 1 / d: wavelength 1.54 and d* 0.2255 give a sine of 0.1736, theta
        // 10 and 2theta 20 degrees.
        const float tcal = 2.0f * std::asin(p_.lambda * dcal / 2.0f) / d2r;
        for (float v : {dcal, p_.s[i], tcal, p_.obs[i], p_.obs[i] - tcal}) row += "    " + edit_f(v, 8, 4);
      } else {
        // Time of flight is dtt1 * d, hence a division by d*: 6000 / 0.4 = 15000.
        const float tcal = p_.dtt1 / dcal;
        row += "    " + edit_f(dcal, 8, 4) + "    " + edit_f(p_.s[i], 8, 4);
        for (float v : {tcal, p_.obs[i], p_.obs[i] - tcal}) row += "  " + edit_f(v, 12, 3);
      }
      file(row);
    }
  }
  file("");
  file(" =>  Best R-factor:" + edit_f(rbest_, 8, 4) + " %  for propagation vector: ");
  file("                                   k  = (" + vec(best_k_[0].data(), 8, 4) + ") ");
  if (p_.harmonic != 0) {
    const float n = static_cast<float>(p_.harmonic);
    // The multiple is printed as it is, not reduced by a lattice vector, so components may exceed
    // 1.
    const float kn[3] = {n * best_k_[0][0], n * best_k_[0][1], n * best_k_[0][2]};
    file("     and its harmonic of order " + edit_i(p_.harmonic, 2) + ", kn = (" + vec(kn, 8, 4) + ") ");
  }
  return res;
}

}  // namespace

// A fresh object per call keeps searches independent; it is gone when the call returns, so its
// reference to setup does not outlast the caller's object.
Search_Result search_k_vectors(const Search_Setup& setup, int out) { return Search(setup, out).run(); }

}  // namespace ostrum
