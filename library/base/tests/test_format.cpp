#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <cmath>
#include <filesystem>
#include <unistd.h>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "brtl_format.h"
#include "brtl_text.h"
#include "brtl_units.h"

namespace f = brtl::fmt;

namespace {

struct OutCase {
  const char* fmt;
  std::vector<f::Arg> args;
  std::vector<std::string> records;
};

// Expected records as a Fortran 2008 compiler writes them for the same
// format and items (single-precision items are the float literals).
const std::vector<OutCase>& output_cases() {
  static const std::vector<OutCase> cases = {
    {"(f5.2)", {double(0.125)}, {" 0.12"}},
    {"(f5.2)", {double(0.375)}, {" 0.38"}},
    {"(f3.0)", {double(2.5)}, {" 2."}},
    {"(f5.2)", {double(-0.001)}, {"-0.00"}},
    {"(f4.2)", {double(-0.001)}, {"-.00"}},
    {"(f5.2)", {double(-0.0)}, {"-0.00"}},
    {"(f4.2)", {double(0.5)}, {"0.50"}},
    {"(f3.2)", {double(0.5)}, {".50"}},
    {"(f4.2)", {double(-0.5)}, {"-.50"}},
    {"(f3.2)", {double(-0.5)}, {"***"}},
    {"(f8.3)", {double(2.0005)}, {"   2.001"}},
    {"(f8.3)", {double(1234.5678)}, {"1234.568"}},
    {"(f7.3)", {double(1234.5678)}, {"*******"}},
    {"(f0.3)", {double(1234.5678)}, {"1234.568"}},
    {"(f10.0)", {double(1234.5678)}, {"     1235."}},
    {"(f6.2)", {double(-99.999)}, {"******"}},
    {"(f7.2)", {double(-99.999)}, {"-100.00"}},
    {"(f10.3)", {double(1.0e10)}, {"**********"}},
    {"(f15.1)", {double(1.0e10)}, {"  10000000000.0"}},
    {"(f5.2)", {double(0.0)}, {" 0.00"}},
    {"(f0.3)", {double(0.0)}, {".000"}},
    {"(f2.0)", {double(0.0)}, {"0."}},
    {"(f1.0)", {double(0.4)}, {"*"}},
    {"(f2.0)", {double(0.4)}, {"0."}},
    {"(f2.0)", {double(-0.4)}, {"**"}},
    {"(f3.0)", {double(-0.4)}, {"-0."}},
    {"(f0.3)", {double(-0.14159)}, {"-.142"}},
    {"(f20.15)", {0.1f}, {"   0.100000001490116"}},
    {"(e14.6)", {0.1f}, {"  0.100000E+00"}},
    {"(g14.6)", {0.1f}, {"  0.100000    "}},
    {"(f20.15)", {2.0005f}, {"   2.000499963760376"}},
    {"(e14.6)", {2.0005f}, {"  0.200050E+01"}},
    {"(g14.6)", {2.0005f}, {"   2.00050    "}},
    {"(f20.15)", {1.0e-40f}, {"   0.000000000000000"}},
    {"(e14.6)", {1.0e-40f}, {"  0.999995E-40"}},
    {"(g14.6)", {1.0e-40f}, {"  0.999995E-40"}},
    {"(f20.15)", {-7.25f}, {"  -7.250000000000000"}},
    {"(e14.6)", {-7.25f}, {" -0.725000E+01"}},
    {"(g14.6)", {-7.25f}, {"  -7.25000    "}},
    {"(e10.4)", {double(1.234)}, {"0.1234E+01"}},
    {"(e12.4e3)", {double(1.234)}, {" 0.1234E+001"}},
    {"(es12.4)", {double(1.234)}, {"  1.2340E+00"}},
    {"(en12.4)", {double(1.234)}, {"  1.2340E+00"}},
    {"(1pe12.4)", {double(1.234)}, {"  1.2340E+00"}},
    {"(e10.4)", {double(-1.234)}, {"-.1234E+01"}},
    {"(e12.4e3)", {double(-1.234)}, {"-0.1234E+001"}},
    {"(es12.4)", {double(-1.234)}, {" -1.2340E+00"}},
    {"(en12.4)", {double(-1.234)}, {" -1.2340E+00"}},
    {"(1pe12.4)", {double(-1.234)}, {" -1.2340E+00"}},
    {"(e10.4)", {double(1.0e100)}, {"0.1000+101"}},
    {"(e12.4e3)", {double(1.0e100)}, {" 0.1000E+101"}},
    {"(es12.4)", {double(1.0e100)}, {"  1.0000+100"}},
    {"(en12.4)", {double(1.0e100)}, {" 10.0000E+99"}},
    {"(1pe12.4)", {double(1.0e100)}, {"  1.0000+100"}},
    {"(e10.4)", {double(1.0e-100)}, {"0.1000E-99"}},
    {"(e12.4e3)", {double(1.0e-100)}, {" 0.1000E-099"}},
    {"(es12.4)", {double(1.0e-100)}, {"  1.0000-100"}},
    {"(en12.4)", {double(1.0e-100)}, {"100.0000-102"}},
    {"(1pe12.4)", {double(1.0e-100)}, {"  1.0000-100"}},
    {"(e10.4)", {double(-0.0)}, {"-.0000E+00"}},
    {"(e12.4e3)", {double(-0.0)}, {"-0.0000E+000"}},
    {"(es12.4)", {double(-0.0)}, {" -0.0000E+00"}},
    {"(en12.4)", {double(-0.0)}, {" -0.0000E+00"}},
    {"(1pe12.4)", {double(-0.0)}, {" -0.0000E+00"}},
    {"(e10.4)", {double(0.99996)}, {"0.1000E+01"}},
    {"(e12.4e3)", {double(0.99996)}, {" 0.1000E+001"}},
    {"(es12.4)", {double(0.99996)}, {"  9.9996E-01"}},
    {"(en12.4)", {double(0.99996)}, {"999.9600E-03"}},
    {"(1pe12.4)", {double(0.99996)}, {"  9.9996E-01"}},
    {"(e10.4)", {double(2.2250738585072014e-308)}, {"0.2225-307"}},
    {"(e12.4e3)", {double(2.2250738585072014e-308)}, {" 0.2225E-307"}},
    {"(es12.4)", {double(2.2250738585072014e-308)}, {"  2.2251-308"}},
    {"(en12.4)", {double(2.2250738585072014e-308)}, {" 22.2507-309"}},
    {"(1pe12.4)", {double(2.2250738585072014e-308)}, {"  2.2251-308"}},
    {"(e9.4)", {double(1.234)}, {".1234E+01"}},
    {"(-1pe12.4)", {double(1.234)}, {"  0.0123E+02"}},
    {"(2pe12.4)", {double(1.234)}, {"  12.340E-01"}},
    {"(d12.4)", {double(1.234)}, {"  0.1234D+01"}},
    {"(e10.3e1)", {double(1.0e10)}, {"**********"}},
    {"(es10.3e1)", {double(1.0e9)}, {"  1.000E+9"}},
    {"(en12.1)", {double(999.96)}, {"     1.0E+03"}},
    {"(en12.4)", {double(9.99996)}, {" 10.0000E+00"}},
    {"(en12.4)", {double(0.0012345)}, {"  1.2345E-03"}},
    {"(g12.4)", {double(0.0)}, {"   0.000    "}},
    {"(g10.2)", {double(0.0)}, {"   0.0    "}},
    {"(g12.4)", {double(1.0)}, {"   1.000    "}},
    {"(g10.2)", {double(1.0)}, {"   1.0    "}},
    {"(g12.4)", {double(12345.0)}, {"  0.1234E+05"}},
    {"(g10.2)", {double(12345.0)}, {"  0.12E+05"}},
    {"(g12.4)", {double(0.09999)}, {"  0.9999E-01"}},
    {"(g10.2)", {double(0.09999)}, {"  0.10    "}},
    {"(g12.4)", {double(0.099999)}, {"  0.1000    "}},
    {"(g10.2)", {double(0.099999)}, {"  0.10    "}},
    {"(g12.4)", {double(9999.5)}, {"  0.1000E+05"}},
    {"(g10.2)", {double(9999.5)}, {"  0.10E+05"}},
    {"(g12.4)", {double(9999.4)}, {"   9999.    "}},
    {"(g10.2)", {double(9999.4)}, {"  0.10E+05"}},
    {"(g12.4)", {double(-0.001)}, {" -0.1000E-02"}},
    {"(g10.2)", {double(-0.001)}, {" -0.10E-02"}},
    {"(g12.4)", {double(0.05)}, {"  0.5000E-01"}},
    {"(g10.2)", {double(0.05)}, {"  0.50E-01"}},
    {"(g12.4)", {double(99.5)}, {"   99.50    "}},
    {"(g10.2)", {double(99.5)}, {"  0.10E+03"}},
    {"(g12.4)", {double(0.0995)}, {"  0.9950E-01"}},
    {"(g10.2)", {double(0.0995)}, {"  0.10    "}},
    {"(g12.4)", {double(1234567.7)}, {"  0.1235E+07"}},
    {"(g10.2)", {double(1234567.7)}, {"  0.12E+07"}},
    {"(g12.4e3)", {double(1.5)}, {"  1.500     "}},
    {"(g5.4)", {double(1.5)}, {"*****"}},
    {"(1pg12.4)", {double(1234.5)}, {"   1234.    "}},
    {"(1pg12.4)", {double(12345.5)}, {"  1.2346E+04"}},
    {"(g10.3)", {double(-0.0)}, {" -0.00    "}},
    {"(i5.3)", {int(7)}, {"  007"}},
    {"(i3.0)", {int(7)}, {"  7"}},
    {"(i0)", {int(7)}, {"7"}},
    {"(i11)", {int(7)}, {"          7"}},
    {"(i5.3)", {int(-7)}, {" -007"}},
    {"(i3.0)", {int(-7)}, {" -7"}},
    {"(i0)", {int(-7)}, {"-7"}},
    {"(i11)", {int(-7)}, {"         -7"}},
    {"(i5.3)", {int(0)}, {"  000"}},
    {"(i3.0)", {int(0)}, {"   "}},
    {"(i0)", {int(0)}, {"0"}},
    {"(i11)", {int(0)}, {"          0"}},
    {"(i5.3)", {int(100)}, {"  100"}},
    {"(i3.0)", {int(100)}, {"100"}},
    {"(i0)", {int(100)}, {"100"}},
    {"(i11)", {int(100)}, {"        100"}},
    {"(i5.3)", {int(2147483647)}, {"*****"}},
    {"(i3.0)", {int(2147483647)}, {"***"}},
    {"(i0)", {int(2147483647)}, {"2147483647"}},
    {"(i11)", {int(2147483647)}, {" 2147483647"}},
    {"(i5.3)", {int(-2147483647-1)}, {"*****"}},
    {"(i3.0)", {int(-2147483647-1)}, {"***"}},
    {"(i0)", {int(-2147483647-1)}, {"-2147483648"}},
    {"(i11)", {int(-2147483647-1)}, {"-2147483648"}},
    {"(i1)", {int(-1)}, {"*"}},
    {"(i2)", {int(-1)}, {"-1"}},
    {"(sp,i5)", {int(5)}, {"   +5"}},
    {"(g8.2)", {int(5)}, {"       5"}},
    {"(f2.2)", {std::numeric_limits<double>::infinity()}, {"**"}},
    {"(f2.2)", {-std::numeric_limits<double>::infinity()}, {"**"}},
    {"(f2.2)", {std::numeric_limits<double>::quiet_NaN()}, {"**"}},
    {"(sp,f2.2)", {std::numeric_limits<double>::infinity()}, {"**"}},
    {"(f3.2)", {std::numeric_limits<double>::infinity()}, {"Inf"}},
    {"(f3.2)", {-std::numeric_limits<double>::infinity()}, {"***"}},
    {"(f3.2)", {std::numeric_limits<double>::quiet_NaN()}, {"NaN"}},
    {"(sp,f3.2)", {std::numeric_limits<double>::infinity()}, {"Inf"}},
    {"(f4.2)", {std::numeric_limits<double>::infinity()}, {" Inf"}},
    {"(f4.2)", {-std::numeric_limits<double>::infinity()}, {"-Inf"}},
    {"(f4.2)", {std::numeric_limits<double>::quiet_NaN()}, {" NaN"}},
    {"(sp,f4.2)", {std::numeric_limits<double>::infinity()}, {"+Inf"}},
    {"(f8.2)", {std::numeric_limits<double>::infinity()}, {"Infinity"}},
    {"(f8.2)", {-std::numeric_limits<double>::infinity()}, {"    -Inf"}},
    {"(f8.2)", {std::numeric_limits<double>::quiet_NaN()}, {"     NaN"}},
    {"(sp,f8.2)", {std::numeric_limits<double>::infinity()}, {"    +Inf"}},
    {"(f9.2)", {std::numeric_limits<double>::infinity()}, {" Infinity"}},
    {"(f9.2)", {-std::numeric_limits<double>::infinity()}, {"-Infinity"}},
    {"(f9.2)", {std::numeric_limits<double>::quiet_NaN()}, {"      NaN"}},
    {"(sp,f9.2)", {std::numeric_limits<double>::infinity()}, {"+Infinity"}},
    {"(e10.3)", {std::numeric_limits<double>::quiet_NaN()}, {"       NaN"}},
    {"(g10.3)", {-std::numeric_limits<double>::infinity()}, {" -Infinity"}},
    {"(l3)", {true}, {"  T"}},
    {"(l1,l2)", {false, true}, {"F T"}},
    {"(g8.2)", {false}, {"       F"}},
    {"(a3)", {"abcdef"}, {"abc"}},
    {"(a8)", {"abc"}, {"     abc"}},
    {"(a)", {""}, {""}},
    {"(g8.2)", {"ab"}, {"      ab"}},
    {"(\"[\",a,3x,\"]\")", {"ab"}, {"[ab   ]"}},
    {"(a,3x)", {"ab"}, {"ab"}},
    {"(a,t10,a,tl3,a)", {"ab", "cd", "X"}, {"ab      Xcd"}},
    {"(a,tr3,a,t2,a)", {"xyz", "q", "W"}, {"xWz   q"}},
    {"(tl5,a)", {"xyz"}, {"xyz"}},
    {"(a,t30)", {"xyz"}, {"xyz"}},
    {"(t5,a,t2,a)", {"ab", "c"}, {" c  ab"}},
    {"(2(1x,f8.3))", {1.0f, 2.0f, 3.0f}, {"    1.000    2.000", "    3.000"}},
    {"(a,2(1x,i3),/,\"z\")", {"q", int(1), int(2), int(3), int(4), int(5)}, {"q   1   2", "z", "   3   4", "z", "   5"}},
    {"(\"lit\",i3,\"after\")", {int(1)}, {"lit  1after"}},
    {"(\"lit\",i3,\"after\")", {int(1), int(2)}, {"lit  1after", "lit  2after"}},
    {"(3i3)", {int(1), int(2), int(3), int(4)}, {"  1  2  3", "  4"}},
    {"(\"a\",2(\"b\",i2),\"c\")", {int(1), int(2), int(3)}, {"ab 1b 2c", "b 3b"}},
    {"(i3,:,\"x\",i3)", {int(1)}, {"  1"}},
    {"(i3,\"x\",i3)", {}, {""}},
    {"(2/,\"a\",3/)", {}, {"", "", "a", "", "", ""}},
    {"(\"a\"/\"b\")", {}, {"a", "b"}},
    {"(f8.3,/)", {double(1.0)}, {"   1.000", ""}},
    {"(\"It''s\",1x,\"say \"\"hi\"\"\")", {}, {"It''s say \"hi\""}},
    {"(1x,2(i2,1x),f6.2,2(a2))", {int(1), int(2), double(3.5), "ab", "cd", "gh", "ij", "ef"}, {"  1  2   3.50abcd", "ghij", "ef"}},
    {"(i3,2(i2,2(i1)))", {int(1), int(2), int(3), int(4), int(5), int(6), int(7), int(8), int(9)}, {"  1 234 567", " 89"}},
    {"(1p,e12.4,f10.3,0p,f10.3)", {double(1234.5), double(2.5), double(2.5)}, {"  1.2345E+03    25.000     2.500"}},
    {"(sp,f8.3,i4,ss,f8.3,s,i3)", {double(1.5), int(3), double(1.5), int(4)}, {"  +1.500  +3   1.500  4"}},
    {"(3F8.3)", {double(1.0), double(-2.0)}, {"   1.000  -2.000"}},
    {"(5HHello,i2)", {int(3)}, {"Hello 3"}},
    {"(A4, I3)", {"ab", int(12)}, {"  ab 12"}},
    {"(g10.3)", {int(-42)}, {"       -42"}},
  };
  return cases;
}

}  // namespace

