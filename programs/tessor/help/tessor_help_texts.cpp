// The text stores of the documentation and their fill routines.
#include <map>

#include "tessor_help.h"
#include "tessor_help_entries.h"
#include "tessor_keyword_table.h"
#include "tessor_state.h"

namespace tessor::TEXT_MODULE {

std::array<std::array<HelpLine, HELP_LINES_MAX + 1>, NB_HELP_MAX + 1> KEYWORD_HELP_LINES;
std::array<int, NB_HELP_MAX + 1> KEYWORD_HELP_COUNT{};
std::array<HelpLine, 27> TITLE_LINES;
// Has the same size as TITLE_LINES because DEF_TITLE_LINES assigns one array to the other as a
// whole before it changes the two address lines.
std::array<HelpLine, 27> HTML_TITLE_LINES;
std::array<HelpLine, 13> LTX_TITLE_LINES;
std::array<HelpLine, 11> CIF_FILE_TITLE_LINES;
std::array<HelpLine, 67> HEADER_LINES;
std::array<std::array<HelpLine, 26>, 21> CMD_ARG_LINES;
// Number of lines in use per argument entry, set together with CMD_ARG_LINES and at most 25;
// element 0 stays 0.
std::array<int, 21> CMD_ARG_LINE_COUNT{};

namespace {

constexpr std::size_t value_column = 27;  // values begin in column 28
// Identical-keywords lines wrap after a comma before this column, or where
// the list holds a "|".
constexpr std::size_t synonym_width = 102;

// Cuts a text at its line feeds and keeps empty lines: "a\n\nb" gives three lines with an empty
// one in the middle. A text without a line feed gives one line, so an empty text still yields a
// single empty line, and a line feed at the very end adds an empty last line.
std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t p = text.find('\n', start);
    // The last piece has no line feed behind it; npos as the length then takes everything up to
    // the end of the text.
    out.emplace_back(text.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
    if (p == std::string_view::npos) break;
    start = p + 1;
  }
  return out;
}

// Builds one labelled line whose value starts in the common value column. With indent 4 the label
// "type" takes 4 + 2 + 4 + 1 = 11 characters and is filled with 16 blanks up to 27.
std::string label_line(int indent, std::string_view label, std::string_view value) {
  std::string l = std::string(static_cast<std::size_t>(indent), ' ') + ". " + std::string(label) + ":";
  // A label that already reaches the column gets one blank instead, so that the value does not
  // touch the colon. This happens for "identical keywords" at indent 6: 6 + 2 + 18 + 1 = 27
  // characters, and its value starts one column further right than the others.
  if (l.size() < value_column) l.resize(value_column, ' ');
  else l += ' ';
  return l + std::string(value);
}

// The body lines of one entry in their stored form.
std::vector<std::string> entry_lines(const HelpEntrySource& e) {
  std::vector<std::string> lines = {"", e.heading, ""};
  std::string_view type = e.type;
  // The word "none" leaves the line out altogether, while an empty type keeps the label with
  // nothing behind it. Any other word is followed by " keyword".
  if (type != "none") lines.push_back(label_line(e.indent, "type", type.empty() ? "" : std::string(type) + " keyword"));
  // The first character of a body line decides its layout: @ marks a label with its value, + a
  // continuation of the value above, and any other line, blank ones included, is stored as
  // written.
  for (const std::string& l : split_lines(e.body)) {
    if (!l.empty() && l[0] == '@') {
      // The label runs from behind the @ to the first bar and the value is all that follows, so
      // "@ex|CELL 5.4" gives the label "ex" with the value "CELL 5.4". Every @ line therefore
      // needs its bar; later bars stay part of the value.
      std::size_t bar = l.find('|');
      lines.push_back(label_line(e.indent, l.substr(1, bar - 1), l.substr(bar + 1)));
    } else if (!l.empty() && l[0] == '+') {
      // The + is replaced by 27 blanks, which sets the text under the value of the label line
      // above.
      lines.push_back(std::string(value_column, ' ') + l.substr(1));
    } else {
      lines.push_back(l);
    }
  }
  std::string_view syn = e.synonyms;
  if (!syn.empty()) {
    // The synonyms are first split into this list, in which a forced line break is an element of
    // its own, "|", between the names. The second loop then lays the list out in lines.
    std::vector<std::string> names;
    std::size_t start = 0;
    for (;;) {
      // A name ends at a comma or at a bar. For "A, B, | C" the list becomes A, B, "|", C: the
      // comma behind B leads on to the bar, which is stored as a break before C is read.
      std::size_t p = syn.find_first_of(",|", start);
      names.emplace_back(syn.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
      if (p == std::string_view::npos) break;
      // Skips the comma and the blanks but stops at a bar, since the bar is not among the skipped
      // characters. The text has to end with a name: behind a closing separator there would be no
      // next start, and the following substr would throw.
      start = syn.find_first_not_of(", ", p);
      if (start != std::string_view::npos && syn[start] == '|') {
        names.emplace_back("|");
        start = syn.find_first_not_of(" |", start);
      }
    }
    // The label is singular for exactly one name. A break stands between names, so a list that
    // holds one has more than one element and gets the plural in any case.
    std::string line = label_line(e.indent, names.size() > 1 ? "identical keywords" : "identical keyword", "");
    bool first = true, forced = false;
    // Names are added to the current line until the next one would not fit or a break is due; the
    // full line is then stored and a new one begun under the value column.
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == "|") {
        forced = true;
        continue;
      }
      // Every name but the last carries its comma, also the one in front of a forced break,
      // because the break itself counts as a following element.
      std::string piece = names[i] + (i + 1 < names.size() ? "," : "");
      // The blank and the comma are part of the sum. With 95 characters on the line, a piece of 6
      // gives 102 and stays, a piece of 7 gives 103 and moves to the next line. The first name is
      // exempt from the width test, so the label line is not left without a name.
      if (forced || (!first && line.size() + 1 + piece.size() > synonym_width)) {
        forced = false;
        lines.push_back(line);
        line = std::string(value_column, ' ') + piece;
      } else {
        line += (first ? "" : " ") + piece;
      }
      first = false;
    }
    // The loop stores a line only when the next one begins, so the last line is still pending here
    // and would be lost without this step.
    lines.push_back(line);
  }
  // The closing blank line keeps entries apart when several are written one after another.
  lines.emplace_back("");
  return lines;
}

