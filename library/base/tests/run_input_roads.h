// The roads that write a file and those that read one, for the tests of
// the guard that keeps an output off an input of the run.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "brtl_system.h"
#include "brtl_test_run.h"
#include "brtl_units.h"

namespace run_input_roads {

namespace u = brtl::units;
namespace sys = brtl::sys;
using brtl_test::write_file;

// Each road that writes a file, given the name of its output.
struct OutputRoad {
  const char* name;
  std::function<bool(const std::string&)> write;
};
inline const OutputRoad output_roads[] = {
    {"unit", [](const std::string& f) {
       if (u::open(20, f, {u::Status::Replace, u::Action::Write}) != u::io_ok) return false;
       u::write_line(20, "new");
       return u::close(20) == u::io_ok;
     }},
    {"listing unit written in place",
     [](const std::string& f) {
       return u::open(20, f, {.status = u::Status::Replace, .action = u::Action::Write, .listing = true,
                              .watched = true}) == u::io_ok &&
              u::close(20) == u::io_ok;
     }},
    {"OutputFile", [](const std::string& f) {
       u::OutputFile o(f);
       o << "new\n";
       return o.close();
     }},
    {"replace_file", [](const std::string& f) { return sys::replace_file(f, "new\n"); }},
    {"copy_file", [](const std::string& f) {
       write_file("other.txt", "new\n");
       return sys::copy_file("other.txt", f);
     }},
    {"commit_replacement", [](const std::string& f) {
       const std::filesystem::path work = sys::unique_file_in(".", "w");
       write_file(work.string(), "new\n");
       return sys::commit_replacement(work, f);
     }},
};

// Each road that opens an input; true when it was read.
struct InputRoad {
  const char* name;
  std::function<bool(const std::string&)> read;
};
inline const InputRoad input_roads[] = {
    {"unit", [](const std::string& f) {
       const bool ok = u::open(21, f, {u::Status::Old, u::Action::Read}) == u::io_ok;
       u::close(21);
       return ok;
     }},
    {"InputFile", [](const std::string& f) { return u::InputFile(f).is_open(); }},
    {"read_text_file", [](const std::string& f) { return u::read_text_file(f).has_value(); }},
};

}  // namespace run_input_roads
