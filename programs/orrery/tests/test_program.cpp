// The program as a user drives it: opening files, the menu states of each
// mode, the pictures (display list and pixels), the mouse, the exports and
// print, bad input, and the settings file across runs.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "BRTL_Math_3D_core.h"
#include "brtl_read_only_folder.h"
#include "brtl_test_run.h"
#include "brtl_test_signal.h"
#include "brtl_units.h"
#include "resources/dialogs.h"
#include "lattice.h"
#include "orrery.h"
#include "orrery_test_support.h"
#include "plot.h"
#include "kit_textfit.h"

namespace {

using namespace orrery;
using orrery_test::Figure;
using orrery_test::figures;
using orrery_test::of_kind;
using orrery_test::OrreryTest;
namespace fs = std::filesystem;

constexpr int kBlue = 16711680;
constexpr int kEnabled = kit::ItemEnabled;
constexpr int kChecked = kit::ItemChecked;

class Program : public OrreryTest {};

TEST_F(Program, CubicCellAlongCStarShowsItsNetPointsAndTitle) {
  open("cubic4.qbf");
  command(CmdCell);
  run();
  ASSERT_TRUE(S().plane_mode);
  // Menu states of the 2-D mode.
  EXPECT_EQ(state(CmdClose, kEnabled), 1);
  EXPECT_EQ(state(CmdPrint, kEnabled), 1);
  EXPECT_EQ(state(Cmd2D, kChecked), 1);
  EXPECT_EQ(state(Cmd3D, kEnabled), 1);
  EXPECT_EQ(state(CmdViewC, kChecked), 1);
  EXPECT_EQ(state(CmdEdAngles, kEnabled), 0);
  EXPECT_EQ(state(CmdIObs, kEnabled), 1);
  EXPECT_EQ(kit::test::toolbar_shown(0, 1), 30101);
  EXPECT_EQ(kit::test::toolbar_shown(0, 2), 30102);
  EXPECT_EQ(kit::test::status_text(0, 2), "      4.0000      4.0000      4.0000   90.00   90.00   90.00");
  EXPECT_EQ(kit::test::status_text(0, 4), "P m -3 m");

  const float ps = S().plot_scale;
  const auto all = figures(draw::list_of_window(0));
  // The net: N = nint(1 / (1 x 0.25)) + 1 = 5 cells each way, so 2 x 10 x 11 edges
  // from -5 to 5; the two edges leaving the origin are blue.
  const auto lines = of_kind(all, "line");
  ASSERT_EQ(lines.size(), 220u);
  float lo = 1e30f, hi = -1e30f;
  std::vector<Figure> blue;
  for (const Figure& f : lines) {
    lo = std::min({lo, f.v[0], f.v[2]});
    hi = std::max({hi, f.v[0], f.v[2]});
    if (f.colour == kBlue) blue.push_back(f);
    else EXPECT_EQ(f.colour, draw::rgb(255, 0, 0));
  }
  EXPECT_NEAR(lo, -5 * 0.25f * ps, 1e-3f * ps);
  EXPECT_NEAR(hi, 5 * 0.25f * ps, 1e-3f * ps);
  ASSERT_EQ(blue.size(), 2u);
  EXPECT_EQ(blue[0].v, (std::vector<float>{0, 0, 0.25f * ps, 0}));
  EXPECT_NEAR(blue[1].v[3], 0.25f * ps, 1e-4f * ps);
  EXPECT_NEAR(blue[1].v[2], 0.0f, 1e-4f * ps);
  // 48 points h^2 + k^2 <= 16 of layer l = 0, as white dots; the origin cross.
  int dots = 0;
  for (const Figure& f : of_kind(all, "ellipse")) dots += f.v[2] == 0.1f && f.colour == draw::rgb(255, 255, 255);
  EXPECT_EQ(dots, 48);
  const auto markers = of_kind(all, "marker");
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_EQ(markers[0].v, (std::vector<float>{3, 0, 0}));
  EXPECT_EQ(markers[0].colour, kBlue);
  std::vector<std::string> texts;
  for (const Figure& f : of_kind(all, "text")) texts.push_back(f.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"a*", "b*", "L= 0"}));
  EXPECT_EQ(of_kind(all, "arrow").size(), 2u);
}

TEST_F(Program, PicturePixelsShowTheNetInItsColours) {
  open("cubic4.qbf");
  command(CmdCell);
  run();
  const int bm = draw::bitmap_from_window(0);
  ASSERT_GT(bm, 0);
  const draw::Image im = draw::bitmap_image(bm);
  const float ps = S().plot_scale;
  // The colours met within a pixel of a point of the picture.
  auto near = [&](float x, float y) {
    float px = 0, py = 0;
    draw::select_window(0);
    draw::units_to_pixels(x, y, px, py);
    std::set<int> seen;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) seen.insert(im.at(static_cast<int>(px) + dx, static_cast<int>(py) + dy));
    return seen;
  };
  EXPECT_TRUE(near(0.125f * ps, 0.0f).count(kBlue));                    // an origin edge
  EXPECT_TRUE(near(0.125f * ps, 0.5f * ps).count(draw::rgb(255, 0, 0)));  // a net edge
  EXPECT_EQ(near(0.125f * ps, 0.125f * ps), std::set<int>{0});            // inside a cell: black
}

TEST_F(Program, APlaneWithoutPointsDrawsAnEmptyFrame) {
  std::ofstream("empty.qbf") << "cell 4 4 4 90 90 90\nspgr P 1\nD_MIN 5.0\n";
  open("empty.qbf");
  command(CmdCell);
  run();
  settle();
  ASSERT_TRUE(S().plane_mode);
  EXPECT_EQ(S().lattice_reflections.NRef, 0);
  // The limits of the resolution sphere: 0.2 reciprocal angstrom each way.
  ASSERT_TRUE(std::isfinite(S().plot_scale));
  EXPECT_GT(S().plot_scale, 0.0f);
  EXPECT_EQ(std::vector<float>(S().plot_limits, S().plot_limits + 4), (std::vector<float>{-0.2f, 0.2f, -0.2f, 0.2f}));
  const auto all = figures(draw::list_of_window(0));
  EXPECT_EQ(of_kind(all, "marker").size(), 1u);
  EXPECT_TRUE(of_kind(all, "ellipse").empty());
}

TEST_F(Program, LayersMoveWithinTheObservedIndicesAndViewsSwitch) {
  open("rutile.qbf");
  command(CmdUp);
  command(CmdUp);
  command(CmdUp);  // l stops at 2, the largest l observed
  command(CmdViewB);
  command(CmdViewB);  // already checked: nothing
  command(CmdDown);
  run();
  EXPECT_EQ(S().view_direction, 2);
  EXPECT_EQ(S().layer_index, (Vec3i{0, 0, 2}));
  EXPECT_EQ(state(CmdViewB, kChecked), 1);
  EXPECT_EQ(state(CmdViewC, kChecked), 0);
  EXPECT_EQ(S().plane_basis[0], (Vec3f{1, 0, 0}));
  EXPECT_EQ(S().plane_basis[1], (Vec3f{0, 0, 1}));
  // Observed reflections shown as discs; the b* view is labelled a*, c*.
  EXPECT_TRUE(S().show_intensities);
  EXPECT_EQ(state(CmdObserved, kChecked), 1);
  std::vector<std::string> texts;
  for (const Figure& f : of_kind(figures(draw::list_of_window(0)), "text")) texts.push_back(f.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"a*", "c*", "K= 0"}));
}

