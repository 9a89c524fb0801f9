/*
 * Turns a range of QBF text lines into one job record in two passes: the first notes where the
 * keyword lines stand and sizes the arrays, the second reads patterns, phases and commands from
 * the noted lines. Each recognised pattern kind has its own limits and defaults but ends with the
 * same three ranges: sin(theta)/lambda (stl), Q and d. Q is set together with stl, and stl and d
 * are tied by d = 1/(2 stl). The free-format checker builds the format that the numbers are then
 * read with, so it must run before the read.
 */
#include "BRTL_IO_Formats_job.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "BRTL_Math_General_core.h"
#include "BRTL_String_Utilities_findfmt.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_format.h"

namespace BRTL_IO_Formats {

namespace SU = BRTL_String_Utilities;

namespace {

constexpr std::size_t job_line_length = 120;

// Q = 4 pi stl, so stl 0.5 gives 6.2832.
float q_of(float stl) { return static_cast<float>(static_cast<double>(4.0f * stl) * std::numbers::pi); }

// The line left-adjusted, cut or padded to 120 characters.
std::string job_line(const std::string& l) { return brtl::pad(brtl::adjustl(l), job_line_length); }

// The text after the first word of a left-adjusted line, from the character
// that follows the word (the separating blank included).
std::string after_word(const std::string& l) {
  const std::size_t e = l.find(' ');
  return e == std::string::npos ? std::string() : l.substr(e);
}

// d of a time of flight: TOF = dtt1 d + dtt2 d**2.
float tof_to_d(float tof, float dtt1, float dtt2) {
  // Root of dtt2 d**2 + dtt1 d - tof = 0: dtt1 1000, dtt2 10 and tof 2040 give sqrt(1081600) =
  // 1040 and d = 40 / 20 = 2. A dtt2 near zero would make the divisor vanish, so it takes the
  // linear form, as does a negative discriminant.
  if (std::fabs(dtt2) > 1.0e-8f) {
    const float disc = dtt1 * dtt1 + 4.0f * dtt2 * tof;
    if (disc >= 0.0f) return (-dtt1 + std::sqrt(disc)) / (2.0f * dtt2);
  }
  return tof / dtt1;
}

void set_stl(JOB_INFO_TYPE& job, std::size_t i, float lo, float hi) {
  job.range_stl[i] = {lo, hi};
  job.range_q[i] = {q_of(lo), q_of(hi)};
}

}  // namespace

void Read_Job_Info(std::span<const std::string> lines, int first, int last, JOB_INFO_TYPE& job) {
  job = JOB_INFO_TYPE{};
  job.title = " General Job: Brantle";
  job.num_patterns = 1;
  SU::init_findfmt(first);

  std::vector<long> phase_lines, cmd_lines, patt_lines;
  const long end = std::min<long>(last, static_cast<long>(lines.size()));
  for (long i = std::max(first, 1); i <= end; ++i) {
    const std::string u = brtl::upper(job_line(lines[static_cast<std::size_t>(i - 1)]));
    if (u.compare(0, 5, "TITLE") == 0) job.title = std::string_view(u).substr(6);
    if (u.compare(0, 5, "NPATT") == 0) {
      if (!SU::detail::read_free_int(std::string_view(u).substr(6), job.num_patterns)) job.num_patterns = 1;
    }
    if (u.compare(0, 6, "PHASE_") == 0) phase_lines.push_back(i);
    if (u.compare(0, 4, "CMDL") == 0) cmd_lines.push_back(i);
    if (u.compare(0, 5, "PATT_") == 0) patt_lines.push_back(i);
  }

  job.num_phases = std::max<int>(static_cast<int>(phase_lines.size()), 1);
  // At least one pattern, so that element 0 exists for the default pattern filled in when there is
  // no PATT_ line.
  job.num_patterns = std::max<int>(static_cast<int>(patt_lines.size()), 1);
  job.num_commands = static_cast<int>(cmd_lines.size());
  const std::size_t np = static_cast<std::size_t>(job.num_patterns);
  job.pattern_kind.assign(np, {});
  job.phase_name.assign(static_cast<std::size_t>(job.num_phases), {});
  for (auto* r : {&job.range_stl, &job.range_q, &job.range_d, &job.range_2theta, &job.range_energy, &job.range_tof,
                  &job.lambda})
    r->assign(np, {});
  job.ratio.assign(np, 0.0f);
  job.dtt1.assign(np, 0.0f);
  job.dtt2.assign(np, 0.0f);
  if (job.num_commands > 0) job.command.assign(static_cast<std::size_t>(job.num_commands), {});

  if (patt_lines.empty()) {
    job.pattern_kind[0] = "XRAY_2THE";
    job.lambda[0] = {1.5405f, 1.5405f};
    job.range_2theta[0] = {0.0f, 120.0f};
    set_stl(job, 0, 0.0f, BRTL_Math_General::sind_sp(60.0f) / 1.5405f);
    // The upper stl limit is 0.8660 / 1.5405 = 0.562, so d starts at 0.5 / 0.562 = 0.89.
    job.range_d[0] = {0.5f / job.range_stl[0].high, 0.5f / job.range_stl[0].low};
  }
  for (std::size_t i = 0; i < patt_lines.size(); ++i) {
    std::string text = after_word(brtl::upper(job_line(lines[static_cast<std::size_t>(patt_lines[i] - 1)])));
    std::string fmt;
    SU::FindFMT(0, text, "9fffff", fmt);
    // On this return the title, the counts and the array sizes are set, but this pattern, the
    // later ones, the phase names and the commands are not filled.
    if (SU::findfmt_code != 0) return;
    brtl::FString<16> kind;
    float p[5] = {};
    brtl::fmt::read(text, fmt, {kind, p[0], p[1], p[2], p[3], p[4]});
    job.pattern_kind[i] = kind;
    // Nine characters are compared, which is why the eight-letter NEUT_TOF is tested with a
    // trailing blank. A kind that matches no branch is stored, with its ranges left at zero.
    const std::string k(kind.view().substr(0, 9));
    if (k == "XRAY_2THE" || k == "NEUT_2THE" || k == "XRAY_SXTA" || k == "NEUT_SXTA") {
      const float l1 = p[0] <= 1.0e-6f ? 1.5405f : p[0];
      float l2 = p[1], ratio = p[2];
      if (l2 <= 1.0e-6f) { l2 = l1; ratio = 0.0f; }
      // An upper limit not above the lower one counts as absent: 10 and 0 give the range 10 to
      // 120.
      const float up = p[3] >= p[4] ? 120.0f : p[4];
      job.lambda[i] = {l1, l2};
      job.ratio[i] = ratio;
      job.range_2theta[i] = {p[3], up};
      set_stl(job, i, BRTL_Math_General::sind_sp(0.5f * p[3]) / l1, BRTL_Math_General::sind_sp(0.5f * up) / l2);
      // d falls as stl rises, so the limits change places.
      job.range_d[i] = {0.5f / job.range_stl[i].high, 0.5f / job.range_stl[i].low};
    } else if (k == "NEUT_TOF ") {
      const float d1 = p[0] <= 1.0e-6f ? 1000.0f : p[0];
      const float d2 = p[1];
      // A missing upper limit becomes twice the lower: 5000 and 0 give 5000 to 10000, which with
      // d1 = 1000 and d2 = 0 is d 5 to 10 and stl 0.05 to 0.1.
      const float up = p[2] >= p[3] ? 2.0f * std::fabs(p[2]) : p[3];
      job.dtt1[i] = d1;
      job.dtt2[i] = d2;
      job.range_tof[i] = {p[2], up};
      job.range_d[i] = {tof_to_d(p[2], d1, d2), tof_to_d(up, d1, d2)};
      set_stl(job, i, 0.5f / job.range_d[i].high, 0.5f / job.range_d[i].low);
    } else if (k == "XRAY_ENER") {
      const float c = p[0] <= 1.0e-6f ? 12.4f : p[0];
      job.dtt1[i] = c;
      job.dtt2[i] = 0.0f;
      job.range_energy[i] = {p[2], p[3]};
      // range_energy keeps the limits as given; only the divisors are replaced, so that a zero
      // energy does not divide. With c = 12.4, energies 5 and 20 give d 0.62 to 2.48.
      const float e1 = p[2] <= 1.0e-5f ? 0.01f : p[2];
      const float e2 = p[3] <= 1.0e-5f ? 2.0f : p[3];
      job.range_d[i] = {c / e2, c / e1};
      set_stl(job, i, 0.5f / job.range_d[i].high, 0.5f / job.range_d[i].low);
    }
  }

  if (phase_lines.empty()) {
    job.phase_name[0] = job.title;
  } else {
    for (std::size_t i = 0; i < phase_lines.size(); ++i)
      job.phase_name[i] = after_word(job_line(lines[static_cast<std::size_t>(phase_lines[i] - 1)]));
  }
  // The view looks into a temporary line that ends with this statement, so it must be assigned
  // here and not kept.
  for (std::size_t i = 0; i < cmd_lines.size(); ++i)
    job.command[i] = std::string_view(job_line(lines[static_cast<std::size_t>(cmd_lines[i] - 1)])).substr(7);
}

}  // namespace BRTL_IO_Formats
