// The keywords of the reflection analysis: FIND_HKL, the intensity
// searches, EQUIV, SEARCH_EXTI and LIST_EXTI and their other forms.
#include <string>
#include <utility>

#include "BRTL_Crystallographic_Symmetry.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "search_hkl.h"
#include "search_spgr.h"
#include "tessor_io_console.h"
#include "tessor_parser.h"
#include "tessor_reflections.h"
#include "tessor_state.h"

namespace tessor {

namespace {

namespace f = brtl::fmt;

// Argument i of the line, counted from 1, trimmed and in upper case, so the keyword tests need no
// case handling. A position outside 1 .. nb_arg gives an empty string instead of an access past
// the arguments.
std::string arg(int i) {
  return i >= 1 && i <= nb_arg ? brtl::upper(brtl::trim(arg_string[static_cast<std::size_t>(i - 1)])) : "";
}

// A prefix test, so longer forms of an option pass too: EQUIVALENT matches EQUIV. A string shorter
// than p, the empty one included, compares unequal.
bool begins(const std::string& s, std::string_view p) { return s.compare(0, p.size(), p) == 0; }

bool is_one_of(std::string_view k, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (k == w) return true;
  return false;
}

// The callers use the number only after a true result, so a word that cannot be read as a number
// changes no setting.
bool read_int(const std::string& a, int& n) { return f::read_list(a, {n}) == f::read_ok; }
bool read_real(const std::string& a, float& x) { return f::read_list(a, {x}) == f::read_ok; }

void wrong_indices(std::string_view name) {
  WRITE_INFO("");
  WRITE_INFO("  !! Wrong h k l arguments for the " + std::string(name) + " keyword !!");
  WRITE_INFO("");
}

// FIND_HKL h k l [EQUIV] [FRIEDEL]: false when the request was refused.
bool find_hkl_request(std::string_view name) {
  if (nb_arg < 3) {
    CHECK_ARG_NB("3", name);
    return false;
  }
  // The indices are parsed into locals and the shared request is written only once all three are
  // accepted, so a refused line leaves the previous search request whole.
  std::array<std::string, 3> text;
  for (int i = 0; i < 3; ++i) text[static_cast<std::size_t>(i)] = arg(i + 1).substr(0, 4);
  // A letter counts only in its own place. "H 0 2" sets the wildcard and stores the indices 0 0 2,
  // where the first 0 is a mere placeholder: search_hkl_text tells which component is free. "0 H
  // 2" is refused, because H in second place is read as a number.
  bool wildcard = begins(text[0], "H") || begins(text[1], "K") || begins(text[2], "L");
  static const char* const letter[3] = {"H", "K", "L"};
  std::array<int, 3> v{};
  for (int i = 0; i < 3; ++i) {
    const std::string& t = text[static_cast<std::size_t>(i)];
    if (wildcard && t == letter[i]) continue;
    if (!read_int(t, v[static_cast<std::size_t>(i)])) {
      wrong_indices(name);
      return false;
    }
  }
  search_hkl_text = text;
  search_hkl = v;
  search_hkl_wildcard = wildcard;
  search_equiv = search_friedel = false;
  // The options may come in either order after the indices; other words are passed over without a
  // message.
  for (int i = 4; i <= nb_arg; ++i) {
    std::string a = arg(i);
    if (begins(a, "EQUIV")) search_equiv = true;
    if (begins(a, "FRIEDEL")) search_friedel = true;
  }
  return true;
}

bool equiv_request(std::string_view name) {
  // Cleared ahead of the checks, so a refused request drops the Friedel option but keeps the
  // indices of the previous request.
  search_friedel = false;
  if (nb_arg < 3) {
    CHECK_ARG_NB("0", name);
    return false;
  }
  std::array<int, 3> v{};
  for (int i = 0; i < 3; ++i)
    if (!read_int(arg(i + 1), v[static_cast<std::size_t>(i)])) {
      wrong_indices(name);
      return false;
    }
  search_hkl = v;
  for (int i = 4; i <= nb_arg; ++i)
    if (begins(arg(i), "FRIEDEL")) search_friedel = true;
  return true;
}

// OUT, WRITE, ALL and a threshold of the intensity searches.
void intensity_options(bool& out, bool& write, bool* all) {
  // The flags start from false on each line, whereas I_sig_min changes only when a number is
  // given, so a threshold typed for one search also holds for the later ones.
  out = write = false;
  if (all) *all = false;
  for (int i = 1; i <= nb_arg; ++i) {
    std::string a = arg(i);
    float x = 0;
    if (begins(a, "OUT")) {
      out = true;
    } else if (begins(a, "WRITE")) {
      write = true;
    } else if (all && begins(a, "ALL")) {
      *all = true;
    } else if (read_real(a, x)) {
      I_sig_min = x;
      // The later word wins: "ALL 3" ends with the flag false and a threshold of 3, "3 ALL" with
      // the same threshold and the flag true.
      if (all) *all = false;
    }
  }
}

// FIND_HKL_LIST rule [OUT[_n]] [WRITE] [SUPPRESS|REMOVE] [ALL] [I/sig].
bool find_hkl_list_request(std::string_view name) {
  list_out = list_write = list_remove = exti_all_reflections = false;
  list_out_step = 1;
  if (nb_arg < 1) {
    exti_list_rule = 0;
    CHECK_ARG_NB("0", name);
    return false;
  }
  std::string r = arg(1);
  static const std::string_view letters[] = {"A", "B", "C", "F", "I"};
  int rule = 0;
  // The lattice letters are short forms of rule numbers: A is 16, B 17, C 18, F 19 and I 20.
  for (int i = 0; i < 5; ++i)
    if (r == letters[i]) rule = 16 + i;
  if (rule == 0) {
    // "#12" means the same as 12. Zero is refused because exti_list_rule uses it for no rule;
    // negative numbers down to -35 are accepted.
    if (!r.empty() && r[0] == '#') r = r.substr(1);
    if (!read_int(r, rule) || rule == 0 || rule < -35 || rule > 35) {
      exti_list_rule = 0;
      WRITE_INFO("");
      WRITE_INFO("  ... Wrong selection rule number ...");
      WRITE_INFO("");
      return false;
    }
  }
  exti_list_rule = rule;
  for (int i = 2; i <= nb_arg; ++i) {
    std::string a = arg(i);
    int n = 0;
    float x = 0;
    if (begins(a, "OUT")) {
      list_out = true;
      // For "OUT_5" the text after the first four characters gives a step of 5. When the step is
      // rejected the listing stays on and the step keeps its value, 1 by default.
      if (begins(a, "OUT_") && READ_LISTING_STEP(a.substr(4), n)) list_out_step = n;
    } else if (a == "WRITE") {
      list_write = true;
    } else if (a == "SUPPRESS" || a == "REMOVE") {
      list_remove = true;
    } else if (a == "ALL") {
      exti_all_reflections = true;
    } else if (read_real(a, x)) {
      I_sig_min = x;
    }
  }
  return true;
}

// The Laue group MERGE sets for a crystal-system word; another word leaves
// the group as it is.
void merge_laue_group(const std::string& word) {
  // Where a system has two Laue groups the table holds the lower one, for instance 4/m and not 4/m
  // m m, so reflections that only the higher group makes equivalent are kept apart. The groups
  // listed all contain an inversion centre, which makes h k l and -h -k -l equivalent.
  static const std::pair<std::string_view, std::string_view> groups[] = {
      {"TRIC", "P -1"}, {"MONO", "P 2/m"}, {"ORTHO", "P m m m"}, {"TETRA", "P 4/m"},
      {"TRIG", "P -3"}, {"HEXA", "P 6/m"}, {"CUB", "P m -3"}};
  for (const auto& [head, symbol] : groups)
    if (begins(word, head)) {
      SPG_SYMBOL = brtl::pad(symbol, 20);
      BRTL_Crystallographic_Symmetry::Set_SpaceGroup(symbol, SPG);
      return;
    }
}

void search_exti_request() {
  // The ratio limit returns to 0.03 on each request, unlike I_sig_min, which keeps its last value.
  exti_ratio_max = 0.03f;
  exti_all_reflections = false;
  for (int i = 1; i <= nb_arg; ++i)
    if (begins(arg(i), "ALL")) exti_all_reflections = true;
  if (!exti_all_reflections) {
    float x = 0;
    // The numbers go by position: "2.5 0.05" sets the threshold to 2.5 and the ratio limit to
    // 0.05. The second is looked at only when the first could be read, and with ALL on the line
    // both are ignored.
    if (nb_arg >= 1 && read_real(arg(1), x)) {
      I_sig_min = x;
      if (nb_arg >= 2 && read_real(arg(2), x)) exti_ratio_max = x;
    }
  }
}

}  // namespace

bool RUN_REFLECTION_ANALYSIS_KEYWORD(std::string_view k) {
  if (is_one_of(k, {"FIND_HKL", "SEARCH_HKL"})) {
    if (find_hkl_request(k)) SEARCH_HKL();
  } else if (is_one_of(k, {"HKL_POS", "HKL_POSITIVE", "POS_HKL", "POSITIVE_HKL"})) {
    // The null pointer marks a search without an ALL option.
    intensity_options(pos_out, pos_write, nullptr);
    SEARCH_HKL_F2("POS");
  } else if (is_one_of(k, {"HKL_NEG", "HKL_NEGATIVE", "NEG_HKL", "NEGATIVE_HKL"})) {
    intensity_options(neg_out, neg_write, nullptr);
    SEARCH_HKL_F2("NEG");
  } else if (is_one_of(k, {"ABSENT_HKL", "HKL_ABSENT"})) {
    intensity_options(absent_out, absent_write, &absent_all);
    SEARCH_HKL_F2("ABSENT");
  } else if (is_one_of(k, {"EQUIV", "EQUIV_HKL", "SEARCH_EQUIV", "SEARCH_EQUIV_HKL", "FIND_EQUIV", "FIND_EQUIV_HKL"})) {
    if (equiv_request(k)) SEARCH_HKL_EQUIV();
  } else if (is_one_of(k, {"FIND_HKL_LIST", "FIND_HKL_LST", "EXTRACT_HKL_LIST", "EXTRACT_HKL_LST"})) {
    if (find_hkl_list_request(k)) SEARCH_HKL_LIST();
  } else if (is_one_of(k, {"SEARCH_EXTI", "FIND_EXTI"})) {
    search_exti_request();
    SEARCH_EXTI();
  } else if (is_one_of(k, {"LIST_EXTI", "LIST_EXTI_RULE", "LST_EXTI", "LST_EXTI_RULE"})) {
    LIST_EXTI_RULE();
  } else if (is_one_of(k, {"RINT", "R_INT"})) {
    // A crystal system given sets the group of the calculation.
    if (nb_arg >= 1) GET_SPG(arg(1));
    CALCUL_GLOBAL_RINT("", "out", "");
  } else if (k == "MERGE") {
    if (nb_arg >= 1) merge_laue_group(arg(1));
    CALCUL_GLOBAL_RINT("merge", "out", "");
  } else if (is_one_of(k, {"FRIEDEL", "FRIEDEL_PAIRS"})) {
    if (nb_arg >= 1) GET_SPG(arg(1));
    GET_FRIEDEL_PAIRS_NUMBER();
  } else if (is_one_of(k, {"SEARCH_MONO", "SEARCH_MONOCLINIC", "SEARCH_MONO_ANGLE", "SEARCH_MONOCLINIC_ANGLE", "GET_MONO",
                            "GET_MONOCLINIC", "GET_MONO_ANGLE", "GET_MONOCLINIC_ANGLE", "SEARCH_MONO_AXIS",
                            "SEARCH_MONOCLINIC_AXIS", "GET_MONO_AXIS", "GET_MONOCLINIC_AXIS"})) {
    float x = 0;
    // The margin names are references to the stored search criteria, so a value typed here stays
    // in force for later searches until another replaces it.
    if (nb_arg >= 1 && read_real(arg(1), x)) mono_delta_max = x;
    if (nb_arg >= 2 && read_real(arg(2), x)) mono_ratio_rint = x;
    SEARCH_MONOCLINIC_ANGLE();
  } else if (is_one_of(k, {"SEARCH_P3P6", "P3P6"})) {
    float x = 0;
    if (nb_arg >= 1 && read_real(arg(1), x)) p3p6_ratio_rint = x;
    if (nb_arg >= 2 && read_real(arg(2), x)) search_p3p6_criteria[1] = x;
    SEARCH_P3P6_SYMMETRY();
  } else if (is_one_of(k, {"SEARCH_TETRA", "SEARCH_TETRAGONAL", "SEARCH_TETRA_AXIS", "SEARCH_TETRAGONAL_AXIS",
                            "GET_TETRA", "GET_TETRAGONAL", "GET_TETRA_AXIS", "GET_TETRAGONAL_AXIS"})) {
    float x = 0;
    if (nb_arg >= 1 && read_real(arg(1), x)) tetra_delta_max_parameters = x;
    if (nb_arg >= 2 && read_real(arg(2), x)) tetra_delta_max_angles = x;
    // A margin above 1 is taken as a percentage: 5 becomes 0.05, while 0.05 is kept as it is.
    if (nb_arg >= 3 && read_real(arg(3), x)) tetra_ratio_rint = x > 1.0f ? x / 100.0f : x;
    SEARCH_TETRAGONAL_AXIS();
  } else if (is_one_of(k, {"SEARCH_SYMM", "SEARCH_LAUE", "&SEARCH_SYMM", "&SEARCH_LAUE"})) {
    // The criterion is arg 1 and stays for the later searches.
    search_symm_all = search_symm_force_triclinic = false;
    float x = 0;
    if (nb_arg >= 1 && read_real(arg(1), x)) search_symm_ratio_rint = x;
    // The scan starts at the first argument, so ALL or T may stand there without a criterion
    // before it.
    for (int i = 1; i <= nb_arg; ++i) {
      const std::string a = arg(i);
      if (a == "ALL" || a == "FORCE_ALL") search_symm_all = true;
      if (a == "T" || a == "TRICLINIC" || a == "FORCE_T" || a == "FORCE_TRICLINIC") search_symm_force_triclinic = true;
    }
    SEARCH_SYMM_SYMMETRY();
  } else if (RUN_SEARCH_SPGR_KEYWORD(k)) {
  } else {
    return false;
  }
  // True also when the request was refused or the search stopped on a missing input: the result
  // tells that the keyword belongs here, not that the calculation succeeded.
  return true;
}

}  // namespace tessor
