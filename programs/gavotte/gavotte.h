// Gavotte: the windowed front end of the Fourier maps program fennet.
//
// One state for the whole run: the shell (names, marks, menus), the control
// data of a Fourier job, the loaded map and the state of the map window.
// Every routine below works on these records; the file formats (control
// file, binary map, MAP file, section export, settings) are plain functions
// that the tests drive without windows.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "BRTL_Atom_TypeDef_records.h"
#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Crystallographic_Symmetry_records.h"
#include "brtl_text.h"
#include "brtl_units.h"

namespace gavotte {

inline constexpr const char* Version = "04.06";
inline constexpr const char* Version_Date = "March - 2007";
inline constexpr int Max_Atoms = 800;
// The largest density, in magnitude, a map may hold: electron densities of
// any crystal (electrons per cubic angstrom, their squares in a Patterson)
// lie many orders below it, and sums over the layers of the largest grid
// stay far within single precision.  A binary map holding more is damaged.
inline constexpr double max_density = 1.0e15;

// Kinds of input file.
enum Input_Kinds { Kind_Control = 0, Kind_Binary = 1, Kind_Ascii = 2, Kind_Map = 3, Kind_Unknown = -1 };

struct Shell_State {
  std::string os_tag = "UNIX";
  char separator = '/';
  std::string suite_folder;
  std::string browser = "xdg-open";
  std::string work_folder;
  std::string base_name;
  std::string control_name;
  std::string binary_name;
  std::string ascii_name;
  std::string listing_name;
  std::string atom_file;
  std::string reflection_file;
  std::string wmf_name;
  std::string ps_name;
  std::string title = "****---- Gavotte Program ----****";
  int input_kind = Kind_Control;
  bool error_mark = false;
  bool cancelled_mark = false;
  bool modified_mark = false;
  bool settings_changed_mark = false;
  bool run_done_mark = false;
  int listing_window = 0;
};

struct Input_Data {
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell{};
  std::string spgr_symbol;
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms;
  std::array<int, 9> columns{};  // h, k, l, Fo, Fc, sigma, phase, A, B
  int list_option = 0;
  std::array<float, 3> dist{};   // minimum, maximum, angle limit
  float f000 = 0.0f;
  float scale = 1.0f;
  int fourier_kind = 0;
  float smin = 0.0f, smax = 0.0f, sigma_cut = 0.0f;
  // Limits of sin(theta)/lambda typed (in the control file or the editor):
  // kept as typed; the others are the data's own, those of the map read.
  bool smin_typed = false, smax_typed = false;
  int peak_count = 0;
  std::array<int, 3> grid{};
  std::array<float, 9> tran{};
  bool peaks_mark = false;
  bool binary_mark = false;
};

struct Map_Data {
  std::string version;
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE spg{};
  float rho_min = 0.0f, rho_max = 0.0f;
  std::array<float, 6> limits{};  // xmin, xmax, ymin, ymax, zmin, zmax
  std::array<float, 3> steps{};
  float mean = 0.0f, sigma = 0.0f;
  std::vector<float> density;      // nx * ny * nz, x fastest
  std::array<int, 3> density_shape{};
  std::vector<float> display;      // (nx+1) * (ny+1) * (nz+1), x fastest
  std::array<int, 3> display_shape{};
  std::array<int, 3> oblique{};
  // 1-based access, no wrap.
  float rho(int i, int j, int k) const {
    return density[static_cast<std::size_t>(i - 1) +
                   static_cast<std::size_t>(density_shape[0]) *
                       (static_cast<std::size_t>(j - 1) + static_cast<std::size_t>(density_shape[1]) * (k - 1))];
  }
  float disp(int i, int j, int k) const {
    return display[static_cast<std::size_t>(i - 1) +
                   static_cast<std::size_t>(display_shape[0]) *
                       (static_cast<std::size_t>(j - 1) + static_cast<std::size_t>(display_shape[1]) * (k - 1))];
  }
};

// Colours and line types of the 20 contour levels.
struct Level_Palette {
  int scheme = 1;
  std::array<int, 20> colour{};              // packed RGB of each level
  std::array<std::array<int, 2>, 20> style{};  // (type, width) pair as stored
  std::array<int, 20> user{};                // user colours (scheme 3)
  bool user_set = false;
  int background = 0;                        // packed RGB
  int foreground = 0xFFFFFF;
};

struct Section_State {
  int mode = 1;          // 1 Contour 2D, 2 Fill Contour 2D, 3 Contour 3D, 4 Isosurface
  int axis = 1;          // 1 along z, 2 along x, 3 along y
  std::array<int, 3> layer{1, 1, 1};  // layer index along x, y, z
  bool layer_sum = false;
  int n_ranges = 1;
  std::array<float, 4> ranges{};      // start 1, start 2, end 1, end 2
  float from = 0.0f, to = 1.0f;
  bool sum_all = true, sum_pos = false, sum_neg = false;
  bool plane = false;
  bool legends = false, pointer = false, atoms = false, peaks = false;
  int n_levels = 20;
  bool sigma_units = false;
  bool user_levels = false;
  float lev_min = 0, lev_max = 0;      // density units
  float sig_min = 0, sig_max = 0;      // sigma choice, kept in density units
  float iso_level = 1.5f;
  float azimuth = -90.0f, elevation = 22.5f;
  // View range written by the drawing: h start/end, v start/end, w start/end, dh, dv, dw.
  float hs = 0, he = 0, vs = 0, ve = 0, ws = 0, we = 0, dh = 0, dv = 0, dw = 0;
  std::array<std::string, 20> key{};
  // Plane through three points: polar and azimuthal angles of its normal,
  // the window in the plane frame, the offset along the normal.
  float theta = 0, phi = 0;
  float xp0 = 0, xp1 = 0, yp0 = 0, yp1 = 0, zp = 0;
  std::array<float, 3> normal{};
  float constant = 0;
  std::array<std::string, 3> points{};
  // Cartesian frame of an oblique face.
  float Hmin = 0, dH = 0, Hmax = 0, Vmin = 0, dV = 0, Vmax = 0;
  // Where the last section was drawn in the window, for the pointer: its
  // plot area in fractions of the picture (left, bottom, right, top), the
  // drawing units over that area (h, v at the lower left and upper right)
  // and the picture's size in pixels.  shown is false until a section of
  // modes 1 to 3 has been put into the window.
  struct Shown_Section {
    bool shown = false;
    std::array<float, 4> area{};
    std::array<float, 4> units{};
    int width = 0, height = 0;
  } drawn;
  std::vector<float> section;          // the section grid, first index horizontal
  int sec_n1 = 0, sec_n2 = 0;
  std::array<float, 20> levels{};
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE cell_atoms;
  bool cell_atoms_built = false;
};

// Texts without trailing blanks; without leading and trailing blanks.
inline std::string trim(std::string_view s) { return std::string(brtl::trim_right(s)); }
inline std::string strip(std::string_view s) { return std::string(brtl::trim(s)); }

// The one state of the run.
extern Shell_State shell;
extern Input_Data input;
extern Map_Data map;
extern Level_Palette palette;
extern Section_State view;

// ----------------------------------------------------------------- start values
void Reset_Shell();
void Reset_Map_View();
void Default_Palette();
// Built-in colour scheme 1 or 2, level 1..20, as packed RGB.
int Scheme_Colour(int scheme, int level);

// ----------------------------------------------------------------- names
// The kind of a file by the extension after its last ".", compared in lower case.
int File_Kind(std::string_view name);
// `name` up to and including the point that starts its extension (the last
// of its file-name part) followed by `ext`; without one the trimmed name,
// "." and `ext`, or `ext` alone (bare_ext_without_dot).
std::string Replace_Extension(std::string_view name, std::string_view ext, bool bare_ext_without_dot);
// The file part of a path with its extension replaced by `ext` (after the last
// "." of the file part), or "." ext appended when it has none.
std::string Force_Extension(std::string_view path, std::string_view ext);
// Fennet's stem of a control file: the name up to its first ".".
std::string Fennet_Stem(std::string_view control_name);

// ----------------------------------------------------------------- files
// Text files are written under a new name beside the target and renamed
// over it once complete, so that a failed write never leaves a cut file.
// The parts in `free` (a title, a label, a file's name: lines counted from
// 1) are free text, not judged as numbers.
bool Write_Lines_Beside(const std::string& file, const std::vector<std::string>& lines,
                        std::span<const brtl::units::TextPart> free = {});

// ----------------------------------------------------------------- control file
// The parts of free text (the title, the atoms' labels, the files' names)
// are added to `free` when it is given.
std::vector<std::string> Control_File_Lines(std::vector<brtl::units::TextPart>* free = nullptr);
std::string Column_Text(const std::array<int, 9>& columns);
// Reads the lines into `input` (and the title); false on a syntax or read
// error, a value beyond the bounds below, a word that is no number where
// numbers are read or a tab inside a word, each shown with the place ("file
// NAME, line N" when `file` is given, else "line N").
bool Read_Control_Lines(const std::vector<std::string>& lines, const std::string& file = "");
// The bounds of the control data, those of the Fourier program that reads
// the file: "" when the values are within, else what is wrong with them.
// The reader and the editor's pages refuse what they name.  A cell of six
// zeros is no cell given yet (the start values) and is not refused.
std::string Cell_Fault(const std::array<float, 6>& cell);
std::string F000_Fault(float f000, float scale);
std::string Coordinates_Fault(float x, float y, float z);
std::string Grid_Fault(const std::array<double, 3>& counts);
std::string Distance_Fault(const float* d, int n);
std::string Peaks_Fault(double count);
// The lines of a control file without their line ends (a CR LF pair as a
// LF); none when it cannot be opened (`opened` false) or read.
std::optional<std::vector<std::string>> Control_File_Lines(const std::string& file, bool& opened);
// The group and the limits of sin(theta)/lambda a control file gives, read
// without a word (fennet's run tells what is wrong with the file): what a
// map fennet writes cannot give back (a symbol no table names, limits as
// typed), for the command-line start, which runs a job it does not read.
struct Typed_Job {
  std::string symbol;
  std::optional<float> smin, smax;
};
Typed_Job Typed_In_Control_File(const std::string& file);
bool Read_Control_File(const std::string& file);
bool Write_Control_File_To(const std::string& file);
void Write_Control_File();

// ----------------------------------------------------------------- binary map
// Loads a binary map; false after its message (shown with the file name).
bool Read_Binary_Map(const std::string& file);
bool Write_Binary_Map(const std::string& file);
void Build_Display_Grid();
void Load_Binary_Map();

// ----------------------------------------------------------------- text maps
bool Open_Ascii_Map();
bool Convert_Map_File();
bool Write_Section_Ascii();

// ----------------------------------------------------------------- settings
std::string Settings_Path(bool for_writing, std::string_view variable);
std::string Folder_File_Path();
std::string Launcher_File_Path();
void Read_Settings(std::string_view variable);
void Write_Settings(std::string_view variable);
void Keep_Work_Folder(std::string_view mode = {});
void Apply_Palette();

// ----------------------------------------------------------------- levels, sums, sections
// N levels strictly inside (lo, hi).
std::vector<float> Contour_Levels(float lo, float hi, int n);
// The ranges of a layer sum from From and To; a message text when refused.
struct Layer_Ranges {
  int n = 0;
  std::array<float, 4> r{};  // start 1, start 2, end 1, end 2
  std::string error;
};
Layer_Ranges Layer_Sum_Ranges(float from, float to);
void Set_View_Range();
void Fill_Section();
void Level_Range(float& lo, float& hi);
float Trilinear(float x, float y, float z);
// Fractional and Cartesian coordinates of the map's cell (components of at
// most 1e-4 set to 0), and the plane frame of the current angles.
std::array<float, 3> Frac_To_Cart(const std::array<float, 3>& f);
std::array<float, 3> Cart_To_Frac(const std::array<float, 3>& c);
std::array<float, 3> To_Plane_Frame(const std::array<float, 3>& P);
std::array<float, 3> From_Plane_Frame(const std::array<float, 3>& p);
// Adds the plane section (50 x 50) or layer k of an oblique face into the
// section grid.
void Sample_Plane_Section();
void Sample_Oblique_Layer(int k);
// The corners P1..P4 of the oblique face of the current layer in the
// Cartesian components of the view; sets the frame and the grid size.
std::array<std::array<float, 2>, 4> Oblique_Frame();
bool Oblique_View();
// The section grid interpolated at (h, v) in the drawing's units: the plane
// frame for a plane, fractions on a rectangular face, Cartesian components on
// an oblique face.
float Section_Value_At(float h, float v);
// The plane through three fractional points with the window radius r; a
// message text when the points define no plane to draw.
std::string Set_Plane(const std::array<std::array<float, 3>, 3>& pts, float r);
int Depth_Shade_Index(float depth, float lo, float hi);

// ----------------------------------------------------------------- editor
// The input-data editor: no page for a new job (the pages start empty), a
// page number to edit the current data with that tab in front (-1: title).
void Input_Data_Editor(std::optional<int> page);
// The atom grid (1007) of the selected atoms page laid out for `count`
// atoms: max(count, 3) labelled rows, the rows past the count greyed.
void Prepare_Atom_Grid(int count);

// ----------------------------------------------------------------- program
void Show_Help();
void Run_Fennet();
void Show_Listing();
void Load_Argument_File();
void New_Control_File();
void Open_Input_File();
void Print_Text_File();
void Draw_Start_Picture();
void Run_Map_Window();
void Draw_Section();
// Exports of the map window (file name chosen in the dialog).
void Export_Graphics(int kind);  // 1 print, 2 metafile, 3 PostScript
void Export_Ascii();
void Set_Menu_State(int id, int value);

int gavotte_main(int argc, char** argv);

}  // namespace gavotte
