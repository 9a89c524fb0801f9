// The editing dialogs filled from a scene and applied as the user types:
// box limits, cell and space group, and the box that continuous reading keeps.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "jqx_dialogs.h"
#include "jqx_elements.h"
#include "jqx_test_util.h"
#include "jqx_watch.h"
#include "kit.h"
#include "kit_test.h"

namespace {

// Runs while statics are initialised, before a test can start the kit. The final 0 keeps a
// platform that the environment already names.
const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

// Stands in for the viewer's main loop: it owns the mouse mode, the continuous flag and the scene
// name that the dialog handlers read and update, so a test can call a handler directly and then
// look at these members.
class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::test::reset();
    jqx::test::fresh();
    kit::WInitialise();
    // The panel is registered by hand, before Load_Dialogs and the handlers that write to it. 1003
    // and 1004 name 1002 as their group, so the three radio buttons form one choice.
    kit::DialogResource p{.id = jqx::panel_dialog, .title = "panel"};
    p.fields = {{.id = 1002, .kind = kit::FieldKind::Radio, .text = "Rotate"},
                {.id = 1003, .kind = kit::FieldKind::Radio, .text = "Zoom", .group = 1002},
                {.id = 1004, .kind = kit::FieldKind::Radio, .text = "Pan", .group = 1002},
                {.id = jqx::continuous_check, .kind = kit::FieldKind::CheckBox, .text = "Continuous"},
                {.id = jqx::status_field, .kind = kit::FieldKind::Label}};
    kit::WDialogRegister(p);
    kit::WDialogLoad(jqx::panel_dialog);
    jqx::Set_Default_Box();
    jqx::Load_Dialogs();
  }
  void TearDown() override { kit::test::reset(); }

  // Field calls carry no dialog number and act on the selected dialog, so the select must come
  // first. The dialog stays selected afterwards, which later field calls in a test may rely on.
  static void put(int dialog, int field, const std::string& text) {
    kit::WDialogSelect(dialog);
    kit::WDialogPutString(field, text);
  }
  // The six values are low and high limits in pairs, for x, then y, then z. This fills the fields
  // without running a handler, so the scene's box is unchanged until changed() or
  // Apply_Box_Fields() is called.
  static void spin_box(const std::array<float, 6>& b) {
    kit::WDialogSelect(jqx::box_dialog);
    for (std::size_t i = 0; i < 6; ++i) kit::WDialogPutReal(jqx::box_fields[i], b[i]);
  }
  void ok(int dialog) { jqx::Dialog_OK(dialog, mouse_mode, continuous, name); }
  // The handlers take the three members by reference; the panel test reads the new mouse mode and
  // flag back from them.
  void changed(int dialog, int field) { jqx::Dialog_Field_Changed(dialog, field, mouse_mode, continuous, name); }

  int mouse_mode = 1;
  bool continuous = false;
  std::string name = "scene.qod";
};

TEST_F(Dialogs, RefreshShowsTheBoxCellAndGroupOfTheScene) {
  jqx::Read_Scene_File(jqx::test::data("nacl.qod"));
  jqx::Set_Box_Limits(-0.1f, 1.1f, 0.0f, 2.0f, -0.5f, 0.5f);
  jqx::Refresh_All_Dialogs();
  const float box[] = {-0.1f, 1.1f, 0.0f, 2.0f, -0.5f, 0.5f};
  kit::WDialogSelect(jqx::box_dialog);
  for (std::size_t i = 0; i < 6; ++i) {
    // 99 is none of the expected limits, so a read that leaves v untouched fails the comparison.
    float v = 99;
    kit::WDialogGetReal(jqx::box_fields[i], v);
    EXPECT_FLOAT_EQ(v, box[i]) << i;
  }
  float a = 0, gamma = 0;
  kit::WDialogSelect(jqx::cell_dialog);
  // The cell fields lie two apart, starting at 1029 for a: gamma, the sixth, is 1029 + 2 * 5 =
  // 1039.
  kit::WDialogGetReal(1029, a);
  kit::WDialogGetReal(1039, gamma);
  EXPECT_FLOAT_EQ(a, 5.6393f);
  EXPECT_FLOAT_EQ(gamma, 90.0f);
  EXPECT_EQ(kit::test::dialog_field(jqx::symmetry_dialog, 1061), "F m -3 m");
  EXPECT_EQ(kit::test::dialog_field(jqx::symmetry_dialog, 1008), "F m -3 m");
  EXPECT_EQ(kit::test::dialog_field(jqx::symmetry_dialog, 1059), "Cubic");
  kit::WDialogSelect(jqx::symmetry_dialog);
  // F m -3 m has 48 point operations and 4 lattice centrings, so the grid lists 48 * 4 = 192
  // operators.
  EXPECT_EQ(kit::WInfoGridRows(1012), 192);
  EXPECT_EQ(kit::WDialogSelected(), jqx::symmetry_dialog);
}

