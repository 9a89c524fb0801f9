// The numor records of the module BRTL_QNL_Instrm_Data, the module's error
// pair, and the routines that reset a record and make arrays of records.
//
// Count arrays are owned 2-D arrays indexed from 1 with the first index
// running fastest (Array2).  A record owns its arrays; copying a record
// copies them.  Every public routine of the module that can fail clears
// err_instrm / err_instrm_mess on entry (unless its header says otherwise),
// sets them on failure and returns with its outputs as far as they got.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "brtl_error.h"
#include "brtl_text.h"

namespace BRTL_QNL_Instrm_Data {

inline bool err_instrm = false;
inline brtl::Message err_instrm_mess;

void Init_Err_Instrm_Data();

// Sets the error pair (the message kept whole).
void set_instrm_error(std::string_view text);

// True, with the error pair set (" The wavelength of the INST numor header:
// wavelength X is not 0 or between 0.01 and 100 A"), when the wavelength of
// a numor header is one the one wavelength check refuses.
bool header_wave_refused(float wave, std::string_view inst);

// Owned 2-D array: element (i, j), both 1-based, first index fastest.  An
// array is allocated once it has been given a shape (even 0 x something).
template <class T>
struct Array2 {
  int n1 = 0;
  int n2 = 0;
  bool allocated = false;
  std::vector<T> v;

  void allocate(int a, int b, T fill = T{}) {
    n1 = a < 0 ? 0 : a;
    n2 = b < 0 ? 0 : b;
    v.assign(static_cast<std::size_t>(n1) * static_cast<std::size_t>(n2), fill);
    allocated = true;
  }
  void release() {
    n1 = n2 = 0;
    v.clear();
    v.shrink_to_fit();
    allocated = false;
  }
  bool contains(int i, int j) const { return i >= 1 && i <= n1 && j >= 1 && j <= n2; }
  T& operator()(int i, int j) {
    assert(contains(i, j));
    return v[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(n1) + static_cast<std::size_t>(i - 1)];
  }
  const T& operator()(int i, int j) const {
    assert(contains(i, j));
    return v[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(n1) + static_cast<std::size_t>(i - 1)];
  }
  // Pointer to column j (n1 elements).
  T* column(int j) { return v.data() + static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(n1); }
  const T* column(int j) const { return v.data() + static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(n1); }
};

struct POWDER_NUMOR_TYPE {
  std::int32_t Numor = 0;
  std::int32_t Principal_Angle = 0;
  std::int32_t Angle_Calc_Type = 0;
  brtl::FString<32> Header;
  brtl::FString<12> Instrument;
  brtl::FString<32> Title;
  brtl::FString<8> Scan_Type;
  std::array<float, 5> Angles{};      // phi, chi, omega, gamma, psi
  std::array<float, 3> Scan{};        // start, step, width
  float Monitor = 0.0f;
  float Time = 0.0f;
  float Wave = 0.0f;
  std::array<float, 5> Conditions{};  // T set point, T regulation, T sample, voltmeter, field
  std::int32_t NPixels = 0;
  std::int32_t NFrames = 0;
  std::int32_t NAngles = 0;
  std::array<std::int32_t, 11> ICDesc{};
  Array2<float> TMC_Ang;  // (rows, NFrames)
  Array2<float> Counts;   // (NPixels, NFrames)
};

// The open file of a frame numor, owned by the record that read it: closed
// when the last record holding it is reset or goes away.
struct FRAME_FILE_HANDLE;
void close_frame_file(FRAME_FILE_HANDLE* h);
struct FRAME_FILE_CLOSER {
  void operator()(FRAME_FILE_HANDLE* h) const { close_frame_file(h); }
};

struct SXTAL_NUMOR_TYPE {
  brtl::FString<512> Filename;
  std::int32_t Numor = 0;
  std::int32_t Principal_Angle = 0;
  std::int32_t Angle_Calc_Type = 0;
  brtl::FString<32> Header;
  brtl::FString<12> Instrument;
  brtl::FString<60> Title;
  brtl::FString<8> Scan_Type;
  std::array<float, 3> HMin{};
  std::array<float, 3> HMax{};
  std::array<float, 5> Angles{};
  std::array<std::array<float, 3>, 3> UB{};  // UB[i-1][j-1]: row i, column j
  std::array<float, 3> DH{};
  std::array<float, 3> Scan{};
  float Preset = 0.0f;
  float Wave = 0.0f;
  float Value_F30 = 0.0f;
  float Cpl_Fact = 0.0f;
  std::array<float, 5> Conditions{};
  std::int32_t NPixels = 0;
  std::int32_t NFrames = 0;
  std::int32_t NAngles = 0;
  std::array<std::int32_t, 11> ICDesc{};
  std::int32_t NHeader_Lines = 0;
  std::int32_t NLines_Frame = 0;
  bool Selected_Frames_Allocated = false;
  std::vector<std::int32_t> Selected_Frames;  // element k-1: frame held in column k
  Array2<float> TMC_Ang;
  Array2<float> Counts;
  std::shared_ptr<FRAME_FILE_HANDLE> Frame_File;  // the frame reader's open file
};

// Reset a record: arrays released, every field at its default, then the
// sizes stored (0 when absent); TMC_Ang (NAngles, NFrames) and Counts
// (NPixels, NFrames) are allocated and zeroed when their sizes are present
// and positive.  Selected_Frames is never allocated here.
void Init_Powder_Numor(POWDER_NUMOR_TYPE& Num, std::optional<int> NAngles = std::nullopt,
                       std::optional<int> NPixels = std::nullopt, std::optional<int> NFrames = std::nullopt);
void Init_SXTAL_Numor(SXTAL_NUMOR_TYPE& Num, std::optional<int> NAngles = std::nullopt,
                      std::optional<int> NPixels = std::nullopt, std::optional<int> NFrames = std::nullopt);

// Numors := max(N, 0) records, each initialised with the three sizes (note
// the order: cells before angles here).
void Allocate_Powder_Numors(int N, int NPixels, int NAngles, int NFrames, std::vector<POWDER_NUMOR_TYPE>& Numors);
void Allocate_SXTAL_Numors(int N, int NPixels, int NAngles, int NFrames, std::vector<SXTAL_NUMOR_TYPE>& Numors);

// A numor number as six digits with leading zeros; six asterisks outside 0..999999.
std::string numor_text(long long numor);

}  // namespace BRTL_QNL_Instrm_Data
