#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QString>
#include <filesystem>
#include <fstream>

#include "brtl_env.h"
#include "brtl_test_run.h"
#include "kit_fixture.h"
#include "kit_internal.h"

using kit_fixture::Kit;
namespace fs = std::filesystem;

namespace {

void touch(const fs::path& p) { std::ofstream(p) << "x\n"; }

constexpr const char* Patterns = "Pattern files|*.dat; *.xy|All files|*.*|";

}  // namespace

// What the file dialog hands back for each kind of answer and flag set.
TEST_F(Kit, FileDialogAnswersByFlags) {
  fs::create_directory("data");
  touch("data/a.dat");
  touch("data/b.xy");
  const std::string here = fs::current_path().string();
  struct Case {
    int flags;
    std::string answer;   // queued
    bool confirmed;
    std::string result;   // relative to the test folder
  };
  const Case cases[] = {
      {kit::MustExist, "data/a.dat", true, "data/a.dat"},
      {kit::MustExist, "data/none.dat", false, ""},           // refused
      {0, "data/none.dat", false, ""},                        // an open dialog wants a file
      {kit::PromptOn, "data/new.dat", true, "data/new.dat"},  // unless the name may be new
      {kit::MustExist, "data", false, ""},                    // a folder is no file
      {kit::SaveDialog | kit::AppendExt, "data/out", true, "data/out.dat"},
      {kit::SaveDialog | kit::AppendExt, "data/out.txt", true, "data/out.txt"},
      {kit::SaveDialog, "data/out", true, "data/out"},
      {kit::MustExist, "", false, ""},                        // cancelled
      {kit::MultiFile, "data/a.dat", true, "data/a.dat"},     // one file: its path
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer + " flags " + std::to_string(c.flags));
    kit::test::queue_file(c.answer);
    std::string file = "proposed.dat";
    EXPECT_EQ(kit::WSelectFile(Patterns, c.flags, file, "Open pattern"), c.confirmed);
    EXPECT_EQ(kit::WInfoDialog(kit::ExitButtonCommon), c.confirmed ? 1 : 2);
    EXPECT_EQ(file, c.confirmed ? (fs::path(here) / c.result).string() : "proposed.dat");
  }
  EXPECT_EQ(fs::current_path().string(), here);  // no DirChange among them
  EXPECT_EQ(lines_with("file ").front(),
            "file title=\"Open pattern\" folder=\"\" filter=\"" + std::string(Patterns) + "\" chosen=\"" + here +
                "/data/a.dat\"");
}

