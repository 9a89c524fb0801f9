// Derivatives, updates, modes, table shapes, electrons at s = 0, errors,
// species set-up, additional factors and magnetic structure factors.
#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "BRTL_Crystal_Metrics.h"
#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Structure_Factors.h"
#include "brtl_wide.h"

namespace SF = BRTL_Structure_Factors;
using namespace BRTL_Structure_Factors;

namespace {

ATOM_TYPE atom(const char* el, Vec3f x, float occ, float b, const char* sfac = nullptr) {
  ATOM_TYPE a;
  a.Label = el;
  a.Chem_Symbol = el;
  a.Scat_Symbol = sfac ? sfac : el;
  a.Coords = x;
  a.Occ = occ;
  a.Biso = b;
  return a;
}

ATOM_LIST_TYPE list_of(std::vector<ATOM_TYPE> v) {
  ATOM_LIST_TYPE l;
  l.Atom_Count = static_cast<int>(v.size());
  l.Atoms = std::move(v);
  return l;
}

SPACE_GROUP_TYPE group_of(const char* s) {
  SPACE_GROUP_TYPE g;
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup(s, g);
  return g;
}

// Reflections of an orthorhombic cell a, b, c up to indices n.
REFLECTION_LIST_TYPE reflections(int n, float a, float b, float c) {
  REFLECTION_LIST_TYPE r;
  for (int h = -n; h <= n; ++h)
    for (int k = 0; k <= n; ++k)
      for (int l = 0; l <= n; ++l) {
        if (h == 0 && k == 0 && l == 0) continue;
        REFLECTION_TYPE x;
        x.H = {h, k, l};
        x.Stl = 0.5f * std::sqrt(h * h / (a * a) + k * k / (b * b) + l * l / (c * c));
        r.Ref.push_back(x);
      }
  r.NRef = static_cast<int>(r.Ref.size());
  return r;
}

ATOM_LIST_TYPE sample_atoms() {
  auto fe = atom("Fe", {0.1234f, 0.2345f, 0.3456f}, 0.9f, 0.0f);
  fe.Thermal_Kind = "aniso";
  fe.Aniso = {0.004f, 0.003f, 0.0025f, 0.0004f, 0.0006f, -0.0003f};
  return list_of({fe, atom("Si", {0.4321f, 0.0567f, 0.7891f}, 0.8f, 0.9f), atom("O", {0.22f, 0.68f, 0.11f}, 1.0f, 1.4f)});
}

}  // namespace

TEST(SingleReflection, DerivativesMatchCentralDifferences) {
  // no centre, and a centre off the origin (the inverted images summed too)
  for (const char* sg : {"P 21 21 21", "P 2 2 -1n"}) {
    for (const char* mode : {"S", "P"}) {
      const auto g = group_of(sg);
      auto atoms = sample_atoms();
      auto& a = atoms.Atoms[0];
      for (int j = 0; j < 3; ++j) { a.Coords_Code[j] = j + 1; a.Coords_Mul[j] = 1.0f; }
      a.Biso = 0.5f;
      a.Biso_Code = 4; a.Biso_Mul = 1.0f;
      a.Occ_Code = 5; a.Occ_Mul = -1.0f;  // a negative multiplier subtracts
      for (int q = 0; q < 6; ++q) { a.Aniso_Code[q] = 6 + q; a.Aniso_Mul[q] = 1.0f; }
      SF::Init_Scattering_Factor_Tables(atoms, "XRA", 1.5406f);
      ASSERT_FALSE(SF::err_sfac);
      const Vec3i h{2, 3, 1};
      const float sn = 0.1f;
      std::vector<float> d(11, 0.0f);
      float sf2;
      SF::Calc_Hkl_Structure_Factor(mode, "XRA", h, sn, atoms, g, sf2, d);
      auto value = [&](int p, float delta) {
        auto at = atoms;
        auto& b = at.Atoms[0];
        if (p < 3) b.Coords[p] += delta;
        else if (p == 3) b.Biso += delta;
        else if (p == 4) b.Occ += delta;
        else b.Aniso[p - 5] += delta;
        float v;
        SF::Calc_Hkl_Structure_Factor(mode, "XRA", h, sn, at, g, v);
        return static_cast<double>(v);
      };
      const float steps[11] = {1e-3f, 1e-3f, 1e-3f, 1e-2f, 1e-2f, 1e-4f, 1e-4f, 1e-4f, 1e-4f, 1e-4f, 1e-4f};
      for (int p = 0; p < 11; ++p) {
        const double fd = (value(p, steps[p]) - value(p, -steps[p])) / (2.0 * steps[p]) * (p == 4 ? -1.0 : 1.0);
        EXPECT_NEAR(d[p], fd, 2e-2 * std::abs(fd) + 2e-3 * sf2) << sg << " " << mode << " parameter " << p;
      }
    }
  }
}

// Without derivatives the sums go through the vectorised kernel, with them
// through the library cosines: both agree within single precision of F(000)
// for every radiation, centring and mode.  The work arrays kept from call to
// call leave nothing behind: a longer list in between does not change the
// result, and an isotropic atom's unused betas are not looked at.
TEST(SingleReflection, SumsWithoutDerivativesAgreeWithTheDerivativeRoad) {
  auto atoms = sample_atoms();
  auto longer = atoms;
  for (const ATOM_TYPE& a : sample_atoms().Atoms) longer.Atoms.push_back(a);
  longer.Atom_Count = static_cast<int>(longer.Atoms.size());
  for (const char* sg : {"P 21 21 21", "P -1", "P 2 2 -1n"})
    for (const char* rad : {"XRA", "NUC"})
      for (const char* mode : {"S", "P"}) {
        const auto g = group_of(sg);
        SF::Init_Scattering_Factor_Tables(atoms, rad, 1.5406f);
        ASSERT_FALSE(SF::err_sfac);
        float f000 = 0.0f;
        std::complex<float> fc0;
        SF::Calc_Hkl_Structure_Factor(mode, rad, {0, 0, 0}, 0.0f, atoms, g, f000, {}, &fc0);
        const float tol = 1e-5f * std::abs(fc0);
        const auto refl = reflections(3, 7.0f, 8.0f, 9.0f);
        for (int i = 0; i < refl.NRef; ++i) {
          const auto& r = refl.Ref[i];
          const float sn = r.Stl * r.Stl;
          float fast = 0.0f, slow = 0.0f, again = 0.0f, other = 0.0f;
          std::complex<float> cf, cs, ca;
          std::vector<float> d(1, 0.0f);  // no parameter is refined: the sums alone
          SF::Calc_Hkl_Structure_Factor(mode, rad, r.H, sn, atoms, g, fast, {}, &cf);
          SF::Calc_Hkl_Structure_Factor(mode, rad, r.H, sn, atoms, g, slow, d, &cs);
          ASSERT_FALSE(SF::err_sfac);
          EXPECT_NEAR(cf.real(), cs.real(), tol) << sg << " " << rad << " " << mode << " #" << i;
          EXPECT_NEAR(cf.imag(), cs.imag(), tol) << sg << " " << rad << " " << mode << " #" << i;
          EXPECT_NEAR(std::sqrt(fast), std::sqrt(slow), 2.0f * tol) << sg << " " << rad << " " << mode << " #" << i;
          SF::Calc_Hkl_Structure_Factor(mode, rad, r.H, sn, longer, g, other);
          SF::Calc_Hkl_Structure_Factor(mode, rad, r.H, sn, atoms, g, again, {}, &ca);
          EXPECT_EQ(again, fast);
          EXPECT_EQ(ca, cf);
        }
      }
  auto iso = atoms;
  iso.Atoms[1].Aniso = {std::nanf(""), 0, 0, 0, 0, INFINITY};
  float s2 = 0.0f;
  SF::Calc_Hkl_Structure_Factor("S", "XRA", {1, 2, 3}, 0.05f, iso, group_of("P 1"), s2);
  EXPECT_FALSE(SF::err_sfac);
  EXPECT_TRUE(std::isfinite(s2) && s2 > 0.0f);
}

