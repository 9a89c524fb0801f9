#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTableWidget>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "draw.h"
#include "kit_fixture.h"
#include "kit_internal.h"

using kit::FieldKind;
using kit_fixture::Kit;

namespace {

// A job form: entries of every kind, a radio group of three and one of two,
// a list, a spin field, a long output field and OK/Cancel/Apply.
void register_form() {
  using F = kit::Field;
  kit::WDialogRegister({104,
                        "Job",
                        0,
                        0,
                        {F{.id = 1001, .kind = FieldKind::String, .text = "Title"},
                         F{.id = 1002, .kind = FieldKind::Integer, .text = "Cycles"},
                         F{.id = 1003, .kind = FieldKind::Real, .text = "Lambda"},
                         F{.id = 1004, .kind = FieldKind::CheckBox, .text = "Neutrons"},
                         F{.id = 1010, .kind = FieldKind::Radio, .text = "X-rays"},
                         F{.id = 1011, .kind = FieldKind::Radio, .text = "Neutrons", .group = 1010},
                         F{.id = 1012, .kind = FieldKind::Radio, .text = "Electrons", .group = 1010},
                         F{.id = 1020, .kind = FieldKind::Radio, .text = "Linear"},
                         F{.id = 1021, .kind = FieldKind::Radio, .text = "Log", .group = 1020},
                         F{.id = 1030, .kind = FieldKind::Menu, .text = "Style"},
                         F{.id = 1031, .kind = FieldKind::List, .text = "Files"},
                         F{.id = 1032, .kind = FieldKind::Spin, .text = "Points", .min = 1, .max = 50},
                         F{.id = 1033, .kind = FieldKind::Text, .text = "Output"},
                         F{.id = 1040, .kind = FieldKind::Label, .text = "Version"},
                         F{.id = 1, .kind = FieldKind::PushButton, .text = "OK"},
                         F{.id = 2, .kind = FieldKind::PushButton, .text = "Cancel"},
                         F{.id = 1050, .kind = FieldKind::PushButton, .text = "Apply"}}});
}

void register_grid() {
  kit::WDialogRegister({110,
                        "Atoms",
                        0,
                        0,
                        {kit::Field{.id = 1013,
                                    .kind = FieldKind::Grid,
                                    .columns = {{FieldKind::String, "Label"},
                                                {FieldKind::Real, "x"},
                                                {FieldKind::Integer, "Mult"},
                                                {FieldKind::CheckBox, "Refine"}},
                                    .rows = 2},
                         kit::Field{.id = 1, .kind = FieldKind::PushButton, .text = "OK"}}});
}

}  // namespace

// Typed Put and Get on each kind of field: what is put is read back, a
// number field with text that is not a number keeps the caller's value and
// sets the error code, and a call of the wrong kind is a failure.
TEST_F(Kit, TypedFieldsReadBackWhatWasPut) {
  register_form();
  kit::WDialogLoad(104);
  EXPECT_EQ(kit::WDialogSelected(), 104);
  kit::WDialogPutString(1001, "SrTiO3 template   ");
  kit::WDialogPutInteger(1002, -12);
  kit::WDialogPutReal(1003, 1.5406f);
  kit::WDialogPutCheckBox(1004, 1);
  kit::WDialogPutMenu(1030, {"Solid", "Dash", "Dot  "}, 2);
  kit::WDialogPutMenu(1031, {"a.dat", "b.dat"}, 0);
  kit::WDialogPutInteger(1032, 20);
  kit::WDialogPutString(1040, "Version: July - 2010");

  std::string s;
  int i = 0;
  float r = 0;
  kit::WDialogGetString(1001, s);
  EXPECT_EQ(s, "SrTiO3 template");
  kit::WDialogGetInteger(1002, i);
  EXPECT_EQ(i, -12);
  kit::WDialogGetReal(1003, r);
  EXPECT_EQ(r, 1.5406f);
  kit::WDialogGetString(1003, s);
  EXPECT_EQ(s, "1.5406");  // the shortest text that reads back
  kit::WDialogPutReal(1003, 0.25f, "(f9.5)");
  kit::WDialogGetString(1003, s);
  EXPECT_EQ(s, "0.25000");
  kit::WDialogGetCheckBox(1004, i);
  EXPECT_EQ(i, 1);
  kit::WDialogGetMenu(1030, i);
  EXPECT_EQ(i, 2);
  kit::WDialogGetMenuText(1030, s);
  EXPECT_EQ(s, "Dash");
  kit::WDialogGetMenu(1031, i);
  EXPECT_EQ(i, 0);
  kit::WDialogPutOption(1031, 2);
  kit::WDialogGetString(1031, s);
  EXPECT_EQ(s, "b.dat");
  kit::WDialogPutInteger(1032, 99);  // past the limit: held at it
  kit::WDialogGetInteger(1032, i);
  EXPECT_EQ(i, 50);
  kit::WDialogGetString(1040, s);
  EXPECT_EQ(s, "Version: July - 2010");

  // Text that is no number.
  for (const char* text : {"", "12a", "1.5", " - "}) {
    SCOPED_TRACE(text);
    kit::WDialogPutString(1002, text);
    i = 77;
    kit::WDialogGetInteger(1002, i);
    EXPECT_EQ(i, 77);
    EXPECT_EQ(kit::WInfoError(1), kit::ErrorBadNumber);
    EXPECT_EQ(kit::WInfoError(1), kit::ErrorNone);  // cleared by the query
  }
  kit::WDialogPutString(1003, "1.0D-3");
  kit::WDialogGetReal(1003, r);
  EXPECT_EQ(r, 1.0e-3f);
  kit::WDialogPutString(1003, "x");
  r = 5;
  kit::WDialogGetReal(1003, r);
  EXPECT_EQ(r, 5.0f);
  EXPECT_EQ(kit::WInfoError(1), kit::ErrorBadNumber);

  // Swatch colours.
  int back = 0, fore = 0;
  kit::WDialogGetColour(1040, back, fore);
  EXPECT_EQ(back, -1);
  kit::WDialogColour(1040, kit::WRGB(255, 0, 0), -1);
  kit::WDialogGetColour(1040, back, fore);
  EXPECT_EQ(back, 255);
  EXPECT_EQ(fore, -1);

  EXPECT_THROW(kit::WDialogPutCheckBox(1001, 1), kit::test::Failure);
  EXPECT_THROW(kit::WDialogGetInteger(1004, i), kit::test::Failure);
  EXPECT_THROW(kit::WDialogPutString(9999, "x"), kit::test::Failure);
  EXPECT_THROW(kit::WDialogLoad(777), kit::test::Failure);
  kit::WDialogUnload();
  EXPECT_FALSE(kit::WDialogLoaded(104));
  EXPECT_THROW(kit::WDialogPutString(1001, "x"), kit::test::Failure);
}