TEST_F(Dialogs, TypedBoxAndCellApplyAndABadCellIsIgnored) {
  spin_box({0, 2, -1, 1, 0.25f, 0.75f});
  // One changed field applies all six limits, not just the one named in the call.
  changed(jqx::box_dialog, jqx::box_fields[0]);
  EXPECT_EQ(jqx::Box(), (std::array<float, 6>{0, 2, -1, 1, 0.25f, 0.75f}));
  // spin_box left the box dialog selected, so finding the panel here shows that the handler
  // selects it before it returns.
  EXPECT_EQ(kit::WDialogSelected(), jqx::panel_dialog);

  const char* cell[] = {"4", "5", "6", "90", "100", "120"};
  for (std::size_t i = 0; i < 6; ++i) put(jqx::cell_dialog, 1029 + 2 * static_cast<int>(i), cell[i]);
  ok(jqx::cell_dialog);
  // The cell is tested for presence before the lines below dereference it.
  ASSERT_TRUE(jqx::view().cell);
  EXPECT_FLOAT_EQ(jqx::view().cell->lengths[2], 6.0f);
  EXPECT_FLOAT_EQ(jqx::view().cell->angles[1], 100.0f);
  // A value that makes no cell: a box names the field, the drawn cell stays
  // and the fields show it again.
  const std::pair<int, const char*> bad[] = {{1031, "0"},   {1029, "1e30"}, {1033, "nan"},
                                             {1039, "200"}, {1035, "-90"},  {1037, "abc"}};
  // Indexed by (field - 1029) / 2, like the old values below: field 1033 gives 2, which is "c" and
  // the old length 6.
  const char* field_names[] = {"a", "b", "c", "alpha", "beta", "gamma"};
  for (const auto& [field, text] : bad) {
    SCOPED_TRACE(text);
    // Drops the boxes of earlier turns, so that the count of one below speaks for this value
    // alone.
    kit::test::clear_transcript();
    put(jqx::cell_dialog, field, text);
    // The answer has to be queued before ok(), because the box opens and is answered inside that
    // call.
    kit::test::queue_answer(kit::test::Answer::OK);
    ok(jqx::cell_dialog);
    std::vector<std::string> shown = kit::test::box_texts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("The cell is refused: cell ", 0), 0u) << shown[0];
    EXPECT_NE(shown[0].find(std::string("(field ") + field_names[(field - 1029) / 2] + " of"), std::string::npos)
        << shown[0];
    EXPECT_EQ(jqx::view().cell->lengths, (std::array<float, 3>{4, 5, 6}));
    EXPECT_EQ(jqx::view().cell->angles, (std::array<float, 3>{90, 100, 120}));
    float shown_value = 0;
    kit::WDialogSelect(jqx::cell_dialog);
    kit::WDialogGetReal(field, shown_value);
    // The fields must be filled again from the kept cell. This also means the next turn starts
    // from six good values and has a single bad one, so the box can name just that field.
    const float old[] = {4, 5, 6, 90, 100, 120};
    EXPECT_FLOAT_EQ(shown_value, old[(field - 1029) / 2]);
  }
  // Six bad values, six boxes: an answer left over would mean that one value was accepted without
  // a question.
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

