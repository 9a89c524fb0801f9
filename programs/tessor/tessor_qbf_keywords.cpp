// The structure keywords: one input line cut into the keyword and its
// arguments, checked and stored in the job state, and echoed.
#include <algorithm>
#include <cctype>
#include <limits>
#include <cmath>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_hallgen.h"
#include "BRTL_Crystallographic_Symmetry_orbits.h"
#include "BRTL_Crystallographic_Symmetry_set.h"
#include "BRTL_Reflections_Utilities_index.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_stop.h"
#include "tessor_beam_listings.h"
#include "brtl_keyword_commas.h"
#include "brtl_numeric.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "tessor_debug.h"
#include "tessor_diffrac.h"
#include "tessor_files.h"
#include "tessor_interactive.h"
#include "tessor_io_console.h"
#include "tessor_parser.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_structure.h"
#include "tessor_stubs.h"

namespace tessor {

namespace {

constexpr float eight_pi2 = 78.95684f;
constexpr int pcr_file_unit = 60;

using brtl::fmt::format_line;

std::string trimmed(std::string_view s) { return std::string(brtl::trim_right(s)); }
bool contains(std::string_view s, std::string_view t) { return s.find(t) != std::string_view::npos; }

enum class Kw { TITL, CELL, SIZE, WAVE, BEAM, SPGR, GENR, ZUNIT, SFAC, CONT, CHEM, MU, ATOM, HKL, SF_HKL, QVEC, STAR_K,
                SUPERCELL, SYMM, OCC_TYPE, NONE };

struct Spelling {
  const char* name;
  Kw kw;
};

constexpr Spelling spellings[] = {
    {"TITL", Kw::TITL}, {"TITLE", Kw::TITL}, {"CELL", Kw::CELL}, {"CELL_PARAMETERS", Kw::CELL},
    {"SIZE", Kw::SIZE}, {"CRYSTAL_SIZE", Kw::SIZE}, {"WAVE", Kw::WAVE}, {"WAVELENGTH", Kw::WAVE},
    {"WL", Kw::WAVE}, {"LAMBDA", Kw::WAVE}, {"BEAM", Kw::BEAM}, {"JOBTYPE", Kw::BEAM}, {"JOBTYP", Kw::BEAM},
    {"SPGR", Kw::SPGR}, {"SG", Kw::SPGR}, {"SPACE_GROUP", Kw::SPGR}, {"GENR", Kw::GENR}, {"Z", Kw::ZUNIT}, {"ZUNIT", Kw::ZUNIT},
    {"Z_UNIT", Kw::ZUNIT}, {"SFAC", Kw::SFAC}, {"CONT", Kw::CONT}, {"CHEM", Kw::CHEM}, {"CHEM_FORM", Kw::CHEM},
    {"CHEMICAL_FORMULA", Kw::CHEM}, {"MU", Kw::MU}, {"CALC_MU", Kw::MU}, {"MU_CALC", Kw::MU},
    {"ABSORPTION", Kw::MU}, {"ABSORPTION_CALC", Kw::MU}, {"CALC_ABSORPTION", Kw::MU}, {"ATOM", Kw::ATOM},
    {"ATM", Kw::ATOM}, {"HKL", Kw::HKL}, {"SF_HKL", Kw::SF_HKL}, {"SFAC_HKL", Kw::SF_HKL}, {"QVEC", Kw::QVEC},
    {"Q_VEC", Kw::QVEC}, {"Q_VECTOR", Kw::QVEC}, {"KVEC", Kw::QVEC}, {"K_VEC", Kw::QVEC},
    {"K_VECTOR", Kw::QVEC}, {"MOD_VEC", Kw::QVEC}, {"MODULATION_VECTOR", Kw::QVEC}, {"STAR_K", Kw::STAR_K},
    {"SUPERCELL", Kw::SUPERCELL}, {"SYMM", Kw::SYMM}, {"SYM", Kw::SYMM}, {"SYMM_OP", Kw::SYMM},
    {"SYM_OP", Kw::SYMM}, {"SYMMETRY_OPERATOR", Kw::SYMM}, {"OCC_TYPE", Kw::OCC_TYPE},
};

Kw find_keyword(std::string_view k) {
  std::string_view t = brtl::trim_right(k);
  for (const Spelling& s : spellings)
    if (t == s.name) return s.kw;
  return Kw::NONE;
}

// The line buffers of the current call beyond the shared ones.
struct Cut {
  std::string line;  // the line, details word removed
  int n = 0;         // arguments kept (at most 20)
  int words = 0;     // words of the argument text (not capped)
};

std::string arg(int i) { return trimmed(arg_string[static_cast<std::size_t>(i - 1)]); }

// A number of an argument; a value written with its standard deviation in
// parentheses is read without it.
bool read_arg_value(int i, float& v, bool strip_esd = true) {
  std::string a = arg(i);
  if (strip_esd) {
    std::size_t p = a.find('(');
    if (p != std::string::npos && a.find(')') != std::string::npos) a = a.substr(0, p);
  }
  return read_free_real(a, v);
}

// True, with the message of a number that is not finite, when a word of
// `args` after the first `skip` is such a number.
bool refuse_non_finite_words(const std::string& k, std::string_view args, int skip);

// A number written with a decimal comma ("5,593", a word of two runs of
// digits around one comma) reads as two values, 5 and 593, which shifted
// the values after it or left the 593 out without a word: the keyword is
// not taken.  Texts (titles, symbols, operators) are not numbers.
// The blank-separated words of `args` after the first `skip`, each without
// the "NAME=" that may lead it: the words a keyword reads numbers from.
std::vector<std::string> value_words(std::string_view args, int skip) {
  std::istringstream words{std::string(args)};
  std::vector<std::string> out;
  int word = 0;
  for (std::string w; words >> w;) {
    if (word++ < skip) continue;
    if (const std::size_t eq = w.rfind('='); eq != std::string::npos) w = w.substr(eq + 1);
    out.push_back(w);
  }
  return out;
}

bool refuse_decimal_comma(const std::string& k, std::string_view args, int skip) {
  // The comma rule of the keyword readers on the words of the values, all
  // of them taken (a count past a keyword's own is its own warning); the
  // place is told after the text, by the line of the keyword file.
  std::string values;
  int words = 0;
  for (const std::string& w : value_words(args, skip)) {
    values += w + ' ';
    ++words;
  }
  const brtl::bounds::KeywordNumbers commas =
      brtl::bounds::keyword_commas("", 0, k, values, words, brtl::bounds::Commas::end_value);
  if (!commas.refused) return false;
  WRITE_INFO("");
  WRITE_INFO("  ! " + commas.what + ": the keyword is not taken !");
  WRITE_INFO("");
  WHERE_IN_KEYWORD_FILE();
  return true;
}

// A character pasted from a document into or beside a value (a minus sign,
// a no-break or thin space for a blank, "Å" after it) is no number: the
// word was read short or as another value (SUPERCELL 2<U+00A0>1 1 as 2 1
// 1 less one), or the rest of the line was shifted, without a word.  Only
// the words that hold characters past ASCII are looked at: a label O1 is a
// label.
bool refuse_pasted_character(const std::string& k, std::string_view args, int skip) {
  if (std::none_of(args.begin(), args.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    return false;
  std::string why;
  // A text word (a label, an element) glued to the number after it by a
  // pasted blank ("Na<U+00A0>0") hides that number from the line.
  const std::vector<std::string> all = value_words(args, 0);
  for (int t = 0; t < skip && t < static_cast<int>(all.size()) && why.empty(); ++t) {
    const std::string& w = all[static_cast<std::size_t>(t)];
    for (const auto& [space, name] : {std::pair<std::string_view, const char*>{"\xC2\xA0", "U+00A0 (no-break space)"},
                                      std::pair<std::string_view, const char*>{"\xE2\x80\x89", "U+2009 (thin space)"}}) {
      const std::size_t at = w.find(space);
      if (at == std::string::npos) continue;
      const std::string after = w.substr(at + space.size());
      double v = 0.0;
      int got = 0;
      if (at == 0 || after.empty() || brtl::fmt::read_list(after, {v}, &got) != brtl::fmt::read_ok || got != 1) continue;
      why = std::string("a pasted character ") + name + " between the word '" + brtl::bounds::shown_word(w.substr(0, at)) +
            "' and the number '" + brtl::bounds::shown_word(after) + "'";
      break;
    }
  }
  std::string_view before;
  for (const std::string& w : value_words(args, skip)) {
    if (!why.empty()) break;
    const bool past_ascii = std::any_of(w.begin(), w.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (past_ascii) why = brtl::bounds::pasted_in_number(std::string(before) + " " + w);
    if (!why.empty()) break;
    before = w;
  }
  if (why.empty()) return false;
  WRITE_INFO("");
  WRITE_INFO("  ! " + k + ": a value cannot be read as a number: " + why + " !");
  WRITE_INFO("");
  WHERE_IN_KEYWORD_FILE();
  return true;
}

// Where a line of a keyword file went wrong, after the keyword's own message.
void where_in_file() { WHERE_IN_KEYWORD_FILE(); }

void read_error(std::string_view name) {
  WRITE_READ_ERROR_LINE(name);
  where_in_file();
}

void too_few(std::string_view count, std::string_view name) {
  CHECK_ARG_NB(count, name);
  where_in_file();
}

// Reads arguments first..first+count-1 into WORK_REALS from index 1; false
// with the read-error message of `name` when one is not a number.
bool read_args(int first, int count, std::string_view name) {
  var.fill(0.0f);
  for (int i = 0; i < count; ++i) {
    float v = 0.0f;
    if (!read_arg_value(first + i, v)) {
      read_error(name);
      return false;
    }
    var[static_cast<std::size_t>(i)] = v;
  }
  return true;
}

// True, with the message of the wavelength check, when `w` is refused.
bool wavelength_refused(float w) {
  const std::string fault = wavelength_fault(w);
  if (fault.empty()) return false;
  WRITE_INFO("");
  WRITE_INFO("  " + fault + " !!");
  WRITE_INFO("");
  where_in_file();
  return true;
}

std::string cell_line(const brtl::Vec3f& p, const brtl::Vec3f& a) {
  return format_line("(6F12.5)", {p[0], p[1], p[2], a[0], a[1], a[2]});
}

// Bounds of the numbers that count things: formula units and atoms in the
// cell, the indices of a reflection.
constexpr double max_z_unit = 10000.0;
constexpr double max_cell_content = 1.0e6;
constexpr double max_index = 9999.0;
// An occupancy above 1 is kept with a warning, up to the SHELX files' fixed
// values (10 + occupancy, below 20).
constexpr double max_fixed_occupancy = 10.0;
// The multipliers of a supercell along a, b and c (0 stands for 1).
constexpr double max_supercell_mult = 100.0;
// An element of a symmetry operator given as numbers: rotation elements are
// small integers and translations fractions; a coordinate bound holds both.
constexpr double max_operator_element = max_fractional_coordinate;

// ---------------------------------------------------------------- TITL
void do_titl() {
  JOB_TITLE = brtl::trim_right(arg_line);
  if (SHOW_DETAILS) {
    WRITE_INFO("");
    WRITE_INFO("  . TITL: " + JOB_TITLE.tstr());
  }
}

// ---------------------------------------------------------------- CELL
void cell_display() {
  if (SHOW_DETAILS) {
    WRITE_INFO("");
    WRITE_INFO("  > CELL PARAMETERS: " + cell_line(CELL_PARAM.param, CELL_PARAM.angle));
    if (CELL_ESD_KNOWN) WRITE_INFO(std::string(21, ' ') + cell_line(CELL_PARAM_ESD.param_ESD, CELL_PARAM_ESD.angle_ESD));
  }
  CELL_KNOWN = true;
  if (HKL_FILE_KNOWN && !THETA_DONE) CALCUL_THETA();
}

void set_system_after_shelx() {
  int num = SPG.Number;
  if (num != 0) {
    std::string name = CELL_CRYSTAL_SYSTEM.str();
    GET_CRYSTAL_SYSTEM_FROM_SP(num, name);
    CELL_CRYSTAL_SYSTEM = name;
    LATTICE_SYMBOL = SPG.HM_Symbol.view().substr(0, 1);
  } else {
    GET_CRYSTAL_SYSTEM(job_cell());
  }
  CRYSTAL_SYSTEM = CELL_CRYSTAL_SYSTEM.view();
}

void cell_not_available(std::string_view what) {
  WRITE_INFO("");
  WRITE_INFO("  > CELL from " + std::string(what) + ": not available in this build.");
  WRITE_INFO("");
}

// The file form; false when the argument names no cell file.
bool cell_from_file(const std::string& given) {
  int kind = cell_file_kind(given);
  if (kind == 0) return false;
  CELL_FILE_KIND[static_cast<std::size_t>(kind)] = true;
  CELL_FILE_KIND[CELL_FILE_NAMED] = true;
  switch (kind) {
    case CELL_FILE_P4P: P4P_FILE_NAME = given; break;
    case CELL_FILE_M50: M50_FILE_NAME = given; break;
    case CELL_FILE_X: X_FILE_NAME = given; break;
    case CELL_FILE_RMAT: RMAT_FILE_NAME = given; break;
    case CELL_FILE_RED: RED_FILE_NAME = given; break;
    case CELL_FILE_SUM: SUM_FILE_NAME = given; break;
    default: break;
  }
  // The diffractometer and indexing files: the cell is shown once read.
  if (kind == CELL_FILE_P4P || kind == CELL_FILE_M50 || kind == CELL_FILE_X || kind == CELL_FILE_RMAT ||
      kind == CELL_FILE_RED || kind == CELL_FILE_SUM) {
    if (CELL_FROM_DIFFRACTOMETER_FILE(kind, given)) cell_display();
    else where_in_file();
    return true;
  }
  if (!NAMED_INPUT_FOUND(given)) {
    where_in_file();
    return true;
  }
  std::string name = resolve_file_name(given);
  if (kind == CELL_FILE_CIF) {
    CIF_FILE_NAME = given;
    READ_CIF_INPUT_FILE(name, "CELL");
    if (!FILE_READ_OK) {
      cell_not_available("a CIF file");
      return true;
    }
    std::string sys = CELL_CRYSTAL_SYSTEM.str(), hm = CIF_HM_SYMBOL.str();
    CIF_TEXT cif;
    LOAD_CIF_TEXT(name, cif);
    GET_CRYSTAL_SYSTEM_FROM_CIF_FILE(cif, sys);
    GET_HM_FROM_CIF_FILE(cif, hm);
    CELL_CRYSTAL_SYSTEM = sys;
    CIF_HM_SYMBOL = hm;
    LATTICE_SYMBOL = CIF_HM_SYMBOL.view().substr(0, 1);
  } else if (kind == CELL_FILE_INS) {
    INS_FILE_NAME = given;
    READ_INS_INPUT_FILE(name, "CELL");
    set_system_after_shelx();
  } else if (kind == CELL_FILE_PCR) {
    PCR_FILE_NAME = given;
    namespace u = brtl::units;
    const int unit = pcr_file_unit;
    u::close(unit);
    if (u::open(unit, name, {u::Status::Old, u::Action::Read}) == u::io_ok) {
      READ_PCR_INPUT_FILE(unit, "CELL");
      u::close(unit);
    }
  }
  cell_display();
  return true;
}

void do_cell(const Cut& c) {
  // A refused line changes nothing of the job: the cell held before keeps
  // its file, its deviations, its UB matrix and its crystal system.
  diffrac::KeptState before;
  before.keep(CELL_FILE_KIND).keep(UB_KNOWN).keep(CELL_ESD_KNOWN).keep(CELL_CRYSTAL_SYSTEM).keep(CRYSTAL_SYSTEM);
  CELL_FILE_KIND.fill(false);
  UB_KNOWN = false;
  CELL_ESD_KNOWN = false;
  int n = c.n;
  if (n > 0 && contains(arg(1), ".") && cell_from_file(AS_TYPED(arg(1)))) return;
  // The refused line runs no action either (its listing would recompute
  // the cell held before, and a batch run would take the refused line).
  const auto refused = [&before] {
    before.restore();
    KEYWORD_REFUSED = true;
  };
  if (n == 0 || n == 5) {
    // CELL alone is told its arguments and lists the cell held.
    before.restore();
    too_few("6", "CELL");
    return;
  }
  // Missing values completed by the argument count.
  std::vector<std::string> a;
  for (int i = 1; i <= n && i <= 7; ++i) a.push_back(arg(i));
  const char* first_system = nullptr;
  switch (n) {
    case 1: a = {a[0], a[0], a[0], "90.0", "90.0", "90.0"}; first_system = "cubic"; break;
    case 2: a = {a[0], a[0], a[1], "90.0", "90.0", "90.0"}; first_system = "tetragonal"; break;
    case 3: a = {a[0], a[1], a[2], "90.0", "90.0", "90.0"}; first_system = "orthorhombic"; break;
    case 4: a = {a[0], a[1], a[2], "90.0", a[3], "90.0"}; first_system = "monoclinic"; break;
    default: break;
  }
  if (first_system) {
    CELL_CRYSTAL_SYSTEM = first_system;
    CRYSTAL_SYSTEM = first_system;
  }
  // A wavelength comes first with exactly seven values; with more, the cell
  // is the first six and the rest is ignored.
  const int count = n == 7 ? 7 : 6;
  if (n > 7) {
    WRITE_INFO("");
    WRITE_INFO("  ! CELL: " + std::to_string(n) + " values given: the values after the sixth are ignored !");
    where_in_file();
  }
  std::array<float, 7> v{};
  bool esd = false;
  for (int i = 0; i < count; ++i) {
    std::string t = a[static_cast<std::size_t>(i)];
    std::size_t p = t.find('(');
    if (p != std::string::npos && t.find(')') != std::string::npos) {
      t = t.substr(0, p);
      esd = true;
    }
    if (!read_free_real(t, v[static_cast<std::size_t>(i)])) {
      refused();
      read_error("CELL");
      return;
    }
  }
  var.fill(0.0f);
  for (int i = 0; i < count; ++i) var[static_cast<std::size_t>(i)] = v[static_cast<std::size_t>(i)];
  // The seven-value form gives the wavelength first, details or not.
  const int o = count == 7 ? 1 : 0;
  std::array<float, 6> cell{};
  for (int i = 0; i < 6; ++i) cell[static_cast<std::size_t>(i)] = v[static_cast<std::size_t>(i + o)];
  // A rejected cell leaves the cell held before as it was.
  const bool known_before = CELL_KNOWN;
  // A SHELX file's CELL line without a wavelength writes 0 for it: the
  // file's reader took the cell alone, and so does its line as a keyword.
  const bool wave_given = o == 1 && !(shelx_lines_as_keywords && v[0] == 0.0f);
  if (wave_given && wavelength_refused(v[0])) {
    refused();
    return;
  }
  CHECK_CELL_VALUES(cell);
  if (!CELL_KNOWN) {
    refused();
    CELL_KNOWN = known_before;
    where_in_file();
    return;
  }
  if (wave_given) {
    WAVELENGTH = v[0];
    if (SHOW_DETAILS) {
      WRITE_INFO("");
      WRITE_INFO("  > WAVELENGTH (A):" + format_line("(F10.5)", {WAVELENGTH}));
    }
    if (CIF_OUTPUT) WRITE_CIF_FILE("WAVE");
    WAVE_KNOWN = true;
  }
  CELL_PARAM.param = {cell[0], cell[1], cell[2]};
  CELL_PARAM.angle = {cell[3], cell[4], cell[5]};
  // The CELL line of a SHELX file read as a keyword after the file keeps
  // the deviations of the file's ZERR line.
  if (!shelx_lines_as_keywords) cell_without_deviations();
  CELL_ESD_KNOWN = esd;
  GET_CRYSTAL_SYSTEM(cell);
  CRYSTAL_SYSTEM = CELL_CRYSTAL_SYSTEM.view();
  cell_display();
}

// ---------------------------------------------------------------- SIZE
void do_size() {
  if (!read_args(1, 3, "SIZE")) return;
  for (int i = 0; i < 3; ++i)
    if (!KEYWORD_VALUE_IN_RANGE(var[static_cast<std::size_t>(i)], 0.0, diffrac::max_crystal_size_mm, "SIZE", arg(i + 1))) return;
  CRYSTAL_SIZE = {var[0], var[1], var[2]};
  SIZE_KNOWN = true;
}

// ---------------------------------------------------------------- WAVE
struct WaveState {
  float wave = WAVELENGTH;
  bool known = WAVE_KNOWN, anode = ANODE_KNOWN;
  std::array<bool, XRAY_ANODE_COUNT + 1> sel{};
  WaveState() {
    for (int i = 1; i <= XRAY_ANODE_COUNT; ++i) sel[static_cast<std::size_t>(i)] = XRAY_ANODE[static_cast<std::size_t>(i)].selected;
  }
  void restore() const {
    WAVELENGTH = wave;
    WAVE_KNOWN = known;
    ANODE_KNOWN = anode;
    for (int i = 1; i <= XRAY_ANODE_COUNT; ++i) XRAY_ANODE[static_cast<std::size_t>(i)].selected = sel[static_cast<std::size_t>(i)];
  }
};

// The line after the wavelength listing when the anode lock changed the
// typed value.
void tell_wave_lock(float typed) {
  std::string anode = "?";
  for (int i = 1; i <= XRAY_ANODE_COUNT; ++i)
    if (XRAY_ANODE[static_cast<std::size_t>(i)].selected) anode = XRAY_ANODE[static_cast<std::size_t>(i)].label.tstr();
  WRITE_INFO("");
  WRITE_INFO(format_line("(A,F8.5,3A,F8.5,A)", {"  > The wavelength", typed, " is locked to the ", anode,
                                                " K-alpha1 anode line:", WAVELENGTH, " A is used now."}));
  WRITE_INFO("    (lock_wave_value = 0 in the [OPTIONS] section of tessor.ini keeps a typed wavelength)");
}

void do_wave(int n) {
  var.fill(0.0f);
  WaveState before;
  if (BEAM_TYPE.view().substr(0, 6) == "x-rays") GET_X_RADIATION(arg(1));
  if (BEAM_TYPE.view().substr(0, 6) != "x-rays" || !ANODE_KNOWN) {
    float v = 0.0f;
    if (!read_arg_value(1, v, false)) {
      before.restore();
      read_error("WAVE");
      return;
    }
    if (wavelength_refused(v)) {
      before.restore();
      return;
    }
    // One wavelength: further words are not taken, and that is said as for
    // CELL (the rest of a word "1.5,2" is told with every keyword's words).
    if (n > 1) {
      WRITE_INFO("");
      WRITE_INFO("  ! WAVE: " + std::to_string(n) + " values given: the values after the first are ignored !");
      where_in_file();
    }
    WAVELENGTH = v;
  }
  WRITE_WAVE_FEATURES();
  WAVE_KNOWN = true;
  // A wavelength without an anode name is an X-ray one unless the beam is
  // neutrons or electrons; it is locked to an anode near it.  The lock is
  // told, and the CIF item carries the wavelength then in use.
  if (!NEUTRONS_BEAM && !ELECTRONS_BEAM && !ANODE_KNOWN) {
    const float typed = WAVELENGTH;
    INCIDENT_BEAM();
    if (ANODE_KNOWN && WAVELENGTH != typed) tell_wave_lock(typed);
  }
  if (CIF_OUTPUT) WRITE_CIF_FILE("WAVE");
  if (HKL_FILE_KNOWN && !THETA_DONE) CALCUL_THETA();
}

// ---------------------------------------------------------------- BEAM
void beam_second_argument() {
  const bool wave_known = WAVE_KNOWN, energy_known = ENERGY_KNOWN;
  std::string s = U_CASE_STRING(arg(2));
  if (contains(s, "E=")) {
    s = s.substr(2);
    ENERGY_KNOWN = true;
    WAVE_KNOWN = false;
  } else {
    if (contains(s, "WL=")) s = s.substr(3);
    ENERGY_KNOWN = false;
    WAVE_KNOWN = true;
  }
  float v = 0.0f;
  if (!read_free_real(s, v)) return;
  if (!ENERGY_KNOWN && wavelength_refused(v)) {
    WAVE_KNOWN = wave_known;
    ENERGY_KNOWN = energy_known;
    return;
  }
  if (ENERGY_KNOWN) {
    BEAM_ENERGY = v;
    BEAM_ENERGY_TO_WAVELENGTH();
  } else
    WAVELENGTH = v;
}

void do_beam(const Cut& c) {
  std::string w;
  if (!read_free_text(arg(1), 32, w)) {
    read_error("BEAM");
    return;
  }
  w = U_CASE_STRING(brtl::trim(w));
  if (!w.empty() && w[0] == 'X') {
    X_RAYS_BEAM = true;
    NEUTRONS_BEAM = ELECTRONS_BEAM = false;
    BEAM_TYPE = "x-rays";
    GET_X_RADIATION(w);
    if (ANODE_KNOWN || c.n != 2)
      WAVE_KNOWN = true;
    else
      beam_second_argument();
  } else if (w.substr(0, 4) == "NEUT") {
    NEUTRONS_BEAM = true;
    X_RAYS_BEAM = ELECTRONS_BEAM = false;
    BEAM_TYPE = "neutrons";
    if (c.n == 2) beam_second_argument();
  } else if (w.substr(0, 4) == "ELEC") {
    ELECTRONS_BEAM = true;
    X_RAYS_BEAM = NEUTRONS_BEAM = false;
    BEAM_TYPE = "electrons";
    if (c.n == 2) beam_second_argument();
  }
  BEAM_KNOWN = true;
  if (SHOW_DETAILS) {
    WRITE_INFO("    . beam type: " + BEAM_TYPE.tstr());
    if (WAVE_KNOWN)
      WRITE_INFO("    . wavelength (A): " + format_line("(F10.6)", {WAVELENGTH}));
    else if (ENERGY_KNOWN)
      WRITE_INFO((NEUTRONS_BEAM ? "    . energy (meV): " : "    . energy (KeV): ") +
                 format_line("(F10.4)", {BEAM_ENERGY}));
  }
}

// ---------------------------------------------------------------- SPGR
void do_spgr() {
  // A symbol is held whole: one longer than any is refused, not cut.
  if (brtl::trim(arg_line).size() > BRTL_Crystallographic_Symmetry::max_symbol_length) {
    WRITE_INFO("");
    WRITE_INFO(" >>> Erroneous space group !!!");
    WRITE_INFO("     '" + brtl::bounds::shown_word(brtl::trim(arg_line)) + "' is longer than any symbol (" +
               std::to_string(BRTL_Crystallographic_Symmetry::max_symbol_length) + " characters)");
    return;
  }
  SPG_SYMBOL = brtl::trim_right(arg_line);
  group_symbol_typed = true;
  if (SHOW_DETAILS) {
    WRITE_INFO("");
    WRITE_INFO("  > SPACE GROUP : " + SPG_SYMBOL.tstr());
  }
  SPGR_KNOWN = true;
  // A group given by its symbol: GENR lines after it begin a list anew.
  GENR_OPERATORS.clear();
  GIVEN_GROUP_UNKNOWN.clear();
  // The subgroup listing asked for earlier stays on.
  SPGR_LISTING_SWITCHES[0] = SPGR_LISTING_SWITCHES[1] = SPGR_LISTING_SWITCHES[2] = false;
  THETA_DONE = false;
}

// ---------------------------------------------------------------- GENR
// A generator of the job's group, one operator a line (a group no symbol
// names, as Plover writes it): the lines gathered since the last SPGR are
// closed into the group by the library's road for a group given by its
// operators, as a Hall symbol's generators are.  A group a tabulated
// setting has goes by its symbol; one in another setting (an origin moved)
// keeps its operators.
void do_genr() {
  namespace cs = BRTL_Crystallographic_Symmetry;
  const std::string op(brtl::trim(arg_line));
  if (GENR_OPERATORS.size() >= static_cast<std::size_t>(MAX_SYMM_OPS)) {
    WRITE_INFO("");
    WRITE_INFO("  ! Too many generators (max = " + std::to_string(MAX_SYMM_OPS) + "): GENR line ignored !");
    WRITE_INFO("");
    where_in_file();
    GIVEN_GROUP_UNKNOWN = "The group of the GENR lines is not known (more than " + std::to_string(MAX_SYMM_OPS) +
                          " generators)";
    return;
  }
  GENR_OPERATORS.push_back(op);
  if (SHOW_DETAILS) WRITE_INFO("  > GENERATOR : " + op);
  cs::SPACE_GROUP_TYPE g;
  cs::init_err_symm();
  cs::Set_SpaceGroup(std::string(40, ' '), g, std::span<const std::string>(GENR_OPERATORS),
                     static_cast<int>(GENR_OPERATORS.size()), "gen");
  if (cs::err_symm || g.Multiplicity <= 0) {
    GIVEN_GROUP_UNKNOWN = "The group of the GENR lines is not known (" +
                          std::string(brtl::trim(cs::err_symm_mess.view())) + ", generator '" + op + "')";
    WRITE_INFO("");
    WRITE_INFO("  ! " + GIVEN_GROUP_UNKNOWN + " !");
    where_in_file();
    SPGR_KNOWN = false;
    return;
  }
  cs::get_hallsymb_from_gener(g);
  const bool tabulated = g.Number != 0 && brtl::upper(std::string(brtl::trim(g.HM_Symbol.view()))) != "UNKNOWN";
  if (!tabulated) {
    // The group is held by its operators (no symbol names its setting).
    g.Number = 0;
    g.Hall_Symbol = "";
  }
  SPG = g;
  SPG_SYMBOL = tabulated ? std::string(brtl::trim(g.HM_Symbol.view())) : std::string("???");
  SPGR_KNOWN = true;
  GIVEN_GROUP_UNKNOWN.clear();
  THETA_DONE = false;
  if (SHOW_DETAILS) {
    WRITE_INFO("");
    WRITE_INFO(tabulated ? "  > SPACE GROUP : " + SPG_SYMBOL.tstr()
                         : "  > SPACE GROUP : the " + std::to_string(g.Multiplicity) + " operators of the generators");
  }
}

// ---------------------------------------------------------------- ZUNIT
void do_zunit() {
  float z = 0.0f;
  var.fill(0.0f);
  if (!read_arg_value(1, z)) {
    read_error("Zunit");
    return;
  }
  // The Z that holds after a refused line: the one given before, or the 1
  // that a formula and the cell content are worked out with.
  auto z_kept = [] {
    WRITE_INFO(Z_KNOWN ? "  > Z (num. of molecular unit): " + brtl::fmt::free_field(Z_UNIT_REAL, 5, 1) + " is kept."
                       : std::string("  > No Z is given: Z = 1 is used for the formula and the cell content."));
    WRITE_INFO("");
  };
  // Z counts formula units in the cell: positive, and far below this bound.
  if (!(z > 0.0f)) {
    WRITE_INFO("");
    WRITE_INFO("  ! ZUNIT: " + arg(1) + " is not a number of formula units (Z > 0) !");
    WRITE_INFO("");
    where_in_file();
    z_kept();
    return;
  }
  if (!KEYWORD_VALUE_IN_RANGE(z, 0.0, max_z_unit, "ZUNIT", arg(1))) {
    z_kept();
    return;
  }
  var[0] = z;
  Z_UNIT_REAL = z;
  Z_UNIT_OF_CHANGE = 0.0f;  // taken as typed
  WRITE_INFO("");
  WRITE_INFO("  > Z (num. of molecular unit): " + brtl::fmt::free_field(z, 5, 1));
  WRITE_INFO("");
  Z_KNOWN = true;
  if (CHEM_KNOWN)
    for (int i = 1; i <= SPECIES_COUNT; ++i)
      SFAC_UNITS[static_cast<std::size_t>(i)] = z * CHEM_CONTENT[static_cast<std::size_t>(i)];
  if (CIF_OUTPUT) WRITE_CIF_FILE("ZUNIT");
  Z_UNIT = brtl::int_trunc(z);
}

// ---------------------------------------------------------------- SFAC
void unit_missing() {
  WRITE_INFO("  ! UNIT string is missing ! ");
  where_in_file();
}

// The words of a SHELX SFAC or UNIT text, and whether it goes on on the
// next line (a last word "=").
bool shelx_words(std::string text, std::vector<std::string>& words) {
  bool goes_on = false;
  for (std::string w = next_word(text, 64); !w.empty(); w = next_word(text, 64)) {
    goes_on = w == "=";
    if (!goes_on) words.push_back(w);
  }
  return goes_on;
}

// The UNIT line that follows an SFAC line; false when there is none (the
// SFAC line is then dropped).  A keyword file whose next line is another
// keyword ends the program.  The lines of a SHELX file read as keywords
// may name their types over several SFAC lines (each added to `types`)
// and continue UNIT on the lines after it ("=" at the end of a line).
bool next_unit_values(std::vector<std::string>& types, bool types_go_on, std::vector<float>& units) {
  std::string text;
  if (keyword_source == KeywordSource::keyboard) {
    WRITE_INFO("");
    WRITE_INFO("  > Enter UNIT values:  ");
    std::string l;
    if (!READ_INPUT_LINE(l)) {
      unit_missing();
      return false;
    }
    keyword_source_line = input_lines_read();
    text = U_CASE_STRING(brtl::adjustl(l));
    if (text.substr(0, 4) == "UNIT") text = text.substr(4);
    // The record of the typed lines replays as a keyword file: the values
    // follow their SFAC line as its UNIT line.
    if (keyboard_input) write_keyword_record("UNIT " + std::string(brtl::trim(text)));
  } else if (keyword_source == KeywordSource::file) {
    std::string l;
    auto next_line = [&] {
      if (brtl::units::read_line(keyword_source_unit, l) != brtl::units::io_ok) return false;
      ++keyword_source_line;
      l = U_CASE_STRING(brtl::adjustl(l));
      return true;
    };
    auto instruction = [&](std::string_view key) {
      return l.compare(0, key.size(), key) == 0 && (l.size() == key.size() || l[key.size()] == ' ');
    };
    for (;;) {
      if (!next_line()) {
        unit_missing();
        return false;
      }
      if (!shelx_lines_as_keywords || !(types_go_on || instruction("SFAC"))) break;
      std::vector<std::string> more;
      const bool continuation = types_go_on && !instruction("SFAC");
      types_go_on = shelx_words(continuation ? l : l.substr(4), more);
      for (const std::string& w : more) types.push_back(w.substr(0, 6));
      WRITE_INFO("  > " + trimmed(l));
    }
    if (l.substr(0, 4) != "UNIT") {
      unit_missing();
      brtl::stop(1);
    }
    text = l.substr(4);
    WRITE_INFO("  > " + trimmed(l));
    if (shelx_lines_as_keywords) {
      std::vector<std::string> counts;
      while (shelx_words(text, counts) && next_line()) {
        text = l;
        WRITE_INFO("  > " + trimmed(l));
      }
      text.clear();
      for (const std::string& w : counts) text += " " + w;
    }
    WRITE_INFO("");
  } else {
    unit_missing();
    return false;
  }
  const int n = static_cast<int>(types.size());
  units.assign(static_cast<std::size_t>(n), 0.0f);
  std::vector<brtl::fmt::In> items;
  for (float& u : units) items.emplace_back(u);
  int got = 0;
  if (brtl::fmt::read_list(text, items, &got) != brtl::fmt::read_ok || got != n) {
    read_error("UNIT");
    return false;
  }
  for (float u : units)
    if (!std::isfinite(u) || !KEYWORD_VALUE_IN_RANGE(u, 0.0, max_cell_content, "UNIT", format_line("(G0)", {u})))
      return false;
  return true;
}

void do_sfac(const Cut& c) {
  int n = c.words;
  if (n > MAX_SPECIES) {
    WRITE_INFO("");
    WRITE_INFO("  ! Too many species for SFAC (max = " + std::to_string(MAX_SPECIES) + ") !");
    WRITE_INFO("");
    return;
  }
  std::vector<std::string> types;
  std::string rest = arg_line;
  for (int i = 0; i < n; ++i) types.push_back(U_CASE_STRING(next_word(rest, 6)));
  // "=" at the end of a SHELX file's SFAC line: its types go on.
  const bool types_go_on = shelx_lines_as_keywords && !types.empty() && types.back() == "=";
  if (types_go_on) types.pop_back();
  WRITE_INFO("");
  WRITE_INFO("  > " + trimmed(c.line));
  std::vector<float> units;
  if (!next_unit_values(types, types_go_on, units)) return;
  n = static_cast<int>(types.size());
  if (n > MAX_SPECIES) {
    WRITE_INFO("");
    WRITE_INFO("  ! Too many species for SFAC (max = " + std::to_string(MAX_SPECIES) + ") !");
    WRITE_INFO("");
    return;
  }
  SPECIES_COUNT = n;
  for (int i = 1; i <= n; ++i) {
    SFAC_TYPES[static_cast<std::size_t>(i)] = types[static_cast<std::size_t>(i - 1)];
    SFAC_UNITS[static_cast<std::size_t>(i)] = units[static_cast<std::size_t>(i - 1)];
  }
  SFAC_UNIT_KNOWN = true;
  CHEM_KNOWN = CONT_KNOWN = false;
  GET_CONTENT();
}

// ---------------------------------------------------------------- CONT
void do_cont(const Cut& c) {
  int count = c.words / 2;
  if (count > MAX_SPECIES) {
    WRITE_INFO("");
    WRITE_INFO("  ! Too many species for CONT (max = " + std::to_string(MAX_SPECIES) + ") !");
    WRITE_INFO("");
    return;
  }
  std::vector<std::string> types;
  std::vector<float> units;
  std::string rest = arg_line;
  for (int i = 0; i < count; ++i) {
    std::string sym = next_word(rest, 6);
    std::string num = next_word(rest, 64);
    float v = 0.0f;
    if (!read_free_real(num, v)) {
      WRITE_INFO("");
      WRITE_INFO(" ! Wrong format for CONT keyword !");
      WRITE_INFO("");
      where_in_file();
      return;
    }
    if (v < 0.0f) {
      WRITE_INFO("");
      WRITE_INFO("  ! CONT: " + trimmed(num) + " atoms of " + trimmed(sym) + ": a content is not negative !");
      WRITE_INFO("");
      where_in_file();
      return;
    }
    if (!KEYWORD_VALUE_IN_RANGE(v, 0.0, max_cell_content, "CONT", trimmed(num))) return;
    types.push_back(U_CASE_STRING(sym));
    units.push_back(v);
  }
  SPECIES_COUNT = count;
  for (int i = 1; i <= count; ++i) {
    SFAC_TYPES[static_cast<std::size_t>(i)] = types[static_cast<std::size_t>(i - 1)];
    SFAC_UNITS[static_cast<std::size_t>(i)] = units[static_cast<std::size_t>(i - 1)];
  }
  WRITE_INFO("");
  WRITE_INFO("  > " + trimmed(c.line));
  CONT_KNOWN = true;
  CHEM_KNOWN = SFAC_UNIT_KNOWN = false;
  CHEM_FORMULA = trimmed(c.line);
}

// ---------------------------------------------------------------- CHEM
void do_chem() {
  std::string text = arg_line;
  int n = COUNT_WORDS(text);
  const bool identified = SPECIES_IDENTIFIED;
  SPECIES_IDENTIFIED = false;
  DECODE_CHEM_STRING(text, n, true);
  if (SPECIES_IDENTIFIED) return;
  // The formula was refused (its message is written): the state of the
  // formula held before stays.
  where_in_file();
  SPECIES_IDENTIFIED = identified;
}

// ---------------------------------------------------------------- OCC_TYPE
// The kind of the occupancies on the ATOM lines that follow (the QBF writer
// states it): 0 chemical (1 for a full site), 1 site-weighted.
void do_occ_type() {
  const std::string v = trimmed(arg(1));
  if (v != "0" && v != "1") {
    WRITE_INFO("  ! OCC_TYPE: " + v + " is not 0 (chemical occupancies) or 1 (site occupancies) !");
    where_in_file();
    return;
  }
  ATOM_LINE_OCC_TYPE = v == "0" ? 0 : 1;
}

// ---------------------------------------------------------------- ATOM
void do_atom(const Cut& c) {
  if (ATOM_COUNT >= MAX_ATOMS) {
    WRITE_INFO("");
    WRITE_INFO("  ! Too many atoms: at most " + std::to_string(MAX_ATOMS) + " ATOM lines are kept !");
    WRITE_INFO("");
    where_in_file();
    return;
  }
  const int k = ++ATOM_COUNT;
  const std::size_t K = static_cast<std::size_t>(k);
  // A new entry: no value of an atom held there before stays.
  clear_atom_entry(k);
  // The work line: the text behind the keyword without label and type.
  std::string work = brtl::adjustl(c.line.substr(std::min(c.line.size(), brtl::len_trim(keyword))));
  for (int drop = 0; drop < 2; ++drop) {
    std::size_t b = work.find(' ');
    work = brtl::adjustl(b == std::string::npos ? std::string() : work.substr(b));
  }
  // A label longer than a label holds is refused, never cut (two labels
  // cut alike would name one atom).
  if (const std::string too_long = label_too_long(arg(1)); !too_long.empty()) {
    WRITE_INFO("");
    WRITE_INFO("  ! ATOM " + arg(1) + ": the label " + too_long + ": the atom is not taken !");
    WRITE_INFO("");
    where_in_file();
    --ATOM_COUNT;
    return;
  }
  ATOM_LABEL[K] = arg(1);
  ATOM_SYMBOL[K] = arg(2);
  // No element symbol holds a byte past ASCII (a Latin-1 letter, a stray
  // byte of a damaged file): taken, such a type had no scattering factor,
  // and every calculation of the structure was refused later without the
  // line that gave it.  The atom is refused here, with its line.
  if (const std::string type = arg(2);
      std::any_of(type.begin(), type.end(), [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; })) {
    WRITE_INFO("");
    WRITE_INFO("  ! ATOM " + arg(1) + ": the type '" + brtl::bounds::shown_bytes(type) +
               "' holds bytes that are no ASCII (no element symbol has one): the atom is not taken !");
    WRITE_INFO("");
    where_in_file();
    --ATOM_COUNT;
    return;
  }
  for (int i = 3; i <= c.n; ++i) {
    std::string a = arg(i);
    std::size_t p = a.find('(');
    if (p != std::string::npos && a.find(')') != std::string::npos)
      arg_string[static_cast<std::size_t>(i - 1)] = brtl::pad(a.substr(0, p), 64);
  }
  // A number spoilt by a character pasted into it (a letter O for a zero, l
  // for a one: "O.5") is no value left out: the atom kept its place at 0 0 0,
  // or the default ADP, without the line.  The atom is refused, as a value
  // beyond its bound is; a word that is no number at all keeps the readers'
  // own messages below.
  if (!contains(work, "/")) {
    for (int i = 3; i <= std::min(c.n, 7); ++i) {
      const std::string pasted = brtl::bounds::pasted_in_number(arg(i));
      if (pasted.empty()) continue;
      WRITE_INFO("");
      WRITE_INFO("  ! ATOM " + arg(1) + ": a value cannot be read as a number: " + pasted + ": the atom is not taken !");
      WRITE_INFO("");
      where_in_file();
      --ATOM_COUNT;
      return;
    }
  }
  ATOM_BISO[K] = 0.2f;
  ATOM_UISO_GIVEN[K] = 0.2f / eight_pi2;
  ATOM_OCC[K] = 1.0f;
  ATOM_OCC_PERC[K] = 1.0f;
  ATOM_COORD[K] = {0.0f, 0.0f, 0.0f};
  float a_iso = 0.2f;
  // A value beyond its bound refuses the atom: the atoms held stay as they
  // were.
  auto refused = [&](double v, double bound, const std::string& text) {
    // Compared in single precision, as the readers compare the values of
    // their files (the B of a U of 10, 789.5684, is taken).
    if (brtl::bounds::within(static_cast<float>(v), -bound, bound) ||
        KEYWORD_VALUE_IN_RANGE(v, -bound, bound, "ATOM", text))
      return false;
    --ATOM_COUNT;
    return true;
  };
  if (contains(work, "/")) {
    if (!GET_ATOM_COORD(work)) {
      where_in_file();
      return;
    }
    for (float x : ATOM_COORD[K])
      if (refused(x, max_fractional_coordinate, format_line("(G0)", {x}))) return;
    if (refused(ATOM_BISO[K], max_atom_biso, format_line("(G0)", {ATOM_BISO[K]}))) return;
    ATOM_UISO[K] = ATOM_BISO[K] / eight_pi2;
  } else {
    static const char* const axis[3] = {"x", "y", "z"};
    for (int j = 0; j < 3; ++j) {
      float v = 0.0f;
      if (!read_arg_value(3 + j, v)) {
        WRITE_INFO(std::string("... Wrong ") + axis[j] + " atomic coordinate ...");
        where_in_file();
        return;
      }
      if (refused(v, max_fractional_coordinate, arg(3 + j))) return;
      ATOM_COORD[K][static_cast<std::size_t>(j)] = v;
    }
    if (c.n >= 6) {
      float v = 0.0f;
      if (read_arg_value(6, v))
        a_iso = v;
      else
        WRITE_INFO("... Wrong atomic ADP_iso ...");
      // The bound of a B (A^2), or of the U it gives.
      if (refused(a_iso, atom_adp_type == 1 ? max_file_u : max_atom_biso, arg(6))) return;
      // Refined structures can carry such a value: it is kept, and told.
      if (a_iso < 0.0f) {
        WRITE_INFO("  ! ATOM " + arg(1) + ": negative ADP_iso " + arg(6) + " (kept) !");
        where_in_file();
      }
    }
    if (atom_adp_type == 1) {
      ATOM_BISO[K] = a_iso * eight_pi2;
      ATOM_UISO_GIVEN[K] = a_iso;
      ATOM_UISO[K] = a_iso;
    } else {
      ATOM_BISO[K] = a_iso;
      ATOM_UISO[K] = a_iso / eight_pi2;
    }
    if (c.n >= 7) {
      float v = 0.0f;
      const bool read = read_arg_value(7, v);
      // A negative occupancy is none of a site, and no structure file the
      // suite reads takes one: it went into the CIF written, which the CIF
      // reader then refused.
      // (one of 10 or more is refused below, with its own reason)
      if (read && !(v >= 0.0f) && !KEYWORD_VALUE_IN_RANGE(v, 0.0, max_fixed_occupancy, "ATOM", arg(7))) {
        --ATOM_COUNT;
        return;
      }
      // From 10 on a value is no occupancy of a site, and none a SHELX file
      // holds: its fixed value 10 + occupancy reads there as a free
      // variable (10 was written 20.0 and read back as 20).
      if (read && v >= max_fixed_occupancy) {
        WRITE_INFO("");
        WRITE_INFO("  ! ATOM " + arg(1) + ": the occupancy " + arg(7) + " is not below 10: the atom is not taken !");
        WRITE_INFO("");
        where_in_file();
        --ATOM_COUNT;
        return;
      }
      if (read && v > 1.0f) {
        // Refined structures can carry such a value: it is kept, and told.
        WRITE_INFO("  ! ATOM " + arg(1) + ": site occupancy " + arg(7) + " outside 0 to 1 (kept) !");
        where_in_file();
      }
      // An occupancy of the other kind than the setting's is turned into it.
      // The group of a file's SPGR line is set once the file is read: the
      // ratio is taken from the symbol read before this line.
      if (read && ATOM_LINE_OCC_TYPE >= 0 && ATOM_LINE_OCC_TYPE != atom_occ_type) {
        namespace cs = BRTL_Crystallographic_Symmetry;
        cs::SPACE_GROUP_TYPE g = SPG;
        if ((g.Number == 0 || g.SymOp.empty()) && SPGR_KNOWN) cs::Set_SpaceGroup_Aside(SPG_SYMBOL.tstr(), g);
        const int m = g.Multiplicity > 0 && !g.SymOp.empty() ? cs::get_multip_pos_crys(ATOM_COORD[K], g) : 0;
        if (m > 0) {
          const float ratio = static_cast<float>(m) / static_cast<float>(g.Multiplicity);
          v = ATOM_LINE_OCC_TYPE == 0 ? v * ratio : v / ratio;
        }
      }
      if (!read)
        WRITE_INFO("... Wrong atomic site occupancy ...");
      else if (atom_occ_type != 0)
        ATOM_OCC[K] = v;
      else
        ATOM_OCC_PERC[K] = v;
    }
  }
  // A typed atom is isotropic: its equivalent U is its U (B/8pi^2), as the
  // CIF and SHELX writers list it.
  ATOM_UEQ[K] = ATOM_UISO[K];
  const int m = site_multiplicity(ATOM_COORD[K]);
  ATOM_MULT[K] = m;
  // A fraction of the site: the site-weighted occupancy that the PCR and
  // SHELX writers read is made from it, as the file readers make it.
  if (atom_occ_type == 0) set_site_weighted_occupancy(k);
  if (atom_occ_type == 1 && m > 0) {
    const float M = static_cast<float>(SPG.Multiplicity > 0 ? SPG.Multiplicity : 1);
    if (k == 1) {
      OCC_SCALE = M * ATOM_OCC[1] / static_cast<float>(m);
      ATOM_OCC_PERC[1] = 1.0f;
    } else if (OCC_SCALE != 0.0f) {
      ATOM_OCC_PERC[K] = M * ATOM_OCC[K] / static_cast<float>(m) / OCC_SCALE;
    }
  }
  if (SHOW_DETAILS) {
    WRITE_INFO("");
    std::string t = format_line("(A,2A6)", {"  > ATOM: ", ATOM_LABEL[K].view().substr(0, 6),
                                            brtl::adjustr(ATOM_SYMBOL[K].view())});
    for (const float v : {ATOM_COORD[K][0], ATOM_COORD[K][1], ATOM_COORD[K][2], ATOM_BISO[K]}) t += " " + listing_f(v, 9, 6);
    t += " " + listing_f(ATOM_OCC_PERC[K], 8, 4);
    if (SPG.Number != 0) t = trimmed(t) + std::string(5, ' ') + " m = " + format_line("(I3)", {m});
    WRITE_INFO(trimmed(t));
  }
  if (CIF_OUTPUT) {
    CIF_ATOM_INDEX = k;
    if (k == 1) {
      WRITE_CIF_FILE("ATOMS_HEADER");
      WRITE_CIF_FILE("ATOMS_HEADER_LOOP");
    }
    WRITE_CIF_FILE("ATOM");
  }
  // The species of the atoms, each counted with its site multiplicity.
  if (k == 1) {
    SPECIES_COUNT = 1;
    SFAC_TYPES[1] = ATOM_SYMBOL[1].view();
    SFAC_UNITS[1] = static_cast<float>(m);
    return;
  }
  bool seen = false;
  for (int i = 1; i < k && !seen; ++i) seen = ATOM_SYMBOL[static_cast<std::size_t>(i)] == ATOM_SYMBOL[K];
  if (!seen) {
    ++SPECIES_COUNT;
    SFAC_TYPES[static_cast<std::size_t>(SPECIES_COUNT)] = ATOM_SYMBOL[K].view();
    SFAC_UNITS[static_cast<std::size_t>(SPECIES_COUNT)] = static_cast<float>(m);
    return;
  }
  for (int j = 1; j <= SPECIES_COUNT; ++j)
    if (SFAC_TYPES[static_cast<std::size_t>(j)] == ATOM_SYMBOL[K].trimmed()) {
      SFAC_UNITS[static_cast<std::size_t>(j)] += static_cast<float>(m);
      break;
    }
}

// ---------------------------------------------------------------- HKL, SF_HKL
bool next_request(int& count, std::string_view name) {
  if (keyword_source == KeywordSource::keyboard) {
    count = 1;
    return true;
  }
  if (count >= MAX_HKL_REQUESTS) {
    WRITE_INFO("");
    WRITE_INFO("  ! Too many " + std::string(name) + " reflections (max = " + std::to_string(MAX_HKL_REQUESTS) + ") !");
    WRITE_INFO("");
    where_in_file();
    return false;
  }
  ++count;
  return true;
}

void do_hkl() {
  const int before = HKL_COUNT;
  if (!next_request(HKL_COUNT, "HKL")) return;
  if (!read_args(1, 3, "HKL")) {
    HKL_COUNT = before;
    return;
  }
  for (int i = 0; i < 3; ++i)
    if (!KEYWORD_VALUE_IN_RANGE(var[static_cast<std::size_t>(i)], -max_index, max_index, "HKL", arg(i + 1))) {
      HKL_COUNT = before;
      return;
    }
  brtl::Vec3f h{var[0], var[1], var[2]};
  HKL_LIST[static_cast<std::size_t>(HKL_COUNT)] = h;
  std::string t = "  > HKL: " + brtl::fmt::free_field(h[0], 6, 2) + brtl::fmt::free_field(h[1], 6, 2) + brtl::fmt::free_field(h[2], 6, 2);
  if (SPG.Number != 0 && !SPG.SymOp.empty()) {
    if (BRTL_Reflections_Utilities::hkl_absentr(h, SPG)) {
      WRITE_INFO("   Warning: Requested reflection IS a SYSTEMATIC absence in the current space group !");
      --HKL_COUNT;
      return;
    }
    t = trimmed(t) + std::string(5, ' ') + " mult = " +
        format_line("(I3)", {BRTL_Reflections_Utilities::hkl_multr(h, SPG, true)});
  }
  WRITE_INFO(trimmed(t));
}

void do_sf_hkl() {
  const int before = SF_HKL_COUNT;
  if (!next_request(SF_HKL_COUNT, "SF_HKL")) return;
  if (!read_args(1, 3, "SFAC_HKL")) {
    SF_HKL_COUNT = before;
    return;
  }
  for (int i = 0; i < 3; ++i)
    if (!KEYWORD_VALUE_IN_RANGE(var[static_cast<std::size_t>(i)], -max_index, max_index, "SF_HKL", arg(i + 1)) ||
        !KEYWORD_WHOLE_NUMBER(var[static_cast<std::size_t>(i)], "SF_HKL", arg(i + 1))) {
      SF_HKL_COUNT = before;
      return;
    }
  brtl::Vec3f h{var[0], var[1], var[2]};
  SF_HKL_LIST[static_cast<std::size_t>(SF_HKL_COUNT)] = h;
  WRITE_INFO("  > Structure factor calculation for : " + brtl::fmt::free_field(h[0], 6, 2) + brtl::fmt::free_field(h[1], 6, 2) + brtl::fmt::free_field(h[2], 6, 2));
  if (!CELL_KNOWN) {
    WRITE_INFO("");
    WRITE_INFO("   CELL parameters have to be known for structure factor calculation ...");
    WRITE_INFO("");
  }
  SF_HKL_REQUESTED = true;
}

// ---------------------------------------------------------------- QVEC ...
void do_qvec() {
  if (contains(arg_line, "/")) {
    if (!GET_QVEC_COORD(arg_line)) {
      where_in_file();
      return;
    }
  } else {
    if (!read_args(1, 3, "QVEC")) return;
    QVEC = {var[0], var[1], var[2]};
  }
  QVEC_KNOWN = true;
  WRITE_INFO(format_line("(A,3F10.6)", {"  > QVEC: ", QVEC[0], QVEC[1], QVEC[2]}));
}

void do_star_k(const Cut& c) {
  STAR_K_REQUESTED = true;
  // The option word is OW; the longer OWN is taken as well.
  STAR_K_OWN_ROUTINE = c.n > 0 && (arg(1) == "OW" || arg(1) == "OWN");
  WRITE_INFO("  > STAR_K");
}

void do_supercell(const Cut& c) {
  if (!read_args(1, 3, "SUPERCELL")) return;
  for (int i = 0; i < 3; ++i)
    if (!KEYWORD_VALUE_IN_RANGE(var[static_cast<std::size_t>(i)], 0.0, max_supercell_mult, "SUPERCELL", arg(i + 1)) ||
        !KEYWORD_WHOLE_NUMBER(var[static_cast<std::size_t>(i)], "SUPERCELL", arg(i + 1)))
      return;
  for (int i = 0; i < 3; ++i) {
    int m = static_cast<int>(std::trunc(var[static_cast<std::size_t>(i)]));
    SUPERCELL_MULT[static_cast<std::size_t>(i)] = m == 0 ? 1 : m;
  }
  SUPERCELL_KNOWN = true;
  // A structure refused before stays refused in the supercell's cell.
  const bool refused_before = structure_refusal_held();
  WRITE_SUPERCELL();
  if (refused_before) carry_structure_refusal();
  if (c.n > 3 && arg(4) == "PCR") SUPERCELL_PCR = true;
}

void do_symm() {
  if (SYMM_OP_COUNT >= MAX_SYMM_OPS) {
    WRITE_INFO("");
    WRITE_INFO("  ! Too many symmetry operators (max = " + std::to_string(MAX_SYMM_OPS) + "): SYMM line ignored !");
    WRITE_INFO("");
    where_in_file();
    return;
  }
  const std::size_t j = static_cast<std::size_t>(++SYMM_OP_COUNT);
  SYMM_OP_XYZ[j] = {};
  std::string t = brtl::adjustl(L_CASE_STRING(arg_line));
  if (contains(t, "x")) {
    t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
    if (!contains(t, ",")) {
      WRITE_INFO("");
      WRITE_INFO("   Bad input format of symmetry operator: use comma !!");
      WRITE_INFO("");
      where_in_file();
      return;
    }
    split_operator(t, SYMM_OP_XYZ[j]);
    SYMM_KNOWN = SYMM_AS_TEXT = true;
    SYMM_AS_MATRIX = false;
    return;
  }
  // The matrix form is twelve numbers: "1,5" among them is a decimal comma
  // that shifted the others.
  if (refuse_decimal_comma("SYMM", arg_line, 0)) {
    --SYMM_OP_COUNT;
    return;
  }
  std::array<float, 12> v{};
  int got = 0;
  if (brtl::fmt::read_list(t, {std::span<float>(v)}, &got) != brtl::fmt::read_ok || got != 12) {
    read_error("SYMM");
    return;
  }
  // A number that is not finite or beyond the bound refuses the operator:
  // no entry is made of it.
  bool refused = refuse_non_finite_words("SYMM", arg_line, 0);
  for (int i = 0; i < 12 && !refused; ++i) {
    const float x = v[static_cast<std::size_t>(i)];
    const std::string word = COUNT_WORDS(arg_line) == 12 ? arg(i + 1) : format_line("(G0)", {x});
    refused = !KEYWORD_VALUE_IN_RANGE(x, -max_operator_element, max_operator_element, "SYMM", word);
  }
  if (refused) {
    --SYMM_OP_COUNT;
    return;
  }
  for (int r = 0; r < 3; ++r) {
    for (int col = 0; col < 3; ++col)
      SYMM_OP_ROT[j][static_cast<std::size_t>(r)][static_cast<std::size_t>(col)] = v[static_cast<std::size_t>(4 * r + col)];
    SYMM_OP_TRANS[j][static_cast<std::size_t>(r)] = v[static_cast<std::size_t>(4 * r + 3)];
  }
  SYMM_KNOWN = SYMM_AS_MATRIX = true;
  SYMM_AS_TEXT = false;
}

}  // namespace

// The keywords whose arguments are texts (titles, symbols, formulas), and
// those whose first words are (the label and type of ATOM).
int leading_text_words(std::string_view k) {
  for (std::string_view t : {"TITL", "TITLE", "SPGR", "SG", "SPACE_GROUP", "GENR", "CHEM", "CHEM_FORM", "CHEMICAL_FORMULA",
                             "SFAC", "SYMM", "SYM", "SYMM_OP", "SYM_OP", "SYMMETRY_OPERATOR", "REM", "COMM"})
    if (k == t) return 1000;
  return k == "ATOM" || k == "ATM" ? 2 : 0;
}

namespace {

// A line whose argument count its keyword refuses: the count is told first
// (the keyword's own warning), before any of its words is read as a number.
bool argument_count_refused(std::string_view k, int words) {
  if (one_of(k, {"FIND_HKL", "SEARCH_HKL", "TRANSLATION", "TRANSLATE", "MOVE", "SIZE", "CRYSTAL_SIZE", "HKL", "SF_HKL",
                 "SFAC_HKL", "QVEC", "Q_VEC", "Q_VECTOR", "KVEC", "K_VEC", "K_VECTOR", "MOD_VEC", "MODULATION_VECTOR",
                 "SUPERCELL"}))
    return words < 3;
  if (one_of(k, {"ATOM", "ATM"})) return words < 5;
  if (one_of(k, {"CELL", "CELL_PARAMETERS"})) return words == 5;
  if (one_of(k, {"DIAG", "DIAG_MAT", "DIAG_MATR", "DIAG_MATRIX"})) return words != 9;
  if (one_of(k, {"UB_MAT", "UB_MATRIX"})) return words >= 2 && words <= 8;
  if (one_of(k, {"MAT", "MATR", "MATRIX", "TRANS", "TRANSF"})) return words >= 4 && words <= 8;
  return false;
}

// A word of values joined by commas ("5,6,7", "5.1,6.2"; not a number with
// a decimal comma, refused above) is one argument, whose read takes its first
// value: the rest of the word is not used, and that is said.
void tell_rest_of_word_ignored(const std::string& k, std::string_view args, int skip) {
  for (const std::string& w : value_words(args, skip)) {
    const std::size_t comma = w.find(',');
    if (comma == std::string::npos || comma == 0 || brtl::decimal_comma(w)) continue;
    std::stringstream parts(w);
    int values = 0;
    bool numbers = true;
    for (std::string p; numbers && std::getline(parts, p, ',');) {
      if (p.empty()) continue;
      float v = 0.0f;
      numbers = read_free_real(p, v);
      ++values;
    }
    if (!numbers || values < 2) continue;
    WRITE_INFO("");
    WRITE_INFO("  ! " + k + ": " + w + " is one argument (values are separated by blanks): its first value, " +
               w.substr(0, comma) + ", is read and the rest of the word, " + w.substr(comma) + ", is ignored !");
    where_in_file();
  }
}

}  // namespace

// The keywords that read their numbers from the whole line, a comma
// separating them as a blank does (the two vectors of DIR_ANG and REC_ANG).
bool reads_the_line_as_a_list(std::string_view k) {
  return one_of(k, {"DIR_ANG", "DIRANG", "DIRECT_ANGLE", "REC_ANG", "RECANG", "RECIPROCAL_ANGLE"});
}

bool refuse_non_finite(const std::string& k, std::string_view args) {
  const int skip = leading_text_words(k);
  if (skip >= 1000) return false;
  // Too few words may be a blank pasted between two numbers: that is said
  // before the count is.
  if (argument_count_refused(k, COUNT_WORDS(args)))
    return !shelx_lines_as_keywords && refuse_pasted_character(k, args, skip);
  // The lines of a SHELX file read as keywords: its reader checked the
  // values it takes, and its instructions (PLAN, L.S., ...) are its own.
  if (shelx_lines_as_keywords) return refuse_non_finite_words(k, args, skip);
  if (refuse_decimal_comma(k, args, skip) || refuse_pasted_character(k, args, skip) ||
      refuse_non_finite_words(k, args, skip))
    return true;
  if (!reads_the_line_as_a_list(k)) tell_rest_of_word_ignored(k, args, skip);
  return false;
}

namespace {

bool refuse_non_finite_words(const std::string& k, std::string_view args, int skip) {
  int word = 0;
  std::size_t i = 0;
  while (i < args.size()) {
    while (i < args.size() && (args[i] == ' ' || args[i] == ',')) ++i;
    std::size_t e = i;
    while (e < args.size() && args[e] != ' ' && args[e] != ',') ++e;
    if (e == i) break;
    std::string w(args.substr(i, e - i));
    i = e;
    if (word++ < skip) continue;
    // A value after "NAME=", and one written with its standard deviation.
    const std::size_t eq = w.rfind('=');
    if (eq != std::string::npos) w = w.substr(eq + 1);
    const std::size_t par = w.find('(');
    if (par != std::string::npos && par > 0) w = w.substr(0, par);
    double v = 0.0;
    int got = 0;
    const int st = brtl::fmt::read_list(w, {v}, &got);
    if (st == brtl::fmt::read_ok && got != 1) continue;
    if (st != brtl::fmt::read_ok && st != brtl::fmt::read_overflow) continue;  // not a number: the keyword's own
    if (st == brtl::fmt::read_ok && std::isfinite(v) &&
        std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max()))
      continue;
    WRITE_INFO("");
    WRITE_INFO("  ! " + k + ": " + w + " is not a finite number: the keyword is not taken !");
    WRITE_INFO("");
    where_in_file();
    return true;
  }
  return false;
}

}  // namespace

bool is_qbf_keyword(std::string_view k) { return find_keyword(k) != Kw::NONE; }

bool qbf_keyword_has_action(std::string_view k) {
  Kw w = find_keyword(k);
  return w == Kw::MU || w == Kw::SF_HKL || w == Kw::STAR_K;
}

void IDENTIFICATION_QBF_KEYWORDS(std::string_view line_in) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "IDENTIFICATION_QBF_KEYWORDS");
  Cut c;
  c.line = brtl::pad(line_in, std::max<std::size_t>(256, line_in.size()));
  if (!no_details) SHOW_DETAILS = true;