TEST(FormatOutput, TableOfCases) {
  for (const OutCase& c : output_cases()) {
    EXPECT_EQ(f::format(c.fmt, c.args), c.records) << "format " << c.fmt;
  }
}

TEST(FormatOutput, ArraysAndFixedTextsAreItems) {
  std::array<double, 3> v{1.5, -2.25, 3.0};
  std::array<int, 2> n{4, 5};
  brtl::FString<6> name = "Fe1";
  EXPECT_EQ(f::format("(a6,'|',2i2,3f6.2)", {name, std::span<const int>(n), std::span<const double>(v)}),
            std::vector<std::string>{"Fe1   | 4 5  1.50 -2.25  3.00"});
  std::array<float, 2> s{0.1f, 0.2f};
  EXPECT_EQ(f::format_line("(f12.10)", {std::span<const float>(s)}), "0.1000000015\n0.2000000030");
}

TEST(FormatOutput, MixedKindsAreNotUndefined) {
  // An integer under f is written as a real; a wrong kind under i, a or l
  // fills the field with asterisks instead of printing garbage.
  EXPECT_EQ(f::format_line("(f6.2)", {3}), "  3.00");
  EXPECT_EQ(f::format_line("(i4,a3,l2)", {1.5, 7, "x"}), "*********");
}

