#include "BRTL_Crystallographic_Symmetry_lattice.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "BRTL_Math_General_metric.h"
#include "BRTL_Math_General_predicates.h"
#include "brtl_format.h"
#include "brtl_numeric.h"

namespace BRTL_Crystallographic_Symmetry {

namespace {

constexpr float third = 1.0f / 3.0f;
constexpr float two_thirds = 2.0f / 3.0f;

const Vec3f vA{0.0f, 0.5f, 0.5f};
const Vec3f vB{0.5f, 0.0f, 0.5f};
const Vec3f vC{0.5f, 0.5f, 0.0f};
const Vec3f vI{0.5f, 0.5f, 0.5f};
const Vec3f vR1{two_thirds, third, third};
const Vec3f vR2{third, two_thirds, two_thirds};

Vec3f reduced(const Vec3f& v) { return BRTL_Math_General::modulo_lat(v); }

bool integral(const Vec3f& v) { return BRTL_Math_General::zbelongv(v); }

Vec3f diff(const Vec3f& a, const Vec3f& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// Sum of absolute values below 6e-4: a null centring vector.
bool null_vec(const Vec3f& v) { return std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]) < 6.0e-4f; }
bool same_vec(const Vec3f& a, const Vec3f& b) { return null_vec(diff(a, b)); }

// Twelfths of a vector, nearest integers.
Vec3i twelfths(const Vec3f& v) {
  return {brtl::nint(12.0f * v[0]), brtl::nint(12.0f * v[1]), brtl::nint(12.0f * v[2])};
}

// Multiplier range of a centring vector.
int multiplier_range(const Vec3f& v) {
  int r = 0;
  for (int i = 0; i < 3; ++i) {
    int q = 0;
    if (std::fabs(v[i]) > 6.0e-4f) q = brtl::nint(1.0f / v[i]);
    if (i == 0 || q > r) r = q;
  }
  return r;
}

// The vectors kept so far, filed by the cell of a grid of 1/256 that holds
// them (cells centred on multiples of 1/256).  Two vectors that same_vec
// takes as one differ by less than 6e-4 (0.154 of a cell) in each
// component, so a lookup scans the vector's own cell and, along an axis
// where the vector lies within 0.16 of a cell of a border, the neighbour
// there as well: one cell for the usual fractions.  Components that are not
// finite or beyond any cell go into one list that every lookup scans.
class KeptVectors {
 public:
  void add(std::span<const Vec3f> vec, int l) {
    Cell c{};
    std::array<double, 3> f{};
    const bool odd = !cell_of(vec[static_cast<std::size_t>(l)], c, f);
    (odd ? odd_ : cells_[key(c)]).push_back(l);
  }
  bool holds(std::span<const Vec3f> vec, const Vec3f& w) const {
    auto any_in = [&](const std::vector<int>& ls) {
      for (int l : ls)
        if (same_vec(w, vec[static_cast<std::size_t>(l)])) return true;
      return false;
    };
    if (any_in(odd_)) return true;
    Cell c{};
    std::array<double, 3> f{};
    if (!cell_of(w, c, f)) {
      for (const auto& [k, ls] : cells_)
        if (any_in(ls)) return true;
      return false;
    }
    std::array<int, 3> lo{}, hi{};
    for (std::size_t i = 0; i < 3; ++i) {
      lo[i] = f[i] < border ? -1 : 0;
      hi[i] = f[i] > 1.0 - border ? 1 : 0;
    }
    for (int d0 = lo[0]; d0 <= hi[0]; ++d0)
      for (int d1 = lo[1]; d1 <= hi[1]; ++d1)
        for (int d2 = lo[2]; d2 <= hi[2]; ++d2) {
          const auto it = cells_.find(key({c[0] + d0, c[1] + d1, c[2] + d2}));
          if (it != cells_.end() && any_in(it->second)) return true;
        }
    return false;
  }

 private:
  using Cell = std::array<long long, 3>;
  static constexpr double per_unit = 256.0;
  static constexpr double border = 0.16;  // 6e-4 * 256 = 0.1536, and rounding
  // The cell of v, and where v lies in it (0 to 1 along each axis).
  static bool cell_of(const Vec3f& v, Cell& c, std::array<double, 3>& f) {
    for (std::size_t i = 0; i < 3; ++i) {
      const double x = per_unit * static_cast<double>(v[i]) + 0.5;
      const double t = std::floor(x);
      if (!(std::fabs(t) < 1.0e12)) return false;
      c[i] = static_cast<long long>(t);
      f[i] = x - t;
    }
    return true;
  }
  // Cells that share a key share its list; the lookup compares the vectors.
  static std::uint64_t key(const Cell& c) {
    std::uint64_t h = 0;
    for (long long x : c) h = h * 0x9E3779B97F4A7C15ULL + static_cast<std::uint64_t>(x);
    return h;
  }
  std::unordered_map<std::uint64_t, std::vector<int>> cells_;
  std::vector<int> odd_;
};

}  // namespace

