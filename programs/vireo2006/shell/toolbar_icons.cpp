/*
 * Paints small toolbar pictures with shape helpers in a unit square, x running right and y up, and
 * hands them to buttons. The helpers work through the one current colour, fill and line width of
 * draw, so the order of calls matters: a later shape covers an earlier one and inherits whatever
 * state was left. A table built once maps command ids to painters, and a button is given a painter
 * from it only when its id has no standard icon.
 */
#include "shell/toolbar_icons.h"

#include <map>
#include <string>

#include "draw.h"

namespace vireo2006 {
namespace {

using draw::rgb;

constexpr draw::Rgb ink = rgb(40, 40, 40), blue = rgb(30, 80, 170), red = rgb(200, 30, 30),
                    green = rgb(20, 150, 40), paper = rgb(255, 255, 250);

// Takes x and y alternately, so the list must hold an even number of values; an odd count would
// step past its end. Colour and line width are the caller's. An unfilled outline is not closed
// here: its first point has to be repeated at the end.
void poly(std::initializer_list<float> xy, bool filled = false) {
  std::vector<float> x, y;
  for (auto it = xy.begin(); it != xy.end(); it += 2) x.push_back(*it), y.push_back(*(it + 1));
  if (filled)
    draw::polygon(x.data(), y.data(), static_cast<int>(x.size()));
  else
    draw::polyline(x.data(), y.data(), static_cast<int>(x.size()));
}

// The edge is drawn second, otherwise the filled rectangle would cover it. Fill 0 and the edge
// colour stay set for whatever follows.
void box(float x1, float y1, float x2, float y2, draw::Rgb fill, draw::Rgb edge) {
  draw::set_fill(4);
  draw::set_colour(fill);
  draw::rectangle(x1, y1, x2, y2);
  draw::set_fill(0);
  draw::set_colour(edge);
  draw::rectangle(x1, y1, x2, y2);
}

// A diffraction peak on a flat background across the picture.
void peak(float base = 0.15f, float top = 0.85f) {
  draw::set_colour(red);
  draw::set_line_width(2);
  std::vector<float> x, y;
  for (int k = 0; k <= 20; ++k) {
    // The distance d from the centre is counted in half-widths of 0.12, which gives a Lorentzian
    // curve. With the default arguments k = 10 has d = 0 and reaches 0.85, while k = 0 has d of
    // about -4.17 and y of about 0.19, slightly above the base.
    const float t = static_cast<float>(k) / 20.0f, d = (t - 0.5f) / 0.12f;
    x.push_back(0.05f + 0.9f * t), y.push_back(base + (top - base) / (1.0f + d * d));
  }
  draw::polyline(x.data(), y.data(), static_cast<int>(x.size()));
  draw::set_line_width(1);
}

// A small green tick (on) or red cross (off) in the lower right corner.
void state_mark(bool on) {
  draw::set_line_width(2);
  if (on) {
    draw::set_colour(green);
    poly({0.58f, 0.22f, 0.7f, 0.08f, 0.95f, 0.38f});
  } else {
    draw::set_colour(red);
    draw::line(0.62f, 0.05f, 0.95f, 0.38f);
    draw::line(0.62f, 0.38f, 0.95f, 0.05f);
  }
  draw::set_line_width(1);
}

// A sheet of paper with written lines.
void sheet(bool lines = true) {
  box(0.18f, 0.05f, 0.82f, 0.95f, paper, ink);
  if (!lines) return;
  draw::set_colour(blue);
  for (float y : {0.78f, 0.62f, 0.46f, 0.3f}) draw::line(0.28f, y, 0.72f, y);
}

// A rounded badge holding one to three letters: the outside programs.
void badge(const char* letters, draw::Rgb colour) {
  draw::set_fill(4);
  draw::set_colour(colour);
  draw::rectangle(0.04f, 0.08f, 0.96f, 0.92f);
  draw::set_colour(rgb(255, 255, 255));
  const float n = static_cast<float>(std::string(letters).size());
  // The letter width shrinks with the count so that the text keeps a total of 0.62: one letter
  // gets 0.62, three get about 0.21 each. The lower bound of 1 avoids dividing by zero for an
  // empty text.
  draw::set_font(102, 1, 0.62f / std::max(1.0f, n), 0.62f);
  draw::set_justify(1);
  draw::text(0.5f, 0.5f, letters);
  draw::set_fill(0);
}

// Sets its own colour and ends with line width 1 and fill 0, so a caller that wants a thick line
// after an arrow has to set the width again.
void arrow(float x1, float y1, float x2, float y2) {
  draw::set_colour(blue);
  draw::set_line_width(2);
  draw::set_fill(4);
  draw::arrow(x1, y1, x2, y2, 1);
  draw::set_fill(0);
  draw::set_line_width(1);
}

void axes() {
  draw::set_colour(ink);
  poly({0.1f, 0.95f, 0.1f, 0.08f, 0.95f, 0.08f});
}

void contour() {
  axes();
  draw::set_colour(blue);
  for (float r : {0.12f, 0.24f, 0.36f}) draw::ellipse(0.55f, 0.5f, r, 0.7f);
}

// The map is built on the first call and kept for the whole run. Entries that reuse another
// picture look it up inside their lambda, thus only when painted; calling this function while the
// map is still being built would be undefined. Should an id be listed twice, the first entry wins
// silently, and removing an id that another entry reuses makes at() throw.
const std::map<int, kit::IconPainter>& drawings() {
  static const std::map<int, kit::IconPainter> d = {
      {40016, [] { sheet(false), peak(0.2f, 0.8f); }},
      {40104, [] {
         sheet();
         draw::set_colour(red);
         draw::set_line_width(2);
         draw::line(0.45f, 0.15f, 0.95f, 0.65f);
         draw::set_line_width(1);
       }},
      {40107, [] { sheet(); }},
      {40117, [] { badge("Q", rgb(120, 60, 160)); }},
      {40129, [] { badge("V", rgb(0, 120, 120)); }},
      {40134, [] { badge("G", rgb(170, 90, 0)); }},
      {40142, [] { badge("C", rgb(0, 110, 60)); }},
      {40135, [] { badge("O", rgb(30, 70, 160)); }},
      {40108, [] { badge("OS", rgb(30, 70, 160)); }},
      {40161, [] { badge("Oq", rgb(60, 100, 200)); }},
      {40112, [] { badge("CT", rgb(90, 90, 90)); }},
      {40188, [] { badge("P", rgb(150, 40, 80)); }},
      {40140, [] { badge("Cc", rgb(0, 90, 140)); }},
      {40143, [] { badge("Cc", rgb(0, 90, 140)); }},
      {40153, [] { badge("cif", rgb(110, 110, 40)); }},
      {40155, [] {
         axes();
         draw::set_fill(4);
         draw::set_colour(blue);
         const float h[] = {0.4f, 0.65f, 0.5f, 0.8f};
         // Bars 0.14 wide at a step of 0.19, from 0.18 to 0.89, standing on the horizontal axis at
         // 0.08.
         for (int k = 0; k < 4; ++k) draw::rectangle(0.18f + 0.19f * k, 0.08f, 0.32f + 0.19f * k, h[k]);
         draw::set_fill(0);
       }},
      {40128, [] {
         box(0.05f, 0.12f, 0.95f, 0.88f, rgb(20, 20, 20), ink);
         draw::set_colour(rgb(220, 220, 220));
         poly({0.2f, 0.68f, 0.38f, 0.5f, 0.2f, 0.32f});
         draw::line(0.45f, 0.3f, 0.75f, 0.3f);
       }},
      {40132, [] {
         draw::set_fill(4);
         draw::set_colour(rgb(230, 180, 60));
         poly({0.05f, 0.15f, 0.05f, 0.85f, 0.4f, 0.85f, 0.48f, 0.72f, 0.95f, 0.72f, 0.95f, 0.15f}, true);
         draw::set_fill(0);
         draw::set_colour(ink);
         // The same six corners as the filled shape, with the first repeated to close the outline.
         poly({0.05f, 0.15f, 0.05f, 0.85f, 0.4f, 0.85f, 0.48f, 0.72f, 0.95f, 0.72f, 0.95f, 0.15f, 0.05f, 0.15f});
       }},
      {40130, [] {
         draw::set_fill(4);
         draw::set_colour(rgb(150, 200, 255));
         draw::circle(0.5f, 0.5f, 0.42f);
         draw::set_fill(0);
         draw::set_colour(blue);
         draw::circle(0.5f, 0.5f, 0.42f);
         draw::ellipse(0.5f, 0.5f, 0.42f, 0.4f);
         draw::line(0.08f, 0.5f, 0.92f, 0.5f);
         draw::line(0.5f, 0.08f, 0.5f, 0.92f);
       }},
      {40019, [] {
         draw::set_colour(blue);
         draw::set_line_width(2);
         draw::arc(0.5f, 0.5f, 0.35f, 60.0f, 300.0f);
         draw::set_line_width(1);
         arrow(0.62f, 0.88f, 0.7f, 0.78f);
       }},
      {40005, [] {
         box(0.2f, 0.05f, 0.7f, 0.95f, rgb(160, 110, 60), ink);
         draw::set_colour(red);
         draw::set_line_width(2);
         draw::line(0.5f, 0.5f, 0.95f, 0.5f);
         poly({0.82f, 0.62f, 0.95f, 0.5f, 0.82f, 0.38f});
         draw::set_line_width(1);
       }},
      {40095, [] { peak(), state_mark(true); }},
      {40099, [] { peak(), state_mark(false); }},
      {40096, [] { peak(), arrow(0.5f, 0.98f, 0.5f, 0.9f), state_mark(true); }},
      {40097, [] { peak(), arrow(0.5f, 0.98f, 0.5f, 0.9f), state_mark(false); }},
      {40138, [] {
         // The base is raised to 0.3 so that the green line can run just under the curve, whose
         // ends lie near 0.33.
         peak(0.3f, 0.9f);
         draw::set_colour(green);
         draw::set_line_width(2);
         draw::line(0.05f, 0.3f, 0.95f, 0.3f);
         draw::set_line_width(1);
         state_mark(true);
       }},
      {40139, [] {
         peak(0.3f, 0.9f);
         draw::set_colour(green);
         draw::line(0.05f, 0.3f, 0.95f, 0.3f);
         state_mark(false);
       }},
      {40110, [] {
         draw::set_fill(4);
         draw::set_colour(rgb(190, 190, 190));
         draw::rectangle(0.6f, 0.05f, 0.85f, 0.95f);
         draw::set_fill(0);
         // Comes after the grey band so that the curve stays visible across it.
         peak();
       }},
      {40027, [] {
         axes();
         peak(0.15f, 0.85f);
       }},
      {40031, contour},
      {40227, [] {
         contour();
         draw::set_colour(red);
         draw::set_font(102, 1, 0.22f, 0.4f);
         draw::set_justify(1);
         draw::text(0.55f, 0.85f, "log");
       }},
      {40028, [] {
         // Goes from back to front so that nearer curves overlie farther ones: k = 2 is blue and
         // shifted by 0.24 and 0.36, k = 0 is red and unshifted.
         for (int k = 2; k >= 0; --k) {
           const float dx = 0.12f * static_cast<float>(k), dy = 0.18f * static_cast<float>(k);
           draw::set_colour(k == 0 ? red : k == 1 ? green : blue);
           poly({0.05f + dx, 0.1f + dy, 0.25f + dx, 0.12f + dy, 0.35f + dx, 0.5f + dy, 0.45f + dx, 0.12f + dy,
                 0.65f + dx, 0.1f + dy});
         }
       }},
      {40125, [] {
         draw::set_colour(blue);
         for (int k = 0; k < 4; ++k) {
           const float t = 0.2f * static_cast<float>(k);
           poly({0.05f + t, 0.15f + 0.6f * t, 0.45f + t, 0.05f + 0.6f * t + 0.1f});
           poly({0.05f + 0.1f * k * 1.0f, 0.15f, 0.65f + 0.1f * k, 0.65f + 0.05f * k});
         }
       }},
      {40022, [] {
         // Three faces of a solid in different shades, all meeting at the corner (0.65, 0.6);
         // moving one shared corner means changing it in each face that uses it.
         draw::set_fill(4);
         draw::set_colour(rgb(120, 160, 230));
         poly({0.15f, 0.1f, 0.65f, 0.1f, 0.65f, 0.6f, 0.15f, 0.6f}, true);
         draw::set_colour(rgb(80, 120, 200));
         poly({0.65f, 0.1f, 0.9f, 0.35f, 0.9f, 0.85f, 0.65f, 0.6f}, true);
         draw::set_colour(rgb(170, 200, 250));
         poly({0.15f, 0.6f, 0.65f, 0.6f, 0.9f, 0.85f, 0.4f, 0.85f}, true);
         draw::set_fill(0);
       }},
      // The generic graphs' and the Quick View's toolbars.
      {40198, [] { drawings().at(40019)(); }},
      {40205, [] { drawings().at(40005)(); }},
      {40203, [] { sheet(false), state_mark(false); }},
      {40114, [] { sheet(false), state_mark(false); }},
      {40127, [] { drawings().at(40132)(); }},
      {40103, [] { arrow(0.85f, 0.5f, 0.15f, 0.5f); }},
      {40131, [] { arrow(0.15f, 0.5f, 0.85f, 0.5f); }},
      {40126, [] { sheet(false), peak(0.2f, 0.8f), arrow(0.1f, 0.9f, 0.45f, 0.55f); }},
      // The shift toolbar.
      {40133, [] { arrow(0.8f, 0.5f, 0.2f, 0.5f), draw::set_line_width(2), draw::line(0.12f, 0.2f, 0.12f, 0.8f); }},
      {40106, [] { arrow(0.85f, 0.5f, 0.15f, 0.5f); }},
      {40109, [] { arrow(0.15f, 0.5f, 0.85f, 0.5f); }},
      {40116, [] { arrow(0.2f, 0.5f, 0.8f, 0.5f), draw::set_line_width(2), draw::line(0.88f, 0.2f, 0.88f, 0.8f); }},
      {40118, [] { arrow(0.5f, 0.15f, 0.5f, 0.85f); }},
      {40119, [] { arrow(0.5f, 0.85f, 0.5f, 0.15f); }},
      {40136, [] { arrow(0.05f, 0.5f, 0.42f, 0.5f), arrow(0.95f, 0.5f, 0.58f, 0.5f); }},
      {40137, [] { arrow(0.42f, 0.5f, 0.05f, 0.5f), arrow(0.58f, 0.5f, 0.95f, 0.5f); }},
      {40113, [] { box(0.2f, 0.2f, 0.8f, 0.8f, red, ink); }},
      {40105, [] {
         // Four arrows from the centre, each towards one side of the picture.
         arrow(0.5f, 0.5f, 0.05f, 0.5f), arrow(0.5f, 0.5f, 0.95f, 0.5f);
         arrow(0.5f, 0.5f, 0.5f, 0.05f), arrow(0.5f, 0.5f, 0.5f, 0.95f);
       }},
  };
  return d;
}

}  // namespace

void set_toolbar_picture(kit::ToolbarButton& b) {
  switch (b.id) {
    case 40014: case 40200: b.standard = kit::StandardIcon::Open; return;
    case 40044: b.standard = kit::StandardIcon::Save; return;
    case 40122: case 40201: b.standard = kit::StandardIcon::Print; return;
    case 40021: b.standard = kit::StandardIcon::ZoomIn; return;  // the focus on a part of the plot
    default: break;
  }
  // Uses find because an id without a drawing is a normal case here: the button is then left as it
  // came.
  if (auto it = drawings().find(b.id); it != drawings().end()) b.draw = it->second;
}

}  // namespace vireo2006
