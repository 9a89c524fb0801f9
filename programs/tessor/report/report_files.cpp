// The files of the structural report and their heads, the LaTeX preamble
// and closing lines shared with the user's guide, and the logo copies.
#include "report_files.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <optional>

#include "brtl_env.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "help/tessor_help.h"
#include "report_markup.h"
#include "report_values.h"
#include "tessor_debug.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_output_file.h"

namespace tessor {

namespace {

namespace fs = std::filesystem;
namespace u = brtl::units;

// Cuts trailing blanks only; leading blanks stay, which keeps the indentation of the comment lines
// built from it.
std::string trimmed(std::string_view s) { return std::string(brtl::trim_right(s)); }

// Maps a kind to its unit, ignoring case and surrounding blanks. A kind that is switched off, or
// an unknown word, gives -1, and the writers below drop the text on a negative unit. Callers can
// therefore write to HTML or TXT without testing the flag first.
int unit_of_kind(std::string_view kind) {
  const std::string k = U_CASE_STRING(brtl::trim(kind));
  if (k == "HTML") return report_html ? REPORT_HTML_UNIT : -1;
  if (k == "TXT" || k == "TEXT") return report_txt ? REPORT_TXT_UNIT : -1;
  if (k == "LATEX") return report_latex ? report_latex_unit() : -1;
  return -1;
}

// The text left open on each report unit.
std::map<int, std::string> open_lines;

// Goes straight to the LaTeX unit: it tests neither report_latex nor the connection, and it does
// not pick up text left open by append_report_text. Within the report header each call is
// therefore guarded by report_latex, unlike the html and txt calls, which go through
// write_report_line.
void latex(std::string_view l) { u::write_line(report_latex_unit(), brtl::trim_right(l)); }
void html(std::string_view l) { write_report_line("HTML", l); }
void txt(std::string_view l) { write_report_line("TXT", l); }

// The logos copied by this run's preambles.
std::vector<std::string> copied_logos;

}  // namespace

// The one place that ties the report's LaTeX text to a unit number; the writers, the opening and
// the closing ask here.
int report_latex_unit() { return LATEX_MAIN_UNIT; }

// Ends a line. Text left open on the unit is put in front of the new text and then forgotten, so
// an empty line argument simply finishes what was pending: "a = 5.1, " left open, then "", writes
// "a = 5.1,". Trailing blanks are cut from the joined line, not from the pieces.
void write_report_line(std::string_view kind, std::string_view line) {
  const int unit = unit_of_kind(kind);
  // Leaving here also leaves any pending text in place; it is dropped later by close_report_files
  // or by the clear in create_report_header.
  if (unit < 0 || !u::is_connected(unit)) return;
  std::string l;
  if (auto p = open_lines.find(unit); p != open_lines.end()) {
    l = p->second;
    open_lines.erase(p);
  }
  l += line;
  u::write_line(unit, brtl::trim_right(l));
}

// Adds to the pending line of the unit without writing anything. Blanks at the end of the piece
// are kept, because the next piece may need them as a separator. The text reaches the file at the
// next write_report_line of the same kind, or at close_report_files.
void append_report_text(std::string_view kind, std::string_view text) {
  const int unit = unit_of_kind(kind);
  if (unit < 0 || !u::is_connected(unit)) return;
  open_lines[unit] += text;
}

// Ends the three report files whatever the report flags say, so a unit opened earlier is still
// closed if its flag has changed since. The parameter may be null; otherwise it receives the units
// that were open and for which unit_closed_in_place returned false.
void close_report_files(std::vector<int>* lost) {
  for (int unit : {REPORT_HTML_UNIT, REPORT_TXT_UNIT, report_latex_unit()}) {
    if (auto p = open_lines.find(unit); p != open_lines.end()) {
      // The last line may have been left without its end, so it is written before the unit is
      // closed. For a unit that is not connected the text is discarded, so that it cannot turn up
      // in a later report.
      if (u::is_connected(unit)) u::write_line(unit, brtl::trim_right(p->second));
      open_lines.erase(p);
    }
    const bool open = u::is_connected(unit);
    const std::string name = unit == REPORT_HTML_UNIT  ? report_html_file.tstr()
                             : unit == REPORT_TXT_UNIT ? report_txt_file.tstr()
                                                       : report_latex_file.tstr();
    // The test of open comes first, so unit_closed_in_place is not called for a unit that was
    // never opened, and such a unit is not counted as lost.
    if (open && !unit_closed_in_place(unit, name) && lost) lost->push_back(unit);
  }
}

// ---------------------------------------------------------------------------
// Report files and their heads.

bool create_report_header() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "create_report_header");
  // Pending text of an earlier report would otherwise be joined to the first line of this one,
  // since the unit numbers are the same.
  open_lines.clear();
  const std::string archive = report_cif_file.tstr();
  // The report names are the archive name up to its last dot plus a fixed ending: "abc.cif" gives
  // "abc_structural_report.html", and "a.b.cif" gives "a.b_structural_report.html".
  // report_cif_file must be set before this point.
  const std::size_t dot = archive.rfind('.');
  const std::string stem = dot == std::string::npos ? std::string() : archive.substr(0, dot);
  report_html_file = stem + "_structural_report.html";
  report_txt_file = stem + "_structural_report.txt";
  report_latex_file = stem + "_structural_report.ltx";
  // Emptied when LaTeX is off, so the name of a PDF from an earlier request does not linger in the
  // shared state.
  report_pdf_file = report_latex ? stem + "_structural_report.pdf" : std::string();
  struct File {
    bool on;
    int unit;
    std::string name;
  };
  for (const File& f : {File{report_html, REPORT_HTML_UNIT, report_html_file.tstr()},
                        File{report_txt, REPORT_TXT_UNIT, report_txt_file.tstr()},
                        File{report_latex, report_latex_unit(), report_latex_file.tstr()}}) {
    // The files are opened in turn, and the first failure stops the report. Those already opened
    // are closed again before returning false, so the caller has no units to release.
    if (f.on && !open_guide_file(f.unit, f.name)) {
      close_report_files();
      return false;
    }
  }
  const std::string version = TESSOR_version.tstr() + " [" + TESSOR_author.tstr() + "]";
  const std::string team = USER_team.tstr();
  if (report_html) {
    const std::string css = TESSOR_report_css.tstr();
    // Opens an HTML comment that runs to the "!-->" line below, so everything written in between
    // is hidden by the browser; the document itself starts after it.
    html("<!-- Structural report (HTML file) created by TESSOR.exe");
    html("      Starting CIF file : " + report_escape("HTML", archive));
    html("");
    html("     Web site : " + TESSOR_web.tstr());
    html("     Version : " + version);
    html("");
    // A blank setting is reported as the default style; otherwise the name of the style file is
    // given.
    html(brtl::trim(css).empty() ? std::string("     Default css style") : "     css file : " + report_escape("HTML", css));
    html("!-->");
    html("<HTML>");
    html("<HEAD>");
    write_HTML_css(REPORT_HTML_UNIT, "report");
    html("<TITLE>Structural report [" + report_escape("HTML", team) + "]</TITLE>");
    html("</HEAD>");
    html("<BODY BGCOLOR='#FFFFFF' style='font-family:Times new roman; font-size:14; line-height:150%'>");
  }
  if (report_txt) {
    txt("!" + std::string(99, '-'));
    txt("! Tables created by TESSOR using following command line: ");
    txt("!   d:\\>TESSOR report_TXT " + archive);
    txt("!");
    txt("!  Web site : " + TESSOR_web.tstr());
    txt("!  Version  : " + version);
    txt("!");
  }
  // Must precede any other LaTeX text of the report: it writes the document class, the \header
  // macro used further down and \begin{document}.
  if (report_latex) latex_preambule("report");
  std::string date;
  DATE_TIME_STRING(date);
  // Without the header block the report gets just a rule across the page, and the function still
  // succeeds because the files are open and ready for the body.
  if (!Report_header) {
    html("<hr>");
    if (report_latex) latex("\\rule{\\linewidth}{0.5pt}");
    return true;
  }
  const std::string name = USER_name.tstr(), first = USER_first_name.tstr();
  // A setting counts as known when it is neither blank nor a lone "?". Both names must pass, which
  // also guarantees that substr(0, 1) below finds a letter to take.
  auto known = [](const std::string& s) { return !brtl::trim(s).empty() && brtl::trim(s) != "?"; };
  if (known(name) && known(first)) {
    // First name before family name, in capitals: a first name starting with "a" and a name
    // starting with "b" give "A.B.".
    const std::string initials = U_CASE_STRING(brtl::trim(first).substr(0, 1)) + "." +
                                 U_CASE_STRING(brtl::trim(name).substr(0, 1)) + ".";
    html("<hr>");
    html("<p class=\"header\">HTML report created by " + initials + " [" + report_escape("HTML", team) +
         "]  -   Date: " + date + "<br>");
    txt("! Date: " + date);
    txt("!");
    if (report_latex)
      latex("\\header{\\LaTeX report created by " + initials + " [" + report_escape("LATEX", team) +
            "]  -   Date: " + date + "} \\\\");
  } else {
    html("<hr>");
    html(" <p class=\"header\"> Date: " + date + "<br>");
    if (report_latex) latex("\\header{Date: " + date + "} \\\\");
  }
  std::string folder;
  GET_CURRENT_FOLDER(folder);
  // Keeps the working directory line from ending in nothing when the current folder is not
  // obtained.
  if (brtl::trim(folder).empty()) folder = "?";
  html("Working directory: <font face=\"courier\">" + report_escape("HTML", folder) + "</font><br>");
  html("Input CIF file   : " + report_escape("HTML", archive) + "<br>");
  html("TESSOR version : " + version);
  html("</p class='header'>");
  txt("! Working directory: " + folder);
  txt("! Input CIF file   : " + archive);
  txt("!" + std::string(99, '-'));
  txt("");
  txt("");
  txt("");
  if (report_latex) {
    // latex_escape_string changes its argument in place, so copies are escaped. HTML applies its
    // own escaping to the unchanged strings, and the text file takes them as they are.
    std::string f = folder, a = archive;
    latex_escape_string(f);
    latex_escape_string(a);
    latex("\\header{Working directory: \\texttt{" + f + "}}\\\\");
    latex("\\header{Input CIF file : " + a + "} \\\\");
    latex("\\header{TESSOR version : " + version + "} \\\\");
    latex("\\rule{\\linewidth}{0.5pt}");
    latex("\\vspace{1.0cm}");
    latex("");
  }
  return true;
}

