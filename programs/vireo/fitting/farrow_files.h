// What the pieces of the constant-wavelength fit share inside the program:
// the result files the run keeps open for the result window, the names of
// the files of a job, and the line formatter.
#pragma once

#include <fstream>
#include <initializer_list>
#include <string>

#include "brtl_format.h"
#include "brtl_units.h"

namespace vireo::cw_diffraction_pv {

struct ResultFiles {
  brtl::units::OutputFile ref, irf, rst, ipc;
  int out = 0;  // unit of the listing
  void close_all();
};
inline ResultFiles result_files;


// The stem of a data file: up to its last "." (in the name part), "qvz"
// when there is none.
std::string file_stem(const std::string& data_file);
// The fit-result file of a data file: "_PF.QFW" after the stem, or ".QFW"
// when the stem already ends in "_PF".
std::string qfw_file_name(const std::string& data_file);

inline std::string fline(std::string_view f, std::initializer_list<brtl::fmt::Arg> a = {}) {
  return brtl::fmt::format_line(f, a);
}
// Fields of the result files: f w.d where the value fits with a blank
// before it, else the value whole after one blank, so that every abscissa
// a pattern holds (up to 1e7) is written and the fields never run together.
inline std::string ff(double v, int w, int d) { return brtl::fmt::free_field(v, w, d); }
inline std::string ffs(std::initializer_list<double> v, int w, int d) { return brtl::fmt::free_fields(v, w, d); }
// The same for a listing's column (the field itself whenever it fits).
inline std::string wf(double v, int w, int d) { return brtl::fmt::whole_field(v, w, d); }
// The d column of the reflection list (RST) for the fit's pattern: by
// Bragg's law for angles with a wavelength, by the pattern's d-to-TOF
// coefficient (d = TOF / coefficient) for a time of flight; none for a time
// of flight without a coefficient, an energy or angles without a
// wavelength, whose rows have no d column.
enum class DColumn { none, bragg, tof };
DColumn rst_d_column();
// That coefficient (0 when the pattern has none).
float rst_tof_coefficient();
float rst_d(DColumn kind, float pos);
// A message box of the fit (not in batch mode) and its log line.
void fit_message(const std::string& text, const std::string& title);

}  // namespace vireo::cw_diffraction_pv
