// The sequential microstructure file: its reflection list, the choice of a
// reflection and quantity, and the values of every data file.
#include "brtl_numeric.h"
#include "readers/sequential_mic.h"

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "BRTL_String_Utilities_words.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "readers/microstructure.h"
#include "readers/readers.h"
#include "plotting/plotting.h"
#include "readers/scans.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"
#include "brtl_units.h"

namespace vireo::readers::sequential {

namespace vp = vireo::vireo_params;

namespace {

// Matched in full by to_header, spacing between the words included; it starts every data file's
// block. Its eleven columns put App-size at index 9 and Max-strain at index 10 of a value line.
constexpr std::string_view header =
    "!    s=1/d     HGo       HGi       HLo       HLi       betaG     betaL      beta    betaVo  App-size Max-strain";

// The files are opened in binary, so a CR can still end the line. Leading blanks go too, so the
// fixed columns read later count from the first non-blank character.
std::string shifted(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return std::string(brtl::trim_right(brtl::adjustl(line)));
}

// Skips to the line after the next column header; false at the end.
bool to_header(brtl::units::InputFile& in) {
  // On success the stream stands at the block's first reflection line, so calling again moves on
  // to the next data file's block.
  for (std::string line; std::getline(in, line);)
    if (shifted(line) == header) return true;
  return false;
}

// An integer of a fixed six-column field.
bool fixed_int(const std::string& line, std::size_t from, int& v) {
  double d = 0.0;
  // A fraction is refused here, and a whole number too large for an int by the flag of int_trunc.
  if (!microstructure::fixed_field(line, from, 6, d) || d != std::floor(d)) return false;
  bool ok = false;
  v = brtl::int_trunc(d, &ok);
  return ok;
}

void box(const std::string& text, const std::string& title) { vp::message_answer = realwin::message_box(text, title, 0); }

}  // namespace

void new_sequential_store() {
  vp::Max_Patterns = 1000;
  vp::Max_Points = 1000;
  vp::allocate_arrays();
  // Reading the settings may change the sizes, so they are set and the arrays allocated a second
  // time afterwards.
  read_vireo_set(0);
  vp::Max_Patterns = 1000;
  vp::Max_Points = 1000;
  vp::allocate_arrays();
  definition_couleurs();
  init_param();
}

// Lists the reflections of the file's first block, then lets the dialog choose one and read its
// values, and draws only if both succeed. dialog_ok stays false on every other way out.
void lecture_seq_mic(std::string_view phase) {
  dialog_ok = false;
  // Copies are taken because the new store puts parameters back to their start values; the file,
  // folder, legend and reflection must outlive that.
  if (vp::pattern_count == 0) {
    // The first sequential plot starts a new store of 1000 x 1000.
    const std::string file = seq_file_name, folder = data_directory, legend = x_legend;
    const int selected = selected_reflection;
    new_sequential_store();
    H_ref.clear();
    seq_file_name = file;
    data_directory = folder;
    x_legend = legend;
    selected_reflection = selected;
    vp::data_file_name = seq_file_name;
  }
  ensure_arrays();
  if (vp::pattern_count >= vp::Max_Patterns) {
    box("! Too many patterns: increase MaxPatterns in \"Vireo.set\" file !", "Vireo message:");
    return;
  }
  // Raised before the dialog because read_jqxseq_mic_file fills pattern `pattern_count`. Every
  // failure after this line must return through give_back, or an empty pattern would stay counted.
  ++vp::pattern_count;
  sigma_arays = true;
  auto give_back = [] { --vp::pattern_count; };
  brtl::units::InputFile in(seq_file_name, std::ios::binary);
  if (!in || !to_header(in)) return give_back();
  H_ref.clear();
  // A blank line or the end of the file closes the list.
  for (std::string raw; std::getline(in, raw);) {
    const std::string line = shifted(raw);
    if (line.empty()) break;
    int h = 0, k = 0, l = 0;
    // h, k and l stand in adjoining fields at offsets 110, 116 and 122, counted from 0.
    if (!fixed_int(line, 110, h) || !fixed_int(line, 116, k) || !fixed_int(line, 122, l)) {
      box("! Wrong reflection line in " + seq_file_name + " !", "Vireo message:");
      return give_back();
    }
    if (static_cast<int>(H_ref.size()) >= vp::Max_Refl) {
      box("! Too many reflections in " + seq_file_name + ": the first " + std::to_string(vp::Max_Refl) + " are kept !",
          "Vireo message:");
      break;
    }
    // Reflection 1 1 0 becomes "(   1   1   0)".
    H_ref.push_back("(" + brtl::fmt::format_line("(3i4)", {h, k, l}) + ")");
  }
  in.close();
  if (H_ref.empty()) return give_back();
  mic_hkl_list_dialog_box(phase);
  if (!dialog_ok) return give_back();
  plotting::dessin();
  modification_menus();
}

void mic_hkl_list_dialog_box(std::string_view phase) {
  std::vector<realwin::DialogItem> items;
  const std::string prompt = !phase.empty() && phase[0] == '?'
                                 ? "Select reflexion to plot:"
                                 : "Select reflexion to plot for phase #" + std::string(phase.substr(1, 1)) + ": ";
  // The results are read back by position: item 1 is the list, 3 the Max_strain button and 5 the
  // legend text. An item added before these shifts the indexes used below.
  realwin::set_dialog_item(items, 2, prompt);
  const int pre = selected_reflection >= 1 && selected_reflection <= static_cast<int>(H_ref.size()) ? selected_reflection : 1;
  realwin::set_dialog_item(items, 16, "", pre, H_ref);
  const bool strain = brtl::trim_right(quantity) == "Max_strain";
  realwin::set_dialog_item(items, 7, "Size", strain ? 0 : 1);
  realwin::set_dialog_item(items, 7, "Max_strain", strain ? 1 : 0);
  realwin::set_dialog_item(items, 2, "X legend:");
  realwin::set_dialog_item(items, 11, brtl::trim_right(x_legend));
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 0);
  if (realwin::dialog_box("Select reflexion to plot:", items) != 1) {
    dialog_ok = false;
    return;
  }
  // Kept within 1 to the list's size, since it later indexes H_ref less one.
  selected_reflection = std::max(1, std::min(items[1].value, static_cast<int>(H_ref.size())));
  quantity = brtl::pad(items[3].value == 1 ? "Max_strain" : "Size", 16);
  x_legend = items[5].text;
  read_jqxseq_mic_file();
  dialog_ok = vp::global_success;
}

