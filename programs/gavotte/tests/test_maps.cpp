// Maps: the MAP file converted and read back as a binary map, compared with
// numpy slicing and scipy's trilinear interpolation; the display grid; the
// section export; broken MAP files and binary maps.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>

#include <cstring>
#include <limits>

#include "brtl_format.h"
#include "brtl_test_run.h"
#include "brtl_units.h"
#include "gavotte_test_support.h"

namespace {

using namespace gavotte;
using gavotte_test::GavotteTest;

TEST_F(GavotteTest, MapFileConvertsToABinaryMapOfTheWholeCell) {
  load_nacl();
  EXPECT_EQ(shell.title, "NaCl Gaussian test map");
  // The map is written under a private work name and renamed: it ends with
  // the usual permissions, and no work file stays behind.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(static_cast<unsigned>(std::filesystem::status("nacl.bin").permissions()), 0666u & ~mask);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 3);  // home, nacl.map, nacl.bin
  EXPECT_EQ(input.grid, (std::array<int, 3>{24, 24, 10}));
  EXPECT_FLOAT_EQ(input.cell.Cell[0], 5.64f);
  EXPECT_EQ(map.limits, (std::array<float, 6>{0, 1, 0, 1, 0, 1}));
  EXPECT_FLOAT_EQ(map.steps[2], 0.1f);
  EXPECT_EQ(input.fourier_kind, 1);
  EXPECT_EQ(input.atoms.Atom_Count, 2);
  EXPECT_EQ(map.spg.Multiplicity, 192);
  // numpy: max 17.000004, min 0.0016106614, mean 1.2290248, std 2.206786
  EXPECT_NEAR(map.rho_max, 17.000004f, 1e-4f);
  EXPECT_NEAR(map.rho_min, 0.0016106614f, 1e-6f);
  EXPECT_NEAR(map.mean, 1.2290248f, 1e-4f);
  EXPECT_NEAR(map.sigma, 2.206786f, 1e-3f);
  // The display grid is the density with its first plane repeated.
  ASSERT_EQ(map.display_shape, (std::array<int, 3>{25, 25, 11}));
  int compared = 0;
  for (const auto& line : gavotte_test::read_lines(gavotte_test::data("nacl_layers.txt"))) {
    if (line.empty() || line[0] == '#') continue;
    int axis = 0, k = 0, i = 0, j = 0;
    float v = 0;
    std::istringstream(line) >> axis >> k >> i >> j >> v;
    const float got = axis == 1 ? map.disp(i, j, k) : axis == 2 ? map.disp(k, i, j) : map.disp(j, k, i);
    ASSERT_NEAR(got, v, 1e-5f * std::max(1.0f, std::fabs(v))) << line;
    ++compared;
  }
  EXPECT_EQ(compared, 25 * 25 + 25 * 11 + 11 * 25);
}

TEST_F(GavotteTest, SectionsOfTheDisplayGridAreTheOracleLayers) {
  load_nacl();
  struct L {
    int axis, k, n1, n2;
  };
  for (const L& c : {L{1, 3, 25, 25}, L{2, 7, 25, 11}, L{3, 25, 11, 25}}) {
    view.axis = c.axis;
    view.layer = {1, 1, 1};
    view.layer[c.axis == 1 ? 2 : c.axis == 2 ? 0 : 1] = c.k;
    Set_View_Range();
    Fill_Section();
    ASSERT_EQ(view.sec_n1, c.n1);
    ASSERT_EQ(view.sec_n2, c.n2);
    for (const auto& line : gavotte_test::read_lines(gavotte_test::data("nacl_layers.txt"))) {
      if (line.empty() || line[0] == '#') continue;
      int axis = 0, k = 0, i = 0, j = 0;
      float v = 0;
      std::istringstream(line) >> axis >> k >> i >> j >> v;
      if (axis != c.axis) continue;
      ASSERT_NEAR(view.section[static_cast<std::size_t>(j - 1) * c.n1 + (i - 1)], v, 1e-5f * std::max(1.0f, v)) << line;
    }
  }
}

TEST_F(GavotteTest, NarrowedLimitsResampleTrilinearly) {
  load_nacl();
  for (const auto& line : gavotte_test::read_lines(gavotte_test::data("nacl_samples.txt"))) {
    if (line.empty() || line[0] == '#') continue;
    float x, y, z, v;
    std::istringstream(line) >> x >> y >> z >> v;
    EXPECT_NEAR(Trilinear(x, y, z), v, 2e-5f * std::max(1.0f, v)) << line;
  }
  // Limits [0, 1] on x and y and [0.25, 0.75] on z resample every node.
  map.limits = {0, 1, 0, 1, 0.25f, 0.75f};
  map.steps = {1.0f / 24, 1.0f / 24, 0.05f};
  Build_Display_Grid();
  EXPECT_NEAR(map.disp(7, 13, 1), Trilinear(0.25f, 0.5f, 0.25f), 1e-6f);
  EXPECT_NEAR(map.disp(1, 1, 2), Trilinear(0, 0, 0.3f), 1e-6f);
  // A point at 1.00005 is taken as 1; one at -0.3 as 0.7.
  map.limits = {1.00005f, 2, -0.3f, 1, 0, 1};
  Build_Display_Grid();
  EXPECT_NEAR(map.disp(1, 1, 1), Trilinear(0, 0.7f, 0), 1e-6f);
}

TEST_F(GavotteTest, ObliqueFlagsFollowTheCellAngles) {
  load_nacl();
  BRTL_Crystal_Metrics::set_crystal_cell({5, 5, 5}, {90, 90, 90.00005f}, input.cell);
  map.oblique = {};
  Build_Display_Grid();
  EXPECT_EQ(map.oblique[0], 0);
  BRTL_Crystal_Metrics::set_crystal_cell({5, 5, 5}, {90, 90, 90.01f}, input.cell);
  Build_Display_Grid();
  EXPECT_EQ(map.oblique, (std::array<int, 3>{1, 0, 0}));
}

TEST_F(GavotteTest, SectionExportAlongZHasTwoHeaderLinesAndAllNodes) {
  load_nacl();
  view.axis = 1;
  view.layer = {1, 1, 4};
  Set_View_Range();
  shell.ascii_name = "layer.asc";
  ASSERT_TRUE(Write_Section_Ascii());
  const auto lines = gavotte_test::read_lines("layer.asc");
  ASSERT_EQ(lines.size(), 2u + 625u);
  EXPECT_EQ(lines[0].size(), 80u);
  EXPECT_EQ(lines[0].substr(0, 22), "NaCl Gaussian test map");
  EXPECT_EQ(lines[1], "CELL      5.64000     5.64000     5.64000    90.00000    90.00000    90.00000");
  // x outer, y inner: the second node is (i, j) = (1, 2), x = 0, y = 1/24.
  EXPECT_EQ(lines[3], brtl::fmt::format_line("(2f10.4,3x,f15.3)", {0.0f, 1.0f / 24, map.disp(1, 2, 4)}));
  EXPECT_EQ(lines[2 + 25], brtl::fmt::format_line("(2f10.4,3x,f15.3)", {1.0f / 24, 0.0f, map.disp(2, 1, 4)}));
  EXPECT_EQ(lines[3].size(), 38u);
}

// Values the fields of the export cannot hold (a cell of 10000 A, limits of
// a thousand cells, a density of 1e12) are written in the width they need:
// the file reads back in free format, each number as it was, no asterisks.
TEST_F(GavotteTest, SectionExportWritesEveryValueInAFieldThatHoldsIt) {
  load_nacl();
  BRTL_Crystal_Metrics::set_crystal_cell({10000, 5.64f, 5.64f}, {90, 90, 90}, input.cell);
  view.axis = 1;
  view.layer = {1, 1, 1};
  Set_View_Range();
  view.hs = -1000.0f;
  view.vs = 99999.5f;
  map.display[0] = 1.0e12f;
  map.display[1] = -123456789.5f;
  shell.ascii_name = "wide.asc";
  ASSERT_TRUE(Write_Section_Ascii());
  const auto lines = gavotte_test::read_lines("wide.asc");
  ASSERT_EQ(lines.size(), 2u + 625u);
  for (const auto& l : lines) EXPECT_EQ(l.find('*'), std::string::npos) << l;
  std::istringstream cell(lines[1].substr(5));
  double a = 0, b = 0;
  cell >> a >> b;
  EXPECT_EQ(a, 10000.0);
  EXPECT_NEAR(b, 5.64, 1e-6);
  struct Node {
    std::size_t line;
    double h, v, rho;
  };
  // Node (1, 1) and (1, 2): the first of the section, the next along y.
  for (const Node& n : {Node{2, -1000.0, 99999.5, 1.0e12f}, Node{3, -1000.0, 99999.5 + 1.0 / 24, map.disp(1, 2, 1)}}) {
    SCOPED_TRACE(lines[n.line]);
    std::istringstream is(lines[n.line]);
    double h = 0, v = 0, rho = 0;
    std::string more;
    ASSERT_TRUE(is >> h >> v >> rho);
    EXPECT_FALSE(is >> more);
    EXPECT_NEAR(h, n.h, 1e-4);
    EXPECT_NEAR(v, n.v, 1e-2);
    EXPECT_NEAR(rho, n.rho, 1e-3);
  }
  // A value that fits keeps the layout of the table.
  EXPECT_TRUE(lines[2 + 25].ends_with(brtl::fmt::format_line("(3x,f15.3)", {map.disp(2, 1, 1)}))) << lines[2 + 25];
}

// An export that cannot be written (a link to a full device of the test's
// own, a folder of that name) says so with the file's name and is the run's
// write fault (status 1); the device stays.
TEST_F(GavotteTest, ASectionExportThatCannotBeWrittenFailsTheRun) {
  namespace fs = std::filesystem;
  load_nacl();
  view.axis = 1;
  view.layer = {1, 1, 1};
  Set_View_Range();
  if (!brtl_test::make_full_device("full")) GTEST_SKIP() << "no device node can be made here";
  fs::create_symlink("full", "full.asc");
  fs::create_directory("dir.asc");
  struct Case {
    const char* file;
    const char* box;
    const char* fault;
  };
  for (const Case& c : {Case{"full.asc", "Writing the Ascii File: full.asc", "Error writing file full.asc"},
                        Case{"dir.asc", "Opening the Ascii File: dir.asc",
                             "Error opening file dir.asc for writing: Is a directory"}}) {
    SCOPED_TRACE(c.file);
    brtl::units::clear_write_fault();
    kit::test::clear_transcript();
    shell.error_mark = false;
    shell.ascii_name = c.file;
    kit::test::queue_answer(kit::test::Answer::OK);
    EXPECT_FALSE(Write_Section_Ascii());
    EXPECT_TRUE(shell.error_mark);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], c.box);
    EXPECT_EQ(brtl::units::write_fault_message(), c.fault);
    EXPECT_EQ(brtl::units::end_status(0), 1);
  }
  EXPECT_TRUE(fs::is_character_file("full"));
  brtl::units::clear_write_fault();
}

