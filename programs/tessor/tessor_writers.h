// Input files of other programs written from the current job: the QBF
// keyword file and the SHELXL instruction file, with the LATT number, the
// scattering-type lookup and the SFAC/UNIT lines that every SHELX-type
// writer shares.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "brtl_format.h"

namespace tessor {

// Arguments of the writer keywords, set by the parser each time the keyword
// is given; the output name of FILE= stays until it is replaced.
struct WRITER_REQUEST {
  bool out = false;         // echo every written line
  bool no_h = false;        // leave hydrogen atoms out
  bool purge = false;       // leave out atoms with a bad Ueq
  bool iso = false;         // every atom isotropic
  bool anis = false;        // add an ANIS instruction
  std::string file_name;    // FILE= name, blank when none
};
inline WRITER_REQUEST QBF_REQUEST, INS_REQUEST, TIDY_REQUEST;
inline std::string TIDY_FILE_NAME;  // the TIDY file written last
inline bool ABIN_REQUESTED = false;  // ABIN named an existing SHELX file

// Values side by side for a file read in free format (brtl::fmt).
using brtl::fmt::free_fields;
using brtl::fmt::free_fields_kept;
// A coordinate as a SHELX file holds it: a magnitude of 5 or more reads
// there as a fixed value or a free-variable code, so such a coordinate is
// moved by whole lattice translations into [0, 1).
float shelx_coordinate(float x);
// A crystal size (mm) in f w.3 for a file read in free format (free_field),
// with as many more decimals as the value needs to read back as it is
// held (0.0003 mm is written 0.0003, not 0.000): one more column each, up
// to nine decimals; a size that needs more is written in exponent form.
std::string crystal_size_field(float v, int w);
// Columns of a SHELX line (its reader cuts atom lines there).
inline constexpr std::size_t shelx_columns = 80;

// The name a writer gives its file: the FILE= name (with the extension
// added unless it already holds it, compared in lower case), else the input
// name's folder and stem, "_", the kind and the extension; `no_input` when
// the input file name holds no full stop in its own name.
std::string writer_file_name(std::string_view input, std::string_view kind, std::string_view extension,
                             std::string_view file_arg, std::string_view no_input);

// 1-based position k (up to the job's count of types) of the first
// scattering type of the job, or element of the SFAC line of the SHELX file
// read last, that matches an atom type (case and trailing blanks ignored);
// 0 when none matches.
int GET_ATOM_ORDER(std::string_view type);
// The SHELX centring number of the current group's lattice vectors: P 1,
// I 2, R (obverse) 3, F 4, A 5, B 6, C 7; 0 for a centring with no number.
// GET_SHELX_NLATT (tessor_calculations.h) builds the LATT number on it.
int shelx_centring_number();
// The operators that go with SHELX_LATT as SYMM lines (the identity left out).
std::vector<std::string> shelx_symm_lines();
// "SFAC" and "UNIT" lines of the job's scattering types and cell contents,
// built on the lines of any count of types: the head, then each type in
// the item format and each count in f w.d, widened for a count that does
// not fit (the line is read in free format).
std::string sfac_line();
std::string unit_line();
std::string sfac_line_of(std::string_view head, const std::vector<std::string>& types, std::string_view item);
std::string unit_line_of(std::string_view head, const std::vector<float>& units, int w, int d);
// The SFAC and UNIT instructions of a SHELX file for these types and
// counts, in the layouts above, over as many lines as the 80 columns of
// its reader take: a further SFAC line for the types that do not fit, and
// the counts as one UNIT instruction continued on lines that begin with a
// blank (" =" at the end of each line but the last).
std::vector<std::string> shelx_sfac_unit_lines(std::string_view sfac_head, const std::vector<std::string>& types,
                                               std::string_view item, std::string_view unit_head,
                                               const std::vector<float>& units, int w, int d);
// The Ueq a SHELX file gets for atom i: its Ueq, else its isotropic U, a
// negative one above -0.5 as it is, else 0.03 (said for a U of -0.5 and
// below, which a SHELX atom line reads as a riding U).
float shelx_ueq(int atom);
// A displacement as a SHELX atom line holds it: a U of 10 A^2 or more in
// size (the bound of the readers is 10) would read as the code of a fixed
// value or a free variable, and is written fixed (10 + U: 20.0 for 10).
float shelx_u_code(float u);
// The site occupancy a SHELX file gets for atom i (the occupancy relative to
// the general position): the crystallographic occupancy held when occupancies
// are typed that way, else the chemical occupancy times the site
// multiplicity over the multiplicity of the general position.
float shelx_site_occupancy(int atom);
// The rounding slack of a site's occupancy read as ratio x Occ (ratio the
// M / m of the site), Occ written with `rounding` (half a unit of its last
// decimal); and the occupancy q so read: 1 where it lies within that slack
// of a full site, else q.  The PCR and SHELX readers take occupancies so.
double occupancy_slack(double ratio, double rounding);
double full_within_slack(double q, double slack);
// The field of an occupancy written as offset + fraction / ratio (the
// fraction of the site, the ratio M / m of the general position's
// multiplicity to the site's): f width.5 wherever that reads back (as the
// readers take it, a full site within the rounding of the digits) as the
// fraction to within half a unit of its fifth decimal, else with as many
// more decimals as that needs (the field one wider for each).
std::string occupancy_field(double fraction, double ratio, double offset, int width);
// The SHELX sof of atom i, 10 + its site occupancy, in such a field.
std::string shelx_sof_field(int atom, int width);
// With no scattering type in the job, the types of the atoms in list order,
// each with its count in the cell (site occupancies times the multiplicity
// of the general position), become the job's types and contents.
void species_from_atoms();
// The SHELX files of a transformed job: TESSOR_transf.ins after an
// interactive transformation (the new group's LATT and SYMM lines) and
// MARRAM_new.ins in batch mode (the SHELX file's operators transformed one
// by one, the group rebuilt from them).
void CREATE_TRANSF_INS();
void CREATE_NEW_INS();
// The names the job's atoms get in a SHELX file, atom i at i - 1: a label
// of four characters or fewer as it is, a longer one as a name of four
// that no other atom holds (BRTL_IO_Formats::shelx_atom_names on the labels
// and types).
std::vector<std::string> shelx_atom_names();
// Says on the screen which labels a SHELX file wrote as other names
// (each pair: the label, the name written).
void tell_renamed_labels(const std::vector<std::pair<std::string, std::string>>& renamed);

// The writers; the input name and kind build the output name.
void CREATE_QBF_FILE(std::string_view input_name, std::string_view input_kind);
void CREATE_INS_FILE(std::string_view input_name, std::string_view input_kind);

// The refinement program's control file simulating the job's powder pattern:
// the arguments of CREATE_PCR (MP the multi-pattern layout, ISO or FORCE_ISO
// every atom isotropic) and the writer.
struct PCR_OPTIONS {
  bool out = false, multi = false, iso = false;
  std::string file_name;  // FILE= name, kept until replaced
};
inline PCR_OPTIONS PCR_REQUEST;
void CREATE_PCR_FILE(std::string_view input_name, std::string_view input_kind);
// The TIDY input: group, cell and atoms, the coordinates of a copy wrapped
// fully into the cell (0 and 1 kept as they are).
void CREATE_TIDY_FILE(std::string_view input_name, std::string_view input_kind);
// x moved into [0, 1] by whole cells; 0 and 1 stay.
float wrapped_into_cell(float x);

// The structure-solution inputs: the choices of CREATE_SOLVE, the
// prerequisite check (false, with the message naming the keyword and the
// program, when the prerequisite is not met) and the SHELXS/T input.
struct SOLVE_CHOICES {
  bool sir = false, shelxt = false, superflip = false;
  bool spf_protein = false, spf_jana = false;
};
inline SOLVE_CHOICES SOLVE_REQUEST;
bool MANDATORY_KEYWORD(std::string_view keyword, std::string_view program);
void CREATE_SHELXT_FILE();
void CREATE_SIR_FILE();
// The SUPERFLIP/EDMA keyword file, and its operator and centring lines.
inline std::string SPF_INPUT_NAME, SPF_MAP_NAME;
void CREATE_SUPERFLIP_EDMA_FILE();
std::vector<std::string> superflip_symmetry_lines();
std::vector<std::string> superflip_centring_lines();
// The chosen writers in order; a program whose writer this build lacks is
// said so.
void CREATE_SOLVE_INPUT_FILES();

// The first SHELXL input of a structure solved in the current folder (the
// cell of struct.cif, the structure of import.res or of a chosen
// import*.res file), with the solution's reflection file copied beside it;
// an answer that cannot be read is asked again, the end of the input ends
// it with no file.  The temperature of an answer (blank, AMB, RT: 20; BT,
// LT: -173; a number and K: kelvin; else Celsius; near 0: 20), false when
// it holds no number.
void create_INS_file_from_solve();
bool solve_temperature_answer(const std::string& typed, float& celsius);

// The P4P file of the reflection file just read, named after the job and
// that file; its name goes into P4P_FILE_NAME.
void CREATE_P4P_FILE();

// The viewer's scene file and the bond lines of its fixed table for the
// elements present.
struct QOD_OPTIONS {
  bool poly = false, mole = false, no_h = false, run = false, out = false;
  std::string file_name;  // FILE= name, kept until replaced
};
inline QOD_OPTIONS QOD_REQUEST;
inline std::string QOD_FILE_NAME;
std::vector<std::string> qod_conn_lines(const std::set<std::string>& present, const std::string& radius,
                                        const std::string& h_radius, bool no_h);
void CREATE_QOD_FILE(std::string_view input_name, std::string_view input_kind);

// The lines of a SHELX file with an ABIN line after every L.S. line (a
// trailing "511" of the L.S. line dropped) unless a line begins with ABIN;
// every line trimmed.
std::vector<std::string> lines_with_abin(const std::vector<std::string>& lines, bool& present, bool& added);
// ABIN added to the SHELX file INS_FILE_NAME, replaced through a file beside it.
void READ_INS_AND_ADD_ABIN();

// The writer keywords: arguments read into the requests, then the writers run.
bool IDENTIFICATION_WRITER_KEYWORDS(std::string_view keyword);
bool RUN_WRITER_KEYWORD(std::string_view keyword);

}  // namespace tessor
