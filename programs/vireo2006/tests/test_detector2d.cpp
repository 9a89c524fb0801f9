// The data side of the 2D-detector mode: instrument choice, the numor files
// of a folder, reading a range, the current frame, the typed UB matrix, the
// pictures of frames and grid planes, the cross section and omega scan, and
// the reciprocal-space grid.
#include <fstream>
#include <iterator>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <filesystem>
#include <span>
#include <sstream>

#include "BRTL_Geometry_SXTAL_detector.h"
#include "BRTL_QNL_Instrm_Data.h"
#include "detector2d/contour_data.h"
#include "detector2d/data_set.h"
#include "detector2d/recip_grid.h"
#include "numor_writer.h"
#include "own_folder.h"

namespace {

namespace fs = std::filesystem;
namespace nw = numor_writer;
namespace qnl = BRTL_QNL_Instrm_Data;
using namespace vireo2006;

// A 32 x 32 detector at gamma 40 degrees, omega scanned from 20 degrees in
// steps of 0.5, UB = diag(0.2, 0.25, 0.3), wavelength 1.2.
std::vector<float> lanner_header() {
  std::vector<float> h(50, 0.0f);
  h[3] = 5.0f, h[4] = 10.0f, h[5] = 20.0f, h[6] = 40.0f;
  h[8] = 0.2f, h[12] = 0.25f, h[16] = 0.3f;
  h[17] = 1.2f;
  return h;
}

void write_lanner(const fs::path& file, int numor, int nframes, int (*count)(int, int)) {
  std::vector<float> scanned;
  for (int f = 0; f < nframes; ++f) scanned.push_back(20.0f + 0.5f * static_cast<float>(f));
  nw::sxtal_numor("Lanner", numor, lanner_header(), nframes, 1024, scanned, count).save(file.string());
}

int ramp(int p, int f) { return (p * 3 + f * 11) % 20; }

class Detector2D : public vireo_test::OwnFolderTest {
 protected:
  void SetUp() override {
    OwnFolderTest::SetUp();
    det2d() = Det2DState{};
    qnl::Init_Err_Instrm_Data();
  }
  void TearDown() override {
    qnl::Init_Err_Instrm_Data();
    OwnFolderTest::TearDown();
  }
  // Lists `dir` and reads numors first..last of it as Lanner numors.
  std::string read_range(const fs::path& dir, int first, int last) {
    EXPECT_TRUE(Select_Instrument(3));
    det2d().Data_Directory = dir.string();
    EXPECT_TRUE(List_Numor_Files());
    det2d().Numor_First = first, det2d().Numor_Last = last;
    return Read_Numor_Range();
  }
};

TEST_F(Detector2D, InstrumentChoicesSetNameAndDetector) {
  struct Case {
    int entry;
    const char* name;
    int nx, ny;
    bool known;
  } cases[] = {{1, "", 0, 0, false},        {2, "Osprey", 3200, 128, true},  {3, "Lanner", 32, 32, true},
               {4, "Lanner", 128, 128, true}, {5, "Saker", 32, 32, true},    {6, "Buzzard", 640, 256, true},
               {7, "Sparhawk", 0, 0, false},  {8, "2DMatrix", 0, 0, false}};
  for (const Case& c : cases) {
    ASSERT_TRUE(Select_Instrument(c.entry));
    const Det2DState& s = det2d();
    EXPECT_EQ(s.Instrm_Name, c.name) << c.entry;
    EXPECT_EQ(s.Det_NX, c.nx) << c.entry;
    EXPECT_EQ(s.Det_NY, c.ny) << c.entry;
    EXPECT_EQ(s.Detector_Known, c.known) << c.entry;
    EXPECT_EQ(s.Pixels_Per_Frame, c.nx * c.ny) << c.entry;
    if (c.nx > 0) {
      EXPECT_EQ(s.Contour_X.back(), static_cast<float>(c.nx));
      EXPECT_EQ(s.Contour_Array.size(), static_cast<std::size_t>(c.nx * c.ny));
    }
  }
  EXPECT_FALSE(Select_Instrument(9));
  EXPECT_EQ(det2d().Instrm_Name, "2DMatrix");
}

TEST_F(Detector2D, YearListRunsFrom1973ToTheCurrentYear) {
  const auto y = Year_List(2026);
  ASSERT_EQ(y.size(), 2u + 2026 - 1973);
  EXPECT_EQ(y.front(), "----");
  EXPECT_EQ(y[1], "1973");
  EXPECT_EQ(y.back(), "2026");
  EXPECT_EQ(Year_List(2090).back(), "2090");  // no fixed number of entries
}

TEST_F(Detector2D, ListingGivesRangeAndMiddleFile) {
  fs::create_directory("data");
  for (const char* n : {"012399", "012345", "notes.txt", "012350"}) std::ofstream(fs::path("data") / n) << "x\n";
  det2d().Data_Directory = (folder_ / "data").string();
  int preset = 0;
  ASSERT_TRUE(List_Numor_Files(&preset));
  EXPECT_EQ(det2d().Dir_First, 12345);
  EXPECT_EQ(det2d().Dir_Last, 12399);
  EXPECT_EQ(preset, 12350);  // 4 files, entry 2 of the sorted listing
  EXPECT_EQ(fs::current_path(), folder_ / "data");
  EXPECT_EQ(det2d().Dir_Numor_List.back(), -1);

  // One file: the preset is that file, not a position before the listing.
  fs::create_directory(folder_ / "one");
  std::ofstream(folder_ / "one" / "000777") << "x\n";
  det2d().Data_Directory = (folder_ / "one").string();
  ASSERT_TRUE(List_Numor_Files(&preset));
  EXPECT_EQ(preset, 777);

  // Empty folder and a folder of names only.
  fs::create_directory(folder_ / "empty");
  det2d().Data_Directory = (folder_ / "empty").string();
  ASSERT_TRUE(List_Numor_Files(&preset));
  EXPECT_EQ(det2d().Dir_First, 0);
  EXPECT_EQ(det2d().Dir_Last, 0);
  fs::create_directory(folder_ / "texts");
  std::ofstream(folder_ / "texts" / "readme") << "x\n";
  det2d().Data_Directory = (folder_ / "texts").string();
  ASSERT_TRUE(List_Numor_Files());
  EXPECT_EQ(det2d().Dir_First, 2147483647);
  EXPECT_EQ(det2d().Dir_Last, -1);

  det2d().Data_Directory = "";
  EXPECT_FALSE(List_Numor_Files());
  det2d().Data_Directory = (folder_ / "missing").string();
  EXPECT_FALSE(List_Numor_Files());
}

TEST_F(Detector2D, ReadRangeReadsTheFilesPresentAndShowsTheLargestFrame) {
  fs::create_directory("data");
  write_lanner("data/005001", 5001, 3, ramp);
  write_lanner("data/005004", 5004, 2, [](int p, int f) { return p == 10 ? 50 : f; });  // 50 in both frames
  write_lanner("data/005009", 5009, 2, ramp);  // outside the range
  ASSERT_EQ(read_range(folder_ / "data", 5001, 5005), "");
  Det2DState& s = det2d();
  EXPECT_TRUE(s.Data_Loaded);
  EXPECT_EQ(s.N_Loaded_Numors, 2);
  EXPECT_EQ(s.Current_Numor, 5001);
  EXPECT_EQ(Find_Numor_Index(5009), 0);
  ASSERT_EQ(Find_Numor_Index(5004), 2);
  EXPECT_EQ(s.N_Frames, 2);
  s.Current_Numor_Index = 2;
  s.Current_Frame = 2;
  Numor_Max_Frame();
  EXPECT_EQ(s.Current_Frame, 1);  // the earlier of two equal maxima
  s.Current_Numor_Index = 1;
  Numor_Max_Frame();
  // ramp: the largest value 19 first appears in frame 1 (p = 6: 18 + 11 = 29 -> 9 ... )
  int best = -1, frame = 0;
  for (int f = 1; f <= 3; ++f)
    for (int p = 1; p <= 1024; ++p)
      if (ramp(p, f) > best) best = ramp(p, f), frame = f;
  EXPECT_EQ(s.Current_Frame, frame);

  // The listing stays for a second read.
  s.Numor_First = 5009, s.Numor_Last = 5009;
  EXPECT_EQ(Read_Numor_Range(), "");
  EXPECT_EQ(s.Current_Numor, 5009);
}

TEST_F(Detector2D, ReadRangeRefusalsAndFailedNumor) {
  fs::create_directory("data");
  write_lanner("data/000010", 10, 2, ramp);
  std::ofstream("data/000011") << "not a numor\n";
  write_lanner("data/000012", 12, 2, ramp);
  const std::string m = read_range(folder_ / "data", 10, 12);
  EXPECT_FALSE(m.empty());
  Det2DState& s = det2d();
  EXPECT_FALSE(s.Data_Loaded);
  EXPECT_EQ(s.N_Loaded_Numors, 2);  // the failed numor is counted
  EXPECT_EQ(s.SX_Numors[0].Numor, 10);
  EXPECT_TRUE(qnl::err_instrm);

  s.Numor_First = 12, s.Numor_Last = 11;
  EXPECT_EQ(Read_Numor_Range(), "No Numors for allocating are present!!!");
  s.Numor_First = 10;
  ASSERT_TRUE(Select_Instrument(7));
  EXPECT_EQ(Read_Numor_Range(), "Pixels by Frame is zero!!!");
  ASSERT_TRUE(Select_Instrument(2));
  EXPECT_NE(Read_Numor_Range().find("Osprey"), std::string::npos);
  EXPECT_EQ(s.N_Loaded_Numors, 2);  // nothing read, the earlier set kept
}

// A line of a numor whose fixed columns cannot be read: the numor is
// refused with the file and the line, whichever block it stands in (the
// header's integers or reals, a frame's values or counts); before, the
// values of the block after the bad field were taken as zeros, so that a
// damaged wavelength or frame count read as 0 and the numor was shown.
TEST_F(Detector2D, NumorLineThatCannotBeReadIsRefusedWithItsLine) {
  struct Case {
    int line;
    const char* what;
  } cases[] = {
      {11, "header integers (frames)"}, {20, "header reals (wavelength)"}, {29, "frame 1 values"},
      {40, "frame 1 counts"},           {150, "frame 2 counts"},
  };
  const fs::path file = folder_ / "data" / "000010";  // the read makes the data folder current
  fs::create_directory(folder_ / "data");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_lanner(file, 10, 2, ramp);
    std::vector<std::string> lines;
    {
      std::ifstream in(file);
      for (std::string l; std::getline(in, l);) lines.push_back(l);
    }
    ASSERT_GT(lines.size(), 150u);
    std::string& l = lines[static_cast<std::size_t>(c.line - 1)];
    ASSERT_GE(l.size(), 40u);
    l.replace(34, 3, "x.y");  // inside the third field of the line
    {
      std::ofstream out(file);
      for (const auto& t : lines) out << t << "\n";
    }
    const std::string m = read_range(folder_ / "data", 10, 10);
    EXPECT_NE(m.find("000010, line " + std::to_string(c.line)), std::string::npos) << m;
    EXPECT_FALSE(det2d().Data_Loaded);
  }
}

