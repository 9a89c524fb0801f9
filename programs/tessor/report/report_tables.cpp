// Tables 2 to 7 of the structural report: rows copied from the archive's
// atom-site and geometry loops by the one loop scan.
#include "report_tables.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "brtl_format.h"
#include "brtl_text.h"
#include "report_driver.h"
#include "report_files.h"
#include "report_markup.h"
#include "report_symmetry.h"
#include "report_values.h"
#include "tessor_io_console.h"
#include "tessor_state.h"
#include "tessor_reflections.h"
#include "tessor_strings.h"
#include "brtl_units.h"

namespace tessor {

namespace {

std::string rtrim(std::string_view s) { return std::string(brtl::trim_right(s)); }
// Strips blanks only; a leading tab is kept and counts as text.
std::string ltrim(std::string_view s) {
  const std::size_t p = s.find_first_not_of(' ');
  return p == std::string_view::npos ? std::string() : std::string(s.substr(p));
}
std::string trim(std::string_view s) { return rtrim(ltrim(s)); }

// The text in at least `w` columns, left-aligned (never cut).
std::string left(std::string_view s, std::size_t w) {
  std::string r(s);
  if (r.size() < w) r.resize(w, ' ');
  return r;
}
// A value column of `w` columns: a value that fills it gets one blank after
// it, so that two values never run together.
std::string col(std::string_view s, std::size_t w) {
  std::string r(s);
  // A 12-character value in a 12-column field becomes 13 characters, so the rest of the row moves
  // right and nothing of the value is lost.
  r.resize(std::max(w, r.size() + 1), ' ');
  return r;
}
// The text in exactly `w` columns, right-aligned; a longer text keeps its
// first `w` characters.
std::string right_cut(std::string_view s, std::size_t w) {
  std::string t = trim(s);
  if (t.size() > w) t.resize(w);
  return std::string(w - t.size(), ' ') + t;
}
// Cuts a finished row at report_line_max characters, without a message.
std::string bounded(std::string s) {
  if (s.size() > report_line_max) s.resize(report_line_max);
  return s;
}

// True for an empty line too. A line holding a tab is not blank here.
bool is_blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

// COUNT_WORDS sizes the word list, the list-directed reader fills it through items, and got cuts
// off what was not filled. The items refer to the strings in words, so words must keep its size
// until the read is done. An empty line gives no words and counts as read.
std::vector<std::string> free_format_words(std::string_view line, bool* ok) {
  const int n = COUNT_WORDS(line);
  std::vector<std::string> words(static_cast<std::size_t>(std::max(n, 0)));
  std::vector<brtl::fmt::In> items(words.begin(), words.end());
  int got = 0;
  const int st = n > 0 ? brtl::fmt::read_list(line, items, &got) : brtl::fmt::read_ok;
  // Reaching the end of the line early is accepted: the caller simply gets fewer words. The flag
  // is optional and may be null.
  if (ok) *ok = st == brtl::fmt::read_ok || st == brtl::fmt::read_eof;
  words.resize(static_cast<std::size_t>(std::max(got, 0)));
  for (auto& w : words) w = rtrim(w);
  return words;
}

namespace {

// Whether the first word of a line can be read as a text: a word opened by a
// quote must be closed by it (before a blank or the end of the line), and a
// line of a text file holds no control character other than a tab.
bool readable_first_word(std::string_view line) {
  // The cast matters for bytes above 127, such as accented letters: where char is signed they are
  // negative and would be taken for control characters.
  for (char c : line)
    if (static_cast<unsigned char>(c) < 32 && c != '\t') return false;
  const std::size_t p = line.find_first_not_of(' ');
  if (p == std::string_view::npos) return true;
  const char q = line[p];
  if (q != '\'' && q != '"') return true;
  // A quote inside the word does not close it: in 'O5'A' the quote after O5 is followed by A, so
  // the search goes on to the last one.
  for (std::size_t i = p + 1; i < line.size(); ++i)
    if (line[i] == q && (i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t')) return true;
  return false;
}

}  // namespace

// One pass over the file with two nested loops. The outer one collects data names and looks for
// the key as the first word of a line; the inner one hands each following row, with the names
// known so far, to on_row. The scan goes on to the end of the file, so a second loop with the same
// key, for instance in another data block, is delivered too. On read_error the rows already handed
// over stay handled, and bad_line, if given, receives the line.
LoopScan scan_archive_loop(const std::string& file, std::string_view key, bool hbond, const LoopRow& on_row,
                           const std::function<void()>& on_key, std::string* bad_line) {
  // Binary mode can leave the carriage return of a CRLF file in the line, which is why both loops
  // strip it.
  brtl::units::InputFile in(file, std::ios::binary);
  if (!in) return LoopScan::no_file;
  const std::string lkey = L_CASE_STRING(key);
  std::string line;
  std::vector<std::string> names;  // data names of the loop being read, in lower case
  bool in_header = false;
  bool in_text = false;  // inside a text field (";" lines), whose lines are text
  bool pending = false;  // a line read by the loop that the scan must look at
  // With pending set, no new line is read: the line that ended the inner loop, such as the next
  // "loop_", still has to be looked at here and would otherwise be lost.
  while (pending || std::getline(in, line)) {
    pending = false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The semicolon is tested in the first column of the untrimmed line, where it opens or closes
    // a text field. Without the toggle, a key quoted inside such a text would start a loop.
    if (!line.empty() && line[0] == ';') {
      in_text = !in_text;
      in_header = false;
      continue;
    }
    if (in_text || is_blank(line)) continue;
    bool ok = readable_first_word(line);
    std::string first;
    int got = 0;
    // The first item alone is read. Success also needs got to be 1, so a line that yields no word
    // is reported as unreadable.
    if (ok) ok = brtl::fmt::read_list(line, {first}, &got) == brtl::fmt::read_ok && got == 1;
    if (!ok) {
      if (bad_line) *bad_line = rtrim(line);
      return LoopScan::read_error;
    }
    const std::string word = L_CASE_STRING(rtrim(first));
    if (word == "loop_") {
      names.clear();
      in_header = true;
      continue;
    }
    // A quoted empty word leaves word empty; word[0] is then the terminating null, which
    // std::string allows, and the header ends. Names standing before the key are collected here,
    // those after it in the inner loop, so their order is the column order of the rows.
    if (word[0] != '_') in_header = false;
    else if (in_header) names.push_back(word);
    if (word != lkey) continue;
    // A key met outside a loop header has no column list of its own, so the names of an earlier
    // loop must not be carried over.
    if (!in_header) names = {word};
    if (on_key) on_key();
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::string row = ltrim(line);
      // A blank line ends the rows as well. It needs no second look, so pending is set only for
      // the other two cases.
      if (row.empty() || row.rfind("loop_", 0) == 0 || row[0] == ';') {
        pending = !row.empty();
        break;
      }
      // Until the first row has been seen, a data name is one more column and is added in lower
      // case, as loop_items compares names exactly.
      if (row[0] == '_') {
        if (in_header) {
          names.push_back(L_CASE_STRING(free_format_words(row).at(0)));
          continue;
        }
        // An item after the rows: the loop has ended.
        pending = true;
        break;
      }
      // Seven characters are enough for the longest prefix tested, "global_". They are lowered
      // first, so "DATA_x" also ends the loop.
      const std::string head = L_CASE_STRING(row.substr(0, 7));
      if (head.rfind("data_", 0) == 0 || head.rfind("global_", 0) == 0 || head.rfind("save_", 0) == 0) {
        pending = true;
        break;
      }
      // In the hydrogen-bond loop, comment lines between rows are skipped; in the other loops a
      // comment line ends the rows.
      if (row[0] == '#') {
        if (hbond) continue;
        pending = true;
        break;
      }
      // From the first row on, a line starting with an underscore is no longer a column name but
      // the end of the loop.
      in_header = false;
      on_row(rtrim(row), names);
    }
    in_header = false;
  }
  return LoopScan::ok;
}

// The mark counts only up to the first line that contains "data_", so the search normally stops
// near the top of the file. The mark is tested first, so a line holding both gives true. A file
// without either gives false.
bool written_by_tessor(const std::string& file) {
  brtl::units::InputFile in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("CIF file created and formatted by TESSOR") != std::string::npos) return true;
    if (line.find("data_") != std::string::npos) return false;
  }
  return false;
}

// Picks the wanted values from a row by column name, whatever order the archive uses. With the
// names label, x and the wanted list x, occupancy, the row "C1 0.25" gives "0.25" and "?". With no
// names, the wanted order itself is taken as the column order. The result has one entry per wanted
// name, so callers may index it without a check.
std::vector<std::string> loop_items(std::string_view row, const std::vector<std::string>& names,
                                    const std::vector<std::string_view>& wanted) {
  const std::vector<std::string> words = free_format_words(row);
  std::vector<std::string> items;
  std::size_t i = 0;
  for (std::string_view w : wanted) {
    std::size_t col = i++;
    if (!names.empty()) {
      const auto it = std::find(names.begin(), names.end(), w);
      // A column the loop lacks gets the index words.size(), which the test below turns into "?".
      // A row with too few words ends the same way.
      col = it == names.end() ? words.size() : static_cast<std::size_t>(it - names.begin());
    }
    items.push_back(col < words.size() ? words[col] : std::string("?"));
  }
  return items;
}

// Lays out one line of Table 2. The flag own must be the one that chose the heading in
// write_atom_tables, since the coordinate columns are 13 wide with it and 12 without. The type
// symbol is fetched but not printed; it keeps x in third place for rows read without names.
std::string atom_row(std::string_view line, bool own, const std::vector<std::string>& names) {
  const std::vector<std::string> it =
      loop_items(line, names,
                 {"_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x", "_atom_site_fract_y",
                  "_atom_site_fract_z", "_atom_site_u_iso_or_equiv", "_atom_site_adp_type", "_atom_site_occupancy"});
  const std::string& label = it[0];
  const std::string &x = it[2], &y = it[3], &z = it[4], &u = it[5], &adp = it[6], &occ = it[7];
  std::string row;
  if (own) {
    row = "     " + left(label, 4) + "    " + col(x, 13) + col(y, 13) + col(z, 13) + "    " + col(occ, 12) +
          col(u, 12) + col(adp, 12);
  } else if (occ.rfind('?', 0) == 0 && u.rfind('?', 0) == 0 && adp.rfind('?', 0) == 0) {
    // Occupancy, U and adp are all unknown here, so the three question marks go right-aligned into
    // narrow columns of 6, 10 and 10.
    row = "     " + left(label, 4) + "    " + col(x, 12) + col(y, 12) + col(z, 12) + right_cut(occ, 6) +
          right_cut(u, 10) + right_cut(adp, 10);
  } else {
    row = "     " + left(label, 4) + "    " + col(x, 12) + col(y, 12) + col(z, 12) + "    " + col(occ, 12) +
          col(u, 12) + col(adp, 12);
  }
  return bounded(rtrim(row));
}

// The values follow the order U11, U22, U33, U23, U13, U12, which is also the order of the Table 3
// heading; the two must be changed together.
std::string aniso_row(std::string_view line, const std::vector<std::string>& names) {
  const std::vector<std::string> it =
      loop_items(line, names,
                 {"_atom_site_aniso_label", "_atom_site_aniso_u_11", "_atom_site_aniso_u_22", "_atom_site_aniso_u_33",
                  "_atom_site_aniso_u_23", "_atom_site_aniso_u_13", "_atom_site_aniso_u_12"});
  std::string row = "     " + left(it[0], 4) + "   ";
  // The value is padded to 12 columns and three blanks follow it in any case, so even a longer
  // value stays apart from the next.
  for (std::size_t i = 1; i <= 6; ++i) row += left(it[i], 12) + "   ";
  return bounded(rtrim(row));
}

// Writes an angle so that the decimal points line up down the table. A numeric value goes through
// one of two layouts, depending on its decimals and uncertainty; anything else, such as "?", is
// returned as text of the same width.
std::string angle_value(std::string_view text) {
  const std::string t = trim(text);
  std::string number = t, su;
  const std::size_t open = t.find('(');
  // The uncertainty is split off only when both parentheses are there, and it keeps them. Text
  // after the closing one is dropped for a numeric value.
  if (open != std::string::npos && t.find(')', open) != std::string::npos) {
    number = t.substr(0, open);
    su = t.substr(open, t.find(')', open) - open + 1);
  }
  float v = 0;
  int got = 0;
  // Asking for a digit first keeps "?" and "." away from the reader, and the word count refuses
  // two numbers in one item.
  const bool numeric = number.find_first_of("0123456789") != std::string::npos && COUNT_WORDS(number) == 1 &&
                       brtl::fmt::read_list(number, {v}, &got) == brtl::fmt::read_ok && got == 1;
  // The text is right-aligned in 7 columns, the width of f7.2. The total of 19 is those 7 plus the
  // 12 kept for the uncertainty, so a short text takes as much room as a number.
  if (!numeric) return col(t.size() < 7 ? std::string(7 - t.size(), ' ') + t : t, 19);
  // The uncertainty belongs to the last digit written: with fewer than two
  // decimals it is scaled to the second one (118.0(2) gives 118.00(20)); a
  // value written with more decimals is kept as written, so neither it nor
  // its uncertainty is rounded.
  const std::size_t point = number.find('.');
  const std::size_t decimals = point == std::string::npos ? 0 : number.size() - point - 1;
  const bool plain = number.find_first_of("eEdD") == std::string::npos;
  if (!su.empty() && plain && decimals > 2) {
    // Puts the decimal point in the fifth column, where f7.2 has it: 118.123(4) has three digits
    // before the point and gets one blank, 9.123(4) gets three.
    const std::size_t p = point == std::string::npos ? number.size() : point;
    return col(std::string(p < 4 ? 4 - p : 0, ' ') + number + su, 19);
  }
  // Only an uncertainty made of digits alone is scaled. With no decimals two zeros are added, so
  // 90(1) becomes 90.00(100). An empty pair of parentheses and numbers with an exponent are left
  // as they are.
  if (!su.empty() && plain && decimals < 2 && su.size() > 2 &&
      su.find_first_not_of("0123456789", 1) == su.size() - 1)
    su = su.substr(0, su.size() - 1) + std::string(2 - decimals, '0') + ")";
  return brtl::fmt::format_line("(f7.2)", {v}) + col(su, 12);
}

}  // namespace tessor

