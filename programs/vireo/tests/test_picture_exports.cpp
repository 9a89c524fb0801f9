// Pictures of the plot: the PostScript page (landscape and portrait) and the
// HPGL file of two fixture plots against their golden files and as
// ghostscript and hp2xx read them, the BMP picture read back by QImage and
// PIL, the menu commands with their dialogs, confirmations and failures.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QImage>
#include <cmath>
#include <regex>
#include <sstream>

#include "brtl_system.h"
#include "brtl_units.h"
#include "draw.h"
#include "exports/exports.h"
#include "plotting/plotting.h"
#include "readers/results.h"
#include "readers/scans.h"
#include "shell/shell.h"
#include "shell/state_aliases.h"
#include "vireo_fixture.h"

namespace {

using kit::test::Answer;
using vireo_test::printf_line;
namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;
namespace pl = vireo::plotting;
namespace ex = vireo::exports;
namespace fs = std::filesystem;

constexpr int kItemDialog = 29900;

std::string golden_path(const std::string& name) {
  return std::string(BRTL_SOURCE_ROOT) + "/programs/vireo/tests/data/exports/" + name;
}

// Runs a program of the test tools; its standard error (where ghostscript's
// bbox device writes) goes to `err_file`.
brtl::sys::RunResult run_tool(const std::vector<std::string>& argv, const fs::path& out_file, const fs::path& err_file,
                              const fs::path& folder = {}) {
  const int saved = dup(2);
  const int fd = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(fd, 2);
  close(fd);
  brtl::sys::RunResult r = brtl::sys::run_program(argv, out_file, folder);
  dup2(saved, 2);
  close(saved);
  return r;
}

std::string slurp(const fs::path& p) { return brtl::sys::read_file(p).value_or(""); }

class Exports : public vireo_test::ReaderStore {
 protected:
  void SetUp() override {
    ReaderStore::SetUp();
    cwd_ = fs::current_path();
    pl::write_x_grad = pl::write_y_grad = pl::write_file_names = true;
    pl::show_hidden_parts = true;
    pl::user_color_set = pl::user_marker_set = pl::user_width_set = false;
    pl::zero_diff_line = pl::horiz_line_on = pl::vert_line_on = false;
    pl::diff_first_point = pl::diff_last_point = 0;
    pl::x_minor_nb = pl::y_minor_nb = 5;
    pl::x_extra_minor = pl::y_extra_minor = false;
    rd::prf_loaded = rd::jana_loaded = rd::rietan_loaded = rd::cif_loaded = false;
    vp::qfw_loaded = vp::debvin_loaded = vp::xnd_loaded = false;
    vp::loaded = {};
    vp::x_space = 1;
    rd::H_ref.assign(50, {});
    ex::ps_landscape = 1;
    ex::indices_labels_shown = ex::reflection_positions_shown = false;
    ex::display_indices.fill(true);
    ex::display_position.fill(true);
    ex::display_d.fill(false);
    ex::dialog_file_name.clear();
    vp::settings.max_write_filenames = 10;
    vireo_test::open_plot_window();
  }
  void TearDown() override {
    fs::current_path(cwd_);
    ReaderStore::TearDown();
  }

  static void put(int n, const std::vector<float>& xs, const std::vector<float>& ys, vp::PlotStyle style,
                  const std::string& name) {
    vireo_test::put_pattern(n, xs, ys);
    vp::pattern[n - 1] = vp::set_pattern[n - 1] = vp::PRF_pattern[n - 1] = style;
    vp::data_file[n - 1].name = name;
    rd::longueur_d_onde[n - 1] = 1.5406f;
  }

  // Two patterns of 2theta 10 to 70 with circles, squares and error bars.
  static void two_patterns() {
    std::vector<float> x, y1, y2;
    for (int i = 0; i <= 24; ++i) {
      x.push_back(10.0f + 2.5f * static_cast<float>(i));
      y1.push_back(100.0f + 40.0f * static_cast<float>(i));
      const float u = (x.back() - 40.0f) / 8.0f;
      y2.push_back(50.0f + 1000.0f * std::exp(-u * u));
    }
    put(1, x, y1, {0xFF, 4, 2.0f, 1, 2}, "first.dat");
    put(2, x, y2, {0xFF0000, 6, 3.0f, 1, 1}, "second.xy");
    vp::error_bars = true;
    vp::settings.sigma_arrays = true;
    for (int p = 1; p <= 2; ++p) {
      rd::sigma[p - 1] = true;
      for (int i = 1; i <= 25; ++i) rd::sigY[rd::at(p, i)] = std::sqrt(vp::Y[rd::at(p, i)]);
    }
    vp::plotted_count = 2;
    vp::selected_pattern = 1;
    rd::x_legend = "2 Theta (deg.)";
    rd::y_legend = "Intensity (counts)";
    pl::plot_title = "Two patterns";
    pl::dessin();
  }

