// Reflection lists: reset, allocation and the listing.
#include "refl_test_util.h"

using namespace refl_test;

// Checks how init_reflist resets and sizes a reflection list, and the exact text
// write_reflist_info prints for it. The listing tests size the list with init_reflist first, fill
// its records where needed, and then collect the output through capture, which passes a unit
// number to the callback and returns the lines written.
TEST(ReflectionList, InitReflist) {
  REFLECTION_LIST_TYPE l;
  l.NRef = 7;
  l.Ref.resize(7);
  init_reflist(l);
  EXPECT_EQ(l.NRef, 0);
  EXPECT_TRUE(l.Ref.empty());
  init_reflist(l, 0);
  EXPECT_EQ(l.NRef, 0);
  EXPECT_TRUE(l.Ref.empty());
  REFLECTION_TYPE junk;
  junk.H = {1, 2, 3};
  junk.Fobs = 5;
  junk.Aux3 = 2;
  // Two used records go in before the list grows to three, so the loop below shows that old
  // entries are reset and not carried over.
  l.Ref.assign(2, junk);
  init_reflist(l, 3);
  ASSERT_EQ(l.NRef, 3);
  ASSERT_EQ(l.Ref.size(), 3u);
  for (const REFLECTION_TYPE& r : l.Ref) {
    EXPECT_EQ(r.H, (Vec3i{0, 0, 0}));
    EXPECT_EQ(r.Mult, 0);
    EXPECT_EQ(r.Fobs, 0.0f);
    EXPECT_EQ(r.Aux3, 0.0f);
  }
  // A negative count is stored in NRef as given while Ref stays empty, so the two agree only for
  // counts of zero or more.
  init_reflist(l, -2);
  EXPECT_EQ(l.NRef, -2);
  EXPECT_TRUE(l.Ref.empty());
  // Copies are deep.
  init_reflist(l, 1);
  REFLECTION_LIST_TYPE c = l;
  c.Ref[0].Fobs = 9;
  EXPECT_EQ(l.Ref[0].Fobs, 0.0f);
  REFLECT_TYPE s;
  EXPECT_EQ(s.Kind, 0);
  EXPECT_EQ(s.Stl, 0.0f);
}

TEST(ReflectionList, ListingOfAnEmptyList) {
  REFLECTION_LIST_TYPE l;
  init_reflist(l, 0);
  const std::vector<std::string> out = capture([&](int u) { write_reflist_info(l, u); });
  // With no reflection to supply them, the index extremes print as asterisks.
  const std::vector<std::string> want{
      "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(X-RAYS)",
      "    =================================================",
      "",
      "   H   K   L   Mult  SinTh/Lda    |Fobs|      SFobs        |Fc|       Delta",
      "",
      " ",
      " ",
      " => Number of Reflections:      0",
      " => H_max: ****    K_max: ****    L_max: ****",
      " => H_min: ****    K_min: ****    L_min: ****",
      " "};
  EXPECT_EQ(out, want);
}

TEST(ReflectionList, ListingTitlesAndLines) {
  REFLECTION_LIST_TYPE l;
  init_reflist(l, 2);
  l.Ref[0].H = {1, -2, 3};
  l.Ref[0].Mult = 4;
  l.Ref[0].Stl = 0.25f;
  l.Ref[0].Fobs = 12.5f;
  l.Ref[0].SFobs = 0.5f;
  l.Ref[0].Fcalc = 12.0f;
  l.Ref[1].H = {-4, 0, 10};
  l.Ref[1].Mult = 2;
  l.Ref[1].Fobs = 1234567.0f;  // too wide for F12.5
  auto title = [&](std::optional<std::string_view> mode) {
    const std::vector<std::string> out = capture([&](int u) { write_reflist_info(l, u, mode); });
    return out;
  };
  const std::vector<std::string> nuc = title("NUC");
  ASSERT_GE(nuc.size(), 4u);
  EXPECT_EQ(nuc[0], "");
  EXPECT_EQ(nuc[1], "");
  EXPECT_EQ(nuc[2], "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(NEUTRONS)");
  // The underline matches the title's length: 51 characters for neutrons, 49 for X-rays.
  EXPECT_EQ(nuc[3], "    " + std::string(51, '='));
  EXPECT_EQ(title("nucl")[2], "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(NEUTRONS)");
  // Mode matching is not fully case-blind: "NUC" and "nucl" select neutrons, but mixed case falls
  // through to the X-ray title.
  const std::vector<std::string> x = title("Nuc");
  EXPECT_EQ(x[2], "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(X-RAYS)");
  EXPECT_EQ(x[3], "    " + std::string(49, '='));
  // The empty listing has 11 lines; two reflections and the two blank lines ahead of the title
  // make 15.
  ASSERT_EQ(x.size(), 15u);
  EXPECT_EQ(x[7], "   1  -2   3    4     0.25000    12.50000     0.50000    12.00000     0.50000");
  // Delta is |Fobs| - |Fc|, so the oversized Fobs overflows both columns.
  EXPECT_EQ(x[8], "  -4   0  10    2     0.00000************     0.00000     0.00000************");
  EXPECT_EQ(x[11], " => Number of Reflections:      2");
  // Each extreme is taken per index: H_max comes from the first reflection, L_max from the second.
  EXPECT_EQ(x[12], " => H_max:    1    K_max:    0    L_max:   10");
  EXPECT_EQ(x[13], " => H_min:   -4    K_min:   -2    L_min:    3");
}