TEST_F(Detector2D, UBTextRoundTripAndBadTexts) {
  const brtl::Mat3f ub{{{0.1f, 0, 0.02f}, {0, -0.125f, 0}, {0.5f, 0, 0.3f}}};
  EXPECT_EQ(UB_Text(ub), "  0.100000  0.000000  0.020000\n  0.000000 -0.125000  0.000000\n  0.500000  0.000000  0.300000");
  ASSERT_EQ(Read_UB_Text(UB_Text(ub, "\r\n"), "\r\n"), "");
  EXPECT_TRUE(det2d().UB_User_Set);
  EXPECT_EQ(det2d().UB_User, ub);
  // A pasted text with tabs, carriage returns and a closing line break.
  ASSERT_EQ(Read_UB_Text("1\t2 3\r\n4,5,6\r\n7 8 9\r\n"), "");
  EXPECT_EQ(det2d().UB_User[2][2], 9.0f);

  det2d() = Det2DState{};
  struct Case {
    const char* text;
    float kept_row2;
  } bad[] = {{"1 2 3\n4 5 6", 0}, {"1 2 3", 0}, {"1 2 3\n4 x 6\n7 8 9", 0}, {"1 2\n4 5 6\n7 8 9", 5},
             // three numbers a row, finite (a fourth, a fourth row, nan and
             // inf were taken without a word)
             {"1 2 3 4\n4 5 6\n7 8 9", 5}, {"1 2 3\n4 5 6\n0 0 0\n7 8 9", 0},
             {"1 2 3\n4 nan 6\n7 8 9", 0}, {"1 2 3\n4 5 6\n7 inf 9", 5}};
  for (const Case& c : bad) {
    det2d() = Det2DState{};
    EXPECT_EQ(Read_UB_Text(c.text), " Error reading the UB-Matrix") << c.text;
    EXPECT_FALSE(det2d().UB_User_Set) << c.text;
    EXPECT_EQ(det2d().UB_User[1][1], c.kept_row2) << c.text;
  }
}

