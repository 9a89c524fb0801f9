// Contents and life cycle of the built-in symmetry tables.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_Symmetry_Tables.h"

namespace st = BRTL_Symmetry_Tables;

namespace {

// The reference rows the tables must reproduce: sections "[name]" of lines
// with '|'-separated fields.
std::map<std::string, std::vector<std::vector<std::string>>> read_reference() {
  std::map<std::string, std::vector<std::vector<std::string>>> sec;
  // A file that cannot be opened gives an empty map, not an error here. The tests then stop when
  // ref().at(name) throws, so a missing reference cannot pass as a table with no rows to compare.
  std::ifstream in(std::string(BRTL_SOURCE_ROOT) + "/tools/symmetry_tables_given.txt");
  std::string line, cur;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (line.front() == '[') {
      // Drops the first and the last character, so the closing bracket must end the line:
      // "[spgr_full]" has 11 characters and yields the 9 of "spgr_full".
      cur = line.substr(1, line.size() - 2);
      continue;
    }
    std::vector<std::string> f;
    std::string item;
    std::stringstream ss(line);
    while (std::getline(ss, item, '|')) f.push_back(item);
    // std::getline gives no piece after a final separator: "a|b|" splits into two. The empty last
    // field is put back so that the tests can index fields by a fixed position.
    if (!line.empty() && line.back() == '|') f.push_back("");
    sec[cur].push_back(f);
  }
  return sec;
}

const auto& ref() {
  // The function-local static reads the file on the first call, and later calls from any test
  // share that one map.
  static const auto r = read_reference();
  return r;
}

std::vector<std::string> split_ws(const std::string& s) {
  std::vector<std::string> v;
  std::stringstream ss(s);
  std::string w;
  while (ss >> w) v.push_back(w);
  return v;
}

// Row numbers count from 1 as in the reference file, while the table counts from 0: row 125 is
// Spgr_Info[124]. The index is not checked, so the table must be filled and i must lie in 1 to
// 612.
const st::SPGR_INFO_TYPE& row(int i) { return st::Spgr_Info[static_cast<std::size_t>(i - 1)]; }

}  // namespace

TEST(SpgrInfo, FillKeepsStorageRestoresRecordsAndReleaseIsIdempotent) {
  // The tables are global and other tests fill them, so the test first brings the table to the
  // released state itself.
  st::remove_spgr_info();
  st::remove_spgr_info();  // releasing an unallocated table does nothing
  EXPECT_TRUE(st::Spgr_Info.empty());
  st::set_spgr_info();
  ASSERT_EQ(st::Spgr_Info.size(), 612u);
  // The address is kept to show that a second fill writes into the same buffer, so pointers into
  // the table survive a refill.
  const auto* storage = st::Spgr_Info.data();
  // One text and one number of row 125 are spoiled, so the next fill must rewrite the records and
  // not return early because the table already has its size.
  st::Spgr_Info[124].Symbol_HM = "XXX";
  st::Spgr_Info[124].Asu_Limits[4] = 99;
  st::set_spgr_info();
  EXPECT_EQ(st::Spgr_Info.data(), storage);
  EXPECT_EQ(row(125).Symbol_HM, "P 1 21/C 1");
  EXPECT_EQ(row(125).Asu_Limits[4], 6);
  st::remove_spgr_info();
  EXPECT_TRUE(st::Spgr_Info.empty());
  // Zero capacity tells a real release of the memory from a mere clear(), which would leave the
  // buffer allocated.
  EXPECT_EQ(st::Spgr_Info.capacity(), 0u);
  st::set_spgr_info();
  EXPECT_EQ(st::Spgr_Info.size(), 612u);
}

