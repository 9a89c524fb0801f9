// The control file: the written layout against a golden text, the reading
// of the keyword language, and the names and kinds of the input files.
#include <functional>

#include "BRTL_Atom_TypeDef_records.h"
#include "brtl_text_field.h"
#include "gavotte_test_support.h"

namespace {

using namespace gavotte;
using gavotte_test::GavotteTest;

// Checks the control file in both directions: a job in input and shell is written out and read
// back, or lines are handed straight to Read_Control_Lines. Both objects are shared with the
// program, so input is emptied before a file is read back; otherwise old values would pass for
// read ones. A refusal shows a box, so an answer is queued before the call and the text of the box
// is compared afterwards. The closing tests cover the atom limit and the helpers for file names.
std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The first atom sets an occupancy and the second does not, so the golden text shows an atom line
// with its last number and one without.
void nacl_job() {
  shell.title = "NaCl test";
  BRTL_Crystal_Metrics::set_crystal_cell({5.64f, 5.64f, 5.64f}, {90, 90, 90}, input.cell);
  input.spgr_symbol = "F m -3 m";
  BRTL_Atom_TypeDef::Allocate_Atom_List(2, input.atoms);
  input.atoms.Atoms[0].Label = "Na1";
  input.atoms.Atoms[0].Occ = 1.0f;
  input.atoms.Atoms[1].Label = "Cl1";
  input.atoms.Atoms[1].Coords = {0.5f, 0.5f, 0.5f};
  input.fourier_kind = 1;
  input.grid = {24, 24, 10};
  input.smin = 0.1f;
  input.smax = 0.6f;
  shell.reflection_file = "nacl.fou";
  // A slot holds the file column of its label, in the order h k l fo fc sf ph a b; 0 means that
  // the file has no such column.
  input.columns = {1, 2, 3, 4, 5, 6, 7, 0, 0};
  // 3 stands for both lists, so the golden text has a List atom and a List dist line; list dist
  // alone reads as 2.
  input.list_option = 3;
  input.dist = {1.2f, 3.0f, 3.0f};
  input.peak_count = 6;
}

TEST_F(GavotteTest, ControlFileIsWrittenInItsLayoutAndReadBack) {
  nacl_job();
  const std::vector<std::string> golden = {
      " !---- Title ----!",
      " Title  NaCl test",
      "",
      " !---- Cell Parameters ----!",
      " Cell   5.6400  5.6400  5.6400   90.00   90.00   90.00",
      "",
      " !---- Space Group ----!",
      " Spgr F m -3 m",
      "",
      " !---- Atoms list ----!",
      " Atom  Na1   0.0000  0.0000  0.0000   1.000",
      " Atom  Cl1   0.5000  0.5000  0.5000",
      "",
      " !---- Fourier Calculations ----!",
      " Fourier fobs",
      " Grid   24  24  10",
      " F000     0.0000    1.0000",
      " Reflec Srange     0.1000    0.6000",
      "",
      " !---- Files Information ----!",
      " File fou nacl.fou",
      " File bin",
      " Form h k l fo fc sf ph",
      "",
      " !---- Additional List ----!",
      " List atom",
      " List dist   1.200  3.000  3.000",
      "",
      " !---- Search Peaks ----!",
      " Scan      6",
      "",
      " !---- End of Directives ----!",
      " End",
  };
  ASSERT_TRUE(Write_Control_File_To("job.inp"));
  const auto lines = gavotte_test::read_lines("job.inp");
  ASSERT_EQ(lines.size(), golden.size());
  // The golden text leaves out the blanks that pad a line, so they are cut before comparing;
  // blanks inside a line still count.
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(rtrim(lines[i]), golden[i]) << "line " << i + 1;
  // The 8 are the characters of " Title  " before the text. The loop above cuts trailing blanks
  // and cannot see this padding.
  EXPECT_EQ(lines[1].size(), 8u + 80u);  // the title is written at its full length
  // Nothing but the control file is left in the folder.
  int files = 0;
  // A side file left over from the writing would make this 2. The home folder made by SetUp is a
  // directory and adds nothing.
  for (const auto& e : std::filesystem::directory_iterator(".")) files += e.is_regular_file();
  EXPECT_EQ(files, 1);

  input = Input_Data{};
  shell.reflection_file.clear();
  ASSERT_TRUE(Read_Control_File("job.inp"));
  // The title in shell was not cleared, but the lower case shows that it came from the file: the
  // reader lowers the title and the atom labels, and raises the space group symbol.
  EXPECT_EQ(shell.title, "nacl test");
  EXPECT_FLOAT_EQ(input.cell.Cell[0], 5.64f);
  EXPECT_EQ(input.spgr_symbol, "F M -3 M");
  ASSERT_EQ(input.atoms.Atom_Count, 2);
  EXPECT_EQ(input.atoms.Atoms[0].Label.trimmed(), "na1");
  EXPECT_FLOAT_EQ(input.atoms.Atoms[0].Occ, 1.0f);
  // The line of the second atom has no fourth number, and a missing occupancy reads as 0, not as
  // 1.
  EXPECT_FLOAT_EQ(input.atoms.Atoms[1].Occ, 0.0f);
  EXPECT_FLOAT_EQ(input.atoms.Atoms[1].Coords[2], 0.5f);
  EXPECT_EQ(input.fourier_kind, 1);
  EXPECT_EQ(input.grid, (std::array<int, 3>{24, 24, 10}));
  EXPECT_FLOAT_EQ(input.smin, 0.1f);
  EXPECT_FLOAT_EQ(input.smax, 0.6f);
  EXPECT_EQ(shell.reflection_file, "nacl.fou");
  // The File bin line in the golden text carries no name, yet it has to set the mark.
  EXPECT_TRUE(input.binary_mark);
  EXPECT_EQ(input.columns, (std::array<int, 9>{1, 2, 3, 4, 5, 6, 7, 0, 0}));
  EXPECT_EQ(input.list_option, 3);
  EXPECT_FLOAT_EQ(input.dist[0], 1.2f);
  EXPECT_EQ(input.peak_count, 6);
}

// The spgr symbol is read and written whole: cut to 20 characters, a Hall
// symbol with its origin shift named another group (or none) in the
// control file Fennet reads.  One longer than any symbol is refused.
TEST_F(GavotteTest, ASpaceGroupSymbolIsReadAndWrittenWhole) {
  // The first symbol has 28 characters and would lose its origin shift in a field of 20; the last
  // has 6 and shows the padding.
  for (const char* symbol : {"-I 4bd 2 (x+1/2,y+1/4,z+1/8)", "-P 2ybc (x,y,z-1/4)", "I 41/a m d :1", "P 21/c"}) {
    input = Input_Data{};
    input.spgr_symbol = symbol;
    ASSERT_TRUE(Write_Control_File_To("job.inp"));
    const auto lines = gavotte_test::read_lines("job.inp");
    // A short symbol is filled up to 20 characters and a longer one runs past them, so the width
    // is a minimum and not a cut.
    EXPECT_NE(std::find(lines.begin(), lines.end(), " Spgr " + brtl::pad_at_least(symbol, 20)), lines.end()) << symbol;
    input = Input_Data{};
    ASSERT_TRUE(Read_Control_File("job.inp")) << symbol;
    EXPECT_EQ(input.spgr_symbol, brtl::upper(symbol));
  }
  // The shift given twice makes 48 characters, beyond what the reader takes for a symbol.
  gavotte_test::write_text("long.inp", "spgr -I 4bd 2 (x+1/2,y+1/4,z+1/8) (x+1/2,y+1/4,z+1/8)\n");
  kit::test::queue_answer(kit::test::Answer::OK);
  EXPECT_FALSE(Read_Control_File("long.inp"));
}

TEST_F(GavotteTest, ControlFileWithoutAtomsGoesFromSpaceGroupToFourier) {
  // A limit this close to zero counts as none, so no Srange line may be written.
  input.smin = 0.00005f;
  const auto L = Control_File_Lines();
  auto it = std::find(L.begin(), L.end(), " !---- Fourier Calculations ----!");
  ASSERT_NE(it, L.end());
  // Title, cell and space group take three lines each, indices 0 to 8, so index 9 shows that the
  // whole atom block, heading included, is left out.
  EXPECT_EQ(it - L.begin(), 9);
  for (const auto& l : L) EXPECT_EQ(l.find("Reflec Srange"), std::string::npos);
  EXPECT_NE(std::find(L.begin(), L.end(), " Form h k l fo fc phase"), L.end());
}

TEST_F(GavotteTest, ColumnTextPlacesLabelsByColumnNumber) {
  EXPECT_EQ(Column_Text({1, 2, 3, 4, 5, 6, 7, 0, 0}), "h k l fo fc sf ph");
  // The values are column numbers, not an order of labels: h is in column 3, k in 1 and l in 2,
  // which gives "k l h", and a and b follow in 4 and 5.
  EXPECT_EQ(Column_Text({3, 1, 2, 0, 0, 0, 0, 4, 5}), "k l h a b");
  // With no column set the text falls back to the default layout, the one the job without atoms
  // writes above.
  EXPECT_EQ(Column_Text({}), "h k l fo fc phase");
}

// One run of the reader: lines stand for a whole file, and check looks at input and shell
// afterwards, also when the lines were refused.
struct ReadCase {
  const char* name;
  std::vector<std::string> lines;
  bool ok;
  std::function<void()> check;
};

TEST_F(GavotteTest, ControlFileReaderTakesTheKeywordLanguage) {
  const std::vector<ReadCase> cases = {
      {"no title keeps the title", {"cell 1 2 3 90 90 90"}, true, [] { EXPECT_EQ(shell.title, "kept"); }},
      {"empty title", {"Title"}, true,
       [] { EXPECT_EQ(shell.title, " !****  Fennet Maps Calculations Program ****!"); }},
      {"patt with another word keeps the kind", {"four diff", "four patt xyz"}, true,
       [] { EXPECT_EQ(input.fourier_kind, 3); }},
      {"patt fcsq", {"FOUR PATT FCSQ"}, true, [] { EXPECT_EQ(input.fourier_kind, 5); }},
      {"user", {"four user"}, true, [] { EXPECT_EQ(input.fourier_kind, 6); }},
      {"form h k l fo fc phase", {"form h k l fo fc phase"}, true,
       [] { EXPECT_EQ(input.columns, (std::array<int, 9>{1, 2, 3, 4, 5, 0, 6, 0, 0})); }},
      {"form h x k", {"form h x k"}, true,
       [] { EXPECT_EQ(input.columns, (std::array<int, 9>{1, 3, 0, 0, 0, 0, 0, 0, 0})); }},
      {"form reads si and sf for sigma", {"form h k l fo si"}, true, [] { EXPECT_EQ(input.columns[5], 5); }},
      {"form without words", {"form"}, false, [] {}},
      {"list dist two numbers", {"list dist 3.0 1.2"}, true,
       [] {
         // The numbers are typed as 3.0 1.2 and come back in rising order, with the third slot at
         // 3.0 as well.
         EXPECT_EQ(input.list_option, 2);
         EXPECT_FLOAT_EQ(input.dist[0], 1.2f);
         EXPECT_FLOAT_EQ(input.dist[1], 3.0f);
         EXPECT_FLOAT_EQ(input.dist[2], 3.0f);
       }},
      {"list dist one number", {"list dist 3.0"}, false, [] {}},
      {"list atom after dist", {"list dist", "list atom"}, true, [] { EXPECT_EQ(input.list_option, 3); }},
      {"sran", {"refl sran 0.6 0.1"}, true,
       [] {
         // The limits are typed high first; the reader must put the smaller one in smin.
         EXPECT_FLOAT_EQ(input.smin, 0.1f);
         EXPECT_FLOAT_EQ(input.smax, 0.6f);
       }},
      {"sran with one number", {"refl sran 0.6"}, false, [] {}},
      {"file bin without extension", {"file bin mymap"}, true, [] { EXPECT_EQ(shell.binary_name, std::string("mymap.bin")); }},
      {"file bin containing .bin", {"file bin my.bin.old"}, true, [] { EXPECT_EQ(shell.binary_name, "my.bin.old"); }},
      {"numeric atom label", {"atom 12 0 0 0"}, false, [] {}},
      {"atom with two numbers", {"atom na 0 0"}, false, [] {}},
      {"long label and occupancy", {"atom Sodium 0.1 0.2 0.3 0.5"}, true,
       [] {
         ASSERT_EQ(input.atoms.Atom_Count, 1);
         // A label is cut to four characters and lowered, so Sodium becomes sodi.
         EXPECT_EQ(input.atoms.Atoms[0].Label.trimmed(), "sodi");
         EXPECT_FLOAT_EQ(input.atoms.Atoms[0].Occ, 0.5f);
       }},
      {"grid with two numbers", {"grid 10 10"}, false, [] {}},
      {"tran matr from lines", {"tran matr 1 0 0", " 0 1 0", "0 0 1"}, true,
       [] { EXPECT_EQ(input.tran, (std::array<float, 9>{1, 0, 0, 0, 1, 0, 0, 0, 1})); }},
      {"tran matr with a short row", {"tran matr", "1 0 0", "0 1"}, false, [] {}},
      {"end stops the reading", {"grid 8 8 8", "end", "grid 4 4 4"}, true,
       [] { EXPECT_EQ(input.grid, (std::array<int, 3>{8, 8, 8})); }},
      {"comments and blank lines", {"  ! grid 4 4 4", "", "   scan 5"}, true,
       [] {
         // The grid line behind the exclamation mark is passed over, and blanks before a keyword
         // do no harm.
         EXPECT_EQ(input.peak_count, 5);
         EXPECT_TRUE(input.peaks_mark);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A title unlike the default tells a file without a title line, which keeps it, from an empty
    // title line, which sets the default.
    shell.title = "kept";
    input = Input_Data{};
    // The transcript grows through the whole loop, so a case is judged by the boxes added since
    // this count.
    const std::size_t shown = boxes().size();
    if (!c.ok) kit::test::queue_answer(kit::test::Answer::OK);
    EXPECT_EQ(Read_Control_Lines(c.lines), c.ok);
    // shell is not reset between cases, so a good reading after a refused one must clear the mark
    // itself.
    EXPECT_EQ(shell.error_mark, !c.ok);
    // A line refused is told, with its place.
    ASSERT_EQ(boxes().size(), shown + (c.ok ? 0 : 1));
    // No file name is passed here, so the place starts with "line "; with a name, as in the next
    // test, it starts with "file".
    if (!c.ok) EXPECT_EQ(boxes().back().rfind("line ", 0), 0u) << boxes().back();
    c.check();
  }
}

// What the Fourier program would refuse is refused as the file is read, with
// the file, the line and what is wrong: a value beyond its bound, a word
// that is no number where numbers are read (a decimal comma, a letter glued
// to a digit, a value beyond single precision: each once gave F000 0 or a
// cell left as it was without a word), a tab inside a word (which shifted an
// atom's numbers by one).  A line with more numbers than its keyword takes is
// told, and the reading goes on.
TEST_F(GavotteTest, ControlFileValuesBeyondTheirBoundsAndWordsThatAreNoNumbersAreRefused) {
  struct Case {
    std::vector<std::string> lines;
    const char* shown;  // the text of the box, after "file job.inp, line N: "
    int line;
    // False marks a line that is told but does not stop the reading, so the call still returns
    // true.
    bool refused;
  };
  const Case cases[] = {
      {{"cell 5,64 5.64 5.64 90 90 90"}, "cell: '5,64' is not a number here: a comma neither separates numbers nor marks decimals", 1, true},
      {{"title t", "cell 5.64 5.64 5.64a 90 90 90"}, "cell: '5.64a' is not a number", 2, true},
      {{"cell 0 5.64 5.64 90 90 90"}, "cell edge 0 is not a length between 0.1 and 10000 A", 1, true},
      {{"cell 5 5 5 90 90 190"}, "cell angle 190 is not between 0 and 180 degrees", 1, true},
      {{"f000 nan"}, "F000: 'nan' is not a number", 1, true},
      {{"f000 1e39"}, "F000: '1e39' is not a number", 1, true},
      {{"f000 1e11 1"}, "F000 1e+11 is beyond +-1e+10", 1, true},
      {{"f000 100 2e6"}, "the scale 2e+06 is beyond +-1e+06", 1, true},
      {{"atom na1 0.1 0.2 1e4"}, "atom na1: the coordinate 10000 is beyond +-1000", 1, true},
      {{"atom na1\t0.1 0.2 0.3 0.4"}, "a tab in 'na1<TAB>0.1' (a tab does not separate words here)", 1, true},
      {{"grid 24 24 0"}, "the grid count 0 is not a whole number from 1 to 1048576", 1, true},
      {{"grid 24 24 10.5"}, "the grid count 10.5 is not a whole number from 1 to 1048576", 1, true},
      {{"grid 24 24 2097152"}, "the grid count 2097152 is not a whole number from 1 to 1048576", 1, true},
      {{"grid 24,24,10"}, "grid: '24,24,10' is not a number here: a comma neither separates numbers nor marks decimals", 1, true},
      {{"scan -3"}, "the number of peaks -3 is not a whole number from 0 on", 1, true},
      {{"list dist 1.2 300"}, "the distance 300 is beyond +-100 A", 1, true},
      {{"refl sran 0.1 0,6"}, "refl: '0,6' is not a number here: a comma neither separates numbers nor marks decimals", 1, true},
      {{"tran matr", "1 0 0", "0 1 0", "0 0 x1"}, "a row of the matrix: 'x1' is not a number", 4, true},
      {{"tran matr 1 0 0", "0 1 0"}, "the matrix ends before its row 3", 2, true},
      {{"grid 10 10"}, "grid takes 3 numbers (the points along x, y and z)", 1, true},
      // Told, and the reading goes on.
      {{"cell 5 5 5 90 90 90 7", "grid 8 8 8"}, "cell takes 6 numbers; the cell is left as it was", 1, false},
      {{"f000 1 2 3", "grid 8 8 8"}, "F000 takes 2 numbers (F000 and the scale); the line is left out", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.front());
    input = Input_Data{};
    const std::vector<std::string>& lines = c.lines;
    const std::size_t shown = boxes().size();
    // Unlike the table above, these cases all show one box, refused or not, so an answer is queued
    // each time.
    kit::test::queue_answer(kit::test::Answer::OK);
    EXPECT_EQ(Read_Control_Lines(lines, "job.inp"), !c.refused);
    EXPECT_EQ(shell.error_mark, c.refused);
    ASSERT_EQ(boxes().size(), shown + 1);
    EXPECT_EQ(boxes().back(), "file job.inp, line " + std::to_string(c.line) + ": " + c.shown);
    // The grid stands on the line after the faulty one, so its value proves that the reading went
    // on.
    if (!c.refused) EXPECT_EQ(input.grid, (std::array<int, 3>{8, 8, 8}));
  }
  // A file the writer made for a job without a cell reads back.
  input = Input_Data{};
  // The reader refuses a cell edge of 0, so a job without a cell has to be written in a form that
  // it still takes.
  ASSERT_TRUE(Write_Control_File_To("nocell.inp"));
  EXPECT_TRUE(Read_Control_File("nocell.inp"));
  // Nothing of a refused value is taken.
  kit::test::queue_answer(kit::test::Answer::OK);
  input = Input_Data{};
  // The first line is good and its 12.5 and 2 must stay; the refused second line may neither
  // change F000 nor set it to 0.
  EXPECT_FALSE(Read_Control_Lines({"f000 12.5 2", "f000 nan"}, "job.inp"));
  EXPECT_FLOAT_EQ(input.f000, 12.5f);
  EXPECT_FLOAT_EQ(input.scale, 2.0f);
}

// Every value the reader takes is written so that it reads back: a grid of
// 1024 points along each axis once ran together in its i4 fields
// ("102410241024"), and a cell edge of 5000 A, an F000 of 1e6 or a distance
// limit of -100 A filled theirs with asterisks.  Values that fit keep the
// layout (the golden test above).
TEST_F(GavotteTest, EveryValueTheReaderTakesIsWrittenSoThatItReadsBack) {
  // Several values sit at or just inside the reader's bounds: a coordinate of -999.5 against 1000,
  // a scale of 999999 against 1e6, a distance of -100 against 100.
  const std::vector<std::string> wide = {"cell 5000 5000 5000 90 90 120",  "atom c1 -999.5 0.5 999.25 12.5",
                                         "grid 1024 1024 1024",            "f000 -9999999 999999",
                                         "refl sran 0.0001 4.9999",        "refl sigm 123456",
                                         "list dist -100 100 -99.5",       "scan 2000000"};
  ASSERT_TRUE(Read_Control_Lines(wide, "wide.inp"));
  // The copy is what the first reading made of the lines; the second reading is held against it
  // after input is emptied.
  const Input_Data first = input;
  shell.reflection_file = "x.fou";
  ASSERT_TRUE(Write_Control_File_To("wide.inp"));
  const auto written = gavotte_test::read_lines("wide.inp");
  for (const std::string& l : written)
    if (l.rfind(" Title", 0) != 0) EXPECT_EQ(l.find('*'), std::string::npos) << l;
  // Four digits fill a field of four, so a blank has to be put before each count to keep them
  // apart.
  EXPECT_NE(std::find(written.begin(), written.end(), " Grid  1024 1024 1024"), written.end());
  input = Input_Data{};
  ASSERT_TRUE(Read_Control_File("wide.inp"));
  EXPECT_EQ(input.grid, first.grid);
  // Cell, angles, distances and coordinates must come back exactly, while EXPECT_FLOAT_EQ allows
  // the single values a few units in the last place.
  EXPECT_EQ(input.cell.Cell, first.cell.Cell);
  EXPECT_EQ(input.cell.Ang, first.cell.Ang);
  EXPECT_FLOAT_EQ(input.f000, first.f000);
  EXPECT_FLOAT_EQ(input.scale, first.scale);
  EXPECT_FLOAT_EQ(input.smax, first.smax);
  EXPECT_FLOAT_EQ(input.sigma_cut, first.sigma_cut);
  EXPECT_EQ(input.dist, first.dist);
  EXPECT_EQ(input.peak_count, first.peak_count);
  ASSERT_EQ(input.atoms.Atom_Count, 1);
  EXPECT_EQ(input.atoms.Atoms[0].Coords, first.atoms.Atoms[0].Coords);
  EXPECT_FLOAT_EQ(input.atoms.Atoms[0].Occ, 12.5f);
}

TEST_F(GavotteTest, MoreThanEightHundredAtomsAreToldOnce) {
  std::vector<std::string> lines;
  // The labels repeat after c99, so the count must rest on the lines and not on distinct names.
  for (int i = 0; i < 803; ++i) lines.push_back("atom c" + std::to_string(i % 100) + " 0.1 0.2 0.3");
  kit::test::queue_answer(kit::test::Answer::OK);
  // Too many atoms do not refuse the file: the first 800 are kept, and the three left over share
  // one box.
  EXPECT_TRUE(Read_Control_Lines(lines));
  EXPECT_EQ(input.atoms.Atom_Count, 800);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("800"), std::string::npos);
}

TEST_F(GavotteTest, FileKindsAndNames) {
  struct K {
    const char* name;
    int kind;
  };
  // The last extension decides, in either case of letters: x.inp.txt is unknown although it holds
  // .inp, and the point in dir.v2 belongs to the folder, so job there has no extension.
  for (const K& k : {K{"job.inp", Kind_Control}, K{"a.b.inp", Kind_Control}, K{"MAP.BIN", Kind_Binary},
                     K{"x.asc", Kind_Ascii}, K{"x.map", Kind_Map}, K{"x.inp.txt", Kind_Unknown}, K{"job", Kind_Unknown},
                     K{"dir.v2/job", Kind_Unknown}}) {
    EXPECT_EQ(File_Kind(k.name), k.kind) << k.name;
  }
  EXPECT_EQ(Fennet_Stem("a.b.inp"), "a.b");  // the stem ends at the last full stop, as Fennet's code
  // With the flag set a name without a point is replaced by the bare extension; without it, as for
  // nacl below, the extension is added to the name.
  EXPECT_EQ(Replace_Extension("map", "bin", true), "bin");
  EXPECT_EQ(Replace_Extension("a.b.map", "bin", false), "a.b.bin");
  EXPECT_EQ(Replace_Extension("v1.2/a.map", "bin", false), "v1.2/a.bin");
  // The point in v1.2 must not be taken for the start of an extension, or the result would be cut
  // to v1.bin.
  EXPECT_EQ(Replace_Extension("v1.2/map", "bin", false), "v1.2/map.bin");
  EXPECT_EQ(Replace_Extension("nacl", "bin", false), "nacl.bin");
  struct F {
    const char* chosen;
    const char* written;
  };
  // An extension is replaced when there is one and added when there is none. The folder run.2 must
  // come through whole with either kind of slash.
  for (const F& f : {F{"out.eps", "out.ps"}, F{"out", "out.ps"}, F{"C:\\maps\\run.2\\out.eps", "C:\\maps\\run.2\\out.ps"},
                     F{"/maps/run.2/out", "/maps/run.2/out.ps"}}) {
    EXPECT_EQ(Force_Extension(f.chosen, "ps"), f.written) << f.chosen;
  }
}

}  // namespace
