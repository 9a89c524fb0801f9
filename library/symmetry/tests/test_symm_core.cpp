// Operator texts, lattices, group builders and classification routines of
// the symmetry module: main paths, errors and the cases that matter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Math_General_core.h"

using namespace BRTL_Crystallographic_Symmetry;

namespace {
// The writer fills a text of fixed width supplied by the caller; the 40 blanks are its room, and
// trimming makes the result comparable with a literal.
std::string sym(const Mat3i& r, const Vec3f& t) {
  std::string s(40, ' ');
  get_symsymbi(r, t, s);
  return std::string(brtl::trim_right(s));
}
// The second argument is the column, counted from 1, where reading starts. A text that can't be
// read shows up in err_symm, not in the returned operator.
SYM_OPER_TYPE op(const char* text) {
  SYM_OPER_TYPE o;
  read_xsym(text, 1, o.Rot, &o.Tr);
  return o;
}
}  // namespace

TEST(OperatorText, ReadsAndWritesOperators) {
  struct Case { const char* in; const char* out; };
  // Writing normalises the text: the translation moves behind the letters, blanks vanish and
  // decimals become fractions, so 0.25+z comes back as z+1/4.
  for (Case c : {Case{"x,y,z", "x,y,z"}, Case{"-x+1/2,-y,z+1/2", "-x+1/2,-y,z+1/2"}, Case{"1/2-x, y, z", "-x+1/2,y,z"},
                 Case{"x-y,x,z+1/6", "x-y,x,z+1/6"}, Case{"x+1/12,y,z", "x+1/12,y,z"}, Case{"-2x,y,0.25+z", "-2x,y,z+1/4"}}) {
    SYM_OPER_TYPE o = op(c.in);
    EXPECT_FALSE(err_symm) << c.in;
    EXPECT_EQ(sym(o.Rot, o.Tr), c.out) << c.in;
  }
  Mat3i r;
  Vec3f t;
  // Column 7 is the y after the label, and reading ends with the third field, so the fourth one
  // has no effect.
  read_xsym("  op: y,-x,z+1/4,ignored", 7, r, &t);
  EXPECT_FALSE(err_symm);
  EXPECT_EQ(sym(r, t), "y,-x,z+1/4");
}

TEST(OperatorText, ReadErrors) {
  Mat3i r;
  read_xsym("x,,z", 1, r);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess.tstr(), " Blank operator field");
  read_xsym("x,y,w", 1, r);
  EXPECT_EQ(err_symm_mess.tstr(), " Invalid character... w in operator string");
  // A translation of no finite value, or of an exponent, is refused as such.
  Vec3f tr{};
  // The translation pointer is passed here, and each text has a valid rotation, so the refusal can
  // come from the translation alone.
  for (const char* op : {"-x,-y,z+nan", "-x,-y,z+inf", "-x,-y,z+1e30", "-x,-y,z+1.E3"}) {
    read_xsym(op, 1, r, &tr);
    EXPECT_TRUE(err_symm) << op;
    EXPECT_NE(err_symm_mess.tstr().find(" Invalid translation... z+"), std::string::npos) << op;
    EXPECT_NE(err_symm_mess.tstr().find("(not a finite fraction or decimal number)"), std::string::npos) << op;
  }
  // Nor is a group built from such generators given a translation of 0.
  for (const char* op : {"-x,-y,z+nan", "-x,-y,z+inf", "-x,-y,z+1e30"}) {
    // The same texts go in as a generator list, padded to 60 characters, to show that the error of
    // the reader reaches the caller of Set_SpaceGroup.
    const std::vector<std::string> gen = {brtl::pad("x,y,z", 60), brtl::pad(op, 60)};
    SPACE_GROUP_TYPE g;
    Set_SpaceGroup(" ", g, std::span<const std::string>(gen), 2, "GEN");
    EXPECT_TRUE(err_symm) << op;
    EXPECT_NE(err_symm_mess.tstr().find("Invalid translation"), std::string::npos) << op;
  }
  read_xsym("x,y", 1, r);  // third field repeats y: singular
  EXPECT_EQ(err_symm_mess.tstr(), " The above operator is wrong: x,y");
  // The last argument turns off the determinant test. Two equal rows and a zero row make the
  // matrix singular, yet the call succeeds; the null pointer means that no translation is wanted.
  read_xsym("x,x,0", 1, r, nullptr, false);
  EXPECT_FALSE(err_symm);
  // A "/" without its denominator: "z+1/2x" was read as 2x+z with a
  // translation of 1, "x+1/" as x+1.
  Vec3f t{};
  read_xsym("x,y,z+1/2x", 1, r, &t);
  EXPECT_EQ(err_symm_mess.tstr(), " Invalid translation... z+1/2x in operator string");
  read_xsym("x+1/,y,z", 1, r, &t);
  EXPECT_EQ(err_symm_mess.tstr(), " Invalid translation... x+1/ in operator string");
  // The first and third rows are both multiples of x, so this too needs the determinant test
  // turned off. The first index of r is the field of the text, the second the letter: r[2][0] is
  // the 2 of 2x.
  read_xsym("-x+1/12,y,2x+1/2", 1, r, &t, false);
  EXPECT_FALSE(err_symm);
  EXPECT_FLOAT_EQ(t[0], 1.0f / 12.0f);
  EXPECT_FLOAT_EQ(t[2], 0.5f);
  EXPECT_EQ(r[2][0], 2);
}