TEST(SingleReflection, OccupancyDerivativeAtZeroOccupancyIsFinite) {
  const auto g = group_of("P 1");
  auto atoms = list_of({atom("Fe", {0.1f, 0.2f, 0.3f}, 1.0f, 0.0f), atom("O", {0.3f, 0.1f, 0.6f}, 0.0f, 0.0f)});
  atoms.Atoms[1].Occ_Code = 1;
  atoms.Atoms[1].Occ_Mul = 1.0f;
  SF::Init_Scattering_Factor_Tables(atoms, "NUC");
  std::vector<float> d(1, 0.0f);
  float sf2;
  std::complex<float> fc;
  SF::Calc_Hkl_Structure_Factor("S", "NUC", {1, 0, 0}, 0.01f, atoms, g, sf2, d, &fc);
  ASSERT_TRUE(std::isfinite(d[0]));
  // d|F|^2/dOcc = 2 Re(conj(F) b e^{i phi})
  const float b = SF::AFP[1];
  const float phi = 2.0f * static_cast<float>(M_PI) * 0.3f;
  EXPECT_NEAR(d[0], 2.0f * b * (fc.real() * std::cos(phi) + fc.imag() * std::sin(phi)), 1e-4f);
}

TEST(SingleReflection, TableFormAgreesAndCentringFactors) {
  const auto g = group_of("C 2/c");
  ASSERT_EQ(g.Centred, 2);
  auto atoms = list_of({atom("Fe", {0.1f, 0.2f, 0.3f}, 1.0f, 0.5f), atom("O", {0.3f, 0.1f, 0.6f}, 1.0f, 1.0f)});
  auto refl = reflections(2, 8.0f, 6.0f, 7.0f);
  for (const char* rad : {"XRA", "NUC", "ELE"}) {
    SF::Init_Form_Factor_Tables(refl, atoms, g, rad, 1.5406f);
    SF::Calc_Table_HR(refl, g);
    SF::Calc_Table_OTH(refl, atoms);
    std::vector<float> t2(refl.NRef);
    std::vector<std::complex<float>> tf(refl.NRef);
    for (int i = 0; i < refl.NRef; ++i)
      SF::Calc_Table_Structure_Factor("S", rad, i + 1, refl.Ref[i].Stl * refl.Ref[i].Stl, atoms, g, t2[i], {}, &tf[i]);
    SF::Init_Scattering_Factor_Tables(atoms, rad, 1.5406f);
    for (int i = 0; i < refl.NRef; ++i) {
      float s2;
      std::complex<float> fc;
      SF::Calc_Hkl_Structure_Factor("S", rad, refl.Ref[i].H, refl.Ref[i].Stl * refl.Ref[i].Stl, atoms, g, s2, {}, &fc);
      EXPECT_NEAR(std::abs(fc - tf[i]), 0.0f, 1e-4f * std::abs(fc) + 1e-4f) << rad << " " << i;
    }
  }
}

TEST(ListCalculation, ModifyMatchesFullRecomputationAndKeepsAnisoFactor) {
  const auto g = group_of("P 21/c");
  auto atoms = sample_atoms();
  auto refl = reflections(3, 6.2f, 7.4f, 8.1f);
  for (const char* mode : {"XRA", "NUC", "neu"}) {
    auto at = atoms;
    SF::Init_Form_Factor_Tables(refl, at, g, mode, 1.5406f);
    SF::Structure_Factors(at, g, refl, mode, 1.5406f);
    at.Atoms[0].Coords[1] += 0.013f;  // the anisotropic atom moves
    at.Atoms[2].Biso = 2.0f;
    at.Atoms[2].Occ = 0.5f;
    const int l1[] = {1};
    SF::MODIFY_SF(refl, at, g, l1, 1, "coords", mode);
    const int l3[] = {3};
    SF::MODIFY_SF(refl, at, g, l3, 1, "th", mode);
    auto full = refl;
    SF::Init_Form_Factor_Tables(full, at, g, mode, 1.5406f);
    SF::Structure_Factors(at, g, full, mode, 1.5406f);
    for (int i = 0; i < refl.NRef; ++i) {
      EXPECT_NEAR(refl.Ref[i].FReal, full.Ref[i].FReal, 1e-4f * full.Ref[i].Fcalc + 1e-4f) << mode;
      EXPECT_NEAR(refl.Ref[i].FImag, full.Ref[i].FImag, 1e-4f * full.Ref[i].Fcalc + 1e-4f) << mode;
    }
  }
}

