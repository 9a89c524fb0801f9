#include "preferences/replace_file.h"

#include "brtl_system.h"

namespace vireo2006 {

bool replace_text_file(const std::filesystem::path& target, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text.append(l).push_back('\n');
  return brtl::sys::replace_file(target, text);
}

}  // namespace vireo2006
