// The recorded drawing: lists, state, exclusive-or, bitmaps and pixels.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "draw.h"
#include "font_cache_suppression.h"
#include "draw_qt.h"

namespace {

const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

class Draw : public ::testing::Test {
 protected:
  void SetUp() override { draw::reset(); }
  void TearDown() override { draw::reset(); }
};

using Lines = std::vector<std::string>;

Lines dump_of_bitmap(int h) { return draw::dump_lines(draw::list_of_bitmap(h)); }

}  // namespace

// State operations are written only where they change, just before the next
// figure; a state changed and changed back between figures writes nothing.
TEST_F(Draw, ListRecordsStateChangesBeforeFigures) {
  int b = draw::bitmap_create(100, 50);
  ASSERT_TRUE(draw::select_bitmap(b));
  draw::set_units(0, 0, 1200, 800);
  draw::set_colour(draw::rgb(255, 0, 0));
  draw::line(0, 0, 1200, 800);
  draw::set_colour("blue");
  draw::set_colour(draw::rgb(255, 0, 0));  // back: nothing to record
  draw::set_fill(draw::FillSolid);
  draw::rectangle(10, 20, 30, 40);
  draw::set_justify(draw::JustCentre);
  draw::set_font(101, 1, 0.02f, 0.04f);
  draw::text(600, 400, "Title   ");
  draw::marker(1, 2, 221);
  draw::marker(1, 2, 0);  // symbol 0 draws nothing
  draw::text(5, 5, "   ");  // only blanks: nothing
  EXPECT_EQ(dump_of_bitmap(b), (Lines{"units 0 0 1200 800", "colour 255,0,0", "line 0 0 1200 800",
                                      "fill 4 1 1", "rectangle 10 20 30 40",
                                      "font 101 1 0.02 0.04", "justify centre",
                                      "text 600 400 \"Title\"", "marker 221 1 2"}));
}

// Figures at places that are not numbers are left out, so that no list
// (and no file written from it) holds them.
TEST_F(Draw, FiguresThatAreNotNumbersAreLeftOut) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  int b = draw::bitmap_create(10, 10);
  draw::select_bitmap(b);
  draw::line(0, 0, nan, 1);
  draw::circle(0.5f, 0.5f, inf);
  draw::text(nan, 0, "x");
  draw::marker(inf, 0, 4);
  float x[] = {0, 1, nan, 2, 3, 4}, y[] = {0, 1, 1, 2, 3, 4};
  draw::polyline(x, y, 6);
  draw::polygon(x, y, 4);
  EXPECT_EQ(dump_of_bitmap(b),
            (Lines{"polyline 2 0 0 1 1", "polyline 3 2 2 3 3 4 4", "polygon 3 0 0 1 1 2 2"}));
}

// The state is one for all targets: a second target's list records the state
// it is drawn with, whatever was recorded elsewhere.
TEST_F(Draw, StateFollowsSelectionIntoEachList) {
  int a = draw::bitmap_create(10, 10);
  int b = draw::bitmap_create(10, 10);
  draw::select_bitmap(a);
  draw::set_colour("Green");
  draw::line(0, 0, 1, 1);
  draw::select_bitmap(b);
  draw::line(0, 1, 1, 0);
  EXPECT_EQ(dump_of_bitmap(b), (Lines{"colour 0,255,0", "line 0 1 1 0"}));
  EXPECT_EQ(draw::bitmap_create(0, 20000), 0);
  EXPECT_FALSE(draw::select_bitmap(99));
  EXPECT_EQ(draw::selected(), (draw::Target{draw::TargetKind::Bitmap, b}));
}

// Clearing the whole area starts the list afresh, with the state that
// differs from the start state; clearing a part keeps what was drawn.
TEST_F(Draw, ClearOfWholeAreaRestartsTheList) {
  int b = draw::bitmap_create(20, 20);
  draw::select_bitmap(b);
  draw::set_background(draw::rgb(0, 0, 0));
  for (int k = 0; k < 100; ++k) {
    draw::clear();
    draw::line(0, 0, 1, 1);
  }
  EXPECT_EQ(dump_of_bitmap(b), (Lines{"background 0,0,0", "clear", "line 0 0 1 1"}));
  draw::set_area(0.5f, 0.5f, 1, 1);
  draw::clear();
  EXPECT_EQ(dump_of_bitmap(b).size(), 5u);
  EXPECT_EQ(dump_of_bitmap(b)[3], "area 0.5 0.5 1 1");

  // The plot road: a new bitmap each time, copied over the whole window.
  draw::restore_state(draw::State{});
  for (int k = 0; k < 50; ++k) {
    int p = draw::bitmap_create(1200, 800);
    draw::select_bitmap(p);
    draw::line(0, 0, 1, k);
    draw::select_window(0);
    draw::set_plot_mode(draw::ModeXor);
    draw::rectangle(0, 0, 0.5f, 0.5f);  // a rubber box left on the window
    draw::set_plot_mode(draw::ModeNormal);
    draw::put_bitmap(p);
    draw::bitmap_destroy(p);
  }
  EXPECT_EQ(draw::dump_lines(draw::list_of_window(0)),
            (Lines{"picture 0 0 1 1 {", "  line 0 0 1 49", "}"}));
}

