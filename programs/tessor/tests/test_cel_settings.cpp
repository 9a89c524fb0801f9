// The PowderCell (CEL) and CaRIne (ACE) files, which name the space group by
// its number alone, run as a user runs the program.  A structure in another
// setting than the one the number names is refused for both, with the
// matrix (and origin) that turns it into that setting: the change given is
// applied here to cctbx's operators of the setting and must give cctbx's
// operators of the reference setting (tools/make_cel_setting_oracle.py).
// A default setting goes on being written and reads back as it was; the
// reader takes every atom line of a file without its count, and refuses a
// setting written after the number.  A group of the tables typed by a Hall
// symbol at another origin has no number: it is refused for both with the
// change too, and the CIF, PCR, QBF and QOD files name it by its Hall
// symbol in the notation's case, which gemmi and iotbx read as cctbx's
// group (tools/cif_group_readers.py).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "brtl_system.h"
#include "brtl_test_run.h"
#include "tessor_test_util.h"

namespace fs = std::filesystem;

namespace {

using M3 = std::array<std::array<double, 3>, 3>;
using V3 = std::array<double, 3>;
// An operator: the rotation row by row and the translation in 24ths in [0, 24).
using Key = std::array<int, 12>;

struct Op {
  M3 r{};
  V3 t{};  // fractions
};

// An operator of the oracle's lines: its rotation's nine numbers and its
// translation in 24ths.
Op op_of_line(const std::string& l) {
  std::istringstream w(l);
  Op op;
  for (auto& row : op.r)
    for (double& v : row) w >> v;
  for (double& v : op.t) {
    w >> v;
    v /= 24;
  }
  return op;
}

struct Setting {
  int number = 0;
  std::vector<Op> ops, defaults;
};

int in_24ths(double v) { return ((static_cast<int>(std::lround(v * 24)) % 24) + 24) % 24; }

Key key_of(const Op& op) {
  Key k{};
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) k[3 * i + j] = static_cast<int>(std::lround(op.r[i][j]));
    k[9 + i] = in_24ths(op.t[i]);
  }
  return k;
}

std::set<Key> keys(const std::vector<Op>& ops) {
  std::set<Key> s;
  for (const Op& op : ops) s.insert(key_of(op));
  return s;
}

const std::map<std::string, Setting>& oracle() {
  static const std::map<std::string, Setting> table = [] {
    std::map<std::string, Setting> t;
    std::istringstream in(tessor_test::read_file(tessor_test::test_data + "cel_settings_cctbx.txt"));
    Setting* cur = nullptr;
    bool defaults = false;
    for (std::string l; std::getline(in, l);) {
      if (l.empty() || l[0] == '#' || l == "end") continue;
      if (l.rfind("setting ", 0) == 0) {
        const std::size_t bar = l.find(" | ");
        cur = &t[l.substr(8, bar - 8)];
        cur->number = std::stoi(l.substr(bar + 3));
        defaults = false;
      } else if (l == "default") {
        defaults = true;
      } else if (cur) {
        (defaults ? cur->defaults : cur->ops).push_back(op_of_line(l));
      }
    }
    return t;
  }();
  return table;
}

