// The refinement program's array-limit file ondrel.dim and dialog 101.
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "BRTL_IO_Messages.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_remembered.h"
#include "brtl_system.h"
#include "brtl_units.h"
#include "brtl_text.h"
#include "kit.h"
#include "tjqx.h"

namespace tjqx {

namespace {

namespace fmt = brtl::fmt;

const char* const default_lines[5] = {
    "MaxPOINT  = 50000     ! Maximum number of data points per pattern",
    "MaxREFLX  = 20000     ! Maximum number of reflections",
    "MaxPARAM  =   300     ! Maximum number of free parameters",
    "MaxOVERL  =  2000     ! Maximum number of reflections contributing to a point",
    "shorten   =  0.7      ! Control the size of the window corresponding to the wjqx2k program"};
constexpr int default_limits[4] = {50000, 20000, 300, 2000};
constexpr std::size_t max_lines = 34;
// The largest limit the 7 columns of a value hold.
constexpr int max_dimension_limit = 9999999;

const char* const limit_keys[4] = {"maxpoint", "maxreflx", "maxparam", "maxoverl"};

// The key of a line: its text before the first "=", lower case; empty
// without one.
std::string key_of(const std::string& l) {
  const std::size_t eq = l.find('=');
  return eq == std::string::npos ? std::string() : brtl::lower(brtl::trim(l.substr(0, eq)));
}

bool known_key(const std::string& key) {
  if (key == "shorten") return true;
  for (const char* k : limit_keys)
    if (key == k) return true;
  return false;
}

// The fraction's line: the first from line 5 on that holds "shorten";
// without one, a line among the first four whose key is "shorten" (the
// line moved up).
int shorten_line(const Dimension_File& d) {
  for (std::size_t i = 4; i < d.lines.size(); ++i)
    if (d.lines[i].find("shorten") != std::string::npos) return static_cast<int>(i);
  for (std::size_t i = 0; i < d.lines.size() && i < 4; ++i)
    if (key_of(d.lines[i]) == "shorten") return static_cast<int>(i);
  return -1;
}

// The limit written on line i, -1 for none.
int limit_at(const Dimension_File& d, std::size_t i) {
  for (int k = 0; k < 4; ++k)
    if (d.at[k] == static_cast<int>(i)) return k;
  return -1;
}

// Writes `field` into `line` just after its first "=", over the blanks up
// to two characters before the first "!"; the "!" and what follows stay
// (moved right only when the number does not fit in front of them).
std::string put_value(const std::string& line, const std::string& field, bool to_bang) {
  const std::size_t eq = line.find('=');
  if (eq == std::string::npos) return line;
  const std::size_t bang = to_bang ? line.find('!', eq) : std::string::npos;
  std::string head = line.substr(0, eq + 1) + field;
  if (bang == std::string::npos) {
    if (to_bang) return head;
    // The 7 columns after "=" take the field; the rest stays, and so does a
    // comment that begins within those columns.
    const std::size_t rest = eq + 1 + field.size();
    const std::size_t comment = line.find('!', eq);
    if (comment != std::string::npos && comment < rest)
      return line.substr(0, eq + 1) + std::string(brtl::trim_right(field)) + " " + line.substr(comment);
    return head + (line.size() > rest ? line.substr(rest) : std::string());
  }
  if (head.size() <= bang - 1) {
    head.resize(bang - 1, ' ');
    return head + line.substr(bang - 1);
  }
  return head + " " + line.substr(bang);
}

}  // namespace

Dimension_File read_dimension_text(const std::string* text) {
  Dimension_File d;
  if (text) {
    std::stringstream in(*text);
    for (std::string l; std::getline(in, l);) {
      if (d.lines.size() == max_lines) {
        d.rest.push_back(l);
        continue;
      }
      if (!l.empty() && l.back() == '\r') l.pop_back();
      if (l.size() > 512) l.resize(512);
      d.lines.push_back(l);
    }
  }
  if (d.lines.size() < 4) {
    d.lines.assign(default_lines, default_lines + 5);
    return d;
  }
  // Each limit is on the line its key names; a file whose keys are others
  // of its own has them by their place.
  const int s = shorten_line(d);
  for (int i = 0; i < 4; ++i) {
    d.at[i] = -1;
    for (std::size_t j = 0; j < d.lines.size() && d.at[i] < 0; ++j)
      if (static_cast<int>(j) != s && key_of(d.lines[j]) == limit_keys[i]) d.at[i] = static_cast<int>(j);
  }
  for (int i = 0; i < 4; ++i)
    if (d.at[i] < 0 && i != s && !known_key(key_of(d.lines[i])) && limit_at(d, i) < 0) d.at[i] = i;
  for (int i = 0; i < 4; ++i) {
    if (d.at[i] < 0) continue;
    const std::string& l = d.lines[d.at[i]];
    const std::size_t eq = l.find('=');
    const std::size_t bang = l.find('!');
    int v = default_limits[i];
    if (eq != std::string::npos) {
      const std::string part = l.substr(eq + 1, bang == std::string::npos || bang < eq ? std::string::npos : bang - eq - 1);
      // A number with a character pasted into it or after it ("20000 Å")
      // reads as far as the blank before it: it is no value either.
      if (fmt::read_list(part, {v}) != fmt::read_ok || !brtl::bounds::pasted_in_number(part).empty()) {
        v = default_limits[i];
        d.unread[i] = brtl::trim(part);
      } else {
        d.ignored[i] = brtl::bounds::numbers_after(part, 1);
      }
    }
    d.limits[i] = v;
  }
  d.has_shorten = s >= 0;
  if (s >= 0) {
    const std::string& l = d.lines[s];
    const std::size_t eq = l.find('=');
    float v = 0.7f;
    if (eq != std::string::npos) {
      // The value is one number; what follows it up to a "!" is no comment.
      const std::string after = l.substr(eq + 1);
      const std::string part = after.substr(0, after.find('!'));
      if (fmt::read_list(after, {v}) != fmt::read_ok || !brtl::bounds::pasted_in_number(part).empty()) {
        v = 0.7f;
        d.unread[4] = brtl::trim(part);
      } else {
        d.ignored[4] = brtl::bounds::numbers_after(part, 1);
      }
    }
    d.shorten = v;
  }
  return d;
}

std::string dimension_text(const Dimension_File& d) {
  std::string t;
  const int s = shorten_line(d);
  for (std::size_t i = 0; i < d.lines.size(); ++i) {
    std::string l = d.lines[i];
    if (const int k = limit_at(d, i); k >= 0) l = put_value(l, fmt::edit_i(d.limits[k], 7), true);
    if (static_cast<int>(i) == s) l = put_value(l, fmt::edit_f(d.shorten, 6, 3) + " ", false);
    t += std::string(brtl::trim_right(l)) + "\n";
  }
  // (a file of 40 lines lost its last six at a save)
  for (const std::string& l : d.rest) t += l + "\n";
  return t;
}

namespace {

// The user's own text of the file as it is written back (`text`, the lines
// of d): the key before each value's "=" and the comment from its "!", and
// every other line whole (a comment reading "nan" is no number of the file).
std::vector<brtl::units::TextPart> dimension_free_text(const Dimension_File& d, std::string_view text) {
  std::vector<brtl::units::TextPart> parts;
  const int s = shorten_line(d);
  long long line = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view l = text.substr(at, end - at);
    ++line;
    const bool values = limit_at(d, static_cast<std::size_t>(line - 1)) >= 0 || line == s + 1;
    const std::size_t eq = l.find('=');
    if (!values || eq == std::string_view::npos) {
      parts.push_back({line, 0, l.size()});
    } else {
      parts.push_back({line, 0, eq});
      if (const std::size_t bang = l.find('!', eq); bang != std::string_view::npos) parts.push_back({line, bang, l.size()});
    }
    at = end + 1;
  }
  return parts;
}

// What was pasted into a value that is no number, for its refusal: ": a
// pasted character U+00C5 (letter A with ring) after the number '20000'";
// empty when nothing was.
std::string pasted(const std::string& value) {
  const std::string why = brtl::bounds::pasted_in_number(value);
  return why.empty() ? why : ": " + why;
}

}  // namespace

