// Plover: the powder-pattern calculator.  One job (Powder_Job) for the
// whole run, its status word, the job files, the calculation and the window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "BRTL_Atom_TypeDef.h"
#include "BRTL_Crystal_Metrics.h"
#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Diffraction_Patterns_record.h"
#include "BRTL_Reflections_Utilities.h"
#include "brtl_text.h"

namespace plover {

// The fifteen items that the profile calculation takes.
struct Job_Record {
  brtl::FString<140> title = "Default Powder Pattern (neutrons)";
  std::int32_t job_kind = 1;  // 0 X-rays, 1 neutrons
  float lambda = 1.56f;
  float U = 0.02f, V = -0.02f, W = 0.12f, X = 0.0015f;
  float Ls = 4900.0f, Gs = 4900.0f;
  float thmin = 1.0f, thmax = 140.0f, step = 0.05f;
  float scale = 0.0f;
  float background = 20.0f;
  float s_max = 0.0f;
};

struct Powder_Job {
  Job_Record rec;
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE spg;
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms;
  bool supercell = false;
  int n1 = 1, n2 = 1, n3 = 1;
  float box = 0.0f;
  bool save_atoms = false;
  bool save_reflections = false;
  // A job's name (its file's, without folder) and code are held whole up
  // to max_job_name characters (a longer one is refused where it is
  // chosen); the pattern file's name takes the code and its "_plovet.dat".
  brtl::FString<150> job_file, code;
  brtl::FString<256> pattern_file;
  brtl::FString<255> work_folder;
  // The pattern file the job file named (its POWfile line; blank for a CIF),
  // and the code and file last told as not named after the code: the
  // notice is given once, and not for the file the job named.
  brtl::FString<256> pattern_file_of_job;
  std::string pattern_told;
  // The group as the job names it, shown on the form and saved: the symbol
  // of the job file, else the table symbol, the Hall symbol or the
  // operators (group_text_of).
  std::string group_text;
};

inline constexpr std::size_t max_job_name = 150;

// The program's one job and its status word: 0 done, 1 the command failed
// after its message, -1 end the program.
inline Powder_Job job;
inline int Job_Status = 0;
// Folder separator of the running system.
inline char folder_separator = '/';

// Work data of the last calculation.
struct Calculation_Work {
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms;
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE super_cell;
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE p1;
  BRTL_Reflections_Utilities::REFLECTION_LIST_TYPE reflections;
  BRTL_Diffraction_Patterns::DIFFRACTION_PATTERN_TYPE pattern;
  float bx = 0.0f, by = 0.0f, bz = 0.0f;  // box half-widths, fractions of the sub-cell axes
};
inline Calculation_Work work;

// Seed of the supercell's random displacements: none takes one from the
// clock at every generation.
inline std::optional<std::uint32_t> supercell_seed;

// The s_max rule: theta limit min(90, (2theta_max + 10)/2), s_max =
// sin(theta limit)/lambda (0 for a wavelength that is not positive).
float s_max_rule(float lambda, float thmax);

// Start values of the job (structure, supercell settings and options kept).
void Set_Default_Job();

// A value in f w.d as the form, the job file, the listing and the pattern
// file hold it: the field itself where it reads back as the value with a
// blank before it; with more decimals (up to nine) where the value needs
// them to read back ("0.0033423" in f12.4); the value whole after a blank
// in the width it needs where it is wider than the field (1e8 in f12.3);
// its shortest exact form where nine decimals do not hold it (1e-12).
std::string exact_field(float v, int w, int d);

// ---- job files (the current folder is the work folder) -------------------

// The text that names a group: its symbol of the tables (or the
// Hermann-Mauguin symbol it was built from), else its Hall symbol (the
// lattice letter in upper case, the rest in lower case), else its
// operators, "; " between two.
std::string group_text_of(const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& g);
// The group a text of the form names: a symbol (of the tables or Hall's),
// or operators ("x,y,z; -x,-y,z; ..."), which are closed into their group.
// False, with g unchanged, when it names none.
bool group_from_text(const std::string& text, BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& g);

// The Open command's file dialog: sets the job-file name and the code.
// False, with both unchanged, when the dialog was cancelled.
bool Select_Job_File();
// Writes the SrTiO3 template under the name confirmed in the save dialog and
// reads it back as the job; a cancelled dialog does nothing (false).
bool Write_Template();
// Reads the file named by the job-file name into the job: Job_Status 0, 1
// after a message, or -1 for a blank name.
void Read_Job_File();
// Writes the job as a QBF job file to the job-file name made from the code;
// with a blank code the name comes from the save dialog (none chosen:
// nothing written).  Where the file of the code holds a line the job file
// is not made of (line_not_written: another program's job), that file is
// left as it is and the name comes from the save dialog too, the code
// becoming the chosen file's.  A file that cannot be written gives a
// message and Job_Status 1.  True when the job file was written.
bool Write_Job_File();
// The first line of `file` that is none of the lines a job file or the
// template is made of ("line 1: TITL sodium chloride"), or the reason it
// does not read as text; empty when every line is one of them (blank lines
// too).
std::string line_not_written(const std::string& file);
// The job file (the one open, or one the run has opened) that the output
// `file` is, by name or through a link; empty when it is none.  A job file
// is saved again by the window and so is no input of the run to the
// library's guard, but a pattern or a listing never takes its place.
std::string job_file_under(const std::string& file);
// The job file text itself (no dialog).  False when it cannot be written.
bool write_job_lines(const std::string& file);
// The SrTiO3 template written to `file` with the job's current values.
bool write_template_lines(const std::string& file, std::string_view pattern_file);
// Bounds of the job's values, read from a job file or from the form: the
// supercell multiples of the form's spin fields; resolution parameters
// (degrees squared), background counts and crystallite sizes (A) far beyond
// any pattern's.
constexpr int max_supercell = 200;
constexpr double max_resolution = 1000.0;
constexpr double max_counts = 1.0e9;
constexpr double max_size = 1.0e9;
// Scans the QBF lines for the job keywords; the refusal, with the file and
// line, of the first value out of its bounds (empty when all are taken).
// A line holding more numbers than its keyword takes adds its warning to
// `told` (the first numbers are taken).
std::string scan_job_keywords(const std::vector<std::string>& lines, std::string_view file,
                              std::vector<std::string>* told = nullptr);

// A text file created anew on a free unit (0 when it cannot be created),
// and its closing: false when a write (ok false) or the close failed.
int open_output_text(const std::string& file);
bool close_output_text(int lun, bool ok);
// " (REASON)" of a file that could not be made or written, in the system's
// words ("Read-only file system"), for the box that names it; empty when
// none is known.
std::string write_reason(const std::string& file);

// ---- calculation ---------------------------------------------------------

// Calculates the pattern of the job and writes the pattern file and the
// listing; failures show their message and set Job_Status to 1.
void Calculate_Pattern();
void Generate_Supercell_Atoms();
void Calc_Profile(const Job_Record& rec, const BRTL_Reflections_Utilities::REFLECTION_LIST_TYPE& reflections,
                  BRTL_Diffraction_Patterns::DIFFRACTION_PATTERN_TYPE& pattern);
// Number of points of a range; 0 when the range and step give none.
int pattern_points(float thmin, float thmax, float step);
// The pattern file; false when it cannot be written.
bool Write_Pattern_File(const std::string& file, const BRTL_Diffraction_Patterns::DIFFRACTION_PATTERN_TYPE& pattern,
                        float background);
// The powder listing; false when it cannot be written.
bool Write_Powder_Listing(const std::string& file);

// ---- program -------------------------------------------------------------

int plover_main(int argc, char** argv);

}  // namespace plover
