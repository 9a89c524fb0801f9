// Helpers of the PDF tests: job files copied into the test's folder, the
// module run on a job as the calculation program runs it, reference curves.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_PDF_Calc.h"
#include "BRTL_String_Utilities_files.h"
#include "brtl_units.h"
#include "brtl_numeric.h"
#include "brtl_stop.h"

namespace pdf_test {

namespace pdf = BRTL_PDF_Calc;

inline std::string data(const std::string& name) { return std::string(BRTL_TEST_DATA) + "/" + name; }

inline void write(const std::string& name, const std::string& text) {
  std::ofstream(name, std::ios::binary) << text;
}

inline std::string read(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream s(text);
  std::string l;
  while (std::getline(s, l)) v.push_back(l);
  return v;
}

// Copies tests/data/jobs/<case>.qbf into the current folder.
inline void copy_job(const std::string& name) {
  std::filesystem::copy_file(data("jobs/" + name + ".qbf"), name + ".qbf",
                             std::filesystem::copy_options::overwrite_existing);
}

// Reads the job <code>.qbf of the current folder into a fresh module state.
inline bool read_job(const std::string& code) {
  pdf::Reset_PDF_State();
  if (pdf::Log_Unit == 6) {
    BRTL_String_Utilities::get_logunit(pdf::Log_Unit);
    brtl::units::OpenSpec spec;
    spec.status = brtl::units::Status::Replace;
    brtl::units::open(pdf::Log_Unit, "listing_pdf.out", spec);
  }
  bool ok = false;
  pdf::Read_PDF_Job(code, "QBF", ok);
  return ok;
}

// The G(r) of phase 1 on the grid of pattern 1 (rmin + k dr up to rmax).
inline std::vector<float> calc_job(const std::string& code) {
  EXPECT_TRUE(read_job(code));
  pdf::Set_Radiation();
  auto& p = pdf::PDF_Patterns[0];
  const int n = brtl::nint((p.Xmax - p.Xmin) / p.Step) + 1;
  pdf::Allocate_PDF_Pattern(p, n);
  for (int i = 0; i < n; ++i) p.X[i] = p.Xmin + static_cast<float>(i) * p.Step;
  pdf::PDF_Phases[0].Write_Pairs = true;
  pdf::Calculate_PDF(1, 1, p);
  return p.Ycalc;
}

struct Curve {
  std::vector<double> r, g;
};

inline Curve reference(const std::string& name) {
  Curve c;
  std::ifstream in(data("gr_" + name + ".txt"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    double r = 0, g = 0;
    s >> r >> g;
    c.r.push_back(r);
    c.g.push_back(g);
  }
  return c;
}

// Fatal stops throw brtl::StopRequested in the tests.
class PdfTest : public ::testing::Test {
 protected:
  void SetUp() override { old_ = brtl::set_stop_handler(brtl::throwing_stop_handler); }
  void TearDown() override { brtl::set_stop_handler(old_); }
  brtl::StopHandler old_ = nullptr;
};

}  // namespace pdf_test