TEST_F(Detector2D, IntensityScalesAndTitles) {
  std::vector<float> v{-4, 0, 0.5f, 1, std::exp(1.0f), 4};
  auto lg = v, sq = v, other = v;
  Apply_Intensity_Scale(lg, 1);
  Apply_Intensity_Scale(sq, 2);
  Apply_Intensity_Scale(other, 3);
  EXPECT_EQ(lg, (std::vector<float>{0, 0, 0, 0, std::log(std::exp(1.0f)), std::log(4.0f)}));
  EXPECT_EQ(sq, (std::vector<float>{0, 0, std::sqrt(0.5f), 1, std::sqrt(std::exp(1.0f)), 2}));
  EXPECT_EQ(other, v);

  Det2DState& s = det2d();
  s.SX_Numors.resize(1);
  s.SX_Numors[0].Numor = 12345;
  s.Current_Numor_Index = 1;
  s.Current_Frame = 7;
  EXPECT_EQ(Contour_Title_2D(), "2D contour plot, Numor:   12345  Frame:   7");
  s.Current_Frame = 1000;
  EXPECT_EQ(Contour_Title_2D(), "2D contour plot, Numor:   12345  Frame: ***");
  s.Projection_On = true;
  EXPECT_EQ(Contour_Title_2D(), "2D contour plot of projection for all frames");
  s.Recip_Mode = true;
  s.View_K = true;  // L wins over K
  EXPECT_EQ(Contour_Title_2D(), "Reciprocal Space contour plot projection along L:");
  s.View_L = false;
  EXPECT_EQ(Contour_Title_2D(), "Reciprocal Space contour plot projection along K:");
  s.View_K = false;
  EXPECT_EQ(Contour_Title_2D(), "Reciprocal Space contour plot projection along H:");
  s.Projection_On = false;
  s.View_L = true;
  s.Grid_L = {-0.25f, 0.5f};
  s.Current_Frame = 1;
  EXPECT_EQ(Contour_Title_2D(), "Reciprocal Space contour plot cut at qL:  -0.250");
}

TEST_F(Detector2D, DetectorProjectionSumsFrames) {
  fs::create_directory("data");
  write_lanner("data/000001", 1, 3, [](int p, int f) { return p == 33 ? f : 0; });
  ASSERT_EQ(read_range(folder_ / "data", 1, 1), "");
  Det2DState& s = det2d();
  s.Current_Numor_Index = Find_Numor_Index(1);
  s.Current_Frame = 2;
  ASSERT_TRUE(Fill_Contour_Data());
  EXPECT_EQ(s.contour(1, 2), 2.0f);  // pixel 33 is column 1 of row 2
  s.Projection_On = true;
  ASSERT_TRUE(Fill_Contour_Data());
  EXPECT_EQ(s.contour(1, 2), 6.0f);
  s.Intensity_Scale = 1;
  ASSERT_TRUE(Fill_Contour_Data());
  EXPECT_FLOAT_EQ(s.contour(1, 2), std::log(6.0f));
  s.Recip_Mode = true;  // no grid yet
  EXPECT_FALSE(Fill_Contour_Data());
}