TEST_F(Dialogs, ATypedSymbolRebuildsTheGroupAndABadOneIsShownInvalid) {
  put(jqx::symmetry_dialog, 1008, "P 21/c");
  ok(jqx::symmetry_dialog);
  kit::WDialogSelect(jqx::symmetry_dialog);
  // P 21/c has four general positions, hence four rows. Grid rows and columns count from 1.
  ASSERT_EQ(kit::WInfoGridRows(1012), 4);
  std::string cell;
  kit::WGridGetCellString(1012, 1, 1, cell);
  EXPECT_EQ(cell, "x,y,z");
  EXPECT_EQ(kit::test::dialog_field(jqx::symmetry_dialog, 1061), "P 21/c");
  EXPECT_EQ(kit::WDialogGetFieldState(1012), kit::FieldDisabled);

  put(jqx::symmetry_dialog, 1008, "Q 99 zz");
  ok(jqx::symmetry_dialog);
  EXPECT_EQ(kit::test::dialog_field(jqx::symmetry_dialog, 1008), "--Non valid--");
  for (int f : {1061, 1057, 1059}) EXPECT_EQ(kit::test::dialog_field(jqx::symmetry_dialog, f), "-NA-");
  kit::WDialogSelect(jqx::symmetry_dialog);
  // The refused symbol also clears the four rows of P 21/c down to the identity. Its capitals tell
  // this placeholder from the "x,y,z" of a group that was built.
  ASSERT_EQ(kit::WInfoGridRows(1012), 1);
  kit::WGridGetCellString(1012, 1, 1, cell);
  EXPECT_EQ(cell, "X,Y,Z");

  // a blank symbol leaves the group alone
  put(jqx::symmetry_dialog, 1008, "");
  ok(jqx::symmetry_dialog);
  EXPECT_EQ(kit::test::dialog_field(jqx::symmetry_dialog, 1061), "-NA-");
}

// The handler reads the whole panel whichever field is reported: the call names the check box, yet
// the radio button 1004, third of its group, sets mouse mode 3 as well. The status field shows the
// reading state while continuous is on and the scene name once it is off.
TEST_F(Dialogs, PanelSwitchesMouseModeAndContinuousReading) {
  kit::WDialogSelect(jqx::panel_dialog);
  kit::WDialogPutRadioButton(1004);
  kit::WDialogPutCheckBox(jqx::continuous_check, 1);
  changed(jqx::panel_dialog, jqx::continuous_check);
  EXPECT_EQ(mouse_mode, 3);
  EXPECT_TRUE(continuous);
  EXPECT_EQ(kit::test::dialog_field(jqx::panel_dialog, jqx::status_field), "READ CONTINUOUS");
  kit::WDialogSelect(jqx::panel_dialog);
  kit::WDialogPutCheckBox(jqx::continuous_check, 0);
  ok(jqx::panel_dialog);
  EXPECT_FALSE(continuous);
  EXPECT_EQ(kit::test::dialog_field(jqx::panel_dialog, jqx::status_field), "scene.qod");
}

