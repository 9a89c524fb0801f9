// Connectivity, Z-matrices against the geometry module, the reference frame,
// and the failure paths of the conversions.
#include <gtest/gtest.h>

#include <cmath>

#include "BRTL_Geometry_Calc.h"
#include "BRTL_Molecular_Crystals.h"
#include "molec_test_util.h"

namespace {

using namespace molectest;
using brtl::Mat3f;
using brtl::Vec3i;
using MC::MOLECULE_TYPE;

// The tolerance is absolute and applies to each component alone. The default leaves room for
// single-precision rounding; a caller passing 0 asks for equal values.
void expect_vec(const Vec3f& a, const Vec3f& b, float t = 2.0e-4f) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], t) << "component " << k;
}

// The vertex is the middle argument a. Called with an atom and its first two references, it gives
// the angle that the Z-matrix row of that atom stores.
float angle_deg(const Vec3f& x, const Vec3f& a, const Vec3f& b) {
  const Vec3f u{x[0] - a[0], x[1] - a[1], x[2] - a[2]}, v{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  return BRTL_Geometry_Calc::Angle_Between_Vectors(u, v);
}

TEST(MolecularZmatrix, ConnectivityReferences) {
  MOLECULE_TYPE ch = chain();
  MC::init_err_molec();
  MC::Connectivity(ch, std::nullopt, 1.6f);  // bonds only, no 1-3 contacts
  ASSERT_FALSE(MC::err_molec);
  // References are one-based atom numbers and 0 marks an unused slot, while the row index is
  // zero-based. Row 3 is therefore atom 4, hanging on atoms 3, 2 and 1.
  EXPECT_EQ(ch.Ref_Atoms[1], (Vec3i{1, 0, 0}));
  EXPECT_EQ(ch.Ref_Atoms[2], (Vec3i{2, 1, 0}));
  EXPECT_EQ(ch.Ref_Atoms[3], (Vec3i{3, 2, 1}));
  EXPECT_EQ(ch.Ref_Atoms[5], (Vec3i{5, 4, 3}));
  // Calling the search directly leaves the flag false, unlike Cartesian_to_Zmatrix, which sets it
  // on its input.
  EXPECT_FALSE(ch.Connected);

  MOLECULE_TYPE me = methane();
  MC::Connectivity(me);
  EXPECT_EQ(me.Ref_Atoms[2], (Vec3i{1, 2, 0}));
  EXPECT_EQ(me.Ref_Atoms[3], (Vec3i{1, 2, 3}));
  EXPECT_EQ(me.Ref_Atoms[4], (Vec3i{1, 2, 3}));

  // Bond bounds are inclusive; two hydrogens are never bonded.
  struct Case {
    const char* s1;
    const char* s2;
    float d;
    bool bonded;
  } cases[] = {{"C", "C", 0.6f, true},  {"C", "C", 3.0f, true}, {"C", "C", 3.0001f, false},
               {"H", "H", 0.74f, false}, {"H", "C", 1.09f, true}, {"h", "h", 0.74f, true}};
  // The last row uses lower-case symbols at the same 0.74 as the H-H row and expects a bond, so
  // the hydrogen exclusion depends on the case of the symbol.
  for (const auto& c : cases) {
    // Atom 2 far away, atom 3 at distance d from atom 1: atom 3 is reached
    // through atom 1 only if the pair is bonded.
    MOLECULE_TYPE m = make("pair", {c.s1, "C", c.s2}, {{0, 0, 0}, {10, 0, 0}, {0, c.d, 0}});
    MC::Connectivity(m);
    ASSERT_FALSE(MC::err_molec);
    // A label keeps the number the atom had on input, so finding the third atom's label in slot 1
    // shows that the two atoms changed places.
    const bool reordered = m.Atom_Label[1] == (std::string(c.s2) + "3");
    EXPECT_EQ(reordered, c.bonded) << c.s1 << c.s2 << " " << c.d;
  }

  // Atom 2 bonded only to atom 3: reordered before the references are chosen.
  MOLECULE_TYPE r = make("r", {"C", "C", "C"}, {{0, 0, 0}, {3.0f, 0, 0}, {1.5f, 0, 0}});
  // Atoms 1 and 2 are 3.0 apart, beyond the 2.0 limit, but atom 3 lies 1.5 from both. The order
  // becomes C1, C3, C2, and the references below use the new numbers.
  MC::Connectivity(r, std::nullopt, 2.0f);
  EXPECT_TRUE(r.Atom_Label[1] == "C3");
  EXPECT_TRUE(r.Atom_Label[2] == "C2");
  EXPECT_EQ(r.Ref_Atoms[2], (Vec3i{2, 1, 0}));

  MOLECULE_TYPE f = sulphate();
  // Only the type label changes and the numbers stay Cartesian, so the refusal has to come from
  // the label.
  f.Coordinates_Type = "F";
  MC::Connectivity(f);
  EXPECT_TRUE(MC::err_molec);
  EXPECT_EQ(MC::err_molec_mess.tstr(), "Error in Connectivity: the input molecule is not in Cartesian coordinates");
}

// The Z-matrix built from Cartesian coordinates holds the bond lengths,
// angles and torsions the geometry module measures, and rebuilds the same
// molecule in the frame of Fix_Orient_Cartesian.
TEST(MolecularZmatrix, AgreesWithGeometryModule) {
  for (MOLECULE_TYPE c : {benzene(), sulphate(), chain(), methane()}) {
    SCOPED_TRACE(c.Molecule_Name.tstr());
    MOLECULE_TYPE z;
    MC::init_err_molec();
    MC::Cartesian_to_Zmatrix(c, &z);
    ASSERT_FALSE(MC::err_molec) << MC::err_molec_mess.tstr();
    EXPECT_TRUE(c.Connected);  // the search ran on the input
    // The coordinates are read from c after the conversion, so they share the atom order of any
    // rearrangement the search made on its input.
    const auto& x = c.Atom_Coord;
    // Rows 0 to 2 have fewer than three references, and a reference of 0 would turn into index -1
    // here. The first full row is 3.
    for (int i = 3; i < c.N_Atoms; ++i) {
      const Vec3i r = z.Ref_Atoms[i];
      const Vec3f &a = x[r[0] - 1], &b = x[r[1] - 1], &d = x[r[2] - 1];
      EXPECT_NEAR(z.Atom_Coord[i][0], dist(x[i], a), 1e-5f);
      EXPECT_NEAR(z.Atom_Coord[i][1], angle_deg(x[i], a, b), 2e-3f);
      float t = BRTL_Geometry_Calc::Dihedral_Angle(x[i], a, b, d);
      // A torsion of -180 is the same as 180, but EXPECT_NEAR would see a gap of 360. Values at
      // the lower end are moved to +180 to match the stored form.
      if (std::abs(t + 180) < 1e-3f) t = 180;
      EXPECT_NEAR(z.Atom_Coord[i][2], t, 2e-3f);
    }
    MOLECULE_TYPE back, framed;
    MC::Zmatrix_to_Cartesian(z, &back);
    ASSERT_FALSE(MC::err_molec);
    // Distances, angles and torsions hold no position or orientation, so the rebuilt atoms can be
    // compared with c only after c is moved to the same reference frame.
    MC::Fix_Orient_Cartesian(c, &framed);
    ASSERT_FALSE(MC::err_molec);
    for (int i = 0; i < c.N_Atoms; ++i) expect_vec(back.Atom_Coord[i], framed.Atom_Coord[i]);
  }
  // The chain's torsions as built.
  MOLECULE_TYPE c = chain(), z;
  // With references given by hand and marked as connected, each row hangs on the atoms just before
  // it, so column 2 holds the torsions along the chain.
  c.Connected = true;
  c.Ref_Atoms = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 2, 1}, {4, 3, 2}, {5, 4, 3}};
  MC::Cartesian_to_Zmatrix(c, &z);
  ASSERT_FALSE(MC::err_molec);
  EXPECT_NEAR(z.Atom_Coord[3][2], 60.0f, 2e-3f);
  EXPECT_NEAR(z.Atom_Coord[4][2], -75.0f, 2e-3f);
  EXPECT_NEAR(z.Atom_Coord[5][2], 180.0f, 2e-3f);
  EXPECT_NEAR(z.Atom_Coord[2][1], 112.0f, 2e-3f);
}

