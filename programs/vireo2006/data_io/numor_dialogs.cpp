// Dialogs 180 (instrument choice) and 182 (numor range and the retrieval
// program's option file), and the numor header viewer.
#include <array>
#include <filesystem>
#include <fstream>
#include <vector>

#include "BRTL_IO_Messages.h"
#include "BRTL_QNL_Instrm_Data_folders.h"
#include "BRTL_QNL_Instrm_Data_listings.h"
#include "BRTL_QNL_Instrm_Data_powder.h"
#include "BRTL_QNL_Instrm_Data_sxtal.h"
#include "BRTL_String_Utilities_case.h"
#include "BRTL_String_Utilities_files.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "data_io/numor_files.h"
#include "kit_core.h"
#include "kit_dialog.h"
#include "kit_files.h"
#include "kit_viewer.h"
#include "preferences/startup_config.h"

namespace vireo2006 {

namespace fs = std::filesystem;
namespace qnl = BRTL_QNL_Instrm_Data;

namespace {

// Runs the instrument and numor dialogs and the header viewer, tied together by numeric field ids
// that register_numor_dialogs defines and the dialog loops read back, so an id has to change in
// both places. Select_Instrument narrows a group to a type to a name. Write_Haulier_Input collects
// a numor range and options, has haulier_option_text turn them into one command line and writes
// that line to a file. View_Numor_Header has Write_Numor_Headers write the headers of picked files
// to a temporary file, then shows it. They share the currently selected dialog, the process's
// current folder and the error state of the qnl library.
const std::vector<std::string> numor_instruments = {"Merlin", "Peregrine", "Osprey", "Harrier", "Kestrel", "Stilt"};

// The list of names may be empty, as for the blank second type of the last group; the name menu is
// then filled with selection 0 instead of 1.
struct InstrumentType {
  const char* type;
  std::vector<std::string> names;
};
// A group needs at least one type, because fill_types reads types[0] without a test.
struct InstrumentGroup {
  const char* group;
  std::vector<InstrumentType> types;
};

// Built on the first call and then kept, so references into it stay valid for the whole run. The
// order of groups and types is the order of the menu entries, which is how a menu position finds
// its entry here.
const std::vector<InstrumentGroup>& instrument_groups() {
  static const std::vector<InstrumentGroup> g = {
      {"Diffraction (DIF)",
       {{"Powder Diffractometers", {"Kestrel", "Merlin", "Osprey", "Harrier", "Peregrine", "Stilt"}},
        {"Single-crystal Diffractometers",
         {"Lanner", "Saker", "Hobby", "Buzzard", "Goshawk", "Sparrowhawk", "Kite", "Eagle", "Condor"}}}},
      {"Large Scale Structures (LSS)",
       {{"Large-scale structure Diffractometers", {"Plover", "Curlew", "Dunlin", "Godwit"}},
        {"Reflectometers", {"Avocet", "Stint", "Knot", "Ruff", "Snipe"}}}},
      {"Time of Flight (TOF / HR)",
       {{"Time of Flight Spectrometers", {"Swift", "Swallow", "Martin", "Wren", "Robin"}},
        {"High-resolution Spectometers", {"Heron", "Egret", "Bittern", "Crane", "Stork"}}}},
      {"Triple Axis (TAS)",
       {{"Three-axis Spectrometers", {"Owl", "Raven", "Crow", "Rook", "Jay", "Magpie"}}, {" ", {}}}}};
  return g;
}

// Turns a menu position counted from 1 into an index from 0. Anything out of range gives the first
// entry, not the nearest: with size 4, position 3 gives 2, while 0 and 5 both give 0. The size
// must not be 0, since the result is used as an index.
std::size_t clamp_pos(int pos, std::size_t size) {
  return pos >= 1 && static_cast<std::size_t>(pos) <= size ? static_cast<std::size_t>(pos - 1) : 0;
}

// Refills the type and name menus together, both set back to the first type, so that the names
// shown belong to the type shown. `group` is an index from 0, already clamped by the caller.
void fill_types(std::size_t group) {
  const auto& g = instrument_groups()[group];
  std::vector<std::string> types;
  for (const auto& t : g.types) types.push_back(t.type);
  kit::WDialogPutMenu(1643, types, 1);
  kit::WDialogPutMenu(1644, g.types[0].names, g.types[0].names.empty() ? 0 : 1);
}

// Gives an owned string of what brtl::trim returns; used to drop the padding of numbers edited
// into fixed-width fields.
std::string trim_left_copy(const std::string& s) { return std::string(brtl::trim(s)); }

}  // namespace

// `name` is cleared first and filled only by OK, so an empty result means that the dialog was
// cancelled or closed, or that no name was there to take.
void Select_Instrument(std::string& name) {
  name.clear();
  register_numor_dialogs();
  kit::WDialogLoad(dialog_instrument);
  std::vector<std::string> groups;
  for (const auto& g : instrument_groups()) groups.push_back(g.group);
  kit::WDialogPutMenu(1642, groups, 1);
  fill_types(0);
  // The menus depend on each other, so changes of a field must arrive as messages; this is
  // switched off again before the dialog is unloaded.
  kit::WMessageEnable(kit::FieldChanged, true);
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  for (;;) {
    int itype = kit::NoMessage;
    kit::WIN_MESSAGE m;
    kit::WDialogWaitMessage(dialog_instrument, itype, m);
    if (m.win != dialog_instrument) continue;
    kit::WDialogSelect(dialog_instrument);
    int g = 1, t = 1;
    kit::WDialogGetMenu(1642, g);
    // The group is read again for each message, because a change in the type menu carries no group
    // and its position has meaning only within one.
    const std::size_t gi = clamp_pos(g, instrument_groups().size());
    if (itype == kit::FieldChanged && m.value1 == 1642) {
      fill_types(gi);
      continue;
    }
    if (itype == kit::FieldChanged && m.value1 == 1643) {
      kit::WDialogGetMenu(1643, t);
      const auto& type = instrument_groups()[gi].types[clamp_pos(t, instrument_groups()[gi].types.size())];
      kit::WDialogPutMenu(1644, type.names, type.names.empty() ? 0 : 1);
      continue;
    }
    if (itype == kit::CloseRequest) break;
    if (itype != kit::PushButton) continue;
    if (m.value1 == 2) break;
    if (m.value1 != 1) continue;
    kit::WDialogGetMenuText(1644, name);
    name = std::string(brtl::trim(name));
    break;
  }
  kit::WMessageEnable(kit::FieldChanged, false);
  kit::WDialogUnload(dialog_instrument);
}

// Builds the option line from the fields alone, without a check of the range. Optional parts
// appear only when set: a monitor of 99 or less gives no -nor, and adding mode 1 gives no -add. A
// monitor of 10000 gives "-nor 10000.00", and mode 4 with 0.5 gives "-add T 0.500".
std::string haulier_option_text(const HaulierOptions& o) {
  std::string s = "-ins " + std::string(brtl::trim(o.instrument));
  s += " -dir \"" + std::string(brtl::trim_right(o.data_folder)) + "\"";
  // Each number is edited into eight columns, and the padding of the second is what separates the
  // two; only the outer blanks are trimmed.
  s += " -num " + trim_left_copy(brtl::fmt::edit_i(o.first, 8) + brtl::fmt::edit_i(o.last, 8));
  if (o.monitor > 99.0f) s += " -nor " + trim_left_copy(brtl::fmt::edit_f(o.monitor, 12, 2));
  s += o.format == 2 ? " -fmt 2" : " -fmt 1";
  if (o.code_file_on) s += " -cod \"" + std::string(brtl::trim_right(o.code_file)) + "\"";
  if (o.temperature_label) s += " -lab T";
  switch (o.adding) {
    case 2: s += " -add N " + trim_left_copy(brtl::fmt::edit_i(o.block_size, 4)); break;
    case 3: s += " -add "; break;
    case 4: s += " -add T " + trim_left_copy(brtl::fmt::edit_f(o.delta_t, 8, 3)); break;
    default: break;
  }
  // The cut can fall inside a quoted name and lose its closing quote; the search for quoted parts
  // in Write_Haulier_Input stops at such a quote.
  if (s.size() > 1024) s.resize(1024);
  // Removes trailing blanks, among them the one that adding mode 3 leaves after -add.
  s.erase(brtl::len_trim(s));
  return s;
}

namespace {

// The numbers that the first six characters of the file names of the
// current folder read as.
void scan_numor_names(std::int32_t& first, std::int32_t& last) {
  // Only widens the range it is given, so the caller starts with a high first and a low last;
  // folder entries come in no fixed order. Files 012350 and 012345 give first 12345 and last
  // 12350, while a name whose first six characters do not read as an integer is passed over.
  std::error_code ec;
  for (fs::directory_iterator it(fs::current_path(ec), ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string name = it->path().filename().string();
    if (name.size() > 10) name.resize(10);
    int k = 0;
    if (brtl::fmt::read_list(name.substr(0, 6), {k}) != brtl::fmt::read_ok) continue;
    first = std::min(first, k);
    last = std::max(last, k);
  }
}

// Reads from the dialog selected at the time, as the call names no dialog; select it before
// calling.
std::string text_of(int field) {
  std::string t;
  kit::WDialogGetString(field, t);
  return t;
}

}  // namespace

// The results are reset first, so cancelling leaves empty strings, zeros and false. After OK the
// instrument, folder and range are handed back even when the range is refused or no option file is
// asked for.
void Write_Haulier_Input(std::string& instrument, std::string& data_folder, std::int32_t& first,
                         std::int32_t& last, bool& compressed, bool& save_only) {
  instrument.clear();
  data_folder.clear();
  first = last = 0;
  compressed = save_only = false;
  // Starting values for the scan: a first scan that finds no numor leaves last below first, which
  // OK then turns down.
  std::int32_t scan_first = 999999, scan_last = 0;
  register_numor_dialogs();
  kit::WDialogLoad(dialog_numors);
  kit::WDialogPutMenu(1664, numor_instruments, 1);
  kit::WDialogPutInteger(1661, 0);
  kit::WDialogPutInteger(1662, 0);
  kit::WDialogPutRadioButton(1663);
  kit::WDialogPutString(1670, "haulierinp.inp");
  kit::WDialogPutReal(1668, 10000.0f, "(f14.2)");
  kit::WDialogPutRadioButton(1669);
  kit::WDialogPutRadioButton(1673);
  kit::WDialogPutInteger(1671, 0);
  kit::WDialogPutReal(1672, 0.5f, "(f8.3)");
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  bool ok = false;
  for (;;) {
    const int b = kit::WDialogWaitButton(dialog_numors);
    kit::WDialogSelect(dialog_numors);
    if (b == 2) break;
    if (b == 1660) {
      std::string folder = text_of(1659);
      if (!kit::WSelectDir(0, folder, "Select Data Directory")) continue;
      std::error_code ec;
      // scan_numor_names lists the current folder, so the working directory has to move first. It
      // stays there after the dialog closes, and relative file names then refer to it.
      fs::current_path(fs::path(folder), ec);
      // The folder dialog has come between, so this one is selected again before its fields are
      // filled.
      kit::WDialogSelect(dialog_numors);
      kit::WDialogPutString(1659, folder);
      scan_numor_names(scan_first, scan_last);
      kit::WDialogPutInteger(1661, scan_first);
      kit::WDialogPutInteger(1662, scan_last);
      continue;
    }
    if (b == 1678) {
      std::string folder = text_of(1679);
      if (kit::WSelectDir(0, folder, "Select Directory to store dat files and Haulier input file")) {
        kit::WDialogSelect(dialog_numors);
        kit::WDialogPutString(1679, folder);
      }
      continue;
    }
    if (b == 1) {
      ok = true;
      break;
    }
  }
  if (ok) {
    HaulierOptions o;
    kit::WDialogGetMenuText(1664, o.instrument);
    o.data_folder = text_of(1659);
    kit::WDialogGetInteger(1661, o.first);
    kit::WDialogGetInteger(1662, o.last);
    instrument = std::string(brtl::trim(o.instrument));
    data_folder = o.data_folder;
    first = o.first;
    last = o.last;
    // Equal numbers pass as a range of one numor.
    if (last < first) {
      BRTL_IO_Messages::Show_Info_Message(no_numors_message);
    } else {
      int radio = 1, on = 0, save = 0;
      kit::WDialogGetRadioButton(1663, radio);
      // The result is the position within the radio group, in the order of registration: 1 is
      // Un-Compressed, 2 is Compressed.
      compressed = radio == 2;
      kit::WDialogGetCheckBox(1680, on);
      if (on) {
        save_only = true;
        // Saving only the file implies saving it, so the box is ticked here and the test of field
        // 1667 below then takes the writing branch.
        kit::WDialogPutCheckBox(1667, 1);
      }
      kit::WDialogGetCheckBox(1667, save);
      if (save) {
        kit::WDialogGetReal(1668, o.monitor);
        kit::WDialogGetRadioButton(1669, o.format);
        kit::WDialogGetCheckBox(1675, on);
        o.code_file_on = on != 0;
        o.code_file = text_of(1676);
        kit::WDialogGetCheckBox(1677, on);
        o.temperature_label = on != 0;
        // Positions 1 to 4 in this group are the adding modes that haulier_option_text switches
        // on; reordering the radio buttons would change their meaning.
        kit::WDialogGetRadioButton(1673, o.adding);
        kit::WDialogGetInteger(1671, o.block_size);
        kit::WDialogGetReal(1672, o.delta_t);
        const std::string text = haulier_option_text(o);
        const std::string store_folder(brtl::trim_right(text_of(1679)));
        const std::string name(brtl::trim_right(text_of(1670)));
        // Without a store folder the name stays relative and falls in the current folder, which
        // the data folder's browse button may have changed.
        const std::string file = store_folder.empty() ? name : store_folder + config().Path_Sep + name;
        int lun = 0;
        BRTL_String_Utilities::get_logunit(lun);
        if (brtl::units::open(lun, file, {brtl::units::Status::Replace, brtl::units::Action::Write}) == 0) {
          // The quoted folder and code file are free text.
          std::vector<brtl::units::TextSpan> quoted;
          for (std::size_t a = text.find('"'); a != std::string::npos; a = text.find('"', a + 1)) {
            const std::size_t b = text.find('"', a + 1);
            if (b == std::string::npos) break;
            // A span runs from the opening quote to one past the closing one: for -ins Kestrel
            // -dir "ab" the quotes stand at 18 and 21, giving 18 and 22. Moving `a` to the closing
            // quote makes the next search begin after it, so that it is not taken as an opening
            // one.
            quoted.push_back({a, b + 1});
            a = b;
          }
          brtl::units::write_line_with_texts(lun, text, quoted);
          brtl::units::close(lun);
        }
        std::string info = "Input File for Haulier: " + file + " has been created \r";
        if (!store_folder.empty()) info += "The directory to store data files is: \r" + store_folder + "\r";
        info += "The written command line is: \r" + text;
        BRTL_IO_Messages::Show_Info_Message(info);
      }
    }
  }
  kit::WDialogUnload(dialog_numors);
}

// Writes to `lun`, which the caller opens and closes. It stops at the first file that fails, and
// headers already written stay in the output. The upper-case code only selects the reader, which
// gets the instrument name as passed in.
int Write_Numor_Headers(const std::string& folder, const std::vector<std::string>& names,
                        const std::string& instrument, int lun) {
  const std::string code = BRTL_String_Utilities::u_case(brtl::trim(instrument));
  for (const std::string& name : names) {
    // `expanded` stays empty for a file read in place; otherwise it names the temporary copy that
    // has to be removed.
    std::string path = folder.empty() ? name : folder + config().Path_Sep + name, expanded;
    if (path.find(".Z") != std::string::npos) {
      if (brtl::len_trim(qnl::Temp_Folder.view()) == 0) {
        BRTL_IO_Messages::Show_Info_Message(no_temp_folder_text());
        // A missing temporary folder skips just this file, whereas a failed expansion ends the
        // whole run.
        continue;
      }
      expanded = expand_numor(path);
      if (expanded.empty()) return headers_failed;
      path = expanded;
    }
    if (code == "MERLIN" || code == "PEREGRINE" || code == "HARRIER" || code == "KESTREL" || code == "OSPREY") {
      qnl::POWDER_NUMOR_TYPE num;
      qnl::Read_Powder_Numor(path, instrument, num, true);
      if (!qnl::err_instrm) qnl::Write_Numor_Header_Info(num, lun);
    } else if (code == "LANNER" || code == "BUZZARD") {
      qnl::SXTAL_NUMOR_TYPE num;
      qnl::Read_SXTAL_Numor(path, instrument, num, true);
      if (!qnl::err_instrm) qnl::Write_Numor_Info(num, lun);
    } else {
      BRTL_IO_Messages::Show_Info_Message("Impossible to read Numor of Instrument " +
                                          std::string(brtl::trim(instrument)));
      return headers_unsupported;
    }
    // The copy is removed before the read error is tested, so a failed read does not leave it
    // behind.
    if (!expanded.empty()) {
      std::error_code ec;
      fs::remove(fs::path(expanded), ec);
    }
    if (qnl::err_instrm) return headers_failed;
  }
  return headers_written;
}

// Cancelling the file choice ends here before a temporary file is made.
void View_Numor_Header() {
  qnl::Get_Instrm_Data_Directory();
  std::string folder, instrument;
  std::vector<std::string> names;
  if (!pick_numor_files(folder, names, instrument)) return;
  const fs::path header = brtl::sys::unique_temp_file("headerinfo");
  if (header.empty()) {
    const std::string why = brtl::sys::temp_dir_refusal();
    BRTL_IO_Messages::Show_Error_Message("The header file cannot be made in the temporary folder" +
                                         (why.empty() ? std::string() : ": " + why));
    return;
  }
  int lun = 0;
  BRTL_String_Utilities::get_logunit(lun);
  // The headers listed for the viewer window: a listing, read by no program.
  brtl::units::open(lun, header.string(),
                    {.status = brtl::units::Status::Replace, .action = brtl::units::Action::Write, .listing = true});
  const int result = Write_Numor_Headers(folder, names, instrument, lun);
  // The unit is closed before the viewer opens the file by name, so that all lines written are in
  // it.
  brtl::units::close(lun);
  // An unsupported instrument has already had its own box, so only headers_failed reports here.
  if (result == headers_failed) BRTL_IO_Messages::Show_Error_Message(brtl::trim_right(qnl::err_instrm_mess.view()));
  else kit::WViewFile(header.string(), "Internal Viewer Window");
  std::error_code ec;
  fs::remove(header, ec);
}

// Both dialog functions call this before loading, so it has to bear being run repeatedly.
void register_numor_dialogs() {
  using kit::FieldKind;
  // `group` is 0 except for the later buttons of a radio group, which carry the id of its first
  // button; that id is the one used to set and read the group.
  auto field = [](int id, FieldKind kind, std::string text, int group = 0) {
    kit::Field f;
    f.id = id, f.kind = kind, f.text = std::move(text), f.group = group;
    return f;
  };
  kit::DialogResource inst{dialog_instrument, "QNL Instrument", 0, 0, {}};
  inst.fields = {field(1642, FieldKind::Menu, "Instrument Group:"), field(1643, FieldKind::Menu, "Instrument Type:"),
                 field(1644, FieldKind::Menu, "Instrument Name:"), field(1, FieldKind::PushButton, "OK"),
                 field(2, FieldKind::PushButton, "Cancel")};
  kit::WDialogRegister(inst);

  kit::DialogResource d{dialog_numors, "QNL 2-axes Diffractometer and Numors", 0, 0, {}};
  kit::Field block = field(1671, FieldKind::Spin, "Number of numors in each block to be added:");
  // The helper sets no limits, so the spin field is made apart and gets its range of 0 to 100000
  // here.
  block.min = 0, block.max = 100000;
  d.fields = {field(1664, FieldKind::Menu, "Instrument Name:"),
              field(1659, FieldKind::String, "Data Directory"),
              field(1660, FieldKind::PushButton, ".Browse..."),
              field(1661, FieldKind::Integer, "Initial Numor"),
              field(1662, FieldKind::Integer, "Final Numor"),
              field(1663, FieldKind::Radio, "Un-Compressed"),
              field(1021, FieldKind::Radio, "Compressed", 1663),
              field(1680, FieldKind::CheckBox, "Save only the Haulier file"),
              field(1667, FieldKind::CheckBox, "Save file to run Haulier       File Name:"),
              field(1670, FieldKind::String, ""),
              field(1679, FieldKind::String, "Directory for saving input file for Haulier and data files"),
              field(1678, FieldKind::PushButton, ".Browse.."),
              field(1668, FieldKind::Real, "Monitor for normalization in Haulier"),
              field(1669, FieldKind::Radio, "X,Y, Sigma"),
              field(1023, FieldKind::Radio, "Inst=5 Format", 1669),
              field(1675, FieldKind::CheckBox, "Prepend a CodeFile to names     Codefile:"),
              field(1676, FieldKind::String, ""),
              field(1677, FieldKind::CheckBox, "Append the Temperature (in 0.01K) to the name of the files"),
              field(1673, FieldKind::Radio, "Save each Numor independently"),
              field(1682, FieldKind::Radio, "Add blocks of N Numors", 1673),
              field(1683, FieldKind::Radio, "Add Numors into a single file", 1673),
              field(1684, FieldKind::Radio, "Adds Numors with temperatures within a range of +/- dT", 1673),
              block,
              field(1672, FieldKind::Real, "Temperature interval to add numors (in K)"),
              field(1, FieldKind::PushButton, "OK"),
              field(2, FieldKind::PushButton, "Cancel")};
  kit::WDialogRegister(d);
}

}  // namespace vireo2006
