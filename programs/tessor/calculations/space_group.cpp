// Space-group information, the catalogue of the 230 groups and its tests,
// site symmetry with the displacement constraints of a site.
#include <cmath>
#include <memory>
#include <string>

#include "BRTL_Crystal_Metrics_lattice.h"
#include "BRTL_Crystal_Metrics_thermal.h"
#include "BRTL_Crystallographic_Symmetry_elements.h"
#include "BRTL_Crystallographic_Symmetry_laue.h"
#include "BRTL_Crystallographic_Symmetry_optext.h"
#include "BRTL_Crystallographic_Symmetry_orbits.h"
#include "BRTL_Crystallographic_Symmetry_set.h"
#include "BRTL_Crystallographic_Symmetry_similarity.h"
#include "BRTL_Crystallographic_Symmetry_subgroups.h"
#include "BRTL_Crystallographic_Symmetry_listing.h"
#include "BRTL_Math_General_core.h"
#include "BRTL_Reflections_Utilities_conditions.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_text_field.h"
#include "brtl_text.h"
#include "tessor_calculations.h"
#include "tessor_debug.h"
#include "tessor_dist.h"
#include "tessor_io_console.h"
#include "tessor_state.h"
#include "tessor_stubs.h"
#include "tessor_structure.h"
#include "tessor_tables.h"

