/*
 * Opening and saving share one helper and differ only in the flags passed to the kit's dialog; a
 * cancel comes back as an empty optional.
 */
#include "plover_dialogs.h"

#include "kit.h"

namespace plover {

namespace {

std::optional<std::string> select(std::string_view filter, int flags, std::string_view start, std::string_view title) {
  std::string file(start);
  // The string carries the proposed name in and the chosen path out, so only the return value
  // tells a cancel.
  if (!kit::WSelectFile(filter, flags, file, title)) return std::nullopt;
  return file;
}

}  // namespace

std::optional<std::string> select_file_open(std::string_view filter, std::string_view start, std::string_view title) {
  return select(filter, kit::PromptOn | kit::DirChange, start, title);
}

std::optional<std::string> select_file_save(std::string_view filter, std::string_view start, std::string_view title) {
  return select(filter, kit::SaveDialog | kit::PromptOn | kit::DirChange, start, title);
}

}  // namespace plover
