#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BRTL_String_Utilities_keys.h"
#include "brtl_text.h"
#include "brtl_units.h"

namespace su = BRTL_String_Utilities;
namespace u = brtl::units;

namespace {

// A line list of declared length 40.
std::vector<std::string> lines(std::initializer_list<const char*> l) {
  std::vector<std::string> v;
  for (const char* s : l) v.push_back(brtl::pad(s, 40));
  return v;
}

void write_file(const char* name, const std::vector<std::string>& l) {
  std::ofstream out(name);
  for (const auto& s : l) out << s << '\n';
}

}  // namespace

TEST(KeyLookup, StrAndValueAfterKeyword) {
  auto f = lines({"! cell 1 2 3", "Title test", "  CELL 5.1 5.2 5.3 90 90 120"});
  int ini = 1;
  std::string rest(30, ' ');
  su::read_key_str(f, ini, 3, "cell", rest);
  EXPECT_EQ(brtl::trim_right(rest), "5.1 5.2 5.3 90 90 120");
  EXPECT_EQ(ini, 3);

  su::init_err_string();
  std::array<float, 8> v{};
  std::array<int, 8> iv{};
  int n = -1;
  ini = 1;
  su::read_key_value(f, ini, 3, "cell", v, iv, n);
  EXPECT_FALSE(su::err_string);
  ASSERT_EQ(n, 6);
  EXPECT_FLOAT_EQ(v[0], 5.1f);
  EXPECT_FLOAT_EQ(v[5], 120.0f);
  EXPECT_EQ(iv[5], 120);
  EXPECT_EQ(ini, 3);
}

TEST(KeyLookup, KeywordMatching) {
  int ini = 1;
  std::string rest;
  // Trailing blanks of the keyword are searched for.
  auto f = lines({"cell 5 6", "cell    7 8"});
  su::read_key_str(f, ini, 2, "cell    ", rest);
  EXPECT_EQ(ini, 2);
  EXPECT_EQ(rest, "7 8");
  // A plain substring test: subcell holds cell; the rest starts after subcell.
  auto g = lines({"subcell 2 2 2"});
  ini = 1;
  rest.clear();
  su::read_key_str(g, ini, 1, "CELL", rest);
  EXPECT_EQ(rest, "2 2 2");
  // Left-adjusting keeps the length: "  CELL" searches for "cell  ".
  rest.clear();
  su::read_key_str(g, ini, 1, "  CELL", rest);
  EXPECT_EQ(rest, "");
  // Capitals kept by read_key_str, lower case in the rest of read_key_value.
  auto h = lines({"Title My Sample"});
  ini = 1;
  rest.clear();
  su::read_key_str(h, ini, 1, "title", rest);
  EXPECT_EQ(rest, "My Sample");
  std::array<float, 4> v{};
  std::array<int, 4> iv{};
  int n = 0;
  std::string low;
  su::init_err_string();
  su::read_key_value(h, ini, 1, "title", v, iv, n, std::nullopt, &low);
  EXPECT_EQ(low, "my sample");
  EXPECT_TRUE(su::err_string);  // "my" is not a number
}

TEST(KeyLookup, CommentsAndRanges) {
  auto f = lines({"# cell 1", "! cell 2", "cell 3", "cell 4"});
  std::string rest;
  int ini = 1;
  su::read_key_str(f, ini, 4, "cell", rest, "#");
  EXPECT_EQ(rest, "3");
  EXPECT_EQ(ini, 3);
  ini = 1;
  rest.clear();
  su::read_key_str(f, ini, 4, "cell", rest);  // no comment mark: "#" lines are searched
  EXPECT_EQ(rest, "1");
  ini = 4;
  rest.clear();
  su::read_key_str(f, ini, 99, "cell", rest);  // last index reduced to the size
  EXPECT_EQ(rest, "4");
  ini = 4;
  rest = "x";
  su::read_key_str(f, ini, 3, "cell", rest);  // first above last: nothing searched
  EXPECT_EQ(rest, " ");  // blank, declared length 1
  EXPECT_EQ(ini, 4);
  ini = 1;
  su::read_key_str(f, ini, 4, "nothing", rest);
  EXPECT_EQ(ini, 1);
}