TEST(SpgrInfo, EveryRowOrderAndTheReferenceRows) {
  st::set_spgr_info();
  const auto& order = ref().at("spgr_order");
  ASSERT_EQ(order.size(), 612u);
  for (const auto& f : order) {
    // Fields of this section are row number, group number and symbol. The row number is read from
    // the line, so the order of the lines does not matter.
    int i = std::stoi(f[0]);
    EXPECT_EQ(row(i).Group_Number, std::stoi(f[1])) << i;
    EXPECT_EQ(row(i).Symbol_HM, f[2]) << i;
  }
  for (const auto& f : ref().at("spgr_full")) {
    const auto& r = row(std::stoi(f[0]));
    EXPECT_EQ(r.Symbol_Hall, f[3]) << f[0];
    EXPECT_EQ(r.Laue_Code, std::stoi(f[4])) << f[0];
    EXPECT_EQ(r.Point_Group_Code, std::stoi(f[5])) << f[0];
    auto lim = split_ws(f[6]);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(r.Asu_Limits[static_cast<std::size_t>(k)], std::stoi(lim[static_cast<std::size_t>(k)])) << f[0];
    EXPECT_EQ(r.Setting_Code, f[7]) << f[0];
  }
  // These rows carry no limits, so the setting code moves up to field 6, where "spgr_full" has the
  // six limits.
  for (const auto& f : ref().at("spgr_further")) {
    const auto& r = row(std::stoi(f[0]));
    EXPECT_EQ(r.Symbol_Hall, f[3]) << f[0];
    EXPECT_EQ(r.Laue_Code, std::stoi(f[4])) << f[0];
    EXPECT_EQ(r.Point_Group_Code, std::stoi(f[5])) << f[0];
    EXPECT_EQ(r.Setting_Code, f[6]) << f[0];
  }
  for (const auto& f : ref().at("hall_forms")) {
    int found = 0;
    for (int i = 1; i <= 612; ++i)
      if (row(i).Symbol_HM == f[0]) { found = i; break; }
    // Must be fatal: with found still 0, row(0) would index far outside the table.
    ASSERT_GT(found, 0) << f[0];
    EXPECT_EQ(row(found).Symbol_Hall, f[1]) << f[0];
  }
}

