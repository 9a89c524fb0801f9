// Geometry keywords: distances with their symmetry and lattice images,
// points along a bond, coordinate differences, angles and centroids.  The
// image lists are compared with cctbx and gemmi
// (tools/make_tessor_geometry_fixtures.py wrote data/geometry_oracle.txt);
// the other figures are closed forms.  Lines are driven as a user types them
// and, for the image lists, through the program with a ";" list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "brtl_format.h"
#include "brtl_stop.h"
#include "brtl_text.h"
#include "tessor_command_state.h"
#include "tessor_cartesian.h"
#include "tessor_dist.h"
#include "tessor_io_console.h"
#include "tessor_parser.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_keyword_driver.h"
#include "tessor_test_util.h"

using namespace tessor;
namespace fs = std::filesystem;
using tessor_test::info_line;

namespace {

// The rows come back split into words without the key, so word 0 is the first value after it, in
// the structure and atom rows the structure's name.
std::vector<std::vector<std::string>> oracle(const std::string& key) { return tessor_test::oracle_rows("geometry_oracle.txt", key); }

// The ";" list that types each oracle structure: cell, group and atoms.
std::map<std::string, std::string> oracle_setups() {
  std::map<std::string, std::string> setup;
  // This loop assigns the whole entry and the next one appends to it, so the structures must be
  // done before the atoms.
  for (const auto& s : oracle("structure")) {
    // Rows are split at blanks, so the fixture writes the group symbol with underscores, and they
    // are turned back here: "P_-1" becomes "P -1".
    std::string g = s[7];
    std::replace(g.begin(), g.end(), '_', ' ');
    setup[s[0]] = "CELL " + s[1] + " " + s[2] + " " + s[3] + " " + s[4] + " " + s[5] + " " + s[6] + ";SPGR " + g;
  }
  // The atom type is the label up to its first digit, "Na1" giving "Na"; a label without a digit
  // is taken whole, since find_first_of then returns npos.
  for (const auto& a : oracle("atom"))
    setup[a[0]] += ";ATOM " + a[1] + " " + a[1].substr(0, a[1].find_first_of("0123456789")) + " " + a[2] + " " + a[3] + " " + a[4];
  return setup;
}

using tessor_test::lines_of;

// The lines as WRITE_INFO shows them.
std::string shown(std::initializer_list<std::string> lines) {
  std::string s;
  for (const auto& l : lines) s += info_line(l);
  return s;
}
const std::string T(10, ' ');
// The value is narrowed to float before it is edited in 10 columns with 5 decimals, so the
// expected digits are those of a single-precision number: 0.3 becomes three blanks and "0.30000".
std::string f10(double v) { return brtl::fmt::edit_f(static_cast<float>(v), 10, 5); }
std::string xyz(double x, double y, double z) { return "  " + f10(x) + "  " + f10(y) + "  " + f10(z); }

// Most tests here type lines through kw(), which returns the text the line printed, while fresh()
// returns what has been printed since it was last called and empties it. Tests call fresh() after
// their set-up lines so that this text stays out of the later comparisons.
struct Geometry : tessor_test::TypedKeywords {
  Geometry() : TypedKeywords("geometry_") {}
  // Gives a cube of edge a, in which a fractional step of 0.1 is a/10 along an axis. With a = 10
  // the expected distances can be read straight from the coordinates.
  void cubic(double a, std::initializer_list<std::string> atoms) {
    kw("CELL " + std::to_string(a) + " " + std::to_string(a) + " " + std::to_string(a) + " 90 90 90");
    for (const auto& at : atoms) kw("ATOM " + at);
    fresh();
  }
};

// The heading is printed once CELL is known, even if the atom list then turns out to be empty. The
// refusals for a missing CELL or a wrong argument come without it, and the expected texts below
// follow that rule.
const std::string distance_title = shown({"", "    . DISTANCES CALCULATIONS", "    ------------------------", ""});

// ---------------------------------------------------------------- images of an atom

// Every "d(A - B) =" value of a "_*" listing, ascending.
std::vector<std::string> listed_distances(const std::string& log, const std::string& a, const std::string& b) {
  std::vector<std::string> d;
  // Labels are padded to 6 columns as in the log, so a label matches whole and "C1" does not match
  // "C10". The match is exact, so a and b must be in the case the log shows.
  const std::string key = "    . d(" + brtl::pad(a, 6) + " - " + brtl::pad(b, 6) + ") = ";
  for (const auto& l : lines_of(log)) {
    std::size_t p = l.find(key);
    // The number fills the 10 columns after the key; it is kept as text, without its blanks.
    if (p != std::string::npos) d.push_back(std::string(brtl::trim(l.substr(p + key.size(), 10))));
  }
  // The sort is on text, so "10.00000" would come before "2.82000". This does no harm as long as
  // the expected list is sorted the same way.
  std::sort(d.begin(), d.end());
  return d;
}

TEST_F(Geometry, ImageListsAgreeWithCctbxAndGemmi) {
  const auto setup = oracle_setups();
  std::map<std::string, int> order;
  // The key is the structure name joined to the atom label, the value the order of that atom's
  // site symmetry.
  for (const auto& o : oracle("site_order")) order[o[0] + o[1]] = std::stoi(o[2]);
  const auto queries = oracle("neighbours");
  // The loop below would pass without checking anything if the fixture were empty, so the number
  // of queries is fixed first.
  ASSERT_EQ(queries.size(), 5u);
  for (const auto& q : queries) {
    const std::string& name = q[0];
    const std::string& a = q[1];
    const std::string& b = q[2];
    // The whole structure and the DIST line go through the program as one ";" list, and the result
    // is read from the log, not from the screen text.
    tessor_test::run_tessor({";" + setup.at(name) + ";DIST " + a + " " + b + "_*;"});
    const std::string log = tessor_test::read_file("tessor.log");
    // each image is reached by as many operators as the site symmetry of B has
    std::vector<std::string> want;
    // The distances start at word 4 of the row. For a site of order 48 a distance of the list is
    // expected 48 times, because the log has one block per operator and shift and does not merge
    // equal images.
    for (std::size_t i = 4; i < q.size(); ++i)
      for (int k = 0; k < order[name + b]; ++k) want.push_back(q[i]);
    std::sort(want.begin(), want.end());
    // The two lists are compared as text, so the fixture must write its distances with five
    // decimals as the log does.
    EXPECT_EQ(listed_distances(log, a, b), want) << name << " " << a << " " << b;
    // every image block is the reference line, the image line and the distance
    const auto l = lines_of(log);
    for (std::size_t i = 0; i < l.size(); ++i)
      if (l[i].find("    . d(") != std::string::npos) {
        // The index is unsigned; without this stop l[i - 2] would reach outside the vector when a
        // distance stood in one of the first two lines.
        ASSERT_GE(i, 2u);
        EXPECT_NE(l[i - 2].find("    . " + brtl::pad(a, 6) + " : "), std::string::npos) << l[i - 2];
        EXPECT_NE(l[i - 1].find("    . " + brtl::pad(b, 6) + " : "), std::string::npos) << l[i - 1];
        // The operator text follows the closing bracket of the lattice shift after three blanks,
        // as in "(-1-1-1)   x,y,z".
        EXPECT_NE(l[i - 1].find(")   "), std::string::npos) << "operator text missing: " << l[i - 1];
      }
  }
}

TEST_F(Geometry, NaClImageBlockLayoutAndPlainPairAfterwards) {
  kw("CELL 5.64 5.64 5.64 90 90 90");
  kw("SPGR F m -3 m");
  kw("ATOM Na1 Na 0 0 0");
  kw("ATOM Cl1 Cl 0.5 0.5 0.5");
  fresh();
  const std::string out = kw("DIST Na1 Cl1_*");
  EXPECT_EQ(out.substr(0, distance_title.size()), distance_title);
  // the first operator x,y,z with the shift (-1 0 0) puts Cl1 at (-0.5, 0.5, 0.5): 4.88 A, not listed;
  // the first listed block comes from the first operator whose image is at 2.82 A
  const auto l = lines_of(out.substr(distance_title.size()));
  ASSERT_GE(l.size(), 4u);
  EXPECT_EQ(l[0], "  " + T + "    . NA1    : " + xyz(0, 0, 0));
  EXPECT_EQ(l[2], "  " + T + "    . d(NA1    - CL1   ) =    2.82000 A");
  EXPECT_EQ(l[3], "   ");
  // Six Cl lie at 2.82 A around Na, and each is reached by 48 operators: 6 * 48 = 288 blocks of
  // four lines (reference, image, distance, blank). With the four title lines that makes 1156.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 4 + 288 * 4);
  // "_*" is removed from the stored label: the same list run again gives the plain distance
  EXPECT_EQ(dist_atom_2[1].trimmed(), "CL1");
  // The output is emptied, then the calculation is called without a new line, so it can work only
  // on the pair already stored. The plain distance is half the cube's diagonal: 5.64 * sqrt(3) / 2
  // = 4.88438.
  fresh();
  CALCUL_DISTANCES();
  EXPECT_EQ(fresh(), distance_title + shown({T + "    . NA1    : " + xyz(0, 0, 0), T + "    . CL1    : " + xyz(0.5, 0.5, 0.5),
                                             T + "    . d(NA1    - CL1   ) =    4.88438 A", ""}));
}

TEST_F(Geometry, DifferenceImagesAreNumberedTwentySevenPerOperator) {
  kw("CELL 5.5 6.2 7.0 90 100 90");
  kw("SPGR P 21/c");
  kw("ATOM C1 C 0.08 0.05 0.06");
  kw("ATOM O1 O 0.21 0.15 0.22");
  fresh();
  // Unlike the distance listing, this one leaves no image out for being far away: 4 operators of P
  // 21/c times 27 shifts, each of the three running over -1, 0 and 1, give 108 numbered blocks. In
  // block 1 the x of O1 is 0.21 - 1 = -0.79, and the vector is image minus C1: -0.79 - 0.08 =
  // -0.87.
  const std::string out = kw("DIFF C1 O1_*");
  EXPECT_NE(out.find(T + "    #### " + "   108" + "  ###"), std::string::npos);
  // The number after the last block must be absent, which together with the line above fixes the
  // count at 108.
  EXPECT_EQ(out.find("   109  ###"), std::string::npos);
  // block 1: operator 1, shift (-1 -1 -1)
  EXPECT_NE(out.find(info_line("") + info_line(T + "    ####      1  ###") + info_line(T + "    . C1     : " + xyz(0.08, 0.05, 0.06)) +
                     info_line(T + "    . O1     : " + xyz(-0.79, -0.85, -0.78) + "     (-1-1-1)   x,y,z") +
                     info_line(T + "    >> atomic coordinates difference vector: " + xyz(-0.87, -0.9, -0.84))),
            std::string::npos)
      << out.substr(0, 800);
  // a plain pair: the two coordinate lines and the vector
  EXPECT_EQ(kw("DIFF C1 O1"), shown({"", "    . ATOMIC VECTOR DIFFERENCE CALCULATIONS", "    ---------------------------------------", "",
                                     T + "    . C1     : " + xyz(0.08, 0.05, 0.06), T + "    . O1     : " + xyz(0.21, 0.15, 0.22), "",
                                     T + "    >> atomic coordinates difference vector: " + xyz(0.13, 0.1, 0.16)}));
}

// ---------------------------------------------------------------- distances and new points

TEST_F(Geometry, PlainDistanceAndNewPointsAlongTheBond) {
  cubic(10, {"C1 C 0 0 0", "C2 C 0.3 0 0", "LONGLABL C 0 0.4 0"});
  // This block is printed before the coordinates of a new point too, so the cases below reuse it.
  const std::string pair = shown({T + "    . C1     : " + xyz(0, 0, 0), T + "    . C2     : " + xyz(0.3, 0, 0),
                                  T + "    . d(C1     - C2    ) =    3.00000 A", ""});
  EXPECT_EQ(kw("DIST C1 C2"), distance_title + pair);
  // labels in columns of 6 characters, a longer one whole, looked up whole
  EXPECT_EQ(kw("DIST C1 LONGLABL"),
            distance_title + shown({T + "    . C1     : " + xyz(0, 0, 0), T + "    . LONGLABL : " + xyz(0, 0.4, 0),
                                    T + "    . d(C1     - LONGLABL) =    4.00000 A", ""}));
  // C1 is at x = 0 and C2 at 0.3, and 1 A is 0.1 of the cell. DIST_X multiplies the vector, 1.5 *
  // 0.3 = 0.45, with the factor before or after the labels. DIST_PLUS goes on beyond C2, 0.3 + 0.1
  // = 0.4. DHA and POS_H go back from C2 towards C1: 0.3 - 0.09 = 0.21 for 0.9 A, 0.3 - 0.12 =
  // 0.18 for 1.2 A.
  struct Case {
    std::string line, distance_line, point;
  } cases[] = {
      {"DIST_X C1 C2 1.5", "", "   0.45000   0.00000   0.00000"},
      {"DIST_X 1.5 C1 C2", "", "   0.45000   0.00000   0.00000"},
      {"DIST_PLUS C1 C2 1.0", T + "      > Distance from C2    :    1.00000", "   0.40000   0.00000   0.00000"},
      // the hydrogen on donor C1 - acceptor C2, 0.9 A from the acceptor
      {"DHA C1 C2", T + "      > Distance from C2    :    0.90000", "   0.21000   0.00000   0.00000"},
      {"DHA C1 C2 1.2", T + "      > Distance from C2    :    1.20000", "   0.18000   0.00000   0.00000"},
      {"POS_H C1 C2", T + "      > Distance from C2    :    1.20000", "   0.18000   0.00000   0.00000"},
  };
  for (const auto& c : cases) {
    std::string want = distance_title + pair + info_line("");
    // The DIST_X cases print no distance from C2 and leave the field empty; adding an empty line
    // for them would spoil the comparison.
    if (!c.distance_line.empty()) want += info_line(c.distance_line);
    want += info_line(T + "      > Coordinates of the new atom:" + c.point) + info_line("");
    EXPECT_EQ(kw(c.line), want) << c.line;
  }
  // DIST lowers the variant flags: a plain distance again
  EXPECT_EQ(kw("DIST C1 C2"), distance_title + pair);
}

TEST_F(Geometry, RefusedLinesAndMissingData) {
  // CELL is tested before the labels are looked up: no atom exists yet, and the message speaks of
  // the cell alone.
  const std::string no_cell = shown({"", "  CELL keyword is mandatory for interatomic distance calculations", ""});
  EXPECT_EQ(kw("DIST C1 C2"), no_cell);
  EXPECT_EQ(kw("DHA C1 C2"), no_cell);
  EXPECT_EQ(kw("ANG C1 C2 C3"), shown({"", "  CELL keyword is mandatory for interatomic angle calculation", ""}));
  kw("CELL 10 10 10 90 90 90");
  fresh();
  // With a cell but no atoms the action does start, so here the title comes before the message.
  EXPECT_EQ(kw("DIST C1 C2"), distance_title + shown({"", " ... ATOM list not defined ...", ""}));
  // Both atoms are put on the same point on purpose: the last three cases need a bond of length
  // zero.
  kw("ATOM C1 C 0 0 0");
  kw("ATOM C2 C 0 0 0");
  fresh();
  // The cases fall in two groups. Too few or unreadable arguments are refused with a message and
  // nothing else. Coincident atoms pass the argument test, so the title and, for a new point, the
  // zero distance are printed before the message that no direction or angle exists.
  struct Case {
    std::string line, want;
  } cases[] = {
      {"DIST C1", shown({"", "  Warning: 2 arguments are mandatory for DIST keyword ...", ""})},
      {"DIST_PLUS C1 C2", shown({"", "  Warning: 3 arguments are mandatory for DIST_+ keyword ...", ""})},
      {"DIST_PLUS C1 C2 X", shown({"", " ! Wrong arguments for DIST_plus keyword !", ""})},
      // the multiplied form reports unreadable arguments too, and computes nothing
      {"DIST_MULT C1 C2 X", shown({"", " ! Wrong arguments for DIST_MULT keyword !", ""})},
      {"DHA C1 C2 ABC", shown({"", "  Warning: uncorrect arguments are mandatory for DHA keyword ...", ""})},
      {"DIFF C1", shown({"", "  Warning: 2 arguments are mandatory for DIFFERENCE keyword ...", ""})},
      {"ANG C1 C2", shown({"", "  Warning:  arguments are mandatory for ANG keyword ...", ""})},
      // coincident atoms: no direction, no division by zero
      {"DIST_PLUS C1 C2 1.0",
       distance_title + shown({T + "    . C1     : " + xyz(0, 0, 0), T + "    . C2     : " + xyz(0, 0, 0),
                               T + "    . d(C1     - C2    ) =    0.00000 A", "", "",
                               T + "      > The two atoms coincide: no direction for the new atom.", ""})},
      {"DHA C1 C2",
       distance_title + shown({T + "    . C1     : " + xyz(0, 0, 0), T + "    . C2     : " + xyz(0, 0, 0),
                               T + "    . d(C1     - C2    ) =    0.00000 A", "", "",
                               T + "      > The two atoms coincide: no direction for the new atom.", ""})},
      {"ANG C1 C2 C1", shown({"", "    . ANGLES CALCULATIONS", "    ---------------------", "",
                              T + "    . Coincident atoms: no angle is defined."})},
  };
  for (const auto& c : cases) EXPECT_EQ(kw(c.line), c.want) << c.line;
  // five labels: the angle set is emptied and nothing is computed
  EXPECT_EQ(kw("ANG C1 C2 C1 C2 C1"), shown({"", "    ... uncorrect list of atoms ...", ""}));
  // An angle takes three labels or four; a set of five must not stay in the list, where the next
  // run would meet it again.
  EXPECT_EQ(nb_ang_entries, 0);
}

TEST_F(Geometry, TypedLinesReplaceTheListFileLinesExtendIt) {
  // C2 lies 1 A along x and C3 2 A along y, so C1 - C3 is 2 A and C2 - C3 is sqrt(1 + 4) = 2.23607
  // A.
  cubic(10, {"C1 C 0 0 0", "C2 C 0.1 0 0", "C3 C 0 0.2 0"});
  kw("DIST C1 C2");
  kw("DIST C1 C3");
  // The second typed line takes the place of the first, so the count stays at 1; the lists are
  // counted from 1.
  EXPECT_EQ(nb_dist_pairs, 1);
  EXPECT_EQ(dist_atom_2[1].trimmed(), "C3");
  keyword_typed = false;  // lines of a keyword file read in batch
  // With keyword_typed lowered the pair is added behind the one stored before, and the run
  // computes both, so the output holds the older C1 - C3 as well.
  const std::string out = kw("DIST C2 C3");
  EXPECT_EQ(nb_dist_pairs, 2);
  EXPECT_NE(out.find("d(C1     - C3    ) =    2.00000 A"), std::string::npos);
  EXPECT_NE(out.find("d(C2     - C3    ) =    2.23607 A"), std::string::npos);
  // the lists hold 500 pairs; a further line is refused and runs nothing
  for (int i = 3; i <= MAX_DIST_PAIRS; ++i) IDENTIFICATION_KEYWORDS(brtl::pad("DIST C1 C2", 256));
  EXPECT_EQ(nb_dist_pairs, MAX_DIST_PAIRS);
  fresh();
  EXPECT_EQ(kw("DIST C1 C3"), shown({"", "  !! Too many distance pairs (max. = 500): line not taken !!", ""}));
  EXPECT_EQ(nb_dist_pairs, MAX_DIST_PAIRS);
  // The last place still holds the C2 of the filling lines: the refused line has not overwritten
  // it.
  EXPECT_EQ(dist_atom_2[MAX_DIST_PAIRS].trimmed(), "C2");
}

// ---------------------------------------------------------------- labels and angles

TEST_F(Geometry, AnglesFromClosedForms) {
  kw("CELL 10 10 10 90 90 90");
  // P -1 has two operators, so "_$2" is the inversion and "_$3" names an operator that does not
  // exist.
  kw("SPGR P -1");
  // O1, O2 and O3 are 1 A from C1 along x, y and -x, and N1 lies on the diagonal between x and y.
  // This gives angles of 90, 180 and 45 degrees at C1.
  for (const char* a : {"C1 C 0 0 0", "O1 O 0.1 0 0", "O2 O 0 0.1 0", "O3 O -0.1 0 0", "N1 N 0.1 0.1 0"}) kw(std::string("ATOM ") + a);
  fresh();
  const std::string title = shown({"", "    . ANGLES CALCULATIONS", "    ---------------------", ""});
  // The middle label is the apex of the angle. Labels are printed in 16 columns, and the operator
  // suffix is part of the printed label.
  auto three = [&](const char* a, const char* b, const char* c, const char* v) {
    return title + info_line(T + "    . " + brtl::pad(a, 16) + " - " + brtl::pad(b, 16) + " - " + brtl::pad(c, 16) + " = " + v + " deg.");
  };
  EXPECT_EQ(kw("ANG O1 C1 O2"), three("O1", "C1", "O2", "  90.00"));
  EXPECT_EQ(kw("ANG O1 C1 O3"), three("O1", "C1", "O3", " 180.00"));  // collinear: the cosine snapped to -1
  EXPECT_EQ(kw("ANG O1 C1 N1"), three("O1", "C1", "N1", "  45.00"));
  // O1 under operator 2 (-x,-y,-z) is O3's place
  EXPECT_EQ(kw("ANG O1_$2 C1 O1"), three("O1_$2", "C1", "O1", " 180.00"));
  // two bonds: O1->C1 and O2->N1 point opposite ways
  EXPECT_EQ(kw("ANG C1 O1 O2 N1"), title + info_line(T + "    . " + brtl::pad("O1", 16) + " - " + brtl::pad("C1", 16) + " ^ " +
                                                     brtl::pad("O2", 16) + " - " + brtl::pad("N1", 16) + " =  180.00 deg."));
  // These three refusals come after the title, because a label is resolved while the angle is
  // being computed: an operator number beyond the group's, a suffix that is no number, and an
  // unknown atom each have their own message.
  EXPECT_EQ(kw("ANG O1_$3 C1 O2"), title + shown({"", "   ... Symmetry operator not available ...", ""}));
  EXPECT_EQ(kw("ANG O1_$* C1 O2"), title + shown({"", " ... Wrong input label ..."}));
  EXPECT_EQ(kw("ANG O9 C1 O2"), title + shown({"", "   ... O9 atom not available ...", ""}));
}

// A label that two atoms hold names none of them: the distance is refused
// with the reason (the later atom was taken without a word).
TEST_F(Geometry, ALabelOfTwoAtomsIsRefusedWithItsReason) {
  // The two C1 atoms are at different places, 1 A and 4 A from C2, so taking either would give a
  // definite but arbitrary distance.
  cubic(10, {"C1 C 0 0 0", "C1 C 0.5 0 0", "C2 C 0.1 0 0"});
  const std::string s = kw("DIST C1 C2");
  EXPECT_NE(s.find("   ... C1 is the label of 2 atoms: it names no one atom ..."), std::string::npos) << s;
  EXPECT_EQ(s.find("d(C1"), std::string::npos) << s;
}

// ---------------------------------------------------------------- centroids

TEST_F(Geometry, CentroidListingAndMoveLine) {
  // No CELL line is typed: a centroid is a mean of fractional coordinates and does not need one.
  kw("ATOM C1 C -0.3 0.4 1.2");
  kw("ATOM C2 C -0.1 0.6 1.4");
  kw("ATOM CARBON3 C 0.5 0.5 1.0");
  fresh();
  // The centroid is the mean, for x (-0.3 - 0.1) / 2 = -0.2, and v is centroid minus atom, -0.2 +
  // 0.3 = 0.1. MOVE gives the whole cells that bring the centroid back inside: +1 for -0.2, 0 for
  // 0.5 and -1 for 1.3.
  EXPECT_EQ(kw("BARY C1 C2"),
            shown({"", "  ==> Centroid #:   1", "",
                   "     C1  :   -0.30000   0.40000   1.20000     v =    0.10000   0.10000   0.10000",
                   "     C2  :   -0.10000   0.60000   1.40000     v =   -0.10000  -0.10000  -0.10000", "",
                   "     centroid coordinates:   -0.20000   0.50000   1.30000", "", "  SHELX instruction : MOVE    1   0  -1"}));
  // a centroid at exactly 1.0 needs no move; long labels are cut to 4 characters
  const std::string out = kw("BARY CARBON3 CARBON3");
  // A typed BARY line adds a group instead of replacing the last one, unlike DIST, so this second
  // line gets number 2.
  EXPECT_NE(out.find("  ==> Centroid #:   2"), std::string::npos);
  // The same atom given twice is accepted, and its centroid is the atom's own place.
  EXPECT_NE(out.find("     CARB:    0.50000   0.50000   1.00000"), std::string::npos);
  // Searching from both ends finds the same place, so the word MOVE occurs once in the listing of
  // both groups.
  EXPECT_EQ(out.rfind("MOVE"), out.find("MOVE"));  // only group 1 moves
  EXPECT_EQ(nb_bary_lists, 2);
}

TEST_F(Geometry, CentroidRangesAndRefusals) {
  // The labels C30 to C36 get x = 0.1 to 0.7, so the labels between the ends of a range exist.
  for (int i = 30; i <= 36; ++i) kw("ATOM C" + std::to_string(i) + " C 0." + std::to_string(i - 29) + " 0 0");
  fresh();
  // A range is expanded while the line is read: the stored group holds five labels, both ends
  // included, and not the ">" sign.
  kw("BARY C31 > C35");
  std::vector<std::string> five;
  for (int k = 1; k <= 5; ++k) five.push_back(std::string(bary_labels[1][static_cast<std::size_t>(k)].trimmed()));
  EXPECT_EQ(five, (std::vector<std::string>{"C31", "C32", "C33", "C34", "C35"}));
  // A range may be followed by single labels: four from the range and one more make five.
  kw("BARY C31 > C34 C35");
  EXPECT_EQ(bary_list_count[2], 5);
  EXPECT_EQ(bary_labels[2][5].trimmed(), "C35");
  // A range must rise and keep the same letters in front of its numbers. An end without a number
  // has another message, and C1 > C30 fails because its 30 labels exceed the 20 places.
  struct Case {
    std::string line, want;
  } cases[] = {
      {"BARY C35 > C31", info_line("! Wrong atomic labels !")},
      {"BARY C31 > O35", info_line("! Wrong atomic labels !")},
      {"BARY C31 > CXY", shown({"", "  Warning: uncorrect arguments are mandatory for BARY keyword ...", ""})},
      {"BARY C1 > C30", shown({"", "  !! Too many labels in a range (arguments) (max. = 20): line not taken !!", ""})},
      {"BARY C31", shown({"", "  Warning: at least 2 arguments are mandatory for BARY keyword ...", ""})},
  };
  for (const auto& c : cases) EXPECT_EQ(kw(c.line), c.want) << c.line;
  // None of the refused lines has left a group behind the two good ones.
  EXPECT_EQ(nb_bary_lists, 2);
  // The reset empties the atom list that "BARY ALL" would draw on. The two output flags are raised
  // again after it, so that the message can be read back.
  TESSOR_INIT();
  ON_SCREEN = SHOW_DETAILS = true;
  fresh();
  EXPECT_EQ(kw("BARY ALL"), info_line("! No input atoms !"));
  EXPECT_EQ(nb_bary_lists, 0);
}

TEST_F(Geometry, BadCentroidLabelDropsOnlyItsOwnGroup) {
  kw("ATOM C1 C 0.1 0.1 0.1");
  kw("ATOM C2 C 0.3 0.3 0.3");
  // With the typed flag lowered the next three lines are just read and stored. The kw() line
  // further on adds a fourth group and runs the calculation for the whole list.
  keyword_typed = false;
  IDENTIFICATION_KEYWORDS(brtl::pad("BARY C1 C2", 256));
  IDENTIFICATION_KEYWORDS(brtl::pad("BARY C1 XX", 256));
  IDENTIFICATION_KEYWORDS(brtl::pad("BARY C2 C2", 256));
  fresh();
  const std::string out = kw("BARY C1 C1");
  // Four groups went in and the one with XX was taken out, which leaves three.
  EXPECT_EQ(nb_bary_lists, 3);
  EXPECT_EQ(bary_labels[2][1].trimmed(), "C2");  // group 3 moved up
  EXPECT_NE(out.find(info_line(T + ">> XX : wrong input label !!")), std::string::npos);
  // the groups after the bad one are still treated, renumbered
  for (const char* c : {"  ==> Centroid #:   1", "  ==> Centroid #:   2", "  ==> Centroid #:   3"})
    EXPECT_NE(out.find(c), std::string::npos) << c;
  // This is the group of C2 twice, read after the bad one, so its centroid shows that the run went
  // on past the error.
  EXPECT_NE(out.find("     centroid coordinates:    0.30000   0.30000   0.30000"), std::string::npos);
  EXPECT_EQ(out.find("  ==> Centroid #:   4"), std::string::npos);
  // the group list holds 100 groups
  while (nb_bary_lists < MAX_BARY_GROUPS) IDENTIFICATION_KEYWORDS(brtl::pad("BARY C1 C2", 256));
  EXPECT_EQ(kw("BARY C1 C2").substr(0, 80), shown({"", "  !! Too many centroid groups (max. = 100): line not taken !!", ""}).substr(0, 80));
  EXPECT_EQ(nb_bary_lists, MAX_BARY_GROUPS);
}

// ---------------------------------------------------------------- vectors, planes, cone angle

TEST_F(Geometry, VectorAnglesInAHexagonalCell) {
  kw("CELL 3 3 5 90 90 120");
  fresh();
  // In direct space the angle between a and b is gamma itself, 120 degrees, and the lengths are
  // the cell edges of 3 A.
  EXPECT_EQ(kw("DIR_ANG 1 0 0 0 1 0"),
            shown({"", "   >> Calculation of angle between two vectors of the direct space:", "",
                   " -> Vector 1:   1.0000  0.0000  0.0000 Length:   3.0000 A",
                   " -> Vector 2:   0.0000  1.0000  0.0000 Length:   3.0000 A", " -> Angle between V1 and V2: 120.0000 degrees"}));
  // a* = 1 / (a sin gamma); a* and b* make 60 degrees; comma-separated numbers are read
  // (after the warning on the count of words)
  EXPECT_EQ(kw("REC_ANG 1,0,0 0,1,0"),
            shown({"", "  Warning: 6 arguments are mandatory for REC_ANG keyword ...", "", "",
                   "   >> Calculation of angle between two vectors of the reciprocal space:", "",
                   " -> Vector 1:   1.0000  0.0000  0.0000 Length:   0.3849 A-1",
                   " -> Vector 2:   0.0000  1.0000  0.0000 Length:   0.3849 A-1", " -> Angle between V1 and V2:  60.0000 degrees"}));
  // typed: each line replaces the pair; from a file the pairs add up
  kw("DIR_ANG 0 0 1 1 1 0");
  EXPECT_EQ(nb_dir_ang_pairs, 1);
  // Whether pairs add up depends here on keyboard_input, while the distance list above is steered
  // by keyword_typed.
  keyboard_input = false;
  const std::string out = kw("DIR_ANG 1 1 0 1 -1 0");
  EXPECT_EQ(nb_dir_ang_pairs, 2);
  // This angle belongs to the pair typed before, so the run covers both stored pairs and not just
  // the new one.
  EXPECT_NE(out.find(" -> Angle between V1 and V2:  90.0000 degrees"), std::string::npos);  // c and a+b
  // The length of a - b is sqrt(9 + 9 + 9) = 5.1962, since the cosine of 120 degrees turns the
  // mixed term positive.
  EXPECT_NE(out.find(" -> Vector 2:   1.0000 -1.0000  0.0000 Length:   5.1962 A"), std::string::npos);
  // too few numbers: the warning, the zero vector is reported, no NaN
  keyboard_input = true;
  // The numbers not given count as zero, so vector 2 is (0 0 0). Its length would be the divisor
  // in the cosine, hence the message instead of an angle.
  EXPECT_EQ(kw("DIR_ANG 1 0 0"), shown({"", "  Warning: 6 arguments are mandatory for DIR_ANG keyword ...", "", "",
                                         "   >> Calculation of angle between two vectors of the direct space:", "",
                                         " -> Vector 1:   1.0000  0.0000  0.0000 Length:   3.0000 A",
                                         " -> Vector 2:   0.0000  0.0000  0.0000 Length:   0.0000 A",
                                         " -> A zero vector has no angle."}));
}

TEST_F(Geometry, PlaneAgreesWithNumpyAndReportsTooFewAtoms) {
  // The row holds three coordinates for each of five atoms in words 0 to 14, then A, B, C and D in
  // words 15 to 18.
  const auto row = oracle("plane").at(0);
  kw("CELL 10 11 12 90 95 90");
  std::string line = "PLANE";
  // The same loop types the atoms and builds the PLANE line, so the labels and their order agree.
  for (int i = 0; i < 5; ++i) {
    const std::string l = "P" + std::to_string(i + 1);
    kw("ATOM " + l + " C " + row[static_cast<std::size_t>(3 * i)] + " " + row[static_cast<std::size_t>(3 * i + 1)] + " " +
       row[static_cast<std::size_t>(3 * i + 2)]);
    line += " " + l;
  }
  fresh();
  const std::string out = kw(line);
  const std::string head = shown({"          P1:    0.10000   0.20000   0.30000", "                 0.00000   0.00000   0.00000",
                                   "          P2:    0.40000   0.22000   0.31000"});
  EXPECT_EQ(out.substr(0, head.size()), head);
  std::vector<double> got;
  for (const char* n : {"A = ", "B = ", "C = ", "D = "}) {
    std::size_t p = out.find(T + n);
    ASSERT_NE(p, std::string::npos) << n;
    // The value is the 10 columns after the ten blanks and the four characters of "A = ".
    got.push_back(std::stod(out.substr(p + T.size() + 4, 10)));
  }
  // A plane is the same when A, B, C and D all change sign, and a fit may give either form. The
  // sign of C against the fixture decides, and one factor is used on the four values; this needs a
  // C that is not zero.
  const double sign = got[2] * std::stod(row[17]) < 0 ? -1.0 : 1.0;
  // the library's fit (200 perturbed repetitions) agrees with the SVD plane to a few 1e-4
  for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(sign * got[k], std::stod(row[15 + k]), 5e-4) << k;
  EXPECT_NE(out.find("      >> Plane equation: Ax + By + Cz + D = 0"), std::string::npos);
  // a missing label skips its plane; two atoms: the library's message ends the action
  EXPECT_EQ(kw("PLANE P1 P9 P3"), shown({"          P1:    0.10000   0.20000   0.30000", "                 0.00000   0.00000   0.00000", "",
                                         "   ... P9 atom not available ...", ""}));
  const std::string two = kw("PLANE P1 P2");
  EXPECT_NE(two.find(info_line(" >> Run 'Get_plane_from_points' routine") + info_line("")), std::string::npos) << two;
  EXPECT_EQ(two.find("Plane equation"), std::string::npos);
  // more than 20 labels: the first 20 are kept, the others told
  line = "PLANE";
  // The labels run through P1 to P5 five times, so words 21 to 25 are P1 to P5 again, and these
  // are the ones named in the message.
  for (int i = 0; i < 25; ++i) line += " P" + std::to_string(i % 5 + 1);
  EXPECT_NE(kw(line).find("  ! PLANE: a keyword takes at most 20 words after it; ignored: P1 P2 P3 P4 P5 !"),
            std::string::npos);
  EXPECT_EQ(plane_nb_atoms[1], 20);
  // A keyword that reads its text whole takes every word: nothing is told.
  std::string title = "TITL", formula = "CHEM";
  // Both lines get 25 words, above the limit of 20, so a count made for every keyword would show
  // up here.
  for (int i = 1; i <= 25; ++i) {
    title += " w" + std::to_string(i);
    formula += " C" + std::to_string(i);
  }
  EXPECT_EQ(kw(title).find("ignored"), std::string::npos);
  EXPECT_EQ(kw(formula).find("ignored"), std::string::npos);
  // A label longer than the column is listed whole, the column widened.
  kw("ATOM Carbon_label1 C 0.1 0.2 0.3");
  fresh();
  const std::string wide = kw("PLANE Carbon_label1 P2 P3");
  // The label column grows from 4 to the 13 characters of the longest label, and for the whole
  // listing: P2, and the line under the first atom, move to the right with it.
  EXPECT_EQ(wide.substr(0, shown({"        CARBON_LABEL1:    0.10000   0.20000   0.30000",
                                  "                          0.00000   0.00000   0.00000",
                                  "                   P2:    0.40000   0.22000   0.31000"})
                                .size()),
            shown({"        CARBON_LABEL1:    0.10000   0.20000   0.30000",
                   "                          0.00000   0.00000   0.00000",
                   "                   P2:    0.40000   0.22000   0.31000"}));
}

TEST_F(Geometry, TolmanConeAngleOfASymmetricLigand) {
  // M at the origin, X on c, three ligand atoms 1.5 A off the axis at 2.5 A height:
  // X-M-L = atan(1.5 / 2.5) = 30.96, d(M-L) = 2.91548; with R = 1.7 the half-angle
  // adds asin(1.7 / 2.91548) = 35.67: cone 133.26; hydrogens take 1.2 A: 110.54
  cubic(10, {"M1 FE 0 0 0", "P1 P 0 0 0.2", "H1 H 0.15 0 0.25", "H2 H -0.075 0.1299038 0.25", "H3 H -0.075 -0.1299038 0.25"});
  // The hydrogens lie 120 degrees apart around the axis: 0.15 * cos 120 = -0.075 and 0.15 * sin
  // 120 = 0.1299038. By this symmetry the distances and angles of the three are equal, and the
  // mean equals each of them. One radius is given for each.
  const std::string out = kw("TOLMAN M1 P1 H1 H2 H3 1.7 1.7 1.7");
  EXPECT_NE(out.find(T + " distance Metal - ligand  2 =    2.91548 A"), std::string::npos) << out;
  EXPECT_NE(out.find(T + " Angle (  X - M - L_3)       =    30.96 deg."), std::string::npos);
  // This first cone leaves the radii out: 2 * 30.96 = 61.93 degrees.
  EXPECT_NE(out.find(T + " >>> Cone angle =    61.93 deg."), std::string::npos);
  EXPECT_NE(out.find(shown({"", T + " >>> Tolman cone angle =   133.26 deg.", T + "     [2 * <angle X-M-L_vdw>]"})), std::string::npos);
  no_details = true;  // the NO_DETAILS mode
  SHOW_DETAILS = false;
  // No radius is given, so the hydrogens take 1.2 A: asin(1.2 / 2.91548) = 24.31 degrees, and 2 *
  // (30.96 + 24.31) = 110.54. Without details the result lines are all that is printed, which the
  // whole-text comparison confirms.
  EXPECT_EQ(kw("CONE M1 P1 H1 H2 H3"), shown({"", T + " >>> Tolman cone angle =   110.54 deg.", T + "     [2 * <angle X-M-L_vdw>]"}));
  no_details = false;
  SHOW_DETAILS = true;
  // a radius larger than the distance has no arc sine: reported, no NaN
  const std::string big = kw("TOLMAN M1 P1 H1 H2 H3 3.5");
  // The ratio would be 3.5 / 2.91548 = 1.2, outside the range of the arc sine.
  EXPECT_NE(big.find("no cone angle"), std::string::npos) << big;
  EXPECT_EQ(big.find("Tolman cone angle ="), std::string::npos);
  EXPECT_EQ(kw("TOLMAN M1 P1 H1 H2"), shown({"", "  Warning: 5 arguments are mandatory for TOLMAN_ANGLE keyword ...", ""}));
  EXPECT_EQ(kw("TOLMAN M1 P1 H1 H2 H3 1.7 X"), shown({"", "  Warning: uncorrect arguments are mandatory for TOLMAN_ANGLE keyword ...", ""}));
  EXPECT_EQ(kw("TOLMAN M1 P1 H1 H2 Q3"), shown({"", T + ">> Q3 : wrong input label !!", ""}));
  // After the refused lines and the unknown label no entry is left for a later run.
  EXPECT_EQ(nb_tolman, 0);
}

TEST_F(Geometry, MatrixProductAsksAgainAndStopsAtTheEndOfInput) {
  {
    // The first line is matrix 1. For matrix 2 one line has a word that is no number and one has
    // eight numbers; both are refused whole, and the third, with commas, is accepted. The block
    // ends this keyboard before the next one is made.
    tessor_test::Keyboard keys("1 0 0 0 1 0 0 0 1\n1 2 3 x\n1 2 3 4 5 6 7 8\n1,2,3 4,5,6 7,8,9\n");
    const std::string out = kw("MATMUL");
    EXPECT_EQ(std::count(out.begin(), out.end(), '#'), 6) << out;  // four prompts, two refusals
    EXPECT_NE(out.find("  ... bad input for matrix #2 !!! "), std::string::npos);
    // Matrix 1 is the unit matrix, so the product must repeat matrix 2.
    const std::string product = info_line("  . matrix 1 * matrix 2:") + info_line(T + "   1.0000   2.0000   3.0000") +
                                info_line(T + "   4.0000   5.0000   6.0000") + info_line(T + "   7.0000   8.0000   9.0000") + info_line("");
    EXPECT_EQ(out.substr(out.size() - product.size()), product);
  }
  // the input ends before nine numbers came: one refusal, then the action stops
  tessor_test::Keyboard keys("1 2 3\n");
  const std::string out = kw("MATMUL");
  // The three numbers are not kept towards the nine: a matrix has to come on one line.
  EXPECT_NE(out.find("  ... bad input for matrix #1 !!! "), std::string::npos);
  EXPECT_NE(out.find("  ... end of input: matrix #1 not given, no product !!"), std::string::npos);
  EXPECT_EQ(out.find("matrix 1 * matrix 2"), std::string::npos);
}

// ---------------------------------------------------------------- connectivity request

TEST_F(Geometry, ConnectivityArgumentsSetTheRequest) {
  // The cases are one sequence, not separate tests: limits, labels and flags are carried from line
  // to line, so moving, adding or removing a case changes what later ones must expect.
  struct Case {
    std::string line;
    float dmin, dmax;
    std::string centre;      // centre label ("" when a mode applies)
    std::string mode;        // ALL, ALL_, ONLY_, SELF or ""
    std::string excluded, ligand, species;
  } cases[] = {
      {"CONN", 0.5f, 3.0f, "?", "ALL", "", "", ""},
      {"CONN ALL", 0.5f, 3.0f, "?", "ALL", "", "", ""},
      {"CONN SI1 MIN=1.5 MAX=2.7", 1.5f, 2.7f, "SI1", "", "", "", ""},
      {"CONN SI1", 1.5f, 2.7f, "SI1", "", "", "", ""},          // the limits stay for later lines
      {"CONN SI1 MIN=0.01", 0.5f, 2.7f, "SI1", "", "", "", ""}, // below 0.05: the default
      {"CONN CU1 2.5", 0.5f, 2.5f, "CU1", "", "", "", ""},
      {"CONN CU1 30", 0.5f, 3.0f, "CU1", "", "", "", ""},       // above 25: the default
      {"CONN CU1 2.5", 0.5f, 2.5f, "CU1", "", "", "", ""},
      {"CONN RE1 L=BR1", 0.5f, 2.5f, "RE1", "", "", "BR1", ""},  // dmax kept
      {"CONN RE1 LIGAND_CL2", 0.5f, 2.5f, "RE1", "", "", "CL2", ""},
      {"CONN CU1 NO_H 2.0", 0.5f, 2.5f, "CU1", "", "H", "", ""}, // 2.0 not read
      {"CONN CU1 NO_BD 2.0", 0.5f, 2.5f, "CU1", "", "", "", ""}, // no distributions: not read either
      {"CONN MIN=3.5", 0.5f, 3.0f, "CU1", "ALL", "", "", ""},    // dmin > dmax: both defaults
      {"CONN YB1 SELF 10.", 0.5f, 10.0f, "YB1", "SELF", "", "", ""},
      {"CONN ALL_FE MAX=2.2", 0.5f, 2.2f, "YB1", "ALL_", "", "", "FE"},
      {"CONN ONLY_O", 0.5f, 2.2f, "YB1", "ONLY_", "", "", "O"},
  };
  for (const auto& c : cases) {
    // The line is passed straight to the reader, padded to 256 characters. Just the stored request
    // is looked at, so no cell, group or atoms are needed.
    IDENTIFICATION_KEYWORDS(brtl::pad(c.line, 256));
    EXPECT_TRUE(conn_on) << c.line;
    EXPECT_FLOAT_EQ(conn_dmin, c.dmin) << c.line;
    EXPECT_FLOAT_EQ(conn_dmax, c.dmax) << c.line;
    // The centre label is compared in each case, also where a mode applies: such a line leaves the
    // old label in place, as CU1 after "CONN MIN=3.5".
    EXPECT_EQ(conn_atom_label.trimmed(), c.centre) << c.line;
    // The first raised flag in this order names the mode.
    const std::string mode = conn_all ? "ALL" : conn_all_species ? "ALL_" : conn_only_species ? "ONLY_" : conn_self ? "SELF" : "";
    EXPECT_EQ(mode, c.mode) << c.line;
    EXPECT_EQ(conn_exclude_on, !c.excluded.empty()) << c.line;
    // The label is compared while its flag is up; with the flag down its text has no meaning for
    // the request.
    if (conn_exclude_on) EXPECT_EQ(conn_excluded.trimmed(), c.excluded) << c.line;
    EXPECT_EQ(conn_ligand_on, !c.ligand.empty()) << c.line;
    if (conn_ligand_on) EXPECT_EQ(conn_ligand.trimmed(), c.ligand) << c.line;
    if (!c.species.empty()) EXPECT_EQ(conn_species.trimmed(), c.species) << c.line;
    // The distributions are on unless the line itself says NO_BD, so the line after that one must
    // have them again.
    EXPECT_EQ(conn_bond_distributions, c.line.find("NO_BD") == std::string::npos) << c.line;
  }
  // option words are taken out wherever they stand; SELF lowers the others
  IDENTIFICATION_KEYWORDS(brtl::pad("CONN BVS FE1 SHAPE_C VOL ANG SHORT 2.4", 256));
  EXPECT_TRUE(conn_bvs && conn_shape && conn_volume && conn_angles && conn_condensed);
  EXPECT_EQ(CARTESIAN_FRAME.TYPE.trimmed(), "C");
  EXPECT_EQ(conn_atom_label.trimmed(), "FE1");
  EXPECT_FLOAT_EQ(conn_dmax, 2.4f);
  IDENTIFICATION_KEYWORDS(brtl::pad("CONN FE1 BVS VOL ANG AUTO", 256));
  EXPECT_TRUE(conn_self);
  // The shape flag comes from the line before, the other three from this one; AUTO, which raises
  // the self mode, must lower them all.
  EXPECT_FALSE(conn_bvs || conn_volume || conn_angles || conn_shape);
}

TEST_F(Geometry, ConnectivityNeedsCellGroupAndAtomsAndKeepsBvparLines) {
  // The needs are tested in a fixed order, cell, group, atoms. Each step supplies one more, so the
  // next message is the one to appear.
  EXPECT_EQ(kw("CONN FE1"), shown({"", " CELL keyword is mandatory for connectivity calculations", ""}));
  kw("CELL 5 5 5 90 90 90");
  fresh();
  EXPECT_EQ(kw("CONN FE1"), shown({"", " SPGR keyword is mandatory for connectivity calculations", ""}));
  kw("SPGR P 1");
  fresh();
  EXPECT_EQ(kw("CONN FE1"), shown({"", " ATOM keyword is mandatory for connectivity calculations", ""}));
  EXPECT_EQ(kw("BVPAR   Fe3+ O2- 1.759 0.37"), "");
  EXPECT_EQ(nb_bvpar, 1);
  // The line is stored without the keyword and its leading blanks, and in capitals.
  EXPECT_EQ(bvpar_lines[1].trimmed(), "FE3+ O2- 1.759 0.37");
  for (int i = 2; i <= MAX_BVPAR_LINES; ++i) kw("BVPAR CU2+ O2- 1.679 0.37");
  EXPECT_EQ(kw("BVPAR NI2+ O2- 1.654 0.37"), shown({"", "  !! Too many BVPAR lines (max. = 15): line not taken !!", ""}));
  EXPECT_EQ(nb_bvpar, MAX_BVPAR_LINES);
}


TEST_F(Geometry, PolyhedronNeighboursAndVolumeAgreeWithCctbxAndScipy) {
  const auto setup = oracle_setups();
  const auto rows = oracle("polyhedron");
  // Both structures must be in the fixture, as an empty list would let the loop pass unchecked.
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& r : rows) {
    // Words 0 to 2 of the row are the structure, the central atom and dmax; words 3 and 4 are the
    // expected number of neighbours and the volume.
    tessor_test::run_tessor({";" + setup.at(r[0]) + ";CONN " + r[1] + " MAX=" + r[2] + " VOL;"});
    const std::string log = tessor_test::read_file("tessor.log");
    int n = 0;
    // The neighbours are counted by their distance lines. In this listing labels are padded to 4
    // columns, not to the 6 of DIST.
    for (const auto& l : lines_of(log))
      if (l.find(". d(" + brtl::pad(r[1], 4) + " - ") != std::string::npos) ++n;
    EXPECT_EQ(n, std::stoi(r[3])) << r[0];
    const std::size_t p = log.find(" >> Polyedron volume = ");
    ASSERT_NE(p, std::string::npos) << log;
    // The text searched for is 23 characters long, and the number stands in the 15 columns after
    // it.
    EXPECT_NEAR(std::stod(log.substr(p + 23, 15)), std::stod(r[4]), 2e-3) << r[0];
  }
  // the octahedron of NaCl: centred, and its SHAPE file
  tessor_test::run_tessor({";" + setup.at("nacl") + ";TITL rock salt;CONN NA1 SHAPE VOL;"});
  const std::string log = tessor_test::read_file("tessor.log");
  EXPECT_NE(log.find("   . distance between central and centroid atoms:    0.00000 A"), std::string::npos);
  EXPECT_NE(log.find("   > shape_NA1.dat for SHAPE has been created (cartesian frame type: x // a)."), std::string::npos);
  const auto shape = lines_of(tessor_test::read_file("shape_NA1.dat"));
  // Ten lines up to and including the central atom and one for each of the six ligands make 16.
  // The slice and the last index below rely on this count.
  ASSERT_EQ(shape.size(), 16u);
  EXPECT_EQ(std::vector<std::string>(shape.begin() + 1, shape.begin() + 10),
            (std::vector<std::string>{"$ ROCK SALT", "! Ligands    central atom (line 1 in the atoms list)", "  6   1",
                                      "! Polyedron will be compared to any kind of polyedra", "1 2 3 4 5 6 7 8 9 10 11 12 13",
                                      "! Label for the polyedron", "POLY_NA1", "! List of cartesian atomic coordinates",
                                      "NA1       0.000000    0.000000    0.000000"}));
  EXPECT_EQ(shape[15].substr(0, 4), "CL1 ");
  // below the shortest bond: only the header and the no-neighbour line
  tessor_test::run_tessor({";" + setup.at("nacl") + ";CONN NA1 MAX=2.5 VOL;"});
  // The shortest bond is 5.64 / 2 = 2.82 A, so a limit of 2.5 A finds nothing and the message
  // repeats the limit.
  EXPECT_NE(tessor_test::read_file("tessor.log").find("   >>> No atom connected to NA1 until dmax =   2.50 A. Try increase dmax !"),
            std::string::npos);
}

