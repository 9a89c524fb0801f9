// The result files: the driver's counting, labels and legends, the put
// back of the store after a failed read, the array growth, and the PRF
// layouts (current space- and tab-separated, old fixed columns, IGOR)
// on files made after those layouts and on the fixed-column fixtures.
#include <filesystem>
#include <set>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "readers/readers.h"
#include "readers/results.h"
#include "vireo_fixture.h"

namespace {

using kit::test::Answer;
namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;

std::string fixture(const std::string& name) {
  return std::string(BRTL_SOURCE_ROOT) + "/programs/vireo2006/tests/data/" + name;
}

std::string fmt(const char* f, auto... v) {
  char b[256];
  std::snprintf(b, sizeof b, f, v...);
  return b;
}

// A reflection of a made file.
struct Refl {
  float pos, tick;
  int h, k, l;
};

// A PRF file of the current layout: `tab` gives the tab-separated form.
struct MadePrf {
  bool tab = false;
  std::string title = "PbSO4 test CELL: 8.48 5.39 6.96 90 90 90 SPGR: P n m a";
  std::string second;  // line 2; made from the values below when empty
  int phases = 2;
  std::vector<int> nref{2, 1};
  std::vector<int> nk{0, 0};
  std::vector<std::pair<float, float>> excluded{{20.1f, 20.2f}};
  float lambda = 1.909f, zero = 0.0f, glb8 = 0.0f, glb9 = 0.0f;
  int points = 6;
  std::vector<Refl> refl{{20.05f, -50, 1, 1, 1}, {20.15f, -50, 2, 0, 0}, {20.1f, -100, 0, 1, 1}};
  int comment_length = 0;  // 0: the form's own