// Further spellings of a help request, by keyword: the name, then the
// spellings; the 15 long synonyms of the entries' own lines stand at the end
// of theirs.
constexpr const char* further_spellings[] = {
    "ABSENT_HKL: HKL_ABSENT",
    "ABSORPTION: ABSORPTION_CALC, CALC_ABSORPTION, MU, MU_CALC, CALC_MU",
    "ACTA: CIF",
    "ANG: ANGLE",
    "APPLY_OP: APPLY_SYMMETRY_OPERATOR",
    "ATOM: ATM",
    "ATOM_LIST: ATOM_LST, LIST_ATOM_LIST, LIST_ATOMS, LST_ATOMS, WRITE_ATOMS, WRITE_ATMS",
    "BARY: CENTROID",
    "BVPARM: BVPAR",
    "CELL: CELL_PARAMETERS",
    "CELL_ESD: ESD_CELL",
    "CHEM: CHEM_FORM, CHEMICAL_FORMULA",
    "CONN: CONNECT",
    "CREATE_REPORT: REPORT",
    "CREATE_SOLVE: CREATE_TO_SOLVE, SOLVE, CREATE_FILES_TO_SOLVE",
    "CREATE_TIDY: CREATE_TIDY_FILE, CREATE_TIDY_INPUT_FILE",
    "D_HKL: DHKL",
    "D_STAR: D_STAR_HKL, DSTAR, DSTARHKL, DSTAR_HKL",
    "DATA_ATOMIC_DENSITY: DATA_DENSITY, DENSITY_DATA, ATOMIC_DENSITY",
    "DATA_ATOMIC_RADIUS: DATA_RADIUS, RADIUS_DATA, ATOMIC_RADIUS_DATA",
    "DATA_ATOMIC_WEIGHT: DATA_WEIGHT, WEIGHT_DATA, ATOMIC_WEIGHT",
    "DATA_NEUTRONS: NEUTRONS_DATA, DATA_NEUTRON, NEUTRON_DATA",
    "DATA_XRAYS: XRAYS_DATA, DATA_XRAY, XRAY_DATA",
    "DIAG_MAT: DIAG, DIAG_MATR, DIAG_MATRIX",
    "DIFF: DIFFERENCE, DIFF_CALC, DIFFERENCE_CALCULATION",
    "DIR_ANG: DIRANG, DIRECT_ANGLE",
    "DIST: DISTANCE, ATOMIC_DISTANCE",
    "DIST_DHA: DHA, POS_H, CALC_POS_H",
    "DIST_MULT: DIST_, DIST_X",
    "DIST_PLUS: DIST_+",
    "EQUIV_HKL: EQUIV, SEARCH_EQUIV, SEARCH_EQUIV_HKL, FIND_EQUIV, FIND_EQUIV_HKL",
    "EXIT: X, QUIT, END, STOP",
    "FCF_FILE: FILE_FCF, READ_FCF",
    "FIND_HKL: FINDHKL, SEARCH_HKL",
    "FIND_HKL_LIST: FIND_HKL_LST, EXTRACT_HKL_LIST, EXTRACT_HKL_LST",
    "FRIEDEL: FRIEDEL_PAIRS",
    "GEN_HKL: GENERATE_HKL, GENERATE_HKL_LIST",
    "GET_TRANS_MAT: GET_TRANSF_MAT, GTM",
    "HEADER: HEAD",
    "HEX_RHOMB: HEXA_RHOMB, HEX_TO_RHOMB, HEXA_TO_RHOMB",
    "HKL_DIFF: DIFF_HKL",
    "HKL_NEG: HKL_NEGATIVE, NEG_HKL, NEGATIVE_HKL",
    "HKL_POS: HKL_POSITIVE, POS_HKL, POSITIVE_HKL",
    "HKLF5: CREATE_HKLF5",
    "LIST_EXTI: LIST_EXTI_RULE, LST_EXTI, LST_EXTI_RULE",
    "LIST_HKL_MAX: LIST_HKL_FO_MAX, HKL_MAX, MAX",
    "LIST_HKL_FC_MAX: HKL_FC_MAX, FC_MAX, FCMAX, MAX_FC, MAXFC",
    "LIST_KEYS: KEY, KEYS, LST_KEYS, LST_KEYWORDS, LIST_KEYWORDS",
    "LIST_LAUE: LST_LAUE, LST_LAUE_CLASS, LIST_LAUE_CLASS",
    "LIST_MATR: LST_MAT, LST_MATR, LST_MATRIX, LIST_MAT, LIST_MATRIX, LIST_TRANSFORMATION_MATRIX",
    "LIST_SG: LST_SG, LIST_SPACE_GROUPS",
    "MAG: MAGNETIC",
    "MAN: HELP",
    "MAN_HTML: HTML_MAN, HTML, HELP_HTML, HTML_HELP",
    "MATRIX: MAT, MATR",
    "MONOCLINIC: MONOC, MONOCL",
    "NIGGLI: NIGGLI_CELL",
    "OBV_REV: OBVERSE_REVERSE, TWINNING_OBVERSE_REVERSE",
    "PLANE: PLAN",
    "Q_HKL: QHKL",
    "QVEC: Q_VEC, Q_VECTOR, KVEC, K_VEC, K_VECTOR, MOD_VEC, MODULATION_VECTOR",
    "READ_CEL: READ_CEL_FILE, READ_POWDERCELL",
    "READ_CIF: READ_CIF_FILE, CIF_FILE",
    "READ_FACES: FACES",
    "READ_HKLF5: FILE_HKLF5",
    "READ_INS: READ_INS_FILE, INS_FILE",
    "READ_NREPORT: READ_NREPORT_HTML, READ_HTMLREPORT",
    "READ_PCR: READ_PCR_FILE, PCR_FILE",
    "READ_SPF: READ_SUPERFLIP, READ_EDMA",
    "READ_TIDY_OUT: READ_TIDY_OUTPUT_FILE",
    "REC_ANG: RECANG, RECIPROCAL_ANGLE",
    "REDUCE_CELL: REDUCE, REDUCED, REDUCED_CELL",
    "REF_SUPERFLIP: REF_SPF",
    "RESET: RAZ, INIT, INITIALIZATION",
    "RINT: R_INT",
    "RHOMB_HEX: RHOMB_HEXA, RHOMB_TO_HEX, RHOMB_TO_HEXA",
    "SAVE_SETTINGS: SAVE_SETTING",
    "SEARCH_EXTI: FIND_EXTI",
    "SEARCH_MONO: SEARCH_MONOCLINIC, GET_MONO, GET_MONOCLINIC, SEARCH_MONOCLINIC_ANGLE, SEARCH_MONOCLINIC_AXIS",
    "SEARCH_P3P6: P3P6",
    "SEARCH_SPGR: SEARCH_SPACE_GROUP, SEARCH_GROUP, CHECK_SPGR, CHECK_SPACE_GROUP, GROSBEAK",
    "SEARCH_TETRA: SEARCH_TETRAGONAL, GET_TETRA, GET_TETRAGONAL, SEARCH_TETRAGONAL_AXIS",
    "SF_HKL: SFAC_HKL",
    "SG: SPGR, SPACE_GROUP",
    "SG_ALL: SP_ALL, SG_INFO_EXTI, SP_INFO_EXTI, SG_EXTI_INFO, SP_EXTI_INFO",
    "SG_EXTI: SP_EXTI, SG_EXTINCTIONS, SPACE_GROUP_EXTI, LIST_EXTINCTIONS, SPACE_GROUP_EXTINCTIONS",
    "SG_INFO: SP_INFO, SPACE_GROUP_INFO, LIST_SPACE_GROUP_INFO",
    "SHANNON: SHAN",
    "SHIFT_2TH: SHIFT_2THETA, 2TH_SHIFT, 2THETA_SHIFT",
    "SITE_INFO: LIST_SITE_INFO, GEN_EQUIV_ATOMS, WYCKOFF",
    "SIZE: CRYSTAL_SIZE",
    "STL: SINTHETA/WAVE, SINTHETA/LAMBDA",
    "SYMM: SYM, SYMMETRY_OPERATOR",
    "SYST: CMD, COMMAND, DOS, DOS_COMMAND",
    "THERM: THERMAL, ADP",
    "THERM_SHELX: THERMAL_SHELX, ADP_SHELX",
    "THETA: TH, TH_HKL, THETAHKL, THETA_HKL",
    "TITL: TITLE",
    "TOLMAN_ANGLE: TOLMAN_CONE_ANGLE, TOLMAN_CONE, CONE_ANGLE, CONE, TOLMAN",
    "TRANSLATION: TRANS, TRANSLATE, MOVE",
    "TRICLINIC: TRICL",
    "TWIN_HEXA: HEXA_TWIN, HEXA_TWINNING, HEXAGONAL_TWIN, HEXAGONAL_TWINNING, TWIN_HEXAGONAL, TWINNING_HEXA, "
    "TWINNING_HEXAGONAL",
    "TWO_THETA: 2THETA, 2TH, 2TH_HKL, 2THETA_HKL, TWO_THETA_HKL",
    "UB_MATRIX: UB_MAT",
    "UPDATE: DOWNLOAD",
    "USER_MAT: USER_MATR, USER_MATRIX, MAT_USER, MATR_USER, MATRIX_USER",
    "WAVE: WAVELENGTH, WL",
    "WEB: INTERNET",
    "WRITE_ADP: WRITE_UIJ",
    "WRITE_BEAM: WRITE_INCIDENT_BEAM, OUTPUT_BEAM, OUTPUT_INCIDENT_BEAM",
    "WRITE_CELL: OUTPUT_CELL",
    "WRITE_CHEM: OUTPUT_CHEM, WRITE_CHEMICAL_FORMULA",
    "WRITE_DEVICE: OUTPUT_DEVICE, DEVICE, WRITE_DIFFRACTO, OUTPUT_DIFFRACTO, DIFFRACTO, WRITE_DIFFRACTOMETER, "
    "DIFFRACTOMETER, OUTPUT_DIFFRACTOMETER",
    "WRITE_QVEC: OUTPUT_QVEC",
    "WRITE_SG: WRITE_SPACE_GROUP",
    "WRITE_SUPERCELL: OUTPUT_SUPERCELL",
    "WRITE_SYM_OP: WRITE_SYMM_OP, WRITE_SYM, WRITE_SYMM, WRITE_SYMOP, WRITE_SYMMETRY_OPERATORS",
    "WRITE_WAVE: OUTPUT_WAVE",
    "X_WAVE: XRAYS_WAVELENGTH",
    "ZUNIT: Z, Z_UNIT",
};

