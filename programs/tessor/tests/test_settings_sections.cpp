// The later sections of the settings file and the start values they work
// against: applications, web addresses, user, device presets, archive and
// report, pattern simulation and structure programs.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>

#include "brtl_env.h"
#include "tessor_debug.h"
#include "tessor_keyword_table.h"
#include "tessor_settings.h"
#include "tessor_state.h"

using namespace tessor;
namespace fs = std::filesystem;

namespace {

// Reads settings texts inside the test process and checks the global variables that the reader
// fills. Before each test the fixture hides the TESSOR and VIREO variables and calls TESSOR_INIT
// to set the start values; afterwards it undoes both, because this state is shared by the whole
// process. read_text writes tessor.ini in the current folder and has READ_TESSOR_INI read it on
// top of the present values. A test that reads several independent texts therefore calls
// TESSOR_INIT before each of them.
class SettingsSections : public ::testing::Test {
 protected:
  // Overrides left by an earlier test are dropped first, then the two variables are hidden, and
  // only then are the start values set, so that they do not depend on the developer's environment.
  void SetUp() override {
    brtl::env::clear_overrides();
    brtl::env::set_override("TESSOR", std::nullopt);
    brtl::env::set_override("VIREO", std::nullopt);
    TESSOR_INIT();
  }
  // The debug file is closed in case a reading opened it, and the globals are reset last so that
  // the next test in this process does not see values read here.
  void TearDown() override {
    CLOSE_DEBUG_FILE();
    brtl::env::clear_overrides();
    TESSOR_INIT();
  }
  static void read_text(const std::string& text) {
    // The stream is a temporary that ends with this statement, which flushes and closes the file.
    // A named stream could still hold the text in its buffer when the reader opens tessor.ini.
    std::ofstream("tessor.ini") << text;
    READ_TESSOR_INI();
  }
};

TEST_F(SettingsSections, StartValuesOfTheReportDeviceAndReferenceTables) {
  // No settings file: the current experiment items are unknown but for the
  // programs, quoted.
  EXPECT_EQ(CIF_PARAMETER.MEASUREMENT_device_type.tstr(), "?");
  // The single quotes are part of the stored value, as CIF needs them around text with blanks.
  EXPECT_EQ(CIF_PARAMETER.COMPUTING_structure_solution.tstr(), "'SIR97 (Altomare et al., 1999)'");
  EXPECT_EQ(CIF_PARAMETER.COMPUTING_structure_refinement.tstr(), "'SHELXL-2014/6 (G. M. Sheldrick, 2015)'");
  EXPECT_EQ(CIF_PARAMETER_APEX.MEASUREMENT_device_type.tstr(), "'APEXII, Bruker-AXS'");
  EXPECT_EQ(CIF_PARAMETER_APEX.DIFFRN_radiation_type.tstr(), "MoK\\a");
  EXPECT_EQ(CIF_PARAMETER_D8V_MO.DIFFRACTION_source.tstr(), "Incoatec microfocus sealed tube");
  EXPECT_EQ(CIF_PARAMETER_D8V_CU.DIFFRACTION_source.tstr(), "'Incoatec microfocus sealed tube'");
  // These two are blank, which is a different state from the "?" that marks an unknown item in the
  // other tables.
  EXPECT_TRUE(CIF_PARAMETER_SUPERNOVA.RADIATION_wavelength.blank());
  EXPECT_TRUE(CIF_PARAMETER_SUPERNOVA.RADIATION_type.blank());
  EXPECT_EQ(CIF_PARAMETER_X2S.DIFFRACTION_detector_area.tstr(), "?");
  EXPECT_EQ(CIF_PARAMETER_KCCD.COMPUTING_molecular_graphics.tstr(), "?");
  EXPECT_EQ(COMPUTING_D8V_CU[2].tstr(), "'SAINT (Bruker, 2014)'");
  EXPECT_EQ(CIF_refine_ls_hydrogen_treatment.tstr(), "constr");

  for (const auto* line : {&CIF_sep_line_dash, &CIF_sep_line_full, &CIF_sep_line_empty, &CIF_sep_line_dash_space,
                           &CIF_sep_line_dot}) {
    std::string l(line->view());
    // With "#" at both ends, 78 characters are left for the pattern between them.
    EXPECT_EQ(l.size(), 80u);
    EXPECT_EQ(l.front(), '#');
    EXPECT_EQ(l.back(), '#');
  }
  EXPECT_EQ(CIF_sep_line_dash_space.view().substr(0, 5), "#- - ");
  EXPECT_EQ(Report_logo_1.tstr(), "Vardex_logo.jpg");
  // The css field has a fixed width of 40, so the expected text is padded before comparing.
  EXPECT_EQ(latex_title_text_color.css, brtl::pad("rgb(72, 57,99)", 40));

  // Reference blocks: the listed lines, then "?"; CIF lines quote from
  // column 34.
  struct Block {
    const PROGRAM_REFERENCES_TYPE* block;
    // The index of the last listed line, counting from 1.
    int lines;
  };
  for (const Block& b : {Block{&SHELX_REFERENCES, 18}, Block{&SIR_REFERENCES, 27}, Block{&SUPERFLIP_REFERENCE, 4}}) {
    // For SHELX this means that lines[18] still holds text and lines[19] is the first "?". Adding
    // a reference line to a block requires raising its count here.
    EXPECT_NE(b.block->lines[static_cast<std::size_t>(b.lines)].tstr(), "?");
    EXPECT_EQ(b.block->lines[static_cast<std::size_t>(b.lines + 1)].tstr(), "?");
  }
  // substr counts from 0, so offset 33 is column 34, where the opening quote must stand.
  EXPECT_EQ(SHELX_REFERENCES.lines[2].view().substr(33, 11), "'SHELXS-97:");
  // Starts at offset 29 to take in the four blanks before the quote, which again falls on offset
  // 33.
  EXPECT_EQ(SIR_REFERENCES.lines[3].view().substr(29, 18), "    'SIR97:     Al");
  EXPECT_EQ(SADABS_CORRECTION_TYPE.view().substr(53, 10), "multi-scan");
  EXPECT_EQ(CRYSALIS_ABSORPTION[1].view().substr(56, 10), "multi-scan");
}

TEST_F(SettingsSections, KeywordTable) {
  // Numbers are positions in the table counted from 1. "KEYS" has none and gives 0, so 0 can serve
  // as the answer for a word that is not found.
  const std::pair<const char*, int> numbers[] = {{"ABSENT_HKL", 1},  {"CREATE_QBF", 18}, {"CREATE_QOD", 20},
                                                 {"DATA_ATOMIC_DENSITY", 30}, {"READ_P4P", 85}, {"READ_CEL", 86},
                                                 {"REF_D8V_MO", 99}, {"REF_APEX", 100}, {"ZUNIT", 170},
                                                 {"KEYS", 0}};
  for (const auto& [name, n] : numbers) EXPECT_EQ(KEYWORD_NUMBER(name), n) << name;
  // Checked when the test is compiled, so these constants cannot drift from the positions that the
  // loop above looks up at run time.
  static_assert(HELP_NUMBER_READ_P4P == 85 && HELP_NUMBER_READ_CEL == 86 && HELP_NUMBER_REF_APEX == 100);
  EXPECT_EQ(HELP_KEYWORD_COUNT, 170);
  // Index 0 is skipped because the numbering starts at 1. The help list must hold the same names
  // at the same positions, or a keyword would lead to another keyword's help.
  for (int i = 1; i <= KEYWORD_COUNT; ++i) {
    EXPECT_EQ(HELP_KEYWORD_LIST[static_cast<std::size_t>(i)], KEYWORD_TABLE[static_cast<std::size_t>(i)]);
    // Limits names to 19 characters once the padding is removed.
    EXPECT_LE(KEYWORD_TABLE[static_cast<std::size_t>(i)].trimmed().size(), 19u);
  }
}

TEST_F(SettingsSections, DeviceSectionAndPresets) {
  struct Case {
    // The lines below the [DEVICE] header, which the loop adds.
    const char* section;
    float wavelength;
    const char* radiation;
    const char* radiation_type;
    const char* device_type;
    bool d8v, d8v_mo;
  };
  // A wavelength of "?" is looked up from the final radiation: X_Mo gives 0.70932, but a preset
  // that changes X_Mo to X_Cu gives 1.54059. A number that is given stays, as 0.71073 does. The
  // last two rows name no radiation, so the wavelength remains 0 and DEVICE_radiation stays "?",
  // although the preset fills in the radiation type.
  const Case cases[] = {
      // The anode of the radiation, no preset.
      {"radiation = X_Mo\nwave = ?\n", 0.70932f, "X_Mo", "MoK\\a", "?", false, false},
      // The preset's radiation wins, and its wavelength is looked up last.
      {"Diffractometer = d8 Venture CU\nradiation = X_Mo\nwave_A = ?\n", 1.54059f, "X_Cu", "CuK\\a",
       "'D8 VENTURE Bruker AXS'", true, false},
      {"diffractometer = d8v_ag\nwave = ?\n", 0.55942f, "X_Ag", "AgK\\a", "'D8 VENTURE Bruker AXS'", true, true},
      {"diffractometer = D8V\nradiation = X_Mo\nwave = 0.71073\n", 0.71073f, "X_Mo", "MoK\\a", "'D8 VENTURE Bruker AXS'",
       true, false},
      // "D8V" followed by more text is no preset.
      {"diffractometer = D8V plus\nradiation = X_Cu\nwave = ?\n", 1.54059f, "X_Cu", "CuK\\a", "?", false, false},
      {"diffractometer = apex-II\n", 0.0f, "?", "MoK\\a", "'APEXII, Bruker-AXS'", false, false},
      {"diffractometer = SuperNova\n", 0.0f, "?", "MoK\\a", "'CCD Saphire 3 Xcalibur'", false, false},
  };
  for (const Case& c : cases) {
    // Needed for each row, since a preset's texts and flags would otherwise carry over into a row
    // that expects "?" or false.
    TESSOR_INIT();
    read_text(std::string("[DEVICE]\n") + c.section);
    EXPECT_FLOAT_EQ(WAVELENGTH, c.wavelength) << c.section;
    EXPECT_EQ(DEVICE_radiation.tstr(), c.radiation) << c.section;
    EXPECT_EQ(CIF_PARAMETER.DIFFRN_radiation_type.tstr(), c.radiation_type) << c.section;
    EXPECT_EQ(CIF_PARAMETER.MEASUREMENT_device_type.tstr(), c.device_type) << c.section;
    EXPECT_EQ(DEVICE_D8V, c.d8v) << c.section;
    EXPECT_EQ(DEVICE_D8V_MO, c.d8v_mo) << c.section;
  }
  // Relies on the state left by the last row, so the SuperNova case must stay at the end of the
  // table.
  EXPECT_TRUE(DEVICE_SUPERNOVA && !DEVICE_XCALIBUR);
  // Read without a reset, on top of the SuperNova values. The items checked next are all set by
  // this text.
  read_text("[DEVICE]\nwave = 0.71073\ntemperature = 150(2) K\nradiation = neutrons\n");
  // The number is set right in ten characters with five decimals: three blanks and the seven
  // characters of 0.71073.
  EXPECT_EQ(WAVELENGTH_text.tstr(), "   0.71073");
  // The value ends at the blank, so the unit is dropped and the uncertainty in brackets is kept.
  EXPECT_EQ(DEVICE_temperature.tstr(), "150(2)");
  // Choosing neutrons must switch both beam flags, which exclude each other, and also count as if
  // the beam keyword had been given.
  EXPECT_TRUE(beam_neutrons && !beam_xrays && keyword_BEAM);
}

// A bare program name is found on PATH, as it is started; a name that is
// on no folder of PATH is not.
TEST_F(SettingsSections, ApplicationsNamedBarelyAreFoundOnThePath) {
  std::filesystem::create_directories("bin");
  std::ofstream("bin/mylatex") << "#!/bin/sh\n";
  // A file without execute permission is not a program that can be started from PATH.
  std::filesystem::permissions("bin/mylatex", std::filesystem::perms::owner_all);
  // The folder replaces the whole PATH, so a program installed on the machine cannot influence the
  // result.
  brtl::env::set_override("PATH", (std::filesystem::current_path() / "bin").string());
  read_text("[EXTERNAL APPLICATIONS]\npdflatex = mylatex\nbrowser = nosuchbrowser\n");
  // Can be cleared before the checks, because the reading has already stored its findings in the
  // _exist flags.
  brtl::env::clear_override("PATH");
  EXPECT_TRUE(PDFLATEX_exist);
  EXPECT_FALSE(BROWSER_exist);
}

TEST_F(SettingsSections, ApplicationsWebAndUser) {
  // The text mixes valid lines with ones that end a section early. In the web section the line
  // starting with "=" stops the reading, and in the user section the indented "!" line does, so
  // "after" and "team" are never taken.
  read_text(
      "[EXTERNAL APPLICATIONS]\n"
      "browser = \"/No Such/Browser\"\n"
      "pdflatex = /bin/sh\n"
      "my_editor = not an editor\n"
      "[USER SHORTCUTS]\n"
      "ed = EDITOR=x\n"
      "\n"
      "[web address]\n"
      "   Docs Site = https://Example.org/Docs\n"
      "plain line\n"
      "= ends the section\n"
      "after = not read\n"
      "\n"
      "[USER]\n"
      "first_name = ada\n"
      "name = Lovelace\n"
      "first_name = Ada\n"
      "id_orcid = 1\n"
      "   ! an indented comment ends the section\n"
      "team = not read\n");
  // The quotes around a path with a blank are kept in the stored value.
  EXPECT_EQ(BROWSER.tstr(), "\"/No Such/Browser\"");
  EXPECT_FALSE(BROWSER_exist);
  EXPECT_TRUE(PDFLATEX_exist);
  EXPECT_EQ(EDITOR.tstr(), "xdg-open");  // no key word before an "="
  // The two entries are "Docs Site" and "plain line"; the latter counts although it has no "=".
  EXPECT_EQ(WEB_count, 2);
  // The name is stored in capitals with its leading blanks, while the address below keeps its
  // case.
  EXPECT_EQ(WEB_name[1].tstr(), "   DOCS SITE");
  EXPECT_EQ(WEB_address[1].tstr(), "https://Example.org/Docs");
  // Without an "=" there is no name to take, so the entry holds "?".
  EXPECT_EQ(WEB_name[2].tstr(), "?");
  EXPECT_EQ(USER_name.tstr(), "Lovelace");
  EXPECT_EQ(USER_initials.tstr(), "A.L.");  // from the second first_name, after the name
  // The key "id_orcid" is accepted for the same item that is saved as "orcid".
  EXPECT_EQ(USER_orcid.tstr(), "1");
  EXPECT_EQ(USER_team.tstr(), "?");
}

TEST_F(SettingsSections, ArchiveColoursPatternAndPrograms) {
  read_text(
      "[ARCHIVE_AND_REPORT]\n"
      "latex_title_border_color   = #FF0000\n"
      "latex_title_back_color = 255\n"
      "latex_sans_serif = 1\n"
      "latex_cmb = 1\n"
      "max_geom = 1999.9\n"
      "include_hkl_file = 1\n"
      "\n"
      "[PATTERN SIMULATION]\n"
      "particles_size = 9999\n"
      "strain = 0.001\n"
      "pdp_wave = 0.7093\n"
      "profile_function = TCH-2\n"
      "\n"
      "[STRUCTURE PROGRAMS]\n"
      "structure_solution_name = superflip\n"
      "structure_refinement_name = SHELXL-2018/3\n"
      "structure_solution_cif_ref = 'Superflip (2007)'\n"
      "computing_molecular_graphics =\n");
  // FF is 255, and 255 / 255 gives 1.0000 for red. The field is 40 wide, hence the padding.
  EXPECT_EQ(latex_title_border_color.latex, brtl::pad("{rgb}{ 1.0000, 0.0000, 0.0000}", 40));
  EXPECT_EQ(brtl::trim_right(latex_title_border_color.hexa), "ff0000");
  // A plain decimal is read as one number holding the three colours: 255 is 0000ff, so it fills
  // blue and leaves red and green at 0.
  EXPECT_EQ(latex_title_back_color.blue, 255);
  EXPECT_EQ(latex_title_back_color.red + latex_title_back_color.green, 0);
  // The hexadecimal text follows the decimal value (it used to keep a
  // stale text, which was then saved).
  EXPECT_EQ(brtl::trim_right(latex_title_back_color.hexa), "0000ff");
  EXPECT_TRUE(latex_sans_serif && latex_cmb);
  // The fraction is cut off, not rounded: 1999.9 becomes 1999.
  EXPECT_EQ(MAX_geom, 1999);
  EXPECT_TRUE(Include_HKL_file);
  // The size 9999 is stored but leaves size broadening off, whereas the strain of 0.001 below
  // switches its own broadening on.
  EXPECT_FALSE(size_broadening);
  EXPECT_EQ(particle_sizes, 9999.0f);
  EXPECT_TRUE(strain_broadening);
  EXPECT_EQ(pdp_wave, 0.7093f);
  // The wavelength of the pattern section also becomes the general one.
  EXPECT_EQ(WAVELENGTH, 0.7093f);
  EXPECT_EQ(profile_function.tstr(), "PV");
  // Both solution codes follow from the program name "superflip", while the reference text checked
  // below comes from its own key.
  EXPECT_EQ(CIF_atom_sites_solution_primary.tstr(), "iterative");
  EXPECT_EQ(CIF_atom_sites_solution_secondary.tstr(), "difmap");
  EXPECT_EQ(CIF_PARAMETER.COMPUTING_structure_solution.tstr(), "'Superflip (2007)'");
  // An empty value is stored as a pair of quotes, not as "?" or as blank.
  EXPECT_EQ(CIF_PARAMETER.COMPUTING_molecular_graphics.tstr(), "''");

  // A second reading clears the broadening flags at the section header.
  TESSOR_INIT();
  // Set by hand after the reset, since the section below gives neither size nor strain; both can
  // be false afterwards only if the header clears them.
  size_broadening = strain_broadening = true;
  // The remark in the header's brackets must not keep the section from being recognised.
  read_text("[PATTERN SIMULATION (Pseudo-Voigt function)]\nplot_PRF = n\n");
  EXPECT_FALSE(size_broadening || strain_broadening || plot_PRF);
}

// A number of the settings that is not finite is told with the file and
// line and does not read (the wavelength, a distance limit or a user matrix
// became nan); the numbers after a value's first are told and left.
TEST_F(SettingsSections, NumbersThatAreNotFiniteOrTooManyAreTold) {
  struct Case {
    const char* text;
    // A part of the message is enough, as it is searched for within the captured output.
    const char* said;              // on the console; "": nothing
    // Looks at the globals after the reading, so it has to be called before the next reset.
    std::function<bool()> check;  // what was read
  };
  const Case cases[] = {
      {"[DEVICE]\nwave = nan\ndiffractometer = X\n",
       "Warning: file tessor.ini, line 2: the value nan is not a finite number: it and the lines after it in its "
       "section are not read !",
       [] { return std::isfinite(WAVELENGTH) && !keyword_WAVE && DEVICE_diffractometer.trimmed() != "X"; }},
      {"[PARAMETERS]\nd_max_A = inf\n", "Warning: file tessor.ini, line 2: the value inf is not a finite number",
       [] { return CONN_dmax == 3.0f; }},
      {"[PATTERN SIMULATION]\npdp_wave = -inf\n", "Warning: file tessor.ini, line 2: the value -inf is not a finite",
       [] { return std::isfinite(WAVELENGTH) && std::isfinite(pdp_wave); }},
      {"[DEVICE]\nwave = 0.71073 0.71359\n",
       "Warning: file tessor.ini, line 2: a value takes 1 number; ignored: 0.71359 !",
       [] { return WAVELENGTH == 0.71073f; }},
      {"[PARAMETERS]\ni_sig = 4, 5\n", "Warning: file tessor.ini, line 2: a value takes 1 number; ignored: 5 !",
       [] { return SEARCH_I_sig == 4.0f; }},
      {"[USER TRANSFORMATION MATRICES]\nmat_1 = 0 1 0 1 0 0 0 0 nan ! swap\n",
       "Warning: file tessor.ini, line 2: a matrix element that is not a finite number: the matrix is not read !",
       [] { return USER_MATRIX(1)[2][2] == 0.0f; }},
      {"[USER TRANSFORMATION MATRICES]\nmat_1 = 0 1 0 1 0 0 0 0 -1 2 ! swap\n",
       "Warning: file tessor.ini, line 2: a matrix takes 9 numbers; ignored: 2 !",
       [] { return USER_MATRIX(1)[2][2] == -1.0f; }},
      {"[DEVICE]\nwave = 0.71073 ! Mo\n", "", [] { return WAVELENGTH == 0.71073f; }},
      {"[USER TRANSFORMATION MATRICES]\nmat_1 = 0 1 0 1 0 0 0 0 -1 ! swap 2\n", "",
       [] { return USER_MATRIX(1)[2][2] == -1.0f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Done before the capture starts, so that output from the reset cannot be mistaken for output
    // from the reading.
    TESSOR_INIT();
    ::testing::internal::CaptureStdout();
    read_text(c.text);
    // The capture ends before the checks, so that their failure messages reach the real output.
    const std::string screen = ::testing::internal::GetCapturedStdout();
    // For a row with no expected text, other output is allowed as long as the word "Warning" is
    // absent.
    if (*c.said) EXPECT_NE(screen.find(c.said), std::string::npos) << screen;
    else EXPECT_EQ(screen.find("Warning"), std::string::npos) << screen;
    EXPECT_TRUE(c.check());
  }
}

}  // namespace
