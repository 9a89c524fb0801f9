// Files of several banks: GSAS (format code 11) of every data type, the
// 2theta/time-of-flight choice, labels and refused banks, and normalised
// time-of-flight banks (code 14), on small made files.
#include <cmath>
#include <cstdio>
#include <string>

#include "BRTL_Diffraction_Patterns_files.h"
#include "BRTL_Diffraction_Patterns_record.h"
#include "readers/readers.h"
#include "vireo_fixture.h"

namespace {

using kit::test::Answer;
namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;

constexpr int kItemDialog = 29900;

class Gsas : public vireo_test::ReaderStore {
 protected:
  // The type dialog answered: radio 1 constant wavelength, 2 time of flight.
  static void answer_type(bool tof) { kit::test::queue_dialog(kItemDialog, {{tof ? 2 : 1, "1"}}, 3); }
  bool read(const std::string& name, const std::string& text, int boxes = 0, int code = 11) {
    write(name, text);
    return read_file(path(name), code, boxes);
  }
};

// STD data: ten (F2.0,F6.0) pairs a line; point 1 "10   500", point 2 a
// zero counter count and point 3 a zero intensity.
std::string std_bank(const std::string& header, int points) {
  std::string t = header + "\n";
  for (int i = 1; i <= points; ++i) {
    char f[16];
    if (i == 1)
      std::snprintf(f, sizeof f, "%2d%6d", 10, 500);
    else if (i == 2)
      std::snprintf(f, sizeof f, "%2d%6d", 0, 400);
    else if (i == 3)
      std::snprintf(f, sizeof f, "%2d%6d", 4, 0);
    else
      std::snprintf(f, sizeof f, "%2d%6d", 1, 100 + i);
    t += f;
    if (i % 10 == 0 || i == points) t += "\n";
  }
  return t;
}

TEST_F(Gsas, StandardDataInCentidegreesOrMicroseconds) {
  const std::string file = "Title line\n" + std_bank("BANK 1 25 3 CONST 1000.0 5.0 0 0 STD", 25);
  answer_type(false);
  ASSERT_TRUE(read("cw.gsa", file));
  ASSERT_EQ(vp::pattern_count, 1);
  EXPECT_EQ(vp::nombre_de_points[0], 25);
  EXPECT_FLOAT_EQ(x(1, 1), 10.0f);
  EXPECT_NEAR(x(1, 25), 11.2f, 1e-5);
  EXPECT_FLOAT_EQ(rd::step_x, 0.05f);
  EXPECT_FLOAT_EQ(y(1, 1), 500.0f);
  EXPECT_FLOAT_EQ(s(1, 1), std::sqrt(50.0f));
  EXPECT_FLOAT_EQ(s(1, 2), 20.0f);   // counter count 0 taken as 1
  EXPECT_FLOAT_EQ(y(1, 3), 0.0f);    // intensity 0 kept, its sigma 1
  EXPECT_FLOAT_EQ(s(1, 3), 1.0f);
  EXPECT_FLOAT_EQ(y(1, 25), 125.0f);
  EXPECT_TRUE(rd::raw_sigma[0]);
  EXPECT_EQ(vp::data_file[0].title, "BANK_1");
  EXPECT_EQ(vp::Jqx_format[0], 12);
  EXPECT_EQ(rd::gsas_x_choice, 1);

  // Time of flight in a new run: the divisor is 1; no ninth word reads as STD.
  vireo::init_param();
  EXPECT_EQ(rd::gsas_x_choice, 0);
  vp::pattern_count = rd::nb_files = 0;
  answer_type(true);
  ASSERT_TRUE(read("tof.gsa", "Title\n" + std_bank("BANK 3 25 3 CONST 1000.0 5.0", 25)));
  EXPECT_FLOAT_EQ(x(1, 1), 1000.0f);
  EXPECT_FLOAT_EQ(rd::step_x, 5.0f);
  EXPECT_EQ(rd::gsas_x_choice, -1);
  EXPECT_TRUE(rd::x_is_tof);
}

TEST_F(Gsas, ThreeFreeFormatBanksFillConsecutivePatterns) {
  std::string file = "Three banks\n";
  for (int b = 1; b <= 3; ++b) {
    file += "BANK " + std::to_string(b) + " 4 1 CONST 2000.0 10.0 0 0 FXYE\n";
    file += std::to_string(2000 + b) + " 10 2 2010 20\n 4 2020 0 0 2030.5 40 5\n";
  }
  answer_type(true);
  ASSERT_TRUE(read("three.gsa", file));
  ASSERT_EQ(vp::pattern_count, 3);
  for (int p = 1; p <= 3; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(vp::nombre_de_points[p - 1], 4);
    EXPECT_FLOAT_EQ(x(p, 1), 2000.0f + static_cast<float>(p));  // microseconds: the divisor is 1
    EXPECT_FLOAT_EQ(x(p, 4), 2030.5f);
    EXPECT_FLOAT_EQ(y(p, 3), 0.0f);
    EXPECT_FLOAT_EQ(s(p, 2), 4.0f);
    EXPECT_FLOAT_EQ(s(p, 3), 1.0f);
    EXPECT_EQ(vp::data_file[p - 1].title, "BANK_" + std::to_string(p));
    EXPECT_EQ(vp::data_file[p - 1].code, 11);
  }
  EXPECT_TRUE(rd::x_is_tof);
  EXPECT_FALSE(rd::x_is_2theta);
}

TEST_F(Gsas, EsdFxyAndAltBanks) {
  // ESD: five (intensity, deviation) pairs of 8 columns a line.
  answer_type(false);
  ASSERT_TRUE(read("esd.gsa", "t\nBANK 1 6 2 CONST 500.0 2.0 0 0 ESD\n"
                              "   100.0    10.0   200.0     0.0   300.0    17.3   400.0    20.0   500.0    22.4\n"
                              "   600.0    24.5\n"));
  EXPECT_EQ(vp::nombre_de_points[0], 6);
  EXPECT_FLOAT_EQ(x(1, 6), 5.1f);
  EXPECT_FLOAT_EQ(y(1, 6), 600.0f);
  EXPECT_FLOAT_EQ(s(1, 2), 1.0f);
  EXPECT_FLOAT_EQ(s(1, 3), 17.3f);

  // FXY in a second file: sigma from the counts; every file asks its type.
  answer_type(false);
  ASSERT_TRUE(read("fxy.gsa", "t\nBANK 2 3 1 CONST 1000 5 0 0 FXY\n1000.0 400 1005.0 900\n1010.0 16\n"));
  EXPECT_FLOAT_EQ(s(2, 2), 30.0f);
  EXPECT_FLOAT_EQ(x(2, 3), 10.1f);

  // ALT RALF: 1/32 units, implied decimals, counts per bin width (x 1000).
  ASSERT_TRUE(read("alt.gsa", "t\nBANK 1 3 1 RALF 3200.0 64.0 0 0 ALT\n"
                              "   3200.  20000 1000   3264.  40000 2000   3360.  60000 3000\n"));
  EXPECT_EQ(vp::pattern_count, 3);
  EXPECT_FLOAT_EQ(x(3, 1), 100.0f);
  EXPECT_FLOAT_EQ(x(3, 3), 105.0f);
  EXPECT_FLOAT_EQ(y(3, 1), 1000.0f * 2.0f / 2.0f);
  EXPECT_FLOAT_EQ(y(3, 2), 1000.0f * 4.0f / 3.0f);
  EXPECT_FLOAT_EQ(y(3, 3), 1000.0f * 6.0f / 3.0f);
  EXPECT_FLOAT_EQ(s(3, 3), 1000.0f * 0.3f / 3.0f);
  EXPECT_FLOAT_EQ(rd::first_x, 100.0f);
  EXPECT_FLOAT_EQ(rd::last_x, 105.0f);
}

// A constant-wavelength FXYE bank, as GSAS and GSAS-II write it (bin type
// CONST or CONS): its abscissas are centidegrees, divided by 100 as the bin
// coefficients are (they were kept as read, 1000 for 10 degrees, and CONS
// was refused as no CONST).
TEST_F(Gsas, ConstantWavelengthFxyeAbscissasAreCentidegrees) {
  for (const char* bintyp : {"CONST", "CONS"}) {
    SCOPED_TRACE(bintyp);
    vireo::init_param();
    vp::pattern_count = rd::nb_files = 0;
    answer_type(false);
    ASSERT_TRUE(read("cw.gxye", std::string("t\nBANK 1 4 4 ") + bintyp +
                                    " 1000.00 2.00 0 0 FXYE\n 1000.00 120.5 11.0\n 1002.00 130.0 11.4\n"
                                    " 1004.00 410.2 20.3\n 1006.00 95.0 9.7\n"));
    ASSERT_EQ(vp::nombre_de_points[0], 4);
    EXPECT_FLOAT_EQ(x(1, 1), 10.0f);
    EXPECT_FLOAT_EQ(x(1, 4), 10.06f);
    EXPECT_FLOAT_EQ(y(1, 3), 410.2f);
    EXPECT_FLOAT_EQ(s(1, 3), 20.3f);
    EXPECT_FALSE(rd::x_is_tof);
  }
}

TEST_F(Gsas, RefusedBanksAddNoPattern) {
  struct Case {
    const char* header;
    const char* text;
    bool dialog;
  } cases[] = {
      {"BANK 1 2 1 CONST 1000 5 0 0 FXYX", " !! FXYX keyword not recognized by Vireo !!", false},
      {"BANK 1 2 1 RALF 1000 5 0 0 STD", " => Only BINTYP=CONST is allowed for standard data", true},
      {"BANK 1 2 1 RALF 1000 5 0 0 FXYE", " => Only BINTYP=CONST is allowed for standard data", true},
      {"BANK 1 2 1 RALF 1000 5 0 0 ESD", "=> Only BINTYP=CONST is allowed for ESD data", true},
      {"BANK 1 2 1 SLOG 1000 5 0 0 ALT", " => Only BINTYP=RALF or CONST is allowed for ALT data", false},
      {"BANK 1 15001 1 CONST 1000 5 0 0 STD", "! NPTS = 15000. Please increase MaxPoints", false},
      {"BANK 1 2x 1 CONST 1000 5 0 0 STD", "=> Error in the input GSAS-file: BANK 1 2x", false},
      {"\n\n\n\n\n\n\nBANK 1 2 1 CONST 1000 5 0 0 STD", "=> Error in the input GSAS-file: BANK not found!", false},
  };
  vp::settings.log_switch = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    kit::test::clear_transcript();
    if (c.dialog) answer_type(false);
    EXPECT_FALSE(read("bad.gsa", std::string("t\n") + c.header + "\n  1000   100   200\n", 1));
    EXPECT_EQ(vp::pattern_count, 0);
    EXPECT_EQ(rd::nb_files, 0);
    const auto boxes = lines_with("box ");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(c.text), std::string::npos) << boxes[0];
    EXPECT_EQ(kit::test::pending_answers(), 0u) << "every answer taken";
  }
  // A failing second bank: the first bank stays, the failing one is dropped.
  kit::test::clear_transcript();
  answer_type(false);
  EXPECT_FALSE(read("two.gsa", "t\nBANK 1 2 1 CONST 0 0 0 0 FXY\n1 2 3 4\nBANK 2 2 1 CONST 0 0 0 0 FXYX\n", 1));
  EXPECT_EQ(vp::pattern_count, 1);
  EXPECT_EQ(vp::nombre_de_points[0], 2);
  EXPECT_FLOAT_EQ(y(1, 2), 4.0f);
  vp::pattern_count = rd::nb_files = 0;

  // A file that ends before a bank header says nothing.
  kit::test::clear_transcript();
  EXPECT_FALSE(read("none.gsa", "title\nno bank here\n"));
  EXPECT_TRUE(lines_with("box ").empty());
  EXPECT_EQ(vp::pattern_count, 0);
}

