// Fennet's steps run in the test process on small control, reflection and
// density files: command line and names, control-file reading, reflection
// reading and grid, the synthesis, the maximum-entropy input and the
// listing pieces.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "brtl_test_run.h"
#include "brtl_units.h"
#include "fennet.h"
#include "fennet_test_util.h"

using namespace fennet_test;
using fennet::job;
namespace U = brtl::units;

namespace {

class Steps : public ::testing::Test {
 protected:
  void SetUp() override {
    U::close_all();
    fennet::Set_Defaults();
  }
  void TearDown() override { U::close_all(); }

  // Opens "job.inp" holding `control` (and "job.fou" holding `hkl`), reads
  // the commands and, when they succeed, the reflections.
  void read_job(const std::string& control, const std::string& hkl = "") {
    write_file("job.inp", control);
    if (!hkl.empty()) write_file("job.fou", hkl);
    fennet::Read_Command_Line({"job"});
    fennet::Open_Files();
    ASSERT_FALSE(job.Err_Flag);
    fennet::Read_Input_Commands();
    if (!job.Err_Flag) fennet::Read_Reflections();
  }
  // The listing as a user sees it grow: an old one of its name stays until
  // the run's inputs are named, which a step run alone never says.
  std::string listing() {
    U::inputs_named();
    U::flush(fennet::lun_out);
    return read_file("job.fout");
  }
};

const std::string p1_head = "cell 4 5 5 90 90 90\nspgr P 1\nfour fobs\nfile fou\n";

}  // namespace

TEST_F(Steps, NamesFromTheCommandLineSearchTheFullStopInTheFileNameOnly) {
  struct Case {
    std::vector<std::string> args;
    std::string input, code, output, peaks;
  };
  const Case cases[] = {
      {{"job"}, "job.inp", "job", "job.fout", "job.pks"},
      {{"job.inp", "out"}, "job.inp", "job", "out.fout", "job.pks"},
      {{"job.inp", "out.lst"}, "job.inp", "job", "out.lst", "job.pks"},
      {{"my.data.inp"}, "my.data.inp", "my.data", "my.data.fout", "my.data.pks"},
      {{"./job.inp"}, "./job.inp", "./job", "./job.fout", "./job.pks"},
      {{"../maps/x.inp"}, "../maps/x.inp", "../maps/x", "../maps/x.fout", "../maps/x.pks"},
      {{"maps.v2/x.inp"}, "maps.v2/x.inp", "maps.v2/x", "maps.v2/x.fout", "maps.v2/x.pks"},
      {{"maps.v2/x"}, "maps.v2/x.inp", "maps.v2/x", "maps.v2/x.fout", "maps.v2/x.pks"},
      {{"job", "res.v1/out"}, "job.inp", "job", "res.v1/out.fout", "job.pks"},
  };
  for (const auto& c : cases) {
    fennet::Set_Defaults();
    fennet::Read_Command_Line(c.args);
    EXPECT_FALSE(job.Err_Flag);
    EXPECT_EQ(job.Input_File.trimmed(), c.input);
    EXPECT_EQ(job.Code.trimmed(), c.code);
    EXPECT_EQ(job.Output_File.trimmed(), c.output);
    EXPECT_EQ(job.Peaks_File.trimmed(), c.peaks);
    EXPECT_EQ(job.Bin_File.trimmed(), c.code + ".bin");
    EXPECT_EQ(job.Hkl_File.trimmed(), c.code + ".fou");
  }
  for (const std::vector<std::string>& bad : {std::vector<std::string>{""}, {"a", "b", "c"}}) {
    fennet::Set_Defaults();
    fennet::Read_Command_Line(bad);
    EXPECT_TRUE(job.Err_Flag);
    EXPECT_TRUE(job.Code.trimmed().empty());
  }
}

TEST_F(Steps, ControlFileCommandsFillTheJobState) {
  write_file("atoms.xyz", "Fe1 0.1 0.2 0.3\n");
  read_job(
      "  Titl NaCl at 300K\n"
      "! a comment\n"
      "\n"
      "  Cell 5.431 5.431 5.431 90 90 90\n"
      "spgr p -1\n"
      "f000 100 0.5\n"
      "atom Oxygen1 0.1 0.2 0.3\n"
      "atom Fe2 0.5 0.5 0.5 0.7\n"
      "four fobs msf sflist\n"
      "refl sran 0.6 0.1\n"
      "grid 40 40 40\n"
      "form h k l fobs phase\n"
      "tran matr 1 0 0\n0 1 0\n0 0 1\n"
      "list dist 2.8 1.2 3.0\n"
      "list atom\n"
      "scan 12\n"
      "file bin maps/out\n"
      "end\n"
      "this line is not read\n");
  EXPECT_EQ(job.Title.trimmed(), "nacl at 300k");
  EXPECT_FLOAT_EQ(job.Cell.Cell[0], 5.431f);
  EXPECT_EQ(job.SpG.Multiplicity, 2);
  EXPECT_FLOAT_EQ(job.F000, 100.0f);
  EXPECT_FLOAT_EQ(job.Scale, 0.5f);
  ASSERT_EQ(job.Atoms.Atom_Count, 2);
  EXPECT_EQ(job.Atoms.Atoms[0].Label.trimmed(), "Oxyg");
  EXPECT_EQ(job.Atoms.Atoms[1].Site_Mult, 1);  // on an inversion centre
  EXPECT_TRUE(job.MSF_Mode && job.SF_List && !job.MEM_Mode);
  EXPECT_FLOAT_EQ(job.Reflections.Smin, 0.1f);
  EXPECT_FLOAT_EQ(job.Reflections.Smax, 0.6f);
  EXPECT_EQ(job.Grid, (std::array<int, 3>{40, 40, 40}));
  EXPECT_EQ(job.Columns, (std::array<int, 9>{1, 2, 3, 4, 0, 0, 5, 0, 0}));
  EXPECT_FLOAT_EQ(job.U_Matrix[1][1], 1.0f);
  EXPECT_FLOAT_EQ(job.Dist_Min, 1.2f);
  EXPECT_FLOAT_EQ(job.Dist_Max, 2.8f);
  EXPECT_FLOAT_EQ(job.Dist_Third, 3.0f);
  EXPECT_EQ(job.List_Mode, 3);
  EXPECT_EQ(job.Npeaks, 12);
  EXPECT_EQ(job.Bin_File.trimmed(), "maps/out.bin");
  EXPECT_TRUE(job.Bin_Given && job.Scan_Given);
}

