// Pelkin, powder indexing by successive dichotomy: the state of one run and
// the routines that share it.
//
// A run: the banner and the input file build the job (pelkin_input.cpp); the
// search driver (pelkin_driver.cpp) runs one or two passes over the crystal
// systems, each search (pelkin_search.cpp) scanning one volume domain by
// halving parameter intervals; every box that survives the deepest level goes
// to refine_cell (pelkin_refine.cpp), which rates, stores and reports the
// cell; the end of the run (pelkin_final.cpp) writes the sorted listing and
// the console table.  All of it lives in one record, run_state(), built once.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "brtl_format.h"
#include "brtl_units.h"

namespace pelkin {

inline constexpr int max_lines = 150;       // observed lines of a job
inline constexpr int max_search_lines = 50;  // lines the searches index
// Largest cell edge (A) and volume (A^3) a job may ask for: beyond anything
// a powder pattern indexes.
inline constexpr float max_edge = 1000.0f;
inline constexpr float max_volume = 1.0e6f;
inline constexpr int max_cand = 200;        // candidates per line and slot
inline constexpr int n_slots = 8;
inline constexpr int max_solutions = 100;
// Boxes the triclinic dichotomy tests in one run.  A job whose lines leave
// the triclinic metric loose (few lines to index) makes the number of boxes
// grow without end; five million take a few seconds, and a job that finds
// its cell tests some hundred thousand.
inline constexpr long long max_triclinic_boxes = 5'000'000;
// Index tests (one Miller index set against one observed line) the
// dichotomy boxes and the refinements of one run make.  Lines that every
// cell indexes by chance (a volume range far above the cell of the lines,
// positions read in the wrong unit) let every box pass and every cell be
// refined, and the work grows without end.  The largest job of the tests
// (a triclinic one) makes some seventy million; two hundred million take
// under a second.
inline constexpr long long max_index_tests = 200'000'000;
inline constexpr float rejected = -1000.0f;

struct Hkl {
  int h = 0, k = 0, l = 0;
};

// The job read from the input file, with the table of observed lines
// (1-based: element 0 unused).
struct Job {
  std::string input_name, base_name, title;
  int N = 0, ITYPE = 2, JC = 0, JT = 0, JH = 0, JO = 0, JM = 0, JTR = 0;
  float AMAX = 25, BMAX = 25, CMAX = 25, VOLMIN = 0, VOLMAX = 2500, BEMIN = 90, BEMAX = 125;
  float WAVE = 1.540598f, POIMOL = 0, DENS = 0, DELDEN = 0;
  float EPS = 0, FOM = 10;
  int N_IMP = 0;
  float ZERO_search = 0;
  int ZERO_refinement = 0, PELKIN06_OPTION = 0, ISUP = 0;
  int zero_mode = 0;        // 0 none, 1 or -1 search
  float zero_known = 0;     // a known shift (degrees 2-theta)
  int INSTRM = -99;
  float wave1 = 0, wave2 = 0, wave_ratio = 1;
  bool wave_line_seen = false;
  float half_wave = 0;
  float err_max_tth = 0, err_mean_tth = 0;
  double start_seconds = 0;
  int n_lines_read = 0, n_lines = 0, n_tested = 0;
  std::array<float, max_lines + 1> pos_input{}, sup_col1{}, sup_col2{};
  std::array<float, max_lines + 1> d_obs{}, err_obs{}, tth_obs{}, q_obs{}, q_tol{};
  std::array<int, max_lines + 1> q_obs_int{}, q_tol_int{};
};

inline constexpr float rad_to_deg = 57.29578f;
inline constexpr float deg_to_rad = 0.017453292f;
inline constexpr float pi_f = 3.1415927f;
inline constexpr float q_scale = 1.0e8f;

// Pass and domain values of the search driver.
struct Pass {
  float vol_low = 0, vol_high = 0, vol_max = 0;
  int z_mode = 1, z_current = 0;
  int n_imp_pass_max = 1;
  bool tric_progressive = false;
  std::array<float, 7> dichotomy_step{0.4f};
  float lin_min = 0, b_start = 0;
  int tric_order_flag = 1;
  float q_margin_n = 0, q_margin_all = 0;
  float v_est = 0;
  float zero_in_force = 0;
  // Set when the last triclinic hand-off came from level 6 alone (the
  // refinement then takes the lists of slot 7), clear after the extra level.
  bool tric_level_mark = true;
  // Boxes tested by the triclinic searches of the run, and whether the
  // bound max_triclinic_boxes stopped them (the message is written once).
  long long tric_boxes = 0;
  bool tric_stopped = false, tric_stop_told = false;
  // Index tests of the run, and whether the bound max_index_tests stopped
  // the searches (the message is written once).
  long long index_tests = 0;
  bool search_stopped = false, search_stop_told = false;
};

// Candidate lists and the search values the refinement takes over.
struct Candidates {
  // cand[slot][line][entry]; slot 1..7 level 0..6, slot 8 the refinement's copy.
  std::vector<Hkl> cand = std::vector<Hkl>(std::size_t(n_slots + 1) * (max_lines + 1) * max_cand);
  std::array<std::array<int, max_lines + 1>, n_slots + 1> count{};
  std::array<int, 8> unindexed_count{};
  std::array<float, 4> last_solution{0, 1000, 1000, 1000};
  float last_beta_deg = 90;
  // The triclinic trial cell: direct a, b, c, alpha, beta, gamma, and after an
  // accepted cell its refined reciprocal terms (A, B, C in last_solution).
  std::array<float, 7> tricl_cell{};
  std::array<float, 4> tricl_cross{};
  int h_limit_first = 0, k_limit_first = 0, l_limit_first = 0;
  int h_limit_all = 0, k_limit_all = 0, l_limit_all = 0;
  std::array<int, 4> hkl_limit{};
  float mono_amax = 0;
  int mono_first_pass = 1;
  std::array<float, 3> mono_prev_max{};
  long long dropped = 0;  // candidates not kept because a list was full

