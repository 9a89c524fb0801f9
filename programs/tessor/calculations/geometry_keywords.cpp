// The keyword side of the geometry requests: what DIST and its variants,
// DIFF, ANG and BARY store in the request lists, and the actions that the
// interactive dispatcher runs for them.
#include <string>

#include "brtl_format.h"
#include "brtl_text.h"
#include "tessor_calculations.h"
#include "tessor_cartesian.h"
#include "tessor_command_state.h"
#include "tessor_dist.h"
#include "tessor_io_console.h"
#include "tessor_parser.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_structure.h"

namespace tessor {

namespace {

// Takes argument numbers from 1 and gives the word without its padding. i must lie between 1 and
// arg_string.size(), as nothing is checked here.
std::string arg(int i) { return std::string(brtl::trim(arg_string[static_cast<std::size_t>(i - 1)])); }
// Reads an argument as an atom label bounded by the length of GeomLabel, where arg returns the
// whole word. The same limits on i apply.
std::string label_arg(int i) {
  std::string v;
  read_free_text(arg_string[static_cast<std::size_t>(i - 1)], GeomLabel::length, v);
  return v;
}

// The last geometry line was refused: its action must not list an earlier request.
bool line_refused = false;

void message(std::string_view text) {
  WRITE_INFO("");
  WRITE_INFO(text);
  WRITE_INFO("");
}
void no_cell_for_distances() { message("  CELL keyword is mandatory for interatomic distance calculations"); }
// Reports a full list. The callers test the capacity before they change a count, so the entries
// already stored remain usable after this message.
void list_full(std::string_view what, int capacity) {
  message("  !! Too many " + std::string(what) + " (max. = " + std::to_string(capacity) + "): line not taken !!");
}

// Adds a pair to a distance or difference list, or starts the list anew.
bool add_pair(int& count, std::array<GeomLabel, MAX_DIST_PAIRS + 1>& l1, std::array<GeomLabel, MAX_DIST_PAIRS + 1>& l2,
              std::string_view what) {
  // A typed keyword starts the list again at slot 1, while lines from elsewhere add up: with three
  // pairs stored, n is 1 in the first case and 4 in the second. Slot 0 is unused, hence the
  // arrays' extra element.
  const int n = keyword_typed ? 1 : count + 1;
  if (n > MAX_DIST_PAIRS) {
    list_full(what, MAX_DIST_PAIRS);
    return false;
  }
  count = n;
  l1[static_cast<std::size_t>(n)] = label_arg(1);
  l2[static_cast<std::size_t>(n)] = label_arg(2);
  return true;
}

// The argument count and the cell that the one-pair distance forms need.
bool distance_line_usable(int needed, std::string_view name) {
  // The count is tested before the cell, so a line that is too short is told as such whether or
  // not a cell is known.
  if (nb_arg < needed) {
    CHECK_ARG_NB(std::to_string(needed), name);
    return false;
  }
  if (!CELL_KNOWN) {
    no_cell_for_distances();
    return false;
  }
  return true;
}

// Serves both the factor and the added-length forms: the caller passes the flag and the value to
// fill, and has lowered all three variant flags beforehand. GET_ARG_ABX separates the number from
// the two labels.
bool read_dist_variant(std::string_view name, bool& flag, float& value) {
  if (!distance_line_usable(3, name)) return false;
  std::string a, b;
  bool ok = false;
  GET_ARG_ABX(std::span<const std::string>(arg_string.data(), static_cast<std::size_t>(nb_arg)), value, a, b, ok);
  if (!ok) {
    message(" ! Wrong arguments for " + std::string(name == "DIST_+" ? "DIST_plus" : name) + " keyword !");
    return false;
  }
  // A variant holds a single pair and takes over the list of plain DIST, so pairs gathered earlier
  // are replaced, not extended.
  nb_dist_pairs = 1;
  dist_atom_1[1] = a;
  dist_atom_2[1] = b;
  flag = true;
  return true;
}

bool read_dha() {
  if (!distance_line_usable(2, "DHA")) return false;
  // The distance is optional and falls back on the value in force. It is read into a copy, so an
  // unreadable word leaves dist_dha_value alone.
  float v = dist_dha_value;
  if (nb_arg >= 3 && !read_free_real(arg_string[2], v)) {
    CHECK_ARG_NB("uncorrect", "DHA");
    return false;
  }
  dist_dha_value = v;
  nb_dist_pairs = 1;
  dist_atom_1[1] = label_arg(1);
  dist_atom_2[1] = label_arg(2);
  dist_dha_on = true;
  return true;
}

// Accepts three or four atoms and keeps one request, which replaces the earlier one. The caller
// turns the result into line_refused, on which the action depends.
bool read_angle() {
  if (nb_arg < 3) {
    CHECK_ARG_NB("", "ANG");
    return false;
  }
  if (!CELL_KNOWN) {
    message("  CELL keyword is mandatory for interatomic angle calculation");
    return false;
  }
  if (nb_arg > 4) {
    message("    ... uncorrect list of atoms ...");
    // Too many atoms also empties the stored request, unlike the two refusals above, which leave
    // it in place.
    nb_ang_entries = 0;
    return false;
  }
  nb_ang_entries = 1;
  ang_atom_1[1] = label_arg(1);
  ang_atom_2[1] = label_arg(2);
  ang_atom_3[1] = label_arg(3);
  // "ZZZ" fills the fourth place when three atoms are given, so the stored entry has a text there
  // in both cases.
  ang_atom_4[1] = nb_arg == 4 ? label_arg(4) : std::string("ZZZ");
  return true;
}

// BARY: "ALL", a list of labels, or a range "C31 > C35" (followed by more labels).
bool read_centroid() {
  // Lowered before any test, so that a refused line leaves nothing for the action to run, even
  // though groups from earlier lines stay in the list.
  bary_on = false;
  std::vector<std::string> labels;
  if (nb_arg == 1 && arg(1) == "ALL") {
    if (nb_atoms == 0) {
      WRITE_INFO("! No input atoms !");
      return false;
    }
    // The capacity is tested before the labels are copied; a structure with too many atoms is
    // refused whole, not cut short.
    if (nb_atoms > MAX_BARY_LABELS) {
      list_full("atoms for one centroid", MAX_BARY_LABELS);
      return false;
    }
    for (int i = 1; i <= nb_atoms; ++i) labels.push_back(atom_label[static_cast<std::size_t>(i)].str().substr(0, 8));
  } else if (nb_arg < 2) {
    CHECK_ARG_NB("at least 2", "BARY");
    return false;
  } else {
    // All words are taken as labels first. If the line turns out to be a range, the first three
    // are replaced by the expansion and the rest kept.
    for (int i = 1; i <= nb_arg; ++i) labels.push_back(label_arg(i));
    // The sign is looked for at the start of the second word, so the range has to be typed with a
    // blank before it, as in "C31 > C35".
    if (nb_arg >= 3 && arg(2).substr(0, 1) == ">") {
      const std::string first = arg(1), last = arg(3);
      // Splits the label at its first digit or sign: "C31" gives p = 1, prefix "C" and number 31.
      // The last label must start with the same prefix, so "C31 > N35" is refused.
      const std::size_t p = first.find_first_of("0123456789+-");
      const std::string prefix = first.substr(0, p == std::string::npos ? first.size() : p);
      if (last.substr(0, prefix.size()) != prefix) {
        WRITE_INFO("! Wrong atomic labels !");
        return false;
      }
      float k1 = 0.0f, k2 = 0.0f;
      // The npos test comes first because substr would throw on that position. The comparisons
      // with the int values refuse fractions, as the loop below counts in whole steps.
      if (p == std::string::npos || !read_free_real(first.substr(p), k1) ||
          !read_free_real(last.substr(prefix.size()), k2) || k1 != static_cast<int>(k1) || k2 != static_cast<int>(k2)) {
        CHECK_ARG_NB("uncorrect", "BARY");
        return false;
      }
      // Equal ends are refused as well, so a range covers at least two atoms.
      if (k1 >= k2) {
        WRITE_INFO("! Wrong atomic labels !");
        return false;
      }
      // Both ends count: 31 to 35 is 5 labels. The test adds the words after the range, so "C31 >
      // C35 N1" makes 5 + 4 - 3 = 6, and it stands before the loop to keep a huge range from being
      // built.
      const long span = static_cast<long>(k2) - static_cast<long>(k1) + 1;
      if (span + nb_arg - 3 > static_cast<long>(arg_string.size())) {
        list_full("labels in a range (arguments)", static_cast<int>(arg_string.size()));
        return false;
      }
      std::vector<std::string> expanded;
      for (long n = static_cast<long>(k1); n <= static_cast<long>(k2); ++n)
        expanded.push_back(brtl::pad(prefix + std::to_string(n), 8).substr(0, 8));
      // The first three words are the two ends and the sign, which the expansion stands for;
      // nb_arg >= 3 makes the offset valid.
      expanded.insert(expanded.end(), labels.begin() + 3, labels.end());
      labels = std::move(expanded);
    }
  }
  // Groups add up from line to line in this function, typed or not, so the limit is on all those
  // held so far.
  if (nb_bary_lists >= MAX_BARY_GROUPS) {
    list_full("centroid groups", MAX_BARY_GROUPS);
    return false;
  }
  const auto g = static_cast<std::size_t>(++nb_bary_lists);
  bary_list_count[g] = static_cast<int>(labels.size());
  // An empty label takes slot 0 so that the atoms count from 1. Three labels thus give a count of
  // 3 and a vector of 4.
  bary_labels[g].assign(1, GeomLabel());
  for (const auto& l : labels) bary_labels[g].emplace_back(l);
  bary_on = true;
  return true;
}

// DIR_ANG and REC_ANG: two vectors, six numbers.
void read_vector_pair(std::string_view name, int& count, std::array<std::array<brtl::Vec3f, 2>, MAX_VECTOR_PAIRS + 1>& pairs,
                      bool& requested) {
  // The request is withdrawn first and raised again at the very end, so that any return in between
  // stops the angle calculation.
  requested = false;
  // Typed at the keyboard, the pair replaces the list; otherwise it goes after those already
  // stored.
  const int n = keyboard_input ? 1 : count + 1;
  if (n > MAX_VECTOR_PAIRS) {
    list_full("vector pairs", MAX_VECTOR_PAIRS);
    return;
  }
  if (nb_arg < 6) CHECK_ARG_NB("6", name);
  std::array<float, 6> v{};
  int got = 0;
  if (brtl::fmt::read_list(arg_line, {std::span<float>(v.data(), v.size())}, &got) != brtl::fmt::read_ok &&
      nb_arg >= 6)
    CHECK_ARG_NB("uncorrect", name);
  // Components of a direction or of a plane's indices: a coordinate bound
  // for the direct vectors, the bound of an index for the reciprocal ones.
  const double bound = name == "REC_ANG" ? 9999.0 : static_cast<double>(max_fractional_coordinate);
  for (int i = 0; i < 6; ++i) {
    const float x = v[static_cast<std::size_t>(i)];
    // The word as typed is quoted when six values were read and that argument exists; otherwise
    // words and values may not correspond, and the number itself is printed.
    const std::string word = i < nb_arg && got == 6 ? std::string(brtl::trim(arg_string[static_cast<std::size_t>(i)]))
                                                   : brtl::fmt::format_line("(G0)", {x});
    if (!KEYWORD_VALUE_IN_RANGE(x, -bound, bound, name, word)) return;
  }
  // The count and the pair change after all six components have passed the range test, so a
  // refused line leaves the earlier pairs intact.
  count = n;
  pairs[static_cast<std::size_t>(n)] = {brtl::Vec3f{v[0], v[1], v[2]}, brtl::Vec3f{v[3], v[4], v[5]}};
  requested = true;
}

// Stores the atoms of one plane in slots from 1. As with the vector pairs, keyboard input starts
// again at the first plane and other input adds a plane, up to MAX_PLANES.
void read_plane() {
  PLANE_REQUESTED = false;
  const int n = keyboard_input ? 1 : nb_planes + 1;
  if (n > MAX_PLANES) {
    list_full("planes", MAX_PLANES);
    return;
  }
  nb_planes = n;
  const auto p = static_cast<std::size_t>(n);
  // Labels beyond the capacity are dropped without a message, and the count stored is that of the
  // labels kept.
  plane_nb_atoms[p] = std::min(nb_arg, MAX_PLANE_LABELS);
  for (int j = 1; j <= plane_nb_atoms[p]; ++j) plane_atom_labels[p][static_cast<std::size_t>(j)] = label_arg(j);
  PLANE_REQUESTED = true;
}

// Takes five atom labels and up to three optional radii. The two flags fall first, so an
// incomplete or unreadable line leaves no request for the action.
void read_tolman() {
  tolman_defined = tolman_vdw_given = false;
  if (nb_arg < 5) {
    CHECK_ARG_NB("5", "TOLMAN_ANGLE");
    return;
  }
  // -1 marks a radius that was not given. Arguments 6, 7 and 8 go to slots 1, 2 and 3, with slot 0
  // unused: two radii fill slots 1 and 2 and leave -1 in slot 3.
  std::array<float, 4> radii{-1.0f, -1.0f, -1.0f, -1.0f};
  for (int j = 6; j <= std::min(nb_arg, 8); ++j)
    if (!read_free_real(arg_string[static_cast<std::size_t>(j - 1)], radii[static_cast<std::size_t>(j - 5)])) {
      CHECK_ARG_NB("uncorrect", "TOLMAN_ANGLE");
      return;
    }
  // Labels and radii are stored after the radii have been read, so a bad number doesn't mix a new
  // request with an old one.
  nb_tolman = 1;
  for (int k = 1; k <= 5; ++k) tolman_labels[static_cast<std::size_t>(k)] = label_arg(k);
  tolman_vdw = radii;
  tolman_vdw_given = nb_arg > 5;
  tolman_defined = true;
}

// Gives false for a word shorter than the prefix, since substr stops at the end of s.
bool begins(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// CONN: option words, distance limits, then the mode and the centre.
void read_connectivity() {
  // The modes and options hold for one line, so they are all lowered here. The limits conn_dmin
  // and conn_dmax are not, and keep their values unless the line sets them.
  conn_all = conn_all_species = conn_only_species = conn_self = conn_angles = conn_condensed = false;
  conn_exclude_on = conn_ligand_on = conn_bvs = conn_shape = conn_volume = false;
  conn_bond_distributions = true;
  CONN_CIF_BOND_COUNT = 0;
  std::span<std::string> args(arg_string.data(), arg_string.size());
  // Looks for one option word among the arguments. With an empty list it answers false without a
  // search.
  auto option = [&](std::string_view word) {
    bool found = false;
    if (nb_arg > 0) TEST_ARG_STRING(word, args, nb_arg, found);
    return found;
  };
  if (option("BVS")) conn_bvs = true;
  if (option("SHAPE")) conn_shape = true;
  if (option("VOL")) conn_volume = true;
  if (option("ANG")) conn_angles = true;
  if (option("CONDENSED") || option("SHORT")) conn_condensed = true;
  if (option("NO_BD")) conn_bond_distributions = false;
  // Has to come after the other options: SELF switches off the angles, BVS, shape and volume that
  // the same line may have raised, but keeps the condensed form.
  if (option("SELF") || option("AUTO")) {
    conn_self = true;
    conn_all = conn_all_species = conn_only_species = conn_angles = conn_exclude_on = false;
    conn_bvs = conn_shape = conn_volume = false;
  }
  // The fallbacks for a limit that is unreadable or out of bounds, and for a pair of limits that
  // contradict each other.
  const float dmin_default = CONN_dmin_ini, dmax_default = CONNECTIVITY_dmax;
  auto limits = [&]() {
    // "MIN=" and "MAX=": the last one of each wins and is taken out of the list
    for (const char* key : {"MIN=", "MAX="}) {
      const bool is_min = key[1] == 'I';
      int last = 0;
      // Five characters mean at least one after the equals sign, so a bare "MIN=" is not taken as
      // a limit.
      for (int i = 1; i <= nb_arg; ++i)
        if (arg(i).size() >= 5 && begins(arg(i), key)) last = i;
      if (last == 0) continue;
      float v = 0.0f;
      // The value starts after the four characters of the key. A minimum below 0.05 or a maximum
      // above 25.0 counts as unreadable: "MAX=30" gives the default maximum.
      const bool ok = read_free_real(arg(last).substr(4), v);
      if (is_min)
        conn_dmin = ok && v >= 0.05f ? v : dmin_default;
      else
        conn_dmax = ok && v <= 25.0f ? v : dmax_default;
      // Closes the gap so that the mode and centre can be found by position. If "MIN=1.2" is the
      // second of three words, the third moves to slot 2, slot 3 is blanked and nb_arg becomes 2.
      for (int j = last; j < nb_arg; ++j) arg_string[static_cast<std::size_t>(j - 1)] = arg_string[static_cast<std::size_t>(j)];
      arg_string[static_cast<std::size_t>(nb_arg - 1)].assign(64, ' ');
      --nb_arg;
    }
  };
  if (nb_arg == 0) {
    conn_all = true;
  } else {
    limits();
    // A line made of limits alone is now empty and means all atoms, like a line without arguments.
    if (nb_arg == 0) {
      conn_all = true;
    } else {
      // "NO_H" excludes H. NO_BD has the same form but is an option, so it is left out, and the
      // length test asks for a name after the prefix. The last exclusion on the line wins.
      for (int i = 1; i <= nb_arg; ++i)
        if (arg(i) != "NO_BD" && arg(i).size() >= 4 && begins(arg(i), "NO_")) {
          conn_exclude_on = true;
          conn_excluded = arg(i).substr(3);
        }
      // The first remaining word sets the mode: "ALL_CU" and "ONLY_CU" both store CU as the
      // species under different flags. Any other word is the label of the central atom, for which
      // no mode flag is raised.
      const std::string a1 = arg(1);
      if (a1 == "ALL") {
        conn_all = true;
      } else if (a1.size() >= 5 && begins(a1, "ALL_")) {
        conn_all_species = true;
        conn_species = a1.substr(4);
      } else if (a1.size() >= 6 && begins(a1, "ONLY_")) {
        conn_only_species = true;
        conn_species = a1.substr(5);
      } else {
        conn_atom_label = label_arg(1);
      }
      if (nb_arg >= 2) {
        const std::string a2 = arg(2);
        if (a2.size() >= 3 && (begins(a2, "L_") || begins(a2, "L="))) {
          conn_ligand_on = true;
          conn_ligand = a2.substr(2);
        } else if (a2.size() >= 3 && (begins(a2, "LIGAND_") || begins(a2, "LIGAND="))) {
          conn_ligand_on = true;
          conn_ligand = a2.substr(std::min<std::size_t>(7, a2.size()));
        }
        // With no exclusion or ligand and the distributions left on, the last word is tried as the
        // maximum distance: "C1 2.5" sets 2.5. Outside 0.1 to 25.0, or unreadable, it gives the
        // default.
        if (!conn_exclude_on && !conn_ligand_on && conn_bond_distributions) {
          float v = 0.0f;
          conn_dmax = read_free_real(arg(nb_arg), v) && v >= 0.1f && v <= 25.0f ? v : dmax_default;
        }
      }
    }
  }
  // Limits that cross would select no distance, so both return to their defaults: keeping one of
  // them could still leave the pair crossed.
  if (conn_dmin > conn_dmax) {
    conn_dmin = dmin_default;
    conn_dmax = dmax_default;
  }
  conn_on = true;
}

// Keeps the line as text, moved to the left, without looking at its parameters. Lines add up from
// slot 1, and one beyond the capacity is refused without touching the others.
void read_bond_valence_parameters() {
  if (nb_bvpar >= MAX_BVPAR_LINES) {
    list_full("BVPAR lines", MAX_BVPAR_LINES);
    return;
  }
  bvpar_lines[static_cast<std::size_t>(++nb_bvpar)] = brtl::adjustl(arg_line);
}

// CREATE_XYZ and CREATE_PDB: "OUT..." shows the records, "FILE=name" gives
// the file name, kept for later lines of the same keyword.
void read_cartesian_file_request(bool& requested, Text256& file_name) {
  // Both file keywords share this echo flag, and the Cartesian atom list reads it too. It is
  // lowered here so that OUT holds for the present request, while the file name is left alone
  // unless a new one is given.
  ECHO_OUTPUT_FILE = false;
  requested = true;
  for (int i = 1; i <= nb_arg; ++i) {
    const std::string a = arg(i);
    if (begins(a, "OUT")) ECHO_OUTPUT_FILE = true;
    std::string v;
    if (begins(a, "FILE=") && read_free_text(std::string_view(a).substr(5), 256, v)) file_name = AS_TYPED(brtl::trim(v));
  }
}

// WRITE_CELL and WC: the Cartesian form and its frame.  WC starts from the
// plain listing, WRITE_CELL only when it has arguments.
void read_cell_listing_request(bool expert_form) {
  if (nb_arg > 0) CELL_CART_LISTING = false;
  for (int i = 1; i <= nb_arg; ++i) {
    const std::string a = arg(i);
    if (!begins(a, "CART")) continue;
    CELL_CART_LISTING = true;
    // WC asks for the underscore, as in "CART_A"; the other spellings accept any character in that
    // place. Without a valid letter the frame stays as it was, and the length test guards the
    // index reads.
    if (a.size() >= 6 && (!expert_form || a[4] == '_') && (a[5] == 'A' || a[5] == 'C')) {
      CARTESIAN_FRAME.TYPE = std::string(1, a[5]);
      CARTESIAN_FRAME.STRING = a[5] == 'A' ? "a // x" : "c // x";
    }
  }
  WRITE_CELL_REQUESTED = true;
}

}  // namespace

// Stores the arguments of keyword k for RUN_GEOMETRY_KEYWORD to act on. True means that the
// keyword is one of this group, even if its line was refused; whether there is anything to run is
// told by line_refused or by the request flag of the keyword. MATMUL has no branch here, as its
// action takes nothing from this step.
bool IDENTIFICATION_GEOMETRY_KEYWORDS(std::string_view k) {
  if (k == "CREATE_XYZ") {
    read_cartesian_file_request(keyword_create_XYZ, XYZ_FILE);
    return true;
  }
  if (k == "CREATE_PDB") {
    read_cartesian_file_request(keyword_create_PDB, PDB_FILE);
    return true;
  }
  if (one_of(k, {"WRITE_CELL", "OUTPUT_CELL", "&WC"})) {
    read_cell_listing_request(false);
    return true;
  }
  if (k == "WC") {
    // an expert keyword: unknown to the user mode
    if (Expert_mode)
      read_cell_listing_request(true);
    else
      unknown_keyword = true;
    // The keyword is claimed in both modes; unknown_keyword, not the result, carries the refusal
    // in user mode.
    return true;
  }
  if (one_of(k, {"DIST", "DISTANCE", "ATOMIC_DISTANCE"})) {
    // The four distance keywords end in the same CALCUL_DISTANCES call without arguments, so a
    // variant flag from an earlier line must not survive into this one.
    dist_mult_on = dist_plus_on = dist_dha_on = false;
    // Assumed refused until add_pair succeeds, which covers the two branches that just print a
    // message.
    line_refused = true;
    if (nb_arg < 2)
      CHECK_ARG_NB("2", "DIST");
    else if (!CELL_KNOWN)
      no_cell_for_distances();
    else
      line_refused = !add_pair(nb_dist_pairs, dist_atom_1, dist_atom_2, "distance pairs");
    return true;
  }
  if (one_of(k, {"DIST_MULT", "DIST_X"})) {
    dist_mult_on = dist_plus_on = dist_dha_on = false;
    line_refused = !read_dist_variant("DIST_MULT", dist_mult_on, dist_mult_factor);
    return true;
  }
  if (one_of(k, {"DIST_PLUS", "DIST_+"})) {
    dist_mult_on = dist_plus_on = dist_dha_on = false;
    line_refused = !read_dist_variant("DIST_+", dist_plus_on, dist_plus_value);
    return true;
  }
  if (one_of(k, {"DIST_DHA", "DHA", "POS_H", "CALC_POS_H"})) {
    dist_mult_on = dist_plus_on = dist_dha_on = false;
    line_refused = !read_dha();
    return true;
  }
  if (one_of(k, {"DIFF", "DIFFERENCE", "DIFF_CALC", "DIFFERENCE_CALCULATION"})) {
    // Differences have a flag of their own instead of line_refused, and ask for no cell.
    diff_on = false;
    if (nb_arg < 2)
      CHECK_ARG_NB("2", "DIFFERENCE");
    else
      diff_on = add_pair(nb_diff_pairs, diff_atom_1, diff_atom_2, "difference pairs");
    return true;
  }
  if (one_of(k, {"ANG", "ANGLE"})) {
    line_refused = !read_angle();
    return true;
  }
  if (one_of(k, {"BARY", "CENTROID"})) {
    // The result can be dropped because bary_on tells the action the same thing.
    read_centroid();
    return true;
  }
  if (one_of(k, {"CONN", "CONNECT", "CONNECTIVITY"})) {
    read_connectivity();
    return true;
  }
  if (one_of(k, {"BVPAR", "BVPARM", "BVPARAM"})) {
    read_bond_valence_parameters();
    return true;
  }
  if (one_of(k, {"PLANE", "PLAN"})) {
    read_plane();
    return true;
  }
  if (one_of(k, {"DIR_ANG", "DIRANG", "DIRECT_ANGLE"})) {
    read_vector_pair("DIR_ANG", nb_dir_ang_pairs, dir_ang_vectors, DIR_ANG_REQUESTED);
    return true;
  }
  if (one_of(k, {"REC_ANG", "RECANG", "RECIPROCAL_ANGLE"})) {
    read_vector_pair("REC_ANG", nb_rec_ang_pairs, rec_ang_vectors, REC_ANG_REQUESTED);
    return true;
  }
  if (one_of(k, {"TOLMAN_CONE_ANGLE", "TOLMAN_CONE", "TOLMAN_ANGLE", "CONE_ANGLE", "CONE", "TOLMAN"})) {
    read_tolman();
    return true;
  }
  return false;
}

// Runs the action of keyword k on what was stored for it. The stored lists outlive a line, so a
// count above zero doesn't prove that the last line was good; the refusal and request flags are
// tested with it. An action held back by them prints nothing, as the decoding has given its
// message.
bool RUN_GEOMETRY_KEYWORD(std::string_view k) {
  if (k == "CREATE_XYZ") {
    if (keyword_create_XYZ) WRITE_ATOM_LIST_CART();
    return true;
  }
  if (k == "CREATE_PDB") {
    if (keyword_create_PDB) WRITE_ATOM_LIST_PDB();
    return true;
  }
  if (one_of(k, {"WRITE_CELL", "OUTPUT_CELL", "&WC", "WC"})) {
    // The mode is tested again for WC because the request flag is shared by all the spellings and
    // may have been raised by another one.
    if (!WRITE_CELL_REQUESTED || (k == "WC" && !Expert_mode)) return true;
    if (!CELL_KNOWN) {
      message("  Cell parameters has to be known for WRITE_CELL keyword");
    } else if (CELL_CART_LISTING) {
      WRITE_CRYSTAL_CELL_CART();
    } else {
      VOLUME_CALCULATION("out");
    }
    return true;
  }
  if (one_of(k, {"DIST", "DISTANCE", "ATOMIC_DISTANCE"})) {
    if (!line_refused && nb_dist_pairs > 0 && CELL_KNOWN) CALCUL_DISTANCES();
    return true;
  }
  if (one_of(k, {"DIST_MULT", "DIST_X"})) {
    // Besides the shared tests, the variant's own flag must be up, so the keyword can't run on a
    // pair left by plain DIST.
    if (!line_refused && dist_mult_on && nb_dist_pairs > 0 && CELL_KNOWN) CALCUL_DISTANCES();
    return true;
  }
  if (one_of(k, {"DIST_PLUS", "DIST_+"})) {
    if (!line_refused && dist_plus_on && nb_dist_pairs > 0 && CELL_KNOWN) CALCUL_DISTANCES();
    return true;
  }
  if (one_of(k, {"DIST_DHA", "DHA", "POS_H", "CALC_POS_H"})) {
    if (!line_refused && dist_dha_on && nb_dist_pairs > 0 && CELL_KNOWN) CALCUL_DISTANCES();
    return true;
  }
  if (one_of(k, {"DIFF", "DIFFERENCE", "DIFF_CALC", "DIFFERENCE_CALCULATION"})) {
    if (diff_on && nb_diff_pairs > 0) CALCUL_DIFFERENCES();
    return true;
  }
  if (one_of(k, {"ANG", "ANGLE"})) {
    if (!line_refused && nb_ang_entries > 0 && CELL_KNOWN) CALCUL_ANGLES();
    return true;
  }
  if (one_of(k, {"BARY", "CENTROID"})) {
    if (bary_on && nb_bary_lists > 0) CALCUL_BARYCENTRE();
    return true;
  }
  if (one_of(k, {"PLANE", "PLAN"})) {
    if (PLANE_REQUESTED && nb_planes > 0) CALCUL_PLANE();
    return true;
  }
  if (one_of(k, {"DIR_ANG", "DIRANG", "DIRECT_ANGLE"})) {
    if (DIR_ANG_REQUESTED && nb_dir_ang_pairs > 0) CALCUL_VECTOR_ANGLE("direct");
    return true;
  }
  if (one_of(k, {"REC_ANG", "RECANG", "RECIPROCAL_ANGLE"})) {
    if (REC_ANG_REQUESTED && nb_rec_ang_pairs > 0) CALCUL_VECTOR_ANGLE("reciprocal");
    return true;
  }
  if (one_of(k, {"CONN", "CONNECT", "CONNECTIVITY"})) {
    // The needs are checked here and not while decoding, so a CONN line is stored even without
    // them. One message is given at a time, in the order cell, space group, atoms.
    const char* missing = !CELL_KNOWN   ? " CELL keyword is mandatory for connectivity calculations"
                          : !SPGR_KNOWN ? " SPGR keyword is mandatory for connectivity calculations"
                          : nb_atoms == 0 ? " ATOM keyword is mandatory for connectivity calculations"
                                          : nullptr;
    if (missing) {
      message(missing);
    } else if (conn_on) {
      CALCUL_CONNECTIVITY_ATOM();
    }
    return true;
  }
  // The lines were stored while decoding and there is nothing to run, but the keyword still has to
  // be claimed.
  if (one_of(k, {"BVPAR", "BVPARM", "BVPARAM"})) return true;
  if (k == "MATMUL") {
    MULTI_MATRIX();
    return true;
  }
  if (one_of(k, {"TOLMAN_CONE_ANGLE", "TOLMAN_CONE", "TOLMAN_ANGLE", "CONE_ANGLE", "CONE", "TOLMAN"})) {
    if (tolman_defined && nb_tolman > 0) CALCUL_TOLMAN_CONE_ANGLE();
    return true;
  }
  return false;
}

}  // namespace tessor
