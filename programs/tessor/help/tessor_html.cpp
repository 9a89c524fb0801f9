// The style element of the calculator's HTML documents and the HTML user's
// guide tessor.html.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "brtl_text.h"
#include "brtl_units.h"
#include "tessor_debug.h"
#include "tessor_help.h"
#include "tessor_io_console.h"
#include "tessor_launch.h"
#include "tessor_state.h"
#include "tessor_output_file.h"

namespace tessor {

using namespace TEXT_MODULE;

namespace {

constexpr int css_unit = 22;

// Each entry is one output line; adjacent literals without a comma between them join, so the two
// parts of title_main count as a single entry. The initialisers fill all 40 places. A bound larger
// than the number of entries would leave null pointers at the end, which the writing loop would
// pass on as text, so change the bound together with the rows. The style tags are part of the
// table, because write_HTML_css puts nothing around it.
constexpr const char* builtin_css[40] = {
    "<style TYPE='text/css'>",
    "  .title_main { font-family:'Trebuchet MS',Arial; font-size:24px; color:#AA0000;"
    " margin-left:50px; margin-right:50px; text-align:center; font-weight:bold; }",
    "  .title_1    { font-family:'Trebuchet MS',Arial; font-size:20px; color:#880000;"
    " margin-left:20px; background-color:#f5f5f5; }",
    "  .title_2    { font-family:'Trebuchet MS',Arial; font-size:20px; color:#880000;"
    " margin-left:50px; margin-right:50px; background-color:#f5f5f5; }",
    "  .title_3    { font-family:'Courier new';        font-size:14px; color:#660000;"
    " font-weight:bold; margin-left:30px;}",
    "  .date    { font-family: 'Courier new';        font-size:14px; color:#660000;"
    " font-weight:bold; margin-left:30px; background-color:#f5f5f5;}   ",
    "  .founds   { color:#AAAAAA; font-size:12px;}",
    "  .header   { font-family:'Trebuchet MS',Arial; font-size:10px; color:#CCCCCC;"
    " margin-left:50px; line-height: 10pt;}",
    "  .retrait_1  { font-family: Calibri,  'Trebuchet MS',Arial; font-size:14px; "
    " margin-left:50px; margin-right:50px; text-align:justify; line-height:18.0pt;  }",
    "  .retrait_2  { font-family:'Trebuchet MS',Arial; font-size:14px; margin-left:50px;"
    " margin-right:50px; text-align:justify; line-height:18.0pt; color:#AAAAAA; }",
    "  .retrait_st  { font-family: Calibri,  'Trebuchet MS',Arial; font-size:14px; "
    " margin-left:100px; margin-right:50px; text-align:justify; line-height:18.0pt;  }",
    "  .item       { font-family:'Trebuchet MS',Arial; font-size:14px; color:#aa0000;}",
    "  .item_1     { background-color:#f5f5f5;}",
    "  .item_2     { font-family:'Trebuchet MS',Arial; font-size:16px; color:#aa0000;}",
    "  .ligne_1    { background-color : #FAFAFA; margin-left:100px;}",
    "  .ligne_2    { background-color : #EEEEEE; margin-left:100px;}",
    "  .ligne_0    { margin-left:100px;}",
    "  .color_grey1{color:#323232;}",
    "  .cadre { background:#fafafa; border: 1px solid #F9F9F9;",
    "           margin-top: 0px; margin-left: 25px; margin-right: 25px; padding-right: 0px;",
    "           -moz-border-radius: 10px;",
    "    -webkit-border-radius: 10px;",
    "           border-radius: 10px;}",
    "  hr {border-color: #CCC; background-color: #CCC; height:1px; padding: 0; border:0;"
    " margin-left:50px; margin-right:50px;}",
    "",
    " a:link,",
    "  a:active",
    "    { color:#666666;",
    "      text-decoration:none;",
    "      background-color:transparent;}",
    "  a:visited",
    "    { color:#666666;",
    "      text-decoration:none;",
    "      background-color:transparent;}",
    "  a:hover",
    "    { color:rgb(92,92,92);",
    "      text-decoration:none;",
    "      font-weight:bold;",
    "      background-color:transparent;}",
    "</style>",
};

// The user's style lines to copy, or false when the file cannot be read
// whole (the built-in rules are then written instead).
bool read_style_file(const std::string& name, std::vector<std::string>& lines) {
  brtl::units::InputFile in(brtl::units::native_path(name));
  if (!in) return false;
  std::string line;
  // The lines are copied as they stand, so a user's file has to bring its own opening and closing
  // style tags, as the built-in table does.
  while (std::getline(in, line)) {
    // getline removes only the line feed, so a file with CR LF endings would otherwise keep a
    // carriage return that hides the trailing blanks from the trim below.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The cut to 1024 bytes comes before the trim, so blanks that end up last because of the cut
    // are removed too.
    if (line.size() > 1024) line.resize(1024);
    // This view points into line, so it is valid only until line changes; emplace_back makes the
    // lasting copy before the next getline.
    std::string_view t = brtl::trim_right(line);
    std::size_t first = t.find_first_not_of(' ');
    // Drops blank lines and those whose first non-space character is a slash or an asterisk, the
    // usual look of comment lines. The test sees one line at a time and skips spaces only, so a
    // tab counts as the first character.
    if (first == std::string_view::npos || t[first] == '/' || t[first] == '*') continue;
    lines.emplace_back(t);
  }
  // Reaching the end of the file sets the eof and fail bits but not the bad bit, so a normal end
  // returns true and a read error midway returns false. A file holding nothing but skipped lines
  // still counts as read and leaves the vector empty.
  return !in.bad();
}

// Sends a line to the guide's unit, which must already be open. Nothing is escaped here, since
// most callers pass markup; plain text has to go through esc first.
void put(std::string_view line) { brtl::units::write_line(NEWS_HTML_UNIT, brtl::trim_right(line)); }

// Trims before escaping, so the padding of fixed-width text does not reach the page. Use it for
// text only: markup passed through it would show up literally in the browser.
std::string esc(std::string_view text) { return html_escape(brtl::trim_right(text)); }

// File names and the howto/ folder are appended to this directly, so the address has to end with
// its own slash.
const std::string& site = TESSOR_SITE;
// Jumps to the tessor_main anchor that create_TESSOR_HTML writes; renaming the anchor there means
// changing it here as well.
const char* const top_link = "<A HREF=\"#tessor_main\">[top]</a>";

// Writes one section of the sample setting file: a coloured heading, the escaped lines and a blank
// separator. The section name goes out unescaped, so it must hold no HTML special characters. The
// caller must have opened a pre block, otherwise the browser would collapse the line breaks and
// the aligned columns.
void ini_block(const char* section, std::initializer_list<const char*> lines) {
  put(std::string("    <font color=\"darkred\">[") + section + "]</font>");
  for (const char* l : lines) put(esc(l));
  put("");
}

// Most of the sample is fixed text, but the web address, the matrices and the shortcuts come from
// the running program's state, so the guide differs with the settings in force when it is made.
// The pre block opened before the first section stays open until after the last one.
void write_ini_section() {
  put("<A NAME=\"tessor_ini\"></A><p class=\"title_1\">&nbsp;&nbsp;<font face=\"courier\"><b>tessor.ini</b>"
      "</font> setting file :<br></p>");
  put("<p class=\"retrait_1\">A setting file can be used by <b>TESSOR</b>, containing ");
  put("the external applications that TESSOR can launch (browser, editor ...) and");
  put("default values (diffractometer, author, structure solution and refinement");
  put("programs ...).");
  put("This file, called <font face=\"courier\"><b>tessor.ini</b></font>, has to be");
  put("located in the folder defined by the <b>TESSOR</b>");
  put("environment variable.</p>");
  put("<p class=\"retrait_1\">Example of setting file:</p>");
  put("<pre>");
  ini_block("EXTERNAL APPLICATIONS",
            {"    browser = \"C:\\Program Files\\Mozilla Firefox\\firefox.exe\"",
             "    editor  = \"C:\\Program Files\\Notepad++\\notepad++.exe\""});
  // The only entry of this section known at run time, hence the esc when it is written; the fixed
  // lines around it contain nothing to escape.
  const std::string web = "    tessor     = " + TESSOR_web.tstr();
  put("    <font color=\"darkred\">[WEB ADDRESS]</font>");
  put("    qxz        = www.ondrel-suite.example.org");
  put("    vardex     = vardex-laboratory.example.org");
  put(esc(web));
  put("    makers     = ondrel-suite.example.org/team/");
  put("");
  ini_block("DEVICE", {"    diffractometer = APEXII AXS Bruker", "    !diffractometer = KCCD Nonius",
                       "    !diffractometer = Bruker SMART X2S benchtop", "    laboratory     = Crystallography laboratory",
                       "    radiation      = X_Mo", "    wave_A         = 0.71073", "    temperature_K  = 150(2)"});
  ini_block("USER", {"    name       = DUPONT", "    first_name = Marie", "    address    = Ondrel Suite institute",
                     "    email      = marie.dupont@example.org", "    web        = example.org/dupont",
                     "    team       = Crystallography team", "    orcid      = 0000-0000-0000-0000"});
  ini_block("ARRAYS DIMENSIONS", {"    hkl_reflections = 200000  ! max. number of hkl reflections in a file",
                                  "    nb_scans        = 50      ! max. number of scans"});
  ini_block("CREATE INS", {"    get_sample_ID = 0", "    temperature   = 100K", "    u_threshold   = 0.1"});
  ini_block("PARAMETERS", {"    i_sig     = 3.    ! for SEARCH_GROUP procedure", "    threshold = 0.03  ! for SEARCH_GROUP procedure",
                           "    d_max_A   = 3.5   ! for CONN keyword"});
  ini_block("COMMAND LINE ARGUMENTS",
            {"    create_ACE       = 1  ! .ACE file for CaRIne", "    create_CEL       = 1  ! .CEL file for PowderCELL",
             "    create_QBF       = 1  ! .QBF file for TESSOR", "    create_INS       = 1  ! .INS file for SHELXL",
             "    create_QOD       = 1  ! .QOD file for Jqx Studio", "    create_XYZ       = 0  ! .XYZ file",
             "    create_CIF_pymol = 0  ! X_pml.CIF for PYMOL", "    create_PCR       = 0  ! .PCR file for Ondrel",
             "    create_PAT_PRF   = 1  ! .PRF file for Ondrel", "    create_PAT_PDPF  = 0  ! .PAT file"});
  ini_block("PROGRAMS", {"    structure_solution_name         = SHELXT",
                         "    structure_solution_reference    = Sheldrick G.M., Acta Cryst. 2015, A71, 3-8",
                         "    structure_solution_cif_ref      = SHELXT (Sheldrick, 2015)",
                         "    structure_refinement_name       = SHELXL-2014",
                         "    structure_refinement_reference  = Sheldrick G.M., Acta Cryst. 2015, C71, 3-8",
                         "    structure_refinement_cif_ref    = SHELXL-2014 (Sheldrick, 2015)",
                         "    absorption_correction_name      = SADABS",
                         "    absorption_correction_reference = Krause L. et al., J. Appl. Cryst. 2015, 48, 3-10",
                         "    absorption_correction_cif_ref   = SADABS (Krause et al., 2015)"});
  ini_block("OPTIONS", {"    LOCK_wave_value             = 0.02",
                        "    update_parameters           = 1",
                        "    skip_start_menu             = 1",
                        "    hkl_statistics              = 1",
                        "    hkl_format                  = 3I4,2F8.2 ! format for .hkl file (h,k,l,F2,sig)",
                        "    cartesian_frame_type        = A         ! A: x//a ; C: x //c",
                        "    pdp_beam                    = X",
                        "    pdp_wave                    = 1.5406",
                        "    ref_overlap_criteria        = 0.10",
                        "    search_mono_criteria        = 2.5",
                        "    search_SG_only_mono         = 1",
                        "    bad_rint_criteria           = 25.",
                        "    atom_occ_type               = 0         ! 0: %occ ; 1: n_occ*%occ",
                        "    atom_adp_type               = 0         ! 0: Biso ; 1: Uiso (only for QBF file)"});
  ini_block("ARCHIVE_AND_REPORT",
            {"    CIF_format80              = 0", "    CIF_torsion_limit         = 170.", "    CIF_author                = 0",
             "    CIF_audit                 = 0", "    include_RES_file          = 1", "    include_HKL_file          = 1",
             "    include_experimenter      = 1", "    report_header             = 1", "    latex_cmb                 = 0",
             "    latex_sans_serif          = 1", "    latex_title_back_color    = #e3e6f7",
             "    latex_title_text_color    = #580a0a", "    latex_title_border_color  = #000000",
             "    latex_title1_back_color   = #fafafa", "    latex_title1_text_color   = #580a0a",
             "    latex_title1_border_color = #fafafa", "    latex_title1_text_center  = 0"});
  put("    <font color=\"darkred\">[PATTERN SIMULATION (Pseudo-Voigt profile)]  </font>");
  // Written apart from the table below because it carries a remark; its equals sign follows 33
  // characters, the width to which the table rows are padded.
  put("    X_profile_U                  = 0.0055     ! U value of the Cagliotti formula : "
      " FWHM2 = U*TAN**2(theta) + V*TAN(theta) + W");
  // The row count is deduced, so a parameter can be added without touching the loop. Values are
  // kept as strings to print exactly as typed, for example "0." with its bare point.
  static constexpr const char* xs[][2] = {
      {"X_profile_V", "-0.0015"}, {"X_profile_W", "0.0036"}, {"X_profile_eta0", "0.3"}, {"X_profile_eta1", "0."},
      {"X_profile_TCH_U", "0.0046"}, {"X_profile_TCH_V", "0.0375"}, {"X_profile_TCH_W", "0.0027"},
      {"X_profile_TCH_X", "0."}, {"X_profile_TCH_Y", "0.014"}, {"X_profile_TCH_Z", "0."}, {"X_pattern_step", "0.01"},
      {"X_pattern_xmin", "0."}, {"X_pattern_xmax", "120."}, {"X_pattern_scale", "100."},
      {"X_pattern_background", "50."}, {"N_profile_U", "0.0146"}, {"N_profile_V", "-0.0375"},
      {"N_profile_W", "0.0475"}, {"N_profile_eta0", "0.01"}, {"N_profile_eta1", "0."}, {"N_profile_TCH_U", "0.0097"},
      {"N_profile_TCH_V", "-0.0356"}, {"N_profile_TCH_W", "0.0493"}, {"N_profile_TCH_X", "0."},
      {"N_profile_TCH_Y", "0.0089"}, {"N_profile_TCH_Z", "0."}, {"N_pattern_step", "0.025"}, {"N_pattern_xmin", "0."},
      {"N_pattern_xmax", "120."}, {"N_pattern_scale", "100."}, {"N_pattern_background", "50."},
      {"particles_size", "9999."}, {"strains", "0."}, {"plot_PRF", "1"}};
  // Four blanks and the name are filled to 33 characters before the equals sign: X_profile_V takes
  // 15 with its indent and gets 18 blanks. A name longer than 29 characters would not fit the
  // column.
  for (const auto& x : xs) put(brtl::pad(std::string("    ") + x[0], 33) + "= " + x[1]);
  put("    profile_function             = PV         ! PV / TCH ");
  put("");
  // The heading appears only when at least one matrix is defined, so a guide made without user
  // matrices has no empty section.
  if (USER_MATRIX_count > 0) {
    put("    <font color=\"darkred\">[USER TRANSFORMATION MATRICES]</font>");
    // Numbering starts at 1, both in the MAT_ label and in the arrays. The second condition keeps
    // the index within the maximum even if the count is larger.
    for (int k = 1; k <= USER_MATRIX_count && k <= MAX_USER_MATRICES; ++k) {
      // For a one-digit number, 4 blanks, the 5 characters of MAT_1 and 24 more blanks make 33,
      // which lines up with the simulation parameters above. From MAT_10 on, the equals sign moves
      // one column to the right.
      std::string l = "    MAT_" + std::to_string(k) + std::string(24, ' ') + "= " + user_matrix_columns(k) + "   !  " +
                      USER_MATRIX_name[static_cast<std::size_t>(k)].tstr();
      put(esc(l));
    }
    put("");
  }
  put("");
  if (USER_SHORTCUT_count > 0) {
    put("    <font color=\"darkred\">[USER SHORTCUTS]</font>          ! only in expert mode");
    // Same 1-based, capped loop as for the matrices.
    for (int k = 1; k <= USER_SHORTCUT_count && k <= MAX_USER_SHORTCUTS; ++k) {
      auto i = static_cast<std::size_t>(k);
      // The name is cut to 20 characters and then filled to 20, so short and long names alike put
      // the equals sign in the same column. The whole line is escaped because names and texts come
      // from the user.
      put(esc("    " + brtl::pad(USER_SHORTCUT_name[i].view().substr(0, 20), 20) + " = " + USER_SHORTCUT_text[i].tstr()));
    }
    put("");
  }
  put(top_link);
  put("</pre>");
  put("<br>");
}

// Writes three lists: sample input files, how-to documents and downloads. The anchors tessor_qbf,
// tessor_howto1 and tessor_links are the targets of the table of contents in create_TESSOR_HTML,
// so both places must use the same spelling.
void write_links_sections() {
  // The first column is appended to the site address to make the link, the second is the visible
  // text. Neither is escaped on output, so keep HTML special characters out of them.
  static constexpr const char* qbf[10][2] = {
      {"rint.qbf", "Calculation of internal R factor from hkl data included in a import.cif file"},
      {"tessor_pnma.qbf", "Pnma space group information"},
      {"tessor_pbnm_pnma.qbf", "Transformation from Pbnm to Pnma space group"},
      {"tessor_si_x.qbf", "Simulation of a X-ray diffraction pattern for Si"},
      {"tessor_si_x_100.qbf", "Simulation of a X-ray diffraction pattern for Si (particles size=100A)"},
      {"tessor_si_n.qbf", "Simulation of a neutron diffraction pattern for Si"},
      {"supercell_quartz.qbf", "Simulation of a X-ray diffraction pattern in a supercell (quartz example)"},
      {"tessor_y2o3.qbf", "Atom connectivity in Y2O3"},
      {"tessor_y2o3_bvs.qbf", "Bond valence calculation in Y2O3"},
      {"tessor_ambi_mu.qbf", "X-ray absorption coefficient calculation (case of ammonium bitartrate)"},
  };
  put("<A NAME=\"tessor_qbf\"></A><p class=\"title_1\">&nbsp;&nbsp;Examples of <font face=\"courier\"><b>.QBF</b>"
      "</font> input files :<br></p>");
  put("<ul>");
  // The bound 10 and the test against 9 repeat the table size, so a new row means changing all
  // three. Rows 0 to 8 end with a paragraph tag; the last one gets its own from the line written
  // after the loop.
  for (int i = 0; i < 10; ++i)
    put(std::string(" <li class=\"item\"><a href=\"") + site + qbf[i][0] + "\">  " + qbf[i][1] +
        (i < 9 ? "</a><p>" : "</a>"));
  put("<p>");
  put("</ul>");
  put("<br>");
  put("<A NAME='tessor_howto1'></A><p class='title_1'>&nbsp;&nbsp;How to's :<br></p>");
  put("<ul>");
  // The guide text is inserted unescaped, so howto_documents has to supply it in a form fit for
  // HTML.
  for (const HowtoDocument& h : howto_documents())
    put(std::string(" <li class=\"item\"><a href=\"") + site + "howto/" + h.file + "\"> " + h.guide + "</a><p>");
  put("<p>");
  put("</ul>");
  put("<br>");
  // Here the texts include the closing anchor tag, and the loop below adds none; a new row without
  // it would leave its link open.
  static constexpr const char* downloads[5][2] = {
      {"tessor_setup.exe", "Automatic install of TESSOR (for Windows)</a>"},
      {"tessor.exe", "TESSOR.exe (for Windows)</a>"},
      {"tessor.ini", "Example of TESSOR setting file</a>"},
      {"tessor.css", "Example of CSS file for HTML user's guide</a>"},
      {"tessor_report.css", "Example of CSS file for HTML structural report</a>"},
  };
  put("<A NAME=\"tessor_links\"></A><p class=\"title_1\">&nbsp;&nbsp;TESSOR links :<br></p>");
  put("<ul>");
  for (const auto& d : downloads) {
    put(std::string(" <li class=\"item\"><a href=\"") + site + d[0] + "\">" + d[1]);
    put("<p>");
  }
  put(" <li class=\"item\"><a href=\"https://forge.example.org/projects/brantle\" target=\"_blank\">BRANTLE repository</a>");
  put("<p>");
  put(" <li class=\"item\"><a href=\"https://newsletter.example.org/brantle.pdf\" target=\"_blank\">Brantle:</A>");
  put(" <font color=\"black\">the BRANTLE crystallographic library, by the BRANTLE authors</font>");
  put("</ul>");
  put("");
}

}  // namespace

// Works through the text once, character by character, so the ampersand that starts a replacement
// is never escaped again, as could happen with successive replacements over the whole string. The
// three characters of a<b give six. Quotes pass unchanged, which suits element text but not
// attribute values.
std::string html_escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

// Writes the style element to any open unit, taking the user's file for the kind "tessor" or
// "report" when one is set and readable, and the built-in rules otherwise. Another kind leaves the
// file name empty and so gets the built-in rules as well.
void write_HTML_css(int unit, std::string_view kind) {
  // Trailing blanks are removed so that a padded kind still matches the comparisons below.
  const std::string k(brtl::trim_right(kind));
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_HTML_css (" + k + ")");
  std::string file;
  if (k == "tessor") file = TESSOR_css.tstr();
  else if (k == "report") file = TESSOR_report_css.tstr();
  std::vector<std::string> lines;
  std::error_code ec;
  // The tests run from left to right: no name, then not a regular file, then not readable, and the
  // first failure leads to the built-in rules. The error_code overload reports a file system error
  // as false instead of throwing.
  if (!file.empty() && std::filesystem::is_regular_file(brtl::units::native_path(file), ec) &&
      read_style_file(file, lines)) {
    // Output starts only after the whole file has been read, so a read error midway cannot leave
    // half of the user's rules in front of the built-in ones.
    for (const std::string& l : lines) brtl::units::write_line(unit, l);
    return;
  }
  for (const char* l : builtin_css) brtl::units::write_line(unit, l);
}

// Builds the guide from top to bottom on NEWS_HTML_UNIT, the unit that put and both section
// helpers write to without taking it as a parameter. The unit therefore has to be open before the
// first put and stay open until the closing HTML tag. Each DEF_ routine is called ahead of the
// loop that prints its lines.
void create_TESSOR_HTML() {
  namespace u = brtl::units;
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "create_TESSOR_HTML");
  // If the file cannot be opened, nothing is written and the success message is not shown.
  if (!open_guide_file(NEWS_HTML_UNIT, "tessor.html")) return;
  put("<!-- TESSOR user's guide (HTML file) created by TESSOR.exe");
  put("     Web site : http://ondrel-suite.example.org/tessor/");
  put("     Version : " + TESSOR_version.tstr());
  put("     Author  : " + TESSOR_author.tstr());
  put("!-->");
  put("<HTML>");
  put("<HEAD>");
  // Has to come between the HEAD tags, because it writes a complete style element.
  write_HTML_css(NEWS_HTML_UNIT, "tessor");
  for (const char* l : {"<A NAME=\"tessor_main\"></A>", "<TITLE>TESSOR user's guide</TITLE>", "</HEAD>",
                        "<BODY BGCOLOR=\"#FFFFFF\">", "<br><br>", "<p class='title_main'>TESSOR user's guide</p>",
                        "<pre style='font-size:14' class='color_grey1'>", "<center>"})
    put(l);
  put(std::string("<a href=\"") + site + "tessor_manual.pdf\"" +
      "target=\"_blank\" title=\"TESSOR manual in pdf format\">[pdf]</A><br>");
  // Prints entries 2 to 26, 25 lines in all, leaving out entry 1. They are not escaped, so any
  // markup in them takes effect on the page.
  for (std::size_t i = 2; i <= 26; ++i) put(HTML_TITLE_LINES[i].trimmed());
  put("</center>");
  put("");
  put("<ul>");
  // The nine targets must match the anchor names written further down and in the two section
  // helpers. The tessor.ini and .QBF items are each made of two joined literals, so the missing
  // comma between their parts is intended.
  for (const char* l : {
           "<li class='item_2'>&nbsp;&nbsp;<A HREF='#intro'>Introduction</A>",
           "<li class='item_2'>&nbsp;&nbsp;<A HREF='#kw_list'>List of TESSOR keywords</A>",
           "<li class='item_2'>&nbsp;&nbsp;<A HREF='#kw_details'>Details of TESSOR keywords</A>",
           "<li class='item_2'>&nbsp;&nbsp;<A HREF='#cla_section'>List of TESSOR command line arguments</A>",
           "<li class='item_2'>&nbsp;&nbsp;<A HREF='#tessor_news'>What's new ?</A>",
           "<li class='item_2'>&nbsp;&nbsp;<A HREF='#tessor_ini'><font face='courier'><b>tessor.ini</b></font>"
           " setting file</A>",
           "<li class='item_2'>&nbsp;&nbsp;<A HREF='#tessor_qbf'>Examples of <b><font face='courier'><b>.QBF</b>"
           "</font></b> input files</A>",
           "<li class='item_2'>&nbsp;&nbsp;<A HREF='#tessor_howto1'>How to's ... (from command line) </A>",
           "<li class='item_2'>&nbsp;&nbsp;<A HREF='#tessor_links'>TESSOR download and links</a>",
       })
    put(l);
  put("</ul>");
  put("");
  put("</p>");

