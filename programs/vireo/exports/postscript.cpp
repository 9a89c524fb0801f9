// The PostScript page of the plot: the document (header, prologue, page
// and frame), the curves, the frame with its graduations, and the texts.

#include <algorithm>
#include <set>
#include <cctype>
#include <cmath>
#include <ctime>
#include <string>

#include "brtl_codepage.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "exports/exports.h"
#include "exports/plot_view.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "readers/scans.h"
#include "shell/macros.h"
#include "realwin_window.h"
#include "shell/state_aliases.h"

namespace vireo::exports {

namespace vp = vireo::vireo_params;
namespace pl = vireo::plotting;
namespace rd = vireo::readers;
using Font = vp::Settings::Font;

namespace {

// The page of the export being written: its lines and the page size that
// bounds every absolute coordinate.
struct Page {
  std::string text;
  // In PostScript units of 1/72 inch. document() sets both for the orientation before anything is
  // drawn, since page_x() and page_y() clamp to them.
  float width = 792, height = 612;
  // Kept as text, so that ecrire_ps() can write the same font line again after a change of font.
  std::string font, size;            // the font line in force
  std::set<std::string> reencoded;   // fonts given the accented codes
  brtl::fmt::Record record;          // the line of numbers being built
};
// The helpers below append to this one object, so only one document can be built at a time.
// document() resets it first.
Page page;

void line(std::string_view s) {
  page.text.append(s);
  page.text.push_back('\n');
}

// Must come before a clamp: std::clamp hands a NaN back unchanged, and "nan" in the file is not a
// PostScript number.
float finite(float v) { return std::isfinite(v) ? v : 0.0f; }
// A line of numbers in f8.2, blank-separated, then `end`: the lines of the
// points, built in one record without a text of their own.
void numbers_line(std::initializer_list<float> values, std::string_view end) {
  brtl::fmt::Record& r = page.record.clear();
  bool first = true;
  for (const float v : values) {
    if (!first) r.x(1);
    // The bounds are the widest numbers that fit eight columns with two decimals: -9999.99 and
    // 99999.99 both take exactly eight characters.
    r.f(std::clamp(finite(v), -9999.99f, 99999.99f), 8, 2);
    first = false;
  }
  line(r.a(end).str());
}
// A point of the page: coordinates outside it are brought onto its edge.
float page_x(float x) { return std::clamp(finite(x), 0.0f, page.width); }
float page_y(float y) { return std::clamp(finite(y), 0.0f, page.height); }

void positionnement_ps(float x, float y) { numbers_line({page_x(x), page_y(y)}, " moveto"); }
void ligne_ps(float x, float y) { numbers_line({page_x(x), page_y(y)}, " lineto"); }
// Relative steps are not brought onto the page as absolute points are; only the number width
// limits them. `end` lets the last side of a shape carry its fill.
void rligne_ps(float dx, float dy, std::string_view end = " rlineto") { numbers_line({dx, dy}, end); }
void stroke() { line("stroke"); }
void colour_line(int colour) { line(conversion_qvzcouleur_pscouleur(colour) + " setrgbcolor"); }
// One step of pen width is half a unit, so a pen of 3 gives 1.5.
void line_width(int pen_width) { line(brtl::fmt::edit_f(0.5 * pen_width, 4, 1) + " setlinewidth"); }

// Records the font and its scaled size as well as writing the line, because ecrire_ps() relies on
// both. A size of 12 with a factor of 0.75 is written as 9.00.
void def_font_ps(std::string_view name, float size, float factor) {
  page.font = std::string(brtl::trim(name));
  page.size = brtl::fmt::edit_f(size * factor, 5, 2);
  line("/" + page.font + " findfont " + page.size + " scalefont setfont");
}

// The font line of a text font of the plot (its size in points times 0.75).
void font_line(const Font& f) {
  // The style suffixes are appended before verif_ps_font() so that it sees the full name: "Arial"
  // in bold goes in as "Arial-Bold".
  std::string name(brtl::trim(f.face));
  if (f.italic) name += "-Italic";
  if (f.bold) name += "-Bold";
  if (f.underline) name += "-Underline";
  if (f.strikeout) name += "-Strikeout";
  verif_ps_font(name);
  def_font_ps(name, static_cast<float>(f.size), 0.75f);
}

// The accented letters that the prologue's re-encoding gives codes 301-304.
bool has_accented(std::string_view bytes) {
  // The four Windows-1252 bytes must stay the same as in ps_string() and in the prologue's
  // symbolvec. The cast is needed because a signed char would never equal a value above 127.
  return std::any_of(bytes.begin(), bytes.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u == 0xC5 || u == 0xE9 || u == 0xE8 || u == 0xE0;
  });
}

void ecrire_ps(std::string_view text, std::string_view mode) {
  // The program's UTF-8 text in the Windows-1252 bytes the codes are made
  // from.  The codes of the accented letters exist in the re-encoded
  // "-Symbol" fonts: a text of another font is shown in that font re-encoded
  // the same way (once per file), then the font line is set back.
  const std::string bytes = brtl::cp1252::from_utf8(text);
  const std::string font = page.font, size = page.size;
  // Symbol has its own encoding, and a name holding "-Symbol" counts as already re-encoded. The
  // font is empty until the first def_font_ps().
  const bool reencode = has_accented(bytes) && !font.empty() && font != "Symbol" &&
                        font.find("-Symbol") == std::string::npos;
  if (reencode) {
    const std::string latin = font + "-Symbol";
    // insert() reports true only the first time a font is seen in this document, so its definition
    // is written once. The set is emptied with the page, because a new file knows none of these
    // fonts.
    if (page.reencoded.insert(font).second) {
      line(" /" + font + " /" + latin + " symbolvec");
      line("  ReEncodeSmall");
    }
    line("/" + latin + " findfont " + size + " scalefont setfont");
  }
  // The string begins with a blank, so the text starts one blank to the right of the current
  // point.
  const std::string s = "( " + ps_string(bytes) + ")  ";
  // Works on the PostScript stack: the width of the string is halved, negated and used as a
  // relative move, while the string itself stays for "show". A text 80 units wide starts 40 units
  // left of the current point.
  if (mode == "center") {
    line(s);
    line("dup stringwidth pop");
    line("2 div");
    line("0 exch sub");
    line("0 rmoveto");
    line("show");
  } else {
    line(s + "show");
  }
  if (reencode) line("/" + font + " findfont " + size + " scalefont setfont");
}

// The cast cuts toward zero, so this rounds properly for values from -0.5 up: 554.4 gives 554 and
// 59.5 gives 60.
int round_half(float v) { return static_cast<int>(v + 0.5f); }

void debut_fichier_ps(std::string_view box) {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  line("%!PS-Adobe-1.0");
  line("%%Title: Plot file from Vireo (Ondrel Suite, 2026)");
  // The C calendar counts months from 0 and years from 1900, hence the two additions.
  line(brtl::fmt::format_line("(a,i2.2,a,i2.2,a,i4,a,i2.2,a,i2.2,a,i2.2)",
                              {"%%CreationDate: ", t.tm_mday, "-", t.tm_mon + 1, "-", t.tm_year + 1900, "  at ",
                               t.tm_hour, ":", t.tm_min, ":", t.tm_sec}));
  line("%%Pages: (atend)");
  line("%%DocumentFonts: (atend)");
  std::string b(box);
  b.resize(32, ' ');
  line("%%BoundingBox: " + b);
  line("%%EndComments");
  line("%%EndProlog");
  line("%%Pageresources: (atend)");
}

// Writes the procedure that copies a font under a new name with four codes of its encoding
// replaced. The Encoding array is copied, so the base font keeps its own; FID is left out because
// definefont supplies a new one. It must be written before the first text, since ecrire_ps() calls
// ReEncodeSmall and the frame uses Times-Roman-Symbol.
void definition_new_font() {
  static const char* const prologue[] = {
      " /reencsmalldict 12 dict def",
      " /ReEncodeSmall",
      "  { reencsmalldict begin",
      "    /newcodesandnames exch def",
      "    /newfontname exch def",
      "    /basefontname exch def",
      "    /basefontdict basefontname findfont def",
      "    /newfont basefontdict maxlength dict def",
      "    basefontdict",
      "     { exch dup /FID ne",
      "        {dup /Encoding eq",
      "         { exch dup length array copy",
      "            newfont 3 1 roll put}",
      "         {exch newfont 3 1 roll put}",
      "         ifelse",
      "        }",
      "        {pop pop}",
      "        ifelse",
      "     } forall",
      "    newfont /Fontname newfontname put",
      "    newcodesandnames aload pop",
      "    newcodesandnames length 2 idiv",
      "     { newfont /Encoding get 3 1 roll put}",
      "     repeat",
      "    newfontname newfont definefont pop",
      "    end",
      "  } def",
      " /symbolvec [",
      "  8#301 /Aring",
      "  8#302 /eacute",
      "  8#303 /egrave",
      "  8#304 /agrave",
      " ] def",
      " /Times-Roman /Times-Roman-Symbol symbolvec",
      "  ReEncodeSmall",
      " /Times-Roman-Bold /Times-Roman-Symbol-Bold symbolvec",
      "  ReEncodeSmall",
      " /Times-Roman-Italic /Times-Roman-Symbol-Italic symbolvec",
      "  ReEncodeSmall",
      " /Times-Roman-BoldItalic /Times-Roman-Symbol-BoldItalic symbolvec",
      "  ReEncodeSmall"};
  for (const char* l : prologue) line(l);
}

// ---- curves -------------------------------------------------------------

vp::PlotStyle current_curve;

// From data to page units, with no clipping. With a frame minimum of 10, a scale of 5 and ps_xmin
// at 100, x = 30 lands at 200. document() must have set the ps_ values first.
float map_x(float x) { return ps_xmin + (x - pl::x_frame_min) * ps_xscale; }
float map_y(float y) { return ps_ymin + (y - pl::y_frame_min) * ps_yscale; }
// The two directions are treated differently: a point outside the frame in x is dropped, while one
// outside in y is moved onto the edge, so a peak too high for the view is cut flat at the top.
bool inside_x(float px) { return px >= ps_xmin && px <= ps_xmax; }
float clamp_y(float py) { return std::clamp(py, ps_ymin, ps_ymax); }

// The centre is taken from ps_x and ps_y, which plot_ps() sets just before the call. `s` is the
// half width of the marker, or its radius; an unknown marker draws nothing.
void trace_symbole_ps(int marker, float s, int style) {
  const float x = ps_x, y = ps_y;
  auto plus = [&] {
    positionnement_ps(x - s, y), ligne_ps(x + s, y), stroke();
    positionnement_ps(x, y - s), ligne_ps(x, y + s), stroke();
  };
  auto cross = [&] {
    positionnement_ps(x - s, y - s), ligne_ps(x + s, y + s), stroke();
    positionnement_ps(x - s, y + s), ligne_ps(x + s, y - s), stroke();
  };
  auto square = [&](std::string_view last) {
    positionnement_ps(x - s, y - s);
    // Four relative sides that come back to the starting corner. `last` ends the fourth one, with
    // a fill for the solid square.
    rligne_ps(0, 2 * s), rligne_ps(2 * s, 0), rligne_ps(0, -2 * s), rligne_ps(-2 * s, 0, last);
  };
  switch (marker) {
    case 1: plus(); break;
    case 2: cross(); break;
    case 3: plus(), cross(); break;
    // "arc" would draw a line from an existing current point to the start of the circle. Ending
    // each circle with stroke or fill empties the path, so neighbouring markers are not joined.
    case 4: numbers_line({page_x(x), page_y(y), s}, " 0.00 360.00  arc stroke"); return;
    case 5: numbers_line({page_x(x), page_y(y), s}, " 0.00 360.00  arc fill"); return;
    case 6: square(" rlineto"), stroke(); break;
    case 7: square(" rlineto fill"); break;
    case 8: positionnement_ps(x, y - 2 * s), ligne_ps(x, y + 2 * s), stroke(); break;
    default: return;
  }
  if (style == 1) positionnement_ps(x, y), stroke();
}

// Fills the area between a curve and the bottom of the frame. In the plot's background colour this
// hides the curves drawn earlier that lie behind it; for style 5 it is the curve's own filled
// look.
void gestion_parties_cachees_ps(int ip) {
  const bool regions = vp::nb_excluded_regions != 0 && !pl::show_excluded;
  bool first = true;
  float fx = 0, fy = 0;
  for (int i = 1; i <= vp::nombre_de_points[ip - 1]; ++i) {
    const float x = map_x(view::x_of(i, ip));
    if (!inside_x(x)) continue;
    // Only one of the two tests applies. With excluded regions kept out of view, it is the region
    // test; otherwise it is the gap of a Jana profile, where patterns 1 and 2 are both practically
    // zero.
    if (regions ? pl::zone_exclue(i, ip)
                : rd::jana_loaded && view::y_of(i, 1) < 1.0e-6f && view::y_of(i, 2) < 1.0e-6f)
      continue;
    const float y = clamp_y(map_y(view::y_of(i, ip)));
    // Colour and starting point are written at the first point that is kept, so a pattern with no
    // point in view adds nothing to the file.
    if (first) {
      colour_line(current_curve.style == 5 ? current_curve.color : vp::settings.plot_color);
      positionnement_ps(x, y);
      fx = x, fy = y, first = false;
    } else {
      ligne_ps(x, y);
    }
  }
  if (first) return;
  // Goes down to the bottom right corner, along to the bottom left and back to the first point,
  // which closes the area for the fill.
  ligne_ps(ps_xmax, ps_ymin);
  ligne_ps(ps_xmin, ps_ymin);
  numbers_line({page_x(fx), page_y(fy)}, " lineto fill");
  stroke();
}

// The points of a pattern that a curve draws, mapped and clamped.
template <class F>
void each_drawn_point(int ip, F f) {
  // Markers, lines, sticks and error bars all go through this loop, so they agree on which points
  // are drawn. Points are numbered from 1, and `f` also receives the number, which the error bars
  // need to look up sigma.
  for (int i = 1; i <= vp::nombre_de_points[ip - 1]; ++i) {
    if (view::skipped(i, ip)) continue;
    const float x = map_x(view::x_of(i, ip));
    if (!inside_x(x)) continue;
    f(i, x, clamp_y(map_y(view::y_of(i, ip))));
  }
}

void plot_ps() {
  // The error bars take the pen width of the last curve drawn, or 1 when there was none.
  int last_pen = 1;
  for (int ip : view::drawn_patterns()) {
    current_curve = view::curve_record(ip);
    const vp::PlotStyle& c = current_curve;
    // Must come before the curve's own lines, or the fill would cover them. Because the patterns
    // are drawn in turn, each one hides only those before it.
    if (!pl::show_hidden_parts) gestion_parties_cachees_ps(ip);
    line_width(c.pen_width);
    last_pen = c.pen_width;
    colour_line(c.color);
    if (c.size > 1.0e-6f) {
      // Drops whatever point is left in the path, to which the first circle would otherwise be
      // joined.
      line("newpath");
      each_drawn_point(ip, [&](int, float x, float y) {
        ps_x = x, ps_y = y;
        trace_symbole_ps(c.marker, c.size, c.style);
      });
      stroke();
    }
    if (c.style == 1) {
      bool first = true;
      each_drawn_point(ip, [&](int, float x, float y) {
        // The first point opens the path and the others extend it. A point left out in between
        // does not break the line: the next one is joined directly to the last one drawn.
        if (first) positionnement_ps(x, y);
        else ligne_ps(x, y);
        first = false;
      });
      stroke();
    } else if (c.style == 4) {
      // Each point becomes a vertical stick down to the bottom of the frame.
      each_drawn_point(ip, [&](int, float x, float y) { positionnement_ps(x, y), ligne_ps(x, ps_ymin); });
      stroke();
    } else if (c.style == 5) {
      gestion_parties_cachees_ps(ip);
    }
  }
  if (!vp::error_bars) return;
  rd::ensure_arrays();
  const std::vector<int> drawn = view::drawn_patterns();
  for (int ip : drawn) {
    // Without separate sigma arrays only pattern pat_last gets bars, and their values are read
    // from pattern 1.
    if (!vp::sigma_arays && ip != pl::pat_last) continue;
    if (ip - 1 >= static_cast<int>(rd::sigma.size()) || !rd::sigma[ip - 1]) continue;
    line_width(last_pen);
    each_drawn_point(ip, [&](int i, float x, float y) {
      // Sigma is in data units, so only the y scale applies. The bar runs e above and below the
      // point and ends in caps 4 units wide; its ends are limited by the page, not by the frame.
      const float e = view::sig_of(i, vp::sigma_arays ? ip : 1) * ps_yscale;
      positionnement_ps(x, y - e), ligne_ps(x, y + e);
      positionnement_ps(x - 2, y + e), ligne_ps(x + 2, y + e);
      positionnement_ps(x - 2, y - e), ligne_ps(x + 2, y - e);
    });
  }
  stroke();
}

// ---- frame and graduations ---------------------------------------------

using view::Axis;

// Continues the minor ticks from the first and last graduation out to the edges of the frame,
// where trace_cadre_ps() has none. `w` is the distance between two major graduations in page
// units.
void draw_ps_extra_minor_tics(std::string_view axis, float w) {
  if (axis != "x" && axis != "y") return;
  const bool x = axis == "x";
  const Axis a = x ? view::x_axis(ps_width) : view::y_axis(ps_height);
  if (a.span == 0.0f) return;
  const float lo = x ? ps_xmin : ps_ymin, hi = x ? ps_xmax : ps_ymax;
  const float m = static_cast<float>(a.minor);
  auto tick = [&](float v) {
    if (x) {
      if (pl::frame_side_bottom) positionnement_ps(v, ps_ymin), ligne_ps(v, ps_ymin + 4);
      if (pl::frame_side_top) positionnement_ps(v, ps_ymax), ligne_ps(v, ps_ymax - 4);
    } else {
      if (pl::frame_side_left) positionnement_ps(ps_xmin, v), ligne_ps(ps_xmin + 4, v);
      if (pl::frame_side_right) positionnement_ps(ps_xmax, v), ligne_ps(ps_xmax - 4, v);
    }
  };
  line("1 setlinewidth");
  // Page position of the first graduation. With min 8, span 44, length 440 and first 10 it is lo +
  // 20. For w = 100 and 5 minor intervals the ticks step by 20: one falls exactly on lo, and the
  // next is below it and ends the loop.
  const float start = lo + a.length * (a.first - a.min) / a.span;
  for (int j = 1; j <= a.minor; ++j) {
    const float v = start - static_cast<float>(j) * w / m;
    if (v < lo) break;
    tick(v);
  }
  stroke();
  const float end = lo + a.length * (a.last - a.min) / a.span;
  // These ticks are left in the path; the caller's next "stroke" draws them.
  for (int j = 1; j <= a.minor; ++j) {
    const float v = end + static_cast<float>(j) * w / m;
    if (v > hi) break;
    tick(v);
  }
}

// Runs after plot_ps(), so that border, ticks and grid lie over the curves and their fills.
void trace_cadre_ps() {
  const vp::Settings& s = vp::settings;
  colour_line(s.frame_color);
  line("2 setlinewidth");
  positionnement_ps(ps_xmin, ps_ymin);
  ligne_ps(ps_xmin, ps_ymax);
  ligne_ps(ps_xmin + ps_width, ps_ymax);
  ligne_ps(ps_xmin + ps_width, ps_ymin);
  ligne_ps(ps_xmin, ps_ymin);
  line("closepath");
  stroke();
  def_font_ps("Times-Roman-Symbol", 10, 1.25f);
  line("newpath");

  // X graduations.
  const Axis xa = view::x_axis(ps_width);
  // One number of decimals, at most 4, is used for all labels of the axis, so they look alike even
  // where a single value would need fewer.
  const int xd = xa.decimals(0, 4);
  const float xw = xa.position(1) - xa.position(0);
  for (int k = 0; k <= xa.n; ++k) {
    ps_x = ps_xmin + xa.position(k);
    colour_line(s.frame_color);
    if (!s.grid_x) {
      line("2 setlinewidth");
      positionnement_ps(ps_x, ps_ymin), ligne_ps(ps_x, ps_ymin + 8);
      positionnement_ps(ps_x, ps_ymax), ligne_ps(ps_x, ps_ymax - 8);
    } else {
      line("1 setlinewidth");
      positionnement_ps(ps_x, ps_ymin), ligne_ps(ps_x, ps_ymax);
    }
    stroke();
    if (pl::write_x_grad) {
      const std::string t = view::graduation_label(xa.value(k), xd);
      // Moves left by 5 units per character to bring the label roughly under its tick: "120.0"
      // starts 25 units to the left.
      positionnement_ps(ps_x - 5.0f * static_cast<float>(t.size()), ps_ymin - 20);
      colour_line(s.text_colors[3]);
      if (k == 0) font_line(s.fonts[3]);
      ecrire_ps(t, "");
    }
    // Minor ticks are set backwards from graduation k toward the one before, so graduation 0 has
    // none. Five minor intervals need four ticks, hence the strict j < minor.
    if (k >= 1 && xa.minor != 1) {
      line("1 setlinewidth");
      for (int j = 1; j < xa.minor; ++j) {
        const float x = ps_xmin + xa.position(k) - static_cast<float>(j) * xw / static_cast<float>(xa.minor);
        positionnement_ps(x, ps_ymin), ligne_ps(x, ps_ymin + 4);
        positionnement_ps(x, ps_ymax), ligne_ps(x, ps_ymax - 4);
      }
      stroke();
    }
  }
  if (xa.minor != 1 && pl::x_extra_minor && s.frame_features[3] != 0) draw_ps_extra_minor_tics("x", xw);
  stroke();

  // Y graduations.
  const Axis ya = view::y_axis(ps_height);
  const int yd = ya.decimals(0, 4);
  const float yw = ya.position(1) - ya.position(0);
  const float size = static_cast<float>(s.fonts[4].size);
  for (int k = 0; k <= ya.n; ++k) {
    ps_x = ps_xmin;
    ps_y = ps_ymin + ya.position(k);
    colour_line(s.frame_color);
    if (!s.grid_y) {
      line("2 setlinewidth");
      positionnement_ps(ps_xmin, ps_y), ligne_ps(ps_xmin + 8, ps_y);
      positionnement_ps(ps_xmax, ps_y), ligne_ps(ps_xmax - 8, ps_y);
    } else {
      line("1 setlinewidth");
      positionnement_ps(ps_xmin, ps_y), ligne_ps(ps_xmax, ps_y);
    }
    stroke();
    const float v = ya.value(k);
    // Labels below zero appear only when the setting asks for them; their ticks are drawn either
    // way.
    if (pl::write_y_grad && (v >= 0.0f || s.write_y_negative_graduations)) {
      const std::string t = view::graduation_label(v, yd);
      // Leaves 10 units plus half the font size per character: "1500" at size 12 starts 34 units
      // left of the frame. A lone "0" is placed by the font size alone.
      float x = t == "0" ? ps_xmin - 1.5f * size : ps_xmin - 10 - 0.5f * static_cast<float>(t.size()) * size;
      if (x < 0) x = 10;
      positionnement_ps(x, ps_y - 5);
      colour_line(s.text_colors[4]);
      if (k == 1) font_line(s.fonts[4]);
      ecrire_ps(t, "");
    }
    if (k >= 1 && ya.minor != 1) {
      line("1 setlinewidth");
      for (int j = 1; j < ya.minor; ++j) {
        const float y = ps_ymin + ya.position(k) - static_cast<float>(j) * yw / static_cast<float>(ya.minor);
        positionnement_ps(ps_xmin, y), ligne_ps(ps_xmin + 4, y);
        positionnement_ps(ps_xmax, y), ligne_ps(ps_xmax - 4, y);
      }
      stroke();
    }
  }
  if (ya.minor != 1 && pl::y_extra_minor && s.frame_features[4] != 0) draw_ps_extra_minor_tics("y", yw);
  stroke();
}

// The difference curve is pattern 3, so the line needs at least three patterns and both end points
// set; they count from 1, and a value below 1 means none.
void trace_zero_difference_ps() {
  if (pl::diff_first_point < 1 || pl::diff_last_point < 1 || vp::nb_patterns < 3) return;
  colour_line(vp::PRF_pattern.size() >= 3 ? vp::PRF_pattern[2].color : 0);
  line("1 setlinewidth");
  // The same as map_y(-difference_shift). With a frame minimum of -200 and a shift of 100 the line
  // lies 100 data units above the bottom of the frame.
  const float y = ps_ymin - (pl::difference_shift + pl::y_frame_min) * ps_yscale;
  positionnement_ps(map_x(view::x_of(pl::diff_first_point, 3)), y);
  ligne_ps(map_x(view::x_of(pl::diff_last_point, 3)), y);
  stroke();
}

// ---- texts --------------------------------------------------------------

bool leading_part_of(std::string_view legend, std::string_view standard) {
  // Accepts a legend that is cut short: "2 Theta" matches "2 Theta (deg.)". The empty legend is
  // refused explicitly because it is a leading part of every text.
  return !legend.empty() && standard.substr(0, legend.size()) == legend;
}

// "show" leaves the current point at the end of the text, so each piece follows the one before
// without a new move.
void pieces(std::initializer_list<std::pair<const char*, const char*>> parts) {
  for (const auto& [font, text] : parts) {
    def_font_ps(font, 10, 1.5f);
    ecrire_ps(text, "");
  }
}

void ecrire_texte_ps() {
  const vp::Settings& s = vp::settings;
  const std::string x_legend(brtl::trim(rd::x_legend));
  if (!x_legend.empty()) {
    colour_line(s.text_colors[1]);
    ps_x = ps_xmin + ps_width * s.legends[0].x;
    ps_y = ps_ymin - 40;
    positionnement_ps(ps_x, ps_y);
    constexpr const char* bi = "Times-Roman-Symbol-BoldItalic";
    // The standard legends are set with Greek letters: in the Symbol font q, m and l print as
    // theta, mu and lambda. Other legends are written as they are, in the font chosen for them.
    if (leading_part_of(x_legend, "2 Theta (deg.)"))
      pieces({{bi, "2"}, {"Symbol", "q"}, {"Times-Roman-Symbol", " (\xC2\xB0)"}});
    else if (leading_part_of(x_legend, "t.o.f. (microsec.)"))
      pieces({{bi, "t.o.f. ("}, {"Symbol", "m"}, {bi, "sec.)"}});
    else if (leading_part_of(x_legend, "sinTheta / lambda (\xC3\x85-1)"))
      pieces({{bi, "sin"}, {"Symbol", "q"}, {bi, " / "}, {"Symbol", "l"}, {bi, " (\xC3\x85-1)"}});
    else
      font_line(s.fonts[1]), ecrire_ps(x_legend, "");
  }
  const std::string y_legend(brtl::trim(rd::y_legend));
  if (!y_legend.empty()) {
    colour_line(s.text_colors[2]);
    font_line(s.fonts[2]);
    // Starts 5 units per character below nine tenths of the frame height, since the text runs
    // upward: 20 characters start 100 units lower.
    ps_y = ps_ymin + 0.9f * ps_height - 10.0f * static_cast<float>(y_legend.size()) * 0.5f;
    ps_x = pl::write_x_grad ? ps_xmin - 75 : ps_xmin - 25;
    positionnement_ps(ps_x, ps_y);
    // Turning the axes leaves the current point where it is on the sheet, so the text runs upward
    // from there. The turn must be undone before the next moveto, whose coordinates assume
    // unturned axes.
    line("90 rotate");
    ecrire_ps(y_legend, "");
    line("-90 rotate");
  }
  const std::string title(brtl::trim(pl::plot_title));
  if (!title.empty()) {
    colour_line(s.text_colors[0]);
    font_line(s.fonts[0]);
    ps_x = ps_xmin + 0.5f * ps_width;
    ps_y = ps_ymax + 0.075f * ps_height;
    positionnement_ps(ps_x, ps_y);
    ecrire_ps(title, "center");
  }
  if (pl::write_file_names) {
    font_line(s.fonts[5]);
    if (view::any_profile()) {
      colour_line(0);
      positionnement_ps(ps_xmax - 110, ps_ymax - 25);
      ecrire_ps(view::profile_file_name() + ":", "");
    }
    int c = 0;
    for (int ip : view::drawn_patterns()) {
      colour_line(view::name_colour(ip));
      // `c` is raised before use, so the first name stands 40 units below the top of the frame and
      // each further one 10 units lower.
      positionnement_ps(ps_xmax - 100, ps_ymax - 30 - 10.0f * static_cast<float>(++c));
      ecrire_ps(view::legend_name(ip), "");
    }
  }
  if (indices_labels_shown || reflection_positions_shown) {
    colour_line(s.text_colors[5]);
    font_line(s.fonts[6]);
    for (const view::ReflectionLabel& l :
         view::reflection_labels([](float x) { return inside_x(map_x(x)); })) {
      ps_x = map_x(l.x), ps_y = map_y(l.y);
      positionnement_ps(ps_x, ps_y);
      line("90 rotate");
      ecrire_ps(l.text, "");
      line("-90 rotate");
    }
  }
}

// ---- the document -------------------------------------------------------

std::string document() {
  // Also forgets the font in force and the re-encoded fonts of the export before; otherwise this
  // file could use a font that it never defines.
  page = {};
  const bool landscape = ps_landscape == 1;
  page.width = landscape ? 792 : 612;
  page.height = landscape ? 612 : 792;
  // The same in both orientations, because the box is given in the sheet's own coordinates, before
  // any rotation.
  debut_fichier_ps("0  0  612  792");
  float x0 = 0, y0 = 0, x1 = 792, y1 = 612;
  if (landscape) {
    line("%%Orientation: Landscape");
    // Puts the origin at the lower right corner of the upright sheet, with x running up its long
    // side; that gives the 792 by 612 area used from here on.
    line("90 rotate");
    line("0.00 -612.00 translate");
  } else {
    line("%%Orientation: Portrait");
    // An upright page uses only its upper half for the plot.
    x0 = 0, y0 = 396, x1 = 612, y1 = 792;
  }
  const float W = x1 - x0, H = y1 - y0;
  definition_new_font();
  const vp::Settings& s = vp::settings;
  colour_line(s.screen_color);
  positionnement_ps(x0, y0);
  rligne_ps(0, y1), rligne_ps(x1, 0), rligne_ps(0, -y1), rligne_ps(-x1, 0, " rlineto fill");

  // The frame: centred on the page area, with room on the left for the y
  // labels, its width the screen frame's share of the window.
  const float fw = pl::frame_width, fh = pl::frame_height;
  const int g = pl::write_y_grad ? 1 : 0;
  // The factor 1.4285714 below is 1 / 0.7 and undoes this one. For W = 792, a frame share of 0.8
  // and y labels, P is 554, S 708.1 and m 42, so the frame runs from 117 to 750 and its width,
  // 633, is 0.8 of the page.
  const int P = round_half(0.7f * W);
  const float S = fw * static_cast<float>(P) * 1.4285714f + 25.0f + 50.0f * static_cast<float>(g);
  const int m = round_half((W - S) * 0.5f);
  ps_xmin = x0 + static_cast<float>(m + 25 + 50 * g);
  ps_xmax = x1 - static_cast<float>(m);
  ps_width = ps_xmax - ps_xmin;
  // Takes a fixed 0.7 of the area, whatever the screen's frame height: 428 of 612, with 92 left
  // above and below.
  ps_height = static_cast<float>(round_half(0.7f * H));
  const int k = round_half((H - ps_height) * 0.5f);
  ps_ymin = y0 + static_cast<float>(k);
  ps_ymax = y1 - static_cast<float>(k);
  // Dividing by the screen frame's width makes the scale a share of the frame per data unit, which
  // ps_width turns into page units. A frame of zero width gives 0 instead of a division by zero.
  // map_x() and map_y() need both scales, so they come before plot_ps().
  ps_xscale = fw != 0.0f ? pl::x_scale / fw * ps_width : 0.0f;
  ps_yscale = fh != 0.0f ? ps_height * pl::y_scale / fh : 0.0f;

  // Background of the frame, laid down before the curves. It is the colour that
  // gestion_parties_cachees_ps() uses for hiding, so the hidden areas blend into it.
  colour_line(s.plot_color);
  positionnement_ps(ps_xmin, ps_ymin);
  rligne_ps(0, ps_ymax - ps_ymin), rligne_ps(ps_width, 0), rligne_ps(0, ps_ymin - ps_ymax);
  rligne_ps(-ps_width, 0, " rlineto fill");

  plot_ps();
  trace_cadre_ps();
  if (pl::zero_diff_line) trace_zero_difference_ps();
  if (pl::single_crystal_prf && pl::plot_f2calc_f2obs && pl::draw_diagonal) {
    line(" 1.00 0.00 0.00  setrgbcolor");
    line("1 setlinewidth");
    positionnement_ps(ps_xmin, ps_ymin);
    ligne_ps(ps_xmax, ps_ymax);
    stroke();
  }
  // The texts come last, so that no curve or fill covers them.
  ecrire_texte_ps();
  line("showpage");
  line("%%EOF");
  // Hands the text over without copying it. page.text must not be read again until the next reset.
  return std::move(page.text);
}

}  // namespace

