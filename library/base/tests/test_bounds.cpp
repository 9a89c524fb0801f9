// The bounds on counts estimated from a file's numbers and on the numbers read.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "BRTL_String_Utilities_words.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_spoilt_keyword.h"
#include "brtl_text.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(Bounds, CountWithinRefusesNegativeNonFiniteAndLarge) {
  struct Case {
    double estimate;
    bool within;
  };
  for (const Case& c : {Case{0.0, true}, Case{1.0, true}, Case{5.0e6, true}, Case{5.0e6 + 1.0, false},
                        Case{-1.0, false}, Case{inf, false}, Case{-inf, false}, Case{nan, false}}) {
    SCOPED_TRACE(c.estimate);
    EXPECT_EQ(brtl::count_within(c.estimate, brtl::max_reflection_count), c.within);
  }
}

TEST(Bounds, LatticePointsOfASphereStayInFloatingPoint) {
  // A cube of 4 angstrom to 1 angstrom: 4/3 pi 64 points.
  EXPECT_NEAR(brtl::lattice_points_within(1.0, 64.0), 268.08, 0.01);
  // A cell of 1e9 angstrom edges at d = 1e-7: far past any integer, still a number.
  const double huge = brtl::lattice_points_within(1.0e7, 1.0e27);
  EXPECT_TRUE(std::isfinite(huge));
  EXPECT_FALSE(brtl::count_within(huge, brtl::max_reflection_count));
  for (double bad : {nan, inf, -1.0}) {
    EXPECT_TRUE(std::isnan(brtl::lattice_points_within(bad, 64.0)));
    EXPECT_TRUE(std::isnan(brtl::lattice_points_within(1.0, bad)));
  }
}

TEST(Bounds, TheMessageNamesTheEstimateTheCauseAndTheLimit) {
  EXPECT_EQ(brtl::too_many_reflections(1.234e9, "D_MIN 0.01"),
            "Too many reflections: about 1.23E+09 for D_MIN 0.01 (at most 5000000)");
  EXPECT_EQ(brtl::too_many_reflections(inf, "the cell", 100.0), "Too many reflections: no bound for the cell (at most 100)");
}

TEST(Bounds, NumbersAndCellsOfTheMessages) {
  EXPECT_EQ(brtl::short_number(0.01f), "0.01");
  EXPECT_EQ(brtl::short_number(1e-7), "1e-07");
  EXPECT_EQ(brtl::cell_cause({4.5937f, 4.5937f, 65536.0f}, {90.0f, 90.0f, 120.0f}),
            "the cell 4.5937 4.5937 65536 90 90 120");
}

