// Menus, toolbars, status bars and the cursor.

#include "kit_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <map>

#include "brtl_text.h"
#include "draw_qt.h"
#include "kit_internal.h"

namespace kit::detail {

namespace {

std::map<int, MenuResource>& menu_tables() {
  static std::map<int, MenuResource> m;
  return m;
}

std::map<int, ToolbarResource>& toolbar_tables() {
  static std::map<int, ToolbarResource> m;
  return m;
}

KitWindow* current_window(const char* call) {
  ensure_started();
  KitWindow* w = window(state().current);
  if (!w) test::fail(std::string(call) + ": no window " + std::to_string(state().current) + " is open");
  return w;
}

void record_state(int win, int id, int kind, int value) {
  test::Entry e;
  e.kind = test::Entry::Kind::MenuState;
  e.window = win;
  e.id = id;
  e.value = kind;
  e.state = value;
  record(std::move(e));
}

// Brings every action of a command in line with its state.
void apply(KitWindow* w, int id) {
  auto it = w->decor.actions.find(id);
  if (it == w->decor.actions.end()) return;
  const Decor::Command& c = w->decor.commands[id];
  for (auto& a : it->second) {
    if (!a) continue;
    // The empty place a hidden button keeps is there only while it is hidden.
    if (a->property("kit_slot").toBool()) {
      a->setVisible(c.button_hidden);
      continue;
    }
    a->setEnabled(c.enabled);
    const bool menu_item = a->property("kit_menu_item").toBool();
    // A menu item shows a check mark while its command is checked and no
    // box at all otherwise, whatever its table says: a plain action never
    // shows an empty box.  A toolbar button of a checkable table entry
    // stays down while checked.
    if (menu_item && !a->menu()) a->setCheckable(c.checked);
    else if (c.checked && !a->isCheckable() && !a->menu()) a->setCheckable(true);
    if (a->isCheckable()) a->setChecked(c.checked);
    if (c.text_set && menu_item) a->setText(draw::qt::text(c.text));
    if (!menu_item) {
      a->setVisible(!c.button_hidden);
      if (c.tip_set) a->setToolTip(draw::qt::text(c.tip));
    }
  }
}

void drop_dead_actions(Decor& d) {
  for (auto it = d.actions.begin(); it != d.actions.end();) {
    auto& v = it->second;
    std::erase_if(v, [](const QPointer<QAction>& a) { return a.isNull(); });
    it = v.empty() ? d.actions.erase(it) : std::next(it);
  }
}

// A new command id takes the table's states; a known one keeps its own.
void adopt(KitWindow* w, int id, bool enabled, bool checked, const std::string& text) {
  auto [it, fresh] = w->decor.commands.try_emplace(id);
  if (fresh) {
    it->second.enabled = enabled;
    it->second.checked = checked;
  }
  if (!it->second.text_set) it->second.text = text;
}

QAction* command_action(KitWindow* w, QObject* parent, int id, const QString& text, bool checkable) {
  auto* a = new QAction(text, parent);
  a->setProperty("kit_id", id);
  a->setCheckable(checkable);
  const int handle = w->handle();
  QObject::connect(a, &QAction::triggered, a, [handle, id, a] {
    KitWindow* win = window(handle);
    if (!win) return;
    // The kit keeps the check state; a click does not toggle it by itself.
    const Decor::Command& c = win->decor.commands[id];
    if (a->isCheckable()) a->setChecked(c.checked);
    if (!c.enabled) return;
    WIN_MESSAGE m;
    m.win = handle;
    m.value1 = id;
    post(MenuSelect, m);
  });
  w->decor.actions[id].push_back(a);
  return a;
}

void fill_menu(KitWindow* w, QMenu* menu, const std::vector<MenuItem>& items) {
  for (const MenuItem& item : items) {
    if (item.separator) {
      menu->addSeparator();
      continue;
    }
    if (item.id != 0) adopt(w, item.id, item.enabled, item.checked, item.text);
    const QString text =
        draw::qt::text(item.id && w->decor.commands[item.id].text_set ? w->decor.commands[item.id].text : item.text);
    if (!item.items.empty()) {
      QMenu* sub = menu->addMenu(text);
      fill_menu(w, sub, item.items);
      if (item.id != 0) {
        QAction* a = sub->menuAction();
        a->setProperty("kit_menu_item", true);
        w->decor.actions[item.id].push_back(a);
        apply(w, item.id);
      }
      continue;
    }
    QAction* a = command_action(w, menu, item.id, text, item.checkable || item.checked);
    a->setProperty("kit_menu_item", true);
    if (!item.accelerator.empty()) a->setShortcut(QKeySequence(draw::qt::text(item.accelerator)));
    if (!item.hint.empty()) a->setStatusTip(draw::qt::text(item.hint));
    menu->addAction(a);
    if (item.id != 0) apply(w, item.id);
  }
}

// A status part of one line: the bar keeps its height whatever the texts
// (a prompt that changes never moves the drawing area above it).  The
// widest part (the prompts, a long path) cuts a text longer than itself
// with an ellipsis at its width, the whole text its tooltip; it never asks
// for more room than its share, so a long text does not push the next
// parts aside.  Every other part is its share of the window's width, or as
// wide as its text in the font it is drawn in when that is wider (so the
// parts grow with the font and a narrow screen cuts no caption).  A bar too
// narrow for every part (and the text of the part that takes the rest)
// takes the missing room from the widest part first, then from every part
// alike, each cutting its own text: parts never lie over one another.  The
// widest part's least width is its frame and the ellipsis; the part that
// takes the rest keeps its text's width.
class StatusPart : public QLabel {
 public:
  explicit StatusPart(QWidget* parent) : QLabel(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setWordWrap(false);
    setTextFormat(Qt::PlainText);
    // The indent a framed label takes by itself (half an "x"), set so that
    // the text's room below is the room it is drawn in.
    setIndent(fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2);
    const QMargins m = contentsMargins();
    setFixedHeight(fontMetrics().height() + 2 * frameWidth() + m.top() + m.bottom() + 2 * margin());
  }
  void set_full_text(const QString& t) {
    full_ = t;
    full_.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (stretch_ || whole_) {
      updateGeometry();
      fit_parts(parentWidget());
    }
    refresh();
  }
  // The part that takes the rest of the bar (no share) is never narrower
  // than its text.
  void set_stretch(bool on) { stretch_ = on; }
  // The width of the part's share of the bar.
  void set_share(int width) {
    share_ = width;
    updateGeometry();
  }
  int share() const { return stretch_ ? -1 : share_; }
  // Room given up to a bar too narrow for every share.
  void set_give(int give) {
    if (give == give_) return;
    give_ = give;
    updateGeometry();
  }
  QSize sizeHint() const override {
    return {stretch_ ? text_width() : std::max(share_ - give_, least_width()), height()};
  }
  QSize minimumSizeHint() const override { return {stretch_ ? text_width() : least_width(), height()}; }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QLabel::resizeEvent(e);
    refresh();
  }

