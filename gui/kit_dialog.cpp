// Numbered dialogs and forms, grids included.
//
// The Qt widgets hold the values: a Get reads the widget, a Put writes it,
// so what the user sees and what the program reads never differ.

#include "kit_dialog.h"

#include "draw_qt.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <tuple>
#include <QSpinBox>
#include <QTabWidget>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <map>

#include "brtl_format.h"
#include "brtl_text.h"
#include "kit_internal.h"

namespace kit::detail {

namespace {

// Dialogs of more fields than this scroll their fields.
constexpr int long_form_rows = 24;

// One scripted turn of the user: first the field texts, then the grid cells, then the button. A
// `press` of 0 means that no button is pressed, so a modeless dialog simply stays open after the
// typing.
struct DialogAnswer {
  std::vector<std::pair<int, std::string>> set;
  int press = 0;
  std::vector<test::GridCellAnswer> cells;  // typed after the fields
};

// The grid cell of the last read that found no number (WInfoGridBadCell).
struct BadCell {
  // A `field` of 0 stands for "no bad cell", which is how WInfoGridBadCell tells an untouched
  // record from a filled one.
  int field = 0, column = 0, row = 0;
};
BadCell g_bad_cell;

// The kit's record of one field beside its widget. `state` keeps the value last given to
// WDialogFieldState, which the widget alone could not give back: hidden and disabled both leave it
// disabled. `caption` is set just for fields laid out in the form with a label to their left. The
// pointers are QPointers because Qt's parent widgets own the widgets and may destroy them first.
struct FieldSlot {
  Field spec;
  QPointer<QWidget> widget;
  QPointer<QLabel> caption;
  int state = FieldEnabled;
  int background = -1;  // WDialogColour
  int foreground = -1;
  std::vector<int> column_states;  // grids: per column, for new rows
};

class DialogFrame;

// One entry per loaded dialog or tab page. The spec is a copy taken at load time, so registering
// the number again changes the next load and not the dialog already built. A page has a `parent`
// and no `frame`; a dialog living in a main window has neither.
struct Loaded {
  DialogResource spec;
  QPointer<QWidget> body;      // the fields
  QPointer<DialogFrame> frame; // the window of a dialog on its own (none for pages and main-window content)
  std::map<int, FieldSlot> fields;
  std::map<int, QPointer<QButtonGroup>> radio_groups;  // by the group's first id
  int parent = 0;              // a tab page: the dialog that holds it
  int show_type = Modeless;
  // Set while WDialogShow runs the dialog as a modal one. Clearing it is the signal that ends the
  // loop there, and `modal_exit` must already hold the button by then. While it is set, field
  // changes post no messages.
  bool modal_running = false;
  int modal_exit = 0;
  bool updating = false;       // the kit itself changes a widget
};

// Registered descriptions by dialog number. WDialogRegister fills it, load and build_body copy
// from it, and reset_dialogs leaves it alone, so registrations outlive a reset.
std::map<int, DialogResource>& tables() {
  static std::map<int, DialogResource> t;
  return t;
}

// A std::map keeps references to its entries valid while others are inserted. build_body depends
// on this: it holds a reference to the outer dialog while adding entries for its pages, possibly
// several levels deep.
std::map<int, Loaded>& loaded() {
  static std::map<int, Loaded> l;
  return l;
}

// Queued answers per dialog number, oldest first. take_answer removes a queue once it is empty.
std::map<int, std::deque<DialogAnswer>>& answers() {
  static std::map<int, std::deque<DialogAnswer>> a;
  return a;
}

// The user's actions on shown dialogs (test::dialog_action), in the order
// of their places among the user's actions.
std::deque<std::pair<int, DialogAnswer>>& dialog_actions() {
  static std::deque<std::pair<int, DialogAnswer>> a;
  return a;
}

// The dialog that the field calls act on, since they take a field number but no dialog number. 0
// means none. It can name a dialog that has gone meanwhile, so it is looked up through find_dialog
// before use.
int g_selected = 0;

// A dialog whose widgets are gone (its main window closed) is unloaded.
Loaded* find_dialog(int id);
}  // namespace

// Plain lookup by dialog and field number: it ignores the selected dialog and reports no test
// failure. The result is null for an unknown dialog, an unknown field or a widget already
// destroyed.
QWidget* dialog_field_widget(int dialog, int field) {
  Loaded* d = find_dialog(dialog);
  if (!d) return nullptr;
  auto it = d->fields.find(field);
  return it == d->fields.end() ? nullptr : it->second.widget.data();
}

namespace {
// The lookup also cleans up: an entry whose body Qt has destroyed is erased here. A pointer from
// an earlier call may therefore dangle once events have run, which is why callers look the dialog
// up again after pump instead of keeping the old pointer.
Loaded* find_dialog(int id) {
  auto& l = loaded();
  auto it = l.find(id);
  if (it == l.end()) return nullptr;
  if (it->second.body.isNull()) {
    l.erase(it);
    return nullptr;
  }
  return &it->second;
}

void press(int dialog, int button);

// The window of a dialog that stands on its own. It holds the dialog's number and not a pointer to
// its entry, so each event looks the entry up afresh and does nothing when the dialog has been
// unloaded.
class DialogFrame : public QDialog {
 public:
  explicit DialogFrame(int id) : id_(id) {}

 protected:
  // The event is ignored so that Qt does not close the window by itself; closed_by_user decides
  // what closing means.
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    closed_by_user();
  }
  // QDialog calls this for the Escape key. The base version would hide the window without telling
  // the program, so Escape takes the same path as the window's close button.
  void reject() override { closed_by_user(); }
  // Enter (outside a focused push button) takes the dialog's OK button, the
  // push button of id 1, rather than the first push button of the table
  // (a Browse beside a field, say).
  void keyPressEvent(QKeyEvent* e) override {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // With a push button in focus the key is left to QDialog, so Enter presses the button the user
    // is on. Enter together with Shift, Ctrl or another modifier is passed on as well.
    if (enter && e->modifiers() == Qt::NoModifier && !qobject_cast<QPushButton*>(focusWidget())) {
      if (Loaded* d = find_dialog(id_)) {
        auto it = d->fields.find(1);
        if (it != d->fields.end() && it->second.spec.kind == FieldKind::PushButton && it->second.widget &&
            it->second.widget->isEnabled()) {
          e->accept();
          press(id_, 1);
          return;
        }
      }
    }
    QDialog::keyPressEvent(e);
  }

 private:
  // Closing a modal dialog ends its loop with exit code 2, the Cancel code. A modeless one is
  // hidden but stays loaded with its values, and a CloseRequest message leaves the next step to
  // the program.
  void closed_by_user() {
    Loaded* d = find_dialog(id_);
    if (!d) return;
    if (d->modal_running) {
      d->modal_exit = 2;
      d->modal_running = false;
      return;
    }
    hide();
    WIN_MESSAGE m;
    m.win = id_;
    post(CloseRequest, m);
  }
  int id_;
};

// Takes the whole trimmed text or nothing: " +12 " gives 12, while "", "12.0" and a number too
// large for an int fail. On text such as "12x" `v` has been written although the result is false,
// so callers that must keep the old value parse into a local first.
bool parse_int(std::string_view text, int& v) {
  const std::string t = trim_blanks(text);
  if (t.empty()) return false;
  // std::from_chars does not accept a leading plus sign, so it is stepped over here.
  const char* b = t.data() + (t[0] == '+' ? 1 : 0);
  auto [p, ec] = std::from_chars(b, t.data() + t.size(), v);
  return ec == std::errc() && p == t.data() + t.size();
}

bool parse_real(std::string_view text, float& v) {
  std::string t = trim_blanks(text);
  if (t.empty()) return false;
  // Exponents may be written with D, which strtof does not know: "1.5D3" becomes "1.5e3" and reads
  // as 1500.
  for (char& c : t)
    if (c == 'd' || c == 'D') c = 'e';
  char* end = nullptr;
  const float r = std::strtof(t.c_str(), &end);
  // strtof accepts "inf" and "nan" and turns "1e50" into infinity, as it exceeds a float. The
  // finiteness test refuses them all, and `v` is written just on success.
  if (end != t.c_str() + t.size() || !std::isfinite(r)) return false;
  v = r;
  return true;
}

// Without a format the text is the shortest one that reads back as the same float, so 0.1f shows
// as "0.1" and a Put followed by a Get loses nothing. With a format the blanks around the
// formatted text are trimmed away.
std::string real_text(float v, std::string_view fmt) {
  if (!fmt.empty()) return trim_blanks(brtl::fmt::format_line(fmt, {v}));
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, p);
}

QString q(std::string_view s) { return draw::qt::text(s); }

// Entry check of the field calls: starts the kit if needed and reports a test failure naming the
// calling function when no dialog is selected. Callers must still handle the null result.
Loaded* selected(const char* call) {
  ensure_started();
  Loaded* d = find_dialog(g_selected);
  if (!d) test::fail(std::string(call) + ": no dialog is selected");
  return d;
}

// Finds a field of the selected dialog, and only there: a field on a tab page is reached by
// selecting the page's own number first. The returned pointer stays good until the dialog is
// unloaded.
FieldSlot* slot(const char* call, int field) {
  Loaded* d = selected(call);
  if (!d) return nullptr;
  auto it = d->fields.find(field);
  if (it == d->fields.end() || !it->second.widget) {
    test::fail(std::string(call) + ": dialog " + std::to_string(d->spec.id) + " has no field " + std::to_string(field));
    return nullptr;
  }
  return &it->second;
}

void wrong_kind(const char* call, int field) {
  test::fail(std::string(call) + ": field " + std::to_string(field) + " of dialog " + std::to_string(g_selected) +
             " is not of a kind it takes");
}

// Runs `f` with the dialog's own change signals kept quiet.
template <class F>
void quietly(F&& f) {
  // Many Qt signals fire for changes made by the program as well as for the user's. field_changed
  // drops them while `updating` is set. The former value is put back instead of false, so that a
  // quiet call inside another one, or inside load, does not switch the reports on too early.
  Loaded* d = find_dialog(g_selected);
  const bool keep = d ? d->updating : false;
  if (d) d->updating = true;
  f();
  if (d) d->updating = keep;
}

// ------------------------------------------------------------------ grids

QTableWidget* grid_of(const char* call, int field) {
  FieldSlot* s = slot(call, field);
  if (!s) return nullptr;
  if (s->spec.kind != FieldKind::Grid) {
    wrong_kind(call, field);
    return nullptr;
  }
  // The cast is sound because make_widget creates a QTableWidget for each field of kind Grid and
  // the kind has just been checked.
  return static_cast<QTableWidget*>(s->widget.data());
}

// Translates a state into Qt's item flags. A read-only cell stays enabled but loses editing, or
// ticking for a check box; a disabled or hidden one also loses its enabled look. The state itself
// goes into UserRole, where WGridGetStateCell reads it. Changing an item already in a grid raises
// itemChanged, so callers wrap this in quietly.
void apply_cell_state(QTableWidgetItem* it, FieldKind kind, int state) {
  Qt::ItemFlags f = Qt::ItemIsSelectable;
  if (state != FieldDisabled && state != FieldHidden) f |= Qt::ItemIsEnabled;
  if (kind == FieldKind::CheckBox) {
    if (state == FieldEnabled) f |= Qt::ItemIsUserCheckable;
  } else if (state == FieldEnabled) {
    f |= Qt::ItemIsEditable;
  }
  it->setFlags(f);
  it->setData(Qt::UserRole, state);
}

