// Numors as profiles: a range through dialog 182 (plain and compressed,
// the empty range, a refused instrument, a missing numor, cancel and the
// option file only), picked numor files with the instrument from the folder
// or dialog 180, the option text of the retrieval program, the folder scan
// of the dialog and the header viewer.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <signal.h>
#include <sys/stat.h>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <thread>
#include <vector>
#include <fstream>
#include <iostream>

#include "BRTL_QNL_Instrm_Data_folders.h"
#include "brtl_system.h"
#include "brtl_units.h"
#include "data_io/numor_files.h"
#include "kit_test.h"
#include "testing/brtl_test_run.h"
#include "testing/brtl_test_signal.h"
#include "numor_writer.h"
#include "own_folder.h"

namespace {

using namespace vireo2006;
namespace fs = std::filesystem;
using vireo_test::OwnFolderTest;

class NumorTest : public OwnFolderTest {
 protected:
  void SetUp() override {
    OwnFolderTest::SetUp();
    temp_ = folder_ / "tmp";
    fs::create_directories(temp_);
    brtl::env::set_override("TEMP", temp_.string());
    brtl::env::set_override("QNLDATA", folder_.string());
  }
  // Merlin numors k = first..last in `dir`, numor k starting at 10 + k/10
  // degrees; gzip-compressed copies "<numor>.Z" when `compress`.
  static void write_merlin(const fs::path& dir, int first, int last, bool compress = false) {
    fs::create_directories(dir);
    for (int k = first; k <= last; ++k) {
      char name[16];
      std::snprintf(name, sizeof name, "%06d", k);
      const fs::path p = dir / name;
      numor_writer::merlin(k, 10, 1.5f, 10.0f + 0.1f * (k % 10), 2000.0f).save(p.string());
      if (compress) {
        const std::string empty = (dir.parent_path() / "gzip.in").string();
        std::ofstream(empty).close();
        ASSERT_EQ(brtl_test::spawn_and_wait({"/usr/bin/gzip", "-c", p.string()}, empty, p.string() + ".Z"), 0);
        fs::remove(p);
      }
    }
  }
  // Dialog 182: instrument position, folder, range, compressed; press OK.
  static void answer_range(int instrument, const fs::path& dir, int first, int last, bool compressed,
                           std::vector<std::pair<int, std::string>> more = {}) {
    std::vector<std::pair<int, std::string>> set = {{1664, std::to_string(instrument)},
                                                     {1659, dir.string()},
                                                     {1661, std::to_string(first)},
                                                     {1662, std::to_string(last)},
                                                     {compressed ? 1021 : 1663, "1"}};
    set.insert(set.end(), more.begin(), more.end());
    kit::test::queue_dialog(dialog_numors, set, 1);
  }
  static std::vector<std::string> private_temp_files() {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(brtl::sys::private_temp_dir(), ec)) out.push_back(e.path().filename().string());
    return out;
  }
  static void close_viewer() {
    kit::WIN_MESSAGE m;
    kit::test::post_message(kit::CloseRequest, m);
  }
  fs::path temp_;
};

TEST_F(NumorTest, RangeOfNumorsReplacesTheStore) {
  const fs::path dir = folder_ / "data" / "Merlin";
  write_merlin(dir, 100, 102);
  vireo_test::format_answer = 1;
  Open_Data_Files(vireo_test::data("xray.dat"));
  ASSERT_EQ(store().num_profiles, 1);

  answer_range(1, dir, 100, 102, false);
  Open_Instrument_Numors();
  EXPECT_TRUE(boxes().empty()) << boxes().front();
  ASSERT_EQ(store().num_profiles, 3);
  for (int i = 1; i <= 3; ++i) {
    const auto& e = store().info(i);
    const auto& p = store().pattern(i);
    EXPECT_EQ(e.file_name.tstr(), (dir / ("00010" + std::to_string(i - 1))).string());
    EXPECT_EQ(e.file_kind.tstr(), "DATA");
    EXPECT_EQ(e.file_dir.tstr(), "");
    EXPECT_EQ(brtl::upper(e.file_format.tstr()), "MERLIN");
    ASSERT_EQ(p.Npts, 10);
    EXPECT_NEAR(p.X[0], 10.0f + 0.1f * (i - 1), 1e-4);
    EXPECT_EQ(p.Y[9], 100.0f);
  }
  EXPECT_TRUE(store().profiles_uniform);
}

