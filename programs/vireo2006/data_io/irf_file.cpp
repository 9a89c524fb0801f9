#include "data_io/irf_file.h"

#include <span>
#include <string_view>
#include <vector>

#include "BRTL_IO_Messages.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_units.h"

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

void read_geom(std::string_view line, IRF_INFO_TYPE& r) {
  brtl::FString<4> w;
  if (fmt::read_list(from_column(line, 5), {w}) != fmt::read_ok) return;
  const std::string word = brtl::upper(brtl::adjustl(w.view()));
  if (word == "BRAG") r.geometry = 1;
  else if (word == "DEBY") r.geometry = 2;
  else if (word == "SYNC") r.geometry = 3;
  else if (word.compare(0, 3, "DSP") == 0) r.geometry = 4;
  else if (word == "TRMB") r.geometry = 5;
  else if (word == "TRMF") r.geometry = 6;
  const std::size_t col = r.geometry == 4 ? 10 : 11;
  if (r.geometry >= 3 && r.geometry <= 5) read_reals(line, col, std::span<float>(&r.geometry_param, 1));
  r.flags[irf_geom] = 1;
}

void set_if(bool ok, IRF_INFO_TYPE& r, IrfFlag f) {
  if (ok) r.flags[f] = 1;
}

// A line of numbers; returns true when it had no room in the record.
bool read_table_line(std::string_view line, IRF_INFO_TYPE& r, int& n3) {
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
        r.asym = {v[3], v[4]};
        r.flags[irf_asym] = 1;
      }
      [[fallthrough]];
    case 3:
      if (n3 >= irf_table3_rows) return true;
      r.table3[static_cast<std::size_t>(n3++)] = {v[0], v[1], v[2]};
      return false;
    case 6:
      if (r.table6_count >= irf_table6_rows) return true;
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
  bool overflow_told = false;
  for (std::size_t li = 1; li < lines.size(); ++li) {
    const std::string line = brtl::adjustl(lines[li]);
    if (brtl::trim(line).empty() || line[0] == '!' || line[0] == '#') continue;
    std::string key = line.substr(0, std::min<std::size_t>(5, line.size()));
    if (const auto b = key.find(' '); b != std::string::npos) key.resize(b);
    key = brtl::upper(key);
    if (key == "JOBT") {
      read_jobt(line, r);
    } else if (key == "PROF") {
      std::string_view rest = from_column(line, 5);
      std::array<float, 3> p{};
      int code = 0;
      const bool ok = fmt::read_list(rest, {code, std::span<float>(p)}) == fmt::read_ok;
      r.profile_code = code;
      r.profile_params = p;
      set_if(ok, r, irf_prof);
    } else if (key == "THRG") {
      set_if(read_reals(line, 5, r.x_range), r, irf_thrg);
    } else if (key == "WAVE") {
      set_if(read_reals(line, 5, r.wave), r, irf_wave);
    } else if (key == "GEOM") {
      read_geom(line, r);
    } else if (key == "CTHM") {
      set_if(read_reals(line, 5, std::span<float>(&r.cthm, 1)), r, irf_cthm);
    } else if (key == "RKK") {
      set_if(read_reals(line, 4, std::span<float>(&r.rkk, 1)), r, irf_rkk);
    } else if (key == "ASYM") {
      set_if(read_reals(line, 5, r.asym), r, irf_asym);
    } else if (key == "D2TOF") {
      set_if(read_reals(line, 6, std::span<float>(r.d2tof.data(), r.ireso == 6 ? 2 : 1)), r, irf_d2tof);
    } else if (key == "TWOTH") {
      set_if(read_reals(line, 6, std::span<float>(&r.twoth, 1)), r, irf_twoth);
    } else if (key == "TOFRG") {
      set_if(read_reals(line, 6, r.x_range), r, irf_tofrg);
    } else if (key == "D2TOT") {
      set_if(read_reals(line, 6, r.d2tot), r, irf_d2tot);
    } else if (key == "SIGMA") {
      set_if(read_reals(line, 6, r.sigma_coeffs), r, irf_sigma);
    } else if (key == "GAMMA") {
      set_if(read_reals(line, 6, r.gamma_coeffs), r, irf_gamma);
    } else if (key == "ALFBE") {
      set_if(read_reals(line, 6, r.alfbe), r, irf_alfbe);
    } else if (key == "ALFBT") {
      set_if(read_reals(line, 6, r.alfbt), r, irf_alfbt);
    } else if (read_table_line(line, r, n3) && !overflow_told) {
      overflow_told = true;
      BRTL_IO_Messages::Show_Warning_Message("Table line with no room in the resolution record ignored: " + file +
                                             ", line " + std::to_string(li + 1));
    }
  }
  irf_info = r;
}

}  // namespace vireo2006
