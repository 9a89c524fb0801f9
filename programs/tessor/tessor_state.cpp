// The reflection and plot-point arrays of the job state.
#include "tessor_state.h"

#include <new>
#include <string_view>

namespace tessor {

// Reports a failed allocation of the named array and ends the program (the
// main routine's shared routine).
[[noreturn]] void WRITE_ALLOC_ERROR(std::string_view name);

namespace {

// Calls f(name, array) for every reflection array in the order of allocation;
// `per_reflection` leaves out n_ref_code, which is counted by code value.
template <class F>
void for_each_hkl_array(F&& f, bool per_reflection) {
  using namespace HKL_MODULE;
  f("h", h);
  f("k", k);
  f("l", l);
  f("code", code);
  if (!per_reflection) f("n_ref_code", n_ref_code);
  f("F2", F2);
  f("F2c", F2c);
  f("sig_F2", sig_F2);
  f("E", E);
  f("E2", E2);
  f("E3", E3);
  f("E4", E4);
  f("E5", E5);
  f("E6", E6);
  f("sinTheta_lambda", sinTheta_lambda);
  f("d_hkl", d_hkl);
  f("Theta_hkl", Theta_hkl);
  f("HKL_string", HKL_string);
  f("HKL_line", HKL_line);
  f("HKL_flag", HKL_flag);
  f("HKL_good", HKL_good);
  f("cos_dir", cos_dir);
  f("I_sigma", I_sigma);
  f("I_", I_);
  f("HKL_search_ok", HKL_search_ok);
}

template <class F>
void for_each_pgf_array(F&& f) {
  using namespace TESSOR_MODULE;
  f("PGF_data_X", PGF_data_X);
  f("PGF_data_Y", PGF_data_Y);
  f("PGF_data_h", PGF_data_h);
  f("PGF_data_k", PGF_data_k);
  f("PGF_data_l", PGF_data_l);
  f("PGF_data_string", PGF_data_string);
}

}  // namespace

namespace HKL_MODULE {

void ALLOCATE_HKL_ARRAYS() {
  // The arrays start empty and grow with the file up to Max_ref reflections,
  // so a small file costs little memory.
  for_each_hkl_array([](const char*, auto& a) { a.allocate(0); }, false);
  n_ref = 0;
}

void DEALLOCATE_HKL_ARRAYS() {
  for_each_hkl_array(
      [](const char*, auto& a) {
        if (a.allocated()) a.release();
      },
      false);
}

bool GROW_HKL_ARRAYS(int n) {
  if (!h.allocated()) return false;
  if (n <= h.size()) return true;
  if (n > Max_ref) return false;
  for_each_hkl_array(
      [n](const char* name, auto& a) {
        try {
          a.grow(n);
        } catch (const std::bad_alloc&) {
          WRITE_ALLOC_ERROR(name);
        }
      },
      true);
  return true;
}

bool GROW_HKL_CODE_COUNTS(int c) {
  if (!n_ref_code.allocated() || c < 1 || c > Max_ref) return false;
  int old = n_ref_code.size();
  if (c <= old) return true;
  try {
    n_ref_code.grow(c);
  } catch (const std::bad_alloc&) {
    WRITE_ALLOC_ERROR("n_ref_code");
  }
  for (int i = old + 1; i <= c; ++i) n_ref_code(i) = 0;
  return true;
}

}  // namespace HKL_MODULE

namespace TESSOR_MODULE {

void ALLOCATE_PGF_DATA_ARRAYS(int n) {
  for_each_pgf_array([n](const char* name, auto& a) {
    if (a.allocated()) a.release();
    try {
      a.allocate(n);
    } catch (const std::bad_alloc&) {
      WRITE_ALLOC_ERROR(name);
    }
  });
}

void DEALLOCATE_PGF_DATA_ARRAYS() {
  for_each_pgf_array([](const char*, auto& a) {
    if (a.allocated()) a.release();
  });
}

}  // namespace TESSOR_MODULE

}  // namespace tessor