// A rubber figure drawn twice in exclusive-or mode leaves neither pixels nor
// list entries; a figure drawn once stays in both.
TEST_F(Draw, ExclusiveOrFigureDrawnTwiceVanishes) {
  int b = draw::bitmap_create(40, 40);
  draw::select_bitmap(b);
  draw::set_units(0, 0, 40, 40);
  draw::line(0, 20, 40, 20);
  const draw::Image before = draw::bitmap_image(b);
  draw::set_plot_mode(draw::ModeXor);
  draw::set_colour("Yellow");
  for (int k = 0; k < 10; ++k) {
    draw::rectangle(5, 5, 10 + k, 30);
    draw::rectangle(5, 5, 10 + k, 30);
  }
  EXPECT_EQ(draw::bitmap_image(b).pixels, before.pixels);
  draw::rectangle(5, 5, 25, 30);
  EXPECT_NE(draw::bitmap_image(b).pixels, before.pixels);
  Lines d = dump_of_bitmap(b);
  ASSERT_GE(d.size(), 2u);
  EXPECT_EQ(d.back(), "rectangle 5 5 25 30");
  EXPECT_EQ(std::count(d.begin(), d.end(), "rectangle 5 5 25 30"), 1);
  // Mode and colour were written once, before the first rubber figure.
  EXPECT_EQ(std::count(d.begin(), d.end(), "mode xor"), 1);
}

// World units map onto the area with y upward; a turned-round y axis puts
// y1 at the top.  Pixel conversion goes both ways.
TEST_F(Draw, WorldUnitsPlacePixels) {
  int b = draw::bitmap_create(100, 80);
  draw::select_bitmap(b);
  draw::set_units(0, 0, 100, 80);
  draw::set_fill(draw::FillSolid);
  draw::set_colour(draw::rgb(255, 0, 0));
  draw::rectangle(10, 10, 30, 20);  // bottom left: pixel rows 60..70
  draw::Image im = draw::bitmap_image(b);
  EXPECT_EQ(im.at(20, 65), draw::rgb(255, 0, 0));
  EXPECT_EQ(im.at(20, 15), draw::rgb(255, 255, 255));

  draw::set_area(0.5f, 0, 1, 1);
  draw::set_units(0, 10, 10, 0);  // y grows downward from the top
  draw::set_colour(draw::rgb(0, 0, 255));
  draw::rectangle(1, 1, 4, 3);    // near the top of the right half
  im = draw::bitmap_image(b);
  EXPECT_EQ(im.at(62, 15), draw::rgb(0, 0, 255));

  float x, y, px, py;
  draw::pixels_to_units(75, 40, x, y);
  EXPECT_FLOAT_EQ(x, 5);
  EXPECT_FLOAT_EQ(y, 5);
  draw::units_to_pixels(10, 10, px, py);
  EXPECT_FLOAT_EQ(px, 100);
  EXPECT_FLOAT_EQ(py, 80);
  EXPECT_FALSE(draw::set_units(1, 0, 1, 5));
  EXPECT_FALSE(draw::set_area(0.2f, 0.3f, 0.2f, 0.9f));
  EXPECT_EQ(draw::state().units[2], 10);  // a refused call changes nothing
}

