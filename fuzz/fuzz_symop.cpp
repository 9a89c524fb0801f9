// Symmetry-operator texts ("x,-y,z+1/2", one a line): each read by itself
// and written back, then all of them as the generators of a group, as the
// CIF readers build one from their operator rows.
#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_optext.h"
#include "BRTL_Crystallographic_Symmetry_set.h"
#include "brtl_text.h"
#include "fuzz_util.h"

namespace CS = BRTL_Crystallographic_Symmetry;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_util::work_folder();
  std::vector<std::string> ops;
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (std::size_t start = 0; start < text.size() && ops.size() < 48;) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    ops.push_back(text.substr(start, std::min<std::size_t>(end - start, 120)));
    start = end + 1;
  }
  try {
    for (const auto& op : ops) {
      CS::init_err_symm();
      brtl::Mat3i rot{};
      brtl::Vec3f tr{};
      CS::read_xsym(op, 1, rot, &tr);
      if (CS::err_symm) continue;
      std::string back;
      CS::get_symsymbi(rot, tr, back);
      CS::crystallographic_rotation(rot);
    }
    if (!ops.empty()) {
      std::vector<std::string> gen;
      for (const auto& o : ops) gen.push_back(brtl::pad(o, 60));
      CS::init_err_symm();
      CS::SPACE_GROUP_TYPE spg{};
      CS::Set_SpaceGroup(" ", spg, std::span<const std::string>(gen), static_cast<int>(gen.size()), "GEN");
    }
  } catch (const brtl::StopRequested&) {
  }
  return 0;
}
