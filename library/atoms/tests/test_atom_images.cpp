// Symmetry images of atom lists, equivalent positions and the merging of
// map peaks with the atoms.
#include "atom_test_util.h"

#include "BRTL_Math_General_metric.h"
#include "brtl_format.h"

using namespace atom_test;

TEST(ExtendToCell, PMinus1ImagesAndOccupancies) {
  const auto g = group("P -1");
  ATOM_LIST_TYPE a = list_of({atom("X", {0.1f, 0.2f, 0.3f}, 0.5f), atom("Y", {0, 0, 0}, 0.5f),
                              atom("Z", {0.1f, 0.1f, 0.1f})});
  a.Atoms[0].Site_Mult = 2;
  a.Atoms[0].Biso = 1.25f;
  a.Atoms[2].Is_Active = false;
  ATOM_LIST_TYPE c;
  Extend_Atom_List_To_Cell(g, a, c, false);
  ASSERT_EQ(c.Atom_Count, 3);
  EXPECT_EQ(c.Atoms[0].Label, "X");
  EXPECT_EQ(c.Atoms[0].Occ, 0.5f);
  EXPECT_EQ(c.Atoms[0].Site_Mult, 2);  // the first image keeps all fields
  EXPECT_EQ(c.Atoms[1].Label, "X_2");
  EXPECT_NEAR(c.Atoms[1].Coords[0], 0.9f, 1e-6f);
  EXPECT_NEAR(c.Atoms[1].Coords[2], 0.7f, 1e-6f);
  EXPECT_EQ(c.Atoms[1].Site_Mult, 1);
  EXPECT_EQ(c.Atoms[1].Biso, 1.25f);
  EXPECT_EQ(c.Atoms[1].Occ, 0.5f);
  EXPECT_EQ(c.Atoms[2].Label, "Y");
  EXPECT_EQ(c.Atoms[2].Occ, 1.0f);  // two coinciding images
}

TEST(ExtendToCell, InactiveAtomsLeaveAnEmptyList) {
  const auto g = group("P m m m");
  ATOM_LIST_TYPE a = list_of({atom("X", {0.1f, 0.2f, 0.3f})});
  a.Atoms[0].Is_Active = false;
  ATOM_LIST_TYPE c = list_of({atom("old", {})});
  Extend_Atom_List_To_Cell(g, a, c, true);
  EXPECT_EQ(c.Atom_Count, 0);
  EXPECT_TRUE(c.Atoms.empty());
}

// Images within the tolerance of one another across a cell face are one
// position (the old test compared them without lattice translations).
TEST(ExtendToCell, ImagesAcrossACellFaceAreOnePosition) {
  const auto g = group("P -1");
  ATOM_LIST_TYPE a = list_of({atom("X", {0.999996f, 0.5f, 0.0f}, 0.25f)});
  ATOM_LIST_TYPE c;
  Extend_Atom_List_To_Cell(g, a, c, false);
  ASSERT_EQ(c.Atom_Count, 1);
  EXPECT_FLOAT_EQ(c.Atoms[0].Occ, 0.5f);
  // 1.0 reduces to 0.0.
  a.Atoms[0].Coords = {1.0f, 0.5f, 0.5f};
  Extend_Atom_List_To_Cell(g, a, c, false);
  ASSERT_EQ(c.Atom_Count, 1);
  EXPECT_EQ(c.Atoms[0].Coords[0], 0.0f);
  // Beyond the tolerance the images stay two.
  a.Atoms[0].Coords = {0.9999f, 0.5f, 0.5f};
  Extend_Atom_List_To_Cell(g, a, c, false);
  EXPECT_EQ(c.Atom_Count, 2);
}

TEST(ExtendToCell, PrimitiveCellOfACentredGroupIdentifiesCentringImages) {
  const auto g = group("F m -3 m");
  ATOM_LIST_TYPE a = list_of({atom("F", {0.25f, 0.25f, 0.25f}, 1.0f), atom("O", {0.11f, 0.23f, 0.37f})});
  ATOM_LIST_TYPE c;
  Extend_Atom_List_To_Cell(g, a, c, false);
  ASSERT_EQ(c.Atom_Count, 2 + 48);
  EXPECT_FLOAT_EQ(c.Atoms[0].Occ + c.Atoms[1].Occ, 48.0f);
  EXPECT_EQ(c.Atoms[49].Label, "O_48");
  Extend_Atom_List_To_Cell(g, a, c, true);
  ASSERT_EQ(c.Atom_Count, 8 + 192);
  EXPECT_EQ(c.Atoms[8 + 99].Label, "O_100");  // I3 from 100 on
  EXPECT_EQ(c.Atoms[8 + 9].Label, "O_10");
}