// One table joins the list names of the keywords and their further spellings, so a request needs a
// single lookup. It is built on the first call and reused after that. The transparent comparison
// std::less<> lets a string_view be looked up without first making a string.
const std::map<std::string, int, std::less<>>& spelling_table() {
  static const std::map<std::string, int, std::less<>> table = [] {
    std::map<std::string, int, std::less<>> t;
    // Help numbers count from 1 while KEYWORD_NAMES counts from 0, hence the i - 1. The list names
    // go in first, and emplace leaves an existing key alone: a further spelling that equals a list
    // name cannot take it over, and of two rows with the same spelling the earlier one wins.
    for (int i = 1; i <= NB_HELP_MAX; ++i) t.emplace(std::string(KEYWORD_NAMES[static_cast<std::size_t>(i - 1)]), i);
    for (std::string_view row : further_spellings) {
      // A row is cut at exactly ": " and ", ", one blank each. In "ACTA: CIF" the colon is at 4,
      // the name is "ACTA", and the spellings start at 6 with "CIF". A row written as two string
      // literals needs the ", " at the end of the first one, or two spellings would run together.
      std::size_t colon = row.find(": ");
      // The name in front of the colon has to be one that keyword_number knows, because its result
      // goes into the table for all spellings of the row without a further test.
      int n = keyword_number(row.substr(0, colon));
      std::size_t start = colon + 2;
      for (;;) {
        std::size_t p = row.find(", ", start);
        t.emplace(std::string(row.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start)), n);
        if (p == std::string_view::npos) break;
        start = p + 2;
      }
    }
    return t;
  }();
  return table;
}