  Hkl& at(int slot, int line, int j) {
    return cand[(std::size_t(slot) * (max_lines + 1) + line) * max_cand + j];
  }
  // Appends to a list; a full list keeps what it holds and the drop is counted.
  void append(int slot, int line, const Hkl& x) {
    int& c = count[slot][line];
    if (c >= max_cand) {
      ++dropped;
      return;
    }
    at(slot, line, c) = x;  // entries are 0-based in storage
    ++c;
  }
};

// The solution store and the refinement's results.
struct Solutions {
  int n_solutions = 0;
  std::array<float, max_solutions + 1> a{}, b{}, c{}, alpha{}, beta{}, gamma{}, m{};
  std::array<int, max_solutions + 1> system{};
  std::array<long long, max_solutions + 1> first_rec{}, last_rec{};
  long long ref_start = 0, ref_end = 0;
  float fom_result = 0;
  int n_calc_lines = 0;
  int n_refined = 0, n_refine_calls = 0;
  bool review_phase = false, unrefined_flag = false;
};

// Output of a run: the listing (kept also in memory so that the sorted
// listing copies byte ranges of it), the condensed results file and the
// console.
struct Output {
  int listing_unit = 0, ucp_unit = 0;
  std::string listing;  // everything written to the listing so far
};

// The settings kept in pelkin04.ini from one run to the next.
struct Settings {
  std::string settings_file = "pelkin04.ini";
  bool pcr_key_found = false, create_pcr = false, create_cry = false, create_expo = false;
  std::string irf_file;
  std::string expo_structure, expo_cell_content, expo_space_group;
};

struct Run {
  Settings settings;
  Job job;
  Pass pass;
  Candidates cands;
  Solutions sols;
  Output out;
};

// The one record of the run.
Run& run_state();
// Back to the state of a fresh run (tests call it between in-process runs).
void reset_run_state();

// ---- text and file utilities ----
// Opens a file on a free unit; 0 when it cannot be opened (for reading:
// also when it is not a regular file).
int open_file(const std::string& name, brtl::units::Status status, brtl::units::Action action);
std::string rtrim(std::string_view s);
std::string ltrim(std::string_view s);
void write_line(std::string_view text);
void write_lines(const std::vector<std::string>& recs);
// Records of a fixed layout on the console (trailing blanks dropped).
void con(std::string_view fmt, const std::vector<brtl::fmt::Arg>& args = {});
// Records of a fixed layout in the listing.
void lst(std::string_view fmt, const std::vector<brtl::fmt::Arg>& args = {});
void lst_free(std::string_view text);  // a free-format record
long long listing_position();
void split_path(const std::string& path, std::string& file_name, std::string& folder);
int count_items(std::string& text);
[[noreturn]] void file_error_stop(const std::string& file_name, int line_no, const std::string* line_content = nullptr);
// Ends the run: flushes and closes the files, then stops with the status.
[[noreturn]] void end_program(int status);
// The base name of an input name: cut at the last "." of its file part.
std::string base_name_of(const std::string& input_name);
// The input name with the three characters after the last "." of its file
// part replaced by `ext3` (or ".ext3" appended when it holds no ".").
std::string replace_extension3(const std::string& input_name, const std::string& ext3);
double seconds_since_start();

// Console writers of the searches.
void write_search_title(std::string_view name);
void write_system_title(std::string_view name);
void write_search_time(float t, std::string_view name);
void write_volume_domain(float lo, float hi);
void write_mono_limits(float a, float b, float c);
void write_mono_extension(float a, float b, float c);
void write_iteration_counts(const std::array<int, 7>& counts);
void write_cell_volume_line(float v, int n, float m, float f, float d2t, int ncalc);

// ---- the steps of a run ----
void read_job();          // input file to job, opening of the listing
void search_driver();     // the passes
void final_results();     // end of the run (does not return)
void write_sorted_listing();
void write_references();

// The searches.
void search_cubic(float a_start, float a_max, int n_start);
void search_tetragonal_hexagonal(float p_start, int n_start_a, int n_start_c, int hexagonal);
void search_orthorhombic(float a_start, float b_start, float c_start, int n_start_a, int n_start_b, int n_start_c);
void search_monoclinic(float a_start, int n_a, int n_b, float c_start, int n_c, float beta_max, float beta_min,
                       float b_start);
void write_search_end(const std::array<int, 7>& counts);
// Counts `n` more index tests against max_index_tests; false once the bound
// is passed (the searches then stop).
bool spend_index_tests(long long n);
// One volume shell of the triclinic search; v_high may be lowered.
void triclinic_search(float v_low, float& v_high);

// The refinement.
void refine_cell(int system, int npar);
// Cell conversion (reciprocal <-> direct) of the first npar parameters;
// false on a divergence.
bool convert_cell(int system, int npar, const std::array<float, 8>& in, std::array<float, 8>& out);
void reduce_cell(float& a, float& b, float& c, float& alpha, float& beta, float& gamma, float& ar, float& br,
                 float& cr, float& alphar, float& betar, float& gammar, float& volr);

// The settings file and the CELREF and Crysfire files.
void read_settings();
// The settings of a run that finds no settings file (its first run).
void set_first_run_settings(Settings& s);
void write_settings_file();
void write_crysfire_summary(const std::string& base_name);
// PCR files (and EXPO files when the settings ask for them) for every
// solution of the condensed results file, after the console dialogue.
void export_solutions(const std::string& base_name);
// The first line of `file` from its current position that is not a comment
// and holds `key` (case ignored); the line left-adjusted, its case kept, so
// that a value read and written back is the text the user wrote.  `line_no`
// (when given) counts the lines read by this call.
bool find_keyword(int unit, std::string key, std::string& line, int* line_no = nullptr);
// The primitive centrosymmetric group of a crystal-system word; `sg` stays
// as it is for any other word.
void default_space_group(const std::string& system_word, std::string& sg);

int pelkin_main(int argc, char** argv);

}  // namespace pelkin