// `column0` counts from 0, unlike the columns of the public calls. A new cell takes the kind and
// the current state of its column, so rows added after WGridState look like the older ones. A
// check state must be set for Qt to draw a box at all.
QTableWidgetItem* make_cell(const FieldSlot& s, int column0) {
  auto* it = new QTableWidgetItem();
  const FieldKind kind = column0 < static_cast<int>(s.spec.columns.size()) ? s.spec.columns[column0].kind : FieldKind::String;
  if (kind == FieldKind::CheckBox) it->setCheckState(Qt::Unchecked);
  const int st = column0 < static_cast<int>(s.column_states.size()) ? s.column_states[column0] : FieldEnabled;
  apply_cell_state(it, kind, st);
  return it;
}

// Growing keeps the existing rows and fills just the new ones; shrinking drops rows from the end.
// Each new position gets an item at once because the cell calls use the item without a null check.
// A negative count is taken as 0.
void set_rows(FieldSlot& s, int rows) {
  auto* g = static_cast<QTableWidget*>(s.widget.data());
  const int old = g->rowCount();
  g->setRowCount(std::max(0, rows));
  for (int r = old; r < rows; ++r)
    for (int c = 0; c < g->columnCount(); ++c) g->setItem(r, c, make_cell(s, c));
}

// Common entry of the single-cell calls. Columns and rows count from 1, so cell (1, 1) is Qt's
// item (0, 0). Anything outside the grid is a test failure and gives null.
QTableWidgetItem* cell(const char* call, int field, int column, int row, FieldKind* kind = nullptr) {
  QTableWidget* g = grid_of(call, field);
  if (!g) return nullptr;
  if (column < 1 || column > g->columnCount() || row < 1 || row > g->rowCount()) {
    test::fail(std::string(call) + ": grid " + std::to_string(field) + " has no cell (" + std::to_string(column) + ", " +
               std::to_string(row) + ")");
    return nullptr;
  }
  if (kind) {
    const FieldSlot* s = slot(call, field);
    *kind = column - 1 < static_cast<int>(s->spec.columns.size()) ? s->spec.columns[column - 1].kind : FieldKind::String;
  }
  return g->item(row - 1, column - 1);
}

// A check box cell reads as "1" or "0" from its tick and not from its text, so the integer and
// real readers can parse it like any number.
std::string cell_text(const QTableWidgetItem* it, FieldKind kind) {
  if (kind == FieldKind::CheckBox) return it->checkState() == Qt::Checked ? "1" : "0";
  return draw::qt::bytes(it->text());
}

// ------------------------------------------------------------------ values as text

std::string value_text(const FieldSlot& s) {
  QWidget* w = s.widget;
  if (!w) return {};
  switch (s.spec.kind) {
    case FieldKind::Label: {
      const auto* l = static_cast<QLabel*>(w);
      const QPixmap p = l->pixmap();
      // A label shows a picture or a text. A picture is described by its size, such as "image
      // 32x16".
      if (!p.isNull() && l->text().isEmpty())
        return "image " + std::to_string(p.width()) + "x" + std::to_string(p.height());
      return draw::qt::bytes(l->text());
    }
    case FieldKind::String:
    case FieldKind::Integer:
    case FieldKind::Real: return draw::qt::bytes(static_cast<QLineEdit*>(w)->text());
    case FieldKind::Spin: return std::to_string(static_cast<QSpinBox*>(w)->value());
    case FieldKind::RealSpin: return real_text(static_cast<float>(static_cast<QDoubleSpinBox*>(w)->value()), {});
    case FieldKind::CheckBox: return static_cast<QCheckBox*>(w)->isChecked() ? "1" : "0";
    case FieldKind::Radio: return static_cast<QRadioButton*>(w)->isChecked() ? "1" : "0";
    case FieldKind::Menu: return std::to_string(static_cast<QComboBox*>(w)->currentIndex() + 1);
    case FieldKind::List: return std::to_string(static_cast<QListWidget*>(w)->currentRow() + 1);
    case FieldKind::Text: return draw::qt::bytes(static_cast<QPlainTextEdit*>(w)->toPlainText());
    case FieldKind::Tree: {
      const QTreeWidgetItem* it = static_cast<QTreeWidget*>(w)->currentItem();
      return std::to_string(it ? it->data(0, Qt::UserRole).toInt() : 0);
    }
    case FieldKind::Trackbar: return std::to_string(static_cast<QSlider*>(w)->value());
    case FieldKind::Progress: return std::to_string(static_cast<QProgressBar*>(w)->value());
    case FieldKind::Grid: {
      auto* g = static_cast<QTableWidget*>(w);
      // Rows are joined with "/" and cells with "|": a grid with rows (1, 0) and (a, b) gives
      // "1|0/a|b".
      std::string r;
      for (int row = 0; row < g->rowCount(); ++row) {
        if (row) r += "/";
        for (int c = 0; c < g->columnCount(); ++c) {
          if (c) r += "|";
          const FieldKind k = c < static_cast<int>(s.spec.columns.size()) ? s.spec.columns[c].kind : FieldKind::String;
          if (const QTableWidgetItem* it = g->item(row, c)) r += cell_text(it, k);
        }
      }
      return r;
    }
    default: return {};
  }
}

// Decides which fields appear in the records: those that carry something the user can set or the
// program reports, and not buttons, frames, tab rows or fixed texts.
bool has_value(FieldKind k) {
  return k != FieldKind::PushButton && k != FieldKind::Group && k != FieldKind::Tabs && k != FieldKind::Label;
}

std::string quoted_value(std::string v) {
  // The cut comes before the escaping, so the limit counts characters of the value itself and
  // never splits an escape pair. The finished text can be longer than 200.
  constexpr std::size_t max_shown = 200;
  if (v.size() > max_shown) v = v.substr(0, max_shown) + "...";
  std::string r = "\"";
  for (char c : v) {
    // Line ends, quotes and backslashes are escaped so that a value of several lines still fits on
    // one line and its closing quote can be found.
    if (c == '\n') r += "\\n";
    else if (c == '\r') r += "\\r";
    else if (c == '"') r += "\\\"";
    else if (c == '\\') r += "\\\\";
    else r += c;
  }
  return r + "\"";
}

// Gives, say, `1="3" 4="abc"`. The order is by field number, as the map sorts it, and not the
// order of the form.
std::string fields_text(const Loaded& d) {
  std::string r;
  for (const auto& [id, s] : d.fields) {
    if (!has_value(s.spec.kind)) continue;
    if (!r.empty()) r += ' ';
    r += std::to_string(id) + "=" + quoted_value(value_text(s));
  }
  return r;
}

// The item of a tree with this identifier (none for 0 or an unknown one).
QTreeWidgetItem* tree_item(QTreeWidget* t, int id) {
  // 0 marks "no item" throughout the tree calls, so it is answered without a search.
  if (id == 0) return nullptr;
  for (QTreeWidgetItemIterator it(t); *it; ++it)
    if ((*it)->data(0, Qt::UserRole).toInt() == id) return *it;
  return nullptr;
}

// Sets a field from a text as the user would (a test answer).
bool set_from_text(Loaded& d, int field, const std::string& text) {
  auto it = d.fields.find(field);
  if (it == d.fields.end() || !it->second.widget) return false;
  FieldSlot& s = it->second;
  QWidget* w = s.widget;
  int n = 0;
  switch (s.spec.kind) {
    case FieldKind::String:
    case FieldKind::Integer:
    case FieldKind::Real: static_cast<QLineEdit*>(w)->setText(q(text)); return true;
    case FieldKind::Text: static_cast<QPlainTextEdit*>(w)->setPlainText(q(text)); return true;
    case FieldKind::Spin:
      if (!parse_int(text, n)) return false;
      static_cast<QSpinBox*>(w)->setValue(n);
      return true;
    case FieldKind::RealSpin: {
      float v = 0;
      if (!parse_real(text, v)) return false;
      static_cast<QDoubleSpinBox*>(w)->setValue(v);
      return true;
    }
    // Any text but "0" ticks the box, an empty one included.
    case FieldKind::CheckBox: static_cast<QCheckBox*>(w)->setChecked(trim_blanks(text) != "0"); return true;
    // Naming a radio button chooses it whatever the text says; the button group then clears the
    // others.
    case FieldKind::Radio: static_cast<QRadioButton*>(w)->setChecked(true); return true;
    case FieldKind::Menu:
      if (!parse_int(text, n)) return false;
      // Answers count choices from 1, so "3" selects index 2 and "0" gives -1, which clears the
      // choice.
      static_cast<QComboBox*>(w)->setCurrentIndex(n - 1);
      return true;
    case FieldKind::List:
      if (!parse_int(text, n)) return false;
      static_cast<QListWidget*>(w)->setCurrentRow(n - 1);
      return true;
    case FieldKind::Trackbar:
      if (!parse_int(text, n)) return false;
      static_cast<QSlider*>(w)->setValue(n);
      return true;
    case FieldKind::Tree: {
      if (!parse_int(text, n)) return false;
      auto* t = static_cast<QTreeWidget*>(w);
      QTreeWidgetItem* it = tree_item(t, n);
      // 0 passes with a null item and clears the selection; any other number must exist in the
      // tree.
      if (n != 0 && !it) return false;
      t->setCurrentItem(it);
      return true;
    }
    default: return false;
  }
}

// `value` has two meanings by the kind of entry: the button pressed for an answer, the show type
// for a showing. The field values are read from the widgets at this moment, so call it after an
// answer is applied and before the program reacts to the button.
void record_dialog(const Loaded& d, bool answer, int pressed) {
  test::Entry e;
  e.kind = answer ? test::Entry::Kind::DialogAnswered : test::Entry::Kind::DialogShown;
  e.id = d.spec.id;
  e.title = trim_right(d.spec.title);
  e.value = answer ? pressed : d.show_type;
  e.text = fields_text(d);
  record(std::move(e));
}

// ------------------------------------------------------------------ building

void field_changed(int dialog, int field) {
  Loaded* d = find_dialog(dialog);
  // Nothing is posted while the kit itself sets the widget, or while this dialog runs modally,
  // when the caller waits in WDialogShow and reads the fields afterwards.
  if (!d || d->updating || d->modal_running) return;
  // The top dialog of a page names the message.
  int focus = field;
  // The second value names the field that has the focus, which can differ from the changed one. A
  // focused widget without the `kit_field` mark leaves it at the changed field.
  if (QWidget* f = QApplication::focusWidget()) {
    QVariant v = f->property("kit_field");
    if (v.isValid()) focus = v.toInt();
  }
  WIN_MESSAGE m;
  m.win = dialog;
  m.value1 = field;
  m.value2 = focus;
  post(FieldChanged, m);
}