  put("<A NAME=\"intro\"></A><p class=\"title_1\">&nbsp;&nbsp;Introduction :<br></p>");
  // Must stay ahead of the loop that reads HEADER_LINES.
  DEF_HEADER_LINES();
  for (std::size_t i = 1; i <= 66; ++i) put(esc(HEADER_LINES[i].view()));
  put("");
  put(top_link);
  put("</pre>");

  put("<A NAME=\"kw_list\"></A><p class=\"title_1\">&nbsp;&nbsp;List of TESSOR keywords :<br></p>");
  put("<ul><ul>");
  // This list is written before DEF_KEYWORDS_LINES is called, so the keyword names must already be
  // in place by then. The name serves both as link target and as visible text, and the details
  // loop below writes the matching anchor from the same array.
  for (int i = 1; i <= KEYWORD_COUNT; ++i) {
    std::string n = HELP_KEYWORD_LIST[static_cast<std::size_t>(i)].tstr();
    put("   <li class=\"item\"><span class=\"item_1\"><A HREF=\"#" + n + "\">" + n + "</A></SPAN>");
  }
  put("</ul></ul><br>");
  // Goes straight to write_line because put would strip the blank at the end.
  brtl::units::write_line(NEWS_HTML_UNIT, "<pre style='font-size:14' class='color_grey1'> ");

