// The input-data editor driven through its dialog: a new job written as a
// control file, and the checks of OK.
#include "BRTL_Symmetry_Tables.h"
#include "gavotte_test_support.h"
#include "kit_textfit.h"

namespace {

using namespace gavotte;
using gavotte_test::GavotteTest;

std::vector<std::string> failures;
void record_failure(const std::string& what) { failures.push_back(what); }

TEST_F(GavotteTest, NewJobFromTheEditorIsWrittenAsAControlFile) {
  kit::test::queue_dialog(116,
                          {{1147, "NaCl job"},
                           {1028, "job"},
                           {1008, "5.64"}, {1009, "5.64"}, {1010, "5.64"},
                           {1011, "90"}, {1012, "90"}, {1013, "90"},
                           {1021, "1"}, {1020, "225"},
                           {1016, "3"}, {1014, "10"}, {1015, "2"}, {1024, "1"}, {1025, "16"}, {1026, "16"}, {1027, "8"},
                           {1003, "1"},
                           {1050, "nacl.fou"}, {1130, "1"}, {1132, "2"}, {1133, "3"}, {1134, "4"}, {1135, "0"}, {1140, "5"}, {1131, "0"},
                           {1031, "1"}, {1030, "4"},
                           {1064, "1"}},
                          1);
  kit::test::queue_file("job");
  kit::WindowOpen({.title = "Gavotte Program"});
  kit::WindowStatusBarParts({5000, 3000, -1});
  New_Control_File();
  EXPECT_FALSE(shell.cancelled_mark);
  const auto lines = gavotte_test::read_lines("job.inp");
  auto has = [&](const std::string& l) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& x) { return x.rfind(l, 0) == 0; });
  };
  EXPECT_TRUE(has(" Title  NaCl job"));
  EXPECT_TRUE(has(" Cell   5.6400  5.6400  5.6400   90.00   90.00   90.00"));
  EXPECT_TRUE(has(" Spgr F M -3 M"));
  EXPECT_TRUE(has(" Fourier difference"));
  EXPECT_TRUE(has(" Grid   16  16   8"));
  EXPECT_TRUE(has(" F000    10.0000    2.0000"));
  EXPECT_TRUE(has(" File fou nacl.fou"));
  EXPECT_TRUE(has(" Form h k l fo sf"));
  EXPECT_TRUE(has(" Scan      4"));
  EXPECT_TRUE(has(" List atom"));
  // New enabled the job commands and names the file.
  EXPECT_EQ(kit::test::menu_state(0, 40005, 1), 1);
  EXPECT_EQ(kit::test::status_text(0, 2), "File: job.inp");
}

TEST_F(GavotteTest, EditorRefusesOkWithoutACodefileAndKeepsTheData) {
  failures.clear();
  kit::test::set_failure_hook(record_failure);
  input.peak_count = 7;
  shell.base_name = "";
  kit::test::queue_answer(kit::test::Answer::OK);  // "Space Group undetermined" of the blank symbol
  kit::test::queue_answer(kit::test::Answer::OK);
  kit::test::queue_dialog(116, {{1028, ""}, {1031, "0"}}, 1);
  Input_Data_Editor(109);
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[0], "Space Group undetermined");
  EXPECT_EQ(boxes()[1], "Some fields are undefined on Data File Dialog");
  EXPECT_EQ(input.peak_count, 7);  // the later pages were not read
  EXPECT_TRUE(shell.cancelled_mark);  // the test ended the editor by running out of messages
  kit::test::set_failure_hook(kit::test::throwing_failure_hook);
}