TEST_F(Geometry, CifBondRowsOfThePolyhedron) {
  // A CIF symmetry code is the operator number and three digits, each 5 plus the lattice shift:
  // operator 2 with (1 0 0) gives 2_655, and (-1 0 4) gives 459. One digit covers shifts from -5
  // to 4. The first operator without a shift is written as a dot.
  struct Case {
    int op;
    std::array<int, 3> t;
    const char* row;
  } cases[] = {{1, {0, 0, 0}, "NA1   CL1      2.82000  .  ?"},
               {2, {1, 0, 0}, "NA1   CL1      2.82000   2_655 ?"},
               {1, {-1, 0, 4}, "NA1   CL1      2.82000   1_459 ?"},
               {12, {-5, 0, 0}, "NA1   CL1      2.82000  12_055 ?"}};
  for (const auto& c : cases) EXPECT_EQ(CIF_BOND_ROW("NA1", "CL1", 2.82f, c.op, c.t), c.row);
  // with CIF output on, the polyhedron keeps one row per ligand
  kw("CELL 4.594 4.594 2.959 90 90 90");
  kw("SPGR P 42/m n m");
  kw("ATOM TI1 TI 0 0 0");
  kw("ATOM O1 O 0.3048 0.3048 0");
  // The request is set by hand and the calculation called directly, without a CONN line.
  conn_atom_label = "TI1";
  conn_dmax = 2.5f;
  cif_output_on = true;
  CALCUL_CONNECT();
  // The flag is lowered before the check below, since a failed ASSERT leaves the test at once.
  cif_output_on = false;
  // Titanium has six oxygen neighbours in this cell below 2.5 A, one row for each.
  ASSERT_EQ(conn_lines.size(), 6u);
  EXPECT_EQ(conn_lines[0].trimmed(), "TI1   O1       1.98025  .  ?");  // 0.3048 * 4.594 * sqrt(2) = 1.980254
}

