#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "brtl_error.h"
#include "brtl_numeric.h"
#include "brtl_stop.h"
#include "brtl_text.h"
#include "brtl_units.h"

namespace u = brtl::units;

TEST(FixedText, AssignmentCutsAndPads) {
  brtl::FString<5> s = "abcdefgh";
  EXPECT_EQ(s.view(), "abcde");
  s = "ab";
  EXPECT_EQ(s.view(), "ab   ");
  EXPECT_EQ(s.len_trim(), 2u);
  EXPECT_TRUE(s == "ab");
  EXPECT_TRUE(s == "ab      ");
  EXPECT_FALSE(s == " ab");
  brtl::FString<3> t = "ab\t";
  EXPECT_EQ(t.len_trim(), 3u);  // a tab is not a blank
}

TEST(FixedText, Helpers) {
  EXPECT_EQ(brtl::adjustl("  ab "), "ab   ");
  EXPECT_EQ(brtl::adjustr("ab   "), "   ab");
  EXPECT_EQ(brtl::upper("aZ\xe9z"), "AZ\xe9Z");
  EXPECT_EQ(brtl::index_of("abcabc", "c"), 3u);
  EXPECT_EQ(brtl::index_back("abcabc", "c"), 6u);
  EXPECT_EQ(brtl::index_of("abc", "x"), 0u);
  std::string d(4, ' ');
  brtl::assign(d, "abcdef");
  EXPECT_EQ(d, "abcd");
}

// A line of numbers spoilt by one word, one behind a UTF-8 byte-order
// mark, and one whose first value is not finite (nan, inf, infinity in any
// case: it was taken for a closing text and its point dropped) begin like
// numbers (their reader refuses them rather than taking them for the end
// of the data); headings, words that only begin with those letters and
// blank lines do not.
TEST(FixedText, LinesThatBeginLikeNumbers) {
  const std::pair<const char*, bool> cases[] = {
      {"   1   2   3x", true}, {"-0.5 2", true},      {"+1", true},          {".5", true},
      {"\xEF\xBB\xBF     1   1   0", true},          {"\xEF\xBB\xBF-1", true}, {"\xEF\xBB\xBF", false},
      {"\xEF\xBB\xBF title", false},                   {" title 1", false},   {"", false},
      {"   ", false},
      {"nan 1 2", true},       {"  inf", true},       {"NaN\t5", true},      {"Infinity,3", true},
      {"INF;4", true},         {"nan(0x1) 2", true},  {"\xEF\xBB\xBF" "nan 1", true}, {"inf\r", true},
      {"INFO 1 2", false},     {"Information", false}, {"nanometre 5", false}, {"inflation", false},
      {"Infinite 2", false},   {"nan(x y) 2", false}, {"nan() 2", true},    {"naN1 2", false},
  };
  for (const auto& [line, like] : cases) EXPECT_EQ(brtl::begins_like_number(line), like) << line;
}

// A module's message is kept whole (a reason after a long path was cut at
// 150 characters); a shorter one reads as the 150-character field it was,
// and fixed() gives that field for a layout that holds one.
// A module's message at namespace level is constant-initialised: whole
// before any initialiser of another file sets or clears it (a constructor
// run after such a use lost the text it had been given).
constinit brtl::Message message_before_any_initialiser;

TEST(ErrorPair, AMessageAtNamespaceLevelIsReadyBeforeTheInitialisers) {
  EXPECT_TRUE(message_before_any_initialiser.blank());
  EXPECT_EQ(message_before_any_initialiser.size(), brtl::Message::field);
  EXPECT_EQ(message_before_any_initialiser.fixed(), std::string(brtl::Message::field, ' '));
  message_before_any_initialiser = "set";
  EXPECT_EQ(message_before_any_initialiser.trimmed(), "set");
  message_before_any_initialiser.clear();
  EXPECT_TRUE(message_before_any_initialiser.blank());
  EXPECT_EQ(message_before_any_initialiser.size(), brtl::Message::field);
}