// A numor whose header gives a wavelength and a scan start that are not
// numbers makes x values that pass every ordering check: it is refused,
// through the range load and through Open Numor File alike, and not drawn.
TEST_F(NumorTest, NumorWithXValuesThatAreNotNumbersIsRefused) {
  const fs::path dir = folder_ / "data" / "Merlin";
  fs::create_directories(dir);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // (A wavelength that is not a number is refused by the numor reader
  // itself: see below.)
  // The start angle that is not a number is refused by the numor reader
  // with the file and the line of the header that holds it (line 20), and,
  // as every read error, ends the series: nothing is stored.
  numor_writer::merlin(7, 10, 1.5f, nan, 2000.0f).save((dir / "000007").string());
  write_merlin(dir, 8, 8);
  answer_range(1, dir, 7, 8, false);
  answer_boxes(1);
  Open_Instrument_Numors();
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("000007, line 20: a value of the numor is not a finite number"), std::string::npos)
      << boxes()[0];
  EXPECT_EQ(store().num_profiles, 0);

  kit::test::clear_transcript();
  kit::test::queue_file((dir / "000007").string());
  answer_boxes(1);
  Open_Numor_File();
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("000007, line 20: a value of the numor is not a finite number"), std::string::npos)
      << boxes()[0];
  EXPECT_EQ(store().num_profiles, 0);

  // A header wavelength that is not a number is a read error of the numor
  // (a finite one out of bounds is refused as a wavelength).
  numor_writer::merlin(7, 10, nan, 10.0f, 2000.0f).save((dir / "000007").string());
  kit::test::clear_transcript();
  kit::test::queue_file((dir / "000007").string());
  answer_boxes(1);
  Open_Numor_File();
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("000007, line 22: a value of the numor is not a finite number"), std::string::npos)
      << boxes()[0];
  EXPECT_EQ(store().num_profiles, 0);
}

// A real field that holds a sign or a point alone (the start angle of
// line 20 typed as "-") is no number: the numor is refused with its line,
// not read as a pattern starting at 0 degrees.
TEST_F(NumorTest, RealFieldOfASignAloneIsRefusedWithItsLine) {
  const fs::path dir = folder_ / "data" / "Merlin";
  fs::create_directories(dir);
  for (const char* mark : {"-", "+", ".", "-."}) {
    SCOPED_TRACE(mark);
    numor_writer::merlin(7, 10, 1.5f, 12.5f, 2000.0f).save((dir / "000007").string());
    std::vector<std::string> lines = read_lines(dir / "000007");
    ASSERT_GE(lines.size(), 20u);
    const std::string start = lines[19].substr(16, 16);  // the second real of line 20
    ASSERT_NE(start.find("1.25"), std::string::npos) << lines[19];
    lines[19].replace(16, 16, std::string(16 - std::strlen(mark), ' ') + mark);
    {
      std::ofstream out(dir / "000007");
      for (const std::string& l : lines) out << l << '\n';
    }
    kit::test::clear_transcript();
    kit::test::queue_file((dir / "000007").string());
    answer_boxes(1);
    Open_Numor_File();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("000007, line 20: a line of numbers of the numor cannot be read"), std::string::npos)
        << boxes()[0];
    EXPECT_EQ(store().num_profiles, 0);
  }
}

TEST_F(NumorTest, LastProfileTrimmedByTheSizeOfTheSeries) {
  const fs::path dir = folder_ / "data" / "Merlin";
  write_merlin(dir, 1, 25);
  for (const auto& [last, sigma_kept] : {std::pair{3, true}, std::pair{25, false}}) {
    answer_range(1, dir, 1, last, false);
    Open_Instrument_Numors();
    ASSERT_EQ(store().num_profiles, last);
    EXPECT_EQ(store().pattern(last).Sigma.empty(), !sigma_kept) << last;
    EXPECT_FALSE(store().pattern(1).Sigma.empty());
    EXPECT_TRUE(store().pattern(last).Point_Status.empty());
  }
}

TEST_F(NumorTest, CompressedNumorsExpandPrivatelyWithTheOldDefault) {
  const fs::path dir = folder_ / "data" / "Merlin";
  write_merlin(dir, 7, 8, true);
  const auto before = private_temp_files();
  // "gzip" alone, as older setting files hold it, still expands.
  prefs().Compression_Program = "gzip";
  answer_range(1, dir, 7, 8, true);
  Open_Instrument_Numors();
  EXPECT_TRUE(boxes().empty()) << boxes().front();
  ASSERT_EQ(store().num_profiles, 2);
  EXPECT_EQ(store().pattern(2).Y[0], 10.0f);
  // Neither the user's folders nor the temporary folder keep copies.
  EXPECT_TRUE(fs::is_empty(temp_));
  EXPECT_TRUE(fs::exists(dir / "000007.Z"));
  EXPECT_FALSE(fs::exists(dir / "000007"));
  EXPECT_EQ(private_temp_files(), before);
}

