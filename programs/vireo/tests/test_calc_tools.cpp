// The crystallographic tools and the instrumental resolution of the
// plotting program: the hkl list against python3-cctbx, the space-group
// console, the cell volume, the IRF reader and the resolution curves.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "calculations/calculations.h"
#include "calculations/hkl.h"
#include "calculations/irf.h"
#include "calculations/tables.h"
#include "fitting/tch.h"
#include "plotting/plotting.h"
#include "shell/shell.h"
#include "shell/state_aliases.h"
#include "brtl_test_run.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "vireo_fixture.h"

namespace {

namespace vp = vireo::vireo_params;
namespace calc = vireo::calculations;
namespace pl = vireo::plotting;
constexpr int kItemDialog = 29900;
using Answer = kit::test::Answer;

class CalcTools : public vireo_test::ReaderStore {
 protected:
  void SetUp() override {
    ReaderStore::SetUp();
    in_folder_ = std::make_unique<vireo_test::InFolder>(dir_);
    calc::hkl_init_done = false;
    calc::hkl_lambda = 0;
    calc::hkl_spg_number = 0;
    calc::cell_params = {0, 0, 0, 0, 0, 0};
    calc::spg = {};
    calc::ireso = 0;
    calc::irf = {};
    calc::irf_defined = false;
    calc::nb_points_ireso_4 = 0;
    calc::u_inst = calc::v_inst = calc::w_inst = calc::x_inst = calc::y_inst = calc::z_inst = 0;
    calc::fit_links = {};
    calc::cw_value_standin = {};
    calc::cw_code_standin = {};
    calc::multi_bank = false;
    calc::bank_number = 1;
    calc::diffractometer_preset = 0;
    pl::data_tof = false;
    pl::data_2theta = true;
  }
  void TearDown() override {
    in_folder_.reset();
    ReaderStore::TearDown();
  }
  std::unique_ptr<vireo_test::InFolder> in_folder_;
};

// The hkl dialog's fields: title, a, b, c, alpha, beta, gamma, wavelength,
// 2theta_min, 2theta_max (field ids 2, 4, ..., 20), the group list (22).
void answer_hkl(const std::vector<std::string>& values, int group, int press = 23) {
  std::vector<std::pair<int, std::string>> set;
  for (std::size_t i = 0; i < values.size(); ++i) set.emplace_back(2 + 2 * static_cast<int>(i), values[i]);
  if (group > 0) set.emplace_back(22, std::to_string(group));
  kit::test::queue_dialog(kItemDialog, set, press);
}

struct Ref {
  int h, k, l, mult;
  float stl, d, tt;
};

std::vector<Ref> read_report(const std::string& file, int& count) {
  std::ifstream in(file);
  std::vector<Ref> out;
  count = -1;
  bool body = false;
  for (std::string l; std::getline(in, l);) {
    if (l.rfind(" > Number of reflexions:", 0) == 0) count = std::stoi(l.substr(25));
    if (l.rfind("          h   k   l", 0) == 0) {
      body = true;
      continue;
    }
    if (!body || l == " ") continue;
    std::istringstream s(l);
    int n = 0;
    Ref r{};
    s >> n >> r.h >> r.k >> r.l >> r.mult >> r.stl >> r.d >> r.tt;
    out.push_back(r);
  }
  return out;
}

struct OracleCase {
  std::vector<std::string> fields;  // the dialog's values
  int group = 0;
  std::map<std::tuple<int, int, int>, int> orbit_of;  // index triple -> reference row
  std::vector<std::pair<int, float>> rows;            // multiplicity, d
};

std::map<std::string, OracleCase> oracle() {
  std::ifstream in(std::string(BRTL_SOURCE_ROOT) + "/programs/vireo/tests/data/hkl.oracle");
  std::map<std::string, OracleCase> cases;
  OracleCase* c = nullptr;
  for (std::string line; std::getline(in, line);) {
    std::istringstream s(line);
    std::string w;
    s >> w;
    if (w == "case") {
      std::string name, symbol, a, b, cc, al, be, ga, lam, t0, t1;
      s >> name >> a >> b >> cc >> al >> be >> ga >> symbol >> lam >> t0 >> t1;
      c = &cases[name];
      c->fields = {name, a, b, cc, al, be, ga, lam, t0, t1};
    } else if (w == "ref" && c) {
      int h, k, l, m;
      float d;
      s >> h >> k >> l >> m >> d;
      c->rows.emplace_back(m, d);
    } else if (w == "o" && c) {
      int h, k, l;
      s >> h >> k >> l;
      c->orbit_of[{h, k, l}] = static_cast<int>(c->rows.size()) - 1;
    }
  }
  cases["Si"].group = 227;
  cases["P21c"].group = 14;
  return cases;
}

// Si (Fd-3m) and a P 21/c cell: every reflection of cctbx once, with its
// multiplicity and d, in increasing sin(theta)/lambda, 2theta from the
// wavelength; the list file repeats the 2theta and indices.
TEST_F(CalcTools, HklListMatchesCctbx) {
  for (const auto& [name, c] : oracle()) {
    SCOPED_TRACE(name);
    answer_hkl(c.fields, c.group);
    kit::test::queue_answer(Answer::OK);
    calc::hkl_generation();
    int count = 0;
    const auto refs = read_report(path("gen_hkl.out"), count);
    ASSERT_EQ(count, static_cast<int>(c.rows.size()));
    ASSERT_EQ(refs.size(), c.rows.size());
    std::set<int> seen;
    float last = 0;
    const float lambda = std::stof(c.fields[7]);
    for (const auto& r : refs) {
      const auto it = c.orbit_of.find({r.h, r.k, r.l});
      ASSERT_NE(it, c.orbit_of.end()) << r.h << " " << r.k << " " << r.l;
      EXPECT_TRUE(seen.insert(it->second).second) << "listed twice: " << r.h << r.k << r.l;
      EXPECT_EQ(r.mult, c.rows[it->second].first);
      EXPECT_NEAR(r.d, c.rows[it->second].second, 6e-5);
      EXPECT_GE(r.stl, last);
      last = r.stl;
      EXPECT_NEAR(r.tt, 2.0 * std::asin(lambda / (2.0 * c.rows[it->second].second)) * 180.0 / M_PI, 2e-3);
    }
    const auto list = read_lines(path("gen_hkl_out.txt"));
    ASSERT_EQ(list.size(), 15u + refs.size());
    EXPECT_EQ(list[0], "!HKL list generation:");
    EXPECT_EQ(list[13], "!         2theta(deg)    h   k   l");
    EXPECT_EQ(list[15], vireo_test::printf_line("%7.3f   (%4d%4d%4d)", refs[0].tt, refs[0].h, refs[0].k, refs[0].l));
  }
}

// The report's header, the cell made cubic for group 225 and the range
// rules; the dialog reopens with the values of the last run.
TEST_F(CalcTools, HklHeaderCellConstraintsAndRange) {
  answer_hkl({"Al", "4.05", "3.0", "7.0", "80", "90", "100", "1.540598", "50", "0"}, 225);
  kit::test::queue_answer(Answer::OK);
  calc::hkl_generation();
  EXPECT_FLOAT_EQ(calc::hkl_cell[1], 4.05f);
  EXPECT_FLOAT_EQ(calc::hkl_cell[2], 4.05f);
  EXPECT_FLOAT_EQ(calc::hkl_cell[3], 90.0f);
  EXPECT_FLOAT_EQ(calc::hkl_2theta_min, 50.0f);
  EXPECT_FLOAT_EQ(calc::hkl_2theta_max, 180.0f);
  const auto r = read_lines(path("gen_hkl.out"));
  ASSERT_GE(r.size(), 16u);
  EXPECT_EQ(r[0], " HKL list generation:");
  EXPECT_EQ(r[3], " Title:       Al" + std::string(30, ' '));
  EXPECT_EQ(r[4], " Wavelength:     1.54060");
  EXPECT_EQ(r[6], " 2theta_max:   180.00000");
  EXPECT_EQ(r[8], " Cell parameters:    4.05000   4.05000   4.05000");
  // (111) and (200) lie below 50 degrees: the list starts at (220).
  EXPECT_EQ(r[15].substr(0, 25), "     1    2   2   0    12");
  int count = 0;
  const auto last = read_report(path("gen_hkl.out"), count);
  ASSERT_FALSE(last.empty());
  // A 2theta of 180 is reached: the last line is at most 180.000.
  EXPECT_LE(last.back().tt, 180.0f);
  EXPECT_EQ(lines_with("box ").back().find("hkl list stored in the ") != std::string::npos, true);

  // Second run, OK without typing: the first run's values come back (the
  // group too); a reversed range becomes 0 to 180.
  kit::test::queue_dialog(kItemDialog, {{18, "60"}, {20, "40"}}, 23);
  kit::test::queue_answer(Answer::OK);
  calc::hkl_generation();
  EXPECT_EQ(calc::hkl_spg_number, 225);
  EXPECT_FLOAT_EQ(calc::hkl_cell[0], 4.05f);
  EXPECT_FLOAT_EQ(calc::hkl_2theta_min, 0.0f);
  EXPECT_FLOAT_EQ(calc::hkl_2theta_max, 180.0f);
  // A cancelled dialog writes nothing.
  answer_hkl({}, 0, 24);
  std::filesystem::remove(path("gen_hkl.out"));
  calc::hkl_generation();
  EXPECT_FALSE(std::filesystem::exists(path("gen_hkl.out")));
}

TEST_F(CalcTools, HklEmptyOrBadFieldEndsSilently) {
  const std::vector<std::vector<std::string>> cases = {
      {"t", "", "5", "5", "90", "90", "90", "1.54", "0", "90"},
      {"t", "5", "5", "5", "90", "90", "90", "0", "0", "90"},
      {"t", "5", "x", "5", "90", "90", "90", "1.54", "0", "90"},
  };
  for (const auto& values : cases) {
    answer_hkl(values, 1);
    calc::hkl_generation();
    EXPECT_FALSE(std::filesystem::exists(path("gen_hkl.out")));
  }
  EXPECT_TRUE(lines_with("box ").empty());
}

// The cell in the headers as free fields (an edge of 1000 A filled f10.5
// and ran into the one before it); a list that cannot be written is said
// with its name and shown as stored by no box (it was).
TEST_F(CalcTools, HklHeaderOfALargeCellAndAListThatCannotBeWritten) {
  answer_hkl({"big", "5", "1000", "1000", "90", "90", "90", "1.54", "0", "2"}, 1);
  kit::test::queue_answer(Answer::OK);
  calc::hkl_generation();
  const auto r = read_lines(path("gen_hkl.out"));
  ASSERT_GE(r.size(), 10u);
  EXPECT_EQ(r[8], " Cell parameters:    5.00000 1000.00000 1000.00000");
  const auto l = read_lines(path("gen_hkl_out.txt"));
  ASSERT_GE(l.size(), 10u);
  EXPECT_EQ(l[8], "!Cell parameters:    5.00000 1000.00000 1000.00000");

  if (!brtl_test::make_full_device(path("gen_hkl_out.txt"))) GTEST_SKIP() << "no device node can be made here";
  kit::test::clear_transcript();
  answer_hkl({"Al", "4.05", "4.05", "4.05", "90", "90", "90", "1.540598", "0", "90"}, 225);
  kit::test::queue_answer(Answer::OK);
  calc::hkl_generation();
  const auto b = lines_with("box ");
  ASSERT_FALSE(b.empty());
  EXPECT_NE(b.back().find(" ! The file " + path("gen_hkl_out.txt") + " cannot be written: No space left on device !"), std::string::npos)
      << b.back();
  for (const auto& line : b) EXPECT_EQ(line.find("hkl list stored"), std::string::npos) << line;
  EXPECT_TRUE(std::filesystem::is_character_file(path("gen_hkl_out.txt")));  // not replaced by a rename
}

// A cell too large for the range is refused with a message, not allocated.
TEST_F(CalcTools, HklTooManyReflexionsIsRefused) {
  answer_hkl({"big", "900", "900", "900", "90", "90", "90", "0.5", "0", "180"}, 1);
  kit::test::queue_answer(Answer::OK);
  calc::hkl_generation();
  EXPECT_FALSE(std::filesystem::exists(path("gen_hkl.out")));
  EXPECT_NE(lines_with("box ").back().find("Too many reflexions"), std::string::npos);
}

TEST_F(CalcTools, CellVolume) {
  struct Case {
    std::vector<std::string> v;
    const char* volume;
  };
  const Case cases[] = {{{"10", "10", "10", "90", "90", "90"}, "1000.000"},
                        {{"3", "3", "5", "90", "90", "120"}, "38.971"}};
  for (const auto& c : cases) {
    std::vector<std::pair<int, std::string>> set;
    for (int i = 0; i < 6; ++i) set.emplace_back(2 + 2 * i, c.v[i]);
    kit::test::queue_dialog(kItemDialog, set, 13);
    kit::test::queue_answer(Answer::OK);
    calc::uc_volume();
    const std::string box = lines_with("box ").back();
    EXPECT_NE(box.find(">>>> VOLUME (A3) = " + std::string(15 - std::string(c.volume).size(), ' ') + c.volume),
              std::string::npos)
        << box;
  }
  // From the menu, with its log line.
  vp::settings.log_switch = true;
  vp::log_file_path = path("vireo.log");
  kit::test::queue_dialog(kItemDialog, {}, 13);
  kit::test::queue_answer(Answer::OK);
  EXPECT_EQ(vireo::rw_control(1007), 1);
  EXPECT_NE(lines_with("box ").back().find(">>>> VOLUME (A3) =          38.971"), std::string::npos);
  EXPECT_EQ(read_lines(path("vireo.log")).back(), "> Unit cell volume calculation");
  vp::settings.log_switch = false;
  // A cancelled dialog and a zero length show nothing.
  kit::test::queue_dialog(kItemDialog, {}, 14);
  calc::uc_volume();
  kit::test::queue_dialog(kItemDialog, {{2, "0"}}, 13);
  calc::uc_volume();
  EXPECT_EQ(lines_with("box ").size(), 3u);
}

// Two symbols typed in a row: the description window is renewed with the
// group's listing and its extinctions; an empty line closes both windows.
// The descriptions go through a work file of the run's own: a file
// "sg.out" of the user's folder stays as it was.
TEST_F(CalcTools, SpaceGroupConsole) {
  std::ofstream(path("sg.out")) << "the user's own notes\n";
  kit::test::queue_line("P 21/c");
  kit::test::queue_line("225");
  kit::test::queue_line("");
  std::vector<std::string> first;
  calc::get_spg_info("");
  EXPECT_EQ(calc::spg.Number, 225);
  EXPECT_EQ(read_lines(path("sg.out")), std::vector<std::string>{"the user's own notes"});
  std::filesystem::remove(path("sg.out"));
  EXPECT_FALSE(realwin::window_exists(calc::spg_console));
  EXPECT_FALSE(realwin::window_exists(calc::spg_window));
  // The listing went through the window before it closed.
  bool listed = false;
  for (const auto& l : kit::test::transcript_lines())
    if (l.find("F m -3 m") != std::string::npos) listed = true;
  EXPECT_TRUE(listed);

  // The PCR group is described when defined, and "sg.out" stays.
  calc::get_spg_info("PCR");
  EXPECT_TRUE(std::filesystem::exists(path("sg.out")));
  calc::spg = {};
  std::filesystem::remove(path("sg.out"));
  calc::get_spg_info("PCR");
  EXPECT_FALSE(std::filesystem::exists(path("sg.out")));
}

// ---- IRF files ----

void irf_file(const std::string& name, const std::string& text) {
  std::ofstream(name) << text;
  calc::irf_file = name;
}

TEST_F(CalcTools, IrfKeywordFileAngleDispersive) {
  irf_file("a.irf",
           "Title line\n! comment\nJOBT  xray\n  WAVE 1.5406 1.5444 0.5\nASYM 0.02 0.03\nRKK 0.1\n"
           "0.01 -0.02 0.03 0.1 0.2 0.3\nignored 1 2 3\n");
  calc::ireso = -1;
  calc::fit_links.cw_clear_dgamma = [] { calc::cw_value_standin[0] = 99; };
  calc::read_irf_file("yes");
  ASSERT_TRUE(vp::lecture_ok);
  EXPECT_FLOAT_EQ(calc::u_inst, 0.01f);
  EXPECT_FLOAT_EQ(calc::z_inst, 0.3f);
  EXPECT_FLOAT_EQ(calc::wave_lambda2, 1.5444f);
  EXPECT_FLOAT_EQ(calc::wave_ratio, 0.5f);
  EXPECT_FLOAT_EQ(calc::cw_value(2), 0.02f);
  EXPECT_FLOAT_EQ(calc::cw_value(4), 0.01f);
  EXPECT_FLOAT_EQ(calc::cw_value(8), 0.1f);  // Eta0 takes X for IRESO -1
  EXPECT_FLOAT_EQ(calc::cw_value(9), 0.2f);
  EXPECT_EQ(calc::cw_value_standin[0], 99);
  EXPECT_TRUE(calc::irf_defined);
  EXPECT_TRUE(calc::irf.has_rkk);
  const auto w = text_of(calc::irf_window);
  ASSERT_GE(w.size(), 15u);
  EXPECT_EQ(w[0], " => Instrumental Resolution read from file: a.irf");
  EXPECT_EQ(w[2], " WAVE    1.54060   1.54440   0.50000");
  EXPECT_EQ(w[3], " JOBT xray");
  EXPECT_EQ(w[4], " RKK  0.1");
  EXPECT_EQ(w[5], " ASYM     0.0200    0.0300");
  EXPECT_EQ(w[7], " => The resolution function is IRESOL:  -1");
  EXPECT_EQ(w.back(), "    0.01000   -0.02000    0.03000    0.10000    0.20000    0.30000");
}

TEST_F(CalcTools, IrfTables) {
  // A WAVE line: the count is the next line; without: the first
  // non-comment line.
  irf_file("t.irf", "title\n! c\nWAVE 1.54\n3\n10 0.1 0.01\n20 0.2 0.02\n30 0.3 0.03 9 9\n");
  calc::ireso = 8;
  calc::read_irf_file("no");
  ASSERT_TRUE(vp::lecture_ok);
  EXPECT_EQ(calc::nb_points_ireso_4, 3);
  EXPECT_FLOAT_EQ(calc::HL_IRESO_4[2], 0.03f);
  EXPECT_FLOAT_EQ(calc::wave_lambda1, 1.54f);
  EXPECT_FLOAT_EQ(calc::wave_ratio, 1.0f);

  struct Bad {
    std::string text;
    std::string message;
  };
  const std::vector<Bad> bad = {
      {"title\nWAVE 1.54\n! count is a comment\n1\n10 1 1\n", "Problem reading number of points in b.irf file "},
      {"title\n2\n10 0.1 0.01\n20 x 0.02\n", "Problem reading values of HG,HL in b.irf file "},
      {"title\n! only comments\n", "Problem reading b.irf file "},
      {"title\n101\n", "! Too many points in b.irf file (at most 100) !"},
  };
  for (const auto& b : bad) {
    irf_file("b.irf", b.text);
    calc::ireso = 4;
    kit::test::queue_answer(Answer::OK);
    calc::read_irf_file("yes");
    EXPECT_FALSE(vp::lecture_ok);
    EXPECT_NE(lines_with("box ").back().find("text=\"" + std::string(brtl::trim_right(b.message)) + "\""),
              std::string::npos)
        << lines_with("box ").back();
  }
  // The earlier table stays.
  EXPECT_EQ(calc::nb_points_ireso_4, 3);
}

TEST_F(CalcTools, IrfTimeOfFlightBanks) {
  const std::string two_banks =
      "title\nJOBT tof\nSIGMA  1 2 3\nGAMMA  4 5 6\nALFBE 0.1 0.2 0.3 0.4\nD2TOF 7000\nEND\n"
      "SIGMA  11 12 13\nGAMMA  14 15 16\nALFBE 1.1 1.2 1.3 1.4\nEND\n";
  pl::data_tof = true;
  pl::data_2theta = false;
  calc::multi_bank = true;
  calc::bank_number = 2;
  irf_file("tof.irf", two_banks);
  calc::ireso = 5;
  calc::read_irf_file("yes");
  ASSERT_TRUE(vp::lecture_ok);
  EXPECT_FLOAT_EQ(calc::irf.sigma[2], 13.0f);
  EXPECT_FLOAT_EQ(calc::tof_value(5), 13.0f);
  EXPECT_FLOAT_EQ(calc::irf.alfbe[3], 1.4f);
  EXPECT_FLOAT_EQ(calc::tof_dtt1(), 7000.0f);
  const auto w = text_of(calc::irf_window);
  EXPECT_EQ(w[w.size() - 2], "       1.10000       1.20000       1.30000       1.40000");

  calc::bank_number = 3;
  kit::test::queue_answer(Answer::OK);
  calc::read_irf_file("yes");
  EXPECT_FALSE(vp::lecture_ok);
  EXPECT_NE(lines_with("box ").back().find("! NO IRF defined for the BANK #3 in the tof.irf IRF file !"),
            std::string::npos);
}

TEST_F(CalcTools, IrfEdgeCases) {
  // A values line first (no keywords): U ... Z only, no description items.
  irf_file("v.irf", "title\n1 2 3 4 5 6\nASYM 7 8\n");
  calc::ireso = 1;
  calc::cw_value_standin = {};
  calc::read_irf_file("yes");
  EXPECT_TRUE(vp::lecture_ok);
  EXPECT_FLOAT_EQ(calc::y_inst, 5.0f);
  EXPECT_FALSE(calc::irf.has_asym);
  EXPECT_FLOAT_EQ(calc::cw_value(2), 0.0f);
  EXPECT_FLOAT_EQ(calc::cw_value(8), 0.0f);  // Eta0 only for IRESO -1
  // IRESO 0: the title only, no window.
  irf_file("z.irf", "title\n0.1 0.2 0.3 0.4 0.5 0.6\n");
  calc::ireso = 0;
  calc::u_inst = 0;
  calc::irf_window = 0;
  calc::read_irf_file("yes");
  EXPECT_TRUE(vp::lecture_ok);
  EXPECT_FLOAT_EQ(calc::u_inst, 0.0f);
  EXPECT_EQ(calc::irf_window, 0);
  // A blank line before the values is the values line: it fails.
  irf_file("blank.irf", "title\n\n0.1 0.2 0.3 0.4 0.5 0.6\n");
  calc::ireso = 1;
  kit::test::queue_answer(Answer::OK);
  calc::read_irf_file("yes");
  EXPECT_FALSE(vp::lecture_ok);
  EXPECT_NE(lines_with("box ").back().find("text=\"Problem reading blank.irf file\""), std::string::npos);
  // A file removed since it was chosen is reported and changes nothing.
  calc::irf_file = path("gone.irf");
  calc::u_inst = 5;
  kit::test::queue_answer(Answer::OK);
  calc::read_irf_file("yes");
  EXPECT_FALSE(vp::lecture_ok);
  EXPECT_FLOAT_EQ(calc::u_inst, 5.0f);
  EXPECT_NE(lines_with("box ").back().find("gone.irf"), std::string::npos);
}

// The whole command: file dialog, IRESO dialog (IRESO 5 switches the data
// to time of flight), reading.
TEST_F(CalcTools, SelectIrfFileChain) {
  irf_file("c.irf", "title\nSIGMA 1 2 3\n");
  kit::test::queue_file(path("c.irf"));
  kit::test::queue_dialog(kItemDialog, {{6, "1"}}, 8);
  calc::select_irf_file("");
  EXPECT_EQ(calc::ireso, 5);
  EXPECT_TRUE(pl::data_tof);
  EXPECT_FLOAT_EQ(calc::irf.sigma[1], 2.0f);
  // Cancel of the IRESO dialog: ireso 0, nothing read.
  kit::test::queue_file(path("c.irf"));
  kit::test::queue_dialog(kItemDialog, {}, 9);
  calc::select_irf_file("");
  EXPECT_EQ(calc::ireso, 0);
}

// ---- resolution curves ----

std::vector<std::pair<float, std::string>> samples(const std::vector<std::string>& lines) {
  std::vector<std::pair<float, std::string>> out;
  for (const auto& l : lines)
    if (!l.empty() && l[0] != '!') out.emplace_back(std::stof(l.substr(0, 7)), l.substr(7));
  return out;
}

TEST_F(CalcTools, CagliotiCurve) {
  // U = V = Z = 0, W = 0.01: 0.1 at every angle; 10.7 to 12.9 samples 10, 11, 12.
  kit::test::queue_dialog(kItemDialog, {{2, "0"}, {4, "0"}, {6, "0.01"}, {8, "0"}, {10, "10.7"}, {12, "12.9"}}, 13);
  kit::test::queue_answer(Answer::OK);
  calc::fwhm_calculation();
  const auto l = read_lines(path("caglioti.xy"));
  ASSERT_EQ(l.size(), 6u);
  EXPECT_EQ(l[0], "! Instrumental resolution fonction: U =  0.0000 V =  0.0000 W =  0.0100 Z =  0.0000");
  EXPECT_EQ(l[2], "!   10.7   1.0  12.9");
  EXPECT_EQ(l[3], "  10.00   0.1000");
  EXPECT_EQ(l[5], "  12.00   0.1000");
  EXPECT_TRUE(calc::caglioti_curve_on);
  EXPECT_EQ(vp::nb_patterns, 1);
  EXPECT_FLOAT_EQ(calc::cw_value(6), 0.01f);

  // A negative square stops the curve with a "problem" line.
  kit::test::queue_dialog(kItemDialog, {{2, "0"}, {4, "-1"}, {6, "0.01"}, {8, "0"}, {10, "10"}, {12, "20"}}, 13);
  for (int i = 0; i < 2; ++i) kit::test::queue_answer(Answer::OK);
  calc::fwhm_calculation();
  const auto p = read_lines(path("caglioti.xy"));
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[3], "  10.00 problem");
}