// The loops over the reflections give the same bits on any number of
// threads: set-up, sums, combination and update, for a centre at the origin,
// a centre off it and no centre, each radiation, with atoms that have a Biso
// and with anisotropic atoms only, none with a Biso (whose calculation keeps
// no sin(theta)/lambda for the tables it leaves to be written).
TEST(ListCalculation, ThreadsGiveBitIdenticalResults) {
  struct Run {
    std::vector<REFLECTION_TYPE> ref;
    SF::ListTable af0, oth, ajh, bjh;
    SF::ListTable htr;
    brtl::lazy_zero_vector<Vec3i> hr;
  };
  auto same = [](const auto& a, const auto& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0;
  };
  const int saved = omp_get_max_threads();
  for (const char* sg : {"P 21/c", "P 2 2 -1n", "P 21 21 21"}) {
    const auto g = group_of(sg);
    // Large enough for every loop to start the threads (SF::parallel_work).
    auto atoms = sample_atoms();
    for (int k = 0; k < 17; ++k) {
      const float u = 0.05f * static_cast<float>(k);
      atoms.Atoms.push_back(atom(k % 2 ? "O" : "Si", {0.03f + u, 0.71f - 0.6f * u, 0.37f + 0.7f * u}, 1.0f, 0.1f * k));
    }
    atoms.Atom_Count = static_cast<int>(atoms.Atoms.size());
    auto aniso = atoms;
    for (std::size_t k = 0; k < aniso.Atoms.size(); ++k) {
      ATOM_TYPE& a = aniso.Atoms[k];
      const float f = 0.6f + 0.05f * static_cast<float>(k);
      a.Biso = 0.0f;
      a.Thermal_Kind = "aniso";
      a.Aniso = {0.004f * f, 0.003f * f, 0.0025f * f, 0.0004f * f, 0.0006f * f, -0.0003f * f};
    }
    const auto refl0 = reflections(20, 6.2f, 7.4f, 8.1f);  // 18081 reflections
    ASSERT_GE(static_cast<std::size_t>(refl0.NRef) * g.Num_Ops, SF::parallel_work);
    for (const ATOM_LIST_TYPE* set : {&atoms, &aniso})
    for (const char* mode : {"XRA", "NUC", "ELE"}) {
      std::vector<Run> runs;
      for (int threads : {1, 2, 3, 4, 8}) {
        omp_set_num_threads(threads);
        auto refl = refl0;
        auto at = *set;
        SF::Init_Form_Factor_Tables(refl, at, g, mode, 1.5406f);
        SF::Structure_Factors(at, g, refl, mode, 1.5406f);
        at.Atoms[1].Coords[0] += 0.02f;
        at.Atoms[0].Occ = 0.7f;
        const int l2[] = {2}, l1[] = {1};
        SF::MODIFY_SF(refl, at, g, l2, 1, "CO", mode);
        SF::MODIFY_SF(refl, at, g, l1, 1, "TH", mode);
        runs.push_back({refl.Ref, SF::AF0, SF::OTH, SF::AJH, SF::BJH, SF::HTR, SF::HR});
      }
      for (std::size_t r = 1; r < runs.size(); ++r) {
        const Run& a = runs[0];
        const Run& b = runs[r];
        EXPECT_TRUE(same(a.af0, b.af0) && same(a.oth, b.oth) && same(a.htr, b.htr) && same(a.hr, b.hr))
            << sg << " " << mode;
        EXPECT_TRUE(same(a.ajh, b.ajh) && same(a.bjh, b.bjh)) << sg << " " << mode;
        ASSERT_EQ(a.ref.size(), b.ref.size());
        bool fields = true;
        for (std::size_t i = 0; i < a.ref.size(); ++i)
          for (auto f : {&REFLECTION_TYPE::Fcalc, &REFLECTION_TYPE::Phase, &REFLECTION_TYPE::FReal,
                         &REFLECTION_TYPE::FImag})
            fields = fields && std::memcmp(&(a.ref[i].*f), &(b.ref[i].*f), sizeof(float)) == 0;
        EXPECT_TRUE(fields) << sg << " " << mode;
      }
    }
  }
  omp_set_num_threads(saved);
}

// The set-up leaves HR and HTR to the first calculation, which forms each
// reflection's rotated indices as it sums them: its results, the tables a
// reader then gets and every later road are those of tables filled at the
// set-up, bit for bit, also where the list's indices changed after the
// set-up (the tables hold the set-up's) or a shorter list's replace the
// first entries.
TEST(ListCalculation, RotatedIndicesLeftToTheCalculationAreTheSetUpsValues) {
  auto bits = [](const auto& a, const auto& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0;
  };
  auto results = [](const REFLECTION_LIST_TYPE& r) {
    std::vector<float> v;
    for (const REFLECTION_TYPE& x : r.Ref) v.insert(v.end(), {x.Fcalc, x.Phase, x.FReal, x.FImag});
    return v;
  };
  for (const char* sg : {"P 21/c", "P 2 2 -1n", "P 21 21 21"}) {
    const auto g = group_of(sg);
    const int nops = SF::summed_ops(g);
    auto atoms = sample_atoms();
    for (const char* mode : {"XRA", "NUC"}) {
      // which: 0 the first calculation on the set-up's tables, 1 on tables
      // read (and so filled) first; changed: reflection 5's indices changed
      // after the set-up; then the coordinates of atom 2 changed (MODIFY_SF).
      struct Run {
        std::vector<float> first, modified;
        brtl::lazy_zero_vector<Vec3i> hr;
        SF::ListTable htr;
      };
      for (bool changed : {false, true}) {
        Run runs[2];
        for (int which : {0, 1}) {
          auto refl = reflections(6, 6.2f, 7.4f, 8.1f);
          auto at = atoms;
          SF::Init_Form_Factor_Tables(refl, at, g, mode, 1.5406f);
          ASSERT_FALSE(SF::err_sfac);
          if (which == 1) SF::settle_tables(true, true, true);
          EXPECT_EQ(SF::indices_pending(refl.NRef, nops), which == 0) << sg << " " << mode;
          if (changed) refl.Ref[5].H = {3, 1, 4};
          SF::Structure_Factors(at, g, refl, mode, 1.5406f);
          runs[which].first = results(refl);
          at.Atoms[1].Coords[0] += 0.02f;
          const int l2[] = {2};
          SF::MODIFY_SF(refl, at, g, l2, 1, "CO", mode);
          runs[which].modified = results(refl);
          SF::settle_tables(true, true, true);
          runs[which].hr = SF::HR;
          runs[which].htr = SF::HTR;
        }
        EXPECT_TRUE(bits(runs[0].first, runs[1].first)) << sg << " " << mode << " " << changed;
        EXPECT_TRUE(bits(runs[0].modified, runs[1].modified)) << sg << " " << mode << " " << changed;
        EXPECT_TRUE(bits(runs[0].hr, runs[1].hr) && bits(runs[0].htr, runs[1].htr)) << sg << " " << mode;
      }
    }
    // The tables read after the set-up hold h R and h . t of its list; a
    // shorter list of other indices (Calc_Table_HR) replaces the first
    // entries only.
    auto refl = reflections(4, 6.2f, 7.4f, 8.1f);
    SF::Init_Form_Factor_Tables(refl, atoms, g, "XRA", 1.5406f);
    REFLECTION_LIST_TYPE shorter;
    for (int i = 0; i < 3; ++i) {
      REFLECTION_TYPE x;
      x.H = {7 + i, -2, 5};
      shorter.Ref.push_back(x);
    }
    shorter.NRef = 3;
    SF::Calc_Table_HR(shorter, g);
    ASSERT_EQ(SF::HR.size(), static_cast<std::size_t>(nops) * refl.NRef);
    bool same = true;
    for (int i = 0; i < refl.NRef; ++i) {
      const Vec3i& h = i < 3 ? shorter.Ref[i].H : refl.Ref[i].H;
      for (int j = 0; j < nops; ++j) {
        const auto& op = g.SymOp[j];
        const std::size_t e = static_cast<std::size_t>(i) * nops + j;
        for (int c = 0; c < 3; ++c)
          same = same && SF::HR[e][c] == h[0] * op.Rot[0][c] + h[1] * op.Rot[1][c] + h[2] * op.Rot[2][c];
        same = same && SF::HTR[e] == static_cast<float>(h[0]) * op.Tr[0] + static_cast<float>(h[1]) * op.Tr[1] +
                                         static_cast<float>(h[2]) * op.Tr[2];
      }
    }
    EXPECT_TRUE(same) << sg;
  }
}

