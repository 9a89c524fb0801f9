// The text, format and numeric utilities against the examples of their
// descriptions.

#include <optional>
#include <sstream>
#include <utility>

#include "brtl_text.h"
#include "shell/macros.h"
#include "shell/math_utils.h"
#include "vireo_fixture.h"

using vireo_test::VireoShell;
namespace macros = vireo::macros;
namespace vmath = vireo::math;
namespace vp = vireo::vireo_params;

TEST_F(VireoShell, ShortestTextOfAValue) {
  // The nearest float to 0.3 is about 0.300000012, so its shortest text needs eight decimals,
  // while 2.5 and -0.125 are exact in binary and stop early. A value as small as 1.0e-9 has
  // nothing left within the decimals kept and gives "0".
  const std::pair<float, const char*> cases[] = {
      {3.0f, "3"}, {2.5f, "2.5"}, {-0.125f, "-0.125"}, {1.0e-9f, "0"}, {0.3f, "0.30000001"}, {0.0f, "0"}, {-1.25f, "-1.25"}};
  for (const auto& [v, text] : cases) EXPECT_EQ(macros::transf_variable_text_formate(v), text) << v;
  // The width counts each character printed: -42.7 without decimals needs a sign and two digits,
  // hence I3; -3.14159 with two decimals needs sign, digit, point and two decimals, hence F5.2.
  EXPECT_EQ(macros::format_ecriture(-42.7f, 0), "(I3)");
  EXPECT_EQ(macros::format_ecriture(-3.14159f, 2), "(F5.2)");
  // determ_format gives the number of decimals, with the second argument as the most allowed:
  // 2.99999 needs more than 4 and gets 4. Without that argument 0.3f gives 8, which matches the
  // eight decimals of "0.30000001" above.
  EXPECT_EQ(macros::determ_format(2.5f, 4), 1);
  EXPECT_EQ(macros::determ_format(2.99999f, 4), 4);
  EXPECT_EQ(macros::determ_format(1.5f), 1);
  EXPECT_EQ(macros::determ_format(12.75f), 2);
  EXPECT_EQ(macros::determ_format(0.1f), 1);
  EXPECT_EQ(macros::determ_format(0.3f), 8);
}

TEST_F(VireoShell, FieldCount) {
  struct Case {
    const char* line;
    int count;
    bool ok;
  };
  // Blanks separate fields and a comma does not, so "a,b c" has two. A closed pair of quotes makes
  // one field of its words; an unclosed quote is an ordinary character, giving three. An empty
  // line still counts 1, and only the success flag tells it from a line with one field.
  const Case cases[] = {{"", 1, false},           {"   ab cd", 2, true},     {"a,b c", 2, true},
                        {"1 2 3", 3, true},       {"\"a title\" 1 2 3", 4, true},
                        {"\"unclosed 1 2", 3, true}};
  for (const Case& c : cases) {
    int n = 0;
    macros::nombre_de_colonnes(c.line, n);
    EXPECT_EQ(n, c.count) << c.line;
    EXPECT_EQ(vp::global_success, c.ok) << c.line;
  }
  // The answer has to be queued before the call, because the -NaN field opens a warning box. The
  // count still comes back as 3; the failure shows in global_success and in the box, which numbers
  // the bad field from one.
  kit::test::queue_answer(kit::test::Answer::OK);
  int n = 0;
  macros::nombre_de_colonnes("1.0 -NaN 3", n);
  EXPECT_EQ(n, 3);
  EXPECT_FALSE(vp::global_success);
  EXPECT_EQ(lines_with("box "), (std::vector<std::string>{
                                    "box buttons=0 icon=4 default=1 answer=1 title=\"Vireo WARNING:\" text=\" ==> Error "
                                    "reading: string  2 is -NaN !!!\""}));
}