// Radio groups: one button on per group; the number is its place in its
// A file name is any bytes: a name that is no UTF-8 (a Latin-1 letter, a
// stray continuation byte, a cut or overlong sequence, an encoded surrogate)
// put into a field of any kind comes back byte for byte, beside real UTF-8.
TEST_F(Kit, TextsThatAreNoUtf8ComeBackByteForByte) {
  register_form();
  register_grid();
  const std::string names[] = {"job\xe9.dat",          "caf\xc3\xa9 \xe9t\xe9",    "x\x80y\xbf",
                               "cut\xe2\x82",          "over\xc0\xaf",             "sur\xed\xa0\x80",
                               "four \xf0\x9f\x98\x80", "\xff\xfe", "tail\xf0\x9f\x98"};
  kit::WDialogLoad(104);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::string s;
    kit::WDialogPutString(1001, name);
    kit::WDialogGetString(1001, s);
    EXPECT_EQ(s, name);
    kit::WDialogPutString(1033, name);
    kit::WDialogGetString(1033, s);
    EXPECT_EQ(s, name);
    kit::WDialogPutMenu(1031, {"a.dat", name}, 2);
    kit::WDialogGetString(1031, s);
    EXPECT_EQ(s, name);
    kit::WDialogPutMenu(1030, {name, "b"}, 1);
    kit::WDialogGetMenuText(1030, s);
    EXPECT_EQ(s, name);
  }
  kit::WDialogUnload();
  kit::WDialogLoad(110);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::string s;
    kit::WGridPutCellString(1013, 1, 2, name);
    kit::WGridGetCellString(1013, 1, 2, s);
    EXPECT_EQ(s, name);
  }
  kit::WDialogUnload();
}

// group, and groups do not touch each other.
TEST_F(Kit, RadioGroupsGiveThePlaceOfTheButtonThatIsOn) {
  register_form();
  kit::WDialogLoad(104);
  int n = -1;
  kit::WDialogGetRadioButton(1010, n);
  EXPECT_EQ(n, 0);
  kit::WDialogPutRadioButton(1012);
  kit::WDialogPutRadioButton(1021);
  kit::WDialogGetRadioButton(1010, n);
  EXPECT_EQ(n, 3);
  kit::WDialogGetRadioButton(1020, n);
  EXPECT_EQ(n, 2);
  kit::WDialogPutRadioButton(1011);
  kit::WDialogGetRadioButton(1010, n);
  EXPECT_EQ(n, 2);
  kit::WDialogGetRadioButton(1020, n);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(kit::test::dialog_field(104, 1012), "0");
}

// A modal dialog takes its queued answer: the fields are set, the button
// pressed, and the call returns with that button; the transcript keeps
// the showing and the answer with the fields.  Loaded dialogs keep their
// values from one showing to the next.
TEST_F(Kit, ModalDialogTakesItsQueuedAnswer) {
  register_form();
  kit::WDialogLoad(104);
  kit::WDialogPutString(1001, "old");
  kit::test::queue_dialog(104, {{1001, "new title"}, {1002, "3"}, {1011, "1"}, {1030, "1"}}, 1);
  kit::test::queue_dialog(104, {}, 2);
  kit::WDialogShow(-1, -1, 0, kit::Modal);
  EXPECT_EQ(kit::WInfoDialog(kit::ExitButton), 1);
  EXPECT_EQ(kit::WInfoDialog(kit::ExitButtonCommon), 1);
  std::string s;
  kit::WDialogGetString(1001, s);
  EXPECT_EQ(s, "new title");
  int n = 0;
  kit::WDialogGetRadioButton(1010, n);
  EXPECT_EQ(n, 2);
  EXPECT_FALSE(kit::WDialogShown(104));
  kit::WDialogShow(-1, -1, 0, kit::Modal);
  EXPECT_EQ(kit::WInfoDialog(kit::ExitButtonCommon), 2);
  kit::WDialogGetString(1001, s);
  EXPECT_EQ(s, "new title");

  const auto shown = lines_with("dialog 104");
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].substr(0, 56), "dialog 104 title=\"Job\" show=modal fields: 1001=\"old\" 100");
  const auto answered = lines_with("answer dialog=104");
  ASSERT_EQ(answered.size(), 2u);
  EXPECT_NE(answered[0].find("press=1 fields: 1001=\"new title\" 1002=\"3\""), std::string::npos);
  EXPECT_NE(answered[0].find("1010=\"0\" 1011=\"1\" 1012=\"0\""), std::string::npos);

  // No answer: a failure, and the dialog counts as cancelled.
  EXPECT_THROW(kit::WDialogShow(-1, -1, 0, kit::Modal), kit::test::Failure);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