// Creates the widget for one field and ties its signal to field_changed. The handlers capture
// numbers, not references, so a signal arriving after an unload finds no dialog and does nothing.
// The signals differ by kind: textEdited, clicked and activated report the user alone, while
// valueChanged, textChanged, currentRowChanged and itemChanged also fire for the program and rely
// on the `updating` flag.
QWidget* make_widget(Loaded& d, FieldSlot& s, QWidget* parent) {
  const Field& f = s.spec;
  const int dialog = d.spec.id;
  const int id = f.id;
  auto changed = [dialog, id] { field_changed(dialog, id); };
  QWidget* w = nullptr;
  switch (f.kind) {
    case FieldKind::Label: w = new QLabel(q(f.text), parent); break;
    case FieldKind::String:
    case FieldKind::Integer:
    case FieldKind::Real: {
      auto* e = new QLineEdit(parent);
      QObject::connect(e, &QLineEdit::textEdited, e, changed);
      w = e;
      break;
    }
    case FieldKind::Spin: {
      auto* e = new QSpinBox(parent);
      e->setRange(static_cast<int>(f.min), static_cast<int>(f.max));
      QObject::connect(e, &QSpinBox::valueChanged, e, changed);
      w = e;
      break;
    }
    case FieldKind::RealSpin: {
      auto* e = new QDoubleSpinBox(parent);
      e->setRange(f.min, f.max);
      e->setDecimals(4);
      QObject::connect(e, &QDoubleSpinBox::valueChanged, e, changed);
      w = e;
      break;
    }
    case FieldKind::CheckBox: {
      auto* e = new QCheckBox(q(f.text), parent);
      QObject::connect(e, &QCheckBox::clicked, e, changed);
      w = e;
      break;
    }
    case FieldKind::Radio: {
      auto* e = new QRadioButton(q(f.text), parent);
      const int first = f.group ? f.group : f.id;
      // Qt makes radio buttons under one parent exclude each other, and here they all share the
      // body. A QButtonGroup per first id keeps the sets apart: with groups 10 and 20, choosing 21
      // leaves the choice in group 10 alone. A button without a group number starts a group under
      // its own id.
      QPointer<QButtonGroup>& g = d.radio_groups[first];
      if (!g) g = new QButtonGroup(d.body);
      g->addButton(e);
      QObject::connect(e, &QRadioButton::clicked, e, changed);
      w = e;
      break;
    }
    case FieldKind::Menu: {
      auto* e = new QComboBox(parent);
      QObject::connect(e, &QComboBox::activated, e, changed);
      w = e;
      break;
    }
    case FieldKind::List: {
      auto* e = new QListWidget(parent);
      QObject::connect(e, &QListWidget::currentRowChanged, e, changed);
      w = e;
      break;
    }
    case FieldKind::Text: {
      auto* e = new QPlainTextEdit(parent);
      e->setReadOnly(!f.editable);
      e->setLineWrapMode(QPlainTextEdit::NoWrap);
      QFont font(QStringLiteral("Courier New"));
      font.setStyleHint(QFont::TypeWriter);
      e->setFont(font);
      // textChanged fires for the program's output too, so a text that the user cannot edit is not
      // connected at all.
      if (f.editable) QObject::connect(e, &QPlainTextEdit::textChanged, e, changed);
      w = e;
      break;
    }
    case FieldKind::PushButton: {
      auto* e = new QPushButton(q(f.text), parent);
      // A button goes to press, which either ends a modal dialog or posts a message; it does not
      // count as a field change.
      QObject::connect(e, &QPushButton::clicked, e, [dialog, id] { press(dialog, id); });
      w = e;
      break;
    }
    case FieldKind::Grid: {
      auto* e = new QTableWidget(0, static_cast<int>(f.columns.size()), parent);
      QStringList heads;
      for (std::size_t c = 0; c < f.columns.size(); ++c) {
        heads << q(f.columns[c].title);
        e->setColumnWidth(static_cast<int>(c), f.columns[c].width);
      }
      e->setHorizontalHeaderLabels(heads);
      // Must be filled before set_rows runs, because new cells take their state from here.
      // WGridState also indexes it by column and relies on one entry per column.
      s.column_states.assign(f.columns.size(), FieldEnabled);
      QObject::connect(e, &QTableWidget::itemChanged, e, changed);
      w = e;
      break;
    }
    case FieldKind::Trackbar: {
      auto* e = new QSlider(Qt::Horizontal, parent);
      e->setRange(static_cast<int>(f.min), static_cast<int>(f.max));
      QObject::connect(e, &QSlider::valueChanged, e, changed);
      w = e;
      break;
    }
    case FieldKind::Progress: {
      auto* e = new QProgressBar(parent);
      e->setRange(static_cast<int>(f.min), static_cast<int>(f.max));
      w = e;
      break;
    }
    case FieldKind::Tabs: w = new QTabWidget(parent); break;
    case FieldKind::Group: w = new QGroupBox(q(f.text), parent); break;
    case FieldKind::OpenGL: w = make_opengl_field(dialog, parent); break;
    case FieldKind::Tree: {
      auto* e = new QTreeWidget(parent);
      e->setHeaderHidden(true);
      e->setColumnCount(1);
      QObject::connect(e, &QTreeWidget::currentItemChanged, e, changed);
      w = e;
      break;
    }
  }
  // field_changed reads this mark from the focused widget to name its field.
  w->setProperty("kit_field", id);
  w->setProperty("kit_dialog", dialog);
  return w;
}

// Keeps the placed fields marked `fill` reaching the right and bottom edges
// of the dialog's body as it is sized.
class FillToEdges : public QObject {
 public:
  // Being a child of the body, the object is deleted with it and needs no other owner. The
  // rectangle given for each field is the least one it may have.
  FillToEdges(QWidget* body, std::vector<std::pair<QPointer<QWidget>, QRect>> fields)
      : QObject(body), body_(body), fields_(std::move(fields)) {
    body->installEventFilter(this);
    place();
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == body_ && e->type() == QEvent::Resize) place();
    // Returning false lets the event go on to the body, whose own layout must see the new size
    // too.
    return false;
  }

 private:
  // Stretches each field from its fixed corner to the body's edges. For a field at (10, 20) of
  // least size 300 x 200, a body of 640 x 480 gives 630 x 460, while a body 200 wide leaves the
  // width at 300.
  void place() {
    for (auto& [w, least] : fields_)
      if (w)
        w->setGeometry(least.x(), least.y(), std::max(least.width(), body_->width() - least.x()),
                       std::max(least.height(), body_->height() - least.y()));
  }
  QWidget* body_;
  std::vector<std::pair<QPointer<QWidget>, QRect>> fields_;
};