TEST_F(Program, IntensityDiscsRunFromLevelOneToEighteen) {
  open("rutile.qbf");
  run();
  const float ps = S().plot_scale, size = S().spot_size;
  float rmin = 1e30f, rmax = 0;
  for (const Figure& f : of_kind(figures(draw::list_of_window(0)), "ellipse"))
    if (f.v[2] != 0.1f) rmin = std::min(rmin, f.v[2]), rmax = std::max(rmax, f.v[2]);
  // Layer l = 0 holds 1 1 0 (the strongest, 100) and 2 0 0 and 3 1 0 (9, the weakest).
  EXPECT_NEAR(rmax, 18 * size / 36 * ps, 1e-3f * ps);
  EXPECT_NEAR(rmin, 1 * size / 36 * ps, 1e-3f * ps);
}

TEST_F(Program, ElectronDiffractionOpensThe3DPictureWithItsCommands) {
  open("rutile_ed.qbf");
  run();
  ASSERT_TRUE(S().lattice_mode);
  EXPECT_EQ(state(Cmd2D, kEnabled), 0);
  EXPECT_EQ(state(Cmd3D, kChecked), 1);
  EXPECT_EQ(state(CmdRotXY, kChecked), 1);
  EXPECT_EQ(state(CmdEdAngles, kEnabled), 1);
  EXPECT_EQ(kit::test::toolbar_shown(0, 2), 30103);
  // The commands that only draw the plane are off in 3-D.
  for (int id : {CmdCircles, CmdIObs, CmdICalc, CmdIDiff, CmdAbsences, CmdResCircles})
    EXPECT_EQ(state(id, kEnabled), 0) << id;
  ASSERT_GT(S().lattice_bitmap, 0);
  // The bitmap holds one disc per spot inside the limits and the three axes of cell 1.
  const auto all = figures(draw::list_of_bitmap(S().lattice_bitmap));
  EXPECT_EQ(static_cast<int>(of_kind(all, "ellipse").size()), S().spots.spot_count);
  const auto axes = of_kind(all, "line");
  ASSERT_EQ(axes.size(), 3u);
  EXPECT_EQ(axes[0].colour, draw::rgb(0, 0, 255));
  EXPECT_EQ(axes[1].colour, draw::rgb(255, 0, 0));
  EXPECT_EQ(axes[2].colour, draw::rgb(0, 255, 0));
  // The window shows the bitmap.
  EXPECT_EQ(of_kind(figures(draw::list_of_window(0)), "picture").size(), 1u);
}

