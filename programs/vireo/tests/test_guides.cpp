// The settings viewer, the instruction sections, the user's guides in
// their viewers and in the editor, and the about box.

#include <filesystem>
#include <sstream>

#include "plotting/plotting.h"
#include "shell/shell.h"
#include "vireo_fixture.h"

namespace {

namespace vp = vireo::vireo_params;
namespace pl = vireo::plotting;

// Fixture for the viewer tests. Each test gets its own docs folder holding a small vireo.ins, in
// which the headings carry uneven leading and trailing blanks so that the section search has to
// cope with them.
class Guides : public vireo_test::VireoShell {
 protected:
  void SetUp() override {
    VireoShell::SetUp();
    // The window handles are globals shared by the tests, with 0 standing for no window, so they
    // are reset before each test.
    pl::settings_window = pl::ins_window = pl::ondrel_guide_window = pl::pelkin_guide_window = 0;
    pl::marlow_guide_window = pl::tilwen_guide_window = 0;
    vp::vireo_folder = dir_.string();
    vp::ondrel_folder.clear();
    std::filesystem::create_directories(dir_ / "docs");
    write("docs/vireo.ins",
          "Vireo instructions\n"
          "   4.1 Automatic peak search   \n"
          "  threshold line\n"
          "\n"
          "  4.4 Select background points\n"
          "after\n"
          " 6.9 Profile fitting\n"
          " last line\n");
  }
};

TEST_F(Guides, InstructionSections) {
  // The end title is only the beginning of the heading "4.4 Select background points", yet it
  // stops the section. That heading is left out, the blank line before it is kept, and the
  // trailing blanks of the 4.1 line are dropped while its leading ones stay.
  pl::vireo_ins_text("4.1 Automatic peak search", "4.4 Select background ");
  EXPECT_EQ(text_of(pl::ins_window),
            (std::vector<std::string>{"   4.1 Automatic peak search", "  threshold line", ""}));
  // A section that runs to the end of the file shows all its lines.
  pl::vireo_ins_text("6.9 Profile fitting", "6.10 Reload");
  EXPECT_EQ(text_of(pl::ins_window), (std::vector<std::string>{" 6.9 Profile fitting", " last line"}));
  // An unknown start title must give an empty text, not leave the two lines of section 6.9 from
  // the call before.
  pl::vireo_ins_text("nowhere", "6.10 Reload");
  EXPECT_TRUE(text_of(pl::ins_window).empty());
  // No file: no window.
  vp::vireo_folder = (dir_ / "none").string();
  // Counted just before the call, since earlier calls may have logged closes too. The one extra
  // close is the window still open from the "nowhere" call.
  const auto closed = lines_with("close window=").size();
  pl::vireo_ins_text("6.9 Profile fitting", "6.10 Reload");
  EXPECT_EQ(pl::ins_window, 0);
  EXPECT_EQ(lines_with("close window=").size(), closed + 1);
}

TEST_F(Guides, SettingsViewer) {
  vp::settings_file = path("missing.set");
  // With no file to show, the text is built from the settings in memory: this flag gives the line
  // "! Sigma arrays: Y".
  vp::settings.sigma_arrays = true;
  // The answer has to be queued before the call, because the message box takes it while the viewer
  // runs.
  kit::test::queue_answer(kit::test::Answer::OK);
  pl::vireo_set();
  EXPECT_EQ(text_of(pl::settings_window),
            (std::vector<std::string>{"!", "! dimensions of arrays", " Max_Patterns =     15! max. number of patterns",
                                      " Max_Points   =  15000! max. number of data points",
                                      " Max_Refl     =   6000! max. number of Bragg reflexions", "!",
                                      "! Sigma arrays: Y", "!"}));
  ASSERT_EQ(lines_with("box ").size(), 1u);
  EXPECT_NE(lines_with("box ")[0].find("Vireo setting file (vireo.set) does not exist."), std::string::npos);
  // The file shown; twice leaves one window.
  write("vireo.set", "[DIMENSIONS OF ARRAYS]\n Max_Patterns = 20\n");
  vp::settings_file = path("vireo.set");
  pl::vireo_set();
  // Taken after the first display, so the single close added is the second call replacing the
  // first window.
  const auto closed = lines_with("close window=").size();
  pl::vireo_set();
  EXPECT_EQ(lines_with("close window=").size(), closed + 1);
  EXPECT_EQ(text_of(pl::settings_window), (std::vector<std::string>{"[DIMENSIONS OF ARRAYS]", " Max_Patterns = 20"}));
}

TEST_F(Guides, GuideViewersAndEditor) {
  write("docs/marlow.ins", "marlow guide\n");
  pl::marlow_ins_affichage();
  EXPECT_EQ(text_of(pl::marlow_guide_window), (std::vector<std::string>{"marlow guide"}));
  kit::test::queue_answer(kit::test::Answer::OK);
  pl::tilwen_ins_affichage();
  EXPECT_EQ(pl::tilwen_guide_window, 0);
  const auto boxes = lines_with("box ");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("docs/tilwen.ins does not exist"), std::string::npos) << boxes[0];
  // A blank program folder: nothing, no message.
  vp::vireo_folder.clear();
  // No answer is queued for these three calls. The box count stays at 1, the one from tilwen.ins
  // above, even though marlow.ins exists in docs.
  pl::winpelkin_ins_affichage();
  pl::marlow_ins_affichage();
  pl::tilwen_ins_affichage();
  EXPECT_EQ(lines_with("box ").size(), 1u);
  EXPECT_EQ(pl::pelkin_guide_window, 0);

  // The editor: a missing guide is named in the message.
  vp::vireo_folder = dir_.string();
  kit::test::queue_answer(kit::test::Answer::OK);
  // SetUp writes no garganey.ins, so the command ends in the message, which must give the full
  // path under docs.
  vireo::rw_control(1110);
  ASSERT_EQ(lines_with("box ").size(), 2u);
  EXPECT_NE(lines_with("box ")[1].find((dir_ / "docs" / "garganey.ins").string() + " does not exist"),
            std::string::npos);
  EXPECT_EQ(lines_with("box ")[1].find("not available"), std::string::npos);
}

TEST_F(Guides, AboutBox) {
  kit::test::queue_answer(kit::test::Answer::OK);
  vireo::rw_control(1139);
  const auto boxes = lines_with("box ");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("title=\"About Vireo:\""), std::string::npos);
  // Matches thirty or more blanks before the name; what follows the bracket is not compared.
  EXPECT_NE(boxes[0].find(std::string(30, ' ') + "Vireo ["), std::string::npos);
}

}  // namespace