TEST(FormatOutput, EditHelpers) {
  EXPECT_EQ(f::edit_i(-42, 5), "  -42");
  EXPECT_EQ(f::edit_i(3, 5, 3), "  003");
  EXPECT_EQ(f::edit_i(123456, 5), "*****");
  EXPECT_EQ(f::edit_f(0.5, 3, 2), ".50");
  EXPECT_EQ(f::edit_f(-0.001, 5, 2), "-0.00");
  // A value that reads as zero with d decimals loses its sign, no other.
  EXPECT_EQ(f::edit_f(f::unsigned_zero(-0.001, 2), 5, 2), " 0.00");
  EXPECT_EQ(f::edit_f(f::unsigned_zero(-0.0, 6), 10, 6), "  0.000000");
  EXPECT_EQ(f::edit_f(f::unsigned_zero(-0.005, 2), 5, 2), "-0.01");
  EXPECT_EQ(f::edit_f(f::unsigned_zero(-0.0049, 2), 5, 2), " 0.00");
  EXPECT_EQ(f::unsigned_zero(-2.5, 0), -2.5);
  EXPECT_EQ(f::edit_e(1.0e100, 12, 4), "  0.1000+101");     // plain e w.d
  EXPECT_EQ(f::edit_e(1.0e100, 12, 4, 3), " 0.1000E+101");  // e w.dE3
  EXPECT_EQ(f::edit_g(9999.4, 12, 4), "   9999.    ");
  EXPECT_EQ(f::edit_g(1.5, 12, 4, 3), "  1.500     ");
  EXPECT_EQ(f::edit_g(1.5, 0, 4), "1.500");  // g0.4
  EXPECT_EQ(f::edit_g(1.0e300, 0, 0), "0.10000000000000001E+301");  // g0
}

// Integer and fixed fields: signs, a leading zero that gives way, ties to
// even on exact values, zero widths and fields too narrow.
TEST(FormatOutput, IntegerAndFixedFieldEdges) {
  struct IntCase {
    long long v;
    int w, m;
    const char* want;
  };
  for (const IntCase& c : std::initializer_list<IntCase>{{0, 4, -1, "   0"},
                                                         {-7, 4, -1, "  -7"},
                                                         {-1000, 4, -1, "****"},
                                                         {9999, 4, -1, "9999"},
                                                         {5, 0, -1, "5"},
                                                         {-12, 6, 4, " -0012"},
                                                         {0, 3, 0, "   "},
                                                         {std::numeric_limits<long long>::min(), 0, -1,
                                                          "-9223372036854775808"}})
    EXPECT_EQ(f::edit_i(c.v, c.w, c.m), c.want) << c.v << " i" << c.w << "." << c.m;
  struct FixCase {
    double v;
    int w, d;
    const char* want;
  };
  for (const FixCase& c : std::initializer_list<FixCase>{{1.5, 8, 2, "    1.50"},
                                                         {-0.25, 5, 2, "-0.25"},
                                                         {-0.25, 4, 2, "-.25"},
                                                         {0.25, 3, 2, ".25"},
                                                         {0.25, 6, 2, "  0.25"},
                                                         {-0.0, 5, 2, "-0.00"},
                                                         {0.125, 5, 2, " 0.12"},
                                                         {0.375, 5, 2, " 0.38"},
                                                         {2.5, 3, 0, " 2."},
                                                         {3.5, 3, 0, " 4."},
                                                         {123456.0, 8, 2, "********"},
                                                         {99999.99f, 8, 2, "99999.99"},
                                                         {-1234.5, 8, 2, "-1234.50"},
                                                         {-12345.5, 8, 2, "********"}})
    EXPECT_EQ(f::edit_f(c.v, c.w, c.d), c.want) << c.v << " f" << c.w << "." << c.d;
}

// A record built field by field is the record of the format with the same
// descriptors, at the edges of the field editing too (stars, a leading zero
// that gives way, negative zero, values beyond the exact fast path, nan and
// infinity, blanks of x only before a field).
TEST(FormatOutput, RecordBuiltByFieldsIsTheFormatsRecord) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Field {
    char code;  // i, f, a, x
    double v;
    int w, d;
    const char* text;
  };
  const std::vector<std::vector<Field>> cases = {
      {{'i', 12, 8, 0, ""}, {'i', -3, 4, 0, ""}, {'i', 0, 4, 0, ""}, {'i', 10000, 4, 0, ""}, {'x', 0, 18, 0, ""},
       {'f', 123.4567f, 12, 3, ""}, {'f', -0.0004, 12, 3, ""}, {'i', 0, 12, 0, ""}, {'f', 12.34567f, 10, 4, ""}},
      {{'a', 0, 0, 0, "   =>   "}, {'i', -1, 4, 0, ""}, {'f', 0.25, 3, 2, ""}, {'f', -0.25, 4, 2, ""},
       {'f', 1e300, 12, 3, ""}, {'f', 123456789.125, 16, 3, ""}, {'f', nan, 12, 3, ""}, {'f', -inf, 12, 3, ""},
       {'a', 0, 0, 0, " <- Dubious reflection"}},
      {{'f', 2.5, 3, 0, ""}, {'x', 0, 3, 0, ""}, {'i', -2147483647, 4, 0, ""}, {'a', 0, 0, 0, ""}, {'x', 0, 5, 0, ""}},
  };
  for (const auto& c : cases) {
    std::string fmt = "(";
    std::vector<f::Arg> args;
    f::Record r;
    for (const Field& x : c) {
      if (fmt.size() > 1) fmt += ',';
      switch (x.code) {
        case 'i':
          fmt += "i" + std::to_string(x.w);
          args.emplace_back(static_cast<long long>(x.v));
          r.i(static_cast<long long>(x.v), x.w);
          break;
        case 'f':
          fmt += "f" + std::to_string(x.w) + "." + std::to_string(x.d);
          args.emplace_back(x.v);
          r.f(x.v, x.w, x.d);
          break;
        case 'a':
          fmt += "a";
          args.emplace_back(x.text);
          r.a(x.text);
          break;
        default:
          fmt += std::to_string(x.w) + "x";
          r.x(x.w);
      }
    }
    fmt += ")";
    EXPECT_EQ(r.str(), f::format(fmt, args).at(0)) << fmt;
    EXPECT_EQ(r.clear().str(), "");
  }
}

TEST(FormatOutput, MalformedFormats) {
  for (const char* bad : {"i5", "(i5", "(f8)", "(e10)", "(q4)", "('abc)", "(t)", "(i3) x"}) {
    EXPECT_FALSE(f::check_format(bad).empty()) << bad;
  }
  for (const char* good : {"(i5)", "( 2 ( 1x , f8.3 ) )", "(1pe12.4e3,sp,bn,:,5Hab cd,tl2,a)", "()"}) {
    EXPECT_EQ(f::check_format(good), "") << good;
  }
  // Records as far as the format could be read.
  EXPECT_EQ(f::format("(i3,i3", {1, 2}), std::vector<std::string>{"  1  2"});
}

TEST(FormatOutput, WriteToUnit) {
  const char* file = "fmt_write.txt";
  ASSERT_EQ(brtl::units::open(21, file, {brtl::units::Status::Replace}), brtl::units::io_ok);
  EXPECT_EQ(f::write(21, "(a,i3/f6.2)", {"n=", 3, 1.5}), brtl::units::io_ok);
  EXPECT_NE(f::write(21, "(i3", {4}), brtl::units::io_ok);  // malformed: written so far, then an error
  brtl::units::rewind(21);
  std::string line;
  std::vector<std::string> got;
  while (brtl::units::read_line(21, line) == brtl::units::io_ok) got.push_back(line);
  EXPECT_EQ(got, (std::vector<std::string>{"n=  3", "  1.50", "  4"}));
  brtl::units::close(21, true);
}

// ---------------------------------------------------------------------------
// Formatted input.

TEST(FormatInput, NumericFields) {
  // field, format, expected value and status, as a Fortran 2008 compiler reads them
  struct R { const char* field; const char* fmt; double value; int status; };
  const R cases[] = {
      {"  -  ", "(f5.2)", 0.0, f::read_ok},      {" 1 2", "(f5.2)", 0.12, f::read_ok},
      {"12345", "(f5.2)", 123.45, f::read_ok},   {"12345", "(f5.0)", 12345.0, f::read_ok},
      {"1.5e3", "(f5.2)", 1500.0, f::read_ok},   {"1.5+3", "(f5.2)", 1500.0, f::read_ok},
      {"1e3", "(f5.2)", 10.0, f::read_ok},       {"  .  ", "(f5.2)", 0.0, f::read_ok},
      {"+", "(f5.2)", 0.0, f::read_ok},          {" 1.", "(f5.2)", 1.0, f::read_ok},
      {"1.5d-1", "(f6.2)", 0.15, f::read_ok},    {"1.5d-1", "(f5.2)", 0, f::read_bad_value},
      {"1.5D+01", "(e7.0)", 15.0, f::read_ok},   {"  -2.5", "(g6.1)", -2.5, f::read_ok},
      {"1.2.3", "(f5.0)", 0, f::read_bad_value}, {"abc", "(f3.0)", 0, f::read_bad_value},
      {"1e999", "(f5.0)", 0, f::read_overflow},  {"1e-999", "(f6.0)", 0.0, f::read_ok},
      {"1 0", "(bz,f3.0)", 100.0, f::read_ok},   {"15", "(2pf2.0)", 0.15, f::read_ok},
      {"\t-1\t2 .5", "(f8.0)", -12.5, f::read_ok}, {"1\t0", "(bz,f3.0)", 100.0, f::read_ok},
  };
  for (const R& c : cases) {
    double v = -99;
    EXPECT_EQ(f::read(c.field, c.fmt, {v}), c.status) << c.field << " " << c.fmt;
    if (c.status == f::read_ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.field << " " << c.fmt;
    }
  }
  double inf = 0, nan = 0;
  EXPECT_EQ(f::read("inf -nan", "(f3.0,f5.0)", {inf, nan}), f::read_ok);
  EXPECT_TRUE(std::isinf(inf) && inf > 0);
  EXPECT_TRUE(std::isnan(nan));
}