// Builds the fields of `d` into d.body.
void build_body(Loaded& d) {
  auto* outer = new QVBoxLayout(d.body);
  auto* form = new QGridLayout();
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  // A long list of fields scrolls, so that the buttons stay on the screen.
  int form_rows = 0;
  // Counts the fields that take a row in the form. Placed fields and the buttons of the bottom row
  // do not make the form longer.
  for (const Field& f : d.spec.fields)
    if (f.width <= 0 && (f.kind != FieldKind::PushButton || f.in_form)) ++form_rows;
  QWidget* form_widget = nullptr;
  QScrollArea* scroll = nullptr;
  if (form_rows > long_form_rows) {
    scroll = new QScrollArea(d.body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The form is attached to its widget before the fields are added, so that Qt moves each of
    // them from the body into the scrolled widget.
    form_widget = new QWidget;
    form_widget->setLayout(form);
    outer->addWidget(scroll, 1);
  } else {
    outer->addLayout(form);
  }
  int row = 0;
  bool any_button = false;
  for (const Field& f : d.spec.fields) {
    FieldSlot& s = d.fields[f.id];
    // The spec and the widget are stored before set_rows, which works from both.
    s.spec = f;
    QWidget* w = make_widget(d, s, d.body);
    s.widget = w;
    if (f.kind == FieldKind::Grid) set_rows(s, f.rows);
    if (f.width > 0) {
      // A height of 0 means the widget's natural height. The field stays outside the layouts, so
      // its position is kept when the form is arranged.
      w->setGeometry(f.x, f.y, f.width, f.height > 0 ? f.height : w->sizeHint().height());
      // A placed text with room for two lines or more breaks at its words,
      // as a dialog's static text does.
      if (auto* l = qobject_cast<QLabel*>(w); l && f.height >= 2 * l->fontMetrics().height()) l->setWordWrap(true);
      continue;
    }
    // A least size from the table can raise the widget's own minimum but not lower it; a 0 in one
    // direction leaves that direction as it was.
    if (f.min_width > 0 || f.min_height > 0)
      w->setMinimumSize(std::max(f.min_width, w->minimumWidth()), std::max(f.min_height, w->minimumHeight()));
    // Goes into the third column of the row just filled, so the row counter stays. Without a row
    // before it there is nothing to stand beside, and the button is treated as an ordinary one.
    if (f.kind == FieldKind::PushButton && f.beside && row > 0) {
      form->addWidget(w, row - 1, 2);
      continue;
    }
    if (f.kind == FieldKind::PushButton && f.in_form) {
      form->addWidget(w, row++, 1, Qt::AlignLeft);
      continue;
    }
    if (f.kind == FieldKind::PushButton) {
      buttons->addWidget(w);
      any_button = true;
      continue;
    }
    // Check boxes, radio buttons, labels and group boxes show their text themselves, so they get
    // no separate caption and span both columns.
    const bool captioned = f.kind != FieldKind::CheckBox && f.kind != FieldKind::Radio && f.kind != FieldKind::Label &&
                           f.kind != FieldKind::Group && !f.text.empty();
    if (captioned) {
      s.caption = new QLabel(q(f.text), d.body);
      s.caption->setProperty("kit_caption", f.id);
      s.caption->setProperty("kit_dialog", d.spec.id);
      form->addWidget(s.caption, row, 0);
      form->addWidget(w, row, 1);
    } else {
      form->addWidget(w, row, 0, 1, 2);
    }
    ++row;
  }
  if (scroll) {
    scroll->setWidget(form_widget);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The scrolled form asks for its full height up to three quarters of the usable screen: on
    // 1000 pixels a form of 1200 gets 750 and scrolls, one of 500 gets 500. The width includes the
    // scroll bar, so that it does not cover the fields.
    const int room = screen ? screen->availableGeometry().height() * 3 / 4 : 600;
    const QSize hint = form_widget->sizeHint();
    scroll->setMinimumHeight(std::min(hint.height(), room));
    scroll->setMinimumWidth(hint.width() + scroll->verticalScrollBar()->sizeHint().width());
  } else {
    outer->addStretch(1);
  }
  // Until it is added to the outer layout nothing owns the button row, so it is deleted when it
  // stays empty.
  if (any_button) outer->addLayout(buttons);
  else delete buttons;
  if (d.spec.width > 0 && d.spec.height > 0) {
    d.body->setMinimumSize(d.spec.width, d.spec.height);
  } else {
    // A dialog sized as its fields need holds its placed fields too (they
    // stand outside the form's layout): a window with such a dialog is as
    // large as they are, or scrolls on a smaller screen, and a drawing
    // area that fills its dialog is never cut at the window's edges.
    QRect placed;
    for (const Field& f : d.spec.fields)
      if (f.width > 0)
        if (QWidget* w = d.fields[f.id].widget) placed |= w->geometry();
    // QRect::right() is the last pixel inside, so one is added: a field at x 10 with width 300
    // ends at 309 and needs a body 310 wide.
    if (placed.isValid())
      d.body->setMinimumSize(std::max(d.body->minimumWidth(), placed.right() + 1),
                             std::max(d.body->minimumHeight(), placed.bottom() + 1));
  }
  // Taken once the placed fields have their table geometry, which becomes the least size they keep
  // in FillToEdges.
  std::vector<std::pair<QPointer<QWidget>, QRect>> filling;
  for (const Field& f : d.spec.fields)
    if (f.fill && f.width > 0)
      if (QWidget* w = d.fields[f.id].widget) filling.emplace_back(w, w->geometry());
  if (!filling.empty()) new FillToEdges(d.body, std::move(filling));
  // Tab pages are dialogs of their own, loaded with this one.
  for (const Field& f : d.spec.fields) {
    if (f.kind != FieldKind::Tabs) continue;
    auto* tabs = static_cast<QTabWidget*>(d.fields[f.id].widget.data());
    for (std::size_t i = 0; i < f.tabs.size(); ++i) {
      auto t = tables().find(f.tabs[i]);
      if (t == tables().end()) {
        test::fail("dialog " + std::to_string(d.spec.id) + ": no page dialog " + std::to_string(f.tabs[i]) + " is registered");
        continue;
      }
      Loaded& page = loaded()[f.tabs[i]];
      // The entry is reset before it is filled, and `parent` links it to this dialog. That link
      // lets top_of find the window, apply_answer find fields on pages, and unload take the pages
      // along.
      page = Loaded{};
      page.spec = t->second;
      page.parent = d.spec.id;
      page.body = new QWidget(tabs);
      build_body(page);
      tabs->addTab(page.body, q(i < f.tab_titles.size() ? f.tab_titles[i] : page.spec.title));
    }
  }
}

// Builds a registered dialog inside `host`, or in a window of its own when `host` is null. A
// dialog that is already loaded is returned as it stands, with its values, and `host` is then not
// looked at. The selection is left to the caller.
Loaded* load(int id, QWidget* host) {
  if (Loaded* d = find_dialog(id)) return d;
  auto t = tables().find(id);
  if (t == tables().end()) {
    test::fail("WDialogLoad: no dialog " + std::to_string(id) + " is registered");
    return nullptr;
  }
  Loaded& d = loaded()[id];
  d = Loaded{};
  d.spec = t->second;
  if (host) {
    d.body = new QWidget(host);
  } else {
    d.frame = new DialogFrame(id);
    d.frame->setWindowTitle(q(trim_right(d.spec.title)));
    auto* lay = new QVBoxLayout(d.frame);
    lay->setContentsMargins(0, 0, 0, 0);
    d.body = new QWidget(d.frame);
    lay->addWidget(d.body);
  }
  // Building sets ranges, rows and items, which raise change signals; the flag keeps them from
  // reaching the program as edits.
  d.updating = true;
  build_body(d);
  d.updating = false;
  return &d;
}

void unload(int id) {
  Loaded* d = find_dialog(id);
  if (!d) {
    loaded().erase(id);
    return;
  }
  // Pages go with their dialog.
  std::vector<int> pages;
  for (auto& [pid, p] : loaded())
    if (p.parent == id) pages.push_back(pid);
  for (int p : pages) loaded().erase(p);
  // The pointers are copied out because erasing the entry ends the life of `d`. The entry goes
  // before the widgets do, so a signal sent while they are destroyed finds no dialog in
  // field_changed. Deleting the frame also deletes the body, its child.
  QPointer<DialogFrame> frame = d->frame;
  QPointer<QWidget> body = d->body;
  loaded().erase(id);
  if (frame) delete frame.data();
  else if (body) delete body.data();
  // The selection is dropped when it named the dialog or one of its pages, so that later field
  // calls report the missing dialog.
  if (g_selected == id || std::count(pages.begin(), pages.end(), g_selected)) g_selected = 0;
}

// The dialog (or the dialog holding the page) shown on its own.
Loaded* top_of(Loaded* d) {
  while (d && d->parent) d = find_dialog(d->parent);
  return d;
}

// Looks at the state set through WDialogFieldState and at the kind, so a number that belongs to
// another sort of field is not taken for a button. Fields on the dialog's pages are not searched.
bool button_usable(Loaded* d, int button) {
  auto it = d->fields.find(button);
  return it != d->fields.end() && it->second.widget && it->second.spec.kind == FieldKind::PushButton &&
         it->second.state == FieldEnabled;
}

// The single path for a button, whether clicked, reached by Enter or scripted. A button on a page
// of a modal dialog ends the dialog that holds the page. Otherwise the message names the dialog or
// page on which the button lies, not the window around it.
void press(int dialog, int button) {
  Loaded* d = find_dialog(dialog);
  if (!d) return;
  Loaded* top = top_of(d);
  if (top && top->modal_running) {
    top->modal_exit = button;
    top->modal_running = false;
    return;
  }
  WIN_MESSAGE m;
  m.win = dialog;
  m.value1 = button;
  post(PushButton, m);
}

// Moves the oldest answer for this dialog into `a` and removes it from the queue. On false `a` is
// untouched.
bool take_answer(int id, DialogAnswer& a) {
  auto it = answers().find(id);
  if (it == answers().end() || it->second.empty()) return false;
  a = std::move(it->second.front());
  it->second.pop_front();
  if (it->second.empty()) answers().erase(it);
  return true;
}

// A change typed by the user into `field`, with the focus on it.
void report_change(int dialog, int field) {
  WIN_MESSAGE m;
  m.win = dialog;
  m.value1 = m.value2 = field;
  post(FieldChanged, m);
}

// With `report`, every field and cell the answer types is reported once as
// a change (the user's typing), whatever the kind of its widget.
void apply_answer(Loaded& d, const DialogAnswer& a, bool report = false) {
  for (const auto& [field, text] : a.set) {
    // A field of a page is answered through the dialog that holds it.
    Loaded* owner = &d;
    if (!d.fields.count(field))
      for (auto& [pid, p] : loaded())
        if (p.parent == d.spec.id && p.fields.count(field)) owner = &p;
    const bool keep = owner->updating;
    auto slot_it = owner->fields.find(field);
    // Kept so that the value can be compared after the setting. Typing "5" where "5" already
    // stands is then no change, unless `report` is set. The comparison uses the widget's value, so
    // a number cut to the range of a spin box is compared after the cut.
    const std::string before = slot_it != owner->fields.end() && slot_it->second.widget ? value_text(slot_it->second) : "";
    owner->updating = true;  // the change is reported below, once, as the user's
    if (!set_from_text(*owner, field, text))
      test::fail("dialog " + std::to_string(d.spec.id) + ": the answer cannot set field " + std::to_string(field) +
                 " to \"" + text + "\"");
    owner->updating = keep;
    // With `report` every typed field counts as the user's typing; otherwise,
    // outside a modal dialog, a changed value is reported as the user's edit
    // (the field took the focus and its value changed).
    if (report)
      report_change(d.spec.id, field);
    else if (!d.modal_running && slot_it != owner->fields.end() && slot_it->second.widget &&
             value_text(slot_it->second) != before)
      report_change(owner->spec.id, field);
  }
  for (const auto& c : a.cells) {
    int field = c.field;
    // Without a grid number the answer means the grid with the lowest field number, as the map is
    // sorted. Just the dialog's own fields are searched here, not those of its pages.
    if (!field)
      for (const auto& [id, f] : d.fields)
        if (f.spec.kind == FieldKind::Grid) {
          field = id;
          break;
        }
    auto it = d.fields.find(field);
    if (it == d.fields.end() || it->second.spec.kind != FieldKind::Grid || !it->second.widget) {
      test::fail("dialog " + std::to_string(d.spec.id) + ": the answer names no grid " + std::to_string(c.field));
      continue;
    }
    auto* g = static_cast<QTableWidget*>(it->second.widget.data());
    if (c.column < 1 || c.column > g->columnCount() || c.row < 1 || c.row > g->rowCount()) {
      test::fail("dialog " + std::to_string(d.spec.id) + ": the answer names no cell (" + std::to_string(c.column) +
                 ", " + std::to_string(c.row) + ") of grid " + std::to_string(field));
      continue;
    }
    const bool keep = d.updating;
    d.updating = true;
    QTableWidgetItem* cell_item = g->item(c.row - 1, c.column - 1);
    const auto& cols = it->second.spec.columns;
    if (c.column - 1 < static_cast<int>(cols.size()) && cols[static_cast<std::size_t>(c.column - 1)].kind == FieldKind::CheckBox)
      cell_item->setCheckState(trim_blanks(c.text) != "0" ? Qt::Checked : Qt::Unchecked);  // "0"/"1" as for a box
    else
      cell_item->setText(draw::qt::text(c.text));
    d.updating = keep;
    if (report) report_change(d.spec.id, field);
  }
}

// Splits at blanks outside quotes and drops the quote marks: `1="a b" x` gives the words `1=a b`
// and `x`. `any` remembers that a quote was seen, so `""` yields an empty word, while several
// blanks in a row yield none.
std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> r;
  std::string cur;
  bool in_quote = false, any = false;
  for (char c : text) {
    if (c == '"') {
      in_quote = !in_quote;
      any = true;
    } else if (c == ' ' && !in_quote) {
      if (any || !cur.empty()) r.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += c;
    }
  }
  if (any || !cur.empty()) r.push_back(cur);
  return r;
}

}  // namespace

void reset_dialogs() {
  // The numbers are gathered first because unload erases entries from the map being walked. Pages
  // are left out, as they go with the dialog that holds them.
  std::vector<int> ids;
  for (auto& [id, d] : loaded())
    if (!d.parent) ids.push_back(id);
  for (int id : ids) unload(id);
  loaded().clear();
  answers().clear();
  dialog_actions().clear();
  g_selected = 0;
}

// Counts the answers that no dialog has taken yet; queued dialog actions are not included.
std::size_t pending_dialog_answers() {
  std::size_t n = 0;
  for (auto& [id, q] : answers()) n += q.size();
  return n;
}

namespace {

// "104 set 1=3 press 1 grid col=1 row=2 TEXT": false when malformed.
bool parse_dialog_line(std::string_view text, int& id, std::vector<std::pair<int, std::string>>& set, int& button,
                       std::vector<test::GridCellAnswer>& cells) {
  // For the line above, the result is id 104, field 1 with text "3", button 1, and a cell in
  // column 1, row 2 with text "TEXT". `set` and `grid` may come several times; for `press` the
  // last one holds. The lists may be partly filled when the result is false.
  const std::vector<std::string> w = words_of(text);
  id = 0, button = 0;
  if (w.empty() || !parse_int(w[0], id)) return false;
  for (std::size_t i = 1; i < w.size(); ++i) {
    if (w[i] == "set" && i + 1 < w.size()) {
      const std::string& kv = w[++i];
      // The first "=" splits the word, so the value itself may contain more of them: "4=a=b" sets
      // field 4 to "a=b".
      const std::size_t eq = kv.find('=');
      int field = 0;
      if (eq == std::string::npos || !parse_int(kv.substr(0, eq), field)) return false;
      set.emplace_back(field, kv.substr(eq + 1));
    } else if (w[i] == "press" && i + 1 < w.size()) {
      if (!parse_int(w[++i], button)) return false;
    } else if (w[i] == "grid") {
      // grid [FIELD] col=C row=R TEXT
      test::GridCellAnswer c;
      // The grid number is optional. When the next word is no whole number, such as "col=1", the
      // field stays 0 and apply_answer picks the first grid.
      if (i + 1 < w.size() && parse_int(w[i + 1], c.field)) ++i;
      if (i + 3 >= w.size() || w[i + 1].rfind("col=", 0) != 0 || w[i + 2].rfind("row=", 0) != 0) return false;
      if (!parse_int(w[i + 1].substr(4), c.column) || !parse_int(w[i + 2].substr(4), c.row)) return false;
      c.text = w[i + 3];
      cells.push_back(std::move(c));
      i += 3;
    } else {
      return false;
    }
  }
  return true;
}

// The state of a field of `d` or of one of its pages (FieldDisabled when
// there is no such field).
int field_state_in(Loaded& d, int field) {
  // The dialog's own fields come before those of its pages. Treating an unknown field as disabled
  // makes the caller skip it.
  if (auto it = d.fields.find(field); it != d.fields.end()) return it->second.state;
  for (auto& [pid, p] : loaded())
    if (p.parent == d.spec.id)
      if (auto it = p.fields.find(field); it != p.fields.end()) return it->second.state;
  return FieldDisabled;
}

}  // namespace