TEST_F(Steps, ControlFileErrorsStopTheReadingWithTheirMessage) {
  const std::pair<std::string, std::string> cases[] = {
      {"cell 5 5 5 90 90\n", "Cell Parameters in Input File"},
      {"f000 1 2 3\n", "F000 Parameters in Input File"},
      {"atom 1 0.1 0.2 0.3\n", "Name of the atom not found"},
      {"atom Na 0.1 0.2\n", "Coordinates of the atom are wrong"},
      {"four patt\n", "Patterson type wrong"},
      {"four maps\n", "Fourier Synthesis Type Wrong"},
      {"four fobs mem nothing.den\n", "File with Maximum Entropy Density doesn't exist!"},
      {"tran matr 1 0\n", "In U transformation matrix"},
      {"tran matr\n1 0 0\n0 1\n", "Invalid format for transformation U matrix"},
      {"tran matr 1 0 0\n0 1 0\n", "Reading the Matrix..."},
      {"refl sran 0.5\n", "You must write the values for (Smax-Smin) range"},
      {"refl smax\n", "Write the value for Smax"},
      // A sign alone is no value (it was taken as Smax 0).
      {"refl smax -\n", "Write the value for Smax"},
      {"grid 16 - 16\n", "In Grid values"},
      {"refl smin 1 2\n", "Write the value for Smin"},
      {"refl sigm\n", "Write the value for Sigma"},
      {"refl dmin 1\n", "In reflections limits"},
      {"grid 8 8\n", "In Grid values"},
      {"form\n", "You are using an incorrect format for reading data..."},
      {"form h k l q\n", "In the format instructions"},
      {"form hh k l\n", "In the format instructions"},
      {"file fou missing.fou\n", "Opening the HKL - F's Data File: missing.fou"},
      {"atom Na 0 0 0\nfile atom a.xyz\n", "Atom command incompatible with atoms file"},
      {"file atom none.xyz\n", "Opening the ATM Data File: none.xyz"},
      {"file atom\n", "In File command..."},
      {"file hkl x\n", "In File command..."},
      {"scan\n", "You need indicate the number of peaks to found..."},
      // One number, whole, with nothing after it: "scan 6 peaks" and "scan
      // 6.5" were taken as 6 without a word.
      {"scan 6 peaks\n", "You need indicate the number of peaks to found..."},
      {"scan 6.5\n", "You need indicate the number of peaks to found..."},
      {"scan -2\n", "You need indicate the number of peaks to found..."},
      {"cell 5 5 5 90 90 90 x\n", "Cell Parameters in Input File"},
      {"grid 16 16 16 x\n", "In Grid values"},
      {"refl smax 0.5 x\n", "Write the value for Smax"},
      {"refl sran 0.1 0.5 0.6x\n", "You must write the values for (Smax-Smin) range"},
      {"tran matr 1 0 0 0 1 0 0 0 1 x\n", "In U transformation matrix"},
      {"tran matr\n1 0 0 x\n", "Invalid format for transformation U matrix"},
      {"list dist 2.0\n", "In List Dist values"},
      {"list peaks\n", "In List command..."},
      {"endx\n", "Unknown command name: endx"},
      {"# not a comment\n", "Unknown command name: # no"},
  };
  write_file("a.xyz", "Na 0 0 0\n");
  for (const auto& [lines, message] : cases) {
    U::close_all();
    fennet::Set_Defaults();
    // The end of the file is the fault of the matrix case.
    const bool at_end = message == "Reading the Matrix...";
    read_job(lines + (at_end ? "" : "titl never read\n"));
    EXPECT_TRUE(job.Err_Flag) << lines;
    EXPECT_NE(listing().find(" => Message Error: " + message + "\n"), std::string::npos) << lines << listing();
    EXPECT_TRUE(job.Title.trimmed().empty()) << lines;
    // The file and line of the fault follow its message; a fault found on
    // a later line (matrix rows, a second command) names that line.
    const int nl = static_cast<int>(std::count(lines.begin(), lines.end(), '\n'));
    const bool later_line = nl > 1;
    const std::string where = " => In file job.inp, line " + std::to_string(later_line ? nl : 1) + ": ";
    EXPECT_NE(listing().find(where), std::string::npos) << lines << listing();
  }
}

