// The documents and web pages of the Help menu, the bond-valence and
// Fourier-map programs and the dialog of the system applications.
#include "shell/help_commands.h"

#include <filesystem>
#include <string>
#include <vector>

#include "brtl_text.h"
#include "realwin_window.h"
#include "runs/runs.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"

namespace vireo {

namespace vp = vireo::vireo_params;
namespace fs = std::filesystem;

namespace {

// Turns Help menu command numbers into actions: starting a program, editing the table of external
// applications, or opening a document in the PDF reader or browser. help_command dispatches;
// run_pdf_reader and launch_browser take their application from the shared settings, resolve the
// document to a path or web address and spawn the application with it. A setting that is empty or
// begins with '=' counts as not defined, and the dialog that edits these settings keeps to the
// same rule. The dialog reports its outcome through vp::dialog_confirmed, which decides whether
// the setup is saved.
bool defined(const std::string& setting) { return !setting.empty() && setting[0] != '='; }

// A document of the suite: "docs/<name>" in the Vireo folder for Vireo's
// own documents, in the Ondrel folder for the others; the name alone when
// that folder is not known.
std::string document_path(std::string_view name, bool vireo_document) {
  const std::string folder(brtl::trim(vireo_document ? vp::vireo_folder : vp::ondrel_folder));
  // The bare name is then looked up by document_exists relative to the current working directory.
  if (folder.empty()) return std::string(name);
  return (fs::path(folder) / "docs" / std::string(name)).string();
}

bool document_exists(const std::string& path) {
  // With the error_code overload a failed lookup does not throw; it gives false and ends in the
  // same message as a missing file. A directory is refused too.
  std::error_code ec;
  if (fs::is_regular_file(path, ec)) return true;
  realwin::message_box(path + " does not exist", "Vireo message:", 0);
  return false;
}

// Starts the application of the settings with one argument, no shell.
void start_with(const std::string& application, const std::string& argument) {
  std::vector<std::string> argv = runs::program_words(application);
  if (argv.empty()) return;
  // Added after the split into words, so a path containing blanks stays one argument.
  argv.push_back(argument);
  realwin::spawn(argv, work_folder());
}

struct Page {
  std::string_view key;
  std::string_view address;  // empty: a local page
  bool vireo_page;           // a local page of the Vireo folder
};

// For a local page the key is also the file name under docs, so renaming the file means changing
// the key here and in help_command. The flag is read only when the address is empty.
constexpr Page pages[] = {
    {"vireo.htm", "http://ondrel-suite.example.org/vireo/", false},
    {"download_vireo", "http://ondrel-suite.example.org/vireo/download/", false},
    {"qxz", "http://ondrel-suite.example.org/", false},
    {"download_qxz", "http://ondrel-suite.example.org/download/", false},
    {"vireo_news_web", "http://ondrel-suite.example.org/vireo/news/", false},
    {"qxz_news_web", "http://ondrel-suite.example.org/news/", false},
    {"ccp14", "http://www.ccp14.ac.uk/", false},
    {"iucr_powder", "https://www.iucr.org/resources/commissions/powder-diffraction", false},
    {"jqx_frame.htm", "", false},
    {"corvane.htm", "", false},
    {"trimmel.htm", "", false},
    {"Ondrel_news.htm", "", false},
    {"vireo_news.htm", "", true},
};

}  // namespace

void run_pdf_reader(std::string_view file) {
  const std::string reader(brtl::trim(vp::settings.applications[2]));
  if (!defined(reader)) {
    realwin::message_box(" No PDF reader defined in the Vireo.Set file!", "Vireo message:", 0);
    return;
  }
  // Only this exact name is looked up in the Vireo folder; every other PDF comes from the Ondrel
  // folder.
  const std::string path = document_path(file, file == "vireo.pdf");
  if (!document_exists(path)) return;
  start_with(reader, path);
}

void launch_browser(std::string_view key) {
  const std::string browser(brtl::trim(vp::settings.applications[0]));
  if (!defined(browser)) {
    realwin::message_box(" No browser defined in the Vireo.Set file!", "Vireo message:", 0);
    return;
  }
  // A key with no row in pages goes to the browser unchanged, without an existence check.
  std::string target(key);
  for (const Page& p : pages)
    if (p.key == key) {
      if (!p.address.empty()) {
        target = p.address;
      } else {
        target = document_path(key, p.vireo_page);
        if (!document_exists(target)) return;
      }
      break;
    }
  start_with(browser, target);
}

namespace browse_dialog_box {

void define_system_applications() {
  // The editor, then the applications in the order of the dialog.
  struct Field {
    const char* label;
    std::string* setting;
  };
  auto& a = vp::settings.applications;
  // The pointers lead straight into the live settings. Dialog order differs from array order: the
  // PDF reader is third here but sits at a[2], and the PostScript viewer is fourth but sits at
  // a[1]. Other code uses the array indexes, so rows may move only together with their pointers.
  const Field fields[] = {{"Editor:", &vp::settings.prog_edit}, {"Browser:", &a[0]},          {"PDF reader:", &a[2]},
                          {"PostScript viewer:", &a[1]},       {"Bitmap viewer:", &a[3]},     {"HGL viewer:", &a[4]},
                          {"CIF viewer:", &a[5]}};
  std::vector<realwin::DialogItem> items;
  for (const Field& f : fields) {
    realwin::set_dialog_item(items, 2, f.label);
    const std::string value(brtl::trim(*f.setting));
    // A not-defined marker is shown as a blank field, and a field left blank is turned back into a
    // marker after OK.
    realwin::set_dialog_item(items, 11, defined(value) ? value : "");
  }
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 2);
  // Cleared before the dialog opens, so that leaving without OK cannot keep a 1 from an earlier
  // call.
  vp::dialog_confirmed = 0;
  if (realwin::dialog_box("Define applications for Vireo", items) != 1) return;
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    // Each field added a label and then an entry, so entry i is at 2 * i + 1: the PDF reader, i =
    // 2, is read from items[5]. The buttons come last and do not shift these positions.
    const std::string typed(brtl::trim(items[2 * i + 1].text));
    if (i == 0) {
      // The editor has no not-defined marker: a blank entry keeps it.
      if (!typed.empty()) *fields[i].setting = typed;
    } else {
      *fields[i].setting = typed.empty() ? "=!@" : typed;
    }
  }
  vp::dialog_confirmed = 1;
}

}  // namespace browse_dialog_box

