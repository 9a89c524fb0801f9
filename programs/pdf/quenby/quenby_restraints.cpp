// Distance and angle restraints as rows of the fit: (target - calculated) /
// sigma and their derivatives with respect to the refined coordinates.
#include <algorithm>
#include <cmath>

#include "BRTL_Crystallographic_Symmetry_algebra.h"
#include "BRTL_Crystallographic_Symmetry_lattice.h"
#include "BRTL_Parameter_Codes_atoms.h"
#include "BRTL_Parameter_Codes_state.h"
#include "brtl_text.h"
#include "quenby_refine.h"

namespace Quenby {

namespace pdf = BRTL_PDF_Calc;
namespace pc = BRTL_Parameter_Codes;
namespace sym = BRTL_Crystallographic_Symmetry;

namespace {

// Each restraint becomes one row of the least-squares fit: a residual and, on request, its
// derivatives over the refined columns. Read_Phase_Restraints has to run first, because it fills
// Restraint_Ranges, from which the two row functions learn which list entries belong to a phase.
// Both then rebuild the sites from the current Phase_Atoms, so the rows follow whatever
// coordinates stand there at the call. Distances get analytic derivatives and angles numerical
// ones, and both measure with the metric from base_metric.
constexpr double pi = 3.14159265358979323846;

using V3 = std::array<double, 3>;
using M3 = std::array<V3, 3>;

// The metric of the phase's own cell (a super-cell divided back).
M3 base_metric(int iph) {
  const auto& C = pdf::Phase_Cell[iph - 1];
  const auto& F = pdf::PDF_Phases[iph - 1];
  M3 G{};
  // A metric element is a product of two edges, so element (r, c) is divided by both multipliers.
  // For a 2x2x2 super-cell of edge 7.04, 7.04 * 7.04 / 4 = 12.3904, the square of 3.52. The max
  // keeps a multiplier below 1 from causing a division by zero.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      G[r][c] = C.GD[r][c] / (static_cast<double>(std::max(F.Supcel[r], 1)) * std::max(F.Supcel[c], 1));
  return G;
}

double dot(const M3& G, const V3& u, const V3& w) {
  double s = 0;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) s += u[r] * G[r][c] * w[c];
  return s;
}

// An atom of the restraint: its position after the symmetry code, and the
// rotation that carries its coordinates there.
struct Site {
  V3 x{};
  M3 R{};
  // Points into Phase_Atoms and doubles as the atom's identity: the angle rows compare these
  // pointers to find one atom at several places.
  const BRTL_Atom_TypeDef::ATOM_TYPE* atom = nullptr;
};

Site site(int iph, int atom, std::string_view code) {
  const auto& A = pdf::Phase_Atoms[iph - 1].Atoms[atom - 1];
  const auto& spg = pdf::Phase_SpG[iph - 1];
  Site s;
  s.atom = &A;
  int n = 1;
  BRTL_Crystal_Metrics::Vec3i t{0, 0, 0};
  // A blank code leaves operator 1 and no translation. A number outside the operator list also
  // falls back to operator 1, but keeps the translation that was read.
  if (brtl::len_trim(code) > 0) sym::read_symtrans_code(code, n, t);
  if (n < 1 || n > static_cast<int>(spg.SymOp.size())) n = 1;
  const auto y = spg.SymOp.empty() ? A.Coords : sym::applyso(spg.SymOp[n - 1], A.Coords);
  for (int r = 0; r < 3; ++r) {
    s.x[r] = static_cast<double>(y[r]) + t[r];
    for (int c = 0; c < 3; ++c) s.R[r][c] = spg.SymOp.empty() ? (r == c) : spg.SymOp[n - 1].Rot[r][c];
  }
  return s;
}

double angle_deg(const M3& G, const V3& u, const V3& w) {
  const double lu = std::sqrt(dot(G, u, u)), lw = std::sqrt(dot(G, w, w));
  // A side of almost no length has no direction, so 0 is returned before the division. The clamp
  // below keeps a cosine rounded just past 1 from turning acos into NaN.
  if (lu < 1e-5 || lw < 1e-5) return 0.0;
  const double c = std::clamp(dot(G, u, w) / (lu * lw), -1.0, 1.0);
  return std::acos(c) * 180.0 / pi;
}

}  // namespace