  // A two-phase Rietveld profile: observed, calculated, difference and the
  // Bragg positions, with labelled reflections (two of them coincide, one
  // lies beyond the last observed point).
  static void rietveld_profile() {
    std::vector<float> x, yo, yc, yd;
    for (int i = 0; i <= 40; ++i) {
      const float t = 20.0f + 0.5f * static_cast<float>(i);
      const float u = (t - 30.0f) / 0.8f, v = (t - 34.0f) / 0.8f;
      const float calc = 100.0f + 900.0f * std::exp(-u * u) + 500.0f * std::exp(-v * v);
      x.push_back(t);
      yc.push_back(calc);
      yo.push_back(calc + (i % 3 == 0 ? 15.0f : -10.0f));
      yd.push_back(yo.back() - calc - 200.0f);
    }
    put(1, x, yo, {0xFF, 2, 2.0f, 0, 1}, "Yobs");
    put(2, x, yc, {0x000000, 0, 0.0f, 1, 2}, "Ycalc");
    put(3, x, yd, {0xFF0000, 0, 0.0f, 1, 1}, "Yobs-Ycalc");
    const std::vector<float> bragg{30.0f, 30.000005f, 34.0f, 45.0f};
    put(4, bragg, {-300.0f, -300.0f, -320.0f, -300.0f}, {0x008000, 8, 3.0f, 0, 1}, "Bragg_position");
    const char* labels[] = {"(1 1 0)", "(1 0 1)", "(2 0 0)", "(2 1 1)"};
    const int phases[] = {1, 1, 2, 2};
    for (int j = 0; j < 4; ++j) rd::H_ref[j].label = labels[j], rd::H_ref[j].phase = phases[j];
    rd::H_ref[2].k_indicator = 1;
    rd::prf_loaded = true;
    vp::loaded.prf_file = vp::loaded.rietveld_file = true;
    vp::last_profile_file = "/data/pbso4.prf";
    vp::plotted_count = 4;
    vp::selected_pattern = 1;
    pl::zero_diff_line = true;
    pl::difference_shift = 200.0f;
    rd::x_legend = "2 Theta (deg.)";
    rd::y_legend = "Intensity";
    pl::plot_title = "PbSO4 two phases";
    ex::indices_labels_shown = ex::reflection_positions_shown = true;
    ex::display_d[0] = true;
    pl::dessin();
  }

  // The file's lines with the creation date masked.
  static std::vector<std::string> masked(const std::string& file) {
    std::vector<std::string> out = read_lines(file);
    for (auto& l : out)
      if (l.rfind("%%CreationDate: ", 0) == 0) l = "%%CreationDate: DD-MM-YYYY  at hh:mm:ss";
    return out;
  }
  static void expect_golden(const std::string& file, const std::string& golden) {
    const std::vector<std::string> got = masked(file);
    if (std::getenv("VIREO_WRITE_GOLDEN")) {
      std::ofstream o(golden_path(golden), std::ios::binary);
      for (const auto& l : got) o << l << '\n';
    }
    const std::vector<std::string> want = read_lines(golden_path(golden));
    ASSERT_EQ(got.size(), want.size()) << golden;
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], want[i]) << golden << " line " << i + 1;
  }

  // Renders a PostScript file with ghostscript: no error, and its bounding
  // box (points) as the bbox device finds it.
  std::array<double, 4> render_bbox(const std::string& ps) {
    const fs::path err = dir_ / "bbox.txt";
    const auto r = run_tool({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sPAPERSIZE=letter", "-sDEVICE=bbox", ps},
                            dir_ / "gs_out.txt", err);
    EXPECT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.exit_status, 0) << slurp(err) << slurp(dir_ / "gs_out.txt");
    std::array<double, 4> box{-1, -1, -1, -1};
    std::istringstream in(slurp(err));
    for (std::string l; std::getline(in, l);)
      if (l.rfind("%%HiResBoundingBox: ", 0) == 0) std::istringstream(l.substr(20)) >> box[0] >> box[1] >> box[2] >> box[3];
    return box;
  }
  QImage render_png(const std::string& ps) {
    const std::string png = (dir_ / "page.png").string();
    const auto r = run_tool({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sPAPERSIZE=letter", "-dFIXEDMEDIA",
                             "-sDEVICE=png16m", "-r72", "-sOutputFile=" + png, ps},
                            dir_ / "gs_out.txt", dir_ / "gs_err.txt");
    EXPECT_EQ(r.exit_status, 0) << slurp(dir_ / "gs_err.txt");
    return QImage(QString::fromStdString(png));
  }

  std::vector<std::string> boxes() const { return lines_with("box "); }
  fs::path cwd_;
};

bool dark(QRgb c) { return qRed(c) < 80 && qGreen(c) < 80 && qBlue(c) < 80; }

// ---- PostScript -----------------------------------------------------------

TEST_F(Exports, PostScriptPagesMatchTheirGoldenFiles) {
  struct Case {
    const char* golden;
    bool rietveld;
    int landscape;
  } cases[] = {{"two_patterns_landscape.eps", false, 1},
               {"two_patterns_portrait.eps", false, 0},
               {"rietveld_landscape.eps", true, 1},
               {"rietveld_portrait.eps", true, 0}};
  for (const Case& c : cases) {
    SetUp();
    if (c.rietveld) rietveld_profile();
    else two_patterns();
    ex::ps_landscape = c.landscape;
    std::string message;
    const std::string file = path(c.golden);
    ASSERT_TRUE(ex::write_postscript_file(file, message)) << message;
    expect_golden(file, c.golden);
    // Ghostscript paints it without an error, inside the declared box.
    const auto box = render_bbox(file);
    EXPECT_GE(box[0], -0.05) << c.golden;
    EXPECT_GE(box[1], -0.05) << c.golden;
    EXPECT_LE(box[2], 612.05) << c.golden;
    EXPECT_LE(box[3], 792.05) << c.golden;
    EXPECT_GT(box[2] - box[0], 300.0) << c.golden;
    if (!c.landscape) EXPECT_GE(box[1], 396.0 - 1e-3) << c.golden;  // the upper half of the page
  }
}

