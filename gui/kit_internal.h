// Inside of the GUI kit: the Qt widgets behind the kit's windows and the
// kit's process-wide state.  Only the kit's own sources include this header.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QWidget>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kit_core.h"
#include "kit_test.h"

class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;

namespace kit::detail {

// The drawing area of a window: it owns the off-screen image and only copies
// it to the screen when Qt asks for a repaint.
class Canvas : public QWidget {
 public:
  Canvas(int handle, QWidget* parent);
  QImage& image() { return image_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;

 private:
  int handle_;
  QImage image_;
};

// The editor of a window: the kit's exact text and its view on screen.
struct Editor {
  QWidget* panel = nullptr;
  QPlainTextEdit* view = nullptr;
  QLineEdit* input = nullptr;  // only with EditCommandLine
  std::string text;            // exact text, carriage returns included
  int flags = 0;
  int font = 0;
  bool updating = false;       // the kit itself is changing the view
};

class KitWindow : public QMainWindow {
 public:
  KitWindow(int handle, const std::string& title);
  ~KitWindow() override;

  int handle() const { return handle_; }
  const std::string& title() const { return title_; }
  Canvas* canvas() { return canvas_; }
  Editor* editor() { return editor_.panel ? &editor_ : nullptr; }

  // Replaces the editor by a new one holding `text`.
  void load_editor(const std::string& text, int flags, int font);
  void insert_text(std::string_view text, std::size_t pos0);

  // Set before the program closes the window, so that the close is not
  // taken for the user's.
  bool closing_by_program = false;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void refresh_view();
  int handle_;
  std::string title_;
  QStackedWidget* stack_ = nullptr;
  Canvas* canvas_ = nullptr;
  Editor editor_;
};

struct State {
  bool test_mode = false;
  std::deque<std::pair<int, WIN_MESSAGE>> queue;
  std::map<int, QPointer<KitWindow>> windows;
  int current = 0;
  int exit_button = 0;
  std::set<int> disabled;  // message types not delivered
  // Handles of child windows that the user closed through the frame and the
  // program has not yet closed: not handed out again until then, so that a
  // handle the program still holds never names another window.
  std::set<int> frame_closed;
  std::deque<test::Answer> answers;
  std::deque<std::string> typed_lines;
  std::deque<std::string> file_answers;
  std::vector<test::Entry> transcript;
  int screen_width = 0;    // test overrides; 0: the real screen
  int screen_height = 0;
  test::FailureHook hook = nullptr;
};

State& state();
void ensure_started();
// Lets Qt handle its pending events; with `wait`, first waits for one.
void pump(bool wait);
// Queues a kit message unless its type is switched off.
void post(int itype, const WIN_MESSAGE& msg);
KitWindow* window(int handle);
void record(test::Entry e);
// The display form of a kit text: CR LF and lone CR become line feeds.
QString display_text(std::string_view s);
// Forgets a window the user closed through its frame.
void user_closed(KitWindow* w);
void reset_disabled();

}  // namespace kit::detail
