// The reference listings of diffractometers and programs, run as a user
// types them: the blocks on the screen, their CIF part in tessor.cif
// (appended after what the file held, created when missing) and the batch
// step that lists them.
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <string>
#include <vector>

#include "tessor_init_tables.h"
#include "tessor_cif_write.h"
#include "tessor_references.h"
#include "tessor_state.h"
#include "tessor_test_util.h"
#include "brtl_test_run.h"

namespace fs = std::filesystem;
using tessor_test::lines_of;
using tessor_test::count_of;
using tessor_test::read_file;
using tessor_test::run_tessor;
using tessor_test::write_file;

namespace {

struct References : tessor_test::OwnFolder {
  References() : OwnFolder("references_") {}
  // The screen of a keyword list.
  std::string run(const std::string& list) {
    unsetenv("VIREO");
    unsetenv("TESSOR");
    // A last line closes the block of the last keyword.
    auto r = run_tessor({";" + list + ";REM;"});
    EXPECT_EQ(r.status, 0) << list;
    return r.screen;
  }
};

// The screen lines of one keyword's output, without the two blanks before
// each line: from the line after its instruction echo to the next echo.
std::vector<std::string> block_of(const std::string& screen, const std::string& instruction) {
  std::vector<std::string> out;
  bool in = false;
  for (const std::string& l : lines_of(screen)) {
    if (l.find("... TESSOR instruction: ") != std::string::npos) {
      if (in) break;
      in = l.substr(l.find(": ") + 2) == instruction;
      continue;
    }
    if (in) out.push_back(l.size() >= 2 ? l.substr(2) : std::string());
  }
  return out;
}

std::vector<std::string> items_of(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (!l.empty() && l[0] == '_') out.push_back(l.substr(0, l.find(' ')));
  return out;
}

const std::string dashes = "#" + std::string(76, '-') + "#";

}  // namespace

// Each diffractometer block: its banner, the items of its preset on the
// screen and the items of its CIF part, which differ for some devices.
TEST_F(References, DeviceBlocksListTheItemsOfTheirPreset) {
  struct Case {
    std::string keyword;
    std::vector<std::string> screen, cif;
    std::string first_line;  // the first item line as shown
  };
  const std::vector<std::string> bruker = {
      "_diffrn_measurement_device_type", "_diffrn_measurement_method", "_diffrn_radiation_wavelength",
      "_diffrn_radiation_type", "_diffrn_radiation_source", "_diffrn_radiation_monochromator",
      "_diffrn_radiation_probe", "_diffrn_detector", "_diffrn_detector_area_resol_mean"};
  const std::vector<std::string> bruker_8(bruker.begin(), bruker.end() - 1);
  const std::vector<std::string> oxford = {
      "_diffrn_measurement_device_type", "_diffrn_measurement_method", "_diffrn_radiation_wavelength",
      "_diffrn_radiation_source", "_diffrn_radiation_monochromator", "_diffrn_radiation_probe",
      "_diffrn_detector", "_diffrn_detector_area_resol_mean"};
  std::vector<std::string> supernova = bruker;
  supernova.insert(supernova.begin() + 7, "_diffrn_radiation_source");  // the source line twice
  const Case cases[] = {
      {"REF_KCCD",
       {"_diffrn_source", "_diffrn_radiation_wavelength", "_diffrn_radiation_type", "_diffrn_radiation_source",
        "_diffrn_radiation_monochromator", "_diffrn_radiation_probe", "_diffrn_detector",
        "_diffrn_detector_area_resol_mean", "_diffrn_measurement_device", "_diffrn_measurement_device_type",
        "_diffrn_measurement_method"},
       {"_diffrn_source", "_diffrn_radiation_wavelength", "_diffrn_radiation_type", "_diffrn_radiation_probe",
        "_diffrn_radiation_source", "_diffrn_radiation_monochromator", "_diffrn_detector",
        "_diffrn_detector_area_resol_mean", "_diffrn_measurement_device", "_diffrn_measurement_device_type",
        "_diffrn_measurement_method"},
       "_diffrn_source                          'Enraf Nonius FR590'"},
      {"REF_APEX", bruker, bruker, "_diffrn_measurement_device_type   'APEXII, Bruker-AXS'"},
      {"REF_X2S", bruker, bruker, "_diffrn_measurement_device_type   'Bruker SMART X2S benchtop'"},
      {"REF_D8V_CU", bruker_8, bruker_8, "_diffrn_measurement_device_type   'D8 VENTURE Bruker AXS'"},
      {"REF_D8V_MO", bruker, bruker_8, "_diffrn_measurement_device_type   'D8 VENTURE Bruker AXS'"},
      {"REF_XCALIBUR", oxford, oxford, "_diffrn_measurement_device_type   'CCD Saphire 3 Xcalibur'"},
      {"REF_SUPERNOVA", supernova, oxford,
       "_diffrn_measurement_device_type   'SuperNova, Dual, Cu at zero, Atlas'"},
  };
  for (const Case& c : cases) {
    fs::remove("tessor.cif");
    const std::string screen = run(c.keyword + " CIF");
    const std::vector<std::string> b = block_of(screen, c.keyword + " CIF");
    // After the echo's empty line, KCCD starts with its banner, the others
    // with an empty line first.
    const std::size_t top = c.keyword == "REF_KCCD" ? 1 : 2;
    ASSERT_GT(b.size(), top + 4) << c.keyword << "\n" << screen;
    if (top == 2) EXPECT_EQ(b[1], " ") << c.keyword;
    EXPECT_EQ(b[top], dashes) << c.keyword;
    EXPECT_EQ(b[top + 1], "#                   DATA COLLECTION                                          #") << c.keyword;
    EXPECT_EQ(b[top + 2], dashes) << c.keyword;
    EXPECT_EQ(b[top + 4], c.first_line) << c.keyword;
    EXPECT_EQ(items_of(b), c.screen) << c.keyword << "\n" << screen;

    const std::string cif = read_file("tessor.cif");
    EXPECT_EQ(items_of(lines_of(cif)), c.cif) << c.keyword << "\n" << cif;
    EXPECT_EQ(count_of(cif, "DATA COLLECTION"), 1) << c.keyword;
    EXPECT_EQ(cif.substr(cif.size() - 2), "\n\n") << c.keyword;  // the block ends with an empty line
    // A blank preset value is written "?" in the CIF: every item has a value.
    for (const std::string& l : lines_of(cif))
      if (!l.empty() && l[0] == '_') EXPECT_NE(l.find_first_not_of(' ', l.find(' ')), std::string::npos) << l;
  }
}