TEST(EquivList, PositionsLabelsAndListing) {
  const auto g = group("F m -3 m");
  const auto cl = cell(4, 4, 4);
  ATOM_LIST_TYPE a = list_of({atom("Cu", {0, 0, 0}), atom("O1", {0.11f, 0.23f, 0.37f})});
  a.Atoms[0].Is_Active = false;  // listed all the same
  ATOM_EQUIV_LIST_TYPE e;
  const auto lines = captured([&](int u) { Set_Atom_Equiv_List(g, cl, a, e, u); });
  ASSERT_EQ(e.Equiv_Atom_Count, 2);
  EXPECT_EQ(e.Equiv_Atoms[0].Equiv_Count, 4);
  EXPECT_EQ(e.Equiv_Atoms[0].Chem_Symbol, "Cu");
  EXPECT_EQ(e.Equiv_Atoms[0].Equiv_Labels[0], "Cu_1");
  ASSERT_EQ(e.Equiv_Atoms[1].Equiv_Count, 192);
  EXPECT_EQ(e.Equiv_Atoms[1].Equiv_Labels[191], "O1_192");
  for (const auto& x : e.Equiv_Atoms[1].Equiv_Coords)
    for (float v : x) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LT(v, 1.0f);
    }
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[1], "     LIST OF ATOMS INSIDE THE CONVENTIONAL UNIT CELL");
  EXPECT_EQ(lines[5], " => Equivalent positions of atom: Cu                  ");
  EXPECT_EQ(lines[6], "                                    x         y         z          Xc        Yc        Zc");
  EXPECT_EQ(lines[7], "       Cu_1                     0.00000   0.00000   0.00000     0.00000   0.00000   0.00000");
  EXPECT_EQ(lines[8], "       Cu_2                     0.50000   0.50000   0.00000     2.00000   2.00000   0.00000");
  // Heading 4 lines, per atom an empty line, two headings and the positions,
  // two empty lines at the end.
  EXPECT_EQ(lines.size(), 4u + (3 + 4) + (3 + 192) + 2);
}

TEST(EquivList, CopiesAcrossACellFace) {
  const auto g = group("P -1");
  ATOM_LIST_TYPE a = list_of({atom("X", {0.9995f, 0.0f, 0.5f})});
  ATOM_EQUIV_LIST_TYPE e;
  Set_Atom_Equiv_List(g, cell(5, 5, 5), a, e);
  EXPECT_EQ(e.Equiv_Atoms[0].Equiv_Count, 1);  // 0.9995 and 0.0005 lie 0.001 apart
  a.Atoms[0].Coords = {0.99f, 0.0f, 0.5f};
  Set_Atom_Equiv_List(g, cell(5, 5, 5), a, e);
  EXPECT_EQ(e.Equiv_Atoms[0].Equiv_Count, 2);
}

TEST(MergePeaks, EmptyAtomListGivesOneRecordPerPeak) {
  const auto g = group("P m m m");
  ATOM_LIST_TYPE a, m;
  const std::vector<float> peaks = {0.1f, 0.2f, 0.3f, 5.0f, 0.0f, 0.0f, 0.0f, 2.5f};
  Merge_Atoms_And_Peaks(cell(5, 6, 7), a, 2, peaks, g, m);
  ASSERT_EQ(m.Atom_Count, 2);
  EXPECT_EQ(m.Atoms[0].Label, "Pk_1");
  EXPECT_EQ(m.Atoms[1].Label, "Pk_2");
  EXPECT_EQ(m.Atoms[0].Chem_Symbol, "**");
  EXPECT_EQ(m.Atoms[0].Occ, 5.0f);
  EXPECT_EQ(m.Atoms[0].Site_Mult, 8);
  EXPECT_EQ(m.Atoms[1].Site_Mult, 1);
  EXPECT_EQ(m.Atoms[1].Info, "None");
}

