// Rietveld profile files: the generated fixtures of the three layouts
// against the values their script wrote (points, limits, phase, position,
// code and label of every tick, regions, chi2, temperature), the refusals
// with their messages, every fixture cut at every line, the PRF opener and
// recent entries by extension, and buffer files.
#include <fstream>
#include <sstream>

#include "data_io/buffer_files.h"
#include "data_io/open_files.h"
#include "data_io/prf_reader.h"
#include "kit_test.h"
#include "own_folder.h"
#include "preferences/preferences.h"

namespace {

using namespace vireo2006;
namespace fs = std::filesystem;
using vireo_test::OwnFolderTest;

struct Expected {
  std::map<std::string, std::string> values;
  std::vector<std::string> regions, refl;
  std::string point;
};

std::map<std::string, Expected> read_oracle() {
  std::map<std::string, Expected> out;
  std::ifstream in(vireo_test::data("prf.oracle"));
  Expected* cur = nullptr;
  for (std::string line; std::getline(in, line);) {
    const auto sp = line.find(' ');
    const std::string key = line.substr(0, sp), rest = line.substr(sp + 1);
    if (key == "file")
      cur = &out[rest];
    else if (key == "region")
      cur->regions.push_back(rest);
    else if (key == "refl")
      cur->refl.push_back(rest);
    else if (key == "x")
      cur->point = rest;
    else
      cur->values[key] = rest;
  }
  return out;
}

class PrfTest : public OwnFolderTest {
 protected:
  static std::vector<std::string> fixture(const std::string& name) { return read_lines(vireo_test::data(name)); }
  void write(const std::string& name, const std::vector<std::string>& lines) {
    std::ofstream out(folder_ / name, std::ios::binary);
    for (const auto& l : lines) out << l << "\n";
  }
  std::pair<bool, std::string> read(const std::string& name) {
    bool error = false;
    std::string message;
    Read_Prf_File((folder_ / name).string(), pattern, info, error, message);
    return {error, message};
  }
  DIFFRACTION_PATTERN_TYPE pattern;
  PRF_INFO_ADD_TYPE info;
};

TEST_F(PrfTest, FixturesOfTheThreeLayoutsReadAsWritten) {
  const auto oracle = read_oracle();
  ASSERT_EQ(oracle.size(), 3u);
  for (const auto& [file, want] : oracle) {
    bool error = true;
    std::string message;
    Read_Prf_File(vireo_test::data(file), pattern, info, error, message);  // NOLINT(shadow)
    ASSERT_FALSE(error) << file << ": " << message;
    const auto& values = want.values;
    auto num = [&](const char* k) { return std::stod(values.at(k)); };
    EXPECT_EQ(pattern.Npts, num("npts")) << file;
    EXPECT_NEAR(pattern.X_Min, num("xmin"), 1e-4) << file;
    EXPECT_NEAR(pattern.X_Max, num("xmax"), 1e-4) << file;
    EXPECT_FLOAT_EQ(pattern.Y_Min, num("ymin")) << file;
    EXPECT_FLOAT_EQ(pattern.Y_Max, num("ymax")) << file;
    EXPECT_EQ(info.num_phases, num("phases")) << file;
    ASSERT_EQ(info.num_reflections, num("reflections")) << file;
    ASSERT_EQ(info.num_excluded, num("excluded")) << file;
    for (std::size_t r = 0; r < want.regions.size(); ++r) {
      std::istringstream l(want.regions[r]);
      double lo, hi;
      l >> lo >> hi;
      EXPECT_NEAR(info.excluded_low[r], lo, 1e-4);
      EXPECT_NEAR(info.excluded_high[r], hi, 1e-4);
    }
    std::istringstream pt(want.point);
    double i, x, y, yc, bg;
    pt >> i >> x >> y >> yc >> bg;
    const auto k = static_cast<std::size_t>(i);
    EXPECT_NEAR(pattern.X[k], x, 1e-4);
    EXPECT_EQ(pattern.Y[k], y);
    EXPECT_EQ(pattern.Y_Calc[k], yc);
    EXPECT_EQ(pattern.Background[k], bg);
    for (std::size_t j = 0; j < want.refl.size(); ++j) {
      const std::string& r = want.refl[j];
      std::istringstream l(r);
      int phase, code;
      double pos;
      l >> phase >> pos >> code;
      const std::string label = r.substr(r.find('|') + 1, r.rfind('|') - r.find('|') - 1);
      EXPECT_EQ(info.refl_phase[j], phase) << file << " " << j;
      EXPECT_NEAR(info.refl_position[j], pos, 1e-4) << file << " " << j;
      EXPECT_EQ(info.refl_code[j], code) << file << " " << j;
      EXPECT_EQ(info.refl_label[j].tstr(), label) << file << " " << j;
      const ReflectionCode d = unpack_reflection_code(code);
      EXPECT_EQ(d.phase, phase);
      EXPECT_EQ(d.w, 1);
    }
    EXPECT_EQ(info.file_kind, "PRF");
    EXPECT_EQ(info.file_name, file);
    EXPECT_EQ(info.file_dir, std::string(BRTL_TEST_DATA));
  }
  // Line 1 of layout A: "Title:" dropped with its blank kept, TEMP before
  // Chi2 taken, the header line whole.
  bool error = true;
  std::string message;
  Read_Prf_File(vireo_test::data("pbso4_a.prf"), pattern, info, error, message);
  ASSERT_FALSE(error);
  EXPECT_EQ(pattern.Title.tstr(), " PbSO4 D1A 3 phases TEMP: 295.5");
  EXPECT_FLOAT_EQ(pattern.T_Sample, 295.5f);
  EXPECT_FLOAT_EQ(info.chi2, 2.35f);
  EXPECT_EQ(info.header_line.tstr(), "Title: PbSO4 D1A 3 phases TEMP: 295.5 Chi2: 2.35");
  EXPECT_EQ(pattern.Scattering_Variable, "2theta");
  EXPECT_FLOAT_EQ(pattern.Wavelengths[0], 1.909f);
  // Twelve phases: phases 9..12 have negative codes.
  Read_Prf_File(vireo_test::data("pbso4_b.prf"), pattern, info, error, message);
  EXPECT_EQ(info.refl_phase.back(), 12);
  EXPECT_LT(info.refl_code.back(), 0);
  EXPECT_EQ(info.phase_num_vectors, (std::vector<int>{0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(PrfTest, RefusalsNameWhatFailed) {
  const auto a = fixture("pbso4_a.prf");
  const auto b = fixture("pbso4_b.prf");
  auto with = [](std::vector<std::string> v, std::size_t line, const std::string& text) {
    v[line] = text;
    return v;
  };
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"IGOR", with(a, 0, "IGOR binary wave"), "ERROR: file type IGOR"},
      {"empty", {}, "ERROR: Reading line 1"},
      {"one line", {a[0]}, "ERROR: Reading line 2"},
      {"columns", with(a, 1, "  3    401     1.90900"), "Error in number of columns"},
      {"npts 0", with(a, 1, "  3      0     1.90900     1.90900     0.05000    -0.02000     0.03000  x"),
       "ERROR Format Special: npts <= 0"},
      {"7 fields bad", with(a, 1, "  3    4x1     1.90900     1.90900     0.05000    -0.02000     0.03000  x"),
       "Error reading (col=7): nphases,npts,lambda1,lambda2, glb1, ..."},
      {"17 phases", with(a, 1, " 17    401     1.90900     1.90900     0.05000    -0.02000     0.03000  x"),
       "Error in line 2: 17 phases, at most 16 can be read"},
      {"counts", with(a, 2, "8 8 x"), "Error reading: ic, nvk"},
      {"101 regions", with(a, 2, "8 8 8 0 0 0 101"), "Error reading: ic, nvk: 101 excluded regions, at most 100 can be read"},
      {"region", with(a, 3, "  abc"), "Error reading excluded regions"},
      {"heading", with(a, 4, " 2Theta Yobs"), "Error! Prf is not => Prf=+3 or Prf=-3!\rLine read:  2Theta Yobs"},
      {"profile", with(a, 10, "   garbage"), "Error reading profile for Prf=+3"},
      {"first reflection", with(a, 406, "     x"), "Error reading first reflections for Prf=+3"},
      {"phase after colon", with(b, 420, b[420].substr(0, b[420].rfind(':') + 1) + " 13"),
       "Error reading reflections for Prf=+3 \rReflection 11: phase 13 outside 1..12"},
      // Intensities past the F8.0 fields the refinement program writes.
      {"Yobs 3.5e10", with(a, 10, "     20.2500  3.5E+10     180.      67.     180."),
       "Error reading profile for Prf=+3\rLine 11: Yobs  3.500E+10 is out of range (below 1E+08 in size)"},
      {"Yobs 1e30", with(a, 10, "     20.2500  1.0E+30     180.      67.     180."),
       "Error reading profile for Prf=+3\rLine 11: Yobs  1.000E+30 is out of range (below 1E+08 in size)"},
      {"Ycalc -2^31", with(a, 10, "     20.2500     247. -2.15E+9      67.     180."),
       "Error reading profile for Prf=+3\rLine 11: Ycalc -2.150E+09 is out of range (below 1E+08 in size)"},
  };
  for (const Case& c : cases) {
    write("bad.prf", c.lines);
    const auto [error, message] = read("bad.prf");
    EXPECT_TRUE(error) << c.what;
    EXPECT_EQ(message, c.message) << c.what;
  }
  EXPECT_EQ(read("none.prf"), std::make_pair(true, std::string("ERROR 00: File not found")));
  // A damaged later reflection in layout A keeps the ones before.
  write("a5.prf", with(a, 410, "  broken"));
  EXPECT_FALSE(read("a5.prf").first);
  EXPECT_EQ(info.num_reflections, 4);
  // Layout C with more reflections than points.
  auto c = fixture("pbso4_c.prf");
  c[1].replace(3, 7, "      5");
  write("c.prf", c);
  const auto [error, message] = read("c.prf");
  EXPECT_TRUE(error);
  EXPECT_EQ(message.substr(0, 32), "Error reading profile for Prf=-3");
  // The file name's extension .qfw chooses the fitting output kind.
  write("x.qfw", a);
  EXPECT_EQ(read("x.qfw").second, "ERROR: Reading npts in QFW file, ':' is missing!");
}

TEST_F(PrfTest, EveryFixtureCutAtEveryLineOrBinary) {
  for (const char* f : {"pbso4_a.prf", "pbso4_b.prf", "pbso4_c.prf"}) {
    const auto lines = fixture(f);
    for (std::size_t cut = 0; cut < lines.size(); ++cut) {
      write("cut.prf", std::vector<std::string>(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(cut)));
      const auto [error, message] = read("cut.prf");
      if (error) {
        EXPECT_FALSE(message.empty()) << f << " " << cut;
      } else {
        // Only layout A ends early without error: inside its reflections.
        EXPECT_EQ(std::string(f), "pbso4_a.prf") << cut;
        EXPECT_LT(info.num_reflections, 24);
      }
    }
  }
  std::string junk;
  for (int k = 0; k < 5000; ++k) junk += static_cast<char>((k * 131 + 7) % 256);
  write("bin.prf", {"binary", junk});
  EXPECT_TRUE(read("bin.prf").first);
}

// Every read error box of the opener names the file before the reader's
// message (whose text the callers test stays as it is).
TEST_F(PrfTest, OpenerErrorBoxesNameTheFile) {
  auto a = fixture("pbso4_a.prf");
  a[1] = "  3    401     1.90900";
  write("columns.prf", a);
  write("empty.prf", {});
  struct Case {
    const char* name;
    const char* box;
  } cases[] = {{"columns.prf", "ERROR in file: columns.prf\rError in number of columns"},
               {"empty.prf", "ERROR in file: empty.prf\rERROR: Reading line 1"},
               {"none.prf", "ERROR in file: none.prf\rERROR 00: File not found"}};
  for (const Case& c : cases) {
    answer_boxes(1);
    Open_Prf_File((folder_ / c.name).string());
    EXPECT_EQ(boxes().back(), c.box);
    EXPECT_EQ(store().num_profiles, 0);
  }
  EXPECT_EQ(read("none.prf").second.substr(0, 8), "ERROR 00");
}

// A pair-distribution file read in part is shown with a warning box that
// says where its points end (they ended without a word).
TEST_F(PrfTest, OpenerWarnsOfAPairDistributionListCutShort) {
  write("pbso4_1.dis", fixture("pbso4_1.dis"));
  auto pdf = fixture("pbso4_pdf.prf");
  pdf[6 + 50] = "  1.5abc 2 3 4";
  write("d.prf", pdf);
  answer_boxes(1);
  Open_Prf_File((folder_ / "d.prf").string());
  ASSERT_EQ(store().num_profiles, 1);
  EXPECT_EQ(store().pattern(1).Npts, 49);
  ASSERT_FALSE(boxes().empty());
  EXPECT_EQ(boxes().back(), "Line 57 of the pair-distribution file does not read as x, y, sigma and the calculated "
                            "value: the 49 points before it of the 50 announced are shown");
}

// A buffer file saved under a name without an extension gets ".buf", so
// that the open dialog's filter lists it; a name with one keeps it.
TEST_F(PrfTest, BufferFileNameGetsItsExtension) {
  vireo_test::format_answer = 1;
  Open_Data_Files(vireo_test::data("xray.dat"));
  ASSERT_EQ(store().num_profiles, 1);
  for (const char* c : {"mybuf", "other.lst"}) {
    kit::test::queue_file((folder_ / c).string());
    Save_Buffer_File();
  }
  EXPECT_TRUE(fs::exists(folder_ / "mybuf.buf"));
  EXPECT_FALSE(fs::exists(folder_ / "mybuf"));
  EXPECT_TRUE(fs::exists(folder_ / "other.lst"));
  EXPECT_EQ(read_lines(folder_ / "mybuf.buf"), (std::vector<std::string>{std::string(BRTL_TEST_DATA) + "/xray.dat"}));
}

TEST_F(PrfTest, OpenerShowsOnePrfProfileAndAsksBeforeReplacing) {
  Open_Prf_File(vireo_test::data("pbso4_a.prf"));
  ASSERT_EQ(store().num_profiles, 1);
  EXPECT_TRUE(store().prf_profile_shown);
  EXPECT_EQ(store().present_xspace, "2theta");
  store().prf_profile_index = 1;  // as the plot rebuild sets it
  // No: the first stays; the second name still enters the recent list.
  kit::test::queue_answer(kit::test::Answer::No);
  Open_Prf_File(vireo_test::data("pbso4_c.prf"));
  EXPECT_EQ(store().num_profiles, 1);
  EXPECT_EQ(store().info(1).file_name, "pbso4_a.prf");
  EXPECT_EQ(config().Recent_Files[0], vireo_test::data("pbso4_c.prf"));
  EXPECT_EQ(boxes().back(), "The main window contain a PRF profile:\r\rpbso4_a.prf\r\rDo you want overwrite this profile?");
  kit::test::queue_answer(kit::test::Answer::Yes);
  Open_Prf_File(vireo_test::data("pbso4_b.prf"));
  EXPECT_EQ(store().num_profiles, 1);
  EXPECT_EQ(store().info(1).file_name, "pbso4_b.prf");
  EXPECT_EQ(store().info(1).num_phases, 12);
  // A failed read gives the slot back; recent entries by extension.
  answer_boxes(1);
  Open_Prf_File((folder_ / "none.prf").string());
  EXPECT_EQ(store().num_profiles, 1);
  EXPECT_EQ(boxes().back(), "ERROR in file: none.prf\rERROR 00: File not found");
  struct Case {
    const char* name;
    const char* message;
  };
  for (const Case& c : {Case{"", "Bad name: len_trim=0"}, Case{"noext", "Bad name: without extension"},
                        Case{"a.xyz", "Unknown file extension"}}) {
    answer_boxes(1);
    Open_File_By_Extension(c.name);
    EXPECT_EQ(boxes().back(), c.message);
  }
  fs::copy_file(vireo_test::data("pbso4_c.prf"), folder_ / "run.PRF");
  store().prf_profile_shown = false;
  Open_File_By_Extension((folder_ / "run.PRF").string());
  EXPECT_EQ(store().num_profiles, 2);
  // A full store refuses before reading.
  store().num_profiles = MAX_PROFILES;
  answer_boxes(1);
  Open_Prf_File(vireo_test::data("pbso4_a.prf"));
  EXPECT_EQ(store().num_profiles, MAX_PROFILES);
  EXPECT_EQ(boxes().back(), "The maximum number of profiles has been attained!");
}

TEST_F(PrfTest, BufferFilesSaveListAndLoadIt) {
  vireo_test::format_answer = 1;
  for (const char* f : {"xray.dat", "neutron.dat", "cime.dat"}) Open_Data_Files(vireo_test::data(f));
  ASSERT_EQ(store().num_profiles, 3);
  store().info(2).file_kind = "RIETV";
  kit::test::queue_file((folder_ / "set.buf").string());
  Save_Buffer_File();
  const std::string dir(BRTL_TEST_DATA);
  EXPECT_EQ(read_lines(folder_ / "set.buf"), (std::vector<std::string>{dir + "/xray.dat", dir + "/cime.dat"}));

  // Load: a title line, a bare name beside the buffer file, a blank line ends the list.
  fs::copy_file(vireo_test::data("neutron.dat"), folder_ / "neutron.dat");
  write("load.buf", {"! a list", "TITLE PbSO4 runs", dir + "/xray.dat", "neutron.dat", "", dir + "/cime.dat"});
  Empty_Store();
  store().present_xspace = "----";
  Load_Buffer_File((folder_ / "load.buf").string());
  ASSERT_EQ(store().num_profiles, 2);
  EXPECT_EQ(prefs().Title_Multi.tstr(), "PbSO4 runs");
  EXPECT_EQ(store().info(2).file_name, "neutron.dat");
  EXPECT_EQ(store().info(2).file_dir, "");
  EXPECT_EQ(store().info(1).file_kind, "DATA");
  EXPECT_TRUE(store().profiles_uniform);
  EXPECT_EQ(config().Recent_Files[0], (folder_ / "load.buf").string());
  // A read error on the second file keeps the first and stops.
  write("bad.buf", {dir + "/xray.dat", (folder_ / "missing.dat").string(), dir + "/cime.dat"});
  Empty_Store();
  store().present_xspace = "----";
  answer_boxes(1);
  Load_Buffer_File((folder_ / "bad.buf").string());
  EXPECT_EQ(store().num_profiles, 1);
  EXPECT_FALSE(store().profiles_uniform);
  EXPECT_EQ(boxes().back().substr(0, 31), "ERROR Opening file: missing.dat");
  // Cancelled format dialog: nothing read.
  vireo_test::format_answer = 0;
  Load_Buffer_File((folder_ / "load.buf").string());
  EXPECT_EQ(store().num_profiles, 1);
}

}  // namespace

namespace {

// "file NAME" starts a block; each other line a key and its text.
std::map<std::string, std::vector<std::pair<std::string, std::string>>> read_kinds() {
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> out;
  std::ifstream in(vireo_test::data("kinds.oracle"));
  std::string file;
  for (std::string line; std::getline(in, line);) {
    const auto sp = line.find(' ');
    if (line.substr(0, sp) == "file")
      file = line.substr(sp + 1);
    else
      out[file].emplace_back(line.substr(0, sp), line.substr(sp + 1));
  }
  return out;
}

std::string between_bars(const std::string& s) { return s.substr(s.find('|') + 1, s.rfind('|') - s.find('|') - 1); }

TEST_F(PrfTest, FittingOutputSingleCrystalAndPairDistributionKinds) {
  const auto oracle = read_kinds();
  bool error = true;
  std::string message;
  // Fitting output: peaks as ticks with their labels.
  Read_Prf_File(vireo_test::data("pbso4.qfw"), pattern, info, error, message);
  ASSERT_FALSE(error) << message;
  std::size_t peak = 0;
  for (const auto& [key, text] : oracle.at("pbso4.qfw")) {
    std::istringstream l(text);
    if (key == "npts") {
      EXPECT_EQ(pattern.Npts, std::stoi(text));
    } else if (key == "peaks") {
      EXPECT_EQ(info.num_reflections, std::stoi(text));
    } else if (key == "peak") {
      double pos;
      l >> pos;
      EXPECT_NEAR(info.refl_position[peak], pos, 1e-4);
      EXPECT_EQ(info.refl_label[peak].tstr(), between_bars(text));
      EXPECT_EQ(info.refl_phase[peak], 1);
      ++peak;
    } else if (key == "point") {
      double i, x, y, yc;
      l >> i >> x >> y >> yc;
      const auto k = static_cast<std::size_t>(i);
      EXPECT_NEAR(pattern.X[k], x, 1e-4);  // the line split in two
      EXPECT_EQ(pattern.Y[k], y);
      EXPECT_NEAR(pattern.Y_Calc[k], yc, 1e-4);
    } else if (key == "limits") {
      double a, b, c, d;
      l >> a >> b >> c >> d;
      EXPECT_NEAR(pattern.X_Min, a, 1e-4);
      EXPECT_NEAR(pattern.X_Max, b, 1e-4);
      EXPECT_NEAR(pattern.Y_Min, c, 1e-3);
      EXPECT_NEAR(pattern.Y_Max, d, 1e-3);
    }
  }
  EXPECT_EQ(peak, 8u);
  EXPECT_EQ(pattern.Scattering_Variable, "2theta");
  EXPECT_FLOAT_EQ(info.chi2, 1.75f);
  EXPECT_EQ(pattern.Legend_Y, "Intensity (arb.units)");

  // Single-crystal list.
  Read_Prf_File(vireo_test::data("pbso4_sc.prf"), pattern, info, error, message);
  ASSERT_FALSE(error) << message;
  EXPECT_EQ(pattern.Npts, 5);
  EXPECT_EQ(pattern.Scattering_Variable, "mono");
  EXPECT_EQ(info.file_kind, "MONO");
  std::size_t r = 0;
  for (const auto& [key, text] : oracle.at("pbso4_sc.prf")) {
    std::istringstream l(text);
    double x;
    int code;
    l >> x >> code;
    EXPECT_NEAR(info.refl_position[r], x, 1e-5);
    EXPECT_EQ(info.refl_code[r], code);
    EXPECT_EQ(info.refl_label[r].tstr(), between_bars(text));
    ++r;
  }
  EXPECT_FLOAT_EQ(pattern.X_Min, 0.09294f);
  // The sigma column is a standard deviation, the store's a variance (the
  // exports wrote the square root of the column: 1.58 for 2.50).
  EXPECT_FLOAT_EQ(pattern.Sigma[0], 2.5f * 2.5f);

  // Pair distribution with its two distance files.
  Read_Prf_File(vireo_test::data("pbso4_pdf.prf"), pattern, info, error, message);
  ASSERT_FALSE(error) << message;
  EXPECT_EQ(pattern.Npts, 50);
  EXPECT_EQ(pattern.Scattering_Variable, "Distance");
  // G and its standard deviation scaled by 1000: the variance of the
  // scaled value (0.5 squared; the store kept 0.5 as a variance).
  EXPECT_FLOAT_EQ(pattern.Sigma[0], 0.5f * 0.5f);
  EXPECT_EQ(info.num_phases, 2);
  ASSERT_EQ(info.num_reflections, 7);
  r = 0;
  for (const auto& [key, text] : oracle.at("pbso4_pdf.prf")) {
    std::istringstream l(text);
    if (key == "point0") {
      double x, y;
      l >> x >> y;
      EXPECT_NEAR(pattern.Y[0], y, 1e-3);  // times 1000
      continue;
    }
    int phase, kind;
    double d;
    l >> phase >> kind >> d;
    EXPECT_EQ(info.refl_phase[r], phase);
    EXPECT_EQ(info.refl_code[r], kind);
    EXPECT_NEAR(info.refl_position[r], d, 1e-5);
    EXPECT_EQ(info.refl_label[r].tstr(), between_bars(text));
    ++r;
  }
}

TEST_F(PrfTest, OtherKindsRefuseWithMessages) {
  const auto q = fixture("pbso4.qfw");
  const auto pdf = fixture("pbso4_pdf.prf");
  auto with = [](std::vector<std::string> v, std::size_t line, const std::string& text) {
    v[line] = text;
    return v;
  };
  auto cut = [](std::vector<std::string> v, std::size_t n) {
    v.resize(n);
    return v;
  };
  std::vector<std::string> pairs = {pdf[0], pdf[1]};
  for (int k = 0; k < 17; ++k) pairs.push_back("Pairs x: a.dis");
  pairs.push_back("Number of points: 1");
  struct Case {
    const char* what;
    const char* name;
    std::vector<std::string> lines;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"qfw line 3", "a.qfw", cut(q, 2), "ERROR: Reading line 3 in QFW file"},
      {"qfw line 4", "a.qfw", cut(q, 3), "ERROR: Reading line 4 in QFW file containing npts"},
      {"qfw colon", "a.qfw", with(q, 3, "Number of points 401"), "ERROR: Reading npts in QFW file, ':' is missing!"},
      {"qfw npts", "a.qfw", with(q, 3, "points: many"), "ERROR: Reading npts in QFW file"},
      {"qfw npts 0", "a.qfw", with(q, 3, "points: 0"), "ERROR: Reading npts in QFW file: 0 points"},
      {"qfw npeaks", "a.qfw", with(q, 4, "peaks 8"), "ERROR: Reading npeaks in QFW file, ':' is missing!"},
      // One count after the colon: "401 8" was read as 401 without a word.
      {"qfw two counts", "a.qfw", with(q, 3, "Number of points : 401 8"), "ERROR: Reading npts in QFW file"},
      {"qfw npeaks and more", "a.qfw", with(q, 4, "Number of peaks : 8 2"), "ERROR: Reading npeaks in QFW file"},
      {"qfw a word after the count", "a.qfw", with(q, 3, "Number of points : 401 points"), nullptr},
      {"qfw peaks > points", "a.qfw", with(q, 4, "peaks: 402"), "ERROR: Reading npeaks in QFW file: 402 peaks for 401 points"},
      {"qfw inside peaks", "a.qfw", cut(with(q, 3, "points: 8"), 9), "ERROR: Reading numeric line #     4 in QFW file"},
      {"qfw too many points", "a.qfw", cut(q, 9), "ERROR: Reading npts in QFW file: 401 points, more than the file holds"},
      {"qfw bad point", "a.qfw", with(q, 100, "20.0 x"), "ERROR: Reading numeric line #    95 in QFW file"},
      {"qfwt by line 2", "a.prf", with(q, 1, "qfwt"), nullptr},
      {"single crystal", "s.prf", {"t", " Sin", "0.1 5 5 1 0 1 1 1", "0.2 5 x"},
       "Error reading the single-crystal list: line 4 does not hold x, Yobs, Ycalc, sigma, a value and h k l"},
      {"17 Pairs", "p.prf", pairs, "Error reading the pair-distribution file: more than 16 \"Pairs\" lines (line 19)"},
      {"end in Pairs", "p.prf", cut(pdf, 4), "Error reading the pair-distribution file: it ends within the \"Pairs\" lines"},
      {"no colon", "p.prf", with(pdf, 4, "Number of points 50"),
       "Error reading the pair-distribution file: line 5 has no ':' before the number of points"},
      {"count", "p.prf", with(pdf, 4, "Number of points: 5.5"),
       "Error reading the pair-distribution file: the number of points of line 5 is not a count of the file's points"},
      {"two counts", "p.prf", with(pdf, 4, "Number of points: 50 2"),
       "Error reading the pair-distribution file: the number of points of line 5 is not a count of the file's points"},
  };
  for (const Case& c : cases) {
    write(c.name, c.lines);
    const auto [error, message] = read(c.name);
    if (!c.message) {
      EXPECT_FALSE(error) << c.what << ": " << message;
      continue;
    }
    EXPECT_TRUE(error) << c.what;
    EXPECT_EQ(message, c.message) << c.what;
  }
  // A damaged 50th point ends the list at 49, and the reader says so (the
  // points after it were lost without a word); a missing distance file
  // adds nothing.
  write("pbso4_1.dis", fixture("pbso4_1.dis"));
  write("d.prf", with(pdf, 6 + 50, "  1.5abc 2 3 4"));
  auto [damaged, note] = read("d.prf");
  EXPECT_FALSE(damaged);
  EXPECT_EQ(note, "Line 57 of the pair-distribution file does not read as x, y, sigma and the calculated value: the 49 "
                  "points before it of the " + pdf[4].substr(pdf[4].find(':') + 2) + " announced are shown");
  EXPECT_EQ(pattern.Npts, 49);
  write("c.prf", cut(pdf, 7 + 45));
  std::tie(damaged, note) = read("c.prf");
  EXPECT_FALSE(damaged);
  EXPECT_EQ(pattern.Npts, 45);
  EXPECT_EQ(note.rfind("The pair-distribution file c.prf ends after 45 of the ", 0), 0u) << note;
  EXPECT_NE(note.find(" points its line 5 announces: the 45 are shown"), std::string::npos) << note;
  // A point written with decimal commas does not read (it read as eight
  // numbers, the first four taken); more numbers than a point has are said.
  write("k.prf", with(pdf, 6 + 10, "  1,1837   0,013141   0,000500   0,013010"));
  std::tie(damaged, note) = read("k.prf");
  EXPECT_FALSE(damaged);
  EXPECT_EQ(note, "Line 17 of the pair-distribution file does not read as x, y, sigma and the calculated value: the 9 "
                  "points before it of the 50 announced are shown");
  EXPECT_EQ(pattern.Npts, 9);
  write("k.prf", with(pdf, 6 + 10, "  1.1837   0.013141   0.000500   0.013010  7"));
  std::tie(damaged, note) = read("k.prf");
  EXPECT_EQ(note, "file k.prf, line 17: a point line takes 4 numbers; ignored: 7");
  EXPECT_EQ(pattern.Npts, 50);
  // A whole file reads without a note.
  write("w.prf", pdf);
  EXPECT_EQ(read("w.prf").second, "");
  write("d.prf", with(pdf, 6 + 50, "  x"));
  EXPECT_FALSE(read("d.prf").first);
  EXPECT_EQ(pattern.Npts, 49);
  EXPECT_EQ(info.num_reflections, 3);  // pbso4_2.dis is not beside this copy
  EXPECT_EQ(info.num_phases, 2);
  // A single-crystal list with nothing after line 2 reads as no points.
  write("e.prf", {"t", " Sin"});
  EXPECT_FALSE(read("e.prf").first);
  EXPECT_EQ(pattern.Npts, 0);
  EXPECT_EQ(info.file_kind, "PRF");
}

}  // namespace

namespace {

TEST_F(PrfTest, FixedColumnKindReadsCodesPositionsAndVectors) {
  const auto oracle = read_kinds();
  for (const char* f : {"pbso4_fix3.prf", "pbso4_fix10.prf"}) {
    bool error = true;
    std::string message;
    Read_Prf_File(vireo_test::data(f), pattern, info, error, message);
    ASSERT_FALSE(error) << f << ": " << message;
    std::size_t r = 0;
    for (const auto& [key, text] : oracle.at(f)) {
      std::istringstream l(text);
      if (key == "fixed") {
        int npts, nrefl;
        double x0, x1;
        l >> npts >> nrefl >> x0 >> x1;
        EXPECT_EQ(pattern.Npts, npts);
        ASSERT_EQ(info.num_reflections, nrefl);
        EXPECT_NEAR(pattern.X_Min, x0, 1e-4);
        EXPECT_NEAR(pattern.X_Max, x1, 1e-4);
        EXPECT_NEAR(pattern.X[static_cast<std::size_t>(npts - 1)], x1, 1e-3);  // thmin + (i - 1) ste
        continue;
      }
      int phase, code;
      double pos;
      l >> phase >> pos >> code;
      EXPECT_EQ(info.refl_phase[r], phase) << f << " " << r;
      EXPECT_NEAR(info.refl_position[r], pos, 1e-4);
      EXPECT_EQ(info.refl_code[r], code);
      EXPECT_EQ(info.refl_label[r].tstr(), between_bars(text)) << f << " " << r;
      ++r;
    }
    EXPECT_EQ(pattern.Scattering_Variable, "2theta");
    EXPECT_EQ(info.num_excluded, 1);
    EXPECT_NEAR(info.excluded_low[0], 30.0f, 1e-5);
  }
  EXPECT_EQ(info.refl_phase.back(), 10);  // a negative code, decoded
  EXPECT_LT(info.refl_code.back(), 0);

  const auto lines = fixture("pbso4_fix3.prf");
  auto with = [&](std::size_t k, const std::string& t) {
    auto v = lines;
    v[k] = t;
    return v;
  };
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {with(2, "  40.0x0"), "ERROR: thmax,thmin,ste,ivers"},
      {with(3, " 3    4x1"), "ERROR: nphases,npts,lambda1,lambda2,glb1,glb8,glb9"},
      {with(3, "  3      0   1.90900"), "ERROR: npts <= 0"},
      {with(4, "    8    x"), "ERROR: reading nphases <= 8"},
      {with(10, "  22x"), "ERROR: reading Yobs values"},
  };
  for (const auto& [v, m] : cases) {
    write("f.prf", v);
    EXPECT_EQ(read("f.prf"), std::make_pair(true, std::string(m)));
  }
  for (std::size_t cut = 2; cut < lines.size(); ++cut) {
    write("f.prf", std::vector<std::string>(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(cut)));
    const auto [error, message] = read("f.prf");
    EXPECT_TRUE(error) << cut;
    EXPECT_FALSE(message.empty()) << cut;
  }
}

// A line read by column that holds a tab among its fields (a tab written
// for blanks) read from the columns the tab had moved, without a word
// ("    30.00000<TAB>31.00000" as the region 30.000003 to 1): it is refused
// with its line.  A tab after the last field, or in the text after the
// fields, moves nothing and still reads.
TEST_F(PrfTest, ATabAmongTheColumnsOfALineIsRefusedWithItsLine) {
  const auto a = fixture("pbso4_a.prf");
  const auto f = fixture("pbso4_fix3.prf");
  auto with = [](std::vector<std::string> v, std::size_t line, const std::string& text) {
    v[line] = text;
    return v;
  };
  const std::string told = "' (a tab does not separate words here), the fields are read by column";
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::string message;  // empty: the file reads
  };
  const std::vector<Case> cases = {
      {"line 2", with(a, 1, "  3    401\t   1.90900     1.90900     0.05000    -0.02000     0.03000  nph,npts,lambda"),
       "Error reading (col=7): nphases,npts,lambda1,lambda2, glb1, ...\rLine 2: a tab in '401<TAB>" + told},
      {"excluded region", with(a, 3, "    30.00000\t31.00000"),
       "Error reading excluded regions\rLine 4: a tab in '30.00000<TAB>31.00000" + told},
      {"fixed, angles", with(f, 2, "  40.000\t20.000 0.05000       3"),
       "ERROR: thmax,thmin,ste,ivers\rLine 3: a tab in '40.000<TAB>20.000" + told},
      {"fixed, counts", with(f, 4, "    8\t8    8    0    1    0"),
       "ERROR: reading nphases <= 8\rLine 5: a tab in '8<TAB>8" + told},
      {"fixed, Yobs", with(f, 5, "    224\t226     213     239     250     247     240     231 "),
       "ERROR: reading Yobs values\rLine 6: a tab in '224<TAB>226" + told},
      {"fixed, excluded region", with(f, f.size() - 3, "   30.00\t31.00"),
       "ERROR: reading excluded regions\rLine " + std::to_string(f.size() - 2) + ": a tab in '30.00<TAB>31.00" + told},
      {"trailing tab", with(f, 2, "  40.000  20.000 0.05000       3\t"), ""},
      {"tab in the text after the fields",
       with(a, 1, "  3    401     1.90900     1.90900     0.05000    -0.02000     0.03000  nph,\tnpts,lambda"), ""},
  };
  for (const Case& c : cases) {
    write("tab.prf", c.lines);
    const auto [error, message] = read("tab.prf");
    EXPECT_EQ(error, !c.message.empty()) << c.what << ": " << message;
    EXPECT_EQ(message, c.message) << c.what;
  }
}