// ---------------------------------------------------------------------------
// LaTeX preamble and closing lines.

void write_latex_comment_line(std::string_view text) {
  const std::string t = trimmed(text);
  // Pads to 99 characters and closes with "%", so the box edge falls in column 100, under the
  // rules of 100 "%" signs. A text of 97 characters or more already fills the line; it is not cut,
  // it gets one blank and the sign, and sticks out of the box.
  std::string l = "% " + t;
  if (l.size() < 99) l.resize(99, ' ');
  else l += ' ';
  latex(l + "%");
}

void center_latex_comment_line(std::string_view text) {
  const std::string t = trimmed(text);
  // Half of the free width, less one for the "%" at the left edge. A title of 52 characters gets
  // (100 - 52) / 2 - 1 = 23 blanks, and the padding leaves 23 on the right too. The size is made
  // an int first, so that a text longer than 100 gives a negative number, raised to 0 below,
  // instead of a huge unsigned one.
  const int before = (100 - static_cast<int>(t.size())) / 2 - 1;
  std::string l = "%" + std::string(static_cast<std::size_t>(std::max(before, 0)), ' ') + t;
  if (l.size() < 99) l.resize(99, ' ');
  else l += ' ';
  latex(l + "%");
}

namespace {

// A colour without its LaTeX form (not set) is black, so that the document
// still compiles.
std::string colour_line(std::string_view name, const COLOR_TYPE& c) {
  const std::string spec = brtl::trim(c.latex).empty() ? std::string("{rgb}{0,0,0}") : trimmed(c.latex);
  // The CSS and hexadecimal forms follow a "%", so LaTeX takes them as a remark; just the part
  // before it defines the colour.
  return "\\definecolor{" + std::string(name) + "} " + spec + "% " + trimmed(c.css) + "#" + trimmed(c.hexa);
}

// The logos of the settings found in the calculator's folder, copied into
// the current folder unless a file of that name is there already; the file
// names of those present in the current folder afterwards.
std::vector<std::string> find_logos() {
  std::vector<std::string> found;
  // The logos are looked for in the img folder below the one named by the TESSOR environment
  // variable. If that is not set or blank, the report has no logos.
  const std::optional<std::string> folder = brtl::env::get("TESSOR");
  if (!folder || brtl::trim(*folder).empty()) return found;
  for (const Text256* logo : {&Report_logo_1, &Report_logo_2}) {
    const std::string name = logo->tstr();
    if (brtl::trim(name).empty()) continue;
    const fs::path source = brtl::sys::to_path(*folder) / "img" / brtl::sys::to_path(name);
    std::error_code ec;
    // A logo missing from the img folder is skipped even when the current folder holds a file of
    // that name.
    if (!fs::is_regular_file(source, ec)) continue;
    // Just the file name is kept, so the copy lands directly in the current folder even when the
    // setting names a subfolder. \includegraphics can then name it without a path.
    const fs::path target = source.filename();
    // (a copy that failed is not tried again by the same run)
    static std::vector<std::string> failed;
    // exists() follows links and is false for a link whose target is gone, so the link itself is
    // tested as well; such a name counts as taken. The list of failed names lives as long as the
    // program, so the failure message is given once per logo.
    if (!fs::exists(target, ec) && !fs::is_symlink(target, ec) &&
        std::find(failed.begin(), failed.end(), target.string()) == failed.end()) {
      // Copied beside its name and put in place once whole: a full disk
      // leaves no cut picture that a later report would take for the logo.
      // (An existing file of that name, the user's own, is never written over.)
      std::string why;
      if (brtl::sys::copy_file(source, target, &why)) {
        // Files created here are the ones remembered. A file that was already in the folder is not
        // entered, so remove_logo_copies leaves it alone.
        copied_logos.push_back(target.string());
      } else {
        failed.push_back(target.string());
        brtl::units::note_write_failure(target.string(), why);
        WRITE_INFO("    . The logo " + target.string() + " could not be copied (" + why + "): the report is made without it.");
      }
    }
    // Checked on the disk after the copy was made, skipped or failed, so one test covers the three
    // cases. A folder or a dangling link of that name is not listed.
    if (fs::is_regular_file(target, ec)) found.push_back(target.string());
  }
  return found;
}

}  // namespace