  // The keyword: the first word, without a trailing "=".
  std::string kw;
  read_free_text(c.line, 32, kw);
  kw = brtl::adjustl(kw);
  std::size_t kn = brtl::len_trim(kw);
  if (kn > 0 && kw[kn - 1] == '=') kw[--kn] = ' ';
  keyword = brtl::pad(kw, 32);
  std::size_t first = c.line.find_first_not_of(' ');
  std::size_t from = (first == std::string::npos ? 0 : first) + kn;
  std::string rest = brtl::adjustl(from < c.line.size() ? c.line.substr(from) : std::string());
  if (!rest.empty() && rest[0] == '=') rest = brtl::adjustl(rest.substr(1));
  arg_line = brtl::pad(rest, std::max<std::size_t>(256, rest.size()));
  for (auto& a : arg_string) a.assign(64, ' ');
  c.words = COUNT_WORDS(arg_line);
  c.n = std::min<int>(c.words, static_cast<int>(arg_string.size()));
  if (c.n > 0) GET_ARG_STRING(arg_line, c.n, arg_string);

  // A details word anywhere among the arguments switches the detail lines
  // off for this line and is no argument.
  if (c.n > 0) {
    for (const char* word : {"NO_DETAILS", "NO_DET", "NO_OUT"}) {
      if (!contains(arg_line, word)) continue;
      arg_line = brtl::pad(REPLACE_STRING_BY(arg_line, word, ""), arg_line.size());
      c.line = brtl::pad(REPLACE_STRING_BY(c.line, word, ""), c.line.size());
      SHOW_DETAILS = false;
      --c.words;
      c.n = std::min<int>(c.words, static_cast<int>(arg_string.size()));
      for (auto& a : arg_string) a.assign(64, ' ');
      GET_ARG_STRING(arg_line, c.n, arg_string);
      for (int i = 0; i < c.n; ++i)
        arg_string[static_cast<std::size_t>(i)] = U_CASE_STRING(arg_string[static_cast<std::size_t>(i)]);
      break;
    }
  }

