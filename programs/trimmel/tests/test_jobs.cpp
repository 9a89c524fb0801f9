// Trimmel run as a user runs it: committed control files and reflection
// files of every layout, the listing, merged intensities, rejected
// reflections and the screen against golden texts; the console questions;
// the fatal conditions.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "brtl_format.h"
#include "brtl_test_signal.h"
#include "trimmel_test_util.h"

namespace {

using namespace trimmel_test;

// The twin job of tests/data/jobs with its control file made `job`, run in
// an emptied test folder.
RunOutput run_twin_job(const std::string& job) {
  for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
  copy_in({"twin.red", "twin.hkl"});
  write_file("twin.red", job);
  return run_trimmel({"twin"}, "\n");
}

struct Job {
  const char* code;  // control file code.red, outputs out.*
  const char* out;
  std::vector<std::string> files;
};

class Jobs : public ::testing::TestWithParam<Job> {};

// Every reflection layout (types 0 to 10), powder-like output, twins,
// propagation vectors with and without domain averaging.
TEST_P(Jobs, OutputsMatchGolden) {
  const Job& j = GetParam();
  copy_in(j.files);
  const RunOutput r = run_trimmel({j.code}, "\n");
  ASSERT_EQ(r.status, 0) << r.screen;
  expect_golden(r.screen, std::string(j.code) + ".screen");
  for (const char* ext : {".out", ".int", ".rej"})
    expect_golden(read_file(std::string(j.out) + ext), std::string(j.out) + ext);
  // Nothing but the three output files is left beside the inputs.
  int n = 0;
  for (const auto& e : fs::directory_iterator(".")) (void)e, ++n;
  EXPECT_EQ(n, static_cast<int>(j.files.size()) + 3);
}

// Blank lines after the last reflection, as an editor leaves them, are no
// reflections: the run gives the same screen and files (a fixed layout reads
// a blank line as zeros, and the flipping ratios kept it as a reflection
// 0 0 0).
TEST_P(Jobs, BlankLinesAfterTheLastReflectionChangeNothing) {
  const Job& j = GetParam();
  copy_in(j.files);
  write_file(j.files[1], read_file(j.files[1]) + "\n   \n");
  const RunOutput r = run_trimmel({j.code}, "\n");
  ASSERT_EQ(r.status, 0) << r.screen;
  expect_golden(r.screen, std::string(j.code) + ".screen");
  for (const char* ext : {".out", ".int", ".rej"})
    expect_golden(read_file(std::string(j.out) + ext), std::string(j.out) + ext);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, Jobs,
    ::testing::Values(
        Job{"shelx", "shelx", {"shelx.red", "shelx.hkl"}}, Job{"free", "free", {"free.red", "free.hkl"}},
        Job{"free_warn", "free_warn", {"free_warn.red", "free.hkl"}},
        Job{"tollan", "tollan", {"tollan.red", "tollan.fsq"}},
        Job{"previous", "reread", {"previous.red", "previous.int"}},
        Job{"colint", "colint", {"colint.red", "colint.col"}},
        Job{"colreal", "colreal", {"colreal.red", "colreal.col"}}, Job{"snowy", "snowy", {"snowy.red", "snowy.col"}},
        Job{"sxd", "sxd", {"sxd.red", "sxd.hkl"}}, Job{"flip", "flip", {"flip.red", "flip.bpbres"}},
        Job{"modcol", "modcol", {"modcol.red", "modcol.col"}}, Job{"hklf5", "hklf5", {"hklf5.red", "hklf5.hkl"}},
        Job{"powder", "powder", {"powder.red", "shelx.hkl"}}, Job{"twin", "twin", {"twin.red", "twin.hkl"}},
        Job{"kvec", "kvec", {"kvec.red", "kvec.hkl"}}, Job{"kvec_dom", "kvec_dom", {"kvec_dom.red", "kvec.hkl"}},
        Job{"kinc", "kinc", {"kinc.red", "kinc.hkl"}}),
    [](const auto& info) { return std::string(info.param.code); });

// A count of reflections that outgrows its six columns (1,071,012
// observations) is written whole on the screen and in the listing, where
// it was "******"; a count that fits keeps its columns.
TEST(LargeData, ACountWiderThanItsFieldIsWrittenWhole) {
  copy_in({"free.red"});
  const struct {
    int n;
    const char* told;
  } rows[] = {{1071012, " 1071012"}, {999999, "999999"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.n);
    std::string hkl;
    hkl.reserve(static_cast<std::size_t>(row.n) * 16);
    int n = 0;
    for (int h = 1; h < 40 && n < row.n; ++h)
      for (int k = 1; k < 40 && n < row.n; ++k)
        for (int l = 1; l < 800 && n < row.n; ++l, ++n)
          hkl += std::to_string(h) + ' ' + std::to_string(k) + ' ' + std::to_string(l) + " 100 10\n";
    write_file("free.hkl", hkl);
    const RunOutput r = run_trimmel({"free"}, "\n");
    ASSERT_EQ(r.status, 0) << r.screen.substr(0, 2000);
    const std::string screen = " => Total number of reflections read: " + std::string(row.told) + "\n";
    const std::string listing = " => Number of reflections read: " + std::string(row.told) + "\n";
    EXPECT_NE(r.screen.find(screen), std::string::npos) << r.screen.substr(0, 2000);
    const std::string out = read_file("free.out");
    EXPECT_NE(out.find(listing), std::string::npos) << out.substr(0, 2000);
    EXPECT_EQ(r.screen.find("******"), std::string::npos);
  }
}

// Size and FNV-1a hash of a file's bytes.
std::pair<std::size_t, std::uint64_t> size_and_hash(const std::string& text) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ull;
  return {text.size(), h};
}

// A real data set (14,205 reflections of thpp.hkl, type 0): the listing of
// every reflection and group (1.4 MB), the merged and the rejected file keep
// the bytes the program wrote before its output was built field by field and
// buffered; a run repeated at once, over the files of the first, writes the
// same bytes again.
TEST(RealData, ThppOutputsKeepTheirBytes) {
  copy_in({"thpp.hkl"}, "");
  write_file("thpp.red",
             " thpp\nINPFILthpp.hkl\nOUTFILthpp\nCELL 6.9196 14.5749 9.7248 90 90.637 90\nWAVE 0.71073\n"
             "SPGR P 1 21/n 1\nHKL_T 0\n");
  const std::pair<std::size_t, std::uint64_t> want[] = {
      {1398582, 0x70504cf452ea917cull}, {253964, 0x25b6e5631a9d8521ull}, {23814, 0xd9a36afe041d8d59ull}};
  for (int run = 0; run < 2; ++run) {
    const RunOutput r = run_trimmel({"thpp"}, "\n");
    ASSERT_EQ(r.status, 0) << r.screen;
    int i = 0;
    for (const char* ext : {".out", ".int", ".rej"}) {
      const auto got = size_and_hash(read_file(std::string("thpp") + ext));
      EXPECT_EQ(got.first, want[i].first) << ext << " run " << run + 1;
      EXPECT_EQ(got.second, want[i].second) << ext << " run " << run + 1;
      ++i;
    }
  }
  for (const char* f : {"thpp.hkl", "thpp.red", "thpp.out", "thpp.int", "thpp.rej"}) fs::remove(f);
}

// Lines whose numbers follow from the merging rules by hand: three
// equivalents 100, 100, 130 (sigma 10) average 110 with sigma
// max(10, sqrt(200)); 10 (sigma 1) and 20 (sigma 2) average 12 with sigma
// sqrt(0.8*4 + 0.2*64) = 4; R-internal 100 (40 + 10) / (330 + 30).
TEST(Merging, WorkedNumbers) {
  copy_in({"free.red", "free_warn.red", "free.hkl"});
  ASSERT_EQ(run_trimmel({"free"}, "\n").status, 0);
  const std::string in = read_file("free.int");
  EXPECT_NE(in.find("   1   2   3      110.0000       14.1421    1"), std::string::npos) << in;
  EXPECT_NE(
      in.find("   2   0   0       12.0000        4.0000    1   16.60    0.00    0.00    0.00 <- Dubious reflection"),
      std::string::npos);
  // Guards: sigma 0 of 25 becomes 5; -3 becomes 0.0001 with sigma 0.01.
  EXPECT_NE(in.find("   0   0   2       25.0000        5.0000"), std::string::npos);
  EXPECT_NE(in.find("   1   1   0        0.0001        0.0100"), std::string::npos);
  const std::string out = read_file("free.out");
  EXPECT_NE(out.find(" => R-internal for equivalent reflections (%):      13.89"), std::string::npos);
  EXPECT_NE(out.find(" => Number of rejected (absences) reflections:          2"), std::string::npos);
  // WARN 0.15 marks |110 - 130| / 110 = 0.18; STATI gives sqrt(300) / 3.
  ASSERT_EQ(run_trimmel({"free_warn"}, "\n").status, 0);
  EXPECT_NE(
      read_file("free_warn.int")
          .find("   1   2   3      110.0000        5.7735    1   25.05    0.00    0.00    0.00 <- Dubious reflection"),
      std::string::npos);
}

// The questions of a run without control file, answered from standard
// input: no propagation vector, a transformation, the layout without cell,
// the space group, and Friedel's law refused for an acentric group.
TEST(Console, QuestionsFromStandardInput) {
  copy_in({"snowy.col"});
  const RunOutput r = run_trimmel({}, "snowy.col\nasked\nno\nYes\n0 1 0\n1 0 0 0 0 -1\n6\n   P 21\nn\n\n");
  ASSERT_EQ(r.status, 0) << r.screen;
  expect_golden(r.screen, "asked.screen");
  expect_golden(read_file("asked.out"), "asked.out");
  expect_golden(read_file("asked.int"), "asked.int");
  // A blank argument counts as none.
  const RunOutput b = run_trimmel({"  "}, "snowy.col\nasked2\n\n\n6\nP 21\ny\n");
  EXPECT_EQ(b.status, 0) << b.screen;
  EXPECT_NE(read_file("asked2.out").find(" Control file: interactive"), std::string::npos);
}

