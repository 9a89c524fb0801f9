// Texts as the screen shows them: the root window driven through its
// message handler, then the drawn pixels read back.  The status parts'
// texts end inside their own parts, and the 3-D stack's two axis titles
// keep apart.  CTest runs these once more under Xvfb with the xcb platform,
// where the window is a real one drawn with the display's fonts (a picture
// of each case is left in the test's folder there).
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "data_io/data_files.h"
#include "graphics/graph2d.h"
#include "kit_menu.h"
#include "kit_textfit.h"
#include "own_folder.h"
#include "preferences/preferences_dialog.h"
#include "shell/root_window.h"

namespace {

using namespace vireo2006;

QMainWindow* root_window() {
  for (QWidget* t : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<QMainWindow*>(t); m && m->isVisible() && m->windowTitle().startsWith("Vireo-2006"))
      return m;
  return nullptr;
}

bool on_display() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

void settle() {
  for (int i = 0; i < (on_display() ? 30 : 3); ++i) {
    QApplication::processEvents();
    if (on_display()) QThread::msleep(10);
  }
}

// The window as the screen shows it (from the X server on a display).
QImage shot(QMainWindow* w) {
  settle();
  if (on_display() && w->windowHandle()) return w->windowHandle()->screen()->grabWindow(w->winId()).toImage();
  return w->grab().toImage();
}

// Dark pixels: the text of a status part.
bool ink(QRgb c) { return qGray(c) < 110; }

class ScreenTexts : public vireo_test::OwnFolderTest {
 protected:
  // The root window as the program opens it, with patterns loaded through
  // the opener (the format question answered with the free format).
  void open_with(const std::vector<std::string>& files) {
    register_resources();
    const Preferences& p = prefs();
    kit::WindowOpen({.flags = 39, .width = p.Win_Width, .height = p.Win_Height, .title = "Vireo-2006 Version: 0.50-2012"});
    kit::WindowSelect(0);
    kit::WMenu(root_menu);
    kit::WMenuToolbar(toolbar_none, 1);
    kit::WindowStatusBarParts({4500, 1500, 1500, 1500, -1});
    install_kit_dialogs();
    ask::questions().data_format = [] { return 1; };
    Plot_Frame_Create();
    Set_Plot_Mode_None();
    // A name of the test data, or a path of the test's own file.
    for (const std::string& f : files) Open_Data_Files(f.starts_with("/") ? f : vireo_test::data(f));
    Plot_ReMake();
  }
  // The user's choice of a menu command, taken by the root window's handler
  // as the program's loop hands it over.
  static void choose(int id) {
    settle();
    ASSERT_TRUE(kit::test::choose_command(id)) << id;
    bool chosen = false;
    for (;;) {
      int itype = kit::NoMessage;
      kit::WIN_MESSAGE msg;
      kit::WMessagePeek(itype, msg);
      if (itype == kit::NoMessage) break;
      chosen |= itype == kit::MenuSelect && msg.value1 == id;
      if (msg.win == 0) Ihand_WinRoot(itype, msg);
    }
    EXPECT_TRUE(chosen) << id;
    settle();
  }
  // Where each status part's drawn text lies against the part's rectangle,
  // in the window's picture: the parts follow one another without
  // overlapping, and the dark pixels inside a part start after its frame
  // and indent and end inside its frame.  Empty when all is well.
  static std::string status_faults(const std::string& name) {
    QMainWindow* w = root_window();
    if (!w) return "no root window";
    const QImage im = shot(w);
    if (on_display()) im.save(QString::fromStdString(name + ".png"));
    std::ostringstream out;
    const auto parts = w->statusBar()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    int previous_right = -1;
    for (int i = 0; i < parts.size(); ++i) {
      QLabel* l = parts[i];
      const QRect r(l->mapTo(w, QPoint(0, 0)), l->size());
      const QRect inner = l->contentsRect().translated(r.topLeft());
      if (r.left() <= previous_right)
        out << "part " << i + 1 << " starts at " << r.left() << " under part " << i << " (to " << previous_right << ")\n";
      previous_right = r.right();
      if (r.right() >= w->width()) out << "part " << i + 1 << " ends at " << r.right() << " past the window\n";
      int first = -1, last = -1;
      for (int x = inner.left(); x <= inner.right() && x < im.width(); ++x)
        for (int y = inner.top(); y <= inner.bottom() && y < im.height(); ++y)
          if (ink(im.pixel(x, y))) {
            if (first < 0) first = x;
            last = x;
          }
      if (first < 0) continue;
      // The drawn text's right end, as the part's font measures it.
      const int end = inner.left() + std::max(0, l->indent()) + l->fontMetrics().horizontalAdvance(l->text());
      if (end > inner.right() + 1)
        out << "part " << i + 1 << " \"" << l->text().toStdString() << "\" ends at " << end << ", its room at " << inner.right() << "\n";
      if (first < inner.left() + std::max(0, l->indent()) - 1)
        out << "part " << i + 1 << " shows ink at " << first << " before its text starts at "
            << inner.left() + std::max(0, l->indent()) << "\n";
      if (last > inner.right() - 1) out << "part " << i + 1 << " shows ink up to its frame at " << last << "\n";
    }
    return out.str();
  }
};

// The fitting prompts are longer than part 1: each is cut with its
// ellipsis and ends inside part 1, and part 2's read-out stays clear of it.
TEST_F(ScreenTexts, FittingPromptIsCutInsideItsOwnPart) {
  open_with({"xray.dat"});
  choose(40095);  // Calculations > Profile fitting > Enable
  ASSERT_EQ(kit::WindowStatusBarText(1), "Select the range for fitting procedure on two Background points");
  kit::WindowOutStatusBar(2, " N=  6001");  // the read-out of the pointer
  EXPECT_EQ(status_faults("fitting_prompt"), "");
  QMainWindow* w = root_window();
  ASSERT_NE(w, nullptr);
  const auto parts = w->statusBar()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
  ASSERT_EQ(parts.size(), 5);
  EXPECT_TRUE(parts[0]->text().endsWith(QChar(0x2026))) << parts[0]->text().toStdString();
  EXPECT_EQ(parts[1]->text(), " N=  6001");
  EXPECT_EQ(parts[4]->text(), "calculation");
  kit::WindowOutStatusBar(1, "From now, you only need add/delete peaks into the range defined previously");
  EXPECT_EQ(status_faults("fitting_peaks_prompt"), "");
  // A window narrower than the parts' shares: each part is narrower and
  // cuts its own text; none lies over the next.
  w->resize(560, w->height());
  EXPECT_EQ(status_faults("fitting_narrow"), "");
}

// The 3-D stack's default view: the angles are shown whole in parts 3 and
// 4 (the prompt part gives up the room the mode word needs), and the vertical intensity title and the x
// title, each drawn alone, cover no common column where they share rows.
TEST_F(ScreenTexts, StackTitlesAndViewAnglesAtTheDefaultView) {
  open_with({"sic_series_T300.dat", "sic_series_T350.dat", "sic_series_T400.dat", "sic_series_T450.dat",
             "sic_series_T500.dat", "sic_series_T550.dat"});
  ASSERT_EQ(store().num_profiles, 6);
  choose(40028);  // Plot > Graph 3D
  ASSERT_EQ(graph_mode(), "graph3d");
  EXPECT_EQ(status_faults("stack_status"), "");
  QMainWindow* w = root_window();
  ASSERT_NE(w, nullptr);
  const auto parts = w->statusBar()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
  ASSERT_EQ(parts.size(), 5);
  for (int part : {2, 3}) {
    const QString full = QString::fromStdString(kit::WindowStatusBarText(part + 1));
    const QString shown = parts[part]->text();
    EXPECT_TRUE(shown == full || shown == full.simplified())
        << "part " << part + 1 << " shows \"" << shown.toStdString() << "\" of \"" << full.toStdString() << "\"";
  }

  // The picture with one title each: the ink of each is where the picture
  // without either differs.
  const draw::List& drawn = draw::list_of_bitmap(plot_bitmap());
  ASSERT_GT(drawn.width, 0);
  auto without = [&](std::initializer_list<const char*> texts) {
    draw::List l = drawn;
    for (draw::Op& op : l.ops)
      for (const char* t : texts)
        if (op.text == t) op.text.clear();
    return draw::render_image(l, drawn.width, drawn.height);
  };
  const draw::Image bare = without({"2theta (deg)", "Intensity (arb. units)"});
  struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  };
  auto ink_of = [&](const draw::Image& im) {
    Box b;
    for (int y = 0; y < im.height; ++y)
      for (int x = 0; x < im.width; ++x)
        if (im.at(x, y) != bare.at(x, y))
          b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x), b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
    return b;
  };
  const Box x_title = ink_of(without({"Intensity (arb. units)"}));
  const Box intensity = ink_of(without({"2theta (deg)"}));
  ASSERT_GE(x_title.x1, 0);
  ASSERT_GE(intensity.x1, 0);
  const bool share_rows = x_title.y0 <= intensity.y1 && intensity.y0 <= x_title.y1;
  EXPECT_TRUE(!share_rows || intensity.x1 < x_title.x0)
      << "intensity title over columns " << intensity.x0 << ".." << intensity.x1 << ", rows " << intensity.y0 << ".."
      << intensity.y1 << "; x title over columns " << x_title.x0 << ".." << x_title.x1 << ", rows " << x_title.y0
      << ".." << x_title.y1;
  EXPECT_GE(intensity.x0, 0);
  if (on_display()) shot(w).save("stack_default_view.png");
}

}  // namespace

