// The documents and web pages of the Help menu, the bond-valence and
// Fourier-map programs and the dialog of the system applications.
#pragma once

#include <string_view>

namespace vireo {

// The PDF reader of the settings on a document of the suite's folders.
void run_pdf_reader(std::string_view file);
// The browser of the settings on a page of the suite's folders, a page of
// the suite's web site named by its key, or a web address.
void launch_browser(std::string_view key);
// Carries out command `id` after its log line; false for an id it does not
// carry.
bool help_command(int id);

namespace browse_dialog_box {
// The editor, the browser and the viewers of the settings; sets the
// dialog-confirmed flag.
void define_system_applications();
}  // namespace browse_dialog_box

}  // namespace vireo
