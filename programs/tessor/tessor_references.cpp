/*
 * Turns a reference code into a titled block of lines, shows it on the console and, when CIF
 * output is on, adds its CIF lines to tessor.cif. Keywords first become codes through a spelling
 * table; the parsing side then stores the code as a request, while the dispatching side writes the
 * block at once. Dispatcher and batch step both write through WRITE_REF, where build_block fills a
 * Block from the device table or the program texts. The requests are one shared set, which the
 * batch step reads without clearing.
 */
#include "tessor_references.h"

#include <array>
#include <set>
#include <string>
#include <vector>

#include "brtl_text.h"
#include "tessor_cif_write.h"
#include "tessor_debug.h"
#include "tessor_io_console.h"
#include "tessor_parser.h"
#include "tessor_state.h"

namespace tessor {

namespace {

using Items = CIF_DEVICE_ITEMS;

// The device fields by number, with the CIF item each one holds.
struct Field {
  // A pointer to member, not an address, so one table serves all the presets: device_lines applies
  // it to the preset of the device in hand.
  Text256 Items::*member;
  const char* item;
};
const std::array<Field, 20>& fields() {
  // The position in this table is the number used in the device lists, counted from 0: 7 is
  // _diffrn_source, 10 the wavelength, 16 the device type, 19 the detector area. Inserting a row
  // shifts the meaning of the lists in devices(); the rows with an empty item are in none of them.
  static const std::array<Field, 20> f = {{
      {&Items::DIFFRN_measurement_device_type, ""}, {&Items::DIFFRN_radiation_type, ""},
      {&Items::DIFFRN_radiation_source, ""}, {&Items::DIFFRN_radiation_wavelength, ""},
      {&Items::DIFFRN_radiation_probe, ""}, {&Items::DIFFRN_radiation_monochromator, ""},
      {&Items::DIFFRN_ambient_temperature, ""}, {&Items::DIFFRACTION_source, "_diffrn_source"},
      {&Items::DIFFRACTION_source_current, ""}, {&Items::DIFFRACTION_source_voltage, ""},
      {&Items::RADIATION_wavelength, "_diffrn_radiation_wavelength"}, {&Items::RADIATION_type, "_diffrn_radiation_type"},
      {&Items::RADIATION_source, "_diffrn_radiation_source"},
      {&Items::RADIATION_monochromator, "_diffrn_radiation_monochromator"},
      {&Items::RADIATION_probe, "_diffrn_radiation_probe"}, {&Items::MEASUREMENT_device, "_diffrn_measurement_device"},
      {&Items::MEASUREMENT_device_type, "_diffrn_measurement_device_type"},
      {&Items::MEASUREMENT_method, "_diffrn_measurement_method"}, {&Items::MEASUREMENT_detector, "_diffrn_detector"},
      {&Items::DIFFRACTION_detector_area, "_diffrn_detector_area_resol_mean"},
  }};
  return f;
}

// The width has to exceed the longest item, or name and value run together:
// _diffrn_detector_area_resol_mean has 32 characters, so a width of 34 leaves two blanks before
// the value.
std::string item_line(std::string_view item, std::size_t width, std::string_view value) {
  return brtl::pad(item, width) + std::string(brtl::trim_right(value));
}

// A diffractometer block: the preset, the fields shown and written, and
// the item widths of the two.
struct Device {
  const char* code;
  const CIF_PARAMETER_TYPE* preset;
  // Numbers of fields() rows, in the order in which the lines come out.
  std::vector<int> screen_fields;
  std::size_t screen_width;
  std::vector<int> cif_fields;
  std::size_t cif_width;
};
const std::vector<Device>& devices() {
  static const std::vector<int> bruker = {16, 17, 10, 11, 12, 13, 14, 18, 19};
  // As the list above without 19, so no detector area line is made from it.
  static const std::vector<int> bruker_8 = {16, 17, 10, 11, 12, 13, 14, 18};
  static const std::vector<int> oxford = {16, 17, 10, 12, 13, 14, 18, 19};
  // The three shared lists stand before this table because its rows copy them. The presets are
  // held by address, so their texts are read when a block is built, not when the table is.
  static const std::vector<Device> d = {
      {"KCCD", &CIF_PARAMETER_KCCD, {7, 10, 11, 12, 13, 14, 18, 19, 15, 16, 17}, 40,
       {7, 10, 11, 14, 12, 13, 18, 19, 15, 16, 17}, 39},
      {"APEX", &CIF_PARAMETER_APEX, bruker, 34, bruker, 35},
      {"X2S", &CIF_PARAMETER_X2S, bruker, 34, bruker, 35},
      {"D8V_CU", &CIF_PARAMETER_D8V_CU, bruker_8, 34, bruker_8, 35},
      {"D8V_MO", &CIF_PARAMETER_D8V_MO, bruker, 34, bruker_8, 35},
      {"XCALIBUR", &CIF_PARAMETER_XCALIBUR, oxford, 34, oxford, 34},
      {"SUPERNOVA", &CIF_PARAMETER_SUPERNOVA, {16, 17, 10, 11, 12, 13, 14, 12, 18, 19}, 34, oxford, 34},
  };
  return d;
}

// In the CIF part a blank value is written "?".
std::vector<std::string> device_lines(const Device& d, const std::vector<int>& which, std::size_t width, bool cif) {
  std::vector<std::string> out;
  for (int n : which) {
    const Field& f = fields()[static_cast<std::size_t>(n)];
    std::string_view v = brtl::trim_right((d.preset->*f.member).view());
    // "?" is the CIF mark for an unknown value; an item with nothing after it would not be valid
    // CIF. The screen part keeps the blank.
    if (cif && brtl::trim(v).empty()) v = "?";
    out.push_back(item_line(f.item, width, v));
  }
  return out;
}

// The three computing items of a data-collection suite.
std::vector<std::string> computing_lines(std::string_view collection, std::string_view cell, std::string_view reduction,
                                         std::size_t width) {
  return {item_line("_computing_data_collection", width, collection),
          item_line("_computing_cell_refinement", width, cell),
          item_line("_computing_data_reduction", width, reduction)};
}

// Lines first to last (1-based) of a text table.
template <class Table>
void append_range(std::vector<std::string>& out, const Table& t, std::size_t first, std::size_t last) {
  // Both ends are included and i indexes the table directly, so `last` must be a line the table
  // has; first > last appends nothing.
  for (std::size_t i = first; i <= last; ++i) out.emplace_back(brtl::trim_right(t[i].view()));
}

// The screen and CIF parts of one code's block.
struct Block {
  std::string title;
  std::size_t title_column = 21;
  bool section = false;                  // the CIF part opens with a section heading
  bool cif = true;                       // the block has a CIF part
  std::vector<std::string> screen, cif_lines;
};

// Fills `b` for a known code, compared in exact case, and returns true. For another code it
// returns false and leaves `b` as it was. Fields not set in a branch keep the defaults of Block.
bool build_block(std::string_view code, Block& b) {
  for (const Device& d : devices()) {
    if (code != d.code) continue;
    b.title = "DATA COLLECTION";
    b.section = true;
    b.screen = device_lines(d, d.screen_fields, d.screen_width, false);
    b.cif_lines = device_lines(d, d.cif_fields, d.cif_width, true);
    return true;
  }
  if (code == "EVAL" || code == "DENZO") {
    b.title = "COMPUTER PROGRAMS USED";
    b.section = true;
    const bool eval = code == "EVAL";
    // COMPUTING_EVAL is indexed from 0, unlike the 1-based tables given to append_range. DENZO has
    // no texts of its own here and takes those of the KCCD preset.
    const std::string c = eval ? std::string(COMPUTING_EVAL[0].view()) : CIF_PARAMETER_KCCD.COMPUTING_data_collection.tstr();
    const std::string r = eval ? std::string(COMPUTING_EVAL[1].view()) : CIF_PARAMETER_KCCD.COMPUTING_cell_refinement.tstr();
    const std::string d = eval ? std::string(COMPUTING_EVAL[2].view()) : CIF_PARAMETER_KCCD.COMPUTING_data_reduction.tstr();
    b.screen = computing_lines(c, r, d, 32);
    b.screen.emplace_back();
    b.cif_lines = computing_lines(c, r, d, 31);
    return true;
  }
  if (code == "SADABS") {
    b.title = "ABSORPTION CORRECTION";
    const std::string type(brtl::trim_right(SADABS_CORRECTION_TYPE.view()));
    b.screen = {type};
    append_range(b.screen, SADABS_REFERENCES, 1, 4);
    b.screen.emplace_back();
    // The second group of four lines is for the screen alone; the CIF part stops after the first.
    append_range(b.screen, SADABS_REFERENCES, 5, 8);
    b.cif_lines = {type};
    append_range(b.cif_lines, SADABS_REFERENCES, 1, 4);
    return true;
  }
  if (code == "SHELX") {
    b.title = "SHELX PROGRAMS";
    b.title_column = 29;
    append_range(b.screen, SHELX_REFERENCES.lines, 1, 6);
    // Copied before the details are added, so the CIF part holds the six lines whatever
    // SHOW_DETAILS says.
    b.cif_lines = b.screen;
    if (SHOW_DETAILS)
      for (std::size_t r = 0; r < 3; ++r) {
        b.screen.emplace_back();
        append_range(b.screen, SHELX_REFERENCES.lines, 7 + 4 * r, 10 + 4 * r);
      }
    return true;
  }
  if (code == "SIR") {
    b.title = "SIR TEAM PROGRAMS";
    b.title_column = 26;
    b.cif = false;
    append_range(b.screen, SIR_REFERENCES.lines, 1, 7);
    if (SHOW_DETAILS) {
      for (std::size_t r = 0; r < 5; ++r) {
        b.screen.emplace_back();
        append_range(b.screen, SIR_REFERENCES.lines, 8 + 4 * r, 11 + 4 * r);
      }
    } else {
      // The short form: the authors and journal of each reference.
      b.screen.emplace_back();
      // Takes the second line of each group of four: 9, 13, 17, 21 and 25.
      for (std::size_t r = 0; r < 5; ++r) append_range(b.screen, SIR_REFERENCES.lines, 9 + 4 * r, 9 + 4 * r);
    }
    return true;
  }
  if (code == "SPF") {
    b.title = "SUPERFLIP PROGRAM";
    b.title_column = 26;
    b.cif = false;
    if (SHOW_DETAILS) {
      b.screen.emplace_back();
      append_range(b.screen, SUPERFLIP_REFERENCE.lines, 1, 4);
    } else {
      append_range(b.screen, SUPERFLIP_REFERENCE.lines, 1, 1);
    }
    return true;
  }
  if (code == "ABS_CRYSALIS") {
    b.title = "ABSORPTION CORRECTION";
    append_range(b.screen, CRYSALIS_ABSORPTION, 1, 7);
    b.cif_lines = b.screen;
    return true;
  }
  return false;
}

std::vector<std::string> banner(std::string_view title, std::size_t column) {
  const std::string dashes = "#" + std::string(76, '-') + "#";
  // The title starts at the given column counted from 1: for 21, "#" and 19 blanks come before it.
  // Padding to 77 and the closing "#" give 78 characters, the length of the dashed lines. A column
  // below 2 would wrap the unsigned subtraction.
  std::string middle = brtl::pad("#" + std::string(column - 2, ' ') + std::string(title), 77) + "#";
  return {dashes, middle, dashes};
}

// The CIF part after what tessor.cif holds: on the open stream when it is
// that file, else on a stream appended to the file.
void write_cif_part(const Block& b) {
  // The file is opened for appending just when the current CIF output is another one; the && keeps
  // an open tessor.cif from being opened again.
  if (CIF_OUTPUT_FILE() != "tessor.cif" && !OPEN_CIF_OUTPUT_APPEND("tessor.cif")) {
    WRITE_INFO("  !! The references are not written to tessor.cif !!");
    WRITE_INFO("");
    return;
  }
  if (b.section) WRITE_CIF_SECTION(b.title);
  for (const std::string& l : b.cif_lines) WRITE_CIF(l);
  WRITE_CIF("");
}

std::set<std::string, std::less<>>& requests() {
  // std::less<> lets count() look up a string_view without building a std::string. A code
  // requested twice is held once.
  static std::set<std::string, std::less<>> r;
  return r;
}

struct Spelling {
  std::string_view keyword, code;
};
// Matched in exact case. The codes are views of string literals, so what reference_code returns
// stays valid after the call.
constexpr Spelling spellings[] = {
    {"REF_KCCD", "KCCD"},         {"KCCD", "KCCD"},         {"REF_APEX", "APEX"},
    {"REF_APEXII", "APEX"},       {"WRITE_APEX", "APEX"},   {"WRITE_APEXII", "APEX"},
    {"APEX", "APEX"},             {"APEXII", "APEX"},       {"REF_D8V_CU", "D8V_CU"},
    {"REF_D8V_MO", "D8V_MO"},     {"REF_X2S", "X2S"},       {"REF_SMART_X2S", "X2S"},
    {"REF_SUPERNOVA", "SUPERNOVA"}, {"REF_XCALIBUR", "XCALIBUR"}, {"REF_EVAL", "EVAL"},
    {"REF_EVALCCD", "EVAL"},      {"WRITE_EVAL", "EVAL"},   {"WRITE_EVALCCD", "EVAL"},
    {"EVAL", "EVAL"},             {"EVALCCD", "EVAL"},      {"REF_DENZO", "DENZO"},
    {"WRITE_DENZO", "DENZO"},     {"DENZO", "DENZO"},       {"REF_SHELX", "SHELX"},
    {"REF_SIR", "SIR"},           {"REF_SPF", "SPF"},       {"REF_SUPERFLIP", "SPF"},
    {"REF_SADABS", "SADABS"},     {"REF_SAD", "SADABS"},    {"SADABS", "SADABS"},
    {"REF_ABS_CRYSALIS", "ABS_CRYSALIS"},
};

}  // namespace

void WRITE_REF(std::string_view code_in) {
  const std::string_view code = brtl::trim_right(code_in);
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_ref (" + std::string(code) + ")");
  Block b;
  // The bounds are the lengths of the shortest and longest codes, SIR and SPF with 3 and
  // ABS_CRYSALIS with 12. The debug trace above has been written even when nothing follows.
  if (code.size() < 3 || code.size() > 12 || !build_block(code, b)) return;
  if (code != "KCCD") WRITE_INFO("");
  for (const std::string& l : banner(b.title, b.title_column)) WRITE_INFO(l);
  WRITE_INFO("");
  for (const std::string& l : b.screen) WRITE_INFO(l);
  if (b.cif && (ACTA_MODE || CIF_ARGUMENT)) write_cif_part(b);
}

bool reference_requested(std::string_view code) { return requests().count(code) != 0; }
void request_reference(std::string_view code) { requests().emplace(code); }
void clear_reference_requests() { requests().clear(); }

std::string_view reference_code(std::string_view keyword) {
  for (const Spelling& s : spellings)
    if (s.keyword == keyword) return s.code;
  return {};
}

bool IDENTIFICATION_REFERENCE_KEYWORDS(std::string_view k) {
  const std::string_view code = reference_code(k);
  if (code.empty()) return false;
  // Raised before the CIF option is read, so the request stands whatever the arguments hold. The
  // block itself is written later.
  request_reference(code);
  // The CIF option of the line; SIR and SPF leave the request as it was.
  if (code != "SIR" && code != "SPF" && nb_arg > 0) CHECK_WRITE_CIF(nb_arg, arg_string);
  return true;
}

bool RUN_REFERENCE_KEYWORD(std::string_view k) {
  const std::string_view code = reference_code(k);
  if (code.empty()) return false;
  WRITE_REF(code);
  return true;
}

void RUN_BATCH_REFERENCES() {
  if (!ACTA_MODE) return;
  // The order of this list fixes the order of the output, not the order of the requests. The
  // requests stay set afterwards; clear_reference_requests empties them.
  for (std::string_view code : {"APEX", "X2S", "D8V_CU", "D8V_MO", "KCCD", "EVAL", "DENZO", "SADABS"})
    if (reference_requested(code)) WRITE_REF(code);
}

}  // namespace tessor
