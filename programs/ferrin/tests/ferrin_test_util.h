// The shipped magnetic data base for Ferrin's tests.
#pragma once

#include <filesystem>
#include <string>

namespace ferrin_test {

// A suite folder in the test's own folder holding a copy of the shipped
// data base (data/magnetic_data.txt); returns its absolute path.
inline std::string install_data_base() {
  namespace fs = std::filesystem;
  fs::create_directories("suite/Databases");
  fs::copy_file(fs::path(BRTL_SOURCE_ROOT) / "data" / "magnetic_data.txt", "suite/Databases/magnetic_data.txt",
                fs::copy_options::overwrite_existing);
  return fs::absolute("suite").string();
}

}  // namespace ferrin_test