// ---- Writers ------------------------------------------------------------------

namespace tessor {

namespace {

void html(std::string_view l) { report_put("HTML", l); }
void txt(std::string_view l) { report_put("TXT", l); }
void latex(std::string_view l) { report_put("LATEX", l); }

std::string block_name() { return rtrim(report_data_block.view()); }

// A row of a verbatim block: nothing in it is special to LaTeX except the
// line that would end the block.
std::string verbatim_row(std::string_view row) {
  std::string r(row);
  // One blank goes in after the four characters of "\end", giving "\end {verbatim}", which no
  // longer ends the block. The search resumes behind the match, so several in one row are all
  // changed.
  for (std::size_t p = r.find("\\end{verbatim}"); p != std::string::npos; p = r.find("\\end{verbatim}", p + 1))
    r.insert(p + 4, " ");
  return r;
}

// Applied after a row has been padded and cut: an escaped character is longer in the file but
// still takes one column on the page.
std::string html_row(std::string_view row) { return report_escape("HTML", row); }

}  // namespace

// Writes Tables 2 and 3 in two passes over the archive. The title of Table 2 comes out before its
// pass, whatever the archive holds. False means that a line could not be read and has been
// reported; the tables are then not finished.
bool write_atom_tables() {
  const std::string file = report_cif_file.tstr();
  const std::string block = block_name();
  // Table 2.
  html("<br>");
  html("<p class='title_2'>");
  html("&nbsp;&nbsp;Fractional atomic coordinates, site occupancy (%) and equivalent isotropic displacement "
       " parameters (\xC5<sup>2</sup>).<br> ");
  html("</p>");
  html("<pre style='font-size:14' class='color_grey1'>");
  html("<p class='retrait_1'>U(eq) is defined as one third of the trace of the orthogonalized U<sub>ij</sub> tensor.</p>");
  txt("");
  txt("");
  txt("  Table 2: Fractional coordinates, site occupancy (%) and equivalent isotropic displacement ");
  txt("           parameters (\xC5^2) for " + block + ".");
  txt("           U(eq) is defined as one third of the trace of the orthogonalized Uij tensor.");
  txt("");
  latex("\\newpage");
  latex("\\SousTitre{Fractional atomic coordinates, site occupancy (\\%) and equivalent isotropic displacement "
        "parameters (\\AA$^2$)}.");
  latex("");
  latex("U(eq) is defined as one third of the trace of the orthogonalized $U_{ij}$ tensor");
  latex("");
  latex("\\begin{verbatim}");

  // The answer selects the heading, the length of the rule and, through atom_row, the column
  // widths, so it is settled once before the scan.
  const bool own = written_by_tessor(file);
  const std::string head =
      own ? "Atom     x            y            z               occ.        U(eq)       adp"
          : "Atom     x            y            z           occ.        U(eq)    adp ";
  const std::string rule = "     " + std::string(own ? 85 : 80, '-');
  std::string bad;
  // The first callback writes a row, the second the column heading as soon as the key is met, and
  // therefore before the first row. The row begins with five blanks of its own; HTML and text add
  // five more, LaTeX does not.
  LoopScan st = scan_archive_loop(
      file, "_atom_site_label", false,
      [&](const std::string& line, const std::vector<std::string>& names) {
        const std::string row = atom_row(line, own, names);
        html("     " + html_row(row));
        txt("     " + row);
        latex(verbatim_row(row));
      },
      [&] {
        html(rtrim("          " + head));
        html("");
        txt(rule);
        txt(rtrim("          " + head));
        txt(rule);
        txt("");
        latex(rtrim("          " + head));
        latex("");
      },
      &bad);
  // Only an unreadable line stops the report here. With LoopScan::no_file the title and the
  // closing lines are still written, with no rows between them.
  if (st == LoopScan::read_error) {
    report_read_error(true, bad);
    return false;
  }
  html("</pre>");
  html("<br>");
  latex("\\end{verbatim}");
  latex("");
  txt(rule);

  // Table 3.
  html("<pre style='font-size:14' class='color_grey1'>");
  // The LaTeX title is written before the pass, while the HTML and text titles wait for the first
  // row.
  latex("\\newpage");
  latex("\\noindent");
  latex("\\SousTitre{Anisotropic displacement parameters (\\AA$^2$)}");
  latex("");
  const std::string aniso_head = "Atom     U11          U22          U33          U23          U13          U12";
  const std::string aniso_rule = "     " + std::string(90, '-');
  int rows = 0;
  st = scan_archive_loop(
      file, "_atom_site_aniso_label", false,
      [&](const std::string& line, const std::vector<std::string>& names) {
        // The counter is raised after the test, so the heading is written once, ahead of the first
        // row, even if the key turns up in several data blocks.
        if (rows++ == 0) {
          html("<p class='title_2'>&nbsp;&nbsp;Anisotropic displacement parameters (\xC5<sup>2</sup>)</p>");
          html("<p class='retrait_1'>The anisotropic displacement factor exponent takes the form:&nbsp;&nbsp;"
               "-2&pi;<sup>2</sup> [ h<sup>2</sup> a*<sup>2</sup> U<sub>11</sub> + ... "
               "+ 2 h k a* b* U<sub>12</sub> ]. </p>");
          html("          " + aniso_head);
          html("");
          txt("");
          txt("");
          txt("  Table 3: Anisotropic displacement parameters (\xC5^2) for " + block + ".");
          txt("           The anisotropic displacement factor exponent takes the form:");
          txt("           -2pi^2 [ h^2 a*^2 U11> + ...  + 2 h k a* b* U12 ].");
          txt("");
          txt(aniso_rule);
          txt("          " + aniso_head);
          txt(aniso_rule);
          txt("");
          latex("The anisotropic displacement factor exponent takes the form:~"
                "$-2\\pi [h^2 a^{*2} U_{11} + ... + 2hka^*b^*U_{12}]$");
          latex("");
          latex("\\begin{verbatim}");
          latex("     " + aniso_head);
          latex("");
        }
        const std::string row = aniso_row(line, names);
        html("     " + html_row(row));
        txt("     " + row);
        latex(verbatim_row(row));
      },
      {}, &bad);
  if (st == LoopScan::read_error) {
    report_read_error(false, bad);
    return false;
  }
  // The block opened before the pass is closed whether the loop had rows or not.
  html("</pre>");
  // The verbatim block and the upper rule are written with the first row, so they are closed only
  // if there was one.
  if (rows > 0) {
    latex("\\end{verbatim}");
    txt(aniso_rule);
  }
  return true;
}

namespace {

// Describes one geometry loop, so that a single callback can serve all four tables. atoms[j] and
// codes[j] belong together, and both are positions in wanted. For angles, atoms 0 and 2 have their
// codes at 4 and 5, and the middle atom has none.
struct GeomKind {
  const char* key;
  const char* check;                     // kind of the array-dimension check
  // These must be in lower case, because the scan lowers the names it collects and loop_items
  // compares them exactly. The key may be mixed, as the scan lowers it too.
  std::vector<std::string_view> wanted;  // items of a row, by their data names
  std::vector<std::size_t> atoms;        // coded atoms
  std::vector<std::size_t> codes;        // their codes
};

// The order matters: write_geometry_tables casts the index in this array to GeomTable, so a new or
// moved entry needs the same change in the enumeration.
const GeomKind geom_kinds[4] = {
    {"_geom_bond_atom_site_label_1",
     "dist",
     {"_geom_bond_atom_site_label_1", "_geom_bond_atom_site_label_2", "_geom_bond_distance",
      "_geom_bond_site_symmetry_2"},
     {1},
     {3}},
    {"_geom_angle_atom_site_label_1",
     "angl",
     {"_geom_angle_atom_site_label_1", "_geom_angle_atom_site_label_2", "_geom_angle_atom_site_label_3",
      "_geom_angle", "_geom_angle_site_symmetry_1", "_geom_angle_site_symmetry_3"},
     {0, 2},
     {4, 5}},
    {"_geom_torsion_atom_site_label_1",
     "tors",
     {"_geom_torsion_atom_site_label_1", "_geom_torsion_atom_site_label_2", "_geom_torsion_atom_site_label_3",
      "_geom_torsion_atom_site_label_4", "_geom_torsion", "_geom_torsion_site_symmetry_1",
      "_geom_torsion_site_symmetry_2", "_geom_torsion_site_symmetry_3", "_geom_torsion_site_symmetry_4"},
     {0, 1, 2, 3},
     {5, 6, 7, 8}},
    {"_geom_hbond_atom_site_label_D",
     "htab",
     {"_geom_hbond_atom_site_label_d", "_geom_hbond_atom_site_label_h", "_geom_hbond_atom_site_label_a",
      "_geom_hbond_distance_dh", "_geom_hbond_distance_ha", "_geom_hbond_distance_da", "_geom_hbond_angle_dha",
      "_geom_hbond_site_symmetry_a"},
     {2},
     {7}},
};

// Opens a table in all three kinds: title, a pre block in HTML and a verbatim block in LaTeX.
// geometry_end closes those blocks, so any block opened here needs its counterpart there.
void geometry_head(GeomTable t) {
  const std::string block = block_name();
  const std::string pre = "<pre style='font-size:14' class='color_grey1'>";
  // The titles passed in end with "for ", since the name of the data block is joined on directly.
  auto text_head = [&](const std::string& title) {
    txt("");
    txt("");
    txt("  " + title + block + ".");
    txt("");
  };
  auto latex_head = [&](const std::string& title) {
    latex("");
    latex("\\newpage");
    latex("\\SousTitre{" + title + "}");
    latex("");
    latex("\\begin{verbatim}");
  };
  switch (t) {
    case GeomTable::bonds:
      html("<br><p class='title_2'>&nbsp;&nbsp;Bond lengths [\xC5]</p>");
      html(pre);
      text_head("Table 4: Bond lengths [\xC5] for ");
      latex_head("Bond length [\\AA]");
      break;
    case GeomTable::angles:
      html("<p class='title_2'>&nbsp;&nbsp;Angles [\xB0]</p>");
      html(pre);
      text_head("Table 5: Angles [deg] for ");
      latex_head("Angles [\\degre]");
      break;
    case GeomTable::torsions:
      html("<p class='title_2'>&nbsp;&nbsp;Torsion angles [\xB0]</p>");
      html(pre);
      text_head("Table 6: Torsion angles [deg] for ");
      latex_head("Torsion angles [\\degre]");
      break;
    case GeomTable::hbonds:
      html("<br>");
      html("<p class='title_2'>&nbsp;&nbsp;Hydrogen bonds [\xC5 and deg.] </p>");
      html(pre);
      html("");
      html("<span class=\"ligne_0\">          Donor  H        Acceptor       D-H         H...A       D...A     D-H...A</span>");
      html("");
      text_head("Table 7: Hydrogen bonds [A and deg.] for ");
      txt("          Donor  H        Acceptor       D-H         H...A       D...A      D-H...A");
      txt("");
      latex("\\newpage");
      latex("\\SousTitre{Hydrogen bonds [\\AA~ and \\degre]}");
      latex("");
      latex("\\begin{verbatim}");
      latex("");
      latex("     Donor  H        Acceptor       D-H         H...A       D...A      D-H...A");
      latex("");
      break;
  }
}

// To be called only after geometry_head for the same table, which the caller ensures by its row
// count.
void geometry_end(GeomTable t) {
  switch (t) {
    case GeomTable::bonds:
      html("</pre>");
      html("<br>");
      latex("\\end{verbatim} ");
      break;
    case GeomTable::angles:
      html("</pre>");
      html("<br>");
      latex("\\end{verbatim}");
      break;
    case GeomTable::torsions:
      html("</pre><br>");
      latex("\\end{verbatim}");
      break;
    case GeomTable::hbonds:
      html("</pre>");
      latex("\\end{verbatim}");
      break;
  }
}

}  // namespace

// Joins two sources: it holds the raw items in the order of GeomKind::wanted, atom_text only the
// coded atoms with their suffixes. For an angle, atom_text[1] is therefore the third atom, while
// the middle one comes from item 1. Both vectors must be built from the same GeomKind, as no index
// is checked.
std::string geometry_row(GeomTable t, const std::vector<std::string>& it, const std::vector<std::string>& atom_text) {
  auto a = [&](std::size_t i) { return it[i]; };
  std::string row;
  switch (t) {
    case GeomTable::bonds:
      row = left(a(0), 4) + " - " + left(atom_text[0], 8) + " = " + trim(a(2));
      break;
    case GeomTable::angles:
      row = left(atom_text[0], 8) + " - " + left(a(1), 8) + " - " + left(atom_text[1], 8) + " = " + angle_value(a(3));
      break;
    case GeomTable::torsions:
      row = left(atom_text[0], 8) + " - " + left(atom_text[1], 8) + " - " + left(atom_text[2], 8) + " - " +
            left(atom_text[3], 8) + " = " + angle_value(a(4));
      break;
    case GeomTable::hbonds:
      row = left(a(0), 4) + " - " + left(a(1), 4) + ".... " + left(atom_text[0], 12) + "   " + col(a(3), 12) +
            col(a(4), 12) + col(a(5), 12) + col(a(6), 12);
      break;
  }
  return bounded(rtrim(row));
}

// Makes one pass over the archive for each of the four kinds. All the lists are local to the pass,
// so symmetry codes are numbered from 1 again in each table, and the legend follows directly below
// it. An unreadable line ends the work, and tables already written stay in the report.
bool write_geometry_tables() {
  const std::string file = report_cif_file.tstr();
  for (int k = 0; k < 4; ++k) {
    const GeomKind& g = geom_kinds[k];
    const GeomTable t = static_cast<GeomTable>(k);
    // n counts the uses of readable codes, not the different codes. codes and numbers hold one
    // entry per use; ops and trans hold one per distinct number.
    int rows = 0, n = 0;
    std::vector<std::string> codes;
    std::vector<int> numbers;
    std::vector<int> ops;
    std::vector<std::array<int, 3>> trans;
    std::vector<std::string> unreadable;
    std::string bad;
    const LoopScan st = scan_archive_loop(
        file, g.key, t == GeomTable::hbonds,
        [&](const std::string& line, const std::vector<std::string>& names) {
          const std::vector<std::string> items = loop_items(line, names, g.wanted);
          std::vector<std::string> atom_text;
          for (std::size_t j = 0; j < g.atoms.size(); ++j) {
            const std::string label = trim(items[g.atoms[j]]);
            const std::string code = trim(items[g.codes[j]]);
            std::string text = label;
            int op = 0;
            std::array<int, 3> tr{0, 0, 0};
            // A dot stands for the atom as listed, so it gets no suffix and no entry in the
            // legend.
            if (!code.empty() && code[0] != '.') {
              // An unreadable code is told once (by the decoder) and gives no suffix.
              const bool told = std::find(unreadable.begin(), unreadable.end(), code) != unreadable.end();
              const bool readable = !told && decode_symm_code(code, op, tr);
              if (!told && !readable) unreadable.push_back(code);
              if (readable) {
                // n, codes and numbers grow together, because number_symm_code writes to numbers[n
                // - 1]. The 0 stored below does not disturb the maximum it takes.
                CHECK_MAX(++n, g.check);
                codes.push_back(code);
                numbers.push_back(0);
                number_symm_code(n, codes, code, numbers);
                const int number = numbers.back();
                // A number is at most one more than the largest so far, so this adds a single
                // slot. With 3_655, 2_555, 3_655 the numbers are 1, 2, 1: the third use adds
                // nothing and stores the same operator and translation again.
                if (static_cast<int>(ops.size()) < number) {
                  ops.resize(static_cast<std::size_t>(number), 0);
                  trans.resize(static_cast<std::size_t>(number), {0, 0, 0});
                }
                ops[static_cast<std::size_t>(number - 1)] = op;
                trans[static_cast<std::size_t>(number - 1)] = tr;
                text += symm_code_suffix(number);
              }
            }
            // Added for every coded atom, with or without a suffix, because geometry_row finds the
            // atoms by position.
            atom_text.push_back(text);
          }
          ++rows;
          // The heading waits for the first row, so a loop that is absent from the archive leaves
          // no empty table behind.
          if (rows == 1) geometry_head(t);
          const std::string row = geometry_row(t, items, atom_text);
          std::string shown = "          " + row;
          // The limit applies to HTML alone and includes the ten leading blanks, which leaves 60
          // characters of a bond, angle or torsion row and 82 of a hydrogen bond. The cut is made
          // before html_row, so it cannot split an entity; text and LaTeX get the whole row.
          const std::size_t cut = t == GeomTable::hbonds ? 92 : 70;
          if (shown.size() > cut) shown.resize(cut);
          html(std::string("<span class=\"") + (IS_MULTIPLE(rows, 2) ? "ligne_1" : "ligne_2") + "\">" +
               html_row(shown) + "</span>");
          txt("          " + row);
          latex(verbatim_row("     " + row));
        },
        {}, &bad);
    if (st == LoopScan::read_error) {
      report_read_error(false, bad);
      return false;
    }
    if (rows > 0) geometry_end(t);
    // With n above 0 the list is not empty, so the maximum exists. It equals the number of
    // different codes and thus the size of ops and trans.
    if (n > 0) write_symm_transformations(*std::max_element(numbers.begin(), numbers.end()), ops, trans);
  }
  return true;
}

}  // namespace tessor