TEST(KeyLookup, ValuesWithSigmasAndStrval) {
  std::array<float, 4> v{}, s{};
  int n = 0, ini = 1;
  su::read_key_valuestd(lines({"ATOM x 0.1234(5) 0.5"}), ini, 1, "atom", v, s, n);
  EXPECT_TRUE(su::err_string);
  EXPECT_EQ(brtl::trim_right(su::err_string_mess.view()), "Bad format");
  EXPECT_EQ(ini, 1);
  su::read_key_valuestd(lines({"occ 0.5(2) 1.0"}), ini, 1, "occ", v, s, n);
  EXPECT_FALSE(su::err_string);
  ASSERT_EQ(n, 2);
  EXPECT_FLOAT_EQ(v[0], 0.5f);
  EXPECT_FLOAT_EQ(v[1], 1.0f);
  EXPECT_FLOAT_EQ(s[0], 0.2f);
  EXPECT_FLOAT_EQ(s[1], 0.0f);

  // A missing keyword leaves the error pair as it was.
  su::err_string = true;
  su::read_key_value(lines({"a 1"}), ini, 1, "b", v, std::span<int>(), n);
  EXPECT_TRUE(su::err_string);
  su::init_err_string();

  // read_key_strval: numbers only when all three outputs are given; a
  // keyword alone on its line does not reach the number reader (the pair
  // set before the call stays set).
  std::array<int, 4> iv{};
  std::string rest(10, ' ');
  ini = 1;
  su::read_key_strval(lines({"scale 2.5 3"}), ini, 1, "scale", rest, std::span<float>(v), std::span<int>(iv), &n);
  EXPECT_EQ(brtl::trim_right(rest), "2.5 3");
  EXPECT_EQ(n, 2);
  EXPECT_EQ(iv[1], 3);
  su::err_string = true;
  v.fill(9);
  su::read_key_strval(lines({"scale"}), ini, 1, "scale", rest, std::span<float>(v), std::span<int>(iv), &n);
  EXPECT_EQ(rest, std::string(10, ' '));
  EXPECT_EQ(n, 0);
  EXPECT_EQ(v[0], 0.0f);
  EXPECT_TRUE(su::err_string);
  su::init_err_string();
}

TEST(LineFiles, CountAndRead) {
  u::close_all();
  write_file("keys.txt", {"alpha", "beta", "gamma", "  END of data", "after", std::string(300, 'z')});
  int n = -1;
  su::number_lines("keys.txt", n);
  EXPECT_EQ(n, 6);  // a line longer than 256 characters counts once
  su::number_lines("keys.txt", n, "end");
  EXPECT_EQ(n, 3);
  su::number_lines("keys.txt   ", n, " ");
  EXPECT_EQ(n, 0);  // a blank start text matches the first line
  su::number_lines("missing.txt", n);
  EXPECT_EQ(n, 0);

  std::vector<std::string> l(6, std::string(8, ' '));
  su::reading_lines("keys.txt", 6, l);
  EXPECT_FALSE(su::err_string);
  EXPECT_EQ(l[0], "alpha   ");
  EXPECT_EQ(l[3], "  END of");  // as it stands, cut to the element length
  EXPECT_EQ(l[5], "zzzzzzzz");

  // The count is bounded by the list's capacity.
  std::vector<std::string> small(2, std::string(8, ' '));
  std::vector<std::string> holder = small;
  su::reading_lines("keys.txt", 6, std::span<std::string>(holder.data(), 2));
  EXPECT_EQ(holder[1], "beta    ");

  su::reading_lines("nope.txt", 2, l);
  EXPECT_TRUE(su::err_string);
  EXPECT_EQ(brtl::trim_right(su::err_string_mess.view()), "The filenope.txt does not exist");
  EXPECT_EQ(su::err_string_mess.view().substr(0, 32), "The filenope.txt does not exist ");
  EXPECT_EQ(l[0], "alpha   ");  // untouched
  su::init_err_string();
  EXPECT_FALSE(u::is_connected(7));  // closed again
}

TEST(LineFiles, AlreadyOpenFileKeepsItsConnection) {
  write_file("open.txt", {"one", "two", "three"});
  ASSERT_EQ(u::open(20, "open.txt", {u::Status::Old}), u::io_ok);
  std::string rec;
  u::read_line(20, rec);
  int n = 0;
  su::number_lines("open.txt", n);
  EXPECT_EQ(n, 3);
  ASSERT_TRUE(u::is_connected(20));
  ASSERT_EQ(u::read_line(20, rec), u::io_ok);
  EXPECT_EQ(rec, "one");  // left at its start
  std::vector<std::string> l(2);
  su::reading_lines("open.txt", 2, l);
  EXPECT_EQ(l[0], "one");
  EXPECT_EQ(l[1], "two");
  ASSERT_EQ(u::read_line(20, rec), u::io_ok);
  EXPECT_EQ(rec, "three");  // positioned after the lines read
  u::close(20, true);
}