M3 inverse(const M3& m, double& det) {
  det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
        m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  M3 inv{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      inv[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] =
          (m[static_cast<std::size_t>((i + 1) % 3)][static_cast<std::size_t>((j + 1) % 3)] *
               m[static_cast<std::size_t>((i + 2) % 3)][static_cast<std::size_t>((j + 2) % 3)] -
           m[static_cast<std::size_t>((i + 1) % 3)][static_cast<std::size_t>((j + 2) % 3)] *
               m[static_cast<std::size_t>((i + 2) % 3)][static_cast<std::size_t>((j + 1) % 3)]) /
          det;
  return inv;
}

M3 mul(const M3& a, const M3& b) {
  M3 c{};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j)
      for (std::size_t k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
  return c;
}

// The operators in the cell whose basis vectors are the rows of `rows`,
// with the origin then at `origin` of that cell: P = rows^T, W' = P^-1 W P,
// w' = P^-1 (w + n) + (W' - I) origin, n running over the old lattice
// vectors that give the new cell's translations.
std::vector<Op> turned(const std::vector<Op>& ops, const M3& rows, const V3& origin) {
  M3 p{};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j) p[i][j] = rows[j][i];
  double det = 0;
  const M3 q = inverse(p, det);
  const int n = static_cast<int>(std::lround(std::fabs(det)));
  std::vector<Op> out;
  for (const Op& op : ops)
    for (int a = 0; a < n; ++a)
      for (int b = 0; b < n; ++b)
        for (int c = 0; c < n; ++c) {
          Op o;
          o.r = mul(mul(q, op.r), p);
          const V3 w{op.t[0] + a, op.t[1] + b, op.t[2] + c};
          for (std::size_t i = 0; i < 3; ++i) {
            for (std::size_t j = 0; j < 3; ++j) o.t[i] += q[i][j] * w[j] + (o.r[i][j] - (i == j)) * origin[j];
          }
          out.push_back(o);
        }
  return out;
}

double fraction(const std::string& f) {
  const std::size_t s = f.find('/');
  return s == std::string::npos ? std::stod(f) : std::stod(f.substr(0, s)) / std::stod(f.substr(s + 1));
}

// The keywords said after the refusal, in the order they are typed:
// "    MATRIX 1 0 0 0 1 0 1 0 1 turns the structure into P 1 21/c 1." or, with
// a change of origin, "    [MATRIX ..., then ]TRANSLATION -1/8 -1/8 -1/8,
// then SPGR F d -3 m turn the structure into F d -3 m.": the rows of the
// matrix (the identity where none is said), the new origin (the opposite of
// the translation) and the keywords themselves.
bool advised_change(const std::string& screen, std::size_t from, M3& rows, V3& origin, std::string& line,
                    std::vector<std::string>& keywords) {
  std::size_t at = std::string::npos;
  for (const char* first : {"\n    MATRIX ", "\n    TRANSLATION "}) at = std::min(at, screen.find(first, from));
  if (at == std::string::npos) return false;
  line = screen.substr(at + 5, screen.find('\n', at + 1) - at - 5);
  const std::size_t into = line.find(" the structure into ");
  if (into == std::string::npos) return false;
  const bool then = line.find(", then ") != std::string::npos;
  if (line.substr(into - (then ? 5 : 6), then ? 5 : 6) != (then ? " turn" : " turns")) return false;
  std::string said = line.substr(0, into - (then ? 5 : 6));
  rows = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  origin = {0, 0, 0};
  keywords.clear();
  for (std::size_t p = 0; p != std::string::npos;) {
    const std::size_t next = said.find(", then ", p);
    const std::string k = said.substr(p, next == std::string::npos ? std::string::npos : next - p);
    p = next == std::string::npos ? next : next + 7;
    keywords.push_back(k);
    std::istringstream in(k);
    std::string word;
    in >> word;
    if (word == "MATRIX") {
      for (auto& row : rows)
        for (double& v : row)
          if (!(in >> v)) return false;
    } else if (word == "TRANSLATION") {
      for (double& v : origin) {
        std::string f;
        if (!(in >> f)) return false;
        v = -fraction(f);
      }
    } else if (word != "SPGR") {
      return false;
    }
  }
  // A change of origin is given to the atoms, then the group of that origin.
  return keywords.back().rfind(origin == V3{0, 0, 0} ? "MATRIX" : "SPGR", 0) == 0;
}

struct CelSettings : tessor_test::OwnFolder {
  CelSettings() : OwnFolder("cel_settings_") {}
};

// Corundum on rhombohedral axes, and small structures typed in the other
// settings; Si in origin choice 1 and thpp (P 21/n) from the tree's CIFs.
struct Case {
  const char* name;
  const char* setting;  // cctbx's symbol of the oracle
  std::string read;     // the keywords that give the structure
  const char* cif;      // a tree CIF copied as s.cif, or ""
};