TEST(ListCalculation, ModesByFirstThreeLettersAndNeuAsNuc) {
  const auto g = group_of("P 21 21 21");
  auto atoms = sample_atoms();
  auto ref = reflections(2, 7.0f, 8.0f, 9.0f);
  SF::Structure_Factors(atoms, g, ref, "NUC");
  for (const char* m : {"nuc", "NEU", "Neutrons"}) {
    auto r = reflections(2, 7.0f, 8.0f, 9.0f);
    SF::Init_Form_Factor_Tables(r, atoms, g, m);
    SF::Structure_Factors(atoms, g, r, m);
    for (int i = 0; i < r.NRef; ++i) EXPECT_FLOAT_EQ(r.Ref[i].FReal, ref.Ref[i].FReal) << m;
  }
}

TEST(ListCalculation, ChangedListsGetFreshTables) {
  const auto g = group_of("P 21 21 21");
  auto atoms = sample_atoms();
  auto small = reflections(1, 7.0f, 8.0f, 9.0f);
  SF::Init_Form_Factor_Tables(small, atoms, g, "XRA");
  auto big = reflections(3, 7.0f, 8.0f, 9.0f);
  SF::Structure_Factors(atoms, g, big, "XRA");  // other shape: set up again
  ASSERT_FALSE(SF::err_sfac);
  SF::Init_Scattering_Factor_Tables(atoms, "XRA");
  for (int i = 0; i < big.NRef; ++i) {
    float s2;
    std::complex<float> fc;
    SF::Calc_Hkl_Structure_Factor("S", "XRA", big.Ref[i].H, big.Ref[i].Stl * big.Ref[i].Stl, atoms, g, s2, {}, &fc);
    EXPECT_NEAR(big.Ref[i].FReal, fc.real(), 1e-3f);
  }
  // a failing set-up leaves the reflections alone and reports
  auto bad = list_of({atom("Xx", {0, 0, 0}, 1, 0)});
  big.Ref[0].FReal = 123.0f;
  SF::Structure_Factors(bad, g, big, "XRA");
  EXPECT_TRUE(SF::err_sfac);
  EXPECT_EQ(SF::err_sfac_mess.tstr(), "The Species xx   was not found");
  EXPECT_EQ(big.Ref[0].FReal, 123.0f);
  // a coordinate, Biso or occupancy that is not finite: nothing is computed
  for (ATOM_TYPE a : {atom("Fe", {std::nanf(""), 0, 0}, 1, 0), atom("Fe", {0, 0, 0}, 1, INFINITY),
                      atom("Fe", {0, 0, 0}, std::nanf(""), 0)}) {
    a.Label = "FE9";
    auto list = list_of({sample_atoms().Atoms[0], a});
    SF::Structure_Factors(list, g, big, "XRA");
    EXPECT_TRUE(SF::err_sfac);
    EXPECT_EQ(SF::err_sfac_mess.tstr(),
              "Structure_Factors: atom FE9 has a coordinate, Biso or occupancy that is not a finite number");
    EXPECT_EQ(big.Ref[0].FReal, 123.0f);
    float s2 = -1.0f;
    std::complex<float> fc{1.0f, 1.0f};
    SF::Calc_Hkl_Structure_Factor("S", "XRA", big.Ref[1].H, 0.01f, list, g, s2, {}, &fc);
    EXPECT_EQ(fc, std::complex<float>{});
    EXPECT_EQ(s2, 0.0f);
    EXPECT_EQ(SF::err_sfac_mess.tstr(),
              "Calc_Hkl_Structure_Factor: atom FE9 has a coordinate, Biso or occupancy that is not a finite number");
  }
  // an anisotropic factor that is not finite, likewise (an isotropic atom's
  // unused betas are not looked at)
  auto aniso = sample_atoms().Atoms[0];
  aniso.Label = "FE9";
  aniso.Aniso[4] = std::nanf("");
  auto iso = aniso;
  iso.Thermal_Kind = "isotr";
  SF::Structure_Factors(list_of({sample_atoms().Atoms[1], iso}), g, big, "XRA");
  EXPECT_FALSE(SF::err_sfac);
  EXPECT_TRUE(std::isfinite(big.Ref[0].FReal));
  big.Ref[0].FReal = 123.0f;
  const auto with_nan = list_of({sample_atoms().Atoms[1], aniso});
  SF::Structure_Factors(with_nan, g, big, "XRA");
  EXPECT_TRUE(SF::err_sfac);
  EXPECT_EQ(SF::err_sfac_mess.tstr(), "Structure_Factors: atom FE9 has an anisotropic factor that is not a finite number");
  EXPECT_EQ(big.Ref[0].FReal, 123.0f);
  float s2 = -1.0f;
  std::complex<float> fc{1.0f, 1.0f};
  SF::Calc_Hkl_Structure_Factor("S", "XRA", big.Ref[1].H, 0.01f, with_nan, g, s2, {}, &fc);
  EXPECT_EQ(fc, std::complex<float>{});
  EXPECT_EQ(SF::err_sfac_mess.tstr(),
            "Calc_Hkl_Structure_Factor: atom FE9 has an anisotropic factor that is not a finite number");
}

TEST(ListCalculation, ElectronsAtZeroScatteringAngleTakeTheLimit) {
  const auto g = group_of("P 1");
  auto atoms = list_of({atom("Si", {0, 0, 0}, 1, 0)});
  REFLECTION_LIST_TYPE r;
  r.NRef = 2;
  r.Ref.resize(2);
  r.Ref[1].H = {1, 0, 0};
  r.Ref[1].Stl = 0.03f;  // small, where the table residual Z - f0(0) does not yet dominate
  SF::Structure_Factors(atoms, g, r, "ELE");
  ASSERT_TRUE(std::isfinite(r.Ref[0].Fcalc));
  EXPECT_NEAR(r.Ref[0].Fcalc, r.Ref[1].Fcalc, 0.03f * r.Ref[1].Fcalc);
  EXPECT_GT(r.Ref[0].Fcalc, r.Ref[1].Fcalc);
}

TEST(FermiLengths, ValuesSpeciesAndMissingSymbol) {
  auto atoms = list_of({atom("Fe", {}, 1, 0), atom("fe", {}, 1, 0), atom("O", {}, 1, 0)});
  SF::AFP.assign(3, 0.0f);
  SF::Set_Fermi_Lengths(atoms);
  EXPECT_FALSE(SF::err_sfac);
  EXPECT_NEAR(SF::AFP[0], 0.945f, 1e-6f);
  EXPECT_NEAR(SF::AFP[1], 0.945f, 1e-6f);
  EXPECT_NEAR(SF::AFP[2], 0.5803f, 1e-6f);
  auto bad = list_of({atom("Xx", {}, 1, 0), atom("O", {}, 1, 0)});
  SF::AFP.assign(2, 0.0f);
  SF::Set_Fermi_Lengths(bad);
  EXPECT_TRUE(SF::err_sfac);
  EXPECT_EQ(SF::err_sfac_mess.tstr(), "The Fermi Length of Species XX   was not found");
  EXPECT_EQ(SF::AFP[1], 0.0f);
}

