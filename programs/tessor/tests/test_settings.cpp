// Reading of the settings file: where it is found, its sections and keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "brtl_env.h"
#include "tessor_debug.h"
#include "tessor_settings.h"
#include "tessor_state.h"

using namespace tessor;
namespace fs = std::filesystem;

namespace {

const fs::path data_dir = BRTL_TEST_DATA;

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    brtl::env::clear_overrides();
    brtl::env::set_override("TESSOR", std::nullopt);
    brtl::env::set_override("VIREO", std::nullopt);
    DEF_TRANSFORMATION_MATRIX();
    SPG_INIT();
    TESSOR_INIT();
  }
  void TearDown() override {
    CLOSE_DEBUG_FILE();
    brtl::env::clear_overrides();
  }

  // Reads the settings from the given text, written as ./tessor.ini.
  static void read_text(const std::string& text) {
    std::ofstream("tessor.ini") << text;
    READ_TESSOR_INI();
  }
  // Reads a fixture of the test data as ./tessor.ini.
  static void read_fixture(const char* name) {
    fs::copy_file(data_dir / name, "tessor.ini", fs::copy_options::overwrite_existing);
    READ_TESSOR_INI();
  }
  // What READ_TESSOR_INI shows on the screen.
  static std::string read_and_capture() {
    ::testing::internal::CaptureStdout();
    READ_TESSOR_INI();
    return ::testing::internal::GetCapturedStdout();
  }
};

