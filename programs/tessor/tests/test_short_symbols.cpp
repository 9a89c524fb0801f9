// Space-group symbols as files and users give them, run as a user runs the
// calculator: compact and spaced Hermann-Mauguin symbols in a CIF (with and
// without an operator loop, R symbols on hexagonal and rhombohedral cells)
// and typed after SPGR, each read as cctbx's group of the same symbol
// (library/formats/tests/data/short_symbol_cases.txt, written by
// tools/make_short_symbol_cases.py); the operators compared are those of
// the CIF the calculator writes next.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../../../library/formats/tests/short_symbol_cases.h"
#include "brtl_correct_run.h"
#include "tessor_test_util.h"

namespace fs = std::filesystem;

namespace {

using tessor_test::read_file;
using tessor_test::run_tessor;
using tessor_test::write_file;

std::vector<short_symbols::Case> cases() {
  return short_symbols::load(std::string(BRTL_SOURCE_ROOT) + "/library/formats/tests/data/short_symbol_cases.txt");
}

// The operators of a written CIF's operator loop.
std::vector<std::string> written_operators(const std::string& cif) {
  std::vector<std::string> ops;
  std::istringstream in(cif);
  bool inside = false;
  for (std::string l; std::getline(in, l);) {
    const std::string t = l.substr(0, l.find_last_not_of(" \r") + 1);
    if (t.find("_space_group_symop_operation_xyz") != std::string::npos ||
        t.find("_symmetry_equiv_pos_as_xyz") != std::string::npos) {
      inside = true;
      continue;
    }
    if (!inside) continue;
    if (t.empty() || t[0] == '_' || t.rfind("loop_", 0) == 0) break;
    std::string op = t.substr(t.find_last_of(" ") == std::string::npos ? 0 : t.find_last_of(" ") + 1);
    if (op.size() >= 2 && (op[0] == '\'' || op[0] == '"')) op = op.substr(1, op.size() - 2);
    ops.push_back(op);
  }
  return ops;
}

// Every file of the folder but `keep`: each run starts on its input alone.
void clear_folder_but(const std::string& keep) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(".", ec))
    if (e.path().filename() != keep) fs::remove_all(e.path(), ec);
}

std::string cell_keyword(const std::string& cell) { return "CELL " + cell; }

}  // namespace

TEST(CorrectRuns, CalculatorReadsSpaceGroupSymbolsAsFilesGiveThem) {
  unsetenv("VIREO");
  unsetenv("TESSOR");
  const auto all = cases();
  ASSERT_GE(all.size(), 100u);
  for (const auto& c : all) {
    clear_folder_but("");
    write_file("c.cif", short_symbols::cif(c));
    const auto r = run_tessor({";READ_CIF c.cif;CREATE_CIF FILE=W.CIF;"});
    brtl_test::expect_clean_run(r, {"c.cif"});
    EXPECT_EQ(r.screen.find("operators of the file"), std::string::npos) << c.name() << "\n" << r.screen;
    const auto ops = written_operators(read_file("W.CIF"));
    EXPECT_EQ(ops.size(), c.ops.size()) << c.name();
    EXPECT_TRUE(short_symbols::keys(ops) == short_symbols::keys(c.ops)) << c.name() << "\n" << r.screen;
  }
}

// Typed after SPGR: the symbol read as such on every cell but a
// rhombohedral one, where the table's first entry (hexagonal axes) stays
// the reading of a plain R symbol and the screen says so.
TEST(CorrectRuns, CalculatorReadsTypedSpaceGroupSymbols) {
  unsetenv("VIREO");
  unsetenv("TESSOR");
  for (const auto& c : cases()) {
    if (c.loop || c.cell.find("55.2874") != std::string::npos) continue;
    clear_folder_but("");
    const auto r = run_tessor({";" + cell_keyword(c.cell) + ";SPGR " + c.symbol + ";ATOM C1 C 0.1 0.2 0.3;CREATE_CIF FILE=W.CIF;"});
    brtl_test::expect_clean_run(r, {});
    EXPECT_EQ(r.screen.find("Erroneous space group"), std::string::npos) << c.name() << "\n" << r.screen;
    EXPECT_TRUE(short_symbols::keys(written_operators(read_file("W.CIF"))) == short_symbols::keys(c.ops))
        << c.name() << "\n" << r.screen;
  }
}