const std::string corundum_r = "CELL 5.12843 5.12843 5.12843 55.2874 55.2874 55.2874;";
const std::vector<Case> cases = {
    {"corundum_R", "R -3 c :R", corundum_r + "SPGR R -3 c :R;ATOM Al1 Al 0.35216 0.35216 0.35216;"
                                             "ATOM O1 O 0.55624 -0.05624 0.25", ""},
    {"r3c_R", "R 3 c :R", corundum_r + "SPGR R 3 c :R;ATOM Al1 Al 0.35216 0.35216 0.35216;"
                                         "ATOM O1 O 0.55624 -0.05624 0.25", ""},
    {"r-3m_R", "R -3 m :R", corundum_r + "SPGR R -3 m :R;ATOM Bi1 Bi 0.2 0.2 0.2", ""},
    {"i2a", "I 1 2/a 1", "CELL 9.1 5.2 10.3 90 101.5 90;SPGR I 1 2/a 1;ATOM Fe1 Fe 0.1 0.2 0.3;ATOM O1 O 0 0.3 0.25", ""},
    {"pbnm", "P b n m", "CELL 5.26 5.35 7.58 90 90 90;SPGR P b n m;ATOM Ca1 Ca 0.99 0.06 0.25;ATOM Ti1 Ti 0.5 0 0", ""},
    {"spinel_1", "F d -3 m :1", "CELL 8.0832 8.0832 8.0832 90 90 90;SPGR F d -3 m :1;ATOM Mg1 Mg 0 0 0;"
                                "ATOM Al1 Al 0.625 0.625 0.625;ATOM O1 O 0.387 0.387 0.387", ""},
    {"si_1", "F d -3 m :1", "READ_CIF s.cif", "cod_Si.cif"},
    {"thpp", "P 1 21/n 1", "READ_CIF s.cif", "thpp.cif"},
    {"hall_shifted", "Hall: -P 2ybc (0 0 3)",
     "CELL 5 6 7 90 100 90;SPGR -P 2ybc (0 0 3);ATOM Fe1 Fe 0.1123 0.2311 0.3719 0.9", ""},
};

// The current folder while the object lives: the case's own, made here.
struct InCaseFolder {
  fs::path back = fs::current_path();
  explicit InCaseFolder(const Case& c) {
    fs::create_directory(c.name);
    fs::current_path(c.name);
    if (*c.cif) fs::copy_file(tessor_test::library_test_data + c.cif, "s.cif");
  }
  ~InCaseFolder() { fs::current_path(back); }
};

brtl_test::RunOutput run_case(const Case& c, const std::string& then) {
  return tessor_test::run_tessor({";" + c.read + ";" + then});
}

}  // namespace

// Each setting is refused for the CEL and the ACE file, nothing is written,
// and the change said turns cctbx's operators of the setting into those of
// the reference setting of its number.
TEST_F(CelSettings, ASettingTheNumberDoesNotNameIsRefusedWithTheChangeToIt) {
  for (const Case& c : cases) [&] {
    SCOPED_TRACE(c.name);
    const InCaseFolder in(c);
    const auto r = run_case(c, "CREATE_CEL FILE=S.CEL;CREATE_ACE FILE=S.ACE;");
    const bool cel = fs::exists("S.CEL") || fs::exists("s.cel"), ace = fs::exists("S.ACE") || fs::exists("s.ace");
    ASSERT_EQ(oracle().count(c.setting), 1u);
    const Setting& s = oracle().at(c.setting);
    EXPECT_EQ(r.status, 0) << r.screen;
    EXPECT_FALSE(cel);
    EXPECT_FALSE(ace);
    // A group the Hall symbol gives at another origin has no number of its own.
    const bool numbered = std::string(c.setting).rfind("Hall: ", 0) != 0;
    for (const std::string kind : {"CEL", "ACE"}) {
      const std::string refusal = (numbered ? ", the one its number " + std::to_string(s.number) + " names"
                                            : std::string("has no number, in a setting no table holds")) +
                                  ", and a\n    " + kind + " file holds a number : CREATE_" + kind +
                                  " can not be performed !\n";
      const std::size_t at = r.screen.find(refusal);
      ASSERT_NE(at, std::string::npos) << r.screen;
      EXPECT_NE(r.screen.rfind("    The space group ", at), std::string::npos);
      M3 rows{};
      V3 origin{};
      std::string line;
      std::vector<std::string> keywords;
      ASSERT_TRUE(advised_change(r.screen, at, rows, origin, line, keywords)) << r.screen.substr(at);
      SCOPED_TRACE(line);
      const std::vector<Op> t = turned(s.ops, rows, origin);
      EXPECT_EQ(keys(t), keys(s.defaults));
    }
    EXPECT_EQ(r.screen.find("file has been created"), std::string::npos) << r.screen;
  }();
}

