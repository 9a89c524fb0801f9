/*
 * Joins UTF-8 lines into the bytes of a text file and passes them on to replace the target, along
 * with the positions of the free text. Text and positions follow one per-line choice of encoding,
 * so they stay in step. Fixed-width fields are cut and padded while still UTF-8, counted in
 * characters.
 */
#include "preferences/replace_file.h"

#include "brtl_codepage.h"
#include "brtl_system.h"

#include <algorithm>
#include <vector>

namespace vireo2006 {

std::string text_of_lines(const std::vector<std::string>& lines, LineBytes bytes, std::span<const brtl::units::TextPart> free,
                          std::span<const int> names, std::vector<brtl::units::TextPart>& parts) {
  const bool page = bytes == LineBytes::Windows1252;
  // `names` holds line numbers counted from 1; those lines stay UTF-8 even in a Windows-1252 file.
  const auto converted = [&](int line) {
    return page && std::find(names.begin(), names.end(), line) == names.end();
  };
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    text.append(converted(static_cast<int>(i) + 1) ? brtl::cp1252::from_utf8(l) : l).push_back('\n');
  }
  // The columns of the free text in the bytes written.
  parts.assign(free.begin(), free.end());
  if (page)
    for (brtl::units::TextPart& t : parts) {
      if (t.line < 1 || static_cast<std::size_t>(t.line) > lines.size() || !converted(t.line)) continue;
      const std::string& l = lines[static_cast<std::size_t>(t.line - 1)];
      // Converting the prefix gives the new column: behind a leading "é", column 2 becomes 1.
      const auto column = [&](std::size_t c) { return brtl::cp1252::from_utf8(l.substr(0, std::min(c, l.size()))).size(); };
      // An open end stays npos; converting it would pin it to the line's length.
      if (t.to != std::string_view::npos) t.to = column(t.to);
      t.from = column(t.from);
    }
  return text;
}

bool replace_text_file(const std::filesystem::path& target, const std::vector<std::string>& lines, LineBytes bytes,
                       std::span<const brtl::units::TextPart> free, std::string* why, std::span<const int> names) {
  std::vector<brtl::units::TextPart> parts;
  const std::string text = text_of_lines(lines, bytes, free, names, parts);
  return brtl::sys::replace_file(target, text, brtl::sys::Written::Data, parts, why);
}

std::string windows_field(std::string_view text, std::size_t width) {
  std::string out;
  std::size_t used = 0;
  for (std::size_t pos = 0; pos < text.size() && used < width;) {
    std::size_t len;
    brtl::cp1252::decode_utf8(text, pos, len);
    out.append(text.substr(pos, len));
    pos += len;
    ++used;  // every character is one byte of the page ("?" for one it lacks)
  }
  // "é" at width 3 gains two spaces: four bytes here, three once converted.
  return out.append(width - used, ' ');
}

}  // namespace vireo2006
