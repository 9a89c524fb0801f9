// Shared pieces of the fuzz targets: each input is written to a file of the
// process's own work folder (the readers take file names), a stop of the
// library becomes an exception the target catches, and the first byte of
// an input may choose among the modes of a reader.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "brtl_stop.h"
#include "brtl_units.h"

namespace fuzz_util {

// The work folder, made once under TMPDIR and made current (readers that
// write an import copy write it there); removed when the process ends.
inline const std::filesystem::path& work_folder() {
  // A pointer, never destroyed: the static objects' destruction runs before
  // an exit handler registered while the folder is made.
  static const std::filesystem::path* const folder = [] {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string templ = (base / "brtl-fuzz-XXXXXX").string();
    if (!mkdtemp(templ.data())) std::abort();
    std::filesystem::current_path(templ);
    brtl::set_stop_handler(brtl::throwing_stop_handler);
    // Nor the last input's fault at the end (this handler runs before the
    // library's end status, which was registered first).
    std::atexit([] {
      brtl::units::clear_input_fault();
      std::error_code e;
      std::filesystem::current_path(folder->parent_path(), e);
      std::filesystem::remove_all(*folder, e);
    });
    return new std::filesystem::path(templ);
  }();
  return *folder;
}

// Writes the input into `name` of the work folder and gives its path.
// A file refused by the line reading (a NUL byte, a line past its bound)
// is kept as the process's input fault, which would end the fuzzing run
// with status 1: each input starts with none.
inline std::string input_file(const std::uint8_t* data, std::size_t size, std::string_view name = "input.txt") {
  brtl::units::clear_input_fault();
  const std::filesystem::path p = work_folder() / std::string(name);
  std::FILE* f = std::fopen(p.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  return p.string();
}

}  // namespace fuzz_util
