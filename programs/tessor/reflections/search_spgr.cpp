// The space-group search from systematic absences: every setting of the
// crystal system is tested against the good reflections held; a setting
// that forbids an observed reflection is rejected, the others are ranked by
// the number of their weak forbidden reflections.
#include "search_spgr.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Math_General_sort.h"
#include "BRTL_Reflections_Utilities_index.h"
#include "BRTL_Symmetry_Tables.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "search_hkl.h"
#include "tessor_debug.h"
#include "tessor_io_console.h"
#include "tessor_parser.h"

namespace tessor {

namespace {

namespace f = brtl::fmt;
namespace st = BRTL_Symmetry_Tables;
namespace cs = BRTL_Crystallographic_Symmetry;


// The bounds first and last are inclusive and count from 1, so record r of the table is
// Spgr_Info[r - 1].
struct SystemRow {
  std::initializer_list<std::string_view> words;
  const char* name;
  int first, last;
};

// The ranges follow one another without gaps from 15 to 612 and must match the order of Spgr_Info.
// The cubic row, for example, covers 554 to 612, which is 59 settings. Triclinic has no row and is
// refused by name in the search.
const SystemRow system_rows[] = {
    {{"MONO", "MONOCLINIC"}, "Monoclinic", 15, 162},    {{"ORTHO", "ORTHORHOMBIC"}, "Orthorhombic", 163, 409},
    {{"TETRA", "TETRAGONAL"}, "Tetragonal", 410, 494},  {{"RHOMB", "TRIG", "TRIGONAL"}, "Rhombohedral", 495, 526},
    {{"HEXA", "HEXAGONAL"}, "Hexagonal", 527, 553},     {{"CUB", "CUBIC"}, "Cubic", 554, 612},
};

// The record's symbol with characters 2 to the end in lower case.
std::string lower_tail(std::string_view s) {
  // Starts at index 1 to keep the lattice letter as a capital, because it is compared with L and
  // 'P' later: "P 21/C" becomes "P 21/c".
  std::string r(s);
  for (std::size_t i = 1; i < r.size(); ++i) r[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(r[i])));
  return r;
}

// The fixed width also makes HM[0] valid for an empty symbol, which then reads as a blank.
std::string padded(std::string_view s, std::size_t w) {
  std::string r(s.substr(0, std::min(w, s.size())));
  r.resize(w, ' ');
  return r;
}

std::string trimmed(std::string_view s) { return std::string(brtl::trim(s)); }

}  // namespace