// Values with more digits than the exact fast path holds, in every form a
// field or a list value may take, read as the correctly rounded number they
// denote (the C library's reading of the same number in plain E form).
TEST(FormatInput, ManyDigitValuesAreCorrectlyRounded) {
  struct Case {
    const char* text;
    const char* fmt;     // nullptr: list-directed
    const char* number;  // the same number in plain form
  };
  for (const Case& c : std::initializer_list<Case>{{"26.3157895", nullptr, "26.3157895"},
                                                   {"-0.000123456789012345678", nullptr, "-0.000123456789012345678"},
                                                   {"+7.12345678e-3", nullptr, "7.12345678e-3"},
                                                   {"1.23456789D2", nullptr, "123.456789"},
                                                   {"9.87654321-2", nullptr, "0.0987654321"},
                                                   {"123456789012", "(f12.3)", "123456789.012"},
                                                   {"1234567.8901", "(f12.3)", "1234567.8901"},
                                                   {"16777217", nullptr, "16777217"},
                                                   {"16777219", "(f8.0)", "16777219"},
                                                   {"1677721.75", nullptr, "1677721.75"},
                                                   {"3.4e39", nullptr, "3.4e39"},
                                                   {"1.5e-50", nullptr, "1.5e-50"}}) {
    double want_d = 0;
    float want_f = 0;
    std::from_chars(c.number, c.number + std::strlen(c.number), want_d);
    const bool out_of_float = std::from_chars(c.number, c.number + std::strlen(c.number), want_f).ec ==
                              std::errc::result_out_of_range;
    double d = -1;
    float x = -1;
    const int sd = c.fmt ? f::read(c.text, c.fmt, {d}) : f::read_list(c.text, {d});
    const int sf = c.fmt ? f::read(c.text, c.fmt, {x}) : f::read_list(c.text, {x});
    EXPECT_EQ(sd, f::read_ok) << c.text;
    EXPECT_EQ(d, want_d) << c.text;
    if (out_of_float && std::fabs(want_d) > 1) {
      EXPECT_EQ(sf, f::read_overflow) << c.text;
    } else if (out_of_float) {
      EXPECT_EQ(sf, f::read_ok) << c.text;
      EXPECT_EQ(x, 0.0f) << c.text;
    } else {
      EXPECT_EQ(sf, f::read_ok) << c.text;
      EXPECT_EQ(x, want_f) << c.text;
    }
  }
}

// The mantissa in every shape: leading zeros before and after the point,
// no digits on one side of it, a second point, implied decimals of a field
// without a point.
TEST(FormatInput, MantissaShapes) {
  struct Case {
    const char* text;
    const char* fmt;  // nullptr: list-directed
    int status;
    double value;
  };
  for (const Case& c : std::initializer_list<Case>{{"0.005", nullptr, f::read_ok, 0.005},
                                                   {"00.50", nullptr, f::read_ok, 0.5},
                                                   {".5", nullptr, f::read_ok, 0.5},
                                                   {"-.25", nullptr, f::read_ok, -0.25},
                                                   {"5.", nullptr, f::read_ok, 5.0},
                                                   {"000", nullptr, f::read_ok, 0.0},
                                                   {"0.000", nullptr, f::read_ok, 0.0},
                                                   {"10.0100", nullptr, f::read_ok, 10.01},
                                                   {"1000.5e-3", nullptr, f::read_ok, 1.0005},
                                                   {"0.00012345678", nullptr, f::read_ok, 0.00012345678},
                                                   {"1.2.3", nullptr, f::read_bad_value, 0.0},
                                                   {".", nullptr, f::read_bad_value, 0.0},
                                                   {"  1234", "(f6.2)", f::read_ok, 12.34},
                                                   {" 012.3", "(f6.2)", f::read_ok, 12.3},
                                                   {"  0050", "(f6.3)", f::read_ok, 0.05},
                                                   {"     .", "(f6.2)", f::read_ok, 0.0}}) {
    double d = -1;
    float x = -1;
    const int sd = c.fmt ? f::read(c.text, c.fmt, {d}) : f::read_list(c.text, {d});
    const int sf = c.fmt ? f::read(c.text, c.fmt, {x}) : f::read_list(c.text, {x});
    EXPECT_EQ(sd, c.status) << c.text;
    EXPECT_EQ(sf, c.status) << c.text;
    if (c.status != f::read_ok) continue;
    EXPECT_EQ(d, c.value) << c.text;
    EXPECT_EQ(x, static_cast<float>(c.value)) << c.text;
  }
  // A quoted value repeated: each target takes the same text.
  std::string a, b;
  EXPECT_EQ(f::read_list("2*'x y'", {a, b}), f::read_ok);
  EXPECT_EQ(a, "x y");
  EXPECT_EQ(b, "x y");
}

TEST(FormatInput, SinglePrecisionIsRoundedOnce) {
  // Read straight into a float, not through a double (double rounding).
  float x = 0;
  ASSERT_EQ(f::read("1.00000005960464477539062500001", "(f31.0)", {x}), f::read_ok);
  EXPECT_EQ(x, std::nextafter(1.0f, 2.0f));
  ASSERT_EQ(f::read("0.1", "(f3.1)", {x}), f::read_ok);
  EXPECT_EQ(x, 0.1f);
}

TEST(FormatInput, Integers) {
  struct R { const char* field; int value; int status; };
  const R cases[] = {
      {" 1 2", 12, f::read_ok}, {"  -17", -17, f::read_ok}, {"     ", 0, f::read_ok},
      {"-2147483648", -2147483647 - 1, f::read_ok}, {"2147483647", 2147483647, f::read_ok},
      {"2147483648", 0, f::read_overflow}, {"99999999999", 0, f::read_overflow},
      {"1.5", 0, f::read_bad_value}, {"  -  ", 0, f::read_bad_value}, {"1e3", 0, f::read_bad_value},
  };
  for (const R& c : cases) {
    int v = -99;
    EXPECT_EQ(f::read(c.field, "(i11)", {v}), c.status) << c.field;
    EXPECT_EQ(v, c.status == f::read_ok ? c.value : -99) << c.field;  // untouched on error
  }
}

TEST(FormatInput, TextsLogicalsAndPositions) {
  brtl::FString<4> s4;
  ASSERT_EQ(f::read("abcdefg", "(a6)", {s4}), f::read_ok);
  EXPECT_EQ(s4.view(), "cdef");  // w > length: the rightmost characters
  ASSERT_EQ(f::read("abcdefg", "(a2)", {s4}), f::read_ok);
  EXPECT_EQ(s4.view(), "ab  ");
  ASSERT_EQ(f::read("ab", "(a)", {s4}), f::read_ok);
  EXPECT_EQ(s4.view(), "ab  ");
  std::string fixed(3, ' '), any;
  int z = 0;
  ASSERT_EQ(f::read("Fe1  26 tail of it", "(a3,i4,tr1,a)", {fixed, z, any}), f::read_ok);
  EXPECT_EQ(z, 26);
  EXPECT_EQ(fixed, "Fe1");
  EXPECT_EQ(any, "tail of it");

  bool t = false, g = true;
  EXPECT_EQ(f::read(" .true. F", "(l7,l2)", {t, g}), f::read_ok);
  EXPECT_TRUE(t);
  EXPECT_FALSE(g);
  EXPECT_EQ(f::read("   ", "(l3)", {t}), f::read_bad_value);

  // A format built by the free-format field reader, and t / tl positioning.
  std::string lab(3, ' ');
  int n = 0;
  float x = 0, y = 0;
  ASSERT_EQ(f::read("Fe1  26  3.5", "(a3,i4,f5.0)", {lab, n, x}), f::read_ok);
  EXPECT_EQ(n, 26);
  EXPECT_FLOAT_EQ(x, 3.5f);
  ASSERT_EQ(f::read("1234567", "(t5,f2.0,tl4,f1.0)", {x, y}), f::read_ok);
  EXPECT_FLOAT_EQ(x, 56.0f);
  EXPECT_FLOAT_EQ(y, 3.0f);

  // A short record reads as blanks; the items after the end are zero.
  int a = 5, b = 5, c = 5;
  EXPECT_EQ(f::read("12 34", "(i2,1x,i2,i3)", {a, b, c}), f::read_ok);
  EXPECT_EQ(c, 0);
}

TEST(FormatInput, ArraysRecordsAndErrors) {
  std::array<int, 5> v{};
  // Reversion needs a second record: one line gives end of file after 3 items.
  EXPECT_EQ(f::read(" 1 2 3", "(3i2)", {std::span<int>(v)}), f::read_eof);
  EXPECT_EQ(v, (std::array<int, 5>{1, 2, 3, 0, 0}));
  EXPECT_EQ(f::read(" 1 2 3 4 5", "(5i2)", {std::span<int>(v)}), f::read_ok);
  EXPECT_EQ(v[4], 5);

  double x = 0;
  int i = 0;
  EXPECT_EQ(f::read("1.5", "(i3)", {x}), f::read_bad_format);
  EXPECT_EQ(f::read("1", "(f3.0)", {i}), f::read_bad_format);
  EXPECT_EQ(f::read("1", "(f3.0", {x}), f::read_bad_format);
  std::string s(2, ' ');
  EXPECT_EQ(f::read("1", "(i3)", {s}), f::read_bad_format);

  const char* file = "fmt_read.txt";
  ASSERT_EQ(brtl::units::open(22, file, {brtl::units::Status::Replace}), brtl::units::io_ok);
  brtl::units::write_lines(22, {" 1 2", " 3", "4.5"});
  brtl::units::rewind(22);
  std::array<int, 3> w{};
  EXPECT_EQ(f::read(22, "(2i2)", {std::span<int>(w)}), f::read_ok);  // reversion reads line 2
  EXPECT_EQ(w, (std::array<int, 3>{1, 2, 3}));
  EXPECT_EQ(f::read(22, "(f3.0)", {x}), f::read_ok);
  EXPECT_DOUBLE_EQ(x, 4.5);
  EXPECT_EQ(f::read(22, "(f3.0)", {x}), brtl::units::io_eof);
  brtl::units::close(22, true);
}

