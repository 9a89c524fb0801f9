// Fennet's reflection and atom files, resolution limits and grid.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BRTL_IO_Messages.h"
#include "BRTL_Math_General_core.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_units.h"
#include "fennet.h"

namespace fennet {

namespace U = brtl::units;
namespace M = BRTL_IO_Messages;
namespace S = BRTL_String_Utilities;
namespace R = BRTL_Reflections_Utilities;
namespace G = BRTL_Math_General;

namespace {

std::string cut80(std::string_view raw) {
  brtl::FString<80> f;
  f = raw;
  return std::string(f.view());
}

// A refused line of a data file: the fault, then where it is.
void line_error(std::string_view message, std::string_view file, int line, std::string_view text) {
  step_error(message);
  step_place("In " + brtl::bounds::at_line(brtl::trim(file), line) + ": " + std::string(brtl::trim(text)));
}

// The atom file; false after an error.
bool read_atom_file() {
  auto& A = job.Atoms;
  A.Atom_Count = 0;
  int line_no = 0;
  for (;;) {
    std::string raw;
    const int rc = U::read_line(lun_atom, raw);
    if (rc == U::io_ok) ++line_no;
    if (rc == U::io_eof) break;
    if (rc != U::io_ok) {
      U::close(lun_atom);
      step_error("Reading the Atom File...");
      step_place("In " + brtl::bounds::at_line(brtl::trim(job.Atom_File.view()), line_no + 1));
      return false;
    }
    std::string rest = cut80(raw);
    // A tab inside a word would take the atom's x into its name.
    if (const std::string_view w = brtl::bounds::word_with_tab(rest); !w.empty()) {
      U::close(lun_atom);
      line_error(brtl::bounds::tab_in_word(w), job.Atom_File.view(), line_no, raw);
      return false;
    }
    std::string word;
    S::cutst(rest, nullptr, &word);
    if (const std::string why = name_joined_to_number(word); !why.empty()) {
      U::close(lun_atom);
      line_error(why, job.Atom_File.view(), line_no, raw);
      return false;
    }
    const std::string label = word.substr(0, 10);
    if (numbers_of(label).n > 0) {
      step_error("Name of the atom not found");
      return false;
    }
    const Numbers num = numbers_of(rest);
    if (num.n < 3 && !num.beyond) {
      step_error("In coordinates of the atom");
      return false;
    }
    if (!atom_numbers_ok(num)) {
      U::close(lun_atom);
      line_error("Coordinates of the atom are beyond +-1000 or not finite", job.Atom_File.view(), line_no, raw);
      return false;
    }
    if (A.Atom_Count >= max_atoms) {
      M::Show_Info_Message("You have exceeded the maximum number of atoms", listing_unit());
      continue;
    }
    add_atom(label, num);
  }
  U::close(lun_atom);
  job.Atoms_Given = true;
  return true;
}

// The reflection file into the store; false after a read error.
bool read_reflection_file() {
  auto& Rs = job.Reflections;
  const auto& col = job.Columns;
  int counted = 0, short_lines = 0, line_no = 0;
  for (;;) {
    std::string raw;
    const int rc = U::read_line(lun_hkl, raw);
    if (rc == U::io_ok) ++line_no;
    if (rc == U::io_eof) {
      U::close(lun_hkl);
      return true;
    }
    if (rc != U::io_ok) {
      U::close(lun_hkl);
      step_error("In the Reflections File");
      step_place("In " + brtl::bounds::at_line(brtl::trim(job.Hkl_File.view()), line_no + 1));
      return false;
    }
    const std::string line = cut80(raw);
    if (line[0] == '!' || line[0] == '#') continue;
    ++counted;
    if (counted >= 6 && line.find("Phase") != std::string::npos) return true;
    // A tab inside the numbers of a reflection makes one word of them: the
    // line would be passed over as a short one.  (A heading's words may hold
    // tabs.)
    if (const std::string_view w = brtl::bounds::word_with_tab(line);
        !w.empty() && w.find_first_of("0123456789") != std::string_view::npos) {
      U::close(lun_hkl);
      line_error(brtl::bounds::tab_in_word(w), job.Hkl_File.view(), line_no, raw);
      return false;
    }
    const Numbers num = numbers_of(line);
    // A line that starts with its indices and then holds a word that is not
    // a finite number before the columns it must give is a reflection that
    // cannot be read (a heading holds no number ahead of its words; words
    // after the columns are a comment); so is one holding a number no float
    // holds.
    const int needed = *std::max_element(col.begin(), col.end());
    if (num.beyond || (num.bad && num.n >= 3 && num.n < needed)) {
      U::close(lun_hkl);
      line_error("Reflection value not finite or beyond the range of a number", job.Hkl_File.view(), line_no, raw);
      return false;
    }
    // So is a line that starts with a number and holds a word that is no
    // number among its indices ("0 6abc 4", "1 0,5 2", "0abc 6 4"): it is no
    // heading, and passing it over as a short line would drop the
    // reflection without a word.  So is a first index with a character
    // pasted into it or before it (a thin space for the blanks before it, a
    // minus sign U+2212), where such a line was dropped as a heading (a
    // heading's words may hold such characters after their numbers).
    const std::string_view first = brtl::trim(line).substr(0, brtl::trim(line).find_first_of(" \t"));
    if (const std::string pasted = num.bad ? brtl::bounds::pasted_in_number(first) : std::string(); !pasted.empty()) {
      U::close(lun_hkl);
      line_error(pasted, job.Hkl_File.view(), line_no, raw);
      return false;
    }
    // A first word that is no number before the other numbers of a
    // reflection, all of them ("l   5   3  12.3  12.3  180", a letter l for
    // the index 1), is an index spoilt, not a heading passed over.
    if (num.bad && num.n == 0 && !first.empty() && !brtl::begins_like_number(first)) {
      const std::string_view rest = brtl::trim(line).substr(first.size());
      if (const Numbers after = numbers_of(rest); !after.bad && after.n >= std::max(needed - 1, 4)) {
        U::close(lun_hkl);
        line_error("Reflection indices that are not numbers: " + brtl::bounds::no_number(first), job.Hkl_File.view(),
                   line_no, raw);
        return false;
      }
    }
    if (num.bad && num.n < 3 && (num.n >= 1 || brtl::begins_like_number(line))) {
      const std::string why = S::number_refusal(line);
      U::close(lun_hkl);
      line_error(why.empty() ? std::string("Reflection indices that are not numbers") : why, job.Hkl_File.view(),
                 line_no, raw);
      return false;
    }
    // After the first reflection, a line of fewer numbers than the job's
    // columns is a reflection cut short (the file's end inside its phase:
    // its missing column read as 0, or, of fewer than five, the line passed
    // over as a heading), refused with its line; a blank line stays passed
    // over.
    if (Rs.NRef > 0 && num.n < needed && !brtl::trim(line).empty()) {
      U::close(lun_hkl);
      line_error("Reflection line of " + std::to_string(num.n) + (num.n == 1 ? " number" : " numbers") +
                     ", fewer than the " + std::to_string(needed) +
                     " columns the job reads (a file cut short inside its last line?)",
                 job.Hkl_File.view(), line_no, raw);
      return false;
    }
    if (num.n < 5) {
      if (++short_lines >= 4) {
        U::close(lun_hkl);
        line_error("In the Reflections File...", job.Hkl_File.view(), line_no, raw);
        return false;
      }
      continue;
    }
    auto real = [&](int item) { return col[item] > 0 ? num.v[static_cast<std::size_t>(col[item] - 1)] : 0.0f; };
    auto integer = [&](int item) { return col[item] > 0 ? static_cast<int>(real(item)) : 0; };
    auto refuse = [&](std::string_view why) {
      U::close(lun_hkl);
      line_error(why, job.Hkl_File.view(), line_no, raw);
      return false;
    };
    for (int item = 0; item < 9; ++item) {
      if (col[item] == 0) continue;
      const float x = real(item);
      if (item < 3 ? !brtl::bounds::index_ok(static_cast<double>(x)) : !std::isfinite(x))
        return refuse(item < 3 ? "Reflection index beyond +-1048576" : "Reflection value not finite");
      // An index is a whole number: "1.5" was taken as 1, "1e1" as 1.
      if (item < 3 && std::trunc(x) != x) return refuse("Reflection index that is not a whole number");
      if (item != 6 && item >= 3 && !(std::fabs(x) <= max_amplitude))
        return refuse("Reflection amplitude, sigma or A, B beyond 1e10");
    }
    const brtl::Vec3i h{integer(0), integer(1), integer(2)};
    if (h[0] == 0 && h[1] == 0 && h[2] == 0) {
      // The end line: the lines after it are not read, which is said (they
      // were dropped without a word) with the place and their count.
      const int end_line = line_no;
      int after = 0;
      std::string rest;
      while (U::read_line(lun_hkl, rest) == U::io_ok) {
        const std::string_view t = brtl::trim(rest);
        if (!t.empty() && t[0] != '!' && t[0] != '#') ++after;
      }
      U::close(lun_hkl);
      if (after > 0)
        step_place("The end line (h = k = l = 0) of the file " + std::string(brtl::trim(job.Hkl_File.view())) +
                   ", line " + std::to_string(end_line) + ", comes before " + std::to_string(after) + " more " +
                   (after == 1 ? "line" : "lines") + ": " + (after == 1 ? "it is" : "they are") + " not read");
      return true;
    }
    float fobs = real(3), fcal = real(4), sigma = real(5), phase = real(6), a = real(7), b = real(8);
    if (col[4] == 0 && (a != 0.0f || b != 0.0f)) fcal = std::sqrt(a * a + b * b);
    if (col[6] == 0 && (a != 0.0f || b != 0.0f)) phase = G::atan2d_sp(b, a);
    if (job.MSF_Mode) {
      phase = fobs >= 0.0f ? 0.0f : 180.0f;
      fcal = std::fabs(fobs);
      a = std::fabs(fobs) * G::cosd_sp(phase);
      b = std::fabs(fobs) * G::sind_sp(phase);
      fobs = std::fabs(fobs);
    }
    if (Rs.NRef >= max_reflections) {
      // The store is full: the reflections left are counted (up to an end
      // line), so that the screen and the listing say how many were read of
      // how many.
      long long total = Rs.NRef + 1;
      std::string rest;
      while (U::read_line(lun_hkl, rest) == U::io_ok) {
        const std::string more = cut80(rest);
        if (more[0] == '!' || more[0] == '#') continue;
        const Numbers n = numbers_of(more);
        if (n.n < 5) continue;
        if (n.v[static_cast<std::size_t>(col[0] - 1)] == 0.0f && n.v[static_cast<std::size_t>(col[1] - 1)] == 0.0f &&
            n.v[static_cast<std::size_t>(col[2] - 1)] == 0.0f)
          break;
        ++total;
      }
      U::close(lun_hkl);
      step_place("You have more than " + std::to_string(max_reflections) + " reflections: the first " +
                 std::to_string(max_reflections) + " of the " + std::to_string(total) + " of the file " +
                 std::string(brtl::trim(job.Hkl_File.view())) + " are read (the most Fennet takes)");
      return true;
    }
    const float stl = R::hs_i(h, job.Cell);
    if (!(stl <= brtl::bounds::max_stl))
      return refuse("Reflection beyond sin(theta)/lambda = 5 (d below 0.1 A)");
    R::REFLECTION_TYPE r;
    r.H = h;
    r.Fobs = fobs;
    r.Fcalc = fcal;
    r.SFobs = sigma;
    r.Stl = stl;
    r.Mult = R::hkl_multi(h, job.SpG, false);
    r.Aux1 = 1.0f;  // weight
    r.Phase = std::fmod(phase + 3600.0f, 360.0f);
    r.FReal = a;
    r.FImag = b;
    Rs.Ref.push_back(r);
    ++Rs.NRef;
  }
}

// A command the control file lacks: the fault, then the file.
void refuse_missing_command(std::string_view message) {
  step_error(message);
  step_place("In file " + std::string(job.Input_File.trimmed()));
}

}  // namespace

int power_of_two_grid(int n) {
  if (n < 8) return 8;
  if (n > max_grid_axis) return n;
  int p = 8;
  while (p < n) p *= 2;
  return p;
}

void Read_Reflections() {
  job.Err_Flag = false;
  if (!job.Cell_Given) return refuse_missing_command("You must provide cell parameters");
  if (!job.SpG_Given) return refuse_missing_command("You must provide the symbol of the Space Group");
  if (job.File_Code == 2 || job.File_Code == 3) {
    if (!read_atom_file()) return;
  }
  for (int i = 0; i < job.Atoms.Atom_Count; ++i) {
    auto& at = job.Atoms.Atoms[static_cast<std::size_t>(i)];
    at.Occ = BRTL_Crystallographic_Symmetry::get_occ_site(at.Coords, job.SpG);
  }
  if (!job.Type_Given) return refuse_missing_command("You need give the type of Fourier synthesis");
  if (job.MEM_Mode) return;
  if (job.File_Code == 0 || job.File_Code == 2) return refuse_missing_command("You must provide a Reflections File");
  auto& Rs = job.Reflections;
  Rs.NRef = 0;
  Rs.Ref.clear();
  if (!job.Format_Given) job.Columns = {1, 2, 3, 4, 5, 0, 6, 0, 0};
  if (job.Columns[0] == 0 || job.Columns[1] == 0 || job.Columns[2] == 0) {
    U::close(lun_hkl);
    return refuse_missing_command("No defined HKL-index");
  }
  if (!read_reflection_file()) return;
  // An empty file (or one of headings only) still makes a run: the ranges
  // stay empty and the grid follows the cell, but the listing's count of 0
  // alone would not tell why the map is flat.
  if (Rs.NRef == 0)
    step_place("No reflection was read from the file " + std::string(job.Hkl_File.trimmed()) +
               ": the map holds no Fourier term");
  // Index ranges and data limits.
  float dmin = 0.0f, dmax = 0.0f;
  Rs.Hmin = {0, 0, 0};
  Rs.Hmax = {0, 0, 0};
  for (int n = 0; n < Rs.NRef; ++n) {
    const auto& r = Rs.Ref[static_cast<std::size_t>(n)];
    for (int a = 0; a < 3; ++a) {
      if (n == 0 || r.H[a] < Rs.Hmin[a]) Rs.Hmin[a] = r.H[a];
      if (n == 0 || r.H[a] > Rs.Hmax[a]) Rs.Hmax[a] = r.H[a];
    }
    if (n == 0 || r.Stl < dmin) dmin = r.Stl;
    if (n == 0 || r.Stl > dmax) dmax = r.Stl;
  }
  // Limits of sin(theta)/lambda that no reflection read reaches (smax 1e-30)
  // make a map of no Fourier term, as an empty file does: said with them.
  if (Rs.NRef > 0 && (job.Smin_Given || job.Smax_Given)) {
    const float lo = job.Smin_Given ? Rs.Smin : dmin, hi = job.Smax_Given ? Rs.Smax : dmax;
    const bool none = std::none_of(Rs.Ref.begin(), Rs.Ref.end(), [&](const auto& r) { return r.Stl >= lo && r.Stl <= hi; });
    if (none) {
      const auto shown = [](float v) {
        char b[32];
        std::snprintf(b, sizeof b, "%.6g", static_cast<double>(v));
        return std::string(b);
      };
      step_place("No reflection lies within sin(theta)/lambda " + shown(lo) + " to " + shown(hi) + " (the " +
                 std::to_string(Rs.NRef) + " of the file " + std::string(job.Hkl_File.trimmed()) + " lie from " +
                 shown(dmin) + " to " + shown(dmax) + "): the map holds no Fourier term");
    }
  }
  Rs.Smin = job.Smin_Given ? std::max(Rs.Smin, dmin) : dmin;
  Rs.Smax = job.Smax_Given ? std::min(Rs.Smax, dmax) : dmax;
  // Grid: more than twice the largest index along each axis (counted wide,
  // so that absurd indices give a grid the synthesis refuses, not an overflow).
  std::array<long long, 3> hmax{};
  for (int a = 0; a < 3; ++a)
    hmax[a] = std::max(std::llabs(static_cast<long long>(Rs.Hmin[a])), static_cast<long long>(Rs.Hmax[a]));
  auto automatic = [&] {
    for (int a = 0; a < 3; ++a) {
      long long n = static_cast<long long>(std::floor(job.Cell.Cell[a] * 4.0f + 0.5f));
      if (n <= 2 * hmax[a]) n = 2 * hmax[a] + 1;
      job.Grid[a] = power_of_two_grid(static_cast<int>(std::min<long long>(n, max_grid_axis + 1LL)));
    }
  };
  if (job.Grid_Given) {
    for (int a = 0; a < 3; ++a) {
      if (static_cast<float>(job.Grid[a]) * min_grid_step > job.Cell.Cell[a]) {
        step_error("Grid of " + std::to_string(job.Grid[a]) + " points along a cell edge of " +
                   brtl::fmt::format_line("(f0.4)", {job.Cell.Cell[a]}) + " A: steps below 0.02 A serve no map");
        step_place("In " + brtl::bounds::at_line(job.Input_File.trimmed(), job.Grid_Line));
        return;
      }
    }
  }
  if (!job.Grid_Given) {
    automatic();
  } else {
    bool small = false;
    for (int a = 0; a < 3; ++a)
      if (job.Grid[a] <= 2 * hmax[a]) small = true;
    if (small) {
      M::Show_Info_Message("Modifying your Grid dimensions: Grid > 2 H max", listing_unit());
      automatic();
    } else {
      for (int a = 0; a < 3; ++a) job.Grid[a] = power_of_two_grid(job.Grid[a]);
    }
  }
}

}  // namespace fennet