// The header, the prologue of 41 lines, the page and frame fills and the
// frame in page points, for both orientations with and without y labels.
TEST_F(Exports, PostScriptDocumentAndFrameArithmetic) {
  two_patterns();
  struct Case {
    int landscape;
    bool y_labels;
    const char* fill;    // the page fill's start
    int xmin, xmax, ymin, ymax;
  } cases[] = {{1, false, "    0.00     0.00 moveto", 132, 685, 92, 520},
               {1, true, "    0.00     0.00 moveto", 157, 710, 92, 520},
               {0, false, "    0.00   396.00 moveto", 105, 532, 456, 732},
               {0, true, "    0.00   396.00 moveto", 130, 557, 456, 732}};
  for (const Case& c : cases) {
    ex::ps_landscape = c.landscape;
    pl::write_y_grad = c.y_labels;
    std::string message;
    ASSERT_TRUE(ex::write_postscript_file(path("page.eps"), message));
    const auto l = read_lines(path("page.eps"));
    EXPECT_EQ(l[0], "%!PS-Adobe-1.0");
    EXPECT_TRUE(std::regex_match(l[2], std::regex(R"(%%CreationDate: \d\d-\d\d-\d{4}  at \d\d:\d\d:\d\d)"))) << l[2];
    EXPECT_EQ(l[5], "%%BoundingBox: 0  0  612  792                  ");
    EXPECT_EQ(l[5].size(), 15u + 32u);
    EXPECT_EQ(l[8], "%%Pageresources: (atend)");
    const std::size_t prologue = c.landscape ? 12 : 10;
    EXPECT_EQ(l[prologue - 1], c.landscape ? "0.00 -612.00 translate" : "%%Orientation: Portrait");
    EXPECT_EQ(l[prologue], " /reencsmalldict 12 dict def");
    EXPECT_EQ(l[prologue + 40], "  ReEncodeSmall");
    EXPECT_EQ(l[prologue + 39], " /Times-Roman-BoldItalic /Times-Roman-Symbol-BoldItalic symbolvec");
    // Page fill in the screen colour (166, 202, 240), then the frame fill.
    EXPECT_EQ(l[prologue + 41], " 0.65 0.79 0.94  setrgbcolor");
    EXPECT_EQ(l[prologue + 42], c.fill);
    EXPECT_EQ(l[prologue + 46], c.landscape ? " -792.00     0.00 rlineto fill" : " -612.00     0.00 rlineto fill");
    EXPECT_EQ(l[prologue + 47], " 1.00 1.00 1.00  setrgbcolor");
    EXPECT_EQ(l[prologue + 48], printf_line("%8.2f %8.2f moveto", double(c.xmin), double(c.ymin)));
    EXPECT_EQ(l[prologue + 49], printf_line("%8.2f %8.2f rlineto", 0.0, double(c.ymax - c.ymin)));
    EXPECT_EQ(l[prologue + 50], printf_line("%8.2f %8.2f rlineto", double(c.xmax - c.xmin), 0.0));
    EXPECT_FLOAT_EQ(ex::ps_xmin, c.xmin);
    EXPECT_FLOAT_EQ(ex::ps_xmax, c.xmax);
    EXPECT_FLOAT_EQ(ex::ps_ymin, c.ymin);
    EXPECT_FLOAT_EQ(ex::ps_ymax, c.ymax);
    // The frame itself, drawn after the curves.
    const auto frame = std::find(l.begin(), l.end(), "2 setlinewidth");
    ASSERT_NE(frame, l.end());
    EXPECT_EQ(*(frame + 1), printf_line("%8.2f %8.2f moveto", double(c.xmin), double(c.ymin)));
    EXPECT_EQ(*(frame + 3), printf_line("%8.2f %8.2f lineto", double(c.xmax), double(c.ymax)));
    EXPECT_EQ(*(frame + 6), "closepath");
    EXPECT_EQ(l[l.size() - 2], "showpage");
    EXPECT_EQ(l.back(), "%%EOF");
  }
}

// Ghostscript's picture shows the frame lines where the arithmetic puts
// them: landscape at 0.7 without y labels, x 132 to 685 and y 92 to 520
// page points (the page turned: page x is the picture's height from below).
TEST_F(Exports, PostScriptFrameLinesInTheRenderedPage) {
  two_patterns();
  pl::write_y_grad = false;
  std::string message;
  ASSERT_TRUE(ex::write_postscript_file(path("frame.eps"), message));
  const QImage im = render_png(path("frame.eps"));
  ASSERT_EQ(im.width(), 612);
  ASSERT_EQ(im.height(), 792);
  // Page point (x, y) of the turned page is pixel (612 - y, 792 - x).
  auto px = [&](double x, double y) { return im.pixel(int(612 - y), int(792 - x)); };
  auto line_near = [&](double x, double y, bool vertical) {
    for (int d = -1; d <= 1; ++d)
      if (dark(vertical ? px(x + d, y) : px(x, y + d))) return true;
    return false;
  };
  for (double y : {150.0, 300.0, 450.0}) {
    EXPECT_TRUE(line_near(132, y, true)) << y;
    EXPECT_TRUE(line_near(685, y, true)) << y;
    EXPECT_FALSE(dark(px(126, y)));
    EXPECT_FALSE(dark(px(691, y)));
  }
  for (double x : {200.0, 400.0, 600.0}) {
    EXPECT_TRUE(line_near(x, 92, false)) << x;
    EXPECT_TRUE(line_near(x, 520, false)) << x;
    EXPECT_FALSE(dark(px(x, 526)));
  }
  // Outside the frame the page has the screen colour, inside the plot's.
  EXPECT_EQ(qBlue(px(60, 560)), 240);
  EXPECT_EQ(qRed(px(60, 560)), 166);
  EXPECT_EQ(px(660, 480), qRgb(255, 255, 255));
}

