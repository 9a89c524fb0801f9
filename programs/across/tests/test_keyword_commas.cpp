// The number rules of the keyword readers, each row run as a user runs the
// program on a real job with one line changed.  The comma rule, one row a
// reader: where a
// keyword takes one number, a number written with a decimal comma ("2,5")
// is refused with the file and line; where it takes several, a comma
// separates list-directed values and numbers past those taken ("1.5,2"
// after them) are told, the run going on.  (The readers whose words end at
// blanks only, Fennet's control file, refuse "1.5,2" as no number.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "across_run.h"
#include "brtl_test_run.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Row {
  std::string id;
  const char* exe;  // below the build folder
  bool windowed;
  std::vector<std::pair<std::string, std::string>> files;  // name -> a file below the source root
  std::string edited;                                      // the file whose line is changed
  int line;                                                // that line (1-based)
  std::string text;                                        // its new text
  std::vector<std::string> argv;
  std::string typed;  // the standard input
  std::string queue;  // the kit's queued answers (windowed programs)
  int status;
  std::string said;  // on the screen, or in the kit's transcript
  std::string also = {};  // there too, elsewhere
};

std::string source(const std::string& name) { return brtl_test::read_file(std::string(BRTL_SOURCE_ROOT) + "/" + name); }

// The row's run in a folder of its own: its status, and its screen with
// the transcript of a windowed program after it.
std::pair<int, std::string> run(const Row& r) {
  const fs::path here = fs::current_path();
  const fs::path folder = here / r.id;
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder / "home");
  for (const auto& [name, from] : r.files) {
    const std::string text = source(from);
    fs::create_directories((folder / name).parent_path());
    brtl_test::write_file((folder / name).string(), name == r.edited ? brtl_test::with_line(text, r.line, r.text) : text);
  }
  brtl_test::write_file((here / "typed.txt").string(), r.typed);
  // The run's own HOME and platform first: a program reads the first of
  // two, and the test's environment after them held the user's HOME.
  std::vector<std::string> env{"HOME=" + (folder / "home").string(), "QT_QPA_PLATFORM=offscreen"};
  const fs::path transcript = here / (r.id + ".transcript");
  if (r.windowed) {
    brtl_test::write_file((here / "queue.txt").string(), r.queue);
    fs::remove(transcript, ec);
    env.push_back("BRTL_KIT_QUEUE=" + (here / "queue.txt").string());
    env.push_back("BRTL_KIT_TRANSCRIPT=" + transcript.string());
  }
  env = across_test::with_own_environment(env);
  std::vector<std::string> argv{std::string(BRTL_BUILD_ROOT) + "/" + r.exe};
  argv.insert(argv.end(), r.argv.begin(), r.argv.end());
  fs::current_path(folder);
  const int status = brtl_test::spawn_and_wait(argv, (here / "typed.txt").string(), (here / "screen.txt").string(), env);
  fs::current_path(here);
  std::string said = brtl_test::read_file((here / "screen.txt").string());
  if (r.windowed) said += brtl_test::read_file(transcript.string());
  return {status, said};
}

const std::string comma = " is not a number here: it has a decimal comma (the decimal mark is a point, values are "
                          "separated by blanks)";

const std::vector<std::pair<std::string, std::string>> marlow_irf{
    {"in.dat", "programs/marlow/tests/data/pbso4.dat"},
    {"marlow90.ini", "programs/across/tests/data/marlow90.ini"},
    {"inst.irf", "programs/across/tests/data/neutrons.irf"}};
const std::vector<std::pair<std::string, std::string>> pelkin_irf{
    {"si.dat", "programs/pelkin/tests/data/si.dat"},
    {"pelkin04.ini", "programs/across/tests/data/pelkin04.ini"},
    {"my.irf", "programs/across/tests/data/neutrons.irf"}};
const std::vector<std::pair<std::string, std::string>> fennet_job{
    {"job.inp", "programs/fennet/tests/data/nacl_fobs.inp"}, {"nacl.fou", "programs/fennet/tests/data/nacl.fou"}};
const std::vector<std::pair<std::string, std::string>> parvel_job{
    {"job.qbf", "programs/pdf/tests/data/jobs/ni_xray.qbf"}};
const std::vector<std::pair<std::string, std::string>> trimmel_job{
    {"free.red", "programs/trimmel/tests/data/jobs/free.red"}, {"free.hkl", "programs/trimmel/tests/data/jobs/free.hkl"}};
const std::vector<std::pair<std::string, std::string>> ostrum_job{
    {"job.sat", "programs/ostrum/tests/data/rutile_half.sat"}};
const std::vector<std::pair<std::string, std::string>> tilwen_job{
    {"job.sat", "programs/tilwen/tests/data/rutile_2x2x1.sat"}};