namespace tessor {

namespace cs = BRTL_Crystallographic_Symmetry;
using brtl::fmt::edit_f;
using brtl::fmt::edit_i;
using brtl::fmt::format_line;

namespace {

void print_lines(const std::vector<std::string>& lines) {
  for (const auto& l : lines) WRITE_INFO(brtl::trim_right(l));
}

// The U_ij of an atom moved by an operator of rotation r (on fractional
// coordinates): its betas turn as r . beta . transpose(r).
std::array<float, 6> turned_u(const std::array<float, 6>& u, const brtl::Mat3i& r) {
  namespace cm = BRTL_Crystal_Metrics;
  // Betas are used because they turn with the integer rotation alone, without the cell metric. The
  // conversions before and after the product must use the same cell, or the U values come back
  // scaled.
  const auto b = cm::convert_u_betas(u, CRYSTAL_CELL);
  // The six values are held in the order 11, 22, 33, 12, 13, 23, so b[3] fills places 12 and 21,
  // b[4] fills 13 and 31, and b[5] fills 23 and 32.
  const float m[3][3] = {{b[0], b[3], b[4]}, {b[3], b[1], b[5]}, {b[4], b[5], b[2]}};
  // Must start at zero, since the loops only add to it. For a rotation diag(-1, -1, 1) the 12 term
  // keeps its sign and the 13 and 23 terms change theirs.
  float t[3][3]{};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j)
      for (std::size_t k = 0; k < 3; ++k)
        for (std::size_t l = 0; l < 3; ++l)
          t[i][j] += static_cast<float>(r[i][k]) * m[k][l] * static_cast<float>(r[j][l]);
  // The turned tensor is symmetric, so its upper half is enough. It is packed in the same 11, 22,
  // 33, 12, 13, 23 order it was read in.
  return cm::convert_betas_u({t[0][0], t[1][1], t[2][2], t[0][1], t[0][2], t[1][2]}, CRYSTAL_CELL);
}

// The Laue classes of the groups that pass each entry of the Laue-class table.
struct LaueRow {
  const char* laue1;
  // Second class that passes the same entry, or null where the entry has only one. TEST_LAUE
  // checks for null before it compares.
  const char* laue2;
};
// Row i answers to switch i of list_sg_laue, so the order of the rows must not change. The class
// -3 stands in two rows and passes when either is on; the row after them takes both -31m and -3m1,
// which also have a row each.
const LaueRow laue_table[14] = {{"-1", nullptr},  {"2/m", nullptr},  {"mmm", nullptr},   {"4/m", nullptr},
                                {"4/mmm", nullptr}, {"-3", nullptr},  {"-3", nullptr},    {"-31m", "-3m1"},
                                {"-31m", nullptr}, {"-3m1", nullptr}, {"6/m", nullptr},   {"6/mmm", nullptr},
                                {"m-3", nullptr},  {"m-3m", nullptr}};

// Both ends of a range belong to it, so a single group is written as {1, 1}.
bool in_list(int n, std::initializer_list<std::pair<int, int>> ranges) {
  for (auto [a, b] : ranges)
    if (n >= a && n <= b) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------- tests

bool TEST_BRAVAIS(std::string_view symbol) {
  // The place of a letter here is its index in list_sg_lattice: P is 0, F is 5, R is 6. Only the
  // first character of the symbol is looked at, in upper case, so "F m -3 m" tests switch 5 and a
  // symbol beginning with another character is refused.
  static const std::string_view letters = "PABCIFR";
  if (symbol.empty()) return false;
  std::size_t p = letters.find(symbol[0]);
  return p != std::string_view::npos && list_sg_lattice[p];
}

bool TEST_LAUE(std::string_view laue) {
  std::string_view t = brtl::trim(laue);
  for (int i = 0; i < 14; ++i) {
    // A row that is switched off is passed over, not taken as a refusal, because the same class
    // may still pass through another row. With no row switched on, no class passes.
    if (!list_sg_laue[static_cast<std::size_t>(i)]) continue;
    if (t == laue_table[i].laue1 || (laue_table[i].laue2 && t == laue_table[i].laue2)) return true;
  }
  return false;
}

bool TEST_ENANTIO(int n) {
  // The eleven enantiomorphic pairs, such as 76 with 78 and 212 with 213. Inverting a structure in
  // one of these groups puts it in the partner group, which is why SPACE_GROUP_INFO gives them a
  // different instruction.
  static const int e[22] = {76, 78, 91, 92, 95, 96, 144, 145, 151, 152, 153, 154, 169, 170, 171, 172, 178, 179, 180, 181, 212, 213};
  for (int v : e)
    if (v == n) return true;
  return false;
}

bool TEST_CHIRAL(int n) {
  // The 65 Sohncke groups, those with rotations and screw axes only: 1 + 3 + 9 + 6 + 10 + 4 + 7 +
  // 6 + 6 + 5 + 8 over the ranges. The 22 groups of TEST_ENANTIO all lie within them.
  return in_list(n, {{1, 1}, {3, 5}, {16, 24}, {75, 80}, {89, 98}, {143, 146}, {149, 155}, {168, 173},
                     {177, 182}, {195, 199}, {207, 214}});
}

// These ranges are the groups of point groups 1, 2, 4, 3 and 6, which are polar and chiral at
// once. The polar groups with mirror or glide planes are told by point group in TEST_POLAR_2, the
// test the listings use.
bool TEST_POLAR(int n) { return in_list(n, {{1, 1}, {3, 5}, {75, 80}, {143, 146}, {168, 173}}); }

bool TEST_POLAR_2(std::string_view pg) {
  std::string_view t = brtl::trim(pg);
  // The ten polar point groups, with the other axis orders of mm2 and the long forms of 3m spelled
  // out, since the comparison is on the exact text.
  for (const char* p : {"1", "2", "m", "mm2", "m2m", "2mm", "4", "4mm", "3", "3m1", "31m", "3m", "6", "6mm"})
    if (t == p) return true;
  return false;
}

void TEST_HKL_EQUIV_CONDITION(int n) {
  // 195 is the first cubic group; below it nothing is written. Groups 195 to 206 have a threefold
  // along the cube diagonal but no operator that swaps two axes, so only cyclic permutations of h,
  // k, l are equivalent. From 207 on any permutation is.
  if (n < 195) return;
  WRITE_INFO("");
  WRITE_INFO(n <= 206 ? "   > h,k,l cyclically permutable !!" : "   > h,k,l permutable.");
  WRITE_INFO("");
}

void get_MOVE_string(std::string& text) {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(2, "get_MOVE_string");
  // In the SHELXL instruction the new coordinate is the shift minus the old one. A shift of 1 is a
  // whole lattice translation, so 1 1 1 with sign -1 is the plain inversion through the origin,
  // which suits the groups not named below.
  float a = 1.0f, b = 1.0f, c = 1.0f;
  switch (SPG.Number) {
    // In the groups named here, inversion through the origin would not bring the symmetry elements
    // back onto themselves. For group 43 the shifts 0.25 0.25 1 invert through 1/8, 1/8, 1/2
    // instead.
    case 43: a = 0.25f; b = 0.25f; c = 1.0f; break;
    case 80: case 109: case 110: a = 1.0f; b = 0.5f; c = 1.0f; break;
    case 98: case 122: a = 1.0f; b = 0.5f; c = 0.25f; break;
    case 210: a = b = c = 0.25f; break;
    default: break;
  }
  auto f = [](float v) { return "  " + edit_f(v, 4, 2); };
  // The shifts above belong to the standard axes and must follow the axes when the setting
  // permutes them. Group 43 in a setting that begins with "bca" gives 0.25 1.00 0.25, and with
  // "cab" 1.00 0.25 0.25.
  std::string s(brtl::trim(SPG.Setting_Choice.view()));
  std::string head = s.substr(0, std::min<std::size_t>(3, s.size()));
  if (head == "bca")
    text = "MOVE   " + f(b) + f(c) + f(a);
  else if (head == "cab")
    text = "MOVE   " + f(c) + f(a) + f(b);
  else
    text = "MOVE   " + f(a) + f(b) + f(c);
  text += "  -1";
}

// ---------------------------------------------------------------- catalogue

void WRITE_SPACE_GROUP(int& listed, int first, int last, int& n_enantio, int& n_chiral, int& n_polar) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_space_group");
  // Each group is built in a record of its own: the job's group stays.
  auto g = std::make_unique<cs::SPACE_GROUP_TYPE>();
  // The running number goes on from one crystal system to the next, so the count on entry is kept
  // to tell whether this call listed anything.
  int before = listed;
  for (int n = first; n <= last; ++n) {
    cs::Set_SpaceGroup(edit_i(n, 3), *g);
    // Centred is 1 for a group without an inversion centre, 0 for a centre away from the origin
    // and 2 for one at the origin. Both filters therefore compare with 1 only; with both switched
    // on, no group passes.
    if (LIST_SG_CENTRIC && g->Centred == 1) continue;
    if (LIST_SG_ACENTRIC && g->Centred != 1) continue;
    std::string hm = g->HM_Symbol.str();
    if (!TEST_BRAVAIS(hm) || !TEST_LAUE(g->Laue_Class.view())) continue;
    // Each property is counted before the next filter may skip the group.
    const bool en = TEST_ENANTIO(n);
    // The three tests share one pattern: a group with the property is counted, and one without it
    // is skipped only when the list is limited to that property. The counts go back to
    // list_space_groups, which uses them to decide on the legend.
    if (en) ++n_enantio;
    else if (LIST_SG_ENANTIOMORPHIC) continue;
    const bool ch = TEST_CHIRAL(n);
    if (ch) ++n_chiral;
    else if (LIST_SG_CHIRAL) continue;
    const bool po = TEST_POLAR_2(g->Point_Group.view());
    if (po) ++n_polar;
    else if (LIST_SG_POLAR) continue;
    ++listed;
    std::string line = "     " + edit_i(listed, 4) + "     IT# " + edit_i(n, 3) + "." + std::string(5, ' ');
    // A mark is printed only when the list is not limited to that property, because otherwise
    // every line would carry it. A blank takes its place so that the columns stay aligned.
    line += (ch && !LIST_SG_CHIRAL) ? "+" : " ";
    line += (en && !LIST_SG_ENANTIOMORPHIC) ? "*" : " ";
    line += (po && !LIST_SG_POLAR) ? "\xA7" : " ";
    // Padding and then cutting gives each column a fixed width whatever the length of the symbol:
    // 12 characters here, 10 for the Laue class and 8 for the point group, brackets included.
    line += brtl::pad(hm, 12).substr(0, 12) + std::string(10, ' ');
    line += brtl::pad("(" + g->Laue_Class.tstr() + ")", 12).substr(0, 10) + "     ";
    line += brtl::pad("[" + g->Point_Group.tstr() + "]", 12).substr(0, 8);
    if (LIST_SG_MULT) line += "    mult.=" + edit_i(g->Multiplicity, 3);
    WRITE_INFO(brtl::trim_right(line));
  }
  if (listed == before) {
    WRITE_INFO("  >> No space group founded with the required conditions.");
    WRITE_INFO("");
  }
}

void WRITE_CURRENT_SPACE_GROUP(std::string_view symbol) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_current_space_group");
  if (SPG.Number == 0) {
    WRITE_INFO("  !! Unknown space group !!");
    WRITE_INFO("");
    return;
  }
  auto g = std::make_unique<cs::SPACE_GROUP_TYPE>();
  cs::Set_SpaceGroup(brtl::trim(symbol), *g);
  // The symbol is built in a separate record and replaces SPG only when it names a group of the
  // tables. Otherwise the lines below describe the group already held.
  if (g->Number > 0) SPG = *g;
  WRITE_INFO("");
  WRITE_INFO("  > Space group:");
  WRITE_INFO("");
  WRITE_INFO("   .  Number of space group: " + edit_i(SPG.Number, 3));
  WRITE_INFO("   . Hermann-Mauguin symbol: " + brtl::pad_at_least(SPG.HM_Symbol.view(), 20));
  WRITE_INFO("   .       Crystal symmetry: " + SPG.Crystal_System.str());
  WRITE_INFO("   .             Laue class: " + SPG.Laue_Class.str());
  WRITE_INFO("   .           Lattice type: " + SPG.Bravais.str());
  WRITE_INFO("   .   General multiplicity: " + edit_i(SPG.Multiplicity, 3));
  WRITE_INFO("   .         Centrosymmetry: " + SPG.Centre_Info.str());
  if (CIF_OUTPUT) WRITE_CIF_FILE("SPACE_GROUP");
}

