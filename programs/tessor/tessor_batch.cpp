// Batch mode: a keyword file parsed whole, then the actions of its keywords
// run once each in a fixed order that does not depend on the order of the
// lines; and the set-up of the CIF output for an archive CIF input file.
#include "tessor_batch.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <utility>

#include "brtl_text.h"
#include "brtl_units.h"
#include "help/tessor_help.h"
#include "tessor_calculations.h"
#include "tessor_cif_write.h"
#include "tessor_debug.h"
#include "tessor_files.h"
#include "tessor_info.h"
#include "tessor_io_console.h"
#include "tessor_parser.h"
#include "tessor_program.h"
#include "tessor_references.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_structure.h"
#include "tessor_system_keywords.h"

namespace tessor {

namespace {

// The batch step of each keyword spelling: the steps run in increasing
// order, each once.  Steps 49.x are the searches of a reflection file, run
// after the file itself.
const std::map<std::string, double, std::less<>>& batch_steps() {
  static const std::map<std::string, double, std::less<>> steps = {
      {"READ_INS", 3}, {"READ_INS_FILE", 3}, {"INS_FILE", 3}, {"OPEN_INS", 3}, {"READ_CIF", 4},
      {"READ_CIF_FILE", 4}, {"CIF_FILE", 4}, {"OPEN_CIF", 4}, {"SETTING", 5}, {"SETTINGS", 5}, {"HELP", 6}, {"MAN", 6}, {"HEADER", 7}, {"KEYS", 8}, {"LIST_KEYS", 8},
      {"MAN_HTML", 9}, {"HELP_HTML", 9}, {"CELL", 10}, {"NIGGLI", 11}, {"REDUCE_CELL", 11}, {"WRITE_CELL", 12},
      {"WC", 12}, {"WRITE_QVEC", 13}, {"WRITE_WAVE", 14}, {"WRITE_BEAM", 15}, {"WRITE_DEVICE", 16},
      {"WRITE_SG", 17}, {"WRITE_ZUNIT", 18}, {"WRITE_Z", 18}, {"SIZE", 19}, {"SFAC", 20}, {"CONT", 20},
      {"CHEM", 20}, {"LIST_SG", 21}, {"HKL", 22}, {"SF_HKL", 23}, {"SG", 24}, {"SPGR", 24}, {"SPACE_GROUP", 24},
      {"STAR_K", 25}, {"MAT", 26}, {"MATR", 26}, {"MATRIX", 26}, {"USER_MAT", 26}, {"HKLF5", 26},
      {"LST_MAT", 27}, {"LIST_MATR", 27}, {"LIST_MATRIX", 27}, {"TRANSLATION", 28}, {"TRANSLATE", 28},
      {"INSIDE", 29}, {"LST_ATOMS", 30}, {"ATOM_LIST", 30}, {"LIST_ATOMS", 30}, {"WRITE_ADP", 31},
      {"SYMM", 32}, {"SYM", 32}, {"THERM", 33}, {"GEN_HKL", 34}, {"PDP", 34}, {"DIST", 35}, {"DIFF", 36},
      {"ANG", 37}, {"BARY", 38}, {"SUPERCELL", 39}, {"CONN", 40}, {"STL", 41}, {"D_HKL", 42}, {"D_STAR", 43},
      {"Q_HKL", 44}, {"THETA", 45}, {"2THETA", 46}, {"TWO_THETA", 46}, {"DIR_ANG", 47}, {"REC_ANG", 48},
      {"FILE", 49}, {"READ_HKL", 49}, {"RINT", 49.01}, {"SEARCH_EXTI", 49.02}, {"SEARCH_SPGR", 49.03},
      {"FIND_HKL", 49.04}, {"FIND_HKL_LIST", 49.05}, {"HKL_POS", 49.06}, {"HKL_NEG", 49.07},
      {"ABSENT_HKL", 49.08}, {"OBV_REV", 49.09}, {"SEARCH_TETRA", 49.10}, {"SEARCH_MONO", 49.11},
      {"TRICLINIC", 50}, {"MONOCLINIC", 51}, {"RHOMB_HEX", 52}, {"HEX_RHOMB", 53}, {"PERMUT", 54},
      {"TWIN_HEXA", 55}, {"TWIN_PSEUDO_HEXA", 56}, {"SYST", 57}, {"DIR", 57}, {"MENDEL", 58},
      {"DATA_NEUTRONS", 59}, {"DATA_XRAYS", 60}, {"DATA_ATOMIC_DENSITY", 61}, {"DATA_DENSITY", 61},
      {"DATA_ATOMIC_RADIUS", 62}, {"DATA_RADIUS", 62}, {"DATA_ATOMIC_WEIGHT", 63}, {"DATA_WEIGHT", 63},
      {"XRAYS_WAVELENGTH", 64}, {"X_WAVE", 64}, {"PAUSE", 67},
      // The other spellings of the listings.
      {"OUTPUT_CELL", 12}, {"&WC", 12}, {"OUTPUT_QVEC", 13}, {"OUTPUT_WAVE", 14}, {"WRITE_INCIDENT_BEAM", 15},
      {"OUTPUT_BEAM", 15}, {"OUTPUT_INCIDENT_BEAM", 15}, {"OUTPUT_DEVICE", 16}, {"DEVICE", 16},
      {"WRITE_DIFFRACTO", 16}, {"OUTPUT_DIFFRACTO", 16}, {"DIFFRACTO", 16}, {"WRITE_DIFFRACTOMETER", 16},
      {"OUTPUT_DIFFRACTOMETER", 16}, {"DIFFRACTOMETER", 16}, {"WRITE_SPACE_GROUP", 17}, {"LST_SG", 21},
      {"LIST_SPACE_GROUPS", 21}, {"LST_MATR", 27}, {"LST_MATRIX", 27}, {"LIST_MAT", 27},
      {"LIST_TRANSFORMATION_MATRIX", 27}, {"MAT_LST", 27}, {"MAT_LIST", 27}, {"MATR_LST", 27},
      {"MATR_LIST", 27}, {"ATOM_LST", 30}, {"LIST_ATOM_LIST", 30}, {"WRITE_ATOMS", 30}, {"WRITE_ATMS", 30},
      {"DATA_NEUTRON", 59}, {"NEUTRON_DATA", 59}, {"NEUTRONS_DATA", 59}, {"DATA_XRAY", 60}, {"XRAYS_DATA", 60},
      {"XRAY_DATA", 60}, {"DENSITY_DATA", 61}, {"ATOMIC_DENSITY", 61}, {"RADIUS_DATA", 62},
      {"ATOMIC_RADIUS", 62}, {"WEIGHT_DATA", 63}, {"ATOMIC_WEIGHT", 63},
      // The reflection files of a data-set import are read as FILE's.
      {"FIC", 49}, {"&FIC", 49}, {"QOD", 49}, {"&QOD", 49}, {"FSD", 49}, {"&FSD", 49}, {"FIT", 49}, {"&FIT", 49},
  };
  return steps;
}

std::vector<ParsedKeywordLine> batch_lines;

void restore(const ParsedKeywordLine& p) {
  keyword = p.keyword;
  arg_line = p.arg_line;
  nb_arg = p.nb_arg;
  arg_string = p.arg_string;
  var = p.var;
  typed_input_line = p.typed;
  keyword_source_name = p.file;
  keyword_source_line = p.line;
}

}  // namespace

void READ_BATCH_FILE(int unit) {
  batch_lines.clear();
  parsed_line_record = &batch_lines;
  const int keyword_lines = READ_QBF_INPUT_FILE(unit);
  parsed_line_record = nullptr;
  // Every line is parsed before any action runs: a file refused by a line
  // (CELL x.cif), or the keyword file itself, runs none of them.
  STOP_AFTER_REFUSED_INPUT(brtl::units::file_name(unit));
  if (keyword_lines == 0) {
    WRITE_INFO("");
    WRITE_INFO("  > " + brtl::units::file_name(unit) + " holds no keyword.");
    WRITE_INFO("");
  }
  // A formula needs its Z before any calculation of the run.
  auto given = [](std::initializer_list<std::string_view> names) {
    for (const ParsedKeywordLine& l : batch_lines)
      for (std::string_view n : names)
        if (l.kw == n) return true;
    return false;
  };
  if (given({"CHEM", "CHEM_FORM", "CHEMICAL_FORMULA"}) && !given({"Z", "ZUNIT", "Z_UNIT"})) {
    WRITE_INFO("");
    WRITE_INFO("  >> ZUNIT keyword is missing !");
    WRITE_INFO("");
    END_OF_PROGRAM(1);
  }
}

bool ASK_INPUT_FILE(std::string& name) {
  for (;;) {
    WRITE_INFO(" ");
    WRITE_INFO(" >> Enter input file (.QBF): ");
    // A blank answer is an answer (no file: the run ends normally); only the
    // end of the input is not.
    std::string line;
    if (!read_console_line(&line)) {
      // Nothing more can be typed: no file is read.
      // Nothing more can be typed: no file is read, and the run ends as a
      // failed one.
      WRITE_INFO("");
      WRITE_INFO("  > End of the input: no input file given.");
      name.clear();
      END_OF_PROGRAM(1);
    }
    std::string typed(brtl::trim(line));
    std::string u = U_CASE_STRING(typed);
    if (u.rfind("HELP", 0) == 0 || u.rfind("MAN", 0) == 0) {
      std::string rest = u.size() > 4 ? u.substr(4) : std::string();
      int n = COUNT_WORDS(rest);
      if (n > 0) {
        HELP_STRING.clear();
        std::size_t p = 0;
        for (int i = 0; i < n; ++i) {
          p = rest.find_first_not_of(' ', p);
          std::size_t e = rest.find(' ', p);
          HELP_STRING.push_back(brtl::pad(rest.substr(p, e - p), 20));
          p = e;
        }
        HELP_KEYWORD_COUNT = std::min(n, TEXT_MODULE::NB_HELP_MAX);
      }
      if (HELP_KEYWORD_COUNT == TEXT_MODULE::NB_HELP_MAX) WRITE_HEADER();
      HELP_ON_LINE();
      name.clear();
      return false;
    }
    if (u.rfind("KEY", 0) == 0) KEYS_ON_LINE();
    if (u.rfind("QUIT", 0) == 0 || u.rfind("EXIT", 0) == 0) END_OF_PROGRAM();
    if (u.empty()) {
      name.clear();
      return false;
    }
    // The name is kept as typed: the file is then found whatever its case.
    if (typed.find('.') == std::string::npos) typed += ".qbf";
    bool exists = false;
    TEST_FILE_EXIST(typed, exists, "out");
    if (exists) {
      name = typed;
      return true;
    }
  }
}

void RUN_KEYWORDS() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "run_keywords");
  if (ON_SCREEN) {
    WRITE_INFO("");
    WRITE_INFO(std::string(68, '%'));
  }
  // The last line of each step gives the arguments its action sees; list
  // keywords hold every entry of the file already.
  std::map<double, const ParsedKeywordLine*> plan;
  for (const ParsedKeywordLine& p : batch_lines) {
    auto s = batch_steps().find(p.kw);
    if (s != batch_steps().end()) plan[s->second] = &p;
  }
  // Step 66, the references, runs from the requests (those of the lines and
  // that of an archive input's diffractometer).
  constexpr double references_step = 66;
  bool references_done = false;
  // The messages of each action name the line of its keyword.
  const std::string old_name = keyword_source_name;
  const int old_line = keyword_source_line;
  keyword_batch_run = true;
  for (const auto& [step, line] : plan) {
    if (step > references_step && !references_done) {
      keyword_batch_run = false;
      RUN_BATCH_REFERENCES();
      keyword_batch_run = true;
      references_done = true;
    }
    restore(*line);
    if (step == 17) {
      // The group listing of the batch order builds the group of the symbol
      // given (whatever the line order) before it lists it.
      if (SPGR_KNOWN) SPACE_GROUP_INFO();
      continue;
    }
    RUN_KEYWORD_INTERACTIVE(line->kw);
  }
  keyword_batch_run = false;
  keyword_source_name = old_name;
  keyword_source_line = old_line;
  if (!references_done) RUN_BATCH_REFERENCES();
  batch_lines.clear();
}