TEST(ErrorPair, MessageKeptWholeAndReadAsItsField) {
  bool flag = false;
  brtl::Message m;
  const std::string text = "file " + std::string(180, 'd') + "/x.cfl, line 3: the reason";
  brtl::set_error(flag, m, text);
  EXPECT_TRUE(flag);
  EXPECT_EQ(m.tstr(), text);
  EXPECT_EQ(m.fixed(), text.substr(0, 150));
  const brtl::Message copy = m;
  EXPECT_EQ(copy.tstr(), text);
  brtl::set_error(flag, m, "short");
  EXPECT_EQ(m.view(), brtl::pad("short", 150));
  EXPECT_EQ(m.fixed().size(), 150u);
  EXPECT_TRUE(m == "short");
  brtl::clear_error(flag, m);
  EXPECT_FALSE(flag);
  EXPECT_TRUE(m.blank());
  EXPECT_EQ(m.view().size(), 150u);
}

TEST(Numeric, NintRoundsHalvesAwayAndSaturates) {
  EXPECT_EQ(brtl::nint(2.5), 3);
  EXPECT_EQ(brtl::nint(-2.5), -3);
  EXPECT_EQ(brtl::nint(2.4999f), 2);
  bool ok = true;
  EXPECT_EQ(brtl::nint(1e20, &ok), INT_MAX);
  EXPECT_FALSE(ok);
  EXPECT_EQ(brtl::nint(-1e20), INT_MIN);
  EXPECT_EQ(brtl::nint(std::nan(""), &ok), 0);
  EXPECT_FALSE(ok);
  EXPECT_EQ(brtl::imodulo(-7, 3), 2);
  EXPECT_EQ(brtl::imodulo(7, -3), -2);
  EXPECT_DOUBLE_EQ(brtl::modulo(-0.25, 1.0), 0.75);
}

// A float is rounded in place below 2**23 and through double above: both
// give the integer of the double road (std::round) for every value, halves
// both ways, the values around 2**23 where the road changes, the range's
// ends, infinities and NaN, and a sweep of quarters and of bit patterns.
TEST(Numeric, NintOfAFloatIsTheIntegerOfTheDoubleRoad) {
  const auto reference = [](float x) { return brtl::nint(static_cast<double>(x)); };
  const float cases[] = {0.0f, -0.0f, 0.5f, -0.5f, 1.5f, -1.5f, 2.5f, -2.5f, 0.49999997f, -0.49999997f,
                         0.50000006f, -0.50000006f, 1e-30f, -1e-30f, 7.9999995f, 8388607.5f, -8388607.5f,
                         8388608.0f, -8388608.0f, 8388609.0f, 16777217.0f, 2147483520.0f, -2147483648.0f,
                         2147483648.0f, -2147483904.0f, 3e38f, -3e38f, INFINITY, -INFINITY, NAN, -NAN};
  for (const float x : cases) {
    bool ok = false, ok_reference = false;
    EXPECT_EQ(brtl::nint(x, &ok), brtl::nint(static_cast<double>(x), &ok_reference)) << x;
    EXPECT_EQ(ok, ok_reference) << x;
  }
  for (int q = -400000; q <= 400000; ++q) {
    const float x = static_cast<float>(q) * 0.25f;
    ASSERT_EQ(brtl::nint(x), reference(x)) << x;
  }
  std::uint32_t bits = 12345u;
  for (int k = 0; k < 2000000; ++k) {
    bits = bits * 1664525u + 1013904223u;
    float x = 0;
    std::memcpy(&x, &bits, sizeof x);
    ASSERT_EQ(brtl::nint(x), reference(x)) << x;
  }
}

TEST(Numeric, WrappedIndexArithmeticIsExactWhereItFits) {
  EXPECT_EQ(brtl::wrap_int(-5LL), -5);
  EXPECT_EQ(brtl::wrap_int(3LL * (1 << 20)), 3 << 20);
  EXPECT_EQ(brtl::wrap_int(2147483648LL), INT_MIN);
  EXPECT_EQ(brtl::wrap_neg(7), -7);
  EXPECT_EQ(brtl::wrap_neg(INT_MAX), -INT_MAX);
  EXPECT_EQ(brtl::wrap_neg(INT_MIN), INT_MIN);
}