TEST(MergePeaks, PeaksOnAtomsAndImagesAndAcrossCellFaces) {
  const auto g = group("P -1");
  const auto cl = cell(10, 10, 10);
  ATOM_LIST_TYPE a = list_of({atom("Fe1", {0.2f, 0.2f, 0.2f}), atom("O1", {0.99f, 0.3f, 0.4f}),
                              atom("O2", {0.6f, 0.6f, 0.6f})});
  const std::vector<float> peaks = {
      0.23f, 0.2f,  0.2f, 9.0f,   // 1: 0.3 A from Fe1: a new record
      0.82f, 0.8f,  0.8f, 8.0f,   // 2: 0.2 A from the inversion image of Fe1: absorbed
      0.01f, 0.3f,  0.4f, 7.0f,   // 3: across the cell face from O1: absorbed
      0.5f,  0.5f,  0.0f, 6.0f};  // 4: on no atom
  ATOM_LIST_TYPE m;
  Merge_Atoms_And_Peaks(cl, a, 4, peaks, g, m);
  ASSERT_EQ(m.Atom_Count, 5);
  EXPECT_EQ(m.Atoms[0].Label, "Fe1");
  EXPECT_EQ(m.Atoms[0].Chem_Symbol, " 2");
  EXPECT_EQ(m.Atoms[1].Label, "O1");
  EXPECT_EQ(m.Atoms[1].Chem_Symbol, " 3");
  EXPECT_EQ(m.Atoms[2].Label, "O2");
  EXPECT_EQ(m.Atoms[2].Chem_Symbol, "O2");
  EXPECT_EQ(m.Atoms[3].Label, "Pk_4");
  EXPECT_EQ(m.Atoms[3].Occ, 9.0f);
  EXPECT_EQ(m.Atoms[3].Coords[0], 0.23f);
  EXPECT_EQ(m.Atoms[4].Label, "Pk_5");
  EXPECT_EQ(m.Atoms[4].Occ, 6.0f);
  EXPECT_EQ(m.Atoms[4].Site_Mult, 1);
}

TEST(MergePeaks, LastMatchingPeakIsTheMarkAndShortArraysAreRefused) {
  const auto g = group("P 1");
  ATOM_LIST_TYPE a = list_of({atom("C", {0.5f, 0.5f, 0.5f})});
  const std::vector<float> peaks = {0.51f, 0.5f, 0.5f, 1.0f, 0.49f, 0.5f, 0.5f, 2.0f};
  ATOM_LIST_TYPE m;
  Merge_Atoms_And_Peaks(cell(5, 5, 5), a, 2, peaks, g, m);
  ASSERT_EQ(m.Atom_Count, 2);  // peak 1 is no mark and stays
  EXPECT_EQ(m.Atoms[0].Chem_Symbol, " 2");
  EXPECT_EQ(m.Atoms[1].Label, "Pk_2");
  init_err_atom();
  Merge_Atoms_And_Peaks(cell(5, 5, 5), a, 3, peaks, g, m);
  EXPECT_EQ(m.Atom_Count, 0);
  EXPECT_TRUE(err_atom);
  EXPECT_EQ(err_atom_mess, "Merge_Atoms_And_Peaks: 3 peaks announced, 2 given");
  init_err_atom();
}