TEST_F(Exports, PostScriptPrimitives) {
  EXPECT_EQ(ex::ps_string("a (b)  "), "a\\040\\050b\\051");
  EXPECT_EQ(ex::ps_string("\xC5\xE9\xE8\xE0\xB0\\"), "\\301\\302\\303\\304\\353\\");
  const std::pair<int, const char*> colours[] = {{255, " 1.00 0.00 0.00 "},
                                                 {0x10000FF, " 1.00 0.00 0.00 "},
                                                 {0, " 0.00 0.00 0.00 "},
                                                 {0xFFFFFF, " 1.00 1.00 1.00 "},
                                                 {0x804020, " 0.13 0.25 0.50 "}};
  for (const auto& [c, text] : colours) EXPECT_EQ(ex::conversion_qvzcouleur_pscouleur(c), text) << c;
  const std::pair<const char*, const char*> fonts[] = {{"Times New Roman-Italic", "Times"},
                                                       {"Calibri-Bold", "Arial"},
                                                       {"CALIBRI Light", "Arial"},
                                                       {"Arial,Bold", "Arial"},
                                                       {"Arial-Bold", "Arial-Bold"},
                                                       {"  ", "Times-Roman"}};
  for (const auto& [in, out] : fonts) {
    std::string name = in;
    ex::verif_ps_font(name);
    EXPECT_EQ(name, out) << in;
  }
}

// The text lines: standard x legend in pieces, a rotated y legend, the
// centred title, the font naming and sizes.
TEST_F(Exports, PostScriptTexts) {
  two_patterns();
  vp::settings.fonts[2] = {"Arial", 12, false, false, false, true};
  std::string message;
  ASSERT_TRUE(ex::write_postscript_file(path("t.eps"), message));
  const auto l = read_lines(path("t.eps"));
  auto find = [&](const std::string& s) { return std::find(l.begin(), l.end(), s); };
  auto legend = find("/Times-Roman-Symbol-BoldItalic findfont 15.00 scalefont setfont");
  ASSERT_NE(legend, l.end());
  EXPECT_EQ(*(legend + 1), "( 2)  show");
  EXPECT_EQ(*(legend + 2), "/Symbol findfont 15.00 scalefont setfont");
  EXPECT_EQ(*(legend + 3), "( q)  show");
  EXPECT_EQ(*(legend + 5), "( \\040\\050\\353\\051)  show");
  auto y = find("/Arial-Bold findfont  9.00 scalefont setfont");
  ASSERT_NE(y, l.end());
  // 18 characters: 90 points below 0.9 of the frame height (157, 92 to 520).
  EXPECT_EQ(*(y + 1), printf_line("%8.2f %8.2f moveto", 157.0 - 75.0, 92.0 + 0.9 * 428.0 - 90.0));
  EXPECT_EQ(*(y + 2), "90 rotate");
  EXPECT_EQ(*(y + 3), "( Intensity\\040\\050counts\\051)  show");
  EXPECT_EQ(*(y + 4), "-90 rotate");
  auto title = find("( Two\\040patterns)  ");
  ASSERT_NE(title, l.end());
  EXPECT_EQ(*(title + 1), "dup stringwidth pop");
  EXPECT_EQ(*(title + 5), "show");
  // A legend that is not a standard one is written as typed in its font.
  rd::x_legend = "2theta";
  ASSERT_TRUE(ex::write_postscript_file(path("t.eps"), message));
  const auto m = read_lines(path("t.eps"));
  EXPECT_NE(std::find(m.begin(), m.end(), "( 2theta)  show"), m.end());
  EXPECT_EQ(std::find(m.begin(), m.end(), "( q)  show"), m.end());
}