TEST_F(NumorTest, RangeRefusals) {
  const fs::path dir = folder_ / "data" / "Merlin";
  write_merlin(dir, 1, 2);
  struct Case {
    int instrument, first, last;
    std::size_t profiles;
    std::string box;
  };
  const Case cases[] = {
      {1, 5, 3, 0, no_numors_message},
      {6, 1, 2, 0, " Not Implemented for the Powder Instrument name: Stilt"},
      // numor 3 is missing: the read ends there, the first two stay
      {1, 1, 4, 2, ""},
      // above 999999 the six-digit name cannot hold the number
      {1, 1000000, 1000000, 0, ""},
  };
  for (const Case& c : cases) {
    kit::test::clear_transcript();
    answer_range(c.instrument, dir, c.first, c.last, false);
    answer_boxes(1);
    Open_Instrument_Numors();
    EXPECT_EQ(static_cast<std::size_t>(store().num_profiles), c.profiles) << c.first;
    ASSERT_EQ(boxes().size(), 1u) << c.first;
    if (!c.box.empty()) EXPECT_EQ(boxes()[0], c.box);
  }
}

TEST_F(NumorTest, CancelAndSaveOnlyLeaveTheStore) {
  const fs::path dir = folder_ / "data" / "Merlin";
  write_merlin(dir, 1, 1);
  answer_range(1, dir, 1, 1, false);
  Open_Instrument_Numors();
  ASSERT_EQ(store().num_profiles, 1);

  kit::test::queue_dialog(dialog_numors, {}, 2);
  Open_Instrument_Numors();
  EXPECT_EQ(store().num_profiles, 1);

  const fs::path out = folder_ / "out";
  fs::create_directories(out);
  answer_range(1, dir, 1234, 1240, false, {{1680, "1"}, {1679, out.string()}, {1682, "1"}, {1671, "5"}});
  answer_boxes(1);
  Open_Instrument_Numors();
  EXPECT_EQ(store().num_profiles, 1);
  const auto lines = read_lines(out / "haulierinp.inp");
  ASSERT_EQ(lines.size(), 1u);
  const std::string want =
      "-ins Merlin -dir \"" + dir.string() + "\" -num 1234    1240 -nor 10000.00 -fmt 1 -add N 5";
  EXPECT_EQ(lines[0], want);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "Input File for Haulier: " + (out / "haulierinp.inp").string() +
                            " has been created \rThe directory to store data files is: \r" + out.string() +
                            "\rThe written command line is: \r" + want);
}

TEST(HaulierOptions, OptionText) {
  struct Case {
    HaulierOptions o;
    const char* want;
  };
  auto base = [] {
    HaulierOptions o;
    o.instrument = "Merlin";
    o.data_folder = "C:\\numors";
    o.first = 1234, o.last = 1240;
    return o;
  };
  std::vector<Case> cases;
  cases.push_back({base(), "-ins Merlin -dir \"C:\\numors\" -num 1234    1240 -nor 10000.00 -fmt 1"});
  HaulierOptions o = base();
  o.monitor = 50.0f, o.format = 2, o.adding = 4;
  cases.push_back({o, "-ins Merlin -dir \"C:\\numors\" -num 1234    1240 -fmt 2 -add T 0.500"});
  o = base();
  o.code_file_on = true, o.code_file = "ni", o.temperature_label = true, o.adding = 3;
  cases.push_back({o, "-ins Merlin -dir \"C:\\numors\" -num 1234    1240 -nor 10000.00 -fmt 1 -cod \"ni\" -lab T -add"});
  for (const Case& c : cases) EXPECT_EQ(haulier_option_text(c.o), c.want);
}

TEST(NumorPaths, InstrumentFromFolderNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\qnl\\data\\Merlin\\000100", "Merlin"}, {"/srv/063/Kestrel/000100", "Kestrel"},
      {"/srv/data-1/merlin", "merlin"},           {"/srv/database/Merlin/1", ""},
      {"/srv/000/Merlin/1", ""},                   {"/srv/data", ""},
      {"/home/me/numors/000100", ""}};
  for (const auto& [path, want] : cases) EXPECT_EQ(instrument_from_path(path), want) << path;
}