TEST_F(VireoShell, ValueWithStandardDeviation) {
  struct Case {
    const char* text;
    float value, sigma;
  };
  // The digits in parentheses count in units of the last decimal of the value: 1.2345(12) is 12 x
  // 0.0001 = 0.0012, and 125(3) is 3 whole units. An exponent scales both, so 1.2E-3(4) gives 4 x
  // 0.1 x 0.001 = 0.0004. Without parentheses sigma is 0.
  const Case cases[] = {{"1.2345(12)", 1.2345f, 0.0012f}, {"12.5(3)", 12.5f, 0.3f}, {"125(3)", 125.0f, 3.0f},
                        {"0.1234(5)", 0.1234f, 0.0005f},   {"7", 7.0f, 0.0f},        {"   3.25(10)", 3.25f, 0.10f},
                        {"1.2E-3(4)", 1.2e-3f, 4.0e-4f},   {"()", 0.0f, 0.0f},       {"abc(2)", 0.0f, 0.0f}};
  for (const Case& c : cases) {
    std::string t = std::string(c.text) + "        ";
    // Starting from -1 shows that the zeros expected for "()" and "abc(2)" are written by the call
    // and not left over.
    float v = -1, s = -1;
    macros::get_value_esd(t, v, s);
    EXPECT_FLOAT_EQ(v, c.value) << c.text;
    EXPECT_NEAR(s, c.sigma, 1e-7f) << c.text;
    // The text is passed by reference and comes back without its leading blanks, as "   3.25(10)"
    // shows.
    EXPECT_NE(t[0], ' ') << c.text;
  }
}

TEST_F(VireoShell, CharacterRemovalAndReplacement) {
  std::string t = "1,2,3   ";
  // These helpers treat a string as a field of fixed length: what is removed is made up with
  // blanks at the end. "a b c   " has 8 characters and becomes "abc" with 5 blanks.
  macros::replace_car(t, ",", "_");
  EXPECT_EQ(t, "1_2_3   ");
  EXPECT_EQ(macros::remove_car("a b c   ", " "), "abc     ");
  std::string q = "\"c:\\prog files\\x.exe\"  ";
  macros::without_car(q, '"');
  EXPECT_EQ(std::string(brtl::trim_right(q)), "c:\\prog files\\x.exe");
  std::string h = "##>abc ";
  // Only the leading run of the character goes, here two, and the 7 characters are kept by filling
  // up on the right.
  macros::remove_character_left('#', h);
  EXPECT_EQ(h, ">abc   ");
  std::string empty = "    ";
  // A blank field has nothing to replace or remove and must pass through all three with its length
  // unchanged.
  macros::replace_car(empty, ",", "_");
  macros::without_car(empty, '"');
  macros::remove_character_left('#', empty);
  EXPECT_EQ(empty, "    ");
  EXPECT_EQ(macros::l_case("ABC dE"), "abc de");
  EXPECT_EQ(macros::u_case("abc dE"), "ABC DE");
}

TEST_F(VireoShell, PathsExtensionsAndColours) {
  // Both kinds of slash end the folder part, which keeps its last slash so that folder + name
  // gives the path again. A bare name has an empty folder.
  const std::tuple<const char*, const char*, const char*> paths[] = {
      {"c:\\data\\run1.dat", "run1.dat", "c:\\data\\"}, {"/data/run1.dat", "run1.dat", "/data/"}, {"run1.dat", "run1.dat", ""},
      {"", "", ""}};
  for (const auto& [p, n, f] : paths) {
    std::string name, folder;
    macros::get_name_directory(p, name, folder);
    EXPECT_EQ(name, n) << p;
    EXPECT_EQ(folder, f) << p;
  }
  // The extension is added only where no dot is found; the dot in the folder my.data is enough to
  // leave that path as it is.
  const std::pair<const char*, const char*> ext[] = {
      {"result", "result.aps"}, {"result.dat", "result.dat"}, {"c:\\my.data\\result", "c:\\my.data\\result"}, {"", ".aps"}};
  for (const auto& [in, out] : ext) {
    std::string f = in;
    macros::test_extension(f, ".aps");
    EXPECT_EQ(f, out) << in;
  }
  // -5 marks a colour not written: a text that does not decode must leave it there.
  int c = -5;
  EXPECT_TRUE(macros::decode_rgb_color("RGB(255,0,0)", c));
  EXPECT_EQ(c, 255);
  c = -5;
  EXPECT_FALSE(macros::decode_rgb_color("RGB(255,0)", c));
  EXPECT_FALSE(macros::decode_rgb_color("", c));
  EXPECT_EQ(c, -5);
  // Red is the lowest part, then green x 256 and blue x 65536: 33023 = 255 + 128 x 256. Each part
  // is padded to three characters, and the decoder has to accept those blanks for the round trip
  // below.
  EXPECT_EQ(macros::get_rgb_color(33023), "RGB(255,128,  0)");
  EXPECT_EQ(macros::get_rgb_color(255), "RGB(255,  0,  0)");
  ASSERT_TRUE(macros::decode_rgb_color(macros::get_rgb_color(0x123456), c));
  EXPECT_EQ(c, 0x123456);
  // A packed colour that an int holds is read as it is packed, out-of-range
  // parts included (Vireo writes an integer colour back in this form); one
  // that it cannot hold is not read, the colour left as it was.
  const std::pair<const char*, std::optional<int>> packed[] = {
      {"RGB(0,0,32767)", 32767 * 65536},
      {"RGB(255,255,32767)", 2147483647},
      {"RGB(0,0,-32768)", -2147483647 - 1},
      {"RGB(-1,0,0)", -1},
      {"RGB(0,0,99999)", std::nullopt},
      {"RGB(256,255,32767)", std::nullopt},
      {"RGB(-1,0,-32768)", std::nullopt},
      {"RGB(0,2147483647,0)", std::nullopt},
  };
  // The limits are met exactly: 256 + 255 x 256 + 32767 x 65536 is 2147483648, one above the
  // largest int, and -1 - 32768 x 65536 is one below the smallest.
  for (const auto& [text, want] : packed) {
    c = -5;
    EXPECT_EQ(macros::decode_rgb_color(text, c), want.has_value()) << text;
    EXPECT_EQ(c, want.value_or(-5)) << text;
  }
  // A negative colour must survive the round trip too; -65537 is -1 - 65536.
  c = -65537;
  ASSERT_TRUE(macros::decode_rgb_color(macros::get_rgb_color(c), c));
  EXPECT_EQ(c, -65537);
  EXPECT_TRUE(macros::test_alpha_character('q'));
  EXPECT_FALSE(macros::test_alpha_character('1'));
}