TEST(SpgrInfo, RowsAscendRepeatsAndCopiesAndLookups) {
  st::set_spgr_info();
  // Equal neighbours are allowed because a group has several settings. The ascending order keeps
  // the rows of one group together, which the lookup by number below relies on.
  for (int i = 2; i <= 612; ++i) EXPECT_LE(row(i - 1).Group_Number, row(i).Group_Number);
  // Compares each field except Symbol_HM, since a copied row differs from its model in the
  // spelling of the symbol alone.
  auto same_but_hm = [](int a, int b) {
    const auto &x = row(a), &y = row(b);
    return x.Group_Number == y.Group_Number && x.Symbol_Hall == y.Symbol_Hall && x.Laue_Code == y.Laue_Code &&
           x.Point_Group_Code == y.Point_Group_Code && x.Asu_Limits == y.Asu_Limits && x.Setting_Code == y.Setting_Code;
  };
  EXPECT_TRUE(same_but_hm(113, 111));
  EXPECT_EQ(row(113).Symbol_HM, row(111).Symbol_HM);
  EXPECT_TRUE(same_but_hm(126, 125));
  EXPECT_EQ(row(126).Symbol_HM, "P 21/C");
  EXPECT_TRUE(same_but_hm(612, 611));
  EXPECT_EQ(row(612).Symbol_HM, "I A 3 D");
  // Every short monoclinic row and every older cubic row copies the row before it.
  int short_rows = 0, older_rows = 0;
  for (int i = 2; i <= 612; ++i) {
    const auto& r = row(i);
    std::string hm = r.Symbol_HM.tstr();
    // The number of blank-separated parts tells short symbols from full ones: "P 21/C" has two
    // parts, "P 1 21/C 1" has four.
    int parts = static_cast<int>(split_ws(hm).size());
    if (r.Group_Number >= 3 && r.Group_Number <= 15 && parts == 2) {
      ++short_rows;
      EXPECT_TRUE(same_but_hm(i, i - 1)) << hm;
    }
    if (r.Group_Number >= 195 && hm.find("-3") == std::string::npos && hm.find(" 3") != std::string::npos &&
        row(i - 1).Symbol_HM.tstr().find("-3") != std::string::npos && i != 0) {
      std::string prev = row(i - 1).Symbol_HM.tstr();
      // Removes the minus sign from the symbol of the row before and compares: "I A -3 D" becomes
      // "I A " + "3 D", which is row 612. Without this step a cubic row that merely follows a "-3"
      // row would be taken for its copy.
      if (prev.substr(0, prev.find("-3")) + prev.substr(prev.find("-3") + 1) == hm) {
        ++older_rows;
        EXPECT_TRUE(same_but_hm(i, i - 1)) << hm;
      }
    }
  }
  // The exact counts keep the loop from passing when its conditions select too few rows or none.
  EXPECT_EQ(short_rows, 38);
  EXPECT_EQ(older_rows, 17);

  // Lookup by number: first row, or the row after it when that has a colon.
  auto by_number = [](int n) {
    for (int i = 1; i <= 612; ++i)
      if (row(i).Group_Number == n) return row(i).Symbol_HM.tstr().find(':') != std::string::npos ? i + 1 : i;
    return 0;
  };
  // Row 283 is "P N N N:1", so the lookup moves on to row 284, the setting without a colon.
  EXPECT_EQ(by_number(48), 284);
  EXPECT_EQ(row(284).Setting_Code, "2");
  EXPECT_EQ(by_number(62), 347);
  auto by_hm = [](const std::string& s) {
    for (int i = 1; i <= 612; ++i)
      if (row(i).Symbol_HM == s) return i;
    return 0;
  };
  EXPECT_EQ(by_hm("P 1 2/C 1"), 111);
  EXPECT_EQ(by_hm("P N N N:1"), 283);
  EXPECT_EQ(by_hm("P N N N"), 284);
  // Symbol_HM is unique but for the repeat of row 111 in row 113.
  for (int i = 1; i <= 612; ++i)
    if (i != 113) {
      // The scan starts at row 1, so getting i back proves that no earlier row has the same
      // symbol. Row 113 is left out because its symbol leads to 111.
      EXPECT_EQ(by_hm(row(i).Symbol_HM.tstr()), i) << i;
    }
  // Rows the space-group constructor addresses by position.
  EXPECT_EQ(row(211).Symbol_HM, "P N M 21");
  EXPECT_EQ(row(213).Symbol_HM, "P 21 N M");
  EXPECT_EQ(row(213).Symbol_Hall, "P -2 2ac");
  EXPECT_EQ(row(215).Symbol_HM, "P M 21 N");
  EXPECT_EQ(row(375).Symbol_HM, "B B M B");
  EXPECT_EQ(row(429).Symbol_HM, "C 4 2 21");
  EXPECT_EQ(row(457).Symbol_HM, "C -4 B 2");
  EXPECT_EQ(row(463).Symbol_HM, "F -4 D 2");
  // Hall symbols repeated by the origin-choice-1 rows of number 68.
  EXPECT_EQ(row(382).Symbol_Hall, "C 2 2 -1bc");
  EXPECT_EQ(row(384).Symbol_Hall, "C 2 2 -1bc");
  EXPECT_EQ(row(386).Symbol_Hall, "A 2 2 -1ac");
  EXPECT_EQ(row(388).Symbol_Hall, "A 2 2 -1ac");
  EXPECT_EQ(row(390).Symbol_Hall, "B 2 2 -1bc");
  EXPECT_EQ(row(392).Symbol_Hall, "B 2 2 -1bc");
  // Widest texts fill their fields to the last character.
  EXPECT_EQ(row(478).Symbol_HM.len_trim(), 12u);
  EXPECT_EQ(row(478).Symbol_HM, "P 42/N B C:1");
  int full_hall = 0;
  for (int i = 1; i <= 612; ++i)
    if (row(i).Symbol_Hall == "P 32 2c (0 0 -1)") full_hall = i;
  ASSERT_GT(full_hall, 0);
  EXPECT_EQ(row(full_hall).Symbol_Hall.len_trim(), 16u);
}

