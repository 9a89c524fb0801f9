// The preferences dialog: its loop driven through the root window's
// command with queued answers, and its pages filled and changed directly.
#include <fstream>

#include "data_io/open_files.h"
#include "graphics/graph_modes.h"
#include "own_folder.h"
#include "preferences/preferences_dialog.h"
#include "shell/root_window.h"

namespace {

using namespace vireo2006;
namespace fs = std::filesystem;

class PrefsDialogTest : public vireo_test::OwnFolderTest {
 protected:
  void SetUp() override {
    OwnFolderTest::SetUp();
    defaults_ = prefs();
  }
  void TearDown() override {
    if (kit::WDialogLoaded(dialog_preferences)) kit::WDialogUnload(dialog_preferences);
    OwnFolderTest::TearDown();
  }
  // The dialog loaded and filled, as the command opens it, without its loop.
  static void open_pages() {
    register_preferences_dialog();
    kit::WDialogLoad(dialog_preferences);
    Fill_Preference_Fields();
    kit::WDialogSelect(dialog_preferences);
  }
  // A field's own change, as the kit reports the user's edit.
  static void user_changes(int page, int field, int value) {
    kit::WDialogSelect(page);
    kit::WIN_MESSAGE m;
    m.win = page, m.value1 = field, m.value2 = field;
    if (field == 1114 || field == 1117 || field == 1396) kit::WDialogPutCheckBox(field, value);
    else kit::WDialogPutOption(field, value);
    Preference_Field_Changed(m);
  }
  static int swatch(int page, int field) {
    kit::WDialogSelect(page);
    int back = 0, fore = 0;
    kit::WDialogGetColour(field, back, fore);
    kit::WDialogSelect(dialog_preferences);
    return back;
  }
  static int state(int page, int field) {
    kit::WDialogSelect(page);
    const int s = kit::WDialogGetFieldState(field);
    kit::WDialogSelect(dialog_preferences);
    return s;
  }
  Preferences defaults_;
};

constexpr int red = rgb(255, 0, 0), teal = rgb(0, 128, 128), olive = rgb(128, 128, 0);

// Apply stores the working colours and styles and the values of the pages;
// a cancelled colour dialog changes nothing; the dialog stays open after
// Apply and Exit ends it.
TEST_F(PrefsDialogTest, ApplyStoresWhatThePagesHold) {
  vireo_test::load_plot("neutron.dat");
  kit::test::queue_dialog(dialog_preferences, {{1301, "One pattern"}, {1080, "4"}, {1088, "33"}}, 1059);
  kit::test::queue_colour(teal);
  kit::test::queue_dialog(dialog_preferences, {}, 1060);
  kit::test::queue_colour(-1);  // cancelled
  // Slot 2: no longer matched, a marker colour of its own; slot 1 line red.
  kit::test::queue_dialog(dialog_preferences, {{1117, "0"}, {1205, "4"}, {1209, "3"}, {1214, "5"}}, 1200);
  kit::test::queue_colour(olive);
  kit::test::queue_dialog(dialog_preferences, {}, 1187);
  kit::test::queue_colour(red);
  kit::test::queue_dialog(dialog_preferences, {{1281, "3"}, {1484, "12"}, {1287, "Surface"}, {1222, "2"}}, 1);
  kit::test::queue_dialog(dialog_preferences, {}, 2);
  Run_Command(40033);
  EXPECT_TRUE(command_built(40033));
  EXPECT_FALSE(kit::WDialogLoaded(dialog_preferences));
  EXPECT_EQ(kit::test::pending_answers(), 0u);

  const Preferences& p = prefs();
  EXPECT_EQ(p.Back_Colour_2D, teal);
  EXPECT_EQ(p.Fore_Colour_2D, defaults_.Fore_Colour_2D);
  EXPECT_EQ(p.Title_Single.trimmed(), "One pattern");
  EXPECT_EQ(p.Title_Position, 4);
  EXPECT_EQ(p.Title_Size, 33);
  EXPECT_EQ(p.Slots[0].Line_Colour, red);
  EXPECT_EQ(p.Slots[0].Marker_Colour, red);  // matched
  EXPECT_FALSE(p.Slots[1].Match_Colour);
  EXPECT_EQ(p.Slots[1].Marker_Colour, olive);
  EXPECT_EQ(p.Slots[1].Line_Colour, defaults_.Slots[1].Line_Colour);
  EXPECT_EQ(p.Slots[1].Line_Style, 2);  // menu position 4
  EXPECT_EQ(p.Slots[1].Line_Pitch, 3);
  EXPECT_EQ(p.Slots[1].Marker_Kind, 5);
  EXPECT_TRUE(p.Slots[2].Match_Colour);
  EXPECT_EQ(p.Contour_Kind, 3);
  EXPECT_EQ(p.Contour_Levels, 12);
  EXPECT_EQ(p.Title_Surface.trimmed(), "Surface");
  EXPECT_EQ(p.Surface_Kind, 2);
  // The plot was drawn again with the new background.
  bool teal_drawn = false;
  for (const auto& l : draw::dump_lines(draw::list_of_window(0))) teal_drawn |= l.find("0,128,128") != std::string::npos;
  EXPECT_TRUE(teal_drawn);
}

// Leaving by Exit or by a close request discards the edits; only the two
// environment boxes take effect at once.
TEST_F(PrefsDialogTest, ExitAndCloseChangeNothingButTheEnvironmentBoxes) {
  for (bool by_frame : {false, true}) {
    SCOPED_TRACE(by_frame ? "closed" : "exit");
    Set_Default_Preferences();
    kit::test::queue_dialog(dialog_preferences, {{1235, "1"}, {1236, "0"}, {1283, "Other"}, {1189, "2"}}, 1078);
    kit::test::queue_colour(teal);
    if (by_frame) {
      kit::test::set_failure_hook([](const std::string&) {});  // no answer left: the kit closes it
    } else {
      kit::test::queue_dialog(dialog_preferences, {}, 2);
    }
    Run_Command(40033);
    kit::test::set_failure_hook(kit::test::throwing_failure_hook);
    Preferences expected = defaults_;
    expected.Always_Save_Context = true;
    expected.Use_Internal_Editor = false;
    EXPECT_EQ(prefs(), expected);
    EXPECT_FALSE(kit::WDialogLoaded(dialog_preferences));
  }
}

// "Save global preferences" writes the settings as they stand, not the
// edits before Apply; a file that cannot be written is said.
TEST_F(PrefsDialogTest, SaveWritesTheSettingsNotTheEdits) {
  kit::test::queue_dialog(dialog_preferences, {{1283, "Not applied"}}, 1059);
  kit::test::queue_colour(teal);
  kit::test::queue_dialog(dialog_preferences, {}, 1076);
  kit::test::queue_dialog(dialog_preferences, {}, 2);
  Run_Command(40033);
  const std::string file = settings_file_path("global");
  ASSERT_TRUE(fs::exists(file));
  prefs().Back_Colour_2D = 1;
  bool failed = true;
  std::string message;
  Read_Settings_File(file, failed, message);
  ASSERT_FALSE(failed) << message;
  EXPECT_EQ(prefs(), defaults_);

  fs::remove(file);
  fs::remove(fs::path(file).parent_path());
  std::ofstream(fs::path(file).parent_path()) << "a file where the folder should be\n";
  answer_boxes(1);
  kit::test::queue_dialog(dialog_preferences, {}, 1321);
  kit::test::queue_dialog(dialog_preferences, {}, 2);
  Run_Command(40033);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Trouble saving preferences! Check file!\rUnable to write setting file " +
                                               file + ": Not a directory"}));
  // The failed save is the run's fault: the run ends with status 1 (it
  // ended with 0 after the box).
  ASSERT_TRUE(brtl::units::write_fault().has_value());
  EXPECT_EQ(brtl::units::write_fault()->file, file);
  brtl::units::clear_write_fault();
}