TEST_F(Detector2D, GridPlanesByView) {
  Det2DState& s = det2d();
  s.N_Grid_H = 2, s.N_Grid_K = 3, s.N_Grid_L = 4;
  s.Grid_H = {1, 2}, s.Grid_K = {10, 20, 30}, s.Grid_L = {-1, 0, 1, 2};
  s.Grid_Counts.resize(24);
  for (int l = 1; l <= 4; ++l)
    for (int k = 1; k <= 3; ++k)
      for (int h = 1; h <= 2; ++h) s.grid(h, k, l) = static_cast<float>(100 * h + 10 * k + l);
  struct Case {
    bool vh, vk, vl, proj;
    int frame, nx, ny;
    float x0, x1, y0, y1;
    float v12;  // picture value at (1, 2)
  } cases[] = {
      {false, false, true, false, 3, 2, 3, 1, 2, 10, 30, 123},
      {false, true, true, false, 3, 2, 3, 1, 2, 10, 30, 123},  // L before K
      {false, true, false, false, 2, 2, 4, 1, 2, -1, 2, 122},
      {true, false, false, false, 2, 3, 4, 10, 30, -1, 2, 212},
      {false, false, true, true, 1, 2, 3, 1, 2, 10, 30, 4 * 120 + 10},
      {false, true, false, true, 1, 2, 4, 1, 2, -1, 2, 3 * 100 + 60 + 3 * 2},
      {true, false, false, true, 1, 3, 4, 10, 30, -1, 2, 300 + 20 + 4},
  };
  for (const Case& c : cases) {
    s.View_H = c.vh, s.View_K = c.vk, s.View_L = c.vl, s.Projection_On = c.proj, s.Current_Frame = c.frame;
    Extract_Grid_Plane();
    EXPECT_EQ(s.Contour_NX, c.nx);
    EXPECT_EQ(s.Contour_NY, c.ny);
    EXPECT_EQ(s.Pixels_Per_Frame, c.nx * c.ny);
    EXPECT_EQ(s.Contour_X_Min, c.x0);
    EXPECT_EQ(s.Contour_X_Max, c.x1);
    EXPECT_EQ(s.Contour_Y_Min, c.y0);
    EXPECT_EQ(s.Contour_Y_Max, c.y1);
    EXPECT_EQ(s.contour(1, 2), c.v12) << c.vh << c.vk << c.vl << c.proj;
  }
  // A cut index outside the grid is kept inside it.
  s.View_L = true, s.Projection_On = false, s.Current_Frame = 99;
  Extract_Grid_Plane();
  EXPECT_EQ(s.contour(1, 1), 114.0f);
}

TEST_F(Detector2D, CrossSectionAndOmegaScan) {
  fs::create_directory("data");
  // Counts rise by one per column: the section along a row is the column.
  write_lanner("data/000001", 1, 3, [](int p, int f) { return f == 1 ? (p - 1) % 32 + 1 : 0; });
  ASSERT_EQ(read_range(folder_ / "data", 1, 1), "");
  Det2DState& s = det2d();
  s.Current_Numor_Index = 1;
  Find_Numor_Index(1);
  ASSERT_TRUE(Fill_Contour_Data());
  for (int k = 0; k < 50; ++k) s.Section_Points[k] = {2.25f + 0.5f * static_cast<float>(k), 5.0f};
  Compute_Section_Data();
  EXPECT_FLOAT_EQ(s.Section_Values[0], 2.25f);
  EXPECT_FLOAT_EQ(s.Section_Values[10], 7.25f);
  float lo, hi;
  Section_Value_Range(lo, hi);
  EXPECT_EQ(lo, 0.0f);  // the never-written entries take part
  EXPECT_FLOAT_EQ(hi, 1.1f * s.Section_Values[49]);
  // A point beyond the last pixel stays inside the array.
  s.Section_Points[0] = {40.0f, 40.0f};
  Compute_Section_Data();

  s.Plot_Kind = 1;
  s.Intensity_Scale = 1;
  s.SX_Numors[0].TMC_Ang(3, 2) = 0.0f;
  s.SX_Numors[0].TMC_Ang(3, 3) = 0.5f;
  Compute_Section_Data();
  ASSERT_EQ(s.Scan_Profile.size(), 3u);
  EXPECT_FLOAT_EQ(s.Scan_Profile[0], std::log(77.0f));
  EXPECT_EQ(s.Scan_Profile[1], 0.0f);
  EXPECT_FLOAT_EQ(s.Scan_Profile[2], std::log(0.5f));
  s.Intensity_Scale = 0;
  Compute_Section_Data();  // rebuilt from the counts, not the scaled values
  EXPECT_EQ(s.Scan_Profile[0], 77.0f);

  // Another instrument leaves the values as they were.
  s.Instrm_Name = "Buzzard";
  s.Plot_Kind = 0;
  const auto before = s.Section_Values;
  s.Section_Points[3] = {1.5f, 1.5f};
  Compute_Section_Data();
  EXPECT_EQ(s.Section_Values, before);
}

}  // namespace