// Numbers typed after those a question takes are said and left out (the
// transformation matrix and the layout were taken from the first without a
// word); the run goes on as with the answer alone.
TEST(Console, NumbersTypedBeyondTheAnswerAreSaid) {
  copy_in({"snowy.col"});
  const struct {
    std::string matrix, layout, warning;  // warning empty: none
  } cases[] = {
      {"0 1 0\n1 0 0 0 0 -1 5", "6", " => Warning! The answer takes 9 numbers; ignored: 5\n"},
      {"0 1 0\n1 0 0 0 0 -1", "6 7", " => Warning! The answer takes 1 number; ignored: 7\n"},
      {"0 1 0 1 0 0 0 0 -1", "6", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.matrix + " / " + c.layout);
    const RunOutput r = run_trimmel({}, "snowy.col\nasked\nno\nYes\n" + c.matrix + "\n" + c.layout + "\n   P 21\nn\n\n");
    ASSERT_EQ(r.status, 0) << r.screen;
    expect_golden(read_file("asked.int"), "asked.int");
    if (c.warning.empty()) EXPECT_EQ(r.screen.find("Warning!"), std::string::npos) << r.screen;
    else EXPECT_NE(r.screen.find(c.warning), std::string::npos) << r.screen;
  }
}

struct Failure {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // written into the folder
  std::vector<std::string> args;
  std::string input;
  std::string message;
};

class Fatal : public ::testing::TestWithParam<Failure> {};

// Each fatal condition: its message, a non-zero status, no wait for the
// key, no finishing lines and no file but the run's own outputs, none of
// them empty.
TEST_P(Fatal, StopsWithMessage) {
  const Failure& f = GetParam();
  for (const auto& [n, t] : f.files) write_file(n, t);
  const RunOutput r = run_trimmel(f.args, f.input);
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_NE(r.screen.find(f.message), std::string::npos) << r.screen;
  EXPECT_EQ(r.screen.find("Program finished O.K."), std::string::npos);
  EXPECT_EQ(r.screen.find("Press <cr>"), std::string::npos);
  for (const auto& e : fs::directory_iterator(".")) {
    const std::string n = e.path().filename().string();
    bool known = n.ends_with(".out") || n.ends_with(".int") || n.ends_with(".rej");
    bool input = false;
    for (const auto& [fn, t] : f.files) input = input || fn == n;
    EXPECT_TRUE(known || input) << n;
    // No empty output is left behind (a run without WAVE left empty
    // nowave.int and .rej).
    std::error_code ec;
    if (!input) EXPECT_GT(fs::file_size(e.path(), ec), 0u) << n;
  }
}

const std::string head = " t\nINPFILr.hkl\nOUTFILo\n";
const std::string cellwave = "CELL 5 6 7 90 100 90\nWAVE 0.71073\nSPGR P 21/c\n";
const std::string three = "1 0 0 10 1\n0 2 0 20 2\n0 0 2 30 3\n";

INSTANTIATE_TEST_SUITE_P(
    Conditions, Fatal,
    ::testing::Values(
        Failure{"ExtensionIsAdded",
                {{"job.red", head}},
                {"job.v2"},
                "",
                " => (1)File: job.v2.red not found! (Err:    2)"},
        Failure{"NoReflectionFile",
                {{"job.red", head + cellwave}},
                {"job"},
                "",
                " => (2)File: r.hkl not found! (err:    2)"},
        Failure{"NoCellForType1",
                {{"job.red", head}, {"r.hkl", three}},
                {"job"},
                "",
                "  => UNIT CELL not GIVEN! Modify your input file."},
        Failure{"NoWavelength",
                {{"job.red", head + "CELL 5 6 7 90 100 90\nHKL_T 0\n"}, {"r.hkl", three}},
                {"job"},
                "",
                "  => WAVELENGTH not GIVEN! Modify your input file."},
        Failure{
            "TooFewReflections",
            {{"job.red", head + cellwave + "HKL_T 0\n! the last line\n"},
             {"r.hkl",
              "   1   0   0   10.00    1.00\n   0   2   0   20.00    2.00\n   0   0   0\n   0   0   2   30.00    "
              "3.00\n"}},
            {"job"},
            "",
            " => The number of reflections is TOO LOW! ... there is a problem!\n => Last read line: ! the last line"},
        Failure{"BadPropagationVector",
                {{"job.red", head + "KVEC 0.5 x 0\n"}, {"r.hkl", three}},
                {"job"},
                "",
                " => Error reading the propagation vector\n => File job.red, line 4"},
        Failure{"BadNumberUnderKeyword",
                {{"job.red", head + "CELL 5 6 7 90 1OO 90\n"}, {"r.hkl", three}},
                {"job"},
                "",
                " => Error reading the values of the keyword CELL in the file job.red, line 4"},
        Failure{"BadCell",
                {{"job.red", head + "CELL 5 6 7 150 150 150\n"}, {"r.hkl", three}},
                {"job"},
                "",
                " => The cell angles 150 150 150 do not close a cell in the file job.red, line 4"},
        Failure{"UnknownSpaceGroup",
                {{"job.red", head + "CELL 5 6 7 90 100 90\nWAVE 0.71073\nSPGR Q 99/z\n"}, {"r.hkl", three}},
                {"job"},
                "",
                " => Error in the space group symbol 'Q 99/z'"},
        // A no-break space pasted for the blank of "P -1" missed the tables
        // and was read as a Hall symbol: the run went on with group number 0.
        Failure{"PastedSpaceInSpaceGroup",
                {{"job.red", head + "CELL 5 6 7 90 100 90\nWAVE 0.71073\nSPGR P\xC2\xA0-1\n"}, {"r.hkl", three}},
                {"job"},
                "",
                " => Error in the space group symbol 'P\xC2\xA0-1': Invalid space group symbol 'P<U+00A0>-1'"},
        // An OUTFIL line cut after its mark wrote .out, .int and .rej.
        Failure{"EmptyOutputCode",
                {{"job.red", " t\nINPFILr.hkl\nOUTFIL\n" + cellwave}, {"r.hkl", three}},
                {"job"},
                "",
                " => Error: the output code is empty, so the output files have no name (OUTFIL, file job.red, line 3)"},
        Failure{"OutputWouldReplaceInput",
                {{"job.red", " t\nINPFILo.int\nOUTFILo\nHKL_T 3\n"}, {"o.int", "x\n(3i4)\n1.0\n"}},
                {"job"},
                "",
                " => The output file o.int would replace the input file o.int"},
        Failure{"TooManyVectorsInHead",
                {{"job.red", " t\nINPFILr.hkl\nOUTFILo\nCELL 5 6 7 90 100 90\nSPGR P 21/c\nHKL_T 7\nKVEC 0.5 0 0\n"},
                 {"r.hkl", "head\n(3i4,i4,2f10.2,i4,4f8.3)\n 1.0\n49\n"}},
                {"job"},
                "",
                " => Too many propagation vectors in the head of the file r.hkl: 49 (at most 48)"},
        Failure{"EndOfInputInQuestions", {}, {}, "r.hkl\n", " => End of input while waiting for an answer"},
        // The same matrix of no volume, typed at the question.
        Failure{"SingularMatrixAnswered",
                {{"r.col",
                  "    31  1.00  0.00  0.00    400.00     20.00    8.20    4.10    1.00    2.00\n"
                  "    32  2.00  0.00  0.00    400.00     20.00    9.20    4.10    1.00    2.00\n"
                  "    33  3.00  0.00  0.00    400.00     20.00   10.20    4.10    1.00    2.00\n"}},
                {},
                "r.col\no\nn\ny\n1 0 0 0 1 0 0 0 0\n6\n",
                " => The transformation matrix of TRANS has the determinant 0: it is singular (no cell of it)"},
        // (the lines in the columns of the layout of type 6, the one answered)
        Failure{"EndOfInputAtSpaceGroup",
                {{"r.col",
                  "  31  1.00  0.00  0.00    400.00     20.00    8.20    4.10    1.00    2.00\n"
                  "  32  2.00  0.00  0.00    400.00     20.00    9.20    4.10    1.00    2.00\n"
                  "  33  3.00  0.00  0.00    400.00     20.00   10.20    4.10    1.00    2.00\n"}},
                {},
                "r.col\no\nn\nn\n6\n",
                " => End of input while waiting for an answer"}),
    [](const auto& info) { return std::string(info.param.name); });

// The wait at the end of a normal run ends at the end of the input.
TEST(Console, FinalWaitEndsAtEndOfInput) {
  copy_in({"shelx.red", "shelx.hkl"});
  const RunOutput r = run_trimmel({"shelx"}, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.screen.find("  => Press <cr> to finish ...."), std::string::npos);
}

}  // namespace

