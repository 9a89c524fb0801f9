// Inputs as the system hands them: names that are not files, links that
// loop or dangle, NUL bytes, UTF-16 text and lines without end, through the
// unit layer's open and read_line and through InputFile.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "brtl_test_run.h"
#include "brtl_units.h"

namespace {

namespace u = brtl::units;
namespace fs = std::filesystem;

struct NotAFile {
  const char* name;
  const char* says;  // what input_refusal tells after the name
};

// Makes each kind of name in the test's folder.
void make_names() {
  std::error_code ec;
  ASSERT_EQ(::mkfifo("pipe.xy", 0600), 0);
  fs::create_directory("folder.cif", ec);
  fs::create_symlink("loop.map", "loop.map", ec);
  fs::create_symlink("nothing.qbf", "dangling.qbf", ec);
  brtl_test::write_file("plain.dat", "1 2\n");
  fs::create_symlink("plain.dat", "link.dat", ec);
}

TEST(Inputs, NamesThatAreNotFilesAreRefusedBeforeTheyAreOpened) {
  make_names();
  const NotAFile cases[] = {
      {"pipe.xy", " is a FIFO, not a file"},
      {"folder.cif", " is a folder, not a file"},
      {"loop.map", " is a link that loops"},
      {"dangling.qbf", " is a link to a file that does not exist"},
  };
  for (const NotAFile& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(u::input_refusal(c.name), std::string("The file ") + c.name + c.says);
    // Neither road waits for a writer or opens the name.
    EXPECT_EQ(u::open(20, c.name, {u::Status::Old, u::Action::Read}), u::io_open_failed);
    EXPECT_EQ(u::open(20, c.name, {u::Status::Old, u::Action::ReadWrite}), u::io_open_failed);
    u::InputFile in(std::string(c.name));
    EXPECT_FALSE(in);
    EXPECT_EQ(in.refusal(), std::string("The file ") + c.name + c.says);
    EXPECT_FALSE(u::regular_file(c.name));
  }
  // A file, also through a link, and a missing one (the caller's own words).
  EXPECT_EQ(u::input_refusal("plain.dat"), "");
  EXPECT_EQ(u::input_refusal("link.dat"), "");
  EXPECT_EQ(u::input_refusal("missing.dat"), "");
  EXPECT_EQ(u::input_kind("missing.dat"), u::InputKind::Missing);
  EXPECT_EQ(u::open(20, "link.dat", {u::Status::Old, u::Action::Read}), u::io_ok);
  u::close(20);
  u::InputFile in(std::string("link.dat"));
  EXPECT_TRUE(in);
  EXPECT_EQ(u::write_fault(), std::nullopt);
  EXPECT_EQ(u::input_fault_message(), "");
}

TEST(Inputs, FifoNamedAsAnOutputIsStillWrittenInto) {
  ASSERT_EQ(::mkfifo("out.pipe", 0600), 0);
  // A reader at the other end, so that the open for writing does not wait.
  const int fd = ::open("out.pipe", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(u::open(21, "out.pipe", {u::Status::Replace, u::Action::Write}), u::io_ok);
  EXPECT_EQ(u::write_line(21, "line"), u::io_ok);
  EXPECT_EQ(u::close(21), u::io_ok);
  char got[16] = {};
  EXPECT_EQ(::read(fd, got, sizeof got), 5);
  ::close(fd);
  EXPECT_EQ(u::input_kind("out.pipe"), u::InputKind::Fifo);
}

struct BadText {
  const char* what;
  std::string bytes;
  std::size_t bound;    // 0: the default
  int good_lines;       // lines read before the refusal
  std::string message;  // the process's input fault
};

TEST(Inputs, NulBytesUtf16AndLinesWithoutEndRefuseTheFile) {
  const std::string utf16le = std::string("\xFF\xFE", 2) + std::string("d\0a\0t\0a\0\n\0", 10);
  const std::string utf16_no_mark = std::string("1\0 \0002\0\n\0", 8);
  // Longer than the last block judged when the file is opened: told as
  // UTF-16 there too, not as a NUL byte of its last lines.
  std::string long_utf16 = utf16le, long_utf16_no_mark;
  for (int i = 0; i < 1000; ++i) {
    long_utf16 += std::string("1\0 \0002\0\n\0", 8);
    long_utf16_no_mark += std::string("1\0 \0002\0\n\0", 8);
  }
  const BadText cases[] = {
      {"NUL after data", std::string("10 20\n30 40\n", 12) + std::string(1000, '\0'), 0, 2,
       "Error reading file t.txt, line 3: a NUL byte (not a text file)"},
      {"NUL inside a line", std::string("a\nb\0c\n", 6), 0, 1,
       "Error reading file t.txt, line 2: a NUL byte (not a text file)"},
      {"UTF-16 with its mark", utf16le, 0, 0,
       "Error reading file t.txt: UTF-16 text (the file is read as text of single bytes)"},
      {"UTF-16 without a mark", utf16_no_mark, 0, 0,
       "Error reading file t.txt: UTF-16 text (the file is read as text of single bytes)"},
      {"UTF-16 of many lines", long_utf16, 0, 0,
       "Error reading file t.txt: UTF-16 text (the file is read as text of single bytes)"},
      {"UTF-16 of many lines without a mark", long_utf16_no_mark, 0, 0,
       "Error reading file t.txt: UTF-16 text (the file is read as text of single bytes)"},
      {"a line past the bound", "short\n" + std::string(200, 'x') + "\nmore\n", 100, 1,
       "Error reading file t.txt, line 2: a line longer than 100 characters"},
      {"no line end past the default", "1 2\n" + std::string(u::max_text_line + 10, '7'), 0, 1,
       "Error reading file t.txt, line 2: a line longer than 1048576 characters"},
  };
  for (const BadText& c : cases) {
    SCOPED_TRACE(c.what);
    brtl_test::write_file("t.txt", c.bytes);
    // The unit layer.
    u::clear_input_fault();
    u::OpenSpec spec{u::Status::Old, u::Action::Read};
    spec.max_line = c.bound;
    ASSERT_EQ(u::open(22, "t.txt", spec), u::io_ok);
    std::string line;
    int good = 0, rc = 0;
    while ((rc = u::read_line(22, line)) == u::io_ok) ++good;
    EXPECT_EQ(rc, u::io_not_text);
    EXPECT_EQ(good, c.good_lines);
    EXPECT_EQ(u::read_fault(22), c.message);
    EXPECT_EQ(u::input_fault_message(), c.message);
    u::close(22);
    // InputFile: the stream ends there, with the same message.
    u::clear_input_fault();
    u::InputFile in(std::string("t.txt"), std::ios::in, c.bound);
    ASSERT_TRUE(in);
    good = 0;
    while (std::getline(in, line)) ++good;
    EXPECT_EQ(good, c.good_lines);
    EXPECT_TRUE(in.bad());
    EXPECT_EQ(in.fault(), c.message);
    EXPECT_EQ(u::input_fault_message(), c.message);
    EXPECT_LE(line.size(), c.bound ? c.bound : u::max_text_line);
    // A text read whole is judged the same.
    u::clear_input_fault();
    EXPECT_EQ(u::text_fault("t.txt", c.bytes, c.bound), c.message);
  }
  EXPECT_EQ(u::text_fault("t.txt", "a\nb\n"), "");
  // The fault makes a run end with status 1, whatever the program said.
  EXPECT_EQ(u::end_status(0), 1);
  EXPECT_EQ(u::end_status(3), 3);
  u::clear_input_fault();
  EXPECT_EQ(u::end_status(0), 0);
  // Every refusal is counted, the first message kept: a program learns
  // whether a step of its own refused a file.
  EXPECT_EQ(u::input_fault_count(), 0u);
  brtl_test::write_file("a.txt", std::string("a\nb\0c\n", 6));
  brtl_test::write_file("b.txt", utf16le);
  brtl_test::write_file("c.txt", "a\nb\n");
  std::size_t before = 0;
  for (const char* name : {"a.txt", "b.txt", "c.txt", "a.txt"}) {
    SCOPED_TRACE(name);
    u::InputFile in{std::string(name)};
    std::string l;
    while (std::getline(in, l)) {
    }
    if (std::string(name) == "c.txt")
      EXPECT_EQ(u::input_fault_count(), before);
    else
      EXPECT_GT(u::input_fault_count(), before);
    before = u::input_fault_count();
  }
  EXPECT_EQ(u::input_fault_message(), "Error reading file a.txt, line 2: a NUL byte (not a text file)");
  u::clear_input_fault();
  EXPECT_EQ(u::input_fault_count(), 0u);
}

// One NUL byte refuses a text file wherever it lies, the file's last byte
// and its only byte too, on every road that reads text; zeros that fill
// the file up to a whole record of the old systems (128 bytes), or that
// end as a line (a record never filled), end it.
TEST(Inputs, OneNulByteRefusesTheFileWhereverItLies) {
  const std::string mark = "\xEF\xBB\xBF";
  auto filled = [](std::string text, std::size_t before = 0) {
    text.resize(text.size() + 128 - (before + text.size()) % 128, '\0');
    return text;
  };
  struct Nul {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;  // read before the refusal or the file's end
    std::string message;             // empty: the file is read whole
  };
  const auto line = [](int n) {
    return "Error reading file n.txt, line " + std::to_string(n) + ": a NUL byte (not a text file)";
  };
  const Nul cases[] = {
      {"first byte", std::string("\0abc\ndef\n", 9), {}, line(1)},
      {"in the middle", std::string("abc\nd\0ef\n", 9), {"abc"}, line(2)},
      {"last byte, after the last line end", std::string("abc\ndef\n\0", 9), {"abc", "def"}, line(3)},
      {"last byte, after CR LF", std::string("abc\r\ndef\r\n\0", 11), {"abc", "def"}, line(3)},
      {"last byte, after a bare CR", std::string("abc\rdef\r\0", 9), {"abc", "def"}, line(3)},
      {"last byte, the last line without end", std::string("abc\ndef\0", 8), {"abc"}, line(2)},
      {"a line of zeros at the end", std::string("abc\ndef\n\0\0\0\0\0\0\n", 15), {"abc", "def"}, ""},
      {"a line of one zero at the end, CR LF", std::string("abc\r\ndef\r\n\0\r\n", 13), {"abc", "def"}, ""},
      {"zeros after the last line end", std::string("abc\ndef\n\0\0\0\0", 12), {"abc", "def"}, line(3)},
      {"the only byte", std::string("\0", 1), {}, line(1)},
      {"after a byte-order mark", mark + std::string("abc\n\0", 5), {"abc"}, line(2)},
      {"the only byte after a byte-order mark", mark + std::string("\0", 1), {}, line(1)},
      {"zeros that fill the last record", filled("abc\ndef\n"), {"abc", "def"}, ""},
      {"zeros that fill it after a byte-order mark", mark + filled("abc\n", mark.size()), {"abc"}, ""},
      {"zeros that fill it short by one", filled("abc\ndef\n").substr(1), {"bc", "def"}, line(3)},
  };
  for (const Nul& c : cases) {
    SCOPED_TRACE(c.what);
    brtl_test::write_file("n.txt", c.bytes);
    const int ok = c.message.empty() ? u::io_eof : u::io_not_text;
    // The unit layer, opened to read and to read and write.
    for (const u::Action action : {u::Action::Read, u::Action::ReadWrite}) {
      u::clear_input_fault();
      ASSERT_EQ(u::open(27, "n.txt", {u::Status::Old, action}), u::io_ok);
      std::vector<std::string> got;
      std::string l;
      int rc = 0;
      while ((rc = u::read_line(27, l)) == u::io_ok) got.push_back(l);
      EXPECT_EQ(rc, ok);
      EXPECT_EQ(got, c.lines);
      EXPECT_EQ(u::read_fault(27), c.message);
      EXPECT_EQ(u::input_fault_message(), c.message);
      u::close(27);
    }
    // InputFile.
    u::clear_input_fault();
    {
      u::InputFile in(std::string("n.txt"));
      ASSERT_TRUE(in);
      std::vector<std::string> got;
      std::string l;
      while (std::getline(in, l)) got.push_back(l.ends_with('\r') ? l.substr(0, l.size() - 1) : l);
      EXPECT_EQ(got, c.lines);
      EXPECT_EQ(in.bad(), !c.message.empty());
      EXPECT_EQ(in.fault(), c.message);
    }
    EXPECT_EQ(u::input_fault_message(), c.message);
    // A text read whole, and the judgement of one.
    u::clear_input_fault();
    std::string fault;
    const std::optional<std::string> text = u::read_text_file("n.txt", 0, &fault);
    EXPECT_EQ(text.has_value(), c.message.empty());
    EXPECT_EQ(fault, c.message);
    EXPECT_EQ(u::input_fault_message(), c.message);
    if (!c.bytes.starts_with(mark)) {
      u::clear_input_fault();
      EXPECT_EQ(u::text_fault("n.txt", c.bytes), c.message);
    }
  }
  u::clear_input_fault();
}

TEST(Inputs, TextFilesReadAsBeforeWithSeeksAndTheirLastLineWithoutEnd) {
  brtl_test::write_file("t.txt", "alpha\r\nbeta\n\ngamma");
  u::InputFile in(std::string("t.txt"));
  std::string l;
  std::vector<std::string> got;
  while (std::getline(in, l)) got.push_back(l);
  EXPECT_EQ(got, (std::vector<std::string>{"alpha\r", "beta", "", "gamma"}));
  in.clear();
  in.seekg(0, std::ios::end);
  EXPECT_EQ(in.tellg(), std::streampos(18));
  in.seekg(7);
  std::getline(in, l);
  EXPECT_EQ(l, "beta");
  EXPECT_EQ(in.tellg(), std::streampos(12));
  EXPECT_EQ(in.fault(), "");
  // The unit layer: a line of the bound exactly is read, with rewind and backspace.
  brtl_test::write_file("b.txt", std::string(50, 'a') + "\nlast");
  u::OpenSpec spec{u::Status::Old, u::Action::Read};
  spec.max_line = 50;
  ASSERT_EQ(u::open(23, "b.txt", spec), u::io_ok);
  EXPECT_EQ(u::read_line(23, l), u::io_ok);
  EXPECT_EQ(l.size(), 50u);
  EXPECT_EQ(u::read_line(23, l), u::io_ok);
  EXPECT_EQ(l, "last");
  EXPECT_EQ(u::read_line(23, l), u::io_eof);
  u::backspace(23);
  EXPECT_EQ(u::read_line(23, l), u::io_ok);
  EXPECT_EQ(l, "last");
  u::rewind(23);
  EXPECT_EQ(u::read_line(23, l), u::io_ok);
  EXPECT_EQ(l.size(), 50u);
  u::close(23);
  // The zeros with which old systems filled a file's last block end it.
  const std::string padded = "1 2\n3 4\n" + std::string(6, '\0') + "\n";
  brtl_test::write_file("p.txt", padded);
  ASSERT_EQ(u::open(24, "p.txt", {u::Status::Old, u::Action::Read}), u::io_ok);
  EXPECT_EQ(u::read_line(24, l), u::io_ok);
  EXPECT_EQ(u::read_line(24, l), u::io_ok);
  EXPECT_EQ(u::read_line(24, l), u::io_eof);
  u::close(24);
  u::InputFile p(std::string("p.txt"));
  int n = 0;
  while (std::getline(p, l)) ++n;
  EXPECT_EQ(n, 2);
  EXPECT_FALSE(p.bad());
  EXPECT_EQ(u::text_fault("p.txt", padded), "");
  EXPECT_EQ(u::input_fault_message(), "");
}

struct LineEnds {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;  // as the readers give them, a CR of a CR LF pair dropped
  std::size_t bound = 0;           // 0: the default
};

// The lines of a file through every road of the library: the unit layer
// (with a stream buffer of `buffer` bytes, 0: the default), InputFile's
// getline and a text read whole split at its LFs.  A reader drops the CR
// of a CR LF pair itself, as the suite's readers do.
std::vector<std::vector<std::string>> lines_by_every_road(const std::string& file, std::size_t bound,
                                                          std::size_t buffer) {
  auto drop_cr = [](std::string l) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    return l;
  };
  std::vector<std::vector<std::string>> roads(3);
  u::OpenSpec spec{u::Status::Old, u::Action::Read};
  spec.max_line = bound;
  spec.buffer = buffer;
  std::string l;
  if (u::open(26, file, spec) == u::io_ok) {
    while (u::read_line(26, l) == u::io_ok) roads[0].push_back(l);
    u::close(26);
  }
  u::InputFile in(file, std::ios::in, bound);
  while (std::getline(in, l)) roads[1].push_back(drop_cr(l));
  if (const std::optional<std::string> text = u::read_text_file(file, bound)) {
    std::size_t from = 0;
    for (std::size_t nl; (nl = text->find('\n', from)) != std::string::npos; from = nl + 1)
      roads[2].push_back(drop_cr(text->substr(from, nl - from)));
    if (from < text->size()) roads[2].push_back(drop_cr(text->substr(from)));
  }
  return roads;
}

}  // namespace

