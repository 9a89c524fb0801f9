// The pair-distribution-function module: the PDF job (patterns, phases,
// structures, super-cells), the pair scattering of every pattern and phase,
// the direct-space G(r) calculation from Gaussian pair profiles, the readers
// of observed G(r) files and the result files.  Both PDF programs link it.
//
// The whole job lives in module state for the run (one thread).  Indices of
// patterns, phases, atoms and pair kinds are 1-based in the interfaces, as
// the job file and the listings count them; arrays are 0-based vectors.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BRTL_Atom_TypeDef_records.h"
#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Crystallographic_Symmetry_records.h"
#include "BRTL_IO_Formats_lines.h"
#include "brtl_text.h"

namespace BRTL_PDF_Calc {

using BRTL_Atom_TypeDef::ATOM_LIST_TYPE;
using BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE;
using BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE;
using BRTL_IO_Formats::FILE_LIST_TYPE;

inline constexpr int Max_Patterns = 10;
inline constexpr int Max_Phases = 20;
inline constexpr int Max_Formula_Entries = 20;
// Bounds of the job file's numbers, beyond any real PDF job: the cell edge
// (A; a super-cell multiplies it by at most 100), r of a PDF range (A), the
// points of one pattern, Qmax (1/A), the terms of the sphere-size model and
// the global iterations.
inline constexpr float Max_Cell_Edge = 1000.0f;
inline constexpr float Max_R = 1000.0f;
inline constexpr int Max_Points = 1000000;
inline constexpr float Max_Qmax = 100.0f;
// An observed G(r) or its sigma: the .prf file holds them in f12.6 fields,
// and no pattern comes near.
inline constexpr float Max_Observed_G = 1.0e4f;
// A pattern's scale factor: G(r) times the scale is written in f12.6
// fields, and no pattern needs more than 100.
inline constexpr float Max_Scale_Factor = 100.0f;
inline constexpr int Max_Size_Terms = 100;
inline constexpr int Max_Iterations = 10000;
// The lattice translations the pair search visits and the atom pairs one
// phase keeps (about 70 bytes each).
inline constexpr double Max_Translation_Steps = 1.0e8;
inline constexpr double Max_Pairs = 1.0e7;

// ------------------------------------------------------------ records

// One observed and calculated G(r) pattern.
struct PDF_PATTERN_TYPE {
  brtl::FString<180> Title;
  brtl::FString<140> Filename;
  brtl::FString<140> Format;
  int Npts = 0;
  int Radiation = 0;  // 0 X-rays, 1 neutrons
  float Weight = 1.0f;
  std::array<float, 3> Modif{0.95f, 10.0f, 0.0f};
  float Qbroad = 0.0f;
  float Qdamp = 0.0f;
  float Sig_Qbroad = 0.0f;
  float Sig_Qdamp = 0.0f;
  float Qmax = 0.0f;
  float Xmin = 0.0f;
  float Xmax = 0.0f;
  float Step = 0.0f;
  float Ymin = 0.0f;
  float Ymax = 0.0f;
  float Scale = 1.0f;
  float Sig_Scale = 0.0f;
  float Sum_Abs_Y = 0.0f;
  std::vector<float> X;
  std::vector<float> Y;
  std::vector<float> Ycalc;
  std::vector<float> Sigma;
  bool Qmax_Cut = false;
  bool Modif_On = false;
  std::int32_t Spare = 0;
};

// One crystalline phase of the job.
struct PDF_PHASE_TYPE {
  brtl::FString<140> Title;
  brtl::FString<140> Pairs_File;
  brtl::FString<140> Debug_File;
  brtl::FString<140> Formula;
  int Num_Pair_Kinds = 0;
  int Debug_Unit = 6;
  int Size_Model_N = 0;
  std::array<int, 3> Supcel{0, 0, 0};
  float Concentration = 1.0f;
  float Concentration_Sigma = 0.0f;
  float Mass_Density = -1.0f;
  float Number_Density = 0.0f;
  std::vector<float> Mean_Scattering;  // one per pattern
  float Delta1 = 0.0f;
  float Delta2 = 0.0f;
  float Rcut = 0.0f;
  float Sratio = 1.0f;
  float Delta1_Sigma = 0.0f;
  float Delta2_Sigma = 0.0f;
  float Diameter = 0.0f;
  float Diameter_Sigma = 0.0f;
  float Sharpf = 1.0f;
  float Sharpf_Sigma = 0.0f;
  bool Write_Pairs = false;
  bool Debug = false;
};

// The pair kinds of one phase for one pattern's radiation.
struct PAIR_SCATTERING_TYPE {
  std::vector<brtl::FString<20>> Kind_Label;  // nk
  std::vector<float> Amp;                     // nk: b_i b_j / bmean^2
  std::vector<int> Kind;                      // na x na, Kind[(i-1)*na + (j-1)], 1-based kinds
  int Na = 0;
  std::vector<std::array<float, 6>> Work;     // nk
  std::vector<std::array<float, 2>> Bij;      // nk: b_i, b_j
  int kind(int i, int j) const { return Kind[static_cast<std::size_t>(i - 1) * Na + (j - 1)]; }
};

// The key of one pair.  The four indices are kept whole (no bit fields), so
// no size of structure overflows them; the last field holds the pair kind in
// the pair list and the merged multiplicity in the per-kind records.
struct PAIR_KEY {
  std::int32_t j = 0;     // atom of the super-cell list
  std::int32_t i = 0;     // atom of the asymmetric unit
  std::int32_t t = 0;     // lattice translation
  std::int32_t kind = 0;  // pair kind, or merged multiplicity
  bool operator==(const PAIR_KEY&) const = default;
};

// The distinct distances of one pair kind.
struct PAIRS_PDF_TYPE {
  int N_Dist = 0;
  int Kind = 0;
  std::vector<int> Pair_Mult;
  std::vector<PAIR_KEY> Key;
  std::vector<float> Rij;
  std::vector<float> Fwhm;
};

// ------------------------------------------------------------ module state

inline FILE_LIST_TYPE Job_Lines;
inline int Num_Patterns = 0;
inline int Num_Phases = 0;
inline std::array<int, Max_Patterns + 1> Pattern_Start_Line{};
inline std::array<int, Max_Phases + 1> Phase_Start_Line{};
inline int Global_Iterations = 0;
inline bool No_Write_Sigma = false;
inline bool Just_Calc = false;
inline bool Write_Sharp_Distances = false;
inline bool Write_Supcel_Atoms = false;
inline float Rmin_All = 0.0f;
inline float Rmax_All = 0.0f;
inline std::array<brtl::FString<80>, 15> QOD_Commands;
inline int Num_QOD_Commands = 0;
inline int Log_Unit = 6;

inline std::vector<PDF_PATTERN_TYPE> PDF_Patterns;
inline std::vector<bool> Pattern_Active;
inline std::vector<PDF_PHASE_TYPE> PDF_Phases;
inline std::vector<CRYSTAL_CELL_TYPE> Phase_Cell;
inline std::vector<SPACE_GROUP_TYPE> Phase_SpG;
inline std::vector<ATOM_LIST_TYPE> Phase_Atoms;
inline std::vector<ATOM_LIST_TYPE> Supcel_Atoms;
// Per phase, per super-cell atom: the operator that produced it (1: the
// identity) and the asymmetric-unit atom it comes from (1-based).
inline std::vector<std::vector<int>> Supcel_Operator;
inline std::vector<std::vector<int>> Supcel_Parent;

inline std::array<bool, Max_Phases + 1> Sharpen_Flag{};
inline std::array<brtl::FString<10>, Max_Phases + 1> Sharpen_Model;
inline std::array<int, Max_Phases + 1> Sharpen_Distances{};
inline std::array<brtl::FString<512>, Max_Phases + 1> Restraint_File;
inline std::array<FILE_LIST_TYPE, Max_Phases + 1> Restraint_Lines;
inline std::array<bool, Max_Phases + 1> Use_Restraints{};
inline std::array<bool, Max_Phases + 1> No_Angle_Restraints{};
inline std::array<bool, Max_Phases + 1> No_Distance_Restraints{};

// Pair_Scattering[(pattern-1)*Num_Phases + (phase-1)].
inline std::vector<PAIR_SCATTERING_TYPE> Pair_Scattering;
inline PAIR_SCATTERING_TYPE& pair_scattering(int pattern, int phase) {
  return Pair_Scattering[static_cast<std::size_t>(pattern - 1) * Num_Phases + (phase - 1)];
}

// Pair data of the last G(r) calculation.
inline std::vector<float> Cell_Translations;  // 3 x Num_Translations
inline int Num_Translations = 0;
inline int Num_Calc_Pairs = 0;
inline std::vector<PAIR_KEY> Pair_Keys;
inline std::vector<PAIRS_PDF_TYPE> Pairs_PDF;
inline int Num_Pairs_PDF = 0;

// Resets every piece of module state to its value at program start.
void Reset_PDF_State();

// ------------------------------------------------------------ job

// Reads code + ".qbf" into the module state.  ok false with
// BRTL_IO_Formats::err_form set on a refused job; bad numbers stop the
// program through Stop_Program.
// Reads the job `file`, code + ".qbf" when it is not given.
void Read_PDF_Job(std::string_view code, std::string_view mode, bool& ok, std::string_view file = {});

// The super-cell atoms of a phase (1-based) with their operators and parents.
void Generate_Supcel_Atoms(int phase, const ATOM_LIST_TYPE& atoms, const SPACE_GROUP_TYPE& spg,
                           const PDF_PHASE_TYPE& rec, ATOM_LIST_TYPE& supcel);

// The contents of one cell, expanded by symmetry, one entry per position.
// parent (optional) is the asymmetric-unit atom of each entry (1-based);
// when it is not given an entry's parent is the atom whose label the entry's
// label begins with (the label itself, or the label followed by "_").
struct SupcelEntries {
  std::vector<std::string> labels, chem, scat, thermal;
  std::vector<float> occ;
  std::vector<BRTL_Crystal_Metrics::Vec3f> x;
  std::vector<float> biso;
  std::vector<std::array<float, 6>> u;
  std::vector<int> op;
  std::vector<int> parent;
};
// The entries repeated over the phase's Supcel cells, labelled with their
// cell indices; fills the phase's columns of Supcel_Operator and
// Supcel_Parent and keeps those of the other phases.
void Replicate_Supcel_Atoms(int phase, const SupcelEntries& entries, const PDF_PHASE_TYPE& rec,
                            ATOM_LIST_TYPE& supcel);

// Formula entries (symbol, count) of a chemical formula with brackets and
// group multipliers.  ok false (with the reason) for a text that is not a
// formula; symbols and counts then hold nothing.
struct FormulaEntries {
  std::vector<std::string> symbol;  // two characters each
  std::vector<float> count;
  int species = 0;
  bool ok = true;
  std::string error;
};
FormulaEntries Parse_Chemical_Formula(std::string_view formula, int capacity = Max_Formula_Entries);
// The letter part of a formula (no brackets) into entries; false for a count
// that is not a number or more entries than the capacity.
bool Parse_Formula_Part(std::string_view text, std::vector<std::string>& symbols, std::vector<float>& counts,
                        int capacity = Max_Formula_Entries);

// ------------------------------------------------------------ scattering

float Scattering_Amplitude(int radiation, std::string_view species);
void Set_Radiation();
std::string Formula_From_Atoms(const ATOM_LIST_TYPE& atoms, int multiplier);
void Atom_List_Densities(const ATOM_LIST_TYPE& atoms, int multiplier, float volume, float& number_density,
                         float& mass_density);

// ------------------------------------------------------------ calculation

// A bound on the pairs a caller will use: every pair it needs lies within
// Reach (A) and its fractional difference vector without the translation
// lies within [Dmin, Dmax] on each axis.  Without one (or not Bounded) the
// translations fill the sphere of the window widened by the cell diagonal.
struct Translation_Reach {
  bool Bounded = false;
  float Reach = 0.0f;
  double Dmin[3] = {0, 0, 0}, Dmax[3] = {0, 0, 0};
};

void Build_Lattice_Translations(const CRYSTAL_CELL_TYPE& cell, float rmin, float rmax, int& count,
                                std::vector<float>& translations, float* diag = nullptr,
                                const Translation_Reach* reach = nullptr);
std::vector<float> PDF_Pair_Helper(const std::vector<float>& x, float H);
void Sphere_Size_Envelope(const std::vector<float>& r, float D, int n, std::vector<float>& E,
                          std::vector<float>* dE = nullptr);
std::vector<PAIR_KEY> Pack_Pair_Keys(const std::vector<int>& j, const std::vector<int>& i,
                                     const std::vector<int>& t, const std::vector<int>& k);
void Calculate_PDF(int pattern_index, int phase_index, PDF_PATTERN_TYPE& pattern);

// The unit (8 characters) and the seconds-to-unit factor of a CPU time.
std::string Format_Elapsed_Time(float t, float& factor);
// Process CPU time in seconds.
float cpu_seconds();

// ------------------------------------------------------------ patterns and files

void Allocate_PDF_Pattern(PDF_PATTERN_TYPE& pattern, std::optional<int> n = std::nullopt);
// The grid of a pattern that is calculated, not observed, from its job's
// range: an rmax below 1.01 becomes 20, rmin at least 0.1 and a step below
// 0.005 becomes 0.01 (each kept in the pattern); the count is the nearest
// integer of (rmax - rmin) / step, plus one, and the pattern is allocated
// with it and its r values set.  False, with nothing allocated, when the
// range then holds no point (rmax below rmin).
bool Set_Calculated_Grid(PDF_PATTERN_TYPE& pattern);
void Read_GR_Data(PDF_PATTERN_TYPE& pattern, float& rmin, float& rmax, bool& ok);
void Read_GR_Xysigma(PDF_PATTERN_TYPE& pattern, bool& ok);
// A plain numeric table, rows x columns in table (row-major); row_lines
// (when given) receives the file line of each row.
void Read_GR_Formatted(std::string_view filename, std::vector<float>& table, std::optional<char> separator,
                       std::optional<char> comment, std::array<int, 2>& dims, bool* ok = nullptr, std::vector<int>* row_lines = nullptr);
// The first of the n points x that lies off the grid x0 + k step by more
// than a thousandth of the step and the rounding of single precision, past
// the 0.001 A that r written with three decimals loses (at most a fifth of
// the step), or is not finite; -1 when all lie on it.
int Off_Grid_Point(const std::vector<float>& x, int n, float x0, float step);
// The model of a pattern is computed at Xmin + (k - 1) Step for its point k:
// the points' r must lie on the grid of their own first r and spacing.  The
// refusal when they do not, naming the file (name) and the line (line_of[k]
// of point k) where the grid breaks; an empty text when they lie on it.
std::string Points_Off_Their_Grid(const std::vector<float>& r, const std::vector<int>& line_of, std::string_view name);
// Xmin, Xmax and Step of a pattern from its points X (at least two), so
// that the model is compared with each point at its own r.
void Take_Grid_Of_Points(PDF_PATTERN_TYPE& pattern);

void Write_Pairs_List(int pattern_index, int phase_index, const std::vector<PAIRS_PDF_TYPE>& pairs,
                      std::optional<std::string_view> filename = std::nullopt);
void Write_Calc_GR(const PDF_PATTERN_TYPE& pattern, std::string_view filename);
void Write_GR_Prf(const PDF_PATTERN_TYPE& pattern, std::string_view filename);

// ------------------------------------------------------------ sharpening

// Per phase, asymmetric-unit atom and super-cell atom: the distance is
// sharpened.  Empty until Set_Sharpening_Factors builds it.
inline std::vector<char> Sharp_Dist;
inline int Sharp_Max_A = 0;
inline int Sharp_Max_B = 0;
// Distance restraints of each phase (the first that many entries of the
// restraint list), set by the refinement program.
inline std::array<int, Max_Phases + 1> Num_Dist_Restraints{};

void Set_Sharpening_Factors(const std::array<int, Max_Phases + 1>& modes, std::string_view job_name, bool report);
void Intra_Distance_List(int phase, std::vector<float>& distances, int& count, std::vector<std::string>& first,
                         std::vector<std::string>& second);
// The factor of a sharpened pair of the phase at distance r.
float Sharpening_Factor(int phase, float r);
// Sharp_Dist of the pair, false while it is not built.
bool Sharp_Pair(int phase, int i, int j);

// ------------------------------------------------------------ pair-record update

// The calculation context of the update and of the sine transform.
inline PDF_PATTERN_TYPE Calc_Pattern;
inline PAIR_SCATTERING_TYPE Calc_Scattering;
inline PDF_PHASE_TYPE Calc_Phase;
inline ATOM_LIST_TYPE Calc_Atoms;
inline ATOM_LIST_TYPE Calc_Supcel_Atoms;
inline CRYSTAL_CELL_TYPE Calc_Cell;
// Copies a pattern, its phase's records and the pair scattering into it.
void Load_Calc_Context(int pattern_index, int phase_index);

std::array<int, 4> Unpack_Pair_Key(const PAIR_KEY& key);
std::vector<std::array<int, 4>> Unpack_Pair_Keys(const std::vector<PAIR_KEY>& keys);
void Deallocate_PDF_Pattern(PDF_PATTERN_TYPE& pattern);
std::vector<float> Gaussian_Profile(const std::vector<float>& x, float H);
void Pair_Displacement_Tensors(const ATOM_LIST_TYPE& atoms, const CRYSTAL_CELL_TYPE& cell, PAIR_SCATTERING_TYPE& sc);
// Ycalc of Calc_Pattern from the per-kind pair records and the current
// atoms: one Gaussian per distinct distance.  Keys that name atoms or
// translations outside the context are skipped; distances without a width
// are left out.
void Update_PDF_From_Pairs();
// Adds mult * amp * Gaussian(r, H) for the groups of every kind (r, H and
// mult indexed [kind][group]) to Calc_Pattern's Ycalc.
void Calculate_All_Gaussians(const std::vector<std::vector<float>>& r, const std::vector<std::vector<float>>& H,
                             const std::vector<float>& amp, const std::vector<std::vector<int>>& mult,
                             const std::vector<int>& ngroups);
// (size(a) x size(b)) products, column by column.
std::vector<float> Outer_Product(const std::vector<float>& a, const std::vector<float>& b);
// G(r) = 2/pi sum Q f(Q) sin(Q r) dQ (with the MODIF window when on) of a
// table (row-major, Q then f) into Calc_Pattern's Y, on its r grid.
void Sine_Transform_To_GR(const std::vector<float>& table, int rows, int columns);
void Sine_Transform_To_GR_Direct(const std::vector<float>& table, int rows, int columns);

// ------------------------------------------------------------ refined job

// The job with the current values of its records, block by block, to the
// file (created or replaced).  The r range keeps two decimals where they
// give the value back and takes more where they do not.
void Write_Refined_QBF(std::string_view filename, std::optional<float> chi2 = std::nullopt);
// The text of one r-range value in the refined job (F6.2 when exact).
std::string Range_Value_Text(float v);

// ------------------------------------------------------------ command line and log

// The job named by argument 1, or by the answer to the prompt for the code
// (trailing blanks cut): the name with ".qbf" added (the extension in
// either case), else the name itself where it ends in ".qbf" in either case
// (RUN1.QBF), else the name without its last extension and ".qbf" added
// (job.dat names job.qbf).  `code` is the job file's name less its
// extension (blank when no name was given), `file` the job file; `refusal`
// tells a name longer than max_job_name, with nothing taken; `missing` is
// the sentence naming every file looked for, for a job found under none.
inline constexpr std::size_t max_job_name = 140;
struct Named_Job {
  std::string code, file, refusal, missing;
};
Named_Job Job_From_Command_Line(int argc, char** argv);
// The job code cut before its first "_new": the name of every output file.
std::string Output_Code(const std::string& code);
// Creates or replaces out + "_pdf.out" as the log unit (Log_Unit); false
// when it cannot be opened.
bool Open_PDF_Log(const std::string& out);
// Runs a program's main routine; an allocation that fails is reported with
// the program's error lines and status 1 instead of an abort.
int Run_Guarded(int (*body)(int, char**), int argc, char** argv, std::string_view program);

// ------------------------------------------------------------ stop

// The fatal end of the PDF programs: the message and the closing lines on
// the screen, a wait for <enter> (over at the end of input), then a stop with
// a non-zero status.
[[noreturn]] void Stop_Program(std::string_view message);
// The line of an output that could not be opened followed by the line that
// names the file and the system's reason (units::last_open_failure).
std::string open_failed(std::string_view message);
// " => Press <enter> to finish " and one line of standard input (none needed).
void Wait_For_Enter();

}  // namespace BRTL_PDF_Calc
