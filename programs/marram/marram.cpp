/*
 * Draws a window of picture buttons and starts a button's program when a press on its image is
 * followed by a release. marram_main registers the pictures, opens the window and hands control to
 * run_messages, which passes messages to handle_message until that returns false. The global
 * launcher ties the parts together: draw_launcher fills its table with positions and bitmap
 * handles, and the hit test, draw_button and launch_program read them back. So register_images
 * must run before the first drawing, and a drawing before any click can find a button.
 */
#include "marram.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "brtl_numeric.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "kit.h"
#include "kit_draw.h"

namespace marram {

namespace {

constexpr int image_size = 48;
constexpr const char* title = "Programs for Crystallographic Calculations";

// A 48 x 48 picture as a 24-bit BMP file: a disc of `fill` on a square of
// `ground` with a frame of `frame`.
std::string bmp_image(draw::Rgb ground, draw::Rgb fill, draw::Rgb frame) {
  const int n = image_size;
  // Rows need no padding because 48 * 3 = 144 is already a multiple of 4, as BMP requires. The
  // file is 54 header bytes plus 144 * 48 = 6912, so 6966.
  const std::uint32_t row = n * 3, data = row * n, size = 54 + data;
  std::string b(size, '\0');
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    // Writes the low byte first, the order BMP headers use, whatever the byte order of the
    // machine.
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
  };
  b[0] = 'B', b[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, n);
  put32(22, n);
  b[26] = 1, b[28] = 24;
  put32(34, data);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // 23.5 is the midpoint of pixels 0 to 47, so the disc is symmetric and BMP's bottom-up row
      // order does not alter the picture.
      const double dx = x - 23.5, dy = y - 23.5;
      const bool edge = x < 2 || y < 2 || x >= n - 2 || y >= n - 2;
      const draw::Rgb c = edge ? frame : dx * dx + dy * dy < 17.0 * 17.0 ? fill : ground;
      const std::size_t at = 54 + static_cast<std::size_t>(y) * row + static_cast<std::size_t>(x) * 3;
      b[at] = static_cast<char>(draw::blue_of(c));
      b[at + 1] = static_cast<char>(draw::green_of(c));
      b[at + 2] = static_cast<char>(draw::red_of(c));
    }
  return b;
}

void put_caption(const Launcher_Entry& e) {
  float ux = 0, uy = 0;
  // The caption starts 4 pixels right of the image at half its height. It takes the font, colour
  // and justification current at the call, so the caller sets them first.
  kit::IGrUnitsFromPixels(static_cast<float>(e.x + e.size + 4), static_cast<float>(e.y) + e.size / 2.0f, ux, uy);
  kit::IGrCharOut(ux, uy, e.caption);
}

}  // namespace

std::string executable_of(const std::string& program) {
  if (program == "Gadwall" || program == "tessorcon") return program;
  std::string p = program;
  // Only ASCII letters change, independent of the locale: "Ferrin" becomes "ferrin".
  for (char& c : p) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return p;
}

bool is_console_program(const std::string& program) { return program == "tessor" || program == "tessorcon"; }

void register_images() {
  const draw::Rgb colours[6] = {draw::rgb(200, 60, 60),  draw::rgb(60, 140, 200), draw::rgb(60, 170, 90),
                                draw::rgb(200, 150, 40), draw::rgb(150, 80, 190), draw::rgb(40, 160, 160)};
  // colours is indexed in step with buttons, so a further button also needs a further colour here.
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const draw::Rgb c = colours[i];
    const draw::Rgb dark = draw::rgb(draw::red_of(c) / 2, draw::green_of(c) / 2, draw::blue_of(c) / 2);
    draw::register_bitmap_resource(buttons[i].normal_id, bmp_image(draw::rgb(235, 235, 235), c, draw::rgb(255, 255, 255)));
    draw::register_bitmap_resource(buttons[i].pressed_id, bmp_image(draw::rgb(200, 200, 200), dark, draw::rgb(90, 90, 90)));
  }
}