TEST(Species, AdditionalFactorsAndSetUp) {
  std::vector<std::string> lines{"b_Fe -0.3 0.01", "XCOEFF_Fe 1 2 3 4 0.1 0.2 0.3 0.4 0.5", "other"};
  SCATTERING_SPECIES_TYPE add;
  bool ok;
  std::string msg(80, ' ');
  SF::Read_Additional_Scattering_Factors(lines, add, ok, msg);
  ASSERT_TRUE(ok);
  ASSERT_EQ(add.Num_Species, 2);
  EXPECT_EQ(add.Symb[0].tstr(), "Fe");
  EXPECT_FLOAT_EQ(add.B_Real[0], -0.3f);
  EXPECT_FLOAT_EQ(add.Xcoef[1].C, 0.5f);
  std::vector<std::string> one{"B_Fe 0.3"};
  SF::Read_Additional_Scattering_Factors(one, add, ok, msg);
  EXPECT_FALSE(ok);
  EXPECT_EQ(std::string(brtl::trim_right(msg)), "Error reading scattering length on line containing: B_Fe 0.3");
  std::vector<std::string> many(21, "B_O 0.5 0");
  SF::Read_Additional_Scattering_Factors(many, add, ok, msg);
  EXPECT_FALSE(ok);
  EXPECT_EQ(std::string(brtl::trim_right(msg)), "The number of additional scattering factors is limited to  20 !!!");

  SF::Read_Additional_Scattering_Factors(lines, add, ok, msg);
  auto atoms = list_of({atom("FE", {}, 1, 0, "Fe"), atom("Fe", {}, 1, 0, "Fe"), atom("O", {}, 1, 0)});
  SCATTERING_SPECIES_TYPE sp;
  SF::Set_Scattering_Species(atoms, sp, ok, msg, 1.5406f, std::nullopt, &add);
  ASSERT_TRUE(ok);
  ASSERT_EQ(sp.Num_Species, 2);
  EXPECT_EQ(atoms.Atoms[0].Chem_Symbol.tstr(), "Fe");
  EXPECT_EQ(SF::Species_Index(atoms.Atoms[1]), 1);
  EXPECT_EQ(SF::Species_Index(atoms.Atoms[2]), 2);
  EXPECT_FLOAT_EQ(sp.B_Real[0], -0.3f);
  EXPECT_FLOAT_EQ(sp.Xcoef[0].C, 0.5f);
  EXPECT_EQ(sp.Xcoef[0].Atomic_Number, 26);
  EXPECT_GT(sp.Fsecond[0], 3.0f);  // Fe at Cu K-alpha
}

namespace {
MAGNETIC_SPACE_GROUP_TYPE mag_p1() {
  MAGNETIC_SPACE_GROUP_TYPE g;
  g.Multiplicity = 1;
  g.Num_Ops = 1;
  g.Centred = 1;
  g.SymOp.resize(1);
  g.SymOp[0].Rot = BRTL_Crystallographic_Symmetry::identity_rot;
  g.MSymOp.resize(1);
  g.MSymOp[0].Rot = BRTL_Crystallographic_Symmetry::identity_rot;
  return g;
}
}  // namespace

TEST(Magnetic, ClosedFormsOfSingleMomentAndAntiferromagneticPair) {
  CRYSTAL_CELL_TYPE cell;
  BRTL_Crystal_Metrics::set_crystal_cell({5, 5, 5}, {90, 90, 90}, cell);
  const auto g = mag_p1();
  auto fe = atom("Fe", {0, 0, 0}, 1, 0, "MFE3");
  fe.Moment_Comps = {2, 0, 0};
  auto atoms = list_of({fe});
  SCATTERING_SPECIES_TYPE sp;
  bool ok;
  std::string msg(50, ' ');
  SF::Set_Scattering_Species(atoms, sp, ok, msg, std::nullopt, std::nullopt, nullptr, true);
  ASSERT_TRUE(ok) << msg;
  ASSERT_EQ(sp.Num_Mag_Species, 1);
  const auto& c = sp.Mcoef[0].Coefficients;
  const float s = 0.1f, s2 = s * s;
  const float fm = c[0] * std::exp(-c[1] * s2) + c[2] * std::exp(-c[3] * s2) + c[4] * std::exp(-c[5] * s2) + c[6];
  const float p = 0.269542f * fm;
  STRF_TYPE f;
  SF::Calc_Magnetic_Structure_Factor({{1, 0, 0}, 2, s, 1}, cell, g, atoms, sp, f);  // moment along Q
  EXPECT_NEAR(f.sqMiV, 0.0f, 1e-8f);
  EXPECT_NEAR(f.MsF[0].real(), 2 * p, 1e-5f);
  EXPECT_EQ(f.sqNuc, 0.0f);
  SF::Calc_Magnetic_Structure_Factor({{0, 1, 0}, 2, s, 2}, cell, g, atoms, sp, f);  // moment across Q
  EXPECT_NEAR(f.sqMiV, 4 * p * p, 1e-5f);
  EXPECT_NEAR(f.MiVC[0].real(), 2 * p, 1e-5f);
  EXPECT_NEAR(f.sqNuc, sp.B_Real[0] * sp.B_Real[0], 1e-5f);

  auto fe2 = fe;
  fe2.Coords = {0.5f, 0, 0};
  fe.Moment_Comps = fe2.Moment_Comps = {0, 0, 1.5f};
  fe2.Moment_Comps[2] = -1.5f;
  auto pair = list_of({fe, fe2});
  SF::Set_Scattering_Species(pair, sp, ok, msg, std::nullopt, std::nullopt, nullptr, true);
  SF::Calc_Magnetic_Structure_Factor({{1, 0, 0}, 2, s, 2}, cell, g, pair, sp, f);
  EXPECT_NEAR(std::abs(f.MsF[2]), 2 * 1.5f * p, 1e-4f);
  EXPECT_NEAR(f.sqMiV, 9 * p * p, 1e-4f);
  EXPECT_NEAR(f.sqNuc, 0.0f, 1e-6f);
  SF::Calc_Magnetic_Structure_Factor({{2, 0, 0}, 2, 2 * s, 2}, cell, g, pair, sp, f);
  EXPECT_NEAR(f.sqMiV, 0.0f, 1e-6f);
  EXPECT_NEAR(f.sqNuc, 4 * sp.B_Real[0] * sp.B_Real[0], 1e-4f);
}

TEST(Magnetic, NuclearSineSumKeptForCentreOffOrigin) {
  CRYSTAL_CELL_TYPE cell;
  BRTL_Crystal_Metrics::set_crystal_cell({5, 6, 7}, {90, 90, 90}, cell);
  auto g = mag_p1();
  g.Multiplicity = 2;
  g.Centred = 0;  // centre at (1/4, 0, 0)
  g.SymOp.resize(2);
  g.MSymOp.resize(2);
  g.SymOp[1].Rot = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
  g.SymOp[1].Tr = {0.5f, 0, 0};
  g.MSymOp[1].Rot = BRTL_Crystallographic_Symmetry::identity_rot;
  auto atoms = list_of({atom("O", {0.1f, 0.2f, 0.3f}, 1, 0)});
  SCATTERING_SPECIES_TYPE sp;
  bool ok;
  std::string msg(50, ' ');
  SF::Set_Scattering_Species(atoms, sp, ok, msg);
  STRF_TYPE f;
  SF::Calc_Magnetic_Structure_Factor({{1, 1, 1}, 2, 0.2f, 0}, cell, g, atoms, sp, f);
  const double tp = 2 * M_PI;
  const std::complex<double> want =
      double(sp.B_Real[0]) * (std::exp(std::complex<double>(0, tp * 0.6)) + std::exp(std::complex<double>(0, tp * (0.5 - 0.6))));
  EXPECT_NEAR(f.NsF.real(), want.real(), 1e-5);
  EXPECT_NEAR(f.NsF.imag(), want.imag(), 1e-5);
  EXPECT_GT(std::abs(f.NsF.imag()), 0.1f);
}