TEST_F(Steps, CountsAreTakenAsWrittenAndExtraAtomNumbersAreSaid) {
  // The integer parts of GETNUM are those of the mantissa: "1e2" gave 1.
  read_job(p1_head + "grid 3.2e1 16 16\nscan 1e2\natom Na 0 0 0 0.5 1.0\nend\n", "1 0 0 1 1 0\n");
  ASSERT_FALSE(job.Err_Flag) << listing();
  EXPECT_EQ(job.Grid, (std::array<int, 3>{32, 16, 16}));
  EXPECT_EQ(job.Npeaks, 100);
  // x y z and the occupancy are taken; the fifth number is said.
  EXPECT_EQ(job.Atoms.Atom_Count, 1);
  EXPECT_NE(listing().find("file job.inp, line 7: atom takes 4 numbers; ignored: 1.0"), std::string::npos)
      << listing();
  // Four numbers say nothing.
  U::close_all();
  fennet::Set_Defaults();
  read_job(p1_head + "atom Na 0 0 0 0.5\nend\n", "1 0 0 1 1 0\n");
  EXPECT_EQ(listing().find("takes"), std::string::npos) << listing();
}

TEST_F(Steps, ReflectionIndicesAreWholeNumbers) {
  read_job(p1_head, "1e1 0 0 1 1 0\n");
  ASSERT_FALSE(job.Err_Flag) << listing();
  ASSERT_EQ(job.Reflections.NRef, 1);
  EXPECT_EQ(job.Reflections.Ref[0].H, (brtl::Vec3i{10, 0, 0}));
  for (const char* bad : {"1.5 0 0 1 1 0", "1 0 2.5 1 1 0"}) {
    U::close_all();
    fennet::Set_Defaults();
    read_job(p1_head, std::string("1 0 0 1 1 0\n") + bad + "\n");
    EXPECT_TRUE(job.Err_Flag) << bad;
    EXPECT_NE(listing().find("Reflection index that is not a whole number"), std::string::npos) << bad << listing();
    EXPECT_NE(listing().find("job.fou"), std::string::npos) << listing();
  }
}

TEST_F(Steps, ReflectionLinesByLayout) {
  struct Case {
    std::string form, line;
    bool msf;
    float fobs, fcal, phase, a;
  };
  const Case cases[] = {
      {"", "1 0 0 12.5 11.9 0.0", false, 12.5f, 11.9f, 0.0f, 0.0f},
      {"form h k l fo sf a b\n", "2 1 0 30.0 0.5 -10.0 0.0", false, 30.0f, 10.0f, 180.0f, -10.0f},
      {"form h k l fo sf a b\n", "2 1 0 30.0 0.5 0.0 4.0", false, 30.0f, 4.0f, 90.0f, 0.0f},
      {"", "1 1 0 -7.5 0.0 0.0", true, 7.5f, 7.5f, 180.0f, -7.5f},
      {"", "1 1 1 5.0 5.0 -30", false, 5.0f, 5.0f, 330.0f, 0.0f},
  };
  for (const auto& c : cases) {
    U::close_all();
    fennet::Set_Defaults();
    read_job(p1_head + c.form + (c.msf ? "four fobs msf\n" : ""), c.line + "\n");
    ASSERT_FALSE(job.Err_Flag) << c.line << listing();
    ASSERT_EQ(job.Reflections.NRef, 1) << c.line;
    const auto& r = job.Reflections.Ref[0];
    EXPECT_FLOAT_EQ(r.Fobs, c.fobs) << c.line;
    EXPECT_NEAR(r.Fcalc, c.fcal, 1e-5) << c.line;
    EXPECT_NEAR(r.Phase, c.phase, 1e-4) << c.line;
    EXPECT_NEAR(r.FReal, c.a, 1e-5) << c.line;
    EXPECT_FLOAT_EQ(r.Aux1, 1.0f);
    EXPECT_FLOAT_EQ(r.Aux2, 0.0f);
  }
}

TEST_F(Steps, ReflectionFileEndsAtZerosAtPhaseOrAfterFourShortLines) {
  // Three header lines are skipped; a line of zeros ends the data.
  read_job(p1_head, "h k l\nrefl\n# comment\n1 0 0 1 1 0\n0 0 0 0 0 0\n2 0 0 1 1 0\n# note\n3 0 0 1 1 0\n");
  EXPECT_FALSE(job.Err_Flag);
  EXPECT_EQ(job.Reflections.NRef, 1);
  // The lines after it, dropped without a word, are said with the place.
  EXPECT_NE(listing().find(" => The end line (h = k = l = 0) of the file job.fou, line 5, comes before 2 more lines: "
                           "they are not read\n"),
            std::string::npos)
      << listing();
  // An end line that is the last line is no news.
  U::close_all();
  fennet::Set_Defaults();
  read_job(p1_head, "1 0 0 1 1 0\n0 0 0 0 0 0\n");
  EXPECT_EQ(job.Reflections.NRef, 1);
  EXPECT_EQ(listing().find("The end line"), std::string::npos) << listing();
  // A fourth short line before the first reflection is an error.
  U::close_all();
  fennet::Set_Defaults();
  read_job(p1_head, "a\nb\nc\nd\n1 0 0 1 1 0\n");
  EXPECT_TRUE(job.Err_Flag);
  EXPECT_NE(listing().find(" => Message Error: In the Reflections File...\n"), std::string::npos);
  // After the first reflection a line short of the job's columns is a
  // reflection cut short, refused with its line (it was passed over as a
  // heading); what came before stays, and a blank line is passed over.
  U::close_all();
  fennet::Set_Defaults();
  read_job(p1_head, "a\n1 0 0 1 1 0\n\nb\nc\nd\n");
  EXPECT_TRUE(job.Err_Flag);
  EXPECT_EQ(job.Reflections.NRef, 1);
  EXPECT_NE(listing().find(" => Message Error: Reflection line of 0 numbers, fewer than the 6 columns the job reads"),
            std::string::npos)
      << listing();
  EXPECT_NE(listing().find(" => In file job.fou, line 4: b"), std::string::npos) << listing();
  // "Phase" ends the reading from the sixth counted line on.
  U::close_all();
  fennet::Set_Defaults();
  read_job(p1_head, "1 0 0 1 1 0\n2 0 0 1 1 0\n3 0 0 1 1 0\n4 0 0 1 1 0\n1 1 0 1 1 0 Phase\n"
                    "1 2 0 1 1 0 Phase\n1 3 0 1 1 0\n");
  EXPECT_FALSE(job.Err_Flag);
  EXPECT_EQ(job.Reflections.NRef, 5);
  // A word that is no number among the indices is no short line: the
  // reflection is refused with the word, not dropped without one.
  for (const char* bad : {"0 6abc 4 1 1 0", "1 0,5 2 1 1 0", "0abc 6 4 1 1 0", "-1x 2 0 1 1 0"}) {
    U::close_all();
    fennet::Set_Defaults();
    read_job(p1_head, std::string("1 0 0 1 1 0\n") + bad + "\n2 0 0 1 1 0\n");
    EXPECT_TRUE(job.Err_Flag) << bad;
    EXPECT_NE(listing().find("is not a number"), std::string::npos) << bad << "\n" << listing();
  }
}

