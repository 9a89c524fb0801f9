// The keywords of structure factors and simulated patterns: GEN_HKL and
// its spellings, the pattern keywords (PDP, PATTERN, PAT and their "&" and
// Cu forms), LIST_HKL_FC_MAX and its spellings, SHIFT_2TH and its
// spellings; SF_HKL (read by the structure keywords) runs here.
#include <algorithm>
#include <string>
#include <string_view>

#include "brtl_format.h"
#include "brtl_bounds.h"
#include "brtl_text.h"
#include "tessor_command_state.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "tessor_parser.h"
#include "tessor_sfcalc.h"
#include "tessor_state.h"

namespace tessor {

namespace {

bool is_gen_hkl(std::string_view k) { return one_of(k, {"GEN_HKL", "GENERATE_HKL", "GENERATE_HKL_LIST"}); }
// At most this many reflections are listed by count.
constexpr double max_listed = 1.0e8;

bool is_fc_max(std::string_view k) {
  return one_of(k, {"LIST_HKL_FC_MAX", "HKL_FC_MAX", "FC_MAX", "FCMAX", "MAX_FC", "MAXFC"});
}
bool is_shift(std::string_view k) { return one_of(k, {"SHIFT_2TH", "SHIFT_2THETA", "2TH_SHIFT", "2THETA_SHIFT"}); }
// The pattern keywords: 0 for none, 1 for the plain forms, 2 for the Cu forms.
int pattern_form(std::string_view k) {
  if (!k.empty() && k[0] == '&') k.remove_prefix(1);
  if (one_of(k, {"PDP", "PATTERN", "PAT"})) return 1;
  if (one_of(k, {"PDP_CU", "PATTERN_CU"})) return 2;
  return 0;
}
bool begins(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

void set_kind(int kind) {
  HKL_RANGE_KIND.fill(false);
  if (kind >= 0) HKL_RANGE_KIND[static_cast<std::size_t>(kind)] = true;
}

bool read_real(std::string_view text, float& v) { return read_free_real(brtl::trim(text), v); }

// The size and strain arguments of GEN_HKL: SIZE= and STRAIN= give the
// particle size and the microstrain, SIZE_Y= and STRAIN_U= the Lorentzian
// and Gaussian parameters instead.  Each lies within what the headers of
// the pattern files hold: a size of 1 to 99999 A (F8.2), a strain of at most
// 0.5 (written as 10000 times the strain in F8.3), Y and U of at most 99 (F8.5);
// the strain and U are not negative (U gives a width by its square root).
struct Broadening {
  std::string_view prefix;
  float* value;
  bool* known;
  bool* by_parameter;
  bool parameter;
  double lo, hi;
};
const Broadening* broadening_of(std::string_view a) {
  static const Broadening rows[] = {
      {"SIZE_Y=", &PAT_SIZE_Y, &PAT_SIZE_KNOWN, &PAT_SIZE_Y_KNOWN, true, 0.0, 99.0},
      {"SIZE=", &PAT_SIZE, &PAT_SIZE_KNOWN, &PAT_SIZE_Y_KNOWN, false, 1.0, 99999.0},
      {"STRAIN_U=", &PAT_STRAIN_U, &PAT_STRAIN_KNOWN, &PAT_STRAIN_U_KNOWN, true, 0.0, 99.0},
      {"STRAIN=", &PAT_STRAIN, &PAT_STRAIN_KNOWN, &PAT_STRAIN_U_KNOWN, false, 0.0, 0.5},
  };
  for (const Broadening& b : rows)
    if (begins(a, b.prefix)) return &b;
  return nullptr;
}

// The kind of range a GEN_HKL line names by its first word; -1 for none.
int range_kind_of(std::string_view first) {
  if (begins(first, "2TH")) return RANGE_2THETA;
  if (begins(first, "TH")) return RANGE_THETA;
  if (begins(first, "STL")) return RANGE_STL;
  if (begins(first, "D")) return RANGE_D;
  if (begins(first, "Q")) return RANGE_Q;
  return -1;
}

// The largest limit of each kind of range: sin(theta)/lambda within the
// bound of any data set, d within the longest cell edge, theta and 2theta
// within their half and whole turn.
double range_bound(int kind) {
  constexpr double stl = brtl::bounds::max_stl;
  switch (kind) {
    case RANGE_2THETA: return 180.0;
    case RANGE_THETA: return 90.0;
    case RANGE_STL: return stl;
    case RANGE_D: return brtl::bounds::max_cell_edge;
    case RANGE_Q: return 4.0 * 3.14159265358979323846 * stl;
    default: return brtl::bounds::max_cell_edge;
  }
}

// True when the limits and the size and strain values of a GEN_HKL line are
// numbers and the limits lie within the bound of their kind; otherwise the
// read-error line or the range message is written.
bool gen_hkl_values_readable(const std::string& line) {
  float v = 0.0f;
  bool ok = true;
  const std::size_t eq = line.find('=');
  const std::size_t mx = line.rfind("MAX=");
  const std::string first = nb_arg > 0 ? std::string(brtl::trim(arg_string[0])) : std::string();
  int kind = range_kind_of(first);
  if (kind < 0)
    for (int k = 0; k < static_cast<int>(HKL_RANGE_KIND.size()); ++k)
      if (HKL_RANGE_KIND[static_cast<std::size_t>(k)]) kind = k;
  auto limit_ok = [&](std::size_t from) {
    std::string text(brtl::trim(std::string_view(line).substr(from)));
    text = text.substr(0, text.find(' '));
    if (!read_real(text, v)) return false;
    if (!KEYWORD_VALUE_IN_RANGE(v, 0.0, range_bound(kind), "GEN_HKL", text)) {
      ok = false;
      return true;  // read, and refused with its message
    }
    return true;
  };
  if (eq != std::string::npos && !limit_ok(eq + 1)) {
    WRITE_READ_ERROR_LINE("GEN_HKL");
    return false;
  }
  const float low = v;
  if (ok && mx != std::string::npos && !limit_ok(mx + 4)) {
    WRITE_READ_ERROR_LINE("GEN_HKL");
    return false;
  }
  if (!ok) return false;
  // An upper limit below the lower one holds no reflection: the line was
  // taken and its list and pattern silently not written.  The upper limit
  // lies within the lower one and the bound of its kind.
  if (eq != std::string::npos && mx != std::string::npos && eq + 1 != mx + 4 && v < low) {
    std::string text(brtl::trim(std::string_view(line).substr(mx + 4)));
    return KEYWORD_VALUE_IN_RANGE(v, low, range_bound(kind), "GEN_HKL", text.substr(0, text.find(' ')));
  }
  for (int i = 1; ok && i < nb_arg && i < static_cast<int>(arg_string.size()); ++i) {
    const std::string a(brtl::trim(arg_string[static_cast<std::size_t>(i)]));
    if (const Broadening* b = broadening_of(a)) {
      ok = read_real(a.substr(b->prefix.size()), v);
      if (!ok) {
        WRITE_READ_ERROR_LINE("GEN_HKL");
      } else if (!KEYWORD_VALUE_IN_RANGE(v, b->lo, b->hi, "GEN_HKL", a)) {
        ok = false;
      }
    }
  }
  return ok;
}

// The options of a GEN_HKL line.  A line with a value that is not a number
// stores nothing; a first argument that names no kind keeps the kind of the
// line before (the run refuses the request when there is none).
void parse_gen_hkl() {
  const std::string line(brtl::trim(arg_line));
  if (!gen_hkl_values_readable(line)) return;
  HKL_OUT = HKL_OUT_SORTED = HKL_PAT = HKL_PDPF = HKL_PM2K = false;
  HKL_OUT_NUMBER = 0;
  HKL_PDPF = create_PAT_PDPF;
  const std::string first = nb_arg > 0 ? std::string(brtl::trim(arg_string[0])) : std::string();
  const int kind = range_kind_of(first);
  if (kind >= 0) set_kind(kind);
  GEN_HKL_REQUESTED = true;
  if (std::find(HKL_RANGE_KIND.begin(), HKL_RANGE_KIND.end(), true) == HKL_RANGE_KIND.end())
    return;  // refused by the run, with its message
  const std::size_t eq = line.find('=');
  const std::size_t mx = line.rfind("MAX=");
  if (eq != std::string::npos) read_real(std::string_view(line).substr(eq + 1), HKL_RANGE_MIN);
  if (mx != std::string::npos) read_real(std::string_view(line).substr(mx + 4), HKL_RANGE_MAX);
  for (int i = 1; i < nb_arg && i < static_cast<int>(arg_string.size()); ++i) {
    const std::string a(brtl::trim(arg_string[static_cast<std::size_t>(i)]));
    float v = 0.0f;
    if (const Broadening* b = broadening_of(a)) {
      if (read_real(a.substr(b->prefix.size()), v)) {
        *b->value = v;
        *b->known = true;
        *b->by_parameter = b->parameter;
      }
    } else if (a.find('=') != std::string::npos) {
      continue;  // a limit
    } else if (begins(a, "OUT") || begins(a, "MAX")) {
      HKL_OUT = true;
      const std::size_t u = a.find('_');
      if (u != std::string::npos) {
        const std::string n = a.substr(u + 1);
        if (n == "ALL") {
          HKL_OUT_SORTED = true;
          HKL_OUT_NUMBER = -999;
        } else if (read_real(n, v) && KEYWORD_VALUE_IN_RANGE(v, 0.0, max_listed, "GEN_HKL", n) &&
                   KEYWORD_WHOLE_NUMBER(v, "GEN_HKL", n)) {
          HKL_OUT_SORTED = true;
          HKL_OUT_NUMBER = static_cast<int>(v);
        }
      }
    } else if (begins(a, "PAT") || begins(a, "PROF") || begins(a, "PRF")) {
      HKL_PAT = true;
      if (a.find("_NOPLOT") != std::string::npos || a.find("_NO_PLOT") != std::string::npos)
        PLOT_PRF = false;
      else if (a.find("_PLOT") != std::string::npos)
        PLOT_PRF = true;
      if (a.find("_PDPF") != std::string::npos) HKL_PDPF = true;
    } else if (a == "PM2K") {
      HKL_PM2K = true;
    }
  }
}

void parse_fc_max() {
  HKL_OUT_NUMBER = 10;
  float v = 0.0f;
  // The number of reflections listed.
  if (nb_arg > 0 && read_real(arg_string[0], v)) {
    if (!KEYWORD_VALUE_IN_RANGE(v, 0.0, max_listed, "FC_MAX", brtl::trim(arg_string[0])) ||
        !KEYWORD_WHOLE_NUMBER(v, "FC_MAX", brtl::trim(arg_string[0])))
      return;
    HKL_OUT_NUMBER = static_cast<int>(v);
  }
  set_kind(RANGE_THETA);
  HKL_RANGE_MIN = 0.0f;
  HKL_RANGE_MAX = 15.0f;
  FC_MAX_REQUESTED = true;
}

void parse_pattern() {
  const bool n = brtl::lower(brtl::trim(BEAM_TYPE.view())) == "neutrons";
  set_kind(RANGE_2THETA);
  HKL_RANGE_MIN = n ? N_pattern_xmin : X_pattern_xmin;
  HKL_RANGE_MAX = n ? N_pattern_xmax : X_pattern_xmax;
  HKL_OUT_SORTED = HKL_PM2K = false;
  HKL_OUT = HKL_PAT = true;
  HKL_PDPF = create_PAT_PDPF;
  GEN_HKL_REQUESTED = true;
}

// SHIFT_2TH: the zero shift of 2theta, then the cos(theta) and sin(theta)
// coefficients (missing ones 0).  A value that cannot be read stores nothing.
void parse_shift() {
  if (nb_arg == 0) {
    CHECK_ARG_NB("0", "SHIFT_2TH");
    return;
  }
  float v[3] = {0.0f, 0.0f, 0.0f};
  for (int i = 0; i < nb_arg && i < 3; ++i)
    if (!read_real(arg_string[static_cast<std::size_t>(i)], v[i])) {
      WRITE_READ_ERROR_LINE("SHIFT_2TH");
      return;
    }
  TWO_THETA_SHIFT = {v[0], v[1], v[2]};
  WRITE_INFO("");
  WRITE_INFO("  > Shift 2theta (deg):" + brtl::fmt::edit_f(v[0], 10, 5));
  WRITE_INFO("     . cosTheta shift :" + brtl::fmt::edit_f(v[1], 10, 5));
  WRITE_INFO("     . sinTheta shift :" + brtl::fmt::edit_f(v[2], 10, 5));
}

}  // namespace

bool IDENTIFICATION_SFCALC_KEYWORDS(std::string_view k) {
  if (is_gen_hkl(k)) {
    parse_gen_hkl();
  } else if (is_fc_max(k)) {
    parse_fc_max();
  } else if (is_shift(k)) {
    parse_shift();
  } else if (pattern_form(k) != 0) {
    if (k[0] == '&' || EXPERT_MODE) parse_pattern();
  } else {
    return false;
  }
  return true;
}

bool RUN_SFCALC_KEYWORD(std::string_view k) {
  if (k == "SF_HKL" || k == "SFAC_HKL") {
    if (SF_HKL_COUNT > 0 && CELL_KNOWN && SPGR_KNOWN) CALCUL_SFAC_HKL();
    return true;
  }
  if (is_gen_hkl(k)) {
    if (GEN_HKL_REQUESTED) GENERATE_HKL();
    GEN_HKL_REQUESTED = false;
    return true;
  }
  if (const int form = pattern_form(k); form != 0) {
    if (!GEN_HKL_REQUESTED) return true;
    GEN_HKL_REQUESTED = false;
    const float wave = WAVELENGTH;
    const bool known = WAVE_KNOWN;
    const bool cu = form == 2 && PDP_CU;
    if (cu) {
      WAVELENGTH = XRAY_ANODE[3].Ka1 > 0.0f ? XRAY_ANODE[3].Ka1 : 1.54059f;  // Cu K-alpha1
      WAVE_KNOWN = true;
    }
    GENERATE_HKL();
    if (cu) {
      WAVELENGTH = wave;
      WAVE_KNOWN = known;
    }
    return true;
  }
  if (is_fc_max(k)) {
    if (FC_MAX_REQUESTED) OUTPUT_FC_MAX();
    FC_MAX_REQUESTED = false;
    return true;
  }
  return is_shift(k);
}

}  // namespace tessor
