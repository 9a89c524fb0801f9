// The listings of Ferrin's output field.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_elements.h"
#include "BRTL_Crystallographic_Symmetry_optext.h"
#include "BRTL_Crystallographic_Symmetry_orbits.h"
#include "BRTL_IO_Formats_mcif.h"
#include "BRTL_IO_Messages.h"
#include "BRTL_Magnetic_Group_Database.h"
#include "BRTL_String_Utilities_symbols.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "ferrin.h"

namespace ferrin {

namespace CS = BRTL_Crystallographic_Symmetry;
namespace MD = BRTL_Magnetic_Group_Database;
using brtl::fmt::format_line;

namespace {

// Both ends of the range belong to the system, so loops over it run with g <= last.
struct System {
  std::string_view name;
  int first, last;
};
// Looked up with system - 1. The ranges adjoin without gaps and end at group_count: Triclinic
// stops at 7, Monoclinic starts at 8. Moving one boundary means moving its neighbour too, or
// groups are listed twice or not at all.
constexpr std::array<System, 7> systems = {{{"Triclinic", 1, 7},
                                            {"Monoclinic", 8, 98},
                                            {"Orthorhombic", 99, 660},
                                            {"Tetragonal", 661, 1230},
                                            {"Trigonal", 1231, 1338},
                                            {"Hexagonal", 1339, 1502},
                                            {"Cubic", 1503, 1651}}};

std::string rtrim(std::string_view s) { return std::string(brtl::trim_right(s)); }

// The OG-BNS transformation of a type-4 group as a setting symbol.
std::string og_bns_line(int g) {
  brtl::Mat3i m{};
  brtl::Vec3f o{};
  // One denominator serves all three origin components. A zero denominator gives a zero origin
  // instead of a division by zero.
  const int den = MD::bns_og_origin_den(g);
  for (int i = 1; i <= 3; ++i) {
    // The database accessors count rows, columns and components from 1, while the matrix and
    // vector count from 0.
    for (int j = 1; j <= 3; ++j) m[i - 1][j - 1] = MD::bns_og_matrix(i, j, g);
    o[i - 1] = den == 0 ? 0.0f : static_cast<float>(MD::bns_og_origin(i, g)) / static_cast<float>(den);
  }
  std::string text(60, ' ');
  CS::get_trasfm_symbol(m, o, text);
  return "           OG-BNS transformation: " + rtrim(text);
}

// One group line of the family and system listings.
void group_line(int count, std::string_view arrow, int g, std::string_view type_head) {
  // The items must match the format in order and kind. With count 1 and group 8 the system listing
  // begins "  #   1 -> Number:    8 BNS: ", and the type digit follows type_head directly.
  append_line(format_line("(2(A,I4),A,A,I1)",
                          {"  #", count, arrow, g, " BNS: " + MD::bns_number(g).str() + " " + MD::bns_symbol(g).str(),
                           "  OG: " + MD::og_number(g).str() + " " + MD::og_symbol(g).str() + std::string(type_head),
                           MD::mag_type(g)}));
  if (MD::mag_type(g) == 4) append_line(og_bns_line(g));
}

}  // namespace

// A text shorter than 11 characters, even an empty one, is compared as it stands and so is not
// standard.
bool is_standard_setting(std::string_view setting) { return setting.substr(0, 11) == standard_setting; }

std::string_view system_name(int system) { return system >= 1 && system <= 7 ? systems[system - 1].name : ""; }
// Outside 1 to 7 the range is first 1, last 0, so a loop from first to last runs zero times.
int system_first_group(int system) { return system >= 1 && system <= 7 ? systems[system - 1].first : 1; }
int system_last_group(int system) { return system >= 1 && system <= 7 ? systems[system - 1].last : 0; }

// No line end is added here. A title has to bring its own CR LF, or the first appended line
// continues it. Clearing output_cut lets append_line accept lines again after a cut listing.
void start_output(std::string_view title) {
  state.output.clear();
  state.output_cut = false;
  state.output = std::string(title.substr(0, std::min(title.size(), output_room)));
}

// Each call checks the new line against the room less a reserve for the notice, so the notice
// still fits whenever the cut comes. After the cut further lines are dropped until start_output.
void append_line(std::string_view line) {
  if (state.output_cut) return;
  std::string add = rtrim(line) + std::string(crlf);
  std::string text = rtrim(state.output);
  // The notice takes 66 characters and the two line ends 4, so lines are accepted up to 289930.
  // One line end closes the notice, the other is for a text that has no line end to be cut at.
  const std::size_t tail = cut_notice.size() + 2 * crlf.size();
  if (text.size() + add.size() + tail > output_room) {
    // Keep what fits before the notice, cut at a line end where there is one.
    const std::size_t room = output_room - tail;
    // With 289900 characters held and a line of 40, the sum 289940 is shortened to 289930 and then
    // back to the line end at 289900: the line that does not fit goes as a whole. This also
    // removes a CR whose LF fell beyond the room.
    text += add;
    text.resize(std::min(text.size(), room));
    const std::size_t nl = text.rfind('\n');
    if (nl != std::string::npos) text.resize(nl + 1);
    else text += crlf;
    text += cut_notice;
    text += crlf;
    state.output = std::move(text);
    state.output_cut = true;
    return;
  }
  state.output = std::move(text) + add;
}

void List_Metrics() {
  const auto& c = state.cell;
  // The title is a line of its own: the appended lines follow it.
  start_output(" => Direct cell parameters:" + std::string(crlf));
  append_line(format_line("(3(A,F12.4))", {"         a = ", c.Cell[0], "      b = ", c.Cell[1], "      c = ", c.Cell[2]}));
  append_line(format_line("(3(A,F12.3))", {"     alpha = ", c.Ang[0], "   beta = ", c.Ang[1], "  gamma = ", c.Ang[2]}));
  append_line(format_line("(A,F12.4)", {"                        Direct Cell Volume = ", c.CellVol}));
  append_line("");
  append_line(" => Reciprocal cell parameters:");
  append_line(format_line("(3(A,F12.6))", {"         a*= ", c.RCell[0], "      b*= ", c.RCell[1], "      c*= ", c.RCell[2]}));
  append_line(format_line("(3(A,F12.3))", {"     alpha*= ", c.RAng[0], "   beta*= ", c.RAng[1], "  gamma*= ", c.RAng[2]}));
  append_line(format_line("(A,F12.8)", {"                    Reciprocal Cell Volume = ", c.RCellVol}));
  append_line("");
  append_line(" => Direct and Reciprocal Metric Tensors:");
  append_line("                   GD                                       GR");
  // Prints two matrices side by side, one row of each per line. The format must take three reals,
  // a text and three reals, in that order.
  auto rows = [](const brtl::Mat3f& a, const brtl::Mat3f& b, std::string_view fmt) {
    for (int i = 0; i < 3; ++i)
      append_line(format_line(fmt, {a[i][0], a[i][1], a[i][2], "      ", b[i][0], b[i][1], b[i][2]}));
  };
  // Direct-space values get four decimals and reciprocal ones six. The B-matrix pair below has the
  // two the other way round, because there the reciprocal matrix stands on the left.
  rows(c.GD, c.GR, "(3F12.4,A,3F12.6)");
  append_line("");
  // Only the first character decides: anything but 'A' is reported as the z // c frame.
  append_line(c.CarType.str()[0] == 'A' ? " =>  Cartesian frame: x // a; y is in the ab-plane; z is x ^ y"
                                        : " =>  Cartesian frame: z // c; y is in the bc-plane; x is y ^ z");
  append_line("     Crystal_to_Orthonormal_Matrix              Orthonormal_to_Crystal Matrix");
  append_line("              Cr_Orth_cel                               Orth_Cr_cel");
  rows(c.Cr_Orth_cel, c.Orth_Cr_cel, "(3F12.4,A,3F12.6)");
  append_line("");
  append_line("     Busing-Levy B-matrix: Hc=B.H            Inverse of the Busing-Levy B-matrix");
  append_line("                BL_M                                      BL_Minv");
  rows(c.BL_M, c.BL_Minv, "(3F12.6,A,3F12.4)");
}

// The text is either a family number or the symbol of a group. Both are reduced to one key, the
// first part of the OG or BNS number, and every group sharing that key is listed.
void List_Family(std::string_view text, Family_Kind kind) {
  const bool og = kind == Family_Kind::OG;
  const std::string t = rtrim(text);
  start_output(std::string(crlf) +
               (og ? " List of the OG Family of Magnetic Space Group: " : " List of the BNS Family of Magnetic Space Group: ") +
               t + std::string(crlf));
  append_line(" " + std::string(56, '='));
  append_line("");
  int key = 0;
  int nread = 0;
  // One integer alone is a number ("2 5" listed the family of 2).
  bool have = brtl::fmt::read_list(t, {key}, &nread) == brtl::fmt::read_ok && nread == 1 &&
              brtl::bounds::numbers_after(t, 1).empty();
  // The symbol must match exactly, leading blanks and letter case included. The first match ends
  // the search and only its family number is kept, so the symbol of any member brings up the whole
  // family.
  if (!have) {
    for (int g = 1; g <= group_count && !have; ++g) {
      const std::string sym = og ? MD::og_symbol(g).tstr() : MD::bns_symbol(g).tstr();
      if (sym == t) {
        key = og ? MD::og_number_parts(1, g) : MD::bns_number_parts(1, g);
        have = true;
      }
    }
  }
  // For an unknown text the output keeps just the title and its rule.
  if (!have) return;
  int count = 0;
  for (int g = 1; g <= group_count; ++g)
    if ((og ? MD::og_number_parts(1, g) : MD::bns_number_parts(1, g)) == key)
      group_line(++count, " -> Group Number: ", g, "    Type:");
}

// A type_choice of 1 means all types; a higher value is the magnetic type plus one, so 2 selects
// type 1 and 5 selects type 4.
void List_Groups_By_System(int system, int type_choice) {
  // Twelve is the length of the longest name, Orthorhombic.
  const std::string name = brtl::pad(system_name(system), 12);
  if (type_choice == 1)
    start_output(std::string(crlf) + " List of Magnetic Space Group of all types for Crystal System: " + name +
                 std::string(crlf));
  else
    start_output(std::string(crlf) + " List of Magnetic Space Group of type: " + std::to_string(type_choice - 1) +
                 " for Crystal System: " + name + std::string(crlf));
  append_line(" " + std::string(71, '='));
  append_line("");
  int count = 0;
  for (int g = system_first_group(system); g <= system_last_group(system); ++g)
    if (type_choice == 1 || MD::mag_type(g) == type_choice - 1) group_line(++count, " -> Number: ", g, "  Type:");
}

void Show_Group_Info() {
  const auto& g = state.current_group;
  // The values are assigned by position and must follow the member order of Group_Fields. Two
  // exchanged texts would still compile and appear in the wrong fields.
  state.fields = {g.Sh_Number,          rtrim(g.BNS_Symbol.str()), rtrim(g.OG_Symbol.str()),
                  rtrim(g.Crystal_System.str()), rtrim(g.MPG_Symbol.str()), rtrim(g.Lattice_Type.str()),
                  rtrim(g.Centre_Info.str()),    g.Multiplicity};
  start_output(std::string(crlf) + "Setting: " + rtrim(g.Trn_From_Standard.str()) + std::string(crlf) +
               std::string(crlf));
  // Latt[0] is left out and Latt[1] is shown as # 1, so a Num_Lattice of 1 prints nothing. The
  // anti-centring loop below starts at its first element. Both counts are limited to the size of
  // their array.
  for (int j = 2; j <= std::min<int>(g.Num_Lattice, static_cast<int>(g.Latt.size())); ++j)
    append_line(format_line("(A,I3,A)", {"   Lattice centring vector # ", j - 1,
                                         "   " + rtrim(BRTL_String_Utilities::frac_trans_2dig(g.Latt[j - 1]))}));
  for (int j = 1; j <= std::min<int>(g.Num_ALattice, static_cast<int>(g.ALatt.size())); ++j)
    append_line(format_line("(A,I3,A)", {"   Anti-centring vector # ", j,
                                         "   " + rtrim(BRTL_String_Utilities::frac_trans_2dig(g.ALatt[j - 1]))}));
}

void List_Operators() {
  const auto& g = state.current_group;
  start_output(std::string(crlf) + " Full List of Symmetry Operators and Symbols of Group: " + rtrim(g.BNS_Symbol.str()) +
               std::string(crlf));
  append_line(" " + std::string(66, '='));
  append_line("");
  // The multiplicity is limited by the shorter of the two arrays, since both are indexed with i -
  // 1 below.
  const int n = std::min<int>(g.Multiplicity, static_cast<int>(std::min(g.SymopSymb.size(), g.MSymOp.size())));
  for (int i = 1; i <= n; ++i) {
    const std::string xyz = brtl::pad(g.SymopSymb[static_cast<std::size_t>(i - 1)].str(), 40);
    bool ok = false;
    std::string symbol(80, ' ');
    // When ok comes back false, the text left in symbol by this call is what the listing shows;
    // otherwise it is blanked and replaced by the symmetry symbol.
    CS::check_generator(xyz, ok, &symbol);
    if (ok) {
      symbol.assign(80, ' ');
      CS::symmetry_symbol_xyz(xyz, symbol);
    }
    const float tr = g.MSymOp[static_cast<std::size_t>(i - 1)].Time_Reversal;
    // An operator with time reversal gets a prime at the end of the symbol's first word: "m x,y,0"
    // becomes "m' x,y,0".
    if (tr < 0.0f) {
      const std::size_t b = symbol.find(' ');
      if (b != std::string::npos) symbol.insert(b, "'");
    }
    // The sign of time reversal is written in two columns after the operator, as in "-x,y,-z,-1"
    // or "-x,y,-z, 1".
    const std::string op = format_line("(A,I2)", {rtrim(xyz) + ",", brtl::nint(tr)});
    append_line(format_line("(A,I4,A,T14,A,T45,A)", {"SymmOp", i, ":", rtrim(op), "Symbol: " + rtrim(symbol)}));
  }
}

// The number only feeds the title, while the body is whatever the unit holds, so the caller must
// have written the same group there.
void Show_Full_Info(int number, int unit) {
  start_output(std::string(crlf) + " Full information on Magnetic Space Group: " + brtl::pad(MD::bns_number(number).str(), 12) +
               std::string(crlf));
  append_line(" " + std::string(49, '='));
  append_line("");
  brtl::units::rewind(unit);
  // Any status other than io_ok ends the listing, be it end of file or an error. Records are cut
  // to 180 characters.
  for (std::string rec; brtl::units::read_line(unit, rec) == brtl::units::io_ok;) append_line(rec.substr(0, 180));
}

bool List_Orbit(std::string_view field) {
  float v[7] = {};
  int nread = 0;
  const std::string text(field.substr(0, std::min<std::size_t>(field.size(), 190)));
  // Exactly six finite numbers, the coordinates within +-1000: a seventh
  // number would be passed over unseen, and a coordinate of nan or 1e30
  // gave an orbit of NaN or asterisks.
  const int rc = brtl::fmt::read_list(text, {v[0], v[1], v[2], v[3], v[4], v[5], v[6]}, &nread);
  // Seven values are asked for, so six numbers normally end in read_eof.
  const bool six = nread == 6 && (rc == brtl::fmt::read_eof || rc == brtl::fmt::read_ok);
  if (!six || !brtl::bounds::all_finite({v[0], v[1], v[2], v[3], v[4], v[5]}) ||
      !std::all_of(v, v + 3, [](float t) { return brtl::bounds::coordinate_ok(t); })) {
    // A number spoilt by a character pasted into it (a minus sign U+2212, a
    // no-break space) or a decimal comma is named with the field's text.
    const std::string why = brtl::bounds::field_refusal("x  y  z    mx  my mz:", text);
    // The refusal comes before start_output, which is what leaves the previous listing in place.
    BRTL_IO_Messages::Show_Error_Message("The coordinates in (x,y,z)-field are not correct!" +
                                         (why.empty() ? std::string() : "\n" + why));
    return false;
  }
  const brtl::Vec3f x{v[0], v[1], v[2]};
  brtl::Vec3f m{v[3], v[4], v[5]};
  brtl::Vec3f codes{1.0f, 2.0f, 3.0f};
  int ncode = 1;
  // This has to come before the orbit: m is handed on from here to get_morbit_mom, so any change
  // made to it here carries over to the listed moments.
  BRTL_IO_Formats::Write_Magnetic_Moment_Constraints(x, m, state.current_group, ncode, codes);
  constexpr std::size_t room = 800;
  std::vector<brtl::Vec3f> orb(room), morb(room);
  int n = 0;
  // Without operators the orbit is not computed and n stays 0. The listing then has only its
  // heading, and the result is still true.
  if (state.current_group.Multiplicity > 0) CS::get_morbit_mom(x, m, state.current_group, n, orb, morb);
  // Keeps the loop below within the 800 elements of orb and morb.
  n = std::clamp(n, 0, static_cast<int>(room));
  start_output(std::string(crlf) + "  Equivalent positions and moments of the atom provided in Orbit of an Atom" +
               std::string(crlf));
  append_line("  " + std::string(73, '='));
  append_line("");
  for (int i = 0; i < n; ++i) {
    const auto& p = orb[static_cast<std::size_t>(i)];
    const auto& q = morb[static_cast<std::size_t>(i)];
    append_line(format_line("(I3,2(A,3F10.6))", {i + 1, ": ", p[0], p[1], p[2], "  M= ", q[0], q[1], q[2]}));
  }
  return true;
}

}  // namespace ferrin