  std::string text() const {
    std::string s = title + "\n";
    s += second.empty() ? fmt("%3d%7d%12.5f%12.5f%12.5f%12.5f%12.5f", phases, points, lambda, lambda, zero, glb8, glb9)
                        : second;
    s += "\n";
    auto counts = [&](std::size_t from, std::size_t to, bool last) {
      std::string l;
      for (std::size_t i = from; i < to; ++i) l += " " + std::to_string(nref[i]);
      for (std::size_t i = from; i < to; ++i) l += " " + std::to_string(nk[i]);
      if (last) l += " " + std::to_string(excluded.size());
      return l + "\n";
    };
    const auto n = static_cast<std::size_t>(phases);
    s += n <= 8 ? counts(0, n, true) : counts(0, 8, false) + counts(8, n, true);
    for (const auto& e : excluded) s += fmt("%14.5f%14.5f\n", e.first, e.second);
    std::string comment = " 2Theta Yobs Ycal Yobs-Ycal Backg Posr";
    const std::size_t len = comment_length ? comment_length : tab ? 52 : 46;
    comment.resize(len - 1, ' ');
    s += comment + "h\n";
    const char sep = tab ? '\t' : ' ';
    for (int i = 1; i <= points; ++i) {
      const float x = 20.0f + 0.05f * static_cast<float>(i - 1);
      s += fmt("%12.4f%c%8.0f%c%8.0f%c%8.0f%c%8.0f", x, sep, 100.0 + i, sep, 90.0 + i, sep, 10.0, sep, 80.0);
      if (tab && i <= static_cast<int>(refl.size())) {
        const Refl& r = refl[static_cast<std::size_t>(i - 1)];
        s += fmt("%c%12.4f%c%8.0f%c%c%3d%3d%3d%c%c%3d", sep, r.pos, sep, r.tick, sep, '(', r.h, r.k, r.l, ')', sep, 0);
      }
      s += "\n";
    }
    if (!tab)
      for (const Refl& r : refl)
        s += fmt("%12.4f%37s%8.0f%c%c%3d%3d%3d%c%c%3d%3d\n", r.pos, "", r.tick, sep, '(', r.h, r.k, r.l, ')', sep, 0, 1);
    return s;
  }
};

class ResultFiles : public vireo_test::ReaderStore {
 protected:
  void SetUp() override {
    ReaderStore::SetUp();
    rd::H_ref.clear();
    rd::legend_fixed = false;
    rd::prf_series_mode = rd::fixed_x_range = false;
    rd::prf_list_made = false;
    rd::x_space_code = 1;
    vp::command_line_mode = true;  // no wait box
  }
  // Reads a result file into an emptied store; `boxes` boxes take OK.
  bool load(const std::string& file, int code = 101, int boxes = 0) {
    for (int i = 0; i < boxes; ++i) kit::test::queue_answer(Answer::OK);
    vp::data_file_name = file;
    vp::format_code = code;
    rd::load_result_family();
    return rd::read_ok;
  }
  std::vector<std::string> boxes() const { return lines_with("box "); }
};

TEST_F(ResultFiles, CurrentLayoutFillsTheFamilyInBothForms) {
  for (bool tab : {false, true}) {
    SCOPED_TRACE(tab ? "tab-separated" : "space-separated");
    MadePrf m;
    m.tab = tab;
    m.zero = 0.01f;
    write("r.prf", m.text());
    kit::test::clear_transcript();
    ASSERT_TRUE(load(path("r.prf")));
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(rd::prf_layout, tab ? -3 : 3);
    EXPECT_EQ(vp::pattern_count, 4);
    EXPECT_EQ(rd::nb_files, 4);
    const char* labels[] = {"Yobs", "Ycalc", "Yobs-Ycalc", "Bragg_position"};
    for (int p = 1; p <= 4; ++p) {
      EXPECT_EQ(vp::data_file[p - 1].title, labels[p - 1]);
      EXPECT_EQ(vp::data_file[p - 1].code, 101);
      EXPECT_FALSE(rd::sigma[p - 1]);
    }
    EXPECT_EQ(vp::nombre_de_points[0], 6);
    EXPECT_EQ(vp::nombre_de_points[2], 6);
    EXPECT_EQ(vp::nombre_de_points[3], 3);
    // Every abscissa less the zero shift (no angular terms).
    EXPECT_NEAR(x(1, 1), 19.99f, 1e-5);
    EXPECT_NEAR(x(3, 6), 20.24f, 1e-5);
    EXPECT_FLOAT_EQ(y(1, 2), 102.0f);
    EXPECT_FLOAT_EQ(y(2, 2), 92.0f);
    EXPECT_NEAR(x(4, 3), 20.09f, 1e-5);
    EXPECT_NEAR(rd::angle_min_zone_exclue[0], 20.09f, 1e-5);
    EXPECT_NEAR(rd::angle_max_zone_exclue[0], 20.19f, 1e-5);
    EXPECT_EQ(rd::nb_excluded_regions, 1);
    // Ticks at -50 and -100 are phases 1 and 2.
    EXPECT_EQ(rd::H_ref[0].phase, 1);
    EXPECT_EQ(rd::H_ref[1].phase, 1);
    EXPECT_EQ(rd::H_ref[2].phase, 2);
    EXPECT_EQ(rd::H_ref[1].label, "(  2  0  0)");
    EXPECT_FLOAT_EQ(rd::H_ref[0].wavelength, tab ? 1.909f : 1.909f);
    EXPECT_FLOAT_EQ(rd::longueur_d_onde[0], 1.909f);
    EXPECT_EQ(rd::prf_title, "PbSO4 test ");
    EXPECT_EQ(rd::prf_cell, "8.48 5.39 6.96 90 90 90");
    EXPECT_EQ(rd::prf_spgr, "P n m a");
    EXPECT_EQ(rd::x_legend, "2 Theta (deg.)");
    EXPECT_TRUE(rd::x_is_2theta);
    EXPECT_NEAR(rd::plot_xmin, 19.99f, 1e-5);
    EXPECT_NEAR(rd::plot_xmax, 20.24f, 1e-5);
  }
}


// The blank-separated PRF form is read by column: a tab written for the
// blanks of a profile or reflection line moved the fields after it (a
// reflection's tick read as another phase's, a point's counts as others),
// status 0.  Such a line is refused with its line and word; the
// tab-separated form, whose tabs stand in the separating columns, reads as
// before (above).
TEST_F(ResultFiles, ABlankFormPrfLineHoldingATabIsRefused) {
  // Line `n` of `text` with the blanks after its first word made a tab.
  auto tab_at = [](std::string text, int n) {
    std::size_t at = 0;
    for (int k = 1; k < n; ++k) at = text.find('\n', at) + 1;
    const std::size_t word = text.find_first_not_of(' ', at);
    const std::size_t blanks = text.find(' ', word);
    text.replace(blanks, text.find_first_not_of(' ', blanks) - blanks, "\t");
    return text;
  };
  const MadePrf m;
  const struct {
    int line;
    const char* said;
  } cases[] = {
      {7, "line 7: a tab in '20.0500<TAB>102' (a tab does not separate words here), the fields are read by column"},
      {12, "line 12: a tab in '20.0500<TAB>-50' (a tab does not separate words here), the fields are read by column"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    write("t.prf", tab_at(m.text(), c.line));
    kit::test::clear_transcript();
    EXPECT_FALSE(load(path("t.prf"), 101, 3));
    const auto b = boxes();
    ASSERT_FALSE(b.empty());
    EXPECT_NE(b[0].find(c.said), std::string::npos) << b[0];
    EXPECT_NE(b[0].find("t.prf"), std::string::npos) << b[0];
  }
}
// The calculator writes the blank-separated layout (a comment line of 46
// characters) with a tab for the one separator before each value, and
// tabs in the columns a reflection line skips: the reader takes the file
// as the layout reads it (one character before each value), the values of
// the blank form.  A tab within a number's columns is still refused.
TEST_F(ResultFiles, APrfWithATabBeforeEachValueReadsAsTheBlankForm) {
  const MadePrf m;
  // Every blank separator of the profile and reflection lines made a tab,
  // as the calculator writes them.
  std::string text = m.text();
  std::size_t at = 0;
  for (int k = 1; k <= 5; ++k) at = text.find('\n', at) + 1;
  std::string tabbed = text.substr(0, at);
  for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string l = text.substr(at, end - at);
    for (std::size_t c : {12, 21, 30, 39})
      if (c < l.size()) l[c] = '\t';
    if (l.size() > 48) l[48] = l[57] = l[69] = '\t';
    tabbed += l + "\n";
  }
  write("tabbed.prf", tabbed);
  kit::test::clear_transcript();
  ASSERT_TRUE(load(path("tabbed.prf")));
  EXPECT_TRUE(boxes().empty()) << ::testing::PrintToString(boxes());
  EXPECT_EQ(rd::prf_layout, 3);
  EXPECT_EQ(vp::nombre_de_points[0], 6);
  EXPECT_EQ(vp::nombre_de_points[3], 3);
  EXPECT_FLOAT_EQ(x(1, 6), 20.25f);
  EXPECT_FLOAT_EQ(y(1, 2), 102.0f);
  EXPECT_FLOAT_EQ(y(2, 2), 92.0f);
  EXPECT_FLOAT_EQ(x(4, 3), 20.1f);
  EXPECT_EQ(rd::H_ref[1].label, "(  2  0  0)");
  EXPECT_EQ(rd::H_ref[2].phase, 2);

  // A tab in a number's columns: its field would read other digits.
  const struct {
    int line;
    std::size_t column;
    const char* said;
  } cases[] = {
      {6, 19, "line 6: a tab in '1<TAB>1' (a tab does not separate words here), the fields are read by column"},
      {12, 62, "line 12: a tab in '1<TAB>' (a tab does not separate words here), the fields are read by column"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::string t = text;
    std::size_t from = 0;
    for (int k = 1; k < c.line; ++k) from = t.find('\n', from) + 1;
    t[from + c.column] = '\t';
    write("t.prf", t);
    kit::test::clear_transcript();
    EXPECT_FALSE(load(path("t.prf"), 101, 3));
    const auto b = boxes();
    ASSERT_FALSE(b.empty());
    EXPECT_NE(b[0].find(c.said), std::string::npos) << b[0];
  }

  // Counts of 10^7 and more: the calculator widens the four count fields
  // alike, a tab still before each; the values are read between the tabs
  // (the line was refused for its tab).
  std::string wide = tabbed;
  std::size_t from = 0;
  for (int k = 1; k < 7; ++k) from = wide.find('\n', from) + 1;
  wide.replace(from, wide.find('\n', from) - from,
               fmt("%12.4f\t%10.0f\t%10.0f\t%10.0f\t%10.0f", 20.05, 12345678.0, 12345600.0, 78.0, 80.0));
  write("wide.prf", wide);
  kit::test::clear_transcript();
  ASSERT_TRUE(load(path("wide.prf")));
  EXPECT_TRUE(boxes().empty()) << ::testing::PrintToString(boxes());
  EXPECT_EQ(vp::nombre_de_points[0], 6);
  EXPECT_FLOAT_EQ(x(1, 2), 20.05f);
  EXPECT_FLOAT_EQ(y(1, 2), 12345678.0f);
  EXPECT_FLOAT_EQ(y(2, 2), 12345600.0f);
  EXPECT_FLOAT_EQ(y(1, 3), 103.0f);
}

TEST_F(ResultFiles, SecondLineDecidesTheAbscissa) {
  struct Case {
    std::string second;
    bool tof, energy;
    const char* legend;
  } cases[] = {
      {fmt("%3d%7d%12.5f%12.5f%12.5f%12.5f%12.5f", 2, 6, 0.0, 0.0, 0.0, 12000.0, 0.0), true, false, "t.o.f. (microsec.)"},
      {fmt("%3d%7d%12.5f%12.5f%12.5f%12.5f%12.5f%5d", 2, 6, 0.0, 0.0, 0.0, 5.0, 0.0, 1), true, false, "t.o.f. (microsec.)"},
      {fmt("%3d%7d%12.5f%12.5f%12.5f%12.5f%12.5f%5d", 2, 6, 0.0, 0.0, 1.0, 5.0, 0.0, 2), false, true, "Energy (Kev)"},
      {fmt("%3d%7d%12.5f%12.5f%12.5f%12.5f%12.5f%5d", 2, 6, 1.5, 1.5, 0.0, 12000.0, 0.0, 0), false, false, "2 Theta (deg.)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    MadePrf m;
    m.second = c.second;
    m.excluded.clear();
    write("t.prf", m.text());
    ASSERT_TRUE(load(path("t.prf")));
    EXPECT_EQ(rd::x_is_tof, c.tof);
    EXPECT_EQ(rd::x_is_energy, c.energy);
    EXPECT_EQ(rd::x_legend, c.legend);
    if (c.energy) {
      EXPECT_NEAR(x(1, 1), 19.0f, 1e-5);  // less the zero
    }
    if (c.tof) {
      EXPECT_FLOAT_EQ(rd::p1[0], c.second.size() > 70 ? 5.0f : 12000.0f);
    }
  }
}

TEST_F(ResultFiles, NinePhasesReadTheirCountsInTwoReads) {
  MadePrf m;
  m.phases = 9;
  m.nref = {0, 0, 0, 0, 0, 0, 0, 0, 3};
  m.nk = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  write("n.prf", m.text());
  ASSERT_TRUE(load(path("n.prf")));
  EXPECT_EQ(rd::nb_phases, 9);
  EXPECT_EQ(vp::nombre_de_points[3], 3);
  EXPECT_EQ(rd::nb_excluded_regions, 1);
}

TEST_F(ResultFiles, OldFixedColumnFilesUnpackTheirReflections) {
  ASSERT_TRUE(load(fixture("pbso4_fix3.prf")));
  EXPECT_EQ(rd::prf_layout, 1);
  EXPECT_EQ(vp::pattern_count, 4);
  EXPECT_EQ(vp::nombre_de_points[0], 401);
  EXPECT_EQ(vp::nombre_de_points[3], 24);
  EXPECT_FLOAT_EQ(x(1, 1), 20.0f);
  EXPECT_NEAR(x(2, 401), 40.0f, 1e-4);
  EXPECT_FLOAT_EQ(y(1, 1), 224.0f);
  EXPECT_FLOAT_EQ(y(2, 1), 180.0f);
  // 159416705: phase 1, component 1, (0 1 1); 427852161: phase 3.
  EXPECT_EQ(rd::H_ref[0].packed, 159416705);
  EXPECT_EQ(rd::H_ref[0].phase, 1);
  EXPECT_EQ(rd::H_ref[0].component, 1);
  EXPECT_EQ(rd::H_ref[0].label, "(  0  1  1)");
  EXPECT_EQ(rd::H_ref[16].packed, 427852161);
  EXPECT_EQ(rd::H_ref[16].phase, 3);
  EXPECT_NEAR(x(4, 1), 25.863f, 1e-4);
  EXPECT_NEAR(x(4, 24), 36.706f, 1e-4);
  EXPECT_EQ(rd::nb_excluded_regions, 1);
  EXPECT_FLOAT_EQ(rd::angle_min_zone_exclue[0], 30.0f);
  EXPECT_EQ(rd::vecteur_k[1][0], "[   0.50000   0.00000   0.50000]");
  EXPECT_EQ(rd::H_ref[8].k_indicator, 1);
  EXPECT_EQ(rd::H_ref[0].k_indicator, 0);

  // Ten phases: the second count record is read with its own width.
  ASSERT_TRUE(load(fixture("pbso4_fix10.prf")));
  EXPECT_EQ(rd::nb_phases, 10);
  EXPECT_EQ(vp::nombre_de_points[3], 8 * 6 + 9 * 4);
}

TEST_F(ResultFiles, IgorBlocksAndTheirErrors) {
  std::string text = "IGOR\nWAVES     TwoTheta,       Iobs,   Icalc,  Diff\nBEGIN\n";
  for (int i = 0; i < 5; ++i) text += fmt(" %.2f %d %d %d\n", 10.0 + 0.1 * i, 50 + i, 40 + i, 10);
  text += "END\nWAVES     Phase1\nBEGIN\n 10.15 -5\n 10.25 -5\nEND\n";
  text += "WAVES     Phase2\nBEGIN\n 10.05 -9\nEND\n";
  text += "WAVES Excrg\nBEGIN\n 10.4 0\n 10.3 0\nEND\nX end\nWAVES Excrg\n";
  write("i.prf", text);
  ASSERT_TRUE(load(path("i.prf")));
  EXPECT_EQ(vp::nombre_de_points[0], 5);
  EXPECT_NEAR(x(3, 5), 10.4f, 1e-5);
  EXPECT_FLOAT_EQ(y(2, 5), 44.0f);
  EXPECT_EQ(vp::nombre_de_points[3], 3);
  EXPECT_EQ(rd::nb_phases, 2);
  EXPECT_EQ(rd::H_ref[2].phase, 2);
  EXPECT_EQ(rd::H_ref[2].label, "(  ?  ?  ?)");
  // The limits come in order.
  EXPECT_FLOAT_EQ(rd::angle_min_zone_exclue[0], 10.3f);
  EXPECT_FLOAT_EQ(rd::angle_max_zone_exclue[0], 10.4f);

  // A block header not followed by BEGIN.
  write("bad.prf", "IGOR\nWAVES     Phase1\n 10.15 -5\n");
  kit::test::clear_transcript();
  EXPECT_FALSE(load(path("bad.prf"), 101, 2));
  const auto b = boxes();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_NE(b[0].find("! Erroneous format!"), std::string::npos);
  EXPECT_NE(b[1].find("Problem reading the data file: erroneous format ?"), std::string::npos);
}

// The list of names of an IGOR-layout profile: a heading naming the file,
// every curve named, each entry in its curve's own style (colour and
// marker), not the plain pattern styles.
TEST_F(ResultFiles, IgorProfileNamesListTheCurvesInTheirStyles) {
  std::string text = "IGOR\nWAVES     TwoTheta,       Iobs,   Icalc,  Diff\nBEGIN\n";
  for (int i = 0; i < 5; ++i) text += fmt(" %.2f %d %d %d\n", 10.0 + 0.1 * i, 50 + i, 40 + i, 10);
  text += "END\nWAVES     Phase1\nBEGIN\n 10.15 -5\n 10.25 -5\nEND\n";
  write("i.prf", text);
  vireo_test::open_plot_window();
  vp::settings.write_prf_filename = true;
  vp::settings.max_write_filenames = 15;
  vp::settings.legends[3] = {0.7f, 0.25f, 0.0f};
  ASSERT_TRUE(load(path("i.prf")));
  const int colours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};
  for (int p = 0; p < 4; ++p) {
    vp::PRF_pattern[p].color = colours[p];
    vp::pattern[p].color = vp::set_pattern[p].color = 0x808080;
  }
  vireo::plotting::write_file_names = true;
  vireo::plotting::dessin();
  const std::vector<std::string> list = draw::dump_lines(draw::list_of_window(0));
  // The colour in force at each text.
  std::vector<std::pair<std::string, std::string>> texts;
  std::string colour;
  for (const auto& l : list) {
    if (l.rfind("colour ", 0) == 0) colour = l.substr(7);
    if (l.rfind("text ", 0) == 0) texts.emplace_back(l.substr(l.find('"')), colour);
  }
  auto colour_of = [&](const std::string& t) -> std::string {
    for (const auto& [text, c] : texts)
      if (text == "\"" + t + "\"") return c;
    return "missing";
  };
  EXPECT_NE(colour_of("i.prf:"), "missing") << ::testing::PrintToString(texts);
  const char* names[] = {"     1. Yobs", "     2. Ycalc", "     3. Yobs-Ycalc", "     4. Bragg_position"};
  for (const char* n : names) EXPECT_NE(colour_of(n), "missing") << n << ::testing::PrintToString(texts);
  // Four entries in the four curves' colours (the plain styles are all grey).
  std::set<std::string> seen;
  for (const char* n : names) seen.insert(colour_of(n));
  EXPECT_EQ(seen.size(), 4u) << ::testing::PrintToString(texts);
}

// The names list of an IGOR-layout profile ends inside the frame: its
// widest line, "4. Bragg_position", measured in the face it is drawn in,
// stops left of the frame's right line, wherever the list was placed.
TEST_F(ResultFiles, IgorProfileNamesListEndsInsideTheFrame) {
  std::string text = "IGOR\nWAVES     TwoTheta,       Iobs,   Icalc,  Diff\nBEGIN\n";
  for (int i = 0; i < 5; ++i) text += fmt(" %.2f %d %d %d\n", 10.0 + 0.1 * i, 50 + i, 40 + i, 10);
  text += "END\nWAVES     Phase1\nBEGIN\n 10.15 -5\n 10.25 -5\nEND\n";
  write("i.prf", text);
  vireo_test::open_plot_window();
  vp::settings.write_prf_filename = true;
  vp::settings.max_write_filenames = 15;
  ASSERT_TRUE(load(path("i.prf")));
  vireo::plotting::write_file_names = true;
  for (float at : {0.7f, 0.8f}) {
    SCOPED_TRACE(at);
    vp::settings.legends[3] = {at, 0.25f, 0.0f};
    vireo::plotting::dessin();
    const auto& f = vp::settings.fonts[5];
    realwin::select_font(f.face, 0.002f * static_cast<float>(f.size > 0 ? f.size : 12), f.italic, f.bold);
    int lines = 0;
    for (const auto& l : draw::dump_lines(draw::list_of_window(0))) {
      if (l.rfind("text ", 0) != 0) continue;
      const std::string shown = l.substr(l.find('"') + 1, l.rfind('"') - l.find('"') - 1);
      if (shown.rfind("     ", 0) != 0 || shown.find(". ") == std::string::npos) continue;  // the list's lines
      const float x = std::stof(l.substr(5));
      ++lines;
      EXPECT_LE(x + realwin::get_text_extent(shown), vireo::plotting::frame_right) << shown;
      EXPECT_GE(x, vireo::plotting::frame_left) << shown;
    }
    EXPECT_EQ(lines, 4);
  }
}

TEST_F(ResultFiles, AFailedReadPutsTheStoreBack) {
  // Two patterns loaded, then result files that fail at different steps.
  vp::pattern_count = 2;
  rd::nb_files = 2;
  rd::main_pattern = 1;
  for (int p = 1; p <= 2; ++p) {
    vp::nombre_de_points[p - 1] = 3;
    vp::data_file[p - 1].title = "pattern " + std::to_string(p);
    for (int i = 1; i <= 3; ++i) {
      vp::X[rd::at(p, i)] = static_cast<float>(i);
      vp::Y[rd::at(p, i)] = static_cast<float>(10 * p + i);
    }
  }
  MadePrf damaged;
  std::string text = damaged.text();
  text.replace(text.find("    102"), 7, "    1x2");
  MadePrf phases;
  phases.phases = 17;
  phases.nref.assign(17, 0);
  phases.nk.assign(17, 0);
  MadePrf comment;
  comment.comment_length = 40;
  MadePrf vectors;
  vectors.nk = {65, 0};
  // A phase's count written smaller than its reflection lines: the lines
  // past the counted ones were left out without a word.
  MadePrf fewer;
  fewer.nref = {2, 0};
  struct Case {
    const char* name;
    std::string text;
    std::string message;
    int code;
  } cases[] = {
      {"damaged.prf", text, "Error reading profile line ! (line 7)", 101},
      {"phases.prf", phases.text(), "! More than 16 phases in ", 101},
      {"vectors.prf", vectors.text(), "! More than 64 propagation vectors in a phase in ", 101},
      {"comment.prf", comment.text(), "Error reading comment line !", 101},
      {"fewer.prf", fewer.text(),
       "Reflection lines past the 2 the header counts: this line and those after it are not read (line 14)", 101},
      {"short.prf", "title only\n", "Error reading second line !", 101},
      {"other.pat", "1 2\n", "Problem reading the data file: erroneous format ?", 110},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.name, c.text);
    kit::test::clear_transcript();
    for (int i = 0; i < 4; ++i) kit::test::queue_answer(Answer::OK);
    vp::data_file_name = path(c.name);
    vp::format_code = c.code;
    rd::lecture_rietveld_file();
    EXPECT_FALSE(rd::read_ok);
    const auto b = boxes();
    // The answers not taken go.
    kit::test::reset();
    kit::test::set_failure_hook(kit::test::throwing_failure_hook);
    ASSERT_FALSE(b.empty());
    bool found = false;
    for (const auto& l : b) found = found || l.find(c.message) != std::string::npos;
    EXPECT_TRUE(found) << b[0];
    EXPECT_NE(b.back().find(path(c.name)), std::string::npos);
    EXPECT_EQ(vp::pattern_count, 2);
    EXPECT_EQ(rd::nb_files, 2);
    for (int p = 1; p <= 2; ++p) {
      EXPECT_EQ(vp::nombre_de_points[p - 1], 3);
      EXPECT_EQ(vp::data_file[p - 1].title, "pattern " + std::to_string(p));
      EXPECT_FLOAT_EQ(y(p, 3), static_cast<float>(10 * p + 3));
    }
    EXPECT_EQ(vp::nombre_de_points[3], 0);
  }
}

TEST_F(ResultFiles, AFamilyAfterLoadedPatternsCountsOnAndNamesItsLastSlot) {
  vp::pattern_count = 2;
  rd::nb_files = 2;
  write("f.prf", MadePrf{}.text());
  vp::data_file_name = path("f.prf");
  vp::format_code = 101;
  rd::lecture_rietveld_file();
  ASSERT_TRUE(rd::read_ok);
  EXPECT_EQ(vp::pattern_count, 6);
  EXPECT_EQ(vp::data_file[5].title, "f.prf");
  EXPECT_EQ(vp::data_file[0].title, "");
}

TEST_F(ResultFiles, GrowingThePointArraysKeepsTheLoadedPatterns) {
  vp::Max_Points = 10;
  vp::allocate_arrays();
  rd::sigY.clear();
  rd::ensure_arrays();
  for (int p = 1; p <= 3; ++p)
    for (int i = 1; i <= 10; ++i) {
      vp::X[rd::at(p, i)] = static_cast<float>(p * 100 + i);
      rd::sigY[rd::at(p, i)] = static_cast<float>(p + i);
    }
  rd::verif_allocate_xy(25);
  ASSERT_TRUE(rd::alloc_ok);
  EXPECT_EQ(vp::Max_Points, 25);
  for (auto* v : {&vp::X, &vp::Y, &rd::sigY}) EXPECT_EQ(v->size(), 25u * vp::Max_Patterns);
  for (auto* v : {&vp::tmp_X, &vp::tmp_Y, &rd::tmp_sigY, &rd::tempo_X}) EXPECT_EQ(v->size(), 25u);
  EXPECT_EQ(rd::code.size(), 25u);
  for (int p = 1; p <= 3; ++p) {
    EXPECT_FLOAT_EQ(x(p, 10), static_cast<float>(p * 100 + 10));
    EXPECT_FLOAT_EQ(s(p, 1), static_cast<float>(p + 1));
    EXPECT_FLOAT_EQ(x(p, 11), 0.0f);
  }
  // A file of more points than the store can hold at all.
  kit::test::queue_answer(Answer::OK);
  rd::verif_allocate_xy(static_cast<int>(vp::max_limit_points + 1));
  EXPECT_FALSE(rd::alloc_ok);
  EXPECT_EQ(vp::Max_Points, 25);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find(" ! Error allocating X and Y arrays !"), std::string::npos);

