// The keywords that read diffractometer and other programs' files, the CELL
// forms that name a cell file, the start values of the diffractometer data
// and the helpers the readers share.
#include <cmath>
#include <fstream>
#include <limits>

#include "brtl_bounds.h"
#include "brtl_keyword_commas.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "tessor_cif_write.h"
#include "tessor_diffrac.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "tessor_parser.h"
#include "tessor_strings.h"
#include "tessor_structure.h"
#include "tessor_stubs.h"
#include "brtl_units.h"

namespace tessor {

namespace diffrac {

bool told_not_text(const std::string& fault) {
  if (fault.empty()) return false;
  WRITE_INFO("");
  WRITE_INFO("  !! " + fault + "; the file is not read !!");
  WRITE_INFO("");
  return true;
}

// Fills lines with the whole file or leaves it empty: what an earlier call left is cleared first,
// and a fault found in the text drops the lines gathered so far. An empty file is a success with
// no lines, so true does not mean that there is something to parse.
bool read_lines(std::string_view file_name, std::vector<std::string>& lines) {
  lines.clear();
  brtl::units::InputFile in(resolve_file_name(file_name), std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    // The stream is binary, so the carriage return of a DOS line end is still there and would
    // otherwise count as the last character of the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 256) line.resize(256);
    lines.push_back(line);
  }
  if (told_not_text(in.fault())) {
    lines.clear();
    return false;
  }
  return true;
}

bool read_tested_file(std::string_view file_name, std::vector<std::string>& lines) {
  return NAMED_INPUT_FOUND(file_name) && read_lines(file_name, lines);
}

void bad_number(std::string_view file, int line_no, std::string_view keyword, std::string_view values) {
  const std::string pasted = brtl::bounds::pasted_in_number(values);
  WRITE_INFO("");
  WRITE_INFO("  !! " + std::string(brtl::trim(file)) + ", line " + std::to_string(line_no) + ": a value of " +
             std::string(brtl::trim(keyword)) + " cannot be read as a number" + (pasted.empty() ? "" : ": " + pasted) +
             "; the file is not read !!");
  WRITE_INFO("");
}

void bad_value(std::string_view file, int line_no, std::string_view keyword, std::string_view fault) {
  WRITE_INFO("");
  WRITE_INFO("  !! " + std::string(brtl::trim(file)) + ", line " + std::to_string(line_no) + ": " +
             std::string(brtl::trim(keyword)) + ": " + std::string(fault) + "; the file is not read !!");
  WRITE_INFO("");
}

// True means the cell may be used; on false the message is already written, so a caller just
// returns. The other checks ending in _ok, and in_range, work the same way.
bool cell_ok(std::string_view file, int line_no, std::string_view keyword, const std::array<float, 6>& cell) {
  const std::string fault = cell_values_fault(cell);
  if (fault.empty()) return true;
  bad_value(file, line_no, keyword, fault);
  return false;
}

bool wavelength_ok(std::string_view file, int line_no, std::string_view keyword, float wavelength) {
  const std::string fault = wavelength_fault(wavelength);
  if (fault.empty()) return true;
  bad_value(file, line_no, keyword, fault);
  return false;
}

// first is the place of values[0], counted from 0, in the row of three lengths, three angles and
// the volume, and so picks the upper limit. With first = 3 and three values, i runs over 3, 4, 5
// and each is held to 180; with first = 6 a single value is held to the volume of a cube of the
// longest edge.
bool deviations_ok(std::string_view file, int line_no, std::string_view keyword, std::span<const float> values,
                   int first) {
  const double max_volume = double(max_cell_length) * max_cell_length * max_cell_length;
  for (std::size_t k = 0; k < values.size(); ++k) {
    const float v = values[k];
    const std::size_t i = k + static_cast<std::size_t>(first);
    // Written as a negated condition so that NaN, for which v >= 0 is false, is refused too.
    if (!(v >= 0.0f && std::isfinite(v))) {
      bad_value(file, line_no, keyword, "a value is negative or not finite");
      return false;
    }
    if (!(v <= (i < 3 ? double(max_cell_length) : i < 6 ? 180.0 : max_volume))) {
      bad_value(file, line_no, keyword, "a value is out of range");
      return false;
    }
  }
  return true;
}

// Indices may be fractional but must stay within 999 either way; a distance of exactly 0 or 1000
// passes. A NaN index or distance fails its negated test.
bool face_ok(std::string_view file, int line_no, std::string_view keyword, const brtl::Vec3f& hkl, float distance) {
  bool null_face = true;
  for (float h : hkl) {
    if (!(std::fabs(h) <= 999.0f)) {
      bad_value(file, line_no, keyword, "an index is out of range");
      return false;
    }
    if (h != 0.0f) null_face = false;
  }
  if (null_face) {
    bad_value(file, line_no, keyword, "the indices 0 0 0 name no face");
    return false;
  }
  if (!(distance >= 0.0f && distance <= 1000.0f)) {
    bad_value(file, line_no, keyword, "the distance is negative, out of range or not finite");
    return false;
  }
  return true;
}

bool decimal_comma_refused(std::string_view file, int line_no, std::string_view keyword, std::string_view text) {
  // Every word of the line is a value read by words, which a comma ends.
  const brtl::bounds::KeywordNumbers commas = brtl::bounds::keyword_commas(
      file, line_no, keyword, text, std::numeric_limits<int>::max(), brtl::bounds::Commas::end_value);
  if (!commas.refused) return false;
  // bad_value writes the keyword and a colon itself, so that many characters are cut from the
  // front of what; the text has to be at least keyword.size() + 2 long, since substr throws beyond
  // the end.
  bad_value(file, line_no, keyword, commas.what.substr(keyword.size() + 2));
  return true;
}

void tell_extra_numbers(std::string_view file, int line_no, std::string_view keyword, std::string_view text,
                        int takes) {
  const std::string rest = brtl::bounds::numbers_after(text, takes);
  if (rest.empty()) return;
  WRITE_INFO("");
  WRITE_INFO("  ! " + brtl::bounds::extra_numbers(brtl::trim(file), line_no, brtl::trim(keyword), takes, rest) + " !");
  WRITE_INFO("");
}

// Both ends belong to the range. Asking whether the value is inside, not outside, makes NaN fall
// through to the refusal.
bool in_range(std::string_view file, int line_no, std::string_view keyword, double value, double low, double high) {
  if (value >= low && value <= high) return true;
  bad_value(file, line_no, keyword, "a value is out of range");
  return false;
}

// done belongs to the caller, which has to start it as false: the first call writes the message
// and sets it, later calls with the same flag stay silent.
void refuse_once(bool& done, std::string_view file, std::string_view what) {
  if (!done) {
    WRITE_INFO("");
    WRITE_INFO("  !! " + std::string(brtl::trim(file)) + ": " + std::string(what) + " !!");
    WRITE_INFO("");
  }
  done = true;
}

// col counts from 1: for the line "ABCDE", col 3 gives "CDE", and col 6 or more gives an empty
// string. Testing col >= 1 first keeps col - 1 from wrapping round for 0.
std::string from_col(std::string_view line, std::size_t col) {
  return col >= 1 && col - 1 < line.size() ? std::string(line.substr(col - 1)) : std::string();
}

bool begins(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace diffrac

namespace DIFFRACTOMETER_MODULE {

// Puts the shared data of the readers back to nothing read: "?" marks a text still unknown, while
// counts and sums go to zero and file names to blank.
void DIFFRACTOMETER_INIT() {
  FACE_COUNT = 0;
  MOSAICITY = {0.0f, 0.0f};
  for (auto* t : {&CRYSTAL_MORPHOLOGY, &CRYSTAL_COLOUR}) *t = "?";
  CHEMICAL_FORMULA_SUM = "?";
  CHEMICAL_NAME_COMMON = "?";
  UB_MATRIX = Mat3f{};
  SOURCE_TARGET = "?";
  SAINT_VERSION = "?";
  SAINT_DATE = "?";
  P4P_TITLE = "?";
  ABS_VERSION = "?";
  for (auto* t : {&ABS_RATIO_LINE, &ABS_TRANSMISSION_LINE, &ABS_MU_TEXT, &ABS_POINT_GROUP}) *t = "?";
  ABS_T_MIN = ABS_T_MAX = ABS_MU_R = 0.0f;
  ABS_N_CORRECTED = ABS_N_REPLACED = 0;
  ABS_TOTAL_INITIAL = ABS_UNIQUE_INITIAL = ABS_TOTAL_AFTER = ABS_UNIQUE_AFTER = 0;
  ABS_REJECTED_TOTAL = ABS_REJECTED_UNIQUE = ABS_WR2_BEFORE = ABS_WR2_AFTER = 0.0f;
  ABS_N_OBS = ABS_N_OBS_3S = 0;
  ABS_RINT = ABS_RINT_3S = 0.0f;
  for (auto& t : RAW_FILE_NAMES) t = "";
  SCAN_COUNT = 0;
  SCAN_USED.fill(false);
  SCAN_0M = false;
  SCAN_NFRAMES.fill(0);
  SCAN_CUMULAT.fill(0.0f);
  SCAN_RANGE.fill(0.0f);
  LS_FILE_NAME = "";
  LS_COUNT = 0;
  SHUTTERLESS = false;
  for (auto& t : SPOT_SIZE_INITIAL) t = "?";
  for (auto& t : SPOT_SIZE_REFINED) t = "?";
  HKL_DIRECTION_COSINES = false;
  // The default layout takes 3*4 + 2*8 + 4 + 6*8 = 80 columns: three integers, two reals, an
  // integer and six more reals.
  HKL_COS_FORMAT = "(3I4,2F8.2,I4,6F8.5)";
  MOD_VECTOR_COUNT = 0;
}

}  // namespace DIFFRACTOMETER_MODULE

namespace {

using namespace diffrac;

bool p4p_keyword(std::string_view k) { return one_of(k, {"READ_P4P", "P4P"}); }
bool tidy_keyword(std::string_view k) { return k == "READ_TIDY_OUT"; }
bool faces_keyword(std::string_view k) { return one_of(k, {"READ_FACES", "FACES"}); }
bool spf_keyword(std::string_view k) { return one_of(k, {"READ_SPF", "READ_SUPERFLIP", "READ_EDMA"}); }

// The file named by the last of these keywords; blank when it was refused.
std::string keyword_file;
bool keyword_refused = false;

// The first argument, a file's name: in the case typed.
std::string arg1() { return AS_TYPED(brtl::trim(arg_string[0])); }
bool has_extension(const std::string& name) { return brtl::sys::extension_point(name) != std::string::npos; }
// The name read as one free-form word (it ends at a blank, comma or slash).
std::string free_word(const std::string& a) {
  std::string v;
  read_free_text(a, 256, v);
  return std::string(brtl::trim(v));
}

}  // namespace

// First of two steps: it works out the file name and leaves it in keyword_file for
// RUN_DIFFRACTOMETER_KEYWORD. Name and refusal are reset on every call, so the run has to follow
// before another keyword is identified.
bool IDENTIFICATION_DIFFRACTOMETER_KEYWORDS(std::string_view k) {
  const int n = nb_arg;
  keyword_refused = false;
  keyword_file.clear();
  if (p4p_keyword(k)) {
    // Without an argument the name stays blank and READ_P4P gets it so. "frame" becomes
    // "frame.P4P", while a name with an extension is kept but ends at the first separator.
    if (n > 0) keyword_file = has_extension(arg1()) ? free_word(arg1()) : arg1() + ".P4P";
    return true;
  }
  if (tidy_keyword(k)) {
    keyword_file = n > 0 ? free_word(arg1()) : "stidy.out";
    return true;
  }
  if (faces_keyword(k)) {
    keyword_file = n == 0 ? "absorb.ins" : has_extension(arg1()) ? free_word(arg1()) : arg1() + ".INS";
    return true;
  }
  if (spf_keyword(k)) {
    if (n == 0) {
      CHECK_ARG_NB("0", "READ_SPF");
      keyword_refused = true;
    } else {
      keyword_file = arg1();
    }
    return true;
  }
  return false;
}

// True says that the keyword belongs here, not that a file was read: a refused or missing file
// returns true as well.
bool RUN_DIFFRACTOMETER_KEYWORD(std::string_view k) {
  if (!p4p_keyword(k) && !tidy_keyword(k) && !faces_keyword(k) && !spf_keyword(k)) return false;
  if (keyword_refused) return true;
  const std::string name = keyword_file;
  if (p4p_keyword(k)) {
    // Cleared first, so that a true left by an earlier file cannot start the CIF import when this
    // read fails.
    FILE_READ_OK = false;
    READ_P4P(name);
    if (FILE_READ_OK) CREATE_CIF_P4P_IMPORT("P4P");
    return true;
  }
  if (!NAMED_INPUT_FOUND(name)) return true;
  if (tidy_keyword(k)) {
    WRITE_INFO("");
    WRITE_INFO("  . TIDY output file: " + name);
    WRITE_INFO("");
    READ_TIDY_OUT_INPUT_FILE(name);
    if (SPGR_KNOWN) SPACE_GROUP_INFO();
  } else if (faces_keyword(k)) {
    READ_FACES_FILE(name);
  } else {
    READ_SPF_INPUT_FILE(name);
  }
  return true;
}

namespace {
// The crystal system listed with a cell just read from a file is that cell's.
void set_system_of_cell_read() {
  GET_CRYSTAL_SYSTEM(job_cell());
  CRYSTAL_SYSTEM = CELL_CRYSTAL_SYSTEM.view();
}
}  // namespace

// P4P and M50 return false when the read fails, as does an unknown kind, which leaves FILE_READ_OK
// as it was. The other four kinds return true either way, so for them FILE_READ_OK is what tells
// success.
bool CELL_FROM_DIFFRACTOMETER_FILE(int kind, std::string_view given) {
  const std::string name(brtl::trim(given));
  bool ok = false;
  switch (kind) {
    case CELL_FILE_P4P:
      READ_P4P_FILE(name);
      if (!FILE_READ_OK) {
        WRITE_INFO("");
        WRITE_INFO("   >>> Problem reading P4P file <<<");
        WRITE_INFO("");
        return false;
      }
      // Here the system goes from CRYSTAL_SYSTEM to CELL_CRYSTAL_SYSTEM, cut to 16 characters; for
      // the other files set_system_of_cell_read copies the opposite way.
      CELL_CRYSTAL_SYSTEM = CRYSTAL_SYSTEM.view().substr(0, 16);
      return true;
    case CELL_FILE_M50:
      READ_M50_FILE(name, ok);
      FILE_READ_OK = ok;
      if (!ok) {
        WRITE_INFO("");
        WRITE_INFO("   >>> Problem reading M50 file <<<");
        WRITE_INFO("");
        return false;
      }
      set_system_of_cell_read();
      return true;
    case CELL_FILE_X: READ_X_INPUT_FILE(name, ok); break;
    case CELL_FILE_RMAT: READ_RMAT_INPUT_FILE(name, ok); break;
    case CELL_FILE_RED: READ_RED_INPUT_FILE(name, ok); break;
    case CELL_FILE_SUM: READ_SUM_INPUT_FILE(name, ok); break;
    default: return false;
  }
  FILE_READ_OK = ok;
  if (!ok) {
    const char* what = kind == CELL_FILE_X      ? "DENZO .x file"
                       : kind == CELL_FILE_RMAT ? "DIRAX .rmat file"
                       : kind == CELL_FILE_RED  ? "TRIMMEL .red file"
                                                : "CRYSALIS _red.SUM file";
    WRITE_INFO("");
    WRITE_INFO(std::string("   >>> Problem reading ") + what);
    WRITE_INFO("");
  } else {
    set_system_of_cell_read();
  }
  return true;
}

}  // namespace tessor
