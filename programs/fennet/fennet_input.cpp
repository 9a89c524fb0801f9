// Fennet's control file: the commands read into the job state.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "BRTL_IO_Messages.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_bounds.h"
#include "brtl_units.h"
#include "fennet.h"

namespace fennet {

namespace U = brtl::units;
namespace M = BRTL_IO_Messages;
namespace S = BRTL_String_Utilities;

namespace {

constexpr std::size_t line_length = 80;

// Number of the control-file line read last, for the location of a fault.
int control_line = 0;

int read_control_line(std::string& raw) {
  const int rc = U::read_line(lun_input, raw);
  if (rc == U::io_ok) ++control_line;
  return rc;
}

// A line as read: cut at 80 characters, padded, left-adjusted.
std::string as_line(std::string_view raw) {
  brtl::FString<line_length> f;
  f = raw;
  return std::string(brtl::trim(f.view()));
}

// The first word and the rest of a line.
std::pair<std::string, std::string> split_first(const std::string& line) {
  std::string rest = line;
  std::string word;
  S::cutst(rest, nullptr, &word);
  return {word, std::string(brtl::trim(rest))};
}

std::string lower(std::string_view s) {
  std::string r(s);
  S::lcase(r);
  return r;
}

bool is_number(std::string_view word) { return numbers_of(word).n > 0; }

// "tran matr": the matrix rows.
void read_matrix(const std::string& rest) {
  Numbers num = numbers_of(rest);
  std::vector<float> vals;
  // A word that is no number ends the numbers GETNUM gives: the matrix
  // would be taken from those before it.
  if (num.bad) return step_error("In U transformation matrix");
  if (num.n == 9) {
    vals.assign(num.v.begin(), num.v.begin() + 9);
  } else if (num.n == 3 || num.n == 0) {
    vals.assign(num.v.begin(), num.v.begin() + num.n);
    while (vals.size() < 9) {
      std::string raw;
      if (read_control_line(raw) != U::io_ok) {
        step_error("Reading the Matrix...");
        return;
      }
      Numbers row = numbers_of(as_line(raw));
      if (row.n != 3 || row.bad) {
        step_error("Invalid format for transformation U matrix");
        return;
      }
      vals.insert(vals.end(), row.v.begin(), row.v.begin() + 3);
    }
  } else {
    step_error("In U transformation matrix");
    return;
  }
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) job.U_Matrix[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
        vals[static_cast<std::size_t>(3 * r + c)];
  job.Tran_Given = true;
}

void command_four(const std::string& low_rest) {
  auto [word, rest] = split_first(low_rest);
  const std::string w4 = word.substr(0, 4);
  if (w4 == "fobs") {
    job.Fourier_Type = 1;
    if (low_rest.find("msf") != std::string::npos) job.MSF_Mode = true;
    if (low_rest.find("sflist") != std::string::npos) job.SF_List = true;
    const std::size_t m = low_rest.find("mem");
    if (m != std::string::npos) {
      job.MEM_Mode = true;
      job.MEM_File = brtl::trim(std::string_view(low_rest).substr(m + 3));
      if (input_refused(job.MEM_File.trimmed())) return;
      if (!U::file_exists(job.MEM_File.view())) {
        step_error("File with Maximum Entropy Density doesn't exist!");
        return;
      }
    }
  } else if (w4 == "fcal") {
    job.Fourier_Type = 2;
  } else if (w4 == "diff") {
    job.Fourier_Type = 3;
  } else if (w4 == "patt") {
    const std::string kind = split_first(rest).first.substr(0, 4);
    if (kind == "fosq")
      job.Fourier_Type = 4;
    else if (kind == "fcsq")
      job.Fourier_Type = 5;
    else {
      step_error("Patterson type wrong");
      return;
    }
  } else if (w4 == "aabb" || w4 == "user") {
    job.Fourier_Type = 6;
  } else {
    step_error("Fourier Synthesis Type Wrong");
    return;
  }
  job.Type_Given = true;
}

void command_refl(const std::string& low_rest) {
  auto [word, rest] = split_first(low_rest);
  Numbers num = numbers_of(rest);
  // "smax 0.5 0.6x" holds a word that is no number: not one value.
  if (num.bad) num.n = -1;
  auto& R = job.Reflections;
  const std::string w4 = word.substr(0, 4);
  // A limit of sin(theta)/lambda lies from 0 to that of the shortest d the
  // reflection file may hold, and Smax above 0: "smax -1" or "smax 0" used
  // no reflection, and the map of no Fourier term was written with status 0.
  if (w4 == "sran" || w4 == "smax" || w4 == "smin")
    for (int k = 0; k < num.n; ++k) {
      const float x = num.v[static_cast<std::size_t>(k)];
      if (!(x >= 0.0f && x <= brtl::bounds::max_stl) || (w4 == "smax" && !(x > 0.0f)))
        return step_error("A limit of sin(theta)/lambda " + brtl::short_number(x) + " is not " +
                          (w4 == "smax" ? "above 0 and at most " : "from 0 to ") +
                          brtl::short_number(brtl::bounds::max_stl));
    }
  if (w4 == "sran") {
    if (num.n != 2) return step_error("You must write the values for (Smax-Smin) range");
    R.Smax = std::max(num.v[0], num.v[1]);
    R.Smin = std::min(num.v[0], num.v[1]);
    job.Smin_Given = job.Smax_Given = true;
  } else if (w4 == "smax") {
    if (num.n != 1) return step_error("Write the value for Smax");
    R.Smax = num.v[0];
    job.Smax_Given = true;
  } else if (w4 == "smin") {
    if (num.n != 1) return step_error("Write the value for Smin");
    R.Smin = num.v[0];
    job.Smin_Given = true;
  } else if (w4 == "sigm") {
    if (num.n != 1) return step_error("Write the value for Sigma");
    R.Sigma_Cut = num.v[0];
  } else {
    return step_error("In reflections limits");
  }
  job.Limits_Given = true;
}

void command_form(const std::string& low_rest) {
  std::array<std::string, 15> words;
  int nw = 0;
  S::getword(low_rest, words, nw);
  nw = std::clamp(nw, 0, 15);
  if (nw == 0) return step_error("You are using an incorrect format for reading data...");
  job.Columns.fill(0);
  static constexpr std::array<std::string_view, 9> names = {"h ", "k ", "l ", "fo", "fc", "sf", "ph", "a ", "b "};
  for (int i = 0; i < nw; ++i) {
    brtl::FString<5> w;
    w = words[static_cast<std::size_t>(i)];
    const std::string_view two = w.view().substr(0, 2);
    const auto it = std::find(names.begin(), names.end(), two);
    if (it == names.end()) return step_error("In the format instructions");
    job.Columns[static_cast<std::size_t>(it - names.begin())] = i + 1;
  }
  job.Format_Given = true;
}

// The reflection or atom file opened for reading; a name that is missing,
// is no file to read (a FIFO, a folder, a link that loops) or is the file
// of the listing, is refused with the command's message and why.
bool open_for_reading(int unit, std::string_view name, std::string_view message) {
  std::string why = U::input_refusal(name);
  if (why.empty() && U::file_exists(name) &&
      U::open(unit, name, {.status = U::Status::Old, .action = U::Action::Read}) == U::io_ok)
    return true;
  if (why.empty() && !U::file_exists(name)) job.Input_Missing = true;
  // The listing named so gave way: the file stays as it was.
  if (why.empty()) why = U::replaced_by_output(name);
  step_error(std::string(message) + std::string(brtl::trim(name)) + (why.empty() ? "" : " (" + why + ")"));
  return false;
}

void command_file(const std::string& rest_written) {
  auto [kind_written, rest] = split_first(rest_written);
  brtl::FString<4> kind;
  kind = lower(kind_written);
  const std::string name = split_first(rest).first;
  if (kind == "bin") {
    if (!name.empty()) job.Bin_File = name_dot(name) == std::string::npos ? name + ".bin" : name;
    job.Bin_Given = true;
  } else if (kind == "fou") {
    if (!name.empty()) job.Hkl_File = name;
    if (!open_for_reading(lun_hkl, job.Hkl_File.trimmed(), "Opening the HKL - F's Data File: ")) return;
    job.File_Code = job.File_Code == 2 || job.File_Code == 3 ? 3 : 1;
  } else if (kind == "atom") {
    // An atom file without a name names nothing to read.
    if (name.empty()) return step_error("In File command...");
    if (job.Atoms.Atom_Count > 0) return step_error("Atom command incompatible with atoms file");
    job.Atom_File = name;
    if (!open_for_reading(lun_atom, name, "Opening the ATM Data File: ")) return;
    job.File_Code = job.File_Code == 1 ? 3 : 2;
  } else {
    step_error("In File command...");
  }
}

void command_list(const std::string& low_rest) {
  auto [word, rest] = split_first(low_rest);
  const std::string w4 = word.substr(0, 4);
  if (w4 == "atom") {
    job.List_Mode = job.List_Mode <= 1 ? 1 : 3;
  } else if (w4 == "dist") {
    job.List_Mode = (job.List_Mode == 0 || job.List_Mode == 2) ? 2 : 3;
    const Numbers num = numbers_of(rest);
    if (num.n == 1 && !num.bad) return step_error("In List Dist values");
    if (num.bad || !std::all_of(num.v.begin(), num.v.begin() + num.n,
                     [](float d) { return brtl::bounds::list_distance_ok(d); }))
      return step_error("In List Dist values: distances beyond 100 A or not finite");
    if (num.n >= 2) {
      job.Dist_Min = std::min(num.v[0], num.v[1]);
      job.Dist_Max = std::max(num.v[0], num.v[1]);
    }
    if (num.n == 3) job.Dist_Third = num.v[2];
  } else {
    step_error("In List command...");
  }
}

void command_atom(const std::string& written_rest) {
  auto [word, rest] = split_first(written_rest);
  if (const std::string why = name_joined_to_number(word); !why.empty()) return step_error(why);
  const std::string label = word.substr(0, 4);
  if (is_number(label)) return step_error("Name of the atom not found");
  const Numbers num = numbers_of(rest);
  if (num.n < 3 && !num.beyond) return step_error("Coordinates of the atom are wrong");
  if (!atom_numbers_ok(num)) return step_error("Coordinates of the atom are beyond +-1000 or not finite");
  // x y z and the occupancy: a fifth number (a B before the occupancy)
  // is not taken, and is said.
  if (num.n > 4)
    step_place("Warning! " + brtl::bounds::extra_numbers(job.Input_File.trimmed(), control_line, "atom", 4,
                                                            brtl::bounds::numbers_after(rest, 4)));
  if (job.Atoms.Atom_Count < max_atoms)
    add_atom(label, num);
  else
    M::Show_Info_Message("You have exceeded the maximum number of atoms, skipping...", listing_unit());
  job.Atoms_Given = true;
}

// One command line; false ends the reading ("end").
bool command(const std::string& written) {
  // A tab inside a word would shift the numbers after it (an atom's x taken
  // into its name).
  if (const std::string_view w = brtl::bounds::word_with_tab(written); !w.empty()) {
    step_error(brtl::bounds::tab_in_word(w));
    return false;
  }
  const std::string low = lower(written);
  brtl::FString<4> key;
  key = low;
  const std::string rest_low = split_first(low).second;
  const std::string rest_written = split_first(written).second;
  if (key == "end" && (low.size() == 3 || low[3] == ' ')) return false;
  if (key == "titl") {
    job.Title = rest_low.empty() ? " !****  Fennet Maps Calculations Program ****!" : rest_low;
    job.Title_Given = true;
  } else if (key == "cell") {
    const Numbers num = numbers_of(rest_low);
    if (num.n != 6 || num.bad) {
      step_error("Cell Parameters in Input File");
    } else if (const std::string fault =
                   brtl::bounds::cell_fault(std::array<float, 3>{num.v[0], num.v[1], num.v[2]},
                                            std::array<float, 3>{num.v[3], num.v[4], num.v[5]});
               !fault.empty()) {
      step_error("Cell Parameters in Input File: " + fault);
    } else {
      BRTL_Crystal_Metrics::set_crystal_cell({num.v[0], num.v[1], num.v[2]}, {num.v[3], num.v[4], num.v[5]},
                                             job.Cell);
      if (BRTL_Crystal_Metrics::err_crys)
        step_error(BRTL_Crystal_Metrics::err_crys_mess.view());
      else
        job.Cell_Given = true;
    }
  } else if (key == "f000") {
    const Numbers num = numbers_of(rest_low);
    // F000 is an amplitude; the scale multiplies the map.
    if (num.bad || num.n > 2 || (num.n >= 1 && !brtl::bounds::map_f000_ok(num.v[0])) ||
        (num.n == 2 && !brtl::bounds::map_scale_ok(num.v[1]))) {
      step_error("F000 Parameters in Input File");
    } else {
      job.F000 = num.n >= 1 ? num.v[0] : 0.0f;
      if (num.n == 2) job.Scale = num.v[1];
    }
  } else if (key == "spgr") {
    // The whole rest of the line: a symbol cut to a word's length named
    // another group ("I 41/a m d :1" as origin choice 2).
    std::string upper(brtl::trim(rest_low));
    S::ucase(upper);
    BRTL_Crystallographic_Symmetry::Set_SpaceGroup(upper, job.SpG);
    if (BRTL_Crystallographic_Symmetry::err_symm)
      step_error(BRTL_Crystallographic_Symmetry::err_symm_mess.view());
    else
      job.SpG_Given = true;
  } else if (key == "atom") {
    command_atom(rest_written);
  } else if (key == "four") {
    command_four(rest_low);
  } else if (key == "tran") {
    if (split_first(rest_low).first.substr(0, 4) == "matr")
      read_matrix(split_first(rest_low).second);
    else
      job.Tran_Given = true;
  } else if (key == "refl") {
    command_refl(rest_low);
  } else if (key == "grid") {
    const Numbers num = numbers_of(rest_low);
    if (num.n != 3 || num.bad) {
      step_error("In Grid values");
    } else if (!std::all_of(num.v.begin(), num.v.begin() + 3,
                            [](float n) { return brtl::bounds::map_grid_count_ok(n); })) {
      step_error("Grid dimensions beyond the limits of the FFT (powers of two from 8 to 1048576, at most "
                 "1073741824 points)");
    } else {
      job.Grid_Line = control_line;
      // The counts as written: the integer parts GETNUM gives are those of
      // the mantissa ("3.2e1" has 3).
      for (int a = 0; a < 3; ++a)
        job.Grid[static_cast<std::size_t>(a)] =
            *brtl::bounds::whole(num.v[static_cast<std::size_t>(a)], 1, brtl::bounds::max_map_grid_axis);
      job.Grid_Given = true;
    }
  } else if (key == "form") {
    command_form(rest_low);
  } else if (key == "file") {
    command_file(rest_written);
  } else if (key == "scan") {
    const Numbers num = numbers_of(rest_low);
    // One whole count, at most the points of a map ("scan 6.5" and "scan
    // 1e3" were taken as 6 and 1, "scan 6 x" as 6).
    const std::optional<int> count =
        num.n == 1 && !num.bad ? brtl::bounds::whole(num.v[0], 0, static_cast<int>(max_grid_points)) : std::nullopt;
    if (!count) {
      step_error("You need indicate the number of peaks to found...");
    } else {
      job.Npeaks = *count;
      job.Scan_Given = true;
    }
  } else if (key == "list") {
    command_list(rest_low);
  } else {
    step_error("Unknown command name: " + std::string(key.view()));
  }
  return !job.Err_Flag;
}

}  // namespace

void Read_Input_Commands() {
  job.Err_Flag = false;
  control_line = 0;
  for (;;) {
    std::string raw;
    const int rc = read_control_line(raw);
    if (rc == U::io_eof) break;
    if (rc != U::io_ok) {
      step_error("Reading instructions on Input File");
      step_place("In " + brtl::bounds::at_line(job.Input_File.trimmed(), control_line + 1));
      break;
    }
    // A line past the 80 characters of a control line is refused, never
    // cut (a file name cut there names another file); a comment may be
    // longer.
    if (const std::string_view text = brtl::trim(raw); text.size() > line_length && text[0] != '!') {
      step_error("The line holds " + std::to_string(text.size()) + " characters, more than the " +
                 std::to_string(line_length) + " of a control line");
      step_place("In " + brtl::bounds::at_line(job.Input_File.trimmed(), control_line) + ": " +
                 std::string(text.substr(0, 40)) + "...");
      break;
    }
    const std::string line = as_line(raw);
    if (line.empty() || line[0] == '!') continue;
    if (!command(line)) {
      // The message names the fault; this line says where it is.
      if (job.Err_Flag)
        step_place("In file " + std::string(job.Input_File.trimmed()) + ", line " + std::to_string(control_line) +
                   ": " + line);
      break;
    }
  }
  if (!job.SpG_Given) return;
  // A rhombohedral group named without its axes is read on hexagonal axes,
  // the table's first entry; on a cell on rhombohedral axes the map is made
  // with those operators, and the listing and the screen say so and which
  // symbol gives the group on the cell's axes.
  if (job.Cell_Given) {
    const std::string on_axes = BRTL_Crystallographic_Symmetry::rhombohedral_axes_symbol(
        job.SpG, {job.Cell.Cell[0], job.Cell.Cell[1], job.Cell.Cell[2], job.Cell.Ang[0], job.Cell.Ang[1], job.Cell.Ang[2]});
    if (!on_axes.empty())
      step_place("Warning! The cell is on rhombohedral axes: " + std::string(brtl::trim(job.SpG.HM_Symbol.view())) +
                 " is the group on hexagonal axes, whose operators make this map; spgr " + on_axes +
                 " gives the group on the axes of the cell");
  }
  const float gmult = static_cast<float>(std::max(1, job.SpG.Multiplicity));
  for (int i = 0; i < job.Atoms.Atom_Count; ++i) {
    auto& at = job.Atoms.Atoms[static_cast<std::size_t>(i)];
    at.Site_Mult = BRTL_Crystallographic_Symmetry::get_multip_pos_crys(at.Coords, job.SpG);
    if (at.Occ <= 1.0e-7f) at.Occ = static_cast<float>(at.Site_Mult) / gmult;
  }
}

}  // namespace fennet