TEST_F(NumorTest, PickedNumorFiles) {
  const fs::path dir = folder_ / "data" / "Merlin";
  write_merlin(dir, 3, 4, true);
  write_merlin(dir, 5, 5);
  kit::test::queue_files(dir.string(), {"000003.Z", "000005"});
  Open_Numor_File();
  EXPECT_TRUE(boxes().empty()) << boxes().front();
  ASSERT_EQ(store().num_profiles, 2);
  EXPECT_EQ(store().info(1).file_name.tstr(), "000003");
  EXPECT_EQ(store().info(2).file_name.tstr(), "000005");
  EXPECT_EQ(kit::test::pending_answers(), 0u);

  // Outside a data tree: dialog 180 (first group and type; Osprey, third).
  const fs::path other = folder_ / "mine";
  write_merlin(other, 6, 6);
  kit::test::queue_file((other / "000006").string());
  kit::test::queue_dialog(dialog_instrument, {{1644, "2"}}, 1);
  Open_Numor_File();
  ASSERT_EQ(store().num_profiles, 1);
  EXPECT_EQ(store().info(1).file_name.tstr(), "000006");

  // No temporary folder (TMPDIR, taken after the three, names none that is
  // there): compressed files are skipped with a message each.
  brtl::env::set_override("TEMP", std::nullopt);
  brtl::env::set_override("TMP", std::nullopt);
  brtl::env::set_override("USERPROFILE", std::nullopt);
  brtl::env::set_override("TMPDIR", (folder_ / "no-such-folder").string());
  kit::test::clear_transcript();
  kit::test::queue_files(dir.string(), {"000003.Z", "000004.Z", "000005"});
  answer_boxes(2);
  Open_Numor_File();
  // The box names the variables and the folder tried.
  EXPECT_EQ(boxes(), std::vector<std::string>(2, std::string(no_temp_folder_message) +
                                                     " (TEMP, TMP and USERPROFILE not set, TMPDIR=" +
                                                     (folder_ / "no-such-folder").string() + " (not a folder))"));
  EXPECT_EQ(store().num_profiles, 1);

  // Cancel in the instrument dialog: nothing changes.
  kit::test::queue_file((other / "000006").string());
  kit::test::queue_dialog(dialog_instrument, {}, 2);
  Open_Numor_File();
  EXPECT_EQ(store().info(1).file_name.tstr(), "000005");
}

// A numor cut inside its last block (a broken download) is refused at
// Open with the values read and declared, and no profile is made: it was
// read as whole, its missing counts shown as zeros.
TEST_F(NumorTest, ANumorCutInsideItsLastBlockIsRefusedWithItsCounts) {
  const fs::path dir = folder_ / "data" / "Merlin";
  fs::create_directories(dir);
  const std::string merlin =
      brtl_test::read_file(std::string(BRTL_TEST_DATA) + "/../../../../tools/sweep/fixtures/haulier/001001");
  const std::size_t last = merlin.rfind('\n', merlin.size() - 2) + 1;
  std::ofstream(dir / "001001", std::ios::binary) << merlin.substr(0, last + 24);
  const int line = static_cast<int>(std::count(merlin.begin(), merlin.begin() + last, '\n')) + 1;
  kit::test::queue_files(dir.string(), {"001001"});
  answer_boxes(1);
  Open_Numor_File();
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "Error in file: " + (dir / "001001").string() + ", line " + std::to_string(line) +
                            ": the numor ends inside a block: 3 of its 10 values read");
  EXPECT_EQ(store().num_profiles, 0);
}

TEST_F(NumorTest, BrowsingTheDataFolderFindsTheRange) {
  const fs::path dir = folder_ / "data" / "Merlin";
  write_merlin(dir, 41, 43);
  std::ofstream(dir / "notes.txt") << "x";
  kit::test::queue_dialog(dialog_numors, {}, 1660);
  kit::test::queue_file(dir.string());
  kit::test::queue_dialog(dialog_numors, {}, 1);
  Open_Instrument_Numors();
  EXPECT_EQ(store().num_profiles, 3);
  EXPECT_EQ(fs::current_path(), dir);

  const fs::path empty = folder_ / "empty";
  fs::create_directories(empty);
  std::ofstream(empty / "readme") << "x";
  kit::test::clear_transcript();
  kit::test::queue_dialog(dialog_numors, {}, 1660);
  kit::test::queue_file(empty.string());
  kit::test::queue_dialog(dialog_numors, {}, 1);
  answer_boxes(1);
  Open_Instrument_Numors();
  EXPECT_EQ(boxes(), std::vector<std::string>{no_numors_message});
  EXPECT_EQ(store().num_profiles, 0);
}

