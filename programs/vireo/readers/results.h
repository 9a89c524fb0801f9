// The result files of refinements and profile fits: the driver that loads
// one into the store as a result family (slot 1 observed, 2 calculated,
// 3 difference, 4 Bragg positions or background), the array growth the
// readers share and the PRF reader.  Inputs are the store's
// `data_file_name` and `format_code`; the result is `read_ok`.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "readers/scans.h"
#include "shell/vireo_params.h"

namespace vireo::readers {

// One reflection of a result family.
struct ReflectionRecord {
  int packed = 0;       // packed code (old PRF layout only)
  int k_indicator = 0;  // propagation-vector indicator
  int phase = 0;
  int component = 1;    // wavelength component 1 or 2
  float wavelength = 0.0f;
  std::string label;    // "(" h k l ")"
  int h = 0, k = 0, l = 0;
  float f2_obs = 0.0f, f2_calc = 0.0f, phase_calc = 0.0f;
};

constexpr int max_phases = 16, max_vectors = 64, max_excluded = 100;

inline std::vector<ReflectionRecord> H_ref;  // Max_Refl records
// Per-point arrays sized by Max_Points beside X and Y.
inline std::vector<int> code;
inline std::vector<float> tempo_X;

inline bool alloc_ok = true;
inline bool dialog_ok = true;
// y_legend: scans.h.
// The plot state shared with the plotting and the calculations lives in
// the store; the readers know it under these names.
inline bool& qfw_loaded = vireo_params::qfw_loaded;
inline bool& debvin_loaded = vireo_params::debvin_loaded;
inline bool& xnd_loaded = vireo_params::xnd_loaded;
inline bool& xnd_with_hkl = vireo_params::xnd_with_hkl;
inline bool& rietveld_loaded = vireo_params::rietveld_loaded;
inline bool& prf_single_crystal = vireo_params::prf_single_crystal;
inline bool& prf_gr = vireo_params::prf_gr;
inline bool& wave_ok = vireo_params::wave_ok;
inline bool& coef_ok = vireo_params::coef_ok;
inline int& x_space_code = vireo_params::x_space;
inline float& plot_xmin = vireo_params::plot_xmin;
inline float& plot_xmax = vireo_params::plot_xmax;
inline std::vector<float>& p1 = vireo_params::p1;
inline float& zero_shift = vireo_params::zero_shift;
inline float& sycos = vireo_params::sycos;
inline float& sysin = vireo_params::sysin;
inline int& nb_phases = vireo_params::nb_phases;
inline int& nb_excluded_regions = vireo_params::nb_excluded_regions;
inline auto& angle_min_zone_exclue = vireo_params::angle_min_zone_exclue;
inline auto& angle_max_zone_exclue = vireo_params::angle_max_zone_exclue;
inline bool prf_loaded = false, jana_loaded = false, rietan_loaded = false, cif_loaded = false;
inline bool sx_plot_f2 = false, sx_plot_f2calc = false, sx_plot_r = false;
inline bool prf_series_mode = false, fixed_x_range = false;
inline std::vector<float> p2;  // per pattern: the quadratic TOF coefficient
inline std::vector<std::string> prf_file_list;
inline int prf_list_count = 0, prf_list_index = 0, series_count = 0;
inline bool prf_list_made = false;
inline long long prf_file_time = 0;

// What the PRF reader takes from its file.
inline std::string prf_title, prf_cell, prf_spgr;
inline int prf_layout = 0;
inline std::array<std::array<std::string, max_vectors>, max_phases> vecteur_k;  // no braces: clang 14 crashes on their constant evaluation

// Places the difference and tick rows of the family read (the store's
// reflection phases made from H_ref first).
void position_y3y4();
// The redraw after markers were added.
void draw_hook();

// Loads the result file `data_file_name` of code `format_code` (100-106).
void lecture_rietveld_file();
// What the open commands do: the store emptied, the result-kind flags
// cleared, then the driver; the loaded state of the menus follows.
void load_result_family();
// The PRF files of the data file's folder, for stepping through them.
void dir_prf_files();
// Grow the point arrays (every array sized by Max_Points, contents kept)
// or the reflection records to n; result in `alloc_ok`.
void verif_allocate_xy(int n);
void verif_allocate_reflexions(int n);
void info_erroneous_format();
// The label "(" h k l ")" of a reflection, three columns an index.
std::string hkl_label(int h, int k, int l);
// Whether point `count` + 1 of a profile still fits; the first point
// beyond the limit is reported once and not stored (the read goes on).
bool point_fits(int count, bool& reported);

// Readers of the open result file.
void lecture_fichier_prf();
void lecture_fichier_prf_1();
void lecture_fichier_prf_3();
void lecture_fichier_prf2();
// Single-crystal and G(r) PRF files; the plot-type dialog and the sort.
void lecture_fichier_prf_cristal();
void lecture_fichier_prf_gr();
void select_plot_type();
void sort_single_crystal_data();
inline bool sx_sort = false;
void lecture_fichier_qfw();
void lecture_fichier_jana2000_2006_prf();
void lecture_fichier_rietan2000_pat();
void lecture_fichier_debvin_gra();
void lecture_fichier_xnd();
void read_xnd_hkl(const std::string& path);
// Powder CIF profiles: the blocks counted, then one block a call.
void lecture_fichier_cif_profile_nb_pattern();
void lecture_fichier_cif_profile();
// Back to the top of the open CIF file, no block read yet.
void rewind_cif_profile();
// The abscissa of a time-of-flight CIF profile between time of flight and
// d-spacing (slot 4 shown with d).
void passage_tof_d_cif();
void passage_d_tof_cif();
inline int cif_block_index = 0, cif_bragg_count = 0;
// The last result file read gave its observed values' standard
// uncertainties (a CIF profile's _su column or 1234(35), a G(r) profile's
// sigma column): they are its sigmas.
inline bool observed_sigma_read = false;
// The peak-shape values of each peak of a QFW file.
inline std::vector<std::array<float, 3>> Profile_parameter;

// The reflections file: positions in the slot after the last pattern,
// comments as the reflection labels; result in the global success flag.
void read_reflections_file();
void open_reflections_file();
inline bool write_comments = false, write_positions = true;
// Whether the reader of a result code is in this build.
bool result_code_built(int code);

// The angular shift and the linear time of flight of the calculations,
// from zero_shift, sycos and sysin.
float decalage_angulaire(float two_theta);
void calcul_tof(float tof, float& t, float& d);

}  // namespace vireo::readers