// Works in two passes. The first keeps the settings of the system that forbid no strong reflection
// and counts their absences; the second orders them, applies the lattice and centric filters and
// lists the rest. The job's space group is replaced only when search_get is set.
void SEARCH_SPGR(std::string_view output_mode) {
  if (debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "search_SPGR");
  // Only the first three characters count, so "no_out" is silent.
  const bool out = output_mode.substr(0, 3) == "out";
  if (!keyword_FILE) return refuse("  !! FILE keyword mandatory for the search group procedure !!");
  st::set_spgr_info();
  std::string word = brtl::upper(brtl::trim(crystal_system_code.view()));
  const SystemRow* row = nullptr;
  for (const SystemRow& r : system_rows)
    for (std::string_view w : r.words)
      if (word == w) row = &r;
  // Has to come before the unknown-system message, since these words match no row and would be
  // reported as unknown.
  if (word == "TRICL" || word == "TRIC" || word == "TRICLINIC")
    return refuse("  > triclinic case: only P1 and P-1 space groups available !");
  if (!row) return refuse("  > Unknown crystal system. GROSBEAK can not be executed !");
  const std::string name = row->name;

  // Unique axis of the monoclinic cell.
  int unique = 0;
  // An axis is taken as unique only when its angle is off 90 by more than the criterion and the
  // other two are within 0.001. Angles 90, 105.2, 90 give 2 with a criterion below 15.2; any doubt
  // leaves 0, which switches off the filter in the listing.
  if (search_only_mono && name == "Monoclinic") {
    float da = std::abs(UNIT_CELL.angle[0] - 90.0f), db = std::abs(UNIT_CELL.angle[1] - 90.0f),
          dc = std::abs(UNIT_CELL.angle[2] - 90.0f);
    if (da > search_mono_criteria && db < 0.001f && dc < 0.001f) unique = 1;
    if (db > search_mono_criteria && da < 0.001f && dc < 0.001f) unique = 2;
    if (dc > search_mono_criteria && da < 0.001f && db < 0.001f) unique = 3;
  }
  // A '?' means that the lattice is not known, and several filters below branch on it.
  const char L = space_group.Number == 0 ? '?' : (SPG_SYMBOL.view().empty() ? '?' : SPG_SYMBOL.view()[0]);
  if (search_only_centred && L == 'P')
    refuse(" !! Centered space groups are not compatible with input Bravais lattice (P) !!");
  const std::string rule = "   " + std::string(71, '-');
  if (out) {
    WRITE_INFO(rule);
    WRITE_INFO("     PROGRAM GROSBEAK: attempt to select the possible space groups from ");
    WRITE_INFO("                          a single crystal list of structure factors       ");
    WRITE_INFO(rule);
    WRITE_INFO("     Space-group search of the Ondrel Suite, version 0.01 based on the Brantle library");
    WRITE_INFO(rule);
    WRITE_INFO("    ");
  }
  // The next loop writes only ones, so the flags must start at zero. A reused array is cleared
  // over its whole size, or marks of an earlier list would survive.
  if (HKL_good.allocated()) {
    HKL_good.grow(n_ref);
    for (int i = 1; i <= HKL_good.size(); ++i) HKL_good(i) = 0;
  } else {
    HKL_good.allocate(n_ref);
  }
  int n_good = 0;
  float F2max = 0.0f;
  for (int i = 1; i <= n_ref; ++i) {
    // A reflection is good when F2 exceeds SEARCH_I_sig standard deviations: with a limit of 3 and
    // sigma 2, F2 = 10 passes and F2 = 6 does not.
    if (F2(i) > SEARCH_I_sig * sig_F2(i)) {
      HKL_good(i) = 1;
      ++n_good;
    }
    // The maximum is taken over all reflections, good or not. Starting it from the first one keeps
    // it correct even when every F2 is negative.
    F2max = i == 1 ? F2(i) : std::max(F2max, F2(i));
  }
  // Leaves before any group is tried, so the job's group stays as it was, even with search_get
  // set.
  if (n_good < 5) {
    if (out) WRITE_INFO("Too few GOOD reflections! Humm..., re-measure your crystal or another one!");
    return;
  }
  // The strength limit scales with the data: a threshold of 0.03 and a maximum of 1000 give 30.
  const float Fobs = F2max * SEARCH_threshold;

  std::vector<int> accepted, absences;
  cs::SPACE_GROUP_TYPE g;
  for (int r = row->first; r <= row->last && accepted.size() < 1000; ++r) {
    const st::SPGR_INFO_TYPE& rec = st::Spgr_Info[static_cast<std::size_t>(r - 1)];
    // Only one setting per group number is accepted, the first in table order that passes. A
    // rejected setting does not block the later ones of the same group.
    bool seen = false;
    for (int a : accepted)
      if (st::Spgr_Info[static_cast<std::size_t>(a - 1)].Group_Number == rec.Group_Number) seen = true;
    if (seen) continue;
    std::string HM = padded(brtl::trim(rec.Symbol_HM.view()), 12);
    std::string hall = padded(rec.Symbol_Hall.view(), 15);
    // Comes before the group is built and the reflections are scanned, so that excluded settings
    // cost nothing.
    if (HM[0] != 'P' && !search_centred_allowed) continue;
    cs::Set_SpaceGroup(brtl::trim(hall), g, std::nullopt, std::nullopt, std::nullopt, "y");
    int n_abs = 0;
    bool rejected = false;
    for (int i = 1; i <= n_ref; ++i) {
      // Reflections the group allows say nothing about its absences, so only forbidden ones go
      // further.
      if (!BRTL_Reflections_Utilities::hkl_absenti({h(i), k(i), l(i)}, g)) continue;
      // With Fobs = 30, a forbidden F2 of 50 that is good rejects the setting. An F2 of 50 that is
      // not good, or a good one of 20, is counted as a weak absence.
      if (HKL_good(i) == 0 || Fobs > F2(i)) ++n_abs;
      if (F2(i) > Fobs && HKL_good(i) == 1) {
        rejected = true;
        break;
      }
    }
    if (rejected) continue;
    if (!search_all && HM[0] == 'P' && L == '?' && (search_centred_allowed || search_only_centred)) continue;
    // The two vectors grow together: absences[i] belongs to accepted[i], and the listing relies on
    // this.
    accepted.push_back(r);
    absences.push_back(n_abs);
  }
  if (out) {
    WRITE_INFO(" => Number of good reflections  : " + f::edit_i(n_good, 6) + "  (F2/sig > " +
               f::edit_f(SEARCH_I_sig, 4, 1) + ")");
    WRITE_INFO("    Maximum intensity           : " + f::edit_f(F2max, 12, 4));
    WRITE_INFO("    Minimum (for observed)      : " + f::edit_f(Fobs, 12, 4) + "  (" + f::edit_f(SEARCH_threshold, 5, 2) +
               "*MAX(F2))");
    WRITE_INFO("    Crystal system tested       : " + name);
    WRITE_INFO("    Number of Space Group tested: " + f::edit_i(row->last - row->first + 1, 3));
    WRITE_INFO(!search_centred_allowed ? "    Search restriction          : only Primitive space groups"
               : search_only_centred   ? "    Search restriction          : only centered space groups"
                                       : "    Search restriction          : no");
    WRITE_INFO("   ");
    WRITE_INFO("   ");
  }
  if (accepted.empty()) {
    if (out) {
      WRITE_INFO(" => NO POSSIBLE SPACE GROUPS ! Strange !!");
      return;
    }
  } else if (out) {
    WRITE_INFO(" => LIST OF POSSIBLE SPACE GROUPS, a total of " + f::edit_i(static_cast<int>(accepted.size()), 3) +
               " groups are possible");
    WRITE_INFO("   ");
    WRITE_INFO("     " + std::string(84, '-'));
    WRITE_INFO("     Number(IT)      Hermann-Mauguin Symbol     Hall Symbol       Absences     Centric   ");
    WRITE_INFO("     " + std::string(84, '-'));
    WRITE_INFO("   ");
  }
  const int n_acc = static_cast<int>(accepted.size());
  std::vector<int> order(static_cast<std::size_t>(n_acc));
  // Holds positions counted from 1, hence the - 1 wherever a position is used as an index.
  for (int i = 0; i < n_acc; ++i) order[static_cast<std::size_t>(i)] = i + 1;
  BRTL_Math_General::sort_i(absences, n_acc, order);
  int listed = 0;
  std::string best;
  // Walks the order backwards, so an ascending sort puts the setting with most absences first. For
  // counts 4, 12, 7 the order is 1, 3, 2 and the visit runs 2, 3, 1.
  for (int p = n_acc; p >= 1; --p) {
    int a = order[static_cast<std::size_t>(p - 1)];
    const st::SPGR_INFO_TYPE& rec = st::Spgr_Info[static_cast<std::size_t>(accepted[static_cast<std::size_t>(a - 1)] - 1)];
    std::string HM = lower_tail(padded(brtl::trim(rec.Symbol_HM.view()), 12));
    std::string hall = padded(rec.Symbol_Hall.view(), 15);
    // Drops settings that have a plain 1 on the unique axis. "P 1 21/c 1" splits into 1, 21_c, 1:
    // it is kept for axis 2 and skipped for axis 1. A short symbol with fewer words than the axis
    // number is kept.
    if (unique != 0) {
      std::string parts = HM.substr(1);
      std::replace(parts.begin(), parts.end(), '/', '_');
      std::vector<std::string> w;
      std::istringstream in(parts);
      for (std::string x; in >> x;) w.push_back(x);
      if (static_cast<int>(w.size()) >= unique && w[static_cast<std::size_t>(unique - 1)][0] == '1') continue;
    }
    bool list;
    bool centric = true;
    // The group g is shared with the first pass and between rows, so it must be rebuilt for the
    // current symbol before centric is read.
    auto build = [&] {
      cs::Set_SpaceGroup(brtl::trim(HM), g);
      centric = g.Centred != 1;
    };
    if (search_centred_allowed && L != '?') {
      if (search_only_centred && HM[0] == 'P') continue;
      // With a known lattice, only groups with the same letter pass here, unless search_all is
      // set.
      if (search_all || HM[0] == L) {
        build();
        list = true;
        // Asking for centric and acentric together leaves nothing in this branch.
        if (search_only_centric) {
          if (!centric || search_only_acentric) list = false;
        } else if (search_only_acentric && centric) {
          list = false;
        }
      } else {
        // Groups of another lattice are listed only in a centred-only search; the primitive ones
        // were already skipped above.
        list = search_only_centred;
        if (list) build();
      }
    } else if (search_centred_allowed) {
      if (search_only_centred && HM[0] == 'P') continue;
      build();
      list = !(search_only_centric && !centric);
    } else {
      if (HM[0] != 'P' || search_only_centred) continue;
      build();
      list = !(search_only_centric && !centric);
    }
    if (!list) continue;
    ++listed;
    // The first setting that survives the filters is the most probable one, so best depends on the
    // sort order as well as on the filters.
    if (listed == 1) best = std::string(rec.Symbol_HM.view());
    if (out)
      WRITE_INFO(f::edit_i(listed, 3) + "." + f::edit_i(rec.Group_Number, 6) + std::string(19, ' ') + HM +
                 std::string(10, ' ') + hall + f::edit_i(absences[static_cast<std::size_t>(a - 1)], 8) +
                 std::string(8, ' ') + (centric ? "Y" : "N"));
  }
  // Without a GET request the search only reports; the code below replaces the job's symbol and
  // group.
  if (!search_get) return;
  if (listed == 0) {
    // The '?' marks the group as unknown: a later search reads it back as L = '?', and a later
    // request treats the lattice as not given.
    SPG_SYMBOL = "?";
    cs::Set_SpaceGroup("?", space_group);
    WRITE_INFO("   ");
    WRITE_INFO("   => NO SPACE GROUP FOUND !!");
    return;
  }
  std::string sym = lower_tail(padded(brtl::trim(best), 20));
  // The symbol and the group must be changed together, since L is taken from both: the group's
  // number and the symbol's first letter.
  SPG_SYMBOL = sym;
  if (out) WRITE_INFO("");
  WRITE_INFO("   => MOST PROBABLE SPACE GROUP: " + trimmed(sym));
  WRITE_INFO("");
  cs::Set_SpaceGroup(trimmed(sym), space_group);
}

