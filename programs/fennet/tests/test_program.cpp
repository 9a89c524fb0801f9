// Fennet run as a user runs it: arguments, typed answers, committed control
// and reflection files; the listing, peaks file and binary map against
// golden files (dates, times and processor time masked).

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <numbers>

#include <sys/resource.h>
#include <sys/stat.h>

#include "brtl_correct_run.h"
#include "brtl_test_signal.h"
#include "fennet_test_util.h"

using namespace fennet_test;
namespace fs = std::filesystem;

namespace {

bool exists(const std::string& f) { return fs::exists(f); }

// The control file with lines added before its "end".
std::string with_lines(const std::string& control, const std::string& extra) {
  std::string s = control;
  return s.insert(s.rfind("end\n"), extra);
}

void expect_exports(const std::string& code, bool present) {
  for (const char* ext : {".vts", ".pdb", ".pgrid"}) EXPECT_EQ(exists(code + ext), present) << code << ext;
}

}  // namespace

TEST(FennetProgram, ListingAndPeaksFileOfRutileMatchTheGoldenFiles) {
  copy_data("rutile.fou");
  copy_data("rutile_listing.inp");
  const RunOutput run = run_fennet({"rutile_listing"});
  EXPECT_EQ(run.status, 0) << run.screen;
  EXPECT_EQ(masked(read_file("rutile_listing.fout")), read_file(data_file("rutile_listing.fout.golden")));
  EXPECT_EQ(read_file("rutile_listing.pks"), read_file(data_file("rutile_listing.pks.golden")));
  expect_exports("rutile_listing", true);
  EXPECT_FALSE(exists("rutile_listing.bin"));
}

TEST(FennetProgram, BinaryMapOfOneReflectionInP1) {
  copy_data("p1.inp");
  copy_data("p1.fou");
  const RunOutput run = run_fennet({"p1"});
  ASSERT_EQ(run.status, 0) << run.screen;
  const std::string bytes = read_file("p1.bin");
  EXPECT_EQ(bytes, read_file(data_file("p1.bin.golden")));
  // P 1: one lattice vector, one operator, no Wyckoff orbit.
  const std::size_t sg_block = 168 + 12 + 159 + 98 + 24 + 4;
  EXPECT_EQ(bytes.size(), 80 + 5 + 298 + sg_block + 4 + 600 + 36 + 4 + 12 + 8 + 4 + 12 + 4 + 12 + 8 + 24 + 12 + 8 +
                              2048);
  EXPECT_EQ(bytes.substr(80, 5), "04.06");
  const Binary_Map m = read_binary_map("p1.bin");
  EXPECT_EQ(m.title.substr(0, 17), "one cosine wave  ");
  EXPECT_FLOAT_EQ(m.cell[0], 4.0f);
  EXPECT_FLOAT_EQ(m.volume, 100.0f);
  EXPECT_EQ(m.sg_number, 1);
  EXPECT_EQ(m.atom_count, 0);
  EXPECT_EQ(m.input_file.substr(0, 7), "p1.inp ");
  EXPECT_EQ(m.bin_file.substr(0, 7), "p1.bin ");
  EXPECT_EQ(m.hkl_file.substr(0, 7), "p1.fou ");
  EXPECT_EQ(m.columns[6], 6);
  EXPECT_EQ(m.fourier_type, 1);
  EXPECT_EQ(m.npeaks, 0);
  EXPECT_EQ(m.grid[0], 8);
  EXPECT_FLOAT_EQ(m.steps[2], 0.125f);
  EXPECT_FLOAT_EQ(m.limits[5], 1.0f);
  EXPECT_EQ(m.merged_count, -1);
  // 2 |F| / V cos(2 pi x), the same on every row along b and c.
  for (int p = 0; p < 512; ++p)
    EXPECT_NEAR(m.rho[static_cast<std::size_t>(p)], 0.2 * std::cos(2 * std::numbers::pi * (p % 8) / 8.0), 1e-6);
  EXPECT_NEAR(m.rho_max, 0.2f, 1e-6);
}

TEST(FennetProgram, BinaryMapAfterAPeakSearchEndsWithAtomsAndPeaks) {
  copy_data("rutile.fou");
  write_file("with_peaks.inp", with_lines(read_file(data_file("rutile_listing.inp")), "file bin\n"));
  ASSERT_EQ(run_fennet({"with_peaks"}).status, 0);
  const Binary_Map m = read_binary_map("with_peaks.bin");
  EXPECT_EQ(m.npeaks, 3);
  EXPECT_EQ(m.atom_count, 2);
  // The two peaks on atoms merge with them; the third is new.
  ASSERT_EQ(m.merged_count, 3);
  EXPECT_EQ(m.merged_labels[2].substr(0, 5), "Pk_3 ");
  EXPECT_EQ(m.sg_number, 136);
  EXPECT_EQ(m.multiplicity, 16);
}

TEST(FennetProgram, FileNamesFromTheArguments) {
  struct Case {
    std::vector<std::string> args;
    std::string control, listing, code;
  };
  const Case cases[] = {
      {{"job"}, "job.inp", "job.fout", "job"},
      {{"job.inp", "out"}, "job.inp", "out.fout", "job"},
      {{"job.inp", "out.lst"}, "job.inp", "out.lst", "job"},
      {{"my.data.inp"}, "my.data.inp", "my.data.fout", "my.data"},  // the code ends at the last full stop
      {{"./dot.inp"}, "dot.inp", "dot.fout", "dot"},
      {{"maps.v2/x.inp"}, "maps.v2/x.inp", "maps.v2/x.fout", "maps.v2/x"},
  };
  fs::create_directory("maps.v2");
  const std::string control = with_lines(read_file(data_file("p1.inp")), "scan 2\n");
  for (const auto& c : cases) {
    write_file(c.control, control);
    write_file(c.code + ".fou", read_file(data_file("p1.fou")));
    const RunOutput run = run_fennet(c.args);
    EXPECT_EQ(run.status, 0) << c.args[0] << run.screen;
    EXPECT_TRUE(exists(c.listing)) << c.args[0];
    EXPECT_TRUE(exists(c.code + ".pks")) << c.args[0];
    EXPECT_TRUE(exists(c.code + ".bin")) << c.args[0];
    expect_exports(c.code, true);
  }
  // No file named by an extension alone was made.
  for (const char* f : {".fout", ".vts", ".pdb", ".bin", "maps.fout"}) EXPECT_FALSE(exists(f)) << f;
}

TEST(FennetProgram, ControlFileErrorGivesTheErrorListingAndNoMapOrPeaks) {
  copy_data("rutile.fou");
  copy_data("bad_cell.inp");
  const RunOutput run = run_fennet({"bad_cell"});
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(masked(read_file("bad_cell.fout")), read_file(data_file("bad_cell.fout.golden")));
  EXPECT_FALSE(exists("bad_cell.bin"));
  EXPECT_FALSE(exists("bad_cell.pks"));
  // A run that never read its inputs whole has no crystal to export.
  expect_exports("bad_cell", false);
}