TEST(SpgrInfo, CodesAndLimitsStayInRange) {
  st::set_spgr_info();
  for (int i = 1; i <= 612; ++i) {
    const auto& r = row(i);
    EXPECT_GE(r.Laue_Code, 1);
    EXPECT_LE(r.Laue_Code, 14);
    EXPECT_GE(r.Point_Group_Code, 1);
    EXPECT_LE(r.Point_Group_Code, 39);
    for (int k = 0; k < 3; ++k) {
      // Elements 0 to 2 are the lower bounds on x, y and z, and elements 3 to 5 the upper ones, in
      // 24ths of the cell edge. Row 125 has 6 at index 4, so its y ends at 6/24 = 1/4.
      EXPECT_LT(r.Asu_Limits[static_cast<std::size_t>(k)], r.Asu_Limits[static_cast<std::size_t>(k + 3)]) << i;
      EXPECT_GE(r.Asu_Limits[static_cast<std::size_t>(k)], -12) << i;
      EXPECT_LE(r.Asu_Limits[static_cast<std::size_t>(k + 3)], 30) << i;
    }
    std::string hm = r.Symbol_HM.tstr();
    // The size is tested first because size() - 2 would wrap round for a symbol of fewer than two
    // characters and make substr throw.
    if (hm.size() > 2 && hm.substr(hm.size() - 2) == ":R") {
      EXPECT_EQ(r.Setting_Code, "R") << hm;
      EXPECT_TRUE(r.Laue_Code == 6 || r.Laue_Code == 7) << hm;
    }
  }
}