// ---------------------------------------------------------------------------
// List-directed input.

TEST(ListInput, SeparatorsNullsRepeatsAndSlash) {
  struct R { const char* text; int status; int n; int i, k; float x; };
  // untouched items keep -1
  const R cases[] = {
      {"1, 2  3.5 / 9", f::read_ok, 3, 1, 2, 3.5f},
      {"1,,3.5", f::read_ok, 2, 1, -1, 3.5f},
      {",2,", f::read_eof, 1, -1, 2, -1},
      {"2*7 1.5", f::read_ok, 3, 7, 7, 1.5f},
      {"2* 1.5", f::read_ok, 1, -1, -1, 1.5f},
      {"1 2", f::read_eof, 2, 1, 2, -1},
      {"1 / 3", f::read_ok, 1, 1, -1, -1},
      {"\t4\t5\t6e-1", f::read_ok, 3, 4, 5, 0.6f},
      {"1 2.5 3", f::read_bad_value, 1, 1, -1, -1},
      {"1 abc 3", f::read_bad_value, 1, 1, -1, -1},
      {"1 99999999999 3", f::read_overflow, 1, 1, -1, -1},
      {"1 2 1.5+3", f::read_ok, 3, 1, 2, 1500.0f},
      {"1 2 +", f::read_bad_value, 2, 1, 2, -1},
      {"1 2 1e", f::read_bad_value, 2, 1, 2, -1},
      {"1 2 '3'", f::read_bad_value, 2, 1, 2, -1},
  };
  for (const R& c : cases) {
    int i = -1, k = -1, n = -5;
    float x = -1;
    EXPECT_EQ(f::read_list(c.text, {i, k, x}, &n), c.status) << c.text;
    EXPECT_EQ(n, c.n) << c.text;
    EXPECT_EQ(i, c.i) << c.text;
    EXPECT_EQ(k, c.k) << c.text;
    EXPECT_FLOAT_EQ(x, c.x) << c.text;
  }
  float q = 0;
  EXPECT_EQ(f::read_list(" 1/2", {q}), f::read_ok);  // the slash ends the list
  EXPECT_FLOAT_EQ(q, 1.0f);
}

TEST(ListInput, TextsAndLogicals) {
  brtl::FString<4> s;
  std::string any;
  bool l = false;
  EXPECT_EQ(f::read_list(" 'ab c' , abcdefg .t", {s, any, l}), f::read_ok);
  EXPECT_EQ(s.view(), "ab c");
  EXPECT_EQ(any, "abcdefg");
  EXPECT_TRUE(l);
  EXPECT_EQ(f::read_list("'it''s'", {any}), f::read_ok);  // any now has a declared length of 7
  EXPECT_EQ(any, "it's   ");
  std::array<double, 3> v{};
  EXPECT_EQ(f::read_list("1 2 3", {std::span<double>(v)}), f::read_ok);
  EXPECT_EQ(v, (std::array<double, 3>{1, 2, 3}));
  EXPECT_EQ(f::read_list("x", {l}), f::read_bad_value);
}

// A number written with a decimal comma among the values a read takes, on a
// text of more numbers than it takes, does not read: "5,593" read as 5 and
// 593 shifted the values after it (a cell of 5 593 5 5 90 90) or left a
// part out (a wavelength of 1 of "1,54").  Values separated by commas,
// "10,20" for two, and a comma beyond the values taken read as before.
TEST(ReadList, ADecimalCommaThatWouldShiftTheValuesDoesNotRead) {
  namespace f = brtl::fmt;
  struct Case {
    const char* text;
    int count;
    int status;
  };
  for (const Case& c : {Case{"1,54", 1, f::read_bad_value}, Case{"5,593 5 5 90 90 90", 6, f::read_bad_value},
                        Case{"0 0,5 0 0,5 0 0,5", 6, f::read_bad_value}, Case{"10,20", 2, f::read_ok},
                        Case{"1.5,2.5,3.5", 3, f::read_ok}, Case{"1, 2, 3", 3, f::read_ok}, Case{"1,2,3 4", 3, f::read_ok},
                        Case{"1.5 2.5 3,5", 2, f::read_ok}, Case{"1,5 x", 2, f::read_ok}, Case{"1,5 ! note", 1, f::read_bad_value},
                        Case{"-0,25 7", 1, f::read_bad_value}, Case{"2*1,5", 2, f::read_ok}}) {
    SCOPED_TRACE(c.text);
    std::vector<double> v(static_cast<std::size_t>(c.count));
    EXPECT_EQ(f::read_list(c.text, {std::span<double>(v)}), c.status);
  }
  // The count of values read stops before the word, for the readers that
  // count them ("3 4 5 90 90 90,593" read six).
  std::vector<double> cell(6);
  int n = -1;
  EXPECT_EQ(f::read_list("3 4 5 90 90 90,593", {std::span<double>(cell)}, &n), f::read_bad_value);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(f::read_list("5,593 5 5 90 90 90", {std::span<double>(cell)}, &n), f::read_bad_value);
  EXPECT_EQ(n, 0);
  // A label read as text is not a number.
  std::string label;
  double x = 0.0;
  EXPECT_EQ(f::read_list("C1,5 0.25 7", {label, x}), f::read_ok);
}

// ---------------------------------------------------------------------------
// The general and integer descriptors against a table written and read by a
// Fortran compiler (tools/make_format_cases.py).

namespace {

std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> out;
  std::size_t a = 0;
  while (true) {
    std::size_t b = line.find('\t', a);
    out.push_back(line.substr(a, b == std::string::npos ? std::string::npos : b - a));
    if (b == std::string::npos) return out;
    a = b + 1;
  }
}

std::string unbracket(const std::string& s) { return s.size() >= 2 ? s.substr(1, s.size() - 2) : s; }

}  // namespace

TEST(FormatCompilerTable, GeneralAndIntegerDescriptors) {
  std::ifstream in(std::string(BRTL_TEST_DATA) + "/format_gfortran_cases.txt");
  ASSERT_TRUE(in) << "missing table";
  std::string line;
  int outs = 0, ins = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> c = split_tabs(line);
    if (c[0] == "out") {
      ASSERT_EQ(c.size(), 5u) << line;
      const std::string& kind = c[1];
      std::string text = unbracket(c[2]);
      std::string expected = unbracket(c[4]);
      std::vector<f::Arg> args;
      if (kind == "r8") {
        std::uint64_t b = std::stoull(c[2], nullptr, 16);
        args.push_back(std::bit_cast<double>(b));
      } else if (kind == "r4") {
        std::uint32_t b = static_cast<std::uint32_t>(std::stoul(c[2], nullptr, 16));
        args.push_back(std::bit_cast<float>(b));
      } else if (kind == "i") {
        args.push_back(std::stoi(c[2]));
      } else if (kind == "l") {
        args.push_back(c[2] == "T");
      } else {
        args.push_back(std::string_view(text));
      }
      EXPECT_EQ(f::format(c[3], args), std::vector<std::string>{expected}) << kind << " " << c[2] << " " << c[3];
      ++outs;
    } else if (c[0] == "in") {
      ASSERT_EQ(c.size(), 6u) << line;
      std::string item(static_cast<std::size_t>(std::stoi(c[1])), '#');
      int st = f::read(unbracket(c[2]), c[3], {item});
      if (c[4] == "0") {
        EXPECT_EQ(st, f::read_ok) << c[2] << " " << c[3];
        EXPECT_EQ(item, unbracket(c[5])) << c[2] << " " << c[3];
      } else {
        EXPECT_NE(st, f::read_ok) << c[2] << " " << c[3];
      }
      ++ins;
    }
  }
  EXPECT_GT(outs, 600);
  EXPECT_GT(ins, 5);
}

TEST(FormatCompilerTable, CasesOfTheReview) {
  // The cases that were wrong before: g0 of reals and texts, i0.0 of zero,
  // g into a text on input.
  EXPECT_EQ(f::format_line("(g0)", {1.0}), "1.0000000000000000");
  EXPECT_EQ(f::format_line("(g0.5)", {1.0f}), "1.0000");
  EXPECT_EQ(f::format_line("(g0)", {"abc"}), "abc");
  EXPECT_EQ(f::format_line("(i0)", {0}), "0");
  EXPECT_EQ(f::format_line("(i0.0)", {0}), " ");
  EXPECT_EQ(f::format_line("(a,g0,a,g0)", {"x=", 2.5f, " n=", 3}), "x=2.50000000 n=3");
  std::array<double, 2> v{0.5, 1e300};
  EXPECT_EQ(f::format_line("(2(g0,:,1x))", {std::span<const double>(v)}), "0.50000000000000000 0.10000000000000001E+301");
  brtl::FString<5> s;
  EXPECT_EQ(f::read("hello world", "(g7.2)", {s}), f::read_ok);
  EXPECT_EQ(s.view(), "llo w");
  // g w without decimals reads as a w too (the compiler asks for the
  // decimals; they mean nothing for a text); without a width it cannot read.
  EXPECT_EQ(f::read("hello world", "(g3)", {s}), f::read_ok);
  EXPECT_EQ(s.view(), "hel  ");
  EXPECT_EQ(f::read("hello world", "(g0)", {s}), f::read_bad_format);
  EXPECT_EQ(f::read("hello world", "(g)", {s}), f::read_bad_format);
  double x = 0;
  EXPECT_EQ(f::read("  2.5", "(g0)", {x}), f::read_bad_format);
}