// The exports of a run that ends in error come where there were none, and
// never take the place of the whole exports of the run before.
TEST(FennetProgram, ARunEndingInErrorKeepsThePreviousExportsWhole) {
  for (const char* f : {"nacl.fou", "nacl_fobs.inp"}) copy_data(f);
  ASSERT_EQ(run_fennet({"nacl_fobs"}).status, 0);
  const char* exts[] = {".vts", ".pdb", ".pgrid"};
  std::vector<std::string> before;
  for (const char* ext : exts) before.push_back(read_file(std::string("nacl_fobs") + ext));
  write_file("nacl_fobs.inp",
             brtl_test::with_line(read_file("nacl_fobs.inp"), 3, "cell 5.6393 nan 5.6393 90 90 90"));
  const RunOutput run = run_fennet({"nacl_fobs"});
  EXPECT_NE(run.status, 0);
  for (std::size_t i = 0; i < std::size(exts); ++i) {
    const std::string name = std::string("nacl_fobs") + exts[i];
    EXPECT_EQ(read_file(name), before[i]) << name;
  }
  // The control file was refused before the reflections were read.
  EXPECT_NE(run.screen.find("The run ended in error before its inputs were read: no export is written"),
            std::string::npos)
      << run.screen;
}

namespace {

// Fennet with the arguments in the test's folder, its address space limited
// to `bytes` (a machine short of memory): its status and screen.
RunOutput run_fennet_with_memory(const std::vector<std::string>& args, rlim_t bytes) {
  std::vector<std::string> argv{FENNET_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  return brtl_test::run_prepared(argv, [bytes] {
    const rlimit lim{bytes, bytes};
    return ::setrlimit(RLIMIT_AS, &lim) == 0;
  });
}

}  // namespace

// The README's job on a grid of 512^3 (within the bounds: the cell doubled,
// so that its steps are of 0.022 A) on a machine of 1 GB: the work array of the transform cannot be had, which is said, and
// the run ends in error without an export (it wrote a .pgrid of 0.5 GB and
// a .vts of 2.1 GB of zero densities); the exports of a run before stay as
// they were.
TEST(FennetProgram, ARunOutOfMemoryWritesNoExports) {
  if (brtl_test::address_sanitizer) GTEST_SKIP() << "no address-space limit holds under the address sanitizer";
  for (const char* f : {"nacl.fou", "nacl_fobs.inp"}) copy_data(f);
  const std::string big = brtl_test::with_line(
      brtl_test::with_line(read_file("nacl_fobs.inp"), 6, "grid 512 512 512"), 3, "cell 11.2786 11.2786 11.2786 90 90 90");
  write_file("big.inp", big);
  write_file("big.fou", read_file("nacl.fou"));
  write_file("big.inp", brtl_test::with_line(big, 7, "file fou big.fou"));
  ASSERT_EQ(run_fennet({"nacl_fobs"}).status, 0);
  const char* exts[] = {".vts", ".pdb", ".pgrid"};
  std::vector<std::string> before;
  for (const char* ext : exts) before.push_back(read_file(std::string("nacl_fobs") + ext));
  write_file("nacl_fobs.inp", big);
  for (const std::string code : {"nacl_fobs", "big"}) {
    SCOPED_TRACE(code);
    const RunOutput run = run_fennet_with_memory({code}, rlim_t{1} << 30);
    EXPECT_EQ(run.status, 1) << run.screen;
    EXPECT_NE(run.screen.find("Allocating memory for"), std::string::npos) << run.screen;
    EXPECT_NE(run.screen.find("The map could not be computed: no export is written"), std::string::npos) << run.screen;
    for (std::size_t i = 0; i < std::size(exts); ++i) {
      const std::string name = code + exts[i];
      if (code == "nacl_fobs")
        EXPECT_EQ(read_file(name), before[i]) << name;
      else
        EXPECT_FALSE(exists(name)) << name;
    }
    if (code == "big") EXPECT_FALSE(exists("big.bin"));
  }
}

TEST(FennetProgram, ConsoleErrorsOfTheCommandLineAndTheControlFile) {
  // A control file that does not exist: no listing and no export (a
  // crystal of zeros named as a result).
  RunOutput run = run_fennet({"absent"});
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.screen.find(" => Message Error: Input Control File does not exist: absent.inp\n"), std::string::npos);
  EXPECT_NE(run.screen.find("       Fennet Program finished in Error\n"), std::string::npos);
  EXPECT_FALSE(exists("absent.fout"));
  expect_exports("absent", false);
  // Three arguments: no name, so no exports.
  run = run_fennet({"a", "b", "c"});
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.screen.find(" => Message Error: Wrong arguments in command line\n"), std::string::npos);
  EXPECT_FALSE(exists(".vts"));
  EXPECT_FALSE(exists("a.vts"));
}

// A name is never cut: a control line past its 80 characters (a file name
// given there) is refused with its line, and a name made from the control
// file's (its listing .fout) past the 150 characters the binary map keeps
// of a name is refused with its length.
TEST(FennetProgram, NamesPastTheirBoundAreRefusedNotCut) {
  copy_data("p1.fou");
  const std::string long_name = std::string(147, 'f') + ".fou";
  std::string job = read_file(data_file("p1.inp"));
  job.replace(job.find("file fou"), 8, "file fou " + long_name);
  write_file("p1.inp", job);
  RunOutput run = run_fennet({"p1"});
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.screen.find("The line holds 160 characters, more than the 80 of a control line"), std::string::npos)
      << run.screen;
  EXPECT_NE(run.screen.find("In file p1.inp, line 7: file fou ffff"), std::string::npos) << run.screen;
  const std::string code(146, 'b');
  write_file(code + ".inp", read_file(data_file("p1.inp")));
  run = run_fennet({code});
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.screen.find("The name " + code + ".fout made from the control file's has 151 characters"),
            std::string::npos)
      << run.screen;
  EXPECT_FALSE(exists(code + ".fou"));
  EXPECT_FALSE(exists(code + ".bin"));
}

TEST(FennetProgram, PromptsWithoutArguments) {
  copy_data("p1.inp");
  copy_data("p1.fou");
  // Both names typed.
  RunOutput run = run_fennet({}, "p1\nresult\n");
  EXPECT_EQ(run.status, 0) << run.screen;
  EXPECT_EQ(run.screen.find(" !****  FENNET MAPS CALCULATION PROGRAM"), 79u);  // after the first banner line
  EXPECT_NE(run.screen.find(" Input Data File (.inp):  Output Data File (.out): "), std::string::npos);
  EXPECT_TRUE(exists("result.fout"));
  EXPECT_TRUE(exists("p1.bin"));
  // The end of input at the second prompt is a blank answer.
  fs::remove("p1.vts");
  run = run_fennet({}, "p1\n");
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.screen.find("Fennet Program finished in Error"), std::string::npos);
  EXPECT_FALSE(exists("p1.vts"));
  run = run_fennet({}, "");
  EXPECT_NE(run.status, 0);
}

