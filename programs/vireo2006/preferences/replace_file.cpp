#include "preferences/replace_file.h"

#include "brtl_codepage.h"
#include "brtl_system.h"

namespace vireo2006 {

bool replace_text_file(const std::filesystem::path& target, const std::vector<std::string>& lines, LineBytes bytes) {
  std::string text;
  for (const std::string& l : lines)
    text.append(bytes == LineBytes::Windows1252 ? brtl::cp1252::from_utf8(l) : l).push_back('\n');
  return brtl::sys::replace_file(target, text);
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
  return out.append(width - used, ' ');
}

}  // namespace vireo2006
