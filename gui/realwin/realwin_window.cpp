// The main window of the second GUI kit over the kit of gui/.

#include "realwin_window.h"
#include "realwin_draw.h"

#include <ctime>
#include <filesystem>
#include <map>
#include <system_error>

#include "brtl_system.h"
#include "brtl_text.h"
#include "kit.h"
#include "kit_draw.h"
#include "kit_input.h"
#include "realwin_internal.h"

namespace realwin {

namespace {

// Kit resource numbers of the main window's tables and of the item-list
// dialog (one shown at a time).
constexpr int menu_resource = 29001;
// The array number is added to this base, so array 1 is registered as 29101.
constexpr int toolbar_resource_base = 29100;
constexpr int item_dialog = 29900;
// Keys of submenus and separators lie above every command id.
constexpr int first_own_key = 1'000'000;

// What the main window's functions share: create_main_window fills it, realwin_loop runs on it,
// and the menu and toolbar updates look up their keys and states in it.
struct MainState {
  PaintProc paint;
  CloseProc close;
  bool open = false;
  // Counts up through nested menus, and starts again with each new main window.
  int next_key = first_own_key;
  std::map<int, bool> is_command;  // key -> it is a command (not a submenu or separator)
  // Button states of each toolbar array (its number), kept while another
  // array is shown: a button id may be on both.
  struct Button {
    int state = button_shown;
    std::string tooltip;
  };
  // Outer key: the array number; inner key: the button id.
  std::map<int, std::map<int, Button>> buttons;
  int toolbar = 0;  // the array shown
};

MainState& main_state() {
  static MainState s;
  return s;
}

// Converts one menu level and calls itself for submenus. The key given to each item is written
// back into the caller's items, because update_menu_item finds the kit's entry by it; a copy of an
// item made before this call still lacks its key.
std::vector<kit::MenuItem> kit_items(std::vector<MenuItem>& items) {
  MainState& s = main_state();
  std::vector<kit::MenuItem> out;
  for (MenuItem& it : items) {
    kit::MenuItem k;
    if ((it.state & item_separator) != 0) {
      // In a menu that begins with a separator and then a submenu, the separator gets 1000000 and
      // the submenu 1000001.
      it.key = s.next_key++;
      s.is_command[it.key] = false;
      k.separator = true;
      out.push_back(std::move(k));
      continue;
    }
    k.text = std::string(brtl::trim_right(it.label));
    k.hint = std::string(brtl::trim_right(it.hint));
    k.enabled = (it.state & item_greyed) == 0;
    k.checked = (it.state & item_checked) != 0;
    if (!it.items.empty()) {
      // The submenu takes its key before its own items are converted, so keys rise in reading
      // order.
      it.key = s.next_key++;
      s.is_command[it.key] = false;
      k.id = it.key;
      k.items = kit_items(it.items);
    } else {
      // A command keeps its own id as key, so the value that comes back with a menu message can go
      // to the control routine unchanged.
      it.key = it.id;
      s.is_command[it.key] = true;
      k.id = it.id;
      k.checkable = true;
    }
    out.push_back(std::move(k));
  }
  return out;
}

kit::ToolbarResource kit_toolbar(int number, const std::vector<ToolItem>& items) {
  kit::ToolbarResource t;
  t.id = toolbar_resource_base + number;
  t.button_size = 24;
  // A hidden button leaves no room: the buttons after it close up, so that
  // the last ones stay in the window rather than behind the overflow arrow.
  t.keep_slots = false;
  for (const ToolItem& it : items) {
    kit::ToolbarButton b;
    // A separator carries no id, and set_toolbar keeps no state for it.
    if (it.style == 1) {
      b.separator = true;
    } else {
      b.id = it.id;
      b.tooltip = std::string(brtl::trim_right(it.tooltip));
      // The small standard set by its 1-based index (the first kit's standard
      // icons are in that order); a named bitmap shows a short label.
      if (it.standard_image >= 1 && it.standard_image <= static_cast<int>(kit::StandardIcon::Print))
        b.standard = static_cast<kit::StandardIcon>(it.standard_image);
      b.draw = it.picture;
      // Standard image 5 gets the label "S5"; without a standard image the label is the first
      // three characters of the bitmap name.
      b.label = it.standard_image > 0 ? "S" + std::to_string(it.standard_image) : it.bitmap.substr(0, 3);
      b.hidden = it.state == button_hidden;
    }
    t.buttons.push_back(std::move(b));
  }
  return t;
}

// What a status part shows now: its text, or for the indicator kinds the
// date, the time (hours and minutes) or the name of a lock key that is on
// (blank when it is off).
std::string status_part_text(const StatusItem& item) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char b[32] = {};
  switch (item.kind) {
    case StatusKind::date: std::strftime(b, sizeof b, "%d/%m/%Y", &tm); return b;
    case StatusKind::time: std::strftime(b, sizeof b, "%H:%M", &tm); return b;
    case StatusKind::num_lock: return kit::WKeyboardLocks().num ? "NUM" : " ";
    case StatusKind::caps_lock: return kit::WKeyboardLocks().caps ? "CAPS" : " ";
    case StatusKind::text: break;
  }
  return item.text.empty() ? " " : item.text;
}

// The layout shown and the texts of its parts, so that the indicators are
// written again only when they change.
struct ShownStatus {
  // The two vectors run in step: texts[i] is what was last written to the part of items[i].
  std::vector<StatusItem> items;
  std::vector<std::string> texts;
};
ShownStatus& shown_status() {
  static ShownStatus s;
  return s;
}

// Status parts in hundredths of a per cent; the indicator kinds show their
// values at once.
void show_status(const std::vector<StatusItem>& status) {
  std::vector<int> widths;
  // A width of 0.25 becomes 2500; the added half rounds to the nearest whole number instead of
  // cutting off.
  for (const StatusItem& s : status) widths.push_back(static_cast<int>(s.width * 10000.0f + 0.5f));
  kit::WindowSelect(0);
  kit::WindowStatusBarParts(widths);
  ShownStatus& shown = shown_status();
  shown.items = status;
  shown.texts.clear();
  for (std::size_t i = 0; i < status.size(); ++i) {
    shown.texts.push_back(status_part_text(status[i]));
    // Parts are numbered from 1 in the kit, while the vectors count from 0.
    kit::WindowOutStatusBar(static_cast<int>(i) + 1, shown.texts.back());
  }
}

// The date, time and lock parts brought up to date (after each message of
// the loop: a minute passed, a lock key pressed).
void refresh_status_indicators() {
  ShownStatus& shown = shown_status();
  if (!kit::WindowHandleOpen(0)) return;
  for (std::size_t i = 0; i < shown.items.size() && i < shown.texts.size(); ++i) {
    // Plain text parts change only through show_status, so there is nothing to compare.
    if (shown.items[i].kind == StatusKind::text) continue;
    std::string t = status_part_text(shown.items[i]);
    // The time part, for example, is written once when "10:41" turns into "10:42" and skipped for
    // the messages in between.
    if (t == shown.texts[i]) continue;
    kit::WindowSelect(0);
    kit::WindowOutStatusBar(static_cast<int>(i) + 1, t);
    shown.texts[i] = std::move(t);
  }
}

}  // namespace