// The planes of an electron-diffraction file end at end_reciprocal_bases: a
// file cut before that line (among the planes, or before them) was read as
// a file of fewer planes, or none, without a word.  Opening the job says so
// with the file; the whole file says nothing.
TEST_F(Program, AnElectronDiffractionFileWithoutItsEndLineIsSaidToBeCutShort) {
  std::ostringstream text;
  text << std::ifstream("rutile.ed").rdbuf();
  const std::string whole = text.str();
  ASSERT_FALSE(whole.empty());
  auto head = [&](int n) {
    std::size_t at = 0;
    for (int i = 0; i < n; ++i) at = whole.find('\n', at) + 1;
    return whole.substr(0, at);
  };
  const struct {
    int lines;  // kept (0: all)
    bool cut;
  } cases[] = {{0, false}, {2, true}, {6, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    std::ofstream("rutile.ed", std::ios::trunc) << (c.lines ? head(c.lines) : whole);
    testing::internal::CaptureStdout();
    open("rutile_ed.qbf");
    run();
    const std::string screen = testing::internal::GetCapturedStdout();
    const std::size_t at = screen.find("rutile.ed, line ");
    EXPECT_EQ(at != std::string::npos &&
                  screen.find(": the file ends without its line end_reciprocal_bases: it may be cut short", at) !=
                      std::string::npos,
              c.cut)
        << screen;
  }
}

TEST_F(Program, MouseTurnsShiftsAndZoomsThe3DPicture) {
  open("ub_bis.qbf");
  run();
  settle();
  ASSERT_TRUE(S().lattice_mode);
  const auto before = S().spots.spot_xyz;
  draw::select_window(0);
  const int w = draw::target_width();
  // One pixel to the right with the left button: a turn of 180 / W degrees about y.
  mouse(kit::MouseButDown, 1, kit::KeyLeftButton, 100, 100);
  mouse(kit::MouseMove, 1, kit::KeyLeftButton, 101, 100);
  mouse(kit::MouseButUp, 1, 0, 101, 100);
  // The zoom mode: upward moves zoom the display axes in, the spots stay.
  command(CmdZoom);
  mouse(kit::MouseButDown, 1, kit::KeyLeftButton, 100, 100);
  mouse(kit::MouseMove, 1, kit::KeyLeftButton, 100, 99);
  mouse(kit::MouseMove, 1, kit::KeyLeftButton, 100, 98);
  mouse(kit::MouseButUp, 1, 0, 100, 98);
  // The translation mode follows the world position.
  command(CmdTranslate);
  mouse(kit::MouseButDown, 1, kit::KeyLeftButton, 100, 100, 10.0f, 20.0f);
  mouse(kit::MouseMove, 1, kit::KeyLeftButton, 110, 100, 30.0f, 20.0f);
  mouse(kit::MouseButUp, 1, 0, 110, 100);
  run();
  const float t = 180.0f / w;
  for (std::size_t i = 0; i < before.size(); ++i) {
    const Vec3f e = BRTL_Math_3D::rotate_oy({before[i][0], before[i][1], before[i][2]}, t);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(S().spots.spot_xyz[i][c], e[c], 1e-5f);
  }
  EXPECT_NEAR(S().zoom_factor, 1.21f, 1e-5f);
  EXPECT_NEAR(S().view_offset[0], 20.0f / S().plot_scale, 1e-5f);
  EXPECT_EQ(S().view_offset[1], 0.0f);
  EXPECT_FALSE(S().drag_active);
}

TEST_F(Program, HiddenSpotsStopTheTurnAndCloseResetsTheView) {
  open("ub_bis.qbf");
  command(CmdObserved);  // hides the spots
  mouse(kit::MouseButDown, 1, kit::KeyLeftButton, 100, 100);
  mouse(kit::MouseMove, 1, kit::KeyLeftButton, 150, 130);
  mouse(kit::MouseButUp, 1, 0, 150, 130);
  run();
  EXPECT_FALSE(S().show_intensities);
  const auto turned = S().spots.spot_xyz;
  S().zoom_factor = 3.0f;
  command(CmdClose);
  open("ub_bis.qbf");
  run();
  EXPECT_EQ(S().spots.spot_xyz, turned);  // recomputed from the angles, not turned
  EXPECT_EQ(S().zoom_factor, 1.0f);
  EXPECT_EQ(S().cell_moved, (std::array<bool, 3>{true, true, true}));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(S().display_frame[i][j], i == j ? 1.0f : 0.0f, 1e-6f);
}

TEST_F(Program, PointerShowsAndPicksTheIndicesOfTheNearestPoint) {
  EXPECT_EQ(hkl_status_text({1, -2, 10}), "1  -2  10");
  open("cubic4.qbf");
  run();
  settle();
  const float ps = S().plot_scale;
  S().layer_index = {0, 0, 0};
  mouse(kit::MouseMove, 0, 0, 0, 0, 0.25f * ps + 3.0f, -0.5f * ps - 4.0f);
  mouse(kit::MouseMove, 0, 0, 0, 0, 0.125f * ps, 0.125f * ps);  // far from every point: kept
  mouse(kit::MouseButDown, 1, kit::KeyLeftButton, 0, 0, 0.5f * ps, 0.25f * ps + 5.0f);
  run();
  EXPECT_EQ(kit::test::status_text(0, 6), "1  -2  0");
  EXPECT_EQ(S().hover_hkl, (Vec3i{1, -2, 0}));
  EXPECT_EQ(S().selected_hkl, (Vec3i{2, 1, 0}));
  mouse(kit::MouseButDown, 1, kit::KeyLeftButton, 0, 0, 0.125f * ps, 0.125f * ps);
  run();
  EXPECT_EQ(S().selected_hkl, (Vec3i{0, 0, 0}));
}

TEST_F(Program, ExportsAreNamedAfterTheInputAndPrintUsesThePicture) {
  fs::create_directory("prints");
  kit::test::set_print_folder("prints");
  open("cubic4.qbf");
  command(CmdExportPs);
  command(CmdExportEmf);
  kit::test::queue_printer("office");
  command(CmdPrint);
  run();
  const std::string ps = orrery_test::read_all("cubic4.ps");
  EXPECT_EQ(ps.substr(0, 4), "%!PS");
  EXPECT_NE(ps.find("%%Orientation: Landscape"), std::string::npos);
  // Read back: the 48 lattice points of the layer as filled white discs and
  // the two white arrow heads of the axis indicator.
  int white_discs = 0;
  std::istringstream in(ps);
  for (std::string l; std::getline(in, l);)
    white_discs += l.rfind("1 1 1 setrgbcolor newpath", 0) == 0 && l.find("eofill") != std::string::npos;
  EXPECT_EQ(white_discs, 48 + 2);
  EXPECT_TRUE(fs::is_regular_file("cubic4.emf"));
  EXPECT_EQ(orrery_test::read_all("prints/cubic4.pdf").substr(0, 5), "%PDF-");
  // 3-D: the exports hold the 3-D picture; after Close the name is "orrery".
  open("ub_bis.qbf");
  command(CmdExportPs);
  command(CmdClose);
  command(CmdExportPs);
  run();
  EXPECT_NE(orrery_test::read_all("ub_bis.ps"), ps);
  EXPECT_TRUE(fs::is_regular_file("orrery.ps"));
  EXPECT_FALSE(fs::exists(".ps"));
}

// An export from the menu on a full disk (a file-size limit fails the
// writes as one does) leaves the export of the run before whole and no
// part of the new one beside it, says so in a box, and is the run's write
// fault (status 1 at the end).
TEST_F(Program, AnExportOnAFullDiskKeepsTheEarlierExportAndSaysSo) {
  open("cubic4.qbf");
  command(CmdCell);
  run();
  const struct {
    int command;
    const char* name;
  } cases[] = {{CmdExportEmf, "cubic4.emf"}, {CmdExportPs, "cubic4.ps"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(c.name) << "the export of the run before\n";
    brtl::units::clear_write_fault();
    kit::test::clear_transcript();
    kit::test::queue_answer(kit::test::Answer::OK);
    command(c.command);
    ASSERT_TRUE(brtl_test::under_file_size_limit(256, [&] { run(); }));
    EXPECT_EQ(orrery_test::read_all(c.name), "the export of the run before\n");
    std::string work = c.name;
    work[work.find('.')] = '_';
    EXPECT_FALSE(brtl_test::file_beginning_with(work + "-"));
    const std::string chosen = c.name;
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find(chosen), std::string::npos) << boxes()[0];
    EXPECT_NE(brtl::units::write_fault_message().find("Error writing file"), std::string::npos)
        << brtl::units::write_fault_message();
    EXPECT_NE(brtl::units::write_fault_message().find(chosen), std::string::npos) << brtl::units::write_fault_message();
    EXPECT_EQ(brtl::units::end_status(0), 1);
  }
  brtl::units::clear_write_fault();
}

// The PostScript page keeps the aspect of the plane: the square net of a
// cubic cell has the same spacing across and down the page, as on screen,
// whatever the window's proportions.
TEST_F(Program, ThePostScriptExportKeepsTheAspectOfThePlane) {
  for (const auto& [w, h] : {std::pair{900, 700}, std::pair{600, 800}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    kit::test::set_screen_size(w * 3 / 2, h * 3 / 2);
    open("cubic4.qbf");
    run();
    settle();  // the window as the user sees it
    command(CmdExportPs);
    run();
    std::vector<float> xs, ys;  // centres of the lattice discs
    std::istringstream in(orrery_test::read_all("cubic4.ps"));
    for (std::string l; std::getline(in, l);) {
      if (l.rfind("1 1 1 setrgbcolor newpath", 0) != 0 || l.find("curveto") == std::string::npos) continue;
      std::istringstream words(l.substr(26));
      std::vector<float> v;
      for (std::string t; words >> t;)
        if (t.find_first_not_of("0123456789.-") == std::string::npos) v.push_back(std::stof(t));
      float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
      for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
        x0 = std::min(x0, v[i]), x1 = std::max(x1, v[i]);
        y0 = std::min(y0, v[i + 1]), y1 = std::max(y1, v[i + 1]);
      }
      xs.push_back(0.5f * (x0 + x1));
      ys.push_back(0.5f * (y0 + y1));
    }
    ASSERT_EQ(xs.size(), 48u);
    auto spacing = [](std::vector<float> v) {
      std::sort(v.begin(), v.end());
      float step = 1e9f;
      for (std::size_t i = 1; i < v.size(); ++i)
        if (v[i] - v[i - 1] > 1.0f) step = std::min(step, v[i] - v[i - 1]);
      return step;
    };
    EXPECT_NEAR(spacing(xs) / spacing(ys), 1.0f, 0.01f);
    if (kit::WindowHandleOpen(0)) kit::WindowClose();
    started_ = false;
  }
}

TEST_F(Program, OpeningOverAnOpenFileStartsFromCleanViewStates) {
  open("ub_bis.qbf");
  run();
  const int old_bitmap = S().lattice_bitmap;
  ASSERT_TRUE(draw::bitmap_exists(old_bitmap));
  open("rutile.qbf");
  command(CmdViewA);
  open("cubic4.qbf");
  run();
  EXPECT_TRUE(S().plane_mode);
  EXPECT_EQ(S().lattice_bitmap, 0);
  EXPECT_FALSE(draw::bitmap_exists(old_bitmap));
  EXPECT_EQ(state(CmdViewA, kChecked), 0);
  EXPECT_EQ(state(CmdViewC, kChecked), 1);
  EXPECT_EQ(state(CmdUp, kEnabled), 1);
  EXPECT_EQ(state(Cmd2D, kEnabled), 1);
  EXPECT_EQ(state(CmdCircles, kEnabled), 1);
}

TEST_F(Program, CancelledOpenAndBadInputKeepThePicture) {
  std::ofstream("dmin0.qbf") << "cell 4 4 4 90 90 90\nspgr P 1\nD_MIN 0.0\n";
  std::ofstream("wave.qbf") << "cell 4 4 4 90 90 90\nspgr P 1\nWAVE 1.5 2.0\n";
  std::ofstream("cell5.qbf") << "cell 4 4 4 90 90\nspgr P 1\n";
  std::ofstream("nohkl.qbf") << "cell 4 4 4 90 90 90\nspgr P 1\nHKLFIL missing.hkl\n";
  std::ofstream("nogeom.qbf") << "cell 4 4 4 90 90 90\nspgr P 1\nANGFIL ub_bis.ang\n";
  std::ofstream("badplane.ed") << "reciprocal_bases\n0.2 0.3 0.0 0.0 p\n";
  std::ofstream("badplane.qbf") << "cell 4 4 4 90 90 90\nspgr P 1\nELDFIL BADPLANE.ED\n";
  // A structure with an atom (its intensities are calculated while reading)
  // and one number changed.
  auto atom_file = [](const std::string& name, const std::string& cell, const std::string& d_min) {
    std::ofstream(name) << "TITLE one atom\ncell " << cell << "\nspgr P 1\natom C1 C 0 0 0 1 0\nD_MIN " << d_min
                        << "\n";
  };
  atom_file("dmin001.qbf", "4 4 4 90 90 90", "0.01");
  atom_file("dmin1e40.qbf", "4 4 4 90 90 90", "1e40");
  atom_file("cell1e5.qbf", "100000 4 4 90 90 90", "1.0");
  atom_file("cell2e4.qbf", "20000 4 4 90 90 90", "1.0");
  atom_file("cell1e9.qbf", "1e9 4 4 90 90 90", "1.0");
  atom_file("cellm1e30.qbf", "-1e30 4 4 90 90 90", "1.0");
  atom_file("cellm56.qbf", "4 -5.6 4 90 90 90", "1.0");
  atom_file("cell0.qbf", "4 4 0 90 90 90", "1.0");
  atom_file("cellinf.qbf", "4 4 inf 90 90 90", "1.0");
  atom_file("cellnan.qbf", "nan 4 4 90 90 90", "1.0");
  atom_file("angle180.qbf", "4 4 4 90 180 90", "1.0");
  std::ofstream("tiny.ed") << "reciprocal_bases\n0.21772 1e-7 90.0 0.0 p\nend_reciprocal_bases\n";
  std::ofstream("tinyplane.qbf") << "cell 4.593 4.593 2.959 90 90 90\nspgr P 1\nD_MIN 1.0\nELDFIL tiny.ed\n";
  struct Case {
    const char* file;
    const char* text;
    const char* keyword;
    const char* names = "";  // the value the box blames
  };
  const char* too_many = "Too many reflections: about ";
  const char* bad_cell = "The cell parameters must be finite, the lengths from 0.1 to 10000 A";
  const std::vector<Case> cases = {
      {"dmin0.qbf", "The resolution limit d_min must be above zero", "D_MIN"},
      {"wave.qbf", "Error reading the Wavelength", "WAVE"},
      {"cell5.qbf", "The number of items for defining the Cell Parameters is wrong", "CELL"},
      {"nohkl.qbf", "Reflection file not found. Please check it!", "HKLFIL"},
      {"nogeom.qbf", "Diffractometer Geometry not known!", "ANGFIL"},
      {"badplane.qbf", "A plane needs two basis vectors of non-zero length that are not parallel", "ELDFIL"},
      {"dmin001.qbf", too_many, "D_MIN, line 5", "for D_MIN 0.01 (at most 5000000)"},
      {"dmin1e40.qbf", "The resolution limit d_min must be above zero and finite", "D_MIN, line 5"},
      {"cell1e5.qbf", bad_cell, "CELL, line 2", "cell edge 100000 is not a length between 0.1 and 10000 A"},
      {"cell2e4.qbf", bad_cell, "CELL, line 2", "cell edge 20000 is not"},
      {"cell1e9.qbf", bad_cell, "CELL, line 2", "cell edge 1e+09 is not"},
      {"cellm1e30.qbf", bad_cell, "CELL, line 2"},
      {"cellm56.qbf", bad_cell, "CELL, line 2"},
      {"cell0.qbf", bad_cell, "CELL, line 2"},
      {"cellinf.qbf", "The cell of the structure has no volume", "CELL, line 2"},
      {"cellnan.qbf", "The cell of the structure has no volume", "CELL, line 2"},
      {"angle180.qbf", bad_cell, "CELL, line 2"},
      {"tinyplane.qbf", too_many, "ELDFIL, line 4", "for the reciprocal lengths of the planes"},
  };
  open("cubic4.qbf");
  run();
  settle();
  const std::vector<std::string> picture = draw::dump_lines(draw::list_of_window(0));
  open("");  // cancelled: the reader does not run
  for (const Case& c : cases) {
    kit::test::queue_answer(kit::test::Answer::OK);
    open(c.file);
  }
  testing::internal::CaptureStdout();
  run();
  const std::string screen = testing::internal::GetCapturedStdout();
  const auto shown = boxes();
  ASSERT_EQ(shown.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(shown[i].rfind(cases[i].text, 0), 0u) << shown[i];
    EXPECT_NE(shown[i].find(std::string("keyword ") + cases[i].keyword), std::string::npos) << shown[i];
    EXPECT_NE(shown[i].find(cases[i].file), std::string::npos) << shown[i];
    EXPECT_NE(shown[i].find(cases[i].names), std::string::npos) << shown[i];
  }
  // Six banners: one per file read, none for the cancelled dialog.
  std::size_t banners = 0;
  for (std::size_t p = screen.find("Output screen"); p != std::string::npos; p = screen.find("Output screen", p + 1))
    ++banners;
  EXPECT_EQ(banners, cases.size());
  EXPECT_TRUE(S().plane_mode);
  EXPECT_EQ(draw::dump_lines(draw::list_of_window(0)), picture);
}

// A file name longer than the 150 characters the program keeps, or a
// command-line path longer than its 512, is refused with a box naming it:
// cut, it would name another file (here one that exists and reads) or
// another folder.  A long path whose file name is short opens as any other.
TEST_F(Program, NamesLongerThanTheProgramKeepsAreRefusedNotCut) {
  const std::string cut(150, 'a');
  const std::string whole = cut + "b.qbf";
  std::ofstream(whole) << "cell 4 4 4 90 90 90\nspgr P m -3 m\n";
  std::ofstream(cut) << "cell 5 5 5 90 90 90\nspgr P 1\n";
  const fs::path start = fs::current_path();

  // The command line: three folders of 200 characters, cut inside the third.
  const fs::path deep = start / std::string(200, 'x') / std::string(200, 'y') / std::string(200, 'z');
  fs::create_directories(deep);
  const std::string arg = (deep / "job.qbf").string();
  std::vector<char> arg_bytes(arg.begin(), arg.end());
  arg_bytes.push_back('\0');
  char program[] = "orrery";
  char* argv[] = {program, arg_bytes.data(), nullptr};
  kit::test::queue_answer(kit::test::Answer::OK);
  Read_Command_Line(2, argv);
  EXPECT_EQ(fs::current_path(), start);
  EXPECT_TRUE(S().input_stem.empty());
  auto shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find(arg), std::string::npos) << shown[0];
  EXPECT_NE(shown[0].find("longer than 512 characters"), std::string::npos) << shown[0];

  kit::test::clear_transcript();
  kit::test::queue_answer(kit::test::Answer::OK);
  open(whole);
  run();
  shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find(whole), std::string::npos) << shown[0];
  EXPECT_NE(shown[0].find("longer than 150 characters"), std::string::npos) << shown[0];
  EXPECT_TRUE(S().input_file_name.empty());
  EXPECT_FALSE(S().plane_mode);
  EXPECT_EQ(state(CmdClose, kEnabled), 0);

  // The same job at the end of a path of more than 600 characters.
  fs::copy_file(whole, deep / "job.qbf");
  kit::test::clear_transcript();
  kit::test::queue_file((deep / "job.qbf").string());
  command(CmdOpen);
  run();
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(S().input_file_name, "job.qbf");
  EXPECT_EQ(kit::test::status_text(0, 4), "P m -3 m");
  fs::current_path(start);
}

