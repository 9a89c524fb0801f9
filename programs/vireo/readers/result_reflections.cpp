// The reflections file: one position and its comment a line, added as
// markers in the slot after the last pattern.
#include <algorithm>

#include "brtl_text.h"
#include "exports/exports.h"
#include "readers/dialogs.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"

namespace vireo::readers {

namespace vp = vireo::vireo_params;

// Reads positions and comments into the slot after the last pattern, without raising
// pattern_count. The success flag is cleared at the start and set only at the end, so every early
// return counts as a failure.
void read_reflections_file() {
  ensure_arrays();
  verif_allocate_reflexions(0);
  vp::global_success = false;
  const std::string name(brtl::trim(vp::data_file_name));
  data_unit.close();
  // The stream is shared with the other readers, so an end-of-file state left by the last read is
  // cleared.
  data_unit.clear();
  data_unit.open(name, std::ios::binary);
  if (!data_unit) {
    realwin::message_box("! ERROR OPENING THE " + name + " FILE !", "Vireo message: ", 0);
    return;
  }
  lecture_lignes_commentaires(data_unit, name);
  if (!read_ok) {
    data_unit.close();
    return;
  }
  const int p = vp::pattern_count + 1;
  if (p > vp::Max_Patterns) {
    data_unit.close();
    reader_problem("! No free pattern for the reflections of " + name + ": increase Max_Patterns in Vireo.set !",
                   " => ! No free pattern for the reflections: increase Max_Patterns in Vireo.set !");
    return;
  }
  std::vector<float> positions;
  std::vector<std::string> comments;
  std::string line;
  int number = 0;
  while (next_line(line)) {
    ++number;
    const std::string text(brtl::trim(line.substr(0, 132)));
    if (text.empty()) continue;
    const auto blank = text.find_first_of(" \t");
    // The first blank ends the position and the rest is the comment: "12.5 (1 0 0)" gives 12.5 and
    // "(1 0 0)". Without a blank the whole text is the position and the comment is empty.
    const auto v = free_values(text.substr(0, blank));
    if (v.size() != 1) {
      data_unit.close();
      read_error("Error reading the position of line " + std::to_string(number));
      return;
    }
    // Values are gathered aside first: a bad line further down then leaves the slot untouched, and
    // the store grows once, to a known size.
    positions.push_back(static_cast<float>(v[0]));
    comments.emplace_back(blank == std::string::npos ? std::string() : std::string(brtl::trim(text.substr(blank))));
  }
  data_unit.close();
  const int n = static_cast<int>(positions.size());
  // The slot and the labels take every reflection of the file.
  verif_allocate_xy(n);
  if (alloc_ok && n > static_cast<int>(H_ref.size())) {
    const int keep = vp::Max_Refl;
    verif_allocate_reflexions(n);
    (void)keep;
  }
  if (!alloc_ok) {
    read_ok = false;
    return;
  }
  for (int i = 1; i <= n; ++i) {
    vp::X[at(p, i)] = positions[static_cast<std::size_t>(i - 1)];
    // Only the label is replaced; the other fields of the record keep their values.
    H_ref[static_cast<std::size_t>(i - 1)].label = comments[static_cast<std::size_t>(i - 1)].substr(0, 256);
  }
  vp::nombre_de_points[static_cast<std::size_t>(p - 1)] = n;
  vp::loaded.reflections_file = true;
  write_comments = true;
  write_positions = false;
  // The plot writes the comments beside the markers.
  exports::indices_labels_shown = true;
  exports::reflection_positions_shown = false;
  read_ok = true;
  vp::global_success = true;
}

// A cancelled dialog returns before the store or the folder changes. Once a file is chosen, its
// folder is remembered even if the reading fails, but the redraw and the menus wait for success.
void open_reflections_file() {
  std::string file = vp::last_file_name;
  if (!realwin::get_open_file_name(file, "Select a data file:", data_directory, "Reflection file|*.txt|", true)) return;
  std::string base, folder;
  macros::get_name_directory(file, base, folder);
  data_directory = folder;
  vp::data_file_name = file;
  read_reflections_file();
  if (vp::global_success) {
    draw_hook();
    modification_menus();
  }
}

}  // namespace vireo::readers
