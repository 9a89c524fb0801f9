// The Qt widgets behind the kit's windows.

#include <algorithm>

#include <QCloseEvent>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QTextCursor>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "draw_qt.h"
#include "kit_editor.h"
#include <QTimer>

#include "kit_internal.h"

namespace kit::detail {

int button_code(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::MiddleButton: return 2;
    case Qt::RightButton: return 3;
    default: return 0;
  }
}

int held_code(Qt::MouseButtons bs) {
  if (bs & Qt::LeftButton) return 1;
  if (bs & Qt::MiddleButton) return 2;
  if (bs & Qt::RightButton) return 3;
  return 0;
}

int key_state(const QMouseEvent* e) {
  int k = 0;
  if (e->modifiers() & Qt::ControlModifier) k |= KeyCtrl;
  if (e->modifiers() & Qt::ShiftModifier) k |= KeyShift;
  if (e->buttons() & Qt::LeftButton) k |= KeyLeftButton;
  if (e->buttons() & Qt::MiddleButton) k |= KeyMiddleButton;
  if (e->buttons() & Qt::RightButton) k |= KeyRightButton;
  return k;
}

WIN_MESSAGE mouse_message(int handle, int button, const QMouseEvent* e) {
  WIN_MESSAGE m;
  m.win = handle;
  m.value1 = button;
  m.value2 = key_state(e);
  QPoint p = e->position().toPoint();
  m.x = p.x();
  m.y = p.y();
  draw::window_pixels_to_units(handle, static_cast<float>(p.x()), static_cast<float>(p.y()),
                               m.world_x, m.world_y);
  return m;
}

namespace {

// Text drawn before the kit started makes the kit's own application.
const bool app_starter_set = (draw::qt::set_app_starter(&ensure_started), true);

}  // namespace

QString display_text(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') {
      if (i + 1 < s.size() && s[i + 1] == '\n') continue;  // the LF breaks the line
      out += '\n';
    } else {
      out += s[i];
    }
  }
  return draw::qt::text(out);
}

// ---------------------------------------------------------------- Canvas

Canvas::Canvas(int handle, QWidget* parent) : QWidget(parent), handle_(handle) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  // The recorded drawing paints into this canvas's image.
  draw::qt::bind_window(handle, {[this] { return &image_; }, [this] { update(); }, this});
  QObject::connect(this, &QObject::destroyed, [handle, owner = static_cast<const void*>(this)] {
    draw::qt::unbind_window(handle, owner);
  });
}

void Canvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, image_);
}