// Dialogs accepted without a queued answer: ended by their first push
// button with the values put into them, a queued answer still taken first,
// and past the count a missing answer is a failure again.
TEST_F(Kit, UnansweredDialogsAreAcceptedByTheirFirstButtonWhenAsked) {
  register_form();
  kit::WDialogLoad(104);
  kit::WDialogPutString(1001, "proposed");
  kit::test::accept_unanswered_dialogs(2);
  kit::test::queue_dialog(104, {}, 1050);
  kit::WDialogShow(-1, -1, 0, kit::Modal);
  EXPECT_EQ(kit::WInfoDialog(kit::ExitButton), 1050);
  kit::WDialogShow(-1, -1, 0, kit::Modal);
  EXPECT_EQ(kit::WInfoDialog(kit::ExitButton), 1);
  std::string s;
  kit::WDialogGetString(1001, s);
  EXPECT_EQ(s, "proposed");
  kit::WDialogShow(-1, -1, 0, kit::Modal);
  EXPECT_EQ(kit::WInfoDialog(kit::ExitButton), 1);
  const auto answered = lines_with("answer dialog=104");
  ASSERT_EQ(answered.size(), 3u);
  EXPECT_EQ(answered[2].rfind("answer dialog=104 press=1 fields: 1001=\"proposed\"", 0), 0u) << answered[2];
  EXPECT_THROW(kit::WDialogShow(-1, -1, 0, kit::Modal), kit::test::Failure);
}

// A program that a queued run starts (Plover's Vireo-2006) inherits an
// empty queue and no transcript: it plays none of the run's answers (they
// once saved its buffer over the run's job file) and writes over none of
// its transcript.
TEST_F(Kit, AProgramStartedByAQueuedRunTakesNoneOfItsQueueOrTranscript) {
  { std::ofstream q("queue.txt"); }
  setenv("BRTL_KIT_QUEUE", "queue.txt", 1);
  setenv("BRTL_KIT_TRANSCRIPT", std::filesystem::absolute("transcript.txt").c_str(), 1);
  kit::test::use_environment_queue();
  const char* queue = std::getenv("BRTL_KIT_QUEUE");
  ASSERT_NE(queue, nullptr);
  EXPECT_STREQ(queue, "-");
  EXPECT_EQ(std::getenv("BRTL_KIT_TRANSCRIPT"), nullptr);
  // the empty queue itself: nothing queued, nothing handed on
  kit::test::use_environment_queue();
  EXPECT_STREQ(std::getenv("BRTL_KIT_QUEUE"), "-");
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  unsetenv("BRTL_KIT_QUEUE");
  kit::test::set_failure_hook(kit::test::throwing_failure_hook);
}

// The queue file of a program run: dialog answers with quoted texts, file
// answers in both spellings, several files at once.
TEST_F(Kit, QueueFileCarriesDialogAndFileAnswers) {
  register_form();
  {
    std::ofstream q("queue.txt");
    q << "answer dialog 104 set 1001=\"two words\" set 1032=7 press 1050\n"
         "answer file /tmp/a.dat\n"
         "file /tmp/b.dat\n"
         "answer files /data\tx.dat\ty z.dat\n";
  }
  setenv("BRTL_KIT_QUEUE", "queue.txt", 1);
  kit::test::use_environment_queue();
  unsetenv("BRTL_KIT_QUEUE");
  kit::test::set_failure_hook(kit::test::throwing_failure_hook);
  EXPECT_EQ(kit::test::pending_answers(), 4u);

  kit::WDialogLoad(104);
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);  // returns at once; the press is a message
  EXPECT_TRUE(kit::WDialogShown(104));
  auto [itype, m] = next_message();
  EXPECT_EQ(itype, kit::PushButton);
  EXPECT_EQ(m.win, 104);
  EXPECT_EQ(m.value1, 1050);
  EXPECT_EQ(kit::test::dialog_field(104, 1001), "two words");
  EXPECT_EQ(kit::test::dialog_field(104, 1032), "7");
  std::string f;
  EXPECT_TRUE(kit::WSelectFile("Data|*.dat|", kit::PromptOn, f, "Open"));
  EXPECT_EQ(f, "/tmp/a.dat");
  EXPECT_TRUE(kit::WSelectFile("Data|*.dat|", kit::PromptOn, f, "Open"));
  EXPECT_EQ(f, "/tmp/b.dat");
  EXPECT_TRUE(kit::WSelectFile("Data|*.dat|", kit::PromptOn | kit::MultiFile, f, "Open"));
  EXPECT_EQ(f, std::string("/data\0x.dat\0y z.dat", 19));
}

// Modeless dialogs: buttons and the user's edits come as messages of the
// dialog; a disabled button sends nothing; a close by the frame hides it.
TEST_F(Kit, ModelessDialogSendsButtonsAndFieldChanges) {
  register_form();
  kit::WDialogLoad(104);
  kit::WDialogShow(-1, -1, 1001, kit::Modeless);
  EXPECT_FALSE(kit::test::press_button(104, 1001));  // not a button
  EXPECT_TRUE(kit::test::press_button(104, 1050));
  kit::WDialogFieldState(1050, kit::FieldDisabled);
  EXPECT_FALSE(kit::test::press_button(104, 1050));
  auto [itype, m] = next_message();
  EXPECT_EQ(itype, kit::PushButton);
  EXPECT_EQ(m.value1, 1050);

  // The user types into field 1001 and clicks the real OK button.
  QLineEdit* edit = nullptr;
  QPushButton* ok = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    for (QLineEdit* e : w->findChildren<QLineEdit*>())
      if (e->property("kit_field").toInt() == 1001) edit = e;
    for (QPushButton* b : w->findChildren<QPushButton*>())
      if (b->text() == "OK") ok = b;
  }
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(ok, nullptr);
  edit->setText("typed");
  emit edit->textEdited("typed");  // switched off: nothing
  kit::WMessageEnable(kit::FieldChanged, true);
  emit edit->textEdited("typed");
  kit::WDialogPutString(1001, "by the program");  // the program's own change is no message
  ok->click();
  std::tie(itype, m) = next_message();
  EXPECT_EQ(itype, kit::FieldChanged);
  EXPECT_EQ(m.win, 104);
  EXPECT_EQ(m.value1, 1001);
  std::tie(itype, m) = next_message();
  EXPECT_EQ(itype, kit::PushButton);
  EXPECT_EQ(m.value1, 1);
  EXPECT_TRUE(kit::WDialogShown(104));  // a modeless dialog stays up
  kit::WDialogHide();
  EXPECT_FALSE(kit::WDialogShown(104));
  EXPECT_TRUE(kit::WDialogLoaded(104));
}