// A section exported on a full disk (a file-size limit fails the writes as
// one does) leaves the previous export whole and no part of the new one,
// says so in a box and fails the run.
TEST_F(GavotteTest, ASectionExportOnAFullDiskLeavesThePreviousExportWhole) {
  namespace fs = std::filesystem;
  load_nacl();
  view.axis = 1;
  view.layer = {1, 1, 4};
  Set_View_Range();
  brtl_test::write_file("old.asc", "the previous export\n");
  shell.ascii_name = "old.asc";
  shell.error_mark = false;
  brtl::units::clear_write_fault();
  kit::test::clear_transcript();
  kit::test::queue_answer(kit::test::Answer::OK);
  bool written = true;
  ASSERT_TRUE(brtl_test::under_file_size_limit(4096, [&] { written = Write_Section_Ascii(); }));
  EXPECT_FALSE(written);
  EXPECT_TRUE(shell.error_mark);
  EXPECT_EQ(brtl_test::read_file("old.asc"), "the previous export\n");
  for (const auto& e : fs::directory_iterator(".")) EXPECT_NE(e.path().filename().string().rfind("old_asc-", 0), 0u);
  EXPECT_EQ(boxes().size(), 1u);
  EXPECT_EQ(brtl::units::write_fault_message(), "Error writing file old.asc");
  EXPECT_EQ(brtl::units::end_status(0), 1);
  brtl::units::clear_write_fault();
}

