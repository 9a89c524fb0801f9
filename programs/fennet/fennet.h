// Fennet, the Fourier maps console program: the job state of one run and
// the routines of its chain of steps.
//
// A run: Set_Defaults, Read_Command_Line, then the chain (Open_Files,
// Read_Input_Commands, Read_Reflections, Calculate_Density or
// Read_MEM_Density, Write_Peaks_File, Write_Listing, Write_Binary_Map), each
// step only while Err_Flag is clear, then the exports, Release_Arrays, the
// closing lines and Close_Files.  fennet_main runs it all.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BRTL_Atom_TypeDef.h"
#include "BRTL_Crystal_Metrics.h"
#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Math_types.h"
#include "BRTL_Reflections_Utilities.h"
#include "brtl_bounds.h"
#include "brtl_text.h"

namespace fennet {

inline constexpr int max_atoms = 800;
inline constexpr int max_reflections = 100000;
// Largest map accepted: 2^30 points (4 GiB of floats); each axis at most
// the FFT's 2^20.
inline constexpr long long max_grid_points = 1LL << 30;
inline constexpr int max_grid_axis = brtl::bounds::max_map_grid_axis;
// A grid whose largest file would pass this many bytes is computed with a
// warning.  The map, the .bin file and the .pgrid export take 4 bytes a
// point, the .vts export 16 (three coordinates and the value): the warning
// comes from 25 million points on.
inline constexpr long long warn_file_bytes = 400000000LL;
// A given grid whose step along an axis is finer than this (A) serves no map:
// it is below a fifth of the smallest d spacing a data set reaches.
inline constexpr float min_grid_step = 0.02f;
// Atom coordinates (fractions of the cell) and distance limits (A) beyond
// these are refused.
inline constexpr float max_coordinate = static_cast<float>(brtl::bounds::max_coordinate);
inline constexpr float max_distance = static_cast<float>(brtl::bounds::max_list_distance);
// Amplitudes, sigmas and A, B of a reflection: far above any data set, and
// low enough that the sums of a map stay within single precision.
inline constexpr float max_amplitude = static_cast<float>(brtl::bounds::max_map_amplitude);
// The scale of the map given with F000.
inline constexpr float max_scale = static_cast<float>(brtl::bounds::max_map_scale);

// The reflection store.
struct Reflection_Store {
  int NRef = 0;
  std::array<int, 3> Hmin{}, Hmax{};  // index ranges of h, k, l
  float Smin = 0.0f, Smax = 0.0f;     // sin(theta)/lambda limits of the synthesis
  float Sigma_Cut = 0.0f;
  std::vector<BRTL_Reflections_Utilities::REFLECTION_TYPE> Ref;  // Ref.size() == NRef
};

// The job state of one run.
struct Job_State {
  brtl::FString<150> Input_File, Output_File, Hkl_File, Atom_File, Peaks_File, Bin_File, MEM_File;
  brtl::FString<150> Code;
  brtl::FString<80> Title, Short_Title;
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE Cell;
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE SpG;
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE Atoms;
  Reflection_Store Reflections;
  int Fourier_Type = 1;
  std::array<int, 3> Grid{};
  float F000 = 0.0f, Scale = 1.0f;
  std::array<int, 9> Columns{};  // h, k, l, Fo, Fc, sigma, phase, A, B
  int Npeaks = 0, Npeaks_Found = 0;
  float Dist_Min = 1.0f, Dist_Max = 2.5f, Dist_Third = 0.0f;
  int List_Mode = 0;
  int File_Code = 0;
  brtl::Mat3f U_Matrix{};
  bool MEM_Mode = false, MSF_Mode = false, SF_List = false;
  // Given-flags of the control-file commands.
  bool Title_Given = false, Cell_Given = false, SpG_Given = false, Grid_Given = false, Atoms_Given = false,
       Type_Given = false, Tran_Given = false, Limits_Given = false, Scan_Given = false, Bin_Given = false,
       Format_Given = false;
  bool Smin_Given = false, Smax_Given = false;  // which "refl" limits were given
  int Grid_Line = 0;                            // control-file line of "grid"
  std::array<float, 6> Limits{};
  std::array<float, 3> Steps{};
  int Nref_Used = 0, Ncoef = 0;
  float Rho_Min = 0.0f, Rho_Max = 0.0f, Rho_Ave = 0.0f, Rho_Sigma = 0.0f;
  std::vector<float> RHO;      // Grid(1) x Grid(2) x Grid(3), first index fastest
  brtl::Matrix<float> PEAKS;   // 5 rows x Npeaks columns
  bool Err_Flag = false;
  bool Map_Failed = false;     // the map step was reached and failed: no exports
  bool Refused = false;        // refused before its work (its listing would replace an input): no exports
  bool Inputs_Read = false;    // the control file and the files it names were read whole
  bool Listing_Was = false;    // a listing of the name stood before the run
  bool Input_Missing = false;  // a file the control file names to be read is not there (a wrong name)
  float Cpu_Start = 0.0f, Cpu_End = 0.0f;
  brtl::FString<32> Version_Text = "(Version: Windows XP/Vista/7)";
  brtl::FString<5> Release = "04.06";
};

inline Job_State job;

// Units of the run's files.
inline constexpr int lun_input = 11;   // control file
inline constexpr int lun_out = 12;     // listing
inline constexpr int lun_hkl = 13;     // reflection file
inline constexpr int lun_atom = 14;    // atom file
inline constexpr int lun_peaks = 15;   // peaks file
inline constexpr int lun_bin = 16;     // binary map
inline constexpr int lun_mem = 17;     // maximum-entropy density

// The listing unit once it is open, otherwise the console.
std::optional<int> listing_unit();

// The numbers of a text as the library's number reader gives them.
struct Numbers {
  std::array<float, 30> v{};
  std::array<int, 30> i{};
  int n = 0;
  // A word that is not a number the reader takes (nan, inf, beyond single
  // precision, a letter): the numbers after it are not read.
  bool bad = false;
  bool beyond = false;  // a word is a number no float or int holds (1e39)
};
Numbers numbers_of(std::string_view text);

// Whether the numbers of an atom line (coordinates, occupancy) are finite
// and the coordinates within +-max_coordinate.
bool atom_numbers_ok(const Numbers& num);

// The reason to refuse an atom's name word that a character pasted from a
// document joins to the number after it ("Cl1<U+00A0>0.5": a no-break space
// for the blank, x taken into the name and y, z and the occupancy read as
// x, y and z); empty when the word is a name alone.
std::string name_joined_to_number(std::string_view word);

// A warning in the listing when the grid passes warn_grid_points.
void warn_large_grid(const std::array<int, 3>& grid);

// A failing step: the error message into the listing and on the screen
// (the screen only before the listing is open), and Err_Flag set.  A run
// refused after its listing is open thus still says why where it was
// started (by hand or from the map program, which shows what it printed).
void step_error(std::string_view message);
// Where the refused text is ("In file job.inp, line 7: grid ..."): the line
// after the error message, in the listing and on the screen as it is.
void step_place(std::string_view place);

// A name given as an input that is not a file (a folder, a FIFO, a device, a
// link that loops or leads nowhere) is refused before it is opened: said as
// what it is on the console and in the listing, Err_Flag set.  False for a
// file and for a name that does not exist (the caller's own words).
bool input_refused(std::string_view name);

// Appends an atom read from a control or atom file: label, its chemical
// symbol, the position of the first three numbers, active, and the
// occupancy of a fourth number when exactly four were read (else 0).
void add_atom(std::string_view label, const Numbers& num);

// ---- the run frame ------------------------------------------------------
void Set_Defaults();
// args: the command-line arguments without the program name.
void Read_Command_Line(const std::vector<std::string>& args);
void Open_Files();
void Write_Banner(std::optional<int> unit = std::nullopt);
void Write_End_Block(std::optional<int> unit = std::nullopt);
// The whole run; the exit status (0, or 1 after an error).
int fennet_main(int argc, char** argv);

// Position of the first full stop in the file-name part of `name` (after
// the last '/' or '\'), std::string::npos when there is none.
std::size_t name_dot(std::string_view name);

// ---- the chain steps ----------------------------------------------------
void Read_Input_Commands();
void Read_Reflections();
void Calculate_Density();
void Set_Coefficients();
int Wrap_Index(int a, int n);
void Read_MEM_Density();
void Write_Peaks_File();
void Write_Listing(std::optional<int> unit = std::nullopt);
void Write_Binary_Map();

// ---- output module ------------------------------------------------------
void Write_FFT_Info(std::optional<int> unit = std::nullopt);
void Write_Peaks_List(std::optional<int> unit = std::nullopt);
void Close_Files();
void Release_Arrays();
// The grid raised to the powers of two the transform takes.
int power_of_two_grid(int n);

}  // namespace fennet