bool queue_dialog_line(std::string_view text) {
  // Parsed into locals so that a malformed line queues nothing, not even its good part.
  int id = 0, button = 0;
  std::vector<std::pair<int, std::string>> set;
  std::vector<test::GridCellAnswer> cells;
  if (!parse_dialog_line(text, id, set, button, cells)) return false;
  test::queue_dialog(id, set, button, cells);
  return true;
}

bool queue_dialog_action_line(std::string_view text) {
  int id = 0, button = 0;
  std::vector<std::pair<int, std::string>> set;
  std::vector<test::GridCellAnswer> cells;
  if (!parse_dialog_line(text, id, set, button, cells)) return false;
  test::dialog_action(id, set, button, cells);
  return true;
}

void perform_dialog_action() {
  auto& q = dialog_actions();
  if (q.empty()) return;
  // The action is taken off the queue before the tests below, so one aimed at a dialog that is not
  // shown is used up and cannot hit a later showing.
  auto [id, a] = std::move(q.front());
  q.pop_front();
  Loaded* d = find_dialog(id);
  if (!d || !WDialogShown(id)) return;  // nothing on screen to act on
  // The user types only into the fields that take typing.
  DialogAnswer typed;
  typed.press = a.press;
  for (auto& f : a.set)
    if (field_state_in(*d, f.first) == FieldEnabled) typed.set.push_back(std::move(f));
  for (auto& c : a.cells)
    if (!c.field || field_state_in(*d, c.field) == FieldEnabled) typed.cells.push_back(std::move(c));
  apply_answer(*d, typed);
  // Applying the answer may have reported failures and posted messages, so the dialog is looked up
  // once more before it is used.
  d = find_dialog(id);
  if (!d) return;
  // A button that the user could not press is recorded as 0 and nothing is pressed. The record
  // comes first, so it shows the values the user left.
  const bool usable = typed.press && button_usable(d, typed.press);
  record_dialog(*d, true, usable ? typed.press : 0);
  if (usable) press(id, typed.press);
}

namespace {

// Loads `dialog` into `w` as its whole content or as its side pane.
void attach(KitWindow* w, int dialog, bool pane) {
  Loaded* d = load(dialog, w);
  if (!d) return;
  if (pane) w->set_side_pane(d->body);
  else w->set_dialog_content(d->body);
  d->show_type = Modeless;
  g_selected = dialog;
}

}  // namespace

void attach_dialog(KitWindow* w, int dialog) { attach(w, dialog, false); }

// Returns the laid-out body of the outermost dialog around `id`, without showing it. `loaded_here`
// tells the caller whether the dialog was loaded just for this and is to be given back through
// unload_after_check. An unregistered number gives null.
QWidget* dialog_for_check(int id, bool& loaded_here) {
  loaded_here = false;
  Loaded* d = find_dialog(id);
  if (!d) {
    if (!tables().count(id)) return nullptr;
    const int selected = g_selected;
    d = load(id, nullptr);
    g_selected = selected;
    if (!d) return nullptr;
    loaded_here = true;
  }
  // Pages of tabs lie in the dialog that holds them.
  while (d->parent && find_dialog(d->parent)) d = find_dialog(d->parent);
  if (d->frame && !d->frame->isVisible()) {
    // Laid out as a showing lays it out, at its own size.
    d->frame->adjustSize();
    if (QLayout* l = d->frame->layout()) l->activate();
    if (QLayout* l = d->body->layout()) l->activate();
  }
  // A page not on top is laid out only when it is brought up: lay each out
  // in the room of its tab, as the user would see it on choosing the tab.
  // A dialog not on screen has none laid out: its tabs give them the room
  // inside their frame, under the row of tabs.
  for (QTabWidget* tabs : d->body->findChildren<QTabWidget*>()) {
    const QWidget* top = tabs->currentWidget();
    if (!top) continue;
    QRect room = top->geometry();
    // The geometry of a page that was never shown says nothing useful, so the style is asked for
    // the area inside the tab frame. Just its size is used, since each page starts at (0, 0) of
    // the tab widget's inner stack.
    if (!tabs->isVisible()) {
      QStyleOptionTabWidgetFrame opt;
      opt.initFrom(tabs);
      opt.rect = tabs->rect();
      opt.shape = tabs->tabBar()->shape();
      opt.tabBarSize = tabs->tabBar()->sizeHint();
      opt.lineWidth = tabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tabs);
      room = QRect(QPoint(0, 0), tabs->style()->subElementRect(QStyle::SE_TabWidgetTabContents, &opt, tabs).size());
    }
    for (int i = 0; i < tabs->count(); ++i) {
      QWidget* page = tabs->widget(i);
      // The page in front of a visible tab widget already has its true layout and is left alone.
      if (page == top && tabs->isVisible()) continue;
      page->setGeometry(room);
      if (QLayout* l = page->layout()) l->setGeometry(page->rect());
    }
  }
  return d->body;
}

void unload_after_check(int id) { unload(id); }

std::vector<int> dialogs_for_check() {
  // Numbers used as tab pages are gathered first and left out, because a page is covered through
  // the dialog that holds it.
  std::set<int> pages;
  for (const auto& [id, spec] : tables())
    for (const Field& f : spec.fields)
      if (f.kind == FieldKind::Tabs) pages.insert(f.tabs.begin(), f.tabs.end());
  std::vector<int> out;
  for (const auto& [id, spec] : tables())
    if (!pages.count(id)) out.push_back(id);
  return out;
}

void attach_dialog_pane(KitWindow* w, int dialog) { attach(w, dialog, true); }

bool show_dialog_for_check(int id) {
  // A check must leave the program's state as it found it: the selection is restored, a window
  // shown here is hidden again, and a dialog loaded here is unloaded. The result is false for
  // pages and for the content of a main window, which have no window to show.
  const int selected = g_selected;
  Loaded* d = find_dialog(id);
  const bool loaded_here = !d;
  if (!d) d = load(id, nullptr);
  g_selected = selected;
  if (!d) return false;
  const bool own_window = d->frame && !d->parent;
  if (own_window) {
    // Kept as a QPointer because events run while the window is up and may destroy it; it is
    // tested before the hiding.
    QPointer<DialogFrame> f = d->frame;
    const bool was_shown = f->isVisible();
    if (!was_shown) {
      f->show();
      fit_frame_to_screen(f);
      pump(false);
    }
    check_shown_dialog(id, f);
    if (!was_shown && f) f->hide();
  }
  if (loaded_here) unload(id);
  g_selected = selected;
  return own_window;
}

}  // namespace kit::detail

namespace kit {

using namespace detail;

// A second registration under the same number replaces the first for later loads.
void WDialogRegister(const DialogResource& dialog) { tables()[dialog.id] = dialog; }

void WDialogLoad(int id) {
  ensure_started();
  // Loading an already loaded dialog just selects it and keeps its values. When the load fails,
  // the earlier selection stays.
  if (load(id, nullptr)) g_selected = id;
}

void WDialogSelect(int id) {
  ensure_started();
  if (!find_dialog(id)) {
    test::fail("WDialogSelect: dialog " + std::to_string(id) + " is not loaded");
    return;
  }
  g_selected = id;
}

// Gives 0 when the selected dialog has gone meanwhile, not its old number.
int WDialogSelected() { return find_dialog(g_selected) ? g_selected : 0; }

bool WDialogLoaded(int id) { return find_dialog(id) != nullptr; }

bool WDialogShown(int id) {
  // A page counts as shown when the window around it is, even if another tab lies in front.
  Loaded* d = top_of(find_dialog(id));
  if (!d) return false;
  return d->frame ? d->frame->isVisible() : d->body->isVisible();
}

// Shows the selected dialog. Modeless, it returns at once and the program learns of the user
// through messages. Modal, it returns after a button or a close, with the exit code in the kit's
// state and the window hidden but still loaded. In test mode a queued answer takes the user's
// place in both cases.
void WDialogShow(int x, int y, int focus, int type) {
  Loaded* d = selected("WDialogShow");
  if (!d) return;
  const int id = d->spec.id;
  if (!d->frame) return;  // a page or a main window's content is shown with its host
  State& s = state();
  d->show_type = type;
  DialogFrame* f = d->frame;
  f->setWindowModality(type == Modal ? Qt::ApplicationModal : Qt::NonModal);
  // A negative coordinate leaves the position to the window system. The fit to the screen comes
  // after the showing and may follow a move made here.
  if (x >= 0 && y >= 0) f->move(x, y);
  f->show();
  fit_frame_to_screen(f);
  if (focus)
    if (auto it = d->fields.find(focus); it != d->fields.end() && it->second.widget) it->second.widget->setFocus();
  pump(false);
  // The events just run may have unloaded the dialog, so `d` is renewed before it is used.
  d = find_dialog(id);
  if (!d) return;
  record_dialog(*d, false, 0);
  if (s.test_mode) check_shown_dialog(id, f);

  if (type != Modal) {
    DialogAnswer a;
    if (s.test_mode && take_answer(id, a)) {
      apply_answer(*d, a);
      record_dialog(*d, true, a.press);
      // The button comes after the record and is posted as a message, since a modeless dialog has
      // no loop to end.
      if (a.press) press(id, a.press);
    }
    return;
  }

  // Set before any answer is applied, so that apply_answer posts no change messages for a modal
  // dialog.
  d->modal_running = true;
  d->modal_exit = 0;
  if (s.test_mode) {
    DialogAnswer a;
    int first_button = 0;
    for (const Field& f : d->spec.fields)
      if (f.kind == FieldKind::PushButton && first_button == 0) first_button = f.id;
    const bool answered = take_answer(id, a);
    // An allowance for modal dialogs shown without a script: each use takes one off the counter
    // and presses the first push button of the table. Once it is spent, or when the dialog has no
    // button, the missing answer is a failure and the dialog ends with 2, as if closed.
    if (!answered && s.accepted_unanswered > 0 && first_button != 0) {
      --s.accepted_unanswered;
      d->modal_running = false;
      d->modal_exit = first_button;
      record_dialog(*d, true, first_button);
    } else if (!answered) {
      d->modal_running = false;
      d->modal_exit = 2;
      test::fail("modal dialog " + std::to_string(id) + " without a queued answer: title=\"" +
                 trim_right(d->spec.title) + "\"");
      d = find_dialog(id);
    } else {
      apply_answer(*d, a);
      d->modal_running = false;
      d->modal_exit = a.press;
      record_dialog(*d, true, a.press);
    }
  } else {
    while (true) {
      pump(true);
      // Looked up after each round, as an event may have unloaded the dialog. press and
      // closed_by_user end the loop by clearing `modal_running`.
      d = find_dialog(id);
      if (!d || !d->modal_running) break;
    }
  }
  // A dialog that vanished while it was open counts as cancelled.
  const int exit = d ? d->modal_exit : 2;
  if (d && d->frame) d->frame->hide();
  s.exit_button = exit;  // ids 1 (OK) and 2 (Cancel) are the common codes themselves
  s.modal_exit_id = exit;
}

void WDialogHide() {
  Loaded* d = selected("WDialogHide");
  if (!d) return;
  // Hiding a page hides the window that holds it. Content of a main window has no frame, so
  // nothing happens there.
  if (Loaded* top = top_of(d); top && top->frame) top->frame->hide();
}

void WDialogUnload(int id) {
  ensure_started();
  // 0 means the selected dialog.
  unload(id ? id : g_selected);
}

void WDialogFieldState(int field, int st) {
  FieldSlot* s = slot("WDialogFieldState", field);
  if (!s) return;
  s->state = st;
  QWidget* w = s->widget;
  // The caption follows the field into hiding, so that no label is left without its field. Hidden
  // fields are also disabled by the line after it.
  w->setVisible(st != FieldHidden);
  if (s->caption) s->caption->setVisible(st != FieldHidden);
  w->setEnabled(st == FieldEnabled || st == FieldReadOnly);
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(st == FieldReadOnly);
  // A text that the table marks as not editable stays read-only even in the enabled state.
  if (auto* e = qobject_cast<QPlainTextEdit*>(w)) e->setReadOnly(st == FieldReadOnly || !s->spec.editable);
}

int WDialogGetFieldState(int field) {
  FieldSlot* s = slot("WDialogGetFieldState", field);
  return s ? s->state : FieldDisabled;
}

void WDialogPutString(int field, std::string_view text) {
  FieldSlot* s = slot("WDialogPutString", field);
  if (!s) return;
  // Trailing blanks are dropped, so a text padded to a fixed length shows, and matches a menu
  // choice, without its padding.
  const QString t = q(trim_right(text));
  QWidget* w = s->widget;
  quietly([&] {
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(t);
    else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) e->setPlainText(t);
    else if (auto* e = qobject_cast<QLabel*>(w)) e->setText(t);
    else if (auto* e = qobject_cast<QAbstractButton*>(w)) e->setText(t);
    else if (auto* e = qobject_cast<QGroupBox*>(w)) e->setTitle(t);
    else if (auto* e = qobject_cast<QComboBox*>(w)) e->setCurrentIndex(e->findText(t));
    else wrong_kind("WDialogPutString", field);
  });
}

