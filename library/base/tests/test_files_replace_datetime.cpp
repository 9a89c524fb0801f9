#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <vector>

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

namespace {

// The replacement done the plain way, pass after pass over the whole line,
// as a reference for the one-pass routine.
void reference_replace(std::string& line, std::string_view str, std::string_view rep, std::string& warning) {
  const std::size_t len = line.size();
  warning.assign(warning.size(), ' ');
  if (str.empty()) return;
  if (rep.find(str) == std::string_view::npos) {
    for (std::size_t p = line.find(str); p != std::string::npos; p = line.find(str)) {
      std::string next = line.substr(0, p) + std::string(rep) +
                         std::string(brtl::trim_right(std::string_view(line).substr(p + str.size())));
      next.resize(len, ' ');
      if (next == line) break;
      line = next;
    }
    return;
  }
  std::string s(brtl::trim_right(str));
  if (s.empty()) return;
  std::string text(brtl::trim_right(line));
  std::vector<std::size_t> occ;
  for (std::size_t p = text.find(s); p != std::string::npos; p = text.find(s, p + s.size())) occ.push_back(p);
  if (occ.empty()) return;
  auto piece = [&](std::size_t from, std::size_t to) {
    if (to <= from || from >= line.size()) return std::string();
    std::string r = line.substr(from, std::min(to, line.size()) - from);
    if (r.size() > 1024) r.resize(1024);
    return std::string(brtl::trim_right(r));
  };
  for (std::size_t i = 1; i < occ.size(); ++i)
    if (occ[i] - occ[i - 1] >= 1025) brtl::assign(warning, " => Warning! ... string too long to be fetch into the splitted_string");
  std::string out;
  for (std::size_t i = 0; i < occ.size(); ++i) {
    std::size_t from = i == 0 ? 0 : occ[i - 1] + str.size();
    out = std::string(brtl::trim_right(out)) + piece(from, occ[i]) + std::string(rep);
    if (out.size() > len) out.resize(len);
  }
  out = std::string(brtl::trim_right(out)) + piece(occ.back() + str.size(), line.size());
  out.resize(len, ' ');
  line = out;
}

}  // namespace

TEST(Replace, SameAsPassAfterPassOnRandomLines) {
  // Small alphabets make occurrences, overlaps and cascades frequent.
  std::mt19937 rng(20261219);
  const std::string alphabet = "ab ";
  auto word = [&](std::size_t maxlen) {
    std::string w(rng() % (maxlen + 1), ' ');
    for (char& c : w) c = alphabet[rng() % alphabet.size()];
    return w;
  };
  for (int k = 0; k < 20000; ++k) {
    std::string line = word(24);
    line.resize(line.size() + rng() % 6, ' ');
    std::string str = word(3), rep = word(4);
    if (str.empty()) str = "a";
    std::string a = line, b = line, wa(70, '-'), wb(70, '-');
    su::sstring_replace(a, str, rep, wa);
    reference_replace(b, str, rep, wb);
    ASSERT_EQ(a, b) << "[" << line << "] [" << str << "] [" << rep << "]";
    ASSERT_EQ(wa, wb) << "[" << line << "] [" << str << "] [" << rep << "]";
  }
}

TEST(Replace, LongLineInOnePass) {
  // Double blanks of a 19 KB line: every run of blanks ends as one blank
  // (the trailing ones are the padding).  The pass-after-pass way took
  // seconds on this line.
  std::mt19937 rng(7);
  std::string line, expected;
  while (line.size() < 19000) {
    std::string w(1 + rng() % 8, 'w'), gap(1 + rng() % 6, ' ');
    line += w + gap;
    expected += w + " ";
  }
  std::string warn;
  std::string got = line;
  su::sstring_replace(got, "  ", " ", warn);
  EXPECT_EQ(got, brtl::pad(expected, line.size()));
  // Replacements that contain the searched text, over the same line.
  got = line;
  su::sstring_replace(got, "w", "ww", warn);
  std::string ref = line, rw;
  reference_replace(ref, "w", "ww", rw);
  EXPECT_EQ(got, ref);
  EXPECT_EQ(warn, rw);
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

TEST(TextLines, SplitCutAndCarriageReturns) {
  using V = std::vector<std::string>;
  EXPECT_EQ(brtl::text_lines("a\r\nbcdef\n\nlast"), (V{"a", "bcdef", "", "last"}));
  EXPECT_EQ(brtl::text_lines("abcdef\nxy\n", 3), (V{"abc", "xy"}));
  EXPECT_TRUE(brtl::text_lines("").empty());
  EXPECT_EQ(brtl::text_lines("\n"), V{""});
}

TEST(Today, DayMonthYear) {
  const std::string t = brtl::today();
  ASSERT_EQ(t.size(), 10u);
  EXPECT_EQ(t[2], '/');
  EXPECT_EQ(t[5], '/');
}
