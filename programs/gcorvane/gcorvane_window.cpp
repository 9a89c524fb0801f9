// The main window of gcorvane: its resources, the job form, the commands,
// the run of corvane and the viewer of its results.
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "BRTL_IO_Messages.h"
#include "brtl_bounds.h"
#include "brtl_env.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_units.h"
#include "gcorvane.h"
#include "kit.h"

namespace gcorvane {

namespace {

using kit::Field;
using kit::FieldKind;

// Describes the window's menu, toolbar and form by number, moves the job record to and from the
// form's fields, and carries out the commands. gcorvane_start registers the resources, opens the
// window and loads a job named on the command line; gcorvane_loop then hands menu and toolbar
// choices to command. Saving and running begin with Read_Job_Dialog, which brings the form into
// the shared record and sets input_error when a field is refused, so that nothing is written from
// a faulty form. The job file and the result files are named by the code of files alone, so they
// lie in the process's current folder, which the code keeps in step with the working directory
// shown.
constexpr int form_id = 101;
constexpr int menu_id = 30001;
constexpr int toolbar_id = 30101;

Field entry(int id, const char* caption) { return Field{.id = id, .kind = FieldKind::String, .text = caption}; }
// A field for a line of text (a title, a folder, a list of generators):
// room for some sixty characters.
Field wide_entry(int id, const char* caption) {
  Field f = entry(id, caption);
  f.min_width = 420;
  return f;
}
Field check(int id, const char* text) { return Field{.id = id, .kind = FieldKind::CheckBox, .text = text}; }

// The numbers given here are the only link to the rest: command switches on the item ids, and the
// form's functions address fields by theirs. A menu item and a toolbar button with the same id
// (40005 for New) are one command, so a changed id must be changed in both and in the switch.
void register_resources() {
  using kit::MenuItem;
  kit::WMenuRegister(
      {menu_id,
       {MenuItem{.text = "File",
                 .items = {MenuItem{.id = 40005, .text = "New", .hint = "New Data"},
                           MenuItem{.id = 40006, .text = "Open...", .hint = "Open file"}, MenuItem{.separator = true},
                           MenuItem{.id = 40008, .text = "Save", .hint = "Save data"},
                           MenuItem{.id = 40009, .text = "Save as ...", .hint = "Save data as..."},
                           MenuItem{.separator = true},
                           MenuItem{.id = 40011, .text = "Exit", .hint = "Exit of the  program"}}},
        MenuItem{.id = 40002, .text = "Run", .hint = "Run Calculations"},
        MenuItem{.text = "Results",
                 .items = {MenuItem{.id = 40007, .text = "BSR Files", .hint = "View a BSR extension files"},
                           MenuItem{.id = 40010, .text = "Jqx Files", .hint = "View a Jqx extenxion files"}}},
        MenuItem{.id = 40003, .text = "Help", .hint = "Help"},
        MenuItem{.id = 40004, .text = "Exit", .hint = "Quit of the Program"}}});
  kit::WToolbarRegister({toolbar_id,
                         {{.id = 40005, .label = "New", .tooltip = "New Data"},
                          {.id = 40006, .label = "Open", .tooltip = "Open File"},
                          {.id = 40008, .label = "Save", .tooltip = "Save data on File"},
                          {.id = 40009, .label = "Save as", .tooltip = "Save Data File as..."},
                          {.separator = true},
                          {.id = 40002, .label = "Run", .tooltip = "Run Corvane program"},
                          {.id = 40012, .label = "View", .tooltip = "View results of Corvane calculations"},
                          {.separator = true},
                          {.id = 40003, .label = "Help", .tooltip = "Help"},
                          {.id = 40102, .label = "Edit", .tooltip = "Edit current input file"},
                          {.separator = true},
                          {.id = 40004, .label = "Exit", .tooltip = "Quit of program"}},
                         16});
  std::vector<Field> f;
  f.push_back(Field{.id = 1024, .kind = FieldKind::Label, .text = "Corvane: irreducible representations"});
  f.push_back(entry(1002, "Code of files:"));
  f.push_back(wide_entry(1022, "Working Directory:"));
  // The form's one push button; gcorvane_loop takes a button that is not number 9 as this one, so
  // a second button would need its own test there.
  f.push_back(Field{.id = 1023, .kind = FieldKind::PushButton, .text = "Browse..."});
  f.push_back(Field{.id = 1018, .kind = FieldKind::Group, .text = ""});
  f.push_back(wide_entry(1004, "Title:"));
  f.push_back(wide_entry(1006, "SpaceGroup (HM/Hall symbols) or generators separated by \";\""));
  // One row of three cells, one for each component. The grid calls take the column before the row,
  // so component c of kvec is cell (c + 1, 1).
  f.push_back(Field{.id = 1007,
                    .kind = FieldKind::Grid,
                    .columns = {{FieldKind::Real, "", 80}, {FieldKind::Real, "", 80}, {FieldKind::Real, "", 80}},
                    .rows = 1});
  f.push_back(entry(1012, "Brillouin Zone Label:"));
  // Both buttons carry group 1015, and reading that group gives 1 for this first one.
  // Read_Job_Dialog relies on the order: 1 is polar, anything else axial.
  f.push_back(Field{.id = 1015, .kind = FieldKind::Radio, .text = "Polar Vector", .group = 1015});
  f.push_back(Field{.id = 1016, .kind = FieldKind::Radio, .text = "Axial Vector", .group = 1015});
  f.push_back(check(1025, "Full Physically Irreps (PIR)"));
  f.push_back(check(1028, "Extended Little Group (PIR)"));
  f.push_back(Field{.id = 1020, .kind = FieldKind::Spin, .text = "Number of Atoms:", .min = 0, .max = max_job_atoms});
  f.push_back(check(1026, "Explicit Sublattices"));
  f.push_back(check(1017, "Atoms in unit cell"));
  // These 24 rows are only the registered size. Fill_Job_Dialog and Atom_Count_Changed set the
  // rows to the count of atoms, which the spin field holds to max_job_atoms.
  f.push_back(Field{.id = 1013,
                    .kind = FieldKind::Grid,
                    .columns = {{FieldKind::String, "Symbol", 80},
                                {FieldKind::Real, "x/a", 90},
                                {FieldKind::Real, "y/a", 90},
                                {FieldKind::Real, "z/a", 90}},
                    .rows = 24});
  f.push_back(check(1027, "Short Output"));
  kit::WDialogRegister({form_id, "Corvane Gui Interface", 0, 0, f});
}

// The number is padded to 14 columns, so each label has the same 20 characters: 3 gives "Atom #3"
// and 13 blanks, 10 gives "Atom #10" and 12.
std::string atom_row_label(int i) {
  std::string n = std::to_string(i);
  n.resize(14, ' ');
  return "Atom #" + n;
}

// Asking for the kit's error also resets it, so the answer is dropped here to make the next test
// speak only of the calls made after it.
void clear_error() { kit::WInfoError(); }

// Gives an empty string when the system cannot tell the folder, since the error code form of the
// call does not throw.
std::string current_folder() {
  std::error_code ec;
  return std::filesystem::current_path(ec).string();
}

// The current folder belongs to the whole process: a change here moves where the .smb file is
// written and where the .bsr and .jqx files are looked for.
void change_folder(const std::string& folder) {
  std::error_code ec;
  std::filesystem::current_path(brtl::sys::to_path(folder), ec);  // a folder that cannot be entered: no change
}

}  // namespace

void Fill_Job_Dialog() {
  Job_Record& r = job();
  kit::WDialogSelect(form_id);
  kit::WDialogPutString(1002, r.codefil);
  // The folder shown is the one the process is really in, whatever the record held. A job just
  // cleared by New_Job, with an empty work_dir, gets its folder back here.
  r.work_dir = current_folder();
  kit::WDialogPutString(1022, r.work_dir);
  kit::WDialogPutString(1004, r.title.trimmed());
  kit::WDialogPutString(1006, r.group_text.trimmed());
  // A component the 5 decimals of the cell give back is shown so; another
  // (1/3) with the 8 that do: the form's 0.33333 was saved as the job's.
  for (int c = 0; c < 3; ++c) {
    const float k = r.kvec[c];
    // The text is read back as a float and compared exactly. 0.5 gives 0.50000, which is the same
    // float; 1/3 gives 0.33333, which is another, and so is shown as 0.33333334.
    const bool five = std::strtof(brtl::fmt::edit_f(k, 9, 5).c_str(), nullptr) == k;
    kit::WGridPutCellReal(1007, c + 1, 1, k, five ? "(f9.5)" : "(f12.8)");
  }
  kit::WDialogPutString(1012, r.zone_label.trimmed());
  kit::WDialogPutRadioButton(r.polar == 1 ? 1015 : 1016);
  kit::WDialogPutCheckBox(1025, r.full_pir);
  kit::WDialogPutCheckBox(1028, r.ext_little_group);
  kit::WDialogPutCheckBox(1027, r.short_output);
  kit::WDialogPutInteger(1020, r.n_atoms);
  kit::WDialogPutCheckBox(1017, r.in_cell);
  kit::WDialogPutCheckBox(1026, r.sublattices);
  // Without atoms the grid is only disabled; its rows and old cells stay, and Read_Job_Dialog does
  // not look at them while the count is 0.
  if (r.n_atoms == 0) {
    kit::WDialogFieldState(1013, kit::FieldDisabled);
    return;
  }
  if (kit::WDialogGetFieldState(1013) != kit::FieldEnabled) kit::WDialogFieldState(1013, kit::FieldEnabled);
  // The rows must be set before the cells are filled. Grid rows count from 1 and the record's
  // atoms from 0, hence the i - 1 below.
  kit::WGridRows(1013, r.n_atoms);
  for (int i = 1; i <= r.n_atoms; ++i) {
    const Job_Atom& a = r.atoms[i - 1];
    kit::WGridLabelRow(1013, i, atom_row_label(i));
    kit::WGridPutCellString(1013, 1, i, a.label.trimmed());
    kit::WGridPutCellReal(1013, 2, i, a.x, "(f9.5)");
    kit::WGridPutCellReal(1013, 3, i, a.y, "(f9.5)");
    kit::WGridPutCellReal(1013, 4, i, a.z, "(f9.5)");
  }
}

// The fields go straight into the record as they are read, also when some are refused, so a caller
// must test input_error before it uses the record. A fault does not end the reading: each check
// that fails shows its own box.
void Read_Job_Dialog() {
  Job_Record& r = job();
  Gui_State& g = gui();
  kit::WDialogSelect(form_id);
  g.input_error = false;
  clear_error();
  auto fail = [&](const std::string& m) {
    BRTL_IO_Messages::Show_Error_Message(m);
    g.input_error = true;
  };
  // Why the first grid cell of numbers that did not read does not (a
  // decimal comma, a character pasted into its number), after the form's
  // message: "K-Vector isn't defined\nk x: '\u22120.5' does not read: ...".
  std::string spoilt_cell;
  // The error must be asked for right after the number is read, before the typed text is fetched
  // for the message. Only the first spoilt cell is kept, so a grid with several bad cells gives
  // one box.
  auto cell_read = [&](int grid, int column, int row, float& v, const std::string& caption) {
    clear_error();
    kit::WGridGetCellReal(grid, column, row, v);
    if (kit::WInfoError() == kit::ErrorNone) return true;
    std::string typed;
    kit::WGridGetCellString(grid, column, row, typed);
    if (spoilt_cell.empty()) spoilt_cell = brtl::bounds::field_refusal(caption, typed);
    return false;
  };
  auto told = [&](const char* m) {
    fail(spoilt_cell.empty() ? std::string(m) : std::string(m) + "\n" + spoilt_cell);
    // Emptied once told, so that a bad K-Vector cell is not named again in the message about the
    // atoms.
    spoilt_cell.clear();
  };
  std::string t;
  kit::WDialogGetString(1002, t);
  r.codefil = brtl::trim_right(t);
  if (kit::WInfoError() != kit::ErrorNone || brtl::len_trim(r.codefil) == 0)
    fail("Codefil isn't defined, please enter a code for files!");
  else if (r.codefil.size() > max_code)
    fail("The code for files " + r.codefil + " has " + std::to_string(r.codefil.size()) +
         " characters: a code holds at most " + std::to_string(max_code) + "!");
  kit::WDialogGetString(1022, t);
  r.work_dir = brtl::trim_right(t);
  // Done here, before the callers write or run, since the job file goes into the current folder.
  // An empty field leaves the folder as it is.
  if (brtl::len_trim(r.work_dir) > 0) change_folder(r.work_dir);
  kit::WDialogGetString(1004, t);
  r.title = t;
  // Drops what reading the folder and the title left behind: an empty title is allowed and must
  // not be taken for a missing space group.
  clear_error();
  kit::WDialogGetString(1006, t);
  r.group_text = t;
  if (kit::WInfoError() != kit::ErrorNone || r.group_text.len_trim() == 0) fail("Space Group isn't defined");
  clear_error();
  bool k_ok = true;
  static const char* const axes[3] = {"x", "y", "z"};
  // The loop goes on past a bad component, so the good ones still reach the record.
  for (int c = 0; c < 3; ++c)
    if (!cell_read(1007, c + 1, 1, r.kvec[c], std::string("K-Vector ") + axes[c] + ":")) k_ok = false;
  if (!k_ok) told("K-Vector isn't defined");
  clear_error();
  kit::WDialogGetString(1012, t);
  r.zone_label = t;
  if (kit::WInfoError() != kit::ErrorNone || r.zone_label.len_trim() == 0) fail("Brillouin zone isn't defined");
  int n = 0;
  kit::WDialogGetRadioButton(1015, n);
  r.polar = n == 1 ? 1 : 0;
  kit::WDialogGetCheckBox(1025, r.full_pir);
  kit::WDialogGetCheckBox(1028, r.ext_little_group);
  kit::WDialogGetCheckBox(1027, r.short_output);
  // From here to the test after the count, one error state covers the two check boxes and the
  // number of atoms.
  clear_error();
  kit::WDialogGetCheckBox(1017, r.in_cell);
  kit::WDialogGetCheckBox(1026, r.sublattices);
  kit::WDialogGetInteger(1020, r.n_atoms);
  // Keeps the index into r.atoms within its 10 elements whatever number the field gave: 12 becomes
  // 10 and -1 becomes 0.
  r.n_atoms = std::clamp(r.n_atoms, 0, max_job_atoms);
  // Taken before the loop, because cell_read clears the error at each cell and would lose a fault
  // in the count.
  bool atoms_ok = kit::WInfoError() == kit::ErrorNone;
  for (int i = 1; i <= r.n_atoms; ++i) {
    Job_Atom& a = r.atoms[i - 1];
    // The grid may have fewer rows than the count asks for. With a count of 5 and 3 rows, atoms 1
    // to 3 are read and the fourth stops the loop as a fault.
    if (i > kit::WInfoGridRows(1013)) {
      atoms_ok = false;
      break;
    }
    kit::WGridGetCellString(1013, 1, i, t);
    a.label = t;
    // Pointers let one loop fill the three coordinates; the column is c + 2 because column 1 holds
    // the symbol.
    float* xyz[3] = {&a.x, &a.y, &a.z};
    for (int c = 0; c < 3; ++c)
      if (!cell_read(1013, c + 2, i, *xyz[c], "Atom #" + std::to_string(i) + " " + axes[c] + "/a:")) atoms_ok = false;
  }
  // With no atoms a fault noted above is passed over, since there are no cells to fill in.
  if (r.n_atoms > 0 && !atoms_ok) told("Maybe some cells on Atoms informations aren't defined");
}

// Called for a change in whichever field, so others are turned away first. Only the grid follows
// the count here; the record takes it when Read_Job_Dialog runs.
void Atom_Count_Changed(int field) {
  if (field != 1020) return;
  kit::WDialogSelect(form_id);
  int n = 0;
  kit::WDialogGetInteger(1020, n);
  if (n <= 0) {
    // Three blank rows, disabled, is also how the grid looks at start-up.
    kit::WGridRows(1013, 3);
    kit::WDialogFieldState(1013, kit::FieldDisabled);
    return;
  }
  if (kit::WDialogGetFieldState(1013) != kit::FieldEnabled) kit::WDialogFieldState(1013, kit::FieldEnabled);
  kit::WGridRows(1013, n);
  for (int i = 1; i <= n; ++i) kit::WGridLabelRow(1013, i, atom_row_label(i));
}

void Select_Working_Folder() {
  Job_Record& r = job();
  std::string folder = brtl::len_trim(r.work_dir) > 0 ? r.work_dir : current_folder();
  // The variable goes in as the folder to start from and comes back as the one chosen; a cancelled
  // dialog leaves both the record and the current folder alone.
  if (kit::WSelectDir(0, folder, "Select Working Directory")) {
    r.work_dir = brtl::trim_right(folder);
    change_folder(folder);
  }
  kit::WDialogSelect(form_id);
  kit::WDialogPutString(1022, r.work_dir);
}

void Select_Job_File() {
  Job_Record& r = job();
  std::string file;
  if (!kit::WSelectFile("Corvane Input File|*.smb|", kit::PromptOn + kit::DirChange, file, "Corvane Gui Interface"))
    return;
  // A refused name empties all three names, which makes the Load_Job_File that follows return at
  // once instead of reading some earlier job.
  if (!Take_Job_File(file)) r.job_path = r.job_file = r.codefil = "";
}

bool Write_Job_File_As() {
  Job_Record& r = job();
  std::string file;
  const bool confirmed = kit::WSelectFile("Corvane Input File|*.smb|", kit::SaveDialog + kit::PromptOn + kit::DirChange,
                                          file, "Corvane Gui Interface");
  // Cancelled: nothing is saved (with no job name there is nothing to save
  // to, and the job held is saved by Save).
  if (!confirmed) return false;
  // The job saved is the job held from now on, as after Open: its code of
  // files (the name less its folder and extension) and the folder chosen,
  // which is the current one, shown in the form, so that a later Save or
  // Run writes and runs this job (the code with its folder, the form's old
  // code and folder being read back, ran the job saved before).
  if (!Take_Job_File(file, "saved")) return false;
  // The dialog was asked to change the folder (DirChange), so the current folder is now the one
  // chosen; Write_Job_File below writes the code's .smb file there.
  r.work_dir = current_folder();
  kit::WDialogSelect(form_id);
  kit::WDialogPutString(1002, r.codefil);
  kit::WDialogPutString(1022, r.work_dir);
  return Write_Job_File();
}

bool Run_Corvane(std::string_view program) {
  const std::string code = job().codefil;
  const std::string name(brtl::trim_right(program));
  const std::filesystem::path result = brtl::sys::to_path(code + ".bsr");
  // The result of an earlier run, told apart from the one this run writes
  // (a new file put in its place, or the same one written again).
  std::error_code ec;
  // A missing file sets the error code, and that is how "no earlier result" is known. The time and
  // size must be taken before the program starts, or there is nothing to compare with.
  const auto before = std::filesystem::last_write_time(result, ec);
  const bool had_result = !ec;
  const auto size_before = had_result ? std::filesystem::file_size(result, ec) : 0;
  kit::WCursorShape(kit::CursorBusy);
  int status = -1;
  std::string errors;
  // The call blocks until the program ends, then status and errors hold its exit status and its
  // messages.
  const bool started =
      kit::IOsCommand({name, code}, kit::ProcHidden | kit::ProcBlocked | kit::ProcReportFailure, {}, &status, &errors);
  kit::WCursorShape(kit::CursorArrow);
  if (!started) return false;  // the box said why
  if (status != 0) {
    const std::string last = brtl::sys::last_message(errors);
    BRTL_IO_Messages::Show_Error_Message(name + " ended with status " + std::to_string(status) +
                                         (last.empty() ? std::string(" without a message") : ": " + last) +
                                         (had_result ? "\nThe file " + code + ".bsr of an earlier run is not shown."
                                                     : std::string()));
    return false;
  }
  // With no earlier file there is nothing to mistake for this run's result, and Show_Result_File
  // says so if none is there.
  if (had_result) {
    const auto after = std::filesystem::last_write_time(result, ec);
    // The size backs up the time, which can be too coarse for a quick second run: the same time
    // with 1200 bytes before and 1300 now counts as rewritten. A file that has vanished sets the
    // error code and counts as not written.
    const bool rewritten = !ec && (after != before || std::filesystem::file_size(result, ec) != size_before);
    if (!rewritten) {
      BRTL_IO_Messages::Show_Error_Message(name + " ended without writing " + code +
                                           ".bsr: the file of an earlier run is not shown.");
      return false;
    }
  }
  return true;
}

void Show_Result_File(std::string_view extension) {
  const std::string file = job().codefil + "." + std::string(extension);
  // A result that is not there would open nothing at all: the status bar says why.
  if (!brtl::units::file_exists(file)) {
    // Window 0 is the main window, which owns the status bar, so it is selected before the text is
    // put out.
    kit::WindowSelect(0);
    kit::WindowOutStatusBar(1, "The file " + file + " does not exist");
    return;
  }
  kit::WViewFile(file, "Corvane Text Editor");
}

std::string help_file_name() {
  const Gui_State& g = gui();
  if (brtl::len_trim(g.suite_dir) == 0) return {};
  const std::string s(1, g.dir_sep);
  const std::string suite(brtl::trim_right(g.suite_dir));
  // With the suite folder "/opt/suite" and the tag "LINU" this gives
  // "/opt/suite/Html/corvane.html"; only the tag "WIND" leads to the .chm file.
  return g.os_tag == "WIND" ? suite + s + "Help" + s + "corvane.chm" : suite + s + "Html" + s + "corvane.html";
}

namespace {

void help() {
  const std::string f = help_file_name();
  if (!f.empty()) kit::WHelpFile(f);
}

// One command; true when the program is to end.
bool command(int id) {
  Gui_State& g = gui();
  switch (id) {
    case 40005:
      New_Job();
      // New_Job clears the record alone, so the form has to be filled from it again.
      Fill_Job_Dialog();
      break;
    case 40006:
      // Must come before the selection: it empties job_path and codefil, which Select_Job_File
      // then sets for Load_Job_File.
      New_Job();
      Select_Job_File();
      Load_Job_File();
      break;
    case 40008:
      Read_Job_Dialog();
      if (!g.input_error) Write_Job_File();
      break;
    case 40009:
      Read_Job_Dialog();
      if (!g.input_error) Write_Job_File_As();
      break;
    case 40002:
      Read_Job_Dialog();
      if (g.input_error) break;
      if (!Write_Job_File()) break;  // reported; nothing to run on
      // Only this run's result is shown: a failed run is told, with its
      // reason, and no file of an earlier run stands for its result.
      if (Run_Corvane("corvane")) Show_Result_File("bsr");
      break;
    case 40007:
    case 40012:
      Show_Result_File("bsr");
      break;
    case 40010:
      Show_Result_File("jqx");
      break;
    case 40003:
      help();
      break;
    case 40102:
      // Shows the job file as it stands on disk; changes in the form that were not saved are not
      // in it.
      Show_Result_File("smb");
      break;
    case 40004:
    case 40011:
      return true;
    default:
      break;
  }
  return false;
}

}  // namespace

bool gcorvane_start(int argc, char** argv) {
  job() = Job_Record{};
  Gui_State& g = gui();
  // This flag outlives the reset of the state: job_file_text hands it to the data base at each
  // call, so what it says must hold across a second start in the same process.
  const bool loaded = g.pir_loaded;
  g = Gui_State{};
  g.pir_loaded = loaded;
  g.os_tag = "LINU";
  g.dir_sep = brtl::sys::path_separator;
  Job_From_Command_Line(argc, argv);
  kit::WInitialise();
  // Must come before the window is opened, which names the form by its number, and before the menu
  // and toolbar are attached.
  register_resources();
  kit::WindowOpen({.x = 15, .y = 15, .title = "Corvane Gui Interface", .dialog = form_id});
  kit::WMenu(menu_id);
  kit::WMenuToolbar(toolbar_id);
  kit::WDialogSelect(form_id);
  kit::WGridLabelRow(1007, 1, "K-Vector");
  for (int i = 1; i <= 3; ++i) kit::WGridLabelRow(1013, i, atom_row_label(i));
  kit::WDialogFieldState(1013, kit::FieldDisabled);
  kit::WDialogPutRadioButton(1015);
  // The form starts with short output ticked although a fresh record holds 0; the record takes the
  // tick over at the next Read_Job_Dialog.
  kit::WDialogPutCheckBox(1027, 1);
  kit::WindowStatusBarParts({6000, 3000, -1});
  if (auto v = brtl::env::get("ONDREL")) g.suite_dir = brtl::trim_right(*v);
  // Comes after the window, since it fills the form or shows a box. With no job named it returns
  // at once and the form keeps the settings made above.
  Load_Job_File();
  // Switched on last, so that the filling of the form at start-up is over before changes of fields
  // are reported.
  kit::WMessageEnable(kit::FieldChanged, true);
  return true;
}

bool gcorvane_loop() {
  for (;;) {
    int itype = 0;
    kit::WIN_MESSAGE m;
    kit::WMessage(itype, m);
    if (itype == kit::NoMessage && kit::WTestMode()) return false;  // a test run whose input has ended
    if (itype == kit::MenuSelect) {
      if (command(m.value1)) return true;
    } else if (itype == kit::PushButton) {
      // Button 9 is not one of the form's own fields; it asks for help, as the menu item does.
      if (m.value1 == 9) help();
      else Select_Working_Folder();
    } else if (itype == kit::FieldChanged) {
      Atom_Count_Changed(m.value1);
    } else if (itype == kit::CloseRequest && m.win == 0) {
      // Only the main window, number 0, ends the program; a close request from another window is
      // passed over.
      return true;
    }
  }
}

int gcorvane_main(int argc, char** argv) {
  gcorvane_start(argc, argv);
  gcorvane_loop();
  kit::WMessageEnable(kit::FieldChanged, false);
  kit::WindowClose();
  return 0;
}

}  // namespace gcorvane
