/*
 * Takes a keyword line through two stages: identification splits it into the shared keyword,
 * arg_line, arg_string and nb_arg and offers the keyword to one group of handlers after another,
 * and the run stage offers it to a second chain that does the work. In both chains the first
 * handler that answers true ends the search. The stages communicate through shared state, so a
 * line has to be identified before it is run, and KEYWORD_RUN_STARTS sets the mark from which
 * refused files stop the program. Around this stand argument readers, messages on bad values, and
 * the two files that record the keywords.
 */
#include "tessor_parser.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <set>

#include "BRTL_Crystallographic_Symmetry.h"
#include "brtl_format.h"
#include "brtl_spoilt_keyword.h"
#include "brtl_text.h"
#include "brtl_stop.h"
#include "brtl_units.h"
#include "tessor_debug.h"
#include "tessor_beam_listings.h"
#include "tessor_diffrac.h"
#include "tessor_element_data.h"
#include "help/tessor_help.h"
#include "tessor_fractions.h"
#include "tessor_io_console.h"
#include "tessor_keywords.h"
#include "tessor_sfcalc.h"
#include "report_driver.h"
#include "tessor_cif.h"
#include "tessor_cif_write.h"
#include "tessor_fcf.h"
#include "nreport.h"
#include "tessor_reflections.h"
#include "search_hkl.h"
#include "tessor_command_state.h"
#include "tessor_state.h"
#include "tessor_calculations.h"
#include "tessor_dist.h"
#include "tessor_recip_chem.h"
#include "tessor_references.h"
#include "tessor_transf.h"
#include "tessor_strings.h"
#include "tessor_structure.h"
#include "tessor_structure_keywords.h"
#include "tessor_system_keywords.h"
#include "tessor_writers.h"

namespace tessor {

namespace {

std::string trimmed(std::string_view s) { return std::string(brtl::trim_right(s)); }

// Words that the parsers accept and that have no action: the leave words
// reaching the parser as a line and the comment keywords.
bool silent_keyword(std::string_view k) {
  return k == "END" || k == "EXIT" || k == "QUIT" || k == "REM" || k == "!" || k == "#";
}

}  // namespace

// Reads one word: quoted text up to its closing quote, or to the end when the quote is not closed,
// else the characters before the next blank, comma or slash. From "a/b" it takes a, and from
// "'a/b' c" it takes a/b. Blank text gives false and a value of len blanks, so value is set in
// either case.
bool read_free_text(std::string_view text, std::size_t len, std::string& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) {
    value.assign(len, ' ');
    return false;
  }
  std::string v;
  char c = text[i];
  if (c == '\'' || c == '"') {
    std::size_t j = text.find(c, i + 1);
    v = std::string(text.substr(i + 1, j == std::string_view::npos ? std::string_view::npos : j - i - 1));
  } else {
    // A text that begins with a comma or slash yields an empty word here and still returns true,
    // so true does not promise a non-blank value.
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != ',' && text[j] != '/') ++j;
    v = std::string(text.substr(i, j - i));
  }
  value = brtl::pad(v, len);
  return true;
}

void WHERE_IN_KEYWORD_FILE() {
  // A typed line is named by its line of the standard input (the prompt
  // counts every line read there, blank ones too).
  if (keyword_source == KeywordSource::keyboard && !keyword_batch_run && keyword_source_line > 0) {
    WRITE_INFO("   >> in the standard input, line " + std::to_string(keyword_source_line));
    WRITE_INFO("");
    return;
  }
  if ((keyword_source != KeywordSource::file && !keyword_batch_run) || keyword_source_name.empty()) return;
  WRITE_INFO("   >> in file " + keyword_source_name + ", line " + std::to_string(keyword_source_line));
  WRITE_INFO("");
}

std::string SPOILT_KEYWORD_TOLD(std::string_view line) {
  const std::string_view word = brtl::bounds::spoilt_keyword(line);
  if (word.empty()) return {};
  // A keyword joined to its first number by a space pasted from a document
  // ("QVEC<U+00A0>0.1").
  if (const brtl::bounds::JoinedName j = brtl::bounds::joined_name(word); !j.pasted.empty())
    return "the keyword " + brtl::bounds::shown_word(j.name) + " is joined to its number: " + j.pasted;
  return brtl::bounds::spoilt_keyword_told(word);
}