void Canvas::resizeEvent(QResizeEvent*) {
  QImage next(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  next.fill(Qt::white);
  if (!image_.isNull()) {
    QPainter p(&next);
    p.drawImage(0, 0, image_);
  }
  image_ = std::move(next);
  WIN_MESSAGE m;
  m.win = handle_;
  m.width = width();
  m.height = height();
  post(Resize, m);
  post(Expose, m);
}

void Canvas::mousePressEvent(QMouseEvent* e) {
  post(MouseButDown, mouse_message(handle_, button_code(e->button()), e));
}

void Canvas::mouseReleaseEvent(QMouseEvent* e) {
  post(MouseButUp, mouse_message(handle_, button_code(e->button()), e));
}

void Canvas::mouseMoveEvent(QMouseEvent* e) {
  post(MouseMove, mouse_message(handle_, held_code(e->buttons()), e));
}

// ---------------------------------------------------------------- KitWindow

KitWindow::KitWindow(int handle, const std::string& title) : handle_(handle), title_(title) {
  setWindowTitle(draw::qt::text(title));
  stack_ = new QStackedWidget(this);
  canvas_ = new Canvas(handle, stack_);
  stack_->addWidget(canvas_);
  setCentralWidget(stack_);
}

KitWindow::~KitWindow() = default;

namespace {

// Tests run offscreen on a screen of the platform's own size (800 px), no
// user's: there a window is held to a screen a test gives
// (test::set_screen_size) and to none else.
bool screen_binds() {
  return !(state().test_mode && state().screen_width <= 0 &&
           QGuiApplication::platformName() == QLatin1String("offscreen"));
}

// The screen's room for the window holding `area` beside its frame (and a
// main window's menu bar, toolbars and status bar, or the other fields of
// a dialog's window): the size the area may take.
QSize room_on_screen(const QWidget* area) {
  const QWidget* top = area->window();
  const auto* w = qobject_cast<const QMainWindow*>(top);
  QSize room(screen_size(false), screen_size(true));
  if (!screen_binds() || room.width() <= 0 || room.height() <= 0) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
  // The frame is known once the window is shown.
  const QSize frame = top->isVisible() ? top->frameGeometry().size() - top->size() : QSize();
  if (!w) {
    const QMargins m = top->layout() ? top->layout()->contentsMargins() : QMargins();
    return {std::max(100, room.width() - frame.width() - m.left() - m.right()),
            std::max(100, room.height() - frame.height() - m.top() - m.bottom())};
  }
  int chrome_h = 0, chrome_w = 0;
  if (const QWidget* m = w->menuWidget(); m && !m->isHidden()) chrome_h += m->sizeHint().height();
  for (const QToolBar* t : w->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
    if (t->isHidden()) continue;
    const Qt::ToolBarArea a = w->toolBarArea(const_cast<QToolBar*>(t));
    if (a == Qt::LeftToolBarArea || a == Qt::RightToolBarArea) chrome_w += t->sizeHint().width();
    else chrome_h += t->sizeHint().height();
  }
  if (const auto* bar = w->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly); bar && !bar->isHidden())
    chrome_h += bar->sizeHint().height();
  return {std::max(100, room.width() - frame.width() - chrome_w), std::max(100, room.height() - frame.height() - chrome_h)};
}

// A dialog that is a main window's whole content: the window is as large
// as the dialog needs, as long as the screen has room for that; on a
// smaller screen (or a larger font) the window ends at the screen's edges
// and the dialog scrolls inside it, so that every field can be reached.
class ContentArea : public QScrollArea {
 public:
  // `as_hinted`: as large as the dialog's own size hint (a dialog in a
  // window of its own, laid out as before it could scroll), else as its
  // least size (a main window's content).
  explicit ContentArea(QWidget* parent, bool as_hinted = false) : QScrollArea(parent), as_hinted_(as_hinted) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
  }
  QSize sizeHint() const override {
    const QWidget* b = widget();
    return as_hinted_ && b ? b->sizeHint().expandedTo(need()) : need();
  }
  // The room is measured again (a menu bar, toolbar or status bar came or
  // went, the frame became known); the window's layout asks anew when it
  // changed.
  void refresh() {
    const QSize room = room_on_screen(this);
    if (room == room_) return;
    room_ = room;
    updateGeometry();
  }
  QSize minimumSizeHint() const override {
    QSize n = need();
    const QSize room = room_on_screen(this);
    // A side cut short brings its scroll bar, which takes room across.
    const bool cut_w = n.width() > room.width(), cut_h = n.height() > room.height();
    if (cut_w) n.rheight() += horizontalScrollBar()->sizeHint().height();
    if (cut_h) n.rwidth() += verticalScrollBar()->sizeHint().width();
    return n.boundedTo(room);
  }

 private:
  QSize need() const {
    const QWidget* b = widget();
    if (!b) return QScrollArea::sizeHint();
    return b->minimumSize().expandedTo(b->minimumSizeHint());
  }
  QSize room_;
  bool as_hinted_ = false;
};

}  // namespace