void initialize_realwin() { kit::WInitialise(); }

// Written when the main window is opened and read by get_rect, which reports it as the window's
// rectangle.
detail::Placement& detail::main_placement() {
  static Placement p;
  return p;
}

void detail::open_placed_main_window(std::string_view title, float left, float top, float width, float height) {
  // Needed here as well as in the callers, since the text window's create_main_window comes
  // straight here and the screen size is asked for next.
  kit::WInitialise();
  const float sw = static_cast<float>(kit::WInfoScreen(kit::ScreenWidth));
  const float sh = static_cast<float>(kit::WInfoScreen(kit::ScreenHeight));
  // Fractions become whole pixels, cut off towards zero: left 0.25 on a screen 1920 wide gives x
  // 480.
  main_placement() = {static_cast<int>(left * sw), static_cast<int>(top * sh), static_cast<int>(width * sw),
                      static_cast<int>(height * sh)};
  const Placement& p = main_placement();
  kit::WindowOpen({.x = p.x, .y = p.y, .width = p.width, .height = p.height, .title = std::string(title)});
  kit::WindowSelect(0);
}

MenuItem set_menu_item(std::string_view label, std::string_view hint, int id, int state,
                       std::vector<MenuItem> items) {
  // The final 0 is the key, meaning "not in a menu yet"; kit_items sets it, and update_menu_item
  // ignores an item that still has 0.
  return MenuItem{std::string(label), std::string(hint), id, state, std::move(items), 0};
}