TEST_F(Gsas, LimitsAndLabels) {
  // NCHAN equal to the point limit is accepted.
  vp::Max_Points = 20;
  vp::Max_Patterns = 3;
  vp::allocate_arrays();
  rd::ensure_arrays();
  answer_type(false);
  ASSERT_TRUE(read("full.gsa", "t\n" + std_bank("BANK 150 20 2 CONST 1000 5 0 0 STD", 20)));
  EXPECT_EQ(vp::nombre_de_points[0], 20);
  EXPECT_EQ(vp::data_file[0].title, "full.gsa") << "a bank from 100 on keeps no label";

  // Banks beyond the free patterns stop at the last free one.
  std::string file = "t\n";
  for (int b = 12; b <= 14; ++b) file += "BANK " + std::to_string(b) + " 2 1 CONST 0 0 0 0 FXY\n1 2 3 4\n";
  answer_type(false);
  ASSERT_TRUE(read("many.gsa", file, 1));
  EXPECT_EQ(vp::pattern_count, 3);
  EXPECT_EQ(vp::data_file[1].title, "BANK_2") << "named by the pattern number";
  EXPECT_EQ(vp::data_file[2].title, "BANK_3");
  const auto boxes = lines_with("box ");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("increase MaxPatterns"), std::string::npos) << boxes[0];
}

