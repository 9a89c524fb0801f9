// Reflection conditions: the listing, the published cases, the in-memory
// file variant, and the catalogue against the absences of every tabulated
// setting (cctbx).
#include <filesystem>

#include "refl_test_util.h"

using namespace refl_test;

namespace {

// Set_SpaceGroup reports through the global err_symm and its message. The check is an EXPECT
// because the ASSERT macros return without a value and so cannot be used in a function that
// returns a group; the group is returned even after a failure.
SPACE_GROUP_TYPE from_generators(const std::vector<std::string>& gen) {
  SPACE_GROUP_TYPE g;
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup(" ", g, gen, static_cast<int>(gen.size()), "GEN");
  EXPECT_FALSE(BRTL_Crystallographic_Symmetry::err_symm) << BRTL_Crystallographic_Symmetry::err_symm_mess.tstr();
  return g;
}

// A group given by all its operators (no closure, no centring list).
SPACE_GROUP_TYPE fixed_ops(const std::vector<std::pair<Mat3i, Vec3f>>& ops, const std::string& system) {
  SPACE_GROUP_TYPE g;
  for (const auto& [r, t] : ops) g.SymOp.push_back({r, t});
  // The centring translations and the inversion are written out as operators of their own, so the
  // reduced count equals the multiplicity and Centred stays 1 even when the list holds an
  // inversion.
  g.Num_Ops = g.Multiplicity = static_cast<int>(ops.size());
  g.Centred = 1;
  g.Crystal_System = system;
  g.Lattice_Symbol = "aP";
  return g;
}

constexpr Mat3i I3 = BRTL_Crystallographic_Symmetry::identity_rot;

std::vector<std::string> file_lines(const SPACE_GROUP_TYPE& g, int& n, std::size_t len = 100) {
  // The elements start full of 'x' so that a position the routine fails to overwrite shows up in
  // the comparisons. Elements from n onwards are cut off before the return.
  std::vector<std::string> lines(80, std::string(len, 'x'));
  search_extinctions_file(g, n, lines);
  lines.resize(static_cast<std::size_t>(n));
  return lines;
}

// The entry numbers of a listing.
std::vector<int> entries(const std::vector<std::string>& lines) {
  std::vector<int> e;
  for (const std::string& l : lines)
    if (l.size() > 8 && l.substr(0, 6) == "     #") e.push_back(std::stoi(l.substr(6, 2)));
  return e;
}

// Shortcut for tests that care about the entry numbers and not about the text.
std::vector<int> found(const SPACE_GROUP_TYPE& g) {
  int n = 0;
  return entries(file_lines(g, n));
}

using V = std::vector<int>;

}  // namespace

TEST(ReflectionConditions, PartCalledFirstFillsTheCatalogue) {
  // Ref_Cond_Set is global and is set by the first conditions routine to run. This precondition
  // fails if a test placed earlier in the same process has called one.
  ASSERT_FALSE(Ref_Cond_Set);  // the first test of this program
  const std::vector<std::string> u =
      capture([&](int unit) { screw_axis_conditions(symbol_group("P 1 21 1"), unit); });
  ASSERT_EQ(u.size(), 5u);
  // Index 4 follows the four heading lines of a section: blank, title, rule, blank. The entry text
  // is padded with blanks, hence the trim.
  EXPECT_EQ(brtl::trim_right(u[4]), "     #44: (0 k 0)      k=2n : screw axis // [010] with  b/2 translation (21)");
  EXPECT_TRUE(Ref_Cond_Set);
}

TEST(ReflectionConditions, IdentityGroupListing) {
  const SPACE_GROUP_TYPE p1 = symbol_group("P 1");
  int n = 0;
  const std::vector<std::string> l = file_lines(p1, n);
  // Three sections of five lines each: blank, title, rule, blank and the line saying that no
  // condition was found.
  ASSERT_EQ(n, 15);
  const std::vector<std::string> want{
      "  ",
      "  >>> Integral reflections conditions for centred lattices:",
      " " + std::string(58, '-'),
      "  ",
      "      =====>>> no general reflection condition",
      "  ",
      "  >>> Zonal reflections conditions for glide planes:",
      " " + std::string(51, '-'),
      "  ",
      "      =====>>> no zonal reflection condition",
      "  ",
      "  >>> Serial reflections conditions for screw axes:",
      " " + std::string(51, '-'),
      "  ",
      "      =====>>> no serial reflection condition"};
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(brtl::trim_right(l[i]), brtl::trim_right(want[i])) << i;
  EXPECT_EQ(l[0].size(), 100u);  // blank-padded to the element length

  // The same lines on a unit; nothing at all without one.
  const std::vector<std::string> u = capture([&](int unit) { search_extinctions_iunit(p1, unit); });
  ASSERT_EQ(u.size(), 15u);
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(u[i], want[i]) << i;
  // The lambda ignores its unit and the calls leave the argument out, so anything written would be
  // a default output that must not exist.
  const std::vector<std::string> none = capture([&](int) {
    search_extinctions_iunit(p1);
    integral_conditions(p1);
    glide_planes_conditions(p1);
    screw_axis_conditions(p1);
  });
  EXPECT_TRUE(none.empty());
}