// A long output field keeps every character; the transcript shows its start.
TEST_F(Kit, LongOutputFieldKeepsItsWholeText) {
  register_form();
  kit::WDialogLoad(104);
  std::string big;
  for (int i = 0; i < 30000; ++i) big += "line " + std::to_string(i) + "\n";
  ASSERT_GT(big.size(), 290000u);
  kit::WDialogPutString(1033, big);
  std::string back;
  kit::WDialogGetString(1033, back);
  EXPECT_EQ(back.size(), big.size());
  EXPECT_TRUE(back == big);
  kit::test::queue_dialog(104, {}, 1);
  kit::WDialogShow(-1, -1, 0, kit::Modal);
  const std::string line = lines_with("dialog 104")[0];
  EXPECT_LT(line.size(), 2000u);
  EXPECT_NE(line.find("1033=\"line 0\\nline 1\\n"), std::string::npos);
}

// Grids: row labels, typed cells, a state per cell, and deleting rows moves
// the rows below up with their labels, values and states.
TEST_F(Kit, GridCellsLabelsStatesAndRowDeletion) {
  register_grid();
  kit::WDialogLoad(110);
  EXPECT_EQ(kit::WInfoGridRows(1013), 2);
  kit::WGridRows(1013, 4);
  for (int r = 1; r <= 4; ++r) {
    kit::WGridLabelRow(1013, r, "Atom #" + std::to_string(r));
    kit::WGridPutCellString(1013, 1, r, "A" + std::to_string(r));
    kit::WGridPutCellReal(1013, 2, r, 0.125f * r, "(f9.5)");
    kit::WGridPutCellInteger(1013, 3, r, r * 2);
    kit::WGridPutCellCheckBox(1013, 4, r, r % 2);
  }
  kit::WGridStateCell(1013, 2, 3, kit::FieldDisabled);
  kit::WGridStateCell(1013, 1, 4, kit::FieldReadOnly);
  EXPECT_EQ(kit::test::dialog_field(110, 1013),
            "A1|0.12500|2|1/A2|0.25000|4|0/A3|0.37500|6|1/A4|0.50000|8|0");
  kit::WGridDeleteRows(1013, 2);
  EXPECT_EQ(kit::WInfoGridRows(1013), 3);
  EXPECT_EQ(kit::test::dialog_field(110, 1013), "A1|0.12500|2|1/A3|0.37500|6|1/A4|0.50000|8|0");
  EXPECT_EQ(kit::WGridGetStateCell(1013, 2, 2), kit::FieldDisabled);  // moved up with its row
  EXPECT_EQ(kit::WGridGetStateCell(1013, 1, 3), kit::FieldReadOnly);
  EXPECT_EQ(kit::WGridGetStateCell(1013, 2, 1), kit::FieldEnabled);
  float x = 0;
  int n = 0, check = -1;
  std::string s;
  kit::WGridGetCellReal(1013, 2, 2, x);
  EXPECT_EQ(x, 0.375f);
  kit::WGridGetCellInteger(1013, 3, 3, n);
  EXPECT_EQ(n, 8);
  kit::WGridGetCellCheckBox(1013, 4, 1, check);
  EXPECT_EQ(check, 1);
  kit::WGridGetCellString(1013, 1, 2, s);
  EXPECT_EQ(s, "A3");
  // Whole columns; a new row takes the column's state.
  kit::WGridState(1013, 4, kit::FieldDisabled);
  kit::WGridPutString(1013, 1, {"B1", "B2", "B3", "B4", "B5"});
  EXPECT_EQ(kit::WInfoGridRows(1013), 5);
  EXPECT_EQ(kit::WGridGetStateCell(1013, 4, 5), kit::FieldDisabled);
  std::vector<int> states;
  kit::WGridGetCheckBox(1013, 4, states);
  EXPECT_EQ(states, (std::vector<int>{1, 1, 0, 0, 0}));
  std::vector<float> xs;
  kit::WGridPutReal(1013, 2, {1.5f, -2.0f}, "(f6.2)");
  kit::WGridGetReal(1013, 2, xs);
  EXPECT_EQ(xs, (std::vector<float>{1.5f, -2.0f, 0.5f, 0.0f, 0.0f}));  // rows 4 and 5 are empty
  EXPECT_EQ(kit::WInfoError(1), kit::ErrorBadNumber);
  EXPECT_EQ(kit::WInfoGrid(1013, kit::GridRowsCurrent), 5);
  EXPECT_EQ(kit::WInfoGrid(1013, kit::GridColumns), 4);
  // Past the rows or columns: a failure; the output stays.
  s = "kept";
  EXPECT_THROW(kit::WGridGetCellString(1013, 1, 6, s), kit::test::Failure);
  EXPECT_THROW(kit::WGridPutCellString(1013, 5, 1, "x"), kit::test::Failure);
  EXPECT_EQ(s, "kept");
  kit::WGridDeleteRows(1013, 4, 10);  // as many as there are
  EXPECT_EQ(kit::WInfoGridRows(1013), 3);
  kit::WDialogClearField(1013);
  EXPECT_EQ(kit::WInfoGridRows(1013), 0);
}