namespace {

class RecipGrid : public Detector2D {
 protected:
  void SetUp() override {
    Detector2D::SetUp();
    keep_instrm_ = qnl::Current_Instrm;
    keep_orient_ = qnl::Current_Orient;
    keep_geom_ = BRTL_Geometry_SXTAL::Detector_Geometry;
  }
  void TearDown() override {
    qnl::Current_Instrm = keep_instrm_;
    qnl::Current_Orient = keep_orient_;
    BRTL_Geometry_SXTAL::Detector_Geometry = keep_geom_;
    Detector2D::TearDown();
  }
  // Reads numor 1 of `nframes` frames with the instrument and builds the grid.
  std::string build(int nframes, int (*count)(int, int), std::string* report = nullptr) {
    fs::create_directory("data");
    write_lanner("data/000001", 1, nframes, count);
    EXPECT_EQ(read_range(folder_ / "data", 1, 1), "");
    det2d().Current_Numor_Index = Find_Numor_Index(1);
    Apply_Numor_Orientation();
    // A flat 32 x 32 detector of 2 mm pixels at 300 mm.
    BRTL_Geometry_SXTAL::Set_Detector_Geometry(300.0f, 2.0f, 2.0f, 32, 32, 2);
    std::ostringstream out;
    std::string m = Build_Recip_Grid(out);
    if (report) *report = out.str();
    return m;
  }
  brtl::Vec3f hkl(int x, int y, int f) {
    brtl::Vec3f z{};
    BRTL_Geometry_SXTAL::Pixel_Frame_To_Angles(x, y, f, *det2d().current_numor(), z);
    const auto& m = qnl::Current_Orient.UBinv;
    return {m[0][0] * z[0] + m[0][1] * z[1] + m[0][2] * z[2], m[1][0] * z[0] + m[1][1] * z[1] + m[1][2] * z[2],
            m[2][0] * z[0] + m[2][1] * z[1] + m[2][2] * z[2]};
  }
  // For every sampled pixel (every `stride`-th column and row of frames
  // 1..nf) whose nearest cell lies inside the grid, that cell holds `value`;
  // pixels within rounding of a cell border are left out.  Returns the
  // number of pixels checked.
  int cells_hold(float value, int nf, int stride) {
    Det2DState& s = det2d();
    int inside = 0;
    for (int f = 1; f <= nf; ++f)
      for (int y = 1; y <= 32; y += stride)
        for (int x = 1; x <= 32; x += stride) {
          const auto v = hkl(x, y, f);
          int i[3];
          for (int c = 0; c < 3; ++c) {
            const float u = (v[c] - s.Grid_HKL_Min[c]) / s.Grid_Step[c];
            i[c] = static_cast<int>(std::lround(u)) + 1;
            if (std::fabs(u - std::floor(u) - 0.5f) < 1e-3f) i[c] = -1;
          }
          if (i[0] < 1 || i[1] < 1 || i[2] < 1 || i[0] > s.N_Grid_H || i[1] > s.N_Grid_K || i[2] > s.N_Grid_L)
            continue;
          ++inside;
          EXPECT_FLOAT_EQ(s.grid(i[0], i[1], i[2]), value) << x << " " << y << " " << f;
        }
    return inside;
  }
  qnl::DIFFRACTOMETER_TYPE keep_instrm_;
  qnl::SXTAL_ORIENT_TYPE keep_orient_;
  BRTL_Geometry_SXTAL::DETECTOR_GEOMETRY_TYPE keep_geom_;
};

TEST_F(RecipGrid, EveryPixelLandsInTheCellOfItsHkl) {
  std::string report;
  ASSERT_EQ(build(8, [](int, int) { return 5; }, &report), "");
  Det2DState& s = det2d();
  // The report: six labelled lines.
  std::istringstream in(report);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 6u);
  const char* labels[] = {"       h-min(r.l.u.) : ", "       h-max(r.l.u.) : ", "     h-range(r.l.u.) : ",
                          "   Initial divisions : ", "     h-steps(r.l.u.) : ", "   h-steps(1/angstr) : "};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(lines[i].substr(0, 23), labels[i]);

  // About one cell per pixel; axes from the minimum by the step.
  const double cells = double(s.N_Grid_H) * s.N_Grid_K * s.N_Grid_L, pixels = 8.0 * 32 * 32;
  EXPECT_GT(cells, 0.5 * pixels);
  EXPECT_LT(cells, 2.0 * pixels);
  EXPECT_FLOAT_EQ(s.Grid_K[2], s.Grid_HKL_Min[1] + 2 * s.Grid_Step[1]);
  // The recorded start and end hkl (0, 0, 0) lie inside the range.
  for (int c = 0; c < 3; ++c) EXPECT_LE(s.Grid_HKL_Min[c], 0.0f);

  // Constant counts: the cell nearest every pixel's hkl holds exactly 5,
  // and no cell holds more (the range comes from the corners, so pixels of
  // the curved scan beyond them are dropped).
  const int inside = cells_hold(5.0f, 8, 3);
  EXPECT_GT(inside, 500);
  for (float v : s.Grid_Counts) EXPECT_LE(v, 5.0f + 1e-5f);
}