// Fill styles: outline leaves the inside, solid fills it, hatching fills a
// part; a circle's radius is in x units and round on the target.
TEST_F(Draw, FillStylesAndCircles) {
  struct Case {
    int fill;
    int min_ink, max_ink;  // coloured pixels strictly inside the square
  };
  for (const Case& c : {Case{draw::FillOutline, 0, 0}, Case{draw::FillSolid, 400, 400},
                        Case{draw::FillHatched, 20, 300}}) {
    draw::reset();
    int b = draw::bitmap_create(40, 40);
    draw::select_bitmap(b);
    draw::set_units(0, 0, 40, 40);
    draw::set_fill(c.fill, 2, 1);
    draw::rectangle(9, 9, 31, 31);
    draw::Image im = draw::bitmap_image(b);
    int ink = 0;
    for (int y = 10; y < 30; ++y)
      for (int x = 10; x < 30; ++x) ink += im.at(x, y) != draw::rgb(255, 255, 255);
    EXPECT_GE(ink, c.min_ink) << c.fill;
    EXPECT_LE(ink, c.max_ink) << c.fill;
  }
  draw::reset();
  int b = draw::bitmap_create(200, 100);
  draw::select_bitmap(b);
  draw::set_units(0, 0, 2, 1);  // 100 pixels per unit both ways
  draw::set_fill(draw::FillSolid);
  draw::circle(1, 0.5f, 0.3f);
  draw::Image im = draw::bitmap_image(b);
  EXPECT_EQ(im.at(100, 50 - 25), 0);   // 25 pixels up: inside
  EXPECT_EQ(im.at(100 + 25, 50), 0);   // 25 right: inside
  EXPECT_NE(im.at(100, 50 - 35), 0);   // 35 up: outside
}

// Bitmaps put into a target record their list as a picture; later drawing
// into the bitmap does not change what was put.  The window's world units
// for the mouse are those of the picture it shows.
TEST_F(Draw, BitmapPictureIsASnapshotAndGivesWindowUnits) {
  draw::select_window(0);
  int b = draw::bitmap_create(1200, 800);
  draw::select_bitmap(b);
  draw::set_units(0, 0, 1200, 800);
  draw::line(180, 120, 1020, 680);
  draw::select_window(0);
  draw::set_units(0, 0, 1, 1);
  ASSERT_TRUE(draw::put_bitmap(b));
  draw::select_bitmap(b);
  draw::line(0, 0, 5, 5);
  EXPECT_EQ(draw::dump_lines(draw::list_of_window(0)),
            (Lines{"picture 0 0 1 1 {", "  units 0 0 1200 800", "  line 180 120 1020 680", "}"}));
  EXPECT_EQ(dump_of_bitmap(b).size(), 4u);  // its own list goes on
  float x, y;
  draw::window_pixels_to_units(0, 600, 200, x, y);
  EXPECT_FLOAT_EQ(x, 600);
  EXPECT_FLOAT_EQ(y, 600);
  // A bitmap is not put into itself, nor a handle that names none.
  EXPECT_FALSE(draw::put_bitmap(b));
  draw::select_window(0);
  EXPECT_FALSE(draw::put_bitmap(77));
  // Destroying the selected bitmap leaves nothing selected; drawing is ignored.
  draw::select_bitmap(b);
  draw::bitmap_destroy(b);
  draw::line(0, 0, 1, 1);
  EXPECT_EQ(draw::selected().kind, draw::TargetKind::None);
  EXPECT_EQ(draw::bitmap_create(3, 3), b);  // the lowest free handle again
}

// Fixed pointer units: a figure drawn in other units afterwards no longer
// changes the world units of the mouse; another window is not touched.
TEST_F(Draw, FixedPointerUnitsOutliveLaterFigures) {
  draw::select_window(0);
  draw::set_window_pointer_units(0, 0, 0, 1200, 800);
  draw::set_area(0.15f, 0.15f, 0.85f, 0.85f);
  draw::set_units(20, -5, 50, 5);
  draw::line(25, 0, 30, 1);
  float x, y;
  draw::window_pixels_to_units(0, 600, 200, x, y);
  EXPECT_FLOAT_EQ(x, 600);
  EXPECT_FLOAT_EQ(y, 600);
  draw::set_window_pointer_units(0, 1, 1, 1, 2);  // degenerate: ignored
  draw::window_pixels_to_units(0, 600, 200, x, y);
  EXPECT_FLOAT_EQ(x, 600);
  draw::select_window(1);
  draw::set_units(20, -5, 50, 5);
  draw::line(25, 0, 30, 1);
  draw::window_pixels_to_units(1, 600, 200, x, y);
  EXPECT_FLOAT_EQ(x, 35);
}