// "Load local pref." reads the setting file of the current folder and
// takes effect at once; a missing file is said; an unreadable one is said
// with the reader's reason and the defaults come back.
TEST_F(PrefsDialogTest, LoadLocalPreferences) {
  answer_boxes(1);
  kit::test::queue_dialog(dialog_preferences, {}, 1393);
  kit::test::queue_dialog(dialog_preferences, {}, 2);
  Run_Command(40033);
  ASSERT_EQ(kit::test::transcript().size() > 0, true);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"ERROR: Local preferences file not found"}));
  for (const auto& e : kit::test::transcript())
    if (e.kind == kit::test::Entry::Kind::Box) {
      EXPECT_EQ(e.title, "Loading preferences file");
      EXPECT_EQ(e.icon, kit::InformationIcon);
      EXPECT_EQ(e.buttons, kit::OKOnly);
    }

  // A good local file: its values show in the pages and hold without Apply.
  prefs().Title_Multi = "From the local file";
  prefs().Contour_Granularity = 8;
  prefs().Suite_Folder = "/from/the/file";
  bool failed = true;
  std::string message;
  Write_Settings_File(failed, message, "global");
  ASSERT_FALSE(failed);
  fs::copy_file(settings_file_path("global"), folder_ / "vrio050.set");
  Set_Default_Preferences();
  kit::test::clear_transcript();
  kit::test::queue_dialog(dialog_preferences, {}, 1393);
  kit::test::queue_dialog(dialog_preferences, {}, 2);
  Run_Command(40033);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(prefs().Title_Multi.trimmed(), "From the local file");
  EXPECT_EQ(prefs().Contour_Granularity, 8);

  // A cut file: the reason, then the defaults.
  auto lines = read_lines(folder_ / "vrio050.set");
  lines.resize(10);
  {
    std::ofstream out(folder_ / "vrio050.set");
    for (const auto& l : lines) out << l << "\n";
  }
  prefs().Suite_Folder = "/opt/suite";
  kit::test::clear_transcript();
  answer_boxes(1);
  kit::test::queue_dialog(dialog_preferences, {}, 1393);
  kit::test::queue_dialog(dialog_preferences, {}, 2);
  Run_Command(40033);
  ASSERT_EQ(boxes().size(), 1u);
  const std::string box = boxes()[0];
  EXPECT_EQ(box.rfind("ERROR: Reading local preferences file.\r", 0), 0u) << box;
  EXPECT_NE(box.find("The preferences default will be restore"), std::string::npos);
  EXPECT_EQ(prefs().Title_Multi.trimmed(), "Plot multi file");
  EXPECT_EQ(prefs().Contour_Granularity, 20);
  EXPECT_EQ(prefs().Suite_Folder.trimmed(), "/from/the/file");  // program texts keep what the file gave
}

