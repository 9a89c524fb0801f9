// The Fourier control file: written from the control data, read back in
// fennet's keyword language.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "BRTL_IO_Messages.h"
#include "BRTL_Scattering_Chemical_Tables.h"
#include "BRTL_String_Utilities_case.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_text_field.h"
#include "BRTL_Crystallographic_Symmetry_records.h"
#include "gavotte.h"
#include "brtl_units.h"

namespace gavotte {

namespace S = BRTL_String_Utilities;
namespace A = BRTL_Atom_TypeDef;
namespace F = brtl::fmt;

namespace {


// The column labels in the order of the column numbers; the sigma column is
// written "sf", the word fennet reads.
constexpr const char* column_labels[9] = {"h", "k", "l", "fo", "fc", "sf", "ph", "a", "b"};

// Quiet reader for callers that treat an unreadable word as an ordinary outcome: no reason is
// handed back, and the error state is reset on both sides of the call so that neither an earlier
// failure nor this one leaks into the next read.
int numbers(const std::string& text, std::array<float, 15>& v, std::array<int, 15>& iv) {
  int n = 0;
  S::init_err_string();
  S::GETNUM(text, v, iv, n);
  S::init_err_string();
  return n;
}

// The numbers of `text`, or -1 when a word of it is no number the reader
// takes (a letter glued to a digit, a decimal comma, a value beyond single
// precision) or it holds more than 15: why, in `why` (number_refusal).
int numbers(const std::string& text, std::array<float, 15>& v, std::array<int, 15>& iv, std::string& why) {
  int n = 0;
  S::init_err_string();
  S::GETNUM(text, v, iv, n);
  // Taken before the second reset, which would wipe the mark that tells a failed read from a good
  // one.
  const bool failed = S::err_string;
  S::init_err_string();
  if (!failed) return n;
  why = S::number_refusal(text);
  if (why.empty()) why = "more than 15 numbers";
  return -1;
}

std::string shown(double v) { return brtl::short_number(v); }

// The next word of `rest`, removed from it, padded to four characters.
std::string next_word(std::string& rest) {
  // The padding lets callers compare against four-character keys such as "fou " and "bin ".
  std::string w;
  S::cutst(rest, nullptr, &w);
  return brtl::pad(w, 4);
}

}  // namespace

// As with the other fault functions here, an empty answer means the values are accepted; otherwise
// the text is the reason, ready to be shown to the user. The reader calls this before it stores
// the cell, so a refused cell leaves input.cell untouched.
std::string Cell_Fault(const std::array<float, 6>& c) {
  // All zero: no cell given yet (the start values, which the writer writes).
  if (std::all_of(c.begin(), c.end(), [](float x) { return x == 0.0f; })) return {};
  return brtl::bounds::cell_fault(std::array<float, 3>{c[0], c[1], c[2]}, std::array<float, 3>{c[3], c[4], c[5]});
}

std::string F000_Fault(float f000, float scale) {
  if (!brtl::bounds::map_f000_ok(f000))
    return "F000 " + shown(f000) + " is beyond +-" + shown(brtl::bounds::max_map_amplitude);
  if (!brtl::bounds::map_scale_ok(scale))
    return "the scale " + shown(scale) + " is beyond +-" + shown(brtl::bounds::max_map_scale);
  return {};
}

std::string Coordinates_Fault(float x, float y, float z) {
  for (float t : {x, y, z})
    if (!brtl::bounds::coordinate_ok(t))
      return "the coordinate " + shown(t) + " is beyond +-" + shown(brtl::bounds::max_coordinate);
  return {};
}

// The counts come as doubles so that a fraction is still visible: the reader passes the values as
// read and takes the integer copies after this check, so 47.5 is refused instead of being cut to
// 47.
std::string Grid_Fault(const std::array<double, 3>& counts) {
  for (double n : counts)
    if (!brtl::bounds::map_grid_count_ok(n))
      return "the grid count " + shown(n) + " is not a whole number from 1 to " +
             std::to_string(brtl::bounds::max_map_grid_axis);
  return {};
}

// Looks at the first n values, those the line really held; with n = 0 the loop does not run and
// the answer is empty, which lets a bare "list dist" pass.
std::string Distance_Fault(const float* d, int n) {
  for (int i = 0; i < n; ++i)
    if (!brtl::bounds::list_distance_ok(d[i]))
      return "the distance " + shown(d[i]) + " is beyond +-" + shown(brtl::bounds::max_list_distance) + " A";
  return {};
}

// The upper limit is the largest int because the accepted count is then stored in the int
// input.peak_count. 0 is accepted, 2.5 and -1 are not.
std::string Peaks_Fault(double count) {
  if (!brtl::bounds::whole(count, 0, std::numeric_limits<int>::max()))
    return "the number of peaks " + shown(count) + " is not a whole number from 0 on";
  return {};
}

// Turns the column numbers back into the words of a "form" line. columns[l] holds the column of
// label l, with 0 for a label that is absent, so {1,2,3,4,0,5,0,0,0} gives "h k l fo sf".
std::string Column_Text(const std::array<int, 9>& columns) {
  std::string text(150, ' ');
  std::size_t p = 0;
  for (int c = 1; c <= 9; ++c) {
    for (int l = 0; l < 9; ++l) {
      if (columns[l] != c) continue;
      const std::string_view lab = column_labels[l];
      // Each label has one column number and is placed at most once, so all nine with their blanks
      // need 22 of the 150 places.
      if (p + lab.size() <= text.size()) text.replace(p, lab.size(), lab);
      p += lab.size() + 1;
    }
  }
  // With no column set, the usual layout is written. The reader goes by the first two letters, so
  // "phase" comes back as the "ph" label in column 6.
  if (trim(text).empty()) return "h k l fo fc phase";
  return trim(text);
}

// Builds the whole file in memory from `input` and `shell`, using the keywords Read_Control_Lines
// knows. A setting at its start value mostly gets no line, since the reader begins from the same
// value. `free` may be null; otherwise it receives the position of each piece of free text: title,
// file names and atom labels.
std::vector<std::string> Control_File_Lines(std::vector<brtl::units::TextPart>* free) {
  std::vector<std::string> L;
  // A line whose end, from column `from` on, is free text.
  auto text_from = [&](std::size_t from) {
    // Must run after the line is pushed: L.size() is then that line's number counted from 1. The
    // column is the length of the fixed text in front, such as 8 for " Title  " and 10 for " File
    // fou ".
    if (free) free->push_back({static_cast<long long>(L.size()), from});
  };
  const auto& c = input.cell;
  L.push_back(" !---- Title ----!");
  L.push_back(" Title  " + brtl::pad(shell.title, 80));
  text_from(8);
  L.push_back(" ");
  L.push_back(" !---- Cell Parameters ----!");
  std::string cell = " Cell ";
  for (int i = 0; i < 3; ++i) cell += F::free_field(c.Cell[i], 8, 4);
  for (int i = 0; i < 3; ++i) cell += F::free_field(c.Ang[i], 8, 2);
  L.push_back(cell);
  L.push_back(" ");
  L.push_back(" !---- Space Group ----!");
  L.push_back(" Spgr " + brtl::pad_at_least(input.spgr_symbol, 20));
  L.push_back(" ");
  // The count and the array are separate values, so the count is held between 0 and the number of
  // elements that exist before it drives the loop.
  const int natoms = std::clamp(input.atoms.Atom_Count, 0, static_cast<int>(input.atoms.Atoms.size()));
  // A named atom file takes precedence: the atoms in memory are then not listed.
  if (!trim(shell.atom_file).empty()) {
    L.push_back(" !---- Atoms file ----!");
    L.push_back(" File atom " + trim(shell.atom_file));
    text_from(11);
    L.push_back(" ");
  } else if (natoms > 0) {
    L.push_back(" !---- Atoms list ----!");
    for (int i = 0; i < natoms; ++i) {
      const auto& a = input.atoms.Atoms[static_cast<std::size_t>(i)];
      std::string line = " Atom  " + brtl::pad(a.Label.view(), 4);
      // Remembered before the numbers are added, so that the free part of the line runs from
      // column 7, after " Atom  ", to the end of the label and leaves the coordinates out.
      const std::size_t label_end = line.size();
      for (float x : a.Coords) line += F::free_field(x, 8, 4);
      // An occupancy of 0 stands for "not given" and is left off; the reader sets 0 again for an
      // atom with three numbers, so the state survives a round trip.
      if (a.Occ > 0.0f) line += F::free_field(a.Occ, 8, 3);
      L.push_back(line);
      if (free) free->push_back({static_cast<long long>(L.size()), 7, label_end});
    }
    L.push_back(" ");
  }
  L.push_back(" !---- Fourier Calculations ----!");
  static const char* kinds[6] = {" Fourier fobs",           " Fourier fcalc",          " Fourier difference",
                                 " Fourier patterson fosq", " Fourier patterson fcsq", " Fourier aabb"};
  // The order of `kinds` follows the numbers the reader assigns to the "four" words, 1 for fobs up
  // to 6 for aabb; the two must change together.
  if (input.fourier_kind >= 1 && input.fourier_kind <= 6) L.push_back(kinds[input.fourier_kind - 1]);
  // Written when all three counts are positive. Without the line the reader leaves the grid at
  // zeros.
  if (input.grid[0] > 0 && input.grid[1] > 0 && input.grid[2] > 0)
    L.push_back(" Grid " + F::free_field_i(input.grid[0], 4) + F::free_field_i(input.grid[1], 4) +
                F::free_field_i(input.grid[2], 4));
  L.push_back(" F000 " + F::free_field(input.f000, 10, 4) + F::free_field(input.scale, 10, 4));
  // Both limits within 0.0001 of zero count as no limits, and the line is dropped.
  if (std::fabs(input.smin) > 1.0e-4f || std::fabs(input.smax) > 1.0e-4f) {
    // Limits typed are written as typed; the data's own (a map's) rounded
    // outward at the field's last decimal, so that the job run again reads
    // every reflection the map was made from.
    // (Outward as fennet reads them: the single-precision value of the
    // written decimals lies on the data's side of the limit.)
    const auto outward = [](float v, int side) {
      double w = std::round(static_cast<double>(v) * 1.0e4) / 1.0e4;
      // Example: 0.12343 rounds to 0.1234. As an upper limit (side 1) that lies below the value,
      // so one step is added, giving 0.1235; as a lower limit (side -1) it already lies outside
      // and stays.
      if (side * (static_cast<float>(w) - v) < 0.0f) w += side * 1.0e-4;
      return w;
    };
    const double lo = input.smin_typed ? input.smin : outward(input.smin, -1);
    const double hi = input.smax_typed ? input.smax : outward(input.smax, 1);
    L.push_back(" Reflec Srange " + F::free_field_kept(lo, 10, 4) + F::free_field_kept(hi, 10, 4));
  }
  if (std::fabs(input.sigma_cut) > 1.0e-4f) L.push_back(" Reflec Sigma " + F::free_field(input.sigma_cut, 10, 4));
  L.push_back(" ");
  L.push_back(" !---- Files Information ----!");
  L.push_back(" File fou " + trim(shell.reflection_file));
  text_from(10);
  // Written without a name: on reading, this sets input.binary_mark and leaves shell.binary_name
  // empty.
  L.push_back(" File bin ");
  L.push_back(" Form " + Column_Text(input.columns));
  L.push_back(" ");
  // Option 1 stands for the atom list, 2 for the distances and 3 for both, which takes two lines;
  // the reader joins them into 3 again.
  if (input.list_option != 0) {
    L.push_back(" !---- Additional List ----!");
    const std::string dist = " List dist " + F::free_field(input.dist[0], 7, 3) + F::free_field(input.dist[1], 7, 3) +
                             F::free_field(input.dist[2], 7, 3);
    if (input.list_option == 1 || input.list_option == 3) L.push_back(" List atom");
    if (input.list_option == 2 || input.list_option == 3) L.push_back(dist);
    L.push_back(" ");
  }
  if (input.peak_count != 0) {
    L.push_back(" !---- Search Peaks ----!");
    L.push_back(" Scan " + F::free_field_i(input.peak_count, 6));
    L.push_back(" ");
  }
  L.push_back(" !---- End of Directives ----!");
  // The reader stops at this line, so whatever follows it in a file is ignored.
  L.push_back(" End ");
  return L;
}

// A failed write is reported and sets shell.error_mark; a successful one leaves an earlier mark as
// it was.
bool Write_Control_File_To(const std::string& file) {
  std::vector<brtl::units::TextPart> free;
  const std::vector<std::string> lines = Control_File_Lines(&free);
  if (Write_Lines_Beside(file, lines, free)) return true;
  BRTL_IO_Messages::Show_Error_Message("Cannot open the input file: " + file);
  shell.error_mark = true;
  return false;
}

// Resets the job, then takes the lines one by one until "end", the last line or the first refusal.
// A refusal makes the result false and sets shell.error_mark, but what earlier lines stored stays
// in `input` and `shell`. The title, input.tran and the atom list are not reset here: they keep
// their values unless a line supplies new ones.
bool Read_Control_Lines(const std::vector<std::string>& lines, const std::string& file) {
  input.cell = {};
  input.f000 = 0.0f;
  input.scale = 1.0f;
  input.smin = input.smax = input.sigma_cut = 0.0f;
  input.smin_typed = input.smax_typed = false;
  input.spgr_symbol.clear();
  input.columns = {};
  input.fourier_kind = 1;
  input.grid = {};
  shell.binary_name.clear();
  shell.reflection_file.clear();
  shell.atom_file.clear();
  input.peak_count = 0;
  input.list_option = 0;
  input.dist = {};
  input.peaks_mark = input.binary_mark = false;
  shell.error_mark = false;
  std::vector<A::ATOM_TYPE> work;
  bool told_atoms = false;
  bool ok = true;
  std::array<float, 15> v{};
  std::array<int, 15> iv{};
  // Declared outside the loop because the messages name the current line through it and "tran
  // matr" moves it on over its matrix rows.
  std::size_t ln = 0;
  const auto place = [&] {
    return file.empty() ? "line " + std::to_string(ln + 1) : brtl::bounds::at_line(trim(file), ln + 1);
  };
  // A line the reader cannot take: what is wrong, and where; the reading ends.
  const auto refuse = [&](const std::string& why) {
    BRTL_IO_Messages::Show_Error_Message(place() + ": " + why);
    // Clearing `ok` is what ends the main loop. The lambda cannot leave the loop itself, so a
    // caller has to break after it, or the rest of its branch would still run.
    ok = false;
  };
  // A line taken in part: what is left out, and where; the reading goes on.
  const auto tell = [&](const std::string& what) { BRTL_IO_Messages::Show_Info_Message(place() + ": " + what); };
  // The numbers of `text`; -1 (after the refusal) when a word is no number.
  std::string why;
  // Fills the shared v and iv, which the next call overwrites, so a branch must use its numbers
  // before reading more. A caller that gets -1 has nothing left to report and simply breaks.
  const auto numbers_of = [&](const std::string& text, const char* keyword) {
    const int n = numbers(text, v, iv, why);
    if (n < 0) refuse(std::string(keyword) + ": " + why);
    return n;
  };

  for (; ln < lines.size() && ok; ++ln) {
    // Only the first 120 characters count, and they are cut before the blanks are stripped, so
    // leading blanks use up part of that length.
    std::string line = strip(lines[ln].substr(0, std::min<std::size_t>(lines[ln].size(), 120)));
    if (line.empty() || line[0] == '!') continue;
    // Tested ahead of the lower-casing, so the message shows the word as it was typed.
    if (const std::string_view w = brtl::bounds::word_with_tab(line); !w.empty()) {
      refuse(brtl::bounds::tab_in_word(w));
      break;
    }
    line = S::l_case(line);
    // Four characters decide the keyword: "Reflec" and "refl" both give "refl", and a bare "end"
    // is padded to "end ", the form compared below.
    const std::string key = brtl::pad(line, 4).substr(0, 4);
    std::string rest = line;
    S::cutst(rest);
    if (key == "titl") {
      const std::string t = trim(rest);
      shell.title = t.empty() ? " !****  Fennet Maps Calculations Program ****!" : t.substr(0, std::min<std::size_t>(t.size(), 80));
    } else if (key == "cell") {
      const int n = numbers_of(rest, "cell");
      if (n < 0) break;
      if (n == 6) {
        const std::string fault = Cell_Fault({v[0], v[1], v[2], v[3], v[4], v[5]});
        if (!fault.empty()) {
          refuse(fault);
          break;
        }
        BRTL_Crystal_Metrics::set_crystal_cell({v[0], v[1], v[2]}, {v[3], v[4], v[5]}, input.cell);
      } else {
        tell("cell takes 6 numbers; the cell is left as it was");
      }
    } else if (key == "f000") {
      const int n = numbers_of(rest, "F000");
      if (n < 0) break;
      if (n > 2) {
        tell("F000 takes 2 numbers (F000 and the scale); the line is left out");
        continue;
      }
      // Both values are worked out and checked before either is stored, so a refused line changes
      // neither. After the reset, "F000 12.5" gives 12.5 with a scale of 1.
      const float f000 = n >= 1 ? v[0] : 0.0f, scale = n == 2 ? v[1] : input.scale;
      if (const std::string fault = F000_Fault(f000, scale); !fault.empty()) {
        refuse(fault);
        break;
      }
      input.f000 = f000;
      input.scale = scale;
    } else if (key == "spgr") {
      // The symbol whole: cut to 20 characters it named another group
      // ("-I 4bd 2 (x+1/2,y+1/4,z+1/8)"); one longer than any is refused.
      const std::string symbol = S::u_case(trim(rest));
      if (symbol.size() > BRTL_Crystallographic_Symmetry::max_symbol_length) {
        refuse("the space-group symbol '" + brtl::bounds::shown_word(symbol) + "' is longer than any symbol (" +
               std::to_string(BRTL_Crystallographic_Symmetry::max_symbol_length) + " characters)");
        break;
      }
      input.spgr_symbol = symbol;
    } else if (key == "atom") {
      std::string label;
      S::cutst(rest, nullptr, &label);
      label = label.substr(0, std::min<std::size_t>(label.size(), 4));
      // Catches a line whose name was forgotten: in "Atom 0.1 0.2 0.3" the first coordinate would
      // be taken as the label. The quiet overload is used because a proper label such as "Fe1" is
      // expected not to read as a number.
      if (numbers(label, v, iv) > 0) {
        refuse("the name of the atom is a number: " + label);
        break;
      }
      const int n = numbers_of(rest, "atom");
      if (n < 0) break;
      if (n < 3) {
        refuse("an atom takes its name and 3 or 4 numbers (x, y, z, occupancy)");
        break;
      }
      if (const std::string fault = Coordinates_Fault(v[0], v[1], v[2]); !fault.empty()) {
        refuse("atom " + label + ": " + fault);
        break;
      }
      // With more than four numbers neither occupancy assignment below applies, so the value set
      // by Init_Atom_Type stands.
      if (n > 4) tell("an atom takes 3 or 4 numbers (x, y, z, occupancy); its occupancy is left at its default");
      // Surplus atoms are skipped with a single message and the reading goes on. The checks above
      // come first, so a malformed atom is refused even when the list is full.
      if (static_cast<int>(work.size()) >= Max_Atoms) {
        if (!told_atoms) {
          BRTL_IO_Messages::Show_Info_Message("You have exceeded the maximum number of atoms (800), skipping...");
          told_atoms = true;
        }
        continue;
      }
      A::ATOM_TYPE a;
      // Has to come before the assignments, which replace some of the default values it sets.
      A::Init_Atom_Type(a);
      a.Label = label;
      std::string chem(2, ' ');
      BRTL_Scattering_Chemical_Tables::Get_Chem_Symbol(label, chem);
      a.Chem_Symbol = chem;
      a.Coords = {v[0], v[1], v[2]};
      a.Is_Active = true;
      if (n == 3) a.Occ = 0.0f;
      if (n == 4) a.Occ = v[3];
      work.push_back(a);
    } else if (key == "four") {
      const std::string sub = next_word(rest);
      // A word that matches none of the names leaves the kind as it was, and so does "patt"
      // without fosq or fcsq.
      if (sub == "fobs") input.fourier_kind = 1;
      else if (sub == "fcal") input.fourier_kind = 2;
      else if (sub == "diff") input.fourier_kind = 3;
      else if (sub == "patt") {
        const std::string t = next_word(rest);
        if (t == "fosq") input.fourier_kind = 4;
        if (t == "fcsq") input.fourier_kind = 5;
      } else if (sub == "aabb" || sub == "user") input.fourier_kind = 6;
    } else if (key == "tran") {
      if (next_word(rest) != "matr") continue;
      const int n = numbers_of(rest, "tran matr");
      if (n < 0) break;
      // Number of matrix rows still to come from the following lines: none after nine numbers, two
      // after three, all three after a bare "tran matr".
      int from_lines = 0;
      if (n == 9) std::copy(v.begin(), v.begin() + 9, input.tran.begin());
      else if (n == 3) { std::copy(v.begin(), v.begin() + 3, input.tran.begin()); from_lines = 2; }
      else if (n == 0) from_lines = 3;
      else tell("tran matr takes 9, 3 or no numbers; the matrix is left as it was");
      // With three numbers on the keyword line this is 3 - 2 = 1, so the loop fills rows 1 and 2,
      // counted from 0. With from_lines at 0 it is 3 and the loop does not run.
      const int first_row = 3 - from_lines;
      for (int r = first_row; r < 3; ++r) {
        // Advancing the outer counter consumes the row, which the main loop would otherwise read
        // as a keyword line. Past the end it is stepped back so that the message names the last
        // existing line.
        if (++ln >= lines.size()) {
          --ln;
          refuse("the matrix ends before its row " + std::to_string(r + 1));
          break;
        }
        // Rows directly follow one another: blank and comment lines are not skipped here, and an
        // empty row is refused for not having three numbers.
        const int k = numbers_of(strip(lines[ln]), "a row of the matrix");  // a tab told there too
        if (k < 0) break;
        if (k != 3) {
          refuse("a row of the matrix takes 3 numbers");
          break;
        }
        // The matrix is stored row after row, so row 2 goes to elements 6 to 8.
        std::copy(v.begin(), v.begin() + 3, input.tran.begin() + 3 * r);
      }
    } else if (key == "refl") {
      const std::string sub = next_word(rest);
      const int n = numbers_of(rest, "refl");
      if (n < 0) break;
      if (sub == "sran") {
        if (n != 2) {
          refuse("refl srange takes 2 numbers (Smin and Smax)");
          break;
        }
        // The two limits may be given in either order.
        input.smin = std::min(v[0], v[1]);
        input.smax = std::max(v[0], v[1]);
        // These marks make the writer repeat the limits as given instead of rounding them outward.
        input.smin_typed = input.smax_typed = true;
      } else if (sub == "smax" || sub == "smin" || sub == "sigm") {
        if (n != 1) {
          refuse("refl " + trim(sub) + " takes 1 number");
          break;
        }
        (sub == "smax" ? input.smax : sub == "smin" ? input.smin : input.sigma_cut) = v[0];
        if (sub != "sigm") (sub == "smax" ? input.smax_typed : input.smin_typed) = true;
      }
    } else if (key == "grid") {
      const int n = numbers_of(rest, "grid");
      if (n < 0) break;
      if (n != 3) {
        refuse("grid takes 3 numbers (the points along x, y and z)");
        break;
      }
      // Checks the values as read, not their integer copies, so that a fraction is noticed; after
      // it the integers can be stored.
      if (const std::string fault = Grid_Fault({v[0], v[1], v[2]}); !fault.empty()) {
        refuse(fault);
        break;
      }
      input.grid = {iv[0], iv[1], iv[2]};
    } else if (key == "form") {
      std::array<std::string, 15> words;
      for (auto& w : words) w.assign(5, ' ');
      int nd = 0;
      S::getword(rest, words, nd);
      // Keeps the loop below inside the 15 places of `words`.
      nd = std::min(nd, 15);
      if (nd <= 0) {
        refuse("form names no column");
        break;
      }
      // Cleared once the line is known to name something, so that columns of an earlier "form"
      // line do not mix with the new ones.
      input.columns = {};
      for (int i = 0; i < nd; ++i) {
        // Two characters decide: "fobs" gives "fo", "h" is padded to "h ", and "sigma" reaches the
        // sigma column through "si". An unknown word sets nothing but still takes up its place, so
        // in "h k l x fo" the fo column is 5.
        const std::string w2 = brtl::pad(words[static_cast<std::size_t>(i)], 2).substr(0, 2);
        for (int l = 0; l < 9; ++l) {
          const std::string lab = brtl::pad(column_labels[l], 2);
          if (w2 == lab || (l == 5 && w2 == "si")) input.columns[static_cast<std::size_t>(l)] = i + 1;
        }
      }
    } else if (key == "file") {
      const std::string sub = next_word(rest);
      const std::string name = trim(rest);
      if (sub == "bin ") {
        // "map" becomes "map.bin"; a name that already contains ".bin" is kept.
        if (!name.empty()) shell.binary_name = name.find(".bin") == std::string::npos ? name + ".bin" : name;
        input.binary_mark = true;
      } else if (sub == "fou ") {
        shell.reflection_file = name;
      } else if (sub == "atom") {
        shell.atom_file = name;
      }
    } else if (key == "scan") {
      const int n = numbers_of(rest, "scan");
      if (n < 0) break;
      if (n != 1) {
        refuse("scan takes 1 number (the peaks to search)");
        break;
      }
      if (const std::string fault = Peaks_Fault(v[0]); !fault.empty()) {
        refuse(fault);
        break;
      }
      input.peak_count = iv[0];
      input.peaks_mark = true;
    } else if (key == "list") {
      const std::string sub = next_word(rest);
      if (sub == "atom") {
        // Adds the atom list to a distance list asked for earlier, giving 3; the "dist" branch
        // does the reverse, so the order of the two lines does not matter.
        input.list_option = (input.list_option == 2 || input.list_option == 3) ? 3 : 1;
      } else if (sub == "dist") {
        const int n = numbers_of(rest, "list dist");
        if (n < 0) break;
        if (n != 0 && n != 2 && n != 3) {
          refuse("list dist takes 2 or 3 numbers (the distance limits and the angle limit), or none");
          break;
        }
        // Comes before the option and the limits are changed, so a refused line leaves both alone.
        if (const std::string fault = Distance_Fault(v.data(), n); !fault.empty()) {
          refuse(fault);
          break;
        }
        input.list_option = (input.list_option == 1 || input.list_option == 3) ? 3 : 2;
        if (n == 2) {
          // With two numbers the larger also fills the third place: "list dist 3.2 0.5" gives 0.5,
          // 3.2, 3.2. With none, the stored values stay.
          input.dist = {std::min(v[0], v[1]), std::max(v[0], v[1]), std::max(v[0], v[1])};
        } else if (n == 3) {
          input.dist = {std::min(v[0], v[1]), std::max(v[0], v[1]), v[2]};
        }
      }
    } else if (key == "end ") {
      break;
    }
  }
  // Runs after a refusal too: atoms gathered before the refused line replace the list. A job
  // without atom lines keeps the list it had.
  if (!work.empty()) {
    A::Allocate_Atom_List(static_cast<int>(work.size()), input.atoms);
    for (std::size_t i = 0; i < work.size() && i < input.atoms.Atoms.size(); ++i) input.atoms.Atoms[i] = work[i];
  }
  if (!ok) shell.error_mark = true;
  return ok;
}

// Two kinds of failure return nothing: `opened` is false when the file could not be opened, and
// true when reading broke off later. Read_Control_File chooses its message by it.
std::optional<std::vector<std::string>> Control_File_Lines(const std::string& file, bool& opened) {
  brtl::units::InputFile in(brtl::sys::to_path(file));
  opened = static_cast<bool>(in);
  if (!in) return std::nullopt;
  // The control file is the job the window edits and saves again (a save
  // at the window replaces it).
  std::vector<std::string> lines;
  std::string l;
  while (std::getline(in, l)) {
    // Files with Windows line ends keep a carriage return after getline; left in place, it would
    // become part of the last word.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  // Reaching the end of the file also ends the loop but does not set the bad state, so this
  // singles out a real read error.
  if (in.bad()) return std::nullopt;
  return lines;
}

// Scans a control file for the symbol and the S limits typed in it, without touching `input` or
// `shell` and without messages. The result keeps its start values when the file cannot be read.
// Lines are cut and keyed as in Read_Control_Lines, and the two must stay in step; a later line
// replaces an earlier one.
Typed_Job Typed_In_Control_File(const std::string& file) {
  Typed_Job typed;
  bool opened = false;
  const auto lines = Control_File_Lines(file, opened);
  if (!lines) return typed;
  std::array<float, 15> v{};
  std::array<int, 15> iv{};
  for (const std::string& raw : *lines) {
    std::string line = S::l_case(strip(raw.substr(0, std::min<std::size_t>(raw.size(), 120))));
    if (line.empty() || line[0] == '!') continue;
    const std::string key = brtl::pad(line, 4).substr(0, 4);
    std::string rest = line;
    S::cutst(rest);
    if (key == "end ") break;
    if (key == "spgr") {
      typed.symbol = S::u_case(trim(rest));
    } else if (key == "refl") {
      const std::string sub = next_word(rest);
      // A wrong count of numbers, which the full reader refuses, is passed over here because the
      // tests below simply do not match.
      const int n = numbers(rest, v, iv);
      if (sub == "sran" && n == 2) {
        typed.smin = std::min(v[0], v[1]);
        typed.smax = std::max(v[0], v[1]);
      } else if ((sub == "smin" || sub == "smax") && n == 1) {
        (sub == "smin" ? typed.smin : typed.smax) = v[0];
      }
    }
  }
  return typed;
}

// Loads all lines before any are interpreted, so a file that cannot be read leaves the current job
// as it was, apart from the error mark.
bool Read_Control_File(const std::string& file) {
  bool opened = false;
  const auto lines = Control_File_Lines(file, opened);
  if (!lines) {
    BRTL_IO_Messages::Show_Error_Message(opened ? "Reading instructions on Input File: " + file
                                                : "Error opening the input file: " + file);
    shell.error_mark = true;
    return false;
  }
  return Read_Control_Lines(*lines, file);
}

}  // namespace gavotte