TEST(WyckoffInfo, FillReleaseAndEveryKeyCountAndReferenceRow) {
  st::remove_wyckoff_info();
  EXPECT_TRUE(st::Wyckoff_Info.empty());
  st::set_wyckoff_info();
  ASSERT_EQ(st::Wyckoff_Info.size(), 273u);
  const auto* storage = st::Wyckoff_Info.data();
  // Index 58 is "P M M M", which uses all 26 slots, so index 25 is the last text of the longest
  // list. Spoiling it together with the count shows that a refill restores the record to its end.
  st::Wyckoff_Info[58].Representatives[25] = "changed";
  st::Wyckoff_Info[58].Num_Orbits = 3;
  st::set_wyckoff_info();
  EXPECT_EQ(st::Wyckoff_Info.data(), storage);
  EXPECT_EQ(st::Wyckoff_Info[58].Symbol_HM, "P M M M");
  EXPECT_EQ(st::Wyckoff_Info[58].Num_Orbits, 26);
  EXPECT_EQ(st::Wyckoff_Info[58].Representatives[25], "x,y,1/2");

  const auto& keys = ref().at("wyckoff_rows");
  ASSERT_EQ(keys.size(), 273u);
  int total = 0;
  for (const auto& f : keys) {
    const auto& w = st::Wyckoff_Info[static_cast<std::size_t>(std::stoi(f[0]) - 1)];
    EXPECT_EQ(w.Symbol_HM, f[1]);
    EXPECT_EQ(w.Num_Orbits, std::stoi(f[2])) << f[1];
    total += w.Num_Orbits;
    for (int j = 0; j < 26; ++j) {
      const auto& t = w.Representatives[static_cast<std::size_t>(j)];
      // Holds for used and unused slots alike: no text reaches the character at index 14.
      EXPECT_EQ(t[14], ' ');
      // The texts fill the slots from the front without gaps. Slot j is blank exactly when j is
      // not below Num_Orbits, so a loop up to Num_Orbits meets each text.
      EXPECT_EQ(t.blank(), j >= w.Num_Orbits) << f[1] << " " << j;
    }
  }
  EXPECT_EQ(total, 1783);
  for (const auto& f : ref().at("wyckoff_texts")) {
    const st::WYCKOFF_INFO_TYPE* w = nullptr;
    for (const auto& e : st::Wyckoff_Info)
      if (e.Symbol_HM == f[0]) { w = &e; break; }
    ASSERT_NE(w, nullptr) << f[0];
    auto texts = split_ws(f[1]);
    // The counts must agree before the loop below, which indexes Representatives by the position
    // in the reference list.
    ASSERT_EQ(static_cast<int>(texts.size()), w->Num_Orbits) << f[0];
    for (std::size_t j = 0; j < texts.size(); ++j) EXPECT_EQ(w->Representatives[j], texts[j]) << f[0] << " " << j;
  }
  // Keys are settings-table symbols; lookups of other spellings find nothing.
  st::set_spgr_info();
  auto find = [](const std::string& s) {
    for (int i = 1; i <= 273; ++i)
      if (st::Wyckoff_Info[static_cast<std::size_t>(i - 1)].Symbol_HM == s) return i;
    return 0;
  };
  EXPECT_EQ(find("P 1"), 1);
  EXPECT_EQ(find("I A -3 D"), 273);
  // For this group the key is the short symbol. The full "P 1 21/C 1" is row 125 of the settings
  // table but no key here, so a caller has to look up the spelling that the table uses.
  EXPECT_EQ(find("P 21/C"), 22);
  EXPECT_EQ(find("P 1 21/C 1"), 0);
  EXPECT_EQ(find("P M 3 M"), 0);
  EXPECT_EQ(find("P N N N:1"), 60);
  EXPECT_EQ(find("P N N N"), 61);
  EXPECT_EQ(find("R 3"), 176);
  EXPECT_EQ(find("R 3:R"), 177);
  for (const auto& w : st::Wyckoff_Info) {
    int hits = 0;
    // Each comparison adds 0 or 1. Exactly one hit means that a key leads to one settings row, so
    // "P 1 2/C 1", which stands in rows 111 and 113, cannot be a key.
    for (const auto& s : st::Spgr_Info) hits += s.Symbol_HM == w.Symbol_HM;
    EXPECT_EQ(hits, 1) << w.Symbol_HM;
    // The pointer difference is the 0-based position, made 1-based to match find(). Equality shows
    // that no two keys are the same.
    EXPECT_EQ(find(w.Symbol_HM.tstr()), static_cast<int>(&w - st::Wyckoff_Info.data()) + 1);
  }
  st::remove_wyckoff_info();
  st::remove_wyckoff_info();
  EXPECT_TRUE(st::Wyckoff_Info.empty());
  st::set_wyckoff_info();
  EXPECT_EQ(st::Wyckoff_Info.size(), 273u);
}

