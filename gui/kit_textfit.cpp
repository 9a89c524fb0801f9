#include "kit_textfit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "draw_qt.h"
#include "kit_internal.h"
#include "kit_test.h"

namespace kit::detail {
namespace {

// A button's text as drawn: "&" marks the mnemonic, "&&" is one "&".
QString shown_text(const QString& t) {
  QString out;
  for (int i = 0; i < t.size(); ++i) {
    if (t[i] == QLatin1Char('&') && i + 1 < t.size()) ++i;
    out += t[i];
  }
  return out;
}

int widest_line(const QFontMetrics& fm, const QString& text, bool words) {
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n')))
    if (words) {
      for (const QString& w : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, fm.horizontalAdvance(w));
    } else {
      widest = std::max(widest, fm.horizontalAdvance(line));
    }
  return widest;
}

// The text of a widget that shows one, and the room it has: the rectangle
// its text is drawn in.  False for widgets that show no text of their own.
bool text_and_room(QWidget* w, QString& text, int& needed, int& needed_h, QRect& room) {
  const QFontMetrics fm(w->font());
  if (auto* l = qobject_cast<QLabel*>(w)) {
    text = l->text();
    if (text.isEmpty()) return false;
    room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    if (l->indent() > 0) room.setLeft(room.left() + l->indent());
    needed = widest_line(fm, text, l->wordWrap());
    needed_h = l->wordWrap() ? l->heightForWidth(l->width()) - (l->height() - room.height())
                             : fm.height() * static_cast<int>(text.count(QLatin1Char('\n')) + 1);
    return true;
  }
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    // A value put into an entry field: the room inside its frame and the
    // field's own margins.
    text = e->text();
    if (text.isEmpty() || e->echoMode() != QLineEdit::Normal) return false;
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->rect();
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.midLineWidth = 0;
    const QMargins m = e->textMargins();
    const int line_edit_margin = 2;  // the field's space on each side of its text
    room = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e)
               .adjusted(m.left() + line_edit_margin, m.top(), -m.right() - line_edit_margin, -m.bottom());
    needed = fm.horizontalAdvance(text);
    needed_h = 0;
    return true;
  }
  if (auto* g = qobject_cast<QGroupBox*>(w)) {
    text = g->title();
    if (text.isEmpty()) return false;
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = text;
    opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    // The title starts inside the frame's left edge and may reach its right edge.
    const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    room = QRect(label.left(), label.top(), std::max(0, g->width() - label.left()), label.height());
    text = shown_text(text);
    needed = fm.horizontalAdvance(text);
    needed_h = 0;
    return true;
  }
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    text = shown_text(b->text());
    if (text.isEmpty()) return false;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    QStyle::SubElement part = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox*>(b)) part = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton*>(b)) part = QStyle::SE_RadioButtonContents;
    else if (!qobject_cast<QPushButton*>(b)) part = QStyle::SE_PushButtonContents;
    room = b->style()->subElementRect(part, &opt, b);
    if (auto* t = qobject_cast<QToolButton*>(b)) {
      if (!t->icon().isNull() && t->toolButtonStyle() == Qt::ToolButtonIconOnly) return false;
      room = b->rect().adjusted(2, 2, -2, -2);  // the tool button's frame
    }
    needed = widest_line(fm, text, false);
    needed_h = fm.height() * static_cast<int>(text.count(QLatin1Char('\n')) + 1);
    return true;
  }
  return false;
}

void check_text(QWidget* w, const std::string& where, std::vector<test::TextOverflow>& out) {
  QString text;
  int needed = 0, needed_h = 0;
  QRect room;
  if (!text_and_room(w, text, needed, needed_h, room)) return;
  if (needed > room.width())
    out.push_back({where, draw::qt::bytes(text), needed, std::max(0, room.width()), false, {}});
  else if (needed_h > room.height())
    out.push_back({where, draw::qt::bytes(text), needed_h, std::max(0, room.height()), true, {}});
}

std::string name_of(QWidget* w) {
  const QVariant field = w->property("kit_field");
  const QVariant caption = w->property("kit_caption");
  const QVariant dialog = w->property("kit_dialog");
  std::string d = dialog.isValid() ? "dialog " + std::to_string(dialog.toInt()) + " " : std::string();
  if (field.isValid()) return d + "field " + std::to_string(field.toInt());
  if (caption.isValid()) return d + "caption of " + std::to_string(caption.toInt());
  return {};
}