// The committed SHELX and free-format jobs with one line changed, as a
// mistyped or damaged file has it: the run stops with the line, status 1,
// and the merged and rejected files hold nothing.
TEST(Bounds, ValuesOutOfBoundsStopWithTheFileAndLine) {
  struct Case {
    std::string code, file;
    int line;  // 0: the text is added at the end of the file
    std::string text, message;
  };
  const std::string beyond = " => Reflection index beyond +-999 or not finite\n";
  const std::vector<Case> cases = {
      {"shelx", "shelx.red", 0, "TRANSF 0 1 2000000000 inf 0 0 0 0 -1",
       " => Error reading the values of the keyword TRANS in the file shelx.red, line 8\n"},
      {"shelx", "shelx.red", 0, "TRANSF 0 1 2000000000 1 0 0 0 0 -1",
       beyond + " => file shelx.hkl, line 5:    1   1   1   30.00    3.00\n"},
      // a matrix of no volume took every reflection to a plane of indices
      {"shelx", "shelx.red", 0, "TRANSF 0 1 0 1e-30 0 0 0 0 -1",
       " => The transformation matrix of TRANS has the determinant 1e-30: it is singular (no cell of it) in the file "
       "shelx.red, line 8\n"},
      {"shelx", "shelx.red", 0, "TRANSF 1 0 0 0 1 0 0 0 0",
       " => The transformation matrix of TRANS has the determinant 0: it is singular (no cell of it) in the file "
       "shelx.red, line 8\n"},
      {"shelx", "shelx.hkl", 8, "   0   0   1",
       " => Reflection line cut short: no intensity or sigma\n => file shelx.hkl, line 8:    0   0   1\n"},
      {"shelx", "shelx.red", 4, "CELL 5 -1e30 7 90 100 90",
       " => The cell edge -1e+30 is not a length between 0.1 and 10000 A in the file shelx.red, line 4\n"},
      {"shelx", "shelx.red", 5, "WAVE 0", " => Error reading the values of the keyword WAVE in the file shelx.red, line 5\n"},
      {"shelx", "shelx.red", 0, "KVEC 0.5 nan 0", " => Error reading the propagation vector\n => File shelx.red, line 8\n"},
      // a keyword spoilt by bytes past ASCII was passed over (a TWIN line so
      // spoilt left the twin law out, the run going on)
      {"shelx", "shelx.red", 5, "WA\xe9\xffVE 0.71073",
       " => file shelx.red, line 5: the keyword 'WA<0xE9><0xFF>VE' holds bytes that are no ASCII (no keyword has one): the job is refused\n"},
      {"shelx", "shelx.red", 0, "  TW\xc3\xa9IN",
       " => file shelx.red, line 8: the keyword 'TW<0xC3><0xA9>IN' holds bytes that are no ASCII (no keyword has one): the job is refused\n"},
      // (a matrix of small elements made 2 0 0 the end line of the merged file)
      {"free", "free.red", 0, "TRANS 0.001 0 0 0 1 0 0 0 1",
       " => Reflection whose indices after the transformation are 0 0 0 (0.002 0 0), which is no reflection\n"
       " => file free.hkl, line 4: 2 0 0 10 1\n"},
      {"free", "free.hkl", 1, "2147483648 2 3 100 10", beyond + " => file free.hkl, line 1: 2147483648 2 3 100 10\n"},
      {"free", "free.hkl", 2, "-2147483648 2 -3 100 10", beyond + " => file free.hkl, line 2: -2147483648 2 -3 100 10\n"},
      {"free", "free.hkl", 3, "1 -2 1048577 130 10", beyond + " => file free.hkl, line 3: 1 -2 1048577 130 10\n"},
      // (1000 filled the i4 index fields of the merged and rejected files)
      {"free", "free.hkl", 3, "1 -2 1000 130 10", beyond + " => file free.hkl, line 3: 1 -2 1000 130 10\n"},
      // an epsilon below 0 made no index integral, one of 0.5 every number;
      // a layout beyond 0-10 read nothing and ended on too few reflections
      {"shelx", "shelx.red", 0, "EPSIL -0.01",
       " => The epsilon of the integer tests -0.01 is not from 0 to below 0.5 in the file shelx.red, line 8\n"},
      {"shelx", "shelx.red", 0, "EPSIL 0.5",
       " => The epsilon of the integer tests 0.5 is not from 0 to below 0.5 in the file shelx.red, line 8\n"},
      {"shelx", "shelx.red", 0, "EPSIL 1e30",
       " => The epsilon of the integer tests 1e+30 is not from 0 to below 0.5 in the file shelx.red, line 8\n"},
      {"shelx", "shelx.red", 7, "HKL_T 11",
       " => The layout of the reflection file (HKL_T) 11 is not one of 0 to 10 in the file shelx.red, line 7\n"},
      {"shelx", "shelx.red", 7, "HKL_T -1",
       " => The layout of the reflection file (HKL_T) -1 is not one of 0 to 10 in the file shelx.red, line 7\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    copy_in({c.code + ".red", c.code + ".hkl"});
    const std::string text = read_file(c.file);
    write_file(c.file, c.line == 0 ? text + c.text + "\n" : brtl_test::with_line(text, c.line, c.text));
    const RunOutput r = run_trimmel({c.code});
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find(c.message), std::string::npos) << r.screen;
    for (const char* ext : {".int", ".rej"})
      if (fs::exists(c.code + ext)) EXPECT_EQ(fs::file_size(c.code + ext), 0u) << ext;
  }
}

