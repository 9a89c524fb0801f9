// The G(r) model of all patterns and phases and its analytic Jacobian.
//
// Every pair adds w P(r_k; r_ij, H) with the unit-area Gaussian P of FWHM
// H = 2.35482 s sqrt(sigma2 f) (times SRATIO below RCUT).  A parameter moves
// a pair through its weight w, its distance r_ij and its width H, so the
// pair adds  P/w dw + P 2a(r_k - r_ij) dr + P (2a (r_k - r_ij)^2 - 1)/H dH
// (a = 4 ln2 / H^2) to its column; the phase assembly and the pattern
// envelopes then apply the chain rule of the value itself.  Geometry is
// done in double precision; the cell metrics are differentiated as closed
// forms.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Parameter_Codes_update.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "pdf_internal.h"
#include "quenby_refine.h"

namespace Quenby {

namespace pdf = BRTL_PDF_Calc;
namespace pc = BRTL_Parameter_Codes;

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double deg = pi / 180.0;

using M3 = std::array<std::array<double, 3>, 3>;

// Direct metric and reciprocal lengths of a cell (lengths, angles in degrees).
struct Metric {
  M3 G{};
  std::array<double, 3> N{};
  double V = 0;
};

Metric metric(const std::array<double, 6>& p) {
  Metric m;
  const double a = p[0], b = p[1], c = p[2];
  const double ca = std::cos(p[3] * deg), cb = std::cos(p[4] * deg), cg = std::cos(p[5] * deg);
  const double sa = std::sin(p[3] * deg), sb = std::sin(p[4] * deg), sg = std::sin(p[5] * deg);
  m.G = {{{a * a, a * b * cg, a * c * cb}, {a * b * cg, b * b, b * c * ca}, {a * c * cb, b * c * ca, c * c}}};
  const double q = 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg;
  m.V = a * b * c * std::sqrt(std::max(q, 0.0));
  m.N = {b * c * sa / m.V, a * c * sb / m.V, a * b * sg / m.V};
  return m;
}

// T = G N U N G of a symmetric U given as its six terms.
M3 pair_tensor(const Metric& m, const std::array<double, 6>& u) {
  const M3 U = {{{u[0], u[3], u[4]}, {u[3], u[1], u[5]}, {u[4], u[5], u[2]}}};
  M3 NUN{}, GN{}, T{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) NUN[r][c] = m.N[r] * U[r][c] * m.N[c];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 3; ++k) GN[r][c] += m.G[r][k] * NUN[k][c];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 3; ++k) T[r][c] += GN[r][k] * m.G[k][c];
  return T;
}

double quad(const M3& T, const double* D) {
  double s = 0;
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) s += D[a] * T[a][b] * D[b];
  return s;
}

// An upper bound on |D' T D| / D' G D over all D (G positive definite): the
// Frobenius norm of L^-1 T L^-T, L the Cholesky factor of G.  Infinity
// when G does not factor.
double ratio_bound(const M3& T, const M3& G) {
  double L[3][3] = {};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c <= r; ++c) {
      double v = G[r][c];
      for (int k = 0; k < c; ++k) v -= L[r][k] * L[c][k];
      if (r == c) {
        if (!(v > 0.0)) return HUGE_VAL;
        L[r][r] = std::sqrt(v);
      } else {
        L[r][c] = v / L[c][c];
      }
    }
  // Y = L^-1 T (forward substitution on each column), then W = Y L^-T.
  double Y[3][3], W[3][3];
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) {
      double v = T[r][c];
      for (int k = 0; k < r; ++k) v -= L[r][k] * Y[k][c];
      Y[r][c] = v / L[r][r];
    }
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      double v = Y[r][c];
      for (int k = 0; k < c; ++k) v -= W[r][k] * L[c][k];
      W[r][c] = v / L[c][c];
    }
  double f = 0;
  for (const auto& row : W)
    for (double v : row) f += v * v;
  return std::isfinite(f) ? std::sqrt(f) : HUGE_VAL;
}

// The lattice translations of each phase, kept from one evaluation to the
// next: made again only when the cell or the range changes, or when the
// pairs need more than the kept list holds (a longer reach or atoms beyond
// the kept extent).  A list made for more than the pairs need gives the
// same sums: a translation out of reach only brings pairs that are skipped.
struct Kept_Translations {
  bool valid = false;
  std::array<float, 6> cell{};
  float rmin = 0, rmax = 0;
  pdf::Translation_Reach built;
  int count = 0;
  float diag = 0;
  std::vector<float> t;
  std::vector<double> length;  // of each translation, less a margin for rounding
};

std::vector<Kept_Translations>& kept_translations() {
  static std::vector<Kept_Translations> kept;
  return kept;
}

bool holds(const pdf::Translation_Reach& built, const pdf::Translation_Reach& need) {
  if (!built.Bounded) return true;
  if (!need.Bounded || need.Reach > built.Reach) return false;
  for (int a = 0; a < 3; ++a)
    if (need.Dmin[a] < built.Dmin[a] || need.Dmax[a] > built.Dmax[a]) return false;
  return true;
}

// The particle-size envelope of a grid and its derivative with respect to
// the diameter (1 and 0 without a size), kept for the grids and sizes used
// last: a refinement asks for the same ones at every evaluation.
struct Envelope {
  std::vector<float> r;
  float D = 0;
  int n = 0;
  std::vector<float> E, dE;
};