// Fills pattern `pattern_count` with one point per data file. global_success is set only at the
// very end, so each early return counts as a failure.
void read_jqxseq_mic_file() {
  vp::global_success = false;
  const int p = vp::pattern_count;
  if (p < 1 || selected_reflection < 1) return;
  brtl::units::InputFile in(seq_file_name, std::ios::binary);
  std::string l1, l2;
  if (!std::getline(in, l1) || !std::getline(in, l2)) return;
  const auto key = l2.find("Number of data files:");
  if (key == std::string::npos) return;
  int n = 0;
  if (!BRTL_String_Utilities::detail::read_free_int(brtl::trim(l2.substr(l2.find(':') + 1)), n)) return;
  if (n == 0) {
    box("Number of data files = 0 !", "Vireo");
    return;
  }
  if (n < 0) return;
  // A pattern has room for Max_Points values, so further data files are dropped after a message.
  if (n > vp::Max_Points) {
    box("! " + seq_file_name + ": only the first " + std::to_string(vp::Max_Points) + " data files are plotted !",
        "Vireo message:");
    n = vp::Max_Points;
  }
  const bool strain = brtl::trim_right(quantity) == "Max_strain";
  for (int k = 1; k <= n; ++k) {
    if (!to_header(in)) return;
    std::string line;
    // The reflection is found by its place in the block, not by its indices: for reflection 3 the
    // third line after the header is the one left in `line`.
    for (int r = 1; r <= selected_reflection; ++r)
      if (!std::getline(in, line)) return;
    std::vector<double> v;
    free_values(line, v);
    // Eleven header columns and h, k, l make 14 values; a blank or short line stops the reading.
    if (v.size() < 14) {
      box("! Wrong reflection line in " + seq_file_name + " !", "Vireo message:");
      return;
    }
    vp::X[at(p, k)] = static_cast<float>(k);
    vp::Y[at(p, k)] = static_cast<float>(strain ? v[10] : v[9]);
  }
  in.close();
  // Count, title and legends change only once all n blocks have been read.
  vp::nombre_de_points[p - 1] = n;
  vp::data_file[p - 1].title = std::string(brtl::trim_right(H_ref[selected_reflection - 1]));
  // The main legend names the reflection while there is a single pattern; a second one empties it.
  main_legend = p == 1 ? vp::data_file[p - 1].title : "";
  y_legend = strain ? "strain (%% x10000)" : "size (\xC3\x85)";
  // X runs from 1 to n, so its range is n - 1: with one data file lo and hi are both 1 and the
  // legend becomes "File order". The flag then skips this test on later reads.
  if (!x_file_order) {
    float lo = vp::X[at(p, 1)], hi = lo;
    for (int k = 1; k <= n; ++k) {
      lo = std::min(lo, vp::X[at(p, k)]);
      hi = std::max(hi, vp::X[at(p, k)]);
    }
    if (hi - lo <= 1.0e-4f) {
      for (int k = 1; k <= n; ++k) vp::X[at(p, k)] = static_cast<float>(k);
      x_legend = "File order";
      x_file_order = true;
    }
  }
  seq_mic = true;
  sigma[p - 1] = false;
  vp::x_space = 0;
  vp::selected_pattern = p;
  if (vp::trace_pattern.size() >= static_cast<std::size_t>(p)) vp::trace_pattern[p - 1] = true;
  vp::global_success = true;
}

bool step_reflection(int step) {
  if (!seq_mic) return false;
  const int next = selected_reflection + step;
  // At either end of the list nothing moves, yet the answer is true because a sequential plot is
  // shown: reflection 1 with step -1 gives 0 and stays at 1.
  if (next < 1 || next > static_cast<int>(H_ref.size())) return true;
  selected_reflection = next;
  // pattern_count is not raised, so the new reflection replaces the values of the latest pattern,
  // with the quantity chosen before.
  read_jqxseq_mic_file();
  if (vp::global_success) plotting::dessin();
  return true;
}

}  // namespace vireo::readers::sequential