// Reflection labels: coinciding reflections share one label, the
// propagation vector is named, d-spacings follow the phase switches, a
// reflection beyond the pattern takes the height of its last points, and
// without a wavelength no d is written.
TEST_F(Exports, ReflectionLabelsInBothExports) {
  rietveld_profile();
  std::string message;
  ASSERT_TRUE(ex::write_postscript_file(path("r.eps"), message));
  ASSERT_TRUE(ex::write_hpgl_file(path("r.hgl"), message));
  auto shown = [](const std::string& s) { return "( " + ex::ps_string(s) + ")  show"; };
  const auto ps = read_lines(path("r.eps"));
  const auto hp = read_lines(path("r.hgl"));
  const std::string merged = "(1 1 0) (1 0 1)     30.0000 [d = 2.9762 A]";
  const std::string others[] = {"(2 0 0) +k1 34.0000", "(2 1 1) 45.0000"};
  auto count = [](const std::vector<std::string>& v, const std::string& s) { return std::count(v.begin(), v.end(), s); };
  EXPECT_EQ(count(ps, shown("(1 1 0) (1 0 1) " + std::string("30.0000 [d = 2.9762 A]"))), 1) << merged;
  EXPECT_EQ(count(hp, " LB (1 1 0) (1 0 1) 30.0000 [d = 2.9762 A]\x03;"), 1);
  for (const std::string& o : others) {
    EXPECT_EQ(count(ps, shown(o)), 1) << o;
    EXPECT_EQ(count(hp, " LB " + o + "\x03;"), 1) << o;
  }
  // The last label stands over the last observed and calculated points.
  const auto last = std::find(ps.begin(), ps.end(), shown("(2 1 1) 45.0000"));
  ASSERT_NE(last, ps.end());
  const float top = std::max({vp::Y[rd::at(1, 39)], vp::Y[rd::at(1, 40)], vp::Y[rd::at(1, 41)], vp::Y[rd::at(2, 41)]});
  EXPECT_EQ(*(last - 2), printf_line("%8.2f %8.2f moveto", ex::ps_xmin + (45.0 - pl::x_frame_min) * ex::ps_xscale,
                                     ex::ps_ymin + (top - pl::y_frame_min) * ex::ps_yscale));
  // A reflection before the third point takes the points that exist.
  vp::X[rd::at(4, 4)] = 20.2f;
  ASSERT_TRUE(ex::write_postscript_file(path("r.eps"), message));
  const auto early = read_lines(path("r.eps"));
  const auto first = std::find(early.begin(), early.end(), shown("(2 1 1) 20.2000"));
  ASSERT_NE(first, early.end());
  const float low = std::max({vp::Y[rd::at(1, 1)], vp::Y[rd::at(1, 2)], vp::Y[rd::at(2, 2)]});
  EXPECT_EQ(*(first - 2), printf_line("%8.2f %8.2f moveto", ex::ps_xmin + (20.2f - pl::x_frame_min) * ex::ps_xscale,
                                      ex::ps_ymin + (low - pl::y_frame_min) * ex::ps_yscale));
  // An x axis other than 2theta: positions only, whatever the phase says.
  vp::x_space = 2;
  ASSERT_TRUE(ex::write_hpgl_file(path("r.hgl"), message));
  EXPECT_EQ(count(read_lines(path("r.hgl")), " LB (1 1 0) (1 0 1) 30.0000\x03;"), 1);
  vp::x_space = 1;
  // No wavelength: positions only.
  for (int p = 1; p <= 4; ++p) rd::longueur_d_onde[p - 1] = 0.0f;
  ASSERT_TRUE(ex::write_hpgl_file(path("r.hgl"), message));
  EXPECT_EQ(count(read_lines(path("r.hgl")), " LB (1 1 0) (1 0 1) 30.0000\x03;"), 1);
}

// Figures far outside the page (an error bar of a huge sigma) are brought
// onto the page's edge; no field overflows into asterisks.
TEST_F(Exports, CoordinatesStayOnThePage) {
  two_patterns();
  rd::sigY[rd::at(2, 13)] = 1.0e7f;
  std::string message;
  ASSERT_TRUE(ex::write_postscript_file(path("c.eps"), message));
  ASSERT_TRUE(ex::write_hpgl_file(path("c.hgl"), message));
  const std::string ps = slurp(dir_ / "c.eps"), hp = slurp(dir_ / "c.hgl");
  EXPECT_EQ(ps.find('*'), std::string::npos);
  EXPECT_EQ(hp.find('*'), std::string::npos);
  EXPECT_NE(ps.find(printf_line("%8.2f %8.2f lineto", ex::ps_xmin + (40.0 - pl::x_frame_min) * ex::ps_xscale, 612.0)),
            std::string::npos);
  for (const auto& l : read_lines(path("c.eps"))) {
    double x = 0, y = 0;
    char word[16] = {};
    if (std::sscanf(l.c_str(), "%lf %lf %15s", &x, &y, word) == 3 && (std::string(word) == "moveto" || std::string(word) == "lineto")) {
      EXPECT_GE(x, 0.0) << l;
      EXPECT_LE(x, 792.0) << l;
      EXPECT_GE(y, 0.0) << l;
      EXPECT_LE(y, 612.0) << l;
    }
  }
  EXPECT_GT(render_bbox(path("c.eps"))[3], 0.0);
}

// ---- HPGL -----------------------------------------------------------------

struct Record {
  std::string op;
  double x = 0, y = 0;
};
std::vector<Record> pen_records(const std::vector<std::string>& lines) {
  std::vector<Record> out;
  const std::regex re(R"( (PU|PD) *(-?[0-9]+)\., *(-?[0-9]+)\.)");
  for (const auto& l : lines) {
    std::smatch m;
    if (std::regex_match(l, m, re)) out.push_back({m[1], std::stod(m[2]), std::stod(m[3])});
  }
  return out;
}

