// Plover driven through its window: menu commands, the form, dialogs
// answered by the test kit, and the plotting program found as a recording
// stand-in first on PATH.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BRTL_Diffraction_Patterns_files.h"
#include "brtl_bounds.h"
#include "brtl_kit_test_util.h"
#include "brtl_test_run.h"
#include "brtl_units.h"
#include "kit.h"
#include "kit_test.h"
#include "kit_textfit.h"
#include "plover.h"
#include "plover_window.h"
#include "sf_oracle.h"

namespace fs = std::filesystem;
using namespace plover;

namespace {

const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

class PloverWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::WInitialise();
    kit::test::reset();
    folder = fs::current_path();
    supercell_seed = 7u;
    Set_OS_Tag();
    Open_Plover_Window();
    start_job();
    Set_Job_Controls(0);
  }
  void TearDown() override { fs::current_path(folder); }
  bool command(int id) {
    kit::WIN_MESSAGE m;
    m.value1 = id;
    return dispatch(kit::MenuSelect, m);
  }
  void open_template() {
    kit::test::queue_file((folder / "SrTiO3_Template.qbf").string());
    ASSERT_TRUE(command(cmd_template));
    ASSERT_TRUE(fs::exists(folder / "SrTiO3_Template.qbf"));
  }
  std::string field(int id) {
    std::string s;
    kit::WDialogSelect(102);
    kit::WDialogGetString(id, s);
    return s;
  }
  // The plotting program's runs: its arguments, each in brackets.
  std::string plotted(std::size_t n) {
    std::string all;
    for (const std::string& l : plotter.lines(n)) all += l.substr(l.find('|') + 1, l.rfind('|') - l.find('|') - 1) + "\n";
    return all;
  }
  fs::path folder;
  brtl_test::Stand_Ins plotter{{"vireo-2006"}};
};

TEST_F(PloverWindow, StartsWithTheJobCommandsGreyed) {
  for (int id : {cmd_close, cmd_save, cmd_save_as, cmd_print, cmd_calculate})
    EXPECT_EQ(kit::WMenuGetState(id, kit::ItemEnabled), 0) << id;
  for (int id : {cmd_new, cmd_template, cmd_open, cmd_exit, cmd_view})
    EXPECT_EQ(kit::WMenuGetState(id, kit::ItemEnabled), 1) << id;
  kit::WDialogSelect(102);
  EXPECT_EQ(kit::WDialogGetFieldState(1002), kit::FieldDisabled);
  // Exit ends the loop, Print, Manual and About do nothing.
  EXPECT_TRUE(command(cmd_print));
  EXPECT_TRUE(command(cmd_about));
  EXPECT_FALSE(command(cmd_exit));
}

// A template saved under a name with two full stops: the code is the whole
// stem (the name less the extension its last full stop starts), so the
// pattern file, the listing and the job file Save writes are that name's,
// not those of another job that shares its first full stop.
TEST_F(PloverWindow, ATemplateNamedWithTwoFullStopsKeepsItsWholeStem) {
  kit::test::queue_file((folder / "NaCl_2.5GPa.qbf").string());
  ASSERT_TRUE(command(cmd_template));
  ASSERT_TRUE(fs::exists(folder / "NaCl_2.5GPa.qbf"));
  EXPECT_EQ(std::string(job.code.trimmed()), "NaCl_2.5GPa");
  EXPECT_EQ(std::string(job.pattern_file.trimmed()), "NaCl_2.5GPa_plovet.dat");
  EXPECT_NE(brtl_test::read_file((folder / "NaCl_2.5GPa.qbf").string()).find("NaCl_2.5GPa_plovet.dat"),
            std::string::npos);
  EXPECT_TRUE(command(cmd_save));
  EXPECT_FALSE(fs::exists(folder / "NaCl_2.qbf"));
}

// Cancelled dialogs leave the program, the job and the form as they were.
TEST_F(PloverWindow, CancelledOpenAndTemplateDoNothing) {
  kit::test::queue_file("");
  EXPECT_TRUE(command(cmd_open));
  kit::test::queue_file("");
  EXPECT_TRUE(command(cmd_template));
  EXPECT_EQ(Job_Status, 0);
  EXPECT_EQ(kit::WMenuGetState(cmd_calculate, kit::ItemEnabled), 0);
  open_template();
  const std::string title = field(1002);
  kit::test::queue_file("");
  EXPECT_TRUE(command(cmd_open));
  EXPECT_EQ(field(1002), title);
  EXPECT_EQ(std::string(job.code.trimmed()), "SrTiO3_Template");
}

// A file that cannot be read gives the library's message naming it, and the
// job, its name and the form stay as they were.
TEST_F(PloverWindow, UnreadableFileKeepsJobAndForm) {
  open_template();
  std::ofstream(folder / "empty.qbf").flush();
  kit::test::queue_file((folder / "empty.qbf").string());
  kit::test::queue_answer(kit::test::Answer::OK);
  EXPECT_TRUE(command(cmd_open));
  ASSERT_EQ(brtl_test::kit_box_texts().size(), 1u);
  EXPECT_NE(brtl_test::kit_box_texts()[0].find("empty.qbf"), std::string::npos) << brtl_test::kit_box_texts()[0];
  EXPECT_EQ(std::string(job.code.trimmed()), "SrTiO3_Template");
  EXPECT_EQ(job.atoms.Atom_Count, 3);
  EXPECT_FLOAT_EQ(job.cell.Cell[0], 3.9f);
  EXPECT_EQ(field(1013), "P m -3 m");
  EXPECT_EQ(Job_Status, 0);
}

// A job file whose name is taken by a folder, by a link to a full device
// (a node of the test's own), by a FIFO or by a link that leads nowhere or
// loops is not read: one box naming it as what it is, the job and the form
// as they were, and the run ends with status 1 naming it.
TEST_F(PloverWindow, AJobFileThatIsNoFileIsRefusedAndFailsTheRun) {
  open_template();
  if (!brtl_test::make_full_device((folder / "full").string())) GTEST_SKIP() << "no device node can be made here";
  struct Case {
    std::string name;
    std::function<void(const fs::path&)> place;
    std::string is;
  };
  const std::vector<Case> cases = {
      {"folder.qbf", [](const fs::path& p) { fs::create_directory(p); }, " is a folder, not a file"},
      {"device.qbf", [this](const fs::path& p) { fs::create_symlink(folder / "full", p); }, " is a device, not a file"},
      {"pipe.qbf", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }, " is a FIFO, not a file"},
      {"dangling.qbf", [](const fs::path& p) { fs::create_symlink("gone.qbf", p); },
       " is a link to a file that does not exist"},
      {"loop.qbf", [](const fs::path& p) { fs::create_symlink(p.filename(), p); }, " is a link that loops"},
  };
  for (const auto& [name, place, is] : cases) {
    SCOPED_TRACE(name);
    kit::test::clear_transcript();
    brtl::units::clear_write_fault();
    place(folder / name);
    kit::test::queue_file((folder / name).string());
    kit::test::queue_answer(kit::test::Answer::OK);
    EXPECT_TRUE(command(cmd_open));
    ASSERT_EQ(brtl_test::kit_box_texts().size(), 1u);
    EXPECT_EQ(brtl_test::kit_box_texts()[0], "The file " + name + is + "!");
    EXPECT_EQ(std::string(job.code.trimmed()), "SrTiO3_Template");
    EXPECT_EQ(field(1013), "P m -3 m");
    EXPECT_EQ(Job_Status, 0);
    EXPECT_EQ(brtl::units::write_fault_message(), "Error opening file " + name + " for writing");
    EXPECT_EQ(brtl::units::end_status(0), 1);
  }
  EXPECT_TRUE(fs::is_character_file(folder / "full"));
  brtl::units::clear_write_fault();
}

// The template with `extra` lines before its atoms, as a job of its own.
void job_with(const fs::path& file, const fs::path& from, const std::string& extra, const std::string& atom = {}) {
  std::ifstream in(from);
  std::ofstream out(file);
  bool put = false;
  for (std::string line; std::getline(in, line);) {
    if (!put && line.rfind("Atom", 0) == 0) {
      out << extra;
      put = true;
      if (!atom.empty()) line = atom;
    }
    out << line << "\n";
  }
}

