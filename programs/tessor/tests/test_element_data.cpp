// The element tables and their listings: the tables against independent
// compilations (the oracle file made by tools/make_tessor_element_oracles.py
// and the library's own element table), the rows the documentation prints,
// the plot-file writer, and the keywords MENDEL, SHANNON, MAG and DATA_*
// run as a user runs them, screen, log and plot files against golden texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "BRTL_Scattering_Chemical_Tables.h"
#include "tessor_element_data.h"
#include "brtl_text.h"
#include "tessor_pgf.h"
#include "tessor_state.h"
#include "tessor_test_util.h"

using namespace tessor;
using namespace tessor::ATOMIC_DATA;
using tessor_test::read_file;
using tessor_test::run_tessor;
namespace fs = std::filesystem;

namespace {

// Ends in a slash, so a file name is appended directly, as in data_dir + "oracles.txt" or data_dir
// + golden.
const std::string data_dir = std::string(BRTL_TEST_DATA) + "/elements/";

// The oracle lines of one kind, split into words.
std::vector<std::vector<std::string>> oracle(const std::string& kind) {
  std::vector<std::vector<std::string>> rows;
  // The whole file is read again for each kind asked for; a kind with no lines gives an empty
  // result, which the tests catch by asserting the row count or counting the points.
  std::istringstream in(read_file(data_dir + "oracles.txt"));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::vector<std::string> words;
    std::string s;
    while (w >> s) words.push_back(s);
    // The kind stays in words[0], so the data fields of a row start at index 1. Blank lines give
    // no words and must be skipped before words[0] is looked at.
    if (!words.empty() && words[0] == kind) rows.push_back(words);
  }
  return rows;
}

// Gives a test tables that no earlier test has altered. A fill is skipped while the flags are set,
// so the flags for names and features are cleared between the reset and the fill; with the fill
// first, the values of an earlier test would stay.
void fresh_tables() {
  TESSOR_INIT();
  ATOMIC_NAMES_DEFINED = ATOMIC_FEATURES_DEFINED = false;
  FILL_ELEMENT_TABLES();
}

// The calculator's screen from the first keyword line on (the banner left out).
std::string from_first_keyword(const std::string& screen) {
  std::size_t p = screen.find("   ... TESSOR instruction:");
  // Without a keyword line the whole screen is returned, so a golden comparison then fails with
  // the full output of the run in its message.
  return p == std::string::npos ? screen : screen.substr(p);
}

// Runs a keyword list with VIREO and TESSOR taken out of the environment, so a plotting program
// set up on the machine is neither found nor started and the warnings are the same everywhere. The
// list is closed in semicolons and passed as one argument: "MAG" becomes ";MAG;", and a list may
// hold several keywords with semicolons between them.
tessor_test::RunOutput run_keywords(const std::string& list) {
  unsetenv("VIREO");
  unsetenv("TESSOR");
  return run_tessor({";" + list + ";"});
}

}  // namespace

// ---------------------------------------------------------------- oracles

TEST(ElementTables, MassAttenuationAgreesWithCctbxAndCrossSectionsWithTheWeights) {
  fresh_tables();
  auto rows = oracle("mu");
  // One line for each pair of element 1 to 92 and anode. ASSERT stops here on a short or empty
  // oracle, since the loop below would otherwise pass without checking much.
  ASSERT_EQ(rows.size(), 92u * 7u);
  // The index is the column in X_MU_MASS and X_SIG_TOTAL, the same order as the heading of the
  // DATA_XRAYS listing. A label outside these seven makes anode.at throw.
  const std::map<std::string, int> anode{{"Ag", 0}, {"Mo", 1}, {"Cu", 2}, {"Ni", 3}, {"Co", 4}, {"Fe", 5}, {"Cr", 6}};
  // The rows the documentation prints are kept as printed; they depart from
  // the independent values by up to 7 % (Pb), and their cross sections from
  // the coefficients by up to 2.4 % (Pb at Fe K-alpha).
  const std::set<int> printed = {1, 6, 8, 14, 26, 29, 47, 82};
  for (const auto& r : rows) {
    int z = std::stoi(r[1]);
    // Both checks are skipped for these elements. Iron at Cr shows the reason: 113.0 x 55.847 /
    // 0.6022 = 10479, while 10400 is stored, 0.76 % away and so outside the 0.7 % allowed below.
    if (printed.count(z)) continue;
    int j = anode.at(r[2]);
    double mu = std::stod(r[3]);
    const ATOMIC_FEATURES_TYPE& a = ATOMIC_FEATURES[static_cast<std::size_t>(z)];
    EXPECT_NEAR(a.X_MU_MASS[j], mu, 0.01 * mu) << "Z " << z << " " << r[2];
    // sigma = mu/rho x weight / 0.6022, both stored to three figures.
    double sigma = a.X_MU_MASS[j] * a.WEIGHT / 0.6022;
    // The factor 0.6022 is the Avogadro number times 1e-24 cm2 per barn, which turns cm2/g into
    // barns per atom. The tolerance leaves room for the rounding of two three-figure numbers, so a
    // weight or a column taken from the wrong element shows up.
    EXPECT_NEAR(a.X_SIG_TOTAL[j], sigma, 0.007 * sigma) << "Z " << z << " " << r[2];
  }
  // The oracle ends at 92. For these elements the values can only be checked for being present
  // (above zero, where elements without data hold -1) and for agreeing with each other through the
  // weight.
  for (int z = 93; z <= 98; ++z)
    for (int j = 0; j < 7; ++j) {
      const ATOMIC_FEATURES_TYPE& a = ATOMIC_FEATURES[static_cast<std::size_t>(z)];
      EXPECT_GT(a.X_MU_MASS[j], 0.0f);
      EXPECT_NEAR(a.X_SIG_TOTAL[j], a.X_MU_MASS[j] * a.WEIGHT / 0.6022, 0.007 * a.X_SIG_TOTAL[j]);
    }
}