namespace {

// Arguments are counted from 1. An index out of range gives an empty word, so callers may ask for
// arg(1) without checking nb_arg.
std::string arg(int i) {
  return i >= 1 && i <= nb_arg ? brtl::upper(brtl::trim(arg_string[static_cast<std::size_t>(i - 1)])) : "";
}

bool begins(const std::string& s, std::string_view p) { return s.compare(0, p.size(), p) == 0; }

// Also serves as the test of whether a word is a number.
bool read_real(const std::string& a, float& x) { return f::read_list(a, {x}) == f::read_ok; }

// The crystal-system code of a word, empty when it names none.
std::string system_word(const std::string& a, bool first) {
  // Long names match by their beginning, single letters only as the whole word. TRIC is accepted
  // here only after the first argument, because the caller handles it in first place.
  if (begins(a, "MONO") || a == "M") return "MONO";
  if (begins(a, "ORTHO") || a == "O") return "ORTHO";
  if (begins(a, "TETRA") || a == "T") return "TETRA";
  if (begins(a, "TRIG") || begins(a, "RHOMB") || a == "R") return "TRIG";
  if (begins(a, "HEXA") || a == "H") return "HEXA";
  if (begins(a, "CUB") || a == "C") return "CUB";
  if (!first && begins(a, "TRIC")) return "TRIC";
  return "";
}

// Turns the keyword's arguments into the flags and limits that SEARCH_SPGR reads, so it has to run
// before it.
void search_spgr_request(bool silent_get) {
  // The silent form only asks for the result to be installed; the other flags keep the values of
  // the previous request.
  if (silent_get) {
    search_get = true;
    return;
  }
  search_only_centric = search_only_acentric = search_get = false;
  // The defaults follow the job's group. An unknown group opens the search to everything, a known
  // centred one limits it to centred groups, and a known P group sets neither flag.
  bool known = space_group.Number != 0 && !begins(std::string(SPG_SYMBOL.view()), "?");
  search_all = !known;
  search_centred_allowed = true;
  search_only_centred = known && !begins(std::string(SPG_SYMBOL.view()), "P");
  search_only_mono = search_SG_only_mono;
  if (nb_arg == 0) return;
  for (int i = 1; i <= nb_arg; ++i)
    if (arg(i).size() >= 3 && begins(arg(i), "GET")) {
      search_get = true;
      break;
    }
  // Zero means not found. The positions are kept so that these words can be left out when the
  // numbers are looked for.
  int system_at = 0, lattice_at = 0;
  if (begins(arg(1), "TRIC")) {
    crystal_system_code = "TRIC";
    system_at = 1;
  } else {
    // The first word that names a system wins; if none does, crystal_system_code keeps its earlier
    // value.
    for (int i = 1; i <= nb_arg && system_at == 0; ++i) {
      std::string c = system_word(arg(i), i == 1);
      if (!c.empty()) {
        crystal_system_code = c;
        system_at = i;
      }
    }
  }
  for (int i = 1; i <= nb_arg && lattice_at == 0; ++i) {
    std::string a = arg(i);
    if (a == "ALL") {
      search_all = true;
      search_only_centred = search_only_mono = false;
      lattice_at = i;
    } else if (a == "P" || a == "ONLY_P") {
      search_centred_allowed = search_only_centred = false;
      lattice_at = i;
    } else if (a == "CENTERED" || a == "NOT_P" || a == "NO_P") {
      search_only_centred = true;
      search_all = false;
      lattice_at = i;
    } else if (a == "OMA" || a == "ONLY") {
      search_only_mono = true;
    } else if (a == "CENTRIC" || a == "ONLY_CENTRIC") {
      search_only_centric = true;
    } else if (a == "ACENTRIC" || a == "ONLY_ACENTRIC") {
      search_only_acentric = true;
    }
  }
  float x = 0;
  // With no system or lattice word the numbers go by position: the first argument is the sigma
  // limit and the second the threshold. An argument that is not a number leaves its limit
  // unchanged.
  if (system_at == 0 && lattice_at == 0) {
    if (read_real(arg(1), x)) SEARCH_I_sig = x;
    if (nb_arg >= 2 && read_real(arg(2), x)) SEARCH_threshold = x;
  } else if (nb_arg >= 2) {
    // Other words may stand before the numbers. "MONO GET 3 0.05" leaves GET, 3, 0.05; GET is
    // passed over, 3 becomes the sigma limit and 0.05 the threshold. Both numbers must be
    // adjacent, as the scan ends at the first word that is not one.
    std::vector<std::string> rest;
    for (int i = 1; i <= nb_arg; ++i)
      if (i != system_at && i != lattice_at) rest.push_back(arg(i));
    std::size_t j = 0;
    while (j < rest.size() && !read_real(rest[j], x)) ++j;
    if (j < rest.size()) SEARCH_I_sig = x;
    if (nb_arg >= 3 && j < rest.size()) {
      for (std::size_t t = j, n = 0; t < rest.size() && read_real(rest[t], x); ++t, ++n) {
        if (n == 0) SEARCH_I_sig = x;
        if (n == 1) SEARCH_threshold = x;
      }
    }
  }
}

}  // namespace

// Returns false only for a keyword that is not one of its own, so that the caller can tell. A
// refused short form still returns true, because its message has been printed.
bool RUN_SEARCH_SPGR_KEYWORD(std::string_view k) {
  static const std::string_view forms[] = {"SEARCH_SPGR", "SEARCH_SPACE_GROUP", "SEARCH_GROUP",
                                           "CHECK_SPGR",  "CHECK_SPACE_GROUP",  "GROSBEAK"};
  // The forms with "&" are accepted in any mode and skip the argument handling.
  bool silent = k == "&GSG" || k == "&SSG" || k == "&SGG";
  if (k == "GSG" || k == "SSG" || k == "SGG") {
    // Without "&" in expert mode only.
    if (!expert_mode) {
      WRITE_INFO("");
      WRITE_INFO(" > Unknown " + std::string(k) + " keyword !");
      WRITE_INFO("");
      return true;
    }
    silent = true;
  }
  if (!silent && std::find(std::begin(forms), std::end(forms), k) == std::end(forms)) return false;
  search_spgr_request(silent);
  SEARCH_SPGR(details_on_screen ? "out" : "no_out");
  return true;
}

}  // namespace tessor
