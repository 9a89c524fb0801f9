// marlow: trial-and-error indexing of powder patterns.
//
// The whole run lives in one record, `run` (the shared run state); every
// stage reads and writes it directly.  The trial phase fills one candidate
// list, the acceptance step takes candidates from it and the refinement turns
// them into cells through the quadratic-form routines (marlow_forms.cpp),
// which are the only place where a form becomes a cell.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "brtl_format.h"

namespace marlow {

constexpr int max_lines = 100;     // observed lines of one job
constexpr int max_windows = 99;    // density windows
constexpr float max_edge = 1000.0f;    // largest CEM, A
constexpr float max_volume = 1.0e6f;   // largest abs(VOL), A^3
// Largest index limit of a base line (KH ... KS, THH ... THS, OH1 ... OS3,
// MH1 ... MS4: a largest h, k or l, or a largest h+k+l).  The base lines are
// the first lines of the pattern, whose indices are small (the defaults are
// 2 to 6).  Two digits keep h^2 l^2 and the determinants of the trial
// solvers within an int, the cubic list of triples within some 170000, and
// fit the I5 fields in which the listing shows the limits.
constexpr int max_trial_index = 99;
constexpr int max_background = 2000;
constexpr int max_store = 270;     // matched reflections of one refinement pass

// File units of the run.
constexpr int u_console = 0;
constexpr int u_summary = 1;
constexpr int u_out = 7;
constexpr int u_input = 8;
constexpr int u_cnd = 9;

// Keyword parameters of a job, with their defaults.
struct Params {
  int oh1 = 2, ok1 = 2, ol1 = 2, os1 = 3, oh2 = 2, ok2 = 2, ol2 = 2, os2 = 4, oh3 = 2, ok3 = 2, ol3 = 2, os3 = 4;
  int kh = 4, kk = 4, kl = 4, ks = 6, thh = 4, thk = 4, thl = 4, ths = 4;
  int merit = 10, nix = 1, list = 0, omit = 0, select = 0, use = 0, iq = 0, mono = 0;
  int mh1 = 2, mk1 = 2, ml1 = 2, mh2 = 2, mk2 = 2, ml2 = 2, mh3 = 2, mk3 = 2, ml3 = 2;
  int ms1 = 2, ms2 = 3, ms3 = 3, mh4 = 2, mk4 = 2, ml4 = 2, ms4 = 4;
  int choice = 0, cont = 0, monogam = 1, monoset = 0, mresone = 0, mrestwo = 0, vcrit = 0, idiv = 1, shrt = 1,
      tric = 0;
  float d1 = 0.0002f, ssqtl = 0.05f, d2 = 0.0004f, cem = 25.0f, vol = 2000.0f, wave = 1.5405981f, dens = 0.0f,
        edens = 0.2f, molw = 0.0f;
};

// One entry of the candidate list: the number of test lines indexed and the
// record of the trial form (layout by crystal system).
struct Candidate {
  int key = 0;
  std::array<float, 7> r{};
};

struct CandidateList {
  int count = 0;
  std::array<Candidate, 10> e{};
};

// The working form: coefficients of h2, k2, l2, hl, hk, kl (sin2theta units).
using Form = std::array<float, 6>;

struct RunState {
  // files
  std::string input_file_name, base_name, out_file_name, cnd_file_name, pcr_file_name, cry_file_name,
      expo_file_name, folder;
  int line_counter = 0;
  std::vector<std::string> pushed_back;  // records read ahead of the job they belong to
  int job = 0;

  // line list
  int n_lines = 0;
  std::array<float, max_lines + 1> sinsq_obs{};
  std::array<std::string, max_lines + 1> line_mark, line_mark_saved;
  std::array<float, max_lines + 1> line_intensity{}, line_position_given{};
  bool intensities_given = false;
  std::array<float, max_lines + 1> sinsq_all{};
  int n_lines_all = 0, n_lines_skipped = 0, n_lines_read = 0;
  int instrument_code = -99;
  bool wave_line_given = false;
  float lambda1 = 0, lambda2 = 0, lambda_ratio = 1, wavelength = 0;
  std::string title;