TEST(ElementTables, EveryShannonRowOfTheIndependentTableIsHeldInTableOrder) {
  // Must come before the table is used; the reference below is to the filled table.
  SHANNON_MODULE::SET_SHANNON();
  const auto& t = SHANNON_MODULE::SHANNON_RADII;
  auto rows = oracle("shannon");
  ASSERT_EQ(rows.size(), 492u);
  // A multiset and not a set, so that a row held twice gives a count of 2 and fails the check for
  // exactly one.
  std::multiset<std::string> held;
  for (const auto& r : t) {
    char buf[96];
    // Table rows and oracle rows are both turned into the same text with three decimals, so the
    // difference between stored and parsed precision plays no part in the comparison. A blank spin
    // state is written as "-", the oracle's way of marking it.
    std::snprintf(buf, sizeof buf, "%s %s %s %.3f %.3f", r.ION.tstr().c_str(), r.CN.tstr().c_str(),
                  r.SP.blank() ? "-" : r.SP.tstr().c_str(), r.CR, r.IR);
    held.insert(buf);
  }
  for (const auto& r : rows) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s %s %s %.3f %.3f", r[1].c_str(), r[2].c_str(), r[3].c_str(), std::stod(r[4]),
                  std::stod(r[5]));
    EXPECT_EQ(held.count(buf), 1u) << buf;
  }
  // The ions the independent table has not, then the order: symbol, charge,
  // coordination code, low spin before high spin.
  EXPECT_EQ(t.size(), rows.size() + 5);
  // The position in this list is the rank of a coordination code. Comparing the codes as text
  // would not do: "IX" would come before "V", and "XIV" before "XII" would be wrong the other way
  // round in spirit of the numbers.
  static const std::vector<std::string> cn = {"I",   "II", "III", "IIIpy", "IV", "IVpy", "IVsq", "V",
                                              "VI",  "VII", "VIII", "IX",  "X",  "XI",   "XII",  "XIV"};
  // Sort key of a row. The ion is cut at its sign: "PB+4" gives "PB" and 4, and a minus sign gives
  // a negative charge. Charges are thus compared as numbers.
  auto key = [&](const SHANNON_MODULE::SHANNON_ION_TYPE& r) {
    std::string ion = r.ION.tstr();
    std::size_t s = ion.find_first_of("+-");
    int charge = (ion[s] == '-' ? -1 : 1) * std::stoi(ion.substr(s + 1));
    // A code not in the list gets the index cn.size(), which the next check reports with the ion.
    // That check is an EXPECT because ASSERT cannot be used in a lambda that returns a value.
    int c = static_cast<int>(std::find(cn.begin(), cn.end(), r.CN.tstr()) - cn.begin());
    EXPECT_LT(c, static_cast<int>(cn.size())) << ion;
    // Only "HS" ranks 1; a blank spin state and low spin both rank 0.
    return std::make_tuple(ion.substr(0, s), charge, c, r.SP == "HS" ? 1 : 0);
  };
  // The comparison is strict, so two neighbouring rows with the same ion, coordination and spin
  // fail too, even if their radii differ.
  for (std::size_t i = 1; i < t.size(); ++i) EXPECT_LT(key(t[i - 1]), key(t[i])) << t[i].ION.tstr() << " " << t[i].CN.tstr();
}

TEST(ElementTables, MagneticLinesFollowTheLandeFormula) {
  MAGNETIC_MODULE::SET_MAG_3D();
  MAGNETIC_MODULE::SET_MAG_4F();
  // Reads a field as a number: "5/2" gives 2.5, "2" gives 2, and a blank field gives 0 where
  // std::stod would throw.
  auto fraction = [](std::string s) {
    s = std::string(brtl::trim(s));
    if (s.empty()) return 0.0;
    std::size_t p = s.find('/');
    return p == std::string::npos ? std::stod(s) : std::stod(s.substr(0, p)) / std::stod(s.substr(p + 1));
  };
  // A printed decimal agrees within 1.5 units of its last digit (the lines
  // cut some values, Fe2+ 6.70, Dy3+ 1.33 and 10.64, Tm3+ 1.166, and take p
  // from the printed g, Nd3+ 0.727 and 3.617).
  auto near = [&](const std::string& printed, double exact) {
    // The text is trimmed first because the number of decimals is counted from its length: "6.70"
    // has size 4 and its point at 1, so the unit is 10^-(4-1-1) = 0.01 and the tolerance 0.015.
    // Whole numbers and fractions are exact and get only 1e-6.
    std::string p(brtl::trim(printed));
    std::size_t dot = p.find('.');
    double unit = (dot == std::string::npos || p.find('/') != std::string::npos) ? 1e-6
                                                                                 : std::pow(10.0, -double(p.size() - dot - 1));
    return std::fabs(fraction(p) - exact) <= unit * 1.5;
  };
  auto d = oracle("lande3d");
  ASSERT_EQ(d.size(), 13u);
  // Line i is compared with oracle row i, so both must list the ions in the same order; the ion
  // name is checked first to show a shift at once.
  for (std::size_t i = 0; i < 13; ++i) {
    const std::string& l = MAGNETIC_MODULE::MAG_3D_LINES[i];
    // The fields are cut at fixed columns, so the width is asserted before any substr is taken.
    ASSERT_EQ(l.size(), 31u);
    EXPECT_EQ(std::string(brtl::trim(l.substr(0, 4))), d[i][1]);
    EXPECT_TRUE(near(l.substr(12, 5), std::stod(d[i][2]))) << l;
    EXPECT_TRUE(near(l.substr(17, 4), std::stod(d[i][3]))) << l;
    EXPECT_TRUE(near(l.substr(24, 4), std::stod(d[i][4]))) << l;
  }
  auto f = oracle("lande4f");
  ASSERT_EQ(f.size(), 13u);
  for (std::size_t i = 0; i < 13; ++i) {
    const std::string& l = MAGNETIC_MODULE::MAG_4F_LINES[i];
    // 38 is also the end of the last field, 33 + 5; a shorter line would cut that field off.
    ASSERT_EQ(l.size(), 38u);
    EXPECT_EQ(std::string(brtl::trim(l.substr(0, 4))), f[i][1]);
    // The three fields in columns 14 to 21 are whole or half numbers and must match exactly; only
    // the last three fields are rounded in print and go through near.
    EXPECT_NEAR(fraction(l.substr(14, 1)), std::stod(f[i][2]), 1e-9) << l;
    EXPECT_NEAR(fraction(l.substr(15, 3)), std::stod(f[i][3]), 1e-9) << l;
    EXPECT_NEAR(fraction(l.substr(18, 4)), std::stod(f[i][4]), 1e-9) << l;
    EXPECT_TRUE(near(l.substr(22, 5), std::stod(f[i][5]))) << l;
    EXPECT_TRUE(near(l.substr(27, 6), std::stod(f[i][6]))) << l;
    EXPECT_TRUE(near(l.substr(33, 5), std::stod(f[i][7]))) << l;
  }
}