bool Read_Phase_Restraints(int iph, std::string& message) {
  auto& rr = Restraint_Ranges[iph];
  // The phase's range is the difference between the list counters before and after its lines are
  // read, so its entries have to be added in one run.
  rr.dist_first = pc::Num_Distance_Restraints;
  rr.angle_first = pc::Num_Angle_Restraints;
  const auto& lines = pdf::Restraint_Lines[iph];
  for (int k = 1; k <= lines.nlines; ++k) {
    const int d0 = pc::Num_Distance_Restraints, a0 = pc::Num_Angle_Restraints;
    pc::Read_Atom_Codes_Line(lines, k, k, pdf::Phase_Atoms[iph - 1], pdf::Phase_SpG[iph - 1]);
    // A line the readers refuse ("DFIX 1.98abc Ti O", an atom not in the
    // structure) is no restraint left out without a word.
    if (pc::err_codes) {
      message = "The restraint in line " + std::to_string(k) + " of " + pdf::Restraint_File[iph].tstr() +
                " cannot be read: " + std::string(brtl::trim(pc::err_codes_mess.view()));
      return false;
    }
    // Only the entries added by this line are checked, which lets the message name it. The negated
    // comparison also refuses a NaN sigma; the row functions divide by Sigma.
    for (int e = d0; e < pc::Num_Distance_Restraints; ++e)
      if (!(pc::Distance_Restraints[e].Sigma > 0.0f)) {
        message = "The distance restraint in line " + std::to_string(k) + " of " +
                  pdf::Restraint_File[iph].tstr() + " has a sigma that is not positive";
        return false;
      }
    for (int e = a0; e < pc::Num_Angle_Restraints; ++e)
      if (!(pc::Angle_Restraints[e].Sigma > 0.0f)) {
        message = "The angle restraint in line " + std::to_string(k) + " of " + pdf::Restraint_File[iph].tstr() +
                  " has a sigma that is not positive";
        return false;
      }
  }
  rr.dist_count = pc::Num_Distance_Restraints - rr.dist_first;
  rr.angle_count = pc::Num_Angle_Restraints - rr.angle_first;
  return true;
}

void Distance_Restraint_Rows(int iph, int row0, float* fvec, double* cost, float* jac, int n) {
  const auto& rr = Restraint_Ranges[iph];
  const M3 G = base_metric(iph);
  for (int e = 0; e < rr.dist_count; ++e) {
    auto& R = pc::Distance_Restraints[rr.dist_first + e];
    const Site s1 = site(iph, R.Atoms[0], ""), s2 = site(iph, R.Atoms[1], R.Sym_Codes[0].view());
    V3 D{};
    for (int c = 0; c < 3; ++c) D[c] = s2.x[c] - s1.x[c];
    const double d = std::sqrt(std::max(dot(G, D, D), 0.0));
    const int row = row0 + e;
    if (fvec) {
      R.Calc = static_cast<float>(d);
      // In a cubic cell of edge 3.52, D = (0.5, 0.5, 0) gives d = 2.489; with Obs 2.50 and Sigma
      // 0.01 the residual is about 1.1.
      fvec[row] = static_cast<float>((R.Obs - d) / R.Sigma);
      if (cost) *cost += static_cast<double>(fvec[row]) * fvec[row];
    }
    if (!jac) continue;
    // Cleared before any skip, because the derivatives below are added to the row and untouched
    // columns must read zero.
    for (int c = 0; c < n; ++c) jac[static_cast<std::size_t>(row) * n + c] = 0.0f;
    // A zero distance has no direction: its row has no derivative.
    if (!(d > 1e-6)) continue;
    for (int c = 0; c < 3; ++c) {
      for (int which = 0; which < 2; ++which) {
        const auto& a = which == 0 ? *s1.atom : *s2.atom;
        const int code = a.Coords_Code[c];
        // Codes are 1-based columns; a coordinate whose code lies outside 1..n is treated as
        // fixed.
        if (code < 1 || code > n) continue;
        V3 v{};
        // v is the change of D per unit of coordinate c: minus the unit vector for the first atom,
        // column c of the rotation for the second. The derivative of the distance is then D G v /
        // d, times the coordinate's multiplier.
        for (int r = 0; r < 3; ++r) v[r] = which == 0 ? -(r == c) : s2.R[r][c];
        const double dd = a.Coords_Mul[c] * dot(G, D, v) / d;
        // The minus sign follows from the residual being target minus calculated. Terms add up
        // when coordinates share a code or both sites are the same atom.
        jac[static_cast<std::size_t>(row) * n + code - 1] -= static_cast<float>(dd / R.Sigma);
      }
    }
  }
}

