// The questions the data side puts to the user through dialogs of the
// root window: the data-file dialog, the format dialog 104 and the value
// dialogs 124 (wavelength) and 134 (dtt1/dtt2).  The shell installs the
// dialog versions at start-up; until then (and in tests of the data side)
// each question answers "cancelled".
#pragma once

#include <string>
#include <string_view>

namespace vireo2006::ask {

struct Questions {
  // Several data files: the chosen name, or the folder and NUL-separated
  // names; empty when cancelled.
  std::string (*data_files)(std::string_view title, std::string_view filter) = nullptr;
  // Dialog 104: the format index 1..15, 0 when cancelled.
  int (*data_format)() = nullptr;
  // Dialog 124: shows the file and the wavelength, returns false on Cancel;
  // the value typed is stored either way.
  bool (*wavelength)(std::string_view file, float& lambda) = nullptr;
  // Dialog 134: the same for dtt1 and dtt2.
  bool (*dtt)(std::string_view file, float& dtt1, float& dtt2) = nullptr;
};

Questions& questions();

std::string data_files(std::string_view title, std::string_view filter);
int data_format();
bool wavelength(std::string_view file, float& lambda);
bool dtt(std::string_view file, float& dtt1, float& dtt2);

}  // namespace vireo2006::ask