// The Internal Viewer Window has the editor's File menu: Save As keeps the
// headers shown where the user chooses (the window's own file is a private
// one, gone after display).
TEST_F(NumorTest, TheHeaderViewerSavesACopyAsTheUserChooses) {
  const fs::path dir = folder_ / "data" / "merlin";
  write_merlin(dir, 11, 11);
  kit::test::queue_files(dir.string(), {"000011"});
  const fs::path copy = folder_ / "headers.txt";
  kit::test::queue_file(copy.string());
  kit::WIN_MESSAGE m;
  m.win = 1;
  m.value1 = kit::EditSaveAsCommand;
  kit::test::user_action(kit::MenuSelect, m);
  kit::test::user_action(kit::CloseRequest, {});
  View_Numor_Header();
  std::string shown;
  for (const auto& e : kit::test::transcript())
    if (e.kind == kit::test::Entry::Kind::WindowOpened) shown = e.title;
  ASSERT_EQ(shown, "Internal Viewer Window");
  std::ifstream in(copy, std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(saved.find("Header Information about the NUMOR:     11 of instrument Merlin"), std::string::npos) << saved;
  EXPECT_TRUE(boxes().empty());
  EXPECT_FALSE(kit::WindowHandleOpen(1));
}

TEST_F(NumorTest, HeaderViewer) {
  const fs::path dir = folder_ / "data" / "merlin";
  write_merlin(dir, 11, 13);
  const auto before = private_temp_files();
  kit::test::queue_files(dir.string(), {"000011", "000012", "000013"});
  close_viewer();
  View_Numor_Header();
  std::string shown;
  for (const auto& e : kit::test::transcript())
    if (e.kind == kit::test::Entry::Kind::WindowOpened) shown = e.title;
  EXPECT_EQ(shown, "Internal Viewer Window");
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(store().num_profiles, 0);
  // The header file was a private one, gone after display; none in the folder.
  EXPECT_EQ(private_temp_files(), before);
  EXPECT_FALSE(fs::exists(folder_ / "headerinfo.tmp"));

  // A menu command while the viewer is open does nothing and says why.
  kit::test::clear_transcript();
  kit::test::queue_files(dir.string(), {"000011"});
  kit::WIN_MESSAGE menu;
  menu.value1 = 40014;
  kit::test::post_message(kit::MenuSelect, menu);
  answer_boxes(1);
  close_viewer();
  View_Numor_Header();
  EXPECT_EQ(boxes(), std::vector<std::string>{
                         "The menus wait while \"Internal Viewer Window\" is open: close it to go on."});
  EXPECT_EQ(store().num_profiles, 0);
  EXPECT_EQ(kit::test::pending_answers(), 0u);

  // A Stilt numor: the box, then the (empty) viewer.
  const fs::path stilt = folder_ / "data" / "Stilt";
  write_merlin(stilt, 1, 1);
  kit::test::clear_transcript();
  kit::test::queue_file((stilt / "000001").string());
  answer_boxes(1);
  close_viewer();
  View_Numor_Header();
  EXPECT_EQ(boxes(), std::vector<std::string>{"Impossible to read Numor of Instrument Stilt"});

  // A read error: the library's message and no viewer.
  std::ofstream(dir / "000099") << "not a numor\n";
  kit::test::clear_transcript();
  kit::test::queue_file((dir / "000099").string());
  answer_boxes(1);
  View_Numor_Header();
  ASSERT_EQ(boxes().size(), 1u);
  for (const auto& e : kit::test::transcript()) EXPECT_NE(e.kind, kit::test::Entry::Kind::WindowOpened);
}

// The headers shown in the viewer are a listing, read by no program: a
// monitor too wide for its column there is no write fault of the run (it
// ended with status 1).
TEST_F(NumorTest, HeaderViewerListingTakesAMonitorTooWideForItsColumn) {
  const fs::path dir = folder_ / "data" / "merlin";
  struct Case {
    float monitor;
  };
  for (const Case c : {Case{2000.0f}, Case{1.0e10f}}) {
    SCOPED_TRACE(c.monitor);
    fs::create_directories(dir);
    numor_writer::merlin(31, 10, 1.5f, 10.0f, c.monitor).save((dir / "000031").string());
    brtl::units::clear_write_fault();
    kit::test::clear_transcript();
    kit::test::queue_files(dir.string(), {"000031"});
    close_viewer();
    View_Numor_Header();
    std::string shown;
    for (const auto& e : kit::test::transcript())
      if (e.kind == kit::test::Entry::Kind::WindowOpened) shown = e.title;
    EXPECT_EQ(shown, "Internal Viewer Window");
    EXPECT_TRUE(boxes().empty());
    EXPECT_FALSE(brtl::units::write_fault().has_value()) << brtl::units::write_fault_message();
  }
}

TEST_F(NumorTest, HeaderBlocksOfEachNumor) {
  const fs::path dir = folder_ / "data" / "Merlin";
  write_merlin(dir, 21, 22, true);
  const fs::path out = folder_ / "headers.txt";
  BRTL_QNL_Instrm_Data::Get_Instrm_Data_Directory();  // the temporary folder, as the viewer does first
  brtl::units::open(40, out.string(), {brtl::units::Status::Replace, brtl::units::Action::Write});
  EXPECT_EQ(Write_Numor_Headers(dir.string(), {"000021.Z", "000022.Z"}, "merlin", 40), headers_written);
  brtl::units::close(40);
  const auto lines = read_lines(out);
  int blocks = 0;
  for (const auto& l : lines) blocks += l.find("Header Information about the NUMOR") != std::string::npos;
  EXPECT_EQ(blocks, 2);
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  EXPECT_NE(all.find("21"), std::string::npos) << all;
  EXPECT_NE(all.find("22"), std::string::npos) << all;
}

// The folders of the Haulier input file are text: numors in a folder
// "at inf K" give the file with it, in place and no fault of the run (the
// file was refused with status 1).
TEST_F(NumorTest, HaulierInputOfAFolderOfNonFiniteWordsIsWrittenAsText) {
  const fs::path dir = folder_ / "data at inf K" / "Merlin";
  write_merlin(dir, 1, 1);
  const fs::path out = folder_ / "out";
  fs::create_directories(out);
  brtl::units::clear_write_fault();
  answer_range(1, dir, 1234, 1240, false, {{1680, "1"}, {1679, out.string()}, {1682, "1"}, {1671, "5"}});
  answer_boxes(1);
  Open_Instrument_Numors();
  EXPECT_EQ(brtl::units::write_fault_message(), "");
  const auto lines = read_lines(out / "haulierinp.inp");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "-ins Merlin -dir \"" + dir.string() + "\" -num 1234    1240 -nor 10000.00 -fmt 1 -add N 5");
  brtl::units::clear_write_fault();
}

}  // namespace

