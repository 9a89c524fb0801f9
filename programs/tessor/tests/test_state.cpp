// The job state: start values, the matrix list, the X-ray anodes and the
// reflection and plot-point arrays.
#include <gtest/gtest.h>

#include <cmath>

#include "tessor_state.h"

using namespace tessor;

namespace {

// Runs the tests on the global job state of namespace tessor, which is shared by the whole
// process. The fixture puts the matrices, the space group and the start values back before each
// test and frees the reflection and plot-point arrays on both sides of it, so one test's changes
// to these do not reach the next. The tests change the globals directly or through the state
// functions and read them back, often after a second reset. Matrix, anode and array entries are
// counted from 1 here.
class JobState : public ::testing::Test {
 protected:
  void SetUp() override {
    DEF_TRANSFORMATION_MATRIX();
    SPG_INIT();
    TESSOR_INIT();
    // Freed here as well as in TearDown: the growth test needs arrays that are not yet allocated,
    // and freeing unallocated arrays does nothing.
    DEALLOCATE_HKL_ARRAYS();
    DEALLOCATE_PGF_DATA_ARRAYS();
  }
  void TearDown() override {
    DEALLOCATE_HKL_ARRAYS();
    DEALLOCATE_PGF_DATA_ARRAYS();
  }
};

// Row by column product a x b. The braces set r to zero, which the summing with += depends on.
Mat3f product(const Mat3f& a, const Mat3f& b) {
  Mat3f r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
  return r;
}

// Largest absolute difference of the nine elements from the identity, so a single bad element is
// enough to exceed a tolerance; an exact identity gives 0.
float distance_to_identity(const Mat3f& m) {
  float d = 0.0f;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) d = std::max(d, std::abs(m[i][j] - (i == j ? 1.0f : 0.0f)));
  return d;
}

TEST_F(JobState, BuiltInMatricesUndoEachOther) {
  // Entry "to" times entry "from" gives the identity.
  struct Pair {
    int inverse, direct;
    float tolerance;
  };
  // Pair 36 and 35 gets the wider tolerance because entry 36 holds rounded decimals: -1.33333
  // differs from -4/3 by about 3.3e-6, already more than 1e-6.
  for (Pair p : {Pair{9, 8, 1e-6f}, Pair{13, 12, 1e-6f}, Pair{15, 14, 1e-6f}, Pair{17, 16, 1e-6f},
                 Pair{19, 18, 1e-6f}, Pair{21, 20, 1e-6f}, Pair{36, 35, 1e-5f}}) {
    EXPECT_LE(distance_to_identity(product(TRANSF_MATRIX[p.inverse], TRANSF_MATRIX[p.direct])), p.tolerance)
        << p.inverse << " x " << p.direct;
  }
  // Both directions share one matrix, since diag(-1, -1, 1) is its own inverse: (-1)(-1) = 1.
  EXPECT_EQ(TRANSF_MATRIX[10], TRANSF_MATRIX[11]);
  EXPECT_EQ(TRANSF_MATRIX[10], (Mat3f{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}));
  EXPECT_EQ(TRANSF_MATRIX[9][0][0], 2.0f / 3.0f);
  EXPECT_EQ(TRANSF_MATRIX[36][0][0], -1.33333f);
}

TEST_F(JobState, MatrixLabelsAndLattices) {
  // The entry number is right-aligned in two places, hence the blank before #3 and none before
  // #27.
  EXPECT_EQ(TRANSF_MATRIX_text[3].tstr(), " #3: a b c  ==>  a -c  b");
  EXPECT_EQ(TRANSF_MATRIX_text[27].tstr(), "#27: a b c  ==> -a-c    b   a   (mono. setting)");
  EXPECT_EQ(TRANSF_MATRIX[27], (Mat3f{{{-1, 0, -1}, {0, 1, 0}, {1, 0, 0}}}));
  EXPECT_EQ(TRANSF_MATRIX_text[37].tstr(), "#37: user matrix #1");
  EXPECT_EQ(TRANSF_MATRIX_text[42].tstr(), "#42: user matrix #6");
  EXPECT_EQ(USER_MATRIX_name[1].tstr(), "#u 1: user matrix #1");
  EXPECT_EQ(USER_MATRIX_name[6].tstr(), "#u 6: user matrix #6");
  // Compared with str(), which keeps the trailing blank: the lattice field is two characters wide.
  // Entry 1 holds dots, while user entry 40 is blank.
  EXPECT_EQ(TRANSF_MATRIX_lattice[8].str(), "R ");
  EXPECT_EQ(TRANSF_MATRIX_lattice[36].str(), "F ");
  EXPECT_EQ(TRANSF_MATRIX_lattice[1].str(), "..");
  EXPECT_TRUE(TRANSF_MATRIX_lattice[40].blank());
  EXPECT_EQ(USER_MATRIX_count, 0);
}

