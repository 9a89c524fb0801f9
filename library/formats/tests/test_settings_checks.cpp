// The checks of the indexing programs' settings files and EXPO answers: the
// lines and answers that can be taken and those that are told.
#include <gtest/gtest.h>

#include <string>

#include "BRTL_IO_Formats_settings.h"

namespace {

using namespace BRTL_IO_Formats;

TEST(SettingsChecks, KeyLinesWithBytesThatAreNoTextAreDamaged) {
  const struct {
    std::string line;
    bool damaged;
  } cases[] = {
      {"create_CRY_input_file=y", false},
      {"  CREATE_CRY_INPUT_FILE\t= y", false},          // blanks and a tab around the key
      {"structure=ferrit\xE9", false},                   // a value in another code page is the user's text
      {"! r\xE9glages=oui", false},                      // a comment
      {"# create_\x01=y", false},
      {"r\xE9glages sans signe", false},                 // no key line
      {"", false},
      {"create_CRY_\xE9input_file=y", true},
      {"create_\x01" "CRY_input_file=y", true},
      {"create_CRY_input_file\x7f=y", true},
      {"  \x1b[1mcreate=y", true},
  };
  for (const auto& c : cases) EXPECT_EQ(Damaged_Settings_Key(c.line), c.damaged) << c.line;
}

TEST(SettingsChecks, SpaceGroupsTheTablesDoNotKnowAreTold) {
  for (const char* good : {"P m m m", "  F d -3 m  ", "P 21 21 21", "P n m a", "P -1"})
    EXPECT_EQ(Space_Group_Fault(good), "") << good;
  const struct {
    const char* typed;
    const char* said;
  } bad[] = {
      {"F d nan m", "\"F d nan m\" is no space group symbol"},
      {" P inf ", "\"P inf\" is no space group symbol"},
      {"Silicon", "\"Silicon\" is no space group symbol"},
      {"", "\"\" is no space group symbol"},
  };
  for (const auto& c : bad) EXPECT_EQ(Space_Group_Fault(c.typed), c.said) << c.typed;
}

TEST(SettingsChecks, CellContentsWhoseCountsAreNoCountsOfAtomsAreTold) {
  for (const char* good : {"Si 8", "C4 O6 H9 N1", "Pb 4, S 4, O 16", "O15.5 Pb4", "Si 1000000", "C H N", "", "Pb"})
    EXPECT_EQ(Cell_Content_Fault(good), "") << good;
  const struct {
    const char* typed;
    const char* count;
  } bad[] = {
      {"Si nan", "nan"}, {"Si -inf", "-inf"}, {"Pb 4 S 0", "0"},   {"Si 1000001", "1000001"},
      {"Si8 C1e39", "1e39"}, {"Pbnan", "nan"}, {"Si -8", "-8"}, {"Si 8,O,inf", "inf"},
  };
  for (const auto& c : bad)
    EXPECT_EQ(Cell_Content_Fault(c.typed),
              std::string("\"") + c.count + "\" of the cell content is no count of atoms (above 0, at most 1000000)")
        << c.typed;
}

}  // namespace