// The field's text drawn in its parent's coordinates: the part of the
// widget that its text covers (a label's text starts at its left unless it
// is centred or right-aligned).
QRect text_area(QWidget* w) {
  QString text;
  int needed = 0, needed_h = 0;
  QRect room;
  if (!text_and_room(w, text, needed, needed_h, room)) return {};
  QRect r = room;
  if (auto* l = qobject_cast<QLabel*>(w)) {
    const Qt::Alignment a = l->alignment();
    const int used = std::min(needed, room.width());
    if (a & Qt::AlignHCenter) r.setLeft(room.left() + (room.width() - used) / 2);
    else if (a & Qt::AlignRight) r.setLeft(room.right() - used + 1);
    r.setWidth(used);
  } else if (!qobject_cast<QPushButton*>(w)) {
    r.setWidth(std::min(needed, room.width()));
  }
  return r.translated(w->pos());
}

bool shown_in(QWidget* w, QWidget* root) {
  for (QWidget* p = w; p && p != root; p = p->parentWidget())
    if (p->isHidden() && !qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
      return false;
  return true;
}

// Fields of one parent that cover the text of another.
void check_overlaps(const std::vector<QWidget*>& fields, std::vector<test::TextOverflow>& out) {
  for (QWidget* a : fields) {
    if (qobject_cast<QGroupBox*>(a) || qobject_cast<QTabWidget*>(a)) continue;
    const QRect t = text_area(a);
    if (t.isEmpty()) continue;
    for (QWidget* b : fields) {
      if (b == a || b->parentWidget() != a->parentWidget()) continue;
      if (qobject_cast<QGroupBox*>(b) || qobject_cast<QTabWidget*>(b)) continue;  // a frame around fields
      const QRect c = t.intersected(b->geometry());
      if (c.isEmpty()) continue;
      QString text;
      int needed = 0, needed_h = 0;
      QRect room;
      text_and_room(a, text, needed, needed_h, room);
      out.push_back({name_of(a), draw::qt::bytes(text), c.width(), t.width(), false, name_of(b)});
    }
  }
}

// The column titles of a grid: each needs its text and the header's
// margins within its column; in a dialog on screen each column lies within
// the grid's view.
void check_grid(QTableWidget* g, const std::string& where, std::vector<test::TextOverflow>& out) {
  const QHeaderView* h = g->horizontalHeader();
  if (!h || h->isHidden()) return;
  const QFontMetrics fm(h->font());
  const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
  for (int c = 0; c < g->columnCount(); ++c) {
    if (g->isColumnHidden(c)) continue;
    const QTableWidgetItem* it = g->horizontalHeaderItem(c);
    const QString text = it ? it->text() : QString::number(c + 1);
    const int width = g->columnWidth(c);
    const std::string col = where + " column " + std::to_string(c + 1);
    if (fm.horizontalAdvance(text) + margin > width)
      out.push_back({col, draw::qt::bytes(text), fm.horizontalAdvance(text) + margin, width, false, {}});
    // In a dialog on screen, a column beyond the grid's view is cut at its
    // edge (or hidden until the user scrolls sideways).
    if (g->isVisible()) {
      const int right = g->columnViewportPosition(c) + width;
      if (right > g->viewport()->width())
        out.push_back({col + " (beyond the grid's edge)", draw::qt::bytes(text), right, g->viewport()->width(), false, {}});
    }
  }
}

// A window on the screen (a main window, or the window of a dialog shown
// on its own): its frame within the screen, and every field of its dialogs
// within reach (past the window's edge only where a scrolling area holds
// it).  The dialogs it shows are added to `dialogs`.
void frame_overflows(QWidget* w, const std::string& name, std::vector<int>& dialogs,
                     std::vector<test::TextOverflow>& out) {
  const QRect frame = w->frameGeometry();
  const int sw = screen_size(false), sh = screen_size(true);
  const std::string title = draw::qt::bytes(w->windowTitle());
  // Past an edge of the screen is out of sight as much as past its size.
  const int right = std::max(frame.right() + 1, frame.width()) - std::min(0, frame.x());
  const int bottom = std::max(frame.bottom() + 1, frame.height()) - std::min(0, frame.y());
  if (sw > 0 && (right > sw || frame.x() < 0)) out.push_back({name, title, right, sw, false, {}});
  if (sh > 0 && (bottom > sh || frame.y() < 0)) out.push_back({name, title, bottom, sh, true, {}});
  for (QWidget* f : w->findChildren<QWidget*>()) {
    const QVariant d = f->property("kit_dialog");
    if (!d.isValid() || !f->isVisibleTo(w)) continue;
    if (std::find(dialogs.begin(), dialogs.end(), d.toInt()) == dialogs.end()) dialogs.push_back(d.toInt());
    if (!f->property("kit_field").isValid() && !f->property("kit_caption").isValid()) continue;
    bool scrolls = false;
    for (QWidget* p = f->parentWidget(); p && p != w && !scrolls; p = p->parentWidget())
      scrolls = qobject_cast<QScrollArea*>(p) != nullptr;
    if (scrolls) continue;
    const QRect r(f->mapTo(w, QPoint(0, 0)), f->size());
    QString text;
    int needed = 0, needed_h = 0;
    QRect room;
    text_and_room(f, text, needed, needed_h, room);
    if (r.right() >= w->width())
      out.push_back({name_of(f) + " (beyond the window's edge)", draw::qt::bytes(text), r.right() + 1, w->width(), false, {}});
    else if (r.bottom() >= w->height())
      out.push_back({name_of(f) + " (beyond the window's edge)", draw::qt::bytes(text), r.bottom() + 1, w->height(), true, {}});
  }
}

bool& checking_shown() {
  static bool on = false;
  return on;
}

test::ShownDialogChecks& shown_checks() {
  static test::ShownDialogChecks c;
  return c;
}

}  // namespace