TEST(ElementTables, NeutronLengthsAgreeWithTheLibraryTable) {
  fresh_tables();
  namespace sct = BRTL_Scattering_Chemical_Tables;
  // The library's table has to be set up by this call before it is read below.
  sct::Set_Chemical_Table();
  for (int z = 1; z <= 96; ++z) {
    // The library table starts at index 0 for hydrogen, while ATOMIC_FEATURES is indexed by the
    // atomic number itself. The assertion on Atomic_Number guards this offset before any value is
    // compared.
    const sct::CHEM_ELEMENT_TYPE& e = sct::Chemical_Table[static_cast<std::size_t>(z - 1)];
    const ATOMIC_FEATURES_TYPE& a = ATOMIC_FEATURES[static_cast<std::size_t>(z)];
    ASSERT_EQ(e.Atomic_Number, z);
    // The library holds no value for the elements without a stable isotope
    // (Pu, Cm) where this table carries the row of one isotope.
    if (e.Neutron_Length == 0.0f) continue;
    // EXPECT_FLOAT_EQ allows only a few units in the last place, so the two tables must hold the
    // same decimal values and not merely close ones.
    EXPECT_FLOAT_EQ(a.NEUTRON_B, e.Neutron_Length) << "Z " << z;
    EXPECT_FLOAT_EQ(a.NEUTRON_SIG_ABS, e.Absorption_XS) << "Z " << z;
    // Gadolinium: the library keeps 0 for its incoherent cross section.
    if (z != 64) {
      EXPECT_FLOAT_EQ(a.NEUTRON_SIG_INC, e.Incoherent_XS) << "Z " << z;
    }
  }
}

TEST(ElementTables, RareEarthTablesAreThoseOfThePublishedCompilation) {
  fresh_tables();
  auto rows = oracle("re");
  std::map<std::string, int> points;
  float largest = 0.0f, at = 0.0f;
  std::string largest_in;
  for (const auto& r : rows) {
    // The tables are numbered from 1, so k = 0 is free to mean that the label of the oracle row
    // was not found; the assertion below stops before table 0 is used.
    int k = 0;
    for (int t = 1; t <= 14; ++t)
      if (NEUTRONS_DATA::RE_NUCLIDE_TABLE[static_cast<std::size_t>(t)].label == r[1]) k = t;
    ASSERT_GT(k, 0) << r[1];
    const auto& t = NEUTRONS_DATA::RE_NUCLIDE_TABLE[static_cast<std::size_t>(k)];
    // The oracle counts its points from 1, the data from 0.
    int i = std::stoi(r[2]) - 1;
    // Counted per label and compared with the table sizes after the loop, which shows that the
    // oracle covers as many points as each table holds.
    ++points[r[1]];
    // The data of a nuclide are one flat array of four columns, one column after the other, each
    // of length count. For Gd_157 with 100 points, the 31st point (i = 30) has its four values at
    // 30, 130, 230 and 330.
    for (int q = 0; q < 4; ++q)
      EXPECT_FLOAT_EQ(t.data[static_cast<std::size_t>(q * t.count + i)], std::stof(r[3 + static_cast<std::size_t>(q)]))
          << r[1] << " " << i + 1;
    EXPECT_LT(t.data[static_cast<std::size_t>(2 * t.count + i)], 0.0f) << r[1];
    // Strictly greater, so the first of several equal maxima is kept, together with its
    // first-column value and its label.
    if (t.data[static_cast<std::size_t>(3 * t.count + i)] > largest) {
      largest = t.data[static_cast<std::size_t>(3 * t.count + i)];
      at = t.data[static_cast<std::size_t>(i)];
      largest_in = r[1];
    }
  }
  // Listed in the order of tables 1 to 14, so entry t - 1 belongs to table t. The order matters
  // beyond this test: the plot and listing tests pick Gd_157 by its index 7.
  const std::vector<std::pair<std::string, int>> counts = {
      {"Sm_nat", 50}, {"Sm_149", 50}, {"Eu_nat", 60}, {"Eu_151", 60}, {"Gd_nat", 66}, {"Gd_155", 90}, {"Gd_157", 100},
      {"Dy_164", 11}, {"Er_nat", 60}, {"Er_167", 60}, {"Yb_nat", 40}, {"Yb_168", 40}, {"Yb_174", 11}, {"Lu_176", 50}};
  for (int t = 1; t <= 14; ++t) {
    const auto& n = NEUTRONS_DATA::RE_NUCLIDE_TABLE[static_cast<std::size_t>(t)];
    EXPECT_EQ(n.label.tstr(), counts[static_cast<std::size_t>(t - 1)].first);
    EXPECT_EQ(n.count, counts[static_cast<std::size_t>(t - 1)].second);
    // A label that never came up in the oracle is created here with 0 points and so fails against
    // the table's count.
    EXPECT_EQ(points[n.label.tstr()], n.count);
  }
  EXPECT_EQ(largest_in, "Yb_168");
  EXPECT_FLOAT_EQ(largest, 192.6f);
  EXPECT_FLOAT_EQ(at, 0.60f);
}

// ------------------------------------------------------- printed rows

