// Numbers of a reflection CIF spoilt by characters pasted from a document
// (a letter l for a one, a soft hyphen, a minus sign, a no-break space, "Å"
// after a value): the experiment readers and the reflection loop refuse the
// value with its file and line, never take the part before the character
// or end the loop there.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "brtl_text.h"
#include "hkl_cif.h"
#include "tessor_cif.h"
#include "tessor_reflections.h"
#include "tessor_state.h"
#include "tessor_test_cif_text.h"
#include "tessor_test_util.h"

using namespace tessor;

namespace {

struct ReflectionCifValues : tessor_test::CifFolder {
  ReflectionCifValues() : CifFolder("reflcifvalues_") {}
};

using tessor_test::text_of;

const std::string soft_hyphen = "\xC2\xAD", no_break = "\xC2\xA0", minus = "\xE2\x88\x92", angstrom = "\xC3\x85";

// The wavelength on its item's line or on the line after a loop header:
// a value spoilt is refused with its line and the wavelength kept; a
// comment after a plain value is no part of it.
TEST_F(ReflectionCifValues, SpoiltWavelengthIsRefusedWithItsLine) {
  struct Case {
    std::string body;
    bool taken;
    float wavelength;
    std::string said;
  };
  const Case cases[] = {
      {"data_x\n_diffrn_radiation_wavelength 0.7l073\n", false, 9.0f,
       "Bad value of _diffrn_radiation_wavelength in items.cif at line 2: a letter l for a one in the number '0.7l073'"},
      {"data_x\n_diffrn_radiation_wavelength 0.71" + soft_hyphen + "073\n", false, 9.0f,
       "items.cif at line 2: a pasted character U+00AD (soft hyphen) in the number"},
      {"_cell_measurement_wavelength 1.5406 " + angstrom + "\n", false, 9.0f,
       "items.cif at line 1: a pasted character U+00C5 (letter A with ring) after the number '1.5406'"},
      {"_diffrn_radiation_wavelength O.71073\n", false, 9.0f,
       "items.cif at line 1: a letter O for a zero in the number 'O.71073'"},
      {"loop_\n_diffrn_radiation_wavelength\n_diffrn_radiation_wavelength_id\n1.54l84 a\n", false, 9.0f,
       "items.cif at line 4: a letter l for a one in the number '1.54l84'"},
      {"_diffrn_radiation_wavelength 0.71073 # Mo K-alpha, 0.71 " + angstrom + "\n", true, 0.71073f, ""},
  };
  for (const Case& c : cases) {
    tessor_test::Screen screen;
    float wl = 9.0f;
    EXPECT_EQ(GET_WAVELENGTH_FROM_CIF_FILE(text_of(c.body), wl), c.taken) << c.body;
    EXPECT_FLOAT_EQ(wl, c.wavelength) << c.body;
    if (!c.said.empty()) {
      EXPECT_NE(screen.text().find(c.said), std::string::npos) << c.body << screen.text();
    }
  }
}

// An element of the orientation matrix so spoilt leaves the matrix as it
// was (not the elements before it, not the part of the value before the
// character), and says so with its line.
TEST_F(ReflectionCifValues, SpoiltOrientationMatrixElementKeepsTheMatrix) {
  tessor_test::Screen screen;
  brtl::Mat3f ub{};
  for (auto& row : ub) row = {7.0f, 7.0f, 7.0f};
  const brtl::Mat3f before = ub;
  GET_UB_MATRIX_FROM_CIF_FILE(text_of("_diffrn_orient_matrix_UB_11      0.1\n_diffrn_orient_matrix_UB_22      0.0l2\n"
                                      "_diffrn_orient_matrix_UB_33      0.3\n"),
                              ub);
  EXPECT_FALSE(UB_matrix_read);
  EXPECT_EQ(ub, before);
  EXPECT_NE(screen.text().find("Bad value of _diffrn_orient_matrix_UB_22 in items.cif at line 2: a letter l for a one "
                               "in the number '0.0l2'"),
            std::string::npos)
      << screen.text();
}

// Rows of the reflection loop (fixed columns, with and without direction
// cosines, and by data names with FREE): a row or cosine line so spoilt
// refuses the file with its line; it is neither the end of the rows nor a
// row whose columns move.  A comment after the rows still ends them.
TEST_F(ReflectionCifValues, SpoiltLoopRowsAreRefusedWithTheirLine) {
  const std::string head = "data_r\n_diffrn_radiation_wavelength 0.71073\n_cell_length_a 5.0\n_cell_length_b 6.0\n"
                           "_cell_length_c 7.0\n_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                           "loop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_squared_meas\n"
                           "_refln_F_squared_sigma\n_refln_scale_group_code\n";
  const std::string cos_names = "_refln_nonius_incident_cos_astar\n_refln_nonius_diffracted_cos_astar\n"
                                "_refln_nonius_incident_cos_bstar\n_refln_nonius_diffracted_cos_bstar\n"
                                "_refln_nonius_incident_cos_cstar\n_refln_nonius_diffracted_cos_cstar\n";
  const std::string row1 = "   1    0    0   100.00     2.00    1\n", row2 = "   0    1    0    50.00     1.00    1\n";
  const std::string cos1 = " 0.10000  0.20000  0.30000  0.40000  0.50000  0.60000\n";
  const std::string cos2 = "-0.10000 -0.20000  0.30000  0.40000  0.50000 -0.60000\n";
  const std::string free_head = "data_f\nloop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_squared_calc\n"
                                "_refln_F_squared_meas\n_refln_F_squared_sigma\n_refln_observed_status\n";
  struct Case {
    std::string name, body;
    bool free;
    int reflections;  // -1: refused
    std::string said;
  };
  const Case cases[] = {
      // 15 lines of head, 6 of cosine names: the first row is line 22.
      {"cosines, no-break space before a row", head + cos_names + no_break + row1.substr(3) + cos1 + row2 + cos2, false,
       -1, "r.cif, line 22: a pasted character U+00A0 (no-break space) in the numbers '<U+00A0>1'"},
      {"cosines, minus sign in a cosine line", head + cos_names + row1 + cos1 + row2 + minus + cos2.substr(1), false,
       -1, "r.cif, line 25: a pasted character U+2212 (minus sign) in the number '" + minus + "0.10000'"},
      {"cosines, comment after the rows", head + cos_names + row1 + cos1 + row2 + cos2 + "# at 0.71 " + angstrom + "\n",
       false, 2, ""},
      {"no cosines, letter l in an intensity", head + row1 + "   0    1    0    5l.00     1.00    1\n", false, -1,
       "r.cif, line 17: a letter l for a one in the number '5l.00'"},
      {"free, unit after an index", free_head + "1 0 0 90.0 100.0 2.0 o\n-4 4 15 " + angstrom + " 5.08 1.75 2.96 o\n",
       true, -1, "r.cif, line 11: a pasted character U+00C5 (letter A with ring) after the number '15'"},
      {"free, soft hyphen in an unread column", free_head + "1 0 0 9" + soft_hyphen + "0.0 100.0 2.0 o\n", true, -1,
       "r.cif, line 10: a pasted character U+00AD (soft hyphen) in the number '9<U+00AD>0.0'"},
      {"free, comment after the rows", free_head + "1 0 0 90.0 100.0 2.0 o\n0 1 0 40.0 50.0 1.0 o\n# 0.71 " + angstrom + "\n",
       true, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TESSOR_INIT();
    tessor_test::write_file("r.cif", c.body);
    tessor_test::Screen screen;
    HKL_file_name = "r.cif";
    hkl_free_format = c.free;
    ALLOCATE_HKL_ARRAYS();
    int rescale = 0, domains = 0;
    const bool read = READ_CIF_REFLECTIONS(rescale, domains);
    EXPECT_EQ(read, c.reflections >= 0) << screen.text();
    if (c.reflections >= 0) {
      EXPECT_EQ(n_ref, c.reflections);
    }
    if (!c.said.empty()) {
      EXPECT_NE(screen.text().find(c.said + "; the file is not read !!"), std::string::npos) << screen.text();
    }
  }
}

}  // namespace