TEST(ReflectionConditions, CentredLattices) {
  const Vec3f h2{0.5f, 0.5f, 0}, b2{0.5f, 0.5f, 0.5f};
  // The translation (1/2,1/2,0) extinguishes odd h+k, which is entry 1.
  EXPECT_EQ(found(fixed_ops({{I3, {}}, {I3, h2}}, "Triclinic")), V{1});
  // Body centring also extinguishes (h,h,l), (h,k,k) and (h,k,h) with an odd
  // third index, and those three tests are made for every group.
  EXPECT_EQ(found(fixed_ops({{I3, {}}, {I3, b2}}, "Triclinic")), (V{4, 25, 26, 27}));
  // The three face translations together give each single-face condition as well as the one for
  // all faces. Entries 25 to 27 stay out here, because (1,1,1) is present and so an odd third
  // index is not extinguished.
  EXPECT_EQ(found(fixed_ops({{I3, {}}, {I3, {0, 0.5f, 0.5f}}, {I3, {0.5f, 0, 0.5f}}, {I3, h2}}, "Triclinic")),
            (V{1, 2, 3, 5}));
  // With (2/3,1/3,1/3) the index (1,0,0) has a phase of 2/3 of a turn and is absent, while (1,0,1)
  // has a full turn and is present.
  EXPECT_EQ(found(fixed_ops({{I3, {}}, {I3, {2 / 3.f, 1 / 3.f, 1 / 3.f}}, {I3, {1 / 3.f, 2 / 3.f, 2 / 3.f}}},
                            "Triclinic")),
            V{6});
}