// ---- Table 1 --------------------------------------------------------------------

namespace tessor {

namespace {

// The columns a marked-up label takes on the page: tags take none, an
// entity one.
std::size_t visible_length(std::string_view s) {
  // In "Reflections [I>2&sigma;]" the entity counts as one, which gives 18 columns, and data_row
  // then adds 21 blanks to reach 39. The ">" there counts as a character, since no "<" opens a tag
  // before it.
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '<') {
      const std::size_t e = s.find('>', i);
      if (e != std::string_view::npos) {
        i = e;
        continue;
      }
    }
    if (s[i] == '&') {
      const std::size_t e = s.find(';', i);
      // The semicolon must follow within eight characters. Otherwise the ampersand is taken as
      // plain text and only it is counted, not everything up to some distant semicolon.
      if (e != std::string_view::npos && e - i <= 8) i = e;
    }
    ++n;
  }
  return n;
}

// 10 blanks, the label in 39 (visible) columns, the value pieces.
std::string data_row(std::string_view label, std::string_view value) {
  // The padding is worked out from the visible length, as counting the tags would leave marked-up
  // labels too short on the page. A label of 39 columns or more gets no padding, and its value
  // follows directly.
  const std::size_t v = visible_length(label);
  std::string l(label);
  if (v < 39) l += std::string(39 - v, ' ');
  return bounded(rtrim("          " + l + std::string(value)));
}