// Deletes the copies by the bare names recorded in find_logos, so the current folder must still be
// the one in which they were made. Errors are ignored and the list is emptied in either case, so a
// second call does nothing.
void remove_logo_copies() {
  for (const std::string& f : copied_logos) {
    std::error_code ec;
    fs::remove(f, ec);
  }
  copied_logos.clear();
}

// A reference to the live list, not a copy: it grows when find_logos copies a logo and is empty
// after remove_logo_copies.
const std::vector<std::string>& logo_copies() { return copied_logos; }

// More than a query: asking for the names can also copy the logos into the current folder.
std::vector<std::string> report_logos() { return find_logos(); }

void latex_preambule(std::string_view kind) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "latex_preambule");
  // Any kind that begins with "report" selects the report; other words give the user's guide. The
  // choice affects the title and the running page header; both are written to the report's LaTeX
  // unit.
  const bool report = brtl::trim_right(kind).substr(0, 6) == "report";
  const std::string full(100, '%');
  const std::string open = "%" + std::string(98, ' ') + "%";
  latex(full);
  center_latex_comment_line(report ? "Structural report (LATEX file) created by TESSOR.exe"
                                   : "TESSOR user's guide (LATEX file) created by TESSOR.exe");
  latex(full);
  latex(open);
  write_latex_comment_line("    Starting CIF file : " + report_cif_file.tstr());
  latex(open);
  write_latex_comment_line("    Web site : " + TESSOR_web.tstr());
  write_latex_comment_line("    Version  : " + TESSOR_version.tstr());
  write_latex_comment_line("    Author   : " + TESSOR_author.tstr());
  latex(open);
  latex(full);
  // Written directly because latex() would cut the single blank and leave an empty line.
  u::write_line(report_latex_unit(), " ");
  latex("\\documentclass[11pt , a4paper]{article}");
  latex("%% ///////   PREAMBULE  ////// %%");
  // Where the French language support or a package of the larger TeX
  // distributions is missing, the document is still made without it.
  latex("\\IfFileExists{french.ldf}{%");
  // The accents are single Latin-1 bytes. The literal is split after \xE7 because the "a" that
  // follows is a hexadecimal digit and would be read as part of the escape. The brace closing this
  // branch has to start the next line, since the remark would swallow it here.
  latex("\\usepackage[francais,english]{babel} % adaptation de LaTeX \xE0 la langue fran\xE7" "aise");
  latex("}{\\usepackage[english]{babel}}");
  // Takes effect only if \degre is not yet defined, so it fills in when the French support did not
  // bring it. The cell sentence and the benchtop paragraph rely on this command.
  latex("\\providecommand{\\degre}{\\ensuremath{^\\circ}}");
  for (const char* l : {
           "% geometrie de la page",
           "\\usepackage[dvips,lmargin=2.5cm,rmargin=2.5cm,tmargin=2.5cm,bmargin=2.5cm]{geometry}",
           "\\usepackage{color}                 % utilisation des couleurs",
           "\\usepackage{graphicx}              % insertion d'images",
           "\\usepackage{fancybox}              % fonctions encadrement",
           "\\usepackage{fancyhdr}              % gestion des entetes",
           "\\renewcommand{\\thefootnote}{\\*}    % supprime le numero de la footnote",
           "\\IfFileExists{footmisc.sty}{%",
           "\\usepackage[flushmargin]{footmisc} % supprime l'indentation de la footnote",
           "}{}",
       })
    latex(l);
  if (latex_cmb) {
    latex("\\usepackage[T1]{fontenc}  %");
    latex("\\IfFileExists{cmbright.sty}{%");
    latex("\\usepackage{cmbright}     %  utilisation de la police Computer Modern Bright");
    latex("}{}");
  }
  // The LastPage label placed at the end of the document is what the page footer below refers to
  // for its "page/total" numbering; removing one breaks the other.
  for (const char* l : {
           "\\usepackage[pdftex,colorlinks=true,urlcolor=gris50,pdfstartview=FitH]{hyperref}   % hyperliens",
           "\\AtEndDocument{\\label{LastPage}}    % pagination type x/xx",
           "",
           "\\usepackage{alltt}  % permet l'ecriture mathematique a l'interieur de l'environnement verbatim",
           "\\usepackage[T1]{fontenc}",
           "%%%%%%%%%% definition de couleurs %%%%",
           "\\definecolor{gris50}{gray}{0.50}",
           "\\definecolor{gris75}{gray}{0.75}",
           "\\definecolor{gris_clair}  {rgb}{0.96078, 0.96078, 0.96078}    % RGB(245,245,245)  #f5f5f5",
           "\\definecolor{grisdos}     {RGB}{222,222,222 }                 % couleur de fond pour une commande DOS",
           "\\definecolor{vertfonce}   {RGB}{ 46, 78, 74}  % variable environnement",
           "\\definecolor{violet}      {rgb}{0.5,     0,       0.5}        % RGB{128,0,128)    #800080",
           "\\definecolor{red_25b}     {rgb}{0.5,     0,       0.1}        % RGB{127,0,25)     #7F0019",
           "\\definecolor{rougefonce}  {rgb}{0.6,     0,       0.2}        % RGB}{153,0,51}    #990033",
           "\\definecolor{vert_titre}  {rgb}{0.95294, 0.98039, 0.90196}    % RGB(243,250,230)  #F3FAE6",
           "\\definecolor{vert_trees}  {rgb}{0.263,   0.467,   0.298}      % RGB{67,119,76}    #43774c",
           "\\definecolor{bleu_titre}  {rgb}{0.843,   0.890,   0.929}      % RGB(215,227,237)  #D7E3ED",
           "\\definecolor{violet_titre}{rgb}{0.890,   0.902,   0.969}      % RGB(227,230,247)  #e3e6f7",
           "\\definecolor{violet_titre}{rgb}{0.800,   0.812,   0.886}      % RGB(204,207,226)  #cccfe2",
           "\\definecolor{fonce_titre} {rgb}{0.28125, 0.22266, 0.38672}    % RGB(72, 57,99)    #483963",
       })
    latex(l);
  // These six names are the ones used inside \titre and \SousTitre below, so a name changed here
  // must be changed there as well. The values come from the settings, by way of colour_line.
  latex(colour_line("title_back", latex_title_back_color));
  latex(colour_line("title_text", latex_title_text_color));
  latex(colour_line("title_border", latex_title_border_color));
  latex(colour_line("title1_back", latex_title1_back_color));
  latex(colour_line("title1_text", latex_title1_text_color));
  latex(colour_line("title1_border", latex_title1_border_color));
  // This list stops in the middle of \SousTitre, inside its \parbox. The text line follows
  // separately because its centring is optional, and the next list begins with the two braces that
  // close the box.
  for (const char* l : {
           "%%%%%%%%%%%%% macros %%%%%%%%%%%%%%%%",
           "\\newcommand{\\keyword}   [1]  {\\textcolor{rougefonce} {\\texttt{#1}}}     % ecrit l'argument en typewriter",
           "\\newcommand{\\kw}        [1]  {\\texttt{#1}}                              % ecrit l'argument en typewriter",
           "\\newcommand{\\dos}       [1]  {\\colorbox{grisdos}{\\textcolor{vertfonce}{\\texttt{#1}}}}   % ecrit "
           "l'argument en True Type gris",
           "\\newcommand{\\tsrx}             {\\textbf{\\sffamily{TESSOR}}}             % ecrit l'argument en gras + "
           "sffamily",
           "\\newcommand{\\file}      [1]  {\\texttt{#1}}                              % ecrit l'argument en typewriter",
           "\\newcommand{\\bs}   {$\\backslash$}",
           "\\newcommand{\\header} [1]{", "\\tiny", "\\noindent", "\\textcolor{gris75}{#1}", "}",
           "",
           "% titre", "\\newcommand{\\titre}  [2] {", " \\begin{center}", "\\fcolorbox{title_border}{title_back}", "{",
           "\\parbox{8cm}{", "\\begin{center}", "\\textcolor{title_text}{#1}",
           "\\textcolor{title_text}{\\texttt{\\textbf{#2}}}", "\\end{center}", "}", "}", "\\vspace{0.5cm}",
           "\\end{center}", "}", "%",
           "% sous-titre", "\\newcommand{\\SousTitre}  [1] {", "\\vspace{0.5cm}", "\\noindent",
           "\\fcolorbox{title1_border}{title1_back}", "{", "\\parbox{14.5cm}{",
       })
    latex(l);
  // Opens a group that the same test closes two lines down; both must depend on the same flag or
  // the braces of \SousTitre no longer match.
  if (latex_title1_text_center) latex("\\centering{");
  latex("\\textcolor{title1_text}{\\hspace{0.0cm}#1}");
  if (latex_title1_text_center) latex("}");
  for (const char* l : {"}", "}", "\\vspace{0.5cm}", "}", "%", "%% ///////   FIN DU PREAMBULE  ////// %%", "",
                        "\\begin{document}"})
    latex(l);
  if (!report) {
    latex("\\pagestyle{fancy}");
    latex("\\chead{\\tiny{\\textcolor{gris50}{TESSOR - Makes the crystallographer life easier !}}}");
  }
  if (latex_sans_serif) {
    latex("\\renewcommand*\\familydefault{\\sfdefault} %% Only if the base font of the document is to be sans serif");
    latex("\\normalfont");
  }
  for (const char* l : {
           "% gestion de la numerotation",
           "\\fancyfoot[C]{}                               % force la zone centrale a etre vide",
           "\\thispagestyle{empty}                         % pas de pagination sur la page courante",
           "\\fancyfoot[R]{\\fontsize{10pt}{10pt} \\textcolor{gris50}{\\thepage}/\\pageref{LastPage}}% ecrit le "
           "numero de page en bas a droite",
           "",
       })
    latex(l);
  // The preamble is also where the logos get copied. With none found there is no figure
  // environment at all, rather than an empty one.
  const std::vector<std::string> logos = find_logos();
  if (logos.empty()) return;
  latex("");
  latex("\\begin{figure}[h]");
  std::string figure;
  // One blank before the first picture and two before the following ones; both stand on the same
  // line of the file and so side by side on the page.
  for (const std::string& l : logos) figure += (figure.empty() ? " " : "  ") + ("\\includegraphics[height=30.pt]{" + l + "}");
  latex(figure);
  latex("\\end{figure}");
  latex("");
}