bool is_archive_cif_name(std::string_view name) {
  std::string n = L_CASE_STRING(brtl::trim(name));
  std::size_t cut = n.find_last_of("/\\");
  if (cut == std::string::npos && n.find(':') != std::string::npos) cut = n.rfind(':');
  return (cut == std::string::npos ? n : n.substr(cut + 1)) == "archive.cif";
}

void CHECK_CIF_INPUT_FILE(std::string_view name) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "check_CIF_input_file");
  if (is_archive_cif_name(name)) CIF_output_switch = true;
  if (!CIF_output_switch) return;
  PYMOL_flag = false;
  // The reference of the diffractometer named in the settings.
  const std::pair<bool, std::string_view> device_refs[] = {
      {DEVICE_APEX, "APEX"}, {DEVICE_X2S, "X2S"}, {DEVICE_D8V_CU, "D8V_CU"}, {DEVICE_D8V_MO, "D8V_MO"},
      {DEVICE_KCCD, "KCCD"}};
  for (const auto& [device, code] : device_refs)
    if (device) {
      request_reference(code);
      break;
    }
  // The archive file is only tested for access: opened for appending, it is
  // created when missing and an existing one keeps every line.
  const std::string archive = Include_HKL_file ? "archive_tessor_hkl.cif" : "archive_tessor.cif";
  {
    std::ofstream test(archive, std::ios::app);  // by design: only a test of access, nothing is written
    if (!test) {
      WRITE_INFO("");
      WRITE_INFO(" Error opening archive_tessor.cif file. Program will be stopped.");
      WRITE_INFO("");
      END_OF_PROGRAM(1);
    }
  }
  RUN_CIF_WRITER_KEYWORD("ACTA");
  if (CIF_OUTPUT_FILE() != "tessor.cif") {
    WRITE_INFO("");
    WRITE_INFO(" Error opening tessor.cif file. Program will be stopped.");
    WRITE_INFO("");
    END_OF_PROGRAM(1);
  }
  WRITE_CIF_AUTHOR();
}

}  // namespace tessor