// Every spelling of a reference gives the same block.
TEST_F(References, SpellingsGiveTheSameBlock) {
  const std::vector<std::vector<std::string>> groups = {
      {"REF_APEX", "REF_APEXII", "WRITE_APEX", "WRITE_APEXII", "APEX", "APEXII"},
      {"REF_KCCD", "KCCD"},
      {"REF_X2S", "REF_SMART_X2S"},
      {"REF_EVAL", "REF_EVALCCD", "WRITE_EVAL", "WRITE_EVALCCD", "EVAL", "EVALCCD"},
      {"REF_DENZO", "WRITE_DENZO", "DENZO"},
      {"REF_SPF", "REF_SUPERFLIP"},
      {"REF_SADABS", "REF_SAD", "SADABS"},
  };
  for (const auto& g : groups) {
    std::string list;
    for (const std::string& k : g) list += k + ";";
    const std::string screen = run(list);
    const std::vector<std::string> first = block_of(screen, g[0]);
    EXPECT_GT(first.size(), 4u) << g[0] << "\n" << screen;
    for (const std::string& k : g) EXPECT_EQ(block_of(screen, k), first) << k;
  }
  EXPECT_EQ(run("REF_APEX;DENZO").find("not available in this build"), std::string::npos);
}

// The program blocks: the computing items of the data-collection suites in
// their order, the absorption blocks, and the reference lines shown only
// with the detail lines on.
TEST_F(References, ProgramBlocksAndTheirDetails) {
  std::string screen = run("REF_EVAL;REF_DENZO;REF_SHELX;REF_SIR;REF_SPF;REF_SADABS;REF_ABS_CRYSALIS");
  std::vector<std::string> eval = block_of(screen, "REF_EVAL");
  ASSERT_EQ(eval.size(), 11u) << screen;
  EXPECT_EQ(eval[3], "#                   COMPUTER PROGRAMS USED                                   #");
  EXPECT_EQ(eval[6], "_computing_data_collection      'Collect (Nonius BV, 1997-2000)'");
  EXPECT_EQ(eval[7].substr(0, 32), "_computing_cell_refinement      ");
  EXPECT_NE(eval[7].find("Dirax/lsq"), std::string::npos);
  EXPECT_NE(eval[8].find("EvalCCD"), std::string::npos);
  EXPECT_EQ(eval[9], " ");
  std::vector<std::string> denzo = block_of(screen, "REF_DENZO");
  ASSERT_GT(denzo.size(), 8u);
  EXPECT_NE(denzo[8].find("HKL Denzo and Scalepack"), std::string::npos) << denzo[8];

  struct Case {
    std::string keyword, title;
    std::size_t with_details, without;  // lines after the banner and its empty line
  } cases[] = {
      {"REF_SHELX", "#                           SHELX PROGRAMS                                   #", 6 + 3 * 5, 6},
      {"REF_SIR", "#                        SIR TEAM PROGRAMS                                   #", 7 + 5 * 5, 7 + 1 + 5},
      {"REF_SPF", "#                        SUPERFLIP PROGRAM                                   #", 5, 1},
      {"REF_SADABS", "#                   ABSORPTION CORRECTION                                    #", 10, 10},
      {"REF_ABS_CRYSALIS", "#                   ABSORPTION CORRECTION                                    #", 7, 7},
  };
  const std::string quiet = run("&NO_DETAILS;REF_SHELX;REF_SIR;REF_SPF;REF_SADABS;REF_ABS_CRYSALIS");
  for (const Case& c : cases) {
    for (const bool details : {true, false}) {
      std::vector<std::string> b = block_of(details ? screen : quiet, c.keyword);
      // The echo's empty line, the block's empty line, the banner, an empty
      // line, the lines, and the echo's empty line after them.
      ASSERT_GE(b.size(), 6u) << c.keyword;
      EXPECT_EQ(b[3], c.title) << c.keyword;
      EXPECT_EQ(b.size() - 7, details ? c.with_details : c.without) << c.keyword << "\n" << (details ? screen : quiet);
    }
  }
  // The short SIR list names the authors of each reference.
  std::vector<std::string> sir = block_of(quiet, "REF_SIR");
  EXPECT_EQ(sir[14].substr(0, 15), "  A. Altomare, ") << sir[14];
  EXPECT_NE(sir[18].find("(2015) 48, 306-309"), std::string::npos) << sir[18];
}

