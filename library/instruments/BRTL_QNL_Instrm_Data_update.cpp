/*
 * Keeps the current instrument in step with its text file, sharing the state Current_Instrm and
 * Current_Instrm_Set. An update reads the file into a list of lines, locates the wavelength and
 * matrix entries by keyword, edits or appends them in the list, and writes the list out as a
 * replacement file. It refuses to run until Current_Instrm_Set is true, which filling in a default
 * instrument also achieves. Both routes pass their wavelength and matrix to Set_Orientation_UB.
 */
#include "BRTL_QNL_Instrm_Data_update.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "BRTL_String_Utilities_case.h"
#include "BRTL_String_Utilities_files.h"
#include "BRTL_String_Utilities_keys.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_units.h"

namespace BRTL_QNL_Instrm_Data {

namespace fs = std::filesystem;
namespace units = brtl::units;

namespace {

// Returns the open unit, or -1 both when no unit number is free and when the open fails, so
// callers need only test for a negative value.
int open_unit(const std::string& name, units::Status st, units::Action ac) {
  int lun = -1;
  BRTL_String_Utilities::get_logunit(lun);
  if (lun < 0) return -1;
  units::OpenSpec spec;
  spec.status = st;
  spec.action = ac;
  return units::open(lun, name, spec) == units::io_ok ? lun : -1;
}

std::string row_text(const brtl::Mat3f& UB, int i) {
  const auto& r = UB[static_cast<std::size_t>(i)];
  return brtl::fmt::format_line("(3f16.9)", {r[0], r[1], r[2]});
}

// The keyword is the text up to the first blank, in upper case and cut to 10 characters: "  ubmat
// 1" gives "UBMAT". Without a blank the whole line is taken.
std::string keyword_of(const std::string& line) {
  std::string l = brtl::adjustl(line);
  std::size_t e = l.find(' ');
  std::string k = BRTL_String_Utilities::u_case(l.substr(0, e));
  return k.substr(0, 10);
}

// A line of the instrument file written back: a comment, and the text of
// INFO and NAME (the instrument's description and name), are free text,
// not judged as numbers; the other lines are judged as read.
int write_file_line(int unit, const std::string& line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return units::write_line(unit, line);
  if (line[first] == '!' || line[first] == '#') return units::write_text_line(unit, line);
  const std::string k = keyword_of(line);
  if (k != "INFO" && k != "NAME") return units::write_line(unit, line);
  // The split falls on the blank after the keyword: "NAME 4C-Diff" becomes "NAME" and " 4C-Diff".
  // The min covers a keyword that ends the line, where find returns npos and the text part is
  // empty.
  const std::size_t value = std::min(line.find(' ', first), line.size());
  return units::write_line_with_text(unit, std::string_view(line).substr(0, value), std::string_view(line).substr(value));
}

}  // namespace

void Update_Current_Instrm_UB(std::string_view filename, const brtl::Mat3f& UB, float wave) {
  const std::string name(brtl::trim_right(filename));
  if (!Current_Instrm_Set)
    return set_instrm_error(" Current Instrument not set! (call subroutine: Read_Current_Instrm) ");
  int n = 0;
  BRTL_String_Utilities::number_lines(name, n);
  if (n <= 0) return set_instrm_error("Error opening the file: " + name + " => ZERO lines found!");
  int in = open_unit(name, units::Status::Old, units::Action::Read);
  if (in < 0) return set_instrm_error("Error opening the file: " + name);
  // The file is brought up to date here, read as a file that is replaced.
  units::not_an_input(name);
  int bak = open_unit(name + ".bak", units::Status::Replace, units::Action::Write);
  if (bak < 0) {
    units::close(in);
    return set_instrm_error("Error opening the backup file: " + name + ".bak");
  }
  std::vector<std::string> list;
  // At most five lines are appended below (WAVE, UBMAT and three rows), so the spare ten avoid a
  // reallocation.
  list.reserve(static_cast<std::size_t>(n) + 10);
  std::string line;
  for (int i = 0; i < n; ++i) {
    if (units::read_line(in, line) != units::io_ok) break;
    std::string l = brtl::pad(line, 120);
    write_file_line(bak, l);
    list.push_back(l);
  }
  units::close(in);
  units::close(bak);

  // -1 means not found. The scan stops once both keywords are known; until then a repeated keyword
  // moves its index to the later line.
  int iwave = -1, iub = -1;
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::string a = brtl::adjustl(list[i]);
    if (brtl::len_trim(a) == 0 || a[0] == '!' || a[0] == '#') continue;
    std::string k = keyword_of(a);
    if (k == "WAVE") iwave = static_cast<int>(i);
    if (k == "UBMAT") iub = static_cast<int>(i);
    if (iwave >= 0 && iub >= 0) break;
  }
  const std::string wtext = brtl::fmt::format_line("(f10.5)", {wave});
  if (iwave >= 0) {
    // The keyword keeps its spelling and everything after it is replaced: with wave = 1.5, "Wave
    // 2.4 old" becomes "Wave", a blank and "   1.50000".
    std::string a = brtl::adjustl(list[static_cast<std::size_t>(iwave)]);
    std::size_t e = a.find(' ');
    list[static_cast<std::size_t>(iwave)] = brtl::pad(a.substr(0, e) + " " + wtext, 120);
  } else {
    list.push_back(brtl::pad("WAVE " + wtext, 120));
  }
  if (iub >= 0) {
    for (int r = 0; r < 3; ++r) {
      // Rows are placed by position after the keyword: with iub = 7 they go to entries 8, 9 and
      // 10.
      std::size_t at = static_cast<std::size_t>(iub + 1 + r);
      if (at < list.size()) list[at] = brtl::pad(row_text(UB, r), 120);
      else list.push_back(brtl::pad(row_text(UB, r), 120));
    }
  } else {
    list.push_back(brtl::pad("UBMAT", 120));
    for (int r = 0; r < 3; ++r) list.push_back(brtl::pad(row_text(UB, r), 120));
  }
  Set_Orientation_UB(wave, UB, &Current_Instrm.Setting);

