// Pair scattering, lattice translations and the direct-space G(r).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <numeric>

#include "BRTL_FFT_mixed_radix.h"
#include "BRTL_PDF_Calc.h"
#include "BRTL_Scattering_Chemical_Tables.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "pdf_internal.h"

namespace BRTL_PDF_Calc {

namespace fmt = brtl::fmt;
using namespace detail;

// Processor time of the program, not time on the wall; only the difference of two calls is used in
// the messages below.
float cpu_seconds() { return static_cast<float>(std::clock()) / static_cast<float>(CLOCKS_PER_SEC); }

// Returns the unit and sets the factor that turns seconds into it; the caller does the
// multiplication. 90 s gives 1/60 and " minutes", printed as 1.50.
std::string Format_Elapsed_Time(float t, float& factor) {
  // The unit is chosen from the rounded time, so 59.6 s counts as 60 and is shown as 0.99 minutes.
  const int n = brtl::nint(t);
  if (n < 60) {
    factor = 1.0f;
    return " seconds";
  }
  if (n <= 3600) {
    factor = 1.0f / 60.0f;
    return " minutes";
  }
  factor = 1.0f / 3600.0f;
  return " hours  ";
}

namespace detail {

void print_cpu_time(std::string_view text, float seconds) {
  float factor = 1;
  const std::string unit = Format_Elapsed_Time(seconds, factor);
  fmt::write(6, "(a,f10.2,a)", {text, seconds * factor, unit});
}

// Removes the components of y at and beyond qmax: transform, clear the bins, transform back. The
// curve is padded with zeros to 2n - 1 points so that the ripple made at one end does not wrap
// round onto the other. On return y holds exactly n values.
void qmax_terminate(std::vector<float>& y, int n, float qmax, float step) {
  const int Mz = 2 * n - 1;
  // An n of zero or beyond the size of y leaves the curve as it is; the test has to come before
  // the work array, whose length would be negative for n = 0.
  if (n < 1 || n > static_cast<int>(y.size())) return;
  std::vector<BRTL_FFT::cplx> z(Mz, {0.0f, 0.0f});
  for (int k = 0; k < n; ++k) z[k] = {y[k], 0.0f};
  // Bin number k stands for Q = 2 pi k / (Mz step), so qmax falls on bin qmax step Mz / (2 pi).
  // With n = 1000, step 0.01 and qmax 25, Mz is 1999, prod 499.75 and kcut 80.
  const float prod = qmax * step * static_cast<float>(Mz);
  const int kcut = brtl::nint(static_cast<double>(prod) / (2.0 * 3.14159265358979323846));
  std::vector<BRTL_FFT::cplx> Z = BRTL_FFT::FFT(z);
  // The left side is the number of bins to clear. It is not positive when qmax lies beyond what
  // the step can resolve, and then nothing is cut.
  if (2 * n - 2 * kcut + 2 > 0) {
    // Places counted from 1, symmetric about the middle of the spectrum: kcut = 80 clears 80 to
    // 1921 of 1999. Both members of each conjugate pair go together, which keeps the curve real
    // after the way back.
    const int lo = std::max(kcut, 1), hi = std::min(Mz + 2 - kcut, Mz);
    for (int p = lo; p <= hi; ++p) Z[p - 1] = {0.0f, 0.0f};
  }
  z = BRTL_FFT::FFT(Z, std::nullopt, true);
  y.assign(n, 0.0f);
  for (int k = 0; k < n; ++k) y[k] = z[k].real();
}

}  // namespace detail

// ------------------------------------------------------------ scattering

float Scattering_Amplitude(int radiation, std::string_view species) {
  // Radiation 0 gives the atomic number found with the symbol, 1 the neutron scattering length;
  // another code ends the program. Only the first two characters of the species are looked at.
  std::string sym(2, ' ');
  int z = 0;
  BRTL_Scattering_Chemical_Tables::Get_Chem_Symbol(species.substr(0, std::min<std::size_t>(2, species.size())), sym,
                                                  &z);
  if (radiation == 0) return static_cast<float>(z);
  if (radiation == 1) {
    float b = 0;
    BRTL_Scattering_Chemical_Tables::Get_Neutron_Scattering_Length(sym, b);
    return b;
  }
  fmt::write(6, "(/,t2,a)", {"Don't understand the radiation type"});
  Stop_Program("Don't understand the radiation type");
}

// Builds the pair-kind table and amplitudes for each pattern and phase. Atoms, Num_Pair_Kinds and
// Mean_Scattering must be set beforehand, and it has to run again when they change, because
// Calculate_PDF takes its weights from here.
void Set_Radiation() {
  Pair_Scattering.assign(static_cast<std::size_t>(Num_Patterns) * Num_Phases, PAIR_SCATTERING_TYPE{});
  for (int p = 1; p <= Num_Patterns; ++p) {
    const int rad = PDF_Patterns[p - 1].Radiation;
    for (int f = 1; f <= Num_Phases; ++f) {
      const auto& atoms = Phase_Atoms[f - 1];
      const int nk = std::max(PDF_Phases[f - 1].Num_Pair_Kinds, 0);
      const int na = atoms.Atom_Count;
      auto& ps = pair_scattering(p, f);
      ps.Na = na;
      ps.Bij.assign(nk, {0.0f, 0.0f});
      ps.Work.assign(nk, {});
      ps.Amp.assign(nk, 0.0f);
      ps.Kind_Label.assign(nk, brtl::FString<20>());
      // A square table over the atoms, where 0 means that no kind has been given yet.
      ps.Kind.assign(static_cast<std::size_t>(na) * na, 0);
      int k = 0;
      for (int i = 1; i <= na; ++i) {
        const float bi = Scattering_Amplitude(rad, atoms.Atoms[i - 1].Chem_Symbol.view());
        for (int j = 1; j <= na; ++j) {
          // A kind belongs to an unordered pair of atoms, so (j,i) is already filled when its turn
          // comes. Two atoms give 1 for (1,1), 2 for (1,2) and (2,1), and 3 for (2,2): na atoms
          // need na(na+1)/2 kinds. Numbering stops at nk, the size of the arrays.
          if (ps.Kind[(i - 1) * na + (j - 1)] != 0 || k >= nk) continue;
          ++k;
          ps.Kind[(i - 1) * na + (j - 1)] = k;
          ps.Kind[(j - 1) * na + (i - 1)] = k;
          const float bj = Scattering_Amplitude(rad, atoms.Atoms[j - 1].Chem_Symbol.view());
          ps.Kind_Label[k - 1] = atoms.Atoms[i - 1].Label.tstr() + "-" + atoms.Atoms[j - 1].Label.tstr();
          ps.Bij[k - 1] = {bi, bj};
          ps.Amp[k - 1] = bi * bj;
        }
      }
      const float bm = PDF_Phases[f - 1].Mean_Scattering.empty() ? 0.0f : PDF_Phases[f - 1].Mean_Scattering[p - 1];
      // The weight is bi bj / bm^2, with bm the mean of this phase for this pattern: 6, 8 and a
      // mean of 7 give 48/49 = 0.98. A mean that is missing or zero gives zero weights instead of
      // a division by zero.
      for (auto& a : ps.Amp) a = bm != 0.0f ? a / bm / bm : 0.0f;
    }
  }
}

namespace {
// Occupancy-weighted count and mass of each distinct species, in order.
struct Species {
  std::string symbol;
  // Sum of occupancy times multiplier over the atoms that share the symbol.
  float sum = 0;
};
// Symbols are compared character by character, blanks and case included, and the result keeps the
// order of first appearance, which becomes the order in the formula.
std::vector<Species> species_sums(const ATOM_LIST_TYPE& atoms, int multiplier) {
  std::vector<Species> sp;
  for (int a = 0; a < atoms.Atom_Count; ++a) {
    const auto& at = atoms.Atoms[a];
    std::string s(at.Chem_Symbol.view());
    auto it = std::find_if(sp.begin(), sp.end(), [&](const Species& x) { return x.symbol == s; });
    if (it == sp.end()) {
      sp.push_back({s, 0.0f});
      // push_back may move the storage, so the iterator is taken afresh.
      it = sp.end() - 1;
    }
    it->sum += at.Occ * static_cast<float>(multiplier);
  }
  return sp;
}
}  // namespace

// Counts are written with three decimals: two oxygen atoms of occupancy 1 with a multiplier of 4
// give "O8.000".
std::string Formula_From_Atoms(const ATOM_LIST_TYPE& atoms, int multiplier) {
  std::string f;
  for (const auto& s : species_sums(atoms, multiplier))
    f += trimmed(s.symbol) + trimmed(brtl::adjustl(fmt::edit_f(s.sum, 10, 3)));
  return trimmed(f);
}

// Atoms per cubic angstrom, and grams per cubic centimetre through the atomic mass unit. Four
// units of 58.44 in 179.4 cubic angstroms give 233.76 * 1.66058 / 179.4 = 2.16.
void Atom_List_Densities(const ATOM_LIST_TYPE& atoms, int multiplier, float volume, float& number_density,
                         float& mass_density) {
  number_density = mass_density = 0.0f;
  // Both results are already zero here; the negated test turns away a volume that is NaN as well.
  if (atoms.Atom_Count < 1 || !(volume > 0.0f)) return;
  float n = 0, m = 0;
  for (int a = 0; a < atoms.Atom_Count; ++a) {
    const auto& at = atoms.Atoms[a];
    const float w = at.Occ * static_cast<float>(multiplier);
    float mass = 0;
    BRTL_Scattering_Chemical_Tables::Get_Atomic_Mass(at.Chem_Symbol.view(), mass);
    n += w;
    m += mass * w;
  }
  number_density = n / volume;
  mass_density = m * 1.66058f / volume;
}

// ------------------------------------------------------------ translations

void Build_Lattice_Translations(const CRYSTAL_CELL_TYPE& cell, float rmin, float rmax, int& count,
                                std::vector<float>& translations, float* diag, const Translation_Reach* reach) {
  const auto& M = cell.Cr_Orth_cel;
  // Squared Cartesian length of a vector given in cell fractions.
  auto cart2 = [&](float u, float v, float w) {
    float s = 0;
    for (int r = 0; r < 3; ++r) {
      const float x = M[r][0] * u + M[r][1] * v + M[r][2] * w;
      s += x * x;
    }
    return s;
  };
  float dg = 0;
  // The longest of the four body diagonals. It widens the window on both sides, because the offset
  // between two atoms can make a pair distance shorter or longer than its translation. A cubic
  // cell of 4 A has 6.93, so rmax = 20 becomes 26.93, and each axis runs over nint(6.73) + 2 = 9
  // steps either way.
  const float dv[4][3] = {{1, 1, 1}, {-1, 1, 1}, {1, -1, 1}, {1, 1, -1}};
  for (const auto& v : dv) dg = std::max(dg, std::sqrt(cart2(v[0], v[1], v[2])));
  if (diag) *diag = dg;
  const float rext = rmax + dg;
  float rlow = rmin - dg;
  // The lower limit stays above zero, so the loops never meet the zero translation, which is
  // entered separately below and would otherwise appear twice.
  if (rlow <= 0.1f) rlow = 0.1f;
  const int na = brtl::nint(rext / cell.Cell[0]), nb = brtl::nint(rext / cell.Cell[1]),
            nc = brtl::nint(rext / cell.Cell[2]);
  // Per axis: the whole sphere of the extended window, or, with a reach,
  // only the translations u for which some difference vector D = u + d
  // (d inside the given box) can be as short as the reach: |D_a| is at most
  // |a*| |D|.  The enumeration order is that of the whole sphere, so the
  // list is the sphere's list with the translations out of reach left out.
  int ulo[3] = {-(na + 2), -(nb + 2), -(nc + 2)}, uhi[3] = {na + 2, nb + 2, nc + 2};
  if (reach && reach->Bounded) {
    for (int a = 0; a < 3; ++a) {
      // The slight enlargement keeps rounding from dropping a translation that lies just on the
      // limit.
      const double e = static_cast<double>(reach->Reach) * cell.RCell[a] * (1.0 + 1e-4) + 1e-4;
      // With a reach of 5, a reciprocal length of 0.25 and a box from -1 to 1, e is about 1.25 and
      // u runs from -3 to 3. The limits are taken over only where they narrow the sphere's range.
      const double lo = std::floor(-e - reach->Dmax[a]), hi = std::ceil(e - reach->Dmin[a]);
      if (lo > ulo[a]) ulo[a] = static_cast<int>(lo);
      if (hi < uhi[a]) uhi[a] = static_cast<int>(hi);
    }
  }
  std::vector<std::array<float, 3>> t;
  std::vector<float> len2;
  // The zero translation is present whatever the window. Its length of 0 keeps it first after the
  // sort, and Calculate_PDF relies on that when it takes t == 0 for pairs inside the cell.
  t.push_back({0, 0, 0});
  len2.push_back(0.0f);
  const float lo2 = rlow * rlow, hi2 = rext * rext;
  for (int u = ulo[0]; u <= uhi[0]; ++u)
    for (int v = ulo[1]; v <= uhi[1]; ++v)
      for (int w = ulo[2]; w <= uhi[2]; ++w) {
        const float d2 = cart2(static_cast<float>(u), static_cast<float>(v), static_cast<float>(w));
        if (d2 >= lo2 && d2 <= hi2) {
          t.push_back({static_cast<float>(u), static_cast<float>(v), static_cast<float>(w)});
          len2.push_back(d2);
        }
      }
  std::vector<int> idx(t.size());
  std::iota(idx.begin(), idx.end(), 0);
  // Stable, so translations of equal length keep the order of the loops and the list comes out the
  // same each time.
  std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) { return len2[a] < len2[b]; });
  count = static_cast<int>(t.size());
  translations.assign(3 * t.size(), 0.0f);
  for (std::size_t k = 0; k < idx.size(); ++k)
    for (int c = 0; c < 3; ++c) translations[3 * k + c] = t[idx[k]][c];
}