TEST(FennetProgram, StepFailuresEndInErrorWithoutAPartMap) {
  copy_data("p1.fou");
  const std::string base = read_file(data_file("p1.inp"));
  struct Case {
    std::string extra, message;
    bool in_listing;
  };
  const Case cases[] = {
      {"scan 0\n", " => Message Error: Number of peaks to found is zero\n", true},
      {"grid 2097152 8 8\n", " => Message Error: Grid dimensions beyond the limits of the FFT", true},
      {"file bin no_such_folder/map\n",
       " => Message Error: Opening the Binary File: no_such_folder/map.bin: No such file or directory\n", true},
      {"scan 2\n", " => Message Error: Opening the Peaks Information File: p1.pks\n", false},
  };
  for (const auto& c : cases) {
    write_file("p1.inp", with_lines(base, c.extra));
    if (!c.in_listing) fs::create_directory("p1.pks");  // the peaks file cannot be made
    const RunOutput run = run_fennet({"p1"});
    EXPECT_NE(run.status, 0) << c.extra;
    const std::string where = c.in_listing ? read_file("p1.fout") : run.screen;
    EXPECT_NE(where.find(c.message), std::string::npos) << c.extra << where;
    EXPECT_NE(read_file("p1.fout").find("Fennet Program finished in Error"), std::string::npos);
    EXPECT_FALSE(exists("p1.bin")) << c.extra;
    for (const auto& e : fs::directory_iterator("."))
      EXPECT_EQ(e.path().filename().string().rfind("p1_bin-", 0), std::string::npos) << e.path();
    fs::remove_all("p1.pks");
  }
}

// One line of a fixture changed, as a damaged or mistyped file has it: the
// run is refused with the fault and its file and line, ends in error and
// writes no map (the exports come from the state without one).
TEST(FennetProgram, ValuesOutOfBoundsAreRefusedWithTheirFileAndLine) {
  struct Case {
    std::string file;
    int line;  // the line replaced; 0 adds it before "end"
    std::string text, message, where;
  };
  const Case cases[] = {
      {"nacl.fou", 25, "   1   7   65536     12.0860     12.0860   180.000",
       "Reflection beyond sin(theta)/lambda = 5 (d below 0.1 A)", "In file nacl.fou, line 25"},
      {"nacl.fou", 25, "   1   7   2147483647     12.0860     12.0860   180.000", "Reflection index beyond +-1048576",
       "In file nacl.fou, line 25"},
      {"nacl.fou", 25, "   1   7   -2147483648     12.0860     12.0860   180.000",
       "Reflection index beyond +-1048576", "In file nacl.fou, line 25"},
      {"nacl.fou", 25, "   1   7   5     1e39     12.0860   180.000", "Reflection value not finite",
       "In file nacl.fou, line 25"},
      {"nacl_fobs.inp", 6, "grid 100000 32 32", "Grid of 100000 points along a cell edge of 5.6393 A",
       "In file nacl_fobs.inp, line 6"},
      {"nacl_fobs.inp", 6, "grid 32 -1 32", "Grid dimensions beyond the limits of the FFT",
       "In file nacl_fobs.inp, line 6"},
      {"nacl_fobs.inp", 3, "cell 4.593 -1e30 2.959 90 90 90", "Cell Parameters in Input File: cell edge -1e+30 is not a length",
       "In file nacl_fobs.inp, line 3"},
      {"nacl_fobs.inp", 3, "cell 5.6393 5.6393 0 90 90 90", "Cell Parameters in Input File: cell edge 0 is not a length",
       "In file nacl_fobs.inp, line 3"},
      {"nacl_fobs.inp", 3, "cell 5.6393 5.6393 5.6393 90 180 90", "Cell Parameters in Input File: cell angle 180 is not between 0 and 180",
       "In file nacl_fobs.inp, line 3"},
      {"nacl_fobs.inp", 0, "atom Na 2147483647 0 0", "Coordinates of the atom are beyond +-1000",
       "In file nacl_fobs.inp, line 10"},
      {"nacl_fobs.inp", 0, "list dist 1 1e30", "In List Dist values: distances beyond 100 A",
       "In file nacl_fobs.inp, line 10"},
      // A distance that is not a number does not leave the default limits.
      {"nacl_fobs.inp", 0, "list dist nan 2.0", "In List Dist values: distances beyond 100 A or not finite",
       "In file nacl_fobs.inp, line 10"},
      // A limit that no reflection lies within: the map of no Fourier term
      // was written with status 0.
      {"nacl_fobs.inp", 0, "refl smax -1", "A limit of sin(theta)/lambda -1 is not above 0 and at most 5",
       "In file nacl_fobs.inp, line 10"},
      {"nacl_fobs.inp", 0, "refl sran 0.2 1e30", "A limit of sin(theta)/lambda 1e+30 is not from 0 to 5",
       "In file nacl_fobs.inp, line 10"},
      {"nacl.fou", 25, "   1   7   5     12.0860     12.0860   inf", "Reflection value not finite",
       "In file nacl.fou, line 25"},
      {"nacl.fou", 25, "   1   7   5     12.0860     12.0860   nan", "Reflection value not finite",
       "In file nacl.fou, line 25"},
      {"nacl.fou", 25, "   1   7   5     1e30     12.0860   180.000", "Reflection amplitude, sigma or A, B beyond 1e10",
       "In file nacl.fou, line 25"},
      {"nacl_fobs.inp", 0, "f000 0 1e30", "F000 Parameters in Input File", "In file nacl_fobs.inp, line 10"},
      {"nacl_fobs.inp", 0, "f000 1e30", "F000 Parameters in Input File", "In file nacl_fobs.inp, line 10"},
      // A tab inside a word: an atom's x was taken into its name and y, z
      // and the occupancy became x, y, z; a reflection whose numbers were
      // parted by tabs was passed over as a short line.
      {"nacl_fobs.inp", 0, "atom Na1\t0.1 0.2 0.3 0.4", "a tab in 'Na1<TAB>0.1' (a tab does not separate words here)",
       "In file nacl_fobs.inp, line 10"},
      // The same with a no-break space pasted for the blank.
      {"nacl_fobs.inp", 0, "atom Na1\xC2\xA0" "0.1 0.2 0.3 0.4",
       "The name of the atom 'Na1<U+00A0>0.1' holds a number: a pasted character U+00A0 (no-break space) in the "
       "numbers '<U+00A0>0.1'",
       "In file nacl_fobs.inp, line 10"},
      {"nacl.fou", 25, "   1\t7\t5     12.0860     12.0860   180.000", "a tab in '1<TAB>7<TAB>5'",
       "In file nacl.fou, line 25"},
      // A reflection line short of the job's columns after the first
      // reflection: a line cut before its phase was used with phase 0, one
      // of four numbers passed over as a heading.
      {"nacl.fou", 57, "   5   7   7    9.2181    9.2181",
       "Reflection line of 5 numbers, fewer than the 6 columns the job reads (a file cut short inside its last line?)",
       "In file nacl.fou, line 57"},
      {"nacl.fou", 25, "   1   7   5     12.0860", "Reflection line of 4 numbers, fewer than the 6 columns",
       "In file nacl.fou, line 25"},
  };
  for (const auto& c : cases) {
    for (const char* f : {"nacl.fou", "nacl_fobs.inp"}) copy_data(f);
    const std::string text = read_file(c.file);
    write_file(c.file, c.line == 0 ? with_lines(text, c.text + "\n") : brtl_test::with_line(text, c.line, c.text));
    const RunOutput run = run_fennet({"nacl_fobs"});
    EXPECT_NE(run.status, 0) << c.text;
    const std::string listing = read_file("nacl_fobs.fout");
    EXPECT_NE(listing.find(" => Message Error: " + c.message), std::string::npos) << c.text << "\n" << listing;
    EXPECT_NE(listing.find(" => " + c.where), std::string::npos) << c.text << "\n" << listing;
    EXPECT_NE(run.screen.find(" => " + c.where), std::string::npos) << c.text << "\n" << run.screen;
    EXPECT_NE(listing.find("Fennet Program finished in Error"), std::string::npos) << c.text;
    EXPECT_EQ(listing.find("Modifying your Grid"), std::string::npos) << c.text;
    EXPECT_FALSE(exists("nacl_fobs.bin")) << c.text;
    // Refused before the inputs were read whole: no crystal to export.
    expect_exports("nacl_fobs", false);
    for (const char* ext : {".fout", ".vts", ".pdb", ".pgrid"}) fs::remove(std::string("nacl_fobs") + ext);
  }
}