// A dialog as the main window's content: loaded and selected with the
// window, its buttons are messages of the dialog, and it goes with the window.
TEST_F(Kit, DialogAsTheMainWindowContent) {
  register_form();
  kit::WindowOpen({.title = "Plover", .dialog = 104});
  EXPECT_EQ(kit::WDialogSelected(), 104);
  EXPECT_TRUE(kit::WDialogShown(104));
  kit::WDialogPutString(1001, "job");
  EXPECT_EQ(kit::test::dialog_field(104, 1001), "job");
  EXPECT_TRUE(kit::test::press_button(104, 1050));
  auto [itype, m] = next_message();
  EXPECT_EQ(itype, kit::PushButton);
  EXPECT_EQ(m.win, 104);
  kit::WindowClose();
  EXPECT_FALSE(kit::WDialogLoaded(104));
  EXPECT_EQ(kit::WDialogSelected(), 0);
}

// Tab pages are dialogs of their own, loaded with the dialog that holds them.
TEST_F(Kit, TabPagesAreDialogsOfTheirOwn) {
  kit::WDialogRegister({201, "Page 1", 0, 0, {kit::Field{.id = 1078, .kind = FieldKind::String, .text = "Folder"}}});
  kit::WDialogRegister({202, "Page 2", 0, 0, {kit::Field{.id = 1006, .kind = FieldKind::String, .text = "Atoms"}}});
  kit::WDialogRegister({200, "Editor", 0, 0,
                        {kit::Field{.id = 1100, .kind = FieldKind::Tabs, .tabs = {201, 202}},
                         kit::Field{.id = 1, .kind = FieldKind::PushButton, .text = "OK"}}});
  kit::WDialogLoad(200);
  kit::WDialogSelect(202);
  kit::WDialogPutString(1006, "a.atm");
  kit::WDialogSelect(200);
  kit::WDialogSetTab(1100, 202);
  int page = 0;
  kit::WDialogGetTab(1100, page);
  EXPECT_EQ(page, 202);
  kit::test::queue_dialog(200, {{1078, "/work"}}, 1);
  kit::WDialogShow(-1, -1, 0, kit::Modal);
  EXPECT_EQ(kit::test::dialog_field(201, 1078), "/work");
  EXPECT_EQ(kit::test::dialog_field(202, 1006), "a.atm");
  kit::WDialogUnload(200);
  EXPECT_FALSE(kit::WDialogLoaded(201));
  EXPECT_THROW(kit::WDialogSelect(202), kit::test::Failure);
}

// The user's changes of a grid cell, a spin field and a list come as field
// changes of their dialog; the program's own Puts do not.  A field given a
// place sits there.
TEST_F(Kit, GridCellColoursAreSetClearedAndMoveWithTheirRow) {
  register_grid();
  kit::WDialogLoad(110);
  kit::WGridRows(1013, 3);
  EXPECT_EQ(kit::WGridGetColourCell(1013, 1, 1), -1);
  kit::WGridColourCell(1013, 1, 3, kit::WRGB(255, 128, 0));
  kit::WGridColourCell(1013, 1, 2, 0);  // black is a colour, not "none"
  EXPECT_EQ(kit::WGridGetColourCell(1013, 1, 3), kit::WRGB(255, 128, 0));
  EXPECT_EQ(kit::WGridGetColourCell(1013, 1, 2), 0);
  kit::WGridDeleteRows(1013, 2);
  EXPECT_EQ(kit::WGridGetColourCell(1013, 1, 2), kit::WRGB(255, 128, 0));
  kit::WGridColourCell(1013, 1, 2, -1);
  EXPECT_EQ(kit::WGridGetColourCell(1013, 1, 2), -1);
}

TEST_F(Kit, GridCellAnswersTickCheckBoxCells) {
  register_grid();
  kit::WDialogLoad(110);
  kit::test::queue_dialog(110, {}, 0, {{1013, 4, 1, "1"}, {1013, 4, 2, "0"}, {1013, 1, 2, "Fe"}});
  kit::WDialogShow(-1, -1, 0, kit::Modeless);
  int a = -1, b = -1;
  std::string s;
  kit::WGridGetCellCheckBox(1013, 4, 1, a);
  kit::WGridGetCellCheckBox(1013, 4, 2, b);
  kit::WGridGetCellString(1013, 1, 2, s);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(s, "Fe");
}

TEST_F(Kit, UserChangesOfGridsSpinsAndListsAreFieldChanges) {
  register_grid();
  kit::WDialogRegister({120, "Placed", 300, 200,
                        {kit::Field{.id = 1200, .kind = FieldKind::Spin, .x = 10, .y = 20, .width = 80, .height = 24,
                                    .max = 9},
                         kit::Field{.id = 1201, .kind = FieldKind::List}}});
  kit::WMessageEnable(kit::FieldChanged, true);
  kit::WDialogLoad(110);
  kit::WDialogShow(-1, -1, 0, kit::Modeless);
  kit::WGridPutCellString(1013, 1, 1, "by the program");
  kit::WDialogLoad(120);
  kit::WDialogPutMenu(1201, {"a", "b"}, 1);
  kit::WDialogPutInteger(1200, 3);
  kit::WDialogShow(-1, -1, 0, kit::Modeless);

  QTableWidget* grid = nullptr;
  QSpinBox* spin = nullptr;
  QListWidget* list = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* g = w->findChild<QTableWidget*>()) grid = g;
    if (auto* s = w->findChild<QSpinBox*>()) spin = s;
    if (auto* l = w->findChild<QListWidget*>()) list = l;
  }
  ASSERT_TRUE(grid && spin && list);
  EXPECT_EQ(spin->geometry(), QRect(10, 20, 80, 24));
  grid->item(1, 0)->setText("typed");  // as the user's edit ends
  spin->setValue(5);
  list->setCurrentRow(1);
  std::vector<std::pair<int, int>> changes;
  for (int i = 0; i < 3; ++i) {
    auto [itype, m] = next_message();
    EXPECT_EQ(itype, kit::FieldChanged);
    changes.emplace_back(m.win, m.value1);
  }
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{110, 1013}, {120, 1200}, {120, 1201}}));
  EXPECT_EQ(kit::test::dialog_field(110, 1013), "by the program|||0/typed|||0");
}

