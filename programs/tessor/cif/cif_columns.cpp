// Where the columns of an atom-site loop are, from the text lines.
#include "brtl_text.h"
#include "tessor_cif.h"
#include "tessor_debug.h"
#include "tessor_state.h"

namespace tessor {

namespace {

// Matches anywhere in the line, so indentation before the name does not matter.
bool holds(const std::string& line, std::string_view name) { return line.find(name) != std::string::npos; }

// Skips leading blanks and tabs; a blank line begins with nothing and gives false.
bool begins(const std::string& line, std::string_view word) {
  const std::size_t b = line.find_first_not_of(" \t");
  return b != std::string::npos && line.compare(b, word.size(), word) == 0;
}

// The line (0-based) of the first line holding the name and of the "loop_"
// line before it; -1 for either when there is none.
std::pair<int, int> loop_of(const CIF_TEXT& t, std::string_view name) {
  int at = -1;
  for (std::size_t i = 0; i < t.lines.size() && at < 0; ++i)
    if (holds(t.lines[i], name)) at = static_cast<int>(i);
  int loop = -1;
  // Searches backwards from the name, which finds the nearest loop_ above it and not that of an
  // earlier loop. When the name was not found, at is -1 and the search does not start.
  for (int i = at; i >= 0 && loop < 0; --i)
    if (begins(t.lines[static_cast<std::size_t>(i)], "loop_")) loop = i;
  return {at, loop};
}

}  // namespace

int GET_CIF_CHAMP_NUMOR(const CIF_TEXT& t, std::string_view name_in) {
  const std::string_view name = brtl::trim(name_in);
  if (DEBUG_level_3) WRITE_DEBUG_PROC_LEVEL(3, "GET_CIF_CHAMP_NUMOR (" + std::string(name) + ")");
  const auto [at, loop] = loop_of(t, name);
  if (at < 0 || loop < 0) return 0;
  int column = 0;
  for (int i = loop + 1; i < static_cast<int>(t.lines.size()); ++i) {
    ++column;
    if (holds(t.lines[static_cast<std::size_t>(i)], name)) break;
  }
  return column;
}

// Returns the number of atom-site names in the loop and the line of its loop_. Both are zeroed
// first, so 0 and 0 mean that nothing was found.
void GET_CIF_CHAMP_NB(const CIF_TEXT& t, std::string_view name_in, int& names, int& loop_line) {
  const std::string_view name = brtl::trim(name_in);
  if (DEBUG_level_3) WRITE_DEBUG_PROC_LEVEL(3, "GET_CIF_CHAMP_NB (" + std::string(name) + ")");
  names = loop_line = 0;
  const auto [at, loop] = loop_of(t, name);
  if (at < 0 || loop < 0) return;
  // Turns the 0-based index into a line number counted from 1.
  loop_line = loop + 1;
  // The first line without the prefix, normally the first data row, ends the count.
  for (std::size_t i = static_cast<std::size_t>(loop) + 1; i < t.lines.size() && begins(t.lines[i], "_atom_site_"); ++i)
    ++names;
}

void GET_CIF_NUMORS(const CIF_TEXT& t) {
  // The position in this table is the slot in atom_site_columns, so the order must not change.
  // Slot 0 is unused and filled with an empty name to keep the numbering from 1.
  static constexpr std::string_view names[15] = {"",
                                                 "_atom_site_type_symbol",
                                                 "_atom_site_fract_x",
                                                 "_atom_site_fract_y",
                                                 "_atom_site_U_iso_or_equiv",
                                                 "_atom_site_adp_type",
                                                 "_atom_site_calc_flag",
                                                 "_atom_site_refinement_flags",
                                                 "_atom_site_refinement_flags_posn",
                                                 "_atom_site_refinement_flags_adp",
                                                 "_atom_site_refinement_flags_occupancy",
                                                 "_atom_site_occupancy",
                                                 "_atom_site_symmetry_multiplicity",
                                                 "_atom_site_disorder_assembly",
                                                 "_atom_site_disorder_group"};
  for (std::size_t i = 1; i < 15; ++i) atom_site_columns[i] = GET_CIF_CHAMP_NUMOR(t, names[i]);
  // The multiplicity may stand under a second item name; it is looked up only when the first is
  // absent, and shares slot 12.
  if (atom_site_columns[12] == 0) atom_site_columns[12] = GET_CIF_CHAMP_NUMOR(t, "_atom_site_site_symmetry_order");
}

}  // namespace tessor