// OCC_TYPE other than 0 or 1, or given twice: one box with the cause and
// the line, and the job and the form stay as they were.
TEST_F(PloverWindow, ABadOrRepeatedOccTypeIsOneBoxWithItsLine) {
  open_template();
  const fs::path from = folder / "SrTiO3_Template.qbf";
  const struct {
    const char* extra;
    const char* said;
  } cases[] = {{"OCC_TYPE 2\n", "Error reading OCC_TYPE (0: chemical occupancies, 1: site occupancies) at line 11: 2"},
               {"OCC_TYPE 0.5\n", "at line 11: 0.5"},
               {"OCC_TYPE -1\n", "at line 11: -1"},
               {"OCC_TYPE 1\nOCC_TYPE 0\n", "line 12): OCC_TYPE is given twice (first at line 11)"},
               {"Pattern 10 0.05 120\n", "line 11): PATTERN is given twice (first at line 7)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extra);
    kit::test::clear_transcript();
    job_with(folder / "occ.qbf", from, c.extra);
    kit::test::queue_file((folder / "occ.qbf").string());
    kit::test::queue_answer(kit::test::Answer::OK);
    EXPECT_TRUE(command(cmd_open));
    const auto b = brtl_test::kit_box_texts();
    ASSERT_EQ(b.size(), 1u) << (b.empty() ? std::string() : b.back());
    EXPECT_NE(b[0].find(c.said), std::string::npos) << b[0];
    EXPECT_NE(b[0].find("occ.qbf"), std::string::npos) << b[0];
    EXPECT_EQ(std::string(job.code.trimmed()), "SrTiO3_Template");
    EXPECT_EQ(field(1013), "P m -3 m");
    EXPECT_EQ(Job_Status, 0);
  }
}

// An atom B past the one bound of B (8 pi^2 100 A^2), from the job file or
// typed into the form: refused with a box, nothing calculated, no listing
// with a field of asterisks.
TEST_F(PloverWindow, AnAtomBPastTheBoundIsRefusedFromTheFileAndTheForm) {
  open_template();
  job_with(folder / "hot.qbf", folder / "SrTiO3_Template.qbf", "",
           "Atom   Sr   Sr   0.5000  0.5000  0.5000  100000   1.000");
  kit::test::clear_transcript();
  kit::test::queue_file((folder / "hot.qbf").string());
  kit::test::queue_answer(kit::test::Answer::OK);
  EXPECT_TRUE(command(cmd_open));
  auto b = brtl_test::kit_box_texts();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_NE(b[0].find("hot.qbf"), std::string::npos) << b[0];
  EXPECT_NE(b[0].find("line 11"), std::string::npos) << b[0];
  EXPECT_NE(b[0].find("789.568"), std::string::npos) << b[0];
  EXPECT_EQ(std::string(job.code.trimmed()), "SrTiO3_Template");
  EXPECT_FLOAT_EQ(job.atoms.Atoms[0].Biso, 0.44f);

  // The same B typed into the form's atom grid.
  kit::test::clear_transcript();
  kit::WDialogSelect(102);
  kit::WGridPutCellReal(1034, 6, 1, 100000.0f);
  kit::test::queue_answer(kit::test::Answer::OK);
  EXPECT_TRUE(command(cmd_calculate));
  b = brtl_test::kit_box_texts();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_NE(b[0].find("Sr"), std::string::npos) << b[0];
  EXPECT_NE(b[0].find("789.568"), std::string::npos) << b[0];
  EXPECT_FALSE(fs::exists(folder / "SrTiO3_Template.powder"));
  EXPECT_TRUE(brtl_test::kit_commands().empty());
}

// An occupancy of a million typed into the form (whose counts and listing
// field no file could hold as meant) is refused as a file's is: one box
// names the atom, its row and the bound, and nothing is written or plotted.
TEST_F(PloverWindow, AFieldTheListingCannotHoldIsSaidAndNothingIsPlotted) {
  open_template();
  kit::test::clear_transcript();
  kit::WDialogSelect(102);
  kit::WGridPutCellReal(1034, 7, 1, 1.0e6f);
  kit::test::queue_answer(kit::test::Answer::OK);
  EXPECT_TRUE(command(cmd_calculate));
  const auto b = brtl_test::kit_box_texts();
  ASSERT_EQ(b.size(), 1u);
  // Held to the bound a file's occupancy is held to, before anything is
  // calculated or written.
  EXPECT_NE(b[0].find("The occupancy of atom Sr (row 1) is 1e+06: an occupancy is within +-1000"), std::string::npos)
      << b[0];
  EXPECT_FALSE(fs::exists(folder / "SrTiO3_Template_plovet.dat"));
  EXPECT_TRUE(brtl_test::kit_commands().empty());
}

// The site multiplicities of the atom table of a .powder listing, in order.
std::vector<int> listed_multiplicities(const std::string& file) {
  std::ifstream in(file);
  std::vector<int> m;
  std::string line;
  bool table = false;
  while (std::getline(in, line)) {
    if (line.find("Atom      Chem") != std::string::npos) {
      table = true;
      std::getline(in, line);  // the rule under the heading
      continue;
    }
    if (!table) continue;
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.size() < 8) break;
    m.push_back(std::stoi(w[7]));
  }
  return m;
}

TEST_F(PloverWindow, TemplateFillsTheFormAndTheCalculationStartsThePlotter) {
  open_template();
  EXPECT_EQ(field(1002), "Powder diffraction pattern calculation for SrTiO3");
  EXPECT_EQ(field(1013), "P m -3 m");
  EXPECT_EQ(field(1045), "SrTiO3_Template_plovet.dat");
  int n = 0, radio = 0;
  kit::WDialogGetInteger(1033, n);
  kit::WDialogGetRadioButton(1014, radio);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(radio, 2);  // neutrons
  EXPECT_EQ(kit::WInfoGridRows(1034), 5);
  EXPECT_EQ(kit::WGridGetStateCell(1034, 1, 4), kit::FieldReadOnly);
  EXPECT_EQ(kit::WMenuGetState(cmd_calculate, kit::ItemEnabled), 1);

  EXPECT_TRUE(command(cmd_calculate));
  EXPECT_EQ(Job_Status, 0);
  EXPECT_TRUE(fs::exists("SrTiO3_Template_plovet.dat"));
  EXPECT_TRUE(fs::exists("SrTiO3_Template.powder"));
  // Sr 1a, Ti 1b, O 3d of P m -3 m.
  EXPECT_EQ(listed_multiplicities("SrTiO3_Template.powder"), (std::vector<int>{1, 1, 3}));
  ASSERT_EQ(brtl_test::kit_commands().size(), 1u);
  EXPECT_EQ(brtl_test::kit_commands()[0], (std::vector<std::string>{"vireo-2006", "SrTiO3_Template_plovet.dat"}));
  EXPECT_EQ(plotted(1), "[SrTiO3_Template_plovet.dat]\n");
}

// The project's rutile CIF with the cell edge c set to `c` and the group `group`.
std::string rutile_cif(const std::string& c, const std::string& group = "P 42/m n m",
                       const std::string& ab = "4.5937") {
  return "data_rutile\n_cell_length_a " + ab + "\n_cell_length_b " + ab + "\n_cell_length_c " + c +
         "\n_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
         "_symmetry_space_group_name_H-M '" + group + "'\n"
         "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
         "_atom_site_fract_z\n_atom_site_B_iso_or_equiv\n_atom_site_occupancy\n"
         "Ti1 Ti 0 0 0 0.42 1\nO1 O 0.3048 0.3048 0 0.60 1\n";
}

// A CIF whose cell makes none: refused at Open, at once, with a box naming
// the item's line; the job and the form stay as they were.
TEST_F(PloverWindow, ACifCellThatMakesNoCellIsRefusedWithItsLine) {
  open_template();
  struct Case {
    std::string cif;
    const char* says;
    int line;
  };
  std::string gamma180 = rutile_cif("2.9587");
  gamma180.replace(gamma180.find("_cell_angle_gamma 90"), 20, "_cell_angle_gamma 180");
  const Case cases[] = {
      {rutile_cif("nan"), "_cell_length_c: not a number: nan", 4},
      {rutile_cif("inf"), "_cell_length_c: not a number: inf", 4},
      {rutile_cif("1e30"), "_cell_length_c: cell edge 1e+30 is not a length between 0.1 and 10000 A", 4},
      {rutile_cif("-2.9587"), "_cell_length_c: cell edge -2.9587 is not", 4},
      {gamma180, "_cell_angle_gamma: cell angle 180 is not between 0 and 180 degrees", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const std::size_t before = brtl_test::kit_box_texts().size();
    std::ofstream(folder / "rutile.cif") << c.cif;
    kit::test::queue_file((folder / "rutile.cif").string());
    kit::test::queue_answer(kit::test::Answer::OK);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(command(cmd_open));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    auto boxes = brtl_test::kit_box_texts();
    boxes.erase(boxes.begin(), boxes.begin() + static_cast<std::ptrdiff_t>(before));
    ASSERT_EQ(boxes.size(), 1u);
    // The structure reader's refusal names the file, the line and the item.
    EXPECT_NE(boxes[0].find("file rutile.cif, line " + std::to_string(c.line) + ", " + c.says), std::string::npos)
        << boxes[0];
    EXPECT_EQ(std::string(job.code.trimmed()), "SrTiO3_Template");
    EXPECT_FLOAT_EQ(job.cell.Cell[2], 3.9f);
    EXPECT_EQ(field(1013), "P m -3 m");
  }
}

// A cell so long that the reflections within the pattern's range pass the
// bound: the calculation is refused at once with a box naming the cell,
// nothing is written, no plotter starts and the window goes on.
TEST_F(PloverWindow, ACellWithTooManyReflectionsIsRefusedBeforeTheCalculation) {
  for (const char* c : {"2000", "10000"}) {
    SCOPED_TRACE(c);
    const std::size_t before = brtl_test::kit_box_texts().size();
    std::ofstream(folder / "rutile.cif") << rutile_cif(c, "P 42/m n m", "2000");
    kit::test::queue_file((folder / "rutile.cif").string());
    ASSERT_TRUE(command(cmd_open));
    ASSERT_EQ(Job_Status, 0);
    kit::test::queue_answer(kit::test::Answer::OK);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(command(cmd_calculate));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    auto boxes = brtl_test::kit_box_texts();
    boxes.erase(boxes.begin(), boxes.begin() + static_cast<std::ptrdiff_t>(before));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Too many reflections: about ", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find(" for the cell 2000 2000 " + brtl::short_number(std::stof(c)) +
                            " 90 90 90 up to sin(theta)/lambda "),
              std::string::npos)
        << boxes[0];
    EXPECT_NE(boxes[0].find("(at most 5000000)\n(file rutile.cif)"), std::string::npos) << boxes[0];
    EXPECT_EQ(Job_Status, 0);
    EXPECT_TRUE(brtl_test::kit_commands().empty());
    EXPECT_FALSE(fs::exists("rutile.powder"));
  }
  // An edge beyond 10000 A is refused by the structure reader when the file
  // is opened, with its line and item.
  const std::size_t before = brtl_test::kit_box_texts().size();
  std::ofstream(folder / "rutile.cif") << rutile_cif("65536");
  kit::test::queue_file((folder / "rutile.cif").string());
  kit::test::queue_answer(kit::test::Answer::OK);
  command(cmd_open);
  const auto boxes = brtl_test::kit_box_texts();
  ASSERT_GT(boxes.size(), before);
  EXPECT_NE(boxes.back().find("line 4, _cell_length_c: cell edge 65536 is not a length between 0.1 and 10000 A"),
            std::string::npos)
      << boxes.back();
}