TEST_F(Steps, GridFromCellAndLargestIndex) {
  struct Case {
    float a;
    int h;
    std::string grid;
    int n;
    bool message;
  };
  const Case cases[] = {
      {10.3f, 7, "", 64, false},       // 41 -> 64
      {5.0f, 6, "", 32, false},        // 20 -> 32
      {5.0f, 12, "", 32, false},       // 20 is not above 24: 25 -> 32
      {5.0f, 1, "", 32, false},        // 20 -> 32
      {1.0f, 1, "", 8, false},         // 4 -> 8
      {5.0f, 16, "grid 32 32 32\n", 64, true},
      {5.0f, 10, "grid 40 40 40\n", 64, false},
      {5.0f, 10, "grid 21 21 21\n", 32, false},
  };
  for (const auto& c : cases) {
    U::close_all();
    fennet::Set_Defaults();
    const std::string cell = "cell " + std::to_string(c.a) + " 5 5 90 90 90\nspgr P 1\nfour fobs\nfile fou\n";
    read_job(cell + c.grid, std::to_string(c.h) + " 0 1 1 1 0\n-1 0 1 1 1 0\n");
    ASSERT_FALSE(job.Err_Flag) << listing();
    EXPECT_EQ(job.Grid[0], c.n) << c.a << " " << c.h << " " << c.grid;
    EXPECT_EQ(listing().find("Modifying your Grid dimensions: Grid > 2 H max") != std::string::npos, c.message);
  }
}

TEST_F(Steps, ResolutionLimitsNarrowedToTheData) {
  const std::string hkl = "1 0 0 1 1 0\n2 0 0 1 1 0\n4 0 0 1 1 0\n";  // s = 0.125, 0.25, 0.5
  const std::tuple<std::string, float, float> cases[] = {
      {"", 0.125f, 0.5f},
      {"refl smin 0.2\n", 0.2f, 0.5f},
      {"refl sran 0.1 0.3\n", 0.125f, 0.3f},
      {"refl smax 0.9\n", 0.125f, 0.5f},
      {"refl sigm 2\n", 0.125f, 0.5f},
  };
  for (const auto& [line, smin, smax] : cases) {
    U::close_all();
    fennet::Set_Defaults();
    read_job(p1_head + line, hkl);
    EXPECT_FLOAT_EQ(job.Reflections.Smin, smin) << line;
    EXPECT_FLOAT_EQ(job.Reflections.Smax, smax) << line;
    EXPECT_EQ(listing().find("No reflection lies within"), std::string::npos) << line;
  }
  // Limits within their bounds that no reflection reaches: a map of no
  // Fourier term, with status 0 and no word before.  Said with the limits.
  const std::pair<std::string, std::string> none[] = {
      {"refl smax 1e-30\n", "No reflection lies within sin(theta)/lambda 0.125 to 1e-30 (the 3 of the file job.fou lie "
                            "from 0.125 to 0.5): the map holds no Fourier term"},
      {"refl sran 0.3 0.4\n", "No reflection lies within sin(theta)/lambda 0.3 to 0.4 (the 3 of the file job.fou lie "
                              "from 0.125 to 0.5): the map holds no Fourier term"},
  };
  for (const auto& [line, message] : none) {
    U::close_all();
    fennet::Set_Defaults();
    read_job(p1_head + line, hkl);
    EXPECT_FALSE(job.Err_Flag) << line;
    EXPECT_NE(listing().find(" => " + message + "\n"), std::string::npos) << listing();
  }
}

TEST(FennetDensity, WrapIndex) {
  const std::tuple<int, int, int> cases[] = {{0, 8, 0}, {7, 8, 7}, {8, 8, 0}, {17, 8, 1},
                                             {-1, 8, 7}, {-8, 8, 0}, {-9, 8, 7}, {0, 1, 0}};
  for (const auto& [a, n, w] : cases) EXPECT_EQ(fennet::Wrap_Index(a, n), w) << a << " " << n;
}

