// Ostrum: the propagation vector of a magnetic or modulated structure from
// the positions of its satellite reflections on a known parent cell.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace ostrum {

constexpr int max_observations = 80;
constexpr int max_parents = 50000;
constexpr int max_parents_harmonic = 25000;
constexpr int max_solutions = 6000;
// DTT1 and the TOF tolerance beyond any real job.
constexpr double max_dtt1 = 1.0e7;
constexpr int max_candidates = 24;

// The run's input: parent cell, centring, satellite positions (s = 1/d)
// with their tolerances and the search options.
struct Search_Setup {
  std::string title = std::string(132, ' ');
  std::array<float, 6> cell{};
  int lattice = 1;  // 1 P, 2 R, 3 F, 4 I, 5 C, 6 A, 7 B
  int harmonic = 0;
  int nsol = 10;
  float lambda = 1.0f;
  float dtt1 = 0.0f;
  float tol = 0.3f;
  bool cw = true;
  bool tof = false;
  bool long_output = false;
  bool partial_output = true;
  bool commensurate = false;
  std::array<float, 3> kmin{0.0f, 0.0f, 0.0f};
  std::array<float, 3> kmax{1.0f, 1.0f, 1.0f};
  std::array<int, 3> kdiv{200, 200, 200};
  int nobs = 0;
  std::vector<float> obs, s, ds;
  float r_expected = 0.0f;
  float r_max = 0.0f;
};

// Reads and checks the keyword file `name`; writes the echo block to unit
// `out`.  False after a message on the console (the search must not run).
// `stopped` is set when the file held a value the input layer cannot read.
// `read`, when given, tells whether the file's lines were read (false for
// a file refused before: no file of the name, not a text, empty).
bool read_input_file(const std::string& name, int out, Search_Setup& setup, bool& stopped, bool* read = nullptr);

// The result of a search, for callers other than the listing.
struct Search_Result {
  bool refused = false;          // the setup is beyond the search's limits
  long long solutions = 0;       // vectors that passed the candidate test
  long long accepted = 0;
  std::vector<std::array<float, 3>> k;  // best list, R-factors below
  std::vector<float> r;
  int best_special = 0;
};

// Special vectors, then the grid; the log to unit `out` and the console.
Search_Result search_k_vectors(const Search_Setup& setup, int out);

// The input and result file names of a command-line argument.
void file_names(const std::string& arg, std::string& input, std::string& result);

int ostrum_main(int argc, char** argv);

}  // namespace ostrum