// Writes the lines from index `from` on, by default 1, as the stores count from 1. The number of
// lines is not compared with the store, so a store needs at least one element more than it has
// lines: the text banner puts 26 lines into 27 elements.
void fill(std::span<HelpLine> store, std::initializer_list<std::string> lines, std::size_t from = 1) {
  // The whole store is blanked first, so elements without a line of their own are blank on every
  // call. The CIF title uses this: it has 5 lines in a store of 11.
  for (auto& l : store) l = "";
  std::size_t i = from;
  for (const std::string& l : lines) store[i++] = l;
}

std::string trimmed(const Text256& t) { return t.tstr(); }

// The maker lines of the banners (lines 14, 16, 17 and 19 of the text banner).
constexpr const char* maker_lines[4] = {
    "Tessor maintainer",
    "Crystallography software team",
    "Ondrel Suite crystallography laboratory",
    "with the crystallographic library BRANTLE and its authors",
};
// The fixed contact and web addresses of the HTML and LaTeX banners.
constexpr const char* contact_address = "tessor@ondrel-suite.example.org";
constexpr const char* web_address = "ondrel-suite.example.org/tessor/";

}  // namespace

// Rebuilds every entry from its source wording: entry_lines lays the lines out, and they are
// copied to index 1 onwards with their number. The sources stand in help-number order, so source n
// - 1 becomes entry n and the position alone ties a text to its keyword.
void DEF_KEYWORDS_LINES() {
  auto sources = help_entry_sources();
  for (int n = 1; n <= NB_HELP_MAX; ++n) {
    std::vector<std::string> lines = entry_lines(sources[static_cast<std::size_t>(n - 1)]);
    auto& entry = KEYWORD_HELP_LINES[static_cast<std::size_t>(n)];
    // Lines beyond HELP_LINES_MAX are dropped without a message. The count is limited in the same
    // way, so readers stay inside the store.
    int count = std::min<int>(static_cast<int>(lines.size()), HELP_LINES_MAX);
    for (int j = 1; j <= count; ++j) entry[static_cast<std::size_t>(j)] = lines[static_cast<std::size_t>(j - 1)];
    KEYWORD_HELP_COUNT[static_cast<std::size_t>(n)] = count;
  }
}

