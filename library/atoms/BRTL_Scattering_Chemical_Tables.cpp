/*
 * Copies constant row arrays into module-level vectors and answers queries about an element by
 * scanning them in order. Most element queries run the same path: lookup_key normalises the text,
 * find_element returns a record or null, and a pointer to member picks the value to copy out. The
 * element table is filled on first use, so these queries need no earlier set call, while the
 * X-ray, magnetic and anomalous tables have no such on-demand fill here. Filling overwrites
 * records in place, and removing a table frees its memory, which invalidates pointers into it.
 */
#include "BRTL_Scattering_Chemical_Tables.h"

#include <algorithm>

#include "BRTL_Scattering_Chemical_Tables_data.h"
#include "BRTL_String_Utilities_case.h"
#include "brtl_format.h"

namespace BRTL_Scattering_Chemical_Tables {

namespace td = table_data;
using BRTL_String_Utilities::l_case;
using BRTL_String_Utilities::u_case;

namespace {

XRAY_TUBE_TYPE tube(const char* s, float a1, float a2, float b) {
  XRAY_TUBE_TYPE t;
  t.Symbol = s;
  t.Lambda_Ka1 = a1;
  t.Lambda_Ka2 = a2;
  t.Lambda_Kb = b;
  return t;
}

// The first two characters of a symbol (blank-padded), upper case; with
// `clean`, a second character that is no letter becomes a blank.
std::string lookup_key(std::string_view symbol, bool clean) {
  // Leading blanks count as characters: " FE" gives the key " F". A one-letter symbol is padded,
  // so "h" becomes "H ", and an empty text becomes two blanks.
  std::string k(symbol.substr(0, std::min<std::size_t>(2, symbol.size())));
  k.resize(2, ' ');
  k = u_case(k);
  // The test for A to Z suffices because the key is already upper case; "C1" becomes "C " but "FE"
  // is kept.
  if (clean && !(k[1] >= 'A' && k[1] <= 'Z')) k[1] = ' ';
  return k;
}

// The pointer refers to an element of Chemical_Table and is valid only until that table is removed
// or resized, so callers use it at once and do not store it.
const CHEM_ELEMENT_TYPE* find_element(const std::string& key) {
  if (Chemical_Table.empty()) Set_Chemical_Table();
  for (const CHEM_ELEMENT_TYPE& e : Chemical_Table)
    if (e.Symbol.view() == key) return &e;
  return nullptr;
}

// The default is written before the search, so out has a defined value whether or not the symbol
// is found. Field is a pointer to a float member of CHEM_ELEMENT_TYPE, which lets one routine
// serve several queries.
template <class Field>
void look_up(std::string_view symbol, bool clean, float not_found, float& out, Field field) {
  out = not_found;
  if (const CHEM_ELEMENT_TYPE* e = find_element(lookup_key(symbol, clean))) out = e->*field;
}

// Only an empty table is sized here; one that already has elements is overwritten in place and
// must therefore hold at least n records. Extra records beyond n would be left as they are.
void fill_magnetic(std::vector<MAGNETIC_FORM_TYPE>& t, const td::Magnetic_Row* rows, int n) {
  if (t.empty()) t.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    t[static_cast<std::size_t>(i)].Key = rows[i].key;
    std::copy(rows[i].coefficients, rows[i].coefficients + 7, t[static_cast<std::size_t>(i)].Coefficients.begin());
  }
}

// Swapping with an empty temporary hands the old storage to the temporary, which frees it at the
// end of the statement; clear() alone would keep the capacity.
template <class T>
void release(std::vector<T>& t) {
  std::vector<T>().swap(t);
}

// n written into a one-character integer field: a digit, or "*" when it does
// not fit.
char digit_field(int n) { return (n >= 0 && n <= 9) ? static_cast<char>('0' + n) : '*'; }

// A free-format integer read of a text: the first item, when it is one.
bool read_integer(std::string_view text, int& n) {
  int value = 0, got = 0;
  // Both the status and the item count are tested, because a read can end well without having
  // assigned a value. n is changed only on success.
  int st = brtl::fmt::read_list(text, {brtl::fmt::In(value)}, &got);
  if (st != brtl::fmt::read_ok || got != 1) return false;
  n = value;
  return true;
}

}  // namespace

// tube() is not constexpr, so this array may be filled during dynamic initialization; static
// initializers in other source files must not depend on its contents.
const std::array<XRAY_TUBE_TYPE, num_xray_tubes> Xray_Tube_Table = {
    tube("CR", 2.28988f, 2.29428f, 2.0848f), tube("FE", 1.93631f, 1.94043f, 1.7565f),
    tube("CU", 1.54059f, 1.54431f, 1.3922f), tube("MO", 0.70932f, 0.7136f, 0.63225f),
    tube("AG", 0.55942f, 0.5638f, 0.49708f), tube("CO", 1.78919f, 1.79321f, 1.62083f),
    tube("NI", 1.65805f, 1.66199f, 1.50017f)};