namespace {

// A job of one space group and a few reflections on an 8 x 8 x 8 grid.
void density_job(const std::string& group, const std::vector<std::array<float, 5>>& refs, int type = 1) {
  fennet::Set_Defaults();
  BRTL_Crystal_Metrics::set_crystal_cell({4.0f, 5.0f, 5.0f}, {90.0f, 90.0f, 90.0f}, job.Cell);  // V = 100
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup(group, job.SpG);
  job.Fourier_Type = type;
  job.Grid = {8, 8, 8};
  for (const auto& x : refs) {
    BRTL_Reflections_Utilities::REFLECTION_TYPE r;
    r.H = {static_cast<int>(x[0]), static_cast<int>(x[1]), static_cast<int>(x[2])};
    r.Fobs = x[3];
    r.Fcalc = x[3] / 2;
    r.Phase = x[4];
    r.Aux1 = 1.0f;
    r.Stl = BRTL_Reflections_Utilities::hs_i(r.H, job.Cell);
    job.Reflections.Ref.push_back(r);
  }
  job.Reflections.NRef = static_cast<int>(refs.size());
  job.Reflections.Smin = 0.0f;
  job.Reflections.Smax = 10.0f;
}

float rho(int i, int j, int k) { return job.RHO[static_cast<std::size_t>(i + 8 * (j + 8 * k))]; }

}  // namespace

TEST(FennetDensity, OneReflectionGivesItsCosineWave) {
  density_job("P 1", {{1, 0, 0, 10.0f, 0.0f}});
  fennet::Calculate_Density();
  ASSERT_FALSE(job.Err_Flag);
  EXPECT_EQ(job.Nref_Used, 1);
  EXPECT_EQ(job.Ncoef, 1);
  for (int i = 0; i < 8; ++i)
    for (int k : {0, 5})
      EXPECT_NEAR(rho(i, 3, k), 0.2 * std::cos(2 * std::numbers::pi * i / 8), 1e-6) << i;
  EXPECT_NEAR(job.Rho_Max, 0.2f, 1e-6);
  EXPECT_NEAR(job.Rho_Min, -0.2f, 1e-6);
  // The Friedel mate (0 0 -1) with phase 90 is the same wave as (0 0 1) with -90.
  density_job("P 1", {{0, 0, -1, 10.0f, 90.0f}});
  fennet::Calculate_Density();
  for (int k = 0; k < 8; ++k)
    EXPECT_NEAR(rho(2, 1, k), 0.2 * std::cos(2 * std::numbers::pi * k / 8 + std::numbers::pi / 2), 1e-6) << k;
}

TEST(FennetDensity, InversionImageReplacesTheFirstValueAndMapIsCentric) {
  density_job("P -1", {{1, 2, 3, 10.0f, 180.0f}});
  fennet::Calculate_Density();
  EXPECT_EQ(job.Ncoef, 2);
  for (int p = 0; p < 512; ++p) {
    const int i = p % 8, j = (p / 8) % 8, k = p / 64;
    const double x = 2 * std::numbers::pi * (i * 1.0 / 8 + j * 2.0 / 8 + k * 3.0 / 8);
    ASSERT_NEAR(rho(i, j, k), -0.2 * std::cos(x), 1e-6) << p;
    ASSERT_NEAR(rho(i, j, k), rho((8 - i) % 8, (8 - j) % 8, (8 - k) % 8), 1e-6);
  }
}

TEST(FennetDensity, LimitsScaleF000AndPatterson) {
  // s above Smax and Fobs below the sigma cut are passed over.
  density_job("P 1", {{1, 0, 0, 10.0f, 0.0f}, {3, 0, 0, 10.0f, 0.0f}, {0, 1, 0, 1.0f, 0.0f}});
  job.Reflections.Smax = 0.2f;  // (3 0 0) has s = 0.375
  job.Reflections.Sigma_Cut = 3.0f;
  job.Reflections.Ref[2].SFobs = 0.5f;
  fennet::Calculate_Density();
  EXPECT_EQ(job.Nref_Used, 1);
  // Scale 2 and F000 = V: every value is 2 (cos + 1).
  density_job("P 1", {{1, 0, 0, 10.0f, 0.0f}});
  job.Scale = 2.0f;
  job.F000 = 100.0f;
  fennet::Calculate_Density();
  EXPECT_NEAR(rho(0, 0, 0), 2.0f * (0.2f + 1.0f), 1e-5);
  EXPECT_NEAR(rho(4, 0, 0), 2.0f * (-0.2f + 1.0f), 1e-5);
  // Patterson: the phases are ignored, and the 21 screw axis brings no sign.
  density_job("P 1 21 1", {{0, 1, 0, 2.0f, 123.0f}}, 4);
  fennet::Calculate_Density();
  EXPECT_NEAR(rho(0, 0, 0), 2 * 4.0f / 100.0f, 1e-6);
  EXPECT_NEAR(rho(0, 4, 0), -2 * 4.0f / 100.0f, 1e-6);
  // Difference synthesis: (Fobs - Fcal) with the phase.
  density_job("P 1", {{1, 0, 0, 10.0f, 0.0f}}, 3);
  fennet::Calculate_Density();
  EXPECT_NEAR(rho(0, 0, 0), 2 * 5.0f / 100.0f, 1e-6);
}

TEST(FennetDensity, EmptyStoreGivesAZeroMapAndGridsBeyondTheFftAreRefused) {
  density_job("P 1", {});
  fennet::Calculate_Density();
  EXPECT_FALSE(job.Err_Flag);
  EXPECT_EQ(job.Rho_Max, 0.0f);
  EXPECT_EQ(job.RHO.size(), 512u);
  for (const std::array<int, 3> g : {std::array<int, 3>{2097152, 8, 8}, {1024, 1024, 2048}, {12, 8, 8}}) {
    density_job("P 1", {{1, 0, 0, 10.0f, 0.0f}});
    job.Grid = g;
    fennet::Calculate_Density();
    EXPECT_TRUE(job.Err_Flag);
    EXPECT_TRUE(job.RHO.empty());
  }
}

