// The powder-profile CIF reader takes each column of the profile loop by
// its whole name, in either form of the names, and every column of a row;
// a row it cannot read, and a file whose first loop is another one, are
// refused with their line and cause.
#include <gtest/gtest.h>

#include <string>

#include "BRTL_Diffraction_Patterns_files.h"
#include "pattern_test_util.h"

using namespace BRTL_Diffraction_Patterns;
using pattern_test::write_file;

namespace {

// A pdCIF of the given tag lines (the loop_ on line 8, its tags from line
// 9, a blank line, then the rows).
std::string pd_cif(const std::string& tags, const std::string& rows, int npts) {
  return "data_x\n_pd_block_id  Ni|2theta|xrays\n_diffrn_radiation_probe   x-ray\n"
         "_pd_proc_number_of_points " +
         std::to_string(npts) + "\n# a\n# b\n# c\nloop_\n" + tags + "\n" + rows;
}

// A tag that begins with a profile item's name is another item: the
// intensity's su column was read as the intensity (every Y 17), the angle's
// as the angle (the file refused with "xmin value >= xmax value"), and a
// column past the sixth as 0.  The DDLm names were not found at all ("No
// line with the number of points").
TEST(CifColumns, EachColumnByItsWholeName) {
  struct Case {
    const char* what;
    std::string file;
    float x0, y0, sigma0, x1, y1, sigma1, calc1;
  };
  const std::string ten_tags =
      "_pd_proc_point_id\n_pd_meas_counts_total\n_pd_meas_counts_background\n_pd_proc_ls_weight\n"
      "_pd_proc_intensity_net\n_pd_calc_intensity_net\n_pd_proc_2theta_corrected_su\n_pd_proc_2theta_corrected\n"
      "_pd_proc_intensity_total\n_pd_calc_intensity_total\n";
  const Case cases[] = {
      {"an su column of the intensity",
       pd_cif("_pd_proc_point_id\n_pd_proc_2theta_corrected\n_pd_proc_intensity_total\n_pd_proc_intensity_total_su\n",
              "1 10.000 300 17\n2 10.020 310 18\n", 2),
       10.0f, 300.0f, 17.0f * 17.0f, 10.02f, 310.0f, 18.0f * 18.0f, 0.0f},
      {"su columns of the angle and the intensity",
       pd_cif("_pd_proc_2theta_corrected\n_pd_proc_2theta_corrected_su\n_pd_proc_intensity_total\n"
              "_pd_proc_intensity_total_su\n",
              "10.000 0.001 300 17\n10.020 0.001 310 18\n", 2),
       10.0f, 300.0f, 17.0f * 17.0f, 10.02f, 310.0f, 18.0f * 18.0f, 0.0f},
      {"ten columns",
       pd_cif(ten_tags, "1 300 20 0.1 280 279 0.001 10.000 300(17) 299\n2 310 20 0.1 290 289 0.001 10.020 310(18) 305\n",
              2),
       10.0f, 300.0f, 17.0f * 17.0f, 10.02f, 310.0f, 18.0f * 18.0f, 305.0f},
      {"ten columns without a blank line after the tags",
       pd_cif(ten_tags.substr(0, ten_tags.size() - 1),
              "1 300 20 0.1 280 279 0.001 10.000 300(17) 299\n2 310 20 0.1 290 289 0.001 10.020 310(18) 305\n", 2),
       10.0f, 300.0f, 17.0f * 17.0f, 10.02f, 310.0f, 18.0f * 18.0f, 305.0f},
      {"DDLm names",
       "data_x\n_pd_block.id  Ni|2theta|xrays\n_diffrn_radiation.probe   x-ray\n_pd_proc.number_of_points 2\n"
       "# a\n# b\n# c\nloop_\n_pd_proc.point_id\n_pd_proc.2theta_corrected\n_pd_proc.intensity_total\n"
       "_pd_calc.intensity_total\n\n1 10.000 300(17) 290\n2 10.020 310(18) 305\n",
       10.0f, 300.0f, 17.0f * 17.0f, 10.02f, 310.0f, 18.0f * 18.0f, 305.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file("p.cif", c.file);
    DIFFRACTION_PATTERN_TYPE p;
    Read_Pattern_File("p.cif", p, "CIF");
    ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.trimmed();
    ASSERT_EQ(p.Npts, 2);
    EXPECT_FLOAT_EQ(p.X[0], c.x0);
    EXPECT_FLOAT_EQ(p.Y[0], c.y0);
    EXPECT_FLOAT_EQ(p.Sigma[0], c.sigma0);
    EXPECT_FLOAT_EQ(p.X[1], c.x1);
    EXPECT_FLOAT_EQ(p.Y[1], c.y1);
    EXPECT_FLOAT_EQ(p.Sigma[1], c.sigma1);
    EXPECT_FLOAT_EQ(p.Y_Calc[1], c.calc1);
    EXPECT_EQ(p.Scattering_Variable.trimmed(), "2theta");
    EXPECT_EQ(p.Radiation_Kind.trimmed(), "x-ray");
    EXPECT_EQ(p.Title.trimmed().substr(0, 17), "  Ni|2theta|xrays");
  }
}

// A row that does not read was taken up to the word that spoilt it (the
// values after it 0: "xmin value >= xmax value"), and a file whose first
// loop_ is a global block's was refused as "experimental data are
// lacking" alone.  Each is told with its line and cause.
TEST(CifColumns, RowsAndLoopsItCannotReadAreToldWithTheirLine) {
  const std::string tags = "_pd_proc_point_id\n_pd_proc_2theta_corrected\n_pd_proc_intensity_total\n";
  struct Case {
    const char* what;
    std::string file;
    std::string said;
  };
  const Case cases[] = {
      {"a minus sign pasted", pd_cif(tags, "1 10.000 300\n2 10.020 \xe2\x88\x92" "310\n", 2),
       " Error reading file p.cif, line 14: value 3: a pasted character U+2212 (minus sign) in the number "
       "'\xe2\x88\x92" "310'"},
      {"a letter in a number", pd_cif(tags, "1 10.000 300\n2 10.0x0 310\n", 2),
       " Error reading file p.cif, line 14: value 2: '10.0x0' is not a number"},
      {"a row short of the intensity", pd_cif(tags, "1 10.000 300\n2 10.020\n", 2),
       " Error reading file p.cif, line 14: 2 value(s) in a row of the loop whose profile items take 3 columns"},
      {"a global block first",
       "data_global\n_pd_block_id  global\nloop_\n_publ_author_name\n'A. Author'\n'B. Author'\n"
       "data_hist\n_pd_block_id  Ni|2theta|xrays\n_pd_proc_number_of_points 2\nloop_\n" + tags +
           "1 10.000 300\n2 10.020 310\n",
       " Error: experimental data are lacking, file p.cif, line 3: the file's first loop_ holds no "
       "_pd_proc_2theta_corrected or _pd_proc_d_spacing item, and the profile is read from the first loop of a "
       "file only (a file of several blocks reads from its profile block alone), check your CIF file!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file("p.cif", c.file);
    DIFFRACTION_PATTERN_TYPE p;
    Read_Pattern_File("p.cif", p, "CIF");
    ASSERT_TRUE(err_diffpatt);
    EXPECT_EQ(err_diffpatt_mess.trimmed(), c.said);
  }
}

}  // namespace
