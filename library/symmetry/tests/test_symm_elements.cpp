// Symmetry-element symbols, coordinate triplets and operator products.
#include <gtest/gtest.h>

#include <string>

#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Crystallographic_Symmetry_elements.h"

using namespace BRTL_Crystallographic_Symmetry;

namespace {
std::string symbol_of(const char* op) {
  // The caller fixes the length of the text and the writer fills it in place, so 60 blanks leave
  // room for each symbol of the table and the padding is trimmed off afterwards.
  std::string s(60, ' ');
  symmetry_symbol_xyz(op, s);
  return std::string(brtl::trim_right(s));
}
}  // namespace

TEST(ElementSymbols, TableOfOperators) {
  // The translation splits into a part along the element, written in brackets, and a rest that
  // places it. For -x+1/2,-y,z+1/2 the two-fold runs along z, so z+1/2 gives the screw part
  // (0,0,1/2), and x = -x+1/2 puts the axis at x = 1/4: "2 (0,0,1/2) 1/4,0,z". A rotoinversion
  // adds its fixed point after the semicolon: -z+1/2 gives z = 1/4.
  const std::pair<const char*, const char*> cases[] = {
      {"x,y,z", "1"},
      {"x+1/2,y+1/2,z", "t (1/2,1/2,0)"},
      {"-x,-y,-z", "-1 0,0,0"},
      {"-x+1/2,-y+1/2,-z+1/2", "-1 1/4,1/4,1/4"},
      {"-x,-y,z+1/2", "2 (0,0,1/2) 0,0,z"},
      {"-y,x,z", "4+ 0,0,z"},
      {"y,-x,z", "4- 0,0,z"},
      {"-y,-x,z", "m x,-x,z"},
      {"y,x,-z", "2 x,x,0"},
      {"x,y,-z", "m x,y,0"},
      {"x+1/2,y,-z", "a x,y,0"},
      {"x+1/2,y+1/2,-z", "n (1/2,1/2,0) x,y,0"},
      {"x+1/4,y+1/4,-z", "d (1/4,1/4,0) x,y,0"},
      {"x,-y+1/2,z+1/2", "c x,1/4,z"},
      {"-y,x,-z", "-4- 0,0,z; 0,0,0"},
      {"y,-x,-z", "-4+ 0,0,z; 0,0,0"},
      {"z+1/3,x+1/3,y+1/3", "3+ (1/3,1/3,1/3) x,x,x"},
      {"z,x,y", "3+ x,x,x"},
      {"-y,x-y,z", "3+ 0,0,z"},
      {"x-y,x,z+1/6", "6+ (0,0,1/6) 0,0,z"},
      {"-x+1/2,-y,z+1/2", "2 (0,0,1/2) 1/4,0,z"},
      {"y,z,x", "3- x,x,x"},
      {"-z,-x,-y", "-3+ x,x,x; 0,0,0"},
      {"x-y,x,-z", "-3- 0,0,z; 0,0,0"},
      {"-x+y,-x,-z+1/2", "-6+ 0,0,z; 0,0,1/4"},
      // A glide part (-1/4,1/4,0) after reduction is no d-glide.
      {"x+3/4,y+1/4,-z+3/4", "g (3/4,1/4,0) x,y,3/8"},
  };
  for (const auto& [op, expected] : cases) EXPECT_EQ(symbol_of(op), expected) << op;
}

