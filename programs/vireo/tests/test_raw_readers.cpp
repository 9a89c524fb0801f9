// The raw readers of multi-detector instruments (codes 51-55) on small
// made files: patterns per analyser, counter or detector, their abscissae,
// the store made larger for them, the labels and the refusals.
#include <cmath>
#include <sstream>
#include <tuple>

#include "readers/readers.h"
#include "vireo_fixture.h"

namespace {

using kit::test::Answer;
namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;

class RawReaders : public vireo_test::ReaderStore {
 protected:
  bool read(const std::string& name, int code, int boxes = 0) {
    for (int i = 0; i < boxes; ++i) kit::test::queue_answer(Answer::OK);
    vp::data_file_name = path(name);
    vp::format_code = code;
    rd::lecture_fichier();
    EXPECT_EQ(kit::test::pending_answers(), 0u);
    return rd::read_ok;
  }
  static float x(int n, int i) { return vp::X[rd::at(n, i)]; }
  static float y(int n, int i) { return vp::Y[rd::at(n, i)]; }
  // Loads one plain pattern first, to see what a raw file does to it.
  void load_one() {
    write("one.xy", "10 5\n11 6\n");
    ASSERT_TRUE(read("one.xy", 1));
  }
  std::string first_box() const {
    const auto b = lines_with("box ");
    return b.empty() ? std::string() : b[0];
  }
};

// ESRF lines: abscissa, three unused values, the analysers' counts, two
// unused integers.
std::string esrf_line(double x, int analysers, int base) {
  std::ostringstream o;
  o << x << " 1 0.5 2";
  for (int a = 1; a <= analysers; ++a) o << ' ' << base + a;
  o << " 7 8\n";
  return o.str();
}

TEST_F(RawReaders, EsrfAnalysersReplaceTheStore) {
  load_one();
  std::string text = "#1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n";  // counted, not data
  for (int i = 0; i < 4; ++i) text += esrf_line(5.0 + 0.5 * i, 10, 100 * i);
  text += "# a comment between points\n";
  text += esrf_line(7.0, 10, 400);
  text += "7.5 1 0.5\n";  // too few values: the data end here, told
  text += esrf_line(8.0, 10, 500);
  write("esrf.dat", text);
  ASSERT_TRUE(read("esrf.dat", 51, 1));
  EXPECT_EQ(vp::pattern_count, 10);
  EXPECT_EQ(rd::nb_files, 10);
  EXPECT_FALSE(rd::raw_single_pattern);
  for (int n : {1, 10}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(vp::nombre_de_points[n - 1], 5);
    EXPECT_FLOAT_EQ(x(n, 1), 5.0f);
    EXPECT_FLOAT_EQ(x(n, 5), 7.0f);
    EXPECT_FLOAT_EQ(y(n, 2), 100.0f + n);
    EXPECT_FLOAT_EQ(y(n, 5), 400.0f + n);
    EXPECT_FALSE(rd::sigma[n - 1]);
  }
  EXPECT_EQ(vp::data_file[0].title, "analyser_1");
  EXPECT_EQ(vp::data_file[9].title, "analyser_10");
  const auto boxes = lines_with("box ");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("Reading stopped at line 8 (\\\"7.5 1 0.5\\\"): it does not hold 16 numbers; 5 points read"),
            std::string::npos)
      << boxes[0];
}

// The analysers are counted on the first line's words: a tab written for a
// blank there was no separator, one analyser was lost and the counts of
// the others read from the wrong columns (status 0).
TEST_F(RawReaders, EsrfAnalysersCountedWithATabForABlank) {
  for (const char* first : {"#1\t2 3 4 5 6 7 8\n", "#1 2 3\t4 5 6 7\t8\n", "\t#1 2 3 4 5 6 7 8\n"}) {
    SCOPED_TRACE(first);
    load_one();
    std::string text = first;
    for (int i = 0; i < 3; ++i) text += esrf_line(5.0 + 0.5 * i, 2, 100 * i);
    write("tab.dat", text);
    ASSERT_TRUE(read("tab.dat", 51));
    EXPECT_EQ(vp::pattern_count, 2);
    EXPECT_EQ(vp::nombre_de_points[0], 3);
    EXPECT_FLOAT_EQ(y(1, 2), 101.0f);
    EXPECT_FLOAT_EQ(y(2, 2), 102.0f);
    EXPECT_FLOAT_EQ(y(2, 3), 202.0f);
  }
}