// The per-keyword CIF request: raised by a CIF or ACTA word, kept by a
// reference line without arguments and by REF_SIR and REF_SPF, cleared by a
// line whose arguments have none.  tessor.cif keeps what it held.
TEST_F(References, CifRequestAndAppendedFile) {
  const std::string old = "data_old\n_cell_length_a 1.0\n";
  write_file("tessor.cif", old);
  run("REF_APEX CIF;REF_SIR NOCIF;REF_KCCD;REF_KCCD NOCIF;REF_EVAL;REF_DENZO ACTA_2;REF_SHELX X");
  const std::string cif = read_file("tessor.cif");
  ASSERT_EQ(cif.substr(0, old.size()), old) << cif;
  EXPECT_NE(cif.find("_diffrn_measurement_device_type    'APEXII, Bruker-AXS'\n"), std::string::npos) << cif;
  EXPECT_NE(cif.find("_diffrn_source                         'Enraf Nonius FR590'\n"), std::string::npos) << cif;
  EXPECT_EQ(count_of(cif, "_diffrn_source "), 1) << cif;          // the second KCCD was not written
  EXPECT_EQ(count_of(cif, "_computing_data_collection "), 1) << cif;  // DENZO only
  EXPECT_NE(cif.find("HKL Denzo and Scalepack"), std::string::npos);
  EXPECT_EQ(cif.find("SIR"), std::string::npos);
  EXPECT_EQ(cif.find("SHELX"), std::string::npos);
  EXPECT_EQ(count_of(cif, "DATA COLLECTION"), 2);

  // Appended again by a later run, after the first run's blocks.
  run("REF_SADABS CIF");
  const std::string again = read_file("tessor.cif");
  EXPECT_EQ(again.substr(0, cif.size()), cif);
  EXPECT_NE(again.find("_exptl_absorpt_correction_type", cif.size()), std::string::npos) << again;

  // No tessor.cif and no CIF output: nothing is created.
  fs::remove("tessor.cif");
  run("REF_APEX;REF_SHELX");
  EXPECT_FALSE(fs::exists("tessor.cif"));
}