// USER_MATRIX(n) is the same storage as TRANSF_MATRIX[36 + n]: user matrix 2 is entry 38, and 1 to
// 6 are entries 37 to 42. The write through one name is therefore read through the other, and
// redefining the table turns the user matrix back into the identity and restores its name.
TEST_F(JobState, UserMatricesAreTheLastEntriesAndAreReset) {
  USER_MATRIX(2) = Mat3f{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}};
  USER_MATRIX_name[2] = "swap";
  EXPECT_EQ(TRANSF_MATRIX[38][0][1], 1.0f);
  DEF_TRANSFORMATION_MATRIX();
  EXPECT_EQ(TRANSF_MATRIX[38], (Mat3f{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
  EXPECT_EQ(USER_MATRIX_name[2].tstr(), "#u 2: user matrix #2");
}

// Reads what SetUp left, with nothing changed in between. Flags joined with || under EXPECT_FALSE
// must each be false, and those joined with && under EXPECT_TRUE must each be true; a new flag has
// to go into the group of its start value.
TEST_F(JobState, StartValues) {
  EXPECT_EQ(TESSOR_version.tstr(), "Oct. 2019");
  EXPECT_EQ(COMPILATION_date.tstr(), "?");
  EXPECT_EQ(COMPILER_option.tstr(), "?");
  EXPECT_EQ(WORD.tstr(), "?");
  EXPECT_EQ(PDFLATEX.tstr(), "?");
  EXPECT_FALSE(BROWSER.blank());
  EXPECT_FALSE(EDITOR.blank());
  EXPECT_FALSE(EDITOR_exist || BROWSER_exist || WORD_exist || PDFLATEX_exist);
  EXPECT_TRUE(Skip_start_menu && hkl_statistics && Update_parameters);
  EXPECT_FALSE(Expert_mode || create_OOL || create_ACE || create_PDB || extract_RES_HKL);
  EXPECT_TRUE(ON_SCREEN && SHOW_DETAILS && ALL_ISOTROPIC && CONN);
  EXPECT_EQ(Max_ref, 1500000);
  EXPECT_EQ(MAX_scans, 1000);
  EXPECT_EQ(temperature, -999.0f);
  EXPECT_EQ(BEAM_ENERGY, -999.0f);
  EXPECT_EQ(U_threshold, -9.0f);
  EXPECT_EQ(N_pattern_scale, 100.0f);
  EXPECT_EQ(X_pattern_scale, 0.01f);
  EXPECT_EQ(N_pattern_step, 0.025f);
  EXPECT_EQ(X_pattern_step, 0.01f);
  EXPECT_EQ(hkl_format.tstr(), "(3I4,2F8.2,I4,6F8.5)");
  EXPECT_EQ(CARTESIAN_FRAME.TYPE.tstr(), "A");
  EXPECT_EQ(CARTESIAN_FRAME.STRING.tstr(), "x // a");
  EXPECT_EQ(SPG_SYMBOL.tstr(), "???");
  EXPECT_EQ(MOLECULE_FORMULA.tstr(), "?");
  EXPECT_EQ(ATOM_ADP_TYPE[1200].tstr(), "isotr");
  EXPECT_EQ(CIF_ATOM_FIRST, 1);
  EXPECT_EQ(Z_UNIT, 1);
  EXPECT_EQ(BEAM_TYPE.tstr(), "x-rays");
  EXPECT_EQ(profile_function.tstr(), "PV");
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(WEB_name[i].tstr(), "?");
}

// Moves switches, limits, names, counts and keyword flags away from their start values first,
// since a reset that did nothing would otherwise pass.
TEST_F(JobState, ResetBringsBackTheStartValues) {
  Expert_mode = true;
  DEBUG_mode = DEBUG_level_2 = true;
  Max_ref = 10;
  WEB_name[3] = "home";
  keyword_CELL = true;
  UNIT_CELL.param = {5, 6, 7};
  ATOM_COUNT = 12;
  USER_MATRIX_count = 2;
  USER_SHORTCUT_count = 4;
  // Selects copper, which also sets keyword_WAVE and WAVELENGTH; the reset must undo all three.
  GET_X_RADIATION("X_CU");
  // Overwrites a table value, so that the reset is seen to rewrite the wavelengths and not just
  // the selection marks.
  XRAY_ANODE[4].Ka1 = 9.0f;
  TESSOR_INIT();
  EXPECT_FALSE(Expert_mode || DEBUG_mode || DEBUG_level_2 || keyword_CELL || keyword_WAVE);
  EXPECT_EQ(Max_ref, 1500000);
  EXPECT_EQ(WEB_name[3].tstr(), "?");
  EXPECT_EQ(UNIT_CELL.param[0], 0.0f);
  EXPECT_EQ(ATOM_COUNT, 0);
  EXPECT_EQ(USER_MATRIX_count, 0);
  EXPECT_EQ(USER_SHORTCUT_count, 0);
  EXPECT_EQ(WAVELENGTH, 0.0f);
  for (int i = 1; i <= XRAY_ANODE_COUNT; ++i) {
    EXPECT_FALSE(XRAY_ANODE[i].selected);
    EXPECT_TRUE(XRAY_ANODE[i].present);
  }
  EXPECT_EQ(XRAY_ANODE[4].Ka1, 1.65805f);
}

TEST_F(JobState, AnodeTable) {
  EXPECT_EQ(XRAY_ANODE[1].label.tstr(), "Ag");
  EXPECT_EQ(XRAY_ANODE[7].label.tstr(), "Cr");
  EXPECT_EQ(XRAY_ANODE[3].Ka2, 1.54431f);
  EXPECT_EQ(XRAY_ANODE[3].Kb, 1.39220f);
  EXPECT_EQ(XRAY_ANODE[3].tics_file.tstr(), "xrays_tics_cu.pgf");
  // Nickel shows copper's attenuation file.
  EXPECT_EQ(XRAY_ANODE[4].tics_file.tstr(), "xrays_tics_ni.pgf");
  EXPECT_EQ(XRAY_ANODE[4].mac_file.tstr(), "xrays_mac_cu.pgf");
}

// A code is X, an optional underscore and two capital letters. Trailing blanks are ignored, but a
// leading blank, a small letter or an extra character makes it unknown. An unknown code clears the
// selection and both flags yet leaves the wavelength as it was.
TEST_F(JobState, AnodeCodes) {
  struct Case {
    const char* code;
    int anode;  // 0: none
    float wave;
  };
  const Case cases[] = {
      {"X_MO", 2, 0.70932f}, {"XMO", 2, 0.70932f}, {"XCU", 3, 1.54059f}, {"X_CU", 3, 1.54059f},
      {"X_NI", 4, 1.65805f}, {"XAG", 1, 0.55942f}, {"X_CR", 7, 2.28988f}, {"XFE  ", 6, 1.93631f},
      {"X_Mo", 0, 0}, {"X_XX", 0, 0}, {"X", 0, 0}, {"", 0, 0}, {"    ", 0, 0}, {" XMO", 0, 0},
      {"XMO_", 0, 0}, {"X_MOO", 0, 0},
  };
  for (const Case& c : cases) {
    // Iron leaves anode 6 selected and both flags true, so an unknown code has something to clear.
    GET_X_RADIATION("X_FE");  // a known state to start from
    // 3.0 is the wavelength of no case below, so a value that was kept can be told from one that
    // was set.
    WAVELENGTH = 3.0f;
    GET_X_RADIATION(c.code);
    for (int i = 1; i <= XRAY_ANODE_COUNT; ++i) EXPECT_EQ(XRAY_ANODE[i].selected, i == c.anode) << c.code << " " << i;
    EXPECT_EQ(keyword_WAVE, c.anode != 0) << c.code;
    EXPECT_EQ(XRAY_ANODE_given, c.anode != 0) << c.code;
    EXPECT_EQ(WAVELENGTH, c.anode != 0 ? c.wave : 3.0f) << c.code;
  }
}

TEST_F(JobState, SpaceGroupReset) {
  SPG.Number = 62;
  SPG.HM_Symbol = "P n m a";
  SPG.Crystal_System = "Orthorhombic";
  SPG.Laue_Class = "mmm";
  SPG.Bravais = "P";
  SPG.Centre_Info = "Centric";
  SPG.Multiplicity = 8;
  // Not zero on purpose: only then does the check at the end show that the reset keeps this field.
  SPG.Num_Ops = 4;
  SPG_INIT();
  EXPECT_EQ(SPG.Number, 0);
  EXPECT_TRUE(SPG.HM_Symbol.blank() && SPG.Crystal_System.blank() && SPG.Laue_Class.blank());
  EXPECT_TRUE(SPG.Bravais.blank() && SPG.Centre_Info.blank());
  EXPECT_EQ(SPG.Multiplicity, 0);
  EXPECT_EQ(SPG.Num_Ops, 4);  // the rest of the record is left alone
}

TEST_F(JobState, ReflectionArraysGrowToWhatIsReadUpToTheCap) {
  EXPECT_FALSE(h.allocated());
  EXPECT_FALSE(GROW_HKL_ARRAYS(1));  // not allocated
  ALLOCATE_HKL_ARRAYS();
  // Nothing is reserved for Max_ref reflections at start.
  EXPECT_TRUE(h.allocated() && HKL_line.allocated() && cos_dir.allocated() && HKL_search_ok.allocated());
  EXPECT_EQ(h.size(), 0);
  EXPECT_EQ(HKL_line.size(), 0);
  // Lowered after the allocation: the cap is looked up when the arrays grow, not fixed when they
  // are allocated.
  Max_ref = 5;
  for (int i = 1; i <= 5; ++i) {
    // ASSERT stops the test here, because the writes below would be out of range if the growth had
    // failed.
    ASSERT_TRUE(GROW_HKL_ARRAYS(i));
    h(i) = i;
    HKL_line(i) = "line " + std::to_string(i);
    HKL_flag(i, 3) = 10 * i;
    cos_dir(i, 6) = 0.5f * static_cast<float>(i);
    HKL_search_ok(i) = (i % 2) == 0;
  }
  EXPECT_FALSE(GROW_HKL_ARRAYS(6));  // the cap
  // A refused growth leaves the sizes alone, and the loop below checks that the values written
  // earlier survived each later growth.
  EXPECT_EQ(h.size(), 5);
  EXPECT_EQ(I_.size(), 5);
  EXPECT_EQ(cos_dir.size(), 5);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(h(i), i);
    EXPECT_EQ(HKL_line(i).tstr(), "line " + std::to_string(i));
    EXPECT_EQ(HKL_flag(i, 3), 10 * i);
    EXPECT_EQ(cos_dir(i, 6), 0.5f * static_cast<float>(i));
    EXPECT_EQ(bool(HKL_search_ok(i)), (i % 2) == 0);
  }
  // Counts by code value start at zero and are capped likewise.
  EXPECT_TRUE(GROW_HKL_CODE_COUNTS(3));
  // Three counts fit under the cap of 5. Six are refused, and so is zero, unlike GROW_HKL_ARRAYS,
  // which accepts zero; the size stays 3 after both.
  EXPECT_EQ(n_ref_code.size(), 3);
  EXPECT_EQ(n_ref_code(3), 0);
  EXPECT_FALSE(GROW_HKL_CODE_COUNTS(6));
  EXPECT_FALSE(GROW_HKL_CODE_COUNTS(0));
  EXPECT_EQ(n_ref_code.size(), 3);

  // A second allocation replaces the arrays.
  ALLOCATE_HKL_ARRAYS();
  EXPECT_EQ(h.size(), 0);
  EXPECT_EQ(n_ref_code.size(), 0);

  DEALLOCATE_HKL_ARRAYS();
  EXPECT_FALSE(h.allocated() || code.allocated() || n_ref_code.allocated() || HKL_string.allocated() ||
               HKL_flag.allocated() || HKL_search_ok.allocated());
  DEALLOCATE_HKL_ARRAYS();  // nothing allocated: no effect
  EXPECT_FALSE(h.allocated());
}

// A cap of 0 or -3 still allocates the arrays, with size 0. Asking for room for 0 reflections
// succeeds even then, as nothing has to grow, and asking for 1 fails.
TEST_F(JobState, NoReflectionRoomWithoutAPositiveCap) {
  for (int cap : {0, -3}) {
    Max_ref = cap;
    ALLOCATE_HKL_ARRAYS();
    EXPECT_TRUE(h.allocated());
    EXPECT_EQ(h.size(), 0);
    EXPECT_TRUE(GROW_HKL_ARRAYS(0));
    EXPECT_FALSE(GROW_HKL_ARRAYS(1));
    EXPECT_EQ(F2.size(), 0);
  }
}

TEST_F(JobState, PlotPointArrays) {
  DEALLOCATE_PGF_DATA_ARRAYS();  // nothing allocated: no effect
  // A negative count is taken as zero: the arrays are allocated but empty.
  ALLOCATE_PGF_DATA_ARRAYS(-5);
  EXPECT_TRUE(PGF_data_X.allocated() && PGF_data_string.allocated());
  EXPECT_EQ(PGF_data_X.size(), 0);
  // Allocates over the empty arrays without freeing them first; all six must take the new size.
  ALLOCATE_PGF_DATA_ARRAYS(76);
  for (int n : {PGF_data_X.size(), PGF_data_Y.size(), PGF_data_h.size(), PGF_data_k.size(), PGF_data_l.size(),
                PGF_data_string.size()})
    EXPECT_EQ(n, 76);
  // Entry 76 of 76 is valid, as the index runs from 1 to the size.
  PGF_data_string(76) = "last";
  EXPECT_EQ(PGF_data_string(76).tstr(), "last");
  DEALLOCATE_PGF_DATA_ARRAYS();
  EXPECT_FALSE(PGF_data_X.allocated() || PGF_data_Y.allocated() || PGF_data_h.allocated() ||
               PGF_data_k.allocated() || PGF_data_l.allocated() || PGF_data_string.allocated());
}

}  // namespace
