// Trimmel, single-crystal data reduction: the state of one run and the
// phases that fill it.  A run reads a control file (or console answers),
// reads the reflections in one of eleven layouts, orders them by
// two-theta, rejects the systematic absences of the space group, merges
// equivalent reflections and writes the listing (.out), the merged
// intensities (.int) and the rejected reflections (.rej).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "BRTL_Crystal_Metrics.h"
#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Math_types.h"
#include "BRTL_Propagation_Vectors.h"
#include "brtl_numeric.h"

namespace TRIMMEL {

using brtl::Mat3f;
using brtl::Vec3f;
using brtl::Vec3i;

// Entry point of the program: returns the exit status of a normal end;
// fatal conditions end the process through brtl::stop with status 1.
int trimmel_main(int argc, char** argv);

// The job settings.
// The largest intensity or sigma the merged file holds: its fields are
// f14.4 (nine digits before the point, eight with a sign).
inline constexpr float max_intensity = 1.0e8f;

struct Reduction_Job {
  bool control_file = false;
  std::string control_name;
  std::string title = " Data reduction on the file: ";
  std::string input_file;
  std::string output_code;
  bool k_given = false;
  Vec3f k{};
  bool m_given = false;
  Mat3f M{};
  bool scale_given = false;
  float scale = 1.0f;
  int scale_line = 0;  // of the control file
  bool statistics = false;
  std::string spg_symbol = std::string(20, ' ');
  bool eps_given = false;
  float epsilon = 0.01f;
  bool friedel = true;
  bool cell_given = false;
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell{};
  bool wave_given = false;
  float wave = 0.0f;
  int hkl_type = 1;
  float warn = 0.25f;
  bool powder = false;
  bool twin = false;
  bool domain_average = false;
};

// The reflections read, entry i of every array the i-th reflection kept
// (0-based here).  The arrays grow with what is read.  The items of the SXD
// layout (type 7: ivk, code, lambda, tth_file, absorp, tbar), of HKLF5 data
// (type 10: ih, domain) and the numors and angles of the diffractometer
// layouts (types 2 to 6, 8 and 9) have entries only when the layout of the
// run fills them (use_layout); numor_of and ang_of give the cleared values
// (0) of a layout without them.  The other arrays always have n entries.
struct Reflection_Store {
  int n = 0;
  std::vector<int> numor;
  std::vector<Vec3f> h;
  std::vector<Vec3i> ih;
  std::vector<float> inten;
  std::vector<float> sigma;
  std::vector<float> tth;
  std::vector<std::array<float, 3>> ang;  // angles 2, 3, 4
  std::vector<int> domain;
  std::vector<int> ivk;
  std::vector<int> code;
  std::vector<float> lambda;
  std::vector<float> tth_file;
  std::vector<float> absorp;
  std::vector<float> tbar;
  std::vector<int> owner;
  bool sxd_items = true;
  bool hklf5_items = true;
  bool angle_items = true;
  // Keeps the items of one layout only; done before the first entry.
  void use_layout(int type) {
    sxd_items = type == 7;
    hklf5_items = type == 10;
    angle_items = (type >= 2 && type <= 6) || type == 8 || type == 9;
  }
  int numor_of(std::size_t i) const { return angle_items ? numor[i] : 0; }
  std::array<float, 3> ang_of(std::size_t i) const { return angle_items ? ang[i] : std::array<float, 3>{}; }
  void add_one();  // appends one cleared entry; n is not changed
  void grow_to(std::size_t count);  // cleared entries up to count; n is not changed
  void truncate(int count);
  // Calls f on every per-reflection array in use.
  template <class F>
  void for_each_array(F&& f) {
    f(h), f(inten), f(sigma), f(tth), f(owner);
    if (angle_items) f(numor), f(ang);
    if (hklf5_items) f(ih), f(domain);
    if (sxd_items) f(ivk), f(code), f(lambda), f(tth_file), f(absorp), f(tbar);
  }
};

// One entry per independent reflection.
struct Group_Table {
  int G = 0;
  std::vector<int> first;
  std::vector<int> last;
  std::vector<int> count;
  std::vector<float> average;
  std::vector<float> sigma;
  std::vector<int> dubious;
  std::vector<Vec3i> ih;
  std::vector<int> ivk;
};

// Everything one run holds.
struct Run_State {
  Reduction_Job job;
  Reflection_Store store;
  Group_Table groups;
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE spg{};
  // The group of the twin domains and the group of the propagation vector
  // are made only by the runs that use them (each is some fifty kilobytes).
  std::optional<BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE> domain_spg;
  bool domain_spg_built = false;
  std::optional<BRTL_Propagation_Vectors::GROUP_K_TYPE> gk;
  // The group of k; an empty group when no k was given.
  const BRTL_Propagation_Vectors::GROUP_K_TYPE& k_group() const {
    static const BRTL_Propagation_Vectors::GROUP_K_TYPE none{};
    return gk ? *gk : none;
  }
  int lst = -1;  // listing unit (-1: no listing)
  int iint = -1;
  int irej = -1;
  std::string line_buffer;
  int data_line = 0;      // lines of the reflection file read so far
  std::string data_text;  // the last of them
  bool real_indices = false;
  std::string format_text;
  std::vector<Vec3f> kvec_table;
  // Run totals of the merging.
  int rejected = 0;
  int nobs_equiv = 0;
  double r_num = 0, r_den = 0, w_num = 0, w_den = 0, sum_sigma = 0;
  int domain_rejected = 0;
  double domain_rejected_sum = 0;
  // Tests and the benchmark: take the member search that compares every
  // candidate, even where the index keys would do.
  bool force_scan = false;
  // The benchmark: no progress lines on the console.
  bool quiet = false;
};

// Reading (the reader of the job's type), the count check and the ordering.
// `ctl_name` names the file of the line buffer in messages.
void Read_Reflections(Run_State& run, int unit);
void Order_Reflections(Run_State& run);

// Merging of equivalents into the group table, with the listing lines of
// every reflection and group when run.lst >= 0, rejected absences on
// run.irej when >= 0.
void Merge_Reflections(Run_State& run);

// The two averages and the agreement factors of the summary.
struct Summary_Values {
  float r_internal = 0, r_weighted = 0, avg_intensity = 0, avg_sigma = 0;
};
Summary_Values Summary(const Run_State& run);

// Console and listing output of the run.
void Console(const std::string& line);
void Listing(const Run_State& run, const std::string& line);

// End of the run after a fatal condition.
[[noreturn]] void Fatal();

// Phases after reading (trimmel_reduce.cpp).
void Listing_Head(Run_State& run);
bool Build_Space_Group(Run_State& run, bool interactive);
void Write_Merged_File(Run_State& run);
void Write_Summary(Run_State& run);
void Copy_HKLF5(Run_State& run);

// The dubious label of a group.
const char* Dubious_Label(int flag);

// One answer line typed on the console; the end of the input stops the run.
std::string Read_Answer();

// Nearest integers (halves away from zero), as reals and as integers.
inline Vec3f Nearest(const Vec3f& v) {
  return {static_cast<float>(brtl::nint(v[0])), static_cast<float>(brtl::nint(v[1])),
          static_cast<float>(brtl::nint(v[2]))};
}
inline Vec3i Nearest_Int(const Vec3f& v) { return {brtl::nint(v[0]), brtl::nint(v[1]), brtl::nint(v[2])}; }

}  // namespace TRIMMEL
