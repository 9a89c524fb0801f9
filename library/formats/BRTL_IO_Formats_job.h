// The job description of a calculation, read from QBF job lines:
//
//   TITLE text                               (columns 7-120, upper-cased)
//   NPATT n
//   PATT_n  kind  p1 p2 p3 p4 p5             (one per pattern)
//   PHASE_n name                             (one per phase)
//   CMDL    text                             (columns 8-120)
//
// Keywords are recognised at the start of the left-adjusted line, any case.
// The kind of a pattern is one of "XRAY_2THE", "NEUT_2THE", "XRAY_SXTA",
// "NEUT_SXTA" (p1, p2 wavelengths, p3 their ratio, p4, p5 the 2theta
// range), "NEUT_TOF" (p1, p2 the TOF-to-d constants, p3, p4 the TOF range)
// or "XRAY_ENER" (p1 the constant C of d = C/E, p3, p4 the energy range).
// The text of PATT_ and PHASE_ lines starts after the keyword's word, so
// PATT_10 and PHASE_12 are read like PATT_1.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "brtl_text.h"

namespace BRTL_IO_Formats {

// A range: lower and upper limit.
struct INTERVAL_TYPE {
  float low = 0.0f;
  float high = 0.0f;
};

// The job of a calculation.  Every per-pattern array has num_patterns
// elements; copying the record copies them.
struct JOB_INFO_TYPE {
  brtl::FString<120> title;
  int num_phases = 0;
  int num_patterns = 0;
  int num_commands = 0;
  std::vector<brtl::FString<16>> pattern_kind;
  std::vector<brtl::FString<128>> phase_name;
  std::vector<brtl::FString<128>> command;  // empty without command lines
  std::vector<INTERVAL_TYPE> range_stl;
  std::vector<INTERVAL_TYPE> range_q;
  std::vector<INTERVAL_TYPE> range_d;     // an upper limit of a zero lower stl limit is +infinity
  std::vector<INTERVAL_TYPE> range_2theta;
  std::vector<INTERVAL_TYPE> range_energy;
  std::vector<INTERVAL_TYPE> range_tof;
  std::vector<INTERVAL_TYPE> lambda;      // lambda1 in low, lambda2 in high
  std::vector<float> ratio;
  std::vector<float> dtt1;
  std::vector<float> dtt2;
};

// Reads the job from lines first..last (job reset first).  A PATT_ line
// that the free-format checker (FindFMT, template "9fffff") rejects ends
// the reading there: the checker's code and report tell why; the module's
// error state is not touched.  Time of flight: TOF = dtt1 d + dtt2 d**2.
void Read_Job_Info(std::span<const std::string> lines, int first, int last, JOB_INFO_TYPE& job);

}  // namespace BRTL_IO_Formats
