// Haulier, the console program that finds, expands, reads, adds and converts
// the numors of one instrument: the run frame shared by its parts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BRTL_Diffraction_Patterns_record.h"
#include "BRTL_QNL_Instrm_Data.h"

namespace haulier {

using BRTL_Diffraction_Patterns::DIFFRACTION_PATTERN_TYPE;
using BRTL_QNL_Instrm_Data::CALIBRATION_DETECTOR_TYPE;
using BRTL_QNL_Instrm_Data::POWDER_NUMOR_TYPE;
using BRTL_QNL_Instrm_Data::SXTAL_NUMOR_TYPE;

// The whole program: the options of argv (or the instruction file of
// -fil), the numors, the output files; ends through Finish_Program.
int haulier_main(int argc, char** argv);

// An empty line and " => Press <enter> to finish " on the console, one line
// read from the keyboard (the end of input ends the wait too), then the
// program stops: status 0, or 1 when the run ended on an error.
[[noreturn]] void Finish_Program();

// Marks the run as ended by an error (the exit status of Finish_Program).
void set_run_failed();

// An error of the run: told on the console and in the log and counted; the
// run ends with status 1 and closing lines that name the first error.
void report_error(std::string_view text);

// One line on the console, in the run log (when open), or both.
void screen(std::string_view line);
void to_log(std::string_view line);
void both(std::string_view line);

// Little-endian byte stream of 4-byte integers and reals, written to a
// file of the current folder that it replaces.
struct LittleEndianFile {
  std::vector<unsigned char> bytes;
  void put(std::int32_t v);
  void put(float v);
  void put_text(std::string_view text, std::size_t width);
  // True when the whole file was written.
  bool save(const std::string& name) const;
};

// The Osprey detector image of the active numors, written to "osprey.bin",
// and its vertical integration into `pattern`.  Failures set the error pair
// of the instrument-data module.
void Adding_Numors_Osprey_Image(const std::vector<POWDER_NUMOR_TYPE>& numors, int n,
                                const std::vector<bool>& active, const std::array<bool, 128>& excluded,
                                DIFFRACTION_PATTERN_TYPE& pattern, std::optional<float> norm, float percent,
                                const CALIBRATION_DETECTOR_TYPE* calibration);

// The efficiency and active-cell tables of the Osprey image, kept for the
// run (1.0 and true until a calibration is passed).
void reset_osprey_tables();

// The reciprocal-space grid of single-crystal numors: limits and divisions
// asked at the console, the grid written to "Z_hkl_<first>_<last>.bin".
// Returns false when the end of input ended the prompts (no file).
bool Write_HKL_Grid(const std::vector<SXTAL_NUMOR_TYPE>& numors, int n);

}  // namespace haulier