TEST_F(RawReaders, EsrfRefusals) {
  // More analysers than patterns: refused before the store is emptied.
  load_one();
  write("wide.dat", esrf_line(5, 20, 0) + esrf_line(6, 20, 0));
  EXPECT_FALSE(read("wide.dat", 51, 1));
  EXPECT_NE(first_box().find("20 analysers"), std::string::npos) << first_box();
  EXPECT_EQ(vp::pattern_count, 1);
  EXPECT_EQ(vp::data_file[0].title, "one.xy");
  // A line 1 without numbers.
  kit::test::clear_transcript();
  write("blank.dat", "   \n" + esrf_line(5, 2, 0));
  EXPECT_FALSE(read("blank.dat", 51, 1));
  EXPECT_NE(first_box().find("text=\"! Problem !\""), std::string::npos) << first_box();
  EXPECT_EQ(vp::pattern_count, 1);
  // A first line that fits but no data after it: refused once the store was
  // emptied, and the loaded pattern comes back whole.
  kit::test::clear_transcript();
  write("nodata.dat", "a b c d e f g h\nno counts here\n");
  EXPECT_FALSE(read("nodata.dat", 51, 1));
  EXPECT_EQ(vp::pattern_count, 1);
  EXPECT_EQ(rd::nb_files, 1);
  EXPECT_EQ(vp::data_file[0].title, "one.xy");
  EXPECT_EQ(vp::nombre_de_points[0], 2);
  EXPECT_FLOAT_EQ(x(1, 2), 11.0f);
  EXPECT_FLOAT_EQ(y(1, 2), 6.0f);
}

std::string tawny_file(int counters, int sets, bool lambda = true) {
  std::ostringstream o;
  o << "Tawny run 1\n" << (lambda ? "sample  lambda : 1.2251\n" : "sample\n") << "line 3\nefficiencies\n";
  for (int k = 1; k <= counters; ++k) o << (k == 3 ? -2.5 : 0.1 * k) << ' ';
  o << "\nalpha\nmonitor\nomega\ntemperature\nowner\n-----\n2Theta_#1 ...\n";
  for (int s = 0; s < sets; ++s) {
    o << 30.0 + 0.1 * s;
    for (int k = 1; k <= counters; ++k) o << ((k % 8 == 0) ? "\n" : " ") << 1000 * s + k;
    o << " 50000\n";
  }
  return o.str();
}

TEST_F(RawReaders, TawnyCountersMakeTheStoreLargeEnough) {
  load_one();
  struct Case {
    int counters, sets;
  } cases[] = {{20, 100}, {50, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.counters);
    write("run.tawny", tawny_file(c.counters, c.sets));
    ASSERT_TRUE(read("run.tawny", 52));
    // The store was too small for 50 counters: 80 patterns of 5000 points.
    EXPECT_EQ(vp::Max_Patterns, 80);
    EXPECT_EQ(vp::Max_Points, 5000);
    EXPECT_EQ(vp::pattern_count, c.counters);
    EXPECT_EQ(rd::nb_files, c.counters);
    // The last set read is not kept.
    EXPECT_EQ(vp::nombre_de_points[0], c.sets - 1);
    EXPECT_EQ(vp::nombre_de_points[c.counters - 1], c.sets - 1);
    EXPECT_FLOAT_EQ(x(3, 1), 32.5f);  // 30.0 - (-2.5)
    EXPECT_FLOAT_EQ(x(1, 2), 30.1f - 0.1f);
    EXPECT_FLOAT_EQ(y(c.counters, 2), 1000.0f + c.counters);
    EXPECT_FLOAT_EQ(rd::wave_1, 1.2251f);
    EXPECT_EQ(vp::data_file[0].title, "counter_1");
    EXPECT_EQ(vp::data_file[c.counters - 1].title, "counter_" + std::to_string(c.counters));
    EXPECT_FALSE(rd::write_file_names);
  }
  EXPECT_TRUE(lines_with("box ").empty());
}

