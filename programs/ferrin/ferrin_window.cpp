// Ferrin's window (dialog 102 as the main window), its selection dialog 103,
// the buttons and the message loop.
#include "BRTL_Crystal_Metrics_setting.h"
#include "BRTL_IO_Formats_maggroup.h"
#include "BRTL_IO_Messages.h"
#include "BRTL_Magnetic_Group_Database.h"
#include "BRTL_String_Utilities_case.h"
#include "BRTL_String_Utilities_core.h"
#include "BRTL_String_Utilities_files.h"
#include "BRTL_String_Utilities_symbols.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_units.h"
#include "ferrin.h"
#include "ferrin_window.h"
#include "kit.h"

namespace ferrin {

namespace CM = BRTL_Crystal_Metrics;
namespace CS = BRTL_Crystallographic_Symmetry;
namespace FM = BRTL_IO_Formats;
namespace MD = BRTL_Magnetic_Group_Database;
namespace SU = BRTL_String_Utilities;
using BRTL_IO_Messages::Show_Error_Message;

namespace {

// Selects dialog 102 before reading, because the kit's field calls act on the selected dialog.
// Callers need no selection of their own, and 102 stays selected afterwards.
std::string get(int field) {
  std::string s;
  kit::WDialogSelect(102);
  kit::WDialogGetString(field, s);
  return s;
}

bool blank(std::string_view s) { return brtl::trim(s).empty(); }

// Three reals of a text, free format; false when they are not there, or
// when more follows them (a fourth number would be passed over unseen).
bool three_reals(const std::string& text, brtl::Vec3f& v) {
  // The list asks for four numbers but wants three, so running out of text is the normal end. "4 5
  // 8" gives n = 3 and passes; "4 5 8 90" also fills the fourth slot, gives n = 4 and is refused.
  int n = 0;
  float more = 0.0f;
  const int rc = brtl::fmt::read_list(text, {v[0], v[1], v[2], more}, &n);
  return n == 3 && (rc == brtl::fmt::read_eof || rc == brtl::fmt::read_ok);
}

void message(std::string_view text) { Show_Error_Message(brtl::trim_right(text)); }

}  // namespace

// The ids given here are the ones that get, put_group_fields, the button handlers and dispatch use
// as plain numbers, so an id must be changed in all these places together. It has to run before
// the window is opened on dialog 102.
void register_dialogs() {
  using kit::Field;
  using kit::FieldKind;
  // Places in dialog units (x, y, width, height), drawn at 1.5 by 1.6 pixels
  // a unit; the frames first, so that the fields lie on them.  The labels
  // are as wide and high as their texts need at the kit's default font, the
  // value fields as wide as the longest value of the data base; the
  // centrosymmetry ("Centrosymmetric, -1 not @the origin") and the cell
  // have rows of their own under their labels.
  auto at = [](int id, FieldKind kind, const char* text, int x, int y, int w, int h) {
    Field f{.id = id, .kind = kind, .text = text};
    // Multiplying before dividing keeps the integer arithmetic from losing more than the last
    // fraction. The Go! button at x 584, y 21, width 20, height 14 lands at 876, 33 with a size of
    // 30 by 22.
    f.x = x * 3 / 2, f.y = y * 8 / 5, f.width = w * 3 / 2, f.height = h * 8 / 5;
    return f;
  };
  using K = FieldKind;
  std::vector<Field> f = {
      at(1010, K::Group, "General Information", 10, 48, 184, 307),
      at(1003, K::Group, "Calculations", 206, 36, 412, 326),
      at(1033, K::Group, "Output Information", 216, 80, 400, 280),
      at(1027, K::CheckBox, "Write into File: Pellow.txt", 20, 3, 124, 14),
      at(1004, K::PushButton, "List Magnetic Groups", 245, 3, 90, 14),
      at(1008, K::PushButton, "Family Groups (BNS)", 347, 3, 90, 14),
      at(1026, K::PushButton, "Family Groups (OG)", 447, 3, 90, 14),
      at(1054, K::CheckBox, "Full Info OG", 548, 4, 60, 15),
      at(1007, K::Label, "Magnetic Space Group:", 20, 22, 94, 12),
      at(1001, K::String, "", 114, 21, 125, 11),
      at(1012, K::Label, "(BNS symbol, OG symbol, number)          Setting:", 242, 23, 202, 12),
      at(1043, K::String, "", 446, 20, 130, 14),
      at(1009, K::PushButton, "Go!", 584, 21, 20, 14),
      at(1006, K::PushButton, "Symbol Operators", 244, 47, 90, 14),
      at(1051, K::PushButton, "Metrics Data", 340, 47, 90, 14),
      at(1002, K::PushButton, "Full Info + Wyckoff", 434, 47, 90, 14),
      at(1040, K::PushButton, "Orbit of an Atom", 529, 47, 83, 14),
      at(1041, K::Label, "x  y  z    mx  my mz", 248, 65, 82, 10),
      at(1042, K::String, "", 334, 66, 266, 12),
      at(1036, K::Text, "", 226, 92, 386, 260),
      at(1013, K::Label, "Number of Group:", 20, 65, 72, 12),
      at(1011, K::Integer, "", 101, 64, 82, 13),
      at(1014, K::Label, "BNS symbol:", 33, 85, 52, 12),
      at(1017, K::String, "", 96, 83, 87, 14),
      at(1015, K::Label, "OG Symbol:", 36, 104, 52, 12),
      at(1021, K::String, "", 100, 103, 83, 14),
      at(1035, K::Label, "Trf. to standard:", 19, 126, 65, 12),
      at(1023, K::String, "", 85, 124, 97, 14),
      at(1016, K::Label, "Crystal System:", 22, 144, 66, 12),
      at(1005, K::String, "", 90, 143, 93, 14),
      at(1018, K::Label, "Mag. Point Group:", 14, 165, 74, 12),
      at(1030, K::String, "", 97, 163, 86, 14),
      at(1019, K::Label, "Lattice Type:", 19, 187, 66, 12),
      at(1024, K::String, "", 101, 185, 82, 14),
      at(1020, K::Label, "General multiplicity:", 12, 207, 84, 12),
      at(1025, K::Integer, "", 107, 205, 76, 14),
      at(1022, K::Label, "Centrosymmetry:", 12, 224, 72, 12),
      at(1028, K::String, "", 13, 237, 169, 14),
      at(1049, K::Label, "Cell axes", 22, 255, 47, 11),
      at(1045, K::String, "", 13, 268, 169, 14),
      at(1050, K::Label, "Cell angles", 20, 287, 56, 11),
      at(1048, K::String, "", 13, 300, 169, 14),
      at(1055, K::PushButton, "Exit", 70, 332, 40, 14),
  };
  // The window is scaled like its fields: 624 by 365 units become 936 by 584 pixels.
  kit::WDialogRegister({102, "Magnetic Symmetry Calculator", 624 * 3 / 2, 365 * 8 / 5, f});
  // Ids count per dialog: 1007 and 1012 are in use in dialog 102 as well, so the dialog selected
  // at the time decides which field is meant.
  std::vector<Field> s = {{.id = 1007, .kind = FieldKind::Label, .text = "Selection of the Crystal System"}};
  const std::pair<int, const char*> sys[] = {{1029, "Triclinic"}, {1031, "Monoclinic"}, {1032, "Orthorhombic"},
                                             {1034, "Tetragonal"}, {1037, "Trigonal"},  {1038, "Hexagonal"},
                                             {1039, "Cubic"}};
  // The buttons share group 1029, the id of the first of them, and list_groups asks for the choice
  // by that id. The order of the table sets the number passed on, from 1 for Triclinic to 7 for
  // Cubic, so entries must not be reordered.
  for (const auto& [id, t] : sys) s.push_back({.id = id, .kind = FieldKind::Radio, .text = t, .group = 1029});
  s.push_back({.id = 1012, .kind = FieldKind::Label, .text = "Selection of the Magnetic Space Group Type"});
  const std::pair<int, const char*> types[] = {{1044, "All"},
                                               {1046, "Type 1 (Colorless)"},
                                               {1047, "Type 2 (Paramagnetic)"},
                                               {1052, "Type 3 (Black and White 1)"},
                                               {1053, "Type 4 (Black and White 2)"}};
  // "All" comes first, so a choice is one more than the magnetic type it stands for: the fifth
  // button, Type 4, gives 5, and List_Groups_By_System counts on this shift.
  for (const auto& [id, t] : types) s.push_back({.id = id, .kind = FieldKind::Radio, .text = t, .group = 1044});
  s.push_back({.id = 1, .kind = FieldKind::PushButton, .text = "OK"});
  s.push_back({.id = 2, .kind = FieldKind::PushButton, .text = "Cancel"});
  kit::WDialogRegister({103, "Selection of Magnetic Groups", 0, 0, s});
}

// The listing is kept with CR LF line ends; the CRs are dropped in a copy for the field alone, and
// state.output stays as it was for copy_output.
void show_output() {
  std::string shown;
  shown.reserve(state.output.size());
  for (char c : state.output)
    if (c != '\r') shown += c;
  kit::WDialogSelect(102);
  kit::WDialogPutString(1036, shown);
}

// Show_Group_Info must have filled state.fields beforehand. The number put into 1011 is also the
// input of full_info, so after Go! that button describes the same group.
void put_group_fields() {
  const Group_Fields& g = state.fields;
  kit::WDialogSelect(102);
  kit::WDialogPutInteger(1011, g.number);
  kit::WDialogPutString(1017, g.bns);
  kit::WDialogPutString(1021, g.og);
  kit::WDialogPutString(1005, g.crystal_system);
  kit::WDialogPutString(1030, g.point_group);
  kit::WDialogPutString(1024, g.lattice);
  kit::WDialogPutInteger(1025, g.multiplicity);
  kit::WDialogPutString(1028, g.centring);
}

namespace {

void go() {
  const std::string text = get(1001);
  if (blank(text)) return message("The symbol or the number of a group must be given");
  state.setting = SU::pack_string(get(1043));
  // The error flags outlast a call, so both are cleared first; otherwise an earlier failure would
  // turn down a good symbol.
  FM::init_err_form();
  CS::init_err_symm();
  // The group is built in work_group and copied to current_group only when neither flag is set.
  // After a bad symbol the previous group therefore stays in force, and the listing and fields
  // below are made from it again.
  state.work_group = {};
  FM::Set_Magnetic_Group_From_BNS(brtl::trim(text), state.setting, state.work_group, std::nullopt, std::nullopt, true);
  if (FM::err_form)
    message(FM::err_form_mess.str());
  else if (CS::err_symm)
    message(CS::err_symm_mess.str());
  else
    state.current_group = state.work_group;
  Show_Group_Info();
  put_group_fields();
  show_output();
  copy_output();
}

void list_groups() {
  kit::WDialogLoad(103);
  int sys = 0, type = 0;
  kit::WDialogGetRadioButton(1029, sys);
  // A 0 means that no button of the group is chosen yet. The first one is then set, so the dialog
  // opens with Triclinic and All, while choices already made are kept.
  if (sys == 0) kit::WDialogPutRadioButton(1029);
  kit::WDialogGetRadioButton(1044, type);
  if (type == 0) kit::WDialogPutRadioButton(1044);
  kit::WDialogShow(0, 0, 0, kit::Modal);
  // The choices are read again because the user may have changed them while the modal dialog was
  // up. Dialog 102 is selected afterwards for the code that follows.
  kit::WDialogSelect(103);
  kit::WDialogGetRadioButton(1029, sys);
  kit::WDialogGetRadioButton(1044, type);
  kit::WDialogSelect(102);
  List_Groups_By_System(sys, type);
  show_output();
}

// Only an empty field is refused here. List_Family takes a number or a symbol, "2" or "P-1'"
// alike, and a text that fits no group still gives a listing with its title alone.
void family(Family_Kind kind) {
  const std::string text = get(1001);
  if (blank(text)) return message("The symbol of a Crystallographic Space Group must be given!");
  List_Family(text, kind);
  show_output();
  if (kind == Family_Kind::OG) copy_output();
}

// Works through the input in stages, each leaving with a message if it fails: axes, angles,
// limits, then the cell itself. Only after these is the setting applied, and state.cell is what
// List_Metrics prints.
void metrics() {
  const std::string axes = get(1045);
  if (blank(axes)) return message("The unit cell parameters must be given");
  brtl::Vec3f abc{}, ang{};
  // A number spoilt by a character pasted into it or a decimal comma is
  // named with the field's text.
  auto told = [](const char* m, const char* caption, const std::string& text) {
    // An empty answer means there is nothing to add about the field, and the plain message is
    // shown; otherwise the reason goes on a second line.
    const std::string why = brtl::bounds::field_refusal(caption, text);
    message(why.empty() ? std::string(m) : std::string(m) + "\n" + why);
  };
  if (!three_reals(axes, abc)) return told("Bad unit cell parameters!", "Cell axes:", axes);
  const std::string angles = get(1048);
  // Axes without angles end the work silently, and the text shown before stays.
  if (blank(angles)) return;
  if (!three_reals(angles, ang)) return told("Bad unit cell angles!", "Cell angles:", angles);
  // Edges from 0.1 to 10000 A and angles that close a cell, before anything
  // is worked out from them (an edge of 1e30 filled the listing with
  // asterisks).
  if (const std::string fault = brtl::bounds::cell_fault(abc, ang); !fault.empty())
    return message("Bad unit cell parameters: " + fault);
  CM::init_err_crys();
  CM::set_crystal_cell(abc, ang, state.cell);
  if (CM::err_crys) return message(CM::err_crys_mess.str());
  std::string setting = get(1043);
  if (blank(setting)) {
    setting = std::string(standard_setting);
    // The standard setting is written back into the field, so the user sees which setting the
    // figures belong to.
    kit::WDialogPutString(1043, setting);
  }
  setting = SU::pack_string(setting);
  // The standard setting leaves the cell unchanged, so the transformation is skipped.
  if (!is_standard_setting(setting)) {
    SU::init_err_string();
    SU::get_transf(setting, state.setting_matrix, state.setting_origin);
    if (SU::err_string) {
      message(SU::err_string_mess.str());
    } else {
      CM::init_err_crys();
      // The new cell goes into transformed_cell first and replaces state.cell only on success. If
      // the setting cannot be read or applied, its message is followed by the listing for the cell
      // as typed.
      CM::change_setting_cell(state.cell, state.setting_matrix, state.transformed_cell);
      if (CM::err_crys)
        message(CM::err_crys_mess.str());
      else
        state.cell = state.transformed_cell;
    }
  }
  List_Metrics();
  show_output();
  copy_output();
}

void full_info() {
  // The group comes from the number field, not from current_group, so a number typed there works
  // without Go!. Starting at 0 keeps n outside the accepted range, 1 to group_count inclusive,
  // until a number is read.
  int n = 0;
  kit::WDialogSelect(102);
  kit::WDialogGetInteger(1011, n);
  kit::WInfoError();
  if (n < 1 || n > group_count) return message("Bad Magnetic Space Group Number");
  int og = 0;
  kit::WDialogGetCheckBox(1054, og);
  const std::string setting = get(1043);
  const std::optional<std::string> kind = og == 1 ? std::optional<std::string>("OG") : std::nullopt;
  int lun = 0;
  SU::get_logunit(lun);
  brtl::units::OpenSpec spec;
  spec.status = brtl::units::Status::Scratch;
  // The unit number is tested first, so no open is tried without a valid one. The scratch file
  // needs no name and goes away when its unit is closed.
  if (lun <= 0 || brtl::units::open(lun, "", spec) != brtl::units::io_ok)
    return message("A scratch file for the description cannot be made");
  if (is_standard_setting(setting)) {
    MD::write_magnetic_data(n, lun, nullptr, nullptr, std::nullopt, kind);
  } else {
    SU::init_err_string();
    SU::get_transf(setting, state.setting_matrix, state.setting_origin);
    if (SU::err_string) {
      // From the open onwards each way out has to close the unit, this early return included.
      brtl::units::close(lun);
      return message(SU::err_string_mess.str());
    }
    MD::write_magnetic_data(n, lun, &state.setting_matrix, &state.setting_origin, true, kind);
  }
  // The description is read back from the unit, so the close must come after this call.
  Show_Full_Info(n, lun);
  brtl::units::close(lun);
  show_output();
  copy_output();
}

}  // namespace

// Runs the action of one button of dialog 102; false, given for Exit alone, ends the message loop.
// The actions put their text into state.output, and show_output then brings it to the screen. An
// id without a case is ignored and the program goes on.
bool Handle_Button(int id) {
  switch (id) {
    case 1009: go(); break;
    case 1004: list_groups(); break;
    case 1008: family(Family_Kind::BNS); break;
    case 1026: family(Family_Kind::OG); break;
    case 1006:
      List_Operators();
      show_output();
      copy_output();
      break;
    case 1051: metrics(); break;
    case 1002: full_info(); break;
    case 1040:
      // The text is passed on unchecked because List_Orbit does the checking; when it refuses, as
      // with five numbers instead of six, it shows a message and leaves state.output alone.
      List_Orbit(get(1042));
      show_output();
      copy_output();
      break;
    case 1055: return false;
    default: break;
  }
  return true;
}

bool dispatch(int itype, const kit::WIN_MESSAGE& msg) {
  int ticked = 0;
  kit::WDialogSelect(102);
  kit::WDialogGetCheckBox(1027, ticked);
  // Done before the button is handled, so that a file just ticked is already open when the
  // button's listing is copied to it.
  follow_file_box(ticked == 1);
  // The window is compared too, since button ids are unique only within their own dialog.
  if (itype == kit::PushButton && msg.win == 102) return Handle_Button(msg.value1);
  if (itype == kit::CloseRequest) return false;
  return true;
}

bool open_window() {
  kit::WInitialise();
  register_dialogs();
  kit::WindowOpen({.flags = 3, .x = 20, .y = 125, .title = "Magnetic Symmetry Calculator", .dialog = 102});
  kit::WDialogSelect(102);
  kit::WDialogPutString(1043, standard_setting);
  kit::WDialogPutString(1042, "Enter coordinates & moments in this field as 6 real numbers");
  // These fields show results only. The group number 1011 is left out because full_info takes its
  // input from it.
  for (int id : {1017, 1021, 1023, 1005, 1030, 1024, 1025, 1028}) kit::WDialogFieldState(id, kit::FieldReadOnly);
  // Read once the window is up; on failure the window is closed here, so the caller only has to
  // return.
  MD::Read_Magnetic_Data();
  if (MD::err_magdata) {
    Show_Error_Message(MD::err_magdata_mess.trimmed());
    kit::WindowClose();
    return false;
  }
  // Lets a change in a field, such as the tick in 1027, reach dispatch as a message of its own
  // without waiting for a button.
  kit::WMessageEnable(kit::FieldChanged, true);
  return true;
}

int ferrin_main(int, char**) {
  // A fresh state comes first, so that nothing from an earlier run in the same process is carried
  // over.
  state = Calculator_State{};
  if (!open_window()) return 1;
  for (;;) {
    int itype = 0;
    kit::WIN_MESSAGE msg;
    kit::WMessage(itype, msg);
    // In test mode no message means the prepared input is used up, and the loop must end or it
    // would go round for ever. In normal use an empty message is simply dispatched.
    if (itype == kit::NoMessage && kit::WTestMode()) break;
    if (!dispatch(itype, msg)) break;
  }
  // Treats the box as unticked, which closes the output file if it is still open, whichever way
  // the loop ended.
  follow_file_box(false);
  kit::WindowClose();
  return 0;
}

}  // namespace ferrin
