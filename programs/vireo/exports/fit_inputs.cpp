// The input file of the embedded constant-wavelength fit in its older
// layout, "old_farrow_CWL.pik", written from the start parameters that the
// fit's parameter dialog has built.  Replaced at each call.
#include <algorithm>

#include "brtl_format.h"
#include "brtl_text.h"
#include "exports/data_exports.h"
#include "fitting/farrow.h"
#include "shell/vireo_params.h"

namespace vireo::exports {

namespace vp = vireo::vireo_params;
namespace cw = vireo::cw_diffraction_pv;

std::vector<std::string> farrow_cwl_lines() {
  using brtl::fmt::format_line;
  const int peaks = std::max(vp::nb_peaks_fit, 0);
  const int last = std::clamp(vp::pattern_count, 1, std::max(1, static_cast<int>(vp::Jqx_format.size())));
  const int inst = vp::Jqx_format.empty() ? 0 : vp::Jqx_format[static_cast<std::size_t>(last - 1)];
  // The layout holds two background values: the peaks follow them.
  auto first = [](int j) { return 12 + 4 * (j - 1); };
  float mean = 0.0f;
  for (int j = 1; j <= peaks; ++j) {
    float w = 0.0f;
    cw::calcul_fwhm(cw::vs_pv(first(j)), first(j), w);
    mean += w;
  }
  if (peaks > 0) mean /= static_cast<float>(peaks);
  std::vector<std::string> o;
  // The name of the data file the fit works on (the last file chosen when
  // it has none).
  const std::string title(brtl::trim(vp::current_file.empty() ? short_file_name : vp::current_file));
  o.push_back("TITLE: " + title);
  o.push_back(format_line("(2f10.4,8i6)", {cw::ang_init, cw::ang_fin, peaks, cw::cond.Max_Cycles, 1, cw::inte, inst,
                                           cw::jobt, cw::cont, 0}));
  o.push_back(format_line("(8f12.6)", {cw::lambda1, cw::lambda2, cw::vs_pv(10), cw::vs_pv(11), cw::vs_pv(2),
                                       cw::vs_pv(3), mean, cw::vs_pv(8)}));
  o.push_back(format_line("(24x,2i10,4i8)", {static_cast<int>(cw::vs_code(10)), static_cast<int>(cw::vs_code(11)),
                                             static_cast<int>(cw::vs_code(2)), static_cast<int>(cw::vs_code(3)), 1,
                                             static_cast<int>(cw::vs_code(8))}));
  for (int j = 1; j <= peaks; ++j) {
    const int k = first(j);
    o.push_back(format_line("(f14.6,f14.2,2f14.6,4i3)",
                            {cw::vs_pv(k), cw::vs_pv(k + 1), cw::vs_pv(k + 2), cw::vs_pv(k + 3),
                             static_cast<int>(cw::vs_code(k)), static_cast<int>(cw::vs_code(k + 1)),
                             static_cast<int>(cw::vs_code(k + 2)), static_cast<int>(cw::vs_code(k + 3))}));
  }
  return o;
}

void save_as_farrow_cwl_file() { detail::write_lines("old_farrow_CWL.pik", farrow_cwl_lines(), false); }

}  // namespace vireo::exports
