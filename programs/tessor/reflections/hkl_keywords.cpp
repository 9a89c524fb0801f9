// The reflection-file keywords: FILE names the file and loads it, SORT and
// SHELL add sort and shell requests and run them, READ_HKLF5 reads a twin
// file, LIST_HKL_MAX lists the strongest reflections, HKL_DIFF compares two
// files.
#include <set>
#include <string>

#include "brtl_format.h"
#include "brtl_text.h"
#include "tessor_writers.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "tessor_parser.h"
#include "tessor_reflections.h"
#include "search_hkl.h"
#include "tessor_state.h"

namespace tessor {

namespace {

namespace f = brtl::fmt;

std::string arg(int i) { return i >= 1 && i <= nb_arg ? std::string(brtl::trim(arg_string[static_cast<std::size_t>(i - 1)])) : ""; }

bool begins(const std::string& s, std::string_view p) { return s.compare(0, p.size(), p) == 0; }

bool is_one_of(std::string_view k, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (k == w) return true;
  return false;
}

// The file named by the first argument: the whole word (a "/" of a folder
// does not end it), without surrounding quotes.
std::string file_argument() {
  std::string a = AS_TYPED(arg(1));
  if (a.size() >= 2 && (a.front() == '\'' || a.front() == '"') && a.back() == a.front()) a = a.substr(1, a.size() - 2);
  return a.substr(0, 256);
}

// Kind word of a SORT or SHELL argument; empty when none.
std::string kind_word(const std::string& a) {
  if (begins(a, "D")) return "d";
  if (begins(a, "STL")) return "stl";
  if (begins(a, "THETA")) return "theta";
  if (begins(a, "INT")) return "int";
  if (begins(a, "ISIG")) return "isig";
  return "";
}

// The reading format of an FMT= word: quotes removed and one enclosing pair
// of parentheses taken off before the whole is put in parentheses again, so
// that inner groups such as 2(F8.2,I4) keep their meaning.
std::string format_of_word(std::string_view word) {
  std::string c;
  for (char ch : word)
    if (ch != '\'' && ch != '"') c += ch;
  c = std::string(brtl::trim(c));
  if (c.size() >= 2 && c.front() == '(' && c.back() == ')') {
    // Only when the first parenthesis closes at the end: (3I4),(2F8.2) keeps
    // both of its pairs.
    int depth = 0;
    std::size_t close = 0;
    for (std::size_t i = 0; i < c.size(); ++i) {
      if (c[i] == '(') ++depth;
      if (c[i] == ')' && --depth == 0) {
        close = i;
        break;
      }
    }
    if (close == c.size() - 1) c = std::string(brtl::trim(c.substr(1, c.size() - 2)));
  }
  return "(" + c + ")";
}

// The index of a new request: 1 at the keyboard (the request replaces the
// previous one), the next one in an input file; 0 when the table is full.
int request_index(int count) {
  if (keyboard_input) return 1;
  if (count >= MAX_SORT_REQUESTS) {
    WRITE_INFO("");
    WRITE_INFO("  !! At most 100 requests are kept: this one is ignored. !!");
    WRITE_INFO("");
    return 0;
  }
  return count + 1;
}

// The kind of a SORT or SHELL line and the index of its request; 0 after
// the warning for a missing or unknown kind.
int new_request(const char* name, int count, std::string& kind) {
  if (nb_arg < 1) {
    CHECK_ARG_NB("0", name);
    return 0;
  }
  kind = kind_word(arg(1));
  if (kind.empty()) {
    CHECK_ARG_NB("unknown", name);
    return 0;
  }
  return request_index(count);
}

// A reflection file that exists becomes the one to read, in the default
// SHELX layout; false (nothing requested) when it is missing.
bool accept_file(const std::string& name) {
  if (!NAMED_INPUT_FOUND(name)) return false;
  HKL_file_name = resolve_file_name(name);
  hkl_format = "(3I4,2F8.2,I4,6F8.5)";
  keyword_FILE = true;
  return true;
}

// The action of FILE once its file is named and found.
void read_requested_file() {
  DEALLOCATE_HKL_ARRAYS();
  ALLOCATE_HKL_ARRAYS();
  GET_FILE_SIZE(HKL_file_name.view(), HKL_file_size, mark_every);
  READ_AND_SORT_HKL("sort", "out");
  // A reflection CIF that names its crystal system sets the group of it.
  const std::string system(brtl::trim(CRYSTAL_SYSTEM.view()));
  if (input_CIF_HKL && !system.empty() && system[0] != '?') {
    GET_SPG(system);
    LATTICE_SYMBOL = SPG_SYMBOL.view().substr(0, 1);
  }
  if (create_P4P && HKL_data_read) CREATE_P4P_FILE();
  if (HKL_data_read && space_group.Number != 0 && n_ref != 0) GET_NUMREF_SPG();
}

void file_keyword() {
  keyword_FILE = false;
  HKL_file_name = "";
  HKL_plot = false;
  keep_neg_F2 = true;
  input_HKL = input_CIF_HKL = input_RAW = input_M91 = input_M95 = input_INT = input_COL = input_FINAL_Y = false;
  hkl_free_format = false;
  OUT_n = false;
  create_P4P = false;
  MAX_n = false;
  MAX_n_count = -999;
  nb_sort = nb_shell = 0;
  shell_limits = false;
  shell_limits_given.fill(false);
  HKL_data_read = false;
  status_ok = false;
  cos_dir_present = false;
  if (nb_arg < 1) {
    CHECK_ARG_NB("0", "FILE");
    return;
  }
  std::string name = file_argument();
  if (name.find('.') != std::string::npos) {
    std::string ext = name.size() >= 3 ? name.substr(name.size() - 3) : name;
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    input_HKL = ext == "HKL";
    input_CIF_HKL = ext == "CIF";
    input_RAW = ext == "RAW";
    input_M91 = ext == "M91";
    input_M95 = ext == "M95";
    input_INT = ext == "INT";
    input_COL = ext == "COL";
    input_FINAL_Y = ext.substr(1) == ".Y";
  } else {
    name += ".hkl";
    input_HKL = true;
  }
  if (!accept_file(name)) return;
  for (int i = 2; i <= nb_arg; ++i) {
    std::string a = arg(i);
    int n = 0;
    if (begins(a, "PLOT")) {
      HKL_plot = true;
    } else if (begins(a, "GEN")) {
      keep_neg_F2 = false;
    } else if (begins(a, "OUT_")) {
      if (READ_LISTING_STEP(a.substr(4), n)) {
        OUT_n_step = n;
        OUT_n = true;
      }
    } else if (begins(a, "MAX_")) {
      if (f::read_list(a.substr(4), {n}) == f::read_ok) {
        MAX_n_count = n;
        MAX_n = true;
      } else if (a == "MAX_ALL") {
        MAX_n_count = -999;
        MAX_n = true;
      }
    } else if (begins(a, "STAT")) {
      hkl_statistics = true;
    } else if (begins(a, "NO_STAT")) {
      hkl_statistics = false;
    } else if (begins(a, "FREE")) {
      hkl_free_format = true;
    } else if (begins(a, "SHELX")) {
      hkl_format = "(3I4,2F8.2,I4,6F8.5)";
    } else if (begins(a, "FMT=")) {
      hkl_format = format_of_word(a.substr(4, 60));
    } else if (begins(a, "EXTRACT_P4P") || begins(a, "CREATE_P4P")) {
      create_P4P = true;
    }
  }
  read_requested_file();
}

// FIC, QOD, FSD, FIT: the fixed-name reflection files of a data-set import,
// read as FILE reads its file.  The plain spellings are expert-only.
void import_keyword(std::string_view k) {
  if (k[0] != '&' && !Expert_mode) {
    WRITE_INFO("");
    WRITE_INFO(" > Unknown " + std::string(k) + " keyword !");
    WRITE_INFO("");
    return;
  }
  const std::string_view plain = k[0] == '&' ? k.substr(1) : k;
  keyword_FILE = false;
  HKL_file_name = "";
  HKL_plot = false;
  keep_neg_F2 = true;
  input_HKL = input_CIF_HKL = input_RAW = input_M91 = input_M95 = input_INT = input_COL = false;
  const char* name = plain == "FIC"   ? "import.cif"
                     : plain == "QOD" ? "import_shell_theta.hkl"
                     : plain == "FSD" ? "import_shell_d.hkl"
                                      : "import_trans.hkl";
  (plain == "FIC" ? input_CIF_HKL : input_HKL) = true;
  if (accept_file(name)) read_requested_file();
}

void shell_keyword(std::string_view k) {
  shell_limits = false;
  shell_out = false;
  if (k == "SD7" || k == "&SD7" || k == "ST25" || k == "&ST25") {
    bool d = k == "SD7" || k == "&SD7";
    int i = request_index(nb_shell);
    if (i == 0) return;
    std::size_t e = static_cast<std::size_t>(i);
    shell_plot[e] = false;
    shell_type[e] = d ? "d" : "theta";
    shell_min[e] = d ? 0.77f : 0.25f;
    shell_max[e] = d ? 7.0f : 25.0f;
    shell_limits_given[e] = true;
    shell_limits = true;
    nb_shell = i;
  } else {
    std::string kind;
    int i = new_request("SHELL", nb_shell, kind);
    if (i == 0) return;
    std::size_t e = static_cast<std::size_t>(i);
    shell_plot[e] = false;
    shell_type[e] = kind;
    nb_shell = i;
    shell_limits_given[e] = false;
    if (nb_arg >= 3) {
      float lo = 0, hi = 0;
      if (f::read_list(arg(2), {lo}) == f::read_ok && f::read_list(arg(3), {hi}) == f::read_ok) {
        shell_min[e] = lo;
        shell_max[e] = hi;
        shell_limits = true;
        shell_limits_given[e] = true;
      }
    }
    if (nb_arg >= 2) {
      for (int j = 1; j <= nb_arg; ++j) {
        std::string a = arg(j);
        if (begins(a, "PLOT")) shell_plot[e] = true;
        if (begins(a, "OUT")) shell_out = true;
      }
    }
  }
  if (nb_shell > 0) READ_AND_SORT_HKL("shell", "out");
}

void sort_keyword() {
  std::string kind;
  int i = new_request("SORT", nb_sort, kind);
  if (i == 0) return;
  std::size_t e = static_cast<std::size_t>(i);
  nb_sort = i;
  sort_plot.fill(false);
  sort_out.fill(false);
  for (int j = 2; j <= nb_arg; ++j) {
    std::string a = arg(j);
    if (begins(a, "PLOT")) sort_plot[e] = true;
    if (begins(a, "OUT")) {
      sort_out[e] = true;
      int n = 0;
      if (a.size() > 4 && a[3] == '_' && f::read_list(a.substr(4), {n}) == f::read_ok) sort_out_n[e] = n;
    }
  }
  sort_type[e] = kind;
  READ_AND_SORT_HKL("sort", "out");
}

void hklf5_keyword() {
  HKLF5_cluster_list = HKLF5_analysis = HKLF5_analysis_list = HKLF5_NOR = false;
  if (nb_arg < 1) {
    CHECK_ARG_NB("0", "READ_HKLF5");
    return;
  }
  std::string name = file_argument();
  if (name.find('.') == std::string::npos) name += ".hkl";
  for (int i = 2; i <= nb_arg; ++i) {
    std::string a = arg(i);
    if (a.size() < 3) continue;
    if (a == "ANA_OUT") {
      HKLF5_analysis = HKLF5_analysis_list = true;
    } else if (begins(a, "OUT")) {
      HKLF5_cluster_list = true;
    } else if (begins(a, "ANA")) {
      HKLF5_analysis = true;
    } else if (begins(a, "NOR")) {
      HKLF5_NOR = true;
    }
  }
  HKL_file_name = resolve_file_name(name);
  READ_HKLF5_FILE();
}

void max_keyword() {
  if (nb_arg < 1) {
    CHECK_ARG_NB("0", "LIST_HKL_MAX");
    return;
  }
  MAX_n_count = -999;
  int n = 0;
  if (f::read_list(arg(1), {n}) == f::read_ok) MAX_n_count = n;
  MAX_n = true;
  LIST_HKL_MAX_ROUTINE();
}

void diff_keyword() {
  if (nb_arg != 2) {
    CHECK_ARG_NB("0", "HKL_DIFF");
    return;
  }
  HKL_diff_file_1 = AS_TYPED(arg(1));
  HKL_diff_file_2 = AS_TYPED(arg(2));
  for (Text256* t : {&HKL_diff_file_1, &HKL_diff_file_2}) {
    if (!NAMED_INPUT_FOUND(t->view())) return;
  }
  HKL_DIFF_ROUTINE();
}

}  // namespace

bool READ_LISTING_STEP(std::string_view rest, int& n) {
  int v = 0;
  if (f::read_list(rest, {v}) != f::read_ok) return false;
  if (v < 1) {
    WRITE_INFO("");
    WRITE_INFO("  !! The listing step of OUT_n must be at least 1: OUT_" + std::string(brtl::trim(rest)) +
               " is ignored. !!");
    WRITE_INFO("");
    return false;
  }
  n = v;
  return true;
}

bool RUN_REFLECTION_KEYWORD(std::string_view k) {
  if (is_one_of(k, {"FILE", "READ_HKL"})) {
    file_keyword();
  } else if (is_one_of(k, {"FIC", "&FIC", "QOD", "&QOD", "FSD", "&FSD", "FIT", "&FIT"})) {
    import_keyword(k);
  } else if (is_one_of(k, {"SHELL", "&SD7", "&ST25"})) {
    shell_keyword(k);
  } else if (is_one_of(k, {"SD7", "ST25"})) {
    if (!Expert_mode) {
      WRITE_INFO("");
      WRITE_INFO(" > Unknown " + std::string(k) + " keyword !");
      WRITE_INFO("");
    } else {
      shell_keyword(k);
    }
  } else if (k == "SORT") {
    sort_keyword();
  } else if (is_one_of(k, {"FILE_HKLF5", "READ_HKLF5"})) {
    hklf5_keyword();
  } else if (is_one_of(k, {"LIST_HKL_FO_MAX", "LIST_HKL_MAX", "HKL_MAX", "MAX", "LIST_F2_MAX", "F2_MAX"})) {
    max_keyword();
  } else if (is_one_of(k, {"HKL_DIFF", "DIFF_HKL"})) {
    diff_keyword();
  } else {
    return false;
  }
  return true;
}

}  // namespace tessor
