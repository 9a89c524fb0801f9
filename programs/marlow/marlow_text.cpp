// The line writer and the small text routines every stage uses.
#include <cstdio>
#include <optional>

#include "brtl_stop.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "brtl_write_reason.h"
#include "marlow.h"

namespace marlow {

RunState run;
Settings settings;
Solution solution;

void write_text_line(int unit, const std::string& text) {
  int u = unit == u_console ? brtl::units::stdout_unit : unit;
  if (u != brtl::units::stdout_unit && !brtl::units::is_connected(u)) return;
  brtl::units::write_line(u, brtl::trim_right(text));
}

void write_to(std::initializer_list<int> units, const std::string& text) {
  for (int u : units) write_text_line(u, text);
}

void write_title_to(std::initializer_list<int> units, const std::string& title) {
  for (int unit : units) {
    const int u = unit == u_console ? brtl::units::stdout_unit : unit;
    if (u != brtl::units::stdout_unit && !brtl::units::is_connected(u)) continue;
    brtl::units::write_text_line(u, brtl::trim_right(title));
  }
}

void write_fmt(std::initializer_list<int> units, const char* fmt, std::initializer_list<brtl::fmt::Arg> args) {
  auto lines = brtl::fmt::format(fmt, args);
  for (int u : units)
    for (auto& l : lines) write_text_line(u, l);
}

void split_file_name(const std::string& full, std::string& base, std::string& folder) {
  std::string name(brtl::trim(full));
  // Both separators cut the folder off: names may come from either system.
  std::size_t cut = name.find_last_of("/\\");
  folder = cut == std::string::npos ? std::string() : name.substr(0, cut + 1);
  base = cut == std::string::npos ? name : name.substr(cut + 1);
  if (!base.empty() && base.back() == '"') base.pop_back();
  if (!base.empty() && base.front() == '"') base.erase(0, 1);  // a quoted name without a folder
  if (!folder.empty() && folder.front() == '"') folder.erase(0, 1);
}

bool find_keyword_line(int unit, const std::string& key, std::string& line, int* line_no) {
  std::string k(brtl::trim(brtl::lower(key)));
  std::string rec;
  if (line_no != nullptr) *line_no = 0;
  while (brtl::units::read_line(unit, rec) == 0) {
    if (line_no != nullptr) ++*line_no;
    if (!rec.empty() && (rec[0] == '!' || rec[0] == '#')) continue;
    // Compared in lower case, kept as written.
    std::string text = rec.substr(0, 132);
    if (brtl::lower(text).find(k) != std::string::npos) {
      line = text;
      return true;
    }
  }
  return false;
}

int count_fields(const std::string& line) {
  std::string s = brtl::adjustl(line).substr(0, std::min<std::size_t>(132, line.size()));
  int n = 1;
  for (std::size_t i = 1; i < s.size(); ++i)
    if (s[i] != ' ' && s[i - 1] == ' ') ++n;
  return n;
}

void fatal(int status) {
  brtl::units::flush_all();
  brtl::stop(status);
}

void end_on_write_fault(bool listings_only) {
  brtl::units::flush_all();
  const std::optional<brtl::units::WriteFault> f = brtl::units::write_fault();
  if (!f) return;
  if (listings_only && f->file != run.out_file_name && f->file != run.cnd_file_name && f->file != "Marlow90_Summary.sum")
    return;
  write_text_line(u_console, " => " + brtl::units::write_fault_told());
  // The settings file is written last: a fault there leaves every result
  // of the run in place.
  write_text_line(u_console, f->file == brtl::trim(settings.file_name)
                                 ? " => MARLOW90 ended in error: its results are written, its set-up is not remembered"
                                 : " => MARLOW90 ended in error: its results are not all written");
  fatal(1);
}

std::string open_error_line(const std::string& name) {
  const std::string file(brtl::trim(name));
  const std::string why = brtl::units::write_failure_reason(file);
  return " ! ERROR OPENING THE " + file + " FILE" + (why.empty() ? "" : ": " + why) + " !";
}

void stop_on_file_error(const std::string& name, int line) {
  std::string m;
  if (line != 0)
    m = " ! ERROR READING THE " + std::string(brtl::trim(name)) + " FILE AT LINE " + brtl::fmt::edit_i(line, 2) + "!";
  else
    m = open_error_line(name);
  write_text_line(u_console, m);
  // The cause the reading road found (a control byte, a NUL byte, a line
  // too long) on the screen with it: it was on standard error alone.
  if (const std::string why = brtl::units::input_fault_message();
      line != 0 && !why.empty() && why.find(std::string(brtl::trim(name))) != std::string::npos)
    write_text_line(u_console, " => " + why);
  fatal(1);
}

}  // namespace marlow