TEST(ListCalculation, ModifyWithoutMatchingTablesAndUnknownMode) {
  const auto g = group_of("P 21 21 21");
  auto atoms = sample_atoms();
  auto refl = reflections(2, 7.0f, 8.0f, 9.0f);
  SF::Structure_Factors(atoms, g, refl, "XRA");
  auto before = refl;
  SF::MODIFY_SF(refl, atoms, g, {}, 0, std::nullopt, "XRA");  // nothing listed: recombined only
  EXPECT_FALSE(SF::err_sfac);
  for (int i = 0; i < refl.NRef; ++i) EXPECT_EQ(refl.Ref[i].FReal, before.Ref[i].FReal);
  const int bogus[] = {0, 7, 2};  // positions outside the list are skipped
  SF::MODIFY_SF(refl, atoms, g, bogus, 3, "CO", "XRA");
  EXPECT_FALSE(SF::err_sfac);
  // a changed atom that is not finite: reported, nothing recomputed
  for (const char* kind : {"CO", "TH"}) {
    auto changed = atoms;
    changed.Atoms[1].Label = "SI2";
    if (kind[0] == 'C') changed.Atoms[1].Coords[2] = std::nanf("");
    else changed.Atoms[1].Biso = INFINITY;
    const auto kept = refl;
    const int second[] = {2};
    SF::MODIFY_SF(refl, changed, g, second, 1, kind, "XRA");
    EXPECT_TRUE(SF::err_sfac) << kind;
    EXPECT_EQ(SF::err_sfac_mess.tstr(), "MODIFY_SF: atom SI2 has a coordinate, Biso or occupancy that is not a finite number");
    for (int i = 0; i < refl.NRef; ++i) EXPECT_EQ(refl.Ref[i].FReal, kept.Ref[i].FReal) << kind;
  }
  auto other = reflections(1, 7.0f, 8.0f, 9.0f);
  SF::MODIFY_SF(other, atoms, g, {}, 0);  // tables of another list
  EXPECT_TRUE(SF::err_sfac);
  // a mode naming no radiation sets up the geometric tables and writes nothing
  auto r2 = reflections(1, 7.0f, 8.0f, 9.0f);
  SF::Init_Form_Factor_Tables(r2, atoms, g, "x");
  EXPECT_FALSE(SF::err_sfac);
  SF::settle_tables(true, true, true);  // as every reader outside the module does
  const auto& h = r2.Ref[0].H;
  const auto& R = g.SymOp[1].Rot;
  for (int c = 0; c < 3; ++c) EXPECT_EQ(SF::HR[1][c], h[0] * R[0][c] + h[1] * R[1][c] + h[2] * R[2][c]);
  EXPECT_FLOAT_EQ(SF::HTR[1], h[0] * g.SymOp[1].Tr[0] + h[1] * g.SymOp[1].Tr[1] + h[2] * g.SymOp[1].Tr[2]);
  SF::Structure_Factors(atoms, g, r2, "x");
  EXPECT_FALSE(SF::err_sfac);
  EXPECT_EQ(r2.Ref[0].Fcalc, 0.0f);
}

TEST(SingleReflection, SpeciesFormAgreesWithTableForms) {
  const auto g = group_of("P 21 21 21");
  auto atoms = sample_atoms();
  SCATTERING_SPECIES_TYPE sp;
  bool ok;
  std::string msg(50, ' ');
  SF::Set_Scattering_Species(atoms, sp, ok, msg, 1.5406f);
  ASSERT_TRUE(ok);
  const Vec3i h{1, 2, 3};
  const float sn = 0.5f * 0.5f * (1 / 49.0f + 4 / 64.0f + 9 / 81.0f) * 4.0f / 4.0f;
  std::complex<float> fn, fx, fe, want;
  SF::Calc_Species_Structure_Factors({1, 2, 3}, sn, atoms, g, sp, fn, fx, fe);
  float sf2;
  SF::Init_Scattering_Factor_Tables(atoms, "NUC");
  SF::Calc_Hkl_Structure_Factor("S", "NUC", h, sn, atoms, g, sf2, {}, &want);
  EXPECT_NEAR(std::abs(fn - want), 0.0f, 1e-4f * std::abs(want));
  SF::Init_Scattering_Factor_Tables(atoms, "XRA", 1.5406f);
  SF::Calc_Hkl_Structure_Factor("S", "XRA", h, sn, atoms, g, sf2, {}, &want);
  EXPECT_NEAR(std::abs(fx - want), 0.0f, 1e-4f * std::abs(want));
  // a species known only by its scattering length has no X-ray or electron amplitude
  std::vector<std::string> lines{"B_Fe 0.9 0"};
  SCATTERING_SPECIES_TYPE only_b;
  SF::Read_Additional_Scattering_Factors(lines, only_b, ok, msg);
  auto one = list_of({atom("Fe", {0.1f, 0.2f, 0.3f}, 1, 0)});
  SF::Species_Index(one.Atoms[0]) = 1;
  SF::Calc_Species_Structure_Factors({1, 0, 0}, 0.01f, one, g, only_b, fn, fx, fe);
  EXPECT_EQ(fx, std::complex<float>());
  EXPECT_EQ(fe, std::complex<float>());
  EXPECT_GT(std::abs(fn), 0.0f);
}