// The order matters: the menu is registered before the window opens and attached after it, and the
// toolbar and status bar come last because they act on an open window. The handle returned is 0,
// the number by which the other functions address the main window.
int create_main_window(std::string_view title, std::vector<MenuItem>& menu, const std::vector<StatusItem>& status,
                       const std::vector<ToolItem>& toolbar, float left, float top, float width, float height,
                       PaintProc paint, CloseProc close) {
  kit::WInitialise();
  MainState& s = main_state();
  s.paint = std::move(paint);
  s.close = std::move(close);
  s.next_key = first_own_key;
  s.is_command.clear();
  // With no kept states, set_toolbar below takes them from the items given rather than from an
  // earlier window.
  s.buttons.clear();
  kit::WMenuRegister({menu_resource, kit_items(menu)});
  detail::open_placed_main_window(title, left, top, width, height);
  kit::WMenu(menu_resource);
  set_toolbar(1, toolbar);
  show_status(status);
  // Set before the first paint, so that close_main_window and repaint_main already work when
  // called from the paint routine.
  s.open = true;
  if (s.paint) s.paint(0);
  return 0;
}

void close_main_window() {
  MainState& s = main_state();
  if (!s.open) return;
  // This also ends realwin_loop at its next test. A second call finds the flag cleared and does
  // nothing.
  s.open = false;
  if (kit::WindowHandleOpen(0)) kit::WindowClose();
}

bool realwin_knows_command(int) { return false; }

void detail::repaint_main() {
  MainState& s = main_state();
  // The paint routine is called directly here, without first trying the recorded picture as the
  // loop's Expose case does.
  if (s.open && s.paint && kit::WindowHandleOpen(0)) s.paint(0);
}

// Takes messages one at a time until the window is closed, by the program or by the user. Only
// messages for window 0 are acted on; those of other windows are dropped.
void realwin_loop(const ControlProc& control) {
  MainState& s = main_state();
  // Both are tested in every round, because the routines called below may close the window.
  while (s.open && kit::WindowHandleOpen(0)) {
    int itype = kit::NoMessage;
    kit::WIN_MESSAGE msg;
    kit::WMessage(itype, msg);
    // Done before the message is sorted, so that a message nobody uses still brings the clock and
    // lock parts up to date.
    refresh_status_indicators();
    switch (itype) {
      case kit::NoMessage:
        // Test mode with nothing queued: the run is over.
        if (kit::WTestMode()) close_main_window();
        break;
      // Choices from pop_up_menu arrive here too, when it was called for window 0 without the
      // return flag.
      case kit::MenuSelect:
        if (msg.win == 0 && control) control(msg.value1);
        break;
      case kit::Expose:
        // The recorded picture is replayed if there is one; the paint routine runs only when the
        // replay reports false.
        if (msg.win == 0 && !replay_recorded_picture() && s.paint) s.paint(0);
        break;
      case kit::MouseButDown:
      case kit::MouseButUp:
      case kit::MouseMove:
        if (msg.win == 0) deliver_mouse(itype, msg.value1, msg.x, msg.y);
        break;
      case kit::CloseRequest:
        // The close routine can refuse by returning 0. Without a routine the window closes at
        // once.
        if (msg.win == 0 && (!s.close || s.close(0) != 0)) close_main_window();
        break;
      default:
        break;
    }
  }
  // The window may have gone without close_main_window; clearing the flag keeps repaint_main from
  // painting after the loop.
  s.open = false;
}