static void latsym_impl(std::string_view symbol, const int* n, std::span<const Vec3f>* ltr) {
  init_err_symm();
  char c = ' ';
  bool found = false;
  for (char ch : symbol) {
    if (ch != ' ' && ch != '-') { c = ch; found = true; break; }
  }
  lattice_ws.Count = 1;
  lattice_ws.Trans[0] = {0.0f, 0.0f, 0.0f};
  if (!found) {
    lattice_ws.Letter = c;
    brtl::set_error(err_symm, err_symm_mess, std::string("Wrong Lattice Symbol ") + c);
    return;
  }
  const char u = brtl::upper_ascii(c);
  auto store = [&](int num, std::initializer_list<Vec3f> tr) {
    lattice_ws.Letter = u;
    lattice_ws.Number = num;
    int k = 1;
    for (const auto& t : tr) lattice_ws.Trans[static_cast<std::size_t>(k++)] = t;
    lattice_ws.Count = k;
  };
  switch (u) {
    case 'P': store(1, {}); return;
    case 'A': store(2, {vA}); return;
    case 'B': store(3, {vB}); return;
    case 'C': store(4, {vC}); return;
    case 'I': store(5, {vI}); return;
    case 'R': store(6, {vR1, vR2}); return;
    case 'F': store(7, {vC, vB, vA}); return;
    case 'X':
    case 'Z': {
      lattice_ws.Letter = c;
      if (n == nullptr || ltr == nullptr) {
        brtl::set_error(err_symm, err_symm_mess, "Unconventional Lattice Symbol Z needs centring vectors");
        return;
      }
      const int k = std::max(*n, 0);
      if (k + 1 > max_lattice_points || static_cast<std::size_t>(k) > ltr->size()) {
        brtl::set_error(err_symm, err_symm_mess, too_many_centring_vectors);
        return;
      }
      for (int i = 0; i < k; ++i) lattice_ws.Trans[static_cast<std::size_t>(i + 1)] = (*ltr)[static_cast<std::size_t>(i)];
      lattice_ws.Letter = 'Z';
      lattice_ws.Number = 8;
      lattice_ws.Count = k + 1;
      return;
    }
    default:
      lattice_ws.Letter = c;
      brtl::set_error(err_symm, err_symm_mess, std::string("Wrong Lattice Symbol ") + c);
      return;
  }
}

void latsym(std::string_view symbol, std::optional<std::span<const Vec3f>> ltr) {
  if (ltr) {
    int n = static_cast<int>(ltr->size());
    latsym_impl(symbol, &n, &*ltr);
  } else {
    latsym_impl(symbol, nullptr, nullptr);
  }
}

void latsym(std::string_view symbol, int n, std::span<const Vec3f> ltr) { latsym_impl(symbol, &n, &ltr); }