// Blanks behind the request are ignored, blanks in front of it are not and make the lookup fail.
// The caller has to bring the letters to upper case where the user may have typed small ones, as
// WRITE_HELP does.
int help_number_of_spelling(std::string_view request) {
  const auto& t = spelling_table();
  auto it = t.find(brtl::trim_right(request));
  return it == t.end() ? 0 : it->second;
}

// Hands out a copy of the table, so the caller may sort or change it without touching the lookup.
std::vector<std::pair<std::string, int>> help_spellings() {
  const auto& t = spelling_table();
  return {t.begin(), t.end()};
}

// Fills the three banners in one call. The text banner has to come first, since the HTML one
// starts as its copy; the LaTeX one is written on its own because it uses spacing commands instead
// of blank lines.
void DEF_TITLE_LINES() {
  const std::string stars(63, '*'), dashes(63, '-');
  // Only the first 16 characters of the version text are taken, so that a longer one does not
  // widen the banner.
  const std::string version = "Ver. " + std::string(TESSOR_version.view().substr(0, 16));
  // Both are read anew on each call, so a changed setting shows up in the next banner that is
  // built.
  const std::string email = trimmed(TESSOR_author_email), web = trimmed(TESSOR_web);
  // The positions in this list matter: the contact and web lines have to stay at 22 and 23, where
  // the HTML banner replaces them. A line added above them shifts both and also needs room in the
  // two arrays.
  fill(TITLE_LINES, {"", stars, "", "T E S S O R", "", "(CRYSTALLOGRAPHIC CALCULATIONS)", "",
                     "makes the crystallographer life easier !", "", version, "", dashes, "", maker_lines[0], "",
                     maker_lines[1], maker_lines[2], "", maker_lines[3], "", "", "contact : " + email,
                     "Web site : " + web, "", stars, ""});
  HTML_TITLE_LINES = TITLE_LINES;
  // The link leads to the fixed contact address, while the text shown is the author's e-mail from
  // the settings; the two may differ. In the web line below, the setting serves as both link and
  // text.
  HTML_TITLE_LINES[22] = std::string("contact : <A HREF='mailto:") + contact_address + "?subject=TESSOR'>" + email + "</A>";
  HTML_TITLE_LINES[23] = "<A HREF='http://" + web + "'>" + web + "</A>";
  // Here the two addresses are the fixed constants, not the settings, so this banner reads the
  // same whatever the user has configured. The only part taken from the program's state is the
  // version.
  fill(LTX_TITLE_LINES,
       {"\\vspace{0.2cm}  " + stars, "\\vspace{0.2cm}  \\textbf{T E S S O R}",
        "\\vspace{0.1cm}  (CRYSTALLOGRAPHIC CALCULATIONS)", "\\vspace{0.1cm}  makes the crystallographer life easier !",
        "\\vspace{0.2cm}  " + version, std::string("\\vspace{0.4cm}  ") + maker_lines[0],
        std::string("\\vspace{0.2cm}  ") + maker_lines[1], std::string("\\vspace{0.1cm}  ") + maker_lines[2],
        std::string("\\vspace{0.25cm} ") + maker_lines[3],
        std::string("\\vspace{0.25cm} contact : \\href{mailto:") + contact_address + "?subject=TESSOR}{" +
            contact_address + "}",
        std::string("\\vspace{0.1cm}  web site : \\href{http://") + web_address + "}{" + web_address + "}",
        "\\vspace{0.2cm}  " + stars});
  // Adds the LaTeX line break, two backslashes, to each of the 12 lines. The blank padding is
  // taken off first so that the break follows the text directly. Since fill has just rewritten the
  // lines, repeated calls do not add a second break.
  for (std::size_t i = 1; i <= 12; ++i) LTX_TITLE_LINES[i] = LTX_TITLE_LINES[i].tstr() + "\\\\";
}