// A run refused after its listing is open says why on the screen too, with
// the file and line, and keeps the same lines in its listing (such runs
// ended with status 1 and not a word where they were started).
TEST(FennetProgram, RefusalsAreToldOnTheScreenWithTheirFileAndLine) {
  struct Case {
    std::string file;
    int line;  // the line replaced; 0 adds it before "end", -1 replaces the whole file
    std::string text, message, where;
  };
  const std::string inp = "nacl_fobs.inp", fou = "nacl.fou";
  const Case cases[] = {
      {inp, 0, "list dist nan 4.0", "In List Dist values: distances beyond 100 A or not finite",
       "In file nacl_fobs.inp, line 10: list dist nan 4.0"},
      {inp, 6, "grid 16 16 16,593", "In Grid values", "In file nacl_fobs.inp, line 6: grid 16 16 16,593"},
      {inp, 2, "title\tNaCl,\tstructure", "a tab in 'title<TAB>NaCl,<TAB>structure'", "In file nacl_fobs.inp, line 2"},
      {inp, 3, "cell 1e30 5.6393 5.6393 90 90 90", "Cell Parameters in Input File: cell edge 1e+30",
       "In file nacl_fobs.inp, line 3"},
      {inp, -1, "", "You must provide cell parameters", "In file nacl_fobs.inp\n"},
      {inp, -1, "cell 5.6393 5.6393 5.6393 90 90 90\nspgr F m -3 m\nend\n",
       "You need give the type of Fourier synthesis", "In file nacl_fobs.inp\n"},
      {fou, 5, "   0   4x   4     46.3095     46.3095     0.000", "'4x' is not a number", "In file nacl.fou, line 5"},
      {fou, 2, "   0   2   +-1     72.8992     72.8992     0.000", "'+-1' is not a number", "In file nacl.fou, line 2"},
      // A sign or a point alone in the place of a number was read as 0:
      // the reflection became another one (0 - 2 was 0 0 2) or lost its
      // amplitude, and the map and its peaks changed without a word.
      {fou, 2, "   0   -   2     72.8992     72.8992     0.000", "'-' is not a number", "In file nacl.fou, line 2"},
      {fou, 6, "   0   6   0     .     44.2138     0.000",
       "Reflection value not finite or beyond the range of a number", "In file nacl.fou, line 6"},
      {fou, 7, "   0   6   2     42.3521     42.3521     -.",
       "Reflection value not finite or beyond the range of a number", "In file nacl.fou, line 7"},
      {fou, 3, "1.0D+03   4   0     59.2148     59.2148     0.000",
       "'1.0D+03' is not a number here: its exponent letter is E (1.0E+03)",
       "In file nacl.fou, line 3"},
      {fou, 8, "   0   6   4     37.7603     2147483648     0.000",
       "Reflection value not finite or beyond the range of a number", "In file nacl.fou, line 8"},
      {fou, 4, "   0   4   2     54.9\xe9" "06     54.9306     0.000",
       "Reflection value not finite or beyond the range of a number", "In file nacl.fou, line 4"},
      {fou, -1, "1 2\n1 2\n1 2\n1 2\n", "In the Reflections File...", "In file nacl.fou, line 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    for (const char* f : {"nacl.fou", "nacl_fobs.inp"}) copy_data(f);
    const std::string text = read_file(c.file);
    write_file(c.file, c.line == -1  ? c.text
                       : c.line == 0 ? with_lines(text, c.text + "\n")
                                     : brtl_test::with_line(text, c.line, c.text));
    const RunOutput run = run_fennet({"nacl_fobs"});
    EXPECT_EQ(run.status, 1);
    const std::string listing = read_file("nacl_fobs.fout");
    for (const std::string& said : {" => Message Error: " + c.message, " => " + c.where}) {
      EXPECT_NE(run.screen.find(said), std::string::npos) << said << "\n" << run.screen;
      EXPECT_NE(listing.find(said), std::string::npos) << said << "\n" << listing;
    }
    EXPECT_NE(listing.find("Fennet Program finished in Error"), std::string::npos);
    for (const char* ext : {".fout", ".vts", ".pdb", ".pgrid"}) fs::remove(std::string("nacl_fobs") + ext);
  }
  // A NUL byte in the reflection file: the reader's own message.
  copy_data("nacl_fobs.inp");
  write_file("nacl.fou", std::string("   0   2   0     85.3967     85.3967     0.000\n   0   2\0   2     72.8992\n", 73));
  const RunOutput run = run_fennet({"nacl_fobs"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.screen.find(" => Error reading file nacl.fou, line 2: a NUL byte"), std::string::npos) << run.screen;
}

// A reflection file named by a FIFO, a folder or a link that loops, or a
// maximum-entropy file named by a dangling link, is refused as what it is,
// on the screen, never waited on (the FIFO was read as a file without lines).
TEST(FennetProgram, InputsThatAreNoFilesAreRefusedAsWhatTheyAre) {
  const int limit = brtl_test::run_time_limit_seconds;
  brtl_test::run_time_limit_seconds = 60;
  struct Case {
    std::string job, says;
  };
  const Case cases[] = {
      {"file fou pipe.fou", "Opening the HKL - F's Data File: pipe.fou (The file pipe.fou is a FIFO, not a file)"},
      {"file fou folder.fou", "Opening the HKL - F's Data File: folder.fou (The file folder.fou is a folder, not a file)"},
      {"file fou loop.fou", "Opening the HKL - F's Data File: loop.fou (The file loop.fou is a link that loops)"},
      {"file atom folder.fou", "Opening the ATM Data File: folder.fou (The file folder.fou is a folder, not a file)"},
      {"four fobs mem gone.den", "The file gone.den is a link to a file that does not exist"},
  };
  ASSERT_EQ(::mkfifo("pipe.fou", 0600), 0);
  fs::create_directory("folder.fou");
  fs::create_symlink("loop.fou", "loop.fou");
  fs::create_symlink("no_such.den", "gone.den");
  copy_data("nacl.fou");
  const std::string base = read_file(data_file("nacl_fobs.inp"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.job);
    write_file("nacl_fobs.inp", with_lines(base, c.job + "\n"));
    const RunOutput run = run_fennet({"nacl_fobs"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.screen.find(" => Message Error: " + c.says + "\n"), std::string::npos) << run.screen;
    EXPECT_NE(run.screen.find(" => In file nacl_fobs.inp, line 10: " + c.job + "\n"), std::string::npos) << run.screen;
  }
  brtl_test::run_time_limit_seconds = limit;
}

// A strong structure factor (well inside the bound of 1e10) gives densities
// of thousands and more: every peak line of the .pks keeps six words, the
// density read back whole (it touched the occupancy at -3343.4502 and was
// written as asterisks at 300000).
TEST(FennetProgram, PeakDensitiesOfAStrongMapKeepTheirFields) {
  copy_data("nacl_fobs.inp");
  const std::string fou = read_file(data_file("nacl.fou"));
  for (const char* f : {"100000.0000", "9000000.0000"}) {
    SCOPED_TRACE(f);
    write_file("nacl.fou", brtl_test::with_line(fou, 1, std::string("   0   2   0  ") + f + "  " + f + "     0.000"));
    const RunOutput r = run_fennet({"nacl_fobs"});
    ASSERT_EQ(r.status, 0) << r.screen;
    const std::string pks = read_file("nacl_fobs.pks");
    EXPECT_EQ(pks.find('*'), std::string::npos) << pks;
    int peaks = 0;
    std::istringstream in(pks);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("       Pk_", 0) != 0) continue;
      std::istringstream words(line);
      std::vector<std::string> w;
      for (std::string x; words >> x;) w.push_back(x);
      ASSERT_EQ(w.size(), 6u) << line;
      EXPECT_GT(std::fabs(std::stod(w[5])), 1000.0) << line;
      ++peaks;
    }
    EXPECT_EQ(peaks, 3);
  }
}

// An output that cannot be opened (a folder of its name) is named; one that
// takes no byte (a device, as a full disk) ends with status 1.
TEST(FennetProgram, OutputsThatCannotBeOpenedOrWritten) {
  // (the exports that could not be created were passed over, status 0)
  for (const std::string out : {"rutile_listing.pks", "rutile_listing.fout", "rutile_listing.vts", "rutile_listing.pgrid"}) {
    SCOPED_TRACE(out);
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    for (const char* f : {"rutile_listing.inp", "rutile.fou"}) copy_data(f);
    fs::create_directory(out);
    RunOutput r = run_fennet({"rutile_listing"});
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find(out), std::string::npos) << r.screen;
    fs::remove(out);
    if (!brtl_test::make_full_device(out)) GTEST_SKIP() << "mknod is not permitted here";
    r = run_fennet({"rutile_listing"});
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find(" => Error writing file " + out), std::string::npos) << r.screen;
  }
}