void WDialogPutImage(int field, int bitmap) {
  FieldSlot* s = slot("WDialogPutImage", field);
  if (!s) return;
  auto* l = qobject_cast<QLabel*>(s->widget);
  if (!l) return wrong_kind("WDialogPutImage", field);
  quietly([&] {
    // A bitmap that does not exist takes the picture away and is no failure.
    if (!draw::bitmap_exists(bitmap)) {
      l->setPixmap(QPixmap());
      return;
    }
    // The order matters: setting a text makes a QLabel drop its picture, so the text is emptied
    // before the picture is set.
    l->setText(QString());
    l->setPixmap(QPixmap::fromImage(draw::qt::render(draw::list_of_bitmap(bitmap), draw::bitmap_width(bitmap),
                                                 draw::bitmap_height(bitmap))));
  });
}

// `text` is left as it was when the field is missing or of the wrong kind. For menus and lists it
// is the chosen text, empty when nothing is chosen.
void WDialogGetString(int field, std::string& text) {
  FieldSlot* s = slot("WDialogGetString", field);
  if (!s) return;
  QWidget* w = s->widget;
  if (auto* e = qobject_cast<QLineEdit*>(w)) text = draw::qt::bytes(e->text());
  else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) text = draw::qt::bytes(e->toPlainText());
  else if (auto* e = qobject_cast<QLabel*>(w)) text = draw::qt::bytes(e->text());
  else if (auto* e = qobject_cast<QAbstractButton*>(w)) text = draw::qt::bytes(e->text());
  else if (auto* e = qobject_cast<QComboBox*>(w)) text = draw::qt::bytes(e->currentText());
  else if (auto* e = qobject_cast<QListWidget*>(w)) text = e->currentItem() ? draw::qt::bytes(e->currentItem()->text()) : "";
  else wrong_kind("WDialogGetString", field);
}

void WDialogPutInteger(int field, int value) {
  FieldSlot* s = slot("WDialogPutInteger", field);
  if (!s) return;
  QWidget* w = s->widget;
  quietly([&] {
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(QString::number(value));
    else if (auto* e = qobject_cast<QLabel*>(w)) e->setText(QString::number(value));
    else if (auto* e = qobject_cast<QSpinBox*>(w)) e->setValue(value);
    else if (auto* e = qobject_cast<QSlider*>(w)) e->setValue(value);
    else if (auto* e = qobject_cast<QProgressBar*>(w)) e->setValue(value);
    else wrong_kind("WDialogPutInteger", field);
  });
}

void WDialogGetInteger(int field, int& value) {
  FieldSlot* s = slot("WDialogGetInteger", field);
  if (!s) return;
  QWidget* w = s->widget;
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    int v = 0;
    // An empty or malformed entry leaves `value` unchanged and sets the error code, which
    // WInfoError hands out. Parsing into a local keeps a half-read number such as that of "12x"
    // from the caller.
    if (parse_int(draw::qt::bytes(e->text()), v)) value = v;
    else state().error_code = ErrorBadNumber;
  } else if (auto* e = qobject_cast<QSpinBox*>(w)) value = e->value();
  else if (auto* e = qobject_cast<QSlider*>(w)) value = e->value();
  else if (auto* e = qobject_cast<QProgressBar*>(w)) value = e->value();
  else wrong_kind("WDialogGetInteger", field);
}

void WDialogPutReal(int field, float value, std::string_view fmt) {
  FieldSlot* s = slot("WDialogPutReal", field);
  if (!s) return;
  QWidget* w = s->widget;
  // The format shapes the text of entry fields and labels; a spin box takes the number itself and
  // shows it with its own decimals.
  const QString t = q(real_text(value, fmt));
  quietly([&] {
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(t);
    else if (auto* e = qobject_cast<QLabel*>(w)) e->setText(t);
    else if (auto* e = qobject_cast<QDoubleSpinBox*>(w)) e->setValue(value);
    else wrong_kind("WDialogPutReal", field);
  });
}

void WDialogGetReal(int field, float& value) {
  FieldSlot* s = slot("WDialogGetReal", field);
  if (!s) return;
  QWidget* w = s->widget;
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    float v = 0;
    // Works as in WDialogGetInteger: on bad text the caller keeps its old value and the error code
    // is set.
    if (parse_real(draw::qt::bytes(e->text()), v)) value = v;
    else state().error_code = ErrorBadNumber;
  } else if (auto* e = qobject_cast<QDoubleSpinBox*>(w)) value = static_cast<float>(e->value());
  else if (auto* e = qobject_cast<QSpinBox*>(w)) value = static_cast<float>(e->value());
  else wrong_kind("WDialogGetReal", field);
}

void WDialogPutCheckBox(int field, int st) {
  FieldSlot* s = slot("WDialogPutCheckBox", field);
  if (!s) return;
  quietly([&] {
    if (auto* e = qobject_cast<QCheckBox*>(s->widget.data())) e->setChecked(st != 0);
    else wrong_kind("WDialogPutCheckBox", field);
  });
}

void WDialogGetCheckBox(int field, int& st) {
  FieldSlot* s = slot("WDialogGetCheckBox", field);
  if (!s) return;
  if (auto* e = qobject_cast<QCheckBox*>(s->widget.data())) st = e->isChecked() ? 1 : 0;
  else wrong_kind("WDialogGetCheckBox", field);
}

void WDialogPutRadioButton(int field) {
  FieldSlot* s = slot("WDialogPutRadioButton", field);
  if (!s) return;
  quietly([&] {
    if (auto* e = qobject_cast<QRadioButton*>(s->widget.data())) e->setChecked(true);
    else wrong_kind("WDialogPutRadioButton", field);
  });
}

void WDialogGetRadioButton(int field, int& number) {
  FieldSlot* s = slot("WDialogGetRadioButton", field);
  if (!s) return;
  if (s->spec.kind != FieldKind::Radio) {
    wrong_kind("WDialogGetRadioButton", field);
    return;
  }
  Loaded* d = find_dialog(g_selected);
  // Any member of the group may be named. The answer is the position of the chosen button in table
  // order: with buttons 10, 11 and 12 in group 10 and 11 chosen, the number is 2. It is 0 when
  // none is chosen.
  const int first = s->spec.group ? s->spec.group : field;
  number = 0;
  int k = 0;
  for (const Field& f : d->spec.fields) {
    if (f.kind != FieldKind::Radio || (f.group ? f.group : f.id) != first) continue;
    ++k;
    if (static_cast<QRadioButton*>(d->fields[f.id].widget.data())->isChecked()) number = k;
  }
}

void WDialogPutMenu(int field, const std::vector<std::string>& choices, int sel) {
  FieldSlot* s = slot("WDialogPutMenu", field);
  if (!s) return;
  // Clearing and refilling a list changes its current row several times; run quietly, none of this
  // looks like a choice by the user. `sel` counts from 1, and 0 leaves nothing chosen.
  quietly([&] {
    if (auto* e = qobject_cast<QComboBox*>(s->widget.data())) {
      e->clear();
      for (const auto& c : choices) e->addItem(q(trim_right(c)));
      e->setCurrentIndex(sel - 1);
    } else if (auto* e = qobject_cast<QListWidget*>(s->widget.data())) {
      e->clear();
      for (const auto& c : choices) e->addItem(q(trim_right(c)));
      e->setCurrentRow(sel - 1);
    } else {
      wrong_kind("WDialogPutMenu", field);
    }
  });
}

void WDialogPutOption(int field, int position) {
  FieldSlot* s = slot("WDialogPutOption", field);
  if (!s) return;
  quietly([&] {
    if (auto* e = qobject_cast<QComboBox*>(s->widget.data())) e->setCurrentIndex(position - 1);
    else if (auto* e = qobject_cast<QListWidget*>(s->widget.data())) e->setCurrentRow(position - 1);
    else wrong_kind("WDialogPutOption", field);
  });
}

void WDialogGetMenu(int field, int& position) {
  FieldSlot* s = slot("WDialogGetMenu", field);
  if (!s) return;
  if (auto* e = qobject_cast<QComboBox*>(s->widget.data())) position = e->currentIndex() + 1;
  else if (auto* e = qobject_cast<QListWidget*>(s->widget.data())) position = e->currentRow() + 1;
  else wrong_kind("WDialogGetMenu", field);
}

void WDialogGetMenuText(int field, std::string& text) {
  FieldSlot* s = slot("WDialogGetMenuText", field);
  if (!s) return;
  if (auto* e = qobject_cast<QComboBox*>(s->widget.data())) text = draw::qt::bytes(e->currentText());
  else if (auto* e = qobject_cast<QListWidget*>(s->widget.data()))
    text = e->currentItem() ? draw::qt::bytes(e->currentItem()->text()) : "";
  else wrong_kind("WDialogGetMenuText", field);
}

void WDialogPutTrackbar(int field, int value) {
  FieldSlot* s = slot("WDialogPutTrackbar", field);
  if (!s) return;
  quietly([&] {
    if (auto* e = qobject_cast<QSlider*>(s->widget.data())) e->setValue(value);
    else wrong_kind("WDialogPutTrackbar", field);
  });
}

void WDialogGetTrackbar(int field, int& value) {
  FieldSlot* s = slot("WDialogGetTrackbar", field);
  if (!s) return;
  if (auto* e = qobject_cast<QSlider*>(s->widget.data())) value = e->value();
  else wrong_kind("WDialogGetTrackbar", field);
}