// Resource bitmaps: loaded from registered file contents, drawn at a pixel
// position at their size; unknown ids and unreadable data give 0.
TEST_F(Draw, ResourceBitmapsDrawAtPixelPositions) {
  QImage q(4, 3, QImage::Format_RGB32);
  q.fill(qRgb(10, 200, 30));
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  ASSERT_TRUE(q.save(&buf, "PNG"));
  draw::register_bitmap_resource(501, std::string_view(png.constData(), png.size()));
  draw::register_bitmap_resource(502, "not a picture");
  EXPECT_EQ(draw::bitmap_load_resource(502), 0);
  EXPECT_EQ(draw::bitmap_load_resource(503), 0);
  int r = draw::bitmap_load_resource(501);
  ASSERT_NE(r, 0);
  EXPECT_EQ(draw::bitmap_width(r), 4);
  int b = draw::bitmap_create(20, 10);
  draw::select_bitmap(b);
  ASSERT_TRUE(draw::put_bitmap(r, 8, 2));
  draw::Image im = draw::bitmap_image(b);
  EXPECT_EQ(im.at(8, 2), draw::rgb(10, 200, 30));
  EXPECT_EQ(im.at(11, 4), draw::rgb(10, 200, 30));
  EXPECT_EQ(im.at(12, 4), draw::rgb(255, 255, 255));
  EXPECT_EQ(im.at(8, 5), draw::rgb(255, 255, 255));
  EXPECT_EQ(dump_of_bitmap(b),
            (Lines{"picture 0.4 0.5 0.6 0.8 {", "  image 4x3 0 0 1 1", "}"}));
}

// The replay of a list gives the picture that immediate painting gave.
TEST_F(Draw, ReplayMatchesImmediatePainting) {
  int b = draw::bitmap_create(120, 80);
  draw::select_bitmap(b);
  draw::set_units(-5, -5, 5, 5);
  draw::set_colour("Blue");
  draw::set_line_width(2);
  draw::line(-5, 0, 5, 0);
  draw::set_line_type(2);
  draw::line(0, -5, 0, 5);
  draw::set_fill(draw::FillSolid);
  draw::set_colour(draw::rgb(200, 10, 10));
  float px[] = {-4, -1, -4};
  float py[] = {-4, -4, -1};
  draw::polygon(px, py, 3);
  draw::arrow(1, 1, 4, 4, 1);
  draw::set_font(102, 0, 0.02f, 0.06f);
  draw::marker(3, -3, 4);
  draw::set_clip(-5, -5, 0, 0);
  draw::circle(0, 0, 2);
  EXPECT_EQ(draw::render_image(draw::list_of_bitmap(b)).pixels, draw::bitmap_image(b).pixels);
  draw::Image twice = draw::render_image(draw::list_of_bitmap(b), 240, 160);
  EXPECT_EQ(twice.width, 240);
  EXPECT_EQ(twice.at(120, 80), draw::rgb(0, 0, 255));  // the crossing of the axes
}

TEST_F(Draw, ColourNames) {
  struct Case {
    const char* name;
    bool known;
    draw::Rgb rgb;
  };
  for (const Case& c : {Case{"Yellow", true, draw::rgb(255, 255, 0)},
                        Case{"BLUE  ", true, draw::rgb(0, 0, 255)},
                        Case{"gray", true, draw::rgb(128, 128, 128)},
                        Case{"Chartreuse", false, 0}, Case{"", false, 0}}) {
    draw::Rgb out = -1;
    EXPECT_EQ(draw::colour_by_name(c.name, out), c.known) << c.name;
    if (c.known) {
      EXPECT_EQ(out, c.rgb) << c.name;
    }
  }
  draw::set_colour(draw::rgb(1, 2, 3));
  EXPECT_FALSE(draw::set_colour("nonsense"));
  EXPECT_EQ(draw::state().colour, draw::rgb(1, 2, 3));
  EXPECT_EQ(draw::rgb(255, 0, 0) + draw::rgb(0, 1, 0), 255 + 256);
}

