// Input files of other programs written from the job: the QBF keyword file
// and the SHELXL instruction file, written in a folder of their own and
// compared with golden files built from the layouts, then read back by the
// calculator's own readers.  The LATT and SYMM lines of several groups are
// compared with cctbx's reading of the written file
// (tools/make_tessor_writer_fixtures.py wrote data/writers_cctbx.txt).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_set.h"
#include "BRTL_IO_Formats_lines.h"
#include "BRTL_IO_Formats_pcr.h"
#include "BRTL_IO_Formats_qbf.h"
#include "BRTL_IO_Formats_shelx.h"
#include "../../../library/formats/tests/cif_check_util.h"
#include "brtl_stop.h"
#include "brtl_system.h"
#include "brtl_units.h"
#include "brtl_test_run.h"
#include "brtl_text.h"
#include "tessor_calculations.h"
#include "tessor_cartesian.h"
#include "tessor_cif_write.h"
#include "tessor_diffrac.h"
#include "tessor_io_console.h"
#include "tessor_keyword_driver.h"
#include "tessor_parser.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_structure.h"
#include "tessor_structure_keywords.h"
#include "tessor_test_util.h"
#include "tessor_writers.h"

using namespace tessor;
namespace fs = std::filesystem;
using tessor_test::read_file;
using tessor_test::type_keyword;
using tessor_test::write_file;

namespace {

std::string data_dir() { return std::string(BRTL_SOURCE_ROOT) + "/programs/tessor/tests/data/"; }
std::string sample(const std::string& f) { return std::string(BRTL_SOURCE_ROOT) + "/library/formats/tests/data/" + f; }

struct Writers : tessor_test::OwnFolder {
  tessor_test::ThrowOnStop stop;
  tessor_test::Screen screen;
  Writers() : OwnFolder("writers_") {}
  void SetUp() override {
    OwnFolder::SetUp();
    TESSOR_INIT();
    QBF_REQUEST = INS_REQUEST = TIDY_REQUEST = {};
    QOD_REQUEST = {};
    SOLVE_REQUEST = {};
    PCR_REQUEST = {};
    keyword_source = KeywordSource::none;
  }
  void TearDown() override {
    keyword_source = KeywordSource::none;
    TESSOR_INIT();
    QBF_REQUEST = INS_REQUEST = TIDY_REQUEST = {};
    QOD_REQUEST = {};
    SOLVE_REQUEST = {};
    PCR_REQUEST = {};
    OwnFolder::TearDown();
  }
  // The SFAC line with its UNIT line typed at the prompt.
  void sfac(const std::string& types, const std::string& units) {
    keyword_source = KeywordSource::keyboard;
    tessor_test::Keyboard k(units + "\n");
    type_keyword("SFAC " + types);
    keyword_source = KeywordSource::none;
  }
  // thpp.ins read as the SHELX file of the job.
  void thpp_job() {
    READ_INS_INPUT_FILE(sample("thpp.ins"), "ALL");
    INS_FILE_KNOWN = true;
    INS_FILE_NAME = "thpp.ins";
  }
  // A small job typed as a user types it.
  void small_job() {
    type_keyword("TITL test job");
    type_keyword("CELL 5.1 6.2 7.3 90 101.5 90");
    type_keyword("WAVE 1.54056");
    type_keyword("SPGR P 21/c");
    sfac("C O", "8 16");
    type_keyword("ATOM C1 C 0.1 0.2 0.3 1.5");
    type_keyword("ATOM O1 O 0 0 0 2.0 0.5");
  }
  // A written file against its golden text of tests/data (left beside the
  // test as <golden>.got when it differs).
  void expect_file(const std::string& file, const std::string& golden) {
    ASSERT_TRUE(fs::exists(file)) << file;
    const std::string got = read_file(file);
    const std::string want = read_file(data_dir() + golden);
    std::string left = golden;
    for (char& ch : left)
      if (ch == '/') ch = '_';
    if (got != want) write_file(left + ".got", got);
    EXPECT_EQ(got, want) << golden;
  }
};

// The groups whose SHELX files cctbx reads back: the symbol typed, the file
// name of the golden file.  "P n n n:1" has its centre off the origin,
// "R -3 :R" is on rhombohedral axes.
struct GroupCase {
  const char* symbol;
  const char* cell;
  const char* golden;
};
constexpr GroupCase group_cases[] = {
    {"P 21/c", "5 6 7 90 95 90", "group_p21c.ins"},
    {"C 2/c", "5 6 7 90 95 90", "group_c2c.ins"},
    {"R -3", "6 6 7 90 90 120", "group_r-3.ins"},
    {"R -3 :R", "6 6 6 80 80 80", "group_r-3r.ins"},
    {"P n n n:1", "5 6 7 90 90 90", "group_pnnn1.ins"},
    {"P 21 21 21", "5 6 7 90 90 90", "group_p212121.ins"},
    {"C c", "5 6 7 90 95 90", "group_cc.ins"},
    {"I 41/a", "5 5 7 90 90 90", "group_i41a.ins"},
    {"F d -3 m", "8 8 8 90 90 90", "group_fd-3m.ins"},
};

TEST_F(Writers, OutputNames) {
  struct Case {
    const char* input;
    const char* kind;
    const char* file_arg;
    const char* want;
  } cases[] = {
      {"C:\\my.data\\job.cif", "CIF", "", "C:\\my.data\\job_CIF.QBF"},  // the folder keeps its full stop
      {"./a.cif", "CIF", "", "./a_CIF.QBF"},
      {"a.b.cif", "CIF", "", "a.b_CIF.QBF"},  // the stem ends at the last full stop
      {"run.2/x.ins", "INS", "", "run.2/x_INS.QBF"},
      {"", "", "", "tessor_.QBF"},
      {"nodot", "CIF", "", "tessor_.QBF"},
      {".cif", "CIF", "", "_CIF.QBF"},
      {"job.cif", "CIF", "out", "out.QBF"},
      {"job.cif", "CIF", "out.qbf", "out.qbf"},
      {"job.cif", "CIF", "OUT.QBF", "OUT.QBF"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(writer_file_name(c.input, c.kind, ".QBF", c.file_arg, "tessor_.QBF"), c.want) << c.input;
}

TEST_F(Writers, QbfFileOfATypedJobReadsBackAsWritten) {
  small_job();
  type_keyword("SIZE 0.1 0.2 0.3");
  type_keyword("ZUNIT 2");
  const float site_occ = ATOM_OCC[2];
  type_keyword("CREATE_QBF");
  expect_file("tessor_.QBF", "writers_job.QBF");
  EXPECT_NE(screen.text().find("   \n     >> tessor_.QBF file has been created.\n   \n"), std::string::npos);
  // The site occupancies of the job are not touched by the writer.
  EXPECT_EQ(ATOM_OCC[2], site_occ);
  // Read back as a keyword file of the calculator.
  TESSOR_INIT();
  namespace u = brtl::units;
  ASSERT_EQ(u::open(41, "tessor_.QBF", {u::Status::Old, u::Action::Read}), u::io_ok);
  keyword_source = KeywordSource::file;
  keyword_source_unit = 41;
  keyword_source_name = "tessor_.QBF";
  READ_QBF_INPUT_FILE(41);
  u::close(41);
  EXPECT_EQ(JOB_TITLE.tstr(), "TEST JOB");
  EXPECT_FLOAT_EQ(UNIT_CELL.param[2], 7.3f);
  EXPECT_FLOAT_EQ(UNIT_CELL.angle[1], 101.5f);
  EXPECT_EQ(SPG_SYMBOL.tstr(), "P 21/C");
  EXPECT_EQ(screen.text().find("Unknown TESSOR keyword"), std::string::npos);
  ASSERT_EQ(ATOM_COUNT, 2);
  EXPECT_EQ(ATOM_LABEL[2].tstr(), "O1");
  EXPECT_FLOAT_EQ(ATOM_COORD[1][2], 0.3f);
  EXPECT_FLOAT_EQ(ATOM_BISO[2], 2.0f);
  EXPECT_FLOAT_EQ(ATOM_OCC_PERC[2], 0.5f);
  EXPECT_EQ(SPECIES_COUNT, 2);
  // And through the library's QBF structure reader.
  const std::vector<std::string> text = tessor_test::lines_of(read_file("tessor_.QBF"));
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE group;
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms;
  BRTL_IO_Formats::err_form = false;
  BRTL_IO_Formats::Read_QBF_Structure(text, static_cast<int>(text.size()), cell, group, atoms);
  EXPECT_FALSE(BRTL_IO_Formats::err_form);
  EXPECT_FLOAT_EQ(cell.Cell[1], 6.2f);
  EXPECT_FLOAT_EQ(cell.Ang[1], 101.5f);
  EXPECT_EQ(group.Number, 14);
  ASSERT_EQ(atoms.Atom_Count, 2);
  EXPECT_EQ(atoms.Atoms[1].Label.tstr(), "O1");
  EXPECT_FLOAT_EQ(atoms.Atoms[0].Coords[1], 0.2f);
  EXPECT_FLOAT_EQ(atoms.Atoms[1].Biso, 2.0f);
  // The file's chemical occupancies (OCC_TYPE 0) become the list's
  // site-weighted ones: C1 on the general position of P 21/c keeps its 1, O1
  // on an inversion centre (2 of 4) holds half of its 0.5.
  EXPECT_FLOAT_EQ(atoms.Atoms[0].Occ, 1.0f);
  EXPECT_FLOAT_EQ(atoms.Atoms[1].Occ, 0.25f);
}

// Values inside the readers' bounds that their fields cannot hold (cell
// edges of 1000 A and more, a volume past F10.5, coordinates of -100.5 and
// of -10 beside another field) are written whole with a blank before them,
// never as asterisks, and every file reads back with the suite's readers;
// in the SHELX file a coordinate is moved by lattice translations into the
// cell (a magnitude of 5 or more is a code there) and no line passes
// column 80.  gemmi reads the CIF.
// Deviations at the bounds CELL_ESD takes (10000 A, 180 degrees) and a Z at
// the bound of ZUNIT are written whole in the INS file's ZERR line and the
// QBF file's ZUNIT line (their fixed fields filled with asterisks).
TEST_F(Writers, ZerrDeviationsAndZAtTheirBoundsAreWrittenWhole) {
  type_keyword("CELL 5 6 7 90 90 90");
  type_keyword("CELL_ESD 10000 0.0005 9999.99 180 0.01 179.5");
  type_keyword("ZUNIT 10000");
  type_keyword("SPGR P 1");
  type_keyword("ATOM C1 C 0 0 0");
  brtl::units::clear_write_fault();
  for (const char* k : {"CREATE_INS", "CREATE_QBF"}) type_keyword(k);
  EXPECT_EQ(brtl::units::write_fault_message(), "");
  auto line_of = [](const char* file, const char* head) {
    for (const std::string& l : tessor_test::lines_of(read_file(file)))
      if (l.rfind(head, 0) == 0) return l;
    return std::string();
  };
  EXPECT_EQ(line_of("tessor.ins", "ZERR"), "ZERR  10000.00 10000.0000   0.0005 9999.9902  180.000    0.010  179.500");
  EXPECT_EQ(line_of("tessor_.QBF", "ZUNIT"), "ZUNIT 10000.0");
  EXPECT_EQ(read_file("tessor_.QBF").find('*'), std::string::npos);
}

TEST_F(Writers, WideValuesAreWrittenWholeAndReadBack) {
  type_keyword("TITL wide");
  type_keyword("CELL 22.5 1000.25 2345.5 90 90 90");
  type_keyword("SPGR P 1");
  sfac("C O", "1 1");
  type_keyword("ATOM C1 C -100.5 -10.25 -20.75 1.5");
  type_keyword("ATOM O1 O 0.5 999.5 -0.125 2.0");
  brtl::units::clear_write_fault();
  for (const char* k : {"CREATE_INS", "CREATE_PCR", "CREATE_QBF", "CREATE_CIF"}) type_keyword(k);
  EXPECT_EQ(brtl::units::write_fault_message(), "");
  const char* files[] = {"tessor.ins", "tessor.pcr", "tessor_.QBF", "tessor_.cif"};
  for (const char* f : files) {
    SCOPED_TRACE(f);
    ASSERT_TRUE(fs::exists(f));
    EXPECT_EQ(read_file(f).find('*'), std::string::npos) << read_file(f);
  }
  const float edges[3] = {22.5f, 1000.25f, 2345.5f};
  const float x1[3] = {-100.5f, -10.25f, -20.75f}, x2[3] = {0.5f, 999.5f, -0.125f};
  struct Reader {
    const char* file;
    void (*read)(std::span<const std::string>, int, BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE&,
                 BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE&, BRTL_Atom_TypeDef::ATOM_LIST_TYPE&);
    bool moved;  // coordinates moved into the cell
  };
  const Reader readers[] = {
      {"tessor.ins",
       [](std::span<const std::string> l, int n, auto& c, auto& g, auto& a) { BRTL_IO_Formats::Read_SHX_Structure(l, n, c, g, a); },
       true},
      {"tessor.pcr",
       [](std::span<const std::string> l, int n, auto& c, auto& g, auto& a) { BRTL_IO_Formats::Read_PCR_Structure(l, n, c, g, a); },
       false},
      {"tessor_.QBF",
       [](std::span<const std::string> l, int n, auto& c, auto& g, auto& a) { BRTL_IO_Formats::Read_QBF_Structure(l, n, c, g, a); },
       false},
  };
  for (const Reader& r : readers) {
    SCOPED_TRACE(r.file);
    const std::vector<std::string> text = tessor_test::lines_of(read_file(r.file));
    if (r.moved)
      for (const std::string& l : text) EXPECT_LE(l.size(), 80u) << l;
    BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
    BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE group;
    BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms;
    BRTL_IO_Formats::err_form = false;
    r.read(text, static_cast<int>(text.size()), cell, group, atoms);
    ASSERT_FALSE(BRTL_IO_Formats::err_form) << BRTL_IO_Formats::err_form_mess.tstr();
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(cell.Cell[i], edges[i]);
    ASSERT_EQ(atoms.Atom_Count, 2);
    for (int i = 0; i < 3; ++i) {
      const float a = atoms.Atoms[0].Coords[i], b = atoms.Atoms[1].Coords[i];
      if (r.moved) {
        EXPECT_GE(a, -5.0f);
        EXPECT_LT(a, 5.0f);
        EXPECT_FLOAT_EQ(a - std::floor(a), x1[i] - std::floor(x1[i]));
        EXPECT_FLOAT_EQ(b - std::floor(b), x2[i] - std::floor(x2[i]));
        EXPECT_FLOAT_EQ(std::nearbyint(a - x1[i]), a - x1[i]);  // whole translations
      } else {
        EXPECT_FLOAT_EQ(a, x1[i]);
        EXPECT_FLOAT_EQ(b, x2[i]);
      }
    }
  }
  // The CIF, by gemmi.
  const cif_check::Parsed p = cif_check::check("tessor_.cif");
  ASSERT_TRUE(p.ok) << p.error;
  ASSERT_EQ(p.blocks.size(), 1u);
  const std::string& b = p.blocks[0];
  EXPECT_NEAR(std::stod(p.pair(b, "_cell_length_c")), 2345.5, 1e-4);
  EXPECT_NEAR(std::stod(p.pair(b, "_cell_volume")), 22.5 * 1000.25 * 2345.5, 4.0);  // single precision
  const auto xs = p.column(b, "_atom_site_fract_x"), ys = p.column(b, "_atom_site_fract_y");
  ASSERT_EQ(xs.size(), 2u);
  ASSERT_EQ(ys.size(), 2u);
  EXPECT_EQ(std::stod(xs[0]), -100.5);
  EXPECT_EQ(std::stod(ys[0]), -10.25);
  EXPECT_EQ(std::stod(ys[1]), 999.5);
  // A file of ordinary values keeps the layout of the golden files (the
  // tests above), and here the field before a wide one keeps its blank.
  const std::string cif = read_file("tessor_.cif");
  EXPECT_NE(cif.find(" -100.50000 -10.25000 -20.75000"), std::string::npos) << cif;
}

TEST_F(Writers, QbfOccupancyFieldsAndShortJobs) {
  // Only a title and a cell: two lines.
  type_keyword("TITL short");
  type_keyword("CELL 4 4 4 90 90 90");
  type_keyword("CREATE_QBF FILE=short");
  EXPECT_EQ(read_file("SHORT.QBF"), "TITL  SHORT\nCELL     4.0000   4.0000   4.0000   90.000   90.000   90.000\n");
  // Every occupancy keeps its field, 1.5 too (without it the line read back
  // as 1); with atom_occ_type 1 the field is the site ratio times the
  // occupancy.
  type_keyword("SPGR P 21/c");
  type_keyword("ATOM A1 C 0.1 0.2 0.3 1.0 1.00005");
  type_keyword("ATOM A2 O 0 0 0 1.0 1.5");
  type_keyword("ATOM A3 O 0 0 0 1.0 0.5");
  ATOM_OCC_PERC[1] = 1.00005f;
  ATOM_OCC_PERC[2] = 1.5f;
  ATOM_OCC_PERC[3] = 0.5f;
  atom_occ_type = 1;
  type_keyword("CREATE_QBF FILE=occ");
  const auto lines = tessor_test::lines_of(read_file("OCC.QBF"));
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[3], "OCC_TYPE 1");
  EXPECT_EQ(lines[4], "ATOM A1      C     0.10000  0.20000  0.30000     1.0000     1.0000");
  EXPECT_EQ(lines[5], "ATOM A2      O     0.00000  0.00000  0.00000     1.0000     0.7500");
  EXPECT_EQ(lines[6], "ATOM A3      O     0.00000  0.00000  0.00000     1.0000     0.2500");
  EXPECT_NE(screen.text().find("   \n     Occupation number is considered as a crystallographical occupancy in .QBF file.\n"),
            std::string::npos);
  // No group: the ratio is 1, and the user is told.
  SPG = {};
  keyword_SPGR = false;
  type_keyword("CREATE_QBF FILE=nogroup.qbf");
  EXPECT_NE(read_file("NOGROUP.QBF").find("ATOM A3      O     0.00000  0.00000  0.00000     1.0000     0.5000\n"),
            std::string::npos);
  EXPECT_NE(screen.text().find("No space group: the site ratios of the occupancies are taken as 1."), std::string::npos);
}

TEST_F(Writers, UnwritableFileIsNamedAndNotAnnounced) {
  small_job();
  // Folders in the way of the files.
  fs::create_directory("BLOCKED.QBF");
  fs::create_directory("BLOCKED.INS");
  fs::create_directory("BLOCKED.PCR");
  type_keyword("CREATE_QBF FILE=blocked");
  type_keyword("CREATE_INS FILE=blocked");
  type_keyword("CREATE_PCR FILE=blocked");
  const std::string s = screen.text();
  EXPECT_NE(s.find("   !! BLOCKED.QBF file cannot be created !"), std::string::npos);
  EXPECT_NE(s.find("   !! BLOCKED.INS file cannot be created !"), std::string::npos);
  EXPECT_NE(s.find("   !! BLOCKED.PCR file cannot be created !"), std::string::npos);
  EXPECT_EQ(s.find("has been created"), std::string::npos);
}

TEST_F(Writers, InsRefusedWithoutCellGroupOrAtoms) {
  struct Case {
    std::vector<std::string> keywords;
    const char* message;
  } cases[] = {
      {{"TITL a"}, "  Cell parameters are missing : CREATE_INS can not be performed !"},
      {{"CELL 4 4 4 90 90 90"}, "  Space group is missing : CREATE_INS can not be performed !"},
      {{"CELL 4 4 4 90 90 90", "SPGR P 1"}, "  Atoms are missing : CREATE_INS can not be performed !"},
  };
  for (const Case& c : cases) {
    TESSOR_INIT();
    tessor_test::Screen own;
    for (const std::string& k : c.keywords) type_keyword(k);
    type_keyword("CREATE_INS");
    EXPECT_NE(own.text().find("   \n  " + std::string(c.message) + "\n   \n"), std::string::npos) << c.message;
    EXPECT_FALSE(fs::exists("tessor.ins")) << c.message;
  }
}

// A job without its cell (a cell file refused, no CELL keyword) wrote a
// control file of a zero cell, said to be created, which no reader takes;
// one without a group in force (none given, a symbol refused) wrote a blank
// group line, which READ_PCR refused ("Erroneous space group").
TEST_F(Writers, PcrRefusedWithoutCellOrGroup) {
  const std::string cell = "    Cell parameters are missing : CREATE_PCR can not be performed !";
  const std::string group = "    Space group is missing : CREATE_PCR can not be performed !";
  const struct {
    std::vector<std::string> before;
    const std::string& message;
  } cases[] = {{{"TITL a"}, cell},
               {{"SPGR P 1"}, cell},
               {{"CELL 4 4 4 90 90 90", "ATOM C1 C 0.1 0.2 0.3"}, group},
               {{"CELL 4 4 4 90 90 90", "SPGR R 0 C", "ATOM C1 C 0.1 0.2 0.3"}, group}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before.back());
    TESSOR_INIT();
    fs::remove("tessor.pcr");
    tessor_test::Screen own;
    for (const std::string& k : c.before) type_keyword(k);
    type_keyword("CREATE_PCR");
    EXPECT_NE(own.text().find("   \n" + c.message + "\n   \n"), std::string::npos) << own.text();
    EXPECT_EQ(own.text().find("has been created"), std::string::npos) << own.text();
    EXPECT_FALSE(fs::exists("tessor.pcr"));
  }
}

// Each group's file is compared with its golden file; cctbx read every
// golden file and gave its group number and order, which must be those of
// the group typed.
TEST_F(Writers, InsLattAndSymmLinesGiveTheGroupBack) {
  const auto rows = tessor_test::oracle_rows("writers_cctbx.txt", "group");
  for (std::size_t i = 0; i < std::size(group_cases); ++i) {
    const GroupCase& g = group_cases[i];
    TESSOR_INIT();
    type_keyword("TITL group");
    type_keyword(std::string("CELL ") + g.cell);
    type_keyword(std::string("SPGR ") + g.symbol);
    sfac("C", "4");
    type_keyword("ATOM C1 C 0.1 0.2 0.3 1.5");
    type_keyword("CREATE_INS");
    expect_file("tessor.ins", std::string("writers/") + g.golden);
    if (i >= rows.size() || rows[i].size() != 4u) {
      ADD_FAILURE() << "no cctbx row for " << g.golden;
      continue;
    }
    EXPECT_EQ(rows[i][0], g.golden);
    EXPECT_EQ(std::stoi(rows[i][1]), SPG.Number) << g.symbol;
    EXPECT_EQ(std::stoi(rows[i][2]), SPG.Multiplicity) << g.symbol;
    EXPECT_EQ(rows[i][3], "same") << g.symbol;
  }
}

// thpp.ins read as the SHELX input of the job, written again: the kept REM
// lines and instructions, the atoms with their U values; cctbx read the
// golden file and found the sample's group, sites, occupancies and U values.
TEST_F(Writers, InsFromAShelxFileKeepsItsInstructions) {
  thpp_job();
  type_keyword("CREATE_INS");
  expect_file("tessor.ins", "writers/thpp_written.ins");
  // The QBF file of the same job is named after the SHELX file.
  type_keyword("CREATE_QBF");
  EXPECT_TRUE(fs::exists("thpp_INS.QBF"));
  const auto rows = tessor_test::oracle_rows("writers_cctbx.txt", "thpp");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "same");
}