// The polled loop of a grid dialog: each queued answer types cells and
// presses one button; messages of others are dropped; the loop ends on the
// button the program stops at.  A cell read that finds no number names the
// cell.
TEST_F(Kit, GridDialogLoopTakesOneAnswerPerButton) {
  register_grid();
  {
    std::ofstream q("queue.txt");
    q << "answer dialog 110 grid col=2 row=2 \"1.5406\" press 1050\n"
         "answer dialog 110 grid 1013 col=2 row=1 abc press 1\n";
  }
  setenv("BRTL_KIT_QUEUE", "queue.txt", 1);
  kit::test::use_environment_queue();
  unsetenv("BRTL_KIT_QUEUE");
  kit::test::set_failure_hook(kit::test::throwing_failure_hook);
  kit::WDialogLoad(110);
  kit::WGridPutCellReal(1013, 2, 1, 0.5f);
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  // Something else in the queue before the first button: dropped.
  kit::WIN_MESSAGE other;
  other.win = 0;
  other.value1 = 40014;
  kit::test::post_message(kit::MenuSelect, other);
  EXPECT_EQ(kit::WDialogWaitButton(110), 1050);
  float x = 0;
  kit::WGridGetCellReal(1013, 2, 2, x);
  EXPECT_FLOAT_EQ(x, 1.5406f);
  EXPECT_EQ(kit::WDialogWaitButton(110), 1);
  x = 7;
  kit::WGridGetCellReal(1013, 2, 1, x);
  EXPECT_EQ(x, 7.0f);  // not a number: unchanged
  EXPECT_EQ(kit::WInfoError(), kit::ErrorBadNumber);
  int f = 0, c = 0, r = 0;
  ASSERT_TRUE(kit::WInfoGridBadCell(f, c, r));
  EXPECT_EQ(std::vector<int>({f, c, r}), std::vector<int>({1013, 2, 1}));
  EXPECT_FALSE(kit::WInfoGridBadCell(f, c, r));
  const auto answered = lines_with("answer dialog=110");
  ASSERT_EQ(answered.size(), 2u);
  EXPECT_NE(answered[0].find("press=1050"), std::string::npos);
  // No answer left: a failure, and the loop ends as Cancel.
  EXPECT_THROW(kit::WDialogWaitButton(110), kit::test::Failure);
}

// The own loop of a semi-modeless dialog with tab pages: each queued answer
// is what the user does when nothing is waiting; its changed values (a page's
// check box and menu) come as field changes of their page, an unchanged one
// not at all; a disabled page greys out its tab.  No answer left ends the
// loop with a close request.
TEST_F(Kit, SemiModelessLoopTakesAnswersAsTheUsersEdits) {
  kit::WDialogRegister({211, "Lines", 0, 0,
                        {kit::Field{.id = 1114, .kind = FieldKind::CheckBox, .text = "Match"},
                         kit::Field{.id = 1108, .kind = FieldKind::Menu, .text = "Style"}}});
  kit::WDialogRegister({212, "Titles", 0, 0, {kit::Field{.id = 1286, .kind = FieldKind::String, .text = "Title"}}});
  kit::WDialogRegister({210, "Preferences", 0, 0,
                        {kit::Field{.id = 1075, .kind = FieldKind::Tabs, .tabs = {211, 212}},
                         kit::Field{.id = 1, .kind = FieldKind::PushButton, .text = "Apply"},
                         kit::Field{.id = 2, .kind = FieldKind::PushButton, .text = "Exit"}}});
  kit::WDialogLoad(210);
  kit::WDialogSelect(211);
  kit::WDialogPutMenu(1108, {"-None-", "Solid", "Dotted"}, 2);
  kit::WDialogSelect(210);
  EXPECT_EQ(kit::WDialogGetTabState(1075, 212), kit::FieldEnabled);
  kit::WDialogTabState(1075, 212, kit::FieldDisabled);
  EXPECT_EQ(kit::WDialogGetTabState(1075, 212), kit::FieldDisabled);
  EXPECT_THROW(kit::WDialogTabState(1, 212, kit::FieldEnabled), kit::test::Failure);

  kit::test::queue_dialog(210, {{1114, "1"}, {1108, "2"}}, 0);  // the menu keeps its entry: no change
  kit::test::queue_dialog(210, {{1108, "1"}, {1286, "Map"}}, 1);
  kit::WMessageEnable(kit::FieldChanged, true);
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  std::vector<std::tuple<int, int, int, int>> seen;
  for (int i = 0; i < 4; ++i) {
    int itype = 0;
    kit::WIN_MESSAGE m;
    kit::WDialogMessage(210, itype, m);
    seen.emplace_back(itype, m.win, m.value1, m.value2);
  }
  EXPECT_EQ(seen, (std::vector<std::tuple<int, int, int, int>>{{kit::FieldChanged, 211, 1114, 1114},
                                                               {kit::FieldChanged, 211, 1108, 1108},
                                                               {kit::FieldChanged, 212, 1286, 1286},
                                                               {kit::PushButton, 210, 1, 0}}));
  EXPECT_EQ(kit::test::dialog_field(212, 1286), "Map");
  int itype = 0;
  kit::WIN_MESSAGE m;
  EXPECT_THROW(kit::WDialogMessage(210, itype, m), kit::test::Failure);
  kit::test::set_failure_hook([](const std::string&) {});
  kit::WDialogMessage(210, itype, m);
  EXPECT_EQ(itype, kit::CloseRequest);
  EXPECT_EQ(m.win, 210);
}

