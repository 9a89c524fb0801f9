// The keyword parser and dispatcher heads and their argument helpers.
//
// A keyword line (already left-justified and upper case) is cut into the
// keyword and its arguments by IDENTIFICATION_KEYWORDS; the dispatcher
// RUN_KEYWORD_INTERACTIVE then runs the action of the keyword.  The library
// keywords (structure and job data) pass IDENTIFICATION_QBF_KEYWORDS first,
// which also records the lines typed at the keyboard.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessor {

// Argument state of the last line parsed.
inline std::string keyword = std::string(32, ' ');     // 32 characters
inline std::string arg_line = std::string(256, ' ');   // 256 characters
inline int nb_arg = 0;
inline std::array<std::string, 20> arg_string{};       // 64 characters each
inline std::array<float, 10> var{};
inline bool unknown_keyword = false;
// Set by the keyword parser when it refused the line (a number that is not
// finite): the line is neither stored nor run.
inline bool KEYWORD_REFUSED = false;
inline bool not_library_keyword = false;

// Free-form read of one text value: leading blanks skipped, the value ends
// at a blank, a comma or a "/", a quoted value loses its quotes; the value is
// cut or padded to `len` characters.  False when the text holds no value.
bool read_free_text(std::string_view text, std::size_t len, std::string& value);
// After a keyword's own message: the keyword file and its line, when the
// line comes from one.
void WHERE_IN_KEYWORD_FILE();
// A keyword line whose keyword holds bytes past ASCII (no keyword has one):
// a Latin-1 or UTF-8 letter in it, or a no-break or thin space pasted where
// a blank was meant, which joins the keyword to its number ("QVEC<U+00A0>0.1
// 0 0": "the keyword QVEC is joined to its number: a pasted character
// U+00A0 (no-break space) in the numbers '<U+00A0>0.1'").  SPOILT_KEYWORD_TOLD
// gives that text, empty for a line whose keyword is plain ASCII;
// SPOILT_KEYWORD_REFUSED writes "  ! TEXT: the line is not taken !" with the
// place of the line (WHERE_IN_KEYWORD_FILE) and is true for such a line.
// Every road that reads keyword lines (the prompt, a keyword file, the
// batch road, the command line) refuses it so before any parser sees it:
// the parsers took it for an unknown keyword, or by its first letters for
// another.
std::string SPOILT_KEYWORD_TOLD(std::string_view line);
bool SPOILT_KEYWORD_REFUSED(std::string_view line);
// True when v lies in [lo, hi]; otherwise "  ! KEYWORD: TEXT is out of range
// (LO to HI) !" with the file and line of a keyword file, and false: a number
// that sizes, counts or becomes an integer is taken only within its bounds.
bool KEYWORD_VALUE_IN_RANGE(double v, double lo, double hi, std::string_view keyword, std::string_view text);
// True when `v` is a whole number; otherwise "  ! KEYWORD: TEXT is not a
// whole number !" with the line of a keyword file (a count or an index is
// not taken as the integer below it without a word).
bool KEYWORD_WHOLE_NUMBER(double v, std::string_view keyword, std::string_view text);
// Free-form read of one number; false when the first value is not a number.
bool read_free_real(std::string_view text, float& value);

// A keyword line as the parsers left it: the dispatcher's keyword and the
// argument state, and the line as typed.
struct ParsedKeywordLine {
  std::string kw;
  std::string keyword, arg_line;
  int nb_arg = 0;
  std::array<std::string, 20> arg_string{};
  std::array<float, 10> var{};
  std::string typed;
  std::string file;  // the keyword file and the line of this keyword
  int line = 0;
};
// While set, the keyword-file reader keeps each line it parsed here.
inline std::vector<ParsedKeywordLine>* parsed_line_record = nullptr;

void IDENTIFICATION_KEYWORDS(std::string_view line);
// A piece of the parsed (upper-cased) arguments in the case typed: the same
// letters of the line as typed, after its keyword ("FILE=MIXED" of
// "CREATE_CIF FILE=Mixed" gives "FILE=Mixed").  The piece itself when the
// typed line does not hold it (a line given by a caller).  Every name a
// keyword takes (an output's FILE= name, an input's name) is read through
// it: the keyword words alone are compared in upper case.
std::string AS_TYPED(std::string_view parsed);
// A calculator keyword's line holds at most as many argument words as
// `arg_string` (20): after the line is identified, the words past them are
// told, never dropped without a word (the system commands, which read
// their text whole, and a line refused for its words aside; the structure
// keywords, TITL, CHEM, SPGR, SYMM and the like, read their text whole).
void TELL_WORDS_PAST_BOUND(std::string_view keyword, std::string_view args);
// Set by a keyword that refused its line for having more words than it
// takes (said in its own words): the words past the bound are not told again.
inline bool EXTRA_WORDS_REFUSED = false;
void RUN_KEYWORD_INTERACTIVE(std::string_view kw);
// A file refused as no text (a NUL byte, UTF-16, a line past its bound)
// while keywords run ends the run after the keyword line that read it: the
// keywords after it would work from what the job held before (nothing, or
// an earlier file) and write their files from it as if it had been read.
// A run of keyword lines (the list of the command line, the prompt, a
// keyword or structure file) takes the count of refusals when it starts;
// RUN_KEYWORD_INTERACTIVE, and the roads that parse lines or read a file
// before their actions run, stop with status 1 when it grew, saying why.
void KEYWORD_RUN_STARTS();
// The input fault noted last is a file named that is not there
// (NAMED_INPUT_FOUND): the stop says so.
void INPUT_MISSING_NOTED();
void STOP_AFTER_REFUSED_INPUT(std::string_view keyword);
void IDENTIFICATION_QBF_KEYWORDS(std::string_view line);

// The keyword record files of a keyboard run (tessor.qbf on unit 44 and,
// with the setting create_ool, tessor.ool on unit 45).
constexpr int qbf_record_unit = 44;
constexpr int ool_record_unit = 45;
// Opens both record files afresh (tessor.ool only with create_ool).
void open_keyword_records();
void close_keyword_records();
// Writes one typed line to the record files that are open.
void write_keyword_record(std::string_view line);

void CHECK_ARG_NB(std::string_view code, std::string_view keyword_name);
void CHECK_WRITE_CIF(int count, std::span<const std::string> args);
void GET_ARG_ABX(std::span<const std::string> args, float& X, std::string& A, std::string& B, bool& ok);
void TEST_ARG_STRING(std::string_view word, std::span<std::string> args, int& count, bool& found);
void GET_MATRIX_COORD(std::string_view text);
void GET_SPG(std::string_view crystal_system);
void GET_ARG_STRING(std::string_view text, int count, std::span<std::string> words);

}  // namespace tessor