// A file refused at Open after a good job changes nothing of that job: the
// resolution dialog, the status bar and View 3-D go on with the old values,
// whatever the refused file had read before its bad line.
TEST_F(Program, ARefusedFileAfterAGoodJobLeavesTheJobWhole) {
  auto file = [](const std::string& name, const std::string& cell, const std::string& rest) {
    std::ofstream(name) << "TITLE changed\ncell " << cell << "\nspgr P 1\natom C1 C 0 0 0 1 0\n" << rest;
  };
  file("dmin001.qbf", "4.1 4.2 4.3 90 90 90", "WAVE 0.71\nD_MIN 0.01\n");
  file("negative.qbf", "5.6393 5.6393 -5.6393 90 90 90", "WAVE 0.71\nD_MIN 2.5\n");
  file("cell1e5.qbf", "100000 4 4 90 90 90", "WAVE 0.71\nD_MIN 2.5\n");
  std::ofstream("tiny.ed") << "reciprocal_bases\n0.21772 1e-7 90.0 0.0 p\nend_reciprocal_bases\n";
  file("tinyplane.qbf", "4.593 4.593 2.959 90 90 90", "WAVE 0.71\nD_MIN 2.5\nELDFIL tiny.ed\n");
  // Wavelengths that no radiation has, each refused with its line.
  const char* waves[] = {"-1", "0", "1e30", "nan", "inf"};
  for (const char* w : waves)
    file(std::string("wave_") + w + ".qbf", "4.1 4.2 4.3 90 90 90", std::string("D_MIN 2.5\nWAVE ") + w + "\n");
  open("nacl.qbf");
  run();
  settle();
  const std::vector<std::string> picture = draw::dump_lines(draw::list_of_window(0));
  const std::string cell = kit::test::status_text(0, 2), group = kit::test::status_text(0, 4);
  ASSERT_NE(cell.find("5.6393"), std::string::npos) << cell;
  const State before = S();
  kit::test::clear_transcript();
  // Groups the builder does not know: the picture would be that of P 1.
  const char* groups[] = {"Q 1", "F m - m", "F m -3abc m"};
  for (int i = 0; i < 3; ++i)
    std::ofstream("group" + std::to_string(i) + ".qbf")
        << "TITLE changed\ncell 4.1 4.2 4.3 90 90 90\nspgr " << groups[i] << "\natom C1 C 0 0 0 1 0\nD_MIN 2.5\n";
  const std::vector<std::string> refused = {"dmin001.qbf", "negative.qbf", "cell1e5.qbf", "tinyplane.qbf",
                                            "wave_-1.qbf", "wave_0.qbf",   "wave_1e30.qbf", "wave_nan.qbf",
                                            "wave_inf.qbf", "group0.qbf", "group1.qbf", "group2.qbf"};
  for (const std::string& f : refused) {
    kit::test::queue_answer(kit::test::Answer::OK);
    open(f);
  }
  testing::internal::CaptureStdout();
  run();
  testing::internal::GetCapturedStdout();
  const auto shown = boxes();
  ASSERT_EQ(shown.size(), refused.size());
  for (std::size_t i = 0; i < refused.size(); ++i) EXPECT_NE(shown[i].find(refused[i]), std::string::npos) << shown[i];
  for (std::size_t i = 4; i < 9; ++i) {
    EXPECT_EQ(shown[i].rfind("The wavelength must be a number from 0.01 to 100 angstrom", 0), 0u) << shown[i];
    EXPECT_NE(shown[i].find("keyword WAVE, line 6"), std::string::npos) << shown[i];
  }
  for (std::size_t i = 9; i < refused.size(); ++i) {
    EXPECT_EQ(shown[i].rfind("The space group \"" + std::string(groups[i - 9]) + "\" is not a symbol", 0), 0u)
        << shown[i];
    EXPECT_NE(shown[i].find("keyword SPGR, line 3"), std::string::npos) << shown[i];
  }
  EXPECT_EQ(S().d_min, before.d_min);
  EXPECT_EQ(S().wavelength, before.wavelength);
  EXPECT_EQ(S().title, before.title);
  EXPECT_EQ(S().input_file_name, before.input_file_name);
  EXPECT_EQ(S().cell_count, before.cell_count);
  EXPECT_EQ(S().ed_plane_count, before.ed_plane_count);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(S().cells[0].Cell[i], before.cells[0].Cell[i]);
  EXPECT_EQ(S().atom_list.Atom_Count, before.atom_list.Atom_Count);
  EXPECT_EQ(draw::dump_lines(draw::list_of_window(0)), picture);
  EXPECT_EQ(kit::test::status_text(0, 2), cell);
  EXPECT_EQ(kit::test::status_text(0, 4), group);
  // The resolution dialog shows the old d_min and wavelength; View 3-D
  // draws the old lattice without a box.
  kit::test::clear_transcript();
  kit::test::queue_dialog(DlgResolution, {}, 2);
  command(CmdDmin);
  command(Cmd3D);
  run();
  EXPECT_TRUE(boxes().empty()) << boxes().front();
  std::string dialog;
  for (const std::string& l : kit::test::transcript_lines())
    if (l.rfind("dialog 110 ", 0) == 0) dialog = l;
  EXPECT_NE(dialog.find("1040=\"1.2000\""), std::string::npos) << dialog;
  EXPECT_NE(dialog.find("1041=\"1.5406\""), std::string::npos) << dialog;
  EXPECT_EQ(state(Cmd3D, kChecked), 1);
}

