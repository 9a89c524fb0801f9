// Text maps: the MAP file (a structure file with a GRID line and a
// DENSITY_MAP block) converted into a binary map, the check of an ASCII map,
// and the export of the current section as a table of numbers.
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "BRTL_IO_Formats_lines.h"
#include "BRTL_IO_Formats_structure.h"
#include "BRTL_IO_Messages.h"
#include "BRTL_Maps_Calculations.h"
#include "BRTL_Maps_Calculations_peaks.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "gavotte.h"

namespace gavotte {

namespace {


bool fail(const std::string& message) {
  BRTL_IO_Messages::Show_Error_Message(message);
  shell.error_mark = true;
  return false;
}

}  // namespace

bool Open_Ascii_Map() {
  brtl::units::InputFile in(brtl::sys::to_path(trim(shell.ascii_name)));
  if (!in) return fail("Opening the Ascii File: " + trim(shell.ascii_name));
  return true;
}

bool Convert_Map_File() {
  const std::string file = trim(shell.ascii_name);
  BRTL_IO_Formats::init_err_form();
  BRTL_IO_Formats::Read_Structure_File(file, input.cell, map.spg, input.atoms, "QBF");
  if (BRTL_IO_Formats::err_form) return fail(trim(BRTL_IO_Formats::err_form_mess.view()) + " (" + file + ")");
  brtl::units::InputFile in(brtl::sys::to_path(file));
  if (!in) return fail("Opening the Ascii File: " + file);
  std::vector<std::string> lines;
  std::string l;
  while (std::getline(in, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(std::move(l));
  }
  // The cell must make one (the library's cell check) before any position
  // or section is worked out from it; the box names the CELL line.
  if (const std::string fault = brtl::bounds::cell_fault(input.cell.Cell, input.cell.Ang); !fault.empty()) {
    std::size_t c = 0;
    for (; c < lines.size(); ++c) {
      const std::string_view t = brtl::trim(lines[c]);
      if (t.size() >= 4 && brtl::lower(t.substr(0, 4)) == "cell") break;
    }
    return fail("The cell of the MAP file is refused: " + fault + " (" +
                (c < lines.size() ? brtl::bounds::at_line(file, static_cast<long long>(c + 1)) : "file " + file) +
                ")");
  }
  if (lines.size() >= 2) shell.title = trim(lines[1].substr(0, std::min<std::size_t>(lines[1].size(), 80)));
  // The GRID line and its nine integers; a file that ends before it, or a
  // line that holds fewer, names the file and the line.
  std::size_t g = 2;
  for (; g < lines.size(); ++g) {
    const auto b = lines[g].find_first_not_of(' ');
    if (b != std::string::npos && lines[g].compare(b, 4, "GRID") == 0) break;
  }
  const std::string grid_message = "Opening the Ascii File in MAP format (Grid Dimensions)";
  if (g >= lines.size()) return fail(grid_message + ": no GRID line in " + file);
  std::array<int, 9> gv{};
  {
    // Nine integers in free format (blanks or commas between them): a word
    // among them that is no whole number ("1abc", "2.5") is refused, not
    // cut, and a number after them is said and left out.
    const auto b = lines[g].find_first_not_of(' ');
    const std::string text = lines[g].substr(b + 4);
    int got = 0;
    const int rc = brtl::fmt::read_list(text, {std::span<int>(gv)}, &got);
    const std::string at = file + ", line " + std::to_string(g + 1);
    if (brtl::fmt::read_refused(rc)) {
      const std::string word = brtl::bounds::glued_word(text, 9);
      return fail(grid_message + ": " + at + ": " +
                  (word.empty() ? std::string("a grid integer is no whole number") : "'" + word + "' is not a whole number"));
    }
    if (rc != brtl::fmt::read_ok)
      return fail(grid_message + ": " + at + " holds " + std::to_string(got) + " of the 9 grid integers");
    if (const std::string extra = brtl::bounds::numbers_after(text, 9); !extra.empty())
      BRTL_IO_Messages::Show_Info_Message(brtl::bounds::extra_numbers(file, g + 1, "GRID", 9, extra));
  }
  input.fourier_kind = 1;
  input.f000 = 0.0f;
  input.scale = 1.0f;
  if (gv[0] < 1 || gv[1] < 1 || gv[2] < 1 || gv[0] > 100000 || gv[1] > 100000 || gv[2] > 100000)
    return fail(grid_message + ": " + file + ", line " + std::to_string(g + 1));
  if (g + 1 >= lines.size()) return fail("Keyword DENSITY_MAP not provided!: " + file + ", end of file after line " +
                                         std::to_string(g + 1));
  if (lines[g + 1].compare(0, 11, "DENSITY_MAP") != 0)
    return fail("Keyword DENSITY_MAP not provided!: " + file + ", line " + std::to_string(g + 2));
  const unsigned long long n = static_cast<unsigned long long>(gv[0]) * gv[1] * gv[2];
  std::size_t text_bytes = 0;
  for (std::size_t i = g + 2; i < lines.size(); ++i) text_bytes += lines[i].size() + 1;
  const std::string data_message = "Error reading the Ascii File in MAP format (data): " + file;
  // Every value takes at least a digit and a separator.
  if (n > text_bytes / 2 + 1) return fail(data_message);
  std::vector<float> work(static_cast<std::size_t>(n), 0.0f);
  std::size_t got = 0;
  for (std::size_t i = g + 2; i < lines.size() && got < n; ++i) {
    std::istringstream is(lines[i]);
    std::string tok;
    while (got < n && is >> tok) {
      for (char& c : tok)
        if (c == 'd' || c == 'D') c = 'e';
      char* end = nullptr;
      errno = 0;
      const float v = std::strtof(tok.c_str(), &end);
      if (end == tok.c_str() || *end != '\0') return fail(data_message + ", line " + std::to_string(i + 1));
      if (!brtl::bounds::within(v, -max_density, max_density))
        return fail(data_message + ", line " + std::to_string(i + 1) + ": a density that is not finite or beyond +-1e15");
      work[got++] = v;
    }
  }
  if (got < n) return fail(data_message);
  input.grid = {static_cast<int>(gv[0]), static_cast<int>(gv[1]), static_cast<int>(gv[2])};
  map.density = std::move(work);
  map.density_shape = input.grid;
  float vmax = 0, vmin = 0, vmean = 0, sig = 0;
  BRTL_Maps_Calculations::Map_Statistics(
      BRTL_Maps_Calculations::Map_View(map.density.data(), input.grid[0], input.grid[1], input.grid[2]), vmax, vmin,
      vmean, sig);
  map.rho_max = vmax;
  map.rho_min = vmin;
  map.mean = vmean;
  map.sigma = sig;
  map.limits = {0, 1, 0, 1, 0, 1};
  map.steps = {1.0f / input.grid[0], 1.0f / input.grid[1], 1.0f / input.grid[2]};
  const std::string control = shell.control_name, reflections = shell.reflection_file;
  shell.control_name.clear();
  shell.reflection_file.clear();
  const bool ok = Write_Binary_Map(trim(shell.binary_name));
  shell.control_name = control;
  shell.reflection_file = reflections;
  return ok;
}

bool Write_Section_Ascii() {
  const std::string file = trim(shell.ascii_name);
  // A file read back in free format: every number in a field that holds it,
  // and a failed open, write or close is the run's write fault.
  brtl::units::OutputFile o(brtl::sys::to_path(file).string(), std::ios::out | std::ios::trunc);
  if (!o.is_open()) return fail("Opening the Ascii File: " + file);
  std::string title = shell.title;
  title.resize(80, ' ');
  o.text(title) << '\n';  // the title is free text
  const auto& c = input.cell;
  o << "CELL ";
  for (const float x : c.Cell) o << brtl::fmt::free_field(x, 12, 5);
  for (const float x : c.Ang) o << brtl::fmt::free_field(x, 12, 5);
  o << '\n';
  const auto& n = input.grid;
  // 2f10.4, 3x, f15.3: the density's field with its three blanks is f18.3.
  auto node = [&](float h, float v, float rho) {
    o << brtl::fmt::free_field(h, 10, 4) << brtl::fmt::free_field(v, 10, 4) << brtl::fmt::free_field(rho, 18, 3)
      << '\n';
  };
  const bool have = map.display_shape == std::array<int, 3>{n[0] + 1, n[1] + 1, n[2] + 1};
  if (have) {
    const int kx = view.layer[0], ky = view.layer[1], kz = view.layer[2];
    if (view.axis == 1) {
      for (int i = 1; i <= n[0] + 1; ++i)
        for (int j = 1; j <= n[1] + 1; ++j) node(view.hs + (i - 1) * view.dh, view.vs + (j - 1) * view.dv, map.disp(i, j, kz));
    } else if (view.axis == 2) {
      for (int j = 1; j <= n[1] + 1; ++j)
        for (int k = 1; k <= n[2] + 1; ++k) node(view.hs + (j - 1) * view.dh, view.vs + (k - 1) * view.dv, map.disp(kx, j, k));
    } else if (view.axis == 3) {
      for (int k = 1; k <= n[2] + 1; ++k)
        for (int i = 1; i <= n[0] + 1; ++i) node(view.hs + (k - 1) * view.dh, view.vs + (i - 1) * view.dv, map.disp(i, ky, k));
    }
  }
  if (!o.close()) return fail("Writing the Ascii File: " + file);
  return true;
}

}  // namespace gavotte