TEST_F(RecipGrid, CountsAreTruncatedAndGapsFilledFromNeighbours) {
  ASSERT_EQ(build(4, [](int, int) { return 1; }), "");
  Det2DState& s = det2d();
  // Counts of 2.9 add 2 each, so every reached cell holds 2.
  for (float& c : s.SX_Numors[0].Counts.v) c = 2.9f;
  std::ostringstream out;
  ASSERT_EQ(Build_Recip_Grid(out), "");
  int twos = 0;
  for (float v : s.Grid_Counts) {
    EXPECT_LE(v, 2.0f + 1e-5f);
    twos += v == 2.0f;
  }
  EXPECT_GT(twos, 100);
  // No face cell is filled: a face cell is 0 or a mean of 2s.
  for (int l = 1; l <= s.N_Grid_L; ++l)
    for (int k = 1; k <= s.N_Grid_K; ++k)
      for (int h : {1, s.N_Grid_H}) {
        const float v = s.grid(h, k, l);
        EXPECT_TRUE(v == 0.0f || v == 2.0f) << h << " " << k << " " << l << " " << v;
      }
}

TEST_F(RecipGrid, OneFrameNumorBuildsFromTheDetectorSteps) {
  ASSERT_EQ(build(1, ramp), "");
  const Det2DState& s = det2d();
  EXPECT_GT(s.N_Grid_H * s.N_Grid_K * s.N_Grid_L, 0);
  for (int c = 0; c < 3; ++c) EXPECT_GT(s.Grid_Step[c], 0.0f);
}

TEST_F(RecipGrid, NoNumorIsRefused) {
  std::ostringstream out;
  EXPECT_FALSE(Build_Recip_Grid(out).empty());
  EXPECT_TRUE(out.str().empty());
}

}  // namespace

namespace {

// A numor made in memory whose frame table has the seven rows the geometry
// reads, so that the scanned angle moves from frame to frame.
void scan_numor(const char* scan, int nf) {
  Det2DState& s = det2d();
  s = Det2DState{};
  s.SX_Numors.resize(1);
  auto& n = s.SX_Numors[0];
  qnl::Init_SXTAL_Numor(n, 7, 32 * 32, nf);
  n.Numor = 7;
  n.Scan_Type = scan;
  n.Angles = {5.0f, 10.0f, 20.0f, 40.0f, 0.0f};
  n.Wave = 1.2f;
  n.NFrames = nf;
  for (int f = 1; f <= nf; ++f) {
    n.TMC_Ang(4, f) = 15.0f + 0.7f * static_cast<float>(f);
    n.TMC_Ang(5, f) = 20.0f + 0.5f * static_cast<float>(f);  // read by a q-scan only
    n.TMC_Ang(6, f) = 10.0f, n.TMC_Ang(7, f) = 5.0f;
    for (float& c : std::span<float>(n.Counts.column(f), 1024)) c = 5.0f;
  }
  s.Current_Numor_Index = 1;
  s.N_Loaded_Numors = 1;
  qnl::Set_Orientation_UB(1.2f, {{{0.2f, 0.01f, 0}, {0, 0.25f, 0.02f}, {0.01f, 0, 0.3f}}});
  BRTL_Geometry_SXTAL::Set_Detector_Geometry(488.0f, 2.0f, 2.0f, 32, 32, 2);
}

// Every pixel of every frame goes to the cell nearest its hkl as the
// geometry gives it for that frame, whatever the scan.
TEST_F(RecipGrid, ScannedFramesLandInTheCellsOfTheirHkl) {
  for (const char* scan : {"omega", "phi", "q-scan"}) {
    scan_numor(scan, 6);
    std::ostringstream out;
    ASSERT_EQ(Build_Recip_Grid(out), "") << scan;
    Det2DState& s = det2d();
    SCOPED_TRACE(scan);
    const int inside = cells_hold(5.0f, 6, 2);
    EXPECT_GT(inside, 300) << scan;
  }
}

}  // namespace

#include "detector2d/surface3d.h"
#include "kit_w3d.h"

namespace {

// The 32 x 32 picture of Lanner with value column + 100 row.
bool ramp_picture() {
  if (!Select_Instrument(3)) return false;
  for (int j = 1; j <= 32; ++j)
    for (int i = 1; i <= 32; ++i) det2d().contour(i, j) = static_cast<float>(i + 100 * j);
  return true;
}

TEST_F(Detector2D, ZoneSurfaceVerticesFacetsAndClipping) {
  Det2DState& s = det2d();
  ASSERT_TRUE(ramp_picture());
  struct Case {
    float x1, x2, y1, y2;
    bool ok;
    int i1, i2, j1, j2;
    std::size_t facets;
  } cases[] = {
      {4, 6, 10, 12, true, 4, 6, 10, 12, 4},        // 3 x 3 pixels: four cells
      {4, 5, 10, 20, false, 4, 5, 10, 20, 0},       // 2 columns
      {-3, 2.6f, 30.4f, 40, true, 1, 3, 30, 32, 4}, // cut to the detector
      {1, 32, 1, 32, true, 1, 32, 1, 32, 31 * 31},
  };
  for (const Case& c : cases) {
    s.Zone_X1 = c.x1, s.Zone_X2 = c.x2, s.Zone_Y1 = c.y1, s.Zone_Y2 = c.y2;
    ZoneSurface z;
    EXPECT_EQ(Build_Zone_Surface(z), c.ok) << c.x1;
    EXPECT_EQ((std::array<int, 4>{z.i1, z.i2, z.j1, z.j2}), (std::array<int, 4>{c.i1, c.i2, c.j1, c.j2})) << c.x1;
    EXPECT_EQ(z.facets.size(), c.facets);
    if (!c.ok) continue;
    const int nx = c.i2 - c.i1 + 1;
    EXPECT_EQ(z.facets[0], (std::array<int, 4>{1, 2, nx + 2, nx + 1}));
    EXPECT_EQ(z.z.back(), static_cast<float>(c.i2 + 100 * c.j2));
    EXPECT_EQ(z.distance, 3.0f * (32 + 3200));
  }
  float d = 20;
  d = Wheel_Distance(d, 4);
  EXPECT_EQ(d, 15.0f);
  d = Wheel_Distance(Wheel_Distance(d, 4), 4);
  EXPECT_EQ(d, 10.0f);
  EXPECT_EQ(Wheel_Distance(497, 5), 500.0f);
  EXPECT_EQ(Wheel_Distance(40, 1), 40.0f);
}

}  // namespace