// A d_min typed into the resolution dialog that makes the lattice too large:
// the 2-D replot and then View 3-D each refuse it with a box naming D_MIN,
// and the picture and the mode stay as they were.
TEST_F(Program, TooSmallADMinFromTheDialogIsRefusedByEveryPicture) {
  open("cubic4.qbf");
  run();
  settle();
  const std::vector<std::string> picture = draw::dump_lines(draw::list_of_window(0));
  kit::test::queue_dialog(DlgResolution, {{1040, "1e-7"}}, 1);
  kit::test::queue_answer(kit::test::Answer::OK);  // the 2-D replot
  command(CmdDmin);
  kit::test::queue_answer(kit::test::Answer::OK);  // View 3-D
  command(Cmd3D);
  run();
  const auto shown = boxes();
  ASSERT_EQ(shown.size(), 2u);
  for (const std::string& b : shown) EXPECT_EQ(b.rfind("Too many reflections: about ", 0), 0u) << b;
  EXPECT_NE(shown[0].find("for D_MIN 1e-07 (at most 5000000)"), std::string::npos) << shown[0];
  EXPECT_NE(shown[1].find("for D_MIN 1e-07 (at most 5000000)"), std::string::npos) << shown[1];
  EXPECT_TRUE(S().plane_mode);
  EXPECT_EQ(state(Cmd2D, kChecked), 1);
  EXPECT_EQ(state(Cmd3D, kChecked), 0);
  EXPECT_EQ(draw::dump_lines(draw::list_of_window(0)), picture);
}

// On a machine short of memory: a file whose calculated list is within the
// bound but cannot be had ends the Open command with a box, and the program
// goes on; a file past the bound is refused before anything is allocated.
TEST_F(Program, OpenUnderAMemoryLimitEndsWithABoxNotAnAbort) {
  if (brtl_test::address_sanitizer) GTEST_SKIP() << "no address-space limit under the address sanitizer";
  if (!brtl_test::in_memory_limited_run()) {
    EXPECT_EQ(brtl_test::rerun_under_memory_limit(), 0);
    return;
  }
  ASSERT_TRUE(brtl_test::limit_memory_growth(150u << 20));
  struct Case {
    const char* cell;
    const char* d_min;
    const char* box;
  };
  // A 41 angstrom cell to 1 angstrom: some 4.9 million records (290 MB).
  const Case cases[] = {{"41 41 41 90 90 90", "1.0", "Not enough memory to carry out the command."},
                        {"4 4 4 90 90 90", "0.01", "Too many reflections: about 5.18E+08 for D_MIN 0.01"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    kit::test::clear_transcript();
    std::ofstream("big.qbf") << "cell " << c.cell << "\nspgr P 1\natom C1 C 0 0 0 1 0\nD_MIN " << c.d_min << "\n";
    kit::test::queue_answer(kit::test::Answer::OK);
    testing::internal::CaptureStdout();
    open("big.qbf");
    run();
    testing::internal::GetCapturedStdout();
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind(c.box, 0), 0u) << shown[0];
    EXPECT_EQ(kit::test::pending_answers(), 0u);
  }
}