// Reading the file again replaces the scene's box but leaves the dialog's fields alone, so
// Apply_Box_Fields has to come after the pass. Here the file sets the upper x limit to 2 and the
// fields bring it back to 1.
TEST_F(Dialogs, ContinuousReadingKeepsTheBoxOfTheDialog) {
  // The process number in the name keeps test processes running at the same time out of each
  // other's folder.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("jqx_dialogs_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string file = (dir / "moving.qod").string();
  jqx::test::write_file(file, "CELL 4 4 4 90 90 90\nSPACEG P 1\nBOX -1 2 -1 2 -1 2\nATOM FE1 Fe 0.1 0.1 0.1\n");
  spin_box({0, 1, 0, 1, 0, 1});
  jqx::File_Watch w{file};
  // A fresh watch reports a read on its first pass, without the file having to change first.
  ASSERT_TRUE(jqx::Continuous_Pass(w, std::chrono::steady_clock::now()));
  EXPECT_EQ(jqx::Box()[1], 2.0f);  // the file's box
  jqx::Apply_Box_Fields();
  EXPECT_EQ(jqx::Box(), (std::array<float, 6>{0, 1, 0, 1, 0, 1}));
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// Adds a scene of two atoms, FE1 and O1, read from a file. The base SetUp has to run first, since
// it empties the model and loads the dialogs that the refresh fills.
class AtomDialog : public Dialogs {
 protected:
  void SetUp() override {
    Dialogs::SetUp();
    jqx::test::write_file(file, "CELL 4 4 4 90 90 90\nSPACEG P 1\nATOM FE1 Fe 0.1 0.1 0.1\nATOM O1 O 0.5 0.5 0.5\n");
    jqx::Read_Scene_File(file);
    jqx::Refresh_All_Dialogs();
  }
  void TearDown() override {
    std::filesystem::remove(file);
    Dialogs::TearDown();
  }
  // Gives the menu entry, counted from 1, or 0 when no entry is selected. It leaves the atoms
  // dialog selected.
  static int selected() {
    kit::WDialogSelect(jqx::atoms_dialog);
    int n = 0;
    kit::WDialogGetMenu(1069, n);
    return n;
  }
  static std::string field(int tab, int f) { return kit::test::dialog_field(tab, f); }
  // Counts how often the master list calls the atoms' own lists. A hidden atom stays in the model
  // but is not called, so this can be less than the number of atoms.
  static int atoms_drawn() {
    int n = 0;
    for (const auto& a : jqx::model().atoms) n += jqx::gl::recorder().count_calls(jqx::model().atom_master, a.display_list);
    return n;
  }
  std::string file = "atoms_" + std::to_string(getpid()) + ".qod";
};

TEST_F(AtomDialog, TheLastAtomIsSelectedAndShownInTheTabs) {
  EXPECT_EQ(selected(), 2);
  EXPECT_EQ(field(jqx::atom_general_tab, 1080), "O1");
  EXPECT_EQ(field(jqx::atom_general_tab, 1081), "O");
  EXPECT_EQ(field(jqx::atom_general_tab, 1085), "1");
  EXPECT_EQ(field(jqx::atom_display_tab, 1101), "1");
  kit::WDialogSelect(jqx::atom_display_tab);
  // The colour slider is locked while the atom takes its colour from the element table.
  EXPECT_EQ(kit::WDialogGetFieldState(1124), kit::FieldDisabled);
  // choosing the first atom shows it
  kit::WDialogSelect(jqx::atoms_dialog);
  kit::WDialogPutOption(1069, 1);
  changed(jqx::atoms_dialog, 1069);
  EXPECT_EQ(field(jqx::atom_general_tab, 1080), "FE1");
}

TEST_F(AtomDialog, InsertAddsOrChangesAndDeleteRemovesFromTheDrawing) {
  // "-New atom-" selected: a new atom
  kit::WDialogSelect(jqx::atoms_dialog);
  // Entries 1 and 2 are the two atoms, so 3 is "-New atom-".
  kit::WDialogPutOption(1069, 3);
  put(jqx::atom_general_tab, 1080, "CU9");
  put(jqx::atom_general_tab, 1081, "Cu");
  put(jqx::atom_general_tab, 1082, "1.25");
  jqx::Insert_Atom_Row();
  ASSERT_EQ(jqx::model().atoms.size(), 3u);
  EXPECT_EQ(jqx::model().atoms[2].label.tstr(), "CU9");
  // The typed coordinate 1.25 is brought back into the cell: 1.25 - 1 = 0.25.
  EXPECT_FLOAT_EQ(jqx::model().atoms[2].position[0], 0.25f);
  // The new atom takes entry 3 and stays selected, so the edits that follow act on it.
  EXPECT_EQ(selected(), 3);

  // a user colour, then Insert with "From table" on gives the element colour back
  kit::WDialogSelect(jqx::atom_display_tab);
  kit::WDialogPutTrackbar(1124, 10);
  changed(jqx::atom_display_tab, 1124);
  EXPECT_FALSE(jqx::model().atoms[2].default_colour);
  // The slider counts in hundredths: 10 becomes 0.1. Moving it also ends the use of the element
  // colour.
  EXPECT_FLOAT_EQ(jqx::model().atoms[2].colour[0], 0.1f);
  put(jqx::atom_general_tab, 1081, "Fe");
  kit::WDialogSelect(jqx::atom_display_tab);
  kit::WDialogPutRadioButton(1107);
  // Entry 3 is now an atom and no longer "-New atom-", so the same call changes it and the count
  // stays at 3.
  jqx::Insert_Atom_Row();
  ASSERT_EQ(jqx::model().atoms.size(), 3u);
  EXPECT_EQ(jqx::model().atoms[2].colour, jqx::Element_Colour("Fe"));
  EXPECT_TRUE(jqx::model().atoms[2].default_colour);

  // hiding through the check box
  kit::WDialogSelect(jqx::atom_display_tab);
  kit::WDialogPutCheckBox(1101, 0);
  changed(jqx::atom_display_tab, 1101);
  EXPECT_TRUE(jqx::model().atoms[2].hidden);
  EXPECT_EQ(atoms_drawn(), 2);

  // delete everything: only "-New atom-" is left and nothing is drawn
  for (int i = 0; i < 3; ++i) jqx::Delete_Atom_Row();
  EXPECT_TRUE(jqx::model().atoms.empty());
  EXPECT_EQ(selected(), 0);
  EXPECT_EQ(jqx::gl::recorder().count(jqx::model().atom_master, jqx::gl::Op::CallList), 0);
  // delete with nothing selected does nothing
  jqx::Delete_Atom_Row();
  EXPECT_TRUE(jqx::model().atoms.empty());
}

}  // namespace