void fit_frame_to_screen(QWidget* frame) {
  if (!frame->isVisible() || !screen_binds()) return;
  const int sw = screen_size(false), sh = screen_size(true);
  if (sw <= 0 || sh <= 0) return;
  // The window system reports the frame as it stands over a few passes of
  // its events, and takes a new size and place likewise.
  auto settle = [] {
    for (int i = 0; i < 3; ++i) pump(false);
  };
  settle();
  const QSize decor = frame->frameGeometry().size() - frame->size();
  // A dialog larger than the screen scrolls in its window: its fields go
  // into a fitting area (a dialog that fits is laid out as it always was).
  QLayout* lay = frame->layout();
  if (lay && lay->count() == 1 && !dynamic_cast<ContentArea*>(lay->itemAt(0)->widget())) {
    const QSize need = frame->sizeHint().expandedTo(frame->minimumSizeHint());
    if (need.width() > sw - decor.width() || need.height() > sh - decor.height()) {
      QWidget* body = lay->itemAt(0)->widget();
      lay->removeWidget(body);
      auto* area = new ContentArea(frame, true);
      area->setWidget(body);
      lay->addWidget(area);
      area->show();
    }
  }
  // (ContentArea has no meta-object of its own: found by its C++ type.)
  for (QScrollArea* a : frame->findChildren<QScrollArea*>())
    if (auto* area = dynamic_cast<ContentArea*>(a)) area->refresh();
  if (lay) lay->activate();
  const QSize fit = frame->sizeHint().expandedTo(frame->minimumSizeHint()).boundedTo(QSize(sw, sh) - decor);
  if (fit != frame->size()) {
    frame->resize(fit);
    settle();
  }
  // Moved onto the screen as far as its frame needs (never past the left
  // and top edges).
  const QRect f = frame->frameGeometry();
  const int x = std::clamp(f.x(), 0, std::max(0, sw - f.width())), y = std::clamp(f.y(), 0, std::max(0, sh - f.height()));
  if (x != f.x() || y != f.y()) {
    frame->move(frame->x() + x - f.x(), frame->y() + y - f.y());
    settle();
  }
}

void KitWindow::set_content(QWidget* w) {
  w->setParent(stack_);
  stack_->addWidget(w);
  stack_->setCurrentWidget(w);
}

void KitWindow::set_dialog_content(QWidget* body) {
  auto* area = new ContentArea(stack_);
  area->setWidget(body);
  stack_->addWidget(area);
  stack_->setCurrentWidget(area);
  dialog_content_ = area;
}

void KitWindow::fit_screen(bool opening) {
  if ((!dialog_content_ && !opening) || !isVisible() || fitting_ || !screen_binds()) return;
  fitting_ = true;
  // The form's room is measured again, and a window laid out before (as
  // large as the form, before the frame was known or a toolbar came) ends
  // at the screen's edges.
  if (dialog_content_) static_cast<ContentArea*>(dialog_content_)->refresh();
  if (QLayout* l = layout()) l->activate();
  const QSize frame = frameGeometry().size() - size();
  const int sw = screen_size(false), sh = screen_size(true);
  const QSize fit = size().boundedTo(QSize(sw, sh) - frame).expandedTo(minimumSize());
  if (sw > 0 && sh > 0 && fit != size()) resize(fit);
  // A window that grew (a toolbar or a status bar came, a larger font)
  // past the screen's right or bottom edge is moved back onto the screen,
  // as far as its frame needs.
  if (sw > 0 && sh > 0) {
    const QRect f = frameGeometry();
    const int dx = std::min(std::max(0, f.x() + f.width() - sw), std::max(0, f.x()));
    const int dy = std::min(std::max(0, f.y() + f.height() - sh), std::max(0, f.y()));
    if (dx > 0 || dy > 0) move(x() - dx, y() - dy);
  }
  fitting_ = false;
}

bool KitWindow::event(QEvent* e) {
  if (e->type() == QEvent::LayoutRequest && dialog_content_ && !fitting_)
    static_cast<ContentArea*>(dialog_content_)->refresh();
  const bool taken = QMainWindow::event(e);
  if (e->type() == QEvent::LayoutRequest) fit_screen();
  return taken;
}

void KitWindow::set_side_pane(QWidget* w) {
  auto* body = new QWidget(this);
  auto* lay = new QHBoxLayout(body);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  // The pane scrolls when the window is smaller than the dialog, so that the
  // dialog never forces the window's size; its width is the dialog's own,
  // at most a third of the window.
  auto* area = new QScrollArea(body);
  area->setWidget(w);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  const int pane = std::min(w->sizeHint().width(), std::max(width() / 3, 200));
  area->setFixedWidth(pane + area->verticalScrollBar()->sizeHint().width() + 4);
  lay->addWidget(area, 0);
  // takeCentralWidget keeps the stack (and its canvas) alive for the new body.
  QWidget* stack = takeCentralWidget();
  stack->setParent(body);
  lay->addWidget(stack, 1);
  setCentralWidget(body);
}