// A tab written for a blank of a control-file keyword line is that blank:
// "CELL<TAB>5 6 7 90 100 90", "WAVE<TAB>0.71073" and "WARN<TAB>0.15" were
// no keywords and their lines were passed over (another cell or wavelength,
// no threshold), "SPGR P<TAB>-1" named no group; status 0.  The run is the
// run of the file written with blanks.
TEST(Inputs, ATabInAControlLineIsTheBlankItStandsFor) {
  struct Case {
    std::vector<std::string> files;
    std::string code;
    int line;
    std::string text;
  };
  const std::vector<Case> cases = {
      {{"colreal.red", "colreal.col"}, "colreal", 4, "CELL\t5 6 7 90 100 90"},
      {{"colreal.red", "colreal.col"}, "colreal", 5, "WAVE\t0.71073"},
      {{"modcol.red", "modcol.col"}, "modcol", 4, "CELL 5\t6 7 90 100 90"},
      {{"free_warn.red", "free.hkl"}, "free_warn", 8, "WARN\t0.15"},
      {{"twin.red", "twin.hkl"}, "twin", 6, "SPGR P\t-1"},
      {{"twin.red", "twin.hkl"}, "twin", 6, "\tSPGR\tP -1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    copy_in(c.files);
    const RunOutput plain = run_trimmel({c.code}, "\n");
    ASSERT_EQ(plain.status, 0) << plain.screen;
    const std::string int_plain = read_file(c.code + ".int"), out_plain = read_file(c.code + ".out");
    write_file(c.files[0], brtl_test::with_line(read_file(c.files[0]), c.line, c.text));
    const RunOutput tab = run_trimmel({c.code}, "\n");
    EXPECT_EQ(tab.status, 0) << tab.screen;
    EXPECT_EQ(tab.screen, plain.screen);
    EXPECT_EQ(read_file(c.code + ".int"), int_plain);
    EXPECT_EQ(read_file(c.code + ".out"), out_plain);
  }
}

// A run refused on a value of its reflection file leaves the merged and
// rejected files of the run before it whole (they are written beside their
// names and take their place only at a clean end): neither emptied at the
// start (the free job) nor cut after the head that a type-7 file copies
// into the merged file (the SXD job).
TEST(Bounds, ARefusedRunLeavesTheFilesOfTheRunBeforeWhole) {
  const struct {
    std::string code;
    int line;
    std::string text;
  } cases[] = {
      {"free", 4, "1 -2 3 1x0 10"},
      {"sxd", 8, "   01.E5   0       90.00        9.00    1    1.5000   30.0000    0.7000    0.3000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    copy_in({c.code + ".red", c.code + ".hkl"});
    ASSERT_EQ(run_trimmel({c.code}, "\n").status, 0);
    const std::string merged = read_file(c.code + ".int"), rejected = read_file(c.code + ".rej");
    ASSERT_FALSE(merged.empty());
    write_file(c.code + ".hkl", brtl_test::with_line(read_file(c.code + ".hkl"), c.line, c.text));
    const RunOutput r = run_trimmel({c.code}, "\n");
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find(c.code + ".hkl, line " + std::to_string(c.line)), std::string::npos) << r.screen;
    EXPECT_EQ(read_file(c.code + ".int"), merged);
    EXPECT_EQ(read_file(c.code + ".rej"), rejected);
  }
}

// A propagation vector is given in reduced form: a component beyond +-10,
// in the control file or typed, stops the run with it (99999 made integral
// indices that filled the i4 fields of the merged file with asterisks; the
// run before stays whole); one at the bound is taken and written in its
// field.
TEST(Bounds, APropagationVectorComponentBeyondTenIsRefused) {
  const std::string typed = "kvec.hkl\no\ny\n0.5 0 99999\nn\n1\n\n";
  const struct {
    std::string kvec;  // empty: the job typed
    std::string message;
  } cases[] = {
      {"KVEC 0.5 0 99999",
       " => Error reading the propagation vector\n => The propagation vector component 99999 is beyond +-10\n"
       " => File kvec_dom.red, line 8\n"},
      {"KVEC 0.5 -1e30 0", " => The propagation vector component -1e+30 is beyond +-10\n => File kvec_dom.red, line 8\n"},
      {"KVEC 10.01 0 0", " => The propagation vector component 10.01 is beyond +-10\n => File kvec_dom.red, line 8\n"},
      {"", " => The propagation vector component 99999 is beyond +-10\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kvec);
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    copy_in({"kvec_dom.red", "kvec.hkl"});
    ASSERT_EQ(run_trimmel({"kvec_dom"}, "\n").status, 0);
    const std::string merged = read_file("kvec_dom.int");
    const RunOutput r = c.kvec.empty()
                            ? run_trimmel({}, typed)
                            : (write_file("kvec_dom.red", brtl_test::with_line(read_file("kvec_dom.red"), 8, c.kvec)),
                               run_trimmel({"kvec_dom"}, "\n"));
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find(c.message), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find("Program finished O.K."), std::string::npos) << r.screen;
    EXPECT_EQ(read_file("kvec_dom.int"), merged);
    EXPECT_FALSE(fs::exists("o.int"));
  }
  for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
  copy_in({"kvec_dom.red", "kvec.hkl"});
  write_file("kvec_dom.red", brtl_test::with_line(read_file("kvec_dom.red"), 8, "KVEC 0.5 0 -10"));
  const RunOutput r = run_trimmel({"kvec_dom"}, "\n");
  ASSERT_EQ(r.status, 0) << r.screen;
  const std::string merged = read_file("kvec_dom.int");
  EXPECT_NE(merged.find("\n   1    0.5000    0.0000  -10.0000\n"), std::string::npos) << merged;
  EXPECT_EQ(merged.find('*'), std::string::npos) << merged;
}

// More damaged lines of the committed jobs: the run stops with the line and
// status 1, and the merged and rejected files hold nothing.
TEST(Bounds, DamagedReflectionAndFormatLinesStopWithTheFileAndLine) {
  struct Case {
    std::vector<std::string> files;
    std::string code, file;
    int line;  // 0: the file is cut after its line `cut`
    std::string text, message;
    int cut = 0;
  };
  const std::string unread = " => Reflection line that cannot be read\n";
  const std::string beyond = " => Reflection intensity or sigma beyond 1e8, more than the merged file holds\n";
  const std::string not_finite = " => Reflection value not finite\n";
  const std::string angle = " => Reflection two-theta or angle beyond +-360 degrees\n";
  const std::vector<Case> cases = {
      {{"free.red", "free.hkl"}, "free", "free.hkl", 3, "1 -2 3 1e30 10", beyond + " => file free.hkl, line 3: 1 -2 3 1e30 10\n"},
      {{"free.red", "free.hkl"}, "free", "free.hkl", 3, "1 -2 3 130 1e30", beyond + " => file free.hkl, line 3: 1 -2 3 130 1e30\n"},
      {{"free.red", "free.hkl"}, "free", "free.hkl", 6, "0 1 0 1e39 5", unread + " => file free.hkl, line 6: 0 1 0 1e39 5\n"},
      {{"free.red", "free.hkl"}, "free", "free.hkl", 6, "0 1 0 abc 5", unread + " => file free.hkl, line 6: 0 1 0 abc 5\n"},
      {{"free.red", "free.hkl"}, "free", "free.hkl", 6, "the end",
       " => Reflection line that cannot be read, with data after it\n => file free.hkl, line 6: the end\n"},
      {{"free.red", "free.hkl"}, "free", "free.hkl", 0, "",
       " => Reflection record cut short: no intensity or sigma\n => file free.hkl, line 11: 3 1 2\n", 11},
      {{"sxd.red", "sxd.hkl"}, "sxd", "sxd.hkl", 6, "  -1   0   0      410.00       20.00    1       nan   20.2000    0.9000    0.1000",
       not_finite + " => file sxd.hkl, line 6: "},
      {{"previous.red", "previous.int"}, "reread", "previous.int", 5,
       "  -1   0   0      380.0000       20.0000    1   17.95     nan    3.00    4.00", not_finite + " => file previous.int, line 5: "},
      {{"previous.red", "previous.int"}, "reread", "previous.int", 5,
       "   1   2   3**************      Infinity    1   17.95    9.00    3.00    4.00",
       " => Reflection line that cannot be read: the number '3**************' in columns 13-26 is no number\n"
       " => file previous.int, line 5: "},
      // two-theta and angles beyond +-360 degrees (a damaged field) fill
      // the f8.2 fields of the merged and rejected files; a wide number
      // that shifts the fields after it is a number written wider than its
      // field
      {{"previous.red", "previous.int"}, "reread", "previous.int", 5,
       "  -1   0   0      380.0000       20.0000    1    1e30    9.00    3.00    4.00", angle + " => file previous.int, line 5: "},
      {{"previous.red", "previous.int"}, "reread", "previous.int", 6,
       "   0   1   0       40.0000        4.0000214748364814.80    7.40    0.00    0.00",
       " => Reflection line that cannot be read: the number '4.0000214748364814.80' runs past its columns 27-40\n"
       " => file previous.int, line 6: "},
      {{"previous.red", "previous.int"}, "reread", "previous.int", 5,
       "  -1   0   0      380.0000       20.0000    1   17.95    9.00 -361.00    4.00", angle + " => file previous.int, line 5: "},
      {{"colint.red", "colint.col"}, "colint", "colint.col", 2,
       "    12  -1   0   0     -3.00      0.00    8.25    4.10   11.00 1.0E+05", angle + " => file colint.col, line 2: "},
      {{"flip.red", "flip.bpbres"}, "flip", "flip.bpbres", 2,
       "      42  -1.000   0.000   0.000 400.000  22.000   5.000      1.70      0.05", angle + " => file flip.bpbres, line 2: "},
      {{"previous.red", "previous.int"}, "reread", "previous.int", 2, "()",
       " => Format line of the .int file that reads no reflection\n => file previous.int, line 2: ()\n"},
      {{"previous.red", "previous.int"}, "reread", "previous.int", 3, "  1.54056abc   0   0",
       " => Wavelength line of the .int file that holds a word that is no number\n"
       " => file previous.int, line 3:   1.54056abc   0   0\n"},
      {{"previous.red", "previous.int"}, "reread", "previous.int", 3, "  l.54056   0   0",
       " => Wavelength line of the .int file: a letter l for a one in the number 'l.54056'\n"
       " => file previous.int, line 3:   l.54056   0   0\n"},
      {{"previous.red", "previous.int"}, "reread", "previous.int", 3, "  1.54056\xC3\x85   0   0",
       " => Wavelength line of the .int file: a pasted character U+00C5 (letter A with ring) in the number "
       "'1.54056\xC3\x85'\n => file previous.int, line 3:   1.54056\xC3\x85   0   0\n"},
      {{"flip.red", "flip.bpbres"}, "flip", "flip.red", 5, "WAVE 1e-30",
       " => Error reading the values of the keyword WAVE in the file flip.red, line 5\n"},
      // values that the merged file writes back in fields they do not fit
      {{"sxd.red", "sxd.hkl"}, "sxd", "sxd.hkl", 7, "   1   0   0      300.00       20.00    2    2.2000   40.1000    1.E5      0.2000",
       " => Reflection value too wide for its field of the file's format\n => file sxd.hkl, line 7: "},
      {{"flip.red", "flip.bpbres"}, "flip", "flip.bpbres", 1,
       "      41   1.000   0.000   0.000  10.000  20.000   0.000      1.E5      0.05",
       " => Flipping ratio or its sigma beyond +-1000\n => file flip.bpbres, line 1: "},
      // the layout of type 5 is made from the columns of the first line: a
      // tab for its blanks gave another format, or the reflections read from
      // other columns
      {{"colreal.red", "colreal.col"}, "colreal", "colreal.col", 1,
       "\t21   1.000   0.000   0.000    400.00     20.00    8.20    4.10    1.00    2.00",
       " => file colreal.col, line 1: a tab in '<TAB>21' (a tab does not separate words here), the fields are read by "
       "column\n"},
      {{"colreal.red", "colreal.col"}, "colreal", "colreal.col", 1,
       "    21\t1.000   0.000   0.000    400.00     20.00    8.20    4.10    1.00    2.00",
       " => file colreal.col, line 1: a tab in '21<TAB>1.000' (a tab does not separate words here), the fields are "
       "read by column\n"},
      // a reflection line of a fixed layout is read by column too: a tab for
      // its blanks moves the fields after it, and the line is refused (type
      // 6, and the lines after type 5's first)
      {{"snowy.red", "snowy.col"}, "snowy", "snowy.col", 3,
       "  33  0.00  1.00  0.00\t60.00      6.00    6.80    3.40    5.00    6.00",
       " => file snowy.col, line 3: a tab in '0.00<TAB>60.00' (a tab does not separate words here), the fields are "
       "read by column\n"},
      {{"colreal.red", "colreal.col"}, "colreal", "colreal.col", 2,
       "    22  -1.000   0.000   0.000    410.00\t20.00    8.20    4.10    3.00    4.00",
       " => file colreal.col, line 2: a tab in '410.00<TAB>20.00' (a tab does not separate words here), the fields are "
       "read by column\n"},
      {{"shelx.red", "shelx.hkl"}, "shelx", "shelx.hkl", 2, "  -1   0   0\t410.00   21.00",
       " => file shelx.hkl, line 2: a tab in '0<TAB>410.00' (a tab does not separate words here), the fields are read "
       "by column\n"},
      {{"flip.red", "flip.bpbres"}, "flip", "flip.bpbres", 2,
       "      42  -1.000\t0.000   0.000  12.000  22.000   5.000      1.70      0.05",
       " => file flip.bpbres, line 2: a tab in '-1.000<TAB>0.000' (a tab does not separate words here), the fields "
       "are read by column\n"},
      {{"sxd.red", "sxd.hkl"}, "sxd", "sxd.hkl", 6,
       "  -1   0   0\t410.00       20.00    1    1.2500   20.2000    0.9000    0.1000",
       " => file sxd.hkl, line 6: a tab in '0<TAB>410.00' (a tab does not separate words here), the fields are read "
       "by column\n"},
      {{"previous.red", "previous.int"}, "reread", "previous.int", 5,
       "  -1   0   0\t380.0000       20.0000    1   17.95    9.00    3.00    4.00",
       " => file previous.int, line 5: a tab in '0<TAB>380.0000' (a tab does not separate words here), the fields "
       "are read by column\n"},
      // a number written wider than its field: its first digits were read
      // as the field's number, the digits after it as the next fields'
      // (the index 4294967297 read as 4, its intensity and sigma from
      // "294967297"), with status 0
      {{"shelx.red", "shelx.hkl"}, "shelx", "shelx.hkl", 2, "  -1   0 4294967297  410.00   21.00",
       " => Reflection line that cannot be read with the layout (3i4,2f8.2): the number '4294967297' runs past its "
       "columns 9-12\n => file shelx.hkl, line 2:   -1   0 4294967297  410.00   21.00\n"},
      {{"hklf5.red", "hklf5.hkl"}, "hklf5", "hklf5.hkl", 3, "   1   0   0  100.00    2.00   1e308",
       " => Reflection line that cannot be read with the layout (3i4,2f8.2,i4): the number '1e308' runs past its "
       "columns 29-32\n => file hklf5.hkl, line 3:    1   0   0  100.00    2.00   1e308\n"},
      // indices 0 0 0 are no reflection: a line whose columns moved (it was
      // merged as the first reflection of the merged file; its number now
      // runs past its field), or a line of zeros with data after it
      {{"snowy.red", "snowy.col"}, "snowy", "snowy.col", 3,
       "  33  +  1.00  0.00     60.00      6.00    6.80    3.40    5.00    6.00",
       " => Reflection line that cannot be read with the layout (i4,3f6.2,2f10.2,4f8.2): the number '1.00' runs past "
       "its columns 5-10\n"
       " => file snowy.col, line 3:   33  +  1.00  0.00     60.00      6.00    6.80    3.40    5.00    6.00\n"},
      {{"free.red", "free.hkl"}, "free", "free.hkl", 3, "0 0 0 0 0",
       " => Line of indices 0 0 0 ending the data, with data after it\n => file free.hkl, line 3: 0 0 0 0 0\n"},
      // (a SHELX line of indices 0 0 0 with an intensity ended its data
      // without a word, the reflections after it dropped; its line of
      // zeros ends them, the text after it is none of its data)
      {{"shelx.red", "shelx.hkl"}, "shelx", "shelx.hkl", 2, "   0   0   0  410.00   21.00",
       " => Reflection read as indices 0 0 0 with the layout (3i4,2f8.2), which is no reflection\n"
       " => file shelx.hkl, line 2:    0   0   0  410.00   21.00\n"},
      {{"previous.red", "previous.int"}, "reread", "previous.int", 3, "  -1e30   0   0",
       " => Wavelength of the .int file beyond 0-100 A\n => file previous.int, line 3:   -1e30   0   0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + ": " + c.text);
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    copy_in(c.files);
    std::string text = read_file(c.file);
    if (c.line == 0) {
      std::size_t at = 0;
      for (int n = 0; n < c.cut; ++n) at = text.find('\n', at) + 1;
      text.resize(at);
    } else {
      text = brtl_test::with_line(text, c.line, c.text);
    }
    write_file(c.file, text);
    const std::string job = c.files[0].substr(0, c.files[0].size() - 4);
    const RunOutput r = run_trimmel({job});
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find(c.message), std::string::npos) << r.screen;
    // (the SXD reader copies the head of its file to the .int as it reads it)
    for (const std::string ext : {".int", ".rej"})
      if (fs::exists(c.code + ext) && !(c.code == "sxd" && ext == ".int"))
        EXPECT_EQ(fs::file_size(c.code + ext), 0u) << ext;
  }
  // A layout that does not fit the file (thpp.hkl is SHELX's, read as type
  // 2) stops at the first line its fields read as no reflection (indices
  // 0 0 0) or cannot read (a number of the line runs past the end of its
  // field): refused with that line, not a run on the few reflections
  // before it.
  for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
  copy_in({"thpp.hkl"}, "");
  write_file("thpp.red", " thpp\nINPFILthpp.hkl\nOUTFILthpp\nCELL 6.9196 14.5749 9.7248 90 90.637 90\nWAVE 0.71073\n"
                         "SPGR P 1 21/n 1\nHKL_T 2\n");
  RunOutput r = run_trimmel({"thpp"}, "\n");
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_NE(r.screen.find(" => Reflection line that cannot be read with the layout (i6,3f7.3,2f10.2,3f8.2): the number "
                          "'0.02' runs past its columns 21-27\n => file thpp.hkl, line 1:    0   0  -1    0.01    0.02\n"),
            std::string::npos)
      << r.screen.substr(r.screen.size() > 2000 ? r.screen.size() - 2000 : 0);
  EXPECT_EQ(r.screen.find("Program finished O.K."), std::string::npos);
  // In a fixed layout a trailer line followed by reflections is refused too.
  for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
  copy_in({"shelx.red", "shelx.hkl"});
  write_file("shelx.hkl", brtl_test::with_line(read_file("shelx.hkl"), 3, "a line of text"));
  r = run_trimmel({"shelx"}, "\n");
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_NE(r.screen.find(" => Reflection line that cannot be read with the layout (3i4,2f8.2): the number 'a line' in "
                          "columns 1-4 is no whole number, with data after it\n"
                          " => file shelx.hkl, line 3: a line of text\n"),
            std::string::npos)
      << r.screen;
  // A blank last line or a trailer without numbers still ends the data.
  for (const char* tail : {"\n", "end of data\n"}) {
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    copy_in({"free.red", "free.hkl"});
    write_file("free.hkl", read_file("free.hkl") + tail);
    const RunOutput r = run_trimmel({"free"}, "\n");
    EXPECT_EQ(r.status, 0) << r.screen;
  }
  // A last line of zeros ends the data, as in a SHELX file: the run is the
  // run without it.
  std::string before;
  for (const bool zeros : {false, true}) {
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    copy_in({"snowy.red", "snowy.col"});
    if (zeros) write_file("snowy.col", read_file("snowy.col") + "   0  0.00  0.00  0.00      0.00      0.00\n");
    const RunOutput r = run_trimmel({"snowy"}, "\n");
    EXPECT_EQ(r.status, 0) << r.screen;
    if (!zeros) before = read_file("snowy.int");
    else EXPECT_EQ(read_file("snowy.int"), before);
  }
  // A tab after the last field of type 5's first line moves no column: the
  // run is the run without it.
  std::string merged;
  for (const bool tab : {false, true}) {
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    copy_in({"colreal.red", "colreal.col"});
    std::string text = read_file("colreal.col");
    if (tab) text.insert(text.find('\n'), "\t");
    write_file("colreal.col", text);
    const RunOutput r = run_trimmel({"colreal"}, "\n");
    EXPECT_EQ(r.status, 0) << r.screen;
    if (!tab) merged = read_file("colreal.int");
    else EXPECT_EQ(read_file("colreal.int"), merged);
  }
  EXPECT_FALSE(merged.empty());
}

// The name lines of a control file shifted by a line doubled or lost above
// them: the output code taken from a reflection-file line (a doubled line 2
// wrote twin.hkl.int and friends, status 0, and no twin.int) or a
// reflection file from an output-code line is refused with the line; the
// files of the run before stay whole.  A job whose name lines carry other
// marks (columns 1-6 are skipped) still runs.
TEST(Bounds, ShiftedNameLinesAreRefusedWithTheLine) {
  const std::string base = read_file(data_dir / "jobs" / "twin.red");
  const auto lines = lines_of(base);
  auto without = [&](std::size_t drop) {
    std::string t;
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (i != drop) t += lines[i] + "\n";
    return t;
  };
  const struct {
    std::string name, job, message;
  } cases[] = {
      {"line 2 doubled", brtl_test::with_line(base, 2, lines[1] + "\n" + lines[1]),
       " => Error in the control file twin.red, line 3: a reflection-file (INPFIL) line where the output code (OUTFIL) "
       "belongs\n"},
      {"line 1 doubled", brtl_test::with_line(base, 1, lines[0] + "\n" + lines[0]),
       " => Error in the control file twin.red, line 3: a reflection-file (INPFIL) line"},
      {"title lost", without(0),
       " => Error in the control file twin.red, line 2: an output-code (OUTFIL) line where the reflection-file name "
       "(INPFIL) belongs\n"},
      {"lines 2 and 3 swapped", brtl_test::with_line(brtl_test::with_line(base, 2, lines[2]), 3, lines[1]),
       " => Error in the control file twin.red, line 2: an output-code (OUTFIL) line"},
      {"marks in lower case", brtl_test::with_line(base, 3, "inpfiltwin.hkl"),
       " => Error in the control file twin.red, line 3: a reflection-file (INPFIL) line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    copy_in({"twin.red", "twin.hkl"});
    ASSERT_EQ(run_trimmel({"twin"}, "\n").status, 0);
    const std::string merged = read_file("twin.int");
    write_file("twin.red", c.job);
    const RunOutput r = run_trimmel({"twin"}, "\n");
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find(c.message), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find("Program finished O.K."), std::string::npos) << r.screen;
    EXPECT_EQ(read_file("twin.int"), merged);
    for (const char* other : {"twin.hkl.int", "twin.hkl.out", "twin.hkl.rej"}) EXPECT_FALSE(fs::exists(other)) << other;
  }
  // other marks in columns 1-6, or none, are passed over as before
  const RunOutput r = run_twin_job(brtl_test::with_line(brtl_test::with_line(base, 2, "FILE: twin.hkl"), 3, "      twin"));
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_GT(fs::file_size("twin.int"), 0u);
}

// The scale factor multiplies every intensity and sigma: it is positive,
// and one that scales a reflection past what the merged file holds (a
// factor of 1e30 filled the fields of the rejected file with asterisks)
// stops the run with the file and line; a factor within both is applied.
TEST(Bounds, ScaleFactor) {
  const std::string base = read_file(data_dir / "jobs" / "digits.red");
  const struct {
    const char* scale;
    std::string says;
  } cases[] = {
      {"SCALE 1e30", " => The scale factor 1e+30 of the file digits.red, line 8, makes the intensity or sigma of a "
                     "reflection 5e+31, beyond 1e8, more than the merged file holds\n"},
      {"SCALE 1e6", " => The scale factor 1e+06 of the file digits.red, line 8, makes the intensity or sigma of a "
                    "reflection 1e+08, beyond 1e8"},
      {"SCALE 0", " => The scale factor 0 is not positive in the file digits.red, line 8\n"},
      {"SCALE -1", " => The scale factor -1 is not positive in the file digits.red, line 8\n"},
      {"SCALE 1e5", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    copy_in({"digits.red", "digits.hkl"});
    write_file("digits.red", brtl_test::with_line(base, 8, c.scale));
    const RunOutput r = run_trimmel({"digits"}, "\n");
    if (c.says.empty()) {
      EXPECT_EQ(r.status, 0) << r.screen;
      EXPECT_EQ(read_file("digits.rej").find('*'), std::string::npos);
      EXPECT_EQ(read_file("digits.out").find("**"), std::string::npos);
      continue;
    }
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find(c.says), std::string::npos) << r.screen;
  }
}

// A twin law of type 4: each domain turned by a rotation indexes a
// reflection by the cell (a turn of 180 degrees about c sends h k 0 to
// -h -k 0).  Its domains had no index matrices: every reflection was given
// to domain 2 as 0 0 0, the end line of the merged file, which Trimmel
// itself then refused to read.  Without a cell the rotated domains index
// nothing, which is said; a domain given by its matrix still counts.
TEST(Twins, DomainsOfRotationsIndexTheirReflections) {
  const std::string rot = read_file(data_dir / "jobs" / "twin_rot.red");
  const std::string law = rot.substr(rot.find("TWIN\n"));
  const struct {
    const char* name;
    std::string job;
    std::vector<std::string> files, lines, said;
  } cases[] = {
      {"with the cell", rot, {"twin_rot.red", "twin.hkl"},
       {"   0  -1   0       -1.0000        0.0000    2", "   0   1   0       77.0000        7.0000    1",
        "  -2   0   0       -1.0000        0.0000    2", "   2   0   0      405.0000       14.1421    1"},
       {}},
      {"without a cell",
       " Merged intensities, no cell\nINPFILprevious.int\nOUTFILtwin_rot\nSPGR P 21/c\nHKL_T 3\n" + law,
       {"previous.int"},
       {"   1   0   0      390.0000       20.0000    1"},
       {" => Error: for TWIN_typ=4, cell must be given: the domains given by TWIN_rot contribute to no reflection!"}},
      {"a domain of its matrix beside a rotation, without a cell",
       " Merged intensities, no cell\nINPFILprevious.int\nOUTFILtwin_rot\nSPGR P 21/c\nHKL_T 3\nTWIN\nTWIN_typ 4\n"
       "TWIN_rot 0 0 1 180\nTWIN_mat -1 0 0 0 1 0 0 0 -1\nTWIN_end\n",
       {"previous.int"},
       {"  -1   0   0       -1.0000        0.0000    3", "   1   0   0      390.0000       20.0000    1"},
       {" => Error: for TWIN_typ=4, cell must be given"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    copy_in(c.files);
    write_file("twin_rot.red", c.job);
    const RunOutput r = run_trimmel({"twin_rot"}, "\n");
    ASSERT_EQ(r.status, 0) << r.screen;
    for (const std::string& s : c.said) EXPECT_NE(r.screen.find(s), std::string::npos) << r.screen;
    const std::string merged = read_file("twin_rot.int");
    for (const std::string& l : c.lines) EXPECT_NE(merged.find("\n" + l), std::string::npos) << l << "\n" << merged;
    // no reflection line of indices 0 0 0
    for (const std::string& l : lines_of(merged)) EXPECT_NE(l.rfind("   0   0   0", 0), 0u) << merged;
    // and the merged file reads back, every line of it (a file of two
    // reflections is too few to merge)
    write_file("back.red", " The merged file read back\nINPFILtwin_rot.int\nOUTFILback\nSPGR P 1\nHKL_T 3\n");
    const RunOutput b = run_trimmel({"back"}, "\n");
    EXPECT_TRUE(b.status == 0 || b.screen.find("The number of reflections is TOO LOW") != std::string::npos)
        << b.screen;
    EXPECT_EQ(b.screen.find("0 0 0"), std::string::npos) << b.screen;
  }
}

// A twin law with a value that is not finite, an index-matrix element
// beyond +-100, an illegal TWIN_typ or more than 24 domains stops the run
// with the file and line.
TEST(Bounds, TwinLawFaults) {
  std::string many = "TWIN\nTWIN_typ 4\n";
  // domain 1 and 23 rotations fill the law: the 24th rotation, line 33, is one too many
  for (int i = 0; i < 25; ++i) many += "TWIN_rot 0 0 1 " + std::to_string(15 * i) + "\n";
  many += "TWIN_end\n";
  struct Case {
    int line;
    std::string text, message;
    bool stops;
  };
  const std::vector<Case> cases = {
      {11, "TWIN_mat 0.5 0 0  0 nan 0  0 0 1", " => Error reading the TWIN law file, item: TWIN_mat (a value that is not finite)", true},
      {12, "TWIN_mat 1 0 0  0 0.5 0  0 0 inf", " => Error reading the TWIN law file, item: TWIN_mat (a value that is not finite)", true},
      // (an illegal type went on to a run in which no domain contributes:
      // every reflection rejected, the merged file left without one)
      {10, "TWIN_typ 5", " => Illegal TWIN_typ: It should be 1, 2, 3 or 4!\n => File twin.red, line 10\n", true},
      {10, "TWIN_typ 1000", " => Illegal TWIN_typ: It should be 1, 2, 3 or 4!\n => File twin.red, line 10\n", true},
      {10, "TWIN_typ 0", " => Illegal TWIN_typ: It should be 1, 2, 3 or 4!\n => File twin.red, line 10\n", true},
      // (elements so wide filled the domain indices of the rejected file with asterisks)
      {11, "TWIN_mat 0.5 1e30 0  0 1 0  0 0 1",
       " => Error reading the TWIN law file, item: TWIN_mat (an element beyond +-100)\n => File twin.red, line 11\n", true},
      {12, "TWIN_mat 1 0 0  0 0.5 0  0 2147483648 1",
       " => Error reading the TWIN law file, item: TWIN_mat (an element beyond +-100)\n => File twin.red, line 12\n", true},
      {12, "TWIN_mat 1 0 0  0 0.5 0  0 -1e5 1",
       " => Error reading the TWIN law file, item: TWIN_mat (an element beyond +-100)\n => File twin.red, line 12\n", true},
      {12, "TWIN_mat 1 0 0  0 0.5 0  0 0 inf",
       " => Error reading the TWIN law file, item: TWIN_mat (a value that is not finite)\n => File twin.red, line 12\n", true},
      // (a singular matrix gave its domain's reflections the indices 0 0 0,
      // the end mark of the merged file written with status 0)
      {12, "TWIN_mat 0 0 0  0 0.5 0  0 0 1",
       " => Error reading the TWIN law file, item: TWIN_mat (a matrix of determinant 0, which maps no lattice onto a "
       "lattice)\n => File twin.red, line 12\n", true},
      {11, "TWIN_mat 1e-30 0 0  0 1 0  0 0 1",
       " => Error reading the TWIN law file, item: TWIN_mat (a matrix of determinant 1e-30, which maps no lattice onto a "
       "lattice)\n => File twin.red, line 11\n", true},
      {11, "TWIN_mat 0.5 0 0  0 1 0  0.5 0 0",
       " => Error reading the TWIN law file, item: TWIN_mat (a matrix of determinant 0, which maps no lattice onto a "
       "lattice)\n => File twin.red, line 11\n", true},
      // a line whose values do not read left its domain counted with a zero
      // matrix, and the run went on
      {12, "TWIN_mat 1 0 0  0 0.5 0  0 0x 1", " => Error reading the TWIN law file, item: TWIN_mat\n => File twin.red, line 12\n", true},
      {11, "TWIN_mat 0.5 0 0  0 1 -  0 0 1", " => Error reading the TWIN law file, item: TWIN_mat\n => File twin.red, line 11\n", true},
      {10, "TWIN_typ x", " => Error reading the TWIN law file, item: TWIN_typ\n => File twin.red, line 10\n", true},
      {11, "TWIN_rot 0 0 1 9x0", " => Error reading the TWIN law file, item: TWIN_rot\n => File twin.red, line 11\n", true},
      // a keyword of the block spoilt by bytes past ASCII was passed over
      {12, "TWIN_m\xe9\xff" "at 1 0 0  0 0.5 0  0 0 1",
       " => Error reading the TWIN law file: the keyword 'TWIN_m<0xE9><0xFF>at' holds bytes that are no ASCII (no "
       "keyword has one)\n => File twin.red, line 12\n",
       true},
      // a keyword after the block is refused with its own line
      {14, "TWIN_end\nWAVE 0", " => Error reading the values of the keyword WAVE in the file twin.red, line 15\n", true},
  };
  const std::string base = read_file(data_dir / "jobs" / "twin.red");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const RunOutput r = run_twin_job(brtl_test::with_line(base, c.line, c.text));
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find(c.message), std::string::npos) << r.screen;
    if (c.stops) {
      EXPECT_EQ(r.screen.find("Program finished O.K."), std::string::npos);
      EXPECT_FALSE(fs::exists("twin.int") && fs::file_size("twin.int") > 0);
    } else {
      EXPECT_NE(r.screen.find("Program finished O.K."), std::string::npos);
      EXPECT_GT(fs::file_size("twin.int"), 0u);
    }
  }
  std::string job = base.substr(0, base.find("TWIN\n")) + many;
  const RunOutput r = run_twin_job(job);
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_NE(r.screen.find(" => Too many twin domains in the TWIN law: at most 24 are allowed\n => File twin.red, line 33\n"),
            std::string::npos)
      << r.screen;
  EXPECT_EQ(r.screen.find("Program finished O.K."), std::string::npos);
}

// Each output that cannot be opened (a folder of its name) or written (a
// device that takes no byte, as a full disk) is named, with status 1.
TEST(Bounds, OutputsThatCannotBeOpenedOrWrittenAreNamed) {
  for (const char* out : {"shelx.out", "shelx.int", "shelx.rej"}) {
    SCOPED_TRACE(out);
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    copy_in({"shelx.red", "shelx.hkl"});
    fs::create_directory(out);
    RunOutput r = run_trimmel({"shelx"}, "\n");
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find(std::string("File (replace): ") + out + "\n"), std::string::npos) << r.screen;
    fs::remove(out);
    if (!brtl_test::make_full_device(out)) GTEST_SKIP() << "mknod is not permitted here";
    r = run_trimmel({"shelx"}, "\n");
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find(std::string(" => Error writing file ") + out), std::string::npos) << r.screen;
  }
}