// A line ends at a LF, at a CR LF pair and at a CR alone (the line ends of
// old Macintosh files), on every road, and a line number told is counted
// so too; a file of many short lines ended by CRs alone is no long line.
TEST(Inputs, ACarriageReturnAloneEndsALine) {
  std::string mac_lines;
  std::vector<std::string> mac;
  for (int i = 0; i < 3000; ++i) {
    mac.push_back(std::to_string(i) + std::string(90, 'x'));
    mac_lines += mac.back() + "\r";
  }
  const std::string across(65535, 'w');  // its line end falls on InputFile's block boundary
  const LineEnds cases[] = {
      {"LF", "a 1\nb 2\n", {"a 1", "b 2"}},
      {"CR LF", "a 1\r\nb 2\r\n", {"a 1", "b 2"}},
      {"CR alone", "a 1\rb 2\r", {"a 1", "b 2"}},
      {"mixed", "a\nb\r\nc\rd\n", {"a", "b", "c", "d"}},
      {"a CR at the file's end ends its last line", "a\rb\r", {"a", "b"}},
      {"a last line without end", "a\rb", {"a", "b"}},
      {"empty lines from CR CR", "a\r\r\rb\r", {"a", "", "", "b"}},
      {"CR CR LF: an empty line", "a\r\r\nb", {"a", "", "b"}},
      {"LF CR", "a\n\rb\n", {"a", "", "b"}},
      {"a CR alone as the whole file", "\r", {""}},
      {"CR LF across a block", across + "\r\nb\r", {across, "b"}},
      {"CR alone at the end of a block", across + "\rb\n", {across, "b"}},
      {"many lines of CRs alone under a bound", mac_lines, mac, 100},
  };
  for (const LineEnds& c : cases) {
    SCOPED_TRACE(c.what);
    brtl_test::write_file("e.txt", c.bytes);
    for (const auto& road : lines_by_every_road("e.txt", c.bound, 0)) EXPECT_EQ(road, c.lines);
    EXPECT_EQ(u::input_fault_message(), "");
    // The unit layer with a small stream buffer: each line end falls on
    // its boundary at some shift of the text.
    for (std::size_t shift = 0; shift < 8; ++shift) {
      brtl_test::write_file("s.txt", std::string(shift, ' ') + c.bytes);
      std::vector<std::string> want = c.lines;
      want.front().insert(0, shift, ' ');
      EXPECT_EQ(lines_by_every_road("s.txt", c.bound, 8)[0], want) << "shift " << shift;
    }
    // The line of a NUL byte after them is counted with the same line ends.
    u::clear_input_fault();
    const bool ended = c.bytes.back() == '\n' || c.bytes.back() == '\r';
    const std::string message = "Error reading file n.txt, line " +
                                std::to_string(c.lines.size() + (ended ? 1 : 0)) + ": a NUL byte (not a text file)";
    brtl_test::write_file("n.txt", c.bytes + std::string("\0x\n", 3));
    ASSERT_EQ(u::open(27, "n.txt", {u::Status::Old, u::Action::Read}), u::io_ok);
    EXPECT_EQ(u::input_fault_message(), message);  // judged at the open, from the file's last block
    std::string l;
    std::size_t good = 0;
    while (u::read_line(27, l) == u::io_ok) ++good;
    EXPECT_EQ(u::read_fault(27), message);
    u::close(27);
    EXPECT_EQ(good, c.lines.size() - (ended ? 0 : 1));
    u::InputFile in(std::string("n.txt"));
    while (std::getline(in, l)) {
    }
    EXPECT_EQ(in.fault(), message);
    EXPECT_EQ(u::text_fault("n.txt", c.bytes + std::string("\0x\n", 3)), message);
    u::clear_input_fault();
  }
  // A line past the bound is still one, whatever ends it.
  brtl_test::write_file("l.txt", "a\r" + std::string(200, 'x') + "\rb\r");
  EXPECT_TRUE(lines_by_every_road("l.txt", 100, 0)[0] == std::vector<std::string>{"a"});
  EXPECT_EQ(u::input_fault_message(), "Error reading file l.txt, line 2: a line longer than 100 characters");
}