void WDialogSpinnerStep(int field, double small_step, double large_step) {
  FieldSlot* s = slot("WDialogSpinnerStep", field);
  if (!s) return;
  // Whole-number spin boxes need a step of at least 1: a step of 0.25 is cut to 0 and raised to 1.
  // The large step is used by sliders alone.
  if (auto* e = qobject_cast<QSpinBox*>(s->widget.data())) e->setSingleStep(std::max(1, static_cast<int>(small_step)));
  else if (auto* e = qobject_cast<QDoubleSpinBox*>(s->widget.data())) e->setSingleStep(small_step);
  else if (auto* e = qobject_cast<QSlider*>(s->widget.data())) {
    e->setSingleStep(static_cast<int>(small_step));
    e->setPageStep(static_cast<int>(large_step));
  } else wrong_kind("WDialogSpinnerStep", field);
}

void WDialogRangeInteger(int field, int min, int max) {
  FieldSlot* s = slot("WDialogRangeInteger", field);
  if (!s) return;
  // Qt moves a value that falls outside the new range to its nearest end. Run quietly, that shift
  // is not reported as an edit.
  quietly([&] {
    if (auto* e = qobject_cast<QSpinBox*>(s->widget.data())) e->setRange(min, max);
    else if (auto* e = qobject_cast<QSlider*>(s->widget.data())) e->setRange(min, max);
    else if (auto* e = qobject_cast<QProgressBar*>(s->widget.data())) e->setRange(min, max);
    else wrong_kind("WDialogRangeInteger", field);
  });
}

void WDialogColour(int field, int background, int foreground) {
  FieldSlot* s = slot("WDialogColour", field);
  if (!s) return;
  QWidget* w = s->widget;
  QPalette pal = w->palette();
  // The lowest byte is red, then green, then blue: 0xFF8000 gives red 0, green 128 and blue 255.
  auto colour = [](int rgb) { return QColor(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff); };
  // A negative colour leaves that part as it is. The background goes into three palette roles
  // because labels, entry fields and buttons each paint with a different one.
  if (background >= 0) {
    s->background = background & 0xffffff;
    pal.setColor(QPalette::Window, colour(background));
    pal.setColor(QPalette::Base, colour(background));
    pal.setColor(QPalette::Button, colour(background));
    w->setAutoFillBackground(true);
  }
  if (foreground >= 0) {
    s->foreground = foreground & 0xffffff;
    pal.setColor(QPalette::WindowText, colour(foreground));
    pal.setColor(QPalette::Text, colour(foreground));
    pal.setColor(QPalette::ButtonText, colour(foreground));
  }
  w->setPalette(pal);
}

void WDialogGetColour(int field, int& background, int& foreground) {
  FieldSlot* s = slot("WDialogGetColour", field);
  if (!s) return;
  // -1 means that no colour was set through WDialogColour, and passing it back there changes
  // nothing.
  background = s->background;
  foreground = s->foreground;
}

void WDialogClearField(int field) {
  FieldSlot* s = slot("WDialogClearField", field);
  if (!s) return;
  QWidget* w = s->widget;
  // Clearing also removes the choices of menus and lists, the items of trees and the rows of
  // grids, not just the selection. Spin boxes go to their lowest value, which need not be 0. Kinds
  // not listed stay as they are, without a failure.
  quietly([&] {
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
    else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) e->clear();
    else if (auto* e = qobject_cast<QLabel*>(w)) e->clear();
    else if (auto* e = qobject_cast<QComboBox*>(w)) e->clear();
    else if (auto* e = qobject_cast<QListWidget*>(w)) e->clear();
    else if (auto* e = qobject_cast<QTreeWidget*>(w)) e->clear();
    else if (qobject_cast<QTableWidget*>(w)) set_rows(*s, 0);
    else if (auto* e = qobject_cast<QSpinBox*>(w)) e->setValue(e->minimum());
    else if (auto* e = qobject_cast<QDoubleSpinBox*>(w)) e->setValue(e->minimum());
    else if (auto* e = qobject_cast<QCheckBox*>(w)) e->setChecked(false);
  });
}

namespace {
QTreeWidget* tree_of(const char* call, int field) {
  FieldSlot* s = detail::slot(call, field);
  if (!s) return nullptr;
  auto* t = qobject_cast<QTreeWidget*>(s->widget.data());
  if (!t) detail::wrong_kind(call, field);
  return t;
}
}  // namespace

void WDialogTreeAdd(int field, int parent, int item, std::string_view text) {
  QTreeWidget* t = tree_of("WDialogTreeAdd", field);
  if (!t) return;
  QTreeWidgetItem* up = detail::tree_item(t, parent);
  // An item number must be new within the tree and not 0, and a parent must have been added before
  // its children; a parent of 0 makes a top-level item. When one of these fails, the tree stays
  // unchanged.
  if (item == 0 || detail::tree_item(t, item) || (parent != 0 && !up)) {
    test::fail("WDialogTreeAdd: field " + std::to_string(field) + ": item " + std::to_string(item) +
               (item != 0 && detail::tree_item(t, item) ? " exists already" : parent != 0 && !up ? ": no parent " + std::to_string(parent) : " is 0"));
    return;
  }
  detail::quietly([&] {
    auto* it = up ? new QTreeWidgetItem(up) : new QTreeWidgetItem(t);
    it->setText(0, detail::q(trim_right(text)));
    it->setData(0, Qt::UserRole, item);
    // The parent is opened so that the new item can be seen at once.
    if (up) up->setExpanded(true);
  });
}

void WDialogGetTreeSelected(int field, int& item) {
  QTreeWidget* t = tree_of("WDialogGetTreeSelected", field);
  if (!t) return;
  const QTreeWidgetItem* it = t->currentItem();
  item = it ? it->data(0, Qt::UserRole).toInt() : 0;
}

void WDialogPutTreeSelected(int field, int item) {
  QTreeWidget* t = tree_of("WDialogPutTreeSelected", field);
  if (!t) return;
  // 0 or an unknown number gives a null item, which clears the selection.
  detail::quietly([&] { t->setCurrentItem(detail::tree_item(t, item)); });
}

std::vector<TreeItem> WDialogGetTreeItems(int field) {
  std::vector<TreeItem> out;
  QTreeWidget* t = tree_of("WDialogGetTreeItems", field);
  if (!t) return out;
  // The iterator visits a parent before its children, so adding the items to an empty tree in this
  // order with WDialogTreeAdd finds each parent in place.
  for (QTreeWidgetItemIterator it(t); *it; ++it) {
    const QTreeWidgetItem* up = (*it)->parent();
    out.push_back({(*it)->data(0, Qt::UserRole).toInt(), up ? up->data(0, Qt::UserRole).toInt() : 0,
                   draw::qt::bytes((*it)->text(0))});
  }
  return out;
}

void WDialogSetTab(int field, int page_dialog) {
  FieldSlot* s = slot("WDialogSetTab", field);
  if (!s) return;
  auto* tabs = qobject_cast<QTabWidget*>(s->widget.data());
  Loaded* page = find_dialog(page_dialog);
  if (!tabs || !page) {
    wrong_kind("WDialogSetTab", field);
    return;
  }
  tabs->setCurrentWidget(page->body);
}

void WDialogGetTab(int field, int& page_dialog) {
  FieldSlot* s = slot("WDialogGetTab", field);
  if (!s) return;
  auto* tabs = qobject_cast<QTabWidget*>(s->widget.data());
  if (!tabs) {
    wrong_kind("WDialogGetTab", field);
    return;
  }
  // The tab widget knows its pages as widgets only, so the dialog number is found by comparing
  // bodies. With no match `page_dialog` keeps its value.
  for (auto& [id, d] : loaded())
    if (d.body && d.body.data() == tabs->currentWidget()) page_dialog = id;
}

// ------------------------------------------------------------------ grids

void WGridRows(int field, int rows) {
  // The kind is tested before the slot is used, as set_rows casts the widget without looking.
  if (!grid_of("WGridRows", field)) return;
  FieldSlot* s = slot("WGridRows", field);
  quietly([&] { set_rows(*s, rows); });
}

int WInfoGridRows(int field) {
  QTableWidget* g = grid_of("WInfoGridRows", field);
  return g ? g->rowCount() : 0;
}

int WInfoGrid(int field, int item) {
  QTableWidget* g = grid_of("WInfoGrid", field);
  if (!g) return 0;
  if (item == GridRowsCurrent) return g->rowCount();
  if (item == GridColumns) return g->columnCount();
  return 0;
}

void WGridLabelRow(int field, int row, std::string_view label) {
  QTableWidget* g = grid_of("WGridLabelRow", field);
  if (!g) return;
  if (row < 1 || row > g->rowCount()) {
    test::fail("WGridLabelRow: grid " + std::to_string(field) + " has no row " + std::to_string(row));
    return;
  }
  g->setVerticalHeaderItem(row - 1, new QTableWidgetItem(q(trim_right(label))));
}

void WGridDeleteRows(int field, int row, int count) {
  QTableWidget* g = grid_of("WGridDeleteRows", field);
  if (!g) return;
  quietly([&] {
    // Rows below move up after each removal, so the same position is removed again: 3 rows from
    // row 2 of 6 takes the old rows 2, 3 and 4. The test in the loop stops it when the count runs
    // past the end.
    for (int i = 0; i < count && row >= 1 && row <= g->rowCount(); ++i) g->removeRow(row - 1);
  });
}

void WGridPutCellString(int field, int column, int row, std::string_view text) {
  FieldKind k;
  QTableWidgetItem* it = cell("WGridPutCellString", field, column, row, &k);
  if (!it) return;
  quietly([&] { it->setText(q(trim_right(text))); });
}

void WGridGetCellString(int field, int column, int row, std::string& text) {
  FieldKind k;
  QTableWidgetItem* it = cell("WGridGetCellString", field, column, row, &k);
  if (it) text = cell_text(it, k);
}

void WGridPutCellInteger(int field, int column, int row, int value) {
  WGridPutCellString(field, column, row, std::to_string(value));
}

void WGridGetCellInteger(int field, int column, int row, int& value) {
  FieldKind k;
  QTableWidgetItem* it = cell("WGridGetCellInteger", field, column, row, &k);
  if (!it) return;
  int v = 0;
  if (parse_int(cell_text(it, k), v)) value = v;
  else state().error_code = ErrorBadNumber;
}

void WGridPutCellReal(int field, int column, int row, float value, std::string_view fmt) {
  WGridPutCellString(field, column, row, real_text(value, fmt));
}

void WGridGetCellReal(int field, int column, int row, float& value) {
  FieldKind k;
  QTableWidgetItem* it = cell("WGridGetCellReal", field, column, row, &k);
  if (!it) return;
  float v = 0;
  if (parse_real(cell_text(it, k), v)) {
    value = v;
  } else {
    state().error_code = ErrorBadNumber;
    // Besides the error code, the place is kept so that the program can point the user to it. A
    // later bad cell overwrites an earlier one.
    g_bad_cell = BadCell{field, column, row};
  }
}

void WGridPutCellCheckBox(int field, int column, int row, int st) {
  QTableWidgetItem* it = cell("WGridPutCellCheckBox", field, column, row);
  if (!it) return;
  quietly([&] { it->setCheckState(st ? Qt::Checked : Qt::Unchecked); });
}

