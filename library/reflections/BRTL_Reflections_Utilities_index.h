// Arithmetic and symmetry tests on one reflection index: equality, product
// with a rotation, sin(theta)/lambda, direction of the scattering vector,
// phase under an operator, systematic absence, equivalence, multiplicity and
// the distinct equivalents.  Indices transform with the transposed
// rotation: (h.R)_j = sum_i h_i R(i,j).  Real comparisons use 2E-4 per
// component.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Crystallographic_Symmetry_records.h"
#include "BRTL_Reflections_Utilities_records.h"

namespace BRTL_Reflections_Utilities {

using BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE;
using BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE;
using BRTL_Crystallographic_Symmetry::SYM_OPER_TYPE;

inline constexpr float eps_ref = 0.0002f;

bool hkl_equali(const Vec3i& h, const Vec3i& k);
bool hkl_equalr(const Vec3f& h, const Vec3f& k);
inline bool hkl_equal(const Vec3i& h, const Vec3i& k) { return hkl_equali(h, k); }
inline bool hkl_equal(const Vec3f& h, const Vec3f& k) { return hkl_equalr(h, k); }

Vec3i hr_i(const Vec3i& h, const SYM_OPER_TYPE& op);
Vec3f hr_r(const Vec3f& h, const SYM_OPER_TYPE& op);
inline Vec3i hr(const Vec3i& h, const SYM_OPER_TYPE& op) { return hr_i(h, op); }
inline Vec3f hr(const Vec3f& h, const SYM_OPER_TYPE& op) { return hr_r(h, op); }

// sin(theta)/lambda = 0.5 sqrt(h.GR.h), single precision.
float hs_i(const Vec3i& h, const CRYSTAL_CELL_TYPE& cell);
float hs_r(const Vec3f& h, const CRYSTAL_CELL_TYPE& cell);
inline float hs(const Vec3i& h, const CRYSTAL_CELL_TYPE& cell) { return hs_i(h, cell); }
inline float hs(const Vec3f& h, const CRYSTAL_CELL_TYPE& cell) { return hs_r(h, cell); }

// Unit Cartesian vector of the scattering vector (undefined for the zero index).
Vec3f unit_cart_hkli(const Vec3i& h, const CRYSTAL_CELL_TYPE& cell);
Vec3f unit_cart_hklr(const Vec3f& h, const CRYSTAL_CELL_TYPE& cell);
inline Vec3f unit_cart_hkl(const Vec3i& h, const CRYSTAL_CELL_TYPE& cell) { return unit_cart_hkli(h, cell); }
inline Vec3f unit_cart_hkl(const Vec3f& h, const CRYSTAL_CELL_TYPE& cell) { return unit_cart_hklr(h, cell); }

// k = h.R and phase_out = mod(phase - 360 h.t + 3600, 360).
void hkl_rpi(const Vec3i& h, float phase, const SYM_OPER_TYPE& op, Vec3i& k, float& phase_out);
void hkl_rpr(const Vec3f& h, float phase, const SYM_OPER_TYPE& op, Vec3f& k, float& phase_out);
inline void hkl_rp(const Vec3i& h, float phase, const SYM_OPER_TYPE& op, Vec3i& k, float& phase_out) {
  hkl_rpi(h, phase, op, k, phase_out);
}
inline void hkl_rp(const Vec3f& h, float phase, const SYM_OPER_TYPE& op, Vec3f& k, float& phase_out) {
  hkl_rpr(h, phase, op, k, phase_out);
}

// Systematic absence under all Multiplicity operators.
bool hkl_absenti(const Vec3i& h, const SPACE_GROUP_TYPE& spg);
bool hkl_absentr(const Vec3f& h, const SPACE_GROUP_TYPE& spg);
inline bool hkl_absent(const Vec3i& h, const SPACE_GROUP_TYPE& spg) { return hkl_absenti(h, spg); }
inline bool hkl_absent(const Vec3f& h, const SPACE_GROUP_TYPE& spg) { return hkl_absentr(h, spg); }

// Absence by the second centring vector latt[1] only (n vectors given).
bool hkl_lat_absent(const Vec3i& h, std::span<const Vec3f> latt, int n);

// Whether k is an equivalent of h (with friedel true also -k).
bool hkl_equivi(const Vec3i& h, const Vec3i& k, const SPACE_GROUP_TYPE& spg,
                std::optional<bool> friedel = std::nullopt);
bool hkl_equivr(const Vec3f& h, const Vec3f& k, const SPACE_GROUP_TYPE& spg,
                std::optional<bool> friedel = std::nullopt);
inline bool hkl_equiv(const Vec3i& h, const Vec3i& k, const SPACE_GROUP_TYPE& spg,
                      std::optional<bool> friedel = std::nullopt) {
  return hkl_equivi(h, k, spg, friedel);
}
inline bool hkl_equiv(const Vec3f& h, const Vec3f& k, const SPACE_GROUP_TYPE& spg,
                      std::optional<bool> friedel = std::nullopt) {
  return hkl_equivr(h, k, spg, friedel);
}

// Number of distinct equivalents of h: under Friedel's law (or for a group
// with the inversion at the origin) h and -h count together; otherwise only
// the indices the operators themselves produce.
int hkl_multi(const Vec3i& h, const SPACE_GROUP_TYPE& spg, std::optional<bool> friedel = std::nullopt);
int hkl_multr(const Vec3f& h, const SPACE_GROUP_TYPE& spg, bool friedel);
inline int hkl_mult(const Vec3i& h, const SPACE_GROUP_TYPE& spg, std::optional<bool> friedel = std::nullopt) {
  return hkl_multi(h, spg, friedel);
}
inline int hkl_mult(const Vec3f& h, const SPACE_GROUP_TYPE& spg, bool friedel) { return hkl_multr(h, spg, friedel); }

// The distinct equivalents of h; hlist gets 2 Num_Ops entries (zero past mul).
void hkl_equiv_listi(const Vec3i& h, const SPACE_GROUP_TYPE& spg, bool friedel, int& mul, std::vector<Vec3i>& hlist);
void hkl_equiv_listr(const Vec3f& h, const SPACE_GROUP_TYPE& spg, bool friedel, int& mul, std::vector<Vec3f>& hlist);
inline void hkl_equiv_list(const Vec3i& h, const SPACE_GROUP_TYPE& spg, bool friedel, int& mul,
                           std::vector<Vec3i>& hlist) {
  hkl_equiv_listi(h, spg, friedel, mul, hlist);
}
inline void hkl_equiv_list(const Vec3f& h, const SPACE_GROUP_TYPE& spg, bool friedel, int& mul,
                           std::vector<Vec3f>& hlist) {
  hkl_equiv_listr(h, spg, friedel, mul, hlist);
}

}  // namespace BRTL_Reflections_Utilities