// With ACTA on, every block with a CIF part goes to tessor.cif; SIR and SPF
// have none.  ACTA after a reference written to tessor.cif goes on in the
// same file.
TEST_F(References, ActaModeWritesTheCifPartOfEveryBlock) {
  run("ACTA;REF_SIR;REF_SPF;REF_EVAL");
  std::string cif = read_file("tessor.cif");
  EXPECT_NE(cif.find("data_tessor"), std::string::npos) << cif;
  EXPECT_NE(cif.find("_computing_data_collection"), std::string::npos) << cif;
  EXPECT_EQ(cif.find("SIR"), std::string::npos) << cif;
  EXPECT_EQ(cif.find("SUPERFLIP"), std::string::npos) << cif;

  write_file("tessor.cif", "# kept\n");
  run("REF_X2S CIF;ACTA;ACTA_OFF;ACTA;REF_EVAL");
  cif = read_file("tessor.cif");
  EXPECT_EQ(cif.substr(0, 7), "# kept\n") << cif;
  const std::size_t x2s = cif.find("'Bruker SMART X2S benchtop'");
  ASSERT_NE(x2s, std::string::npos) << cif;
  // ACTA gives what follows its data block, once.
  const std::size_t block = cif.find("\ndata_tessor\n", x2s);
  ASSERT_NE(block, std::string::npos) << cif;
  EXPECT_NE(cif.find("_computing_data_collection", block), std::string::npos) << cif;
  EXPECT_EQ(count_of(cif, "data_tessor"), 1) << cif;
}

// A tessor.cif that cannot be opened is reported; the screen part is shown
// and the program goes on.
TEST_F(References, AnUnwritableCifFileIsReported) {
  fs::create_directory("tessor.cif");
  unsetenv("VIREO");
  unsetenv("TESSOR");
  const auto r = run_tessor({";REF_APEX CIF;REF_KCCD;REM;"});
  EXPECT_EQ(r.status, 1);  // an output that cannot be opened fails the run
  const std::string& screen = r.screen;
  EXPECT_EQ(count_of(screen, "  ! The CIF file tessor.cif cannot be opened for appending !"), 2) << screen;
  EXPECT_EQ(count_of(screen, "'APEXII, Bruker-AXS'"), 1);
  EXPECT_EQ(count_of(screen, "'Enraf Nonius FR590'"), 1);
  EXPECT_TRUE(fs::is_directory("tessor.cif"));
}