TEST_F(Geometry, ShapeFileNamesStayInTheCurrentFolder) {
  // Separators and dots in a label become underscores, so it cannot name another folder: "../X1"
  // gives three of them after the one that belongs to "shape_".
  struct Case {
    const char *label, *name;
  } cases[] = {{"NA1", "shape_NA1.dat"}, {"../X1", "shape____X1.dat"}, {"A/B", "shape_A_B.dat"}, {"C\\1.2", "shape_C_1_2.dat"}};
  for (const auto& c : cases) EXPECT_EQ(SHAPE_FILE_NAME(c.label), c.name) << c.label;
}

// ---------------------------------------------------------------- Cartesian files

TEST_F(Geometry, CartesianFileNames) {
  // Without a given name the default takes the frame letter and the extension as it is. A given
  // name is cut where the extension begins, in capitals or not, with all that follows ("a.xyz.bak"
  // leaves "a"), and gets the frame letter and the extension in capitals.
  struct Case {
    const char *frame, *given, *ext, *want;
  } cases[] = {
      {"A", "", ".xyz", "tessor_cart_A.xyz"}, {"C", "", ".pdb", "tessor_cart_C.pdb"},
      {"A", "mol.xyz", ".xyz", "mol_A.XYZ"},  {"A", "mol", ".xyz", "mol_A.XYZ"},
      {"A", "Struct.XYZ", ".xyz", "Struct_A.XYZ"}, {"A", "a.xyz.bak", ".xyz", "a_A.XYZ"},
      {"C", "cell.pdb", ".pdb", "cell_C.PDB"},
  };
  for (const auto& c : cases) {
    // The frame letter is not an argument: the function reads it from this shared setting, which
    // must be set first.
    CARTESIAN_FRAME.TYPE = c.frame;
    EXPECT_EQ(CARTESIAN_FILE_NAME(c.given, c.ext), c.want) << c.given;
  }
}