// A binary map whose name is a device that takes no byte: written into it
// (it was renamed over it, status 0), the run ends in error, the device
// stays.
TEST(FennetProgram, ABinaryMapOnAFullDevice) {
  for (const char* f : {"nacl_fobs.inp", "nacl.fou"}) copy_data(f);
  if (!brtl_test::make_full_device("nacl_fobs.bin")) GTEST_SKIP() << "mknod is not permitted here";
  const RunOutput r = run_fennet({"nacl_fobs"});
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_TRUE(fs::is_character_file("nacl_fobs.bin"));
}

// Files that cannot be written (a full disk, a file-size limit) end the run
// with an error status.
TEST(FennetProgram, FilesThatCannotBeWrittenEndWithAnErrorStatus) {
  for (const char* f : {"rutile_listing.inp", "rutile.fou"}) copy_data(f);
  EXPECT_EQ(run_fennet({"rutile_listing"}).status, 0);
  EXPECT_EQ(brtl_test::status_under_file_size_limit({FENNET_EXE, "rutile_listing"}, "", 2048), 1);
}

// Every file the control file names as an input (the control file itself,
// the reflections, an atom file, a maximum-entropy density), when it is a
// FIFO, a folder, a link that loops or one to nothing, is refused before it
// is opened: said as what it is on the console (and in the listing once it
// is open), status 1, never a wait for a writer.
TEST(FennetProgram, InputsThatAreNoFilesAreRefusedOnTheConsole) {
  const std::string head = "titl one cosine wave\ncell 4 5 5 90 90 90\nspgr P 1\n";
  struct Road {
    const char* name;     // the input that is not a file
    std::string control;  // job.inp (empty: job.inp is the input itself)
  };
  const Road roads[] = {
      {"job.inp", ""},
      {"in.fou", head + "four fobs\ngrid 8 8 8\nfile fou in.fou\nend\n"},
      {"in.xyz", head + "four fcal\ngrid 8 8 8\nfile fou p1.fou\nfile atom in.xyz\nend\n"},
      {"in.den", head + "four fobs mem in.den\nend\n"},
  };
  struct Kind {
    const char* what;
    void (*make)(const char*);
  };
  const Kind kinds[] = {
      {" is a FIFO, not a file", [](const char* f) { ASSERT_EQ(::mkfifo(f, 0600), 0); }},
      {" is a folder, not a file", [](const char* f) { fs::create_directory(f); }},
      {" is a link that loops", [](const char* f) { fs::create_symlink(f, f); }},
      {" is a link to a file that does not exist", [](const char* f) { fs::create_symlink("gone", f); }},
  };
  copy_data("p1.fou");
  const int limit = brtl_test::run_time_limit_seconds;
  brtl_test::run_time_limit_seconds = 60;
  for (const Road& road : roads) {
    for (const Kind& kind : kinds) {
      SCOPED_TRACE(std::string(road.name) + kind.what);
      std::error_code ec;
      fs::remove("job.inp", ec);
      if (!road.control.empty()) write_file("job.inp", road.control);
      kind.make(road.name);
      const RunOutput r = run_fennet({"job"});
      EXPECT_EQ(r.status, 1) << r.screen;
      // The reflection, atom and density files are named with the command's
      // own words first ("Opening the HKL - F's Data File: in.fou (...)").
      const std::string said = "The file " + std::string(road.name) + kind.what;
      EXPECT_NE(r.screen.find(said), std::string::npos) << r.screen;
      if (!road.control.empty()) EXPECT_NE(read_file("job.fout").find(said), std::string::npos);
      EXPECT_FALSE(exists("job.bin"));
      fs::remove(road.name, ec);
    }
  }
  brtl_test::run_time_limit_seconds = limit;
}