TEST_F(VireoShell, KeywordSearchAndCommentSkippingRead) {
  std::istringstream in("! a comment on [options]\n[OPTIONS]\nx\n");
  // found starts as true so that the false can only come from the search. The comment line names
  // the key before the real header does, and the result is not found. The key itself is lowered in
  // place, and the second search uses it in that form.
  std::string key = "[OPTIONS]", line;
  bool found = true;
  macros::recherche(in, key, found, line);
  EXPECT_FALSE(found);
  EXPECT_EQ(key, "[options]");
  std::istringstream in2("first\n  [Options] more\n");
  macros::recherche(in2, key, found, line);
  EXPECT_TRUE(found);
  EXPECT_EQ(brtl::trim_right(line), "[options] more");

  // A line counts as a comment when its first character after any blanks is "!". The second read
  // meets nothing but comments up to the end, so it gives an empty line and status -1.
  std::istringstream text("! skip\n   !skip too\n  value line\n! only comments\n");
  macros::get_texte(text, line);
  EXPECT_EQ(brtl::trim_right(line), "value line");
  EXPECT_EQ(vp::global_io_status, 0);
  macros::get_texte(text, line);
  EXPECT_EQ(line, "");
  EXPECT_EQ(vp::global_io_status, -1);
}

TEST_F(VireoShell, PlotWindowCheckAndIndex) {
  struct Case {
    float lo, hi, dlo, dhi, rlo, rhi;
  };
  // A window of no width is opened: 0 to -1..1, and 10 by 5 percent to 9.5..10.5. A window wholly
  // outside the data, -20..-10 against 0..100, falls back to the data range.
  const Case cases[] = {{0, 0, 0, 100, -1, 1},       {10, 10, 0, 100, 9.5f, 10.5f}, {-20, -10, 0, 100, 0, 100},
                        {-10, -10, -100, 0, -9.5f, -10.5f}};
  for (const Case& c : cases) {
    float xlo = c.lo, xhi = c.hi, ylo = 0, yhi = 1;
    macros::test_min_max(xlo, xhi, ylo, yhi, c.dlo, c.dhi, 0, 1);
    EXPECT_FLOAT_EQ(xlo, c.rlo);
    EXPECT_FLOAT_EQ(xhi, c.rhi);
  }
  const float x[] = {1, 2, 3};
  int index = 7;
  // Points are numbered from one: 1.5 lies between points 1 and 2, and the upper one is given.
  // Beyond the last point the index keeps its old value, so a caller must set it beforehand.
  macros::determine_indice(x, 3, 1.5f, index);
  EXPECT_EQ(index, 2);
  index = 7;
  macros::determine_indice(x, 3, 5.0f, index);
  EXPECT_EQ(index, 7);
}

