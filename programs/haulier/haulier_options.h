// The run options of Haulier: one command line of options read into
// Run_Options, and the command that expands compressed numors.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "BRTL_Math_types.h"
#include "brtl_text.h"

namespace haulier {

inline constexpr int max_blocks = 5;
inline constexpr int max_pieces = 50;
inline constexpr int n_detectors = 128;
inline constexpr int n_cells = 6400;
inline constexpr int max_numor = 999999;

struct Run_Options_Type {
  brtl::FString<12> instrument;  // as typed, case kept
  bool powder_instrument = true;
  int n_blocks = 0;
  std::array<int, max_blocks> numor_from{};
  std::array<int, max_blocks> numor_to{};
  int numor_step = 1;
  bool skip_multiples = false;
  int skip_period = 0;
  std::string data_dir;  // ends in the platform separator once set
  brtl::FString<40> file_code;
  bool info_only = false;
  int year = 0;
  int cycle = 0;
  bool year_cycle_valid = false;
  bool add_numors = false;
  int add_block = 0;  // kept between command lines
  float add_delta_t = 0.0f;
  bool temp_label = false;
  int detector = 0;
  bool format_given = false;
  int format_code = 1;
  std::string calib_file;
  // Kept between command lines from here on (program-start values).
  float zero_shift = 0.0f;
  bool cal_angles = false;
  bool permute_alphas = false;
  float norm_value = -1.0f;  // reset at each parse
  float norm_signed = 0.0f;
  float tth_min = 0.0f;
  bool tth_min_given = false;
  float tth_max = 0.0f;
  bool tth_max_given = false;
  float vertical_percent = 100.0f;
  std::array<bool, n_detectors> excluded_detectors{};
  std::array<bool, n_cells> excluded_cells{};
  brtl::FString<80> ub_file;
  bool ub_from_file = false;
  bool wave_from_file = false;
  brtl::Mat3f ub_matrix{};
  float ub_wavelength = 0.0f;
  brtl::FString<80> uncompress_cmd;
};

inline Run_Options_Type Run_Options;

// Resets the fields that are not kept, reads every option of the command
// line and runs the final checks.  Returns true on error (a message has been
// shown, except for the errors that carry none); the remaining options are
// then not read.
bool Read_Run_Options(std::string_view cmdline);

// The decompression command of numor archives: the trimmed command, or the
// instrument library's default when absent; the library command is set too.
void Set_Uncompress_Command(std::optional<std::string_view> command = std::nullopt);

}  // namespace haulier
