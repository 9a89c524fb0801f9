// Listings of one group: the full listing and the compact descriptions.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_records.h"
#include "BRTL_String_Utilities_files.h"
#include "brtl_units.h"
#include "mag_test_util.h"

using namespace magtest;

namespace {

class MagneticListing : public ::testing::Test {
 protected:
  void SetUp() override {
    use_shipped_data();
    M::Read_Magnetic_Data();
    ASSERT_FALSE(M::err_magdata) << M::err_magdata_mess.tstr();
  }
  void TearDown() override { brtl::env::clear_overrides(); }

  // The listing written by `body` to a file unit, as lines.
  template <class F>
  std::vector<std::string> listed(F body, const char* file = "list.txt") {
    int lun = 0;
    BRTL_String_Utilities::get_logunit(lun);
    brtl::units::OpenSpec spec;
    spec.status = brtl::units::Status::Replace;
    EXPECT_EQ(brtl::units::open(lun, file, spec), 0);
    body(lun);
    brtl::units::close(lun);
    std::ifstream in(file);
    std::vector<std::string> v;
    std::string l;
    while (std::getline(in, l)) v.push_back(l);
    return v;
  }
};

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& l : v) s += l + "\n";
  return s;
}

}  // namespace

TEST_F(MagneticListing, Type4GroupBothDescriptions) {
  // P_S1 (1.3), OG P_2s1: two operators, one site of two positions.
  const auto v = listed([](int lun) { M::write_magnetic_data(3, lun, nullptr, nullptr, std::nullopt, std::string("OG")); });
  const std::string s = joined(v);
  SCOPED_TRACE(s);
  ASSERT_GE(v.size(), 6u);
  EXPECT_EQ(v[0], " ");
  EXPECT_EQ(v[1], "");
  EXPECT_EQ(v[2], " Group Ordering Number (BNS):    3");
  EXPECT_EQ(v[3], "         Magnetic Group type:    4");
  EXPECT_EQ(v[4].size(), 98u);
  EXPECT_EQ(v[4], "      Magnetic Group Symbols: " + brtl::pad("BNS:1.3          P_S1", 34) +
                      brtl::pad(" OG:1.3.3        P_2s1", 34));
  EXPECT_NE(s.find("       OG-BNS transformation: "), std::string::npos);
  EXPECT_NE(s.find("\n   Belov-Neronova-Smirnova Description \n"), std::string::npos);
  EXPECT_NE(s.find("   Number of BNS operators:   2\n"), std::string::npos);
  EXPECT_NE(s.find("  Number of BNS lattice translations:   3\n"), std::string::npos);
  EXPECT_NE(s.find("   Opechowski-Guccione Description \n"), std::string::npos);
  EXPECT_NE(s.find("  Number of OG Wyckoff positions:   1\n"), std::string::npos);
  EXPECT_EQ(s.find("Number of BNS Wyckoff positions"), std::string::npos);  // kind OG: not the BNS sites
  EXPECT_NE(s.find("   Wyckoff site #  1:    2   2a\n"), std::string::npos);
  EXPECT_EQ(v.back(), "  ");
}

TEST_F(MagneticListing, CommonDescriptionAndOperatorLines) {
  // P-1 (2.4) with kind "OG": the kind is ignored below type 4.
  const auto v = listed([](int lun) { M::write_magnetic_data(4, lun, nullptr, nullptr, std::nullopt, std::string("OG")); });
  const std::string s = joined(v);
  SCOPED_TRACE(s);
  EXPECT_NE(s.find("\n   ------------------------- \n   Common BNS-OG Description \n   ------------------------- \n\n"),
            std::string::npos);
  EXPECT_NE(s.find("  Number of Wyckoff positions:   9\n"), std::string::npos);
  EXPECT_EQ(s.find("OG-BNS"), std::string::npos);
  // 8 operators (P2/m'... group 10.x): two lines of four, then "  " alone.
  int g8 = 0;
  for (int g = 1; g <= M::MAG_GROUP_COUNT && !g8; ++g)
    if (M::op_count(g) == 8 && M::mag_type(g) < 4 && !hex_family(g)) g8 = g;
  const auto w = listed([&](int lun) { M::write_magnetic_data(g8, lun); }, "l8.txt");
  int k = 0;
  while (k < static_cast<int>(w.size()) && w[k].rfind("   Number of operators:", 0) != 0) ++k;
  ASSERT_LT(k + 3, static_cast<int>(w.size()));
  EXPECT_EQ(w[k + 1].size(), 4u * 34u + 2u);
  EXPECT_EQ(w[k + 1].substr(0, 7), "   #  1");
  EXPECT_EQ(w[k + 2].substr(0, 7), "   #  5");
  EXPECT_EQ(w[k + 3], "  ");
  // Lattice vectors with a unit: one line each with the components.
  EXPECT_EQ(w[k + 5].substr(0, 9), "   #  1: ");
  EXPECT_EQ(w[k + 5].substr(29), "      1.0000  0.0000  0.0000");
}