#include "detector2d/picture2d.h"

namespace {

// A UB matrix without inverse gives no hkl step at all: refused, and the
// grid of the last build is kept.
TEST_F(RecipGrid, ZeroStepIsRefusedAndTheOldGridKept) {
  scan_numor("omega", 4);
  std::ostringstream out;
  ASSERT_EQ(Build_Recip_Grid(out), "");
  const auto kept = det2d().Grid_Counts;
  qnl::Set_Orientation_UB(1.2f, {{{0.2f, 0, 0}, {0, 0.25f, 0}, {0, 0, 0}}});
  EXPECT_NE(Build_Recip_Grid(out).find("step of zero"), std::string::npos);
  EXPECT_EQ(det2d().Grid_Counts, kept);
}

// A damaged header whose hkl range reaches 1e10 (or is not finite) would
// size a grid of hundreds of millions of cells: it is refused with the
// numor and the header value, and the grid built before stays.
TEST_F(RecipGrid, HeaderRangeBeyondTheBoundIsRefusedAndTheOldGridKept) {
  scan_numor("omega", 4);
  std::ostringstream out;
  ASSERT_EQ(Build_Recip_Grid(out), "");
  const auto kept = det2d().Grid_Counts;
  const int kept_h = det2d().N_Grid_H;
  auto& n = det2d().SX_Numors[0];
  for (float bad : {1e10f, 1e12f, std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN()}) {
    n.HMax[0] = bad;
    const std::string m = Build_Recip_Grid(out);
    EXPECT_NE(m.find("Numor"), std::string::npos) << bad << ": " << m;
    EXPECT_NE(m.find("h-max"), std::string::npos) << m;
    EXPECT_EQ(det2d().Grid_Counts, kept) << bad;
    EXPECT_EQ(det2d().N_Grid_H, kept_h) << bad;
  }
  // The Lanner numor of the 2-D mode's sweep with UB(1,1) = 1e30: its
  // header range (1 2 3)-(1 2 3.5) is sound, but the inverse orientation
  // gives h a step of about 1e-30, and that step makes the count.
  std::ifstream in(std::string(BRTL_SOURCE_ROOT) + "/tools/sweep/fixtures/vireo2006/lanner/000101");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t ub11 = text.find("  2.00000000E-01");  // the header's ninth real
  ASSERT_NE(ub11, std::string::npos);
  text.replace(ub11, 16, "  1.00000000E+30");
  fs::create_directory("lanner");
  std::ofstream("lanner/000101") << text;
  ASSERT_EQ(read_range(folder_ / "lanner", 101, 101), "");
  det2d().Current_Numor_Index = Find_Numor_Index(101);
  ASSERT_EQ(det2d().current_numor()->UB[0][0], 1e30f);
  Apply_Numor_Orientation();
  BRTL_Geometry_SXTAL::Set_Detector_Geometry(488.0f, 2.0f, 2.0f, 32, 32, 2);  // as lanner.geo gives it
  const std::string m = Build_Recip_Grid(out);
  EXPECT_NE(m.find("Numor 101: its orientation matrix and wavelength (1.2 angstrom)"), std::string::npos) << m;
  EXPECT_EQ(m.find("header"), std::string::npos) << m;
  EXPECT_EQ(det2d().Grid_Counts, kept);
  EXPECT_EQ(det2d().N_Grid_H, kept_h);
}

TEST_F(Detector2D, IndexWindowOfThePictureStaysInsideTheArray) {
  ASSERT_TRUE(Select_Instrument(3));  // 32 x 32, axes 1..32
  struct Case {
    float x1, x2, y1, y2;
    int i1, i2, j1, j2;
  } cases[] = {{0.5f, 32.5f, 1, 32, 1, 32, 1, 32},  // 32.5 rounds to 33, cut to 32
               {-10, 5, 3.4f, 3.6f, 1, 5, 3, 4},
               {40, 50, 20, 10, 32, 32, 10, 20}};
  for (const Case& c : cases) {
    int i1, i2, j1, j2;
    Contour_Index_Window(c.x1, c.x2, c.y1, c.y2, i1, i2, j1, j2);
    EXPECT_EQ((std::array<int, 4>{i1, i2, j1, j2}), (std::array<int, 4>{c.i1, c.i2, c.j1, c.j2})) << c.x1;
  }
  // Reciprocal axes: the cells by bisection, within the axis.
  Det2DState& s = det2d();
  s.Recip_Mode = true;
  s.Contour_NX = 3, s.Contour_NY = 2;
  s.Contour_X = {-0.5f, 0.0f, 0.5f}, s.Contour_Y = {1.0f, 2.0f};
  int i1, i2, j1, j2;
  Contour_Index_Window(-3, 0.2f, 0, 9, i1, i2, j1, j2);
  EXPECT_EQ((std::array<int, 4>{i1, i2, j1, j2}), (std::array<int, 4>{1, 2, 1, 2}));
  EXPECT_EQ(Contour_X_Label(), " H-(r.l.u.)");
  EXPECT_EQ(Contour_Y_Label(), " K-(r.l.u.)");
  s.View_L = false;  // the H view
  EXPECT_EQ(Contour_X_Label(), " K-(r.l.u.)");
  EXPECT_EQ(Contour_Y_Label(), " L-(r.l.u.)");
}

}  // namespace

