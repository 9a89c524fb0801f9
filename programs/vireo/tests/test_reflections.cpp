// The reflections of a Rietveld profile in view: the (hkl) list, the
// positions list in all X spaces, and the marker stepped from reflection to
// reflection with its information lines.

#include <filesystem>
#include <sstream>

#include "brtl_test_run.h"
#include "brtl_units.h"
#include "plotting/plotting.h"
#include "realwin_window.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "shell/shell.h"
#include "shell/state_aliases.h"
#include "vireo_fixture.h"

namespace {

namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;
namespace pl = vireo::plotting;

class Reflections : public vireo_test::ReaderStore {
 protected:
  void SetUp() override {
    ReaderStore::SetUp();
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    pl::hkl_window = pl::positions_window = pl::info_reflexions_window = pl::info_qfw_window = 0;
    pl::mic_file = pl::show_excluded = pl::auto_search_on = false;
    rd::prf_loaded = true;
    rd::rietan_loaded = rd::jana_loaded = rd::cif_loaded = false;
    vp::prf_single_crystal = vp::prf_gr = vp::qfw_loaded = false;
    vp::loaded = {};
    vp::loaded.rietveld_file = vp::loaded.prf_file = true;
    vp::x_space = 1;
    vp::nb_excluded_regions = 0;
    vp::nb_result_patterns = 0;
    vp::settings.log_switch = false;
    // Pattern 1 the observed profile; pattern 4 five reflections, two of
    // them at one position.
    const std::vector<float> xs{20, 30, 30, 40, 50};
    rd::H_ref.assign(10, {});
    rd::longueur_d_onde.assign(static_cast<std::size_t>(vp::Max_Patterns), 0.0f);
    rd::longueur_d_onde[0] = 1.5406f;
    for (int p = 1; p <= 4; ++p) vp::trace_pattern[p - 1] = true;
    vp::nombre_de_points[0] = 2;
    vp::X[rd::at(1, 1)] = 10, vp::X[rd::at(1, 2)] = 60;
    vp::nombre_de_points[3] = 5;
    for (int j = 1; j <= 5; ++j) {
      vp::X[rd::at(4, j)] = xs[j - 1];
      vp::Y[rd::at(4, j)] = -5.0f;
      auto& r = rd::H_ref[j - 1];
      r.phase = 1, r.wavelength = 1.5406f, r.label = rd::hkl_label(j, 1, 0);
    }
    vp::pattern_count = 4;
    pl::current_pattern = 1;
    pl::x_frame_min = 25, pl::x_frame_max = 45;  // zoomed on reflections 2 to 4
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    ReaderStore::TearDown();
  }
  std::filesystem::path old_;
};

TEST_F(Reflections, HklListOfTheView) {
  pl::liste_hkl();
  const auto lines = read_lines(path("bragg.hkl"));
  ASSERT_EQ(lines.size(), 3u);
  const std::string label = rd::hkl_label(2, 1, 0);
  std::string want = "      2      30.0000   " + label;
  want.resize(23 + 24, ' ');
  want += "  1";
  EXPECT_EQ(lines[0], want);
  EXPECT_EQ(lines[2].substr(0, 20), "      4      40.0000");
  EXPECT_EQ(text_of(pl::hkl_window), lines);
  // The open list follows the view at the next redraw.
  pl::x_frame_min = 15;
  pl::liste_hkl();
  EXPECT_EQ(read_lines(path("bragg.hkl")).size(), 4u);
}

TEST_F(Reflections, PositionsList) {
  kit::test::queue_answer(kit::test::Answer::OK);
  pl::display_liste_reflexions();
  const auto lines = read_lines(path("reflections_positions.lst"));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], std::string(110, '-'));
  EXPECT_EQ(lines[2], "   2         30.00000          2.97621          2.11114          0.16800          0.33600          1.54060");
  EXPECT_EQ(lines[4], "   4         40.00000          2.25221          2.78979          0.22200          0.44401          1.54060");
  const auto boxes = lines_with("box ");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("! Position list is stored in the \\\"reflections_positions.lst\\\" file"), std::string::npos)
      << boxes[0];

  // Refused kinds keep only the two header lines.
  const std::vector<std::pair<bool*, std::string>> refused{
      {&vp::prf_single_crystal, "! Option not available with single crystal data !"},
      {&rd::rietan_loaded, "! Option not available with Rietan2000 data !"},
      {&rd::jana_loaded, "! Option not available with Jana2000/Jana2006 data !"}};
  for (const auto& [flag, message] : refused) {
    *flag = true;
    kit::test::clear_transcript();
    kit::test::queue_answer(kit::test::Answer::OK);
    pl::display_liste_reflexions();
    EXPECT_EQ(read_lines(path("reflections_positions.lst")).size(), 2u) << message;
    ASSERT_EQ(lines_with("box ").size(), 1u);
    EXPECT_NE(lines_with("box ")[0].find(message), std::string::npos);
    *flag = false;
  }
}