struct BadMap {
  const char* name;
  std::string text;
  const char* message;
};

TEST_F(GavotteTest, BrokenMapFilesNameTheFileAndStop) {
  const std::string head = "comment\nA title\nCell 4 4 4 90 90 90\nSpgr P 1\nAtom O1 O 0 0 0 0.5 1.0\n";
  const std::vector<BadMap> cases = {
      {"grid count 0", head + "GRID 0 2 2 0 0 0 0 0 0\nDENSITY_MAP\n1 2 3\n",
       "Opening the Ascii File in MAP format (Grid Dimensions)"},
      {"keyword in lower case", head + "GRID 1 1 2 0 0 0 0 0 1\ndensity_map\n1 2\n", "Keyword DENSITY_MAP not provided!"},
      {"keyword after a blank", head + "GRID 1 1 2 0 0 0 0 0 1\n DENSITY_MAP\n1 2\n", "Keyword DENSITY_MAP not provided!"},
      {"no GRID line", head, "Opening the Ascii File in MAP format (Grid Dimensions): no GRID line in bad.map"},
      {"ends after the GRID line", head + "GRID 1 1 2 0 0 0 0 0 1\n", "Keyword DENSITY_MAP not provided!: bad.map, end"},
      {"short GRID line", head + "GRID 2 2 2\nDENSITY_MAP\n1 2 3 4 5 6 7 8\n",
       "Opening the Ascii File in MAP format (Grid Dimensions): bad.map, line 6 holds 3 of the 9 grid integers"},
      {"too few values", head + "GRID 2 2 2 0 0 0 0 0 0\nDENSITY_MAP\n1 2 3 4 5 6 7\n",
       "Error reading the Ascii File in MAP format (data): bad.map"},
      {"a word among the values", head + "GRID 1 1 2 0 0 0 0 0 1\nDENSITY_MAP\n1 x\n",
       "Error reading the Ascii File in MAP format (data): bad.map, line 8"},
      {"a grid far larger than the file", head + "GRID 1000 1000 1000 0 0 0 0 0 0\nDENSITY_MAP\n1 2 3\n",
       "Error reading the Ascii File in MAP format (data): bad.map"},
      {"a density that is not a number", head + "GRID 1 1 2 0 0 0 0 0 1\nDENSITY_MAP\n1\nnan\n",
       "Error reading the Ascii File in MAP format (data): bad.map, line 9: a density that is not finite"},
      {"a density beyond single precision", head + "GRID 1 1 2 0 0 0 0 0 1\nDENSITY_MAP\n1 1e39\n",
       "Error reading the Ascii File in MAP format (data): bad.map, line 8: a density that is not finite"},
      {"a density beyond the bound", head + "GRID 1 1 2 0 0 0 0 0 1\nDENSITY_MAP\n-1e30 1\n",
       "Error reading the Ascii File in MAP format (data): bad.map, line 8: a density that is not finite"},
      // The GRID line's integers are whole numbers: "1abc" as its last was
      // read as 1 and the letters passed over.
      {"a word glued to the last grid integer", head + "GRID 1 1 2 0 0 0 0 0 1abc\nDENSITY_MAP\n1 2\n",
       "Opening the Ascii File in MAP format (Grid Dimensions): bad.map, line 6: '1abc' is not a whole number"},
      {"a grid count with decimals", head + "GRID 1 1 2.5 0 0 0 0 0 1\nDENSITY_MAP\n1 2\n",
       "Opening the Ascii File in MAP format (Grid Dimensions): bad.map, line 6: a grid integer is no whole number"},
  };
  // Cells that make none, each named with the CELL line.
  const std::string body = "Spgr P 1\nAtom O1 O 0 0 0 0.5 1.0\nGRID 1 1 2 0 0 0 0 0 1\nDENSITY_MAP\n1 2\n";
  for (const char* cell : {"-4 4 4 90 90 90", "4 1e30 4 90 90 90", "4 4 4 90 90 180", "4 4 4 120 120 120"}) {
    SCOPED_TRACE(cell);
    kit::test::clear_transcript();
    gavotte_test::write_text("bad.map", std::string("comment\nA title\nCell ") + cell + "\n" + body);
    shell.error_mark = false;
    shell.ascii_name = "bad.map";
    shell.binary_name = "bad.bin";
    kit::test::queue_answer(kit::test::Answer::OK);
    EXPECT_FALSE(Convert_Map_File());
    EXPECT_TRUE(shell.error_mark);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("bad.map"), std::string::npos) << boxes()[0];
    EXPECT_NE(boxes()[0].find("line 3"), std::string::npos) << boxes()[0];
    EXPECT_FALSE(std::filesystem::exists("bad.bin"));
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kit::test::clear_transcript();
    gavotte_test::write_text("bad.map", c.text);
    shell.error_mark = false;
    shell.ascii_name = "bad.map";
    shell.binary_name = "bad.bin";
    kit::test::queue_answer(kit::test::Answer::OK);
    EXPECT_FALSE(Convert_Map_File());
    EXPECT_TRUE(shell.error_mark);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].rfind(c.message, 0), 0u) << boxes()[0];
    EXPECT_FALSE(std::filesystem::exists("bad.bin"));
  }
}

