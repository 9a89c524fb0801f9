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

// An unquoted symbol of several words is read by CIF as its first word
// ("P" for "P 21/c" built P 1): without operators the file is refused with
// the line and the reason; with an operator loop the group is the loop's.
// A one-word symbol ("P21/c") keeps reading unquoted, and a symbol in a
// text field is the field's first line.
TEST(CifShortSymbols, AnUnquotedSymbolOfSeveralWordsAndASymbolInATextField) {
  const std::string head =
      "data_x\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_alpha 90\n"
      "_cell_angle_beta 100\n_cell_angle_gamma 90\n";
  const std::string atoms =
      "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
      "_atom_site_fract_z\nO1 O 0.1 0.2 0.3\n";
  const std::string loop = "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-x,y+1/2,-z+1/2\n-x,-y,-z\nx,-y+1/2,z+1/2\n";
  const struct {
    const char* what;
    std::string symbol_lines;
    bool with_loop;
    const char* refusal;  // empty: read as P 21/c
  } cases[] = {
      {"unquoted, several words", "_symmetry_space_group_name_H-M P 21/c\n", false, "line 8"},
      {"unquoted, several words, the DDLm name", "_space_group.name_H-M_alt   F m -3 m # cubic\n", false, "F m -3 m"},
      {"unquoted Hall symbol", "_symmetry_space_group_name_Hall -P 2ybc\n", false, "-P 2ybc"},
      {"unquoted, several words, with operators", "_symmetry_space_group_name_H-M P 21/c\n", true, ""},
      {"unquoted, one word", "_symmetry_space_group_name_H-M P21/c\n", false, ""},
      {"quoted", "_symmetry_space_group_name_H-M 'P 21/c'\n", false, ""},
      {"text field", "_symmetry_space_group_name_H-M\n;\nP 21/c\n;\n", false, ""},
      {"text field, symbol on the opening line", "_symmetry_space_group_name_H-M\n; P 21/c\n;\n", false, ""},
  };
  for (const auto& c : cases) {
    const Read r = read_text(head + c.symbol_lines + (c.with_loop ? loop : "") + atoms);
    if (*c.refusal) {
      EXPECT_TRUE(err_form) << c.what << " gave " << r.spg.HM_Symbol.tstr();
      EXPECT_NE(msg().find("No Space Group/No Symmetry information"), std::string::npos) << c.what << ": " << msg();
      EXPECT_NE(msg().find("must be quoted"), std::string::npos) << c.what << ": " << msg();
      EXPECT_NE(msg().find(c.refusal), std::string::npos) << c.what << ": " << msg();
      continue;
    }
    ASSERT_FALSE(err_form) << c.what << ": " << msg();
    EXPECT_EQ(r.spg.Number, 14) << c.what << ": " << r.spg.HM_Symbol.tstr();
    EXPECT_EQ(r.spg.Multiplicity, 4) << c.what;
  }
  // The item readers the calculator uses read the text field's line too.
  std::vector<std::string> l;
  std::istringstream in(head + "_symmetry_space_group_name_H-M\n;\nP 21/c\n;\n");
  for (std::string line; std::getline(in, line);) l.push_back(line);
  int first = 1;
  std::string hm;
  Read_CIF_HM_Symbol(l, first, static_cast<int>(l.size()), hm);
  EXPECT_EQ(brtl::trim(hm), "P 21/c");
}

// A plain R symbol of a QBF file takes the axes of its cell, as a CIF's:
// corundum on rhombohedral axes with "R -3 c" (or "R-3c") is R -3 c:R, and
// one naming ":H" on that cell is refused with the reason.  On hexagonal
// axes the symbol stays as given.
TEST(CifShortSymbols, AQbfRSymbolTakesTheAxesOfItsCell) {
  const auto read = [](const std::string& cell, const std::string& symbol) {
    Read r;
    const auto t = text({"cell " + cell, "Spgr " + symbol, "atom Al Al 0.3523 0.3523 0.3523"});
    init_err_form();
    CS::init_err_symm();
    Read_QBF_Structure(t, static_cast<int>(t.size()), r.cell, r.spg, r.atoms);
    return r;
  };
  const std::string rhombohedral = "5.1287 5.1287 5.1287 55.285 55.285 55.285";
  CS::SPACE_GROUP_TYPE on_r;
  CS::Set_SpaceGroup("R -3 c:R", on_r);
  for (const char* symbol : {"R -3 c", "R-3c", "r -3 c", "R -3 c:R"}) {
    const Read r = read(rhombohedral, symbol);
    ASSERT_FALSE(err_form) << symbol << ": " << msg();
    EXPECT_EQ(r.spg.Multiplicity, 12) << symbol;
    EXPECT_TRUE(short_symbols::keys(r.spg) == short_symbols::keys(on_r)) << symbol;
  }
  for (const char* symbol : {"R -3 c:H", "R 3 c:H"}) {
    const Read r = read(rhombohedral, symbol);
    EXPECT_TRUE(err_form) << symbol;
    EXPECT_NE(msg().find("names hexagonal axes"), std::string::npos) << symbol << ": " << msg();
    EXPECT_NE(msg().find("line 2"), std::string::npos) << symbol << ": " << msg();
  }
  const Read h = read("4.7589 4.7589 12.991 90 90 120", "R -3 c");
  ASSERT_FALSE(err_form) << msg();
  EXPECT_EQ(h.spg.Multiplicity, 36);
}