TEST(SystemEquiv, FillReleaseAndEveryRecord) {
  st::remove_system_equiv();
  EXPECT_TRUE(st::System_Equiv.empty());
  st::set_system_equiv();
  ASSERT_EQ(st::System_Equiv.size(), 230u);
  const auto* storage = st::System_Equiv.data();
  st::System_Equiv[13].KO_Transf = "x";
  st::set_system_equiv();
  EXPECT_EQ(st::System_Equiv.data(), storage);
  const auto& e14 = st::System_Equiv[13];
  // view() shows the whole field with its trailing blanks, so these lines also fix the widths: 15
  // characters and 3 blanks make 18 for KO_Transf, 16 and 16 make 32 for BC_Transf.
  EXPECT_EQ(e14.KO_Transf.view(), "-z+1/4,x,-y+1/4   ");
  EXPECT_EQ(e14.BC_Transf.view(), std::string(" z-1/4,-x,-y+1/4") + std::string(16, ' '));
  EXPECT_EQ(e14.ZA_Transf.view(), "-x,z,y" + std::string(12, ' '));
  EXPECT_EQ(e14.ML_Transf.view(), "z,x,y" + std::string(12, ' '));
  EXPECT_EQ(st::System_Equiv[69].BC_Transf.view(), " x+y+z-15/8,-x-y+z+5/8,x-y-z+5/8");
  EXPECT_EQ(st::System_Equiv[47].ML_Transf.view(), "x-1/4,y-1/4,z-1/4");
  const auto& e1 = st::System_Equiv[0];
  EXPECT_EQ(e1.SC_Symbol, "C1_1");
  EXPECT_EQ(e1.ML_Transf, "x,y,z");
  EXPECT_EQ(e1.KO_Transf, " x,y,z");
  EXPECT_EQ(e1.BC_Transf, " x,y,z");
  EXPECT_EQ(e1.ZA_Transf, " x,y,z");
  const auto& e230 = st::System_Equiv[229];
  EXPECT_EQ(e230.SC_Symbol, "O10_h");
  EXPECT_EQ(e230.KO_Transf, " x,y,z");
  EXPECT_EQ(e230.BC_Transf, " y+z,x+z,x+y");
  EXPECT_EQ(st::System_Equiv[173].SC_Symbol, "C1_3h");
  for (const auto& f : ref().at("sc_symbols"))
    EXPECT_EQ(st::System_Equiv[static_cast<std::size_t>(std::stoi(f[0]) - 1)].SC_Symbol, f[1]);
  int full_sc = 0;
  for (const auto& e : st::System_Equiv) {
    full_sc += e.SC_Symbol.len_trim() == 6;
    // The first column of these three fields is kept for the sign, so a text that starts with a
    // positive term begins with a blank. ML_Transf has no such column and starts with its first
    // term.
    for (auto v : {e.KO_Transf.view(), e.BC_Transf.view(), e.ZA_Transf.view()})
      EXPECT_TRUE(v[0] == ' ' || v[0] == '-') << e.SC_Symbol;
    EXPECT_NE(e.ML_Transf[0], ' ');
  }
  EXPECT_EQ(full_sc, 49);
  st::remove_system_equiv();
  st::remove_system_equiv();
  EXPECT_TRUE(st::System_Equiv.empty());
  st::set_system_equiv();
  EXPECT_EQ(st::System_Equiv[229].SC_Symbol, "O10_h");
}

TEST(ItGenerators, TableKeysAndReferenceEntries) {
  st::set_it_gen();
  for (const auto& f : ref().at("gen_keys")) {
    const auto& e = st::IT_Generators[static_cast<std::size_t>(std::stoi(f[0]) - 1)];
    // An entry is a key in 10 columns, a colon, a blank and then the generators, which therefore
    // start at index 12. The lookup by symbol compares with those 10 columns.
    EXPECT_EQ(brtl::trim_right(e.view().substr(0, 10)), f[1]);
    EXPECT_EQ(e[10], ':');
    EXPECT_EQ(e[11], ' ');
  }
  for (const auto& f : ref().at("gen_full"))
    EXPECT_EQ(st::IT_Generators[static_cast<std::size_t>(std::stoi(f[0]) - 1)], f[1]) << f[0];
  EXPECT_EQ(st::IT_Generators[226].len_trim(), 114u);
  for (const auto& e : st::IT_Generators) EXPECT_LE(e.len_trim(), 114u);
}

namespace {
// When expect is empty, a failing case must leave the output untouched, while for a successful
// case the text is not compared in this loop.
struct GenCase {
  std::string input;
  bool fails;
  std::string expect;  // trimmed generator text ("" = keep the old text)
};
}  // namespace