// The values of Table 1 as text already escaped for one kind of report, so a set made for HTML
// must not be used for LaTeX.
struct Table1Values {
  std::string block, sum, moiety, weight, temp, wave, system, symbol, a, b, c, alpha, beta, gamma, volume, z,
      density, mu, f000, size_max, size_mid, size_min, colour, theta_min, theta_max, h_min, h_max, k_min, k_max,
      l_min, l_max, n_refl, n_unique, r_int, n_gt, completeness, abs_type, t_max, t_min, restraints, parameters,
      flack, gof, r1, wr2, r1_all, wr2_all, peak, hole;
};

// Reads the values from CIF_parameter and escapes them for the given kind. They can be joined with
// markup straight away, and escaping them a second time would spoil them.
Table1Values table1_values(std::string_view kind) {
  const auto& P = CIF_parameter;
  auto v = [&](std::string_view s) { return report_escape(kind, rtrim(s)); };
  Table1Values t;
  t.block = v(report_data_block.view());
  t.sum = v(P.chemical_formula_sum.view());
  t.moiety = v(P.chemical_formula_moiety.view());
  t.weight = v(P.chemical_formula_weight.view());
  t.temp = v(P.DIFFRN_ambient_temperature.view());
  t.wave = v(P.DIFFRN_radiation_wavelength.view());
  t.system = v(P.symmetry_cell_setting.view());
  t.symbol = v(P.symmetry_space_group_name_HM.view());
  t.a = v(P.cell_length_a.view());
  t.b = v(P.cell_length_b.view());
  t.c = v(P.cell_length_c.view());
  t.alpha = v(P.cell_angle_alpha.view());
  t.beta = v(P.cell_angle_beta.view());
  t.gamma = v(P.cell_angle_gamma.view());
  t.volume = v(P.cell_volume.view());
  t.z = v(P.cell_formula_units_Z.view());
  t.density = v(P.exptl_crystal_density_diffrn.view());
  t.mu = v(P.exptl_absorpt_coefficient_mu.view());
  t.f000 = v(P.exptl_crystal_F_000.view());
  t.size_max = v(P.exptl_crystal_size_max.view());
  t.size_mid = v(P.exptl_crystal_size_mid.view());
  t.size_min = v(P.exptl_crystal_size_min.view());
  t.colour = v(P.exptl_crystal_colour.view());
  t.theta_min = v(P.diffrn_reflns_theta_min.view());
  t.theta_max = v(P.diffrn_reflns_theta_max.view());
  t.h_min = v(P.diffrn_reflns_limit_h_min.view());
  t.h_max = v(P.diffrn_reflns_limit_h_max.view());
  t.k_min = v(P.diffrn_reflns_limit_k_min.view());
  t.k_max = v(P.diffrn_reflns_limit_k_max.view());
  t.l_min = v(P.diffrn_reflns_limit_l_min.view());
  t.l_max = v(P.diffrn_reflns_limit_l_max.view());
  t.n_refl = v(P.diffrn_reflns_number.view());
  t.n_unique = v(P.reflns_number_total.view());
  t.r_int = v(P.diffrn_reflns_av_R_equivalents.view());
  t.n_gt = report_escape(kind, P.reflns_number_gt.view());  // untrimmed
  t.completeness = v(P.DIFFRN_measured_fraction_theta_max.view());
  t.abs_type = v(P.exptl_absorpt_correction_type.view());
  t.t_max = v(P.exptl_absorpt_correction_T_max.view());
  t.t_min = v(P.exptl_absorpt_correction_T_min.view());
  t.restraints = v(P.refine_ls_number_restraints.view());
  t.parameters = v(P.refine_ls_number_parameters.view());
  t.flack = v(P.refine_ls_abs_structure_Flack.view());
  t.gof = v(P.refine_ls_goodness_of_fit_ref.view());
  t.r1 = v(P.refine_ls_R_factor_gt.view());
  t.wr2 = v(P.refine_ls_wR_factor_gt.view());
  t.r1_all = v(P.refine_ls_R_factor_all.view());
  t.wr2_all = v(P.refine_ls_wR_factor_ref.view());
  t.peak = v(P.refine_diff_density_max.view());
  t.hole = v(P.refine_diff_density_min.view());
  return t;
}