const std::vector<std::pair<std::string, std::string>> tessor_job{
    {"job.qbf", "programs/tessor/tests/data/rutile_CIF.QBF"}};
const std::vector<std::pair<std::string, std::string>> tessor_x{{"job.x", "programs/across/tests/data/tessor_si.x"}};
const std::vector<std::pair<std::string, std::string>> tessor_m50{
    {"job.m50", "programs/across/tests/data/tessor_si.m50"}};
const std::vector<std::pair<std::string, std::string>> tessor_p4p{
    {"job.p4p", "programs/tessor/tests/data/diffrac/abc_0m.p4p"}};
const std::vector<std::pair<std::string, std::string>> gtrimmel_job{
    {"free.red", "tools/sweep/fixtures/gtrimmel/free.red"}, {"free.hkl", "tools/sweep/fixtures/gtrimmel/free.hkl"}};

const Row rows[] = {
    // Marlow's cards, whose items a comma ends: every card takes one number.
    {"marlow_card", "programs/marlow/marlow90", false, {{"in.dat", "programs/marlow/tests/data/pbso4.dat"}}, "in.dat", 36,
     "CHOICE=3,WAVE=1,5406,VOL=600.,MERIT=10,END*", {"in.dat"}, "n\n", "", 1,
     " ! KEYWORD WAVE: 1,5406" + comma + " !\n ! ERROR READING THE in.dat FILE AT LINE 36!"},
    // Marlow's and Pelkin's resolution files.
    {"marlow_irf_one", "programs/marlow/marlow90", false, marlow_irf, "inst.irf", 5, "CTHM 0,79", {"in.dat"}, "", "",
     1, " => file inst.irf, line 5: CTHM: 0,79" + comma + "\n ! ERROR READING THE inst.irf FILE AT LINE  5!"},
    {"marlow_irf_several", "programs/marlow/marlow90", false, marlow_irf, "inst.irf", 3, "WAVE 1.594 1.594 0.0 1.5,2",
     {"in.dat"}, "", "", 0, " => WARNING: file inst.irf, line 3: WAVE takes 3 numbers; ignored: 1.5,2\n"},
    {"pelkin_irf_one", "programs/pelkin/pelkin06", false, pelkin_irf, "my.irf", 4, "GEOM psd 0,5", {"si.dat"}, "", "",
     1, " => file my.irf, line 4: PSD: 0,5" + comma + "\n ! ERROR READING THE my.irf FILE AT LINE  4!"},
    {"pelkin_irf_several", "programs/pelkin/pelkin06", false, pelkin_irf, "my.irf", 3, "WAVE 1.594 1.594 0.0 1.5,2",
     {"si.dat"}, "", "", 0, " => WARNING: file my.irf, line 3: WAVE takes 3 numbers; ignored: 1.5,2\n"},
    // Fennet's control file: words end at blanks, so both are no number.
    {"fennet_one", "programs/fennet/fennet", false, fennet_job, "job.inp", 9, "scan 2,5", {"job"}, "", "", 1,
     " => In file job.inp, line 9: scan 2,5\n"},
    {"fennet_several", "programs/fennet/fennet", false, fennet_job, "job.inp", 9, "f000 100 1.5,2", {"job"}, "", "", 1,
     " => Message Error: F000 Parameters in Input File\n => In file job.inp, line 9: f000 100 1.5,2\n"},
    // The PDF programs' job file (Parvel's and Quenby's reader).
    {"parvel_one", "programs/pdf/parvel", false, parvel_job, "job.qbf", 4, "PDF_RANGE 0.5 0.01 10\nSCALE_FACTOR 2,5",
     {"job"}, "\n", "", 1,
     " => Error in file job.qbf, line 5: SCALE_FACTOR: 2,5" + comma + ". Line read as: SCALE_FACTOR 2,5\n"},
    {"parvel_several", "programs/pdf/parvel", false, parvel_job, "job.qbf", 4, "PDF_RANGE 0.5 0.01 10 1.5,2", {"job"},
     "\n", "", 0, " => Warning! file job.qbf, line 4: PDF_RANGE takes 3 numbers; ignored: 1.5,2\n"},
    // Trimmel's control file and Gtrimmel's reading of it.
    {"trimmel_one", "programs/trimmel/trimmel", false, trimmel_job, "free.red", 5, "WAVE 0,71073", {"free"}, "", "", 1,
     " => Error reading the values of the keyword WAVE in the file free.red, line 5"},
    {"trimmel_several", "programs/trimmel/trimmel", false, trimmel_job, "free.red", 5, "WAVE 0.71073 1.5,2", {"free"},
     "", "", 0, " => Warning! file free.red, line 5: WAVE takes 1 number; ignored: 1.5,2\n"},
    {"gtrimmel_one", "programs/gtrimmel/gtrimmel", true, gtrimmel_job, "free.red", 5, "WAVE 0,71073", {"free.red"}, "",
     "answer OK\nanswer OK\n", 1, "Error reading the wavelength: a word that is no number!\\n(file free.red, line 5)"},
    {"gtrimmel_several", "programs/gtrimmel/gtrimmel", true, gtrimmel_job, "free.red", 5, "WAVE 0.71073 1.5,2",
     {"free.red"}, "", "answer OK\nanswer OK\n", 0,
     "Line 5: more than 1 number: the first one is taken\\n(file free.red)"},
    // Ostrum's job.
    {"ostrum_one", "programs/ostrum/ostrum", false, ostrum_job, "job.sat", 7, "2THETA_LIST 1,2", {"job"}, "", "", 1,
     " in 2THETA_LIST in file job.sat, line 7: 1,2" + comma},
    {"ostrum_several", "programs/ostrum/ostrum", false, ostrum_job, "job.sat", 6, "CWTOL 1.5406 0.05 1.5,2", {"job"},
     "", "", 0, " => Warning! file job.sat, line 6: CWTOL takes 2 numbers; ignored: 1.5,2\n"},
    // Tilwen's job, lines of numbers in a text window.
    {"tilwen_one", "programs/tilwen/tilwen", true, tilwen_job, "job.sat", 5, "9,6205", {"job"}, "", "line \n", 1,
     "a word that is no number in file job.sat, line 5"},
    {"tilwen_several", "programs/tilwen/tilwen", true, tilwen_job, "job.sat", 3, "8 0.02 5 1 3 0 1.5,2", {"job"}, "",
     "line \n", 0, "file job.sat, line 3: the line of NOBS, Nsol, Idat, Ind & Kvt takes 6 numbers; ignored: 1.5,2"},
    // Haulier's instruction file (its words end at blanks, as Fennet's).
    {"haulier_one", "programs/haulier/haulier", false,
     {{"job.txt", "programs/across/tests/data/haulier_job.txt"},
      {"merlin/001001", "tools/sweep/fixtures/haulier/001001"},
      {"merlin/001002", "tools/sweep/fixtures/haulier/001002"}},
     "job.txt", 1, "-ins Merlin -dir merlin -num 1001 1002 -add -cod mrl -zer 2,5", {"-fil", "job.txt"}, "", "", 1,
     " => Message Error: The value of -zer: 2,5" + comma + "\n", " => In file job.txt, line 1\n"},
    // The calculator's keyword file: its words end at blanks and the value
    // of a word at its comma, so a decimal comma is refused for every
    // keyword, and a word of values joined by a comma is one argument, its
    // first value read; the run goes on with the next line.
    {"tessor_one", "programs/tessor/tessor", false, tessor_job, "job.qbf", 3, "WAVE 2,5", {"job.qbf"}, "", "", 0,
     "    ! WAVE: 2,5" + comma + ": the keyword is not taken !\n", "     >> in file job.qbf, line 3\n"},
    {"tessor_several", "programs/tessor/tessor", false, tessor_job, "job.qbf", 7,
     "ATOM  O1      O     0.30480  0.30480  0.00000     1.5,2     1.0000", {"job.qbf"}, "", "", 0,
     "    ! ATOM: 1.5,2 is one argument (values are separated by blanks): its first value, 1.5, is read and the rest "
     "of the word, ,2, is ignored !\n     >> in file job.qbf, line 7\n"},
    // The calculator's cell files of other programs (DENZO .x, JANA .m50,
    // a P4P file): their values are blank-separated words, so a decimal
    // comma is refused with the file and line whatever the count of
    // numbers, and numbers past those a line takes are told.
    {"tessor_x_one", "programs/tessor/tessor", false, tessor_x, "job.x", 4, "wavelength  0,71073", {";CELL job.x;"}, "",
     "", 0, "    !! job.x, line 4: wavelength: 0,71073" + comma + "; the file is not read !!\n"},
    {"tessor_x_cell", "programs/tessor/tessor", false, tessor_x, "job.x", 3,
     "unit cell  5,4310  5.4310  5.4310  90.000  90.000  90.000", {";CELL job.x;"}, "", "", 0,
     "    !! job.x, line 3: unit: 5,4310" + comma + "; the file is not read !!\n"},
    {"tessor_x_several", "programs/tessor/tessor", false, tessor_x, "job.x", 3,
     "unit cell  5.4310  5.4310  5.4310  90.000  90.000  90.000 1.5,2", {";CELL job.x;"}, "", "", 0,
     "    ! file job.x, line 3: unit takes 6 numbers; ignored: 1.5,2 !\n"},
    {"tessor_m50_one", "programs/tessor/tessor", false, tessor_m50, "job.m50", 4, "lambda 0,71073", {";CELL job.m50;"},
     "", "", 0, "    !! job.m50, line 4: lambda: 0,71073" + comma + "; the file is not read !!\n"},
    {"tessor_m50_several", "programs/tessor/tessor", false, tessor_m50, "job.m50", 3,
     "cell 5.4310 5.4310 5.4310 90 90 90 1.5,2", {";CELL job.m50;"}, "", "", 0,
     "    ! file job.m50, line 3: cell takes 6 numbers; ignored: 1.5,2 !\n"},
    {"tessor_p4p_cell", "programs/tessor/tessor", false, tessor_p4p, "job.p4p", 3,
     "CELL     5,4310   5.4310   5.4310  90.000  90.000  90.000   160.19", {";CELL job.p4p;"}, "", "", 0,
     "    !! job.p4p, line 3: CELL: 5,4310" + comma + "; the file is not read !!\n"},
    {"tessor_p4p_several", "programs/tessor/tessor", false, tessor_p4p, "job.p4p", 3,
     "CELL     5.4310   5.4310   5.4310  90.000  90.000  90.000   160.19 1.5,2", {";CELL job.p4p;"}, "", "", 0,
     "    ! file job.p4p, line 3: CELL takes 7 numbers; ignored: 1.5,2 !\n"},
    // The older Vireo's command file (MULTIPLY_Y 2,5) is a row of its
    // owner, here.
};