TEST_F(Exports, HpglFilesMatchGoldenFilesAndConvert) {
  for (bool rietveld : {false, true}) {
    SetUp();
    if (rietveld) rietveld_profile();
    else two_patterns();
    const std::string name = rietveld ? "rietveld.hgl" : "two_patterns.hgl";
    std::string message;
    ASSERT_TRUE(ex::write_hpgl_file(path(name), message)) << message;
    expect_golden(path(name), name);
    const auto l = read_lines(path(name));
    EXPECT_EQ(l[0], " IN; PS4;SP1;RO 0;");
    EXPECT_EQ(l[1], " PU 1500., 1200.");
    // The frame, found by a record parser: x 1500-10500, y 1200-6500.
    const auto r = pen_records(l);
    ASSERT_GE(r.size(), 5u);
    const Record frame[] = {{"PU", 1500, 1200}, {"PD", 1500, 6500}, {"PD", 10500, 6500}, {"PD", 10500, 1200}, {"PD", 1500, 1200}};
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(r[i].op, frame[i].op);
      EXPECT_EQ(r[i].x, frame[i].x);
      EXPECT_EQ(r[i].y, frame[i].y);
    }
    for (const Record& p : r) {
      EXPECT_GE(p.x, 0);
      EXPECT_LE(p.x, 12000);
    }
    // hp2xx converts it without an error.
    // (hp2xx keeps file names in short buffers: bare names in the folder.)
    const auto run = run_tool({"hp2xx", "-q", "-m", "eps", "-f", name + ".eps", name}, dir_ / "hp2xx.txt",
                              dir_ / "hp2xx_err.txt", dir_);
    EXPECT_TRUE(run.started) << run.error;
    EXPECT_EQ(run.exit_status, 0) << slurp(dir_ / "hp2xx_err.txt");
    EXPECT_GT(fs::file_size(path(name + ".eps")), 1000u);
    EXPECT_EQ(slurp(dir_ / "hp2xx_err.txt").find("rror"), std::string::npos) << slurp(dir_ / "hp2xx_err.txt");
  }
}

// The records of the frame and graduations: grid lines, minor ticks, label
// places, negative labels; the markers of the table.
TEST_F(Exports, HpglGraduationsAndMarkers) {
  two_patterns();
  std::string message;
  vp::settings.grid_x = true;
  vp::settings.write_y_negative_graduations = false;
  ASSERT_TRUE(ex::write_hpgl_file(path("g.hgl"), message));
  const auto l = read_lines(path("g.hgl"));
  const auto r = pen_records(l);
  // Grid: a full-height line at each major x tick.
  int full = 0;
  for (std::size_t i = 0; i + 1 < r.size(); ++i)
    full += r[i].op == "PU" && r[i + 1].op == "PD" && r[i].x == r[i + 1].x && r[i].y == 1200 && r[i + 1].y == 6500;
  EXPECT_EQ(full, pl::nb_x_grad + 1 + 1);  // the ticks and the frame's left side
  EXPECT_EQ(l[6], " DI1.0000, 0.0000; ");
  EXPECT_EQ(l[7], " SI 0.285, 0.375");
  // Circles of pattern 1 (radius 40) and squares of pattern 2 (side 120).
  EXPECT_NE(std::find(l.begin(), l.end(), " CI  40.00;"), l.end());
  EXPECT_NE(std::find(l.begin(), l.end(), " ER120.00,120.00"), l.end());
  // The first x label, 100 units a character left of the first tick, 500
  // below the frame.
  const auto label = std::find_if(l.begin(), l.end(), [](const std::string& s) { return s.rfind(" LB ", 0) == 0; });
  ASSERT_NE(label, l.end());
  const std::size_t length = label->size() - 6;
  EXPECT_EQ(*(label - 1), printf_line(" PU%5.0f.,%5.0f.", 1500.0 - 100.0 * double(length), 700.0));
}

// A profile file as the reader loads it: both exports head the list with
// the profile file (not the export's own name) and name every curve as the
// screen does, none of them blank.
TEST_F(Exports, TheFileListOfAProfileNamesItsCurves) {
  fs::copy_file(std::string(BRTL_SOURCE_ROOT) + "/programs/vireo2006/tests/data/pbso4_fix3.prf", dir_ / "igor.prf");
  vp::settings.write_prf_filename = true;
  vp::data_file_name = path("igor.prf");
  vp::format_code = 101;
  rd::load_result_family();
  ASSERT_TRUE(rd::read_ok);
  ASSERT_EQ(vp::pattern_count, 4);
  pl::dessin();
  ASSERT_TRUE(pl::write_file_names);
  std::string message;
  ASSERT_TRUE(ex::write_postscript_file(path("igor.EPS"), message)) << message;
  kit::test::queue_dialog(kItemDialog, {}, 3);
  kit::test::queue_file(path("igor.HGL"));
  kit::test::queue_answer(Answer::OK);
  kit::test::queue_answer(Answer::No);
  vireo::rw_control(133);
  const auto ps = read_lines(path("igor.EPS"));
  const auto hp = read_lines(path("igor.HGL"));
  auto has = [](const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); };
  for (const char* name : {"igor.prf:", "Yobs", "Ycalc", "Yobs-Ycalc", "Bragg_position"}) {
    EXPECT_TRUE(has(ps, "( " + ex::ps_string(name) + ")  show")) << name;
    EXPECT_TRUE(has(hp, std::string(" LB ") + name + "\x03;")) << name;
  }
  EXPECT_FALSE(has(ps, "( )  show"));
  EXPECT_FALSE(has(hp, " LB \x03;"));
  EXPECT_FALSE(has(hp, " LB igor.HGL:\x03;"));
}

// ---- menu commands ----------------------------------------------------------