// True means that the line has been reported and the caller must drop it; false prints nothing.
bool SPOILT_KEYWORD_REFUSED(std::string_view line) {
  const std::string told = SPOILT_KEYWORD_TOLD(line);
  if (told.empty()) return false;
  WRITE_INFO("");
  WRITE_INFO("  ! " + told + ": the line is not taken !");
  WRITE_INFO("");
  WHERE_IN_KEYWORD_FILE();
  return true;
}

bool KEYWORD_VALUE_IN_RANGE(double v, double lo, double hi, std::string_view keyword, std::string_view text) {
  // Both ends count as in range. A NaN fails both comparisons and is refused like a value outside.
  if (v >= lo && v <= hi) return true;
  auto g = [](double x) {
    std::string s = brtl::fmt::format_line("(G0)", {x});
    // Zeros are dropped only after a decimal point, so 90.00000 is shown as 90 while a whole 100
    // keeps its zeros; with an exponent the text is left alone, as its last zeros may belong to
    // the power.
    if (s.find('.') != std::string::npos && s.find('E') == std::string::npos) {
      while (!s.empty() && s.back() == '0') s.pop_back();
      if (!s.empty() && s.back() == '.') s.pop_back();
    }
    return s;
  };
  WRITE_INFO("");
  WRITE_INFO("  ! " + std::string(brtl::trim(keyword)) + ": " + std::string(brtl::trim(text)) + " is out of range (" +
             g(lo) + " to " + g(hi) + ") !");
  WRITE_INFO("");
  WHERE_IN_KEYWORD_FILE();
  return false;
}

bool KEYWORD_WHOLE_NUMBER(double v, std::string_view keyword, std::string_view text) {
  // An infinity equals its own truncation and passes, so this test does not replace a range check;
  // a NaN does not pass.
  if (std::trunc(v) == v) return true;
  WRITE_INFO("");
  WRITE_INFO("  ! " + std::string(brtl::trim(keyword)) + ": " + std::string(brtl::trim(text)) + " is not a whole number !");
  WRITE_INFO("");
  WHERE_IN_KEYWORD_FILE();
  return false;
}

bool read_free_real(std::string_view text, float& value) {
  float v = 0.0f;
  int n = 0;
  int st = brtl::fmt::read_list(text, {v}, &n);
  // Text that fails to read or does not give exactly one number leaves value as it was, so a
  // caller can preset a default.
  if (st != brtl::fmt::read_ok || n != 1) return false;
  value = v;
  return true;
}

void GET_ARG_STRING(std::string_view text, int count, std::span<std::string> words) {
  std::string work = brtl::pad(text, std::max<std::size_t>(256, text.size()));
  for (int i = 0; i < count && i < static_cast<int>(words.size()); ++i) {
    work = brtl::adjustl(work);
    std::size_t k = work.find(' ');
    if (k == std::string::npos) k = work.size();
    words[i] = brtl::pad(std::string_view(work).substr(0, k), 64);
    work = work.substr(k);
  }
}

void TELL_WORDS_PAST_BOUND(std::string_view kw, std::string_view args) {
  // The system commands read their text whole.
  static const std::set<std::string, std::less<>> whole = {"SYST", "CMD", "COMMAND", "DOS", "DOS_COMMAND"};
  if (whole.count(kw) != 0) return;
  const int words = COUNT_WORDS(args);
  const int held = static_cast<int>(arg_string.size());
  if (words <= held) return;
  // arg_string stops at its own size, so the line is split again into a list long enough for all
  // its words, and those from held on are named.
  std::vector<std::string> more(static_cast<std::size_t>(words));
  GET_ARG_STRING(args, words, more);
  std::string ignored;
  for (int i = held; i < words; ++i)
    ignored += (ignored.empty() ? "" : " ") + std::string(brtl::trim(more[static_cast<std::size_t>(i)]));
  WRITE_INFO("");
  WRITE_INFO("  ! " + std::string(kw) + ": a keyword takes at most " + std::to_string(held) +
             " words after it; ignored: " + ignored + " !");
  WRITE_INFO("");
}

