// The fixed text of the CIF structure-report template (rows in output
// order) and the kinds of form each row belongs to.
#pragma once

#include <array>
#include <cstddef>

namespace BRTL_IO_Formats::detail {

// The forms a row is written for: Single (kind 0), Powder (kind 1),
// Structure (kind 2 and above), Forms (kinds below 2: the two submission
// forms), NotPowder (kinds 0 and 2), All, Aniso (every kind, only with the
// anisotropic loop).
enum class TemplateRowKind { Single, Powder, Structure, Forms, NotPowder, All, Aniso };

// Rows made from the records instead of fixed text.
enum class Made { None, Block, HM, Hall, Operators, CellA, CellB, CellC, Alpha, Beta, Gamma, Volume, AtomSites, AnisoRows, Charset };

struct TemplateRow {
  TemplateRowKind kind;
  const char* text;  // null for a made row
  Made made = Made::None;
};

inline constexpr std::size_t cif_template_rows = 505;

extern const std::array<TemplateRow, cif_template_rows> cif_template;

// "# !@#$%^&*()_+{}:" and the other printable punctuation, 35 characters.
extern const char* const cif_charset_line;

// Whether a row of that kind belongs to the form template_kind (the
// anisotropic rows need their loop as well).
bool row_in_form(TemplateRowKind kind, int template_kind);

}  // namespace BRTL_IO_Formats::detail
