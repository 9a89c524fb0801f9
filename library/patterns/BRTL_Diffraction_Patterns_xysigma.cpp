#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BRTL_Diffraction_Patterns_readers.h"
#include "BRTL_Diffraction_Patterns_text.h"
#include "BRTL_Math_General_spline.h"
#include "BRTL_String_Utilities_findfmt.h"
#include "brtl_format.h"
#include "brtl_units.h"

namespace BRTL_Diffraction_Patterns {

namespace {

namespace u = brtl::units;
namespace su = BRTL_String_Utilities;
using text::fail;

const char* kHeaderMessage = " Error reading a profile DATA file of XYSigma format";

std::string line180(std::string s) {
  if (s.size() > 180) s.resize(180);
  return s;
}

void keywords(std::string_view line, DIFFRACTION_PATTERN_TYPE& p) {
  std::size_t k;
  if ((k = line.find("TITLE")) != std::string_view::npos) p.Title = text::left(line.substr(k + 5));
  if ((k = line.find("Scattering variable:")) != std::string_view::npos)
    p.Scattering_Variable = text::left(line.substr(k + 20));
  if ((k = line.find("Legend_X")) != std::string_view::npos) p.Legend_X = text::left(line.substr(k + 8));
  if ((k = line.find("Legend_Y")) != std::string_view::npos) p.Legend_Y = text::left(line.substr(k + 8));
}

void append(std::string& acc, std::string_view line) {
  acc.erase(acc.find_last_not_of(' ') + 1);
  acc += text::right_trim(line);
  acc += '\0';
}

// The fields of a data line.  Lines of plain numbers are converted here
// directly; any other line goes through the field reader, which gives the
// same values for plain numbers and the messages for everything else.
struct DataLine {
  int status = 0;  // 0 values read, -1 end of file, 1 reader error, 2 values unreadable
  float v[4] = {0, 0, 0, 0};
};

DataLine next_data_line(int unit, int nfields, std::string& raw) {
  DataLine d;
  for (;;) {
    if (u::read_line(unit, raw) != u::io_ok) {
      d.status = -1;
      return d;
    }
    std::string_view s = text::left(raw);
    if (s.empty() || s[0] == '!' || s[0] == '#') {
      su::inc_linenum(1);
      continue;
    }
    // Fast path: blank-separated plain numbers, as many as wanted or fewer.
    int got = 0;
    bool plain = true;
    std::size_t i = 0;
    while (got < nfields) {
      while (i < s.size() && s[i] == ' ') ++i;
      if (i >= s.size()) break;
      std::size_t j = i;
      while (j < s.size() && s[j] != ' ') ++j;
      std::string_view tok = s.substr(i, j - i);
      float x = 0.0f;
      auto r = std::from_chars(tok.data(), tok.data() + tok.size(), x);
      if (r.ec != std::errc() || r.ptr != tok.data() + tok.size() || !std::isfinite(x)) {
        plain = false;
        break;
      }
      d.v[got++] = x;
      i = j;
    }
    if (plain) {
      su::inc_linenum(1);
      return d;
    }
    // The general route: the field reader builds the format of this line.
    u::backspace(unit);
    std::string aline(180, ' '), fmts(200, ' ');
    su::FindFMT(unit, aline, nfields == 3 ? "fff" : "ffff", fmts);
    if (su::findfmt_code == -1) {
      d.status = -1;
      return d;
    }
    if (su::findfmt_code != 0) {
      d.status = 1;
      return d;
    }
    for (float& x : d.v) x = 0.0f;
    int st = nfields == 3 ? brtl::fmt::read(aline, fmts, {d.v[0], d.v[1], d.v[2]})
                          : brtl::fmt::read(aline, fmts, {d.v[0], d.v[1], d.v[2], d.v[3]});
    if (st != brtl::fmt::read_ok) d.status = 2;
    return d;
  }
}

}  // namespace

void Read_Pattern_XYSigma(int unit, DIFFRACTION_PATTERN_TYPE& p, bool gr_option, std::string* header) {
  init_err_diffpatt();
  float xmul = 1.0f, ymul = 1.0f, istep = 0.0f;
  int icode = 0, line_counter = 1;
  p.T_Sample = p.T_Setting = p.Scale_Factor = p.Monitor = 0.0f;
  p.Scattering_Variable = "";
  std::string acc;
  auto give_header = [&]() {
    if (!header) return;
    if (header->empty()) {
      *header = acc;
    } else {
      std::string h = acc;
      h.resize(header->size(), ' ');
      *header = h;
    }
  };
  give_header();
  // Count the lines; a "#L r(A)" line starts the count again.
  std::string raw;
  int count = 0, L = 0;
  while (u::read_line(unit, raw) == u::io_ok) {
    ++count;
    if (raw.find("#L r(A)") != std::string::npos) {
      L = count;
      count = 0;
    }
  }
  const int nprov = count;
  if (nprov < 1) return fail(" Error in Intensity/Profile file, Number of points negative or zero!");
  u::rewind(unit);

  if (!gr_option) {
    if (u::read_line(unit, raw) != u::io_ok) raw.clear();
    raw = line180(raw);
    p.Title = raw;
    if (raw.substr(0, 6) == "XYDATA") {
      int plain_lines = 0;
      while (plain_lines < 5) {
        if (u::read_line(unit, raw) != u::io_ok) {
          give_header();
          return fail(kHeaderMessage);
        }
        raw = line180(raw);
        ++line_counter;
        append(acc, raw);
        if (raw.empty() || raw[0] != '#') ++plain_lines;
        keywords(raw, p);
        if (raw.substr(0, 5) == "INTER") {
          u::backspace(unit);
          su::init_findfmt(line_counter - 2);
          std::string aline(180, ' '), fmts(200, ' ');
          su::FindFMT(unit, aline, "5ffif", fmts);
          brtl::FString<5> word;
          float a = 0, b = 0, c = 0;
          int code = 0;
          if (su::findfmt_code != 0 || brtl::fmt::read(aline, fmts, {word, a, b, code, c}) != brtl::fmt::read_ok) {
            give_header();
            return fail(" Error reading");
          }
          xmul = a > 0.0f ? a : 1.0f;
          ymul = b > 0.0f ? b : 1.0f;
          icode = code;
          istep = c;
        } else if (raw.substr(0, 4) == "TEMP") {
          float t = 0.0f;
          if (!su::detail::read_free_real(raw.size() > 4 ? std::string_view(raw).substr(4, 76) : "", t)) t = 0.0f;
          p.T_Sample = p.T_Setting = t;
        }
      }
      su::init_findfmt(line_counter);
    } else {
      std::vector<float> two;
      for (;;) {
        if (u::read_line(unit, raw) != u::io_ok) {
          give_header();
          return fail(kHeaderMessage);
        }
        raw = line180(raw);
        std::string_view s = text::left(raw);
        append(acc, s);
        ++line_counter;
        keywords(s, p);
        if (!s.empty() && s[0] != '!' && s[0] != '#' && text::reals(s, 2, two)) break;
      }
      u::backspace(unit);
      su::init_findfmt(line_counter - 1);
      // The first data line was appended last: cut it off again.
      std::size_t end = acc.size() - 1;  // the NUL that ends the text
      std::size_t prev = end == 0 ? std::string::npos : acc.rfind('\0', end - 1);
      acc.erase(prev == std::string::npos ? 0 : prev + 1);
    }
    if (icode == 0) p.Constant_Step = false;
    if (icode == 1 || icode == 2) p.Constant_Step = true;
  } else {
    const int lines = L > 0 ? L : 1;
    for (int i = 0; i < lines; ++i) {
      if (u::read_line(unit, raw) != u::io_ok) break;
      raw = line180(raw);
      append(acc, raw);
      std::size_t k = raw.find("title=");
      if (k != std::string::npos) p.Title = std::string_view(raw).substr(k + 6);
    }
    p.Legend_X = "Distance R(Angstroms)";
    p.Legend_Y = "G(R)x1000";
    p.Scattering_Variable = "Distance";
    su::init_findfmt(lines);
  }
  give_header();

  Allocate_Diffraction_Pattern(p, nprov);
  if (err_diffpatt) return;
  const int nfields = (!gr_option && text::right_trim(p.Scattering_Variable.view()) == "r.l.u.") ? 3 : 4;
  int n = 0;
  double varsum = 0.0;
  float stepsum = 0.0f;
  for (int pass = 0; pass < nprov; ++pass) {
    DataLine d = next_data_line(unit, nfields, raw);
    if (d.status == -1) break;
    if (d.status == 1) return fail(" Error reading X,Y, Sigma Ycalc in profile DATA file");
    if (d.status == 2) return fail(" Error in Intensity file, check your instr parameter!");
    const float x = d.v[0], y = d.v[1];
    const float sg = gr_option ? d.v[3] : d.v[2];
    const float yc = gr_option ? 0.0f : d.v[3];
    // A line of zeros after the first ten ends the data.
    if (n >= 10 && std::fabs(x) < 1.0e-6f && y < 1.0e-6f && sg < 1.0e-6f) break;
    const std::size_t i = static_cast<std::size_t>(n);
    p.X[i] = x * xmul;
    p.Y[i] = y * ymul;
    p.Y_Calc[i] = yc * ymul;
    const float s = (sg * ymul) * (sg * ymul);
    varsum += s;
    p.Sigma[i] = s >= 1.0e-6f ? s : 1.0f;
    if (n >= 1) stepsum += p.X[i] - p.X[i - 1];
    ++n;
  }
  // Every data line read is a point (a line of zeros that ends the data is
  // none); the step is the mean spacing of the points.
  const int m = n;
  const float mean_step = m > 1 ? stepsum / static_cast<float>(m - 1) : 0.0f;
  if (m >= 1) {
    p.X_Min = p.X[0];
    p.X_Max = p.X[static_cast<std::size_t>(m - 1)];
  }
  if (varsum < 1.0e-6 && m >= 1)
    for (int k = 0; k < m; ++k) p.Sigma[static_cast<std::size_t>(k)] = std::fabs(p.Y[static_cast<std::size_t>(k)]);
  if (icode == 0 || icode == 2) {
    p.Step = mean_step;
    p.Npts = m;
  } else {
    const float span = (p.X_Max - p.X_Min) / istep + 1.05f;
    const bool usable = istep > 0.0f && std::isfinite(span) && span <= static_cast<float>(nprov);
    if (!usable || m < 2) {
      p.Step = mean_step;
      p.Npts = m;
    } else {
      const int N = static_cast<int>(span);
      p.Step = istep;
      p.Npts = N;
      std::vector<float> xs(p.X.begin(), p.X.begin() + m), ys(p.Y.begin(), p.Y.begin() + m),
          vs(p.Sigma.begin(), p.Sigma.begin() + m), d2(static_cast<std::size_t>(m));
      namespace mg = BRTL_Math_General;
      mg::spline(xs, ys, m, 9.9e32f, 9.9e32f, d2);
      for (int k = 0; k < N; ++k) {
        float y = 0.0f;
        mg::splint(xs, ys, d2, m, p.X_Min + static_cast<float>(k) * p.Step, y);
        p.Y[static_cast<std::size_t>(k)] = y;
      }
      mg::spline(xs, vs, m, 9.9e32f, 9.9e32f, d2);
      for (int k = 0; k < N; ++k) {
        float v = 0.0f;
        mg::splint(xs, vs, d2, m, p.X_Min + static_cast<float>(k) * p.Step, v);
        p.Sigma[static_cast<std::size_t>(k)] = std::fabs(v);
      }
      for (int k = 0; k < N; ++k) p.X[static_cast<std::size_t>(k)] = p.X_Min + static_cast<float>(k) * p.Step;
      p.X_Max = p.X_Min + static_cast<float>(N - 1) * p.Step;
    }
  }
  set_y_limits(p);
}

}  // namespace BRTL_Diffraction_Patterns
