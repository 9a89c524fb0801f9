// The Quick View PRF window driven as the user does: a folder of profile
// files browsed, zoomed, copied into the main window, and closed.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hkl_quickview/quickview_prf.h"
#include "preferences/preferences_dialog.h"
#include "own_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace vireo2006;
using Lines = std::vector<std::string>;

class QuickViewPrf : public vireo_test::OwnFolderTest {
 protected:
  void SetUp() override {
    OwnFolderTest::SetUp();
    vireo_test::open_root_window();
    reset_qvprf();
    Set_Plot_Mode_None();
  }
  // A folder of the test with copies of the fixture profile files.
  fs::path folder_of(const std::string& name, const Lines& fixtures) {
    const fs::path d = folder_ / name;
    fs::create_directories(d);
    for (const auto& f : fixtures) fs::copy_file(vireo_test::data(f), d / f, fs::copy_options::overwrite_existing);
    return d;
  }
  static void command(int id) {
    kit::WIN_MESSAGE m;
    m.win = qvprf_handle();
    m.value1 = id;
    ihand_winqvprf(kit::MenuSelect, m);
  }
  static void mouse(int type, int button, float x, float y) {
    kit::WIN_MESSAGE m;
    m.win = qvprf_handle();
    m.value1 = button;
    m.world_x = x, m.world_y = y;
    ihand_winqvprf(type, m);
  }
  static int enabled(int id) { return kit::test::menu_state(qvprf_handle(), id, kit::ItemEnabled); }
  static std::string part(int k) { return kit::test::status_text(qvprf_handle(), k); }
  void open_on(const fs::path& d) {
    Run_Command(40030);
    kit::test::queue_file(d.string());
    command(40127);
  }
};

