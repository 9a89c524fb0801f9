/*
 * Turns rotation matrices, operator numbers and translations into the texts that name a symmetry
 * operator. A matrix goes through searchop, whose signed result is mapped to a row of Model_Cubic
 * or Model_Hexa, while the functions given a number k index their table with it directly. The
 * element, Kovalev and Seitz texts pick the cubic or hexagonal table by the shared flag hexa_symm,
 * which Set_SpaceGroup sets for the group it builds, so the flag must match the operator in hand
 * before the call.
 */
#include "BRTL_Crystallographic_Symmetry_seitz.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "BRTL_Crystallographic_Symmetry_laue.h"
#include "BRTL_String_Utilities_case.h"
#include "BRTL_String_Utilities_symbols.h"

namespace BRTL_Crystallographic_Symmetry {

namespace {

struct Fraction {
  float value;
  const char* text;
};
// Magnitudes only, since the sign is written separately. Each text is three characters wide, so a
// matched component takes four with its sign.
constexpr std::array<Fraction, 16> fractions{{{0.0f, " 0 "},
                                              {1.0f / 2, "1/2"},
                                              {1.0f / 3, "1/3"},
                                              {2.0f / 3, "2/3"},
                                              {1.0f / 4, "1/4"},
                                              {3.0f / 4, "3/4"},
                                              {1.0f / 6, "1/6"},
                                              {5.0f / 6, "5/6"},
                                              {1.0f / 8, "1/8"},
                                              {3.0f / 8, "3/8"},
                                              {5.0f / 8, "5/8"},
                                              {7.0f / 8, "7/8"},
                                              {1.0f, "1  "},
                                              {2.0f, "2  "},
                                              {3.0f, "3  "},
                                              {4.0f, "4  "}}};

// Order matters: row r + 24 is row r combined with the inversion, e.g. row 4 "2z" and row 28 "mz".
// In the hexagonal table below the offset is 12.
constexpr std::array<const char*, 48> seitz_cubic{
    "1",       "2x",       "2y",       "2z",       "3xyz-1",   "3xy-z",   "3-xyz",   "3x-yz",
    "3xyz",    "3x-yz-1",  "3xy-z-1",  "3-xyz-1",  "2-xy",     "4z",      "4z-1",    "2xy",
    "2-yz",    "2yz",      "4x",       "4x-1",     "2-xz",     "4y-1",    "2xz",     "4y",
    "-1",      "mx",       "my",       "mz",       "-3xyz-1",  "-3xy-z",  "-3-xyz",  "-3x-yz",
    "-3xyz",   "-3x-yz-1", "-3xy-z-1", "-3-xyz-1", "m-xy",     "-4z",     "-4z-1",   "mxy",
    "m-yz",    "myz",      "-4x",      "-4x-1",    "m-xz",     "-4y-1",   "mxz",     "-4y"};
constexpr std::array<const char*, 24> seitz_hexa{"1",   "6z",  "3z",  "2z",  "3z-1",  "6z-1",  "2x", "21",
                                                 "2xy", "22",  "2y",  "23",  "-1",    "-6z",   "-3z", "mz",
                                                 "-3z-1", "-6z-1", "mx", "m1", "mxy", "m2", "my", "m3"};

// Model row (1-based, of the cubic or hexagonal table) of a search result.
int cubic_row(int e) { return e > 0 ? e : 24 - e; }
// Hexagonal results run from 25 to 36 in size, a negative one meaning the second half of the
// table: 25 gives row 1, -25 gives row 13 and -36 gives row 24.
int hexa_row(int e) { return e > 0 ? e - 24 : -e - 12; }

}  // namespace

std::string detail::seitz_translation(const Vec3f& t) {
  std::string out;
  for (float c : t) {
    for (const auto& f : fractions) {
      // The tolerance accepts rounded input such as 0.3333 for 1/3, yet is far below the gap
      // between neighbouring entries, so at most one matches.
      if (std::fabs(f.value - std::fabs(c)) < 0.0002f) {
        out += c < 0.0f ? "-" : " ";
        out += f.text;
        break;
      }
    }
  }
  return out;
}

void decodmatmag(const Mat3i& R, std::string& text) {
  int e = 0;
  searchop(R, 1, 36, e);
  if (e == 0) {
    brtl::assign(text, "");
    return;
  }
  // Cubic rotations read the cubic table, hexagonal ones the hexagonal
  // table, whatever hexa_symm says.
  if (std::abs(e) <= 24)
    brtl::assign(text, Model_Cubic[static_cast<std::size_t>(cubic_row(e) - 1)].Moment);
  else
    brtl::assign(text, Model_Hexa[static_cast<std::size_t>(hexa_row(e) - 1)].Moment);
}

namespace {
// Returns a pointer into the model tables, or null when R is not in the range hexa_symm selects;
// callers must test it.
const Model_Operator* model_of(const Mat3i& R) {
  int e = 0;
  if (hexa_symm) {
    searchop(R, 25, 36, e);
    if (e == 0) return nullptr;
    return &Model_Hexa[static_cast<std::size_t>(hexa_row(e) - 1)];
  }
  searchop(R, 1, 24, e);
  if (e == 0) return nullptr;
  return &Model_Cubic[static_cast<std::size_t>(cubic_row(e) - 1)];
}
}  // namespace

void get_symel(const Mat3i& R, std::string& text) {
  const Model_Operator* m = model_of(R);
  brtl::assign(text, m ? m->Element : std::string_view());
}

void get_symkov(const Mat3i& R, std::string& text) {
  const Model_Operator* m = model_of(R);
  brtl::assign(text, m ? std::string(m->Element) + " -> " + std::string(m->Kovalev) : std::string());
}

void get_seitz(int k, const Vec3f& t, std::string& text) {
  std::string op;
  if (hexa_symm) {
    // k is a 1-based row, not a signed searchop result. Outside the table the operator text stays
    // empty and the translation is still written.
    if (k >= 1 && k <= 24) op = std::string(Model_Hexa[static_cast<std::size_t>(k - 1)].Text.substr(1, 12));
  } else {
    if (k >= 1 && k <= 48) op = std::string(Model_Cubic[static_cast<std::size_t>(k - 1)].Text.substr(1, 8));
  }
  brtl::assign(text, "{" + op + "|" + detail::seitz_translation(t) + "}");
}

void get_seitz_symbol(int k, int time_inv, const Vec3f& t, std::string& text) {
  std::string name;
  if (hexa_symm) {
    if (k >= 1 && k <= 24) name = seitz_hexa[static_cast<std::size_t>(k - 1)];
  } else {
    if (k >= 1 && k <= 48) name = seitz_cubic[static_cast<std::size_t>(k - 1)];
  }
  std::string tr;
  for (int i = 0; i < 3; ++i) {
    std::string f;
    BRTL_String_Utilities::get_fraction_2dig(t[static_cast<std::size_t>(i)], f);
    if (i > 0) tr += ",";
    tr += brtl::trim(f);
  }
  std::string plain;
  for (char c : tr)
    if (c != '+') plain += c;
  std::string s = BRTL_String_Utilities::pack_string("(" + name + " | " + plain + ")");
  // Trailing blanks go first so that the prime follows the closing bracket directly.
  s = std::string(brtl::trim_right(s));
  if (time_inv == -1) s += "'";
  brtl::assign(text, s);
}

std::string get_magmatsymb(std::string_view text, bool moment_letters) {
  std::string out;
  const std::size_t n = brtl::len_trim(text);
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == ' ') continue;
    if (c == 'x') out += moment_letters ? "mx" : "u";
    else if (c == 'y') out += moment_letters ? "my" : "v";
    else if (c == 'z') out += moment_letters ? "mz" : "w";
    else out += c;
  }
  // Moment letters lengthen the text, and what exceeds the input's length is cut: "x,-y,z" without
  // trailing blanks gives "mx,-my". Pass a text padded wide enough for the added letters.
  return brtl::pad(out, text.size()).substr(0, text.size());
}

}  // namespace BRTL_Crystallographic_Symmetry
