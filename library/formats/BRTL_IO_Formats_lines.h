// Text files held as lines, the module error state of BRTL_IO_Formats and
// the keyword-line search shared by the QBF readers.
//
// Conventions of the whole module:
//  * Lines are std::string, all of one declared length (their size()), in a
//    span; line i of the documentation (1-based) is lines[i-1].  A line range
//    first..last is inclusive and clipped to the lines held.
//  * A routine that fails sets err_form and err_form_mess and returns with its
//    outputs as far as they got; the caller tests err_form after the call.
//  * The routines keep work areas in module storage: one thread, one call at
//    a time.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "brtl_error.h"
#include "brtl_text.h"

namespace BRTL_IO_Formats {

// Module error pair.
inline bool err_form = false;
inline brtl::Message err_form_mess;

// Notices of the module (brtl_error.h): what a reader read through and the
// user is to be told of, a file that may be cut short, one text each in the
// order met.  The read is not failed by them.
inline std::vector<std::string> form_notices;

// err_form false, err_form_mess blank, form_notices empty.
void init_err_form();

// A text file as a counted list of 256-character lines, in file order.
// Copying the record copies the lines.
struct FILE_LIST_TYPE {
  int nlines = 0;
  std::vector<std::string> line;  // nlines elements of 256 characters
};

// Length of the lines of a FILE_LIST_TYPE.
inline constexpr std::size_t file_line_length = 256;

// Reads the file into file_list (released first).  A missing or empty file
// gives "The file <name> contains nothing" and an empty list.  The error
// state is not cleared on success.  Lines that cannot be read after the
// count (the file changed meanwhile) are left blank.
void File_To_Lines(std::string_view filename, FILE_LIST_TYPE& file_list);

// A name that is not a file to read (a folder, a FIFO, a device, a link
// that loops or dangles) sets the error pair with what it is; true then.
bool Input_Refused(std::string_view filename);
// A file refused as it was read (a NUL byte, a line without end, the
// string module's refusal): its message into the error pair; true then.
bool Text_Refused();

namespace detail {

// The file a structure reader reads, named in its refusals: set for the
// time of one read (Read_Structure_File sets it); unknown when the caller
// hands lines.
class ReadingFile {
 public:
  explicit ReadingFile(std::string_view name);
  ~ReadingFile();
  ReadingFile(const ReadingFile&) = delete;
  ReadingFile& operator=(const ReadingFile&) = delete;

 private:
  std::string previous_;
};
// "file NAME, line N", or "line N" when no file is named.
std::string where(int line);
// The word of a blank-separated list of numbers (cut at "!") after its
// first `taken` words, when that word is a number spoilt (it begins like a
// number and is none, "0.34abc", or is one but for a character pasted into
// it, "−0.34": brtl::bounds::spoilt_number): where a read of the numbers
// stopped at a spoilt value; "" otherwise (the end, or a word that is no
// number).
std::string glued_word_after(std::string_view numbers, int taken);
// The word of such a list after its first `taken` words, whatever it is;
// "" at the end.
std::string word_after(std::string_view numbers, int taken);

// Bounds of the numbers of an atom read from a structure file, beyond which
// the value cannot be meant (the displacements are bounded by
// brtl::bounds::max_u_iso and max_b_iso): an occupancy of 1000 is far past
// any atom in a crystal.  A SHELX occupancy or U with the codes of fixed
// values and free variables written into it (10.05, 21.0, -31.5) stays
// within 1000 too, as does a coordinate (brtl::bounds::max_coordinate) with
// its codes.
inline constexpr double max_occupancy = 1000.0;
inline constexpr double max_shelx_code = 1000.0;

// The refusal of a cell read from a file, empty when it is accepted:
// " => file NAME, line N, ITEM: <what brtl::bounds::cell_fault says>" for
// the first value out of its bounds (items[k] and lines[k] name value k: a,
// b, c, alpha, beta, gamma), then for angles that close no cell (named by
// the item and line of gamma).
std::string cell_refusal(const std::array<float, 6>& cell, const std::array<std::string_view, 6>& items,
                         const std::array<int, 6>& lines);

// Kinds of QBF keyword lines, told by the first word of the line.
enum class KeyKind { None, Job, Phase, Atom, Aniso, Cell, SpaceGroup, Generator, Operator, Wave, Rngsl, Transf, Molecule };

// The kind of a QBF line from its first word (left-adjusted, any case):
// "title", "npatt", "patt_", "cmdl" job lines; "phase_"; "atom"; "u_ij",
// "b_ij", "beta"; "cell"; "spgr", "subg", "spaceg", "shub"; generator lines
// ("gen" not followed by a letter, or "genr"); operator lines ("symm" not
// followed by a letter); "wave"; "rngsl"; "trans"; "mole", "xyz_frame".
KeyKind qbf_line_kind(std::string_view line);

// Whether the line is a generator line, respectively an operator line, of a
// QBF space group (see qbf_line_kind).
bool is_generator_line(std::string_view line);
bool is_operator_line(std::string_view line);

// The refusal of the first keyword line of first..last whose keyword holds
// a tab (a QBF word ends at a blank only: "cell<TAB>5" is neither the
// keyword cell nor its first number), or of an ATOM or anisotropic line a
// word of which, before its comment ("#" or "!"), holds one: " => file NAME,
// line N: a tab in 'cell<TAB>5' (a tab does not separate words here)".
// Empty when there is none.  The numbers of other keyword lines are refused
// by their readers (GETNUM reads no word holding a tab).
std::string tab_refusal(std::span<const std::string> lines, int first, int last);

// Copy of lines 1..last (clipped) in which every line of first..last whose
// first word is a keyword of another kind than `kind` is blank, so that the
// keyword finders of the string utilities pass it over.  Indices are kept.
std::vector<std::string> lines_for_kind(std::span<const std::string> lines, int first, int last, KeyKind kind);

}  // namespace detail

}  // namespace BRTL_IO_Formats
