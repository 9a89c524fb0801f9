// Mouse messages posted to the root window as the user makes them, and
// flat test profiles to point at.
#pragma once

#include <string>
#include <vector>

#include "data_io/profile_store.h"
#include "graphics/graph_modes.h"
#include "graphics/plot_engine.h"
#include "kit.h"
#include "mouse/mouse_general.h"
#include "shell/root_window.h"

namespace vireo_test {

// A message at graphics units of the window.
inline void send(int itype, int button, float gx, float gy) {
  kit::WIN_MESSAGE m;
  m.value1 = button;
  m.world_x = gx, m.world_y = gy;
  vireo2006::Ihand_WinRoot(itype, m);
}
// A message at a point in the units of the last drawing.
inline void send_at(int itype, int button, float x, float y) {
  float gx, gy;
  vireo2006::plot_to_graphics(x, y, gx, gy);
  send(itype, button, gx, gy);
}
// The pointer moved there, then a left click without drag.
inline void click_at(float x, float y) {
  send_at(kit::MouseMove, 0, x, y);
  send_at(kit::MouseButDown, 1, x, y);
  send_at(kit::MouseButUp, 1, x, y);
}

// One profile per height, 50 points on 10..59 at that height, named by
// `names` (the last name repeated), then drawn.
inline void flat_profiles(const std::vector<float>& heights, const std::vector<std::string>& names) {
  using namespace vireo2006;
  Set_Plot_Mode_None();
  ProfileStore& s = store();
  for (std::size_t k = 0; k < heights.size(); ++k) {
    const int i = ++s.num_profiles;
    auto& p = s.pattern(i);
    p = DIFFRACTION_PATTERN_TYPE{};
    p.Npts = 50;
    p.Scattering_Variable = "2theta";
    for (int j = 0; j < 50; ++j) {
      p.X.push_back(10.0f + static_cast<float>(j));
      p.Y.push_back(heights[k]);
    }
    p.X_Min = 10, p.X_Max = 59, p.Y_Min = p.Y_Max = heights[k];
    Clear_Profile_Extra(s.info(i));
    s.info(i).file_name = names[std::min(k, names.size() - 1)];
  }
  Plot_ReMake();
}

}  // namespace vireo_test