TEST(ElementTables, PrintedFeatureRows) {
  fresh_tables();
  // The record index i and the atomic number z are separate fields because they differ: deuterium
  // is record 201 with Z = 1, and records 104 and 110 carry a configuration but no symbol and Z =
  // 0.
  struct Row {
    int i;
    const char* symbol;
    int z;
    float weight;
    const char* config;
    float density, radius;
  };
  const Row rows[] = {
      {1, "H", 1, 1.0079f, "1s1", 0.0899f, 0.78f},
      {2, "HE", 2, 4.0026f, "1s2", 0.1787f, 1.28f},
      {8, "O", 8, 15.9994f, "1s2 2s2 2p4", 1.429f, 0.47f},
      {12, "MG", 12, 24.305f, "[Ne] 3s2", 1.74f, 1.6f},
      {26, "FE", 26, 55.847f, "[Ar] 3d6 4s2", 7.86f, 1.24f},
      {58, "CE", 58, 140.12f, "[Xe] 4f1 5d1 6s2", 6.78f, 1.83f},
      {61, "PM", 61, 145.0f, "[Xe] 4f5 5d0 6s2", 6.475f, 1.81f},
      {85, "AT", 85, 210.0f, "[Xe] 4f14 5d10 6s2 6p5", 0.0f, 0.0f},
      {90, "TH", 90, 232.0381f, "[Rn] 5f0 6d2 7s2", 11.7f, 1.8f},
      {96, "CM", 96, 247.0f, "[Rn] 5f7 6d1 7s2", 13.511f, 0.0f},
      {101, "MD", 101, 258.0f, "[Rn] 5f13 + 6d0 7s2", 0.0f, 0.0f},
      {103, "LW", 103, 260.0f, "[Rn] 5f14 + 6d1 7s2", 0.0f, 0.0f},
      {104, "", 0, 0.0f, "[Rn] 5f14 + 6d2 7s2", 0.0f, 0.0f},
      {110, "", 0, 0.0f, "[Rn] 5f14 + 6d8 7s2 ?", 0.0f, 0.0f},
      {111, "", 0, 0.0f, "", 0.0f, 0.0f},
      {201, "D", 1, 2.0158f, "1s1", 0.0f, 0.0f},
  };
  // The texts are compared after tstr, and the symbols are held in capitals; the zeros and empty
  // strings in the rows are expected values and are checked like the others.
  for (const Row& r : rows) {
    const ATOMIC_FEATURES_TYPE& a = ATOMIC_FEATURES[static_cast<std::size_t>(r.i)];
    EXPECT_EQ(a.SYMBOL.tstr(), r.symbol) << r.i;
    EXPECT_EQ(a.Z, r.z) << r.i;
    EXPECT_FLOAT_EQ(a.WEIGHT, r.weight) << r.i;
    EXPECT_EQ(a.CONFIG.tstr(), r.config) << r.i;
    EXPECT_FLOAT_EQ(a.DENSITY, r.density) << r.i;
    EXPECT_FLOAT_EQ(a.RADIUS, r.radius) << r.i;
  }
  EXPECT_EQ(ATOMIC_FEATURES[201].NAME.tstr(), "Deuterium");
  EXPECT_EQ(ATOMIC_FEATURES[105].NAME.tstr(), "Dubnium");
  EXPECT_EQ(ATOMIC_FEATURES[97].DENSITY, 0.0f);
  // Lookups: any case, deuterium, no LR, nothing for a blank text.
  EXPECT_EQ(FIND_ATOMIC_RECORD("fe"), 26);
  EXPECT_EQ(FIND_ATOMIC_RECORD("Fe  "), 26);
  // The lookup returns the record index and not the atomic number, hence 201 for deuterium; 0
  // means not found, as in the last two checks.
  EXPECT_EQ(FIND_ATOMIC_RECORD("D"), 201);
  EXPECT_EQ(FIND_ATOMIC_RECORD("Lw"), 103);
  EXPECT_EQ(FIND_ATOMIC_RECORD("LR"), 0);
  EXPECT_EQ(FIND_ATOMIC_RECORD("    "), 0);
}

TEST(ElementTables, PrintedNeutronAndXrayRows) {
  fresh_tables();
  struct N {
    int i;
    float b, inc, abs;
  };
  // Deuterium has neutron values of its own, quite unlike those of hydrogen, while its X-ray
  // values below are those of hydrogen. Records without neutron data hold zeros in all three
  // fields.
  for (const N& n : {N{1, -0.3739f, 80.26f, 0.3326f}, N{2, 0.326f, 0.0f, 0.00747f}, N{5, 0.53f, 1.7f, 767.0f},
                     N{23, -0.03824f, 5.08f, 5.08f}, N{48, 0.487f, 3.46f, 2520.0f}, N{62, 0.08f, 39.0f, 5922.0f},
                     N{94, 1.41f, 0.0f, 558.0f}, N{84, 0, 0, 0}, N{89, 0, 0, 0}, N{97, 0, 0, 0}, N{150, 0, 0, 0},
                     N{201, 0.6671f, 2.05f, 0.00052f}}) {
    const ATOMIC_FEATURES_TYPE& a = ATOMIC_FEATURES[static_cast<std::size_t>(n.i)];
    EXPECT_FLOAT_EQ(a.NEUTRON_B, n.b) << n.i;
    EXPECT_FLOAT_EQ(a.NEUTRON_SIG_INC, n.inc) << n.i;
    EXPECT_FLOAT_EQ(a.NEUTRON_SIG_ABS, n.abs) << n.i;
  }
  // Index 4 is Co and 3 is Ni. The K absorption edge of iron lies between these two radiations,
  // hence the jump from 57.2 to 362; swapped columns would be noticed here.
  EXPECT_FLOAT_EQ(ATOMIC_FEATURES[26].X_MU_MASS[4], 57.2f);
  EXPECT_FLOAT_EQ(ATOMIC_FEATURES[26].X_MU_MASS[3], 362.0f);
  EXPECT_FLOAT_EQ(ATOMIC_FEATURES[82].X_SIG_TOTAL[6], 222000.0f);
  // In the X-ray columns -1 marks an element without data, unlike the neutron fields, which hold
  // 0. Element 98, checked at the end, is the last one before this range that has values.
  for (int i : {99, 103, 150, 200}) {
    for (int j = 0; j < 7; ++j) EXPECT_EQ(ATOMIC_FEATURES[static_cast<std::size_t>(i)].X_MU_MASS[j], -1.0f) << i;
    for (int j = 0; j < 7; ++j) EXPECT_EQ(ATOMIC_FEATURES[static_cast<std::size_t>(i)].X_SIG_TOTAL[j], -1.0f) << i;
  }
  EXPECT_EQ(ATOMIC_FEATURES[201].X_MU_MASS, ATOMIC_FEATURES[1].X_MU_MASS);
  EXPECT_EQ(ATOMIC_FEATURES[201].X_SIG_TOTAL, ATOMIC_FEATURES[1].X_SIG_TOTAL);
  EXPECT_GT(ATOMIC_FEATURES[98].X_MU_MASS[0], 0.0f);
}

