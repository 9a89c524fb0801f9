// An X,Y file with a line of text among its data or after them is refused
// with that line and the word that does not read (the message named
// neither).
#include <gtest/gtest.h>

#include <string>

#include "BRTL_Diffraction_Patterns_files.h"
#include "pattern_test_util.h"

using namespace BRTL_Diffraction_Patterns;

namespace {

TEST(XyTextLines, ALineOfTextIsToldWithItsLine) {
  std::string points;
  for (int k = 0; k < 20; ++k) points += std::to_string(10 + k) + ".00 " + std::to_string(100 + k) + "\n";
  struct Case {
    const char* what;
    std::string file;
    const char* said;
  };
  const Case cases[] = {
      {"a footer END", points + "END\n", "line 21: 'END' is not a number"},
      {"a footer of counts", points + "Total counts: 12345\n", "line 21: 'Total' is not a number"},
      {"a word among the data", "10.00 100\n10.50 abc\n" + points, "line 2: 'abc' is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pattern_test::write_file("p.xy", c.file);
    DIFFRACTION_PATTERN_TYPE p;
    Read_Pattern_File("p.xy", p, "XYSIGMA");
    ASSERT_TRUE(err_diffpatt);
    EXPECT_EQ(err_diffpatt_mess.trimmed(),
              std::string(" Error reading X,Y, Sigma Ycalc in profile DATA file p.xy, ") + c.said);
  }
}

}  // namespace
