// The comma rule of the keyword readers, one routine for all of them.
#include <gtest/gtest.h>

#include "brtl_keyword_commas.h"

namespace {

const std::string comma = " is not a number here: it has a decimal comma (the decimal mark is a point, values are "
                          "separated by blanks)";

// Values of a keyword that takes `takes` numbers, and what the rule says of
// them (`told` with the place "file job.qbf, line 4: ").
struct Row {
  const char* values;
  int takes;
  bool refused;
  std::string told;
};

TEST(KeywordCommas, ADecimalCommaAmongTheTakenValuesIsRefusedAndNumbersPastThemAreTold) {
  const Row rows[] = {
      // one number: "2,5" read as 2 (and 5 told as an extra number) or as none
      {"2,5", 1, true, "file job.qbf, line 4: KEY: 2,5" + comma},
      {"  -0,25  a comment", 1, true, "file job.qbf, line 4: KEY: -0,25" + comma},
      {"2.5", 1, false, ""},
      {"2.5 degrees", 1, false, ""},  // a word after the value is no number
      {"2.5 1,5", 1, false, "file job.qbf, line 4: KEY takes 1 number; ignored: 1,5"},
      {"1.5,2", 1, false, "file job.qbf, line 4: KEY takes 1 number; ignored: 2"},
      // several numbers: a comma separates list-directed values
      {"1.0 0.01 10,5", 3, true, "file job.qbf, line 4: KEY: 10,5" + comma},
      {"1.0 0.01 1.5,2", 3, false, "file job.qbf, line 4: KEY takes 3 numbers; ignored: 2"},
      {"1.5,2 0", 2, false, "file job.qbf, line 4: KEY takes 2 numbers; ignored: 0"},
      {"10,20", 2, false, ""},  // two values written with a comma between them
      {"1 2 3", 3, false, ""},
      {"1 2 3 4,5", 3, false, "file job.qbf, line 4: KEY takes 3 numbers; ignored: 4,5"},
      {"", 1, false, ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.values);
    const brtl::bounds::KeywordNumbers k = brtl::bounds::keyword_commas("job.qbf", 4, "KEY", r.values, r.takes);
    EXPECT_EQ(k.refused, r.refused);
    EXPECT_EQ(k.told, r.told);
    // The same text without its place.
    const std::string place = "file job.qbf, line 4: ";
    EXPECT_EQ(k.what, r.told.empty() ? "" : r.told.substr(place.size()));
  }
}

// A reader whose words end at blanks, the value of a word at its comma: a
// decimal comma among the words taken is refused whatever the count of
// numbers ("99,99" read as 99 and the next value 99, or its decimals
// lost), and numbers are counted as words.
TEST(KeywordCommas, WordsThatEndAtBlanksRefuseEveryDecimalCommaTheyTake) {
  // (`told` here without its place)
  const Row rows[] = {
      {"99,99", 3, true, "KEY: 99,99" + comma},
      {"2,5", 1, true, "KEY: 2,5" + comma},
      {"10,20", 2, true, "KEY: 10,20" + comma},
      {"1 2 3,5", 3, true, "KEY: 3,5" + comma},
      {"1.5,2", 1, false, ""},  // one word: its first value is read
      {"5,6,7 8 9", 3, false, ""},
      {"1 2 3 4,5", 3, false, "KEY takes 3 numbers; ignored: 4,5"},
      {"1.5 2", 1, false, "KEY takes 1 number; ignored: 2"},
      {"1.5 degrees", 1, false, ""},
      {"", 1, false, ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.values);
    const brtl::bounds::KeywordNumbers k =
        brtl::bounds::keyword_commas("p.p4p", 2, "KEY", r.values, r.takes, brtl::bounds::Commas::end_value);
    EXPECT_EQ(k.refused, r.refused);
    EXPECT_EQ(k.what, r.told);
    EXPECT_EQ(k.told, r.told.empty() ? "" : "file p.p4p, line 2: " + r.told);
  }
}

}  // namespace