const Envelope& size_envelope(const std::vector<float>& x, int np, float D, int n) {
  constexpr std::size_t kKept = 8;
  static std::vector<Envelope> kept;
  const bool sized = D > 0.001f;
  for (const Envelope& e : kept)
    if (e.D == D && e.n == n && e.r.size() == static_cast<std::size_t>(np) &&
        std::equal(e.r.begin(), e.r.end(), x.begin()))
      return e;
  if (kept.size() >= kKept) kept.erase(kept.begin());
  Envelope e;
  e.r.assign(x.begin(), x.begin() + np);
  e.D = D;
  e.n = n;
  e.E.assign(np, 1.0f);
  e.dE.assign(np, 0.0f);
  if (sized) pdf::Sphere_Size_Envelope(e.r, D, n, e.E, &e.dE);
  kept.push_back(std::move(e));
  return kept.back();
}

// The six U terms of one unit term m (U12 = U21 = 1 for m = 3, and so on).
std::array<double, 6> unit_u(int m) {
  std::array<double, 6> u{};
  u[m] = 1.0;
  return u;
}

// R E R^t of the six terms of E.
std::array<double, 6> rotate_u(const std::array<std::array<int, 3>, 3>& R, const std::array<double, 6>& e) {
  const M3 U = {{{e[0], e[3], e[4]}, {e[3], e[1], e[5]}, {e[4], e[5], e[2]}}};
  M3 RU{}, V{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 3; ++k) RU[r][c] += R[r][k] * U[k][c];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 3; ++k) V[r][c] += RU[r][k] * R[c][k];
  return {V[0][0], V[1][1], V[2][2], V[0][1], V[0][2], V[1][2]};
}

// One derivative entry of a pair: the column and the moves of w, r and H.
struct Move {
  int col;
  double dw, dr, dH;
};

void add_move(std::vector<Move>& mv, int code, float mul, double dw, double dr, double dH) {
  if (code < 1) return;
  mv.push_back({code - 1, mul * dw, mul * dr, mul * dH});
}

// The crystal system's metric: for each of a, b, c, alpha, beta, gamma the
// cell entry (Cell_a..Cell_gamma) whose value it takes, or 0 for a fixed
// angle (fixed[k] then holds it).
struct CellRule {
  std::array<int, 6> source{};
  std::array<float, 6> fixed{};
};

CellRule cell_rule(int iph) {
  const auto& g = pdf::Phase_SpG[iph - 1];
  const std::string sys(brtl::trim_right(g.Crystal_System.view()));
  const std::string set(brtl::trim_right(g.Setting_Choice.view()));
  CellRule c;
  for (int k = 0; k < 6; ++k) c.source[k] = Cell_a + k;
  auto fix = [&](int k, float v) {
    c.source[k] = 0;
    c.fixed[k] = v;
  };
  if (sys == "Monoclinic") {
    if (set.find('b') != std::string::npos) fix(3, 90), fix(5, 90);
    else if (set.find('c') != std::string::npos) fix(3, 90), fix(4, 90);
    else if (set.find('a') != std::string::npos) fix(4, 90), fix(5, 90);
  } else if (sys == "Orthorhombic") {
    fix(3, 90), fix(4, 90), fix(5, 90);
  } else if (sys == "Tetragonal") {
    c.source[1] = Cell_a;
    fix(3, 90), fix(4, 90), fix(5, 90);
  } else if (sys == "Trigonal" || sys == "Hexagonal") {
    c.source[1] = Cell_a;
    fix(3, 90), fix(4, 90), fix(5, 120);
  } else if (sys == "Cubic") {
    c.source[1] = c.source[2] = Cell_a;
    fix(3, 90), fix(4, 90), fix(5, 90);
  }
  return c;
}

float sign_of(float v) { return v < 0.0f ? -1.0f : 1.0f; }

}  // namespace

int pattern_entry(int ip, int n) { return Pattern_Entries * (ip - 1) + n; }
int phase_entry(int iph, int n) { return Pattern_Entries * pdf::Num_Patterns + Phase_Entries * (iph - 1) + n; }

int Model_Rows() {
  int n = 0;
  for (int ip = 1; ip <= pdf::Num_Patterns; ++ip) n += pdf::PDF_Patterns[ip - 1].Npts;
  return n;
}

void Init_NonAtomic_Params() {
  auto& L = NonAtomic_Params;
  L.Npar = Pattern_Entries * pdf::Num_Patterns + Phase_Entries * pdf::Num_Phases;
  L.Par.assign(L.Npar, {});
  auto set = [&](int p, float v, const std::string& name) {
    L.Par[p - 1].Value = v;
    L.Par[p - 1].Multiplier = 1.0f;
    L.Par[p - 1].Name = name;
  };
  for (int ip = 1; ip <= pdf::Num_Patterns; ++ip) {
    const auto& P = pdf::PDF_Patterns[ip - 1];
    const std::string s = brtl::fmt::edit_i(ip, 2, 2);
    set(pattern_entry(ip, Scalef), P.Scale, "Scalef_" + s);
    set(pattern_entry(ip, Qdamp), P.Qdamp, "Qdamp_" + s);
    set(pattern_entry(ip, Qbroad), P.Qbroad, "Qbroad_" + s);
  }
  for (int iph = 1; iph <= pdf::Num_Phases; ++iph) {
    const auto& F = pdf::PDF_Phases[iph - 1];
    const auto& C = pdf::Phase_Cell[iph - 1];
    const std::string s = brtl::fmt::edit_i(iph, 2, 2);
    set(phase_entry(iph, Xfract), F.Concentration, "xfract_" + s);
    set(phase_entry(iph, Delta1), F.Delta1, "delta1_" + s);
    set(phase_entry(iph, Delta2), F.Delta2, "delta2_" + s);
    const char* cn[6] = {"Cell-a_", "Cell-b_", "Cell-c_", "Cell-alpha_", "Cell-beta_", "Cell-gamma_"};
    for (int k = 0; k < 3; ++k)
      set(phase_entry(iph, Cell_a + k), C.Cell[k] / static_cast<float>(std::max(F.Supcel[k], 1)), cn[k] + s);
    for (int k = 0; k < 3; ++k) set(phase_entry(iph, Cell_alpha + k), C.Ang[k], cn[3 + k] + s);
    set(phase_entry(iph, Size), F.Diameter, "Size_" + s);
    set(phase_entry(iph, Sharpf), F.Sharpf, "Sharpf_" + s);
  }
}