namespace {

// The program stopped by a signal (SIGINT, SIGTERM, SIGHUP) while it waits
// for the decompression of a numor picked with Open Numor File (QNL):
// its private folder of temporary files, where the expanded copy was being
// written, goes with it, and the decompression program is ended (it was
// left running).
TEST_F(NumorTest, ASignalDuringADecompressionRemovesThePrivateFolder) {
  const fs::path dir = folder_ / "data" / "Merlin";
  write_merlin(dir, 3, 3, true);
  // The decompression program of the settings ("gzip -dc"), a stand-in
  // first on PATH that never ends.
  fs::create_directories(folder_ / "bin");
  const fs::path hang = folder_ / "bin" / "gzip";
  std::ofstream(hang) << "#!/bin/sh\necho $$ > \"" << (folder_ / "hang.pid").string() << "\"\nexec sleep 1000\n";
  fs::permissions(hang, fs::perms::owner_all);
  std::ofstream(folder_ / "queue.txt") << "command 40212\nanswer files " << dir.string() << "\t000003.Z\n";
  fs::create_directories(folder_ / "home");
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  const std::pair<const char*, std::string> env[] = {{"TMPDIR", temp_.string()},
                                                     {"QNLDATA", folder_.string()},
                                                     {"HOME", (folder_ / "home").string()},
                                                     {"QT_QPA_PLATFORM", "offscreen"},
                                                     {"BRTL_KIT_QUEUE", (folder_ / "queue.txt").string()},
                                                     {"PATH", (folder_ / "bin").string() + ":" + path}};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  for (const auto& [name, value] : env) {
    const char* was = std::getenv(name);
    saved.emplace_back(name, was ? std::optional<std::string>(was) : std::nullopt);
    setenv(name, value.c_str(), 1);
  }
  // The expanded copy in the private folder under TMPDIR, and the stand-in
  // running.
  const auto expanding = [&] {
    std::error_code ec;
    if (fs::file_size(folder_ / "hang.pid", ec) == 0 || ec) return false;
    for (const auto& e : fs::directory_iterator(temp_, ec))
      if (e.path().filename().string().rfind("brtl-", 0) == 0 && brtl_test::file_beginning_with("000003-", e.path()))
        return true;
    return false;
  };
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    fs::remove(folder_ / "hang.pid");
    EXPECT_EQ(brtl_test::signal_when({VIREO2006_EXE}, "", sig, expanding), sig);
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(temp_, ec))
      EXPECT_NE(e.path().filename().string().rfind("brtl-", 0), 0u) << e.path();
    // The stand-in is ended with the program it served (it was left
    // running); a zombie not yet reaped by its new parent has ended too.
    const int pid = std::atoi(brtl_test::read_file((folder_ / "hang.pid").string()).c_str());
    ASSERT_GT(pid, 0);
    const auto ended = [pid] {
      const std::string stat = brtl_test::read_file("/proc/" + std::to_string(pid) + "/stat");
      const std::size_t paren = stat.rfind(')');
      return stat.empty() || (paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'Z');
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ended() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(ended()) << "the decompression program " << pid << " still runs";
    ::kill(pid, SIGKILL);
  }
  for (const auto& [name, was] : saved)
    if (was) setenv(name.c_str(), was->c_str(), 1);
    else unsetenv(name.c_str());
}