void Angle_Restraint_Rows(int iph, int row0, float* fvec, double* cost, float* jac, int n) {
  const auto& rr = Restraint_Ranges[iph];
  const M3 G = base_metric(iph);
  for (int e = 0; e < rr.angle_count; ++e) {
    auto& R = pc::Angle_Restraints[rr.angle_first + e];
    const Site s[3] = {site(iph, R.Atoms[0], ""), site(iph, R.Atoms[1], R.Sym_Codes[0].view()),
                       site(iph, R.Atoms[2], R.Sym_Codes[1].view())};
    // The second atom is the vertex, and both sides run outward from it.
    auto angle_of = [&](const Site* q) {
      V3 u{}, w{};
      for (int c = 0; c < 3; ++c) {
        u[c] = q[0].x[c] - q[1].x[c];
        w[c] = q[2].x[c] - q[1].x[c];
      }
      return angle_deg(G, u, w);
    };
    const double ang = angle_of(s);
    const int row = row0 + e;
    if (fvec) {
      R.Calc = static_cast<float>(ang);
      fvec[row] = static_cast<float>((R.Obs - ang) / R.Sigma);
      if (cost) *cost += static_cast<double>(fvec[row]) * fvec[row];
    }
    if (!jac) continue;
    for (int c = 0; c < n; ++c) jac[static_cast<std::size_t>(row) * n + c] = 0.0f;
    // Central differences of 0.001 A along each refined coordinate.
    for (int which = 0; which < 3; ++which)
      for (int c = 0; c < 3; ++c) {
        const auto& a = *s[which].atom;
        const int code = a.Coords_Code[c];
        if (code < 1 || code > n) continue;
        // The step is converted to a fraction of the edge: for 3.52 A, h is about 0.000284.
        const double h = 0.001 / std::sqrt(G[c][c]);
        Site p[3] = {s[0], s[1], s[2]}, m[3] = {s[0], s[1], s[2]};
        // The same atom may stand at several places of the restraint: all
        // of them move, and the first place writes the column.
        for (int q = 0; q < 3; ++q) {
          if (s[q].atom != s[which].atom) continue;
          for (int r = 0; r < 3; ++r) {
            // The step reaches each place through its own rotation: where an operator negates x,
            // +h on the stored x moves the image by -h.
            p[q].x[r] += h * s[q].R[r][c];
            m[q].x[r] -= h * s[q].R[r][c];
          }
        }
        bool first_place = true;
        for (int q = 0; q < which; ++q) first_place = first_place && s[q].atom != s[which].atom;
        // The shifts above already moved every place of this atom, so a later place would count
        // the same derivative twice.
        if (!first_place) continue;
        const double da = a.Coords_Mul[c] * (angle_of(p) - angle_of(m)) / (2 * h);
        jac[static_cast<std::size_t>(row) * n + code - 1] -= static_cast<float>(da / R.Sigma);
      }
  }
}

}  // namespace Quenby