// Gives back the user's own spelling of a word that was parsed in capitals. With "file abc.cif"
// typed, ABC.CIF is found at position 5 of the upper-cased line and abc.cif is cut from the typed
// one, which relies on both lines having the same length. A word not found is returned as it came
// in.
std::string AS_TYPED(std::string_view parsed) {
  const std::string& typed = typed_input_line;
  const std::string upper = brtl::upper(typed);
  // The keyword's own letters are passed over: a name spelt as a keyword
  // word is looked for in the arguments.
  const std::size_t after = std::min(upper.size(), upper.find_first_not_of(' ') == std::string::npos
                                                       ? upper.size()
                                                       : upper.find_first_of(" =", upper.find_first_not_of(' ')));
  const std::size_t at = parsed.empty() ? std::string::npos : upper.find(parsed, after);
  if (at == std::string::npos) return std::string(parsed);
  return typed.substr(at, parsed.size());
}

namespace {
void identify_keyword(std::string_view line);
}

void IDENTIFICATION_KEYWORDS(std::string_view line) {
  // Cleared before the parse, since a refusal raises it during the parse and the test below must
  // be about this line.
  EXTRA_WORDS_REFUSED = false;
  identify_keyword(line);
  // A line its keyword refused for its words (too_many_arguments) has told
  // them; an unknown keyword is told as such.
  if (!EXTRA_WORDS_REFUSED && !unknown_keyword) TELL_WORDS_PAST_BOUND(trimmed(keyword), arg_line);
}

namespace {

void identify_keyword(std::string_view line) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "identification_keywords (" + trimmed(line) + ")");
  // Old words and numbers are wiped, so a short line cannot inherit arguments from the line
  // before.
  for (auto& a : arg_string) a.assign(64, ' ');
  var.fill(0.0f);
  std::string kw;
  read_free_text(line, 32, kw);
  kw = brtl::adjustl(kw);
  std::size_t n = brtl::len_trim(kw);
  // Covers "WAVE= 1.54", where the sign sticks to the keyword: it is cut to WAVE and n falls to 4,
  // so the sign stays at the head of the rest and is removed below, as it is for "WAVE = 1.54".
  if (n > 0 && kw[n - 1] == '=') {
    kw[n - 1] = ' ';
    --n;
  }
  keyword = kw;
  n = brtl::len_trim(keyword);
  // The cut counts n characters from the start of the line, so the keyword has to begin in the
  // first column; leading blanks would leave its last letters among the arguments.
  std::string rest = n < line.size() ? std::string(line.substr(n)) : std::string();
  rest = brtl::adjustl(brtl::pad(rest, std::max<std::size_t>(256, rest.size())));
  rest = REMOVE_QUOTES(rest);
  if (!rest.empty() && rest[0] == '=') rest = brtl::adjustl(rest.substr(1) + " ");
  arg_line = brtl::pad(rest, std::max<std::size_t>(256, rest.size()));
  // Words beyond arg_string are not counted here but remain in arg_line, which is what lets
  // TELL_WORDS_PAST_BOUND name them.
  nb_arg = std::min(COUNT_WORDS(arg_line), static_cast<int>(arg_string.size()));
  if (nb_arg > 0) GET_ARG_STRING(arg_line, nb_arg, arg_string);

  std::string k = trimmed(keyword);
  // The CIF output switch is set as the line is read, so that a keyword
  // file parsed for a batch run has it for the run's listings.
  if (k == "ACTA" || k == "CIF" || k == "ACTA_OFF" || k == "CIF_OFF") {
    RUN_CIF_WRITER_KEYWORD(k);
    return;
  }
  // The words and their count are shared state set above, so the chain must come after the split.
  // The order decides who gets a spelling that two groups would accept.
  if (IDENTIFICATION_STRUCTURE_FILE_KEYWORDS(k)) return;
  if (IDENTIFICATION_ELEMENT_KEYWORDS(k)) return;
  if (IDENTIFICATION_CELL_SYMMETRY_KEYWORDS(k)) return;
  if (IDENTIFICATION_GEOMETRY_KEYWORDS(k)) return;
  if (IDENTIFICATION_RECIP_CHEM_KEYWORDS(k)) return;
  if (IDENTIFICATION_TRANSF_KEYWORDS(k)) return;
  if (IDENTIFICATION_DIFFRACTOMETER_KEYWORDS(k)) return;
  if (IDENTIFICATION_REFERENCE_KEYWORDS(k)) return;
  if (IDENTIFICATION_SFCALC_KEYWORDS(k)) return;
  if (IDENTIFICATION_SYSTEM_KEYWORDS(k, line)) return;
  if (IDENTIFICATION_WRITER_KEYWORDS(k)) return;
  if (IDENTIFICATION_HELP_KEYWORDS(k)) return;
  if (k == "STRUCT" || k == "STRUCTURE_FACTOR" || k == "FSTR") {
    // Only its argument is checked: the keyword has no action.
    if (nb_arg < 1) CHECK_ARG_NB("0", "STRUCTURE_FACTOR");
    return;
  }
  if (is_calculator_keyword(k) || is_library_keyword(k) || silent_keyword(k)) return;
  unknown_keyword = true;
}

}  // namespace

