// Helpers shared by the least-squares tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_Optimization_LSQ.h"
#include "BRTL_String_Utilities_files.h"
#include "brtl_units.h"

namespace lsq_test {

using namespace BRTL_Optimization_LSQ;

// Observations of y = a exp(-k t) + b at t = 0, 0.5, ..., with a small
// deterministic wiggle so that the fit leaves residuals.
struct Decay {
  int m = 20;
  std::vector<float> t, y;
  Decay() {
    for (int i = 0; i < m; ++i) {
      const float ti = 0.5f * static_cast<float>(i);
      t.push_back(ti);
      y.push_back(5.0f * std::exp(-0.4f * ti) + 1.0f + 0.01f * std::sin(3.0f * static_cast<float>(i)));
    }
  }
  // Residuals and Jacobian for parameters p = (a, k, b).
  void residuals(std::span<const float> p, std::span<float> f) const {
    for (int i = 0; i < m; ++i) f[i] = y[i] - (p[0] * std::exp(-p[1] * t[i]) + p[2]);
  }
  void jacobian(std::span<const float> p, brtl::MatrixView<float> j) const {
    for (int i = 0; i < m; ++i) {
      const float e = std::exp(-p[1] * t[i]);
      j(i, 0) = -e;
      j(i, 1) = p[0] * t[i] * e;
      j(i, 2) = -1.0f;
    }
  }
  LmderModel<float> der_model(int* calls = nullptr) const {
    return [this, calls](int, int, std::span<const float> x, std::span<float> f, brtl::MatrixView<float> j,
                         int& iflag) {
      if (calls) ++*calls;
      if (iflag == 1) residuals(x, f);
      if (iflag == 2) jacobian(x, j);
    };
  }
  LmdifModel<float> dif_model(int* calls = nullptr) const {
    return [this, calls](int, int, std::span<const float> x, std::span<float> f, int& iflag) {
      if (calls) ++*calls;
      if (iflag != 0) residuals(x, f);
    };
  }
};

inline void set_param(LSQ_PARAMS_TYPE& p, int i, const char* name, float value, int code, float mult = 1.0f) {
  p.Name[static_cast<std::size_t>(i - 1)] = name;
  p.Value[static_cast<std::size_t>(i - 1)] = value;
  p.Code[static_cast<std::size_t>(i - 1)] = static_cast<std::int16_t>(code);
  p.Multiplier[static_cast<std::size_t>(i - 1)] = mult;
}

// A unit open on a fresh file; lines() closes it and returns its content.
struct OutFile {
  std::string name;
  int unit = -1;
  explicit OutFile(std::string n) : name(std::move(n)) {
    BRTL_String_Utilities::get_logunit(unit);
    brtl::units::OpenSpec s;
    s.status = brtl::units::Status::Replace;
    s.action = brtl::units::Action::Write;
    s.listing = true;  // the reports are listings, which keep their asterisks
    EXPECT_EQ(brtl::units::open(unit, name, s), 0);
  }
  std::vector<std::string> lines() {
    brtl::units::close(unit);
    return read_lines(name);
  }
  static std::vector<std::string> read_lines(const std::string& name) {
    std::ifstream in(name);
    std::vector<std::string> r;
    std::string l;
    while (std::getline(in, l)) r.push_back(l);
    return r;
  }
};

inline bool contains(const std::vector<std::string>& lines, const std::string& s) {
  for (const auto& l : lines)
    if (l == s) return true;
  return false;
}

inline std::string trimmed(const std::string& s) { return std::string(brtl::trim_right(s)); }

}  // namespace lsq_test