// A file that the structure reader cannot read (random bytes) stops the
// read with a box naming the file and the reader's message: after a good
// job the whole previous job stays on screen (its cell and group too), in a
// fresh start the title screen stays; no later step runs on a half-read
// structure.
TEST_F(Program, AFileThatDoesNotReadKeepsThePreviousJobOrTheTitleScreen) {
  {
    std::ofstream junk("junk.qbf", std::ios::binary);
    unsigned v = 12345;
    for (int i = 0; i < 4096; ++i) {
      v = v * 1103515245u + 12345u;
      junk.put(static_cast<char>((v >> 16) & 0xff));
    }
  }
  auto check_box = [](const std::vector<std::string>& shown) {
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("The structure could not be read"), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("junk.qbf"), std::string::npos) << shown[0];
    EXPECT_EQ(shown[0].find("Number of estimated reflections"), std::string::npos) << shown[0];
  };
  // A fresh start.
  kit::test::queue_answer(kit::test::Answer::OK);
  open("junk.qbf");
  testing::internal::CaptureStdout();
  run();
  testing::internal::GetCapturedStdout();
  check_box(boxes());
  EXPECT_TRUE(S().input_error);
  EXPECT_FALSE(S().plane_mode);
  EXPECT_EQ(state(orrery::CmdClose, kit::ItemEnabled), 0);
  // After a good job.
  kit::test::clear_transcript();
  open("cubic4.qbf");
  run();
  settle();
  const std::vector<std::string> picture = draw::dump_lines(draw::list_of_window(0));
  const std::string cell = kit::test::status_text(0, 2), group = kit::test::status_text(0, 4);
  const float a = S().cells[0].Cell[0];
  kit::test::clear_transcript();
  kit::test::queue_answer(kit::test::Answer::OK);
  open("junk.qbf");
  testing::internal::CaptureStdout();
  run();
  testing::internal::GetCapturedStdout();
  check_box(boxes());
  EXPECT_TRUE(S().plane_mode);
  EXPECT_EQ(draw::dump_lines(draw::list_of_window(0)), picture);
  EXPECT_EQ(kit::test::status_text(0, 2), cell);
  EXPECT_EQ(kit::test::status_text(0, 4), group);
  EXPECT_NE(group, "Unknown");
  EXPECT_EQ(S().cells[0].Cell[0], a);
}

TEST_F(Program, SettingsFileCarriesTheFolderOverToTheNextRun) {
  // A long folder, a key in lower case without blanks.
  const fs::path deep = fs::current_path() / "a_folder_whose_name_is_long_enough" / "to_pass_the_sixty_two_characters";
  fs::create_directories(deep);
  fs::create_directories(home_ / ".qxz");
  std::ofstream(home_ / ".qxz" / "orreq.set") << "! comment\nlastdirectory=" << deep.string() << "\n";
  const fs::path start = fs::current_path();
  open("");  // shows the folder the dialog opens in
  command(CmdExit);
  char prog[] = "orrery";
  char* argv[] = {prog, nullptr};
  orrery_main(1, argv);
  EXPECT_EQ(fs::current_path(), start);
  bool seen = false;
  for (const std::string& l : kit::test::transcript_lines())
    if (l.rfind("file ", 0) == 0) seen = l.find((deep / "*.qbf").string()) != std::string::npos || l.find(deep.string()) != std::string::npos;
  EXPECT_TRUE(seen);
  EXPECT_EQ(orrery_test::read_all((home_ / ".qxz" / "orreq.set").string()),
            "! Last Working Directory \n  LastDirectory = " + deep.string() + "\n   \n");
  // The folder of argument 1 wins over the settings; no file is opened.
  fs::create_directory("other");
  std::string arg = (start / "other" / "job.qbf").string();
  command(CmdExit);
  char* argv2[] = {prog, arg.data(), nullptr};
  orrery_main(2, argv2);
  EXPECT_FALSE(S().plane_mode || S().lattice_mode);
  EXPECT_EQ(orrery_test::read_all((home_ / ".qxz" / "orreq.set").string()),
            "! Last Working Directory \n  LastDirectory = " + (start / "other").string() + "\n   \n");
  // Nothing but the settings file is left in its folder.
  int files = 0;
  for (const auto& e : fs::directory_iterator(home_ / ".qxz")) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

// "orrery a/", then "orrery b/" and "orrery b/nacl.qbf" from the same shell
// folder: each run works in the folder its argument names in the shell's
// folder (the second took b inside the remembered a: a/b).
TEST_F(Program, ARelativeFolderArgumentIsTheShellsNotTheRememberedOnes) {
  const fs::path start = fs::current_path();
  fs::create_directories("a");
  fs::create_directories("b");
  char prog[] = "orrery";
  for (const char* arg : {"a/", "b/", "a/", "b/nacl.qbf"}) {
    SCOPED_TRACE(arg);
    std::string a = arg;
    const std::string folder = a.substr(0, a.find('/'));
    command(CmdExit);
    char* argv[] = {prog, a.data(), nullptr};
    orrery_main(2, argv);
    EXPECT_EQ(fs::current_path(), start);
    EXPECT_EQ(orrery_test::read_all((home_ / ".qxz" / "orreq.set").string()),
              "! Last Working Directory \n  LastDirectory = " + (start / folder).string() + "\n   \n");
  }
}

// A settings file followed by gigabytes of zeros (extended, never written)
// is told in a box with its name and the line where the zeros begin; its
// folder is not used and the file is left as it was.
TEST_F(Program, ASettingsFileWithZerosAtItsEndIsToldAndKept) {
  fs::create_directories("elsewhere");
  fs::create_directories(home_ / ".qxz");
  const fs::path set = home_ / ".qxz" / "orreq.set";
  std::ofstream(set) << "! comment\nlastdirectory=" << (fs::current_path() / "elsewhere").string() << "\n";
  const auto size = static_cast<off_t>(fs::file_size(set)) + (off_t{2} << 30);
  ASSERT_EQ(::truncate(set.c_str(), size), 0);
  const fs::path start = fs::current_path();
  open("");  // shows the folder the dialog opens in
  command(CmdExit);
  kit::test::queue_answer(kit::test::Answer::OK);
  char prog[] = "orrery";
  char* argv[] = {prog, nullptr};
  orrery_main(1, argv);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("Error reading file " + set.string() + ", line 3: a NUL byte"), std::string::npos)
      << boxes()[0];
  bool elsewhere = false;
  for (const std::string& l : kit::test::transcript_lines())
    if (l.rfind("file ", 0) == 0) elsewhere = l.find("elsewhere") != std::string::npos;
  EXPECT_FALSE(elsewhere);
  EXPECT_EQ(fs::current_path(), start);
  EXPECT_EQ(static_cast<off_t>(fs::file_size(set)), size);
  // The run ends with status 1, the box having told why.
  EXPECT_FALSE(brtl::units::input_fault_message().empty());
  brtl::units::clear_input_fault();
  // A FIFO in its place is neither read nor written into (no reader would
  // ever come): told, and the run ends.
  fs::remove(set);
  ASSERT_EQ(::mkfifo(set.c_str(), 0600), 0);
  kit::test::clear_transcript();
  command(CmdExit);
  kit::test::queue_answer(kit::test::Answer::OK);
  orrery_main(1, argv);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("The file " + set.string() + " is a FIFO, not a file"), std::string::npos) << boxes()[0];
  EXPECT_TRUE(fs::is_fifo(set));
  EXPECT_FALSE(brtl::units::input_fault_message().empty());
  brtl::units::clear_input_fault();
}

// A settings file that cannot be written (its name taken by a folder) is
// the run's write fault, so the program ends with status 1 naming it; one
// that is a device is not read (a full device gave one endless line).
TEST_F(Program, ASettingsFileThatIsNoFileIsNotReadAndAFailedWriteIsTheRunsFault) {
  char prog[] = "orrery";
  char* argv[] = {prog, nullptr};
  fs::create_directories(home_ / ".qxz" / "orreq.set");
  command(CmdExit);
  // The run that ends with status 1 says why in a box.
  kit::test::queue_answer(kit::test::Answer::OK);
  orrery_main(1, argv);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "The settings file " + (home_ / ".qxz" / "orreq.set").string() + " cannot be written (Is a directory)");
  // The run's last line with the reason (it named the file alone).
  const std::string set = (home_ / ".qxz" / "orreq.set").string();
  EXPECT_EQ(brtl_test::end_of_run_line(), " => Error writing file " + set + ": Is a directory\n");
  fs::remove(home_ / ".qxz" / "orreq.set");
  if (!brtl_test::make_full_device((home_ / ".qxz" / "orreq.set").string())) GTEST_SKIP() << "no device node can be made here";
  const fs::path start = fs::current_path();
  command(CmdExit);
  kit::test::queue_answer(kit::test::Answer::OK);
  orrery_main(1, argv);
  EXPECT_EQ(fs::current_path(), start);
  EXPECT_EQ(brtl_test::end_of_run_line(), " => Error writing file " + set + ": No space left on device\n");
}