void DEF_CIF_FILE_TITLE() {
  // Makes a line of the box 59 characters wide, as wide as the rows of # above and below. For "CIF
  // file created by TESSOR" with 19 blanks in front, 1 + 19 + 26 = 46 characters are filled up to
  // 58 and the closing # is the 59th. The resize would also cut a longer text, so the frame stays
  // straight.
  auto boxed = [](std::string text, std::size_t lead) {
    std::string l = "#" + std::string(lead, ' ') + text;
    l.resize(58, ' ');
    return l + "#";
  };
  fill(CIF_FILE_TITLE_LINES,
       {std::string(59, '#'), boxed("CIF file created by TESSOR", 19),
        boxed("Ondrel Suite, 2006-2019", 18),
        "#" + std::string(16, ' ') + trimmed(TESSOR_web) + std::string(7, ' ') + "#", std::string(59, '#')});
}

void DEF_HEADER_LINES() {
  // The text has exactly 66 lines and takes up the store from index 1 to its end. One more line
  // needs a larger HEADER_LINES, in the header as well, and a higher loop limit in WRITE_HEADER.
  fill(HEADER_LINES, {
      "",
      "",
      "    TESSOR is a program for basic crystallographic calculations and for getting",
      "    crystallographic information (space groups, atomic data, reflections ...).",
      "    It uses the calculation facilities of the crystallographic library BRANTLE",
      "    written by the BRANTLE authors.",
      "    Its results are written on the screen and, line by line, in the log file",
      "    tessor.log of the current folder.",
      "",
      "",
      "    Facilities implemented in TESSOR:",
      "     . unit cell volume calculation",
      "     . space group information: space group features, Wyckoff positions,",
      "       symmetry operators, extinction rules",
      "     . d_hkl, Q_hkl and 2theta_hkl calculations, with a propagation vector",
      "     . generation of the hkl reflections of a space group",
      "     . structure factor calculation (X-rays, neutrons, electrons)",
      "     . simulation of powder diffraction patterns (X-rays, neutrons)",
      "     . geometric calculations: interatomic distances and angles, connectivity,",
      "       bond valence sums, centroids, angles between two vectors in direct and",
      "       reciprocal space",
      "     . atomic data: atomic weight, density, electronic configuration, ionic",
      "       and Shannon radii, neutron and X-ray data",
      "     . molecular data: molecular weight, density",
      "     . absorption coefficient and transmission calculations (X-rays, neutrons)",
      "     . transformation of the unit cell, of the atomic coordinates and of the",
      "       hkl files",
      "     . statistics and sorting of hkl files",
      "     . search of the systematic extinctions and of the space group",
      "     . conversion of the atomic displacement parameters (Uij, Bij, betaij)",
      "     . creation of an HTML structural report from a CIF file (text and",
      "       LaTeX reports too)",
      "     ... ",
      "",
      "    TESSOR runs from an input file of keywords (.QBF file) or interactively:",
      "    each keyword typed at the prompt is run at once, and the prompt comes",
      "    back for the next one.",
      "",
      "    Crystal data can be read from several kinds of input file:",
      "        .QBF",
      "        .INS/.RES file (SHELXL)",
      "        .CIF file",
      "        .PCR file (Ondrel)",
      "        .CEL file (PowderCELL)",
      "",
      "    Special jobs are run from arguments given on the command line (see the",
      "    list of the command line arguments at the end of this manual, or the",
      "    argument CLA).",
      "",
      "    On-line help is given by the \"MAN\" or \"HELP\" keyword typed at the keyword",
      "    prompt (start menu #1) or at the input file prompt (start menu #2):",
      "      d:\\> tessor",
      "          > Enter keyword : man",
      "    The whole manual is written by the \"MAN\" argument of the command line:",
      "      d:\\> tessor man",
      "    Help on one keyword is given by its name after MAN or HELP, at the prompt",
      "    or on the command line (at the prompt the names may be given as a pattern",
      "    with *, such as *HKL):",
      "      d:\\> tessor MAN CELL",
      "",
      "   Recommendations:",
      "    To run TESSOR, define the environment variable named TESSOR",
      "    as the folder where the program is installed (for example d:\\progs).",
      "    Install the plotting program Vireo, which some special options need:",
      "      VIREO (http://ondrel-suite.example.org/vireo/)",
      "    (the simulated powder patterns are shown with it).",
  });
}