TEST_F(QuickViewPrf, BrowseAFolderWithOneUnreadableFile) {
  const fs::path d = folder_of("many", {"pbso4_a.prf", "pbso4_b.prf", "pbso4_c.prf", "pbso4.qfw"});
  std::ofstream(d / "bad.prf") << "not a profile file\n";
  Run_Command(40030);
  EXPECT_TRUE(QVPRF_Active());
  EXPECT_EQ(kit::test::menu_state(0, 40030, kit::ItemEnabled), 0);
  EXPECT_EQ(kit::WindowGetTitle(qvprf_handle()), "Quick View PRF Window");
  EXPECT_EQ(enabled(40103) + enabled(40131) + enabled(40126), 0);
  kit::test::queue_file(d.string());
  answer_boxes(1);
  command(40127);
  EXPECT_EQ(boxes(), (Lines{"Unkown format files:\r\rbad.prf"}));
  ASSERT_EQ(qvprf_file_count(), 4);
  // The .prf files first, then the .qfw file.
  EXPECT_EQ(qvprf_file_name(4), "pbso4.qfw");
  EXPECT_EQ(part(2), "( 1 / 004 )");
  EXPECT_NE(part(1).find("pbso4_a.prf   Temperature: "), std::string::npos) << part(1);
  EXPECT_EQ(enabled(40103), 0);
  EXPECT_EQ(enabled(40131), 1);
  EXPECT_EQ(enabled(40126), 1);
  command(40131);
  EXPECT_EQ(part(2), "( 002 / 004 )");
  EXPECT_EQ(enabled(40103), 1);
  command(40131);
  command(40131);
  EXPECT_EQ(part(2), "( 004 / 004 )");
  EXPECT_EQ(enabled(40131), 0);
  command(40131);  // a request that still comes changes nothing
  EXPECT_EQ(qvprf_current(), 4);
  for (int k = 0; k < 3; ++k) command(40103);
  EXPECT_EQ(part(2), "( 001 / 004 )");
  EXPECT_EQ(enabled(40103), 0);
  // Close: the menu item comes back.
  command(40114);
  EXPECT_FALSE(QVPRF_Active());
  EXPECT_EQ(kit::test::menu_state(0, 40030, kit::ItemEnabled), 1);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

TEST_F(QuickViewPrf, ZoomIsKeptWhileBrowsing) {
  open_on(folder_of("two", {"pbso4_a.prf", "pbso4_b.prf"}));
  const auto full = qvprf_full_range();
  const auto& p = qvprf_pattern();
  EXPECT_FLOAT_EQ(full[0], p.X_Min);
  EXPECT_FLOAT_EQ(full[1], p.X_Max);
  EXPECT_FLOAT_EQ(full[2], p.Y_Min - 0.2f * (p.Y_Max - p.Y_Min));
  EXPECT_EQ(qvprf_drawn_range(), full);
  // A band drawn from right to left: the range is its box, in plot units.
  mouse(kit::MouseButDown, 1, 600, 560);
  mouse(kit::MouseMove, 0, 400, 300);
  mouse(kit::MouseMove, 0, 360, 240);
  mouse(kit::MouseButUp, 1, 360, 240);
  const auto z = qvprf_drawn_range();
  const float wx = full[1] - full[0], wy = full[3] - full[2];
  EXPECT_NEAR(z[0], full[0] + (0.3f - 0.15f) / 0.7f * wx, 1e-3f * wx);
  EXPECT_NEAR(z[1], full[0] + (0.5f - 0.15f) / 0.7f * wx, 1e-3f * wx);
  EXPECT_NEAR(z[2], full[2] + (0.3f - 0.15f) / 0.7f * wy, 1e-3f * wy);
  EXPECT_NEAR(z[3], full[2] + (0.7f - 0.15f) / 0.7f * wy, 1e-3f * wy);
  // The pointer readout inside and outside the drawn range.
  mouse(kit::MouseMove, 0, 600, 400);
  EXPECT_EQ(part(3).rfind("X= ", 0), 0u);
  mouse(kit::MouseMove, 0, 10, 10);
  EXPECT_EQ(brtl::trim(part(3)), "");
  // A click redraws the same range; the next file keeps it; the right
  // button shows the full range of the file shown.
  mouse(kit::MouseButDown, 1, 500, 400);
  mouse(kit::MouseButUp, 1, 500.1f, 420);
  EXPECT_EQ(qvprf_drawn_range(), z);
  command(40131);
  EXPECT_EQ(qvprf_drawn_range(), z);
  mouse(kit::MouseButDown, 3, 500, 400);
  EXPECT_EQ(qvprf_drawn_range(), qvprf_full_range());
}

// Leaving the preferences dialog redraws the open window over the full
// range of the file shown.
TEST_F(QuickViewPrf, PreferencesRedrawTheFullRange) {
  open_on(folder_of("prefs", {"pbso4_a.prf"}));
  mouse(kit::MouseButDown, 1, 400, 300);
  mouse(kit::MouseMove, 0, 700, 500);
  mouse(kit::MouseButUp, 1, 700, 500);
  ASSERT_NE(qvprf_drawn_range(), qvprf_full_range());
  kit::test::queue_dialog(dialog_preferences, {}, 2);
  Run_Command(40033);
  EXPECT_EQ(qvprf_drawn_range(), qvprf_full_range());
}

TEST_F(QuickViewPrf, CopyIntoTheMainWindow) {
  open_on(folder_of("copy", {"pbso4_a.prf", "pbso4_b.prf"}));
  command(40126);  // mode "none": the profile comes in
  ASSERT_EQ(store().num_profiles, 1);
  EXPECT_EQ(std::string(store().info(1).file_name.trimmed()), "pbso4_a.prf");
  EXPECT_TRUE(store().prf_profile_shown);
  // A second copy asks before overwriting: No leaves it, Yes replaces it.
  command(40131);
  kit::test::queue_answer(kit::test::Answer::No);
  command(40126);
  EXPECT_EQ(std::string(store().info(1).file_name.trimmed()), "pbso4_a.prf");
  kit::test::queue_answer(kit::test::Answer::Yes);
  command(40126);
  EXPECT_EQ(store().num_profiles, 1);
  EXPECT_EQ(std::string(store().info(1).file_name.trimmed()), "pbso4_b.prf");
  // Modes other than single, multi and none refuse it.
  kit::test::clear_transcript();
  plot().Graph_Mode = "multi_log";
  answer_boxes(1);
  command(40126);
  EXPECT_EQ(boxes(), (Lines{"Unable to add profile to main\rwindow in mode 2D contour, 3D, 3D Surf\ror fitting"}));
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

TEST_F(QuickViewPrf, FoldersWithoutReadableFiles) {
  const fs::path empty = folder_of("empty", {});
  std::ofstream(empty / "notes.txt") << "x\n";
  const fs::path bad = folder_of("bad", {});
  std::ofstream(bad / "a.prf") << "x\n";
  const fs::path many = folder_of("many", {});
  for (int i = 0; i <= qvprf_max_files; ++i) std::ofstream(many / ("p" + std::to_string(i) + ".qfw"));
  answer_boxes(4);
  open_on(empty);
  kit::test::queue_file(bad.string());
  command(40127);
  kit::test::queue_file(many.string());
  command(40127);
  EXPECT_EQ(boxes(), (Lines{"No PRF/QFW file in the selected directory", "Unkown format files:\r\ra.prf",
                            "No valid PRF file in the selected directory",
                            "Too many PRF/QFW (> 2000) files in the selected directory"}));
  EXPECT_EQ(enabled(40103) + enabled(40131) + enabled(40126), 0);
  // The folder dialog cancelled: nothing changes.
  kit::test::queue_file("");
  command(40127);
  EXPECT_EQ(boxes().size(), 4u);
}

}  // namespace