void Set_Chemical_Table() {
  if (Chemical_Table.empty()) Chemical_Table.resize(num_chem_info);
  // The loop bound and the extent of td::element_rows are declared separately, both as 108, and
  // must change together. The same holds for the other fill routines and their row arrays.
  for (int i = 0; i < num_chem_info; ++i) {
    const td::Element_Row& r = td::element_rows[i];
    CHEM_ELEMENT_TYPE& e = Chemical_Table[static_cast<std::size_t>(i)];
    e.Symbol = r.symbol;
    e.Element_Name = r.name;
    e.Atomic_Number = r.atomic_number;
    e.Atomic_Weight = r.weight;
    e.Covalent_Radius = r.covalent_radius;
    e.VdW_Radius = r.vdw_radius;
    e.Atomic_Volume = r.volume;
    // Slot k of both arrays belongs together: Get_Ionic_Radius finds the state in one and takes
    // the radius from the same index in the other.
    for (int k = 0; k < 5; ++k) {
      e.Ox_States[static_cast<std::size_t>(k)] = r.ox_states[k];
      e.Ionic_Radii[static_cast<std::size_t>(k)] = r.ionic_radii[k];
    }
    e.Neutron_Length = r.neutron_length;
    e.Incoherent_XS = r.incoherent_xs;
    e.Absorption_XS = r.absorption_xs;
  }
}

void Remove_Chemical_Table() { release(Chemical_Table); }

void Get_Atomic_Mass(std::string_view symbol, float& mass) {
  // The key is not cleaned here, nor for the volume, so "C1" is searched as "C1" and not as
  // carbon.
  look_up(symbol, false, 0.0f, mass, &CHEM_ELEMENT_TYPE::Atomic_Weight);
}
void Get_Atomic_Volume(std::string_view symbol, float& volume) {
  look_up(symbol, false, 0.0f, volume, &CHEM_ELEMENT_TYPE::Atomic_Volume);
}
void Get_Covalent_Radius(std::string_view symbol, float& radius) {
  look_up(symbol, true, 1.4f, radius, &CHEM_ELEMENT_TYPE::Covalent_Radius);
}
void Get_Neutron_Scattering_Length(std::string_view symbol, float& length) {
  look_up(symbol, true, 0.0f, length, &CHEM_ELEMENT_TYPE::Neutron_Length);
}
void Get_Incoherent_Cross_Section(std::string_view symbol, float& cross) {
  look_up(symbol, true, 0.0f, cross, &CHEM_ELEMENT_TYPE::Incoherent_XS);
}
void Get_Absorption_Cross_Section(std::string_view symbol, float& cross) {
  look_up(symbol, true, 0.0f, cross, &CHEM_ELEMENT_TYPE::Absorption_XS);
}

void Get_Ionic_Radius(std::string_view symbol, std::int32_t valence, float& radius) {
  radius = 0.0f;
  const CHEM_ELEMENT_TYPE* e = find_element(lookup_key(symbol, true));
  if (!e) return;
  // There is no end marker, so all five slots are tried until one matches.
  for (int k = 0; k < 5; ++k)
    if (e->Ox_States[static_cast<std::size_t>(k)] == valence) {
      radius = e->Ionic_Radii[static_cast<std::size_t>(k)];
      return;
    }
}

void Get_Chem_Symbol(std::string_view atom_label, std::string& element_symbol, std::int32_t* atomic_number) {
  // Unlike lookup_key, this skips leading blanks, so "  Fe1" yields "Fe". A label of blanks only
  // gives two blanks.
  std::size_t first = atom_label.find_first_not_of(' ');
  std::string s = first == std::string_view::npos ? std::string() : std::string(atom_label.substr(first, 2));
  s.resize(2, ' ');
  // Only digits, signs and the point are blanked; another character in second place stays. "o2-"
  // is first cut to "o2", then becomes "o " and finally "O ".
  if (std::string_view("1234567890+-.").find(s[1]) != std::string_view::npos) s[1] = ' ';
  s = u_case(s);
  if (s[1] >= 'A' && s[1] <= 'Z') s[1] = static_cast<char>(s[1] - 'A' + 'a');
  // Left-justified into the caller's text of its declared length.
  if (element_symbol.empty()) element_symbol.assign(2, ' ');
  // The size of the caller's string is kept: with five characters "Fe1" gives "Fe" and three
  // blanks.
  for (std::size_t i = 0; i < element_symbol.size(); ++i) element_symbol[i] = i < 2 ? s[i] : ' ';
  if (atomic_number) {
    // The symbol was just put in mixed case, but the table holds upper case, so "Fe" has to become
    // "FE" again before the comparison.
    std::string key = u_case(element_symbol.substr(0, 2));
    if (Chemical_Table.empty()) Set_Chemical_Table();
    for (const CHEM_ELEMENT_TYPE& e : Chemical_Table)
      if (e.Symbol.view() == key) {
        *atomic_number = e.Atomic_Number;
        break;
      }
  }
}

