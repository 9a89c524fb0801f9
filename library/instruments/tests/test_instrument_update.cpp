#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "BRTL_QNL_Instrm_Data.h"
#include "brtl_units.h"

using namespace BRTL_QNL_Instrm_Data;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> lines_of(const std::string& p) {
  std::ifstream in(p);
  std::vector<std::string> v;
  std::string l;
  while (std::getline(in, l)) v.push_back(l);
  return v;
}

std::string trimmed(const std::string& s) { return std::string(brtl::trim_right(s)); }

const brtl::Mat3f kUB{{{0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, {0.7f, 0.8f, -0.9f}}};

}  // namespace

TEST(InstrumentUpdate, NeedsAnInstrument) {
  Current_Instrm_Set = false;
  std::ofstream("i.geo") << "WAVE 1.0\n";
  Init_Err_Instrm_Data();
  Update_Current_Instrm_UB("i.geo", kUB, 1.2f);
  EXPECT_EQ(err_instrm_mess.tstr(), " Current Instrument not set! (call subroutine: Read_Current_Instrm)");
  Set_Default_Instrument();
  Init_Err_Instrm_Data();
  Update_Current_Instrm_UB("none.geo", kUB, 1.2f);
  EXPECT_EQ(err_instrm_mess.tstr(), "Error opening the file: none.geo => ZERO lines found!");
}

TEST(InstrumentUpdate, AppendsWaveAndMatrixKeepsBackup) {
  Set_Default_Instrument();
  std::string longline = "INFO " + std::string(130, 'x');
  std::ofstream("i.geo") << "! WAVE in a comment\nWAVE_LIMITS 0.7 5.5\n" << longline << "\n";
  Init_Err_Instrm_Data();
  Update_Current_Instrm_UB("i.geo", kUB, 1.2345f);
  ASSERT_FALSE(err_instrm) << err_instrm_mess.tstr();
  auto v = lines_of("i.geo");
  ASSERT_EQ(v.size(), 8u);
  EXPECT_EQ(trimmed(v[0]), "! WAVE in a comment");
  EXPECT_EQ(v[2].size(), 120u);  // cut at 120
  EXPECT_EQ(trimmed(v[3]), "WAVE    1.23450");
  EXPECT_EQ(trimmed(v[4]), "UBMAT");
  EXPECT_EQ(trimmed(v[7]), "     0.699999988     0.800000012    -0.899999976");
  auto b = lines_of("i.geo.bak");
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(trimmed(b[1]), "WAVE_LIMITS 0.7 5.5");
  // no work file is left beside the instrument file
  int files = 0;
  for (auto& e : fs::directory_iterator(".")) files += e.is_regular_file();
  EXPECT_EQ(files, 2);
  EXPECT_TRUE(Current_Orient.Orient_Set);
  EXPECT_FLOAT_EQ(Current_Orient.Wave, 1.2345f);
}

TEST(InstrumentUpdate, ReplacesLinesInPlaceAndAppliesSetting) {
  Set_Default_Instrument();
  Current_Instrm.Setting = {{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}};
  std::ofstream("i.geo") << "NAME x\n   wave 0.5 old\nUBMAT\n1 0 0\n0 1 0\n0 0 1\nDET_OFF 0 0 0\n";
  Init_Err_Instrm_Data();
  Update_Current_Instrm_UB("i.geo", kUB, 2.0f);
  ASSERT_FALSE(err_instrm);
  auto v = lines_of("i.geo");
  ASSERT_EQ(v.size(), 7u);
  EXPECT_EQ(trimmed(v[1]), "wave    2.00000");
  EXPECT_EQ(trimmed(v[3]), "     0.100000001     0.200000003     0.300000012");
  EXPECT_EQ(trimmed(v[6]), "DET_OFF 0 0 0");
  // the orientation holds Setting x UB, the file UB as passed
  EXPECT_FLOAT_EQ(Current_Orient.UB[0][0], 0.4f);
  EXPECT_FLOAT_EQ(Current_Orient.UB[1][0], 0.1f);
  // a second update overwrites the backup
  Update_Current_Instrm_UB("i.geo", kUB, 3.0f);
  EXPECT_EQ(trimmed(lines_of("i.geo.bak")[1]), "wave    2.00000");
}