// ---------------------------------------------------------------------------
// The work of one format is bounded.

TEST(FormatWork, NestedRepeatCountsAreRefused) {
  // Repeat counts that multiply past the limit: a clear error, no records,
  // and no memory or time spent on them, in writing and reading alike.
  for (const char* bad : {"(1000000(1000000/))", "(1000000(1000000x),a)", "(1000000(1000000(1000000x)))",
                          "(1000(1000(1000(1000(i1)))))", "(1000000a1000000)", "(100000(100000(1x,'ab')))",
                          "(1000(1000(1000())))", "(1000000g0.1000000)", "(100(100000i0.1000))"}) {
    EXPECT_NE(f::check_format(bad).find("limit of 10000000"), std::string::npos) << bad;
    EXPECT_EQ(f::format(bad, {"x", 1}), std::vector<std::string>{""}) << bad;
    int n = 0;
    std::string s(2, ' ');
    EXPECT_EQ(f::read("1 2 3", bad, {s, n}), f::read_bad_format) << bad;
  }
  // Large counts that stay below it still work.
  EXPECT_EQ(f::check_format("(1000(1000x),a)"), "");
  std::vector<std::string> r = f::format("(1000(1000x),a)", {"x"});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].size(), 1000001u);
  EXPECT_EQ(f::format("(9999(i3))", {1, 2}), std::vector<std::string>{"  1  2"});
  EXPECT_EQ(f::check_format("(100000(1x,f10.4))"), "");
}

TEST(FormatWork, BudgetOfOneCall) {
  // Each pass is below the limit, but reversion runs the format once per
  // item: the call stops once its work passes the limit plus an allowance
  // per item, and write reports the failure.
  const char* fmt = "((i1,999999x))";
  EXPECT_EQ(f::check_format(fmt), "");
  std::vector<int> many(1000, 1);
  std::vector<f::Arg> args(many.begin(), many.end());
  std::vector<std::string> recs = f::format(fmt, args);
  EXPECT_LT(recs.size(), 20u);  // stopped long before the 1000 records
  ASSERT_EQ(brtl::units::open(23, "work.txt", {brtl::units::Status::Replace}), brtl::units::io_ok);
  EXPECT_NE(f::write(23, fmt, args), brtl::units::io_ok);
  EXPECT_EQ(f::write(23, "(i1,1x,i1)", args), brtl::units::io_ok);  // ordinary work for many items
  brtl::units::close(23, true);
  // Reading from a unit: many records through reversion and "/".
  ASSERT_EQ(brtl::units::open(24, "work_in.txt", {brtl::units::Status::Replace}), brtl::units::io_ok);
  std::vector<std::string> lines(200, "1");
  brtl::units::write_lines(24, lines);
  brtl::units::rewind(24);
  std::array<int, 200> v{};
  EXPECT_EQ(f::read(24, fmt, {std::span<int>(v)}), f::read_bad_format);
  brtl::units::rewind(24);
  EXPECT_EQ(f::read(24, "(i1)", {std::span<int>(v)}), f::read_ok);
  EXPECT_EQ(v[199], 1);
  brtl::units::close(24, true);
}

// F editing rounds from the exact binary value, ties to even, whether the
// digits come from the scaled whole number (exact products such as every
// single-precision value with few decimals) or from a decimal conversion.
TEST(FormatOutput, FixedEditingMatchesExactRounding) {
  auto expected = [](double v, int d) {
    char b[64];
    std::snprintf(b, sizeof b, "%#25.*f", d, v);  // "#": the point also without decimals
    return std::string(b);
  };
  std::vector<double> values = {0.0, -0.0, 0.125, 0.375, 2.5, 3.5, -0.005, 1.0e15, 123456.78, 0.1, 1.0 / 3.0};
  unsigned s = 12345u;
  for (int i = 0; i < 2000; ++i) {
    s = s * 1103515245u + 12345u;
    float f = static_cast<float>(static_cast<int>(s >> 8) - (1 << 23)) / static_cast<float>(1u << (s % 20));
    values.push_back(f);
    values.push_back(static_cast<double>(f) * 1.0e-7);
  }
  for (double v : values)
    for (int d : {0, 1, 2, 5, 8, 15}) {
      std::string e = expected(v, d);
      if (e.size() > 25) e = std::string(25, '*');
      EXPECT_EQ(brtl::fmt::edit_f(v, 25, d), e) << v << " with " << d << " decimals";
    }
}

// Real fields convert to the correctly rounded value whether the digits are
// few (one exact operation) or many (a decimal conversion).
TEST(FormatInput, RealFieldsRoundCorrectly) {
  unsigned s = 777u;
  for (int i = 0; i < 4000; ++i) {
    s = s * 1103515245u + 12345u;
    int digits = 1 + static_cast<int>(s % 19);
    std::string text;
    for (int j = 0; j < digits; ++j) {
      s = s * 1103515245u + 12345u;
      text += static_cast<char>('0' + (s >> 16) % 10);
    }
    std::size_t point = (s >> 8) % (text.size() + 1);
    text.insert(point, ".");
    if ((s >> 4) % 2) text = "-" + text;
    float f = 0;
    double d = 0;
    ASSERT_EQ(f::read(text, "(F24.0)", {f}), f::read_ok) << text;
    ASSERT_EQ(f::read(text, "(F24.0)", {d}), f::read_ok) << text;
    float fe = 0;
    double de = 0;
    std::from_chars(text.data(), text.data() + text.size(), fe);
    std::from_chars(text.data(), text.data() + text.size(), de);
    EXPECT_EQ(f, fe) << text;
    EXPECT_EQ(d, de) << text;
    // The same number in list-directed form, and with an exponent.
    float fl = 0;
    double dl = 0;
    ASSERT_EQ(f::read_list(text, {fl, dl}), f::read_eof) << text;
    ASSERT_EQ(f::read_list(text + " " + text, {fl, dl}), f::read_ok) << text;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(fl), std::bit_cast<std::uint32_t>(fe)) << text;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(dl), std::bit_cast<std::uint64_t>(de)) << text;
    const std::string scaled = text + "e" + std::to_string(static_cast<int>((s >> 3) % 17) - 8);
    std::from_chars(scaled.data(), scaled.data() + scaled.size(), fe);
    std::from_chars(scaled.data(), scaled.data() + scaled.size(), de);
    ASSERT_EQ(f::read_list(scaled + " " + scaled, {fl, dl}), f::read_ok) << scaled;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(fl), std::bit_cast<std::uint32_t>(fe)) << scaled;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(dl), std::bit_cast<std::uint64_t>(de)) << scaled;
  }
  // Implied decimals of a field without a point.
  float v = 0;
  ASSERT_EQ(f::read("   12345", "(F8.2)", {v}), f::read_ok);
  EXPECT_EQ(v, 123.45f);
}