void DEF_COMMAND_LINE_ARGUMENTS() {
  // Each entry is one string with a line feed between its lines and none after the last, which
  // would add an empty line to the entry. The blank line between entries comes from
  // WRITE_TESSOR_CLA.
  static constexpr const char* entries[20] = {
      "   > MAN  : \n"
      "       Create 'tessor.txt' file user's guide (text format).\n"
      "       Same bevahior can be obtained with the following arguments:\n"
      "       MAN, /MAN, -MAN, --MAN, /M, -M, HELP, /HELP, -HELP, --HELP, /H , -H, /?\n"
      "       ex : > tessor man\n"
      "            > tessor /?",
      "   > HTML  : \n"
      "       Create 'tessor.html' file, the user's guide in HTML format.\n"
      "       ex : > tessor html",
      "   > HTML_BROWSE  : \n"
      "       Create 'tessor.html' user's guide and open it in the browser defined\n"
      "       in the 'tessor.ini' setting file.\n"
      "       ex : > tessor html_browse",
      "   > KEY/KEYS : \n"
      "       Create 'tessor_keys.txt' file, the list of the TESSOR keywords.\n"
      "       ex : > tessor keys",
      "   > P4P  : \n"
      "       List the .P4P files of the current folder and select one of them.\n"
      "       The .HKL file of the same name and the SADABS output file are\n"
      "       looked for, and 'import.cif' file is created from the three files.\n"
      "       . the files may also be named with P4P=, HKL= and ABS=\n"
      "       ex : > tessor p4p",
      "   > filename.P4P : \n"
      "       Create 'import.cif' file from the named .P4P file, the .HKL file of the\n"
      "       same name and the SADABS output file.\n"
      "       . the .P4P, .HKL and .ABS files can be given as P4P=, HKL= and ABS=\n"
      "       . a .RAW file can be given as RAW=\n"
      "       ex : > tessor job.p4p\n"
      "            > tessor P4P=job.p4p HKL=job_0m.hkl ABS=job_0m.abs\n"
      "            > tessor job.p4p RAW=job_0m.raw",
      "   > filename.RAW : \n"
      "       Read the .RAW file created by SAINT and create a .HKL file in the\n"
      "       SHELX format (3I4,2F8.2).\n"
      "       ex : > tessor job_0m.raw",
      "   > REPORT/REPORT_LONG : \n"
      "       Create a structural report in HTML format from 'archive.cif' file, or\n"
      "       from the CIF file given as second argument.\n"
      "       ex : > tessor report\n"
      "            > tessor report_long my_struct.cif",
      "   > REPORT_TXT : \n"
      "       Create a structural report in text format (.TXT) from 'archive.cif'\n"
      "       file, or from the CIF file given as second argument.\n"
      "       ex : > tessor report_txt\n"
      "            > tessor report_txt my_struct.cif",
      "   > ARCHIVE.CIF : \n"
      "       Read 'archive.cif' file and complete it with CIF items about:\n"
      "         . the absorption correction\n"
      "         . the squeeze procedure\n"
      "         . the treatment of the hydrogen atoms\n"
      "         . the diffractometer and the structure solution program\n"
      "       The completed file is 'tessor_archive.cif'.\n"
      "       The diffractometer and the program are given in the [DEVICE] and\n"
      "       [PROGRAMS] parts of the 'tessor.ini' setting file.",
      "   > CREATE_ARCHIVE : \n"
      "       Create 'tessor_archive.cif' file from the CIF files given as arguments,\n"
      "       the first one being the structural parameters of the refinement\n"
      "       program.\n"
      "       ex : > tessor create_archive job.cif import.cif",
      "   > CIFDEP : \n"
      "       With ARCHIVE.CIF argument: the name and the address of the depositing\n"
      "       author are added to the archive CIF file.\n"
      "       They are given in the [AUTHOR/USER] part of the 'tessor.ini' file.\n"
      "       ex : > tessor archive.cif cifdep",
      "   > EXTRACT : \n"
      "       With ARCHIVE.CIF argument: extract the .res and .hkl files embedded\n"
      "       in the archive CIF file.",
      "   > EXTRACT_CIF : \n"
      "       With a CIF file containing several structures: extract the\n"
      "       individual CIF files.",
      "   > ADD_HKL : \n"
      "       With an archive CIF file and the CIF file created by SHELXL: add the\n"
      "       hkl data of the latter (from its _shelx_hkl_file item to its\n"
      "       _shelx_hkl_checksum item) into the 'archive_hkl.cif' file.\n"
      "       Syntax:\n"
      "       d:\\cifs>TESSOR ADD_HKL archive.cif job.cif\n"
      "       . the CIF file created by SHELXL is the second argument",
      "   > CREATE_GLOBAL_CIF : \n"
      "       Create one CIF file containing several structures.\n"
      "       . the list of the CIF files to include stands in a buffer file, named\n"
      "         by a second argument ('CIF_files.buf' by default)\n"
      "       . the authors to include stand in 'authors_list.txt' file, as blocks\n"
      "         of the following lines:\n"
      "           [AUTHOR]\n"
      "           Name, first_name\n"
      "           address\n"
      "           second address (optional)\n"
      "       . accented characters are allowed\n"
      "       . an address stays on one line; a second line is a second address\n"
      "       . '\\\\' breaks an address into two parts\n"
      "       . one [AUTHOR] block per author, in the order of the CIF file\n"
      "       . the buffer file holds one CIF file name per line\n"
      "       . the files are looked for in the current folder\n"
      "       ex : > tessor create_global_cif my_list.buf\n"
      "       Example of 'authors_list.txt' file:\n"
      "        [AUTHOR]\n"
      "        DUPONT, Marie\n"
      "        Crystallography laboratory \\\\ Ondrel Suite institute, F-00000 Ondrel",
      "   > CREATE_CIF_BUFFER : \n"
      "       Create the buffer file listing the CIF files of the current folder,\n"
      "       used by the CREATE_GLOBAL_CIF argument.\n"
      "       Its name is given by a second argument ('CIF_files.buf' by default).\n"
      "       ex : > tessor create_cif_buffer",
      "   > SOLVE_TO_INS/CREATE_INS : \n"
      "       Read STRUCT.CIF file for the cell parameters with their esd's, and\n"
      "       import.RES file of SIRxx or SHELXS/T, and create job.INS file for\n"
      "       SHELXL with the esd's and useful SHELXL keywords (ACTA, BOND$H ...).\n"
      "       ex : > tessor solve_to_ins",
      "   > DEBUG: \n"
      "       With any other argument: create 'tessor_debug.txt' file containing\n"
      "       the values of some variables during the run.\n"
      "       Useful to find the cause of a crash.\n"
      "       ex : > tessor job.cif debug\n"
      "            > tessor debug",
      "   > NO_OUT : \n"
      "       With any other argument: no results are written on the screen or in\n"
      "       'tessor.log' file.\n"
      "       ex : > tessor report no_out",
  };
  // The number of entries is fixed at 20 in the table, in this loop, in the two stores and in
  // WRITE_TESSOR_CLA; a new argument has to raise it in all of them.
  for (std::size_t e = 1; e <= 20; ++e) {
    std::vector<std::string> lines = split_lines(entries[e - 1]);
    for (auto& l : CMD_ARG_LINES[e]) l = "";
    // Text line j goes to index j + 1, and the limit of 25 keeps that index within the 26
    // elements. The longest entry, CREATE_GLOBAL_CIF, has 21 lines, so four more fit before lines
    // would be cut.
    for (std::size_t j = 0; j < lines.size() && j < 25; ++j) CMD_ARG_LINES[e][j + 1] = lines[j];
    // Limited to 25 like the copy above, so the count does not point past the stored lines; the
    // MAN entry, for example, gets 6.
    CMD_ARG_LINE_COUNT[e] = static_cast<int>(std::min<std::size_t>(lines.size(), 25));
  }
}

}  // namespace tessor::TEXT_MODULE
