// The resources of the root window: menu 30001, the toolbars 30101-30104
// and the dialogs of this build (103 About, 104 data-file format, 124
// wavelength, 134 dtt1/dtt2), registered with the kit; and the texts of
// the commands.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "kit_dialog.h"

namespace vireo2006 {

inline constexpr int root_menu = 30001;
inline constexpr int dialog_about = 103;
inline constexpr int dialog_format = 104;
inline constexpr int dialog_wavelength = 124;
inline constexpr int dialog_dtt = 134;

void register_resources();

// A dialog field of the resource tables: id, kind, caption, radio group.
kit::Field field(int id, kit::FieldKind kind, std::string text = {}, int group = 0);

// Registers a toolbar of 16-pixel buttons, each a command id and its
// tooltip (shown as the label where there is no image).
void register_toolbar_buttons(int id, const std::vector<std::pair<int, std::string>>& buttons);

// The menu text of a command (without "&"), its tooltip when it has no
// menu item; empty for unknown ids.
std::string command_text(int id);

}  // namespace vireo2006
