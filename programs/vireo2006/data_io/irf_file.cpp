#include "data_io/irf_file.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>
#include <vector>

#include "BRTL_IO_Messages.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_units.h"
#include "calculations/fit_job.h"

namespace vireo2006 {
namespace {

namespace fmt = brtl::fmt;

std::string_view from_column(std::string_view line, std::size_t col) {
  return col - 1 < line.size() ? line.substr(col - 1) : std::string_view();
}

// Free-format read of the first values.size() reals from column `col`.
bool read_reals(std::string_view line, std::size_t col, std::span<float> values) {
  std::vector<fmt::In> items;
  for (float& v : values) items.emplace_back(v);
  return fmt::read_list(from_column(line, col), items) == fmt::read_ok;
}

// What is wrong with values read, empty when they may be used: each is a
// finite number, and those the fitting dialogs take lie within the bounds
// of the job they go into.
std::string finite_fault(std::span<const float> v) {
  for (const float x : v)
    if (!std::isfinite(x)) return "the value " + brtl::short_number(x) + " is not a finite number";
  return {};
}
std::string range_fault(const char* what, float x, double lo, double hi) {
  if (brtl::bounds::within(x, lo, hi)) return {};
  return std::string(what) + " " + brtl::short_number(x) + " is not between " + brtl::short_number(lo) + " and " +
         brtl::short_number(hi);
}
template <class... F>
std::string first_fault(const F&... faults) {
  std::string f;
  ((f = f.empty() ? faults : f), ...);
  return f;
}

using Check = std::string (*)(std::span<const float>);
std::string no_bound(std::span<const float>) { return {}; }
std::string wave_fault(std::span<const float> v) {
  return first_fault(brtl::bounds::wavelength_fault(v[0]), brtl::bounds::wavelength_fault(v[1]),
                     range_fault("the Ka2/Ka1 ratio", v[2], 0.0, max_ka_ratio));
}
std::string asym_fault(std::span<const float> v) {
  return first_fault(range_fault("S_L", v[0], -max_fit_asymmetry, max_fit_asymmetry),
                     range_fault("D_L", v[1], -max_fit_asymmetry, max_fit_asymmetry));
}
std::string d2tof_fault(std::span<const float> v) {
  return range_fault("the d-to-TOF coefficient", v[0], 0.0, max_d2tof);
}
std::string sigma_fault(std::span<const float> v) {
  const double b = tof_fit_bounds.width;
  return first_fault(range_fault("sig-2", v[0], -b, b), range_fault("sig-1", v[1], -b, b),
                     range_fault("sig-0", v[2], -b, b));
}
// ALFBE and ALFBT: the second number is taken as beta, the third as alpha.
std::string alpha_beta_fault(std::span<const float> v) {
  const double b = tof_fit_bounds.decay;
  return first_fault(range_fault("beta", v[1], -b, b), range_fault("alpha", v[2], -b, b));
}
// A six-number table line: U, V, W, X, Eta0, Z.
std::string table6_fault(std::span<const float> v) {
  const double b = cw_fit_bounds.width;
  return first_fault(range_fault("U", v[0], -b, b), range_fault("V", v[1], -b, b), range_fault("W", v[2], -b, b),
                     range_fault("X", v[3], -max_fit_mixing, max_fit_mixing),
                     range_fault("Eta0", v[4], -max_fit_mixing, max_fit_mixing), range_fault("Z", v[5], -b, b));
}

// The reals of a keyword line from column `col` into `target`.  A line that
// does not read keeps what it read and gives false; one that reads with a
// value that is not finite or breaks `check` leaves `target` as it was and
// gives false with the fault.
bool read_checked(std::string_view line, std::size_t col, std::span<float> target, Check check, std::string& fault) {
  std::array<float, 4> v{};
  const std::span<float> s(v.data(), target.size());
  std::copy(target.begin(), target.end(), s.begin());
  if (!read_reals(line, col, s)) {
    std::copy(s.begin(), s.end(), target.begin());
    return false;
  }
  fault = first_fault(finite_fault(s), check(s));
  if (!fault.empty()) return false;
  std::copy(s.begin(), s.end(), target.begin());
  return true;
}

int job_type_of(const std::string& word) {
  const std::string w = brtl::upper(brtl::pad(word.substr(0, std::min<std::size_t>(4, word.size())), 4));
  if (w.compare(0, 3, "XR ") == 0) return 1;
  if (w.compare(0, 3, "XRC") == 0) return 2;
  if (w == "NEUT") return 3;
  if (w == "NEUC") return 4;
  if (w == "TOF ") return 5;
  if (w == "TOFC") return 6;
  return 0;
}

void read_jobt(std::string_view line, IRF_INFO_TYPE& r) {
  std::string rest(from_column(line, 5));
  std::string word;
  BRTL_String_Utilities::cutst(rest, nullptr, &word);
  if (!brtl::trim(rest).empty()) {
    brtl::FString<4> w2;
    if (fmt::read_list(rest, {w2}) == fmt::read_ok) word = std::string(w2.view());
  }
  if (const int k = job_type_of(word); k != 0) r.job_type = k;
  if (r.job_type != 0) r.flags[irf_jobt] = 1;
}

// A GEOM line whose number is not finite is refused whole (its fault).
void read_geom(std::string_view line, IRF_INFO_TYPE& r, std::string& fault) {
  brtl::FString<4> w;
  if (fmt::read_list(from_column(line, 5), {w}) != fmt::read_ok) return;
  const std::string word = brtl::upper(brtl::adjustl(w.view()));
  int geometry = r.geometry;
  if (word == "BRAG") geometry = 1;
  else if (word == "DEBY") geometry = 2;
  else if (word == "SYNC") geometry = 3;
  else if (word.compare(0, 3, "DSP") == 0) geometry = 4;
  else if (word == "TRMB") geometry = 5;
  else if (word == "TRMF") geometry = 6;
  const std::size_t col = geometry == 4 ? 10 : 11;
  float param = r.geometry_param;
  if (geometry >= 3 && geometry <= 5) read_reals(line, col, std::span<float>(&param, 1));
  fault = finite_fault(std::span<const float>(&param, 1));
  if (!fault.empty()) return;
  r.geometry = geometry;
  r.geometry_param = param;
  r.flags[irf_geom] = 1;
}

void set_if(bool ok, IRF_INFO_TYPE& r, IrfFlag f) {
  if (ok) r.flags[f] = 1;
}

// A line of numbers; returns true when it had no room in the record.  A
// six-number line whose values break their bounds is not stored, nor the
// asymmetry of a five-number line (its row is): `fault` says why.
bool read_table_line(std::string_view line, IRF_INFO_TYPE& r, int& n3, std::string& fault) {
  std::array<float, 7> v{};
  std::array<int, 7> iv{};
  int n = 0;
  BRTL_String_Utilities::GETNUM(line, v, iv, n);
  if (BRTL_String_Utilities::err_string) return false;
  switch (n) {
    case 1:
      r.num_points = iv[0];
      return false;
    case 5:
      if (r.ireso == 0) {
        r.ireso = 8;
        fault = asym_fault(std::span<const float>(v.data() + 3, 2));
        if (fault.empty()) {
          r.asym = {v[3], v[4]};
          r.flags[irf_asym] = 1;
        }
      }
      [[fallthrough]];
    case 3:
      if (n3 >= irf_table3_rows) return true;
      r.table3[static_cast<std::size_t>(n3++)] = {v[0], v[1], v[2]};
      return false;
    case 6:
      if (r.table6_count >= irf_table6_rows) return true;
      fault = table6_fault(std::span<const float>(v.data(), 6));
      if (!fault.empty()) return false;
      std::copy(v.begin(), v.begin() + 6, r.table6[static_cast<std::size_t>(r.table6_count++)].begin());
      r.flags[irf_table6] = 1;
      return false;
    default:
      return false;
  }
}

}  // namespace

void Read_Irf_File(const std::string& name, bool& error) {
  IRF_INFO_TYPE r;
  irf_info = r;
  error = false;
  const std::string file = name.find('.') != std::string::npos ? name : name + ".irf";
  std::error_code ec;
  std::optional<std::string> text;
  std::string fault;
  if (std::filesystem::is_regular_file(file, ec)) text = brtl::units::read_text_file(file, 0, &fault);
  if (!text) {
    BRTL_IO_Messages::Show_Error_Message(fault.empty() ? "Error when openning the IRF File: " + file : fault);
    error = true;
    return;
  }
  const std::vector<std::string> lines = brtl::text_lines(*text, 150);
  if (lines.empty()) {
    BRTL_IO_Messages::Show_Error_Message("Error reading IRF File: " + file);
    error = true;
    return;
  }
  r.title = brtl::adjustl(lines[0]);
  if (const auto at = lines[0].find("ireso"); at != std::string::npos) {
    std::string rest = lines[0].substr(at);
    BRTL_String_Utilities::cutst(rest);
    std::array<float, 4> v{};
    std::array<int, 4> iv{};
    int n = 0;
    BRTL_String_Utilities::GETNUM(rest, v, iv, n);
    if (!BRTL_String_Utilities::err_string && n == 1) r.ireso = iv[0];
  }

  int n3 = 0;
  bool overflow_told = false, table_fault_told = false, tab_told = false;
  for (std::size_t li = 1; li < lines.size(); ++li) {
    const std::string line = brtl::adjustl(lines[li]);
    if (brtl::trim(line).empty() || line[0] == '!' || line[0] == '#') continue;
    std::string key = line.substr(0, std::min<std::size_t>(5, line.size()));
    if (const auto b = key.find(' '); b != std::string::npos) key.resize(b);
    key = brtl::upper(key);
    const std::string at = file + ", line " + std::to_string(li + 1);
    // A tab is no blank here: "WAVE<TAB>1.54" is no keyword and a table
    // line with one reads no number, so such a line was dropped without a
    // word.  It is still ignored, with one box for the file's first.
    if (const std::string_view w = brtl::bounds::word_with_tab(line); !w.empty()) {
      if (!tab_told) {
        tab_told = true;
        BRTL_IO_Messages::Show_Error_Message("Line ignored: " + at + ": " + brtl::bounds::tab_in_word(w));
      }
      continue;
    }
    std::string fault;
    // The reals of a keyword line from column `col`, bounded by `check`.
    auto reals = [&](std::size_t col, std::span<float> target, IrfFlag f, Check check = no_bound) {
      set_if(read_checked(line, col, target, check, fault), r, f);
    };
    if (key == "JOBT") {
      read_jobt(line, r);
    } else if (key == "PROF") {
      std::string_view rest = from_column(line, 5);
      std::array<float, 3> p{};
      int code = 0;
      const bool ok = fmt::read_list(rest, {code, std::span<float>(p)}) == fmt::read_ok;
      if (ok) fault = finite_fault(p);
      if (fault.empty()) {
        r.profile_code = code;
        r.profile_params = p;
        set_if(ok, r, irf_prof);
      }
    } else if (key == "THRG") {
      reals(5, r.x_range, irf_thrg);
    } else if (key == "WAVE") {
      reals(5, r.wave, irf_wave, wave_fault);
    } else if (key == "GEOM") {
      read_geom(line, r, fault);
    } else if (key == "CTHM") {
      reals(5, std::span<float>(&r.cthm, 1), irf_cthm);
    } else if (key == "RKK") {
      reals(4, std::span<float>(&r.rkk, 1), irf_rkk);
    } else if (key == "ASYM") {
      reals(5, r.asym, irf_asym, asym_fault);
    } else if (key == "D2TOF") {
      reals(6, std::span<float>(r.d2tof.data(), r.ireso == 6 ? 2 : 1), irf_d2tof, d2tof_fault);
    } else if (key == "TWOTH") {
      reals(6, std::span<float>(&r.twoth, 1), irf_twoth);
    } else if (key == "TOFRG") {
      reals(6, r.x_range, irf_tofrg);
    } else if (key == "D2TOT") {
      reals(6, r.d2tot, irf_d2tot);
    } else if (key == "SIGMA") {
      reals(6, r.sigma_coeffs, irf_sigma, sigma_fault);
    } else if (key == "GAMMA") {
      reals(6, r.gamma_coeffs, irf_gamma);
    } else if (key == "ALFBE") {
      reals(6, r.alfbe, irf_alfbe, alpha_beta_fault);
    } else if (key == "ALFBT") {
      reals(6, r.alfbt, irf_alfbt, alpha_beta_fault);
    } else {
      if (read_table_line(line, r, n3, fault) && !overflow_told) {
        overflow_told = true;
        BRTL_IO_Messages::Show_Warning_Message("Table line with no room in the resolution record ignored: " + at);
      }
      // One box for the table lines refused, as for those without room.
      if (!fault.empty() && !table_fault_told) {
        table_fault_told = true;
        BRTL_IO_Messages::Show_Error_Message("Values of a table line ignored: " + at + ": " + fault);
      }
      continue;
    }
    if (!fault.empty()) BRTL_IO_Messages::Show_Error_Message(key + " line ignored: " + at + ": " + fault);
  }
  irf_info = r;
}

}  // namespace vireo2006