// Texts: justification places the ink left of, around or right of x; the
// measured width agrees with the ink.
TEST_F(Draw, TextJustification) {
  struct Case {
    int just;
    int expect_left_of_x;  // -1: ink starts at x, 0: around x, 1: ends at x
  };
  for (const Case& c : {Case{draw::JustLeft, -1}, Case{draw::JustCentre, 0},
                        Case{draw::JustRight, 1}}) {
    draw::reset();
    int b = draw::bitmap_create(400, 100);
    draw::select_bitmap(b);
    draw::set_units(0, 0, 400, 100);
    draw::set_font(102, 0, 0.02f, 0.3f);
    draw::set_justify(c.just);
    draw::text(200, 50, "HHHHHH");
    draw::Image im = draw::bitmap_image(b);
    int lo = 400, hi = -1, top = 100, bottom = -1;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 400; ++x)
        if (im.at(x, y) != draw::rgb(255, 255, 255)) {
          lo = std::min(lo, x);
          hi = std::max(hi, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    ASSERT_GE(hi, lo) << "no ink";
    float w = draw::text_width("HHHHHH");
    EXPECT_NEAR(hi - lo, w, w * 0.2f);
    if (c.expect_left_of_x < 0) {
      EXPECT_NEAR(lo, 200, 6);
    }
    if (c.expect_left_of_x == 0) {
      EXPECT_NEAR((lo + hi) / 2.0, 200, 6);
    }
    if (c.expect_left_of_x > 0) {
      EXPECT_NEAR(hi, 200, 6);
    }
    EXPECT_NEAR((top + bottom) / 2.0, 50, 4);  // y is the middle of the letters
  }
}

// A direct drawing shows in the raster at once but leaves the list as it
// was; the state changes it made are recorded again before the next figure
// of the list.
TEST_F(Draw, DirectDrawingPaintsWithoutRecording) {
  int b = draw::bitmap_create(100, 100);
  ASSERT_TRUE(draw::select_bitmap(b));
  draw::set_colour(draw::rgb(0, 0, 255));
  draw::line(0, 0.5f, 1, 0.5f);
  const Lines before = dump_of_bitmap(b);
  draw::begin_direct();
  draw::set_colour(draw::rgb(255, 0, 0));
  draw::set_fill(draw::FillSolid);
  draw::rectangle(0.1f, 0.1f, 0.3f, 0.3f);
  const draw::List direct = draw::end_direct();
  EXPECT_EQ(dump_of_bitmap(b), before);
  EXPECT_EQ(draw::dump_lines(direct), (Lines{"colour 255,0,0", "fill 4 1 1", "rectangle 0.1 0.1 0.3 0.3"}));
  const draw::Image im = draw::bitmap_image(b);
  EXPECT_EQ(im.at(20, 80), draw::rgb(255, 0, 0));
  // The list's next figure carries the state it is drawn with.
  draw::line(0, 0.9f, 1, 0.9f);
  EXPECT_EQ(dump_of_bitmap(b).size(), before.size() + 3);
  EXPECT_TRUE(draw::end_direct().ops.empty());
}

// Many markers in one record are drawn as one picture of the marker put at
// each place (10^5 circles drew a path each): at pixel corners, every symbol
// and size, hollow and solid, in a clip, they are the pixels of the same
// markers drawn one by one; a place between corners is rounded to the
// nearest one.  (Units of powers of two: the corners map exactly.)
TEST_F(Draw, ManyMarkersAreThePixelsOfEachMarker) {
  for (int symbol : {1, 2, 3, 4, 5, 6, 7, 8, 14, 15, 16, 17, 221, 227}) {
    for (float height : {0.02f, 0.05f}) {
      SCOPED_TRACE(std::to_string(symbol) + " " + std::to_string(height));
      draw::reset();
      std::vector<float> x, y;
      for (int k = 0; k < 150; ++k) {
        x.push_back(static_cast<float>(3 + (k * 37) % 250));
        y.push_back(static_cast<float>(4 + (k * 53) % 120));
      }
      auto picture = [&](bool one_record, float shift) {
        const int b = draw::bitmap_create(256, 128);
        draw::select_bitmap(b);
        draw::set_units(0, 128, 256, 0);
        draw::set_colour(draw::rgb(200, 20, 20));
        draw::set_line_width(symbol == 4 ? 2 : 1);
        draw::set_font(102, 0, height, height);
        draw::set_clip(10, 118, 246, 10);
        std::vector<float> xs = x, ys = y;
        for (float& v : xs) v += shift;
        for (float& v : ys) v -= shift;
        if (one_record) {
          draw::markers(xs.data(), ys.data(), static_cast<int>(xs.size()), symbol);
        } else {
          for (std::size_t k = 0; k < xs.size(); ++k) draw::marker(xs[k], ys[k], symbol);
        }
        return draw::render_image(draw::list_of_bitmap(b)).pixels;
      };
      const auto each = picture(false, 0);
      EXPECT_EQ(picture(true, 0), each);
      EXPECT_EQ(picture(true, 0.3f), each);  // rounded to its corner
    }
  }
}