// Batch mode lists the requested references after the other steps, in its
// own order, and only with CIF output on; an archive CIF input asks for the
// reference of the diffractometer of the settings.
TEST_F(References, BatchRunListsTheRequestedReferencesInItsOrder) {
  write_file("job.qbf", "ACTA\nWRITE_EVAL\nPAUSE\nAPEXII\nREF_SHELX\nSADABS\n");
  auto r = run_tessor({}, "x\n2\njob\n\n");
  EXPECT_EQ(r.status, 0);
  const std::string& s = r.screen;
  const std::size_t ruler = s.find(std::string(68, '%'));
  ASSERT_NE(ruler, std::string::npos) << s;
  const std::size_t apex = s.find("'APEXII, Bruker-AXS'", ruler);
  const std::size_t eval = s.find("_computing_data_collection", ruler);
  const std::size_t sadabs = s.find("_exptl_absorpt_correction_type", ruler);
  const std::size_t pause = s.find("Press <Enter> key to continue.", ruler);
  EXPECT_LT(apex, eval) << s;
  EXPECT_LT(eval, sadabs) << s;
  EXPECT_LT(sadabs, pause) << s;
  EXPECT_EQ(s.find("SHELX PROGRAMS"), std::string::npos) << s;  // no batch step
  EXPECT_NE(read_file("tessor.cif").find("'APEXII, Bruker-AXS'"), std::string::npos);

  // Without CIF output the step lists nothing.
  write_file("job.qbf", "APEX\nEVAL\n");
  r = run_tessor({}, "x\n2\njob\n");
  EXPECT_EQ(r.screen.find("DATA COLLECTION"), std::string::npos) << r.screen;
  EXPECT_EQ(r.screen.find("COMPUTER PROGRAMS USED"), std::string::npos) << r.screen;

  // An archive input with a D8 VENTURE Mo of the settings.
  fs::remove("tessor.cif");
  write_file("tessor.ini", "[DEVICE]\ndiffractometer = D8V_MO\n");
  write_file("archive.cif", read_file(std::string(BRTL_TEST_DATA) + "/cif/hashizume.cif"));
  r = run_tessor({}, "x\n2\narchive.cif\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(count_of(r.screen, "DATA COLLECTION"), 1) << r.screen;
  EXPECT_NE(r.screen.find("_diffrn_measurement_device_type   'D8 VENTURE Bruker AXS'"), std::string::npos);
}

// Only the fourteen codes, in upper case, give a block.
TEST(ReferenceCodes, OtherCodesWriteNothing) {
  tessor::TESSOR_INIT();
  tessor_test::Screen screen;
  for (const char* code : {"apex", "APEX2", "AP", "ABS_CRYSALIS_X", "", "SIR "}) {
    const std::string before = screen.text();
    tessor::WRITE_REF(code);
    if (std::string(code) == "SIR ")
      EXPECT_NE(screen.text(), before);  // trailing blanks do not count
    else
      EXPECT_EQ(screen.text(), before) << code;
  }
}

// An appended file that cannot take the lines is reported and the close
// tells the failure; a file whose folder is missing cannot be opened.
TEST(ReferenceCodes, AppendFailuresAreReported) {
  tessor::TESSOR_INIT();
  tessor_test::Screen screen;
  if (brtl_test::make_full_device("full")) {
    ASSERT_TRUE(tessor::OPEN_CIF_OUTPUT_APPEND("full"));
    tessor::CIF_OUT("_diffrn_source x");
    EXPECT_FALSE(tessor::CLOSE_CIF_OUTPUT());
    EXPECT_NE(screen.text().find("  ! The CIF file full cannot be written !"), std::string::npos) << screen.text();
  }
  EXPECT_FALSE(tessor::OPEN_CIF_OUTPUT_APPEND("no_such_folder/tessor.cif"));
  EXPECT_FALSE(tessor::CIF_OUTPUT_IS_OPEN());
  EXPECT_NE(screen.text().find("  ! The CIF file no_such_folder/tessor.cif cannot be opened for appending !"),
            std::string::npos);
}

// The APEX block whole, as the layout gives it: on the screen the item
// names in 34 columns, in tessor.cif the section heading and 35 columns,
// the preset's values as they stand.
TEST_F(References, ApexBlockWhole) {
  const std::string screen = run("REF_APEX CIF");
  const std::vector<std::pair<std::string, std::string>> items = {
      {"_diffrn_measurement_device_type", "'APEXII, Bruker-AXS'"},
      {"_diffrn_measurement_method", "'CCD rotation images, thin slices'"},
      {"_diffrn_radiation_wavelength", "0.71073"},
      {"_diffrn_radiation_type", "MoK\\a"},
      {"_diffrn_radiation_source", "'fine-focus sealed tube'"},
      {"_diffrn_radiation_monochromator", "graphite"},
      {"_diffrn_radiation_probe", "x-ray"},
      {"_diffrn_detector", "'CCD plate'"},
      {"_diffrn_detector_area_resol_mean", "?"}};
  auto padded = [](const std::string& name, std::size_t width) { return name + std::string(width - name.size(), ' '); };
  std::vector<std::string> shown = {" ", " ", dashes,
                                    "#                   DATA COLLECTION                                          #",
                                    dashes, " "};
  for (const auto& [name, value] : items) shown.push_back(padded(name, 34) + value);
  shown.push_back(" ");  // the next echo's empty line
  EXPECT_EQ(block_of(screen, "REF_APEX CIF"), shown) << screen;

  std::string file = "\n#" + std::string(78, '-') + "#\n#" + std::string(31, ' ') + "DATA COLLECTION" +
                     std::string(32, ' ') + "#\n#" + std::string(78, '-') + "#\n \n";
  for (const auto& [name, value] : items) file += padded(name, 35) + value + "\n";
  EXPECT_EQ(read_file("tessor.cif"), file + "\n");
}