// A Spgr text that names no group the library builds is refused with its
// keyword and line: a text that was taken for a Hall symbol wrote nacl.bin
// with group number 0 and operators of no group of the file.  Symbols that
// build a group, the spaced one, its compact form "Fm-3m" and a Hall
// symbol, do.
TEST_F(GavotteTest, MapFileSpaceGroupThatBuildsNoGroupIsRefusedWithItsLine) {
  const std::string tail = "Atom O1 O 0 0 0 0.5 1.0\nGRID 1 1 2 0 0 0 0 0 1\nDENSITY_MAP\n1 2\n";
  const struct {
    std::string symbol;
    int multiplicity;  // 0: refused
  } cases[] = {
      {"F m \xE2\x88\x92" "3 m", 0}, {"Q 9", 0}, {"F m - m", 0}, {"P 3121x", 0},
      {"F m -3 m", 192}, {"Fm-3m", 192}, {"-F 4 2 3", 192}, {"225", 192},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    kit::test::clear_transcript();
    gavotte_test::write_text("group.map", "comment\nA title\nCell 4 4 4 90 90 90\nSpgr " + c.symbol + "\n" + tail);
    shell.error_mark = false;
    shell.ascii_name = "group.map";
    shell.binary_name = "group.bin";
    if (c.multiplicity == 0) {
      kit::test::queue_answer(kit::test::Answer::OK);
      EXPECT_FALSE(Convert_Map_File());
      EXPECT_TRUE(shell.error_mark);
      ASSERT_EQ(boxes().size(), 1u);
      EXPECT_EQ(boxes()[0], "The space group \"" + c.symbol +
                                "\" is not a symbol of a space group the program can build (keyword SPGR, line 4)"
                                " (group.map)");
      EXPECT_FALSE(std::filesystem::exists("group.bin"));
    } else {
      EXPECT_TRUE(Convert_Map_File());
      EXPECT_EQ(boxes(), std::vector<std::string>{});
      EXPECT_EQ(map.spg.Multiplicity, c.multiplicity);
      ASSERT_TRUE(Read_Binary_Map("group.bin"));
      EXPECT_EQ(map.spg.Multiplicity, c.multiplicity);
      std::filesystem::remove("group.bin");
    }
  }
}