TEST(OperatorText, RealWriterAndSymbols) {
  std::string s(40, ' ');
  get_symsymbr(Mat3f{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, Vec3f{0.5f, 0, 0.25f}, s);
  EXPECT_EQ(brtl::trim_right(s), "x+1/2,y,z+1/4");
  // A row of zeros is written as 0 by the real writer, while the integer writer leaves the field
  // empty, as the third field of the sym() case below shows.
  get_symsymbr(Mat3f{}, Vec3f{}, s);
  EXPECT_EQ(brtl::trim_right(s), "0,0,0");
  get_symsymbr(Mat3f{{{0.5f, 0, 0}, {0, 2, 0}, {0, 0, -1}}}, Vec3f{}, s);
  EXPECT_EQ(brtl::trim_right(s), "x/2,2y,-z");
  // A translation that matches no simple fraction is written as a decimal, here 0.0003, whereas
  // 0.0001 counts as zero and is dropped.
  EXPECT_EQ(sym(Mat3i{{{2, -1, 0}, {0, 1, 0}, {0, 0, 0}}}, Vec3f{0.0003f, 0.0001f, 0}), "2x-y+0.0003,y,");
  std::string t(40, ' ');
  get_transl_symbol(Vec3f{0.5f, 0.5f, 0.5f}, t);
  EXPECT_EQ(brtl::trim_right(t), "( 1/2, 1/2, 1/2)");
  // Each inner triple of the matrix becomes one new axis: {1, -1, 0} gives a-b. The origin comes
  // first unless the last argument is false, as in the next call.
  get_trasfm_symbol(Mat3i{{{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}}, Vec3f{0.5f, 0, 0}, t);
  EXPECT_EQ(brtl::trim_right(t), "(1/2,0,0; a-b,a+b,c)");
  get_trasfm_symbol(identity_rot, Vec3f{}, t, false);
  EXPECT_EQ(brtl::trim_right(t), "(a,b,c; 0,0,0)");
}

TEST(OperatorText, FractionsFollowTheToleranceOfTheMoment) {
  // The same translation written again after the tolerance changed.
  const Vec3f t{0.334f, 0.0f, 0.5f};
  // 0.334 differs from 1/3 by about 0.0007: too much for the tolerance in force at the start, but
  // well inside the 0.01 set below. Fractions remembered from the first call would fail the second
  // check.
  const std::string before = sym(identity_rot, t);
  EXPECT_NE(before, "x+1/3,y,z+1/2");
  // epss is a global shared with the other tests, so its value must be put back before this test
  // ends.
  const float keep = BRTL_Math_General::epss;
  BRTL_Math_General::epss = 0.01f;
  EXPECT_EQ(sym(identity_rot, t), "x+1/3,y,z+1/2");
  BRTL_Math_General::epss = keep;
  EXPECT_EQ(sym(identity_rot, t), before);
}

TEST(GeneratorCheck, AcceptsAndNames) {
  struct Case { const char* g; bool ok; const char* name; };
  // The name follows from the rotation part alone. A translation can't tell an axis from a screw
  // axis, or a mirror from a glide, which is why the names offer both and end in the same remark.
  for (Case c : {Case{"-x+1/2,y,-z+1/2", true, "2 or 21"}, Case{"x,y,-z+1/4", true, "m or g"},
                 Case{"-x,-y,-z", true, "-1"}, Case{"x-y,x,z+1/6", true, "6 or 61,62,..."},
                 Case{"1/2+x, y, z", true, "1"}}) {
    bool ok = false;
    std::string s(40, ' ');
    check_generator(c.g, ok, &s);
    EXPECT_EQ(ok, c.ok) << c.g;
    EXPECT_EQ(brtl::trim_right(s), std::string(c.name) + "  [undet. loc.]") << c.g;
  }
  // Both matrices have determinant 0, the first through a zero row, the second through two equal
  // ones. ok starts as true so that the routine has to clear it.
  for (const char* g : {"x,y,0", "x,x,z"}) {
    bool ok = true;
    check_generator(g, ok);
    EXPECT_FALSE(ok) << g;
    EXPECT_EQ(err_symm_mess.tstr(),
              "The matrix corresponding to a generator has a determinant with absolute value different of 1.0");
  }
}

TEST(LatticeWorkingSet, LetterAndErrors) {
  latsym("-I");
  EXPECT_EQ(lattice_ws.Count, 2);
  EXPECT_EQ(lattice_ws.Trans[1], (Vec3f{0.5f, 0.5f, 0.5f}));
  latsym("r");
  EXPECT_EQ(lattice_ws.Letter, 'R');
  EXPECT_EQ(lattice_ws.Count, 3);
  std::vector<Vec3f> v{{0.25f, 0.25f, 0.25f}, {0.5f, 0.5f, 0.5f}};
  // With vectors supplied, the letter X ends up as Z. Two vectors and the null one make a Count of
  // 3.
  latsym("X", 2, v);
  EXPECT_EQ(lattice_ws.Letter, 'Z');
  EXPECT_EQ(lattice_ws.Count, 3);
  latsym("F");
  ASSERT_EQ(lattice_ws.Count, 4);
  // Number is the place of the letter in PABCIRFZ, counted from 1: F is 7 and Z is 8.
  EXPECT_EQ(lattice_ws.Number, 7);
  EXPECT_EQ(lattice_ws.Trans[1], (Vec3f{0.5f, 0.5f, 0}));
  EXPECT_EQ(lattice_ws.Trans[2], (Vec3f{0.5f, 0, 0.5f}));
  EXPECT_EQ(lattice_ws.Trans[3], (Vec3f{0, 0.5f, 0.5f}));
  // Vectors given with a count of zero are accepted and leave the null vector alone. The call
  // below names Z without passing vectors at all, and that is an error.
  latsym("Z", 0, std::vector<Vec3f>{});
  EXPECT_FALSE(err_symm);
  EXPECT_EQ(lattice_ws.Number, 8);
  EXPECT_EQ(lattice_ws.Count, 1);
  latsym("Z");
  EXPECT_EQ(err_symm_mess.tstr(), "Unconventional Lattice Symbol Z needs centring vectors");
  EXPECT_EQ(lattice_ws.Count, 1);
  latsym("Q");
  EXPECT_EQ(err_symm_mess.tstr(), "Wrong Lattice Symbol Q");
  std::vector<Vec3f> many(200, Vec3f{0.1f, 0, 0});
  latsym("Z", 200, many);  // more than the working set holds
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(lattice_ws.Count, 1);
}

TEST(LatticeTypes, ConventionalLetterOfCentringVectors) {
  struct Case { std::vector<Vec3f> v; int n; const char* letter; };
  const float h = 0.5f, t = 1.0f / 3.0f;
  // n is the number of vectors after closure under addition, without the null one. (0,1/2,1/2) and
  // (1/2,0,1/2) add up to (1/2,1/2,0), so two become three and F. Repeated vectors count once, and
  // a null vector is dropped.
  for (Case c : {Case{{}, 0, "P"}, Case{{{h, h, h}}, 1, "I"}, Case{{{0, h, h}, {h, 0, h}}, 3, "F"},
                 Case{{{2 * t, t, t}}, 2, "R"}, Case{{{t, 2 * t, t}, {2 * t, t, 2 * t}}, 2, "P"},
                 Case{{{h, h, h}, {h, h, h}}, 1, "I"}, Case{{{0, 0, 0}}, 0, "Z"},
                 Case{{{h, h, h}, {h, h, 0}}, 3, "P"}, Case{{{t, 0, 0}}, 2, "P"}, Case{{{1, h, h}}, 2, "P"},
                 // Closed under addition: the body centre (1/2,1/2,1/2) is among the vectors.
                 Case{{{h, 0, 0}, {0, h, 0}, {0, 0, h}}, 7, "Z"}}) {
    std::vector<Vec3f> v(c.v);
    // The completed vectors are written into the array of the caller, so it needs spare places; n
    // goes in as the number given and comes back as the number found.
    v.resize(16, Vec3f{});
    int n = static_cast<int>(c.v.size());
    std::string l(1, ' ');
    max_conv_lattice_type(n, v, l);
    EXPECT_EQ(n, c.n) << c.letter;
    EXPECT_EQ(l, c.letter);
  }
  // No write beyond the caller's array.
  std::vector<Vec3f> v{{1.0f / 12, 0, 0}, {0, 0, 0}};
  // Multiples of 1/12 would give eleven vectors, but the array has two places, so completion stops
  // at two.
  int n = 1;
  std::string l(1, ' ');
  max_conv_lattice_type(n, v, l);
  EXPECT_EQ(n, 2);
}

// A set whose completion takes several passes and fills 191 of the 192
// places: the completed vectors keep the order in which each pass appends
// them (callers list them), also when the room ends before the set is whole.
TEST(LatticeTypes, CompletionOfManyVectorsKeepsTheOrderOfAppending) {
  const char* twelfths =
      "0 6 6, 6 0 6, 6 6 0, 9 0 3, 0 0 6, 9 0 0, 9 3 0, 0 0 11, 3 0 9, 9 6 9, 3 6 3, 0 6 0, 9 6 6, 3 9 0, "
      "9 9 6, 3 3 6, 0 6 5, 6 0 0, 3 0 6, 6 0 5, 6 6 6, 3 6 0, 6 6 11, 9 0 9, 3 0 3, 6 0 3, 0 0 9, 6 3 3, "
      "0 9 3, 0 3 9, 6 9 9, 9 0 2, 3 0 8, 9 0 6, 9 3 6, 3 9 6, 0 0 5, 6 3 0, 0 9 0, 9 0 11, 9 3 11, 3 9 11, "
      "0 0 10, 0 6 4, 9 6 0, 9 6 3, 3 6 9, 6 0 9, 6 6 9, 6 6 3, 0 6 3, 6 0 4, 0 0 8, 9 0 10, 9 6 8, 6 6 10, "
      "0 6 2, 9 6 4, 3 6 2, 9 9 0, 3 3 0, 0 6 11, 6 9 0, 6 9 6, 6 3 6, 0 3 6, 9 6 5, 3 9 9, 9 9 5, 3 3 3, "
      "9 3 9, 3 3 5, 9 9 3, 3 0 0, 3 6 6, 0 0 3, 6 0 2, 3 0 4, 6 0 11, 0 9 6, 3 0 5, 0 6 9, 6 6 8, 3 6 10, "
      "6 6 5, 0 3 0, 3 6 11, 9 0 1, 3 0 7, 6 0 1, 0 0 7, 6 3 9, 0 9 9, 0 3 3, 6 9 3, 9 0 8, 3 0 2, 3 9 3, "
      "9 9 9, 6 3 2, 3 6 1, 0 3 8, 9 6 7, 0 9 2, 6 9 8, 0 0 4, 6 0 10, 0 0 2, 9 0 4, 9 0 5, 9 3 5, 6 6 4, "
      "3 9 5, 9 3 3, 6 3 11, 0 9 11, 9 3 10, 3 9 10, 3 3 9, 3 3 4, 9 3 8, 6 3 10, 9 9 4, 3 9 8, 0 9 10, "
      "9 6 11, 6 0 8, 6 9 11, 6 6 7, 9 6 2, 0 6 1, 3 6 8, 0 6 10, 0 6 8, 9 6 10, 9 9 11, 3 3 11, 3 0 10, "
      "3 0 11, 6 9 5, 0 3 5, 9 9 2, 6 9 4, 3 3 2, 0 3 4, 9 0 7, 3 0 1, 6 6 2, 6 0 7, 6 3 1, 6 9 7, 0 9 1, "
      "0 3 7, 9 3 4, 3 9 4, 6 3 5, 6 9 10, 3 9 7, 9 3 7, 3 6 5, 3 6 4, 0 9 5, 0 3 11, 6 3 8, 3 6 7, 0 9 8, "
      "0 0 1, 0 3 2, 9 6 1, 6 9 2, 3 3 8, 0 6 7, 9 9 8, 3 3 1, 9 9 1, 3 3 10, 9 9 10, 9 3 2, 3 9 2, 6 3 4, "
      "0 9 4, 0 9 7, 6 3 7, 0 3 10, 6 6 1, 9 9 7, 9 3 1, 3 3 7, 3 9 1, 0 3 1, 6 9 1, ";
  std::vector<Vec3f> want;
  // Takes one triple of twelfths per turn until blanks alone remain. Each triple, the last one
  // included, needs its comma: without one, c + 1 wraps to 0 and remove_prefix would not advance.
  for (std::string_view s(twelfths); s.find_first_not_of(' ') != std::string_view::npos;) {
    const std::size_t c = s.find(',');
    int a = 0, b = 0, d = 0;
    ASSERT_EQ(std::sscanf(std::string(s.substr(0, c)).c_str(), "%d %d %d", &a, &b, &d), 3);
    want.push_back({a / 12.0f, b / 12.0f, d / 12.0f});
    s.remove_prefix(std::min(s.size(), c + 1));
  }
  // The first two coordinates run over quarters and the third over twelfths: 4 * 4 * 12 = 192
  // points, less the null vector.
  ASSERT_EQ(want.size(), 191u);
  for (const std::size_t room : {192u, 100u}) {
    // The first eight vectors of the expected list are also the input; the rest must be found.
    // With 192 places the set becomes whole, with 100 it ends early but must match the same
    // beginning.
    std::vector<Vec3f> v(want.begin(), want.begin() + 8);
    v.resize(room, Vec3f{});
    int n = 8;
    std::string l(1, ' ');
    max_conv_lattice_type(n, v, l);
    ASSERT_EQ(n, static_cast<int>(std::min<std::size_t>(room, 191))) << room;
    EXPECT_EQ(l, "Z");
    // Later vectors are sums of earlier ones in single precision, hence a tolerance instead of
    // equality.
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < 3; ++c)
        ASSERT_NEAR(v[i][c], want[i][c], 1e-4f) << room << " vector " << i;
  }
}

TEST(LatticeTranslations, TestsAndCodes) {
  const Vec3f c{0.5f, 0.5f, 0};
  // Whole cell shifts belong to each lattice, so (1,0,-2) passes even for P. The letter may be
  // lower case, but a second character such as in Cb makes the test fail.
  EXPECT_TRUE(lattice_trans(Vec3f{1, 0, -2}, "P"));
  EXPECT_TRUE(lattice_trans(c, "C"));
  EXPECT_TRUE(lattice_trans(c, "f"));
  EXPECT_FALSE(lattice_trans(c, "I"));
  EXPECT_FALSE(lattice_trans(c, "Cb"));
  EXPECT_TRUE(lattice_trans(Vec3f{2.0f / 3, 1.0f / 3, 1.0f / 3}, "r"));
  std::string l(1, ' ');
  // -1/2 isn't folded into the cell, so this vector is not recognised as the A centring and the
  // letter is P.
  std::vector<Vec3f> v{{0, -0.5f, 0.5f}};
  get_lattice_letter(1, v, l);
  EXPECT_EQ(l, "P");
  struct Lat { std::vector<Vec3f> v; const char* type; const char* letter; };
  const float h = 0.5f, th = 1.0f / 3.0f;
  // The two routines part ways on unusual input: for (1/4,1/4,0) the type is Z but the letter P,
  // and for the C vector given four times the type is Z but the letter C. Both accept 0.33 and
  // 0.67 as thirds.
  for (const Lat& c : {Lat{{}, "P", "P"}, Lat{{{h, h, 0}}, "C", "C"}, Lat{{{h, h, 0}, {h, h, h}}, "I", "I"},
                       Lat{{{0, h, h}, {h, 0, h}}, "F", "F"}, Lat{{{0, h, h}, {h, 0, h}, {h, h, 0}}, "F", "F"},
                       Lat{{{2 * th, th, th}, {th, 2 * th, 2 * th}}, "R", "R"}, Lat{{{0.33f, 0.67f, 0.67f}}, "R", "R"},
                       Lat{{{0.25f, 0.25f, 0}}, "Z", "P"}, Lat{{{h, h, 0}, {h, h, 0}, {h, h, 0}, {h, h, 0}}, "Z", "C"}}) {
    const int n = static_cast<int>(c.v.size());
    get_lattice_type(n, c.v, l);
    EXPECT_EQ(l, c.type) << n;
    get_lattice_letter(n, c.v, l);
    EXPECT_EQ(l, c.letter) << n;
  }
  std::vector<Vec3f> body{{h, h, h}};
  // For Z, lattice_trans compares with the vectors in lattice_ws, so latsym has to be called
  // first. Unlike the conventional letters, z in lower case is not accepted.
  latsym("Z", 1, body);
  EXPECT_TRUE(lattice_trans(body[0], "Z"));
  EXPECT_FALSE(lattice_trans(body[0], "z"));
  EXPECT_FALSE(lattice_trans(Vec3f{h, h, 0}, "Z"));
  int ic = -1;
  // ic is the place of the matching vector, counted from 1. It is 0 when the translation is made
  // of whole cells and needs no centring vector.
  EXPECT_TRUE(is_lattice_vec(Vec3f{0.5f, 0.5f, 1}, std::vector<Vec3f>{c}, 1, ic));
  EXPECT_EQ(ic, 1);
  EXPECT_TRUE(is_lattice_vec(Vec3f{1, 0, -2}, std::vector<Vec3f>{c}, 1, ic));
  EXPECT_EQ(ic, 0);
  EXPECT_FALSE(is_lattice_vec(Vec3f{0.5f, 0, 0}, std::vector<Vec3f>{c}, 1, ic));
  std::string code(10, ' ');
  // The code is the operator number followed by three digits, each 5 plus the shift in cells:
  // (1,0,-1) gives 654. Without a shift the digits are left out, and operator 1 then gives a blank
  // text.
  write_symtrans_code(1, Vec3f{}, code);
  EXPECT_EQ(brtl::trim_right(code), "");
  write_symtrans_code(3, Vec3f{1, 0, -1}, code);
  EXPECT_EQ(brtl::trim_right(code), "_3.654");
  // A shift of 0.4 rounds to no cell at all, so the digits are dropped.
  write_symtrans_code(2, Vec3f{0.4f, 0, 0}, code);
  EXPECT_EQ(brtl::trim_right(code), "_2");
  write_symtrans_code(1, Vec3f{1, 0, 0}, code);
  EXPECT_EQ(brtl::trim_right(code), "_1.655");
  write_symtrans_code(12, Vec3f{}, code);
  EXPECT_EQ(brtl::trim_right(code), "_12");
  int n = 0;
  Vec3i t{};
  read_symtrans_code("_3.654", n, t);
  // Reading takes 5 off each digit: 654 gives (1,0,-1). Without digits the shift is null, and a
  // number that can't be read counts as operator 1.
  EXPECT_EQ(n, 3);
  EXPECT_EQ(t, (Vec3i{1, 0, -1}));
  read_symtrans_code("_7", n, t);
  EXPECT_EQ(n, 7);
  EXPECT_EQ(t, (Vec3i{0, 0, 0}));
  read_symtrans_code("_x.1", n, t);
  EXPECT_EQ(n, 1);
}

TEST(OperatorAlgebra, ProductsAndComparisons) {
  SYM_OPER_TYPE a = op("x+1/2,y,z"), b = a;
  // The two additions accumulate: a difference of 0.0001 still counts as equal, the total of
  // 0.0003 no longer does.
  b.Tr[0] += 0.0001f;
  EXPECT_TRUE(equal_symop(a, b));
  b.Tr[0] += 0.0002f;
  EXPECT_FALSE(equal_symop(a, b));
  // Equality up to a lattice translation: the shift (1/2,1/2,0) is one for C but not for P.
  EXPECT_TRUE(equiv_symop(op("x,y,z"), op("x+1/2,y+1/2,z"), "C"));
  EXPECT_FALSE(equiv_symop(op("x,y,z"), op("x+1/2,y+1/2,z"), "P"));
  // product_symop keeps the sum 1/2 + 1/2 = 1, while sym_prod brings it back into the cell as 0
  // unless its third argument is false.
  EXPECT_EQ(product_symop(a, a).Tr, (Vec3f{1, 0, 0}));
  EXPECT_EQ(sym_prod(a, a).Tr, (Vec3f{0, 0, 0}));
  EXPECT_EQ(sym_prod(a, a, false).Tr, (Vec3f{1, 0, 0}));
  // The order matters: applied the other way round, the 1/2 would land in the first field and give
  // -y+1/2,x,z+1/4.
  const SYM_OPER_TYPE c = product_symop(op("-y,x,z+1/4"), op("x+1/2,y,z"));  // first b, then a
  EXPECT_EQ(sym(c.Rot, c.Tr), "-y,x+1/2,z+1/4");
  EXPECT_EQ(applyso(op("-x,y+1/2,-z"), Vec3f{0.25f, 0, 1}), (Vec3f{-0.25f, 0.5f, -1}));
  std::vector<SYM_OPER_TYPE> list{op("x,y,z"), a};
  // The second argument limits the search to the first entries of the list, so a is new as long as
  // just the identity is looked at.
  EXPECT_FALSE(is_new_op(a, 2, list));
  EXPECT_TRUE(is_new_op(a, 1, list));
  // Text and number are not strict inverses: m3m gives 14 here, although get_laue_str returns the
  // same text for 16. Leading blanks are ignored, and a name that is no Laue class gives 0.
  EXPECT_EQ(get_laue_num("  m3m"), 14);
  EXPECT_EQ(get_laue_num("6/mmm"), 12);
  EXPECT_EQ(get_laue_num("-3 R"), 6);
  EXPECT_EQ(get_laue_num("422"), 0);
  EXPECT_EQ(get_pointgroup_num("-3m1"), 23);
  EXPECT_EQ(get_pointgroup_num("m3"), 36);
  // This judges the form of the text; a fivefold axis passes here and is refused later by
  // check_symbol_hm.
  EXPECT_TRUE(is_axis("5 "));
  EXPECT_FALSE(is_axis("51"));
  EXPECT_TRUE(is_plane("N"));
  EXPECT_TRUE(is_xyz("z"));
  std::vector<Mat3i> hex{identity_rot, op("-y,x-y,z").Rot};
  // The threefold matrix is recognised in second place behind the identity, but not when it is the
  // sole entry of the list.
  EXPECT_TRUE(is_hexa(2, hex));
  EXPECT_FALSE(is_hexa(1, std::vector<Mat3i>{op("-y,x-y,z").Rot}));
  SPACE_GROUP_TYPE g1, g2;
  // Two empty groups don't count as equal. Below, two groups with the same operator texts do,
  // whatever their order.
  EXPECT_FALSE(spgr_equal(g1, g2));
  g1.Multiplicity = g2.Multiplicity = 2;
  g1.SymopSymb = {"x,y,z", "-x,-y,-z"};
  g2.SymopSymb = {"-x,-y,-z", "x,y,z"};
  EXPECT_TRUE(spgr_equal(g1, g2));
}

TEST(Classification, RotationsCrystalSystemsAndLaue) {
  EXPECT_EQ(axes_rotation(identity_rot), 1);
  EXPECT_EQ(axes_rotation(op("-x,-y,-z").Rot), -1);
  // The determinant gives the sign and the trace the order: x,y,-z has determinant -1 and trace 1,
  // and its negative has trace -1, that of a twofold axis, hence -2.
  EXPECT_EQ(axes_rotation(op("x,y,-z").Rot), -2);
  EXPECT_EQ(axes_rotation(op("-y,x-y,z").Rot), 3);
  EXPECT_EQ(axes_rotation(Mat3i{{{1, 1, 0}, {0, 1, 0}, {0, 0, 1}}}), 1);  // a shear: only trace and determinant
  EXPECT_EQ(axes_rotation(Mat3i{{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}}), 0);
  int k = 0;
  // The two numbers bound the part of the operator table to search. A negative k means that the
  // matrix is the negative of that entry: x,y,-z is minus entry 2, which is -x,-y,z.
  searchop(op("x,y,-z").Rot, 1, 24, k);
  EXPECT_EQ(k, -2);
  searchop(op("y,x,-z").Rot, 25, 36, k);
  EXPECT_EQ(k, 31);
  // A hexagonal threefold isn't among entries 1 to 24. The advice in the message depends on the
  // range searched; the call over 1 to 36 further down also names P 6/m m m.
  searchop(op("-y,x-y,z").Rot, 1, 24, k);
  EXPECT_EQ(k, 0);
  EXPECT_EQ(err_symm_mess.tstr(),
            " Try to re-write your S.O. using a rotational part identical to a S.O. of the space group P m -3 m");
  std::string l(5, ' ');
  get_laue_str(16, l);
  EXPECT_EQ(l, "m3m  ");
  // A number outside the table sets the error and leaves the text as it was, here from the call
  // before.
  get_laue_str(17, l);
  EXPECT_EQ(err_symm_mess.tstr(), " Laue Number Incorrect");
  EXPECT_EQ(l, "m3m  ");
  get_pointgroup_str(24, l);
  EXPECT_EQ(brtl::trim_right(l), "312");
  get_pointgroup_str(41, l);
  EXPECT_EQ(brtl::trim_right(l), "m3m");
  get_pointgroup_str(42, l);
  EXPECT_EQ(err_symm_mess.tstr(), " Point Group Number Incorrect");
  EXPECT_EQ(brtl::trim_right(l), "m3m");
  get_laue_str(0, l);
  EXPECT_TRUE(err_symm);
  // The determinant is -1, but no power of this matrix is the identity, so it is in neither part
  // of the table.
  searchop(Mat3i{{{0, 1, 0}, {1, 1, 0}, {0, 0, 1}}}, 1, 36, k);
  EXPECT_EQ(k, 0);
  EXPECT_EQ(err_symm_mess.tstr(), " Try to re-write your S.O. using a rotational part identical to a S.O. of the "
                                  "space group P m -3 m or P 6/m m m");

  struct Case { std::vector<const char*> ops; int code; };
  // Codes run from 1 for triclinic to 7 for cubic. A single twofold gives 2, but a twofold with
  // its mirror gives 1: both count as order 2, and two such operators fit no higher system.
  for (Case c : {Case{{"x,y,z", "-x,-y,-z"}, 1}, Case{{"x,y,z", "-x,y,-z"}, 2}, Case{{"x,y,z", "-x,y,-z", "x,-y,z"}, 1},
                 Case{{"x,y,z", "-y,x-y,z", "-x+y,-x,z", "y,x,-z", "x-y,-y,-z", "-x,-x+y,-z"}, 5},
                 Case{{"x,y,z", "x-y,x,z", "y,-x+y,z", "-y,x-y,z", "-x+y,-x,z", "-x,-y,z"}, 6},
                 Case{{"x,y,z", "-x,-y,z", "-y,x,z", "y,-x,z", "x,-y,-z", "-x,y,-z", "y,x,-z", "-y,-x,-z"}, 4}}) {
    std::vector<Mat3i> r;
    for (const char* o : c.ops) r.push_back(op(o).Rot);
    int code = 0;
    char letter = ' ';
    get_crystal_system_r_op(static_cast<int>(r.size()), r, code, letter);
    EXPECT_EQ(code, c.code) << c.ops[1];
  }
  // Values that no crystal system has: finding 9 again after the call shows that a failure leaves
  // code alone. The error state is cleared first so that the message must come from this call.
  int code = 9;
  char letter = '?';
  init_err_symm();
  get_crystal_system_r_op(1, std::vector<Mat3i>{Mat3i{{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}}}, code, letter);
  EXPECT_EQ(err_symm_mess.tstr(), " Axes rotation wrong");
  EXPECT_EQ(code, 9);

  // Texts instead of matrices: the rotations of 23 give cubic.
  const std::vector<std::string> t23{"x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z", "z,x,y", "z,-x,-y",
                                     "-z,-x,y", "-z,x,-y", "y,z,x", "-y,z,-x", "y,-z,-x", "-y,-z,x"};
  get_crystal_system_r_st(12, t23, code, letter);
  EXPECT_EQ(code, 7);
  EXPECT_EQ(letter, 'c');

  SPACE_GROUP_TYPE sg;
  get_laue_pg(sg, l, l);
  EXPECT_EQ(err_symm_mess.tstr(), " No symmetry operators are given");

  // Reduced sets from Hall symbols; the orientation tests pick the names.
  struct Pg { const char* hall; const char* laue; const char* pg; };
  // For the trigonal groups the direction of the second axis decides the name: 'P 3 2' gives 312
  // in -31m, and the double quote turns the axis so that the result is 32 in -3m.
  for (Pg c : {Pg{"-P 4 2", "4/mmm", "4/mmm"}, Pg{"P -4 -2", "4/mmm", "-4m2"}, Pg{"P 3 2", "-31m", "312"},
               Pg{"P 3 2\"", "-3m", "32"}, Pg{"P 3 -2", "-31m", "31m"}, Pg{"P 3* -2", "-3m", "3m"},
               Pg{"P 1", "-1", "1"}, Pg{"P -2 2", "mmm", "2mm"}, Pg{"P -2 -2", "mmm", "m2m"},
               Pg{"P 2 -2", "mmm", "mm2"}}) {
    std::vector<Mat3i> rot(24);
    std::vector<Vec3f> tr(24);
    int cs, cc, lc, n, ng;
    std::string ls(2, ' ');
    Vec3f centre;
    get_so_from_hall(cs, cc, lc, n, rot, tr, ls, centre, ng, c.hall);
    SPACE_GROUP_TYPE g;
    // get_laue_pg is given just a reduced set: operators, their number, the centre code and the
    // hexagonal flag. The flag is taken from the matrices, not from the symbol.
    g.Num_Ops = n;
    g.Centred = cc;
    for (int j = 0; j < n; ++j) g.SymOp.push_back({rot[static_cast<std::size_t>(j)], tr[static_cast<std::size_t>(j)]});
    g.Hexa_Flag = is_hexa(n, rot);
    std::string laue(5, ' '), pg(5, ' ');
    get_laue_pg(g, laue, pg);
    EXPECT_EQ(brtl::trim_right(laue), c.laue) << c.hall;
    EXPECT_EQ(brtl::trim_right(pg), c.pg) << c.hall;
  }
}

TEST(HallSymbols, EdgeCasesAndErrors) {
  std::vector<Mat3i> rot(24);
  std::vector<Vec3f> tr(24);
  int cs, cc, lc, n, ng;
  std::string ls(2, ' ');
  Vec3f c;
  get_so_from_hall(cs, cc, lc, n, rot, tr, ls, c, ng, "P 1");
  // n counts the operators left when lattice translations and inversion are set apart, so 'P 1'
  // and '-P 1' both give 1. The centre shows in cc: 1 for none, 2 for one at the origin, 0 for one
  // elsewhere, with its position in c.
  EXPECT_EQ(n, 1);
  EXPECT_EQ(ng, 1);
  EXPECT_EQ(cc, 1);
  EXPECT_EQ(ls, "aP");
  get_so_from_hall(cs, cc, lc, n, rot, tr, ls, c, ng, "-P 1");
  EXPECT_EQ(n, 1);
  EXPECT_EQ(cc, 2);
  get_so_from_hall(cs, cc, lc, n, rot, tr, ls, c, ng, "P 1             -1");  // read whole, past column 16
  EXPECT_EQ(cc, 2);
  // The numbers in brackets shift the origin in twelfths. A shift along z doesn't change the
  // sixfold screw, which keeps its z+1/6.
  get_so_from_hall(cs, cc, lc, n, rot, tr, ls, c, ng, "P 61 2 (0 0 -1)");
  EXPECT_EQ(n, 12);
  EXPECT_EQ(sym(rot[1], tr[1]), "x-y,x,z+1/6");
  // The letter n moves the inversion by (1/2,1/2,1/2), and the centre lies at half of that. The
  // two twofold terms count as generators, the inversion doesn't.
  get_so_from_hall(cs, cc, lc, n, rot, tr, ls, c, ng, "P 2 2 -1n");
  EXPECT_EQ(cc, 0);
  EXPECT_EQ(c, (Vec3f{0.25f, 0.25f, 0.25f}));
  EXPECT_EQ(n, 4);
  EXPECT_EQ(ng, 2);
  get_so_from_hall(cs, cc, lc, n, rot, tr, ls, c, ng, "P 31 2c (0 0 1)");
  EXPECT_EQ(n, 6);
  EXPECT_EQ(sym(rot[1], tr[1]), "-y,x-y,z+1/3");
  // The shift of 1/12 along z enters twice into an operator that reverses z: 1/2 from the letter c
  // plus 2/12 gives 2/3. The operator is searched for, as its place in the list isn't the point
  // here.
  bool found = false;
  for (int i = 0; i < n; ++i) found = found || sym(rot[static_cast<std::size_t>(i)], tr[static_cast<std::size_t>(i)]) == "-y,-x,-z+2/3";
  EXPECT_TRUE(found);
  get_so_from_hall(cs, cc, lc, n, rot, tr, ls, c, ng, "-I 4bd 2");
  EXPECT_EQ(n, 8);
  EXPECT_EQ(cc, 2);
  EXPECT_EQ(ls, "tI");
  get_so_from_hall(cs, cc, lc, n, rot, tr, ls, c, ng, "S 2");
  EXPECT_EQ(err_symm_mess.tstr(), " IBRAVL is Equal Zero");
  EXPECT_EQ(lc, 0);
  // A refused symbol gives n = 0, so callers find no half-built set of operators.
  get_so_from_hall(cs, cc, lc, n, rot, tr, ls, c, ng, "P 5");
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess.tstr(), " the term '5' does not begin with a rotation order (1, 2, 3, 4 or 6)");
  EXPECT_EQ(n, 0);
  get_so_from_hall(cs, cc, lc, n, rot, tr, ls, c, ng, "P 2 2 2 2 2");  // five terms
  EXPECT_TRUE(err_symm);
  // A centre term followed by what is not one of its translation letters
  // (a number glued to it, rotation terms after it) was taken as P -1.
  for (const char* text : {"P -1E30 2 2", "P -1 2 2", "P 2 -1E30 2", "P 2 2 -1x"}) {
    get_so_from_hall(cs, cc, lc, n, rot, tr, ls, c, ng, text);
    EXPECT_TRUE(err_symm) << text;
    EXPECT_EQ(n, 0) << text;
  }
  // Several letters add up: a and b give (1/2,1/2,0), so the centre is at (1/4,1/4,0).
  get_so_from_hall(cs, cc, lc, n, rot, tr, ls, c, ng, "P 2 2 -1ab");
  EXPECT_FALSE(err_symm);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(c, (Vec3f{0.25f, 0.25f, 0.0f}));
  // The size of the arrays is the limit. When the operators don't fit, the call reports an error
  // and n = 0 instead of a shortened list.
  std::vector<Mat3i> small(4);
  std::vector<Vec3f> smallt(4);
  get_so_from_hall(cs, cc, lc, n, small, smallt, ls, c, ng, "-P 4 2");  // 8 operators do not fit
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(n, 0);
}

