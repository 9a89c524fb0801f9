/*
 * Computes the electrostatic energy of the point charges in a unit cell by Ewald summation, per
 * site. It builds the reciprocal basis and Cartesian positions, sums screened pair terms over
 * nearby cells, adds a sum over reciprocal vectors, and removes the self-interaction of the
 * screening charges. The volume passed in must belong to the lattice passed in, because it scales
 * both the reciprocal basis and the last sum.
 */
#include <cmath>
#include <cstddef>
#include <vector>

#include "BRTL_BVS_Energy_Calc.h"
#include "BRTL_Math_3D_core.h"

namespace BRTL_BVS_Energy_Calc {

namespace {

constexpr double two_pi = 6.283185307179586;
// Alpha also sits inside two literals further down: 0.64 is 4*alpha^2, and 5.759855908 is
// 14.39963977*alpha. Change them together.
constexpr float alpha = 0.4f;
// The squares of 12 and 4, which reappear as plain lengths where the loop ranges are set. At these
// limits erfc(4.8) and exp(-25) are both about 1e-11, so the two sums are cut at similar
// precision.
constexpr float real_cut2 = 144.0f;
constexpr float rec_cut2 = 16.0f;

float dot(const brtl::Vec3f& u, const brtl::Vec3f& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }
float norm(const brtl::Vec3f& u) { return std::sqrt(dot(u, u)); }

struct RecVec {
  brtl::Vec3f g;
  float g2, w;
};

}  // namespace

void Ewald_Energy(const brtl::Mat3f& lattice, float volume, const BRTL_Atom_TypeDef::ATOMS_CELL_TYPE& sites,
                  double& energy) {
  energy = 0.0;
  const int n = sites.Cell_Count;
  if (n <= 0) return;
  brtl::Vec3f a[3];
  // The columns of the lattice matrix are the basis vectors.
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) a[i][static_cast<std::size_t>(k)] = lattice[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)];
  const float f = static_cast<float>(two_pi) / volume;
  brtl::Vec3f b[3] = {BRTL_Math_3D::cross_product_sp(a[1], a[2]), BRTL_Math_3D::cross_product_sp(a[2], a[0]),
                      BRTL_Math_3D::cross_product_sp(a[0], a[1])};
  for (auto& bi : b)
    for (float& c : bi) c *= f;
  int nr[3], nk[3];
  for (int i = 0; i < 3; ++i) {
    // The quotient a.b/|b| is the spacing of the lattice planes. For 10 it gives int(1.2) + 1 = 2
    // cells either way; the extra cell covers sites lying up to one cell apart.
    nr[i] = static_cast<int>(12.0f / (dot(a[i], b[i]) / norm(b[i]))) + 1;
    nk[i] = static_cast<int>(4.0f / (dot(a[i], b[i]) / norm(a[i]))) + 1;
  }
  const auto un = static_cast<std::size_t>(n);
  std::vector<brtl::Vec3f> r(un);
  for (std::size_t j = 0; j < un; ++j)
    for (std::size_t k = 0; k < 3; ++k) {
      const brtl::Vec3f& x = sites.Cell_Coords[j];
      r[j][k] = lattice[k][0] * x[0] + lattice[k][1] * x[1] + lattice[k][2] * x[2];
    }
  // Real-space pair sums.
  std::vector<float> phi(un * un, 0.0f);
  for (int u1 = -nr[0]; u1 <= nr[0]; ++u1)
    for (int u2 = -nr[1]; u2 <= nr[1]; ++u2)
      for (int u3 = -nr[2]; u3 <= nr[2]; ++u3) {
        brtl::Vec3f t0;
        for (std::size_t k = 0; k < 3; ++k)
          t0[k] = static_cast<float>(u1) * a[0][k] + static_cast<float>(u2) * a[1][k] + static_cast<float>(u3) * a[2][k];
        const bool origin = u1 == 0 && u2 == 0 && u3 == 0;
        for (std::size_t i = 0; i < un; ++i)
          for (std::size_t j = 0; j < un; ++j) {
            // A charge does not act on itself, but it does act on its own images in other cells.
            // Two different sites must not coincide, or d would be zero.
            if (origin && i == j) continue;
            const brtl::Vec3f t = {r[j][0] - r[i][0] + t0[0], r[j][1] - r[i][1] + t0[1], r[j][2] - r[i][2] + t0[2]};
            const float d2 = dot(t, t);
            if (d2 > real_cut2) continue;
            const double d = std::sqrt(static_cast<double>(d2));
            phi[i * un + j] += static_cast<float>(std::erfc(alpha * d) / d);
          }
      }
  // Reciprocal vectors within the cut-off, with their weights.
  std::vector<RecVec> rec;
  for (int h = -nk[0]; h <= nk[0]; ++h)
    for (int k = -nk[1]; k <= nk[1]; ++k)
      for (int l = -nk[2]; l <= nk[2]; ++l) {
        RecVec v;
        for (std::size_t c = 0; c < 3; ++c)
          v.g[c] = static_cast<float>(h) * b[0][c] + static_cast<float>(k) * b[1][c] + static_cast<float>(l) * b[2][c];
        v.g2 = dot(v.g, v.g);
        // The zero vector is left out because its weight would divide by zero; this is the usual
        // convention for a neutral cell.
        if (v.g2 <= 0.0f || v.g2 > rec_cut2) continue;
        v.w = std::exp(-v.g2 / 0.64f) / v.g2;
        rec.push_back(v);
      }
  double s_real = 0.0, s_self = 0.0, s_rec = 0.0;
  for (std::size_t i = 0; i < un; ++i) {
    const double qi = sites.Cell_Charges[i];
    s_self += qi * qi;
    for (std::size_t j = 0; j < un; ++j) s_real += qi * static_cast<double>(phi[i * un + j]) * sites.Cell_Charges[j];
  }
  // The squared cosine and sine sums give the pair interactions of a vector in n steps instead of
  // n*n.
  for (const RecVec& v : rec) {
    double c = 0.0, s = 0.0;
    for (std::size_t j = 0; j < un; ++j) {
      const double gr = static_cast<double>(dot(v.g, r[j]));
      c += sites.Cell_Charges[j] * std::cos(gr);
      s += sites.Cell_Charges[j] * std::sin(gr);
    }
    s_rec += static_cast<double>(v.w) * (c * c + s * s);
  }
  // The first factor is half of 14.39963977 eV angstrom, as the double loop meets each pair twice;
  // the last is that constant times 2 pi. 1.77245 is the square root of pi.
  energy = (7.199819885 * s_real - (5.759855908 / 1.7724538509055159) * s_self +
            (90.47560503154284 / static_cast<double>(volume)) * s_rec) /
           n;
}

}  // namespace BRTL_BVS_Energy_Calc