TEST(ItGenerators, LookupByNumberAndSymbol) {
  const std::string g14 = " -x,y+1/2,-z+1/2; -x,-y,-z";
  const std::string g1 = " x,y,z";
  // Failures come in two kinds. A number that is read but lies outside 1 to 230, such as "231" or
  // "-5", raises the flag and still delivers the text of group 1. Text that is neither a usable
  // number nor a key, such as "14a" or "P21/c", raises the flag and leaves the output as it was.
  const std::vector<GenCase> cases = {
      {"14", false, g14},           {"   14", false, g14},        {"+14", false, g14},
      {"P 21/c", false, g14},       {"p 21/C", false, g14},       {"P 21/C              ", false, g14},
      {"P21/c", true, ""},          {" P 21/c", true, ""},        {"0", true, g1},
      {"231", true, g1},            {"-5", true, g1},             {"229 more words", false, ""},
      {"229,x", false, ""},         {"99999999999", true, ""},    {"14a", true, ""},
      {"", false, " x,y,z"},        {"                    ", true, ""},
  };
  for (const auto& c : cases) {
    // The '#' filling makes any write visible, and the flag starts as true so that a successful
    // call has to clear it.
    std::string out(130, '#');
    st::err_symtab = true;
    st::get_generators(c.input, out);
    EXPECT_EQ(st::err_symtab, c.fails) << "[" << c.input << "]";
    ASSERT_EQ(out.size(), 130u);
    if (c.expect.empty() && c.fails) {
      EXPECT_EQ(out, std::string(130, '#')) << "[" << c.input << "]";
    } else if (!c.expect.empty()) {
      // A success overwrites the full 130 characters, with blanks after the generators, so nothing
      // of the old contents remains.
      EXPECT_EQ(out, brtl::pad(c.expect, 130)) << "[" << c.input << "]";
    }
    if (c.fails) {
      EXPECT_EQ(st::err_symtab_mess, " Error in the symbol or number of the space group");
    }
  }
  // A number read from the start of the text.
  std::string a(130, ' '), b(130, ' ');
  st::get_generators("229 more words", a);
  st::get_generators("229", b);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.substr(0, 20), " x+1/2,y+1/2,z+1/2; ");
  // A five-character text matches the first key that begins with it.
  std::string c5(130, ' ');
  st::get_generators("C m c", c5);
  EXPECT_FALSE(st::err_symtab);
  std::string g36(130, ' ');
  st::get_generators("36", g36);
  EXPECT_EQ(c5, g36);
  std::string c20(130, '#');
  // Padded to 20 characters the text is no longer a mere beginning of a key: its blanks are
  // compared too, and the lookup that worked for five characters fails.
  st::get_generators(brtl::pad("C m c", 20), c20);
  EXPECT_TRUE(st::err_symtab);
  // Group 227 fits a 130-character text; a shorter text gets the first characters.
  std::string g227(130, ' ');
  st::get_generators("227", g227);
  // The result starts with the blank after the colon, at index 11 of the entry. The entry is 114
  // characters long, which leaves 114 - 11 = 103.
  EXPECT_EQ(brtl::len_trim(g227), 103u);
  EXPECT_EQ(g227.substr(0, 30), " x+1/2,y+1/2,z; x+1/2,y,z+1/2;");
  std::string shortout(10, ' ');
  st::get_generators("227", shortout);
  EXPECT_EQ(shortout, " x+1/2,y+1");
  // A success after a failure clears the flag and keeps the old message.
  std::string o(130, ' ');
  st::get_generators("300", o);
  EXPECT_TRUE(st::err_symtab);
  st::get_generators("14", o);
  EXPECT_FALSE(st::err_symtab);
  EXPECT_EQ(st::err_symtab_mess, " Error in the symbol or number of the space group");
  // A key without its trailing blanks is compared over its own length only, so
  // "C 2 2 2" finds the first key that begins with it, "C 2 2 21".
  std::string c222(130, ' '), g20(130, ' ');
  st::get_generators("C 2 2 2", c222);
  st::get_generators("20", g20);
  EXPECT_EQ(c222, g20);
  // Every key written over its 10 columns, in either case, finds its own entry.
  st::set_it_gen();
  for (int n = 1; n <= 230; ++n) {
    // The key keeps its trailing blanks on purpose. Trimmed, "C 2 2 2" would find the entry of
    // another group, as shown above.
    std::string key(st::IT_Generators[static_cast<std::size_t>(n - 1)].view().substr(0, 10));
    std::string by_key(130, ' '), by_lower(130, ' '), by_num(130, ' ');
    st::get_generators(key, by_key);
    st::get_generators(brtl::lower(key), by_lower);
    st::get_generators(std::to_string(n), by_num);
    EXPECT_EQ(by_key, by_num) << n;
    EXPECT_EQ(by_lower, by_num) << n;
  }
}