// Several files come back as the folder and NUL-separated names; a missing
// one refuses the whole answer.  DirChange moves the current folder.
// Qt's own dialogs show a name that is no UTF-8 with U+FFFD in the place of
// each such byte and give it back so: the file chosen is the one on the
// disk, in a folder and as the folder itself, and a new name is kept.
TEST_F(Kit, AFileQtChoseByAShownNameIsTheOneOnTheDisk) {
  const fs::path here = fs::current_path();
  fs::create_directory("r\xe9sultats");
  touch("r\xe9sultats/caf\xe9.dat");
  touch("r\xe9sultats/plain.dat");
  const QString bad = QString::fromUtf8("\xef\xbf\xbd");  // what Qt shows for a byte that is no UTF-8
  struct Case {
    QString shown;
    std::string file;
  } cases[] = {
      {QString::fromStdString(here.string()) + "/r" + bad + "sultats/caf" + bad + ".dat",
       (here / "r\xe9sultats/caf\xe9.dat").string()},
      {"r" + bad + "sultats/plain.dat", "r\xe9sultats/plain.dat"},
      {"r" + bad + "sultats", "r\xe9sultats"},
      {"r" + bad + "sultats/new" + bad + ".dat", "r\xe9sultats/new\xef\xbf\xbd.dat"},
      {"plain/none.dat", "plain/none.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(kit::detail::chosen_file(c.shown), c.file);
  }
}

TEST_F(Kit, SeveralFilesAndTheFolderChange) {
  fs::create_directory("data");
  touch("data/a.dat");
  touch("data/b c.dat");
  const fs::path here = fs::current_path();
  kit::test::queue_files((here / "data").string(), {"a.dat", "b c.dat"});
  kit::test::queue_files((here / "data").string(), {"a.dat", "gone.dat"});
  kit::test::queue_files((here / "data").string(), {"a.dat", "b c.dat"});  // without MultiFile
  std::string file;
  ASSERT_TRUE(kit::WSelectFile(Patterns, kit::MultiFile | kit::MustExist | kit::DirChange, file, "Open"));
  EXPECT_EQ(file, (here / "data").string() + std::string("\0a.dat\0b c.dat", 14));
  EXPECT_EQ(fs::current_path(), here / "data");
  fs::current_path(here);
  EXPECT_FALSE(kit::WSelectFile(Patterns, kit::MultiFile | kit::MustExist, file, "Open"));
  EXPECT_FALSE(kit::WSelectFile(Patterns, kit::MustExist, file, "Open"));
  kit::test::queue_files("data/", {"a.dat", "b c.dat"});  // a relative folder comes back whole
  ASSERT_TRUE(kit::WSelectFile(Patterns, kit::MultiFile, file, "Open"));
  EXPECT_EQ(file, (here / "data").string() + std::string("\0a.dat\0b c.dat", 14));
  EXPECT_NE(lines_with("file ")[0].find("chosen=\"" + (here / "data").string() + "\\0a.dat\\0b c.dat\""),
            std::string::npos);

  // The proposed name gives the start folder of the dialog.
  kit::test::queue_file("data/a.dat");
  file = (here / "data" / "a.dat").string();
  ASSERT_TRUE(kit::WSelectFile(Patterns, kit::MustExist | kit::DirChange, file, "Open"));
  EXPECT_EQ(fs::current_path(), here / "data");
  fs::current_path(here);
  EXPECT_NE(lines_with("file ").back().find("folder=\"" + (here / "data").string() + "\""), std::string::npos);
  // No answer queued: a failure, counted as cancelled.
  EXPECT_THROW(kit::WSelectFile(Patterns, 0, file, "Open"), kit::test::Failure);
}

TEST_F(Kit, FolderDialog) {
  fs::create_directory("work");
  touch("plain.txt");
  const fs::path here = fs::current_path();
  kit::test::queue_file("work");
  kit::test::queue_file("plain.txt");  // not a folder: refused
  kit::test::queue_file("");
  kit::test::queue_file((here / "work").string() + "/");
  std::string folder = "start";
  ASSERT_TRUE(kit::WSelectDir(0, folder, "Select Working Directory"));
  EXPECT_EQ(folder, (here / "work").string());
  EXPECT_EQ(fs::current_path(), here);
  EXPECT_FALSE(kit::WSelectDir(0, folder, "Select"));
  EXPECT_FALSE(kit::WSelectDir(0, folder, "Select"));
  EXPECT_EQ(kit::WInfoDialog(kit::ExitButtonCommon), 2);
  EXPECT_EQ(folder, (here / "work").string());
  ASSERT_TRUE(kit::WSelectDir(kit::DirChangeCurrent, folder, "Select"));
  EXPECT_EQ(folder, (here / "work").string());  // no closing separator
  EXPECT_EQ(fs::current_path(), here / "work");
}

TEST_F(Kit, CountsTheFilesOfAFolderByPattern) {
  fs::create_directories("d/sub.prf");
  for (const char* n : {"a.prf", "b.prf", "c.qfw", "A.PRF", ".hidden.prf", "x.prf.bak"}) touch(fs::path("d") / n);
  struct Case {
    const char* folder;
    const char* pattern;
    int count;
  };
  const Case cases[] = {
      {"d", "*.prf", 3},  // A.PRF too; not the folder sub.prf, not the hidden one
      {"d", "*.PRF", 3}, {"d", "*.Prf", 3},
      {"d", "*.qfw", 1}, {"d", "*", 5},     {"d/", "?.prf", 3},
      {"d", "*.xyz", 0}, {"gone", "*", 0},  {"", "*.prf", 0},  // blank: the current folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " " + c.pattern);
    EXPECT_EQ(kit::IOsDirCount(c.folder, c.pattern), c.count);
  }
  // The same files by name, sorted.
  EXPECT_EQ(kit::IOsDirList("d", "*.prf"), (std::vector<std::string>{"A.PRF", "a.prf", "b.prf"}));
  EXPECT_EQ(kit::IOsDirList("d", "*"), (std::vector<std::string>{"A.PRF", "a.prf", "b.prf", "c.qfw", "x.prf.bak"}));
  EXPECT_TRUE(kit::IOsDirList("gone", "*").empty());
}

TEST_F(Kit, CurrentFolderAndVariables) {
  const std::string here = kit::IOsDirName();
  EXPECT_EQ(here, fs::current_path().string());
  EXPECT_TRUE(kit::IOsDirMake("a/b c/d   "));
  EXPECT_TRUE(fs::is_directory("a/b c/d"));
  std::ofstream("file") << "";
  EXPECT_FALSE(kit::IOsDirMake("file/sub"));
  EXPECT_TRUE(kit::IOsDirChange("a\\b c  "));  // Windows separators are taken
  EXPECT_EQ(kit::IOsDirName(), here + "/a/b c");
  EXPECT_FALSE(kit::IOsDirChange("no-such-folder"));
  EXPECT_FALSE(kit::IOsDirChange("   "));
  EXPECT_EQ(kit::IOsDirName(), here + "/a/b c");
  fs::current_path(here);
  std::ofstream("src.txt") << "new\n";
  std::ofstream("dst.txt") << "old old\n";
  EXPECT_TRUE(kit::IOsCopyFile("src.txt", "dst.txt  "));
  EXPECT_TRUE(kit::IOsCopyFile("src.txt", "a/b c/copy.txt"));
  EXPECT_TRUE(kit::IOsCopyFile("src.txt", "src.txt"));
  EXPECT_FALSE(kit::IOsCopyFile("gone.txt", "dst.txt"));
  EXPECT_FALSE(kit::IOsCopyFile("src.txt", "no-folder/x.txt"));
  std::ifstream in("dst.txt");
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "new");
  EXPECT_TRUE(fs::exists("a/b c/copy.txt"));
  EXPECT_EQ(kit::IOsDirCount(".", "dst.txt-*"), 0);  // nothing left beside it
  brtl::env::set_override("BRTL_KIT_TEST_VAR", "value");
  EXPECT_EQ(kit::IOsVariable("BRTL_KIT_TEST_VAR "), "value");
  brtl::env::set_override("BRTL_KIT_TEST_VAR", std::nullopt);
  EXPECT_EQ(kit::IOsVariable("BRTL_KIT_TEST_VAR"), "");
  brtl::env::clear_overrides();
}