namespace {

// The scene has one bond of each kind: BOND joins atoms by label and has no colour of its own,
// CONN joins elements and carries a colour. The two tabs must tell them apart.
class BondDialog : public Dialogs {
 protected:
  void SetUp() override {
    Dialogs::SetUp();
    jqx::test::write_file(file,
                          "CELL 5.6393 5.6393 5.6393 90 90 90\nSPACEG F m -3 m\nATOM NA1 Na 0 0 0\n"
                          "ATOM CL2 Cl 0 0.5 0\nBOND NA1 CL2 2.5 3.0\nCONN Na Na 3.5 4.5 COLOR 0.5 0.25 0 1\n");
    jqx::Read_Scene_File(file);
    jqx::Refresh_All_Dialogs();
  }
  void TearDown() override {
    std::filesystem::remove(file);
    Dialogs::TearDown();
  }
  // Setting the option from code does not refill the tabs, so they are shown by a direct call.
  static void select(int entry) {
    kit::WDialogSelect(jqx::bonds_dialog);
    kit::WDialogPutOption(1139, entry);
    jqx::Show_Bond_Tabs();
  }
  static std::string field(int tab, int f) { return kit::test::dialog_field(tab, f); }
  std::string file = "bonds_" + std::to_string(getpid()) + ".qod";
};

TEST_F(BondDialog, TabsShowTheBondsColourSourceAndNames) {
  ASSERT_EQ(jqx::model().bonds.size(), 2u);
  // the last bond is selected: by element with its own colour
  EXPECT_EQ(field(jqx::bond_general_tab, 1144), "1");
  EXPECT_EQ(field(jqx::bond_display_tab, 1158), "1");
  kit::WDialogSelect(jqx::bond_display_tab);
  int red = 0;
  kit::WDialogGetTrackbar(1163, red);
  // Red 0.5 in the scene file is 50 on the slider, which counts in hundredths.
  EXPECT_EQ(red, 50);
  EXPECT_EQ(kit::WDialogGetFieldState(1163), kit::FieldEnabled);
  select(1);
  EXPECT_EQ(field(jqx::bond_general_tab, 1145), "1");
  EXPECT_EQ(field(jqx::bond_general_tab, 1168), "NA1");
  EXPECT_EQ(field(jqx::bond_general_tab, 1169), "CL2");
  float dmax = 0;
  kit::WDialogSelect(jqx::bond_general_tab);
  kit::WDialogGetReal(1150, dmax);
  EXPECT_FLOAT_EQ(dmax, 3.0f);
  EXPECT_EQ(field(jqx::bond_display_tab, 1157), "1");
  kit::WDialogSelect(jqx::bond_display_tab);
  // The BOND line gives no colour, so the default is in force and the slider is locked, unlike
  // that of the coloured bond above.
  EXPECT_EQ(kit::WDialogGetFieldState(1163), kit::FieldDisabled);
}

TEST_F(BondDialog, InsertOnlyAddsAndDeleteOnlyRemovesABond) {
  select(1);
  jqx::Insert_Bond_Row();  // a selected bond is never changed
  EXPECT_EQ(jqx::model().bonds.size(), 2u);
  // Two bonds take entries 1 and 2, which makes 3 "-New bond-".
  select(3);
  jqx::Delete_Bond_Row();  // "-New bond-" is no bond
  EXPECT_EQ(jqx::model().bonds.size(), 2u);

  select(3);
  put(jqx::bond_general_tab, 1168, "Cl");
  put(jqx::bond_general_tab, 1169, "Cl");
  kit::WDialogSelect(jqx::bond_general_tab);
  // Button 1144 makes the two names count as elements; 1145 is the choice for atom labels, as for
  // NA1 and CL2.
  kit::WDialogPutRadioButton(1144);
  kit::WDialogPutReal(1150, 4.5f);
  jqx::Insert_Bond_Row();
  ASSERT_EQ(jqx::model().bonds.size(), 3u);
  EXPECT_TRUE(jqx::model().bonds[2].by_element);
  EXPECT_EQ(jqx::model().bonds[2].name1.tstr(), "Cl");
  EXPECT_FLOAT_EQ(jqx::model().bonds[2].dmax, 4.5f);

  select(1);
  jqx::Delete_Bond_Row();
  ASSERT_EQ(jqx::model().bonds.size(), 2u);
  // Removing the first bond moves the others down, so the Na-Na bond is now at index 0.
  EXPECT_EQ(jqx::model().bonds[0].name1.tstr(), "Na");
  // Exactly one call for each bond left shows that the master list was rebuilt without dropping or
  // doubling any of them.
  for (const auto& b : jqx::model().bonds)
    EXPECT_EQ(jqx::gl::recorder().count_calls(jqx::model().bond_master, b.display_list), 1);
  kit::WDialogSelect(jqx::bonds_dialog);
  int n = 0;
  kit::WDialogGetMenu(1139, n);
  // Two bonds are left and entry 2 is selected: after a delete the selection falls on the last
  // bond, not on "-New bond-".
  EXPECT_EQ(n, 2);
}

}  // namespace