TEST(Generators, LatticeCentreAndClosure) {
  // rot, tr and n serve both ways: generators go in at the front of 24 cleared places, and the
  // reduced operators and their number come back in the same variables.
  auto run = [](std::vector<const char*> g, int& n, int& cc, int& lc, Vec3f& c, std::string& lt, int& ng,
                std::vector<Mat3i>& rot, std::vector<Vec3f>& tr) {
    rot.assign(24, Mat3i{});
    tr.assign(24, Vec3f{});
    for (std::size_t i = 0; i < g.size(); ++i) read_xsym(g[i], 1, rot[i], &tr[i]);
    n = static_cast<int>(g.size());
    int cs;
    std::string ls(2, ' ');
    get_so_from_gener(cs, cc, lc, n, rot, tr, ls, c, ng, lt);
    return ls;
  };
  int n, cc, lc, ng;
  Vec3f c;
  std::string lt(20, ' ');
  std::vector<Mat3i> rot;
  std::vector<Vec3f> tr;
  // A pure translation is taken out as lattice centring, so it appears in lc as 4 for C and counts
  // neither in n nor in ng.
  run({"x+1/2,y+1/2,z", "-x,-y,z"}, n, cc, lc, c, lt, ng, rot, tr);
  EXPECT_EQ(lc, 4);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(ng, 1);
  // The product of the two generators is -x,-y,-z+1/2, an inversion whose centre lies at half the
  // translation, z = 1/4. It is off the origin, so cc is 0.
  std::string ls = run({"-x,-y,z", "x,y,-z+1/2"}, n, cc, lc, c, lt, ng, rot, tr);
  EXPECT_EQ(cc, 0);
  EXPECT_EQ(c, (Vec3f{0, 0, 0.25f}));
  EXPECT_EQ(ng, 1);
  // The translation is kept with its negative sign, so it doesn't match the C vector and the
  // lattice becomes Z. The second character of the returned text is the lattice letter.
  ls = run({"x-1/2,y-1/2,z"}, n, cc, lc, c, lt, ng, rot, tr);
  EXPECT_EQ(lc, 8);
  EXPECT_EQ(ls[1], 'Z');
  EXPECT_EQ(n, 1);
  // The A and B vectors add up to the missing third one, so the lattice is F, and lattice_ws then
  // holds the vectors in the conventional order.
  run({"x,y+1/2,z+1/2", "x+1/2,y,z+1/2"}, n, cc, lc, c, lt, ng, rot, tr);
  EXPECT_EQ(lc, 7);
  EXPECT_EQ(lattice_ws.Trans[1], (Vec3f{0.5f, 0.5f, 0}));
  run({"x+2/3,y+1/3,z+1/3", "x+1/2,y+1/2,z+1/2"}, n, cc, lc, c, lt, ng, rot, tr);
  EXPECT_EQ(lc, 8);
  run({"-x,-y,-z"}, n, cc, lc, c, lt, ng, rot, tr);
  EXPECT_EQ(cc, 2);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(ng, 0);
  run({"x,y,z+1/3", "-y,x,z"}, n, cc, lc, c, lt, ng, rot, tr);
  // A translation without a positive twelfth among others: no division by zero.
  run({"x-1/2,y,z", "x+1/4,y+1/4,z+1/4", "-x,-y,z"}, n, cc, lc, c, lt, ng, rot, tr);
  EXPECT_FALSE(err_symm) << err_symm_mess.tstr();
  run({"-y,x-y,z+1/3"}, n, cc, lc, c, lt, ng, rot, tr);
  EXPECT_EQ(sym(rot[1], tr[1]), "-y,x-y,z+1/3");
  // Cubic rotations spread (1/2,0,0) and (0,1/3,0) over all axes: 216
  // lattice points per cell, more than the lattice working set holds.
  run({"z,x,y", "-y,x,z", "x+1/2,y,z", "x,y+1/3,z"}, n, cc, lc, c, lt, ng, rot, tr);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(n, 4);
  // A rotation of infinite order is refused before the closure.
  run({"x+y,y,z"}, n, cc, lc, c, lt, ng, rot, tr);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess.tstr(), " A generator has a rotation of no finite order (1, 2, 3, 4 or 6)");
  EXPECT_EQ(n, 1);
}