// The keywords said, typed in their order, lead to the setting of the
// number, origin choices and rhombohedral axes included (Si of origin 1
// moved by -1/8 -1/8 -1/8, then read in F d -3 m): the CEL file is then
// written with it, and nothing is refused on the way.
TEST_F(CelSettings, TheKeywordsSaidLeadToAFileOfTheNumber) {
  for (const Case& c : cases) [&] {
    SCOPED_TRACE(c.name);
    const InCaseFolder in(c);
    auto r = run_case(c, "CREATE_CEL FILE=S.CEL;");
    M3 rows{};
    V3 origin{};
    std::string line;
    std::vector<std::string> keywords;
    ASSERT_TRUE(advised_change(r.screen, 0, rows, origin, line, keywords)) << r.screen;
    std::string typed;
    for (const std::string& k : keywords) typed += k + ";";
    r = tessor_test::run_tessor({";" + c.read + ";" + typed + "CREATE_CEL FILE=N.CEL;"});
    const std::string cel = fs::exists("N.CEL") ? tessor_test::read_file("N.CEL") : std::string();
    EXPECT_EQ(r.status, 0) << r.screen;
    const auto lines = tessor_test::lines_of(cel);
    ASSERT_FALSE(lines.empty()) << r.screen;
    char want[16];
    std::snprintf(want, sizeof want, "rgnr %3d\r", oracle().at(c.setting).number);
    EXPECT_EQ(lines.back(), want) << cel;
    EXPECT_EQ(r.screen.find("can not be performed"), std::string::npos) << r.screen;
  }();
}

// Si in origin choice 2, the default setting of 227: the CEL file is
// written as before, and the file read back writes the same file.
TEST(CorrectRuns, ACelFileOfTheDefaultSettingReadsBackUnchanged) {
  const fs::path back = fs::current_path();
  const fs::path dir = back / "cel_settings_round_trip";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::current_path(dir);
  fs::copy_file(tessor_test::library_test_data + "cod_Si_setting2.cif", "s.cif");
  const auto a = tessor_test::run_tessor({";READ_CIF s.cif;CREATE_CEL FILE=A.CEL;"});
  const auto b = tessor_test::run_tessor({";READ_CEL A.CEL;CREATE_CEL FILE=B.CEL;"});
  const std::string first = tessor_test::read_file("A.CEL"), second = tessor_test::read_file("B.CEL");
  fs::current_path(back);
  EXPECT_EQ(a.status, 0) << a.screen;
  EXPECT_EQ(b.status, 0) << b.screen;
  EXPECT_EQ(first,
            "CELL     5.4271    5.4271    5.4271   90.0000   90.0000   90.0000\r\n"
            "Si   14   0.12500   0.12500   0.12500   1.00000   0.56849\r\nrgnr 227\r\n");
  EXPECT_EQ(second, first);
}

