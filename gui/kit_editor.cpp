#include "kit_editor.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "kit_internal.h"
#include "brtl_units.h"

namespace kit {

using namespace detail;

namespace {

std::string read_file(std::string_view file) {
  brtl::units::InputFile in{std::string(file), std::ios::binary};
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  // A file that is no text (a NUL byte, a line without end) is not shown.
  return in.fault().empty() ? text.str() : std::string();
}

}  // namespace

void WEditFile(std::string_view file, int flags, int font) {
  ensure_started();
  KitWindow* w = window(state().current);
  if (!w) return;
  std::size_t n = file.size();
  while (n > 0 && file[n - 1] == ' ') --n;
  file = file.substr(0, n);
  w->load_editor(file.empty() ? std::string() : read_file(file), flags, font);
  pump(false);
}

void WEditPutTextPart(std::string_view text, int position) {
  ensure_started();
  KitWindow* w = window(state().current);
  if (!w || !w->editor()) return;
  std::size_t pos0 = position > 1 ? static_cast<std::size_t>(position - 1) : 0;
  w->insert_text(text, pos0);
  test::Entry e;
  e.kind = test::Entry::Kind::EditText;
  e.window = w->handle();
  e.title = w->title();
  e.text = std::string(text);
  record(std::move(e));
  pump_now_and_then();  // the line shows while the program goes on working
}

int WInfoEditor(int item) {
  ensure_started();
  KitWindow* w = window(state().current);
  if (item != EditTextLength || !w || !w->editor()) return 0;
  return static_cast<int>(w->editor()->text.size());
}

}  // namespace kit