std::string conversion_qvzcouleur_pscouleur(int colour) {
  // The colour is packed with red in the lowest byte, then green, then blue. 33023 gives red 255,
  // green 128 and blue 0, written " 1.00 0.50 0.00" and padded to 16 characters.
  long long c = colour;
  while (c > 0xFFFFFF) c -= 0x1000000;
  // A negative colour becomes black.
  if (c < 0) c = 0;
  const long long blue = c / 65536, rest = c % 65536, green = rest / 256, red = rest % 256;
  std::string out;
  for (long long v : {red, green, blue}) out += brtl::fmt::edit_f(static_cast<double>(v) * 0.003921568, 5, 2);
  out.resize(16, ' ');
  return out;
}

// A PostScript name ends at a blank, so only the part before the first blank or comma is kept:
// "Courier New" becomes "Courier".
void verif_ps_font(std::string& name) {
  const std::string t(brtl::trim(name));
  const std::size_t end = t.find_first_of(" ,");
  std::string word = t.substr(0, end);
  std::string low = word.substr(0, 7);
  for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Only the first seven letters are compared, in lower case, so longer names such as
  // "Calibri-Bold" are replaced too.
  if (low == "calibri") word = "Arial";
  // A face the kit gave without a name: the base font of the prologue.
  name = word.empty() ? "Times-Roman" : word;
}

