// The settings file (colours and level styles, the browser), the folder
// file with the last work folder and the launcher's settings, read only.
#include <filesystem>
#include <fstream>
#include <span>
#include <vector>

#include "BRTL_IO_Messages.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_bounds.h"
#include "brtl_env.h"
#include "brtl_remembered.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "gavotte.h"
#include "kit.h"
#include "brtl_units.h"

namespace gavotte {

namespace {

std::string env(std::string_view name) { return trim(strip(brtl::env::get(std::string(name)).value_or(""))); }
std::string join(const std::string& folder, std::string_view file) {
  return folder + shell.separator + std::string(file);
}

// The lines of a text file; `fault`, when given, says why the file was cut
// (a NUL byte, zeros at its end, a line past the bound).
std::vector<std::string> read_lines(const std::string& file, std::string* fault = nullptr) {
  std::vector<std::string> lines;
  // Only a file is read: a device or a FIFO in its place would give lines
  // without end.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(brtl::sys::to_path(file), ec)) return lines;
  brtl::units::InputFile in(brtl::sys::to_path(file));
  // The program's own settings and folder files, saved again (a save at
  // the window replaces them).
  std::string l;
  while (std::getline(in, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l.substr(0, std::min<std::size_t>(l.size(), 150)));
  }
  if (fault) *fault = in.fault();
  return lines;
}

int numbers(const std::string& line, std::array<int, 15>& iv) {
  std::array<float, 15> v{};
  int n = 0;
  BRTL_String_Utilities::GETNUM(line, v, iv, n);
  return n;
}

// The largest packed colour, red + 256 green + 65536 blue.
constexpr int max_packed_colour = 0xFFFFFF;

// A colour line of the settings file (background and foreground, a level
// of scheme 3) whose first `colours` numbers are packed colours, of `takes`
// numbers in all: what is wrong with it is added to
// `told` ("Error reading file NAME, line N: ..."), and the colours are
// taken (true) only when each is a whole number from 0 to
// max_packed_colour.  A line that is no line of numbers (a comment, a blank)
// gives its zeros as before; numbers past `takes` are said and left.
bool colour_line(const std::string& line, const std::string& file, std::size_t line_no, std::string_view what,
                 int colours, int takes, std::vector<std::string>& told) {
  if (!brtl::begins_like_number(line)) return true;
  const std::string place = "Error reading file " + file + ", line " + std::to_string(line_no) + ": ";
  if (const std::string why = BRTL_String_Utilities::number_refusal(line); !why.empty()) {
    told.push_back(place + why + "; its colours are not taken");
    return false;
  }
  std::array<float, 15> v{};
  std::array<int, 15> iv{};
  int n = 0;
  BRTL_String_Utilities::GETNUM(line, v, iv, n);
  for (int i = 0; i < colours && i < n; ++i)
    if (!brtl::bounds::whole(v[static_cast<std::size_t>(i)], 0, max_packed_colour)) {
      told.push_back(place + "the colour " + brtl::short_number(v[static_cast<std::size_t>(i)]) +
                     " is not a whole number from 0 to 16777215 (red + 256 green + 65536 blue); its colours are "
                     "not taken");
      return false;
    }
  if (const std::string more = brtl::bounds::numbers_after(line, takes); !more.empty())
    told.push_back(brtl::bounds::extra_numbers(file, static_cast<long long>(line_no), what, takes, more));
  return true;
}

// Saves one of the program's own files, kept for its next run: written
// beside the old file and put in its place, so that a failed write leaves
// the old one whole.  A folder that refuses writing (read-only) keeps
// nothing: said, the run's status kept; any other failure (a full disk) is
// the run's write fault, said in a box with the system's reason (or why a
// folder of it could not be made, `made`).
bool Save_Own_File(std::string_view noun, const std::string& file, const std::vector<std::string>& lines,
                   std::span<const brtl::units::TextPart> free, std::string_view what, std::string_view made = {}) {
  const std::filesystem::path target = brtl::sys::to_path(file);
  if (const std::string passed = brtl::sys::not_remembered(target, what); !passed.empty()) {
    BRTL_IO_Messages::Show_Warning_Message(passed);
    return false;
  }
  std::string text;
  for (const auto& l : lines) text.append(l).push_back('\n');
  std::string why;
  if (brtl::sys::replace_file(target, text, brtl::sys::Written::Data, free, &why)) return true;
  if (!made.empty()) why = made;
  brtl::units::note_write_failure(file, why);
  BRTL_IO_Messages::Show_Error_Message(std::string(noun) + " " + file + " cannot be written (" + why + ")");
  return false;
}

}  // namespace

std::string Settings_Path(bool for_writing, std::string_view variable) {
  if (shell.os_tag == "WIND") {
    const std::string folder = env(for_writing ? std::string_view("GAVOTTE") : variable);
    return folder.empty() ? "gavotte.set" : join(folder, "gavotte.set");
  }
  return join(join(env("HOME"), ".qxz"), "gavotte.set");
}

std::string Folder_File_Path() {
  if (shell.os_tag == "WIND") {
    std::string folder = env("ONDREL");
    if (folder.empty()) folder = env("GAVOTTE");
    return folder.empty() ? std::string() : join(folder, "gavotte.dir");
  }
  return join(env("HOME"), ".gavotte_dir");
}

std::string Launcher_File_Path() {
  if (shell.os_tag == "WIND") {
    std::string folder = env("ONDREL");
    if (folder.empty()) folder = env("GAVOTTE");
    return folder.empty() ? std::string() : join(folder, "tjqx.set");
  }
  return join(join(env("HOME"), ".qxz"), "tjqx.set");
}

void Apply_Palette() {
  if (palette.scheme == 1 || palette.scheme == 2) {
    for (int i = 0; i < 20; ++i) palette.colour[i] = Scheme_Colour(palette.scheme, i + 1);
  } else if (palette.scheme == 3) {
    palette.colour = palette.user;
  }
}

void Read_Settings(std::string_view variable) {
  const std::string path = Settings_Path(false, variable);
  shell.suite_folder = shell.os_tag == "WIND" ? env(variable) : brtl::env::get("ONDREL").value_or("");
  if (!brtl::units::regular_file(path)) return;
  std::string fault;
  const auto lines = read_lines(path, &fault);
  if (!fault.empty()) {
    // A damaged settings file is told and left as it is: the run goes on
    // with the default colours, and only a save from the colours dialog
    // writes the file again.
    BRTL_IO_Messages::Show_Error_Message(fault + "\rThe default settings are used");
    Apply_Palette();
    return;
  }
  std::size_t p = 0;
  auto next_data = [&](std::string& out) {
    while (p < lines.size()) {
      const std::string l = strip(lines[p++]);
      if (l.empty() || l[0] == '!') continue;
      out = l;
      return true;
    }
    return false;
  };
  std::array<int, 15> iv{};
  std::string line;
  // A colour that is no packed colour (not whole, out of range, a word
  // that is no number) keeps the colour held before; it and any numbers
  // past those a line takes are told in one box when the file is read.
  std::vector<std::string> told;
  if (next_data(line)) {
    numbers(line, iv);
    if (colour_line(line, path, p, "The background and foreground line", 2, 2, told)) {
      palette.background = iv[0];
      palette.foreground = iv[1];
    }
    if (next_data(line) && numbers(line, iv) == 1) palette.scheme = iv[0];
    if (palette.scheme >= 1 && palette.scheme <= 3) {
      for (int i = 0; i < 20 && p < lines.size(); ++i) {
        const std::string level = strip(lines[p++]);
        numbers(level, iv);
        if (palette.scheme == 3) {
          if (!colour_line(level, path, p, "A level line", 1, 3, told)) continue;
          palette.user[i] = iv[0];
          palette.style[i] = {iv[1], iv[2]};
          palette.user_set = true;
        } else {
          palette.style[i] = {iv[0], iv[1]};
        }
      }
    }
    if (shell.os_tag == "UNIX") {
      while (next_data(line)) {
        if (line.compare(0, 4, "Brow") == 0) {
          const auto eq = line.find('=');
          if (eq != std::string::npos) shell.browser = trim(strip(line.substr(eq + 1)));
          break;
        }
      }
    }
  }
  Apply_Palette();
  if (!told.empty()) {
    std::string text;
    for (const std::string& t : told) text += (text.empty() ? "" : "\r") + t;
    // As a damaged file is, the fault is the run's (status 1), told here.
    brtl::units::note_input_fault(told.front());
    BRTL_IO_Messages::Show_Error_Message(text);
    brtl::units::note_input_fault_told(text);
  }
}

void Write_Settings(std::string_view variable) {
  const std::string path = Settings_Path(true, variable);
  // Why a folder of the settings cannot be made (a link that loops in its
  // place) is said with the file that is not saved.
  std::string why;
  if (shell.os_tag == "UNIX") {
    std::error_code ec;
    std::filesystem::create_directories(brtl::sys::to_path(path).parent_path(), ec);
    if (ec) why = brtl::sys::to_path(path).parent_path().string() + ": " + ec.message();
  }
  namespace F = brtl::fmt;
  std::vector<std::string> L;
  std::vector<brtl::units::TextPart> browser;
  L.push_back("!---- Background /Foreground ----!");
  L.push_back(F::format_line("(2i20)", {palette.background, palette.foreground}));
  L.push_back("!---- Levels ----!");
  L.push_back(F::format_line("(i3)", {palette.scheme}));
  for (int i = 0; i < 20; ++i) {
    if (palette.scheme == 1 || palette.scheme == 2)
      L.push_back(F::format_line("(2i5)", {palette.style[i][0], palette.style[i][1]}));
    else if (palette.scheme == 3)
      L.push_back(F::format_line("(i15,2i5)", {palette.user[i], palette.style[i][0], palette.style[i][1]}));
  }
  if (shell.os_tag == "UNIX") {
    L.push_back("!---- Browser for Linux version ----!");
    std::string b = shell.browser;
    b.resize(150, ' ');
    L.push_back("  Browser = " + b);
    browser.push_back({static_cast<long long>(L.size()), 12});  // a program's name: free text
    L.push_back(" ");
  }
  Save_Own_File("The settings file", path, L, browser, "the colours and the browser", why);
}

void Keep_Work_Folder(std::string_view mode) {
  const bool writing = !mode.empty() && (mode[0] == 'w' || mode[0] == 'W');
  const std::string folder_file = Folder_File_Path();
  if (folder_file.empty()) return;
  if (writing) {
    const brtl::units::TextPart folder[] = {{1}};  // a folder's name: free text
    Save_Own_File("The file", folder_file, {trim(kit::IOsDirName())}, folder, "the work folder");
    return;
  }
  const std::string launcher = Launcher_File_Path();
  if (brtl::units::regular_file(launcher)) {
    for (const auto& l : read_lines(launcher)) {
      if (l.find("LastD") == std::string::npos) continue;
      const auto eq = l.find('=');
      if (eq == std::string::npos) continue;
      const std::string value = trim(strip(l.substr(eq + 1)));
      if (value.empty()) continue;
      shell.work_folder = value;
      kit::IOsDirChange(value);
      break;
    }
    return;
  }
  const auto lines = read_lines(folder_file);
  if (!lines.empty() && !trim(lines[0]).empty()) {
    shell.work_folder = trim(strip(lines[0]));
    kit::IOsDirChange(shell.work_folder);
  }
}

}  // namespace gavotte