namespace {

// A maximum-entropy density file: counts, three axis lines (limits and a
// matrix row) and the values v(file index) in file order.
std::string mem_file(std::array<int, 3> n, const std::array<std::array<float, 5>, 3>& axes, std::size_t count,
                     float (*v)(std::size_t)) {
  std::string s = "MEM density\n";
  char buf[128];
  std::snprintf(buf, sizeof buf, "%4d%4d%4d\n", n[0], n[1], n[2]);
  s += buf;
  for (const auto& a : axes) {
    std::snprintf(buf, sizeof buf, "%6.3f%6.3f  %6.3f%6.3f%6.3f\n", a[0], a[1], a[2], a[3], a[4]);
    s += buf;
  }
  s += "values\n";
  for (std::size_t p = 0; p < count; ++p) {
    std::snprintf(buf, sizeof buf, "%10.3f", v(p));
    s += buf;
    if (p % 8 == 7 || p + 1 == count) s += "\n";
  }
  return s;
}

float value_of_index(std::size_t p) { return 1.0f + static_cast<float>(p); }

constexpr std::array<std::array<float, 5>, 3> identity_axes{
    {{0, 1, 1, 0, 0}, {0, 1, 0, 1, 0}, {0, 1, 0, 0, 1}}};

}  // namespace

TEST_F(Steps, MaximumEntropyMapOfTheWholeCellInFileOrderOrPermuted) {
  const std::string head = "cell 5 5 5 90 90 90\nspgr P 1\nfour fobs mem m.den\n";
  for (const bool zero_matrix : {false, true}) {
    U::close_all();
    fennet::Set_Defaults();
    auto axes = identity_axes;
    if (zero_matrix)
      for (auto& a : axes) a[2] = a[3] = a[4] = 0.0f;
    write_file("m.den", mem_file({8, 4, 2}, axes, 64, value_of_index));
    read_job(head);
    ASSERT_FALSE(job.Err_Flag);
    fennet::Read_MEM_Density();
    ASSERT_FALSE(job.Err_Flag) << listing();
    EXPECT_EQ(job.Grid, (std::array<int, 3>{8, 4, 2}));
    EXPECT_EQ(job.Limits, (std::array<float, 6>{0, 1, 0, 1, 0, 1}));
    for (std::size_t p = 0; p < 64; ++p) ASSERT_EQ(job.RHO[p], value_of_index(p));
    EXPECT_FLOAT_EQ(job.Rho_Max, 64.0f);
  }
  // Axis lines c, a, b: line 1 gives the limits of c, and file index 1 runs along c.
  U::close_all();
  fennet::Set_Defaults();
  write_file("m.den", mem_file({4, 4, 4}, {{{0.0f, 1.0f, 0, 0, 1}, {0.0f, 1.0f, 1, 0, 0}, {0.0f, 1.0f, 0, 1, 0}}}, 64,
                               value_of_index));
  read_job(head);
  fennet::Read_MEM_Density();
  ASSERT_FALSE(job.Err_Flag) << listing();
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i)
        ASSERT_EQ(job.RHO[static_cast<std::size_t>(i + 4 * (j + 4 * k))],
                  value_of_index(static_cast<std::size_t>(k + 4 * (i + 4 * j))));
}

namespace {

// A density of the symmetry of P 2 2 2 on an 8 x 8 x 8 grid, sampled over
// the quarter x, y < 1/2 (extents 4, 4, 8).
float symmetric_value(int i, int j, int k) {
  auto fold = [](int n) { return std::min(n, (8 - n) % 8); };
  return 1.0f + static_cast<float>(fold(i) + 10 * fold(j) + 100 * fold(k));
}
float quarter_value(std::size_t p) {
  return symmetric_value(static_cast<int>(p % 4), static_cast<int>((p / 4) % 4), static_cast<int>(p / 16));
}

}  // namespace

TEST_F(Steps, MaximumEntropyPartOfTheCellIsCompletedBySymmetry) {
  write_file("m.den", mem_file({4, 4, 8}, {{{0.0f, 0.5f, 1, 0, 0}, {0.0f, 0.5f, 0, 1, 0}, {0.0f, 1.0f, 0, 0, 1}}},
                               128, quarter_value));
  read_job("cell 5 5 5 90 90 90\nspgr P 2 2 2\nfour fobs mem m.den\n");
  fennet::Read_MEM_Density();
  ASSERT_FALSE(job.Err_Flag) << listing();
  EXPECT_EQ(job.Grid, (std::array<int, 3>{8, 8, 8}));
  EXPECT_EQ(job.Limits, (std::array<float, 6>{0, 1, 0, 1, 0, 1}));
  EXPECT_FLOAT_EQ(job.Steps[0], 0.125f);
  for (int k = 0; k < 8; ++k)
    for (int j = 0; j < 8; ++j)
      for (int i = 0; i < 8; ++i)
        // The planes x = 1/2 and y = 1/2 are the image of no point of the quarter.
        ASSERT_EQ(job.RHO[static_cast<std::size_t>(i + 8 * (j + 8 * k))],
                  i == 4 || j == 4 ? 0.0f : symmetric_value(i, j, k))
            << i << j << k;
}