// A tab written for a blank of the wavelength line ("lambda<TAB>: 1.2251")
// is that blank: the wavelength was passed over and the held one kept.
TEST_F(RawReaders, TawnyWavelengthAfterATab) {
  load_one();
  for (const char* written : {"sample\tlambda : 1.2251", "sample  lambda\t: 1.2251", "sample  lambda :\t1.2251",
                              "sample  lambda : 1.2251 A"}) {
    SCOPED_TRACE(written);
    std::string t = tawny_file(20, 3);
    t.replace(t.find("sample  lambda : 1.2251"), 23, written);
    write("tab.tawny", t);
    rd::wave_1 = 1.5406f;
    ASSERT_TRUE(read("tab.tawny", 52));
    EXPECT_FLOAT_EQ(rd::wave_1, 1.2251f);
  }
}

std::string lambda_file(const std::string& value) {
  std::string t = tawny_file(20, 3);
  return t.replace(t.find("1.2251"), 6, value);
}

TEST_F(RawReaders, TawnyRefusals) {
  struct Case {
    std::string text, box;
  } cases[] = {
      {"a\nb\nc\nd\n1 2 3\nf\ng\nh\ni\nj\nk\nl\n30 1 2\n", "! Problem !"},  // too few shifts
      {tawny_file(20, 1), "! Problem !"},                                      // one set: nothing kept
      {tawny_file(20, 3).append("31 x\n"),
       "line 22: Error reading the counts of a set (a value that is no number)"},  // unreadable count
      // The wavelength is one number: "2,52" was read as 2, "1.2251 1.2260"
      // as its first number, without a word.
      {lambda_file("2,52"), "line 2: 2,52 is not a number here: it has a decimal comma (the decimal mark is a point, "
                            "values are separated by blanks)"},
      {lambda_file("1.2251 1.2260"), "line 2: the lambda value \\\"1.2251 1.2260\\\" is not one number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    kit::test::clear_transcript();
    vp::pattern_count = rd::nb_files = 0;
    write("bad.tawny", c.text);
    EXPECT_FALSE(read("bad.tawny", 52, 1));
    EXPECT_NE(first_box().find("text=\"" + c.box + "\""), std::string::npos) << first_box();
    EXPECT_EQ(vp::pattern_count, 0);
    EXPECT_EQ(rd::nb_files, 0);
  }
}

std::string petrel_block(double first, int base) {
  std::ostringstream o;
  o << "1 0.5";
  for (int j = 0; j < 7; ++j) o << ' ' << first + 20.0 * j;
  o << '\n';
  for (int k = 1; k <= 70; ++k) o << base + k << (k % 10 == 0 ? "\n" : " ");
  return o.str();
}

TEST_F(RawReaders, PetrelDetectorsOfSevenGroups) {
  const std::string header = "h1\nh2\nh3\nh4\nh5\nh6\nh7\n";
  write("a.mpd", header + petrel_block(10, 0) + petrel_block(10.05, 100) + petrel_block(10.1, 200));
  write("b.mpd", header + petrel_block(20, 0) + petrel_block(20.05, 100));
  ASSERT_TRUE(read("a.mpd", 53));
  EXPECT_EQ(vp::Max_Patterns, 75);
  EXPECT_EQ(vp::Max_Points, 2500);
  EXPECT_EQ(vp::pattern_count, 70);
  // The block that met the end of the file is not kept: 3 blocks, 3 points.
  EXPECT_EQ(vp::nombre_de_points[0], 3);
  EXPECT_FLOAT_EQ(x(1, 1), 10.0f);
  EXPECT_FLOAT_EQ(x(10, 1), 28.0f);
  EXPECT_FLOAT_EQ(x(11, 1), 30.0f);
  EXPECT_FLOAT_EQ(x(70, 3), 10.1f + 120.0f + 18.0f);
  EXPECT_FLOAT_EQ(y(70, 2), 170.0f);
  EXPECT_EQ(vp::data_file[69].title, "counter_70");
  // A second file counts its blocks from 1.
  ASSERT_TRUE(read("b.mpd", 53));
  EXPECT_EQ(vp::nombre_de_points[0], 2);
  EXPECT_FLOAT_EQ(x(1, 1), 20.0f);
  // An unreadable count: the box, and the reading goes on.
  std::string bad = petrel_block(10, 100);
  bad.replace(bad.find("105"), 3, "1x5");
  write("d.mpd", header + petrel_block(10, 0) + bad + petrel_block(10.1, 200));
  ASSERT_TRUE(read("d.mpd", 53, 1));
  EXPECT_NE(first_box().find("text=\"! Problem !\""), std::string::npos) << first_box();
  EXPECT_EQ(vp::nombre_de_points[0], 3);
  EXPECT_FLOAT_EQ(y(4, 2), 104.0f);
  EXPECT_FLOAT_EQ(y(5, 2), 0.0f);  // the bad field
  EXPECT_FLOAT_EQ(y(6, 2), 106.0f);
  EXPECT_FLOAT_EQ(y(70, 3), 270.0f);  // the next block in its place
  kit::test::clear_transcript();
  // A first angle above 360 ends the read.
  write("c.mpd", header + petrel_block(361, 0));
  EXPECT_FALSE(read("c.mpd", 53, 1));
  EXPECT_NE(first_box().find("text=\"! Erroneous format: 2THETA > 360. !\""), std::string::npos) << first_box();
  EXPECT_NE(first_box().find("title=\"Vireo message:" + path("c.mpd") + "\""), std::string::npos) << first_box();
  EXPECT_EQ(vp::pattern_count, 0);
}

std::string gannet_file(int lines, const std::string& header6, const std::string& header7) {
  std::ostringstream o;
  o << "Gannet sample\nl2\nl3\nl4\nl5\n" << header6 << '\n' << header7 << '\n';
  char buf[128];
  for (int l = 0; l < lines; ++l) {
    std::snprintf(buf, sizeof buf, "%3d", l + 1);
    o << buf;
    for (int k = 0; k < 8; ++k) {
      std::snprintf(buf, sizeof buf, "%9d", 8 * l + k + 1);
      o << buf;
    }
    o << '\n';
  }
  return o.str();
}

TEST_F(RawReaders, GannetAndFulmarFirstAngles) {
  // Gannet: columns 19-25 of line 7; Fulmar: 8 columns 12 after "DETEC. MOVE".
  write("g.00", gannet_file(50, "l6", "line 7 first angle  22000 rest"));
  write("f.00", gannet_file(100, "xx DETEC. MOVE: 1234.5  more", "l7"));
  ASSERT_TRUE(read("g.00", 54));
  EXPECT_EQ(vp::nombre_de_points[0], 400);
  EXPECT_NEAR(x(1, 1), 0.43f, 1e-5);
  EXPECT_NEAR(x(1, 400), 0.43f + 399 * 0.2f, 1e-3);
  EXPECT_FLOAT_EQ(y(1, 9), 9.0f);
  EXPECT_FLOAT_EQ(rd::sigY[rd::at(1, 9)], 3.0f);
  EXPECT_EQ(rd::file_title, "Gannet sample");
  EXPECT_TRUE(rd::raw_single_pattern);
  ASSERT_TRUE(read("f.00", 54));
  EXPECT_EQ(vp::pattern_count, 2);
  EXPECT_EQ(vp::nombre_de_points[1], 800);
  EXPECT_NEAR(x(2, 1), 12.345f, 1e-4);
  EXPECT_NEAR(x(2, 2) - x(2, 1), 0.1f, 1e-5);
  // Neither 400 nor 800 points: no first angle, refused.
  write("h.00", gannet_file(3, "l6", "line 7 first angle  22000"));
  EXPECT_FALSE(read("h.00", 54, 1));
  EXPECT_NE(first_box().find("Unknown first angle"), std::string::npos) << first_box();
  EXPECT_EQ(vp::pattern_count, 2);
  // A tab before the Gannet angle's columns moved them (the angle read
  // from the wrong columns, without a word): refused with its line.
  kit::test::clear_transcript();
  write("t.00", gannet_file(50, "l6", "line\t7 first angle  22000 rest"));
  EXPECT_FALSE(read("t.00", 54, 1));
  EXPECT_NE(first_box().find("text=\"line 7: a tab in 'line<TAB>7' (a tab does not separate words here), the fields "
                             "are read by column\""),
            std::string::npos)
      << first_box();
}

TEST_F(RawReaders, ReadersStopAtThePointLimit) {
  // A store large enough in patterns for the counters and detectors: it is
  // not made again, and 399 points is the limit.
  vp::Max_Patterns = 80;
  vp::Max_Points = 399;
  vp::allocate_arrays();
  rd::sigY.clear();
  rd::ensure_arrays();
  write("g.00", gannet_file(50, "l6", "line 7 first angle  22000 rest"));
  std::string scops = "FILE\n1\n2\n3\n4\n5\n6\n";
  for (int i = 0; i < 400; ++i) scops += std::to_string(1000 + i) + " 0 0 0 5\n";
  write("s.dat", scops);
  write("t.tawny", tawny_file(20, 401));
  write("ok.tawny", tawny_file(20, 400));  // the last set is not kept: 399 points fit
  std::string mpd = "h1\nh2\nh3\nh4\nh5\nh6\nh7\n";
  for (int b = 0; b < 400; ++b) mpd += petrel_block(10, b);
  write("p.mpd", mpd);
  for (auto [name, code, count] : {std::tuple{"g.00", 54, 400}, std::tuple{"s.dat", 55, 400},
                                   std::tuple{"t.tawny", 52, 400}, std::tuple{"p.mpd", 53, 399}}) {
    SCOPED_TRACE(name);
    kit::test::clear_transcript();
    vp::pattern_count = rd::nb_files = 0;
    EXPECT_FALSE(read(name, code, 1));
    EXPECT_NE(first_box().find("! NPTS = " + std::to_string(count) + ". Please increase MaxPoints"), std::string::npos)
        << first_box();
    EXPECT_EQ(vp::pattern_count, 0);
  }
  EXPECT_EQ(vp::Max_Points, 399);
  ASSERT_TRUE(read("ok.tawny", 52));
  EXPECT_EQ(vp::nombre_de_points[0], 399);
}

TEST_F(RawReaders, ScopsPoints) {
  write("s.dat", "header\nFILE s.dat\n1\n2\n3\n4\n5\n6\n1000 0 0 0 25\n1010 1 1 1\n100\n1020 0 0 0 16\n");
  ASSERT_TRUE(read("s.dat", 55));
  EXPECT_EQ(vp::nombre_de_points[0], 3);
  EXPECT_FLOAT_EQ(x(1, 1), 10.0f);
  EXPECT_FLOAT_EQ(x(1, 2), 10.1f);
  EXPECT_FLOAT_EQ(y(1, 2), 100.0f);  // a point may go on over the next line
  EXPECT_FLOAT_EQ(rd::sigY[rd::at(1, 1)], 5.0f);
  EXPECT_NEAR(rd::step_x, 0.1f, 1e-5);
  struct Case {
    std::string text, title, box;
  } cases[] = {
      {"no file line\n1 2 3 4 5\n", "Vireo message: Scops data", "=> Erroneous format !"},
      {"FILE\n1\n2\n3\n4\n5\n6\n1000 0 0 0 x\n", "Vireo message: ERROR in file " + path("t.dat"),
       "line 8: the value \\\"x\\\" is no number"},
      // A count written with a decimal comma was two values: every point
      // after it shifted by one value.
      {"FILE\n1\n2\n3\n4\n5\n6\n1000 0 0 0 25,5\n1010 1 1 1 100\n", "Vireo message: ERROR in file " + path("t.dat"),
       "line 8: 25,5 is not a number here: it has a decimal comma (the decimal mark is a point, values are separated "
       "by blanks)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    kit::test::clear_transcript();
    write("t.dat", c.text);
    EXPECT_FALSE(read("t.dat", 55, 1));
    EXPECT_NE(first_box().find("title=\"" + c.title + "\" text=\"" + c.box + "\""), std::string::npos) << first_box();
    EXPECT_EQ(vp::pattern_count, 1);
  }
}

}  // namespace