// The saturation annotation: appended, replaced, removed, and never past
// the title's 180 characters.
TEST_F(PrefsDialogTest, SaturationAnnotationStaysInsideTheTitle) {
  const std::string long_title(170, 'T');
  const std::string full(180, 'F');
  struct Case {
    std::string title;
    bool on;
    float value;
    std::string expected;
  } cases[] = {
      {"Plot 2D contour multi file", true, 5000.0f, "Plot 2D contour multi file (Saturation:   5000.0 )"},
      {"Map (Saturation:   5000.0 )", true, 12.5f, "Map (Saturation:     12.5 )"},
      {"Map (Saturation:   5000.0 )", false, 0.0f, "Map"},
      {"Map", false, 0.0f, "Map"},
      {long_title, true, 1.0f, std::string(156, 'T') + " (Saturation:      1.0 )"},
      {full, true, 1.0f, std::string(156, 'F') + " (Saturation:      1.0 )"},
      {full.substr(0, 170) + "(Saturation:", true, 2.0f, std::string(157, 'F') + "(Saturation:      2.0 )"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const std::string t = Saturation_Title(c.title, c.on, c.value);
    EXPECT_EQ(t, c.expected);
    EXPECT_LE(t.size(), 180u);
  }

  // Applying twice with the box ticked leaves one annotation, the latest.
  kit::test::queue_dialog(dialog_preferences, {{1740, "1"}, {1741, "5000"}}, 1);
  kit::test::queue_dialog(dialog_preferences, {{1741, "250"}}, 1);
  kit::test::queue_dialog(dialog_preferences, {}, 2);
  Run_Command(40033);
  EXPECT_TRUE(prefs().Saturation_On);
  EXPECT_FLOAT_EQ(prefs().Saturation_Value, 250.0f);
  EXPECT_EQ(prefs().Title_Contour.trimmed(), "Plot 2D contour multi file (Saturation:    250.0 )");
  // Unticked: the annotation goes.
  kit::test::queue_dialog(dialog_preferences, {{1740, "0"}}, 1);
  kit::test::queue_dialog(dialog_preferences, {}, 2);
  Run_Command(40033);
  EXPECT_FALSE(prefs().Saturation_On);
  EXPECT_EQ(prefs().Title_Contour.trimmed(), "Plot 2D contour multi file");
}

// The page shown first and the pages greyed out follow the graph mode.
TEST_F(PrefsDialogTest, TabFollowsTheGraphMode) {
  struct Case {
    const char* mode;
    int tab;
    bool series;
  } cases[] = {{"none", page_environment, false},  {"single", page_graph2d, false},
               {"multi_log", page_graph2d, false}, {"graph2dcontour", page_contour, true},
               {"graph3d", page_graph3d, true},    {"graph3dsurf", page_surface, true},
               {"calculation", page_environment, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    plot().Graph_Mode = c.mode;
    open_pages();
    Select_Preferences_Tab();
    int tab = 0;
    kit::WDialogGetTab(preferences_tabs, tab);
    EXPECT_EQ(tab, c.tab);
    for (int page : {page_profiles, page_prf})
      EXPECT_EQ(kit::WDialogGetTabState(preferences_tabs, page), c.series ? kit::FieldDisabled : kit::FieldEnabled);
    EXPECT_EQ(kit::WDialogGetTabState(preferences_tabs, page_graph2d), kit::FieldEnabled);
    kit::WDialogUnload(dialog_preferences);
  }
}

// A Rietveld profile file: its page comes first and names the file and its
// slot; with none the page says so.
TEST_F(PrefsDialogTest, ProfilePrfPageNamesTheShownFile) {
  open_pages();
  EXPECT_EQ(kit::test::dialog_field(page_prf, 1241), "--- No file PRF loaded --");
  EXPECT_EQ(kit::test::dialog_field(page_prf, 1240), "---");
  kit::WDialogUnload(dialog_preferences);

  Set_Plot_Mode_None();
  Open_Prf_File(vireo_test::data("pbso4_a.prf"));
  Plot_ReMake();
  ASSERT_TRUE(store().prf_profile_shown);
  open_pages();
  Select_Preferences_Tab();
  int tab = 0;
  kit::WDialogGetTab(preferences_tabs, tab);
  EXPECT_EQ(tab, page_prf);
  EXPECT_EQ(kit::test::dialog_field(page_prf, 1241), std::string(store().info(1).file_name.trimmed()));
  EXPECT_EQ(kit::test::dialog_field(page_prf, 1240), "    1");
  EXPECT_EQ(state(page_prf, 1243), kit::FieldEnabled);
  // The PRF style menus offer four entries, "Solid" to "DotDash".
  EXPECT_EQ(kit::test::dialog_field(page_prf, 1243), "1");
}

// The all-slots menus and the Match boxes of the profiles page.
TEST_F(PrefsDialogTest, ProfileSlotsAllRowAndMatch) {
  open_pages();
  // "-None-" for every slot: styles -1, pitch menus off, the All menu back
  // at "------".
  user_changes(page_profiles, 1189, 2);
  for (const Profile_Slot& s : preference_working_copies().Slots) EXPECT_EQ(s.Line_Style, -1);
  EXPECT_EQ(kit::test::dialog_field(page_profiles, 1189), "1");
  EXPECT_EQ(kit::test::dialog_field(page_profiles, 1205), "1");
  EXPECT_EQ(state(page_profiles, 1109), kit::FieldDisabled);
  EXPECT_EQ(state(page_profiles, 1190), kit::FieldDisabled);
  // DotDotDash for all: the sixth entry of every slot menu, pitches on again.
  user_changes(page_profiles, 1189, 7);
  EXPECT_EQ(preference_working_copies().Slots[11].Line_Style, 4);
  EXPECT_EQ(kit::test::dialog_field(page_profiles, 1180), "6");
  EXPECT_EQ(state(page_profiles, 1181), kit::FieldEnabled);
  user_changes(page_profiles, 1190, 4);
  EXPECT_EQ(preference_working_copies().Slots[5].Line_Pitch, 3);
  user_changes(page_profiles, 1193, 4);  // custom1 = kind 3
  EXPECT_EQ(kit::test::dialog_field(page_profiles, 1184), "3");
  EXPECT_EQ(kit::test::dialog_field(page_profiles, 1193), "1");

  // Unticking slot 1's Match changes only slot 1.
  user_changes(page_profiles, 1114, 0);
  auto& w = preference_working_copies();
  EXPECT_FALSE(w.Slots[0].Match_Colour);
  for (std::size_t k = 1; k < 12; ++k) EXPECT_TRUE(w.Slots[k].Match_Colour);
  EXPECT_EQ(state(page_profiles, 1199), kit::FieldEnabled);
  EXPECT_EQ(state(page_profiles, 1200), kit::FieldDisabled);
  // "Same color" for markers: slot 1 and the unmatched slots; lines: all,
  // and the markers of the matched slots.
  kit::test::queue_colour(olive);
  Preference_Button(1192);
  EXPECT_EQ(w.Slots[0].Marker_Colour, olive);
  EXPECT_EQ(w.Slots[1].Marker_Colour, defaults_.Slots[1].Marker_Colour);
  kit::test::queue_colour(teal);
  Preference_Button(1188);
  for (std::size_t k = 0; k < 12; ++k) EXPECT_EQ(w.Slots[k].Line_Colour, teal);
  EXPECT_EQ(w.Slots[0].Marker_Colour, olive);
  EXPECT_EQ(w.Slots[1].Marker_Colour, teal);
  EXPECT_EQ(swatch(page_profiles, 1107), teal);
  EXPECT_EQ(swatch(page_profiles, 1110), olive);
  // Ticked again: the marker takes the line colour.
  user_changes(page_profiles, 1114, 1);
  EXPECT_EQ(w.Slots[0].Marker_Colour, teal);
  EXPECT_EQ(swatch(page_profiles, 1110), teal);
  EXPECT_EQ(prefs(), defaults_);  // nothing applied
}

// Granularity, "Palette A" and the custom colours of the contour page; the
// excluded-region colour that follows the foreground.
TEST_F(PrefsDialogTest, ContourPaletteAndExcludedColour) {
  prefs().Contour_Granularity = 10;  // forced down to 8 when filled
  prefs().Contour_Levels = 70;        // forced into 3..50
  open_pages();
  EXPECT_EQ(kit::test::dialog_field(page_contour, 1442), "2");
  EXPECT_EQ(kit::test::dialog_field(page_contour, 1484), "50");
  Preference_Button(1506);
  const auto& w = preference_working_copies();
  EXPECT_EQ(w.Custom_Colours[0], rgb(255, 255, 192));
  EXPECT_EQ(w.Custom_Colours[7], rgb(255, 0, 0));
  EXPECT_EQ(w.Custom_Colours[8], defaults_.Custom_Colours[8]);
  EXPECT_EQ(swatch(page_contour, 1444 + 7), rgb(255, 0, 0));
  for (int i = 8; i < 20; ++i) {
    EXPECT_EQ(swatch(page_contour, 1444 + i), rgb(192, 192, 192));
    EXPECT_EQ(state(page_contour, 1464 + i), kit::FieldDisabled);
  }
  EXPECT_EQ(state(page_contour, 1464 + 7), kit::FieldEnabled);
  user_changes(page_contour, 1442, 5);
  EXPECT_EQ(w.Contour_Granularity, 20);
  EXPECT_EQ(state(page_contour, 1483), kit::FieldEnabled);
  EXPECT_EQ(swatch(page_contour, 1463), defaults_.Custom_Colours[19]);
  Preference_Button(1506);
  EXPECT_EQ(w.Custom_Colours[16], rgb(170, 0, 153));
  EXPECT_EQ(w.Custom_Colours[19], rgb(255, 0, 0));

  // "Match color with foreground" is on: a new foreground colours the
  // excluded regions too, even when the colour dialog was cancelled.
  kit::test::queue_colour(teal);
  Preference_Button(1060);
  EXPECT_EQ(w.Excl_Colour, teal);
  EXPECT_EQ(swatch(page_prf, 1399), teal);
  user_changes(page_prf, 1396, 0);
  EXPECT_EQ(state(page_prf, 1398), kit::FieldEnabled);
  kit::test::queue_colour(olive);
  Preference_Button(1398);
  EXPECT_EQ(w.Excl_Colour, olive);
  kit::test::queue_colour(-1);
  Preference_Button(1060);
  EXPECT_EQ(w.Excl_Colour, olive);
  EXPECT_EQ(w.Fore_Colour_2D, teal);
}

// The Select buttons of the environment page: the chosen name goes into
// its field cut to the setting's width, and Apply stores it; a cancelled
// dialog keeps the field.
TEST_F(PrefsDialogTest, EnvironmentSelectButtons) {
  const std::string exe = (folder_ / "a_rather_long_folder_name" / "jqx2k_program").string();
  fs::create_directories(folder_ / "suite");
  fs::create_directories(fs::path(exe).parent_path());
  std::ofstream(exe) << "#!/bin/sh\n";
  kit::test::queue_dialog(dialog_preferences, {}, 1564);
  kit::test::queue_file(exe);
  kit::test::queue_dialog(dialog_preferences, {}, 1237);
  kit::test::queue_file((folder_ / "suite").string());
  kit::test::queue_dialog(dialog_preferences, {}, 1646);
  kit::test::queue_file("");
  kit::test::queue_dialog(dialog_preferences, {}, 1);
  kit::test::queue_dialog(dialog_preferences, {}, 2);
  const std::string compression(prefs().Compression_Program.trimmed());
  Run_Command(40033);
  EXPECT_EQ(prefs().Refinement_Exe.trimmed(), exe.substr(0, 30));
  EXPECT_EQ(prefs().Suite_Folder.trimmed(), (folder_ / "suite").string());
  EXPECT_EQ(prefs().Compression_Program.trimmed(), compression);
  std::vector<std::string> titles;
  for (const auto& e : kit::test::transcript())
    if (e.kind == kit::test::Entry::Kind::FileDialog) titles.push_back(e.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Select Ondrel Executable file", "Select Ondrel Directory",
                                              "Select Compression program"}));

  // The internal-editor box switches the text-editor field and its button.
  open_pages();
  EXPECT_EQ(state(page_environment, 1233), kit::FieldDisabled);
  kit::WDialogSelect(page_environment);
  kit::WDialogPutCheckBox(1236, 0);
  kit::WIN_MESSAGE m;
  m.win = page_environment, m.value1 = 1236, m.value2 = 1236;
  Preference_Field_Changed(m);
  EXPECT_EQ(state(page_environment, 1233), kit::FieldEnabled);
  EXPECT_EQ(state(page_environment, 1238), kit::FieldEnabled);
  EXPECT_FALSE(prefs().Use_Internal_Editor);
  // A change message whose fields differ is not a change of the field.
  kit::WDialogSelect(page_environment);
  kit::WDialogPutCheckBox(1236, 1);
  m.value2 = 1235;
  Preference_Field_Changed(m);
  EXPECT_FALSE(prefs().Use_Internal_Editor);
}

}  // namespace