TEST(FixedList, LatticeAndCentre) {
  std::vector<Mat3i> rot(4);
  std::vector<Vec3f> tr(4);
  const char* ops[4] = {"x,y,z", "-x,-y,z", "x+1/2,y+1/2,z", "-x+1/2,-y+1/2,z"};
  for (int i = 0; i < 4; ++i) read_xsym(ops[i], 1, rot[static_cast<std::size_t>(i)], &tr[static_cast<std::size_t>(i)]);
  int cs, cc, lc;
  std::string ls(2, ' '), lt(1, ' ');
  Vec3f c;
  const char z = 'Z';
  // The optional last argument prescribes the lattice letter. With Z the centring is kept as a set
  // of vectors with code 8; without it the same list is recognised as C, code 4.
  get_so_from_fix(cs, cc, lc, 4, rot, tr, ls, c, lt, &z);
  EXPECT_EQ(lc, 8);
  EXPECT_EQ(lattice_ws.Count, 2);
  get_so_from_fix(cs, cc, lc, 4, rot, tr, ls, c, lt);
  EXPECT_EQ(lc, 4);
  EXPECT_EQ(ls, "aC");  // the system is taken from the whole list: two two-folds
  std::vector<Mat3i> inv{identity_rot, op("-x,-y,-z").Rot, op("-x,-y,-z").Rot};
  // An inversion with translation t has its centre at t/2, so 1/2 gives 1/4.
  std::vector<Vec3f> it{{0, 0, 0}, {0.5f, 0, 0}, {0, 0, 0}};
  get_so_from_fix(cs, cc, lc, 3, inv, it, ls, c, lt);
  EXPECT_EQ(cc, 2);
  EXPECT_EQ(c, (Vec3f{0.25f, 0, 0}));
  // In both orders c holds the off-origin centre, but cc follows the inversion that comes last: 2
  // when that is the null one, 0 when it is the shifted one.
  std::swap(it[1], it[2]);  // the null one first: the off-origin centre decides
  get_so_from_fix(cs, cc, lc, 3, inv, it, ls, c, lt);
  EXPECT_EQ(cc, 0);
  EXPECT_EQ(c, (Vec3f{0.25f, 0, 0}));

  struct Lat { std::vector<Vec3f> t; int code; };
  for (const Lat& l : {Lat{{{0.5f, 0.5f, 0}, {0, 0.5f, 0.5f}}, 7}, Lat{{{-0.5f, -0.5f, 0}}, 8},
                       Lat{{{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0}}, 5}}) {
    std::vector<Mat3i> r{identity_rot};
    std::vector<Vec3f> t{{0, 0, 0}};
    for (const Vec3f& v : l.t) {
      r.push_back(identity_rot);
      t.push_back(v);
    }
    get_so_from_fix(cs, cc, lc, static_cast<int>(r.size()), r, t, ls, c, lt);
    EXPECT_EQ(lc, l.code);
    // The code is a place counted from 1 in this row of letters, the same numbering as in
    // lattice_ws.Number.
    EXPECT_EQ(lt[0], "PABCIRFZ"[lc - 1]);
  }
  // These two checks look at the state left by the last case of the loop, so that case has to stay
  // last.
  EXPECT_EQ(lattice_ws.Letter, 'I');  // the conventional set, not the collected one
  EXPECT_EQ(lattice_ws.Count, 2);
}