// Fields of files read in free format: a value that fits with a blank
// before it keeps the f w.d layout; one that does not gets one blank and
// the width it needs, never asterisks, never touching its neighbour.
TEST(FormatOutput, FreeFieldsWidenOnlyWhatDoesNotFit) {
  namespace F = brtl::fmt;
  struct Case {
    double v;
    int w, d;
    const char* want;
  };
  const Case cases[] = {
      {1234.5678, 10, 5, " 1234.56780"},     // f10.5 itself fits, but with no blank before it
      {123.45678, 10, 5, " 123.45678"},      // fits with a blank: the layout kept
      {12345.6789, 10, 5, " 12345.67890"},   // a cell volume past f10.5
      {-100.5, 9, 5, " -100.50000"},         // an atom x of -100.5 in f9.5
      {-10.25, 9, 5, " -10.25000"},          // fits f9.5 but would touch the field before
      {-9.25, 9, 5, " -9.25000"},
      {1000.0, 9, 4, " 1000.0000"},          // a cell edge of 1000 A in 1x,f8.4
      {10000.0, 9, 4, " 10000.0000"},
      {0.5, 5, 3, " 0.500"},                 // f5.3 would drop the zero to fit
      {-0.5, 6, 3, " -0.500"},
      {0.0, 9, 5, "  0.00000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    const std::string s = F::free_field(c.v, c.w, c.d);
    EXPECT_EQ(s, c.want);
    EXPECT_EQ(s[0], ' ');
    EXPECT_EQ(std::stod(s), std::stod(F::edit_f(c.v, 40, c.d)));
    // Where the value fits with a blank, the field is f w.d itself.
    if (s.size() == static_cast<std::size_t>(c.w)) EXPECT_EQ(s, F::edit_f(c.v, c.w, c.d));
  }
  // A value that is not finite is written as f w.d writes it, and noted
  // for the guard of data files.
  EXPECT_EQ(F::free_field(std::numeric_limits<double>::quiet_NaN(), 9, 5), F::edit_f(std::nan(""), 9, 5));
  // A fraction that a file's reader takes again keeps its digits: more
  // decimals where d of them do not hold it to six significant digits, the
  // field itself where they do.
  const struct {
    double v;
    int w, d;
    const char* want;
  } kept[] = {
      {1.0, 8, 2, "    1.00"},
      {0.5, 8, 2, "    0.50"},
      {static_cast<double>(1.0f / 1001.0f), 8, 2, "    0.000999001"},  // a weight of 1 beside 1000
      {static_cast<double>(1.0f / 3.0f), 8, 2, "    0.3333333"},
      {1.0e-6, 14, 5, "       0.000001"},
      {0.0, 8, 2, "    0.00"},
      {static_cast<double>(1.234567e-14f), 16, 4, "    1.234567e-14"},  // a sigma beyond 16 decimals
  };
  for (const auto& c : kept) {
    SCOPED_TRACE(c.v);
    const std::string s = F::free_field_kept(c.v, c.w, c.d);
    EXPECT_EQ(s, c.want);
    EXPECT_NEAR(std::stod(s), c.v, 5.0e-7 * c.v);
  }
  // Integers: a grid of 1024 points in i4 would run into the count before it.
  EXPECT_EQ(F::free_field_i(24, 4), "  24");
  EXPECT_EQ(F::free_field_i(999, 4), " 999");
  EXPECT_EQ(F::free_field_i(1024, 4), " 1024");
  EXPECT_EQ(F::free_field_i(-1048576, 4), " -1048576");
  EXPECT_EQ(F::free_field_i(7, 0), " 7");
  // A widened field leaves nothing for the guard of data files: a flag of
  // four asterisks on the line is the writer's own.
  brtl::units::clear_write_fault();
  {
    brtl::units::OutputFile out("free_fields.txt");
    out << F::free_field_i(1024, 4) << F::free_field(12345.6789, 10, 5) << " ****\n";
    EXPECT_TRUE(out.close());
  }
  EXPECT_FALSE(brtl::units::write_fault().has_value()) << brtl::units::write_fault_message();
}

// Columns of a listing: a value that fits keeps its field exactly (even
// touching the field before, as f w.d does); one that does not is written
// whole after one blank, and leaves nothing for the guard of data files.
TEST(FormatOutput, WholeFieldsKeepTheColumnsOfValuesThatFit) {
  namespace F = brtl::fmt;
  struct Case {
    double v;
    int w, d;
    const char* want;
  };
  const Case cases[] = {
      {12345.67, 8, 2, "12345.67"},         // fills f8.2: the layout kept
      {123.5, 8, 2, "  123.50"},
      {123456.78, 8, 2, " 123456.78"},      // a counting time past f8.2
      {-12345.6, 8, 2, " -12345.60"},
      {-0.5, 4, 2, "-.50"},                 // f4.2 fits by dropping the zero
      {-0.5, 3, 2, " -0.50"},
      {1.0e10, 12, 1, " 10000000000.0"},    // a monitor past f12.1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(F::whole_field(c.v, c.w, c.d), c.want);
  }
  EXPECT_EQ(F::whole_field_i(99999, 5), "99999");
  EXPECT_EQ(F::whole_field_i(-42, 5), "  -42");
  EXPECT_EQ(F::whole_field_i(100000, 5), " 100000");
  EXPECT_EQ(F::whole_field_i(-10000, 5), " -10000");
  // A widened field makes no fault of the next line of a data file.
  brtl::units::clear_write_fault();
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("brtl_whole_field_" + std::to_string(::getpid()) + ".txt");
  {
    brtl::units::OutputFile out(file.string());
    out << "T" << F::whole_field(123456.78, 8, 2) << F::whole_field_i(100000, 5) << '\n';
    EXPECT_TRUE(out.close());
  }
  EXPECT_FALSE(brtl::units::write_fault().has_value()) << brtl::units::write_fault_message();
  std::filesystem::remove(file);
}

// The fields a Record writes in place are those of printf (which prints
// the exact binary value rounded to nearest, ties to even) wherever the
// value fits, and those of the format writer everywhere (asterisks, a
// leading zero that gives way, a value too long for the exact path),
// over values of every magnitude, halves that round to even and carries
// that add a digit.
TEST(FormatOutput, RecordFieldsArePrintfsAndTheWritersOverManyValues) {
  std::uint64_t s = 0x9E3779B97F4A7C15ull;
  const auto draw = [&s] {
    s ^= s << 13, s ^= s >> 7, s ^= s << 17;
    return s;
  };
  std::vector<double> values = {0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.375, 9.9995, 99.9996, -0.0004, 0.0005,
                                1e8, -99999999.0, 4503599627370495.0, 4503599627370496.5, 1e15, 1e300, 5e-324};
  for (int i = 0; i < 6000; ++i) {
    const std::uint64_t r = draw();
    // A single-precision value of 1e-6 to 1e9, a half of a few decimals
    // (a tie), or a double of every bit.
    const int kind = static_cast<int>(r % 3);
    const double sign = (r >> 2) % 2 ? -1.0 : 1.0;
    if (kind == 0) {
      const double mag = std::pow(10.0, static_cast<double>((r >> 3) % 16) - 6.0);
      values.push_back(sign * static_cast<float>(mag * static_cast<double>((r >> 12) % 1000000) / 1e6));
    } else if (kind == 1) {
      const int d = static_cast<int>((r >> 3) % 5);
      values.push_back(sign * (static_cast<double>((r >> 8) % 200000) + 0.5) / std::pow(10.0, d));
    } else {
      const double v = std::bit_cast<double>(draw());
      if (std::isfinite(v) && std::fabs(v) < 1e20) values.push_back(v);
    }
  }
  for (const double v : values)
    for (const int w : {3, 6, 8, 10, 12, 14, 20, 40})
      for (const int d : {0, 1, 2, 3, 4, 6, 12}) {
        f::Record r;
        r.f(v, w, d);
        const std::string got(r.str());
        SCOPED_TRACE(std::to_string(v) + " in f" + std::to_string(w) + "." + std::to_string(d));
        ASSERT_EQ(got, f::format_line("(f" + std::to_string(w) + "." + std::to_string(d) + ")", {v}));
        char b[400];
        const int n = std::snprintf(b, sizeof b, "%#.*f", d, v);  // "#": the point also without decimals
        if (n <= w) ASSERT_EQ(got, std::string(static_cast<std::size_t>(w - n), ' ') + b);
      }
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t r = draw();
    const long long v = static_cast<long long>(r) >> (r % 63);
    for (const int w : {1, 4, 5, 8, 12, 21}) {
      f::Record rec;
      rec.i(v, w);
      char b[40];
      const int n = std::snprintf(b, sizeof b, "%*lld", w, v);
      ASSERT_EQ(rec.str(), n <= w ? std::string(b) : std::string(static_cast<std::size_t>(w), '*')) << v;
    }
  }
  // Fields one after the other in one record, past the room it had.
  f::Record r;
  std::string want;
  for (int i = 0; i < 500; ++i) {
    r.i(i, 5).f(i / 8.0, 9, 3).x(2);
    want += f::format_line("(i5,f9.3,2x)", {i, i / 8.0});
    want += "  ";
  }
  r.a("|");
  EXPECT_EQ(r.str(), want + "|");
}

// A format of numeric fields read in one pass (read column by column) gives
// what the same format read by the general reader gives: the format with a
// record break after its fields, which a read of no more targets never
// reaches.  Positions, literals, groups, bz, kP, blanks, signs, exponents,
// short records, fewer targets than fields and fields that fail; tabs,
// fields of 1, 8, 16 and more columns, and records of some hundreds of
// characters.
TEST(FormatInput, FieldsReadInOnePassAreTheReadersFields) {
  const char* const formats[] = {"(3i4,2f8.2)",          "(i6,3f7.3,2f10.2,3f8.2)", "(2x,i3,t2,f6.1,tl3,i2)",
                                 "(bz,2i4,bn,f6.2)",      "(2p,f8.2,e10.3,0p,g8.1)", "(2(i3,1x),'ab',f5.0)",
                                 "(i4,f8.0,i4)",          "(3i4,2f8.0,i4)",          "(f4.1,d9.2,es9.1,en8.2)",
                                 "(i8,f16.4,i1,f17.2,f9.3)", "(t500,i9,f15.3,i16,f8.1)", "(i16,f7.2,i12,e20.5)",
                                 "(i3,f15.2,i4,f7.1,i9,f8.3)"};
  const char chars[] = "0123456789     .+-eEd,*x\t";
  std::uint64_t s = 12345;
  const auto draw = [&s] {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return s >> 33;
  };
  for (const char* fmt : formats) {
    const std::string broken = std::string(fmt).insert(std::strlen(fmt) - 1, ",/");
    for (int i = 0; i < 3000; ++i) {
      std::string line;
      const std::size_t len = draw() % 5 == 0 ? 480 + draw() % 80 : draw() % 60;
      if (i % 2 == 0) {
        for (std::size_t k = 0; k < len; ++k) {
          // Mostly digits and blanks, sometimes a character a field refuses.
          const std::size_t pick = draw() % (draw() % 8 == 0 ? sizeof chars - 1 : 20);
          line += chars[pick];
        }
      } else {
        // Numbers after a few blanks (or none): numbers that run across the
        // columns of the fields.
        while (line.size() < len) {
          line.append(draw() % 6, draw() % 10 == 0 ? '\t' : ' ');
          if (draw() % 3 == 0) line += '-';
          for (std::size_t k = 1 + draw() % 8; k > 0; --k) line += static_cast<char>('0' + draw() % 10);
          if (draw() % 2 == 0) {
            line += '.';
            for (std::size_t k = draw() % 5; k > 0; --k) line += static_cast<char>('0' + draw() % 10);
          }
        }
      }
      for (std::size_t n = 1; n <= 6; ++n) {
        std::array<double, 6> a{}, b{};
        std::array<int, 6> ia{}, ib{};
        std::vector<f::In> ta, tb;
        for (std::size_t k = 0; k < n; ++k) {
          // Integer targets where the format's field is i (the others are
          // refused alike by both).
          if (k % 2 == 0) {
            ta.emplace_back(ia[k]);
            tb.emplace_back(ib[k]);
          } else {
            ta.emplace_back(a[k]);
            tb.emplace_back(b[k]);
          }
        }
        const int sa = f::read(line, fmt, ta);
        const int sb = f::read(line, broken, tb);
        ASSERT_EQ(sa, sb) << fmt << " '" << line << "' " << n;
        for (std::size_t k = 0; k < n; ++k) {
          ASSERT_EQ(ia[k], ib[k]) << fmt << " '" << line << "'";
          ASSERT_EQ(std::bit_cast<std::uint64_t>(a[k]), std::bit_cast<std::uint64_t>(b[k])) << fmt << " '" << line << "'";
        }
      }
    }
  }
}