namespace {

const char* const quarter_job =
    "title A density read from a maximum-entropy map\ncell 5 5 5 90 90 90\nspgr P 2 2 2\n"
    "four fobs mem quarter.den\nfile bin\nscan 4\nend\n";
const char* const quarter_map =
    "MEM density of a P 2 2 2 cell, the quarter x, y < 1/2\n   2   2   4\n"
    " 0.000 0.500   1.000 0.000 0.000\n 0.000 0.500   0.000 1.000 0.000\n 0.000 1.000   0.000 0.000 1.000\n"
    "values\n"
    "     1.000     2.000    11.000    12.000   101.000   102.000   111.000   112.000\n"
    "   201.000   202.000   211.000   212.000   101.000   102.000   111.000   112.000\n";

// The quarter job run on the map with `from` (its last place when `last`)
// replaced by `to`, the binary map of an earlier run removed first.  A
// `line` of 0: the map is taken (status 0, the binary map written);
// otherwise the run is refused (status 1, no binary map).
RunOutput run_on_changed_map(const std::string& from, const std::string& to, bool last, int line) {
  std::string map = quarter_map;
  const std::size_t at = last ? map.rfind(from) : map.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) map.replace(at, from.size(), to);
  write_file("job.inp", quarter_job);
  write_file("quarter.den", map);
  std::error_code ec;
  fs::remove("job.bin", ec);
  const RunOutput r = run_fennet({"job"});
  EXPECT_EQ(r.status, line == 0 ? 0 : 1) << r.screen;
  EXPECT_EQ(exists("job.bin"), line == 0);
  return r;
}

}  // namespace

