// The one state of the run and its start values; file names by extension.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>

#include "brtl_system.h"
#include "brtl_units.h"
#include "gavotte.h"
#include "iso_surface.h"

namespace gavotte {

Shell_State shell;
Input_Data input;
Map_Data map;
Level_Palette palette;
Section_State view;

namespace {
constexpr int scheme_rgb[2][20][3] = {
    {{128, 255, 255}, {55, 255, 255}, {0, 255, 255}, {181, 218, 255}, {77, 166, 255},
     {6, 131, 255},   {153, 153, 255}, {94, 94, 255}, {0, 0, 249},    {0, 0, 170},
     {231, 81, 16},   {241, 107, 50}, {255, 128, 0}, {255, 152, 49},  {230, 169, 9},
     {247, 189, 36},  {249, 205, 89}, {206, 191, 2}, {251, 232, 2},   {254, 240, 73}},
    {{68, 120, 57},  {73, 150, 57},  {76, 186, 54},  {44, 252, 3},   {166, 163, 72},
     {199, 194, 55}, {224, 218, 33}, {250, 242, 0},  {120, 48, 6},   {158, 67, 14},
     {214, 91, 19},  {250, 144, 82}, {238, 167, 242}, {223, 99, 230}, {226, 50, 235},
     {242, 3, 255},  {31, 95, 115},  {37, 132, 161}, {18, 161, 204}, {3, 204, 255}}};
}  // namespace

int Scheme_Colour(int scheme, int level) {
  const auto& c = scheme_rgb[scheme == 2 ? 1 : 0][std::clamp(level, 1, 20) - 1];
  return c[0] + 256 * c[1] + 65536 * c[2];
}

void Default_Palette() {
  palette.scheme = 1;
  for (int i = 0; i < 20; ++i) {
    palette.colour[i] = Scheme_Colour(1, i + 1);
    palette.style[i] = {0, 1};
  }
}

void Reset_Shell() {
  const std::string os = shell.os_tag;
  const char sep = shell.separator;
  const std::string suite = shell.suite_folder, browser = shell.browser;
  const int listing = shell.listing_window;
  shell = Shell_State{};
  shell.os_tag = os;
  shell.separator = sep;
  shell.suite_folder = suite;
  shell.browser = browser;
  shell.listing_window = listing;
  input.f000 = 0.0f;
  input.scale = 1.0f;
  input.grid = {};
  input.list_option = 0;
  input.columns = {};
  input.dist = {};
  input.peak_count = 0;
  // The group and the limits typed belong to the job read last.
  input.spgr_symbol.clear();
  input.smin_typed = input.smax_typed = false;
  map.limits = {};
  map.steps = {};
}

void Reset_Map_View() {
  Section_State s;
  // The sum filters keep their values: only a program start sets them.
  s.sum_all = view.sum_all;
  s.sum_pos = view.sum_pos;
  s.sum_neg = view.sum_neg;
  s.section = std::move(view.section);
  s.section.clear();
  view = std::move(s);
  map.oblique = {};
  iso = Iso_State{};
}

int File_Kind(std::string_view name) {
  const std::string t = trim(name);
  const auto dot = brtl::sys::extension_point(t);
  if (dot == std::string::npos) return Kind_Unknown;
  const std::string ext = brtl::lower(t.substr(dot + 1));
  if (ext == "inp") return Kind_Control;
  if (ext == "bin") return Kind_Binary;
  if (ext == "asc") return Kind_Ascii;
  if (ext == "map") return Kind_Map;
  return Kind_Unknown;
}

std::string Replace_Extension(std::string_view name, std::string_view ext, bool bare_ext_without_dot) {
  const std::string t = trim(name);
  // The extension its last point starts, in the file's own name (a point in
  // a folder's name starts none): "a.b.map" gives "a.b.bin", so that two
  // maps that differ after their first point never share a binary map.
  const auto dot = brtl::sys::extension_point(t);
  if (dot == std::string::npos) return bare_ext_without_dot ? std::string(ext) : t + "." + std::string(ext);
  return t.substr(0, dot + 1) + std::string(ext);
}

std::string Force_Extension(std::string_view path, std::string_view ext) {
  return brtl::sys::with_extension(trim(path), ext);
}

std::string Fennet_Stem(std::string_view control_name) { return brtl::sys::name_stem(trim(control_name)); }

bool Write_Lines_Beside(const std::string& file, const std::vector<std::string>& lines,
                        std::span<const brtl::units::TextPart> free) {
  // The checked stream writes beside the file and puts it in place at
  // close (a device or FIFO is written into); a failure is the run's fault.
  brtl::units::OutputFile o(brtl::sys::to_path(file).string());
  if (!o) return false;
  std::string text;
  for (const auto& l : lines) text.append(l).push_back('\n');
  o.write_marked(text, free);
  return o.close();
}

}  // namespace gavotte