void max_conv_lattice_type(int& n, std::span<Vec3f> vec, std::string& letter) {
  brtl::assign(letter, "P");
  if (n <= 0) return;
  const std::size_t m = vec.size();
  if (static_cast<std::size_t>(n) > m) n = static_cast<int>(m);
  std::vector<Vec3f> work(vec.begin(), vec.begin() + n);
  for (int i = 0; i + 1 < n; ++i) {
    const Vec3f& vi = work[static_cast<std::size_t>(i)];
    if (vi[0] + vi[1] + vi[2] < 6.0e-4f) continue;
    for (int j = i + 1; j < n; ++j)
      if (same_vec(work[static_cast<std::size_t>(j)], vi)) work[static_cast<std::size_t>(j)] = {0.0f, 0.0f, 0.0f};
  }
  int k = 0;
  for (int i = 0; i < n; ++i)
    if (!null_vec(work[static_cast<std::size_t>(i)])) vec[static_cast<std::size_t>(k++)] = work[static_cast<std::size_t>(i)];
  n = k;
  std::vector<int> range(m);
  for (std::size_t i = 0; i < m; ++i) range[i] = multiplier_range(vec[i]);

  // Completion.  An appended vector gets the multiplier range of its own
  // value, so that the completed set is closed under addition.  Pass after
  // pass the pairs (i <= j) are taken in order and the new sums appended.  A
  // pair whose two vectors were both there when the previous pass began has
  // nothing more to give: every sum it makes was kept or appended then, and
  // kept vectors stay.  So a pass takes only the pairs with a vector
  // appended by the previous one, which gives the same vectors in the same
  // order as taking every pair again.  Whether a sum is kept already is
  // looked up in a grid of cells wider than the tolerance of same_vec.
  KeptVectors kept;
  for (int l = 0; l < n; ++l) kept.add(vec, l);
  bool full = false;
  int from = 0;  // first vector appended by the previous pass
  while (from < n && !full) {
    const int N = n;
    for (int i = 0; i < N && !full; ++i) {
      for (int j = std::max(i, from); j < N && !full; ++j) {
        const int ri = range[static_cast<std::size_t>(i)], rj = range[static_cast<std::size_t>(j)];
        if (ri < 0 || rj < 0) continue;
        for (int k1 = 0; k1 <= ri && !full; ++k1) {
          for (int k2 = 0; k2 <= rj && !full; ++k2) {
            const Vec3f& a = vec[static_cast<std::size_t>(i)];
            const Vec3f& b = vec[static_cast<std::size_t>(j)];
            Vec3f w{static_cast<float>(k1) * a[0] + static_cast<float>(k2) * b[0],
                    static_cast<float>(k1) * a[1] + static_cast<float>(k2) * b[1],
                    static_cast<float>(k1) * a[2] + static_cast<float>(k2) * b[2]};
            w = reduced(w);
            if (null_vec(w)) continue;
            if (w[0] > 0.9994f || w[1] > 0.9994f || w[2] > 0.9994f) continue;
            if (kept.holds(vec, w)) continue;
            if (static_cast<std::size_t>(n) >= m) { full = true; break; }
            vec[static_cast<std::size_t>(n)] = w;
            range[static_cast<std::size_t>(n)] = multiplier_range(w);
            kept.add(vec, n);
            ++n;
          }
        }
      }
    }
    from = N;
  }

  auto one_of = [](const Vec3f& v, std::initializer_list<Vec3f> refs) {
    for (const auto& r : refs)
      if (same_vec(v, r)) return true;
    return false;
  };
  const auto& v = vec;
  switch (n) {
    case 1:
      if (same_vec(v[0], vI)) brtl::assign(letter, "I");
      else if (same_vec(v[0], vA)) brtl::assign(letter, "A");
      else if (same_vec(v[0], vB)) brtl::assign(letter, "B");
      else if (same_vec(v[0], vC)) brtl::assign(letter, "C");
      else brtl::assign(letter, "P");
      break;
    case 2:
      brtl::assign(letter, (one_of(v[0], {vR1, vR2}) && one_of(v[1], {vR1, vR2})) ? "R" : "P");
      break;
    case 3:
      brtl::assign(letter, (one_of(v[0], {vA, vB, vC}) && one_of(v[1], {vA, vB, vC}) && one_of(v[2], {vA, vB, vC}))
                               ? "F" : "P");
      break;
    default:
      brtl::assign(letter, "Z");
      break;
  }
}

bool lattice_trans(const Vec3f& v, std::string_view letter) {
  if (integral(v)) return true;
  const std::string_view l = brtl::trim_right(letter);
  if (l.size() != 1) return false;
  auto test = [&](std::initializer_list<Vec3f> refs) {
    for (const auto& r : refs)
      if (integral(diff(v, r))) return true;
    return false;
  };
  switch (l[0]) {
    case 'A': case 'a': return test({vA});
    case 'B': case 'b': return test({vB});
    case 'C': case 'c': return test({vC});
    case 'I': case 'i': return test({vI});
    case 'R': case 'r': return test({vR1, vR2});
    case 'F': case 'f': return test({vA, vB, vC});
    case 'Z':
      for (int i = 1; i < lattice_ws.Count && i < max_lattice_points; ++i)
        if (integral(diff(v, lattice_ws.Trans[static_cast<std::size_t>(i)]))) return true;
      return false;
    default: return false;
  }
}

void mod_trans(int n, int flag, std::span<Vec3f> vec, int* centred) {
  for (int i = 0; i < n && static_cast<std::size_t>(i) < vec.size(); ++i)
    vec[static_cast<std::size_t>(i)] = reduced(vec[static_cast<std::size_t>(i)]);
  if (centred) *centred = 2 - flag;
}

// Shared by get_lattice_letter and get_lattice_type: flags of the reference
// vectors A, B, C, I, R matched by the twelfths of v (0 when none matches).
static int centring_flag(const Vec3f& v) {
  static const Vec3i refs[6] = {{0, 6, 6}, {6, 0, 6}, {6, 6, 0}, {6, 6, 6}, {8, 4, 4}, {4, 8, 8}};
  const Vec3i w = twelfths(v);
  for (int i = 0; i < 6; ++i)
    if (w == refs[i]) return i < 5 ? i + 1 : 5;
  return 0;
}