namespace {

// Files refused when the keyword run began (see KEYWORD_RUN_STARTS).
std::size_t input_faults_before = 0;

void run_keyword_action(const std::string& k) {
  // After a change of setting whose structure is refused in the new cell,
  // nothing is computed from the group or atoms of the old one.
  if (uses_structure_in_cell(k) && refused_for_structure_of_old_cell(k)) return;
  if (RUN_STRUCTURE_FILE_KEYWORD(k)) return;
  if (RUN_ELEMENT_KEYWORD(k)) return;
  if (RUN_CELL_SYMMETRY_KEYWORD(k)) return;
  if (RUN_GEOMETRY_KEYWORD(k)) return;
  if (RUN_RECIP_CHEM_KEYWORD(k)) return;
  if (RUN_TRANSF_KEYWORD(k)) return;
  if (RUN_DIFFRACTOMETER_KEYWORD(k)) return;
  if (RUN_BEAM_LISTING_KEYWORD(k)) return;
  if (RUN_REFERENCE_KEYWORD(k)) return;
  if (RUN_SFCALC_KEYWORD(k)) return;
  if (RUN_SYSTEM_KEYWORD(k)) return;
  if (RUN_WRITER_KEYWORD(k)) return;
  if (RUN_HELP_KEYWORD(k)) return;
  if (RUN_REFLECTION_KEYWORD(k)) return;
  if (RUN_REFLECTION_ANALYSIS_KEYWORD(k)) return;
  if (RUN_CIF_WRITER_KEYWORD(k)) return;
  if (RUN_CIF_KEYWORD(k)) return;
  if (RUN_FCF_KEYWORD(k)) return;
  if (RUN_REPORT_KEYWORD(k)) return;
  if (RUN_NREPORT_KEYWORD(k)) return;
  if (is_qbf_keyword(k) && !qbf_keyword_has_action(k)) return;  // the keyword only sets the job state
  // Accepted without an action.
  if (k == "GEN_SAT" || k == "STRUCT" || k == "STRUCTURE_FACTOR" || k == "FSTR") return;
  // Reached when no handler claimed the keyword. A spelling in none of these lists gets no message
  // here; flagging unknown keywords is the work of the parse.
  if (is_calculator_keyword(k) || is_library_keyword(k) || is_qbf_keyword(k)) {
    WRITE_INFO("");
    WRITE_INFO("  > " + k + " keyword: not available in this build.");
    WRITE_INFO("");
  }
}

}  // namespace

void KEYWORD_RUN_STARTS() { input_faults_before = brtl::units::input_fault_count(); }

namespace {
bool input_missing = false;  // the last input fault is a file named that is not there
}

void INPUT_MISSING_NOTED() { input_missing = true; }

void STOP_AFTER_REFUSED_INPUT(std::string_view kw) {
  // Compared with the count kept by KEYWORD_RUN_STARTS, so faults from before the run do not stop
  // it.
  if (brtl::units::input_fault_count() <= input_faults_before) return;
  WRITE_INFO("");
  WRITE_INFO("  !! " + trimmed(kw) + (input_missing ? ": a file named is not there" : ": a file is refused") +
             "; what follows is not run !!");
  input_missing = false;
  WRITE_INFO("  TESSOR will be stopped.");
  WRITE_INFO("");
  brtl::stop(1);
}

void RUN_KEYWORD_INTERACTIVE(std::string_view kw) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "run_keyword_interactive (" + trimmed(kw) + ")");
  std::string k = trimmed(kw);
  if (!(KEYWORD_REFUSED || k.empty() || silent_keyword(k))) run_keyword_action(k);
  // The line's parse may have read the file too (CELL x.cif).
  STOP_AFTER_REFUSED_INPUT(k);
  // The files of a keyword carried out are open: the log goes in place.
  brtl::units::inputs_named();
}