// ------------------------------------------------------------ profiles

std::vector<float> PDF_Pair_Helper(const std::vector<float>& x, float H) {
  // Gaussian of unit area and full width H at half height: at x = H/2 the exponent is -ln 2, half
  // the peak. H must not be zero.
  std::vector<float> g(x.size());
  for (std::size_t k = 0; k < x.size(); ++k)
    g[k] = (0.93943727f / H) * std::exp(-2.7725887f * x[k] * x[k] / (H * H));
  return g;
}

// The envelope is exp(-h) times a polynomial of degree n - 2 in h = r/D, and is 1 at r = 0. For n
// = 3 the coefficients are 1 and 0.5, so r = D gives 0.368 * 1.5 = 0.55. A dE that is not null
// receives the derivative with respect to D.
void Sphere_Size_Envelope(const std::vector<float>& r, float D, int n, std::vector<float>& E, std::vector<float>* dE) {
  E.assign(r.size(), 0.0f);
  if (dE) dE->assign(r.size(), 0.0f);
  if (n < 3 || !(D > 0.0f)) return;  // the coefficients need n >= 3
  std::vector<double> c(n - 1);
  for (int k = 0; k <= n - 2; ++k)
    c[k] = 1.0 - (static_cast<double>(k) / n) *
                     (static_cast<double>(k - 1) * (k - 2) / (2.0 * (n - 1) * (n - 2)) + 1.5);
  for (std::size_t p = 0; p < r.size(); ++p) {
    const double h = r[p] / D;
    double s = 0, t = 0, term = 1;  // term = h^k / k!
    for (int k = 0; k <= n - 2; ++k) {
      s += c[k] * term;
      if (k >= 1) t += c[k] * term * k;  // h^k/(k-1)!
      term *= h / (k + 1);
    }
    const double e = std::exp(-h);
    E[p] = static_cast<float>(e * s);
    // By the chain rule through h = r/D: t is h times the derivative of the polynomial sum s,
    // which leaves exp(-h)(s h - t)/D.
    if (dE) (*dE)[p] = static_cast<float>((e * s * h - e * t) / D);
  }
}

