// Refinement codes of the parameters that belong to no atom: scale factors,
// cell parameters, profile, damping and background terms, read from the GFIX
// and GVARY lines of a job file.
//
// The caller builds the list (one entry per parameter, cell parameters of a
// phase as six consecutive entries a, b, c, alpha, beta, gamma whose names
// contain "cell") and allocates the refinable-parameter vectors beforehand.
// Failures set err_codes / err_codes_mess; the readers stop at the first one.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BRTL_IO_Formats_lines.h"
#include "brtl_text.h"

namespace BRTL_Parameter_Codes {

struct NONATOMIC_PAR_TYPE {
  float Value = 0.0f;
  float Sigma = 0.0f;
  int Code = 0;  // 0: fixed, else the refinable parameter that drives it
  float Multiplier = 0.0f;
  brtl::FString<20> Name;
};

struct NONATOMIC_PAR_LIST_TYPE {
  int Npar = 0;
  std::vector<NONATOMIC_PAR_TYPE> Par;  // entry p at index p-1
};

// Names of the parameters that may start a directive of a GFIX/GVARY line.
inline constexpr int Num_NonAtomic_Keywords = 87;
extern const std::array<brtl::FString<7>, Num_NonAtomic_Keywords> NonAtomic_Keywords;

// Reads lines first..last of `file`.  `crystal_system` is the crystal
// system's name, one blank and the setting (for monoclinic groups the unique
// axis); `block` the number of the phase or pattern block whose entries are
// meant (names then carry it as two digits).
void Read_NonAtomic_Codes_Line(const BRTL_IO_Formats::FILE_LIST_TYPE& file, int first, int last,
                               NONATOMIC_PAR_LIST_TYPE& list,
                               std::optional<std::string_view> crystal_system = std::nullopt,
                               std::optional<int> block = std::nullopt);

// Cuts the rest of a GFIX/GVARY line (132 characters) into directives, each
// led by a parameter name of NonAtomic_Keywords standing as a word of its
// own.  Every directive is a 132-character text.
void Split_NonAtomic_Directives(std::string_view line, int& ndir, std::vector<std::string>& dire);

// One directive; `instruction` is "gfix" or "gvar", `selector` the group
// (1 bkg, 2 cell, 3 uvw, 4 asize, 5 astrain, 6 extinct, 7 scalefs, 8 all; 0 a
// named parameter).
void Read_NonAtomic_Directive(int selector, std::string_view instruction, std::string_view directive,
                              std::string_view dir_name, NONATOMIC_PAR_LIST_TYPE& list,
                              std::optional<std::string_view> crystal_system = std::nullopt,
                              std::optional<int> block = std::nullopt);

void Set_NonAtomic_Codes(int selector, std::string_view instruction, std::string_view name, float lower,
                         float upper, float step, int condition, NONATOMIC_PAR_LIST_TYPE& list,
                         std::optional<std::string_view> crystal_system = std::nullopt,
                         std::optional<int> block = std::nullopt);

// Entry p (1-based) gets a new refinable parameter carrying the bounds, step
// and condition of the current Set_NonAtomic_Codes call.
void Add_NonAtomic_Refinable(NONATOMIC_PAR_LIST_TYPE& list, int p);
// Entry p follows the parameter added last.
void Tie_NonAtomic_Code(NONATOMIC_PAR_LIST_TYPE& list, int p);
// Releases refinable parameter n from every entry of the list that holds it
// and renumbers the list's higher codes, removes the parameter from the
// vectors and renumbers every registered object; an n that no entry holds
// changes nothing.
void Drop_Code_NonAtomic(int n, NONATOMIC_PAR_LIST_TYPE& list);

}  // namespace BRTL_Parameter_Codes
