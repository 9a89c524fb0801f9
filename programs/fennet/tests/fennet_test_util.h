// Helpers of Fennet's tests: files read and written whole, the program run
// as a user runs it, listings with their dates and times masked, and a
// reader of the binary density map that follows the file's layout.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "brtl_test_run.h"

namespace fennet_test {

using brtl_test::read_file;
using brtl_test::RunOutput;
using brtl_test::write_file;

inline std::string data_file(const std::string& name) { return std::string(BRTL_TEST_DATA) + "/" + name; }

inline void copy_data(const std::string& name) { write_file(name, read_file(data_file(name))); }

// Runs fennet with the arguments and typed input in the test's folder.
inline RunOutput run_fennet(const std::vector<std::string>& args, const std::string& input = "") {
  return brtl_test::run_with_input(FENNET_EXE, args, input);
}

// Dates, times of day and the processor time replaced by fixed texts.
inline std::string masked(const std::string& text) {
  std::string s = std::regex_replace(text, std::regex("Date: \\d\\d/\\d\\d/\\d\\d\\d\\d"), "Date: dd/mm/yyyy");
  s = std::regex_replace(s, std::regex("Time: \\d\\d:\\d\\d:\\d\\d"), "Time: hh:mm:ss");
  return std::regex_replace(s, std::regex("Cpu Time: [ 0-9.]{8} secs"), "Cpu Time: ccccc.cc secs");
}

// The binary density map, read block by block.
struct Binary_Map {
  std::string title, release;
  float cell[3] = {}, angles[3] = {}, volume = 0;
  int sg_number = 0, multiplicity = 0;
  std::string hm_symbol;
  int atom_count = 0;
  std::vector<std::string> atom_labels;
  std::string input_file, bin_file, hkl_file, atom_file;
  int columns[9] = {};
  int list_mode = 0, fourier_type = 0, npeaks = 0;
  float dist[3] = {}, f000 = 0, scale = 0, smin = 0, smax = 0, sigma_cut = 0;
  int grid[3] = {};
  float rho_min = 0, rho_max = 0, limits[6] = {}, steps[3] = {}, rho_ave = 0, rho_sigma = 0;
  std::vector<float> rho;
  int merged_count = -1;  // -1: no merged atom-peak block
  std::vector<std::string> merged_labels;
};

class Byte_Reader {
 public:
  explicit Byte_Reader(std::string bytes) : b_(std::move(bytes)) {}
  std::string text(std::size_t n) {
    need(n);
    std::string s = b_.substr(p_, n);
    p_ += n;
    return s;
  }
  std::int32_t i32() {
    need(4);
    std::uint32_t u = 0;
    for (int k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(static_cast<unsigned char>(b_[p_ + k])) << (8 * k);
    p_ += 4;
    return static_cast<std::int32_t>(u);
  }
  float f32() { return std::bit_cast<float>(static_cast<std::uint32_t>(i32())); }
  void skip(std::size_t n) {
    need(n);
    p_ += n;
  }
  bool at_end() const { return p_ == b_.size(); }

 private:
  void need(std::size_t n) const {
    if (p_ + n > b_.size()) throw std::runtime_error("binary map cut short at byte " + std::to_string(p_));
  }
  std::string b_;
  std::size_t p_ = 0;
};

inline std::vector<std::string> read_atom_block(Byte_Reader& r, int& count) {
  count = r.i32();
  std::vector<std::string> labels;
  for (int i = 0; i < count; ++i) {
    labels.push_back(r.text(20));
    r.skip(599 - 20);
  }
  return labels;
}

// Throws when the file is shorter than its blocks say or has bytes left.
inline Binary_Map read_binary_map(const std::string& file) {
  Byte_Reader r(read_file(file));
  Binary_Map m;
  m.title = r.text(80);
  m.release = r.text(5);
  for (float& x : m.cell) x = r.f32();
  for (float& x : m.angles) x = r.f32();
  r.skip(4 * (3 + 3 + 3 + 3 + 6 * 9));
  m.volume = r.f32();
  r.skip(4 + 2);
  // Space-group block.
  m.sg_number = r.i32();
  m.hm_symbol = r.text(20);
  r.skip(16 + 12 + 5 + 5 + 5 + 90 + 4 + 1 + 2);
  const int nlat = r.i32();
  r.skip(12 * static_cast<std::size_t>(nlat));
  r.skip(51 + 80 + 4 + 12 + 4);
  m.multiplicity = r.i32();
  r.skip(4);
  r.skip(98 * static_cast<std::size_t>(m.multiplicity));
  r.skip(24);
  const int norb = r.i32();
  for (int w = 0; w < norb; ++w) {
    const int q = r.i32();
    r.skip(40 + 40 * static_cast<std::size_t>(q));
  }
  m.atom_labels = read_atom_block(r, m.atom_count);
  m.input_file = r.text(150);
  m.bin_file = r.text(150);
  m.hkl_file = r.text(150);
  m.atom_file = r.text(150);
  for (int& c : m.columns) c = r.i32();
  m.list_mode = r.i32();
  for (float& d : m.dist) d = r.f32();
  m.f000 = r.f32();
  m.scale = r.f32();
  m.fourier_type = r.i32();
  m.smin = r.f32();
  m.smax = r.f32();
  m.sigma_cut = r.f32();
  m.npeaks = r.i32();
  for (int& g : m.grid) g = r.i32();
  m.rho_min = r.f32();
  m.rho_max = r.f32();
  for (float& x : m.limits) x = r.f32();
  for (float& x : m.steps) x = r.f32();
  m.rho_ave = r.f32();
  m.rho_sigma = r.f32();
  const std::size_t n = static_cast<std::size_t>(m.grid[0]) * m.grid[1] * m.grid[2];
  m.rho.resize(n);
  for (float& x : m.rho) x = r.f32();
  if (!r.at_end()) m.merged_labels = read_atom_block(r, m.merged_count);
  if (!r.at_end()) throw std::runtime_error("bytes left after the binary map");
  return m;
}

// A little-endian float32 array written by the fixture script.
inline std::vector<float> read_f32(const std::string& file) {
  const std::string b = read_file(file);
  std::vector<float> v(b.size() / 4);
  for (std::size_t i = 0; i < v.size(); ++i) {
    std::uint32_t u = 0;
    for (int k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[4 * i + k])) << (8 * k);
    v[i] = std::bit_cast<float>(u);
  }
  return v;
}

}  // namespace fennet_test
