// The Qt widgets behind the kit's windows.

#include <algorithm>

#include <QCloseEvent>
#include <QFont>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextCursor>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "draw_qt.h"
#include "kit_editor.h"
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
  return QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size()));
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
  setWindowTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
  stack_ = new QStackedWidget(this);
  canvas_ = new Canvas(handle, stack_);
  stack_->addWidget(canvas_);
  setCentralWidget(stack_);
}

KitWindow::~KitWindow() = default;

void KitWindow::set_content(QWidget* w) {
  w->setParent(stack_);
  stack_->addWidget(w);
  stack_->setCurrentWidget(w);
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
    editor_.text = editor_.view->toPlainText().toStdString();
  });
  stack_->addWidget(editor_.panel);
  stack_->setCurrentWidget(editor_.panel);
  refresh_view();
}

void KitWindow::refresh_view() {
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
  editor_.updating = true;
  QTextCursor c(editor_.view->document());
  c.movePosition(QTextCursor::End);
  c.insertText(display_text(text));
  editor_.view->moveCursor(QTextCursor::End);
  editor_.view->ensureCursorVisible();
  editor_.updating = false;
}

}  // namespace kit::detail