TEST_F(Exports, MenuCommandsWriteConfirmLogAndOfferTheViewer) {
  two_patterns();
  vp::settings.log_switch = true;
  vp::log_file_path = path("vireo.log");
  // A folder without a dot in its path (a dot anywhere counts as an
  // extension of the name typed).
  const fs::path folder = brtl::sys::private_temp_dir() / "menu_commands";
  fs::remove_all(folder);
  fs::create_directories(folder / "out");
  ASSERT_EQ(folder.string().find('.'), std::string::npos) << folder;
  auto at = [&](const char* name) { return (folder / name).string(); };
  struct Case {
    int id;
    const char* typed;
    const char* written;
    const char* confirm;
    const char* question;
  } cases[] = {{132, "out/plot", "out/plot.EPS", "PostScript plot.EPS file has been created", "Launch the PostScript viewer ?"},
               {132, "out/plot.ps", "out/plot.ps", "PostScript plot.ps file has been created", "Launch the PostScript viewer ?"},
               {133, "out/plot", "out/plot.HGL", "HPGL plot.HGL file has been created", "Launch the HGL viewer ?"}};
  for (const Case& c : cases) {
    kit::test::reset();
    kit::test::queue_dialog(kItemDialog, {{2, "1"}}, 3);  // portrait
    kit::test::queue_file(at(c.typed));
    kit::test::queue_answer(Answer::OK);
    kit::test::queue_answer(Answer::No);
    vireo::rw_control(c.id);
    ASSERT_TRUE(fs::exists(at(c.written))) << c.written;
    const auto b = boxes();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_NE(b[0].find(std::string("text=\"") + c.confirm + "\""), std::string::npos) << b[0];
    EXPECT_NE(b[1].find(std::string("text=\"") + c.question + "\""), std::string::npos) << b[1];
    EXPECT_EQ(vp::working_folder, (folder / "out").string() + "/");
    if (c.id == 132) EXPECT_EQ(read_lines(at(c.written))[9], "%%Orientation: Portrait");
    fs::current_path(cwd_);
  }
  EXPECT_EQ(ex::ps_landscape, 0);
  const auto log = read_lines(vp::log_file_path);
  EXPECT_NE(std::find(log.begin(), log.end(), " > Save current plot as a PostScript file: plot.EPS"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), " > Save current plot as a HPGL file: plot.HGL"), log.end());
  // A dot in a folder of the path: the name typed is kept as it is.
  kit::test::reset();
  kit::test::queue_dialog(kItemDialog, {}, 3);
  kit::test::queue_file(path("plain"));
  kit::test::queue_answer(Answer::OK);
  kit::test::queue_answer(Answer::No);
  vireo::rw_control(133);
  EXPECT_TRUE(fs::exists(path("plain")));
  fs::remove_all(folder);
}

// The program's UTF-8 legends and title reach the HPGL labels as their
// Windows-1252 bytes (Å is byte 0xC5, µ 0xB5), the vertical legend placed
// by its count of characters.
TEST_F(Exports, HpglLabelsAreWindows1252) {
  two_patterns();
  rd::x_legend = "d (\u00C5)";
  rd::y_legend = "counts (\u00B5s)";
  pl::plot_title = "NaCl \u00E0 20\u00B0C";
  pl::dessin();
  std::string message;
  ASSERT_TRUE(ex::write_hpgl_file(path("u.hgl"), message)) << message;
  const std::string hgl = brtl::sys::read_file(dir_ / "u.hgl").value_or("");
  for (const char* label : {" LB d (\xC5)\x03;", " LB counts (\xB5s)\x03;", " LB NaCl \xE0 20\xB0" "C\x03;"})
    EXPECT_NE(hgl.find(label), std::string::npos) << label;
  EXPECT_EQ(hgl.find('\xC3'), std::string::npos);
  EXPECT_EQ(hgl.find('\xC2'), std::string::npos);
}

// The save dialog of each picture proposes the data file's name with the
// picture's extension, never the last name of a file dialog (here the data
// file itself, which Save would have overwritten), and never a file that is
// open as data.
TEST_F(Exports, SaveDialogsProposeTheDataFileWithThePicturesExtension) {
  two_patterns();
  const std::string data = path("nacl01.dat");
  vp::data_file[0].name = data;
  vp::data_file[1].name = path("nacl01.HGL");  // a second data file of that name
  vp::pattern_count = 2;
  struct Case {
    int id;
    const char* proposed;
  } cases[] = {{132, "nacl01.EPS"}, {133, "nacl01_plot.HGL"}, {134, "nacl01.BMP"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    kit::test::reset();
    ex::dialog_file_name = data;
    vp::data_file_name = data;
    if (c.id != 134) kit::test::queue_dialog(kItemDialog, {}, 3);
    kit::test::queue_file("");  // cancelled: nothing written
    vireo::rw_control(c.id);
    std::vector<kit::test::Entry> dialogs;
    for (const auto& e : kit::test::transcript())
      if (e.kind == kit::test::Entry::Kind::FileDialog) dialogs.push_back(e);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].proposed, c.proposed);
    EXPECT_EQ(dialogs[0].folder, dir_.string());
    fs::current_path(cwd_);
  }
}