// On a machine short of memory a job within the bound whose reflection list
// cannot be had ends the command with a box; the window goes on.
TEST_F(PloverWindow, CalculationUnderAMemoryLimitEndsWithABox) {
  if (brtl_test::address_sanitizer) GTEST_SKIP() << "no address-space limit under the address sanitizer";
  if (!brtl_test::in_memory_limited_run()) {
    EXPECT_EQ(brtl_test::rerun_under_memory_limit(), 0);
    return;
  }
  std::ofstream(folder / "rutile.cif") << rutile_cif("2.9587", "P 1");
  kit::test::queue_file((folder / "rutile.cif").string());
  ASSERT_TRUE(command(cmd_open));
  // A cubic cell such that some 4.5 million reflections lie within s_max: a
  // list of 280 MB in P 1.
  const double s = job.rec.s_max;
  const std::string a = std::to_string(std::cbrt(4.5e6 / (4.18879 * 8.0 * s * s * s)));
  std::ofstream(folder / "rutile.cif") << rutile_cif(a, "P 1", a);
  kit::test::queue_file((folder / "rutile.cif").string());
  ASSERT_TRUE(command(cmd_open));
  ASSERT_EQ(Job_Status, 0);
  ASSERT_TRUE(brtl_test::limit_memory_growth(150u << 20));
  kit::test::queue_answer(kit::test::Answer::OK);
  EXPECT_TRUE(command(cmd_calculate));
  EXPECT_EQ(brtl_test::kit_box_texts(), std::vector<std::string>{"Not enough memory to carry out the command."});
  EXPECT_EQ(Job_Status, 0);
  EXPECT_TRUE(brtl_test::kit_commands().empty());
}

// A pattern name with blanks reaches the plotting program as one argument.
TEST_F(PloverWindow, PatternNameWithBlanksIsOneArgument) {
  open_template();
  kit::WDialogPutString(1045, "my pattern");
  kit::test::queue_answer(kit::test::Answer::OK);  // the box naming the file
  EXPECT_TRUE(command(cmd_calculate));
  ASSERT_EQ(brtl_test::kit_commands().size(), 1u);
  EXPECT_EQ(brtl_test::kit_commands()[0], (std::vector<std::string>{"vireo-2006", "my pattern.dat"}));
  EXPECT_EQ(plotted(1), "[my pattern.dat]\n");
}

TEST_F(PloverWindow, PatternFileNames) {
  open_template();
  struct Case {
    const char* typed;
    const char* name;
  };
  for (const Case& c : {Case{"", "SrTiO3_Template_plovet.dat"}, Case{"a.DAT", "a.DAT.dat"},
                        Case{"b.dat.old", "b.dat.old"}, Case{"c", "c.dat"}}) {
    kit::WDialogPutString(1045, c.typed);
    ASSERT_TRUE(Get_Job_From_Dialog());
    EXPECT_EQ(std::string(job.pattern_file.trimmed()), c.name) << c.typed;
  }
}

// A POWfile name is bytes, as every Linux file name: one that is no UTF-8
// (a Latin-1 letter) is the name the pattern is written under and the name
// the plotter is started on, byte for byte.
TEST_F(PloverWindow, APatternNameThatIsNoUtf8IsWrittenUnderItsOwnBytes) {
  open_template();
  const std::string name = "caf\xe9_pattern.dat";
  {
    std::ifstream in(folder / "SrTiO3_Template.qbf");
    std::ofstream out(folder / "latin.qbf", std::ios::binary);
    for (std::string line; std::getline(in, line);)
      out << (line.rfind("POWfile", 0) == 0 ? "POWfile " + name : line) << "\n";
  }
  kit::test::clear_transcript();
  kit::test::queue_file((folder / "latin.qbf").string());
  EXPECT_TRUE(command(cmd_open));
  EXPECT_TRUE(brtl_test::kit_box_texts().empty());
  EXPECT_EQ(field(1045), name);
  kit::test::queue_answer(kit::test::Answer::OK);  // the box naming the file
  EXPECT_TRUE(command(cmd_calculate));
  EXPECT_EQ(Job_Status, 0);
  EXPECT_TRUE(fs::exists(folder / name));
  EXPECT_FALSE(fs::exists(folder / "caf\xef\xbf\xbd_pattern.dat"));
  ASSERT_EQ(brtl_test::kit_commands().size(), 1u);
  EXPECT_EQ(brtl_test::kit_commands()[0], (std::vector<std::string>{"vireo-2006", name}));
}

TEST_F(PloverWindow, MissingPlotterGivesTheStartFailureBox) {
  open_template();
  plotter.remove("vireo-2006");
  plotter.only_stand_ins();
  kit::test::queue_answer(kit::test::Answer::OK);
  EXPECT_TRUE(command(cmd_calculate));
  const auto b = brtl_test::kit_box_texts();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_NE(b[0].find("vireo-2006"), std::string::npos) << b[0];
}

TEST_F(PloverWindow, FormChecksKeepJobAndForm) {
  open_template();
  kit::WDialogPutInteger(1033, 0);
  kit::test::queue_answer(kit::test::Answer::OK);
  EXPECT_TRUE(command(cmd_calculate));
  kit::WDialogPutInteger(1033, 3);
  kit::WGridPutCellString(1004, 2, 1, "abc");
  kit::test::queue_answer(kit::test::Answer::OK);
  EXPECT_TRUE(command(cmd_save));
  kit::WGridPutCellReal(1004, 2, 1, 3.9f);
  kit::WGridPutCellString(1019, 2, 1, "");
  kit::test::queue_answer(kit::test::Answer::OK);
  EXPECT_TRUE(command(cmd_close));
  EXPECT_EQ(brtl_test::kit_box_texts(), (std::vector<std::string>{"No atoms was defined!", "Problems reading cell parameters!",
                                                   "Problem reading Thmin, Step, Thmax parameters!"}));
  EXPECT_EQ(Job_Status, 0);  // set back by the loop
  EXPECT_EQ(field(1002), "Powder diffraction pattern calculation for SrTiO3");
  EXPECT_EQ(kit::WMenuGetState(cmd_calculate, kit::ItemEnabled), 1);
  EXPECT_TRUE(brtl_test::kit_commands().empty());
}

TEST_F(PloverWindow, AtomCountChangesTheGrid) {
  command(cmd_new);
  kit::WDialogSelect(102);
  kit::WDialogPutInteger(1033, 3);
  kit::WIN_MESSAGE m;
  m.value1 = 1033;
  m.value2 = 1002;  // focus elsewhere: ignored
  dispatch(kit::FieldChanged, m);
  EXPECT_EQ(kit::WDialogGetFieldState(1034), kit::FieldDisabled);
  m.value2 = 1033;
  dispatch(kit::FieldChanged, m);
  EXPECT_EQ(kit::WDialogGetFieldState(1034), kit::FieldEnabled);
  EXPECT_EQ(kit::WInfoGridRows(1034), 9);
  EXPECT_EQ(kit::WGridGetStateCell(1034, 7, 3), kit::FieldEnabled);
  EXPECT_EQ(kit::WGridGetStateCell(1034, 1, 4), kit::FieldReadOnly);
  kit::WDialogPutInteger(1033, 12);
  m.value1 = m.value2 = 1033;
  dispatch(kit::FieldChanged, m);
  EXPECT_EQ(kit::WInfoGridRows(1034), 12);
}

// A job of more atoms than the form's 100 rows (a P 1 file of a molecular
// crystal): the rows show the first 100 and the label beside the count says
// so; the job read from the form holds every atom, the rows as edited and
// the others as read.  A count changed on the form is the rows' alone.
// (The form handed back its first 100 atoms to Calculate and Save.)
TEST_F(PloverWindow, AJobOfMoreAtomsThanRowsKeepsThemAll) {
  std::string text = "Title  104 atoms\nCell  10 11 12 90 90 90\nSpgr  P 1\nJobtype   X-rays\nLambda  1.54056\n"
                    "Pattern 10.00 0.02 60.00\nOCC_TYPE 1\n";
  for (int i = 0; i < 104; ++i)
    text += "Atom C" + std::to_string(i) + " C " + std::to_string(0.009 * i) + " 0.1 0.2 1.0 1.0\n";
  brtl_test::write_file((folder / "many.qbf").string(), text);
  kit::test::queue_file((folder / "many.qbf").string());
  ASSERT_TRUE(command(cmd_open));
  ASSERT_EQ(job.atoms.Atom_Count, 104);
  int n = 0;
  kit::WDialogSelect(102);
  kit::WDialogGetInteger(1033, n);
  EXPECT_EQ(n, 100);
  EXPECT_EQ(field(1047), "100 of 104 atoms shown, all used");
  kit::WGridPutCellReal(1034, 6, 1, 2.5f, "(F8.3)");
  ASSERT_TRUE(Get_Job_From_Dialog());
  ASSERT_EQ(job.atoms.Atom_Count, 104);
  EXPECT_FLOAT_EQ(job.atoms.Atoms[0].Biso, 2.5f);
  EXPECT_EQ(std::string(job.atoms.Atoms[103].Label.trimmed()), "C103");
  EXPECT_NEAR(job.atoms.Atoms[103].Coords[0], 0.927f, 1e-6);
  // The count changed on the form: its rows alone, the label blank.
  kit::WDialogPutInteger(1033, 99);
  kit::WIN_MESSAGE m;
  m.value1 = m.value2 = 1033;
  dispatch(kit::FieldChanged, m);
  EXPECT_EQ(field(1047), "");
  ASSERT_TRUE(Get_Job_From_Dialog());
  EXPECT_EQ(job.atoms.Atom_Count, 99);
}