  // The record of the typed lines.
  if (keyboard_input) write_keyword_record(trimmed(c.line));

  // A number that is not finite is refused for every keyword, whichever
  // parser would take it: nothing is stored or computed from the line.
  KEYWORD_REFUSED = false;
  if (refuse_non_finite(trimmed(keyword), arg_line)) {
    KEYWORD_REFUSED = true;
    return;
  }

  const Kw w = find_keyword(keyword);
  const int n = c.n;
  switch (w) {
    case Kw::TITL: do_titl(); break;
    case Kw::CELL: do_cell(c); break;
    case Kw::SIZE:
      if (n < 3) too_few("3", "SIZE"); else do_size();
      break;
    case Kw::WAVE:
      if (n == 0) too_few("0", "WAVE"); else do_wave(n);
      break;
    case Kw::BEAM:
      if (n == 0) too_few("0", "BEAM"); else do_beam(c);
      break;
    case Kw::SPGR:
      if (n == 0) too_few("0", "SPGR"); else do_spgr();
      break;
    case Kw::GENR:
      if (n == 0) too_few("0", "GENR"); else do_genr();
      break;
    case Kw::ZUNIT:
      if (n == 0) too_few("0", "ZUNIT"); else do_zunit();
      break;
    case Kw::SFAC:
      if (n == 0) too_few("0", "SFAC"); else do_sfac(c);
      break;
    case Kw::CONT:
      if (n == 0) too_few("0", "CONT"); else do_cont(c);
      break;
    case Kw::CHEM:
      if (n == 0) too_few("0", "CHEM"); else do_chem();
      break;
    case Kw::MU: MU_REQUESTED = true; break;
    case Kw::ATOM:
      if (n < 5) too_few("5", "ATOM"); else do_atom(c);
      break;
    case Kw::HKL:
      if (n < 3) too_few("3", "HKL"); else do_hkl();
      break;
    case Kw::SF_HKL:
      if (n < 3) too_few("3", "SFAC_HKL"); else do_sf_hkl();
      break;
    case Kw::QVEC:
      if (n < 3) too_few("3", "QVEC"); else do_qvec();
      break;
    case Kw::STAR_K: do_star_k(c); break;
    case Kw::SUPERCELL:
      if (n < 3) too_few("3", "SUPERCELL"); else do_supercell(c);
      break;
    case Kw::SYMM:
      if (n == 0) too_few("0", "SYMM"); else do_symm();
      break;
    case Kw::OCC_TYPE:
      if (n == 0) too_few("0", "OCC_TYPE"); else do_occ_type();
      break;
    case Kw::NONE: not_library_keyword = true; break;
  }
}

}  // namespace tessor
