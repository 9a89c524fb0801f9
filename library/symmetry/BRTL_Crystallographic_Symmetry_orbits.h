// Site multiplicities, occupancy factors, orbits (with moments for magnetic
// groups), sub-orbits under a subgroup and stabilisers of positions.
//
// Output lists are caller-sized spans: orbits and pointer lists need room
// for the group's Multiplicity entries.  The routines never write beyond a
// span; an orbit that would not fit stops growing there.  The optional
// flags count only by being present (their values are not read).
#pragma once

#include <optional>
#include <span>

#include "BRTL_Crystallographic_Symmetry_magnetic.h"
#include "BRTL_Crystallographic_Symmetry_records.h"

namespace BRTL_Crystallographic_Symmetry {

int get_multip_pos_crys(const Vec3f& x, const SPACE_GROUP_TYPE& SpG);
int get_multip_pos_mag(const Vec3f& x, const MAGNETIC_SPACE_GROUP_TYPE& SpG);
float get_occ_site(const Vec3f& x, const SPACE_GROUP_TYPE& SpG);

// Orbit of x: orb[0] is x itself (unreduced), ptr[k] the operator number
// (1-based) that gave orb[k].
void get_orbit(const Vec3f& x, const SPACE_GROUP_TYPE& SpG, int& Mult, std::span<Vec3f> orb,
               std::optional<std::span<int>> ptr = std::nullopt, std::optional<bool> lat_equiv = std::nullopt,
               std::optional<bool> box_centred = std::nullopt, std::optional<bool> keep_translations = std::nullopt);

void get_morbit_pos(const Vec3f& x, const MAGNETIC_SPACE_GROUP_TYPE& SpG, int& Mult, std::span<Vec3f> orb,
                    std::optional<std::span<int>> ptr = std::nullopt);
// The orbit with the moment m carried to each image by the moment matrix of
// its operator.
void get_morbit_mom(const Vec3f& x, const Vec3f& m, const MAGNETIC_SPACE_GROUP_TYPE& SpG, int& Mult,
                    std::span<Vec3f> orb, std::span<Vec3f> morb, std::optional<std::span<int>> ptr = std::nullopt);

// Orbit of x and, in ind, the number of the orbit of the subgroup (operator
// numbers sub_ops, ended by 0 or by the end of the list) that holds each
// position.
void get_suborbits(const Vec3f& x, const SPACE_GROUP_TYPE& SpG, std::span<const int> sub_ops, int& Mult,
                   std::span<Vec3f> orb, std::span<int> ind, std::optional<bool> p_equiv = std::nullopt,
                   std::optional<bool> keep_translations = std::nullopt);

// Stabiliser of x: Order elements, operator Ptr[k] followed by the lattice
// translation Atr[k] (Ptr[0] = 1 with a null translation).
void get_stabilizerc(const Vec3f& x, const SPACE_GROUP_TYPE& SpG, int& Order, std::span<int> Ptr,
                     std::span<Vec3f> Atr);
void get_stabilizerm(const Vec3f& x, const MAGNETIC_SPACE_GROUP_TYPE& SpG, int& Order, std::span<int> Ptr,
                     std::span<Vec3f> Atr);

}  // namespace BRTL_Crystallographic_Symmetry