bool Apply_Refined_State(std::string& message) {
  for (int iph = 1; iph <= pdf::Num_Phases; ++iph) {
    auto& atoms = pdf::Phase_Atoms[iph - 1];
    std::vector<float> b0(atoms.Atom_Count);
    for (int a = 0; a < atoms.Atom_Count; ++a) b0[a] = atoms.Atoms[a].Biso;
    pc::Update_Model_From_State(atoms, "v");
    // The U of an isotropic atom follows its Biso (the conversion is linear).
    for (int a = 0; a < atoms.Atom_Count; ++a) {
      auto& at = atoms.Atoms[a];
      if (at.Thermal_Kind == "isotr" && b0[a] != 0.0f && at.Biso != b0[a])
        for (auto& u : at.Aniso) u *= at.Biso / b0[a];
    }
  }
  pc::Update_Model_From_State_5(NonAtomic_Params, "v");
  const auto& L = NonAtomic_Params.Par;
  auto val = [&](int p) { return L[p - 1].Value; };
  for (int ip = 1; ip <= pdf::Num_Patterns; ++ip) {
    auto& P = pdf::PDF_Patterns[ip - 1];
    P.Scale = val(pattern_entry(ip, Scalef));
    P.Qdamp = std::abs(val(pattern_entry(ip, Qdamp)));
    P.Qbroad = std::abs(val(pattern_entry(ip, Qbroad)));
    // A scale the job reader would refuse (a pattern of almost no weight
    // leaves its scale free to run away): the refined job could not be
    // read again, nor its G(r) times the scale written.
    if (!brtl::bounds::within(P.Scale, -pdf::Max_Scale_Factor, pdf::Max_Scale_Factor)) {
      message = "The refined scale factor of pattern " + std::to_string(ip) + ", " + brtl::short_number(P.Scale) +
                ", is beyond +-100, the bound of SCALE_FACTOR: the refinement diverged";
      return false;
    }
  }
  float others = 0;
  for (int iph = 1; iph <= pdf::Num_Phases; ++iph) {
    auto& F = pdf::PDF_Phases[iph - 1];
    if (pdf::Num_Phases > 1 && iph == pdf::Num_Phases) {
      F.Concentration = 1.0f - others;
      NonAtomic_Params.Par[phase_entry(iph, Xfract) - 1].Value = F.Concentration;
    } else {
      F.Concentration = val(phase_entry(iph, Xfract));
      others += F.Concentration;
    }
    F.Delta1 = val(phase_entry(iph, Delta1));
    F.Delta2 = val(phase_entry(iph, Delta2));
    F.Diameter = val(phase_entry(iph, Size));
    F.Sharpf = val(phase_entry(iph, Sharpf));
    auto& C = pdf::Phase_Cell[iph - 1];
    bool cell_coded = false;
    for (int k = 0; k < 6; ++k) cell_coded = cell_coded || L[phase_entry(iph, Cell_a + k) - 1].Code != 0;
    if (cell_coded) {
      // The metric of the crystal system, written into the entries.
      const CellRule rule = cell_rule(iph);
      std::array<float, 6> v{};
      for (int k = 0; k < 6; ++k)
        v[k] = rule.source[k] ? val(phase_entry(iph, rule.source[k])) : rule.fixed[k];
      for (int k = 0; k < 6; ++k) NonAtomic_Params.Par[phase_entry(iph, Cell_a + k) - 1].Value = v[k];
    }
    BRTL_Crystal_Metrics::Vec3f len{}, ang{};
    for (int k = 0; k < 3; ++k) {
      len[k] = val(phase_entry(iph, Cell_a + k)) * static_cast<float>(std::max(F.Supcel[k], 1));
      ang[k] = val(phase_entry(iph, Cell_alpha + k));
    }
    if (len != C.Cell || ang != C.Ang) {
      const float v0 = C.CellVol;
      BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE nc;
      BRTL_Crystal_Metrics::set_crystal_cell(len, ang, nc);
      if (!(nc.CellVol > 0.0f) || !std::isfinite(nc.CellVol)) {
        message = "The refined cell of phase " + std::to_string(iph) + " describes no cell";
        return false;
      }
      C = nc;
      if (F.Mass_Density >= 0.0f && v0 > 0.0f) F.Number_Density *= v0 / C.CellVol;
    }
    pdf::Generate_Supcel_Atoms(iph, pdf::Phase_Atoms[iph - 1], pdf::Phase_SpG[iph - 1], F, pdf::Supcel_Atoms[iph - 1]);
    if (F.Mass_Density < 0.0f) {
      const int ncell = std::max(F.Supcel[0] * F.Supcel[1] * F.Supcel[2], 1);
      float nd = 0, md = 0;
      pdf::Atom_List_Densities(pdf::Phase_Atoms[iph - 1], pdf::Phase_SpG[iph - 1].Multiplicity,
                               C.CellVol / static_cast<float>(ncell), nd, md);
      F.Number_Density = nd;
    }
  }
  return true;
}