// A settings folder that cannot be written (read-only) remembers no folder:
// the run says so and keeps its status (it ended with status 1 naming the
// settings file); the settings it read are left as they were.
TEST_F(Program, AReadOnlySettingsFolderRemembersNoFolderAndKeepsTheStatus) {
  const fs::path folder = home_ / ".qxz";
  const std::string before = "! comment\nlastdirectory=" + fs::current_path().string() + "\n";
  brtl_test::ReadOnlyFolder read_only(folder, {{"orreq.set", before}});
  if (!read_only.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
  char prog[] = "orrery";
  char* argv[] = {prog, nullptr};
  command(CmdExit);
  kit::test::queue_answer(kit::test::Answer::OK);
  orrery_main(1, argv);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].rfind((folder / "orreq.set").string() + " cannot be written (", 0), 0u) << boxes()[0];
  EXPECT_NE(boxes()[0].find("): the last working folder is not remembered"), std::string::npos) << boxes()[0];
  EXPECT_FALSE(brtl::units::write_fault().has_value()) << brtl::units::write_fault_message();
  EXPECT_EQ(orrery_test::read_all((folder / "orreq.set").string()), before);
  brtl::units::clear_write_fault();
}

// A settings folder on a full disk is no folder that refuses to be
// written: the settings file that cannot be made there (no name left for
// the folder, or for the new file beside the old one) or written (no block
// left) is the run's write fault, told with its name and the system's
// reason, and the old settings
// stay as they were (a missing folder was taken for a read-only one: "not
// remembered", status 0).
TEST_F(Program, ASettingsFileOnAFullDiskIsTheRunsFault) {
  struct Case {
    const char* what;
    bool settings_there;
    bool no_name_left;  // else no block left
  };
  const Case cases[] = {
      {"no settings folder yet, no name left", false, true},
      {"the old settings there, no name left", true, true},
      {"the old settings there, no block left", true, false},
  };
  const fs::path set = home_ / ".qxz" / "orreq.set";
  const std::string before = "! comment\nlastdirectory=" + fs::current_path().string() + "\n";
  char prog[] = "orrery";
  char* argv[] = {prog, nullptr};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    brtl_test::SmallFileSystem disk(home_.string(), 64 * 1024);
    if (!disk.ok()) GTEST_SKIP() << brtl_test::SmallFileSystem::skip_reason;
    if (c.settings_there) {
      fs::create_directories(set.parent_path());
      std::ofstream(set) << before;
    }
    if (c.no_name_left) ASSERT_TRUE(disk.use_up_names());
    else disk.fill("filler");
    kit::test::clear_transcript();
    command(CmdExit);
    kit::test::queue_answer(kit::test::Answer::OK);
    orrery_main(1, argv);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "The settings file " + set.string() + " cannot be written (No space left on device)");
    ASSERT_TRUE(brtl::units::write_fault().has_value());
    EXPECT_NE(brtl::units::write_fault_message().find("orreq.set"), std::string::npos)
        << brtl::units::write_fault_message();
    brtl::units::clear_write_fault();
    if (c.settings_there) {
      EXPECT_EQ(orrery_test::read_all(set.string()), before);
      int files = 0;
      for (const auto& e : fs::directory_iterator(set.parent_path())) files += e.is_regular_file();
      EXPECT_EQ(files, 1);
    } else {
      EXPECT_FALSE(fs::exists(set.parent_path()));
    }
  }
}

TEST_F(Program, ClosingTheMainWindowEndsTheLoop) {
  open("cubic4.qbf");
  command(CmdClose);
  kit::WIN_MESSAGE m;
  kit::test::post_message(kit::CloseRequest, m);
  orrery::Register_Resources();
  orrery::Open_Main_Window();
  orrery::Message_Loop();
  EXPECT_FALSE(S().plane_mode);
  EXPECT_EQ(state(CmdClose, kEnabled), 0);
  EXPECT_EQ(state(Cmd2D, kEnabled), 0);
  EXPECT_EQ(kit::test::toolbar_shown(0, 2), 0);
  EXPECT_EQ(kit::test::status_text(0, 2), "");
  std::vector<std::string> texts;
  for (const Figure& f : of_kind(figures(draw::list_of_window(0)), "text")) texts.push_back(f.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Orrery", "02.00  June - 2013"}));
  kit::test::clear_transcript();
}

}  // namespace

namespace {

TEST_F(Program, EditorsAboutAndTheTitleScreen) {
  open("cubic4.qbf");
  command(CmdEditInput);
  kit::test::queue_file((fs::current_path() / "rutile.hkl").string());
  command(CmdEditAny);
  kit::test::queue_dialog(122, {}, 1);
  command(CmdAbout);
  run();
  std::vector<std::string> editors;
  for (const auto& e : kit::test::transcript())
    if (e.kind == kit::test::Entry::Kind::WindowOpened) editors.push_back(e.title);
  EXPECT_EQ(editors, (std::vector<std::string>{"Orrery Program", "Orrery ASCII Editor", "Orrery ASCII Editor"}));
  EXPECT_EQ(kit::test::editor_text(1), orrery_test::read_all("cubic4.qbf"));
  EXPECT_EQ(kit::test::editor_text(2), orrery_test::read_all("rutile.hkl"));
  bool about = false;
  for (const std::string& l : kit::test::transcript_lines())
    about |= l.rfind("dialog 122", 0) == 0 && l.find("1180=\"02.00\"") != std::string::npos &&
             l.find("1181=\"June - 2013\"") != std::string::npos;
  EXPECT_TRUE(about);
}

}  // namespace

namespace {

// Every text the user reads is whole at the kit's font: each dialog the
// program registers (with its tab pages), both toolbar rows and the status
// parts of a plane on screen.
TEST_F(Program, NoTextOfADialogAToolbarOrTheStatusBarIsCut) {
  open("cubic4.qbf");
  command(CmdCell);
  run();
  ASSERT_TRUE(S().plane_mode);
  EXPECT_EQ(kit::test::describe(kit::test::toolbar_text_overflows(0)), "");
  EXPECT_EQ(kit::test::describe(kit::test::status_text_overflows(0)), "");
  // On a screen of 1024 px the captions and the HKL part stay whole (they
  // read "Cell Para...", "Space ...", "..."); the cell values cut theirs.
  kit::test::resize_by_frame(0, 1024, 700);
  EXPECT_EQ(kit::test::describe(kit::test::status_text_overflows(0)), "");
  const std::vector<int> dialogs = kit::test::registered_dialogs();
  EXPECT_GE(dialogs.size(), 12u);
  for (int dialog : dialogs) EXPECT_EQ(kit::test::describe(kit::test::dialog_text_overflows(dialog)), "") << dialog;
  // The 3-D picture of an electron-diffraction job, its toolbar and the
  // angles between its planes, filled.
  testing::internal::CaptureStdout();
  open("rutile_ed.qbf");
  command(CmdEdAngles);
  run();
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(S().lattice_mode);
  EXPECT_EQ(kit::test::toolbar_shown(0, 2), 30103);
  EXPECT_EQ(kit::test::describe(kit::test::toolbar_text_overflows(0)), "");
  EXPECT_EQ(kit::test::describe(kit::test::status_text_overflows(0)), "");
  EXPECT_EQ(kit::test::describe(kit::test::dialog_text_overflows(DlgEdAngles)), "");
}

}  // namespace