// A density value or a header value of the maximum-entropy file that is nan,
// inf or beyond what its field holds is refused with the file and its line,
// status 1 and no map; they were taken, the listing's statistics became
// -Infinity, NaN or asterisks and the peak search lost its peak, status 0.
// A value at the bound is taken.
TEST(FennetProgram, DensityValuesThatAreNotFiniteOrBeyondTheirFieldAreRefusedWithTheirLine) {
  struct Case {
    std::string from, to;
    int line;  // 0: taken
  };
  const Case cases[] = {
      {"    12.000   101", "      -inf   101", 7}, {"    12.000   101", "       nan   101", 7},
      {"    12.000   101", "       inf   101", 7}, {"    12.000   101", "      1e30   101", 7},
      {"   212.000   101", "1000001.00   101", 8}, {" 0.000 0.500   1.000", "   nan 0.500   1.000", 3},
      {" 0.500   0.000 1.000", " 0.500   0.000   nan", 4},
      {"    12.000   101", "-999999.99   101", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    const RunOutput r = run_on_changed_map(c.from, c.to, false, c.line);
    if (c.line == 0) continue;
    EXPECT_NE(r.screen.find("of the Maximum Entropy Density File is not finite"), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find("In file quarter.den, line " + std::to_string(c.line)), std::string::npos) << r.screen;
  }
}

// A maximum-entropy file that ends before the values its grid counts (a
// copy cut inside its last line, or before it) is refused with the file,
// the line and the values read of the grid's 16, status 1 and no map; a
// line cut inside its values was read with zeros for the missing ones,
// status 0.  The last line without its line end is whole and taken.
TEST(FennetProgram, ADensityFileCutBeforeItsLastValueIsRefusedWithTheValuesRead) {
  struct Case {
    std::size_t keep;  // bytes of the map kept
    int line;          // 0: taken
    int held;
  };
  const std::size_t size = std::string(quarter_map).size();
  const Case cases[] = {
      {320, 8, 14},           // "... 102.000   111"
      {size - 3, 8, 15},      // "... 111.000   112."
      {size - 82, 8, 8},      // the whole last line gone
      {size - 90, 7, 7},      // "... 111.000" of the first line of values
      {size - 1, 0, 16},      // without the last line end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keep);
    const std::string whole = quarter_map;
    const RunOutput r = run_on_changed_map(whole, whole.substr(0, c.keep), false, c.line);
    if (c.line == 0) continue;
    EXPECT_NE(r.screen.find("Reading the Maximum Entropy Density File: quarter.den, line " + std::to_string(c.line) +
                            ": the file ends after " + std::to_string(c.held) +
                            " of the 16 values of its grid 2 x 2 x 4"),
              std::string::npos)
        << r.screen;
  }
}

// The maximum-entropy file is read by column: a tab among the columns read
// (a blank run of a header or a values line made a tab) is refused with the
// file, line and word, status 1 and no map; the values after it were read
// from shifted columns (the map's average went from 79.5 to 43.75, status
// 0).  A tab after the last column read changes nothing and is taken.
TEST(FennetProgram, ATabAmongTheColumnsOfTheDensityFileIsRefusedWithItsLine) {
  struct Case {
    std::string from, to;
    int line;  // 0: taken
    std::string word;
  };
  const Case cases[] = {
      {"     1.000     2.000", "\t1.000     2.000", 7, "<TAB>1.000"},
      {"  112.000\n   201", "  112.000\n\t201", 8, "<TAB>201.000"},
      {"   2   2   4", "   2\t2   4", 2, "2<TAB>2"},
      {" 0.000 1.000   0.000", " 0.000 1.000\t0.000", 5, "1.000<TAB>0.000"},
      {"   112.000\n", "   112.000\t\n", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    const RunOutput r = run_on_changed_map(c.from, c.to, true, c.line);
    if (c.line == 0) continue;
    EXPECT_NE(r.screen.find("file quarter.den, line " + std::to_string(c.line) + ": a tab in '" + c.word +
                            "' (a tab does not separate words here)"),
              std::string::npos)
        << r.screen;
  }
}

// A density map followed by a gigabyte of zeros (a file extended without
// being written): the reader stops at the map's last value and never comes
// to them, yet the run tells them once with the file and its line and ends
// with status 1, without reading them.
TEST(FennetProgram, ZerosAfterTheDensityMapAreToldAndEndTheRunInError) {
  write_file("job.inp",
             "title A density read from a maximum-entropy map\ncell 5 5 5 90 90 90\nspgr P 2 2 2\n"
             "four fobs mem quarter.den\nfile bin\nscan 4\nend\n");
  const std::string map =
      "MEM density of a P 2 2 2 cell, the quarter x, y < 1/2\n   2   2   4\n"
      " 0.000 0.500   1.000 0.000 0.000\n 0.000 0.500   0.000 1.000 0.000\n 0.000 1.000   0.000 0.000 1.000\n"
      "values\n"
      "     1.000     2.000    11.000    12.000   101.000   102.000   111.000   112.000\n"
      "   201.000   202.000   211.000   212.000   101.000   102.000   111.000   112.000\n";
  write_file("quarter.den", map);
  RunOutput whole = run_fennet({"job"});
  ASSERT_EQ(whole.status, 0) << whole.screen;
  ASSERT_EQ(::truncate("quarter.den", static_cast<off_t>(map.size() + (std::size_t{1} << 30))), 0);
  const auto start = std::chrono::steady_clock::now();
  const RunOutput run = run_fennet({"job"});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(run.status, 1) << run.screen;
  const std::string said = "Error reading file quarter.den, line 9: a NUL byte (not a text file)";
  const std::size_t at = run.screen.find(said);
  EXPECT_NE(at, std::string::npos) << run.screen;
  EXPECT_EQ(run.screen.find(said, at + 1), std::string::npos) << run.screen;
}

// A run stopped by a signal while it writes its binary map (a grid of 128
// points each way, a map of 8 MB) leaves the map of the run before whole
// and removes the work file the map was being written into.
TEST(FennetProgram, ASignalWhileTheMapIsWrittenRemovesItsWorkFile) {
  copy_data("nacl.fou");
  std::string job = read_file(data_file("nacl_fobs.inp"));
  job.replace(job.find("grid 32 32 32"), 13, "grid 128 128 128");
  write_file("big.inp", job);
  // The whole map of this job: a signal that comes once the map has
  // replaced the old one (a loaded machine may show the work file too
  // briefly to be seen) finds it whole.
  ASSERT_EQ(run_fennet({"big"}).status, 0);
  const std::string whole = read_file("big.bin");
  const std::string old = "the map of the run before\n";
  int caught = 0;
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    write_file("big.bin", old);
    // The work file lives for a few milliseconds: looked for without a pause.
    const int end = brtl_test::signal_when({FENNET_EXE, "big"}, "", sig, [] {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      while (std::chrono::steady_clock::now() < until)
        if (brtl_test::file_beginning_with("big_bin-")) return true;
      return true;
    });
    ASSERT_TRUE(end == sig || end == 100) << end;
    caught += end == sig;
    if (end == sig) {
      const std::string now = read_file("big.bin");
      EXPECT_TRUE(now == old || now == whole) << now.size() << " bytes";
    }
    EXPECT_FALSE(brtl_test::file_beginning_with("big_bin-"));
    EXPECT_FALSE(brtl_test::file_beginning_with("big_"));
  }
  EXPECT_GT(caught, 0);
}

// A run stopped by a signal at any point of its work (SIGINT, SIGTERM,
// SIGHUP sent from its start to its end) leaves each export of the run
// before whole: the previous file or the new one whole, never a cut one,
// and none of the files it was writing beside them.
TEST(FennetProgram, ASignalLeavesThePreviousExportsWhole) {
  for (const char* f : {"nacl.fou", "nacl_fobs.inp"}) copy_data(f);
  ASSERT_EQ(run_fennet({"nacl_fobs"}).status, 0);
  const char* exts[] = {".vts", ".pdb", ".pgrid"};
  std::vector<std::string> whole;
  for (const char* ext : exts) whole.push_back(read_file(std::string("nacl_fobs") + ext));
  int stopped = 0;
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    for (int delay_us = 0; delay_us <= 30000; delay_us += 1000) {
      SCOPED_TRACE(std::to_string(sig) + " after " + std::to_string(delay_us) + " us");
      const std::string old = "the export of the previous run\n";
      for (const char* ext : exts) write_file(std::string("nacl_fobs") + ext, old);
      const int end = brtl_test::signal_when({FENNET_EXE, "nacl_fobs"}, "", sig, [delay_us] {
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
        return true;
      });
      ASSERT_TRUE(end == sig || end == 100) << end;
      stopped += end == sig;
      for (std::size_t i = 0; i < std::size(exts); ++i) {
        const std::string now = read_file(std::string("nacl_fobs") + exts[i]);
        EXPECT_TRUE(now == old || now == whole[i]) << exts[i] << ": " << now.size() << " bytes";
      }
      for (const char* work : {"nacl_fobs_vts-", "nacl_fobs_pdb-", "nacl_fobs_pgrid-", "nacl_fobs_bin-"})
        EXPECT_FALSE(brtl_test::file_beginning_with(work)) << work;
    }
  }
  EXPECT_GT(stopped, 0);
}