// The UTF-8 byte-order mark that editors write at a file's start is no
// text: every road drops it once, from the first line only (a mark
// anywhere else stays text), and a first line is bounded without it.
// The standard input read from a pipe whose writing end is `writer`, as
// keywords piped from a file or typed; put back as it was at the end.
struct StdinFromPipe {
  int writer = -1;
  int saved = -1;
  StdinFromPipe() {
    int p[2];
    if (::pipe(p) != 0) return;
    saved = ::dup(0);
    ::dup2(p[0], 0);
    ::close(p[0]);
    std::clearerr(stdin);
    writer = p[1];
  }
  ~StdinFromPipe() {
    if (writer >= 0) ::close(writer);
    if (saved >= 0) {
      ::dup2(saved, 0);
      ::close(saved);
    }
    std::clearerr(stdin);
  }
  void close_writer() {
    ::close(writer);
    writer = -1;
  }
};

TEST(Inputs, AByteOrderMarkAtTheFileStartIsDroppedOnEveryRoad) {
  const std::string bom = "\xEF\xBB\xBF";
  const LineEnds cases[] = {
      {"a keyword line", bom + "CELL 5 5 5\nSPGR P 1\n", {"CELL 5 5 5", "SPGR P 1"}},
      {"as Windows editors save: CR LF, no last line end", bom + "_START\r\n10.0 5\r\n11.0 6",
       {"_START", "10.0 5", "11.0 6"}},
      {"a CR alone after it", bom + "a\rb\r", {"a", "b"}},
      {"an empty first line", bom + "\nx\n", {"", "x"}},
      {"the mark alone", bom, {}},
      {"the mark and a line end", bom + "\n", {""}},
      {"two marks: the second is text", bom + bom + "a\n", {bom + "a"}},
      {"a mark after the start is text", "a\n" + bom + "b\n", {"a", bom + "b"}},
      {"a mark cut short is text", "\xEF\xBB" "a\n", {"\xEF\xBB" "a"}},
      {"a first line as long as the bound", bom + std::string(10, 'x') + "\ny\n", {std::string(10, 'x'), "y"}, 10},
  };
  for (const LineEnds& c : cases) {
    SCOPED_TRACE(c.what);
    brtl_test::write_file("m.txt", c.bytes);
    for (const auto& road : lines_by_every_road("m.txt", c.bound, 0)) EXPECT_EQ(road, c.lines);
    // The unit layer with a stream buffer smaller than the mark.
    EXPECT_EQ(lines_by_every_road("m.txt", c.bound, 2)[0], c.lines);
    EXPECT_EQ(u::input_fault_message(), "");
  }
  // A first line past the bound without the mark is refused on every road.
  brtl_test::write_file("l.txt", bom + std::string(11, 'x') + "\n");
  for (const auto& road : lines_by_every_road("l.txt", 10, 0)) EXPECT_TRUE(road.empty());
  EXPECT_EQ(u::input_fault_message(), "Error reading file l.txt, line 1: a line longer than 10 characters");
  u::clear_input_fault();
  brtl_test::write_file("l.txt", std::string(11, 'x') + "\n");
  EXPECT_TRUE(lines_by_every_road("l.txt", 8, 0)[0].empty());  // without a mark: as before
  u::clear_input_fault();

  // Read again from the start (a rewind, a backspace onto the first line,
  // a seek to 0): the mark stays dropped.  InputFile's offsets are the
  // file's.
  brtl_test::write_file("r.txt", bom + "first\nsecond\n");
  ASSERT_EQ(u::open(28, "r.txt", {u::Status::Old, u::Action::Read}), u::io_ok);
  std::string l;
  ASSERT_EQ(u::read_line(28, l), u::io_ok);
  EXPECT_EQ(l, "first");
  ASSERT_EQ(u::backspace(28), u::io_ok);
  ASSERT_EQ(u::read_line(28, l), u::io_ok);
  EXPECT_EQ(l, "first");
  ASSERT_EQ(u::read_line(28, l), u::io_ok);
  EXPECT_EQ(l, "second");
  ASSERT_EQ(u::rewind(28), u::io_ok);
  ASSERT_EQ(u::read_line(28, l), u::io_ok);
  EXPECT_EQ(l, "first");
  u::close(28);
  u::InputFile in(std::string("r.txt"));
  ASSERT_TRUE(std::getline(in, l));
  EXPECT_EQ(l, "first");
  EXPECT_EQ(in.tellg(), std::streampos(9));
  in.seekg(0);
  ASSERT_TRUE(std::getline(in, l));
  EXPECT_EQ(l, "first");
  const std::streampos second = in.tellg();
  ASSERT_TRUE(std::getline(in, l));
  in.seekg(second);
  ASSERT_TRUE(std::getline(in, l));
  EXPECT_EQ(l, "second");
  in.close();
  // A binary file's bytes are given as they are.
  u::InputFile raw(std::string("r.txt"), std::ios::in, u::InputFile::binary);
  std::getline(raw, l);
  EXPECT_EQ(l, bom + "first");

  // The standard input's first line (keywords piped from a marked file).
  std::vector<std::string> got;
  {
    StdinFromPipe in;
    ASSERT_GE(in.writer, 0);
    const std::string typed = bom + "CELL 5 5 5\r\n" + bom + "SPGR P 1\r\n";
    ASSERT_EQ(::write(in.writer, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    in.close_writer();
    while (u::read_line(u::stdin_unit, l) == u::io_ok) got.push_back(l);
  }
  EXPECT_EQ(got, (std::vector<std::string>{"CELL 5 5 5", bom + "SPGR P 1"}));
}

// The end-of-file byte of a DOS text copy as the file's last byte, after
// the last line end or in place of it, is no text on every road; anywhere
// else the file is refused at its line.
TEST(Inputs, ADosEndOfFileByteEndsTheFileOnlyAsItsLastByte) {
  const std::string z = "\x1a";
  const std::string across(65535, 'w');  // the byte as the first of InputFile's second block
  const LineEnds ends[] = {
      {"after the last line end", "a 1\nb 2\n" + z, {"a 1", "b 2"}},
      {"after a CR LF", "a 1\r\nb 2\r\n" + z, {"a 1", "b 2"}},
      {"in place of the last line end", "a 1\nb 2" + z, {"a 1", "b 2"}},
      {"after a CR alone", "a\rb\r" + z, {"a", "b"}},
      {"alone: an empty file", z, {}},
      {"after the byte-order mark", "\xEF\xBB\xBF" + z, {}},
      {"on a block boundary", across + "\n" + z, {across}},
      {"ending a line on a block boundary", across + z, {across}},
      {"among the zeros of a padded record", "abc\n" + z + std::string(123, '\0'), {"abc"}},
      {"on its line before the zeros", "abc\r\n" + z + "\r\n" + std::string(120, '\0'), {"abc"}},
  };
  for (const LineEnds& c : ends) {
    SCOPED_TRACE(c.what);
    brtl_test::write_file("z.txt", c.bytes);
    for (const auto& road : lines_by_every_road("z.txt", c.bound, 0)) EXPECT_EQ(road, c.lines);
    EXPECT_EQ(lines_by_every_road("z.txt", c.bound, 2)[0], c.lines);
    EXPECT_EQ(u::input_fault_message(), "");
  }
  struct Refused {
    const char* what;
    std::string bytes;
    int line;
  };
  const Refused refused[] = {
      {"before the last line end", "a\nb" + z + "\n", 2},
      {"inside a line", "a" + z + "b\n", 1},
      {"twice at the end", "a\n" + z + z, 2},
      {"in a line of a CR LF file", "a\r\nb\r\nc" + z + "d\r\n", 3},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.what);
    brtl_test::write_file("y.txt", c.bytes);
    const std::string message = "Error reading file y.txt, line " + std::to_string(c.line) +
                                ": a control byte <0x1A> (the DOS end of file) before the file's end";
    const auto roads = lines_by_every_road("y.txt", 0, 0);
    for (std::size_t r = 0; r < roads.size(); ++r) {
      EXPECT_EQ(roads[r].size(), r == 2 ? 0u : static_cast<std::size_t>(c.line - 1)) << "road " << r;
      for (const std::string& l : roads[r]) EXPECT_EQ(l.find(z), std::string::npos) << "road " << r;
    }
    EXPECT_EQ(u::input_fault_message(), message);
    u::clear_input_fault();
  }
  // Typed input piped from such a copy.
  std::vector<std::string> got;
  {
    StdinFromPipe in;
    ASSERT_GE(in.writer, 0);
    const std::string typed = "CELL 5 5 5\r\nSPGR P 1\r\n" + z;
    ASSERT_EQ(::write(in.writer, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    in.close_writer();
    std::string l;
    while (u::read_line(u::stdin_unit, l) == u::io_ok) got.push_back(l);
  }
  EXPECT_EQ(got, (std::vector<std::string>{"CELL 5 5 5", "SPGR P 1"}));
  EXPECT_EQ(u::input_fault_message(), "");
}

// Typed input: a CR ends the line at once, without waiting for the byte
// after it, and the LF of a CR LF pair that comes later gives no empty line.
// The unit layer finds a line's end, or a NUL byte before it, in every
// column: before, on and past the boundaries of the blocks it searches at
// once, with the other stops after it in the same block.
TEST(Inputs, TheLineEndOrANulIsFoundInEveryColumn) {
  for (std::size_t col = 0; col <= 40; ++col) {
    const std::string text(col, 'x');
    const std::string next = "y" + std::string(col % 7, 'z');
    for (const char* end : {"\n", "\r\n", "\r", "\r\r\n", "\n\r"}) {
      SCOPED_TRACE("column " + std::to_string(col) + ", end " + (end[0] == '\n' ? "LF" : "CR"));
      brtl_test::write_file("c.txt", text + end + next + "\n" + std::string("\0x\n", 3));
      std::vector<std::string> want{text};
      if (std::string(end) == "\r\r\n" || std::string(end) == "\n\r") want.emplace_back();
      want.push_back(next);
      ASSERT_EQ(u::open(28, "c.txt", {u::Status::Old, u::Action::Read}), u::io_ok);
      std::vector<std::string> got;
      std::string l;
      while (u::read_line(28, l) == u::io_ok) got.push_back(l);
      EXPECT_EQ(got, want);
      EXPECT_EQ(u::read_fault(28), "Error reading file c.txt, line " + std::to_string(want.size() + 1) +
                                       ": a NUL byte (not a text file)");
      u::close(28);
      u::clear_input_fault();
    }
    // A NUL in the line itself, with a line end after it in the same block.
    brtl_test::write_file("z.txt", "a\n" + text + std::string("\0", 1) + "b\r\nc\n");
    ASSERT_EQ(u::open(28, "z.txt", {u::Status::Old, u::Action::Read}), u::io_ok);
    std::string l;
    EXPECT_EQ(u::read_line(28, l), u::io_ok);
    EXPECT_EQ(l, "a");
    EXPECT_EQ(u::read_line(28, l), u::io_not_text) << col;
    EXPECT_EQ(u::read_fault(28), "Error reading file z.txt, line 2: a NUL byte (not a text file)");
    u::close(28);
    u::clear_input_fault();
  }
}

TEST(Inputs, ATypedLineEndedByACarriageReturnIsTakenWithoutWaiting) {
  StdinFromPipe in;
  ASSERT_GE(in.writer, 0);
  std::atomic<bool> first_taken{false}, lf_written{false};
  std::thread typist([&] {
    EXPECT_EQ(::write(in.writer, "abc\r", 4), 4);
    // The LF only once the line was taken (or after 10 s, so that a read
    // that waits for it is told rather than hanging the test).
    for (int i = 0; i < 1000 && !first_taken; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    lf_written = true;
    EXPECT_EQ(::write(in.writer, "\ndef\r\n\r\rghi\r", 12), 12);
    in.close_writer();
  });
  std::string l;
  EXPECT_EQ(u::read_line(u::stdin_unit, l), u::io_ok);
  EXPECT_EQ(l, "abc");
  const bool taken_before_lf = !lf_written;
  first_taken = true;
  std::vector<std::string> rest;
  while (u::read_line(u::stdin_unit, l) == u::io_ok) rest.push_back(l);
  typist.join();
  EXPECT_TRUE(taken_before_lf);
  EXPECT_EQ(rest, (std::vector<std::string>{"def", "", "", "ghi"}));
}

namespace {

struct ZeroTail {
  const char* what;
  std::string text;      // the file's text before the zeros
  long long zeros;       // the zeros after it
  bool sparse;           // made by extending the file (the system stores none of them)
  std::string trailer;   // after the zeros
  std::string message;   // the process's input fault when the file is opened; empty: none
};

// Makes the file: its text, then the zeros, stored or as a hole.
void make_zero_tail(const ZeroTail& c) {
  if (c.sparse) {
    brtl_test::write_file("z.txt", c.text);
    ASSERT_EQ(::truncate("z.txt", static_cast<off_t>(c.text.size() + c.zeros)), 0);
    std::ofstream("z.txt", std::ios::binary | std::ios::app) << c.trailer;
  } else {
    brtl_test::write_file("z.txt", c.text + std::string(static_cast<std::size_t>(c.zeros), '\0') + c.trailer);
  }
}

}  // namespace

// A reader that stops at its last record never reaches the zeros after it:
// every road that opens a text file judges the file's end when it opens it,
// without reading the zeros, and keeps the fault of the run.
TEST(Inputs, ZerosAtTheEndOfATextFileAreToldWhenItIsOpened) {
  const std::string data = "10 20\n30 40\n";
  const ZeroTail cases[] = {
      {"a gigabyte of zeros the system does not store", data, 1LL << 30, true, "",
       "Error reading file z.txt, line 3: a NUL byte (not a text file)"},
      {"stored zeros after a last line without end", "a\nb", 100000, false, "",
       "Error reading file z.txt, line 2: a NUL byte (not a text file)"},
      {"zeros, then a line end", data, 3000, false, "\n",
       "Error reading file z.txt, line 3: a NUL byte (not a text file)"},
      {"zeros, then text again", data, 600, true, "50 60\n",
       "Error reading file z.txt, line 3: a NUL byte (not a text file)"},
      {"a few zeros inside the last line", data + "5", 3, false, "0\n",
       "Error reading file z.txt, line 3: a NUL byte (not a text file)"},
      // A line of a few zeros before the last ones (a file padded twice):
      // told on the line where a reader of the lines meets the first NUL.
      {"a line of zeros before the last zeros", data + std::string("\0\0\0\0\0\0\n", 7), 5000, false, "",
       "Error reading file z.txt, line 3: a NUL byte (not a text file)"},
      {"a line of zeros before zeros the system does not store", data + std::string("\0\0\0\n\n", 5), 1LL << 20,
       true, "", "Error reading file z.txt, line 3: a NUL byte (not a text file)"},
      {"more stored zeros than are looked through", data, 17LL << 20, false, "",
       "Error reading file z.txt: NUL bytes at its end (not a text file)"},
      {"the zeros of an old system's last block", data, 300, false, "\n", ""},
      {"a file of zeros of less than a block", "", 128, false, "", ""},
      {"a text file", data, 0, false, "", ""},
  };
  for (const ZeroTail& c : cases) {
    SCOPED_TRACE(c.what);
    make_zero_tail(c);
    // The unit layer: only the first line is read.
    u::clear_input_fault();
    ASSERT_EQ(u::open(25, "z.txt", {u::Status::Old, u::Action::Read}), u::io_ok);
    std::string line;
    const int first = u::read_line(25, line);
    u::close(25);
    EXPECT_EQ(u::input_fault_message(), c.message);
    if (!c.text.empty()) {
      EXPECT_EQ(first, u::io_ok);
      EXPECT_EQ(line, c.text.substr(0, c.text.find('\n')));
    }
    // A reader of every line meets the NUL on the line told.
    if (c.message.find(", line ") != std::string::npos) {
      ASSERT_EQ(u::open(25, "z.txt", {u::Status::Old, u::Action::Read}), u::io_ok);
      while (u::read_line(25, line) == u::io_ok) {
      }
      EXPECT_EQ(u::read_fault(25), c.message);
      u::close(25);
    }
    // A file read and rewritten (a settings file) is judged as well.
    u::clear_input_fault();
    ASSERT_EQ(u::open(25, "z.txt", {u::Status::Old, u::Action::ReadWrite}), u::io_ok);
    u::close(25);
    EXPECT_EQ(u::input_fault_message(), c.message);
    // InputFile.
    u::clear_input_fault();
    {
      u::InputFile in(std::string("z.txt"));
      ASSERT_TRUE(in);
      std::getline(in, line);
    }
    EXPECT_EQ(u::input_fault_message(), c.message);
    // A text read whole: refused without holding the zeros.
    u::clear_input_fault();
    std::string fault;
    const std::optional<std::string> text = u::read_text_file("z.txt", 0, &fault);
    EXPECT_EQ(fault, c.message);
    EXPECT_EQ(u::input_fault_message(), c.message);
    EXPECT_EQ(text.has_value(), c.message.empty());
    if (text && c.zeros == 0) EXPECT_EQ(*text, c.text);
  }
  // Binary files and files appended to are not judged as text.
  u::clear_input_fault();
  make_zero_tail(cases[0]);
  ASSERT_EQ(u::open(26, "z.txt", {u::Status::Old, u::Action::Read, u::Form::Unformatted, false, u::Access::Stream}),
            u::io_ok);
  u::close(26);
  u::InputFile bin(std::string("z.txt"), std::ios::in, u::InputFile::binary);
  EXPECT_TRUE(bin);
  bin.close();
  u::OpenSpec append{u::Status::Old, u::Action::ReadWrite};
  append.append = true;
  append.watched = true;
  ASSERT_EQ(u::open(26, "z.txt", append), u::io_ok);
  u::close(26);
  EXPECT_EQ(u::input_fault_message(), "");
  // Told once at the end of the run, which ends with status 1.
  u::clear_input_fault();
  ASSERT_EQ(u::open(25, "z.txt", {u::Status::Old, u::Action::Read}), u::io_ok);
  u::close(25);
  ASSERT_EQ(u::open(25, "z.txt", {u::Status::Old, u::Action::Read}), u::io_ok);
  u::close(25);
  testing::internal::CaptureStderr();
  EXPECT_EQ(u::end_status(0), 1);
  EXPECT_EQ(u::end_status(0), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            " => Error reading file z.txt, line 3: a NUL byte (not a text file)\n");
  // A program that told it on its screen or in a box has it told once: the
  // end of the run keeps the status and says nothing more.
  for (const bool box : {false, true}) {
    SCOPED_TRACE(box ? "a box" : "the screen");
    u::clear_input_fault();
    ASSERT_EQ(u::open(25, "z.txt", {u::Status::Old, u::Action::Read}), u::io_ok);
    u::close(25);
    u::write_line(u::stdout_unit, " => A line of the run");
    testing::internal::CaptureStderr();
    if (box)
      u::note_input_fault_told("Cannot read: " + u::input_fault_message());
    else
      u::write_line(u::stderr_unit, " => " + u::input_fault_message());
    EXPECT_EQ(u::end_status(0), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, box ? "" : " => Error reading file z.txt, line 3: a NUL byte (not a text file)\n");
  }
  // A binary reader's own judgement of its file ends the run the same way.
  u::clear_input_fault();
  u::note_input_fault("The map is refused: 4 bytes follow its last group: m.bin");
  EXPECT_EQ(u::input_fault_message(), "The map is refused: 4 bytes follow its last group: m.bin");
  testing::internal::CaptureStderr();
  EXPECT_EQ(u::end_status(0), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), " => The map is refused: 4 bytes follow its last group: m.bin\n");
}
