// The library's CIF reader on space-group symbols as files give them
// (compact and spaced, with and without an operator loop, R symbols on
// hexagonal and rhombohedral cells): each against cctbx's group of the
// same symbol on that cell (short_symbol_cases.txt).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "formats_test_util.h"
#include "short_symbol_cases.h"

using namespace formats_test;
namespace CS = BRTL_Crystallographic_Symmetry;

namespace {

struct Read {
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
  CS::SPACE_GROUP_TYPE spg;
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms;
};

Read read_text(const std::string& cif) {
  std::vector<std::string> l;
  std::istringstream in(cif);
  for (std::string line; std::getline(in, line);) l.push_back(line);
  Read r;
  const auto t = text(l, 256);
  init_err_form();
  CS::init_err_symm();
  Read_CIF_Structure(t, static_cast<int>(t.size()), r.cell, r.spg, r.atoms);
  return r;
}

}  // namespace

TEST(CorrectRuns, CifSpaceGroupSymbolsAsFilesGiveThem) {
  const auto cases = short_symbols::load(std::string(BRTL_TEST_DATA) + "/short_symbol_cases.txt");
  ASSERT_GE(cases.size(), 100u);
  for (const auto& c : cases) {
    const Read r = read_text(short_symbols::cif(c));
    ASSERT_FALSE(err_form) << c.name() << ": " << msg();
    ASSERT_FALSE(CS::err_symm) << c.name() << ": " << CS::err_symm_mess.tstr();
    EXPECT_GT(r.spg.Number, 0) << c.name();
    EXPECT_EQ(r.spg.Multiplicity, static_cast<int>(c.ops.size())) << c.name();
    EXPECT_EQ(short_symbols::keys(r.spg), short_symbols::keys(c.ops)) << c.name() << " read as " << r.spg.HM_Symbol.tstr();
    EXPECT_EQ(r.atoms.Atom_Count, 1) << c.name();
  }
}

// A plain R symbol without operators on a cell of neither of its axes:
// refused with the reason and the line, no group taken.  A cubic metric
// (a = b = c, all angles 90) has no hexagonal axes: it is read on the
// rhombohedral ones, as the suite's writers give such a structure.
TEST(CifShortSymbols, AnRSymbolOnACellOfNeitherAxesIsRefused) {
  short_symbols::Case c{"R-3c", "5 5 7 90 90 90", false, {}};
  const Read r = read_text(short_symbols::cif(c));
  ASSERT_TRUE(err_form);
  EXPECT_NE(msg().find("line 8, the space group R-3c is given without operators on a cell that is neither"),
            std::string::npos)
      << msg();
  EXPECT_EQ(r.spg.Multiplicity, 0);
  c.cell = "5 5 5 90 90 90";
  const Read cubic = read_text(short_symbols::cif(c));
  EXPECT_FALSE(err_form) << msg();
  EXPECT_EQ(cubic.spg.Multiplicity, 12);
  // A hexagonal cell refined without its constraints stays hexagonal.
  c.symbol = "R -3 c";
  c.cell = "4.7589 4.7591 12.991 90.01 89.99 119.98";
  const Read h = read_text(short_symbols::cif(c));
  EXPECT_FALSE(err_form) << msg();
  EXPECT_EQ(h.spg.Multiplicity, 36);
}

// A symbol that names its axes is held against the cell: ":H" on a
// rhombohedral cell was read as ":R" (or as the hexagonal group on the
// rhombohedral cell), ":R" on a hexagonal cell as the rhombohedral group on
// it.  Each is refused with its line and the reason; the axes the cell has
// read as they always did.
TEST(CifShortSymbols, AnRSymbolWhoseAxesTheCellContradictsIsRefused) {
  const std::string rhombohedral = "5.12843 5.12843 5.12843 55.2874 55.2874 55.2874";
  const std::string hexagonal = "4.7589 4.7589 12.991 90 90 120";
  const struct {
    std::string symbol, shown, cell, why;
  } refused[] = {
      {"R -3 c:H", "R -3 c:H", rhombohedral,
       "names hexagonal axes (a = b, alpha = beta = 90, gamma = 120) but the cell is on rhombohedral axes"},
      {"R-3c:H", "R-3c:H", rhombohedral, "names hexagonal axes"},
      {"R 3 H", "R 3 :H", rhombohedral, "names hexagonal axes"},
      {"R -3 c:R", "R -3 c:R", hexagonal,
       "names rhombohedral axes (a = b = c, alpha = beta = gamma) but the cell is on hexagonal axes"},
      {"R32:R", "R32:R", hexagonal, "names rhombohedral axes"},
  };
  for (const auto& c : refused) {
    const Read r = read_text(short_symbols::cif({c.symbol, c.cell, false, {}}));
    EXPECT_TRUE(err_form) << c.symbol << " read as " << r.spg.HM_Symbol.tstr() << " " << r.spg.Multiplicity;
    EXPECT_NE(msg().find("line 8, the space group " + c.shown + " " + c.why), std::string::npos) << msg();
    EXPECT_EQ(r.spg.Multiplicity, 0) << c.symbol;
  }
  const struct {
    std::string symbol, cell;
    int ops;
  } read[] = {{"R -3 c:H", hexagonal, 36}, {"R-3c:R", rhombohedral, 12}, {"R 3 2:R", rhombohedral, 6}};
  for (const auto& c : read) {
    const Read r = read_text(short_symbols::cif({c.symbol, c.cell, false, {}}));
    EXPECT_FALSE(err_form) << c.symbol << ": " << msg();
    EXPECT_EQ(r.spg.Multiplicity, c.ops) << c.symbol;
  }
}

// The QBF's spgr line takes the same symbols (the symmetry routines read
// them), each as its spaced form.
TEST(CifShortSymbols, TheQbfSpgrLineTakesShortSymbols) {
  const char* const pairs[][2] = {{"R-3c", "R -3 c"}, {"P3121", "P 31 2 1"}, {"Fm-3m", "F m -3 m"},
                                  {"P21/c", "P 21/c"}, {"P63/mmc", "P 63/m m c"}};
  for (const auto& p : pairs) {
    const auto read = [](const std::string& symbol) {
      Read r;
      const auto t = text({"cell 4.7589 4.7589 12.991 90 90 120", "Spgr " + symbol, "atom A C 0.1 0.2 0.3"});
      init_err_form();
      Read_QBF_Structure(t, static_cast<int>(t.size()), r.cell, r.spg, r.atoms);
      return r;
    };
    const Read a = read(p[0]);
    ASSERT_FALSE(err_form) << p[0] << ": " << msg();
    const Read b = read(p[1]);
    ASSERT_FALSE(err_form) << p[1] << ": " << msg();
    EXPECT_GT(a.spg.Number, 0) << p[0];
    EXPECT_EQ(a.spg.HM_Symbol.tstr(), b.spg.HM_Symbol.tstr()) << p[0];
    EXPECT_TRUE(short_symbols::keys(a.spg) == short_symbols::keys(b.spg)) << p[0];
  }
}