// The screen sent into a file on a full disk (a private device that takes
// no byte) ends the run with status 1; it ended with 0.
TEST(Bounds, AScreenThatCannotBeWrittenEndsWithAnErrorStatus) {
  for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
  copy_in({"shelx.red", "shelx.hkl"});
  if (!brtl_test::make_full_device("screen")) GTEST_SKIP() << "mknod is not permitted here";
  brtl_test::write_file("stdin.txt", "\n");
  EXPECT_EQ(brtl_test::spawn_and_wait({TRIMMEL_EXE, "shelx"}, "stdin.txt", "screen"), 1);
}

// Files that cannot be written (a full disk, a file-size limit) end the run
// with an error status.
TEST(Bounds, FilesThatCannotBeWrittenEndWithAnErrorStatus) {
  for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
  copy_in({"shelx.red", "shelx.hkl"});
  EXPECT_EQ(run_trimmel({"shelx"}, "\n").status, 0);
  EXPECT_EQ(brtl_test::status_under_file_size_limit({TRIMMEL_EXE, "shelx"}, "\n", 2048), 1);
}

// The program is linked statically where the build allows it; its OpenMP
// threads wait without spinning as those of every program of the suite,
// unless the user chose how they wait (the run time's own account of its
// settings, printed as it starts).
// A run stopped by a signal while it waits for its last <cr> (the
// outputs written, not yet in place) leaves the previous run's listing,
// merged reflections and rejected reflections whole, and nothing of its own.
TEST(Bounds, ASignalLeavesThePreviousOutputsWhole) {
  copy_in({"free.red", "free.hkl"});
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    for (const char* ext : {".out", ".int", ".rej"}) write_file(std::string("free") + ext, std::string("old") + ext + "\n");
    const int end = brtl_test::signal_when({TRIMMEL_EXE, "free"}, "", sig,
                                           [] { return brtl_test::file_beginning_with("free_rej-"); });
    EXPECT_EQ(end, sig);
    for (const char* ext : {".out", ".int", ".rej"})
      EXPECT_EQ(read_file(std::string("free") + ext), std::string("old") + ext + "\n") << ext;
    for (const char* work : {"free_out-", "free_int-", "free_rej-"}) EXPECT_FALSE(brtl_test::file_beginning_with(work)) << work;
  }
}

