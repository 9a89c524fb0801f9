// The first kit's drawing calls that need more than a forward to gui/common.

#include "kit_draw.h"

#include "kit_internal.h"

namespace kit {

namespace {

struct HardCopySettings {
  hardcopy::Device device = hardcopy::Device::PostScript;
  bool device_ok = true;
  std::string file;
  hardcopy::Options options;
  bool ok = true;
  std::string message;
};

HardCopySettings& hc() {
  static HardCopySettings s;
  return s;
}

}  // namespace

void IGrSelect(int kind, int handle) {
  if (kind == GrWindow)
    draw::select_window(handle);
  else if (kind == GrBitmap)
    draw::select_bitmap(handle);
}

void WBitmapGet(int& handle) { handle = draw::bitmap_from_window(WindowCurrent()); }

void IGrHardCopySelect(int option, int device) {
  if (option != 1) return;
  hc().device_ok = hardcopy::device_of_code(device, hc().device);
}

void IGrHardCopyOptions(int option, int value) {
  if (option == 5) hc().options.landscape = value != 1;
}

void IGrHardCopyFile(std::string_view file) {
  std::string f(file);
  while (!f.empty() && f.back() == ' ') f.pop_back();
  hc().file = f;
}

void IGrHardCopy(std::string_view mode) {
  HardCopySettings& s = hc();
  if (mode == "S" || mode == "s") {
    hardcopy::begin(s.device, s.file, s.options);
    s.ok = true;
    s.message.clear();
  } else if (mode == "E" || mode == "e") {
    if (!s.device_ok) {
      hardcopy::cancel();
      s.ok = false;
      s.message = "No writer for the chosen hard-copy device";
      return;
    }
    s.ok = hardcopy::end(s.message);
  }
}

bool IGrHardCopyResult(std::string& message) {
  message = hc().message;
  return hc().ok;
}

}  // namespace kit
