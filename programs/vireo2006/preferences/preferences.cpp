#include "preferences/preferences.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "brtl_codepage.h"
#include "brtl_env.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "preferences/replace_file.h"
#include "preferences/startup_config.h"
#include "brtl_units.h"

namespace vireo2006 {
namespace fs = std::filesystem;

bool operator==(const Profile_Slot& a, const Profile_Slot& b) {
  return a.Line_Colour == b.Line_Colour && a.Line_Style == b.Line_Style && a.Line_Pitch == b.Line_Pitch &&
         a.Marker_Colour == b.Marker_Colour && a.Marker_Kind == b.Marker_Kind && a.Marker_Size == b.Marker_Size &&
         a.Match_Colour == b.Match_Colour;
}

Preferences& prefs() {
  static Preferences p;
  return p;
}

void Set_Default_Preferences() {
  Preferences& p = prefs();
  p.Always_Save_Context = false;
  p.Use_Internal_Editor = true;
  static const std::int32_t cycle[6] = {rgb(255, 0, 0),   rgb(0, 0, 255),   rgb(255, 255, 0),
                                        rgb(0, 255, 0),   rgb(255, 0, 255), rgb(0, 255, 255)};
  for (std::size_t k = 0; k < p.Slots.size(); ++k) p.Slots[k] = {cycle[k % 6], 0, 1, cycle[k % 6], 2, 5, true};

  p.Title_Single = "";
  p.Title_Multi = "Plot multi file";
  p.Back_Colour_2D = rgb(150, 200, 150);
  p.Fore_Colour_2D = rgb(235, 235, 235);
  p.Title_Colour = rgb(128, 0, 64), p.Title_Position = 3, p.Title_Font = 1, p.Title_Style = 1, p.Title_Size = 20;
  p.LabelX_Colour = rgb(0, 64, 128), p.LabelX_Position = 3, p.LabelX_Font = 1, p.LabelX_Style = 1, p.LabelX_Size = 15;
  p.LabelY_Colour = rgb(0, 64, 128), p.LabelY_Position = 7, p.LabelY_Font = 1, p.LabelY_Style = 1, p.LabelY_Size = 15;
  p.Legend_Position = 3, p.Legend_Font = 1, p.Legend_Style = 1, p.Legend_Size = 10;
  p.ScaleX_Colour = 0, p.ScaleX_Format = 0, p.ScaleX_Font = 1, p.ScaleX_Style = 1, p.ScaleX_Size = 12;
  p.ScaleY_Colour = 0, p.ScaleY_Format = 0, p.ScaleY_Font = 1, p.ScaleY_Style = 1, p.ScaleY_Size = 12;

  p.Ycalc_Colour = 0, p.Ycalc_Style = 0, p.Ycalc_Pitch = 1, p.Ycalc_Marker = 2, p.Ycalc_Marker_Size = 5;
  p.Ydif_Colour = rgb(0, 0, 255), p.Ydif_Style = 0, p.Ydif_Pitch = 1, p.Ydif_Marker = 2, p.Ydif_Marker_Size = 5;
  p.Refl_Colour = rgb(0, 128, 0), p.Refl_Pitch = 1, p.Refl_Live_Mode = false;
  p.Show_Excl_Regions = true, p.Ignore_Excl_Sides = false, p.Excl_Match_Fore = true, p.Hide_Negative_Y = true;
  p.Excl_Colour = rgb(192, 192, 192);

  p.Title_Contour = "Plot 2D contour multi file";
  p.Contour_Back_Colour = rgb(214, 214, 214), p.Contour_Fore_Colour = rgb(255, 255, 202);
  p.Contour_Min_Colour = rgb(50, 50, 235), p.Contour_Max_Colour = rgb(235, 50, 50);
  p.Contour_Kind = 1, p.Contour_Granularity = 20, p.Contour_Levels = 30;
  p.Custom_Colours = {rgb(0, 0, 191),    rgb(0, 0, 251),    rgb(23, 23, 255),  rgb(62, 62, 255),  rgb(31, 131, 184),
                      rgb(78, 176, 214), rgb(128, 128, 255), rgb(3, 222, 222),  rgb(103, 254, 213), rgb(10, 245, 169),
                      rgb(10, 245, 128), rgb(16, 248, 33),  rgb(135, 222, 18), rgb(199, 247, 53), rgb(234, 234, 0),
                      rgb(255, 255, 0),  rgb(255, 62, 62),  rgb(255, 60, 60),  rgb(255, 0, 0),    rgb(223, 0, 0)};
  p.Title_3D = "Plot 3D multi file";
  p.Back_Colour_3D = rgb(220, 200, 253);
  p.Title_Surface = "Plot 3D surface multi file";
  p.Surface_Back_Colour = rgb(193, 193, 132), p.Surface_Lattice_Colour = rgb(198, 255, 198);
  p.Surface_Min_Colour = rgb(128, 0, 0), p.Surface_Max_Colour = rgb(255, 255, 0);
  p.Surface_Kind = 1;
  p.QV_Back_Colour = rgb(164, 202, 246), p.QV_Fore_Colour = rgb(255, 255, 255);
  p.QV_Area_Flag = true;
  p.QV_Pen_Colour = rgb(192, 192, 192);
}

std::string settings_file_path(std::string_view /*mode*/) {
  // Linux keeps both scopes in HOME/.qxz.
  const StartupConfig& c = config();
  const std::string home = brtl::env::get("HOME").value_or("");
  if (home.empty()) return {};
  return home + c.Path_Sep + ".qxz" + c.Path_Sep + std::string(c.Settings_File_Name.trimmed());
}

std::string startup_settings_file() {
  const std::string path = settings_file_path("global");
  if (path.empty()) return {};
  std::error_code ec;
  if (fs::is_regular_file(brtl::sys::to_path(path), ec)) return path;
  const std::string older = (fs::path(path).parent_path() / older_settings_file_name).string();
  if (fs::is_regular_file(brtl::sys::to_path(older), ec)) return older;
  return {};
}

namespace {

using brtl::fmt::format_line;

const char* const header = "<<<<< Preferences setting file (do not edit and modify) >>>>>";

std::string slot_line(const Profile_Slot& s) {
  return format_line("(i10,i10,i10,i10,i10,i10,l3)", {s.Line_Colour, s.Line_Style, s.Line_Pitch, s.Marker_Colour,
                                                       s.Marker_Kind, s.Marker_Size, s.Match_Colour});
}

}  // namespace

std::vector<std::string> settings_file_lines(std::vector<brtl::units::TextPart>* texts) {
  const Preferences& p = prefs();
  const StartupConfig& c = config();
  std::vector<std::string> L;
  // A line of free text (a folder, a program, a title).
  const auto text = [&](std::string_view t) {
    L.emplace_back(t);
    if (texts) texts->push_back({static_cast<long long>(L.size())});
  };
  L.emplace_back(header);
  L.push_back(std::string(c.Program_Title.trimmed()) + " " + std::string(c.Version_Text.trimmed()) + " " +
              std::string(c.Date_Text.trimmed()));
  L.emplace_back("<-- Main window Preferences -->");
  L.push_back(format_line("(i5,i5,2i10,l3)", {p.Win_Width, p.Win_Height, p.Window_Back_Colour, p.Window_Draw_Colour,
                                              p.Save_Recent_Files}));
  L.emplace_back("<-- Environment Preferences -->");
  L.push_back(format_line("(l3,l3)", {p.Always_Save_Context, p.Use_Internal_Editor}));
  text(p.Suite_Folder.trimmed());
  for (const auto* t : {&p.Text_Editor, &p.Web_Navigator, &p.PDF_Reader, &p.CIF_Viewer, &p.PS_Viewer,
                        &p.Compression_Program})
    text(t->view());
  text(p.Refinement_Exe.trimmed());
  text(p.Console_Prefix.trimmed());
  L.emplace_back("<-- Profile Data Preferences -->");
  for (const auto& s : p.Slots) L.push_back(slot_line(s));
  L.emplace_back("<-- Graph 2D Preferences -->");
  text(windows_field(p.Title_Single.trimmed(), p.Title_Single.length));
  text(windows_field(p.Title_Multi.trimmed(), p.Title_Multi.length));
  const char* f5 = "(i10,i10,i10,i10,i10)";
  L.push_back(format_line("(i10,i10,i10,l3)", {p.Back_Colour_2D, p.Fore_Colour_2D, p.Excl_Colour, p.Show_Excl_Regions}));
  L.push_back(format_line(f5, {p.Title_Colour, p.Title_Position, p.Title_Font, p.Title_Style, p.Title_Size}));
  L.push_back(format_line(f5, {p.LabelX_Colour, p.LabelX_Position, p.LabelX_Font, p.LabelX_Style, p.LabelX_Size}));
  L.push_back(format_line(f5, {p.LabelY_Colour, p.LabelY_Position, p.LabelY_Font, p.LabelY_Style, p.LabelY_Size}));
  L.push_back(format_line("(i10,i10,i10,i10)", {p.Legend_Position, p.Legend_Font, p.Legend_Style, p.Legend_Size}));
  L.push_back(format_line(f5, {p.ScaleX_Colour, p.ScaleX_Format, p.ScaleX_Font, p.ScaleX_Style, p.ScaleX_Size}));
  L.push_back(format_line(f5, {p.ScaleY_Colour, p.ScaleY_Format, p.ScaleY_Font, p.ScaleY_Style, p.ScaleY_Size}));
  L.emplace_back("<-- Preferences Profile PRF-->");
  L.push_back(format_line(f5, {p.Ycalc_Colour, p.Ycalc_Style, p.Ycalc_Pitch, p.Ycalc_Marker, p.Ycalc_Marker_Size}));
  L.push_back(format_line(f5, {p.Ydif_Colour, p.Ydif_Style, p.Ydif_Pitch, p.Ydif_Marker, p.Ydif_Marker_Size}));
  L.push_back(format_line("(i10,i10,l3)", {p.Refl_Colour, p.Refl_Pitch, p.Refl_Live_Mode}));
  L.push_back(format_line("(i10,l3,l3,l3,l3)", {p.Excl_Colour, p.Show_Excl_Regions, p.Excl_Match_Fore,
                                                p.Ignore_Excl_Sides, p.Hide_Negative_Y}));
  L.emplace_back("<-- Graph 2D Contour Preferences -->");
  text(windows_field(p.Title_Contour.trimmed(), p.Title_Contour.length));
  L.push_back(format_line("(i10,i10,i10,i10)", {p.Contour_Back_Colour, p.Contour_Fore_Colour, p.Contour_Min_Colour,
                                                p.Contour_Max_Colour}));
  L.push_back(format_line("(3i10)", {p.Contour_Kind, p.Contour_Granularity, p.Contour_Levels}));
  L.push_back(format_line("(20i10)", {std::span<const int>(p.Custom_Colours)}));
  L.emplace_back("<-- Graph 3D Preferences -->");
  text(windows_field(p.Title_3D.trimmed(), p.Title_3D.length));
  L.push_back(format_line("(i10)", {p.Back_Colour_3D}));
  L.emplace_back("<-- Graph 3D Surface Preferences -->");
  text(windows_field(p.Title_Surface.trimmed(), p.Title_Surface.length));
  L.push_back(format_line("(i10,i10,i10,i10)", {p.Surface_Back_Colour, p.Surface_Lattice_Colour, p.Surface_Min_Colour,
                                                p.Surface_Max_Colour}));
  L.push_back(format_line("(i10)", {p.Surface_Kind}));
  L.emplace_back("<-- QuickView PRF Preferences -->");
  L.push_back(format_line("(i10,i10)", {p.QV_Back_Colour, p.QV_Fore_Colour}));
  L.push_back(format_line("(l3)", {p.QV_Area_Flag}));
  L.push_back(format_line("(i10)", {p.QV_Pen_Colour}));
  return L;
}

void Write_Settings_File(bool& status, std::string& message, std::string_view mode) {
  status = true;
  const std::string name = settings_file_path(mode);
  if (name.empty()) {
    message = "Unable to write setting file";
    return;
  }
  const fs::path path = brtl::sys::to_path(name);
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::vector<brtl::units::TextPart> texts;
  const std::vector<std::string> lines = settings_file_lines(&texts);
  // The file and the system's reason ("Not a directory", "No space left
  // on device"), for the box that says the settings were not saved.
  std::string why;
  if (!replace_text_file(path, lines, LineBytes::Windows1252, texts, &why)) {
    message = "Unable to write setting file " + name + (why.empty() ? std::string() : ": " + why);
    // The user's save failed: the run ends with a failure status, as for
    // any file it could not write.
    brtl::units::note_write_failure(name, why);
    return;
  }
  status = false;
}

namespace {

// The file's lines with a cursor that can step back one record.
struct LineReader {
  std::vector<std::string> lines;
  std::size_t next = 0;
  bool get(std::string& out) {
    if (next >= lines.size()) return false;
    out = lines[next++];
    return true;
  }
  void back() {
    if (next > 0) --next;
  }
  // One record read with a format; false on a read error or the end.
  bool read(std::string_view fmt, std::initializer_list<brtl::fmt::In> items) {
    std::string l;
    if (!get(l)) return false;
    return brtl::fmt::read(l, fmt, items) == brtl::fmt::read_ok;
  }
  bool text(std::string_view fmt = "(a)") {
    brtl::FString<100> buf;
    return read(fmt, {buf});
  }
};

}  // namespace

void Read_Settings_File(std::string_view path, bool& status, std::string& message) {
  status = true;
  LineReader r;
  {
    brtl::units::InputFile in(brtl::sys::to_path(path), std::ios::binary);
    if (!in) {
      message = "Unable to read setting file";
      return;
    }
    std::string l;
    while (std::getline(in, l)) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      r.lines.push_back(brtl::cp1252::to_utf8(l));  // the file's text is Windows-1252
    }
  }
  Preferences& p = prefs();
  auto fail = [&](const char* m) {
    message = m;
    return;
  };
  if (!r.text()) return fail("Error reading line 1 of header");
  if (!r.text()) return fail("Error reading line 2 of header");
  if (!r.text()) return fail("Error reading line 1 of main window preferences values");
  if (!r.read("(i5,i5,2i10,l3)", {p.Win_Width, p.Win_Height, p.Window_Back_Colour, p.Window_Draw_Colour,
                                  p.Save_Recent_Files}))
    return fail("Error reading main window preferences values");
  if (!r.text()) return fail("Error reading title section environment");
  r.read("(l3,l3)", {p.Always_Save_Context, p.Use_Internal_Editor});
  r.read("(a)", {p.Suite_Folder});
  r.read("(a)", {p.Text_Editor});
  r.read("(a)", {p.Web_Navigator});
  r.read("(a)", {p.PDF_Reader});
  r.read("(a)", {p.CIF_Viewer});
  r.read("(a)", {p.PS_Viewer});
  const char* env_error = "Error reading enviroment preferences values";
  if (!r.read("(a)", {p.Compression_Program})) return fail(env_error);
  // Lines 14 and 15 are missing from files of the older layout.
  std::string line;
  if (!r.get(line)) return fail(env_error);
  if (line.find("jqx2k") != std::string::npos)
    p.Refinement_Exe = brtl::trim(line);
  else
    r.back();
  if (!r.get(line)) return fail(env_error);
  if (line.find('<') != std::string::npos)
    r.back();
  else if (!brtl::trim(line).empty())
    p.Console_Prefix = brtl::trim(line);
  if (!r.text()) return fail("Error reading title section profiles data");
  for (auto& s : p.Slots)
    if (!r.read("(i10,i10,i10,i10,i10,i10,l3)", {s.Line_Colour, s.Line_Style, s.Line_Pitch, s.Marker_Colour,
                                                 s.Marker_Kind, s.Marker_Size, s.Match_Colour}))
      return fail("Error reading setting of profiles data");
  if (!r.text()) return fail("Error reading title section graphic 2D");
  const char* f5 = "(i10,i10,i10,i10,i10)";
  r.read("(a)", {p.Title_Single});
  r.read("(a)", {p.Title_Multi});
  r.read("(i10,i10,i10,l3)", {p.Back_Colour_2D, p.Fore_Colour_2D, p.Excl_Colour, p.Show_Excl_Regions});
  r.read(f5, {p.Title_Colour, p.Title_Position, p.Title_Font, p.Title_Style, p.Title_Size});
  r.read(f5, {p.LabelX_Colour, p.LabelX_Position, p.LabelX_Font, p.LabelX_Style, p.LabelX_Size});
  r.read(f5, {p.LabelY_Colour, p.LabelY_Position, p.LabelY_Font, p.LabelY_Style, p.LabelY_Size});
  r.read("(i10,i10,i10,i10)", {p.Legend_Position, p.Legend_Font, p.Legend_Style, p.Legend_Size});
  r.read(f5, {p.ScaleX_Colour, p.ScaleX_Format, p.ScaleX_Font, p.ScaleX_Style, p.ScaleX_Size});
  if (!r.read(f5, {p.ScaleY_Colour, p.ScaleY_Format, p.ScaleY_Font, p.ScaleY_Style, p.ScaleY_Size}))
    return fail("Error reading graphic 2D preferences values");
  r.text();
  r.read(f5, {p.Ycalc_Colour, p.Ycalc_Style, p.Ycalc_Pitch, p.Ycalc_Marker, p.Ycalc_Marker_Size});
  r.read(f5, {p.Ydif_Colour, p.Ydif_Style, p.Ydif_Pitch, p.Ydif_Marker, p.Ydif_Marker_Size});
  r.read("(i10,i10,l3)", {p.Refl_Colour, p.Refl_Pitch, p.Refl_Live_Mode});
  if (!r.read("(i10,l3,l3,l3,l3)",
              {p.Excl_Colour, p.Show_Excl_Regions, p.Excl_Match_Fore, p.Ignore_Excl_Sides, p.Hide_Negative_Y}))
    return fail("Error reading PRF preferences values");
  r.text();
  r.read("(a)", {p.Title_Contour});
  r.read("(i10,i10,i10,i10)", {p.Contour_Back_Colour, p.Contour_Fore_Colour, p.Contour_Min_Colour,
                               p.Contour_Max_Colour});
  r.read("(3i10)", {p.Contour_Kind, p.Contour_Granularity, p.Contour_Levels});
  if (!r.read("(20i10)", {std::span<int>(p.Custom_Colours)}))
    return fail("Error reading graphic 2D contour preferences values");
  r.text();
  r.read("(a)", {p.Title_3D});
  if (!r.read("(i10)", {p.Back_Colour_3D})) return fail("Error reading graphic 3D preferences values");
  r.text();
  r.read("(a)", {p.Title_Surface});
  r.read("(i10,i10,i10,i10)", {p.Surface_Back_Colour, p.Surface_Lattice_Colour, p.Surface_Min_Colour,
                               p.Surface_Max_Colour});
  if (!r.read("(i10)", {p.Surface_Kind})) return fail("Error reading graphic 3D Surface preferences values");
  r.text();
  r.read("(i10,i10)", {p.QV_Back_Colour, p.QV_Fore_Colour});
  r.read("(l3)", {p.QV_Area_Flag});
  if (!r.read("(i10)", {p.QV_Pen_Colour})) return fail("Error reading QuickView preferences values");
  status = false;
}

}  // namespace vireo2006