 private:
  int chrome() const { return 2 * frameWidth() + 2 * margin() + std::max(0, indent()) + 4; }
  // A part that keeps its text whole is never narrower than the text (in
  // the font it is drawn in, so it grows with a larger font); the part that
  // gives room can shrink to an ellipsis.
  int least_width() const {
    const int ellipsis = chrome() + fontMetrics().horizontalAdvance(QChar(0x2026));
    if (!whole_) return ellipsis;
    return std::max(ellipsis, chrome() + fontMetrics().horizontalAdvance(full_));
  }
  void set_whole(bool on) {
    setProperty("kit_status_gives", !on && !stretch_);
    if (on == whole_) return;
    whole_ = on;
    updateGeometry();
  }
  int text_width() const { return fontMetrics().horizontalAdvance(full_) + chrome(); }
  void refresh() {
    const int room = std::max(0, contentsRect().width() - 2 * margin() - std::max(0, indent()));
    // Too long a text first loses its runs of blanks (the columns of a
    // read-out), then its end.
    QString shown = full_;
    if (fontMetrics().horizontalAdvance(shown) > room) shown = full_.simplified();
    shown = fontMetrics().elidedText(shown, Qt::ElideRight, room);
    if (shown != text()) setText(shown);
    setToolTip(shown == full_ ? QString() : full_);
  }
  QString full_;
  bool stretch_ = false;
  bool whole_ = false;
  int share_ = 0;
  int give_ = 0;