namespace {

// A title wider than the plot keeps its start: xray.dat's title at 1024 x
// 768 on a display was centred over the plot and lost its first and last
// characters at the picture's edges; it now begins inside the picture's
// left edge and only its end is cut.  Its title made longer here is wider
// than the picture whatever the font; the screen's own run (under Xvfb)
// leaves its picture.
TEST_F(ScreenTexts, ATitleWiderThanThePlotKeepsItsStart) {
  std::string text = [] {
    std::ifstream in(vireo_test::data("xray.dat"), std::ios::binary);
    std::stringstream t;
    t << in.rdbuf();
    return t.str();
  }();
  const std::size_t end = text.find('\n');
  ASSERT_NE(end, std::string::npos);
  const std::string title = "PbSO4 XrayDif (Rietveld Round Robin, R.J. Hill, JApC 25, 589-610), WWWWWWWWWWWWWWWWWWWW";
  text.replace(0, end, "10.000   0.025 160.000  " + title);
  std::ofstream("wide.dat", std::ios::binary) << text;
  for (const bool widened : {true, false}) {
    SCOPED_TRACE(widened ? "the title made longer" : "xray.dat");
    if (!widened) {
      // A fresh program for the second file (the pictures of the first
      // kept beside).
      const std::filesystem::path kept = std::filesystem::current_path() / "wide_title.png";
      const std::string picture = [&] {
        std::ifstream in(kept, std::ios::binary);
        std::stringstream t;
        t << in.rdbuf();
        return t.str();
      }();
      TearDown();
      SetUp();
      if (!picture.empty()) std::ofstream("wide_title.png", std::ios::binary) << picture;
    }
    const std::string file = widened ? (std::filesystem::current_path() / "wide.dat").string() : vireo_test::data("xray.dat");
    const Preferences before = prefs();
    prefs().Win_Width = 1024, prefs().Win_Height = 768;
    open_with({file});
    prefs() = before;
    const draw::List& drawn = draw::list_of_bitmap(plot_bitmap());
    ASSERT_GT(drawn.width, 0);
    std::string shown;
    for (const draw::Op& op : drawn.ops)
      if (op.text.find("PbSO4 XrayDif") != std::string::npos) shown = op.text;
    ASSERT_FALSE(shown.empty());
    draw::List bare_list = drawn;
    for (draw::Op& op : bare_list.ops)
      if (op.text == shown) op.text.clear();
    const draw::Image bare = draw::render_image(bare_list, drawn.width, drawn.height);
    const draw::Image full = draw::render_image(drawn, drawn.width, drawn.height);
    int x0 = -1, x1 = -1;
    for (int x = 0; x < full.width; ++x)
      for (int y = 0; y < full.height; ++y)
        if (full.at(x, y) != bare.at(x, y)) {
          if (x0 < 0) x0 = x;
          x1 = x;
          break;
        }
    ASSERT_GE(x0, 0) << "the title is not drawn";
    // Its first letter whole, never cut at the picture's left edge; a
    // title wider than the picture runs to its right edge, near the left
    // edge where it begins.
    EXPECT_GT(x0, 0) << shown;
    if (widened) {
      EXPECT_LT(x0, full.width / 10) << shown;
      EXPECT_GT(x1, full.width - full.width / 20) << shown;
    }
    if (on_display()) shot(root_window()).save(widened ? "wide_title.png" : "xray_title.png");
  }
}

// The root window and the dialogs as they stand on a screen of 1024 x 768
// (offscreen; on a display also with QT_FONT_DPI=120, and on 800 x 600):
// the window on the screen, and the preferences dialog opened from its
// menu as the user does (860 px wide, "Graph 2D contour" and "Load local
// pref." were cut at 800 x 600 and nothing scrolled) on the screen, each
// field within reach, every text whole (its profile page's captions lay
// over one another: "Marker" under "Pitch").
TEST_F(ScreenTexts, TheWindowAndEveryDialogAreWholeOnTheScreen) {
  kit::test::use_small_screen();
  open_with({});
  std::vector<kit::test::TextOverflow> cut = kit::test::window_text_overflows(0);
  EXPECT_EQ(kit::test::describe(cut), "");
  kit::test::check_dialogs_when_shown();
  kit::test::queue_dialog(dialog_preferences, {}, 2);
  Run_Command(40033);
  const kit::test::ShownDialogChecks prefs_shown = kit::test::take_shown_dialog_checks();
  EXPECT_EQ(prefs_shown.dialogs, std::vector<int>{dialog_preferences});
  EXPECT_EQ(kit::test::describe(prefs_shown.overflows), "");
  // Every other dialog in its window as its table makes it (the tree of
  // the excluded regions lay over the buttons).  The peak grid of the TOF
  // fit shows 11 of its 13 columns; the last two come as the grid scrolls
  // sideways.
  kit::test::ShownDialogChecks each = kit::test::show_each_dialog();
  EXPECT_GE(each.dialogs.size(), 30u);
  std::erase_if(each.overflows, [](const kit::test::TextOverflow& o) {
    return o.where.rfind("dialog 178 field 1630 column", 0) == 0 && o.where.find("(beyond the grid's edge)") != std::string::npos;
  });
  EXPECT_EQ(kit::test::describe(each.overflows), "");
  kit::test::set_screen_size(0, 0);
}

}  // namespace