// The distances and angles among the atoms and peaks of rock salt (ripple
// peaks among them, on general positions of F m -3 m) within 10 A make
// millions of angle lines: gigabytes of listing written for minutes.
// Distances out to the 100 A bound of the listing gathered 6e7 images of
// the atoms around each one (gigabytes of memory, and a test of each
// against all those kept before it, for hours).  The listing stops at its
// bound of lines, a search of too many images is refused before it starts,
// each says so in the listing, and the run ends as before; an ordinary
// listing is whole.
TEST(FennetProgram, DistanceListingsBeyondTheirBoundsStopAndSaySo) {
  for (const char* f : {"nacl.fou", "nacl_fobs.inp"}) copy_data(f);
  const std::string control = read_file("nacl_fobs.inp");
  struct Case {
    const char* line;
    const char* said;  // nullptr: the listing is whole
    bool angles;
  };
  const Case cases[] = {
      {"list dist 1 3 2.9\n", nullptr, true},
      {"list dist 0 10 10\n", "The listing of distances and angles stops at 1000000 lines", true},
      {"list dist 0 100 0\n", "images of the atoms lie in the box of 100 A around an atom (at most 5e+06)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    write_file("nacl_fobs.inp", with_lines(control, c.line));
    const RunOutput run = run_fennet({"nacl_fobs"});
    ASSERT_EQ(run.status, 0) << run.screen;
    const std::string fout = read_file("nacl_fobs.fout");
    EXPECT_EQ(fout.find("Angles around atom") != std::string::npos, c.angles);
    if (c.said) EXPECT_NE(fout.find(c.said), std::string::npos);
    EXPECT_EQ(fout.find("WARNING: Further distance calculations suppressed!") != std::string::npos, c.said != nullptr);
    EXPECT_LT(std::count(fout.begin(), fout.end(), '\n'), 1001000);
    EXPECT_NE(fout.find("Fennet Program finished OK"), std::string::npos);
  }
  fs::remove("nacl_fobs.fout");
}

// A reflection file that holds no reflection (empty, or headings only) still
// makes a run, as a file of reflections does: status 0, the exports
// written, and the listing and the screen say that no reflection was read
// from the file, where only "Reflections used: 0" stood.
TEST(FennetProgram, AnEmptyReflectionFileIsToldAndTheRunGoesOn) {
  copy_data("nacl_fobs.inp");
  const std::string told = "No reflection was read from the file nacl.fou";
  for (const char* contents : {"", "!  h   k   l   Fobs   Fcalc   Phase\n"}) {
    SCOPED_TRACE(contents);
    write_file("nacl.fou", contents);
    const RunOutput run = run_fennet({"nacl_fobs"});
    EXPECT_EQ(run.status, 0) << run.screen;
    const std::string listing = read_file("nacl_fobs.fout");
    EXPECT_NE(listing.find(told), std::string::npos) << listing;
    EXPECT_NE(run.screen.find(told), std::string::npos) << run.screen;
    EXPECT_NE(listing.find("Fennet Program finished OK"), std::string::npos);
    expect_exports("nacl_fobs", true);
  }
  // A file of reflections says nothing of the kind.
  copy_data("nacl.fou");
  const RunOutput run = run_fennet({"nacl_fobs"});
  EXPECT_EQ(run.status, 0) << run.screen;
  EXPECT_EQ(read_file("nacl_fobs.fout").find(told), std::string::npos);
}

// A reflection line with a character pasted into or before one of its
// numbers (a thin or no-break space for the blanks before its first index,
// as a document gives it, a minus sign U+2212) is refused with the file,
// line and character, and no map is made: a pasted space before the first
// index dropped the reflection as a heading (57 reflections used of 58,
// status 0).
TEST(FennetProgram, ACharacterPastedIntoAReflectionLineIsRefusedWithItsLine) {
  copy_data("nacl_fobs.inp");
  const std::string fou = read_file(data_file("nacl.fou"));
  const struct {
    const char* line;  // line 21 of nacl.fou, "   1   5   3     12.3072     12.3072   180.000"
    const char* told;
  } cases[] = {
      {"\u20091   5   3     12.3072     12.3072   180.000",
       "a pasted character U+2009 (thin space) in the numbers '<U+2009>1'"},
      {"\u00A01   5   3     12.3072     12.3072   180.000",
       "a pasted character U+00A0 (no-break space) in the numbers '<U+00A0>1'"},
      {"   1   \u22125   3     12.3072     12.3072   180.000", "a pasted character U+2212 (minus sign) in the number"},
      // a letter for the digit of the first index (the line was passed over
      // as a heading)
      {"   l   5   3     12.3072     12.3072   180.000", "Reflection indices that are not numbers: 'l' is no number"},
      {"   O   5   3     12.3072     12.3072   180.000", "Reflection indices that are not numbers: 'O' is no number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    write_file("nacl.fou", brtl_test::with_line(fou, 21, c.line));
    std::filesystem::remove("nacl_fobs.bin");
    const RunOutput run = run_fennet({"nacl_fobs"});
    EXPECT_EQ(run.status, 1) << run.screen;
    EXPECT_NE(run.screen.find(c.told), std::string::npos) << run.screen;
    EXPECT_NE(run.screen.find(" => In file nacl.fou, line 21: "), std::string::npos) << run.screen;
    EXPECT_FALSE(exists("nacl_fobs.bin"));
  }
}

// A file of more reflections than the store holds: the first are read, and
// the screen and the listing say how many of how many (the rest was left out
// without a word, status 0).  The summary of the map gives its extremes
// whole (a maximum of 9.6e9 filled its field with asterisks).
TEST(FennetProgram, AFileOfMoreReflectionsThanTheStoreAndAStrongMapAreToldWhole) {
  write_file("big.inp",
             "title more reflections than the store\ncell 50 50 5 90 90 90\nspgr P 1\nfour fobs\n"
             "grid 32 32 8\nfile fou big.fou\nend\n");
  std::string fou;
  int n = 0;
  for (int h = -99; h <= 99; ++h)
    for (int k = -99; k <= 99; ++k)
      for (int l = 0; l < 3; ++l) {
        if (h == 0 && k == 0 && l == 0) continue;
        fou += std::to_string(h) + " " + std::to_string(k) + " " + std::to_string(l) + " 1e9 1e9 0.0\n";
        ++n;
      }
  fou += "0 0 0 0 0 0\n1 1 1 5 5 0\n";  // an end line, and a line after it that is no reflection of the count
  write_file("big.fou", fou);
  const RunOutput r = run_fennet({"big"});
  ASSERT_EQ(r.status, 0) << r.screen;
  const std::string told = "the first 100000 of the " + std::to_string(n) + " of the file big.fou are read";
  EXPECT_NE(r.screen.find(told), std::string::npos) << r.screen;
  const std::string listing = read_file("big.fout");
  EXPECT_NE(listing.find(told), std::string::npos);
  EXPECT_NE(listing.find("Reflections used:   100000"), std::string::npos);
  const std::string max = brtl_test::word_after(listing, "Density Max:");
  EXPECT_EQ(max.find('*'), std::string::npos) << listing;
  EXPECT_GT(std::stod(max), 1e9) << max;
  EXPECT_GT(std::stod(brtl_test::word_after(listing, "Sigma Den:")), 1e6);
  EXPECT_NE(listing.find("Density Min:"), std::string::npos);
}

// A rhombohedral group named without its axes is read on hexagonal axes
// (the table's first entry): on a cell on rhombohedral axes (corundum's) the
// listing and the screen say so and name the symbol of the group on the
// cell's axes; with that symbol, or on hexagonal axes, nothing is said.
TEST(FennetProgram, APlainRhombohedralSymbolOnARhombohedralCellIsSaid) {
  const struct {
    const char* cell;
    const char* symbol;
    bool said;
  } cases[] = {
      {"5.12818 5.12818 5.12818 55.29163 55.29163 55.29163", "R -3 c", true},
      {"5.12818 5.12818 5.12818 55.29163 55.29163 55.29163", "R -3 c :R", false},
      {"4.7602 4.7602 12.9933 90 90 120", "R -3 c", false},
  };
  copy_data("nacl.fou");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.symbol) + " on " + c.cell);
    write_file("rh.inp", std::string("title corundum\ncell ") + c.cell + "\nspgr " + c.symbol +
                             "\nfour fobs\ngrid 32 32 32\nfile fou nacl.fou\nend\n");
    const RunOutput run = run_fennet({"rh"});
    EXPECT_EQ(run.status, 0) << run.screen;
    const std::string words =
        "The cell is on rhombohedral axes: R -3 c is the group on hexagonal axes, whose operators make this map; "
        "spgr R -3 c:R gives the group on the axes of the cell";
    EXPECT_EQ(run.screen.find(words) != std::string::npos, c.said) << run.screen;
    EXPECT_EQ(read_file("rh.fout").find(words) != std::string::npos, c.said);
  }
}
