// Structure input of the calculator: the structure keywords of keyword
// files, lines and the command line (TITL, CELL, WAVE, SPGR, ATOM, SYMM ...),
// the keyword-file reader, chemical formulas, the PCR, CEL and SHELX
// structure readers and the cell record.
//
// Every routine works on the job state (tessor_state.h) and writes its lines
// through WRITE_INFO.  Input lines arrive left-adjusted and upper-cased.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "BRTL_Math_types.h"
#include "brtl_bounds.h"
#include "brtl_text.h"

namespace tessor {

namespace diffrac {
class KeptState;
}

// Where a keyword that needs a further input line (SFAC wants its UNIT
// line) takes it from: the prompt, the keyword file open on a unit, or
// nowhere (a command-line keyword list).
enum class KeywordSource { none, keyboard, file };
inline KeywordSource keyword_source = KeywordSource::none;
inline int keyword_source_unit = 0;
inline std::string keyword_source_name;   // the keyword file, for messages
inline int keyword_source_line = 0;       // its line being read
// Raised while the lines of a SHELX file are read as keywords after the
// file itself: its CELL line's wavelength of 0 is none there too.
inline bool shelx_lines_as_keywords = false;
// Raised while a batch run carries out the keywords of a file parsed whole:
// the messages of an action then name the file and line of its keyword
// (keyword_source_name, keyword_source_line).
inline bool keyword_batch_run = false;

// True for every spelling of the structure keyword table.
bool is_qbf_keyword(std::string_view keyword);
// True for the structure keywords whose request runs an action later (MU,
// SF_HKL, STAR_K and their spellings); the others only set the job state.
bool qbf_keyword_has_action(std::string_view keyword);

// Reads the keyword file open on `unit` to its end; every line goes to the
// structure keywords and, when they do not know it, to the general parser.
// Gives the number of its keyword lines (neither blank nor comments).
// `keyword_file`: the messages of a refused line name the file and line
// (not for a structure file whose lines are read as keywords too; of such a
// file only the lines that begin with a keyword are read, the others are
// passed over without a word).
int READ_QBF_INPUT_FILE(int unit, bool keyword_file = true);

// Crystal system of a cell (a, b, c, alpha, beta, gamma) into CELL_CRYSTAL_SYSTEM.
void GET_CRYSTAL_SYSTEM(const std::array<float, 6>& cell);
// Crystal system of a space-group number; `name` unchanged outside 1..230.
void GET_CRYSTAL_SYSTEM_FROM_SP(int number, std::string& name);
// The bounds of a cell length (A) and of a wavelength (A).
inline constexpr float min_cell_length = 0.1f, max_cell_length = 10000.0f;
inline constexpr float max_wavelength = 100.0f;
// The bound of a fractional coordinate read from a file.
inline constexpr float max_fractional_coordinate = 1000.0f;
// What is wrong with a cell (a, b, c, alpha, beta, gamma) or a wavelength,
// as the CELL and WAVE keywords say it; blank when the value is accepted.
// Every road that takes a cell or a wavelength (keywords and files) asks
// these, so that none takes what another refuses.
std::string cell_values_fault(const std::array<float, 6>& cell);
std::string wavelength_fault(float wavelength);
// The item of a cell (0 to 5: a, b, c, alpha, beta, gamma) that
// cell_values_fault refuses on its own; 6 when the angles close no cell;
// -1 for a cell accepted.
int cell_fault_item(const std::array<float, 6>& cell);
// The volume in A^3 of a cell (a, b, c, alpha, beta, gamma); 0 for angles
// that close no cell.
double cell_volume_of(const std::array<float, 6>& cell);
// The cell the job holds: a, b, c, alpha, beta, gamma.
std::array<float, 6> job_cell();
// Accepts (CELL_KNOWN set) or rejects the cell with a message.
void CHECK_CELL_VALUES(const std::array<float, 6>& cell);
// Coordinates (fractions allowed), Biso and %occ of atom ATOM_COUNT from the
// rest of an ATOM line.  False, with a message and the coordinates of the
// atom cleared, when a coordinate word is neither a fraction nor a number.
bool GET_ATOM_COORD(std::string_view text);
// The modulation vector (fractions allowed); false with a message when a
// component cannot be read (QVEC then keeps its earlier value).
bool GET_QVEC_COORD(std::string_view text);
// Locks the wavelength to the nearest X-ray anode (within LOCK_WAVE_VALUE).
void INCIDENT_BEAM();
// MATRIX_INTEGRAL and MATRIX_DETERMINANT of a 3x3 matrix.
void CHECK_MATRICE(const brtl::Mat3f& matrix);
// A number written p/q or as a decimal (with an optional "+" or "-").
bool read_fraction_or_number(std::string_view word, float& value);

// Chemical formulas.  `text` is changed in place (quotes and "~" removed,
// blanks inserted); `n` is the number of words in and of species out.
// `typed`: the formula of the CHEM keyword, which a later ZUNIT completes;
// a formula read from a file without a Z is told that Z = 1 is used.
void DECODE_CHEM_STRING(std::string& text, int& n, bool typed = false);
// What DECODE_CHEM_STRING refuses in a formula (a count that is not a
// number above 0 and up to max_formula_count, a species that begins with a
// number, too many species), without a word on the screen; empty when it
// reads.
inline constexpr double max_formula_count = 10000.0;
std::string FORMULA_FAULT(std::string_view text);
void INSERT_BLANK(std::string& text, int& n);
// CHEM_FORMULA rebuilt from SPECIES_COUNT, SFAC_TYPES and SFAC_UNITS.
void GET_CONTENT();

// The cell record CURRENT_CELL from CELL_PARAM and CELL_PARAM_ESD.
void CREATE_CELL_OBJECT();
// A cell given without deviations (typed, or read from a PCR or PowderCell
// file or a TIDY listing) just set in CELL_PARAM: the deviations of the
// cell held before are not its own (none is written, as for a first cell),
// and its volume is its own.
void cell_without_deviations();

// PCR files ("CELL": the cell only; else title, wavelength, atoms, space
// group and cell of the first phase) read from the file open on `unit`.
void READ_PCR_INPUT_FILE(int unit, std::string_view mode);
// PowderCELL .CEL file open on `unit`; the name serves in messages; the
// unit is closed on return.
void READ_CEL_INPUT_FILE(int unit, std::string_view file_name);
// Chemical symbol of an atomic number; unchanged when no element has it.
void GET_ATOM_TYP(int z, std::string& symbol);

// The bounds of an atom that a structure file gives (SHELX, PCR, CEL and
// CIF files alike): coordinates within the bound of any cell description
// (+-1000), an occupancy of 0 to 1000 and a displacement (U in A^2, its
// anisotropic terms, or B/8pi^2) below max_file_u in magnitude.  Empty when
// they are taken, else what is wrong.  The CIF road gives max_file_u to the
// library's reader, which names the value's line.  It is the suite's one
// bound of a displacement, that of every other structure reader.
inline constexpr double max_file_u = brtl::bounds::max_u_iso;
// The same bound for a B (ATOM, THERM and the B a structure file gives): the
// B of a U of max_file_u as the calculator converts it (8 pi^2 as
// 78.95684), 789.5684, which the writers write with four decimals for a U
// of 10; compared in single precision, it takes the B whose U (B / 8 pi^2
// in single precision) is within max_file_u, and refuses every B beyond
// (a B of 790 gave a U of 10.00547 that the readers refused).
inline constexpr double max_atom_biso = 78.95684 * max_file_u;
std::string atom_values_fault(const brtl::Vec3f& x, float occ, float u, const std::array<float, 6>& aniso = {});

// One entry of the atom list: every value the readers set and the writers
// read (tessor_state.h, ATOME_MODULE); a new entry holds what a job holds
// before any atom is read.
struct ATOM_ENTRY {
  brtl::FString<16> label;
  brtl::FString<4> symbol;
  brtl::Vec3f coord{}, coord_esd{};
  float biso = 0.0f, uiso = 0.0f, uiso_given = 0.0f, ueq = 0.0f;
  float occ = 0.0f, occ_perc = 0.0f;
  int mult = 0;
  std::array<float, 6> adp{};  // U11 U22 U33 U12 U13 U23
  brtl::FString<5> adp_type = brtl::FString<5>("isotr");
};
ATOM_ENTRY atom_entry(int k);
void put_atom_entry(int k, const ATOM_ENTRY& e);
void clear_atom_entry(int k);
// A reader that replaces the atoms starts the list anew: every entry as a
// new job holds it, no atom, and no scattering type, content (SFAC and
// UNIT) or SHELX instruction (FVAR, EXYZ ...) of the structure held before
// (`species_given`: a reader that sets them itself, as the SHELX reader
// does, keeps those).  keep_atom_list, called first, lets a reader that
// refuses its file further on give back what was held.
void start_atom_list(bool species_given = false);
void keep_atom_list(diffrac::KeptState& kept);
// The displacement of atom k as a file gives it, with the values every
// writer reads made from it: an isotropic B or U (B = 8 pi^2 U, Ueq = U),
// or the anisotropic U_ij, whose Ueq (under the job's cell) is the Uiso
// and B/8pi^2 of the atom.
void set_atom_b_iso(int k, float b);
void set_atom_u_iso(int k, float u);
void set_atom_u_aniso(int k, const std::array<float, 6>& u);
// Gives the anisotropic atom k the equivalent U `ueq` (its Uiso and B with
// it): one held through a change of setting, under which it is invariant.
void keep_atom_u_equiv(int k, float ueq);
// The notice a writer of `file` shows where the U_ij of its anisotropic
// atoms, written to `decimals`, give back under the job's cell another
// equivalent U than the atom's (by more than two units of its fifth
// decimal: a thin cell, whose equivalent U is a small difference of large
// terms); empty when every atom's is kept.
std::string ueq_not_kept_notice(std::string_view file, int decimals);
// The site multiplicity of atom k under the job's group and its occupancy
// weighted by it (ATOM_OCC: multiplicity / general multiplicity times the
// fraction of the site ATOM_OCC_PERC; without a group the ratio is 1).
void set_site_weighted_occupancy(int k);

// SHELX files.  Modes "ALL", "CELL" (cell and symmetry only) and "NO_OUT"
// (silent, labels made unique, CURRENT_ATOM_LIST kept).
void READ_INS_INPUT_FILE(std::string_view file_name, std::string_view mode);
// FILE_READ_OK: the SFAC and UNIT lines give the same number of entries
// (false, with a message, when either line is missing).  False (and
// FILE_READ_OK false) when the file is no text file, which is told.
bool VERIF_SFAC_UNIT(std::string_view file_name);
// Presence of an instruction ("FVAR", "L.S.", "PATT", "ACTA", "LIST");
// for "FVAR" also the number of the PLAN line before it.
void READ_INS_TO_DETECT_KW(std::string_view file_name, std::string_view name, int& plan_line);
// SHELX_LINES: the instructions of the file last scanned, up to FVAR.
void READ_INS_SHELX_LINES();

// Helpers of the readers.
// The next blank-separated word of `text` (at most `max` characters kept),
// removed from it.
std::string next_word(std::string& text, std::size_t max = 32);
// An operator "x, y+1/2, -z" as its three components without blanks.
void split_operator(std::string_view text, std::array<brtl::FString<12>, 3>& xyz);
// The current space group holds its operators: a group of the tables, or
// one known by its operators only (a setting no symbol names, Number 0).
bool group_has_operators();
// The current group is known by its operators alone: no number of the
// tables and no Hall symbol names it.
bool group_known_by_operators_only();
// A writer whose file names its group by a symbol only refuses a group
// known by its operators alone (no table symbol, no Hall symbol), which it
// would write as another group: true, with the refusal said and the run's
// request marked refused.  `kind` is the file's ("PCR", "QBF").
bool refused_for_unnamed_group(std::string_view kind);
// The same for a file that names its group by its number only (CEL, ACE):
// a group of no number (known by its operators, with a Hall symbol or
// none) is refused, and so is a group in another setting than the one its
// number names (the table's default), with the MATRIX (and origin) that
// turns the structure into that setting.
bool refused_for_number_only_file(std::string_view kind);
// A change of cell the current group could not follow (a matrix after which
// no setting of the tables holds its operators): the group and the cell it
// now stands with are noted, and while both are the structure's, every
// structure file is refused: it would hold another crystal.  A group or a
// cell given anew ends it.
void note_group_of_old_cell();
// The same for the atoms of a structure with no group after a matrix of
// |determinant| above 1: their coordinates stay those of the old cell (the
// atoms of the added lattice points are not made), and while the cell is
// the one noted and any atom noted is held unchanged, every structure file
// is refused.  A cell given anew, or atoms that replace those noted, end it.
void note_atoms_of_old_cell(float determinant);
// Any other change of setting after which the structure held is not the
// crystal in its cell (axes that are no lattice vectors, a group kept at
// the old origin): `reason` is the refusal's first words, and the refusal
// holds as above, by the group when there is one, else by the atoms.
void note_structure_refusal(const std::string& reason);
// A refusal of the above is held (the structure is still the one noted).
bool structure_refusal_held();
// A group is given: by SPGR (once its group is built) or by a reader.  A
// refusal above held by a group ends with it; the keywords that only list
// or use the group (WRITE_SG, SG_INFO, SG_EXTI, CONN, ...) rebuild it from
// its symbol and give none.
void note_group_given();
// SPGR gave a symbol: the group built from it next is a group given.
inline bool group_symbol_typed = false;
// After a further change of setting of a structure refused so: the refusal
// goes on with the cell, group and atoms it gave (the crystal did not come
// back by it).
void carry_structure_refusal();
// True, with the refusal said and the run's request marked refused, while
// the group noted is the structure's group in the cell noted (or the atoms
// noted the structure's atoms in it).
bool refused_for_group_of_old_cell(std::string_view kind);
// The keywords that compute from the group held or list it (SITE_INFO,
// CONN, GEN_HKL, FC_MAX, SF_HKL, the pattern, SG_INFO, SG_EXTI, WRITE_SG),
// all spellings.  WRITE_SYM_OP, APPLY_OP and the distances, angles and
// planes of named atoms are not among them: they use the atoms' coordinates
// and the operator list, which follow the change.
bool uses_structure_in_cell(std::string_view keyword);
// True, with the refusal said, while a refusal above holds: such a keyword
// would list the group of the old cell (or atoms that are not the crystal)
// in the new cell.
bool refused_for_structure_of_old_cell(std::string_view keyword);
// An atom's label holds 16 characters (ATOM_LABEL): a longer one is refused
// on every road that takes labels (the ATOM keyword, the CIF, SHELX, PCR,
// PowderCELL and TIDY readers), never cut, as two labels cut alike would
// name one atom.  Empty when `label` fits; else "holds N characters, more
// than the 16 of an atom's label".
std::string label_too_long(std::string_view label);
// True, with the refusal said and the run's request marked refused, where no
// cell is known: a structure file written without one ("CELL 0 0 0 0 0 0")
// is refused by its own reader.  `kind` is the file's: QBF, CEL, ...
bool refused_without_cell(std::string_view kind);
// Site multiplicity under the current space group (1 with no group).
int site_multiplicity(const brtl::Vec3f& x);

// The file-name forms of the CELL keyword: the extension after the last "."
// (any case), the kind found (0 for none) and the name resolved on disk.
int cell_file_kind(std::string_view name);

}  // namespace tessor