void latex_end(std::string_view kind) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "latex_end");
  const std::string web = TESSOR_web.tstr(), version = TESSOR_version.tstr(), mail = TESSOR_author_email.tstr();
  // The whole word must be "report" here, whereas latex_preambule looks at the first six letters,
  // so both should be given exactly that word. The report's footnote is opened by the first call
  // and closed by the second, and the document ends here.
  if (brtl::trim_right(kind) == "report") {
    latex("");
    latex("\\footnote{\\noindent \\textcolor{gris50}{This structural report has been created through \\href{http://" +
          web + "}{TESSOR} (" + version + ").");
    latex("Please report bugs and problems to \\href{mailto:" + mail + "?subject=TESSOR structural report}{" + mail +
          "}.}}");
    latex("");
    latex("\\end{document}");
    return;
  }
  // The guide's closing text goes to the chapter unit, not to the report unit used by latex(). Its
  // footnote stays open over three texts: the final brace of the last line closes it. No
  // \end{document} is written in this branch.
  auto line = [](std::string_view l) { u::write_line(LATEX_CHAPTER_UNIT, brtl::trim_right(l)); };
  line("");
  line("\\footnote{\\noindent \\textcolor{gris50}{This user's guide has been created by \\href{http://" + web +
       "}{\\tsrx~} (" + version + ").");
  line("Please report bugs and problems to: \\\\ \\href{mailto:" + mail + "?subject=TESSOR manual}{" + mail + "}.\\\\}");
  line("");
  line("\\noindent \\textcolor{vert_trees}{Save trees and paper! Please do not print this document.}}");
}