// The calculator's profile lines hold a tab before each value, and for
// counts of 10^7 and more it widens the four count fields alike: the values
// are read between the tabs (such a line was refused, and the calculator's
// strong patterns opened in neither Vireo).
TEST_F(PrfTest, TheCalculatorsWidenedCountFieldsReadBetweenTheirTabs) {
  auto a = fixture("pbso4_a.prf");
  ASSERT_EQ(a[5], "     20.0000     224.     180.      44.     180.");
  write("a.prf", a);
  ASSERT_FALSE(read("a.prf").first);
  const float x0 = pattern.X[0];
  // (the counts of the fixture, whose tick codes follow its largest count,
  // in fields of 10)
  a[5] = "     20.0000\t      224.\t      181.\t       43.\t      180.";
  a[6] = "     20.0500\t    226.\t    180.\t     46.\t    180.";
  write("wide.prf", a);
  const auto [error, message] = read("wide.prf");
  ASSERT_FALSE(error) << message;
  EXPECT_FLOAT_EQ(pattern.X[0], x0);
  EXPECT_FLOAT_EQ(pattern.Y[0], 224.0f);
  EXPECT_FLOAT_EQ(pattern.Y_Calc[0], 181.0f);
  EXPECT_FLOAT_EQ(pattern.Background[0], 180.0f);
  EXPECT_FLOAT_EQ(pattern.Y[1], 226.0f);
  EXPECT_FLOAT_EQ(pattern.Y[2], 213.0f);
}

}  // namespace