// The shortest of the four lists decides how many keys are made.
std::vector<PAIR_KEY> Pack_Pair_Keys(const std::vector<int>& j, const std::vector<int>& i, const std::vector<int>& t,
                                     const std::vector<int>& k) {
  const std::size_t n = std::min({j.size(), i.size(), t.size(), k.size()});
  std::vector<PAIR_KEY> keys(n);
  for (std::size_t p = 0; p < n; ++p) keys[p] = {j[p], i[p], t[p], k[p]};
  return keys;
}

// ------------------------------------------------------------ G(r)

namespace {

// One accepted pair.
struct Pair {
  // Kept in single precision because distance_order sorts on its 32 bits.
  float r;
  int m;
  float fwhm;
  // i counts the atoms of the phase and j those of the super-cell, both from 1; t is the
  // translation, also from 1, and k the pair kind.
  int i, j, t, k;
};

// Adds w * (unit-area Gaussian of FWHM H centred at r) on grid points
// lo..hi (0-based, inclusive) of r_k = rmin + k dr.  The Gaussian is carried
// along the grid by the exact product recurrence of exp(-a x^2) on equal
// steps, in four interleaved chains so that the products do not wait on one
// another; double precision keeps the recurrence error far below single.
void add_profile(std::vector<double>& C, int lo, int hi, double rmin, double dr, double r, double H, double w) {
  const double a = 2.7725887 / (H * H);
  const double amp = w * 0.93943727 / H;
  const int n = hi - lo + 1;
  if (n <= 0) return;
  // Short spans are evaluated point by point, without the chains.
  if (n < 8) {
    for (int k = lo; k <= hi; ++k) {
      const double x = rmin + k * dr - r;
      C[k] += amp * std::exp(-a * x * x);
    }
    return;
  }
  constexpr int S = 4;
  double g[S], q[S];
  const double x0 = rmin + lo * dr - r;
  for (int s = 0; s < S; ++s) {
    const double xs = x0 + s * dr;
    g[s] = amp * std::exp(-a * xs * xs);
    // ratio of the value S steps further on: exp(-a((xs+S dr)^2 - xs^2))
    q[s] = std::exp(-a * (2.0 * xs * S * dr + S * S * dr * dr));
  }
  // The ratio q itself changes by this constant factor from one block of four to the next, since
  // the exponent is quadratic in the place.
  const double c = std::exp(-2.0 * a * S * S * dr * dr);
  double* out = C.data() + lo;
  int k = 0;
  for (; k + S <= n; k += S) {
    for (int s = 0; s < S; ++s) {
      out[k + s] += g[s];
      g[s] *= q[s];
      q[s] *= c;
    }
  }
  // The last one to three points: each chain already holds its next value. With n = 10, two blocks
  // cover eight points and chains 0 and 1 give the other two.
  for (int s = 0; k + s < n; ++s) out[k + s] += g[s];
}

// The places of the pairs in increasing distance, equal distances in their
// order of enumeration: four stable counting passes over the distance bits.
std::vector<std::uint32_t> distance_order(const std::vector<Pair>& pairs) {
  const std::size_t n = pairs.size();
  std::vector<std::uint32_t> key(n), idx(n), key2(n), idx2(n);
  for (std::size_t p = 0; p < n; ++p) {
    std::memcpy(&key[p], &pairs[p].r, sizeof(std::uint32_t));
    idx[p] = static_cast<std::uint32_t>(p);
  }
  for (int shift = 0; shift < 32; shift += 8) {
    // Counts are stored one place up, so after the running sum count[b] is the first free place
    // for byte b, and count[0] is 0.
    std::size_t count[257] = {};
    for (std::size_t p = 0; p < n; ++p) ++count[((key[p] >> shift) & 0xffu) + 1];
    for (int b = 0; b < 256; ++b) count[b + 1] += count[b];
    for (std::size_t p = 0; p < n; ++p) {
      const std::size_t d = count[(key[p] >> shift) & 0xffu]++;
      key2[d] = key[p];
      idx2[d] = idx[p];
    }
    key.swap(key2);
    idx.swap(idx2);
  }
  return idx;
}

}  // namespace