TEST(ElementSymbols, SmallTranslationOfIdentityAndBadMatrix) {
  std::string s(20, ' ');
  // Translations this small count as zero, otherwise the result would be a "t (...)" symbol.
  symmetry_symbol_str(identity_rot, Vec3f{0.0002f, 0.0002f, 0.0001f}, s);
  EXPECT_EQ(brtl::trim_right(s), "1");
  // The determinant is 2, so this is no symmetry operation.
  Mat3i w{{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  // Filled with a visible letter, so the blanks expected below can only come from the call.
  s.assign(20, 'q');
  symmetry_symbol_str(w, Vec3f{}, s);
  EXPECT_EQ(s, std::string(20, ' '));
  // A short text receives the symbol cut at its length.
  std::string shortt(5, ' ');
  Mat3i r{};
  Vec3f t{};
  read_xsym("x+1/2,y+1/2,-z", 1, r, &t);
  symmetry_symbol_str(r, t, shortt);
  EXPECT_EQ(shortt, "n (1/");
}

TEST(ElementSymbols, ClearsTheErrorStateAndRecordAndTextAgree) {
  brtl::set_error(err_symm, err_symm_mess, "earlier");
  SYM_OPER_TYPE op;
  read_xsym("-x+1/2,y+1/2,-z", 1, op.Rot, &op.Tr);
  // Set again after read_xsym, so that the cleared flag below is the work of symmetry_symbol_op
  // alone.
  brtl::set_error(err_symm, err_symm_mess, "earlier");
  std::string a(60, ' '), b(60, ' ');
  symmetry_symbol_op(op, a);
  EXPECT_FALSE(err_symm);
  symmetry_symbol_xyz("-x+1/2,y+1/2,-z", b);
  EXPECT_EQ(a, b);
  EXPECT_EQ(brtl::trim_right(a), "2 (0,1/2,0) 1/4,y,0");
}

TEST(ElementSymbols, CoordinateTriplets) {
  std::string t(30, ' ');
  // Each coordinate is built from a constant, a coefficient and the index of its letter, 1 being
  // x. A zero coefficient leaves the constant alone, hence 1/4 in third place.
  get_string_resolv(Vec3f{0, 0, 0.25f}, Vec3f{1, 1, 0}, Vec3i{1, 1, 0}, t);
  EXPECT_EQ(brtl::trim_right(t), "x,x,1/4");
  get_string_resolv(Vec3f{0.5f, 0, 0}, Vec3f{1, -1, 0}, Vec3i{1, 1, 0}, t);
  EXPECT_EQ(brtl::trim_right(t), "x+1/2,-x,0");
  // A half coefficient doubles every coefficient.
  get_string_resolv(Vec3f{0, 0, 0}, Vec3f{0.5f, 1, 0}, Vec3i{1, 1, 0}, t);
  EXPECT_EQ(brtl::trim_right(t), "x,2x,0");
  get_string_resolv(Vec3f{0.5f, 0.5f, 0}, Vec3f{0, 0, 0}, Vec3i{0, 0, 0}, t);
  EXPECT_EQ(brtl::trim_right(t), "1/2,1/2,0");
}

TEST(OperatorProduct, IdentityOrderAndLatticeReduction) {
  std::string p(30, '#');
  // The first operand has five characters, and that length limits what is written. The operands
  // below are therefore padded to 30 where the whole product is wanted.
  sym_prod_st("x,y,z", "-x+1/2,y,-z", p);
  EXPECT_EQ(brtl::trim_right(p.substr(0, 5)), "-x+1/");  // only the first 5 characters are written
  EXPECT_EQ(p.substr(5), std::string(25, '#'));

  std::string q(30, ' ');
  const std::string a = std::string("-x,-y,z+1/2") + std::string(19, ' ');
  // Applied twice, the screw axis gives z+1/2+1/2 = z+1. That whole lattice step is dropped by
  // default and with true, and kept with false.
  sym_prod_st(a, a, q);
  EXPECT_EQ(brtl::trim_right(q), "x,y,z");
  sym_prod_st(a, a, q, false);
  EXPECT_EQ(brtl::trim_right(q), "x,y,z+1");
  sym_prod_st(a, a, q, true);
  EXPECT_EQ(brtl::trim_right(q), "x,y,z");

  // First operator applied after the second: translation Ra.tb + ta.
  const std::string f = std::string("-x,y,z") + std::string(24, ' ');
  // Here Ra turns tb = 1/4 into -1/4. With the operands swapped below, tb is zero and ta = 1/4
  // stays as it is.
  sym_prod_st(f, "x+1/4,y,z", q, false);
  EXPECT_EQ(brtl::trim_right(q), "-x-1/4,y,z");
  sym_prod_st(std::string("x+1/4,y,z") + std::string(21, ' '), "-x,y,z", q, false);
  EXPECT_EQ(brtl::trim_right(q), "-x+1/4,y,z");
}

TEST(GeneratorsFromSymbol, PartsOfTheSymbol) {
  // Only the symbol, the multiplicity and the operator texts are filled in, so the generators must
  // be found from these. The order of the list is the test's own, which makes the expected indices
  // predictable.
  auto group = [](const char* hall_ops[], int n, const char* hm) {
    SPACE_GROUP_TYPE g;
    g.HM_Symbol = hm;
    g.Multiplicity = n;
    for (int i = 0; i < n; ++i) g.SymopSymb.emplace_back(hall_ops[i]);
    return g;
  };
  std::array<std::string, 6> gen;
  std::array<int, 6> idx{};
  // Starts at -1, so that the 0 expected for P 1 shows the count was really written.
  int ngen = -1;
  const char* p1[] = {"x,y,z"};
  get_generators_from_spgsymbol(group(p1, 1, "P 1"), gen, idx, ngen);
  EXPECT_EQ(ngen, 0);

  const char* p21c[] = {"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"};
  get_generators_from_spgsymbol(group(p21c, 4, "P 1 21/c 1"), gen, idx, ngen);
  // The "1" parts of the symbol give no generator. The indices count from 1 in the operator list:
  // 2 is the screw axis for "21", 4 the glide plane for "c".
  ASSERT_EQ(ngen, 2);
  EXPECT_EQ(idx[0], 2);
  EXPECT_EQ(idx[1], 4);
  EXPECT_EQ(brtl::trim_right(gen[1]), "x,-y+1/2,z+1/2");

  const char* pm1[] = {"x,y,z", "-x,-y,-z"};
  get_generators_from_spgsymbol(group(pm1, 2, "P -1"), gen, idx, ngen);
  ASSERT_EQ(ngen, 1);
  EXPECT_EQ(idx[0], 2);

  // Two mirror parts take two different mirrors; an unmatched part keeps 0.
  const char* pmm[] = {"x,y,z", "-x,-y,z", "x,-y,z", "-x,y,z"};
  get_generators_from_spgsymbol(group(pmm, 4, "P m m 2"), gen, idx, ngen);
  ASSERT_EQ(ngen, 3);
  EXPECT_EQ(idx[0], 3);
  EXPECT_EQ(idx[1], 4);
  EXPECT_EQ(idx[2], 2);
  // The same arrays still hold 3, 4 and 2 from the call before, so the zeros for "d" and "-3" also
  // show that old indices are cleared.
  get_generators_from_spgsymbol(group(pmm, 4, "F d -3 m:2"), gen, idx, ngen);
  ASSERT_EQ(ngen, 3);  // "d", "-3", "m"; the suffix is ignored
  EXPECT_EQ(idx[0], 0);
  EXPECT_EQ(idx[1], 0);
  EXPECT_EQ(idx[2], 3);
}