void list_space_groups() {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(2, "list_space_groups");
  static const char* const title[7] = {"  . triclinic:", "  . monoclinic:", "  . orthorhombic:", "  . tetragonal:",
                                       "  . trigonal:",  "  . hexagonal:",  "  . cubic:"};
  // First group number of each crystal system, closed by 231, one past the last group. System s
  // runs from range[s] to range[s + 1] - 1, so the tetragonal entry, s = 3, covers 75 to 142.
  static const int range[8] = {1, 3, 16, 75, 143, 168, 195, 231};
  WRITE_INFO(" ");
  WRITE_INFO("  >> LIST OF SPACE GROUPS:");
  WRITE_INFO(" -------------------------");
  WRITE_INFO(" ");
  // Shared by the calls for all the systems, so the numbering does not restart and the legend can
  // speak for the whole list. They must be set to zero here, as WRITE_SPACE_GROUP only adds to
  // them.
  int listed = 0, ne = 0, nc = 0, np = 0;
  for (int s = 0; s < 7; ++s) {
    if (!list_sg_system[static_cast<std::size_t>(s)]) continue;
    WRITE_INFO(title[s]);
    WRITE_INFO("");
    WRITE_SPACE_GROUP(listed, range[s], range[s + 1] - 1, ne, nc, np);
    WRITE_INFO("");
  }
  if (ne > 0 && !LIST_SG_ENANTIOMORPHIC) {
    WRITE_INFO(" ");
    WRITE_INFO("     [* enantiomorphic space group]");
  }
  if (nc > 0 && !LIST_SG_CHIRAL) WRITE_INFO("     [+ chiral (Sohncke) space group]");
  if (np > 0 && !LIST_SG_POLAR) {
    WRITE_INFO("     [\xA7 polar space group]");
    WRITE_INFO(" ");
  }
  WRITE_INFO("     [:1 setting 1 with inversion center (-1) not at origin]");
  WRITE_INFO(" ");
}

void LIST_LAUE_CLASS() {
  WRITE_INFO("          Crystal system           Laue class");
  WRITE_INFO("");
  DEF_LAUE_CLASS();
  for (int i = 1; i <= 14; ++i) WRITE_INFO("   [" + edit_i(i, 2) + "]   " + LAUE_CLASS_text[static_cast<std::size_t>(i)].tstr());
}

// ---------------------------------------------------------------- group information

void WRITE_SYMM_OP_REDUCED_SET() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "WRITE_SYMM_OP_REDUCED_SET");
  // Selects both the range of rotations searched and the table the names are taken from. The two
  // must agree, because the index found is turned into a place in that table.
  const bool hexa = SPG.Hexa_Flag;
  const bool shown = ON_SCREEN && SHOW_DETAILS;
  if (shown) {
    WRITE_INFO("");
    WRITE_INFO("  -> Reduced set of symmetry operators:");
    WRITE_INFO("");
    WRITE_INFO("  No.  IT   Symmetry symbol    Rotation part     Associated Translation");
  }
  for (int i = 1; i <= SPG.Num_Ops && i <= static_cast<int>(SPG.SymOp.size()); ++i) {
    const auto& op = SPG.SymOp[static_cast<std::size_t>(i - 1)];
    int isl = 0;
    // Hexagonal groups are searched over entries 25 to 36 and the others over 1 to 24. A result of
    // 0 means no match, and the line is then written with number 0 and blank names.
    cs::searchop(op.Rot, hexa ? 25 : 1, hexa ? 36 : 24, isl);
    std::string element, text;
    int it = 0;
    if (isl != 0) {
      if (hexa) {
        // Brings the signed index onto places 1 to 24 of the hexagonal table: 25 to 36 become 1 to
        // 12, and -25 to -36 become 13 to 24. So 27 gives 3 and -27 gives 15.
        it = isl > 0 ? isl - 24 : -isl - 12;
        if (it >= 1 && it <= 24) {
          element = std::string(cs::Model_Hexa[static_cast<std::size_t>(it - 1)].Element);
          text = std::string(cs::Model_Hexa[static_cast<std::size_t>(it - 1)].Text);
        }
      } else {
        // The same for the table of 48: a positive index is used as it is and a negative one goes
        // to the second half, so -3 gives 27.
        it = isl > 0 ? isl : -isl + 24;
        if (it >= 1 && it <= 48) {
          element = std::string(cs::Model_Cubic[static_cast<std::size_t>(it - 1)].Element);
          text = std::string(cs::Model_Cubic[static_cast<std::size_t>(it - 1)].Text);
        }
      }
    }
    std::string line = edit_i(i, 4) + ": (" + edit_i(it, 2) + ") " + format_line("(A14)", {element}) + " --> " +
                       format_line("(A14)", {text}) + " + {" + edit_f(op.Tr[0], 8, 4) + edit_f(op.Tr[1], 8, 4) +
                       edit_f(op.Tr[2], 8, 4) + "}";
    if (hexa ? ON_SCREEN : shown) WRITE_INFO(line);
  }
  if (ON_SCREEN) WRITE_INFO("");
}

std::string written_group_symbol() {
  const std::string given(brtl::trim(SPG_SYMBOL.view()));
  const std::string_view hall = brtl::trim(SPG.Hall_Symbol.view());
  // The comparison ignores case, so a Hall symbol typed in one case is still recognised and given
  // back in the case of its notation. Any other symbol is returned as it was typed, apart from
  // outer blanks. The test for an empty Hall symbol keeps an empty symbol from matching it.
  if (!hall.empty() && brtl::upper(given) == brtl::upper(hall)) return cs::hall_symbol_in_notation_case(given);
  return given;
}

