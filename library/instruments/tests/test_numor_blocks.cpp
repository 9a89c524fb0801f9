/*
 * Builds numor texts in memory, with the writer or by hand, and checks how they are split into
 * blocks and how the blocks are read. Count_Numor_Blocks must run before Locate_Numor_Blocks,
 * which gives the first and last line that the block readers take. The readers leave texts, values
 * and errors in shared module variables, so results have to be checked before the next read
 * replaces them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "BRTL_QNL_Instrm_Data.h"
#include "numor_writer.h"

using namespace BRTL_QNL_Instrm_Data;

namespace {

// Gives each line exactly 80 characters, padding short ones and cutting long ones. A final line
// feed adds no empty line: "a\nb\n" gives two lines, because b is then 4, the size of the text.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::size_t b = 0;
  while (b < text.size()) {
    std::size_t e = text.find('\n', b);
    if (e == std::string::npos) e = text.size();
    std::string l = text.substr(b, e - b);
    l.resize(80, ' ');
    v.push_back(l);
    b = e + 1;
  }
  return v;
}

int n_of(const std::vector<std::string>& L) { return static_cast<int>(L.size()); }

}  // namespace

TEST(NumorBlocks, CountAndLocate) {
  numor_writer::Writer w;
  w.R(123, {"r text"});
  w.A("abc");
  w.I({1, 2, 3});
  w.I({4});
  w.out += "rrrrrrrrrr lower case is no separator\n";
  w.F({1.5f});
  // Ten equal capitals at the start are enough for a separator; the text after them is ignored.
  w.out += "FFFFFFFFFF123 rest of the line does not matter\n";
  w.out += "       0       0\n";
  auto L = lines_of(w.out);
  Count_Numor_Blocks(L, n_of(L));
  EXPECT_EQ(Block_Counts, (std::array<int, 7>{1, 1, 0, 2, 2, 0, 0}));
  Locate_Numor_Blocks(L, n_of(L));
  ASSERT_TRUE(Block_Positions.allocated);
  // The indices are block kind, occurrence of that kind, and 1 for the first or 2 for the last
  // line. Lines count from 1: the R block has its separator, a count line and one text line, so it
  // covers 1 to 3.
  EXPECT_EQ(Block_Positions(R_Block, 1, 1), 1);
  EXPECT_EQ(Block_Positions(R_Block, 1, 2), 3);
  EXPECT_EQ(Block_Positions(A_Block, 1, 1), 4);
  EXPECT_EQ(Block_Positions(I_Block, 1, 1), 7);
  EXPECT_EQ(Block_Positions(I_Block, 1, 2), 9);   // ends before the second I block
  EXPECT_EQ(Block_Positions(I_Block, 2, 1), 10);
  EXPECT_EQ(Block_Positions(I_Block, 2, 2), 13);  // the lower-case line belongs to it
  EXPECT_EQ(Block_Positions(F_Block, 2, 1), 17);
  EXPECT_EQ(Block_Positions(F_Block, 2, 2), n_of(L));  // last block to the end of the file
  // no separator at all
  std::vector<std::string> none = {std::string(80, 'x')};
  // With no blocks counted, the positions of the earlier text must not remain allocated.
  Count_Numor_Blocks(none, 1);
  Locate_Numor_Blocks(none, 1);
  EXPECT_FALSE(Block_Positions.allocated);
}

TEST(NumorBlocks, ValueBlocksLayouts) {
  numor_writer::Writer w;
  std::vector<int> v25(25), v16(16);
  // Integers take 8 columns, 10 to an 80-character line, so 25 values run over three lines and the
  // last one is only partly filled.
  for (int i = 0; i < 25; ++i) v25[static_cast<std::size_t>(i)] = i + 1;
  for (int i = 0; i < 16; ++i) v16[static_cast<std::size_t>(i)] = -(i + 1) * 100000;
  w.I(v25, {"itext1", "itext2"});
  w.J(v16);
  w.F({1.25f, -2.5f, 3.0f, 4.0f, 5.0f, 6.5f});
  w.out += "FFFFFFFFFF\n       3       0\n     12345678\n";  // 16 columns, no point: 8 implied decimals
  auto L = lines_of(w.out);
  Count_Numor_Blocks(L, n_of(L));
  Locate_Numor_Blocks(L, n_of(L));
  Read_IType_Block(L, Block_Positions(I_Block, 1, 1), Block_Positions(I_Block, 1, 2));
  EXPECT_FALSE(err_instrm);
  EXPECT_EQ(Block_NText, 2);
  ASSERT_EQ(Block_Text.size(), 2u);
  EXPECT_EQ(Block_Text[1], brtl::pad("itext2", 80));
  EXPECT_EQ(Block_IValues, v25);
  Read_JType_Block(L, Block_Positions(J_Block, 1, 1), Block_Positions(J_Block, 1, 2));
  EXPECT_EQ(Block_IValues, v16);
  EXPECT_TRUE(Block_Text.empty());
  Read_FType_Block(L, Block_Positions(F_Block, 1, 1), Block_Positions(F_Block, 1, 2));
  EXPECT_EQ(Block_RValues, (std::vector<float>{1.25f, -2.5f, 3.0f, 4.0f, 5.0f, 6.5f}));
  Read_FType_Block(L, Block_Positions(F_Block, 2, 1), Block_Positions(F_Block, 2, 2));
  ASSERT_EQ(Block_NRValues, 3);
  EXPECT_FLOAT_EQ(Block_RValues[0], 0.12345678f);
  EXPECT_EQ(Block_RValues[1], 0.0f);  // fewer lines than declared: zeros kept
  // the wrong kind
  Read_JType_Block(L, Block_Positions(F_Block, 1, 1), Block_Positions(F_Block, 1, 2));
  // The refused read leaves an empty array and a zero count, so integers of an earlier block
  // cannot be taken for this one's.
  EXPECT_TRUE(err_instrm);
  EXPECT_EQ(err_instrm_mess.tstr(), " A bad Block J-Type has been found");
  EXPECT_TRUE(Block_IValues.empty());
  EXPECT_EQ(Block_NIValues, 0);
}

TEST(NumorBlocks, RefusalsAtBlockAndArrayEnds) {
  // R block whose text count reaches past its last line
  std::vector<std::string> L = lines_of(std::string(80, 'R') + "\n       5       3\nline 1\n" + std::string(80, 'S'));
  int numor = 0, third = 0;
  Read_RType_Block(L, 1, 3, numor, third);
  EXPECT_TRUE(err_instrm);
  EXPECT_EQ(err_instrm_mess.tstr(), "  Impossible to read a line for this block!");
  EXPECT_EQ(numor, 5);
  ASSERT_EQ(Block_Text.size(), 3u);
  EXPECT_EQ(brtl::trim_right(Block_Text[0]), "line 1");
  // I block at the end of the array, text count past the array's end
  L = lines_of(std::string(80, 'I') + "\n       2       9\nt\n");
  // The given last line, 99, lies far past the 3 lines there are, so the array's own size has to
  // limit the read too.
  Read_IType_Block(L, 1, 99);
  EXPECT_TRUE(err_instrm);
  EXPECT_EQ(err_instrm_mess.tstr(), " Impossible to read a line for this block!");
  // more data lines than declared values: nothing stored past n
  L = lines_of(std::string(80, 'I') + "\n       3       0\n       1       2       3       4\n       5       6\n");
  Read_IType_Block(L, 1, 4);
  EXPECT_FALSE(err_instrm);
  EXPECT_EQ(Block_IValues, (std::vector<int>{1, 2, 3}));
  // a count line that is not numbers
  L = lines_of(std::string(80, 'F') + "\n    abcd\n");
  Read_FType_Block(L, 1, 2);
  EXPECT_TRUE(err_instrm);
  EXPECT_TRUE(Block_RValues.empty());
  // a separator beyond the array
  Read_FType_Block(L, 7, 9);
  EXPECT_EQ(err_instrm_mess.tstr(), " A bad Block F-Type has been found");
  // a data line that is not numbers
  L = lines_of(std::string(80, 'I') + "\n       2       0\n   12 x3\n");
  Read_IType_Block(L, 1, 3);
  EXPECT_TRUE(err_instrm);
}

// Counts of text lines or values that the whole lines array could not
// hold are refused before anything is stored (99,999,999 text lines would
// take 8 GB of 80-character lines).
TEST(NumorBlocks, CountsBeyondTheArrayRefusedBeforeStorage) {
  // Count fields are 8 columns wide and may touch: "       099999999" is 0 followed by 99999999.
  struct Case {
    char kind;
    const char* counts;
  };
  const Case cases[] = {{'I', "       099999999"}, {'F', "       0     100"}, {'J', "       0       4"},
                        {'I', "99999999       0"}, {'F', "      16       0"}, {'J', "99999999       0"},
                        {'R', "       199999999"}, {'S', "       0       0       0       099999999"}};
  for (const Case& c : cases) {
    // Each array has 3 lines. That bounds the texts at 3, so a count of 4 is refused, and the F
    // values at 3 x 5 = 15 fields of 16 columns, so 16 is the first count refused.
    const std::vector<std::string> L = lines_of(std::string(80, c.kind) + "\n" + c.counts + "\n" + "one line\n");
    int a = 0, b = 0, d = 0, e = 0, f = 0;
    switch (c.kind) {
      case 'I': Read_IType_Block(L, 1, 3); break;
      case 'F': Read_FType_Block(L, 1, 3); break;
      case 'J': Read_JType_Block(L, 1, 3); break;
      case 'R': Read_RType_Block(L, 1, 3, a, b); break;
      default: Read_SType_Block(L, 1, 3, a, b, d, e, f);
    }
    EXPECT_TRUE(err_instrm) << c.kind << c.counts;
    EXPECT_EQ(brtl::trim(err_instrm_mess.tstr()), "Impossible to read a line for this block!") << c.kind << c.counts;
    EXPECT_TRUE(Block_Text.empty()) << c.kind << c.counts;
    EXPECT_TRUE(Block_IValues.empty() && Block_RValues.empty()) << c.kind << c.counts;
  }
  // A count the array can hold keeps the zeros of a short block.
  const std::vector<std::string> L = lines_of(std::string(80, 'I') + "\n      12       0\n       7\n");
  // Twelve integers are within the 3 x 10 that three lines could hold, so the count is accepted
  // although the single data line supplies just one.
  Read_IType_Block(L, 1, 3);
  EXPECT_FALSE(err_instrm);
  ASSERT_EQ(Block_IValues.size(), 12u);
  EXPECT_EQ(Block_IValues[0], 7);
  EXPECT_EQ(Block_IValues[11], 0);
}

TEST(NumorBlocks, ATypeSTypeVType) {
  numor_writer::Writer w;
  std::string chars(80, 'c');
  chars[0] = 'X';
  w.A(chars, {"atext"});
  std::string two = std::string(80, 'a') + "bb";
  w.A(two);
  w.S({1, 2, 3, 4, 0, 6}, {"s1"});
  w.V({"v1", "v2"});
  auto L = lines_of(w.out);
  Count_Numor_Blocks(L, n_of(L));
  Locate_Numor_Blocks(L, n_of(L));
  int nc = 0;
  // The length of the string passed in sets how much comes back. Here 80 characters fill it
  // completely, while the 200-character string below has room for the line feeds.
  std::string text(80, ' ');
  Read_AType_Block(L, Block_Positions(A_Block, 1, 1), Block_Positions(A_Block, 1, 2), nc, text);
  EXPECT_EQ(nc, 80);
  EXPECT_EQ(text, chars);  // the line feed is cut off
  EXPECT_EQ(Block_NText, 1);
  std::string big(200, ' ');
  Read_AType_Block(L, Block_Positions(A_Block, 2, 1), Block_Positions(A_Block, 2, 2), nc, big);
  // nc counts 80 + 2 characters without the line feed, yet the line feed takes a place in the
  // text: "bb" starts at index 81, not 80.
  EXPECT_EQ(nc, 82);
  EXPECT_EQ(big.substr(0, 80), std::string(80, 'a'));
  EXPECT_EQ(big[80], '\n');
  EXPECT_EQ(big.substr(81, 3), "bb ");
  int v1, v2, v3, v4, v6;
  Read_SType_Block(L, Block_Positions(S_Block, 1, 1), Block_Positions(S_Block, 1, 2), v1, v2, v3, v4, v6);
  // The fifth number of the block, 0 here, is not handed back; the last output is the sixth.
  EXPECT_EQ(v1 + v2 + v3 + v4, 10);
  EXPECT_EQ(v6, 6);
  EXPECT_EQ(Block_NText, 1);
  Read_VType_Block(L, Block_Positions(V_Block, 1, 1), Block_Positions(V_Block, 1, 2));
  EXPECT_EQ(Block_NText, 2);
  ASSERT_EQ(Block_Text.size(), 2u);
  EXPECT_EQ(brtl::trim_right(Block_Text[1]), "v2");
  Read_SType_Block(L, 1, 3, v1, v2, v3, v4, v6);
  EXPECT_EQ(err_instrm_mess.tstr(), " A bad Block S-Type has been found");
}
