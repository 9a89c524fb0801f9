// The settings file pelkin04.ini, and the CELREF cell files and Crysfire
// summary written from the condensed results file.
#include <cctype>
#include <ctime>
#include <filesystem>
#include <vector>

#include "BRTL_IO_Formats_settings.h"
#include "BRTL_String_Utilities_files.h"
#include "brtl_env.h"
#include "brtl_system.h"
#include "brtl_units.h"
#include "pelkin.h"

namespace pelkin {

namespace units = brtl::units;
namespace fs = std::filesystem;

namespace {

std::string lower(std::string s) {
  for (char& ch : s)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return s;
}

bool exists(const std::string& name) { return !name.empty() && units::file_exists(name); }

// The value text after the first "=" of a key line; false without a value.
bool value_of(const std::string& line, std::string& value) {
  const std::size_t p = line.find('=');
  const std::string t = rtrim(line);
  if (p == std::string::npos || p + 1 >= t.size()) return false;
  value = t.substr(p + 1);
  return true;
}

// The first free-format item of a value: up to a blank, comma or "/", or a quoted text.
bool first_item(const std::string& value, std::string& item) {
  const std::size_t b = value.find_first_not_of(' ');
  if (b == std::string::npos) return false;
  const char q = value[b];
  if (q == '\'' || q == '"') {
    const std::size_t e = value.find(q, b + 1);
    if (e == std::string::npos) return false;
    item = value.substr(b + 1, e - b - 1);
    return true;
  }
  const std::size_t e = value.find_first_of(" ,/", b);
  item = value.substr(b, e == std::string::npos ? std::string::npos : e - b);
  return !item.empty();
}

// A yes/no value: a first character "y" is yes, any other no; a value that
// is neither a yes nor a no ("1", "oui") is told with its file and line and
// read as no.
void read_yes_no_value(const std::string& file, int line_no, const std::string& line, bool& flag) {
  std::string v, item;
  if (!value_of(line, v) || !first_item(v, item)) return;
  if (item[0] == 'y' || item[0] == 'Y') flag = true;
  else if (item[0] != 'n' && item[0] != 'N')
    write_line(" => WARNING: " + rtrim(file) + ", line " + std::to_string(line_no) + ": \"" + item +
               "\" is neither yes nor no: no is used");
}

// A key is plain text: a line whose text before its "=" holds a control
// byte or a byte past ASCII (a byte of another code page, a damaged file)
// names no setting that could be told apart, and reading it as "no" would
// rewrite the user's yes at the end of the run.  The file and line are
// told and the run ends before anything is written.
//
// A line that names no setting (cut short, "create_CRY_i", or mistyped)
// is told with its place: it was passed over without a word.
// Gives whether the file is one the program wrote (its first line).
bool refuse_damaged_keys(int lun, const std::string& file) {
  std::string line;
  std::vector<std::string> passed_over;
  bool written = false;
  for (int n = 1; units::read_line(lun, line) == units::io_ok; ++n) {
    if (n == 1) written = BRTL_IO_Formats::Written_Settings_File(line);
    if (BRTL_IO_Formats::Damaged_Settings_Key(line)) file_error_stop(file, n, &line);
    if (const std::string why = BRTL_IO_Formats::Settings_Line_Fault(
            line, {"create_PCR_input_file", "irf_file", "create_CRY_input_file", "create_expo_input_file",
                   "space_group", "structure", "cell_content"});
        !why.empty())
      passed_over.push_back(" => WARNING: " + rtrim(file) + ", line " + std::to_string(n) + ": " + why);
  }
  // A line that cannot be read as text (a NUL byte, bytes past the line
  // bound) ends the run before anything is written, as a damaged key does:
  // a run on the settings read so far rewrote the file without the rest.
  if (!units::read_fault(lun).empty()) {
    units::close(lun);
    end_program(1);
  }
  for (const std::string& told : passed_over) write_line(told);
  return written;
}

void parse_settings(Settings& s) {
  const int lun = open_file(s.settings_file, units::Status::Old, units::Action::Read);
  if (lun == 0) return;
  // The run's own settings, saved again at its end: no input it was given.
  units::not_an_input(s.settings_file);
  const bool written = refuse_damaged_keys(lun, s.settings_file);
  std::string line, v, item;
  int line_no = 0;
  auto look = [&](const char* key) {
    units::rewind(lun);
    return find_keyword(lun, key, line, &line_no);
  };
  auto yes_no = [&](bool& flag) { read_yes_no_value(s.settings_file, line_no, line, flag); };
  s.pcr_key_found = s.create_pcr = false;
  if (look("create_PCR_input_file")) {
    s.pcr_key_found = true;
    yes_no(s.create_pcr);
  }
  s.irf_file.clear();
  // A name that is not there is dropped; one that stands there but cannot be
  // read (a link that leads nowhere or loops, a FIFO, a folder) stays the
  // user's setting: said when the file is wanted, and written back.
  if (look("IRF_FILE") && value_of(line, v) && first_item(v, item))
    s.irf_file = exists(item) || units::input_kind(item) != units::InputKind::Missing ? item : "";
  s.create_cry = false;
  // A file of the program's without the line of an output's key (cut
  // before its section) makes no such file: said, as the user gave no no.
  const auto missing = [&](const char* key, const char* output) {
    if (written) write_line(" => WARNING: " + BRTL_IO_Formats::Settings_Key_Missing(rtrim(s.settings_file), key, output));
  };
  if (look("create_CRY_input_file")) yes_no(s.create_cry);
  else missing("create_CRY_input_file", "CRY");
  s.create_expo = false;
  if (look("create_expo_input_file")) yes_no(s.create_expo);
  else missing("create_expo_input_file", "EXPO");
  // The EXPO values are read whether the EXPO file is made or not: a run
  // that makes none writes back those the file gives (the user's space
  // group, structure and cell content are kept for a later run).
  s.expo_structure = look("structure") && value_of(line, v) && first_item(v, item) ? item : "";
  s.expo_cell_content = look("cell_content") && value_of(line, v) ? v : "";
  s.expo_space_group = look("space_group") && value_of(line, v) ? v : "";
  if (s.create_expo) {
    if (s.expo_structure.empty()) s.expo_structure = "struct";
    if (rtrim(s.expo_cell_content).empty()) s.expo_cell_content = "C 4 H 9 O 6 N 1";
  }
  units::close(lun);
}

}  // namespace

bool find_keyword(int unit, std::string key, std::string& line, int* line_no) {
  key = lower(rtrim(key));
  if (line_no != nullptr) *line_no = 0;
  while (units::read_line(unit, line) == units::io_ok) {
    if (line_no != nullptr) ++*line_no;
    const std::size_t b = line.find_first_not_of(' ');
    if (b == std::string::npos) continue;
    line = line.substr(b);
    if (line[0] == '!' || line[0] == '#') continue;
    // Compared in lower case, kept as written.
    line = rtrim(line);
    if (lower(line).find(key) != std::string::npos) return true;
  }
  line.clear();
  return false;
}

void read_settings() {
  Settings& s = run_state().settings;
  s.settings_file = "pelkin04.ini";
  // Only a name that is not there at all gives way to the suite's folder: a
  // folder, a FIFO or a link that leads nowhere in its place is refused.
  if (units::input_kind(s.settings_file) == units::InputKind::Missing) {
    const std::string root = rtrim(brtl::env::get("ONDREL").value_or(""));
    if (!root.empty()) {
      std::string r = root;
      if (r.back() == '\\' || r.back() == '/') r.pop_back();
      s.settings_file = (brtl::sys::to_path(r) / "pelkin04.ini").string();
    }
  }
  if (const std::string why = units::input_refusal(s.settings_file); !why.empty()) {
    // A folder, a device, a FIFO or a link that loops or leads nowhere in
    // its place is neither read nor replaced: said, and the run ends with
    // status 1; the defaults below are used.
    units::note_input_fault(why);
    write_line(" ! " + why + ": it is not read !");
  } else if (exists(s.settings_file)) {
    parse_settings(s);
    return;
  }
  set_first_run_settings(s);
}

void set_first_run_settings(Settings& s) {
  s.irf_file.clear();
  s.pcr_key_found = false;
  s.create_pcr = true;
  s.create_cry = true;
  s.create_expo = false;
}

// Written to a new file beside the old one and renamed over it.
void write_settings_file() {
  const Settings& s = run_state().settings;
  // A settings file refused as an input (a FIFO, a device, a folder in its
  // place) is not written either: an open of a FIFO would wait for a reader.
  if (!units::input_refusal(s.settings_file).empty()) return;
  std::vector<std::string> lines{"! Setting file for PELKIN04 (Linux/Windows console)", " ", "[ONDREL]",
                                 s.create_pcr ? "create_PCR_input_file=y" : "create_PCR_input_file=n"};
  // The IRF file's name and the structure's name are free text (not judged
  // as numbers): the lines that hold them, and where the text starts.
  std::vector<std::pair<std::size_t, std::size_t>> texts;
  if (!rtrim(s.irf_file).empty()) {
    texts.emplace_back(lines.size(), 9);
    lines.push_back("irf_file=" + rtrim(s.irf_file));
  }
  lines.insert(lines.end(), {" ", "[CRYSFIRE]", s.create_cry ? "create_CRY_input_file=y" : "create_CRY_input_file=n",
                             "", "[EXPO]"});
  if (s.create_expo) {
    texts.emplace_back(lines.size() + 2, 10);
    lines.insert(lines.end(), {"create_expo_input_file=y", "space_group=" + rtrim(s.expo_space_group),
                               "structure=" + rtrim(s.expo_structure), "cell_content=" + rtrim(s.expo_cell_content)});
  } else {
    // The values the file gave, else the examples as comments.
    const auto kept = [](const std::string& key, const std::string& value, const char* example) {
      return rtrim(value).empty() ? std::string(example) : key + "=" + rtrim(value);
    };
    if (!rtrim(s.expo_structure).empty()) texts.emplace_back(lines.size() + 2, 10);
    lines.insert(lines.end(), {"create_expo_input_file=n", kept("space_group", s.expo_space_group, "!space_group=P 21 21 21"),
                               kept("structure", s.expo_structure, "!structure=struct"),
                               kept("cell_content", s.expo_cell_content, "!cell_content=C4 H9 O6 N1")});
  }
  // The unit writes the new file beside the old one and puts it in its
  // place at close, only when every line went out (a full disk leaves the
  // user's settings as they were).
  const int lun = open_file(s.settings_file, units::Status::Replace, units::Action::Write);
  bool ok = lun != 0;
  for (std::size_t i = 0; ok && i < lines.size(); ++i) {
    units::TextSpan free[1];
    std::size_t n = 0;
    for (const auto& [line, from] : texts)
      if (line == i) free[n++] = units::TextSpan{from};
    ok = units::write_line_with_texts(lun, lines[i], std::span<const units::TextSpan>(free, n)) == units::io_ok;
  }
  if (lun != 0) ok = (ok ? units::close(lun) : units::discard(lun)) == units::io_ok && ok;
  if (!ok) file_error_stop(s.settings_file, 0);
  end_program(0);
}

void default_space_group(const std::string& word, std::string& sg) {
  static const std::pair<const char*, const char*> table[] = {{"Cubic", "P m 3 m"},   {"Tetrag.", "P 4/m m m"},
                                                              {"Hexag.", "P 6/m m m"}, {"Orthorh.", "P m m m"},
                                                              {"Monocl.", "P 2/m"},   {"Tricl.", "P -1"}};
  const std::string w = rtrim(word);
  for (const auto& [name, group] : table)
    if (w == name) sg = group;
}

// One CELREF cell file per solution and the Crysfire summary of all.
void write_crysfire_summary(const std::string& base_name) {
  if (!run_state().settings.create_cry) {
    // Off by the settings file (its line says n, or it has none): said, so
    // that the files left out are not taken for lost.
    write_line(" => No Crysfire files: create_CRY_input_file is off in " + rtrim(run_state().settings.settings_file));
    return;
  }
  const std::string base = rtrim(base_name);
  const std::string sum_name = base + "_pelkin_cell.sum";
  const int sum = open_file(sum_name, units::Status::Replace, units::Action::Write);
  if (sum == 0) file_error_stop(sum_name, 0);
  const std::string ucp = base + ".ucp";
  std::string file, folder;
  split_path(ucp, file, folder);
  const std::string stem = brtl::sys::name_stem(file);
  const int in = open_file(ucp, units::Status::Old, units::Action::Read);
  if (in == 0) file_error_stop(ucp, 0);
  std::string line;
  for (int i = 1; i <= 7; ++i)
    if (units::read_line(in, line) != units::io_ok) file_error_stop(ucp, i);
  static const std::pair<const char*, const char*> codes[] = {{"Cubic", "CUBI"},   {"Tetrag.", "TETR"},
                                                              {"Hexag.", "HEXA"},  {"Orthorh.", "ORTH"},
                                                              {"Monocl.", "MONO"}, {"Tricl.", "TRIC"}};
  for (int i = 1; units::read_line(in, line) == units::io_ok; ++i) {
    float cell[6] = {}, vol = 0, zero = 0, m = 0, f = 0;
    int n = 0;
    std::string word(32, ' ');
    int got = 0;
    brtl::fmt::read_list(line, {cell[0], cell[1], cell[2], cell[3], cell[4], cell[5], word, vol, zero, m, f, n}, &got);
    if (got < 7) continue;  // not a solution record
    word = rtrim(word);
    std::string sg;
    default_space_group(word, sg);
    // The number of the solution written whole, so no later solution reuses a name.
    const std::string cry = folder + stem + "_" + std::to_string(i) + ".cry";
    const int cu = open_file(cry, units::Status::Replace, units::Action::Write);
    if (cu == 0) file_error_stop(cry, 0);
    std::vector<std::string> rec{"Pelkin04 solution: " + std::to_string(i % 10) + " (Automatic generated CRY file)"};
    for (const auto& [w, code] : codes)
      if (word == w) rec.push_back(code);
    std::string packed;
    for (char ch : sg)
      if (ch != ' ') packed += ch;
    rec.push_back(packed);
    rec.push_back(rtrim(brtl::fmt::format_line("(6f10.4)", {cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]})));
    units::write_lines(cu, rec);
    // Announced below once in place (a full disk is the run's error, said at its end).
    const bool cry_written = units::close(cu) == units::io_ok;
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    const std::string date =
        brtl::fmt::format_line("(i2.2,'/',i2.2,'/',i2.2)", {tm.tm_mday, tm.tm_mon + 1, tm.tm_year % 100});
    const std::string tim = brtl::fmt::format_line("(i2.2,':',i2.2,':',i2.2)", {tm.tm_hour, tm.tm_min, tm.tm_sec});
    // The layout i2,f8.2,f11.3,f6.2,a2,a12,a9,a9,a7,3f9.4,3f8.3, each number
    // in its columns or whole after a blank where it passes them (the M(N)
    // of a calibrant measured to 0.000001 degree passes f8.2).
    using brtl::fmt::whole_field;
    std::string rec_line = brtl::fmt::whole_field_i(n, 2) + whole_field(m, 8, 2) + whole_field(vol, 11, 3) +
                           whole_field(1.0, 6, 2) +
                           brtl::fmt::format_line("(a2,a12,a9,a9,a7)", {"P", " PELKIN4C", date, tim, "       "});
    for (int k = 0; k < 3; ++k) rec_line += whole_field(cell[k], 9, 4);
    for (int k = 3; k < 6; ++k) rec_line += whole_field(cell[k], 8, 3);
    units::write_line(sum, rec_line);
    if (cry_written) {
      std::string cf, cd;
      split_path(cry, cf, cd);
      write_line("");
      write_line(" ==> " + cf + " file has been created (CELREF format)");
    }
  }
  units::close(in);
  if (units::close(sum) != units::io_ok) return;
  std::string sf, sd;
  split_path(sum_name, sf, sd);
  write_line("");
  write_line(" ==> " + sf + " file has been created (Crysfire summary file)");
  write_line("");
}

}  // namespace pelkin