// A coordinate beyond +-1000 (1e7 would be computed as a whole number of
// turns, 3e38 as nan) and a Biso or beta whose factor overflows are refused
// on the list and single-reflection roads, on the portable and the wide
// road of the kernel; the results are never left as inf or nan.
TEST(ListCalculation, CoordinatesBeyondTheBoundAndNonFiniteResultsAreRefused) {
  const auto g = group_of("P 1");
  for (bool portable : {true, false}) {
    SCOPED_TRACE(portable ? "portable road" : "wide road");
    brtl::set_portable_road(portable);
    for (float x : {1.0e7f, 3.0e38f, -1001.0f}) {
      SCOPED_TRACE(x);
      auto list = list_of({atom("C", {0.1f, 0.2f, 0.3f}, 1, 0.5f), atom("C", {x, 0.2f, 0.3f}, 1, 0.5f)});
      list.Atoms[1].Label = "C1";
      auto refl = reflections(1, 7.0f, 8.0f, 9.0f);
      SF::Structure_Factors(list, g, refl, "XRA");
      EXPECT_TRUE(SF::err_sfac);
      EXPECT_EQ(SF::err_sfac_mess.tstr(), "Structure_Factors: atom C1 has a coordinate beyond +-1000");
      float s2 = -1.0f;
      std::complex<float> fc{1.0f, 1.0f};
      SF::Calc_Hkl_Structure_Factor("S", "XRA", {1, 1, 1}, 0.01f, list, g, s2, {}, &fc);
      EXPECT_EQ(SF::err_sfac_mess.tstr(), "Calc_Hkl_Structure_Factor: atom C1 has a coordinate beyond +-1000");
      EXPECT_EQ(s2, 0.0f);
    }
    auto hot = list_of({atom("C", {0.1f, 0.2f, 0.3f}, 1, 0.5f), atom("C", {0.3f, 0.2f, 0.3f}, 1, -1.0e30f)});
    auto refl = reflections(1, 7.0f, 8.0f, 9.0f);
    SF::Init_Scattering_Factor_Tables(hot, "XRA");
    SF::init_err_sfac();
    SF::Structure_Factors(hot, g, refl, "XRA");
    EXPECT_TRUE(SF::err_sfac);
    EXPECT_NE(SF::err_sfac_mess.tstr().find("Structure_Factors: the structure factor of reflection "), std::string::npos)
        << SF::err_sfac_mess.tstr();
    float s2 = -1.0f;
    std::complex<float> fc{1.0f, 1.0f};
    SF::init_err_sfac();
    SF::Calc_Hkl_Structure_Factor("S", "XRA", {1, 1, 1}, 0.01f, hot, g, s2, {}, &fc);
    EXPECT_TRUE(SF::err_sfac);
    EXPECT_EQ(SF::err_sfac_mess.tstr(),
              "Calc_Hkl_Structure_Factor: the structure factor of reflection 1 1 1 is not a finite number (a Biso, "
              "occupancy or beta out of bounds)");
    EXPECT_EQ(s2, 0.0f);
    EXPECT_EQ(fc, std::complex<float>{});
    std::vector<float> deriv(4, 0.0f);
    SF::init_err_sfac();
    SF::Calc_Hkl_Structure_Factor("S", "XRA", {1, 1, 1}, 0.01f, hot, g, s2, deriv, &fc);
    EXPECT_TRUE(SF::err_sfac);
    EXPECT_EQ(s2, 0.0f);
    auto beta = sample_atoms().Atoms[0];
    beta.Aniso[0] = -1.0e30f;
    SF::Init_Scattering_Factor_Tables(list_of({beta}), "XRA");
    SF::init_err_sfac();
    SF::Calc_Hkl_Structure_Factor("S", "XRA", {1, 1, 1}, 0.01f, list_of({beta}), g, s2, {}, &fc);
    EXPECT_TRUE(SF::err_sfac) << "beta11 -1e30";
  }
  brtl::set_portable_road(false);
}

// Structure_Factors writes OTH, AJH and BJH where they are first read: they
// then hold, bit for bit, what the routines that write them directly
// (Calc_Table_OTH, Calc_Table_AB) give for the atoms of the calculation, even
// when the caller has changed its atoms since; the sines of a group without
// a centre at the origin are cleared by a later calculation with one; a new
// set-up leaves the tables to be cleared, not written from the calculation
// before it.
TEST(ListCalculation, TablesWrittenWhereFirstReadHoldTheValuesOfTheCalculation) {
  auto same = [](const SF::ListTable& a, const SF::ListTable& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
  };
  auto all_zero = [](const SF::ListTable& a) {
    return std::all_of(a.begin(), a.end(), [](float x) { return x == 0.0f; });
  };
  const auto atoms = sample_atoms();
  for (const char* symbol : {"P 21/c", "P 21", "P -1"})
    for (const char* mode : {"XRA", "NUC"}) {
      SCOPED_TRACE(std::string(symbol) + " " + mode);
      const auto g = group_of(symbol);
      auto refl = reflections(6, 5.2f, 6.3f, 7.4f);
      SF::Init_Form_Factor_Tables(refl, atoms, g, mode, 1.5406f);
      SF::Calc_Table_OTH(refl, atoms);
      SF::Calc_Table_AB(refl.NRef, atoms, g);
      const SF::ListTable oth = SF::OTH, ajh = SF::AJH, bjh = SF::BJH;
      ASSERT_FALSE(all_zero(ajh));
      SF::Init_Form_Factor_Tables(refl, atoms, g, mode, 1.5406f);
      auto changed = atoms;
      SF::Structure_Factors(changed, g, refl, mode, 1.5406f);
      for (auto& a : changed.Atoms) a.Coords[0] += 0.1f, a.Occ = 0.3f;
      SF::settle_tables(true, true, true);
      EXPECT_TRUE(same(SF::OTH, oth));
      EXPECT_TRUE(same(SF::AJH, ajh));
      EXPECT_TRUE(same(SF::BJH, bjh));
      // a set-up after the calculation: the tables read as zeros
      SF::Structure_Factors(atoms, g, refl, mode, 1.5406f);
      SF::Init_Form_Factor_Tables(refl, atoms, g, mode, 1.5406f);
      SF::settle_tables(true, true, true);
      EXPECT_TRUE(all_zero(SF::OTH) && all_zero(SF::AJH) && all_zero(SF::BJH));
    }
  // sines of P 21 written, then a calculation of the same shape in P 21/m
  // (sines none): BJH is cleared where it is written
  auto refl = reflections(6, 5.2f, 6.3f, 7.4f);
  const auto p21 = group_of("P 21"), p21m = group_of("P 21/m");
  ASSERT_EQ(SF::summed_ops(p21), SF::summed_ops(p21m));
  SF::Structure_Factors(atoms, p21, refl, "XRA", 1.5406f);
  SF::settle_tables(true, true, true);
  ASSERT_FALSE(all_zero(SF::BJH));
  SF::Structure_Factors(atoms, p21m, refl, "XRA", 1.5406f);
  SF::Structure_Factors(atoms, p21m, refl, "XRA", 1.5406f);
  SF::settle_tables(true, true, true);
  EXPECT_TRUE(all_zero(SF::BJH));
}