bool help_command(int id) {
  switch (id) {
    case 928:
    case 929:
      runs::start(runs::program_words(id == 928 ? vp::settings.prog_gvantle : vp::settings.prog_gavotte), false);
      return true;
    case 943:
      browse_dialog_box::define_system_applications();
      // The dialog changes settings in memory only; they are saved here, and only after OK.
      if (vp::dialog_confirmed == 1) save_vireo_setup();
      return true;
    default:
      break;
  }
  static constexpr std::pair<int, std::string_view> pdfs[] = {
      {1102, "vireo.pdf"}, {1104, "ondrel_manual.pdf"}, {1106, "TOF_ondrel.pdf"},
      {1107, "microstructural_effects.pdf"}, {1112, "Manual_Ondrel_Studio.pdf"}};
  static constexpr std::pair<int, std::string_view> browsed[] = {
      {1105, "jqx_frame.htm"},  {1114, "corvane.htm"},    {1116, "trimmel.htm"},  {1118, "vireo_news.htm"},
      {1119, "vireo_news_web"}, {1121, "Ondrel_news.htm"}, {1122, "qxz_news_web"}, {1127, "vireo.htm"},
      {1128, "download_vireo"}, {1129, "qxz"},            {1130, "download_qxz"}, {1132, "ccp14"},
      {1133, "iucr_powder"}};
  // True means that the command number was recognised, not that a document opened: a missing
  // reader or file has already been reported in a message box.
  for (const auto& [command, file] : pdfs)
    if (command == id) return run_pdf_reader(file), true;
  for (const auto& [command, key] : browsed)
    if (command == id) return launch_browser(key), true;
  // No table or case matched, so nothing was started and the caller can tell that the command is
  // not handled here.
  return false;
}

}  // namespace vireo
