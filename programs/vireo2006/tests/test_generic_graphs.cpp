// The generic graphs window: the generic data file reader on small files
// written to the layout (one per refusal), the charts checked through the
// window's display list, the exports read back.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "brtl_system.h"
#include "draw.h"
#include "generic_graphs/generic_graphs.h"
#include "generic_window_test.h"
#include "pg/pg.h"

namespace {

namespace fs = std::filesystem;
using namespace vireo2006;
using Lines = std::vector<std::string>;

const char* const two_curves =
    "TITLE  Two curves\n"
    "N_PLOTS 2\n"
    "LEGEND_X  Temperature\n"
    "legend_y  Volume\n"
    "! N_PLOTS 7 is a comment\n"
    "{/ first\n"
    "legend\n"
    "N_POINTS 3\n"
    "0 1.0 a\n"
    "5 2.5 b\n"
    "10 -1\n"
    "/}\n"
    "{/ second\n"
    "scatter\n"
    "legends\n"
    "N_POINTS 2\n"
    "5, 4\n"
    "20 5\n"
    "/}\n";

class GenericGraphs : public vireo_test::GenericWindowTest {
 protected:
  static Lines window_dump() { return draw::dump_lines(draw::list_of_window(generic_window_handle())); }
  static bool has(const Lines& d, const std::string& s) {
    for (const auto& l : d)
      if (l.find(s) != std::string::npos) return true;
    return false;
  }
  // Opens a file through the window's "Open ..." as the user does.
  void open(const std::string& path) {
    kit::test::queue_file(path);
    int status = 0;
    Generic_Graphs_Command(40200, status);
  }
};

TEST_F(GenericGraphs, ReadsCurvesLabelsAndFlags) {
  int status = 1;
  Read_Generic_Data_File(write("two.gdf", two_curves), status);
  ASSERT_EQ(status, 0);
  const GenericGraph& g = generic_graph();
  EXPECT_EQ(g.title, "Two curves");
  EXPECT_EQ(g.legend_x, "Temperature");
  EXPECT_EQ(g.legend_y, "Volume");
  EXPECT_EQ(g.kind, "polyl");
  EXPECT_EQ(g.nplots, 2);
  EXPECT_EQ(g.npoints[0], 3);
  EXPECT_EQ(g.npoints[1], 2);
  EXPECT_EQ(g.x[0], (std::vector<float>{0, 5, 10}));
  EXPECT_EQ(g.y[0], (std::vector<float>{1.0f, 2.5f, -1}));
  EXPECT_EQ(g.x[1], (std::vector<float>{5, 20, 0}));
  // Point labels share the table with the curve names.
  EXPECT_EQ(g.label[0], "a");
  EXPECT_EQ(g.label[1], "second");  // the next curve name comes after the point label
  EXPECT_TRUE(g.show_legend[0]);
  EXPECT_FALSE(g.show_legend[1]);  // "legends" is not "legend"
  EXPECT_TRUE(g.scatter[1] && g.markers[1]);
  EXPECT_FALSE(g.markers[0]);

  // The kind by PLOT_TYPE, kept by a file without it; pie lines keep a
  // third value.
  Read_Generic_Data_File(write("pie.gdf", "N_PLOTS 1\nPLOT_TYPE PieChart of things\n{/ p\nN_POINTS 2\n3 7.5\n1 2 0.2\n/}\n"),
                         status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(generic_graph().kind, "piech");
  EXPECT_EQ(generic_graph().err[0], (std::vector<float>{0, 0.2f}));
  Read_Generic_Data_File(write("again.gdf", "N_PLOTS 1\n{/ p\nN_POINTS 1\n3 7.5\n/}\n"), status);
  EXPECT_EQ(generic_graph().kind, "piech");
  EXPECT_FALSE(generic_graph().show_legend[0]);  // flags of the earlier file do not carry over

  // A curve named after the key: its points are counted from the block's
  // own N_POINTS line, the one they are read after (the arrays were sized
  // by the name's 1 and took three points).
  Read_Generic_Data_File(write("named.gdf", "N_PLOTS 1\n{/ N_POINTS 1\nN_POINTS 3\n1 2\n3 4\n5 6\n/}\n"), status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(generic_graph().label[0], "N_POINTS 1");
  EXPECT_EQ(generic_graph().x[0], (std::vector<float>{1, 3, 5}));
  EXPECT_EQ(generic_graph().y[0], (std::vector<float>{2, 4, 6}));

  // A block left open before a closed one is no curve: the closed blocks
  // are the curves (the open one's lines were read up to an end it has not).
  Read_Generic_Data_File(write("open.gdf", "N_PLOTS 1\n{/ lost\n{/ kept\nN_POINTS 1\n1 2\n/}\n"), status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(generic_graph().label[0], "kept");
  EXPECT_EQ(generic_graph().y[0], (std::vector<float>{2}));
}

// One file per refusal: the message names the file (and the line where it
// applies); the record keeps the chart read before.
TEST_F(GenericGraphs, RefusalsKeepThePreviousChart) {
  int status = 0;
  Read_Generic_Data_File(write("two.gdf", two_curves), status);
  ASSERT_EQ(status, 0);
  std::string many = "N_PLOTS 41\n";
  for (int k = 0; k < 41; ++k) many += "{/ c\nN_POINTS 1\n1 1\n/}\n";
  std::string labels = "N_PLOTS 1\n{/ c\nN_POINTS 41\n";
  for (int k = 0; k < 41; ++k) labels += std::to_string(k) + " 1 p" + std::to_string(k) + "\n";
  labels += "/}\n";
  struct Case {
    const char* name;
    std::string text;
    std::string message;
    std::string line = {};  // the line the message names, when it names one
  };
  const Case cases[] = {
      {"empty.gdf", "", "No lines could be read"},
      {"noplots.gdf", "TITLE x\n", "Error reading the number of Plots!"},
      {"twonum.gdf", "N_PLOTS 1 2\n", "Error reading the number of Plots!"},
      {"zero.gdf", "N_PLOTS 0\n", "Number of plots to draw is zero!"},
      {"three.gdf", "N_PLOTS 3\n{/ a\nN_POINTS 1\n1 1\n/}\n{/ b\nN_POINTS 1\n1 1\n",
       "Plot information incompatible with the number of curves!"},
      {"nopoints.gdf", "N_PLOTS 1\n{/ a\n1 1\n/}\n", "Error reading the maximum points for curves!"},
      {"onebad.gdf", "N_PLOTS 2\n{/ a\nN_POINTS 1\n1 1\n/}\n{/ b\n1 1\n/}\n",
       "Error in the number of points for this data set"},
      {"data.gdf", "N_PLOTS 1\n{/ a\nN_POINTS 1\n1.0\n/}\n", "Error reading data!"},
      {"past.gdf", "N_PLOTS 1\n{/ a\nN_POINTS 3\n1 1\n2 2\n/}\n", "points of N_POINTS run past the end of the block"},
      {"many.gdf", many, "More than 40 curve blocks"},
      {"labels.gdf", labels, "A point label beyond point 40"},
      // Values that are not finite or past every bound, refused with their
      // line before an integer is made of them or storage sized by them.
      {"hugeplots.gdf", "N_PLOTS 1e30\n{/ a\nN_POINTS 1\n1 1\n/}\n", "Plot information incompatible with the number of curves!"},
      {"negplots.gdf", "N_PLOTS -1e30\n{/ a\nN_POINTS 1\n1 1\n/}\n", "Number of plots to draw is zero!", "line 1)"},
      {"nanplots.gdf", "N_PLOTS nan\n{/ a\nN_POINTS 1\n1 1\n/}\n", "Error reading the number of Plots!", "line 1)"},
      {"hugepoints.gdf", "N_PLOTS 1\n{/ a\nN_POINTS 1e30\n1 1\n/}\n",
       "The 1e30 points of N_POINTS run past the end of the block", "line 3)"},
      {"infpoints.gdf", "N_PLOTS 1\n{/ a\nN_POINTS inf\n1 1\n/}\n", "Error reading the maximum points for curves!"},
      {"nanx.gdf", "N_PLOTS 1\n{/ a\nN_POINTS 1\nnan 1\n/}\n", "Error reading data!", "line 4)"},
      {"infy.gdf", "N_PLOTS 1\n{/ a\nN_POINTS 1\n1 1e39\n/}\n", "Error reading data!", "line 4)"},
      {"pienan.gdf", "N_PLOTS 1\nPLOT_TYPE piechart\n{/ a\nN_POINTS 1\n3 -inf\n/}\n", "Error reading data!", "line 5)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kit::test::clear_transcript();
    const std::string path = c.text.empty() ? (folder_ / c.name).string() : write(c.name, c.text);
    if (c.text.empty()) std::ofstream(folder_ / c.name);
    answer_boxes(1);
    Read_Generic_Data_File(path, status);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].rfind(c.message, 0) == 0 || boxes()[0].find(c.message) != std::string::npos, true)
        << boxes()[0];
    EXPECT_NE(boxes()[0].find(c.name), std::string::npos) << boxes()[0];
    if (!c.line.empty()) EXPECT_NE(boxes()[0].find(c.line), std::string::npos) << boxes()[0];
    EXPECT_EQ(generic_graph().title, "Two curves");
    EXPECT_EQ(generic_graph().nplots, 2);
  }
  // The line is named where one applies.
  kit::test::clear_transcript();
  answer_boxes(1);
  Read_Generic_Data_File((folder_ / "data.gdf").string(), status);
  EXPECT_NE(boxes()[0].find("line 4"), std::string::npos) << boxes()[0];
}

// The x-y chart over the counted points of both curves, the key of the
// flagged curve, a 13th curve in the style of the first, and the
// placeholder after "Close".
TEST_F(GenericGraphs, ChartsThroughTheDisplayList) {
  open(write("two.gdf", two_curves));
  Lines d = window_dump();
  EXPECT_TRUE(has(d, "units 0 -1 20 5")) << draw::dump(draw::list_of_window(generic_window_handle()));
  EXPECT_TRUE(has(d, "\"Two curves\""));
  EXPECT_TRUE(has(d, "\"a\""));  // the key: label 1 of the table
  // Error bars widen the y range by the largest error value.
  std::string err = std::string(two_curves);
  err.replace(err.find("legend\n"), 7, "legend\nerrbar\n");
  open(write("err.gdf", err));
  EXPECT_TRUE(has(window_dump(), "units 0 -1 20 5"));  // no error values in a .gdf of this kind

  std::string thirteen = "N_PLOTS 13\nPLOT_TYPE polyline\n";
  for (int k = 0; k < 13; ++k) thirteen += "{/ c" + std::to_string(k + 1) + "\nN_POINTS 2\n0 " + std::to_string(k) + "\n1 1\n/}\n";
  prefs().Slots[0].Line_Colour = 0x0000ff;
  prefs().Slots[1].Line_Colour = 0x00ff00;
  open(write("thirteen.gdf", thirteen));
  EXPECT_EQ(pg::style(13).line_colour, 0x0000ff);
  EXPECT_EQ(pg::style(2).line_colour, 0x00ff00);
  EXPECT_FALSE(has(window_dump(), "\"c1\""));  // no key flag: no key

  // A histogram of positive values starts at 0; zero rows of a shorter
  // curve take part in the x range.
  open(write("histo.gdf", "N_PLOTS 2\nPLOT_TYPE histogram\n{/ a\nN_POINTS 2\n5 3\n9 4\n/}\n{/ b\nN_POINTS 1\n6 2\n/}\n"));
  EXPECT_TRUE(has(window_dump(), "units 0 0 9 4"));
  // Pie and polar charts draw.
  open(write("pie.gdf", "N_PLOTS 2\nPLOT_TYPE piechart\n{/ a\nlegend\nN_POINTS 3\n1 2\n2 3\n3 5\n/}\n{/ b\nN_POINTS 1\n1 1\n/}\n"));
  d = window_dump();
  EXPECT_GE(std::count_if(d.begin(), d.end(), [](const std::string& l) { return l.rfind("polygon", 0) == 0; }), 3);
  open(write("polar.gdf", "N_PLOTS 1\nPLOT_TYPE polar\n{/ a\nN_POINTS 2\n1 30\n2 60\n/}\n"));
  EXPECT_TRUE(has(window_dump(), "marker"));
  // Close: the placeholder.
  int status = 0;
  Generic_Graphs_Command(40203, status);
  d = window_dump();
  EXPECT_TRUE(has(d, "\"Generic Graphics Mode\""));
  EXPECT_EQ(generic_graph().nplots, 0);
}

TEST_F(GenericGraphs, ExportsAndFileChoices) {
  open(write("two.gdf", two_curves));
  int status = 0;
  // The extension of the command replaces the one typed.
  kit::test::queue_file((folder_ / "chart.old.emf").string());
  Generic_Graphs_Command(40195, status);
  ASSERT_TRUE(fs::exists(folder_ / "chart.old.ps"));
  std::ifstream ps(folder_ / "chart.old.ps");
  std::string first;
  std::getline(ps, first);
  EXPECT_EQ(first.rfind("%!PS", 0), 0u);
  kit::test::queue_file((folder_ / "chart").string());
  Generic_Graphs_Command(40196, status);
  ASSERT_TRUE(fs::exists(folder_ / "chart.emf"));
  const auto emf = brtl::sys::read_file(folder_ / "chart.emf").value_or("");
  ASSERT_GE(emf.size(), 44u);
  EXPECT_EQ(static_cast<unsigned char>(emf[0]), 1u);  // the header record
  EXPECT_EQ(emf.substr(40, 4), " EMF");
  // Other extensions are refused; a cancelled dialog changes nothing.
  write("data.txt", two_curves);
  answer_boxes(1);
  open((folder_ / "data.txt").string());
  EXPECT_EQ(boxes().back(), "Incompatible format for Graphics representation!");
  write("DATA.GDFX", two_curves);
  open((folder_ / "DATA.GDFX").string());
  EXPECT_EQ(generic_graph().file, (folder_ / "DATA.GDFX").string());
  kit::test::queue_file("");
  Generic_Graphs_Command(40200, status);
  EXPECT_EQ(status, 1);
  // Reload reads the recorded file again.
  Generic_Graphs_Command(40198, status);
  EXPECT_EQ(status, 0);
  // Exit closes the window and leaves the mode.
  Generic_Graphs_Command(40205, status);
  EXPECT_EQ(status, -1);
  EXPECT_FALSE(kit::WindowHandleOpen(generic_window_handle()));
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

}  // namespace