// Numbers read in list-directed form from plain words (without the comma,
// slash, r* and quotes of the scanner) are those the scanner gives: the
// same text with its first value written as one repetition (1*v) goes the
// scanner's way.  Words after it may hold those characters: the scanner
// reads the text then.
TEST(ListInput, PlainWordsAreTheScannersValues) {
  const char* const words[] = {"29",  "-3",   "+5",  "35.7142868", "6.97614479", "1e3", "1.5+3", "-0", ".5",
                               "abc", "1e",   "+",   "99999999999", "Inf",       "nan", "3.",  "4d-2", "5.0x",
                               "1.23456789012345678", "-0.000000012", "2*7", "3*",   "1,5", "4/",
                               "12345678,9", "123456789/", "1234567890*5", "123456789'", "'6'",        "\"7\""};
  std::uint64_t s = 99;
  const auto draw = [&s] {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return s >> 33;
  };
  for (int i = 0; i < 20000; ++i) {
    const std::size_t count = 1 + draw() % 6;
    // The first word without the scanner's characters, so that 1* only
    // repeats it once.
    std::string first = words[draw() % (std::size(words) - 10)];
    std::string rest;
    for (std::size_t k = 1; k < count; ++k) {
      // Now and then blanks enough for a text of more than 512 characters.
      rest += draw() % 3 == 0 ? "\t" : std::string(draw() % 50 == 0 ? 520 : 1 + draw() % 3, ' ');
      rest += words[draw() % std::size(words)];
    }
    if (draw() % 4 == 0) rest += "   ";
    const std::string plain = first + rest, scanned = "1*" + first + rest;
    int ia = -7, ib = -7, na = -1, nb = -1;
    float xa[2] = {-7, -7}, xb[2] = {-7, -7};
    double da = -7, db = -7;
    const int sa = f::read_list(plain, {ia, std::span<float>(xa, 2), da}, &na);
    const int sb = f::read_list(scanned, {ib, std::span<float>(xb, 2), db}, &nb);
    ASSERT_EQ(sa, sb) << plain;
    ASSERT_EQ(na, nb) << plain;
    ASSERT_EQ(ia, ib) << plain;
    for (int k = 0; k < 2; ++k) ASSERT_EQ(std::bit_cast<std::uint32_t>(xa[k]), std::bit_cast<std::uint32_t>(xb[k])) << plain;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(da), std::bit_cast<std::uint64_t>(db)) << plain;
  }
}

// A number written wider than its field: a word that runs past the end of
// a numeric field must end where a field of the format ends.  Its first
// digits were read as the field's number, the digits after it as the next
// fields' (an index 4294967297 in an i4 field gave 4, its intensity and
// sigma read from "294967297"), or dropped past the last field (a count
// 1e308 read as 1).  A field that is no number of its kind gives its word.
TEST(FormatInput, NumbersWrittenWiderThanTheirFieldsAreRefused) {
  using Why = f::Read_Refusal::Why;
  const struct {
    const char* line;
    const char* fmt;
    const char* targets;  // i: int, f: double, a: text, in turn
    int status;
    Why why;
    const char* text;  // the refusal's text, "" when read
  } cases[] = {
      // Accepted: numbers that fill their fields and touch, a sign after the
      // last field, blanks after a field, a short record.
      {"-123-456", "(2i4)", "ii", f::read_ok, Why::none, ""},
      {"12345678", "(2i4)", "ii", f::read_ok, Why::none, ""},
      {"   1   2   3  100.00   10.00", "(3i4,2f8.2)", "iiiff", f::read_ok, Why::none, ""},
      {"   1   2   312345.6712345.67", "(3i4,2f8.2)", "iiiff", f::read_ok, Why::none, ""},
      {"   1   2   3  100.00   10.00   1-0.12345 0.23456", "(3i4,2f8.2,i4)", "iiiffi", f::read_ok, Why::none, ""},
      {"   1   2   3  100.00   10.00   1 0.12345", "(3i4,2f8.2,i4)", "iiiffi", f::read_ok, Why::none, ""},
      {"   1   2   312345.67", "(3i4,2f8.2)", "iii", f::read_ok, Why::none, ""},  // ends where a field not read ends
      {" 0.000 0.500   1.000 0.000 0.000", "(2f6.3,2x,3f6.3)", "fffff", f::read_ok, Why::none, ""},
      {"Fe1  26  3.5", "(a3,i4,f5.0)", "aif", f::read_ok, Why::none, ""},
      {"   1   2", "(3i4,2f8.2)", "iiiff", f::read_ok, Why::none, ""},
      // Refused: the word ends inside a field, or goes on past the last field.
      {"   1   2 4294967297  100.00   10.00", "(3i4,2f8.2)", "iiiff", f::read_bad_value, Why::runs_past,
       "the number '4294967297' runs past its columns 9-12"},
      {"   2   2   1e308", "(3i4)", "iii", f::read_bad_value, Why::runs_past, "the number '1e308' runs past its columns 9-12"},
      {"   2   2   1e-30", "(3i4)", "iii", f::read_bad_value, Why::runs_past, "the number '1e-30' runs past its columns 9-12"},
      {"   1   0   0  100.00    1e308   1", "(3i4,2f8.2,i4)", "iiiffi", f::read_bad_value, Why::runs_past,
       "the number '1e308' runs past its columns 21-28"},
      {"   0   1   0   50.00    5.00   1.5", "(3i4,2f8.2,i4)", "iiiffi", f::read_bad_value, Why::runs_past,
       "the number '1.5' runs past its columns 29-32"},
      // (a real field filled without its point: the tail of the index)
      {"   0   0  4294967297    0.01", "(3i4,2f8.2)", "iiiff", f::read_bad_value, Why::runs_past,
       "the number '4294967297' runs past its columns 9-12"},
      {"  1234  56", "(i4,2x,i4)", "ii", f::read_bad_value, Why::runs_past, "the number '1234' runs past its columns 1-4"},
      {"   1   2   3  100.00   10.00", "(3i4,f6.2)", "iiif", f::read_bad_value, Why::runs_past,
       "the number '100.00' runs past its columns 13-18"},
      // Fields that are no number of their kind.
      {"   2   2 1e308", "(3i4)", "iii", f::read_bad_value, Why::not_whole, "the number '1e308' in columns 9-12 is no whole number"},
      {"   2 1.5   4", "(3i4)", "iii", f::read_bad_value, Why::not_whole, "the number '1.5' in columns 5-8 is no whole number"},
      {"  abc", "(f5.1)", "f", f::read_bad_value, Why::not_number, "the number 'abc' in columns 1-5 is no number"},
      {"  2147483648", "(i12)", "i", f::read_overflow, Why::out_of_range,
       "the number '2147483648' in columns 1-12 is beyond the range of its value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " " + c.fmt);
    // The flat road of a format of numbers and the road of every format
    // (a slash at its end) give the same.
    for (const std::string& fmt : {std::string(c.fmt), std::string(c.fmt).insert(std::strlen(c.fmt) - 1, ",/")}) {
      std::array<int, 6> i{};
      std::array<double, 6> x{};
      std::string label(3, ' ');
      std::vector<f::In> items;
      for (std::size_t n = 0; c.targets[n] != 0; ++n) {
        if (c.targets[n] == 'i') items.emplace_back(i[n]);
        else if (c.targets[n] == 'f') items.emplace_back(x[n]);
        else items.emplace_back(label);
      }
      const int st = f::read(c.line, fmt, items);
      EXPECT_EQ(st, c.status) << fmt;
      EXPECT_EQ(f::last_read_refusal().why, c.why) << fmt;
      EXPECT_EQ(f::last_read_refusal().text(), c.text) << fmt;
    }
  }
  // The value's name in the text, and its place among the scalars read.
  int h = 0, k = 0, l = 0, c = 0;
  float in = 0, sg = 0;
  ASSERT_EQ(f::read("   1   0   0  100.00    1e308   1", "(3i4,2f8.2,i4)", {h, k, l, in, sg, c}), f::read_bad_value);
  EXPECT_EQ(f::last_read_refusal().item, 4);
  EXPECT_EQ(f::last_read_refusal().text("sigma"), "the sigma '1e308' runs past its columns 21-28");
  ASSERT_EQ(f::read("   1   0   0  100.00    2.00   1", "(3i4,2f8.2,i4)", {h, k, l, in, sg, c}), f::read_ok);
  EXPECT_EQ(f::last_read_refusal().why, Why::none);
}