  // A result file of more points grows the store as it is read.
  MadePrf m;
  m.points = 40;
  write("g.prf", m.text());
  ASSERT_TRUE(load(path("g.prf")));
  EXPECT_EQ(vp::Max_Points, 40);
  EXPECT_FLOAT_EQ(y(1, 40), 140.0f);
}

}  // namespace

namespace {

// A QFW file after its layout: seven header lines, then the points, the
// first lines carrying a peak each.
std::string qfw_text(int points, int peaks) {
  std::string s = "Fit of a test pattern\nfile: test.dat\nformat: 1\nwavelength: 1.5406\n";
  s += "Number of points: " + std::to_string(points) + "\nNumber of peaks: " + std::to_string(peaks) + "\n";
  s += "   2theta   Yobs   Ycalc   Diff   Back   Pos  Int  Shape\n";
  for (int j = 1; j <= points; ++j) {
    const double x = 10.0 + 0.02 * (j - 1);
    s += fmt("%10.4f%10.2f%10.2f%10.2f%10.2f", x, 100.0 + j, 95.0 + j, 5.0, 50.0);
    if (j <= peaks) s += fmt("%10.4f%10.2f %10.2f%8.4f%8.4f", 12.0 + j, 1000.0 * j, 0.5 * j, 0.1 * j, 0.01 * j);
    s += "\n";
  }
  return s;
}

// Counts, indices, phases and flags beyond the integers are refused with
// the line that holds them.
TEST_F(ResultFiles, IntegersBeyondTheirRangeAreRefusedWithTheirLine) {
  std::string qfw = qfw_text(3, 2);
  qfw.replace(qfw.find("points: 3"), 9, "points: 1e30");
  std::string peaks = qfw_text(3, 2);
  peaks.replace(peaks.find("peaks: 2"), 8, "peaks: -3e9");
  std::string two_points = qfw_text(3, 2), two_peaks = qfw_text(3, 2);
  two_points.replace(two_points.find("points: 3"), 9, "points: 3,593");
  two_peaks.replace(two_peaks.find("peaks: 2"), 8, "peaks: 2 5");
  const std::string refl = fmt("%4d%4d%4d%5.0f%4d%10.4f%10.4f\n", 1, 0, 2, 1.0, 1, 25.1234, 0.0);
  std::string index = "   2   0   0   1   3\n" + std::string("1e30") + refl.substr(4) + " 999\n";
  std::string head = "   2   0   0   1e30   3\n" + refl + " 999\n";
  std::string flag = "   2   0   0   1   3\n" + refl + " 999\n20.0 100 99 3.5 20.0 1e30\n999.\n";
  struct Case {
    std::string name, text;
    int code;
    std::string said;
  } cases[] = {
      {"p.qfw", qfw, 100, "line 5: the number of points 1e+30 is not a whole number"},
      {"k.qfw", peaks, 100, "line 6: the number of peaks -3e+09 is not a whole number"},
      // A count of two numbers: the first was taken without a word.
      {"q.qfw", two_points, 100, "Error reading line 5: number of points"},
      {"r.qfw", two_peaks, 100, "Error reading line 6: number of peaks"},
      {"i.prf", index, 102, "line 2: index 1 1e+30 is not a whole number"},
      {"h.prf", head, 102, "line 1: the first line's value 4 1e+30 is not a whole number"},
      {"f.prf", flag, 102, "line 4: the flag 1e+30 is not a whole number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kit::test::clear_transcript();
    write(c.name, c.text);
    // The family's own "erroneous format" box may follow.
    EXPECT_FALSE(load(path(c.name), c.code, 2));
    ASSERT_FALSE(boxes().empty());
    EXPECT_NE(boxes()[0].find(c.said), std::string::npos) << boxes()[0];
  }
}

// Header counts beyond the rows of the file: the points and peaks there are
// kept and the box says how many of the header's were read; no row of
// zeros is made up (a peak of zeros would be shown and exported).
TEST_F(ResultFiles, QfwCountsBeyondTheRowsKeepWhatIsThere) {
  auto with = [](std::string t, const std::string& from, const std::string& to) {
    return t.replace(t.find(from), from.size(), to);
  };
  struct Case {
    std::string text;
    int points, peaks;
    std::string said;
  } cases[] = {
      {with(qfw_text(2, 2), "peaks: 2", "peaks: 50"), 2, 2, " ! 2 of 50 peaks read in "},
      {qfw_text(3, 5), 3, 3, " ! 3 of 5 peaks read in "},
      // A row without the peak columns ends the peaks before the header's count.
      {with(qfw_text(3, 2), "peaks: 2", "peaks: 3"), 3, 2, " ! 2 of 3 peaks read in "},
      {with(qfw_text(4, 2), "points: 4", "points: 10"), 4, 2, " ! 4 of 10 points read in "},
      {with(qfw_text(4, 4), "points: 4\nNumber of peaks: 4", "points: 6\nNumber of peaks: 6"), 4, 4,
       " ! 4 of 6 points, 4 of 6 peaks read in "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    kit::test::clear_transcript();
    write("f.qfw", c.text);
    ASSERT_TRUE(load(path("f.qfw"), 100, 1));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("text=\"" + c.said + path("f.qfw") + " !\""), std::string::npos) << boxes()[0];
    for (int p = 0; p < 4; ++p) EXPECT_EQ(vp::nombre_de_points[p], c.points);
    EXPECT_EQ(vp::nombre_de_points[4], c.peaks);
    ASSERT_EQ(rd::Profile_parameter.size(), static_cast<std::size_t>(c.peaks));
    for (int j = 1; j <= c.peaks; ++j) EXPECT_NEAR(x(5, j), 12.0f + j, 1e-4) << j;
  }
}

TEST_F(ResultFiles, QfwFilesFillFiveSlotsAndThePeakShapes) {
  struct Case {
    int points, peaks;
  } cases[] = {{2000, 35}, {3, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.points) + " points, " + std::to_string(c.peaks) + " peaks");
    write("f.qfw", qfw_text(c.points, c.peaks));
    vp::plot_xmin = 1, vp::plot_xmax = 0;  // the window of the observed curve
    ASSERT_TRUE(load(path("f.qfw"), 100));
    EXPECT_EQ(vp::pattern_count, 5);
    const char* labels[] = {"Yobs", "Ycalc", "Yobs-Ycalc", "Background_points", "Bragg_position"};
    for (int p = 1; p <= 5; ++p) EXPECT_EQ(vp::data_file[p - 1].title, labels[p - 1]);
    EXPECT_EQ(vp::nombre_de_points[3], c.points);
    EXPECT_EQ(vp::nombre_de_points[4], c.peaks);
    EXPECT_EQ(rd::file_title, "Fit of a test pattern");
    const int n = c.points;
    EXPECT_NEAR(x(4, n), 10.0f + 0.02f * (n - 1), 1e-3);
    EXPECT_FLOAT_EQ(y(1, n), 100.0f + n);
    // Slot 4 keeps the background; slots 3 and 5 hold the plot rows that
    // position_y3y4 places (the peaks below the curves).
    EXPECT_FLOAT_EQ(y(2, n), 95.0f + n);
    EXPECT_FLOAT_EQ(y(4, n), 50.0f);
    const int m = std::min(c.points, c.peaks);
    EXPECT_NEAR(x(5, m), 12.0f + m, 1e-4);
    EXPECT_LT(y(5, m), 97.0f);  // below the lowest curve value inside the window
    ASSERT_EQ(rd::Profile_parameter.size(), static_cast<std::size_t>(c.peaks));
    EXPECT_NEAR(rd::Profile_parameter[m - 1][0], 0.5f * m, 1e-4);
    EXPECT_NEAR(rd::Profile_parameter[m - 1][2], 0.01f * m, 1e-5);
    EXPECT_TRUE(rd::qfw_loaded);
  }
  // No ":" on the points line; a file that ends in its header.
  std::string bad = qfw_text(3, 1);
  bad.replace(bad.find("points:"), 7, "points ");
  write("bad.qfw", bad);
  write("short.qfw", "title\nfile\n");
  for (const char* f : {"bad.qfw", "short.qfw"}) {
    SCOPED_TRACE(f);
    kit::test::clear_transcript();
    EXPECT_FALSE(load(path(f), 100, 2));
    EXPECT_EQ(vp::pattern_count, 0);
    EXPECT_EQ(boxes().size(), 2u);
  }
}

TEST_F(ResultFiles, ReflectionsFileAddsMarkersAfterThePatterns) {
  vp::pattern_count = 1;
  vp::nombre_de_points[0] = 7;
  write("r.txt", "! comment\n28.44 (1 1 1)\n   47.30   (2 2 0)  \n56.12\n");
  vp::data_file_name = path("r.txt");
  rd::read_reflections_file();
  ASSERT_TRUE(vp::global_success);
  EXPECT_EQ(vp::pattern_count, 1);
  EXPECT_EQ(vp::nombre_de_points[0], 7);
  EXPECT_EQ(vp::nombre_de_points[1], 3);
  EXPECT_FLOAT_EQ(x(2, 1), 28.44f);
  EXPECT_FLOAT_EQ(x(2, 2), 47.30f);
  EXPECT_EQ(rd::H_ref[0].label, "(1 1 1)");
  EXPECT_EQ(rd::H_ref[1].label, "(2 2 0)");
  EXPECT_EQ(rd::H_ref[2].label, "");
  EXPECT_TRUE(vp::loaded.reflections_file);
  EXPECT_TRUE(rd::write_comments);
  EXPECT_FALSE(rd::write_positions);

  // More reflections than the labels and points held grow both.
  vp::Max_Points = 5;
  vp::Max_Refl = 4;
  vp::allocate_arrays();
  rd::sigY.clear();
  rd::ensure_arrays();
  rd::H_ref.clear();
  std::string many;
  for (int i = 0; i < 9; ++i) many += std::to_string(20 + i) + " r" + std::to_string(i) + "\n";
  write("many.txt", many);
  vp::data_file_name = path("many.txt");
  rd::read_reflections_file();
  ASSERT_TRUE(vp::global_success);
  EXPECT_EQ(vp::nombre_de_points[1], 9);
  EXPECT_EQ(rd::H_ref[8].label, "r8");

  // A line without a position; a full store.
  write("bad.txt", "28.44 (1 1 1)\n(2 2 0) 47.3\n");
  write("ok.txt", "28.44 (1 1 1)\n");
  struct Case {
    const char* file;
    int loaded;
    const char* message;
  } cases[] = {{"bad.txt", 1, "line 2"}, {"ok.txt", 15, "increase Max_Patterns"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    vp::pattern_count = c.loaded;
    vp::nombre_de_points[1] = 9;
    kit::test::clear_transcript();
    kit::test::queue_answer(Answer::OK);
    vp::data_file_name = path(c.file);
    rd::read_reflections_file();
    EXPECT_FALSE(vp::global_success);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find(c.message), std::string::npos) << boxes()[0];
    EXPECT_EQ(vp::nombre_de_points[1], 9);
  }
}

}  // namespace