// A parameter its header field cannot hold (W = 100 in f7.4): the curve
// file is refused, the old one stays, the box says why and never that the
// curve is stored, and no curve is loaded; the run's fault is kept.  The
// IRF files (three at once) the same way.
TEST_F(CalcTools, ACurveFileRefusedIsNotSaidStored) {
  struct Case {
    const char* what;
    std::function<void()> run;
    std::string file;
    std::string reason;
  };
  const Case cases[] = {
      {"Caglioti", [] {
         kit::test::queue_dialog(kItemDialog, {{2, "0"}, {4, "0"}, {6, "100"}, {8, "0"}, {10, "10"}, {12, "12"}}, 13);
         calc::fwhm_calculation();
       }, "caglioti.xy", "line 1, item 13: a number too wide for its field (*******)"},
      {"IRF", [] {
         calc::ireso = 1;
         kit::test::queue_dialog(kItemDialog,
                                 {{2, "0.004"}, {4, "-0.003"}, {6, "100"}, {8, "0.01"}, {10, "0.02"}, {12, "0"},
                                  {14, "20"}, {16, "30"}},
                                 17);
         calc::irf_calculation();
       }, "IRF_HG.xy", "line 6, item 10: a number too wide for its field (*******)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write(c.file, "old\n");
    brtl::units::clear_write_fault();
    kit::test::clear_transcript();
    kit::test::queue_answer(Answer::OK);
    vp::nb_patterns = 0;
    c.run();
    EXPECT_EQ(read_lines(path(c.file)), std::vector<std::string>{"old"});
    const auto boxes = lines_with("box ");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("! Cannot write the file " + c.file + ": " + c.reason + " !"), std::string::npos) << boxes[0];
    EXPECT_EQ(vp::nb_patterns, 0);
    EXPECT_TRUE(brtl::units::write_fault());
    EXPECT_EQ(kit::test::pending_answers(), 0u);
    brtl::units::clear_write_fault();
  }
}