// A decompression program that hangs: the window says which command it
// waits for and the user stops it (Stop: a queued Cancel); the wait ends
// at once, the program is ended, the numor is not read, the box says the
// decompression was stopped, and no expanded copy is left.  A program that
// ends reads as before, its wait text shown too.
TEST_F(NumorTest, AHangingDecompressionCanBeStoppedAndSaysWhatItWaitsFor) {
  const fs::path dir = folder_ / "data" / "Merlin";
  write_merlin(dir, 3, 3, true);
  // The stand-in, first on PATH (the setting holds a short command).
  fs::create_directories(folder_ / "bin");
  const fs::path hang = folder_ / "bin" / "hang-unz";
  std::ofstream(hang) << "#!/bin/sh\necho $$ > \"" << (folder_ / "hang.pid").string() << "\"\nexec sleep 1000\n";
  fs::permissions(hang, fs::perms::owner_all);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", ((folder_ / "bin").string() + ":" + path).c_str(), 1);
  prefs().Compression_Program = "hang-unz -dc";
  const auto before = private_temp_files();
  kit::test::queue_files(dir.string(), {"000003.Z"});
  kit::test::queue_answer(kit::test::Answer::Cancel);  // Stop
  answer_boxes(1);
  const auto start = std::chrono::steady_clock::now();
  Open_Numor_File();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  const std::string z = (dir / "000003.Z").string();
  std::vector<std::string> waits;
  for (const std::string& l : kit::test::transcript_lines())
    if (l.rfind("wait ", 0) == 0) waits.push_back(l);
  EXPECT_EQ(waits, (std::vector<std::string>{"wait text=\"Waiting for the decompression program to end: hang-unz -dc " + z +
                                             "\" stopped=1"}));
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(store().num_profiles, 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("stopped by the user before it ended"), std::string::npos) << boxes()[0];
  EXPECT_NE(boxes()[0].find("'hang-unz -dc'"), std::string::npos) << boxes()[0];
  const int pid = std::atoi(brtl_test::read_file((folder_ / "hang.pid").string()).c_str());
  ASSERT_GT(pid, 0);             // it ran
  EXPECT_NE(::kill(pid, 0), 0);  // and was ended
  EXPECT_EQ(private_temp_files(), before);

  // gzip ends: the numor is read; the wait named it too.
  kit::test::clear_transcript();
  prefs().Compression_Program = "gzip";
  kit::test::queue_files(dir.string(), {"000003.Z"});
  Open_Numor_File();
  EXPECT_TRUE(boxes().empty()) << boxes().front();
  EXPECT_EQ(store().num_profiles, 1);
  waits.clear();
  for (const std::string& l : kit::test::transcript_lines())
    if (l.rfind("wait ", 0) == 0) waits.push_back(l);
  EXPECT_EQ(waits, (std::vector<std::string>{"wait text=\"Waiting for the decompression program to end: gzip -dc " + z +
                                             "\" stopped=0"}));
}

