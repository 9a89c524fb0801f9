// The refinement FCF reader: R1 and wR2 over every reflection of the loop.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "brtl_system.h"
#include "brtl_bounds.h"
#include "brtl_units.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "hkl_cif.h"
#include "tessor_calculations.h"
#include "tessor_cif.h"
#include "tessor_debug.h"
#include "tessor_fcf.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "tessor_element_data.h"
#include "tessor_parser.h"
#include "tessor_pgf.h"
#include "tessor_reflections.h"
#include "tessor_strings.h"

namespace tessor {

namespace {

using brtl::fmt::format_line;

// The name less its extension followed by the ending.
std::string named_after(const std::string& file, std::string_view ending) {
  return brtl::sys::name_stem(file) + std::string(ending);
}

// The loop's data lines: after the first line beginning with
// "_refln_observed_status", up to the first blank line.  -1 when there is no
// such line.
int loop_start(const CIF_TEXT& t) {
  for (std::size_t i = 0; i < t.lines.size(); ++i) {
    std::string_view l = CIF_TRIM(t.lines[i]);
    if (l.substr(0, 22) == "_refln_observed_status") return static_cast<int>(i) + 1;
  }
  return -1;
}

// Why the file holds no status line, with the line it is told at: the file
// ends before its reflection loop or among the loop's data names (a file
// cut short), or the loop's last data name is another than the
// _refln_observed_status of a LIST 4 file (a LIST 3 file, or the name
// spoilt by a byte that is no ASCII).  Empty for a file of blank lines only.
std::string why_no_status_line(const std::string& fcf, const CIF_TEXT& t) {
  const int n = static_cast<int>(t.lines.size());
  auto trimmed_line = [&t](int i) { return CIF_TRIM(t.lines[static_cast<std::size_t>(i)]); };
  int last = n - 1;  // the last line that is not blank
  while (last >= 0 && trimmed_line(last).empty()) --last;
  if (last < 0) return "";
  auto first_word = [&](int i) {
    const std::string_view l = trimmed_line(i);
    std::size_t e = 0;
    while (e < l.size() && !CIF_BLANK(l[e])) ++e;
    return l.substr(0, e);
  };
  int names = 0;
  while (names < n && brtl::lower(first_word(names)) != "_refln_index_h") ++names;
  if (names == n)
    return "    " + fcf + ", line " + std::to_string(last + 1) +
           ": the file ends with no reflection loop (_refln_index_h); it may be cut short.";
  int end = names;
  while (end < n && trimmed_line(end).starts_with("_")) ++end;
  if (end > last)
    return "    " + fcf + ", line " + std::to_string(last + 1) +
           ": the file ends among the data names of the reflection loop; it may be cut short.";
  return "    " + fcf + ", line " + std::to_string(end) + ": the data names of the reflection loop end with '" +
         brtl::bounds::shown_word(first_word(end - 1)) + "', not _refln_observed_status.";
}

std::string hkl_copy_name(const std::string& fcf) {
  return named_after(fcf, FCF_HKL_free ? "_fcf.hkl" : "_fcf_sx.hkl");
}

std::string plot_name(const std::string& fcf) {
  return named_after(fcf, FCF_plot_stl ? "_FCF_stl.pgf" : "_FCF.pgf");
}

// The files the options ask for, said not written: the file gave no reflection.
void outputs_not_written(const std::string& fcf) {
  if (FCF_create_HKL)
    WRITE_INFO("  > " + hkl_copy_name(fcf) + " is not written: no reflection is read from " + fcf + ".");
  if (FCF_plot) WRITE_INFO("  > " + plot_name(fcf) + " is not written: no reflection is read from " + fcf + ".");
}

// The file refused, as every reflection file that is refused: the keyword
// then ends the run (status 1).  `told` is a text of the lines just written
// that say why, so that the end of the run does not say it again.
void file_refused(const std::string& told) {
  brtl::units::note_input_fault(told);
  brtl::units::note_input_fault_told(told);
}

// A word of a data line read whole as a value of its kind ("16.72" and not
// the 16 of "16.<soft hyphen>72").
template <typename T>
bool whole_value(const std::string& word, T& v) {
  std::istringstream in(word);
  return in >> v && in.peek() == std::char_traits<char>::eof();
}

// Reads h, k, l, Fc2, Fo2 and sigma of a data line, each word whole; the
// flag after them is not read.  Empty when they read, else what is wrong: a
// number spoilt by a character pasted into it or glued to it ("16.72x", a
// soft hyphen, a minus sign U+2212, a Latin-1 byte) or followed by a unit
// sign ("16.72 Å") is named; any other fault is that the values cannot be
// read.
std::string read_row(const std::string& line, int (&hkl)[3], float (&f)[3]) {
  static const char* const names[] = {"h", "k", "l", "Fc2", "Fo2", "sigma"};
  const std::string unread = "h, k, l, Fc2, Fo2 and sigma cannot be read";
  std::vector<std::string> w;
  std::istringstream in(line);
  for (std::string s; w.size() < 7 && in >> s;) w.push_back(s);
  for (std::size_t i = 0; i < 6; ++i) {
    if (i >= w.size()) return unread;
    if (i < 3 ? whole_value(w[i], hkl[i]) : whole_value(w[i], f[i - 3])) continue;
    // A number as written that its kind does not hold (an index of 4.0 or
    // beyond an integer) is no spoilt word, nor is a word without a digit
    // ("abc", "nan").
    double x = 0;
    const bool digit = w[i].find_first_of("0123456789") != std::string::npos;
    if (!whole_value(w[i], x) && digit && brtl::bounds::spoilt_number(w[i]))
      return std::string("the ") + names[i] + " " + brtl::bounds::no_number(w[i]);
    return unread;
  }
  if (w.size() > 6) {
    const std::string after = brtl::bounds::pasted_in_number(w[5] + " " + w[6]);
    if (!after.empty()) return after;
  }
  return "";
}

// `line_of[i - 1]`: the line of the file that holds reflection i.
void write_hkl_copy(const std::string& fcf, const std::vector<int>& line_of) {
  const std::string out = hkl_copy_name(fcf);
  const int g = FCF_HKL_free ? 0 : F2_RESCALE_EXPONENT();
  DIVIDE_F2_SIGMA(g);
  // The largest F2 fits the SHELX columns once divided; a sigma or a
  // negative F2 that still does not keeps the copy from being written.
  for (int i = 1; i <= n_ref && !FCF_HKL_free; ++i)
    if (!FITS_SHELX_F82(F2(i)) || !FITS_SHELX_F82(sig_F2(i))) {
      REFLECTION_LINE_REFUSED(fcf, line_of[static_cast<std::size_t>(i - 1)],
                              "F2 or sigma does not fit the SHELX reflection line once the largest F2 does, " + out +
                                  " is not written");
      return;
    }
  brtl::units::OutputFile o(out);
  // The free copy is read by its blanks: a value wider than F15.2 takes the width it needs.
  for (int i = 1; i <= n_ref && o; ++i)
    o << (FCF_HKL_free ? format_line("(3I4)", {h(i), k(i), l(i)}) + brtl::fmt::free_field(F2(i), 15, 2) +
                             brtl::fmt::free_field(sig_F2(i), 15, 2)
                       : format_line("(3I4,2F8.2)", {h(i), k(i), l(i), F2(i), sig_F2(i)}))
      << '\n';
  o.close();
  WRITE_INFO("");
  if (!o) {
    WRITE_INFO("  >> HKL file " + out + " cannot be written.");
    WRITE_INFO("");
    return;
  }
  WRITE_INFO("  >> HKL file name: " + out +
             (FCF_HKL_free ? " has been created (free format)." : " has been created (SHELX format)."));
  if (g > 0) {
    long long d = 1;
    for (int j = 0; j < g; ++j) d *= 10;
    WRITE_INFO("     (F2 and sigmas have been divided by " + std::to_string(d) + ")");
  }
  WRITE_INFO("");
}

void write_plot(const std::string& fcf) {
  const std::size_t n = static_cast<std::size_t>(n_ref);
  std::vector<float> x(n), y(n);
  std::vector<std::string> c(n);
  for (int i = 1; i <= n_ref; ++i) {
    const std::size_t j = static_cast<std::size_t>(i - 1);
    x[j] = FCF_plot_stl ? sinTheta_lambda(i) : F2(i);
    y[j] = FCF_plot_stl ? F2c(i) - F2(i) : F2c(i);
    c[j] = "(" + format_line("(3I4)", {h(i), k(i), l(i)}) + ")";
  }
  PGF_file_name = plot_name(fcf);
  if (CREATE_PGF_FILE(PGF_file_name.view(), x, y, c, n_ref, FCF_plot_stl ? "fcf_stl" : "fcf"))
    SHOW_PLOT_FILE(PGF_file_name.view(), true);
}

}  // namespace

void READ_FCF_FILE() {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(2, "READ_FCF_FILE");
  const std::string fcf(brtl::trim(FCF_file_name.view()));
  WRITE_INFO(" ");
  WRITE_INFO("  >> FCF file name: " + fcf);
  WRITE_INFO(" ");
  // The sin(theta)/lambda plot takes the file's own cell: without one it is not made.
  if (FCF_plot_stl) {
    READ_CIF_INPUT_FILE(fcf, "out");
    if (!FILE_READ_OK) {
      WRITE_INFO("  > " + fcf + " holds no cell that is read: no sin(theta)/lambda plot.");
      FCF_plot = FCF_plot_stl = false;
    }
  }

  CIF_TEXT t;
  status_ok = false;
  if (!LOAD_CIF_TEXT(fcf, t)) {
    WRITE_INFO("  > " + fcf + " cannot be read.");
    return;
  }
  const int start = loop_start(t);
  if (start < 0) {
    const std::string why = why_no_status_line(fcf, t);
    const std::string refusal =
        fcf + (why.empty() ? " is empty: no reflection read."
                           : " is not a LIST 4 FCF file (no _refln_observed_status column): no reflection read.");
    WRITE_INFO("  > " + refusal);
    if (!why.empty()) WRITE_INFO(why);
    outputs_not_written(fcf);
    WRITE_INFO("");
    file_refused(refusal);
    return;
  }
  status_ok = true;
  int end = start;
  while (end < static_cast<int>(t.lines.size()) && !CIF_TRIM(t.lines[static_cast<std::size_t>(end)]).empty())
    ++end;
  int count = end - start;
  ALLOCATE_HKL_ARRAYS();
  if (count > Max_ref) {
    WRITE_INFO(format_line("(A,I9,A,I9,A)", {"  > The FCF file holds ", count, " reflections: the first ", Max_ref,
                                             " (the reflection array size) are read."}));
    count = Max_ref;
  }
  GROW_HKL_ARRAYS(count);
  n_ref = n_ref_kept = 0;
  if (FCF_plot_stl) CALCUL_CELL_STAR();
  double sum_diff = 0, sum_fo = 0, sum_wdiff = 0, sum_wf2 = 0;
  std::vector<int> line_of;
  for (int line = start; line < start + count; ++line) {
    int hkl[3] = {0, 0, 0};
    float f[3] = {0, 0, 0};
    // Every reflection whole, with indices the copies' I4 columns hold and
    // intensities the listings and files hold: else nothing of the file is kept.
    std::string fault = read_row(t.lines[static_cast<std::size_t>(line)], hkl, f);
    const int hh = hkl[0], kk = hkl[1], ll = hkl[2];
    const float fc2 = f[0], fo2 = f[1], s = f[2];
    if (fault.empty() && (!FITS_SHELX_I4(hh) || !FITS_SHELX_I4(kk) || !FITS_SHELX_I4(ll)))
      fault = "an index does not fit the reflection line of the copies";
    if (!fault.empty()) REFLECTION_LINE_REFUSED(fcf, line + 1, fault);
    if (!fault.empty() || !FINITE_INTENSITY(fo2, s, fcf, line + 1) || !FINITE_INTENSITY(fc2, 0.0f, fcf, line + 1)) {
      n_ref = n_ref_kept = 0;
      status_ok = false;
      file_refused(fcf + ", line " + std::to_string(line + 1));
      return;
    }
    ++n_ref;
    line_of.push_back(line + 1);
    h(n_ref) = hh;
    k(n_ref) = kk;
    l(n_ref) = ll;
    F2c(n_ref) = fc2;
    F2(n_ref) = fo2;
    sig_F2(n_ref) = s;
    if (OUT_n && OUT_n_step != 0 && IS_MULTIPLE(n_ref, OUT_n_step))
      WRITE_INFO(format_line("(2X,I8,2X,3I4,3F15.2)", {n_ref, hh, kk, ll, fc2, fo2, s}));
    const double fo = fo2 > 0 ? std::sqrt(static_cast<double>(fo2)) : 0.0;
    sum_diff += std::fabs(fo - std::sqrt(std::max(0.0, static_cast<double>(fc2))));
    sum_fo += fo;
    if (s != 0.0f) {
      const double w = 1.0 / (static_cast<double>(s) * s);
      sum_wdiff += w * (static_cast<double>(fo2) - fc2) * (static_cast<double>(fo2) - fc2);
      sum_wf2 += w * static_cast<double>(fo2) * fo2;
    }
    if (FCF_plot_stl) {
      float q = 0, d = 0, stl = 0;
      CALCUL_Q_D_STL(brtl::Vec3f{static_cast<float>(hh), static_cast<float>(kk), static_cast<float>(ll)}, q, d, stl);
      sinTheta_lambda(n_ref) = stl;
    }
  }
  if (OUT_n) WRITE_INFO("");
  if (sum_fo > 0)
    WRITE_INFO(format_line("(5X,A,F10.4)", {" R1 = ", static_cast<float>(sum_diff / sum_fo)}));
  else
    WRITE_INFO("      R1 : no observed intensity");
  if (sum_wf2 > 0)
    WRITE_INFO(format_line("(5X,A,F10.4)", {"wR2 = ", static_cast<float>(std::sqrt(sum_wdiff / sum_wf2))}));
  else
    WRITE_INFO("     wR2 : no weighted intensity");
  // A loop of no row holds no reflection: the file is refused (a reflection
  // array of no size reads none of the rows, which is said above).
  if (n_ref == 0) {
    const std::string refusal = fcf + ", line " + std::to_string(start) +
                                ": no reflection row follows _refln_observed_status: no reflection read.";
    if (end == start) WRITE_INFO("  > " + refusal);
    outputs_not_written(fcf);
    if (end == start) file_refused(refusal);
  }
  if (FCF_create_HKL && n_ref > 0) write_hkl_copy(fcf, line_of);
  if (FCF_plot && n_ref > 0) write_plot(fcf);
}

bool RUN_FCF_KEYWORD(std::string_view keyword) {
  if (keyword != "FCF_FILE" && keyword != "FILE_FCF" && keyword != "READ_FCF") return false;
  FCF_file_name = "";
  FCF_plot = FCF_plot_stl = FCF_create_HKL = FCF_HKL_free = false;
  if (nb_arg < 1) {
    CHECK_ARG_NB("0", keyword);
    return true;
  }
  std::string name = AS_TYPED(brtl::trim(arg_string[0]));
  if (name.find('.') == std::string::npos) name += ".fcf";
  if (!NAMED_INPUT_FOUND(name)) return true;
  FCF_file_name = resolve_file_name(name);
  OUT_n = false;
  for (int i = 2; i <= nb_arg; ++i) {
    const std::string a(brtl::trim(arg_string[static_cast<std::size_t>(i - 1)]));
    if (a.compare(0, 4, "PLOT") == 0) {
      FCF_plot = true;
      if (a == "PLOT_STL") FCF_plot_stl = true;
    } else if (a.compare(0, 4, "OUT_") == 0) {
      int n = 0;
      if (READ_LISTING_STEP(a.substr(4), n)) {
        OUT_n_step = n;
        OUT_n = true;
      }
    } else if (a == "CREATE_HKL_FREE" || a == "HKL_FREE") {
      FCF_create_HKL = FCF_HKL_free = true;
    } else if (a.compare(0, 10, "CREATE_HKL") == 0 || a == "HKL") {
      FCF_create_HKL = true;
    }
  }
  READ_FCF_FILE();
  FCF_plot_stl = false;
  return true;
}

}  // namespace tessor
