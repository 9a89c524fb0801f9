/*
 * Holds the one store of loaded profiles and the operations on its records: clearing, deep
 * copying, swapping, sorting and trimming. Each profile is a pattern record and an extra record
 * under the same number, so whatever moves one has to move the other. Slots are reused for the
 * whole run, which is why clearing a slot also gives up the memory of its point arrays.
 */
#include "brtl_codepage.h"
#include "data_io/profile_store.h"

#include <algorithm>
#include <utility>

namespace vireo2006 {

// Built on the first call, so references to its members may be bound during static initialisation.
// Such references last because the store object is never replaced, only its members changed.
ProfileStore& store() {
  static ProfileStore s;
  return s;
}

bool can_append(int more) { return store().num_profiles + more <= MAX_PROFILES; }

// Run this once per read: a second pass would take the UTF-8 bytes for Windows-1252 and garble
// every accented letter. The cut is needed because one input byte can become two or more.
void Decode_Profile_Texts(DIFFRACTION_PATTERN_TYPE& p) {
  auto decode = [](auto& field) {
    field = brtl::cp1252::cut_utf8(brtl::cp1252::to_utf8(field.trimmed()), field.length);
  };
  decode(p.Title);
  decode(p.Legend_X);
  decode(p.Legend_Y);
}

void Clear_Profile_Record(DIFFRACTION_PATTERN_TYPE& p) {
  p.Title = "";
  p.Scattering_Variable = "";
  p.Npts = 0;
  p.X_Min = p.X_Max = p.Y_Min = p.Y_Max = 0.0f;
  p.Wavelengths.fill(0.0f);
  p.X.clear();
  p.X.shrink_to_fit();
  p.Y.clear();
  p.Y.shrink_to_fit();
  p.Y_Calc.clear();
  p.Y_Calc.shrink_to_fit();
  p.Sigma.clear();
  p.Sigma.shrink_to_fit();
  p.Background.clear();
  p.Background.shrink_to_fit();
  p.X_Allocated = p.Y_Allocated = p.Calc_Allocated = p.Background_Allocated = p.Sigma_Allocated = false;
}

void Clear_Profile_Extra(PRF_INFO_ADD_TYPE& e) {
  e.file_name = "";
  e.file_dir = "";
  e.file_kind = "";
  e.file_format = "";
  e.num_phases = e.num_reflections = e.num_excluded = 0;
  e.excluded_low.fill(0.0f);
  e.excluded_high.fill(0.0f);
  e.phase_num_vectors = {};
  e.propagation_vectors = {};
  e.refl_code = {};
  e.refl_vector_index = {};
  e.refl_phase = {};
  e.refl_position = {};
  e.refl_label = {};
}

// The records own their arrays, so assignment is the deep copy; the
// clearing first keeps no capacity of the old contents.
void Init_Profile_Arrays(const DIFFRACTION_PATTERN_TYPE& source, DIFFRACTION_PATTERN_TYPE& target) {
  // Without this test, copying a record onto itself would wipe it before the assignment.
  if (&source == &target) return;
  target = DIFFRACTION_PATTERN_TYPE{};
  target = source;
}

void Init_Profile_Records(const PRF_INFO_ADD_TYPE& source, PRF_INFO_ADD_TYPE& target) {
  if (&source == &target) return;
  target = PRF_INFO_ADD_TYPE{};
  target = source;
}

void Swap_Profile_Records(DIFFRACTION_PATTERN_TYPE& a, DIFFRACTION_PATTERN_TYPE& b) {
  if (&a != &b) std::swap(a, b);
}

void Swap_Profile_Extras(PRF_INFO_ADD_TYPE& a, PRF_INFO_ADD_TYPE& b) {
  if (&a != &b) std::swap(a, b);
}

void Sort_Profile_Records(int order, std::span<float> keys) {
  if (order != 1 && order != 2) return;
  ProfileStore& s = store();
  for (int pass = 0; pass < s.num_profiles; ++pass) {
    const int n = std::min<int>(s.num_profiles, static_cast<int>(keys.size()));
    // keys[i - 1] belongs to profile i. Ascending keys 3, 1, 2 become 1, 3, 2 and then 1, 2, 3 in
    // one pass.
    for (int i = 1; i < n; ++i) {
      float& ki = keys[static_cast<std::size_t>(i - 1)];
      float& kj = keys[static_cast<std::size_t>(i)];
      if ((order == 1 && ki > kj) || (order == 2 && ki < kj)) {
        Swap_Profile_Records(s.pattern(i), s.pattern(i + 1));
        Swap_Profile_Extras(s.info(i), s.info(i + 1));
        std::swap(ki, kj);
      }
    }
  }
}

namespace {
// An array neither allocated nor filled stays empty; any other ends with exactly n values, zeros
// filling the gap.
void trim_to(std::vector<float>& v, bool allocated, std::size_t n) {
  if (!allocated && v.empty()) return;
  v.resize(std::min(v.size(), n));
  v.resize(n, 0.0f);
  v.shrink_to_fit();
}
}  // namespace

void Copy_Profile_Arrays(DIFFRACTION_PATTERN_TYPE& p) {
  const std::size_t n = static_cast<std::size_t>(std::max(p.Npts, 0));
  trim_to(p.X, p.X_Allocated, n);
  trim_to(p.Y, p.Y_Allocated, n);
  trim_to(p.Y_Calc, p.Calc_Allocated, n);
}

void Empty_Store() {
  ProfileStore& s = store();
  // Must run before the count is zeroed, since the count bounds the loop.
  for (int k = 1; k <= s.num_profiles; ++k) {
    Clear_Profile_Record(s.pattern(k));
    Clear_Profile_Extra(s.info(k));
  }
  s.num_profiles = 0;
  s.prf_profile_index = 0;
  s.prf_profile_shown = false;
  s.profile_has_calc.assign(MAX_PROFILES, false);
  s.profile_from_cif.assign(MAX_PROFILES, false);
  s.mixed_scat_var = false;  // no profiles, none of another variable
}

}  // namespace vireo2006
