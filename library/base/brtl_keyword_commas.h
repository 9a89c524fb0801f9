// The comma rule of the keyword readers (QBF jobs, control files,
// instrument files, the programs' keyword lines): what a keyword's numbers
// say when a comma stands among them.
#pragma once

#include <string>
#include <string_view>

namespace brtl::bounds {

// What a keyword line's values tell by the comma rule.  `refused`: the line
// holds no value its keyword can take; `told`: the line that says so, or
// the warning of numbers past those the keyword takes; both empty when
// there is nothing to say.
struct KeywordNumbers {
  bool refused = false;
  std::string told;
  std::string what;  // `told` without its place, for a reader that names it its own way
};

// How a reader's words take a comma: as a blank between list-directed
// values (`separate`), or as the end of the value read from a word whose
// words end at blanks only (`end_value`: "2,5" is never two values there).
enum class Commas { separate, end_value };

// The values `values` (the text after the keyword, without the comment its
// reader cuts off) of a keyword that takes
// `takes` numbers, at line `line` of `file`:
// - one number: a first word of the decimal-comma shape ("QMAX 2,5", two
//   runs of digits around one comma) is no number, refused with "file NAME,
//   line N: QMAX: 2,5 is not a number here: it has a decimal comma (the
//   decimal mark is a point, values are separated by blanks)".  A
//   list-directed read took 2 (the comma ends a value), a blank-separated
//   one took none, with a word about 5 as an extra number or about the
//   bound 2 broke;
// - several numbers: a comma separates list-directed values as a blank
//   does ("1.5,2" is two), and numbers past those the keyword takes are
//   told with extra_numbers ("file NAME, line N: PDF_RANGE takes 3
//   numbers; ignored: 2"), as they are on a line of one number too.
// With Commas::end_value a word of the decimal-comma shape among the first
// `takes` words is refused whatever the count of numbers ("SAINGL 99,99"
// of a keyword of three), and a word past them holding a number is told.
// A reader refuses a refused line its own way (its message after `told`)
// and goes on after a warning with the numbers it took.
KeywordNumbers keyword_commas(std::string_view file, long long line, std::string_view keyword,
                              std::string_view values, int takes, Commas commas = Commas::separate);

}  // namespace brtl::bounds