// A SHELX file whose blanks are tabs ("REM<TAB><HKL>THPP.HKL</HKL>",
// "PLAN<TAB>20") is written again as the file with blanks is, the tabs of
// its copied lines aside: its remark goes first and is told; it was taken
// for an instruction and written among them, status 0.
TEST_F(Writers, InsFromAShelxFileWithTabsKeepsItsRemarksFirst) {
  auto blanks_masked = [](std::string t) {
    std::string r;
    for (char c : t) {
      const bool blank = c == ' ' || c == '\t';
      if (!blank) r += c;
      else if (r.empty() || r.back() != ' ') r += ' ';
    }
    return r;
  };
  const std::string blanks = read_file(sample("thpp.ins"));
  std::string tabs;
  for (std::size_t i = 0; i < blanks.size(); ++i) {
    if (blanks[i] != ' ') {
      tabs += blanks[i];
      continue;
    }
    tabs += '\t';
    while (i + 1 < blanks.size() && blanks[i + 1] == ' ') ++i;
  }
  std::string written[2], told[2];
  for (int k = 0; k < 2; ++k) {
    write_file("t.ins", k == 0 ? blanks : tabs);
    fs::remove("tessor.ins");
    const tessor_test::RunOutput r = tessor_test::run_tessor({";READ_INS t.ins;CREATE_INS;"});
    EXPECT_EQ(r.status, 0) << r.screen;
    written[k] = blanks_masked(read_file("tessor.ins"));
    told[k] = r.screen.substr(0, r.screen.find("file has been created"));
    told[k] = blanks_masked(told[k].substr(told[k].find("CREATE_INS")));
  }
  EXPECT_EQ(written[1], written[0]);
  EXPECT_EQ(told[1], told[0]);
  EXPECT_EQ(written[1].rfind("REM <HKL>THPP.HKL</HKL>\nTITL", 0), 0u) << written[1];
}