// n counts from 1, odd in the left column and even in the right. On a 680 x 500 target, button 4
// gets x = 68 + 340 = 408 and y = 125 + 80 * (3 / 2) = 205, the division being an integer one.
void button_position(int n, int& x, int& y) {
  kit::IGrSelect(kit::GrWindow, 0);
  const double W = draw::target_width(), H = draw::target_height();
  x = brtl::nint(0.1 * W);
  if (n % 2 == 0) x += brtl::nint(0.5 * W);
  y = brtl::nint(0.25 * H) + 80 * ((n - 1) / 2);
}

void draw_launcher() {
  kit::IGrSelect(kit::GrWindow, 0);
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrUnits(0, 0, 1, 1);
  kit::IGrAreaClear();
  // The title at its given size, or smaller where the window's width would
  // cut it (the given size is wider than the window at the default font).
  kit::WGrTextFont(103, 3, 0.027f, 0.07f);
  // The width is a fraction of the window, as the units run from 0 to 1. A title measuring 1.2 is
  // scaled by 0.96 / 1.2 = 0.8 in both directions, which keeps the letters' shape and leaves a
  // margin at each side.
  if (const float w = draw::text_width(title); w > 0.96f)
    kit::WGrTextFont(103, 3, 0.027f * 0.96f / w, 0.07f * 0.96f / w);
  kit::IGrCharJustify(draw::JustCentre);
  kit::IGrColourN(draw::rgb(0, 191, 191));
  kit::IGrCharOut(0.5f, 0.9f, title);

  for (std::size_t i = 0; i < buttons.size(); ++i) {
    Launcher_Entry& e = launcher.table[i];
    // A handle that is already set is kept, so repeated expose and resize messages do not load the
    // pictures again.
    if (e.normal_image == 0) kit::WBitmapLoadResource(buttons[i].normal_id, e.normal_image);
    if (e.pressed_image == 0) kit::WBitmapLoadResource(buttons[i].pressed_id, e.pressed_image);
    e.caption = buttons[i].caption;
    e.program = buttons[i].program;
    e.size = image_size;
    // Positions depend on the window's size, so they are renewed at each drawing; the hit test
    // then matches what is on screen.
    button_position(static_cast<int>(i) + 1, e.x, e.y);
  }
  // Must be set before the buttons are drawn, since draw_button rejects numbers above it.
  launcher.used = static_cast<int>(buttons.size());

  const int W = draw::target_width(), H = draw::target_height();
  const Launcher_Entry& first = launcher.table[0];
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  kit::IGrUnitsFromPixels(static_cast<float>(first.x - 10), static_cast<float>(first.y - 15), x1, y1);
  kit::IGrUnitsFromPixels(static_cast<float>(W - (first.y - 15)), static_cast<float>(H - 15), x2, y2);

  // The captions at their given size, or smaller where one would cross the
  // frame or reach the next column.
  kit::WGrTextFont(101, 1, 0.012f, 0.025f);
  // One factor serves all captions so they share a size, and starting at 1 means they can only
  // shrink. A caption needing 0.2 of the width with room for 0.15 gives 0.75.
  float fit = 1.0f;
  for (int n = 1; n <= launcher.used; ++n) {
    const Launcher_Entry& e = launcher.table[static_cast<std::size_t>(n - 1)];
    // The left column ends 8 pixels before the right column's images, the right column 8 pixels
    // before the frame's right edge; this must agree with x2 above.
    const int right = n % 2 == 1 ? launcher.table[1].x - 8 : W - (first.y - 15) - 8;
    const float room = static_cast<float>(right - (e.x + e.size + 4)) / static_cast<float>(std::max(W, 1));
    const float need = draw::text_width(brtl::trim_right(e.caption));
    // Without the room test, a very narrow window would give a zero or negative font size.
    if (need > 0.0f && room > 0.0f) fit = std::min(fit, room / need);
  }
  kit::WGrTextFont(101, 1, 0.012f * fit, 0.025f * fit);
  kit::IGrCharJustify(draw::JustLeft);
  kit::IGrColourN(draw::rgb(0, 0, 191));
  for (int n = 1; n <= launcher.used; ++n) {
    draw_button(n, 0);
    put_caption(launcher.table[static_cast<std::size_t>(n - 1)]);
  }

  kit::IGrColour("Blue");
  kit::IGrFillPattern(draw::FillOutline);
  kit::IGrRectangle(x1, y1, x2, y2);
  kit::WGrTextFont(101, 0, 0.01333f, 0.03333f);
}