void check_shown_dialog(int id, QWidget* frame) {
  if (!checking_shown() || !frame) return;
  for (int i = 0; i < 3; ++i) pump(false);
  std::vector<int> dialogs;
  std::vector<test::TextOverflow>& out = shown_checks().overflows;
  frame_overflows(frame, "dialog " + std::to_string(id) + " window", dialogs, out);
  std::vector<test::TextOverflow> cut = test::dialog_text_overflows(id);
  // The main window behind it as it stands then, each finding once.
  if (detail::window(0))
    for (const test::TextOverflow& o : test::window_text_overflows(0)) cut.push_back(o);
  for (const test::TextOverflow& o : cut)
    if (std::none_of(out.begin(), out.end(), [&](const test::TextOverflow& k) { return k.where == o.where && k.text == o.text; }))
      out.push_back(o);
  shown_checks().dialogs.push_back(id);
}

}  // namespace kit::detail

namespace kit::test {

using namespace detail;

std::vector<TextOverflow> dialog_text_overflows(int dialog) {
  ensure_started();
  std::vector<TextOverflow> out;
  bool loaded_here = false;
  QWidget* body = dialog_for_check(dialog, loaded_here);
  if (!body) {
    fail("text check: no dialog " + std::to_string(dialog) + " is registered");
    return out;
  }
  std::vector<QWidget*> fields;
  for (QWidget* w : body->findChildren<QWidget*>())
    if ((w->property("kit_field").isValid() || w->property("kit_caption").isValid()) && shown_in(w, body))
      fields.push_back(w);
  for (QWidget* w : fields) {
    check_text(w, name_of(w), out);
    if (auto* g = qobject_cast<QTableWidget*>(w)) check_grid(g, name_of(w), out);
  }
  check_overlaps(fields, out);
  if (loaded_here) unload_after_check(dialog);
  return out;
}

std::vector<int> registered_dialogs() { return dialogs_for_check(); }

std::vector<TextOverflow> toolbar_text_overflows(int window) {
  ensure_started();
  std::vector<TextOverflow> out;
  KitWindow* w = detail::window(window);
  if (!w) return out;
  pump(false);
  for (int r = 0; r < 2; ++r) {
    QToolBar* bar = w->decor.toolbars[r];
    if (!bar) continue;
    for (QAction* a : bar->actions()) {
      if (a->isSeparator() || !a->isVisible() || a->property("kit_slot").toBool()) continue;
      QWidget* b = bar->widgetForAction(a);
      if (!b || b->isHidden()) continue;
      const int id = a->property("kit_id").isValid() ? a->property("kit_id").toInt() : 0;
      check_text(b, "window " + std::to_string(window) + " toolbar " + std::to_string(r + 1) + " button " +
                        std::to_string(id), out);
    }
  }
  return out;
}

std::vector<TextOverflow> status_text_overflows(int window) {
  ensure_started();
  std::vector<TextOverflow> out;
  KitWindow* w = detail::window(window);
  if (!w) return out;
  pump(false);
  if (QLayout* l = w->layout()) l->activate();
  const auto& parts = w->decor.status_parts;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    QLabel* l = parts[i];
    if (!l) continue;
    const std::string where = "window " + std::to_string(window) + " status part " + std::to_string(i + 1);
    check_text(l, where, out);
    // Only the part that gives the bar's room cuts its text (whole in its
    // tooltip); every other part shows its text whole, its runs of blanks
    // kept or closed up.
    if (l->property("kit_status_gives").toBool() || i >= w->decor.status_texts.size()) continue;
    const QString full = draw::qt::text(w->decor.status_texts[i]);
    const QFontMetrics fm = l->fontMetrics();
    const int needed = std::min(fm.horizontalAdvance(full), fm.horizontalAdvance(full.simplified()));
    const int room = l->contentsRect().width() - 2 * l->margin() - std::max(0, l->indent());
    if (needed > room && (out.empty() || out.back().where != where))
      out.push_back({where, draw::qt::bytes(full), needed, std::max(0, room), false, {}});
  }
  return out;
}

