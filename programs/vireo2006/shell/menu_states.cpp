/*
 * Keeps one process-wide record of command states, toolbars, status texts and mouse flags. Setters
 * store the value first and then pass it to the matching sink callback if one is set; getters read
 * the record alone, so the program also works with no window attached.
 */
#include "shell/menu_states.h"

#include <map>

namespace vireo2006::menu {
namespace {
struct Item {
  bool enabled = true;
  bool checked = false;
  std::string text;
};
struct State {
  std::map<int, Item> items;
  std::array<int, 2> toolbars{0, 0};
  int toolbar_changes = 0;
  std::array<std::string, 5> status;
  std::array<bool, 3> mouse{false, false, false};
  Sink sink;
};
State& st() {
  static State s;
  return s;
}
}  // namespace

void set_enabled(int id, bool on) {
  // The first write to an id creates its entry with the defaults, so checking a new item leaves it
  // enabled.
  st().items[id].enabled = on;
  if (st().sink.command) st().sink.command(id, 1, on ? 1 : 0, {});
}
void set_checked(int id, bool on) {
  st().items[id].checked = on;
  if (st().sink.command) st().sink.command(id, 2, on ? 1 : 0, {});
}
void set_text(int id, std::string_view t) {
  st().items[id].text = std::string(t);
  if (st().sink.command) st().sink.command(id, 3, 0, t);
}
bool enabled(int id) {
  auto it = st().items.find(id);
  // Looking up with find keeps a query from adding an entry.
  return it == st().items.end() || it->second.enabled;
}
bool checked(int id) {
  auto it = st().items.find(id);
  return it != st().items.end() && it->second.checked;
}
std::string text(int id) {
  auto it = st().items.find(id);
  return it == st().items.end() ? std::string() : it->second.text;
}

void set_toolbars(int main, int second) {
  st().toolbars = {main, second};
  ++st().toolbar_changes;
  if (st().sink.toolbars) st().sink.toolbars(main, second);
}
std::array<int, 2> toolbars() { return st().toolbars; }
int toolbar_changes() { return st().toolbar_changes; }

void set_status(int part, std::string_view text) {
  // Parts 1 to 5 map to indexes 0 to 4; another number is dropped before it reaches the sink.
  if (part < 1 || part > 5) return;
  st().status[static_cast<std::size_t>(part - 1)] = std::string(text);
  if (st().sink.status) st().sink.status(part, text);
}
std::string status(int part) {
  return part >= 1 && part <= 5 ? st().status[static_cast<std::size_t>(part - 1)] : std::string();
}

void set_mouse(bool pressed, bool released, bool moved) {
  st().mouse = {pressed, released, moved};
  if (st().sink.mouse) st().sink.mouse(pressed, released, moved);
}
std::array<bool, 3> mouse() { return st().mouse; }

void reset() {
  // The sink is saved across the wipe, so the window stays connected, though it is not told of the
  // reset.
  const Sink keep = st().sink;
  st() = State{};
  st().sink = keep;
}
void set_sink(const Sink& s) { st().sink = s; }

}  // namespace vireo2006::menu