// ---------------------------------------------------------------------------
// Running text: the cell sentence and the benchtop diffractometer paragraph.

namespace {

// A report value as text of the kind.
std::string value(std::string_view kind, std::string_view data_name) {
  // Looks the item up first and escapes afterwards, so the result is ready for markup and must not
  // be escaped a second time.
  return report_escape(kind, report_value(data_name));
}

// Single Latin-1 bytes, used for the HTML text; the LaTeX text has \AA and \degre instead.
constexpr const char* angstrom = "\xC5";
constexpr const char* degree = "\xB0";

}  // namespace

void report_cell_parameters(std::string_view kind) {
  if (DEBUG_level_3) WRITE_DEBUG_PROC_LEVEL(3, "report_cell_parameters");
  const std::string k = U_CASE_STRING(brtl::trim(kind));
  // The text kind has no cell sentence, so the call does nothing for it.
  if (k != "HTML" && k != "LATEX") return;
  const bool h = k == "HTML";
  // Lower case and a comparison of the beginning make "Monoclinic" and "monoclinic" equal. A
  // system that fits none of the branches, such as "?", writes no lengths or angles, just the
  // volume.
  const std::string system = L_CASE_STRING(report_value("_symmetry_cell_setting"));
  // The unit is given once, after the last length or angle of a group; the values before it are
  // separated by a plain comma.
  const std::string after_length = h ? std::string(" ") + angstrom + ", " : " \\AA, ";
  const std::string after_angle = h ? std::string(" ") + degree + ", " : " \\degre, ";
  auto label = [h](char axis) { return h ? std::string("<i>") + axis + "</i> = " : std::string("\\textit{") + axis + "} = "; };
  // The same Greek name serves both kinds: "beta" becomes the entity &beta; in HTML and the
  // command \beta in LaTeX.
  auto angle = [h](const char* greek) {
    return h ? std::string("<i>&") + greek + ";</i> = " : std::string("\\textit{$\\") + greek + "~$}= ";
  };
  // Pieces collect on the pending line and end_line writes them. An orthorhombic cell of 5, 6 and
  // 7 thus gives one HTML line, "<i>a</i> = 5, <i>b</i> = 6, <i>c</i> = 7" with the unit and a
  // comma.
  auto piece = [&](const std::string& lab, const char* item, const std::string& tail) {
    append_report_text(k, lab + value(k, item) + tail);
  };
  auto end_line = [&] { write_report_line(k, ""); };
  auto is = [&](std::string_view name) { return system.starts_with(name); };
  if (is("triclinic")) {
    piece(label('a'), "_cell_length_a", ", ");
    piece(label('b'), "_cell_length_b", ", ");
    piece(label('c'), "_cell_length_c", after_length);
    end_line();
    piece(angle("alpha"), "_cell_angle_alpha", ", ");
    piece(angle("beta"), "_cell_angle_beta", ", ");
    piece(angle("gamma"), "_cell_angle_gamma", after_angle);
    end_line();
  } else if (is("monoclinic")) {
    piece(label('a'), "_cell_length_a", ", ");
    piece(label('b'), "_cell_length_b", ", ");
    piece(label('c'), "_cell_length_c", after_length);
    piece(angle("beta"), "_cell_angle_beta", after_angle);
    end_line();
  } else if (is("orthorhombic")) {
    piece(label('a'), "_cell_length_a", ", ");
    piece(label('b'), "_cell_length_b", ", ");
    piece(label('c'), "_cell_length_c", after_length);
    end_line();
  } else if (is("tetragonal") || is("hexagonal") || is("trigonal")) {
    // With b equal to a and the angles fixed by the symmetry, a and c are enough for these
    // systems.
    piece(label('a'), "_cell_length_a", ", ");
    piece(label('c'), "_cell_length_c", after_length);
    end_line();
  } else if (is("rhomboedral")) {
    piece(label('a'), "_cell_length_a", after_length);
    piece(h ? angle("alpha") : std::string("\\textit{$\\alpha; $}= "), "_cell_angle_alpha", after_angle);
    if (!h) end_line();
  } else if (is("cubic")) {
    piece(label('a'), "_cell_length_a", after_length);
    if (h) end_line();
  }
  // Left open on purpose of the running text: no end_line follows, so the next write_report_line
  // of this kind continues on the same line. In the benchtop paragraph that is the sentence "They
  // are based upon...".
  if (h) append_report_text(k, "<i>V</i> = " + value(k, "_cell_volume") + " " + angstrom + "<sup>3</sup>.");
  else append_report_text(k, "\\textit{V} = " + value(k, "_cell_volume") + " \\AA$^3$, ");
}