brtl::FString<6> Get_Magnetic_Form_Code(std::string_view species) {
  // "Fe3+" becomes "fe3+" plus two blanks; the plus is at index 3, the digit before it gives n =
  // 3, both are blanked, and "M", "fe" and "3" join to "MFE3".
  std::string s = l_case(species.substr(0, std::min<std::size_t>(6, species.size())));
  s.resize(6, ' ');
  static constexpr const char* lanthanides[] = {"ce", "pr", "nd", "sm", "eu", "gd",
                                                "tb", "dy", "ho", "er", "tm", "yb"};
  bool lanthanide = false;
  for (const char* g : lanthanides)
    if (s.find(g) != std::string::npos) lanthanide = true;
  std::string key;
  if (lanthanide) {
    std::string t = s.substr(2, 4);
    // Without a plus sign a lanthanide counts as 3+, so "Ho" gives "JHO3"; the other branch starts
    // from 2, so "Fe" gives "MFE2".
    int n = 3;
    std::size_t plus = t.find('+');
    if (plus != std::string::npos) {
      // The sign is blanked so that the list read sees the number alone: "3+" becomes "3 ".
      t[plus] = ' ';
      if (!read_integer(t, n)) n = 3;
    }
    key = "J" + s.substr(0, 2) + digit_field(n);
  } else {
    int n = 2;
    std::size_t plus = s.find('+');
    if (plus != std::string::npos) {
      s[plus] = ' ';
      n = 3;
      // A species starting with "+" has no charge digit before the sign.
      if (plus > 0) {
        if (!read_integer(std::string_view(&s[plus - 1], 1), n)) n = 3;
        s[plus - 1] = ' ';
      }
    }
    // Trailing blanks are dropped so that the charge digit follows the symbol directly; an
    // all-blank species gives "M2".
    std::size_t end = s.find_last_not_of(' ');
    key = "M" + (end == std::string::npos ? std::string() : s.substr(0, end + 1)) + digit_field(n);
  }
  // Keys of species longer than four characters are cut to the six
  // characters of the result.
  brtl::FString<6> out;
  out = u_case(key.substr(0, std::min<std::size_t>(6, key.size())));
  return out;
}

void Set_Xray_Form_Table() {
  if (Xray_Form_Table.empty()) Xray_Form_Table.resize(num_xray_form);
  for (int i = 0; i < num_xray_form; ++i) {
    const td::Xray_Row& r = td::xray_rows[i];
    XRAY_FORM_TYPE& e = Xray_Form_Table[static_cast<std::size_t>(i)];
    e.Species = r.species;
    e.Atomic_Number = r.atomic_number;
    std::copy(r.a, r.a + 4, e.A.begin());
    std::copy(r.b, r.b + 4, e.B.begin());
    e.C = r.c;
  }
}

void Remove_Xray_Form_Table() { release(Xray_Form_Table); }

void Set_Magnetic_Form_Table() {
  // All four tables are filled in one call, but each is sized on its own, so a table that is
  // absent is created even when the others exist.
  fill_magnetic(Magnetic_Form_Table, td::j0_rows, num_mag_j0);
  fill_magnetic(Magnetic_J2_Table, td::j2_rows, num_mag_j2);
  fill_magnetic(Magnetic_J4_Table, td::j4_rows, num_mag_j4);
  fill_magnetic(Magnetic_J6_Table, td::j6_rows, num_mag_j6);
}

void Remove_Magnetic_Form_Table() {
  release(Magnetic_Form_Table);
  release(Magnetic_J2_Table);
  release(Magnetic_J4_Table);
  release(Magnetic_J6_Table);
}

void Set_Anomalous_Scattering_Table() {
  if (Anomalous_Scattering_Table.empty()) Anomalous_Scattering_Table.resize(num_delta_fp);
  for (int i = 0; i < num_delta_fp; ++i) {
    const td::Anomalous_Row& r = td::anomalous_rows[i];
    ANOMALOUS_SCATTERING_TYPE& e = Anomalous_Scattering_Table[static_cast<std::size_t>(i)];
    e.Symbol = r.symbol;
    std::copy(r.f_prime, r.f_prime + 5, e.F_Prime.begin());
    std::copy(r.f_double_prime, r.f_double_prime + 5, e.F_Double_Prime.begin());
  }
}

void Remove_Anomalous_Scattering_Table() { release(Anomalous_Scattering_Table); }

}  // namespace BRTL_Scattering_Chemical_Tables