TEST_F(Steps, MaximumEntropyFileFaultsAreReported) {
  const std::string good = mem_file({2, 2, 2}, identity_axes, 8, value_of_index);
  const std::string cut = good.substr(0, good.rfind("\n", good.size() - 2) + 1);  // the last value line lost
  std::string bad_counts = good;
  bad_counts.replace(bad_counts.find('\n') + 1, 12, "   a   2   2");
  // A count written wider than its field: "1e308", whose "1" the I4 field
  // read (a grid of one point, with status 0), and a count that is no whole
  // number.
  std::string wide_count = good, real_count = good;
  wide_count.replace(wide_count.find('\n') + 1, 12, "   2   2   1e308");
  real_count.replace(real_count.find('\n') + 1, 12, "   2   2 1.5");
  // An upper limit of 1e-30: a part of the axis that no grid completes.
  std::string tiny_part = good;
  tiny_part.replace(tiny_part.find(" 1.000   1.000"), 14, " 1e-30   1.000");
  const std::pair<std::string, std::string> cases[] = {
      {cut, "Reading the Maximum Entropy Density File: m.den, line 7: the file ends after 0 of the 8 values of its grid "
            "2 x 2 x 2"},
      {bad_counts, "Reading the Maximum Entropy Density File: m.den, line 2: the number 'a' in columns 1-4 is no whole "
                   "number"},
      {wide_count, "Reading the Maximum Entropy Density File: m.den, line 2: the number '1e308' runs past its columns 9-12"},
      {real_count, "Reading the Maximum Entropy Density File: m.den, line 2: the number '1.5' in columns 9-12 is no whole "
                   "number"},
      {"title only\n", "Reading the Maximum Entropy Density File: m.den, line 2"},
      {mem_file({2, 2, 2}, {{{0, 1, 1, 1, 0}, {0, 1, 0, 1, 0}, {0, 1, 0, 0, 1}}}, 8, value_of_index),
       "The axis matrix of the Maximum Entropy Density File is not a permutation of the axes"},
      {mem_file({2, 2, 4}, {{{0, 1, 0, 0, 1}, {0, 1, 1, 0, 0}, {0, 1, 0, 1, 0}}}, 16, value_of_index),
       "The grid counts of the Maximum Entropy Density File disagree with its axis order"},
      {mem_file({2, 2, 2}, {{{0, 0, 1, 0, 0}, {0, 1, 0, 1, 0}, {0, 1, 0, 0, 1}}}, 8, value_of_index),
       "Upper limit of an axis of the Maximum Entropy Density File is not above 0"},
      {tiny_part, "Grid of the Maximum Entropy Density File too large: 2097154 x 2 x 2"},
  };
  for (const auto& [text, message] : cases) {
    U::close_all();
    fennet::Set_Defaults();
    write_file("m.den", text);
    read_job("cell 5 5 5 90 90 90\nspgr P 1\nfour fobs mem m.den\n");
    fennet::Read_MEM_Density();
    EXPECT_TRUE(job.Err_Flag) << message;
    EXPECT_NE(listing().find(" => Message Error: " + message + "\n"), std::string::npos) << listing();
    EXPECT_TRUE(job.RHO.empty()) << message;
  }
}

// A maximum-entropy file of a few lines whose counts claim 10^9 values
// (9 GB of arrays) is refused for that, while the address space may grow by
// no more than four times the file and 256 MB; counts that the file holds
// are read as before.
TEST_F(Steps, MaximumEntropyCountsBeyondTheFileAreRefusedWithinTheMemoryBound) {
  if (brtl_test::address_sanitizer) GTEST_SKIP() << "no address-space limit under the address sanitizer";
  if (!brtl_test::in_memory_limited_run()) {
    EXPECT_EQ(brtl_test::rerun_under_memory_limit(), 0);
    return;
  }
  const std::string huge = mem_file({1000, 1000, 1000}, identity_axes, 8, value_of_index);
  write_file("m.den", huge);
  read_job("cell 5 5 5 90 90 90\nspgr P 1\nfour fobs mem m.den\n");
  ASSERT_TRUE(brtl_test::limit_memory_growth(4 * huge.size() + (std::size_t{256} << 20)));
  fennet::Read_MEM_Density();
  EXPECT_TRUE(job.Err_Flag);
  EXPECT_NE(listing().find(" => Message Error: The Maximum Entropy Density File holds fewer lines than its grid counts "
                           "need: 1000 x 1000 x 1000 values: m.den\n"),
            std::string::npos)
      << listing();
  EXPECT_TRUE(job.RHO.empty());
  U::close_all();
  fennet::Set_Defaults();
  write_file("m.den", mem_file({2, 2, 2}, identity_axes, 8, value_of_index));
  read_job("cell 5 5 5 90 90 90\nspgr P 1\nfour fobs mem m.den\n");
  fennet::Read_MEM_Density();
  EXPECT_FALSE(job.Err_Flag) << listing();
  EXPECT_EQ(job.RHO.size(), 8u);
}

TEST_F(Steps, ShortTitleAndPeakLines) {
  const std::pair<std::string, std::string> titles[] = {
      {std::string(72, 'a'), std::string(72, 'a')},
      {std::string(73, 'b'), std::string(72, 'b') + "..."},
      {std::string(80, 'c'), std::string(72, 'c') + "..."},
      {"", ""},
  };
  for (const auto& [title, shown] : titles) {
    fennet::Set_Defaults();
    job.Title = title;
    ASSERT_EQ(U::open(21, "list.txt", {.status = U::Status::Replace}), U::io_ok);
    fennet::Write_Listing(21);
    U::close(21);
    EXPECT_EQ(job.Short_Title.trimmed(), shown);
    EXPECT_NE(read_file("list.txt").find("\n !----  " + shown + "\n"), std::string::npos);
  }
  fennet::Set_Defaults();
  job.Npeaks_Found = 12;
  job.PEAKS = brtl::Matrix<float>(5, 12, 0.25f);
  ASSERT_EQ(U::open(21, "peaks.txt", {.status = U::Status::Replace}), U::io_ok);
  fennet::Write_Peaks_List(21);
  job.Npeaks_Found = 0;
  fennet::Write_Peaks_List(21);
  U::close(21);
  const std::string text = read_file("peaks.txt");
  EXPECT_NE(text.find("\n       Pk_7    0.2500"), std::string::npos);
  EXPECT_NE(text.find("\n      Pk_12    0.2500    0.2500    0.2500    0.2500    0.2500\n"), std::string::npos);
  const std::string empty_list =
      "       Number of Peaks =     0\n \n       Peak    x/a       y/b       z/c      Occ      Density\n \n";
  EXPECT_EQ(text.substr(text.size() - empty_list.size()), empty_list);
}