// Changes the menu shown but not item.state, which the caller keeps. The item must be one that
// went through kit_items, since its key is what finds the entry.
void update_menu_item(const MenuItem& item, int state) {
  if (item.key == 0 || (item.state & item_separator) != 0 || !kit::WindowHandleOpen(0)) return;
  kit::WindowSelect(0);
  kit::WMenuSetState(item.key, kit::ItemEnabled, (state & item_greyed) == 0 ? 1 : 0);
  // Only commands were made checkable in kit_items, so a submenu takes just the enabled state.
  if (main_state().is_command[item.key]) kit::WMenuSetState(item.key, kit::ItemChecked, (state & item_checked) != 0 ? 1 : 0);
}

// Acts on the array shown only: a button with the same id on another array keeps its own state. A
// null tooltip leaves the old one.
void update_toolbar_item(int id, int state, const std::string* tooltip) {
  MainState& s = main_state();
  auto& shown = s.buttons[s.toolbar];
  auto it = shown.find(id);
  if (it == shown.end()) return;  // not on the toolbar shown
  it->second.state = state;
  if (tooltip) it->second.tooltip = *tooltip;
  // The new state is already stored at this point, so it is kept even when no window is open to
  // show it.
  if (!kit::WindowHandleOpen(0)) return;
  kit::WindowSelect(0);
  kit::WToolbarButtonShow(id, state != button_hidden);
  if (tooltip) kit::WToolbarSetTooltip(id, *tooltip);
}

// Shows an array and brings back its button states. If button 7 of array 1 was hidden and array 2
// shown meanwhile, showing array 1 again leaves button 7 hidden, whatever state the items passed
// in give it.
void set_toolbar(int number, const std::vector<ToolItem>& toolbar) {
  MainState& s = main_state();
  kit::WToolbarRegister(kit_toolbar(number, toolbar));
  auto& states = s.buttons[number];
  // Filled only the first time an array is shown; later calls keep what update_toolbar_item
  // stored.
  if (states.empty())
    for (const ToolItem& it : toolbar)
      if (it.style != 1) states[it.id] = {it.state, std::string(brtl::trim_right(it.tooltip))};
  s.toolbar = number;
  if (!kit::WindowHandleOpen(0)) return;
  kit::WindowSelect(0);
  kit::WMenuToolbar(toolbar_resource_base + number, 1);
  // The resource was registered with the states of the items, so the kept states are applied over
  // it.
  for (const auto& [id, b] : states) {
    kit::WToolbarButtonShow(id, b.state != button_hidden);
    kit::WToolbarSetTooltip(id, b.tooltip);
  }
}

// For an id that is not on the array shown the result is 0 and `tooltip` is left untouched.
int toolbar_item_state(int id, std::string* tooltip) {
  MainState& s = main_state();
  auto& shown = s.buttons[s.toolbar];
  auto it = shown.find(id);
  if (it == shown.end()) return 0;
  if (tooltip) *tooltip = it->second.tooltip;
  return it->second.state;
}

void set_status_bar(const std::vector<StatusItem>& status) {
  // With no window open the call has no effect, and the remembered layout stays as it was.
  if (kit::WindowHandleOpen(0)) show_status(status);
}

void start_autopaint(int background) {
  // Comes before the window test, so the old picture is dropped even when there is nothing to
  // clear.
  detail::forget_recorded_picture();
  if (!kit::WindowHandleOpen(0)) return;
  kit::IGrSelect(kit::GrWindow, 0);
  kit::IGrArea(0.0f, 0.0f, 1.0f, 1.0f);
  // Sets the coordinates of the whole window to run from 0 to 1 both ways.
  kit::IGrUnits(0.0f, 0.0f, 1.0f, 1.0f);
  kit::IGrBackgroundColourN(background);
  kit::IGrAreaClear();
}

// Draws text centred on x, with all sizes given as fractions of the window.
void write_text(std::string_view text, float x, float y, float height, bool italic, int colour) {
  if (!kit::WindowHandleOpen(0)) return;
  kit::IGrSelect(kit::GrWindow, 0);
  kit::IGrUnits(0.0f, 0.0f, 1.0f, 1.0f);
  kit::IGrColourN(colour);
  // The character width follows from the height: a height of 0.04 gives a width of 0.018.
  kit::WGrTextFont(102, italic ? 2 : 0, height * 0.45f, height);
  kit::IGrCharJustify(draw::JustCentre);
  // The caller's y runs opposite to the kit's, so 0.1 is passed on as 0.9.
  kit::IGrCharOut(x, 1.0f - y, text);
}

