#include <algorithm>
#include <cmath>
#include <vector>

#include "BRTL_QNL_Instrm_Data_instrument.h"
#include "BRTL_String_Utilities_case.h"
#include "BRTL_String_Utilities_files.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_spoilt_keyword.h"
#include "brtl_units.h"

namespace BRTL_QNL_Instrm_Data {

namespace units = brtl::units;

namespace {

// The largest length (distance to the detector, size of the detector) of an
// instrument file, in its units (mm, or degrees for the angular size of a
// curved detector): a kilometre.
constexpr double kMaxInstrumentLength = 1.0e6;

struct Reader {
  int lun = -1;
  int line_no = 0;  // lines read so far: the number of the last one
  bool next(std::string& line) {
    if (units::read_line(lun, line) != units::io_ok) return false;
    ++line_no;
    if (line.size() > 120) line.resize(120);
    // A tab separates as a blank does: after a key it made the line no key
    // ("DIST_DET<TAB>488.0" was passed over and the default distance kept).
    std::replace(line.begin(), line.end(), '\t', ' ');
    return true;
  }
};

// Words of a text separated by blanks or commas.
std::vector<std::string> words(std::string_view t) {
  std::vector<std::string> w;
  std::string cur;
  for (char c : t) {
    if (c == ' ' || c == ',' || c == '\t') {
      if (!cur.empty()) w.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) w.push_back(cur);
  return w;
}

// A finite real: the list reader takes "nan" and "inf", which no value of
// an instrument can be.
bool to_float(const std::string& s, float& v) {
  return brtl::fmt::read_list(s, {v}) == brtl::fmt::read_ok && std::isfinite(v);
}
bool to_int(const std::string& s, int& v) { return brtl::fmt::read_list(s, {v}) == brtl::fmt::read_ok; }

// n reals from the text, which must hold at least n numbers; a number
// written with a decimal comma ("488,593") is none (read as two, the
// distance was 488 and the next value 593).
bool reals(std::string_view t, int n, float* out) {
  if (!brtl::bounds::decimal_comma_word(t).empty()) return false;
  auto w = words(t);
  if (static_cast<int>(w.size()) < n) return false;
  for (int i = 0; i < n; ++i)
    if (!to_float(w[static_cast<std::size_t>(i)], out[i])) return false;
  return true;
}

// A row of n reals starting on a new line and running over further lines,
// appended to `out` as they are read (storage grows with the values, not
// with n); the rest of the last line used is ignored.  `skip_words` words of
// the first line (a motor name) are returned in `skipped`.
bool row_values(Reader& r, long long n, std::vector<float>& out, int skip_words = 0, std::string* skipped = nullptr) {
  long long got = 0;
  std::string line;
  bool first = true;
  while (got < n) {
    if (!r.next(line)) return false;
    if (!brtl::bounds::decimal_comma_word(line).empty()) return false;
    auto w = words(line);
    std::size_t k = 0;
    if (first && skip_words > 0) {
      if (w.empty()) return false;
      if (skipped) *skipped = w[0];
      k = 1;
    }
    first = false;
    for (; k < w.size() && got < n; ++k, ++got) {
      float x = 0.0f;
      if (!to_float(w[k], x)) return false;
      out.push_back(x);
    }
  }
  return true;
}

bool row(Reader& r, int n, float* out, int skip_words = 0, std::string* skipped = nullptr) {
  std::vector<float> v;
  if (!row_values(r, n, v, skip_words, skipped)) return false;
  std::copy(v.begin(), v.end(), out);
  return true;
}

// A table of nr rows of nc reals, each row starting on a new line: read row
// by row and shaped only once every row is there, so its size never comes
// from the two counts alone.  False (table released) when a row fails.
bool table(Reader& r, int nr, int nc, Array2<float>& t) {
  std::vector<float> vals;
  for (int i = 1; i <= nr; ++i) {
    if (!row_values(r, nc, vals)) {
      t.release();
      return false;
    }
  }
  t.allocate(nr, nc, 0.0f);
  for (int i = 1; i <= nr; ++i)
    for (int j = 1; j <= nc; ++j)
      t(i, j) = vals[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(nc) + static_cast<std::size_t>(j - 1)];
  return true;
}

bool is_comment(const std::string& l) {
  std::string a(brtl::trim(l));
  return a.empty() || a[0] == '!' || a[0] == '#';
}

}  // namespace

void Read_Current_Instrm(std::string_view filename) {
  const std::string name(brtl::trim_right(filename));
  Reader r;
  BRTL_String_Utilities::get_logunit(r.lun);
  units::OpenSpec spec;
  spec.status = units::Status::Old;
  spec.action = units::Action::Read;
  if (r.lun < 0 || units::open(r.lun, name, spec) != units::io_ok)
    return set_instrm_error("Error opening the file: " + name);

  DIFFRACTOMETER_TYPE& d = Current_Instrm;
  {
    DIFFRACTOMETER_TYPE def;
    def.Range_Time = std::move(d.Range_Time);
    def.Alphas = std::move(d.Alphas);
    def.Resol_Surface = std::move(d.Resol_Surface);
    def.Res_Ncol = d.Res_Ncol;
    def.Res_Nrow = d.Res_Nrow;
    d = std::move(def);
  }
  int rows_alpha = 32, cols_alpha = 32;
  bool size_given = false;  // a DIM line has set the table's size
  bool ub_present = false, setting_present = false, gam = false, nu = false, xl = false, zl = false;
  std::optional<float> orient_wave;
  brtl::Mat3f ub{};
  // "Error in file: NAME, line N" and the fault: the line is the last one
  // read, that of the keyword or of the row that did not read.
  auto fail = [&](const std::string& suffix) {
    units::close(r.lun);
    set_instrm_error("Error in file: " + name + ", line " + std::to_string(r.line_no) + suffix);
  };
  auto read_table = [&](Reader& src, const std::string& fname, const std::string& suffix_name) {
    if (!table(src, rows_alpha, cols_alpha, d.Alphas)) {
      set_instrm_error("Error in file: " + fname + ", line " + std::to_string(src.line_no) + suffix_name);
      return false;
    }
    d.Alphas_Set = true;
    return true;
  };

  std::string line;
  while (r.next(line)) {
    std::string a(brtl::trim(line));
    if (a.empty() || a[0] == '!' || a[0] == '#') continue;
    // A key joined to its value by a space pasted from a document
    // ("DIST_DET<U+00A0>488.0") is no key: passed over, it kept the default
    // distance without a word.
    if (const std::string_view spoilt = brtl::bounds::spoilt_keyword(a); !spoilt.empty())
      return fail(": " + brtl::bounds::spoilt_keyword_told(spoilt));
    std::size_t sp = a.find(' ');
    std::string key = BRTL_String_Utilities::u_case(a.substr(0, sp)).substr(0, 20);
    std::string rest = sp == std::string::npos ? std::string() : a.substr(sp + 1);
    std::string text(brtl::trim(rest));
    float v[9] = {};
    if (key == "INFO") d.Info = text;
    else if (key == "NAME") d.Name_Inst = text;
    else if (key == "GEOM") {
      d.Geom = text;
      std::string g = d.Geom.str();
      std::size_t b = g.find(' ');
      int ig = 0;
      if (!to_int(g.substr(0, b), ig)) return fail(", reading the geometry code");
      d.Igeom = ig;
      d.Geom = b == std::string::npos ? std::string() : std::string(brtl::trim(g.substr(b + 1)));
    } else if (key == "BLFR") d.BL_Frame = text;
    else if (key == "DIST_UNITS") d.Dist_Units = text;
    else if (key == "ANGL_UNITS") d.Angl_Units = text;
    else if (key == "DET_TYPE") {
      d.Detector_Type = text;
      d.Ipsd = 2;
      std::string t = d.Detector_Type.str();
      std::size_t p = t.find("ipsd");
      if (p != std::string::npos) {
        auto w = words(t.substr(p + 4));
        int ip = 0;
        if (w.empty() || !to_int(w[0], ip)) return fail(", reading the type of detector (ipsd)");
        d.Ipsd = ip;
      }
    } else if (key == "DIST_DET") {
      if (!reals(rest, 1, v)) return fail(", reading the distance sample-detector");
      if (!(v[0] > 0.0f && v[0] <= kMaxInstrumentLength))
        return fail(": the distance sample-detector " + brtl::short_number(v[0]) + " is not a length between 0 and " +
                    brtl::short_number(kMaxInstrumentLength));
      d.Dist_Det = v[0];
    } else if (key == "WAVE") {
      if (!reals(rest, 1, v)) return fail(", reading the wavelength");
      if (const std::string f = brtl::bounds::wavelength_fault(v[0]); !f.empty()) return fail(": the " + f);
      d.Wave = d.Wave_Min = d.Wave_Max = v[0];
      orient_wave = v[0];
    } else if (key == "WAVE_LIMITS" || key == "WAV_LIMITS") {
      if (!reals(rest, 2, v)) return fail(", reading the wavelength limits");
      for (int i = 0; i < 2; ++i)
        if (const std::string f = brtl::bounds::wavelength_fault(v[i]); !f.empty()) return fail(": the " + f);
      d.Wave_Min = v[0];
      d.Wave_Max = v[1];
      orient_wave = 0.5f * (d.Wave_Max - d.Wave_Min);
    } else if (key == "DIM_XY" || key == "DIM_XZ" || key == "DIM_XZP") {
      auto w = words(rest);
      int nh = 0, nv = 0;
      auto any_real = [](const std::string& t, float& x) { return brtl::fmt::read_list(t, {x}) == brtl::fmt::read_ok; };
      if (w.size() < 4 || !any_real(w[0], v[0]) || !any_real(w[1], v[1]) || !to_int(w[2], nh) || !to_int(w[3], nv))
        return fail(", reading the dimensions of the detector");
      if (nh < 1 || nv < 1) return fail(", the numbers of pixels of the detector must be positive");
      // No detector has more pixels a side; a larger number would size the
      // frame arrays of every numor read with this instrument.
      if (nh > kMaxDetectorPixels || nv > kMaxDetectorPixels)
        return fail(": " + std::to_string(nh) + " x " + std::to_string(nv) + " pixels, more than " +
                    std::to_string(kMaxDetectorPixels) + " a side of the detector");
      if (!std::isfinite(v[0]) || !std::isfinite(v[1])) return fail(": the dimensions of the detector are not numbers");
      for (int i = 0; i < 2; ++i)
        if (!(v[i] > 0.0f && v[i] <= kMaxInstrumentLength))
          return fail(": the dimension " + brtl::short_number(v[i]) + " of the detector is not a size between 0 and " +
                      brtl::short_number(kMaxInstrumentLength));
      d.Horiz = v[0];
      d.Vert = v[1];
      d.Np_Horiz = nh;
      d.Np_Vert = nv;
      cols_alpha = nh;
      rows_alpha = nv;
      size_given = true;
    } else if (key == "GAPS_DET" || key == "GAPS_CA_AN") {
      if (!reals(rest, 2, v)) return fail(", reading the gaps between anodes and between cathodes");
      // The spacings are the pitch of the pixels: lengths, never 0.
      for (int i = 0; i < 2; ++i)
        if (!(v[i] > 0.0f && v[i] <= kMaxInstrumentLength))
          return fail(": the gap " + brtl::short_number(v[i]) + " between anodes or between cathodes is not a length "
                      "between 0 and " + brtl::short_number(kMaxInstrumentLength));
      d.Cgap = v[0];
      d.Agap = v[1];
    } else if (key == "GN_CENTRE" || key == "GAMMA_NU_CENTRE") {
      if (!reals(rest, 2, v)) return fail(", reading Gamma and Nu of detector centre");
      d.Gamma_C = v[0];
      d.Nu_C = v[1];
    } else if (key == "ROT_ORDER") d.Rot_Order = text;
    else if (key == "TILT_ANGLES") {
      if (!reals(rest, 3, v)) return fail(", reading the Tilt Angles");
      for (int i = 0; i < 3; ++i) {
        d.Tilt_Angl[static_cast<std::size_t>(i)] = v[i];
        if (std::fabs(v[i]) > 0.0001f) d.Tilted = true;
      }
    } else if (key == "RESOL") {
      if (!reals(rest, 1, v)) return fail(", reading the resolution d_min value");
      d.D_Min = v[0];
    } else if (key == "GAM+_LIMITS") {
      if (!reals(rest, 2, v)) return fail(", reading the Gamma(positive) limits");
      d.Gamp_Limits = {v[0], v[1]};
      gam = true;
    } else if (key == "GAM-_LIMITS") {
      if (!reals(rest, 2, v)) return fail(", reading the Gamma(negative) limits");
      d.Gamn_Limits = {v[0], v[1]};
      gam = true;
    } else if (key == "NU_LIMITS") {
      if (!reals(rest, 2, v)) return fail(", reading the Nu limits");
      d.Nu_Limits = {v[0], v[1]};
      nu = true;
    } else if (key == "X_LIMITS") {
      if (!reals(rest, 2, v)) return fail(", reading the X limits");
      d.X_Limits = {v[0], v[1]};
      xl = true;
    } else if (key == "Z_LIMITS") {
      if (!reals(rest, 2, v)) return fail(", reading the Z limits");
      d.Z_Limits = {v[0], v[1]};
      zl = true;
    } else if (key == "UBMAT") {
      for (int i = 0; i < 3; ++i)
        if (!row(r, 3, ub[static_cast<std::size_t>(i)].data())) return fail(", reading the UB-matrix");
      ub_present = true;
    } else if (key == "SETTING") {
      if (!reals(rest, 9, v)) return fail(", reading the setting vectors");
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) d.Setting[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = v[3 * j + i];
      setting_present = true;
    } else if (key == "NUM_ANG" || key == "NUM_DISP") {
      auto w = words(rest);
      int n = 0;
      if (w.empty() || !to_int(w[0], n)) continue;  // unreadable: ignored
      if (key == "NUM_ANG") {
        if (n > 15) return fail(", more than 15 angular motors");
        d.Num_Ang = n;
      } else {
        if (n > 10) return fail(", more than 10 displacement motors");
        d.Num_Disp = n;
      }
    } else if (key == "ANG_LIMITS") {
      if (d.Num_Ang == 0) return fail(", Number of angular motors missing!");
      for (int m = 0; m < d.Num_Ang; ++m) {
        std::string nm;
        if (!row(r, 4, v, 1, &nm)) return fail(", reading the angular names, limits, offsets and velocities");
        const std::size_t k = static_cast<std::size_t>(m);
        d.Ang_Names[k] = nm;
        d.Ang_Limits[k] = {v[0], v[1]};
        d.Ang_Offsets[k] = v[2];
        d.Ang_Velocity[k] = v[3];
      }
    } else if (key == "DISP_LIMITS") {
      if (d.Num_Disp == 0) return fail(", Number of displacement motors missing!");
      for (int m = 0; m < d.Num_Disp; ++m) {
        std::string nm;
        if (!row(r, 3, v, 1, &nm)) return fail(", reading the displacement limits");
        const std::size_t k = static_cast<std::size_t>(m);
        d.Disp_Names[k] = nm;
        d.Disp_Limits[k] = {v[0], v[1]};
        d.Disp_Offsets[k] = v[2];
      }
    } else if (key == "DET_OFF" || key == "DISP_CENTRE") {
      if (!reals(rest, 3, v)) return fail(", reading the detector offsets");
      d.Det_Offsets = {v[0], v[1], v[2]};
    } else if (key == "RANGE_TIME") {
      if (d.Num_Ang <= 0) return fail(", the number of angular motors is needed before giving range_time values");
      d.Range_Time_Set = false;
      d.Range_Time.assign(static_cast<std::size_t>(2 * 10 * d.Num_Ang), 0.0f);
      for (int m = 0; m < d.Num_Ang; ++m) {
        std::string h;
        do {
          if (!r.next(h)) return fail(", reading section of pairs range - time");
        } while (is_comment(h));
        std::string ht(brtl::trim(h));
        auto w = words(ht.substr(std::min(ht.size(), ht.find(' ') == std::string::npos ? ht.size() : ht.find(' '))));
        int n = 0;
        if (w.empty() || !to_int(w[0], n)) return fail(", reading name of motor and number of pairs range - time");
        if (n > 10) return fail(", more than 10 pairs range - time for motor: " + std::string(brtl::trim_right(h)));
        for (int p = 0; p < n; ++p) {
          if (!row(r, 2, v)) return fail(", reading pairs range - time for motor: " + std::string(brtl::trim_right(h)));
          d.Range_Time[static_cast<std::size_t>(0 + 2 * p + 20 * m)] = v[0];
          d.Range_Time[static_cast<std::size_t>(1 + 2 * p + 20 * m)] = v[1];
        }
      }
      d.Range_Time_Set = true;
    } else if (key == "ALPHA_FILE") {
      const std::string af = text;
      if (!units::file_exists(af)) {
        units::close(r.lun);
        return set_instrm_error("Error the alpha file: " + af + ", does not exist!");
      }
      Reader ar;
      BRTL_String_Utilities::get_logunit(ar.lun);
      if (ar.lun < 0 || units::open(ar.lun, af, spec) != units::io_ok) {
        units::close(r.lun);
        return set_instrm_error("Error opening the file: " + af);
      }
      bool ok = read_table(ar, af, ", reading the efficiency of 2D-detector");
      units::close(ar.lun);
      if (!ok) {
        units::close(r.lun);
        return;
      }
      d.Alpha_File = af;
    } else if (key == "DET_ALPHAS") {
      const int key_line = r.line_no;
      if (!read_table(r, name, ", reading the efficiency of 2D-detector")) {
        // Without a DIM line before it the table is taken as 32 x 32: a
        // table of another size fails for want of that line.
        if (!size_given) {
          r.line_no = key_line;
          return fail(": DET_ALPHAS without a DIM_XY, DIM_XZ or DIM_XZP line before it (the detector's size)");
        }
        units::close(r.lun);
        return;
      }
    } else if (key == "RESOLUTION_SURFACE") {
      auto w = words(rest);
      int nr = 0, nc = 0;
      if (w.size() < 2 || !to_int(w[0], nr) || !to_int(w[1], nc) || nr < 0 || nc < 0)
        return fail(", reading the dimension of resolution surface of the 2D-detector");
      if (!table(r, nr, nc, d.Resol_Surface)) return fail(", reading the resolution surface of 2D-detector");
      d.Res_Nrow = nr;
      d.Res_Ncol = nc;
      d.Resol_Set = true;
    }
  }
  d.Limits_Set = gam && nu && xl && zl;
  units::close(r.lun);
  if (ub_present) Set_Orientation_UB(orient_wave.value_or(d.Wave), ub, setting_present ? &d.Setting : nullptr);
  Current_Instrm_Set = true;
}

}  // namespace BRTL_QNL_Instrm_Data