// The supercell through the form: the tick enables its fields, and the
// calculation lists the generated atoms.
TEST_F(PloverWindow, SupercellFromTheForm) {
  open_template();
  kit::WDialogSelect(102);
  EXPECT_EQ(kit::WDialogGetFieldState(1031), kit::FieldDisabled);
  kit::WDialogPutCheckBox(1037, 1);
  kit::WIN_MESSAGE m;
  m.value1 = m.value2 = 1037;
  dispatch(kit::FieldChanged, m);
  for (int f : {1031, 1028, 1036}) EXPECT_EQ(kit::WDialogGetFieldState(f), kit::FieldEnabled) << f;
  kit::WDialogPutReal(1031, 0.1f);
  kit::WGridPutCellInteger(1028, 1, 1, 2);
  kit::WDialogPutCheckBox(1036, 1);
  EXPECT_TRUE(command(cmd_calculate));
  EXPECT_EQ(Job_Status, 0);
  EXPECT_TRUE(job.supercell && job.save_atoms);
  EXPECT_EQ(job.n1, 2);
  EXPECT_EQ(work.atoms.Atom_Count, 10);
  std::ifstream in("SrTiO3_Template.powder");
  const std::string listing((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(listing.find("    Tilwen :   2 x   1 x   1"), std::string::npos);
  EXPECT_NE(listing.find("Sr_010000"), std::string::npos);
  // Every generated atom is a P 1 atom of multiplicity 1.
  EXPECT_EQ(listed_multiplicities("SrTiO3_Template.powder"), std::vector<int>(10, 1));
}

// A value of the form beyond the bound a job file's value meets is refused
// with its box and nothing is calculated (a supercell multiple of 0 gave a
// listing of an infinite reciprocal cell, a wavelength of 0 a pattern
// without a peak, with status 0); the bounds themselves are taken.
TEST_F(PloverWindow, FormValuesBeyondTheBoundsOfAJobFileAreRefused) {
  struct Case {
    std::function<void()> put;
    const char* said;  // "": calculated
  };
  const auto supercell = [this](float box, int n1) {
    kit::WDialogPutCheckBox(1037, 1);
    kit::WIN_MESSAGE m;
    m.value1 = m.value2 = 1037;
    dispatch(kit::FieldChanged, m);
    kit::WDialogPutReal(1031, box);
    kit::WGridPutCellInteger(1028, 1, 1, n1);
  };
  const Case cases[] = {
      {[&] { supercell(0.1f, 0); }, "The Tilwen dimension 0 is not from 1 to 200!"},
      {[&] { supercell(0.1f, 201); }, "The Tilwen dimension 201 is not from 1 to 200!"},
      {[&] { supercell(1.5f, 2); }, "The random distortion parameter 1.5 is not between 0 and 1!"},
      {[] { kit::WDialogPutReal(1017, 0.0f); }, "The wavelength 0 is not between 0.01 and 100 A!"},
      {[] { kit::WDialogPutReal(1017, 101.0f); }, "The wavelength 101 is not between 0.01 and 100 A!"},
      {[] { kit::WGridPutCellReal(1018, 3, 1, 2000.0f); }, "The UVWX value 2000 is not between -1000 and 1000!"},
      {[] { kit::WGridPutCellReal(1019, 3, 1, 200.0f); }, "The 2theta 200 is not between 0 and 180 degrees!"},
      {[] { kit::WGridPutCellReal(1019, 2, 1, 0.0f); }, "The step 0 is not above 0 and below 180 degrees!"},
      {[] { kit::WDialogPutReal(1023, 2e9f); }, "The background level 2e+09 is not between -1e9 and 1e9!"},
      {[] { kit::WDialogPutReal(1038, -1.0f); }, "The size -1 is not between 0 and 1e9 A!"},
      {[&] { supercell(1.0f, 1); }, ""},
      {[] { kit::WDialogPutReal(1017, 100.0f); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    open_template();
    fs::remove(folder / "SrTiO3_Template.powder");
    kit::WDialogSelect(102);
    // The template's form: no supercell (the case before may have set it).
    kit::WDialogPutCheckBox(1037, 0);
    kit::WIN_MESSAGE m;
    m.value1 = m.value2 = 1037;
    dispatch(kit::FieldChanged, m);
    c.put();
    kit::test::clear_transcript();
    if (*c.said) kit::test::queue_answer(kit::test::Answer::OK);
    EXPECT_TRUE(command(cmd_calculate));
    const auto b = brtl_test::kit_box_texts();
    if (*c.said) {
      EXPECT_EQ(b, std::vector<std::string>{c.said});
      EXPECT_FALSE(fs::exists(folder / "SrTiO3_Template.powder"));
      EXPECT_TRUE(brtl_test::kit_commands().empty());
    } else {
      EXPECT_TRUE(b.empty()) << b.front();
      EXPECT_TRUE(fs::exists(folder / "SrTiO3_Template.powder"));
    }
  }
}

TEST_F(PloverWindow, SaveAsAsksForANameAndCloseClearsTheForm) {
  open_template();
  kit::test::queue_file((folder / "copy.qbf").string());
  EXPECT_TRUE(command(cmd_save_as));
  EXPECT_TRUE(fs::exists(folder / "copy.qbf"));
  EXPECT_TRUE(job.code.trimmed().empty());
  // Save asks again while the code is blank; Close saves, then clears.
  kit::test::queue_file((folder / "again.qbf").string());
  EXPECT_TRUE(command(cmd_close));
  EXPECT_TRUE(fs::exists(folder / "again.qbf"));
  EXPECT_EQ(kit::WMenuGetState(cmd_save, kit::ItemEnabled), 0);
  EXPECT_EQ(field(1002), "");
}

// Save As onto the CIF opened (the structure the job was read from) is
// refused at the window: one box with the reason, the CIF byte for byte as
// it was, and the run's fault; the same form saved under another name is
// written.  (The job text replaced the CIF without a word.)
TEST_F(PloverWindow, SaveAsOntoTheCifOpenedIsRefusedAndTheCifStaysWhole) {
  fs::copy_file(std::string(PLOVER_TEST_DATA) + "/../../../../library/formats/tests/data/cod_TiO2_rutile.cif",
                folder / "TiO2_rutile.cif");
  const std::string cif = brtl_test::read_file("TiO2_rutile.cif");
  kit::test::queue_file((folder / "TiO2_rutile.cif").string());
  ASSERT_TRUE(command(cmd_open));
  ASSERT_EQ(Job_Status, 0);
  kit::test::clear_transcript();
  kit::test::queue_file((folder / "TiO2_rutile.cif").string());
  kit::test::queue_answer(kit::test::Answer::OK);
  EXPECT_TRUE(command(cmd_save_as));
  EXPECT_EQ(brtl_test::kit_box_texts(),
            std::vector<std::string>{"The job file TiO2_rutile.cif cannot be written (The output file TiO2_rutile.cif "
                                     "would replace the input file TiO2_rutile.cif)!"});
  EXPECT_EQ(brtl_test::read_file("TiO2_rutile.cif"), cif);
  EXPECT_TRUE(brtl::units::write_fault().has_value());
  brtl::units::clear_write_fault();
  kit::test::clear_transcript();
  kit::test::queue_file((folder / "rutile.qbf").string());
  EXPECT_TRUE(command(cmd_save_as));
  EXPECT_TRUE(brtl_test::kit_box_texts().empty()) << brtl_test::kit_box_texts().front();
  EXPECT_EQ(brtl_test::read_file("rutile.qbf").rfind("Title ", 0), 0u);
  EXPECT_EQ(brtl_test::read_file("TiO2_rutile.cif"), cif);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

// The powder intensities (multiplicity times |F|^2, summed over the
// reflections of one 2theta: the lists may split a form differently) of
// the last calculation against an oracle's (neutrons: the library's lengths
// are in 10^-12 cm, the oracle's in fm); the largest relative difference,
// weak lines held to a thousandth of the strongest, or infinity when the
// lines are not the same (the extinct reflections the list holds with F = 0
// are no lines).
double largest_difference(const std::vector<plover_test::Oracle>& o) {
  using Line = std::pair<double, double>;  // 2theta, intensity
  const auto lines_of = [](std::vector<Line> r) {
    std::sort(r.begin(), r.end());
    std::vector<Line> out;
    for (const Line& l : r)
      if (!out.empty() && l.first - out.back().first < 2e-3) out.back().second += l.second;
      else out.push_back(l);
    double top = 0.0;
    for (const Line& l : out) top = std::max(top, l.second);
    std::erase_if(out, [&](const Line& l) { return l.second < 1e-9 * top; });
    return out;
  };
  std::vector<Line> want, got;
  for (const auto& r : o) want.emplace_back(r.tth, r.mult * r.F * r.F);
  for (int i = 0; i < work.reflections.NRef; ++i) {
    const auto& r = work.reflections.Ref[static_cast<std::size_t>(i)];
    got.emplace_back(2.0 * std::asin(job.rec.lambda * r.Stl) * 180.0 / M_PI, r.Mult * 100.0 * r.Fcalc * r.Fcalc);
  }
  want = lines_of(want);
  got = lines_of(got);
  if (got.size() != want.size()) return HUGE_VAL;
  double top = 0.0;
  for (const Line& l : want) top = std::max(top, l.second);
  double worst = 0.0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (std::abs(got[i].first - want[i].first) > 2e-3) return HUGE_VAL;
    worst = std::max(worst, std::abs(got[i].second - want[i].second) / std::max(want[i].second, 1e-3 * top));
  }
  return worst;
}

// An atom of a CIF's anisotropic loop takes B = 8 pi^2 Ueq in the form and
// the job, and in the supercell: the structure reader gives it B = 0 beside
// its betas, the form rebuilt the atoms from B alone, and every pattern of
// a refined CIF had its high angles too strong with status 0 (the Ba of
// cod_BaTiO3.cif, whose Biso column holds 0.0000, among them).  Against
// cctbx with each such atom made isotropic with its Ueq (the B_ij of the
// database layout turned into U by cctbx).
TEST_F(PloverWindow, AnAnisotropicAtomTakesTheBOfItsUeq) {
  const std::string formats = std::string(PLOVER_TEST_DATA) + "/../../../../library/formats/tests/data/";
  // The form holds coordinates to four decimals, which moves the lines of
  // the larger cells by a few percent at most; a B of 0 for the anisotropic
  // atoms moved them by 18 %, 447 %, 156 % and 32 %.
  const struct {
    const char* name;
    std::string path;
    double within;
  } cases[] = {{"batio3", formats + "cod_BaTiO3.cif", 0.002},
               {"thpp", formats + "thpp.cif", 0.01},
               {"cu3182", formats + "cu3182sup1.cif", 0.08},
               {"imma", std::string(TESSOR_TEST_DATA) + "/report/imma.cif", 0.05},
               // The layout of inorganic databases: B(iso) "." and a B_ij loop
               // (the atoms took B = 0; the lines were 4 % off at 2theta 60).
               {"rutile_bij", formats + "dialect_bij.cif", 0.002}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path cif = folder / (std::string(c.name) + ".cif");
    fs::copy_file(c.path, cif, fs::copy_options::overwrite_existing);
    kit::test::clear_transcript();
    kit::test::queue_file(cif.string());
    ASSERT_TRUE(command(cmd_open));
    ASSERT_EQ(Job_Status, 0);
    kit::WDialogSelect(102);
    kit::WDialogPutRadioButton(1015);  // neutrons at the start wavelength, 1.56 A
    kit::WGridPutCellString(1019, 3, 1, "60");
    kit::WDialogPutString(1045, "");  // each CIF's pattern under its own name
    ASSERT_TRUE(command(cmd_calculate));
    ASSERT_EQ(Job_Status, 0);
    EXPECT_TRUE(kit::test::box_texts().empty()) << kit::test::box_texts().front();
    EXPECT_LT(largest_difference(plover_test::oracle(c.name, "aniso_oracle.txt")), c.within);
    if (std::string(c.name) == "rutile_bij") {
      // Ti's B: the mean of its B_ii, (0.47 + 0.47 + 0.30) / 3.
      std::string b;
      kit::WGridGetCellString(1034, 6, 1, b);
      EXPECT_NEAR(std::stod(b), (0.47 + 0.47 + 0.30) / 3.0, 1e-4);
    }
    if (std::string(c.name) != "batio3") continue;
    // The Ba's B in the form: 8 pi^2 of its Ueq, (2 x 0.0055 + 0.0108) / 3.
    std::string b;
    kit::WGridGetCellString(1034, 6, 1, b);
    EXPECT_NEAR(std::stod(b), 78.95684 * (2 * 0.0055 + 0.0108) / 3.0, 1e-4);
    // The supercell of one cell without displacement gives the same pattern.
    const std::vector<float> plain = work.pattern.Y_Calc;
    kit::WDialogPutCheckBox(1037, 1);
    kit::WIN_MESSAGE m;
    m.value1 = m.value2 = 1037;
    dispatch(kit::FieldChanged, m);
    kit::WDialogPutReal(1031, 0.0f);
    for (int k = 1; k <= 3; ++k) kit::WGridPutCellInteger(1028, k, 1, 1);
    ASSERT_TRUE(command(cmd_calculate));
    ASSERT_EQ(Job_Status, 0);
    ASSERT_EQ(work.pattern.Y_Calc.size(), plain.size());
    const float top = *std::max_element(plain.begin(), plain.end());
    for (std::size_t i = 0; i < plain.size(); ++i) ASSERT_NEAR(work.pattern.Y_Calc[i], plain[i], 1e-3f * top) << i;
  }
}

// A step saved from the form opens again as the step given: two decimals
// wrote 0.005 as "Pattern 5.00 0.00 120.00", a job that no longer opened
// ("the PATTERN step 0 is not above 0"), and 0.015 as 0.01 without a word.
TEST_F(PloverWindow, TheSavedStepOpensAgainAsGiven) {
  struct Case {
    const char* typed;    // the step typed into the form
    float step;
    const char* written;  // the step's field of the Pattern line
  };
  const Case cases[] = {{"0.005", 0.005f, "       0.005"},   {"0.015", 0.015f, "       0.015"},
                        {"0.05", 0.05f, "        0.05"},     {"0.0125", 0.0125f, "      0.0125"},
                        {"1.5", 1.5f, "        1.50"},       {"1e-12", 1.0e-12f, "       1e-12"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    open_template();
    kit::WDialogSelect(102);
    kit::WGridPutCellString(1019, 1, 1, "5");
    kit::WGridPutCellString(1019, 2, 1, c.typed);
    kit::WGridPutCellString(1019, 3, 1, "120");
    EXPECT_TRUE(command(cmd_save));
    EXPECT_EQ(Job_Status, 0);
    const std::string saved = brtl_test::read_file("SrTiO3_Template.qbf");
    const std::size_t at = saved.find("\nPattern");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(saved.substr(at + 1, saved.find('\n', at + 1) - at - 1),
              "Pattern         5.00" + std::string(c.written) + "      120.00");
    kit::test::clear_transcript();
    kit::test::queue_file((folder / "SrTiO3_Template.qbf").string());
    EXPECT_TRUE(command(cmd_open));
    EXPECT_TRUE(kit::test::box_texts().empty()) << kit::test::box_texts().front();
    EXPECT_EQ(job.rec.step, c.step);
    EXPECT_FLOAT_EQ(job.rec.thmin, 5.0f);
    EXPECT_FLOAT_EQ(job.rec.thmax, 120.0f);
  }
}

// Plover's example job with each line that begins with one of `keys`
// replaced by the line given for it, as `file` in the test's folder.
void example_job_with(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& keys) {
  std::ifstream in(std::string(PLOVER_TEST_DATA) + "/nacl_xray.qbf");
  std::ofstream out(file);
  for (std::string line; std::getline(in, line);) {
    for (const auto& [key, with] : keys)
      if (line.rfind(key, 0) == 0) line = with;
    out << line << "\n";
  }
}

// The first line of a text that begins with `head`, "" none.
std::string line_of(const std::string& text, const std::string& head) {
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (l.rfind(head, 0) == 0) return l;
  return {};
}

// The calculator's job (its README's nacl.qbf: TITL, WAVE, CONN, GEN_HKL,
// ... beside the structure) is another program's file: Plover's Save over
// it, and over such a job beside a CIF opened, leaves it byte for byte and
// writes the job where the user chooses (the dialog proposes no name and
// says why); the job written states its occupancies as site-weighted
// (OCC_TYPE 1), each read back as the job holds it (1/48 of F m -3 m is
// no 0.0208), and is the job Save writes from then on.  A job Plover wrote
// itself is replaced without a dialog; a dialog cancelled writes nothing,
// and Close then keeps the form.  (Save replaced the calculator's job in
// Plover's grammar: the calculator then read occupancies of 0.0208 of a
// site as chemical ones.)
TEST_F(PloverWindow, ASaveOverAnotherProgramsJobGoesWhereTheUserChooses) {
  const std::string calculator_job =
      "TITL sodium chloride\nCELL 5.64 5.64 5.64 90 90 90\nSPGR F m -3 m\nWAVE 1.5406\nATOM Na1 Na 0 0 0\n"
      "ATOM Cl1 Cl 0.5 0.5 0.5\nCONN\nGEN_HKL 2THETA_MIN=10 2THETA_MAX=60 OUT\nCREATE_INS\n";
  const std::string cif =
      brtl_test::read_file(std::string(PLOVER_TEST_DATA) + "/../../../../library/formats/tests/data/cod_NaCl.cif");
  struct Case {
    const char* what;
    const char* open;       // the file opened
    bool plovers_own;       // nacl.qbf is a job Plover saved before
  };
  const Case cases[] = {{"the calculator's job opened", "nacl.qbf", false},
                        {"a CIF beside the calculator's job", "nacl.cif", false},
                        {"a CIF beside Plover's own job", "nacl.cif", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* f : {"nacl.qbf", "nacl.cif", "mine.qbf"}) fs::remove(folder / f);
    brtl_test::write_file((folder / "nacl.cif").string(), cif);
    if (c.plovers_own) {
      kit::test::queue_file((folder / "nacl.cif").string());
      ASSERT_TRUE(command(cmd_open));
      ASSERT_TRUE(command(cmd_save));
      ASSERT_TRUE(fs::exists(folder / "nacl.qbf"));
    } else {
      brtl_test::write_file((folder / "nacl.qbf").string(), calculator_job);
    }
    const std::string job_before = brtl_test::read_file("nacl.qbf");
    kit::test::clear_transcript();
    kit::test::queue_file((folder / c.open).string());
    ASSERT_TRUE(command(cmd_open));
    ASSERT_EQ(Job_Status, 0);
    kit::WDialogSelect(102);
    kit::WDialogPutString(1017, "1.5406");
    if (!c.plovers_own) kit::test::queue_file((folder / "mine.qbf").string());
    EXPECT_TRUE(command(cmd_save));
    EXPECT_EQ(Job_Status, 0);
    EXPECT_TRUE(brtl_test::kit_box_texts().empty()) << brtl_test::kit_box_texts().front();
    EXPECT_EQ(kit::test::pending_answers(), 0u);
    std::vector<kit::test::Entry> dialogs;
    for (const auto& e : kit::test::transcript())
      if (e.kind == kit::test::Entry::Kind::FileDialog) dialogs.push_back(e);
    ASSERT_EQ(dialogs.size(), c.plovers_own ? 1u : 2u);  // the Open, and the Save's
    const std::string written = c.plovers_own ? "nacl.qbf" : "mine.qbf";
    if (!c.plovers_own) {
      EXPECT_EQ(brtl_test::read_file("nacl.qbf"), job_before);
      EXPECT_EQ(dialogs[1].proposed, "");
      EXPECT_EQ(dialogs[1].title, "Save the job as: nacl.qbf holds lines of another program and stays as it is");
      EXPECT_EQ(std::string(job.code.trimmed()), "mine");
    }
    const std::string text = brtl_test::read_file(written);
    EXPECT_EQ(line_of(text, "Lambda"), "Lambda      1.54060") << text;
    // The occupancy line before the atoms, and each site's occupancy whole.
    const std::size_t occ = text.find("\nOCC_TYPE 1\n"), atom = text.find("\nAtom");
    EXPECT_NE(occ, std::string::npos) << text;
    EXPECT_LT(occ, atom) << text;
    const std::vector<std::string> na = [&] {
      std::istringstream in(line_of(text, "Atom "));
      std::vector<std::string> w;
      for (std::string x; in >> x;) w.push_back(x);
      return w;
    }();
    ASSERT_EQ(na.size(), 8u) << text;
    EXPECT_EQ(std::strtof(na[7].c_str(), nullptr), 1.0f / 48.0f) << text;
    EXPECT_EQ(line_not_written(written), "");
    // Save again writes the same file without a dialog.
    kit::test::clear_transcript();
    kit::WDialogSelect(102);
    kit::WDialogPutString(1002, "again");
    EXPECT_TRUE(command(cmd_save));
    EXPECT_EQ(brtl_test::read_file(written).rfind("Title  again\n", 0), 0u);
    EXPECT_EQ(brtl_test::read_file("nacl.qbf"), c.plovers_own ? brtl_test::read_file(written) : job_before);
    EXPECT_EQ(kit::test::pending_answers(), 0u);
  }
  // A dialog cancelled: nothing written, and Close keeps the form.
  brtl_test::write_file((folder / "nacl.qbf").string(), calculator_job);
  fs::remove(folder / "mine.qbf");
  kit::test::queue_file((folder / "nacl.qbf").string());
  ASSERT_TRUE(command(cmd_open));
  kit::test::queue_file("");
  EXPECT_TRUE(command(cmd_save));
  kit::test::queue_file("");
  EXPECT_TRUE(command(cmd_close));
  EXPECT_EQ(brtl_test::read_file("nacl.qbf"), calculator_job);
  EXPECT_FALSE(fs::exists(folder / "mine.qbf"));
  EXPECT_EQ(field(1013), "F m -3 m");
  EXPECT_EQ(kit::WMenuGetState(cmd_save, kit::ItemEnabled), 1);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

// Values inside the bounds the job reader takes reach the calculation as
// the job gives them: the form held the sizes and the background in f12.3,
// U, V, W, X in f10.5 and the step in f12.4, so that "Size_LG 1e8 1e8" (a
// size that leaves size broadening out), "Backgd 1e8" or a V of -1000
// opened into fields of asterisks and Calculate stopped on "Problem reading
// ..." with status 0; 1e7 calculated with asterisks in the listing; and a
// step of 0.0033423 calculated 27,273 points at 0.0033, off the measured
// grid.  The pattern, the listing and the saved job hold the values whole.
TEST_F(PloverWindow, JobValuesAtTheirBoundsReachTheCalculationAsGiven) {
  struct Case {
    std::string key, line;
    int field, column;       // the form's field (a grid: its column) that shows the value
    std::string shown;       // its text
    std::string listed;      // the listing's line
    std::size_t points;      // of the pattern file
    std::string head;        // the pattern file's second line
  };
  const std::string range = "   10.0000    0.0200  120.0000";
  const Case cases[] = {
      {"Size_LG", "Size_LG  1e8 1e8", 1038, 0, "1e+08",
       " => Lorentzian and Gaussian sizes:  100000000.00 100000000.00", 5501, range},
      {"Size_LG", "Size_LG  1e7 1e9", 1039, 0, "1e+09",
       " => Lorentzian and Gaussian sizes:  10000000.00 1000000000.00", 5501, range},
      {"Backgd", "Backgd  1e8", 1023, 0, "1e+08", " => Background level:  100000000.00000 counts", 5501, range},
      {"Backgd", "Backgd  -1e9", 1023, 0, "-1e+09", " => Background level:  -1000000000.00000 counts", 5501, range},
      {"UVWX", "UVWX      0.02 -1000 0.12 0.0015", 1018, 2, "-1000",
       " => Resolution parameters UVWX:    0.02000 -1000.00000   0.12000   0.00150", 5501, range},
      {"Pattern", "Pattern 10.00 0.0033423 100.00", 1019, 2, "0.0033423",
       " => 2Theta range and step:   10.00000 0.0033423 100.00000", 26928, "   10.0000 0.0033423  99.99811"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    example_job_with(folder / "nacl_xray.qbf", {{c.key, c.line}});
    kit::test::clear_transcript();
    kit::test::queue_file((folder / "nacl_xray.qbf").string());
    ASSERT_TRUE(command(cmd_open));
    ASSERT_EQ(Job_Status, 0);
    std::string shown;
    kit::WDialogSelect(102);
    if (c.column > 0) kit::WGridGetCellString(c.field, c.column, 1, shown);
    else kit::WDialogGetString(c.field, shown);
    EXPECT_EQ(shown, c.shown);
    ASSERT_TRUE(command(cmd_calculate));
    EXPECT_EQ(Job_Status, 0);
    EXPECT_TRUE(brtl_test::kit_box_texts().empty()) << brtl_test::kit_box_texts().front();
    EXPECT_FALSE(brtl::units::write_fault().has_value());
    const std::string listing = brtl_test::read_file("nacl_xray.powder");
    EXPECT_EQ(line_of(listing, c.listed.substr(0, 12)), c.listed);
    const std::string pattern = brtl_test::read_file("nacl_xray.dat");
    EXPECT_EQ(pattern.find('*'), std::string::npos) << pattern.substr(0, pattern.find('\n'));
    std::istringstream in(pattern);
    std::string title, head;
    std::getline(in, title);
    std::getline(in, head);
    EXPECT_EQ(head, c.head);
    std::size_t n = 0;
    for (double y = 0; in >> y;) ++n;
    EXPECT_EQ(n, c.points);
    EXPECT_EQ(work.pattern.Npts, static_cast<int>(c.points));
    // Saved from the form and opened again: the same job.
    const Job_Record calculated = job.rec;
    ASSERT_TRUE(command(cmd_save));
    kit::test::queue_file((folder / "nacl_xray.qbf").string());
    ASSERT_TRUE(command(cmd_open));
    for (auto [got, want] : {std::pair{job.rec.Ls, calculated.Ls}, {job.rec.Gs, calculated.Gs},
                             {job.rec.background, calculated.background}, {job.rec.V, calculated.V},
                             {job.rec.step, calculated.step}})
      EXPECT_EQ(got, want);
  }
}

// The pattern file read back by the library's free-format reader (the
// plotter's road for it): the points written, each on the calculated grid.
// Its range line held the step in f10.4 (0.0033423 as 0.0033: 27,274
// points asked of a file of 26,928) and 2theta max as the last angle (10 to
// 100.02 at 0.03 holds 3001 points, which it counted as 3002).
TEST_F(PloverWindow, ThePatternFileReadsBackWithItsPointsOnItsGrid) {
  const struct {
    const char* line;
    int points;
  } cases[] = {{"Pattern 10.00 0.0033423 100.00", 26928},
               {"Pattern 10.00 0.03 100.02", 3001},
               {"Pattern 10.00 0.0083556 110.00", 11969},
               {"Pattern 10.00 0.02 120.00", 5501}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    example_job_with(folder / "nacl_xray.qbf", {{"Pattern", c.line}});
    kit::test::queue_file((folder / "nacl_xray.qbf").string());
    ASSERT_TRUE(command(cmd_open));
    ASSERT_TRUE(command(cmd_calculate));
    ASSERT_EQ(Job_Status, 0);
    ASSERT_EQ(work.pattern.Npts, c.points);
    BRTL_Diffraction_Patterns::DIFFRACTION_PATTERN_TYPE read;
    BRTL_Diffraction_Patterns::Read_Pattern_File("nacl_xray.dat", read);
    ASSERT_FALSE(BRTL_Diffraction_Patterns::err_diffpatt) << BRTL_Diffraction_Patterns::err_diffpatt_mess.trimmed();
    ASSERT_EQ(read.Npts, c.points);
    const float step = work.pattern.Step;
    for (int i : {0, c.points / 2, c.points - 1}) {
      const std::size_t k = static_cast<std::size_t>(i);
      EXPECT_NEAR(read.X[k], work.pattern.X[k], 0.1 * step) << i;
      EXPECT_NEAR(read.Y[k], work.pattern.Y_Calc[k] + job.rec.background, 1e-3 + 1e-6 * read.Y[k]) << i;
    }
  }
}

// The job file is no input of the run to the library's guard, since the
// window saves it again; that covers Save of the job alone: a pattern file
// or a listing that is the job file by a link (POWfile lnk.dat, lnk.dat a
// link to the job) replaced the job by the pattern with status 0.  Now
// refused with a box naming both, nothing written, nothing plotted; Save
// still writes the job.
TEST_F(PloverWindow, NoPatternOrListingTakesThePlaceOfTheJobFile) {
  struct Case {
    const char* what;
    std::function<void()> make;  // the link, in the test's folder
    const char* pattern;         // the POWfile line's name
    const char* said;
  };
  const Case cases[] = {
      {"pattern by a link", [] { fs::create_symlink("nacl.qbf", "lnk.dat"); }, "lnk.dat",
       "The output file lnk.dat would replace the job file nacl.qbf!"},
      {"pattern by a hard link", [] { fs::create_hard_link("nacl.qbf", "hard.dat"); }, "hard.dat",
       "The output file hard.dat would replace the job file nacl.qbf!"},
      {"listing by a link", [] { fs::create_symlink("nacl.qbf", "nacl.powder"); }, "p.dat",
       "The output file nacl.powder would replace the job file nacl.qbf!"},
      // A job opened before the one open now is saved no more, but was
      // passed by the library's guard as well.
      {"an earlier job by a link", [] { fs::create_symlink("earlier.qbf", "lnk.dat"); }, "lnk.dat",
       "The output file lnk.dat would replace the job file "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* f : {"nacl.qbf", "lnk.dat", "hard.dat", "nacl.powder", "p.dat"}) fs::remove(folder / f);
    example_job_with(folder / "nacl.qbf", {{"POWfile", std::string("POWfile  ") + c.pattern}});
    example_job_with(folder / "earlier.qbf", {});
    kit::test::queue_file((folder / "earlier.qbf").string());
    ASSERT_TRUE(command(cmd_open));
    const std::string before = brtl_test::read_file("nacl.qbf");
    const std::string earlier = brtl_test::read_file("earlier.qbf");
    c.make();
    kit::test::clear_transcript();
    kit::test::queue_file((folder / "nacl.qbf").string());
    ASSERT_TRUE(command(cmd_open));
    ASSERT_EQ(Job_Status, 0);
    kit::test::queue_answer(kit::test::Answer::OK);
    EXPECT_TRUE(command(cmd_calculate));
    const std::vector<std::string> b = brtl_test::kit_box_texts();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].rfind(c.said, 0), 0u) << b[0];
    EXPECT_EQ(brtl_test::read_file("nacl.qbf"), before);
    EXPECT_EQ(brtl_test::read_file("earlier.qbf"), earlier);
    // The run's fault, as an output over an input of the run is.
    EXPECT_TRUE(brtl::units::write_fault().has_value());
    brtl::units::clear_write_fault();
    EXPECT_TRUE(fs::is_regular_file(folder / "nacl.qbf"));
    EXPECT_FALSE(fs::exists(folder / "p.dat"));
    EXPECT_TRUE(brtl_test::kit_commands().empty());
    // Save writes the job itself.
    kit::WDialogSelect(102);
    kit::WDialogPutString(1002, "Saved again");
    EXPECT_TRUE(command(cmd_save));
    EXPECT_EQ(brtl_test::read_file("nacl.qbf").rfind("Title  Saved again\n", 0), 0u);
  }
}

// A CIF opened after a job changes only the structure: the form keeps its
// title and its output file, so the CIF's pattern goes into the pattern
// file of the job before it (the NaCl pattern replaced by the rutile one
// without a word).  The box of Calculate names that file when it is not
// named after the current code; the listing follows the code.
TEST_F(PloverWindow, APatternNotNamedAfterTheCodeIsNamedInABox) {
  fs::copy_file(std::string(PLOVER_TEST_DATA) + "/nacl_xray.qbf", folder / "nacl_xray.qbf");
  fs::copy_file(std::string(PLOVER_TEST_DATA) + "/../../../../library/formats/tests/data/cod_TiO2_rutile.cif",
                folder / "TiO2_rutile.cif");
  kit::test::queue_file((folder / "nacl_xray.qbf").string());
  ASSERT_TRUE(command(cmd_open));
  ASSERT_TRUE(command(cmd_calculate));
  EXPECT_TRUE(brtl_test::kit_box_texts().empty()) << brtl_test::kit_box_texts().front();
  kit::test::queue_file((folder / "TiO2_rutile.cif").string());
  ASSERT_TRUE(command(cmd_open));
  ASSERT_EQ(Job_Status, 0);
  EXPECT_EQ(field(1045), "nacl_xray.dat");
  EXPECT_EQ(field(1002), "NaCl with copper K-alpha 1 X-rays");
  kit::test::queue_answer(kit::test::Answer::OK);
  ASSERT_TRUE(command(cmd_calculate));
  EXPECT_EQ(Job_Status, 0);
  EXPECT_EQ(brtl_test::kit_box_texts(),
            std::vector<std::string>{"The pattern of TiO2_rutile is written to nacl_xray.dat, the Output Data File of "
                                     "the form (not named after TiO2_rutile)"});
  EXPECT_TRUE(fs::exists(folder / "TiO2_rutile.powder"));
  ASSERT_EQ(brtl_test::kit_commands().size(), 2u);
  EXPECT_EQ(brtl_test::kit_commands()[1], (std::vector<std::string>{"vireo-2006", "nacl_xray.dat"}));
  // Said once: the next Calculate of the same code into the same file says
  // nothing (the box came at every Calculate).
  kit::test::clear_transcript();
  ASSERT_TRUE(command(cmd_calculate));
  EXPECT_TRUE(brtl_test::kit_box_texts().empty()) << brtl_test::kit_box_texts().front();
  // Named after the code again: no box.
  kit::test::clear_transcript();
  kit::WDialogSelect(102);
  kit::WDialogPutString(1045, "TiO2_rutile_a.dat");
  ASSERT_TRUE(command(cmd_calculate));
  EXPECT_TRUE(brtl_test::kit_box_texts().empty()) << brtl_test::kit_box_texts().front();
  EXPECT_TRUE(fs::exists(folder / "TiO2_rutile_a.dat"));
}

// A job whose own POWfile line names a file not named after its code gets
// no box at Calculate (it came at every Calculate); its listing writes a
// label of 12 characters whole, before the symbol (the symbol was written
// over its last character until a Save cut labels to 8).
TEST_F(PloverWindow, TheFileTheJobNamesIsNoNoticeAndALongLabelIsListedWhole) {
  std::string job = brtl_test::read_file(std::string(PLOVER_TEST_DATA) + "/nacl_xray.qbf");
  const std::size_t pow = job.find("POWfile");
  ASSERT_NE(pow, std::string::npos) << job;
  job.replace(pow, job.find('\n', pow) - pow, "POWfile other_name.dat");
  const std::size_t na = job.find("Atom Na ");
  ASSERT_NE(na, std::string::npos) << job;
  job.replace(na, 8, "Atom NaLongLabel1 ");
  brtl_test::write_file((folder / "nacl_xray.qbf").string(), job);
  kit::test::queue_file((folder / "nacl_xray.qbf").string());
  ASSERT_TRUE(command(cmd_open));
  ASSERT_EQ(Job_Status, 0);
  EXPECT_EQ(field(1045), "other_name.dat");
  for (int k = 0; k < 2; ++k) {
    ASSERT_TRUE(command(cmd_calculate));
    EXPECT_EQ(Job_Status, 0);
    EXPECT_TRUE(brtl_test::kit_box_texts().empty()) << brtl_test::kit_box_texts().front();
  }
  EXPECT_TRUE(fs::exists(folder / "other_name.dat"));
  const std::string listing = brtl_test::read_file((folder / "nacl_xray.powder").string());
  EXPECT_NE(listing.find("    NaLongLabel1 Na     0.0000    0.0000    0.0000"), std::string::npos) << listing;
  // Saved and opened again, the job keeps its pattern file (Save wrote no
  // POWfile line: the job then wrote into nacl_xray_plovet.dat).
  ASSERT_TRUE(command(cmd_save));
  EXPECT_NE(brtl_test::read_file((folder / "nacl_xray.qbf").string()).find("\nPOWfile other_name.dat\n"),
            std::string::npos)
      << brtl_test::read_file((folder / "nacl_xray.qbf").string());
  kit::test::queue_file((folder / "nacl_xray.qbf").string());
  ASSERT_TRUE(command(cmd_open));
  EXPECT_EQ(field(1045), "other_name.dat");
}

// Browse puts the chosen folder into the form (cancelled: the current one);
// the next command works there.
TEST_F(PloverWindow, WorkFolderFromBrowse) {
  open_template();
  fs::create_directories(folder / "out");
  kit::test::queue_file((folder / "out").string());
  kit::WIN_MESSAGE b;
  b.win = 102;
  b.value1 = 1044;
  dispatch(kit::PushButton, b);
  EXPECT_EQ(fs::current_path(), folder);
  EXPECT_EQ(field(1042), (folder / "out").string());
  EXPECT_TRUE(command(cmd_calculate));
  EXPECT_TRUE(fs::exists(folder / "out" / "SrTiO3_Template_plovet.dat"));
  EXPECT_TRUE(fs::exists(folder / "out" / "SrTiO3_Template.powder"));
  const auto runs = plotter.lines(1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], "vireo-2006|[SrTiO3_Template_plovet.dat]|" + (folder / "out").string());
  kit::test::queue_file("");
  dispatch(kit::PushButton, b);
  EXPECT_EQ(field(1042), (folder / "out").string());  // the current folder is now out
}

TEST_F(PloverWindow, ViewResults) {
  kit::test::queue_answer(kit::test::Answer::OK);
  command(cmd_view);
  ASSERT_EQ(brtl_test::kit_box_texts().size(), 1u);
  EXPECT_EQ(brtl_test::kit_box_texts()[0], "The file .powder does not exist!");
  open_template();
  command(cmd_calculate);
  kit::WIN_MESSAGE close;
  close.win = 1;
  kit::test::post_message(kit::CloseRequest, close);
  command(cmd_view);
  bool shown = false;
  for (const auto& e : kit::test::transcript())
    if (e.kind == kit::test::Entry::Kind::WindowOpened && e.title == "Plovet Text Editor") shown = true;
  EXPECT_TRUE(shown);
  EXPECT_FALSE(kit::WindowHandleOpen(1));
}

}  // namespace

namespace {

// Every text the user reads is whole at the kit's font, with the template's
// job in the form: each registered dialog, the toolbar and the status bar.
TEST_F(PloverWindow, NoTextOfADialogTheToolbarOrTheStatusBarIsCut) {
  open_template();
  EXPECT_EQ(kit::test::describe(kit::test::toolbar_text_overflows(0)), "");
  EXPECT_EQ(kit::test::describe(kit::test::status_text_overflows(0)), "");
  const std::vector<int> dialogs = kit::test::registered_dialogs();
  EXPECT_FALSE(dialogs.empty());
  for (int dialog : dialogs) {
    std::vector<kit::test::TextOverflow> cut = kit::test::dialog_text_overflows(dialog);
    // The working folder (field 1042) is as long as its path is.
    std::erase_if(cut, [](const kit::test::TextOverflow& o) { return o.where == "dialog 102 field 1042"; });
    EXPECT_EQ(kit::test::describe(cut), "") << dialog;
  }
}

}  // namespace

namespace {

// The window as it stands on a screen of 1024 x 768 (offscreen; on a
// display also with QT_FONT_DPI=120): no wider than the screen, every
// field of the form within reach ("Browse..." read "Browse" and the FWHM
// grid's X column was cut at the screen's edge, the window 1070 px wide),
// every text whole.
TEST_F(PloverWindow, TheMainWindowIsWholeOnTheScreen) {
  kit::WindowClose();
  kit::test::use_small_screen();
  Open_Plover_Window();
  start_job();
  Set_Job_Controls(0);
  open_template();
  std::vector<kit::test::TextOverflow> cut = kit::test::window_text_overflows(0);
  // The working folder (field 1042) is as long as its path is.
  std::erase_if(cut, [](const kit::test::TextOverflow& o) { return o.where == "dialog 102 field 1042"; });
  EXPECT_EQ(kit::test::describe(cut), "");
  // The widest values the job reader takes, as the form shows them (the
  // fields; the kit measures the grids' titles, not their cells).
  example_job_with(folder / "wide.qbf", {{"UVWX", "UVWX   -999.12345 -0.000123 0.12 -100.5"},
                                         {"Pattern", "Pattern 10.00 0.0033423 100.00"},
                                         {"Backgd", "Backgd  -1e9"},
                                         {"Size_LG", "Size_LG 123456789 987654.321"}});
  kit::test::queue_file((folder / "wide.qbf").string());
  ASSERT_TRUE(command(cmd_open));
  cut = kit::test::window_text_overflows(0);
  std::erase_if(cut, [](const kit::test::TextOverflow& o) { return o.where == "dialog 102 field 1042"; });
  EXPECT_EQ(kit::test::describe(cut), "");
  kit::test::set_screen_size(0, 0);
}

// The results viewer is read-only: what the user types and Ctrl+S change
// nothing, Save As writes a copy where the user chooses, and the close asks
// nothing.
TEST_F(PloverWindow, TheResultsViewerSavesACopyAlone) {
  open_template();
  command(cmd_calculate);
  auto read = [](const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string listing = read("SrTiO3_Template.powder");
  ASSERT_FALSE(listing.empty());
  kit::test::clear_transcript();
  kit::test::type_into_editor(1, "typed\n");
  kit::test::press_keys(1, "Ctrl+S");
  kit::test::queue_file((fs::current_path() / "copy.powder").string());
  kit::WIN_MESSAGE m;
  m.win = 1;
  m.value1 = kit::EditSaveAsCommand;
  kit::test::user_action(kit::MenuSelect, m);
  kit::WIN_MESSAGE close;
  close.win = 1;
  kit::test::user_action(kit::CloseRequest, close);
  command(cmd_view);
  EXPECT_EQ(read("SrTiO3_Template.powder"), listing);
  EXPECT_EQ(read("copy.powder"), listing);
  EXPECT_TRUE(brtl_test::kit_box_texts().empty());
  EXPECT_FALSE(kit::WindowHandleOpen(1));
}

}  // namespace

// A group that a job gives by a Hall symbol no table names (P 4 m m with
// its fourfold axis along b), by a Hall symbol spelled otherwise than the
// tables ("-C 2ac 2", "-A 2ab 2ab"), or by its operators alone (R 3 c in
// its reverse setting, in a CIF's loop or on a job file's Symm lines) is
// kept: the form shows the symbol of the job file,
// the Hall symbol where no Hermann-Mauguin one names it, the operators
// where neither does; the pattern is cctbx's of that structure
// (tools/make_plover_oracles.py wrote the job files and their oracle), and
// the job saved opens again with the same group and pattern.  A group
// typed into the form that names none is refused, the job keeping its own.
TEST_F(PloverWindow, AGroupGivenByAHallSymbolOrItsOperatorsIsKept) {
  const struct {
    const char* file;    // in tests/data
    const char* copy;    // the name opened
    const char* shown;   // the form's group ("": the operators)
    const char* saved;   // the saved job's group line ("": Genr lines)
    double within;
  } cases[] = {
      {"groups_batio3_bca.qbf", "hall.qbf", "P 4y -2z", "Spgr P 4y -2z", 0.002},
      {"groups_batio3_bca.cif", "hall_only.cif", "P 4y -2z", "Spgr P 4y -2z", 0.002},
      {"groups_caffeine_reverse.cif", "operators.cif", "", "", 0.01},
      {"groups_caffeine_reverse.qbf", "operators.qbf", "", "", 0.01},  // every operator on a Symm line
      {"groups_cmca.qbf", "cmca.qbf", "-C 2ac 2", "Spgr -C 2ac 2", 0.002},
      {"groups_abma.qbf", "abma.qbf", "-A 2ab 2ab", "Spgr -A 2ab 2ab", 0.002},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    fs::copy_file(std::string(PLOVER_TEST_DATA) + "/" + c.file, folder / c.copy, fs::copy_options::overwrite_existing);
    const std::string stem = fs::path(c.copy).stem().string();
    const auto open_and_calculate = [&](const fs::path& file) {
      kit::test::clear_transcript();
      kit::test::queue_file(file.string());
      EXPECT_TRUE(command(cmd_open));
      EXPECT_EQ(Job_Status, 0);
      kit::WDialogSelect(102);
      kit::WDialogPutRadioButton(1015);  // neutrons at 1.56 A
      kit::WGridPutCellString(1019, 3, 1, "60");
      kit::WDialogPutString(1045, stem + ".dat");
      EXPECT_TRUE(command(cmd_calculate));
      EXPECT_EQ(Job_Status, 0);
      EXPECT_TRUE(kit::test::box_texts().empty()) << kit::test::box_texts().front();
      EXPECT_LT(largest_difference(plover_test::oracle(c.file, "group_oracle.txt")), c.within);
      return field(1013);
    };
    const std::string shown = open_and_calculate(folder / c.copy);
    if (*c.shown) {
      EXPECT_EQ(shown, c.shown);
    } else {
      // x,y,z and the 17 others of R 3 c.
      EXPECT_EQ(shown.rfind("x,y,z; ", 0), 0u) << shown;
      EXPECT_EQ(std::count(shown.begin(), shown.end(), ';'), 17) << shown;
    }

    // Saved under its code, the job names its group; opened again, the
    // same group and pattern.
    kit::test::clear_transcript();
    EXPECT_TRUE(command(cmd_save));
    EXPECT_EQ(Job_Status, 0);
    const fs::path saved = folder / (stem + ".qbf");
    ASSERT_TRUE(fs::exists(saved));
    const std::string text = brtl_test::read_file(saved.string());
    if (*c.saved) {
      EXPECT_NE(text.find("\n" + std::string(c.saved) + "\n"), std::string::npos) << text;
    } else {
      EXPECT_EQ(text.find("Spgr"), std::string::npos) << text;
      int genr = 0;
      for (std::size_t at = text.find("\nGenr "); at != std::string::npos; at = text.find("\nGenr ", at + 1)) ++genr;
      EXPECT_EQ(genr, 18) << text;
    }
    // (A fixed list keeps a translation as given, z+7/6; the closed group
    // of the saved Genr lines gives it as z+1/6.)
    const std::string again = open_and_calculate(saved);
    if (*c.shown)
      EXPECT_EQ(again, shown);
    else
      EXPECT_EQ(std::count(again.begin(), again.end(), ';'), 17) << again;

    // A typed group that names none: refused at Calculate and Save, the
    // job keeping its group and its file.
    const int multiplicity = job.spg.Multiplicity;
    for (const char* typed : {"Q 9 z", ""}) {
      kit::WDialogSelect(102);
      kit::WDialogPutString(1013, typed);
      for (int command_id : {cmd_calculate, cmd_save}) {
        kit::test::clear_transcript();
        kit::test::queue_answer(kit::test::Answer::OK);
        EXPECT_TRUE(command(command_id));
        const auto b = kit::test::box_texts();
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(b[0], *typed ? "The space group \"Q 9 z\" is not a symbol or a list of operators of a space group "
                                 "the program can build!"
                               : "The space group of the job is not given!");
        EXPECT_EQ(job.spg.Multiplicity, multiplicity);
        EXPECT_EQ(brtl_test::read_file(saved.string()), text);
      }
    }
  }
}