void edit_dimension_file() {
  const Toolbar_State& st = state();
  const auto path = brtl::sys::to_path(st.dimension_file);
  // The file is read and written back: a FIFO, a device or a folder in its
  // place is neither (a FIFO would wait for its other end).
  if (const std::string why = brtl::units::input_refusal(st.dimension_file); !why.empty()) {
    BRTL_IO_Messages::Show_Error_Message(why + "!");
    brtl::units::note_write_failure(st.dimension_file, why);
    return;
  }
  // A file that is no text (a NUL byte, zeros at its end, a line without
  // end) is told with its name and line, and neither shown nor written
  // back over.
  std::string fault;
  const auto text = brtl::units::read_text_file(st.dimension_file, 0, &fault);
  if (!text && !fault.empty()) {
    BRTL_IO_Messages::Show_Error_Message(fault);
    return;
  }
  // The suite's dimension file, which the dialog writes again (a save at
  // the window replaces it).
  Dimension_File d = read_dimension_text(text ? &*text : nullptr);
  using kit::Field;
  using kit::FieldKind;
  auto spin = [](int id, const char* cap) {
    return Field{.id = id, .kind = FieldKind::Spin, .text = cap, .min = 0, .max = 100000000};
  };
  kit::WDialogRegister({101,
                        "Setting the dimensions of Ondrel Arrays",
                        0,
                        0,
                        {spin(1048, "Maximum number of data points per pattern"), spin(1049, "Maximum number of reflections"),
                         spin(1050, "Maximum number of free parameters"),
                         spin(1051, "Maximum number of reflections contributing to a point"),
                         Field{.id = 1052, .kind = FieldKind::Real, .text = "Fractional size of the windows reserved for wjqx2k"},
                         Field{.id = 1, .kind = FieldKind::PushButton, .text = "OK"},
                         Field{.id = 2, .kind = FieldKind::PushButton, .text = "Cancel"}}});
  static const char* const captions[4] = {"Maximum number of data points per pattern", "Maximum number of reflections",
                                          "Maximum number of free parameters",
                                          "Maximum number of reflections contributing to a point"};
  // A value that does not read as one number takes its default, and a
  // number after the one taken is left out: each is said with its line.
  static const char* const keys[4] = {"MaxPOINT", "MaxREFLX", "MaxPARAM", "MaxOVERL"};
  for (int i = 0; i < 4; ++i)
    if (d.at[i] < 0)
      BRTL_IO_Messages::Show_Warning_Message("The file " + st.dimension_file + " holds no \"" + keys[i] +
                                             "\" line: \"" + captions[i] + "\" shows its default " +
                                             std::to_string(default_limits[i]) + ", which is not written");
  for (int i = 0; i < 5; ++i) {
    const int line = i < 4 ? d.at[i] + 1 : shorten_line(d) + 1;
    const std::string caption = i < 4 ? std::string(captions[i]) : std::string("shorten");
    if (!d.unread[i].empty())
      BRTL_IO_Messages::Show_Error_Message("The value '" + d.unread[i] + "' of \"" + caption + "\" is not " +
                                           (i < 4 ? "a whole number" : "a number") + pasted(d.unread[i]) + " (" +
                                           brtl::bounds::at_line(st.dimension_file, line) + "); " +
                                           (i < 4 ? std::to_string(default_limits[i]) : std::string("0.7")) +
                                           " is shown");
    if (!d.ignored[i].empty())
      BRTL_IO_Messages::Show_Error_Message(
          brtl::bounds::extra_numbers(st.dimension_file, line, "\"" + caption + "\"", 1, d.ignored[i]));
  }
  // A limit the file holds that its 7 columns cannot hold again (below 0,
  // above 9999999) is refused with its line and the default shown in its
  // place, as a fraction outside 0 to 1 (1e30, nan) is.
  for (int i = 0; i < 4; ++i)
    if (d.limits[i] < 0 || d.limits[i] > max_dimension_limit) {
      BRTL_IO_Messages::Show_Error_Message("The value " + std::to_string(d.limits[i]) + " of \"" + captions[i] +
                                           "\" is not from 0 to " + std::to_string(max_dimension_limit) + " (" +
                                           brtl::bounds::at_line(st.dimension_file, d.at[i] + 1) + "); " +
                                           std::to_string(default_limits[i]) + " is shown");
      d.limits[i] = default_limits[i];
    }
  if (const int s = shorten_line(d); s >= 0 && !brtl::bounds::within(d.shorten, 0.0, 1.0)) {
    BRTL_IO_Messages::Show_Error_Message("The value " + brtl::short_number(d.shorten) +
                                         " of \"shorten\" is not a fraction from 0 to 1 (" +
                                         brtl::bounds::at_line(st.dimension_file, s + 1) + "); 0.7 is shown");
    d.shorten = 0.7f;
  }
  kit::WDialogLoad(101);
  for (int i = 0; i < 4; ++i) kit::WDialogPutInteger(1048 + i, d.limits[i]);
  kit::WDialogPutReal(1052, d.shorten);
  // The refinement program reads each limit from the 7 columns after its
  // "=": a value that does not fit them is refused at its field, and the
  // dialog stays.
  for (;;) {
    kit::WDialogShow(-1, -1, 0, kit::Modal);
    if (kit::WInfoDialog(kit::ExitButton) != 1) break;
    kit::WDialogSelect(101);
    std::array<int, 4> limits = d.limits;
    for (int i = 0; i < 4; ++i) kit::WDialogGetInteger(1048 + i, limits[i]);
    int bad = -1;
    for (int i = 0; i < 4 && bad < 0; ++i)
      if (limits[i] < 0 || limits[i] > max_dimension_limit) bad = i;
    if (bad >= 0) {
      BRTL_IO_Messages::Show_Error_Message("The value " + std::to_string(limits[bad]) + " of \"" + captions[bad] +
                                           "\" does not fit the 7 columns of " + st.dimension_file + " (0 to " +
                                           std::to_string(max_dimension_limit) + ")");
      continue;
    }
    // A fraction that does not read (a decimal comma, a character pasted
    // into it) is refused with its text: it kept the value shown before.
    float shorten = d.shorten;
    std::string typed;
    kit::WDialogGetString(1052, typed);
    kit::WInfoError();
    kit::WDialogGetReal(1052, shorten);
    if (kit::WInfoError() != kit::ErrorNone) {
      std::string why = brtl::bounds::field_refusal("Fractional size of the windows reserved for wjqx2k:", typed);
      if (why.empty())
        why = "Fractional size of the windows reserved for wjqx2k: '" + std::string(brtl::trim(typed)) +
              "' is not one number";
      BRTL_IO_Messages::Show_Error_Message(why);
      continue;
    }
    if (!brtl::bounds::within(shorten, 0.0, 1.0)) {
      BRTL_IO_Messages::Show_Error_Message("The value " + brtl::short_number(shorten) +
                                           " of \"Fractional size of the windows reserved for wjqx2k\" is not a "
                                           "fraction from 0 to 1");
      continue;
    }
    // The fraction has its place on a "shorten" line from line 5 on; a
    // file without one (four lines, or the word on one of the first four)
    // keeps none, and a fraction typed there was dropped without a word.
    if (shorten_line(d) < 0 && shorten != d.shorten)
      BRTL_IO_Messages::Show_Warning_Message("The file " + st.dimension_file +
                                             " holds no \"shorten\" line from line 5 on: the fraction " +
                                             brtl::short_number(shorten) + " typed is not kept");
    d.limits = limits;
    d.shorten = shorten;
    const std::string text = dimension_text(d);
    // The values the programs take already (the file's, or the defaults
    // where there is none) need no write where its folder refuses one (a
    // shared install's folder, read-only): said, with the folder's reason,
    // and no fault of the run.  On a full disk the write is tried, and its
    // failure is the run's fault.
    if (const std::string refused = brtl::sys::folder_refusal(path);
        !refused.empty() && !brtl::sys::output_can_be_opened(path)) {
      const std::optional<std::string> held = brtl::sys::read_file(path);
      std::error_code ec;
      const bool taken = held ? *held == text
                              : !std::filesystem::exists(std::filesystem::symlink_status(path, ec)) &&
                                    text == dimension_text(read_dimension_text(nullptr));
      if (taken) {
        BRTL_IO_Messages::Show_Warning_Message("The file " + st.dimension_file + " is not written (" + refused +
                                               "): the programs take the values shown already");
        break;
      }
    }
    if (std::string why; !brtl::sys::replace_file(path, text, brtl::sys::Written::Data, dimension_free_text(d, text), &why)) {
      BRTL_IO_Messages::Show_Error_Message("The file " + st.dimension_file + " cannot be written (" + why + ")!");
      brtl::units::note_write_failure(st.dimension_file, why);
    }
    break;
  }
  kit::WDialogUnload(101);
}

}  // namespace tjqx
