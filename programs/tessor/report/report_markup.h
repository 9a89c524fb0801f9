// Markup of the texts of the structural report: formulas, space-group
// symbols, file names for LaTeX, literature references, and the escape of
// the values that come from a CIF.
#pragma once

#include <string>
#include <string_view>

namespace tessor {

// A CIF value as HTML text ("&", "<", ">") or LaTeX text ("\" as "\bs ",
// and _ % & # $ { } ~ ^).  Kind "HTML" or "LATEX"; any other kind gives the
// value unchanged.  Applied once to a value, before any markup is added.
std::string report_escape(std::string_view kind, std::string_view value);

// The formula of a CIF (element symbols with counts, moieties separated by
// commas) marked up for kind "HTML", "CIF", "LATEX" or "LATEX_alltt": counts
// in subscripts, blanks removed, commas as a separator for HTML and LATEX.
// Words are kept whole; the result holds at most 512 characters.
std::string transf_moiety_string(std::string_view kind, std::string_view formula);

// Kind "HTML" or "LATEX" (any letter case).
// Lattice and glide letters in italic, blanks as non-breaking blanks.
void sg_symbol_markup(std::string& text, std::string_view kind);
// Screw axes subscripted, and in LaTeX -1, -3, -4 overlined.
void sg_subscript_markup(std::string& text, std::string_view kind);
// A file or folder name for LaTeX: "\" as "\bs ", "_" as "\_", and the
// other characters LaTeX gives a meaning (% & # $ { } ~ ^) escaped as in
// report_escape.
void latex_escape_string(std::string& text);
// Journal names and volumes in italic, years in bold.
void reference_markup(std::string& text, std::string_view kind);
// Every occurrence of `word` (a whole word or number) in `style` ("italic"
// or "bold").
void font_markup_word(std::string& text, std::string_view word, std::string_view style, std::string_view kind);
// Every occurrence of `old_text` replaced by `new_text`, also when the new
// text holds the old one.
void replace_via_placeholder(std::string& text, std::string_view old_text, std::string_view new_text);

}  // namespace tessor
