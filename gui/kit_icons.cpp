// Pictures of toolbar buttons: the platform's standard icons where it has
// them, else pictures drawn through the drawing routines.

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStyle>
#include <array>

#include "brtl_system.h"
#include "draw.h"
#include "draw_qt.h"
#include "kit_internal.h"

namespace kit::detail {

namespace {

using draw::rgb;

// A sheet of paper with a folded corner, from (x1, y1) to (x2, y2).
void sheet(float x1, float y1, float x2, float y2) {
  // The fold takes 30% of the width: a sheet from x 0.05 to 0.6 has f = 0.165. The sixth point
  // repeats the first, so that the polyline closes.
  const float f = 0.3f * (x2 - x1);
  const float x[] = {x1, x2 - f, x2, x2, x1, x1};
  const float y[] = {y2, y2, y2 - f, y1, y1, y2};
  // The white inside goes first and hides what lies under the sheet, then the outline is drawn
  // over it. In a finished icon the white itself becomes see-through.
  draw::set_colour(rgb(255, 255, 255));
  draw::set_fill(4);
  draw::polygon(x, y, 6);
  draw::set_colour(rgb(60, 60, 60));
  draw::set_fill(0);
  draw::polyline(x, y, 6);
  draw::line(x2 - f, y2, x2 - f, y2 - f);
  draw::line(x2 - f, y2 - f, x2, y2 - f);
}

// A magnifying glass whose lens is centred at (x, y); `sign` +1 adds a plus,
// -1 a minus inside the lens.
void magnifier(float x, float y, float r, int sign) {
  draw::set_line_width(2);
  draw::set_colour(rgb(90, 60, 30));
  // The handle starts at the rim, since 0.7 r both across and down is about r away from the
  // centre. For a lens at (0.42, 0.58) with r = 0.26 it runs from (0.602, 0.398) to (0.914,
  // 0.086), still inside the unit square.
  draw::line(x + 0.7f * r, y - 0.7f * r, x + 1.9f * r, y - 1.9f * r);
  draw::set_colour(rgb(200, 230, 255));
  draw::set_fill(4);
  draw::circle(x, y, r);
  draw::set_fill(0);
  draw::set_colour(rgb(30, 60, 140));
  draw::circle(x, y, r);
  if (sign != 0) {
    draw::line(x - 0.55f * r, y, x + 0.55f * r, y);
    if (sign > 0) draw::line(x, y - 0.55f * r, x, y + 0.55f * r);
  }
  // Pictures are put together from these helpers, so the width goes back to 1 for whatever is
  // drawn next.
  draw::set_line_width(1);
}

// Painted from back to front: the body covers the foot of the sheet, and the white paper in front
// covers part of the body. The outlines come after both fills so that neither hides them.
void printer() {
  sheet(0.28f, 0.55f, 0.72f, 0.95f);
  draw::set_colour(rgb(120, 120, 130));
  draw::set_fill(4);
  draw::rectangle(0.08f, 0.2f, 0.92f, 0.6f);
  draw::set_colour(rgb(255, 255, 255));
  draw::rectangle(0.25f, 0.05f, 0.75f, 0.3f);
  draw::set_fill(0);
  draw::set_colour(rgb(40, 40, 40));
  draw::rectangle(0.08f, 0.2f, 0.92f, 0.6f);
  draw::rectangle(0.25f, 0.05f, 0.75f, 0.3f);
  draw::set_colour(rgb(0, 170, 0));
  draw::set_fill(4);
  draw::circle(0.8f, 0.5f, 0.04f);
  draw::set_fill(0);
}

void scissors() {
  draw::set_line_width(2);
  draw::set_colour(rgb(60, 60, 60));
  draw::line(0.3f, 0.95f, 0.62f, 0.3f);
  draw::line(0.7f, 0.95f, 0.38f, 0.3f);
  draw::set_colour(rgb(200, 30, 30));
  // The grips are open rings because the fill is still 0, as drawn_icon set it before painting.
  draw::circle(0.3f, 0.2f, 0.14f);
  draw::circle(0.7f, 0.2f, 0.14f);
  draw::set_line_width(1);
}

void clipboard() {
  draw::set_colour(rgb(170, 120, 60));
  draw::set_fill(4);
  draw::rectangle(0.15f, 0.05f, 0.8f, 0.85f);
  draw::set_colour(rgb(90, 90, 90));
  draw::rectangle(0.35f, 0.78f, 0.6f, 0.95f);
  draw::set_fill(0);
  // Drawn last so that the sheet covers the lower right part of the board.
  sheet(0.45f, 0.05f, 0.95f, 0.6f);
}

// A half circle over the middle with its arrow head down at the left end
// (back) or the right end.
void curved_arrow(bool back) {
  draw::set_line_width(2);
  draw::set_colour(rgb(30, 90, 170));
  // The half circle about x = 0.5 with radius 0.3 ends at x = 0.2 and x = 0.8, which is where the
  // arrow heads are placed below.
  draw::arc(0.5f, 0.35f, 0.3f, 0.0f, 180.0f);
  const float x = back ? 0.2f : 0.8f;
  draw::arrow(x, 0.4f, x, 0.15f, 1);
  draw::set_line_width(1);
}

void properties() {
  sheet(0.15f, 0.05f, 0.85f, 0.95f);
  draw::set_colour(rgb(30, 60, 140));
  for (float y : {0.7f, 0.5f, 0.3f}) draw::line(0.28f, y, 0.65f, y);
}

void replace() {
  sheet(0.05f, 0.2f, 0.6f, 0.95f);
  draw::set_colour(rgb(30, 90, 170));
  draw::set_line_width(2);
  draw::arrow(0.55f, 0.35f, 0.95f, 0.1f, 1);
  draw::set_line_width(1);
  magnifier(0.32f, 0.6f, 0.16f, 0);
}

// The kit's own picture of a standard icon, or none.
IconPainter drawn_standard(StandardIcon which) {
  switch (which) {
    case StandardIcon::Cut: return scissors;
    case StandardIcon::Copy: return [] { sheet(0.05f, 0.3f, 0.6f, 0.95f), sheet(0.4f, 0.05f, 0.95f, 0.7f); };
    case StandardIcon::Paste: return clipboard;
    case StandardIcon::Undo: return [] { curved_arrow(true); };
    case StandardIcon::Redo: return [] { curved_arrow(false); };
    case StandardIcon::Properties: return properties;
    case StandardIcon::Find: return [] { magnifier(0.42f, 0.58f, 0.26f, 0); };
    case StandardIcon::Replace: return replace;
    case StandardIcon::Print: return printer;
    case StandardIcon::PrintPreview: return [] { sheet(0.05f, 0.05f, 0.7f, 0.95f), magnifier(0.55f, 0.45f, 0.2f, 0); };
    case StandardIcon::ZoomIn: return [] { magnifier(0.42f, 0.58f, 0.26f, 1); };
    case StandardIcon::ZoomOut: return [] { magnifier(0.42f, 0.58f, 0.26f, -1); };
    // An empty painter tells toolbar_icon to go on to the button's own drawing.
    default: return {};
  }
}

// The platform's own picture of a standard icon (empty where it has none).
QIcon platform_standard(StandardIcon which) {
  // Styles and icon themes need a QApplication; with a plain QCoreApplication, or none, the answer
  // is an empty icon.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return {};
  QStyle* st = QApplication::style();
  switch (which) {
    case StandardIcon::Open: return st->standardIcon(QStyle::SP_DialogOpenButton);
    case StandardIcon::Save: return st->standardIcon(QStyle::SP_DialogSaveButton);
    case StandardIcon::New: return st->standardIcon(QStyle::SP_FileIcon);
    case StandardIcon::Delete: return st->standardIcon(QStyle::SP_TrashIcon);
    case StandardIcon::Help: return st->standardIcon(QStyle::SP_DialogHelpButton);
    default: break;
  }
  // Indexed by the value of StandardIcon, so the order here must follow that enumeration. An empty
  // name stands for no theme icon.
  static const std::array<const char*, 18> theme = {
      "", "edit-cut", "edit-copy", "edit-paste", "edit-undo", "edit-redo", "edit-delete", "document-new",
      "document-open", "document-save", "document-print-preview", "document-properties", "help-contents",
      "edit-find", "edit-find-replace", "document-print", "zoom-in", "zoom-out"};
  const auto k = static_cast<std::size_t>(which);
  // fromTheme gives a null icon when the theme lacks the name, and toolbar_icon then uses the
  // kit's own picture.
  return k < theme.size() && *theme[k] ? QIcon::fromTheme(QString::fromLatin1(theme[k])) : QIcon();
}

}  // namespace

// Paints into a temporary bitmap through the same drawing routines the program uses. The selected
// target and the drawing state are therefore saved first and put back at the end, even when the
// bitmap could not be made.
QIcon drawn_icon(const IconPainter& paint, int size) {
  if (!paint || size <= 0) return {};
  const draw::Target keep = draw::selected();
  if (keep.kind == draw::TargetKind::HardCopy) return {};  // a hard copy is being drawn
  const draw::State state = draw::state();
  const int b = draw::bitmap_create(size, size);
  QIcon icon;
  if (b > 0 && draw::select_bitmap(b)) {
    // Painters work in a unit square whatever the size in pixels, so one picture serves every icon
    // size.
    draw::set_area(0, 0, 1, 1);
    draw::set_units(0, 0, 1, 1);
    draw::set_background(rgb(255, 255, 255));
    draw::clear();
    // Sets every value a painter may rely on, so that the picture does not depend on what the
    // program drew before.
    draw::set_colour(0);
    draw::set_fill(0);
    draw::set_line_type(0);
    draw::set_line_width(1);
    draw::set_plot_mode(0);
    draw::set_font(102, 1, 0.3f, 0.5f);
    draw::set_justify(1);
    draw::set_text_angle(0);
    draw::clear_clip();
    paint();
    // ARGB32 gives each pixel an alpha value and the QRgb layout that the loop below reads and
    // writes.
    QImage im = draw::qt::to_qimage(draw::bitmap_image(b)).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < im.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(im.scanLine(y));
      for (int x = 0; x < im.width(); ++x)
        if ((line[x] & 0xFFFFFFu) == 0xFFFFFFu) line[x] = 0;  // white: see-through
    }
    // The pixels are copied into the pixmap here, before the bitmap is destroyed.
    icon = QIcon(QPixmap::fromImage(im));
  }
  if (b > 0) draw::bitmap_destroy(b);
  // The target is selected again before its state is restored; with no earlier window or bitmap,
  // nothing stays selected.
  switch (keep.kind) {
    case draw::TargetKind::Window: draw::select_window(keep.handle); break;
    case draw::TargetKind::Bitmap: draw::select_bitmap(keep.handle); break;
    default: draw::select_none(); break;
  }
  draw::restore_state(state);
  return icon;
}

// Tries the sources in order: the button's picture file, the platform's icon, the kit's drawing of
// it, the button's own painter. A file that cannot be read or is no picture falls through to the
// next. When nothing is left, drawn_icon returns an empty icon for the empty painter.
QIcon toolbar_icon(const ToolbarButton& b, int size) {
  if (!b.icon.empty()) {
    // Read by its own bytes: Qt would open the name made UTF-8.
    QPixmap picture;
    if (const std::optional<std::string> data = brtl::sys::read_file(brtl::sys::to_path(b.icon));
        data && picture.loadFromData(reinterpret_cast<const uchar*>(data->data()), static_cast<uint>(data->size())))
      return QIcon(picture);
  }
  if (b.standard != StandardIcon::None) {
    QIcon own = platform_standard(b.standard);
    if (!own.isNull()) return own;
    if (IconPainter p = drawn_standard(b.standard)) return drawn_icon(p, size);
  }
  return drawn_icon(b.draw, size);
}

}  // namespace kit::detail