// The library's GSAS reader gives every point of the real counts the same
// abscissa, count and standard deviation (its Sigma is a variance).
TEST_F(Gsas, RealCountsAgreeWithTheLibrary) {
  int n = 0;
  for (const char* file : {"pbso4_std.gsa", "pbso4_esd.gsa"}) {
    SCOPED_TRACE(file);
    const std::string name = std::string(BRTL_SOURCE_ROOT) + "/programs/vireo/tests/data/" + file;
    BRTL_Diffraction_Patterns::DIFFRACTION_PATTERN_TYPE p;
    BRTL_Diffraction_Patterns::Read_Pattern_File(name, p, "GSAS");
    ASSERT_FALSE(BRTL_Diffraction_Patterns::err_diffpatt) << BRTL_Diffraction_Patterns::err_diffpatt_mess.trimmed();
    answer_type(false);
    ASSERT_TRUE(read_file(name, 11));
    ++n;
    ASSERT_EQ(vp::pattern_count, n);
    ASSERT_EQ(vp::nombre_de_points[n - 1], p.Npts);
    ASSERT_EQ(p.Npts, 600);
    for (int i = 1; i <= p.Npts; ++i) {
      const auto k = static_cast<std::size_t>(i - 1);
      ASSERT_NEAR(x(n, i), p.X[k], 1e-4) << i;
      ASSERT_EQ(y(n, i), p.Y[k]) << i;
      ASSERT_NEAR(s(n, i), std::sqrt(p.Sigma[k]), 1e-3) << i;  // each bank in its own column
    }
    EXPECT_EQ(vp::data_file[n - 1].title, "BANK_" + std::to_string(n));
  }
}