 public:
  // Gives the widest part of `bar` as much less room as the bar, laid out
  // at its width now, lacks for the widths its parts ask for (the parts
  // share all the room there is, so what they lack is what they ask for
  // beyond the widths they have).  Every other part keeps its text whole:
  // a caption ("Cell Parameters:") or a short value is as wide as the font
  // draws it, whatever the window's width or the font's size.
  static void fit_parts(QWidget* bar) {
    if (!bar || !bar->layout()) return;
    std::vector<StatusPart*> parts;  // (no meta-object of its own: found by its C++ type)
    for (QObject* c : bar->children())
      if (auto* p = dynamic_cast<StatusPart*>(c)) parts.push_back(p);
    StatusPart* widest = nullptr;
    for (StatusPart* p : parts)
      if (p->share() > 0 && (!widest || p->share() > widest->share())) widest = p;
    for (StatusPart* p : parts) p->set_whole(p != widest && !p->stretch_);
    if (!widest) return;
    if (!bar->isVisible()) {  // a hidden bar is laid out again when shown
      widest->set_give(0);
      return;
    }
    bar->layout()->invalidate();
    bar->layout()->activate();
    int asked = 0, given = 0;
    for (StatusPart* p : parts) {
      asked += p->stretch_ ? p->text_width() : std::max(p->share_, p->least_width());
      given += p->width();
    }
    const int give = std::max(0, asked - given);
    if (give == widest->give_) return;
    widest->set_give(give);
    bar->layout()->invalidate();
    bar->layout()->activate();
  }
};

// Fits the parts of a status bar again whenever it is shown or its width
// changes.
class StatusFit : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Resize || e->type() == QEvent::Show) StatusPart::fit_parts(qobject_cast<QWidget*>(o));
    return false;
  }
};

// The empty place a hidden button leaves: as large as the button, so that
// the toolbar lays it out as it lays the button out.
class SlotPlace : public QWidget {
 public:
  using QWidget::QWidget;
  QSize hint;
  QSize sizeHint() const override { return hint; }
  QSize minimumSizeHint() const override { return minimumSize(); }
};

QString button_text(const ToolbarButton& b) { return draw::qt::text(b.label.empty() ? b.tooltip : b.label); }

// Puts the action of a table's button into a toolbar: its picture, tooltip
// and size; a button without a picture shows its label and is as wide as
// the label needs.
void add_button(QToolBar* bar, QAction* a, const ToolbarButton& b, int size) {
  const QIcon icon = toolbar_icon(b, size);
  if (!icon.isNull()) a->setIcon(icon);
  a->setToolTip(draw::qt::text(b.tooltip));
  bar->addAction(a);
  QWidget* button = bar->widgetForAction(a);
  if (!button) return;
  button->setMinimumSize(size, size);
  if (auto* t = qobject_cast<QToolButton*>(button); t && a->icon().isNull()) {
    t->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A label is never squeezed: a window narrower than the toolbar puts
    // the buttons it cannot show whole behind the toolbar's extension arrow.
    t->setMinimumWidth(std::max(size, t->sizeHint().width()));
  }
}

void rebuild_status(KitWindow* w) {
  Decor& d = w->decor;
  QStatusBar* bar = w->statusBar();
  for (auto& l : d.status_parts)
    if (l) {
      bar->removeWidget(l);
      delete l;
    }
  d.status_parts.clear();
  const std::size_t n = std::max<std::size_t>(1, d.status_widths.size());
  d.status_texts.resize(n);
  const int total = std::max(1, w->width());
  for (std::size_t i = 0; i < n; ++i) {
    auto* l = new StatusPart(bar);
    l->set_full_text(draw::qt::text(d.status_texts[i]));
    const int share = i < d.status_widths.size() ? d.status_widths[i] : -1;
    if (share >= 0) {
      l->set_share(total * share / 10000);
      bar->addWidget(l, 0);
    } else {
      l->set_stretch(true);
      bar->addWidget(l, 1);
    }
    d.status_parts.emplace_back(l);
  }
  if (!bar->property("kit_status_fit").toBool()) {
    bar->installEventFilter(new StatusFit(bar));
    bar->setProperty("kit_status_fit", true);
  }
  StatusPart::fit_parts(bar);
}

}  // namespace

std::string trim_right(std::string_view s) { return std::string(brtl::trim_right(s)); }

std::string trim_blanks(std::string_view s) { return std::string(brtl::trim(s)); }

}  // namespace kit::detail