#include <fstream>

namespace {

// The grid of a 16 x 16 omega scan against the numpy build of
// tools/det2d_grid_numpy.py (same detector, angles, UB and counts).
TEST_F(RecipGrid, GridAgreesWithNumpy) {
  Det2DState& s = det2d();
  s = Det2DState{};
  s.SX_Numors.resize(1);
  auto& n = s.SX_Numors[0];
  qnl::Init_SXTAL_Numor(n, 7, 16 * 16, 6);
  n.Numor = 3;
  n.Scan_Type = "omega";
  n.Angles = {5.0f, 10.0f, 20.0f, 40.0f, 0.0f};
  n.NFrames = 6;
  for (int f = 1; f <= 6; ++f) {
    n.TMC_Ang(4, f) = 15.0f + 0.7f * static_cast<float>(f);
    for (int p = 1; p <= 256; ++p) n.Counts(p, f) = static_cast<float>((7 * p + 13 * f) % 50);
  }
  s.Current_Numor_Index = 1;
  s.N_Loaded_Numors = 1;
  qnl::Set_Orientation_UB(1.2f, {{{0.2f, 0.01f, 0}, {0, 0.25f, 0.02f}, {0.01f, 0, 0.3f}}});
  BRTL_Geometry_SXTAL::Set_Detector_Geometry(488.0f, 2.0f, 2.0f, 16, 16, 2);
  std::ostringstream out;
  ASSERT_EQ(Build_Recip_Grid(out), "");

  std::ifstream in(vireo_test::data("det2d_grid_numpy.txt"));
  ASSERT_TRUE(in);
  std::string comment;
  std::getline(in, comment);
  int nh, nk, nl;
  in >> nh >> nk >> nl;
  ASSERT_EQ((std::array<int, 3>{s.N_Grid_H, s.N_Grid_K, s.N_Grid_L}), (std::array<int, 3>{nh, nk, nl}));
  for (int c = 0; c < 3; ++c) {
    float v;
    in >> v;
    EXPECT_NEAR(s.Grid_HKL_Min[c], v, 1e-5f) << c;
  }
  for (int c = 0; c < 3; ++c) {
    float v;
    in >> v;
    EXPECT_NEAR(s.Grid_Step[c], v, 1e-4f * v) << c;  // a difference of close vectors in single precision
  }
  int mismatches = 0;
  for (std::size_t i = 0; i < s.Grid_Counts.size(); ++i) {
    float v;
    ASSERT_TRUE(in >> v) << i;
    if (std::fabs(s.Grid_Counts[i] - v) > 1e-3f * std::max(1.0f, v)) ++mismatches;
  }
  // A pixel within rounding of a cell border may fall on either side in
  // single precision: a handful of the cells may differ, no more.
  EXPECT_LE(mismatches, static_cast<int>(s.Grid_Counts.size() / 200));
}

TEST_F(Detector2D, FrameMeshNeedsMoreThanTwoPixelStepsEachWay) {
  Det2DState& s = det2d();
  ASSERT_TRUE(ramp_picture());
  struct Case {
    float x1, x2, y1, y2;
    bool ok;
    int vertices, facets;
  } cases[] = {
      {4, 7, 10, 13, true, 16, 9},      // 4 x 4 pixels
      {4, 6, 10, 20, false, 33, 0},     // 3 columns: vertices, no facets
      {29, 40, -5, 4, true, 16, 9},     // cut to 29..32 by 1..4
      {29, 40, -5, 3, false, 12, 0},    // cut to 29..32 by 1..3: two steps of rows
  };
  for (const Case& c : cases) {
    s.Zone_X1 = c.x1, s.Zone_X2 = c.x2, s.Zone_Y1 = c.y1, s.Zone_Y2 = c.y2;
    if (!c.ok) answer_boxes(1);
    EXPECT_EQ(Build_Frame_Mesh(), c.ok) << c.x1;
    EXPECT_EQ(kit::W3dInfo(1), c.vertices) << c.x1;
    EXPECT_EQ(kit::W3dInfo(2), c.facets) << c.x1;
    const kit::W3dModel& m = kit::W3dCurrent();
    if (c.ok) {
      ASSERT_EQ(m.materials.size(), 1u);
      EXPECT_EQ(m.materials[0].second, 16711680);
      // The last vertex: the zone's last pixel as it is.
      const auto& v = m.vertices.back();
      const float i2 = std::min(c.x2, 32.0f), j2 = c.y2;
      EXPECT_EQ(v, (std::array<float, 3>{i2, j2, i2 + 100 * j2}));
    }
  }
  EXPECT_EQ(boxes().back(), "You need to increase the zone to PLOT");
}

}  // namespace
