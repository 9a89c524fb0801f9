// Print, metafile, PostScript and ASCII export of the map window's view.
#include "BRTL_IO_Messages.h"
#include "brtl_numeric.h"
#include "export/hardcopy.h"
#include "exports.h"
#include "gavotte.h"
#include "kit.h"
#include "kit_draw.h"

namespace gavotte {

namespace {
// The size of the last metafile or PostScript picture (start: the kit's page).
int hard_w = 1123, hard_h = 794;
}  // namespace

std::array<int, 2> Picture_Size(int W, int H, int Wc, int Hc) {
  if (W < 1 || H < 1) return {Wc, Hc};
  const double f = std::min(static_cast<double>(Wc) / W, static_cast<double>(Hc) / H);
  return {brtl::nint(f * W), brtl::nint(f * H)};
}

std::array<int, 2> Print_Size(int W, int H, int page_w, int page_h) {
  const int S = std::min(page_w, page_h);
  return Picture_Size(W, H, S, S);
}

std::string Proposed_Export_Name(std::string_view ext) {
  const std::string base = trim(shell.base_name);
  return (base.empty() ? std::string("gavotte") : base) + "." + std::string(ext);
}

void Export_Graphics(int kind) {
  kit::IGrSelect(kit::GrWindow, 0);
  const int W = std::max(draw::target_width(), 1), H = std::max(draw::target_height(), 1);
  std::array<int, 2> size{};
  hardcopy::Device device = hardcopy::Device::Printer;
  std::string file;
  hardcopy::Options options;
  if (kind == 1) {
    size = Print_Size(W, H, 794, 1123);
    // No dialog: the printer chosen last in the run (Print File's dialog),
    // else the system's default.
    options.printer = kit::WPrinterWithoutDialog(Proposed_Export_Name("prn"), file);
  } else {
    size = Picture_Size(W, H, hard_w, hard_h);
    hard_w = size[0];
    hard_h = size[1];
    const char* ext = kind == 2 ? "wmf" : "ps";
    device = kind == 2 ? hardcopy::Device::Wmf : hardcopy::Device::PostScript;
    file = Proposed_Export_Name(ext);
    if (!kit::WSelectFile(kind == 2 ? "Fourier Graphic File|*.wmf|" : "Fourier Graphic File|*.ps|",
                          kit::SaveDialog | kit::PromptOn, file, "Graphics File"))
      return;
    file = Force_Extension(file, ext);
    (kind == 2 ? shell.wmf_name : shell.ps_name) = file;
  }
  // A dark background prints as white with black lines; colours stay.
  options.exchange_black_white = palette.background <= 4013372;
  options.width = size[0];
  options.height = size[1];
  options.landscape = size[0] >= size[1];
  options.title = trim(shell.title);
  hardcopy::begin(device, file, options);
  Draw_Section_Into_Hardcopy();
  std::string message;
  if (!hardcopy::end(message)) BRTL_IO_Messages::Show_Error_Message(message);
}

void Export_Ascii() {
  std::string file = Proposed_Export_Name("asc");
  if (!kit::WSelectFile("Fourier Graphic File|*.asc|", kit::SaveDialog | kit::PromptOn, file, "Graphics File")) return;
  shell.ascii_name = Force_Extension(file, "asc");
  Write_Section_Ascii();
}

}  // namespace gavotte