namespace {
brtl::units::OutputFile& ool_file() {
  static brtl::units::OutputFile f;
  return f;
}
}

void open_keyword_records() {
  namespace u = brtl::units;
  u::close(qbf_record_unit);
  // The records of the keywords as they were typed: kept however the run
  // ends (they tell what it did), never judged as numbers of results.
  u::OpenSpec record{u::Status::Replace, u::Action::Write};
  record.listing = true;
  u::open(qbf_record_unit, "tessor.qbf", record);
  if (create_OOL) {
    if (ool_file().open("tessor.ool")) {
      ool_file().mark_listing();
      ool_file() << "; " << std::flush;
    }
  }
}

void close_keyword_records() {
  brtl::units::close(qbf_record_unit);
  if (ool_file().is_open()) ool_file().close();
}

void write_keyword_record(std::string_view line) {
  std::string t = trimmed(line);
  if (brtl::units::is_connected(qbf_record_unit)) brtl::units::write_line(qbf_record_unit, t);
  // Each record is flushed at once, so that it does not wait in the stream's buffer if the run
  // breaks off. After the opening "; " two lines give "; CELL 5 ; WAVE 1.5 ; ".
  if (create_OOL && ool_file().is_open()) ool_file() << t << " ; " << std::flush;
}

// Prints a warning and nothing more; the caller decides whether to go on. The code is text: "0",
// "-1", "9" and "unknown" pick fixed sentences and anything else is put in as the number, so "3"
// gives "3 arguments are mandatory for ...".
void CHECK_ARG_NB(std::string_view code, std::string_view keyword_name) {
  std::string k = trimmed(keyword_name);
  std::string c = trimmed(code);
  std::string line;
  if (c == "0")
    line = "  Warning: Argument(s) is(are) mandatory for " + k + " keyword ...";
  else if (c == "-1")
    line = "  Warning: At least one argument is mandatory for " + k + " keyword ...";
  else if (c == "9")
    line = "  Warning: Arguments (components of the 3*3 matrix) are mandatory for MATRIX keyword ...";
  else if (c == "unknown")
    line = " Warning: Unknown argument for " + k + " ...";
  else
    line = "  Warning: " + c + " arguments are mandatory for " + k + " keyword ...";
  WRITE_INFO("");
  WRITE_INFO(line);
  WRITE_INFO("");
}

void CHECK_WRITE_CIF(int count, std::span<const std::string> args) {
  keyword_CIF = false;
  for (int i = 0; i < count && i < static_cast<int>(args.size()); ++i) {
    std::string_view a = brtl::trim_right(args[i]);
    // The beginning of the word is enough; whatever follows CIF or ACTA is not looked at.
    if ((a.size() >= 3 && a.substr(0, 3) == "CIF") || (a.size() >= 4 && a.substr(0, 4) == "ACTA")) {
      keyword_CIF = true;
      return;
    }
  }
}

void GET_ARG_ABX(std::span<const std::string> args, float& X, std::string& A, std::string& B, bool& ok) {
  ok = false;
  auto arg = [&](std::size_t i) -> std::string_view { return i < args.size() ? std::string_view(args[i]) : ""; };
  std::string a, b;
  float v = 0.0f;
  if (!read_free_text(arg(0), 32, a)) return;
  if (!read_free_text(arg(1), 32, b)) return;
  // The order A B X is tried first: in "C O 2.5" the third word is a number. "2.5 C O" fails this
  // test and goes on to X A B. A number also reads as a word, so the two text reads above cannot
  // tell the orders apart.
  if (read_free_real(arg(2), v)) {
    A = a;
    B = b;
    // A zero leaves X at the value the caller gave it.
    if (std::fabs(v) > 1.0e-7f) X = v;
    ok = true;
    return;
  }
  // The order X A B.
  if (!read_free_real(arg(0), v)) return;
  if (std::fabs(v) > 1.0e-7f) X = v;
  if (!read_free_text(arg(1), 32, a)) return;
  A = a;
  // A missing third word is allowed: "2.5 C" gives a blank B.
  read_free_text(arg(2), 32, b);
  B = b;
  ok = true;
}

