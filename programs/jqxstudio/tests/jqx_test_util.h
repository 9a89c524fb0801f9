/*
 * Puts the program-wide viewer state, reached through accessors such as scene(), glyphs() and
 * gl::recorder(), back to its start values, and gives tests small file and counting helpers. The
 * recorder is cleared last, so no call recorded by the steps before it is left for a test to
 * count.
 */
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "jqx_gl.h"
#include "jqx_magnetic.h"
#include "jqx_model.h"
#include "jqx_scene.h"
#include "jqx_view.h"

namespace jqx::test {

// A fresh viewer: empty model, start view, no display lists.
inline void fresh() {
  Free_Atoms();
  Free_Bonds();
  Free_Polyhedra();
  Free_Magnetic_Atoms();
  Free_Magnetic_Description();
  Reset_View();
  scene() = Scene_Description{};
  glyphs() = Glyph_Set{};
  gl::recorder().clear();
}

inline void write_file(const std::string& name, const std::string& text) {
  std::ofstream(name) << text;
}

inline std::string read_all(const std::string& name) {
  std::ifstream in(name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string data(const std::string& name) { return std::string(BRTL_TEST_DATA) + "/" + name; }

inline int spheres_of(const Atom_Node& a) { return gl::recorder().count_calls(a.display_list, glyphs().sphere_list); }

}  // namespace jqx::test
