// Test-side writer of numor files: emits the exact columns of the numor
// blocks (separator line of ten repeated capitals, count line of ten 8-column
// integers, text lines, data lines: F 5 x 16 columns, I 10 x 8, J 8 x 10,
// A 80-character lines) and builds small numors of the powder instruments.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

#include "BRTL_QNL_Instrm_Data_powder.h"

namespace numor_writer {

struct Writer {
  std::string out;

  void sep(char c) { out += std::string(80, c) + "\n"; }
  void counts(std::vector<int> v) {
    v.resize(10, 0);
    char b[16];
    for (int x : v) {
      std::snprintf(b, sizeof b, "%8d", x);
      out += b;
    }
    out += "\n";
  }
  void text(const std::vector<std::string>& t) {
    for (const auto& l : t) out += l + "\n";
  }
  void R(int numor, const std::vector<std::string>& t = {}, int third = 0) {
    sep('R');
    counts({numor, static_cast<int>(t.size()), third});
    text(t);
  }
  // Character lines: the text cut into lines of 80 characters (the last one padded).
  void A(const std::string& chars, const std::vector<std::string>& t = {}) {
    sep('A');
    counts({static_cast<int>(chars.size()), static_cast<int>(t.size())});
    text(t);
    for (std::size_t i = 0; i < chars.size(); i += 80) {
      std::string l = chars.substr(i, 80);
      l.resize(80, ' ');
      out += l + "\n";
    }
  }
  void S(const std::vector<int>& v6, const std::vector<std::string>& t = {}) {
    sep('S');
    std::vector<int> c = v6;
    c.resize(6, 0);
    c[4] = static_cast<int>(t.size());
    counts(c);
    text(t);
  }
  template <class T>
  void data(const std::vector<T>& v, int k, const char* f) {
    char b[32];
    for (std::size_t i = 0; i < v.size(); ++i) {
      if constexpr (std::is_same_v<T, float>) std::snprintf(b, sizeof b, f, static_cast<double>(v[i]));
      else std::snprintf(b, sizeof b, f, v[i]);
      out += b;
      if ((i + 1) % static_cast<std::size_t>(k) == 0 || i + 1 == v.size()) out += "\n";
    }
  }
  void F(const std::vector<float>& v, const std::vector<std::string>& t = {}) {
    sep('F');
    counts({static_cast<int>(v.size()), static_cast<int>(t.size())});
    text(t);
    data(v, 5, "%16.8E");
  }
  void I(const std::vector<int>& v, const std::vector<std::string>& t = {}) {
    sep('I');
    counts({static_cast<int>(v.size()), static_cast<int>(t.size())});
    text(t);
    data(v, 10, "%8d");
  }
  void J(const std::vector<int>& v, const std::vector<std::string>& t = {}) {
    sep('J');
    counts({static_cast<int>(v.size()), static_cast<int>(t.size())});
    text(t);
    data(v, 8, "%10d");
  }
  void V(const std::vector<std::string>& t) {
    sep('V');
    text(t);
  }
  void save(const std::string& path) const { std::ofstream(path, std::ios::binary) << out; }
};

// Text of the first A-type block: instrument field, user, date and time.
inline std::string a1_text(const std::string& inst, const std::string& user = "user",
                           const std::string& date = "19-Dec-26 06:40:00") {
  auto pad = [](std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
  };
  return pad(inst, BRTL_QNL_Instrm_Data::instrument_field_width) + pad(user, 10) + pad(date, 18);
}

inline std::vector<int> header_I(int nangles, int nframes, int npixels) {
  std::vector<int> v(31, 0);
  v[3] = 2;  // principal angle
  v[4] = nangles;
  v[6] = nframes;
  v[8] = 1;  // angle calculation type
  v[23] = npixels;
  for (int k = 0; k < 7; ++k) v[static_cast<std::size_t>(24 + k)] = 100 + k;
  return v;
}

inline std::vector<float> header_F(float wave, float t_set, float t_samp) {
  std::vector<float> v(50, 0.0f);
  v[17] = wave;
  v[35] = 10.0f;  // scan start, step, width
  v[36] = 0.1f;
  v[37] = 5.0f;
  v[45] = t_set;
  v[46] = t_set + 0.5f;
  v[47] = t_samp;
  v[48] = 1.25f;
  v[49] = 0.0f;
  return v;
}

// An Osprey numor: frames of NAngles + 3 reals (time ms, monitor, total,
// angles in millidegrees) and npixels counts; count(c, f) = c + 1000 f.
inline Writer osprey(int numor, int nframes, int npixels, int nangles = 1) {
  Writer w;
  w.R(numor);
  w.A(a1_text("Osprey"));
  std::string a2(80, ' ');
  a2.replace(0, 12, "Osprey title");
  a2.replace(72, 6, "omega ");
  w.A(a2);
  w.S({1, 2, 3, 4, 0, 6});
  w.I(header_I(nangles, nframes, npixels));
  w.F(header_F(2.52f, 10.0f, 10.2f));
  std::vector<float> tmc(static_cast<std::size_t>(nangles + 3));
  std::vector<int> cnt(static_cast<std::size_t>(npixels));
  for (int f = 1; f <= nframes; ++f) {
    tmc[0] = 1000.0f * f;  // ms
    tmc[1] = 5000.0f + f;  // monitor
    tmc[2] = 77.0f;
    for (int a = 3; a < nangles + 3; ++a) tmc[static_cast<std::size_t>(a)] = 1000.0f * (f + a);
    w.F(tmc);
    for (int c = 1; c <= npixels; ++c) cnt[static_cast<std::size_t>(c - 1)] = c + 1000 * f;
    w.I(cnt);
  }
  return w;
}

// A Merlin numor of layout 1 (F2 time/monitor/counts/angles, I2 counts).
inline Writer merlin(int numor, int npixels, float wave, float start, float monitor, int base = 0) {
  Writer w;
  w.R(numor);
  w.A(a1_text("Merlin"));
  w.A("Merlin title");
  w.S({});
  std::vector<int> hi = header_I(1, 1, npixels);
  w.I(hi);
  std::vector<float> hf = header_F(wave, 5.0f, 5.5f);
  hf[6] = start;
  w.F(hf);
  w.F({60000.0f, monitor, 1234.0f, 20000.0f});
  std::vector<int> cnt(static_cast<std::size_t>(npixels));
  for (int c = 1; c <= npixels; ++c) cnt[static_cast<std::size_t>(c - 1)] = base + 10 * c;
  w.I(cnt);
  return w;
}

// A Harrier numor: nine banks of 64 cells, count(c, b) = scale * (c + 100 b).
inline Writer harrier(int numor, float angle, float monitor, float scale = 1.0f) {
  Writer w;
  w.R(numor);
  w.A(a1_text("Harrier"));
  w.A("Title : Sample A   Subtitle");
  w.S({});
  std::vector<float> f1(39, 0.0f);
  f1[0] = monitor;
  f1[1] = 120.0f;  // time
  f1[4] = 2.4f;    // wavelength
  f1[10] = angle;
  f1[11] = angle;
  for (int k = 30; k < 39; ++k) f1[static_cast<std::size_t>(k)] = static_cast<float>(k);
  w.F(f1);
  w.F({4.5f, 4.0f, 3.5f});
  for (int b = 1; b <= 9; ++b) {
    std::vector<int> cnt(64);
    for (int c = 1; c <= 64; ++c) cnt[static_cast<std::size_t>(c - 1)] = static_cast<int>(scale * static_cast<float>(c + 100 * b));
    w.I(cnt);
  }
  return w;
}

// A Kestrel numor: frames of 29 integers (monitor, time ms, angle mdeg, 0, 25 counts).
inline Writer kestrel(int numor, int nframes, int npixels = 25, int nangles = 2) {
  Writer w;
  w.R(numor);
  w.A(a1_text("Kestrel"));
  w.A("Kestrel title");
  w.S({});
  w.I(header_I(nangles, nframes, npixels));
  w.F(header_F(1.28f, 2.0f, 2.5f));
  std::vector<int> v;
  for (int f = 1; f <= nframes; ++f) {
    v.push_back(1000 * f);       // monitor
    v.push_back(2000);           // time, ms
    v.push_back(60000 + 100 * f);  // angle, mdeg
    v.push_back(0);
    for (int c = 1; c <= 25; ++c) v.push_back(c * f);
  }
  w.I(v);
  return w;
}

// A Peregrine numor: six F blocks and the counts in one J block.
inline Writer peregrine(int numor, int ncells) {
  Writer w;
  w.R(numor);
  w.A(a1_text("Peregrine"));
  std::string a2 = "Title : Test Local contact    SAMPLE             : Ni Experimentalist";
  w.A(a2);
  w.S({});
  w.F({0.0f, 0.0f, 0.0f, 1.594f});
  w.F({1.0f});
  w.F({1.0f});
  w.F({1.0f});
  std::vector<float> f5(52, 0.0f);
  f5[50] = 1.0e6f;
  f5[51] = 300.0f;
  w.F(f5);
  w.F({0.0f, 300.0f, 301.0f, 302.0f, 0.05f});
  std::vector<int> cnt(static_cast<std::size_t>(ncells));
  for (int c = 1; c <= ncells; ++c) cnt[static_cast<std::size_t>(c - 1)] = c;
  w.J(cnt);
  return w;
}

// The numor with the values of its first I-type block (the header block of
// 31 values) replaced: a header that announces what the rest does not hold.
inline Writer with_header_I(Writer w, const std::vector<int>& values) {
  const std::string sep(80, 'I');
  const std::size_t p = w.out.find(sep + "\n");
  const std::size_t start = w.out.find('\n', w.out.find('\n', p) + 1) + 1;  // after the count line
  std::size_t end = start;
  for (int l = 0; l < 4; ++l) end = w.out.find('\n', end) + 1;  // 31 values: 4 data lines
  Writer d;
  d.data(values, 10, "%8d");
  w.out.replace(start, end - start, d.out);
  return w;
}

// An Osprey numor of the whole detector (128 tubes of 128 cells): point j
// (from 1) at the detector angle angles[j-1] (degrees) with the monitor
// monitors[j-1]; entry e (from 1) of point j holds count(e, j).
template <class Count>
inline Writer osprey_detector(int numor, const std::vector<float>& angles, const std::vector<float>& monitors,
                              Count count, float t_samp = 10.2f, const std::string& title = "Osprey title") {
  Writer w;
  const int nframes = static_cast<int>(angles.size());
  w.R(numor);
  w.A(a1_text("Osprey"));
  std::string a2(80, ' ');
  a2.replace(0, title.size(), title);
  a2.replace(72, 6, "2theta");
  w.A(a2);
  w.S({1, 2, 3, 4, 0, 6});
  w.I(header_I(1, nframes, 16384));
  w.F(header_F(2.52f, 10.0f, t_samp));
  std::vector<int> cnt(16384);
  for (int f = 1; f <= nframes; ++f) {
    w.F({1000.0f, monitors[static_cast<std::size_t>(f - 1)], 77.0f, 1000.0f * angles[static_cast<std::size_t>(f - 1)]});
    for (int e = 1; e <= 16384; ++e) cnt[static_cast<std::size_t>(e - 1)] = count(e, f);
    w.I(cnt);
  }
  return w;
}

// A single-crystal numor of an instrument of numor blocks (Lanner, Saker):
// the 50 header reals as given (1-3 lower hkl, 4-8 phi, chi, omega, gamma,
// psi, 9-17 UB by rows, 18 wavelength, 22-24 upper hkl, 46-50 conditions),
// the scan type, and per frame an F block (time ms, monitor, total, the
// scanned angle in millidegrees) and an I block of npixels counts
// count(p, f).
template <class Count>
inline Writer sxtal_numor(const std::string& inst, int numor, const std::vector<float>& header, int nframes,
                          int npixels, const std::vector<float>& scanned, Count count,
                          const std::string& scan = "omega", const std::string& title = "Crystal title") {
  Writer w;
  w.R(numor);
  w.A(a1_text(inst));
  std::string a2(80, ' ');
  a2.replace(0, title.size(), title);
  a2.replace(72, scan.size(), scan);
  w.A(a2);
  std::vector<int> hi = header_I(1, nframes, npixels);
  hi[1] = 2;  // area detector
  w.I(hi);
  w.F(header);
  std::vector<int> c(static_cast<std::size_t>(npixels));
  for (int f = 1; f <= nframes; ++f) {
    w.F({1000.0f, 5000.0f, 77.0f, 1000.0f * scanned[static_cast<std::size_t>(f - 1)]});
    for (int p = 1; p <= npixels; ++p) c[static_cast<std::size_t>(p - 1)] = count(p, f);
    w.I(c);
  }
  return w;
}

}  // namespace numor_writer
