// The file dialogs of Plover's commands, on the GUI kit.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plover {

// The open and save dialogs with a kit filter text ("Description|*.a;*.b|"),
// the proposed name or path and the title: the path chosen, or none when the
// dialog was cancelled.
std::optional<std::string> select_file_open(std::string_view filter, std::string_view start, std::string_view title);
std::optional<std::string> select_file_save(std::string_view filter, std::string_view start, std::string_view title);

}  // namespace plover
