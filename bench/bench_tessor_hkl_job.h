// What the calculator's reflection benchmarks share: a generated HKLF 4 file
// in a private folder (tools/make_hkl_bench_file.py), a screen that goes
// nowhere, and the job state of FILE on that file after CELL.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "brtl_system.h"
#include "tessor_io_console.h"
#include "tessor_reflections.h"
#include "tessor_state.h"

namespace tessor_bench {

namespace fs = std::filesystem;

// The file of `count` reflections, made once; the current folder becomes its
// folder so that the derived files land there.
struct HklBenchFile {
  fs::path dir, file;
  bool ok = false;
  HklBenchFile(const std::string& name, const std::string& count) {
    dir = brtl::sys::private_temp_dir();
    file = dir / name;
    std::string script = std::string(BRTL_SOURCE_DIR) + "/tools/make_hkl_bench_file.py";
    std::vector<std::string> argv{"/usr/bin/python3", script, file.string()};
    if (!count.empty()) argv.push_back(count);
    auto r = brtl::sys::run_program(argv, dir / "cell.txt");
    ok = r.started && r.exit_status == 0 && fs::exists(file);
    fs::current_path(dir);
  }
};

struct Quiet {
  std::FILE* screen = std::fopen("/dev/null", "w");
  Quiet() { tessor::set_screen_stream(screen); }
  ~Quiet() {
    tessor::set_screen_stream(nullptr);
    std::fclose(screen);
  }
};

// The job state of FILE `file` after CELL of the generated file's cell; the
// reflection arrays empty.
inline void prepare_hkl_job(const fs::path& file) {
  using namespace tessor;
  UNIT_CELL.param = {10.123f, 12.456f, 15.789f};
  UNIT_CELL.angle = {90.0f, 101.5f, 90.0f};
  keyword_CELL = true;
  HKL_file_name = file.string();
  keyword_FILE = true;
  input_HKL = true;
  hkl_format = "(3I4,2F8.2,I4,6F8.5)";
  nb_sort = nb_shell = 0;
  HKL_data_read = false;
  DEALLOCATE_HKL_ARRAYS();
  ALLOCATE_HKL_ARRAYS();
}

}  // namespace tessor_bench