TEST(ReflectionConditions, PublishedGroups) {
  // P 1 21/c 1 written out: zonal 12, serial 44 and 48.
  const Mat3i two_b{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, inv{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}},
      m_b{{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
  // Entry 48 appears without a screw axis along c: the listing goes by absences, and the glide,
  // which removes (h,0,l) with odd l, also removes (0,0,l) with odd l.
  const SPACE_GROUP_TYPE mono =
      fixed_ops({{I3, {}}, {two_b, {0, 0.5f, 0.5f}}, {inv, {}}, {m_b, {0, 0.5f, 0.5f}}}, "Monoclinic");
  int n = 0;
  const std::vector<std::string> l = file_lines(mono, n, 90);
  EXPECT_EQ(entries(l), (V{12, 44, 48}));
  const std::string e12 = "     #12: (  h  0  l)     l=2n : (010) glide plane with c/2 translation (c)";
  // 90 is the ten-character prefix "     #12: " plus the 80 characters of text, so neither variant
  // cuts the entry.
  EXPECT_NE(std::find(l.begin(), l.end(), brtl::pad(e12, 90)), l.end());
  // On a unit the entry lines carry the full 80-character text.
  const std::vector<std::string> u = capture([&](int unit) { search_extinctions_iunit(mono, unit); });
  EXPECT_NE(std::find(u.begin(), u.end(), brtl::pad(e12, 90)), u.end());

  EXPECT_EQ(found(from_generators({"-x+1/2,-y,z+1/2", "-x,y+1/2,-z+1/2"})), (V{40, 44, 48}));
  // A c/4 screw leaves only l = 4n, which also satisfies l = 2n, so the three fourfold entries are
  // found together.
  EXPECT_EQ(found(from_generators({"-y,x,z+1/4"})), (V{49, 50, 51}));
  // The fourfold axis has no translation here; entry 49 follows from the glide planes, which
  // extinguish (0,0,l) with odd l.
  EXPECT_EQ(found(from_generators({"-y,x,z", "x,-y,z+1/2"})), (V{8, 12, 25, 28, 30, 49}));
  SPACE_GROUP_TYPE p61 = from_generators({"x-y,x,z+1/6"});
  ASSERT_EQ(p61.Lattice_Symbol.tstr(), "hP");
  // The operators stay the same from here on. Changing only the Laue class text switches the tests
  // 55 to 58 on and off, while the lattice symbol hP keeps 52 to 54 on.
  p61.Laue_Class = "6/m";
  EXPECT_EQ(found(p61), (V{52, 53, 54, 55, 56, 57, 58}));
  p61.Laue_Class = "-3";
  EXPECT_EQ(found(p61), (V{52, 53, 54}));
  // Triclinic with a glide along c on (1-10): only the tests 25 to 27 are made.
  const SPACE_GROUP_TYPE tri = fixed_ops({{I3, {}}, {{{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}}, {0, 0, 0.5f}}}, "Triclinic");
  EXPECT_EQ(found(tri), V{25});
}

TEST(ReflectionConditions, FileVariantUsesNoFile) {
  {
    // The inner scope closes the stream, so the text is on disk before the routine runs. The
    // listing must neither overwrite this file nor leave another one behind.
    std::ofstream f("search_extin_xyx.tmp");
    f << "kept\n";
  }
  const SPACE_GROUP_TYPE g = symbol_group("P 21 21 21");
  int n = 0;
  std::vector<std::string> shortl(20, std::string(12, 'x'));
  search_extinctions_file(g, n, shortl);
  // Two sections of five lines, then four heading lines and the three screw axis entries 40, 44
  // and 48: 5 + 5 + 4 + 3 = 17.
  EXPECT_EQ(n, 17);
  // The first element beyond the count is blanked, not left with its old content.
  EXPECT_EQ(shortl[17], std::string(12, ' '));
  EXPECT_EQ(shortl[1], "  >>> Integr");  // cut to the element length
  std::vector<std::string> few(4, std::string(30, 'x'));
  search_extinctions_file(g, n, few);
  EXPECT_EQ(n, 4);  // only as many lines as there are elements
  std::ifstream in("search_extin_xyx.tmp");
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "kept");
  // Holds only when the program runs in a directory of its own, since a file of any other name
  // there fails the test.
  for (const auto& e : std::filesystem::directory_iterator("."))
    EXPECT_EQ(e.path().filename().string(), "search_extin_xyx.tmp");
  std::vector<std::string> zero;
  search_extinctions_file(g, n, zero);
  EXPECT_EQ(n, 0);
}

TEST(ReflectionConditions, CatalogueAgainstTheAbsencesOfEverySetting) {
  // Fills the texts explicitly, so the two checks below do not depend on earlier tests. Text i
  // belongs to entry i + 1.
  init_ref_cond();
  EXPECT_EQ(Ref_Cond_Text[0].tstr(), "(h k l)    h+k=2n : xy0 centred face (C)");
  EXPECT_EQ(Ref_Cond_Text[57].tstr(), "(0 0 0 l)    l=6n : screw axis // [00l] axis with 5c/6 translation (65)");
  const std::vector<std::string> lines = fixture_lines("conditions.txt");
  const std::vector<std::string> halls = table_halls();
  ASSERT_EQ(lines.size(), 612u);
  // Lines and Hall symbols are matched by position, so both must keep the table order.
  // sweep_stride() thins out the rows that are tried.
  for (std::size_t r = 0; r < halls.size(); r += static_cast<std::size_t>(sweep_stride())) {
    const SPACE_GROUP_TYPE g = hall_group(halls[r]);
    std::istringstream s(lines[r]);
    std::string w;
    int row = 0, num = 0;
    s >> w >> row >> num;
    // All entries whose absences hold for this row, whether or not the listing would test them;
    // the filter below removes the untested ones.
    std::set<int> holds;
    for (int e; s >> e;) holds.insert(e);
    // Which tests are made for this group.
    const std::string cs = g.Crystal_System.tstr();
    const bool M = cs == "Monoclinic", T = cs == "Tetragonal", O = cs == "Orthorhombic", C = cs == "Cubic";
    const bool H = g.Lattice_Symbol.view()[0] == 'h', L6 = g.Laue_Class.view().substr(0, 3) == "6/m";
    // Each range relies on the earlier returns, so the order of the tests matters. Entry 44, for
    // example, is taken before the cubic range up to 47. Entry 12 is tested for a monoclinic
    // group, entry 14 is not.
    auto made = [&](int e) {
      if (e <= 6) return true;
      if (e <= 18) return (e == 10 || e == 14 || e == 18) ? (O || C) : (M || T || O || C);
      if (e <= 24) return H;
      if (e <= 27) return true;
      if (e <= 31) return T || C;
      if (e <= 39) return C;
      if (e == 40 || e == 44) return M || O || T || C;
      if (e <= 47) return C;
      if (e == 48) return M || O || C;
      if (e <= 51) return T || C;
      if (e <= 54) return H;
      return H && L6;
    };
    V want;
    // The set iterates in ascending order, which is the order of the entries in the listing.
    for (int e : holds)
      if (made(e)) want.push_back(e);
    EXPECT_EQ(found(g), want) << "row " << r + 1 << " " << halls[r] << " (" << cs << ")";
  }
}