// A tree: items under their parents in the order added, the selected
// item's identifier as the value of answers and of the transcript, and the
// refusals of a repeated identifier and an unknown parent.
TEST_F(Kit, TreeItemsSelectionAndAnswers) {
  kit::WDialogRegister({115,
                        "Regions",
                        0,
                        0,
                        {kit::Field{.id = 1319, .kind = FieldKind::Tree},
                         kit::Field{.id = 1322, .kind = FieldKind::PushButton, .text = "Delete"},
                         kit::Field{.id = 1, .kind = FieldKind::PushButton, .text = "Return"}}});
  kit::WDialogLoad(115);
  kit::WDialogTreeAdd(1319, 0, 1000, "a.dat");
  kit::WDialogTreeAdd(1319, 0, 2000, "b.dat   ");
  kit::WDialogTreeAdd(1319, 1000, 1001, "( 1) region");
  kit::WDialogTreeAdd(1319, 2000, 2101, "No excluded regions");
  kit::WDialogTreeAdd(1319, 1000, 1002, "( 2) region");
  const auto items = kit::WDialogGetTreeItems(1319);
  ASSERT_EQ(items.size(), 5u);
  const int want[][2] = {{1000, 0}, {1001, 1000}, {1002, 1000}, {2000, 0}, {2101, 2000}};
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].item, want[i][0]);
    EXPECT_EQ(items[i].parent, want[i][1]);
  }
  EXPECT_EQ(items[3].text, "b.dat");
  int sel = -1;
  kit::WDialogGetTreeSelected(1319, sel);
  EXPECT_EQ(sel, 0);
  kit::WDialogPutTreeSelected(1319, 1002);
  kit::WDialogGetTreeSelected(1319, sel);
  EXPECT_EQ(sel, 1002);
  EXPECT_THROW(kit::WDialogTreeAdd(1319, 0, 1002, "again"), kit::test::Failure);
  EXPECT_THROW(kit::WDialogTreeAdd(1319, 7, 3000, "orphan"), kit::test::Failure);
  EXPECT_EQ(kit::WDialogGetTreeItems(1319).size(), 5u);

  // The user picks an item and presses Delete: a field change, the button,
  // and the answer in the transcript by the item's identifier.
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  kit::test::queue_dialog(115, {{1319, "2101"}}, 1322);
  EXPECT_EQ(kit::WDialogWaitButton(115), 1322);
  kit::WDialogSelect(115);
  kit::WDialogGetTreeSelected(1319, sel);
  EXPECT_EQ(sel, 2101);
  const auto lines = kit::test::transcript_lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "answer dialog=115 press=1322 fields: 1319=\"2101\""), lines.end());
  kit::WDialogClearField(1319);
  EXPECT_TRUE(kit::WDialogGetTreeItems(1319).empty());
  kit::WDialogGetTreeSelected(1319, sel);
  EXPECT_EQ(sel, 0);
}

// A dialog as a pane of a child window: the drawing area keeps the rest of
// the window, the dialog's buttons are its own messages, and it goes with
// the window.
TEST_F(Kit, DialogAsAPaneOfAChildWindow) {
  register_form();
  kit::WindowOpen({.title = "Plover"});
  int child = -1;
  kit::WindowOpenChild(child, {.width = 900, .height = 500, .title = "Pane", .dialog = 104});
  ASSERT_GT(child, 0);
  EXPECT_EQ(kit::WDialogSelected(), 104);
  EXPECT_TRUE(kit::WDialogShown(104));
  EXPECT_TRUE(kit::test::press_button(104, 1050));
  auto [itype, m] = next_message();
  EXPECT_EQ(itype, kit::PushButton);
  EXPECT_EQ(m.win, 104);
  draw::select_window(child);
  EXPECT_GT(draw::target_width(), 0);
  EXPECT_LT(draw::target_width(), 900);  // the pane takes its share
  kit::WindowCloseChild(child);
  EXPECT_FALSE(kit::WDialogLoaded(104));
  kit::WindowClose();
}