TEST(MolecularZmatrix, TorsionConvention) {
  // distance 1, angle 90, torsion -60 on N1=(0,0,0), N2=(0,0,1), N3=(cos60, sin60, 1)
  MOLECULE_TYPE m = make("t", {"C", "C", "C", "C"}, {{0, 0, 0}, {1, 0, 0}, {1, 90, 0}, {1, 90, -60}}, "Z");
  // Atom 4 takes its distance from atom 1, its angle at atom 1 towards atom 2, and its torsion
  // about the line from 1 to 2, counted from atom 3.
  m.Ref_Atoms = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {1, 2, 3}};
  MC::init_err_molec();
  MC::Zmatrix_to_Cartesian(m);
  ASSERT_FALSE(MC::err_molec);
  // Frame: atom 1 origin, atom 2 (1,0,0), atom 3 (0,1,0); atom 4 from the torsion.
  const auto& x = m.Atom_Coord;
  EXPECT_NEAR(BRTL_Geometry_Calc::Dihedral_Angle(x[3], x[0], x[1], x[2]), -60.0f, 1e-3f);
  // The example of the sign: X=(1,0,0), N1 origin, N2 (0,0,1), N3 (cos60, sin60, 1).
  EXPECT_NEAR(BRTL_Geometry_Calc::Dihedral_Angle({1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0.5f, 0.8660254f, 1}), -60.0f,
              1e-3f);
}