namespace {

// Starts from -1, which none of the expected slider values equals, so a failed read shows up in
// the comparison.
int bar(int dialog, int field) {
  kit::WDialogSelect(dialog);
  int v = -1;
  kit::WDialogGetTrackbar(field, v);
  return v;
}

// Moves the slider only; the value reaches the scene when changed() is called for the field.
void slide(int dialog, int field, int value) {
  kit::WDialogSelect(dialog);
  kit::WDialogPutTrackbar(field, value);
}

TEST_F(Dialogs, GraphicsLampAndMomentSlidersShowAndSetTheirValues) {
  jqx::Refresh_All_Dialogs();
  EXPECT_EQ(bar(jqx::graphics_dialog, 1171), 20);
  EXPECT_EQ(bar(jqx::graphics_dialog, 1175), 80);
  EXPECT_EQ(bar(jqx::lamp_dialog, 1196), 90);
  EXPECT_EQ(bar(jqx::moment_dialog, 1203), 27);
  // Shows the head's share of an arrow of length 1 in hundredths, while the glyphs store the
  // shaft: 20 on this slider gives a shaft of 1 - 0.20 = 0.80.
  EXPECT_EQ(bar(jqx::moment_dialog, 1202), 30);
  EXPECT_EQ(bar(jqx::moment_dialog, 1207), 7);

  struct Case {
    int dialog, field, value;
  };
  // quality below 6 and a head narrower than the shaft are refused
  for (Case c : {Case{jqx::graphics_dialog, 1171, 5}, Case{jqx::moment_dialog, 1203, 6}}) {
    slide(c.dialog, c.field, c.value);
    changed(c.dialog, c.field);
  }
  EXPECT_EQ(jqx::glyphs().sphere_slices, 20);
  EXPECT_DOUBLE_EQ(jqx::glyphs().head_radius, 0.27);
  for (Case c : {Case{jqx::graphics_dialog, 1171, 12}, Case{jqx::graphics_dialog, 1182, 40},
                 Case{jqx::moment_dialog, 1203, 30}, Case{jqx::moment_dialog, 1202, 20},
                 Case{jqx::lamp_dialog, 1198, 10}}) {
    slide(c.dialog, c.field, c.value);
    changed(c.dialog, c.field);
  }
  EXPECT_EQ(jqx::glyphs().sphere_slices, 12);
  EXPECT_FLOAT_EQ(jqx::view().specular[1], 0.4f);
  EXPECT_DOUBLE_EQ(jqx::glyphs().head_radius, 0.30);
  EXPECT_DOUBLE_EQ(jqx::glyphs().shaft_length, 0.80);
  EXPECT_FLOAT_EQ(jqx::view().light_diffuse[2], 0.1f);

  kit::WDialogSelect(jqx::lamp_dialog);
  kit::WDialogPutReal(1189, 5);
  kit::WDialogPutReal(1191, -20);
  ok(jqx::lamp_dialog);
  // The y field was not touched and stays 0. The fourth component 0 makes this a direction rather
  // than a place, as OpenGL reads a light position.
  EXPECT_EQ(jqx::view().light_position, (std::array<float, 4>{5, 0, -20, 0}));
}

}  // namespace

