// Tilwen: superstructure cells that are multiples of a basic cell, or
// propagation vectors, from a few observed superstructure lines; the whole
// dialogue runs in one scrolling text window.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace tilwen {

constexpr int max_lines = 40;
constexpr int max_refs = 50000;
constexpr int max_refs_harmonic = 25000;
constexpr int max_solutions = 6000;
// Multiples of the cell and random trials of a supercell search, beyond
// any real job.
constexpr int max_multiple = 50;
constexpr int max_trials = 10000;
constexpr int max_matches = 24;

// The run state.
struct Run_State {
  std::string title;
  std::string infile, outfile;
  int NOBS = 0;
  float tol = 0.0f;
  int Nsol = 0, Idat = 0, Ind = 0, Kvt = 0;
  std::array<float, 6> cell{};
  float lambda = 0.0f;
  std::vector<float> dstar, tth, err;
  float rexp = 0.0f, smax = 0.0f;
  int IaMax = 0, IbMax = 0, IcMax = 0;
  int NTRIALS = 1, CSYSTEM = 0;
  std::array<float, 6> cell_min{}, cell_max{};
  int lattice = 0, harmonic = 0, kdir = 0;
  int kxy_equal = 0, kyz_equal = 0, kxz_equal = 0, kx_zero = 0, ky_zero = 0, kz_zero = 0;
  int k_ranges = 0;
  float Kxmin = 0, Kxmax = 1, Kymin = 0, Kymax = 1, Kzmin = 0, Kzmax = 1;
  int ndiv_a = 0, ndiv_b = 0, ndiv_c = 0;
  float R_admis = 0.0f;
};

// The listing's output unit and the window, shared by the steps of a run.
struct Context {
  Run_State v;
  int window = 0;
  int in = 0, out = 0;
  int line = 0;  // lines of the input file read so far
};

// Each step returns false when the run stopped (the message shown, Enter
// awaited).
bool input_data(Context& c);
bool superlattice(Context& c);
bool propagation_search(Context& c);

// The message routine: a blank text shows a line of two blanks.
void mess(Context& c, const std::string& text);
// Waits for Enter in the window (the end of the typed input ends the wait).
void wait_enter(Context& c);

int tilwen_main(int argc, char** argv);

}  // namespace tilwen
