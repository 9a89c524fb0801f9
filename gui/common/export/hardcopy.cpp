// Hard-copy writers (being built).

#include "export/hardcopy.h"

namespace hardcopy {

bool device_of_code(int code, Device& out) {
  switch (code) {
    case 2: out = Device::PostScript; return true;
    case 3: out = Device::Svg; return true;
    case 6: out = Device::Bitmap; return true;
    case 10: out = Device::Printer; return true;
    case 11: out = Device::Emf; return true;
    default: return false;
  }
}

bool write(const draw::List&, Device, const std::string& file, const Options&,
           std::string& message) {
  message = "Cannot write the file " + file;
  return false;
}

void begin(Device, const std::string&, const Options&) {}
bool active() { return false; }
bool end(std::string& message) {
  message.clear();
  return false;
}
const draw::List& recorded() { return draw::list_of({draw::TargetKind::HardCopy, 0}); }

}  // namespace hardcopy