  Params given, p;  // keywords as given and their working copies
  bool iq_given = false;
  int adaptive_mode = 0, adaptive_pass = 0, adaptive_selector = 0;
  float max_volume = 0, full_volume = 0, half_volume = 0;
  float cur_limit = 0;  // volume limit of the current trial-phase call
  int system = 1, tric_stage = 1;
  float beta_term = 0;
  std::array<int, 4> solutions{};  // (020), mono zone, mono general, triclinic
  int finished = 0;

  // prepared limits
  std::array<int, max_lines + 1> test_code{};
  int test_limit = 0, d1_code = 0, d2_code = 0, ssqtl_code = 0;
  float smallest = 0, smallest_hex = 0, vol_const = 0, full_vol_bound = 0, vol_bound = 0;
  std::array<float, 4> vol_steps{};
  int n_windows = 0;
  std::array<float, max_windows + 1> win_hi{}, win_lo{};

  // trial state
  CandidateList cand;
  int cand_taken_from = 0;  // candidates stored at the last trial-phase return
  int mono_entry = 0, mono_set = 0, tric_complete = 0, tric_step = 1;
  float mono_bound = 0, tric_limit = 0;
  int acc_hits = 0;
  float acc_volume = 0;
  // triclinic trial positions kept between calls
  std::array<int, 5> tric_rows{};
  int tric_rows_started = 0, tric_set = 0;
  double tric_inv[5][5]{};
  bool tric_inverse_ok = false;

