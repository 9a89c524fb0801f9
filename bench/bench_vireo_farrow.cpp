// The constant-wavelength embedded fit of the older plotting program on the
// job of its scipy oracle: 10 pseudo-Voigt peaks over 5,000 points, 42 free
// parameters (position, intensity, FWHM and eta shifts of every peak, two
// background heights), analytic derivatives.  The whole job-file run is
// timed in batch mode: the data file read, the listing, the engine, the
// result files and the result window (offscreen, in a folder of its own).
// tools/bench_vireo_farrow_vs_scipy.sh times scipy.optimize.least_squares
// with a numerical Jacobian on the same job in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BRTL_PowderProfiles_Finger.h"
#include "fitting/farrow.h"
#include "fitting/farrow_files.h"
#include "kit_test.h"
#include "readers/readers.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"

namespace {

namespace cw = vireo::cw_diffraction_pv;
namespace vp = vireo::vireo_params;

const std::string data = std::string(BRTL_SOURCE_DIR) + "/programs/vireo/tests/data/farrow/";

void BM_cw_fit_10_peaks_5000_points(benchmark::State& state) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  kit::test::reset();
  const auto dir = std::filesystem::temp_directory_path() / ("bench_vireo_farrow_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(data + "oracle.dat", dir / "oracle.dat",
                             std::filesystem::copy_options::overwrite_existing);
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  vp::allocate_arrays();
  vireo::init_param();
  BRTL_PowderProfiles_Finger::init_prof_val();
  vp::batch_mode = true;
  vp::working_folder = dir.string() + "/";
  for (auto _ : state) {
    cw::vs = {};
    cw::cond = {};
    vp::pattern_count = 0;
    vireo::readers::ensure_arrays();
    int ierr = 0;
    cw::cwl_profile_fitting_file(data + "oracle.pik", (dir / "oracle.dat").string(), ierr);
    if (ierr != 0 || !cw::cond.Converged) state.SkipWithError("the fit did not converge");
  }
  state.counters["chi2"] = cw::run.chi2;
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_cw_fit_10_peaks_5000_points)->Unit(benchmark::kMillisecond);

}  // namespace
