// What the tests of the peak fits share: a model job read from the
// fixtures made by tools/make_vireo2006_peakfit_models.py, and the texts
// sent to the Info Window.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calculations/fit_job.h"
#include "vireo_test_support.h"

namespace vireo_test {

struct ModelCase {
  bool tof = false;
  std::vector<float> bgx, params, x, y;
};

// Reads a fixture and sets the job, the background abscissae and the
// vector (all codes 0) from it.
inline ModelCase load_model_case(const std::string& file) {
  ModelCase c;
  std::ifstream in(data("peakfit/" + file));
  std::string line, word;
  std::getline(in, line);
  std::istringstream h(line);
  h >> word;
  c.tof = word == "tof";
  auto& job = vireo2006::Fit_Job;
  job = {};
  while (h >> word) {
    float v = 0;
    h >> v;
    if (word == "inst") job.Inst = static_cast<int>(v);
    if (word == "ratio") job.Lambda_Ratio = v;
    if (word == "d2tof") job.D2tof = v;
    if (word == "nbac") job.Nbac = static_cast<int>(v);
  }
  std::getline(in, line);
  std::istringstream b(line.substr(4));
  for (float v; b >> v;) c.bgx.push_back(v);
  int n = 0;
  in >> word >> n;
  c.params.resize(static_cast<std::size_t>(n));
  for (auto& v : c.params) in >> v;
  in >> word >> n;
  c.x.resize(static_cast<std::size_t>(n));
  c.y.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) in >> c.x[static_cast<std::size_t>(i)] >> c.y[static_cast<std::size_t>(i)];
  auto& bp = vireo2006::lists().Background_Points;
  bp.np = static_cast<int>(c.bgx.size());
  for (std::size_t i = 0; i < c.bgx.size(); ++i) bp.x[i] = c.bgx[i];
  auto& v = vireo2006::Fit_Vector;
  v = {};
  v.N_Params = static_cast<int>(c.params.size());
  for (std::size_t i = 0; i < c.params.size(); ++i) v.Value[i] = c.params[i];
  return c;
}

// The points of a case as the work arrays of a run (sigma 1).
inline void set_fit_points(const ModelCase& c) {
  auto& p = vireo2006::Fit_Points;
  p.resize(c.x.size());
  p.x = c.x;
  p.y = c.y;
  p.sigma.assign(c.x.size(), 1.0f);
  p.weight.assign(c.x.size(), 1.0f);
}

inline std::vector<std::string> info_window_lines() {
  std::vector<std::string> out;
  for (const auto& e : kit::test::transcript())
    if (e.kind == kit::test::Entry::Kind::EditText && e.title == "Info Window") out.push_back(e.text);
  return out;
}

}  // namespace vireo_test