// A file that cannot be created: the box names it, nothing is written, no
// confirmation, no viewer offer, no success line in the log.  A cancelled
// orientation or save dialog does nothing.
TEST_F(Exports, FilesThatCannotBeWrittenAreReported) {
  two_patterns();
  vp::settings.log_switch = true;
  vp::log_file_path = path("vireo.log");
  for (int id : {132, 133, 134}) {
    kit::test::reset();
    if (id != 134) kit::test::queue_dialog(kItemDialog, {}, 3);
    kit::test::queue_file(path("missing/plot"));
    kit::test::queue_answer(Answer::OK);
    vireo::rw_control(id);
    const auto b = boxes();
    ASSERT_EQ(b.size(), 1u) << id;
    // (The test folder's path holds a dot: no extension is added.)
    // With the system's reason where the kit gives it.
    const std::string expected =
        id == 134 ? "! Unable to save as Bitmap file !" : "! Error opening the plot file: No such file or directory !";
    EXPECT_NE(b[0].find("text=\"" + expected + "\""), std::string::npos) << b[0];
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    EXPECT_EQ(kit::test::pending_answers(), 0u);
    fs::current_path(cwd_);
  }
  // A write that fails after the file was opened is reported too: a full
  // device of the test's own (never the machine's), which stays.
  std::string message;
  const std::string full = path("full");
  if (::mknod(full.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0) {
    brtl::units::clear_write_fault();
    EXPECT_FALSE(ex::write_postscript_file(full, message));
    EXPECT_EQ(message, "! Error writing the " + full + " file: No space left on device !");
    EXPECT_TRUE(fs::exists(full));
    // The run's write fault: the program ends with status 1.
    testing::internal::CaptureStderr();
    EXPECT_EQ(brtl::units::end_status(0), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(full), std::string::npos);
    brtl::units::clear_write_fault();
  }
  const auto log = slurp(vp::log_file_path);
  EXPECT_EQ(log.find("Save current plot"), std::string::npos);
  // Cancelled dialogs.
  kit::test::reset();
  kit::test::queue_dialog(kItemDialog, {}, 4);
  vireo::rw_control(132);
  kit::test::queue_dialog(kItemDialog, {}, 3);
  kit::test::queue_file("");
  vireo::rw_control(133);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

// Command files: the extension of the file name only is replaced.
TEST_F(Exports, CommandFileNames) {
  const std::pair<const char*, const char*> cases[] = {{"data/my.run/sample", "data/my.run/sample.EPS"},
                                                       {"C:\\data\\sample.dat", "C:\\data\\sample.EPS"},
                                                       {"C:\\my.data\\sample", "C:\\my.data\\sample.EPS"},
                                                       {"plot.a.b", "plot.a.EPS"},
                                                       {"", "vireo_eps.EPS"},
                                                       {"data/", "vireo_eps.EPS"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(ex::command_file_target(in, ".EPS", "vireo_eps.EPS"), out) << in;
  two_patterns();
  fs::create_directories(dir_ / "data" / "my.run");
  vp::data_file_name = path("data/my.run/sample");
  ex::create_postscript_file("CMD");
  ex::create_bmp_file("CMD");
  EXPECT_TRUE(fs::exists(path("data/my.run/sample.EPS")));
  EXPECT_TRUE(fs::exists(path("data/my.run/sample.BMP")));
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(read_lines(path("data/my.run/sample.EPS"))[9], "%%Orientation: Landscape");
}

// ---- BMP ------------------------------------------------------------------

TEST_F(Exports, BitmapIsTheReplayedPlot) {
  two_patterns();
  std::string message;
  const std::string file = path("plot.BMP");
  ASSERT_TRUE(ex::write_bmp_file(file, message)) << message;
  const draw::List& list = draw::list_of_window(0);
  const QImage im(QString::fromStdString(file), "BMP");
  ASSERT_FALSE(im.isNull());
  EXPECT_EQ(im.width(), list.width);
  EXPECT_EQ(im.height(), list.height);
  // The frame's left edge is drawn in the frame colour at the frame's place.
  const int left = static_cast<int>(std::lround(pl::frame_left * im.width()));
  const int row = static_cast<int>(0.5f * (pl::frame_top + pl::frame_bottom) * im.height());
  bool edge = false;
  for (int d = -2; d <= 2; ++d) edge = edge || dark(im.pixel(left + d, row));
  EXPECT_TRUE(edge);
  EXPECT_EQ(im.pixel(left - 10, row), qRgb(166, 202, 240));
  // PIL reads the same picture.
  const std::string script =
      "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\nprint(im.format, im.size[0], im.size[1], "
      "*im.convert('RGB').getpixel((int(sys.argv[2]) - 10, int(sys.argv[3]))))\n";
  std::ofstream(dir_ / "read.py") << script;
  const auto r = brtl::sys::run_program({"/usr/bin/python3", (dir_ / "read.py").string(), file, std::to_string(left),
                                    std::to_string(row)},
                                   dir_ / "pil.txt");
  ASSERT_EQ(r.exit_status, 0);
  EXPECT_EQ(slurp(dir_ / "pil.txt"),
            "BMP " + std::to_string(im.width()) + " " + std::to_string(im.height()) + " 166 202 240\n");
}

TEST_F(Exports, ViewerOffer) {
  vp::working_folder = dir_.string() + "/";
  // Declined: nothing more.
  kit::test::queue_answer(Answer::No);
  ex::launch_appli("PS");
  EXPECT_TRUE(lines_with("command ").empty());
  // No viewer in the settings.
  kit::test::queue_answer(Answer::Yes);
  kit::test::queue_answer(Answer::OK);
  ex::launch_appli("PS");
  ASSERT_EQ(boxes().size(), 3u);
  EXPECT_NE(boxes()[2].find("text=\" No PostScript viewer defined in the Vireo.Set file!\""), std::string::npos);
  // A viewer: started on the chosen file from an argument vector.
  vp::settings.applications[4] = "true";
  write("a b.HGL", " IN;\n");
  kit::test::queue_answer(Answer::Yes);
  kit::test::queue_file(path("a b.HGL"));
  ex::launch_appli("HGL");
  const auto commands = lines_with("command ");
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_NE(commands[0].find("argv=[\"true\", \"" + path("a b.HGL") + "\"]"), std::string::npos) << commands[0];
}

}  // namespace
