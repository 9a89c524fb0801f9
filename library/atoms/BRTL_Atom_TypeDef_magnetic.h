// Magnetic atoms: the moment, phase and basis coefficients of an atom for
// each of up to 12 propagation vectors, with their standard deviations,
// refinement multipliers and codes, and the counted list of such atoms.
//
// Vector k (1-based) of an atom is column k-1 of its arrays: Moment_Real[k-1]
// holds the three Cartesian components of the real part for vector k,
// Coeff[k-1][i-1] coefficient i for vector k.  A Cartesian component and its
// spherical counterpart (modulus, phi, theta) keep separate values but share
// one code and one multiplier.  A record at its defaults has a blank label
// and every value, multiplier and code 0.
#pragma once

#include <array>
#include <vector>

#include "BRTL_Math_types.h"
#include "brtl_text.h"

namespace BRTL_Atom_TypeDef {

// Propagation vectors an atom can carry.
inline constexpr int max_mag_kvectors = 12;

struct MAGNETIC_ATOM_TYPE {
  brtl::FString<10> Lab;
  int Num_Kvectors = 0;
  std::array<brtl::Vec3f, 12> Moment_Real{};
  std::array<brtl::Vec3f, 12> Moment_Real_Std{};
  std::array<brtl::Vec3f, 12> Moment_Real_Sph{};
  std::array<brtl::Vec3f, 12> Moment_Real_Sph_Std{};
  std::array<brtl::Vec3f, 12> Moment_Real_Mult{};
  std::array<brtl::Vec3i, 12> Moment_Real_Code{};
  std::array<brtl::Vec3f, 12> Moment_Imag{};
  std::array<brtl::Vec3f, 12> Moment_Imag_Std{};
  std::array<brtl::Vec3f, 12> Moment_Imag_Sph{};
  std::array<brtl::Vec3f, 12> Moment_Imag_Sph_Std{};
  std::array<brtl::Vec3f, 12> Moment_Imag_Mult{};
  std::array<brtl::Vec3i, 12> Moment_Imag_Code{};
  std::array<float, 12> Phase{};
  std::array<float, 12> Phase_Std{};
  std::array<float, 12> Phase_Mult{};
  std::array<int, 12> Phase_Code{};
  std::array<std::array<float, 12>, 12> Coeff{};
  std::array<std::array<float, 12>, 12> Coeff_Std{};
  std::array<std::array<float, 12>, 12> Coeff_Mult{};
  std::array<std::array<int, 12>, 12> Coeff_Code{};
};

// A counted list of magnetic atoms: atoms 1 to Natoms are Atom[0 .. Natoms-1].
struct MAGNETIC_ATOM_LIST_TYPE {
  int Natoms = 0;
  std::vector<MAGNETIC_ATOM_TYPE> Atom;
};

}  // namespace BRTL_Atom_TypeDef
