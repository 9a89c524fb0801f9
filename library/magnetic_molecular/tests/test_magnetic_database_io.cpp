// Locating and reading the data base, its failures, the process-wide reuse
// of the parsed file, and the binary cache.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "BRTL_Magnetic_Group_Database_store.h"
#include "mag_test_util.h"

using namespace magtest;
namespace fs = std::filesystem;

namespace {

std::string shipped_text() {
  std::ifstream in(std::string(BRTL_SOURCE_ROOT) + "/data/magnetic_data.txt", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> split_lines(const std::string& t) {
  std::vector<std::string> v;
  std::istringstream is(t);
  std::string l;
  while (std::getline(is, l)) v.push_back(l);
  return v;
}

std::string join_lines(const std::vector<std::string>& v) {
  std::string t;
  for (const auto& l : v) t += l + "\n";
  return t;
}

// Every value the tables hold, as one text (for comparing two loads).
std::string dump_tables() {
  std::ostringstream o;
  for (int k = 1; k <= 48; ++k) o << M::nonhex_op_name(k).view() << M::nonhex_op_xyz(k).view() << M::nonhex_op_matrix(1, 3, k);
  for (int k = 1; k <= 24; ++k) o << M::hex_op_name(k).view() << M::hex_op_xyz(k).view() << M::hex_op_matrix(2, 1, k);
  for (int g = 1; g <= M::MAG_GROUP_COUNT; ++g) {
    o << M::bns_number(g).view() << M::bns_symbol(g).view() << M::og_number(g).view() << M::og_symbol(g).view()
      << M::mag_type(g) << ' ' << M::og_number_parts(3, g) << ' ' << M::bns_og_origin_den(g) << M::bns_og_matrix(3, 3, g)
      << ' ' << M::op_count(g) << ' ' << M::bns_lattice_count(g) << ' ' << M::og_lattice_count(g) << '\n';
    for (int j = 1; j <= M::op_count(g); ++j)
      o << M::bns_op_point(j, g) << M::bns_op_trans_num(3, j, g) << M::bns_op_trans_den(j, g) << M::bns_op_time_inv(j, g)
        << M::og_op_point(j, g) << M::og_op_trans_num(1, j, g) << M::og_op_time_inv(j, g) << ' ';
    for (int k = 1; k <= 6; ++k) o << M::bns_lattice_num(3, k, g) << M::bns_lattice_den(k, g) << M::og_lattice_num(3, k, g);
    for (int s = 1; s <= M::site_count(g); ++s) {
      o << M::site_position_count(s, g) << M::site_multiplicity(s, g) << M::site_letter(s, g).view();
      for (int p = 1; p <= M::site_position_count(s, g); ++p)
        for (int i = 1; i <= 3; ++i) {
          o << M::bns_pos_offset_num(i, p, s, g) << M::bns_pos_offset_den(p, s, g) << M::og_pos_offset_num(i, p, s, g);
          for (int j = 1; j <= 3; ++j)
            o << M::bns_pos_coord(i, j, p, s, g) << M::bns_pos_moment(i, j, p, s, g) << M::og_pos_coord(i, j, p, s, g)
              << M::og_pos_moment(i, j, p, s, g);
        }
    }
  }
  return o.str();
}

class MagneticDatabaseIO : public ::testing::Test {
 protected:
  void TearDown() override {
    M::Dealloc_Magnetic_Data();
    brtl::env::clear_overrides();
  }
};

}  // namespace

TEST_F(MagneticDatabaseIO, SuiteFolderMissingOrEmpty) {
  const std::string expected = std::string(" => The ONDREL environment variable is not defined! \r\n") +
                               "    This is needed for localizing the data base: magnetic_data.txt\r\n" +
                               "    that should be within the %ONDREL%/Databases directory";
  for (std::optional<std::string> v : {std::optional<std::string>(), std::optional<std::string>(""),
                                       std::optional<std::string>("   ")}) {
    brtl::env::set_override("ONDREL", v);
    M::Read_Magnetic_Data();
    EXPECT_TRUE(M::err_magdata);
    EXPECT_EQ(M::err_magdata_mess.tstr(), expected);
    EXPECT_FALSE(M::mag_tables_allocated);
  }
}

TEST_F(MagneticDatabaseIO, FileNameAndOpenFailure) {
  const char sep = static_cast<char>(fs::path::preferred_separator);
  for (const std::string& dir : {std::string("nowhere"), std::string("nowhere") + sep}) {
    brtl::env::set_override("ONDREL", dir);
    M::Read_Magnetic_Data();
    const std::string file = std::string("nowhere") + sep + "Databases" + sep + "magnetic_data.txt";
    EXPECT_EQ(M::mag_database_file.tstr(), file);
    EXPECT_TRUE(M::err_magdata);
    EXPECT_EQ(M::err_magdata_mess.tstr(), "     Error opening the data base: " + file);
    EXPECT_FALSE(M::mag_tables_allocated);
  }
}

// A data base that is a FIFO (nothing feeds it), a folder or a link that
// loops is refused before it is opened, as what it is, never waited on.
TEST_F(MagneticDatabaseIO, ADataBaseThatIsNoFileIsToldAsWhatItIs) {
  fs::create_directories("suite/Databases");
  const std::string file = fs::absolute("suite/Databases/magnetic_data.txt").string();
  brtl::env::set_override("ONDREL", fs::absolute("suite").string() + "/");
  const std::pair<void (*)(const std::string&), const char*> kinds[] = {
      {[](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, " is a FIFO, not a file"},
      {[](const std::string& f) { fs::create_directory(f); }, " is a folder, not a file"},
      {[](const std::string& f) { fs::create_symlink(f, f); }, " is a link that loops"},
  };
  for (const auto& [make, what] : kinds) {
    SCOPED_TRACE(what);
    make(file);
    M::Read_Magnetic_Data();
    EXPECT_TRUE(M::err_magdata);
    EXPECT_EQ(M::err_magdata_mess.tstr(), "     The file " + file + what);
    EXPECT_FALSE(M::mag_tables_allocated);
    fs::remove(file);
  }
}

TEST_F(MagneticDatabaseIO, AllocationAndReuseOfTheParsedFile) {
  M::Dealloc_Magnetic_Data();  // nothing allocated: nothing happens
  M::Dealloc_Magnetic_Data();
  EXPECT_FALSE(M::mag_tables_allocated);
  M::Alloc_Magnetic_Data();
  EXPECT_TRUE(M::mag_tables_allocated);
  EXPECT_EQ(M::op_count(1), 0);  // allocated, nothing read

  use_shipped_data();
  const int parses = M::detail::text_parse_count;
  M::Read_Magnetic_Data();
  ASSERT_FALSE(M::err_magdata);
  const std::string first = dump_tables();
  M::Read_Magnetic_Data();  // the same file: no second parse
  M::Dealloc_Magnetic_Data();
  EXPECT_FALSE(M::mag_tables_allocated);
  EXPECT_EQ(M::op_count(1651), 0);  // released for the caller
  M::Read_Magnetic_Data();
  EXPECT_TRUE(M::mag_tables_allocated);
  EXPECT_EQ(M::detail::text_parse_count, parses + 1);
  EXPECT_EQ(dump_tables(), first);

  // A changed file is read again.
  use_data_text(shipped_text(), "suite2");
  M::Read_Magnetic_Data();
  ASSERT_FALSE(M::err_magdata);
  EXPECT_EQ(M::detail::text_parse_count, parses + 2);
  EXPECT_EQ(dump_tables(), first);
  EXPECT_LT(M::mag_tables_bytes(), std::size_t(32) << 20);
}

// A malformed file names its line; counts are checked before they are used;
// the tables keep what they held before the failed read.
TEST_F(MagneticDatabaseIO, MalformedFiles) {
  const std::vector<std::string> good = split_lines(shipped_text());
  ASSERT_EQ(good[74], "1");  // line 75: the operator count of group 1
  struct Case {
    int line;  // 1-based line replaced
    std::string text;
    std::string message;
    int keep_lines = 0;  // > 0: the file is cut after this many lines
  };
  const std::vector<Case> cases = {
      {5, "6 \"2x\" \"x,-y,-z\" 1 0 0 0 -1 0 0 0 -1", "Error in numbering of nonhexagonal point operators"},
      {50, "3 \"3+\" \"-y,x-y,z\" 0 1 0 -1 -1 0 0 0 1", "Error in numbering of hexagonal point operators"},
      {75, "97", "magnetic_data.txt, line 75: operator count 97 outside 0..96"},
      {75, "-1", "magnetic_data.txt, line 75: operator count -1 outside 0..96"},
      {76, "1 0 x 0 1 1", "magnetic_data.txt, line 76: expected an integer in the operators of group 1, found \"x\""},
      {77, "7", "magnetic_data.txt, line 77: lattice-vector count 7 outside 0..6"},
      {74, "5", "magnetic_data.txt, line 74: magnetic group type 5 outside 1..4"},
      {79, "28", "magnetic_data.txt, line 79: site count 28 outside 0..27"},
      {80, "97 1 \"a\"", "magnetic_data.txt, line 80: position count 97 outside 0..96"},
      {73, "1 1 \"1.1 \"P1\" 1 1 1 \"1.1.1\" \"P1\"", "magnetic_data.txt, line 73: unexpected character after a quoted text in the identification of group 1"},
      {76, "1 0 0 0 1", "magnetic_data.txt, line 80: expected an integer in the lattice vectors of group 1, found \"\"a\"\""},
      {0, "", "magnetic_data.txt, line 101: the file ends early, in a Wyckoff position of group 3", 100},
      {76, "1 0 0 0 1 99999999999", "magnetic_data.txt, line 76: integer out of range in the operators of group 1"},
  };
  use_shipped_data();
  M::Read_Magnetic_Data();
  ASSERT_FALSE(M::err_magdata);
  const std::string before = dump_tables();
  int n = 0;
  for (const Case& c : cases) {
    std::vector<std::string> lines = good;
    if (c.line > 0) lines[c.line - 1] = c.text;
    if (c.keep_lines > 0) lines.resize(c.keep_lines);
    use_data_text(join_lines(lines), "bad" + std::to_string(++n));
    M::Read_Magnetic_Data();
    EXPECT_TRUE(M::err_magdata) << c.message;
    EXPECT_EQ(M::err_magdata_mess.tstr(), c.message);
  }
  EXPECT_EQ(dump_tables(), before);
}

// Free-format details of the layout: commas, apostrophes, doubled quotes,
// bare texts, texts cut to their field, an entry over several lines.
TEST_F(MagneticDatabaseIO, FreeFormatEntries) {
  std::vector<std::string> lines = split_lines(shipped_text());
  ASSERT_EQ(lines[0], "1 \"1\" \"x,y,z\" 1 0 0 0 1 0 0 0 1");
  lines[0] = "1, 'one''s' , \"x,y,z\"\n 1 0 0 0 1 0\n0 0 1 trailing words are skipped";
  lines[72] = "1 1 '1.1' P1 1 1 1 \"1.1.1\" \"P1-with-a-long-name\"";
  use_data_text(join_lines(lines));
  M::Read_Magnetic_Data();
  ASSERT_FALSE(M::err_magdata) << M::err_magdata_mess.tstr();
  EXPECT_EQ(M::nonhex_op_name(1).tstr(), "one's");
  EXPECT_EQ(M::nonhex_op_xyz(1).tstr(), "x,y,z");
  EXPECT_EQ(M::nonhex_op_matrix(1, 1, 1), 1);
  EXPECT_EQ(M::nonhex_op_matrix(3, 3, 1), 1);
  EXPECT_EQ(M::nonhex_op_name(2).tstr(), "2x");
  EXPECT_EQ(M::bns_number(1).tstr(), "1.1");
  EXPECT_EQ(M::bns_symbol(1).tstr(), "P1");
  EXPECT_EQ(M::og_symbol(1).tstr(), "P1-with-a-long");
  EXPECT_EQ(M::op_count(1), 1);
  EXPECT_EQ(M::bns_symbol(1651).tstr(), "Ia'-3'd'");
}

TEST_F(MagneticDatabaseIO, BinaryCacheRoundTrip) {
  EXPECT_FALSE(M::Write_Magnetic_Binary());  // nothing allocated
  use_shipped_data();
  M::Read_Magnetic_Data();
  ASSERT_FALSE(M::err_magdata);
  const std::string text_tables = dump_tables();
  ASSERT_TRUE(M::Write_Magnetic_Binary());
  for (const auto& e : fs::directory_iterator("."))  // no temporary file left
    EXPECT_FALSE(e.path().filename().string().find(".tmp") != std::string::npos) << e.path();
  std::ifstream in(M::mag_binary_file, std::ios::binary);
  std::string head(16, '\0');
  in.read(head.data(), 16);
  EXPECT_EQ(head.substr(0, 8), "BRTLMAGD");
  EXPECT_EQ(head[8], 1);
  EXPECT_EQ(static_cast<unsigned char>(head[12]) | (static_cast<unsigned char>(head[13]) << 8), 1651);
  in.close();

  M::Dealloc_Magnetic_Data();
  brtl::env::set_override("ONDREL", std::nullopt);  // the cache alone must do
  const int parses = M::detail::text_parse_count;
  EXPECT_TRUE(M::Read_Magnetic_Binary());
  EXPECT_FALSE(M::err_magdata);
  EXPECT_TRUE(M::mag_tables_allocated);
  EXPECT_EQ(M::detail::text_parse_count, parses);
  EXPECT_EQ(dump_tables(), text_tables);
  ASSERT_TRUE(M::Write_Magnetic_Binary());  // rewriting over the old cache
  EXPECT_TRUE(M::Read_Magnetic_Binary());
  EXPECT_EQ(dump_tables(), text_tables);
}

// A cache that is not ours, of another version or group count, short, or
// with a count beyond its limit is refused; the tables come from the text.
TEST_F(MagneticDatabaseIO, MismatchingCacheFallsBackToTheText) {
  use_shipped_data();
  M::Read_Magnetic_Data();
  ASSERT_FALSE(M::err_magdata);
  const std::string text_tables = dump_tables();
  ASSERT_TRUE(M::Write_Magnetic_Binary());
  std::string good;
  {
    std::ifstream in(M::mag_binary_file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    good = ss.str();
  }
  auto put = [](const std::string& bytes) {
    std::ofstream out(M::mag_binary_file, std::ios::binary | std::ios::trunc);
    out << bytes;
  };
  std::vector<std::string> bad;
  bad.push_back("");                                       // empty
  bad.push_back("not a cache at all, just some text\n");  // foreign
  bad.push_back(good.substr(0, good.size() - 1));         // short
  bad.push_back(good + "x");                               // trailing bytes
  std::string v = good;
  v[8] = 2;  // version
  bad.push_back(v);
  std::string c = good;
  c[12] = 0x72;  // group count 1650
  bad.push_back(c);
  std::string op = good;
  // group 1: after the header (16), the point operators (4176), the
  // identification (72) and the type (4) comes its operator count
  op[16 + 4176 + 72 + 4] = 97;
  bad.push_back(op);
  for (std::size_t k = 0; k < bad.size(); ++k) {
    put(bad[k]);
    M::Dealloc_Magnetic_Data();
    EXPECT_FALSE(M::Read_Magnetic_Binary()) << k;
    EXPECT_FALSE(M::err_magdata) << k;
    EXPECT_EQ(dump_tables(), text_tables) << k;
  }
  // Without the text either, the failure is the text reader's.
  brtl::env::set_override("ONDREL", std::nullopt);
  M::Dealloc_Magnetic_Data();
  EXPECT_FALSE(M::Read_Magnetic_Binary());
  EXPECT_TRUE(M::err_magdata);
  EXPECT_EQ(M::op_count(1), 0);
  fs::remove(M::mag_binary_file);
  EXPECT_FALSE(M::Read_Magnetic_Binary());  // missing
}

TEST_F(MagneticDatabaseIO, CacheNotWritableIsSkipped) {
  use_shipped_data();
  M::Read_Magnetic_Data();
  ASSERT_FALSE(M::err_magdata);
  fs::create_directory(M::mag_binary_file);  // the name is taken by a folder
  EXPECT_FALSE(M::Write_Magnetic_Binary());
  int entries = 0;
  for (const auto& e : fs::directory_iterator(".")) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 2);  // suite and the folder: no temporary file left
  EXPECT_FALSE(M::err_magdata);
  EXPECT_EQ(M::op_count(1), 1);
}

// Damaged files (sampled): a byte changed or the file cut somewhere in its
// first part never faults; the text reader names a line, the cache is
// either read whole or refused.
TEST_F(MagneticDatabaseIO, DamagedFilesNeverFault) {
  const std::string good = shipped_text();
  use_shipped_data();
  M::Read_Magnetic_Data();
  ASSERT_FALSE(M::err_magdata);
  ASSERT_TRUE(M::Write_Magnetic_Binary());
  std::string cache;
  {
    std::ifstream in(M::mag_binary_file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    cache = ss.str();
  }
  unsigned seed = 12345;
  auto next = [&seed](std::size_t n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<std::size_t>((seed >> 8) % n);
  };
  const char junk[] = {'9', '-', '"', ',', ' ', '\n', 'x', '\'', '0', '/'};
  for (int k = 0; k < 24; ++k) {
    std::string t = good;
    const std::size_t at = next(60000);
    if (k % 3 == 0)
      t.resize(at);
    else
      t[at] = junk[next(sizeof junk)];
    use_data_text(t, "damaged" + std::to_string(k));
    M::Read_Magnetic_Data();
    if (M::err_magdata) {
      const std::string m = M::err_magdata_mess.tstr();
      EXPECT_TRUE(m.find("line ") != std::string::npos || m.find("Error in numbering") == 0) << m;
    }

    std::string c = cache;
    const std::size_t cat = next(200000);
    if (k % 3 == 0)
      c.resize(cat);
    else
      c[cat] = static_cast<char>(next(256));
    std::ofstream(M::mag_binary_file, std::ios::binary | std::ios::trunc) << c;
    M::Read_Magnetic_Binary();
    for (int g = 1; g <= M::MAG_GROUP_COUNT; g += 97) EXPECT_LE(M::op_count(g), M::MAX_MAG_OPERATORS);
  }
}