// Sums a Gaussian for each pair of a phase atom i, a super-cell atom j and a translation, then
// turns the sum into G(r) in pattern.Ycalc. Both indices count from 1. Translations, pair keys and
// the pair count are module state overwritten by each call, so they must be used before the next
// pattern or phase is calculated.
void Calculate_PDF(int pattern_index, int phase_index, PDF_PATTERN_TYPE& pattern) {
  float t0 = cpu_seconds();
  const int ph = phase_index;
  const auto& rec = PDF_Phases[ph - 1];
  const auto& cell = Phase_Cell[ph - 1];
  const auto& A = Phase_Atoms[ph - 1];
  const auto& B = Supcel_Atoms[ph - 1];
  const auto& ps = pair_scattering(pattern_index, ph);
  // Without a positive step there is no grid to put profiles on.
  const int Nc = pattern.Step > 0.0f ? static_cast<int>(std::min(pattern.Ycalc.size(), pattern.X.size())) : 0;
  const float rmin = pattern.Xmin, dr = pattern.Step;
  const int multip = std::max(Phase_SpG[ph - 1].Multiplicity, 1);
  const int ncell = std::max(rec.Supcel[0] * rec.Supcel[1] * rec.Supcel[2], 1);

  std::vector<double> C(Nc, 0.0);
  std::vector<float> D(Nc, 1.0f), E(Nc, 1.0f);
  if (pattern.Qdamp > 0.0f) {
    for (int k = 0; k < Nc; ++k) {
      // With Qdamp = 0.04 the factor at r = 25 is exp(-0.5) = 0.61.
      const float q = pattern.Qdamp * pattern.X[k];
      D[k] = std::exp(-(q * q) / 2.0f);
    }
  }
  std::fill(pattern.Ycalc.begin(), pattern.Ycalc.end(), 0.0f);
  if (rec.Diameter > 0.001f) {
    std::vector<float> r(pattern.X.begin(), pattern.X.begin() + Nc);
    Sphere_Size_Envelope(r, rec.Diameter, rec.Size_Model_N, E);
  }

  float diag = 0;
  Build_Lattice_Translations(cell, pattern.Xmin, pattern.Xmax, Num_Translations, Cell_Translations, &diag);
  // The same widened window as in Build_Lattice_Translations; the two must change together, or
  // pairs would be sought among translations never listed.
  const float rext = pattern.Xmax + diag;
  float rlow = pattern.Xmin - diag;
  if (rlow <= 0.1f) rlow = 0.1f;
  const float lo2 = rlow * rlow, hi2 = rext * rext;
  const auto& M = cell.Cr_Orth_cel;
  const auto& GD = cell.GD;
  const float Nr[3] = {cell.RCell[0], cell.RCell[1], cell.RCell[2]};
  const double q2 = static_cast<double>(pattern.Qbroad) * pattern.Qbroad;

  std::vector<Pair> pairs;
  Num_Calc_Pairs = 0;
  const int nT = Num_Translations;
  const float* T = Cell_Translations.data();
  const auto& parent = Supcel_Parent[ph - 1];
  const auto& ops = Supcel_Operator[ph - 1];
  const bool sharpen = !Sharp_Dist.empty() && std::any_of(Sharpen_Flag.begin(), Sharpen_Flag.end(), [](bool b) { return b; });
  for (int i = 1; i <= A.Atom_Count; ++i) {
    auto& ai = Phase_Atoms[ph - 1].Atoms[i - 1];
    // Occ is stored scaled by site over general multiplicity, and the division gives the occupancy
    // of the site itself. Site 4 of 192 with Occ 0.020833 gives 1.
    const float si = static_cast<float>(ai.Site_Mult) / static_cast<float>(multip);
    ai.Occ_Mul = si;
    const float oi = si > 0.0f ? ai.Occ / si : 0.0f;
    // The atom in the fractions of the (super-)cell: its copy in cell 0.
    const float xi[3] = {ai.Coords[0] / rec.Supcel[0], ai.Coords[1] / rec.Supcel[1], ai.Coords[2] / rec.Supcel[2]};
    for (int j = 1; j <= B.Atom_Count; ++j) {
      const auto& bj = B.Atoms[j - 1];
      const int pj = j <= static_cast<int>(parent.size()) ? parent[j - 1] : 0;
      if (pj < 1 || pj > A.Atom_Count) continue;  // an atom of no known parent adds nothing
      const int k = ps.kind(pj, i);
      // Atom i stands for all Site_Mult equivalent atoms, hence that factor; the atoms j are
      // listed in full.
      const double W = static_cast<double>(ai.Site_Mult) * oi * bj.Occ * ps.Amp[k - 1];
      // If one atom is isotropic and the other is not, the tensor branch is taken and reads Aniso
      // of both.
      const bool iso = ai.Thermal_Kind == "isotr" && bj.Thermal_Kind == "isotr";
      double Aij[3][3] = {};
      double s2iso = 0;
      if (iso) {
        // The factor is 1/(8 pi^2), from B to mean-square displacement: 0.5 + 0.5 gives 0.0127
        // square angstroms.
        s2iso = (static_cast<double>(ai.Biso) + bj.Biso) * 0.012665148;
      } else {
        double U[3][3];
        const auto& ua = ai.Aniso;
        const auto& ub = bj.Aniso;
        // Sum of the two atoms' tensors in the order 11, 22, 33, 12, 13, 23.
        const double s[6] = {ua[0] + ub[0], ua[1] + ub[1], ua[2] + ub[2], ua[3] + ub[3], ua[4] + ub[4], ua[5] + ub[5]};
        U[0][0] = s[0], U[1][1] = s[1], U[2][2] = s[2];
        U[0][1] = U[1][0] = s[3];
        U[0][2] = U[2][0] = s[4];
        U[1][2] = U[2][1] = s[5];
        double NUN[3][3], GN[3][3];
        // U is scaled by the reciprocal lengths and then multiplied by GD on both sides, once per
        // atom pair. For each translation d A d / r^2 is then the mean-square displacement along
        // the pair, straight from the fractional vector.
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 3; ++c) NUN[r][c] = Nr[r] * U[r][c] * Nr[c];
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 3; ++c)
            GN[r][c] = GD[r][0] * NUN[0][c] + GD[r][1] * NUN[1][c] + GD[r][2] * NUN[2][c];
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 3; ++c) Aij[r][c] = GN[r][0] * GD[0][c] + GN[r][1] * GD[1][c] + GN[r][2] * GD[2][c];
      }
      const float dx0 = bj.Coords[0] - xi[0], dy0 = bj.Coords[1] - xi[1], dz0 = bj.Coords[2] - xi[2];
      for (int t = 0; t < nT; ++t) {
        const float d[3] = {T[3 * t] + dx0, T[3 * t + 1] + dy0, T[3 * t + 2] + dz0};
        float r2 = 0;
        for (int r = 0; r < 3; ++r) {
          const float v = M[r][0] * d[0] + M[r][1] * d[1] + M[r][2] * d[2];
          r2 += v * v;
        }
        // Since rlow is at least 0.1, the divisions by r below never meet zero.
        if (r2 < lo2 || r2 > hi2) continue;
        const double r = std::sqrt(static_cast<double>(r2));
        double s2 = s2iso;
        if (!iso) {
          s2 = 0;
          for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) s2 += d[a] * Aij[a][b] * d[b];
          s2 /= r * r;
        }
        if (s2 < 0.0) continue;
        // Width correction: Qbroad widens distant pairs, Delta1 and Delta2 narrow close ones. At r
        // = 2 with Delta2 = 1 and the others zero it is 0.75. At short r it can fall below zero,
        // where no square root exists, and the pair is left out.
        const double w = 1.0 + r * r * q2 - rec.Delta1 / r - rec.Delta2 / (r * r);
        if (w < 0.0) continue;
        // Sharpening: only pairs inside the cell, with an atom of the identity.
        double f = 1.0;
        if (sharpen && t == 0 && ops[j - 1] == 1 && Sharp_Pair(ph, i, j)) f = Sharpening_Factor(ph, static_cast<float>(r));
        // 2.35482 is 2 sqrt(2 ln 2), from standard deviation to full width at half height.
        double H = 2.35482 * std::sqrt(f * f * s2 * w);
        if (r < rec.Rcut) H *= rec.Sratio;
        if (!(H > 0.0)) continue;  // no width: the pair has no defined profile
        if (Nc > 0) {
          const double x0 = r - rmin;
          // Grid places from 1, 2.15 widths to each side, where the Gaussian is down to about 3e-6
          // of its peak. With rmin 0, dr 0.01, r = 2.5 and H = 0.2 they are 208 and 294. A pair
          // outside the grid is clamped to the end point and adds only its tail there.
          int lo = brtl::nint(static_cast<float>((x0 - 2.15 * H) / dr + 1.0));
          lo = std::min(std::max(lo, 1), Nc);
          int hi = brtl::nint(static_cast<float>((x0 + 2.15 * H) / dr + 1.0));
          hi = std::max(std::min(hi, Nc), 1);
          add_profile(C, lo - 1, hi - 1, rmin, dr, r, H, W);
        }
        ++Num_Calc_Pairs;
        pairs.push_back({static_cast<float>(r), ai.Site_Mult, static_cast<float>(H), i, j, t + 1, k});
      }
    }
  }
  // Normalisation by the atoms of one cell of the crystal.
  const double natoms = static_cast<double>(B.Atom_Count) / ncell;
  const double rho0 = rec.Number_Density;
  const double fourpi = 4.0 * 3.14159265358979323846;
  for (int k = 0; k < Nc; ++k) {
    const double r = pattern.X[k];
    double c = 0.0;  // G(0) is 0: no pair lies at r = 0 and the baseline vanishes there
    if (r != 0.0 && natoms > 0.0) c = C[k] / (natoms * r) - fourpi * rho0 * r;
    pattern.Ycalc[k] = static_cast<float>(D[k] * pattern.Scale * rec.Concentration * c * E[k]);
  }
  // Comes last, so the cut acts on the scaled and damped curve, baseline included.
  if (pattern.Qmax_Cut) qmax_terminate(pattern.Ycalc, pattern.Npts, pattern.Qmax, dr);
  float t1 = cpu_seconds();
  print_cpu_time(" => CPU-time used to calculate PDF: ", t1 - t0);
  // Pairs in order of distance, their keys and the per-kind records.
  // Pairs in order of distance: a stable radix sort on the bit patterns of
  // the distances (positive floats order as their bits do), so that equal
  // distances keep the order of the enumeration.
  const std::vector<std::uint32_t> order = distance_order(pairs);
  Pair_Keys.resize(pairs.size());
  for (std::size_t p = 0; p < pairs.size(); ++p) {
    const Pair& q = pairs[order[p]];
    Pair_Keys[p] = {q.j, q.i, q.t, q.k};
  }
  // Without Write_Pairs the histogram of an earlier call stays in place.
  if (rec.Write_Pairs) {
    Num_Pairs_PDF = rec.Num_Pair_Kinds;
    Pairs_PDF.assign(std::max(Num_Pairs_PDF, 0), PAIRS_PDF_TYPE{});
    // Half a grid step in units of 0.0001 A: dr = 0.01 gives 50.
    const int tol = brtl::nint(5000.0f * dr);
    // Holds pointers into pairs, which must not grow from here on.
    std::vector<std::vector<const Pair*>> byk(Pairs_PDF.size());
    for (std::uint32_t o : order)
      if (pairs[o].k >= 1 && pairs[o].k <= Num_Pairs_PDF) byk[pairs[o].k - 1].push_back(&pairs[o]);
    for (int k = 1; k <= Num_Pairs_PDF; ++k) {
      auto& rec_k = Pairs_PDF[k - 1];
      rec_k.Kind = k;
      const auto& v = byk[k - 1];
      std::size_t p = 0;
      while (p < v.size()) {
        // Later distances are compared with the first of the group, not with their neighbour, so a
        // chain of close distances cannot stretch a group. The entry keeps the first pair's
        // rounded distance, width and key, and adds up the multiplicities.
        const int irp = brtl::nint(10000.0f * v[p]->r);
        int sum = v[p]->m;
        std::size_t q = p + 1;
        while (q < v.size() && std::abs(irp - brtl::nint(10000.0f * v[q]->r)) < tol) sum += v[q++]->m;
        rec_k.Rij.push_back(static_cast<float>(irp) / 10000.0f);
        rec_k.Pair_Mult.push_back(sum);
        rec_k.Fwhm.push_back(v[p]->fwhm);
        // The fourth place holds the summed multiplicity here, where Pair_Keys holds the pair
        // kind.
        rec_k.Key.push_back({v[p]->j, v[p]->i, v[p]->t, sum});
        p = q;
      }
      rec_k.N_Dist = static_cast<int>(rec_k.Rij.size());
    }
    print_cpu_time(" => CPU-time used to construct Pairs_PDF histogram: ", cpu_seconds() - t1);
  }
}

}  // namespace BRTL_PDF_Calc