TEST(MolecularFrame, FixReferenceOrderAndRenumbering) {
  MOLECULE_TYPE m = make("six", {"C", "C", "C", "C", "C", "C"},
                         {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}});
  // Atom 1 refers to atoms 2 and 1, which makes renumbering visible. In the new order 4, 6, 2, 1,
  // 3, 5, old atom 2 is number 3 and old atom 1 is number 4.
  m.Ref_Atoms[0] = {2, 1, 0};
  for (bool connected : {true, false}) {
    m.Connected = connected;
    MOLECULE_TYPE r;
    MC::Fix_Reference(m, &r, 4, 6, 2);
    ASSERT_FALSE(MC::err_molec);
    const int want[6] = {4, 6, 2, 1, 3, 5};
    // Each atom's x coordinate equals its original number, so the x column spells out the new
    // order.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(r.Atom_Coord[i][0], static_cast<float>(want[i]), 0);
    // The row moves with its atom in both runs, but its entries are translated only for a
    // connected molecule: {2, 1, 0} becomes {3, 4, 0}, or stays as it was.
    EXPECT_EQ(r.Ref_Atoms[3], connected ? (Vec3i{3, 4, 0}) : (Vec3i{2, 1, 0}));
    EXPECT_EQ(r.Atom_Aux10A[3][9], 100);
  }
  MOLECULE_TYPE same;
  MC::Fix_Reference(m, &same);
  EXPECT_EQ(same.Atom_Coord, m.Atom_Coord);

  struct Case {
    int a, b, c;
    const char* mess;
  } cases[] = {{1, 1, 1, "The atom defining origin and X axis is the same"},
               {1, 2, 2, "The atom defining the Plane XY is equal to the origin or that define the X axis"},
               {1, 2, 7, "Error in Fix_Reference: a reference atom is not an atom of the molecule"},
               {0, 2, 3, "Error in Fix_Reference: a reference atom is not an atom of the molecule"}};
  // The first row breaks both equality rules and expects the origin and X axis message, which
  // fixes the order of the checks. Numbers 7 and 0 lie just outside the range 1 to 6.
  for (const auto& c : cases) {
    // The output starts as a filled chain, so N_Atoms of 0 afterwards shows that a failure empties
    // it.
    MOLECULE_TYPE in = m, out = chain();
    MC::Fix_Reference(in, &out, c.a, c.b, c.c);
    EXPECT_TRUE(MC::err_molec);
    EXPECT_EQ(MC::err_molec_mess.tstr(), c.mess);
    EXPECT_EQ(out.N_Atoms, 0);
    EXPECT_EQ(in.Atom_Coord, m.Atom_Coord);
  }
  MOLECULE_TYPE empty, out;
  // The flag is still set from the last failing case, so this call has to clear it. An empty
  // molecule is accepted in place but is an error when an output is requested.
  MC::Fix_Reference(empty);
  EXPECT_FALSE(MC::err_molec);
  MC::Fix_Reference(empty, &out);
  EXPECT_EQ(MC::err_molec_mess.tstr(), "Error in Fix_Reference: The optional variable was not dimensioned!");
  MC::init_err_molec();
  MC::Fix_Orient_Cartesian(empty);
  EXPECT_EQ(MC::err_molec_mess.tstr(), "Error in Fix_Reference: The optional variable was not dimensioned!");
}

