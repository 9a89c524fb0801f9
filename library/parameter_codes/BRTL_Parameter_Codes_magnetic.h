// Refinement lines for a magnetic structure: moments (Cartesian or
// spherical, real and imaginary parts), phases and basis coefficients of the
// magnetic atoms for one propagation vector, and the populations of the
// magnetic domains.
//
// Magnetic parameter kinds: 0 code-names on the labels, 1 rxyz, 2 ixyz,
// 3 mxyz, 4 magd (domain populations).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "BRTL_IO_Formats_lines.h"
#include "BRTL_Parameter_Codes_state.h"

namespace BRTL_Parameter_Codes {

using BRTL_IO_Formats::FILE_LIST_TYPE;

// Reads lines first..last of the file: fix, fixed, vary and equal lines,
// each optionally ending in a propagation-vector marker KV_k (k 1 to 12; 1
// without a marker or without a number after it).
void Read_Magnetic_Codes_Line(const FILE_LIST_TYPE& file, int first, int last, MAGNETIC_ATOM_LIST_TYPE& atoms,
                              MAGNETIC_DOMAINS_TYPE& domains);

// Cuts the line into segments at the keywords rxyz, ixyz, mxyz and magd, each
// a whole word (any case) looked for once; segments as in Get_Code_Keyword.
void Split_Magnetic_Code_Line(std::string_view line, int& n, std::span<std::string> segments);

void Fix_Vary_Domains(int kind, std::string_view mode, std::string_view segment, MAGNETIC_DOMAINS_TYPE& domains);
void Set_Domain_Codes(int kind, std::string_view mode, int d, int c, float lower, float upper, float step,
                      int condition, MAGNETIC_DOMAINS_TYPE& domains);
void Fix_Vary_Magnetic(int kind, std::string_view mode, std::string_view segment, int k,
                       MAGNETIC_ATOM_LIST_TYPE& atoms);
void Set_Magnetic_Codes(int kind, std::string_view mode, int n, int p, float lower, float upper, float step,
                        int condition, int k, MAGNETIC_ATOM_LIST_TYPE& atoms);

// EQUAL lines of moments for vector k, and of domain populations.
void Read_Equal_Magnetic(std::string_view line, int k, MAGNETIC_ATOM_LIST_TYPE& atoms);
void Read_Equal_Domains(std::string_view line, MAGNETIC_DOMAINS_TYPE& domains);

}  // namespace BRTL_Parameter_Codes
