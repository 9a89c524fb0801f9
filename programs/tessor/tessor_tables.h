// Fixed vocabularies of the calculator: the Laue-class table, the
// extinction rules and their complements, the accented letters with their
// CIF markup, and the framed comment lines of the CIF writers.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "brtl_text.h"

namespace tessor {

// Laue classes 1 (triclinic -1) to 14 (cubic m-3m), 48 characters each.
inline std::array<brtl::FString<48>, 15> LAUE_CLASS_text;
void DEF_LAUE_CLASS();

// Extinction rules 1 to 35 and their complements (shown for rule -n), 32
// characters each.
inline std::array<brtl::FString<32>, 36> EXTI_RULE, EXTI_RULE_complement;
void DEF_HKL_RULE();

// Accented letters (one Windows-1252 byte) and their CIF markup.
struct ACCENT_TYPE {
  brtl::FString<8> letter;
  brtl::FString<8> markup;
};
inline std::array<ACCENT_TYPE, 15> ACCENT;
inline int ACCENT_count = 0;
void DEF_ACCENTS();

// The calculator's CIF output file.
constexpr int cif_output_unit = 41;
// Framed 80-column comment lines appended to the CIF output file: the text
// centred, or flush left ("===END..." lines right after the "#").
void CENTER_CIF_LINE(std::string_view text);
void WRITE_CIF_LINE(std::string_view text);
// The two lines as they are written.
std::string centered_cif_line(std::string_view text);
std::string cif_comment_line(std::string_view text);

}  // namespace tessor