bool moiety_differs() {
  return trim(CIF_parameter.chemical_formula_moiety.view()) != trim(CIF_parameter.chemical_formula_sum.view());
}
// Only the first four characters are compared, so a longer entry beginning with "none" also leaves
// out the transmission row.
bool with_transmission() {
  return CIF_parameter.exptl_absorpt_correction_type.view().substr(0, 4) != "none";
}
// A leading question mark means that no value was given, and the row is then left out.
bool with_flack() { return CIF_parameter.refine_ls_abs_structure_Flack.view().substr(0, 1) != "?"; }

enum class T1 { html, latex, txt };

struct T1Row {
  std::string label, value;
  bool blank_after = true;  // the text kind's empty line after the row
};

// The rows of Table 1 in one kind: labels, value pieces and units.
std::vector<T1Row> table1_rows(T1 k) {
  const bool H = k == T1::html, Lx = k == T1::latex, Tx = k == T1::txt;
  const Table1Values t = table1_values(H ? "HTML" : Lx ? "LATEX" : "TXT");
  const auto& P = CIF_parameter;
  // Rows 11 to 26: always in LaTeX and text, in HTML with the long form.
  const bool full = !H || report_long;
  auto pick = [k](std::string_view h, std::string_view l, std::string_view x) {
    return std::string(k == T1::html ? h : k == T1::latex ? l : x);
  };
  const std::string A = pick(" \xC5", " \\AA ", " \xC5"), deg = pick(" \xB0", " \\degre ", " \xB0");
  // Works on the raw field rather than the escaped copy, because transf_moiety_string puts in its
  // own markup. The text kind does not come through here; it prints the escaped sum as it stands.
  auto formula = [&](std::string_view f) {
    if (H) return ltrim(transf_moiety_string("HTML", trim(f)));
    return "\\(" + rtrim(ltrim(transf_moiety_string("LATEX_alltt", trim(f)))) + "\\)";
  };
  std::vector<T1Row> r;
  auto add = [&r](std::string label, std::string value, bool blank_after = true) {
    r.push_back({std::move(label), std::move(value), blank_after});
  };
  add("Empirical formula", Tx ? t.sum : formula(P.chemical_formula_sum.view()));
  if (!Tx && moiety_differs()) add("Extended  formula", formula(P.chemical_formula_moiety.view()));
  add("Formula weight", t.weight + " g/mol");
  add("Temperature", t.temp + pick(" <i>K</i>", " K", " K"));
  add("Wavelength", t.wave + pick(" \xC5 ", " \\AA ", " \xC5 "));
  std::string symbol = t.symbol;
  // HTML starts again from the raw field: t.symbol is already escaped and would be escaped twice.
  // LaTeX keeps the escaped symbol and needs math mode around it for the subscripts.
  if (H) {
    symbol = rtrim(P.symmetry_space_group_name_HM.view());  // the markup escapes it
    sg_symbol_markup(symbol, "HTML");
    sg_subscript_markup(symbol, "HTML");
  } else if (Lx) {
    sg_subscript_markup(symbol, "LATEX");
    symbol = "\\(" + rtrim(symbol) + "\\)";
  }
  add("Crystal system, space group", t.system + ", " + rtrim(symbol));
  // A blank label of the full width puts the continuation values under the first one.
  const std::string pad39(39, ' ');
  if (Tx) {
    // Text packs the six cell values into two lines and suppresses the empty line between them;
    // the other kinds give each value its own row.
    add("Unit cell dimensions", "a = " + t.a + " \xC5, b = " + t.b + " \xC5, c = " + t.c + " \xC5, ", false);
    add(pad39, "alpha = " + t.alpha + " \xB0, beta = " + t.beta + " \xB0, gamma = " + t.gamma + " \xB0");
  } else {
    const std::string len_unit = H ? " \xC5" : " \\AA ";
    add("Unit cell dimensions", "a = " + t.a + len_unit);
    add(pad39, "b = " + t.b + len_unit);
    add(pad39, "c = " + t.c + len_unit);
    add(pad39, pick("&alpha; = ", "\\(\\alpha\\) = ", "") + t.alpha + deg);
    add(pad39, pick("&beta; = ", "\\(\\beta\\) = ", "") + t.beta + deg);
    add(pad39, pick("&gamma; = ", "\\(\\gamma\\) = ", "") + t.gamma + deg);
  }
  // The last text literal is split because a hex escape takes in every hex digit that follows:
  // written together, the 3 would become part of the escape.
  add("Volume", t.volume + pick(" \xC5<sup>3</sup>", " \\AA\\(\\sp{3}\\)", " \xC5" "3"));
  add(pick("<i>Z</i>, Calculated density", "Z, Calculated density", "Z, Calculated density"),
      t.z + ", " + t.density + pick(" g.cm<sup>-3</sup>", " \\(g.cm\\sp{-3}\\)", " g.cm-3"));
  add("Absorption coefficient", t.mu + pick(" mm<sup>-1</sup>", " \\(mm\\sp{-1}\\)", " mm-1"));
  if (full) {
    add(pick("<i>F</i>(000)", "F(000)", "F(000)"), t.f000);
    add("Crystal size", t.size_max + " x " + t.size_mid + " x " + t.size_min + " mm");
    add("Crystal color", t.colour);
    add("Theta range for data collection",
        t.theta_min + " to " + t.theta_max + pick(" \xB0", " \\degre", " \xB0"));
    // In text the three index ranges stand together as a group, with an empty line only after the
    // last.
    add("h_min, h_max", t.h_min + ", " + t.h_max, false);
    add("k_min, k_max", t.k_min + ", " + t.k_max, false);
    add("l_min, l_max", t.l_min + ", " + t.l_max);
    // The raised letters a to d in these labels refer to the formulas that table1_html and
    // table1_latex write below the rows. The text kind has neither letters nor formulas.
    add("Reflections collected / unique",
        t.n_refl + " / " + t.n_unique + pick(" [R(int)<sup>a</sup> = ", " [\\(\\sp{a}\\)R(int) = ", " [R(int) = ") +
            t.r_int + "]");
    add(pick("Reflections [I>2&sigma;]", "Reflections [\\(I>2\\sigma\\)]", "Reflections [I>2sigma(I)]"), t.n_gt);
    add("Completeness to theta_max", t.completeness);
    add("Absorption correction type", t.abs_type);
    if (with_transmission()) add("Max. and min. transmission", t.t_max + pick(", ", " , ", " , ") + t.t_min);
    add("Refinement method", pick("Full-matrix least-squares on <i>F</i><sup>2</sup>",
                                  "Full-matrix least-squares on \\(F\\sp{2}\\)", "Full-matrix least-squares on F^2"));
    add("Data / restraints / parameters", t.n_unique + " / " + t.restraints + " / " + t.parameters);
    // The Flack row: before the goodness of fit in HTML, after it in the
    // text kind, never in LaTeX.
    if (H && with_flack()) add("Flack parameter", t.flack);
    add(pick("<sup>b</sup>S (Goodness-of-fit)", "\\(\\sp{b}\\)Goodness-of-fit", "Goodness-of-fit"), t.gof);
    if (Tx && with_flack()) add("Flack parameter", t.flack);
  } else {
    // The short HTML form replaces the whole group above with these two rows; the R indices and
    // the residual density below appear in both forms.
    add("Unique reflections", t.n_unique);
    add("Refined parameters", t.parameters);
  }
  // These prefixes serve both R rows, so the observed and the all-data values carry the same
  // footnote letters.
  const std::string r1 = pick("<i>R</i>1<sup><i>c</i></sup> = ", "\\(\\sp{c}R\\sb{1}\\) = ", "R1  = ");
  const std::string wr2 = pick(", <i>wR</i>2<sup><i>d</i></sup> = ", ", \\(\\sp{d}wR\\sb{2}\\) = ", ", wR2  = ");
  add(pick("Final <i>R</i> indices [I>2&sigma;]", "Final R indices [\\(I>2\\sigma\\)]", "Final R indices [I>2sigma(I)]"),
      r1 + t.r1 + wr2 + t.wr2);
  add(pick("<i>R</i> indices (all data)", "R indices (all data)", "R indices (all data)"),
      r1 + t.r1_all + wr2 + t.wr2_all);
  add("Largest diff. peak and hole",
      t.peak + " and " + t.hole +
          pick(" e<sup>-</sup>.\xC5<sup>-3</sup>", "  \\(\\overline{e}\\).\\AA\\(\\sp{-3}\\)", "  e.\xC5-3"));
  return r;
}