TEST(InstrumentUpdate, MatrixAtTheEndOfTheFileIsCompleted) {
  Set_Default_Instrument();
  std::ofstream("i.geo") << "WAVE 1\nUBMAT\n1 0 0\n";
  Update_Current_Instrm_UB("i.geo", kUB, 1.0f);
  auto v = lines_of("i.geo");
  ASSERT_EQ(v.size(), 5u);
  EXPECT_EQ(trimmed(v[4]), "     0.699999988     0.800000012    -0.899999976");
}

TEST(InstrumentUpdate, DefaultInstruments) {
  Current_Instrm.Rot_Order = "zyx";
  Current_Instrm.D_Min = 0.8f;
  Set_Default_Instrument(true);
  EXPECT_EQ(Current_Instrm.Name_Inst.tstr(), "LaueDiff");
  EXPECT_EQ(Current_Instrm.Wave_Min, 0.7f);
  EXPECT_EQ(Current_Instrm.Wave_Max, 5.5f);
  EXPECT_EQ(Current_Instrm.Alphas.n1, 1980);
  EXPECT_EQ(Current_Instrm.Alphas.n2, 2560);
  EXPECT_EQ(Current_Instrm.Rot_Order.tstr(), "zyx");
  EXPECT_EQ(Current_Instrm.D_Min, 0.8f);
  EXPECT_FLOAT_EQ(Current_Orient.Wave, 2.0f);
  Set_Default_Instrument(true, std::array<float, 2>{1.0f, 2.0f});
  EXPECT_EQ(Current_Instrm.Wave_Max, 2.0f);
  Set_Default_Instrument();
  EXPECT_EQ(Current_Instrm.Geom.tstr(), "4C-Diff High-Ch");
  EXPECT_EQ(Current_Instrm.Ang_Names[0].tstr(), "2Theta");
  EXPECT_EQ(Current_Instrm.Ang_Limits[0][1], 130.0f);
  EXPECT_EQ(Current_Instrm.Alphas.n1, 32);
  EXPECT_FLOAT_EQ(Current_Orient.UB[2][0], -0.1005396f);
  EXPECT_TRUE(Current_Instrm_Set);
}

// The instrument's description, its name and the comments of its file are
// text: a file whose texts read like numbers that are not finite ("Fe at
// inf K NaN") gets its new matrix and keeps its backup, and the keyword form
// of the instrument is written with them, each in place and no fault of the
// run (each was refused with status 1); a value that is not finite beside
// them is still a fault.
TEST(InstrumentUpdate, TextsOfNonFiniteWordsAreWrittenAsText) {
  struct Case {
    const char* what;
    std::function<void()> write;
    const char* file;
    std::vector<std::string> lines;  // lines of the file, trailing blanks removed
  };
  const auto update = [] {
    std::ofstream("t.geo") << "! NaN comment\nINFO Fe at inf K NaN\nNAME inf\nWAVE 1.0\n";
    Update_Current_Instrm_UB("t.geo", kUB, 1.5f);
  };
  const auto keywords = [] {
    Current_Instrm.Info = "Fe at inf K NaN";
    Current_Instrm.Name_Inst = "inf";
    brtl::units::OpenSpec spec;
    spec.status = brtl::units::Status::Replace;
    brtl::units::open(12, "k.geo", spec);
    Write_Current_Instrm(12, true);
    brtl::units::close(12);
  };
  const Case cases[] = {
      {"the updated file", update, "t.geo", {"! NaN comment", "INFO Fe at inf K NaN", "NAME inf", "WAVE    1.50000"}},
      {"its backup", update, "t.geo.bak", {"! NaN comment", "INFO Fe at inf K NaN", "NAME inf", "WAVE 1.0"}},
      {"the keyword form", keywords, "k.geo", {"INFO Fe at inf K NaN", "NAME inf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Set_Default_Instrument();
    Init_Err_Instrm_Data();
    brtl::units::clear_write_fault();
    fs::remove(c.file);
    c.write();
    EXPECT_FALSE(err_instrm) << err_instrm_mess.tstr();
    EXPECT_EQ(brtl::units::write_fault_message(), "");
    const auto v = lines_of(c.file);
    for (std::size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(i < v.size() ? trimmed(v[i]) : std::string(), c.lines[i]) << i;
  }
  // A distance that is not finite beside them is still a fault.
  Set_Default_Instrument();
  brtl::units::clear_write_fault();
  Current_Instrm.Dist_Det = std::nanf("");
  keywords();
  EXPECT_NE(brtl::units::write_fault_message().find("not finite"), std::string::npos)
      << brtl::units::write_fault_message();
  brtl::units::clear_write_fault();
}