// The job's operator list: every operator of the general position of SPG.
void SET_JOB_OPERATORS() {
  // The smallest of the three limits, so neither the symbols of the group nor the job's arrays are
  // overrun. SYMM_OP_XYZ is filled from index 1, while SymopSymb counts from 0.
  int n = std::min<int>({SPG.Multiplicity, static_cast<int>(SPG.SymopSymb.size()), MAX_SYMM_OPS});
  for (int i = 1; i <= n; ++i) {
    std::string t = SPG.SymopSymb[static_cast<std::size_t>(i - 1)].str().substr(0, 40);
    for (char& c : t)
      if (c == ',') c = ' ';
    t = std::string(brtl::trim(t));
    // With the commas turned to blanks, the first and last blank part the three components:
    // "-x,y+1/2,-z" gives "-x", "y+1/2" and "-z". With a single blank the middle part is empty,
    // and with none the whole text goes to the first part.
    std::size_t f = t.find(' '), l = t.rfind(' ');
    auto& xyz = SYMM_OP_XYZ[static_cast<std::size_t>(i)];
    xyz[0] = t.substr(0, f);
    xyz[1] = f == std::string::npos ? std::string() : std::string(brtl::trim(t.substr(f, l - f)));
    xyz[2] = l == std::string::npos ? std::string() : t.substr(l + 1);
  }
  // The operators are now held as text, and the flags and the count have to say so before
  // GET_OP_MAT is called: it takes no argument and has only this shared state to work from.
  SYMM_KNOWN = SYMM_AS_TEXT = true;
  SYMM_AS_MATRIX = false;
  SYMM_OP_COUNT = n;
  GET_OP_MAT();
}

namespace {
// The group's listing on the screen: with every operator and symbol, or
// the reduced set.
void list_group(bool all) {
  if (all)
    print_lines(unit_listing([&](int u) { cs::write_spacegroup(SPG, u, true); }));
  else
    print_lines(unit_listing([&](int u) { cs::write_spacegroup(SPG, u); }));
}

// A symbol refused: the screen says why, and which group stays in force
// (the group, its symbol and the operator list stay as they were).
void refuse_symbol(const std::string& why) {
  WRITE_INFO("");
  WRITE_INFO(" >>> Erroneous space group !!!");
  WRITE_INFO("     " + why);
  WRITE_INFO(SPG.Number > 0 ? "     The space group " + std::string(brtl::trim(SPG.HM_Symbol.view())) +
                                  " given before stays in force."
                            : "     No space group is in force.");
  WRITE_INFO("");
  // SPG_SYMBOL still holds the refused text here. Setting it back to installed_symbol keeps symbol
  // and group a pair, so that a later listing keyword rebuilds the group in force instead of
  // refusing the same symbol again.
  if (SPG.Number > 0) {
    SPG_SYMBOL = installed_symbol;
  } else {
    SPG_SYMBOL = "";
    SPGR_KNOWN = false;
  }
}
}  // namespace

