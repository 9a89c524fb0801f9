// The reciprocal-space grid of a single-crystal numor, driven by typed
// limits and divisions: each pixel lands in the cell that its scattering
// vector, computed by the single-crystal geometry of the library, gives
// through the inverse of UB (the identity here).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "BRTL_Geometry_SXTAL_detector.h"
#include "BRTL_Geometry_SXTAL_frames.h"
#include "BRTL_QNL_Instrm_Data.h"
#include "brtl_numeric.h"
#include "haulier_fixtures.h"
#include "haulier_test_util.h"

namespace {

using namespace haulier_test;
namespace ID = BRTL_QNL_Instrm_Data;
namespace GS = BRTL_Geometry_SXTAL;

struct Pixel {
  std::array<float, 3> h;
  float count;
};

// Every pixel of every frame of the numor with its (h, k, l).
std::vector<Pixel> pixels_of(const std::string& file) {
  ID::SXTAL_NUMOR_TYPE n;
  ID::Read_SXTAL_Numor(file, "LANNER", n);
  EXPECT_FALSE(ID::err_instrm) << ID::err_instrm_mess.tstr();
  ID::Set_Orientation_UB(n.Wave, n.UB);
  GS::Set_Detector_Geometry(488.0f, 2.0f, 2.0f, 32, 32, 2);
  std::vector<Pixel> v;
  for (int f = 1; f <= n.NFrames; ++f)
    for (int r = 1; r <= 32; ++r)
      for (int c = 1; c <= 32; ++c) {
        brtl::Vec3f z{};
        GS::Pixel_Frame_To_Angles(c, r, f, n, z);  // UB is the identity: (h, k, l) = z
        v.push_back({{z[0], z[1], z[2]}, n.Counts((r - 1) * 32 + c, f)});
      }
  return v;
}

std::vector<float> floats(const std::string& bytes, std::size_t from) {
  std::vector<float> v((bytes.size() - from) / 4);
  std::memcpy(v.data(), bytes.data() + from, v.size() * 4);
  return v;
}

std::string three(const std::array<float, 3>& a) {
  char b[96];
  std::snprintf(b, sizeof b, "%.6f %.6f %.6f\n", static_cast<double>(a[0]), static_cast<double>(a[1]),
                static_cast<double>(a[2]));
  return b;
}

struct Grid : ::testing::Test {
  std::vector<Pixel> px;
  std::array<float, 3> lo{}, hi{};
  void SetUp() override {
    fs::create_directories("data");
    write_lanner("data");
    px = pixels_of("data/005001");
    std::array<float, 3> mn{1e9f, 1e9f, 1e9f}, mx{-1e9f, -1e9f, -1e9f};
    for (const auto& p : px)
      for (int i = 0; i < 3; ++i) {
        mn[i] = std::min(mn[i], p.h[i]);
        mx[i] = std::max(mx[i], p.h[i]);
      }
    // Limits well inside what the pixels reach (and so inside the box).
    for (int i = 0; i < 3; ++i) {
      const float w = mx[i] - mn[i];
      lo[i] = std::round((mn[i] + 0.2f * w) * 1e6f) / 1e6f;
      hi[i] = std::round((mx[i] - 0.2f * w) * 1e6f) / 1e6f;
    }
  }
};

TEST_F(Grid, PixelsLandInTheCellsOfTheirAngles) {
  const std::string typed = "9 9 9\n" + three(hi) +     // outside the box
                            three(lo) + three(lo) +      // hmin not below hmax
                            three(lo) + three(hi) +      // accepted
                            "1 2\n0 4 3\n500 500 501\n"  // refused divisions
                            "5 4 3\n";
  const RunOutput r = run_haulier({"-ins", "Lanner", "-dir", "data", "-num", "5001"}, typed);
  EXPECT_EQ(r.status, 0) << r.screen;
  for (const char* w : {" => Now we have to construct I(qh,qk,ql)\n", " => Warning! given hmin,hmax out of range!\n",
                        " => Warning! All hmin components have to be lower than hmax components!\n",
                        " => Warning! Three integer numbers are needed for the divisions!\n",
                        " => Warning! The number of divisions has to be at least 1!\n",
                        " => Warning! More than 0.5 GigaBytes!, reduce the number of divisions ...\n",
                        "    Number of divisions :        5       4       3\n"})
    EXPECT_NE(r.screen.find(w), std::string::npos) << w << "\n" << r.screen;

  const std::string bytes = read_file("Z_hkl_005001_005001.bin");
  const std::array<int, 3> n{5, 4, 3};
  ASSERT_EQ(bytes.size(), 112u + 4u * 60u);
  EXPECT_EQ(bytes.substr(0, 80), std::string("Z_HKL Binary File") + std::string(63, ' '));
  std::array<float, 6> dc{}, rc{};
  GS::Write_UB_Cell_Info(brtl::Mat3f{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, std::nullopt, &dc, &rc);
  const std::vector<float> head = floats(bytes.substr(0, 100), 80);
  EXPECT_FLOAT_EQ(head[0], 100.0f * rc[0]);
  EXPECT_FLOAT_EQ(head[2], 100.0f * rc[2]);
  EXPECT_FLOAT_EQ(head[3], 90.0f);
  EXPECT_FLOAT_EQ(head[4], 90.0f);
  std::int32_t dims[3];
  std::memcpy(dims, bytes.data() + 100, 12);
  EXPECT_EQ(dims[0], 5);
  EXPECT_EQ(dims[1], 4);
  EXPECT_EQ(dims[2], 3);

  // The cells expected from the angles of each pixel.
  std::vector<double> S(60, 0.0), C(60, 0.0);
  int inside = 0;
  for (const auto& p : px) {
    int idx[3];
    bool in = true;
    for (int i = 0; i < 3; ++i) {
      const float d = (hi[i] - lo[i]) / static_cast<float>(n[static_cast<std::size_t>(i)]);
      idx[i] = brtl::nint((p.h[i] - lo[i]) / d);
      in = in && idx[i] >= 1 && idx[i] <= n[static_cast<std::size_t>(i)];
    }
    if (!in) continue;
    ++inside;
    const std::size_t c = static_cast<std::size_t>((idx[0] - 1) + 5 * ((idx[1] - 1) + 4 * (idx[2] - 1)));
    S[c] += std::trunc(p.count);
    C[c] += 1.0;
  }
  EXPECT_GT(inside, 100);
  for (std::size_t c = 0; c < 60; ++c)
    if (C[c] > 0) S[c] /= C[c];
  const std::vector<double> T = S;  // holes of interior cells filled from their six neighbours
  auto at = [](int ih, int ik, int il) { return static_cast<std::size_t>(ih + 5 * (ik + 4 * il)); };
  for (int ik = 1; ik < 3; ++ik)
    for (int ih = 1; ih < 4; ++ih)
      if (T[at(ih, ik, 1)] < 0.001)
        S[at(ih, ik, 1)] = (T[at(ih - 1, ik, 1)] + T[at(ih + 1, ik, 1)] + T[at(ih, ik - 1, 1)] +
                            T[at(ih, ik + 1, 1)] + T[at(ih, ik, 0)] + T[at(ih, ik, 2)]) /
                           6.0;
  const std::vector<float> got = floats(bytes, 112);
  for (std::size_t c = 0; c < 60; ++c) EXPECT_NEAR(got[c], S[c], 1e-4 * std::max(1.0, S[c])) << c;
}

// A fourth number after a limit or the divisions is said and the question
// asked again (the limits and the divisions took the first three without a
// word).
TEST_F(Grid, AFourthNumberOfALimitOrTheDivisionsIsSaid) {
  const std::string with_fourth = three(lo).substr(0, three(lo).size() - 1) + " 7\n";
  const std::string typed = with_fourth + three(hi) +  // a limit of four numbers
                            three(lo) + three(hi) +    // accepted
                            "5 4 3 2\n" + "5 4 3\n";
  const RunOutput r = run_haulier({"-ins", "Lanner", "-dir", "data", "-num", "5001"}, typed);
  EXPECT_EQ(r.status, 0) << r.screen;
  const std::string said = " => Warning! Three numbers are needed for (h,k,l)min and (h,k,l)max!\n";
  EXPECT_NE(r.screen.find(said), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find(" => Warning! Three integer numbers are needed for the divisions!\n"), std::string::npos)
      << r.screen;
  EXPECT_NE(r.screen.find("    Number of divisions :        5       4       3\n"), std::string::npos) << r.screen;
  // Three numbers and a word after them: the word is no number, and says nothing.
  const RunOutput w = run_haulier({"-ins", "Lanner", "-dir", "data", "-num", "5001"},
                                  three(lo).substr(0, three(lo).size() - 1) + " rlu\n" + three(hi) + "5 4 3 divisions\n");
  EXPECT_EQ(w.status, 0) << w.screen;
  EXPECT_EQ(w.screen.find("Warning! Three"), std::string::npos) << w.screen;
  EXPECT_NE(w.screen.find("    Number of divisions :        5       4       3\n"), std::string::npos) << w.screen;
}

TEST_F(Grid, EndOfInputEndsThePrompts) {
  for (const std::string& typed : {std::string(), three(lo), three(lo) + three(hi), three(lo) + three(hi) + "2 x\n"}) {
    const RunOutput r = run_haulier({"-ins", "lanner", "-dir", "data", "-num", "5001"}, typed);
    EXPECT_EQ(r.status, 1) << typed;
    EXPECT_NE(r.screen.find(" => End of input: no limits and divisions for the grid, no grid file is written\n"),
              std::string::npos)
        << r.screen;
    EXPECT_FALSE(fs::exists("Z_hkl_005001_005001.bin"));
  }
}

TEST_F(Grid, TwoDivisionsLeaveEmptyCellsEmpty) {
  // With nl = 2 no cell is interior: empty cells stay 0.
  const RunOutput r = run_haulier({"-ins", "Lanner", "-dir", "data", "-num", "5001"},
                                  three(lo) + three(hi) + "40 40 2\n");
  EXPECT_EQ(r.status, 0) << r.screen;
  const std::vector<float> got = floats(read_file("Z_hkl_005001_005001.bin"), 112);
  ASSERT_EQ(got.size(), 3200u);
  EXPECT_GT(std::count(got.begin(), got.end(), 0.0f), 0);
}

TEST_F(Grid, MatrixFileAndInformationLines) {
  // -mat: the matrix and wavelength of the file replace the numor's.
  write_file("ub.raf", "0.5 0 0\n0 0.5 0\n0 0 0.25\n1.1\n");
  RunOutput r = run_haulier({"-ins", "Lanner", "-dir", "data", "-num", "5001", "-mat", "ub.raf"});
  EXPECT_NE(r.screen.find(" => Cell parameters:     2.0000    2.0000    4.0000   90.00   90.00   90.00\n"),
            std::string::npos)
      << r.screen;
  // -inf: the single-crystal layout.
  r = run_haulier({"-ins", "Lanner", "-dir", "data", "-num", "5001", "-inf"});
  EXPECT_EQ(r.status, 0) << r.screen;
  const auto lines = lines_of(read_file("info_data_Lanner.inf"));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[3],
            "   Numor          Title                                  Header                 Hmin    Kmin    Lmin      "
            "Hmax    Kmax    Lmax      Tset    Treg  Tsample   Wavelength");
  const std::string title = "Crystal title" + std::string(47, ' ');
  EXPECT_EQ(lines[4].substr(0, 70), "    5001  " + title);
  EXPECT_EQ(lines[4].substr(104),
            "    0.10    0.20    0.30      0.15    0.25    0.35    300.00  300.50  301.00       1.20000");
}

}  // namespace