namespace {

TEST_F(Dialogs, KVectorListShowsAddsChangesAndDeletes) {
  jqx::Read_Scene_File(jqx::test::data("afm_k_half.qod"));
  jqx::Refresh_All_Dialogs();
  kit::WDialogSelect(jqx::kvector_dialog);
  int n = 0;
  kit::WDialogGetMenu(1113, n);
  // The file has one k vector, so entry 2 is the one after it.
  EXPECT_EQ(n, 2);  // "-New k vector-" is selected
  kit::WDialogPutOption(1113, 1);
  std::string text;
  kit::WDialogGetMenuText(1113, text);
  EXPECT_EQ(text, " 1-   0.500  0.000  0.000");
  changed(jqx::kvector_dialog, 1113);
  float kx = 0;
  kit::WDialogSelect(jqx::kvector_dialog);
  kit::WDialogGetReal(1117, kx);
  EXPECT_FLOAT_EQ(kx, 0.5f);
  // the operators dialog shows the block's first operator, its buttons off
  kit::WDialogSelect(jqx::operators_dialog);
  kit::WDialogGetMenuText(1127, text);
  EXPECT_EQ(text, "x,y,z");
  EXPECT_EQ(kit::WDialogGetFieldState(1131), kit::FieldDisabled);

  // an entry selected: changed; "-New k vector-" selected: added
  put(jqx::kvector_dialog, 1118, "0.25");
  jqx::Insert_K_Vector_Row();
  ASSERT_EQ(jqx::magnetic().description.k_vectors.size(), 1u);
  EXPECT_FLOAT_EQ(jqx::magnetic().description.k_vectors[0][1], 0.25f);
  // The first Insert changed entry 1 and moved the selection to "-New k vector-", so this second
  // call, with nothing selected in between, adds a vector.
  jqx::Insert_K_Vector_Row();
  ASSERT_EQ(jqx::magnetic().description.k_vectors.size(), 2u);

  // Delete with "-New k vector-" selected does nothing; with entry 1 removes it
  jqx::Delete_K_Vector_Row();
  EXPECT_EQ(jqx::magnetic().description.k_vectors.size(), 2u);
  kit::WDialogSelect(jqx::kvector_dialog);
  kit::WDialogPutOption(1113, 1);
  jqx::Delete_K_Vector_Row();
  EXPECT_EQ(jqx::magnetic().description.k_vectors.size(), 1u);
}

}  // namespace