class Isis : public Gsas {};

TEST_F(Isis, BanksScaledAndKeptApart) {
  // A pattern already loaded keeps its label and sigmas.
  answer_type(false);
  ASSERT_TRUE(read("one.gsa", "t\nBANK 1 2 1 CONST 0 0 0 0 FXY\n1 2 3 4\n"));
  const std::string file =
      "first line ignored\n"
      "BANK 1\n# a comment\n1000 0.5 0.01\n1010 0.6 0.02\n1030 0.7 0.03\n"
      "BANK 2\n2000 1.0 0.1\n2010 2.0 0.2\n"
      "BANK 3\n3000 3.0 0.3\n";
  ASSERT_TRUE(read("isis.dat", file, 0, 14));
  ASSERT_EQ(vp::pattern_count, 4);
  EXPECT_EQ(rd::nb_files, 4);
  EXPECT_EQ(vp::data_file[0].title, "BANK_1");
  const int points[] = {3, 2, 1};
  for (int p = 2; p <= 4; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(vp::nombre_de_points[p - 1], points[p - 2]);
    EXPECT_EQ(vp::data_file[p - 1].title, "BANK_" + std::to_string(p));
    EXPECT_EQ(vp::Jqx_format[p - 1], 14);
    EXPECT_TRUE(rd::raw_sigma[p - 1]);
  }
  EXPECT_FLOAT_EQ(x(2, 3), 1030.0f);
  EXPECT_FLOAT_EQ(y(2, 2), 600.0f);
  EXPECT_FLOAT_EQ(s(2, 2), 20.0f);
  EXPECT_FLOAT_EQ(y(3, 2), 2000.0f);
  EXPECT_FLOAT_EQ(s(3, 2), 200.0f);
  EXPECT_FLOAT_EQ(s(4, 1), 300.0f);
  EXPECT_FLOAT_EQ(s(1, 2), 2.0f) << "the first pattern's sigmas stay";
  EXPECT_TRUE(rd::x_is_tof);
  EXPECT_TRUE(rd::sigma_arays);
}

TEST_F(Isis, RalfBinsAndRefusals) {
  ASSERT_TRUE(read("ralf.dat", "h\nBANK 1 RALF\n100 1 0.1\n102 2 0.2\n106 3 0.3\n", 0, 14));
  ASSERT_EQ(vp::nombre_de_points[0], 2) << "the last point has no width";
  EXPECT_FLOAT_EQ(y(1, 1), 1000.0f / 2.0f);
  EXPECT_FLOAT_EQ(y(1, 2), 2000.0f / 4.0f);
  EXPECT_FLOAT_EQ(s(1, 2), 200.0f / 4.0f);

  struct Case {
    const char* text;
    const char* box;
  } cases[] = {
      {"h\n1 2 3\nBANK 1\n", "Data line before the first BANK line: 1 2 3"},
      {"h\nno banks\n", "file contains no data !!"},
      {"h\nBANK 1\n1 1 1\n2 2 2\n3 3 3\n", "! NPTS = 2. Please increase MaxPoints"},
  };
  vp::Max_Points = 2;
  vp::allocate_arrays();
  rd::ensure_arrays();
  vp::pattern_count = rd::nb_files = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    kit::test::clear_transcript();
    EXPECT_FALSE(read("bad.dat", c.text, 1, 14));
    EXPECT_EQ(vp::pattern_count, 0);
    const auto boxes = lines_with("box ");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(c.box), std::string::npos) << boxes[0];
  }
}

}  // namespace
