// The plot saved as a graphics file through the root window: the format
// dialog, the file dialog, and every format read back with the stamp.
#include <QImage>

#include <QPainter>

#include "brtl_read_only_folder.h"
#include "brtl_test_run.h"
#include "brtl_units.h"
#include "graphics/export_plot.h"
#include "graphics/style_tables.h"
#include "preferences/startup_config.h"
#include "own_folder.h"
#include "shell/root_window.h"

namespace {

using namespace vireo2006;
namespace fs = std::filesystem;

using ExportPlotTest = vireo_test::OwnFolderTest;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool bluish(const QColor& c) { return c.blue() > 150 && c.red() < 120 && c.green() < 120; }
int regular_files(const fs::path& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir)) n += e.is_regular_file();
  return n;
}

const std::string stamp = "Vireo-2006 Version: 0.50";

TEST_F(ExportPlotTest, EveryFormatCarriesThePlotAndTheStamp) {
  vireo_test::load_plot("neutron.dat");
  struct Case {
    int control;
    const char* name;
    const char* must_hold;  // beside the stamp (none for the picture files)
  } cases[] = {{1020, "plot.ps", "%!PS"},  {1021, "plot.svg", "<svg"},     {1023, "plot.dxf", "ENTITIES"},
               {1024, "plot.cgm", "BEGMF"}, {1022, "plot.png", nullptr}, {1022, "plot.bmp", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit::test::queue_dialog(dialog_graphic_format, {{c.control, "1"}}, 1);
    kit::test::queue_file((folder_ / c.name).string());
    Run_Command(40044);
    ASSERT_TRUE(fs::exists(folder_ / c.name));
    if (c.must_hold) {
      const std::string body = slurp(folder_ / c.name);
      EXPECT_NE(body.find(c.must_hold), std::string::npos);
      EXPECT_NE(body.find(stamp), std::string::npos);
    } else {
      QImage im(QString::fromStdString((folder_ / c.name).string()));
      ASSERT_FALSE(im.isNull());
      EXPECT_EQ(im.width(), 1200);
      EXPECT_EQ(im.height(), 800);
      // The stamp: blue pixels just left of x 1188 above y 16 (from the
      // bottom), none right of it.
      int blue_left = 0, blue_right = 0;
      for (int y = 770; y < 790; ++y) {
        for (int x = 1100; x < 1188; ++x) blue_left += bluish(im.pixelColor(x, y));
        for (int x = 1190; x < 1200; ++x) blue_right += bluish(im.pixelColor(x, y));
      }
      EXPECT_GT(blue_left, 5);
      EXPECT_EQ(blue_right, 0);
    }
  }
  // The plot on screen carries no stamp.
  for (const auto& l : draw::dump_lines(draw::list_of_window(0)))
    EXPECT_EQ(l.find(stamp), std::string::npos);
  EXPECT_TRUE(command_built(40044));
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

TEST_F(ExportPlotTest, CancelledFormatGoesOnCancelledFileStops) {
  vireo_test::load_plot("neutron.dat");
  // Cancel in the format dialog keeps the choice and goes to the file dialog.
  kit::test::queue_dialog(dialog_graphic_format, {{1021, "1"}}, 2);
  kit::test::queue_file((folder_ / "after_cancel.svg").string());
  Run_Command(40044);
  EXPECT_NE(slurp(folder_ / "after_cancel.svg").find("<svg"), std::string::npos);
  // A cancelled file dialog writes nothing and says nothing.
  kit::test::queue_dialog(dialog_graphic_format, {{1020, "1"}}, 1);
  kit::test::queue_file("");
  Run_Command(40044);
  EXPECT_EQ(regular_files(folder_), 1);
  // A folder that does not exist: the failure is shown.
  kit::test::queue_dialog(dialog_graphic_format, {{1020, "1"}}, 1);
  kit::test::queue_file((folder_ / "no" / "such" / "plot.ps").string());
  answer_boxes(1);
  Run_Command(40044);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0],
            "Cannot write the file " + (folder_ / "no" / "such" / "plot.ps").string() + ": No such file or directory");
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

// Every format saved onto a full device (a node of the test's own, named
// directly or through a link): the failure is shown with the file's name and
// is the run's write fault, so a command-file run ends with status 1; the
// device is never replaced by a file.
TEST_F(ExportPlotTest, EveryFormatOntoAFullDeviceSaysItAndFailsTheRun) {
  vireo_test::load_plot("neutron.dat");
  const int files_before = regular_files(folder_);
  if (!brtl_test::make_full_device((folder_ / "full").string())) GTEST_SKIP() << "no device node can be made here";
  const struct {
    int control;
    const char* name;
  } cases[] = {{1020, "plot.ps"}, {1021, "plot.svg"}, {1023, "plot.dxf"}, {1024, "plot.cgm"}, {1022, "plot.png"}};
  for (const auto& c : cases) {
    fs::create_symlink("full", folder_ / c.name);
    for (const fs::path target : {folder_ / "full", folder_ / c.name}) {
      SCOPED_TRACE(target.string());
      brtl::units::clear_write_fault();
      const std::size_t shown = boxes().size();
      kit::test::queue_dialog(dialog_graphic_format, {{c.control, "1"}}, 1);
      kit::test::queue_file(target.string());
      answer_boxes(1);
      Run_Command(40044);
      ASSERT_EQ(boxes().size(), shown + 1);
      EXPECT_EQ(boxes().back(), "Cannot write the file " + target.string() + ": No space left on device");
      EXPECT_EQ(brtl::units::write_fault_message(), "Error writing file " + target.string());
      EXPECT_EQ(brtl::units::end_status(0), 1);
      EXPECT_TRUE(fs::is_character_file(folder_ / "full"));
      EXPECT_TRUE(fs::is_symlink(folder_ / c.name));
    }
  }
  brtl::units::clear_write_fault();
  EXPECT_EQ(regular_files(folder_), files_before);  // no work file left beside them
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

// A picture that cannot be written says why in its box, in the system's
// words: a read-only folder, a full file system, the pattern's own file
// (the run's input, also at the program's window, where a save replaces
// the files that are no data of the run).  Nothing is left behind and the
// run's status fails.
TEST_F(ExportPlotTest, APictureThatCannotBeWrittenSaysTheSystemsReason) {
  kit::WindowOpen({.width = 600, .height = 400, .title = "Vireo-2006"});  // the program's window
  fs::copy_file(vireo_test::data("neutron.dat"), folder_ / "neutron.dat");
  vireo2006::Set_Plot_Mode_None();
  vireo_test::format_answer = 1;
  vireo2006::Open_Data_Files((folder_ / "neutron.dat").string());
  vireo2006::Plot_ReMake();
  const std::string input = slurp(folder_ / "neutron.dat");
  brtl_test::ReadOnlyFolder read_only(folder_ / "ro");
  if (!read_only.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
  brtl_test::SmallFileSystem small((folder_ / "small").string(), 64 * 1024);
  if (!small.ok()) GTEST_SKIP() << brtl_test::SmallFileSystem::skip_reason;
  small.fill("filler");
  const struct {
    fs::path target;
    std::string reason;
  } places[] = {
      {folder_ / "ro" / "plot", "Read-only file system"},
      {folder_ / "small" / "plot", "No space left on device"},
      {folder_ / "neutron.dat", "would replace the input file " + (folder_ / "neutron.dat").string()},
  };
  const struct {
    int control;
    const char* extension;
  } formats[] = {{1020, ".ps"}, {1021, ".svg"}, {1023, ".dxf"}, {1022, ".png"}, {1022, ".bmp"}};
  for (const auto& p : places) {
    for (const auto& f : formats) {
      const fs::path target = p.target.extension() == ".dat" ? p.target : fs::path(p.target.string() + f.extension);
      SCOPED_TRACE(target.string());
      brtl::units::clear_write_fault();
      const std::size_t shown = boxes().size();
      kit::test::queue_dialog(dialog_graphic_format, {{f.control, "1"}}, 1);
      kit::test::queue_file(target.string());
      answer_boxes(1);
      Run_Command(40044);
      ASSERT_EQ(boxes().size(), shown + 1);
      EXPECT_EQ(boxes().back(), "Cannot write the file " + target.string() + ": " + p.reason);
      EXPECT_EQ(brtl::units::end_status(0), 1);
    }
  }
  brtl::units::clear_write_fault();
  EXPECT_EQ(slurp(folder_ / "neutron.dat"), input);
  EXPECT_TRUE(fs::is_empty(folder_ / "ro"));
  for (const auto& e : fs::directory_iterator(folder_ / "small"))
    EXPECT_TRUE(e.path().filename() == "filler" || e.path().filename() == "filler-tail") << e.path();
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

TEST_F(ExportPlotTest, PrintWritesPostScriptOffWindows) {
  vireo_test::load_plot("neutron.dat");
  kit::test::queue_file((folder_ / "printed.ps").string());
  Run_Command(40122);
  const std::string body = slurp(folder_ / "printed.ps");
  EXPECT_EQ(body.rfind("%!PS", 0), 0u);
  EXPECT_NE(body.find(stamp), std::string::npos);
  EXPECT_TRUE(command_built(40122));
  // A cancelled dialog prints nothing; an unknown system tag is refused.
  kit::test::queue_file("");
  Run_Command(40122);
  config().OS_Tag = "AMIG";
  answer_boxes(1);
  Run_Command(40122);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Error detecting the Operating System"}));
  EXPECT_EQ(regular_files(folder_), 1);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

}  // namespace

namespace {

// The pixels of an image near a colour, as a mask.
struct Mask {
  int w = 0, h = 0;
  std::vector<char> on;
  bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && on[static_cast<std::size_t>(y * w + x)]; }
};

// The ink of `colour` inside the rectangle, cut to its bounding box.
Mask ink(const QImage& im, QRect r, QColor colour, int tolerance) {
  r = r.intersected(im.rect());
  int x0 = r.right() + 1, y0 = r.bottom() + 1, x1 = r.left() - 1, y1 = r.top() - 1;
  auto near = [&](int x, int y) {
    const QColor c = im.pixelColor(x, y);
    return std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
               std::abs(c.blue() - colour.blue()) <=
           tolerance;
  };
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (near(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  Mask m;
  if (x1 < x0) return m;
  m.w = x1 - x0 + 1, m.h = y1 - y0 + 1;
  m.on.assign(static_cast<std::size_t>(m.w * m.h), 0);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) m.on[static_cast<std::size_t>((y - y0) * m.w + x - x0)] = near(x, y);
  return m;
}

// Pixels where two masks differ, the second shifted by (dx, dy).
int differing(const Mask& a, const Mask& b, int dx, int dy) {
  int n = 0;
  for (int y = -1; y <= std::max(a.h, b.h); ++y)
    for (int x = -1; x <= std::max(a.w, b.w); ++x) n += a.at(x, y) != b.at(x - dx, y - dy);
  return n;
}

// The text drawn by Qt alone, black on white, in a font of the family at
// the pixel size and stretch, as a mask of its ink.
Mask qt_text(const QString& text, const QString& family, QFont::StyleHint hint, bool bold, int pixels, int stretch,
             double fx = 0, double fy = 0) {
  QFont f(family);
  f.setStyleHint(hint);
  f.setBold(bold);
  f.setPixelSize(pixels);
  f.setStretch(stretch);
  QImage im(pixels * text.size() * stretch / 80 + 20, pixels * 3, QImage::Format_RGB32);
  im.fill(Qt::white);
  {
    QPainter p(&im);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QPointF(10 + fx, pixels * 2 + fy), text);
  }
  return ink(im, im.rect(), Qt::black, 765 / 2);
}

// The fewest differing pixels between the caption and the text drawn by Qt
// at any size and stretch whose ink is as high and as wide as the caption's,
// placed at any quarter pixel (the antialiased edges follow the position).
int best_match(const Mask& caption, const QString& text, const QString& family, QFont::StyleHint hint, bool bold) {
  int best = caption.w * caption.h;
  for (int px = 6; px <= 60; ++px) {
    const Mask probe = qt_text(text, family, hint, bold, px, 100);
    if (probe.h == 0 || std::abs(probe.h - caption.h) > 2) continue;
    const int stretch0 = static_cast<int>(std::lround(100.0 * caption.w / probe.w));
    for (int st = std::max(1, stretch0 - 3); st <= stretch0 + 3; ++st) {
      for (int q = 0; q < 16; ++q) {
        const Mask m = qt_text(text, family, hint, bold, px, st, 0.25 * (q % 4), 0.25 * (q / 4));
        if (std::abs(m.w - caption.w) > 2 || std::abs(m.h - caption.h) > 2) continue;
        for (int dx = -1; dx <= 1; ++dx)
          for (int dy = -1; dy <= 1; ++dy) best = std::min(best, differing(caption, m, dx, dy));
      }
    }
  }
  return best;
}

}  // namespace

// The x-axis legend of a d-space plot in the exported picture: its pixels are
// those Qt draws for "d-spacing (Å)" in the legend's font, and clearly not
// those of a replacement character or a question mark in the sign's place.
TEST_F(ExportPlotTest, DSpaceLegendPixelsAreTheAngstromSignsAsQtDrawsThem) {
  Set_Plot_Mode_None();
  kit::test::queue_file(vireo_test::data("pbso4_a.prf"));
  Run_Command(40016);
  Run_Command(40017);
  ASSERT_EQ(store().present_xspace, "d-space");
  kit::test::queue_dialog(dialog_graphic_format, {{1022, "1"}}, 1);
  kit::test::queue_file((folder_ / "d.png").string());
  Run_Command(40044);
  QImage im(QString::fromStdString((folder_ / "d.png").string()));
  ASSERT_FALSE(im.isNull());
  // The x legend in its colour (the preferences' default), below the scale's
  // numbers in the middle of the picture's width (the y legend stands at the
  // left).
  const Preferences& p = prefs();
  const QColor colour(draw::red_of(p.LabelX_Colour), draw::green_of(p.LabelX_Colour), draw::blue_of(p.LabelX_Colour));
  // Ink: nearer the legend's colour than the background's (halfway, as for
  // Qt's text below).
  const QColor back = im.pixelColor(im.width() / 2, im.height() - 3);
  const int halfway = (std::abs(back.red() - colour.red()) + std::abs(back.green() - colour.green()) +
                       std::abs(back.blue() - colour.blue())) / 2;
  const Mask caption =
      ink(im, QRect(im.width() / 4, im.height() * 9 / 10, im.width() / 2, im.height() / 10), colour, halfway);
  ASSERT_GT(caption.w, 40);
  // The legend's font as the drawing names it (101 Courier, 103 Times, else
  // Helvetica), the family Qt is asked for.
  const int code = styles::font_code(p.LabelX_Font);
  const QString family = code == 101 ? "Courier New" : code == 103 ? "Times New Roman" : "Arial";
  const QFont::StyleHint hint = code == 101 ? QFont::TypeWriter : code == 103 ? QFont::Serif : QFont::SansSerif;
  const bool bold = (styles::text_style_code(p.LabelX_Style) & 1) != 0;
  const int right = best_match(caption, QString::fromUtf8("d-spacing (\u00C5)"), family, hint, bold);
  const int replacement = best_match(caption, QString::fromUtf8("d-spacing (\uFFFD)"), family, hint, bold);
  const int question = best_match(caption, QString::fromUtf8("d-spacing (?)"), family, hint, bold);
  const int area = caption.w * caption.h;
  RecordProperty("differing", std::to_string(right) + " " + std::to_string(replacement) + " " + std::to_string(question));
  EXPECT_LT(right, area / 50) << right << " of " << caption.w << "x" << caption.h;
  EXPECT_GT(replacement, 3 * right + 20) << replacement;
  EXPECT_GT(question, 3 * right + 20) << question;

  // The PostScript shows the sign in the Latin-1 re-encoded font.
  kit::test::queue_dialog(dialog_graphic_format, {{1020, "1"}}, 1);
  kit::test::queue_file((folder_ / "d.ps").string());
  Run_Command(40044);
  const std::string ps = slurp(folder_ / "d.ps");
  EXPECT_NE(ps.find("(d-spacing \\(\\305\\)) show"), std::string::npos);
  EXPECT_EQ(ps.find("(?) show"), std::string::npos);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}