namespace kit {

using namespace detail;

void WMenuRegister(const MenuResource& menu) { menu_tables()[menu.id] = menu; }

void WToolbarRegister(const ToolbarResource& toolbar) { toolbar_tables()[toolbar.id] = toolbar; }

void WMenu(int menu_id) {
  KitWindow* w = current_window("WMenu");
  if (!w) return;
  const MenuResource* table = nullptr;
  if (menu_id != 0) {
    auto it = menu_tables().find(menu_id);
    if (it == menu_tables().end()) {
      test::fail("WMenu: no menu " + std::to_string(menu_id) + " is registered");
      return;
    }
    table = &it->second;
  }
  // The old bar goes with its actions; the states stay in the window.
  if (QMenuBar* old = w->menuWidget() ? qobject_cast<QMenuBar*>(w->menuWidget()) : nullptr) {
    w->setMenuBar(nullptr);
    delete old;
  }
  drop_dead_actions(w->decor);
  w->decor.menu = menu_id;
  if (!table) {
    w->setMenuBar(new QMenuBar(w));
    w->menuBar()->hide();
    return;
  }
  auto* bar = new QMenuBar(w);
  for (const MenuItem& top : table->items) {
    if (top.items.empty() && !top.separator && top.id != 0) {
      // A command straight on the bar.
      adopt(w, top.id, top.enabled, top.checked, top.text);
      QAction* a = command_action(w, bar, top.id, draw::qt::text(top.text), top.checkable);
      a->setProperty("kit_menu_item", true);
      bar->addAction(a);
      apply(w, top.id);
      continue;
    }
    QMenu* m = bar->addMenu(draw::qt::text(top.text));
    if (top.id != 0) {
      adopt(w, top.id, top.enabled, top.checked, top.text);
      m->menuAction()->setProperty("kit_menu_item", true);
      w->decor.actions[top.id].push_back(m->menuAction());
      apply(w, top.id);
    }
    fill_menu(w, m, top.items);
  }
  w->setMenuBar(bar);
}

void WMenuToolbar(int toolbar_id, int row) {
  KitWindow* w = current_window("WMenuToolbar");
  if (!w) return;
  if (row < 1 || row > 2) {
    test::fail("WMenuToolbar: row " + std::to_string(row) + " is not 1 or 2");
    return;
  }
  const ToolbarResource* table = nullptr;
  if (toolbar_id != 0) {
    auto it = toolbar_tables().find(toolbar_id);
    if (it == toolbar_tables().end()) {
      test::fail("WMenuToolbar: no toolbar " + std::to_string(toolbar_id) + " is registered");
      return;
    }
    table = &it->second;
  }
  Decor& d = w->decor;
  const int r = row - 1;
  if (d.toolbars[r]) {
    if (r == 1) w->removeToolBarBreak(d.toolbars[r]);
    w->removeToolBar(d.toolbars[r]);
    delete d.toolbars[r].data();
  }
  drop_dead_actions(d);
  d.toolbar_ids[r] = toolbar_id;
  if (!table) return;
  auto* bar = new QToolBar(w);
  bar->setMovable(false);
  bar->setIconSize(QSize(table->button_size, table->button_size));
  for (const ToolbarButton& b : table->buttons) {
    if (b.separator) {
      bar->addSeparator();
      continue;
    }
    // A button of an id not in the menu starts enabled and unchecked.
    Decor::Command& c = d.commands[b.id];
    if (!c.button_known) {
      c.button_known = true;
      c.button_hidden = b.hidden;
    }
    QAction* a = command_action(w, bar, b.id, button_text(b), b.checkable);
    add_button(bar, a, b, table->button_size);
    if (table->keep_slots) {
      // An empty place of the button's size beside it stands in for it
      // while it is hidden.
      auto* place = new SlotPlace(bar);
      if (QWidget* button = bar->widgetForAction(a)) {
        place->hint = button->sizeHint();
        place->setMinimumSize(button->minimumSize());
        place->setSizePolicy(button->sizePolicy());
      }
      QAction* slot = bar->addWidget(place);
      slot->setProperty("kit_slot", true);
      d.actions[b.id].push_back(slot);
    }
    apply(w, b.id);
  }
  if (row == 1 && d.toolbars[1]) {
    // Row 1 goes above row 2, on a line of its own.
    w->removeToolBarBreak(d.toolbars[1]);
    w->insertToolBar(d.toolbars[1], bar);
    w->insertToolBarBreak(d.toolbars[1]);
  } else {
    w->addToolBar(Qt::TopToolBarArea, bar);
    if (row == 2) w->insertToolBarBreak(bar);
  }
  d.toolbars[r] = bar;
}

int WToolbarWidth(int toolbar_id) {
  ensure_started();
  auto it = toolbar_tables().find(toolbar_id);
  if (it == toolbar_tables().end()) return 0;
  const ToolbarResource& table = it->second;
  QToolBar bar;
  bar.setIconSize(QSize(table.button_size, table.button_size));
  for (const ToolbarButton& b : table.buttons) {
    if (b.separator) {
      bar.addSeparator();
      continue;
    }
    if (b.hidden && !table.keep_slots) continue;
    add_button(&bar, new QAction(button_text(b), &bar), b, table.button_size);
  }
  return bar.sizeHint().width();
}

int WMenuToolbarShown(int row) {
  ensure_started();
  KitWindow* w = window(state().current);
  if (!w || row < 1 || row > 2) return 0;
  return w->decor.toolbar_ids[row - 1];
}

void WMenuSetState(int id, int kind, int value) {
  KitWindow* w = current_window("WMenuSetState");
  if (!w) return;
  if (kind != ItemEnabled && kind != ItemChecked) {
    test::fail("WMenuSetState: item state kind " + std::to_string(kind) + " is not 1 or 2");
    return;
  }
  Decor::Command& c = w->decor.commands[id];
  const bool on = value != 0;
  bool& field = kind == ItemEnabled ? c.enabled : c.checked;
  if (field != on) {
    field = on;
    record_state(w->handle(), id, kind, on ? 1 : 0);
  }
  apply(w, id);
}

int WMenuGetState(int id, int kind) {
  ensure_started();
  KitWindow* w = window(state().current);
  if (!w) return kind == ItemEnabled ? 1 : 0;
  auto it = w->decor.commands.find(id);
  if (it == w->decor.commands.end()) return kind == ItemEnabled ? 1 : 0;
  return (kind == ItemEnabled ? it->second.enabled : it->second.checked) ? 1 : 0;
}

void WToolbarButtonShow(int id, bool shown) {
  KitWindow* w = current_window("WToolbarButtonShow");
  if (!w) return;
  Decor::Command& c = w->decor.commands[id];
  const bool changed = !c.button_known || c.button_hidden == shown;
  c.button_known = true;
  c.button_hidden = !shown;
  if (changed) record_state(w->handle(), id, ButtonShown, shown ? 1 : 0);
  apply(w, id);
}

bool WToolbarButtonShown(int id) {
  ensure_started();
  KitWindow* w = window(state().current);
  if (!w) return true;
  auto it = w->decor.commands.find(id);
  return it == w->decor.commands.end() || !it->second.button_hidden;
}

void WToolbarSetTooltip(int id, std::string_view tooltip) {
  KitWindow* w = current_window("WToolbarSetTooltip");
  if (!w) return;
  Decor::Command& c = w->decor.commands[id];
  c.tip = trim_right(tooltip);
  c.tip_set = true;
  apply(w, id);
}

std::string WToolbarButtonTooltip(int id) {
  ensure_started();
  KitWindow* w = window(state().current);
  if (!w) return {};
  auto it = w->decor.commands.find(id);
  if (it != w->decor.commands.end() && it->second.tip_set) return it->second.tip;
  auto a = w->decor.actions.find(id);
  if (a == w->decor.actions.end()) return {};
  for (const auto& act : a->second)
    if (act && !act->property("kit_menu_item").toBool()) return draw::qt::bytes(act->toolTip());
  return {};
}

void WMenuSetString(int id, std::string_view text) {
  KitWindow* w = current_window("WMenuSetString");
  if (!w) return;
  Decor::Command& c = w->decor.commands[id];
  c.text = trim_right(text);
  c.text_set = true;
  apply(w, id);
  test::Entry e;
  e.kind = test::Entry::Kind::MenuText;
  e.window = w->handle();
  e.id = id;
  e.text = c.text;
  record(std::move(e));
}

std::string WMenuGetString(int id) {
  ensure_started();
  KitWindow* w = window(state().current);
  if (!w) return {};
  auto it = w->decor.commands.find(id);
  return it == w->decor.commands.end() ? std::string() : it->second.text;
}

void WindowStatusBarParts(const std::vector<int>& widths) {
  KitWindow* w = current_window("WindowStatusBarParts");
  if (!w) return;
  w->decor.status_widths = widths;
  rebuild_status(w);
}

void WindowOutStatusBar(int part, std::string_view text) {
  KitWindow* w = current_window("WindowOutStatusBar");
  if (!w) return;
  Decor& d = w->decor;
  if (d.status_parts.empty()) rebuild_status(w);
  if (part < 1 || part > static_cast<int>(d.status_parts.size())) return;
  std::string t = trim_right(text);
  d.status_texts[part - 1] = t;
  if (QLabel* l = d.status_parts[part - 1]) static_cast<StatusPart*>(l)->set_full_text(draw::qt::text(t));
  test::Entry e;
  e.kind = test::Entry::Kind::StatusText;
  e.window = w->handle();
  e.id = part;
  e.text = std::move(t);
  record(std::move(e));
}

std::string WindowStatusBarText(int part) {
  ensure_started();
  KitWindow* w = window(state().current);
  if (!w || part < 1 || part > static_cast<int>(w->decor.status_texts.size())) return {};
  return w->decor.status_texts[part - 1];
}

void WCursorShape(int shape) {
  ensure_started();
  KitWindow* w = window(state().current);
  const Qt::CursorShape q = shape == CursorBusy ? Qt::WaitCursor : shape == CursorCross ? Qt::CrossCursor : Qt::ArrowCursor;
  if (w) w->setCursor(q);
  if (shape == CursorBusy)
    QApplication::setOverrideCursor(q);
  else
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

}  // namespace kit

namespace kit::test {

using namespace detail;

bool choose_command(int id, int handle) {
  ensure_started();
  KitWindow* w = window(handle);
  if (!w) return false;
  auto it = w->decor.actions.find(id);
  if (it == w->decor.actions.end()) return false;
  const bool shown = std::any_of(it->second.begin(), it->second.end(), [](const QPointer<QAction>& a) { return !a.isNull(); });
  if (!shown || !w->decor.commands[id].enabled) return false;
  WIN_MESSAGE m;
  m.win = handle;
  m.value1 = id;
  post(MenuSelect, m);
  return true;
}

int menu_state(int handle, int id, int kind) {
  const int keep = WindowCurrent();
  WindowSelect(handle);
  const int v = WMenuGetState(id, kind);
  WindowSelect(keep);
  return v;
}

std::string menu_text(int handle, int id) {
  const int keep = WindowCurrent();
  WindowSelect(handle);
  std::string t = WMenuGetString(id);
  WindowSelect(keep);
  return t;
}

std::string status_text(int handle, int part) {
  const int keep = WindowCurrent();
  WindowSelect(handle);
  std::string t = WindowStatusBarText(part);
  WindowSelect(keep);
  return t;
}

ToolbarButtonView toolbar_button(int handle, int row, int id) {
  ToolbarButtonView v;
  detail::pump(false);  // the toolbar laid out at the window's width
  KitWindow* w = detail::window(handle);
  if (!w || row < 1 || row > 2 || !w->decor.toolbars[row - 1]) return v;
  QToolBar* bar = w->decor.toolbars[row - 1];
  const auto& of_id = w->decor.actions[id];
  for (QAction* a : bar->actions()) {
    if (std::find(of_id.begin(), of_id.end(), a) == of_id.end() || a->property("kit_slot").toBool()) continue;
    v.found = true;
    if (QLayout* lay = bar->layout()) lay->activate();
    if (QWidget* button = bar->widgetForAction(a); button && a->isVisible() && button->isVisibleTo(bar)) v.left = button->x();
    v.tooltip = draw::qt::bytes(a->toolTip());
    const bool picture = !a->icon().isNull() && bar->toolButtonStyle() != Qt::ToolButtonTextOnly;
    const QColor back = bar->palette().color(QPalette::Window);
    v.background = draw::rgb(back.red(), back.green(), back.blue());
    if (picture) {
      QImage shown(bar->iconSize(), QImage::Format_RGB32);
      shown.fill(back);
      QPainter p(&shown);
      p.drawPixmap(0, 0, a->icon().pixmap(bar->iconSize()));
      p.end();
      v.picture = draw::qt::from_qimage(shown);
    }
    if (!picture || bar->toolButtonStyle() != Qt::ToolButtonIconOnly) v.text = draw::qt::bytes(a->text());
    return v;
  }
  return v;
}

int toolbar_shown(int handle, int row) {
  const int keep = WindowCurrent();
  WindowSelect(handle);
  const int t = WMenuToolbarShown(row);
  WindowSelect(keep);
  return t;
}

}  // namespace kit::test
