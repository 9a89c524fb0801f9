#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BRTL_IO_Formats_points.h"

using namespace BRTL_IO_Formats;
namespace G = BRTL_Geometry_Calc;

TEST(QbfPoints, AtomLinesOfARangeBecomeNamedPoints) {
  const std::vector<std::string> lines = {
      "title",
      "ATOM Fe1 Fe3+ 0.1 0.2 0.3 0.5",
      "U_IJ 0.01 0.01 0.01 0 0 0",
      "atom O2 O 0.5 0.25 0.125",
      "  ATOM Skipped O 0 0 0",  // columns 1-4 are not ATOM
      "ATOM bad O x y z",
      "ATOM Oxygen12 O 0.9 0.8 0.7",
      "ATOM Out O 0.1 0.1 0.1",
  };
  G::POINT_LIST_TYPE pl;
  int status = -1;
  G::Allocate_Point_List(4, pl, status);
  ASSERT_EQ(status, 0);
  Read_QBF_Points(lines, 1, 7, pl);
  EXPECT_FALSE(err_form) << err_form_mess.trimmed();  // the last ATOM line of the range was good
  ASSERT_EQ(pl.Num_Points, 3);
  EXPECT_EQ(pl.Point_Name[0].trimmed(), "Fe1");
  EXPECT_EQ(pl.Point_Name[1].trimmed(), "O2");
  EXPECT_EQ(pl.Point_Name[2].trimmed(), "Oxygen12");
  EXPECT_FLOAT_EQ(pl.Point_Pos[1][2], 0.125f);
  EXPECT_EQ(pl.Point_Tag[2], 0);
  // A list without room keeps what it could hold and says so.
  G::POINT_LIST_TYPE small;
  G::Allocate_Point_List(1, small, status);
  Read_QBF_Points(lines, 1, 8, small);
  EXPECT_TRUE(err_form);
  EXPECT_EQ(err_form_mess.trimmed(), " Too many ATOM lines for the point list: room for 1 points");
  EXPECT_EQ(small.Num_Points, 1);
  // A range ending on a bad line leaves its error set.
  Read_QBF_Points(lines, 1, 6, pl);
  EXPECT_TRUE(err_form);
  EXPECT_EQ(pl.Num_Points, 2);
  // A word holding a tab ends the read with its line (the name was the
  // symbol and the coordinates shifted by one).
  const std::vector<std::string> tabbed = {"ATOM Fe1 Fe 0.1 0.2 0.3", "ATOM\tO2 O 0.5 0.25 0.125", "ATOM O3 O 0 0 0"};
  Read_QBF_Points(tabbed, 1, 3, pl);
  EXPECT_TRUE(err_form);
  EXPECT_EQ(err_form_mess.trimmed(), " => line 2: a tab in 'ATOM<TAB>O2' (a tab does not separate words here)");
  EXPECT_EQ(pl.Num_Points, 1);
}

// A point whose number has a word glued to it ends the read with its line
// (it was a point at the numbers before the word, or left out unseen).
TEST(QbfPoints, ANumberWithAWordGluedToItEndsTheRead) {
  G::POINT_LIST_TYPE pl;
  int status = -1;
  G::Allocate_Point_List(3, pl, status);
  ASSERT_EQ(status, 0);
  Read_QBF_Points(std::vector<std::string>{"ATOM P1 C 0 0 0", "ATOM P2 C 0.5abc 0 0", "ATOM P3 C 0 0 0"}, 1, 3, pl);
  EXPECT_TRUE(err_form);
  EXPECT_EQ(std::string(brtl::trim(err_form_mess.view())), "=> line 2, atom P2, x: '0.5abc' is no number");
  EXPECT_EQ(pl.Num_Points, 1);
}