int message_box(std::string_view text, std::string_view title, int style) {
  // Style 36 asks a yes/no question: the kit's answer 1 is returned as 6, and anything else as 7.
  if (style == 36) {
    kit::WMessageBox(kit::YesNo, kit::QuestionIcon, 1, text, title);
    return kit::WInfoDialog(kit::ExitButtonCommon) == 1 ? 6 : 7;
  }
  // Every other style shows one OK button and returns 1; only 48 changes the icon.
  kit::WMessageBox(kit::OKOnly, style == 48 ? kit::ExclamationIcon : kit::InformationIcon, 1, text, title);
  return 1;
}

namespace {

bool file_dialog(std::string& file, std::string_view title, std::string_view folder, std::string_view filters,
                 int flags) {
  std::string answer = std::string(brtl::trim(file));
  // The folder is used only when no file is given; a file name passed in decides the starting
  // place by itself.
  if (answer.empty() && !brtl::trim(folder).empty()) {
    std::filesystem::path f(std::string(brtl::trim(folder)));
    // Joining with an empty name adds the closing separator, so "data" becomes "data/" and reads
    // as a folder, not a file.
    answer = (f / "").string();
  }
  // When the dialog gives no choice, `file` keeps what the caller passed in.
  if (!kit::WSelectFile(filters, flags | kit::DirChange, answer, title)) return false;
  file = answer;
  return true;
}

}  // namespace

bool get_open_file_name(std::string& file, std::string_view title, std::string_view folder,
                        std::string_view filters, bool must_exist) {
  return file_dialog(file, title, folder, filters, must_exist ? kit::MustExist : kit::PromptOn);
}

bool get_save_file_name(std::string& file, std::string_view title, std::string_view folder,
                        std::string_view filters) {
  return file_dialog(file, title, folder, filters, kit::SaveDialog | kit::PromptOn);
}

namespace {

// Opens a child window with an empty view-only editor; `extra` adds editor flags such as the input
// line.
int open_text_window(const kit::ChildWindow& spec, int extra = 0) {
  int handle = 0;
  kit::WindowOpenChild(handle, spec);
  kit::WindowSelect(handle);
  kit::WEditFile("", kit::EditViewOnly | kit::EditNoMenu | kit::EditNoWrap | extra, kit::FontFixed);
  // Window 0 is selected again, so that opening a text window does not redirect the caller's next
  // output.
  kit::WindowSelect(0);
  return handle;
}

}  // namespace

int create_text_window(std::string_view title) { return open_text_window({.title = std::string(title)}); }

int create_text_window(std::string_view title, float left, float top, float width, float height) {
  const float sw = static_cast<float>(kit::WInfoScreen(kit::ScreenWidth));
  const float sh = static_cast<float>(kit::WInfoScreen(kit::ScreenHeight));
  return open_text_window({.x = static_cast<int>(left * sw),
                           .y = static_cast<int>(top * sh),
                           .width = static_cast<int>(width * sw),
                           .height = static_cast<int>(height * sh),
                           .title = std::string(title)});
}

int create_input_text_window(std::string_view title) {
  return open_text_window({.title = std::string(title)}, kit::EditCommandLine);
}

// Handle 0, the main window, gives false here, and so destroy_window leaves it alone.
bool window_exists(int handle) { return handle > 0 && (detail::is_modeless(handle) || kit::WindowHandleOpen(handle)); }

void destroy_window(int handle) {
  // Modeless windows are tested first because they are kit dialogs and are closed by another call
  // than child windows.
  if (detail::is_modeless(handle))
    detail::close_modeless(handle);
  else if (window_exists(handle))
    kit::WindowCloseChild(handle);
}

void set_dialog_item(std::vector<DialogItem>& items, int kind, std::string_view text, int value,
                     std::vector<std::string> list) {
  items.push_back(DialogItem{kind, std::string(text), value, std::move(list)});
}

