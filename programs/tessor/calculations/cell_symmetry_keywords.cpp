// The keyword side of the cell, space-group and symmetry requests: what
// each keyword stores, and the action that the interactive dispatcher runs.
#include <string>

#include "BRTL_String_Utilities_files.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "tessor_calculations.h"
#include "tessor_transf.h"
#include "tessor_cartesian.h"
#include "tessor_command_state.h"
#include "tessor_io_console.h"
#include "tessor_files.h"
#include "tessor_parser.h"
#include "tessor_recip_chem.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_structure.h"
#include "tessor_stubs.h"

namespace tessor {

namespace CELL_SYMMETRY_MODULE {

// Puts the state shared by this file's two public functions back to nothing known and nothing
// requested. A keyword passes first through IDENTIFICATION_CELL_SYMMETRY_KEYWORDS, which decodes
// its arguments into these flags and arrays, then through RUN_CELL_SYMMETRY_KEYWORD, which reads
// them to choose a calculation. A flag left raised here would let a later run act on data of an
// earlier session, so a new request flag or value array of this group belongs in this reset too.
void CELL_SYMMETRY_INIT() {
  reciprocal_unit_cell = {};
  reciprocal_cell = {};
  reciprocal_volume = 0.0f;
  orth_matrix = reciprocal_orth_matrix = metric_tensor = reciprocal_metric_tensor = {};
  niggli_cell = {};
  niggli_requested = false;
  SPG = BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE{};
  installed_symbol.clear();
  list_sg_system.fill(false);
  list_sg_lattice.fill(false);
  list_sg_laue.fill(false);
  list_sg_on = false;
  write_symm_op_on = write_symm_op_shelx = write_symm_op_spf = write_symm_op_spf_x = false;
  write_symm_op_one_line = write_symm_op_condensed = apply_symm_op_on = false;
  site_info_on = site_info_pcr = site_info_pcr_mag = site_info_all = false;
  site_info_label_count = 0;
  for (auto& l : site_info_label) l = "";
  cell_atoms.clear();
  supercell_made = false;
  supercell_sub_cell = supercell_cell = UNIT_CELL_TYPE{};
  // clear() keeps the vector's capacity, so the request to shrink is what may give the memory of a
  // large atom list back.
  cell_atoms.shrink_to_fit();
  UB_matrix = {};
  therm_defined = therm_aniso = therm_u_iso = therm_b_iso = false;
  nb_therm_values = 0;
  therm_values = {};
  adp_eigen_listing_on = false;
  adp_eigen_message = "";
}

}  // namespace CELL_SYMMETRY_MODULE

// The message of a listing keyword whose data are not known yet.
static void listing_refused(std::string_view text) {
  WRITE_INFO("");
  WRITE_INFO(text);
  WRITE_INFO("");
}

// Both tests count: SPGR_KNOWN may be true for a group held just by its operators, and the
// positive number is what marks a group of the tables.
bool SPACE_GROUP_DEFINED() { return SPGR_KNOWN && SPG.Number > 0; }

// The wider test, for work that needs symmetry operators but no table entry. Use
// SPACE_GROUP_DEFINED where the group number itself is needed, as the STAR_K branch does.
bool STRUCTURE_HAS_SPACE_GROUP() { return SPACE_GROUP_DEFINED() || (SPGR_KNOWN && group_has_operators()); }

// Returns a unit ready for writing, or -1 when no unit is free or the opening fails, so callers
// must test the result before writing. The unit belongs to the caller until read_scratch_unit
// takes it over and closes it.
int open_scratch_unit() {
  int u = -1;
  BRTL_String_Utilities::get_logunit(u);
  // u starts at -1, so a search that leaves it untouched is also taken as a failure.
  if (u < 0) return -1;
  namespace bu = brtl::units;
  // It takes a listing of the library's (the connectivity), which keeps the
  // asterisks of a value too wide for its column as every listing does.
  bu::OpenSpec spec{bu::Status::Scratch, bu::Action::ReadWrite};
  spec.listing = true;
  if (bu::open(u, "", spec) != bu::io_ok) return -1;
  return u;
}

// Ends the life of a unit from open_scratch_unit: the text is flushed, read back from the top and
// the unit closed, so its number must not be used afterwards. Reading stops at the first status
// other than io_ok, and the lines gathered up to there are returned.
std::vector<std::string> read_scratch_unit(int unit) {
  namespace bu = brtl::units;
  std::vector<std::string> lines;
  // The flush has to come before the rewind, so that lines still in the buffer are part of what is
  // read back.
  bu::flush(unit);
  bu::rewind(unit);
  std::string l;
  while (bu::read_line(unit, l) == bu::io_ok) lines.push_back(l);
  bu::close(unit);
  return lines;
}

namespace {

// Arguments are numbered from 1 while arg_string starts at 0, so i must lie between 1 and
// arg_string.size(); there is no check here, and the loops below bound i themselves.
std::string arg(int i) { return std::string(brtl::trim(arg_string[static_cast<std::size_t>(i - 1)])); }
// substr stops at the end of s, so a word shorter than the prefix compares unequal instead of
// reading past its end.
bool begins(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// CELL_ESD: 1, 2, 3 or 6 standard deviations.
bool read_cell_esd() {
  // Counts the words of the raw line, not nb_arg, because read_list below reads that same line.
  int n = COUNT_WORDS(arg_line);
  std::array<float, 6> v{};
  int got = 0;
  // The test on n must stay first: it keeps the span within the six floats of v. A line that
  // yields fewer numbers than it has words is refused through got.
  bool ok = (n == 1 || n == 2 || n == 3 || n == 6) &&
            brtl::fmt::read_list(arg_line, {std::span<float>(v.data(), static_cast<std::size_t>(n))}, &got) ==
                brtl::fmt::read_ok &&
            got == n;
  if (!ok) {
    WRITE_INFO("  !! Wrong input ESD cell parameters !!");
    WRITE_INFO("");
    return false;
  }
  // A standard deviation is not negative; that of a length stays within the
  // longest cell edge, that of an angle within a half turn.
  for (int i = 0; i < n; ++i)
    if (!KEYWORD_VALUE_IN_RANGE(v[static_cast<std::size_t>(i)], 0.0, i < 3 ? max_cell_length : 180.0, "CELL_ESD",
                                i < nb_arg ? arg(i + 1) : brtl::fmt::format_line("(G0)", {v[static_cast<std::size_t>(i)]})))
      return false;
  // One value serves all three edges; with two, the first serves a and b and the second c. So
  // "0.002 0.003" gives edges 0.002 0.002 0.003. The angles stay at zero unless all six values are
  // given.
  brtl::Vec3f len{}, ang{};
  if (n == 1) len = {v[0], v[0], v[0]};
  if (n == 2) len = {v[0], v[0], v[1]};
  if (n >= 3) len = {v[0], v[1], v[2]};
  if (n == 6) ang = {v[3], v[4], v[5]};
  // Nothing is stored before all values have passed, so a refused line leaves the earlier
  // deviations as they were.
  UNIT_CELL.param_ESD = len;
  UNIT_CELL.angle_ESD = ang;
  // A volume deviation found with earlier values no longer belongs to these ones, so it is cleared
  // until the volume is calculated again.
  UNIT_CELL.volume_ESD = 0.0f;
  return true;
}

// Builds the filters for list_space_groups from scratch on each call: all lattices and Laue
// classes allowed, no property asked for. The words then narrow them, so "mono p" leaves the
// monoclinic system with lattice p alone. An unrecognised word is passed over without a message.
void decode_list_sg() {
  list_sg_lattice.fill(true);
  list_sg_laue.fill(true);
  LIST_SG_CENTRIC = LIST_SG_ACENTRIC = LIST_SG_ENANTIOMORPHIC = LIST_SG_CHIRAL = LIST_SG_POLAR = LIST_SG_MULT = false;
  list_sg_on = true;
  if (nb_arg == 0) {
    list_sg_system.fill(true);
    return;
  }
  // With arguments the systems work the other way round from the lattices: they start off, and
  // words turn them on.
  list_sg_system.fill(false);
  // The row number is the index into list_sg_system and the value held in laue_system, so rows
  // must keep their order. The abbreviations are spelled out because "tri" means triclinic while
  // "trig" means trigonal.
  static const std::initializer_list<std::string_view> systems[7] = {
      {"tri", "tric", "tricl", "tricli", "triclini", "triclinic"},
      {"mono", "monoc", "monocl", "monocli", "monoclini", "monoclinic"},
      {"ortho", "orthor", "orthorh", "orthorho", "orthorhom", "orthorhomb", "orthorhombi", "orthorhombic"},
      {"tetra", "tetrag", "tetrago", "tetragon", "tetragona", "tetragonal", "quadra", "quadrat", "quadrati",
       "quadratiq", "quadratiqu", "quadratique"},
      {"trig", "trigo", "trigon", "trigona", "trigonal"},
      {"hex", "hexa", "hexag", "hexago", "hexagon", "hexagona", "hexagonal"},
      {"cub", "cubi", "cubic"}};
  // Gives the system row of Laue class n at index n - 1: classes 4 and 5 lead to row 3
  // (tetragonal), classes 6 to 10 to row 4 (trigonal), 13 and 14 to row 6 (cubic).
  static const int laue_system[14] = {0, 1, 2, 3, 3, 4, 4, 4, 4, 4, 5, 5, 6, 6};
  for (int i = 1; i <= nb_arg && i <= static_cast<int>(arg_string.size()); ++i) {
    std::string a = L_CASE_STRING(arg(i));
    bool property = false;
    bool done = false;
    if (a == "all") {
      list_sg_system.fill(true);
      continue;
    }
    for (int s = 0; s < 7 && !done; ++s)
      if (one_of(a, systems[s])) {
        list_sg_system[static_cast<std::size_t>(s)] = true;
        done = true;
      }
    if (done) continue;
    if (a == "centric" || a == "centro") {
      // The two centre filters exclude each other, so the later word on the line wins.
      LIST_SG_CENTRIC = true;
      LIST_SG_ACENTRIC = false;
      property = true;
    } else if (a == "acentric" || a == "non-centro") {
      LIST_SG_ACENTRIC = true;
      LIST_SG_CENTRIC = false;
      property = true;
    } else if (a == "enantio" || a == "enantiomorphic") {
      LIST_SG_ENANTIOMORPHIC = property = true;
    } else if (a == "chiral") {
      LIST_SG_CHIRAL = property = true;
    } else if (a == "polar") {
      LIST_SG_POLAR = property = true;
    } else if (one_of(a, {"mult", "multi", "multip", "multipl", "multiplicity"})) {
      LIST_SG_MULT = property = true;
    } else if (a.size() == 1 && std::string_view("pabcifr").find(a[0]) != std::string_view::npos) {
      // The letter's place in "pabcifr" is its index: p is 0, c is 3, r is 6. The fill before it
      // means that a second letter replaces the first instead of adding to it.
      list_sg_lattice.fill(false);
      list_sg_lattice[std::string_view("pabcifr").find(a[0])] = true;
    } else if (begins(a, "laue_")) {
      int n = 0;
      // stoi throws on text without a number and on one too large for an int; both end as 0. It
      // also stops quietly at a stray character, hence the used count: "laue_4x" reads one
      // character of two and becomes 0. The range test then drops the word.
      try {
        std::size_t used = 0;
        n = std::stoi(a.substr(5), &used);
        if (used != a.size() - 5) n = 0;
      } catch (...) {
        n = 0;
      }
      if (n >= 1 && n <= 14) {
        list_sg_laue.fill(false);
        list_sg_laue[static_cast<std::size_t>(n - 1)] = true;
        // The system has to be opened along with the class, since it may still be off: "laue_6"
        // keeps class index 5 and turns on row 4.
        list_sg_system[static_cast<std::size_t>(laue_system[n - 1])] = true;
      }
    }
    // A property given alone names no crystal system, and with none turned on the filter would let
    // nothing through, so all seven are opened.
    if (property && nb_arg == 1) list_sg_system.fill(true);
  }
}

// Picks one output form: the first recognised word decides and the rest of the line is not read.
// With no such word just write_symm_op_on is up, which leads the run to the matrix listing.
void decode_write_sym_op() {
  write_symm_op_on = true;
  // The form flags are lowered first because the run tests them in a fixed order; a SHELX choice
  // from an earlier line would otherwise win over a later ONE_LINE.
  write_symm_op_shelx = write_symm_op_spf = write_symm_op_spf_x = write_symm_op_one_line = false;
  write_symm_op_condensed = false;
  for (int i = 1; i <= nb_arg && i <= static_cast<int>(arg_string.size()); ++i) {
    std::string a = arg(i);
    // The test for SPF_X has to stay ahead of the one for SPF, as the longer word also begins with
    // the shorter.
    if (begins(a, "SHELX")) write_symm_op_shelx = true;
    else if (begins(a, "SPF_X") || begins(a, "SUPERFLIP_X")) write_symm_op_spf_x = true;
    else if (begins(a, "SPF") || begins(a, "SUPERFLIP")) write_symm_op_spf = true;
    else if (begins(a, "ONE_LINE")) write_symm_op_one_line = true;
    else if (begins(a, "CONDENSED")) write_symm_op_condensed = true;
    else continue;
    break;
  }
}

// Settles two things, which atoms to list and in what form. An empty line, a first word ALL, or a
// form word on its own means all atoms; otherwise the words are stored as labels.
void decode_site_info() {
  site_info_on = true;
  site_info_pcr = site_info_pcr_mag = false;
  // Bounded by the array as well as by nb_arg, since arg indexes arg_string without a check.
  const int n = std::min<int>(nb_arg, static_cast<int>(arg_string.size()));
  for (int i = 1; i <= n; ++i) {
    std::string a = arg(i);
    if (a == "PCR") site_info_pcr = true;
    if (a == "MAG" || a == "PCR_MAG") site_info_pcr_mag = true;
    if (begins(a, "ALL")) site_info_all = true;
  }
  if (n == 0 || begins(arg(1), "ALL")) {
    site_info_all = true;
    return;
  }
  // A form word standing alone names no atom, so it selects all of them and must not reach the
  // label storage below.
  if (n == 1 && arg(1) == "PCR") {
    site_info_pcr = true;
    site_info_pcr_mag = false;
    site_info_all = true;
    return;
  }
  if (n == 1 && (arg(1) == "PCR_MAG" || arg(1) == "MAG")) {
    site_info_pcr_mag = true;
    site_info_pcr = false;
    site_info_all = true;
    return;
  }
  site_info_all = false;
  if (n > MAX_SITE_INFO_LABELS) {
    WRITE_INFO("");
    WRITE_INFO("  ! At most " + std::to_string(MAX_SITE_INFO_LABELS) + " atom labels for SITE_INFO: the first " +
               std::to_string(MAX_SITE_INFO_LABELS) + " are taken !");
    WRITE_INFO("");
  }
  // Labels fill slots 1 to this count. Slots beyond it keep what an earlier line left, so a reader
  // has to stop at the count.
  site_info_label_count = std::min(n, MAX_SITE_INFO_LABELS);
  for (int i = 1; i <= site_info_label_count; ++i) {
    std::string w;
    read_free_text(arg(i), 32, w);
    site_info_label[static_cast<std::size_t>(i)] = brtl::adjustl(w);
  }
}

// THERM: the kind of displacement parameter, then its values.  A line that
// is refused stores nothing and leaves the request lowered.
void decode_therm(std::string_view k) {
  // All request flags drop before the first test, so that each early return below leaves
  // therm_defined false and the run does nothing.
  therm_defined = therm_aniso = therm_u_iso = therm_b_iso = false;
  THERM_UIJ = THERM_BIJ = THERM_BETA = false;
  nb_therm_values = 0;
  // The order of the tensor terms comes from the keyword, not from an argument; the prefix test
  // covers the SHELXL spellings too.
  const bool shelx = begins(k, "THERM_SHELX") || begins(k, "THERMAL_SHELX") || begins(k, "ADP_SHELX");
  if (nb_arg < 2) {
    CHECK_ARG_NB("at least 2", "THERM");
    return;
  }
  if (too_many_arguments("THERM")) return;
  std::string t = arg(1);
  if (begins(t, "B_ISO") || begins(t, "BISO")) therm_b_iso = true;
  else if (begins(t, "U_ISO") || begins(t, "UISO")) therm_u_iso = true;
  else if (begins(t, "U_IJ") || begins(t, "UIJ")) THERM_UIJ = true;
  else if (begins(t, "B_IJ") || begins(t, "BIJ")) THERM_BIJ = true;
  else if (begins(t, "BETA_IJ") || begins(t, "BETAIJ") || begins(t, "BETA")) THERM_BETA = true;
  else {
    WRITE_INFO("");
    WRITE_INFO("    Wrong THERM argument #1: Please give ADP type !");
    WRITE_INFO("");
    return;
  }
  // The three tensor kinds share their needs: a known cell, because converting between U, B and
  // beta terms involves the reciprocal axes, and six terms.
  const bool aniso = THERM_UIJ || THERM_BIJ || THERM_BETA;
  if (aniso && !CELL_KNOWN) {
    WRITE_INFO("");
    WRITE_INFO("  Cell parameters have to be known for anisotropic ADP calculations");
    WRITE_INFO("");
    THERM_UIJ = THERM_BIJ = THERM_BETA = false;
    return;
  }
  // The first argument is the type word, so nb_arg - 1 is the number of values given.
  if (aniso && nb_arg - 1 < 6) {
    CHECK_ARG_NB("6", "THERM");
    THERM_UIJ = THERM_BIJ = THERM_BETA = false;
    return;
  }
  // A tensor takes its six terms and passes over further words; an isotropic line takes as many
  // values as it has, each a separate parameter.
  const int n = aniso ? 6 : nb_arg - 1;
  // Values sit in slots 1 to n with slot 0 unused, so n may not exceed 20. The argument limit has
  // to be tested before this point.
  std::array<float, 21> v{};
  for (int i = 1; i <= n; ++i) {
    // Values go to the local array first, so a bad word halfway through leaves therm_values
    // untouched.
    if (!read_free_real(arg(i + 1), v[static_cast<std::size_t>(i)])) {
      WRITE_READ_ERROR_LINE(k);
      therm_u_iso = therm_b_iso = THERM_UIJ = THERM_BIJ = THERM_BETA = false;
      return;
    }
  }
  // B and U, isotropic or the terms of a tensor, within the bound of every
  // structure road (the betas have no unit of their own and are not bound
  // by it): the bounds of ATOM.
  const double bound = therm_b_iso || THERM_BIJ ? max_atom_biso : max_file_u;
  for (int i = 1; !THERM_BETA && i <= n; ++i)
    if (!brtl::bounds::within(v[static_cast<std::size_t>(i)], -bound, bound)) {
      WRITE_INFO("");
      const std::string b(brtl::trim(brtl::fmt::edit_f(bound, 10, 2)));
      WRITE_INFO("  ! THERM: " + std::string(brtl::trim(arg(i + 1))) + " is out of range (-" + b + " to " + b + " A2) !");
      WRITE_INFO("");
      WHERE_IN_KEYWORD_FILE();
      therm_u_iso = therm_b_iso = THERM_UIJ = THERM_BIJ = THERM_BETA = false;
      return;
    }
  // The SHELX order 11 22 33 23 13 12 is stored as 11 22 33 12 13 23.
  if (aniso && shelx) std::swap(v[4], v[6]);
  // Stored together once all tests have passed, with therm_defined last: it is the flag that the
  // run looks at, and therm_aniso then picks the calculation.
  therm_values = v;
  nb_therm_values = n;
  therm_aniso = aniso;
  therm_defined = true;
}

void run_space_group_info() {
  SPACE_GROUP_INFO();
}

}  // namespace

// Decodes the arguments of keyword k and stores them; the calculation waits for
// RUN_CELL_SYMMETRY_KEYWORD. True means that the keyword belongs here, even if its line was
// refused with a message, so it doesn't tell success. Some keywords that the run handles, such as
// CELL, SUPERCELL and STAR_K, have no branch here and give false.
bool IDENTIFICATION_CELL_SYMMETRY_KEYWORDS(std::string_view k) {
  auto& sw = SPGR_LISTING_SWITCHES;  // details (ALL), info, extinctions, subgroups
  if (one_of(k, {"CELL_ESD", "ESD_CELL"})) {
    if (nb_arg == 0) {
      CHECK_ARG_NB("0", k);
      return true;
    }
    if (read_cell_esd()) CELL_ESD_KNOWN = true;
    return true;
  }
  if (one_of(k, {"NIGGLI", "NIGGLI_CELL"})) {
    // The request is raised just when a cell is there; the run tests both again before the
    // reduction.
    if (CELL_KNOWN) {
      niggli_requested = true;
    } else {
      WRITE_INFO("");
      WRITE_INFO(" CELL paramters has to be known");
      WRITE_INFO("");
    }
    return true;
  }
  if (one_of(k, {"SG_INFO", "SP_INFO", "SPACE_GROUP_INFO", "LIST_SPACE_GROUP_INFO"})) {
    sw[1] = true;
    // The listing starts from the general information alone. ALL adds details and extinctions but
    // not the subgroups, which need SG_SUB or SG_ALL.
    sw[0] = sw[2] = sw[3] = false;
    for (int i = 1; i <= nb_arg && i <= static_cast<int>(arg_string.size()); ++i)
      if (begins(arg(i), "ALL")) sw[0] = sw[2] = true;
    return true;
  }
  if (one_of(k, {"SG_EXTI", "SP_EXTI", "SG_EXTINCTIONS", "SPACE_GROUP_EXTI", "SPACE_GROUP_EXTINCTIONS"})) {
    sw[2] = true;
    sw[1] = false;
    return true;
  }
  if (one_of(k, {"SG_ALL", "SP_ALL"})) {
    sw.fill(true);
    return true;
  }
  if (one_of(k, {"SG_SUB", "SG_SUBGROUP"})) {
    sw[3] = true;
    sw[0] = sw[1] = false;
    return true;
  }
  if (one_of(k, {"LIST_SG", "LST_SG", "LIST_SPACE_GROUPS"})) {
    decode_list_sg();
    return true;
  }
  // Nothing to store, but the keyword must be claimed here, or the caller would see it as foreign
  // to this group.
  if (one_of(k, {"LST_LAUE", "LIST_LAUE", "LST_LAUE_CLASS", "LIST_LAUE_CLASS"})) return true;
  if (one_of(k, {"WRITE_SYM_OP", "WRITE_SYMM_OP", "WRITE_SYM", "WRITE_SYMM", "WRITE_SYMMETRY_OPERATORS", "WRITE_SYMOP"})) {
    decode_write_sym_op();
    return true;
  }
  if (one_of(k, {"APPLY_OP", "APPLY_SYMMETRY_OPERATOR", "APPLY_SYM_OP", "APPLY_SYMM_OP", "APPLY_SYMOP"})) {
    apply_symm_op_on = true;
    return true;
  }
  if (one_of(k, {"SITE_INFO", "LIST_SITE_INFO", "GEN_EQUIV_ATOMS", "WYCKOFF"})) {
    decode_site_info();
    return true;
  }
  if (one_of(k, {"THERM", "THERMAL", "ADP", "THERM_SHELX", "THERMAL_SHELX", "ADP_SHELX", "THERM_SHELXL",
                 "THERMAL_SHELXL", "ADP_SHELXL"})) {
    decode_therm(k);
    return true;
  }
  if (one_of(k, {"LST_ATOMS", "LIST_ATOMS", "ATOM_LST", "ATOM_LIST", "LIST_ATOM_LIST", "WRITE_ATOMS", "WRITE_ATMS",
                 "WRITE_ADP", "WRITE_UIJ"})) {
    // The plain atom list and the ADP list share this branch, and the option words depend on which
    // it is: DETAILS and ISO count for the ADP forms, IN_A and CART for the others, NO_H for both.
    const bool adp = k == "WRITE_ADP" || k == "WRITE_UIJ";
    LIST_WRITE_ADP = adp;
    LIST_ADP_DETAILS = LIST_ISO = LIST_NO_H = LIST_IN_A = LIST_CART = false;
    for (int i = 1; i <= nb_arg && i <= static_cast<int>(arg_string.size()); ++i) {
      std::string a = arg(i);
      // This flag reaches further than the list: the XYZ and PDB writers skip atoms of symbol H
      // while it is up, until the next keyword of this branch lowers it.
      if (a == "NO_H") LIST_NO_H = true;
      else if (adp && a == "DETAILS") LIST_ADP_DETAILS = true;
      else if (adp && a == "ISO") LIST_ISO = true;
      else if (!adp && a == "IN_A") LIST_IN_A = true;
      else if (!adp && begins(a, "CART")) {
        LIST_CART = true;
        // The length test guards the two index reads. "CART_A" or "CART_C" changes the frame,
        // while a bare "CART" keeps the one set before; the frame type also decides the _A or _C
        // suffix of the file name.
        if (a.size() >= 6 && a[4] == '_' && (a[5] == 'A' || a[5] == 'C')) {
          CARTESIAN_FRAME.TYPE = std::string(1, a[5]);
          CARTESIAN_FRAME.STRING = a[5] == 'A' ? "x // a" : "x // c";
        }
      }
    }
    return true;
  }
  return false;
}

// Acts on what the decoding step stored, so that step must have run for the same keyword first.
// True means that the keyword belongs here, even when its data are not known and nothing was
// calculated; false lets the caller look elsewhere.
bool RUN_CELL_SYMMETRY_KEYWORD(std::string_view k) {
  if (one_of(k, {"CELL", "CELL_PARAMETERS"})) {
    if (CELL_KNOWN) {
      ON_SCREEN = true;
      VOLUME_CALCULATION(SHOW_DETAILS ? "out" : "no_out");
    }
    return true;
  }
  if (one_of(k, {"CELL_ESD", "ESD_CELL"})) {
    if (!CELL_ESD_KNOWN) return true;
    // The deviations may be entered before the cell, but the volume they bear on needs the cell
    // parameters.
    if (CELL_KNOWN) {
      VOLUME_CALCULATION(SHOW_DETAILS ? "out" : "no_out");
    } else {
      WRITE_INFO("");
      WRITE_INFO(" ! Please first enter cell parameters !");
      WRITE_INFO("");
    }
    return true;
  }
  if (one_of(k, {"NIGGLI", "NIGGLI_CELL"})) {
    if (niggli_requested && CELL_KNOWN) Niggli_cell_BRTL();
    return true;
  }
  if (one_of(k, {"SPGR", "SG", "SPACE_GROUP", "SG_INFO", "SP_INFO", "SPACE_GROUP_INFO", "LIST_SPACE_GROUP_INFO",
                 "SG_EXTI", "SP_EXTI", "SG_EXTINCTIONS", "SPACE_GROUP_EXTI", "SPACE_GROUP_EXTINCTIONS", "SG_ALL",
                 "SP_ALL", "SG_SUB", "SG_SUBGROUP"})) {
    if (SPGR_KNOWN) run_space_group_info();
    return true;
  }
  if (one_of(k, {"LIST_SG", "LST_SG", "LIST_SPACE_GROUPS"})) {
    if (list_sg_on) list_space_groups();
    return true;
  }
  if (one_of(k, {"WRITE_SG", "WRITE_SPACE_GROUP"})) {
    if (SPGR_KNOWN)
      WRITE_CURRENT_SPACE_GROUP(SPG_SYMBOL.view());
    else
      listing_refused("  SPGR keyword is mandatory for WRITE_SG keyword");
    return true;
  }
  if (one_of(k, {"LST_LAUE", "LIST_LAUE", "LST_LAUE_CLASS", "LIST_LAUE_CLASS"})) {
    LIST_LAUE_CLASS();
    return true;
  }
  if (one_of(k, {"WRITE_SYM_OP", "WRITE_SYMM_OP", "WRITE_SYM", "WRITE_SYMM", "WRITE_SYMMETRY_OPERATORS", "WRITE_SYMOP"})) {
    // The wider test is used so that a group known by its operators can be written out too.
    if (!STRUCTURE_HAS_SPACE_GROUP()) {
      WRITE_INFO("");
      WRITE_INFO("    Please enter space group before using this keyword!!");
      WRITE_INFO("");
      return true;
    }
    // The order decides when several flags are up. The condensed form has no branch of its own and
    // goes to WRITE_SYMM_OP_MAT with the plain one.
    if (write_symm_op_shelx) WRITE_SHELX_SYMM_CARD();
    else if (write_symm_op_spf || write_symm_op_spf_x) WRITE_SPF_SYMM_CARD();
    else if (write_symm_op_one_line) WRITE_SYMM_ON_ONE_LINE();
    else if (write_symm_op_on) WRITE_SYMM_OP_MAT();
    return true;
  }
  if (one_of(k, {"SYMM", "SYM", "SYMM_OP", "SYM_OP", "SYMMETRY_OPERATOR"})) {
    if (SYMM_KNOWN) DECODE_SYM_OP();
    return true;
  }
  if (one_of(k, {"APPLY_OP", "APPLY_SYMMETRY_OPERATOR", "APPLY_SYM_OP", "APPLY_SYMM_OP", "APPLY_SYMOP"})) {
    if (ATOM_COUNT > 0) apply_symm();
    return true;
  }
  if (one_of(k, {"SITE_INFO", "LIST_SITE_INFO", "GEN_EQUIV_ATOMS", "WYCKOFF"})) {
    // A group known by its operators (a setting no table holds, as after a
    // change of setting) gives its orbits as a group of the tables does.
    if (ATOM_COUNT == 0 || !STRUCTURE_HAS_SPACE_GROUP()) {
      WRITE_INFO("");
      // With both atoms and group unknown, the space group is the one asked for; the atom message
      // needs the group to be there.
      WRITE_INFO(ATOM_COUNT == 0 && STRUCTURE_HAS_SPACE_GROUP() ? "  ! No input atoms !" : "  ! No input space group !");
      WRITE_INFO("");
      return true;
    }
    // The pcr form is tested first, so it wins on a line that raised both flags.
    GET_SITE_INFO(site_info_pcr ? "pcr" : site_info_pcr_mag ? "pcr_mag" : "");
    return true;
  }
  if (one_of(k, {"THERM", "THERMAL", "ADP", "THERM_SHELX", "THERMAL_SHELX", "ADP_SHELX", "THERM_SHELXL",
                 "THERMAL_SHELXL", "ADP_SHELXL"})) {
    // Still false after a refused line, whose message the decoding has already given.
    if (therm_defined) {
      if (therm_aniso)
        calc_therm_aniso();
      else
        calc_therm_iso();
    }
    return true;
  }
  if (one_of(k, {"LST_ATOMS", "LIST_ATOMS", "ATOM_LST", "ATOM_LIST", "LIST_ATOM_LIST", "WRITE_ATOMS", "WRITE_ATMS",
                 "WRITE_ADP", "WRITE_UIJ"})) {
    if (ATOM_COUNT == 0) {
      WRITE_INFO("");
      WRITE_INFO(" > No input atoms !");
      WRITE_INFO("");
    } else if (LIST_CART) {
      // The Cartesian list also writes the XYZ file, in the frame chosen when the keyword was
      // decoded.
      WRITE_ATOM_LIST_CART();
    } else {
      WRITE_ATOM_LIST();
    }
    return true;
  }
  if (one_of(k, {"WRITE_QVEC", "OUTPUT_QVEC"})) {
    if (QVEC_KNOWN)
      WRITE_QVEC();
    else
      listing_refused("  QVEC has to be known for WRITE_QVEC keyword");
    return true;
  }
  if (one_of(k, {"WRITE_Z", "WRITE_ZUNIT"})) {
    if (Z_KNOWN)
      WRITE_ZUNIT_FEATURES();
    else
      listing_refused("  ZUNIT has to be known for WRITE_ZUNIT keyword");
    return true;
  }
  if (one_of(k, {"WRITE_CHEM", "WRITE_CHEMICAL_FORMULA", "WRITE_MOLECULE", "OUTPUT_CHEM", "OUTPUT_CHEMICAL_FORMULA",
                 "OUTPUT_MOLECULE"})) {
    // The molecular listing follows the refusal as well.
    if (brtl::trim(CHEM_FORMULA.view()).empty()) listing_refused("  Chemical formula not known !");
    WRITE_MOLECULAR_FEATURES();
    return true;
  }
  if (k == "SUPERCELL") {
    if (SUPERCELL_KNOWN && ATOM_COUNT > 0) SUPERCELL_ATOMS();
    return true;
  }
  if (k == "INSIDE") {
    if (ATOM_COUNT > 0) INSIDE_UNIT_CELL();
    return true;
  }
  if (one_of(k, {"WRITE_SUPERCELL", "OUTPUT_SUPERCELL"})) {
    if (SUPERCELL_KNOWN)
      WRITE_SUPERCELL();
    else
      listing_refused("  SUPERCELL has to be known for WRITE_SUPERCELL keyword");
    return true;
  }
  if (k == "STAR_K") {
    // In expert mode with the own routine switched on, both listings appear: STAR_K_OWN first,
    // then STAR_K_BRTL below. Without a propagation vector neither runs.
    if (Expert_mode && STAR_K_OWN_ROUTINE) {
      if (!QVEC_KNOWN) return true;
      if (SPACE_GROUP_DEFINED()) STAR_K_OWN();
    }
    if (QVEC_KNOWN && SPACE_GROUP_DEFINED()) STAR_K_BRTL();
    return true;
  }
  return false;
}

}  // namespace tessor