// A GRID line is read in free format (blanks or commas between its nine
// integers); a number after the nine is said and left out, a comment is not.
TEST_F(GavotteTest, GridLineTakesNineIntegers) {
  const std::string head = "comment\nA title\nCell 4 4 4 90 90 90\nSpgr P 1\nAtom O1 O 0 0 0 0.5 1.0\n";
  const struct {
    std::string grid, box;
  } cases[] = {
      {"GRID 1 1 2 0 0 0 0 0 1 7", "file bad.map, line 6: GRID takes 9 numbers; ignored: 7"},
      {"GRID 1,1,2,0,0,0,0,0,1", ""},
      {"GRID 1 1 2 0 0 0 0 0 1  ! grid", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.grid);
    kit::test::clear_transcript();
    gavotte_test::write_text("bad.map", head + c.grid + "\nDENSITY_MAP\n1 2\n");
    shell.error_mark = false;
    shell.ascii_name = "bad.map";
    shell.binary_name = "bad.bin";
    if (!c.box.empty()) kit::test::queue_answer(kit::test::Answer::OK);
    EXPECT_TRUE(Convert_Map_File());
    EXPECT_FALSE(shell.error_mark);
    EXPECT_EQ(boxes(), c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
    EXPECT_EQ(input.grid, (std::array<int, 3>{1, 1, 2}));
    EXPECT_TRUE(std::filesystem::exists("bad.bin"));
    std::filesystem::remove("bad.bin");
  }
}

TEST_F(GavotteTest, CutBinaryMapsStopAtTheirGroupAndKeepWhatWasRead) {
  load_nacl();
  const std::string whole = gavotte_test::read_text("nacl.bin");
  const std::size_t density_bytes = 24 * 24 * 10 * 4;
  const std::size_t header = whole.size() - density_bytes;
  struct Cut {
    std::size_t size;
    const char* message;
  };
  for (const Cut& c : {Cut{0, "Error reading the binary file...(Title)"},
                       Cut{82, "Version of Fennet-Gavotte NOT FOUND in the binary file"},
                       Cut{90, "Error reading the binary file...(Cell...)"},
                       Cut{header - 60, "Error reading the binary file...(Grid size of FFT...)"},
                       Cut{header + 100, "Error reading the binary file...(Density Map...)"}}) {
    SCOPED_TRACE(c.message);
    gavotte_test::write_text("cut.bin", whole.substr(0, c.size));
    kit::test::clear_transcript();
    shell.error_mark = false;
    kit::test::queue_answer(kit::test::Answer::OK);
    EXPECT_FALSE(Read_Binary_Map("cut.bin"));
    EXPECT_TRUE(shell.error_mark);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], std::string(c.message) + ": cut.bin");
  }
  kit::test::clear_transcript();
  kit::test::queue_answer(kit::test::Answer::OK);
  EXPECT_FALSE(Read_Binary_Map("missing.bin"));
  EXPECT_EQ(boxes()[0], "Error opening the binary file: missing.bin");
}

