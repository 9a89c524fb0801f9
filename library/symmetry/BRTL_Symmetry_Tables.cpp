/*
 * Copies the constant rows of table_data into the module's public tables, releases the vector
 * tables again, and looks up the generators of a space group. The fill routines overwrite each
 * record, so a repeated call restores the contents. get_generators refills IT_Generators itself,
 * then tries its argument as a number and otherwise as a symbol. Callers must tell success from
 * failure by err_symtab, not by the output text.
 */
#include "BRTL_Symmetry_Tables.h"

#include <algorithm>
#include <climits>
#include <cstddef>

#include "BRTL_String_Utilities_case.h"
#include "BRTL_Symmetry_Tables_data.h"
#include "brtl_error.h"

namespace BRTL_Symmetry_Tables {

namespace {

namespace td = table_data;

std::string to_upper(std::string_view s) { return BRTL_String_Utilities::u_case(s); }

// Free-format read of one integer: leading blanks skipped, the first item
// (ended by a blank, a comma or the end of the text) must be an optionally
// signed decimal integer within the 32-bit range.
bool read_free_integer(std::string_view s, std::int32_t& value) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  std::size_t j = i;
  while (j < s.size() && s[j] != ' ' && s[j] != ',') ++j;
  std::string_view item = s.substr(i, j - i);
  if (item.empty()) return false;
  bool neg = false;
  std::size_t k = 0;
  if (item[0] == '+' || item[0] == '-') {
    neg = item[0] == '-';
    k = 1;
  }
  // A lone sign has no digits and is rejected.
  if (k == item.size()) return false;
  long long v = 0;
  for (; k < item.size(); ++k) {
    char c = item[k];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    // Stopping here keeps v far from overflow on long digit strings. 2147483648 is let through
    // because it is valid after a minus sign; the range check below rejects it when positive.
    if (v > static_cast<long long>(INT_MAX) + 1) return false;
  }
  if (neg) v = -v;
  if (v > INT_MAX || v < INT_MIN) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

// Columns 12 to 120 of entry n (1-based) into the caller's text.
void copy_generators(int n, std::string& generators) {
  // Offset 11 is column 12. n must already lie in 1 .. num_it_generators, as it is not checked
  // here.
  std::string_view list = IT_Generators[static_cast<std::size_t>(n - 1)].view().substr(11);
  brtl::assign(generators, list);
}

}  // namespace

void set_spgr_info() {
  if (Spgr_Info.size() != static_cast<std::size_t>(num_spgr_info)) Spgr_Info.resize(num_spgr_info);
  for (int i = 0; i < num_spgr_info; ++i) {
    const td::Spgr_Row& r = td::spgr_rows[i];
    SPGR_INFO_TYPE& e = Spgr_Info[static_cast<std::size_t>(i)];
    e.Group_Number = r.number;
    e.Symbol_HM = r.hm;
    e.Symbol_Hall = r.hall;
    e.Laue_Code = r.laue;
    e.Point_Group_Code = r.point_group;
    for (int k = 0; k < 6; ++k) e.Asu_Limits[static_cast<std::size_t>(k)] = r.asu[k];
    e.Setting_Code = r.setting;
  }
}

// Swapping with an empty temporary gives the storage back; clear() would keep the capacity.
void remove_spgr_info() { std::vector<SPGR_INFO_TYPE>().swap(Spgr_Info); }

void set_wyckoff_info() {
  if (Wyckoff_Info.size() != static_cast<std::size_t>(num_wyckoff_info)) Wyckoff_Info.resize(num_wyckoff_info);
  for (int i = 0; i < num_wyckoff_info; ++i) {
    const td::Wyckoff_Row& r = td::wyckoff_rows[i];
    WYCKOFF_INFO_TYPE& e = Wyckoff_Info[static_cast<std::size_t>(i)];
    e.Symbol_HM = r.hm;
    e.Num_Orbits = r.num_orbits;
    for (int j = 0; j < max_wyckoff_orbits; ++j) {
      // Entries past num_orbits are written as blank text, so a refill also clears whatever stood
      // there.
      const char* t = j < r.num_orbits ? r.texts[j] : nullptr;
      e.Representatives[static_cast<std::size_t>(j)] = t ? t : "";
    }
  }
}

void remove_wyckoff_info() { std::vector<WYCKOFF_INFO_TYPE>().swap(Wyckoff_Info); }

void set_system_equiv() {
  if (System_Equiv.size() != static_cast<std::size_t>(num_system_equiv)) System_Equiv.resize(num_system_equiv);
  for (int i = 0; i < num_system_equiv; ++i) {
    const td::System_Equiv_Row& r = td::system_equiv_rows[i];
    SYSTEM_EQUIV_TYPE& e = System_Equiv[static_cast<std::size_t>(i)];
    e.SC_Symbol = r.sc;
    e.ML_Transf = r.ml;
    e.KO_Transf = r.ko;
    e.BC_Transf = r.bc;
    e.ZA_Transf = r.za;
  }
}

void remove_system_equiv() { std::vector<SYSTEM_EQUIV_TYPE>().swap(System_Equiv); }

void set_it_gen() {
  for (int n = 0; n < num_it_generators; ++n) IT_Generators[static_cast<std::size_t>(n)] = td::it_generator_rows[n];
}

void get_generators(std::string_view symbol_or_number, std::string& generators) {
  err_symtab = false;
  set_it_gen();

  std::int32_t n = 0;
  // Only the first item decides: "62 x" is read as 62, while a symbol that begins with a letter
  // goes to the lookup.
  if (read_free_integer(symbol_or_number, n)) {
    if (n >= 1 && n <= num_it_generators) {
      copy_generators(n, generators);
      return;
    }
    // There is no return after this copy, so a number such as 231 still reaches the error at the
    // end.
    copy_generators(1, generators);
  } else {
    const std::string wanted = to_upper(symbol_or_number);
    const std::size_t len = wanted.size();
    for (int k = 1; k <= num_it_generators; ++k) {
      std::string key = to_upper(IT_Generators[static_cast<std::size_t>(k - 1)].view().substr(0, 10));
      // The given text sets the length compared, so a shortened symbol matches the first entry
      // that begins with it, and anything beyond the 10 key columns can match only blanks.
      key.resize(len, ' ');  // cut, or pad with blanks, to the length of the given text
      if (key == wanted) {
        copy_generators(k, generators);
        return;
      }
    }
  }
  brtl::set_error(err_symtab, err_symtab_mess, " Error in the symbol or number of the space group");
}

}  // namespace BRTL_Symmetry_Tables