TEST_F(Steps, AtomFileReplacesAtomLinesAndOccupanciesBecomeSiteOccupancies) {
  write_file("atoms.xyz", "Na1 0 0 0\nCl1 0.5 0.5 0.5 0.3\nO1 0.1 0.2 0.3 1 2\n");
  read_job("cell 5 5 5 90 90 90\nspgr P -1\nfour fobs\nfile atom atoms.xyz\natom Zr 0.2 0.2 0.2\nfile fou\n",
           "1 0 0 1 1 0\n");
  ASSERT_FALSE(job.Err_Flag) << listing();
  ASSERT_EQ(job.Atoms.Atom_Count, 3);
  EXPECT_EQ(job.Atoms.Atoms[0].Label.trimmed(), "Na1");
  EXPECT_FLOAT_EQ(job.Atoms.Atoms[0].Occ, 0.5f);  // on an inversion centre of P -1
  EXPECT_FLOAT_EQ(job.Atoms.Atoms[1].Occ, 0.5f);
  EXPECT_FLOAT_EQ(job.Atoms.Atoms[2].Occ, 1.0f);
  EXPECT_FLOAT_EQ(job.Atoms.Atoms[2].Coords[2], 0.3f);
  const std::pair<std::string, std::string> bad[] = {
      {"Na1 0 0 0\n12 0 0 0\n", "Name of the atom not found"},
      {"Na1 0 0\n", "In coordinates of the atom"},
      {"\n", "In coordinates of the atom"},
      // x was taken into the name "Na1<TAB>0.1", y and z became x and y
      {"Na1\t0.1 0.2 0.3 0.4\n", "a tab in 'Na1<TAB>0.1' (a tab does not separate words here)"},
      // the same with a no-break or thin space pasted for the blank: the
      // run went on with Cl1 at 0.5 0.5 1.0
      {"Na1 0 0 0\nCl1\xC2\xA0" "0.5 0.5 0.5 1.0\n",
       "The name of the atom 'Cl1<U+00A0>0.5' holds a number: a pasted character U+00A0 (no-break space) in the "
       "numbers '<U+00A0>0.5'"},
      {"Na1\xE2\x80\x89" "0 0 0\n",
       "The name of the atom 'Na1<U+2009>0' holds a number: a pasted character U+2009 (thin space) in the numbers "
       "'<U+2009>0'"},
  };
  for (const auto& [text, message] : bad) {
    U::close_all();
    fennet::Set_Defaults();
    write_file("atoms.xyz", text);
    read_job("cell 5 5 5 90 90 90\nspgr P -1\nfour fobs\nfile atom atoms.xyz\nfile fou\n", "1 0 0 1 1 0\n");
    EXPECT_TRUE(job.Err_Flag) << text;
    EXPECT_NE(listing().find(" => Message Error: " + message + "\n"), std::string::npos) << listing();
  }
}

TEST_F(Steps, AtomAndReflectionCapsAreMessagesNotErrors) {
  // A cell of 20 A keeps every index below within sin(theta)/lambda = 5.
  std::string control = "cell 20 20 20 90 90 90\nspgr P 1\nfour fobs\nfile fou\n";
  for (int i = 0; i <= fennet::max_atoms; ++i) control += "atom C" + std::to_string(i) + " 0.1 0.1 0.1\n";
  std::string hkl;
  for (int i = 0; i <= fennet::max_reflections; ++i)
    hkl += std::to_string(i % 40 + 1) + " " + std::to_string(i / 40 % 50) + " " + std::to_string(i / 2000) +
           " 1 1 0\n";
  read_job(control, hkl);
  EXPECT_FALSE(job.Err_Flag);
  EXPECT_EQ(job.Atoms.Atom_Count, fennet::max_atoms);
  EXPECT_EQ(job.Reflections.NRef, fennet::max_reflections);
  const std::string text = listing();
  EXPECT_NE(text.find(" => You have exceeded the maximum number of atoms, skipping...\n"), std::string::npos);
  EXPECT_NE(text.find(" => You have more than 100000 reflections: the first 100000 of the 100001 of the file "),
            std::string::npos)
      << text;
}

// The warning follows the largest file, the .vts export of 16 bytes a point.
TEST(FennetDensity, GridsWhoseFilesTakeGigabytesAreComputedWithAWarning) {
  U::close_all();
  fennet::Set_Defaults();
  testing::internal::CaptureStdout();
  fennet::warn_large_grid({256, 256, 256});  // 16.8 million points, a .vts of 0.27 GB: no warning
  fennet::warn_large_grid({256, 256, 1024});
  fennet::warn_large_grid({512, 512, 512});
  const std::string screen = testing::internal::GetCapturedStdout();
  EXPECT_EQ(screen,
            " => Warning: a grid of 67108864 points; the map, the .bin and .pgrid files take about 0.3 GB each, the "
            ".vts file about 1.1 GB\n"
            " => Warning: a grid of 134217728 points; the map, the .bin and .pgrid files take about 0.5 GB each, the "
            ".vts file about 2.1 GB\n");
}