namespace {

// The window as it stands on a screen of 1024 x 768 (offscreen; on a
// display also with QT_FONT_DPI=120), a plane on screen: no wider than the
// screen, the toolbar's buttons and the status captions whole ("Cell
// Para...", "Space ...", the HKL part gone, before).
TEST_F(Program, TheMainWindowIsWholeOnTheScreen) {
  kit::test::use_small_screen();
  open("cubic4.qbf");
  command(CmdCell);
  run();
  ASSERT_TRUE(S().plane_mode);
  EXPECT_EQ(kit::test::describe(kit::test::window_text_overflows(0)), "");
  kit::test::set_screen_size(0, 0);
}

}  // namespace

namespace {

// A cell edge from 0.1 to 10000 A, both ends included, from a job file and
// from the cell dialog; a hair beyond either end is refused.
TEST_F(Program, CellEdgesFromATenthToTenThousandAngstromAreTaken) {
  struct Case {
    const char* cell;
    bool taken;
  };
  const Case cases[] = {{"10000 4 4 90 90 90", true},   {"4 4 10000.0 90 90 90", true}, {"0.1 4 4 90 90 90", true},
                        {"4 0.1 4 90 90 90", true},     {"10000.01 4 4 90 90 90", false},
                        {"0.0999 4 4 90 90 90", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    kit::test::clear_transcript();
    std::ofstream("edge.qbf") << "TITLE edge\ncell " << c.cell << "\nspgr P 1\natom C1 C 0 0 0 1 0\nD_MIN 2.0\n";
    if (!c.taken) kit::test::queue_answer(kit::test::Answer::OK);
    testing::internal::CaptureStdout();
    open("edge.qbf");
    run();
    testing::internal::GetCapturedStdout();
    const auto shown = boxes();
    if (c.taken) {
      EXPECT_TRUE(shown.empty()) << shown.front();
    } else {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_NE(shown[0].find("is not a length between 0.1 and 10000 A"), std::string::npos) << shown[0];
    }
  }
  // The cell dialog.
  for (const Case& c : cases) {
    if (!c.taken) continue;
    SCOPED_TRACE(c.cell);
    kit::test::clear_transcript();
    kit::test::queue_dialog(DlgCells, {{1042, c.cell}}, 1);
    command(CmdCells);
    run();
    EXPECT_TRUE(boxes().empty()) << boxes().front();
    EXPECT_EQ(kit::test::status_text(0, 2).find("********"), std::string::npos) << kit::test::status_text(0, 2);
  }
}

}  // namespace

namespace {

// The window and each dialog of its menus as they stand on a screen of
// 1024 x 768 (offscreen; on a display also with QT_FONT_DPI=120, and on
// 800 x 600), a plane of a cell of long edges on screen: the window on the
// screen with the cell values of its status bar whole (it opened 819 px
// wide at the larger font and cut them, "90.00 90..."), and each dialog on
// the screen, every field within reach, every text whole.
TEST_F(Program, TheWindowAndEveryDialogAreWholeOnTheScreen) {
  std::ofstream("long.qbf") << "TITLE Hexagonal cell of long edges\ncell 123.4567 123.4567 234.5678 90.0 90.0 120.0\n"
                               "spgr P 63/m m c\nD_MIN 20.0\n";
  kit::test::use_small_screen();
  open("long.qbf");
  command(CmdCell);
  kit::test::check_dialogs_when_shown();
  const std::vector<std::pair<int, int>> modal = {{CmdDmin, DlgResolution}, {CmdXyzLimits, DlgXyzLimits},
                                                  {CmdCells, DlgCells},     {CmdTolerances, DlgTolerances},
                                                  {CmdLevels, DlgLevels},   {CmdGroup, DlgSpaceGroup}};
  for (const auto& [cmd, dialog] : modal) {
    kit::test::queue_dialog(dialog, {}, 2);
    command(cmd);
  }
  kit::test::queue_dialog(122, {}, 1);
  command(CmdAbout);
  command(CmdDynamicCell);
  run();
  ASSERT_TRUE(S().plane_mode);
  EXPECT_EQ(kit::test::describe(kit::test::window_text_overflows(0)), "");
  EXPECT_FALSE(kit::test::status_part_cut(0, 2)) << kit::test::status_text(0, 2);
  const kit::test::ShownDialogChecks shown = kit::test::take_shown_dialog_checks();
  EXPECT_EQ(shown.dialogs, (std::vector<int>{DlgResolution, DlgXyzLimits, DlgCells, DlgTolerances, DlgLevels,
                                             DlgSpaceGroup, 122, DlgCellChange}));
  EXPECT_EQ(kit::test::describe(shown.overflows), "");
  // The others (the circles, the zone axis, the cells shown, the angles of
  // the planes) in their windows as their tables make them.
  const kit::test::ShownDialogChecks each = kit::test::show_each_dialog();
  for (int d : {DlgCircles, DlgZoneAxis, DlgCellSettings, DlgEdAngles})
    EXPECT_NE(std::find(each.dialogs.begin(), each.dialogs.end(), d), each.dialogs.end()) << d;
  EXPECT_EQ(kit::test::describe(each.overflows), "");
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  kit::test::set_screen_size(0, 0);
}

}  // namespace

namespace {

// The two editors of the File menu, the input file's and "Open a file in
// editor", as the user works in them: a line typed and Ctrl+S are in the
// file at once; a line typed after it, and the window closed through its
// frame, bring the question, and No leaves the file as it was saved.
TEST_F(Program, TheEditorsSaveByCtrlSAndAskBeforeChangesAreLost) {
  const std::string nacl = (fs::current_path() / "nacl.qbf").string();
  const std::string before = orrery_test::read_all("nacl.qbf");
  for (const int cmd : {int(CmdEditInput), int(CmdEditAny)}) {
    SCOPED_TRACE(cmd);
    {
      std::ofstream out("nacl.qbf", std::ios::binary);
      out << before;
    }
    kit::test::queue_file(nacl);  // Open
    if (cmd == CmdEditAny) kit::test::queue_file(nacl);
    kit::WIN_MESSAGE m;
    m.value1 = CmdOpen;
    kit::test::user_action(kit::MenuSelect, m);
    m.value1 = cmd;
    kit::test::user_action(kit::MenuSelect, m);
    // The editor is the first child window.
    kit::test::type_into_editor(1, "D_MIN 1.0\n");
    kit::test::press_keys(1, "Ctrl+S");
    kit::test::type_into_editor(1, "D_MIN 2.0\n");
    m.value1 = CmdExit;
    kit::test::user_action(kit::MenuSelect, m);
    orrery::Register_Resources();
    orrery::Open_Main_Window();
    orrery::Message_Loop();
    ASSERT_TRUE(kit::WindowHandleOpen(1));
    EXPECT_EQ(kit::WindowGetTitle(1), "Orrery ASCII Editor");
    EXPECT_EQ(orrery_test::read_all("nacl.qbf"), before + "D_MIN 1.0\n");
    EXPECT_TRUE(kit::test::box_texts().empty());
    kit::test::queue_answer(kit::test::Answer::No);
    kit::test::close_by_frame(1);
    command(CmdExit);
    orrery::Dispatch_Messages();
    // The file as the editor names it: the input file's name, or the one chosen.
    const std::string named = cmd == CmdEditInput ? std::string("nacl.qbf") : nacl;
    EXPECT_EQ(kit::test::box_texts(), std::vector<std::string>{"Save the changes to " + named + "?"});
    EXPECT_FALSE(kit::WindowHandleOpen(1));
    EXPECT_EQ(orrery_test::read_all("nacl.qbf"), before + "D_MIN 1.0\n");
    kit::test::reset();
    draw::reset();
    orrery::S() = orrery::State{};
  }
}

}  // namespace