  // acceptance and refinement
  Form form{};
  int cand_left = 0, cand_stored = 0, cycle_marker = 3, first_call = 0, saved_system = 1;
  int accept_code = 0, refine_again = 1;
};

extern RunState run;

// Settings of the files for other programs.
struct Settings {
  std::string file_name;
  bool pcr_choice_fixed = false, create_pcr = false, create_cry = false, create_expo = false;
  std::string resolution_file_name, expo_space_group, expo_structure, expo_cell_content;
  bool neutron = false;
  int preset = 0;
  float u = 0, v = 0, w = 0;
  bool uvw_given = false;
  // instrument resolution file
  bool irf_neutron = false;
  float thmin = 0, step = 0, thmax = 0, cthm = 0, rkk = 0, detector = 0;
  int geom = 0, npr = 0;
  std::array<float, 3> prof{}, asym{}, irf_wave{};
  std::array<float, 6> res{};
  bool irf_success = false;
};
extern Settings settings;

// Refined solution read back from the condensed listing.
struct Solution {
  bool found = false;
  std::array<float, 6> cell{};
  std::string system_word, laue_symbol;
  std::vector<float> bg_pos, bg_int;
  int bg_count = 0;
  bool bg_given = false;
};
extern Solution solution;

// ---- text routines (marlow_text.cpp)
void write_text_line(int unit, const std::string& text);
void write_to(std::initializer_list<int> units, const std::string& text);
// The same for the job's title, free text from the user's input (not
// judged as a data file's numbers are).
void write_title_to(std::initializer_list<int> units, const std::string& title);
// Formats with a fixed layout and writes every record to every unit.
void write_fmt(std::initializer_list<int> units, const char* fmt, std::initializer_list<brtl::fmt::Arg> args);
void split_file_name(const std::string& full, std::string& base, std::string& folder);
// The first line from the unit's position that is not a comment and holds
// `key` (case ignored); the line as written (its first 132 characters), so
// that a value read and written back is the text the user wrote.  `line_no`
// (when given) counts the lines read by this call.
bool find_keyword_line(int unit, const std::string& key, std::string& line, int* line_no = nullptr);
int count_fields(const std::string& line);
[[noreturn]] void stop_on_file_error(const std::string& name, int line);
// " ! ERROR OPENING THE NAME FILE !", with the system's reason of an
// output that could not be made (" ! ERROR OPENING THE NAME FILE:
// Permission denied !").
std::string open_error_line(const std::string& name);
[[noreturn]] void fatal(int status);
// A file of the run that could not be written (a full disk): told with the
// system's reason and the run ends with status 1; nothing when none.  With
// `listings_only`, only a fault of the listings the run reads back (the
// .out, the .cnd, the summary) ends it.
void end_on_write_fault(bool listings_only = false);

// ---- input (marlow_input.cpp)
void read_input_job();
struct Number {
  int kind = 1;  // 1 integer, 2 real, 3 invalid
  int i = 0;
  float r = 0;
};
Number parse_number(const std::string& text);
void prepare_lines_conversion();
void prepare_density_windows();
void prepare_limits_and_test_lines();

// ---- trial phase (marlow_trials.cpp)
void trial_phase();
bool next_index_triple(int hmax, int kmax, int lmax, int smax, int mode, int& h, int& k, int& l);
bool next_ordered_index_triple(int hmax, int kmax, int lmax, int smax, int flag, int& h, int& k, int& l);
int count_indexed_ortho(float a, float b, float c);
int count_indexed_mono(float a, float b, float c, float d);
int count_indexed_uniaxial(int system, float a, float c);
int count_indexed_triclinic(const Form& f);
void store_candidate(int system, int key, const std::array<float, 7>& rec);

// ---- quadratic forms (marlow_forms.cpp)
struct Cell {
  float a = 0, b = 0, c = 0, al = 0, be = 0, ga = 0;  // angles in radians as the conversion gives them
  float volume = 0;
  bool ok = true;
};
bool next_reflection(const Form& f, int system, int hmax, int kmax, int lmax, int& h, int& k, int& l, float& qc);
Cell cell_from_form(const Form& f, float lambda, int system, float max_edge, float max_volume);
struct Store {
  int count = 0;
  std::array<float, max_store> value{};
  std::array<int, max_store> h{}, k{}, l{}, single{};
};
bool same_class(int system, int h1, int k1, int l1, int h2, int k2, int l2);
bool store_indexed_line(Store& s, float value, int h, int k, int l, int system);
int build_normal_equations(const Store& s, int system, double m[6][6], double rhs[6]);
bool invert_normal_matrix(double m[6][6], int p, double rhs[6]);
int parameter_count(int system);
std::array<float, 6> form_terms(int system, int h, int k, int l);

// ---- refinement (marlow_refine.cpp)
int accept_candidate();
void refine_cell();
struct Merit {
  int m_test = 0, unindexed_test = 0, promising = 0;
};
Merit figures_of_merit(Store& s, int n20c, int n30c, int nc, float q20, float q30, float qn, bool confirm,
                       bool listing);

// ---- reduced cell and differences (marlow_reduce.cpp)
void reduced_cell_report(int u_list, int u_cond, float a, float b, float c, float al, float be, float ga);
void difference_analysis();
struct Metric {
  double A, B, C, D, E, F;
};
struct Reduction {
  Metric reduced{}, conventional{};
  int form = 0, lattice = 0;
  bool impossible = false;
  std::array<double, 6> reduced_cell{}, conventional_cell{};
};
Reduction reduce_cell(double a, double b, double c, double al, double be, double ga);

// ---- files for other programs (marlow_files.cpp)
void locate_settings_file();
void write_settings_file();
// The settings of a run that finds no settings file (its first run).
void set_first_run_settings(Settings& s);
void read_resolution_file();
void read_refined_solution();
void laue_symbol_of_system();
void read_background_points();
void create_pcr_and_expo_files();
void write_cry_and_cell_summary();

int marlow_main(int argc, char** argv);

}  // namespace marlow