void WGridGetCellCheckBox(int field, int column, int row, int& st) {
  QTableWidgetItem* it = cell("WGridGetCellCheckBox", field, column, row);
  if (it) st = it->checkState() == Qt::Checked ? 1 : 0;
}

void WGridPutString(int field, int column, const std::vector<std::string>& texts) {
  QTableWidget* g = grid_of("WGridPutString", field);
  if (!g) return;
  // The grid grows to hold the list but does not shrink: 3 texts put into 5 rows leave rows 4 and
  // 5 as they were.
  if (g->rowCount() < static_cast<int>(texts.size())) WGridRows(field, static_cast<int>(texts.size()));
  for (std::size_t r = 0; r < texts.size(); ++r) WGridPutCellString(field, column, static_cast<int>(r) + 1, texts[r]);
}

void WGridGetString(int field, int column, std::vector<std::string>& texts) {
  QTableWidget* g = grid_of("WGridGetString", field);
  if (!g) return;
  // The result has one entry per row of the grid, whatever size the caller's list had.
  texts.assign(static_cast<std::size_t>(g->rowCount()), {});
  for (int r = 0; r < g->rowCount(); ++r) WGridGetCellString(field, column, r + 1, texts[static_cast<std::size_t>(r)]);
}

void WGridPutReal(int field, int column, const std::vector<float>& values, std::string_view fmt) {
  QTableWidget* g = grid_of("WGridPutReal", field);
  if (!g) return;
  if (g->rowCount() < static_cast<int>(values.size())) WGridRows(field, static_cast<int>(values.size()));
  for (std::size_t r = 0; r < values.size(); ++r) WGridPutCellReal(field, column, static_cast<int>(r) + 1, values[r], fmt);
}

void WGridGetReal(int field, int column, std::vector<float>& values) {
  QTableWidget* g = grid_of("WGridGetReal", field);
  if (!g) return;
  // Cells without a number stay 0 in the result. If rows 2 and 4 are bad, the error code is set
  // and WInfoGridBadCell names row 4, the last one read.
  values.assign(static_cast<std::size_t>(g->rowCount()), 0.0f);
  for (int r = 0; r < g->rowCount(); ++r) WGridGetCellReal(field, column, r + 1, values[static_cast<std::size_t>(r)]);
}

void WGridPutCheckBox(int field, int column, const std::vector<int>& states) {
  QTableWidget* g = grid_of("WGridPutCheckBox", field);
  if (!g) return;
  if (g->rowCount() < static_cast<int>(states.size())) WGridRows(field, static_cast<int>(states.size()));
  for (std::size_t r = 0; r < states.size(); ++r) WGridPutCellCheckBox(field, column, static_cast<int>(r) + 1, states[r]);
}

void WGridGetCheckBox(int field, int column, std::vector<int>& states) {
  QTableWidget* g = grid_of("WGridGetCheckBox", field);
  if (!g) return;
  states.assign(static_cast<std::size_t>(g->rowCount()), 0);
  for (int r = 0; r < g->rowCount(); ++r) WGridGetCellCheckBox(field, column, r + 1, states[static_cast<std::size_t>(r)]);
}

void WGridColourCell(int field, int column, int row, int background) {
  QTableWidgetItem* it = cell("WGridColourCell", field, column, row);
  if (!it) return;
  quietly([&] {
    if (background < 0) {
      it->setBackground(QBrush());
      // The colour is kept as a number in its own role beside the state in UserRole, so
      // WGridGetColourCell can return exactly what was set, with -1 for none.
      it->setData(Qt::UserRole + 1, -1);
    } else {
      const int rgb = background & 0xffffff;
      it->setBackground(QColor(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff));
      it->setData(Qt::UserRole + 1, rgb);
    }
  });
}

int WGridGetColourCell(int field, int column, int row) {
  QTableWidgetItem* it = cell("WGridGetColourCell", field, column, row);
  if (!it) return -1;
  const QVariant v = it->data(Qt::UserRole + 1);
  return v.isValid() ? v.toInt() : -1;
}

void WGridStateCell(int field, int column, int row, int st) {
  FieldKind k;
  QTableWidgetItem* it = cell("WGridStateCell", field, column, row, &k);
  if (!it) return;
  quietly([&] { apply_cell_state(it, k, st); });
}

int WGridGetStateCell(int field, int column, int row) {
  QTableWidgetItem* it = cell("WGridGetStateCell", field, column, row);
  return it ? it->data(Qt::UserRole).toInt() : FieldDisabled;
}

void WGridState(int field, int column, int st) {
  QTableWidget* g = grid_of("WGridState", field);
  if (!g) return;
  FieldSlot* s = slot("WGridState", field);
  if (column < 1 || column > g->columnCount()) {
    test::fail("WGridState: grid " + std::to_string(field) + " has no column " + std::to_string(column));
    return;
  }
  // The column's state is remembered for rows added later, then given to each present cell,
  // replacing states set singly through WGridStateCell.
  s->column_states[static_cast<std::size_t>(column - 1)] = st;
  for (int r = 1; r <= g->rowCount(); ++r) WGridStateCell(field, column, r, st);
}

bool WInfoGridBadCell(int& field, int& column, int& row) {
  ensure_started();
  // Reading the record clears it, so one bad cell is reported once. On false the three outputs are
  // unchanged.
  const BadCell b = g_bad_cell;
  g_bad_cell = BadCell{};
  if (!b.field) return false;
  field = b.field, column = b.column, row = b.row;
  return true;
}

// Runs until a button of this dialog is pressed, which gives its number, or the dialog is closed
// or missing, which gives 2. Other messages taken from the queue on the way are dropped, so a
// program that needs them uses WDialogMessage.
int WDialogWaitButton(int dialog) {
  ensure_started();
  State& s = state();
  while (true) {
    pump(false);
    if (!find_dialog(dialog)) {
      test::fail("WDialogWaitButton: dialog " + std::to_string(dialog) + " is not loaded");
      return 2;
    }
    // An answer is taken just when no message waits, so what one answer caused is worked off
    // before the next begins. An answer without a button leads to another round.
    if (s.queue.empty()) {
      if (!s.test_mode) {
        pump(true);
        continue;
      }
      // Test mode: the dialog's next queued answer is what the user does now.
      DialogAnswer a;
      if (!take_answer(dialog, a)) {
        test::fail("dialog " + std::to_string(dialog) + " waits for a button without a queued answer");
        return 2;
      }
      Loaded* d = find_dialog(dialog);
      apply_answer(*d, a);
      record_dialog(*d, true, a.press);
      if (!a.press) continue;
      press(dialog, a.press);
      continue;
    }
    const auto [itype, msg] = pop_message();
    if (itype == PushButton && msg.win == dialog) return msg.value1;
    if (itype == CloseRequest && msg.win == dialog) return 2;
  }
}

// The loop of a semi-modeless dialog: the next message of any kind; in test
// mode, when nothing is waiting, the dialog's next queued answer is what the
// user does now (`report_typing`: each typed field counts as a change).
static void dialog_message(int dialog, int& itype, WIN_MESSAGE& msg, bool report_typing) {
  ensure_started();
  State& s = state();
  itype = NoMessage;
  msg = WIN_MESSAGE{};
  while (true) {
    pump(false);
    // Outside test mode, or with a message waiting, the ordinary WMessage does the work. Otherwise
    // an answer is played in, and the messages it posts are fetched on the next round.
    if (!s.queue.empty() || !s.test_mode) {
      WMessage(itype, msg);
      return;
    }
    Loaded* d = find_dialog(dialog);
    DialogAnswer a;
    if (!d || !take_answer(dialog, a)) {
      test::fail("dialog " + std::to_string(dialog) + " waits for the user without a queued answer");
      // With no answer left, a close request is made up after the failure, so that a program
      // looping until the dialog closes comes to its end.
      itype = CloseRequest;
      msg.win = dialog;
      return;
    }
    apply_answer(*d, a, report_typing);
    record_dialog(*d, true, a.press);
    if (a.press) press(dialog, a.press);
  }
}

void WDialogMessage(int dialog, int& itype, WIN_MESSAGE& msg) { dialog_message(dialog, itype, msg, false); }

void WDialogWaitMessage(int dialog, int& itype, WIN_MESSAGE& msg) { dialog_message(dialog, itype, msg, true); }

void WDialogTabState(int field, int page_dialog, int st) {
  FieldSlot* s = slot("WDialogTabState", field);
  if (!s) return;
  auto* tabs = qobject_cast<QTabWidget*>(s->widget.data());
  Loaded* page = find_dialog(page_dialog);
  // -1 covers a field that is no tab row, a page that is not loaded and a page that lies
  // elsewhere, so one test catches them all.
  const int index = tabs && page ? tabs->indexOf(page->body) : -1;
  if (index < 0) {
    wrong_kind("WDialogTabState", field);
    return;
  }
  // FieldDisabled alone locks the tab; each other state leaves it open, and WDialogGetTabState
  // then answers FieldEnabled.
  tabs->setTabEnabled(index, st != FieldDisabled);
}

int WDialogGetTabState(int field, int page_dialog) {
  FieldSlot* s = slot("WDialogGetTabState", field);
  if (!s) return FieldDisabled;
  auto* tabs = qobject_cast<QTabWidget*>(s->widget.data());
  Loaded* page = find_dialog(page_dialog);
  const int index = tabs && page ? tabs->indexOf(page->body) : -1;
  if (index < 0) {
    wrong_kind("WDialogGetTabState", field);
    return FieldDisabled;
  }
  return tabs->isTabEnabled(index) ? FieldEnabled : FieldDisabled;
}

int WInfoError(int item) {
  ensure_started();
  if (item != 1) return 0;
  // Reading the code resets it to 0, so a second call does not see the same error. Items other
  // than 1 give 0 and leave the code in place.
  const int e = state().error_code;
  state().error_code = 0;
  return e;
}

}  // namespace kit

namespace kit::test {

using namespace detail;

void queue_dialog(int dialog, const std::vector<std::pair<int, std::string>>& set, int press,
                  const std::vector<GridCellAnswer>& cells) {
  ensure_started();
  // Several answers for one dialog are used in the order queued, one per showing or wait.
  answers()[dialog].push_back(DialogAnswer{set, press, cells});
}

void dialog_action(int dialog, const std::vector<std::pair<int, std::string>>& set, int press,
                   const std::vector<GridCellAnswer>& cells) {
  ensure_started();
  // The marker sent below carries the dialog number alone; the texts, cells and button wait in
  // this queue until perform_dialog_action takes them from its front. The two must be added
  // together to stay in step.
  dialog_actions().emplace_back(dialog, DialogAnswer{set, press, cells});
  WIN_MESSAGE m;
  m.win = dialog;
  user_action(detail::DialogActionType, m);
}

bool press_button(int dialog, int button) {
  ensure_started();
  Loaded* d = find_dialog(dialog);
  // Succeeds just for a button the user could press now: the dialog is on screen and the button is
  // enabled. Otherwise nothing happens and the result is false.
  if (!d || !WDialogShown(dialog) || !button_usable(d, button)) return false;
  detail::press(dialog, button);
  return true;
}

std::string dialog_field(int dialog, int field) {
  ensure_started();
  Loaded* d = find_dialog(dialog);
  if (!d) return {};
  auto it = d->fields.find(field);
  // Reads by dialog number without touching the selection. An unknown dialog or field gives an
  // empty text, just as an empty field does.
  return it == d->fields.end() ? std::string() : value_text(it->second);
}

}  // namespace kit::test