// The letter of a set of matched reference vectors: F when two of A, B, C
// are present, otherwise the last of A, B, C, I, R present, P when none is.
static const char* letter_of_flags(const bool f[6]) {
  if (int(f[1]) + int(f[2]) + int(f[3]) >= 2) return "F";
  const char* l = "P";
  if (f[1]) l = "A";
  if (f[2]) l = "B";
  if (f[3]) l = "C";
  if (f[4]) l = "I";
  if (f[5]) l = "R";
  return l;
}

void get_lattice_letter(int n, std::span<const Vec3f> vec, std::string& letter) {
  if (n <= 0) { brtl::assign(letter, "P"); return; }
  bool f[6] = {false, false, false, false, false, false};  // index 1..5: A B C I R
  for (int i = 0; i < n && static_cast<std::size_t>(i) < vec.size(); ++i) f[centring_flag(vec[static_cast<std::size_t>(i)])] = true;
  brtl::assign(letter, letter_of_flags(f));
}

void write_symtrans_code(int n, const Vec3f& tr, std::string& code) {
  brtl::assign(code, "");
  if (n < 1) return;
  for (float t : tr)
    if (!std::isfinite(t)) {
      brtl::set_error(err_symm, err_symm_mess, " write_symtrans_code: the translation is not finite");
      return;
    }
  std::string c = "_";
  c += brtl::trim(brtl::fmt::edit_i(n, 3));
  int d[3];
  // A component outside -4 .. 4 gives the overflow mark; kept within a
  // range where adding 5 cannot overflow.
  for (int i = 0; i < 3; ++i) d[i] = std::clamp(brtl::nint(tr[static_cast<std::size_t>(i)]), -100, 100) + 5;
  if (d[0] == 5 && d[1] == 5 && d[2] == 5) {
    if (c == "_1") c.clear();
    brtl::assign(code, c);
    return;
  }
  c += ".";
  for (int i = 0; i < 3; ++i) c += brtl::fmt::edit_i(d[i], 1);
  brtl::assign(code, c);
}

static bool read_int(std::string_view s, int& v) {
  s = brtl::trim(s);
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

void read_symtrans_code(std::string_view code, int& n, Vec3i& tr) {
  n = 1;
  tr = {0, 0, 0};
  if (brtl::len_trim(code) == 0) return;
  const std::string w = brtl::pad(brtl::adjustl(code), 20);
  const std::size_t p = brtl::index_of(w, "_");
  std::size_t q = brtl::index_of(w, ".");
  const bool dot = q > 0;
  if (!dot) q = brtl::len_trim(w) + 1;
  int num = 1;
  if (!read_int(brtl::sub(w, p + 1, q - 1), num)) return;
  int k = 0;
  if (dot) {
    if (!read_int(brtl::sub(w, q + 1, brtl::len_trim(w)), k)) return;
  }
  n = num;
  if (dot) tr = {k / 100 - 5, (k % 100) / 10 - 5, k % 10 - 5};
}

void allocate_lattice_centring(LATTICE_CENTRING_TYPE& L, int n, std::optional<bool> four_rows) {
  L = LATTICE_CENTRING_TYPE{};
  const std::size_t rows = (four_rows && *four_rows) ? 4 : 3;
  L.Ltr.assign(static_cast<std::size_t>(std::max(n, 0)), std::vector<float>(rows, 0.0f));
  L.Num_Lat = n;
  L.Set = false;
}

void get_lattice_type(int n, std::span<const Vec3f> vec, std::string& letter) {
  if (n >= 4) { brtl::assign(letter, "Z"); return; }
  if (n <= 0) { brtl::assign(letter, "P"); return; }
  bool f[6] = {false, false, false, false, false, false};
  for (int i = 0; i < n && static_cast<std::size_t>(i) < vec.size(); ++i) {
    const int k = centring_flag(vec[static_cast<std::size_t>(i)]);
    if (k == 0) { brtl::assign(letter, "Z"); return; }
    f[k] = true;
  }
  brtl::assign(letter, letter_of_flags(f));
}

bool is_lattice_vec(const Vec3f& v, std::span<const Vec3f> vec, int n, int& ic) {
  ic = 0;
  if (integral(v)) return true;
  for (int i = 0; i < n && static_cast<std::size_t>(i) < vec.size(); ++i) {
    if (integral(diff(vec[static_cast<std::size_t>(i)], v))) { ic = i + 1; return true; }
  }
  return false;
}

}  // namespace BRTL_Crystallographic_Symmetry