TEST(MolecularFrame, FixOrientCartesian) {
  MOLECULE_TYPE m = make("f", {"A", "B", "C"}, {{0, 0, 0}, {0, 2, 0}, {0, 0, 5}});
  Mat3f rot{};
  MC::init_err_molec();
  MC::Fix_Orient_Cartesian(m, nullptr, std::nullopt, std::nullopt, std::nullopt, &rot);
  ASSERT_FALSE(MC::err_molec);
  // The rows are the new axes in old coordinates: x towards atom 2, y towards atom 3, and z their
  // cross product (1, 0, 0).
  EXPECT_EQ(rot, (Mat3f{{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}));
  expect_vec(m.Atom_Coord[1], {2, 0, 0}, 0);
  expect_vec(m.Atom_Coord[2], {0, 5, 0}, 0);

  MOLECULE_TYPE b = benzene(), r;
  // Centre and the Euler matrix get distinctive values so that the checks below can tell whether
  // they are carried to the output unchanged.
  b.Centre = {0.1f, 0.2f, 0.3f};
  b.Euler_Valid = true;
  b.Euler_Matrix[0][0] = 7;
  MC::Fix_Orient_Cartesian(b, &r, 3, 1, 2);
  ASSERT_FALSE(MC::err_molec);
  EXPECT_TRUE(r.Atom_Label[0] == "C3");
  EXPECT_TRUE(r.Atom_Label[1] == "C1");
  EXPECT_TRUE(r.Atom_Label[3] == "C4");
  expect_vec(r.Atom_Coord[0], {0, 0, 0}, 0);
  EXPECT_NEAR(r.Atom_Coord[2][2], 0, 1e-5f);
  // A positive y for the plane-defining atom settles which way the y axis points, and with it z.
  EXPECT_GT(r.Atom_Coord[2][1], 0);
  EXPECT_EQ(r.Centre, b.Centre);
  EXPECT_EQ(r.Euler_Matrix, b.Euler_Matrix);
  EXPECT_TRUE(r.Coordinates_Type == "C");

  // Degenerate frames and short molecules fail cleanly and change nothing.
  for (MOLECULE_TYPE bad : {make("line", {"A", "B", "C"}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}),
                            make("two", {"A", "B"}, {{0, 0, 0}, {1, 0, 0}})}) {
    // Three atoms in line span no XY plane, and the pair has no third atom to define one.
    const MOLECULE_TYPE before = bad;
    MC::init_err_molec();
    MC::Fix_Orient_Cartesian(bad);
    EXPECT_TRUE(MC::err_molec);
    EXPECT_EQ(bad.Atom_Coord, before.Atom_Coord);
  }
}

TEST(MolecularConversions, FailuresLeaveInputUnchanged) {
  const auto cell = mono_cell();
  struct Case {
    const char* kind;
    // A null second argument asks for conversion in place; otherwise the result goes to the given
    // molecule.
    void (*run)(MOLECULE_TYPE&, MOLECULE_TYPE*);
    const char* mess;
  };
  // Lambdas without captures are needed for conversion to a plain function pointer, and they can
  // use a static variable without capturing it. The pointer is set on each run because cell is a
  // local.
  static const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE* pc = nullptr;
  pc = &cell;
  const Case cases[] = {
      {"F", [](MOLECULE_TYPE& m, MOLECULE_TYPE* o) { MC::Cartesian_to_Fractional(m, *pc, o); },
       "Error in Cartesian_to_Fractional: the input molecule is not in Cartesian coordinates"},
      {"C", [](MOLECULE_TYPE& m, MOLECULE_TYPE* o) { MC::Cartesian_to_Fractional(m, *pc, o); },
       "Error in Cartesian_to_Fractional: the input molecule haven't crystal information"},
      {"C", [](MOLECULE_TYPE& m, MOLECULE_TYPE* o) { MC::Fractional_to_Cartesian(m, *pc, o); },
       "Error in Fractional_to_Cartesian: the input molecule is not in fractional coordinates"},
      {"S", [](MOLECULE_TYPE& m, MOLECULE_TYPE* o) { MC::Spherical_to_Fractional(m, *pc, o); },
       "Error in Spherical_to_Fractional: Intermediate procedure fail (II)!"},
      {"Z", [](MOLECULE_TYPE& m, MOLECULE_TYPE* o) { MC::Zmatrix_to_Fractional(m, *pc, o); },
       "Error in Cartesian_to_Fractional: the input molecule haven't crystal information"},
      {"C", [](MOLECULE_TYPE& m, MOLECULE_TYPE* o) { MC::Zmatrix_to_Spherical(m, o); },
       "Error in Zmatrix_to_Spherical: the input molecule is not in Zmatrix coordinates"},
      {"X", [](MOLECULE_TYPE& m, MOLECULE_TYPE* o) { MC::Cartesian_to_Spherical(m, o); },
       "Error in Cartesian_to_Spherical: the input molecule is not in Cartesian coordinates"},
  };
  // Two rows fail late in a chain: the spherical one reports its own intermediate message, while
  // the Z-matrix one keeps the message of Cartesian_to_Fractional.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mess);
    MOLECULE_TYPE m = sulphate();
    // This relabels the numbers without converting them. The references below give the row marked
    // "Z" something to build from.
    m.Coordinates_Type = c.kind;
    m.Ref_Atoms = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {1, 2, 3}, {1, 2, 3}};
    const MOLECULE_TYPE before = m;
    // Running in place as well shows that a chain failing at a later step does not leave the
    // molecule half converted.
    for (bool with_out : {false, true}) {
      MOLECULE_TYPE out = chain();
      MC::init_err_molec();
      c.run(m, with_out ? &out : nullptr);
      EXPECT_TRUE(MC::err_molec);
      EXPECT_EQ(MC::err_molec_mess.tstr(), c.mess);
      EXPECT_EQ(m.Atom_Coord, before.Atom_Coord);
      EXPECT_TRUE(m.Coordinates_Type == c.kind);
      if (with_out) {
        EXPECT_EQ(out.N_Atoms, 0);
      }
    }
  }
  MOLECULE_TYPE empty;
  // The type is set to Cartesian so that the check on the atom count, not the one on the type,
  // produces the message.
  empty.Coordinates_Type = "C";
  MC::init_err_molec();
  MC::Cartesian_to_Spherical(empty);
  EXPECT_EQ(MC::err_molec_mess.tstr(), "Error in Cartesian_to_Spherical: No atoms are defined");
  MOLECULE_TYPE two = make("two", {"C", "C"}, {{0, 0, 0}, {1.5f, 0, 0}});
  MC::init_err_molec();
  MC::Cartesian_to_Zmatrix(two);
  EXPECT_EQ(MC::err_molec_mess.tstr(), "Error in Cartesian_to_Zmatrix: You need at least three atoms");
  EXPECT_TRUE(two.Coordinates_Type == "C");
  MC::init_err_molec();
  EXPECT_FALSE(MC::err_molec);
  EXPECT_EQ(MC::err_molec_mess.tstr(), "");
}

