// Built-in space-group tables of the module BRTL_Symmetry_Tables.
//
//  * Spgr_Info      612 tabulated space-group settings (number, Hermann-Mauguin
//                   and Hall symbols, Laue-class and point-group codes, a box
//                   that holds an asymmetric unit, setting code).
//  * Wyckoff_Info   special Wyckoff positions of 273 settings.
//  * IT_Generators  generators of the 230 space-group types in their standard
//                   settings, with the lookup get_generators.
//  * System_Equiv   Schoenflies symbol and the transformations into four
//                   other setting conventions, for the 230 types.
//
// Storage.  The three "allocatable" tables are std::vector objects: an empty
// vector is the unallocated table.  Row i (1-based, as the row numbers used
// throughout the library) is element [i - 1]:
//     Spgr_Info[i - 1]      i = 1 .. 612
//     Wyckoff_Info[i - 1]   i = 1 .. 273
//     System_Equiv[n - 1]   n = space-group number 1 .. 230
//     IT_Generators[n - 1]  n = space-group number 1 .. 230 (fixed storage)
// A fill routine allocates its table when it is empty and then writes every
// record, so a fill restores the constant contents; the storage is kept
// between fills.  A remove routine releases the storage (the vector is left
// empty with no capacity) and does nothing when the table is empty.
//
// The tables are module state without locks: fill, release and lookup must
// not run while another thread reads or writes them.
//
// Errors: only get_generators fails; it sets err_symtab / err_symtab_mess.
// The module has no routine that clears the pair: get_generators clears the
// flag itself when it starts and leaves the message as it was.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "brtl_text.h"

namespace BRTL_Symmetry_Tables {

inline constexpr int num_spgr_info = 612;
inline constexpr int num_wyckoff_info = 273;
inline constexpr int num_it_generators = 230;
inline constexpr int num_system_equiv = 230;
inline constexpr int max_wyckoff_orbits = 26;

// One tabulated setting.
struct SPGR_INFO_TYPE {
  std::int32_t Group_Number = 0;        // 1 .. 230
  brtl::FString<12> Symbol_HM;          // upper case, e.g. "P 1 21/C 1", "P N N N:1"
  brtl::FString<16> Symbol_Hall;        // e.g. "-P 2ybc", "P 31 2c (0 0 1)"
  std::int32_t Laue_Code = 0;           // 1 .. 14
  std::int32_t Point_Group_Code = 0;    // 1 .. 39
  // Box holding an asymmetric unit in 24ths of the cell edges:
  // [0..2] lower limits of x, y, z; [3..5] upper limits of x, y, z.
  std::array<std::int32_t, 6> Asu_Limits{};
  brtl::FString<5> Setting_Code;        // "b", "c1", "-b2", "1", "2ba-c", "H", "R" or blank
};

// The special Wyckoff positions of one setting.
struct WYCKOFF_INFO_TYPE {
  brtl::FString<12> Symbol_HM;          // key, spelled as Symbol_HM of Spgr_Info
  std::int32_t Num_Orbits = 0;          // 0 .. 26
  // Representatives[j - 1], j = 1 .. Num_Orbits: first coordinate triplet of
  // the position with the j-th letter; the entries after Num_Orbits are blank.
  std::array<brtl::FString<15>, max_wyckoff_orbits> Representatives;
};

// Schoenflies symbol and transformations from the "IT" setting into the
// "ML", "KO", "BC" and "ZA" settings.  KO_Transf, BC_Transf and ZA_Transf keep
// a sign column: a text that does not start with "-" is preceded by a blank.
struct SYSTEM_EQUIV_TYPE {
  brtl::FString<6> SC_Symbol;
  brtl::FString<17> ML_Transf;
  brtl::FString<18> KO_Transf;
  brtl::FString<32> BC_Transf;
  brtl::FString<18> ZA_Transf;
};

// The tables (see the storage notes above).
inline std::vector<SPGR_INFO_TYPE> Spgr_Info;
inline std::vector<WYCKOFF_INFO_TYPE> Wyckoff_Info;
inline std::vector<SYSTEM_EQUIV_TYPE> System_Equiv;
// Entry n - 1: columns 1-10 the symbol (lookup key), column 11 ':', column 12
// blank, from column 13 the generator list, blank-padded to 120 characters.
// Blank until the first call of set_it_gen or get_generators.
inline std::array<brtl::FString<120>, num_it_generators> IT_Generators;

// Module error pair.
inline bool err_symtab = false;
inline brtl::Message err_symtab_mess;

// Fill (allocate when unallocated, then write every record) and release.
void set_spgr_info();
void remove_spgr_info();
void set_wyckoff_info();
void remove_wyckoff_info();
void set_system_equiv();
void remove_system_equiv();
void set_it_gen();

// Generators of a space group given by its number or by its symbol (as in
// the keys of IT_Generators, any case).  symbol_or_number: a text whose size
// is its declared length.  generators: output text whose size() is its
// declared length; on success it receives columns 12-120 of the entry found,
// cut or blank-padded to its size.  A bad number leaves the generators of
// group 1 in it; an unknown symbol leaves it untouched.  Success or failure is
// read from err_symtab.
void get_generators(std::string_view symbol_or_number, std::string& generators);

}  // namespace BRTL_Symmetry_Tables
