// The strongest reflections held, and the intensity difference of two
// reflection files.
#include <cmath>
#include <fstream>
#include <map>
#include <tuple>
#include <vector>

#include "brtl_units.h"
#include "BRTL_Math_General_sort.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "tessor_debug.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "tessor_output_file.h"
#include "tessor_reflections.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_output_file.h"

namespace tessor {

namespace f = brtl::fmt;

// Needs reflections already loaded by FILE. F2 is copied into a 0-based work array, so the sort
// reorders indices and the stored reflections keep their places.
void LIST_HKL_MAX_ROUTINE() {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(2, "List_hkl_max");
  if (!keyword_FILE) {
    WRITE_INFO("");
    WRITE_INFO("  !! FILE keyword mandatory for the most intensive reflections search procedure !!");
    WRITE_INFO("");
    return;
  }
  WRITE_INFO("");
  WRITE_INFO("   List of most intensive reflections:");
  WRITE_INFO("");
  std::vector<float> v(static_cast<std::size_t>(n_ref));
  std::vector<int> order(v.size());
  for (int i = 1; i <= n_ref; ++i) v[static_cast<std::size_t>(i - 1)] = F2(i);
  BRTL_Math_General::sort_r(v, n_ref, order);
  int n = MAX_n_count;
  // -999 stands for all reflections, and a count above n_ref is cut to it: 50 asked with 20 held
  // lists 20. The count used is stored back in MAX_n_count.
  if (n == -999 || n > n_ref) n = n_ref;
  MAX_n_count = n;
  for (int r = 1; r <= n; ++r) {
    // The order is read from its end, where the largest F2 stands: with n_ref = 500, rank 1 takes
    // order[499]. The value found is a 1-based reflection number, used directly in h(i) and F2(i).
    int i = order[static_cast<std::size_t>(n_ref - r)];
    WRITE_INFO(f::format_line("(2I6,3I4,2F8.2)", {r, i, h(i), k(i), l(i), F2(i), sig_F2(i)}));
  }
}

namespace {

struct DiffFile {
  std::vector<std::string> lines;  // the reflection lines, head lines left out
  std::string format;
};

// The reflection lines of a file up to a blank line (after the three head
// lines of an .int file, whose second line gives the format).
DiffFile load(std::string_view name) {
  DiffFile d;
  d.format = "(3I4,2F8.2,I4,6F8.5)";
  brtl::units::InputFile in(resolve_file_name(name));
  std::string line;
  bool is_int = L_CASE_STRING(name).find(".int") != std::string::npos;
  if (is_int) {
    for (int i = 0; i < 3 && std::getline(in, line); ++i) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // A blank second head line leaves the default SHELX format in force.
      if (i == 1 && !brtl::trim(line).empty()) d.format = std::string(brtl::trim(line));
      if (i != 1 && brtl::trim(line).empty()) break;
    }
  }
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (brtl::trim(line).empty()) break;
    d.lines.push_back(line);
  }
  return d;
}

}  // namespace

// Writes F2 of the first file minus F2 of the second for the h, k, l present in both, in the order
// of the first file. Indices must match exactly; no symmetry equivalents are sought.
void HKL_DIFF_ROUTINE() {
  DiffFile a = load(HKL_diff_file_1.view()), b = load(HKL_diff_file_2.view());
  // The second file indexed once: the first occurrence of each h, k, l.
  std::map<std::tuple<int, int, int>, std::pair<float, float>> second;
  for (const std::string& line : b.lines) {
    int h_ = 0, k_ = 0, l_ = 0;
    float F = 0, s = 0;
    if (f::read(line, b.format, {h_, k_, l_, F, s}) != f::read_ok) break;
    // A 0 0 0 line ends the list, as does a line that cannot be read; whatever follows is ignored.
    if (h_ == 0 && k_ == 0 && l_ == 0) break;
    // try_emplace leaves an existing key untouched, which is what keeps the first occurrence.
    second.try_emplace({h_, k_, l_}, F, s);
  }
  brtl::units::OutputFile out("HKL_diff.hkl");
  for (const std::string& line : a.lines) {
    int h_ = 0, k_ = 0, l_ = 0;
    float F = 0, s = 0;
    if (f::read(line, a.format, {h_, k_, l_, F, s}) != f::read_ok) break;
    if (h_ == 0 && k_ == 0 && l_ == 0) break;
    auto it = second.find({h_, k_, l_});
    if (it == second.end()) continue;
    float dF = F - it->second.first;
    // The sigmas add in quadrature: 3.00 and 4.00 give 5.00.
    float ds = std::sqrt(s * s + it->second.second * it->second.second);
    out << f::format_line("(3I4,2F8.2)", {h_, k_, l_, dF, ds}) << '\n';
  }
  // The creation message is printed only once the output has closed successfully.
  if (!closed_in_place(out, "HKL_diff.hkl")) return;
  WRITE_INFO("");
  WRITE_INFO("  >> HKL_diff.hkl file has been created.");
  WRITE_INFO("");
}

}  // namespace tessor