// The colour chooser: packed colour numbers, queued answers, cancel keeps
// the colour.
// A copy onto a link replaces the file the link leads to; onto a device it
// writes into it (a full one: false) and never puts a file in its place; a
// folder is refused.
TEST_F(Kit, CopyFileNeverReplacesADevice) {
  namespace fs = std::filesystem;
  std::ofstream("src.txt") << "new\n";
  std::ofstream("real.txt") << "old\n";
  fs::create_symlink("real.txt", "link.txt");
  EXPECT_TRUE(kit::IOsCopyFile("src.txt", "link.txt"));
  EXPECT_TRUE(fs::is_symlink("link.txt"));
  EXPECT_EQ(brtl_test::read_file("real.txt"), "new\n");
  fs::create_directories("folder.txt");
  EXPECT_FALSE(kit::IOsCopyFile("src.txt", "folder.txt"));
  EXPECT_TRUE(fs::is_directory("folder.txt"));
  if (!brtl_test::make_full_device("full")) GTEST_SKIP() << "no device node can be made here";
  fs::create_symlink("full", "full.txt");
  for (const char* to : {"full", "full.txt"}) {
    SCOPED_TRACE(to);
    EXPECT_FALSE(kit::IOsCopyFile("src.txt", to));
    EXPECT_TRUE(fs::is_character_file("full"));
    EXPECT_TRUE(fs::is_symlink("full.txt"));
  }
  EXPECT_EQ(kit::IOsDirCount(".", "full*-*"), 0);  // nothing left beside it
}

