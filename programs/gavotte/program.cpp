// The main window of Gavotte: resources, start-up, the message loop and the
// file commands (New, Open, Save, Print File, the run of fennet and its
// listing, the file named on the command line).
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "BRTL_IO_Messages.h"
#include "BRTL_String_Utilities_case.h"
#include "brtl_format.h"
#include "brtl_remembered.h"
#include "brtl_system.h"
#include "brtl_units.h"
#include "gavotte.h"
#include "kit.h"
#include "kit_draw.h"

namespace gavotte {

namespace M = BRTL_IO_Messages;

namespace {


// The id is the number that comes back in msg.value1 when the entry is chosen. An entry added here
// does nothing until dispatch has a case for it, because its default branch ignores unknown ids
// without a message.
kit::MenuItem cmd(int id, const char* text) {
  kit::MenuItem m;
  m.id = id;
  m.text = text;
  return m;
}
// A menu that opens others. Its id lets Set_Menu_State grey the whole menu at once, as is done
// with 40011 and 40021; Plot and Quit carry 0 because only their single entries are addressed.
kit::MenuItem sub(int id, const char* text, std::vector<kit::MenuItem> items) {
  kit::MenuItem m;
  m.id = id;
  m.text = text;
  m.items = std::move(items);
  return m;
}
kit::MenuItem sep() {
  kit::MenuItem m;
  m.separator = true;
  return m;
}
// The main toolbar gives its buttons the ids of the matching menu entries, so a command has one
// case in dispatch however it is reached. A change of id has to be made in both tables.
kit::ToolbarButton button(int id, const char* label, const char* tip, bool checkable = false) {
  kit::ToolbarButton b;
  b.id = id;
  b.label = label;
  b.tooltip = tip;
  b.checkable = checkable;
  return b;
}
kit::ToolbarButton bar() {
  kit::ToolbarButton b;
  b.separator = true;
  return b;
}

// Set by exit_sequence and tested by the message loop. gavotte_main clears it at the start, since
// a value left from an earlier call in the same process would end the loop before its first
// message.
bool exit_requested = false;

// Menus, toolbars and dialogs are later asked for by number alone (WMenu, WMenuToolbar,
// WDialogLoad), so this has to run before the first of those calls. gavotte_main does it right
// after WInitialise.
void register_resources() {
  kit::MenuResource menu;
  menu.id = 30001;
  menu.items = {
      sub(40001, "&File",
          {cmd(40025, "&New"), cmd(40026, "&Open"), sep(), cmd(40027, "&Save"), sep(), cmd(40028, "Print &File"), sep(),
           cmd(40007, "E&xit")}),
      sub(40011, "&Edit",
          {cmd(40010, "&Title"), cmd(40017, "Data Files"), sep(), cmd(40013, "&Cell Parameters"),
           cmd(40014, "&Space Group"), sep(), cmd(40009, "&Atoms"), cmd(40019, "&List Informations"), sep(),
           cmd(40015, "&Fourier Procedure"), cmd(40012, "&Reflections"), sep(), cmd(40020, "Scan &Peaks")}),
      sub(40021, "&Calculations", {cmd(40005, "Fennet Program"), sep(), cmd(40008, "Output Fourier")}),
      sub(0, "&Plot", {cmd(40022, "&Plot")}),
      sub(40023, "&Help", {cmd(40029, "H&elp"), cmd(40016, "&About...")}),
      sub(0, "&Quit", {cmd(40024, "&Quit")}),
  };
  kit::WMenuRegister(menu);
  kit::ToolbarResource tb;
  tb.id = 30101;
  tb.button_size = 16;
  tb.buttons = {button(40025, "New", "Interactive Input Data"),
                button(40026, "Open", "Open an Input Data File"),
                button(40027, "Save", "Save the Current Data in a File"),
                bar(),
                button(40005, "Run", "Fourier Calculations"),
                button(40008, "Out", "View the Fourier Calculations Output"),
                bar(),
                button(40022, "Plot", "Plot the Fourier Maps"),
                bar(),
                button(40029, "Help", "Help File"),
                bar(),
                button(40024, "Quit", "Exit of the Graphic Part")};
  kit::WToolbarRegister(tb);
  // The main window does not put up this toolbar or the next one, and dispatch has no case for
  // their ids.
  kit::ToolbarResource t1;
  t1.id = 30102;
  t1.button_size = 16;
  t1.buttons = {button(40072, "C2D", "Contour 2D", true),
                button(40074, "F2D", "Fill Contour 2D", true),
                button(40075, "C3D", "Contour 3D", true),
                button(40076, "Iso", "Isosurface", true),
                bar(),
                button(40034, "XYZ", "X, Y, Z Perspective"),
                button(40036, "+1", "Actual Layer +1"),
                button(40037, "-1", "Actual Layer -1"),
                button(40048, "Sum", "Adding layers to one"),
                button(40004, "Anim", "Simulation Show"),
                bar(),
                button(40030, "Ptr", "Active the Pointer", true),
                button(40032, "Atm", "Active the Atoms Representation", true),
                bar(),
                button(40040, "Prn", "Print the actual view"),
                button(40041, "WMF", "Create a Windows Metafile of the actual vision"),
                button(40042, "PS", "Create a Postscript File of the actual vision"),
                button(40043, "ASC", "Create an ASCII File of the actual vision"),
                bar(),
                button(40044, "Init", "Initialize all graphics parameters"),
                bar(),
                button(40033, "Exit", "Exit on Graphics part")};
  kit::WToolbarRegister(t1);
  kit::ToolbarResource t2;
  t2.id = 30103;
  t2.button_size = 16;
  t2.buttons = {button(40035, "Lim", "Limits of the Fourier Map"),
                button(40038, "Pln", "Defining a Plane"),
                button(40047, "Lev", "Defining Levels on Maps"),
                button(40006, "Per", "Defining Perspective of Graphics"),
                bar(),
                button(40049, "Key", "On/OFF Legends", true),
                bar(),
                button(40002, "Bg", "Background colours"),
                button(40003, "Fg", "Foreground Colours")};
  kit::WToolbarRegister(t2);
  kit::DialogResource about;
  about.id = 113;
  about.title = "Gavotte Program";
  about.fields = {{.id = 1001, .kind = kit::FieldKind::Label, .text = "Gavotte Program"},
                  {.id = 1033, .kind = kit::FieldKind::Label, .text = Version},
                  {.id = 1058, .kind = kit::FieldKind::Label, .text = Version_Date},
                  {.id = 1002, .kind = kit::FieldKind::Label,
                   .text = "Authors: the Ondrel Suite developers. A graphical tool for Fourier maps."},
                  {.id = 1, .kind = kit::FieldKind::PushButton, .text = "OK"}};
  kit::WDialogRegister(about);
  // The dialog has a label and no button: Run_Fennet shows it before the run and unloads it itself
  // when the run is over.
  kit::DialogResource running;
  running.id = 107;
  running.fields = {{.id = 1113, .kind = kit::FieldKind::Label, .text = "Fennet Program is running..."}};
  kit::WDialogRegister(running);
}

// The C library counts months from 0 and years from 1900, hence the two additions: for 5 March
// 2024 tm_mon is 2 and tm_year is 124, which give 3 and 2024.
std::string date_text() {
  const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  localtime_r(&now, &tm);
  return "Date: " + brtl::fmt::format_line("(i2,a,i2,a,i4)", {tm.tm_mday, "-", tm.tm_mon + 1, "-", tm.tm_year + 1900});
}

// Asks about the data and the settings separately, and neither answer stops the exit. The work
// folder is kept last because saving the control file can move to another folder, and that new
// folder is the one to remember.
void exit_sequence() {
  kit::WindowSelect(0);
  // The box only puts the question; the button pressed is fetched by the WInfoDialog call after
  // it, so the two must stay together. An answer other than 1 counts as no.
  if (shell.modified_mark) {
    M::Message_Box_Titled("Do you want to save the last modifications?");
    if (kit::WInfoDialog(kit::ExitButtonCommon) == 1) Write_Control_File();
  }
  if (shell.settings_changed_mark) {
    M::Message_Box_Titled("Do you want to save the present settings?");
    if (kit::WInfoDialog(kit::ExitButtonCommon) == 1) Write_Settings("GAVOTTE");
  }
  Keep_Work_Folder("write");
  exit_requested = true;
}

}  // namespace

// Without a suite folder the command does nothing and shows no message. With "/opt/suite" and the
// separator "/", the path on Linux is "/opt/suite/Html/fennet.html".
void Show_Help() {
  if (trim(shell.suite_folder).empty()) return;
  const std::string sep(1, shell.separator);
  const std::string path = shell.os_tag == "WIND" ? trim(shell.suite_folder) + sep + "Help" + sep + "fennet.chm"
                                                  : trim(shell.suite_folder) + sep + "Html" + sep + "fennet.html";
  // On Linux the help opens through the browser of the settings; the
  // system's viewer when none is set.
  const std::string browser = strip(shell.browser);
  // A browser set to "xdg-open" is treated like no browser at all, so both go through WHelpFile.
  if (shell.os_tag == "WIND" || browser.empty() || browser == "xdg-open") {
    kit::WHelpFile(path);
  } else {
    kit::IOsCommand({browser, path}, 0);
  }
}

namespace {

void show_about() {
  // The fields can be filled only once the dialog is loaded. It is shown modal, so the unload is
  // reached after the user has closed it.
  kit::WDialogLoad(113);
  kit::WDialogPutString(1033, Version);
  kit::WDialogPutString(1058, Version_Date);
  kit::WDialogShow(-1, -1, 0, kit::Modal);
  kit::WDialogUnload(113);
}

// After a confirmed Open or a load: the map window for a map.
void map_view_after_load() {
  if (!shell.error_mark && shell.input_kind > 0) Run_Map_Window();
  Draw_Start_Picture();
}

// Whether the control file asks fennet for a binary map (a "File bin" line).
bool asks_for_map(const std::string& file) {
  bool opened = false;
  const auto lines = Control_File_Lines(file, opened);
  // A control file that gives no lines counts as asking for no map, so Run_Fennet then judges the
  // run by its exit status alone.
  if (!lines) return false;
  for (const std::string& l : *lines) {
    std::string t = BRTL_String_Utilities::l_case(strip(l));
    if (t.compare(0, 4, "file") != 0) continue;
    const auto b = t.find_first_of(' ');
    if (b == std::string::npos) continue;
    t = strip(t.substr(b));
    if (t.compare(0, 3, "bin") == 0 && (t.size() == 3 || t[3] == ' ')) return true;
  }
  return false;
}

// What the end of fennet's listing says: its last line of text, and the
// last error message fennet wrote there (its " => Message Error: " line and
// the "=>" lines right after it, which give the file and line it refused),
// without the "=>" marks; empty when there is none.  A device or a FIFO in
// its place is not read (a full device reads as zeros without end).
struct ListingEnd {
  std::string last;
  std::string message;
};
// Reads the listing once from top to bottom. For the lines "=> Message Error: bad atom", "=> File:
// a.inp" and "*****" it returns the message "Message Error: bad atom", a line break and "File:
// a.inp", with "*****" as the last line.
ListingEnd listing_end(const std::string& listing) {
  ListingEnd end;
  if (!brtl::units::regular_file(listing)) return end;
  brtl::units::InputFile in(brtl::sys::to_path(listing));
  std::string l;
  int message_lines = 0;  // lines of the message read so far; 0: none goes on
  while (std::getline(in, l)) {
    const std::string t = trim(strip(l));
    // Blank lines are passed over before the message count is touched, so a blank line within a
    // message does not end it.
    if (t.empty()) continue;
    end.last = t;
    const std::string said = t.rfind("=>", 0) == 0 ? strip(std::string_view(t).substr(2)) : std::string();
    // A later message replaces the one before, so the last one in the listing is what remains.
    if (said.rfind("Message Error:", 0) == 0) {
      end.message = said;
      message_lines = 1;
    } else if (!said.empty() && message_lines > 0 && message_lines < 4) {
      end.message += "\n" + said;
      ++message_lines;
    } else {
      message_lines = 0;
    }
  }
  return end;
}

// Builds the same name that Run_Fennet checks for a new map, so control_name must still be that of
// the job just run.
void binary_name_of_run() { shell.binary_name = Fennet_Stem(shell.control_name) + ".bin"; }

}  // namespace

void Set_Menu_State(int id, int value) { kit::WMenuSetState(id, kit::ItemEnabled, value); }

// Both axes run from 0 to 1, so positions are fractions of the window and the picture fits any
// size. That is why the message loop can simply call it again after an Expose or a Resize.
void Draw_Start_Picture() {
  kit::IGrSelect(kit::GrWindow, 0);
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrUnits(0, 0, 1, 1);
  kit::IGrBackgroundColourN(draw::rgb(255, 255, 255));
  kit::IGrAreaClear();
  kit::IGrCharJustify(draw::JustCentre);
  kit::WGrTextFont(103, 3, 0.04f, 0.1f);
  kit::IGrColour("Blue");
  kit::IGrCharOut(0.5f, 0.6f, std::string("Gavotte Program ") + Version);
  kit::WGrTextFont(103, 2, 0.018f, 0.05f);
  kit::IGrCharOut(0.5f, 0.5f, "A graphical tool for Fourier Maps");
  kit::IGrCharOut(0.5f, 0.45f, "(X-ray & Neutron Data)");
  // Nothing more is drawn here: this font and the black colour are left set for the text that
  // comes next.
  kit::WGrTextFont(101, 0, 0.013333f, 0.04f);
  kit::IGrColour("Black");
}

// Asks for a name, moves to its folder and writes the data there. Callers learn of a cancelled
// dialog through cancelled_mark, which is cleared on entry. Data that came from a binary map have
// no control file yet, so "job.bin" leads to the proposal "job.inp".
void Write_Control_File() {
  shell.cancelled_mark = false;
  std::string name = shell.input_kind == Kind_Binary ? Replace_Extension(shell.binary_name, "inp", true)
                                                     : trim(shell.control_name);
  if (!kit::WSelectFile("Fourier Input File|*.inp|", kit::SaveDialog | kit::PromptOn, name, "Save Input Data")) {
    shell.cancelled_mark = true;
    shell.modified_mark = false;
    return;
  }
  name = trim(name);
  if (name.find(".inp") == std::string::npos) name += ".inp";
  // Names are kept without folder: the chosen folder becomes the work folder.
  const auto sep = name.find_last_of(shell.separator);
  if (sep != std::string::npos) {
    // For "/data/run/job.inp" the program moves to "/data/run" and keeps "job.inp". work_folder is
    // read back from the system, and only after the move has worked, so it names the folder really
    // in use.
    if (sep > 0 && kit::IOsDirChange(name.substr(0, sep))) shell.work_folder = kit::IOsDirName();
    name = name.substr(sep + 1);
  }
  shell.control_name = name;
  if (trim(shell.reflection_file).empty()) {
    std::string r;
    kit::WSelectFile("Fourier Reflections File|*.fou|", 0, r, "Load Reflections File");
    r = trim(r);
    if (r.find(".fou") == std::string::npos) r += ".fou";
    shell.reflection_file = r;
  }
  // The mark is cleared only when the file was written. After a failed write it stays set, and
  // exit_sequence still offers to save.
  if (Write_Control_File_To(name)) shell.modified_mark = false;
}

// Notes the state of the map and listing, runs fennet to its end, then compares. Success needs
// status 0 and, where the job asks for a map, a new one. A job without a map ends with neither
// error_mark nor run_done_mark set, so callers must look at both.
void Run_Fennet() {
  shell.run_done_mark = false;
  // Marks left by an earlier command would stop the run here, which is why the Run case in
  // dispatch clears both first.
  if (shell.error_mark || shell.cancelled_mark) return;
  // The result is dropped on purpose: an error from before the run must not be taken for this
  // run's when the same call is made again afterwards.
  kit::WInfoError(1);
  const std::string control = trim(shell.control_name);
  const std::string stem = Fennet_Stem(control);
  const std::string bin = stem + ".bin", listing = stem + ".fout";
  const bool wants_map = asks_for_map(control);
  std::error_code ec;
  // A missing file is reported through ec instead of an exception; had_map is then false, and a
  // map found after the run counts as new.
  const auto before = std::filesystem::last_write_time(brtl::sys::to_path(bin), ec);
  const bool had_map = !ec;
  // The listing of the run before, told apart from the one this run writes
  // (a new file put in its place, or the same one written again).
  struct stat old_listing {};
  const bool had_listing = ::stat(brtl::sys::to_path(listing).c_str(), &old_listing) == 0;
  kit::WCursorShape(kit::CursorBusy);
  kit::WindowOutStatusBar(1, "Fennet Program is running...");
  kit::WDialogLoad(107);
  // Modeless, so that control comes back at once and fennet can be started while the note is on
  // the screen.
  kit::WDialogShow(-1, -1, 0, kit::Modeless);
  // Starts as a failure: if the call sets no status, the run is not taken for a good one.
  int status = -1;
  std::string errors;
  const bool started =
      kit::IOsCommand({"fennet", control}, kit::ProcHidden | kit::ProcBlocked, {}, &status, &errors);
  kit::WDialogUnload(107);
  kit::WindowSelect(0);
  kit::WindowOutStatusBar(1, " ");
  kit::WCursorShape(kit::CursorArrow);
  const int last_error = kit::WInfoError(1);
  if (!started || last_error == kit::ErrorStartFailed) {
    M::Show_Error_Message("Error executing Fourier Calculations: fennet " + control);
    shell.error_mark = true;
  } else {
    bool map_new = false;
    if (wants_map) {
      const auto after = std::filesystem::last_write_time(brtl::sys::to_path(bin), ec);
      // A map that was there before and has the same time stamp afterwards is the old one. Without
      // this test a run that wrote no map would show the result of an earlier run as its own.
      map_new = !ec && (!had_map || after != before);
    }
    // Done before success is judged, so that the listing of a failed run can be opened too.
    if (std::filesystem::is_regular_file(brtl::sys::to_path(listing), ec)) Set_Menu_State(40008, 1);
    // Status 0 is not enough when a map was asked for: a missing or unchanged map is reported as a
    // failure as well.
    if (status != 0 || (wants_map && !map_new)) {
      const ListingEnd written = listing_end(listing);
      std::string last = written.last;
      // A file of fennet's that is not a regular file after a failed run (a
      // folder or a device in its place) could not be made or written:
      // that is this run's write fault as well.  `why`: the system's reason
      // where what stands there gives it (a folder; a folder that refuses
      // writing, for a file not made).
      std::string why;
      // Tells whether something other than a regular file stands at the name, and leaves the
      // reason in `why` for with_reason, so it has to be called first. A missing file counts only
      // with missing_counts: the listing is expected from each run, while a job need not make
      // every map or export file.
      auto unwritten = [&why](const std::string& name, bool missing_counts) {
        if (brtl::units::regular_file(name)) return false;
        std::error_code ec_kind;
        const auto kind = std::filesystem::status(brtl::sys::to_path(name), ec_kind).type();
        if (kind == std::filesystem::file_type::not_found && !missing_counts) return false;
        // A folder or a missing file is noted as a failure to open, anything else, such as a
        // device, as a failure to write.
        if (kind == std::filesystem::file_type::not_found || kind == std::filesystem::file_type::directory)
          brtl::units::note_open_failure(name, kind == std::filesystem::file_type::directory ? EISDIR : 0);
        else
          brtl::units::note_write_failure(name, 0);  // (fennet's own write failed: this run holds no reason of it)
        why = kind == std::filesystem::file_type::directory ? std::strerror(EISDIR)
              : kind == std::filesystem::file_type::not_found ? brtl::sys::folder_refusal(brtl::sys::to_path(name))
                                                              : std::string();
        return true;
      };
      const auto with_reason = [&why](std::string text) {
        return why.empty() ? text : text + " (" + why + ")";
      };
      // fennet opens its listing first: failing with no listing file means
      // the listing could not be made or written (a folder that takes no file).
      // A listing of the run before left as it was: this run's could not be
      // made or written, and the old one's last line says nothing of it.
      struct stat now {};
      // All of inode, device, size and time must agree. A new file put in place of the old one
      // normally differs in its inode, and the same file written again in its time, down to
      // nanoseconds, even if the size is equal.
      const bool old_left = had_listing && S_ISREG(old_listing.st_mode) &&
                            ::stat(brtl::sys::to_path(listing).c_str(), &now) == 0 &&
                            now.st_ino == old_listing.st_ino && now.st_dev == old_listing.st_dev &&
                            now.st_size == old_listing.st_size && now.st_mtim.tv_sec == old_listing.st_mtim.tv_sec &&
                            now.st_mtim.tv_nsec == old_listing.st_mtim.tv_nsec;
      // The test of the status comes first, so a run that ended with 0 gets no failure noted for
      // its listing.
      const bool listing_unwritten = status != 0 && unwritten(listing, true);
      if (listing_unwritten || (status != 0 && old_left)) {
        last = listing_unwritten ? with_reason("the listing " + listing + " could not be written")
                                 : "the listing " + listing + " could not be written (the one of the run before is left)";
      } else if (status != 0) {
        // The binary map and the exports named after the job.
        for (const char* ext : {".bin", ".pks", ".vts", ".pdb", ".pgrid"})
          if (unwritten(stem + ext, false)) {
            // The first such file ends the search. If a folder stands at "job.bin", the text is
            // "the file job.bin could not be written (Is a directory)".
            last = with_reason("the file " + stem + ext + " could not be written");
            break;
          }
      }
      // The run's own words come first: what it wrote on its standard
      // error, else the error message of this run's listing (its last line
      // is only the closing frame of asterisks); where it said nothing and
      // no line of the listing says more than that frame, its status.
      const std::string said = brtl::sys::last_message(errors);
      // Also true for an empty line, since none_of holds for an empty range. The argument is an
      // unsigned char because isalnum is not defined for negative values, which accented letters
      // can give in a plain char. With nothing on standard error, no message and a last line
      // "*****", status 2 becomes "fennet ended with status 2".
      const bool frame_only = std::none_of(last.begin(), last.end(), [](unsigned char c) { return std::isalnum(c); });
      if (!said.empty())
        last = said;
      else if (status != 0 && !old_left && !written.message.empty())
        last = written.message;
      else if (status != 0 && frame_only)
        last = "fennet ended with status " + std::to_string(status);
      else if (last.empty())
        last = "no listing " + listing;
      M::Show_Error_Message("Fourier Calculations failed on " + control + ": " + last);
      shell.error_mark = true;
    } else {
      shell.modified_mark = false;
      shell.cancelled_mark = false;
      if (wants_map) {
        // A user who closed the window during the run has left: the map is
        // whole, and no road shows it; the close, still queued, ends the
        // program.
        shell.run_done_mark = !kit::WCloseRequested();
        Set_Menu_State(40022, 1);
      }
    }
  }
  kit::WindowOutStatusBar(2, "File: " + control);
}

// Brings the file named at start-up to a binary map, whatever its kind, and reads it. A control
// file is run through fennet first and the text kinds are converted; a binary map goes straight to
// the reading, its name already set by take_file_name.
void Load_Binary_Map() {
  if (shell.input_kind == Kind_Control) {
    // What the map cannot give back is taken from the job itself: its group
    // where no table names it, and the limits typed.
    const Typed_Job typed = Typed_In_Control_File(trim(shell.control_name));
    Run_Fennet();
    // A run without a map, or one during which the window was closed, returns here without an
    // error, so the caller must test run_done_mark before showing a map.
    if (shell.error_mark || !shell.run_done_mark) return;
    binary_name_of_run();
    input.spgr_symbol = typed.symbol;
    // The flags are set even when no limit was typed, which clears those of an earlier job; the
    // values are replaced only where the job gives them.
    input.smin_typed = typed.smin.has_value();
    input.smax_typed = typed.smax.has_value();
    if (typed.smin) input.smin = *typed.smin;
    if (typed.smax) input.smax = *typed.smax;
  } else if (shell.input_kind == Kind_Ascii) {
    if (!Open_Ascii_Map()) return;
    shell.binary_name = Replace_Extension(shell.ascii_name, "bin", false);
  } else if (shell.input_kind == Kind_Map) {
    shell.binary_name = Replace_Extension(shell.ascii_name, "bin", false);
    if (!Convert_Map_File()) return;
  }
  const std::string bin = trim(shell.binary_name);
  // The kind is held across the reading and put back, so that a map made from a control or text
  // file still counts as that kind. The Run case in dispatch does the same.
  const int kind = shell.input_kind;
  if (!Read_Binary_Map(bin)) return;
  shell.input_kind = kind;
  Set_Menu_State(40005, kind != Kind_Control ? 1 : 0);
  for (int id : {40022, 40021, 40011, 40027, 40028}) Set_Menu_State(id, 1);
}

void Show_Listing() {
  // Handle 0 is the main window, so it cannot stand for the listing; -1 means that no listing
  // window is open.
  if (shell.listing_window == 0) shell.listing_window = -1;
  const std::string stem = Fennet_Stem(shell.control_name);
  std::string name = stem + ".fout";
  int flags = 6;
  // Tries "job.fout", then "job.out", and asks the user only when neither is a regular file.
  // Cancelling that dialog leaves listing_name as it was.
  if (!brtl::units::regular_file(name)) name = stem + ".out";
  if (!brtl::units::regular_file(name)) {
    name.clear();
    if (!kit::WSelectFile("Fourier Output |*.out;*.fout|", 0, name, "Load Output Fourier File")) return;
    flags = 4;
  }
  shell.listing_name = name;
  // A listing window still open is used again for the new text. The handle is checked as well as
  // its sign, since a positive number may belong to a window already gone.
  if (shell.listing_window <= 0 || !kit::WindowHandleOpen(shell.listing_window)) {
    kit::WindowOpenChild(shell.listing_window, {.title = "View of calculations"});
  }
  kit::WindowSelect(shell.listing_window);
  kit::WEditFile(name, flags, 0);
  // Back to the main window, so that later drawing does not go into the listing.
  kit::WindowSelect(0);
}

namespace {
// Steps 2 to 6 of taking a file by name: folder, names, existence, kind.
void take_file_name() {
  std::string base = trim(shell.base_name);
  const auto sep = base.find_last_of(shell.separator);
  if (sep != std::string::npos) {
    shell.work_folder = base.substr(0, sep);
    base = base.substr(sep + 1);
  }
  // A name without an extension is taken for a control file: "job" becomes "job.inp", while
  // "job.asc" is kept as it is.
  if (brtl::sys::extension_point(base) != std::string::npos) {
    shell.control_name = base;
    shell.base_name = brtl::sys::name_stem(base);
  } else {
    shell.control_name = base + ".inp";
    shell.base_name = base;
  }
  const std::string tested =
      trim(shell.work_folder).empty() ? shell.control_name : trim(shell.work_folder) + shell.separator + shell.control_name;
  // Tested with the folder in front, before the program moves there, so a wrong name leaves the
  // current folder unchanged and work_folder is set back to it.
  if (!brtl::units::regular_file(tested)) {
    const std::string why = brtl::units::input_refusal(tested);
    M::Show_Error_Message(why.empty() ? "Input Control File Not Found: " + tested : why);
    shell.control_name.clear();
    shell.base_name.clear();
    shell.work_folder = kit::IOsDirName();
    shell.error_mark = true;
    return;
  }
  // From here on the names carry no folder, so the move has to come before File_Kind, which gets
  // the bare name.
  if (!trim(shell.work_folder).empty()) kit::IOsDirChange(shell.work_folder);
  shell.work_folder = kit::IOsDirName();
  const int kind = File_Kind(shell.control_name);
  if (kind == Kind_Unknown) {
    M::Show_Error_Message("Input file type is unknown: " + shell.control_name);
    shell.control_name.clear();
    shell.error_mark = true;
    return;
  }
  shell.input_kind = kind;
  if (kind == Kind_Binary) shell.binary_name = shell.control_name;
  if (kind == Kind_Ascii || kind == Kind_Map) shell.ascii_name = shell.control_name;
  if (kind != Kind_Control) shell.control_name.clear();
}
}  // namespace

// Expects the name in shell.base_name; gavotte_main puts the command-line argument there.
void Load_Argument_File() {
  shell.error_mark = false;
  take_file_name();
}

// The user can cancel twice, in the editor and in the save dialog, and either one ends the command
// before the menus are enabled.
void New_Control_File() {
  shell.cancelled_mark = false;
  Input_Data_Editor(std::nullopt);
  Draw_Start_Picture();
  if (shell.cancelled_mark) return;
  shell.work_folder = kit::IOsDirName();
  shell.control_name = trim(shell.base_name).find('.') != std::string::npos
                           ? Replace_Extension(shell.base_name, "inp", false)
                           : trim(shell.base_name) + ".inp";
  // Must be set before Write_Control_File, which takes its proposal from the map's name while the
  // kind is still binary.
  shell.input_kind = Kind_Control;
  Write_Control_File();
  if (shell.error_mark || shell.cancelled_mark) return;
  kit::WindowOutStatusBar(2, "File: " + trim(shell.control_name));
  for (int id : {40011, 40021, 40005}) Set_Menu_State(id, 1);
}

void Open_Input_File() {
  std::string file = trim(shell.work_folder).empty() ? std::string(1, shell.separator)
                                                     : trim(shell.work_folder) + shell.separator;
  if (!kit::WSelectFile("Fourier Input File|*.inp;*.bin;*.asc;*.map|", 0, file, "Load Input File")) {
    shell.work_folder.clear();
    shell.cancelled_mark = true;
    Draw_Start_Picture();
    return;
  }
  // The old data are dropped only now that a file has been chosen. The choice is held in a local
  // variable through the reset and goes into base_name after it.
  Reset_Shell();
  Reset_Map_View();
  shell.base_name = strip(file);
  shell.error_mark = false;
  take_file_name();
  if (!shell.error_mark) shell.work_folder = kit::IOsDirName();
  Draw_Start_Picture();
  if (shell.error_mark || shell.cancelled_mark) return;
  switch (shell.input_kind) {
    case Kind_Control:
      if (!Read_Control_File(shell.control_name)) return;
      Set_Menu_State(40005, 1);
      Set_Menu_State(40022, 0);
      // A listing beside the control file comes from an earlier run and can be viewed without
      // running fennet again.
      if (brtl::units::regular_file(Fennet_Stem(shell.control_name) + ".fout"))
        Set_Menu_State(40008, 1);
      break;
    case Kind_Binary:
      if (!Read_Binary_Map(shell.binary_name)) return;
      // A map has no job for fennet, so Run is switched off and Plot on; a control file gets the
      // reverse.
      Set_Menu_State(40005, 0);
      Set_Menu_State(40022, 1);
      break;
    default:
      shell.binary_name = Replace_Extension(shell.ascii_name, "bin", false);
      if (shell.input_kind == Kind_Ascii ? !Open_Ascii_Map() : !Convert_Map_File()) return;
      if (!Read_Binary_Map(shell.binary_name)) return;
      shell.binary_name = Replace_Extension(shell.ascii_name, "bin", false);
      Set_Menu_State(40005, 0);
      Set_Menu_State(40022, 1);
      break;
  }
  const std::string shown = shell.input_kind == Kind_Control ? shell.control_name
                            : shell.input_kind == Kind_Binary ? shell.binary_name
                                                              : shell.ascii_name;
  kit::WindowOutStatusBar(2, "File: " + trim(shown));
  // Reached only when the file was read; each failed reading returns earlier, before these entries
  // are enabled.
  Set_Menu_State(40011, 1);
  Set_Menu_State(40021, 1);
  Set_Menu_State(40027, 1);
  Set_Menu_State(40028, 1);
}

// Prints a file from the disk, whatever is loaded, so changes not yet saved do not appear on the
// paper.
void Print_Text_File() {
  std::string name;
  if (!kit::WSelectFile("Fourier files|*.inp;*.out;*.fout|", kit::MustExist, name, "Print Fourier Files")) return;
  kit::WPrintTextFile(trim(name));
}

namespace {
// Once data are modified, Plot is switched off until a run or a load gives a map again; page -1,
// the title, leaves it on. The test looks at modified_mark, so a change from an earlier edit that
// was not saved counts too.
void edit_command(int page) {
  shell.cancelled_mark = false;
  Input_Data_Editor(page);
  if (!shell.cancelled_mark && shell.modified_mark) {
    if (page != -1) Set_Menu_State(40022, 0);
    for (int id : {40005, 40027, 40028}) Set_Menu_State(id, 1);
  }
  shell.cancelled_mark = false;
}

void dispatch(int id) {
  switch (id) {
    case 40025: New_Control_File(); break;
    case 40026:
      Open_Input_File();
      // After a cancelled Open there is nothing to show, and Open_Input_File has already redrawn
      // the start picture.
      if (!shell.cancelled_mark) map_view_after_load();
      shell.cancelled_mark = false;
      break;
    case 40027: Write_Control_File(); break;
    case 40028: Print_Text_File(); break;
    case 40007:
    case 40024: exit_sequence(); break;
    case 40005:
      shell.error_mark = false;
      shell.cancelled_mark = false;
      Run_Fennet();
      if (shell.run_done_mark) {
        // The job counts as a binary map while its map is read and shown. The kind is put back
        // after the window closes, even if the reading failed, so that Save and Run still work on
        // the control file.
        const int kind = shell.input_kind;
        shell.input_kind = Kind_Binary;
        binary_name_of_run();
        if (Read_Binary_Map(shell.binary_name)) {
          for (int m : {40022, 40021, 40011, 40027, 40028}) Set_Menu_State(m, 1);
          Set_Menu_State(40005, kind != Kind_Control ? 1 : 0);
          Run_Map_Window();
        }
        shell.input_kind = kind;
      }
      Draw_Start_Picture();
      break;
    case 40008: Show_Listing(); break;
    case 40010: edit_command(-1); break;
    case 40017: edit_command(102); break;
    case 40013: edit_command(103); break;
    case 40014: edit_command(104); break;
    case 40009: edit_command(118); break;
    case 40019: edit_command(105); break;
    case 40015: edit_command(106); break;
    case 40012: edit_command(115); break;
    case 40020: edit_command(109); break;
    case 40022:
      Run_Map_Window();
      Draw_Start_Picture();
      break;
    case 40029: Show_Help(); break;
    case 40016: show_about(); break;
    default: break;
  }
}
}  // namespace

// Sets up the window, takes a file named on the command line, then handles messages until
// exit_requested is set. The shared state is assigned afresh first, so a second call in one
// process does not see the data of the first.
int gavotte_main(int argc, char** argv) {
  kit::WInitialise();
  exit_requested = false;
  shell = Shell_State{};
  input = Input_Data{};
  map = Map_Data{};
  view = Section_State{};
  palette = Level_Palette{};
  register_resources();
  Reset_Shell();
  kit::WindowOpen({.flags = 39, .title = "Gavotte Program"});
  kit::WindowSelect(0);
  kit::WMenu(30001);
  kit::WMenuToolbar(30101, 1);
  kit::WindowStatusBarParts({5000, 3000, -1});
  // These commands need data, so they stay grey until a file is loaded or made. The menu is put up
  // above, before its entries are switched.
  for (int id : {40011, 40021, 40022, 40027, 40005, 40008}) Set_Menu_State(id, 0);
  kit::WindowOutStatusBar(3, date_text());
  Default_Palette();
  Read_Settings("ONDREL");
  Reset_Map_View();
  if (argc > 1) shell.base_name = argv[1];
  if (!trim(shell.base_name).empty()) {
    Load_Argument_File();
    // A control file named on the command line is run through fennet at once, without the user
    // choosing Run.
    if (!shell.error_mark) Load_Binary_Map();
    // A run that asked for no map leaves nothing to show.
    if (!shell.error_mark && (shell.input_kind != Kind_Control || shell.run_done_mark)) {
      kit::WindowOutStatusBar(2, "File: " + trim(shell.input_kind == Kind_Control ? shell.control_name
                                                 : shell.input_kind == Kind_Binary ? shell.binary_name
                                                                                   : shell.ascii_name));
      Run_Map_Window();
    }
    Draw_Start_Picture();
  } else {
    // The kept folder is used only when no file was named; otherwise the file's own folder is the
    // work folder.
    Keep_Work_Folder();
    Draw_Start_Picture();
  }
  while (!exit_requested) {
    int itype = kit::NoMessage;
    kit::WIN_MESSAGE msg;
    kit::WMessage(itype, msg);
    // In test mode an empty queue means that there is nothing left to do, so the program leaves by
    // the normal exit instead of waiting.
    if (itype == kit::NoMessage && kit::WTestMode()) {
      exit_sequence();
      break;
    }
    switch (itype) {
      case kit::MenuSelect: dispatch(msg.value1); break;
      case kit::PushButton:
        if (msg.value1 == 9) Show_Help();
        break;
      case kit::Expose:
      case kit::Resize: Draw_Start_Picture(); break;
      case kit::CloseRequest:
        // Closing the main window ends the program through the same questions as Quit. Closing a
        // child only resets the handle, so that Show_Listing opens a new window next time.
        if (msg.win == 0) {
          exit_sequence();
        } else if (msg.win > 0) {
          kit::WindowCloseChild(msg.win);
          shell.listing_window = -1;
        }
        break;
      default: break;
    }
  }
  kit::WindowClose();
  return 0;
}

}  // namespace gavotte
