// The viewer driven as a user drives it, offscreen: menu commands, the
// colour chooser, the moment listing and the end of the program.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "brtl_env.h"
#include "brtl_kit_test_util.h"
#include "brtl_read_only_folder.h"
#include "brtl_system.h"
#include "brtl_test_run.h"
#include "brtl_test_signal.h"
#include "brtl_units.h"
#include "jqx_dialogs.h"
#include "jqx_test_util.h"
#include "jqxstudio.h"
#include "kit.h"
#include "kit_test.h"
#include "kit_textfit.h"

#include <QApplication>
#include <QImage>
#include <QCloseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

namespace {

const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

int run(const std::string& scene) {
  std::string prog = "jqx_studio", arg = scene;
  char* argv[] = {prog.data(), arg.data(), nullptr};
  return jqxstudio::jqxstudio_main(2, argv);
}

void choose(int id) {
  kit::WIN_MESSAGE m;
  m.value1 = id;
  kit::test::post_message(kit::MenuSelect, m);
}

int listings_left() {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(brtl::sys::private_temp_dir()))
    if (e.path().filename().string().find("jqx_moments") != std::string::npos) ++n;
  return n;
}

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::test::reset();
    jqx::test::fresh();
  }
  void TearDown() override { kit::test::reset(); }
};

