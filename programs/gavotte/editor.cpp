// The input-data editor: dialog 116 with the title and eight tab pages of
// the control data, read and checked on OK.
#include <cmath>
#include <tuple>

#include "BRTL_IO_Messages.h"
#include "BRTL_String_Utilities_case.h"
#include "BRTL_Symmetry_Tables.h"
#include "brtl_format.h"
#include "gavotte.h"
#include "kit.h"

namespace gavotte {

namespace {

using kit::FieldKind;
namespace T = BRTL_Symmetry_Tables;


// Builds one entry of a dialog's field list; the defaults let a plain field be given by id, kind
// and text alone. Radio buttons that belong together pass the same group, the id of the first of
// them.
kit::Field f(int id, FieldKind kind, const char* text = "", double min = 0, double max = 100, int group = 0) {
  kit::Field x;
  x.id = id;
  x.kind = kind;
  x.text = text;
  x.min = min;
  x.max = max;
  x.group = group;
  return x;
}

// Describes the eight tab pages and then the frame dialog 116 that holds them, and hands each to
// the kit. Input_Data_Editor calls this before it loads 116. The ids given here are the ones
// page_io, page_modify and page_button use, so a changed id must be changed in all of them.
void register_editor() {
  auto page = [](int id, const char* title, std::vector<kit::Field> fields) {
    kit::DialogResource d;
    d.id = id;
    d.title = title;
    d.fields = std::move(fields);
    kit::WDialogRegister(d);
  };
  page(102, "Data Files",
       {f(1028, FieldKind::String, "Codefile:"), f(1063, FieldKind::CheckBox, "Binary file"),
        f(1078, FieldKind::String, "Work Directory:"), f(1082, FieldKind::PushButton, "Change..."),
        f(1049, FieldKind::String, "Output file:")});
  page(103, "Cell Parameters",
       {f(1008, FieldKind::Real, "a:"), f(1009, FieldKind::Real, "b:"), f(1010, FieldKind::Real, "c:"),
        f(1011, FieldKind::Real, "alpha:"), f(1012, FieldKind::Real, "beta:"), f(1013, FieldKind::Real, "gamma:")});
  // All three radio buttons carry group 1021. The group is later read through its first id and
  // answers with a position: 1 for the number, 2 for Hermann-Mauguin, 3 for Hall.
  page(104, "Space Group",
       {f(1021, FieldKind::Radio, "Number on International Tables:", 0, 0, 1021),
        f(1022, FieldKind::Radio, "Hermann-Mauguin Symbol:", 0, 0, 1021),
        f(1023, FieldKind::Radio, "Hall Symbol:", 0, 0, 1021), f(1020, FieldKind::Spin, "Number:", 0, 230),
        f(1017, FieldKind::Menu, "Hermann-Mauguin:"), f(1018, FieldKind::Menu, "Hall:")});
  page(106, "Fourier Calculations",
       {f(1016, FieldKind::Menu, "Synthesis:"), f(1014, FieldKind::Real, "F000:"), f(1015, FieldKind::Real, "Scale:"),
        f(1019, FieldKind::Radio, "Automatic", 0, 0, 1019), f(1024, FieldKind::Radio, "User defined", 0, 0, 1019),
        f(1025, FieldKind::Spin, "Nx", 0, 1000), f(1026, FieldKind::Spin, "Ny", 0, 1000),
        f(1027, FieldKind::Spin, "Nz", 0, 1000)});
  // The grid is built apart from the page's list because it needs columns and a row count, which
  // f() does not take.
  kit::Field grid = f(1007, FieldKind::Grid);
  grid.columns = {{FieldKind::String, "Label", 60}, {FieldKind::Real, "x/a", 70}, {FieldKind::Real, "y/b", 70},
                  {FieldKind::Real, "z/c", 70},     {FieldKind::Real, "Occ", 60},  {FieldKind::Real, "B", 60}};
  grid.rows = 3;
  // Room for every column beside the row numbers, none past the grid's edge.
  grid.min_width = 460;
  page(118, "Atoms List",
       {f(1003, FieldKind::Radio, "Not using atoms", 0, 0, 1003), f(1004, FieldKind::Radio, "Atoms in a file", 0, 0, 1003),
        f(1005, FieldKind::Radio, "Atoms list", 0, 0, 1003), f(1006, FieldKind::String, "Atoms file:"),
        f(1271, FieldKind::PushButton, "Browse"), f(1268, FieldKind::Spin, "Number of Atoms:", 0, Max_Atoms), grid});
  // Button 1271 appears here and on the atoms page, so its id alone does not tell which file is
  // wanted; page_button looks at the page as well.
  page(115, "Reflections",
       {f(1050, FieldKind::String, "Reflection file:"), f(1271, FieldKind::PushButton, "Browse"),
        f(1130, FieldKind::Spin, "h", 0, 10), f(1132, FieldKind::Spin, "k", 0, 10), f(1133, FieldKind::Spin, "l", 0, 10),
        f(1134, FieldKind::Spin, "Fo", 0, 10), f(1135, FieldKind::Spin, "Fc", 0, 10),
        f(1140, FieldKind::Spin, "SFo", 0, 10), f(1131, FieldKind::Spin, "Ph", 0, 10),
        f(1136, FieldKind::Spin, "A", 0, 10), f(1137, FieldKind::Spin, "B", 0, 10),
        f(1077, FieldKind::Real, "S min:"), f(1149, FieldKind::Real, "S max:"), f(1150, FieldKind::Real, "Sigma:")});
  page(109, "Search Peaks",
       {f(1031, FieldKind::CheckBox, "Active search procedure"), f(1030, FieldKind::Spin, "Numer of peaks to found:", 0, 1000),
        f(1123, FieldKind::Label, "Peaks File:")});
  page(105, "Output Information",
       {f(1064, FieldKind::CheckBox, "List atoms on Unit cell"), f(1118, FieldKind::CheckBox, "Geometric Calculations"),
        f(1119, FieldKind::Real, "Minimum distance:"), f(1122, FieldKind::Real, "Maximum distance:"),
        f(1126, FieldKind::Real, "Angle limit:")});
  kit::Field tabs = f(1002, FieldKind::Tabs);
  // The tabs stand in the same order as the array pages below.
  tabs.tabs = {102, 103, 104, 106, 118, 115, 109, 105};
  // The button ids 1 (OK) and 2 (Cancel) are what the message loop compares with msg.value1.
  page(116, "Input Data",
       {f(1147, FieldKind::String, "Title:"), tabs, f(1, FieldKind::PushButton, "OK"),
        f(2, FieldKind::PushButton, "Cancel")});
}

// The fields in the order of input.columns: h, k, l, Fo, Fc, sigma, phase, A, B. The ids do not
// ascend: 1131, the phase, comes seventh, after 1140. Sorting them would put column numbers into
// the wrong slots.
constexpr int column_fields[9] = {1130, 1132, 1133, 1134, 1135, 1140, 1131, 1136, 1137};
// The order in which the pages are filled and, on OK, read. Reading stops at the first page
// refused, so this order also decides which message is shown first.
constexpr int pages[8] = {102, 103, 104, 106, 118, 115, 109, 105};

// Asked once after a group of reads rather than after each one, so the messages that follow name
// the page and not the single field.
bool kit_error() { return kit::WInfoError(1) != 0; }

// Returns false so that page_io can report and leave in one statement. The error mark it sets is
// taken back by the message loop, which keeps the editor open.
bool fail(const std::string& message) {
  BRTL_IO_Messages::Show_Error_Message(message);
  shell.error_mark = true;
  return false;
}

void enable(std::initializer_list<int> ids, bool on) {
  for (int id : ids) kit::WDialogFieldState(id, on ? kit::FieldEnabled : kit::FieldDisabled);
}

// Gives one menu entry for each row of the space group table, in table order. Row i of the table
// is therefore menu option i + 1, which the search for the current symbol relies on.
std::vector<std::string> table_column(bool hall) {
  std::vector<std::string> out;
  for (const auto& s : T::Spgr_Info) out.push_back(strip(hall ? s.Symbol_Hall.view() : s.Symbol_HM.view()));
  return out;
}


// One page: init, write or read (the other modes act through the loop).
bool page_io(int page, char mode) {
  // The field calls below name only a field id and act on the selected dialog, so the page must be
  // selected first.
  kit::WDialogSelect(page);
  switch (page) {
    case 102:
      if (mode == 'i') {
        for (int id : {1028, 1078, 1049}) kit::WDialogPutString(id, "");
        kit::WDialogPutCheckBox(1063, 0);
      } else if (mode == 'w') {
        kit::WDialogPutString(1028, strip(shell.base_name));
        kit::WDialogPutCheckBox(1063, input.binary_mark ? 1 : 0);
        kit::WDialogPutString(1078, strip(shell.work_folder));
        kit::WDialogPutString(1049, strip(shell.listing_name));
      } else {
        std::string base, folder, listing;
        int bin = 0;
        kit::WDialogGetString(1028, base);
        kit::WDialogGetString(1078, folder);
        kit::WDialogGetCheckBox(1063, bin);
        kit::WDialogGetString(1049, listing);
        // Only the code file's name is required; the folder and the listing name may stay empty.
        // The four values are held in locals until this check is passed, so a refused page changes
        // nothing.
        if (kit_error() || strip(base).empty()) return fail("Some fields are undefined on Data File Dialog");
        shell.base_name = strip(base);
        shell.work_folder = strip(folder);
        input.binary_mark = bin != 0;
        shell.listing_name = strip(listing);
      }
      return true;
    case 103: {
      const int ids[6] = {1008, 1009, 1010, 1011, 1012, 1013};
      if (mode == 'i') {
        for (int id : ids) kit::WDialogPutString(id, "");
      } else if (mode == 'w') {
        for (int i = 0; i < 3; ++i) kit::WDialogPutReal(ids[i], input.cell.Cell[i], "(f10.4)");
        for (int i = 0; i < 3; ++i) kit::WDialogPutReal(ids[3 + i], input.cell.Ang[i], "(f10.4)");
      } else {
        float v[6] = {};
        for (int i = 0; i < 6; ++i) kit::WDialogGetReal(ids[i], v[i]);
        if (kit_error()) return fail("Some fields are undefined on Cell parameters");
        // The check comes before the cell is set, so refused values leave input.cell as it was.
        if (const std::string fault = Cell_Fault({v[0], v[1], v[2], v[3], v[4], v[5]}); !fault.empty())
          return fail("Cell parameters: " + fault);
        BRTL_Crystal_Metrics::set_crystal_cell({v[0], v[1], v[2]}, {v[3], v[4], v[5]}, input.cell);
      }
      return true;
    }
    case 104: {
      // The table is filled on demand. Reading this page releases it again, so a second OK after a
      // later page was refused has to find it refilled here.
      if (T::Spgr_Info.empty()) T::set_spgr_info();
      if (mode == 'i' || mode == 'w') {
        kit::WDialogPutMenu(1017, table_column(false), 1);
        kit::WDialogPutMenu(1018, table_column(true), 1);
      }
      if (mode == 'i') {
        kit::WDialogPutRadioButton(1021);
        enable({1017, 1018}, false);
      } else if (mode == 'w') {
        kit::WDialogPutRadioButton(1022);
        enable({1020, 1018}, false);
        // Only the job's symbol is put in upper case; the table's symbols are compared as they are
        // stored. The first matching row wins and ends the loop.
        const std::string sym = BRTL_String_Utilities::u_case(strip(input.spgr_symbol));
        bool found = false;
        for (std::size_t i = 0; i < T::Spgr_Info.size() && !found; ++i) {
          if (strip(T::Spgr_Info[i].Symbol_HM.view()) != sym) continue;
          kit::WDialogPutInteger(1020, T::Spgr_Info[i].Group_Number);
          // Menu options count from 1, table rows from 0.
          kit::WDialogPutOption(1017, static_cast<int>(i) + 1);
          found = true;
        }
        if (!found) BRTL_IO_Messages::Show_Info_Message("Space Group undetermined");
      } else {
        // Cleared first, so that a number no row carries leaves the symbol empty and the check at
        // the end of this branch refuses it.
        input.spgr_symbol.clear();
        int radio = 1, number = 0;
        kit::WDialogGetRadioButton(1021, radio);
        if (radio == 1) {
          kit::WDialogGetInteger(1020, number);
          // Several rows may share a group number; the first one in the table supplies the symbol.
          for (const auto& s : T::Spgr_Info)
            if (s.Group_Number == number) {
              input.spgr_symbol = strip(s.Symbol_HM.view());
              break;
            }
        } else {
          kit::WDialogGetMenuText(1017, input.spgr_symbol);
          input.spgr_symbol = strip(input.spgr_symbol);
        }
        T::remove_spgr_info();
        if (kit_error() || input.spgr_symbol.empty()) return fail("The SpaceGroup Information is undefined");
      }
      return true;
    }
    case 106:
      if (mode == 'i' || mode == 'w') {
        // The menu position is the synthesis kind itself, 1 to 6. The start value 0 of
        // input.fourier_kind is outside that range and is shown as 1, "Fobs Synthesis".
        kit::WDialogPutMenu(1016,
                            {"Fobs Synthesis", "Fcal Synthesis", "(Fo-Fc) Difference", "Fobs Patterson",
                             "Fcal Patterson", "A,B User defined"},
                            mode == 'w' ? std::clamp(input.fourier_kind, 1, 6) : 1);
      }
      if (mode == 'i') {
        // The starting texts of the dialog's resource.
        kit::WDialogPutReal(1014, 0.0f, "(f6.4)");
        kit::WDialogPutReal(1015, 1.0f, "(f6.4)");
        kit::WDialogPutRadioButton(1019);
        enable({1025, 1026, 1027}, false);
      } else if (mode == 'w') {
        kit::WDialogPutReal(1014, input.f000, "(f10.4)");
        kit::WDialogPutReal(1015, input.scale, "(f10.4)");
        // One count below 1 is enough to show the grid as automatic. The start value 0, 0, 0 does
        // so, and so does a page read with "Automatic" chosen, which stores three zeros.
        const bool automatic = input.grid[0] < 1 || input.grid[1] < 1 || input.grid[2] < 1;
        kit::WDialogPutRadioButton(automatic ? 1019 : 1024);
        enable({1025, 1026, 1027}, !automatic);
        // The three count fields have consecutive ids, so 1025 + d is Nx, Ny or Nz.
        if (!automatic)
          for (int d = 0; d < 3; ++d) kit::WDialogPutInteger(1025 + d, input.grid[d]);
      } else {
        int kind = 1, radio = 1;
        float f000 = input.f000, scale = input.scale;
        // Stays at zero unless "User defined" is chosen, and zeros are what the page later shows
        // as automatic.
        std::array<int, 3> grid{};
        kit::WDialogGetMenu(1016, kind);
        kit::WDialogGetReal(1014, f000);
        kit::WDialogGetReal(1015, scale);
        kit::WDialogGetRadioButton(1019, radio);
        if (radio == 2)
          for (int d = 0; d < 3; ++d) kit::WDialogGetInteger(1025 + d, grid[d]);
        // The kind is stored ahead of the checks, so it is kept even when the page is then
        // refused.
        input.fourier_kind = kind;
        if (kit_error()) {
          // What was read is kept, the counts at 0, as the page always did.
          input.f000 = f000;
          input.scale = scale;
          input.grid = {};
          return fail("Some fields on Fourier FFT are undefined");
        }
        // A value the Fourier program would refuse is not taken.
        if (const std::string fault = F000_Fault(f000, scale); !fault.empty()) return fail("Fourier FFT: " + fault);
        // The counts are checked only when the user gave them; the zeros of an automatic grid do
        // not go through Grid_Fault.
        if (radio == 2) {
          const std::string fault =
              Grid_Fault({static_cast<double>(grid[0]), static_cast<double>(grid[1]), static_cast<double>(grid[2])});
          if (!fault.empty()) return fail("Fourier FFT: " + fault);
        }
        input.f000 = f000;
        input.scale = scale;
        input.grid = grid;
      }
      return true;
    case 118: {
      // The count is held within the list's real length, so the loop that fills the grid cannot
      // run past the end of Atoms.
      const int n = std::clamp(input.atoms.Atom_Count, 0, static_cast<int>(input.atoms.Atoms.size()));
      if (mode == 'i') {
        enable({1006, 1271, 1268, 1007}, false);
      } else if (mode == 'w') {
        // For a job with atoms, a name in shell.atom_file outranks the list: the page then shows
        // the file and leaves the grid disabled.
        if (n == 0) {
          kit::WDialogPutRadioButton(1003);
          enable({1006, 1271, 1268, 1007}, false);
        } else if (!strip(shell.atom_file).empty()) {
          kit::WDialogPutRadioButton(1004);
          enable({1268, 1007}, false);
          kit::WDialogPutString(1006, strip(shell.atom_file));
        } else {
          kit::WDialogPutRadioButton(1005);
          enable({1006, 1271}, false);
          kit::WDialogPutInteger(1268, n);
          // Lays out the rows before any cell is written: with n = 5 the grid grows from its three
          // registered rows to five.
          Prepare_Atom_Grid(n);
          for (int r = 1; r <= n; ++r) {
            const auto& a = input.atoms.Atoms[static_cast<std::size_t>(r - 1)];
            kit::WGridPutCellString(1007, 1, r, strip(a.Label.view()));
            const float v[5] = {a.Coords[0], a.Coords[1], a.Coords[2], a.Occ, a.Biso};
            // Column 1 holds the label and grid columns count from 1, so value c goes to column c
            // + 2: x to column 2, B to column 6.
            for (int c = 0; c < 5; ++c) kit::WGridPutCellReal(1007, c + 2, r, v[c], "(f8.4)");
          }
        }
      } else {
        int radio = 1;
        kit::WDialogGetRadioButton(1003, radio);
        if (radio == 2) {
          std::string name;
          kit::WDialogGetString(1006, name);
          if (kit_error() || strip(name).empty()) return fail("Some fields on Atoms informations are undefined");
          shell.atom_file = strip(name);
        } else if (radio == 3) {
          int count = 0;
          kit::WDialogGetInteger(1268, count);
          // Bounds the count before the list is allocated and the rows are read; 900 would become
          // 800.
          count = std::clamp(count, 0, Max_Atoms);
          BRTL_Atom_TypeDef::ATOM_LIST_TYPE list;
          // The atoms are collected in a list of their own, which replaces input.atoms only after
          // every check. A refusal on the last atom still leaves the old atoms whole.
          BRTL_Atom_TypeDef::Allocate_Atom_List(count, list);
          for (int r = 1; r <= count; ++r) {
            auto& a = list.Atoms[static_cast<std::size_t>(r - 1)];
            std::string label;
            kit::WGridGetCellString(1007, 1, r, label);
            a.Label = strip(label);
            float v[5] = {};
            for (int c = 0; c < 5; ++c) kit::WGridGetCellReal(1007, c + 2, r, v[c]);
            a.Coords = {v[0], v[1], v[2]};
            a.Occ = v[3];
            a.Biso = v[4];
          }
          if (kit_error()) return fail("Some fields on Atoms informations are undefined");
          // A second pass, run only once the whole grid has been read without error. The atom
          // number in the message counts from 1, like the row labels "Atom 1", "Atom 2".
          for (int r = 1; r <= count; ++r) {
            const auto& a = list.Atoms[static_cast<std::size_t>(r - 1)];
            if (const std::string fault = Coordinates_Fault(a.Coords[0], a.Coords[1], a.Coords[2]); !fault.empty())
              return fail("Atoms informations: atom " + std::to_string(r) + ": " + fault);
          }
          input.atoms = std::move(list);
          // With the name left in place, the next opening of the editor would show these atoms as
          // coming from a file.
          shell.atom_file.clear();
        }
      }
      return true;
    }
    case 115:
      if (mode == 'i') {
        // A new job assumes h, k, l, Fo, Fc, sigma and phase in columns 1 to 7, with A and B at 0.
        constexpr int starts[9] = {1, 2, 3, 4, 5, 6, 7, 0, 0};
        for (int c = 0; c < 9; ++c) kit::WDialogPutInteger(column_fields[c], starts[c]);
        for (int id : {1077, 1149, 1150}) kit::WDialogPutReal(id, 0.0f, "(f8.3)");
        // The columns and limits stay closed until a reflection file has been picked with Browse;
        // page_button opens them.
        for (int id : column_fields) kit::WDialogFieldState(id, kit::FieldDisabled);
        enable({1077, 1149, 1150}, false);
      } else if (mode == 'w') {
        kit::WDialogPutString(1050, strip(shell.reflection_file));
        kit::WDialogPutReal(1077, input.smin, "(f8.3)");
        kit::WDialogPutReal(1149, input.smax, "(f8.3)");
        kit::WDialogPutReal(1150, input.sigma_cut, "(f8.3)");
        for (int c = 0; c < 9; ++c) kit::WDialogPutInteger(column_fields[c], input.columns[c]);
      } else {
        std::string name;
        kit::WDialogGetString(1050, name);
        if (strip(name).empty()) return fail("You need select a reflection file");
        shell.reflection_file = strip(name);
        // A limit left as the field shows it (three decimals) keeps the
        // value held, the data's own to every digit; one changed is typed.
        for (auto [id, held, typed] : {std::tuple{1077, &input.smin, &input.smin_typed},
                                       std::tuple{1149, &input.smax, &input.smax_typed}}) {
          float got = *held;
          kit::WDialogGetReal(id, got);
          // Rebuilds what the field displayed. A held 0.123456 is shown as 0.123; if 0.123 comes
          // back, the difference is within the tolerance and 0.123456 stays. If 0.125 comes back,
          // it differs by 0.002, is stored, and the limit is marked as typed. The small tolerance
          // absorbs single precision rounding. Changing the field's format means changing the
          // factor 1000 as well.
          const float shown = static_cast<float>(std::round(static_cast<double>(*held) * 1000.0) / 1000.0);
          if (std::fabs(got - shown) > 1.0e-6f) {
            *held = got;
            *typed = true;
          }
        }
        kit::WDialogGetReal(1150, input.sigma_cut);
        for (int c = 0; c < 9; ++c) kit::WDialogGetInteger(column_fields[c], input.columns[c]);
        if (kit_error()) return fail("Some fields are undefined on Reflections Information");
      }
      return true;
    case 109:
      if (mode == 'i') {
        enable({1030}, false);
      } else if (mode == 'w') {
        kit::WDialogPutCheckBox(1031, input.peak_count != 0 ? 1 : 0);
        if (input.peak_count != 0) {
          kit::WDialogPutInteger(1030, input.peak_count);
          kit::WDialogPutString(1123, strip(shell.base_name) + ".pks");
        }
      } else {
        // Set to 0 first, so a refused page leaves no older count behind.
        input.peak_count = 0;
        int on = 0, count = 0;
        kit::WDialogGetCheckBox(1031, on);
        input.peaks_mark = on != 0;
        // The count is read only when the search is switched on; otherwise it remains 0, which the
        // page shows as an unticked box next time.
        if (on) kit::WDialogGetInteger(1030, count);
        if (kit_error()) return fail("Some fields are undefined on Peaks Dialog");
        if (const std::string fault = Peaks_Fault(count); !fault.empty()) return fail("Peaks Dialog: " + fault);
        input.peak_count = count;
      }
      return true;
    case 105:
      if (mode == 'i') {
        for (int id : {1119, 1122, 1126}) kit::WDialogPutReal(id, 0.0f, "(f8.3)");
        enable({1119, 1122, 1126}, false);
      } else if (mode == 'w') {
        // list_option is a pair of bits: 1 lists the atoms of the unit cell, 2 asks for the
        // geometric calculations. A value of 3 ticks both boxes.
        kit::WDialogPutCheckBox(1064, (input.list_option & 1) ? 1 : 0);
        kit::WDialogPutCheckBox(1118, (input.list_option & 2) ? 1 : 0);
        enable({1119, 1122, 1126}, (input.list_option & 2) != 0);
        if (input.list_option & 2) {
          kit::WDialogPutReal(1119, input.dist[0], "(f8.3)");
          kit::WDialogPutReal(1122, input.dist[1], "(f8.3)");
          kit::WDialogPutReal(1126, input.dist[2], "(f8.3)");
        }
      } else {
        int a = 0, d = 0;
        kit::WDialogGetCheckBox(1064, a);
        kit::WDialogGetCheckBox(1118, d);
        input.list_option = (a ? 1 : 0) + (d ? 2 : 0);
        // Starts from the distances held. With the geometric calculations off nothing is read over
        // them, Distance_Fault is given a length of 0, and the old values are stored back
        // unchanged.
        std::array<float, 3> dist = input.dist;
        if (d) {
          kit::WDialogGetReal(1119, dist[0]);
          kit::WDialogGetReal(1122, dist[1]);
          kit::WDialogGetReal(1126, dist[2]);
        }
        if (kit_error()) return fail("Some fields are undefined on List Information");
        if (const std::string fault = Distance_Fault(dist.data(), d ? 3 : 0); !fault.empty())
          return fail("List Information: " + fault);
        input.dist = dist;
      }
      return true;
    default:
      return true;
  }
}

// A click on a radio button or check box of the front page.
void page_modify(int page, int field) {
  // Only the enabled state of fields, the atom grid's layout and the peaks label change here.
  // Nothing is written to input or shell; that waits for OK.
  kit::WDialogSelect(page);
  switch (field) {
    // Each radio button opens its own field and closes those of the other two, so a single input
    // is open at a time.
    case 1021: enable({1020}, true); enable({1017, 1018}, false); break;
    case 1022: enable({1017}, true); enable({1020, 1018}, false); break;
    case 1023: enable({1018}, true); enable({1020, 1017}, false); break;
    case 1019: enable({1025, 1026, 1027}, false); break;
    case 1024: enable({1025, 1026, 1027}, true); break;
    case 1003: enable({1006, 1271, 1268, 1007}, false); break;
    case 1004: enable({1006, 1271}, true); enable({1268, 1007}, false); break;
    // The grid opens only when the number of atoms is above zero; until then just the count can be
    // typed.
    case 1005: {
      enable({1006, 1271}, false);
      enable({1268}, true);
      int n = 0;
      kit::WDialogGetInteger(1268, n);
      enable({1007}, n > 0);
      break;
    }
    // A changed number of atoms lays the grid out again, so rows appear or are greyed as the count
    // moves.
    case 1268: {
      int n = 0;
      kit::WDialogGetInteger(1268, n);
      enable({1007}, n > 0);
      if (n > 0) Prepare_Atom_Grid(n);
      break;
    }
    case 1031: {
      int on = 0;
      kit::WDialogGetCheckBox(1031, on);
      enable({1030}, on != 0);
      kit::WDialogPutString(1123, on ? "codefil.pks" : " ");
      break;
    }
    case 1118: {
      int on = 0;
      kit::WDialogGetCheckBox(1118, on);
      enable({1119, 1122, 1126}, on != 0);
      break;
    }
    default: break;
  }
}

// Handles the buttons on the pages themselves. A chosen folder or file goes only into its field;
// shell takes it when the page is read on OK. A dialog left without a choice changes nothing.
void page_button(int page, int button) {
  kit::WDialogSelect(page);
  // The file dialogs start from the work folder with a separator after it, or from an empty name
  // when no folder is set, since a lone separator would point at the root.
  const std::string start = strip(shell.work_folder).empty() ? std::string() : strip(shell.work_folder) + shell.separator;
  if (page == 102 && button == 1082) {
    std::string folder = strip(shell.work_folder);
    if (kit::WSelectDir(kit::DirCreate, folder, "Working Directory")) kit::WDialogPutString(1078, folder);
  } else if (page == 118 && button == 1271) {
    std::string name = start;
    if (kit::WSelectFile("Fourier Atoms File|*.atm|", 0, name, "Load Atoms File")) kit::WDialogPutString(1006, name);
  } else if (page == 115 && button == 1271) {
    std::string name = start;
    if (kit::WSelectFile("Fourier Reflections File|*.fou|", 0, name, "Load Reflections File")) {
      kit::WDialogPutString(1050, name);
      // With a reflection file chosen, its column numbers and limits can be given, so the fields
      // closed for a new job are opened.
      for (int id : column_fields) kit::WDialogFieldState(id, kit::FieldEnabled);
      enable({1077, 1149, 1150}, true);
    }
  }
}

}  // namespace

void Prepare_Atom_Grid(int count) {
  // At least three rows are laid out, as many as the grid is registered with. A count of 2 gives
  // three rows with the third greyed; a count of 5 gives five open rows.
  const int rows = std::max(count, 3);
  kit::WGridRows(1007, rows);
  for (int r = 1; r <= rows; ++r) {
    kit::WGridLabelRow(1007, r, "Atom " + std::to_string(r));
    // The rows the count leaves unused are greyed (state 2); a larger count
    // opens them again.
    const int state = r <= count ? kit::FieldEnabled : kit::FieldHidden;
    // Each of the six columns is set in both directions, because a row greyed by an earlier,
    // smaller count must be usable again.
    for (int c = 1; c <= 6; ++c) kit::WGridStateCell(1007, c, r, state);
  }
}

// Fills all the pages, then handles messages until OK is accepted or the editor is cancelled. An
// absent page number starts the pages in mode 'i', a given one in mode 'w'. The outcome is left in
// shell: cancelled_mark after a cancel and, when editing, modified_mark after an accepted OK.
void Input_Data_Editor(std::optional<int> page) {
  register_editor();
  kit::WDialogLoad(116);
  // Cleared before editing and set only by an accepted OK, so afterwards it tells whether this
  // session was confirmed. For a new job the mark is not touched at all.
  if (page) shell.modified_mark = false;
  for (int p : pages) page_io(p, page ? 'w' : 'i');
  kit::WDialogSelect(116);
  if (page && *page > 0) {
    kit::WDialogPutString(1147, strip(shell.title));
    kit::WDialogSetTab(1002, *page);
  }
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  // Switched on only while the loop runs, since page_modify depends on these messages, and
  // switched off again on the way out.
  kit::WMessageEnable(kit::FieldChanged, true);
  for (;;) {
    int itype = kit::NoMessage;
    kit::WIN_MESSAGE msg;
    kit::WMessage(itype, msg);
    // Getting no message back ends the editor as a cancel; going round again could loop without
    // end.
    if (itype == kit::NoMessage) {
      shell.cancelled_mark = true;
      break;
    }
    // The tab in front is asked for at each message, because it decides which page a button or
    // field belongs to.
    int front = 102;
    kit::WDialogSelect(116);
    kit::WDialogGetTab(1002, front);
    if (itype == kit::PushButton) {
      // Cancel leaves without reading any page.
      if (msg.value1 == 2) {
        shell.cancelled_mark = true;
        break;
      }
      if (msg.value1 == 1) {
        kit::WDialogSelect(116);
        std::string title;
        kit::WDialogGetString(1147, title);
        shell.title = strip(title);
        kit::WInfoError(1);
        bool ok = true;
        for (int p : pages) {
          // The result is dropped on purpose: an error left by earlier calls must not be blamed on
          // the page about to be read.
          kit::WInfoError(1);
          // The pages before the refused one have already stored their values. The next OK reads
          // all of them again from the first.
          if (!page_io(p, 'r')) {
            ok = false;
            break;
          }
        }
        if (!ok) {
          // The user has seen the message and can correct the page, so the mark must not outlive
          // this attempt and make the run look failed.
          shell.error_mark = false;
          continue;
        }
        if (page) shell.modified_mark = true;
        break;
      }
      page_button(front, msg.value1);
    } else if (itype == kit::FieldChanged && msg.value1 == msg.value2) {
      // Reached only when both values of the message name the same field; a change message with
      // two different values is passed over.
      page_modify(front, msg.value1);
    }
  }
  // Each way out of the loop comes through here, so the messages are switched off and the dialog
  // is unloaded after OK and cancel alike.
  kit::WMessageEnable(kit::FieldChanged, false);
  kit::WDialogUnload(116);
  kit::WindowSelect(0);
}

}  // namespace gavotte