// A binary map holds zero bytes of its own, so zeros after it are told by
// its layout: the map ends with its last group, and bytes after it (a
// gigabyte of zeros the system does not store, a few bytes of another
// file) refuse it with nothing of it kept to be shown.
TEST_F(GavotteTest, BytesAfterTheLastGroupRefuseTheMap) {
  load_nacl();
  const std::string whole = gavotte_test::read_text("nacl.bin");
  kit::test::clear_transcript();
  kit::test::queue_answer(kit::test::Answer::OK);
  ASSERT_TRUE(Read_Binary_Map("nacl.bin"));
  EXPECT_TRUE(boxes().empty());
  struct After {
    long long bytes;
    bool sparse;
  };
  for (const After a : {After{1LL << 30, true}, After{4, false}}) {
    SCOPED_TRACE(a.bytes);
    gavotte_test::write_text("tail.bin", a.sparse ? whole : whole + std::string(static_cast<std::size_t>(a.bytes), '\0'));
    if (a.sparse) ASSERT_EQ(::truncate("tail.bin", static_cast<off_t>(whole.size() + a.bytes)), 0);
    kit::test::clear_transcript();
    shell.error_mark = false;
    kit::test::queue_answer(kit::test::Answer::OK);
    EXPECT_FALSE(Read_Binary_Map("tail.bin"));
    EXPECT_TRUE(shell.error_mark);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "The binary map is refused: " + std::to_string(a.bytes) + " bytes follow its last group: tail.bin");
    EXPECT_TRUE(map.density.empty());
    EXPECT_TRUE(map.display.empty());
    // The run ends with status 1, the box having told why.
    EXPECT_EQ(brtl::units::input_fault_message(), boxes()[0]);
    brtl::units::clear_input_fault();
  }
}