// A file without its count of atoms holds every atom line up to its group
// line; a single atom line reads as before.
TEST_F(CelSettings, AFileWithoutItsCountHoldsEveryAtomLine) {
  tessor_test::write_file("m.cel",
                          "CELL 5.64 5.64 5.64 90 90 90\nNa1 11 0 0 0 1.0 0.5\nCl1 17 0.5 0.5 0.5 1.0 0.7\n"
                          "O1 8 0.25 0.25 0.25 0.5\nrgnr 225\n");
  tessor_test::write_file("o.cel", "CELL 5.64 5.64 5.64 90 90 90\nNa1 11 0 0 0 1.0 0.5\nrgnr 225\n");
  for (const char* file : {"m.cel", "o.cel"}) {
    SCOPED_TRACE(file);
    const auto r = tessor_test::run_tessor({";READ_CEL " + std::string(file) + ";CREATE_CEL FILE=W.CEL;"});
    EXPECT_EQ(r.status, 0) << r.screen;
    const std::string w = tessor_test::read_file("W.CEL");
    const bool many = std::string(file) == "m.cel";
    EXPECT_EQ(w, std::string("CELL     5.6400    5.6400    5.6400   90.0000   90.0000   90.0000\r\n") +
                     (many ? "natom    3\r\n" : "") + "Na1   11   0.00000   0.00000   0.00000   1.00000   0.50000\r\n" +
                     (many ? "Cl1   17   0.50000   0.50000   0.50000   1.00000   0.70000\r\n"
                             "O1    8   0.25000   0.25000   0.25000   0.50000   0.00000\r\n"
                           : "") +
                     "rgnr 225\r\n")
        << r.screen;
  }
}

// A setting after the number is refused at its line, the file not read:
// the structure held before stays.
TEST_F(CelSettings, ASettingAfterTheNumberIsRefusedAtItsLine) {
  tessor_test::write_file("s.cel", "CELL 5.4307 5.4307 5.4307 90 90 90\nSi1 14 0 0 0 1.0\nRGNR 227 1\n");
  const auto r = tessor_test::run_tessor({";CELL 4 4 4 90 90 90;SPGR P m -3 m;ATOM Fe1 Fe 0 0 0;READ_CEL s.cel;"
                                          "CREATE_CEL FILE=W.CEL;"});
  EXPECT_NE(r.screen.find("    !! s.cel, line 3: RGNR: the setting after the number is not read; the file is not read !!\n"),
            std::string::npos)
      << r.screen;
  EXPECT_EQ(r.screen.find("Erroneous space group"), std::string::npos) << r.screen;
  EXPECT_EQ(tessor_test::read_file("W.CEL"),
            "CELL     4.0000    4.0000    4.0000   90.0000   90.0000   90.0000\r\n"
            "FE1   26   0.00000   0.00000   0.00000   1.00000   0.20000\r\nrgnr 221\r\n");
}

namespace {

// The operators of each reading of tools/cif_group_readers.py ("refused"
// and its reason for one that fails), and the group items it read.
struct Readings {
  std::map<std::string, std::vector<Op>> ops;
  std::map<std::string, std::string> refused, items;
};

Readings readings_of(const std::string& text) {
  Readings r;
  std::istringstream in(text);
  std::string reader;
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("reader ", 0) == 0) {
      reader = l.substr(7);
      r.ops[reader];
    } else if (l.rfind("refused ", 0) == 0) {
      r.refused[reader] = l.substr(8);
    } else if (l.rfind("item ", 0) == 0) {
      const std::size_t blank = l.find(' ', 5);
      r.items[l.substr(5, blank - 5)] = blank == std::string::npos ? std::string() : l.substr(blank + 1);
    } else if (l != "end" && !reader.empty()) {
      r.ops[reader].push_back(op_of_line(l));
    }
  }
  return r;
}

}  // namespace