void draw_button(int n, int state) {
  if (n < 1 || n > launcher.used || (state != 0 && state != 1)) return;
  const Launcher_Entry& e = launcher.table[static_cast<std::size_t>(n - 1)];
  kit::IGrSelect(kit::GrWindow, 0);
  kit::WBitmapPut(state == 0 ? e.normal_image : e.pressed_image, e.x, e.y);
}

void launch_program(int n) {
  // Also covers a release after a press that hit no image, where the selection is 0.
  if (n < 1 || n > launcher.used) return;
  const std::string word = launcher.table[static_cast<std::size_t>(n - 1)].program;
  const std::string program = executable_of(std::string(brtl::trim_right(word)));
  // A console program gets a terminal window of its own (it would write
  // into the launcher's output and end at once on the end of its input);
  // one that is not found gets the kit's failure box as any other.
  if (is_console_program(program)) {
    const std::filesystem::path found = brtl::sys::find_program(program);
    if (!found.empty()) {
      std::vector<std::string> argv = brtl::sys::terminal_prefix();
      argv.push_back(found.string());
      kit::IOsCommand(argv, kit::ProcReportFailure);
      return;
    }
  }
  kit::IOsCommand({program}, kit::ProcReportFailure);
}

bool handle_message(int itype, const kit::WIN_MESSAGE& msg) {
  switch (itype) {
    case kit::MouseButDown:
      if (msg.value1 != 1) break;
      // The selection outlives a release, so it is cleared here; otherwise a press beside the
      // images would start the previous program.
      launcher.selected = 0;
      launcher.pressed_here = true;
      for (int n = 1; n <= launcher.used; ++n) {
        const Launcher_Entry& e = launcher.table[static_cast<std::size_t>(n - 1)];
        // Both edges count, so a press at e.x + 48 still hits.
        if (e.x <= msg.x && msg.x <= e.x + e.size && e.y <= msg.y && msg.y <= e.y + e.size) {
          launcher.selected = n;
          draw_button(n, 1);
        }
      }
      break;
    case kit::MouseButUp:
      if (!launcher.pressed_here) break;  // the press was not in this window
      // Cleared before starting, so a second release without a new press starts nothing although
      // selected keeps its value.
      launcher.pressed_here = false;
      if (msg.value1 == 1 && launcher.selected > 0) draw_button(launcher.selected, 0);
      // The release position and button are not checked: only the press chooses the program.
      launch_program(launcher.selected);
      break;
    case kit::Expose:
    case kit::Resize:
      draw_launcher();
      break;
    case kit::CloseRequest:
      return false;
    default:
      break;
  }
  return true;
}

void run_messages() {
  kit::WMessageEnable(kit::MouseButUp, true);
  for (;;) {
    int itype = 0;
    kit::WIN_MESSAGE msg;
    kit::WMessage(itype, msg);
    if (itype == kit::NoMessage && kit::WTestMode()) break;
    if (!handle_message(itype, msg)) break;
  }
}

std::string folder_of_argument(const std::string& arg) {
  const std::size_t p = arg.find_last_of("/\\");
  // The separator stays in the result: "job/nacl.qbf" gives "job/".
  return p == std::string::npos ? std::string() : arg.substr(0, p + 1);
}

void open_launcher_window() {
  kit::WindowOpen({.flags = 3, .x = 20, .y = 125, .width = 680, .height = 500, .title = title});
  // Resets the handles to 0, so the drawing that follows loads the pictures anew.
  launcher = Launcher{};
  draw_launcher();
}

int marram_main(int argc, char** argv) {
  if (argc > 1) {
    const std::string folder = folder_of_argument(std::string(brtl::trim_right(argv[1] ? argv[1] : "")));
    if (!folder.empty()) kit::IOsDirChange(folder);
  }
  kit::WInitialise();
  register_images();
  open_launcher_window();
  run_messages();
  kit::WindowClose();
  return 0;
}

}  // namespace marram
