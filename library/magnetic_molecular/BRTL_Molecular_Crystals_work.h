// Work helpers shared by the files of the molecular-crystal module.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "BRTL_Molecular_Crystals.h"

namespace BRTL_Molecular_Crystals::detail {

Vec3f mat_vec(const Mat3f& m, const Vec3f& x);
Vec3f mat_t_vec(const Mat3f& m, const Vec3f& x);
Mat3f mat_mul(const Mat3f& a, const Mat3f& b);
Vec3f sub(const Vec3f& a, const Vec3f& b);
Vec3f add(const Vec3f& a, const Vec3f& b);
float dot(const Vec3f& a, const Vec3f& b);
float norm(const Vec3f& a);

// True when all seventeen per-atom arrays hold N_Atoms atoms.
bool arrays_sized(const MOLECULE_TYPE& m);
void fail(std::string_view text);
// Atom k (1-based) of the result is atom order[k-1]+1 of the input.
void permute_atoms(MOLECULE_TYPE& m, const std::vector<int>& order);
void ensure_euler(MOLECULE_TYPE& w);

// Steps on a working copy; false (error set) on failure.
bool conv_c_to_f(MOLECULE_TYPE& w, const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell);
bool conv_f_to_c(MOLECULE_TYPE& w, const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell);
bool conv_c_to_s(MOLECULE_TYPE& w);
bool conv_s_to_c(MOLECULE_TYPE& w);
bool c_to_f(MOLECULE_TYPE& molecule, const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell,
            MOLECULE_TYPE* new_molecule);
bool orient_in_place(MOLECULE_TYPE& w, std::optional<int> a = 1, std::optional<int> b = 2,
                     std::optional<int> c = 3, Mat3f* rot_mat = nullptr);

bool convert(MOLECULE_TYPE& molecule, MOLECULE_TYPE* new_molecule, const char* accept,
             std::string_view kind_mess, std::string_view noatoms_mess,
             const std::function<bool(MOLECULE_TYPE&)>& step);
std::function<bool(MOLECULE_TYPE&)> chain(std::string_view routine, std::function<bool(MOLECULE_TYPE&)> first,
                                          std::function<bool(MOLECULE_TYPE&)> second);

}  // namespace BRTL_Molecular_Crystals::detail