// The Hall symbol of a group at another origin, typed in any case or read
// from a QBF job (whose lines are read in upper case): the CIF keeps '?'
// for the number and the Hermann-Mauguin symbol (a reader that took the
// group from a number would build it c/4 away) and gives the Hall symbol in
// the notation's case, which gemmi's Hall reader takes (it refuses "2YBC"),
// as it takes the operator loop, and iotbx builds the same group: cctbx's.
// The PCR, QBF and QOD files name the group by the same symbol.
TEST_F(CelSettings, AShiftedHallSymbolIsWrittenInItsNotationsCase) {
  const Setting& s = oracle().at("Hall: -P 2ybc (0 0 3)");
  const std::string structure = "CELL 5 6 7 90 100 90\nSPGR {}\nATOM Fe1 Fe 0.1123 0.2311 0.3719 0.9\n";
  const std::string writers = "CREATE_CIF FILE=w.cif;CREATE_PCR FILE=w.pcr;CREATE_QBF FILE=w;CREATE_QOD FILE=w.qod;";
  const struct {
    const char* name;
    const char* symbol;
    bool qbf;  // given in a QBF job, or typed
  } roads[] = {{"typed", "-P 2ybc (0 0 3)", false},
               {"typed_in_other_cases", "-p 2YBC (0 0 3)", false},
               {"qbf_job", "-P 2ybc (0 0 3)", true}};
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    fs::create_directory(road.name);
    const fs::path back = fs::current_path();
    fs::current_path(road.name);
    std::string job = structure;
    job.replace(job.find("{}"), 2, road.symbol);
    brtl_test::RunOutput r;
    if (road.qbf) {
      std::string lines = job + writers;
      for (char& ch : lines)
        if (ch == ';') ch = '\n';
      tessor_test::write_file("job.qbf", lines);
      r = tessor_test::run_tessor({"job.qbf"});
    } else {
      std::string typed = job;
      for (char& ch : typed)
        if (ch == '\n') ch = ';';
      r = tessor_test::run_tessor({";" + typed + writers});
    }
    const auto text = [](const char* a, const char* b) {
      return tessor_test::read_file(fs::exists(a) ? a : b);
    };
    const std::string cif = text("W.CIF", "w.cif"), pcr = text("W.PCR", "w.pcr"), qbf = text("w.QBF", "w.qbf"),
                      qod = text("W.QOD", "w.qod");
    fs::current_path(back);
    EXPECT_EQ(r.status, 0) << r.screen;
    EXPECT_NE(cif.find("_space_group_name_Hall                   '-P 2ybc (0 0 3)'"), std::string::npos) << cif;
    EXPECT_NE(pcr.find("\n-P 2ybc (0 0 3)             <--Space group symbol"), std::string::npos) << pcr;
    EXPECT_NE(qbf.find("\nSPGR -P 2ybc (0 0 3)\n"), std::string::npos) << qbf;
    EXPECT_NE(qod.find("\nSPACEG  -P 2ybc (0 0 3)\n"), std::string::npos) << qod;
    const std::string written = (fs::path(road.name) / "w.cif").string();
    tessor_test::write_file(written, cif);
    const auto run = brtl::sys::run_program(
        {"/usr/bin/python3", std::string(BRTL_SOURCE_ROOT) + "/tools/cif_group_readers.py", written}, "readers.txt");
    const std::string said = tessor_test::read_file("readers.txt");
    if (run.exit_status != 0) GTEST_SKIP() << "python3-gemmi or python3-cctbx is not available: " << said;
    const Readings got = readings_of(said);
    for (const char* reader : {"gemmi_hall", "gemmi_loop", "iotbx"}) {
      SCOPED_TRACE(reader);
      EXPECT_EQ(got.refused.count(reader), 0u) << said;
      EXPECT_EQ(keys(got.ops.count(reader) ? got.ops.at(reader) : std::vector<Op>{}), keys(s.ops)) << said;
    }
    EXPECT_EQ(got.items.count("_space_group_IT_number") ? got.items.at("_space_group_IT_number") : "", "'?'");
    EXPECT_EQ(got.items.count("_space_group_name_H-M_alt") ? got.items.at("_space_group_name_H-M_alt") : "", "'?'");
  }
}
