// Scene files (.qod, .qbf): keyword lines describing cell, group, box, view,
// atoms, bonds and polyhedra, read into the view and the display model and
// written back.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "BRTL_Crystal_Metrics_cell.h"
#include "jqx_glyphs.h"

namespace jqx {

struct Scene_Description {
  bool molecule_mode = false;
  float max_connection_distance = 1.9f;
  RGBA current_colour{0.5f, 0.5f, 0.5f, 1.0f};
  float current_radius = 1.0f;
  V3 edge_colour{0, 0, 0};
  V3 extent_min{2, 2, 2}, extent_max{-2, -2, -2};
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell_record{};
  // The view as the file gave it when a VIEW, ROTXYZ or SPHER line set it
  // ("VIEW 1 0 0"; empty after a ROTAX line or none), and the view it gave:
  // Save writes that line again as long as the view is still that one.
  std::string view_line;
  Quat view_as_read{1, 0, 0, 0};
};

Scene_Description& scene();

// Writes lines to a numbered unit and keeps the status of the last failing
// write (0 when every line was written).
struct Line_Sink {
  int unit;
  int status = 0;
  void operator()(const std::string& line);
  // A line whose middle `text` (a label, a name) is free text, not judged
  // as a number; the head and the tail are.
  void operator()(std::string_view head, std::string_view text, std::string_view tail);
};

// Reads the file into the view and the display model.  A file that cannot
// be opened leaves the scene as it was except for the group (P 1) and gives
// not_opened (nothing is said).  A file whose space-group symbol the group
// builder does not know is refused with a box naming the file and the line
// and leaves the scene whole (refused).  With `quaternion` the view items
// of the file set it.
enum class Scene_Read { read, not_opened, refused };
Scene_Read Read_Scene_File(std::string_view file, Quat* quaternion = nullptr, bool continuous = false);

// Overwrites every group from "(" to the next ")" with blanks.
void Blank_Parenthesised(std::string& text);

struct Write_Status {
  bool write_error = false;
  std::string write_message;
};
Write_Status& writer_status();

// A value of a scene that cannot be drawn (a box of too many cells): an
// error box titled "Error Message" with the text, the file and the line
// (none when 0).  What it refused is drawn as its fallback says.
void Scene_Problem(const std::string& text, std::string_view file, int line);

// Writes the scene; on failure sets writer_status() and returns false.
bool Write_Scene_File(std::string_view file, const Quat& quaternion);

}  // namespace jqx