TEST(Units, WriteReadRewindAndCarriageReturn) {
  const char* f = "units_test.txt";
  ASSERT_EQ(u::open(20, f, {u::Status::Replace}), u::io_ok);
  EXPECT_TRUE(u::is_connected(20));
  EXPECT_EQ(u::unit_of(f), 20);
  EXPECT_EQ(u::write_line(20, "first"), u::io_ok);
  EXPECT_EQ(u::write_line(20, "second\r"), u::io_ok);
  EXPECT_EQ(u::rewind(20), u::io_ok);
  std::string line;
  EXPECT_EQ(u::read_line(20, line), u::io_ok);
  EXPECT_EQ(line, "first");
  EXPECT_EQ(u::read_line(20, line), u::io_ok);
  EXPECT_EQ(line, "second");
  EXPECT_EQ(u::read_line(20, line), u::io_eof);
  EXPECT_EQ(u::backspace(20), u::io_ok);
  EXPECT_EQ(u::read_line(20, line), u::io_ok);
  EXPECT_EQ(line, "second");
  // A write after a rewind replaces the rest of the file.
  u::rewind(20);
  u::write_line(20, "only");
  u::rewind(20);
  EXPECT_EQ(u::read_line(20, line), u::io_ok);
  EXPECT_EQ(line, "only");
  EXPECT_EQ(u::read_line(20, line), u::io_eof);
  EXPECT_EQ(u::close(20, true), u::io_ok);
  EXPECT_FALSE(u::is_connected(20));
  EXPECT_FALSE(u::file_exists(f));
  EXPECT_EQ(u::read_line(20, line), u::io_not_open);
}

// A unit whose stream buffer the caller sized (smaller and larger than what
// is written) keeps every record, reads back after a rewind and leaves the
// whole text in the file when closed.
TEST(Units, StreamBufferOfTheCallersSize) {
  namespace fs = std::filesystem;
  const fs::path dir = "units_buffer_test";
  fs::create_directories(dir);
  for (std::size_t size : {std::size_t{64}, std::size_t{1} << 20}) {
    const std::string f = (dir / ("buffered_" + std::to_string(size) + ".txt")).string();
    u::OpenSpec spec{u::Status::Replace};
    spec.buffer = size;
    ASSERT_EQ(u::open(21, f, spec), u::io_ok);
    std::string want;
    for (int i = 0; i < 500; ++i) {
      const std::string l = "record " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 37), '.');
      EXPECT_EQ(u::write_line(21, l), u::io_ok);
      want += l + "\n";
    }
    EXPECT_EQ(u::rewind(21), u::io_ok);
    std::string line, got;
    while (u::read_line(21, line) == u::io_ok) got += line + "\n";
    EXPECT_EQ(got, want) << size;
    EXPECT_EQ(u::write_line(21, "last"), u::io_ok);
    EXPECT_EQ(u::close(21), u::io_ok);
    std::ifstream in(f, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, want + "last\n") << size;
  }
  fs::remove_all(dir);
}

TEST(Units, OpenStatusRulesAndBackslashes) {
  std::filesystem::create_directories("sub");
  EXPECT_EQ(u::open(21, "sub\\missing.txt", {u::Status::Old}), u::io_open_failed);
  EXPECT_EQ(u::open(21, "sub\\made.txt", {u::Status::New}), u::io_ok);
  u::close(21);
  EXPECT_TRUE(u::file_exists("sub/made.txt"));
  EXPECT_EQ(u::open(21, "sub/made.txt", {u::Status::New}), u::io_open_failed);
  EXPECT_EQ(u::open(21, "sub", {}), u::io_open_failed);  // a folder
  EXPECT_EQ(u::open(6, "x.txt", {}), u::io_bad_unit);
  std::filesystem::remove_all("sub");
}

