// The LaTeX user's guide: the preamble and closing notice shared with the
// structural report, the escape of a line, the nine chapter writers and the
// driver that runs pdflatex.
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "brtl_system.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "tessor_debug.h"
#include "report_files.h"
#include "tessor_help.h"
#include "tessor_io_console.h"
#include "tessor_launch.h"
#include "tessor_state.h"
#include "tessor_strings.h"

namespace tessor {

using namespace TEXT_MODULE;

namespace {

namespace u = brtl::units;

// The main document and the chapters use separate units, so tessor_manual.tex can stay open while
// a chapter writer opens, fills and closes its own file through line().
void main_line(std::string_view l) { u::write_line(LATEX_MAIN_UNIT, l); }
void line(std::string_view l) { u::write_line(LATEX_CHAPTER_UNIT, l); }

// Returns an owned string because the writers go on to edit the text in place. Leading blanks
// survive, which keeps the indentation of lines placed in verbatim blocks.
std::string trimmed(std::string_view s) { return std::string(brtl::trim_right(s)); }

// Opens a chapter file; false (with a message naming it) when it cannot be
// created.
bool open_chapter(const std::string& file, std::string_view heading) {
  // On failure nothing has been written, and the writers return at once without calling
  // close_chapter, so a unit that did not open is not closed.
  if (!open_guide_file(LATEX_CHAPTER_UNIT, file)) return false;
  // The heading is inserted as LaTeX source without any escape, so callers pass it ready made,
  // with macros such as \tsrx~ or \file{...} already in it.
  line("\\SousTitre{" + std::string(heading) + "}");
  line("");
  return true;
}

void close_chapter() { u::close(LATEX_CHAPTER_UNIT); }

// File names are appended directly to this value, so it has to end with its own separator.
const std::string& site = TESSOR_SITE;


}  // namespace

// Turns one line of plain text into LaTeX source, in place. Apply it once per text: a second pass
// would turn the "\_" made by the first into "\bs \_". Backslash, underscore, hash and the
// upper-case word TESSOR are handled; characters such as %, & and $ pass through unchanged, as
// does lower-case "tessor".
void CREATE_LTX_LINE(std::string& l) {
  // The backslash has to be replaced first, because the later replacements insert backslashes of
  // their own. "A_B" becomes "A\_B"; with this step last it would end up as "A\bs _B".
  l = replace_all(l, "\\", "\\bs ");
  l = replace_all(l, "_", "\\_");
  l = replace_all(l, "#", "\\#");
  // The form with a comma goes before the bare word. "TESSOR, a" gives "\tsrx , a"; if the general
  // rule ran first, the tie it adds would leave a visible gap before the comma.
  l = replace_all(l, "TESSOR,", "\\tsrx ,");
  l = replace_all(l, "TESSOR", "\\tsrx~");
}

// The layout is tied to the positions of the 66 header lines, counted from 1. Adding or removing a
// line in HEADER_LINES shifts the rest, so the numbers tested below have to move with it.
void TSRX_MANUAL_INTRODUCTION() {
  if (!open_chapter("TSRX_introduction.tex", "Introduction")) return;
  DEF_HEADER_LINES();
  for (int n = 1; n <= 66; ++n) {
    std::string w = trimmed(HEADER_LINES[static_cast<std::size_t>(n)].view());
    if (n != 65) CREATE_LTX_LINE(w);
    // Leading blanks must be gone before the test for a dot in the first position. The trim that
    // follows takes off blanks that the shift may leave at the end.
    w = brtl::adjustl(w);
    w = trimmed(w);
    if (n == 11 || n == 39 || n == 46 || n == 50) line("\\vspace{0.5cm}");
    if (n == 12 || n == 40) line("\\begin{itemize}");
    // Stays true for list items. The forced line breaks at the end of the loop body apply to the
    // other lines only.
    bool simple = true;
    if (n == 33) {
      // The last item of a list is written whole, whatever its first character, because this
      // branch comes before the one that looks for a dot.
      line("\\item " + w);
      line("\\end{itemize}");
      line("\\vspace{0.5cm}");
    } else if (n == 44) {
      line("\\item " + w);
      line("\\end{itemize}");
    } else if (!w.empty() && w[0] == '.') {
      // A dot followed by a blank is a bullet and is dropped with the blank: ". New cell" becomes
      // "New cell". A dot followed by something else belongs to the text, so ".CIF files" is kept
      // as it is. The size test protects w[1] when the line is a single dot.
      line("\\item " + (w.size() > 1 && w[1] == ' ' ? w.substr(2) : w));
    } else {
      simple = false;
      if (n == 50 || n == 54) {
        w = replace_all(w, "\"MAN\"", "\\kw{MAN}");
        w = replace_all(w, "\"HELP\"", "\\kw{HELP}");
        line(w);
      } else if (n == 52 || n == 53 || n == 55 || n == 59) {
        line("\\hspace*{1.0cm} \\dos{" + w + "}\\\\");
      } else if (n == 56 || n == 61) {
        line("\\noindent " + w);
      } else if (n == 65) {
        std::size_t open = w.find(" (http://");
        // When the opening part is not found, open is npos, and a search starting there finds
        // nothing either. Both tests below then fail and the line is written unchanged.
        std::size_t close = w.find(')', open);
        if (open != std::string::npos && close != std::string::npos) {
          // open points at the blank before the parenthesis, so the address starts two characters
          // later. With open = 3 and close = 13, substr(5, 8) takes positions 5 to 12, and the
          // replacement covers the first 14 characters, closing parenthesis included. Text after
          // it is kept.
          std::string address = w.substr(open + 2, close - open - 2);
          w.replace(0, close + 1, "\\href{" + address + "}{Vireo}");
        }
        line(w);
      } else {
        line(w);
      }
    }
    if (!simple && (n == 51 || n == 53 || n == 54 || n == 55 || n == 58 || n == 61)) line("\\\\");
  }
  close_chapter();
}

// Besides writing its chapter, this fills KEYWORD_LATEX_NAME, which TSRX_MANUAL_KW_DETAILS prints.
// It therefore has to run before that writer, as it does in the chapter table of
// CREATE_TESSOR_PDF.
void TSRX_MANUAL_LIST_KW() {
  if (!open_chapter("TSRX_manual_list_KW.tex", "List of \\tsrx~ keywords")) return;
  line("\\begin{itemize}");
  for (int i = 1; i <= KEYWORD_COUNT; ++i) {
    auto k = static_cast<std::size_t>(i);
    std::string e = HELP_KEYWORD_LIST[k].tstr();
    CREATE_LTX_LINE(e);
    KEYWORD_LATEX_NAME[k] = e;
    std::string target = KEYWORD_LATEX_NAME[k].tstr();
    // The link name has no underscores. READ_CIF is stored as "READ\_CIF" and gives "READCIF"
    // here; the details chapter removes the plain underscore from the unescaped keyword and
    // reaches the same name. The two reductions must agree or the link leads nowhere.
    target = replace_all(target, "\\_", "");
    line("\\item \\hyperlink{" + target + "}{" + KEYWORD_LATEX_NAME[k].tstr() + "}");
  }
  line("\\end{itemize}");
  close_chapter();
}

void TSRX_MANUAL_KW_DETAILS() {
  DEF_KEYWORDS_LINES();
  if (!open_chapter("TSRX_manual_KW_details.tex", "Details of \\tsrx~ keywords")) return;
  line("\\begin{itemize}");
  line("");
  for (int i = 1; i <= KEYWORD_COUNT; ++i) {
    auto k = static_cast<std::size_t>(i);
    // Starts from the unescaped keyword, so a plain underscore is what has to be removed to match
    // the link made in the keyword list.
    std::string target = HELP_KEYWORD_LIST[k].tstr();
    target = replace_all(target, "_", "");
    line("\\hypertarget{" + target + "}{}");
    line("\\item \\keyword{" + KEYWORD_LATEX_NAME[k].tstr() + "}");
    line("\\begin{verbatim}");
    const int n = KEYWORD_HELP_COUNT[k];
    for (int j = 4; j <= n - 1; ++j) line(trimmed(KEYWORD_HELP_LINES[k][static_cast<std::size_t>(j)].view().substr(4)));
    line("\\end{verbatim}");
    line("");
    line("\\footnotesize");
    // The link target is the literal name that CREATE_TESSOR_PDF gives to the keyword list in its
    // chapter table. Renaming it there means changing it here too.
    line("\\hfill \\hyperlink{List of TESSOR keywords}{[top of TESSOR keywords list]\\\\}");
    // \footnotesize is a switch without a group, so the normal size has to be restored before the
    // next keyword.
    line("\\normalsize");
  }
  line("\\end{itemize}");
  close_chapter();
}

void TSRX_MANUAL_LIST_CMD_ARG() {
  DEF_COMMAND_LINE_ARGUMENTS();
  if (!open_chapter("TSRX_manual_list_CMD_arg.tex", "List of \\tsrx~ command line arguments")) return;
  line("\\begin{itemize}");
  for (std::size_t e = 1; e <= 20; ++e) {
    std::string h = CMD_ARG_LINES[e][1].str();
    CREATE_LTX_LINE(h);
    // The escaped text replaces the stored first line, so later readers of CMD_ARG_LINES see LaTeX
    // source in that position.
    CMD_ARG_LINES[e][1] = h;
    h = trimmed(h);
    // Drops the first five characters and the last one, then trims what remains. For a line of 12
    // characters, substr(5, 6) keeps positions 5 to 10. The line must already be trimmed, so that
    // the last character is a printed one. Six characters or fewer give an empty name.
    std::string name = h.size() > 6 ? std::string(brtl::trim(h.substr(5, h.size() - 6))) : std::string();
    line("\\item \\keyword{" + name + "}");
    line("\\begin{verbatim}");
    for (int j = 2; j <= CMD_ARG_LINE_COUNT[e]; ++j)
      line(trimmed(CMD_ARG_LINES[e][static_cast<std::size_t>(j)].view().substr(5)));
    line("\\end{verbatim}");
  }
  line("\\end{itemize}");
  close_chapter();
}

void TSRX_MANUAL_LIST_NEWS() {
  if (!open_chapter("TSRX_manual_list_news.tex", "What's new in \\tsrx?")) return;
  // WRITE_TESSOR_NEWS_LINE ends the verbatim block before each date heading and starts a new one
  // after it. One block must therefore be open before the first line, and the one left open after
  // the last line is closed here.
  line("\\begin{verbatim}");
  WRITE_TESSOR_NEWS("latex");
  line("\\end{verbatim}");
  close_chapter();
}

// Most of this chapter is a fixed sample, but the web address, the user matrices and the user
// shortcuts come from the current settings, so the output depends on the state of the program.
void TSRX_MANUAL_INI() {
  if (!open_chapter("TSRX_manual_ini.tex", "\\file{TESSOR.ini} setting file")) return;
  for (const char* l : {
           "\\noindent A setting file can be used by \\tsrx, containing ",
           "the outside applications that \\tsrx~can start (browser, editor ...) and default values",
           "about the diffractometer, the author, and the structure solution and refinement",
           "programs.",
           "This file, named \\file{tessor.ini}, has to be located",
           "in the \\tsrx~folder defined through the \\file{TESSOR} environment variable.\\\\",
       })
    line(l);
  line("");
  line("\\noindent Example of setting file:\\\\");
  line("");
  // Headings are set as ordinary LaTeX text, so special characters in them have to be escaped by
  // the caller. The lines go inside a verbatim block and are passed raw: underscores, hashes and
  // backslashes print as they stand.
  auto block = [](const char* heading, std::vector<std::string> lines) {
    line(std::string("\\noindent \\keyword{[") + heading + "]}");
    line("\\begin{verbatim}");
    for (const std::string& l : lines) line(l);
    line("\\end{verbatim}");
    line("");
  };
  block("EXTERNAL APPLICATIONS", {"browser = \"C:\\Program Files\\Mozilla Firefox\\firefox.exe\"",
                                  "editor  = \"C:\\Program Files\\Notepad++\\notepad++.exe\""});
  block("WEB ADDRESS", {"qxz        = www.ondrel-suite.example.org", "vardex     = vardex-laboratory.example.org",
                        "tessor     = " + TESSOR_web.tstr(), "makers     = ondrel-suite.example.org/team/"});
  block("DEVICE", {"diffractometer = APEXII AXS Bruker", "laboratory     = Crystallography laboratory",
                   "radiation      = X_Mo", "wave_A         = 0.71073", "temperature_K  = 150(2)"});
  block("USER", {"name            = DUPONT", "first_name      = Marie", "address         = Ondrel Suite institute",
                 "                  F-00000 Ondrel", "email           = marie.dupont@example.org",
                 "CSD_affiliation = Ondrel Suite institute", "CSD_country     = France",
                 "web             = example.org/dupont", "team            = Crystallography team",
                 "orcid           = 0000-0000-0000-0000"});
  block("ARRAYS DIMENSIONS", {"hkl_reflections = 200000  ! max. number of hkl reflections in a file",
                              "nb_scans        = 50      ! max. number of scans"});
  block("CREATE INS", {"get_sample_ID = 0", "temperature   = 100K", "u_threshold   = 0.1"});
  block("PARAMETERS", {"i_sig     = 3.    ! for SEARCH_GROUP procedure", "threshold = 0.03  ! for SEARCH_GROUP procedure",
                       "d_max_A   = 3.5   ! for CONN keyword"});
  block("COMMAND LINE ARGUMENTS",
        {"create_ACE       = 1  ! .ACE file for CaRIne", "create_CEL       = 1  ! .CEL file for PowderCELL",
         "create_QBF       = 1  ! .QBF file for TESSOR", "create_INS       = 1  ! .INS file for SHELXL",
         "create_QOD       = 1  ! .QOD file for Jqx Studio", "create_XYZ       = 0  ! .XYZ file",
         "create_CIF_pymol = 0  ! X_pml.CIF for PYMOL", "create_PCR       = 0  ! .PCR file for Ondrel",
         "create_PAT_PRF   = 1  ! .PRF file for Ondrel", "create_PAT_PDPF  = 0  ! .PAT file"});
  block("PROGRAMS", {"structure_solution_name         = SHELXT",
                     "structure_solution_reference    = Sheldrick G.M., Acta Cryst. 2015, A71, 3-8",
                     "structure_solution_cif_ref      = SHELXT (Sheldrick, 2015)",
                     "structure_refinement_name       = SHELXL-2014",
                     "structure_refinement_reference  = Sheldrick G.M., Acta Cryst. 2015, C71, 3-8",
                     "structure_refinement_cif_ref    = SHELXL-2014 (Sheldrick, 2015)",
                     "absorption_correction_name      = SADABS",
                     "absorption_correction_reference = Krause L., Herbst-Irmer R., Sheldrick G.M.,",
                     "                                  Stalke D., J. Appl. Cryst. 2015, 48, 3-10",
                     "absorption_correction_cif_ref   = SADABS (Krause, Herbst-Irmer, Sheldrick",
                     "                                  and Stalke, 2015)"});
  block("OPTIONS", {"LOCK_wave_value      = 0.02",
                    "update_parameters    = 1         ! the parameters of the job are updated",
                    "                                 ! after each keyword",
                    "skip_start_menu      = 1",
                    "hkl_statistics       = 1",
                    "hkl_format           = 3I4,2F8.2 ! format for .hkl file (h,k,l,F2,sig)",
                    "cartesian_frame_type = A         ! A: x//a ; C: x //c",
                    "pdp_beam             = X         ! beam of the simulated powder",
                    "                                 ! pattern (X or N)",
                    "pdp_wave             = 1.5406    ! wavelength of the simulated powder",
                    "                                 ! pattern",
                    "ref_overlap_criteria = 0.10",
                    "search_mono_criteria = 2.5",
                    "search_SG_only_mono  = 1         ! the space group search keeps",
                    "                                 ! the monoclinic groups only",
                    "bad_rint_criteria    = 25.",
                    "atom_occ_type        = 0         ! 0: %occ ; 1: n_occ*%occ",
                    "atom_adp_type        = 1         ! 0: Biso ; 1: Uiso (only for QBF file)"});
  // The underscores are escaped because this heading is outside the verbatim block, whereas the
  // item names below keep theirs bare.
  line("\\noindent \\keyword{[ARCHIVE\\_AND\\_REPORT]}");
  line("\\begin{verbatim}");
  for (const char* l : {"CIF_format80              = 0        ! CIF lines of 80 characters at most",
                        "                                     ! in the archive CIF file",
                        "CIF_torsion_limit         = 170.", "CIF_author                = 0",
                        "CIF_audit                 = 0",
                        "include_RES_file          = 1        ! .RES file included in archive_tessor.cif",
                        "include_HKL_file          = 1        ! .HKL file included in archive_tessor.cif",
                        "include_experimenter      = 1        ! experimenter's name included in",
                        "                                     ! archive_tessor.cif",
                        "report_header             = 1", "latex_cmb                 = 0",
                        "latex_sans_serif          = 1",
                        "latex_title_back_color    = #e3e6f7  ! Main title background color in LaTex report",
                        "latex_title_text_color    = #580a0a", "latex_title_border_color  = #000000",
                        "latex_title1_back_color   = #fafafa", "latex_title1_text_color   = #580a0a",
                        "latex_title1_border_color = #fafafa", "latex_title1_text_center  = 0"})
    line(l);
  line("\\end{verbatim}");
  line("");
  std::vector<std::string> pat = {
      "X_profile_U            = 0.0055     ! U value of the Caglioti formula:",
      "                                    ! FWHM2 = U*TAN**2(theta) + V*TAN(theta) + W",
      "X_profile_V            = -0.0015", "X_profile_W            = 0.0036",
      "X_profile_eta0         = 0.3        ! eta = eta0 + 2theta * eta1", "X_profile_eta1         = 0.",
      "X_profile_TCH_U        = 0.0046     ! TCH function: HG**2 = U*TAN**2(theta) + V*TAN(theta) + W",
      "X_profile_TCH_V        = 0.0375     ! TCH function: V of HG**2",
      "X_profile_TCH_W        = 0.0027     ! TCH function: W of HG**2",
      "X_profile_TCH_X        = 0.         ! HL = X*TAN(theta) + Y/cos(theta)",
      "X_profile_TCH_Y        = 0.014", "X_profile_TCH_Z        = 0.", "X_pattern_step         = 0.01",
      "X_pattern_xmin         = 0.", "X_pattern_xmax         = 120.", "X_pattern_scale        = 100.",
      "X_pattern_background   = 50.", "N_profile_U            = 0.0146", "N_profile_V            = -0.0375",
      "N_profile_W            = 0.0475", "N_profile_eta0         = 0.01", "N_profile_eta1         = 0.",
      "N_profile_TCH_U        = 0.0097     ! TCH function: HG**2 = U*TAN**2(theta) + V*TAN(theta) + W",
      "N_profile_TCH_V        = -0.0356    ! TCH function: V of HG**2",
      "N_profile_TCH_W        = 0.0493     ! TCH function: W of HG**2", "N_profile_TCH_X        = 0.",
      "N_profile_TCH_Y        = 0.0089", "N_profile_TCH_Z        = 0.", "N_pattern_step         = 0.025",
      "N_pattern_xmin         = 0.", "N_pattern_xmax         = 120.", "N_pattern_scale        = 100.",
      "N_pattern_background   = 50.", "particles_size         = 9999.", "strains                = 0.",
      "plot_PRF               = 1", "profile_function       = PV         ! PV / TCH "};
  block("PATTERN SIMULATION (Pseudo-Voigt profile)", pat);
  // The section is left out when no matrix is defined. The loop is bounded by the capacity as well
  // as by the count, so a count above MAX_USER_MATRICES does not index past the table.
  if (USER_MATRIX_count > 0) {
    line("\\noindent \\keyword{[USER TRANSFORMATION MATRICES]}");
    line("\\begin{verbatim}");
    for (int k = 1; k <= USER_MATRIX_count && k <= MAX_USER_MATRICES; ++k) {
      line("MAT_" + std::to_string(k) + "                 = " + user_matrix_columns(k) + "   !  " +
           USER_MATRIX_name[static_cast<std::size_t>(k)].tstr());
    }
    line("");
    line("\\end{verbatim}");
  }
  line("");
  if (USER_SHORTCUT_count > 0) {
    line("\\noindent \\keyword{[USER SHORTCUTS]}          ! only in expert mode");
    line("\\begin{verbatim}");
    for (int k = 1; k <= USER_SHORTCUT_count && k <= MAX_USER_SHORTCUTS; ++k) {
      auto i = static_cast<std::size_t>(k);
      // The name is cut to 20 characters and then padded to 20, which lines up the equal signs:
      // "FIC" is followed by 17 blanks of padding.
      line(brtl::pad(USER_SHORTCUT_name[i].view().substr(0, 20), 20) + " = " + USER_SHORTCUT_text[i].tstr());
    }
    line("");
    line("\\end{verbatim}");
  }
  close_chapter();
}

void TSRX_MANUAL_QBF_EXAMPLES() {
  // The title is LaTeX source, so it may hold maths such as $Y_2O_3$. The lines are shown in
  // verbatim, and the file name is appended to the download address.
  struct Ex {
    const char* title;
    const char* file;
    std::vector<const char*> lines;
  };
  static const std::vector<Ex> ex = {
      {"Calculation of internal R factor from hkl data included in a import.cif file", "rint.qbf",
       {"FILE import.cif", "SEARCH_GROUP get", "RINT"}},
      {"Pnma space group information", "tessor_pnma.qbf", {"SG P n m a", "SG_INFO"}},
      {"Transformation from Pbnm to Pnma space group", "tessor_pbnm_pnma.qbf",
       {"CELL 5.5 5.7 7.7", "SG P b n m", "MAT b c a"}},
      {"Simulation of a X-ray diffraction pattern for Si", "tessor_si_x.qbf",
       {"CELL 5.43", "SG F D -3 M", "ATOM SI SI 1/8 1/8 1/8", "WAVE 1.54", "GEN_HKL 2THETA_MIN=0. 2THETA_MAX=140. PAT"}},
      {"Simulation of a X-ray diffraction pattern for Si (particles size=100A)", "tessor_si_x_100.qbf",
       {"CELL 5.43", "SG F D -3 M", "ATOM SI SI 1/8 1/8 1/8", "WAVE 1.54",
        "GEN_HKL 2THETA_MIN=0. 2THETA_MAX=140. PAT   SIZE=100"}},
      {"Simulation of a neutron diffraction pattern for Si", "tessor_si_n.qbf",
       {"CELL 5.43", "SG F D -3 M", "ATOM SI SI 1/8 1/8 1/8", "WAVE 1.59", "BEAM NEUT",
        "GEN_HKL 2THETA_MIN=0. 2THETA_MAX=140. PAT"}},
      {"Simulation of a X-ray diffraction pattern in a supercell (quartz example)", "supercell_quartz.qbf",
       {"TITL quartz", "CELL 4.913   4.913   5.404  90.00  90.00 120.00", "ATOM Si Si 0.47 0. 2/3",
        "ATOM O  O  0.4146 0.78543 0.0109", "GEN_EQUIV_ATOMS", "SUPERCELL 2 2 2", "WAVE X_CU",
        "GEN_HKL 2theta_min=0 2theta_max= 120 PAT"}},
      {"Atom connectivity in $Y_2O_3$", "tessor_y2o3.qbf",
       {"CELL 10.601", "SG I A -3", "ATOM Y1 Y 1/4 1/4 1/4", "ATOM Y2 Y 0.467 0. 1/4", "ATOM O O 0.109 0.348 0.119",
        "SITE_INFO", "CONN Y1 3.", "CONN Y2 3."}},
      {"Bond valence calculation in $Y_2O_3$", "tessor_y2o3_bvs.qbf",
       {"CELL 10.601", "SG I A -3", "ATOM Y1 Y+3   1/4   1/4   1/4", "ATOM Y2 Y+3   0.467 0.    1/4",
        "ATOM O  O-2   0.109 0.348 0.119", "SITE_INFO", "CONN BVS"}},
      {"X-ray absorption coefficient calculation (case of ammonium bitartrate)", "tessor_ambi_mu.qbf",
       {"TITLE Ammonium bitartrate C4H5O6, NH4", "WAVE X_MO", "CELL 7.641 7.767 11.033", "ZUNIT 4",
        "CHEM C4 H9 N1 O6", "SIZE 0.1 0.2 0.3", "MU"}},
  };
  if (!open_chapter("TSRX_manual_QBF_examples.tex", "Examples of .QBF input files")) return;
  line("\\begin{itemize}");
  for (const Ex& e : ex) {
    // The title must not go through CREATE_LTX_LINE, which would escape the subscripts of
    // $Y_2O_3$.
    line(std::string("\\item ") + e.title + " \\href{" + site + e.file + "} {[.qbf]}");
    line("\\begin{verbatim}");
    for (const char* l : e.lines) line(std::string("  ") + l);
    line("\\end{verbatim}");
  }
  line("\\end{itemize}");
  close_chapter();
}

void TSRX_MANUAL_HOWTOS() {
  if (!open_chapter("TSRX_manual_howtos.tex", "How to's ... (from command line)")) return;
  line("\\begin{itemize}");
  for (const HowtoDocument& h : howto_documents())
    line(std::string("\\item \\href{") + site + "howto/" + h.file + "}{" + h.manual + "}");
  line("\\end{itemize}");
  close_chapter();
}

void TSRX_MANUAL_DOWNLOADS() {
  if (!open_chapter("TSRX_manual_downloads.tex", "\\tsrx~ download and links")) return;
  line("\\begin{itemize}");
  static constexpr const char* links[5][2] = {
      {"tessor_setup.exe", "Automatic install of \\tsrx~ (for Windows)"},
      {"tessor.exe", "TESSOR.exe (for Windows)"},
      {"tessor.ini", "Example of TESSOR setting file"},
      {"tessor.css", "Example of CSS file for HTML user's guide"},
      {"tessor_report.css", "Example of CSS file for HTML structural report"},
  };
  for (const auto& l : links) line(std::string("\\item \\href{") + site + l[0] + "}{" + l[1] + "}");
  line("\\item \\href{https://forge.example.org/projects/brantle}{BRANTLE repository}");
  line("\\item \\href{https://newsletter.example.org/brantle.pdf}{BRANTLE: the crystallographic library, by the "
       "BRANTLE authors}");
  line("\\end{itemize}");
  // Called before close_chapter, while the chapter unit is still open. The driver itself writes
  // \end{document} to the main file.
  latex_end("notice");
  close_chapter();
}

// Writes the main document first, running each chapter writer in turn, then hands the finished
// sources to pdflatex. File names carry no directory, so the results land in the current one. If
// the main file cannot be opened, no chapter is written.
void CREATE_TESSOR_PDF() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "create_tessor_pdf");
  if (!open_guide_file(LATEX_MAIN_UNIT, "tessor_manual.tex")) return;
  latex_preambule("notice");
  main_line("\\titre{}{TESSOR user's guide}");
  main_line("\\begin{center}");
  DEF_TITLE_LINES();
  for (std::size_t i = 1; i <= 12; ++i) main_line(LTX_TITLE_LINES[i].trimmed());
  main_line("\\end{center}");
  main_line("\\newpage");
  // target is the anchor shared by the contents list and the chapter page, entry is the LaTeX text
  // shown for it, and stem is the chapter file name without its extension. The stem has to match
  // the name that the writer opens.
  struct Chapter {
    const char* target;
    const char* entry;
    const char* stem;
    void (*writer)();
  };
  // The order here is both the order of the contents list and the order in which the writers run.
  // The keyword list must stay ahead of the keyword details, which use the names it stores.
  static constexpr Chapter chapters[9] = {
      {"Introduction", "Introduction", "TSRX_introduction", TSRX_MANUAL_INTRODUCTION},
      {"List of TESSOR keywords", "List of \\tsrx~ keywords", "TSRX_manual_list_KW", TSRX_MANUAL_LIST_KW},
      {"Details of TESSOR keywords", "Details of \\tsrx~ keywords", "TSRX_manual_KW_details", TSRX_MANUAL_KW_DETAILS},
      {"List of TESSOR command line arguments", "List of \\tsrx~ command line arguments", "TSRX_manual_list_CMD_arg",
       TSRX_MANUAL_LIST_CMD_ARG},
      {"What's new ?", "What's new ?", "TSRX_manual_list_news", TSRX_MANUAL_LIST_NEWS},
      {"tessor.ini setting file", "\\file{tessor.ini} setting file", "TSRX_manual_ini", TSRX_MANUAL_INI},
      {"Examples of .QBF input files", "Examples of .QBF input files", "TSRX_manual_QBF_examples",
       TSRX_MANUAL_QBF_EXAMPLES},
      {"How to's ... (from command line)", "How to's ... (from command line)", "TSRX_manual_howtos",
       TSRX_MANUAL_HOWTOS},
      {"TESSOR download and links", "\\tsrx~ download and links", "TSRX_manual_downloads", TSRX_MANUAL_DOWNLOADS},
  };
  main_line("\\SousTitre{Tables of contents}");
  main_line("\\hypersetup{linkcolor=gris50}   % permet de modifier la couleur des liens");
  main_line("\\begin{itemize}");
  for (const Chapter& c : chapters) {
    std::string l = std::string("\\item \\hyperlink{") + c.target + "}{" + c.entry + "}";
    // The comparison goes through string_view because stem is a char pointer, and == on pointers
    // would compare addresses. The added blank ends an input line, where TeX ignores it.
    if (std::string_view(c.stem) == "TSRX_manual_howtos") l += " ";
    main_line(l);
  }
  main_line("\\end{itemize}");
  main_line("");
  for (const Chapter& c : chapters) {
    // The writer opens and closes the chapter unit by itself, so the main unit can receive the
    // matching \input right after it.
    c.writer();
    main_line("\\newpage");
    // The anchor comes after \newpage so that the link lands on the page where the chapter starts.
    main_line(std::string("\\hypertarget{") + c.target + "}{}");
    main_line(std::string("\\input{") + c.stem + "}");
    main_line("");
  }
  main_line("");
  main_line("\\end{document}");
  // The file is closed before pdflatex is started, so that it reads the complete text.
  u::close(LATEX_MAIN_UNIT);

  // Without a converter the .tex files are kept and the user is told which settings file should
  // name one.
  if (!PDFLATEX_exist) {
    WRITE_INFO("");
    // The settings file looked for, when none was read.
    const std::string settings = TESSOR_ini.blank() ? std::string("tessor.ini") : TESSOR_ini.tstr();
    WRITE_INFO("  No LATEX to PDF convertor defined in the " + settings + " setting file !!");
    WRITE_INFO("");
    return;
  }
  std::error_code ec;
  // An old PDF is deleted first, so that the file found after the run comes from this run. The
  // error_code overload does not throw, and a missing file is no error.
  std::filesystem::remove("tessor_manual.pdf", ec);
  const bool ran = LAUNCH_PDFLATEX("tessor_manual.tex");
  if (!ran || !std::filesystem::is_regular_file("tessor_manual.pdf", ec)) {
    WRITE_INFO("");
    WRITE_INFO("  !! pdflatex could not make tessor_manual.pdf: see the tessor_manual.log file !!");
    WRITE_INFO("");
    return;
  }
  WRITE_INFO("");
  WRITE_INFO(" LATEX pdf : tessor_manual.pdf");
  // xdg-open shows the PDF in the desktop's default viewer. Its result is not examined: the guide
  // has been made whether or not a viewer starts.
  RUN_PROGRAM({"xdg-open", "tessor_manual.pdf"});
}

}  // namespace tessor
