// Raw data files of the KTB multidetector diffractometers: the fixtures of
// tools/vireo2006_ktb_fixtures.py against the values it wrote, the
// efficiency choice, the detector count by name, the refusals (missing or
// short files, a full store, several names, the gate) and every fixture
// cut at every line.
#include <fstream>
#include <map>
#include <sstream>

#include "data_io/raw_files.h"
#include "kit_test.h"
#include "own_folder.h"

namespace {

using namespace vireo2006;
namespace fs = std::filesystem;
using vireo_test::OwnFolderTest;

using Points = std::vector<std::pair<float, float>>;

std::map<std::string, Points> read_oracle() {
  std::map<std::string, Points> out;
  std::ifstream in(vireo_test::data("ktb.oracle"));
  for (std::string line; std::getline(in, line);) {
    std::istringstream l(line);
    std::string file, det, kind, pair;
    l >> file >> det >> kind;
    Points& p = out[file + " " + det + " " + kind];
    while (l >> pair) {
      const auto comma = pair.find(',');
      p.emplace_back(std::stof(pair.substr(0, comma)), std::stof(pair.substr(comma + 1)));
    }
  }
  return out;
}

class RawTest : public OwnFolderTest {
 protected:
  static void choose(bool correct) { kit::test::queue_dialog(dialog_efficiency, {{correct ? 1525 : 1526, "1"}}, 1); }
  static std::string title(int i) { return store().pattern(i).Title.tstr(); }
};

TEST_F(RawTest, FixturesLoadAsTheirValues) {
  const auto oracle = read_oracle();
  struct Case {
    const char* file;
    int ndet;
    bool correct;
  };
  const Case cases[] = {{"run1.tawnyo", 20, true}, {"run1.tawnyo", 20, false}, {"run2.skua", 70, true},
                        {"short.tawny", 50, true}};
  for (const Case& c : cases) {
    Empty_Store();
    store().present_xspace = "----";
    kit::test::clear_transcript();
    choose(c.correct);
    const bool bad_line = std::string(c.file) == "run1.tawnyo";
    if (bad_line) answer_boxes(1);
    Open_Raw_Data_File(vireo_test::data(c.file));
    ASSERT_EQ(store().num_profiles, c.ndet) << c.file;
    EXPECT_EQ(efficiency_correction(), c.correct);
    for (int d = 1; d <= c.ndet; ++d) {
      const auto& p = store().pattern(d);
      const auto& want = oracle.at(std::string(c.file) + " " + std::to_string(d) + (c.correct ? " corrected" : " raw"));
      ASSERT_EQ(p.Npts, static_cast<int>(want.size())) << c.file << " " << d;
      for (std::size_t j = 0; j < want.size(); ++j) {
        EXPECT_NEAR(p.X[j], want[j].first, 1e-4) << c.file << " " << d << " " << j;
        EXPECT_NEAR(p.Y[j], want[j].second, 1e-3) << c.file << " " << d << " " << j;
      }
      EXPECT_EQ(p.X_Min, *std::min_element(p.X.begin(), p.X.end()));
      EXPECT_EQ(p.Y_Max, *std::max_element(p.Y.begin(), p.Y.end()));
      EXPECT_EQ(p.Scattering_Variable, "2theta");
      EXPECT_FLOAT_EQ(p.Wavelengths[1], 1.2251f);
      EXPECT_EQ(store().info(d).file_kind, "RAW");
      EXPECT_EQ(store().info(d).file_name, c.file);
      EXPECT_EQ(store().info(d).file_dir, std::string(BRTL_TEST_DATA));
    }
    EXPECT_EQ(title(7), std::string("Detector No.      7 of ") + c.file);
    if (bad_line) {
      ASSERT_EQ(boxes().size(), 1u);
      EXPECT_EQ(boxes()[0], "run1.tawnyo: the data lines that cannot be read were skipped; the first is line 19");
    } else {
      EXPECT_TRUE(boxes().empty());
    }
  }
  // The run1 fixture: a zero and a negative efficiency leave detectors 4
  // and 5 as counted, blank lines between steps give no points.
  EXPECT_EQ(oracle.at("run1.tawnyo 4 corrected"), oracle.at("run1.tawnyo 4 raw"));
  EXPECT_EQ(oracle.at("run1.tawnyo 1 raw").size(), 6u);
}

TEST_F(RawTest, TwiceEmptyAndTheDetectorCountByName) {
  choose(true);
  answer_boxes(1);
  Open_Raw_Data_File(vireo_test::data("run1.tawnyo"));
  choose(true);
  answer_boxes(1);
  Open_Raw_Data_File(vireo_test::data("run1.tawnyo"));
  ASSERT_EQ(store().num_profiles, 40);
  EXPECT_EQ(title(21), "Detector No.      1 of run1.tawnyo");
  EXPECT_EQ(title(40), "Detector No.     20 of run1.tawnyo");
  // Header only: twenty profiles of no points.
  choose(false);
  Open_Raw_Data_File(vireo_test::data("empty.tawnyo"));
  ASSERT_EQ(store().num_profiles, 60);
  EXPECT_EQ(store().pattern(60).Npts, 0);
  EXPECT_FLOAT_EQ(store().pattern(60).Wavelengths[0], 2.52f);
  // ".skua" anywhere in the name, here a folder: 70 detectors.
  fs::create_directories(folder_ / "old.skua");
  fs::copy_file(vireo_test::data("run2.skua"), folder_ / "old.skua" / "plain.tawny");
  Empty_Store();
  store().present_xspace = "----";
  choose(true);
  Open_Raw_Data_File((folder_ / "old.skua" / "plain.tawny").string());
  EXPECT_EQ(store().num_profiles, 70);
  EXPECT_EQ(store().info(1).file_dir, (folder_ / "old.skua").string());
}

TEST_F(RawTest, RefusalsLeaveTheStoreAsItWas) {
  // Not found, several names, a full store.
  choose(true);
  answer_boxes(1);
  Open_Raw_Data_File((folder_ / "none.tawny").string());
  answer_boxes(1);
  Open_Raw_Data_File(std::string("a.tawny\0b.tawny", 15));
  store().num_profiles = MAX_PROFILES - 19;
  choose(true);
  answer_boxes(1);
  Open_Raw_Data_File(vireo_test::data("run1.tawnyo"));
  EXPECT_EQ(store().num_profiles, MAX_PROFILES - 19);
  // A name closed by two NULs (the file dialog's end) is still one file.
  store().num_profiles = 0;
  choose(true);
  answer_boxes(1);
  Open_Raw_Data_File(vireo_test::data("run1.tawnyo") + std::string("\0\0", 2));
  EXPECT_EQ(store().num_profiles, 20);
  // The gate refuses 2theta data in TOF: nothing of the file stays.
  store().present_xspace = "TOF";
  choose(true);
  answer_boxes(2);
  Open_Raw_Data_File(vireo_test::data("run1.tawnyo"));
  EXPECT_EQ(store().num_profiles, 20);
  EXPECT_EQ(store().pattern(21).Npts, 0);  // no slot left filled
  EXPECT_TRUE(store().pattern(21).X.empty());
  const auto b = boxes();
  ASSERT_GE(b.size(), 4u);
  EXPECT_EQ(b[0], "ERROR 00: File not found");
  EXPECT_EQ(b[1], "Trying to select more than one file!");
  EXPECT_EQ(b[2], "The maximum number of profiles has been attained!");
}

TEST_F(RawTest, EveryFixtureCutAtEveryLine) {
  const char* const header[] = {"ERROR: Reading line #1",
                                "ERROR: Reading line #2: wavelength",
                                "ERROR: Reading line #4:",
                                "ERROR: Reading line #4:",
                                "ERROR: Reading line #5: detectors shift",
                                "ERROR: Reading line #6: alpha1 divergency",
                                "ERROR: Reading line #7: monitor value",
                                "ERROR: Reading line #8: omega",
                                "ERROR: Reading line #9: sample temperature",
                                "ERROR: Reading line #10: sample owner",
                                "ERROR: Reading line #12: descriptors",
                                "ERROR: Reading line #12: descriptors"};
  for (const char* f : {"run1.tawnyo", "run2.skua", "short.tawny"}) {
    std::vector<std::string> lines = read_lines(vireo_test::data(f));
    for (std::size_t cut = 0; cut <= lines.size(); ++cut) {
      const std::string name = (folder_ / f).string();
      {
        std::ofstream out(name, std::ios::binary);
        for (std::size_t k = 0; k < cut; ++k) out << lines[k] << "\n";
        if (cut < lines.size()) out << lines[cut].substr(0, lines[cut].size() / 2);  // half a line, no end
      }
      bool error = false;
      std::string message, skipped;
      int count = 5;
      const int ndet = std::string(f) == "run2.skua" ? 70 : std::string(f) == "run1.tawnyo" ? 20 : 50;
      Read_KTB_Raw_File(name, ndet, count, error, message, &skipped);
      // A half line at the end is a line of its own.
      const std::size_t have = cut + (cut < lines.size() && lines[cut].size() >= 2 ? 1 : 0);
      if (have < 12) {
        EXPECT_TRUE(error) << f << " " << cut;
        EXPECT_EQ(message, header[have]) << f << " " << cut;
        EXPECT_EQ(count, 5);
      } else if (cut >= 12) {
        EXPECT_FALSE(error) << f << " " << cut << " " << message;
        EXPECT_EQ(count, 5 + ndet);
        // The half line either decodes (fewer counts do not) or is skipped.
        EXPECT_LE(store().pattern(6).Npts, static_cast<int>(cut) - 11);
      }
    }
  }
  // Binary bytes after the header: a NUL among them, so the file is no
  // text file and is refused with its line, no crash.
  std::vector<std::string> lines = read_lines(vireo_test::data("run1.tawnyo"));
  {
    std::ofstream out(folder_ / "bin.tawnyo", std::ios::binary);
    for (int k = 0; k < 12; ++k) out << lines[static_cast<std::size_t>(k)] << "\n";
    for (int k = 0; k < 2000; ++k) out << static_cast<char>((k * 37) % 256);
  }
  bool error = true;
  std::string message, skipped;
  int count = 0;
  Read_KTB_Raw_File((folder_ / "bin.tawnyo").string(), 20, count, error, message, &skipped);
  EXPECT_TRUE(error);
  EXPECT_NE(message.find("line 13"), std::string::npos) << message;
}

// The wavelength of line 2: the first number after the colon, a word after
// it as a comment; a word glued to it or a value that is no wavelength
// refuses the file with its line (nan was kept as the wavelength, 1.2251abc
// as 0, without a word); so do efficiencies and shifts that are not finite.
TEST_F(RawTest, HeaderValuesAreNumbersWithinTheirMeaning) {
  std::vector<std::string> lines = read_lines(vireo_test::data("run1.tawnyo"));
  const std::vector<std::string> fixture = lines;
  struct Case {
    std::size_t at;  // the line changed
    const char* line;
    float lambda;         // when read
    const char* refusal;  // the message when refused, after its first line and the file
  };
  const Case cases[] = {
      {2, "Wavelength lambda : 1.2251 A", 1.2251f, nullptr},
      {2, "Wavelength lambda : 0", 0.0f, nullptr},
      {2, "Wavelength lambda :", 0.0f, nullptr},
      {2, "Wavelength lambda : 1.2251abc A", 0.0f, ", line 2: '1.2251abc' is not a number"},
      {2, "Wavelength lambda : nan A", 0.0f, ", line 2: wavelength nan is not 0 or between 0.01 and 100 A"},
      {2, "Wavelength lambda : 1e30", 0.0f, ", line 2: wavelength 1e+30 is not 0 or between 0.01 and 100 A"},
      {2, "Wavelength lambda : -1.5", 0.0f, ", line 2: wavelength -1.5 is not 0 or between 0.01 and 100 A"},
      // An efficiency or a shift of inf or nan (the points of its detector
      // became 0 or NaN).
      {4, "1.0 inf 1.1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", 1.2251f, ", line 4: value 2 is not a finite number"},
      // Uncorrected counts do not read the efficiencies.
      {0, "1.0 inf 1.1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", 1.2251f, nullptr},
      {5, "0.0 0.1 nan", 1.2251f, ", line 5: value 3 is not a finite number"},
      {5, "0.0 0.1", 1.2251f, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    lines = fixture;
    lines[(c.at == 0 ? 4 : c.at) - 1] = c.line;
    efficiency_correction() = c.at != 0;
    const std::string name = (folder_ / "w.tawnyo").string();
    {
      std::ofstream out(name, std::ios::binary);
      for (const auto& l : lines) out << l << "\n";
    }
    bool error = false;
    std::string message;
    int count = 0;
    Read_KTB_Raw_File(name, 20, count, error, message);
    EXPECT_EQ(error, c.refusal != nullptr) << message;
    if (c.refusal) {
      const std::string head = c.at == 2 ? "ERROR: Reading line #2: wavelength"
                               : c.at == 4 ? "ERROR: Reading line #4:"
                                           : "ERROR: Reading line #5: detectors shift";
      EXPECT_EQ(message, head + "\rfile " + name + c.refusal);
      EXPECT_EQ(count, 0);
    } else {
      ASSERT_EQ(count, 20);
      EXPECT_FLOAT_EQ(store().pattern(1).Wavelengths[0], c.lambda);
    }
  }
  efficiency_correction() = false;
}

}  // namespace