TEST(Threads, TheStaticProgramsThreadsWaitAsEveryProgramsDo) {
#ifndef BRTL_OPENMP_FROM_ARCHIVE
  GTEST_SKIP() << "the OpenMP run time is a shared library in this build";
#else
  const std::pair<const char*, const char*> cases[] = {{nullptr, "GOMP_SPINCOUNT = '0'"},
                                                       {"OMP_WAIT_POLICY=ACTIVE", "OMP_WAIT_POLICY = 'ACTIVE'"}};
  for (const auto& [user, shown] : cases) {
    std::vector<std::string> env{"OMP_DISPLAY_ENV=VERBOSE"};
    if (user) env.push_back(user);
    brtl_test::write_file("stdin.txt", "");
    brtl_test::spawn_and_wait({TRIMMEL_EXE}, "stdin.txt", "screen", env);
    const std::string screen = brtl_test::read_file("screen");
    EXPECT_NE(screen.find(shown), std::string::npos) << (user ? user : "no policy") << "\n" << screen;
  }
#endif
}

// A reflection file whose data are followed by 2 GB of zeros without a
// line end (a file grown by truncate) is refused at its first zero, in a
// memory of at most four times the file's size and 256 MB; a FIFO in its
// place is refused before it is opened, never waited on.
TEST(Inputs, ZerosAfterTheDataAndAFifoAreRefusedWithTheFile) {
  if (brtl_test::address_sanitizer) GTEST_SKIP() << "no address-space limit under the address sanitizer";
  if (!brtl_test::in_memory_limited_run()) {
    EXPECT_EQ(brtl_test::rerun_under_memory_limit(), 0);
    return;
  }
  copy_in({"free.red", "free.hkl"});
  const std::string text = read_file("free.hkl");
  ASSERT_FALSE(text.empty());
  ASSERT_EQ(text.back(), '\n');
  const long long line = std::count(text.begin(), text.end(), '\n') + 1;
  const off_t zeros = off_t{2} << 30;
  ASSERT_EQ(::truncate("free.hkl", static_cast<off_t>(text.size()) + zeros), 0);
  ASSERT_TRUE(brtl_test::limit_memory_growth(4 * (text.size() + static_cast<std::size_t>(zeros)) +
                                             (std::size_t{256} << 20)));
  RunOutput r = run_trimmel({"free"});
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_NE(r.screen.find(" => Error reading file free.hkl, line " + std::to_string(line) +
                          ": a NUL byte (not a text file)\n"),
            std::string::npos)
      << r.screen;
  fs::remove("free.hkl");
  ASSERT_EQ(::mkfifo("free.hkl", 0600), 0);
  const int limit = brtl_test::run_time_limit_seconds;
  brtl_test::run_time_limit_seconds = 60;
  r = run_trimmel({"free"});
  brtl_test::run_time_limit_seconds = limit;
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_NE(r.screen.find(" => The file free.hkl is a FIFO, not a file\n"), std::string::npos) << r.screen;
}