TEST_F(CalcTools, IrfCurvesAgainstFormulas) {
  calc::ireso = 1;
  kit::test::queue_dialog(kItemDialog,
                          {{2, "0.004"}, {4, "-0.003"}, {6, "0.002"}, {8, "0.01"}, {10, "0.02"}, {12, "0"},
                           {14, "20"}, {16, "30"}},
                          17);
  kit::test::queue_answer(Answer::OK);
  calc::irf_calculation();
  const auto hg = samples(read_lines(path("IRF_HG.xy")));
  const auto hl = samples(read_lines(path("IRF_HL.xy")));
  const auto pv = samples(read_lines(path("IRF_Hpv.xy")));
  ASSERT_EQ(hg.size(), 11u);
  ASSERT_EQ(pv.size(), 11u);
  for (std::size_t i = 0; i < hg.size(); ++i) {
    const double t = hg[i].first * M_PI / 360.0, tn = std::tan(t);
    const double g = std::sqrt(0.004 * tn * tn - 0.003 * tn + 0.002);
    const double l = 0.01 * tn + 0.02 / std::cos(t);
    EXPECT_NEAR(std::stod(hg[i].second), g, 6e-5);
    EXPECT_NEAR(std::stod(hl[i].second), l, 6e-5);
    const double h = std::pow(std::pow(g, 5) + 2.69269 * std::pow(g, 4) * l + 2.42843 * std::pow(g, 3) * l * l +
                                  4.47163 * g * g * std::pow(l, 3) + 0.07842 * g * std::pow(l, 4) + std::pow(l, 5),
                              0.2);
    EXPECT_NEAR(std::stod(pv[i].second), h, 6e-5);
  }
  EXPECT_EQ(read_lines(path("IRF_HG.xy"))[5], "!      U =  0.0040;  V = -0.0030;  W =  0.0020");
  EXPECT_EQ(vp::nb_patterns, 3);
  EXPECT_TRUE(calc::irf_defined);
}

