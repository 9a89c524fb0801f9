// Windowed build of the messages module, on the GUI kit.

#include <string>

#include "BRTL_IO_Messages.h"
#include "brtl_numeric.h"
#include "brtl_stop.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "kit.h"

namespace BRTL_IO_Messages {

namespace {

// The Info Window: the kit's handle (-1 when there is none) and whether the
// module holds it as open.
int info_window = -1;
bool info_window_open = false;
const std::string line_end = "\r\n";

// Edit flags of the Info Window's editor: read-only, no wrapping, no tool
// bar or File menu; mode 0 adds the one-line input field.
constexpr int info_flags_mode0 = 0x0080002C;
constexpr int info_flags_mode1 = 0x00800024;
constexpr int info_font = 4;  // fixed pitch

// One record on the caller's unit: a blank, then the line.
void put(int unit, std::string_view line) {
  std::string rec = " ";
  rec += line;
  brtl::units::write_line(unit, rec);
}

void yes_no_box(int icon, std::string_view text, std::optional<std::string_view> title) {
  brtl::FString<80> t;
  if (title) t = *title;
  kit::WMessageBox(kit::YesNo, icon, 1, text, t.view());
}

}  // namespace

void Show_Info_Message(std::string_view text, std::optional<int> iunit) {
  kit::WMessageBox(kit::OKOnly, kit::InformationIcon, 1, text, "Information Message");
  if (!iunit) return;
  put(*iunit, " ");
  put(*iunit, " " + std::string(brtl::trim_right(text)));
  put(*iunit, " ");
}

void Show_Warning_Message(std::string_view text, std::optional<int> iunit) {
  kit::WMessageBox(kit::OKOnly, kit::ExclamationIcon, 1, text, "Warning Message");
  if (!iunit) return;
  put(*iunit, "****");
  put(*iunit, "**** WARNING: " + std::string(brtl::trim_right(text)));
  put(*iunit, "****");
}

void Show_Error_Message(std::string_view text, std::optional<int> iunit,
                        std::optional<std::string_view> routine, std::optional<bool> fatal) {
  kit::WMessageBox(kit::OKOnly, kit::ExclamationIcon, 1, text, "Error Message");
  if (!iunit) return;
  int u = *iunit;
  put(u, "****");
  put(u, "**** ERROR: " + std::string(brtl::trim_right(text)));
  put(u, "****");
  put(u, " ");
  if (routine) put(u, "**** Subroutine: " + std::string(brtl::trim_right(*routine)));
  if (fatal && *fatal) {
    brtl::units::write_line(u, "");
    put(u, "**** The Program Will Stop Here.");
    // A fatal error is not a normal end of the run.
    brtl::stop(1);
  }
}

void Message_Box_Titled(std::string_view text, std::optional<std::string_view> title) {
  yes_no_box(kit::QuestionIcon, text, title);
}

void Stop_Box_Titled(std::string_view text, std::optional<std::string_view> title) {
  yes_no_box(kit::StopIcon, text, title);
}

void Show_Info_Window(std::string_view text, std::optional<int> mode) {
  int m = mode.value_or(0);
  // A window the user closed through its frame is gone: give its handle
  // back to the kit and open a new one.
  if (info_window_open && !kit::WindowHandleOpen(info_window)) {
    kit::WindowCloseChild(info_window);
    info_window = -1;
    info_window_open = false;
  }
  if (!info_window_open) {
    int height = brtl::nint(static_cast<double>(kit::WInfoScreen(kit::ScreenHeight)) / 2.0);
    kit::WindowOpenChild(info_window, {.height = height, .title = "Info Window"});
    if (m == 0)
      kit::WEditFile(" ", info_flags_mode0, info_font);
    else if (m == 1)
      kit::WEditFile(" ", info_flags_mode1, info_font);
    info_window_open = true;
  }
  kit::WindowSelect(info_window);
  int pos = kit::WInfoEditor(kit::EditTextLength) + 1;
  kit::WEditPutTextPart(std::string(brtl::trim_right(text)) + line_end, pos);
  kit::WindowSelect(0);
}

void Close_Info_Window() {
  if (info_window_open) kit::WindowCloseChild(info_window);
  info_window = -1;
  info_window_open = false;
}

}  // namespace BRTL_IO_Messages
