/*
 * Reads one phase of a PCR text into cell, space group and atoms, and lists the phases of CIF and
 * PCR files by name and line range. Both PCR paths share phase_count and phase_starts, so they
 * agree on how many phases there are and where each begins. The reader then searches the phase's
 * lines once for each item, and the group must come before the atoms, whose multiplicities depend
 * on it. Line numbers are 1-based throughout, hence the many "i - 1" indices. Failures go to
 * err_form and err_form_mess.
 */
#include "BRTL_IO_Formats_pcr.h"

#include <algorithm>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_orbits.h"
#include "BRTL_Crystallographic_Symmetry_set.h"
#include "BRTL_String_Utilities_keys.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_bounds.h"
#include "brtl_spoilt_keyword.h"
#include "brtl_windowed_run.h"

namespace BRTL_IO_Formats {

namespace CS = BRTL_Crystallographic_Symmetry;
namespace CM = BRTL_Crystal_Metrics;
namespace SU = BRTL_String_Utilities;
using brtl::Mat3i;
using brtl::Vec3f;
using BRTL_Atom_TypeDef::ATOM_LIST_TYPE;

namespace {

void fail(const std::string& m) { brtl::set_error(err_form, err_form_mess, m); }

const std::string no_phase = " No Phase information was found in this PCR file. Please, check it! ";
const std::string no_starts = " Locating Phases failed in this PCR. Please, check it!";

constexpr std::size_t pcr_length = 132;

// A line as examined: cut to 132 characters, and its left-adjusted copy.
std::string stored(const std::string& l) { return l.substr(0, std::min(l.size(), pcr_length)); }
std::string lad(const std::string& l) { return std::string(brtl::trim(stored(l))); }
bool comment(const std::string& a) { return !a.empty() && a[0] == '!'; }

// v and iv hold the same numbers as reals and as integers, and only the first n entries of each
// count.
struct Nums {
  std::array<float, 30> v{};
  std::array<int, 30> iv{};
  int n = 0;
  // The word the numbers stopped at when it begins like a number and is
  // none ("0.26071abc"): a value spoilt, not the end of the line's values.
  std::string glued;
};

Nums numbers(std::string_view t) {
  Nums r;
  SU::GETNUM(t, r.v, r.iv, r.n);
  // The flag is saved before it is cleared; clearing it keeps a failed number from showing up as
  // an error of a later string call.
  const bool failed = SU::err_string;
  SU::init_err_string();
  r.n = std::clamp(r.n, 0, 30);
  if (failed) r.glued = detail::glued_word_after(t, r.n);
  return r;
}

// The refusal of a line whose numbers stop at such a word.
std::string glued_refusal(int line, const std::string& what, const std::string& word) {
  return " => " + detail::where(line) + ", " + what + ": " + brtl::bounds::no_number(word);
}

// Text cut at its first "#" when that is not its first character.
std::string cut_hash(const std::string& a) {
  const std::size_t h = a.find('#');
  // A text that starts with "#" is kept whole, while "5.4 5.4 # note" becomes "5.4 5.4 ".
  return h != std::string::npos && h > 0 ? a.substr(0, h) : a;
}

// The phase count of a PCR text (0 when none is found).
int phase_count(std::span<const std::string> lines, int n) {
  // Two layouts are told apart by a line holding "NPATT " outside the comments. The blank counts:
  // lad trims the end, so a line that ends in NPATT does not match.
  bool multi = false;
  for (int i = 1; i <= n && !multi; ++i) {
    const std::string a = lad(lines[static_cast<std::size_t>(i - 1)]);
    multi = !a.empty() && !comment(a) && a.find("NPATT ") != std::string::npos;
  }
  if (multi) {
    // Stops at n - 1 because the numbers stand on the line right after "!Nph". A line "2 1 0"
    // there gives 2 phases; one with fewer than two numbers is passed over.
    for (int i = 1; i < n; ++i) {
      if (lad(lines[static_cast<std::size_t>(i - 1)]).rfind("!Nph", 0) != 0) continue;
      const Nums x = numbers(lad(lines[static_cast<std::size_t>(i)]));
      if (x.n >= 2) return x.iv[0];
    }
    return 0;
  }
  for (int i = 2; i <= n; ++i) {
    const std::string a = lad(lines[static_cast<std::size_t>(i - 1)]);
    if (a.empty() || comment(a)) continue;
    const Nums x = numbers(a);
    if (x.n >= 4) return x.iv[2];
  }
  return 0;
}

// Start lines of the first `count` phases ("Data for PHASE", then the first
// line that is not a comment).
std::vector<int> phase_starts(std::span<const std::string> lines, int n, int count) {
  // Works in two states: waiting for a "Data for PHASE" line, then taking the next line that is no
  // comment. An empty line is no comment, so it would be taken as the start. Fewer than count
  // entries come back when the text runs out, and callers must compare the size.
  std::vector<int> s;
  bool taking = false;
  for (int i = 1; i <= n && static_cast<int>(s.size()) < count; ++i) {
    const std::string& l = lines[static_cast<std::size_t>(i - 1)];
    if (!taking) {
      taking = stored(l).find("Data for PHASE") != std::string::npos;
    } else if (!comment(lad(l))) {
      s.push_back(i);
      taking = false;
    }
  }
  return s;
}

// First line of first..last, neither comment nor empty, from `from` on.
int next_data(std::span<const std::string> lines, int from, int last) {
  for (int i = from; i <= last; ++i) {
    const std::string a = lad(lines[static_cast<std::size_t>(i - 1)]);
    if (!a.empty() && !comment(a)) return i;
  }
  // Lines count from 1, so 0 can only mean that none was found.
  return 0;
}

// Lines of a file (len characters each), or an error.
bool file_lines(std::string_view filename, std::size_t len, std::vector<std::string>& lines) {
  const std::string name(brtl::trim_right(filename));
  // The phases of a structure file: data of the run's outputs, as the
  // structure (Read_Structure_File).
  brtl::units::data_input(name);
  int n = 0;
  SU::number_lines(name, n);
  if (n <= 0) {
    fail("No lines were read for " + name + " !!");
    return false;
  }
  // The lines are made n strings of len blanks before reading_lines gets them to fill.
  lines.assign(static_cast<std::size_t>(n), std::string(len, ' '));
  SU::reading_lines(name, n, lines);
  SU::init_err_string();
  return true;
}

// Names are blanked at their own length, not emptied, so that put can still tell a sized entry
// from an empty one.
void reset(int& nphases, std::span<std::string> names, std::span<std::array<int, 2>> ranges) {
  nphases = 0;
  for (auto& s : names) s = brtl::pad("", s.size());
  for (auto& r : ranges) r = {0, 0};
}

// An empty entry takes the whole text; one that already has a length goes through brtl::assign. An
// index past the end is ignored.
void put(std::span<std::string> names, std::size_t k, std::string_view v) {
  if (k >= names.size()) return;
  if (names[k].empty()) names[k] = std::string(v);
  else brtl::assign(names[k], v);
}

void too_many(std::string_view filename, std::size_t k) {
  fail(" => The file " + std::string(brtl::trim_right(filename)) + " holds more phases than the " + std::to_string(k) +
       " entries of the arrays");
}

void locate_cif(std::string_view filename, int& nphases, std::span<std::string> names,
                std::span<std::array<int, 2>> ranges) {
  std::vector<std::string> lines;
  if (!file_lines(filename, 150, lines)) return;
  const int n = static_cast<int>(lines.size());
  for (int i = 1; i <= n; ++i) {
    const std::string a = lad(lines[static_cast<std::size_t>(i - 1)]);
    const std::string low = brtl::lower(a);
    if (low.rfind("data_", 0) != 0 || low.find("data_global") != std::string::npos) continue;
    // Tested before the count goes up, so nphases never exceeds the entries that can be written.
    if (static_cast<std::size_t>(nphases) >= ranges.size() || static_cast<std::size_t>(nphases) >= names.size()) {
      too_many(filename, std::min(ranges.size(), names.size()));
      return;
    }
    ++nphases;
    ranges[static_cast<std::size_t>(nphases - 1)][0] = i;
    // The name comes from a, not from low, and so keeps its case: "data_NaCl" gives "NaCl".
    put(names, static_cast<std::size_t>(nphases - 1), brtl::trim(a.substr(5)));
    if (nphases >= 2) ranges[static_cast<std::size_t>(nphases - 2)][1] = i - 1;
  }
  if (nphases > 0 && ranges[static_cast<std::size_t>(nphases - 1)][1] == 0)
    ranges[static_cast<std::size_t>(nphases - 1)][1] = n;
}

void locate_pcr(std::string_view filename, int& nphases, std::span<std::string> names,
                std::span<std::array<int, 2>> ranges) {
  std::vector<std::string> lines;
  if (!file_lines(filename, 80, lines)) return;
  const int n = static_cast<int>(lines.size());
  // Every entry starts as the whole file, including those beyond the number of phases, and keeps
  // that range unless a start is found for it.
  for (auto& r : ranges) r = {1, n};
  nphases = phase_count(lines, n);
  if (nphases <= 0) {
    nphases = 0;
    fail(no_phase);
    return;
  }
  if (static_cast<std::size_t>(nphases) > ranges.size() || static_cast<std::size_t>(nphases) > names.size()) {
    too_many(filename, std::min(ranges.size(), names.size()));
    return;
  }
  const std::vector<int> s = phase_starts(lines, n, nphases);
  // The starts found are stored before their number is checked, so they stay filled in when the
  // locating fails.
  for (std::size_t k = 0; k < s.size(); ++k) {
    ranges[k][0] = s[k];
    put(names, k, lad(lines[static_cast<std::size_t>(s[k] - 1)]));
  }
  if (static_cast<int>(s.size()) < nphases) {
    fail(no_starts);
    return;
  }
  // A phase ends one line before the next start: starts at 30 and 75 in 120 lines give {30, 74}
  // and {75, 120}. The "Data for PHASE" line of the second phase therefore falls in the range of
  // the first.
  for (int k = 0; k + 1 < nphases; ++k) ranges[static_cast<std::size_t>(k)][1] = ranges[static_cast<std::size_t>(k + 1)][0] - 1;
  ranges[static_cast<std::size_t>(nphases - 1)][1] = n;
}

}  // namespace

// Atoms and space group are emptied at once, but the caller's cell is replaced only when a good
// cell line has been read.
void Read_PCR_Structure(std::span<const std::string> lines, int nlines, CM::CRYSTAL_CELL_TYPE& cell,
                        CS::SPACE_GROUP_TYPE& spg, ATOM_LIST_TYPE& atoms, std::optional<std::string_view> frame,
                        std::optional<int> phase) {
  atoms = ATOM_LIST_TYPE{};
  spg = CS::SPACE_GROUP_TYPE{};
  nlines = std::clamp<int>(nlines, 0, static_cast<int>(lines.size()));
  if (nlines < 1) {
    fail(no_phase);
    return;
  }
  const int count = phase_count(lines, nlines);
  if (count <= 0) {
    fail(no_phase);
    return;
  }
  const int p = phase.value_or(1);
  if (p < 1 || p > max_pcr_phases) {
    fail(" => Phase " + std::to_string(p) + " out of range: a PCR file is read by phases 1 to " +
         std::to_string(max_pcr_phases));
    return;
  }
  // One entry more than the phases, since phase p runs from table[p - 1] to table[p]. Entries
  // without a start hold nlines and so close the last phase. With starts at 30 and 75 in 120
  // lines, phase 1 is 30 to 75 and phase 2 is 75 to 120.
  std::array<int, max_pcr_phases + 1> table;
  table.fill(nlines);
  table[0] = 1;
  // At most 21 starts are sought: the 21st serves only to end phase 20.
  const std::vector<int> s = phase_starts(lines, nlines, std::min(count, max_pcr_phases + 1));
  if (static_cast<int>(s.size()) < std::min(count, max_pcr_phases + 1)) {
    fail(no_starts);
    return;
  }
  for (std::size_t k = 0; k < s.size() && k < table.size(); ++k) table[k] = s[k];
  const int first = table[static_cast<std::size_t>(p - 1)];
  const int last = table[static_cast<std::size_t>(p)];
  auto L = [&](int i) -> const std::string& { return lines[static_cast<std::size_t>(i - 1)]; };

  // Cell.
  for (int i = first; i <= last; ++i) {
    // Comment lines are not skipped here, so the header may itself be a comment; the values are
    // then the next data line.
    const std::string l = stored(L(i));
    if (l.find("alpha") == std::string::npos || l.find("gamma") == std::string::npos) continue;
    const int c = next_data(lines, i + 1, last);
    if (c == 0) break;
    // Cutting at "#" keeps numbers in a trailing remark from spoiling the test for exactly six.
    const Nums x = numbers(cut_hash(lad(L(c))));
    if (x.n != 6) {
      fail(" => Problems reading Cell Parameters on PCR file ");
      return;
    }
    // A cell out of bounds is refused before it replaces the caller's.
    if (const std::string why = detail::cell_refusal({x.v[0], x.v[1], x.v[2], x.v[3], x.v[4], x.v[5]},
                                                     {"a", "b", "c", "alpha", "beta", "gamma"}, {c, c, c, c, c, c});
        !why.empty()) {
      fail(why);
      return;
    }
    const Vec3f len{x.v[0], x.v[1], x.v[2]}, ang{x.v[3], x.v[4], x.v[5]};
    if (frame) CM::set_crystal_cell(len, ang, cell, *frame);
    else CM::set_crystal_cell(len, ang, cell);
    break;
  }

  // Space group.
  for (int i = first; i <= last; ++i) {
    const std::string a = lad(L(i));
    if (a.empty() || comment(a)) continue;
    const std::string l = stored(L(i));
    const std::size_t at = l.find("<--Space");
    if (at == std::string::npos) continue;
    // Everything before the marker is the symbol: "F d -3 m   <--Space group" gives "F d -3 m".
    // The position was found in l, so the cut must be made in l too and not in the trimmed copy.
    const std::string sym = brtl::pad(brtl::adjustl(l.substr(0, at)), 20);
    if (brtl::len_trim(sym) == 0) {
      fail(" => Problems reading Space group on PCR file ");
      return;
    }
    CS::Set_SpaceGroup(sym, spg);
    break;
  }

  // Atom count.
  int natoms = 0;
  for (int i = first; i <= last; ++i) {
    if (lad(L(i)).rfind("!Nat", 0) != 0) continue;
    const int c = next_data(lines, i + 1, last);
    if (c == 0) break;
    // Only the first five characters count, so a line "12   0 0" is read as "12   " and gives 12
    // atoms.
    const Nums x = numbers(lad(L(c)).substr(0, 5));
    if (!x.glued.empty()) {
      fail(glued_refusal(c, "the number of atoms", x.glued));
      return;
    }
    if (x.n >= 1) natoms = x.iv[0];
    break;
  }
  // No count, or one below 1, ends the read without an error and with an empty atom list.
  if (natoms < 1) return;
  if (natoms > last - first + 1) {
    fail(" => Number of atoms " + std::to_string(natoms) + " larger than the " + std::to_string(last - first + 1) +
         " lines of the phase");
    return;
  }
  BRTL_Atom_TypeDef::Allocate_Atom_List(natoms, atoms);

  int header = 0;
  for (int i = first; i <= last && header == 0; ++i) {
    const std::string l = lad(L(i));
    if (l.find("!Atom") != std::string::npos && l.find("Typ") != std::string::npos) header = i;
  }
  if (header == 0) return;
  // n is both the number of atoms completed and the index of the next free slot.
  int n = 0;
  bool skip = false;
  for (int i = header + 1; i <= last; ++i) {
    std::string a = lad(L(i));
    if (a.empty() || comment(a)) continue;
    // Drops the codes line. As skip is set before the candidate is examined, a candidate that is
    // later passed over still takes its codes line with it.
    if (skip) {
      skip = false;
      continue;
    }
    skip = true;  // the codes line after every candidate
    std::string rest = brtl::pad(cut_hash(a), pcr_length);
    std::string label, type;
    // Each call takes the next word off the front of rest, so label, type and numbers must be read
    // in this order.
    SU::cutst(rest, nullptr, &label);
    SU::cutst(rest, nullptr, &type);
    // A no-break or thin space pasted where the blanks after the label or
    // the type were joins that word to the next: the type took x, and
    // every value after it was read one place early.
    if (const std::string why = brtl::bounds::pasted_blank_told(label, "the label"); !why.empty()) {
      fail(" => " + detail::where(i) + ", atom line: " + why);
      // As at the other refusals in this loop, the count is set to the atoms completed before the
      // refused line.
      atoms.Atom_Count = n;
      return;
    }
    if (const std::string why = brtl::bounds::pasted_blank_told(type, "the type"); !why.empty()) {
      fail(" => " + detail::where(i) + ", atom " + label + ": " + why);
      atoms.Atom_Count = n;
      return;
    }
    const Nums x = numbers(rest);
    if (!x.glued.empty()) {
      fail(glued_refusal(i, "atom " + label, x.glued));
      atoms.Atom_Count = n;
      return;
    }
    // Also passes over a line of betas met as a candidate: of its six numbers two were taken as
    // label and type, which leaves four. Its own codes line is then dropped by skip.
    if (x.n < 5) continue;
    if (!brtl::bounds::within(x.v[3], -brtl::bounds::max_b_iso, brtl::bounds::max_b_iso)) {
      fail(" => " + detail::where(i) + ", atom " + label + ": B(iso) " + brtl::short_number(x.v[3]) + " beyond +-" +
           brtl::short_number(brtl::bounds::max_b_iso));
      atoms.Atom_Count = n;
      return;
    }
    auto& at = atoms.Atoms[static_cast<std::size_t>(n)];
    at.Label = label;
    std::string chem;
    // Only the first two characters count, in the case of an element symbol: "FE3" gives "Fe".
    if (!type.empty()) chem += brtl::upper_ascii(type[0]);
    if (type.size() > 1) chem += brtl::lower_ascii(type[1]);
    at.Chem_Symbol = chem;
    at.Coords = {x.v[0], x.v[1], x.v[2]};
    // Needs the space group set above, as the multiplicity is that of the position under its
    // symmetry.
    at.Site_Mult = CS::get_multip_pos_crys(at.Coords, spg);
    at.Biso = x.v[3];
    at.Occ = x.v[4];
    at.Thermal_Kind = "isotr";
    at.Aniso_Kind = "beta";
    // The betas stand below the codes line, hence i + 2. When that line lies past the phase, the
    // atom stays isotropic.
    if (x.n >= 8 && x.iv[7] == 2 && i + 2 <= last) {
      at.Thermal_Kind = "aniso";
      const Nums b = numbers(cut_hash(lad(L(i + 2))));
      if (!b.glued.empty()) {
        fail(glued_refusal(i + 2, "atom " + label, b.glued));
        atoms.Atom_Count = n;
        return;
      }
      for (std::size_t k = 0; k < 6; ++k) at.Aniso[k] = b.v[k];
    }
    // Ends the read at the announced number, which also keeps n within the allocated slots; later
    // lines are not looked at.
    if (++n >= natoms) return;
  }
}

void Locate_CIF_Phases(std::string_view filename, int& nphases, std::span<std::string> phase_names,
                       std::span<std::array<int, 2>> phase_ranges) {
  init_err_form();
  reset(nphases, phase_names, phase_ranges);
  locate_cif(filename, nphases, phase_names, phase_ranges);
}

void Locate_PCR_Phases(std::string_view filename, int& nphases, std::span<std::string> phase_names,
                       std::span<std::array<int, 2>> phase_ranges) {
  init_err_form();
  reset(nphases, phase_names, phase_ranges);
  locate_pcr(filename, nphases, phase_names, phase_ranges);
}

// The error state and the outputs are cleared before the name is examined, so a refused name
// leaves no phases from an earlier call.
void Locate_Phases_File(std::string_view filename, int& nphases, std::span<std::string> phase_names,
                        std::span<std::array<int, 2>> phase_ranges) {
  init_err_form();
  reset(nphases, phase_names, phase_ranges);
  // Trailing blanks are cut first so that they cannot become part of the extension.
  const std::string name(brtl::trim_right(filename));
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) {
    fail("No extension was found in the name of the file!");
    return;
  }
  // A name that ends in "." gives an empty extension and is refused below, while "si.pcrx" is cut
  // to "PCR" and accepted.
  const std::string ext = brtl::upper(name.substr(dot + 1, 3));
  if (ext == "CIF") locate_cif(filename, nphases, phase_names, phase_ranges);
  else if (ext == "PCR") locate_pcr(filename, nphases, phase_names, phase_ranges);
  else fail("Extension for this file not valid!");
}

}  // namespace BRTL_IO_Formats
