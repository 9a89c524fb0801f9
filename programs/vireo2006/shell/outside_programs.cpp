/*
 * Turns a menu command id into a started program, an opened text or a calculation whose profile is
 * then plotted. Outside_Program_Command picks the case, and small helpers build the argument
 * vector from the preferences and the start-up configuration before start launches it. The
 * refinement and PDF runs take another path: they drop the plot mode, calculate, and let after_run
 * check the stored profile and redraw. Preferences and configuration must be filled before the
 * first command, because program names and folders are read from them each time.
 */
#include "shell/outside_programs.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BRTL_IO_Messages.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "data_io/peak_files.h"
#include "data_io/profile_gate.h"
#include "data_io/profile_store.h"
#include "dialogs/pdf_job.h"
#include "dialogs/program_runs.h"
#include "graphics/graph_modes.h"
#include "graphics/plot_engine.h"
#include "kit_boxes.h"
#include "kit_dialog.h"
#include "kit_editor.h"
#include "kit_files.h"
#include "preferences/preferences.h"
#include "preferences/startup_config.h"

namespace vireo2006 {

namespace {

// -1 stands for no text window; Ihand_WinText puts it back when the window is closed.
int g_text_window = -1;

// The indexing program reads this file of the current folder.
constexpr const char* garganey_input = "garganey_inp.dat";

bool file_exists(const std::string& name) {
  // The error_code form makes a path that cannot be examined count as absent instead of throwing.
  std::error_code ec;
  return std::filesystem::is_regular_file(brtl::sys::to_path(name), ec);
}

// The file of the current refinement work with another ending; blank when
// there is none.
std::string companion(std::string_view suffix) {
  // The ending is cut at the last dot and the suffix put in its place: with "/data/lab.pcr",
  // ".qbf" gives "/data/lab.qbf" and "1.qod" gives "/data/lab1.qod".
  const std::string last(config().Last_Refinement_File.trimmed());
  const auto dot = last.rfind('.');
  if (last.empty() || dot == std::string::npos) return {};
  const std::string name = last.substr(0, dot) + std::string(suffix);
  return file_exists(name) ? name : std::string();
}

// A setting (program and options) followed by the arguments, one word each;
// blank arguments are left out.
std::vector<std::string> with_arguments(std::string_view setting, const std::vector<std::string>& args) {
  // Only the setting is split into words. An argument stays whole, so a path with a blank inside,
  // such as "/my data/a.pik", is still one entry.
  std::vector<std::string> argv = brtl::sys::command_words(setting);
  for (const auto& a : args)
    if (!brtl::trim(a).empty()) argv.push_back(std::string(brtl::trim(a)));
  return argv;
}

void start(const std::vector<std::string>& argv, bool wait = false, std::size_t program_index = 0) {
  start_outside_program(argv, wait, {}, program_index);
}

// Dropping blank arguments matters here: when companion finds no file, the program starts with no
// argument rather than with an empty one.
void start_suite(std::string_view word, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {suite_program_path(word)};
  for (const auto& a : args)
    if (!brtl::trim(a).empty()) argv.push_back(std::string(brtl::trim(a)));
  start(argv);
}

// A suite program that talks with the user on its terminal (questions,
// menus, its table of results), started in the console of the preferences.
void start_console_suite(std::string_view word, const std::vector<std::string>& args, bool wait = false) {
  // Unlike start_suite, this neither trims the arguments nor leaves out blank ones, so each word
  // is handed on exactly as the caller gave it.
  std::vector<std::string> words = {suite_program_path(word)};
  for (const auto& a : args) words.push_back(a);
  start(console_command(std::move(words)), wait, console_words());
}

// The file dialog of a "Run ..." command; blank when cancelled.
std::string choose(std::string_view title, std::string_view filter) {
  std::string file;
  if (!kit::WSelectFile(filter, kit::DirChange | kit::AppendExt, file, title)) return {};
  return file;
}

// The indexing program reads its input from garganey_inp.dat of the
// current folder: the chosen file is copied there first.
bool copy_to_garganey_input(const std::string& file) {
  // On false the user has already been told, so callers simply stop without a message of their
  // own.
  if (kit::IOsCopyFile(file, garganey_input)) return true;
  BRTL_IO_Messages::Show_Error_Message("Cannot copy " + file + " to " + garganey_input);
  return false;
}

bool ask_yes(std::string_view question, std::string_view title) {
  // The box itself returns no answer here; it is read back afterwards from the toolkit, and only
  // button 1 counts as yes.
  kit::WMessageBox(kit::YesNo, kit::QuestionIcon, 2, question, title);
  return kit::WInfoDialog(kit::ExitButtonCommon) == 1;
}

void open_text_window(std::string_view file) {
  // A handle still negative after this call means there is no window to edit in. Otherwise the
  // window is selected before the file is loaded, and selection returns to window 0 afterwards.
  kit::WindowOpenChild(g_text_window, {.flags = 39, .width = 600, .height = 400, .title = "Vireo text editor"});
  if (g_text_window < 0) return;
  kit::WindowSelect(g_text_window);
  kit::WEditFile(file, 1, 0);
  kit::WindowSelect(0);
}

// The flag editor_alone matters only for the outside editor, which is then started without a file.
// The internal editor receives the name in either case, an empty one for command 40107.
void edit_text(std::string_view file, bool editor_alone) {
  if (prefs().Use_Internal_Editor) {
    open_text_window(file);
    return;
  }
  if (editor_alone) start(brtl::sys::command_words(prefs().Text_Editor.trimmed()));
  else start(with_arguments(prefs().Text_Editor.trimmed(), {std::string(file)}));
}

// The common end of the refinement and PDF runs.
void after_run(int status) {
  // Only 0 means success. Callers preset the status to -1, so a run that leaves it untouched is
  // reported as failed.
  if (status != 0) {
    BRTL_IO_Messages::Show_Error_Message("Error loading PRF file ...");
  } else {
    // Mode and flag are set before the profile is checked, and both are taken back if it is
    // refused, so no mode is left on for a profile that was not accepted.
    Set_Plot_Mode_Single();
    store().prf_profile_shown = true;
    bool refused = false;
    std::string message;
    Add_Profile_Checked(store().pattern(1), store().info(1), refused, message);
    if (refused) {
      BRTL_IO_Messages::Show_Error_Message(brtl::trim_right(message));
      Set_Plot_Mode_None();
      store().prf_profile_shown = false;
    }
  }
  // Redrawing happens on every path, because the callers have already dropped the old plot mode
  // even when the run fails.
  Plot_ReMake();
}

void pdf_run(std::string file) {
  // The old plot mode goes before the calculation starts; after_run sets the single mode again
  // only on success.
  Set_Plot_Mode_None();
  int status = -1;
  Run_Pdf_Calculation(file, status);
  after_run(status);
}

void document(std::string_view program, std::string_view name) {
  // With the suite folder "/opt/suite" and the name "ondrel.ins" the path becomes
  // "/opt/suite/Docs/ondrel.ins". It is passed as one argument, so blanks in the folder name do no
  // harm.
  const std::string path = brtl::sys::with_separator(prefs().Suite_Folder.trimmed()) + "Docs" +
                           std::string(1, config().Path_Sep) + std::string(name);
  start(with_arguments(program, {path}));
}

// Writes the peaks in the format of the chosen program, asks whether to run it, and starts it on
// the file just written.
void save_peaks_then_run(int id) {
  struct Offer {
    const char* format;
    const char* question;
    const char* title;
  };
  static const std::map<int, Offer> offers = {
      {40098, {"PelkinFormat", "Do you want to run PELKIN06?", "Running PELKIN06"}},
      {40191, {"MarlowFormat", "Do you want to run MARLOW90?", "Running MARLOW90"}},
      {40160, {"GarganeyFormat", "Do you want to run GARGANEY15?", "Running GARGANEY15"}},
      {40177, {"ostrumFormat", "Do you want to run Ostrum?", "Running Ostrum"}}};
  // Looking up an id that is not in the table throws, so the keys must match the case labels in
  // Outside_Program_Command that lead here. A new id also needs its own case below, or it would
  // start Ostrum.
  const Offer& o = offers.at(id);
  bool error = false;
  std::string message, written;
  Save_Peaks_File(o.format, error, message, &written);
  if (error) {
    // "Cancelled" is the user's own choice and ends the command silently; other messages are
    // shown.
    if (brtl::trim(message) != "Cancelled") BRTL_IO_Messages::Show_Error_Message(brtl::trim_right(message));
    return;
  }
  // The peaks file has been written by now, so answering no skips only the run.
  if (!ask_yes(o.question, o.title)) return;
  const StartupConfig& c = config();
  switch (id) {
    case 40098:
      start_console_suite(c.Pelkin_Exe.trimmed(), {written}, true);
      break;
    case 40191:
      start_console_suite(c.Marlow_Exe.trimmed(), {written}, true);
      break;
    case 40160:
      // The program is given the fixed input name, not the written file, so it must not start
      // unless the copy succeeded.
      if (copy_to_garganey_input(written))
        start({brtl::sys::suite_program_name(c.Garganey_Exe.trimmed()), garganey_input}, true);
      break;
    default:
      // This is command 40177. It leaves the wait flag at false, while the other three pass true.
      start_console_suite(c.Ostrum_Exe.trimmed(), {written});
      break;
  }
}

}  // namespace

int text_window_handle() { return g_text_window; }

void Ihand_WinText(int itype, const kit::WIN_MESSAGE& msg) {
  // Close requests for other windows are ignored. The handle is cleared after closing, so
  // text_window_handle no longer reports a closed window.
  if (itype == kit::CloseRequest && msg.win == g_text_window) {
    kit::WindowCloseChild(g_text_window);
    g_text_window = -1;
  }
}

// The result tells whether the id belongs here, not whether the command worked: a cancelled dialog
// or a failed copy still gives true.
bool Outside_Program_Command(int id) {
  const StartupConfig& c = config();
  const Preferences& p = prefs();
  switch (id) {
    case 40117: start_suite(c.Quillet_Exe.trimmed(), {std::string(c.Last_Refinement_File.trimmed())}); break;
    case 40129: start_suite(c.Gvantle_Exe.trimmed(), {companion(".qbf")}); break;
    case 40134: start_suite(c.Gavotte_Exe.trimmed(), {companion(".inp")}); break;
    case 40108: start_suite(c.Studio_Exe.trimmed(), {companion("1.qod")}); break;
    case 40142: start_suite(c.Gcorvane_Exe.trimmed(), {}); break;
    case 40188: case 40193: case 40192: case 40178: case 40197: case 40207: {
      struct Chooser {
        const char* title;
        const char* filter;
      };
      // The keys repeat the case labels above, and at() throws for a missing one, so both lists
      // must be extended together. Each filter is a description, a bar, the patterns separated by
      // semicolons, and a closing bar.
      static const std::map<int, Chooser> choosers = {
          {40188, {"Run PELKIN06 program", "Select PELKIN06 file (*.pkn)|*.pkn;*.pkn04;*.pkn06|"}},
          {40193, {"Run MARLOW90 program", "Select MARLOW90 file (*.inp)|*.inp|"}},
          {40192, {"Run GARGANEY15 program", "Select GARGANEY15 file (*.garganey)|*.garganey|"}},
          {40178, {"Run OSTRUM program", "Select Ostrum file (*.sat)|*.sat;*.qbf|"}},
          {40197, {"Run Haulier program", "Select Haulier file (*.inp)|*.inp|"}},
          {40207, {"Run Parvel program", "Select a QBF file (*.qbf)|*.qbf|"}}};
      const std::string file = choose(choosers.at(id).title, choosers.at(id).filter);
      // Cancelling the file dialog leaves the name empty and starts nothing.
      if (file.empty()) break;
      // The indexers ask their questions on the terminal.
      if (id == 40188) start_console_suite(c.Pelkin_Exe.trimmed(), {file});
      else if (id == 40193) start_console_suite(c.Marlow_Exe.trimmed(), {file});
      else if (id == 40192) {
        if (copy_to_garganey_input(file)) start_suite(c.Garganey_Exe.trimmed(), {garganey_input});
      } else if (id == 40178) start_console_suite(c.Ostrum_Exe.trimmed(), {file});
      else if (id == 40197) start_console_suite(c.Haulier_Exe.trimmed(), {"-fil", file});
      else pdf_run(file);
      break;
    }
    case 40098: case 40191: case 40160: case 40177:
      save_peaks_then_run(id);
      break;
    case 40213: {
      std::string file;
      int status = 0;
      Prepare_Pdf_Job(file, status);
      // Here -1 is the signal to go on with the calculation, unlike in after_run, where 0 means
      // success. Any other value ends the command without touching the plot.
      if (status == -1) pdf_run(file);
      break;
    }
    case 40135: {
      Set_Plot_Mode_None();
      int status = -1;
      Run_Refinement_Pcr(status);
      after_run(status);
      break;
    }
    case 40161: {
      std::vector<std::string> arguments;
      std::string message;
      int status = 0;
      Prepare_Seq_Refinement(arguments, status, message);
      // Nothing is started unless the preparation gives 0, and only a cancelled one stays silent.
      if (status != 0) {
        if (brtl::trim(message) != "Cancelled") BRTL_IO_Messages::Show_Error_Message(brtl::trim_right(message));
        break;
      }
      std::vector<std::string> argv = {suite_program_path(p.Refinement_Exe.trimmed())};
      // The prepared words follow the program in their given order, without trimming. They are
      // moved out, so the list must not be read after this loop.
      for (auto& w : arguments) argv.push_back(std::move(w));
      start(argv, true);
      break;
    }
    case 40076: document(p.Text_Editor.trimmed(), "vireo-2006_news.txt"); break;
    case 40082: document(p.Text_Editor.trimmed(), "ondrel.ins"); break;
    case 40121: document(p.Text_Editor.trimmed(), "jqx2k.inf"); break;
    case 40084: document(p.Web_Navigator.trimmed(), "jqx_frame.htm"); break;
    case 40156: document(p.Web_Navigator.trimmed(), "Ondrel_News.htm"); break;
    case 40085: document(p.PDF_Reader.trimmed(), "Ondrel_Manual.pdf"); break;
    case 40086: document(p.PDF_Reader.trimmed(), "Manual_Ondrel_Studio.pdf"); break;
    case 40130: start(with_arguments(p.Web_Navigator.trimmed(), {std::string(c.Web_Site.trimmed())})); break;
    case 40079: case 40080:
      start(with_arguments(p.Web_Navigator.trimmed(), {std::string(c.Download_Page.trimmed())}));
      break;
    case 40128: start(brtl::sys::command_words(c.Terminal.trimmed())); break;
    case 40132: start(brtl::sys::command_words(c.File_Explorer.trimmed())); break;
    case 40107: edit_text("", true); break;
    // With no refinement file remembered the name is blank, and with_arguments drops it, so an
    // outside editor opens empty.
    case 40104: edit_text(c.Last_Refinement_File.trimmed(), false); break;
    case 40225: {
      const std::string file = choose("Select PIK/NEW file to open", "Edit PIK/NEW File (*.pik,*.new)|*.pik;*.new|");
      if (!file.empty()) edit_text(file, false);
      break;
    }
    default:
      // No case matched and nothing was started, so the caller can still offer the id elsewhere.
      return false;
  }
  return true;
}

}  // namespace vireo2006