// Group 8 begins with nx, ny, nz: 3 + 2 + 6 + 3 + 2 items before the density.
std::size_t grid_offset(const std::string& whole) { return whole.size() - 24 * 24 * 10 * 4 - 16 * 4; }

TEST_F(GavotteTest, AGridLargerThanTheFileAllocatesNothing) {
  load_nacl();
  std::string whole = gavotte_test::read_text("nacl.bin");
  const std::size_t g = grid_offset(whole);
  const std::int32_t big = 2000000000;
  std::memcpy(&whole[g], &big, 4);
  std::memcpy(&whole[g + 4], &big, 4);
  gavotte_test::write_text("huge.bin", whole);
  const auto kept = map.density.size();
  kit::test::queue_answer(kit::test::Answer::OK);
  EXPECT_FALSE(Read_Binary_Map("huge.bin"));
  EXPECT_EQ(boxes().back(), "Error reading the binary file...(Density Map...): huge.bin");
  EXPECT_EQ(map.density.size(), kept);
}

// A binary map of some kB whose grid claims 10^8 or 4 10^9 density values
// (0.4 and 16 GB) is refused while the address space may grow by no more
// than four times the file and 256 MB: the grid is judged against what the
// file holds before the density is sized.
TEST_F(GavotteTest, AGridLargerThanTheFileIsRefusedWithinTheMemoryBound) {
  if (brtl_test::address_sanitizer) GTEST_SKIP() << "no address-space limit under the address sanitizer";
  if (!brtl_test::in_memory_limited_run()) {
    EXPECT_EQ(brtl_test::rerun_under_memory_limit(), 0);
    return;
  }
  load_nacl();
  const std::string whole = gavotte_test::read_text("nacl.bin");
  const std::size_t g = grid_offset(whole);
  const std::array<std::int32_t, 3> grids[] = {{1000, 1000, 100}, {2000, 2000, 1000}};
  ASSERT_TRUE(brtl_test::limit_memory_growth(4 * whole.size() + (std::size_t{256} << 20)));
  for (const auto& grid : grids) {
    SCOPED_TRACE(grid[0]);
    std::string bad = whole;
    std::memcpy(&bad[g], grid.data(), 12);
    gavotte_test::write_text("huge.bin", bad);
    kit::test::queue_answer(kit::test::Answer::OK);
    EXPECT_FALSE(Read_Binary_Map("huge.bin"));
    EXPECT_EQ(boxes().back(), "Error reading the binary file...(Density Map...): huge.bin");
  }
}