void SPACE_GROUP_INFO(const std::optional<std::array<float, 6>>& file_cell) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "SPACE_GROUP_INFO");
  // A symbol SPGR gave is a group given once its group is built here; the
  // listing keywords that come here rebuild the group held and give none.
  const bool typed = group_symbol_typed;
  // Cleared at once, before any of the returns below, so that a symbol refused now does not make a
  // later listing keyword count as a group given.
  group_symbol_typed = false;
  const bool sg_all = SPGR_LISTING_SWITCHES[0], sg_info = SPGR_LISTING_SWITCHES[1];
  const bool sg_exti = SPGR_LISTING_SWITCHES[2], sg_sub = SPGR_LISTING_SWITCHES[3];
  auto g = std::make_unique<cs::SPACE_GROUP_TYPE>();
  std::string symbol(brtl::trim(SPG_SYMBOL.view()));
  // A group known by its operators only has no symbol to rebuild it from:
  // it stays the job's group, and SG_INFO lists it as it lists one of the
  // tables.
  if ((symbol.empty() || symbol == "???") && SPG.Number == 0 && group_has_operators()) {
    if (sg_info && ON_SCREEN && SHOW_DETAILS) list_group(sg_all);
    return;
  }
  const bool built = !symbol.empty() && symbol != "???";
  // A rhombohedral symbol that names its axes (":H", ":R") on a cell of
  // the other axes gives two crystals: refused on every road, in the words
  // of the library's readers.  The SPGR line of a QBF file is read as the
  // file's other readers read it: a plain R symbol takes the axes of the
  // file's cell (a symbol typed or given in a keyword list keeps the
  // table's hexagonal axes, said below).
  std::optional<std::array<float, 6>> cell = file_cell;
  // The cell passed by the caller goes first, and the cell of the job is used only when there is
  // none. With neither, the checks of the axes are left out.
  if (!cell && CELL_KNOWN)
    cell = {UNIT_CELL.param[0], UNIT_CELL.param[1], UNIT_CELL.param[2],
            UNIT_CELL.angle[0], UNIT_CELL.angle[1], UNIT_CELL.angle[2]};
  if (built && cell) {
    // A copy, since the call may rewrite it to the symbol that fits the cell. The symbol itself
    // changes only under the conditions further down.
    std::string on_cell = symbol;
    const std::string why = cs::rhombohedral_symbol_on_cell(on_cell, *cell, false);
    if (!why.empty()) {
      // A symbol read from a keyword file is reported with the file name and line; a typed one
      // needs no place.
      refuse_symbol(keyword_source == KeywordSource::file
                        ? keyword_source_name + ", line " + std::to_string(keyword_source_line) + ": " + why
                        : why);
      return;
    }
    if (on_cell != symbol && keyword_source == KeywordSource::file && INPUT_QBF) {
      if (ON_SCREEN) WRITE_INFO("  . The cell is on rhombohedral axes: " + symbol + " is read as " + on_cell);
      symbol = on_cell;
      // The shared symbol has to follow the local one, so that a later call starts from the group
      // on the axes of the cell.
      SPG_SYMBOL = symbol;
    }
  }
  if (built) cs::Set_SpaceGroup(symbol, *g);
  // Number 0 alone does not mean failure: operators without a library error, a Hall symbol and a
  // blank in the text given mark a group outside the tables. This test must come before the
  // refusal below, which takes any group with number 0.
  if (g->Number == 0 && g->Multiplicity > 0 && !cs::err_symm && !brtl::trim(g->Hall_Symbol.view()).empty() &&
      symbol.find(' ') != std::string::npos) {
    // A Hall symbol (a lattice and its rotation terms) of a setting the
    // tables do not hold: its group, held by its operators.  A lattice
    // letter alone is no such symbol.
    SPG = *g;
    // Stored together with SPG wherever a group is installed, because refuse_symbol goes back to
    // this symbol.
    installed_symbol = symbol;
    if (typed) note_group_given();
    // SG_INFO lists it as it lists a group of the tables.
    if (sg_info && ON_SCREEN && SHOW_DETAILS) list_group(sg_all);
    return;
  }
  if (g->Number == 0) {
    std::string why(brtl::trim(cs::err_symm_mess.view()));
    // The library's message is used only when this call built something and it failed. Without a
    // build, the message could only come from earlier work and would not describe this symbol.
    if (!built || !cs::err_symm || why.empty())
      why = "'" + brtl::bounds::shown_word(symbol) + "' names no space group of the table";
    refuse_symbol(why);
    return;
  }
  // SPG is replaced only now, after every refusal has had its chance to return, so a refused
  // symbol leaves the group before it untouched. What follows reads SPG and must stay below this
  // line.
  SPG = *g;
  installed_symbol = symbol;
  if (typed) note_group_given();
  // A rhombohedral group named without its axes is read on hexagonal axes,
  // the table's first entry: where the cell given is on rhombohedral axes
  // the screen says so, and which symbol gives the group on them.
  const std::string hm_read(brtl::trim(SPG.HM_Symbol.view()));
  // The text is empty when there is no cell or when the axes agree, and then nothing is said. The
  // note changes nothing: the group stays on hexagonal axes.
  if (const std::string on_axes = cell ? cs::rhombohedral_axes_symbol(SPG, *cell) : std::string();
      !on_axes.empty()) {
    WRITE_INFO("");
    WRITE_INFO("  ! The cell is on rhombohedral axes: " + hm_read + " is the group on hexagonal axes;");
    WRITE_INFO("    SPGR " + on_axes + " gives it on the axes of the cell.");
  }
  CRYSTAL_SYSTEM = SPG.Crystal_System.str();
  LATTICE_SYMBOL = SPG.Lattice_Type.str();
  const bool shown = ON_SCREEN && SHOW_DETAILS;

  if (sg_info) {
    if (shown) list_group(sg_all);
    WRITE_SYMM_OP_REDUCED_SET();
  } else if (SHOW_DETAILS && !INPUT_PCR && !INPUT_INS) {
    WRITE_INFO("");
    WRITE_INFO("          > HM symbol : " + brtl::pad_at_least(SPG.HM_Symbol.view(), 20));
    WRITE_INFO("                 IT # : " + edit_i(SPG.Number, 3));
    // The codes are 2 for a centre at the origin, 0 for a centre elsewhere and 1 for none. The
    // chiral line follows only for 1, because a group with an inversion centre cannot be chiral.
    WRITE_INFO(SPG.Centred == 2   ? "              centric : yes (-1 at origin)"
               : SPG.Centred == 0 ? "              centric : yes (-1 not at origin)"
                                  : "              centric : no");
    if (SPG.Centred == 1) WRITE_INFO(TEST_CHIRAL(SPG.Number) ? "               chiral : yes" : "               chiral : no");
    WRITE_INFO(" general multiplicity : " + edit_i(SPG.Multiplicity, 3));
    WRITE_INFO("");
    WRITE_INFO("    Enter SG_INFO [ALL] keyword for more details about selected space group.");
    WRITE_INFO("");
  }

  if (sg_exti) {
    TEST_HKL_EQUIV_CONDITION(SPG.Number);
    // The extinction search runs even when its lines are not shown; only the printing depends on
    // the screen switches.
    std::vector<std::string> lines =
        unit_listing([&](int u) { BRTL_Reflections_Utilities::search_extinctions_iunit(SPG, u); });
    if (shown) print_lines(lines);
  }

  // Done for every group of the tables that gets this far, whatever the listing switches, so that
  // the job's operator list matches the SPG just installed.
  SET_JOB_OPERATORS();

  if (CIF_OUTPUT) {
    WRITE_CIF_FILE("UNIT_CELL_INFO");
    WRITE_CIF_FILE("SPACE_GROUP");
    WRITE_CIF_FILE("");
    if (CELL_KNOWN) {
      // A volume below 0.1 is taken as not yet calculated.
      if (UNIT_CELL.volume < 0.1f) VOLUME_CALCULATION("out");
      WRITE_CIF_FILE("CIF_THMIN,CIF_THMAX");
      if (ATOM_COUNT != 0 && ON_SCREEN) WRITE_ATOM_LIST();
    }
  }

  if (sg_sub) {
    auto work = std::make_unique<cs::SPACE_GROUP_TYPE>();
    const brtl::Mat3f I{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    // The identity matrix and a zero origin shift leave the setting as it is. The result goes to a
    // separate record, so the subgroup search works on that and SPG stays the job's group.
    cs::similar_SG(I, {0.0f, 0.0f, 0.0f}, SPG, *work);
    std::vector<cs::SPACE_GROUP_TYPE> sub(48);
    int nsg = 0;
    cs::Get_T_SubGroups(*work, sub, nsg);
    if (SHOW_DETAILS) {
      WRITE_INFO("");
      WRITE_INFO("   => LIST of Translationengleische Subgroups: ");
      WRITE_INFO("");
      for (int i = 0; i < nsg; ++i) {
        const auto& s = sub[static_cast<std::size_t>(i)];
        // Translationengleiche subgroups keep all the lattice translations, so the ratio of the
        // general multiplicities is the index: P -1 with 2 and its subgroup P 1 with 1 give 2. A
        // multiplicity of 0 gives index 0 instead of a division by zero.
        int index = s.Multiplicity > 0 ? work->Multiplicity / s.Multiplicity : 0;
        std::string line = "   => " + brtl::pad_at_least(s.HM_Symbol.view(), 20) + brtl::pad_at_least(s.Hall_Symbol.view(), 16) +
                           " Index: [" + edit_i(index, 2) +
                           "]   ->  { ";
        for (int k = 0; k < s.Num_Ops && k < static_cast<int>(s.SymopSymb.size()); ++k)
          line += s.SymopSymb[static_cast<std::size_t>(k)].tstr() + (k + 1 < s.Num_Ops ? " : " : "");
        line += " }    " + s.Centre_Info.tstr();
        WRITE_INFO(line);
      }
    }
  }

  if (sg_info && SPG.Centred == 1 && shown) {
    WRITE_INFO("");
    WRITE_INFO(TEST_CHIRAL(SPG.Number) ? " => Chiral (Sohncke) space group: yes" : " => Chiral (Sohncke) space group: no");
    WRITE_INFO(TEST_POLAR_2(SPG.Point_Group.view()) ? " => Polar space group:            yes"
                                                     : " => Polar space group:            no");
    // For a group of an enantiomorphic pair, turning the coordinates is not enough: the
    // translation parts change sign too, which leads to the partner group, for example from 76 to
    // 78. The other groups keep their operators and need only the shift from get_MOVE_string.
    if (TEST_ENANTIO(SPG.Number)) {
      WRITE_INFO(" => Enantiomorphic space group:   yes");
      WRITE_INFO(" => Inverse structure in SHELXL: MOVE 1 1 1 -1 and invert translation parts of the s.o.");
    } else {
      std::string move;
      get_MOVE_string(move);
      WRITE_INFO(" => Enantiomorphic space group:   no");
      WRITE_INFO(" => Inverse structure in SHELXL:  " + std::string(brtl::trim(move)));
    }
  }
}