void Calculate_Model_GR(std::vector<double>* jac) {
  const int Npat = pdf::Num_Patterns, Nph = pdf::Num_Phases;
  const int N = jac ? pc::Num_Refinable : 0;
  std::vector<int> off(Npat + 1, 0);
  for (int ip = 1; ip <= Npat; ++ip) off[ip] = off[ip - 1] + pdf::PDF_Patterns[ip - 1].Npts;
  const int Npt = off[Npat];
  if (jac) jac->assign(static_cast<std::size_t>(Npt) * std::max(N, 0), 0.0);
  auto J = [&](int row, int col) -> double& { return (*jac)[static_cast<std::size_t>(row) * N + col]; };
  const auto& L = NonAtomic_Params.Par;
  auto code = [&](int p) { return p <= static_cast<int>(L.size()) ? L[p - 1].Code : 0; };
  auto mul = [&](int p) { return L[p - 1].Multiplier; };
  pdf::Num_Calc_Pairs = 0;
  const bool sharpen_any = !pdf::Sharp_Dist.empty() &&
                           std::any_of(pdf::Sharpen_Flag.begin(), pdf::Sharpen_Flag.end(), [](bool b) { return b; });

  // Unscaled model of each pattern (double) and, per column, its derivative.
  std::vector<double> g(Npt, 0.0);
  std::vector<double> dg(static_cast<std::size_t>(Npt) * std::max(N, 0), 0.0);
  auto DG = [&](int row, int col) -> double& { return dg[static_cast<std::size_t>(row) * N + col]; };
  // G(r) of each phase on each pattern without the fraction (for the
  // fraction columns), A C [ ... ].
  std::vector<std::vector<double>> gph(Nph, std::vector<double>(Npt, 0.0));

  for (int iph = 1; iph <= Nph; ++iph) {
    const auto& F = pdf::PDF_Phases[iph - 1];
    const auto& C = pdf::Phase_Cell[iph - 1];
    const auto& A = pdf::Phase_Atoms[iph - 1];
    const auto& B = pdf::Supcel_Atoms[iph - 1];
    const auto& spg = pdf::Phase_SpG[iph - 1];
    const auto& parent = pdf::Supcel_Parent[iph - 1];
    const auto& ops = pdf::Supcel_Operator[iph - 1];
    const int G = std::max(spg.Multiplicity, 1);
    const std::array<int, 3> S{std::max(F.Supcel[0], 1), std::max(F.Supcel[1], 1), std::max(F.Supcel[2], 1)};
    const int ncell = S[0] * S[1] * S[2];
    const double Nn = static_cast<double>(B.Atom_Count) / ncell;
    if (!(Nn > 0.0)) continue;
    const std::array<double, 6> cp{C.Cell[0], C.Cell[1], C.Cell[2], C.Ang[0], C.Ang[1], C.Ang[2]};
    const Metric m = metric(cp);
    // Cell codes and the metric derivatives (closed forms, central steps).
    int cc[6];
    float cm[6];
    Metric dm[6];
    const CellRule rule = cell_rule(iph);
    bool cell_coded = false;
    for (int k = 0; k < 6; ++k) cell_coded = cell_coded || code(phase_entry(iph, Cell_a + k)) != 0;
    for (int k = 0; k < 6; ++k) {
      // An uncoded cell keeps its values; a coded one follows the metric.
      const int p = phase_entry(iph, cell_coded ? rule.source[k] : Cell_a + k);
      cc[k] = N > 0 && (!cell_coded || rule.source[k]) ? code(p) : 0;
      cm[k] = cc[k] ? mul(p) : 0.0f;
      if (!cc[k]) continue;
      // d/d(refined value): lengths of the super-cell move S times as fast.
      const double h = k < 3 ? 1e-5 * cp[k] : 1e-4;
      auto pp = cp, pm = cp;
      pp[k] += h;
      pm[k] -= h;
      const Metric a = metric(pp), b = metric(pm);
      const double f = (k < 3 ? S[k] : 1.0) / (2 * h);
      for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) dm[k].G[r][c] = (a.G[r][c] - b.G[r][c]) * f;
        dm[k].N[r] = (a.N[r] - b.N[r]) * f;
      }
      dm[k].V = (a.V - b.V) * f;
    }
    const int c_d1 = N > 0 ? code(phase_entry(iph, Delta1)) : 0;
    const int c_d2 = N > 0 ? code(phase_entry(iph, Delta2)) : 0;
    const int c_sh = N > 0 ? code(phase_entry(iph, Sharpf)) : 0;
    const bool exp_model = pdf::Sharpen_Model[iph] == "EXPONENT";

    // How far a pair can lie and still touch a grid: a pair counts only
    // when its profile window reaches its pattern's points, and its width
    // is bounded by the largest displacement variance of its atoms along
    // any direction and by the width factor at that distance.
    pdf::Translation_Reach need;
    need.Bounded = true;
    for (int a = 0; a < 3; ++a) {
      need.Dmin[a] = HUGE_VAL;
      need.Dmax[a] = -HUGE_VAL;
    }
    double sig2max = 0;
    for (int i = 1; i <= A.Atom_Count; ++i) {
      const auto& ai = A.Atoms[i - 1];
      const double xi[3] = {ai.Coords[0] / S[0], ai.Coords[1] / S[1], ai.Coords[2] / S[2]};
      for (int j = 1; j <= B.Atom_Count; ++j) {
        const auto& bj = B.Atoms[j - 1];
        const int p = j <= static_cast<int>(parent.size()) ? parent[j - 1] : 0;
        if (p < 1 || p > A.Atom_Count) continue;
        for (int a = 0; a < 3; ++a) {
          const double d = bj.Coords[a] - xi[a];
          need.Dmin[a] = std::min(need.Dmin[a], d);
          need.Dmax[a] = std::max(need.Dmax[a], d);
        }
        const bool iso = ai.Thermal_Kind == "isotr" && bj.Thermal_Kind == "isotr";
        if (iso) {
          sig2max = std::max(sig2max, (static_cast<double>(ai.Biso) + bj.Biso) * 0.012665148);
        } else {
          std::array<double, 6> usum{};
          for (int q = 0; q < 6; ++q) usum[q] = static_cast<double>(ai.Aniso[q]) + bj.Aniso[q];
          sig2max = std::max(sig2max, ratio_bound(pair_tensor(m, usum), m.G));
        }
      }
    }
    const double kH = 2.15 * 2.35482 * std::max(1.0, static_cast<double>(F.Sratio)) * std::sqrt(sig2max);
    double reach = 0;
    for (int ip = 1; ip <= Npat && need.Bounded; ++ip) {
      const auto& P = pdf::PDF_Patterns[ip - 1];
      if (P.Npts < 1) continue;
      // Past X no point window begins; beyond it f <= qb^2 r^2 + c.
      const double X = P.Xmin + (P.Npts + 1.0) * P.Step;
      const double qb2 = static_cast<double>(P.Qbroad) * P.Qbroad;
      const double c = 1.0 + std::max(0.0, -static_cast<double>(F.Delta1)) / X +
                       std::max(0.0, -static_cast<double>(F.Delta2)) / (X * X);
      const double A2 = 1.0 - kH * kH * qb2;
      // r - kH sqrt(qb^2 r^2 + c) grows with r; it passes X at the root.
      const double root = (X + std::sqrt(X * X * kH * kH * qb2 + A2 * kH * kH * c)) / A2;
      if (!(X > 0.1) || !(A2 > 1e-6) || !std::isfinite(root) || !std::isfinite(c)) need.Bounded = false;
      else reach = std::max(reach, root * (1.0 + 1e-5) + 1e-4);
    }
    for (int a = 0; a < 3 && need.Bounded; ++a)
      if (!(need.Dmin[a] <= need.Dmax[a]) || !std::isfinite(need.Dmin[a]) || !std::isfinite(need.Dmax[a]))
        need.Bounded = false;
    if (need.Bounded && !(reach < 1e7)) need.Bounded = false;
    need.Reach = static_cast<float>(reach);
    auto& kept = kept_translations();
    if (static_cast<int>(kept.size()) < iph) kept.resize(iph);
    auto& K = kept[iph - 1];
    const std::array<float, 6> cell6{C.Cell[0], C.Cell[1], C.Cell[2], C.Ang[0], C.Ang[1], C.Ang[2]};
    if (!K.valid || K.cell != cell6 || K.rmin != pdf::Rmin_All || K.rmax != pdf::Rmax_All || !holds(K.built, need)) {
      // Made with room, so that small moves of the atoms and widths during
      // a refinement keep the list.
      pdf::Translation_Reach room = need;
      if (room.Bounded) {
        room.Reach = need.Reach * 1.1f + 0.2f;
        for (int a = 0; a < 3; ++a) {
          room.Dmin[a] -= 0.05;
          room.Dmax[a] += 0.05;
        }
      }
      K.valid = true;
      K.cell = cell6;
      K.rmin = pdf::Rmin_All;
      K.rmax = pdf::Rmax_All;
      K.built = room;
      pdf::Build_Lattice_Translations(C, pdf::Rmin_All, pdf::Rmax_All, K.count, K.t, &K.diag, &room);
      K.length.assign(K.count, 0.0);
      for (int t = 0; t < K.count; ++t) {
        const double u[3] = {K.t[3 * t], K.t[3 * t + 1], K.t[3 * t + 2]};
        const double l = std::sqrt(quad(m.G, u));
        K.length[t] = l - 1e-3 * (1.0 + l);
      }
    }
    // A vector no longer than the reach has fractional components of at
    // most reach |a*| along each axis (with a margin for rounding): the
    // translations that put an atom pair further apart along one axis give
    // no pair in reach and are passed over before the distance is taken
    // (with a long edge they are most of those shorter than reach + |d0|).
    double span[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    if (need.Bounded)
      for (int a = 0; a < 3; ++a) span[a] = static_cast<double>(need.Reach) * m.N[a] * (1.0 + 1e-4) + 1e-4;
    pdf::Num_Translations = K.count;
    pdf::Cell_Translations = K.t;
    const float diag = K.diag;
    const int nT = pdf::Num_Translations;
    const float* T = pdf::Cell_Translations.data();

    for (int ip = 1; ip <= Npat; ++ip) {
      const auto& P = pdf::PDF_Patterns[ip - 1];
      const auto& ps = pdf::pair_scattering(ip, iph);
      const int np = P.Npts;
      if (np < 1) continue;
      const double rmin = P.Xmin, dr = P.Step;
      const double qb = P.Qbroad;
      const int c_qb = N > 0 ? code(pattern_entry(ip, Qbroad)) : 0;
      const float qb_mul = c_qb ? mul(pattern_entry(ip, Qbroad)) * sign_of(L[pattern_entry(ip, Qbroad) - 1].Value) : 0.0f;
      const float rlo = std::max(P.Xmin - diag, 0.1f), rhi = P.Xmax + diag;
      const double lo2 = static_cast<double>(rlo) * rlo, hi2 = static_cast<double>(rhi) * rhi;
      std::vector<double> Bs(np, 0.0);
      std::vector<double> dB(static_cast<std::size_t>(np) * std::max(N, 0), 0.0);
      std::vector<double> drho(std::max(N, 0), 0.0);
      std::vector<Move> mv, wmoves;
      for (int i = 1; i <= A.Atom_Count; ++i) {
        const auto& ai = A.Atoms[i - 1];
        const double si = static_cast<double>(ai.Site_Mult) / G;
        const double oi = si > 0 ? ai.Occ / si : 0.0;
        const double xi[3] = {ai.Coords[0] / S[0], ai.Coords[1] / S[1], ai.Coords[2] / S[2]};
        for (int j = 1; j <= B.Atom_Count; ++j) {
          const auto& bj = B.Atoms[j - 1];
          const int p = j <= static_cast<int>(parent.size()) ? parent[j - 1] : 0;
          if (p < 1 || p > A.Atom_Count) continue;
          const auto& ap = A.Atoms[p - 1];
          const double sp = static_cast<double>(ap.Site_Mult) / G;
          const int kind = ps.kind(p, i);
          const double kw = ps.Amp[kind - 1];
          const double op_ = bj.Occ;
          const double w = ai.Site_Mult * oi * op_ * kw;
          const bool iso = ai.Thermal_Kind == "isotr" && bj.Thermal_Kind == "isotr";
          std::array<double, 6> usum{};
          for (int q = 0; q < 6; ++q) usum[q] = static_cast<double>(ai.Aniso[q]) + bj.Aniso[q];
          const M3 Tp = iso ? M3{} : pair_tensor(m, usum);
          const int opn = j <= static_cast<int>(ops.size()) ? ops[j - 1] : 1;
          std::array<std::array<int, 3>, 3> R{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
          if (opn >= 1 && opn <= static_cast<int>(spg.SymOp.size()))
            for (int r = 0; r < 3; ++r)
              for (int c = 0; c < 3; ++c) R[r][c] = spg.SymOp[opn - 1].Rot[r][c];
          const double d0[3] = {bj.Coords[0] - xi[0], bj.Coords[1] - xi[1], bj.Coords[2] - xi[2]};
          // The translations come in order of length: past reach + |d0|
          // (with a margin for the rounding of that order) no pair of this
          // atom pair is in reach.
          const double last_length = need.Bounded ? need.Reach + std::sqrt(quad(m.G, d0)) : HUGE_VAL;
          for (int t = 0; t < nT; ++t) {
            if (K.length[t] > last_length) break;
            const double D[3] = {T[3 * t] + d0[0], T[3 * t + 1] + d0[1], T[3 * t + 2] + d0[2]};
            if (std::abs(D[0]) > span[0] || std::abs(D[1]) > span[1] || std::abs(D[2]) > span[2]) continue;
            const double r2 = quad(m.G, D);
            if (r2 < lo2 || r2 > hi2) continue;
            const double rij = std::sqrt(r2);
            const double sig2 = iso ? (static_cast<double>(ai.Biso) + bj.Biso) * 0.012665148 : quad(Tp, D) / r2;
            if (sig2 < 0.0) continue;
            const double f = r2 * qb * qb + 1.0 - F.Delta1 / rij - F.Delta2 / r2;
            if (f < 0.0) continue;
            const bool sharp = sharpen_any && t == 0 && opn == 1 && pdf::Sharp_Pair(iph, i, j);
            double s = 1.0, e = 0.0;
            if (sharp) {
              if (exp_model) {
                e = std::exp(-F.Sharpf * rij);
                s = 1.0 - e;
              } else {
                s = F.Sharpf;
              }
            }
            const double ratio = rij < F.Rcut ? F.Sratio : 1.0;
            const double H = 2.35482 * std::sqrt(s * s * sig2 * f) * ratio;
            if (!(H > 0.0)) continue;
            int lo = brtl::nint(static_cast<float>((rij - rmin - 2.15 * H) / dr + 1.0));
            int hi = brtl::nint(static_cast<float>((rij - rmin + 2.15 * H) / dr + 1.0));
            // A profile whose window lies beyond the grid gives it nothing
            // (the translations reach a cell diagonal past the range: with a
            // long edge most pairs lie there).
            if (lo > np || hi < 1) continue;
            lo = std::max(lo, 1);
            hi = std::min(hi, np);
            const double a = 2.7725887 / (H * H), amp = w * 0.93943727 / H;
            ++pdf::Num_Calc_Pairs;
            mv.clear();
            wmoves.clear();
            if (N > 0) {
              // H = 2.35482 s sqrt(sig2 f) ratio: relative moves.
              const double GDv[3] = {m.G[0][0] * D[0] + m.G[0][1] * D[1] + m.G[0][2] * D[2],
                                     m.G[1][0] * D[0] + m.G[1][1] * D[1] + m.G[1][2] * D[2],
                                     m.G[2][0] * D[0] + m.G[2][1] * D[1] + m.G[2][2] * D[2]};
              const double dfdr = 2 * rij * qb * qb + F.Delta1 / r2 + 2 * F.Delta2 / (r2 * rij);
              const double dsdr = sharp && exp_model ? F.Sharpf * e : 0.0;
              // dH for moves of r (at fixed sig2) and of sig2.
              const double Hr = H * (dsdr / s + dfdr / (2 * f));
              const double Hs = H / (2 * sig2);
              double TD[3] = {0, 0, 0};
              if (!iso)
                for (int r = 0; r < 3; ++r) TD[r] = Tp[r][0] * D[0] + Tp[r][1] * D[1] + Tp[r][2] * D[2];
              // A move dD of the fractional vector.
              auto geom = [&](const double* dD, double& ddr, double& dsig2) {
                ddr = (GDv[0] * dD[0] + GDv[1] * dD[1] + GDv[2] * dD[2]) / rij;
                dsig2 = iso ? 0.0 : 2 * (TD[0] * dD[0] + TD[1] * dD[1] + TD[2] * dD[2]) / r2 - 2 * sig2 * ddr / rij;
              };
              if (c_qb) add_move(mv, c_qb, qb_mul, 0, 0, H * (2 * r2 * qb) / (2 * f));
              if (c_d1) add_move(mv, c_d1, mul(phase_entry(iph, Delta1)), 0, 0, H * (-1.0 / rij) / (2 * f));
              if (c_d2) add_move(mv, c_d2, mul(phase_entry(iph, Delta2)), 0, 0, H * (-1.0 / r2) / (2 * f));
              if (c_sh && sharp)
                add_move(mv, c_sh, mul(phase_entry(iph, Sharpf)), 0, 0, H * (exp_model ? rij * e : 1.0) / s);
              for (int k = 0; k < 6; ++k) {
                if (!cc[k]) continue;
                const double ddr = quad(dm[k].G, D) / (2 * rij);
                double dsig2 = 0;
                if (!iso) {
                  // d(G N U N G): product rule over the three factors.
                  const M3 U = {{{usum[0], usum[3], usum[4]}, {usum[3], usum[1], usum[5]}, {usum[4], usum[5], usum[2]}}};
                  double y[3], dy[3];
                  for (int r = 0; r < 3; ++r) {
                    y[r] = m.N[r] * GDv[r];
                    const double dGv = dm[k].G[r][0] * D[0] + dm[k].G[r][1] * D[1] + dm[k].G[r][2] * D[2];
                    dy[r] = dm[k].N[r] * GDv[r] + m.N[r] * dGv;
                  }
                  double q = 0;
                  for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c) q += 2 * dy[r] * U[r][c] * y[c];
                  dsig2 = q / r2 - 2 * sig2 * ddr / rij;
                }
                add_move(mv, cc[k], cm[k], 0, ddr, Hr * ddr + Hs * dsig2);
              }
              // Coordinates of atom i (moves D by -dx/S) and of the parent p
              // (moves D by R(:,c) dx / S).
              for (int c = 0; c < 3; ++c) {
                double dD[3], ddr, ds2;
                if (ai.Coords_Code[c] > 0) {
                  dD[0] = dD[1] = dD[2] = 0;
                  dD[c] = -1.0 / S[c];
                  geom(dD, ddr, ds2);
                  add_move(mv, ai.Coords_Code[c], ai.Coords_Mul[c], 0, ddr, Hr * ddr + Hs * ds2);
                }
                if (ap.Coords_Code[c] > 0) {
                  for (int r = 0; r < 3; ++r) dD[r] = R[r][c] / static_cast<double>(S[r]);
                  geom(dD, ddr, ds2);
                  add_move(mv, ap.Coords_Code[c], ap.Coords_Mul[c], 0, ddr, Hr * ddr + Hs * ds2);
                }
              }
              // Occupancies: w = Mult_i (Occ_i/s_i) (Occ_p/s_p) kw.
              if (ai.Occ_Code > 0 && si > 0) add_move(mv, ai.Occ_Code, ai.Occ_Mul, ai.Site_Mult * op_ * kw / si, 0, 0);
              if (ap.Occ_Code > 0 && sp > 0) add_move(mv, ap.Occ_Code, ap.Occ_Mul, ai.Site_Mult * oi * kw / sp, 0, 0);
              // Displacements.
              if (iso) {
                if (ai.Biso_Code > 0) add_move(mv, ai.Biso_Code, ai.Biso_Mul, 0, 0, Hs * 0.012665148);
                if (ap.Biso_Code > 0) add_move(mv, ap.Biso_Code, ap.Biso_Mul, 0, 0, Hs * 0.012665148);
              } else {
                // sig2 = D' G N (U_i + R U_p R^t) N G D / r^2.
                auto dsig_u = [&](const std::array<double, 6>& du) {
                  const M3 Tm = pair_tensor(m, du);
                  return quad(Tm, D) / r2;
                };
                auto atom_u = [&](const BRTL_Atom_TypeDef::ATOM_TYPE& at, bool rotated) {
                  if (at.Thermal_Kind == "isotr") {
                    if (at.Biso_Code > 0 && at.Biso != 0.0f) {
                      std::array<double, 6> du{};
                      for (int q = 0; q < 6; ++q) du[q] = at.Aniso[q] / at.Biso;
                      if (rotated) du = rotate_u(R, du);
                      add_move(mv, at.Biso_Code, at.Biso_Mul, 0, 0, Hs * dsig_u(du));
                    }
                    return;
                  }
                  for (int q = 0; q < 6; ++q) {
                    if (at.Aniso_Code[q] < 1) continue;
                    auto du = unit_u(q);
                    if (rotated) du = rotate_u(R, du);
                    add_move(mv, at.Aniso_Code[q], at.Aniso_Mul[q], 0, 0, Hs * dsig_u(du));
                  }
                };
                atom_u(ai, false);
                atom_u(ap, true);
              }
            }
            if (mv.empty()) {
              for (int k = lo; k <= hi; ++k) {
                const double x = rmin + (k - 1) * dr - rij;
                Bs[k - 1] += amp * std::exp(-a * x * x);
              }
            } else {
              // Moves of one column merged; the weight move relative to w.
              std::sort(mv.begin(), mv.end(), [](const Move& u, const Move& v) { return u.col < v.col; });
              std::size_t nm = 0;
              for (std::size_t q = 0; q < mv.size(); ++q) {
                if (nm > 0 && mv[nm - 1].col == mv[q].col) {
                  mv[nm - 1].dw += mv[q].dw;
                  mv[nm - 1].dr += mv[q].dr;
                  mv[nm - 1].dH += mv[q].dH;
                } else {
                  mv[nm++] = mv[q];
                }
              }
              mv.resize(nm);
              if (w == 0.0)
                for (const Move& q : mv)
                  if (q.dw != 0.0) wmoves.push_back(q);
              const double iw = w != 0.0 ? 1.0 / w : 0.0, iH = 1.0 / H;
              for (Move& q : mv) {
                q.dw *= iw;
                q.dH *= iH;
              }
              for (int k = lo; k <= hi; ++k) {
                const double x = rmin + (k - 1) * dr - rij;
                const double P0 = amp * std::exp(-a * x * x);
                Bs[k - 1] += P0;
                const double Pr = P0 * 2 * a * x, PH = P0 * (2 * a * x * x - 1);
                double* row = dB.data() + static_cast<std::size_t>(k - 1) * N;
                for (const Move& q : mv) row[q.col] += P0 * q.dw + Pr * q.dr + PH * q.dH;
              }
            }
            // A pair with zero weight still moves with its occupancy.
            if (w == 0.0)
              for (const Move& q : wmoves)
                for (int k = lo; k <= hi; ++k) {
                  const double x = rmin + (k - 1) * dr - rij;
                  dB[static_cast<std::size_t>(k - 1) * N + q.col] += 0.93943727 / H * std::exp(-a * x * x) * q.dw;
                }
          }
        }
      }
      // Number density: rho = n(occ) / (V / ncell) unless a mass density fixes n.
      const double rho = F.Number_Density;
      if (N > 0) {
        for (int k = 0; k < 6; ++k)
          if (cc[k]) drho[cc[k] - 1] += cm[k] * (-rho * dm[k].V / m.V);
        if (F.Mass_Density < 0.0f)
          for (int a = 0; a < A.Atom_Count; ++a)
            if (A.Atoms[a].Occ_Code > 0) drho[A.Atoms[a].Occ_Code - 1] += A.Atoms[a].Occ_Mul * G * ncell / m.V;
      }
      // Envelopes.
      const int c_sz = N > 0 ? code(phase_entry(iph, Size)) : 0;
      const Envelope& env = size_envelope(P.X, np, F.Diameter, F.Size_Model_N);
      const std::vector<float>& E = env.E;
      const std::vector<float>& dE = env.dE;
      for (int k = 0; k < np; ++k) {
        const double r = P.X[k];
        const double Dm = P.Qdamp > 0.0f ? std::exp(-0.5 * (static_cast<double>(P.Qdamp) * r) * (P.Qdamp * r)) : 1.0;
        const double inner = r != 0.0 ? Bs[k] / (Nn * r) - 4 * pi * rho * r : 0.0;
        const int row = off[ip - 1] + k;
        gph[iph - 1][row] = Dm * E[k] * inner;
        g[row] += F.Concentration * Dm * E[k] * inner;
        if (N == 0 || r == 0.0) continue;
        const double fac = F.Concentration * Dm * E[k];
        for (int c = 0; c < N; ++c) {
          const double v = dB[static_cast<std::size_t>(k) * N + c] / (Nn * r) - 4 * pi * drho[c] * r;
          if (v != 0.0) DG(row, c) += fac * v;
        }
        if (c_sz) DG(row, c_sz - 1) += mul(phase_entry(iph, Size)) * F.Concentration * Dm * dE[k] * inner;
      }
    }
  }
  // Fractions: the last phase takes one minus the others.
  if (N > 0)
    for (int iph = 1; iph <= Nph; ++iph) {
      const int c = code(phase_entry(iph, Xfract));
      if (!c || (Nph > 1 && iph == Nph)) continue;
      const float mu = mul(phase_entry(iph, Xfract));
      for (int row = 0; row < Npt; ++row)
        DG(row, c - 1) += mu * (gph[iph - 1][row] - (Nph > 1 ? gph[Nph - 1][row] : 0.0));
    }
  // Pattern scale, damping and termination.
  for (int ip = 1; ip <= Npat; ++ip) {
    auto& P = pdf::PDF_Patterns[ip - 1];
    const int np = P.Npts;
    P.Ycalc.assign(np, 0.0f);
    const int c_sc = N > 0 ? code(pattern_entry(ip, Scalef)) : 0;
    const int c_qd = N > 0 ? code(pattern_entry(ip, Qdamp)) : 0;
    for (int k = 0; k < np; ++k) {
      const int row = off[ip - 1] + k;
      const double r = P.X[k];
      P.Ycalc[k] = static_cast<float>(P.Scale * g[row]);
      if (N == 0) continue;
      for (int c = 0; c < N; ++c) J(row, c) = P.Scale * DG(row, c);
      if (c_sc) J(row, c_sc - 1) += mul(pattern_entry(ip, Scalef)) * g[row];
      if (c_qd) J(row, c_qd - 1) += mul(pattern_entry(ip, Qdamp)) * sign_of(L[pattern_entry(ip, Qdamp) - 1].Value) * (-P.Scale * g[row] * P.Qdamp * r * r);
    }
    if (P.Qmax_Cut) {
      pdf::detail::qmax_terminate(P.Ycalc, np, P.Qmax, P.Step);
      if (N > 0) {
        std::vector<float> col(np);
        for (int c = 0; c < N; ++c) {
          for (int k = 0; k < np; ++k) col[k] = static_cast<float>(J(off[ip - 1] + k, c));
          pdf::detail::qmax_terminate(col, np, P.Qmax, P.Step);
          for (int k = 0; k < np; ++k) J(off[ip - 1] + k, c) = col[k];
        }
      }
    }
  }
}

}  // namespace Quenby