  // the new contents go to a file beside the old one, which a rename replaces
  const fs::path target = brtl::sys::to_path(name);
  fs::path folder = target.parent_path();
  // Staying in the target's folder matters because a rename cannot move a file across file
  // systems.
  fs::path tmp = brtl::sys::unique_file_in(folder, target.filename().string() + "-new");
  if (tmp.empty()) return set_instrm_error("Error updating the file: " + name);
  int out = open_unit(tmp.string(), units::Status::Replace, units::Action::Write);
  std::error_code ec;
  if (out < 0) {
    fs::remove(tmp, ec);
    return set_instrm_error("Error updating the file: " + name);
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (write_file_line(out, list[i]) != units::io_ok) {
      units::close(out, true);
      return set_instrm_error("Error updating the file: " + name + " at line:" +
                              brtl::fmt::format_line("(i4)", {static_cast<int>(i + 1)}));
    }
  }
  // Buffered output may fail only when it is flushed, so the close has to succeed before the old
  // file is replaced.
  if (units::close(out) != units::io_ok) {
    fs::remove(tmp, ec);
    return set_instrm_error("Error updating the file: " + name);
  }
  // The new file was created with permissions of its own; this carries over those of the file it
  // replaces. Passing ec keeps a failure from throwing.
  fs::permissions(tmp, fs::status(target, ec).permissions(), ec);
  if (!brtl::sys::commit_replacement(tmp, target)) return set_instrm_error("Error updating the file: " + name);
}

void Set_Default_Instrument(bool laue, std::optional<std::array<float, 2>> lambda) {
  DIFFRACTOMETER_TYPE& d = Current_Instrm;
  if (laue) {
    d.Info = "Default Laue diffractrometer";
    d.Name_Inst = "LaueDiff";
    d.Geom = "Laue";
    d.Igeom = 3;
    // lambda is read only in this branch, as minimum then maximum; the four-circle branch ignores
    // it.
    d.Wave_Min = lambda ? (*lambda)[0] : 0.7f;
    d.Wave_Max = lambda ? (*lambda)[1] : 5.5f;
    d.Horiz = 256.0f;
    d.Vert = 198.0f;
    d.Np_Horiz = 2560;
    d.Np_Vert = 1980;
    d.Agap = d.Cgap = 0.0f;
    d.Ang_Names[0] = "Gamma";
    d.Ang_Limits[0] = {2.0f, 175.0f};
  } else {
    d.Info = "Default 4-cercles diffractrometer";
    d.Name_Inst = "4C-Diff";
    // Only 15 characters are kept, giving "4C-Diff High-Ch".
    d.Geom = std::string_view("4C-Diff High-Chi, Eulerian cradle").substr(0, 15);
    d.Igeom = 2;
    d.Horiz = 64.0f;
    d.Vert = 64.0f;
    d.Np_Horiz = 32;
    d.Np_Vert = 32;
    d.Agap = d.Cgap = 2.0f;
    d.Ang_Names[0] = "2Theta";
    d.Ang_Limits[0] = {2.0f, 130.0f};
  }
  d.Dist_Det = 488.0f;
  d.BL_Frame = "z-up";
  d.Dist_Units = "mm";
  d.Angl_Units = "deg";
  d.Detector_Type = "Flat_rect";
  d.Ipsd = 2;
  d.Setting = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  d.Num_Ang = 4;
  d.Ang_Names[1] = "Omega";
  d.Ang_Names[2] = "Chi";
  d.Ang_Names[3] = "Phi";
  // Angles 0 to 3 are in use; the other slots are cleared so that nothing remains from an
  // instrument set earlier.
  for (int m = 4; m < 15; ++m) {
    d.Ang_Names[static_cast<std::size_t>(m)] = "";
    d.Ang_Limits[static_cast<std::size_t>(m)] = {0.0f, 0.0f};
  }
  d.Ang_Limits[1] = {1.0f, 49.0f};
  d.Ang_Limits[2] = {77.0f, 202.0f};
  d.Ang_Limits[3] = {-180.0f, 180.0f};
  d.Num_Disp = 0;
  for (auto& s : d.Disp_Names) s = "";
  for (auto& l : d.Disp_Limits) l = {0.0f, 0.0f};
  d.Disp_Offsets.fill(0.0f);
  d.Det_Offsets.fill(0.0f);
  // Must follow the branches above, which set the pixel counts: 1980 by 2560 for Laue, 32 by 32
  // otherwise, each element 1.
  d.Alphas.allocate(d.Np_Vert, d.Np_Horiz, 1.0f);
  const brtl::Mat3f ub{{{-0.0989455f, 0.0045075f, -0.1588914f},
                        {0.0671905f, -0.1487497f, -0.0460609f},
                        {-0.1005396f, -0.0642365f, 0.0607861f}}};
  Set_Orientation_UB(laue ? 2.0f : 0.71f, ub);
  Current_Instrm_Set = true;
}

}  // namespace BRTL_QNL_Instrm_Data