class KeywordCommas : public ::testing::TestWithParam<Row> {};

void PrintTo(const Row& r, std::ostream* os) { *os << r.id; }

TEST_P(KeywordCommas, ADecimalCommaIsRefusedWithItsLineAndNumbersPastThoseTakenAreTold) {
  const Row& r = GetParam();
  const auto [status, said] = run(r);
  EXPECT_EQ(status, r.status) << said;
  EXPECT_NE(said.find(r.said), std::string::npos) << said;
  EXPECT_NE(said.find(r.also), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(Readers, KeywordCommas, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row>& i) { return i.param.id; });

// A number of Marlow's or Pelkin's resolution file with a character pasted
// into it (a no-break or thin space, a minus sign U+2212) is refused with
// the file, line and character, and no PCR file is made: "GEOM
// psd<no-break space>0.5" wrote PSD 0.00 into Pelkin's si_1.pcr, "GEOM psd
// -0.5" with the minus sign gave Marlow a detector value of 0.5, and
// "WAVE<no-break space>1.594 ..." kept the default wavelengths in both,
// with status 0.
struct Pasted {
  int line;
  const char* text;
  const char* told;
};
const Pasted pasted[] = {
    {4, "GEOM psd\u00A00.5", "a pasted character U+00A0 (no-break space) in the numbers '<U+00A0>0.5'"},
    {4, "GEOM psd \u22120.5", "a pasted character U+2212 (minus sign) in the number '\u22120.5'"},
    {3, "WAVE\u00A01.594 1.594 0.0", "a pasted character U+00A0 (no-break space) in the numbers '<U+00A0>1.594'"},
    {3, "WAVE 1.594\u20091.594 0.0", "a pasted character U+2009 (thin space) in the numbers '1.594<U+2009>1.594'"},
};

std::vector<Row> pasted_rows() {
  std::vector<Row> out;
  for (const Pasted& c : pasted) {
    const std::string n = std::to_string(&c - pasted), line = std::to_string(c.line);
    for (const bool marlow : {true, false}) {
      const std::string irf = marlow ? "inst.irf" : "my.irf";
      out.push_back({(marlow ? "marlow_" : "pelkin_") + n, marlow ? "programs/marlow/marlow90" : "programs/pelkin/pelkin06", false,
                     marlow ? marlow_irf : pelkin_irf, irf, c.line, c.text, {marlow ? "in.dat" : "si.dat"}, "", "", 1,
                     " => file " + irf + ", line " + line + ": " + c.told + "\n ! ERROR READING THE " + irf +
                         " FILE AT LINE  " + line + "!"});
    }
  }
  return out;
}

class PastedCharacters : public ::testing::TestWithParam<Row> {};

TEST_P(PastedCharacters, ANumberOfAResolutionFileWithAPastedCharacterIsRefusedWithItsLine) {
  const Row& r = GetParam();
  const auto [status, said] = run(r);
  EXPECT_EQ(status, r.status) << said;
  EXPECT_NE(said.find(r.said), std::string::npos) << said;
  for (const char* pcr : {"in_marlow.pcr", "si_1.pcr"}) EXPECT_FALSE(fs::exists(fs::path(r.id) / pcr)) << pcr;
}

INSTANTIATE_TEST_SUITE_P(Readers, PastedCharacters, ::testing::ValuesIn(pasted_rows()),
                         [](const ::testing::TestParamInfo<Row>& i) { return i.param.id; });

}  // namespace