// Writes the rows, then the definitions of the footnotes a to d and of the weights, all inside one
// pre block. The rows' blank_after has no effect here.
void table1_html() {
  html("<p class='title_2'>&nbsp;&nbsp;Structural data</p>");
  html("<pre style='font-size:14' class='color_grey1'>");
  for (const T1Row& row : table1_rows(T1::html)) html(data_row(row.label, row.value));
  html("");
  // In the notes a to d the indents of 12, 15, 14 and 13 blanks offset the symbols' lengths, so
  // the equals signs line up: 12 + 5 and 15 + 2 visible columns both give 17.
  html(std::string(12, ' ') + "<sup><i>a</i></sup><i>R<sub>int</sub></i>&nbsp;=&nbsp;&#8721; &#124;F<sub>o</sub><sup>2</sup> "
       "&nbsp;-&nbsp;< F<sub>o</sub><sup>2</sup>>&#124; / &#8721;[F<sub>o</sub><sup>2</sup>]<br>");
  html(std::string(15, ' ') + "<sup><i>b</i></sup><i>S</i> = {&#8721; [<i>w</i>(F<sub>o</sub><sup>2</sup> "
       " -  F<sub>c</sub><sup>2</sup>)<sup>2</sup>] / (<i>n</i> - <i>p</i>)}<sup>1/2</sup> <br>");
  html(std::string(14, ' ') + "<sup><i>c</i></sup><i>R</i>1 = &#8721; &#124; &#124;<i>F<sub>o</sub></i>&#124; - &#124;"
       "<i>F<sub>c</sub></i>&#124; &#124; / &#8721; &#124;<i>F<sub>o</sub></i>&#124;<br>");
  html(std::string(13, ' ') + "<sup><i>d</i></sup><i>wR</i>2 = {&#8721; [<i>w</i>(<i>F<sub>o</sub></i><sup>2</sup> - "
       " <i>F<sub>c</sub></i><sup>2</sup>)<sup>2</sup>] / &#8721; "
       "[<i>w</i>(<i>F<sub>o</sub></i><sup>2</sup>)<sup>2</sup>]}<sup>1/2</sup> <br>");
  html(std::string(15, ' ') + "<i>w</i> = 1 / [&sigma;(<i>F</i><sub>o</sub><sup>2</sup>) + a<i>P</i><sup>2</sup> + "
       "b<i>P</i>] where <i>P</i> = [2<i>F</i><sub>c</sub><sup>2</sup> + "
       "MAX(<i>F</i><sub>o</sub><sup>2</sup>, 0)] /3");
  html("</pre>");
}

