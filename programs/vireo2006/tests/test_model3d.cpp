// The 3-D surface model of the contour grid (vertices, facets, extents,
// scales, the z labels by the number of profiles, flat and one-row grids),
// the grid smoothing, and the view state: positions, dragging, the
// wheel, the spin and the .w3d names.
#include <cmath>
#include <fstream>
#include <tuple>
#include <iterator>

#include "brtl_read_only_folder.h"
#include "brtl_units.h"
#include "kit_w3d.h"
#include "model3d/model3d.h"
#include "graphics/contour_grid.h"
#include "own_folder.h"

namespace {

using namespace vireo2006;
using vireo_test::OwnFolderTest;

class Model3DTest : public OwnFolderTest {
 protected:
  void SetUp() override {
    OwnFolderTest::SetUp();
    view3d() = Model3DView{};
    Reset_3D_View();
  }
  // A grid of nx x values and ny rows, z(i, j) = value(i, j).
  template <class F>
  static void grid(int nx, int ny, F value) {
    PlotState& p = plot();
    p.Contour_X.clear(), p.Contour_Y.clear(), p.Contour_Z.clear();
    for (int i = 1; i <= nx; ++i) p.Contour_X.push_back(10.0f + static_cast<float>(i - 1));
    for (int j = 1; j <= ny; ++j) p.Contour_Y.push_back(static_cast<float>(100 * j));
    for (int j = 1; j <= ny; ++j)
      for (int i = 1; i <= nx; ++i) p.Contour_Z.push_back(value(i, j));
    p.Contour_Y_Label = "Temperature";
  }
  static int surface_facets() {
    int n = 0;
    for (const auto& f : kit::W3dCurrent().facets) n += f.material == 1;
    return n;
  }
  static std::vector<std::string> texts() {
    std::vector<std::string> t;
    for (const auto& x : kit::W3dCurrent().texts) t.push_back(x.text);
    return t;
  }
};

TEST_F(Model3DTest, SurfaceOfTheGrid) {
  grid(3, 2, [](int i, int j) { return static_cast<float>(i * j); });
  store().num_profiles = 2;
  store().x_axis_label = "2Theta(degrees)";
  Build_3D_Model();
  const auto& m = kit::W3dCurrent();
  EXPECT_EQ(surface_facets(), 2);
  EXPECT_EQ(m.facets[0].vertices, (std::vector<int>{1, 2, 5, 4}));
  // Vertex k = (j-1) nx + i: corners at the model's extents, z from 1 to 6
  // mapped onto -H/3 .. 2H/3.
  const float H = 2.5f;
  EXPECT_FLOAT_EQ(m.vertices[0][0], -1.5f);
  EXPECT_FLOAT_EQ(m.vertices[0][1], -H / 3.0f);
  EXPECT_FLOAT_EQ(m.vertices[0][2], -1.0f);
  EXPECT_FLOAT_EQ(m.vertices[5][0], 1.5f);
  EXPECT_FLOAT_EQ(m.vertices[5][1], 2.0f * H / 3.0f);
  EXPECT_FLOAT_EQ(m.vertices[5][2], 1.0f);
  EXPECT_FLOAT_EQ(m.vertices[1][1], (2.0f - 1.0f) * H / 5.0f - H / 3.0f);
  // x labels at the quarters, the caption; two z end labels and the row caption.
  EXPECT_EQ(texts(), (std::vector<std::string>{"10.0", "10.5", "11.0", "11.5", "12.0", "2Theta(degrees)", "200.0", "",
                                               "", "", "100.0", "Temperature"}));
  // Materials 1..6, the surface in the material colour.
  ASSERT_EQ(m.materials.size(), 6u);
  EXPECT_EQ(m.materials[0], (std::pair<int, int>{1, 160 + 256 * 50 + 65536 * 192}));
  EXPECT_EQ(m.materials[5], (std::pair<int, int>{6, 0}));

  view3d().Scale_Y = 2.0f;
  Build_3D_Model();
  EXPECT_FLOAT_EQ(kit::W3dCurrent().vertices[0][1], -2.0f * 2.5f / 3.0f);
  EXPECT_FLOAT_EQ(kit::W3dCurrent().vertices[5][1], 2.0f * 2.0f * 2.5f / 3.0f);

  ASSERT_TRUE(kit::W3dSave("surface.w3d"));
  kit::W3dModel back;
  ASSERT_TRUE(kit::W3dRead("surface.w3d", back));
  EXPECT_EQ(back.vertices.size(), kit::W3dCurrent().vertices.size());
  EXPECT_EQ(back.facets.size(), kit::W3dCurrent().facets.size());
}

TEST_F(Model3DTest, RowLabelsByNumberOfProfiles) {
  struct Case {
    int ny, profiles;
    std::vector<std::string> z;
  };
  const Case cases[] = {
      {8, 8, {"800.0", "600.0", "400.0", "200.0", "100.0"}},
      {8, 4, {"800.0", "", "", "", "100.0"}},
      // a narrowed range of rows: ny/4 is 0, shown as row 1
      {3, 6, {"300.0", "200.0", "100.0", "100.0", "100.0"}},
  };
  for (const Case& c : cases) {
    grid(4, c.ny, [](int i, int j) { return static_cast<float>(i + j); });
    store().num_profiles = c.profiles;
    Build_3D_Model();
    const auto t = texts();
    ASSERT_EQ(t.size(), 12u);
    EXPECT_EQ(std::vector<std::string>(t.begin() + 6, t.begin() + 11), c.z) << c.ny << " " << c.profiles;
  }
}

TEST_F(Model3DTest, DegenerateGridsGiveAFlatModel) {
  struct Case {
    int nx, ny;
    float value;
    int facets;
  };
  const Case cases[] = {{4, 3, 7.0f, 6}, {1, 3, 0.0f, 0}, {4, 1, 0.0f, 0}};
  for (const Case& c : cases) {
    grid(c.nx, c.ny, [&](int i, int) { return c.value == 0.0f ? static_cast<float>(i) : c.value; });
    store().num_profiles = c.ny;
    Build_3D_Model();
    EXPECT_EQ(surface_facets(), c.facets);
    for (const auto& v : kit::W3dCurrent().vertices)
      for (float x : v) ASSERT_TRUE(std::isfinite(x)) << c.nx << " " << c.ny;
    if (c.value != 0.0f)
      for (int k = 0; k < c.nx * c.ny; ++k) EXPECT_FLOAT_EQ(kit::W3dCurrent().vertices[static_cast<std::size_t>(k)][1], 2.5f / 6.0f);
  }
  // No grid at all: an empty model, no failure.
  plot().Contour_X.clear(), plot().Contour_Y.clear(), plot().Contour_Z.clear();
  Build_3D_Model();
  EXPECT_EQ(kit::W3dInfo(1), 0);
}

TEST_F(Model3DTest, GridSmoothing) {
  // The grid: rows first, then columns; twice is not once.
  grid(7, 7, [](int i, int j) { return i == 4 && j == 4 ? 35.0f * 35.0f : 0.0f; });
  Smooth_3D_Grid();
  const auto& z = plot().Contour_Z;
  EXPECT_FLOAT_EQ(z[3 * 7 + 3], 17.0f * 17.0f);
  EXPECT_FLOAT_EQ(z[2 * 7 + 3], 12.0f * 17.0f);
  EXPECT_FLOAT_EQ(z[2 * 7 + 2], 12.0f * 12.0f);
  EXPECT_FLOAT_EQ(z[1 * 7 + 3], 0.0f);
  const float once = z[3 * 7 + 3];
  Smooth_3D_Grid();
  EXPECT_NE(plot().Contour_Z[3 * 7 + 3], once);
}

TEST_F(Model3DTest, ViewState) {
  Model3DView& v = view3d();
  EXPECT_NEAR(v.Eye_X, -13.0656f, 1e-3);
  EXPECT_NEAR(v.Eye_Y, 7.6537f, 1e-3);
  EXPECT_NEAR(v.Eye_Z, 13.0656f, 1e-3);
  EXPECT_NEAR(v.Light_X, 0.0f, 1e-4);
  EXPECT_NEAR(v.Light_Y, 8.4853f, 1e-3);
  EXPECT_NEAR(v.Light_Z, 8.4853f, 1e-3);

  // Left to right across the whole width: -180 degrees (from -45 to 135).
  v.Last_X = 0.0f, v.Last_Y = 0.0f;
  Drag_Eye(1200.0f, 0.0f);
  EXPECT_FLOAT_EQ(v.Eye_Rotation, 135.0f);
  // Upwards over the whole height: down to the floor.
  v.Last_Y = 0.0f;
  Drag_Eye(1200.0f, 800.0f);
  EXPECT_FLOAT_EQ(v.Eye_Elevation, -89.9f);

  for (int k = 0; k < 40; ++k) Wheel_Eye(4);
  EXPECT_EQ(v.Eye_Distance, 30.0f);
  for (int k = 0; k < 40; ++k) Wheel_Eye(5);
  EXPECT_EQ(v.Eye_Distance, 2.0f);

  v.Spin_Step = 5.0f, v.Eye_Rotation = 178.0f;
  Spin_Tick();
  EXPECT_FLOAT_EQ(v.Eye_Rotation, -175.0f);
  v.Spin_Step = -5.0f, v.Eye_Rotation = -178.0f;
  Spin_Tick();
  EXPECT_FLOAT_EQ(v.Eye_Rotation, 175.0f);

  // An opening keeps the spin step and the colours, and resets the rest.
  v.Material_Colour = 255;
  Reset_3D_View();
  EXPECT_EQ(v.Spin_Step, -5.0f);
  EXPECT_EQ(v.Material_Colour, 255);
  EXPECT_EQ(v.Eye_Distance, 20.0f);
}

// Five profiles of 30 points on one grid, a peak moving along the series,
// shown as a multi plot.
void load_series() {
  ProfileStore& s = store();
  for (int k = 0; k < 5; ++k) {
    auto& p = s.pattern(++s.num_profiles);
    p = DIFFRACTION_PATTERN_TYPE{};
    p.Npts = 30;
    p.Scattering_Variable = "2theta";
    p.T_Sample = 300.0f + 10.0f * static_cast<float>(k);
    for (int j = 0; j < 30; ++j) {
      const float d = static_cast<float>(j - 10 - 2 * k);
      p.X.push_back(10.0f + static_cast<float>(j));
      p.Y.push_back(10.0f + 1000.0f * std::exp(-d * d / 8.0f));
    }
    p.X_Min = p.X.front(), p.X_Max = p.X.back(), p.Y_Min = 10.0f, p.Y_Max = 1010.0f;
  }
  store().present_xspace = "2theta";
  Plot_ReMake();
}

void post(int itype, int win, int value1, int x = 0, int y = 0) {
  kit::WIN_MESSAGE m;
  m.win = win, m.value1 = value1, m.x = x, m.y = y;
  if (itype == kit::FieldChanged) m.value2 = value1;  // the focus on the changed field
  kit::test::post_message(itype, m);
}

// A model that cannot be saved (a read-only folder) is said with the
// system's reason; the box named the file alone.
TEST_F(Model3DTest, AModelThatCannotBeSavedSaysWhy) {
  brtl_test::ReadOnlyFolder read_only(folder_ / "ro");
  if (!read_only.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
  vireo_test::open_root_window();
  load_series();
  Set_Plot_Mode_Multi();
  post(kit::MenuSelect, 1, 40223);
  post(kit::CloseRequest, 1, 0);
  answer_boxes(2);
  kit::test::queue_file((folder_ / "ro" / "series.dat").string());
  Run_Command(40022);
  const std::vector<std::string> b = boxes();
  ASSERT_FALSE(b.empty());
  EXPECT_EQ(b.back(), "The model file " + (folder_ / "ro" / "series.w3d").string() +
                          " cannot be written (Read-only file system)");
  EXPECT_TRUE(std::filesystem::is_empty(folder_ / "ro"));
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  brtl::units::clear_write_fault();
}

TEST_F(Model3DTest, WindowCommandsMouseSpinAndSave) {
  vireo_test::open_root_window();
  load_series();
  Set_Plot_Mode_Multi();
  view3d().Spin_Step = 3.0f;
  const int h = 1;  // the first child window
  post(kit::MenuSelect, h, 40052);
  post(kit::MouseButDown, h, 4);
  post(kit::MouseButDown, h, 4);
  post(kit::MenuSelect, h, 40040);  // spin high: 5 degrees a tick
  kit::WMessageEnable(kit::TimerExpired, true);  // as the command does, for the tick queued now
  post(kit::TimerExpired, 0, 1);
  post(kit::TimerExpired, 0, 2);    // another timer: no tick
  post(kit::MenuSelect, 0, 40050);  // a message of the root window is dropped
  post(kit::MenuSelect, h, 40074);  // anti clockwise, then low: clockwise again
  post(kit::MenuSelect, h, 40071);
  post(kit::MenuSelect, h, 40223);
  post(kit::CloseRequest, h, 0);
  answer_boxes(1);
  kit::test::queue_file((folder_ / "series.dat").string());
  Run_Command(40022);

  std::string title;
  for (const auto& e : kit::test::transcript())
    if (e.kind == kit::test::Entry::Kind::WindowOpened && e.window == h) title = e.title;
  EXPECT_EQ(title, "Vireo-2006 Version: 0.50");
  EXPECT_EQ(model3d_window(), -1);
  const Model3DView& v = view3d();
  EXPECT_EQ(v.Render_Method, 2);
  EXPECT_EQ(v.Eye_Distance, 22.0f);
  EXPECT_EQ(v.Spin_Step, 1.0f);
  EXPECT_FLOAT_EQ(v.Eye_Rotation, -40.0f);
  EXPECT_EQ(kit::test::timer_interval(1), 0);  // the spin stops with the window
  // The model of the 5 profiles was saved, with the surface facets of the
  // grid inside the view window.
  kit::W3dModel back;
  ASSERT_TRUE(kit::W3dRead((folder_ / "series.w3d").string(), back));
  const std::size_t nx = plot().Contour_X.size(), ny = plot().Contour_Y.size();
  EXPECT_EQ(ny, 5u);
  int surface = 0;
  for (const auto& f : back.facets) surface += f.material == 1;
  EXPECT_EQ(static_cast<std::size_t>(surface), (nx - 1) * (ny - 1));
  // The opening smoothed the grid in place; the root window is back in its mode.
  EXPECT_EQ(graph_mode(), "multi");
}

TEST_F(Model3DTest, ScaleDialogAcceptsItsEndsOnly) {
  vireo_test::open_root_window();
  load_series();
  Set_Plot_Mode_Multi();
  // The ends are accepted; a value outside keeps the scales of the window.
  post(kit::MenuSelect, 1, 40062);
  post(kit::MenuSelect, 1, 40062);
  post(kit::CloseRequest, 1, 0);
  kit::test::queue_dialog(dialog_scale3d, {{1308, "0.2"}, {1309, "5.0"}, {1310, "1"}}, 1);
  kit::test::queue_dialog(dialog_scale3d, {{1308, "0.19"}}, 1);
  answer_boxes(1);
  Model3D_Main();
  EXPECT_EQ(view3d().Scale_X, 0.2f);
  EXPECT_EQ(view3d().Scale_Y, 5.0f);
  EXPECT_EQ(boxes(), std::vector<std::string>{"Invalid value. Try again."});
  // Each opening starts from the scales 1.
  kit::test::clear_transcript();
  post(kit::MenuSelect, 1, 40062);
  post(kit::CloseRequest, 1, 0);
  kit::test::queue_dialog(dialog_scale3d, {{1309, "5.01"}}, 1);
  answer_boxes(1);
  Model3D_Main();
  EXPECT_EQ(view3d().Scale_Y, 1.0f);
  EXPECT_EQ(view3d().Scale_X, 1.0f);
  EXPECT_EQ(boxes(), std::vector<std::string>{"Invalid value. Try again."});
}

TEST_F(Model3DTest, PrintWritesThePageOffWindows) {
  vireo_test::open_root_window();
  load_series();
  Set_Plot_Mode_Multi();
  post(kit::MenuSelect, 1, 40039);
  post(kit::MenuSelect, 1, 40039);
  post(kit::CloseRequest, 1, 0);
  kit::test::queue_file((folder_ / "model.ps").string());
  kit::test::queue_file("");  // the second print cancelled
  Model3D_Main();
  std::ifstream in(folder_ / "model.ps");
  const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(body.rfind("%!PS", 0), 0u);
  EXPECT_NE(body.find("Vireo-2006"), std::string::npos);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(kit::test::pending_answers(), 0u);

  config().OS_Tag = "AMIG";
  post(kit::MenuSelect, 1, 40039);
  post(kit::CloseRequest, 1, 0);
  answer_boxes(1);
  Model3D_Main();
  EXPECT_EQ(boxes(), std::vector<std::string>{"Error detecting the Operating System"});
}

TEST_F(Model3DTest, ObserverAndLightSliders) {
  vireo_test::open_root_window();
  load_series();
  Set_Plot_Mode_Multi();
  kit::WMessageEnable(kit::FieldChanged, true);  // as the dialogs do, for the changes queued now
  post(kit::MenuSelect, 1, 40047);
  post(kit::FieldChanged, dialog_observer, 1263);
  post(kit::FieldChanged, dialog_observer, 1265);
  post(kit::PushButton, dialog_observer, 1257);
  post(kit::MenuSelect, 1, 40046);
  post(kit::FieldChanged, dialog_light, 1259);
  post(kit::PushButton, dialog_light, 1257);
  post(kit::CloseRequest, 1, 0);
  kit::test::queue_dialog(dialog_observer, {{1263, "89"}, {1265, "90"}}, 0);
  kit::test::queue_dialog(dialog_light, {{1259, "-90"}}, 0);
  Model3D_Main();
  const Model3DView& v = view3d();
  EXPECT_FLOAT_EQ(v.Eye_Elevation, 89.0f);
  EXPECT_FLOAT_EQ(v.Eye_Rotation, 90.0f);
  EXPECT_NEAR(v.Eye_X, 20.0f * std::cos(89.0f * 0.017453292f), 1e-4);
  EXPECT_NEAR(v.Eye_Z, 0.0f, 1e-4);
  EXPECT_FLOAT_EQ(v.Light_Rotation, -90.0f);
  EXPECT_NEAR(v.Light_X, -8.4853f, 1e-3);
  std::vector<std::string> status;
  for (const auto& e : kit::test::transcript())
    if (e.kind == kit::test::Entry::Kind::StatusText && e.window == 1 && (e.id == 3 || e.id == 4)) status.push_back(e.text);
  ASSERT_GE(status.size(), 2u);
  EXPECT_EQ(status[status.size() - 2], " Rotation : 90.00");
  EXPECT_EQ(status.back(), " Elevation : 89.00");
  // The sketches of both dialogs, with the positions' texts.
  register_model3d_resources();
  for (const auto& [dialog, field, text] : {std::tuple{dialog_observer, 1311, 1268}, std::tuple{dialog_light, 1045, 1271}}) {
    kit::WDialogLoad(dialog);
    dialog == dialog_observer ? Draw_Eye_Sketch() : Draw_Light_Sketch();
    EXPECT_EQ(kit::test::dialog_field(dialog, field), "image 300x100");
    EXPECT_EQ(kit::test::dialog_field(dialog, text), dialog == dialog_observer ? "0.35" : "-8.49");
    kit::WDialogUnload(dialog);
  }
}

TEST(Model3DNames, W3dFileName) {
  const std::pair<const char*, const char*> cases[] = {
      {"model.dat", "model.w3d"}, {"model", "model.w3d"}, {"a.b.c", "a.b.w3d"}, {"/x/y.z/m  ", "/x/y.z/m.w3d"}, {"C:\\a.b\\m.ps", "C:\\a.b\\m.w3d"}};
  for (const auto& [in, want] : cases) EXPECT_EQ(w3d_file_name(in), want) << in;
}

}  // namespace
