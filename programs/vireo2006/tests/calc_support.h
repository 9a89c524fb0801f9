// What the tests of the profile calculations share: profiles made in the
// store, and the lines of calc.oracle (tools/vireo2006_calc_oracle.py).
#pragma once

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data_io/data_files.h"
#include "data_io/profile_store.h"
#include "own_folder.h"

namespace vireo_test {

// Appends profile "name" with the given points and type word.
inline int add_profile(const std::string& name, const std::vector<float>& x, const std::vector<float>& y,
                       const char* kind = "DATA") {
  auto& s = vireo2006::store();
  const int i = ++s.num_profiles;
  auto& p = s.pattern(i);
  p = vireo2006::DIFFRACTION_PATTERN_TYPE{};
  p.Scattering_Variable = "2theta";
  p.Title = "title of " + name;
  p.X = x;
  p.Y = y;
  p.Sigma = y;
  p.Npts = static_cast<int>(x.size());
  p.X_Min = x.empty() ? 0.0f : x.front();
  p.X_Max = x.empty() ? 0.0f : x.back();
  vireo2006::Clear_Profile_Extra(s.info(i));
  s.info(i).file_name = name;
  s.info(i).file_kind = kind;
  s.present_xspace = "2theta";
  return i;
}

// Loads a pattern of the test data as the next profile, in the format
// chosen by its place in dialog 104 (1 the free format, 9 x-y-sigma).
inline int load_profile(const std::string& name, int format = 1) {
  format_answer = format;
  kit::test::queue_dialog(vireo2006::dialog_format, {{1001 + format, "1"}}, 1);
  vireo2006::Open_Data_Files(data(name));
  return vireo2006::store().num_profiles;
}

struct OraclePoint {
  int index;
  float x, y;
};
// The sampled points of one case of calc.oracle.
inline std::vector<OraclePoint> oracle_case(const std::string& name) {
  std::vector<OraclePoint> out;
  std::ifstream in(data("calc.oracle"));
  for (std::string line; std::getline(in, line);) {
    std::istringstream ls(line);
    std::string c;
    OraclePoint p{};
    if (ls >> c >> p.index >> p.x >> p.y && c == name) out.push_back(p);
  }
  return out;
}

}  // namespace vireo_test
