// Reading the settings file vireo.set: its location, the array limits and
// every section of the two readers.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <optional>
#include <sstream>

#include "brtl_bounds.h"
#include "brtl_env.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "readers/readers.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"

namespace vireo {

namespace vp = vireo::vireo_params;
namespace fs = std::filesystem;
using brtl::fmt::read_list;
using brtl::fmt::read_ok;

namespace {

// Takes the error_code form of is_regular_file, so a path that cannot be examined gives false
// instead of an exception. Links are followed: a link to a regular file counts, while a folder, a
// FIFO or a link that leads nowhere does not. An empty name is false at once.
bool file_exists(const std::string& name) {
  std::error_code ec;
  return !name.empty() && fs::is_regular_file(name, ec);
}

// The settings file's text, searched section by section from its top.
class SetFile {
 public:
   // Copies the whole file into text_ once, so that find can start again from the top for each
   // section without touching the disk. A file that does not open leaves open_ false; find then
   // fails at once, and the readers fall back on what they do for a missing section.
   explicit SetFile(const std::string &name) : name_(name) {
     brtl::units::InputFile in(name, std::ios::binary);
     open_ = static_cast<bool>(in);
     // The program's own settings, which it saves again.
     if (open_) brtl::units::not_an_input(name);
     if (open_) {
       std::ostringstream s;
       s << in.rdbuf();
       text_ = s.str();
     }
   }
  bool open() const { return open_; }
  // Searches the key from the top; the following reads go on after it.
  bool find(std::string_view key) {
    if (!open_) return false;
    // The last search or read may have left the end-of-file or fail flag set, and str() replaces
    // the text without resetting the flags. Without clear() first, the lookup after a section that
    // ran to the end of the file would read nothing.
    in_.clear();
    in_.str(text_);
    std::string k(key), line;
    bool found = false;
    macros::recherche(in_, k, found, line);
    return found;
  }
  // Tries the keys in turn, each from the top.
  bool find_any(std::initializer_list<std::string_view> keys) {
    // The order of the keys is the order of preference: the first key found wins, even when a
    // later one stands higher in the file. The stream is then placed by the successful search.
    for (std::string_view k : keys)
      if (find(k)) return true;
    return false;
  }
  // The next line of the file (false at its end).
  bool next(std::string& line) {
    // getline can fail without touching its string, so the line is emptied by hand; callers that
    // go on to test `line` after a failed read then see an empty one, not the previous line. A
    // last line without a newline still counts as read and returns true.
    if (!std::getline(in_, line)) {
      line.clear();
      return false;
    }
    // The file is opened in binary mode, so lines ended by CR LF keep their CR. Left in place, it
    // would spoil tests on the last character, such as those of the profile switches.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }
  const std::string &name() const { return name_; }
  const std::string &text() const { return text_; }
  // The number of the line read last (1 for the first line of the file).
  long long line_number() {
    // tellg gives -1 once the stream has run to its end, which also happens right after reading a
    // last line that has no newline. The whole text is then counted, and that unfinished line
    // added below. For "a\nb" after reading b: one newline, plus one, gives 2; for "a\nb\n" the
    // position is 4 and the two newlines give 2.
    const std::streampos p = in_.tellg();
    const std::size_t end = p < 0 ? text_.size() : static_cast<std::size_t>(p);
    long long n = std::count(
        text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(end), '\n');
    if (p < 0 && !text_.empty() && text_.back() != '\n')
      ++n;
    return n;
  }
  // A value of the line read last that cannot be used, with its fate.
  void fault(const std::string &what);

private:
  std::string name_;
  bool open_ = false;
  std::string text_;
  std::istringstream in_;
};

// The faults of the values of a reading, said together once the file is
// read (see say_faults).
std::vector<std::string> pending_faults;

// The line number is worked out at the moment of the call, so a fault must be reported while the
// line it concerns is still the last one read. The text is only queued in pending_faults; nothing
// is shown before say_faults runs.
void SetFile::fault(const std::string &what) {
  pending_faults.push_back(brtl::bounds::at_line(name_, line_number()) + ": " +
                           what);
}

// A message of the settings: at the program's start it waits, as the
// environment's message does.
void tell_settings(const std::string &text) {
  if (environment_message_deferred)
    settings_faults_pending +=
        (settings_faults_pending.empty() ? "" : "\n") + text;
  else
    realwin::message_box(text, "Vireo message:", 0);
}

// One box for the faults of a reading.  A file read again as it was (the
// readers of some data files read the settings again) is not told again.
void say_faults(const std::string &part, const SetFile &f) {
  // Remembers, for each part, the name and text of the file last told. The parts are kept apart
  // because the limits and the settings are read from the same file by separate readers, and
  // telling one must not silence the other. An edited file has another text and is told again.
  static std::map<std::string, std::string> said;
  std::vector<std::string> faults;
  // The queue is emptied before the early return. Faults of a reading that is not told again would
  // otherwise stay in the queue and appear in the message of the next one.
  faults.swap(pending_faults);
  const std::string key = f.name() + '\n' + f.text();
  if (faults.empty() || said[part] == key)
    return;
  said[part] = key;
  std::string text = " The settings file holds values that cannot be used:";
  for (const std::string &l : faults)
    text += "\n" + l;
  tell_settings(text);
}

// A settings file that is no file (a FIFO, a folder, a link that loops or
// leads nowhere) is not read, and said once: its defaults are no silent
// stand-in for the user's settings.
void say_settings_refused(const std::string &name) {
  // The reason is part of the key: the same file refused for the same reason is told once in the
  // program's run, but a new reason for it is told again. An empty reason means there is nothing
  // to say about the name.
  static std::set<std::string> said;
  const std::string why = brtl::units::input_refusal(name);
  if (why.empty() || !said.insert(name + '\n' + why).second)
    return;
  tell_settings(" " + why + ": the settings are not read; the defaults are used");
}

std::string in_quotes(std::string_view text) {
  return "\"" + brtl::bounds::shown_word(brtl::trim(text)) + "\"";
}

// `v...` read free-format from `text`, the value of `key`: false, with the
// fault told, for a text that does not read or whose read stops at a
// number spoilt by what is glued to it ("12abc", "1,5").  Numbers after
// those taken are ignored and told, or refused where the count of the line
// decides (`extra_refused`).  `fate` says what the reader keeps instead.
enum class Extra { ignored, refused };
// The steps go from strict to lenient: first a word glued to a number, then the read itself, then
// the numbers left over. The number of targets passed fixes how many numbers are expected, so a
// caller picks the form of the line by the variables it hands over. True means that every target
// was read; the values are not checked against any range here.
template <class... T>
bool read_numbers(SetFile &f, std::string_view key, std::string_view text,
                  std::string_view fate, Extra extra_kind, T &...v) {
  const bool extra_refused = extra_kind == Extra::refused;
  constexpr int count = sizeof...(T);
  const std::string k(key), rest(fate);
  if (const std::string g = brtl::bounds::glued_word(text, count); !g.empty()) {
    f.fault(k + ": " + in_quotes(g) + " is no number; " + rest);
    return false;
  }
  if (read_list(std::string(text), {v...}) != read_ok) {
    // An empty key silences this fault. read_style uses that when it tries a line as six plain
    // numbers, since a line with its colour written RGB(r,g,b) fails here and is then tried in its
    // other form.
    if (!key.empty())
      f.fault(k + ": " + in_quotes(text) + " does not read as " +
              std::to_string(count) +
              (count == 1 ? " number; " : " numbers; ") + rest);
    return false;
  }
  if (const std::string extra = brtl::bounds::numbers_after(text, count);
      !extra.empty()) {
    // The targets already hold the numbers read at this point, so a caller that gets false must
    // not use them. The window section, for example, sets its four values back to the defaults,
    // and the frame features read into a copy that is then dropped.
    if (extra_refused) {
      f.fault(k + ": " + in_quotes(text) + " holds more numbers than its " +
              std::to_string(count) + (count == 1 ? " field" : " fields") +
              " (fields are separated by blanks); " + rest);
      return false;
    }
    pending_faults.push_back(brtl::bounds::extra_numbers(
        f.name(), f.line_number(), key, count, extra));
  }
  return true;
}

// A value within [lo, hi] (nan and inf are not), else told and replaced by
// `kept`.
template <class T>
void bounded(SetFile &f, std::string_view key, T &v, double lo, double hi,
             T kept) {
  // Afterwards v is either in the range or equal to `kept`. `kept` itself is not tested, so the
  // caller must pass a value that is valid already: a default, or the value held. With lo 0, hi
  // 999 and kept 4, a marker of 1200 becomes 4 and the fault is queued.
  if (brtl::bounds::within(v, lo, hi))
    return;
  f.fault(std::string(key) + ": " + brtl::short_number(static_cast<double>(v)) +
          " is not between " + brtl::short_number(lo) + " and " +
          brtl::short_number(hi) +
          "; taken: " + brtl::short_number(static_cast<double>(kept)));
  v = kept;
}

// A value out of the bound of its meaning: "KEY: 0.9 is not between 0 and 0.8;
// FATE".
void out_of_bound(SetFile &f, std::string_view key, double v, double lo,
                  double hi, std::string_view fate) {
  f.fault(std::string(key) + ": " + brtl::short_number(v) + " is not between " +
          brtl::short_number(lo) + " and " + brtl::short_number(hi) + "; " +
          std::string(fate));
}

// The value of a colour line: an integer colour 0 to 16777215 or
// RGB(r,g,b); anything else is told and gives `def`.
// (told only with `tell`).
void colour_of(SetFile &f, const std::string &key, const std::string &v,
               int &colour, int def, bool tell) {
  int c = 0;
  // Only a text made of digits and signs is tried as an integer; the rest goes to the RGB form.
  // "255" is taken as it is, "16777216" is one above the limit and gives `def`, and "1 2" holds a
  // blank, so it is tried as RGB(r,g,b).
  if (v.find_first_not_of("0123456789+-") == std::string::npos &&
      read_list(v, {c}) == read_ok) {
    if (brtl::bounds::within(c, 0, 0xFFFFFF)) {
      colour = c;
      return;
    }
    if (tell)
      f.fault(key + ": colour " + v +
              " is not between 0 and 16777215; the default is taken");
  } else if (macros::decode_rgb_color(v, colour)) {
    return;
  } else {
    if (tell)
      f.fault(key + ": " + in_quotes(v) +
              " is no colour (an integer or RGB(r,g,b)); the default is taken");
  }
  // Reached on both failures, the integer out of range and the text that is no colour, so `colour`
  // ends at `def` whatever it held before the call.
  colour = def;
}

std::string lower_adjusted(const std::string& s) { return macros::l_case(brtl::adjustl(s)); }

// substr cuts at the end of the text, so a line shorter than the prefix compares unequal and needs
// no length test. The comparison heeds case; callers that match key words lower the line first.
bool starts(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Splits at the first '=', so "a=b=c" gives "b=c". A line without '=' gives an empty text, the
// same as one with nothing after it; callers that must tell the two apart look for '=' themselves.
std::string after_equal(const std::string& s) {
  const std::size_t e = s.find('=');
  return e == std::string::npos ? std::string() : s.substr(e + 1);
}

// Looks at the first character that is not blank and at nothing else: "yes", "Y" and "1" are true,
// while an empty line, "no" and "on" are false.
bool yes_flag(const std::string& line) {
  const std::string t = brtl::adjustl(line);
  return !t.empty() && (t[0] == 'y' || t[0] == 'Y' || t[0] == '1');
}

// The count comes back with its success in the shared flag vp::global_success, which is tested at
// once and turned into -1. The sections below use n < 0 to tell a line that could not be counted
// from one with the wrong number of fields.
int fields(const std::string& line) {
  int n = 0;
  macros::nombre_de_colonnes(line, n);
  return vp::global_success ? n : -1;
}

// `i` counts from 1, and the ten colours repeat: pattern 1 and pattern 11 both use entry 0, since
// (11 - 1) % 10 is 0. It must be at least 1, as a smaller one would index before the table. The
// other values are marker 4, size 1.5, line style 1 and pen width 1.
vp::PlotStyle default_pattern_style(int i) {
  static const int cycle[10] = {0xFF0000, 0x0000FF, 0x008000, 0xFF00FF, 0x000080,
                                0x00FF00, 0x000000, 0x808080, 0x0000FF, 0xFFFF00};
  return {cycle[(i - 1) % 10], 4, 1.5f, 1, 1};
}

// One style line of the section `key`, as six numbers or with the colour
// written RGB(r,g,b).  0: neither form; 1: read; 2: numbers read but not
// the colour.  A value out of its bound keeps the one held.
int read_style(SetFile &f, std::string_view key, const std::string &line,
               vp::PlotStyle &st) {
  // The locals start from the style held, and `st` is written only at the very end, so a return of
  // 0 leaves it untouched. The first of the six numbers, n, is read only to step over it. "1 255 4
  // 1.5 0 1" gives colour 255, marker 4, size 1.5, style 0 and pen width 1.
  int n = 0, c = st.color, m = 0, s = 0, p = 0;
  float z = 0;
  const std::string k(key), no_style = "the line is taken as no style line";
  int got = 0;
  const bool spoilt = !brtl::bounds::glued_word(line, 6).empty();
  if (!brtl::trim(line).empty() &&
      read_numbers(f, "", line, no_style, Extra::ignored, n, c, m, z, s, p)) {
    got = 1;
    if (!brtl::bounds::within(c, 0, 0xFFFFFF)) {
      f.fault(k + ": colour " + std::to_string(c) +
              " is not between 0 and 16777215; the colour held is kept");
      c = st.color;
    }
  } else {
    const std::size_t close = line.find(')');
    // The second form needs a ')' that ends the colour. A line with a spoilt number stops here
    // too: the first try has already queued its fault, and trying again would report it twice.
    if (close == std::string::npos || spoilt)
      return 0;
    if (!read_numbers(f, "", line.substr(close + 1), no_style, Extra::ignored,
                      m, z, s, p))
      return 0;
    std::size_t open = line.find("RGB(");
    if (open == std::string::npos)
      open = line.find("rgb(");
    // Without "RGB(" the colour text runs from the start of the line up to the ')', and it is left
    // to the decoder to accept or refuse it. A refusal gives 2, which the callers accept as a
    // style line, since they stop only on 0.
    const std::size_t from = open == std::string::npos ? 0 : open;
    const std::string colour_text = line.substr(from, close + 1 - from);
    c = st.color;
    got = macros::decode_rgb_color(colour_text, c) ? 1 : 2;
  }
  // The fields of the line written back: marker 3 columns, size 4 with one
  // decimal, style and pen width 2.
  bounded(f, k + " marker", m, 0, 999, st.marker);
  bounded(f, k + " size", z, 0.0, 99.9, st.size);
  bounded(f, k + " style", s, 0, 99, st.style);
  bounded(f, k + " pen_width", p, 0, 99, st.pen_width);
  // Must come after the four range checks, because they take their fallback values from the old
  // contents of `st`.
  st = {c, m, z, s, p};
  return got;
}

// All or nothing: one line that does not read, or a file that ends early, puts the whole group
// back to `defaults`, including the lines read before it. `styles` and `defaults` must both hold
// at least `count` entries. On success exactly one heading and `count` lines have been consumed,
// and the reader of the profile switches relies on that position.
void read_styles(SetFile &f, std::string_view key,
                 std::vector<vp::PlotStyle> &styles, int count,
                 const std::vector<vp::PlotStyle> &defaults) {
  std::string line;
  bool ok = f.next(line);  // heading
  for (int i = 0; ok && i < count; ++i) {
    if (!f.next(line)) {
      ok = false;
    } else if (const std::size_t told = pending_faults.size();
               read_style(f, key, line, styles[static_cast<std::size_t>(i)]) ==
               0) {
      // read_style may have queued a more precise fault for this line already. The size of the
      // queue taken before the call shows whether it did, so a bad line gets one message and not
      // two.
      if (pending_faults.size() == told)
        f.fault(std::string(key) + ": " + in_quotes(line) +
                " is no style line (" + std::to_string(count) +
                " are read); the defaults are taken");
      ok = false;
    }
  }
  if (!ok)
    for (int i = 0; i < count; ++i) styles[static_cast<std::size_t>(i)] = defaults[static_cast<std::size_t>(i)];
}

// The fields follow PlotStyle: colour, marker, size, line style, pen width. The table must keep as
// many entries as the count given to read_styles, four here and five in the table below, since
// they are copied by index.
const std::vector<vp::PlotStyle> prf_defaults = {
    {255, 4, 1.5f, 0, 1}, {0, 1, 0.0f, 1, 1}, {0xFF0000, 1, 0.0f, 1, 1}, {0x008000, 8, 2.5f, 0, 1}};
const std::vector<vp::PlotStyle> qfw_defaults = {{255, 4, 1.5f, 0, 1},
                                                 {0, 1, 0.0f, 1, 1},
                                                 {0xFF0000, 1, 0.0f, 1, 1},
                                                 {0, 1, 0.0f, 1, 1},
                                                 {0x008000, 8, 2.5f, 0, 1}};

// Entry i belongs to data format i + 1, so the order is part of the meaning and a new pair cannot
// be put in the middle. Each pair is a filter and a description; read_vireo_set uses either of
// them where the settings give none for that format.
const char* const builtin_filters[16][2] = {
    {"*.XY;*.DAT;*.BGR;*.EPF;*.XYN", " 1. X,Y data + INSTRM=10"},
    {"*.DAT;*.SUB;*.SIM;*.BAC", " 2. INSTRM=0: Free F.(Ti,step,Tf)"},
    {"*.DAT", " 3. INSTRM=1: Old Kestrel"},
    {"*.DAT;*.Merlin", " 4. INSTRM=3: Merlin (QNL)"},
    {"*.DAT", " 5. INSTRM=4: Brookhaven(Synchr.)"},
    {"*.DAT", " 6. INSTRM=5: Gannet"},
    {"*.DAT", " 7. INSTRM=6: Osprey/Tawny/Petrel"},
    {"*.DAT", " 8. INSTRM=8: HRPT/DMC (PSI)"},
    {"*.UXD;*.DQL", " 9. INSTRM=9: RX (BAXS/Socabim)"},
    {"*.DAT", "10. INSTRM=11: Variable Time step"},
    {"*.DAT;*.GSS;*.GSA", "11. GSAS data"},
    {"*.CPI", "12. CPI (Xrays)"},
    {"*.UDF;*.XRDML;*.JCP;*.CSV", "13. PANalytical / Philips formats"},
    {"*.DAT", "14. INSTRM=14: ISIS norm. data"},
    {"*.TXT", "15. Rigaku RINT"},
    {"*.SPC", "16. DIFFAX (.spc)"}};

}  // namespace

// `code` counts from 1, and 0 would wrap to a huge index. The entries are built by read_vireo_set
// as filter, '|', description, so this needs a reading of the settings first. The split is at the
// first '|'; an entry without one is returned whole, and data_file_description then returns an
// empty text.
std::string data_file_filter(int code) {
  const std::string& e = vp::vireo_data_file[static_cast<std::size_t>(code - 1)];
  return e.substr(0, e.find('|'));
}
std::string data_file_description(int code) {
  const std::string& e = vp::vireo_data_file[static_cast<std::size_t>(code - 1)];
  const std::size_t k = e.find('|');
  return k == std::string::npos ? std::string() : e.substr(k + 1);
}

// Has to run before read_vireo_set, which sizes the pattern styles by Max_Patterns. The outcome
// depends on how far it gets: no file gives 15, 15000 and 6000; a file that does not open gives
// 15, 50000 and 6000; a file without the section leaves the limits as they were; otherwise each
// limit is settled by its own line.
void get_dimensions_arrays() {
  if (!file_exists(vp::settings_file)) {
    vp::Max_Patterns = 15, vp::Max_Points = 15000, vp::Max_Refl = 6000;
    return;
  }
  SetFile f(vp::settings_file);
  if (!f.open()) {
    vp::Max_Patterns = 15, vp::Max_Points = 50000, vp::Max_Refl = 6000;
    return;
  }
  if (!f.find("DIMENSIONS OF ARRAYS")) return;
  int* limits[3] = {&vp::Max_Patterns, &vp::Max_Points, &vp::Max_Refl};
  const int defaults[3] = {15, 50000, 6000};
  static const char* const names[3] = {"Max_Patterns", "Max_Points", "Max_Refl"};
  // The name of a limit as a line spells it, without case or '_'.
  auto plain = [](std::string_view name) {
    // Lets "Max_Points", "max points" and "MAXPOINTS" all compare as "maxpoints". The result is
    // used only to warn about a line that stands in the place of another limit; the value still
    // goes by position.
    std::string k;
    for (char c : name)
      if (c != '_' && c != ' ' && c != '\t') k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return k;
  };
  for (int i = 0; i < 3; ++i) {
    std::string line;
    int v = 0;
    const bool got = f.next(line);
    const std::size_t e = line.find('=');
    // The section is read by position: a line that names another limit
    // (Max_Points alone, the first line) is still taken as its position's,
    // and said so.
    if (got && e != std::string::npos) {
      const std::string key = plain(std::string_view(line).substr(0, e));
      for (int j = 0; j < 3; ++j)
        if (j != i && key == plain(names[j]))
          f.fault(std::string("[DIMENSIONS OF ARRAYS]: ") + in_quotes(brtl::trim(line)) + ", line " +
                  std::to_string(i + 1) + " of the section, is taken as " + names[i] +
                  " (the section's lines are read in their order: Max_Patterns, Max_Points, Max_Refl)");
    }
    // A remark after '!' is cut off before the value is judged: "Max_Points = 20000 ! large files"
    // leaves " 20000 ". A line without '=' leaves an empty value, which is refused below.
    std::string value = got && e != std::string::npos ? line.substr(e + 1) : std::string();
    value = value.substr(0, value.find('!'));
    // Only an integer is accepted, alone ("50 000" is two numbers, not 50).
    const bool integer =
        !brtl::trim(value).empty() && value.find_first_of(".eEdD") == std::string::npos && fields(value) == 1;
    // "20000" passes; "2e4" is refused for its 'e', "50 000" for its two fields and "0" for being
    // below 1. A refused line costs only its own limit, which takes its default. A line missing at
    // the end of the file also gives the default, but without a fault, as there is no text to
    // quote.
    const bool good = integer && read_list(value, {v}) == read_ok && v >= 1;
    *limits[i] = good ? v : defaults[i];
    if (!good && got) {
      f.fault(std::string("[DIMENSIONS OF ARRAYS] ") + names[i] + ": " +
              in_quotes(line) +
              " is not one whole number from 1; the default " +
              std::to_string(defaults[i]) + " is taken");
    }
  }
  say_faults("limits", f);
}

// Settles the folders first, then the settings file inside them, and reads the array limits last,
// since that needs the final file name. The VIREO variable names the program's folder, and
// ONDREL's folder stands in when it is not set. A settings file named beforehand skips the lookup
// through vireo.dir.
void read_dimensions() {
  const auto ondrel = brtl::env::get("ONDREL");
  vp::ondrel_folder_known = ondrel && !brtl::trim(*ondrel).empty();
  if (vp::ondrel_folder_known) {
    vp::ondrel_folder = std::string(brtl::trim(*ondrel));
    // One trailing separator is dropped from the folder name; the test on the size keeps a lone
    // "/" from becoming an empty name.
    if (vp::ondrel_folder.size() > 1 && (vp::ondrel_folder.back() == '\\' || vp::ondrel_folder.back() == '/'))
      vp::ondrel_folder.pop_back();
    vp::ondrel_folder_file = (fs::path(vp::ondrel_folder) / "ondrel.dir").string();
  }
  const auto vireo = brtl::env::get("VIREO");
  if (vireo && !brtl::trim(*vireo).empty()) {
    vp::vireo_folder = std::string(brtl::trim(*vireo));
    if (vp::vireo_folder.size() > 1 && (vp::vireo_folder.back() == '\\' || vp::vireo_folder.back() == '/'))
      vp::vireo_folder.pop_back();
    vp::vireo_folder_known = true;
  } else if (vp::ondrel_folder_known) {
    vp::vireo_folder = vp::ondrel_folder;
    vp::vireo_folder_known = true;
  } else {
    vp::vireo_folder.clear();
    vp::vireo_folder_known = false;
    // At the program's start the message waits until the start is known:
    // a command file gets it on the standard error, not as a box.
    if (environment_message_deferred)
      environment_message_pending = true;
    else
      realwin::message_box(environment_message, "Vireo message:", 0);
  }
  // An empty name means that no settings file was chosen yet. This branch always gives it a name,
  // so a second call takes the other branch, unless the name was cleared in between, and derives
  // the working folder from the file's path.
  if (vp::settings_file.empty()) {
    vp::settings_file = "vireo.set";
    // The working folder defaults to the current folder.
    vp::working_folder.clear();
    if (vp::vireo_folder_known) {
      vp::vireo_folder_file = (fs::path(vp::vireo_folder) / "vireo.dir").string();
      if (file_exists(vp::vireo_folder_file)) {
        brtl::units::InputFile in(vp::vireo_folder_file);
        // The program's memory of its folders, saved again at its end.
        brtl::units::not_an_input(vp::vireo_folder_file);
        std::string line;
        if (in && std::getline(in, line)) {
          if (!line.empty() && line.back() == '\r') line.pop_back();
          vp::working_folder = std::string(brtl::trim(line));
        }
      }
      // The first line of vireo.dir is the working folder, and all three settings files are looked
      // for there. If it is blank or the file is absent, "vireo.set" stays relative to the current
      // folder.
      if (!vp::working_folder.empty()) {
        const fs::path w(vp::working_folder);
        vp::settings_file = (w / "vireo.set").string();
        vp::pelkin_settings = (w / "wpelkin04.ini").string();
        vp::marlow_settings = (w / "wmarlow90.ini").string();
      }
    }
  } else {
    vp::working_folder = fs::path(vp::settings_file).parent_path().string();
  }
  // Checked after both branches, so a name chosen beforehand that is no regular file is also
  // replaced by the one in the program's folder. That second file is not tested here;
  // read_vireo_set deals with its absence. The two other settings files end as an empty name when
  // no program folder is known.
  if (!file_exists(vp::settings_file) && vp::vireo_folder_known)
    vp::settings_file = (fs::path(vp::vireo_folder) / "vireo.set").string();
  if (!file_exists(vp::pelkin_settings))
    vp::pelkin_settings = vp::vireo_folder_known ? (fs::path(vp::vireo_folder) / "wpelkin04.ini").string() : "";
  if (!file_exists(vp::marlow_settings))
    vp::marlow_settings = vp::vireo_folder_known ? (fs::path(vp::vireo_folder) / "wmarlow90.ini").string() : "";
  // The flag is filled by read_vireo_set from [OPTIONS], which comes after this function on a
  // first start, so the test sees what an earlier reading or the initial state left in it.
  if (vp::settings.follow_tjqx_folder) get_tjqx_working_directory();
  get_dimensions_arrays();
}

// Each section is searched from the top of the file, so the sections may stand in any order there,
// while the order in this function does matter in places: the resolution file comes after the
// resolution parameters and replaces their code, and the second reader needs the frame width. Most
// sections set their defaults first and then overwrite them. `at_start` only decides what happens
// to a resolution file that does not exist.
void read_vireo_set(int at_start) {
  vp::Settings& s = vp::settings;
  const bool exists = file_exists(vp::settings_file);
  if (!exists)
    say_settings_refused(vp::settings_file);
  SetFile f(exists ? vp::settings_file : std::string());
  std::string line;

  // 1. Window placement.
  {
    float v[4] = {0.1f, 0.1f, 0.8f, 0.8f};
    const char *const key = "[MAIN WINDOW POSITION AND SIZE]";
    const bool got = f.find("MAIN WINDOW POSITION AND SIZE") && f.next(line);
    bool ok = got && fields(line) >= 4 &&
              read_numbers(f, key, line, "the defaults are taken",
                           Extra::refused, v[0], v[1], v[2], v[3]);
    if (got && fields(line) < 4 && !brtl::trim(line).empty())
      f.fault(std::string(key) + " takes 4 numbers: " + in_quotes(line) +
              "; the defaults are taken");
    // A read refused for a fifth number has already filled v, so the four values are set back
    // together.
    if (!ok) v[0] = 0.1f, v[1] = 0.1f, v[2] = 0.8f, v[3] = 0.8f;
    // (written so that nan and inf are out of range too)
    const char *const names[4] = {" x", " y", " width", " height"};
    // x and y are checked before width and height because the limit of a size depends on the
    // position already corrected. x = 0.3 with width 0.9 gives a limit of 1 - 0.3 = 0.7, and the
    // width becomes 0.7. x = 0.9 is first replaced by 0.1, after which a width up to 0.9 passes.
    for (int i = 0; i < 4; ++i) {
      const float hi =
          i < 2 ? 0.8f
                : 1.0f - (brtl::bounds::within(v[i - 2], 0.0, 0.8) ? v[i - 2]
                                                                   : 0.1f);
      if (v[i] >= 0.0f && v[i] <= hi)
        continue;
      const float taken = i < 2 ? 0.1f : hi;
      out_of_bound(f, std::string(key) + names[i], v[i], 0.0, hi,
                   "taken: " + brtl::short_number(taken));
      v[i] = taken;
    }
    s.win_x = v[0], s.win_y = v[1], s.win_w = v[2], s.win_h = v[3];
  }
  // 2. Log file.
  s.log_switch = false;
  if (f.find("LOG FILE") && f.next(line)) s.log_switch = yes_flag(line);
  // The old log is removed at each reading of an existing settings file, not only at the program's
  // start. Without a program folder the path is vireo.log in the current folder.
  if (exists) {
    vp::log_file_path = (fs::path(vp::vireo_folder.empty() ? std::string(".") : vp::vireo_folder) / "vireo.log").string();
    realwin::delete_file(vp::log_file_path);
  }
  // 3. Help files.
  s.help = false;
  s.help_program = "winhlp32";
  if (f.find("HELP FILES") && f.next(line)) {
    const int n = fields(line);
    std::string a, b;
    // The line is read twice, first for one word and then for two, so that the yes or no counts
    // even when the program name after it is missing or does not read. The default program then
    // stays.
    if (n >= 1 && read_list(line, {a}) == read_ok) s.help = !a.empty() && (a[0] == 'y' || a[0] == 'Y' || a[0] == '1');
    if (n >= 2 && read_list(line, {a, b}) == read_ok) s.help_program = b;
  }
  // 4. Debug.
  s.debug = false;
  if (f.find("DEBUG") && f.next(line)) s.debug = yes_flag(line);
  // 5. Options.
  s.y_scale = 0;
  s.skip_exit_message = s.pcr_history = s.locked_cursor = s.follow_tjqx_folder = s.peak_search_write_d = false;
  s.copy_new_to_pcr_box = true;
  s.data_cps = s.data_cps_given = false;
  s.command_file_extension = ".cmd";
  if (f.find("[OPTIONS]")) {
    // The section ends at its first blank line, so options written after a gap are not seen. Keys
    // may come in any order; a line that matches none is passed over, and when a key is repeated
    // the later line can still change what the earlier one set.
    while (f.next(line) && !brtl::trim(line).empty()) {
      const std::string t(brtl::trim_right(macros::remove_car(lower_adjusted(line), " ")));
      // Matches the key, '=' and the first character of the answer in the lowered line:
      // "Data_CPS=Yes" becomes "data_cps=yes" and counts. The key has to start the line and be
      // followed directly by '='.
      auto on = [&](std::string_view key) {
        return starts(t, std::string(key) + "=y") || starts(t, std::string(key) + "=1");
      };
      // Can only turn the log on. A "no" here does not undo a yes from the LOG FILE section read
      // before.
      if (on("write_log_file") || on("log_file")) s.log_switch = true;
      if (on("help_file")) s.help = true;
      if (on("sigma_arrays")) s.sigma_arrays = true;
      if (on("skip_exit_message")) s.skip_exit_message = true;
      if (on("pcr_history")) s.pcr_history = true;
      if (on("locked_cursor")) s.locked_cursor = true;
      if (on("follow_tjqx_folder")) s.follow_tjqx_folder = true;
      if (on("peak_search_write_d")) s.peak_search_write_d = true;
      if (on("peak_search_write_2t")) s.peak_search_write_2t = true;
      if (starts(t, "copy_new_to_pcr_box=n") || starts(t, "copy_new_to_pcr_box=0")) s.copy_new_to_pcr_box = false;
      if (on("data_cps")) s.data_cps = true;
      // Records that the key was present, whatever its answer: "data_cps=n" leaves data_cps false
      // but sets data_cps_given, which tells a stated no from silence.
      if (starts(t, "data_cps=")) s.data_cps_given = true;
      if (starts(t, "max_write_filenames=")) {
        int v = 0;
        // 20 is the length of "max_write_filenames=", so the text starts right after the '='. A
        // change of the key must change this number too.
        if (read_numbers(f, "max_write_filenames", t.substr(20),
                         "the value held is kept", Extra::ignored, v)) {
          bounded(f, "max_write_filenames", v, 0, 999999,
                  s.max_write_filenames);
          s.max_write_filenames = v;
        }
      }
      if (starts(t, "y_scale=lin")) s.y_scale = 0;
      if (starts(t, "y_scale=sqrt")) s.y_scale = 1;
      if (starts(t, "y_scale=log")) s.y_scale = 2;
      if (starts(t, "y_scale=yq2")) s.y_scale = 3;
      if (starts(t, "command_file_extension") && t.find('=') != std::string::npos) {
        std::string e = after_equal(t);
        e = e.substr(0, e.find('!'));
        // Keeps the extension within 16 characters, dot included: "cmd" becomes ".cmd", and ".cmd"
        // is taken as written. It is stored in lower case because the line was lowered before the
        // match.
        s.command_file_extension = e[0] == '.' ? e.substr(0, 16) : "." + e.substr(0, 15);
      }
    }
  }
  // 6. Screen resolution.
  s.screen_width = 1024.0f, s.screen_height = 768.0f;
  // Only the two lines right after the heading are looked at, in either order. A line that is
  // neither size is skipped but still uses up one of the two.
  if (f.find("SCREEN RESOLUTION"))
    for (int i = 0; i < 2 && f.next(line); ++i) {
      const std::string t = lower_adjusted(line);
      float v = 0;
      const bool width = starts(t, "screen_width"),
                 height = starts(t, "screen_height");
      if (t.find('=') == std::string::npos || !(width || height))
        continue;
      const char *const key = width ? "screen_width" : "screen_height";
      const float kept = width ? s.screen_width : s.screen_height;
      if (!read_numbers(f, key, after_equal(t), "the default is kept",
                        Extra::ignored, v))
        continue;
      // A size in pixels, written back in 8 columns.
      bounded(f, key, v, 1.0, 1.0e5, kept);
      (width ? s.screen_width : s.screen_height) = v;
    }
  // 7. Shift and offset.
  s.shift_x = s.shift_y = s.offset_x = s.offset_y = 0.0f;
  s.tics_shift = 20.0f, s.tics_interval = 1.0f, s.diff_shift = 0.1875f;
  // The offsets exist twice, as one general value and as one value for each pattern. Both are
  // cleared here, and an offset read below is copied to the whole array, so a reading discards
  // offsets set for single patterns.
  std::fill(vp::offset_X.begin(), vp::offset_X.end(), 0.0f);
  std::fill(vp::offset_Y.begin(), vp::offset_Y.end(), 0.0f);
  if (f.find("SHIFT AND OFFSET"))
    for (int i = 0; i < 6 && f.next(line); ++i) {
      const std::string t = lower_adjusted(line);
      if (t.find('=') == std::string::npos) continue;
      const std::string v = after_equal(t);
      float a = 0, b = 0;
      const std::string key = t.substr(0, t.find_first_of(" =")),
                        held = "the value held is kept";
      // Each value is written back in 12 columns with 5 decimals.
      auto one = [&](float &to) {
        if (!read_numbers(f, key, v, held, Extra::ignored, a))
          return false;
        bounded(f, key, a, -99999.0, 999999.0, to);
        to = a;
        return true;
      };
      if (starts(t, "shift_x") || starts(t, "x_shift")) {
        one(s.shift_x);
      } else if (starts(t, "shift_y") || starts(t, "y_shift")) {
        one(s.shift_y);
      } else if (starts(t, "offset_x") || starts(t, "x_offset")) {
        if (one(s.offset_x))
          std::fill(vp::offset_X.begin(), vp::offset_X.end(), s.offset_x);
      } else if (starts(t, "offset_y") || starts(t, "y_offset")) {
        if (one(s.offset_y))
          std::fill(vp::offset_Y.begin(), vp::offset_Y.end(), s.offset_y);
      } else if (starts(t, "prf_tics") || starts(t, "tics_prf")) {
        // This key takes two numbers, the shift and the interval: "prf_tics=20 1". If either does
        // not read, both stay at their defaults; if one is only out of range, that one alone keeps
        // its default.
        if (read_numbers(f, key, v, held, Extra::ignored, a, b)) {
          bounded(f, key, a, -99999.0, 999999.0, s.tics_shift);
          bounded(f, key, b, -99999.0, 999999.0, s.tics_interval);
          s.tics_shift = a, s.tics_interval = b;
        }
      } else if (starts(t, "prf_diff_shift") || starts(t, "shift_prf_diff")) {
        one(s.diff_shift);
      }
    }
  // 8, 9. Thresholds.
  {
    float a = 0, b = 0;
    const bool ok =
        f.find("PEAK SEARCH DETECTION THRESHOLDS") && f.next(line) &&
        read_numbers(f, "[PEAK SEARCH DETECTION THRESHOLDS]", line,
                     "the defaults are taken", Extra::ignored, a, b);
    // A line that does not read gives both defaults, but a value out of range costs only itself:
    // "0.05 200" keeps 0.05 for the peaks and replaces 200, above 99.999, by 2.0 for the
    // shoulders.
    s.peak_threshold = ok ? a : 0.02f;
    s.shoulder_threshold = ok ? b : 2.0f;
    // Written back in 6 columns with 3 decimals.
    if (ok)
      bounded(f, "[PEAK SEARCH DETECTION THRESHOLDS]", s.peak_threshold, 0.0,
              99.999, 0.02f);
    if (ok)
      bounded(f, "[PEAK SEARCH DETECTION THRESHOLDS]", s.shoulder_threshold,
              0.0, 99.999, 2.0f);
    const bool okb = f.find("BACKGROUND THRESHOLD") && f.next(line) &&
                     read_numbers(f, "[BACKGROUND THRESHOLD]", line,
                                  "the default is taken", Extra::ignored, a);
    s.background_threshold = okb ? a : 0.05f;
    if (okb)
      bounded(f, "[BACKGROUND THRESHOLD]", s.background_threshold, 0.0, 99.999,
              0.05f);
  }
  // 10. Pattern styles.
  {
    // The max keeps a negative limit from turning into a huge unsigned size. resize leaves the
    // styles already held in place, and read_style falls back on them for a value out of its
    // range.
    const std::size_t n = static_cast<std::size_t>(std::max(0, vp::Max_Patterns));
    vp::set_pattern.resize(n);
    std::size_t filled = 0;
    if (f.find_any({"PLOT OPTIONS SETTINGS", "PATTERNS PLOT OPTIONS", "PATTERN PLOT OPTIONS"})) {
      if (f.next(line)) {
        // The count is tested before the read, so no line past the last pattern is consumed. A
        // line in neither form ends the list, and the patterns from there on get their built-in
        // style: with 15 patterns and three good lines, indexes 3 to 14 take
        // default_pattern_style(4) to (15).
        while (filled < n && f.next(line)) {
          vp::PlotStyle st = vp::set_pattern[filled];
          if (read_style(f,
                         "[PATTERNS PLOT OPTIONS] pattern " +
                             std::to_string(filled + 1),
                         line, st) == 0)
            break;
          vp::set_pattern[filled++] = st;
        }
      } else {
        // The file ends right at the heading: counting every pattern as filled keeps the styles
        // held instead of replacing them by the defaults.
        filled = n;
      }
    }
    for (std::size_t i = filled; i < n; ++i) vp::set_pattern[i] = default_pattern_style(static_cast<int>(i) + 1);
  }
  // 11. Profile styles and switches.
  {
    vp::set_PRF_pattern.resize(4);
    if (f.find_any({"PRF FILE OPTIONS", "PRF PLOT OPTIONS"}))
      read_styles(f, "[PRF PLOT OPTIONS]", vp::set_PRF_pattern, 4,
                  prf_defaults);
    else
      vp::set_PRF_pattern = prf_defaults;
    if (exists) {
      s.write_y_negative_graduations = s.write_prf_filename = s.tics_out_of_range = true;
      s.exclude_cell_from_title = s.colored_tics = s.jana_prf_xcorr = false;
      // The switches have no heading of their own. They are read from where read_styles stopped,
      // right after the four style lines, so no other search may come in between.
      while (f.next(line) && !brtl::trim(line).empty()) {
        const std::string t(brtl::trim_right(lower_adjusted(line)));
        // Here the last character of the line decides, not the first one after '=' as in
        // [OPTIONS]. "colored_tics=1" and "colored_tics=y" turn it on, while "colored_tics=yes"
        // ends in 's' and changes nothing.
        const char last = t.empty() ? ' ' : t.back();
        const bool off = last == '0' || last == 'n', on = last == '1' || last == 'y';
        if (starts(t, "write_y_negative_graduations=") && off) s.write_y_negative_graduations = false;
        if (starts(t, "write_prf_filename=") && off) s.write_prf_filename = false;
        if (starts(t, "exclude_cell_from_title=") && on) s.exclude_cell_from_title = true;
        if (starts(t, "colored_tics=") && on) s.colored_tics = true;
        if (starts(t, "jana_prf_xcorr=") && on) s.jana_prf_xcorr = true;
        if (starts(t, "tics_out_of_range=") && off) s.tics_out_of_range = false;
      }
    }
  }
  // 12. Fitting-program styles; microstructure styles are fixed.
  vp::set_QFW_pattern.resize(5);
  if (f.find_any({"QFW FILE OPTIONS", "QFW PLOT OPTIONS"}))
    read_styles(f, "[QFW PLOT OPTIONS]", vp::set_QFW_pattern, 5, qfw_defaults);
  else
    vp::set_QFW_pattern = qfw_defaults;
  // These styles are not read from the file: they take the colours of the pattern cycle, with
  // marker 5, size 2.5, line style 0 and pen width 1. Their number follows Max_Patterns, so the
  // limits must be known first.
  vp::set_MIC_pattern.resize(static_cast<std::size_t>(std::max(0, vp::Max_Patterns)));
  for (std::size_t i = 0; i < vp::set_MIC_pattern.size(); ++i)
    vp::set_MIC_pattern[i] = {default_pattern_style(static_cast<int>(i) + 1).color, 5, 2.5f, 0, 1};
  // 13. 3D plot.
  s.d3 = {255, 1, 0.0f, 1, 2};
  s.d3_lines_step = 0;
  if (f.find("3D PLOT OPTIONS"))
    for (int i = 0; i < 6 && f.next(line) && !brtl::trim(line).empty(); ++i) {
      const std::string t(brtl::trim_right(macros::remove_car(lower_adjusted(line), " ")));
      // Looks for the key anywhere in the line and returns the text after it, or no value when the
      // key is absent. The chain below takes the first key that matches, so a line sets one
      // property only.
      auto value = [&](std::string_view key) {
        const std::size_t k = t.find(key);
        return k == std::string::npos ? std::optional<std::string>() : t.substr(k + key.size());
      };
      int iv = 0;
      float fv = 0;
      const std::string held = "the value held is kept";
      // An integer written back in 3 columns.
      auto small = [&](const char *key, const std::string &v, int &to) {
        if (!read_numbers(f, key, v, held, Extra::ignored, iv))
          return;
        bounded(f, key, iv, 0, 999, to);
        to = iv;
      };
      if (auto v = value("3d_color=")) {
        macros::decode_rgb_color(*v, s.d3.color);
      } else if (auto v2 = value("3d_style=")) {
        small("3D_style", *v2, s.d3.style);
      } else if (auto v3 = value("3d_marker=")) {
        small("3D_marker", *v3, s.d3.marker);
      } else if (auto v4 = value("3d_size=")) {
        if (read_numbers(f, "3D_size", *v4, held, Extra::ignored, fv)) {
          bounded(f, "3D_size", fv, 0.0, 99.9, s.d3.size);
          s.d3.size = fv;
        }
      } else if (auto v5 = value("3d_pen_width=")) {
        small("3D_pen_width", *v5, s.d3.pen_width);
      } else if (auto v6 = value("3d_lines_step=")) {
        small("3D_lines_step", *v6, s.d3_lines_step);
      }
    }
  // 14. Edit files.
  for (auto& e : vp::user_file_extension) e.clear();
  for (auto& e : vp::user_file_name) e.clear();
  s.user_file_count = 0;
  // One line after the heading is skipped, then four are read by position. A line without '!'
  // leaves its slot empty and does not move the later ones up. The count becomes 4 as soon as the
  // section exists, so a user of the slots must allow for empty ones.
  if (f.find("EDIT FILES") && f.next(line)) {
    for (int i = 0; i < 4 && f.next(line); ++i) {
      const std::size_t k = line.find('!');
      if (k == std::string::npos) continue;
      vp::user_file_extension[static_cast<std::size_t>(i)] = std::string(brtl::trim(line.substr(0, k)));
      vp::user_file_name[static_cast<std::size_t>(i)] = std::string(brtl::trim(line.substr(k + 1)));
    }
    s.user_file_count = 4;
  }
  // 15. Data-file extensions.
  {
    std::array<std::string, 16> filter{}, description{};
    // Gathered in local arrays first, so a list that stops early keeps its good lines and the
    // other formats fall back on the built-in ones. The line's number, not its position, picks the
    // format, and a number given twice keeps the later line.
    if (f.find("DATA FILES EXTENSIONS") && f.next(line))
      while (f.next(line)) {
        const std::size_t k = line.find('!');
        if (k == std::string::npos) break;
        int n = 0;
        std::string flt;
        if (read_list(line.substr(0, k), {n, flt}) != read_ok)
          break;
        if (n < 1 || n > 16) {
          f.fault("[DATA FILES EXTENSIONS]: format " + std::to_string(n) +
                  " is not between 1 and 16; this line and those after it are "
                  "not read");
          break;
        }
        filter[static_cast<std::size_t>(n - 1)] = flt.substr(0, 37);
        description[static_cast<std::size_t>(n - 1)] = std::string(brtl::trim(line.substr(k + 1))).substr(0, 37);
      }
    for (std::size_t i = 0; i < 16; ++i) {
      // Filter and description fall back separately: a line with a filter and nothing after its
      // '!' keeps its own filter and gets the built-in description of that format.
      if (brtl::trim(filter[i]).empty()) filter[i] = builtin_filters[i][0];
      if (brtl::trim(description[i]).empty()) description[i] = builtin_filters[i][1];
      vp::vireo_data_file[i] = filter[i] + "|" + description[i];
    }
  }
  // 16. Default formats.
  {
    bool ok = f.find("DEFAULT FORMAT") && f.next(line);
    // Numbers that the line leaves out keep the values held: "3 56" sets the pattern format to 3
    // and the raw format to 56 and keeps the profile format. One number outside its range rejects
    // the whole line, and a missing section gives 1, 56 and 101.
    int a = s.default_pattern_format, b = s.default_raw_format, c = s.default_profile_format;
    const int n = ok ? fields(line) : -1;
    if (ok && n >= 1 && n <= 3) {
      int v[3] = {a, b, c};
      const char *const key = "[MY DEFAULT FORMATS]";
      const char *const fate = "the defaults are taken";
      ok = n == 1 ? read_numbers(f, key, line, fate, Extra::refused, v[0])
           : n == 2
               ? read_numbers(f, key, line, fate, Extra::refused, v[0], v[1])
               : read_numbers(f, key, line, fate, Extra::refused, v[0], v[1],
                              v[2]);
      if (ok &&
          !(v[0] >= 1 && v[0] <= 16 && (n < 2 || (v[1] >= 51 && v[1] <= 58)) &&
            (n < 3 || (v[2] >= 100 && v[2] <= 106)))) {
        f.fault(std::string(key) + ": " + in_quotes(line) +
                " are not a pattern format 1 to 16, a raw format 51 to 58 and "
                "a profile format 100 to 106; " +
                fate);
        ok = false;
      }
      if (ok) a = v[0], b = v[1], c = v[2];
    } else if (ok && n > 3) {
      f.fault("[MY DEFAULT FORMATS] takes 3 numbers: " + in_quotes(line) +
              "; the formats held are kept");
    } else if (ok && n < 0) {
      ok = false;
    }
    if (!ok) a = 1, b = 56, c = 101;
    s.default_pattern_format = a, s.default_raw_format = b, s.default_profile_format = c;
  }
  // 17. Command-line default formats (.dat, .uxd, .prf).
  {
    auto& cl = s.command_line_formats;
    bool ok = f.find("COMMAND LINE DEFAULT FORMATS") && f.next(line);
    const int n = ok ? fields(line) : -1;
    int v[3] = {cl[0], cl[1], cl[2]};
    const char *const key = "[MY COMMAND LINE DEFAULT FORMATS]";
    const char *const fate = "the defaults are taken";
    bool read = false;
    if (ok && n == 1) {
      read = ok = read_numbers(f, key, line, fate, Extra::ignored, v[0]);
      ok = ok && v[0] >= 1 && v[0] <= 16;
    } else if (ok && n == 2) {
      int second = 0;
      read = ok =
          read_numbers(f, key, line, fate, Extra::ignored, v[0], second);
      ok = ok && v[0] >= 1 && v[0] <= 16 && second >= 51;
      // With two numbers the second may be either kind. From 101 to 105 it is taken as the profile
      // format and the raw format becomes 56, so "1 103" gives 1, 56, 103; otherwise it is the raw
      // format and the profile format held is kept.
      if (ok && second > 100 && second < 106)
        v[2] = second, v[1] = 56;
      else if (ok)
        v[1] = second;
    } else if (ok && n >= 3) {
      read = ok =
          read_numbers(f, key, line, fate, Extra::ignored, v[0], v[1], v[2]);
      // The last two numbers may come in either order: "1 101 56" is swapped to 1, 56, 101 before
      // the ranges are checked. The check must stay after the swap, or the first order would be
      // refused.
      if (ok && v[1] > 100 && v[1] < 106) std::swap(v[1], v[2]);
      ok = ok && v[0] >= 1 && v[0] <= 16 && (v[1] == 9 || v[1] == 56) && v[2] >= 100 && v[2] <= 106;
    } else if (n < 0) {
      ok = false;
    }
    // Told only when the numbers were read but do not fit; a line that does not read has had its
    // fault queued by read_numbers.
    if (read && !ok)
      f.fault(std::string(key) + ": " + in_quotes(line) +
              " are not a pattern format 1 to 16, a raw format 9 or 56 and a "
              "profile format 100 to 106; " +
              fate);
    if (ok)
      cl = {v[0], v[1], v[2]};
    else
      cl = {1, 56, 101};
  }
  // 18. Command-line plot kinds.
  {
    int k = 1, m = 1;
    bool ok = f.find("DEFAULT COMMAND LINE VALUES FOR") && f.next(line);
    const int n = ok ? fields(line) : -1;
    // With one number on the line the second keeps the value held. The first may be negative, as
    // its size alone is tested: -3 passes and 4 does not. If either value fails, both go back to
    // 1.
    int kk = s.command_line_values[0], mm = s.command_line_values[1];
    const char *const key = "[DEFAULT COMMAND LINE VALUES]";
    const char *const fate = "the defaults are taken";
    if (ok && n == 1)
      ok = read_numbers(f, key, line, fate, Extra::ignored, kk);
    else if (ok && n >= 2)
      ok = read_numbers(f, key, line, fate, Extra::ignored, kk, mm);
    else
      ok = false;
    if (ok && std::abs(kk) >= 1 && std::abs(kk) <= 3 && (mm == 1 || mm == 2))
      k = kk, m = mm;
    else if (ok)
      f.fault(std::string(key) + ": " + in_quotes(line) +
              " are not a plot kind 1 to 3 (or -1 to -3) and a kind 1 or 2; " +
              fate);
    s.command_line_values = {k, m};
  }
  // 19, 20. Background colours.
  {
    int* colours[4] = {&s.screen_color, &s.text_color, &s.plot_color, &s.frame_color};
    // Colours are packed as three bytes in one integer. The first is 166 + 256 * 202 + 65536 * 240
    // = 166 + 51712 + 15728640 = 15780518. The defaults are stored before the search, so lines
    // that are missing or empty after their ':' leave them in place.
    const int defaults[4] = {166 + 256 * 202 + 65536 * 240, 65536 * 255, 0xFFFFFF, 0};
    for (int i = 0; i < 4; ++i) *colours[i] = defaults[i];
    bool header = false;
    if (f.find("BACKGROUND SCREEN"))
      for (int i = 0; i < 4 && f.next(line); ++i) {
        const std::size_t c = line.find(':');
        const std::string v(brtl::trim(c == std::string::npos ? line : line.substr(c + 1)));
        if (v.empty()) continue;
        // The next section's header ends a short list without a word.
        if (brtl::adjustl(line).starts_with('['))
          header = true;
        colour_of(f,
                  "[BACKGROUND SCREEN] " +
                      std::string(brtl::trim(
                          line.substr(0, c == std::string::npos ? 0 : c))),
                  v, *colours[i], defaults[i], !header);
      }
    if (exists) {
      int colour = 192 + 256 * 192 + 65536 * 192;
      const bool got = f.find("EXCLUDED REGION COLOR") && f.next(line);
      if (!(got && macros::decode_rgb_color(brtl::trim_right(line), colour))) {
        if (got)
          f.fault("[EXCLUDED REGION COLOR]: " + in_quotes(line) +
                  " is no colour RGB(r,g,b); the default is taken");
        // Set again after a failed search or decode, so that the result does not depend on what
        // the attempt left in the variable. The value is 12632256, with all three bytes at 192.
        colour = 192 + 256 * 192 + 65536 * 192;
      }
      s.excluded_color = colour;
    }
  }
  // 21. Resolution parameters.
  {
    s.U = s.V = s.W = s.Xr = s.Yr = s.Z = 0.0f;
    s.resolution_given = false;
    if (f.find("MY RESOLUTION PARAMETERS")) {
      bool got = false;
      // Steps over the remark lines that start with '!'; the first other line holds the numbers.
      // If the file ends before one comes, got is false and the section counts as having no
      // fields.
      while ((got = f.next(line)) && !line.empty() && line[0] == '!') {
      }
      const int n = got ? fields(line) : 0;
      const char *const key = "[MY RESOLUTION PARAMETERS]";
      const char *const fate = "no resolution parameters are taken";
      if (n >= 1 && n < 3)
        f.fault(std::string(key) + " takes 3 to 6 numbers: " + in_quotes(line) +
                "; " + fate);
      if (n >= 3) {
        float v[6] = {0, 0, 0, 0, 0, 0};
        bool read = false;
        // The count of numbers decides where they go. With four, the last one is Z and not Xr:
        // "0.1 -0.2 0.3 0.05" gives U 0.1, V -0.2, W 0.3, Z 0.05. With five, the last two are Xr
        // and Yr, and Z stays 0.
        if (n == 3)
          read = read_numbers(f, key, line, fate, Extra::ignored, v[0], v[1],
                              v[2]);
        if (n == 4)
          read = read_numbers(f, key, line, fate, Extra::ignored, v[0], v[1],
                              v[2], v[5]);
        if (n == 5)
          read = read_numbers(f, key, line, fate, Extra::ignored, v[0], v[1],
                              v[2], v[3], v[4]);
        if (n >= 6)
          read = read_numbers(f, key, line, fate, Extra::ignored, v[0], v[1],
                              v[2], v[3], v[4], v[5]);
        s.resolution_code = n <= 4 ? -2 : 1;
        // Each is written back in 7 columns with 4 decimals.
        for (int i = 0; read && i < 6; ++i)
          if (!brtl::bounds::within(v[i], -9.9999, 99.9999)) {
            out_of_bound(f, key, v[i], -9.9999, 99.9999, fate);
            read = false;
          }
        // The six values are stored together, and only when all of them passed. After any fault
        // they stay at zero with resolution_given false.
        if (read) {
          s.U = v[0], s.V = v[1], s.W = v[2], s.Xr = v[3], s.Yr = v[4], s.Z = v[5];
          s.resolution_given = true;
        }
      }
    }
  }
  // 22. Intrinsic profile.
  s.intrinsic_profile = false;
  if (f.find("DETERMINATION OF INTRINSIC PROFI") && f.next(line)) s.intrinsic_profile = yes_flag(line);
  // 23. Wavelengths.
  {
    bool found = f.find_any({"MY X-Rays WAVELENGTHS (A)", "MY WAVELENGTHS (A)"});
    bool ok = found && f.next(line);
    const int n = ok ? fields(line) : -1;
    if (ok && n < 0) {
      // A line with no field leaves the values as they were.
    } else if (ok && n >= 1 && n <= 4) {
      float v[4] = {0, 0, 0, 0};
      const char *const key = "[MY WAVELENGTHS (A)]";
      const char *const fate = "the defaults are taken";
      bool read =
          n == 1 ? read_numbers(f, key, line, fate, Extra::refused, v[0])
          : n == 2
              ? read_numbers(f, key, line, fate, Extra::refused, v[0], v[1])
          : n == 3 ? read_numbers(f, key, line, fate, Extra::refused, v[0],
                                  v[1], v[2])
                   : read_numbers(f, key, line, fate, Extra::refused, v[0],
                                  v[1], v[2], v[3]);
      // Written back in 8 columns with 5 decimals.
      for (int i = 0; read && i < n; ++i) {
        // The checks differ by position: the first two must pass as wavelengths below 100, the
        // third is the ratio and may not be negative, and the fourth may go down to -9.99999. The
        // first value that fails ends the loop and gives the defaults for all four.
        const bool good =
            i < 2
                ? brtl::bounds::wavelength_ok(v[i]) && v[i] < 100.0f
                : brtl::bounds::within(v[i], i == 2 ? 0.0 : -9.99999, 99.99999);
        if (!good) {
          const std::string what =
              i < 2 ? brtl::bounds::wavelength_fault(v[i])
                    : brtl::short_number(v[i]) + " is not between " +
                          (i == 2 ? "0" : "-9.99999") + " and 99.99999";
          f.fault(std::string(key) + ": " + what + "; " + fate);
          read = false;
        }
      }
      if (read) {
        // Missing values are filled from the given ones. "1.5406" alone sets both wavelengths to
        // 1.5406 with ratio 1. "1.5406 1.54439" differ by more than 1e-6, so the ratio becomes
        // 0.5; two equal numbers are treated like one. With three or four numbers the ratio is the
        // one written.
        if (n == 1) v[1] = v[0], v[2] = 1.0f;
        if (n == 2) {
          if (std::fabs(v[0] - v[1]) >= 1.0e-6f)
            v[2] = 0.5f;
          else
            v[1] = v[0], v[2] = 1.0f;
        }
        s.lambda1 = v[0], s.lambda2 = v[1], s.lambda_ratio = v[2], s.lambda4 = v[3];
      } else {
        ok = false;
      }
    } else {
      if (ok && n > 4)
        f.fault("[MY WAVELENGTHS (A)] takes 1 to 4 numbers: " +
                in_quotes(line) + "; the defaults are taken");
      ok = false;
    }
    if (!ok) s.lambda1 = 1.5406f, s.lambda2 = 1.54439f, s.lambda_ratio = 0.5f, s.lambda4 = 0.0f;
  }
  // 24. Resolution file.
  {
    const std::string kept = s.irf_file;
    s.irf_file.clear();
    if (f.find("MY IRF FILE")) {
      std::string rest, more;
      int code = 0;
      std::string name;
      while (f.next(more)) {
        // The code and the name may stand on separate lines, so lines are joined with a blank
        // until a number followed by a word can be read from them. If that never happens, the loop
        // runs to the end of the file and no resolution file is set.
        rest += more + " ";
        if (read_list(rest, {code, name}) == read_ok) break;
      }
      if (read_list(rest, {code, name}) == read_ok) {
        s.irf_file = std::string(brtl::trim(name));
        // Replaces the code set by the resolution parameters, so a named resolution file wins over
        // them. This depends on the section being read after that one.
        s.resolution_code = code;
        if (!s.irf_file.empty() && !file_exists(s.irf_file)) {
          // Only a reading at the start tells of a missing file and forgets its name. Later
          // readings keep the name although the file is not there, so users of irf_file cannot
          // take its existence for granted.
          if (at_start == 1) {
            realwin::message_box(s.irf_file + " Erroneous IRF file defined in Vireo.set !", "Vireo message:", 0);
            s.irf_file.clear();
          }
        }
      }
    }
    (void)kept;
  }
  // 25-28. Frame and graduations.
  {
    float w = 0;
    s.frame_width = 0.7f;
    if (f.find("FRAME WIDTH [0.2-0.8]") && f.next(line) &&
        read_numbers(f, "[FRAME WIDTH]", line, "0.7 is taken", Extra::ignored,
                     w)) {
      bounded(f, "[FRAME WIDTH]", w, 0.2, 0.8, 0.7f);
      s.frame_width = w;
    }
    const std::array<int, 9> defaults{3, 3, 3, 1, 1, 4, 4, 3, 3};
    bool ok = f.find("FRAME FEATURES") && f.next(line);
    auto& ff = s.frame_features;
    if (ok) {
      const char *const key = "[FRAME FEATURES]";
      const char *const fate = "the defaults are taken";
      const int n = fields(line);
      // Starts from the features held, so a line with a count other than 5 or 9 leaves them
      // unchanged and goes on to the range check with them.
      std::array<int, 9> v = ff;
      if (n == 5) {
        int a[5];
        ok = read_numbers(f, key, line, fate, Extra::refused, a[0], a[1], a[2],
                          a[3], a[4]);
        // The short form gives one number for both members of a pair: "3 3 1 4 3" becomes 3, 3, 3,
        // 1, 1, 4, 4, 3, 3, which is the same as the defaults.
        if (ok) v = {a[0], a[1], a[1], a[2], a[2], a[3], a[3], a[4], a[4]};
      } else if (n == 9) {
        ok = read_numbers(f, key, line, fate, Extra::refused, v[0], v[1], v[2],
                          v[3], v[4], v[5], v[6], v[7], v[8]);
      } else if (n > 0) {
        f.fault(std::string(key) + " takes 5 or 9 numbers: " + in_quotes(line) +
                "; the features held are kept");
      }
      if (ok) ff = v;
      for (int x : ff)
        if (x < 0 || x > 9) ok = false;
      // The second test tells the two failures apart. After a failed read, whose fault is already
      // queued, ff still holds the old features, and this message is added only if one of those
      // nine values is really out of range.
      if (!ok && std::any_of(ff.begin(), ff.end(),
                             [](int x) { return x < 0 || x > 9; }))
        f.fault(std::string(key) + ": " + in_quotes(line) +
                " holds a value that is not between 0 and 9; " + fate);
    }
    if (!ok) ff = defaults;
    s.major_x = s.major_y = 0;
    s.minor_x = s.minor_y = 5;
    s.auto_grad_x = s.auto_grad_y = true;
    if (f.find("GRADUATIONS") && f.next(line)) {
      const char *const key = "[GRADUATIONS]";
      const char *const fate = "the graduations stay automatic";
      const int n = fields(line);
      int a = 0, b = 0, c = 5, d = 5;
      bool read =
          n == 2 ? read_numbers(f, key, line, fate, Extra::refused, a, b)
          : n == 4
              ? read_numbers(f, key, line, fate, Extra::refused, a, b, c, d)
              : false;
      if (n > 0 && n != 2 && n != 4)
        f.fault(std::string(key) + " takes 2 or 4 numbers: " + in_quotes(line) +
                "; " + fate);
      // Counts of intervals, written back in 3 columns.
      for (int x : {a, b, c, d})
        if (read && !brtl::bounds::within(x, 0, 999)) {
          out_of_bound(f, key, x, 0, 999, fate);
          read = false;
        }
      if (read) {
        // A major count of 0 means automatic, and the axes are independent: "10 0 2 4" fixes 10
        // graduations on X, leaves Y automatic and sets the minor counts to 2 and 4. With two
        // numbers the minor counts stay at 5.
        if (a != 0) s.major_x = a, s.auto_grad_x = false;
        if (b != 0) s.major_y = b, s.auto_grad_y = false;
        if (n == 4) s.minor_x = c, s.minor_y = d;
      }
    }
    s.grid_x = s.grid_y = false;
    int gx = 0, gy = 0;
    if (f.find("GRID") && f.next(line) &&
        read_numbers(f, "[GRID]", line, "no grid is drawn", Extra::ignored, gx,
                     gy))
      s.grid_x = gx == 1, s.grid_y = gy == 1;
  }
  // Runs after the frame width is settled, because the place of one legend is worked out from it,
  // and before say_faults, so that the faults of both readers come in one message.
  read_vireo_set_suite(exists);
  say_faults("settings", f);
}

// Opens the file again through its own SetFile and adds its faults to the same queue, but does not
// tell them: that is left to the caller. vireo_params::settings.frame_width must be set before the
// call.
void read_vireo_set_suite(bool exists) {
  vp::Settings& s = vp::settings;
  SetFile f(exists ? vp::settings_file : std::string());
  std::string line;
  // Text colours.
  s.text_colors.fill(0);
  bool header = false;
  if (f.find("TEXT COLORS"))
    for (int i = 0; i < 6; ++i) {
      if (!f.next(line)) break;
      const std::size_t c = line.find(':');
      const std::string v(brtl::trim(c == std::string::npos ? line : line.substr(c + 1)));
      if (v.empty()) continue;
      // The next section's header ends a short list without a word.
      if (brtl::adjustl(line).starts_with('['))
        header = true;
      colour_of(f,
                "[TEXT COLORS] " + std::string(brtl::trim(line.substr(
                                       0, c == std::string::npos ? 0 : c))),
                v, s.text_colors[static_cast<std::size_t>(i)], 0, !header);
    }
  // Legend placements.
  {
    // The margin is the strip left beside a centred frame. With a frame width of 0.7 it is 0.5 *
    // 0.3 = 0.15, which puts the second legend at x = 0.15 - 0.08 = 0.07, turned by 90 degrees.
    const float margin = 0.5f * (1.0f - s.frame_width);
    const std::array<vp::Settings::Legend, 4> defaults{
        {{0.6f, 0.92f, 0.0f}, {margin - 0.08f, 0.5f, 90.0f}, {-1.0f, 0.05f, 0.0f}, {0.7f, 0.25f, 0.0f}}};
    s.legends = defaults;
    if (f.find("LEGENDS POSITIONS AND ROTATION"))
      for (std::size_t i = 0; i < 4 && f.next(line); ++i) {
        const std::size_t c = line.find(':');
        float x = 0, y = 0, r = 0;
        const std::string key =
            "[LEGENDS POSITIONS AND ROTATION] " +
            std::string(
                brtl::trim(line.substr(0, c == std::string::npos ? 0 : c)));
        if (c == std::string::npos ||
            !read_numbers(f, key, line.substr(c + 1), "the default is taken",
                          Extra::ignored, x, y, r))
          continue;
        // Fractions of the window written back in 6 columns with 3 decimals,
        // an angle in degrees in 5 with 1.
        if (!brtl::bounds::within(x, -9.999, 99.999) ||
            !brtl::bounds::within(y, -9.999, 99.999) ||
            !brtl::bounds::within(r, -99.9, 360.0)) {
          f.fault(key + ": " + in_quotes(line.substr(c + 1)) +
                  " is not a place from -9.999 to 99.999 and an angle from "
                  "-99.9 to 360; the default is taken");
          continue;
        }
        // For the third legend a negative x goes with no positive rotation: a line such as "-1
        // 0.05 90" is passed over without a fault, and the default place stays.
        if (i == 2 && x < 0.0f && r > 0.0f) continue;
        s.legends[i] = {x, y, r};
      }
  }
  // Fonts.
  s.fonts = vp::Settings::default_fonts();
  s.dialog_bold = {"Times New Roman", 11, false, false, false, true};
  s.symbols = {"Symbol", 14, true, false, false, true};
  if (exists) {
    if (f.find("TEXT FONTS")) {
      // The eight fonts are known by position only, so a line left out shifts those after it. If
      // the list ends early, the remaining fonts keep the defaults set above.
      for (std::size_t i = 0; i < 8; ++i) {
        if (!f.next(line)) break;
        read_font_params(line, s.fonts[i]);
      }
      font_for_dialog_box();
    }
    // The symbol font keeps its own face but follows the second font in size, slant, underline,
    // strikeout and weight, so it has to be built after the fonts are read.
    const vp::Settings::Font& x = s.fonts[1];
    s.symbols = {"Symbol", x.size, x.italic, x.underline, x.strikeout, x.bold};
  }
  // Programs.
  struct Builtin {
    const char* key;
    std::string* command;
    const char* def;
  };
  std::string console = "jqx2k";
  // Joins a key of the file to the setting it fills and to the command used without it. The index
  // is also the index into seen and program_slot, and two indexes are used by number below: 1 for
  // the console program and 2 for EDIT, which also answers to EDITOR. The console's command goes
  // to a local, while its slot and version are kept like the others.
  Builtin builtins[] = {{"ONDREL", &s.prog_ondrel, "wjqx2k"},   {"JQX_CONSOLE", &console, "jqx2k"},
                        {"EDIT", &s.prog_edit, "notepad"},       {"PELKIN", &s.prog_pelkin, "Wpelkin06"},
                        {"TILWEN", &s.prog_tilwen, "tilwen"},    {"MARLOW", &s.prog_marlow, "wmarlow90"},
                        {"GARGANEY", &s.prog_garganey, "wgarganey15"}, {"QUILLET", &s.prog_quillet, "quillet"}};
  bool seen[8] = {};
  int slot = 0;
  s.user_program_count = 0;
  // Clears what an earlier reading left, so that a program taken out of the file does not stay in
  // the lists.
  for (std::size_t k = 0; k < 12; ++k) vp::user_progr[k] = vp::user_progr_help[k] = "=!@", vp::user_progr_name[k].clear();
  for (auto& v : vp::version) v = "=!@";
  // Argument counts come from this file only (a program of an earlier one
  // must not leave its count to a windowed program of this one).
  vp::nb_dos_arg.fill(0);
  int links = 0;
  if (f.find("RUN PROGRAMS"))
    while (f.next(line)) {
      std::string t = brtl::adjustl(line);
      if (brtl::trim(t).empty() || t[0] == '!') break;
      bool toolbar = false;
      if (t[0] == '@' && links < 5) {
        toolbar = true;
        t = t.substr(1);
      }
      t = std::string(brtl::trim(t));
      const std::size_t eq = t.find('=');
      if (eq == std::string::npos) break;
      const std::string key = macros::u_case(std::string(brtl::trim(t.substr(0, eq))));
      // A line reads KEY = command ! help ! version, with the first and the last '!' as
      // separators. "EDIT = notepad ! Editor ! Windows version" gives the command notepad, the
      // help Editor and the version after the last mark. With a single '!' the rest is help and
      // the version is empty.
      const std::size_t ex1 = t.find('!'), ex2 = t.rfind('!');
      std::string value = t.substr(eq + 1, ex1 == std::string::npos ? std::string::npos : ex1 - eq - 1);
      std::string help = ex1 == std::string::npos ? "" : t.substr(ex1 + 1, ex2 == ex1 ? std::string::npos : ex2 - ex1 - 1);
      std::string ver = ex1 != std::string::npos && ex2 != ex1 ? t.substr(ex2 + 1) : "";
      value = brtl::adjustl(value);
      value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
      value = std::string(brtl::trim(value));
      // A command that names a .lnk file, in upper or lower case, ends the whole list and not just
      // its own line. The test comes before anything of the line is stored.
      if (macros::l_case(value).find(".lnk") != std::string::npos) break;
      if (toolbar) {
        vp::link_exe[static_cast<std::size_t>(links)] = value;
        vp::link_exe_log[static_cast<std::size_t>(links)] = true;
        vp::link_exe_help[static_cast<std::size_t>(links)] = "Run " + value.substr(0, 252) + " program";
      }
      int b = -1;
      for (int i = 0; i < 8; ++i)
        if (key == builtins[i].key || (i == 2 && key == "EDITOR")) b = i;
      if (b >= 0) {
        // A key given again replaces its program in the slot it took first.
        *builtins[b].command = value;
        // Slots are given in the order of the file and stored from 1, while version is indexed
        // from 0. If the file lists EDIT and then ONDREL, program_slot[2] is 1 and program_slot[0]
        // is 2; the programs not listed take the slots from 3 on in the loop below.
        if (!seen[b]) {
          seen[b] = true;
          vp::program_slot[static_cast<std::size_t>(b)] = slot + 1;
          vp::version[static_cast<std::size_t>(slot++)] = std::string(brtl::trim(ver));
        }
      } else {
        // Twelve user programs are taken; a thirteenth ends the reading of the list, so built-in
        // programs written after it keep their defaults.
        if (s.user_program_count >= 12) break;
        const std::size_t k = static_cast<std::size_t>(s.user_program_count++);
        vp::user_progr_name[k] = std::string(brtl::trim(t.substr(0, eq))).substr(0, 16);
        vp::user_progr[k] = value;
        vp::user_progr_help[k] = std::string(brtl::trim(help));
        vp::user_progr_link[k] = toolbar ? 1 : 0;
        // Entries 0 to 7 of version belong to the built-in programs and 8 and 9 are fixed below,
        // so user programs start at 10. The call after this takes a number counted from 1, hence
        // the extra 1, and it comes once the command and version are stored.
        vp::version[10 + k] = std::string(brtl::trim(ver));
        windows_or_dos_version(static_cast<int>(10 + k + 1));
      }
      if (toolbar) ++links;
    }
  // Completes the table: each built-in program the file did not name gets its default command and
  // the next slot, so the eight of them always fill slots 1 to 8.
  for (int i = 0; i < 8; ++i)
    if (!seen[i]) {
      *builtins[i].command = builtins[i].def;
      vp::program_slot[static_cast<std::size_t>(i)] = slot + 1;
      vp::version[static_cast<std::size_t>(slot++)] = i == 1 ? "DOS version" : "Windows version";
    }
  vp::version[8] = vp::version[9] = "Windows version";
  vp::program_slot[8] = 9;
  vp::program_slot[9] = 10;
  // System applications.
  s.applications.fill("=!@");
  if (f.find("SYSTEM APPLICATIONS"))
    while (f.next(line)) {
      // The whole line is raised to capitals before it is split, so the stored command is in
      // capitals as well as the key. An unknown key or a line without '=' ends the section, and
      // the applications after it stay as filled above.
      const std::string t = macros::u_case(brtl::adjustl(line));
      if (t.empty() || t[0] == '!') break;
      const std::size_t eq = t.find('=');
      const std::string key(brtl::trim(t.substr(0, eq == std::string::npos ? t.size() : eq)));
      static const char* keys[6] = {"BROWSER", "POSTSCRIPTVIEWER", "PDFREADER", "BMPVIEWER", "HGLVIEWER", "CIFVIEWER"};
      int i = 0;
      while (i < 6 && key != keys[i]) ++i;
      if (i == 6 || eq == std::string::npos) break;
      const std::string v(brtl::trim(t.substr(eq + 1)));
      s.applications[static_cast<std::size_t>(i)] = v.empty() ? "=!@" : v;
    }
  // Web sites.
  s.web_site_count = 0;
  if (f.find("WEB SITES"))
    while (f.next(line)) {
      const std::string t = brtl::adjustl(line);
      const std::size_t eq = t.find('=');
      if (eq == std::string::npos) break;
      // Further sites are read past without being stored; the section ends at the first line
      // without '='.
      if (s.web_site_count >= 5) continue;
      const std::size_t k = static_cast<std::size_t>(s.web_site_count++);
      // The search for '!' starts at the '=', so a mark inside the name does not cut the line. The
      // address runs from the first '=' to that '!', and later '=' signs belong to it.
      const std::size_t ex = t.find('!', eq);
      vp::web_site_name[k] = std::string(brtl::trim(t.substr(0, eq))).substr(0, 32);
      vp::web_site_address[k] = std::string(brtl::trim(t.substr(eq + 1, ex == std::string::npos ? std::string::npos : ex - eq - 1)));
      vp::web_site_comment[k] = ex == std::string::npos ? "" : std::string(brtl::trim(t.substr(ex + 1)));
    }
  // After a refinement run.
  s.after_plot_prf = true;
  s.after_edit_pcr = s.after_edit_new = s.after_quillet = s.after_draw = false;
  if (f.find("AFTER ONDREL RUN") && f.next(line)) {
    std::istringstream words(macros::u_case(line));
    std::string w;
    for (int i = 0; i < 8 && words >> w; ++i) {
      // The words act in the order written. "EDIT_PCR QUILLET" leaves only QUILLET, which clears
      // both edit flags, while "QUILLET EDIT_PCR" sets both. Plotting the profile stays on unless
      // NO_PLOT_PRF appears, and words past the eighth are not looked at.
      if (w == "NO_PLOT_PRF") s.after_plot_prf = false;
      if (w == "EDIT_PCR") s.after_edit_pcr = true;
      if (w == "EDIT_NEW") s.after_edit_new = true;
      if (w == "DRAW_QOD") s.after_draw = true;
      if (w == "QUILLET") s.after_quillet = true, s.after_edit_pcr = s.after_edit_new = false;
    }
  }
  // Comes last on purpose of order: the format code remembered in vireo.dir replaces the matching
  // default format that the settings file gave.
  read_folder_file();
}

// vireo.dir is read by position: the working folder, the last data file, then its format code. The
// folder is taken even when blank, replacing the one held. A missing or blank second line ends the
// reading there, with the file name and formats unchanged.
void read_folder_file() {
  if (brtl::trim(vp::vireo_folder).empty()) return;
  const std::string path = (fs::path(vp::vireo_folder) / "vireo.dir").string();
  if (!file_exists(path)) return;
  brtl::units::InputFile in(path);
  // The program's memory of its folders, saved again at its end.
  brtl::units::not_an_input(path);
  std::string line;
  auto next = [&] {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  };
  if (!in || !next()) return;
  vp::working_folder = std::string(brtl::trim(line));
  if (!next() || brtl::trim(line).empty()) return;
  vp::data_file_name = std::string(brtl::trim(line));
  // A third line that is missing or does not read leaves the code held, and the file name is then
  // sorted by that code.
  int code = vp::format_code;
  if (next() && read_list(line, {code}) == read_ok) vp::format_code = code;
  vp::Settings& s = vp::settings;
  // The code tells what kind of file the name is. With 56 the name moves to last_raw_file and 56
  // becomes the default raw format; 100 to 106 do the same for profiles, and -1 marks a plot file.
  // The name is copied before data_file_name is overwritten. With any other code it stays the data
  // file, and the code becomes the default pattern format.
  if (vp::format_code >= 51 && vp::format_code <= 58) {
    s.default_raw_format = vp::format_code;
    vp::last_raw_file = vp::data_file_name;
    vp::data_file_name = "=!@";
  } else if (vp::format_code >= 100 && vp::format_code <= 106) {
    s.default_profile_format = vp::format_code;
    vp::last_profile_file = vp::data_file_name;
    vp::data_file_name = "=!@";
  } else if (vp::format_code == -1) {
    vp::last_plot_file = vp::data_file_name;
    vp::data_file_name = "=!@";
  } else {
    s.default_pattern_format = vp::format_code;
  }
}

}  // namespace vireo
