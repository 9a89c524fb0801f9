/*
 * Shows a menu as a modal dialog with a list, an OK and a Cancel button, and turns the selected
 * line into an answer. One call builds, fills, shows, reads and unloads the dialog. The choice is
 * checked against the items, then either returned as a number or posted as a menu message, which
 * realwin_loop hands to the control routine when it is for window 0. Tests queue their choice
 * beforehand under the same dialog number.
 */
#include "realwin_popup.h"

#include <algorithm>
#include <string>

#include "kit.h"
#include "kit_test.h"
#include "realwin_internal.h"

namespace realwin {

namespace {

constexpr int list_field = 3, ok_button = 1, cancel_button = 2;

// An item that opens a submenu cannot be chosen either.
bool choosable(const MenuItem& m) { return (m.state & (item_separator | item_greyed)) == 0 && m.items.empty(); }

}  // namespace

ScreenRect get_rect(int window) {
  ScreenRect r;
  // The rectangle is the placement recorded at opening, given only while window 0 is open.
  if (window != 0 || !kit::WindowHandleOpen(0)) return r;
  const detail::Placement& p = detail::main_placement();
  r.left = p.x, r.top = p.y, r.right = p.x + p.width, r.bottom = p.y + p.height;
  return r;
}

int pop_up_menu(const std::vector<MenuItem>& items, int window, ScreenPoint position, int flags, int count) {
  // A count of 8 with 5 items gives 5; a negative count gives 0.
  const int n = std::clamp(count, 0, static_cast<int>(items.size()));
  if (n == 0) return 0;
  // The menu stands as a small modal list at the point: its OK takes the
  // selected line.
  kit::DialogResource d;
  d.id = pop_up_menu_dialog;
  d.title = " ";
  kit::Field list;
  list.id = list_field;
  list.kind = kit::FieldKind::List;
  d.fields.push_back(list);
  kit::Field ok;
  ok.id = ok_button;
  ok.kind = kit::FieldKind::PushButton;
  ok.text = "OK";
  d.fields.push_back(ok);
  kit::Field cancel;
  cancel.id = cancel_button;
  cancel.kind = kit::FieldKind::PushButton;
  cancel.text = "Cancel";
  d.fields.push_back(cancel);
  kit::WDialogRegister(d);
  kit::WDialogLoad(pop_up_menu_dialog);
  std::vector<std::string> texts;
  for (int i = 0; i < n; ++i) texts.push_back(items[static_cast<std::size_t>(i)].label);
  kit::WDialogPutMenu(list_field, texts, 1);
  kit::WDialogShow(std::max(position.x, 0), std::max(position.y, 0), list_field, kit::Modal);
  int chosen = 0;
  // Without OK the choice stays 0, which the range check below turns into "dismissed".
  if (kit::WInfoDialog(kit::ExitButton) == ok_button) kit::WDialogGetMenu(list_field, chosen);
  kit::WDialogUnload(pop_up_menu_dialog);
  if (chosen < 1 || chosen > n || !choosable(items[static_cast<std::size_t>(chosen - 1)])) return 0;
  if ((flags & pop_up_return_choice) != 0) return chosen;
  const int id = items[static_cast<std::size_t>(chosen - 1)].id;
  // An item with id 0 posts nothing.
  if (id != 0) {
    kit::WIN_MESSAGE m;
    m.win = window;
    m.value1 = id;
    kit::test::post_message(kit::MenuSelect, m);
  }
  return 0;
}

void queue_pop_up_choice(int item) {
  if (item <= 0)
    kit::test::queue_dialog(pop_up_menu_dialog, {}, cancel_button);
  else
    kit::test::queue_dialog(pop_up_menu_dialog, {{list_field, std::to_string(item)}}, ok_button);
}

}  // namespace realwin