// Reals of the map that are no numbers or beyond their meaning (a damaged
// file): the map is refused with the file's name and nothing of its density
// is kept to be shown or exported; values at the bounds are taken.
TEST_F(GavotteTest, BinaryMapValuesBeyondTheirMeaningRefuseTheMap) {
  load_nacl();
  const std::string whole = gavotte_test::read_text("nacl.bin");
  const std::size_t g = grid_offset(whole), limits = g + 20, steps = g + 44, mean = g + 56, sigma = g + 60,
                    density = g + 64;
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // Node (3, 2, 1) of the 24 x 24 x 10 grid, and the last node.
  const std::size_t node = density + 4 * (2 + 24 * 1), last = whole.size() - 4;
  struct Case {
    std::size_t at;
    float value;
    const char* message;  // empty: accepted
  };
  const std::string dens = "The density of the binary map is refused: the value at node ";
  const std::string grid = "The grid of the binary map is refused: ";
  const std::string stats = "The density statistics of the binary map are refused: ";
  for (const Case& c : std::vector<Case>{
           {node, nan, "(3, 2, 1) is not a finite number"},
           {node, -inf, "(3, 2, 1) is not a finite number"},
           {last, 1e30f, "(24, 24, 10) (1e+30) is beyond +-1e15"},
           {node, -2e15f, "(3, 2, 1) (-2e+15) is beyond +-1e15"},
           {node, -1e15f, ""},
           {limits + 4, nan, "a map limit is not a fraction of the cell within +-1000"},
           {limits + 20, 1e30f, "a map limit is not a fraction of the cell within +-1000"},
           {limits, -1000.0f, ""},
           {steps + 8, -0.1f, "a grid step is not between 0 and 2000"},
           {steps, inf, "a grid step is not between 0 and 2000"},
           {mean, nan, "the mean or the standard deviation is not a density within +-1e15"},
           {sigma, -1.0f, "the mean or the standard deviation is not a density within +-1e15"},
       }) {
    const std::string expected = c.message[0] == '\0' ? std::string()
                                 : c.at >= density ? dens + c.message + ": bad.bin"
                                 : c.at >= mean    ? stats + c.message + ": bad.bin"
                                                   : grid + c.message + ": bad.bin";
    SCOPED_TRACE(expected.empty() ? "accepted" : expected);
    std::string bytes = whole;
    std::memcpy(&bytes[c.at], &c.value, 4);
    gavotte_test::write_text("bad.bin", bytes);
    kit::test::clear_transcript();
    shell.error_mark = false;
    if (expected.empty()) {
      EXPECT_TRUE(Read_Binary_Map("bad.bin"));
      EXPECT_TRUE(boxes().empty());
      continue;
    }
    kit::test::queue_answer(kit::test::Answer::OK);
    EXPECT_FALSE(Read_Binary_Map("bad.bin"));
    EXPECT_TRUE(shell.error_mark);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], expected);
    // Nothing refused is kept for the view.
    if (c.at >= density) {
      EXPECT_TRUE(map.density.empty());
    } else if (c.at >= mean) {
      EXPECT_TRUE(std::isfinite(map.mean) && map.sigma >= 0.0f);
    } else {
      for (const float l : map.limits) EXPECT_LE(std::fabs(l), 1000.0f);
      for (const float st : map.steps) EXPECT_TRUE(st >= 0.0f && st <= 2000.0f);
    }
  }
}

TEST_F(GavotteTest, AMissingPeakBlockFailsAfterTheDensityIsInPlace) {
  load_nacl();
  std::string whole = gavotte_test::read_text("nacl.bin");
  // The peak count is the last item of group 7, just before the grid.
  const std::int32_t peaks = 3;
  std::memcpy(&whole[grid_offset(whole) - 4], &peaks, 4);
  gavotte_test::write_text("peaks.bin", whole);
  map.display.assign(map.display.size(), -1.0f);
  kit::test::queue_answer(kit::test::Answer::OK);
  EXPECT_FALSE(Read_Binary_Map("peaks.bin"));
  EXPECT_EQ(boxes().back(), "Error reading the binary file...( Peaks data...): peaks.bin");
  EXPECT_NEAR(map.disp(1, 1, 1), 11.0f, 1e-3f);
  EXPECT_EQ(input.peak_count, 3);
}

TEST_F(GavotteTest, ReloadingTheSameGridKeepsTheArrays) {
  load_nacl();
  const float* density = map.density.data();
  const float* display = map.display.data();
  ASSERT_TRUE(Read_Binary_Map("nacl.bin"));
  EXPECT_EQ(map.density.data(), density);
  EXPECT_EQ(map.display.data(), display);
}

}  // namespace