TEST_F(Kit, ColourChooser) {
  EXPECT_EQ(kit::WRGB(255, 0, 0), 255);
  EXPECT_EQ(kit::WRGB(0, 255, 0), 65280);
  EXPECT_EQ(kit::WRGB(1, 2, 3), 1 + 2 * 256 + 3 * 65536);
  EXPECT_EQ(kit::WRGB(-5, 300, 0), 255 * 256);  // held at the limits
  int r = 0, g = 0, b = 0;
  kit::WRGBSplit(kit::WRGB(10, 20, 30), r, g, b);
  EXPECT_EQ(r * 10000 + g * 100 + b, 102030);

  {
    std::ofstream q("queue.txt");
    q << "answer colour 0 128 255\nanswer colour cancel\n";
  }
  setenv("BRTL_KIT_QUEUE", "queue.txt", 1);
  kit::test::use_environment_queue();
  unsetenv("BRTL_KIT_QUEUE");
  kit::test::set_failure_hook(kit::test::throwing_failure_hook);
  int colour = 255;
  ASSERT_TRUE(kit::WSelectColour(colour));
  EXPECT_EQ(colour, kit::WRGB(0, 128, 255));
  EXPECT_FALSE(kit::WSelectColour(colour));
  EXPECT_EQ(kit::WInfoDialog(kit::ExitButtonCommon), 2);
  EXPECT_EQ(colour, kit::WRGB(0, 128, 255));
  EXPECT_THROW(kit::WSelectColour(colour), kit::test::Failure);
  EXPECT_EQ(lines_with("colour"), (std::vector<std::string>{"colour start=255 chosen=16744448",
                                                            "colour start=16744448 chosen=-1"}));
}

// The standard dialogs the kit opens (file, folder, printer, colour), as
// large as they open on a laptop's 1366 x 768 at a scale of 1.5 and a font
// of 144 dpi, on that screen (910 x 512 at that scale): once shown each is
// on the screen with every button within it, and so again after it grows
// (the printer dialog's "Options >>").
TEST_F(Kit, StandardDialogsAreHeldOnASmallScreen) {
  kit::test::set_screen_size(910, 512);
  QFileDialog file(nullptr, "Open");
  file.setOption(QFileDialog::DontUseNativeDialog, true);
  QPrinter printer;
  QPrintDialog print(&printer);
  QColorDialog colour;
  colour.setOption(QColorDialog::DontUseNativeDialog, true);
  const std::pair<QDialog*, QSize> dialogs[] = {{&file, {1404, 926}}, {&print, {988, 836}}, {&colour, {1190, 910}}};
  const auto on_screen = [](const QDialog* d, const char* when) {
    const QRect f = d->frameGeometry();
    EXPECT_TRUE(QRect(0, 0, 910, 512).contains(f)) << d->metaObject()->className() << " " << when << ": "
                                                   << f.x() << "," << f.y() << " " << f.width() << "x" << f.height();
    for (const QPushButton* b : d->findChildren<QPushButton*>()) {
      if (!b->isVisible()) continue;
      const QRect r(b->mapTo(d, QPoint(0, 0)) + d->pos(), b->size());
      EXPECT_TRUE(QRect(0, 0, 910, 512).contains(r)) << d->metaObject()->className() << " " << when << ": button "
                                                     << b->text().toStdString();
    }
  };
  for (const auto& [d, size] : dialogs) {
    d->resize(size);
    kit::detail::hold_on_screen(d);
    d->show();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    on_screen(d, "shown");
    d->resize(size);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    on_screen(d, "grown");
    d->hide();
  }
  kit::test::set_screen_size(0, 0);
}