// Builds a dialog from the items, shows it and reads the fields back into the same items. The
// fields are read whichever button ended the dialog, so a caller that offers a cancel button must
// go by the result. The result is the value of the pressed button, or 0 when no button item
// matches.
int dialog_box(std::string_view title, std::vector<DialogItem>& items) {
  kit::DialogResource d;
  d.id = item_dialog;
  d.title = std::string(title);
  for (std::size_t i = 0; i < items.size(); ++i) {
    kit::Field f;
    // Field ids are the item's place counted from 1; filling and reading below rely on the same
    // rule.
    f.id = static_cast<int>(i) + 1;
    f.text = items[i].text;
    switch (items[i].kind) {
      case 1: f.kind = kit::FieldKind::PushButton; break;
      case 6: f.kind = kit::FieldKind::CheckBox; break;
      case 7:
        f.kind = kit::FieldKind::Radio;
        // A run of radio buttons is one group.
        f.group = (i > 0 && items[i - 1].kind == 7) ? d.fields.back().group : f.id;
        break;
      // For the input kinds and the list, `text` is not a caption; the input kinds get it as their
      // starting value once the dialog is loaded.
      case 11: f.kind = kit::FieldKind::String; f.text.clear(); break;
      case 12: f.kind = kit::FieldKind::Integer; f.text.clear(); break;
      case 15: f.kind = kit::FieldKind::Real; f.text.clear(); break;
      case 16: f.kind = kit::FieldKind::List; f.text.clear(); break;
      case 20: f.kind = kit::FieldKind::Group; break;
      default: f.kind = kit::FieldKind::Label; break;
    }
    d.fields.push_back(std::move(f));
  }
  kit::WDialogRegister(d);
  kit::WDialogLoad(item_dialog);
  // The starting values are put in after loading and before showing.
  for (std::size_t i = 0; i < items.size(); ++i) {
    const int id = static_cast<int>(i) + 1;
    const DialogItem& it = items[i];
    switch (it.kind) {
      case 6: kit::WDialogPutCheckBox(id, it.value != 0 ? 1 : 0); break;
      case 7: if (it.value != 0) kit::WDialogPutRadioButton(id); break;
      case 11: case 12: case 15: kit::WDialogPutString(id, it.text); break;
      case 16: kit::WDialogPutMenu(id, it.list, it.value); break;
      default: break;
    }
  }
  kit::WDialogShow(-1, -1, 0, kit::Modal);
  const int pressed = kit::WInfoDialog(kit::ExitButton);
  int result = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const int id = static_cast<int>(i) + 1;
    DialogItem& it = items[i];
    switch (it.kind) {
      case 1: if (id == pressed) result = it.value; break;
      case 6: kit::WDialogGetCheckBox(id, it.value); break;
      case 7: {
        int n = 0;
        // The group number is the id of the first radio button in the run.
        const int first = d.fields[i].group;
        kit::WDialogGetRadioButton(first, n);
        // With radio buttons on ids 3, 4 and 5 the group is 3; if the second is on, n is 2, and
        // only id 4 fits, as 4 - 3 + 1 = 2. The others are set to 0.
        it.value = (n == id - first + 1) ? 1 : 0;
        break;
      }
      case 11: case 12: case 15: kit::WDialogGetString(id, it.text); break;
      case 16: kit::WDialogGetMenu(id, it.value); break;
      default: break;
    }
  }
  // Unloaded only after every field has been read.
  kit::WDialogUnload(item_dialog);
  return result;
}

bool copy_file(std::string_view from, std::string_view to) {
  return brtl::sys::copy_file(brtl::sys::to_path(from), brtl::sys::to_path(to));
}

bool delete_file(std::string_view name) {
  std::error_code ec;
  // Also false when there was no such file, since nothing was removed.
  return std::filesystem::remove(std::string(name), ec) && !ec;
}

bool spawn(const std::vector<std::string>& argv, std::string_view folder) {
  if (argv.empty()) return false;
  // Started without the flag for waiting, and a failure is reported; the overload below lets the
  // caller choose both.
  return kit::IOsCommand(argv, kit::ProcReportFailure, folder);
}

bool spawn(const std::vector<std::string>& argv, std::string_view folder, bool wait, bool report) {
  if (argv.empty()) return false;
  return kit::IOsCommand(argv, (wait ? kit::ProcBlocked : 0) | (report ? kit::ProcReportFailure : 0), folder);
}

}  // namespace realwin