TEST_F(Writers, InsOptionsLeaveOutAndForceAtoms) {
  small_job();
  type_keyword("ATOM H1 H 0.2 0.2 0.2 1.0");
  type_keyword("ATOM D1 D 0.3 0.3 0.3 1.0");
  type_keyword("ATOM X9 XX 0.4 0.4 0.4 1.0");
  // Types that no scattering type names, as a SHELX file can hold them.
  ATOM_SYMBOL[4] = "D";
  ATOM_SYMBOL[5] = "XX";
  SPECIES_COUNT = 3;
  ATOM_UEQ[1] = 0.12f;
  ATOM_UEQ[2] = -0.01f;
  type_keyword("CREATE_INS NO_H PURGE ANIS");
  const std::string f = read_file("tessor.ins");
  EXPECT_EQ(f.find("\nC1 "), std::string::npos);
  EXPECT_EQ(f.find("\nO1 "), std::string::npos);
  EXPECT_EQ(f.find("\nH1 "), std::string::npos);
  EXPECT_NE(f.find("\nD1        ?   0.30000"), std::string::npos);
  EXPECT_NE(f.find("\nX9        ?   0.40000"), std::string::npos);
  EXPECT_NE(f.find("FVAR 0.1\nANIS\nD1"), std::string::npos);
  const std::string s = screen.text();
  for (const char* line : {"     C1     atom has been removed due to Ueq >   0.10 !\n",
                           "     O1     atom has been removed due to Ueq < 0. !\n",
                           "    >> tessor.ins file has been created.\n", "        . no scattering type for: D1 X9\n",
                           "        . H atoms have been excluded\n", "        .   2 spurious atoms has been purged.\n",
                           "        . ADP's has been forced to ANISO\n"})
    EXPECT_NE(s.find(line), std::string::npos) << line;
  // The switches are cleared by the next keyword; ISO writes aniso atoms on one line.
  READ_INS_INPUT_FILE(sample("thpp.ins"), "ALL");
  type_keyword("CREATE_INS ISO FILE=iso");
  const std::string iso = read_file("ISO.INS");
  EXPECT_EQ(iso.find(" ="), std::string::npos);
  EXPECT_NE(iso.find("\nF1        3   0.16726   0.42638  -0.23772  11.00000   0.02817\n"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(Writers, TidyFileWrapsCoordinatesIntoTheCell) {
  type_keyword("CELL 5 6 7 90 95 90");
  type_keyword("SPGR P 21/c");
  type_keyword("ATOM O12A O -0.25 1.25 1.0 1.0");
  type_keyword("ATOM FE1_B FE -1.2 0 2.5 1.0");
  INS_FILE_KNOWN = true;
  INS_FILE_NAME = "run.ins";
  type_keyword("CREATE_TIDY OUTPUT");
  expect_file("run_INS_tidy.dat", "writers_run_INS_tidy.dat");
  // The job keeps its coordinates.
  EXPECT_FLOAT_EQ(ATOM_COORD[2][0], -1.2f);
  EXPECT_NE(screen.text().find("  .........\n   P 21/C\n"), std::string::npos);
  EXPECT_NE(screen.text().find("  END\n   \n     >> run_INS_tidy.dat file has been created.\n   \n  ........\n"),
            std::string::npos);
  struct Case {
    const char* keyword;
    const char* file;
  } cases[] = {{"CREATE_TIDY_FILE FILE=out.txt", "OUT.TXT"}, {"CREATE_TIDY_INPUT_FILE FILE=mytidy", "MYTIDY_tidy.dat"},
               {"CREATE_TIDY", "MYTIDY_tidy.dat"}};
  for (const Case& c : cases) {
    type_keyword(c.keyword);
    EXPECT_TRUE(fs::exists(c.file)) << c.keyword;
    EXPECT_EQ(TIDY_FILE_NAME, c.file);
  }
  TIDY_REQUEST = {};
  INS_FILE_KNOWN = false;
  type_keyword("CREATE_TIDY");
  EXPECT_TRUE(fs::exists("tessor_tidy.dat"));
  for (float x : {0.0f, 1.0f, 0.5f}) EXPECT_EQ(wrapped_into_cell(x), x);
  EXPECT_NEAR(wrapped_into_cell(-3.75f), 0.25f, 1e-6f);
}

}  // namespace

namespace {

TEST_F(Writers, AbinLinesAfterLeastSquares) {
  struct Case {
    std::vector<std::string> in;
    std::vector<std::string> out;
    bool present, added;
  } cases[] = {
      {{"TITL x  ", "L.S. 10 0 511", "FVAR 1"}, {"TITL x", "L.S. 10 0 ", "ABIN", "FVAR 1"}, false, true},
      {{"L.S. 4"}, {"L.S. 4", "ABIN"}, false, true},
      {{"L.S. 4", "ABIN"}, {"L.S. 4", "ABIN"}, true, false},
      {{"l.s. 4", "abin"}, {"l.s. 4", "abin"}, false, false},  // lower case is not recognised
  };
  for (const Case& c : cases) {
    bool present = false, added = false;
    EXPECT_EQ(lines_with_abin(c.in, present, added), c.out) << c.in[0];
    EXPECT_EQ(present, c.present) << c.in[0];
    EXPECT_EQ(added, c.added) << c.in[0];
  }
}

// ABIN without a name works on the SHELX file the job was read from; with
// none read it asks for the name.
TEST_F(Writers, AbinWithoutANameTakesTheJobsShelxFile) {
  Expert_mode = true;
  type_keyword("ABIN");
  EXPECT_NE(screen.text().find("mandatory for ABIN keyword"), std::string::npos) << screen.text();
  write_file("tessor.ini", "[OPTIONS]\nexpert_mode = 1\n");
  write_file("job.ins", "TITL job\nCELL 0.71073 5 6 7 90 90 90\nZERR 4 0 0 0 0 0 0\nLATT 1\nSFAC C\nUNIT 4\n"
                        "L.S. 4\nFVAR 1\nC1 1 0.1 0.2 0.3 11 0.05\nHKLF 4\nEND\n");
  const tessor_test::RunOutput r = tessor_test::run_tessor({";READ_INS job.ins;ABIN;"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(read_file("job.ins").find("\nL.S. 4\nABIN\nFVAR 1\n"), std::string::npos) << read_file("job.ins");
  EXPECT_NE(r.screen.find("ABIN keyword has been added in the job.ins file."), std::string::npos) << r.screen;
  EXPECT_EQ(r.screen.find("mandatory"), std::string::npos) << r.screen;
}

TEST_F(Writers, AbinKeywordReplacesTheFileInPlace) {
  write_file("job.ins", "TITL job\nL.S. 10 0 511\nFVAR 1\nEND\n");
  type_keyword("ABIN job.ins");
  EXPECT_NE(screen.text().find(" ABIN keyword available only in EXPERT mode !"), std::string::npos);
  EXPECT_EQ(read_file("job.ins"), "TITL job\nL.S. 10 0 511\nFVAR 1\nEND\n");
  Expert_mode = true;
  type_keyword("ABIN job");
  EXPECT_EQ(read_file("job.ins"), "TITL job\nL.S. 10 0 \nABIN\nFVAR 1\nEND\n");
  EXPECT_NE(screen.text().find("ABIN keyword has been added in the JOB.INS file."), std::string::npos);
  type_keyword("ABIN job.ins");
  EXPECT_NE(screen.text().find("ABIN keyword is already present in the JOB.INS file."), std::string::npos);
  EXPECT_EQ(read_file("job.ins"), "TITL job\nL.S. 10 0 \nABIN\nFVAR 1\nEND\n");
  EXPECT_THROW(type_keyword("ABIN none.ins"), brtl::StopRequested);  // a file named that is not there
  EXPECT_NE(screen.text().find(" >>> NONE.INS does not exist !"), std::string::npos);
  // No work file is left in the folder.
  int files = 0;
  for (const auto& e : fs::directory_iterator(".")) files += e.path().filename() != "tessor.log" ? 1 : 0;
  EXPECT_EQ(files, 1);
}

}  // namespace

namespace {

std::string mandatory(const std::string& what, const std::string& program) {
  const std::string m = what == "CHEM"
                            ? "  >>> Atom content (keywords: CONT, SFAC/UNIT, CHEM/ZUNIT) is mandatory to create an input file " +
                                  program + " <<<"
                            : "  >>> " + what + " keyword is mandatory to create an input file for " + program + " <<<";
  return "   \n  " + m + "\n   \n";
}

TEST_F(Writers, SolveInputsCheckTheirPrerequisites) {
  // No content at all: the formula is asked for first.
  type_keyword("CREATE_SOLVE");
  EXPECT_NE(screen.text().find("   \n    !! Chemical formula is missing !!\n   \n"), std::string::npos);
  struct Case {
    std::vector<std::string> keywords;
    bool file;
    const char* missing;  // nullptr: the file is written
  } cases[] = {
      {{"SFAC"}, false, "CELL"},
      {{"SFAC", "CELL 5 6 7 90 95 90"}, false, "SPGR"},
      {{"SFAC", "CELL 5 6 7 90 95 90", "SPGR P 21/c"}, false, "FILE"},
      {{"SFAC", "CELL 5 6 7 90 95 90", "SPGR P 21/c"}, true, nullptr},
      {{"CHEM C2O4", "CELL 5 6 7 90 95 90", "SPGR C c"}, true, nullptr},  // CHEM alone sets Z
  };
  for (const Case& c : cases) {
    TESSOR_INIT();
    tessor_test::Screen own;
    for (const std::string& k : c.keywords) {
      if (k == "SFAC")
        sfac("C O", "8 16");  // content by SFAC/UNIT
      else
        type_keyword(k);
    }
    keyword_FILE = c.file;
    type_keyword("CREATE_SOLVE SXT");
    const std::string s = own.text();
    if (c.missing) {
      EXPECT_NE(s.find(mandatory(c.missing, "SHELXS/T")), std::string::npos) << c.missing;
      EXPECT_FALSE(fs::exists("tessor_SHELXT.ins")) << c.missing;
    } else {
      EXPECT_NE(s.find("   \n     >> tessor_SHELXT.ins input file for SHELXS/T has been created.\n   \n"),
                std::string::npos) << c.keywords[0];
      EXPECT_TRUE(fs::exists("tessor_SHELXT.ins"));
      fs::remove("tessor_SHELXT.ins");
    }
  }
  // All three programs chosen, no cell: one message for each.
  TESSOR_INIT();
  tessor_test::Screen own;
  type_keyword("CONT C 8 O 16");
  type_keyword("CREATE_SOLVE");
  // CONT alone is no formula for the solution programs.
  EXPECT_NE(own.text().find("  !! Chemical formula is missing !!"), std::string::npos);
  sfac("C O", "8 16");
  type_keyword("CREATE_SOLVE");
  EXPECT_NE(own.text().find(mandatory("CELL", "SIR97")), std::string::npos);
  EXPECT_NE(own.text().find(mandatory("CELL", "SHELXS/T")), std::string::npos);
  EXPECT_NE(own.text().find(mandatory("CELL", "SUPERFLIP")), std::string::npos);
  // JANA alone chooses no program.
  type_keyword("CREATE_SOLVE JANA");
  EXPECT_FALSE(SOLVE_REQUEST.sir || SOLVE_REQUEST.shelxt || SOLVE_REQUEST.superflip);
  EXPECT_TRUE(SOLVE_REQUEST.spf_jana);
}

TEST_F(Writers, ShelxtFileOfATypedJob) {
  type_keyword("CELL 5.1 6.2 7.3 90 101.5 90");
  type_keyword("SPGR P 21/c");
  type_keyword("SIZE 0.1 0.2 0.3");
  sfac("C O", "8 16");
  keyword_FILE = true;
  temperature = -173.0f;
  type_keyword("CREATE_SOLVE SXT");
  expect_file("tessor_SHELXT.ins", "writers_SHELXT.ins");
}

}  // namespace

namespace {

TEST_F(Writers, Sir97FileNamesTheStructureAfterTheReflectionFile) {
  type_keyword("CELL 5.1 6.2 7.3 90 101.5 90");
  type_keyword("SPGR P 21/c");
  type_keyword("CHEM C12 H16");
  type_keyword("ZUNIT 2");
  keyword_FILE = true;
  HKL_file_name = "a.b.hkl";
  type_keyword("SIR");
  expect_file("tessor_SIR97.in", "writers_SIR97.in");
  EXPECT_NE(screen.text().find("   \n     >> tessor_SIR97.in input file for SIR97 has been created.\n   \n"),
            std::string::npos);
  // No full stop in the name: an empty structure name.
  HKL_file_name = "data";
  type_keyword("SIR97");
  const auto lines = tessor_test::lines_of(read_file("tessor_SIR97.in"));
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[1], "%structure");
  EXPECT_EQ(lines[16], "      shelx  .res");
}

}  // namespace

namespace {

TEST_F(Writers, P4pFileAfterTheReflectionFile) {
  write_file("frame01.hkl", "   1   0   0  100.00    2.00\n   0   1   0   50.00    1.00\n   0   0   0    0.00    0.00\n");
  type_keyword("CELL 5.1 6.2 7.3 90 101.5 90");
  type_keyword("CHEM C12 H16");
  UB_MATRIX = {{{0.1f, 0.0f, 0.0f}, {0.0f, 0.2f, 0.0f}, {0.0f, 0.0f, -0.3f}}};
  CRYSTAL_SYSTEM = "Monoclinic";
  LATTICE_SYMBOL = "mP";
  struct Case {
    const char* anode;
    const char* source;  // nullptr: no SOURCE line
  } cases[] = {{"Cu", "SOURCE CU     1.54183   1.54059   1.54431"},
               {"mo", "SOURCE MO     0.71075   0.70932   0.71360"},
               {"?", nullptr}};
  for (const Case& c : cases) {
    SOURCE_TARGET = c.anode;
    type_keyword("FILE frame01.hkl CREATE_P4P");
    ASSERT_TRUE(fs::exists("job_frame01.P4P")) << c.anode;
    const auto lines = tessor_test::lines_of(read_file("job_frame01.P4P"));
    ASSERT_EQ(lines.size(), c.source ? 10u : 9u);
    EXPECT_EQ(lines[0], "FILEID job");
    EXPECT_EQ(lines[1], "TITLE  Integration of job");
    EXPECT_EQ(lines[3].substr(0, 67), "CELL       5.1000    6.2000    7.3000   90.0000  101.5000   90.0000");
    EXPECT_EQ(lines[5], "ORT1     0.1000000  0.0000000  0.0000000");
    EXPECT_EQ(lines[7], "ORT3     0.0000000  0.0000000 -0.3000000");
    if (c.source) EXPECT_EQ(lines[8], c.source);
    EXPECT_EQ(lines.back(), "BRAVAIS Monoclinic     mP");
    EXPECT_EQ(P4P_FILE_NAME.tstr(), "job_frame01.P4P");
    fs::remove("job_frame01.P4P");
  }
  EXPECT_NE(screen.text().find("    ==> job_frame01.P4P file has been created."), std::string::npos);
  // Without the option no file is written.
  type_keyword("FILE frame01.hkl");
  EXPECT_FALSE(fs::exists("job_frame01.P4P"));
}

}  // namespace

namespace {

// The SOURCE line names the anode in use however it was given (WAVE with an
// anode, a wavelength near an anode's), and the CHEM line the formula a P4P
// file gave when no CHEM keyword did.
TEST_F(Writers, P4pFileSourceAndFormulaOfTheJob) {
  write_file("frame01.hkl", "   1   0   0  100.00    2.00\n   0   0   0    0.00    0.00\n");
  write_file("in.p4p", "CHEM   C6 H6\nCELL 5.1 6.2 7.3 90 101.5 90\n");
  type_keyword("READ_P4P in.p4p");
  type_keyword("WAVE X_CU");
  type_keyword("FILE frame01.hkl CREATE_P4P");
  auto lines = tessor_test::lines_of(read_file("job_frame01.P4P"));
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[2], "CHEM C6 H6");
  EXPECT_EQ(lines[8], "SOURCE CU     1.54183   1.54059   1.54431");
  // A wavelength read with no anode named, as a reflection CIF gives it.
  for (auto& a : XRAY_ANODE) a.selected = false;
  SOURCE_TARGET = "?";
  WAVELENGTH = 1.54184f;
  WAVE_KNOWN = X_RAYS_BEAM = true;
  type_keyword("FILE frame01.hkl CREATE_P4P");
  lines = tessor_test::lines_of(read_file("job_frame01.P4P"));
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[8], "SOURCE CU     1.54183   1.54059   1.54431");
}

// A SHELX file named on the command line, with the settings asking for the
// QBF and SHELXL files: both are named after it, in lower case.
TEST_F(Writers, StructureFileOnTheCommandLineWritesTheChosenFiles) {
  fs::create_directories("settings");
  write_file("settings/tessor.ini", "[COMMAND LINE ARGUMENTS]\ncreate_QBF = 1\ncreate_INS = 1\ncreate_PCR = 2\n");
  fs::copy_file(sample("thpp.ins"), "THPP.ins");
  setenv("TESSOR", (fs::current_path() / "settings").string().append("/").c_str(), 1);
  const tessor_test::RunOutput r = tessor_test::run_tessor({"THPP.ins"});
  unsetenv("TESSOR");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(fs::exists("thpp_ins.QBF"));
  // create_PCR = 2: the multi-pattern layout.
  ASSERT_TRUE(fs::exists("thpp_ins.PCR"));
  EXPECT_EQ(read_file("thpp_ins.PCR").substr(0, 27), "PCR file created by TESSOR\n");
  EXPECT_NE(r.screen.find("   >> thpp_ins.PCR file (multipattern format) has been created."), std::string::npos);
  ASSERT_TRUE(fs::exists("thpp_ins.INS"));
  // The same atoms as the SHELX file read in this process gives.
  thpp_job();
  type_keyword("CREATE_INS FILE=here");
  EXPECT_EQ(read_file("thpp_ins.INS"), read_file("HERE.INS"));
}

}  // namespace

namespace {

// The SUPERFLIP/EDMA file of three groups against its golden file; cctbx
// rebuilt each group from the operator and centring lines of the golden file
// and found the group typed.
TEST_F(Writers, SuperflipFileListsTheOperatorsAndCentrings) {
  struct Case {
    const char* symbol;
    const char* cell;
    const char* golden;
  } cases[] = {{"P 21/c", "5 6 7 90 95 90", "spf_p21c.in"},
               {"C 2/c", "5 6 7 90 95 90", "spf_c2c.in"},
               {"R -3", "6 6 7 90 90 120", "spf_r-3.in"}};
  const auto rows = tessor_test::oracle_rows("writers_cctbx.txt", "superflip");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    TESSOR_INIT();
    type_keyword(std::string("CELL ") + c.cell);
    type_keyword(std::string("SPGR ") + c.symbol);
    type_keyword("CHEM C2O4");
    keyword_FILE = true;
    HKL_file_name = "data.hkl";
    type_keyword("CREATE_SOLVE SPF");
    expect_file("tessor_SPF.in", std::string("writers/") + c.golden);
    if (i >= rows.size() || rows[i].size() != 2u) {
      ADD_FAILURE() << "no cctbx row for " << c.golden;
      continue;
    }
    EXPECT_EQ(rows[i][0], c.golden);
    EXPECT_EQ(rows[i][1], "same") << c.symbol;
  }
  // A title with blanks (upper-cased as typed) names the files without them;
  // the job keeps its title.
  type_keyword("TITL my phase 1");
  type_keyword("CREATE_SOLVE SPF_PROT JANA");
  ASSERT_TRUE(fs::exists("MYPHASE1_SPF.in"));
  const std::string f = read_file("MYPHASE1_SPF.in");
  for (const char* line : {"# SUPERFLIP/EDMA input file (created by TESSOR) [Protein options]\n", "title MYPHASE1\n",
                           "outputfile MYPHASE1.M81\n", "outputformat jana\n", "inputfile MYPHASE1.M81\n",
                           "export MYPHASE1_edma.ins\n", "derivesymmetry yes\n", "normalize local\n"})
    EXPECT_NE(f.find(line), std::string::npos) << line;
  EXPECT_EQ(f.find("convergencemode"), std::string::npos);
  EXPECT_EQ(JOB_TITLE.tstr(), "MY PHASE 1");
  EXPECT_NE(screen.text().find("   >> MYPHASE1_SPF.in input file for SUPERFLIP/EDMA has been created (protein options)."),
            std::string::npos);
}

}  // namespace