namespace {

// Authors of the absorption, space-group and structure programs cited.
constexpr const char* program_author = "G. M. Sheldrick";
constexpr const char* program_author_full = "George M. Sheldrick";

// Smallest over largest transmission in percent, in a field of five with one decimal: 0.45 and
// 0.90 give " 50.0". The result stays at "100.0" when a value is "?", cannot be read as a number,
// or when the largest is zero, which would otherwise be a divisor.
std::string transmission_ratio() {
  const std::string tmin = report_value("_exptl_absorpt_correction_T_min");
  const std::string tmax = report_value("_exptl_absorpt_correction_T_max");
  float ratio = 100.0f;
  if (tmin != "?" && tmax != "?") {
    float a = 0, b = 0;
    if (brtl::fmt::read_list(tmin, {a}) == brtl::fmt::read_ok && brtl::fmt::read_list(tmax, {b}) == brtl::fmt::read_ok &&
        b != 0.0f)
      ratio = a * 100.0f / b;
  }
  return brtl::fmt::format_line("(f5.1)", {ratio});
}

}  // namespace

namespace {

// What the benchtop paragraph writes differently in HTML and in LaTeX.
struct StudyWords {
  // study_words fills these strings by position, and since they share one type the compiler
  // accepts two entries in the wrong order. A new word must be added at the same place here and in
  // both lists.
  std::string kind, mm, radiation, lambda, celsius, omega, phi, strategy_end, detector, swing, table_open, run_head,
      table_close, theta, degree_line, i_sigma, le, sentence_end, rint, rsigma, f2, r1, wr2, unit;
  // Set for LaTeX and clear for HTML. Besides the form of the reference list, write_crystal_study
  // uses it to choose between the two kinds wherever whole lines differ.
  bool numbered_list;
};

StudyWords study_words(bool html_kind) {
  if (html_kind)
    return {"HTML", " mm", "Mo-K&alpha;", "(&lambda;=0.71073 " + std::string(angstrom) + ")",
            "21" + std::string(degree) + "C", "&Omega;", "&phi;", "<br>", "&nbsp;&nbsp;  Detector distance : 40 mm<br>",
            "&nbsp;&nbsp;  Detector swing angle (fixed 2&theta;) : -20" + std::string(degree), "<pre>",
            "  Run       &Omega;(start)     &Omega;(end)         &Phi;     Frames", "</pre>", "&theta;",
            " " + std::string(degree) + ".", "I/&sigma;(I)", "<=", ".", "R<sub>int</sub>", "R&sigma;", "F<sup>2</sup>",
            "R<sub>1</sub>", "wR<sub>2</sub>", " e<sup>-</sup>." + std::string(angstrom) + "<sup>-3</sup>", false};
  return {"LATEX", "mm", "$Mo-K_{\\alpha}$", "($\\lambda$ =0.71073 \\AA)", "21\\degre C", "$\\Omega$", "$\\phi$",
          "\\\\", "\\hspace*{1.cm} Detector distance : 40 mm\\\\",
          "\\hspace*{1.cm} Detector swing angle (fixed $2\\theta$) : -20\\degre", "\\begin{alltt}",
          "  Run      \\(\\Omega\\)(start)     \\(\\Omega\\)(end)         \\(\\phi\\)     Frames", "\\end{alltt}",
          "$\\theta$", " \\degre.\\\\", "$I/\\sigma(I)$", "$\\le$", ".\\\\", "$R_{int}$", "$R_{\\sigma}$", "$F^2$",
          "$R_1$", "$\\omega R_2$", " $e^-.\\AA^{-3}$", true};
}

void write_crystal_study(const StudyWords& w, const std::string& ratio) {
  const std::string& K = w.kind;
  // Archive values pass through here and come out escaped for the kind; the phrases around them
  // are fixed text or markup from StudyWords and are not escaped.
  auto v = [&](const char* item) { return value(K, item); };
  auto put = [&](const std::string& l) { write_report_line(K, l); };
  // A blank line begins a paragraph in LaTeX, while HTML needs its own tag.
  if (w.numbered_list) put("");
  else {
    put("<p class='retrait_1'>");
    put("");
  }
  put("A " + v("_exptl_crystal_colour") + " crystal of " + report_escape(K, report_data_block.trimmed()) +
      " with the dimensions of ");
  put(v("_exptl_crystal_size_max") + " mm x " + v("_exptl_crystal_size_mid") + " mm x " + v("_exptl_crystal_size_min") +
      w.mm +
      " mounted on a Mitegen Micromount was automatically centered on a Bruker SMART X2S benchtop crystallographic "
      "system. Intensity measurements were performed using monochromated (doubly curved silicon crystal) " +
      w.radiation + " radiation " + w.lambda + " from a sealed microfocus tube. Generator settings were 50 kV, 1 mA. "
      "Data collection temperature was " + w.celsius + ". Data were acquired using three sets of " + w.omega +
      " scans at different " + w.phi + " settings.");
  put("");
  put("The detailed data collection stategy was as follows:" + w.strategy_end);
  put(w.detector);
  put(w.swing);
  put(w.table_open);
  // The run table is fixed text, not read from the archive. Its columns agree at half a degree per
  // frame: -20 to 160 is 180 degrees in 360 frames, then 120 in 240 and 60 in 120, so a change of
  // one column calls for a change of the other.
  const std::string pad(10, ' ');
  for (const std::string& l : {w.run_head, std::string("    1           -20.       160.       0.0        360"),
                               std::string("    2           -20.       100.     120.0        240"),
                               std::string("    3           -20.        40.     240.0        120")})
    put(pad + l);
  put(w.numbered_list ? w.table_close : pad + w.table_close);
  if (!w.numbered_list) {
    put("");
    put("<p class='retrait_1'>");
  }
  put("APEX2 [1] software was used for preliminary determination of the unit cell. Determination of integrated "
      "intensities and unit cell refinement were performed using SAINT [2]. The integration of the data yielded a "
      "total of " + v("_diffrn_reflns_number") + " reflections to a maximum " + w.theta + " angle of " +
      v("_diffrn_reflns_theta_max"));
  put(w.degree_line);
  put("The constants for the " + v("_symmetry_cell_setting") + " unit cell are ");
  // Ends the sentence begun on the line before. It leaves the volume pending, so the next put must
  // directly follow for the text to run on.
  report_cell_parameters(K);
  put("They are based upon the refinement of the XYZ-centroid of " + v("_cell_measurement_reflns_used"));
  put(" reflections above 20.0 " + w.i_sigma + " with " + v("_cell_measurement_theta_min") + " " + w.le + " " +
      v("_cell_measurement_theta_max") + w.sentence_end);
  put("Data were corrected for absorption effects with SADABS [3] using the multiscan technique. The ratio of "
      "minimum apparent transmission is " + ratio + " :100. The average residual for symmetry equivalent "
      "reflections is " + w.rint + " = " + v("_diffrn_reflns_av_R_equivalents") + " and " + w.rsigma + " = " +
      v("_diffrn_reflns_av_sigmaI/netI") + ".");
  if (w.numbered_list) {
    std::string symbol = v("_symmetry_space_group_name_H-M");
    // Adds the subscript markup to the symbol in place, hence the local copy. The dollar signs
    // around it are supplied by the next line.
    sg_subscript_markup(symbol, K);
    // The formula opened before Z is closed by the first "$" of the next put, so these two lines
    // must stay together and in this order.
    put("XPREP [4] determined the space goup to be $" + symbol + "$ with $Z = ");
    // The moiety goes to transf_moiety_string as report_value returns it, without the escaping
    // that v() would apply.
    put(v("_cell_formula_units_Z") + "$ for the fomula unit $" +
        transf_moiety_string("LATEX", report_value("_chemical_formula_moiety")) + "$.\\\\");
  } else {
    put("XPREP [4] determined the space goup to be " + v("_symmetry_space_group_name_H-M") + " with Z = " +
        v("_cell_formula_units_Z") + " for the fomula unit " + v("_chemical_formula_moiety") + ".");
  }
  put("The structure was solved with XS [5] and subsequent structure refinements were performed with XL [6]. The "
      "final anisotropic full-matrix least-squares refinements on " + w.f2 + " with " +
      v("_refine_ls_number_parameters") + " variables converged at " + w.r1 + " = " + v("_refine_ls_R_factor_gt") +
      " for the observed data and " + w.wr2 + " = " + v("_refine_ls_wR_factor_ref") +
      " for all data. The goodness-of-fit was " + v("_refine_ls_goodness_of_fit_ref") +
      ". The largest peak on the final difference electron density synthesis was " + v("_refine_diff_density_max") +
      w.unit + " and the deepest hole was " + v("_refine_diff_density_min") + w.unit + " with an RMS deviation of " +
      v("_refine_diff_density_rms") + w.unit + ".");
  const std::string a = program_author, full = program_author_full;
  // Ends with the bracket that the last two references open before the author's name, so those
  // entries have none of their own.
  const std::string acta = w.numbered_list ? "Acta Cryst. (2008), A64,112-122)"
                                           : "<i>Acta Cryst.</i> <b>2008</b>, A<i>64</i>,112-122)";
  // The order is the numbering: entry 0 is cited as [1] in the text above and entry 5 as [6]. HTML
  // writes the number from the index and LaTeX lets enumerate count, so moving an entry means
  // changing the citations too.
  const std::array<std::string, 6> refs = {"APEX2 version 2009.9 (Bruker AXS Inc.)",
                                           "SAINT version 7.68 A (Bruker AXS Inc., 2009)",
                                           "SADABS version 2008/1 (" + a + ", Bruker AXS Inc.)",
                                           "XPREP version 2008/2 (" + a + ", Bruker AXS Inc.)",
                                           "XS version 2008/1 (" + full + ", " + acta,
                                           "XL version 2008/4 (" + full + ", " + acta};
  if (w.numbered_list) {
    put("\\vspace{0.5cm}");
    put("\\begin{enumerate}");
    for (const std::string& r : refs) put("\\item " + r);
    put("\\end{enumerate}");
    return;
  }
  put("<p class='retrait_1'>");
  for (std::size_t i = 0; i < refs.size(); ++i) put("[" + std::to_string(i + 1) + "] " + refs[i] + "<br>");
  put("");
}

}  // namespace

void report_crystal_study(std::string_view device) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "report_crystal_study");
  // The one device with a paragraph here; the comparison ignores surrounding blanks but not case,
  // and other names write nothing.
  if (brtl::trim(device) != "X2S") return;
  // Worked out once and shared, so the HTML and LaTeX texts quote the same figure.
  const std::string ratio = transmission_ratio();
  if (report_html) write_crystal_study(study_words(true), ratio);
  if (report_latex) write_crystal_study(study_words(false), ratio);
}

}  // namespace tessor
