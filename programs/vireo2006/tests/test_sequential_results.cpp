// Sequential refinement results files (.seq) in the generic graphs window:
// small files written to the layout, dialog 175 answered as the user does.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "generic_graphs/generic_graphs.h"
#include "generic_graphs/sequential_results.h"
#include "generic_window_test.h"

namespace {

namespace fs = std::filesystem;
using namespace vireo2006;
using Lines = std::vector<std::string>;

// One block: the key lines, the temperature line, the chi2 line, three
// phase lines and `numpar` parameter lines.
std::string block(const std::string& order, const std::string& temp, float chi2, float a, int numpar = 2) {
  std::string b = "NEW_REFINEMENT  Ni series\nNUMPAR " + std::to_string(numpar) + "\nN_PATT 1\nNPHASE 1\n";
  b += "Temperature " + order + " " + temp + "\n";
  b += "GLOBAL_CHI_2 " + std::to_string(chi2) + "\n";
  b += "Ph1 Scale:ph1 0.5 0.01\nPh1 Bover 0.3 0.02\nPh1 Eta 0.1 0.003\n";
  for (int k = 1; k <= numpar; ++k)
    b += "Par p" + std::to_string(k) + " " + std::to_string(a + static_cast<float>(k - 1)) + " 0.004\n";
  return b;
}

class SequentialResults : public vireo_test::GenericWindowTest {
 protected:
  using Cell = kit::test::GridCellAnswer;
};

TEST_F(SequentialResults, OneCurvePerCheckedQuantity) {
  const std::string path = write("ni.seq", block("1", "300.0000", 1.5f, 3.5f) + block("2", "0.0000", 1.7f, 3.6f) +
                                               block("3", "350.0000", 1.9f, 3.7f));
  // y: parameter p1 with error bars and key, and Global Chi**2.
  kit::test::queue_dialog(dialog_seq_plots, {{1637, "a (A)"}}, 1,
                          {Cell{1634, 1, 6, "1"}, Cell{1634, 3, 6, "1"}, Cell{1634, 5, 6, "1"}, Cell{1634, 1, 2, "1"}});
  kit::test::queue_file(path);
  int status = 1;
  Generic_Graphs_Command(40200, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(seq_quantity_names(),
            (Lines{"Temperature/File Order", "Global Chi**2", "Scale", "Bover", "Eta", "p1", "p2"}));
  const GenericGraph& g = generic_graph();
  EXPECT_EQ(g.title, "Ni series");
  EXPECT_EQ(g.legend_y, "a (A)");
  ASSERT_EQ(g.nplots, 2);
  EXPECT_EQ(g.npoints[0], 3);
  // The file order stands in for a temperature of 0.0000.
  EXPECT_EQ(g.x[0], (std::vector<float>{300, 2, 350}));
  EXPECT_EQ(g.x[1], g.x[0]);
  // Rows in order: Global Chi**2 first, without errors; then p1.
  EXPECT_EQ(g.label[0], "Global Chi**2");
  EXPECT_EQ(g.label[1], "p1");
  EXPECT_NEAR(g.y[0][2], 1.9f, 1e-5f);
  EXPECT_EQ(g.err[0], (std::vector<float>{0, 0, 0}));
  EXPECT_NEAR(g.y[1][1], 3.6f, 1e-5f);
  EXPECT_NEAR(g.err[1][0], 0.004f, 1e-6f);
  EXPECT_TRUE(g.error_bars[1] && g.show_legend[1]);
  EXPECT_FALSE(g.error_bars[0]);

  // Reload shows the dialog again without reading the file: the file is
  // gone, the last ticks are the start; OK with no y row draws row 4.
  fs::remove(path);
  kit::test::queue_dialog(dialog_seq_plots, {}, 1,
                          {Cell{1634, 1, 6, "0"}, Cell{1634, 1, 2, "0"}, Cell{1633, 1, 2, "1"}});
  Generic_Graphs_Command(40198, status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(generic_graph().nplots, 1);
  EXPECT_EQ(generic_graph().label[0], "Bover");
  EXPECT_NEAR(generic_graph().x[0][0], 1.5f, 1e-5f);  // x: Global Chi**2, the only x box ticked

  // Cancel keeps the chart.
  kit::test::queue_dialog(dialog_seq_plots, {}, 2);
  Generic_Graphs_Command(40198, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(generic_graph().label[0], "Bover");
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

TEST_F(SequentialResults, FortyCurvesAtMost) {
  std::string text = block("1", "300.0000", 1, 1, 40) + block("2", "310.0000", 1, 2, 40);
  const std::string path = write("many.seq", text);
  std::vector<Cell> cells;
  for (int r = 2; r <= 42; ++r) cells.push_back(Cell{1634, 1, r, "1"});
  kit::test::queue_dialog(dialog_seq_plots, {}, 1, cells);
  answer_boxes(1);
  int status = 1;
  Read_Sequential_Results_File(path, true, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(boxes(), (Lines{"Maximum number of curves attained!"}));
  EXPECT_EQ(generic_graph().nplots, 40);
}

// Refusals: named by the file; the chart read before stays.
TEST_F(SequentialResults, RefusalsKeepThePreviousChart) {
  const std::string good = write("good.seq", block("1", "300.0000", 1, 1));
  kit::test::queue_dialog(dialog_seq_plots, {}, 1, {Cell{1634, 1, 6, "1"}});
  int status = 1;
  Read_Sequential_Results_File(good, true, status);
  ASSERT_EQ(status, 0);
  std::string short_second = block("1", "300.0000", 1, 1) + "NEW_REFINEMENT x\nNUMPAR 2\n";
  std::string bad_phase = block("1", "300.0000", 1, 1);
  bad_phase.replace(bad_phase.find("Ph1 Bover 0.3 0.02"), 18, "Ph1 Bover 0.3");
  std::string bad_par = block("1", "300.0000", 1, 1);
  bad_par.replace(bad_par.find("Par p2"), 6, "Par p2 extra");
  const auto with_count = [&](const std::string& line, const std::string& by) {
    std::string t = block("1", "300.0000", 1, 1);
    t.replace(t.find(line), line.size(), by);
    return t;
  };
  struct Case {
    const char* name;
    std::string text, message;
  };
  const Case cases[] = {
      {"empty.seq", "", "No lines could be read"},
      {"noblock.seq", "NUMPAR 2\n", "No Sequential Blocks were found!"},
      {"nopar.seq", "NEW_REFINEMENT\nN_PATT 1\n", "Error reading the number of Parameters!"},
      {"nopatt.seq", "NEW_REFINEMENT\nNUMPAR 1\n", "Error reading the number of Patterns!"},
      {"nophase.seq", "NEW_REFINEMENT\nNUMPAR 1\nN_PATT 1\n", "Error reading the number of Phases!"},
      {"phase.seq", bad_phase, "Error reading the Phase Parameters!"},
      {"par.seq", bad_par, "Error reading the Plot Parameters!"},
      {"short.seq", short_second, "Refinement block 2 is shorter than the first block's layout"},
      // Counts past an integer, or past the block's lines, refused before
      // storage is made for them (-2147483649 became 2^31 - 1 names).
      {"hugepar.seq", with_count("NUMPAR 2", "NUMPAR -2147483649"), "Error reading the number of Parameters!"},
      {"bigpar.seq", with_count("NUMPAR 2", "NUMPAR 2000000000"), "Error reading the Plot Parameters!"},
      {"bigphase.seq", with_count("NPHASE 1", "NPHASE 1000000000"), "Error reading the Phase Parameters!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kit::test::clear_transcript();
    const std::string path = write(c.name, c.text);
    answer_boxes(1);
    Read_Sequential_Results_File(path, true, status);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], c.message + " (" + path + ")");
    EXPECT_EQ(generic_graph().nplots, 1);
    EXPECT_EQ(generic_graph().label[0], "p1");
  }
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

// A value word of a plotted quantity that is no finite number (a word, nan,
// inf, beyond a real, missing) is refused with its file and line when the
// chart is built: the chart drawn before stays.  Words of quantities not
// plotted are not read.
TEST_F(SequentialResults, PlottedValuesThatAreNoFiniteNumbersAreRefusedWithTheirLine) {
  const std::string good_text = block("1", "300.0000", 1, 1) + block("2", "310.0000", 1.2f, 2);
  const std::string good = write("good.seq", good_text);
  kit::test::queue_dialog(dialog_seq_plots, {}, 1, {Cell{1634, 1, 6, "1"}});
  int status = 1;
  Read_Sequential_Results_File(good, true, status);
  ASSERT_EQ(status, 0);
  const GenericGraph before = generic_graph();
  // Block 2 begins at line 12; its temperature line is 16, its line of p1 21.
  const auto spoilt = [&](const std::string& from, const std::string& to) {
    std::string t = good_text;
    const auto at = t.find(from, t.find("NEW_REFINEMENT", 1));
    t.replace(at, from.size(), to);
    return t;
  };
  struct Case {
    const char* name;
    std::string text;
    int line;
  };
  const Case cases[] = {
      {"word.seq", spoilt("Par p1 2.000000 0.004", "Par p1 abc 0.004"), 21},
      {"nan.seq", spoilt("Par p1 2.000000 0.004", "Par p1 nan 0.004"), 21},
      {"inf.seq", spoilt("Par p1 2.000000 0.004", "Par p1 -inf 0.004"), 21},
      {"big.seq", spoilt("Par p1 2.000000 0.004", "Par p1 1e39 0.004"), 21},
      {"glued.seq", spoilt("Par p1 2.000000 0.004", "Par p1 2.0x 0.004"), 21},
      {"error.seq", spoilt("Par p1 2.000000 0.004", "Par p1 2.000000 nan"), 21},
      {"missing.seq", spoilt("Par p1 2.000000 0.004", "Par p1"), 21},
      {"temperature.seq", spoilt("Temperature 2 310.0000", "Temperature 2 3l0.0000"), 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kit::test::clear_transcript();
    const std::string path = write(c.name, c.text);
    kit::test::queue_dialog(dialog_seq_plots, {}, 1, {Cell{1634, 1, 6, "1"}});
    answer_boxes(1);
    Read_Sequential_Results_File(path, true, status);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "Error reading data! (" + path + ", line " + std::to_string(c.line) + ")");
    EXPECT_EQ(generic_graph().nplots, 1);
    EXPECT_EQ(generic_graph().y, before.y);
    EXPECT_EQ(generic_graph().x, before.x);
    EXPECT_EQ(generic_graph().err, before.err);
  }
  // A spoilt word of a quantity that is not plotted changes nothing.
  const std::string other = write("other.seq", spoilt("Par p2 3.000000 0.004", "Par p2 nan 0.004"));
  kit::test::queue_dialog(dialog_seq_plots, {}, 1, {Cell{1634, 1, 6, "1"}});
  Read_Sequential_Results_File(other, true, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(generic_graph().y, before.y);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

}  // namespace