TEST(Units, BinaryRecordsCheckedOnRead) {
  const char* f = "units_rec.bin";
  u::OpenSpec w{u::Status::Replace, u::Action::ReadWrite, u::Form::Unformatted};
  ASSERT_EQ(u::open(22, f, w), u::io_ok);
  int vals[3] = {1, 2, 3};
  EXPECT_EQ(u::write_record(22, vals, sizeof vals), u::io_ok);
  EXPECT_EQ(u::write_line(22, "text"), u::io_wrong_form);
  u::rewind(22);
  std::vector<unsigned char> rec;
  EXPECT_EQ(u::read_record(22, rec), u::io_ok);
  ASSERT_EQ(rec.size(), sizeof vals);
  EXPECT_EQ(u::read_record(22, rec), u::io_eof);
  u::close(22);
  // A truncated file: the marker promises more than is there.
  std::filesystem::resize_file(f, 10);
  ASSERT_EQ(u::open(22, f, {u::Status::Old, u::Action::Read, u::Form::Unformatted}), u::io_ok);
  EXPECT_EQ(u::read_record(22, rec), u::io_error);
  EXPECT_TRUE(rec.empty());
  u::close(22, true);
}

TEST(Units, StreamBytesWithoutFraming) {
  const char* f = "units_stream.bin";
  u::OpenSpec w{u::Status::Replace, u::Action::ReadWrite, u::Form::Unformatted, false, u::Access::Stream};
  ASSERT_EQ(u::open(23, f, w), u::io_ok);
  const unsigned char bytes[5] = {1, 2, 3, 4, 5};
  EXPECT_EQ(u::write_stream(23, bytes, 3), u::io_ok);
  EXPECT_EQ(u::write_stream(23, bytes + 3, 2), u::io_ok);
  EXPECT_EQ(u::write_record(23, bytes, 2), u::io_wrong_form);  // no records on a stream unit
  u::close(23);
  EXPECT_EQ(std::filesystem::file_size(f), 5u);  // the bytes alone
  ASSERT_EQ(u::open(23, f, {u::Status::Old, u::Action::Read, u::Form::Unformatted, false, u::Access::Stream}),
            u::io_ok);
  EXPECT_EQ(u::stream_bytes_left(23), 5);
  unsigned char got[8] = {};
  std::size_t n = 99;
  EXPECT_EQ(u::read_stream(23, got, 4, &n), u::io_ok);
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(u::stream_bytes_left(23), 1);
  EXPECT_EQ(u::read_stream(23, got, 4, &n), u::io_eof);  // one byte left
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(got[0], 5);
  u::close(23);
  // A sequential unformatted unit takes no stream transfers.
  ASSERT_EQ(u::open(23, f, {u::Status::Old, u::Action::Read, u::Form::Unformatted}), u::io_ok);
  EXPECT_EQ(u::read_stream(23, got, 1), u::io_wrong_form);
  EXPECT_EQ(u::stream_bytes_left(23), -1);
  u::close(23, true);
}

TEST(Stop, HandlerIntercepts) {
  auto old = brtl::set_stop_handler(brtl::throwing_stop_handler);
  try {
    brtl::stop(3);
    FAIL();
  } catch (const brtl::StopRequested& s) {
    EXPECT_EQ(s.status, 3);
  }
  brtl::set_stop_handler(old);
}

// The library sits below the GUI kit: none of its files includes a header
// of the kit (the windowed messages and the kit's test helpers live beside
// the kit, in gui/).
TEST(Layout, NoFileOfTheLibraryIncludesTheKit) {
  namespace fs = std::filesystem;
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(BRTL_SOURCE_ROOT) / "library")) {
    const std::string ext = e.path().extension().string();
    if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    std::ifstream in(e.path());
    for (std::string l; std::getline(in, l);) {
      const std::size_t p = l.find("#include \"kit");
      if (p != std::string::npos && l.find_first_not_of(" \t") == p) found.push_back(e.path().string() + ": " + l);
    }
  }
  EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}