// A control file refused on the way (a NUL byte in a keyword line or in a
// line of the twin law, a line past the bound of a text line) stops the run
// at that line: nothing is made from the part read before it, and the
// listing, merged and rejected files of the clean run before stay whole.
TEST(Inputs, AControlFileRefusedOnTheWayStopsTheRunAtItsLine) {
  const struct {
    std::string code;
    int line;
    std::string text, message;
  } cases[] = {
      {"colint", 6, std::string("TRA\0NSF 0 1 0 1 0 0 0 0 -1", 26), "line 6: a NUL byte (not a text file)"},
      {"shelx", 2, std::string("INPFIL\0shelx.hkl", 16), "line 2: a NUL byte (not a text file)"},
      {"twin", 11, std::string("TWIN_mat 0.5 0 0\0 0 1 0  0 0 1", 30), "line 11: a NUL byte (not a text file)"},
      {"shelx", 5, "WAVE 0.71073 " + std::string(std::size_t{2} << 20, ' '), "line 5: a line longer than"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code + " line " + std::to_string(c.line));
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    const std::string data = c.code == "colint" ? "colint.col" : c.code + ".hkl";
    copy_in({c.code + ".red", data});
    ASSERT_EQ(run_trimmel({c.code}, "\n").status, 0);
    std::vector<std::string> before;
    for (const char* ext : {".out", ".int", ".rej"}) before.push_back(read_file(c.code + ext));
    write_file(c.code + ".red", brtl_test::with_line(read_file(c.code + ".red"), c.line, c.text));
    const RunOutput r = run_trimmel({c.code}, "\n");
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find("Error reading file " + c.code + ".red, " + c.message), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find("Program finished O.K."), std::string::npos) << r.screen;
    int i = 0;
    for (const char* ext : {".out", ".int", ".rej"}) EXPECT_EQ(read_file(c.code + ext), before[i++]) << ext;
  }
}