void write_file(const fs::path& p, const std::string& text) {
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

TEST_F(Settings, NoFileAndNoVariableIsSilent) {
  EXPECT_EQ(read_and_capture(), "");
  EXPECT_TRUE(TESSOR_ini.blank());
  EXPECT_EQ(Max_ref, 1500000);
}

TEST_F(Settings, TheCurrentFolderWinsOverTheVariables) {
  write_file("here/tessor.ini", "[OPTIONS]\nexpert_mode = 1\n");
  write_file("folder/tessor.ini", "[OPTIONS]\ncreate_ool = 1\n");
  fs::current_path("here");
  brtl::env::set_override("TESSOR", (fs::current_path().parent_path() / "folder").string());
  READ_TESSOR_INI();
  fs::current_path("..");
  EXPECT_EQ(TESSOR_ini.tstr(), "tessor.ini");
  EXPECT_TRUE(Expert_mode);
  EXPECT_FALSE(create_OOL);
  EXPECT_EQ(TESSOR_css.tstr(), (fs::current_path() / "folder" / "tessor.css").string());
}

TEST_F(Settings, TheFileNameIgnoresCase) {
  write_file("TESSOR.INI", "[OPTIONS]\nexpert_mode = 1\n");
  READ_TESSOR_INI();
  EXPECT_TRUE(Expert_mode);
  EXPECT_EQ(TESSOR_ini.tstr(), "tessor.ini");
}

TEST_F(Settings, FolderOfTheTessorVariable) {
  write_file("folder/tessor.ini", "[OPTIONS]\ncreate_ool = 1\n");
  std::string folder = (fs::current_path() / "folder").string();
  // Enclosing quotes and one trailing separator are dropped, whichever of the
  // two separators is used.
  for (const std::string& v : {folder, folder + "/", folder + "\\", "\"" + folder + "/\"", "\"" + folder + "\"\\"}) {
    TESSOR_INIT();
    brtl::env::set_override("TESSOR", v);
    READ_TESSOR_INI();
    EXPECT_TRUE(create_OOL) << v;
    EXPECT_EQ(TESSOR_ini.tstr(), folder + "/tessor.ini") << v;
  }
  TESSOR_INIT();
  brtl::env::set_override("TESSOR", folder + "/");
  READ_TESSOR_INI();
  EXPECT_EQ(TESSOR_path.tstr(), folder);
  EXPECT_EQ(TESSOR_report_css.tstr(), folder + "/tessor_report.css");
}

TEST_F(Settings, TessorFolderWithoutTheFileIsReportedWithoutFallBack) {
  write_file("vireo/tessor.ini", "[OPTIONS]\nexpert_mode = 1\n");
  fs::create_directories("empty");
  std::string empty = (fs::current_path() / "empty").string();
  brtl::env::set_override("TESSOR", empty);
  brtl::env::set_override("VIREO", (fs::current_path() / "vireo").string());
  std::string screen = read_and_capture();
  EXPECT_NE(screen.find("!! " + empty + "/tessor.ini does not exist. Default values will be used !!"),
            std::string::npos)
      << screen;
  EXPECT_FALSE(Expert_mode);
  EXPECT_TRUE(TESSOR_ini.blank());
}

TEST_F(Settings, OnlyTheVireoVariable) {
  write_file("vireo/tessor.ini", "[OPTIONS]\nexpert_mode = 1\n");
  std::string vireo = (fs::current_path() / "vireo").string();
  brtl::env::set_override("VIREO", vireo + "/");
  READ_TESSOR_INI();
  EXPECT_TRUE(Expert_mode);
  EXPECT_EQ(Vireo_path.tstr(), vireo);
  EXPECT_EQ(TESSOR_ini.tstr(), vireo + "/tessor.ini");
  EXPECT_TRUE(TESSOR_css.blank());
}

TEST_F(Settings, EachSectionSetsItsValues) {
  read_fixture("sections.ini");
  // [PARAMETERS]
  EXPECT_EQ(SEARCH_I_sig, 4.5f);
  EXPECT_EQ(SEARCH_threshold, 0.05f);
  EXPECT_EQ(CONN_dmin, 0.7f);
  EXPECT_EQ(CONN_dmin_ini, 0.7f);
  EXPECT_EQ(CONNECTIVITY_dmax, 3.5f);
  EXPECT_EQ(CONN_dmax, 3.5f);
  // [ARRAYS DIMENSIONS]: truncated toward zero
  EXPECT_EQ(Max_ref, 1499999);
  EXPECT_EQ(MAX_scans, 999);
  // [CREATE INS]: a K after the value gives Kelvin
  EXPECT_TRUE(get_sample_ID);
  EXPECT_EQ(temperature, -173.0f);
  EXPECT_EQ(U_threshold, 0.2f);
  // [COMMAND LINE ARGUMENTS]: a key against its "=" counts; a longer key is
  // not taken for a shorter one; "create_PDB : 1" has no "=" and ends the section.
  EXPECT_TRUE(create_ACE && keyword_create_ACE);
  EXPECT_TRUE(create_CIF_PYMOL && keyword_create_CIF_PYMOL);
  EXPECT_FALSE(create_CIF || keyword_create_CIF);
  EXPECT_TRUE(create_PCR && keyword_create_PCR && keyword_create_PCR_multi);
  EXPECT_TRUE(create_PAT_PDPF && keyword_create_PDPF && keyword_create_PRF);
  EXPECT_FALSE(create_PAT_PRF);
  EXPECT_TRUE(extract_RES_HKL);
  EXPECT_FALSE(keyword_extract_RES_HKL);
  EXPECT_FALSE(create_XYZ || create_INS || create_PDB || keyword_create_PDB);
  // [OPTIONS]
  EXPECT_EQ(LOCK_wave_value, 0.05f);
  EXPECT_FALSE(CIF_format80);
  EXPECT_TRUE(Include_RES_file && Include_HKL_file);
  EXPECT_FALSE(Update_parameters || Report_header);
  EXPECT_TRUE(Expert_mode && create_OOL);
  EXPECT_FALSE(Keep_vantle_out);  // given before expert_mode
  EXPECT_TRUE(hkl_statistics);    // "N" is not a no value
  EXPECT_EQ(hkl_format.tstr(), "(3I4,2F8.2)");
  EXPECT_FALSE(Skip_start_menu);
  EXPECT_FALSE(pdp_cu);
  EXPECT_EQ(pdp_beam.tstr(), "neutrons");
  EXPECT_EQ(pdp_wave, 2.4f);
  EXPECT_TRUE(pdp_wave_given);
  EXPECT_EQ(WAVELENGTH, 2.4f);  // no wavelength was given before
  EXPECT_TRUE(keyword_WAVE);
  EXPECT_EQ(CARTESIAN_FRAME.TYPE.tstr(), "C");
  EXPECT_EQ(CARTESIAN_FRAME.STRING.tstr(), "x // c");
  EXPECT_EQ(CIF_torsion_limit, 170.0f);  // 200 is out of range
  EXPECT_EQ(ref_overlap_criteria, 0.2f);
  EXPECT_EQ(search_mono_criteria, 2.4f);
  EXPECT_TRUE(search_SG_only_mono && search_SG_only_mono_job);
  EXPECT_EQ(bad_rint_criteria, 25.0f);  // 5 is below the lower limit
  EXPECT_EQ(atom_occ_type, 1);
  EXPECT_EQ(atom_adp_type, 1);
}

TEST_F(Settings, HeadersAndSectionBodies) {
  read_fixture("headers.ini");
  EXPECT_FALSE(Expert_mode);              // [options] in lower case
  EXPECT_EQ(Max_ref, 1500000);            // indented [ARRAYS DIMENSIONS]; 1500000 is at the limit
  EXPECT_EQ(MAX_scans, 1000);             // 1000 is at the limit
  EXPECT_EQ(temperature, -999.0f);        // indented [CREATE INS]
  EXPECT_FALSE(create_ACE);               // a header with a blank before "]"
  EXPECT_EQ(SEARCH_I_sig, 5.0f);          // indented [PARAMETERS] is a header
  EXPECT_EQ(bad_rint_criteria, 12.0f);
  EXPECT_EQ(CIF_torsion_limit, -170.0f);
  EXPECT_TRUE(create_OOL);
  EXPECT_EQ(LOCK_wave_value, 0.04f);      // both [OPTIONS] sections are read, the later wins
  EXPECT_EQ(search_mono_criteria, 2.5f);  // not a number: the section ends there ...
  EXPECT_EQ(ref_overlap_criteria, 0.15f); // ... and the key after it is not read
}

TEST_F(Settings, LineRules) {
  struct Case {
    const char* text;
    float lock;  // LOCK_wave_value after reading
  };
  const Case cases[] = {
      {"[OPTIONS]\nlock_wave_value = 0.01\n", 0.01f},
      {"[OPTIONS]\r\nlock_wave_value = 0.01\r\n", 0.01f},             // Windows line ends
      {"[OPTIONS]\n! a comment line\nlock_wave_value = 0.01\n", 0.01f},
      {"[OPTIONS]\n   ! indented comment ends the section\nlock_wave_value = 0.01\n", 0.02f},
      {"[OPTIONS]\n\nlock_wave_value = 0.01\n", 0.02f},               // a blank line ends it
      {"[OPTIONS]\nLOCK_WAVE_VALUE=0.01\n", 0.01f},                    // keys ignore case
      {"[OPTIONS]\nlock_wave_value_A = 0.01\n", 0.01f},                // keys are prefixes
      {"[OPTIONS]\nlock_wave_value =\ncreate_ool = 1\n", 0.02f},       // an empty number ends it
      {"[OPTIONS]\nlock_wave_value = 0.01!0.09\n", 0.01f},             // "!" cuts the value
      {"[OPTIONS]\nunknown_key = 3\nlock_wave_value = 0.01\n", 0.01f}, // unknown keys are passed over
      {"[OPTIONS]\nlock_wave_value = 1e-2, 7\n", 0.01f},               // the first number counts
      {"[OPTIONS]\n\tlock_wave_value = 0.01\n", 0.02f},                 // a tab is no blank
  };
  for (const Case& c : cases) {
    TESSOR_INIT();
    read_text(c.text);
    EXPECT_EQ(LOCK_wave_value, c.lock) << c.text;
  }
  TESSOR_INIT();
  read_text("[OPTIONS]\nlock_wave_value =\ncreate_ool = 1\n");
  EXPECT_FALSE(create_OOL);
  // A line is read as its first 256 characters.
  TESSOR_INIT();
  read_text("[OPTIONS]\ncif_torsion_limit = " + std::string(234, ' ') + "123\n");
  EXPECT_EQ(CIF_torsion_limit, 12.0f);
}

TEST_F(Settings, TemperatureUnits) {
  struct Case {
    const char* line;
    float celsius;
  };
  for (Case c : {Case{"temperature = 100K", -173.0f}, Case{"temperature = 100 k", -173.0f},
                 Case{"temperature = 25", 25.0f}, Case{"temperature_K = 300", 27.0f},
                 Case{"temperature_K = 300K", 27.0f}, Case{"Temperature_C = 25", 25.0f}}) {
    TESSOR_INIT();
    read_text(std::string("[CREATE INS]\n") + c.line + "\n");
    EXPECT_EQ(temperature, c.celsius) << c.line;
  }
  TESSOR_INIT();
  read_text("[CREATE INS]\nget_sample_id = 0\n");
  EXPECT_FALSE(get_sample_ID);
}

TEST_F(Settings, FileSwitchKeysAreWholeWords) {
  struct Case {
    const char* line;
    bool ace;
  };
  for (Case c : {Case{"create_ace = 1", true}, Case{"create_ace=1", true}, Case{"CREATE_ACE\t= 1", true},
                 Case{"create_ace, = 1", true}, Case{"create_aces = 1", false}, Case{"create_ace = 0", false}}) {
    TESSOR_INIT();
    read_text(std::string("[COMMAND LINE ARGUMENTS]\n") + c.line + "\n");
    EXPECT_EQ(create_ACE, c.ace) << c.line;
    EXPECT_EQ(keyword_create_ACE, c.ace) << c.line;
  }
}

TEST_F(Settings, MultiPatternChoice) {
  struct Case {
    const char* value;
    bool pcr, multi;
  };
  for (Case c : {Case{"1", true, false}, Case{"y", true, false}, Case{"2", true, true}, Case{"MP", true, true},
                 Case{"mp", true, true}, Case{"0", false, false}, Case{"N", false, false}}) {
    TESSOR_INIT();
    read_text(std::string("[COMMAND LINE ARGUMENTS]\ncreate_pcr = ") + c.value + "\n");
    EXPECT_EQ(create_PCR, c.pcr) << c.value;
    EXPECT_EQ(keyword_create_PCR, c.pcr) << c.value;
    EXPECT_EQ(keyword_create_PCR_multi, c.multi) << c.value;
  }
}

TEST_F(Settings, OptionsThatDependOnEarlierValues) {
  read_text("[OPTIONS]\nexpert_mode = 1\nvantle.out = 1\n");
  EXPECT_TRUE(Keep_vantle_out);

  TESSOR_INIT();
  keyword_WAVE = true;
  WAVELENGTH = 0.71f;
  read_text("[OPTIONS]\npdp_wave = 1.2\n");
  EXPECT_EQ(WAVELENGTH, 0.71f);
  EXPECT_EQ(pdp_wave, 1.2f);

  TESSOR_INIT();
  Include_HKL_file_fixed = 1;
  read_text("[OPTIONS]\ninclude_hkl_file = 1\n");
  EXPECT_FALSE(Include_HKL_file);

  TESSOR_INIT();
  read_text("[OPTIONS]\nhkl_format = '(3i4,2f8.2)'\n");
  EXPECT_EQ(hkl_format.tstr(), "(3i4,2f8.2)");

  TESSOR_INIT();
  read_text("[OPTIONS]\nsearch_sg_only_mono = n\n");
  EXPECT_FALSE(search_SG_only_mono);
}

TEST_F(Settings, DebugSwitchOnlySwitchesOn) {
  read_text("[OPTIONS]\ndebug = 0\n");
  EXPECT_FALSE(DEBUG_mode);
  TESSOR_INIT();
  read_text("[OPTIONS]\ndebug_level_3 = 1\n");
  EXPECT_TRUE(DEBUG_mode && DEBUG_level_3 && DEBUG_level_2);
  TESSOR_INIT();
  read_text("[OPTIONS]\nDebug_level_2 = y\n");
  EXPECT_TRUE(DEBUG_mode && DEBUG_level_2);
  EXPECT_FALSE(DEBUG_level_3);
  TESSOR_INIT();
  EXPECT_FALSE(DEBUG_mode || DEBUG_level_2);
}

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

std::string read_whole(const char* name) {
  std::ifstream in(name);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(Settings, DebugTraceOfTheValuesRead) {
  const std::string text =
      "[PARAMETERS]\ni_sig = 4\n\n[COMMAND LINE ARGUMENTS]\ncreate_ace = 1\ncreate_pcr = mp\n\n"
      "[OPTIONS]\ndebug_level_2 = 1\n\n[USER TRANSFORMATION MATRICES]\nmat_1 = 0 1 0 1 0 0 0 0 -1 ! swap\n\n"
      "[USER SHORTCUTS]\nCC = CELL 10 10 10 90 90 90\n";
  read_text(text);
  ASSERT_TRUE(DEBUG_mode);
  // The sections after the options are traced from this call on, all of
  // them from the next call on (which appends a second header).
  READ_TESSOR_INI();
  CLOSE_DEBUG_FILE();
  std::string trace = read_whole("tessor_debug.txt");
  EXPECT_EQ(count_of(trace, "TESSOR_debug.txt file"), 2u) << trace;
  EXPECT_EQ(count_of(trace, ". debug level : 2"), 2u) << trace;
  EXPECT_EQ(count_of(trace, "User matrix # 1"), 2u) << trace;
  EXPECT_EQ(count_of(trace, "SEARCH_I_sig"), 1u) << trace;
  for (const char* line : {
           " SEARCH_I_sig                    : 4.00    ! sigma_I (used in the SEARCH_GROUP routine)",
           " create_ACE                      : 1     ! .ACE file for Carine",
           " create_PCR                      : 2     ! .PCR file for Ondrel (multi patterns format)",
           " create_CEL                      : 0     ! .CEL file for PowderCELL",
           " Max_ref                         : 1500000    ! Max. number of hkl reflections in a file",
           " Debug_mod_level_2               : 1     !",
           " User matrix # 1                 : 0.  1.  0.    1.  0.  0.    0.  0. -1.   ! swap",
           " User shortcut # 1               : CC                   = CELL 10 10 10 90 90 90",
           " TESSOR_ini                      : tessor.ini",
       })
    EXPECT_NE(trace.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << trace;
}

TEST_F(Settings, UserMatricesByKey) {
  ::testing::internal::CaptureStdout();
  read_fixture("user.ini");
  std::string screen = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(USER_MATRIX(1), (Mat3f{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}));
  EXPECT_EQ(USER_MATRIX_name[1].tstr(), "swap a and b");
  // MAT_3 is mat_3; the name goes with its matrix.
  EXPECT_EQ(USER_MATRIX(3), (Mat3f{{{1, 0, 0}, {0, 1, 0}, {0, 0, 2}}}));
  EXPECT_EQ(USER_MATRIX_name[3].tstr(), "double c");
  // Eight numbers: the matrix stays, the name is taken.
  EXPECT_EQ(USER_MATRIX(2), (Mat3f{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
  EXPECT_EQ(USER_MATRIX_name[2].tstr(), "eight numbers");
  // An indented key is no key.
  EXPECT_EQ(USER_MATRIX(4), (Mat3f{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
  // A line ending in "!" keeps the former name.
  EXPECT_EQ(USER_MATRIX(5), (Mat3f{{{3, 0, 0}, {0, 3, 0}, {0, 0, 3}}}));
  EXPECT_EQ(USER_MATRIX_name[5].tstr(), "#u 5: user matrix #5");
  // The empty line ends the section: mat_6 is not read.
  EXPECT_EQ(USER_MATRIX(6), (Mat3f{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
  EXPECT_EQ(USER_MATRIX_count, 5);
  // A slot beyond the six is refused with a message.
  EXPECT_NE(screen.find("  Warning: mat_7 in the settings file is ignored: the user matrices are mat_1 to mat_6 !"),
            std::string::npos)
      << screen;
  // The list entries are the user matrices.
  EXPECT_EQ(TRANSF_MATRIX[37], USER_MATRIX(1));
}

TEST_F(Settings, UserMatrixCountFollowsTheHighestKey) {
  read_text("[USER TRANSFORMATION MATRICES]\nmat_2 = 2 0 0 0 2 0 0 0 2 ! second\nmat_2 = 4 0 0 0 4 0 0 0 4\n");
  EXPECT_EQ(USER_MATRIX_count, 2);
  EXPECT_EQ(USER_MATRIX(2)[0][0], 4.0f);
  EXPECT_EQ(USER_MATRIX_name[2].tstr(), "second");
  EXPECT_EQ(USER_MATRIX_name[1].tstr(), "#u 1: user matrix #1");
  // A second section adds to the first; a new reading counts afresh.
  read_text("[USER TRANSFORMATION MATRICES]\nmat_4 = 2 0 0 0 2 0 0 0 2\n\n[USER TRANSFORMATION MATRICES]\nmat_1 = 1 1 0 0 1 0 0 0 1\n");
  EXPECT_EQ(USER_MATRIX_count, 4);
  EXPECT_EQ(USER_MATRIX(1)[0][1], 1.0f);
  read_text("[USER TRANSFORMATION MATRICES]\nmat_2 = 2 0 0 0 2 0 0 0 2\n");
  EXPECT_EQ(USER_MATRIX_count, 2);
  // A file without the section leaves the count.
  read_text("[OPTIONS]\n");
  EXPECT_EQ(USER_MATRIX_count, 2);
}

TEST_F(Settings, UserShortcuts) {
  read_fixture("user.ini");
  ASSERT_EQ(USER_SHORTCUT_count, 3);
  EXPECT_EQ(USER_SHORTCUT_name[1].tstr(), "CC");
  EXPECT_EQ(USER_SHORTCUT_text[1].tstr(), "CELL 5 5 5 90 90 90");  // given again as "cc"
  EXPECT_EQ(USER_SHORTCUT_name[2].tstr(), "RJC");
  EXPECT_EQ(USER_SHORTCUT_text[2].tstr(), "READ_CIF job.cif");
  EXPECT_EQ(USER_SHORTCUT_name[3].tstr(), "S!X");  // a "!" before the "=" stays
  EXPECT_EQ(USER_SHORTCUT_text[3].tstr(), "SPGR P 1");
  EXPECT_TRUE(Expert_mode);  // the sections after the shortcuts are read

  TESSOR_INIT();
  read_text("[USER SHORTCUTS]\n" + std::string(70, 'N') + " = " + std::string(70, 'T') + "\n");
  EXPECT_EQ(USER_SHORTCUT_name[1].tstr(), std::string(64, 'N'));
  EXPECT_EQ(USER_SHORTCUT_text[1].tstr(), std::string(64, 'T'));
}

TEST_F(Settings, AtMostTenShortcuts) {
  ::testing::internal::CaptureStdout();
  read_fixture("shortcuts.ini");
  std::string screen = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(USER_SHORTCUT_count, 10);
  EXPECT_EQ(USER_SHORTCUT_name[10].tstr(), "K10");
  EXPECT_NE(screen.find("more than 10 user shortcuts"), std::string::npos) << screen;
  EXPECT_NE(screen.find("K11"), std::string::npos) << screen;
}

}  // namespace