TEST(ElementTables, FilledOnceUntilAResetAndThenRefilledAlike) {
  fresh_tables();
  // Taken before the value below is changed, as the refilled table is compared with it at the end.
  auto before = ATOMIC_FEATURES;
  ATOMIC_FEATURES[26].NEUTRON_B = 99.0f;    // a second fill does not come while the flags are set
  FILL_ELEMENT_TABLES();
  EXPECT_EQ(ATOMIC_FEATURES[26].NEUTRON_B, 99.0f);
  // The reset clears the flags of the neutron and X-ray data, which lets the next fill run without
  // the flags being cleared by hand as in fresh_tables.
  TESSOR_INIT();
  EXPECT_FALSE(NEUTRON_DATA_LOADED);
  EXPECT_FALSE(XRAY_DATA_LOADED);
  FILL_ELEMENT_TABLES();
  // The 99 written above must be gone, which shows that the reset and the second fill replaced the
  // values.
  EXPECT_EQ(ATOMIC_FEATURES[26].NEUTRON_B, before[26].NEUTRON_B);
  for (int i = 1; i <= ATOMIC_RECORD_COUNT; ++i) {
    EXPECT_EQ(ATOMIC_FEATURES[static_cast<std::size_t>(i)].X_MU_MASS, before[static_cast<std::size_t>(i)].X_MU_MASS);
    EXPECT_EQ(ATOMIC_FEATURES[static_cast<std::size_t>(i)].NEUTRON_SIG_ABS,
              before[static_cast<std::size_t>(i)].NEUTRON_SIG_ABS);
  }
}

TEST(ElementTables, SymbolChecks) {
  fresh_tables();
  struct S {
    const char* text;
    bool ok;
  };
  // Letter case does not matter, but a charge makes the symbol unknown. The text comes back in sym
  // padded to four characters and otherwise unchanged, also when it is refused.
  for (const S& s : {S{"fe", true}, S{"D", true}, S{"Fe3+", false}, S{"    ", false}, S{"", false}, S{"LR", false}}) {
    std::string sym(4, ' ');
    bool ok = true;
    VERIF_ATOMIC_SYMBOL(s.text, sym, ok);
    EXPECT_EQ(ok, s.ok) << "'" << s.text << "'";
    EXPECT_EQ(sym, brtl::pad(s.text, 4));
  }
  struct Z {
    const char* text;
    bool ok;
    int z;
    const char* after;
  };
  // Three outcomes: a known number sets z and replaces the text by the symbol ("26" becomes "FE");
  // a number without a usable element sets z to -999 and keeps the text; a text that is no number,
  // and 0, leave both as they were.
  for (const Z& c : {Z{"26", true, 26, "FE"}, Z{"201", true, 201, "D"}, Z{"150", false, -999, "150"},
                     Z{"99", false, -999, "99"}, Z{"Fe", false, 7, "Fe"}, Z{"0", false, 7, "0"}}) {
    std::string t = brtl::pad(c.text, 4);
    // 7 is a start value that none of the accepted cases gives, so an untouched z can be told from
    // one that was set.
    int z = 7;
    // Starts as the opposite of the expected answer, so the call has to set it in every case.
    bool ok = !c.ok;
    VERIF_ATOMIC_NUMBER(t, z, ok);
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(z, c.z) << c.text;
    EXPECT_EQ(t, brtl::pad(c.after, 4)) << c.text;
  }
  // The charge is taken off and the rest padded to four characters; a text that is only a sign
  // comes back blank.
  for (auto [in, out] : {std::pair{"Fe3+", "Fe"}, std::pair{"O2-", "O"}, std::pair{"S10", "S0"}, std::pair{"+", ""}}) {
    std::string t = brtl::pad(in, 4);
    VERIF2_ATOMIC_SYMBOL(t);
    EXPECT_EQ(t, brtl::pad(out, 4)) << in;
  }
  // Only the case of the letters changes, first capital and the rest small; a charge is kept, and
  // the result is padded to four characters.
  EXPECT_EQ(SYMBOL_TO_WRITE("FE"), "Fe  ");
  EXPECT_EQ(SYMBOL_TO_WRITE("b"), "B   ");
  EXPECT_EQ(SYMBOL_TO_WRITE("fe+3"), "Fe+3");
}

TEST(ElementListings, OptionsOfTheDataListing) {
  fresh_tables();
  {
    tessor_test::Screen screen;
    WRITE_DATA("NEUTRONS");  // options are compared exactly
    WRITE_DATA("neutrons ");
    std::string t = screen.text();
    // The first call must print nothing, and the second, with its trailing blank, must print the
    // listing. The last check, where the first and the last find agree, shows that the heading
    // appears once for the two calls.
    EXPECT_EQ(t.find("NEUTRONS"), std::string::npos);
    EXPECT_NE(t.find("     96     CM "), std::string::npos);
    EXPECT_EQ(t.find("coherent scattering length (10-12 cm)"), t.rfind("coherent scattering length (10-12 cm)"));
  }
  // The largest table fills the working copy; the listing of the three-pattern
  // file without its plot flag writes no file.
  RE_NUCLIDE_INDEX = 7;
  // The keyword normally sets these; here index, point count and label are set by hand and must
  // describe the same table, number 7 with 100 points.
  RE_POINT_COUNT = 100;
  RE_NUCLIDE_LABEL = "Gd_157";
  NEUTRON_DATA_PLOT = false;
  tessor_test::Screen screen;
  WRITE_DATA("neutrons_RE_ALL");
  std::string t = screen.text();
  // Gd_157 at 0.031 eV: 6.55 - 72.35 i fm, |b| 72.65 fm.
  EXPECT_NE(t.find("\n      31     0.031     1.625     0.655    -7.235     7.265\n"), std::string::npos);
  // The last point of the table; the check after it makes sure that the listing stops at the point
  // count.
  EXPECT_NE(t.find("\n     100     0.500     0.405     1.485    -0.132     1.490\n"), std::string::npos);
  EXPECT_EQ(t.find("     101 "), std::string::npos);
  EXPECT_FALSE(fs::exists("neutrons_Gd_157.pgf"));
}

// ---------------------------------------------------------- plot files

