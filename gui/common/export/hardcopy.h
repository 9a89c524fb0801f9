// Hard copy: a display list of draw.h written as a PostScript, EMF, WMF, SVG,
// PNG, BMP or PDF file, or sent to the printer.
//
// The whole list is written as one page.  PostScript, PDF and the printer
// are landscape A4 by default: the picture fills the printable area with its
// aspect kept, centred.  SVG, EMF, WMF, PNG and BMP are pictures of the list's
// target size in pixels unless the options give another.
//
// Two ways in:
//   - hardcopy::write(list, device, file, options, message) writes any list
//     (a window's, list_of_window(0), or a bitmap's);
//   - hardcopy::begin(device, file, options) selects a hard-copy target of
//     draw.h; the drawing that follows is recorded into it, and
//     hardcopy::end(message) writes the file and selects again the target
//     that was selected before.
//
// The printer: a file name given for Device::Printer makes a PDF file of
// that name (the way tests and "print to file" use it); an empty name sends
// the page to the default printer of the system.  When no printer exists,
// and always on the offscreen platform of the tests, the call fails with
// "No printer available".
//
// Failures return false with a message naming the file and the system's
// reason (for example "Cannot write the file /data/plot.ps: Read-only file
// system", or "...: would replace the input file NAME" for an input of the
// run).  Nothing is written to a fixed
// work file: each writer writes its file directly.
#pragma once

#include <string>

#include "draw.h"

namespace hardcopy {

// Device codes, as the programs select them.
enum class Device {
  PostScript = 2,
  Svg = 3,
  Bitmap = 6,   // by the file's extension: ".bmp" BMP, ".pcx" PCX, else PNG
  Dxf = 8,
  Cgm = 9,      // clear-text encoding
  Printer = 10,
  Emf = 11,
  Wmf = 12,     // Windows metafile with a placeable header
};
// The device of a code; false for a code without a writer (8 DXF, 9 CGM).
bool device_of_code(int code, Device& out);

struct Options {
  bool landscape = true;  // PostScript, PDF and the printer
  // Picture size in pixels (0: the list's own size): the list is replayed
  // into a picture of this size, which is the size of a PNG, BMP, SVG or
  // EMF and the proportions of a page.
  int width = 0;
  int height = 0;
  std::string title;      // document title, where the format keeps one
  // Colours near black (every component below 10) and near white (every
  // component above 245) are written as 255 minus each component, so a
  // white-on-black picture prints black on white; other colours stay.
  bool exchange_black_white = false;
  // The printer of Device::Printer, as the user chose it in the printer
  // dialog (kit::WSelectPrinter); empty: the system's default.
  std::string printer;
};

// Whether the default printer of the system may be used (never on the
// offscreen platform of the tests).
bool system_printer_available();

bool write(const draw::List& list, Device device, const std::string& file,
           const Options& options, std::string& message);

// Recording into a hard copy (see above).  begin replaces a hard copy that
// was begun and not ended.  The target has the picture size of the options,
// else 1123 x 794 pixels (landscape A4 at 96 dots per inch), or 794 x 1123
// for a portrait page.
void begin(Device device, const std::string& file, const Options& options = {});
bool active();
bool end(std::string& message);
// Ends the recording without writing anything.
void cancel();
// The list recorded since begin (tests).
const draw::List& recorded();

// Prints a text file in a fixed-pitch font, as many pages as it takes:
// `chars_per_line` characters across the page (the font follows; longer
// lines are wrapped), tabs every 8 columns, form feeds start a page; the
// file's bytes are text of the Windows-1252 page.  To the
// printer file when `printer_file` is not empty (a PDF), else to the default
// printer.  Failures: "Cannot read the file NAME", "Cannot write the file
// NAME: REASON", "No printer available".
bool print_text_file(const std::string& file, const std::string& printer_file,
                     const Options& options, int chars_per_line, std::string& message);

}  // namespace hardcopy