// Looks for word among the arguments and takes a hit out of the list. An argument with an
// underscore is matched by the part before it, so the word SHAPE finds SHAPE_A, which also sets
// CARTESIAN_FRAME. The flag found is raised but not lowered, so the caller has to start it at
// false.
void TEST_ARG_STRING(std::string_view word, std::span<std::string> args, int& count, bool& found) {
  std::string w = trimmed(word);
  int pos = -1;
  int n = std::min<int>(count, static_cast<int>(args.size()));
  for (int i = 0; i < n; ++i) {
    std::string a = trimmed(args[i]);
    std::size_t p = a.find('_');
    if (p == std::string::npos) {
      if (a == w) {
        found = true;
        pos = i;
        break;
      }
      continue;
    }
    if (a.substr(0, p) == w) {
      found = true;
      pos = i;
      if (a.rfind("SHAPE_A", 0) == 0) {
        CARTESIAN_FRAME.TYPE = "A";
        CARTESIAN_FRAME.STRING = "a // x";
      } else if (a.rfind("SHAPE_C", 0) == 0) {
        CARTESIAN_FRAME.TYPE = "C";
        CARTESIAN_FRAME.STRING = "c // x";
      }
    } else if (a == w) {
      found = true;
      return;
    }
  }
  if (pos < 0) return;
  // Closes the gap: x, SHAPE_A, y with count 3 becomes x, y and a blank word, with count 2.
  for (int j = pos; j + 1 < static_cast<int>(args.size()) && j + 1 < count; ++j) args[j] = args[j + 1];
  if (count - 1 < static_cast<int>(args.size()) && count >= 1) args[count - 1] = std::string(64, ' ');
  --count;
}

void GET_MATRIX_COORD(std::string_view text) {
  DEF_FRACTIONS();
  std::string t(text);
  for (int e = 0; e < 9; ++e) {
    t = brtl::adjustl(t);
    std::size_t k = t.find(' ');
    if (k == std::string::npos) k = t.size();
    std::string w = t.substr(0, std::min<std::size_t>(k, 32));
    t = t.substr(k);
    if (!w.empty() && w[0] == '+') w.erase(0, 1);
    float v = 0.0f;
    bool got = false;
    for (int i = 0; i < 35 && !got; ++i) {
      if (brtl::eq_blank(w, FRACTION_text[i])) {
        v = FRACTION_value[i];
        got = true;
      } else if (brtl::eq_blank(w, FRACTION_text_negative[i])) {
        v = FRACTION_value_negative[i];
        got = true;
      }
    }
    // A slash ends list-directed input, so a fraction missing from the table could pass as its
    // numerator alone; it is refused instead.
    if (!got && w.find('/') == std::string::npos) got = read_free_real(w, v);
    if (!got) {
      v = 0.0f;
      WRITE_INFO("");
      WRITE_INFO("  Warning: " + (w.empty() ? std::string("(missing)") : w) +
                 " is not a matrix element: 0 is taken ...");
      WRITE_INFO("");
    }
    current_matrix[e / 3][e % 3] = v;
  }
}

// Sets a space group from the name of a crystal system and the current lattice letter: monoclinic
// gives C 2/m with lattice C and P 2/m with any other. A name not recognised falls back to P -1
// without a message.
void GET_SPG(std::string_view crystal_system) {
  std::string n = L_CASE_STRING(brtl::trim(crystal_system));
  char lat = SPG_lattice;
  std::string s = "P -1";
  if (n == "tricl" || n == "triclinic") {
    s = "P -1";
  } else if (n == "mono" || n == "monocl" || n == "monoclinic" || n == "monoclinique") {
    s = lat == 'C' ? "C 2/m" : "P 2/m";
  } else if (n == "trig" || n == "trigonal") {
    s = lat == 'R' ? "R -3" : "P -3";
  } else if (n == "hexa" || n == "hexagonal") {
    s = "P 6/m";
  } else if (n == "ortho" || n == "orthorhombic" || n == "orthorhombique") {
    s = std::string_view("ABCFI").find(lat) != std::string_view::npos ? std::string(1, lat) + " m m m" : "P m m m";
  } else if (n == "tetra" || n == "tetrag" || n == "tetragonal") {
    s = lat == 'I' ? "I 4/m" : "P 4/m";
  } else if (n == "cub" || n == "cubic" || n == "cubique") {
    s = (lat == 'I' || lat == 'F') ? std::string(1, lat) + " m -3" : "P m -3";
  }
  SPG_SYMBOL = brtl::pad(s, 20);
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup(s, SPG);
}

}  // namespace tessor
