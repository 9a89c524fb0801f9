// The option reader: every option, its errors, the final checks and the
// fields that are kept from one command line to the next.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "BRTL_QNL_Instrm_Data.h"
#include "brtl_system.h"
#include "brtl_units.h"
#include "haulier_options.h"
#include "haulier_test_util.h"

namespace {

using namespace haulier;
namespace fs = std::filesystem;
using haulier_test::write_file;

// What one call of the option reader gives back: its return value, where true means the line was
// refused, and the text it printed. The options themselves are not copied here; they stay in the
// global Run_Options, which the tests read after the call.
struct Parsed {
  bool error = false;
  std::string screen;
};

// Hands the whole line to Read_Run_Options while standard output is captured. Run_Options is not
// reset here, so fields of an earlier line can still be set. KeptFieldsOutliveTheCommandLine
// relies on that; a test that needs a fresh start must assign a new Run_Options_Type itself.
Parsed parse(const std::string& line) {
  testing::internal::CaptureStdout();
  Parsed p;
  p.error = Read_Run_Options(line);
  // Text still held by the output unit has to reach standard output before the capture ends,
  // otherwise it would be missing from this screen and could turn up in the next one.
  brtl::units::flush(brtl::units::stdout_unit);
  p.screen = testing::internal::GetCapturedStdout();
  return p;
}

struct Options : ::testing::Test {
  void SetUp() override {
    // Run_Options is global and some of its fields outlive a command line, so without this a test
    // would start with what the one before it had set.
    Run_Options = Run_Options_Type{};
    // The folders must exist because the reader's final check refuses a line whose data folder is
    // missing. The case with "nowhere" depends on no folder of that name being made here.
    fs::create_directories("data");
    fs::create_directories("my-data");
    write_file("cal.txt", "calibration\n");
    // The good file: three rows of the matrix, then the wavelength. Its 0.2 is expected in
    // ub_matrix[1][1] and its 1.5 in ub_wavelength.
    write_file("ub.raf", " 0.1 0 0\n 0 0.2 0\n 0 0 0.3\n 1.5\n");
    // Three rows and no fourth line: the matrix is taken but wave_from_file stays false.
    write_file("ub3.raf", " 1 0 0\n 0 1 0\n 0 0 1\n");
    // Words instead of numbers in the second row give the general reading error, without a line
    // number in the expected message.
    write_file("ubbad.raf", " 1 0 0\n x y z\n");
    write_file("ubnan.raf", " 0.1 0 0\n 0 nan 0\n 0 0 0.3\n");
    write_file("ubwide.raf", " 0.1 0 0\n 0 0.2 0\n 0 0 1e30\n");
    write_file("ubflat.raf", " 0.1 0 0\n 0.1 0 0\n 0 0 0.3\n");
    write_file("ubwave.raf", " 0.1 0 0\n 0 0.2 0\n 0 0 0.3\n\n inf\n");
    write_file("ubglued.raf", " 0.1 0 0\n 0 0.2 0\n 0 0 0.3\n 1.5abc\n");
  }
};

// A complete, valid line, so an error in a case built on it comes from the option appended. The
// blank at the end separates that option from the 5.
const std::string base = " -ins osprey -dir data -num 5 ";
// The separator that data_dir is expected to end with: "data/" and "data\" must both come out as
// "data" plus this one, with no second separator.
const char S = brtl::sys::path_separator;

// One command line and what must follow from it. An entry with error false may still carry a
// message, since some lines are accepted with a warning or a notice.
struct Case {
  std::string line;
  bool error;
  std::string message;  // the screen holds it; empty: nothing shown
  // Looks at the global Run_Options after the parse. It is nullptr where only the return value and
  // the screen matter, as in the refused lines.
  std::function<void(const Run_Options_Type&)> check;
};

// Runs a table of independent lines through the reader. To cover a new option, add the accepted
// forms, the limits on both sides and the refused forms; the loop at the end treats all entries
// alike.
TEST_F(Options, EveryOption) {
  const std::vector<Case> cases = {
      // instruments and their kind, case kept
      {"-INS osprey -dir data -num 5", false, "",
       [](const auto& o) {
         EXPECT_EQ(o.instrument.tstr(), "osprey");
         EXPECT_TRUE(o.powder_instrument);
         // Without -cod the file code is the instrument name as typed, so the next case expects
         // "OSPREY" in capitals.
         EXPECT_EQ(o.file_code.tstr(), "osprey");
       }},
      {"-ins OSPREY -dir data -num 5", false, "", [](const auto& o) { EXPECT_EQ(o.file_code.tstr(), "OSPREY"); }},
      {"-ins Lanner -dir data -num 5", false, "", [](const auto& o) { EXPECT_FALSE(o.powder_instrument); }},
      {"-ins buzzard -dir data -num 5", false, "", [](const auto& o) { EXPECT_FALSE(o.powder_instrument); }},
      {"-ins Unknown -dir data -num 5", false, "", [](const auto& o) { EXPECT_TRUE(o.powder_instrument); }},
      {"-ins -dir data -num 5", true, "The argument '-ins' is wrong: -ins takes the name of an instrument", nullptr},
      // numors
      {"-ins x -dir data -num 200 100", false, "",
       [](const auto& o) {
         // Two numbers are one block, and the pair is put in ascending order: 200 100 becomes 100
         // to 200.
         EXPECT_EQ(o.n_blocks, 1);
         EXPECT_EQ(o.numor_from[0], 100);
         EXPECT_EQ(o.numor_to[0], 200);
         EXPECT_EQ(o.numor_step, 1);
         EXPECT_FALSE(o.skip_multiples);
       }},
      {"-ins x -dir data -num 100 200 -3", false, "",
       [](const auto& o) {
         EXPECT_EQ(o.numor_to[0], 200);
         // The sign of a third number chooses its meaning: -3 leaves out multiples with a period
         // of 3, while the 5 of the next case is the step between numors.
         EXPECT_TRUE(o.skip_multiples);
         EXPECT_EQ(o.skip_period, 3);
       }},
      {"-ins x -dir data -num 100 110 5", false, "", [](const auto& o) { EXPECT_EQ(o.numor_step, 5); }},
      {"-ins x -dir data -num 1 5 10 20 30 40", false, "",
       [](const auto& o) {
         // Six numbers are three pairs of first and last, so the third block is 30 to 40. Three
         // numbers are first, last and step instead, and five fit neither form and are refused.
         EXPECT_EQ(o.n_blocks, 3);
         EXPECT_EQ(o.numor_from[2], 30);
         EXPECT_EQ(o.numor_to[2], 40);
         EXPECT_EQ(o.numor_step, 1);
       }},
      {"-ins x -dir data -num 1 2 3 4 5", true, "The number of blocks for Numors are wrong!", nullptr},
      {"-ins x -dir data -num 0 10", true, "Numors numbers are not valid!", nullptr},
      {"-ins x -dir data -num", true, "The argument '-num' is wrong: -num takes the numbers of the numors", nullptr},
      {"-ins x -dir data -num 1 2 3 4 5 6 7 8 9 10 11 -num 7", false, "",
       [](const auto& o) { EXPECT_EQ(o.numor_to[0], 7); }},
      // refused instead of dividing by zero or overflowing the six digits
      {"-ins x -dir data -num 100 110 0", true, "The step between numors cannot be zero!", nullptr},
      {"-ins x -dir data -num 100 110 -0", true, "The step between numors cannot be zero!", nullptr},
      {"-ins x -dir data -num 999999 1000000", true, "Numors numbers above 999999 are not valid!", nullptr},
      {"-ins x -dir data -num 999999", false, "", [](const auto& o) { EXPECT_EQ(o.numor_to[0], 999999); }},
      // folders: quotes, a dash inside quotes, either separator, the final check
      {"-ins x -dir \"my-data\" -num 5", false, "",
       [](const auto& o) { EXPECT_EQ(o.data_dir, std::string("my-data") + S); }},
      {"-ins x -dir data\\ -num 5", false, "", [](const auto& o) { EXPECT_EQ(o.data_dir, std::string("data") + S); }},
      {"-ins x -dir data/ -num 5", false, "", [](const auto& o) { EXPECT_EQ(o.data_dir, std::string("data") + S); }},
      {"-ins x -dir nowhere -num 5", true, "  The Directory nowhere/  doesn't exist!", nullptr},
      {"-ins x -num 5", true, "Directory Data for Numors for Windows System have to be written!", nullptr},
      {"-ins x -num 5 -dir", true, "  The Directory   doesn't exist!", nullptr},
      {"-dir data -num 5", true, "Instrument name was not provided!", nullptr},
      {"-ins x -dir data", true, "No numors were written!", nullptr},
      // adding
      {base + "-add", false, "",
       [](const auto& o) {
         EXPECT_TRUE(o.add_numors);
         // Without T the window stays at 0. A window that is given has a lower limit: the next
         // case expects 0.001 to be raised to 0.01, and a block size of 0 likewise becomes 1.
         EXPECT_EQ(o.add_delta_t, 0.0f);
       }},
      {base + "-add t 0.001", false, "", [](const auto& o) { EXPECT_EQ(o.add_delta_t, 0.01f); }},
      {base + "-add T 2.5", false, "", [](const auto& o) { EXPECT_EQ(o.add_delta_t, 2.5f); }},
      {base + "-add n 0", false, "", [](const auto& o) { EXPECT_EQ(o.add_block, 1); }},
      {base + "-add N 4", false, "", [](const auto& o) { EXPECT_EQ(o.add_block, 4); }},
      {base + "-add x 3", true, "The correct format for 'add' is: -add T dT  or -add N n", nullptr},
      {base + "-add T", true, "The correct format for 'add' is: -add T dT\n", nullptr},
      {base + "-add N 1 2", true, "The correct format for 'add' is: -add N n\n", nullptr},
      // files
      {base + "-cal \"cal.txt\"", false, "", [](const auto& o) { EXPECT_EQ(o.calib_file, "cal.txt"); }},
      {base + "-cal none.txt", true, "  The calibration file is not found in none.txt", nullptr},
      {base + "-mat ub.raf", false, "",
       [](const auto& o) {
         EXPECT_TRUE(o.ub_from_file);
         // Matrix and wavelength have a flag each because a file can supply the first without the
         // second.
         EXPECT_TRUE(o.wave_from_file);
         EXPECT_EQ(o.ub_matrix[1][1], 0.2f);
         EXPECT_EQ(o.ub_matrix[2][2], 0.3f);
         EXPECT_EQ(o.ub_wavelength, 1.5f);
       }},
      {base + "-mat none.raf", false, "  The UB-matrix file does not exist!, Numor UB-matrix will be used ...",
       [](const auto& o) { EXPECT_FALSE(o.ub_from_file); }},
      {base + "-mat ubbad.raf", false, "  Error reading the UB-matrix!, Numor UB-matrix will be used ...",
       [](const auto& o) { EXPECT_FALSE(o.ub_from_file); }},
      // values beyond a matrix's meaning are refused with the file and line
      {base + "-mat ubnan.raf", false,
       "  file ubnan.raf, line 2: the UB-matrix element nan is not between -10 and 10 1/A, Numor UB-matrix will be used",
       [](const auto& o) { EXPECT_FALSE(o.ub_from_file); }},
      {base + "-mat ubwide.raf", false, "  file ubwide.raf, line 3: the UB-matrix element 1e+30 is not between",
       [](const auto& o) { EXPECT_FALSE(o.ub_from_file); }},
      {base + "-mat ubflat.raf", false, "  file ubflat.raf, lines 1 to 3: the UB-matrix of determinant 0 gives no cell",
       [](const auto& o) { EXPECT_FALSE(o.ub_from_file); }},
      {base + "-mat ubwave.raf", false,
       "  file ubwave.raf, line 5: the wavelength inf is not between 0.01 and 100 A, the numor's wavelength will be used",
       [](const auto& o) {
         // A refused wavelength does not take the matrix with it: the rows read before it stay in
         // use. A refused matrix, in the cases above, leaves ub_from_file false, and the command
         // line is still accepted.
         EXPECT_TRUE(o.ub_from_file);
         EXPECT_FALSE(o.wave_from_file);
         EXPECT_EQ(o.ub_matrix[2][2], 0.3f);
       }},
      // (a wavelength with a word glued to it was passed over without a word)
      {base + "-mat ubglued.raf", false,
       "  file ubglued.raf, line 4: the wavelength '1.5abc' is no number, the numor's wavelength will be used",
       [](const auto& o) {
         EXPECT_TRUE(o.ub_from_file);
         EXPECT_FALSE(o.wave_from_file);
       }},
      {base + "-mat", false, "  The UB-matrix file does not exist!",
       [](const auto& o) { EXPECT_EQ(o.ub_file.tstr(), "ubfrom.raf"); }},
      // numbers of single-value options
      {base + "-zer 0.05", false, "", [](const auto& o) { EXPECT_FLOAT_EQ(o.zero_shift, 0.05f); }},
      {base + "-zer -0.5", true, "The argument '-zer' is wrong: -zer takes one number", nullptr},
      {base + "-zer 1 2", true, "The argument '-zer 1 2' is wrong: -zer takes one number", nullptr},
      // a shift of the two-theta scale within a full turn (1e9 failed the
      // writing of the pattern files once the whole run was done)
      {base + "-zer 360", false, "", [](const auto& o) { EXPECT_FLOAT_EQ(o.zero_shift, 360.0f); }},
      {base + "-zer 1e9", true, "The zero shift (-zer) 1e+09 is not within +-360 degrees", nullptr},
      {base + "-zer 360.5", true, "The zero shift (-zer) 360.5 is not within +-360 degrees", nullptr},
      {base + "-ang -prm -ver", false, "",
       [](const auto& o) {
         // Three options without values in a row: each must end where the next dash begins. -ver
         // is accepted too and must print nothing here.
         EXPECT_TRUE(o.cal_angles);
         EXPECT_TRUE(o.permute_alphas);
       }},
      {base + "-fmt 7", false, "",
       [](const auto& o) {
         // The flag is needed because format_code has a default of 1, so the code alone cannot
         // tell whether -fmt was typed.
         EXPECT_TRUE(o.format_given);
         EXPECT_EQ(o.format_code, 7);
       }},
      {base + "-fmt", true, "Code not valid for Output Format!", nullptr},
      {base + "-yc 2014 3", false, "",
       [](const auto& o) {
         EXPECT_EQ(o.year, 2014);
         EXPECT_EQ(o.cycle, 3);
         // Only this flag tells a usable pair. The next two cases, 1972 3 and 2014 7, are accepted
         // without error or message but leave it false, so code that uses year and cycle has to
         // test it.
         EXPECT_TRUE(o.year_cycle_valid);
       }},
      {base + "-yc 1972 3", false, "", [](const auto& o) { EXPECT_FALSE(o.year_cycle_valid); }},
      {base + "-yc 2014 7", false, "", [](const auto& o) { EXPECT_FALSE(o.year_cycle_valid); }},
      {base + "-yc 2014", true, "The argument '-yc 2014' is wrong: -yc takes two whole numbers", nullptr},
      {base + "-cod \"ymn2\"", false, "", [](const auto& o) { EXPECT_EQ(o.file_code.tstr(), "ymn2"); }},
      {base + "-cod", true, "The Codefile is empty!", nullptr},
      {base + "-nor 1000", false, "",
       [](const auto& o) {
         // -nor and -tor fill the same two fields. The sign of norm_signed keeps them apart: -nor
         // 1000 gives +1000, and -tor 60 below gives -60 while norm_value stays positive.
         EXPECT_EQ(o.norm_value, 1000.0f);
         EXPECT_EQ(o.norm_signed, 1000.0f);
       }},
      {base + "-tor 60", false, "",
       [](const auto& o) {
         EXPECT_EQ(o.norm_value, 60.0f);
         EXPECT_EQ(o.norm_signed, -60.0f);
       }},
      {base + "-nor", true, "A value for Monitor normalization should be given!", nullptr},
      {base + "-tor a", true, "A value for Monitor normalization should be given!", nullptr},
      {base + "-xmin 5", false, " => Minimum Twotheta output:    5.000 degrees",
       [](const auto& o) {
         // This option prints its value even when it is accepted, so the case has a message
         // although error is false.
         EXPECT_TRUE(o.tth_min_given);
         EXPECT_EQ(o.tth_min, 5.0f);
       }},
      {base + "-xmin -5", true, "A value for minimum two-theta should be given!", nullptr},
      {base + "-xmax 120.5", false, " => Maximum Twotheta output:  120.500 degrees",
       [](const auto& o) { EXPECT_EQ(o.tth_max, 120.5f); }},
      {base + "-xmax", true, "A value for maximum two-theta should be given!", nullptr},
      {base + "-per 31.25", false, "", [](const auto& o) { EXPECT_EQ(o.vertical_percent, 31.25f); }},
      {base + "-per", true,
       "The instruction -per needs a value for percentage of contributing vertical cells for Osprey!", nullptr},
      {base + "-lab t", false, "", [](const auto& o) { EXPECT_TRUE(o.temp_label); }},
      {base + "-lab K", true, "At the moment the only option is -label T", nullptr},
      {base + "-det 3", false, "", [](const auto& o) { EXPECT_EQ(o.detector, 3); }},
      {base + "-det", true, "Need the number of detector!", nullptr},
      {base + "-inf", false, "", [](const auto& o) { EXPECT_TRUE(o.info_only); }},
      // excluded detectors and cells, their ranges
      {base + "-dex 5 6", false, "",
       [](const auto& o) {
         // Detectors count from 1 and the array from 0: 5 and 6 are held at 4 and 5. The check of
         // index 6 would catch a shift by one. The cells of -cex follow the same rule, 17 being
         // held at 16.
         EXPECT_TRUE(o.excluded_detectors[4]);
         EXPECT_TRUE(o.excluded_detectors[5]);
         EXPECT_FALSE(o.excluded_detectors[6]);
       }},
      {base + "-dex 5", true, "The argument '-dex 5' is wrong: -dex takes two or more detector numbers", nullptr},
      {base + "-dex 1 128", false, "", [](const auto& o) { EXPECT_TRUE(o.excluded_detectors[127]); }},
      {base + "-dex 5 129", true, "The detector numbers of -dex must lie from 1 to 128!", nullptr},
      {base + "-cex 17", false, "", [](const auto& o) { EXPECT_TRUE(o.excluded_cells[16]); }},
      {base + "-cex 6400", false, "", [](const auto& o) { EXPECT_TRUE(o.excluded_cells[6399]); }},
      {base + "-cex 0", true, "The cell numbers of -cex must lie from 1 to 6400!", nullptr},
      {base + "-cex 6401", true, "The cell numbers of -cex must lie from 1 to 6400!", nullptr},
      {base + "-cex", true, "The argument '-cex' is wrong: -cex takes one or more cell numbers", nullptr},
      // a count or a numor given as a real is refused, not cut to its integer part
      {"-ins lanner -num 5001.5", true, "Numors numbers are not valid!", nullptr},
      {"-ins lanner -num 5001 5002.5", true, "Numors numbers are not valid!", nullptr},
      {base + "-fmt 1.5", true, "Code not valid for Output Format!", nullptr},
      {base + "-add N 2.5", true, "The correct format for 'add' is: -add N n", nullptr},
      {base + "-det 2.5", true, "Need the number of detector!", nullptr},
      {base + "-yc 2014.5 3", true, "The argument '-yc 2014.5 3' is wrong: -yc takes two whole numbers", nullptr},
      {base + "-dex 5 6.5", true, "The detector numbers of -dex must lie from 1 to 128!", nullptr},
      {base + "-cex 17.5", true, "The cell numbers of -cex must lie from 1 to 6400!", nullptr},
      // a word after the numbers of an option that takes them alone is
      // refused, not passed over (the numbers before it were taken)
      {base + "-zer 0.5 x", true, "The argument '-zer 0.5 x' is wrong: -zer takes one number", nullptr},
      {base + "-fmt 1 x", true, "Code not valid for Output Format!", nullptr},
      {base + "-yc 2014 3 x", true, "The argument '-yc 2014 3 x' is wrong: -yc takes two whole numbers", nullptr},
      {base + "-nor 1000 x", true, "A value for Monitor normalization should be given!", nullptr},
      {base + "-tor 60 1e99", true, "A value for Monitor normalization should be given!", nullptr},
      {base + "-xmin 5 x", true, "A value for minimum two-theta should be given!", nullptr},
      {base + "-xmax 120 deg", true, "A value for maximum two-theta should be given!", nullptr},
      {base + "-per 31.25 %", true,
       "The instruction -per needs a value for percentage of contributing vertical cells for Osprey!", nullptr},
      {base + "-det 3 junk", true, "Need the number of detector!", nullptr},
      {base + "-add T 0.5 s", true, "The correct format for 'add' is: -add T dT", nullptr},
      {base + "-add N 3 x", true, "The correct format for 'add' is: -add N n", nullptr},
      // the line as a whole
      {"osprey 5", true, "Not valid arguments on the command line", nullptr},
      {base + "-foo 12", true, " => Message Error:  Command line: -foo 12", nullptr},
      {base + "-Add -NUM 7", false, "",
       [](const auto& o) {
         // Option names are matched whatever their case, and the later -NUM 7 replaces the 5 that
         // base had given.
         EXPECT_TRUE(o.add_numors);
         EXPECT_EQ(o.numor_from[0], 7);
       }},
  };
  for (const Case& c : cases) {
    // SetUp runs once for the whole table, so the reset has to be repeated for each line;
    // otherwise a kept field such as ub_from_file would pass from one case into the next.
    Run_Options = Run_Options_Type{};
    const Parsed p = parse(c.line);
    EXPECT_EQ(p.error, c.error) << c.line << "\n" << p.screen;
    // An empty message is a demand as well: the screen must be empty, so an accepted option that
    // starts to print fails here.
    if (c.message.empty()) EXPECT_EQ(p.screen, "") << c.line;
    else EXPECT_NE(p.screen.find(c.message), std::string::npos) << c.line << "\n" << p.screen;
    // The test for null is needed because calling an empty std::function throws.
    if (c.check) c.check(Run_Options);
  }
}

TEST_F(Options, ManyPiecesRefused) {
  std::string line = base;
  // base already holds three options, and 47 more make the 50 that are still accepted. The line
  // parsed after that has 51 and must be refused.
  for (int k = 0; k < 47; ++k) line += " -ang";
  EXPECT_FALSE(parse(line).error);  // 50 pieces
  const Parsed p = parse(line + " -ang");
  EXPECT_TRUE(p.error);
  EXPECT_NE(p.screen.find("more than 50"), std::string::npos) << p.screen;
}

TEST_F(Options, FirstErrorEndsTheParse) {
  // -zer 1 2 is the first fault. Had the reader gone on, -cod would have left "late" in file_code.
  const Parsed p = parse("-ins x -dir data -num 5 -zer 1 2 -cod late");
  EXPECT_TRUE(p.error);
  EXPECT_EQ(Run_Options.file_code.tstr(), "");  // neither -cod nor the final checks ran
}

TEST_F(Options, KeptFieldsOutliveTheCommandLine) {
  // Sets the fields to values unlike their defaults, such as format 0 where the default is 1, so
  // that the checks below can tell a kept value from a reset one. ASSERT ends the test here if the
  // line is refused, since nothing after it would mean anything.
  ASSERT_FALSE(parse(base + "-zer 0.5 -per 40 -xmin 3 -xmax 90 -ang -prm -dex 1 2 -cex 9 -mat ub3.raf -add N 3 "
                            "-nor 100 -cal cal.txt -inf -lab T -det 2 -fmt 0 -yc 2014 3 -cod c")
                   .error);
  // The second line has none of the options, and Run_Options is deliberately not reset between the
  // two parses.
  ASSERT_FALSE(parse(base).error);
  const Run_Options_Type& o = Run_Options;
  // kept
  EXPECT_EQ(o.zero_shift, 0.5f);
  EXPECT_EQ(o.vertical_percent, 40.0f);
  EXPECT_TRUE(o.tth_min_given && o.tth_max_given);
  EXPECT_TRUE(o.cal_angles && o.permute_alphas);
  EXPECT_TRUE(o.excluded_detectors[0] && o.excluded_cells[8]);
  EXPECT_TRUE(o.ub_from_file);
  EXPECT_FALSE(o.wave_from_file);  // the file holds no wavelength
  // The block size is kept although add_numors is reset below, so a later -add without N does not
  // start from a fresh add_block.
  EXPECT_EQ(o.add_block, 3);
  // The two normalisation fields part here: norm_signed keeps the 100 of the first line while
  // norm_value goes back to -1.
  EXPECT_EQ(o.norm_signed, 100.0f);
  // reset
  EXPECT_FALSE(o.add_numors);
  EXPECT_EQ(o.norm_value, -1.0f);
  EXPECT_TRUE(o.calib_file.empty());
  EXPECT_FALSE(o.info_only || o.temp_label || o.format_given || o.year_cycle_valid);
  EXPECT_EQ(o.detector, 0);
  EXPECT_EQ(o.format_code, 1);
  // The "c" of the first line is gone and the instrument name fills the field again.
  EXPECT_EQ(o.file_code.tstr(), "osprey");
}

// The command is held twice, in Run_Options and in the instrument library, and one call must set
// both. Otherwise the options would show one command and the library hold another.
TEST_F(Options, UncompressCommandSetsTheLibrary) {
  Set_Uncompress_Command("gzip -dc ");
  EXPECT_EQ(Run_Options.uncompress_cmd.tstr(), "gzip -dc");
  EXPECT_EQ(BRTL_QNL_Instrm_Data::Uncompress_Command.tstr(), "gzip -dc");
  // Without an argument the default command comes back. This also leaves the library's global at
  // its default for tests that run later in the same process.
  Set_Uncompress_Command();
  EXPECT_EQ(Run_Options.uncompress_cmd.tstr(), "7z e -y -so");
  EXPECT_EQ(BRTL_QNL_Instrm_Data::Uncompress_Command.tstr(), "7z e -y -so");
}

}  // namespace