// Expects Windows-1252 bytes, not UTF-8, which is why ecrire_ps() converts first. Parentheses
// delimit a PostScript string and are written as octal codes: "a (b)" becomes "a\040\050b\051".
// Trailing blanks are dropped.
std::string ps_string(std::string_view text) {
  std::string out;
  const std::string_view t = brtl::trim_right(text);
  for (char ch : t) {
    switch (static_cast<unsigned char>(ch)) {
      case 0xC5: out += "\\301"; break;
      case 0xE9: out += "\\302"; break;
      case 0xE8: out += "\\303"; break;
      case 0xE0: out += "\\304"; break;
      case 0xB0: out += "\\353"; break;
      case ' ': out += "\\040"; break;
      case '(': out += "\\050"; break;
      case ')': out += "\\051"; break;
      default: out += ch;
    }
  }
  return out;
}

bool write_postscript_file(const std::string& path, std::string& message) {
  // The messages name the file as it was given, with its folder.
  return view::write_whole_file(path, path, document(), message);
}

void create_postscript_file(std::string_view mode) {
  std::string path, bare, message;
  // The command-file run asks nothing: the name comes from the data file, and a box appears only
  // on failure.
  if (mode.substr(0, 3) == "CMD") {
    path = command_file_target(vp::data_file_name, ".EPS", "vireo_eps.EPS");
    if (!write_postscript_file(path, message)) view::report(message);
    return;
  }
  if (!view::choose_file("Select a file name to save as PostScript file:", "PostScript file|*.PS;*.EPS|", ".EPS",
                         path, bare))
    return;
  // Passes the bare name for the messages, where the command-file run shows the full path.
  if (!view::write_whole_file(path, bare, document(), message)) {
    view::report(message);
    return;
  }
  realwin::message_box("PostScript " + bare + " file has been created", "Vireo message:", 0);
  view::log(" ");
  view::log(" > Save current plot as a PostScript file: " + bare);
  // Comes only after the file has been written completely.
  launch_appli("PS");
}

std::string command_file_target(std::string_view data_file, std::string_view extension, std::string_view fallback) {
  const std::string file(brtl::trim(data_file));
  // Accepts both kinds of separator, so the name is found in Windows and Unix paths alike.
  const std::size_t slash = file.find_last_of("/\\");
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  // True for an empty name and for a path that ends in a separator: there is no file name to build
  // on.
  if (start >= file.size()) return std::string(fallback);
  const std::size_t dot = file.find_last_of('.');
  // A dot before the file name belongs to a folder and is no extension: "run.1/scan" becomes
  // "run.1/scan.EPS", while "data/scan.dat" becomes "data/scan.EPS".
  if (dot == std::string::npos || dot < start) return file + std::string(extension);
  return file.substr(0, dot) + std::string(extension);
}

}  // namespace vireo::exports