TEST_F(CalcTools, WidthHelpers) {
  // HL = 0 gives HG, HG = 0 gives HL.
  EXPECT_NEAR(calc::tch_total_width(0.2f, 0.0f), 0.2f, 1e-6);
  EXPECT_NEAR(calc::tch_total_width(0.0f, 0.3f), 0.3f, 1e-6);
  // IRESO -1 with eta 0: HL = 0 and HG = H.
  calc::ireso = -1;
  calc::u_inst = 0, calc::v_inst = 0, calc::w_inst = 0.04f;
  vireo::cw_diffraction_pv::eta_cur = 0;
  vireo::cw_diffraction_pv::tch_fwhm = 7, vireo::cw_diffraction_pv::tch_hl = 8;
  float hg = 0, hl = 1;
  calc::calcul_hg_hl(40, hg, hl);
  EXPECT_NEAR(hl, 0.0f, 1e-5);
  EXPECT_NEAR(hg, 0.2f, 1e-5);
  EXPECT_EQ(vireo::cw_diffraction_pv::tch_fwhm, 7);
  EXPECT_EQ(vireo::cw_diffraction_pv::tch_hl, 8);
  // Voigt integral breadth: pure Gaussian and a Lorentzian-dominated case.
  float beta = 0;
  calc::calcul_beta(1.0f, 0.0f, beta);
  EXPECT_NEAR(beta, 1.0f, 1e-6);
  calc::calcul_beta(1.0f, 1.0f, beta);
  EXPECT_GT(beta, 1.0f);
}

}  // namespace