// ---------------------------------------------------------------- site symmetry

void GET_SITE_MULTIPLICITY(const brtl::Vec3f& x, int& mult) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "GET_SITE_MULTIPLICITY");
  // The tolerance is shared by the library, so it is set for this call and put back right after.
  // With 0.0011 a rounded coordinate such as 0.333, about 0.0003 away from 1/3, lies within it.
  BRTL_Math_General::set_epsg_sp(0.0011f);
  mult = cs::get_multip_pos_crys(x, SPG);
  BRTL_Math_General::set_epsg_default();
}

void GET_ATOMBET_CTR(const brtl::Vec3f& x, std::array<float, 6>& betas, const cs::SPACE_GROUP_TYPE& group,
                     int& next_code, std::array<float, 6>& codes) {
  std::array<int, 6> n{};
  std::array<float, 6> m{};
  float total = 0.0f;
  for (std::size_t j = 0; j < 6; ++j) {
    // A code holds ten times a parameter number plus a multiplier: -21 gives number 2 and
    // multiplier -1. A code with a multiplier but no number is free and gets the next number from
    // next_code, which the caller keeps between calls.
    n[j] = static_cast<int>(std::fabs(codes[j]) / 10.0f);
    m[j] = std::fmod(codes[j], 10.0f);
    if (n[j] < 1 && std::fabs(m[j]) > 0.01f) n[j] = ++next_code;
    total += std::fabs(codes[j]);
  }
  // With all six codes at zero nothing is refined, and betas and codes go back unchanged.
  if (total < 0.01f) return;
  int order = 0;
  // 192 is the largest general multiplicity of a space group, reached by the F-centred groups of
  // class m-3m, so the stabilizer of a site fits.
  std::vector<int> ptr(192);
  std::vector<brtl::Vec3f> atr(192);
  cs::get_stabilizerc(x, group, order, ptr, atr);
  // A symmetric trial tensor with six different values. Summed over the operators that keep the
  // site, it takes on the site's symmetry, so the zeros, equalities and halves found in T are the
  // constraints on the betas. Values with simple relations among them could show constraints that
  // are not there.
  const int T0[3][3] = {{17, 7, 3}, {7, 13, 5}, {3, 5, 11}};
  long T[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) T[i][j] = T0[i][j];
  // Starts at 1 because the first operator of the list, the identity, is already counted by
  // copying T0 into T. The operator numbers in ptr count from 1, hence the -1 below.
  for (int k = 1; k < order; ++k) {
    const auto& R = group.SymOp[static_cast<std::size_t>(ptr[static_cast<std::size_t>(k)] - 1)].Rot;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        long s = 0;
        for (int p = 0; p < 3; ++p)
          for (int q = 0; q < 3; ++q) s += R[i][p] * T0[p][q] * R[j][q];
        T[i][j] += s;
      }
  }
  // The factor of 1000 keeps the halves below exact in integer arithmetic: 33 would halve to 16,
  // while 33000 gives 16500.
  const long t11 = T[0][0] * 1000, t22 = T[1][1] * 1000, t33 = T[2][2] * 1000;
  const long t12 = T[0][1] * 1000, t13 = T[0][2] * 1000, t23 = T[1][2] * 1000;
  const long h11 = t11 / 2, h22 = t22 / 2, h13 = t13 / 2, h23 = t23 / 2;
  // One letter for each of 11, 22, 33, 12, 13, 23: it names the place whose parameter this one
  // follows, '0' means zero by symmetry, and p holds the factor. A site without constraints
  // matches none of the tests and keeps "abcdef" with factors of 1.
  std::string letters = "abcdef";
  std::array<float, 6> p{1, 1, 1, 1, 1, 1};
  auto set = [&](const char* l, std::array<float, 6> pp) {
    letters = l;
    p = pp;
  };
  const bool off0 = t12 == 0 && t13 == 0 && t23 == 0;
  if (t11 == t22 && t22 == t33) {
    // A threefold along the cube diagonal brings the sum to 41 on the diagonal and 15 beside it,
    // which gives "aaaddd": one value for 11, 22, 33 and one for 12, 13, 23. The tests after it
    // are the same axis along the other diagonals, where two of the last three change sign.
    if (t12 == t13 && t13 == t23 && t12 != 0) set("aaaddd", {1, 1, 1, 1, 1, 1});
    else if (off0) set("aaa000", {1, 1, 1, 0, 0, 0});
    else if (t13 == t12 && t23 == -t12) set("aaaddd", {1, 1, 1, 1, 1, -1});
    else if (t13 == -t12 && t13 != t12 && t23 == -t12) set("aaaddd", {1, 1, 1, 1, -1, -1});
    else if (t13 == -t12 && t13 != t12 && t23 == t12) set("aaaddd", {1, 1, 1, 1, -1, 1});
  } else if (t11 == t22) {
    // A threefold along c on hexagonal axes sums to 46, 46, 33 with 23 for 12 and zeros for 13 and
    // 23. As 23 is half of 46, this ends at "aaca00" with factor 0.5: 12 is half of 11. That test
    // must stay ahead of the one for a free 12.
    if (off0) set("aac000", {1, 1, 1, 0, 0, 0});
    else if (t13 == t23 && t13 != 0) set("aacdee", {1, 1, 1, 1, 1, 1});
    else if (t13 == 0 && t23 == 0 && h11 == t12) set("aaca00", {1, 1, 1, 0.5f, 0, 0});
    else if (t13 == 0 && t23 == 0) set("aacd00", {1, 1, 1, 1, 0, 0});
    else if (t13 != t23 && t23 == -t13) set("aacdee", {1, 1, 1, 1, 1, -1});
  } else if (t11 == t33) {
    if (t23 != t12 && t23 == -t12) set("abaded", {1, 1, 1, 1, 1, -1});
    else if (t23 == t12 && t12 != 0) set("abaded", {1, 1, 1, 1, 1, 1});
    else if (t23 == t12 && t12 == 0 && t13 != 0) set("aba0e0", {1, 1, 1, 0, 1, 0});
    else if (off0) set("aba000", {1, 1, 1, 0, 0, 0});
  } else if (t22 == t33) {
    if (t12 == 0 && t13 == 0 && t23 != 0) set("abb00f", {1, 1, 1, 0, 0, 1});
    else if (off0) set("abb000", {1, 1, 1, 0, 0, 0});
    else if (t13 == t12 && t12 != 0) set("abbddf", {1, 1, 1, 1, 1, 1});
    else if (t13 != t12 && t13 == -t12) set("abbddf", {1, 1, 1, 1, -1, 1});
  } else {
    // The first match wins, so the narrower cases come before "abcd00". A twofold along c sums to
    // 34, 26, 22 with 14 for 12 and zeros for 13 and 23; 14 is neither 17 nor 13, so 12 stays free
    // and only 13 and 23 are set to zero.
    if (off0) set("abc000", {1, 1, 1, 0, 0, 0});
    else if (t12 == 0 && t13 == 0 && t23 != 0) set("abc00f", {1, 1, 1, 0, 0, 1});
    else if (t13 == 0 && t23 == 0 && h11 == t12) set("abca00", {1, 1, 1, 0.5f, 0, 0});
    else if (t13 == 0 && t23 == 0 && h22 == t12) set("abcb00", {1, 1, 1, 0.5f, 0, 0});
    else if (t13 == 0 && t23 == 0) set("abcd00", {1, 1, 1, 1, 0, 0});
    else if (t12 == 0 && t23 == 0 && t13 != 0) set("abc0e0", {1, 1, 1, 0, 1, 0});
    else if (h11 == t12 && t13 == 0) set("abca0f", {1, 1, 1, 0.5f, 0, 1});
    else if (h22 == t12 && t23 == 0) set("abcbe0", {1, 1, 1, 0.5f, 1, 0});
    else if (h22 == t12 && h23 == t13) set("abcbff", {1, 1, 1, 0.5f, 0.5f, 1});
    else if (h11 == t12 && h13 == t23) set("abcaee", {1, 1, 1, 0.5f, 1, 0.5f});
  }
  // The values on entry are kept because the loop overwrites betas, and a place may follow one
  // before or after it: in "abcbff" place 13 follows 23, in "abcaee" place 23 follows 13.
  const std::array<float, 6> b0 = betas;
  for (std::size_t j = 0; j < 6; ++j) {
    char l = letters[j];
    if (l == '0') {
      betas[j] = 0.0f;
      codes[j] = 0.0f;
      continue;
    }
    auto src = static_cast<std::size_t>(l - 'a');
    betas[j] = src == j ? b0[j] : p[j] * b0[src];
    // A code that was fixed on entry stays fixed. Otherwise the number of the parameter followed
    // is joined to the factor: six codes of 1 on a hexagonal threefold become 11, 11, 31, 10.5, 0,
    // 0. A negative factor makes the whole code negative, as in -41.
    if (std::fabs(m[j]) < 0.01f)
      codes[j] = 0.0f;
    else
      codes[j] = (p[j] < 0 ? -1.0f : 1.0f) * (std::fabs(p[j]) + 10.0f * static_cast<float>(n[src]));
  }
}