  DEF_KEYWORDS_LINES();
  put(top_link);
  put("<A NAME=\"kw_details\"></A><p class=\"title_1\">&nbsp;&nbsp;Details of TESSOR keywords :<br></p>");
  for (int i = 1; i <= KEYWORD_COUNT; ++i) {
    auto k = static_cast<std::size_t>(i);
    std::string n = HELP_KEYWORD_LIST[k].tstr();
    put("<A NAME=\"" + n + "\"></A>");
    put("<span class='title_3'>" + esc(KEYWORD_HELP_LINES[k][2].view()) +
        "</span> <pre style='font-size:14' class='color_grey1'>");
    for (int j = 4; j <= KEYWORD_HELP_COUNT[k]; ++j) put(esc(KEYWORD_HELP_LINES[k][static_cast<std::size_t>(j)].view()));
    put("<A HREF=\"#kw_list\">[return to keywords list]</a>");
    put("<hr></pre>");
  }

  DEF_COMMAND_LINE_ARGUMENTS();
  put(top_link);
  put("<A NAME=\"cla_section\"></A><p class=\"title_1\"> List of TESSOR command line arguments :<br></p>");
  for (std::size_t j = 1; j <= 20; ++j) {
    put("<p class='title_3'>" + esc(CMD_ARG_LINES[j][1].view()) + "</p><pre style='font-size:14' class='color_grey1'>");
    for (int l = 2; l <= CMD_ARG_LINE_COUNT[j]; ++l) put(esc(CMD_ARG_LINES[j][static_cast<std::size_t>(l)].view()));
    put("</pre>");
  }
  put(top_link);
  put("</pre>");
  put("<br>");