TEST(ShortSymbols, TypedRSymbolOnARhombohedralCellSaysWhichAxes) {
  unsetenv("VIREO");
  unsetenv("TESSOR");
  const auto r = run_tessor({";CELL 5.12843 5.12843 5.12843 55.2874 55.2874 55.2874;SPGR R-3c;"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.screen.find("    ! The cell is on rhombohedral axes: R -3 c is the group on hexagonal axes;\n"
                          "      SPGR R -3 c:R gives it on the axes of the cell.\n"),
            std::string::npos)
      << r.screen;
  // On hexagonal axes, or with the axes named, nothing to say.
  for (const char* job : {";CELL 4.7589 4.7589 12.991 90 90 120;SPGR R-3c;",
                          ";CELL 5.12843 5.12843 5.12843 55.2874 55.2874 55.2874;SPGR R -3 c:R;"}) {
    const auto s = run_tessor({job});
    EXPECT_EQ(s.screen.find("rhombohedral axes"), std::string::npos) << job << "\n" << s.screen;
  }
}

TEST(ShortSymbols, ARefusedSymbolSaysWhyAndWhatStays) {
  unsetenv("VIREO");
  unsetenv("TESSOR");
  const auto r = run_tessor({";SPGR P21/c;SPGR Pxyz;CREATE_CIF FILE=W.CIF;"});
  EXPECT_NE(r.screen.find("   >>> Erroneous space group !!!\n"
                          "       Invalid space group symbol 'PXYZ': it is no Hermann-Mauguin symbol of the table "
                          "and does not read as a Hall symbol (the lattice letter is followed by 'X' where a "
                          "blank must stand)\n"
                          "       The space group P 21/c given before stays in force.\n"),
            std::string::npos)
      << r.screen;
  EXPECT_EQ(written_operators(read_file("W.CIF")).size(), 4u);
  const auto s = run_tessor({";SPGR Q-3c;"});
  EXPECT_NE(s.screen.find("       Invalid space group symbol 'Q-3C': it is no Hermann-Mauguin symbol of the table "
                          "and does not read as a Hall symbol (its first letter is no lattice (P, A, B, C, I, R, F))\n"
                          "       No space group is in force.\n"),
            std::string::npos)
      << s.screen;
}

// A CIF naming a plain R group without operators on a cell of neither of
// its axes: refused with the file, the line and the reason; the job keeps
// what it had.
TEST(ShortSymbols, ACifRSymbolOnACellOfNeitherAxesIsRefused) {
  unsetenv("VIREO");
  unsetenv("TESSOR");
  write_file("c.cif", short_symbols::cif({"R-3c", "5 5 7 90 90 90", false, {}}));
  const auto r = run_tessor({";SPGR P 21/c;READ_CIF c.cif;CREATE_CIF FILE=W.CIF;"});
  EXPECT_NE(r.screen.find("    !! c.cif, line 8, _symmetry_space_group_name_H-M: the space group R-3c is given without "
                          "operators on a cell that is neither on hexagonal axes"),
            std::string::npos)
      << r.screen;
  EXPECT_EQ(written_operators(read_file("W.CIF")).size(), 4u);
}

// A CIF whose symbol names its axes on a cell of the other axes: ":H" on a
// rhombohedral cell was read as ":R", ":R" on a hexagonal cell as the
// rhombohedral group on it.  Refused with the file, the line and the
// reason; the job keeps what it had.  The axes the cell has still read.
TEST(ShortSymbols, ACifRSymbolWhoseAxesTheCellContradictsIsRefused) {
  unsetenv("VIREO");
  unsetenv("TESSOR");
  const std::string rhombohedral = "5.12843 5.12843 5.12843 55.2874 55.2874 55.2874";
  const std::string hexagonal = "4.7589 4.7589 12.991 90 90 120";
  const struct {
    std::string symbol, cell, why;
  } refused[] = {
      {"R -3 c:H", rhombohedral,
       "the space group R -3 c:H names hexagonal axes (a = b, alpha = beta = 90, gamma = 120) but the cell is on "
       "rhombohedral axes (a = b = c, alpha = beta = gamma): the symbol and the cell give two crystals"},
      {"R-3c:R", hexagonal,
       "the space group R-3c:R names rhombohedral axes (a = b = c, alpha = beta = gamma) but the cell is on "
       "hexagonal axes (a = b, alpha = beta = 90, gamma = 120): the symbol and the cell give two crystals"},
  };
  for (const auto& c : refused) {
    clear_folder_but("");
    write_file("c.cif", short_symbols::cif({c.symbol, c.cell, false, {}}));
    const auto r = run_tessor({";SPGR P 21/c;READ_CIF c.cif;CREATE_CIF FILE=W.CIF;"});
    EXPECT_NE(r.screen.find("    !! c.cif, line 8, _symmetry_space_group_name_H-M: " + c.why), std::string::npos)
        << c.symbol << "\n" << r.screen;
    EXPECT_EQ(written_operators(read_file("W.CIF")).size(), 4u) << c.symbol;
  }
  const struct {
    std::string symbol, cell;
    std::size_t ops;
  } read[] = {{"R -3 c:H", hexagonal, 36}, {"R -3 c:R", rhombohedral, 12}};
  for (const auto& c : read) {
    clear_folder_but("");
    write_file("c.cif", short_symbols::cif({c.symbol, c.cell, false, {}}));
    const auto r = run_tessor({";READ_CIF c.cif;CREATE_CIF FILE=W.CIF;"});
    brtl_test::expect_clean_run(r, {"c.cif"});
    EXPECT_EQ(written_operators(read_file("W.CIF")).size(), c.ops) << c.symbol << "\n" << r.screen;
  }
}

// A word with what a Hall symbol cannot hold, typed or in a CIF, was read
// as some group (P 3121x as P 31, R-3cc2 as a group of 9 operators): it is
// refused with the reason, and the group before stays.
TEST(ShortSymbols, ASymbolAHallSymbolCannotHoldIsRefused) {
  unsetenv("VIREO");
  unsetenv("TESSOR");
  clear_folder_but("");
  const auto r = run_tessor({";SPGR P 21/c;SPGR P 3121x;CREATE_CIF FILE=W.CIF;"});
  EXPECT_NE(r.screen.find("   >>> Erroneous space group !!!\n"
                          "       Invalid space group symbol 'P 3121X': it is no Hermann-Mauguin symbol of the table "
                          "and does not read as a Hall symbol (the term '3121X' holds a digit '2' after its rotation "
                          "order and screw digit)\n"
                          "       The space group P 21/c given before stays in force.\n"),
            std::string::npos)
      << r.screen;
  EXPECT_EQ(written_operators(read_file("W.CIF")).size(), 4u);
  clear_folder_but("");
  write_file("c.cif", short_symbols::cif({"R-3cc2", "4.7589 4.7589 12.991 90 90 120", false, {}}));
  const auto s = run_tessor({";SPGR P 21/c;READ_CIF c.cif;CREATE_CIF FILE=W.CIF;"});
  EXPECT_NE(s.screen.find("  !! c.cif, line 8, _symmetry_space_group_name_H-M: Invalid space group symbol 'R-3cc2': "
                          "it is no Hermann-Mauguin symbol of the table and does not read as a Hall symbol (the "
                          "lattice letter is followed by '-' where a blank must stand); the file is not read !!"),
            std::string::npos)
      << s.screen;
  EXPECT_EQ(written_operators(read_file("W.CIF")).size(), 4u) << s.screen;
}

// The SPGR line of a QBF file is read as the library's readers read it: a
// plain R symbol on a rhombohedral cell is the group on those axes (the
// same crystal as Plover, Orrery and JqxStudio draw from the file), with a
// word; ":H" named on that cell refuses the symbol with the file and line.
// Typed, the symbol keeps the table's hexagonal axes (the test above).
TEST(ShortSymbols, AQbfRSymbolOnARhombohedralCellTakesItsAxes) {
  unsetenv("VIREO");
  unsetenv("TESSOR");
  const std::string head = "TITL corundum\nCELL 5.1287 5.1287 5.1287 55.285 55.285 55.285\n";
  const std::string atoms = "ATOM AL1 Al 0.3523 0.3523 0.3523 0.5\nATOM O1 O 0.5560 -0.0560 0.25 0.5\n";
  for (const char* symbol : {"R -3 c", "R-3c"}) {
    clear_folder_but("");
    write_file("job.qbf", head + "SPGR " + symbol + "\n" + atoms + "CREATE_CIF FILE=W.CIF\n");
    const auto r = run_tessor({"job.qbf"});
    const std::string upper = brtl::upper(symbol);  // the keyword line as the calculator shows it
    EXPECT_NE(r.screen.find("The cell is on rhombohedral axes: " + upper + " is read as " + upper + ":R"),
              std::string::npos)
        << symbol << "\n" << r.screen;
    EXPECT_EQ(written_operators(read_file("W.CIF")).size(), 12u) << symbol << "\n" << r.screen;
  }
  clear_folder_but("");
  write_file("job.qbf", head + "SPGR R -3 c:H\n" + atoms);
  const auto r = run_tessor({"job.qbf"});
  EXPECT_NE(r.screen.find("job.qbf, line 3: the space group R -3 C:H names hexagonal axes"), std::string::npos)
      << r.screen;
}

// A Trimmel .red file's SPGR line is the rest of the line whole: read as a
// list it gave P 1 (or P 21 for "P21/c", the slash ending the read) with
// nothing said; a symbol that names no group refuses the file with its line.
TEST(ShortSymbols, TheSpgrLineOfARedFileIsReadWhole) {
  unsetenv("VIREO");
  unsetenv("TESSOR");
  for (const char* symbol : {"P 21/c", "P21/c", "F d -3 m"}) {
    clear_folder_but("");
    write_file("s.red", std::string(" t\nCELL 5 6 7 90 100 90\nWAVE 0.71073\nSPGR ") + symbol + "\n");
    SCOPED_TRACE(symbol);
    const auto r = run_tessor({";CELL s.red;ATOM C1 C 0.1 0.2 0.3;CREATE_CIF FILE=W.CIF;"});
    EXPECT_EQ(written_operators(read_file("W.CIF")).size(), std::string(symbol)[0] == 'F' ? 192u : 4u) << r.screen;
  }
  clear_folder_but("");
  write_file("s.red", " t\nCELL 5 6 7 90 100 90\nWAVE 0.71073\nSPGR P 21/q\n");
  const auto r = run_tessor({";CELL s.red;"});
  EXPECT_NE(r.screen.find("!! s.red, line 4: SPGR: Invalid space group symbol 'P 21/q'"), std::string::npos) << r.screen;
}

// A symbol in a CIF text field is the field's first line (the calculator
// said "Invalid space group symbol ';'").
TEST(ShortSymbols, ACifSymbolInATextFieldIsItsFirstLine) {
  unsetenv("VIREO");
  unsetenv("TESSOR");
  clear_folder_but("");
  std::string cif = short_symbols::cif({"P 21/c", "5 6 7 90 100 90", false, {}});
  const std::size_t at = cif.find("'P 21/c'");
  ASSERT_NE(at, std::string::npos) << cif;
  cif.replace(at, 8, "\n;\nP 21/c\n;");
  write_file("c.cif", cif);
  const auto r = run_tessor({";READ_CIF c.cif;CREATE_CIF FILE=W.CIF;"});
  EXPECT_EQ(r.screen.find("Invalid space group"), std::string::npos) << r.screen;
  EXPECT_EQ(written_operators(read_file("W.CIF")).size(), 4u) << cif << "\n" << r.screen;
}