void GET_SITE_INFO(std::string_view mode) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "GET_SITE_INFO (" + std::string(mode) + ")");
  // Holds for the whole loop and is put back at the end. The loop asks the library for the
  // multiplicity directly; GET_SITE_MULTIPLICITY would restore the default tolerance halfway
  // through an atom.
  BRTL_Math_General::set_epsg_sp(0.0011f);
  const bool det = SHOW_DETAILS;
  // Indexed by atom number from 1, so entry 0 is unused. Labels only switch entries on: an atom
  // named twice is treated once, and the atoms come out in list order, not in the order asked for.
  std::vector<bool> selected(static_cast<std::size_t>(ATOM_COUNT + 1), site_info_all);
  if (!site_info_all) {
    for (int l = 1; l <= site_info_label_count; ++l) {
      const std::string want = brtl::upper(site_info_label[static_cast<std::size_t>(l)].tstr());
      std::string why;
      if (const int i = ATOM_OF_LABEL(want, why); i > 0)
        selected[static_cast<std::size_t>(i)] = true;
      else
        WRITE_INFO("        >> Wrong " + want + " atom" + (why.empty() ? "" : " (" + want + " " + why + ")") + " !!");
    }
  }
  auto lab6 = [](const std::string& s) { return format_line("(A6)", {s}); };
  std::vector<brtl::Vec3f> orb(192);
  std::vector<int> optr(192), sptr(192);
  std::vector<brtl::Vec3f> atr(192);
  bool full_reported = false;
  for (int i = 1; i <= ATOM_COUNT; ++i) {
    const auto a = static_cast<std::size_t>(i);
    if (!selected[a]) continue;
    const brtl::Vec3f x = ATOM_COORD[a];
    const std::string label = ATOM_LABEL[a].tstr();
    if (det) {
      WRITE_INFO("");
      WRITE_INFO("     ATOM #: " + edit_i(i, 4) + lab6(label));
      WRITE_INFO("");
    }
    int mo = 0, order = 0;
    cs::get_orbit(x, SPG, mo, orb, optr);
    cs::get_stabilizerc(x, SPG, order, sptr, atr);
    int mult = cs::get_multip_pos_crys(x, SPG);
    // Stored whether or not details are shown, so a silent run still updates the multiplicities of
    // the selected atoms.
    ATOM_MULT[a] = mult;
    if (det) {
      WRITE_INFO("     . site multiplicity: " + edit_i(mult, 5));
      // The occupancy is the site multiplicity over the general one: 4 in a group of 192 gives
      // 0.02083333. The cast keeps the division from being done in integers.
      WRITE_INFO("     . site occupancy   : " + edit_i(mult, 3) + " / " + edit_i(SPG.Multiplicity, 3) + " = " +
                 edit_f(static_cast<double>(mult) / SPG.Multiplicity, 12, 8));
      WRITE_INFO("     . list of symmetry operators and symmetry elements of the site point group:");
      for (int k = 0; k < order; ++k) {
        const auto& op = SPG.SymOp[static_cast<std::size_t>(sptr[static_cast<std::size_t>(k)] - 1)];
        // An operator may bring the site back only up to a lattice translation. Adding the shift
        // from atr gives the operator that leaves the point itself in place: at x = 1/2 the
        // operator -x has to be written as -x+1.
        brtl::Vec3f t{op.Tr[0] + atr[static_cast<std::size_t>(k)][0], op.Tr[1] + atr[static_cast<std::size_t>(k)][1],
                      op.Tr[2] + atr[static_cast<std::size_t>(k)][2]};
        std::string text(40, ' '), elem(80, ' ');
        cs::get_symsymbi(op.Rot, t, text);
        cs::symmetry_symbol_xyz(brtl::trim(text), elem);
        WRITE_INFO("        Operator " + edit_i(k + 1, 3) + ": " + brtl::pad(brtl::trim(text), 40) +
                   std::string(brtl::trim(elem)));
      }
      WRITE_INFO("");
      WRITE_INFO("     --> Complete orbit of the atom: ");
      WRITE_INFO("");
    }
    // The orbit joins the generated list once; a later run finds it there.
    bool present = false;
    // The first orbit member carries the suffix "_1" and the atom's own coordinates, so label and
    // position together identify an orbit already added. An atom moved by 0.0001 or more since
    // then is not found, and its orbit is added anew.
    for (const auto& c : cell_atoms)
      if (c.label.tstr() == label + "_1" && std::fabs(c.coord[0] - x[0]) < 1e-4f &&
          std::fabs(c.coord[1] - x[1]) < 1e-4f && std::fabs(c.coord[2] - x[2]) < 1e-4f) {
        present = true;
        break;
      }
    if (!present && static_cast<int>(cell_atoms.size()) + mo > MAX_CELL_ATOMS && !full_reported) {
      WRITE_INFO("");
      WRITE_INFO("  ! The list of generated atoms is full (" + std::to_string(MAX_CELL_ATOMS) +
                 " atoms): the orbit is not added !");
      WRITE_INFO("");
      full_reported = true;
      present = true;
    }
    for (int k = 1; k <= mo; ++k) {
      const brtl::Vec3f& y = orb[static_cast<std::size_t>(k - 1)];
      if (!present) {
        CELL_ATOM_TYPE c;
        c.label = label + "_" + std::to_string(k);
        c.type = ATOM_SYMBOL[a].str();
        c.coord = y;
        c.atom = atom_entry(i);
        if (c.atom.adp_type == "aniso") {
          // Operator numbers count from 1. The displacement tensor has to turn with the operator
          // that made this copy; an isotropic one is the same in all directions and is left alone.
          const std::size_t op = static_cast<std::size_t>(optr[static_cast<std::size_t>(k - 1)] - 1);
          if (op < SPG.SymOp.size()) c.atom.adp = turned_u(c.atom.adp, SPG.SymOp[op].Rot);
        }
        cell_atoms.push_back(c);
        // Kept equal to the length of cell_atoms, so it must be set again after each addition.
        ORBIT_ATOM_COUNT = static_cast<int>(cell_atoms.size());
      }
      if (det) {
        std::string optext = k == 1 ? std::string("x,y,z")
                                    : SPG.SymopSymb[static_cast<std::size_t>(optr[static_cast<std::size_t>(k - 1)] - 1)].tstr();
        WRITE_INFO("          " + lab6(label) + "_" + std::to_string(k) + (k < 10 ? ":   " : k < 100 ? ":  " : ": ") +
                   brtl::fmt::whole_field(y[0], 9, 5) + brtl::fmt::whole_field(y[1], 9, 5) +
                   brtl::fmt::whole_field(y[2], 9, 5) + "    " + optext);
      }
    }
    // Lines to paste into an input file: only the label, the atom symbol and the coordinates come
    // from the job, and the other numbers are fixed starting values. The magnetic form below works
    // in the same way.
    if (det && mode == "pcr") {
      WRITE_INFO("");
      WRITE_INFO("!Atom Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes");
      WRITE_INFO("!    beta11   beta22   beta33   beta12   beta13   beta23  /Codes");
      for (int k = 1; k <= mo; ++k) {
        const brtl::Vec3f& y = orb[static_cast<std::size_t>(k - 1)];
        WRITE_INFO(lab6(label) + "_" + std::to_string(k) + "   " + ATOM_SYMBOL[a].tstr() + edit_f(y[0], 9, 5) +
                   edit_f(y[1], 9, 5) + edit_f(y[2], 9, 5) + "   " + "   0.300    1.000   0   0   0");
        WRITE_INFO(std::string(17, ' ') + "0.000    0.000    0.000      0.000    0.000");
      }
    }
    if (det && mode == "pcr_mag") {
      WRITE_INFO("");
      WRITE_INFO("!Atom Typ  Mag Vek    X      Y      Z       Biso   Occ      Rx      Ry      Rz");
      WRITE_INFO("!     Ix     Iy     Iz    beta11  beta22  beta33   MagPh");
      for (int k = 1; k <= mo; ++k) {
        const brtl::Vec3f& y = orb[static_cast<std::size_t>(k - 1)];
        WRITE_INFO(lab6(label) + "_" + std::to_string(k) + "   ?" + ATOM_SYMBOL[a].tstr() + "?   1   0  " +
                   edit_f(y[0], 8, 5) + edit_f(y[1], 8, 5) + edit_f(y[2], 8, 5) + " 0.30000 1.00000   0.000   0.000   0.000");
        WRITE_INFO(std::string(29, ' ') + "0.00    0.00    0.00    0.00    0.00    0.00    0.00    0.00");
        WRITE_INFO(std::string(20, ' ') + "0.000   0.000   0.000   0.000   0.000   0.000 0.00000");
        WRITE_INFO(std::string(20, ' ') + " 0.00    0.00    0.00    0.00    0.00    0.00    0.00");
      }
    }
    // Trial values: equal betas and codes of 1 declare all six terms free, and the constraints
    // show in the codes that come back. The betas are not used afterwards. The numbering restarts
    // for each atom, so a general position prints 11, 21, 31, 41, 51, 61.
    std::array<float, 6> betas{0.01f, 0.01f, 0.01f, 0.01f, 0.01f, 0.01f};
    std::array<float, 6> codes{1, 1, 1, 1, 1, 1};
    int next = 0;
    GET_ATOMBET_CTR(x, betas, SPG, next, codes);
    if (det) {
      WRITE_INFO("");
      WRITE_INFO("     --> Constraints on anisotropic ADP (11 22 33 12 13 23): ");
      WRITE_INFO("");
      std::string s = "        ";
      for (float c : codes) s += "  " + edit_f(c, 6, 2);
      WRITE_INFO(s);
    }
  }
  BRTL_Math_General::set_epsg_default();
}

}  // namespace tessor