TEST(PlotFiles, HeaderLimitsAndRowsOfTheKinds) {
  // Read further down, where the kind "RE_data_mod" puts this label into its legend text.
  RE_NUCLIDE_LABEL = "Gd_157";
  std::vector<float> x{0.8f, 0.85f}, y{-2.0f, 3.5f};
  std::vector<std::string> c{brtl::pad("a", 64), brtl::pad("b", 64)};
  // The blanks after the file name and after the kind are dropped: the file is read back as
  // "sea.pgf" and gets the texts of "sea".
  ASSERT_TRUE(CREATE_PGF_FILE("sea.pgf   ", x, y, c, 2, "sea   "));
  std::string t = read_file("sea.pgf");
  EXPECT_NE(t.find("# MAIN LEGEND TEXT: Neutron absorption cross section\n"), std::string::npos);
  // The upper x limit is 0.90 for a largest x of 0.85, so the last point does not sit on the
  // frame; the y limits are the smallest and largest y as they are.
  EXPECT_NE(t.find("#   XMIN XMAX     :    0.00   0.90\n"), std::string::npos);
  EXPECT_NE(t.find("#   YMIN YMAX     :         -2.00000         3.50000\n"), std::string::npos);
  EXPECT_NE(t.find("#             STYLE : 1\n"), std::string::npos);
  // Rows of 95 characters: the comment at its full width.
  EXPECT_NE(t.find("\n  0.850000         3.50000     b" + std::string(63, ' ') + "\n# END OF FILE\n"),
            std::string::npos);

  // No points: asterisks for the limits, "       0" points, no rows.
  ASSERT_TRUE(CREATE_PGF_FILE("empty.pgf", {}, {}, {}, 0, "bcoh"));
  t = read_file("empty.pgf");
  // Six asterisks fill the field of the upper x limit, which has no value to show without points;
  // the lower limit stays 0.
  EXPECT_NE(t.find("#   XMIN XMAX     :    0.00 ******\n"), std::string::npos);
  EXPECT_NE(t.find("#   YMIN YMAX     :  " + std::string(15, '*') + " " + std::string(15, '*') + "\n"),
            std::string::npos);
  EXPECT_NE(t.find("#  NUMBER OF POINTS :        0\n#"), std::string::npos);
  EXPECT_NE(t.find("#   DATA: X Y COMM\n# END OF FILE\n"), std::string::npos);

  // Two patterns, no points: the diagonal rows made of asterisks.
  ASSERT_TRUE(CREATE_PGF_FILE("fcf.pgf", {}, {}, {}, 0, "fcf"));
  t = read_file("fcf.pgf");
  // The kind "fcf" writes the points as one pattern and a diagonal line as a second, so it has two
  // patterns even without points.
  EXPECT_NE(t.find("# FRAME FEATURES:           0.50\n# NUMBER OF PATTERNS: 2\n"), std::string::npos);
  EXPECT_NE(t.find("#   DATA: X Y\n" + std::string(30, '*') + "\n" + std::string(30, '*') + "\n# END OF FILE\n"),
            std::string::npos);

  // Values wider than their fields: the points, read by their blanks, take
  // the width they need after one blank (the limit of the header comment
  // keeps the six asterisks of F6.2).
  ASSERT_TRUE(CREATE_PGF_FILE("wide.pgf", std::vector<float>{1000.0f}, std::vector<float>{3.0e9f},
                              std::vector<std::string>{"c"}, 1, "weight"));
  t = read_file("wide.pgf");
  EXPECT_NE(t.find(":    0.00 ******\n"), std::string::npos);
  // 3.0e9 is a multiple of 256, the step of a float at this size, so it is held exactly and all
  // its printed digits can be compared.
  EXPECT_NE(t.find("\n 1000.000000 3000000000.00000     c\n"), std::string::npos) << t;
  ASSERT_TRUE(CREATE_PGF_FILE("wide.pgf", std::vector<float>{3.0e9f, 1.0f}, std::vector<float>{-2.0e9f, 1.0f},
                              std::vector<std::string>{"c", "d"}, 2, "fcf"));
  t = read_file("wide.pgf");
  EXPECT_NE(t.find("\n 3000000000.00000 -2000000000.00000     c\n"), std::string::npos) << t;
  // The diagonal runs from 1 to 3.0e9, the range of x; the y value of -2.0e9 does not extend it.
  EXPECT_NE(t.find("\n        1.00000        1.00000\n 3000000000.00000 3000000000.00000\n# END"), std::string::npos)
      << t;
  // Header lines start with "#" and may keep their asterisks; a data row with asterisks could not
  // be read back as numbers.
  for (const std::string& l : brtl::text_lines(t))
    if (!l.starts_with("#")) EXPECT_EQ(l.find("**"), std::string::npos) << l;

  // The kind of one element's form factor, and kinds of no row.
  ASSERT_TRUE(CREATE_PGF_FILE("f0.pgf", x, y, c, 2, "f0 : FE  "));
  t = read_file("f0.pgf");
  EXPECT_NE(t.find("# MAIN LEGEND TEXT: X ray scattering factor for  FE  \n"), std::string::npos);
  EXPECT_NE(t.find("#             TITLE :  FE\n"), std::string::npos);
  // The kind is matched with its case and its leading blanks. One that matches no row still gives
  // a file, without legend lines and with the kind itself as title.
  for (const char* kind : {"SEA", " sea", "odd_kind"}) {
    ASSERT_TRUE(CREATE_PGF_FILE("odd.pgf", x, y, c, 2, kind));
    t = read_file("odd.pgf");
    EXPECT_EQ(t.find("LEGEND"), std::string::npos) << kind;
    EXPECT_NE(t.find("#             TITLE : " + std::string(brtl::trim_right(kind)) + "\n"), std::string::npos);
  }
  ASSERT_TRUE(CREATE_PGF_FILE("re.pgf", x, y, c, 2, "RE_data_mod"));
  t = read_file("re.pgf");
  EXPECT_NE(t.find("# MAIN LEGEND TEXT: Neutron coherent scattering length for Gd_157\n"), std::string::npos);
  EXPECT_NE(t.find("# Y LEGEND TEXT   : |b| (10^-12 cm)\n"), std::string::npos);
  ASSERT_TRUE(CREATE_PGF_FILE("cu.pgf", x, y, c, 2, "Cu_cam"));
  EXPECT_NE(read_file("cu.pgf").find("#             TITLE : MAC_X_Cu = f(element)\n"), std::string::npos);

  // A folder of the same name makes opening the file fail whatever the rights of the user who runs
  // the tests.
  fs::create_directory("folder.pgf");
  EXPECT_FALSE(CREATE_PGF_FILE("folder.pgf", x, y, c, 2, "sea"));
}