TEST_F(Program, ColourChooserAppliesOnlyAConfirmedColour) {
  kit::test::queue_colour(-1);
  choose(40108);
  kit::test::queue_colour(kit::WRGB(128, 64, 0));
  choose(40101);
  choose(40007);
  EXPECT_EQ(run(jqx::test::data("nacl.qod")), 0);
  EXPECT_EQ(jqx::view().clear_colour, (jqx::RGBA{0.9f, 0.9f, 0.9f, 1.0f}));
  ASSERT_TRUE(jqx::view().cell);
  EXPECT_EQ(jqx::view().cell->colour, (jqx::RGBA{0.5f, 0.25f, 0.0f, 1.0f}));
  EXPECT_EQ(jqx::model().atoms.size(), 2u);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

TEST_F(Program, MomentListingsLeaveNoFiles) {
  choose(40017);
  choose(40017);
  choose(40007);
  EXPECT_EQ(run(jqx::test::data("afm_k_half.qod")), 0);
  EXPECT_EQ(jqx::magnetic().atoms.size(), 1u);
  EXPECT_EQ(listings_left(), 0);
  // nothing was written into the current folder
  EXPECT_FALSE(std::filesystem::exists("temp.dat"));
}

// The moment listing is a text for the eye, read by no program: a k-vector
// wider than its column keeps its asterisks there, and an atom labelled
// "inf" is shown as it is, with no fault of the run (it was judged as a
// data file: "a number too wide for its field").
TEST_F(Program, TheMomentListingIsAListing) {
  {
    std::ofstream f("inf.qod");
    f << "CELL 3.0 4.0 5.0 90 90 90\nSPACEG P 1\nBOX -0.15 1.15 -0.15 0.15 -0.15 0.15\nATOM inf Fe 0 0 0\n"
         "{\nLATTICE P\nK 12345.5 0 0\nSYMM x,y,z\nMSYM u,v,w,0.0\nMATOM inf Fe 0 0 0 SCALE 1.0\n"
         "SKP 1 1 2 0 0 0 0 0 0\n}\n";
  }
  brtl::units::clear_write_fault();
  choose(40017);
  choose(40007);
  EXPECT_EQ(run("inf.qod"), 0);
  EXPECT_EQ(brtl::units::write_fault_message(), "");
  EXPECT_EQ(jqx::magnetic().atoms.size(), 1u);
}

TEST_F(Program, HelpOpensTheHtmlHelpOfTheSuiteFolder) {
  brtl::env::set_override("ONDREL", "/opt/ondrel");
  choose(40024);
  choose(40007);
  EXPECT_EQ(run(jqx::test::data("nacl.qod")), 0);
  brtl::env::clear_overrides();
  bool found = false;
  for (const auto& l : kit::test::transcript_lines())
    if (l.find("/opt/ondrel/Html/jqxstudio.html") != std::string::npos) found = true;
  EXPECT_TRUE(found);
}

TEST_F(Program, SaveAsWritesTheSceneAndAFailedSaveIsShown) {
  kit::test::queue_file("saved.qod");
  choose(40005);
  kit::test::queue_file("no/such/folder/x.qod");
  kit::test::queue_answer(kit::test::Answer::OK);
  choose(40005);
  choose(40007);
  EXPECT_EQ(run(jqx::test::data("nacl.qod")), 0);
  std::string text = jqx::test::read_all("saved.qod");
  EXPECT_NE(text.find("SPACEG F m -3 m"), std::string::npos);
  EXPECT_NE(text.find("BOND NA1       CL2"), std::string::npos);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  bool shown = false;
  for (const auto& l : kit::test::transcript_lines())
    if (l.find("Error opening the file") != std::string::npos) shown = true;
  EXPECT_TRUE(shown) << [] {
    std::string t;
    for (const auto& l : kit::test::transcript_lines()) t += l + "\n";
    return t;
  }();
}

// Save keeps what the scene said of its polyhedra's edges (EDGE, EDGECOL:
// they were dropped, and the scene read back drew the polyhedra without
// edges) and a view given as VIEW, ROTXYZ or SPHER as it was given (it was
// written as a ROTAX line).
struct Poly {
  std::string label;
  bool edges, hidden;
  jqx::V3 edge_colour;
  bool operator==(const Poly&) const = default;
  friend void PrintTo(const Poly& p, std::ostream* os) {
    *os << p.label << (p.edges ? " EDGE" : "") << (p.hidden ? " NODISPLAY" : "") << " EDGECOL " << p.edge_colour[0]
        << " " << p.edge_colour[1] << " " << p.edge_colour[2];
  }
};

TEST_F(Program, SaveKeepsThePolyhedronEdgesAndTheViewLineAsGiven) {
  const auto polyhedra = [] {
    std::vector<Poly> v;
    for (const jqx::Polyhedron_Node& p : jqx::model().polyhedra)
      for (const jqx::Polyhedron_Set& s : p.sets) v.push_back({p.label.tstr(), s.edges, p.hidden, s.edge_colour});
    return v;
  };
  const std::vector<Poly> given = {{"Ti", true, false, {1, 0.5f, 0}},
                                   {"O", true, true, {0, 0.25f, 0.75f}},
                                   {"Ti", false, false, {0, 0, 0}}};
  struct Case {
    const char* view;   // the view line of the scene
    const char* saved;  // the line Save writes for it
  } const cases[] = {
      {"ROTXYZ 30 45 0", "ROTXYZ 30 45 0"},
      {"view 1 0 0.5", "VIEW 1 0 0.5"},
      {"SPHER 60 30", "SPHER 60 30"},
      {"ROTAX 90 0 0 1", "ROTAX    90.000  0.00000  0.00000  1.00000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    kit::test::reset();
    jqx::test::fresh();
    jqx::test::write_file("edges.qod", std::string("CELL 4.5930 4.5930 2.9590 90 90 90\nSPACEG P 42/m n m\n") +
                                           c.view +
                                           "\nATOM Ti Ti 0 0 0\nATOM O O 0.3051 0.3051 0\n"
                                           "BOND Ti O 1.8 2.1\nBOND O Ti 1.8 2.1\n"
                                           "POLY Ti COLOR 0 0 1 0.5 EDGE EDGECOL 1 0.5 0\n"
                                           "POLY O NODISPLAY EDGECOL 0 0.25 0.75\n"
                                           "POLY Ti COLOR 0.5 0.5 0.5 1\n");
    choose(40004);
    choose(40007);
    EXPECT_EQ(run("edges.qod"), 0);
    ASSERT_EQ(polyhedra(), given);
    jqx::Quat as_read{};
    jqx::test::fresh();
    ASSERT_EQ(jqx::Read_Scene_File("edges.qod", &as_read), jqx::Scene_Read::read);
    const std::string saved = jqx::test::read_all("edges.qod");
    EXPECT_NE(saved.find("\n" + std::string(c.saved) + "\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find(c.saved) == saved.find("ROTAX"), std::string(c.saved).starts_with("ROTAX")) << saved;
    // The saved scene read again: the same polyhedra and the same view.
    EXPECT_EQ(polyhedra(), given) << saved;
    jqx::Quat again{};
    jqx::test::fresh();
    jqx::test::write_file("given.qod", std::string(c.view) + "\n");
    ASSERT_EQ(jqx::Read_Scene_File("given.qod", &again), jqx::Scene_Read::read);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(as_read[i], again[i], 1e-5f) << saved;
  }
}

TEST_F(Program, CloseWithoutSavingClearsTheStructure) {
  kit::test::queue_answer(kit::test::Answer::No);
  choose(40006);
  choose(40007);
  EXPECT_EQ(run(jqx::test::data("nacl.qod")), 0);
  EXPECT_TRUE(jqx::model().atoms.empty());
  EXPECT_TRUE(jqx::model().bonds.empty());
  EXPECT_EQ(jqx::Group().HM_Symbol, "P 1");
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

TEST_F(Program, BoxDialogOpensFromTheMenuAndItsOkSetsTheBox) {
  choose(40025);
  kit::WIN_MESSAGE ok;
  ok.win = 103;
  ok.value1 = 1;
  kit::test::post_message(kit::PushButton, ok);
  choose(40007);
  EXPECT_EQ(run(jqx::test::data("nacl.qod")), 0);
  EXPECT_TRUE(kit::WDialogShown(103));
  // the dialog holds the default box of the file, and OK applies what it shows
  EXPECT_EQ(jqx::Box(), (std::array<float, 6>{-0.15f, 1.15f, -0.15f, 1.15f, -0.15f, 1.15f}));
}

// The project's NaCl scene with its BOX line changed: a box that is not
// finite or spans too many cells is refused with a box naming the file and
// the line, the default box is drawn, and the program goes on at once.
TEST_F(Program, ABoxOfTooManyCellsOrNotFiniteIsRefusedAndTheDefaultDrawn) {
  struct Case {
    const char* box;
    const char* says;  // "" when the BOX line is simply unreadable
  };
  const Case cases[] = {
      {"BOX -1e6 1e6 -1e6 1e6 -1e6 1e6", "The box spans too many cells: about 8.00E+18 (at most 100000)"},
      {"BOX -0.15 1.15 -0.15 1.15 -0.15 1e6", "The box spans too many cells: about 1.60E+07 (at most 100000)"},
      {"BOX -0.15 1.15 -1e6 1e6 -0.15 1.15", "The box spans too many cells: about 3.20E+07 (at most 100000)"},
      {"BOX -0.15 1.15 -0.15 1.15 -0.15 inf", "The box limits must be finite numbers"},
      {"BOX nan 1.15 -0.15 1.15 -0.15 1.15", "The box limits must be finite numbers"},
      {"BOX -2 2 -2 2 -2 2", ""},  // drawn as given
  };
  const std::string nacl = jqx::test::read_all(jqx::test::data("nacl.qod"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    kit::test::reset();
    jqx::test::fresh();
    jqx::test::write_file("box.qod", nacl + c.box + "\n");
    if (*c.says) kit::test::queue_answer(kit::test::Answer::OK);
    choose(40007);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run("box.qod"), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    std::vector<std::string> shown = kit::test::box_texts();
    if (*c.says) {
      EXPECT_EQ(shown, std::vector<std::string>{std::string(c.says) + "\n(file box.qod, line 7)"});
      EXPECT_EQ(jqx::Box(), (std::array<float, 6>{-0.15f, 1.15f, -0.15f, 1.15f, -0.15f, 1.15f}));
    } else {
      EXPECT_TRUE(shown.empty());
      EXPECT_EQ(jqx::Box(), (std::array<float, 6>{-2, 2, -2, 2, -2, 2}));
    }
    EXPECT_EQ(jqx::model().atoms.size(), 2u);
  }
}

// The NaCl scene with its CELL line changed to one that makes no cell: a box
// names the file and line, the cell 10 10 10 90 90 90 of an unreadable CELL
// line is drawn, and the atoms stay where that cell puts them.
TEST_F(Program, AnImpossibleCellIsRefusedWithItsLineAndTheStructureKept) {
  const char* cells[] = {"CELL nan 5.6393 5.6393 90 90 90",  "CELL 5.6393 -5.6 5.6393 90 90 90",
                         "CELL 5.6393 5.6393 1e30 90 90 90", "CELL 5.6393 5.6393 5.6393 90 200 90",
                         "CELL 0 0 0 0 0 0",                 "CELL 5.6393 5.6393 5.6393 120 120 120",
                         "CELL 5.6393 5.6393 inf 90 90 90"};
  std::string nacl = jqx::test::read_all(jqx::test::data("nacl.qod"));
  const std::size_t from = nacl.find("CELL"), to = nacl.find('\n', from);
  for (const char* cell : cells) {
    SCOPED_TRACE(cell);
    kit::test::reset();
    jqx::test::fresh();
    jqx::test::write_file("cell.qod", nacl.substr(0, from) + cell + nacl.substr(to));
    kit::test::queue_answer(kit::test::Answer::OK);
    choose(40007);
    EXPECT_EQ(run("cell.qod"), 0);
    std::vector<std::string> shown = kit::test::box_texts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("The cell is refused (", 0), 0u) << shown[0];
    EXPECT_NE(shown[0].find("(file cell.qod, line 2)"), std::string::npos) << shown[0];
    ASSERT_TRUE(jqx::view().cell);
    EXPECT_EQ(jqx::view().cell->lengths, (std::array<float, 3>{10, 10, 10}));
    EXPECT_EQ(jqx::view().cell->angles, (std::array<float, 3>{90, 90, 90}));
    ASSERT_EQ(jqx::model().atoms.size(), 2u);
    const auto cl = jqx::model().atoms[1].position;
    for (float x : cl) EXPECT_TRUE(std::isfinite(x));
    EXPECT_GT(jqx::test::spheres_of(jqx::model().atoms[1]), 0);
  }
}

// A line with a number written with a decimal comma is not taken, and the
// first is told with its line: "BOX -0,15 ..." drew the default box and
// "ATOM Cl Cl 0,5 0.5 0.5" put the atom at (0, 5, 0.5), without a word.
TEST_F(Program, LinesWithADecimalCommaAreNotTakenAndTheFirstIsTold) {
  std::string nacl = jqx::test::read_all(jqx::test::data("nacl.qod"));
  const std::size_t cell = nacl.find('\n', nacl.find("CELL")) + 1;
  kit::test::reset();
  jqx::test::fresh();
  jqx::test::write_file("comma.qod", nacl.substr(0, cell) + "BOX -0,15 1.15 -0.15 1.15 -0.15 1.15\n" +
                                         "ATOM Cl9 Cl 0,5 0.5 0.5\n" + nacl.substr(cell));
  kit::test::queue_answer(kit::test::Answer::OK);
  choose(40007);
  EXPECT_EQ(run("comma.qod"), 0);
  std::vector<std::string> shown = kit::test::box_texts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "-0,15 is not a number here: it has a decimal comma (the decimal mark is a point, values are "
                      "separated by blanks): the lines of numbers so written are not taken\n(file comma.qod, line 3)");
  for (const auto& a : jqx::model().atoms) EXPECT_NE(a.label.trimmed(), "Cl9");
  ASSERT_EQ(jqx::model().atoms.size(), 2u);
  // So is a moment line of a magnetic block, read with its atom (the term
  // "SKP 1 1 2,5 ..." was a moment of 2 along a, and 5 along b).
  std::string afm = jqx::test::read_all(jqx::test::data("afm_k_half.qod"));
  afm.replace(afm.find("SKP 1 1 2 0"), 11, "SKP 1 1 2,5 0");
  kit::test::reset();
  jqx::test::fresh();
  jqx::test::write_file("afm.qod", afm);
  kit::test::queue_answer(kit::test::Answer::OK);
  choose(40007);
  EXPECT_EQ(run("afm.qod"), 0);
  shown = kit::test::box_texts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("2,5 is not a number here: it has a decimal comma", 0), 0u) << shown[0];
}

// Export Graphics proposes the scene's name with the picture's extension
// (never the scene file itself) under the filter of the three formats.
TEST_F(Program, ExportGraphicsProposesThePictureNameOfTheScene) {
  std::filesystem::copy_file(jqx::test::data("nacl.qod"), "CaF2_fluorite_CIF.QOD");
  const std::string scene = jqx::test::read_all("CaF2_fluorite_CIF.QOD");
  kit::test::queue_file("");  // the user cancels
  choose(40028);
  choose(40007);
  EXPECT_EQ(run("CaF2_fluorite_CIF.QOD"), 0);
  const kit::test::Entry* dialog = nullptr;
  for (const auto& e : kit::test::transcript())
    if (e.kind == kit::test::Entry::Kind::FileDialog) dialog = &e;
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->proposed, "CaF2_fluorite_CIF.jpg");
  EXPECT_EQ(dialog->filter, "OpenGL Graphics export|*.bmp;*.jpg;*.png|");
  EXPECT_EQ(jqx::test::read_all("CaF2_fluorite_CIF.QOD"), scene);
}

// A picture exported from the menu on a full disk (a file-size limit fails
// the writes as one does): the earlier x.png stays whole, a new name leaves
// no file at all, each failure is said in a box, and the run ends with
// status 1.  The picture is the OpenGL drawing: on a real display only
// (CTest: *_export_on_display).
TEST_F(Program, APictureExportOnAFullDiskKeepsTheEarlierPictureAndSaysSo) {
  if (QApplication::platformName() != "xcb") GTEST_SKIP() << "the drawing needs OpenGL on an X display";
  namespace fs = std::filesystem;
  fs::copy_file(jqx::test::data("nacl.qod"), "nacl.qod");
  jqx::test::write_file("x.png", "the earlier picture\n");
  const std::string kept = (fs::current_path() / "x.png").string(), fresh = (fs::current_path() / "new.png").string();
  for (const std::string& name : {kept, fresh}) {
    kit::test::queue_file(name);
    choose(40028);
    kit::test::queue_answer(kit::test::Answer::OK);
  }
  choose(40007);
  brtl::units::clear_write_fault();
  int status = -1;
  ASSERT_TRUE(brtl_test::under_file_size_limit(100, [&] { status = run("nacl.qod"); }));
  EXPECT_EQ(status, 0);  // the status 1 comes from the write fault at the end
  EXPECT_EQ(jqx::test::read_all("x.png"), "the earlier picture\n");
  EXPECT_FALSE(fs::exists("new.png"));
  EXPECT_FALSE(brtl_test::file_beginning_with("x_png-"));
  EXPECT_FALSE(brtl_test::file_beginning_with("new_png-"));
  std::vector<std::string> boxes = kit::test::box_texts();
  ASSERT_EQ(boxes.size(), 2u) << ::testing::PrintToString(boxes);
  EXPECT_NE(boxes[0].find("Error writing the file " + kept), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[1].find("Error writing the file " + fresh), std::string::npos) << boxes[1];
  EXPECT_EQ(brtl::units::write_fault_message(), "Error writing file " + kept);
  EXPECT_EQ(brtl::units::end_status(0), 1);
  brtl::units::clear_write_fault();
}

// A picture exported into a folder that refuses writing, or over a folder
// of its name, is said with the system's reason (on a real display only,
// as the drawing needs OpenGL).
TEST_F(Program, APictureExportThatCannotBeWrittenSaysWhy) {
  if (QApplication::platformName() != "xcb") GTEST_SKIP() << "the drawing needs OpenGL on an X display";
  namespace fs = std::filesystem;
  brtl_test::ReadOnlyFolder read_only("ro");
  if (!read_only.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
  fs::copy_file(jqx::test::data("nacl.qod"), "nacl.qod");
  fs::create_directory("taken.png");
  const struct {
    std::string file, why;
  } rows[] = {
      {(fs::current_path() / "ro" / "x.png").string(), "Read-only file system"},
      {(fs::current_path() / "taken.png").string(), "Is a directory"},
  };
  for (const auto& r : rows) {
    kit::test::queue_file(r.file);
    choose(40028);
    kit::test::queue_answer(kit::test::Answer::OK);
  }
  choose(40007);
  brtl::units::clear_write_fault();
  run("nacl.qod");
  const std::vector<std::string> boxes = kit::test::box_texts();
  ASSERT_EQ(boxes.size(), 2u) << ::testing::PrintToString(boxes);
  for (std::size_t i = 0; i < 2; ++i)
    EXPECT_NE(boxes[i].find("Error writing the file " + rows[i].file + ": " + rows[i].why), std::string::npos)
        << boxes[i];
  brtl::units::clear_write_fault();
}

// The moment listing, written in the private temporary folder, when that
// folder takes no file: the box gives the system's reason.
TEST_F(Program, AMomentListingThatCannotBeWrittenSaysWhy) {
  brtl_test::ReadOnlyFolder read_only(brtl::sys::private_temp_dir());
  if (!read_only.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
  kit::test::queue_answer(kit::test::Answer::OK);
  choose(40017);
  choose(40007);
  run(jqx::test::data("nacl.qod"));
  const std::vector<std::string> boxes = kit::test::box_texts();
  ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
  EXPECT_NE(boxes[0].find("The moment listing cannot be written: Read-only file system"), std::string::npos)
      << boxes[0];
  brtl::units::clear_write_fault();
}

// The picture's name as the user answers it: a point in a folder's name is
// no extension ("v1.2/plot" wrote "v1.jpg" beside the folder), another
// extension becomes ".jpg"; a PNG is compressed (it was written as large as
// the raw picture).  On a real display only, as above.
TEST_F(Program, APictureExportNamesThePictureInItsFolderAndCompressesAPng) {
  if (QApplication::platformName() != "xcb") GTEST_SKIP() << "the drawing needs OpenGL on an X display";
  namespace fs = std::filesystem;
  fs::copy_file(jqx::test::data("nacl.qod"), "nacl.qod");
  const fs::path dir = fs::current_path() / "v1.2";
  fs::create_directory(dir);
  const struct {
    std::string answer, written;
  } cases[] = {
      {(dir / "plot").string(), (dir / "plot.jpg").string()},
      {(dir / "plot.gif").string(), (dir / "plot.jpg").string()},
      {(dir / "plot.png").string(), (dir / "plot.png").string()},
      {(dir / "plot.bmp").string(), (dir / "plot.bmp").string()},
  };
  for (const auto& c : cases) {
    kit::test::queue_file(c.answer);
    choose(40028);
  }
  choose(40007);
  EXPECT_EQ(run("nacl.qod"), 0);
  EXPECT_EQ(kit::test::box_texts(), std::vector<std::string>{});
  for (const auto& c : cases) EXPECT_TRUE(fs::is_regular_file(c.written)) << c.written;
  EXPECT_FALSE(fs::exists("v1.jpg"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 3);
  // The same picture as a BMP holds its raw pixels.
  QImage png((dir / "plot.png").string().c_str());
  ASSERT_FALSE(png.isNull());
  const auto raw = static_cast<std::uintmax_t>(png.width()) * static_cast<std::uintmax_t>(png.height()) * 3;
  EXPECT_GT(fs::file_size(dir / "plot.bmp"), raw);
  EXPECT_LT(fs::file_size(dir / "plot.png"), raw / 4);
}

// The exported picture of the structure is centred in it, as the window
// shows it, also on a screen Qt scales twice (QT_SCALE_FACTOR=2, where the
// CTest run under Xvfb sets it): the picture has the device's pixels and
// the structure's bounding box lies within a tenth of its centre (the
// viewport in the window's pixels drew it in the lower-left quarter).
TEST_F(Program, APictureExportIsCentredAtEveryPixelRatio) {
  if (QApplication::platformName() != "xcb") GTEST_SKIP() << "the drawing needs OpenGL on an X display";
  namespace fs = std::filesystem;
  fs::copy_file(jqx::test::data("nacl.qod"), "nacl.qod");
  const std::string file = (fs::current_path() / "scaled.png").string();
  kit::test::queue_file(file);
  choose(40028);
  choose(40007);
  EXPECT_EQ(run("nacl.qod"), 0);
  QImage png(file.c_str());
  ASSERT_FALSE(png.isNull());
  png = png.convertToFormat(QImage::Format_RGB32);
  const QRgb background = png.pixel(1, 1);
  int left = png.width(), right = -1, top = png.height(), bottom = -1;
  for (int y = 0; y < png.height(); ++y)
    for (int x = 0; x < png.width(); ++x)
      if (png.pixel(x, y) != background) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, left) << "nothing drawn";
  EXPECT_NEAR((left + right) / 2.0, png.width() / 2.0, png.width() / 10.0) << left << ".." << right;
  EXPECT_NEAR((top + bottom) / 2.0, png.height() / 2.0, png.height() / 10.0) << top << ".." << bottom;
  // The structure spans the picture as at a ratio of 1: more than a third of
  // its shorter side.
  EXPECT_GT(std::min(right - left, bottom - top), std::min(png.width(), png.height()) / 3);
}

// A cell edge typed as "5,6" in the cell dialog: refused with what was
// typed (it read as an edge of 0), and the drawn cell stays.
TEST_F(Program, ATypedCellEdgeThatIsNoNumberIsNamedAsTyped) {
  choose(40021);
  kit::test::dialog_action(jqx::cell_dialog, {{1031, "5,6"}}, 1);
  kit::test::queue_answer(kit::test::Answer::OK);
  kit::WIN_MESSAGE exit;
  exit.value1 = 40007;
  kit::test::user_action(kit::MenuSelect, exit);
  EXPECT_EQ(run(jqx::test::data("nacl.qod")), 0);
  std::vector<std::string> shown = kit::test::box_texts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "The cell is refused: cell edge \"5,6\" is not a number\n(field b of the cell parameters)");
  ASSERT_TRUE(jqx::view().cell);
  EXPECT_FLOAT_EQ(jqx::view().cell->lengths[1], 5.6393f);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

// A space group the picture cannot draw, opened over a scene: one box with
// the file and the line, and the scene on screen stays (its atoms, its
// group, its name).
TEST_F(Program, AGroupThePictureCannotDrawIsRefusedAndTheSceneKept) {
  std::filesystem::copy_file(jqx::test::data("nacl.qod"), "nacl.qod");
  const std::string nacl = jqx::test::read_all("nacl.qod");
  for (const char* group : {"SPACEG Q 1", "SPGR F m - m", "SPACEG F m -3abc m"}) {
    SCOPED_TRACE(group);
    kit::test::reset();
    jqx::test::fresh();
    std::string scene = nacl;
    scene.replace(scene.find("SPACEG F m -3 m"), 15, group);
    jqx::test::write_file("group.qod", "! a group of no picture\n" + scene);
    kit::test::queue_file("group.qod");
    kit::test::queue_answer(kit::test::Answer::OK);
    choose(40003);
    choose(40007);
    EXPECT_EQ(run("nacl.qod"), 0);
    std::vector<std::string> shown = kit::test::box_texts();
    ASSERT_EQ(shown.size(), 1u);
    const std::string symbol = std::string(group).substr(std::string(group).find(' ') + 1);
    EXPECT_EQ(shown[0].rfind("The space group \"" + symbol + "\" is not a symbol of a space group", 0), 0u) << shown[0];
    EXPECT_NE(shown[0].find("group.qod, line 4)"), std::string::npos) << shown[0];
    EXPECT_EQ(jqx::Group().HM_Symbol, "F m -3 m");
    EXPECT_EQ(jqx::model().atoms.size(), 2u);
    EXPECT_EQ(kit::test::pending_answers(), 0u);
  }
}

// The box that used to take gigabytes, read on a machine short of memory:
// refused before anything is placed, the program ends normally.
TEST_F(Program, AHugeBoxUnderAMemoryLimitIsRefusedNotAborted) {
  if (brtl_test::address_sanitizer) GTEST_SKIP() << "no address-space limit under the address sanitizer";
  if (!brtl_test::in_memory_limited_run()) {
    EXPECT_EQ(brtl_test::rerun_under_memory_limit(), 0);
    return;
  }
  const std::string nacl = jqx::test::read_all(jqx::test::data("nacl.qod"));
  jqx::test::write_file("box.qod", nacl + "BOX -1e6 1e6 -1e6 1e6 -1e6 1e6\n");
  ASSERT_TRUE(brtl_test::limit_memory_growth(500u << 20));
  kit::test::queue_answer(kit::test::Answer::OK);
  choose(40007);
  EXPECT_EQ(run("box.qod"), 0);
  bool refused = false;
  for (const auto& e : kit::test::transcript())
    refused |= e.kind == kit::test::Entry::Kind::Box && e.text.rfind("The box spans too many cells", 0) == 0;
  EXPECT_TRUE(refused);
}

TEST_F(Program, ToolbarsSwitchTheDrawingAndAboutIsModal) {
  kit::test::queue_dialog(108, {}, 1);
  choose(40009);
  choose(40103);  // toolbar: hide the cell
  choose(40106);  // toolbar: hide the atoms
  choose(40007);
  EXPECT_EQ(run(jqx::test::data("nacl.qod")), 0);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  ASSERT_TRUE(jqx::view().cell);
  EXPECT_TRUE(jqx::view().cell->hidden);
  for (const auto& a : jqx::model().atoms) EXPECT_TRUE(a.hidden);
}

}  // namespace

namespace {

TEST_F(Program, TheSplashIsShownAtTheStartAndHiddenBeforeTheWindowIsUsed) {
  choose(40009);  // the about box is the first dialog shown after the splash
  kit::test::queue_dialog(jqx::about_dialog, {}, 1);
  choose(40007);
  EXPECT_EQ(run(jqx::test::data("nacl.qod")), 0);
  std::vector<std::string> shown;
  for (const auto& l : kit::test::transcript_lines())
    if (l.rfind("dialog ", 0) == 0) shown.push_back(l.substr(0, l.find(" fields")));
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[0].substr(0, 11), "dialog 119 ");
  EXPECT_NE(shown[0].find("show=modeless"), std::string::npos) << shown[0];
  EXPECT_EQ(shown.back().substr(0, 11), "dialog 108 ");
  EXPECT_FALSE(kit::WDialogShown(jqx::splash_dialog));
}

}  // namespace

namespace {

// A drag in the drawing field as the user makes it while the viewer runs:
// press, move and release pass the kit's filter of messages as switched at
// that moment, and the left-button drag turns the structure.
TEST_F(Program, ALeftDragInTheDrawingTurnsTheStructure) {
  auto act = [](int itype, int x, int y) {
    kit::WIN_MESSAGE m;
    m.value1 = itype == kit::MouseMove ? 0 : 1;
    m.value2 = kit::KeyLeftButton;
    m.x = x;
    m.y = y;
    kit::test::user_action(itype, m);
  };
  act(kit::MouseButDown, 150, 120);
  act(kit::MouseMove, 200, 140);
  act(kit::MouseMove, 240, 150);
  act(kit::MouseButUp, 240, 150);
  act(kit::MouseMove, 20, 20);  // no button held: no turn
  kit::WIN_MESSAGE exit;
  exit.value1 = 40007;
  kit::test::user_action(kit::MenuSelect, exit);
  EXPECT_EQ(run(jqx::test::data("nacl.qod")), 0);
  const std::array<float, 16> start{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const auto& r = jqx::view().rotation;
  float change = 0;
  for (std::size_t i = 0; i < 16; ++i) change += std::abs(r[i] - start[i]);
  EXPECT_GT(change, 0.05f) << "the drag did not turn the view " << jqx::view().width << "x" << jqx::view().height;
  // A turn: the rotation part stays orthonormal.
  for (int i = 0; i < 3; ++i) {
    float n = 0;
    for (int j = 0; j < 3; ++j) n += r[4 * i + j] * r[4 * i + j];
    EXPECT_NEAR(n, 1.0f, 1e-4f);
  }
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

}  // namespace

namespace {

// A scene file named on the command line that cannot be opened is said in
// a box naming it; a good one shows none.
TEST_F(Program, AMissingSceneFileIsSaidInABox) {
  kit::test::queue_answer(kit::test::Answer::OK);
  choose(40007);
  EXPECT_EQ(run("no_such_scene.qod"), 0);
  std::vector<std::string> boxes = kit::test::box_texts();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("no_such_scene.qod"), std::string::npos) << boxes[0];
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

}  // namespace

namespace {

// What the text-fit check found while the program's window was up.
std::string texts_cut;
bool texts_checked = false;

// Runs inside the program's loop: About shown with no answer queued is
// taken by the failure hook, which checks every text the user reads (each
// registered dialog with the scene's values, both toolbar rows, the status
// bar) and lets About end.
void check_texts_while_running(const std::string&) {
  if (texts_checked) return;
  texts_checked = true;
  texts_cut = kit::test::describe(kit::test::toolbar_text_overflows(0)) +
              kit::test::describe(kit::test::status_text_overflows(0));
  for (int dialog : kit::test::registered_dialogs()) texts_cut += kit::test::describe(kit::test::dialog_text_overflows(dialog));
}

TEST_F(Program, NoTextOfADialogAToolbarOrTheStatusBarIsCut) {
  // The scene's name is shown as given; a short one here (a folder's path
  // is as long as it is).
  std::filesystem::copy_file(jqx::test::data("nacl.qod"), "nacl.qod");
  kit::test::set_failure_hook(check_texts_while_running);
  choose(40009);
  choose(40007);
  EXPECT_EQ(run("nacl.qod"), 0);
  ASSERT_TRUE(texts_checked);
  EXPECT_GE(kit::test::registered_dialogs().size(), 10u);
  EXPECT_EQ(texts_cut, "");
}

}  // namespace

namespace {

// The drawing area and the room the window gives it, looked at while the
// program's window is up (About unanswered, as above).
QRect drawing_area, drawing_room;

void measure_drawing_area(const std::string&) {
  if (!drawing_room.isEmpty()) return;
  for (QWidget* t : QApplication::topLevelWidgets())
    for (QWidget* w : t->findChildren<QWidget*>())
      if (w->property("kit_dialog").toInt() == 101 && w->property("kit_field").toInt() == 1001 && w->parentWidget()) {
        drawing_area = w->geometry();
        drawing_room = w->parentWidget()->rect();
      }
}

// The picture fills the drawing area given to it: the area reaches the
// window's right and bottom edges at the window's own size (it kept its
// 742 x 504 pixels in a window 1064 wide).
TEST_F(Program, TheDrawingAreaFillsTheWindow) {
  // The window takes its size from a real display's window manager.
  if (QApplication::platformName() != "xcb") GTEST_SKIP() << "runs on an X display (CTest: *_on_display)";
  kit::test::set_failure_hook(measure_drawing_area);
  choose(40009);
  choose(40007);
  EXPECT_EQ(run(jqx::test::data("nacl.qod")), 0);
  ASSERT_FALSE(drawing_room.isEmpty());
  EXPECT_EQ(drawing_area.top(), 40);
  EXPECT_EQ(drawing_area.right(), drawing_room.right());
  EXPECT_EQ(drawing_area.bottom(), drawing_room.bottom());
  EXPECT_GT(drawing_room.width(), 742);
}

// The drawing area as the user sees it: whole inside the window (mapped
// to the visible part of the window's content), or, on a screen too small
// for the panel, in a content that scrolls to it.  The panel's drawing
// area is a placed field (742 x 504 at the least), which the window's size
// "as the fields need" left out: on a 1024 x 768 screen, and on a
// 2048 x 1536 screen Qt scales twice, the window stayed 682 x 512 and the
// picture was cut at its right and bottom edges, off its centre.
struct Sight {
  QRect area, visible;
  bool scrolls = false;
};
Sight drawing_sight;
bool sight_taken = false;

void see_drawing_area(const std::string&) {
  if (sight_taken) return;
  for (QWidget* t : QApplication::topLevelWidgets())
    for (QWidget* w : t->findChildren<QWidget*>())
      if (w->property("kit_dialog").toInt() == 101 && w->property("kit_field").toInt() == 1001 && w->isVisible()) {
        QScrollArea* content = nullptr;
        for (QWidget* p = w->parentWidget(); p && !content; p = p->parentWidget()) content = qobject_cast<QScrollArea*>(p);
        if (!content) continue;
        QWidget* port = content->viewport();
        drawing_sight.area = QRect(w->mapTo(port, QPoint(0, 0)), w->size());
        drawing_sight.visible = port->rect();
        drawing_sight.scrolls = content->horizontalScrollBar()->maximum() > 0 || content->verticalScrollBar()->maximum() > 0;
        sight_taken = true;
      }
}

TEST_F(Program, TheDrawingAreaIsWholeInTheWindow) {
  if (QApplication::platformName() != "xcb") GTEST_SKIP() << "runs on an X display (CTest: *_on_display)";
  sight_taken = false;
  kit::test::set_failure_hook(see_drawing_area);
  choose(40009);
  choose(40007);
  EXPECT_EQ(run(jqx::test::data("nacl.qod")), 0);
  ASSERT_TRUE(sight_taken);
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  // A screen of 1024 x 768 (logical pixels) has room for the panel and the
  // window's bars: nothing scrolls there.
  if (screen.width() >= 1024 && screen.height() >= 768) EXPECT_FALSE(drawing_sight.scrolls);
  if (!drawing_sight.scrolls)
    EXPECT_TRUE(drawing_sight.visible.contains(drawing_sight.area))
        << "drawing area " << drawing_sight.area.x() << "," << drawing_sight.area.y() << " "
        << drawing_sight.area.width() << "x" << drawing_sight.area.height() << " in "
        << drawing_sight.visible.width() << "x" << drawing_sight.visible.height();
  EXPECT_GE(drawing_sight.area.width(), 742);
  EXPECT_GE(drawing_sight.area.height(), 504);
}

}  // namespace

namespace {

// The scene file named on the command line given as a folder, a FIFO no
// one writes into, or a file with a NUL byte, as a user starts the viewer:
// a box names the file as what it is, and a FIFO is never waited for.
TEST(ProgramStart, ASceneFileThatIsNoTextFileIsToldWithItsName) {
  const brtl_test::RunTimeLimit limit;
  const std::string scene = brtl_test::read_file(std::string(BRTL_TEST_DATA) + "/nacl.qod");
  for (const brtl_test::NotAFile k : brtl_test::not_a_file_kinds) {
    SCOPED_TRACE(brtl_test::kind_name(k));
    ASSERT_TRUE(brtl_test::place_input(k, "f.qod", scene));
    const auto r = brtl_test::run_windowed(JQXSTUDIO_EXE, {"f.qod"}, {"answer OK", "answer OK", "command 40007"});
    std::string boxes;
    for (const std::string& l : r.transcript)
      if (l.rfind("box ", 0) == 0) boxes += l + "\n";
    EXPECT_NE(boxes.find("f.qod"), std::string::npos) << boxes;
    EXPECT_NE(boxes.find(brtl_test::refusal_words(k)), std::string::npos) << boxes;
    // A folder or FIFO is refused before anything is read: the window goes
    // on and the user's Exit ends the run as usual.  A NUL byte met while
    // reading is the run's input fault: status 1 at the end.
    if (k == brtl_test::NotAFile::nul) EXPECT_EQ(r.status, 1);
  }
}

}  // namespace

namespace {

// The window and each dialog of its menus as they stand on a screen of
// 1024 x 768 (offscreen; on a display also with QT_FONT_DPI=120, and on
// 800 x 600), opened as the user opens them over a scene: each on the
// screen with the window behind it, every field within reach, every text
// whole.
TEST_F(Program, TheWindowAndEveryDialogAreWholeOnTheScreen) {
  kit::test::use_small_screen();
  kit::test::check_dialogs_when_shown();
  const std::vector<std::pair<int, int>> modeless = {
      {40021, jqx::cell_dialog},      {40025, jqx::box_dialog},     {40015, jqx::atoms_dialog},
      {40016, jqx::bonds_dialog},     {40012, jqx::kvector_dialog}, {40019, jqx::operators_dialog},
      {40023, jqx::axes_dialog},      {40029, jqx::graphics_dialog}, {40026, jqx::lamp_dialog},
      {40014, jqx::moment_dialog}};
  for (const auto& [cmd, dialog] : modeless) choose(cmd);
  kit::test::queue_dialog(jqx::about_dialog, {}, 1);
  choose(40009);
  choose(40007);
  // Started in the scene's folder, as the README starts it: the panel
  // shows its name.
  std::filesystem::copy_file(jqx::test::data("afm_k_half.qod"), "afm_k_half.qod");
  EXPECT_EQ(run("afm_k_half.qod"), 0);
  const kit::test::ShownDialogChecks shown = kit::test::take_shown_dialog_checks();
  for (const auto& [cmd, dialog] : modeless)
    EXPECT_NE(std::find(shown.dialogs.begin(), shown.dialogs.end(), dialog), shown.dialogs.end()) << dialog;
  EXPECT_NE(std::find(shown.dialogs.begin(), shown.dialogs.end(), jqx::about_dialog), shown.dialogs.end());
  EXPECT_EQ(kit::test::describe(shown.overflows), "");
  // The others (the symmetry, the splash) in their windows as their tables
  // make them; the panel is the main window's own content, never a window.
  const kit::test::ShownDialogChecks each = kit::test::show_each_dialog({jqx::panel_dialog});
  EXPECT_NE(std::find(each.dialogs.begin(), each.dialogs.end(), jqx::symmetry_dialog), each.dialogs.end());
  EXPECT_EQ(kit::test::describe(each.overflows), "");
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  kit::test::set_screen_size(0, 0);
}

}  // namespace

namespace {

// Close asks "Do you want to save the changes ?" (Yes the default); a scene
// nothing changed is left byte for byte (Yes on a calculator's QOD that was
// only viewed rewrote it in the scene grammar, without its TITLE and
// comment lines and with its atoms moved into the cell), and a scene that
// was changed is saved.
TEST_F(Program, CloseLeavesAnUnchangedSceneAsItWas) {
  const std::string qod =
      "TITLE NaCl from the calculator\n! a comment of the calculator\n" +
      jqx::test::read_all(jqx::test::data("nacl.qod")) + "ATOM NA3 Na -0.06613 0.25000 0.25000\n";
  struct Case {
    const char* what;
    std::vector<int> commands;  // before Close
    bool rewritten;
  } const cases[] = {
      {"only viewed", {}, false},
      {"the cell hidden", {40103}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit::test::reset();
    jqx::test::fresh();
    const std::string file = std::string("close_") + (c.rewritten ? "changed" : "viewed") + ".qod";
    jqx::test::write_file(file, qod);
    for (int id : c.commands) choose(id);
    kit::test::queue_answer(kit::test::Answer::Yes);
    choose(40006);
    choose(40007);
    EXPECT_EQ(run(file), 0);
    EXPECT_EQ(kit::test::pending_answers(), 0u);  // the question was asked
    const std::string after = jqx::test::read_all(file);
    if (c.rewritten) {
      EXPECT_NE(after, qod);
      EXPECT_NE(after.find("NODISPLAY"), std::string::npos) << after;
    } else {
      EXPECT_EQ(after, qod);
    }
  }
}

// The editor window of the scene file closed as a window manager closes it
// (a close event on the window): only that window closes, and the program
// goes on (it ended, status 0, and what came after was never done).
bool editor_closed = false, editor_hook_ran = false;

void close_editor_while_running(const std::string&) {
  if (editor_hook_ran) return;
  editor_hook_ran = true;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t->isVisible() && t->windowTitle().contains("editor_scene.qod")) {
      QCloseEvent e;
      QApplication::sendEvent(t, &e);
      editor_closed = e.isAccepted();
    }
  // What the user does next: Save As, then Exit.
  kit::test::queue_file("after_editor.qod");
  choose(40005);
  choose(40007);
}

TEST_F(Program, ClosingTheEditorWindowClosesOnlyThatWindow) {
  jqx::test::write_file("editor_scene.qod", jqx::test::read_all(jqx::test::data("nacl.qod")));
  std::filesystem::remove("after_editor.qod");
  editor_closed = editor_hook_ran = false;
  kit::test::set_failure_hook(close_editor_while_running);
  choose(40121);  // Edit *.qod file
  choose(40009);  // About, unanswered: the hook closes the editor
  EXPECT_EQ(run("editor_scene.qod"), 0);
  EXPECT_TRUE(editor_closed);
  EXPECT_TRUE(std::filesystem::exists("after_editor.qod")) << "the program ended with the editor window";
  bool main_closed_by_user = false;
  for (const auto& l : kit::test::transcript_lines())
    if (l.find("window 0 closed") != std::string::npos && l.find("user") != std::string::npos) main_closed_by_user = true;
  EXPECT_FALSE(main_closed_by_user);
}

}  // namespace

namespace {

std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// "Edit *.qod file" as the user works in it: the line typed and Ctrl+S are
// in the scene file (the scene is not read again); a line typed after it
// and Exit bring the question, and No leaves the file as it was saved.
TEST_F(Program, TheSceneEditorSavesByCtrlSAndAsksAtExit) {
  std::filesystem::copy_file(jqx::test::data("nacl.qod"), "nacl.qod");
  const std::string file = (std::filesystem::current_path() / "nacl.qod").string();
  const std::string before = read_file("nacl.qod");
  choose(40121);
  kit::test::type_into_editor(1, "! seen\n");
  kit::test::press_keys(1, "Ctrl+S");
  kit::test::type_into_editor(1, "! not kept\n");
  kit::test::queue_answer(kit::test::Answer::No);
  kit::WIN_MESSAGE exit;
  exit.value1 = 40007;
  kit::test::user_action(kit::MenuSelect, exit);
  EXPECT_EQ(run(file), 0);
  EXPECT_EQ(read_file("nacl.qod"), before + "! seen\n");
  EXPECT_EQ(kit::test::box_texts(), std::vector<std::string>{"Save the changes to " + file + "?"});
}

// The moment listing's window has the editor's File menu: Save As writes
// the listing where the user chooses, and the listing itself leaves no file.
TEST_F(Program, TheMomentListingIsSavedAsTheUserChooses) {
  choose(40017);
  const std::string copy = (std::filesystem::current_path() / "moments.txt").string();
  kit::test::queue_file(copy);
  kit::WIN_MESSAGE m;
  m.win = 1;
  m.value1 = kit::EditSaveAsCommand;
  kit::test::user_action(kit::MenuSelect, m);
  kit::WIN_MESSAGE exit;
  exit.value1 = 40007;
  kit::test::user_action(kit::MenuSelect, exit);
  EXPECT_EQ(run(jqx::test::data("afm_k_half.qod")), 0);
  const std::string saved = read_file("moments.txt");
  EXPECT_NE(saved.find("Fe"), std::string::npos) << saved;
  EXPECT_EQ(listings_left(), 0);
  EXPECT_TRUE(kit::test::box_texts().empty());
}

// The moment listing is a file made for the moment, deleted as the window
// closes: Ctrl+S and the File menu's Save go to the save dialog (no name
// proposed) and write the listing with the note typed where the user
// chooses; a note typed and the window closed through its frame bring the
// question (not naming the private file), and Yes saves it where the user
// chooses too.  (Save wrote into the private file, and the close deleted it
// without a word.)
TEST_F(Program, TheMomentListingsSaveGoesWhereTheUserChooses) {
  const std::string kept = (std::filesystem::current_path() / "kept.txt").string();
  for (const std::string how : {"Ctrl+S", "Save", "close"}) {
    SCOPED_TRACE(how);
    kit::test::reset();
    jqx::test::fresh();
    std::filesystem::remove(kept);
    choose(40017);
    kit::test::type_into_editor(1, "! my note\n");
    if (how == "Ctrl+S") {
      kit::test::press_keys(1, "Ctrl+S");
    } else if (how == "Save") {
      kit::WIN_MESSAGE m;
      m.win = 1;
      m.value1 = kit::EditSaveCommand;
      kit::test::user_action(kit::MenuSelect, m);
    } else {
      kit::test::queue_answer(kit::test::Answer::Yes);
      kit::test::close_by_frame_in_turn(1);
    }
    kit::test::queue_file(kept);
    kit::WIN_MESSAGE exit;
    exit.value1 = 40007;
    kit::test::user_action(kit::MenuSelect, exit);
    EXPECT_EQ(run(jqx::test::data("afm_k_half.qod")), 0);
    const std::string text = read_file(kept);
    EXPECT_NE(text.find("Fe"), std::string::npos) << text;
    EXPECT_NE(text.find("! my note\n"), std::string::npos) << text;
    EXPECT_EQ(kit::test::box_texts(), how == "close" ? std::vector<std::string>{"Save the changes?"}
                                                     : std::vector<std::string>{});
    std::vector<std::string> proposed;
    for (const auto& e : kit::test::transcript())
      if (e.kind == kit::test::Entry::Kind::FileDialog) proposed.push_back(e.proposed);
    EXPECT_EQ(proposed, std::vector<std::string>{""});
    EXPECT_EQ(listings_left(), 0);
    EXPECT_EQ(kit::test::pending_answers(), 0u);
  }
}

}  // namespace