// A set-up for lists of the sizes of the job before keeps the tables'
// storage and leaves the old values in them until a routine reads them:
// every routine gives what it gives after a set-up on fresh tables, for each
// radiation and for the roads that read the tables before a calculation has
// written them (the combinations, MODIFY_SF, one reflection of the table).
TEST(ListCalculation, KeptStorageGivesTheResultsOfFreshTables) {
  const auto g = group_of("P 21/c");
  const auto atoms_a = sample_atoms();
  auto atoms_b = sample_atoms();
  for (auto& a : atoms_b.Atoms) {
    a.Coords[0] += 0.071f;
    a.Biso += 0.4f;
  }
  const auto refl0 = reflections(6, 5.2f, 6.3f, 7.4f);
  struct Out {
    std::vector<REFLECTION_TYPE> ref;
    float sf2 = 0.0f;
    SF::ListTable af0, oth, ajh, bjh;
  };
  // road 0: set-up and calculation; 1: set-up, combination; 2: set-up,
  // MODIFY_SF; 3: set-up and one reflection from the tables.
  auto run = [&](const char* mode, int road, bool earlier_job) {
    SF::AF0.clear();
    SF::OTH.clear();
    SF::AJH.clear();
    SF::BJH.clear();
    if (earlier_job) {
      auto r = refl0;
      SF::Init_Form_Factor_Tables(r, atoms_a, g, mode, 1.5406f);
      SF::Structure_Factors(atoms_a, g, r, mode, 1.5406f);
    }
    auto r = refl0;
    Out o;
    SF::Init_Form_Factor_Tables(r, atoms_b, g, mode, 1.5406f);
    const std::string m(mode);
    if (road == 0) SF::Structure_Factors(atoms_b, g, r, mode, 1.5406f);
    if (road == 1) {
      if (m == "NUC")
        SF::Combine_Neutron_Sums(r, atoms_b, g.Centred);
      else
        SF::Combine_Xray_Sums(r, atoms_b, g.Centred);
    }
    if (road == 2) {
      const int l[] = {2};
      SF::MODIFY_SF(r, atoms_b, g, l, 1, "CO", mode);
    }
    if (road == 3) {
      std::vector<float> deriv;
      SF::Calc_Table_Structure_Factor("P", m == "NUC" ? "N" : "X", 5, r.Ref[4].Stl * r.Ref[4].Stl, atoms_b, g, o.sf2,
                                      deriv, nullptr);
    }
    EXPECT_FALSE(SF::err_sfac) << SF::err_sfac_mess.view();
    SF::settle_tables(true, true, true);
    o.ref = r.Ref;
    o.af0 = SF::AF0;
    o.oth = SF::OTH;
    o.ajh = SF::AJH;
    o.bjh = SF::BJH;
    return o;
  };
  auto same = [](const auto& a, const auto& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0;
  };
  for (const char* mode : {"XRA", "NUC", "ELE"})
    for (int road = 0; road < 4; ++road) {
      const Out fresh = run(mode, road, false), kept = run(mode, road, true);
      EXPECT_TRUE(same(fresh.ref, kept.ref)) << mode << " road " << road;
      EXPECT_EQ(fresh.sf2, kept.sf2) << mode << " road " << road;
      EXPECT_TRUE(same(fresh.af0, kept.af0) && same(fresh.oth, kept.oth) && same(fresh.ajh, kept.ajh) &&
                  same(fresh.bjh, kept.bjh))
          << mode << " road " << road;
    }
}

// The set-up leaves AF0 to be filled by the calculation and BJH unwritten
// where it is known to hold zeros; what a job finds in the tables and in its
// reflections must still be what fresh tables give.  Each road below runs
// earlier jobs on tables of the same shape (P 1 has sines, P -1 a centre at
// the origin and none, both one operator) and then a set-up and calculation
// in P -1, which must equal that of fresh tables bit for bit: a BJH taken for
// zeros after a road that wrote sines into it would keep them, and a form
// factor taken from the reflections as they are at the calculation rather
// than at the set-up would differ.
TEST(ListCalculation, EarlierJobsOnTablesOfTheSameShapeLeaveNoTrace) {
  const auto p1 = group_of("P 1"), pm1 = group_of("P -1");
  auto atoms = sample_atoms();
  atoms.Atoms[1].Coords[0] += 0.013f;
  const auto refl0 = reflections(5, 5.2f, 6.3f, 7.4f);
  struct Out {
    std::vector<REFLECTION_TYPE> ref;
    SF::ListTable af0, oth, ajh, bjh;
  };
  auto same = [](const auto& a, const auto& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0;
  };
  auto job = [&](const SPACE_GROUP_TYPE& g, const char* mode) {
    auto r = refl0;
    SF::Init_Form_Factor_Tables(r, atoms, g, mode, 1.5406f);
    SF::Structure_Factors(atoms, g, r, mode, 1.5406f);
    return r;
  };
  // The last job: its reflections' sin(theta)/lambda change between the
  // set-up and the calculation (the thermal factors take the new values,
  // the form factors those of the set-up).
  auto last = [&](const char* mode) {
    auto r = refl0;
    SF::Init_Form_Factor_Tables(r, atoms, pm1, mode, 1.5406f);
    for (auto& x : r.Ref) x.Stl *= 1.25f;
    SF::Structure_Factors(atoms, pm1, r, mode, 1.5406f);
    EXPECT_FALSE(SF::err_sfac) << SF::err_sfac_mess.view();
    SF::settle_tables(true, true, true);
    return Out{r.Ref, SF::AF0, SF::OTH, SF::AJH, SF::BJH};
  };
  const int second[] = {2};
  const std::vector<std::pair<const char*, std::function<void(const char*)>>> roads = {
      {"none", [](const char*) {}},
      {"job with sines", [&](const char* m) { job(p1, m); }},
      {"job without sines, then MODIFY_SF with sines",
       [&](const char* m) {
         auto r = job(pm1, m);
         SF::Init_Form_Factor_Tables(r, atoms, p1, m, 1.5406f);
         SF::MODIFY_SF(r, atoms, p1, second, 1, "CO", m);
       }},
      {"job without sines, then Calc_Table_AB with sines",
       [&](const char* m) {
         auto r = job(pm1, m);
         SF::Init_Form_Factor_Tables(r, atoms, p1, m, 1.5406f);
         SF::Calc_Table_AB(r.NRef, atoms, p1);
       }},
      {"set-up whose form factors were never read", [&](const char* m) {
         auto r = refl0;
         for (auto& x : r.Ref) x.Stl *= 0.5f;
         SF::Init_Form_Factor_Tables(r, atoms, p1, m, 1.5406f);
       }}};
  for (const char* mode : {"XRA", "ELE", "NUC"}) {
    SF::AF0.clear();
    SF::OTH.clear();
    SF::AJH.clear();
    SF::BJH.clear();
    const Out fresh = last(mode);
    // The form factors of the set-up's reflections, filled at once.
    auto r = refl0;
    SF::Init_Form_Factor_Tables(r, atoms, pm1, mode, 1.5406f);
    SF::settle_tables(true, false, false);
    EXPECT_TRUE(same(fresh.af0, SF::AF0)) << mode;
    // and the same on the portable road (the wide one gathers the species'
    // values eight atoms at a time)
    brtl::set_portable_road(true);
    EXPECT_TRUE(same(fresh.af0, last(mode).af0)) << mode;
    brtl::set_portable_road(false);
    for (const auto& [name, road] : roads) {
      road(mode);
      ASSERT_FALSE(SF::err_sfac) << mode << " " << name << ": " << SF::err_sfac_mess.view();
      const Out kept = last(mode);
      EXPECT_TRUE(same(fresh.ref, kept.ref)) << mode << " " << name;
      EXPECT_TRUE(same(fresh.af0, kept.af0) && same(fresh.oth, kept.oth)) << mode << " " << name;
      EXPECT_TRUE(same(fresh.ajh, kept.ajh) && same(fresh.bjh, kept.bjh)) << mode << " " << name;
    }
    EXPECT_TRUE(std::all_of(fresh.bjh.begin(), fresh.bjh.end(), [](float b) { return b == 0.0f; })) << mode;
  }
}