void KitWindow::closeEvent(QCloseEvent* e) {
  if (closing_by_program) {
    e->accept();
    return;
  }
  if (handle_ == 0) {
    // The main window stays until the program closes it.
    e->ignore();
    WIN_MESSAGE m;
    m.win = 0;
    post(CloseRequest, m);
    return;
  }
  // Typed text is not lost without a question.
  if (!editor_may_close(this, true)) {
    e->ignore();
    return;
  }
  e->accept();
  user_closed(this);
  deleteLater();
}

void KitWindow::load_editor(const std::string& text, int flags, int font) {
  if (editor_.panel) {
    stack_->removeWidget(editor_.panel);
    delete editor_.panel;
    editor_ = Editor{};
  }
  editor_.flags = flags;
  editor_.font = font;
  editor_.text = text;
  editor_.panel = new QWidget(stack_);
  auto* lay = new QVBoxLayout(editor_.panel);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(2);
  editor_.view = new QPlainTextEdit(editor_.panel);
  editor_.view->setReadOnly((flags & EditViewOnly) != 0);
  editor_.view->setLineWrapMode((flags & EditNoWrap) ? QPlainTextEdit::NoWrap
                                                     : QPlainTextEdit::WidgetWidth);
  if (font == FontFixed) {
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    editor_.view->setFont(f);
  }
  lay->addWidget(editor_.view, 1);
  if (flags & EditCommandLine) {
    editor_.input = new QLineEdit(editor_.panel);
    lay->addWidget(editor_.input);
  }
  QObject::connect(editor_.view, &QPlainTextEdit::textChanged, editor_.view, [this] {
    // The user typed into a writable editor: the kit's text follows the view.
    if (editor_.updating) return;
    // Lines written since the last pass are not in the view yet: they
    // stay the end of the text, to be shown after it.
    editor_.text = draw::qt::bytes(editor_.view->toPlainText()) + editor_.unshown;
    editor_.modified = true;
  });
  stack_->addWidget(editor_.panel);
  stack_->setCurrentWidget(editor_.panel);
  editor_.view->setFocus();
  refresh_view();
}

void KitWindow::refresh_view() {
  editor_.unshown.clear();  // the whole text is shown below
  editor_.updating = true;
  editor_.view->setPlainText(display_text(editor_.text));
  editor_.view->moveCursor(QTextCursor::End);
  editor_.updating = false;
}

void KitWindow::insert_text(std::string_view text, std::size_t pos0) {
  if (!editor_.panel) return;
  std::string& t = editor_.text;
  if (pos0 > t.size()) pos0 = t.size();
  bool append = pos0 == t.size() && (t.empty() || t.back() != '\r');
  t.insert(pos0, text);
  if (!append) {
    refresh_view();
    return;
  }
  // Any event loop shows it: the kit's own passes, and the loop of a box or
  // dialog the program opens next.
  if (editor_.unshown.empty())
    QTimer::singleShot(0, editor_.view, [this] { show_unshown_text(); });
  editor_.unshown += text;
  // A long burst between two passes of the event loop still goes to the
  // view in pieces of a bounded size.
  if (editor_.unshown.size() >= (1u << 20)) show_unshown_text();
}

void KitWindow::show_unshown_text() {
  if (!editor_.panel || editor_.unshown.empty()) return;
  editor_.updating = true;
  QTextCursor c(editor_.view->document());
  c.movePosition(QTextCursor::End);
  c.insertText(display_text(editor_.unshown));
  editor_.unshown.clear();
  editor_.view->moveCursor(QTextCursor::End);
  editor_.view->ensureCursorVisible();
  editor_.updating = false;
}

}  // namespace kit::detail