TEST_F(VireoShell, SplineDerivativeSmoothingAndSort) {
  // The points lie on y = 1 + 2x, whose second derivative is zero, so the spline must return the
  // line itself: 6 at 2.5, 7 at the knot 3, and slope 2 everywhere. derivee_seconde has to run
  // first, as splint works from the y2 it fills.
  const float x[] = {0, 1, 2, 3, 4};
  const float line[] = {1, 3, 5, 7, 9};
  float y2[5];
  vmath::derivee_seconde(x, line, 5, y2);
  float y0 = 0;
  vmath::splint(x, line, 5, y2, 2.5f, y0);
  EXPECT_NEAR(y0, 6.0f, 1e-5f);
  vmath::splint(x, line, 5, y2, 3.0f, y0);
  EXPECT_NEAR(y0, 7.0f, 1e-5f);
  float d[5];
  vmath::derivee_premiere(x, line, 5, d, y2);
  for (float v : d) EXPECT_NEAR(v, 2.0f, 1e-4f);
  // Two abscissas only 5e-7 apart are too close to divide by, and splint leaves the result
  // untouched, hence the 42 set before.
  const float close_x[] = {1.0f, 1.0f + 5e-7f};
  const float close_y[] = {1, 2};
  float c2[2] = {0, 0};
  y0 = 42.0f;
  vmath::splint(close_x, close_y, 2, c2, 1.0f, y0);
  EXPECT_EQ(y0, 42.0f);
  vmath::interpolation_cubic_spline(x, line, 5, 1.5f, y0);
  EXPECT_NEAR(y0, 4.0f, 1e-5f);

  // A constant must stay constant up to both ends, which holds only if the weights used at each
  // point add up to 1.
  std::vector<float> flat(12, 3.0f);
  vmath::smoothing_proc(flat.data(), 12, 2);
  for (float v : flat) EXPECT_NEAR(v, 3.0f, 1e-5f);
  std::vector<float> spike(15, 0.0f);
  // A spike of 32 shows the weights directly: 10, 5 and 1 over 32 for the neighbours at distance
  // 1, 2 and 3, on both sides. They add up to 32/32, so the point itself has weight zero and the
  // spike becomes 0.
  spike[7] = 32.0f;
  vmath::smoothing_proc(spike.data(), 15, 1);
  EXPECT_FLOAT_EQ(spike[6], 10.0f);
  EXPECT_FLOAT_EQ(spike[8], 10.0f);
  EXPECT_FLOAT_EQ(spike[5], 5.0f);
  EXPECT_FLOAT_EQ(spike[9], 5.0f);
  EXPECT_FLOAT_EQ(spike[4], 1.0f);
  EXPECT_FLOAT_EQ(spike[10], 1.0f);
  EXPECT_FLOAT_EQ(spike[7], 0.0f);

  // The values and the optional names move along with their keys, so the three arrays stay
  // matched.
  float keys[] = {3, 1, 2};
  int vals[] = {30, 10, 20};
  std::string names[] = {"c", "a", "b"};
  vmath::classement_par_ordre_croissant(keys, vals, 3, names);
  EXPECT_EQ(keys[0], 1);
  EXPECT_EQ(vals[2], 30);
  EXPECT_EQ(names[0] + names[1] + names[2], "abc");
  // Equal keys do not keep their order: exchanging the 1 with the first 2 gives the order 3, 2, 1,
  // where a stable sort would give 3, 1, 2.
  float k2[] = {2, 2, 1};
  int order[] = {1, 2, 3};
  vmath::classement_par_ordre_croissant(k2, order, 3);
  EXPECT_EQ(order[0], 3);
  EXPECT_EQ(order[1], 2);
  EXPECT_EQ(order[2], 1);
}

TEST_F(VireoShell, WaitEndsAndProgramKinds) {
  // Both calls must return, the negative time included.
  macros::wait(0.01f);
  macros::wait(-1.0f);
  const std::pair<const char*, int> kinds[] = {{"Windows version", 9}, {"w", 9},     {"DOS (2)", 2}, {"DOS (5)", 5},
                                               {"DOS (0)", 0},         {"DOS", 0},   {"DOS (12)", 0}};
  for (const auto& [text, args] : kinds) {
    vp::version[10] = text;
    // The count is preset to 9, so a 9 afterwards means a Windows program left it alone. For DOS
    // one digit in parentheses is taken; none, or two as in "(12)", gives 0. The program number 11
    // counts from one, hence index 10.
    vp::nb_dos_arg[10] = 9;
    vireo::windows_or_dos_version(11);
    EXPECT_EQ(vp::nb_dos_arg[10], args) << text;
  }
}