// ------------------------------------------------------------ listings

TEST(ElementListings, GoldenScreenAndLog) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"MENDEL Fe", "MENDEL_Fe.txt"},        {"MENDEL 26", "MENDEL_26.txt"},
      {"MENDEL Fe3+ PLOT", "MENDEL_Fe3p_PLOT.txt"}, {"SHANNON O", "SHANNON_O.txt"},
      {"MAG", "MAG.txt"},                    {"DATA_NEUTRONS SM_149", "DATA_NEUTRONS_SM_149.txt"},
  };
  for (const auto& [keywords, golden] : cases) {
    // Every case is a run of its own, and screen and log are both held against the same golden
    // text, character by character. A change of layout therefore needs new golden files.
    auto r = run_keywords(keywords);
    EXPECT_EQ(r.status, 0) << keywords;
    std::string expected = read_file(data_dir + golden);
    EXPECT_EQ(from_first_keyword(r.screen), expected) << keywords;
    EXPECT_EQ(from_first_keyword(read_file("tessor.log")), expected) << keywords;
  }
  // MENDEL Fe3+ PLOT finds no form factor for the ion as typed: no plot file.
  EXPECT_FALSE(fs::exists("FE3+_X_scat_fact_versus_stl.pgf"));
}

TEST(ElementListings, GoldenPlotFilesAndTheWarningWithoutVireo) {
  // Eight plot files from four keywords: one for MENDEL Fe, three each for SM_149 PLOT and for the
  // list of all elements, and one for DY_164 with PLOT_ALL.
  auto r = run_keywords("MENDEL Fe PLOT;DATA_NEUTRONS SM_149 PLOT;DATA_NEUTRONS DY_164 PLOT_ALL;DATA_NEUTRONS PLOT");
  for (const char* f : {"FE_X_scat_fact_versus_stl.pgf", "neutrons_Sm_149_mod.pgf", "neutrons_Dy_164.pgf",
                        "neutrons_bcoh.pgf"})
    EXPECT_EQ(read_file(f), read_file(data_dir + f)) << f;
  for (const char* f : {"neutrons_Sm_149_Re.pgf", "neutrons_Sm_149_Im.pgf", "neutrons_sedinc.pgf", "neutrons_sea.pgf"})
    EXPECT_TRUE(fs::exists(f)) << f;
  // One warning per keyword: after the first file of the three-file listings.
  const std::string warning = "   \n   Warning: Vireo is not installed \n   \n";
  std::size_t n = 0;
  for (std::size_t p = r.screen.find(warning); p != std::string::npos; p = r.screen.find(warning, p + 1)) ++n;
  // One for each of the four keywords, although eight files are written.
  EXPECT_EQ(n, 4u);

  r = run_keywords("DATA_XRAYS PLOT");
  n = 0;
  for (std::size_t p = r.screen.find(warning); p != std::string::npos; p = r.screen.find(warning, p + 1)) ++n;
  // Here both files of the keyword bring a warning, unlike the neutron listings above.
  EXPECT_EQ(n, 2u);
  std::string t = read_file("X_rays_tics.pgf");
  // rfind with position 0 looks only at the start of the text, so the legend must be the very
  // first line of the file.
  EXPECT_EQ(t.rfind("# MAIN LEGEND TEXT: Total X-rays interaction cross section\n", 0), 0u);
  EXPECT_NE(t.find("#   XMIN XMAX     :    0.00  96.10\n#   YMIN YMAX     :         -1.00000"), std::string::npos);
  // Each anode is one pattern, in the column order of the tables, so the seventh is Cr.
  EXPECT_NE(t.find("# >>>>>>>> PATTERN #:      7\n#             TITLE : Cr\n"), std::string::npos);
  EXPECT_NE(t.find("\n 26.000000     10400.00000     FE  :     10400.00000"), std::string::npos);
  EXPECT_TRUE(fs::exists("X_rays_mac.pgf"));
}

TEST(ElementListings, TablesOfAllElements) {
  // Four listings in one run share one screen text, so each check carries enough of its heading or
  // values to belong to one listing only. ATOMIC_WEIGHT and DATA_NEUTRON are accepted beside
  // DATA_WEIGHT and DATA_NEUTRONS.
  auto r = run_keywords("DATA_DENSITY;DATA_XRAYS;ATOMIC_WEIGHT;DATA_NEUTRON");
  std::string s = r.screen;
  // Symbol in columns 11 to 14 of the line, first value in columns 25 to 39.
  EXPECT_NE(s.find("       Element        density\n   \n      1     H" + std::string(21, ' ') + "0.08990\n"),
            std::string::npos);
  EXPECT_NE(s.find("     96     CM" + std::string(19, ' ') + "13.51100\n"), std::string::npos);
  EXPECT_NE(s.find("       Element               Ag             Mo             Cu             Ni             Co"
                   "             Fe             Cr\n"),
            std::string::npos);
  // Iron in the order of the heading checked above: 362.0 under Ni and 57.2 under Co, as in
  // X_MU_MASS[3] and [4].
  EXPECT_NE(s.find("     26     FE         19.40000       37.60000      302.00000      362.00000       57.20000"
                   "       71.00000      113.00000\n"),
            std::string::npos);
  EXPECT_NE(s.find("       Element        weight\n   \n      1     H" + std::string(21, ' ') + "1.00790\n"),
            std::string::npos);
  EXPECT_NE(s.find("      1     H" + std::string(20, ' ') + "-0.37390       80.26000        0.33260\n"),
            std::string::npos);
  // No listing of this run goes beyond element 96, although the tables hold weights and X-ray
  // values for later ones.
  EXPECT_EQ(s.find("     97 "), std::string::npos);
  EXPECT_FALSE(fs::exists("atomic_density.pgf"));
}

