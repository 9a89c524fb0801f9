// Magnetic structures: reading, moments, the block written back and the
// moment listing.
#include <fstream>
#include <sstream>

#include "brtl_units.h"
#include "jqx_test_util.h"

namespace jqx {
namespace {

using test::read_all;

// Goes through a real file in the current folder. The unit is closed before the file is read back,
// and Replace lets a test call this twice without finding the earlier text.
std::string listing() {
  int unit = 81;
  EXPECT_EQ(brtl::units::open(unit, "moments.txt", {brtl::units::Status::Replace}), 0);
  Write_Moment_List(unit);
  brtl::units::close(unit);
  return read_all("moments.txt");
}

// Clears the state first, so a second call in one test starts from an empty scene. References into
// model() or magnetic() taken before the call must not be used after it.
void read_text(const std::string& text) {
  test::fresh();
  test::write_file("m.qod", text);
  Read_Scene_File("m.qod");
}

// s must not be longer than n: the subtraction is unsigned and would wrap to a huge count, for
// which std::string throws.
std::string pad(const std::string& s, std::size_t n) { return s + std::string(n - s.size(), ' '); }

TEST(Magnetic, ListingOfAnAntiferromagnet) {
  test::fresh();
  Read_Scene_File(test::data("afm_k_half.qod"));
  ASSERT_EQ(magnetic().atoms.size(), 1u);
  EXPECT_EQ(model().atoms.size(), 1u);  // the ATOM line; the MATOM atom is not drawn twice
  const std::string b46(46, ' '), b56(56, ' '), b30(30, ' ');
  // With k = 0.5 along a, a translation of 1 gives the factor cos(2 pi x 0.5) = -1, so 2.000
  // becomes -2.000 while Mtot stays 2.000. The whole text is compared, so the trailing blanks made
  // by pad() count too.
  std::string want = " Magnetic lattice type : P\n \n Magnetic k-vectors :\n   0.500   0.000   0.000\n \n"
                     " Symmetry operations :\n" +
                     pad("SYMM x,y,z", 85) + "\n" + pad("u,v,w,0.0", 80) + "\n \n" +
                     "Atom : Fe1       Fe\n" + std::string(84, '-') + "\n" +
                     "        x        y        z        Translation    k MSYM     m(a)     m(b)     m(c)     Mtot\n" +
                     "    0.000    0.000    0.000\n" +
                     pad(b30 + "(   0,   0,   0)", 80) + "\n" + b46 + "    1    1    2.000    0.000    0.000\n" + b56 +
                     std::string(36, '-') + "\n" + b56 + "    2.000    0.000    0.000    2.000\n" +
                     pad(b30 + "(   1,   0,   0)", 80) + "\n" + b46 + "    1    1   -2.000    0.000    0.000\n" + b56 +
                     std::string(36, '-') + "\n" + b56 + "   -2.000    0.000    0.000    2.000\n";
  EXPECT_EQ(listing(), want);

  // the arrows: one per translation inside the box, turned to -a at x = 1
  const Magnetic_Atom_Node& m = magnetic().atoms[0];
  EXPECT_EQ(gl::recorder().count_calls(m.lists[0], glyphs().arrow_list), 2);

  // With no magnetic atom the listing is this one line, without the lattice or k-vector headings.
  test::fresh();
  EXPECT_EQ(listing(), "No moments found\n");
}

TEST(Magnetic, BlockRoundTrip) {
  read_text(
      "CELL 5 5 5 90 90 90\n"
      "ATOM Mn1 Mn 0.1 0.2 0.3\n"
      "{\nLATTICE -I\nK 0.5 0 0\nK 0 0 0.25\n"
      "SYMM x,y,z\nMSYM u,v,w,0.0\nMSYM -u,-v,-w,0.5\n"
      "SYMM -x,y,-z\nMSYM -u,v,-w,0.0\nMSYM u,-v,w,0.0\n"
      "SCALE 2.5\n"
      "MATOM Mn1 Mn 0.1 0.2 0.3 GROUP ENVELOP ENVELOPCOL 0.2 0.3 0.4 0.5 EDGE EDGECOL 1 0 0 RADIUS 1.5\n"
      "SKP 1 1 1 0 0 0 0 1 0.25 COLOR 0 0 1 1\n"
      "SKP 2 2 0(1) 2 0 0 0 0 0\n"
      "}\n");
  const Magnetic_Description& d = magnetic().description;
  ASSERT_TRUE(d.lattice);
  // Only the letter is kept here; the minus sign of -I shows in the doubled operators below.
  EXPECT_EQ(*d.lattice, 'I');
  EXPECT_EQ(d.k_vectors.size(), 2u);
  EXPECT_EQ(d.symm_texts.size(), 4u);  // doubled by the centre
  ASSERT_EQ(magnetic().atoms.size(), 1u);
  const Magnetic_Atom_Node& a = magnetic().atoms[0];
  EXPECT_EQ(a.positions.size(), 8u);  // 2 lattice translations x 4 operators
  EXPECT_TRUE(a.group);
  EXPECT_TRUE(a.edge);
  // 1 + 2 x 8 positions = 17.
  EXPECT_EQ(a.lists.size(), 17u);  // base, then fill and outline per position
  // The MATOM line has no SCALE of its own; the value comes from the SCALE line before it.
  EXPECT_FLOAT_EQ(a.scale, 2.5f);
  ASSERT_EQ(a.terms.size(), 2u);
  EXPECT_EQ(a.terms[0].colour, (RGBA{0, 0, 1, 1}));
  // In "2 2 0(1) 2" the bracketed digit is no value of its own: 0 stays the first component and 2
  // the second.
  EXPECT_FLOAT_EQ(a.terms[1].coefficient[1].real(), 2.0f);

  ASSERT_TRUE(Write_Scene_File("out.qod", {1, 0, 0, 0}));
  std::string first = read_all("out.qod");
  // The scale is now written on the atom's own line, and EDGECOL, given as three numbers, gains a
  // fourth of 1.00.
  EXPECT_NE(first.find("MATOM Mn1       Mn  0.10000  0.20000  0.30000 SCALE  2.50 GROUP ENVELOP ENVELOPCOL  0.20 0.30 "
                       "0.40 0.50 EDGE EDGECOL  1.00 0.00 0.00 1.00 RADIUS  1.50          \n"),
            std::string::npos)
      << first;
  EXPECT_NE(first.find("SKP   1  1    1.000    0.000    0.000    0.000    0.000    1.000    0.250 COLOR  0.000 0.000 "
                       "1.000 1.000\n"),
            std::string::npos)
      << first;
  // Computed before the second read, because a refers to a node that read_text() clears.
  std::vector<V3> moments;
  for (std::size_t n = 0; n < a.positions.size(); ++n) moments.push_back(Term_Moment(a.terms[0], n, {1, 0, 0}));

  // read back: the same block, the same moments
  read_text(first);
  ASSERT_EQ(magnetic().atoms.size(), 1u);
  const Magnetic_Atom_Node& b = magnetic().atoms[0];
  // the written list holds the negated operators, under the plain letter
  EXPECT_NE(first.find("LATTICE I\n"), std::string::npos);
  EXPECT_NE(first.find("SYMM -x,-y,-z"), std::string::npos);
  // Still 2 x 4: the four written operators already include the centre, and the plain letter keeps
  // the second read from doubling them again.
  ASSERT_EQ(b.positions.size(), 8u);
  for (std::size_t n = 0; n < 8; ++n)
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(Term_Moment(b.terms[0], n, {1, 0, 0})[k], moments[n][k], 1e-5f);
}

TEST(Magnetic, PhasesOfAReducedPositionAndBadIndices) {
  read_text(
      "CELL 4 4 4 90 90 90\n{\nLATTICE P\nK 0.5 0 0\nSYMM x,y,z\nMSYM u,v,w,0.0\n"
      "MATOM A Fe 1.2 0 0\nSKP 1 1 2 0 0 0 0 0 0\nSKP 7 1 2 0 0 0 0 0 0\nSKP 1 9 2 0 0 0 0 0 0\n}\n");
  ASSERT_EQ(magnetic().atoms.size(), 1u);
  const Magnetic_Atom_Node& a = magnetic().atoms[0];
  EXPECT_NEAR(a.position[0], 0.2f, 1e-6f);
  // The two terms with bad indices are stored as well, so whatever uses a term has to check its
  // indices.
  ASSERT_EQ(a.terms.size(), 3u);
  // Reducing 1.2 to 0.2 takes off one cell, and the phase makes up for it: -(0.5 x 1) = -0.5. At
  // translation 1 the two cancel, which gives back the moment of 2.
  EXPECT_NEAR(a.terms[0].phase, -0.5f, 1e-6f);
  // at the given position (translation 1 from the stored one) the moment is the given one
  EXPECT_NEAR(Term_Moment(a.terms[0], 0, {1, 0, 0})[0], 2.0f, 1e-5f);
  // a k index or a set that does not exist carries no moment
  EXPECT_EQ(Term_Moment(a.terms[1], 0, {0, 0, 0}), (V3{0, 0, 0}));
  EXPECT_EQ(Term_Moment(a.terms[2], 0, {0, 0, 0}), (V3{0, 0, 0}));
  // the listing runs over them all the same
  EXPECT_NE(listing().find("    7    1    0.000    0.000    0.000"), std::string::npos);
}

TEST(Magnetic, LimitsAndCompactOperators) {
  std::string text = "{\nLATTICE P\n";
  for (int i = 0; i < 30; ++i) text += "K 0.1 0 0\n";
  text += "MATOM A Fe 0 0 0\n";
  for (int i = 0; i < 30; ++i) text += "SKP 1 1 1 0 0 0 0 0 0\n";
  text += "}\n";
  read_text(text);
  // Of 30 lines the first limit keeps 24, and the rest are dropped without losing the block: the
  // atom after them is still read.
  EXPECT_EQ(magnetic().description.k_vectors.size(), 24u);
  ASSERT_EQ(magnetic().atoms.size(), 1u);
  EXPECT_EQ(magnetic().atoms[0].terms.size(), 24u);

  // The compact form has one numbered line per operator, with the moment part in mx,my,mz. It is
  // stored in the u,v,w form with a phase of 0.0 added.
  read_text(
      "{\nMX,MY,MZ\n1 x,y,z mx,my,mz\n2 -x,-y,z -mx,-my,mz\n! note\n"
      "MATOM A Fe 0.1 0.2 0.3\nSKP 1 1 1 0 0 0 0 0 0\n}\n");
  const Magnetic_Description& d = magnetic().description;
  ASSERT_EQ(d.msym_texts.size(), 2u);
  EXPECT_EQ(d.msym_texts[0], (std::vector<std::string>{"u,v,w,0.0"}));
  EXPECT_EQ(d.msym_texts[1], (std::vector<std::string>{"-u,-v,w,0.0"}));
  // The scene has no space group line, so the 2 comes from the block's two operators.
  EXPECT_EQ(Group().Multiplicity, 2);
}

}  // namespace
}  // namespace jqx
