/*
 * Lets a program use one kit window as its console: lines are appended to a view-only editor, and
 * typed lines are read from the command line under it. The window is number 0 and is opened by the
 * placement code shared with the other main window. Writing and reading each select their window
 * first.
 */
#include "realwin_text.h"

#include <cctype>
#include <filesystem>

#include "kit.h"
#include "kit_internal.h"
#include "realwin_internal.h"

namespace realwin {

// The face is matched in lower case by part of its name, so "Courier New" is fixed; a face with
// none of the three words is proportional.
int select_font(std::string_view face, int /*size*/) {
  std::string f;
  for (char c : face) f += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const bool fixed = f.find("courier") != std::string::npos || f.find("mono") != std::string::npos ||
                     f.find("fixed") != std::string::npos;
  return fixed ? font_fixed : font_proportional;
}

int create_main_window(std::string_view title, int font, float left, float top, float width, float height) {
  detail::open_placed_main_window(title, left, top, width, height);
  kit::WEditFile("", kit::EditViewOnly | kit::EditCommandLine | kit::EditNoMenu,
                 font == font_fixed ? kit::FontFixed : kit::FontProportional);
  return 0;
}

void write_scroll_line(int window, std::string_view text) {
  // A program writes many lines a second while it works: the window's
  // events (a close through the frame among them) are handled now and then.
  kit::detail::ensure_started();
  kit::detail::pump_now_and_then();
  // Looked up after the pump, since the events handled there may have closed the window.
  if (!kit::detail::window(window)) return;
  kit::WindowSelect(window);
  kit::WEditPutTextPart(std::string(text) + "\n", kit::WInfoEditor(kit::EditTextLength) + 1);
}

bool read_scroll_line(int window, std::string& line) {
  line.clear();
  if (!kit::WindowHandleOpen(window)) return false;
  kit::WindowSelect(window);
  return kit::WEditReadInputLine(line);
}

int get_open_file_name(std::string_view title, std::string_view folder, std::string_view description,
                       std::string_view patterns, std::string& file) {
  if (!kit::WSelectFileOpen(title, folder, description, patterns, file)) return 0;
  const std::filesystem::path dir = std::filesystem::path(file).parent_path();
  std::error_code ec;
  // A failed folder change is ignored: the choice still counts and 1 is returned.
  if (!dir.empty()) std::filesystem::current_path(dir, ec);
  return 1;
}

}  // namespace realwin
