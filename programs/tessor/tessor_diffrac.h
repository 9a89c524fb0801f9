// Files of diffractometers and data-reduction programs: the Bruker P4P file,
// the absorption-correction and integration listings, the cell files of
// indexing programs, final.y files, standardisation listings, charge-flipping
// inputs, crystal-face files, and the reflections of a data set written as a
// SHELX reflection file or as the reflection loop of import.cif.
//
// The readers fill the job state (tessor_state.h and the area below), write
// their lines through WRITE_INFO and report success through FILE_READ_OK or
// their flag.  A value that cannot be read as a number is reported with the
// file, the line number and the keyword; the reader then gives the job state
// back as it held it and returns with its flag false.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tessor_state.h"

namespace tessor {

// ---------------------------------------------------------------------------
// What the diffractometer files give of the experiment.
namespace DIFFRACTOMETER_MODULE {

inline constexpr int MAX_FACES = 100;
inline constexpr int MAX_DATA_SCANS = 50;
inline constexpr int MAX_TWIN_DOMAINS = 12;
inline constexpr int MAX_TWIN_FRACTIONS = 10;
inline constexpr int MAX_MOD_VECTORS = 3;

// The crystal and its faces.
inline int FACE_COUNT = 0;
inline std::array<Text256, MAX_FACES + 1> FACE_LINE;          // h k l and distance as written
inline std::array<brtl::Vec3f, MAX_FACES + 1> FACE_HKL{};
inline std::array<float, MAX_FACES + 1> FACE_DIST{};          // mm from the centre
inline std::array<float, 2> MOSAICITY{};
// The shape and colour are the job's CIF texts, so that every CIF written
// carries what a file gave.
inline brtl::FString<32>& CRYSTAL_MORPHOLOGY = CIF_PARAMETER.exptl_crystal_description;
inline brtl::FString<32>& CRYSTAL_COLOUR = CIF_PARAMETER.exptl_crystal_colour;
// The formula and common name are those of the pattern area (tessor_state.h).
// The P4P file: orientation, source and integration.
// The orientation matrix is the job's UB_MATRIX (tessor_state.h).
inline brtl::FString<16> SOURCE_TARGET, SAINT_VERSION, SAINT_DATE;
inline Text256 P4P_TITLE;

// The absorption-correction listing.
inline brtl::FString<16> ABS_VERSION;
inline Text256 ABS_RATIO_LINE, ABS_TRANSMISSION_LINE, ABS_MU_TEXT, ABS_POINT_GROUP;
inline float ABS_T_MIN = 0, ABS_T_MAX = 0, ABS_MU_R = 0;
inline int ABS_N_CORRECTED = 0, ABS_N_REPLACED = 0;
inline int ABS_TOTAL_INITIAL = 0, ABS_UNIQUE_INITIAL = 0, ABS_TOTAL_AFTER = 0, ABS_UNIQUE_AFTER = 0;
inline float ABS_REJECTED_TOTAL = 0, ABS_REJECTED_UNIQUE = 0;
inline float ABS_WR2_BEFORE = 0, ABS_WR2_AFTER = 0;
inline int ABS_N_OBS = 0, ABS_N_OBS_3S = 0;
// The last absorption listing read had a value refused (the job kept what
// it held).
inline bool ABS_FILE_REFUSED = false;
inline float ABS_RINT = 0, ABS_RINT_3S = 0;
// The scans (runs) of the data set, 1 to 50.
inline std::array<Text256, MAX_DATA_SCANS + 1> RAW_FILE_NAMES;
inline int SCAN_COUNT = 0;
inline std::array<bool, MAX_DATA_SCANS + 1> SCAN_USED{};
inline bool SCAN_0M = false;                  // the merged data set was read
inline std::array<int, MAX_DATA_SCANS + 1> SCAN_NFRAMES{};
inline std::array<float, MAX_DATA_SCANS + 1> SCAN_CUMULAT{}, SCAN_RANGE{};
// The integration listings.
inline Text256 LS_FILE_NAME;
inline int LS_COUNT = 0;
inline bool SHUTTERLESS = false;
// A value of the last integration listings read was refused.
inline bool LS_FILE_REFUSED = false;
inline std::array<brtl::FString<12>, 3> SPOT_SIZE_INITIAL, SPOT_SIZE_REFINED;

// Reflection files of the data set.
inline bool HKL_DIRECTION_COSINES = false;    // lines carry a batch number and six cosines
inline brtl::FString<32> HKL_COS_FORMAT;
// Modulation vectors of the last final.y file (for its report).
inline int MOD_VECTOR_COUNT = 0;
inline std::array<brtl::Vec3f, MAX_MOD_VECTORS + 1> MOD_VECTORS{};

// Start values (TESSOR_INIT runs it).
void DIFFRACTOMETER_INIT();

}  // namespace DIFFRACTOMETER_MODULE

using namespace DIFFRACTOMETER_MODULE;

// ---------------------------------------------------------------------------
// Bruker data set.
void READ_P4P(std::string_view file_name);
void READ_P4P_FILE(std::string_view file_name);
void READ_SADABS_FILE();
void READ_LS_FILES();
void READ_0M_LS_FILE();
// Mode "cos": find the reflection file and decide HKL_DIRECTION_COSINES;
// "check": read every reflection and leave import.cif alone; any other
// mode: append its reflections to import.cif.  False when the
// reflection file cannot be found or read (the caller stops).
bool READ_SHELX_HKL(std::string_view mode);
// Mode "1": write the _raw.HKL file; "2": append to import.cif; "check":
// read every reflection and write nothing.  False when the file is missing
// or refused or the reflections cannot be written.
bool READ_RAW_FILE(std::string_view mode);
void STOP_MISSING_HKL_FILE(std::string_view file_name);

// One reflection of a loop written to import.cif.
struct ImportReflection {
  int h = 0, k = 0, l = 0, code = 0;
  float F2 = 0, sigma = 0;
  std::array<float, 6> cosines{};
};
// Appends to import.cif (which must exist) the banner lines, "loop_", the
// item names (twelve with the cosines, else six), one or two lines per
// reflection and the closing banner.  False, with a message, when the file
// cannot be opened or written.
bool append_import_cif_reflections(const std::vector<std::string>& banner, bool with_cosines,
                                   const std::vector<ImportReflection>& refl);
// The framed section heading of the CIF files (five lines).
std::vector<std::string> cif_section_lines(std::string_view title);

// Cell files of indexing and data-reduction programs.
void READ_M50_FILE(std::string_view file_name, bool& ok);
void READ_RED_INPUT_FILE(std::string_view file_name, bool& ok);
void READ_SUM_INPUT_FILE(std::string_view file_name, bool& ok);
void READ_X_INPUT_FILE(std::string_view file_name, bool& ok);
void READ_RMAT_INPUT_FILE(std::string_view file_name, bool& ok);

// Other programs' files.  The open-file readers of the original layout take
// the file name here and open it themselves.
void READ_TIDY_OUT_INPUT_FILE(std::string_view file_name);
void READ_FACES_FILE(std::string_view file_name);
void READ_SPF_INPUT_FILE(std::string_view file_name);

// final.y files: a reader that keeps its place in the file between calls.
struct FinalYFile {
  std::vector<std::string> lines;
  std::size_t next = 0;
  std::string name;
  bool refused = false;  // a value read was refused by its check (and reported)
  bool open(std::string_view file_name);
  bool get(std::string& line);  // false at the end
};
// The three header readers stop the program after their message when the
// element is missing or cannot be read.
void GET_WAVELENGTH_FROM_FINAL_Y_FILE(FinalYFile& f, float& wavelength);
void GET_CELL_PARAMETERS_FROM_FINAL_Y_FILE(FinalYFile& f, std::array<float, 6>& cell);
void GET_MODULATION_VECT(FinalYFile& f, bool& found, int& count);
// Flag false at the end of the file.  A reflection whose values cannot be
// read is reported and skipped.  Indices past 999 and an intensity or sigma
// that no SHELX reflection line holds (a sigma below 0) are refused with
// their line: the flag comes back false and the file's `refused` is set.
void READ_REFLECTION_FROM_FINAL_Y(FinalYFile& f, int& h, int& k, int& l, float& I, float& sigma, bool& ok);
void READ_MOD_REFLECTION_FROM_FINAL_Y(FinalYFile& f, int& h, int& k, int& l, int& m, float& I, float& sigma,
                                      int n_vectors, bool& ok);
// The attribute at the start of `line` (its key is NAME=" ); the line loses
// it.  False when the key is not there or the value cannot be read.
bool GET_REAL_VALUE_FROM_FINAL_Y(std::string_view key, float& value, std::string& line);
bool GET_INTEGER_VALUE_FROM_FINAL_Y(std::string_view key, int& value, std::string& line);
// The whole final.y file: wavelength, cell and reflections into final_y.HKL
// (final_y_mod.HKL with modulation vectors).  False when nothing was written.
bool CONVERT_FINAL_Y_FILE(std::string_view file_name);

// Keyword parsing and actions of READ_P4P, READ_TIDY_OUT, READ_FACES and
// READ_SPF with their spellings; true when the keyword is one of them.
bool IDENTIFICATION_DIFFRACTOMETER_KEYWORDS(std::string_view keyword);
bool RUN_DIFFRACTOMETER_KEYWORD(std::string_view keyword);
// The CELL forms naming a cell file; false for other kinds.
bool CELL_FROM_DIFFRACTOMETER_FILE(int kind, std::string_view name);
// The start-up import of a Bruker data set (P4P= / RAW= / a .P4P or .RAW
// first argument); false when the run is no such import, else it ran and
// the program ends.
bool RUN_DATA_SET_IMPORT(const std::string& first_arg);
// After an import: the closed log is removed, first copied to
// tessor_import_cif.log with `keep_copy` (when the copy fails the log stays).
void SET_ASIDE_IMPORT_LOG(bool keep_copy);

// Helpers shared by the readers.
namespace diffrac {
// The lines of a file (at most 256 characters each, carriage returns
// dropped); false when it cannot be opened, and when it is no text file (a
// NUL byte, UTF-16, a line past the bound): that is told first, before
// anything the reader would make of the lines before it, and no line is
// given.
bool read_lines(std::string_view file_name, std::vector<std::string>& lines);
// Tells the fault of a file read as text ("Error reading file F, line N: a
// NUL byte ..."), when there is one: true when it did.
bool told_not_text(const std::string& fault);
// The same after TEST_FILE_EXIST has reported a missing file ("out" mode).
bool read_tested_file(std::string_view file_name, std::vector<std::string>& lines);
// Reports a value that cannot be read: the file, the line number, the keyword,
// and the character pasted into a number of `values` (the numbers of the
// line) when one is (a minus sign, a letter O for a zero ...).
void bad_number(std::string_view file, int line_no, std::string_view keyword, std::string_view values = {});
// Reports a value read that its check refuses: the file, the line number,
// the keyword and what is wrong with it.
void bad_value(std::string_view file, int line_no, std::string_view keyword, std::string_view fault);
// The checks of the CELL and WAVE keywords on values read from a file; false
// after bad_value when the value is refused.
bool cell_ok(std::string_view file, int line_no, std::string_view keyword, const std::array<float, 6>& cell);
bool wavelength_ok(std::string_view file, int line_no, std::string_view keyword, float wavelength);
// Standard deviations (and other magnitudes) must be finite and not negative.
// The largest crystal dimension, in mm, that the SIZE keyword and every
// file take (inclusive).
inline constexpr double max_crystal_size_mm = 100.0;
// Standard deviations: finite, not negative; within the bounds of the
// CELL_ESD keyword (lengths 10000 A, angles 180 degrees, so that what the
// calculator writes it reads back), that of the volume (a seventh) at most
// the largest volume of a cell.  `first` is the place of the first value in
// that order (3 for a line of the three angles' deviations).
bool deviations_ok(std::string_view file, int line_no, std::string_view keyword, std::span<const float> values,
                   int first = 0);
// A crystal face: finite indices of at most 999, not all zero, and a finite
// distance from the centre of 0 to 1000 mm.
bool face_ok(std::string_view file, int line_no, std::string_view keyword, const brtl::Vec3f& hkl, float distance);
// A value of a keyword line (its text from the first value on) whose word
// has a decimal comma ("1,5418", whose words are read as two values): told
// with the file and line as a value of no number (true).
bool decimal_comma_refused(std::string_view file, int line_no, std::string_view keyword, std::string_view text);
// Numbers after the `takes` values a keyword line gives: said with the file
// and line, the line read as before.
void tell_extra_numbers(std::string_view file, int line_no, std::string_view keyword, std::string_view text,
                        int takes);
// One reflection line of a .raw integration file: h, k, l in I4 (columns 1
// to 12), F2 and sigma the two numbers of columns 13 to 28 in free form, the
// batch code in I4 (29 to 32) and six direction cosines in F8.5 (33 to 80).
// Empty when it reads, else what is wrong with it: a blank index, a field
// of F2 and sigma holding other than two numbers (a blank F2 would take
// sigma, and sigma the code), a blank code or cosine where the line goes on
// with cosines, a field that is no number.  A line that ends after its
// code has no cosines (zeros).  `not_a_number` (when given) tells a field
// that does not read as a number from a field left blank or moved.
std::string raw_reflection_fault(std::string_view line, ImportReflection& r, bool* not_a_number = nullptr);
// A value that must be finite and lie in [low, high].
bool in_range(std::string_view file, int line_no, std::string_view keyword, double value, double low, double high);
// "  !! file: what !!" between blank lines, the first time only (`done`
// remembers it).
void refuse_once(bool& done, std::string_view file, std::string_view what);
// The text from column `col` (1-based) on; blank when the line is shorter.
std::string from_col(std::string_view line, std::size_t col);
bool begins(std::string_view text, std::string_view head);
bool contains(std::string_view text, std::string_view part);
// Copies of job-state variables, put back by restore() when a reader fails.
class KeptState {
 public:
  template <class T>
  KeptState& keep(T& v) {
    undo_.push_back([&v, c = v]() { v = c; });
    return *this;
  }
  void restore() {
    for (auto& u : undo_) u();
  }

 private:
  std::vector<std::function<void()>> undo_;
};
}  // namespace diffrac

}  // namespace tessor