namespace {

TEST_F(ResultFiles, RietanDebvinAndXndProfiles) {
  // Rietan: the reflections of phase 2 come first and keep the file order.
  std::string pat = "IGOR\nWAVES/O twoth, yobs, ycal, delta, bg\nBEGIN\n";
  for (int i = 0; i < 4; ++i) pat += fmt(" %.2f %d %d 0 1\n", 10.0 + 0.1 * i, 20 + i, 18 + i);
  pat += "NaN NaN NaN NaN NaN\nEND\n";
  pat += "WAVES/O xphase_2\nBEGIN\n 10.05 -1 0\n 10.25 -1 0\nEND\n";
  pat += "WAVES/B/O h_2\nBEGIN\n  1   1   0\n  2   0   0\nEND\n";
  pat += "WAVES/O xphase_1\nBEGIN\n 10.15 -2 0\nEND\nWAVES/B/O h_1\nBEGIN\n  1   1   1\nEND\n";
  pat += "WAVES Excrg\nBEGIN\n 10.3 0\n 10.35 0\nEND\nX end\n";
  write("r.pat", pat);
  ASSERT_TRUE(load(path("r.pat"), 103));
  EXPECT_EQ(vp::nombre_de_points[0], 4);
  EXPECT_EQ(vp::nombre_de_points[3], 3);
  EXPECT_FLOAT_EQ(x(4, 1), 10.05f);
  EXPECT_EQ(rd::H_ref[0].phase, 2);
  EXPECT_EQ(rd::H_ref[1].label, "(  2  0  0)");
  EXPECT_EQ(rd::H_ref[2].phase, 1);
  EXPECT_EQ(rd::H_ref[2].label, "(  1  1  1)");
  EXPECT_EQ(rd::nb_phases, 2);
  EXPECT_FLOAT_EQ(rd::angle_max_zone_exclue[0], 10.35f);
  EXPECT_EQ(vp::data_file[3].title, "Bragg_position");

  // DEBVIN: the background in slot 4.
  write("d.gra", "10.0 5 4 1\n10.1 6 5 1\n10.2 7 6 2\n");
  ASSERT_TRUE(load(path("d.gra"), 104));
  EXPECT_EQ(vp::pattern_count, 4);
  EXPECT_EQ(vp::nombre_de_points[3], 3);
  EXPECT_FLOAT_EQ(x(4, 3), 10.2f);
  EXPECT_EQ(vp::data_file[3].title, "Background_points");

  // XND: with the .hkl file beside the .plg, Bragg positions; without, the
  // background.
  const std::string plg = "# XND test profile\n20.0 10 9 1\n20.1 11 10 1\n20.2 12 11 1\n";
  write("x.plg", plg);
  ASSERT_TRUE(load(path("x.plg"), 106));
  EXPECT_FALSE(rd::xnd_with_hkl);
  EXPECT_EQ(rd::file_title, "XND test profile");
  EXPECT_EQ(vp::nombre_de_points[3], 3);
  EXPECT_EQ(vp::data_file[3].title, "Background_points");
  write("x.hkl", "header one\nheader two\n      0   1  1  1  1 20.0500\n      1   2  0  0  1 20.1500\n");
  ASSERT_TRUE(load(path("x.plg"), 106));
  EXPECT_TRUE(rd::xnd_with_hkl);
  EXPECT_EQ(vp::nombre_de_points[3], 2);
  EXPECT_FLOAT_EQ(x(4, 2), 20.15f);
  EXPECT_EQ(rd::H_ref[1].phase, 2);
  EXPECT_EQ(rd::H_ref[1].label, "(  2  0  0)");
  EXPECT_EQ(rd::nb_phases, 2);
  EXPECT_EQ(vp::data_file[3].title, "Bragg_position");

  // A family whose last slot holds one point is refused.
  write("one.gra", "10.0 5 4 1\n");
  kit::test::clear_transcript();
  EXPECT_FALSE(load(path("one.gra"), 104, 2));
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_NE(boxes()[0].find("! Erroneous format: NPTS = 1 !"), std::string::npos);
  EXPECT_EQ(vp::pattern_count, 0);
}

// A profile line that does not hold a point's values (a word, a value that
// is not finite, too few columns) is refused with the file and its line, in
// the XND profile, the DEBVIN profile and the blocks of the Rietan file.
TEST_F(ResultFiles, AProfileLineThatHoldsNoPointIsRefusedWithItsLine) {
  const std::string pat_head = "IGOR\nWAVES/O twoth, yobs, ycal, delta, bg\nBEGIN\n 10.0 20 18 0 1\n";
  struct Case {
    const char* file;
    int code;
    std::string text;
    const char* said;
  } cases[] = {
      {"words.plg", 106, "# XND profile\n20.0 10 9 1\n20.1 abc 10 1\n20.2 12 11 1\n",
       "line 3: Error reading \"X Yobs Ycalc ...\" line !"},
      {"nan.plg", 106, "# XND profile\n\n20.0 10 9 1\n20.1 nan 10 1\n", "line 4: Error reading \"X Yobs"},
      {"short.plg", 106, "20.0 10 9 1\n20.1 11 10\n", "line 2: Error reading \"X Yobs"},
      {"short.gra", 104, "10.0 5 4 1\n10.1 6 5 1\n10.2 7 x 2\n", "line 3: Error reading \"X Yobs"},
      {"points.pat", 103, pat_head + " 10.1 inf 18 0 1\nEND\n", "line 5: Error readind X, Y, background values"},
      {"phase.pat", 103, pat_head + "END\nWAVES/O xphase_1\nBEGIN\n 10.05 -1 0\n q\nEND\n",
       "line 9: Error reading \"X_ref Ydiff\" line !"},
      {"hkl.pat", 103, pat_head + "END\nWAVES/O xphase_1\nBEGIN\n 10.05 -1 0\nEND\nWAVES/B/O h_1\nBEGIN\n  1 xx  0\nEND\n",
       "line 12: Error reading \"h k l\" line !"},
      {"excl.pat", 103, pat_head + "END\nWAVES Excrg\nBEGIN\n 10.3 0\n zz\nEND\n",
       "line 9: Error reading \"AHIGH Ydiff\" line !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    write(c.file, c.text);
    kit::test::clear_transcript();
    EXPECT_FALSE(load(path(c.file), c.code, 2));
    const auto b = boxes();
    ASSERT_EQ(b.size(), 2u);  // the line's fault, then the format's question
    EXPECT_NE(b[1].find("erroneous format"), std::string::npos) << b[1];
    std::string said;  // as the transcript writes it
    for (const char* p = c.said; *p; ++p) said += *p == '"' ? std::string("\\\"") : std::string(1, *p);
    EXPECT_NE(b[0].find(said), std::string::npos) << b[0];
    EXPECT_NE(b[0].find(c.file), std::string::npos) << b[0];
  }
}

// An Igor block header spoilt by a tab or a byte past ASCII is refused with
// its line (the block it opens was passed over as an unknown one: the phase's
// reflections lost, status 0); a header the reader does not know, written
// clean, is still passed over with its block.
TEST_F(ResultFiles, AnIgorBlockHeaderSpoiltByATabOrAByteIsRefusedWithItsLine) {
  const std::string pat = "IGOR\nWAVES/O twoth, yobs, ycal, delta, bg\nBEGIN\n 10.0 20 18 0 1\n 10.1 21 19 0 1\nEND\n";
  const std::string prf = "IGOR\nWAVES     TwoTheta,       Iobs,   Icalc,  Diff\nBEGIN\n 10.0 50 40 10\n 10.1 51 41 10\nEND\n";
  const std::string block = "BEGIN\n 10.05 -1 0\n 10.15 -1 0\nEND\n";
  struct Case {
    const char* file;
    int code;
    std::string text;
    const char* said;  // empty: read, with `reflections` reflections
    int reflections;
  } cases[] = {
      {"latin1.pat", 103, pat + "WAVES/O \xe9\xffxphase_1\n" + block, "line 7: the block header 'WAVES/O <0xE9><0xFF>xphase_1' holds", 0},
      {"tab.pat", 103, pat + "WAVES/O\txphase_1\n" + block, "line 7: the block header 'WAVES/O<TAB>xphase_1' holds", 0},
      {"hkl.pat", 103, pat + "WAVES/O xphase_1\n" + block + "WAVES/B/O\th_1\nBEGIN\n  1   1   0\nEND\n",
       "line 12: the block header 'WAVES/B/O<TAB>h_1' holds", 0},
      {"tab.prf", 101, prf + "WAVES\tPhase1\n" + block, "line 7: the block header 'WAVES<TAB>Phase1' holds", 0},
      {"unknown.pat", 103, pat + "WAVES/O yrefl_1\n" + block + "WAVES/O xphase_1\n" + block, "", 2},
      {"unknown.prf", 101, prf + "WAVES     Other\n" + block + "WAVES     Phase1\n" + block, "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    write(c.file, c.text);
    kit::test::clear_transcript();
    if (*c.said == '\0') {
      ASSERT_TRUE(load(path(c.file), c.code));
      EXPECT_EQ(vp::nombre_de_points[0], 2);
      EXPECT_EQ(vp::nombre_de_points[3], c.reflections);
      EXPECT_TRUE(boxes().empty());
      continue;
    }
    EXPECT_FALSE(load(path(c.file), c.code, 2));
    const auto b = boxes();
    ASSERT_FALSE(b.empty());
    EXPECT_NE(b[0].find(c.said), std::string::npos) << b[0];
    EXPECT_NE(b[0].find("holds a tab or bytes that are no ASCII"), std::string::npos) << b[0];
    EXPECT_NE(b[0].find(c.file), std::string::npos) << b[0];
  }
}

TEST_F(ResultFiles, ProfileLoopsStopAtThePointLimit) {
  vp::Max_Points = 5;
  vp::allocate_arrays();
  rd::sigY.clear();
  rd::ensure_arrays();
  std::string gra;
  for (int i = 0; i < 8; ++i) gra += fmt("%.1f 5 4 1\n", 10.0 + 0.1 * i);
  write("big.gra", gra);
  kit::test::clear_transcript();
  ASSERT_TRUE(load(path("big.gra"), 104, 1));
  EXPECT_EQ(vp::nombre_de_points[0], 5);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("! NPTS = 6."), std::string::npos);
}

}  // namespace

#include "vireo.h"

namespace {

struct OracleBlock {
  std::string name;
  float wavelength = 0;
  std::vector<std::array<float, 3>> points;
  std::vector<std::pair<std::string, float>> refl;  // "h k l phase", position
};

std::vector<OracleBlock> cif_oracle() {
  std::ifstream in(std::string(BRTL_SOURCE_ROOT) + "/programs/vireo/tests/data/three_blocks.cif.oracle");
  std::vector<OracleBlock> out;
  std::string kind;
  while (in >> kind) {
    if (kind == "block") {
      out.emplace_back();
      in >> out.back().name >> out.back().wavelength;
    } else if (kind == "point") {
      std::array<float, 3> p{};
      in >> p[0] >> p[1] >> p[2];
      out.back().points.push_back(p);
    } else {
      std::string h, k, l, ph;
      float pos = 0;
      in >> h >> k >> l >> ph >> pos;
      out.back().refl.emplace_back(h + " " + k + " " + l + " " + ph, pos);
    }
  }
  return out;
}

TEST_F(ResultFiles, PowderCifBlocksMatchGemmi) {
  const auto oracle = cif_oracle();
  ASSERT_EQ(oracle.size(), 3u);
  const std::string file = std::string(BRTL_SOURCE_ROOT) + "/programs/vireo/tests/data/three_blocks.cif";
  ASSERT_TRUE(load(file, 105));
  EXPECT_EQ(rd::series_count, 3);
  EXPECT_TRUE(rd::prf_series_mode);
  EXPECT_EQ(rd::prf_list_index, 1);
  EXPECT_EQ(rd::cif_block_index, 1);
  EXPECT_EQ(vp::pattern_count, 4);
  EXPECT_EQ(vp::data_file[3].title, "Bragg_position");
  for (std::size_t b = 0; b < 3; ++b) {
    SCOPED_TRACE(oracle[b].name);
    const auto& o = oracle[b];
    if (b > 0) {
      // The next block, as the series command reads it; the block of 2theta
      // d = 0 reflection is reported and skipped.
      if (b == 1) kit::test::queue_answer(Answer::OK);
      kit::test::clear_transcript();
      rd::lecture_fichier_cif_profile();
      ASSERT_TRUE(rd::read_ok);
      EXPECT_EQ(boxes().size(), b == 1 ? 1u : 0u);
      if (b == 1) {
        EXPECT_NE(boxes()[0].find("first at line"), std::string::npos);
      }
    }
    EXPECT_EQ(rd::file_title, o.name);
    ASSERT_EQ(vp::nombre_de_points[0], static_cast<int>(o.points.size()));
    for (std::size_t i = 0; i < o.points.size(); ++i) {
      const int n = static_cast<int>(i) + 1;
      EXPECT_NEAR(x(1, n), o.points[i][0], 1e-3);
      EXPECT_NEAR(y(1, n), o.points[i][1], 1e-3);
      EXPECT_NEAR(y(2, n), o.points[i][2], 1e-3);
      EXPECT_EQ(x(3, n), x(1, n));
    }
    const bool tof = b == 2;
    EXPECT_EQ(rd::x_is_tof, tof);
    EXPECT_EQ(vp::nombre_de_points[3], tof ? 0 : static_cast<int>(o.refl.size()));
    if (tof) {
      EXPECT_EQ(rd::cif_bragg_count, 2);
      // The d-spacing column shows the reflections, and back.
      rd::passage_tof_d_cif();
      EXPECT_EQ(vp::pattern_count, 4);
      EXPECT_EQ(vp::nombre_de_points[3], 2);
      EXPECT_NEAR(x(1, 1), 2.0f, 1e-5);
      rd::passage_d_tof_cif();
      EXPECT_EQ(vp::pattern_count, 3);
      EXPECT_FLOAT_EQ(x(1, 1), 5000.0f);
    }
    for (std::size_t j = 0; j < o.refl.size(); ++j) {
      EXPECT_NEAR(x(4, static_cast<int>(j) + 1), o.refl[j].second, 2e-3);
      const auto& r = rd::H_ref[j];
      EXPECT_EQ(std::to_string(r.phase), o.refl[j].first.substr(o.refl[j].first.rfind(' ') + 1));
    }
  }
  // The label forms: integer indices in four columns, decimal ones in seven.
  ASSERT_TRUE(load(file, 105));
  EXPECT_EQ(rd::H_ref[0].label, "(   1   0   2)");
  EXPECT_FLOAT_EQ(rd::H_ref[0].f2_obs, 100.5f);
  EXPECT_FLOAT_EQ(rd::H_ref[0].f2_calc, 98.2f);
  kit::test::queue_answer(Answer::OK);
  rd::lecture_fichier_cif_profile();
  EXPECT_EQ(rd::H_ref[0].label, "(   1.50   0.00   0.50)");
  EXPECT_EQ(rd::nb_phases, 2);
}

TEST_F(ResultFiles, CifFilesWithoutBlockOrWavelength) {
  const std::string profile = "loop_\n_pd_proc_2theta_corrected\n_pd_proc_intensity_total\n_pd_calc_intensity_total\n"
                              "10.0 5 4\n10.1 6 5\n\n";
  const std::string refl = "loop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_d_spacing\n1 1 1 3.0\n\n";
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  } cases[] = {
      {"noblock.cif", "data_a\n" + profile,
       "'_pd_block_id' not detected: the CIF file names no powder data block for its profile (no _pd_block_id "
       "item) !!"},
      {"nowave.cif", "data_a\n_pd_block_id a\n" + profile + refl + "_diffrn_radiation_wavelength 1.54\n",
       "Wavelength is missing in the CIF file."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rd::wave_ok = false;
    write(c.name, c.text);
    kit::test::clear_transcript();
    EXPECT_FALSE(load(path(c.name), 105, 2));
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_NE(boxes()[0].find(c.message), std::string::npos) << boxes()[0];
    EXPECT_EQ(vp::pattern_count, 0);
  }
  // No reflection loop: a block of three slots.
  write("plain.cif", "data_a\n_pd_block_id a\n" + profile);
  ASSERT_TRUE(load(path("plain.cif"), 105));
  EXPECT_EQ(vp::pattern_count, 3);
  EXPECT_EQ(vp::nombre_de_points[0], 2);
  EXPECT_FALSE(rd::prf_series_mode);
}

// The columns of a profile loop by their whole names, in either form of
// the names: an "_su" column was read as the value it qualifies (the
// intensity's su as every Yobs, the angle's as every X, status 0), and the
// DDLm names were not found ("'_pd_block_id' not detected: No profile data
// included" for a file holding a profile; a DDL1 block name with DDLm loop
// names loaded no point).  The observed intensity's su is its sigma, an
// angle's su is no value of the store; a file that holds no profile says
// why.
TEST_F(ResultFiles, CifProfileColumnsByTheirWholeNames) {
  const std::string rows = "20.00 200 14.1 190.0\n20.05 210 14.5 205.0\n20.10 260 16.1 250.0\n\n";
  const std::string su_rows = "20.00 0.001 200 14.1 190.0\n20.05 0.001 210 14.5 205.0\n20.10 0.001 260 16.1 250.0\n\n";
  const std::string head = "data_a\n_pd_block_id a\n_diffrn_radiation_wavelength 1.54\nloop_\n";
  struct Case {
    const char* name;
    std::string text;
    bool sigma;  // the observed intensities' su kept as their sigma
  } cases[] = {
      {"intensity su", head + "_pd_proc_2theta_corrected\n_pd_proc_intensity_total\n_pd_proc_intensity_total_su\n"
                              "_pd_calc_intensity_total\n" + rows, true},
      {"angle su", head + "_pd_proc_2theta_corrected\n_pd_proc_2theta_corrected_su\n_pd_proc_intensity_total\n"
                          "_pd_proc_intensity_total_su\n_pd_calc_intensity_total\n" + su_rows, true},
      {"DDLm", "data_a\n_pd_block.id a\n_diffrn_radiation.wavelength 1.54\nloop_\n_pd_proc.2theta_corrected\n"
               "_pd_proc.intensity_total\n_pd_proc.intensity_total_su\n_pd_calc.intensity_total\n" + rows, true},
      {"DDL1 block, DDLm loop", head + "_pd_proc.2theta_corrected\n_pd_proc.intensity_total\n"
                                       "_pd_proc.intensity_total_su\n_pd_calc.intensity_total\n" + rows, true},
      {"su in brackets", head + "_pd_proc_2theta_corrected\n_pd_proc_intensity_total\n_pd_calc_intensity_total\n"
                                "20.00 200(14.1) 190.0\n20.05 210(14.5) 205.0\n20.10 260(16.1) 250.0\n\n", true},
      {"no su", head + "_pd_proc_2theta_corrected\n_pd_proc_intensity_total\n_pd_calc_intensity_total\n"
                       "20.00 200 190.0\n20.05 210 205.0\n20.10 260 250.0\n\n", false},
  };
  const float xs[] = {20.0f, 20.05f, 20.1f}, yo[] = {200, 210, 260}, yc[] = {190, 205, 250}, su[] = {14.1f, 14.5f, 16.1f};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write("s1.cif", c.text);
    kit::test::clear_transcript();
    ASSERT_TRUE(load(path("s1.cif"), 105));
    EXPECT_TRUE(boxes().empty()) << boxes()[0];
    ASSERT_EQ(vp::nombre_de_points[0], 3);
    for (int i = 1; i <= 3; ++i) {
      EXPECT_FLOAT_EQ(x(1, i), xs[i - 1]);
      EXPECT_FLOAT_EQ(y(1, i), yo[i - 1]);
      EXPECT_FLOAT_EQ(y(2, i), yc[i - 1]);
      if (c.sigma) {
        EXPECT_FLOAT_EQ(rd::sigY[rd::at(1, i)], su[i - 1]);
      }
    }
    EXPECT_EQ(rd::sigma[0], c.sigma);
    EXPECT_FALSE(rd::sigma[1]);
  }
  // Files that hold no profile say why, and load nothing.
  const struct {
    const char* name;
    std::string text;
    const char* told;
  } refused[] = {
      {"no profile loop", head + "_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_d_spacing\n1 1 1 3.0\n\n",
       "the CIF file holds no loop of profile items"},
      {"no intensity", head + "_pd_proc_2theta_corrected\n_pd_proc_intensity_total_su\n_pd_calc_intensity_total\n"
                              "20.00 14.1 190.0\n20.05 14.5 205.0\n\n",
       "line 4: the profile loop has no _pd_proc_intensity_total or _pd_meas_intensity_total column"},
      // A tag doubled: the rows after the first were read shifted.
      {"tag doubled", head + "_pd_proc_2theta_corrected\n_pd_proc_intensity_total\n_pd_calc_intensity_total\n"
                             "_pd_calc_intensity_total\n20.00 200 190.0\n20.05 210 205.0\n20.10 260 250.0\n\n",
       "line 4: the loop's 9 values are no whole number of rows of its 4 items"},
      // A value of a column read that is no number was a row left out.
      {"glued word", head + "_pd_proc_2theta_corrected\n_pd_proc_intensity_total\n_pd_proc_intensity_total_su\n"
                            "_pd_calc_intensity_total\n20.00 200 14.1 190.0\n20.05 210x 14.5 205.0\n\n",
       "line 10: "},
      {"beyond the store", head + "_pd_proc_2theta_corrected\n_pd_proc_intensity_total\n_pd_calc_intensity_total\n"
                                  "20.00 200 190.0\n20.05 1e39 205.0\n\n",
       "1e39\\\" is beyond 1e+30, what the pattern's store holds"},  // (the box's quote as the transcript gives it)
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    write("s1.cif", c.text);
    kit::test::clear_transcript();
    EXPECT_FALSE(load(path("s1.cif"), 105, 2));
    ASSERT_FALSE(boxes().empty());
    EXPECT_NE(boxes()[0].find(c.told), std::string::npos) << boxes()[0];
    EXPECT_EQ(vp::pattern_count, 0);
  }
}

// The result files open from the command line in the main window.
TEST_F(ResultFiles, ResultFilesOpenFromTheCommandLine) {
  MadePrf m;
  write("cl.prf", m.text());
  write("cl.qfw", qfw_text(4, 2));
  write("cl.cif", "data_a\n_pd_block_id a\n_diffrn_radiation_wavelength 1.54\nloop_\n_pd_proc_2theta_corrected\n"
                  "_pd_proc_intensity_total\n_pd_calc_intensity_total\n10.0 5 4\n10.1 6 5\n\nloop_\n_refln_index_h\n"
                  "_refln_index_k\n_refln_index_l\n_refln_d_spacing\n1 1 1 3.0\n2 0 0 2.5\n\n");
  write("bad.prf", "title\n  1  x\n");
  struct Case {
    const char* file;
    int patterns, boxes;
  } cases[] = {{"cl.prf", 4, 1}, {"cl.qfw", 5, 1}, {"cl.cif", 4, 1}, {"bad.prf", 0, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    kit::test::reset();
    kit::test::set_failure_hook(kit::test::throwing_failure_hook);
    vp::pattern_count = 0;
    rd::nb_files = 0;
    rd::prf_series_mode = false;
    for (int i = 0; i + 1 < c.boxes; ++i) kit::test::queue_answer(Answer::OK);
    kit::WIN_MESSAGE msg;
    msg.win = 0;
    msg.value1 = 16385;
    kit::test::post_message(kit::MenuSelect, msg);
    kit::test::queue_answer(Answer::Yes);
    std::vector<std::string> args{"vireo", path(c.file)};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    ASSERT_EQ(vireo::vireo_main(static_cast<int>(argv.size()), argv.data()), 0);
    EXPECT_EQ(vp::pattern_count, c.patterns);
    EXPECT_EQ(boxes().size(), static_cast<std::size_t>(c.boxes));
    EXPECT_EQ(lines_with("open window=").size(), 1u);
  }
}

}  // namespace

namespace {

constexpr int kItemDialog = 29900;

// A single-crystal PRF file: reflections of decreasing sin(theta)/lambda.
std::string single_crystal(int count) {
  std::string s = "Single crystal test\n Sinthet/lamb  F2obs  F2calc\n";
  for (int b = 0; b < count; ++b)
    s += fmt("%12.5f%12.2f%12.2f%12.2f%12.2f%4d%4d%4d%s\n", 0.9 - 0.001 * b, 100.0 + b, 98.0 + b, 2.5, 0.0, b % 5,
             1, 2, b == 0 ? " first" : "");
  return s;
}

TEST_F(ResultFiles, SingleCrystalPlotTypes) {
  write("sc.prf", single_crystal(250));
  vp::command_line_mode = false;
  struct Case {
    int choice;  // radio 1 F2 against sin(theta)/lambda, 2 F2calc against F2obs, 3 flipping ratios
    bool sorted;
    int patterns;
    const char* label1;
    int space;
  } cases[] = {{1, false, 3, "F2obs", 4}, {2, false, 1, "F2calc", -1}, {3, false, 3, "R+/-_obs", -2}, {1, true, 3, "F2obs", 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    rd::sx_plot_f2 = rd::sx_plot_f2calc = rd::sx_plot_r = rd::sx_sort = false;
    std::vector<std::pair<int, std::string>> set{{c.choice, "1"}};
    set.emplace_back(4, c.sorted ? "1" : "0");
    kit::test::queue_dialog(kItemDialog, set, 5);
    ASSERT_TRUE(load(path("sc.prf")));
    EXPECT_EQ(vp::pattern_count, c.patterns);
    EXPECT_EQ(vp::data_file[0].title, c.label1);
    EXPECT_EQ(rd::x_space_code, c.space);
    EXPECT_EQ(vp::nombre_de_points[0], 250);
    if (c.choice == 3) {
      EXPECT_FLOAT_EQ(x(1, 1), 1.0f);
      EXPECT_FLOAT_EQ(x(1, 250), 250.0f);
      EXPECT_EQ(rd::y_legend, "Flipping ratio I+/I-");
    } else if (c.choice == 2) {
      EXPECT_FLOAT_EQ(x(1, 1), 100.0f);
      EXPECT_FLOAT_EQ(y(1, 1), 98.0f);
    } else if (c.sorted) {
      // Increasing sin(theta)/lambda, the labels with their reflections.
      EXPECT_NEAR(x(1, 1), 0.651f, 1e-5);
      EXPECT_NEAR(x(4, 250), 0.9f, 1e-5);
      EXPECT_FLOAT_EQ(y(1, 250), 100.0f);
      EXPECT_EQ(rd::H_ref[249].label, "(  0  1  2)first");
    } else {
      EXPECT_NEAR(x(1, 1), 0.9f, 1e-5);
      EXPECT_EQ(rd::H_ref[0].label, "(  0  1  2)first");
      EXPECT_EQ(rd::H_ref[1].label, "(  1  1  2)");
    }
  }
  // Cancelled: nothing is read and no message comes.
  kit::test::clear_transcript();
  kit::test::queue_dialog(kItemDialog, {}, 6);
  EXPECT_FALSE(load(path("sc.prf")));
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(vp::pattern_count, 0);
}

TEST_F(ResultFiles, PairDistributionWithAndWithoutItsPairsFile) {
  write("g.prf", "G(r) test\n# R  G(r)\nPairs file: g.dis\nNPOINTS: 3\nLegend_X r\nLegend_Y G\n"
                 "1.52 0.345 0.01 0.339\n1.60 0.2 0.01 0.21\n1.70 -0.1 0.01 -0.09\n");
  write("g.dis", "pairs of the test\nNumber of pair types: 2\ncounts\n       2\n       1\n"
                 "Label    bi  bj\nPb-O  extra\nNum   Rij  sigma  mult\n1 2.61 0.01 2\n2 2.75 0.01 4\n"
                 "Label    bi  bj\nS-O\nNum   Rij  sigma  mult\n1 1.47 0.01 4\n");
  ASSERT_TRUE(load(path("g.prf")));
  EXPECT_EQ(vp::pattern_count, 4);
  EXPECT_FLOAT_EQ(x(1, 1), 1.52f);
  EXPECT_FLOAT_EQ(y(1, 1), 345.0f);
  EXPECT_FLOAT_EQ(y(2, 1), 339.0f);
  EXPECT_EQ(vp::nombre_de_points[3], 3);
  EXPECT_FLOAT_EQ(x(4, 3), 1.47f);
  EXPECT_EQ(rd::H_ref[1].label, " Pb-O mult=4");
  EXPECT_EQ(rd::H_ref[2].phase, 2);
  EXPECT_EQ(vp::data_file[3].title, "Distance r (A)");
  EXPECT_EQ(rd::x_space_code, -10);
  EXPECT_EQ(rd::y_legend, "G(r) * 1000");

  std::filesystem::remove(path("g.dis"));
  kit::test::clear_transcript();
  ASSERT_TRUE(load(path("g.prf"), 101, 1));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find(" ==> g.dis does not exist in the current directory"), std::string::npos);
  EXPECT_EQ(vp::nombre_de_points[3], 0);
  EXPECT_FLOAT_EQ(y(2, 3), -90.0f);

  // A refinement's result file names no pairs file: the curves without a
  // box (it said " ==>  does not exist in the current directory").
  write("r.prf", "G(r) test\n# R  G(r)\nPairs file for phase 'Ni' : \nNPOINTS: 3\nLegend_X r\nLegend_Y G\n"
                 "1.52 0.345 0.01 0.339\n1.60 0.2 0.01 0.21\n1.70 -0.1 0.01 -0.09\n");
  kit::test::clear_transcript();
  ASSERT_TRUE(load(path("r.prf"), 101, 1));
  EXPECT_TRUE(boxes().empty()) << boxes()[0];
  EXPECT_EQ(vp::nombre_de_points[3], 0);
  EXPECT_FLOAT_EQ(y(2, 3), -90.0f);
  // The observed G(r) keeps its sigma, times 1000 as G (it was dropped);
  // one that single precision cannot hold so is refused with its line.
  ASSERT_FALSE(rd::sigma.empty());
  EXPECT_TRUE(rd::sigma[0]);
  EXPECT_FLOAT_EQ(rd::sigY[rd::at(1, 2)], 10.0f);
  write("big.prf", "G(r) test\n# R  G(r)\nPairs file for phase 'Ni' : \nNPOINTS: 3\nLegend_X r\nLegend_Y G\n"
                   "1.52 0.345 0.01 0.339\n1.60 0.2 1e39 0.21\n1.70 -0.1 0.01 -0.09\n");
  kit::test::clear_transcript();
  EXPECT_FALSE(load(path("big.prf"), 101, 2));
  ASSERT_FALSE(boxes().empty());
  EXPECT_NE(boxes()[0].find("line 8 (point 2): its sigma, 1e+39, times 1000 is beyond single precision"), std::string::npos)
      << boxes()[0];

  // A count of two numbers: the first was taken without a word.
  write("n.prf", "G(r) test\n# R  G(r)\nPairs file: g.dis\nNPOINTS: 3,593\nLegend_X r\nLegend_Y G\n"
                 "1.52 0.345 0.01 0.339\n1.60 0.2 0.01 0.21\n1.70 -0.1 0.01 -0.09\n");
  kit::test::clear_transcript();
  EXPECT_FALSE(load(path("n.prf"), 101, 2));
  ASSERT_FALSE(boxes().empty());
  EXPECT_NE(boxes()[0].find("Error reading NPOINTS"), std::string::npos) << boxes()[0];
}

}  // namespace

namespace {

TEST_F(ResultFiles, JanaProfilesWithIndicesPhasesAndExcludedRuns) {
  // Jana2006: phases of 3 and 4 indices read four index fields.
  std::string t = "   2   0   0   2   3   4\n";
  t += fmt("%4d%4d%4d%4d%5.0f%4d%10.4f%10.4f\n", 1, 0, 2, 0, 1.0, 1, 25.1234, 0.0);
  t += fmt("%4d%4d%4d%4d%5.0f%4d%10.4f%10.4f\n", 1, 1, 1, 1, 1.0, 2, 26.5, 0.0);
  t += " 999\n";
  for (int i = 1; i <= 150; ++i)
    t += fmt("%.3f %d %d %.2f %.3f %d\n", 20.0 + 0.05 * (i - 1), 100 + i, 99 + i, 3.5, 20.0 + 0.05 * (i - 1),
             i >= 101 && i <= 140 ? 0 : 1);
  t += "999.\n";
  write("j.prf", t);
  ASSERT_TRUE(load(path("j.prf"), 102));
  EXPECT_EQ(vp::pattern_count, 4);
  EXPECT_EQ(vp::nombre_de_points[0], 150);
  EXPECT_EQ(vp::nombre_de_points[3], 2);
  EXPECT_NEAR(x(4, 1), 25.1234f, 1e-4);
  EXPECT_EQ(rd::H_ref[0].label, "(  1  0  2  0)");
  EXPECT_EQ(rd::H_ref[1].phase, 2);
  EXPECT_EQ(rd::nb_phases, 2);
  EXPECT_FLOAT_EQ(s(1), 3.5f);
  EXPECT_EQ(rd::nb_excluded_regions, 1);
  EXPECT_NEAR(rd::angle_min_zone_exclue[0], x(1, 101), 1e-5);
  EXPECT_NEAR(rd::angle_max_zone_exclue[0], x(1, 140), 1e-5);
  EXPECT_EQ(vp::data_file[0].title, "Yobs");
  EXPECT_TRUE(rd::jana_loaded);

  // Jana2000: the indices counted from the first "." of line 2; five
  // profile fields, a sigma of 0 marks the point excluded up to the end.
  std::string o = "   1   0\n";
  // Lines of six fields: the long layout.
  o += fmt("%4d%4d%4d%4d.%4d%10.4f\n", 2, 0, 0, 1, 1, 30.5);
  o += fmt("%4d%4d%4d%4d.%4d%10.4f\n", 2, 1, 0, 1, 1, 33.5);
  o += " 999\n20.0 5 4 1.0 20.0\n20.1 6 5 1.0 20.1\n20.2 7 6 0.0 20.2\n999.\n";
  write("o.prf", o);
  ASSERT_TRUE(load(path("o.prf"), 102));
  EXPECT_EQ(rd::H_ref[0].label, "(  2  0  0)");
  EXPECT_EQ(vp::nombre_de_points[0], 3);
  EXPECT_EQ(rd::nb_excluded_regions, 1);
  EXPECT_FLOAT_EQ(rd::angle_min_zone_exclue[0], 20.2f);
  EXPECT_FLOAT_EQ(rd::angle_max_zone_exclue[0], 20.2f);

  // Sixteen phases are refused with the Part's text.
  write("p.prf", "   2   0   0  16   3\n");
  kit::test::clear_transcript();
  EXPECT_FALSE(load(path("p.prf"), 102, 2));
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_NE(boxes()[0].find("Max. number of phases > 15 !."), std::string::npos);
}

}  // namespace

namespace {

// Commands 2015/2016 step through the PRF files of the folder of the file
// on screen, in name order, and stop at both ends.
TEST_F(ResultFiles, PreviousAndNextPrfFileOfTheFolder) {
  for (int i = 0; i < 3; ++i) {
    MadePrf m;
    m.points = 6 + i;
    write(std::string(1, static_cast<char>('a' + i)) + ".prf", m.text());
  }
  vp::command_line_mode = false;
  ASSERT_TRUE(load(path("b.prf")));
  ASSERT_EQ(rd::prf_list_count, 3);
  EXPECT_EQ(rd::prf_list_index, 2);
  const int step[] = {2016, 2016, 2015, 2015, 2015};
  const char* const shown[] = {"c.prf", "c.prf", "b.prf", "a.prf", "a.prf"};
  const int points[] = {8, 8, 7, 6, 6};
  for (std::size_t i = 0; i < std::size(step); ++i) {
    SCOPED_TRACE(i);
    vireo::rw_control(step[i]);
    EXPECT_EQ(vp::data_file_name, path(shown[i]));
    EXPECT_EQ(vp::nombre_de_points[0], points[i]);
    EXPECT_TRUE(rd::read_ok);
  }
  EXPECT_TRUE(lines_with("box ").empty());
}

// With three PRF files in the folder the redraw shows the previous/next
// pair of the powder toolbar.
TEST_F(ResultFiles, ThreePrfFilesOfTheFolderShowTheirPair) {
  vp::command_line_mode = true;
  vireo::rw_main();
  for (int i = 0; i < 3; ++i) {
    MadePrf m;
    m.points = 6 + i;
    write(std::string(1, static_cast<char>('a' + i)) + ".prf", m.text());
  }
  vp::command_line_mode = false;
  EXPECT_EQ(realwin::toolbar_item_state(2015), 8);
  ASSERT_TRUE(load(path("b.prf")));
  ASSERT_EQ(rd::prf_list_count, 3);
  vireo::plotting::dessin();
  EXPECT_EQ(realwin::toolbar_item_state(2015), 4);
  EXPECT_EQ(realwin::toolbar_item_state(2016), 4);
}

// The PRF buttons over the blocks of one CIF file and over the numbered
// files a run of several patterns writes.
TEST_F(ResultFiles, SeriesOfCifBlocksAndNumberedFiles) {
  const auto oracle = cif_oracle();
  ASSERT_EQ(oracle.size(), 3u);
  ASSERT_TRUE(load(std::string(BRTL_SOURCE_ROOT) + "/programs/vireo/tests/data/three_blocks.cif", 105));
  struct Step {
    int id, index;
    std::size_t block;
    int boxes;  // the second block reports its row without values
  } steps[] = {{2015, 1, 0, 0}, {2016, 2, 1, 1}, {2016, 3, 2, 0}, {2016, 3, 2, 0},
               {2015, 2, 1, 1}, {2015, 1, 0, 0}, {2016, 2, 1, 1}};
  for (const Step& st : steps) {
    SCOPED_TRACE(std::to_string(st.id) + " to " + std::to_string(st.index));
    for (int i = 0; i < st.boxes; ++i) kit::test::queue_answer(Answer::OK);
    kit::test::clear_transcript();
    vireo::rw_control(st.id);
    EXPECT_EQ(static_cast<int>(boxes().size()), st.boxes);
    EXPECT_EQ(rd::prf_list_index, st.index);
    const OracleBlock& o = oracle[st.block];
    EXPECT_EQ(rd::file_title, o.name);
    ASSERT_EQ(vp::nombre_de_points[0], static_cast<int>(o.points.size()));
    for (std::size_t i = 0; i < o.points.size(); ++i) {
      EXPECT_NEAR(x(1, static_cast<int>(i) + 1), o.points[i][0], 1e-3);
      EXPECT_NEAR(y(2, static_cast<int>(i) + 1), o.points[i][2], 1e-3);
    }
    EXPECT_EQ(vp::pattern_count, st.block == 2 ? 3 : 4);  // the time-of-flight block lists no positions
  }

  // Numbered files: s_9 -> s_10, nothing past the end, back to s_9; a
  // missing s_8 is reported and leaves an empty plot.
  for (int i = 8; i <= 10; ++i) {
    MadePrf m;
    m.points = i;
    write("s_" + std::to_string(i) + ".prf", m.text());
  }
  ASSERT_TRUE(load(path("s_9.prf")));
  rd::prf_series_mode = true;
  rd::series_count = 10;
  rd::prf_list_index = 9;
  const struct {
    int id;
    const char* file;
    int points;
  } numbered[] = {{2016, "s_10.prf", 10}, {2016, "s_10.prf", 10}, {2015, "s_9.prf", 9}};
  for (const auto& st : numbered) {
    SCOPED_TRACE(st.file);
    vireo::rw_control(st.id);
    EXPECT_EQ(vp::data_file_name, path(st.file));
    EXPECT_EQ(vp::nombre_de_points[0], st.points);
    EXPECT_TRUE(rd::prf_series_mode);
  }
  std::filesystem::remove(path("s_8.prf"));
  kit::test::queue_answer(Answer::OK);
  kit::test::clear_transcript();
  vireo::rw_control(2015);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find(" ! The " + path("s_8.prf") + "doesn't exist !"), std::string::npos) << boxes()[0];
  EXPECT_EQ(vp::pattern_count, 0);
  EXPECT_EQ(rd::prf_list_index, 8);
  rd::prf_list_index = 1;
  kit::test::clear_transcript();
  vireo::rw_control(2015);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(rd::prf_list_index, 1);
}

// The plot rows placed in a window: the background of a fit and of the
// background families stays as read, the fit's peaks sit on the one
// phase's row whatever reflection records an earlier file left.
TEST_F(ResultFiles, PlotRowsLeaveTheBackgroundsAlone) {
  struct Case {
    const char* file;
    std::string text;
    int code;
    std::vector<float> background;
  } cases[] = {
      {"w.qfw", qfw_text(6, 3), 100, {50, 50, 50, 50, 50, 50}},
      {"w.gra", "10.0 5 4 1\n10.1 6 5 1\n10.2 7 6 2\n", 104, {1, 1, 2}},
      {"w.plg", "10.0 5 4 3\n10.1 6 5 3\n10.2 7 6 4\n", 106, {3, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    write(c.file, c.text);
    ASSERT_TRUE(load(path(c.file), c.code));
    for (auto& r : rd::H_ref) r.phase = 3;
    vp::plot_xmin = 9.0f, vp::plot_xmax = 11.0f;
    rd::position_y3y4();
    rd::position_y3y4();
    for (std::size_t i = 0; i < c.background.size(); ++i) EXPECT_FLOAT_EQ(y(4, static_cast<int>(i) + 1), c.background[i]) << i;
    if (c.code == 100) {
      // Rows below the curves: base = min - 5 % of the range, the phase-1
      // row 1.2 range / tics_shift below it.
      float lo = 1e9f, hi = -1e9f;
      for (int i = 1; i <= 6; ++i) lo = std::min({lo, y(1, i), y(2, i)}), hi = std::max({hi, y(1, i), y(2, i)});
      const float range = hi - lo, row = lo - 0.05f * range - 1.2f * range / vp::settings.tics_shift;
      for (int j = 1; j <= 3; ++j) EXPECT_NEAR(y(5, j), row, 1e-3f) << j;
    }
  }
}

}  // namespace
