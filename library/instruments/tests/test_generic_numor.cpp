#include <gtest/gtest.h>

#include <fstream>

#include "BRTL_QNL_Instrm_Data.h"
#include "numor_writer.h"

using namespace BRTL_QNL_Instrm_Data;
namespace nw = numor_writer;

namespace {

std::string names_line(std::vector<std::string> n) {
  std::string l;
  for (auto s : n) {
    s.resize(16, ' ');
    l += s;
  }
  return l;
}

nw::Writer generic(const std::string& a2) {
  nw::Writer w;
  w.R(4242);
  w.A(nw::a1_text("Peregrine", "smith", "01-Jan-26 10:00:00"));
  w.A(a2);
  w.S({});
  w.F({1, 2, 3, 4, 5, 6, 7}, {"Optics", names_line({"a", "b", "c", "d", "e"}), names_line({"f", "g"})});
  w.F({});
  for (int k = 0; k < 4; ++k) w.F({1.5f});
  w.J({5, 6, 7});
  return w;
}

}  // namespace

TEST(GenericNumor, PeregrineShortTitle) {
  generic("A short title of the sample").save("p");
  GENERIC_NUMOR_TYPE g;
  Read_Numor_Peregrine_Generic("p", g);
  ASSERT_FALSE(err_instrm) << err_instrm_mess.tstr();
  EXPECT_EQ(g.Numor, 4242);
  EXPECT_EQ(g.Instrument.tstr(), "Peregrine");
  EXPECT_EQ(g.Exp_Name.tstr(), "smith");
  EXPECT_EQ(g.Date.tstr(), "01-Jan-26 10:00:00");
  EXPECT_EQ(g.Title.tstr(), "A short title of the sample");
  ASSERT_EQ(g.Sample_Info.Count, 4);
  EXPECT_EQ(g.Sample_Info.Values[0].tstr(), "A short title of the sample");
  EXPECT_EQ(g.Sample_Info.Names[3].tstr(), "Proposal Number");
  EXPECT_EQ(g.Sample_Info.Values[2].len_trim(), 0u);
  ASSERT_EQ(g.Optics_Reactor.Count, 7);
  EXPECT_EQ(g.Optics_Reactor.Names[6].tstr(), "g");
  EXPECT_EQ(g.Optics_Reactor.Values[6], 7.0f);
  EXPECT_EQ(g.Mono_Motors.Count, 0);
  EXPECT_TRUE(g.Mono_Motors.Names.empty());
  EXPECT_EQ(g.Count_Values.Count, 3);
  EXPECT_EQ(g.Count_Values.Names.size(), 1u);
  EXPECT_EQ(g.Count_Values.Values[2], 7);
}

TEST(GenericNumor, SampleItemsAndFormat) {
  std::string items = "Name: Ni\tExperimentalist: Smith\t";
  std::string a2 = items + std::string(160 - items.size(), ' ');
  generic(a2).save("p");
  GENERIC_NUMOR_TYPE g;
  Read_Numor_Peregrine_Generic("p", g);
  ASSERT_EQ(g.Sample_Info.Count, 2);
  EXPECT_EQ(g.Sample_Info.Names[1].tstr(), "Experimentalist");
  EXPECT_EQ(g.Sample_Info.Values[1].tstr(), " Smith");
  EXPECT_EQ(g.Title.len_trim(), 0u);
  generic(items + std::string(170 - items.size(), ' ')).save("p2");
  Read_Numor_Peregrine_Generic("p2", g);
  EXPECT_EQ(g.Sample_Info.Count, 12);
  EXPECT_EQ(g.Sample_Info.Values[11].len_trim(), 0u);
  nw::Writer w = generic("t");
  w.I({1});
  w.save("bad");
  Read_Numor_Peregrine_Generic("bad", g);
  EXPECT_EQ(err_instrm_mess.tstr(), "This numor: bad does not correspond with Peregrine Format");
  EXPECT_EQ(g.Numor, 0);
}

// A line of the numor that does not read (a field "x.y" among the reals of
// an F block, a count line shifted by a word glued to a number) stops the
// reading with the file and line; it gave zeros without a word.
TEST(GenericNumor, LinesThatCannotBeReadAreRefusedWithTheirLine) {
  const std::string text = generic("A short title of the sample").out;
  auto line_start = [&](int line) {
    std::size_t at = 0;
    for (int l = 1; l < line; ++l) at = text.find('\n', at) + 1;
    return at;
  };
  // The first F block: its separator, count line, three text lines, values.
  const std::size_t f = text.find(std::string(80, 'F'));
  int fline = 1;
  for (std::size_t i = 0; i < f; ++i) fline += text[i] == '\n';
  struct Case {
    int line;
    std::size_t column;
    const char* put;
    std::string said;
  } cases[] = {
      {fline + 5, 12, "x.y", ": a line of numbers of the numor cannot be read"},
      {fline + 1, 8, "abc", ": the count line of a block of the numor cannot be read"},
      {2, 8, "abc", ": the count line of a block of the numor cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string t = text;
    t.insert(line_start(c.line) + c.column, c.put);
    { std::ofstream("bad", std::ios::binary) << t; }
    GENERIC_NUMOR_TYPE g;
    Read_Numor_Peregrine_Generic("bad", g);
    EXPECT_TRUE(err_instrm);
    EXPECT_EQ(err_instrm_mess.tstr(), "Error in file: bad, line " + std::to_string(c.line) + c.said);
  }
}

// A line of fixed fields holding a tab written for blanks read from the
// columns the tab had moved, without a word (the count line
// "       7<TAB>3" as 7 values and 30 text lines, a line of values with
// each field after the tab out of place): it is refused with the file and
// line.  A tab after the last field moves nothing.
TEST(GenericNumor, ATabAmongTheFieldsOfALineIsRefusedWithItsLine) {
  const std::string text = generic("A short title of the sample").out;
  auto line_of = [&](std::size_t at) {
    int line = 1;
    for (std::size_t i = 0; i < at; ++i) line += text[i] == '\n';
    return line;
  };
  const int fline = line_of(text.find(std::string(80, 'F')));
  const int jline = line_of(text.find(std::string(80, 'J')));
  const std::string told = "' (a tab does not separate words here), the fields are read by column";
  struct Case {
    int line;
    std::string from, to;
    std::string said;  // empty: the numor reads
  } cases[] = {
      {fline + 1, "       7       3", "       7\t3", ": a tab in '7<TAB>3" + told},
      {fline + 5, "1.00000000E+00  2", "1.00000000E+00\t2", ": a tab in '1.00000000E+00<TAB>2.00000000E+00" + told},
      {jline + 2, "5         6", "5\t6", ": a tab in '5<TAB>6" + told},
      {jline + 2, "7", "7\t", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string t = text;
    std::size_t at = 0;
    for (int l = 1; l < c.line; ++l) at = t.find('\n', at) + 1;
    const std::size_t f = t.find(c.from, at);
    ASSERT_LT(f, t.find('\n', at));
    t.replace(f, c.from.size(), c.to);
    { std::ofstream("tab", std::ios::binary) << t; }
    GENERIC_NUMOR_TYPE g;
    Read_Numor_Peregrine_Generic("tab", g);
    if (c.said.empty()) {
      EXPECT_FALSE(err_instrm) << err_instrm_mess.tstr();
      EXPECT_EQ(g.Count_Values.Values[2], 7);
    } else {
      EXPECT_TRUE(err_instrm);
      EXPECT_EQ(err_instrm_mess.tstr(), "Error in file: tab, line " + std::to_string(c.line) + c.said);
    }
  }
}
