// The result-file driver: opens a result file, lets the reader of its code
// fill the result family, counts, labels and gives the family its legends,
// or puts the store back as it was when the read fails.  Beside it the
// growth of the point and reflection arrays the result readers share.
#include <algorithm>
#include <filesystem>
#include <new>
#include <system_error>

#include "brtl_text.h"
#include "calculations/calculations.h"
#include "plotting/plotting.h"
#include "readers/dialogs.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"

#include "fitting/fit_state.h"

namespace vireo::readers {

namespace vp = vireo::vireo_params;
namespace fs = std::filesystem;

namespace {

void log_problem(const std::string& line) {
  if (!vp::settings.log_switch) return;
  write_log_file(line);
  write_log_file(" ");
}

std::string trimmed_name() { return std::string(brtl::trim(vp::data_file_name)); }

// Regrows a column-major array of `patterns` columns from `old_n` to
// `new_n` points a column, keeping every column's values.
template <class Store>
void regrow_columns(Store& a, std::size_t patterns, std::size_t old_n, std::size_t new_n) {
  Store b(patterns * new_n);
  if (a.size() >= patterns * old_n)
    for (std::size_t p = 0; p < patterns; ++p)
      std::copy_n(a.begin() + static_cast<std::ptrdiff_t>(p * old_n), old_n,
                  b.begin() + static_cast<std::ptrdiff_t>(p * new_n));
  a.swap(b);
}

// The first slots of the store as they were before a result file was read
// (a failed read puts them back: a family may follow loaded patterns).
struct Snapshot {
  int patterns = 0, files = 0, current = 0, slots = 0;
  bool rietveld = false, raw = false;
  std::vector<std::vector<float>> x, y, s;
  std::vector<int> counts;
  std::vector<vp::DataFileInfo> info;
  std::vector<bool> sig;
};

Snapshot keep_store() {
  Snapshot k;
  k.patterns = vp::pattern_count;
  k.files = nb_files;
  k.current = main_pattern;
  k.rietveld = rietveld_loaded;
  k.raw = raw_single_pattern;
  k.slots = std::min(5, vp::Max_Patterns);
  const auto n = static_cast<std::size_t>(vp::Max_Points);
  for (int p = 1; p <= k.slots; ++p) {
    const auto from = static_cast<std::ptrdiff_t>(at(p, 1));
    k.x.emplace_back(vp::X.begin() + from, vp::X.begin() + from + static_cast<std::ptrdiff_t>(n));
    k.y.emplace_back(vp::Y.begin() + from, vp::Y.begin() + from + static_cast<std::ptrdiff_t>(n));
    k.s.emplace_back(sigY.begin() + from, sigY.begin() + from + static_cast<std::ptrdiff_t>(n));
    k.counts.push_back(vp::nombre_de_points[static_cast<std::size_t>(p - 1)]);
    k.info.push_back(vp::data_file[static_cast<std::size_t>(p - 1)]);
  }
  k.sig = sigma;
  return k;
}

void restore_store(const Snapshot& k) {
  vp::pattern_count = k.patterns;
  nb_files = k.files;
  main_pattern = k.current;
  rietveld_loaded = k.rietveld;
  raw_single_pattern = k.raw;
  for (int p = 1; p <= k.slots; ++p) {
    const auto i = static_cast<std::size_t>(p - 1);
    // The arrays may have grown meanwhile: the kept columns are a prefix.
    const auto from = static_cast<std::ptrdiff_t>(at(p, 1));
    std::copy(k.x[i].begin(), k.x[i].end(), vp::X.begin() + from);
    std::copy(k.y[i].begin(), k.y[i].end(), vp::Y.begin() + from);
    std::copy(k.s[i].begin(), k.s[i].end(), sigY.begin() + from);
    vp::nombre_de_points[i] = k.counts[i];
    vp::data_file[i] = k.info[i];
  }
  if (sigma.size() == k.sig.size()) sigma = k.sig;
}

const char* const powder_labels[] = {"Yobs", "Ycalc", "Yobs-Ycalc", "Bragg_position"};
const char* const gr_labels[] = {"Yobs", "Ycalc", "Yobs-Ycalc", "Distance r (A)"};
const char* const background_labels[] = {"Yobs", "Ycalc", "Yobs-Ycalc", "Background_points"};
const char* const qfw_labels[] = {"Yobs", "Ycalc", "Yobs-Ycalc", "Background_points", "Bragg_position"};

void label_family(int code, const std::string& base) {
  const int n = vp::pattern_count;
  auto& files = vp::data_file;
  auto last_gets_name = [&] {
    if (n >= 1) files[static_cast<std::size_t>(n - 1)].title = base;
  };
  const bool background_family = code == 104 || (code == 106 && !xnd_with_hkl);
  if (code == 100) {
    if (n == 5)
      for (int i = 0; i < 5; ++i) files[static_cast<std::size_t>(i)].title = qfw_labels[i];
    else
      last_gets_name();
  } else if (background_family) {
    if (n == 4) {
      for (int i = 0; i < 4; ++i) {
        files[static_cast<std::size_t>(i)].title = background_labels[i];
        files[static_cast<std::size_t>(i)].code = code;
        files[static_cast<std::size_t>(i)].name = files[0].name;
      }
    } else {
      last_gets_name();
    }
  } else if (prf_single_crystal) {
    if (sx_plot_f2calc) {
      files[0].title = "F2calc";
      x_space_code = -1;
    } else {
      static const char* const f2[] = {"F2obs", "F2calc", "F2obs-F2calc"};
      static const char* const r[] = {"R+/-_obs", "R+/-_calc", "R+/-_obs - R+/-_calc"};
      for (int i = 0; i < 3 && i < n; ++i) files[static_cast<std::size_t>(i)].title = sx_plot_r ? r[i] : f2[i];
      x_space_code = sx_plot_r ? -2 : 4;
    }
  } else if (n == 3 || n == 4) {
    const char* const* labels = prf_gr ? gr_labels : powder_labels;
    for (int i = 0; i < n; ++i) {
      files[static_cast<std::size_t>(i)].title = labels[i];
      files[static_cast<std::size_t>(i)].code = code;
    }
    if (prf_gr) {
      x_space_code = -10;
      vp::settings.write_y_negative_graduations = false;
    }
  } else {
    last_gets_name();
  }
}

void set_legends() {
  if (legend_fixed) return;
  std::string x = "2 Theta (deg.)", y = "Intensity (arb. units)";
  if (x_is_tof) {
    x = "t.o.f. (microsec.)";
  } else if (x_is_energy) {
    x = "Energy (Kev)";
  } else if (prf_single_crystal && sx_plot_f2) {
    x = "sin(Theta)/Lambda (A-1)";
  } else if (prf_single_crystal && sx_plot_f2calc) {
    x = "F2obs";
    y = "F2calc";
  } else if (prf_single_crystal && sx_plot_r) {
    x = "reflection number";
    y = "Flipping ratio I+/I-";
  } else if (prf_gr) {
    x = "Distance r (A)";
    y = "G(r) * 1000";
  }
  x_legend = x;
  y_legend = y;
}

}  // namespace

void position_y3y4() {
  // The markers of a fit's peaks (slot 5) are of its one phase and have no
  // reflection records; those of a result file are slot 4's records.
  const std::size_t slot = qfw_loaded ? 4 : 3;
  const int m = vp::nombre_de_points.size() > slot ? vp::nombre_de_points[slot] : 0;
  vp::H_ref_phase.assign(static_cast<std::size_t>(std::max(m, 0)), 1);
  for (int j = 0; !qfw_loaded && j < m && j < static_cast<int>(H_ref.size()); ++j)
    vp::H_ref_phase[static_cast<std::size_t>(j)] = std::max(H_ref[static_cast<std::size_t>(j)].phase, 1);
  calculations::position_y3y4();
}

void draw_hook() { plotting::dessin(); }

bool result_code_built(int code) { return code >= 100 && code <= 106; }

void info_erroneous_format() {
  realwin::message_box("! Erroneous format!", "Vireo message: " + trimmed_name(), 0);
  read_ok = false;
}

void verif_allocate_xy(int n) {
  alloc_ok = true;
  if (n <= vp::Max_Points) return;
  const auto patterns = static_cast<std::size_t>(std::max(vp::Max_Patterns, 0));
  const auto old_n = static_cast<std::size_t>(vp::Max_Points);
  const auto new_n = static_cast<std::size_t>(n);
  bool ok = static_cast<long long>(n) <= vp::max_limit_points &&
            static_cast<long long>(patterns) * n <= vp::max_store_values;
  if (ok) {
    try {
      // Every array sized by the point limit grows together, so that the
      // patterns loaded before keep their values.
      regrow_columns(vp::X, patterns, old_n, new_n);
      regrow_columns(vp::Y, patterns, old_n, new_n);
      regrow_columns(sigY, patterns, old_n, new_n);
      for (auto* v : {&vp::tmp_X, &vp::tmp_Y, &tmp_sigY, &tempo_X}) v->resize(new_n, 0.0f);
      code.resize(new_n, 1);
      vp::Max_Points = n;
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  if (!ok) {
    realwin::message_box(" ! Error allocating X and Y arrays !", "Vireo message: ", 0);
    log_problem(" => ! Error allocating X and Y arrays ! ");
    alloc_ok = false;
  }
}

void verif_allocate_reflexions(int n) {
  alloc_ok = true;
  if (static_cast<int>(H_ref.size()) < vp::Max_Refl) H_ref.resize(static_cast<std::size_t>(std::max(vp::Max_Refl, 0)));
  if (n <= vp::Max_Refl) return;
  bool ok = n <= vp::max_limit_refl;
  if (ok) {
    try {
      H_ref.assign(static_cast<std::size_t>(n), {});
      vp::Max_Refl = n;
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  if (!ok) {
    realwin::message_box(" ! Error allocating arrays !", "Vireo message: ", 0);
    log_problem(" => ! Error allocating arrays ! ");
    alloc_ok = false;
  }
}

void dir_prf_files() {
  const std::string name = trimmed_name();
  std::string base, folder;
  macros::get_name_directory(name, base, folder);
  prf_file_list.clear();
  std::error_code ec;
  const fs::path dir = folder.empty() ? fs::path(".") : fs::path(folder);
  const std::string ext = macros::u_case(fs::path(name).extension().string());
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    // The files of the same kind as the one read.
    if (macros::u_case(it->path().extension().string()) == ext) prf_file_list.push_back(it->path().filename().string());
  }
  std::sort(prf_file_list.begin(), prf_file_list.end());
  prf_list_count = static_cast<int>(prf_file_list.size());
  if (prf_list_count > 1) {
    prf_list_index = 0;
    for (int i = 0; i < prf_list_count; ++i)
      if (prf_file_list[static_cast<std::size_t>(i)] == base) {
        prf_list_index = i + 1;
        break;
      }
  }
  prf_list_made = true;
  modif_toolbar(" ");
}

void lecture_rietveld_file() {
  ensure_arrays();
  verif_allocate_reflexions(0);
  const std::string name = trimmed_name();
  vp::data_file_name = name;
  const int fc = vp::format_code;
  data_unit.close();
  data_unit.clear();
  data_unit.open(name, std::ios::binary);
  if (!data_unit) {
    data_unit.close();
    realwin::message_box("! ERROR OPENING THE " + name + " FILE !", "Vireo message: ", 0);
    read_ok = false;
    return;
  }
  const Snapshot before = keep_store();
  // A command-file run takes no family cut short by a refused line of the
  // file (a NUL byte, a line past its bound): the export would hold a part.
  const std::size_t faults_before = brtl::units::input_fault_count();
  read_ok = true;
  vp::pik_format = false;
  if (!buffer_mode) {
    ++vp::pattern_count;
    ++nb_files;
    if (nb_files == 1) main_pattern = 1;
    room_left = vp::pattern_count != vp::Max_Patterns - 2;
  }
  const int slot = std::clamp(vp::pattern_count, 1, std::max(vp::Max_Patterns, 1));
  vp::data_file[static_cast<std::size_t>(slot - 1)].name = name;
  vp::data_file[static_cast<std::size_t>(slot - 1)].code = fc;
  vp::calculation_result = false;
  if (!vp::command_line_mode) create_reading_data_box("read");

  auto raise = [&](int by) {
    if (buffer_mode) return;
    vp::pattern_count += by;
    nb_files += by;
  };
  // The kind read, its code on the first slot and the slots it adds.
  auto family = [&](bool& kind, int by) {
    kind = true;
    vp::data_file[0].code = fc;
    raise(by);
  };
  bool ran = true;
  prf_single_crystal = false;
  prf_gr = false;
  observed_sigma_read = false;
  switch (fc) {
    case 101:
      if (!vp::command_line_mode && !prf_series_mode) dir_prf_files();
      lecture_fichier_prf();
      if (prf_single_crystal && !dialog_ok) {
        close_reading_data_box();
        prf_single_crystal = false;
        read_ok = false;
        data_unit.close();
        restore_store(before);
        return;
      }
      prf_loaded = true;
      vp::data_file[0].code = 101;
      if (!prf_single_crystal)
        raise(3);
      else if (sx_plot_f2 || sx_plot_r)
        raise(2);
      if (read_ok) {
        std::error_code ec;
        const auto t = fs::last_write_time(name, ec);
        if (!ec) prf_file_time = static_cast<long long>(t.time_since_epoch().count());
      }
      break;
    case 100:
      // The plot rows the reader places depend on the kind.
      qfw_loaded = true;
      lecture_fichier_qfw();
      family(qfw_loaded, 4);
      break;
    case 102:
      if (!vp::command_line_mode && !prf_series_mode) dir_prf_files();
      lecture_fichier_jana2000_2006_prf();
      family(jana_loaded, 3);
      break;
    case 103:
      lecture_fichier_rietan2000_pat();
      family(rietan_loaded, 3);
      break;
    case 104:
      // The plot rows the reader places depend on the kind.
      debvin_loaded = true;
      lecture_fichier_debvin_gra();
      family(debvin_loaded, 3);
      break;
    case 105:
      lecture_fichier_cif_profile_nb_pattern();
      if (read_ok) lecture_fichier_cif_profile();
      family(cif_loaded, vp::nombre_de_points[3] > 0 ? 3 : 2);
      break;
    case 106:
      // The plot rows the reader places depend on the kind.
      xnd_loaded = true;
      lecture_fichier_xnd();
      family(xnd_loaded, 3);
      break;
    default:
      // Codes whose reader is not in this build read nothing.
      ran = false;
      read_ok = false;
      break;
  }
  if (ran) {
    raw_single_pattern = false;
    rietveld_loaded = true;
    // Result families carry no standard deviations.
    for (int p = 1; p <= vp::pattern_count && p <= static_cast<int>(sigma.size()); ++p)
      sigma[static_cast<std::size_t>(p - 1)] = false;
    // But the observed values of a CIF profile and of a G(r) profile keep
    // the uncertainties the file gives them.
    if ((fc == 105 || fc == 101) && observed_sigma_read && !sigma.empty()) sigma[0] = true;
  }
  if (!(fc == 105 || prf_series_mode)) data_unit.close();
  if (read_ok && whole_points_wanted() && brtl::units::input_fault_count() != faults_before) read_ok = false;
  const int last = std::clamp(vp::pattern_count, 1, std::max(vp::Max_Patterns, 1));
  if (read_ok && fc != 100 && fc != 101 && vp::nombre_de_points[static_cast<std::size_t>(last - 1)] == 1) {
    read_ok = false;
    realwin::message_box("! Erroneous format: NPTS = 1 !", "Vireo message: " + name, 0);
    log_problem(" => ! Erroneous format: NPTS = 1 !");
  }
  if (!read_ok) {
    restore_store(before);
    if (fc != 100 && fc != 105) prf_loaded = false;
    close_reading_data_box();
    realwin::message_box("Problem reading the data file: erroneous format ?", "Vireo message: " + name, 0);
    return;
  }
  // The name of the file read labels a family that follows loaded
  // patterns (slot 1 then still holds another file's path).
  std::string base, folder;
  macros::get_name_directory(name, base, folder);
  data_directory = folder;
  for (int p = 1; p <= last; ++p) vp::data_file[static_cast<std::size_t>(p - 1)].folder = folder;
  label_family(fc, base);
  set_legends();
  if (!vp::command_line_mode) create_reading_data_box("process");
}

void load_result_family() {
  vp::pattern_count = 0;
  pattern_defaults();
  nb_files = 0;
  main_pattern = 0;
  qfw_loaded = prf_loaded = jana_loaded = rietan_loaded = debvin_loaded = cif_loaded = xnd_loaded = false;
  xnd_with_hkl = false;
  rietveld_loaded = false;
  x_space_code = 1;
  lecture_rietveld_file();
  vp::global_success = read_ok;
  auto& L = vp::loaded;
  L.rietveld_file = read_ok;
  L.prf_file = read_ok && prf_loaded;
  L.jana_file = read_ok && jana_loaded;
  L.pat_file = read_ok && rietan_loaded;
  if (read_ok) vp::plotted_count = nb_files;
}

}  // namespace vireo::readers