TEST_F(MagneticListing, TransformedSettings) {
  const brtl::Mat3f I = M::mag_identity;
  const brtl::Vec3f zero{0, 0, 0};
  // The identity lists the same positions as the standard setting.
  const auto a = listed([&](int lun) { M::write_magnetic_data(4, lun); }, "a.txt");
  const auto b = listed([&](int lun) { M::write_magnetic_data(4, lun, &I, &zero); }, "b.txt");
  auto sites = [](const std::vector<std::string>& v) {
    std::vector<std::string> r;
    bool on = false;
    for (const auto& l : v) {
      if (l.find("Number of Wyckoff positions") != std::string::npos) on = true;
      if (on) r.push_back(l);
    }
    return r;
  };
  EXPECT_EQ(sites(a), sites(b));
  const std::string sb = joined(b);
  EXPECT_NE(sb.find("   Common BNS/OG Description in non-standard setting \n"), std::string::npos) << sb;
  EXPECT_NE(sb.find("   The operators are transformed from the standard setting to: "), std::string::npos);
  EXPECT_EQ(sb.find("Number of operators"), std::string::npos);
  // trn without orig: the standard setting.
  const auto c = listed([&](int lun) { M::write_magnetic_data(4, lun, &I, nullptr); }, "c.txt");
  EXPECT_EQ(c, a);
  // A shift of origin moves the constant parts, reduced into [0,1).
  const brtl::Vec3f half{0.5f, 0, 0};
  const auto d = listed([&](int lun) { M::write_magnetic_data(4, lun, &I, &half); }, "d.txt");
  EXPECT_NE(joined(d).find("1/2"), std::string::npos);
  // A singular matrix: one message on the standard output, nothing on the unit.
  const brtl::Mat3f Z{};
  const auto e = listed([&](int lun) { M::write_magnetic_data(4, lun, &Z, &zero); }, "e.txt");
  EXPECT_TRUE(e.empty());
}

TEST_F(MagneticListing, SummaryAndRecords) {
  const auto v = listed([](int lun) { M::write_magnetic_group_summary(3, lun); });
  ASSERT_GE(v.size(), 4u);
  EXPECT_EQ(v[0], "Group Number:    3 BNS:1.3 P_S1  OG:1.3.3 P_2s1");
  EXPECT_EQ(v[1], "Group Type:    4");
  EXPECT_EQ(v[3], "# Operators:   2");
  const std::string s = joined(v);
  EXPECT_NE(s.find("# Operators (OG) :   2\n"), std::string::npos) << s;
  EXPECT_NE(s.find("# Wyckoff sites (OG):   1\n"), std::string::npos);
  const auto w = listed([](int lun) { M::write_magnetic_group_summary(1, lun); }, "s1.txt");
  EXPECT_EQ(joined(w).find("(OG)"), std::string::npos);
  EXPECT_EQ(w[2], "# Operators:   1");

  int lun = 0;
  BRTL_String_Utilities::get_logunit(lun);
  brtl::units::OpenSpec spec;
  spec.status = brtl::units::Status::Replace;
  spec.form = brtl::units::Form::Unformatted;
  ASSERT_EQ(brtl::units::open(lun, "rec.bin", spec), 0);
  M::write_magnetic_group_records(3, lun);
  brtl::units::rewind(lun);
  std::vector<std::vector<unsigned char>> recs;
  std::vector<unsigned char> r;
  while (brtl::units::read_record(lun, r) == 0) recs.push_back(r);
  brtl::units::close(lun);
  // num, type, BNS text, OG text, transformation, op count, 2 operators,
  // lattice count, 3 vectors, site count, site, 2 positions, then the OG part.
  ASSERT_EQ(recs.size(), 4u + 1u + 1u + 2u + 1u + 3u + 1u + 1u + 2u + (1u + 2u + 1u + 3u + 1u + 1u + 2u));
  EXPECT_EQ(recs[0], (std::vector<unsigned char>{3, 0, 0, 0}));
  EXPECT_EQ(std::string(recs[2].begin(), recs[2].end()), "BNS:1.3          P_S1             ");
  EXPECT_EQ(recs[6].size(), 30u);
  EXPECT_EQ(recs[13].size(), 9u);
  EXPECT_EQ(recs[14].size(), 35u);
}

// Without a unit the listing goes to the standard output, positions three to
// a line; the last line stays open when the last site's count is not a
// multiple of three.  The mx, my, mz switch changes the moment parts.
TEST_F(MagneticListing, StandardOutputAndMomentLetters) {
  ::testing::internal::CaptureStdout();
  M::write_magnetic_data(4);  // P-1: last site (i) of two positions
  brtl::units::flush(brtl::units::stdout_unit);
  const std::string out = ::testing::internal::GetCapturedStdout();
  ASSERT_FALSE(out.empty());
  EXPECT_NE(out.back(), '\n');
  EXPECT_NE(out.find("   #  1:                       (x,y,z;u,v,w)   #  2:"), std::string::npos) << out;
  std::printf("\n");
  M::use_mxmymz_symbols = true;
  const auto v = listed([](int lun) { M::write_magnetic_data(4, lun); });
  M::use_mxmymz_symbols = false;
  EXPECT_NE(joined(v).find("mx"), std::string::npos) << joined(v);
}
