/*
 * Checks the contents of the chemical, X-ray form, magnetic form, anomalous dispersion and tube
 * tables, and the look-ups and key builders that go with them. Stored values are compared exactly
 * with reference rows typed in here, and many also within a tolerance with independent values read
 * from a text file. The tables are shared global vectors that a Set call fills and a Remove call
 * empties, so a test that reads a fillable table first calls Set or a look-up that fills it.
 * Record numbers in the reference rows count from 1, and the code subtracts 1 to index the
 * vectors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_Scattering_Chemical_Tables.h"

using namespace BRTL_Scattering_Chemical_Tables;

namespace {

std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> w;
  std::istringstream in(s);
  for (std::string t; in >> t;) w.push_back(t);
  return w;
}

// Independent values (gemmi, cctbx) made by tools/make_chemical_fixtures.py.
std::vector<std::vector<std::string>> oracle(const std::string& kind) {
  // If the file cannot be opened the loop ends at once and the result is empty. The callers
  // therefore assert the number of rows, or their comparisons would pass without comparing
  // anything.
  std::ifstream in(std::string(BRTL_TEST_DATA) + "/chemical_oracles.txt");
  std::vector<std::vector<std::string>> out;
  for (std::string line; std::getline(in, line);) {
    auto w = words(line);
    // The kind stays in the row as word 0, so callers find the symbol in w[1] and the numbers from
    // w[2] on. The test for an empty row must come first, because a blank line has no word 0.
    if (!w.empty() && w[0] == kind) out.push_back(w);
  }
  return out;
}

std::string lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, which a plain char may hold.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// ------------------------------------------------------------------ elements

TEST(ElementTable, RecordsSymbolsAndNames) {
  // Emptying first makes the result depend on this Set call alone, whatever an earlier test left
  // in the shared table.
  Remove_Chemical_Table();
  EXPECT_TRUE(Chemical_Table.empty());
  Set_Chemical_Table();
  ASSERT_EQ(Chemical_Table.size(), 108u);
  const std::string symbols =
      "H HE LI BE B C N O F NE NA MG AL SI P S CL AR K CA SC TI V CR MN FE CO NI CU ZN GA GE AS SE BR KR RB SR Y "
      "ZR NB MO TC RU RH PD AG CD IN SN SB TE I XE CS BA LA CE PR ND PM SM EU GD TB DY HO ER TM YB LU HF TA W RE "
      "OS IR PT AU HG TL PB BI PO AT RN FR RA AC TH PA U NP PU AM CM BK CF ES FM MD NO LR KU HA BS ZE D";
  auto sym = words(symbols);
  ASSERT_EQ(sym.size(), 108u);
  std::set<std::string> seen;
  for (int i = 0; i < 108; ++i) {
    const auto& e = Chemical_Table[i];
    // Symbols are stored two characters wide with a trailing blank, so "H" has to be compared as
    // "H ".
    std::string want = sym[i].size() == 1 ? sym[i] + " " : sym[i];
    EXPECT_EQ(e.Symbol.view(), want) << i + 1;
    // insert reports false for a symbol already seen, so a duplicate fails here. Look-ups by
    // symbol rely on there being one record for each.
    EXPECT_TRUE(seen.insert(want).second);
    // Position equals atomic number only for the first 105 records. The last three, BS, ZE and D,
    // are appended out of order with numbers 5, 1 and 1, which are checked below.
    if (i < 105) {
      EXPECT_EQ(e.Atomic_Number, i + 1);
    }
  }
  EXPECT_EQ(Chemical_Table[12].Element_Name.trimmed(), "Aluminum");
  EXPECT_EQ(Chemical_Table[54].Element_Name.trimmed(), "Cesium");
  // This name is 12 characters long and fills its field, so it is compared untrimmed. A narrower
  // field would cut it.
  EXPECT_EQ(Chemical_Table[58].Element_Name.view(), "Praseodymium");
  EXPECT_EQ(Chemical_Table[103].Element_Name.trimmed(), "");
  EXPECT_EQ(Chemical_Table[105].Element_Name.trimmed(), "Boron-11");
  EXPECT_EQ(Chemical_Table[105].Atomic_Number, 5);
  EXPECT_EQ(Chemical_Table[106].Atomic_Number, 1);
  EXPECT_EQ(Chemical_Table[107].Atomic_Number, 1);
  // Records with no covalent radius, and no radius or volume at all.
  for (int r : {70, 85, 86, 87, 88, 89, 91, 93, 100, 105}) EXPECT_EQ(Chemical_Table[r - 1].Covalent_Radius, 0.0f) << r;
  for (int r = 99; r <= 105; ++r) {
    const auto& e = Chemical_Table[r - 1];
    EXPECT_EQ(e.VdW_Radius, 0.0f);
    EXPECT_EQ(e.Atomic_Volume, 0.0f);
    for (float v : e.Ionic_Radii) EXPECT_EQ(v, 0.0f);
  }
}

TEST(ElementTable, ReferenceRowsAsStored) {
  Set_Chemical_Table();
  // One expected record; rec is the 1-based position in the table, which for the last three rows
  // is not the atomic number.
  struct Row {
    int rec;
    float w, cov, vdw, vol;
    // The oxidation states and ionic radii are parallel: slot k of one belongs to slot k of the
    // other. Iron has states 2 and 3 with radii 0.76 and 0.64, so valence 3 must give 0.64. A zero
    // radius beside a non-zero state means that no radius is stored for it.
    std::array<int, 5> ox;
    std::array<float, 5> ion;
    float bc, inc, abs;
  };
  const Row rows[] = {
      {1, 1.00797f, 0.32f, 1.33f, 14.1f, {-1, 1, 0, 0, 0}, {2.08f, 0, 0, 0, 0}, -0.3739f, 80.26f, 0.3326f},
      {2, 4.0026f, 0.93f, 1.5f, 31.8f, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 0.326f, 0, 0.00747f},
      // Carbon's radii in the slots of their states: C4- 2.60, C4+ 0.15.
      {6, 12.011f, 0.77f, 1.7f, 5.3f, {2, -4, 4, 0, 0}, {0, 2.6f, 0.15f, 0, 0}, 0.6646f, 0.001f, 0.0035f},
      {7, 14.0067f, 0.75f, 1.7f, 17.3f, {2, -3, 3, 4, 5}, {0, 1.71f, 0, 0, 0.11f}, 0.936f, 0.5f, 1.9f},
      {26, 55.847f, 1.17f, 2.44f, 7.1f, {2, 3, 0, 0, 0}, {0.76f, 0.64f, 0, 0, 0}, 0.945f, 0.4f, 2.56f},
      {64, 157.25f, 1.61f, 2.89f, 19.9f, {3, 0, 0, 0, 0}, {1.02f, 0, 0, 0, 0}, 0.65f, 0, 49700},
      {70, 173.04f, 0, 3.04f, 24.8f, {2, 3, 0, 0, 0}, {1.13f, 0.94f, 0, 0, 0}, 1.243f, 4, 34.8f},
      {92, 238.029f, 1.42f, 2.68f, 12.5f, {3, 4, 5, 6, 0}, {1.11f, 0.97f, 0, 0, 0}, 0.8417f, 0.005f, 7.57f},
      {104, 261, 0, 0, 0, {4, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 0, 0, 0},
      {105, 262, 0, 0, 0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 0, 0, 0},
      {106, 10.81f, 0.82f, 1.93f, 4.6f, {3, 0, 0, 0, 0}, {0.2f, 0, 0, 0, 0}, 0.665f, 1.7f, 767},
      {107, 0, 0.82f, 1.93f, 4.6f, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 0, 0, 0},
      {108, 2.00797f, 0.32f, 1.33f, 14.1f, {-1, 1, 0, 0, 0}, {2.08f, 0, 0, 0, 0}, 0.6671f, 0, 0},
  };
  for (const Row& r : rows) {
    const auto& e = Chemical_Table[r.rec - 1];
    // The comparisons are exact on purpose: any edit of a stored number that changes its float
    // value fails, however small it is.
    EXPECT_EQ(e.Atomic_Weight, r.w) << r.rec;
    EXPECT_EQ(e.Covalent_Radius, r.cov) << r.rec;
    EXPECT_EQ(e.VdW_Radius, r.vdw) << r.rec;
    EXPECT_EQ(e.Atomic_Volume, r.vol) << r.rec;
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(e.Ox_States[k], r.ox[k]) << r.rec;
      EXPECT_EQ(e.Ionic_Radii[k], r.ion[k]) << r.rec;
    }
    EXPECT_EQ(e.Neutron_Length, r.bc) << r.rec;
    EXPECT_EQ(e.Incoherent_XS, r.inc) << r.rec;
    EXPECT_EQ(e.Absorption_XS, r.abs) << r.rec;
  }
}

TEST(ElementTable, NeutronColumnsAgreeWithTheNineteenNinetyTwoCompilation) {
  Set_Chemical_Table();
  auto rows = oracle("bc");
  // Guards against a missing or shortened data file, which would otherwise leave little or nothing
  // to compare.
  ASSERT_GT(rows.size(), 80u);
  int compared = 0;
  for (const auto& w : rows) {
    std::string key = w[1];
    // The table keys are upper case and blank-padded to two characters, so the file's symbol is
    // brought to that form: "Fe" becomes "FE" and "C" becomes "C ".
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (key.size() == 1) key += ' ';
    const CHEM_ELEMENT_TYPE* e = nullptr;
    for (const auto& r : Chemical_Table)
      if (r.Symbol.view() == key) e = &r;
    ASSERT_NE(e, nullptr) << key;
    if (e->Atomic_Number == 64) continue;  // the stored gadolinium length is a stated departure
    // The tolerance has an absolute part for values near zero and a relative part for large ones.
    // For a length of 0.945 it is 0.002 + 0.000945, about 0.0029. Absorption below gets 0.001 plus
    // one percent, because its values run up to the tens of thousands.
    EXPECT_NEAR(e->Neutron_Length, std::stof(w[2]), 2e-3 + 1e-3 * std::fabs(std::stof(w[2]))) << key;
    EXPECT_NEAR(e->Absorption_XS, std::stof(w[3]), 1e-3 + 1e-2 * std::stof(w[3])) << key;
    // Counts only the rows that reached the comparisons, so that skipped rows cannot make the test
    // look more thorough than it was.
    ++compared;
  }
  EXPECT_GT(compared, 80);
}

TEST(ElementTable, LookUps) {
  Remove_Chemical_Table();
  // Starting at -1 means that a look-up which leaves its output untouched cannot pass as one that
  // returned zero.
  float v = -1;
  // Each look-up fills an absent table.
  Get_Atomic_Mass("fe", v);
  EXPECT_FALSE(Chemical_Table.empty());
  EXPECT_FLOAT_EQ(v, 55.847f);
  struct Case {
    const char* sym;
    float want;
  };
  // The mass look-up ignores case but wants the symbol in the first two characters as they stand.
  // "FE3+" is found through "FE", while "C1" and " C" match no record and give 0.
  for (Case c : {Case{"C1", 0.0f}, Case{" C", 0.0f}, Case{"FE3+", 55.847f}, Case{"XX", 0.0f}}) {
    Get_Atomic_Mass(c.sym, v);
    EXPECT_EQ(v, c.want) << c.sym;
  }
  // Here an unknown or blank symbol gives the fallback 1.4 instead of 0. Ytterbium is a known
  // element without a stored radius, so it gives 0 and not the fallback. Unlike the mass look-up,
  // this one accepts a digit or sign after a one-letter symbol: "C1" gives carbon's 0.77.
  for (Case c : {Case{"XX", 1.4f}, Case{"Q", 1.4f}, Case{"  ", 1.4f}, Case{"", 1.4f}, Case{"YB", 0.0f},
                 Case{"C1", 0.77f}, Case{"O-", 0.66f}, Case{"ca", 1.76f}}) {
    Get_Covalent_Radius(c.sym, v);
    EXPECT_FLOAT_EQ(v, c.want) << c.sym;
  }
  // BS and D have records of their own, so they return 0.665 and 0.6671, not the values of another
  // isotope mixture. "h1" is read as hydrogen, as in the radius look-up.
  for (Case c : {Case{"H", -0.3739f}, Case{"D", 0.6671f}, Case{"BS", 0.665f}, Case{"ZE", 0.0f}, Case{"h1", -0.3739f}}) {
    Get_Neutron_Scattering_Length(c.sym, v);
    EXPECT_FLOAT_EQ(v, c.want) << c.sym;
  }
  Get_Incoherent_Cross_Section("Gd", v);
  EXPECT_EQ(v, 0.0f);
  Get_Absorption_Cross_Section("gd3+", v);
  EXPECT_EQ(v, 49700.0f);
  Get_Atomic_Volume("Fe", v);
  EXPECT_FLOAT_EQ(v, 7.1f);
  struct Ion {
    const char* sym;
    int valence;
    float want;
  };
  // The valence picks the slot whose oxidation state equals it, sign included: carbon gives 2.6
  // for -4 and 0.15 for 4. Iron has no state 4, so the result is 0. Carbon does have state 2, but
  // its stored radius is 0. "N5" with valence 5 reaches the fifth slot, 0.11.
  for (Ion c : {Ion{"Fe", 3, 0.64f}, Ion{"Fe", 4, 0.0f}, Ion{"C", -4, 2.6f}, Ion{"C", 4, 0.15f}, Ion{"C", 2, 0.0f},
                Ion{"NE", 0, 0.0f}, Ion{"XX", 1, 0.0f}, Ion{"N5", 5, 0.11f}}) {
    Get_Ionic_Radius(c.sym, c.valence, v);
    EXPECT_FLOAT_EQ(v, c.want) << c.sym << c.valence;
  }
  // Fill twice, release twice, fill again: the same contents.
  Set_Chemical_Table();
  auto first = Chemical_Table.front().Atomic_Weight;
  // The same address after a second fill shows that the table was not reallocated, so pointers to
  // its records survive a repeated Set call. They do not survive a Remove call.
  const auto* storage = Chemical_Table.data();
  Set_Chemical_Table();
  EXPECT_EQ(Chemical_Table.data(), storage);
  Remove_Chemical_Table();
  Remove_Chemical_Table();
  EXPECT_TRUE(Chemical_Table.empty());
  // The table was just emptied, so this call has to fill it again before it can answer.
  Get_Atomic_Mass("H", v);
  EXPECT_EQ(v, first);
}

TEST(ChemicalSymbols, FromAtomLabels) {
  struct Case {
    const char* label;
    const char* symbol;
    int z;  // -1: left as it was
  };
  // Leading blanks are skipped, the first letter becomes upper case and the second lower case, so
  // "CA1" and "Ca1" both mean calcium. A digit in second place ends the symbol: "C1A" gives "C ".
  // An underscore is kept, and "C_" matches no element, so z keeps its -1, as it does for "Ow".
  const Case cases[] = {{"Fe1", "Fe", 26}, {"   o2-", "O ", 8}, {"CL3", "Cl", 17}, {"CA1", "Ca", 20},
                        {"Ca1", "Ca", 20}, {"C1A", "C ", 6},   {"D1", "D ", 1},   {"OW1", "Ow", -1},
                        {"H", "H ", 1},    {"C_1", "C_", -1},  {"", "  ", -1},    {"Si.2", "Si", 14}};
  for (const Case& c : cases) {
    // The buffer is longer than a symbol and filled with a visible character, so the check below
    // proves that the rest is overwritten with blanks and that the length stays 4.
    std::string sym(4, '#');
    int z = -1;
    Get_Chem_Symbol(c.label, sym, &z);
    EXPECT_EQ(sym, std::string(c.symbol) + "  ") << c.label;
    EXPECT_EQ(z, c.z) << c.label;
  }
  // The atomic number is optional, and a buffer of exactly two characters is enough for the
  // symbol.
  std::string two(2, ' ');
  Get_Chem_Symbol("U4+", two);
  EXPECT_EQ(two, "U ");
}

TEST(ChemicalSymbols, MagneticFormKeys) {
  struct Case {
    const char* species;
    const char* key;
  };
  // A key is a prefix letter, the element in upper case and a charge digit, padded to six
  // characters. Several rare earths take J where iron, vanadium and lanthanum take M. Without a
  // sign the charge falls back to a default: "fe" gives 2 and "Nd" gives 3. "Ho2" has a digit but
  // no sign, so it gives JHO3, whereas "Ho2+" finds the JHO2 record in the magnetic form test.
  const Case cases[] = {{"Fe3+", "MFE3  "}, {"fe", "MFE2  "}, {"V3+", "MV3   "}, {"Ho3+", "JHO3  "},
                        {"Nd", "JND3  "},   {"Ho2", "JHO3  "},  {"Cu+", "MC3   "}, {"La3+", "MLA3  "},
                        {"O2-", "MO2-2 "},  {"Ce4+", "JCE4  "}, {"Gd", "JGD3  "},  {"Mn5+", "MMN5  "},
                        {"+3", "M 33  "},   {"Yb", "JYB3  "},   {"NI2+", "MNI2  "}, {"Dy,+", "JDY3  "}};
  for (const Case& c : cases) EXPECT_EQ(Get_Magnetic_Form_Code(c.species).view(), c.key) << c.species;
  // Longer species are cut to the six characters of the key.
  EXPECT_EQ(Get_Magnetic_Form_Code("abcdefgh").view(), "MABCDE");
}

// --------------------------------------------------------------- X-ray form

TEST(XrayFormTable, KeysReferenceRowsAndIndependentCoefficients) {
  Remove_Xray_Form_Table();
  Set_Xray_Form_Table();
  ASSERT_EQ(Xray_Form_Table.size(), 214u);
  const std::string keys =
      "h h-1 he li li+1 be be+2 b c cv n o o-1 f f-1 ne na na+1 mg mg+2 al al+3 si siv si+4 p s cl cl-1 ar k k+1 "
      "ca ca+2 sc sc+3 ti ti+2 ti+3 ti+4 v v+2 v+3 v+5 cr cr+2 cr+3 mn mn+2 mn+3 mn+4 fe fe+2 fe+3 co co+2 co+3 "
      "ni ni+2 ni+3 cu cu+1 cu+2 zn zn+2 ga ga+3 ge ge+4 as se br br-1 kr rb rb+1 sr sr+2 y y+3 zr zr+4 nb nb+3 "
      "nb+5 mo mo+3 mo+5 mo+6 tc ru ru+3 ru+4 rh rh+3 rh+4 pd pd+2 pd+4 ag ag+1 ag+2 cd cd+2 in in+3 sn sn+2 "
      "sn+4 sb sb+3 sb+5 te i i-1 xe cs cs+1 ba ba+2 la la+3 ce ce+3 ce+4 pr pr+3 pr+4 nd nd+3 pm pm+3 sm sm+3 "
      "eu eu+2 eu+3 gd gd+3 tb tb+3 dy dy+3 ho ho+3 er er+3 tm tm+3 yb yb+2 yb+3 lu lu+3 hf hf+4 ta ta+5 w w+6 "
      "re os os+4 ir ir+3 ir+4 pt pt+2 pt+4 au au+1 au+3 hg hg+1 hg+2 tl tl+1 tl+3 pb pb+2 pb+4 bi bi+3 bi+5 "
      "po at rn fr ra ra+2 ac ac+3 th th+4 pa u u+3 u+4 u+6 np np+3 np+4 np+6 pu pu+3 pu+4 pu+6 am cm bk cf "
      "o-2 ze d";
  // The list is counted before the loop, because the loop indexes it up to 213 without a further
  // check.
  auto k = words(keys);
  ASSERT_EQ(k.size(), 214u);
  // Order matters as well as presence, since the tests below address records by position. Keys are
  // lower case with the sign before the digit, as in "fe+3".
  for (int i = 0; i < 214; ++i) EXPECT_EQ(Xray_Form_Table[i].Species.trimmed(), k[i]) << i + 1;
  struct Row {
    int idx, z;
    float a[4], b[4], c;
  };
  // The form factor is a sum of four Gaussians a*exp(-b*s*s) plus c, so at s = 0 it is the sum of
  // the a values and c, close to the electron count. Row 54, "fe+3", gives 11.1764 + 7.3863 +
  // 3.3948 + 0.0724 + 0.9707 = 23.0006, which is 26 less 3. This is a quick check when a row is
  // added.
  const Row rows[] = {
      {1, 1, {0.493002f, 0.322912f, 0.140191f, 0.04081f}, {10.5109f, 26.1257f, 3.14236f, 57.7997f}, 0.003038f},
      {2, 1, {0.897661f, 0.565616f, 0.415815f, 0.116973f}, {53.1368f, 15.187f, 186.576f, 3.56709f}, 0.002389f},
      {10, 6, {2.26069f, 1.56165f, 1.05075f, 0.839259f}, {22.6907f, 0.656665f, 9.75618f, 55.5949f}, 0.286977f},
      {24, 14, {5.66269f, 3.07164f, 2.62446f, 1.3932f}, {2.6652f, 38.6634f, 0.916946f, 93.5458f}, 1.24707f},
      {54, 26, {11.1764f, 7.3863f, 3.3948f, 0.0724f}, {4.6147f, 0.3005f, 11.6729f, 38.5566f}, 0.9707f},
      {100, 47, {19.2808f, 16.6885f, 4.8045f, 1.0463f}, {0.6446f, 7.4726f, 24.6605f, 99.8156f}, 5.179f},
      {211, 98, {36.9185f, 25.1995f, 18.3317f, 4.24391f}, {0.437533f, 3.00775f, 12.4044f, 83.7881f}, 13.2674f},
      {212, 8, {4.758f, 3.637f, 0, 0}, {7.831f, 30.05f, 0, 0}, 1.594f},
      {213, 1, {0, 0, 0, 0}, {0, 0, 0, 0}, 0},
      {214, 1, {0.493002f, 0.322912f, 0.140191f, 0.04081f}, {10.5109f, 26.1257f, 3.14236f, 57.7997f}, 0.003038f},
  };
  for (const Row& r : rows) {
    const auto& e = Xray_Form_Table[r.idx - 1];
    EXPECT_EQ(e.Atomic_Number, r.z) << r.idx;
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(e.A[j], r.a[j]) << r.idx;
      EXPECT_EQ(e.B[j], r.b[j]) << r.idx;
    }
    EXPECT_EQ(e.C, r.c) << r.idx;
  }
  // o-2: f0(0) = 9.989.
  const auto& o2 = Xray_Form_Table[211];
  // Only two of the four Gaussians are used: 4.758 + 3.637 + 1.594 = 9.989, near the ten electrons
  // of the ion.
  EXPECT_NEAR(o2.A[0] + o2.A[1] + o2.A[2] + o2.A[3] + o2.C, 9.989f, 1e-5);
  // Thallium 3+ keeps the 1992 printing of a2.
  EXPECT_EQ(Xray_Form_Table[177].Species.trimmed(), "tl+3");
  EXPECT_EQ(Xray_Form_Table[177].A[1], 18.3481f);
  // The neutral atoms agree with an independent copy of the same table.
  auto ref = oracle("xray");
  ASSERT_EQ(ref.size(), 98u);
  // The map holds pointers into the table's storage, so it may be used only until the Remove call
  // further down.
  std::map<std::string, const XRAY_FORM_TYPE*> by_key;
  for (const auto& e : Xray_Form_Table) by_key[std::string(e.Species.trimmed())] = &e;
  for (const auto& w : ref) {
    // at() throws for a key that is not in the table, which fails the test instead of adding a
    // null pointer that would then be read.
    const XRAY_FORM_TYPE* e = by_key.at(lower(w[1]));
    // Words 2 to 5 hold the a values, 6 to 9 the b values and 10 holds c. The small absolute part
    // of the tolerance keeps it from vanishing for a value near zero.
    for (int j = 0; j < 4; ++j) {
      EXPECT_NEAR(e->A[j], std::stof(w[2 + j]), 1e-5f * std::fabs(std::stof(w[2 + j])) + 1e-6f) << w[1];
      EXPECT_NEAR(e->B[j], std::stof(w[6 + j]), 1e-5f * std::fabs(std::stof(w[6 + j])) + 1e-6f) << w[1];
    }
    EXPECT_NEAR(e->C, std::stof(w[10]), 1e-5f * std::fabs(std::stof(w[10])) + 1e-6f) << w[1];
  }
  // Refill keeps the storage; release twice is harmless.
  const auto* storage = Xray_Form_Table.data();
  Set_Xray_Form_Table();
  EXPECT_EQ(Xray_Form_Table.data(), storage);
  Remove_Xray_Form_Table();
  Remove_Xray_Form_Table();
  EXPECT_TRUE(Xray_Form_Table.empty());
  Set_Xray_Form_Table();
  EXPECT_EQ(Xray_Form_Table[53].A[0], 11.1764f);
}

// ------------------------------------------------------------ magnetic form

TEST(MagneticFormTables, KeysCorrespondencesAndReferenceRows) {
  Remove_Magnetic_Form_Table();
  // This one call fills all four magnetic tables.
  Set_Magnetic_Form_Table();
  ASSERT_EQ(Magnetic_Form_Table.size(), 119u);
  ASSERT_EQ(Magnetic_J2_Table.size(), 97u);
  ASSERT_EQ(Magnetic_J4_Table.size(), 97u);
  ASSERT_EQ(Magnetic_J6_Table.size(), 39u);
  const std::string keys =
      "MSC0 MSC1 MSC2 MTI0 MTI1 MTI2 MTI3 MV0 MV1 MV2 MV3 MV4 MCR0 MCR1 MCR2 MCR3 MCR4 MMN0 MMN1 MMN2 MMN3 MMN4 "
      "MMN5 MFE0 MFE1 MFE2 MFE3 MFE4 MCO0 MCO1 MCO2 MCO3 MCO4 MNI0 MNI1 MNI2 MNI3 MNI4 MCU0 MCU1 MCU2 MCU3 MCU4 "
      "MY0 MZR0 MZR1 MNB0 MNB1 MMO0 MMO1 MTC0 MTC1 MRU0 MRU1 MRH0 MRH1 MPD0 MPD1 MCE2 MND2 MND3 MSM2 MSM3 MEU2 "
      "MEU3 MGD2 MGD3 MTB2 MTB3 MDY2 MDY3 MHO2 MHO3 MER2 MER3 MTM2 MTM3 MYB2 MYB3 MU3 MU4 MU5 MNP3 MNP4 MNP5 "
      "MNP6 MPU3 MPU4 MPU5 MPU6 MAM2 MAM3 MAM4 MAM5 MAM6 MAM7 MPR3 MO1 MXX1 MXX2 JCE2 JCE3 JPR3 JND2 JND3 JGD3 "
      "JTB2 JTB3 JDY2 JDY3 JHO2 JHO2 JHO3 JER2 JER3 JTM2 JTM3 JYB3 JO1";
  auto k = words(keys);
  ASSERT_EQ(k.size(), 119u);
  for (int i = 0; i < 119; ++i) EXPECT_EQ(Magnetic_Form_Table[i].Key.trimmed(), k[i]) << i + 1;
  // The second and third tables run parallel to the first 97 records of the main one and leave out
  // the prefix letter: "MFE3" there is "FE3" here. Inserting a record in one table alone would
  // break this correspondence.
  for (int i = 0; i < 97; ++i) {
    EXPECT_EQ(Magnetic_J2_Table[i].Key.trimmed(), k[i].substr(1)) << i + 1;
    EXPECT_EQ(Magnetic_J4_Table[i].Key.trimmed(), k[i].substr(1)) << i + 1;
  }
  // The fourth table starts at main record 59, "MCE2", so its record i+1 belongs to main record
  // 59+i. Its last one, record 39, belongs to record 97.
  for (int i = 0; i < 39; ++i) EXPECT_EQ(Magnetic_J6_Table[i].Key.trimmed(), k[58 + i].substr(1)) << i + 1;
  using C = std::array<float, 7>;
  // The seven coefficients are three pairs of amplitude and exponent followed by a constant. idx
  // counts from 1.
  auto expect_row = [](const std::vector<MAGNETIC_FORM_TYPE>& t, int idx, C want) {
    for (int j = 0; j < 7; ++j) EXPECT_EQ(t[idx - 1].Coefficients[j], want[j]) << t[idx - 1].Key.view() << " " << j;
  };
  expect_row(Magnetic_Form_Table, 1, C{0.2512f, 90.0296f, 0.329f, 39.4021f, 0.4235f, 14.3222f, -0.0043f});
  expect_row(Magnetic_Form_Table, 23, C{0.7405f, 5.07409f, 0.29237f, 11.66547f, -1.78834f, 0.00593f, 1.75568f});
  expect_row(Magnetic_Form_Table, 27, C{0.3972f, 13.2442f, 0.6295f, 4.9034f, -0.0314f, 0.3496f, 0.0044f});
  expect_row(Magnetic_Form_Table, 97, C{0.0504f, 24.9989f, 0.2572f, 12.0377f, 0.7142f, 5.0039f, -0.0219f});
  expect_row(Magnetic_Form_Table, 98, C{0.115285f, 85.1973f, 0.556229f, 25.2522f, 0.332476f, 6.36207f, -0.00460676f});
  expect_row(Magnetic_Form_Table, 101, C{0.031972f, 8.926222f, 0.265792f, 7.67851f, 0.682151f, 2.329783f, 0.020578f});
  expect_row(Magnetic_Form_Table, 118, C{0.09238f, 2.046342f, 0.258408f, 7.471918f, 0.609716f, 1.913869f, 0.038824f});
  expect_row(Magnetic_J2_Table, 1, C{10.8172f, 54.327f, 4.7353f, 14.847f, 0.6071f, 4.218f, 0.0011f});
  expect_row(Magnetic_J2_Table, 23, C{-0.11904f, 6.59893f, -0.23941f, 10.73086f, 0.35048f, 1.49116f, 0.00776f});
  expect_row(Magnetic_J2_Table, 27, C{1.3602f, 11.998f, 1.5188f, 5.003f, 0.4705f, 1.991f, 0.0038f});
  expect_row(Magnetic_J2_Table, 97, C{0.8734f, 18.9876f, 1.5594f, 6.0872f, 0.8142f, 2.415f, 0.0111f});
  expect_row(Magnetic_J4_Table, 1, C{1.342f, 10.2f, 0.3837f, 3.079f, 0.0468f, 0.118f, -0.0328f});
  expect_row(Magnetic_J4_Table, 23, C{0.19236f, 0.32487f, 1.67062f, 6.65663f, -1.82036f, 6.19424f, -0.04334f});
  expect_row(Magnetic_J4_Table, 27, C{-0.5507f, 11.493f, 0.2153f, 4.906f, 0.3468f, 1.523f, 0.0095f});
  expect_row(Magnetic_J4_Table, 97, C{-0.397f, 10.9919f, 0.0818f, 5.9897f, 0.3656f, 1.5021f, 0.011f});
  expect_row(Magnetic_J6_Table, 1, C{-0.1212f, 7.994f, -0.0639f, 4.024f, 0.1519f, 1.096f, 0.0078f});
  expect_row(Magnetic_J6_Table, 21, C{-0.0345f, 5.007f, -0.0677f, 2.02f, 0.0985f, 0.549f, -0.0076f});
  expect_row(Magnetic_J6_Table, 39, C{-0.0224f, 7.9931f, -0.1202f, 3.9406f, 0.1299f, 0.8938f, 0.0051f});
  // Record 112 repeats 111; JO1 repeats MO1; MXX1 and MXX2 scatter nothing.
  EXPECT_EQ(Magnetic_Form_Table[110].Coefficients, Magnetic_Form_Table[111].Coefficients);
  EXPECT_EQ(Magnetic_Form_Table[118].Coefficients, Magnetic_Form_Table[97].Coefficients);
  for (int j = 0; j < 7; ++j) {
    EXPECT_EQ(Magnetic_Form_Table[98].Coefficients[j], 0.0f);
    EXPECT_EQ(Magnetic_Form_Table[99].Coefficients[j], 0.0f);
  }
  // Keys from species land on their records.
  auto find = [](std::string_view key) {
    // Returns the 1-based position of the first match, or 0 when there is none. The comparison is
    // exact, so case, prefix and trailing blanks all count.
    for (int i = 0; i < 119; ++i)
      if (Magnetic_Form_Table[i].Key.view() == key) return i + 1;
    return 0;
  };
  // Generated keys are six characters wide and table keys four, so the key is cut before the
  // search: "MFE3  " becomes "MFE3", which is record 27.
  EXPECT_EQ(find(Get_Magnetic_Form_Code("Fe3+").view().substr(0, 4)), 27);
  // Records 111 and 112 share the key JHO2, and the search stops at the first.
  EXPECT_EQ(find(Get_Magnetic_Form_Code("Ho2+").view().substr(0, 4)), 111);
  // The table does hold MSM3 at record 63, but the key built for this species is a different one
  // and has no record.
  EXPECT_EQ(find(Get_Magnetic_Form_Code("Sm3+").view().substr(0, 4)), 0);
  EXPECT_EQ(find("mfe3"), 0);
  EXPECT_EQ(find("FE3 "), 0);
  // <j0>(0) of a free ion is 1 within the fit.
  for (int i = 0; i < 97; ++i) {
    // At s = 0 the exponentials are 1, so the amplitudes at 0, 2 and 4 and the constant at 6 add
    // up. For record 27 this is 0.3972 + 0.6295 - 0.0314 + 0.0044 = 0.9997. The loop stops at 97
    // because the records after that are checked in other ways.
    const auto& c = Magnetic_Form_Table[i].Coefficients;
    EXPECT_NEAR(c[0] + c[2] + c[4] + c[6], 1.0f, 0.02f) << Magnetic_Form_Table[i].Key.view();
  }
  Remove_Magnetic_Form_Table();
  EXPECT_TRUE(Magnetic_Form_Table.empty() && Magnetic_J6_Table.empty());
  Remove_Magnetic_Form_Table();
  Set_Magnetic_Form_Table();
  // Reads the last record of the fourth table, to show that the fill after a release is complete
  // again.
  EXPECT_EQ(Magnetic_J6_Table[38].Coefficients[1], 7.9931f);
}

// ----------------------------------------------------- anomalous dispersion

TEST(AnomalousDispersion, RecordsReferenceRowsAndAnIndependentCompilation) {
  Remove_Anomalous_Scattering_Table();
  Set_Anomalous_Scattering_Table();
  ASSERT_EQ(Anomalous_Scattering_Table.size(), 98u);
  Set_Chemical_Table();
  // The first 97 records follow the order of the element table, but in lower case. That table must
  // be filled beforehand, since this loop indexes it directly.
  for (int i = 0; i < 97; ++i)
    EXPECT_EQ(Anomalous_Scattering_Table[i].Symbol.trimmed(), lower(std::string(Chemical_Table[i].Symbol.trimmed())));
  EXPECT_EQ(Anomalous_Scattering_Table[97].Symbol.view(), "ze");
  // The first two records and the last one, "ze", carry no dispersion correction at any of the
  // five positions.
  for (int i : {0, 1, 97})
    for (int j = 0; j < 5; ++j) {
      EXPECT_EQ(Anomalous_Scattering_Table[i].F_Prime[j], 0.0f);
      EXPECT_EQ(Anomalous_Scattering_Table[i].F_Double_Prime[j], 0.0f);
    }
  struct Row {
    int idx;
    // Position j of both arrays belongs together as the real and imaginary correction for the same
    // case.
    float fp[5], fpp[5];
  };
  const Row rows[] = {
      {3, {0.002f, 0.002f, 0.001f, 0, 0}, {0.001f, 0.001f, 0, 0, 0}},
      {14, {0.355f, 0.311f, 0.244f, 0.072f, 0.042f}, {0.693f, 0.509f, 0.33f, 0.071f, 0.043f}},
      {26, {-1.339f, -2.095f, -1.179f, 0.301f, 0.244f}, {0.764f, 0.566f, 3.204f, 0.845f, 0.545f}},
      {38, {-0.012f, -0.161f, -0.465f, -1.657f, -0.23f}, {3.608f, 2.709f, 1.82f, 3.264f, 2.203f}},
      {44, {-0.27f, -0.039f, -0.105f, -1.42f, -5.524f}, {6.406f, 4.854f, 3.296f, 0.836f, 3.651f}},
      {64, {-5.779f, -7.565f, -9.242f, -0.564f, -0.774f}, {5.773f, 4.427f, 11.946f, 3.904f, 2.595f}},
      {92, {-10.93f, -7.126f, -5.359f, -10.673f, -6.735f}, {23.121f, 18.879f, 13.409f, 9.654f, 10.637f}},
      {97, {-14.827f, -10.539f, -6.498f, -7.99f, -7.485f}, {26.801f, 21.942f, 16.317f, 4.908f, 7.931f}},
  };
  for (const Row& r : rows)
    for (int j = 0; j < 5; ++j) {
      EXPECT_EQ(Anomalous_Scattering_Table[r.idx - 1].F_Prime[j], r.fp[j]) << r.idx;
      EXPECT_EQ(Anomalous_Scattering_Table[r.idx - 1].F_Double_Prime[j], r.fpp[j]) << r.idx;
    }
  // Every other record agrees with Sasaki's compilation within 0.1 e.
  auto ref = oracle("fp");
  ASSERT_EQ(ref.size(), 82u);
  for (const auto& w : ref) {
    const ANOMALOUS_SCATTERING_TYPE* e = nullptr;
    // Both sides are trimmed and lower case here, so one-letter symbols need no padding, unlike in
    // the neutron comparison.
    for (const auto& a : Anomalous_Scattering_Table)
      if (a.Symbol.trimmed() == lower(w[1])) e = &a;
    ASSERT_NE(e, nullptr) << w[1];
    // Words 2 to 6 of the row hold the five f' values and words 7 to 11 the five f'' values.
    for (int j = 0; j < 5; ++j) {
      EXPECT_NEAR(e->F_Prime[j], std::stof(w[2 + j]), 0.1f) << w[1] << " " << j;
      EXPECT_NEAR(e->F_Double_Prime[j], std::stof(w[7 + j]), 0.1f) << w[1] << " " << j;
    }
  }
  Remove_Anomalous_Scattering_Table();
  Remove_Anomalous_Scattering_Table();
  EXPECT_TRUE(Anomalous_Scattering_Table.empty());
}

TEST(AnomalousDispersion, TubeTable) {
  // No Set call comes first: this table is ready for use without one, unlike the others tested
  // here.
  ASSERT_EQ(Xray_Tube_Table.size(), 7u);
  // The order is part of the check and does not follow atomic number, since cobalt and nickel come
  // after silver. Code that selects a tube by index depends on it.
  const char* sym[] = {"CR", "FE", "CU", "MO", "AG", "CO", "NI"};
  const float ka1[] = {2.28988f, 1.93631f, 1.54059f, 0.70932f, 0.55942f, 1.78919f, 1.65805f};
  const float ka2[] = {2.29428f, 1.94043f, 1.54431f, 0.7136f, 0.5638f, 1.79321f, 1.66199f};
  const float kb[] = {2.0848f, 1.7565f, 1.3922f, 0.63225f, 0.49708f, 1.62083f, 1.50017f};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(Xray_Tube_Table[i].Symbol.view(), sym[i]);
    EXPECT_EQ(Xray_Tube_Table[i].Lambda_Ka1, ka1[i]);
    EXPECT_EQ(Xray_Tube_Table[i].Lambda_Ka2, ka2[i]);
    EXPECT_EQ(Xray_Tube_Table[i].Lambda_Kb, kb[i]);
  }
}