namespace {

// Each value the keywords take is written whole, in the field it has when
// it fits (the files are read free-format): the UNIT counts of a small
// protein, a crystal of 100 mm, a wavelength of 100 A, deviations of 100 A
// and 180 degrees (read back by READ_INS), a scene of 1000 A edges with
// coordinates of 1000; the scene file is checked as it is written.
TEST_F(Writers, ValuesAtTheKeywordBoundsAreWrittenWholeAndReadBack) {
  auto r = tessor_test::run_tessor(
      {";CELL 25 30 35 90 90 90;CELL_ESD 100 0.1 0.1 180 0.1 0.1;SPGR P 21 21 21;ATOM C1 C 0.1 0.2 0.3;ZUNIT 4;"
       "CHEM C2600 H4000 N700 O800 S20;SIZE 100 0.2 0.1;WAVE 100;CREATE_INS;CREATE_QBF;CREATE_CIF;"});
  EXPECT_EQ(r.status, 0) << r.screen;
  auto line_of = [](const std::string& file, const char* head) {
    for (const std::string& l : tessor_test::lines_of(read_file(file)))
      if (l.rfind(head, 0) == 0) return l;
    return std::string();
  };
  EXPECT_EQ(line_of("tessor.ins", "UNIT"), "UNIT 10400.0 16000.0 2800.0 3200.0   80.0");
  EXPECT_EQ(line_of("tessor.ins", "ZERR"), "ZERR     4.00 100.0000   0.1000   0.1000  180.000    0.100    0.100");
  EXPECT_EQ(line_of("tessor_.QBF", "SIZE"), "SIZE   100.000  0.200  0.100");
  EXPECT_EQ(line_of("tessor_.QBF", "WAVE"), "WAVE   100.00000");
  for (const char* f : {"tessor.ins", "tessor_.QBF", "tessor_.cif"})
    EXPECT_EQ(read_file(f).find('*'), std::string::npos) << f << "\n" << read_file(f);
  // What is written reads back: the SHELX file's deviations, the CIF's
  // crystal size (100 mm, the bound of SIZE, taken at both roads).
  r = tessor_test::run_tessor({";READ_INS tessor.ins;"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_EQ(r.screen.find("out of range"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("100.0000"), std::string::npos) << r.screen;
  std::string cif = read_file(tessor_test::test_data + "cif/hashizume.cif");
  cif.replace(cif.find("_exptl_crystal_size_max     0.80"), 32, "_exptl_crystal_size_max     100.");
  write_file("hz.cif", cif);
  r = tessor_test::run_tessor({";READ_CIF hz.cif;"});
  EXPECT_EQ(r.screen.find("is not a crystal size"), std::string::npos) << r.screen;
  cif.replace(cif.find("_exptl_crystal_size_max     100."), 32, "_exptl_crystal_size_max     100.1");
  write_file("hz.cif", cif);
  r = tessor_test::run_tessor({";READ_CIF hz.cif;"});
  EXPECT_NE(r.screen.find("100.1 is not a crystal size of 0 to 100 mm"), std::string::npos) << r.screen;
  // The scene file: 1000 A edges and coordinates of +-1000 whole.
  r = tessor_test::run_tessor({";CELL 1000 1000 1000;SPGR P 1;ATOM C1 C 1000 -1000 0.5;CREATE_QOD;"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_EQ(line_of("tessor.QOD", "CELL"),
            "CELL   1000.0000 1000.0000 1000.0000   90.000   90.000   90.000   DISPLAY MULTIPLE");
  EXPECT_EQ(line_of("tessor.QOD", "ATOM"), "ATOM C1    C    1000.00000 -1000.00000  0.50000  RADIUS 0.8");
  // A folder or a full device in place of the file: said, and the run
  // ends with status 1.
  for (const bool device : {false, true}) {
    SCOPED_TRACE(device ? "a full device" : "a folder");
    fs::remove_all("tessor.QOD");
    if (device) {
      if (!brtl_test::make_full_device("tessor.QOD")) GTEST_SKIP() << "no device node can be made here";
    } else {
      fs::create_directory("tessor.QOD");
    }
    r = tessor_test::run_tessor({";CELL 10 10 10;SPGR P 1;ATOM C1 C 0 0 0;CREATE_QOD;"});
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find("   !! tessor.QOD file cannot be created !"), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find("file has been created"), std::string::npos) << r.screen;
  }
}

TEST_F(Writers, QodSceneFileWithItsBondTable) {
  type_keyword("CREATE_QOD");
  EXPECT_NE(screen.text().find(" Space group has be known. Please enter SPGR instruction !"), std::string::npos);
  type_keyword("TITL scene");
  type_keyword("CELL 5.1 6.2 7.3 90 101.5 90");
  type_keyword("SPGR P 21/c");
  type_keyword("CREATE_QOD");
  EXPECT_NE(screen.text().find(" No atoms. Please enter ATOM instruction !"), std::string::npos);
  type_keyword("ATOM C1 C 0.1 0.2 0.3 1.5");
  type_keyword("ATOM N1 N 0.2 0.2 0.3 1.5");
  type_keyword("ATOM O1 O 0.3 0.2 0.3 1.5");
  type_keyword("ATOM H1 H 0.1 0.1 0.3 1.5");
  type_keyword("ATOM FE1LONG FE3+ 0.5 0.5 0.5 1.0");
  type_keyword("ATOM Q1 C 0.9 0.9 0.9 1.0");
  type_keyword("CREATE_QOD FILE=scene");
  expect_file("SCENE.QOD", "writers_scene.QOD");
  // The FILE= name holds for the next keyword; H lines and bonds go with NO_H.
  type_keyword("CREATE_QOD NO_H MOLE POLY");
  const std::string f = read_file("SCENE.QOD");
  EXPECT_EQ(f.find("CONN C   H"), std::string::npos);
  EXPECT_NE(f.find("!SPACEG  P 21/C\n"), std::string::npos);
  EXPECT_NE(f.find("BOX    0.10    0.91    0.10    0.91    0.30    0.91\n"), std::string::npos);
  EXPECT_NE(f.find("CONN FE  C   0.   2.6 RADIUS 0.\n"), std::string::npos);
  EXPECT_NE(f.find("POLY ??? COLOR 1 1 0 0.5 EDGES RADIUS 2. EDGECOL 1 1 0\n"), std::string::npos);
  // The bond table by itself.
  struct Case {
    std::set<std::string> present;
    bool no_h;
    std::size_t count;
    const char* first;
  } cases[] = {{{"C", "H", "N", "O"}, false, 8, "CONN C   C   0.   1.7 RADIUS 1."},
               {{"C", "H", "N", "O"}, true, 5, "CONN C   C   0.   1.7 RADIUS 1."},
               {{"GE", "SE"}, false, 0, ""},
               {{"RE", "O"}, false, 1, "CONN RE  O   0.   2.6 RADIUS 1."},
               {{"SN", "CL"}, false, 1, "CONN SN  CL 0.   2.  RADIUS 1."},
               {{"HG", "I"}, false, 4, "CONN HG  HG  0.   3.0 RADIUS 1."}};
  for (const Case& c : cases) {
    const auto lines = qod_conn_lines(c.present, "RADIUS 1.", "RADIUS 0.5", c.no_h);
    ASSERT_EQ(lines.size(), c.count) << *c.present.begin();
    if (c.count > 0) EXPECT_EQ(lines[0], c.first);
  }
  for (const auto& [type, element] : std::vector<std::pair<std::string, std::string>>{
           {"Fe3+", "Fe"}, {"Cs", "Cs"}, {"O2-", "O"}, {"Na+1", "Na"}, {"O-2", "O"}, {"K+", ""}, {"Cu  ", "Cu"}})
    EXPECT_EQ(GET_SPECIE_FROM_TYPE(type), element) << type;
}

TEST_F(Writers, QodRunWithoutTheViewerSaysSoAndGoesOn) {
  small_job();
  const char* old = std::getenv("PATH");
  const std::string saved = old ? old : "";
  setenv("PATH", fs::current_path().string().c_str(), 1);
  type_keyword("CREATE_QOD RUN");
  setenv("PATH", saved.c_str(), 1);
  EXPECT_TRUE(fs::exists("tessor.QOD"));
  EXPECT_NE(screen.text().find("   !! The structure viewer jqx_studio could not be started"), std::string::npos);
}

}  // namespace

namespace {

// The control files of the refinement program: the single-pattern file of
// thpp.ins (anisotropic atoms) and the multi-pattern file of a typed job,
// against golden files of the layouts, read back by the library's PCR
// reader; the betas of the anisotropic atoms against cctbx's conversion of
// the same U values (tools/make_tessor_writer_fixtures.py).
TEST_F(Writers, PcrSingleAndMultiPatternFiles) {
  thpp_job();
  type_keyword("CREATE_PCR");
  expect_file("thpp_INS.PCR", "writers/thpp_INS.PCR");
  EXPECT_NE(screen.text().find("   \n     >> thpp_INS.PCR file has been created.\n   \n"), std::string::npos);
  const std::vector<std::string> text = tessor_test::lines_of(read_file("thpp_INS.PCR"));
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE group;
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms;
  BRTL_IO_Formats::err_form = false;
  BRTL_IO_Formats::Read_PCR_Structure(text, static_cast<int>(text.size()), cell, group, atoms);
  ASSERT_FALSE(BRTL_IO_Formats::err_form) << BRTL_IO_Formats::err_form_mess.tstr();
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(cell.Cell[i], UNIT_CELL.param[static_cast<std::size_t>(i)], 1e-5f);
    EXPECT_NEAR(cell.Ang[i], UNIT_CELL.angle[static_cast<std::size_t>(i)], 1e-5f);
  }
  EXPECT_EQ(group.Number, SPG.Number);
  ASSERT_EQ(atoms.Atom_Count, ATOM_COUNT);
  const auto rows = tessor_test::oracle_rows("writers_cctbx.txt", "pcr_beta");
  ASSERT_FALSE(rows.empty());
  for (const auto& r : rows) {
    ASSERT_EQ(r.size(), 7u);
    bool found = false;
    for (int i = 0; i < atoms.Atom_Count; ++i) {
      const auto& a = atoms.Atoms[static_cast<std::size_t>(i)];
      if (U_CASE_STRING(a.Label.tstr()) != r[0]) continue;
      found = true;
      for (int j = 0; j < 6; ++j)
        EXPECT_NEAR(a.Aniso[static_cast<std::size_t>(j)], std::stof(r[static_cast<std::size_t>(j + 1)]), 1.5e-5f)
            << r[0] << " beta " << j;
    }
    EXPECT_TRUE(found) << r[0];
  }
  for (int i = 0; i < atoms.Atom_Count; ++i) {
    const auto& a = atoms.Atoms[static_cast<std::size_t>(i)];
    const std::size_t k = static_cast<std::size_t>(i + 1);
    EXPECT_EQ(a.Label.tstr(), brtl::trim(ATOM_LABEL[k].str()).substr(0, 8));
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(a.Coords[static_cast<std::size_t>(j)], ATOM_COORD[k][static_cast<std::size_t>(j)], 1e-5f);
    EXPECT_NEAR(a.Occ, ATOM_OCC[k], 1e-5f);
  }

  // The multi-pattern layout for neutrons with the TCH function: Job 3 and
  // Npr 7 on the flag line and, in the other order, on the phase's pattern
  // line; the scale line keeps the pseudo-Voigt form with the eta0 the
  // current simulation profile holds.
  TESSOR_INIT();
  small_job();
  type_keyword("TITL");
  X_RAYS_BEAM = false;
  NEUTRONS_BEAM = true;
  PAT_PROFILE_NAME = "TCH";
  PDP_WAVE = 1.5940f;
  PROFILE_ETA0 = 0.25f;
  type_keyword("CREATE_PCR MP FILE=multi");
  expect_file("MULTI.PCR", "writers/multi_neutrons_tch.PCR");
  EXPECT_NE(screen.text().find("   >> MULTI.PCR file (multipattern format) has been created.\n"), std::string::npos);
  const std::vector<std::string> multi = tessor_test::lines_of(read_file("MULTI.PCR"));
  ASSERT_GE(multi.size(), 39u);
  EXPECT_EQ(multi[6].substr(0, 8), "   3   7");
  EXPECT_EQ(multi[38], "   0   7   3        0        0");
  EXPECT_EQ(multi.back(), "    0.00     0.00     0.00     0.00     0.00     0.00     0.00     0.00");
  EXPECT_EQ(multi[31], "Phase #1:");
  const auto scale = std::find(multi.begin(), multi.end(), "!  Scale        Shape1      Bov      Str1      Str2      Str3   Strain-Model");
  ASSERT_TRUE(scale != multi.end() && scale + 1 != multi.end());
  EXPECT_EQ(scale[1], "100.000000   0.25000   0.00000   0.00000   0.00000   0.00000       0");
  BRTL_IO_Formats::err_form = false;
  BRTL_IO_Formats::Read_PCR_Structure(multi, static_cast<int>(multi.size()), cell, group, atoms);
  ASSERT_FALSE(BRTL_IO_Formats::err_form) << BRTL_IO_Formats::err_form_mess.tstr();
  EXPECT_EQ(group.Number, 14);
  ASSERT_EQ(atoms.Atom_Count, 2);
  EXPECT_FLOAT_EQ(atoms.Atoms[1].Biso, 2.0f);
  EXPECT_FLOAT_EQ(atoms.Atoms[1].Occ, ATOM_OCC[2]);
}

TEST_F(Writers, PcrNamesProfilesAndIsotropicAtoms) {
  small_job();
  // Written once under the default name, then after a CIF file was read.
  type_keyword("CREATE_PCR OUT");
  ASSERT_TRUE(fs::exists("tessor.pcr"));
  auto lines = tessor_test::lines_of(read_file("tessor.pcr"));
  EXPECT_EQ(lines[2].substr(0, 8), "   2   5");  // X-rays, pseudo-Voigt
  EXPECT_EQ(lines[24], "TEST JOB");
  EXPECT_NE(screen.text().find("  COMM PCR file created by TESSOR\n  .........\n"), std::string::npos);
  CIF_FILE_KNOWN = true;
  CIF_FILE_NAME = "job.cif";
  type_keyword("CREATE_PCR");
  EXPECT_TRUE(fs::exists("job_CIF.PCR"));
  struct Case {
    const char* keyword;
    const char* file;
  } cases[] = {{"CREATE_PCR FILE=out", "OUT.PCR"}, {"CREATE_PCR FILE=Mine.Pcr", "MINE.PCR"}, {"CREATE_PCR", "MINE.PCR"}};
  for (const Case& c : cases) {
    fs::remove(c.file);
    type_keyword(c.keyword);
    EXPECT_TRUE(fs::exists(c.file)) << c.keyword;
  }
  // Neutrons with TCH in the single-pattern layout; an anisotropic atom
  // forced isotropic is written on two lines with its B.
  X_RAYS_BEAM = false;
  PAT_PROFILE_NAME = "TCH";
  ATOM_ADP_TYPE[1] = "aniso";
  ATOM_ADP[1] = {0.01f, 0.02f, 0.03f, 0.0f, 0.001f, 0.0f};
  type_keyword("CREATE_PCR FORCE_ISO FILE=iso");
  lines = tessor_test::lines_of(read_file("ISO.PCR"));
  EXPECT_EQ(lines[2].substr(0, 8), "   3   7");
  EXPECT_EQ(lines[31], "C1      C     0.10000  0.20000  0.30000  1.50000  1.00000   0   0   0    0");
  EXPECT_EQ(lines[32], "                 0.00     0.00     0.00     0.00     0.00");
  EXPECT_EQ(lines[33].substr(0, 8), "O1      ");
  type_keyword("CREATE_PCR FILE=aniso");
  lines = tessor_test::lines_of(read_file("ANISO.PCR"));
  EXPECT_EQ(lines[31], "C1      C     0.10000  0.20000  0.30000     0.00  1.00000   0   0   2    0");
  EXPECT_EQ(lines[34], "        0.00     0.00     0.00     0.00     0.00     0.00");
}

}  // namespace

namespace {

// The SHELX files of a transformed job.  Interactively, thpp.ins (P 1 21/n 1)
// with the new c axis a+c: TESSOR_transf.ins in P 1 21/c 1.  In a keyword
// file, the C 2/c job of group_c2c.ins with the axes -a-c, b, c: the
// operators transformed one by one give I 1 2/c 1, written with its own
// LATT number.  cctbx read both golden files and compared them with its own
// change of basis of the input files (group, cell, sites, occupancies, U).
TEST_F(Writers, TransformedShelxFilesDescribeTheNewCell) {
  READ_INS_INPUT_FILE(sample("thpp.ins"), "ALL");
  READ_INS_SHELX_LINES();
  INS_FILE_KNOWN = true;
  INS_FILE_NAME = "thpp.ins";
  keyword_source = KeywordSource::keyboard;
  type_keyword("MAT 1 0 0 0 1 0 1 0 1");
  expect_file("TESSOR_transf.ins", "writers/TESSOR_transf_thpp.ins");
  EXPECT_NE(screen.text().find("   \n     >> The TESSOR_transf.ins file has been created.\n   \n"), std::string::npos);
  EXPECT_FALSE(fs::exists("MARRAM_new.ins"));
  auto rows = tessor_test::oracle_rows("writers_cctbx.txt", "transf");
  rows.resize(2, {"", ""});
  EXPECT_EQ(rows[0][0], "TESSOR_transf_thpp.ins");
  EXPECT_EQ(rows[0][1], "same") << (rows[0].size() > 2 ? rows[0][2] : "");

  TESSOR_INIT();
  READ_INS_INPUT_FILE(data_dir() + "writers/group_c2c.ins", "ALL");
  INPUT_INS = true;
  keyword_source = KeywordSource::file;
  type_keyword("MAT -1 0 -1 0 1 0 0 0 1");
  keyword_source = KeywordSource::none;
  expect_file("MARRAM_new.ins", "writers/MARRAM_new_c2c.ins");
  // Its title writes the matrix in the columns its elements need, within
  // SHELX's 80 (F7.4 fields ran it to 116).
  for (const auto& l : tessor_test::lines_of(read_file("MARRAM_new.ins"))) EXPECT_LE(l.size(), 80u) << l;
  EXPECT_EQ(rows[1][0], "MARRAM_new_c2c.ins");
  EXPECT_EQ(rows[1][1], "same") << (rows[1].size() > 2 ? rows[1][2] : "");
  const std::string s = screen.text();
  for (const char* line : {"  LATT:  7 (centric / C centred)\n", "  SYMM#  1 : -x,  y,  -z+1/2\n",
                           "  SYMM#  3 : x+1/2,  y+1/2,  z+1/2\n", "  > New Space group: I 1 2/C 1\n", "  MARRAM_new.INS file has been created \n"})
    EXPECT_NE(s.find(line), std::string::npos) << line;
  ASSERT_EQ(SHELX_SYMM_OPS.size(), 3u);
  EXPECT_EQ(SHELX_SYMM_OPS[2].tstr(), "x+1/2,y+1/2,z+1/2");
}

// The identity in a keyword file gives back every operator and the group;
// an axis exchange carries the deviations of the cell along; an atom of no
// scattering type is marked and listed.
TEST_F(Writers, TransformedShelxFileEdgeCases) {
  READ_INS_INPUT_FILE(sample("thpp.ins"), "ALL");
  INPUT_INS = true;
  const std::vector<std::string> before(SHELX_SYMM_OPS.begin(), SHELX_SYMM_OPS.end());
  const int number = SPG.Number;
  ATOM_SYMBOL[2] = "XX";
  keyword_source = KeywordSource::file;
  type_keyword("MAT 1 0 0 0 1 0 0 0 1");
  const auto lines = tessor_test::lines_of(read_file("MARRAM_new.ins"));
  ASSERT_GE(lines.size(), 4u);
  // The matrix in the columns its elements need, within 80 (F7.4 each ran
  // the line to 116 columns).
  EXPECT_EQ(lines[0], "TITL  after transformation with matrix: 1 0 0, 0 1 0, 0 0 1");
  EXPECT_EQ(SPG.Number, number);
  ASSERT_EQ(SHELX_SYMM_OPS.size(), before.size());
  // The same operators, whatever the spelling.
  auto op = [](const std::string& text) {
    std::array<brtl::FString<12>, 3> xyz;
    split_operator(text, xyz);
    std::array<std::string, 3> c{xyz[0].tstr(), xyz[1].tstr(), xyz[2].tstr()};
    brtl::Mat3f r{};
    brtl::Vec3f t{};
    EXPECT_TRUE(GET_OP_ROT_TRANS(c, r, t)) << text;
    for (float& x : t) x -= std::floor(x);
    return std::make_pair(r, t);
  };
  for (std::size_t i = 0; i < before.size(); ++i) {
    const auto a = op(before[i]), b = op(SHELX_SYMM_OPS[i].tstr());
    EXPECT_EQ(a.first, b.first) << before[i];
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(a.second[j], b.second[j], 1e-5f) << before[i];
  }
  // Full labels in this file.
  EXPECT_NE(read_file("MARRAM_new.ins").find("\nF2                  ?   0.13095"), std::string::npos);
  EXPECT_NE(screen.text().find("        . no scattering type for: F2\n"), std::string::npos);

  TESSOR_INIT();
  READ_INS_INPUT_FILE(sample("thpp.ins"), "ALL");
  INS_FILE_KNOWN = true;
  ATOM_LABEL[1] = "F1LONG";  // cut to four characters in this file
  keyword_source = KeywordSource::keyboard;
  type_keyword("MAT 0 1 0 1 0 0 0 0 -1");
  keyword_source = KeywordSource::none;
  const auto t = tessor_test::lines_of(read_file("TESSOR_transf.ins"));
  ASSERT_GE(t.size(), 3u);
  EXPECT_EQ(t[1], "CELL  0.71073  14.5749   6.9196   9.7248  89.3630  90.0000  90.0000");
  EXPECT_EQ(t[2], "ZERR     4.00   0.0002   0.0001   0.0001   0.0010   0.0000   0.0000");
  EXPECT_NE(read_file("TESSOR_transf.ins").find("\nF1LO    3 "), std::string::npos);
  // A cell in which the operators are no operators: no file with the old
  // group in the new cell.
  TESSOR_INIT();
  fs::remove("TESSOR_transf.ins");
  READ_INS_INPUT_FILE(sample("thpp.ins"), "ALL");
  INS_FILE_KNOWN = true;
  keyword_source = KeywordSource::keyboard;
  type_keyword("MAT 1 0 0 1/2 1 0 0 0 1");
  keyword_source = KeywordSource::none;
  EXPECT_FALSE(fs::exists("TESSOR_transf.ins"));
  EXPECT_NE(screen.text().find("   !! TESSOR_transf.ins is not created: the new space group is not known !!"),
            std::string::npos);
}

}  // namespace

namespace {

std::string solve_data(const std::string& f) { return data_dir() + "writers/solve/" + f; }

// The folder of a solved data set: struct.cif (cu3182sup1.cif) and the
// solution files named.
void solved_folder(const std::vector<std::string>& files) {
  fs::copy_file(sample("cu3182sup1.cif"), "struct.cif");
  for (const std::string& f : files) fs::copy_file(solve_data(f), f);
}

// SOLVE_TO_INS on the command line, the answer "rt" to the temperature,
// with settings of its own (a folder of the test's).
tessor_test::RunOutput run_solve_to_ins() {
  fs::create_directories("settings");
  write_file("settings/tessor.ini", "[OPTIONS]\n");
  setenv("TESSOR", (fs::current_path() / "settings").string().append("/").c_str(), 1);
  tessor_test::RunOutput r = tessor_test::run_tessor({"SOLVE_TO_INS"}, "rt\n");
  unsetenv("TESSOR");
  return r;
}

// SOLVE_TO_INS on the command line with import.res: CELL and ZERR from
// struct.cif, LIST and L.S. normalised, OMIT and BOND dropped, the block of
// instructions at the PLAN line, the atoms with a plausible Uiso, the
// reflection file copied.  cctbx read the golden file: the cell of
// struct.cif, the group and the kept atoms of import.res.
TEST_F(Writers, SolveToInsFromImportRes) {
  solved_folder({"import.res", "import.hkl"});
  const tessor_test::RunOutput r = run_solve_to_ins();
  EXPECT_EQ(r.status, 0);
  expect_file("job.ins", "writers/solve/job.ins");
  EXPECT_EQ(read_file("job.hkl"), read_file("import.hkl"));
  for (const char* line : {"  . CIF file : struct.cif\n", "  . RES file : import.res\n", "  . HKL file : import.hkl\n",
                           "  . Temperature (C):    20.00\n", "  . U_threshold    :  0.10\n",
                           "  ... Copy import.hkl job.hkl\n", "    2 atoms have been skipped (too large Uiso).\n",
                           "   >>> job.ins file for SHELXL has been created.\n"})
    EXPECT_NE(r.screen.find(line), std::string::npos) << line;
  const auto rows = tessor_test::oracle_rows("writers_cctbx.txt", "solve");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "job.ins");
  EXPECT_EQ(rows[0][1], "same") << (rows[0].size() > 2 ? rows[0][2] : "");
  // No struct.cif: nothing is written, and the run ends with an error.
  fs::copy_file("struct.cif", "struct.kept");
  fs::remove("struct.cif");
  fs::remove("job.ins");
  tessor_test::Screen own;
  int status = 0;
  try {
    create_INS_file_from_solve();
  } catch (const brtl::StopRequested& s) {
    status = s.status;
  }
  EXPECT_EQ(status, 1);
  EXPECT_NE(own.text().find(" >>> struct.cif does not exist !"), std::string::npos);
  EXPECT_FALSE(fs::exists("job.ins"));
  // No solution file beside a struct.cif: told, and an error as well.
  tessor_test::write_file("struct.cif", tessor_test::read_file("struct.kept"));
  fs::remove("import.res");
  status = 0;
  try {
    create_INS_file_from_solve();
  } catch (const brtl::StopRequested& s) {
    status = s.status;
  }
  EXPECT_EQ(status, 1);
  EXPECT_NE(own.text().find("   !! No import.res or import*.res file in this folder !!"), std::string::npos);
  EXPECT_FALSE(fs::exists("job.ins"));
}

// The copy of the reflections beside the new file that cannot be written
// (its name taken by a folder) is told and ends the run with status 1; it
// ended with 0.
TEST_F(Writers, SolveToInsACopyOfTheReflectionsNotWrittenIsTheRunsFault) {
  solved_folder({"import.res", "import.hkl"});
  fs::create_directories("job.hkl/kept");
  const tessor_test::RunOutput r = run_solve_to_ins();
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_NE(r.screen.find("   !! import.hkl could not be copied to job.hkl !!\n"), std::string::npos) << r.screen;
  // The run's last line with the copy's reason (it named the file alone).
  EXPECT_NE(r.screen.find(" => Error writing file job.hkl: it is no file that can be replaced\n"), std::string::npos)
      << r.screen;
  EXPECT_TRUE(fs::is_directory("job.hkl/kept"));
}

// Two SHELXT results: the list comes again after answers out of range or
// not numbers; the chosen file keeps its CELL, ZERR and TEMP lines, has no
// hydrogen instructions and gets ANIS; the skip level is asked for.
TEST_F(Writers, SolveToInsChoosesAShelxtResult) {
  solved_folder({"import_a.res", "import_b.res"});
  CREATE_INS_ANIS = true;
  CREATE_INS_U_THRESHOLD = -999.0f;
  {
    tessor_test::Keyboard k("0\nsecond\n3\n1\n-100\ny\n0.045\n");
    create_INS_file_from_solve();
  }
  const std::string s = screen.text();
  const std::string list =
      "        1. import_a.res [P2(1)2(1)2(1) / C12 N2 O4]\n        2. import_b.res [P1 / C12 N2 O4]\n";
  std::size_t lists = 0;
  for (std::size_t p = s.find(list); p != std::string::npos; p = s.find(list, p + 1)) ++lists;
  EXPECT_EQ(lists, 4u);
  EXPECT_EQ(INS_FILE_NAME.tstr(), "import_a.res");
  EXPECT_FLOAT_EQ(CREATE_INS_TEMPERATURE, -100.0f);
  EXPECT_FLOAT_EQ(CREATE_INS_U_THRESHOLD, 0.045f);
  // import_a.hkl is missing: the copy fails and says so; the file is written.
  EXPECT_NE(s.find("   !! import_a.hkl could not be copied to job.hkl !!"), std::string::npos);
  const std::string f = read_file("job.ins");
  for (const char* line : {"TITL import_a.res in P2(1)2(1)2(1) (created by TESSOR)\n",
                           "CELL  0.71073   7.2000  11.0800  41.2300  90.000  90.000  90.000\n",
                           "ZERR    8.00   0.0010   0.0010   0.0050   0.000   0.000   0.000\n", "TEMP -150\n",
                           "CONF\nWPDB -2     !\nANIS        !\n\nFVAR 1.0000\n",
                           "\nN1      2   0.22340   0.33450   0.04560  11.00000   0.04000\n"})
    EXPECT_NE(f.find(line), std::string::npos) << line;
  // No blank line before PLAN: no FVAR line of the block.
  for (const char* absent : {"BOND $H\n", "HTAB\n", "TEMP  ", "FVAR 1.0\n", "\nO1 ", "\nC1 "})
    EXPECT_EQ(f.find(absent), std::string::npos) << absent;
  EXPECT_NE(s.find("    3 atoms have been skipped (too large Uiso)."), std::string::npos);
}

TEST_F(Writers, SolveToInsEndsAtTheEndOfInput) {
  solved_folder({"import_a.res", "import_b.res"});
  struct Case {
    const char* typed;
    const char* asked;  // the last question shown
  } cases[] = {{"", "  > Select the .RES file to extract atomic positions: "},
               {"7\n", "  > Select the .RES file to extract atomic positions: "},
               {"1\n", " > Enter temperature (in Celsius) : "},
               {"1\nhot\n", " > Enter temperature (in Celsius) : "}};
  for (const Case& c : cases) {
    TESSOR_INIT();
    tessor_test::Screen own;
    {
      tessor_test::Keyboard k(c.typed);
      create_INS_file_from_solve();
    }
    const std::string s = own.text();
    EXPECT_NE(s.find("   !! End of input: no .INS file is created !!"), std::string::npos) << c.typed;
    EXPECT_NE(s.rfind(c.asked), std::string::npos) << c.typed;
    EXPECT_FALSE(fs::exists("job.ins")) << c.typed;
  }
  struct Answer {
    const char* typed;
    bool ok;
    float celsius;
  } answers[] = {{"RT", true, 20.0f},   {"lt", true, -173.0f}, {"100K", true, -173.0f}, {"0", true, 20.0f},
                 {"-100", true, -100.0f}, {"", true, 20.0f},   {"AMBIENT", true, 20.0f}, {"BT", true, -173.0f},
                 {"hot", false, 0.0f},  {"12 K", true, -261.0f}, {"nan", false, 0.0f}, {"1e30", false, 0.0f},
                 {"-300", false, 0.0f},  {"-10K", false, 0.0f}, {"inf", false, 0.0f}};
  for (const Answer& a : answers) {
    float t = 0.0f;
    EXPECT_EQ(solve_temperature_answer(a.typed, t), a.ok) << a.typed;
    if (a.ok) EXPECT_FLOAT_EQ(t, a.celsius) << a.typed;
  }
}

}  // namespace

namespace {

// Structure files named tessor.pcr and tessor.ins on the command line are
// read and kept: the files written from them get names of their own.  The
// PCR file written by the calculator reads back into the same file.
TEST_F(Writers, CommandLineFilesNamedLikeTheDefaultsAreKept) {
  fs::create_directories("settings");
  write_file("settings/tessor.ini", "[COMMAND LINE ARGUMENTS]\ncreate_INS = 1\ncreate_PCR = 1\n");
  setenv("TESSOR", (fs::current_path() / "settings").string().append("/").c_str(), 1);
  struct Case {
    std::string source, input, pcr, ins;
  } cases[] = {{data_dir() + "writers/thpp_INS.PCR", "tessor.pcr", "tessor_pcr.PCR", "tessor_pcr.INS"},
               {sample("thpp.ins"), "tessor.ins", "tessor_ins.PCR", "tessor_ins.INS"}};
  for (const Case& c : cases) {
    fs::copy_file(c.source, c.input);
    const tessor_test::RunOutput r = tessor_test::run_tessor({c.input});
    EXPECT_EQ(r.status, 0) << c.input;
    EXPECT_EQ(read_file(c.input), read_file(c.source)) << c.input;
    EXPECT_TRUE(fs::exists(c.pcr)) << c.input;
    EXPECT_TRUE(fs::exists(c.ins)) << c.input;
  }
  unsetenv("TESSOR");
  // The same lines again but the phase name (the reader takes the COMM line
  // as the title) and the case of the group symbol.
  const auto again = tessor_test::lines_of(read_file("tessor_pcr.PCR"));
  const auto first = tessor_test::lines_of(read_file(data_dir() + "writers/thpp_INS.PCR"));
  ASSERT_EQ(again.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (i == 24) {
      EXPECT_EQ(again[i], "PCR FILE CREATED BY TESSOR");
      continue;
    }
    EXPECT_EQ(U_CASE_STRING(again[i]), U_CASE_STRING(first[i])) << i + 1;
    if (i != 28) EXPECT_EQ(again[i], first[i]) << i + 1;
  }
}

}  // namespace

namespace {

// SOLVE_TO_INS on import.res with `from` replaced by `to`: its status.
int solve_with(const std::string& from, const std::string& to) {
  solved_folder({"import.hkl"});
  std::string res = read_file(solve_data("import.res"));
  res.replace(res.find(from), from.size(), to);
  write_file("import.res", res);
  CREATE_INS_TEMPERATURE = 20.0f;
  int status = 0;
  try {
    create_INS_file_from_solve();
  } catch (const brtl::StopRequested& e) {
    status = e.status;
  }
  return status;
}

// A solution file whose SFAC and UNIT lines differ in length stops the
// program with the message, and writes no instruction file.
TEST_F(Writers, SolveToInsStopsOnABadSfacUnitPair) {
  EXPECT_NE(solve_with("UNIT 96 128 16 32", "UNIT 96 128 16"), 0);  // a failed run
  EXPECT_NE(screen.text().find("   !! Wrong SFAC/UNIT format in import.res SHELX file !!\n"), std::string::npos);
  EXPECT_FALSE(fs::exists("job.ins"));
}

// A solution file whose SFAC lines give scattering coefficients (the long
// form): one species a line, as the structure reader takes them; the
// instruction file is written.
TEST_F(Writers, SolveToInsReadsLongFormSfacLines) {
  EXPECT_EQ(solve_with("SFAC C H N O",
                       "SFAC C 2.3100 20.8439 1.0200 10.2075 1.5886 0.5687 0.8650 51.6512 0.2156 0 0 0 0.77 12.011\n"
                       "SFAC H 0.4930 10.5109 0.3229 26.1257 0.1402 3.1424 0.0408 57.7997 0.0030 0 0 0 0.32 1.008\n"
                       "SFAC N 12.2126 0.0057 3.1322 9.8933 2.0125 28.9975 1.1663 0.5826 -11.529 0 0 0 0.70 14.007\n"
                       "SFAC O 3.0485 13.2771 2.2868 5.7011 1.5463 0.3239 0.8670 32.9089 0.2508 0 0 0 0.66 15.999"),
            0);
  EXPECT_EQ(screen.text().find("Wrong SFAC/UNIT format"), std::string::npos) << screen.text();
  EXPECT_TRUE(fs::exists("job.ins")) << screen.text();
}

// A temperature that is no temperature is asked again; a struct.cif whose
// cell holds a value that is no number, or a cell the CELL keyword refuses,
// writes no instruction file.
TEST_F(Writers, SolveToInsRefusesImpossibleValues) {
  solved_folder({"import.res", "import.hkl"});
  {
    tessor_test::Keyboard k("nan\n1e30\n-300\n-100\nn\n");
    create_INS_file_from_solve();
  }
  EXPECT_FLOAT_EQ(CREATE_INS_TEMPERATURE, -100.0f);
  EXPECT_NE(screen.text().find("   !! 1e30: no temperature (0 K to 10000 C) !!"), std::string::npos) << screen.text();
  EXPECT_NE(read_file("job.ins").find("\nTEMP     -100.    ! temperature in celcius\n"), std::string::npos) << read_file("job.ins");
  const std::string cif = read_file("struct.cif");
  for (const char* value : {"nan", "1e30", "-2"}) {
    SCOPED_TRACE(value);
    fs::remove("job.ins");
    std::string bad = cif;
    bad.replace(bad.find("_cell_length_b     11.0792(4)"), 29, std::string("_cell_length_b     ") + value);
    write_file("struct.cif", bad);
    tessor_test::Screen own;
    int status = 0;
    try {
      create_INS_file_from_solve();
    } catch (const brtl::StopRequested& s) {
      status = s.status;
    }
    EXPECT_EQ(status, 1);
    EXPECT_NE(own.text().find("   !! No usable cell in struct.cif: no .INS file is created !!"), std::string::npos)
        << own.text();
    // The cell is named once, by the line and item refused.
    EXPECT_NE(own.text().find("struct.cif, line "), std::string::npos) << own.text();
    EXPECT_EQ(own.text().find("taken as 1 A"), std::string::npos) << own.text();
    EXPECT_FALSE(fs::exists("job.ins"));
  }
}

}  // namespace

namespace {

// The sample name of the folder names the file (the folder of this test is
// writers_<test>, its sample "writers"); a solution without FVAR, MOLE and
// END is copied to its end with no HKLF and END lines.
TEST_F(Writers, SolveToInsSampleNameAndAnOpenEndedSolution) {
  solved_folder({"import.hkl"});
  std::string res = read_file(solve_data("import.res"));
  write_file("import.res", res.substr(0, res.find("FVAR")));
  CREATE_INS_GET_SAMPLE_ID = true;
  CREATE_INS_TEMPERATURE = 20.0f;
  create_INS_file_from_solve();
  EXPECT_EQ(JOB_NAME.tstr(), "writers");
  ASSERT_TRUE(fs::exists("writers.ins"));
  EXPECT_TRUE(fs::exists("writers.hkl"));
  const auto lines = tessor_test::lines_of(read_file("writers.ins"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "");
  EXPECT_EQ(read_file("writers.ins").find("HKLF"), std::string::npos);
  EXPECT_NE(screen.text().find("   >>> writers.ins file for SHELXL has been created."), std::string::npos);
}

}  // namespace

namespace {

// More than 26 SHELXT results are all offered, each with its REM texts.
TEST_F(Writers, SolveToInsOffersEveryShelxtResult) {
  solved_folder({});
  for (int i = 1; i <= 27; ++i) {
    char n[32];
    std::snprintf(n, sizeof n, "import_%02d.res", i);
    fs::copy_file(solve_data("import_a.res"), n);
  }
  {
    tessor_test::Keyboard k("27\nRT\n");
    create_INS_file_from_solve();
  }
  EXPECT_NE(screen.text().find("       27. import_27.res [P2(1)2(1)2(1) / C12 N2 O4]\n"), std::string::npos);
  EXPECT_EQ(INS_FILE_NAME.tstr(), "import_27.res");
  EXPECT_TRUE(fs::exists("job.ins"));
}

}  // namespace

namespace {

// What cctbx's SHELX reader takes from a written file
// (tools/cctbx_shelx_structure.py); empty when cctbx is not installed.
std::vector<std::string> cctbx_reading(const std::string& file) {
  const std::string script = std::string(BRTL_SOURCE_ROOT) + "/tools/cctbx_shelx_structure.py";
  const auto run = brtl::sys::run_program({"/usr/bin/python3", script, file}, "cctbx.txt");
  if (!run.started || run.exit_status != 0) return {};
  return tessor_test::lines_of(read_file("cctbx.txt"));
}

std::string line_with(const std::string& text, const std::string& head) {
  for (const std::string& l : tessor_test::lines_of(text))
    if (l.rfind(head, 0) == 0) return l;
  return "";
}

// CIF files with a formula, one with anisotropic atoms, written again as a
// SHELX file and a CIF by the user's keywords: SFAC and UNIT carry the
// species of the formula, every atom its type number and its site
// occupancy, the CIF the Ueq computed from the Uij.  The SHELX file is read
// back by the calculator's own reader and by cctbx's where it is installed.
TEST_F(Writers, InsAndCifWrittenFromACifKeepTypesOccupanciesAndUeq) {
  struct Case {
    const char* sample;
    const char* name;
    const char* sfac;
    const char* unit;
    const char* atom;  // the first atom line of the SHELX file
    const char* cif_atom;
    const char* content;  // cctbx's content of the cell
  } cases[] = {
      {"cod_BaTiO3.cif", "batio3", "SFAC Ba     O      Ti", "UNIT    1.0    3.0    1.0",
       "Ba1       1   0.00000   0.00000   0.00000  10.12500    0.00550    0.00550 =",
       "Ba1  Ba     0.00000  0.00000  0.00000  0.00727 Uani  1.00000", "content Ba 1.000 O 3.000 Ti 1.000"},
      {"cod_paracetamol.cif", "para", "SFAC C      H      N      O", "UNIT   36.0   52.0    4.0   12.0",
       "O1        4   1.41800   0.20120   0.45300  11.00000   0.06200",
       "O1   O      1.41800  0.20120  0.45300  0.06200 Uiso  1.00000", "content C 36.000 H 52.000 N 4.000 O 12.000"},
  };
  for (const Case& c : cases) {
    fs::copy_file(sample(c.sample), std::string(c.name) + ".cif");
    const auto r = tessor_test::run_tessor({";READ_CIF " + std::string(c.name) + ".cif;CREATE_INS;CREATE_CIF;"});
    EXPECT_EQ(r.status, 0) << c.name;
    const std::string ins_name = std::string(c.name) + "_CIF.INS";
    const std::string ins = read_file(ins_name);
    EXPECT_EQ(line_with(ins, "SFAC"), c.sfac) << c.name;
    EXPECT_EQ(line_with(ins, "UNIT"), c.unit) << c.name;
    EXPECT_EQ(line_with(ins, std::string(c.atom).substr(0, 6)), c.atom) << c.name;
    EXPECT_EQ(ins.find("   ?"), std::string::npos) << ins;
    EXPECT_EQ(line_with(read_file("tessor_.cif"), std::string(c.cif_atom).substr(0, 5)), c.cif_atom) << c.name;
    // The calculator's SHELX reader takes the species and every atom back.
    TESSOR_INIT();
    ON_SCREEN = false;
    READ_INS_INPUT_FILE(ins_name, "ALL");
    const int atoms = ATOM_COUNT;
    EXPECT_GT(atoms, 0) << c.name;
    std::string types;
    for (int i = 1; i <= SPECIES_COUNT; ++i) types += " " + SFAC_TYPES[static_cast<std::size_t>(i)].tstr();
    std::string want;
    std::istringstream w(std::string(c.sfac).substr(4));
    for (std::string t; w >> t;) want += " " + t;
    EXPECT_EQ(types, want) << c.name;
    const auto cctbx = cctbx_reading(ins_name);
    if (cctbx.empty()) continue;  // cctbx is not installed
    ASSERT_GE(cctbx.size(), 3u + static_cast<std::size_t>(atoms)) << c.name;
    EXPECT_EQ(cctbx[2], c.content) << c.name;
    EXPECT_EQ(cctbx.size(), 3u + static_cast<std::size_t>(atoms)) << c.name;
  }
}

// Occupancies of typed atoms and of a CEL file: the SHELX file carries 10
// plus the site occupancy (the occupancy relative to the general position)
// and the types of the atoms, so that cctbx counts the atoms of the cell.
TEST_F(Writers, InsOccupancyIsTheSiteOccupancyOfTypedAndCelAtoms) {
  write_file("caf.cel", "CELL 5.46 5.46 5.46 90 90 90\nNATOM 2\nCa1 20 0 0 0 1.0 0.5\nF1 9 0.25 0.25 0.25 1.0 0.5\n"
                        "RGNR 225\n");
  struct Case {
    const char* keywords;
    const char* file;
    const char* atom;
    const char* content;
  } cases[] = {
      {";CELL 5 6 7 90 95 90;SPGR P 21/c;ATOM C1 C 0.1 0.2 0.3 1.0 0.5;CREATE_INS;", "tessor.ins",
       "C1        1   0.10000   0.20000   0.30000  10.50000   0.01267", "content C 2.000"},
      {";CELL 5.46 5.46 5.46 90 90 90;SPGR F m -3 m;ATOM Ca1 Ca 0 0 0;ATOM F1 F 0.25 0.25 0.25;CREATE_INS;",
       "tessor.ins", "CA1       1   0.00000   0.00000   0.00000  10.02083   0.00253", "content Ca 3.999 F 8.001"},
      {";READ_CEL caf.cel;CREATE_INS;", "tessor.ins",
       "Ca1       1   0.00000   0.00000   0.00000  10.02083   0.00633", "content Ca 3.999 F 8.001"},
  };
  for (const Case& c : cases) {
    fs::remove(c.file);
    const auto r = tessor_test::run_tessor({c.keywords});
    EXPECT_EQ(r.status, 0) << c.keywords;
    const std::string ins = read_file(c.file);
    EXPECT_EQ(line_with(ins, std::string(c.atom).substr(0, 4)), c.atom) << c.keywords << "\n" << ins;
    EXPECT_EQ(ins.find("SFAC ?"), std::string::npos) << ins;
    const auto cctbx = cctbx_reading(c.file);
    if (cctbx.size() >= 3u) {
      EXPECT_EQ(cctbx[2], c.content) << c.keywords;
    }
  }
}

}  // namespace

namespace {

// A job read from a CIF and written as a QBF file for the other programs of
// the suite: the file states the kind of its occupancies, and the library's
// structure reader takes them into site-weighted ones (rutile: Ti on 2a and
// O on 4f of P 42/m n m, 16 general positions).
TEST_F(Writers, QbfForOtherProgramsStatesItsOccupancies) {
  tessor_test::write_file("rutile.cif",
                          "data_rutile\n_cell_length_a 4.5937\n_cell_length_b 4.5937\n_cell_length_c 2.9587\n"
                          "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                          "_symmetry_space_group_name_H-M 'P 42/m n m'\n"
                          "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                          "_atom_site_fract_z\n_atom_site_B_iso_or_equiv\n_atom_site_occupancy\n"
                          "Ti1 Ti 0 0 0 0.42 1\nO1 O 0.3048 0.3048 0 0.60 1\n");
  const auto r = tessor_test::run_tessor({";READ_CIF rutile.cif;WAVE 1.5406;CREATE_QBF;"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file("rutile_CIF.QBF"), read_file(data_dir() + "rutile_CIF.QBF"));
  const std::vector<std::string> text = tessor_test::lines_of(read_file("rutile_CIF.QBF"));
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE group;
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms;
  BRTL_IO_Formats::err_form = false;
  BRTL_IO_Formats::Read_QBF_Structure(text, static_cast<int>(text.size()), cell, group, atoms);
  ASSERT_FALSE(BRTL_IO_Formats::err_form) << BRTL_IO_Formats::err_form_mess;
  ASSERT_EQ(atoms.Atom_Count, 2);
  EXPECT_FLOAT_EQ(atoms.Atoms[0].Occ, 2.0f / 16.0f);
  EXPECT_FLOAT_EQ(atoms.Atoms[1].Occ, 4.0f / 16.0f);
  // Read back by the calculator with either setting, the occupancies are
  // those of the CIF.
  for (int setting : {0, 1}) {
    TESSOR_INIT();
    atom_occ_type = setting;
    namespace u = brtl::units;
    ASSERT_EQ(u::open(41, "rutile_CIF.QBF", {u::Status::Old, u::Action::Read}), u::io_ok);
    keyword_source = KeywordSource::file;
    keyword_source_unit = 41;
    keyword_source_name = "rutile_CIF.QBF";
    READ_QBF_INPUT_FILE(41);
    u::close(41);
    ASSERT_EQ(ATOM_COUNT, 2) << setting;
    if (setting == 0) {
      EXPECT_FLOAT_EQ(ATOM_OCC_PERC[1], 1.0f);
      EXPECT_FLOAT_EQ(ATOM_OCC_PERC[2], 1.0f);
    } else {
      EXPECT_FLOAT_EQ(ATOM_OCC[1], 2.0f / 16.0f);
      EXPECT_FLOAT_EQ(ATOM_OCC[2], 4.0f / 16.0f);
    }
    EXPECT_EQ(ATOM_LINE_OCC_TYPE, -1) << "the OCC_TYPE line holds for its own file only";
  }
  // Typed, a kind other than 0 or 1 is refused.
  TESSOR_INIT();
  type_keyword("OCC_TYPE 2");
  EXPECT_NE(screen.text().find("  ! OCC_TYPE: 2 is not 0 (chemical occupancies) or 1 (site occupancies) !"),
            std::string::npos);
  EXPECT_EQ(ATOM_LINE_OCC_TYPE, -1);
}

}  // namespace

namespace {

// A job whose edges reach the bound of CELL (10000 A), its deviations that of
// CELL_ESD (10000 A) and its volume 1E12 A3, written by every writer of a
// file that is read in free format.  A value that does not fit its field
// with a blank before it is written whole after one: each line is compared
// as written, its numbers are whole words with no asterisks, a SHELX line
// keeps to 80 columns, and a file the calculator reads gives the values back.
// The fields ran together ("CELL    0.7107310000.0000") or filled with
// asterisks (the file refused at the end of the run).
struct WideCellCase {
  const char* writer;
  std::string run;  // the program's argument
  const char* file;
  int line;  // 1-based
  const char* want;
  const char* reread = nullptr;    // the reader's kind ("ins", "cel", "p4p"), if it reads the file back
  bool deviations = false;         // the line holds the deviations of the edges
  std::array<float, 3> values{};   // the edges (or their deviations) read back
  float volume = 0.0f;             // the volume read back, 0 when none is written
};

// The words of a line that begin as numbers are numbers whole, and no word
// holds an asterisk.
bool whole_numbers(const std::string& line) {
  std::istringstream words(line);
  for (std::string w; words >> w;) {
    if (w.find('*') != std::string::npos) return false;
    if (!std::isdigit(static_cast<unsigned char>(w[0])) && w[0] != '-' && w[0] != '.') continue;
    double v = 0;
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec == std::errc() && end != w.data() + w.size()) return false;
  }
  return true;
}

TEST_F(Writers, EdgesDeviationsAndVolumeAtTheirBoundsAreWrittenWholeInEveryDataFile) {
  write_file("frame01.hkl", "   1   0   0  100.00    2.00\n   0   0   0    0.00    0.00\n");
  // thpp.ins with a = c = 10000 A, their deviations 10000 A.
  std::string ins = read_file(sample("thpp.ins"));
  ins.replace(ins.find("CELL 0.71073 6.9196 14.5749 9.7248 90 90.637 90"), 47,
              "CELL 0.71073 10000 14.5749 10000 90 90.637 90");
  ins.replace(ins.find("ZERR 4 0.0001 0.0002 0.0001 0 0.001 0"), 37, "ZERR 4 10000 0.0002 10000 0 0.001 0");
  write_file("big.ins", ins);
  write_file("mat.qbf", "READ_INS big.ins\nMAT 0 1 0 1 0 0 0 0 -1\n");
  write_file("mat100.qbf", "READ_INS big.ins\nWAVE 100\nMAT 0 1 0 1 0 0 0 0 -1\n");
  // A solution whose struct.cif has a = 10000(10000) and c = 10000.0(3).
  std::string cif = read_file(sample("cu3182sup1.cif"));
  cif.replace(cif.find("_cell_length_a     7.2057(3)"), 28, "_cell_length_a     10000(10000)");
  cif.replace(cif.find("_cell_length_c     41.2346(16)"), 30, "_cell_length_c     10000.0(3)");
  write_file("struct.cif", cif);
  for (const char* f : {"import.res", "import.hkl"}) fs::copy_file(solve_data(f), f);
  fs::create_directories("settings");
  write_file("settings/tessor.ini", "[OPTIONS]\n");

  const std::string job =
      ";CELL 10000 10000 10000 90 90 90;CELL_ESD 10000 0 0 0 0 0;WAVE 1.54056;SPGR P 1;ZUNIT 2;CHEM C2O4;"
      "ATOM C1 C 0 0 0;";
  const std::string pattern =
      ";CELL 5.64 10000 5.64 90 90 90;SPGR P 1;ATOM Na1 Na 0 0 0 0 1;WAVE 1.54059;"
      "GEN_HKL 2THETA_MIN=5 2THETA_MAX=8 PAT_PDPF PM2K PAT_NOPLOT;";
  const std::string solve = "SOLVE_TO_INS", transf = ";READ_INS big.ins;MAT 0 1 0 1 0 0 0 0 -1;";
  constexpr float big = 10000.0f;
  const WideCellCase cases[] = {
      {"TIDY", job + "CREATE_TIDY;", "tessor_tidy.dat", 2,
       " 10000.0000 10000.0000 10000.0000   90.0000   90.0000   90.0000"},
      {"P4P cell", job + "FILE frame01.hkl CREATE_P4P;", "job_frame01.P4P", 4,
       "CELL    10000.0000 10000.0000 10000.0000   90.0000   90.0000   90.0000 999999995904.000",
       "p4p", false, {big, big, big}, 1.0e12f},
      {"P4P deviations", job + "FILE frame01.hkl CREATE_P4P;", "job_frame01.P4P", 5,
       "CELLSD  10000.0000    0.0000    0.0000    0.0000    0.0000    0.0000 999999995904.000",
       "p4p", true, {big, 0.0f, 0.0f}},
      {"SUPERFLIP", job + "FILE frame01.hkl;CREATE_SOLVE SPF;", "tessor_SPF.in", 17,
       "cell  10000.0000 10000.0000 10000.0000   90.0000   90.0000   90.0000"},
      // The group in the setting its number names (the file's P 21/n is
      // refused by a file that holds a number only).
      {"PowderCell", ";READ_INS big.ins;SPGR P 1 21/c 1;CREATE_CEL;", "big_ins.CEL", 1,
       "CELL  10000.0000   14.5749 10000.0000   90.0000   90.6370   90.0000", "cel", false,
       {big, 14.5749f, big}},
      {"transformed cell, keyword file", "mat.qbf", "MARRAM_new.ins", 2,
       "CELL  0.71073  14.5749 10000.0000 10000.0000  89.3630  90.0000  90.0000", "ins", false,
       {14.5749f, big, big}},
      {"transformed deviations, keyword file", "mat.qbf", "MARRAM_new.ins", 3,
       "ZERR     4.00   0.0002 10000.0000 10000.0000   0.0010   0.0000   0.0000", "ins", true,
       {0.0002f, big, big}},
      {"transformed cell, wavelength of 100 A", "mat100.qbf", "MARRAM_new.ins", 2,
       "CELL  100.00000  14.5749 10000.0000 10000.0000  89.3630  90.0000  90.0000", "ins", false,
       {14.5749f, big, big}},
      {"transformed cell, interactive", transf, "TESSOR_transf.ins", 2,
       "CELL  0.71073  14.5749 10000.0000 10000.0000  89.3630  90.0000  90.0000", "ins", false,
       {14.5749f, big, big}},
      {"transformed deviations, interactive", transf, "TESSOR_transf.ins", 3,
       "ZERR     4.00   0.0002 10000.0000 10000.0000   0.0010   0.0000   0.0000", "ins", true,
       {0.0002f, big, big}},
      {"solution cell", solve, "job.ins", 2,
       "CELL    0.71073 10000.0000   11.0792 10000.0000   90.0000   90.0000   90.0000", "ins", false,
       {big, 11.0792f, big}},
      {"solution deviations", solve, "job.ins", 3,
       "ZERR         8 10000.0000    0.0004    0.3000    0.0000    0.0000    0.0000", "ins", true,
       {big, 0.0004f, 0.3f}},
      {"pattern", pattern, "tessor_pat_x.xy", 24,
       "!   . Cell parameters:     5.6400 10000.0000    5.6400   90.00   90.00   90.00"},
      {"pattern's reflection list", pattern, "tessor_pat_x.pdpf", 3,
       "!  . Cell parameters:     5.6400 10000.0000    5.6400   90.00   90.00   90.00"},
      {"PM2K", pattern, "PM2K_hkl.inp", 8, "par bTricl  1000.00000000"},
  };
  for (const WideCellCase& c : cases) {
    SCOPED_TRACE(c.writer);
    fs::remove(c.file);
    const bool solving = c.run == solve;
    if (solving) setenv("TESSOR", (fs::current_path() / "settings").string().append("/").c_str(), 1);
    const tessor_test::RunOutput r = tessor_test::run_tessor({c.run}, solving ? "rt\n" : "");
    if (solving) unsetenv("TESSOR");
    EXPECT_EQ(r.status, 0) << r.screen;
    const std::vector<std::string> lines = tessor_test::lines_of(fs::exists(c.file) ? read_file(c.file) : "");
    if (lines.size() < static_cast<std::size_t>(c.line)) {
      ADD_FAILURE() << c.file << " is not written, or has no line " << c.line;
      continue;
    }
    std::string l = lines[static_cast<std::size_t>(c.line - 1)];
    if (!l.empty() && l.back() == '\r') l.pop_back();  // the CEL file's lines end with CR LF
    EXPECT_EQ(l, c.want);
    EXPECT_TRUE(whole_numbers(l)) << l;
    if (std::string_view(c.file).ends_with(".ins")) {
      EXPECT_LE(l.size(), shelx_columns) << l;
    }
    if (!c.reread) continue;
    TESSOR_INIT();
    if (std::string_view(c.reread) == "p4p") {
      type_keyword(std::string("READ_P4P ") + c.file);
      EXPECT_TRUE(FILE_READ_OK);
    } else {
      EXPECT_TRUE(READ_STRUCTURE_FILE(c.file, c.reread, false));
    }
    const auto& v = c.deviations ? UNIT_CELL.param_ESD : UNIT_CELL.param;
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(v[i], c.values[i]) << c.file << ", value " << i + 1;
    if (c.volume > 0.0f) {
      EXPECT_FLOAT_EQ(UNIT_CELL.volume, c.volume);
    }
  }
}

// The edges of a transformed cell have no bound: a CELL line of the new cell
// that passes the 80 columns SHELX reads (two edges of 1E7 A, on nearly
// parallel axes whose angle needs its digits) writes no file and says so;
// one of 80 columns is written (an edge of 1E7 A, a wavelength of 100 A).
// Both filled their fields with asterisks, and the angles of such a cell,
// from the arc cosine of a single-precision metric, were wrong (90 degrees
// for 8E-8).
TEST_F(Writers, TransformedShelxFileKeepsItsCellLineWithinEightyColumns) {
  std::string ins = read_file(sample("thpp.ins"));
  ins.replace(ins.find("CELL 0.71073 6.9196 14.5749 9.7248 90 90.637 90"), 47,
              "CELL 0.71073 10000 14.5749 10000 90 90.637 90");
  ins.erase(ins.find("SYMM 0.5-X,0.5+Y,0.5-Z\n"), 23);  // P -1: the group of any new cell
  write_file("p-1.ins", ins);
  const struct {
    const char* keywords;
    bool written;
  } cases[] = {{"WAVE 100;MAT 1 0 0 0 1 0 1000 100 1;", true}, {"MAT 1 0 0 1000 1 0 1000 0 1;", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keywords);
    fs::remove("TESSOR_transf.ins");
    const tessor_test::RunOutput r = tessor_test::run_tessor({std::string(";READ_INS p-1.ins;") + c.keywords});
    EXPECT_EQ(r.status, 0) << r.screen;
    EXPECT_EQ(fs::exists("TESSOR_transf.ins"), c.written);
    const std::string refused =
        "   !! TESSOR_transf.ins is not created: the CELL line of the new cell is longer than 80 columns !!";
    EXPECT_EQ(r.screen.find(refused) == std::string::npos, c.written) << r.screen;
    if (!c.written) continue;
    const std::vector<std::string> lines = tessor_test::lines_of(read_file("TESSOR_transf.ins"));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "CELL  100.00000 10000.0000  14.5749 9999894.0000  89.99165   0.05789826  90.0000");
    EXPECT_EQ(lines[1].size(), shelx_columns);
  }
}

// A thin cell (an angle of a tenth of a degree, a' = 2a + 1000b) keeps its
// angles to the six digits of a float in every file that gives its cell:
// three decimals wrote 0.115 for 0.11459, and the cell read back had lost
// its volume's fourth digit (a displacement read back with it a quarter
// off), and the angle itself, from the arc cosine of a single-precision
// metric, was 0.1153499.  A right angle keeps its layout.
TEST_F(Writers, AThinCellKeepsItsAnglesInEveryFileOfItsCell) {
  const tessor_test::RunOutput r = tessor_test::run_tessor(
      {";CELL 4 4 4 90 90 90;SPGR P 1;ATOM O1 O 0.1 0.2 0.3 1 0.01;MATRIX 2 1000 0 0 1 0 0 0 1;CREATE_INS;CREATE_QOD;"
       "CREATE_TIDY;"});
  EXPECT_EQ(r.status, 0) << r.screen;
  const struct {
    const char* file;
    const char* line;
  } cases[] = {
      {"tessor.ins", "CELL  0.71073 4000.0081   4.0000   4.0000   90.000   90.000    0.1145914"},
      {"tessor.QOD", "CELL   4000.0081   4.0000   4.0000   90.000   90.000    0.1145914   DISPLAY MULTIPLE"},
      {"tessor_tidy.dat", " 4000.0081    4.0000    4.0000   90.0000   90.0000    0.1145914"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string text = fs::exists(c.file) ? read_file(c.file) : "";
    EXPECT_NE(text.find(std::string(c.line) + "\n"), std::string::npos) << text;
  }
  TESSOR_INIT();
  ASSERT_TRUE(READ_STRUCTURE_FILE("tessor.ins", "ins", false));
  EXPECT_NEAR(UNIT_CELL.volume, 128.0f, 128.0f * 2e-6f);
}

// An anisotropic atom taken into that thin cell (U11 = U22 = 0.0055, U33 =
// 0.0108 on the 4 A cubic cell, Ueq 0.00727) keeps its equivalent U, which
// no change of setting changes: formed again from the turned U_ij it was
// 0.00722 in the CIF (single precision loses the difference of terms of
// some 1400 that it is).  The U_ij that the CIF and SHELX files write, to
// their five decimals (U12 -0.00550 for -0.005499989), give back 0.00543:
// each writer says so, naming the atom; on the cubic cell they say nothing.
TEST_F(Writers, ThinCellDisplacementsKeepTheirEquivalentUAndSayWhatTheFileLoses) {
  write_file("a.cif",
             "data_a\n_cell_length_a 4\n_cell_length_b 4\n_cell_length_c 4\n_cell_angle_alpha 90\n"
             "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 1'\nloop_\n"
             "_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
             "_atom_site_U_iso_or_equiv\n_atom_site_adp_type\nO1 O 0.1 0.2 0.3 0.00727 Uani\nloop_\n"
             "_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n_atom_site_aniso_U_33\n"
             "_atom_site_aniso_U_23\n_atom_site_aniso_U_13\n_atom_site_aniso_U_12\nO1 0.0055 0.0055 0.0108 0 0 0\n");
  const std::string job = ";READ_CIF a.cif;";
  for (const bool thin : {false, true}) {
    SCOPED_TRACE(thin);
    const tessor_test::RunOutput r =
        tessor_test::run_tessor({job + (thin ? "MATRIX 2 1000 0 0 1 0 0 0 1;" : "") + "CREATE_CIF FILE=t.cif;CREATE_INS t;"});
    EXPECT_EQ(r.status, 0) << r.screen;
    const std::string cif = read_file("t.cif");
    EXPECT_NE(cif.find("  0.00727 Uani  1.00000\n"), std::string::npos) << cif;
    for (const char* file : {"t.cif", "t_CIF.INS"}) {
      const std::string said = std::string("    ! ") + file +
                               ": in this cell the U_ij of O1, to the file's 5 decimals, give an equivalent U of "
                               "0.00543 for its 0.00727: the cell's axes hold no displacements those digits keep !";
      EXPECT_EQ(r.screen.find(said) != std::string::npos, thin) << r.screen;
    }
    EXPECT_EQ(r.screen.find("equivalent U of") != std::string::npos, thin) << r.screen;
  }
}

}  // namespace

namespace {

// Titles, labels, remarks, sample and file names are text: a job whose
// texts hold words read like numbers that are not finite ("inf", "NaN")
// gives each solution, structure and transformed file with those texts
// and no fault of the run (each ended the run with status 1 and left no
// file); a number that is not finite beside a label is still a fault.
TEST_F(Writers, TextsOfNonFiniteWordsAreWrittenAsText) {
  const std::string thpp = read_file(sample("thpp.ins"));
  struct Case {
    const char* what;
    std::function<void()> job;  // the job, then its writer
    const char* file;
    std::vector<std::string> lines;  // lines of the file, or their starts
  };
  const auto texts_job = [&] {
    small_job();
    type_keyword("TITL Fe at inf K NaN");
    type_keyword("ATOM nan C 0.1 0.2 0.3 1.5");
  };
  // thpp.ins with a remark (read in capitals).
  const auto thpp_texts = [&](const std::string& file) {
    std::string t = thpp;
    const std::size_t titl = t.find("TITL");
    t.insert(titl, "REM Fe at inf K NaN\n");
    write_file(file, t);
  };
  const Case cases[] = {
      {"INS: title and label", [&] { texts_job(); type_keyword("CREATE_INS"); }, "tessor.ins",
       {"TITL FE AT INF K NAN", "NAN       1   0.10000   0.20000   0.30000"}},
      {"INS: a copied remark", [&] {
         thpp_texts("t.ins");
         READ_INS_INPUT_FILE("t.ins", "ALL");
         INS_FILE_KNOWN = true;
         INS_FILE_NAME = "t.ins";
         type_keyword("CREATE_INS");
       }, "tessor.ins", {"REM FE AT INF K NAN"}},
      {"SHELXT: title", [&] {
         texts_job();
         keyword_FILE = true;
         type_keyword("CREATE_SOLVE SXT");
       }, "tessor_SHELXT.ins", {"TITL FE AT INF K NAN"}},
      {"SUPERFLIP: title", [&] {
         texts_job();
         type_keyword("TITL inf");
         keyword_FILE = true;
         HKL_file_name = "data.hkl";
         type_keyword("CREATE_SOLVE SPF");
       }, "INF_SPF.in", {"title INF"}},
      {"SIR97: the structure named after the reflection file", [&] {
         texts_job();
         type_keyword("CHEM C12 H16");
         keyword_FILE = true;
         HKL_file_name = "Fe at inf K.hkl";
         type_keyword("SIR");
       }, "tessor_SIR97.in",
       {"%structure Fe at inf K", "%job Fe at inf K   in P 21/c", "      Reflections  Fe at inf K.hkl",
        "      shelx  Fe at inf K.res"}},
      {"P4P: sample name", [&] {
         write_file("frame01.hkl", "   1   0   0  100.00    2.00\n   0   0   0    0.00    0.00\n");
         type_keyword("CELL 5.1 6.2 7.3 90 101.5 90");
         INS_sample_ID = "nan";
         type_keyword("FILE frame01.hkl CREATE_P4P");
       }, "nan_frame01.P4P", {"FILEID nan", "TITLE  Integration of nan"}},
      {"transformed SHELX file: remark and label", [&] {
         thpp_texts("t.ins");
         READ_INS_INPUT_FILE("t.ins", "ALL");
         READ_INS_SHELX_LINES();
         INS_FILE_KNOWN = true;
         INS_FILE_NAME = "t.ins";
         ATOM_LABEL[1] = "inf";
         keyword_source = KeywordSource::keyboard;
         type_keyword("MAT 1 0 0 0 1 0 1 0 1");
         keyword_source = KeywordSource::none;
       }, "TESSOR_transf.ins", {"REM FE AT INF K NAN", "inf "}},
      {"structure viewer's scene: title and label", [&] {
         texts_job();
         type_keyword("CREATE_QOD");
       }, "tessor.QOD", {"TITLE   FE AT INF K NAN", "ATOM NAN   C   "}},
      {"ABIN added to a SHELX file: its copied title and remark", [&] {
         std::string t = thpp;
         t.replace(t.find("TITL"), 4, "TITL thpp at inf K\nREM Fe at inf K NaN\nREM");
         write_file("abin.ins", t);
         Expert_mode = true;
         type_keyword("ABIN abin.ins");
       }, "abin.ins", {"TITL thpp at inf K", "REM Fe at inf K NaN", "ABIN"}},
      {"CaRIne file: its own name", [&] {
         texts_job();
         INPUT_INS = true;
         INS_FILE_NAME = "Fe at inf K.ins";
         CREATE_ACE_FROM_CIF();
       }, "Fe at inf K_ins.ACE", {"Cell Standard ASCII File=Fe at inf K_ins.ACE"}},
      {"cartesian coordinates: title", [&] {
         texts_job();
         type_keyword("LIST_ATOMS CART_C");
       }, "tessor_cart_C.xyz", {"FE AT INF K NAN"}},
      {"cartesian coordinates: the sample", [&] {
         texts_job();
         SAMPLE_ID = "sample at inf K";
         type_keyword("LIST_ATOMS CART_C");
       }, "tessor_cart_C.xyz", {"sample at inf K"}},
      {"SHAPE file of the atoms: title and labels", [&] {
         texts_job();
         SHAPE_INPUT = true;
         type_keyword("LIST_ATOMS CART_C");
         SHAPE_INPUT = false;
       }, "tessor_shape.dat", {"$ FE AT INF K NAN", "FE AT INF K NAN", "NAN "}},
      {"PDB file: label", [&] {
         texts_job();
         CARTESIAN_FRAME.TYPE = "C";
         WRITE_ATOM_LIST_PDB();
       }, "tessor_cart_C.pdb", {"ATOM      3 NAN "}},
      {"SHAPE file of a polyhedron: title and labels", [&] {
         texts_job();
         type_keyword("ATOM inf C 0.2 0.1 0.1 1.5");
         type_keyword("CONN O1 SHAPE MAX=3");
       }, "shape_O1.dat", {"$ FE AT INF K NAN", "INF       0.874461"}},
      {"SUPERFLIP: the reflection file's name", [&] {
         texts_job();
         keyword_FILE = true;
         HKL_file_name = "Fe at inf K.hkl";
         type_keyword("CREATE_SOLVE SPF");
       }, "FEATINFKNAN_SPF.in", {"fbegin  Fe at inf K.hkl"}},
      {"sorted .m95 file: the copied import report", [&] {
         std::string m95 = read_file(data_dir() + "reflections/data.m95");
         m95.replace(m95.find("report line 2"), 13, "report at inf K NaN");
         write_file("texts.m95", m95);
         const tessor_test::RunOutput r =
             tessor_test::run_tessor({";CELL 5 6 7 90 90 90;FILE texts.m95;SORT int;"}, "0 0\n");
         EXPECT_EQ(r.status, 0) << r.screen;
       }, "texts_sort_i.m95", {"report at inf K NaN"}},
      {"SHELXL file of a solution: title and label", [&] {
         for (const char* f : {"struct.cif", "import.hkl", "job.hkl"}) fs::remove(f);
         solved_folder({"import.hkl"});
         std::string res = read_file(solve_data("import.res"));
         res.replace(res.find("TITL import"), 11, "TITL import at inf K");
         res.replace(res.find("\nO1 "), 4, "\nNaN");
         write_file("import.res", res);
         const tessor_test::RunOutput r = run_solve_to_ins();
         EXPECT_EQ(r.status, 0) << r.screen;
       }, "job.ins",
       {"TITL import at inf K in P2(1)2(1)2(1) (created by TESSOR)", "NaN     4   0.12340   0.23450   0.34560"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TESSOR_INIT();
    brtl::units::clear_write_fault();
    fs::remove(c.file);
    c.job();
    EXPECT_EQ(brtl::units::write_fault_message(), "");
    EXPECT_TRUE(fs::exists(c.file));
    if (!fs::exists(c.file)) continue;
    const std::string text = "\n" + read_file(c.file);
    for (const std::string& l : c.lines) EXPECT_NE(text.find("\n" + l), std::string::npos) << l << "\n" << text;
  }
  // A coordinate that is not finite beside such a label is still a fault.
  TESSOR_INIT();
  brtl::units::clear_write_fault();
  texts_job();
  ATOM_COORD[3][0] = std::nanf("");
  type_keyword("CREATE_INS");
  EXPECT_NE(brtl::units::write_fault_message().find("not finite"), std::string::npos)
      << brtl::units::write_fault_message();
  brtl::units::clear_write_fault();
}

// A solution of twelve element types, whose UNIT line goes on after "=" on
// a line of its own (the calculator's own layout of a long UNIT line): the
// copied lines keep their leading blanks, so that the continuation stays
// one (it was written from column 1, which cctbx refused as an illegal
// continuation line), and cctbx reads the cell, the group and the atoms.
TEST_F(Writers, SolveToInsKeepsTheLeadingBlanksOfTheLinesItCopies) {
  solved_folder({"import.hkl"});
  std::string res = read_file(solve_data("import.res"));
  res.replace(res.find("SFAC C H N O\nUNIT 96 128 16 32\n"), 31,
              "SFAC C H N O F CL BR S P SI B NA\nUNIT 96 128 16 32 1 1 1 1 1 1 1 =\n   1\n");
  write_file("import.res", res);
  const tessor_test::RunOutput r = run_solve_to_ins();
  EXPECT_EQ(r.status, 0) << r.screen;
  const std::string ins = read_file("job.ins");
  EXPECT_NE(ins.find("\nSFAC C H N O F CL BR S P SI B NA\nUNIT 96 128 16 32 1 1 1 1 1 1 1 =\n   1\n"), std::string::npos)
      << ins;
  // cctbx's reader (tools/cctbx_shelx_structure.py; status 2 where cctbx is
  // not installed): the cell of struct.cif and the atoms of the solution.
  const auto run = brtl::sys::run_program(
      {"/usr/bin/python3", std::string(BRTL_SOURCE_ROOT) + "/tools/cctbx_shelx_structure.py", "job.ins"}, "cctbx.txt");
  ASSERT_TRUE(run.started);
  if (run.exit_status == 2) GTEST_SKIP() << "cctbx is not installed";
  ASSERT_EQ(run.exit_status, 0) << read_file("cctbx.txt") << ins;
  const std::vector<std::string> cctbx = tessor_test::lines_of(read_file("cctbx.txt"));
  ASSERT_FALSE(cctbx.empty());
  EXPECT_EQ(cctbx[0], "cell 7.2057 11.0792 41.2346 90.000 90.000 90.000");
  EXPECT_NE(std::find(cctbx.begin(), cctbx.end(), "site N1 N 0.22340 0.33450 0.04560 1.00000"), cctbx.end());
}

}  // namespace

namespace {

// The SHELX files a title is written into hold it within SHELX's 80
// columns (an 80-character title gave the SHELXS/T file a TITL line of 85).
TEST_F(Writers, TitleLinesOfTheShelxFilesHoldEightyColumns) {
  const std::string title(80, 'T');
  type_keyword("TITL " + title);
  type_keyword("CELL 5.1 6.2 7.3 90 101.5 90");
  type_keyword("SPGR P 21/c");
  sfac("C O", "8 16");
  keyword_FILE = true;
  type_keyword("CREATE_SOLVE SXT");
  type_keyword("ATOM C1 C 0.1 0.2 0.3");
  type_keyword("CREATE_INS FILE=long.ins");
  for (const char* f : {"tessor_SHELXT.ins", "LONG.INS"}) {
    SCOPED_TRACE(f);
    const auto lines = tessor_test::lines_of(read_file(f));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "TITL " + title.substr(0, 75));
    for (const auto& l : lines) EXPECT_LE(l.size(), 80u) << l;
  }
}

}  // namespace

namespace {

// A structure file refused on reading (an atom's x "nan") leaves no cell:
// each writer of a structure file then says so and writes nothing, as
// CREATE_INS and CREATE_PCR did.  They wrote "CELL 0.0000 0.0000 0.0000 ...",
// which the calculator's own reader refuses ("Wrong cell parameters values").
TEST_F(Writers, NoStructureFileIsWrittenWithoutACell) {
  std::string cif = read_file(sample("cod_NaCl.cif"));
  const std::size_t at = cif.find("CL2  .0  .5  .0");
  ASSERT_NE(at, std::string::npos) << cif;
  cif.replace(at, 7, "CL2  nan");
  write_file("NaCl_2.5GPa.cif", cif);
  const std::string missing = "  Cell parameters are missing : ";
  const struct {
    const char* keyword;
    std::string said;
  } cases[] = {{"CREATE_QBF", missing + "CREATE_QBF can not be performed !"},
               {"CREATE_CEL", missing + "CREATE_CEL can not be performed !"},
               {"CREATE_ACE", missing + "CREATE_ACE can not be performed !"},
               {"CREATE_TIDY", missing + "CREATE_TIDY can not be performed !"},
               {"CREATE_INS", missing + "CREATE_INS can not be performed !"},
               // (the scene's first question is its group's)
               {"CREATE_QOD", " Space group has be known. Please enter SPGR instruction !"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyword);
    const tessor_test::RunOutput r = tessor_test::run_tessor({";READ_CIF NaCl_2.5GPa.cif;" + std::string(c.keyword) + ";"});
    EXPECT_NE(r.screen.find("x of atom CL2 is not a number"), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find(c.said), std::string::npos) << r.screen;
    for (const auto& e : fs::directory_iterator("."))
      EXPECT_EQ(e.path().filename().string().find("NaCl_2.5GPa_"), std::string::npos) << e.path();
  }
  // A group and an atom typed, no cell: the scene too says so.
  const tessor_test::RunOutput r = tessor_test::run_tessor({";SPGR P 1;ATOM O1 O 0 0 0;CREATE_QOD;"});
  EXPECT_NE(r.screen.find(missing + "CREATE_QOD can not be performed !"), std::string::npos) << r.screen;
  EXPECT_FALSE(fs::exists("tessor.QOD"));
}

}  // namespace