// SIGINT before the decompression program is entered in the table of the
// programs a stop ends (the private folder made, the program not yet
// started), while it runs entered, and after it has ended and been reaped
// (the numor read): each ends the run by the signal and leaves neither the
// run nor the program running, nor the private folder.  The stand-in
// records its pid and waits on a FIFO; the test moves through the moments
// by the files it sees, not by time.
TEST_F(NumorTest, ASignalBeforeWhileOrAfterTheDecompressionLeavesNothingRunning) {
  const fs::path dir = folder_ / "data" / "Merlin";
  write_merlin(dir, 3, 3, true);
  fs::create_directories(folder_ / "bin");
  const fs::path pid_file = folder_ / "stand-in.pid", release = folder_ / "release";
  std::ofstream(folder_ / "bin" / "gzip") << "#!/bin/sh\necho $$ > \"" << pid_file.string() << "\"\nread go < \""
                                          << release.string() << "\"\nexec /usr/bin/gzip \"$@\"\n";
  fs::permissions(folder_ / "bin" / "gzip", fs::perms::owner_all);
  std::ofstream(folder_ / "queue.txt") << "command 40212\nanswer files " << dir.string() << "\t000003.Z\n";
  fs::create_directories(folder_ / "home");
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  const std::pair<const char*, std::string> env[] = {{"TMPDIR", temp_.string()},
                                                     {"QNLDATA", folder_.string()},
                                                     {"HOME", (folder_ / "home").string()},
                                                     {"QT_QPA_PLATFORM", "offscreen"},
                                                     {"BRTL_KIT_QUEUE", (folder_ / "queue.txt").string()},
                                                     {"PATH", (folder_ / "bin").string() + ":" + path}};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  for (const auto& [name, value] : env) {
    const char* was = std::getenv(name);
    saved.emplace_back(name, was ? std::optional<std::string>(was) : std::nullopt);
    setenv(name, value.c_str(), 1);
  }
  const auto private_folder = [&] {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(temp_, ec))
      if (e.path().filename().string().rfind("brtl-", 0) == 0) return e.path();
    return fs::path();
  };
  const auto stand_in = [&] { return std::atoi(brtl_test::read_file(pid_file.string()).c_str()); };
  const auto ended = [](int pid) {
    const std::string stat = brtl_test::read_file("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t paren = stat.rfind(')');
    return stat.empty() || (paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'Z');
  };
  struct Moment {
    const char* what;
    std::function<bool()> reached;
  };
  const Moment moments[] = {
      {"before the program is entered", [&] { return !private_folder().empty(); }},
      {"while it runs", [&] { return stand_in() > 0; }},
      {"after it has ended",
       [&] {
         if (stand_in() <= 0) return false;
         // Released once: it expands the numor and ends; the run reaps it
         // and reads the copy, which it then deletes.
         static int released = 0;
         if (released != stand_in()) {
           released = stand_in();
           std::ofstream(release) << "go\n";
         }
         std::error_code ec;
         return ended(stand_in()) && !fs::exists(fs::path("/proc") / std::to_string(stand_in()), ec) &&
                !brtl_test::file_beginning_with("000003-", private_folder());
       }},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.what);
    fs::remove(pid_file);
    fs::remove(release);
    ASSERT_EQ(::mkfifo(release.c_str(), 0600), 0);
    EXPECT_EQ(brtl_test::signal_when({VIREO2006_EXE}, "", SIGINT, m.reached), SIGINT);
    EXPECT_TRUE(private_folder().empty()) << private_folder();
    const int pid = stand_in();
    if (pid <= 0) continue;  // stopped before it started: nothing to end
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ended(pid) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(ended(pid)) << "the decompression program " << pid << " still runs";
    ::kill(pid, SIGKILL);
  }
  for (const auto& [name, was] : saved)
    if (was) setenv(name.c_str(), was->c_str(), 1);
    else unsetenv(name.c_str());
}

// The Internal Viewer Window's file is a private one, deleted after the
// window: a note typed there and Ctrl+S go to the save dialog (no name
// proposed); a note typed and the window closed bring the question (not
// naming the private file), and Yes saves where the user chooses.
// (Ctrl+S wrote into the private file, which the close deleted without a
// question.)
TEST_F(NumorTest, TheHeaderViewersSaveGoesWhereTheUserChooses) {
  const fs::path dir = folder_ / "data" / "merlin";
  write_merlin(dir, 11, 11);
  const fs::path kept = folder_ / "kept.txt";
  for (const std::string how : {"Ctrl+S", "close"}) {
    SCOPED_TRACE(how);
    kit::test::clear_transcript();
    fs::remove(kept);
    kit::test::queue_files(dir.string(), {"000011"});
    kit::test::type_into_editor(1, "my note\n");
    if (how == "Ctrl+S") {
      kit::test::queue_file(kept.string());
      kit::test::press_keys(1, "Ctrl+S");
    } else {
      kit::test::queue_answer(kit::test::Answer::Yes);
      kit::test::queue_file(kept.string());
    }
    kit::test::close_by_frame_in_turn(1);
    View_Numor_Header();
    std::ifstream in(kept, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("Header Information about the NUMOR:     11 of instrument Merlin"), std::string::npos) << text;
    EXPECT_NE(text.find("my note\n"), std::string::npos) << text;
    EXPECT_EQ(boxes(), how == "close" ? std::vector<std::string>{"Save the changes?"} : std::vector<std::string>{});
    std::vector<std::string> proposed;
    for (const auto& e : kit::test::transcript())
      if (e.kind == kit::test::Entry::Kind::FileDialog && e.title == "Save As") proposed.push_back(e.proposed);
    EXPECT_EQ(proposed, std::vector<std::string>{""});
    EXPECT_FALSE(kit::WindowHandleOpen(1));
    EXPECT_EQ(kit::test::pending_answers(), 0u);
  }
}

}  // namespace
