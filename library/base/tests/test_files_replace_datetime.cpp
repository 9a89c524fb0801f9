#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "BRTL_String_Utilities_files.h"
#include "BRTL_String_Utilities_replace.h"
#include "brtl_datetime.h"
#include "brtl_text.h"
#include "brtl_units.h"

namespace su = BRTL_String_Utilities;
namespace u = brtl::units;

TEST(LogUnit, FirstFreeFromSevenAndExhaustion) {
  u::close_all();
  int lun = 0;
  su::get_logunit(lun);
  EXPECT_EQ(lun, 7);
  ASSERT_EQ(u::open(7, "lu7.tmp", {u::Status::Replace}), u::io_ok);
  ASSERT_EQ(u::open(8, "lu8.tmp", {u::Status::Replace}), u::io_ok);
  su::get_logunit(lun);
  EXPECT_EQ(lun, 9);
  su::get_logunit(lun);
  EXPECT_EQ(lun, 9);  // not reserved until opened
  u::close(7, true);
  su::get_logunit(lun);
  EXPECT_EQ(lun, 7);
  for (int k = 7; k <= 499; ++k) {
    if (k == 8) continue;
    ASSERT_EQ(u::open(k, "", {u::Status::Scratch}), u::io_ok) << k;
  }
  su::get_logunit(lun);
  EXPECT_EQ(lun, -1);
  u::close_all();
  std::filesystem::remove("lu8.tmp");
}

TEST(FileNames, BasenameDirnameExtension) {
  struct R { const char* name; const char* base; const char* dir; const char* ext; const char* ext_nodot; };
  const R cases[] = {
      {"C:\\data\\run1.dat", "run1.dat", "C:\\data", ".dat", "dat"},
      {"run1.dat", "run1.dat", "run1.dat", ".dat", "dat"},
      {"run1", "run1", "run1", "", ""},
      {"C:\\my.dir\\run1", "run1", "C:\\my.dir", ".dir\\run1", "dir\\run1"},  // last point of the whole name
      {"/unix/path/f.txt", "/unix/path/f.txt", "/unix/path/f.txt", ".txt", "txt"},  // only backslash separates
  };
  for (const R& c : cases) {
    std::string base(20, 'x'), dir(20, 'x'), ext(20, 'x'), ext2(20, 'x');
    std::string padded = std::string(c.name) + "     ";  // a blank-padded file name
    su::get_basename(padded, "\\", base);
    su::get_dirname(padded, dir);
    su::get_extension(padded, ext);
    su::get_extension(padded, ext2, false);
    EXPECT_EQ(base, brtl::pad(c.base, 20)) << c.name;
    EXPECT_EQ(dir, brtl::pad(c.dir, 20)) << c.name;
    EXPECT_EQ(ext, brtl::pad(c.ext, 20)) << c.name;
    EXPECT_EQ(ext2, brtl::pad(c.ext_nodot, 20)) << c.name;
  }
  std::string s(4, ' '), any;
  // Trimmed separator; the result starts one past the start of the match, so
  // a longer separator leaves its tail; cut to the declared length.
  su::get_basename("a::bcdef", ":: ", s);
  EXPECT_EQ(s, ":bcd");
  su::get_basename("a:b:c", "::", any);  // a separator that does not occur: the whole name
  EXPECT_EQ(any, "a:b:c");
  std::string t;
  su::get_extension("x.tar.gz", t, true);
  EXPECT_EQ(t, ".gz");
}

TEST(Replace, Cases) {
  struct R { const char* line; const char* search; const char* rep; const char* result; };
  const R cases[] = {
      {"a_X_b_X", "X", "Y", "a_Y_b_Y"},
      {"ab", "b", "bb", "abb"},
      {"a b", "b", "bb", "abb"},  // the blank before the occurrence is lost
      {"aaaa", "aa", "aab", "aabaab"},
      {"abc", "x", "xy", "abc"},
      {"ab cd", "ab ", "X", "Xcd"},  // the search text's trailing blank counts
      {"abcd", "ab ", "X", "abcd"},
      {"aXb", "X", "Xa", "aXab"},
      {"abb", "ab", "a", "a"},  // searched again from the start: abb -> ab -> a
      {"ab", "b", "", "a"},
  };
  for (const R& c : cases) {
    std::string line = brtl::pad(c.line, 20), warn(10, 'x');
    su::sstring_replace(line, c.search, c.rep, warn);
    EXPECT_EQ(line, brtl::pad(c.result, 20)) << c.line << " / " << c.search;
    EXPECT_EQ(warn, std::string(10, ' '));
  }
  // Growth beyond the declared length is cut.
  std::string line = "abab", warn;
  su::sstring_replace(line, "b", "XYZ", warn);
  EXPECT_EQ(line, "aXYZ");
  // Rebuilt by pieces: each step is cut before the next one trims it, so the
  // blanks of a replacement cut at the end of the line are trimmed away.
  line = "aXbX";
  su::sstring_replace(line, "X", "X  Y", warn);
  EXPECT_EQ(line, "aXbX");
}