// The SHELX layouts (plain and twinned) end at their line of h = k = l = 0
// and the .col of integer indices at numor 0: a file cut before that line
// (at a line end, as a broken download leaves it) was merged as a file of
// fewer reflections without a word.  The run says so with the file and its
// last line and merges what it read; a file with its end line says nothing,
// nor does the free format, which declares no end.
TEST(Inputs, AReflectionFileWithoutItsEndLineIsSaidToBeCutShort) {
  const struct {
    const char* code;
    const char* data;
    int lines;  // kept of the file (0: all)
    const char* said;  // nullptr: nothing
  } cases[] = {
      {"shelx", "shelx.hkl", 5, "file shelx.hkl, line 5: the file ends without its end line (h = k = l = 0)"},
      {"shelx", "shelx.hkl", 0, nullptr},
      {"hklf5", "hklf5.hkl", 3, "file hklf5.hkl, line 3: the file ends without its end line (h = k = l = 0)"},
      {"hklf5", "hklf5.hkl", 0, nullptr},
      {"colint", "colint.col", 3, "file colint.col, line 3: the file ends without its end line (numor 0)"},
      {"colint", "colint.col", 0, nullptr},
      {"free", "free.hkl", 0, nullptr},  // (it ends with no line of zeros)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.lines));
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    copy_in({std::string(c.code) + ".red", c.data});
    if (c.lines > 0) {
      std::istringstream in(read_file(c.data));
      std::string kept, line;
      for (int i = 0; i < c.lines && std::getline(in, line); ++i) kept += line + "\n";
      write_file(c.data, kept);
    }
    const RunOutput r = run_trimmel({c.code}, "\n");
    EXPECT_EQ(r.status, 0) << r.screen;
    EXPECT_NE(r.screen.find("Program finished O.K."), std::string::npos) << r.screen;
    if (c.said)
      EXPECT_NE(r.screen.find(std::string(" => ") + c.said + ": it may be cut short\n"), std::string::npos) << r.screen;
    else
      EXPECT_EQ(r.screen.find("without its end line"), std::string::npos) << r.screen;
  }
}

// Values at the ends of their bounds: an epsilon of 0 (exact integer tests)
// or just below 0.5.  Each run ends with status 0 and the merged file of the
// run without the keyword.
TEST(Bounds, TheEndsOfTheEpsilonBoundAreTaken) {
  for (const std::string line : {"EPSIL 0", "EPSIL 0.49"}) {
    SCOPED_TRACE(line);
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    copy_in({"shelx.red", "shelx.hkl"});
    const RunOutput plain = run_trimmel({"shelx"}, "\n");
    ASSERT_EQ(plain.status, 0) << plain.screen;
    const std::string merged = read_file("shelx.int");
    write_file("shelx.red", read_file("shelx.red") + line + "\n");
    const RunOutput r = run_trimmel({"shelx"}, "\n");
    EXPECT_EQ(r.status, 0) << r.screen;
    EXPECT_EQ(read_file("shelx.int"), merged);
  }
}

// A keyword line with more numbers than the keyword takes: the first are
// taken and the rest is said with the file and line (they were taken
// without a word); a comment after the values is no number.
TEST(Inputs, MoreNumbersThanAKeywordTakesAreSaid) {
  const struct {
    int line;  // 8: the line is added at the end
    std::string text, warning;  // warning empty: none
  } cases[] = {
      {4, "CELL 5 6 7 90 100 90 95", " => Warning! file shelx.red, line 4: CELL takes 6 numbers; ignored: 95\n"},
      {5, "WAVE 0.71073 1.54056", " => Warning! file shelx.red, line 5: WAVE takes 1 number; ignored: 1.54056\n"},
      {7, "HKL_T 0 1", " => Warning! file shelx.red, line 7: HKL_T takes 1 number; ignored: 1\n"},
      {8, "KVEC 0 0 0 0.5", " => Warning! file shelx.red, line 8: KVEC takes 3 numbers; ignored: 0.5\n"},
      {5, "WAVE 0.71073 ! Mo K-alpha", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    copy_in({"shelx.red", "shelx.hkl"});
    const std::string red = read_file("shelx.red");
    write_file("shelx.red", c.line == 8 ? red + c.text + "\n" : brtl_test::with_line(red, c.line, c.text));
    const RunOutput r = run_trimmel({"shelx"}, "\n");
    EXPECT_EQ(r.status, 0) << r.screen;
    if (c.warning.empty())
      EXPECT_EQ(r.screen.find("Warning!"), std::string::npos) << r.screen;
    else
      EXPECT_NE(r.screen.find(c.warning), std::string::npos) << r.screen;
  }
}

// The same in the twin-law block: a type, a matrix or a rotation with more
// numbers than it takes is said with its line in the control file (they
// were taken without a word).
TEST(Inputs, MoreNumbersThanATwinLawLineTakesAreSaid) {
  const struct {
    int line;
    std::string text, warning;  // warning empty: none
  } cases[] = {
      {10, "TWIN_typ 1 2", " => Warning! file twin.red, line 10: TWIN_typ takes 1 number; ignored: 2\n"},
      {11, "TWIN_mat 0.5 0 0  0 1 0  0 0 1 7", " => Warning! file twin.red, line 11: TWIN_mat takes 9 numbers; ignored: 7\n"},
      {13, "TWIN_ubm 1 0 0 0 1 0 0 0 1 0.5 0.5\nTWIN_spg P 21/c",
       " => Warning! file twin.red, line 13: TWIN_ubm takes 9 numbers; ignored: 0.5 0.5\n"},
      {12, "TWIN_mat 1 0 0  0 0.5 0  0 0 1   ! second domain", ""},
  };
  const std::string base = read_file(data_dir / "jobs" / "twin.red");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const RunOutput r = run_twin_job(brtl_test::with_line(base, c.line, c.text));
    EXPECT_EQ(r.status, 0) << r.screen;
    if (c.warning.empty())
      EXPECT_EQ(r.screen.find("Warning!"), std::string::npos) << r.screen;
    else
      EXPECT_NE(r.screen.find(c.warning), std::string::npos) << r.screen;
  }
}

// Values of the merged file that pass the fields of their layout although
// every value read is within its bounds: sigma/(2F) of the powder-like list
// for a reflection of intensity 0 (F = 0.01) and a sigma of 5e7, and the
// domain-averaged intensity, the sum over the 24 arms of a general vector
// of P m -3 m (24 times 9e7).  Both filled their f14.4 fields with
// asterisks and the run ended on the write, with no merged file.  The
// powder list, read in free format, gives the value whole after a blank;
// the domain-averaged line, read through the format line of the file,
// gives it in exponent form in its own 14 columns.
TEST(Bounds, MergedValuesPastTheirFieldsAreWrittenWhole) {
  const std::string head = " t\nINPFILw.hkl\nOUTFILw\nCELL 5 5 5 90 90 90\nWAVE 0.71073\nHKL_T 1\nSPGR P m -3 m\n";
  const struct {
    std::string red, hkl, line;  // line: the start of the merged line looked at
    bool free_format;
    double value;  // its last real (free format) or its intensity (the file's format)
  } cases[] = {
      {head + "POWDE\n", "1 2 3 0 5e7\n2 0 0 400 20\n1 1 1 300 2\n", "   3   2   1", true, 2.5e9},
      {head + "KVEC 0.1 0.2 0.3\nDOMAI\n", "1.1 0.2 0.3 9e7 10\n0.2 1.1 0.3 8e7 10\n2 0 0 400 20\n",
       "   1   0   0    1", false, 24 * 9e7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.red);
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    write_file("w.red", c.red);
    write_file("w.hkl", c.hkl);
    const RunOutput r = run_trimmel({"w"}, "\n");
    ASSERT_EQ(r.status, 0) << r.screen;
    const std::vector<std::string> lines = lines_of(read_file("w.int"));
    ASSERT_GE(lines.size(), 3u);
    const auto it =
        std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(c.line, 0) == 0; });
    ASSERT_NE(it, lines.end()) << read_file("w.int");
    EXPECT_EQ(it->find('*'), std::string::npos) << *it;
    if (c.free_format) {
      int h[4] = {};
      double v[2] = {};
      ASSERT_EQ(brtl::fmt::read_list(*it, {std::span<int>(h, 4), std::span<double>(v, 2)}), brtl::fmt::read_ok)
          << *it;
      EXPECT_DOUBLE_EQ(v[1], c.value) << *it;
    } else {
      int h[4] = {}, one = 0;
      float v[2] = {}, a[4] = {};
      ASSERT_EQ(brtl::fmt::read(*it, lines[1], {std::span<int>(h, 4), std::span<float>(v, 2), one, std::span<float>(a, 4)}),
                brtl::fmt::read_ok)
          << *it;
      EXPECT_NEAR(v[0], c.value, 1e-6 * c.value) << *it;
      EXPECT_EQ(one, 1) << *it;
      EXPECT_NEAR(a[0], 9.44, 0.005) << *it;
    }
  }
}

namespace {

// The job's title and the head that the SXD layout copies from its
// reflection file (a title, comment lines) are text: words read like
// numbers that are not finite ("Fe at inf K NaN") reach the merged file
// with status 0 (the SXD head ended the run with status 1 and no merged
// file); a reflection value that is not finite is still refused.
TEST(Texts, TitlesAndCopiedHeadsOfNonFiniteWordsAreWrittenAsText) {
  struct Case {
    const char* what;
    std::string job, file;  // the job and the file whose line `line` becomes `text`
    int line;
    std::string text, merged_line;
  };
  const Case cases[] = {
      {"the job's title", "shelx", "shelx.red", 1, " Fe at inf K NaN", " Fe at inf K NaN"},
      {"the title of the SXD file's head", "sxd", "sxd.hkl", 1, "SXD data at inf K NaN", "SXD data at inf K NaN"},
      {"a comment of the SXD file's head", "sxd", "sxd.hkl", 2, "! Infinity of nan", "! Infinity of nan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    copy_in({c.job + ".red", c.job + ".hkl"});
    write_file(c.file, brtl_test::with_line(read_file(c.file), c.line, c.text));
    const RunOutput r = run_trimmel({c.job}, "\n");
    EXPECT_EQ(r.status, 0) << r.screen;
    EXPECT_TRUE(fs::exists(c.job + ".int"));
    if (!fs::exists(c.job + ".int")) continue;
    const std::vector<std::string> merged = lines_of(read_file(c.job + ".int"));
    EXPECT_NE(std::find(merged.begin(), merged.end(), c.merged_line), merged.end()) << read_file(c.job + ".int");
  }
}

}  // namespace