TEST(HermannMauguin, SymbolCheckAndEdgeCases) {
  // Fills the first symmetry direction with up to four characters and leaves the others blank, so
  // each check concerns a single direction.
  auto dir = [](const char* s) {
    HM_Directions C;
    for (auto& d : C) d.fill(' ');
    for (int i = 0; s[i] && i < 4; ++i) C[0][static_cast<std::size_t>(i)] = s[i];
    return C;
  };
  for (const char* ok : {"2/M", "21/C", "-3", "63/M", "65", "4-", "1"}) {
    check_symbol_hm(dir(ok));
    EXPECT_FALSE(err_symm) << ok;
  }
  struct Bad { const char* s; const char* m; };
  // Some symbols break more than one rule, and the first one tested gives the message: MM holds
  // two planes but is reported as a repeated letter, while M/N gets the message about two planes.
  for (Bad b : {Bad{"5", " The fivefold axis is not allowed"}, Bad{"X", " The symbol: X is not allowed"},
                Bad{"MM", " The symbol: M has been repeated within the same symmetry direction"},
                Bad{"M/N", " There is more than one plane within the same symmetry direction"},
                Bad{"23", " Screw axis: 2 3 not allowed"},
                Bad{"2M", " A rotation axis cannot be immediately followed by a plane\r within the same symmetry direction"}}) {
    check_symbol_hm(dir(b.s));
    EXPECT_EQ(err_symm_mess.tstr(), b.m) << b.s;
  }
  std::vector<Mat3i> rot(24);
  std::vector<Vec3f> tr(24);
  int cs, cc, lc, n;
  std::string b(2, ' ');
  // The case of the lattice letter and the blank after it make no difference; the three spellings
  // must give the same operators.
  for (const char* s : {"P 21/c", "p 21/c", "P21/c"}) {
    Get_SO_from_HMS(cs, cc, lc, n, rot, tr, b, s);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(cc, 2);
    EXPECT_EQ(b, "mP");
    EXPECT_EQ(sym(rot[1], tr[1]), "-x,y+1/2,-z+1/2") << s;
  }
  struct Op { const char* s; int k; const char* text; };
  // k is the place in the reduced list, counted from 1. These cases fix the order of the operators
  // and the choice of origin as well as the operators themselves, so a mere reordering makes them
  // fail.
  for (Op o : {Op{"P 1 1 21/b", 2, "-x,-y+1/2,z+1/2"}, Op{"C m c a", 2, "x+1/2,-y+1/2,-z"},
               Op{"I 41/a", 2, "-y+3/4,x+1/4,z+1/4"}, Op{"I 41", 3, "-x+1/2,-y+1/2,z+1/2"},
               Op{"P 41 21 2", 8, "-x+1/2,y+1/2,-z+1/4"}, Op{"P 65", 2, "x-y,x,z+5/6"},
               Op{"P 41 3 2", 13, "y+3/4,x+1/4,-z+1/4"}, Op{"P", 2, "x,-y,z"},
               Op{"P 21 21 21", 2, "x+1/2,-y+1/2,-z"}, Op{"P 21 21 21", 3, "-x,y+1/2,-z+1/2"},
               Op{"P 21 21 21", 4, "-x+1/2,-y,z+1/2"}, Op{"P 21 21 2", 3, "-x+1/2,y+1/2,-z"},
               Op{"P n a 21", 2, "-x+1/2,y+1/2,z+1/2"}, Op{"P n a 21", 3, "x+1/2,-y+1/2,z"},
               Op{"P n a 21", 4, "-x,-y,z+1/2"}, Op{"P m n 21", 3, "x+1/2,-y,z+1/2"},
               Op{"P m n 21", 4, "-x+1/2,-y,z+1/2"}, Op{"C m c a", 3, "-x+1/2,y,-z+1/2"},
               Op{"C m c a", 4, "-x,-y+1/2,z+1/2"}, Op{"P m m n", 2, "x+1/2,-y,-z"},
               Op{"P m m n", 4, "-x+1/2,-y+1/2,z"}, Op{"F d d d", 2, "x,-y+1/4,-z+1/4"},
               Op{"F d d d", 4, "-x+1/4,-y+1/4,z"}, Op{"F d d 2", 2, "-x+1/4,y+1/4,z+1/4"},
               Op{"F d d 2", 4, "-x,-y,z"}, Op{"I 41/a", 4, "y+3/4,-x+3/4,z+3/4"},
               Op{"P 41 21 2", 5, "y,x,-z"}, Op{"P 31 2 1", 5, "x-y,-y,-z+2/3"},
               Op{"P 32 1 2", 4, "-y,-x,-z+1/3"}, Op{"P -6", 5, "-y,x-y,-z"},
               Op{"P 43 3 2", 13, "y+1/4,x+3/4,-z+3/4"}, Op{"P 21 3", 2, "x+1/2,-y+1/2,-z"},
               Op{"P 21 3", 5, "y,z,x"}}) {
    Get_SO_from_HMS(cs, cc, lc, n, rot, tr, b, o.s);
    EXPECT_EQ(sym(rot[static_cast<std::size_t>(o.k - 1)], tr[static_cast<std::size_t>(o.k - 1)]), o.text) << o.s;
  }
  // n leaves out centring and inversion: F d d d has 4 operators, which with 2 for the centre and
  // 4 lattice points make its 32 positions.
  struct Res { const char* s; int cs, cc, lc, n; const char* bravais; };
  for (Res r : {Res{"P 1", 1, 1, 1, 1, "aP"}, Res{"P -1", 1, 2, 1, 1, "aP"}, Res{"P 21 21 21", 3, 1, 1, 4, "oP"},
                Res{"F d d d", 3, 2, 7, 4, "oF"}, Res{"I 41/a", 4, 2, 5, 4, "tI"}, Res{"P 41 21 2", 4, 1, 1, 8, "tP"},
                Res{"R -3 c", 5, 2, 6, 6, "hR"}, Res{"P 65", 6, 1, 1, 6, "hP"}, Res{"P 43 3 2", 7, 1, 1, 24, "cP"},
                Res{"P 21 3", 7, 1, 1, 12, "cP"}}) {
    Get_SO_from_HMS(cs, cc, lc, n, rot, tr, b, r.s);
    EXPECT_EQ(cs, r.cs) << r.s;
    EXPECT_EQ(cc, r.cc) << r.s;
    EXPECT_EQ(lc, r.lc) << r.s;
    EXPECT_EQ(n, r.n) << r.s;
    EXPECT_EQ(b, r.bravais) << r.s;
  }
  Get_SO_from_HMS(cs, cc, lc, n, rot, tr, b, "P 4 m");
  EXPECT_EQ(n, 4);
  Get_SO_from_HMS(cs, cc, lc, n, rot, tr, b, "P 61 32");
  EXPECT_EQ(cs, 7);
  // An unknown lattice letter gives lattice code 0, and the message quotes the whole symbol.
  Get_SO_from_HMS(cs, cc, lc, n, rot, tr, b, "X 2 2 2");
  EXPECT_EQ(lc, 0);
  EXPECT_EQ(err_symm_mess.tstr(), " Wrong space-group symbol: X 2 2 2");
  // Blanked so that mP below must come from this call: system and lattice are settled before the
  // underscore makes the symbol fail, and n stays at 1.
  b = "  ";
  Get_SO_from_HMS(cs, cc, lc, n, rot, tr, b, "P 2_1/c");
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(b, "mP");
  EXPECT_EQ(n, 1);
}
