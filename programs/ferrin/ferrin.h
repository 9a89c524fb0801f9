// Ferrin: the magnetic symmetry calculator.  One state for the whole run,
// the listings shown in the output field of its window, and the window.
#pragma once

#include <string>
#include <string_view>

#include "BRTL_Crystal_Metrics.h"
#include "BRTL_Crystallographic_Symmetry_magnetic.h"
#include "BRTL_Math_types.h"

namespace ferrin {

// Room of the output text; a longer listing is cut and ends with cut_notice.
constexpr std::size_t output_room = 290000;
inline constexpr std::string_view cut_notice = " => The listing was cut here: it is longer than 290000 characters.";
inline constexpr std::string_view crlf = "\r\n";
inline constexpr std::string_view standard_setting = "a,b,c;0,0,0";
constexpr int group_count = 1651;

// What the window's general-information fields show of the current group.
struct Group_Fields {
  int number = 0;
  std::string bns, og, crystal_system, point_group, lattice, centring;
  int multiplicity = 0;
};

struct Calculator_State {
  std::string output;  // lines ended by CR LF, trailing blanks cut
  bool output_cut = false;
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE transformed_cell;
  BRTL_Crystallographic_Symmetry::MAGNETIC_SPACE_GROUP_TYPE current_group;
  BRTL_Crystallographic_Symmetry::MAGNETIC_SPACE_GROUP_TYPE work_group;
  std::string setting;
  brtl::Mat3f setting_matrix{};
  brtl::Vec3f setting_origin{};
  bool file_open = false;
  bool first_opening = true;
  int file_unit = 0;
  Group_Fields fields;  // filled by Show_Group_Info
};

inline Calculator_State state;

// Whether a setting text counts as standard: its first 11 characters are
// "a,b,c;0,0,0".
bool is_standard_setting(std::string_view setting);

// ---- the output text -----------------------------------------------------

// Starts the output text anew with a title.
void start_output(std::string_view title);
// Appends a line: the text with trailing blanks cut, the line with trailing
// blanks cut, CR LF.  Past the room the text ends with the cut notice.
void append_line(std::string_view line);

// ---- listings (each replaces the output text) ----------------------------

enum class Family_Kind { OG, BNS };

void List_Metrics();
void List_Family(std::string_view text, Family_Kind kind);
void List_Groups_By_System(int system, int type_choice);
void Show_Group_Info();
void List_Operators();
// Reads the full description written on `unit` (rewound first).
void Show_Full_Info(int number, int unit);
// Orbit and moments of the atom typed in the position field; false (with the
// error box and the output text unchanged) when it does not hold six reals.
bool List_Orbit(std::string_view field);

// Name of crystal system 1 to 7 and its group range.
std::string_view system_name(int system);
int system_first_group(int system);
int system_last_group(int system);

// ---- Pellow.txt ----------------------------------------------------------

// The tick box of the window looked at after a message: ticked opens the
// file the first time only, cleared closes it for the rest of the run.
void follow_file_box(bool ticked);
// Copies the output text into Pellow.txt when it is open.
void copy_output();

// ---- program -------------------------------------------------------------

// Runs one push button of the window (ids of the window); false for Exit.
bool Handle_Button(int id);
int ferrin_main(int argc, char** argv);

}  // namespace ferrin
