/*
 * Keeps the module's shared error pair and puts numor records into a known starting state. Both
 * public Init routines go through one template, so the two record types are reset and sized by the
 * same rules, and the array makers apply that reset to each new record.
 */
#include "BRTL_QNL_Instrm_Data_records.h"

#include "brtl_bounds.h"

#include <cstdio>

namespace BRTL_QNL_Instrm_Data {

void Init_Err_Instrm_Data() { brtl::clear_error(err_instrm, err_instrm_mess); }

void set_instrm_error(std::string_view text) { brtl::set_error(err_instrm, err_instrm_mess, text); }

bool header_wave_refused(float wave, std::string_view inst) {
  const std::string f = brtl::bounds::wavelength_fault(wave);
  if (f.empty()) return false;
  set_instrm_error(" The wavelength of the " + std::string(inst) + " numor header: " + f);
  return true;
}

namespace {

template <class R>
void init_common(R& Num, std::optional<int> na, std::optional<int> np, std::optional<int> nf) {
  // Assigning a fresh record drops the old arrays and, for SXTAL, its hold on the open frame file,
  // so it must come before the sizes are stored.
  Num = R{};
  Num.NAngles = na.value_or(0);
  Num.NPixels = np.value_or(0);
  Num.NFrames = nf.value_or(0);
  // The optionals are tested before they are dereferenced; a missing, zero or negative size leaves
  // the array unallocated.
  if (nf && *nf > 0 && na && *na > 0) Num.TMC_Ang.allocate(*na, *nf, 0.0f);
  if (nf && *nf > 0 && np && *np > 0) Num.Counts.allocate(*np, *nf, 0.0f);
}

}  // namespace

void Init_Powder_Numor(POWDER_NUMOR_TYPE& Num, std::optional<int> NAngles, std::optional<int> NPixels,
                       std::optional<int> NFrames) {
  init_common(Num, NAngles, NPixels, NFrames);
}

void Init_SXTAL_Numor(SXTAL_NUMOR_TYPE& Num, std::optional<int> NAngles, std::optional<int> NPixels,
                      std::optional<int> NFrames) {
  init_common(Num, NAngles, NPixels, NFrames);
}

void Allocate_Powder_Numors(int N, int NPixels, int NAngles, int NFrames, std::vector<POWDER_NUMOR_TYPE>& Numors) {
  Numors.clear();
  Numors.shrink_to_fit();
  Numors.resize(N > 0 ? static_cast<std::size_t>(N) : 0u);
  // Both sizes are plain ints, so swapping angles and cells here would still compile.
  for (auto& n : Numors) Init_Powder_Numor(n, NAngles, NPixels, NFrames);
}

void Allocate_SXTAL_Numors(int N, int NPixels, int NAngles, int NFrames, std::vector<SXTAL_NUMOR_TYPE>& Numors) {
  Numors.clear();
  Numors.shrink_to_fit();
  Numors.resize(N > 0 ? static_cast<std::size_t>(N) : 0u);
  for (auto& n : Numors) Init_SXTAL_Numor(n, NAngles, NPixels, NFrames);
}

std::string numor_text(long long numor) {
  // Six digits is the widest number that fits the field; 42 gives 000042.
  if (numor < 0 || numor > 999999) return "******";
  char b[16];
  std::snprintf(b, sizeof b, "%06lld", numor);
  return b;
}

}  // namespace BRTL_QNL_Instrm_Data