// A refused value is shown with the digits that set it apart from the
// bound it passes: the shortest form that reads back as the value for one
// read in single precision; the six digits of %g for another, or more when
// %g rounds it to a rounder number that it is not.
TEST(Bounds, ARefusedValueIsNeverShownAsItsBound) {
  namespace B = brtl::bounds;
  EXPECT_EQ(B::wavelength_fault(100.00001f), "wavelength 100.00001 is not 0 or between 0.01 and 100 A");
  EXPECT_EQ(B::wavelength_fault(100.00001), "wavelength 100.00001 is not 0 or between 0.01 and 100 A");
  const struct {
    double v;
    const char* text;
  } cases[] = {
      {10000001.0f, "10000001"}, {-1e7, "-1e+07"},     {1.000001f, "1.000001"}, {1.0000001, "1.0000001"},
      {100.0, "100"},            {0.1f, "0.1"},        {0.1, "0.1"},           {1.0 / 3.0, "0.333333"},
      {2097152.0, "2097152"},    {1006012008.0, "1.00601e+09"},                 {std::nan(""), "nan"},
      {-inf, "-inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(brtl::short_number(c.v), c.text) << c.v;
  EXPECT_EQ(B::cell_fault(std::array<float, 3>{10000.001f, 5.0f, 5.0f}, std::array<float, 3>{90.0f, 90.0f, 90.0f}),
            "cell edge 10000.001 is not a length between 0.1 and 10000 A");
}

}  // namespace

TEST(Bounds, RangesRefuseNanAndInfinity) {
  namespace B = brtl::bounds;
  struct Case {
    double x;
    bool within_0_10, index, angle, edge;
  };
  const Case cases[] = {
      {5.0, true, true, true, true},        {0.0, true, true, false, false},
      {0.1, true, true, true, true},        {0.09, true, true, true, false},
      {-1.0, false, true, false, false},    {180.0, false, true, false, true},
      {1048576.0, false, true, false, false}, {1048577.0, false, false, false, false},
      {-1048577.0, false, false, false, false}, {1e30, false, false, false, false},
      {std::numeric_limits<double>::infinity(), false, false, false, false}, {-std::numeric_limits<double>::infinity(), false, false, false, false},
      {std::nan(""), false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(B::within(c.x, 0.0, 10.0), c.within_0_10);
    EXPECT_EQ(B::index_ok(c.x), c.index);
    EXPECT_EQ(B::angle_ok(c.x), c.angle);
    EXPECT_EQ(B::cell_edge_ok(c.x), c.edge);
  }
  EXPECT_EQ(B::whole(12.0, 1, 20), 12);
  EXPECT_FALSE(B::whole(12.5, 1, 20));
  EXPECT_FALSE(B::whole(2147483648.0, 1, INT_MAX));
  EXPECT_EQ(B::cell_fault(std::array<double, 3>{5, 5, 5}, std::array<double, 3>{90, 90, 120}), "");
  EXPECT_EQ(B::cell_fault(std::array<double, 3>{5, -1e30, 5}, std::array<double, 3>{90, 90, 90}),
            "cell edge -1e+30 is not a length between 0.1 and 10000 A");
  EXPECT_EQ(B::cell_fault(std::array<float, 3>{5, 5, 5}, std::array<float, 3>{90, 180, 90}),
            "cell angle 180 is not between 0 and 180 degrees");
  EXPECT_TRUE(B::wave_line_ok(0, 0, 0));
  EXPECT_TRUE(B::coordinate_ok(-1000.0));
  EXPECT_FALSE(B::coordinate_ok(1000.5));
  EXPECT_FALSE(B::coordinate_ok(std::nan("")));
  EXPECT_TRUE(B::wave_line_ok(1.5406, 1.5444, 0.5));
  // Wavelengths up to 100 A and a ratio up to 1000, alike for values read
  // as doubles and as floats.
  for (const auto& [l1, l2, ratio, ok] : std::vector<std::tuple<double, double, double, bool>>{
           {100.0, 1.5, 0.5, true},
           {100.01, 1.5, 0.5, false},
           {1.5406, 1.0, 593.0, true},
           {1.5406, 1.0, 1000.0, true},
           {1.5406, 1.0, 1000.5, false},
           {1.5406, -2147483648.0, 0.5, false},
           {std::nan(""), 1.5, 0.5, false},
           {1.5406, 1.5, std::numeric_limits<double>::infinity(), false}}) {
    EXPECT_EQ(B::wave_line_ok(l1, l2, ratio), ok) << l1 << " " << l2 << " " << ratio;
    EXPECT_EQ(B::wave_line_ok(static_cast<float>(l1), static_cast<float>(l2), static_cast<float>(ratio)), ok)
        << l1 << " " << l2 << " " << ratio;
  }
  EXPECT_EQ(B::at_line("job.inp", 7), "file job.inp, line 7");
}

// The cell check: edges from 0.1 to 10000 A, angles inside (0, 180) that
// close a cell (a positive volume).
TEST(Bounds, CellFaultRefusesCellsWithoutVolume) {
  namespace B = brtl::bounds;
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::array<double, 3> e, a;
    const char* fault;
  };
  const Case cases[] = {
      {{5, 5, 5}, {90, 90, 120}, ""},
      {{0.1, 10000, 5}, {60, 60, 60}, ""},
      {{5, 5, 5}, {100, 100, 100}, ""},
      {{5, 5, 5}, {30, 30, 59}, ""},
      {{5, 5, 0.05}, {90, 90, 90}, "cell edge 0.05 is not a length between 0.1 and 10000 A"},
      {{5, 5, 1e-7}, {90, 90, 90}, "cell edge 1e-07 is not a length between 0.1 and 10000 A"},
      {{5, 5, 20000}, {90, 90, 90}, "cell edge 20000 is not a length between 0.1 and 10000 A"},
      {{0, 5, 5}, {90, 90, 90}, "cell edge 0 is not a length between 0.1 and 10000 A"},
      {{5, inf, 5}, {90, 90, 90}, "cell edge inf is not a length between 0.1 and 10000 A"},
      {{5, 5, 5}, {90, 190, 90}, "cell angle 190 is not between 0 and 180 degrees"},
      {{5, 5, 5}, {90, 90, 1e39}, "cell angle 1e+39 is not between 0 and 180 degrees"},
      {{5, 5, 5}, {std::nan(""), 90, 90}, "cell angle nan is not between 0 and 180 degrees"},
      // Angles each within (0, 180) whose sum or differences leave no volume.
      {{5, 5, 5}, {120, 120, 120}, "cell angles 120 120 120 do not close a cell"},
      {{5, 5, 5}, {60, 60, 120}, "cell angles 60 60 120 do not close a cell"},
      {{5, 5, 5}, {30, 30, 90}, "cell angles 30 30 90 do not close a cell"},
      {{5, 5, 5}, {170, 170, 170}, "cell angles 170 170 170 do not close a cell"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    EXPECT_EQ(B::cell_fault(c.e, c.a), c.fault);
  }
  EXPECT_EQ(B::cell_fault(std::array<double, 3>{5, 5, 2000}, std::array<double, 3>{90, 90, 90}, 1000.0),
            "cell edge 2000 is not a length between 0.1 and 1000 A");
  EXPECT_NEAR(B::angle_determinant(90, 90, 120), 0.75, 1e-12);
}

TEST(Bounds, WavelengthIsZeroOrBetweenAHundredthAndAHundredAngstrom) {
  namespace B = brtl::bounds;
  const double inf = std::numeric_limits<double>::infinity();
  for (double ok : {0.0, 0.01, 0.71073, 1.5406, 100.0}) {
    SCOPED_TRACE(ok);
    EXPECT_TRUE(B::wavelength_ok(ok));
    EXPECT_EQ(B::wavelength_fault(ok), "");
  }
  for (double bad : {std::nan(""), inf, -inf, -1.0, -0.0001, 0.005, 150.0, 1e30}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(B::wavelength_ok(bad));
  }
  EXPECT_EQ(B::wavelength_fault(150.0), "wavelength 150 is not 0 or between 0.01 and 100 A");
  EXPECT_EQ(B::wavelength_fault(std::nan("")), "wavelength nan is not 0 or between 0.01 and 100 A");
}

// A value read into a float meets each bound as a float holds it: the text
// of the bound itself passes (0.01 and 8 pi^2 100 have floats beyond their
// doubles), the next float outward does not, and doubles keep the exact
// bound.
TEST(Bounds, FloatsReadAtTheEdgeOfABoundPass) {
  namespace B = brtl::bounds;
  struct Case {
    const char* what;
    double bound;
    bool upper;
    bool (*float_check)(float);
    bool (*double_check)(double);
  };
  const Case cases[] = {
      {"min wavelength", B::min_wavelength, false, [](float x) { return B::wavelength_ok(x); },
       [](double x) { return B::wavelength_ok(x); }},
      {"max wavelength", B::max_wavelength, true, [](float x) { return B::wavelength_ok(x); },
       [](double x) { return B::wavelength_ok(x); }},
      {"min cell edge", B::min_cell_edge, false, [](float x) { return B::cell_edge_ok(x); },
       [](double x) { return B::cell_edge_ok(x); }},
      {"max cell edge", B::max_cell_edge, true, [](float x) { return B::cell_edge_ok(x); },
       [](double x) { return B::cell_edge_ok(x); }},
      {"max coordinate", B::max_coordinate, true, [](float x) { return B::coordinate_ok(x); },
       [](double x) { return B::coordinate_ok(x); }},
      {"max B", B::max_b_iso, true, [](float x) { return B::within(x, -B::max_b_iso, B::max_b_iso); },
       [](double x) { return B::within(x, -B::max_b_iso, B::max_b_iso); }},
      {"min B", -B::max_b_iso, false, [](float x) { return B::within(x, -B::max_b_iso, B::max_b_iso); },
       [](double x) { return B::within(x, -B::max_b_iso, B::max_b_iso); }},
      {"max U", B::max_u_iso, true, [](float x) { return B::within(x, -B::max_u_iso, B::max_u_iso); },
       [](double x) { return B::within(x, -B::max_u_iso, B::max_u_iso); }},
      {"max stl", B::max_stl, true, [](float x) { return B::within(x, 0.0, B::max_stl); },
       [](double x) { return B::within(x, 0.0, B::max_stl); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", c.bound);
    const float f = std::strtof(text, nullptr);
    EXPECT_TRUE(c.float_check(f)) << text;
    const float outward = std::nextafter(f, c.upper ? INFINITY : -INFINITY);
    EXPECT_FALSE(c.float_check(outward)) << outward;
    EXPECT_TRUE(c.double_check(c.bound));
    EXPECT_FALSE(c.double_check(std::nextafter(c.bound, c.upper ? inf : -inf)));
  }
  EXPECT_EQ(B::wavelength_fault(0.01f), "");
  EXPECT_EQ(B::wavelength_fault(0.0099f), "wavelength 0.0099 is not 0 or between 0.01 and 100 A");
  EXPECT_EQ(B::cell_fault(std::array<float, 3>{0.1f, 1e4f, 5.0f}, std::array<float, 3>{90.0f, 90.0f, 90.0f}), "");
  // Not finite stays refused, whatever the precision.
  EXPECT_FALSE(B::within(std::numeric_limits<float>::quiet_NaN(), -1e300, 1e300));
  EXPECT_FALSE(B::within(std::numeric_limits<float>::infinity(), -1e300, 1e300));
  EXPECT_TRUE(B::within(3.0e38f, -1e300, 1e300));
}

// The texts of the reading rules: the word holding a tab, shown with its
// tabs named, and a line with more numbers than its keyword takes.
TEST(Bounds, TabAndExtraNumberTexts) {
  namespace B = brtl::bounds;
  struct Case {
    const char* text;
    const char* word;
  };
  for (const Case& c : {Case{"rgnr\t166", "rgnr\t166"}, Case{"cell 5\t5 5", "5\t5"}, Case{"a b\t", "b\t"},
                        Case{"\tatom x", "\tatom"}, Case{"no tab here", ""}, Case{"", ""}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(B::word_with_tab(c.text), c.word);
  }
  // A line read by column: a tab before its last field (within the columns
  // read) moves the fields after it; one after its last field moves none.
  struct Columns {
    const char* line;
    std::size_t columns;
    const char* word;
  };
  for (const Columns& c :
       {Columns{"   1   2\t3", std::string_view::npos, "2\t3"}, Columns{"   1   2   3\t", std::string_view::npos, ""},
        Columns{"   1   2   3 \t \r", std::string_view::npos, ""}, Columns{"\t1   2", std::string_view::npos, "\t1"},
        Columns{"   1   2   3\tx", 12, ""}, Columns{"   1\t  2   3", 12, "1\t"}, Columns{" \t ", std::string_view::npos, ""},
        Columns{"  10.000\t4.0", std::string_view::npos, "10.000\t4.0"}}) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(B::column_tab(c.line, c.columns), c.word);
  }
  EXPECT_EQ(B::column_tab(std::string(30, 'x') + "\t" + std::string(30, 'y') + " 1").size(), 40u);
  EXPECT_EQ(B::tab_refusal("x.cel", 3, "rgnr\t166"),
            "file x.cel, line 3: a tab in 'rgnr<TAB>166' (a tab does not separate words here)");
  EXPECT_EQ(B::extra_numbers("x.qbf", 4, "CELL", 6, " 90 "), "file x.qbf, line 4: CELL takes 6 numbers; ignored: 90");
  EXPECT_EQ(B::extra_numbers("x.qbf", 9, "WAVE", 1, "5"), "file x.qbf, line 9: WAVE takes 1 number; ignored: 5");
}

// A number written with a decimal comma: named where a read of a fixed
// count of values would shift the others (the line holds more numbers than
// the read takes), not where two values are written "10,20"; extra numbers
// and damaged bytes shown as written.
TEST(Bounds, DecimalCommaGluedWordsAndShownWords) {
  namespace B = brtl::bounds;
  struct Case {
    const char* text;
    int count;
    const char* word;
  };
  for (const Case& c : {Case{"1,540600 1.540600 1.0", 1, "1,540600"}, Case{"5,593 5 5 90 90 90", 6, "5,593"},
                        Case{"10,20", 2, ""}, Case{"10,5 20,5", 2, "10,5"}, Case{"1.5 2,5", 1, ""},
                        Case{"0.5abc 2", 2, "0.5abc"}, Case{"1.0,2.0,3.0", 3, ""}, Case{"1 2 3", 3, ""},
                        Case{"-0,25 1", 1, "-0,25"}, Case{"x,y,z 1", 1, ""}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(B::glued_word(c.text, c.count), c.word);
  }
  for (const char* w : {"5,593", "-0,25", "+1,5"}) EXPECT_TRUE(brtl::decimal_comma(w)) << w;
  for (const char* w : {"1,2,3", "1.5,2", ",5", "5,", "x,1", "1,5e3", ""}) EXPECT_FALSE(brtl::decimal_comma(w)) << w;
  EXPECT_EQ(B::numbers_after("1,1837   0,013141   0,000500   0,013010", 4), "0,000500   0,013010");
  EXPECT_EQ(B::numbers_after("1 2 3 ! a comment", 3), "");
  EXPECT_EQ(B::shown_word(std::string("C\0\t\xe9", 4)), "C<NUL><TAB><0xE9>");
  EXPECT_EQ(B::decimal_comma_word("1 0 0\t-0,25 2,5"), "-0,25");
  EXPECT_EQ(B::decimal_comma_word("1.0,2.0,3.0 1,2,3 x,1"), "");
  EXPECT_EQ(B::decimal_comma_among("19,9143\t31\r"), "19,9143");
  EXPECT_EQ(B::decimal_comma_among(" 20,593\r"), "");
  EXPECT_EQ(B::decimal_comma_told("5,593"), "5,593 is not a number here: it has a decimal comma (the decimal mark is a "
                                            "point, values are separated by blanks)");
}

// A dialog field of numbers that does not read is refused with its text and
// the first spoilt word's reason; a field of numbers only is left to its
// caller's count.
TEST(Bounds, AFieldRefusalNamesTheFieldItsTextAndTheCharacter) {
  struct Case {
    const char* caption;
    const char* text;
    const char* told;
  };
  const Case cases[] = {
      {"Wavelength:", " 0,71073 ",
       "Wavelength: '0,71073' does not read: 0,71073 is not a number here: it has a decimal comma (the decimal mark "
       "is a point, values are separated by blanks)"},
      {"Wavelength:", "l.54056", "Wavelength: 'l.54056' does not read: a letter l for a one in the number 'l.54056'"},
      {"Cell Parameters:", "5 6 7 90 100\u00a090",
       "Cell Parameters: '5 6 7 90 100<U+00A0>90' does not read: a pasted character U+00A0 (no-break space) in the "
       "numbers '100<U+00A0>90'"},
      {"x", "0.5 \u22120.25 0", "x '0.5 \u22120.25 0' does not read: a pasted character U+2212 (minus sign) in the number "
                                "'\u22120.25'"},
      {"Scale Factor:", "2.5x", "Scale Factor: '2.5x' does not read: '2.5x' is no number"},
      {"Scale Factor:", "2.5\t1e3 -4D2", ""},
      {"Cell axes:", "4 5 x", ""},  // no number spoilt: the caller's own message
      {"x", "nan 0 0", ""},
      {"K-vector:", "0 0 0,5",
       "K-vector: '0 0 0,5' does not read: 0,5 is not a number here: it has a decimal comma (the decimal mark is a "
       "point, values are separated by blanks)"},
      {"K-vector:", "0.5,0.5,0", ""},  // commas between numbers part them: the caller's count
      {"K-vector:", "   ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(brtl::bounds::field_refusal(c.caption, c.text), c.told) << c.text;
}

// Characters pasted into numbers from documents and spreadsheets: every
// number reader refuses the word (no zero, no value of the next field, no
// shorter list), and the one reason told names the character.
TEST(Bounds, CharactersPastedIntoNumbersAreRefusedAndNamed) {
  namespace B = brtl::bounds;
  struct Case {
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      {"\u22120.23772 0.5", "a pasted character U+2212 (minus sign) in the number '\u22120.23772'"},
      {"1.0 \u20130.5", "a pasted character U+2013 (en dash) in the number '\u20130.5'"},
      {"\xc2\xad" "0.23772", "a pasted character U+00AD (soft hyphen) in the number '<U+00AD>0.23772'"},
      {"\xad" "0.23772", "a pasted character U+00AD (soft hyphen) in the number '<0xAD>0.23772'"},
      {"\x96" "0.5", "a pasted character U+2013 (en dash) in the number '<0x96>0.5'"},
      {"19.9143\u00a031", "a pasted character U+00A0 (no-break space) in the numbers '19.9143<U+00A0>31'"},
      {"1\u2009234.5", "a pasted character U+2009 (thin space) in the numbers '1<U+2009>234.5'"},
      {"1.5406\u00c5", "a pasted character U+00C5 (letter A with ring) in the number '1.5406\u00c5'"},
      {"1.5406 \u00c5", "a pasted character U+00C5 (letter A with ring) after the number '1.5406'"},
      {"90.0\u00b0 90", "a pasted character U+00B0 (degree sign) in the number '90.0\u00b0'"},
      {"90 \xb0", "a pasted character U+00B0 (degree sign) after the number '90'"},
      {"1.0 O.50000", "a letter O for a zero in the number 'O.50000'"},
      {"19.9143 O31", "a letter O for a zero in the number 'O31'"},
      {"0.l5", "a letter l for a one in the number '0.l5'"},
      {"1.5e-O3", "a letter O for a zero in the number '1.5e-O3'"},
      // No number at all, or numbers as written: nothing pasted.
      {"abc O l - \u2212 \u00c5", ""},
      {"1.0 -0.5 1e5 2D3", ""},
      {"Cl1 Ox 15abc 1.5abc \u22121.5x", ""},
      {"T = 25 \u00b0C", ""},
      {"\u00c5 1.5", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(B::pasted_in_number(c.text), c.why);
    if (*c.why == '\0') continue;
    // Each reader refuses the text: none gives a zero or the next value.
    float v[3] = {7, 7, 7};
    int n = -1;
    EXPECT_TRUE(brtl::fmt::read_refused(brtl::fmt::read_list(c.text, {std::span<float>(v)}, &n)));
    EXPECT_NE(B::glued_word(c.text, 3), "");
    EXPECT_NE(BRTL_String_Utilities::number_refusal(c.text).find(c.why), std::string::npos);
  }
  // A field read by its columns refuses the characters within it.
  float x = 7, y = 7;
  for (const char* line : {"\u22120.2377  0.5000", "O.500000  0.5000", "19.9143\u00a031 1.0"})
    EXPECT_EQ(brtl::fmt::read(line, "(2F10.4)", {x, y}), brtl::fmt::read_bad_value) << line;
  EXPECT_EQ(x, 7.0f);
}

// A space that is no blank, pasted into a name where a blank was meant, is
// found in UTF-8 and as the Windows-1252 byte, and named by its code; the
// other characters past ASCII are none.
TEST(Bounds, SpacesPastedIntoANameAreFoundAndNamed) {
  namespace B = brtl::bounds;
  const struct {
    const char* word;
    std::size_t at;
    const char* told;
  } cases[] = {
      {"_cell_length_a\u00A04.5937(2)", 14,
       "a pasted character U+00A0 (no-break space) in the data name '_cell_length_a<U+00A0>4.5937(2)' (a name ends "
       "at a blank)"},
      {"_cell_length_a\xA0" "4.5937", 14,
       "a pasted character U+00A0 (no-break space) in the data name '_cell_length_a<0xA0>4.5937' (a name ends at a "
       "blank)"},
      {"_z\u2009", 2, "a pasted character U+2009 (thin space) in the data name '_z<U+2009>' (a name ends at a blank)"},
      {"\u3000_z", 0,
       "a pasted character U+3000 (ideographic space) in the data name '<U+3000>_z' (a name ends at a blank)"},
      {"_a\u00e9\u2002" "1", 4,
       "a pasted character U+2002 (en space) in the data name '_a\u00e9<U+2002>1' (a name ends at a blank)"},
      {"_a\u202F" "1", 2, "a pasted character U+202F (narrow no-break space) in the data name '_a<U+202F>1' (a name "
                          "ends at a blank)"},
      // No such space: plain, a letter, a minus sign, a soft hyphen, a
      // zero-width character, a byte of no character.
      {"_cell_length_a", std::string_view::npos, ""},
      {"_caf\u00e9_\u2212\u00AD\u200B\u00C5", std::string_view::npos, ""},
      {"_a\xE9\xFF", std::string_view::npos, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(B::pasted_blank(c.word), c.at);
    EXPECT_EQ(B::pasted_blank_told(c.word, "the data name"), c.told);
  }
}

// A refused word is shown with its characters: UTF-8 text as it reads,
// what shows nothing by its code, a byte of no character by its value; a
// text about bytes shows every byte.
TEST(Bounds, ARefusedWordIsShownWithItsCharacters) {
  namespace B = brtl::bounds;
  EXPECT_EQ(B::shown_word("\u22120.5"), "\u22120.5");
  EXPECT_EQ(B::shown_word("1.5\u00c5 \u00e9t\u00e9"), "1.5\u00c5 \u00e9t\u00e9");
  EXPECT_EQ(B::shown_word("\xef\xbb\xbf" "CELL"), "<U+FEFF>CELL");
  EXPECT_EQ(B::shown_word("1\u00a02\xc2\x85"), "1<U+00A0>2<U+0085>");
  EXPECT_EQ(B::shown_word("TW\xe9\xffIN\x01"), "TW<0xE9><0xFF>IN<0x01>");
  EXPECT_EQ(B::shown_word("\xe2\x88"), "<0xE2><0x88>");  // a character cut short
  EXPECT_EQ(B::shown_bytes("TW\xc3\xa9IN\t"), "TW<0xC3><0xA9>IN<TAB>");
}