TEST(Replace, EndsWhereRepeatedSearchWouldNot) {
  // A blank search text with an empty replacement re-creates itself in the padding.
  std::string line = brtl::pad("a b", 8), warn;
  su::sstring_replace(line, " ", "", warn);
  EXPECT_EQ(line, brtl::pad("ab", 8));
  line = "abc";
  su::sstring_replace(line, "", "x", warn);
  EXPECT_EQ(line, "abc");
}

TEST(Replace, LongPieceWarning) {
  std::string line = "Q" + std::string(1100, 'a') + "Q", warn;
  line.resize(1200, ' ');
  su::sstring_replace(line, "Q", "QQ", warn);
  EXPECT_EQ(warn, " => Warning! ... string too long to be fetch into the splitted_string");
  // The piece between the occurrences is cut to 1024 characters.
  EXPECT_EQ(brtl::trim_right(line), "QQ" + std::string(1024, 'a') + "QQ");
}

TEST(DateTime, Parts) {
  EXPECT_EQ(brtl::date_part(2026, 2, 1), "01/02/2026");
  EXPECT_EQ(brtl::date_part(2026, 12, 17), "17/12/2026");
  EXPECT_EQ(brtl::time_part(9, 5, 31, 250), "09:05:31.250");
  EXPECT_EQ(brtl::time_part(23, 59, 0, 7), "23:59:00.007");
}

TEST(DateTime, TextAndUnit) {
  std::string t30(30, ' ');
  brtl::Write_Date_Time(std::nullopt, &t30);
  EXPECT_TRUE(std::regex_match(t30, std::regex(R"(#   Date: \d\d/\d\d/\d{4}  Time: \d\d)"))) << t30;
  std::string whole;
  brtl::Write_Date_Time(std::nullopt, &whole);
  EXPECT_TRUE(std::regex_match(whole, std::regex(R"(#   Date: \d\d/\d\d/\d{4}  Time: \d\d:\d\d:\d\d\.\d{3})"))) << whole;

  ASSERT_EQ(u::open(31, "stamp.txt", {u::Status::Replace}), u::io_ok);
  brtl::Write_Date_Time(31);
  u::close(31);
  std::ifstream in("stamp.txt");
  std::string l1, l2, l3;
  std::getline(in, l1);
  std::getline(in, l2);
  EXPECT_EQ(l1, "");
  EXPECT_TRUE(std::regex_match(l2, std::regex(R"( => Date: \d\d/\d\d/\d{4}  Time: \d\d:\d\d:\d\d\.\d{3})"))) << l2;
  EXPECT_FALSE(std::getline(in, l3));
  std::filesystem::remove("stamp.txt");
}

TEST(DirectoryExists, FoldersFilesAndBlank) {
  std::filesystem::create_directories("dirx/sub");
  std::ofstream("dirx/file.txt") << "x\n";
  EXPECT_TRUE(brtl::Directory_Exists("dirx"));
  EXPECT_TRUE(brtl::Directory_Exists("dirx\\sub"));
  EXPECT_TRUE(brtl::Directory_Exists("dirx\\sub\\   "));
  EXPECT_FALSE(brtl::Directory_Exists("dirx\\file.txt"));
  EXPECT_FALSE(brtl::Directory_Exists("dirx\\nothing"));
  EXPECT_FALSE(brtl::Directory_Exists("     "));
  EXPECT_FALSE(brtl::Directory_Exists(""));
  std::filesystem::remove_all("dirx");
}