TEST(ElementListings, ErrorsAndEdgeCases) {
  // Texts that must appear on the screen and texts that must not; the second list shows where a
  // listing stops or what it leaves out.
  struct Case {
    const char* keywords;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  // Some rules behind the cases: an argument after PLOT does not count, so "MENDEL PLOT Fe" has
  // none; a wrong number ends the list, so Cu after 120 is not shown; 0 is reported as an unknown
  // species and not as a wrong number. MAG takes charges as "Mn3+" but SHANNON as "CU+2", and a
  // bare symbol selects all ions of the element.
  const std::vector<Case> cases = {
      {"MENDEL", {"  Warning: Argument(s) is(are) mandatory for MENDEL keyword ..."}, {">> "}},
      {"MENDEL PLOT Fe", {"  Warning: Argument(s) is(are) mandatory for MENDEL keyword ..."}, {">> "}},
      {"MENDEL Fe 120 Cu", {"    >> Fe  :", "     !!! 120: incorrect atomic number !!"}, {">> Cu"}},
      {"MENDEL 0", {"      0 species is unknown !"}, {">> "}},
      {"MENDEL +", {"       species is unknown !"}, {">> "}},
      {"MENDEL LR", {"      LR species is unknown !"}, {">> "}},
      {"MENDEL 99", {"     !!! 99: incorrect atomic number !!"}, {">> "}},
      {"MENDEL Lw", {"    >> Lw  :", "      . not in the element table of the library", "for Cr Ka:     unknown"}, {}},
      {"MENDEL 201", {"    >> 201 :", "Deuterium", "absorption cross section (v=2200m/s):     0.0005 barns"},
       {"X-rays data"}},
      {"MENDEL He", {"    . incoherent scattering cross section:  unknown or zero"}, {}},
      {"MENDEL Fe+3 PLOT", {"     Element: Fe+3"}, {"not tabulated for: FE+3"}},
      {"MAG mn3+", {"     Mn3+   3d4   5D0"}, {"Cr2+", "Please check"}},
      {"MAG Mn+3", {"   Please check the input magnetic atom (ex: Mn3+ and not Mn+3)"}, {" ion "}},
      {"MAG Ce3+", {"     ion    ec     level    L    S    J      g        p       gJ ", "     Ce3+   4f1"}, {"p_calc"}},
      {"MAG V", {"     V4+ ", "     V3+ ", "     V2+ "}, {"Ti3+"}},
      {"SHANNON CU+2", {"     CU+2   3d9    IVsq"}, {"CU+1", "CU+3"}},
      {"SHAN Fe3+", {}, {" ion "}},
      {"SHANNON H+1", {"     H+1    1s0    I            -0.240 -0.380"}, {}},
      {"DATA_NEUTRONS DY_164 YB_174", {"       Element : Dy_164", "     11     0.550"}, {"     12  "}},
  };
  for (const Case& c : cases) {
    auto r = run_keywords(c.keywords);
    // Wrong arguments are reported on the screen but still end with status 0, unlike a plot file
    // that cannot be written.
    EXPECT_EQ(r.status, 0) << c.keywords;
    for (const auto& p : c.present) EXPECT_NE(r.screen.find(p), std::string::npos) << c.keywords << ": " << p;
    for (const auto& a : c.absent) EXPECT_EQ(r.screen.find(a), std::string::npos) << c.keywords << ": " << a;
  }
  auto r = run_keywords("SHANNON PB");
  std::size_t pb2 = r.screen.find("PB+2"), pb4 = r.screen.find("PB+4");
  EXPECT_LT(pb2, pb4);
  std::size_t rows = 0;
  // The line break and the five blanks in the search text make sure that only the starts of table
  // rows are counted.
  for (std::size_t p = r.screen.find("\n     PB+"); p != std::string::npos; p = r.screen.find("\n     PB+", p + 1)) ++rows;
  EXPECT_EQ(rows, 12u);
}

TEST(ElementListings, APlotFileThatCannotBeWrittenIsReportedAndTheListingGoesOn) {
  fs::create_directory("neutrons_bcoh.pgf");
  // The blocked file is the first of three. The checks below need the later neutrons_sea.pgf and
  // the listing of the next keyword, so neither the keyword nor the run may stop at the failure.
  auto r = run_keywords("DATA_NEUTRONS PLOT;DATA_WEIGHT");
  // The run goes on, and ends with status 1: a file was not written.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.screen.find("Error opening file neutrons_bcoh.pgf for writing"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("   \n    !! Unable to write the plot file neutrons_bcoh.pgf !!\n   \n"), std::string::npos);
  EXPECT_TRUE(fs::exists("neutrons_sea.pgf"));
  EXPECT_NE(r.screen.find("       Element        weight"), std::string::npos);
}

TEST(ElementListings, VireoStartedWithTheFileAsOneArgument) {
  // A stand-in for the plotting program in a folder with a blank in its name.
  fs::create_directories("plot tools");
  // The script writes each argument in brackets on a line of its own, so a file name split at a
  // blank or an extra argument would show in started.txt.
  tessor_test::write_file("plot tools/vireo", "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\" >> started.txt; done\n");
  // The file needs the right to be executed, or the program could not be started.
  fs::permissions("plot tools/vireo", fs::perms::owner_all);
  // Set here and followed by run_tessor directly, because run_keywords would remove VIREO again.
  setenv("VIREO", (fs::current_path() / "plot tools").c_str(), 1);
  unsetenv("TESSOR");
  auto r = run_tessor({";DATA_WEIGHT PLOT;MENDEL Fe PLOT;"});
  // Removed right after the run, since the environment belongs to the whole test process and would
  // reach later tests.
  unsetenv("VIREO");
  EXPECT_EQ(r.screen.find("Vireo is not installed"), std::string::npos);
  // One start for each plot file, in the order of the keywords. Reading the file straight after
  // the run relies on the script having finished by then.
  EXPECT_EQ(read_file("started.txt"), "[atomic_weight.pgf]\n[FE_X_scat_fact_versus_stl.pgf]\n");

  // A folder without the program: the start fails with a message.
  setenv("VIREO", (fs::current_path() / "nowhere").c_str(), 1);
  r = run_tessor({";DATA_RADIUS PLOT;"});
  unsetenv("VIREO");
  EXPECT_NE(r.screen.find("  !! Unable to start "), std::string::npos);
  // The plot file is written before the program is started, so it remains when the start fails.
  EXPECT_TRUE(fs::exists("atomic_radius.pgf"));
}
