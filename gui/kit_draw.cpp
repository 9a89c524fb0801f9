// The first kit's drawing calls that need more than a forward to gui/common.

#include "kit_draw.h"

#include <algorithm>

#include "brtl_text.h"

#include "kit_internal.h"

namespace kit {

namespace {

// Settings and outcome shared by the hard-copy calls: the select, option and file calls store into
// this one record, "S" passes it to hardcopy::begin, and "E" or a text print leaves the result for
// IGrHardCopyResult. Settings carry over from one hard copy to the next.
struct HardCopySettings {
  hardcopy::Device device = hardcopy::Device::PostScript;
  bool device_ok = true;
  std::string file;
  hardcopy::Options options;
  int chars_per_line = 80;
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

// The old value of `handle` is overwritten, not destroyed, so a bitmap it still names must be
// released first.
void WBitmapGet(int& handle) { handle = draw::bitmap_from_window(WindowCurrent()); }

void IGrHardCopySelect(int option, int device) {
  if (option != 1) return;
  hc().device_ok = hardcopy::device_of_code(device, hc().device);
}

void IGrHardCopyOptions(int option, int value) {
  hardcopy::Options& o = hc().options;
  switch (option) {
    case 2: o.width = std::max(0, value); break;
    case 3: o.height = std::max(0, value); break;
    // Only 1 gives portrait; 0 or any other value means landscape.
    case 5: o.landscape = value != 1; break;
    case 6: o.exchange_black_white = value != 0; break;
    case 101:
      if (value > 0) hc().chars_per_line = value;
      break;
    default: break;
  }
}

int IGrHardCopyInfo(int item) {
  const hardcopy::Options& o = hc().options;
  // A4 less margins of half an inch, at 96 dots per inch.
  const int long_side = 1027, short_side = 698;
  switch (item) {
    // The default size does not turn with the page: 1123 x 794 is given for portrait too.
    case 2: return o.width > 0 ? o.width : 1123;
    case 3: return o.height > 0 ? o.height : 794;
    // Each side loses 96 pixels of margin: 1123 - 96 = 1027 and 794 - 96 = 698.
    case 4: return o.landscape ? long_side : short_side;
    case 5: return o.landscape ? short_side : long_side;
    default: return 0;
  }
}

void IGrHardCopyFile(std::string_view file) { hc().file = std::string(brtl::trim_right(file)); }

void IGrHardCopy(std::string_view mode) {
  HardCopySettings& s = hc();
  if (mode == "S" || mode == "s") {
    hardcopy::begin(s.device, s.file, s.options);
    s.ok = true;
    s.message.clear();
  } else if (mode == "E" || mode == "e") {
    // A refused device code is reported only here; returning early keeps hardcopy::end from
    // replacing this message.
    if (!s.device_ok) {
      hardcopy::cancel();
      s.ok = false;
      s.message = "No writer for the chosen hard-copy device";
      return;
    }
    s.ok = hardcopy::end(s.message);
  }
}

void IGrHardcopyTextFile(std::string_view file) {
  HardCopySettings& s = hc();
  const std::string name(brtl::trim_right(file));
  // With any device but the printer, a named file is ignored and an empty output name is passed.
  const bool to_file = s.device_ok && s.device == hardcopy::Device::Printer && !s.file.empty();
  s.ok = hardcopy::print_text_file(name, to_file ? s.file : std::string(), s.options,
                                   s.chars_per_line, s.message);
}

bool IGrHardCopyResult(std::string& message) {
  message = hc().message;
  return hc().ok;
}

}  // namespace kit