// The merge against a plain search (every atom, every image, the 27 nearest
// lattice translations) on random atoms and peaks, in an oblique cell, a
// tiny cell and a cubic F cell.
TEST(MergePeaks, SameMarksAsAPlainSearch) {
  struct Case {
    const char* group;
    CM::CRYSTAL_CELL_TYPE cell;
  };
  const Case cases[] = {{"P -1", cell(4.1f, 5.3f, 6.2f, 71, 102, 118)},
                        {"P 1", cell(0.6f, 0.7f, 0.5f, 80, 85, 95)},
                        {"F m -3 m", cell(5.43f, 5.43f, 5.43f)}};
  unsigned seed = 12345;
  auto rnd = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<float>((seed >> 8) & 0xffff) / 65536.0f;
  };
  for (const auto& cs : cases) {
    const auto g = group(cs.group);
    ATOM_LIST_TYPE a;
    Allocate_Atom_List(30, a);
    for (auto& at : a.Atoms) at.Coords = {rnd(), rnd(), rnd()};
    std::vector<float> peaks;
    for (int j = 0; j < 60; ++j) {
      // Half of the peaks near an image of an atom, the others anywhere.
      Vec3f x{rnd(), rnd(), rnd()};
      if (j % 2 == 0) {
        const auto& op = g.SymOp[static_cast<std::size_t>(j) % g.SymOp.size()];
        x = S::applyso(op, a.Atoms[static_cast<std::size_t>(j / 2)].Coords);
        for (float& v : x) v += (rnd() - 0.5f) * 0.08f;
      }
      peaks.insert(peaks.end(), {x[0], x[1], x[2], static_cast<float>(j)});
    }
    std::vector<int> want(30, 0);
    for (int i = 0; i < 30; ++i) {
      const Vec3f x0 = BRTL_Math_General::modulo_lat(a.Atoms[static_cast<std::size_t>(i)].Coords);
      for (int j = 1; j <= 60; ++j)
        for (int s = 0; s < g.Multiplicity; ++s) {
          const Vec3f p{peaks[4 * (j - 1)], peaks[4 * (j - 1) + 1], peaks[4 * (j - 1) + 2]};
          const Vec3f y = BRTL_Math_General::modulo_lat(S::applyso(g.SymOp[static_cast<std::size_t>(s)], p));
          bool hit = false;
          for (int t0 = -1; t0 <= 1; ++t0)
            for (int t1 = -1; t1 <= 1; ++t1)
              for (int t2 = -1; t2 <= 1; ++t2) {
                const Vec3f f{y[0] - x0[0] + t0, y[1] - x0[1] + t1, y[2] - x0[2] + t2};
                Vec3f d{};
                for (std::size_t r = 0; r < 3; ++r)
                  for (std::size_t c = 0; c < 3; ++c) d[r] += cs.cell.Cr_Orth_cel[r][c] * f[c];
                hit = hit || d[0] * d[0] + d[1] * d[1] + d[2] * d[2] <= 0.0625f;
              }
          if (hit) want[static_cast<std::size_t>(i)] = j;
        }
    }
    ATOM_LIST_TYPE m;
    Merge_Atoms_And_Peaks(cs.cell, a, 60, peaks, g, m);
    int marked = 0;
    std::vector<bool> used(61, false);
    for (int w : want) {
      if (w) ++marked;
      used[static_cast<std::size_t>(w)] = true;
    }
    int free_peaks = 0;
    for (int j = 1; j <= 60; ++j) free_peaks += used[static_cast<std::size_t>(j)] ? 0 : 1;
    ASSERT_EQ(m.Atom_Count, 30 + free_peaks) << cs.group;
    EXPECT_GT(marked, 5) << cs.group;
    // Marked atoms first, in their order, then the others.
    std::size_t c = 0;
    for (int i = 0; i < 30; ++i)
      if (want[static_cast<std::size_t>(i)]) {
        EXPECT_EQ(m.Atoms[c].Chem_Symbol.str(), brtl::fmt::edit_i(want[static_cast<std::size_t>(i)], 2)) << cs.group;
        EXPECT_EQ(m.Atoms[c].Coords, a.Atoms[static_cast<std::size_t>(i)].Coords);
        ++c;
      }
  }
}

// With the centre of symmetry off the origin the operators without centring
// are the reduced set and its inversion partners: both are applied in the
// primitive cell, as with the centre at the origin.
TEST(ExtendToCell, CentreOffTheOriginUsesTheInversionPartners) {
  for (const char* s : {"P 4/n :1", "P 4/n :2"}) {
    const auto g = group(s);
    ATOM_LIST_TYPE a = list_of({atom("X", {0.11f, 0.23f, 0.37f})});
    ATOM_LIST_TYPE c;
    Extend_Atom_List_To_Cell(g, a, c, false);
    EXPECT_EQ(c.Atom_Count, 8) << s << " Centred " << g.Centred;
    ATOMS_CELL_TYPE ac;
    Allocate_Atoms_Cell(1, g.Multiplicity, 0.0f, ac);
    Fill_Atoms_Cell(6, false, false, g, a, ac);
    EXPECT_EQ(a.Atoms[0].Site_Mult, 8) << s;
  }
}