// A list that cannot be written (a full device in its place): the box says
// why, never that the list is stored, and no window shows it.
TEST_F(Reflections, PositionsListThatCannotBeWrittenIsNotSaidStored) {
  if (!brtl_test::make_full_device(path("reflections_positions.lst"))) GTEST_SKIP() << "no device node can be made here";
  brtl::units::clear_write_fault();
  kit::test::queue_answer(kit::test::Answer::OK);
  pl::display_liste_reflexions();
  const auto boxes = lines_with("box ");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("! Cannot write the file reflections_positions.lst: No space left on device !"),
            std::string::npos)
      << boxes[0];
  EXPECT_FALSE(realwin::window_exists(pl::positions_window));
  EXPECT_TRUE(brtl::units::write_fault());
  brtl::units::clear_write_fault();
}

// Without a wavelength: three columns.
TEST_F(Reflections, PositionsListWithoutWavelength) {
  rd::prf_loaded = false;
  pl::auto_search_on = true;
  vp::nombre_de_points[1] = 1;
  vp::X[rd::at(2, 1)] = 33, vp::Y[rd::at(2, 1)] = 120;
  rd::longueur_d_onde[0] = 0;
  kit::test::queue_answer(kit::test::Answer::OK);
  pl::display_liste_reflexions();
  EXPECT_EQ(read_lines(path("reflections_positions.lst")),
            (std::vector<std::string>{" number  2Theta(deg.)        intensity", std::string(110, '-'),
                                      "   1         33.00000        120.00000"}));
}

TEST_F(Reflections, SteppingTheMarker) {
  const int m = 5;
  pl::affichage_reflexion_suivante();  // reflections 2 and 3 share 30 degrees
  EXPECT_EQ(vp::X[rd::at(m, 1)], 30.0f);
  EXPECT_EQ(vp::nombre_de_points[m - 1], 1);
  EXPECT_EQ(vp::data_file[m - 1].title, "selected_(hkl)");
  EXPECT_EQ(vp::pattern[m - 1].style, 0);
  EXPECT_EQ(vp::pattern[m - 1].color, 0xFF);
  auto lines = text_of(pl::info_reflexions_window);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, 20), "      2      30.0000");
  EXPECT_EQ(lines[1].substr(0, 20), "      3      30.0000");
  pl::affichage_reflexion_suivante();
  EXPECT_EQ(vp::X[rd::at(m, 1)], 40.0f);
  // Past the last reflection in view: the last of the list, not listed.
  pl::affichage_reflexion_suivante();
  EXPECT_EQ(vp::X[rd::at(m, 1)], 50.0f);
  EXPECT_EQ(text_of(pl::info_reflexions_window).size(), 3u);
  pl::affichage_reflexion_precedente();
  EXPECT_EQ(vp::X[rd::at(m, 1)], 40.0f);
  pl::affichage_reflexion_precedente();
  EXPECT_EQ(vp::X[rd::at(m, 1)], 30.0f);
  lines = text_of(pl::info_reflexions_window);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[4].substr(0, 7), "      3");  // the equal pair from above ends on the first
  EXPECT_EQ(lines[5].substr(0, 7), "      2");

  // In d space "next" goes to the next smaller value.
  vp::x_space = 3;
  pl::x_frame_min = 0, pl::x_frame_max = 100;
  pl::affichage_reflexion_suivante();
  EXPECT_EQ(vp::X[rd::at(m, 1)], 20.0f);
}

// No spare slot: nothing is stored beyond the store.
TEST_F(Reflections, NoSpareSlot) {
  vp::Max_Patterns = 4;
  pl::affichage_reflexion_suivante();
  EXPECT_EQ(vp::nb_result_patterns, 0);
  EXPECT_EQ(pl::info_reflexions_window, 0);
}

}  // namespace