// A queue file drives a window's pane as the user does, in turn with the
// menu choices: the typed values come as field changes of the pane and the
// press as its button, after the command queued before them; a disabled
// field or button takes nothing, and a line for a dialog not shown is
// dropped when its turn comes.
TEST_F(Kit, QueueFileActsOnAPaneInTurnWithCommands) {
  register_form();
  {
    std::ofstream q("queue.txt");
    q << "command 40001\n"
         "dialog 104 set 1001=\"two words\" set 1030=2 press 1050\n"
         "dialog 104 set 1002=7 press 2\n"
         "dialog 999 press 1\n"
         "command 40002\n";
  }
  kit::WindowOpen({.title = "Plover"});
  int child = -1;
  kit::WindowOpenChild(child, {.width = 900, .height = 500, .title = "Pane", .dialog = 104});
  ASSERT_GT(child, 0);
  kit::WDialogSelect(104);
  kit::WDialogPutMenu(1030, {"Lines", "Dots"}, 1);
  kit::WDialogPutString(1001, "old");
  kit::WDialogFieldState(1002, kit::FieldDisabled);
  kit::WDialogFieldState(2, kit::FieldDisabled);
  kit::WMessageEnable(kit::FieldChanged, true);
  setenv("BRTL_KIT_QUEUE", "queue.txt", 1);
  kit::test::use_environment_queue();
  unsetenv("BRTL_KIT_QUEUE");
  kit::test::set_failure_hook(kit::test::throwing_failure_hook);

  std::vector<std::string> got;
  for (int n = 0; n < 5; ++n) {
    auto [itype, m] = next_message();
    got.push_back(std::to_string(itype) + ":" + std::to_string(m.win) + ":" + std::to_string(m.value1));
  }
  const std::vector<std::string> want = {
      std::to_string(kit::MenuSelect) + ":0:40001",
      std::to_string(kit::FieldChanged) + ":104:1001",
      std::to_string(kit::FieldChanged) + ":104:1030",
      std::to_string(kit::PushButton) + ":104:1050",
      std::to_string(kit::MenuSelect) + ":0:40002",
  };
  EXPECT_EQ(got, want);
  EXPECT_THROW(next_message(), kit::test::Failure);  // nothing is left
  EXPECT_EQ(kit::test::dialog_field(104, 1001), "two words");
  EXPECT_EQ(kit::test::dialog_field(104, 1030), "2");
  EXPECT_EQ(kit::test::dialog_field(104, 1002), "");  // disabled: not typed into
  kit::WindowCloseChild(child);
  kit::WindowClose();
}

namespace {

using kit_fixture::Kit;

// A Browse button marked to sit beside its field is on that field's row
// (not in the row of buttons at the bottom), and Enter typed in a field
// presses OK (id 1), not the first push button of the table.
TEST_F(Kit, ABrowseBesideItsFieldAndEnterTakesOk) {
  kit::DialogResource d{.id = 131, .title = "Settings"};
  d.fields = {kit::Field{.id = 1001, .kind = kit::FieldKind::String, .text = "Editor:"},
              kit::Field{.id = 1040, .kind = kit::FieldKind::PushButton, .text = "Browse", .beside = true},
              kit::Field{.id = 1002, .kind = kit::FieldKind::String, .text = "Browser:"},
              kit::Field{.id = 1041, .kind = kit::FieldKind::PushButton, .text = "Browse", .beside = true},
              kit::Field{.id = 1, .kind = kit::FieldKind::PushButton, .text = "OK"},
              kit::Field{.id = 2, .kind = kit::FieldKind::PushButton, .text = "Cancel"}};
  kit::WDialogRegister(d);
  kit::WDialogLoad(131);
  kit::WDialogShow(-1, -1, 0, kit::Modeless);
  QWidget* editor = kit::detail::dialog_field_widget(131, 1001);
  QWidget* browser = kit::detail::dialog_field_widget(131, 1002);
  QWidget* browse1 = kit::detail::dialog_field_widget(131, 1040);
  QWidget* browse2 = kit::detail::dialog_field_widget(131, 1041);
  QWidget* ok = kit::detail::dialog_field_widget(131, 1);
  ASSERT_TRUE(editor && browser && browse1 && browse2 && ok);
  auto middle = [](QWidget* w) { return w->mapTo(w->window(), w->rect().center()); };
  EXPECT_NEAR(middle(browse1).y(), middle(editor).y(), 4);
  EXPECT_NEAR(middle(browse2).y(), middle(browser).y(), 4);
  EXPECT_GT(middle(browse1).x(), middle(editor).x());
  EXPECT_GT(middle(ok).y(), middle(browse2).y() + 4);  // OK stays in the bottom row
  // Enter in the first field.
  kit::detail::pump(false);
  kit::detail::state().queue.clear();
  editor->setFocus();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(editor, &press);
  auto [itype, m] = next_message();
  EXPECT_EQ(itype, kit::PushButton);
  EXPECT_EQ(m.value1, 1);
  EXPECT_EQ(m.win, 131);
}

}  // namespace

namespace {

// A placed field marked fill reaches the right and bottom edges of its
// window's dialog at every size, never less than its own; the others stay.
TEST_F(Kit, AFillFieldReachesTheEdgesOfItsDialogAsTheWindowIsSized) {
  using F = kit::Field;
  kit::WDialogRegister({160, "Fill", 300, 200,
                        {F{.id = 1, .kind = FieldKind::Label, .text = "Top", .x = 0, .y = 0, .width = 100, .height = 20},
                         F{.id = 2, .kind = FieldKind::Label, .x = 0, .y = 30, .width = 300, .height = 170, .fill = true}}});
  kit::WindowOpen({.width = 300, .height = 200, .title = "Fill", .dialog = 160});
  QWidget* area = nullptr;
  QWidget* top = nullptr;
  for (QWidget* t : QApplication::topLevelWidgets())
    for (QWidget* w : t->findChildren<QWidget*>())
      if (w->property("kit_dialog").toInt() == 160) (w->property("kit_field").toInt() == 2 ? area : top) = w;
  ASSERT_NE(area, nullptr);
  ASSERT_NE(top, nullptr);
  for (const QSize size : {QSize(900, 600), QSize(500, 700), QSize(200, 100)}) {
    area->window()->resize(size);
    QCoreApplication::processEvents();
    const QWidget* body = area->parentWidget();
    EXPECT_EQ(area->geometry(), QRect(0, 30, std::max(300, body->width()), std::max(170, body->height() - 30)))
        << size.width() << "x" << size.height();
    EXPECT_GE(body->width(), 300);
    if (size.width() == 900) EXPECT_GE(area->width(), 850);
    EXPECT_EQ(top->geometry(), QRect(0, 0, 100, 20));
  }
  kit::WindowClose();
}

}  // namespace
