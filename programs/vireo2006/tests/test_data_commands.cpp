// The data side's menu commands as the user reaches them through the
// root window: file dialogs answered, the profile drawn, converted and
// written again.
#include <cmath>

#include "data_io/prf_reader.h"
#include "graphics/plot_engine.h"
#include "kit_test.h"
#include "own_folder.h"
#include "shell/root_window.h"

namespace {

using namespace vireo2006;
namespace fs = std::filesystem;

using DataCommandTest = vireo_test::OwnFolderTest;

TEST_F(DataCommandTest, ProfileFileThroughConversionsExportsAndLists) {
  Set_Plot_Mode_None();
  kit::test::queue_file(vireo_test::data("pbso4_a.prf"));
  Run_Command(40016);
  ASSERT_EQ(store().num_profiles, 1);
  EXPECT_EQ(store().prf_profile_index, 1);  // found by the rebuild
  const float first_tick = store().info(1).refl_position[0];
  Run_Command(40017);  // d-space with the file's lambda, no grid
  EXPECT_EQ(store().present_xspace, "d-space");
  EXPECT_NEAR(store().info(1).refl_position[0], 1.909f / (2.0f * std::sin(first_tick * 0.00872664626f)), 5e-3);
  Run_Command(40042);
  EXPECT_EQ(store().present_xspace, "2theta");
  EXPECT_NEAR(store().info(1).refl_position[0], first_tick, 1e-3);

  // Raw data files join the 2theta profile; the efficiency choice is asked.
  kit::test::queue_file(vireo_test::data("run1.tawnyo"));
  kit::test::queue_dialog(158, {{1526, "1"}}, 1);
  answer_boxes(1);  // the line that is skipped
  Run_Command(40157);
  EXPECT_EQ(store().num_profiles, 21);

  // The free-format export of the first displayed profile; the buffer file
  // lists only profiles of pattern files (none here).
  // Its points, taken to d and back, are off an even grid: the counts are
  // interpolated, and a box says so.
  kit::test::queue_file((folder_ / "out.dat").string());
  answer_boxes(1);
  Run_Command(40208);
  EXPECT_EQ(read_lines(folder_ / "out.dat").size(), 1u + (401 + 9) / 10);
  kit::test::queue_file((folder_ / "list.buf").string());
  Run_Command(40009);
  EXPECT_TRUE(fs::exists(folder_ / "list.buf"));
  EXPECT_TRUE(read_lines(folder_ / "list.buf").empty());
  // Empty peak and background lists: their messages in boxes, no dialog.
  answer_boxes(2);
  Run_Command(40010);
  Run_Command(40002);
  const auto b = boxes();
  EXPECT_EQ(std::vector<std::string>(b.end() - 2, b.end()),
            (std::vector<std::string>{"No peaks has been selected", "No background points has been selected"}));
  for (int id : {40016, 40015, 40009, 40157, 40208, 40209, 40010, 40098, 40160, 40177, 40191, 40002, 40042, 40043,
                 40017, 40089, 40081, 40087, 40088})
    EXPECT_TRUE(command_built(id)) << id;
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

}  // namespace