  put("<A NAME='tessor_news'></A><p class='title_1'>&nbsp;&nbsp;What's new in TESSOR ?<br></p>");
  put("<pre>");
  WRITE_TESSOR_NEWS("HTML");
  put("");
  put(top_link);
  put("</pre>");
  put("<br>");

  // Both helpers rely on the unit still being open and must run before the BODY tag is closed.
  write_ini_section();
  write_links_sections();

  put("<br><br><hr>");
  put("<p class='retrait_2'>last update: <i>T.M. (Ondrel Suite crystallography laboratory) - " +
      TESSOR_version.tstr() + "</i></P>");
  put("</BODY>");
  put("</HTML>");
  // The success message and the browser launch depend on this check, so neither happens when it
  // returns false.
  if (!unit_closed_in_place(NEWS_HTML_UNIT, "tessor.html")) return;

  WRITE_INFO("");
  WRITE_INFO("   The TESSOR user's guide (tessor.html) in HTML format has been created.");
  WRITE_INFO("");
  // Comes after the unit is dealt with, so that the browser does not load a half-written page. It
  // needs both a request for browsing and a known browser.
  if (HTML_BROWSE_REQUESTED && BROWSER_exist) LAUNCH_BROWSER("tessor.html");
}

// The two spacer lines are written even when create_TESSOR_HTML returned early, since it reports
// no result to its caller.
void WRITE_TESSOR_HTML() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_TESSOR_HTML");
  create_TESSOR_HTML();
  WRITE_INFO(" ");
  WRITE_INFO(" ");
}

}  // namespace tessor
