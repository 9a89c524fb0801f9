// A reflection CIF in the DDLm form ("_refln.index_h", "_cell.length_a",
// "_diffrn_radiation_wavelength.value"), as cctbx writes one, read by
// FILE ... FREE as its twin in the older underscore names is: the same
// reflections, cell and wavelength, the same screen and the same SHELX copy,
// each as cctbx holds them (tools/make_ddlm_reflection_cif.py).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tessor_test_util.h"

namespace {

struct ReflectionCifDdlm : tessor_test::OwnFolder {
  ReflectionCifDdlm() : OwnFolder("reflcifddlm_") {}
};

struct Oracle {
  double cell[6]{};
  double wavelength = 0;
  struct Row {
    int h, k, l;
    double f2, sig, theta;
  };
  std::vector<Row> rows;
};

Oracle cctbx_oracle() {
  Oracle o;
  std::istringstream in(tessor_test::read_file(tessor_test::test_data + "reflections/ddlm_refln_cctbx.txt"));
  std::string word;
  in >> word;
  for (double& c : o.cell) in >> c;
  in >> word >> o.wavelength;
  for (Oracle::Row r{}; in >> r.h >> r.k >> r.l >> r.f2 >> r.sig >> r.theta;) o.rows.push_back(r);
  return o;
}

struct Reading {
  int status = -1;
  std::string screen, copy;
};

// The file read by a keyword job, as a user runs it: the screen with the
// file's and the job's names masked, and the SHELX copy written.
Reading read_as_user(const std::string& cif) {
  std::filesystem::copy_file(tessor_test::test_data + "reflections/" + cif, cif,
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::remove("import.hkl");
  tessor_test::write_file("job.qbf", "FILE " + cif + " FREE\n");
  const auto r = tessor_test::run_tessor({"job.qbf"});
  Reading out{r.status, r.screen, tessor_test::read_file("import.hkl")};
  std::string upper = cif;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const std::string& name : {cif, upper})
    for (std::size_t p; (p = out.screen.find(name)) != std::string::npos;) out.screen.replace(p, name.size(), "R.CIF");
  return out;
}

TEST_F(ReflectionCifDdlm, ReadsAsItsUnderscoreTwin) {
  const Oracle o = cctbx_oracle();
  ASSERT_EQ(o.rows.size(), 8u);
  const Reading ddlm = read_as_user("ddlm_refln.cif"), twin = read_as_user("underscore_refln.cif");

  EXPECT_EQ(ddlm.status, 0) << ddlm.screen;
  EXPECT_EQ(twin.status, 0) << twin.screen;
  for (const char* refusal : {"No wavelength", "No cell parameters", "is refused", "!!"}) {
    EXPECT_EQ(ddlm.screen.find(refusal), std::string::npos) << refusal << "\n" << ddlm.screen;
    EXPECT_EQ(twin.screen.find(refusal), std::string::npos) << refusal << "\n" << twin.screen;
  }
  // Reflection for reflection, with the cell and the wavelength.
  EXPECT_EQ(ddlm.screen, twin.screen);
  EXPECT_EQ(ddlm.copy, twin.copy);

  std::string rows;
  for (const auto& r : o.rows) {
    char line[64];
    std::snprintf(line, sizeof line, "%4d%4d%4d%8.2f%8.2f%4d\n", r.h, r.k, r.l, r.f2, r.sig, 0);
    rows += line;
  }
  EXPECT_EQ(ddlm.copy, rows + "   0   0   0    0.00    0.00   0\n");
  EXPECT_NE(ddlm.screen.find("Total number of reflections:                 8"), std::string::npos) << ddlm.screen;

  const char* names[6] = {"    a =", "    b =", "    c =", " alfa =", " beta =", "gamma ="};
  for (int i = 0; i < 6; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%s %12.5f %s", names[i], o.cell[i], i < 3 ? "A" : "deg.");
    EXPECT_NE(ddlm.screen.find(line), std::string::npos) << line << "\n" << ddlm.screen;
  }
  // The wavelength gives the Bragg angles: the reflections counted in each
  // range of 5 degrees of theta are those of cctbx's d spacings.
  int counts[3] = {};
  for (const auto& r : o.rows) ++counts[static_cast<int>(r.theta / 5.0)];
  for (int b = 0; b < 3; ++b) {
    char line[96];
    std::snprintf(line, sizeof line, "%5.2f -- %5.2f %9d (", 5.0 * b, 5.0 * (b + 1), counts[b]);
    EXPECT_NE(ddlm.screen.find(line), std::string::npos) << line << "\n" << ddlm.screen;
  }
}

}  // namespace
