/*
 * Fills the long text tables of the start-up: report colours and CIF separators, diffractometer
 * presets, the keyword table and the literature references. The presets are rows of literals that
 * one routine spreads over CIF records; the record of the current job is then built apart, mostly
 * with "?", and takes its program entries from settings made earlier. Those settings, the
 * structure program references and the program's year, must therefore be set before
 * init_device_presets runs. Many texts carry CIF quotes or ";" lines inside the value.
 */
#include "tessor_init_tables.h"

#include <string>

#include "brtl_format.h"
#include "tessor_cif.h"
#include "tessor_keyword_table.h"
#include "tessor_state.h"

namespace tessor {

namespace {

const char* const unknown = "?";
// Ends without a slash, since the suffixes joined to it below begin with one.
const std::string doi = "DOI: https://doi.org";

// One colour in three notations, stored without a check that they agree: in "cccfe2" the pair cc
// is 204, and 204 / 255 gives the 0.800 of the LaTeX form. A change of colour has to be made in
// all three.
void color(COLOR_TYPE& c, const char* hexa, const char* css, const char* latex) {
  c = COLOR_TYPE{};
  c.hexa = brtl::pad(hexa, 12);
  c.css = brtl::pad(css, 40);
  c.latex = brtl::pad(latex, 40);
}

// Trailing blanks go first, as a fixed-length text would otherwise carry its padding inside the
// closing quote. A CIF value that contains blanks needs the quotes to be read as one value.
std::string quoted(std::string_view s) { return "'" + std::string(brtl::trim_right(s)) + "'"; }

}  // namespace

void init_archive_and_report() {
  CIF_author = false;
  CIF_audit = false;
  include_squeeze = true;
  Report_logo_1 = "Vardex_logo.jpg";
  FACILITY_operator = "";
  FACILITY_crystallographers = "";
  FACILITY_address = "";
  Report_logo_2 = "Nolv_logo.jpg";
  latex_cmb = latex_sans_serif = latex_title1_text_center = false;
  color(latex_title_back_color, "cccfe2", "rgb(204,207,226)", "{rgb}{0.800,   0.812,   0.886}");
  color(latex_title_text_color, "483963", "rgb(72, 57,99)", "{rgb}{0.28125, 0.22266, 0.38672}");
  color(latex_title_border_color, "483963", "rgb(72, 57,99)", "{rgb}{0.28125, 0.22266, 0.38672}");
  color(latex_title1_back_color, "f5f5f5", "rgb(245,245,245)", "{rgb}{0.96078, 0.96078, 0.96078}");
  color(latex_title1_text_color, "800080", "rgb(128,0,128)", "{rgb}{0.5,     0,       0.5}");
  color(latex_title1_border_color, "800080", "rgb(128,0,128)", "{rgb}{0.5,     0,       0.5}");

  // The separators share a width of 80 characters: a "#" at each end and 78 between them, or 80 in
  // the full line.
  CIF_sep_line_dash = "#" + std::string(78, '-') + "#";
  CIF_sep_line_full = std::string(80, '#');
  CIF_sep_line_empty = "#" + std::string(78, ' ') + "#";
  std::string ds;
  // Two characters per turn, so 39 turns give the same 78 columns as the other separators.
  for (int i = 0; i < 39; ++i) ds += "- ";
  CIF_sep_line_dash_space = "#" + ds + "#";
  CIF_sep_line_dot = "#" + std::string(78, '.') + "#";

  SQUEEZE_file = "platon.sqf";
  SQUEEZE_unit = 61;
  SQUEEZE_read = false;
  SQUEEZE_nb_lines = 0;
  // The texts are marked as well as the count set to 0, so lines of an earlier file do not show
  // through.
  for (auto& l : SQUEEZE_lines) l = unknown;
}

namespace {

// One preset row of the tables: radiation, device and software.
struct Preset {
  // The rows of init_device_presets are filled by position, so the member order here is their
  // column order. After the record all members are of one type: a value left out or swapped in a
  // row still compiles and only moves texts to the wrong CIF items.
  CIF_PARAMETER_TYPE* record;
  const char *type, *source, *wave, *mono;
  const char *d_source, *current, *voltage, *device, *device_type, *method, *detector, *area;
  const char *collection, *cell, *reduction;
};

// These strings are built during static initialisation, so the init routines must not be called
// from the constructor of a global object in another file, where the strings might still be empty.
const std::string graphics = "'SXGRAPH (L. J. Farrugia, 1999), Mercury (CSD, 2016)'";
const std::string publication = "WinGX publication routines (L. J. Farrugia, 2012),";
const std::string denzo_authors = "Otwinowski & Minor";
const std::string eval_authors = "Duisenberg & Schreurs";

// Spreads one row over a record. The radiation values go into both the DIFFRN_ and the RADIATION_
// members, which therefore start equal; code that changes one set later has to change the other
// too.
void fill_preset(const Preset& p) {
  CIF_PARAMETER_TYPE& r = *p.record;
  // The record is emptied first, so members without a column in the row do not keep values from
  // before a reset.
  r = CIF_PARAMETER_TYPE{};
  r.DIFFRN_measurement_device_type = "";
  r.DIFFRN_radiation_type = r.RADIATION_type = p.type;
  r.DIFFRN_radiation_source = r.RADIATION_source = p.source;
  r.DIFFRN_radiation_wavelength = r.RADIATION_wavelength = p.wave;
  // Has no column in the table: the presets all describe X-ray instruments.
  r.DIFFRN_radiation_probe = r.RADIATION_probe = "x-ray";
  r.DIFFRN_radiation_monochromator = r.RADIATION_monochromator = p.mono;
  r.DIFFRN_ambient_temperature = "";
  r.DIFFRACTION_source = p.d_source;
  r.DIFFRACTION_source_current = p.current;
  r.DIFFRACTION_source_voltage = p.voltage;
  r.MEASUREMENT_device = p.device;
  r.MEASUREMENT_device_type = p.device_type;
  r.MEASUREMENT_method = p.method;
  r.MEASUREMENT_detector = p.detector;
  r.DIFFRACTION_detector_area = p.area;
  r.DIFFRN_measured_fraction_theta_full = r.DIFFRN_measured_fraction_theta_max = "";
  r.COMPUTING_data_collection = p.collection;
  r.COMPUTING_cell_refinement = p.cell;
  r.COMPUTING_data_reduction = p.reduction;
  // The structure programs do not depend on the diffractometer, so a preset leaves them unknown;
  // the current record gets them in init_device_presets.
  r.COMPUTING_structure_solution = r.COMPUTING_structure_refinement = unknown;
  r.COMPUTING_molecular_graphics = graphics;
  r.COMPUTING_publication_material = publication;
  r.COMPUTING_publication_material_2 = unknown;
}

// Takes the collection, cell and reduction lines, in that order, from a preset that is already
// filled; called before fill_preset it would copy empty or old texts.
void lines_of(COMPUTING_LINES& c, const CIF_PARAMETER_TYPE& p) {
  c = {p.COMPUTING_data_collection.view(), p.COMPUTING_cell_refinement.view(), p.COMPUTING_data_reduction.view()};
}

}  // namespace

// Works in three stages: the presets, then the record of the current job, then the groups of three
// software lines copied from the presets. The copies have to stay after the loop over the rows.
void init_device_presets() {
  // The rows keep only pointers into these three strings, so the strings must stay alive and
  // unchanged until the loop has copied the texts into the records.
  const std::string scalepack = "'HKL Scalepack (" + denzo_authors + " 1997)'";
  const std::string denzo = "'HKL Denzo and Scalepack (" + denzo_authors + " 1997)'";
  const std::string xprep = "'SAINT (Bruker, 2009); XPREP (G. M. Sheldrick, 2008)'";
  const char* apex2 = "'Bruker APEX2 (Bruker, 2014)'";
  const char* crysalis_pro = "'CrysAlisPro, Agilent Technologies,Version 1.171.36'";
  const char* crysalis = "'CrysAlis CCD, Oxford Diffraction Ltd.,Version 1.171.26'";
  const char* incoatec = "'Incoatec microfocus sealed tube'";
  const char* incoatec_bare = "Incoatec microfocus sealed tube";
  const char* mlm = "'multilayer monochromator'";
  const char* fine = "'fine-focus sealed tube'";
  const char* plate = "'CCD plate'";
  const char* thin = "'CCD rotation images, thin slices'";
  const char* photon = "'(CMOS) PHOTON 100'";
  const char* d8v = "'D8 VENTURE Bruker AXS'";
  const char* apex3 = "'Bruker APEX3 (Bruker, 2015)'";
  const char* apex3_cell = "'APEX3 (Bruker, 2015)'";
  const char* saint = "'SAINT (Bruker, 2014)'";
  const char* cad4 = "'CAD-4 (Enraf-Nonius)'";
  // The doubled backslash leaves one in the text: "MoK\\a" is stored as MoK\a. In a CIF, \a, \k
  // and \w are the codes for the Greek letters alpha, kappa and omega.
  const Preset presets[] = {
      {&CIF_PARAMETER_APEX, "MoK\\a", fine, "0.71073", "graphite", "?", "?", "?", "?", "'APEXII, Bruker-AXS'", thin,
       plate, "?", apex2, apex2, apex2},
      {&CIF_PARAMETER_KCCD, "MoK\\a", fine, "0.71073", "graphite", "'Enraf Nonius FR590'", "", "",
       "'95mm CCD camera on \\k-goniostat'", "'KappaCCD, Nonius'", thin, plate, "9",
       "'Collect (Nonius BV, 1997-2000)'", scalepack.c_str(), denzo.c_str()},
      {&CIF_PARAMETER_SUPERNOVA, "", "X-ray microsource", " ", "multiplayer optics", "", "", "", "",
       "'SuperNova, Dual, Cu at zero, Atlas'", "'omega scans'", plate, "5.2474", crysalis_pro, crysalis_pro,
       crysalis_pro},
      {&CIF_PARAMETER_X2S, "MoK\\a", "'XOS X-beam microfocus source'", "0.71073", "'doubly curved silicon crystal'",
       "?", "", "", "?", "'Bruker SMART X2S benchtop'", "'omega scans'", plate, "?", "'GIS (Bruker)'",
       "'APEX2 (Bruker, 2010); SAINT (Bruker, 2009)'", xprep.c_str()},
      {&CIF_PARAMETER_XCALIBUR, "MoK\\a", "'sealed X-ray tube'", "0.71073", "graphite", "", "", "", "",
       "'CCD Saphire 3 Xcalibur'", "'omega scan'", plate, "19.64", crysalis, crysalis, crysalis},
      {&CIF_PARAMETER_D8V_CU, "CuK\\a", incoatec, "1.54178", mlm, incoatec, "1.0", "50.0", "?", d8v,
       "'rotation images, thin slices'", photon, "10.4167", apex3, apex3_cell, saint},
      {&CIF_PARAMETER_D8V_MO, "MoK\\a", incoatec, "0.71073", mlm, incoatec_bare, "1.0", "50.0", "?", d8v,
       "'rotation images'", photon, "10.4167", apex3, apex3_cell, saint},
      {&CIF_PARAMETER_D8V_AG, "AgK\\a", incoatec, "0.56087", mlm, incoatec_bare, "1.0", "50.0", "?", d8v,
       "'rotation images'", photon, "10.4167", apex3, apex3_cell, saint},
      {&CIF_PARAMETER_D8V, "MoK\\a", incoatec, "0.71073", mlm, incoatec_bare, "1.0", "50.0", "?", d8v,
       "'rotation images'", photon, "10.4167", apex3, apex3_cell, saint},
      {&CIF_PARAMETER_CAD4, "MoK\\a", fine, "0.71073", "graphite", "?", "?", "?", "?", "'CAD 4 Enraf-Nonius'",
       "'\\w scans'", "'scintillation counter'", "?", cad4, cad4, "'?'"},
  };
  for (const Preset& p : presets) fill_preset(p);
  // This has to follow the loop, since fill_preset gives the same graphics and publication texts
  // to each record; for this one they go back to unknown.
  CIF_PARAMETER_KCCD.COMPUTING_molecular_graphics = unknown;
  CIF_PARAMETER_KCCD.COMPUTING_publication_material = unknown;

  // The current items: nothing known but the programs (a reset forgets
  // every item a file gave).
  FORGET_STRUCTURE_CIF_ITEMS();
  CIF_PARAMETER_TYPE& c = CIF_PARAMETER;
  // Emptied and then marked: the items in the list below become "?", while the program entries
  // left out of it are set one by one after the loop. A new measurement item has to join the list,
  // or it starts empty and not as unknown.
  c = CIF_PARAMETER_TYPE{};
  for (Text256* t :
       {&c.DIFFRN_measurement_device_type, &c.DIFFRN_radiation_type, &c.DIFFRN_radiation_source,
        &c.DIFFRN_radiation_wavelength, &c.DIFFRN_radiation_probe, &c.DIFFRN_radiation_monochromator,
        &c.DIFFRN_ambient_temperature, &c.DIFFRACTION_source, &c.DIFFRACTION_source_current,
        &c.DIFFRACTION_source_voltage, &c.RADIATION_wavelength, &c.RADIATION_type, &c.RADIATION_source,
        &c.RADIATION_monochromator, &c.RADIATION_probe, &c.MEASUREMENT_device, &c.MEASUREMENT_device_type,
        &c.MEASUREMENT_method, &c.MEASUREMENT_detector, &c.DIFFRACTION_detector_area,
        &c.DIFFRN_measured_fraction_theta_full, &c.DIFFRN_measured_fraction_theta_max, &c.COMPUTING_data_collection,
        &c.COMPUTING_cell_refinement, &c.COMPUTING_data_reduction})
    *t = unknown;
  // With the defaults of init_structure_programs this gives 'SIR97 (Altomare et al., 1999)',
  // quotes included.
  c.COMPUTING_structure_solution = quoted(Structure_solution_cif_ref.view());
  c.COMPUTING_structure_refinement = quoted(Structure_refinement_cif_ref.view());
  c.COMPUTING_molecular_graphics = graphics;
  c.COMPUTING_publication_material = publication;
  // The year is trimmed because it is a fixed-length text; its padding would otherwise stand
  // before the closing bracket.
  c.COMPUTING_publication_material_2 =
      "TESSOR (T. Maintainer, local program, " + std::string(TESSOR_year.trimmed()) + ")";

  // Written out here because no preset holds this set: it shares the collection line of the KCCD
  // record, but its cell and reduction programs differ.
  COMPUTING_EVAL = {"'Collect (Nonius BV, 1997-2000)'", "'Dirax/lsq (" + eval_authors + ", 1989-2000)'",
                    "'EvalCCD (" + eval_authors + " 1990-2000)'"};
  // The Denzo lines come from the KCCD record, whose cell and reduction entries name Scalepack and
  // Denzo; editing that preset changes both.
  lines_of(COMPUTING_DENZO, CIF_PARAMETER_KCCD);
  lines_of(COMPUTING_APEX, CIF_PARAMETER_APEX);
  lines_of(COMPUTING_X2S, CIF_PARAMETER_X2S);
  lines_of(COMPUTING_SUPERNOVA, CIF_PARAMETER_SUPERNOVA);
  lines_of(COMPUTING_XCALIBUR, CIF_PARAMETER_XCALIBUR);
  lines_of(COMPUTING_D8V_CU, CIF_PARAMETER_D8V_CU);
  lines_of(COMPUTING_D8V_MO, CIF_PARAMETER_D8V_MO);
  lines_of(COMPUTING_D8V, CIF_PARAMETER_D8V);
  lines_of(COMPUTING_CAD4, CIF_PARAMETER_CAD4);

  CIF_atom_sites_solution_primary = CIF_atom_sites_solution_secondary = unknown;
  CIF_atom_sites_solution_hydrogens = unknown;
  // The CIF code for hydrogen atoms with constrained parameters, and so the one default in this
  // group that makes a statement and is not "?".
  CIF_refine_ls_hydrogen_treatment = "constr";
  CIF_cell_measurement_theta_min = CIF_cell_measurement_theta_max = unknown;
  CIF_cell_measurement_reflns_used = unknown;
  DEVICE_temperature = unknown;
  WAVELENGTH_text = unknown;
}

namespace TESSOR_MODULE {
// Trims first, so that a name from a fixed-length text can match an entry stored without padding.
int KEYWORD_NUMBER(std::string_view name) { return keyword_number(brtl::trim_right(name)); }
}  // namespace TESSOR_MODULE

void init_keyword_table() {
  // The name list counts from 0 and the tables from 1: entry 1 takes KEYWORD_NAMES[0]. Element 0
  // of the tables is not set here.
  for (int i = 1; i <= KEYWORD_COUNT; ++i) {
    auto k = static_cast<std::size_t>(i);
    KEYWORD_TABLE[k] = KEYWORD_NAMES[k - 1];
    HELP_KEYWORD_LIST[k] = KEYWORD_NAMES[k - 1];
    KEYWORD_LATEX_NAME[k] = "";
    // With each keyword marked, KEYS_ON_LINE prints the full list unless a selection has changed
    // the marks; with no mark left it reports an unknown argument.
    KEYWORD_LISTED[k] = true;
  }
  HELP_KEYWORD_COUNT = KEYWORD_COUNT;
  for (bool* b : {&keyword_SETTING, &keyword_SAVE_SETTINGS, &keyword_SET, &keyword_RESET, &keyword_SYST, &keyword_DIR,
                  &keyword_PAUSE, &keyword_REM, &keyword_WEB, &keyword_UPDATE, &keyword_KEYS, &keyword_VER,
                  &UPDATE_temp_folder, &UPDATE_zip})
    *b = false;
  SHELL_command = DIR_folder = WEB_address_to_open = "";
}

namespace {

// An item in columns 1 to 33 and its quoted value from column 34.
std::string cif_item(std::string_view item, std::string_view value) {
  // "_computing_structure_solution" has 29 characters and so gets 4 blanks before the opening
  // quote. The value is enclosed as it comes, without trimming, so it should not be a padded text.
  return brtl::pad(item, 33) + "'" + std::string(value) + "'";
}

// Lines are stored from 1, and those beyond the given list stay "?", which marks where the text
// ends. The index is not checked against the size, so a block must have more elements than the
// list has entries.
void fill_block(PROGRAM_REFERENCES_TYPE& b, const char* name, std::initializer_list<std::string> lines) {
  b.name = name;
  for (auto& l : b.lines) l = unknown;
  std::size_t i = 1;
  for (const std::string& l : lines) b.lines[i++] = l;
}

}  // namespace

void init_reference_texts() {
  const std::string shelx_2008 = "G. M. Sheldrick, Acta Cryst. A64 (2008), 112-122";
  const std::string shelx_2015a = "G. M. Sheldrick, Acta Cryst. A71 (2015) 3-8";
  const std::string shelx_2015c = "G. M. Sheldrick, Acta Cryst. C71 (2015) 3-8";
  fill_block(SHELX_REFERENCES, "SHELX",
             {";", cif_item("_computing_structure_solution", brtl::pad("SHELXS-97:", 15) + shelx_2008),
              cif_item("_computing_structure_solution", brtl::pad("SHELXT:", 15) + shelx_2015a),
              cif_item("_computing_structure_refinement", brtl::pad("SHELXL-97:", 15) + shelx_2008),
              cif_item("_computing_structure_refinement", brtl::pad("SHELXL-2014/6:", 15) + shelx_2015c), ";",
              "SHELXL-97", "  " + shelx_2008, "  A short history of SHELX", "  " + doi + "/10.1107/S0108767307043930",
              "SHELXL-2014", "  " + shelx_2015c, "  Crystal structure refinement with SHELXL",
              "  " + doi + "/10.1107/S2053229614024218", "SHELXT", "  " + shelx_2015a,
              "  SHELXT - Integrated space-group and crystal-structure determination",
              "  " + doi + "/10.1107/S2053273314026370"});

  // The rows are filled by position and all members are plain texts, so a swapped pair compiles
  // and shows only in the printed reference.
  struct Sir {
    const char *name, *first, *authors, *journal, *title, *doi;
  };
  static const Sir sir[] = {
      {"SIR92", "Altomare", "A. Altomare, G. Cascarano, C. Giacovazzo, A. Guagliardi, M. C. Burla, G. Polidori, "
                            "M. Camalli",
       "J. Appl. Cryst. (1994) 27, 435",
       "  SIR92 - a program for automatic solution of crystal structure by direct methods",
       "/10.1107/S002188989400021X"},
      {"SIR97", "Altomare", "A. Altomare, M. C. Burla, M. Camalli, G. L. Cascarano, C. Giacovazzo, A. Guagliardi, "
                            "A. G. G. Moliterni, G. Polidori, R. Spagna",
       "J. Appl. Cryst. (1999) 32, 115-119",
       "  SIR97: a new tool for crystal structure determination and refinement", "/10.1107/S0021889898007717"},
      {"SIR2004", "Burla", "M. C. Burla, R. Caliandro, M. Camalli, B. Carrozzini, G. L. Cascarano, L. De Caro, "
                           "C. Giacovazzo, G. Polidori, R. Spagna",
       "J. Appl. Cryst. (2005) 38, 381-388",
       "  SIR2004: an improved tool for crystal structure determination and refinement",
       "/10.1107/S002188980403225X"},
      {"SIR2011", "Burla", "M. C. Burla, R. Caliandro, M. Camalli, B. Carrozzini, G. L. Cascarano, C. Giacovazzo, "
                           "M. Mallamo, A. Mazzone, G. Polidori, R. Spagna",
       "J. Appl. Cryst. (2012) 45, 357-361",
       "  SIR2011: a new package for crystal structure determination and refinement",
       "/10.1107/S0021889812001124"},
      {"SIR2014", "Burla", "M. C. Burla, R. Caliandro, B. Carrozzini, G. L. Cascarano, C. Cuocci, C. Giacovazzo, "
                           "M. Mallamo, A. Mazzone, G. Polidori",
       "J. Appl. Cryst. (2015) 48, 306-309", "  Crystal structure determination and refinement via SIR2014",
       "/10.1107/S1600576715001132"},
  };
  SIR_REFERENCES.name = unknown;
  for (auto& l : SIR_REFERENCES.lines) l = unknown;
  SIR_REFERENCES.lines[1] = ";";
  SIR_REFERENCES.lines[7] = ";";
  for (std::size_t i = 0; i < 5; ++i) {
    const Sir& s = sir[i];
    SIR_REFERENCES.lines[2 + i] = cif_item("_computing_structure_solution", brtl::pad(std::string(s.name) + ":", 11) +
                                                                                 s.first + " et al., " + s.journal);
    SIR_REFERENCES.lines[8 + 4 * i] = s.name;
    SIR_REFERENCES.lines[9 + 4 * i] = "  " + std::string(s.authors) + ", " + s.journal;
    SIR_REFERENCES.lines[10 + 4 * i] = s.title;
    SIR_REFERENCES.lines[11 + 4 * i] = "  " + doi + s.doi;
  }
  fill_block(SUPERFLIP_REFERENCE, unknown,
             {"SUPERFLIP", "  L. Palatinus & G. Chapuis, J. Appl. Cryst. (2007, 40, 786-790",
              "  Superflip - a computer program for the solution of crystal structures by charge flipping in "
              "arbitrary dimensions",
              "  " + doi + "/10.1107/S0021889807029238"});

  SADABS_program = "SADABS";
  // The value starts in column 54. It contains no blanks, so unlike the entries made by cif_item
  // it needs no quotes.
  SADABS_CORRECTION_TYPE = brtl::pad("_exptl_absorpt_correction_type", 53) + "multi-scan";
  // Three groups of four lines: the CIF item for SADABS, its literature reference, and the CIF
  // item for TWINABS. Code that picks a group by line number depends on this order.
  const std::string sadabs[12] = {
      "_exptl_absorpt_process_details", ";",
      "  [G. M. Sheldrick (2014). SADABS Bruker AXS Inc., Madison, Wisconsin, USA]", ";", "SADABS",
      "  L. Krause, R. Herbst-Irmer, G. M. Sheldrick & D. Stalke",
      "  Comparison of solver and molydenum microfocus X-ray sources for single-crystal structure determination, "
      "J. Appl. Cryst. (2015) 48, 3-10",
      "  " + doi + "/10.1107/S1600576714022985", "_exptl_absorpt_process_details", ";",
      "  [G. M. Sheldrick (2012). TWINABS Bruker AXS Inc., Madison, Wisconsin, USA]", ";"};
  for (std::size_t i = 0; i < 12; ++i) SADABS_REFERENCES[i + 1] = sadabs[i];
  SADABS_counters = {0, 0};
  const char* crysalis[7] = {"", "_exptl_absorpt_process_details", ";",
                             "  CrysAlisPro, Agilent Technologies, Version 1.171.36.28c",
                             "  Empirical absorption correction using spherical harmonics",
                             "  emplemented in SCALE3 ABSPACK scaling algorithm.", ";"};
  CRYSALIS_ABSORPTION[1] = brtl::pad("_exptl_absorpt_correction_type", 56) + "multi-scan";
  for (std::size_t i = 1; i < 7; ++i) CRYSALIS_ABSORPTION[i + 1] = crysalis[i];

  SADABS_VALUES_TYPE& v = SADABS_VALUES;
  for (auto& t : v.texts) t = unknown;
  for (auto& l : v.lines) l = unknown;
  v.nb_refl = v.nb_obs = v.nb_twin_components = v.nb_lines = 0;
  // Transmission factors and R values are not negative, so a negative start value can be told from
  // one that was read.
  v.Tmin = v.Tmax = v.ratio = -999.0f;
  v.wR2_initial = v.wR2_final = v.muR = -99.0f;
  v.rejected_count = -99.0f;
  // The same mark on the scale of a fraction: -0.99 times 100 is the -99 used for the count.
  v.rejected_fraction = -0.99f;
  v.Rint_all = v.Rint_3sig = 0.0f;
  v.hkl_format = "SHELX";
}

}  // namespace tessor