// A flag left set by an earlier call does not make a chained conversion
// report a failure of a step that succeeded.
TEST(MolecularConversions, ChainedConversionIgnoresStaleFlag) {
  const auto cell = mono_cell();
  MOLECULE_TYPE m = sulphate();
  // Without this flag Cartesian_to_Fractional refuses the molecule for lack of crystal
  // information.
  m.In_Crystal = true;
  MC::Cartesian_to_Fractional(m, cell);
  ASSERT_TRUE(m.Coordinates_Type == "F");
  MC::err_molec = true;
  MC::err_molec_mess = "an earlier failure";
  MC::Fractional_to_Spherical(m, cell);
  EXPECT_TRUE(m.Coordinates_Type == "S");
  // The old message has to survive as well, so the chained call neither clears nor replaces it
  // when its own steps succeed.
  EXPECT_EQ(MC::err_molec_mess.tstr(), "an earlier failure");
  MC::Spherical_to_Fractional(m, cell);
  EXPECT_TRUE(m.Coordinates_Type == "F");
  // The flag and message are global, so they are cleared here to keep the planted failure out of
  // later tests.
  MC::init_err_molec();
}

TEST(MolecularZmatrix, CrystalPlacementNeedsCellWhenFirstAtomOffOrigin) {
  const auto cell = mono_cell();
  MOLECULE_TYPE b = benzene();
  b.In_Crystal = true;
  b.Angles_Type = "P";
  b.Orient = {10, 20, 30};
  b.Centre = {0.25f, 0.5f, 0.1f};
  MOLECULE_TYPE z;
  MC::init_err_molec();
  // A Z-matrix puts atom 1 at the origin. The shift this causes has to be taken up by the crystal
  // placement, which calls for the cell.
  MC::Cartesian_to_Zmatrix(b, &z);
  EXPECT_EQ(MC::err_molec_mess.tstr(),
            "Error in Cartesian_to_Zmatrix: First atom not at the origin => a cell has to be provided");
  EXPECT_EQ(z.N_Atoms, 0);
  MC::init_err_molec();
  MC::Cartesian_to_Zmatrix(b, &z, &cell);
  ASSERT_FALSE(MC::err_molec) << MC::err_molec_mess.tstr();
  MOLECULE_TYPE f_direct, f_z;
  // The direct route and the route through the Z-matrix must give the same fractional positions,
  // which holds only if the placement was adjusted for the new frame.
  MC::Cartesian_to_Fractional(b, cell, &f_direct);
  MC::Zmatrix_to_Fractional(z, cell, &f_z);
  ASSERT_FALSE(MC::err_molec);
  for (int i = 0; i < b.N_Atoms; ++i) expect_vec(f_z.Atom_Coord[i], f_direct.Atom_Coord[i], 3e-5f);
}

}  // namespace
