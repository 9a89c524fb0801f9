// The news: the built-in version history, newest first, and its writer.
//
// Each line of the store carries its year, the latest flag and one of five
// visibility conditions: 'A' always, 'N' not in the expert-only listing,
// 'E' expert mode, 'X' expert mode and expert-only listing, 'R' expert mode
// outside the expert-only listing.
#include <cctype>

#include "brtl_text.h"
#include "brtl_units.h"
#include "tessor_debug.h"
#include "tessor_help.h"
#include "tessor_io_console.h"
#include "tessor_state.h"
#include "tessor_strings.h"

namespace tessor {

namespace {

struct NewsSection {
  const char* heading;
  const char* items;  // "\n"-separated; a line may begin with "E|", "R|" or "X|"
};

// Sections from ". Oct. 19 :" to ". Sept. 06:".
constexpr NewsSection sections[] = {
    {". Oct. 19 :",
     "  # PCR files containing single crystal structural data are now read\n    correctly.\n"
     "  # READ_FCF keyword: the F2 values of the .fcf file can be listed\n"
     "  # GEN_HKL keyword: the PAT argument writes the .PRF file too"},
    {". Sept. 19 :",
     "  # CREATE_PDB keyword: the atoms of the unit cell are written\n"
     "E|  # create_ool item in the [OPTIONS] section of the tessor.ini setting file:\n"
     "E|    when 1, the keywords typed at the prompt are also recorded in the\n"
     "E|    tessor.ool file as one line, the keywords separated by \";\".\n"
     "E|    The file can be given as argument to run the same keywords again:\n"
     "E|     > tessor tessor.ool\n"
     "E|    Example of tessor.ini:\n"
     "E|     [OPTIONS]\n"
     "E|     create_ool = 1\n"
     "E|    (only in expert mode)"},
    {". July 19 :", "  # MAX_FC keyword: the strongest calculated reflections of a .fcf file"},
    {". June 19 :", "  # EXTRACT_OLEX argument: the files embedded in a CIF file written by OLEX2\n    are extracted"},
    {". May 19 :", "  # SEARCH_GROUP keyword: faster search of the space group"},
    {". April 19 :",
     "  # CIF files: the _shelx_res_file item is read\n"
     "E|  # CSD_affiliation and CSD_country items in the [USER] section of the\n"
     "E|    tessor.ini setting file:\n"
     "E|     CSD_affiliation = laboratory name\n"
     "E|     CSD_country     = country"},
    {". March 19 :", "  # TOLMAN_ANGLE keyword: Tolman cone angle of a ligand\n    Example:\n     TOLMAN_ANGLE P1 Ni1"},
    {". Feb. 19 :",
     "  # READ_INS keyword: the HKLF 5 instruction is read\n"
     "E|  # ABIN item of the .INS file written for squeezed data:\n"
     "E|    the name of the .fab file is taken from the .INS file\n"
     "E|  # DEBUG_3 argument: the values of more variables are written in\n"
     "E|    tessor_debug.txt:\n"
     "E|     > tessor job.qbf debug_3"},
    {". Janv. 19 :", "  # CREATE_CIF keyword: the _atom_site_aniso items are written"},
    {". Nov. 18 :", "  # READ_P4P keyword: the .P4P file of a D8 Venture is read"},
    {". Sept. 18 :", "  # HKLF5 keyword: creation of a HKLF5 file from a twin matrix"},
    {". July 18 :", "  # SHELL keyword: completeness in d or theta shells"},
    {". June 18 :", "  # REPORT argument: the LaTeX report uses the colours of tessor.ini"},
    {". May 18 :", "  # CONN keyword: the BVS argument gives the bond valence sums"},
    {". April 18 :", "  # FIND_HKL_LIST keyword: the reflections of a list are extracted"},
    {". March 18 :", "  # SG_SUB keyword: the subgroups of a space group are listed"},
    {". Feb. 18 :", "  # DIST_DHA keyword: hydrogen positions at a given D-H distance"},
    {". Jan. 18 :", "  # WRITE_DEVICE keyword: the diffractometer of the setting file"},
    {". Dec. 17 :", "  # OBV_REV keyword: obverse/reverse twinning test\nE|  # WRITE_BONDS keyword writes the bonds in CIF format"},
    {". Nov. 17 :", "  # REF_D8V_Cu and REF_D8V_Mo keywords: CIF items of the D8 Venture"},
    {". Oct. 17 :", "  # HKL_DIFF keyword: two reflection files are compared\nE|  # NO_DETAILS keyword: shorter outputs\nE|    (only in expert mode)"},
    {". Sept. 17 :",
     "  # TWIN_PSEUDO_HEXA keyword: twin laws of a pseudo-hexagonal cell\n"
     "E|  # debug_level_2 item in the [OPTIONS] section of tessor.ini:\n"
     "E|    the routines called are written in tessor_debug.txt\n"
     "E|     debug_level_2 = 1"},
    {". July 17 :", "  # READ_CEL keyword: PowderCELL files are read"},
    {". June 17 :", "  # MATMUL keyword: product of two matrices\nE|  # FIC, FIT and FSD shortcuts:\nE|     FIC = FILE import.cif\nE|     FIT = FILE import_trans.hkl"},
    {". May 17 :", "  # SITE_INFO keyword: the Wyckoff positions of the atoms"},
    {". April 17 :", "  # CREATE_QOD keyword: .QOD file for the structure viewer"},
    {". March 17 :", "  # LIST_HKL_MAX keyword: the strongest reflections of the file"},
    {". Jan. 17 :",
     "  # STAR_K keyword: faster calculation of the star of the propagation vector\n"
     "R|    In expert mode the former routine stays available:\n"
     "R|     STAR_K OLD\n"
     "X|  # STAR_K keyword: faster calculation of the star of the propagation vector\n"
     "X|    (the former routine stays available in expert mode:\n"
     "X|     STAR_K OLD)\n"
     "E|  # NEWS keyword: EXPERT_ONLY argument lists the expert features only\n"
     "E|     NEWS EXPERT_ONLY\n"
     "E|  # ABIN keyword: .INS file adapted for squeezed data refinement\n"
     "E|    with SHELX2014\n"
     "E|     ABIN"},
    {". Dec. 16 :",
     "  # SEARCH_EXTI keyword: the I/sig criterion can be given\n"
     "E|  # WRITE_BONDS, WRITE_ANGLES, WRITE_TORSION_ANGLES and WRITE_HTAB\n"
     "E|    keywords: the bonds, angles, torsion angles and hydrogen bonds\n"
     "E|    are written in CIF format"},
    {". Nov. 16 :", "  # CREATE_TIDY keyword: input file for STRUCTURE TIDY\nE|  # NO_DETAILS keyword: condensed outputs without details\nE|     NO_DETAILS"},
    {". Oct. 16 :", "  # DATA_NEUTRONS keyword: energy dependent scattering lengths of rare earths"},
    {". Sept. 16 :", "  # X_WAVE keyword: the X-ray wavelengths of the usual anodes"},
    {". July 16 :", "  # SHANNON keyword: Shannon ionic radii"},
    {". June 16 :", "  # MAG keyword: magnetic data of the magnetic ions"},
    {". May 16 :", "  # READ_NREPORT keyword: the HTML report of the Nonius diffractometer"},
    {". April 16 :", "  # CREATE_SOLVE keyword: input files of the structure solution programs"},
    {". March 16 :", "  # SORT keyword: sorting of the reflection file"},
    {". February 16 :", "  # REF_ABS_CRYSALIS keyword: CIF items of the CrysAlis absorption correction"},
    {". January 16 :", "  # CREATE_XYZ keyword: .XYZ file of the atoms of the unit cell"},
    {". Dec. 15 :", "  # READ_SPF keyword: SUPERFLIP and EDMA outputs are read"},
    {". Nov. 15 :", "  # SEARCH_P3P6 keyword: search of the 3 and 6 fold axes"},
    {". Oct. 15 :", "  # CREATE_ACE keyword: .ACE file for the Carine program"},
    {". Sept. 15 :", "  # HKL_NEG and HKL_POS keywords: negative intensities"},
    {". July 15 :", "  # FRIEDEL keyword: number of Friedel pairs"},
    {". June 15 :", "  # EQUIV_HKL keyword: equivalent reflections"},
    {". May 15 :", "  # THERM_SHELX keyword: SHELX displacement parameters"},
    {". April 15 :", "  # READ_FACES keyword: the faces of the crystal"},
    {". March 15 :", "  # TRANSMISSION keyword: transmission of the crystal"},
    {". Feb. 15 :", "  # GET_TRANS_MAT keyword: matrix between two cells"},
    {". Dec. 14 :", "  # REF_SUPERNOVA keyword: CIF items of the SuperNova diffractometer"},
    {". Nov. 14 :", "  # SEARCH_MONO keyword: search of a monoclinic cell"},
    {". Oct. 14 :", "  # SEARCH_TETRA keyword: search of a tetragonal cell"},
    {". Sept. 14 :", "  # CREATE_PCR keyword: .PCR file for the Rietveld refinement program"},
    {". July 14 :", "  # TWIN_HEXA keyword: twin laws of a pseudo-hexagonal cell"},
    {". June 14 :", "  # BVPARM keyword: bond valence parameters"},
    {". May 14 :", "  # PLANE keyword: mean plane through atoms"},
    {". March 14 :", "  # BARY keyword: centroid of atoms"},
    {". Feb 14 :", "  # SG_EXTI keyword: extinction rules of the space group"},
    {". Nov 13 :", "  # REDUCE keyword: reduced cell"},
    {". Oct 13 :", "  # NIGGLI keyword: Niggli cell"},
    {". Sept 13 :", "  # READ_PCR keyword: .PCR files are read"},
    {". July 13 :", "  # REC_ANG and DIR_ANG keywords: angles between vectors"},
    {". May 13 :", "  # DIAG keyword: eigenvalues of a matrix"},
    {". April 13 :",
     "  # SFAC keyword: form factor coefficients\n"
     "X|. April 13 :\n"
     "E|  # DEBUG, DEBUG_2 and DEBUG_3 keywords: debug mode\n"
     "E|    The values of some variables are written in tessor_debug.txt:\n"
     "E|     DEBUG\n"
     "E|     DEBUG_2\n"
     "E|     DEBUG_3"},
    {". March 13 :", "  # CREATE_INS keyword: .INS file for SHELXL"},
    {". Feb. 13 :", "  # READ_INS keyword: .INS/.RES files are read"},
    {". Jan. 13 :", "  # QVEC keyword: propagation vector"},
    {". Dec. 12 :", "  # LIST_SG keyword: list of the space groups"},
    {". Nov. 12 :", "  # SITE_INFO keyword: site symmetry of the atoms"},
    {". Oct. 12 :", "  # CREATE_CIF keyword: .CIF file of the structure"},
    {". Sept 12 :",
     "  # SG_INFO keyword: Wyckoff positions\n"
     "X|\n"
     "X|. Sept 12 :\n"
     "E|  # expert mode: specific keywords and options for experts\n"
     "E|    Expert mode is set in the [OPTIONS] section of tessor.ini:\n"
     "E|     expert_mode = 1\n"
     "E|    or by the EXPERT keyword at the prompt.\n"
     "E|    The MAN_EXPERT keyword lists the specific keywords for experts:\n"
     "E|     MAN_EXPERT\n"
     "E|    (HELP_EXPERT is the same)\n"
     "E|    The expert keywords are:\n"
     "E|     . ABIN, DEBUG, NO_DETAILS, SEARCH_SYMM\n"
     "E|     . shortcuts FIC, FIT, FSD, FST, PDP, SD7, ST25\n"
     "E|    and the options of tessor.ini\n"
     "E|    (only in expert mode)"},
    {". July 12 :",
     "  # SHELL keyword: statistics by shells\n"
     "X|\n"
     "X|. July 12 :\n"
     "E|  # REPORT_LATEX command line argument: structural report in LaTeX format\n"
     "E|     > tessor report_latex\n"
     "E|     > tessor report_latex my_struct.cif\n"
     "E|    The .tex file can be turned into a PDF file by pdflatex,\n"
     "E|    given in the [EXTERNAL APPLICATIONS] section of tessor.ini:\n"
     "E|     pdflatex = pdflatex\n"
     "E|    (only in expert mode)\n"
     "E|    "},
    {". June 12 :", "  # ABSENT_HKL keyword: reflections breaking the extinction rules"},
    {". April 12 :", "  # MERGE keyword: merging of equivalent reflections"},
    {". March 12 :", "  # RINT keyword: internal R factor"},
    {". January 12 :", "  # SEARCH_EXTI keyword: systematic extinctions"},
    {". December 11 :", "  # SEARCH_GROUP keyword: space group from the reflections"},
    {". November 11 :", "  # FILE keyword: .HKL files in SHELX format are read"},
    {". October 11 :", "  # THERM keyword: conversion of displacement parameters"},
    {". July 11 :", "  # SIZE keyword: dimensions of the crystal"},
    {". June 11 :", "  # ABSORPTION keyword: absorption coefficient"},
    {". May 11 :", "  # CHEM keyword: molecular weight and density"},
    {". April 11 :", "  # ZUNIT keyword: number of formula units"},
    {". Feb. 11 :", "  # MENDEL keyword: features of an element"},
    {". Jan. 11 :", "  # DATA_ATOMIC_WEIGHT keyword: atomic weights"},
    {". Dec. 10 :", "  # DATA_ATOMIC_RADIUS keyword: atomic radii"},
    {". Nov. 10 :", "  # DATA_ATOMIC_DENSITY keyword: atomic densities"},
    {". Oct. 10 :", "  # DATA_XRAYS keyword: X-ray data of the elements"},
    {". Sept. 10 :", "  # DATA_NEUTRONS keyword: neutron data of the elements"},
    {". June 10 :", "  # GEN_HKL keyword: generation of the reflections"},
    {". April 10 :", "  # SF_HKL keyword: structure factors"},
    {". March 10 :", "  # HKL keyword: Miller indices"},
    {". Feb. 10:", "  # STL keyword: sin(theta)/lambda"},
    {". Jan. 10:", "  # Q_HKL keyword: Q values"},
    {". Nov. 09:", "  # TWO_THETA keyword: 2theta angles"},
    {". Oct. 09:", "  # THETA keyword: theta angles"},
    {". Sept. 09:", "  # D_STAR keyword: d* values"},
    {". Feb. 09:", "  # D_HKL keyword: d spacings"},
    {". Jan. 09:", "  # MATRIX keyword: transformation of the cell"},
    {". Nov. 08:", "  # DIST keyword: interatomic distances"},
    {". Oct. 08:", "  # ANG keyword: angles between atoms"},
    {". Sept. 08:", "  # CONN keyword: connectivity"},
    {". July 08:", "  # ATOM keyword: atoms of the structure"},
    {". April 08:", "  # SYMM keyword: symmetry operators"},
    {". Sept. 07:", "  # SG keyword: space group symbol"},
    {". July 07:", "  # WAVE keyword: wavelength"},
    {". April 07:", "  # CELL keyword: unit cell parameters"},
    {". March 07:", "  # BEAM keyword: type of incident beam"},
    {". Feb. 07:", "  # TITL keyword: title of the job"},
    {". Jan. 07:", "  # CONT keyword: content of the unit cell"},
    {". Nov. 06:", "  # HKL keyword: reflections given one by one"},
    {". Oct. 06:", "  # CELL keyword: volume of the unit cell"},
    {". Sept. 06:",
     "  # FILE keyword: .m91 and .m95 files created by JANA can be read\n  # CELL keyword: .m50 file can be read"},
};

static_assert(sizeof(sections) / sizeof(sections[0]) == 113);

struct NewsLine {
  std::string text;
  int year = 0;  // 0: the header
  bool latest = false;
  char vis = 'A';
};

int section_year(std::string_view heading) {
  std::size_t p = heading.find_last_of("0123456789");
  return 2000 + (heading[p - 1] - '0') * 10 + (heading[p] - '0');
}

const std::vector<NewsLine>& news_store() {
  static const std::vector<NewsLine> store = [] {
    std::vector<NewsLine> s = {{"", 0, false, 'A'},
                               {"  Main new features implemented in TESSOR:", 0, false, 'A'},
                               {"  (for more details, see the TESSOR manual)", 0, false, 'A'},
                               {" ", 0, false, 'A'}};
    constexpr int n = static_cast<int>(sizeof(sections) / sizeof(sections[0]));
    int march17 = 0, jan17 = 0, dec16 = 0, sept16 = 0;
    for (int i = 0; i < n; ++i) {
      std::string_view h = sections[i].heading;
      if (h == ". March 17 :") march17 = i;
      if (h == ". Jan. 17 :") jan17 = i;
      if (h == ". Dec. 16 :") dec16 = i;
      if (h == ". Sept. 16 :") sept16 = i;
    }
    for (int i = 0; i < n; ++i) {
      const int year = section_year(sections[i].heading);
      const bool latest = i < 7;
      const char head_vis = (i <= march17 || i == jan17 || i == dec16) ? 'A' : 'N';
      const char item_vis = i <= march17 ? 'A' : 'N';
      // The blank line before ". Feb. 19 :" closes the latest sections.
      s.push_back({"", year, latest || i == 7, i == sept16 ? 'A' : head_vis});
      s.push_back({sections[i].heading, year, latest, head_vis});
      std::string_view items = sections[i].items;
      std::size_t start = 0;
      for (;;) {
        std::size_t p = items.find('\n', start);
        std::string line(items.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
        char vis = item_vis;
        if (line.size() >= 2 && line[1] == '|') {
          vis = line[0];
          line.erase(0, 2);
        }
        s.push_back({line, year, latest, vis});
        if (p == std::string_view::npos) break;
        start = p + 1;
      }
    }
    s.push_back({"", 2006, false, 'N'});
    return s;
  }();
  return store;
}

bool selected(const NewsLine& l) {
  if (l.year == 0) return true;
  const std::string& y = NEWS_YEAR;
  if (y.size() >= 3 && y.compare(0, 3, "all") == 0) return true;
  // The argument arrives upper-cased: ALL selects every section as well.
  if (y.size() >= 3 && L_CASE_STRING(y.substr(0, 3)) == "all") return true;
  const std::string yy = std::to_string(l.year % 100 + 100).substr(1);
  if (y.size() >= 2 && y.compare(0, 2, yy) == 0) return true;
  if (y.size() >= 4 && y.compare(0, 4, std::to_string(l.year)) == 0) return true;
  return l.latest && y.size() >= 4 && y.compare(0, 4, "LAST") == 0;
}

bool visible(const NewsLine& l) {
  const bool E = Expert_mode, X = NEWS_EXPERT_ONLY;
  switch (l.vis) {
    case 'N': return !X;
    case 'E': return E;
    case 'X': return E && X;
    case 'R': return E && !X;
    default: return true;
  }
}

}  // namespace

void WRITE_TESSOR_NEWS(std::string_view kind) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_tessor_news (" + std::string(brtl::trim_right(kind)) + ")");
  for (const NewsLine& l : news_store())
    if (selected(l) && visible(l)) WRITE_TESSOR_NEWS_LINE(kind, l.text);
}

void WRITE_TESSOR_NEWS_LINE(std::string_view kind, std::string_view line) {
  std::string k(brtl::trim_right(kind));
  std::string low = L_CASE_STRING(k);
  std::string form;
  if (k.size() == 4 && (low == "html" || low == "text")) form = low;
  else if (k.size() == 5 && low == "latex") form = low;
  else if (k.size() == 6 && low == "screen") form = low;
  else return;
  const std::string t(brtl::trim_right(line));
  const bool heading = !t.empty() && t[0] == '.';
  const std::string date = t.size() > 2 ? t.substr(1, t.size() - 2) : std::string();
  if (form == "screen") {
    WRITE_INFO("   " + t);
  } else if (form == "text") {
    WRITE_LOG_LINE("   " + t);
  } else if (form == "html") {
    const std::string e = html_escape(heading ? date : t);
    brtl::units::write_line(NEWS_HTML_UNIT, heading ? "<span class=\"date\">" + e + "</span><br>" : "   " + e);
  } else if (heading) {
    brtl::units::write_line(LATEX_CHAPTER_UNIT, "\\end{verbatim}");
    brtl::units::write_line(LATEX_CHAPTER_UNIT, "\\keyword{" + date + "}");
    brtl::units::write_line(LATEX_CHAPTER_UNIT, "\\begin{verbatim}");
  } else {
    brtl::units::write_line(LATEX_CHAPTER_UNIT, t);
  }
}

}  // namespace tessor