// The written PDB file is golden text; tools/make_tessor_geometry_fixtures.py reads
// the golden file with gemmi's PDB reader and checks its cell, SCALE matrix and
// Cartesian coordinates against gemmi's own.
TEST_F(Geometry, PdbAndXyzFilesOfATriclinicCell) {
  const auto cell = oracle("pdb_cell").at(0);
  kw("CELL " + cell[0] + " " + cell[1] + " " + cell[2] + " " + cell[3] + " " + cell[4] + " " + cell[5]);
  kw("SPGR P -1");
  kw("TITL triclinic test");
  // The fixture rows carry no atom type, so the types are given here in the order of the rows.
  const char* type[3] = {"O", "Fe", "C"};
  int k = 0;
  for (const auto& a : oracle("pdb_atom")) kw("ATOM " + a[0] + " " + type[k++] + " " + a[1] + " " + a[2] + " " + a[3]);
  ASSERT_EQ(ATOM_COUNT, 3);
  fresh();
  WRITE_ATOM_LIST_PDB();
  const std::string pdb = tessor_test::read_file("tessor_cart_A.pdb");
  const std::string golden = std::string(BRTL_SOURCE_ROOT) + "/programs/tessor/tests/data/golden_cart.pdb";
  // On a difference the new text is written beside the test's other output, so that it can be
  // compared with the golden file.
  if (pdb != tessor_test::read_file(golden)) tessor_test::write_file("golden_cart.pdb.got", pdb);
  EXPECT_EQ(pdb, tessor_test::read_file(golden));
  // the numbers by their PDB columns against gemmi's
  const auto l = lines_of(pdb);
  ASSERT_EQ(l.size(), 8u);
  for (int r = 0; r < 3; ++r) {
    const auto want = oracle("pdb_scale").at(static_cast<std::size_t>(r));
    for (int j = 0; j < 3; ++j)
      EXPECT_NEAR(std::stod(l[static_cast<std::size_t>(1 + r)].substr(static_cast<std::size_t>(10 + 10 * j), 10)),
                  std::stod(want[static_cast<std::size_t>(1 + j)]), 2e-6);
  }
  k = 0;
  for (const auto& a : oracle("pdb_atom")) {
    // The coordinates stand in three fields of 8 columns from offset 30, as PDB sets them. They
    // have three decimals, hence the tolerance of 1e-3. The expected values follow the label and
    // the fractional coordinates in the row.
    const std::string& rec = l[static_cast<std::size_t>(4 + k++)];
    for (int j = 0; j < 3; ++j)
      EXPECT_NEAR(std::stod(rec.substr(static_cast<std::size_t>(30 + 8 * j), 8)), std::stod(a[static_cast<std::size_t>(4 + j)]), 1e-3)
          << rec;
  }
  EXPECT_EQ(fresh(), shown({"", " Cartesian frame type : x // a", "", "", "   > tessor_cart_A.pdb file has been created.", ""}));
  // the XYZ file: the count (hydrogens left out still counted), the title, the records
  ECHO_OUTPUT_FILE = false;
  WRITE_ATOM_LIST_CART();
  const std::string xyz = tessor_test::read_file("tessor_cart_A.xyz");
  const auto x = lines_of(xyz);
  // The count, the title and three atom records.
  ASSERT_EQ(x.size(), 5u);
  EXPECT_EQ(x[0], "3");
  EXPECT_EQ(x[1], "TRICLINIC TEST");
  EXPECT_EQ(x[2].substr(0, 4), "O   ");
  // The atom type takes the first 4 columns and the coordinates three fields of 12. They carry
  // more decimals than in the PDB file, so the tolerance is tighter.
  const auto o1 = oracle("pdb_atom").at(0);
  for (int j = 0; j < 3; ++j)
    EXPECT_NEAR(std::stod(x[2].substr(static_cast<std::size_t>(4 + 12 * j), 12)), std::stod(o1[static_cast<std::size_t>(4 + j)]), 1e-5);
  // no input: the message and no file
  TESSOR_INIT();
  ON_SCREEN = SHOW_DETAILS = true;
  fresh();
  // The file written above is still there; unless it is removed, the last check could not tell
  // whether the refused call wrote one.
  fs::remove("tessor_cart_A.pdb");
  WRITE_ATOM_LIST_PDB();
  EXPECT_EQ(fresh(), shown({"", "    !! No input atoms !!", ""}));
  EXPECT_FALSE(fs::exists("tessor_cart_A.pdb"));
}

TEST_F(Geometry, CellReportLeavesNoWorkFile) {
  kw("CELL 5.1 6.2 7.3 80 95 105");
  fresh();
  // The report is called directly and read from the screen text.
  WRITE_CRYSTAL_CELL_CART();
  const std::string out = fresh();
  EXPECT_NE(out.find("5.1"), std::string::npos) << out;
  EXPECT_GT(std::count(out.begin(), out.end(), '\n'), 10);
  // The test itself writes no file, so anything found in the folder would come from the report.
  EXPECT_TRUE(fs::is_empty(fs::current_path()));
}

}  // namespace