// OK with a value the Fourier program would refuse: its page says what is
// wrong and the editor stays open on the data (a cell edge of 0 or an F000
// of 1e11 were taken and written to the control file).
TEST_F(GavotteTest, EditorRefusesValuesBeyondTheirBoundsAndStaysOpen) {
  struct Case {
    std::vector<std::pair<int, std::string>> fields;
    const char* shown;
  };
  const std::vector<std::pair<int, std::string>> cell = {{1028, "job"},  {1008, "5.64"}, {1009, "5.64"},
                                                         {1010, "5.64"}, {1011, "90"},   {1012, "90"},
                                                         {1013, "90"},   {1021, "1"},    {1020, "225"}};
  auto with = [&](std::vector<std::pair<int, std::string>> more) {
    std::vector<std::pair<int, std::string>> all = cell;
    for (auto& m : more) {
      const auto it = std::find_if(all.begin(), all.end(), [&](const auto& f) { return f.first == m.first; });
      if (it != all.end()) *it = m;
      else all.push_back(m);
    }
    return all;
  };
  const Case cases[] = {
      {with({{1008, "0"}}), "Cell parameters: cell edge 0 is not a length between 0.1 and 10000 A"},
      {with({{1016, "1"}, {1014, "1e11"}, {1015, "1"}, {1019, "1"}}), "Fourier FFT: F000 1e+11 is beyond +-1e+10"},
      {with({{1016, "1"}, {1014, "0"}, {1015, "1"}, {1024, "1"}, {1025, "16"}, {1026, "0"}, {1027, "8"}}),
       "Fourier FFT: the grid count 0 is not a whole number from 1 to 1048576"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    failures.clear();
    kit::test::set_failure_hook(record_failure);
    input = Input_Data{};
    input.f000 = 3.0f;
    const std::size_t shown = boxes().size();
    kit::test::queue_answer(kit::test::Answer::OK);  // "Space Group undetermined" of the blank symbol
    kit::test::queue_answer(kit::test::Answer::OK);
    kit::test::queue_dialog(116, c.fields, 1);
    Input_Data_Editor(109);
    ASSERT_EQ(boxes().size(), shown + 2);
    EXPECT_EQ(boxes().back(), c.shown);
    EXPECT_FLOAT_EQ(input.f000, 3.0f);          // nothing of a refused page is kept as the job's
    EXPECT_TRUE(shell.cancelled_mark);          // the editor stayed open until the messages ran out
  }
  kit::test::set_failure_hook(kit::test::throwing_failure_hook);
}

TEST_F(GavotteTest, EditorTakesTheFirstSettingOfANumberAndAutomaticGrid) {
  input.grid = {8, 8, 8};
  shell.base_name = "job";
  shell.reflection_file = "r.fou";
  input.spgr_symbol = "f m -3 m";
  kit::test::queue_dialog(116, {{1021, "1"}, {1020, "14"}, {1019, "1"}, {1031, "0"}}, 1);
  Input_Data_Editor(104);
  EXPECT_FALSE(shell.cancelled_mark);
  EXPECT_TRUE(shell.modified_mark);
  BRTL_Symmetry_Tables::set_spgr_info();
  std::string first;
  for (const auto& s : BRTL_Symmetry_Tables::Spgr_Info)
    if (s.Group_Number == 14) {
      first = std::string(s.Symbol_HM.trimmed());
      break;
    }
  EXPECT_EQ(input.spgr_symbol, first);
  EXPECT_EQ(input.grid, (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(input.peak_count, 0);
  const auto L = Control_File_Lines();
  EXPECT_TRUE(std::none_of(L.begin(), L.end(), [](const std::string& l) { return l.rfind(" Grid", 0) == 0; }));
  EXPECT_TRUE(std::none_of(L.begin(), L.end(), [](const std::string& l) { return l.rfind(" Scan", 0) == 0; }));
}


// The atom grid keeps at least three rows; the rows past the count are
// greyed, and a larger count opens them again.
// The editor as the user sees it on its atoms page: the texts of every
// page and the columns of the atom grid within the grid (they reached past
// its edge, z/c, Occ and B hidden until the user scrolled sideways).
std::string editor_texts_cut;
bool editor_checked = false;
void check_editor_texts(const std::string&) {
  if (editor_checked) return;
  editor_checked = true;
  editor_texts_cut = kit::test::describe(kit::test::dialog_text_overflows(116));
}

TEST_F(GavotteTest, TextFitOfTheEditorAsShown) {
  gavotte::input.spgr_symbol = "f m -3 m";
  kit::test::set_failure_hook(check_editor_texts);  // the editor is up, unanswered
  gavotte::Input_Data_Editor(118);
  kit::test::set_failure_hook(kit::test::throwing_failure_hook);
  ASSERT_TRUE(editor_checked);
  EXPECT_EQ(editor_texts_cut, "");
}

TEST_F(GavotteTest, AtomGridGreysTheRowsPastTheCount) {
  struct Case {
    int count, rows;
  };
  gavotte::input.spgr_symbol = "f m -3 m";
  kit::test::queue_dialog(116, {}, 2);  // opened once and cancelled: the pages are known
  gavotte::Input_Data_Editor(118);
  kit::WDialogLoad(116);
  kit::WDialogSelect(118);
  for (const Case& k : {Case{0, 3}, Case{2, 3}, Case{5, 5}, Case{1, 3}}) {
    SCOPED_TRACE(k.count);
    gavotte::Prepare_Atom_Grid(k.count);
    EXPECT_EQ(kit::WInfoGridRows(1007), k.rows);
    for (int r = 1; r <= k.rows; ++r)
      for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(kit::WGridGetStateCell(1007, c, r), r <= k.count ? kit::FieldEnabled : kit::FieldHidden)
            << "row " << r << " column " << c;
  }
  kit::WDialogUnload(116);
}

}  // namespace