std::vector<TextOverflow> window_text_overflows(int window) {
  ensure_started();
  std::vector<TextOverflow> out;
  KitWindow* w = detail::window(window);
  if (!w) return out;
  // The window as it settles: a layout that changed its size asks for
  // another pass.
  for (int i = 0; i < 3; ++i) pump(false);
  if (QLayout* l = w->layout()) l->activate();
  std::vector<int> dialogs;
  frame_overflows(w, "window " + std::to_string(window), dialogs, out);
  for (int d : dialogs) {
    std::vector<TextOverflow> cut = dialog_text_overflows(d);
    out.insert(out.end(), cut.begin(), cut.end());
  }
  for (auto&& part : {toolbar_text_overflows(window), status_text_overflows(window)})
    out.insert(out.end(), part.begin(), part.end());
  return out;
}

void check_dialogs_when_shown(bool on) {
  shown_checks() = ShownDialogChecks{};
  checking_shown() = on;
}

ShownDialogChecks take_shown_dialog_checks() {
  ShownDialogChecks taken = std::move(shown_checks());
  check_dialogs_when_shown(false);
  return taken;
}

ShownDialogChecks show_each_dialog(const std::vector<int>& skip) {
  ensure_started();
  check_dialogs_when_shown(true);
  for (int id : dialogs_for_check())
    if (std::find(skip.begin(), skip.end(), id) == skip.end()) show_dialog_for_check(id);
  return take_shown_dialog_checks();
}

bool status_part_cut(int window, int part) {
  ensure_started();
  KitWindow* w = detail::window(window);
  if (!w || part < 1 || part > static_cast<int>(w->decor.status_parts.size())) return false;
  pump(false);
  const QLabel* l = w->decor.status_parts[static_cast<std::size_t>(part - 1)];
  return l && l->text().contains(QChar(0x2026)) && !draw::qt::text(w->decor.status_texts[static_cast<std::size_t>(part - 1)])
                                                        .contains(QChar(0x2026));
}

void use_small_screen() {
  ensure_started();
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) set_screen_size(1024, 768);
}

std::string describe(const std::vector<TextOverflow>& overflows) {
  std::string s;
  for (const TextOverflow& o : overflows) {
    s += o.where + " \"" + o.text + "\"";
    if (!o.overlap.empty())
      s += " is covered by " + o.overlap + " over " + std::to_string(o.needed) + " of its " + std::to_string(o.room) + " px";
    else
      s += " needs " + std::to_string(o.needed) + " px, has " + std::to_string(o.room) + (o.height ? " (height)" : "");
    s += "\n";
  }
  return s;
}

}  // namespace kit::test