// The rows need alltt, not verbatim: it keeps the spacing but still carries out commands such as
// \( and \sigma, which the labels and units contain.
void table1_latex() {
  latex("\\newpage");
  latex("\\SousTitre{Structural data}");
  latex("\\begin{alltt}");
  for (const T1Row& row : table1_rows(T1::latex)) latex(data_row(row.label, row.value));
  latex("\\end{alltt}");
  latex("");
  // These follow the end of the alltt block because a dollar sign is printed as it is inside one;
  // there, math has to be written with \( and \).
  const char* formulas[5] = {
      "$^a R_{int}=\\frac{\\sum \\mid {F_o^2 - \\langle F_o^2 \\rangle} \\mid}{\\sum F_o^2}$",
      "$^b S = \\left\\{ \\frac{\\sum \\lbrack w(F_o^2 - F_c^2)^2 \\rbrack}{n-p} \\right\\}^{1/2}$",
      "$^c R_1 = \\frac{\\sum{\\mid F_o\\mid - \\mid F_c\\mid}}{\\sum{\\mid F_o\\mid}}$",
      "$^d wR_2 = \\left\\{ \\frac{\\sum{\\lbrack w(F_o^2 -  F_c^2)^2\\rbrack}}"
      "{\\sum{\\lbrack w(F_o^2)^2 \\rbrack}} \\right\\} ^{1/2}$",
      "$ w = 1. / \\lbrack\\sigma(F_o^2) + (aP)^2 + bP \\rbrack$ with "
      "$P = \\lbrack 2F_c^2 + Max(F_o^2, 0)\\rbrack / 3$"};
  for (int i = 0; i < 5; ++i) {
    latex(i == 0 ? "\\vspace{0.5cm}" : "\\vspace{0.25cm}");
    latex("\\indent");
    latex(std::string(12, ' ') + formulas[i]);
    latex("");
  }
}

// The only kind that uses blank_after, so rows marked false stay directly above the next one.
void table1_text() {
  txt("");
  txt("  Table 1: Crystal data and structure refinement for " + block_name() + ".");
  txt("");
  txt("");
  for (const T1Row& row : table1_rows(T1::txt)) {
    txt(data_row(row.label, row.value));
    if (row.blank_after) txt("");
  }
}

}  // namespace

// Each requested kind builds its own rows, since the escaping and the units differ. This table
// takes its values from CIF_parameter and does not scan the archive.
void write_crystal_data_table() {
  if (report_html) table1_html();
  if (report_latex) table1_latex();
  if (report_txt) table1_text();
}

}  // namespace tessor
