// Reflections of a CIF file: the experiment data beside the loop, then the
// loop in the fixed columns of diffractometer software or, with FREE, by its
// data names.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "brtl_system.h"
#include "brtl_bounds.h"
#include "brtl_cif_names.h"
#include "brtl_units.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "hkl_cif.h"
#include "tessor_calculations.h"
#include "tessor_cif.h"
#include "tessor_debug.h"
#include "tessor_diffrac.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "tessor_reflections.h"
#include "tessor_state.h"
#include "tessor_structure.h"

namespace tessor {

namespace {

using brtl::fmt::format_line;

// A fixed field of a line (blank: 0); false when it holds no number.
template <typename T>
bool field(const std::string& l, std::size_t pos, std::size_t width, T& v) {
  if (pos >= l.size()) {
    v = T{};
    return true;
  }
  const std::string t(brtl::trim(l.substr(pos, width)));
  if (t.empty()) {
    v = T{};
    return true;
  }
  std::istringstream in(t);
  in >> v;
  return in && in.peek() == std::char_traits<char>::eof();
}

// The blank-separated words of a line.
std::vector<std::string> words_of(const std::string& l) {
  std::istringstream in(l);
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

// Whether a line of these words ends a loop's rows: a blank line, a data
// name, a comment, another loop or data block.
bool rows_end(const std::vector<std::string>& w) {
  return w.empty() || w[0][0] == '_' || w[0][0] == '#' || w[0] == "loop_" || w[0].substr(0, 5) == "data_";
}

// Column `col` of a loop row's words, read whole ("1abc" is no index 1);
// false when the row is shorter.  A column the loop does not give (col < 0)
// leaves `x` as it is.
template <typename T>
bool column_value(const std::vector<std::string>& w, int col, T& x) {
  if (col < 0) return true;
  if (col >= static_cast<int>(w.size())) return false;
  std::istringstream s(w[static_cast<std::size_t>(col)]);
  s >> x;
  return static_cast<bool>(s) && s.peek() == std::char_traits<char>::eof();
}

void sample_name() {
  std::string j = CIF_job;
  std::string t(brtl::trim(j));
  if (t.size() >= 2 && t.front() == '\'' && t.back() == '\'') t = t.substr(1, t.size() - 2);
  t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
  CIF_job = t;
}

void anode_of_wavelength() {
  static const std::pair<float, const char*> anodes[] = {
      {2.29f, "Cr"}, {1.93f, "Fe"}, {1.54f, "Cu"}, {0.71f, "Mo"}, {0.556f, "Ag"}};
  for (const auto& [w, a] : anodes)
    if (std::fabs(WAVELENGTH - w) < 0.01f) {
      anti_cathode = a;
      return;
    }
}

// The data names of the loop whose rows begin at `row`, in the older form
// and lower case ("_refln.index_h" is "_refln_index_h").
std::vector<std::string> loop_names(const CIF_TEXT& t, int row) {
  std::vector<std::string> n;
  int i = row - 1;
  while (i >= 0 && CIF_TRIM(t.lines[static_cast<std::size_t>(i)]).substr(0, 1) == "_") --i;
  for (int j = i + 1; j < row; ++j) {
    std::istringstream in(t.lines[static_cast<std::size_t>(j)]);
    std::string w;
    in >> w;
    n.push_back(brtl::ddl1_name(w));
  }
  return n;
}

int column_of(const std::vector<std::string>& names, std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

void read_problem() {
  WRITE_INFO("");
  WRITE_INFO(" !! Problem reading h,k,l,F2,sig from .CIF file. Is format correct ?");
  WRITE_INFO("");
}

// A line of the loop that does not read because a character pasted from a
// document spoils one of its numbers (a minus sign, a no-break space, "Å"
// after a value) is refused with its line: read by its columns or words it
// would end the loop or shift its values.  Where the line is otherwise the
// end of the loop (`ends`), only a line of numbers is such a line, not a
// comment or a heading after the rows.
bool pasted_row(const std::string& l, int line, bool ends) {
  std::string why = brtl::bounds::pasted_in_number_line(l);
  if (why.empty() && !ends) why = brtl::bounds::pasted_in_number(l);
  if (why.empty()) return false;
  REFLECTION_LINE_REFUSED(HKL_file_name.view(), line, why);
  return true;
}

void not_fitting(int line, const char* fault) { REFLECTION_LINE_REFUSED(HKL_file_name.view(), line, fault); }

// A zero row (h = k = l = 0) ends the rows, as the end line of a SHELX
// file does.  The rows after line `at` (0-based) up to the end of the loop,
// their indices read as `indices` reads them: with any not all 0, the file
// is refused with the line; a last zero row with an intensity or a sigma
// still ends the rows, and it is said.
bool end_row_refused(const std::vector<std::string>& lines, int at, float f2, float s,
                     const std::function<bool(const std::string&, int&, int&, int&)>& indices) {
  std::size_t i = static_cast<std::size_t>(at) + 1;
  const int after = ROWS_AFTER_END(
      [&](std::string& more) {
        if (i >= lines.size()) return false;
        if (rows_end(words_of(lines[i]))) return false;
        more = lines[i++];
        return true;
      },
      indices);
  if (after == 0) {
    if (f2 != 0.0f || s != 0.0f) {
      WRITE_INFO("");
      WRITE_INFO("  >> " + END_ROW_VALUES(HKL_file_name.view(), at + 1, "zero row", f2, s));
      WRITE_INFO("");
    }
    return false;
  }
  REFLECTION_LINE_REFUSED(HKL_file_name.view(), at + 1, END_ROW_BEFORE("zero row", after, "row"));
  return true;
}

bool fits_f82(float v) { return FITS_SHELX_F82(v); }

// What keeps a reflection out of the SHELX copy: indices or code beyond its
// I4 columns, direction cosines outside -1 to 1, and (`with_f2`) an F2 or
// sigma beyond its F8.2 columns.  A reflection that does not fit is named
// with the file and line.
bool fits_shelx_line(int hh, int kk, int ll, int code, float f2, float s, const std::array<float, 6>& dir, bool with_f2,
                     int line) {
  const char* fault = nullptr;
  const auto i4 = FITS_SHELX_I4;
  if (!i4(hh) || !i4(kk) || !i4(ll))
    fault = "an index does not fit the SHELX reflection line";
  else if (!i4(code))
    fault = "the scale group code does not fit the SHELX reflection line";
  else if (with_f2 && (!fits_f82(f2) || !fits_f82(s)))
    fault = "F2 or sigma does not fit the SHELX reflection line";
  else if (cos_dir_present)
    for (float c : dir)
      if (!(c >= -1.0f && c <= 1.0f)) fault = "a direction cosine is not between -1 and 1";
  if (!fault) return true;
  not_fitting(line, fault);
  return false;
}

std::string copy_line(int hh, int kk, int ll, float f2, float s, int c, const std::array<float, 6>& dir) {
  if (!cos_dir_present) return format_line("(3I4,2F8.2,I4)", {hh, kk, ll, f2, s, c});
  return format_line("(3I4,2F8.2,I4,6F8.5)", {hh, kk, ll, f2, s, c, dir[0], dir[1], dir[2], dir[3], dir[4], dir[5]});
}

// The zero record that ends a SHELX reflection file, in the layout of its lines.
std::string end_record() { return copy_line(0, 0, 0, 0.0f, 0.0f, 0, {}); }

}  // namespace

bool FITS_SHELX_I4(int v) { return v >= -999 && v <= 9999; }

bool FITS_SHELX_F82(float v) { return v >= -9999.99f && v <= 99999.99f; }

void REFLECTION_LINE_REFUSED(std::string_view file, int line, std::string_view fault) {
  WRITE_INFO("");
  WRITE_INFO("  !! " + std::string(brtl::trim(file)) + ", line " + std::to_string(line) + ": " + std::string(fault) +
             "; the file is not read !!");
  WRITE_INFO("");
}

int F2_RESCALE_EXPONENT() {
  float big = 0.0f;
  for (int i = 1; i <= n_ref; ++i) big = std::max(big, F2(i));
  int v = 0;
  // Finite intensities only reach the arrays; the bound keeps the count
  // defined whatever they hold.
  for (; big > 99999.99f && v < 64; ++v) big /= 10.0f;
  return v;
}

void DIVIDE_F2_SIGMA(int v) {
  if (v <= 0) return;
  const float d = std::pow(10.0f, static_cast<float>(v));
  for (int i = 1; i <= n_ref; ++i) {
    F2(i) /= d;
    sig_F2(i) /= d;
  }
}

// Whether the file's last line has no line end (a copy or a download broken
// off inside it).
bool ends_unended(const std::string& file) {
  brtl::units::InputFile in(file, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const auto size = static_cast<long long>(in.tellg());
  if (size <= 0) return false;
  in.seekg(size - 1);
  const int c = in.get();
  return c != '\n' && c != '\r';
}

bool READ_CIF_REFLECTIONS(int& rescale, int& domains) {
  rescale = 0;
  domains = 1;
  CIF_TEXT t;
  if (!LOAD_CIF_TEXT(resolve_file_name(HKL_file_name.view()), t)) return false;

  std::string v;
  bool found = false;
  GET_CHAMP_VALUE(t, "_chemical_name_common", v, found);
  if (found) CIF_job = v.substr(0, 256);
  sample_name();
  // A file whose reflections are refused gives back the wavelength, cell,
  // matrix and system it replaced: it is taken whole or not at all.
  diffrac::KeptState kept;
  kept.keep(WAVELENGTH).keep(keyword_WAVE).keep(anti_cathode).keep(UNIT_CELL).keep(CURRENT_CELL).keep(keyword_CELL);
  kept.keep(CRYSTAL_SYSTEM).keep(CELL_CRYSTAL_SYSTEM).keep(UB_matrix).keep(UB_matrix_read).keep(CIF_HM_SYMBOL);
  kept.keep(orth_matrix).keep(reciprocal_orth_matrix).keep(metric_tensor).keep(reciprocal_metric_tensor);
  auto refused = [&kept] {
    kept.restore();
    return false;
  };
  // Flags only for what the file gave.
  if (GET_WAVELENGTH_FROM_CIF_FILE(t, WAVELENGTH)) {
    anode_of_wavelength();
    keyword_WAVE = true;
  }
  std::array<float, 6> c{UNIT_CELL.param[0], UNIT_CELL.param[1], UNIT_CELL.param[2],
                         UNIT_CELL.angle[0], UNIT_CELL.angle[1], UNIT_CELL.angle[2]};
  std::array<float, 6> e{UNIT_CELL.param_ESD[0], UNIT_CELL.param_ESD[1], UNIT_CELL.param_ESD[2],
                         UNIT_CELL.angle_ESD[0], UNIT_CELL.angle_ESD[1], UNIT_CELL.angle_ESD[2]};
  const bool cell = GET_CELL_PARAMETERS_FROM_CIF_FILE(t, c, e);
  if (cell) {
    for (std::size_t i = 0; i < 3; ++i) {
      UNIT_CELL.param[i] = c[i];
      UNIT_CELL.angle[i] = c[i + 3];
      UNIT_CELL.param_ESD[i] = e[i];
      UNIT_CELL.angle_ESD[i] = e[i + 3];
    }
    CREATE_CELL_OBJECT();
  }
  GET_UB_MATRIX_FROM_CIF_FILE(t, UB_matrix);
  if (cell) {
    VOLUME_CALCULATION("no_out");
    keyword_CELL = true;
    // The crystal system is the one of the cell read, unless the file names one.
    GET_CRYSTAL_SYSTEM(c);
    CRYSTAL_SYSTEM = CELL_CRYSTAL_SYSTEM.view();
  }
  std::string sys = CRYSTAL_SYSTEM.str();
  GET_CRYSTAL_SYSTEM_FROM_CIF_FILE(t, sys);
  CRYSTAL_SYSTEM = sys;
  GET_CIF_PARAMETERS_FROM_IMPORT_CIF(t);
  std::string hm;
  GET_HM_FROM_CIF_FILE(t, hm);
  CIF_HM_SYMBOL = hm;
  int row = 0;
  bool cos = false;
  READ_LINES_BEFORE_HKL(t, row, cos);
  cos_dir_present = cos;
  // The rows follow the loop's _refln_F_squared_sigma: a file without it
  // (or without rows after it) holds no reflection this reader can take,
  // which is said rather than read as a list of none.
  if (row >= static_cast<int>(t.lines.size())) {
    WRITE_INFO("");
    WRITE_INFO(" !! The file " + std::string(brtl::trim(HKL_file_name.view())) +
               " is refused: it has no loop of _refln_F_squared_sigma with rows after it (no reflection is read)");
    WRITE_INFO("");
    return refused();
  }

  HKL_out_name = (create_P4P ? CIF_job + "_" : std::string()) + (cos ? "import_cos.hkl" : "import.hkl");
  // Opened where the rows are written: the free-format rows are read whole
  // first, and intensities that must be rescaled go into a file of another
  // name (the file opened first had been left empty in its place).
  brtl::units::OutputFile out;
  if (DEBUG_mode)
    WRITE_DEBUG_PROC_LEVEL(1, cos ? "READ (with dir. cos.) and CHECK HKL" : "READ (without dir. cos.) and CHECK HKL");
  WRITE_INFO("");
  std::string msg = "    ... read and process the data";
  if (!hkl_free_format) hkl_format = "(i4,2i5,2F9.2,I5)";
  if (on_screen) {
    msg += hkl_free_format ? "[Reading format: free format]" : "[Reading format: (i4,2i5,2F9.2,I5)]";
    WRITE_INFO(msg);
    if (cos) WRITE_INFO(std::string(33, ' ') + (hkl_free_format ? "[free format for cos. dir.]" : "[(F8.5,5F9.5) for cos. dir.]"));
  } else {
    WRITE_INFO(msg);
    WRITE_INFO("");
  }
  WRITE_INFO(OUT_n ? "  ... and write hkl file ..." : "  ... and write hkl file");
  if (OUT_n) WRITE_INFO("");

  const int n_lines = static_cast<int>(t.lines.size());
  std::array<float, 6> dir{};
  if (!hkl_free_format) {
    out.open(HKL_out_name.tstr());
    for (int i = row; i < n_lines; ++i) {
      const std::string& l = t.lines[static_cast<std::size_t>(i)];
      int hh = 0, kk = 0, ll = 0, code = 0;
      float f2 = 0, s = 0;
      const bool good = field(l, 0, 4, hh) && field(l, 4, 5, kk) && field(l, 9, 5, ll) && field(l, 14, 9, f2) &&
                        field(l, 23, 9, s) && field(l, 32, 5, code);
      // The rows with direction cosines end at a line that does not read;
      // one that begins like a number is a row spoilt (a word glued to an
      // index shifts the columns), refused rather than the end of the rows.
      if (!good) {
        const bool ends = cos && !brtl::begins_like_number(l);
        if (pasted_row(l, i + 1, ends)) return refused();
        if (ends) break;
        read_problem();
        return refused();
      }
      if (hh == 0 && kk == 0 && ll == 0) {
        const auto fixed = [](const std::string& r, int& a, int& b, int& c) {
          return field(r, 0, 4, a) && field(r, 4, 5, b) && field(r, 9, 5, c);
        };
        if (end_row_refused(t.lines, i, f2, s, fixed)) return refused();
        break;
      }
      const int row_line = i + 1;
      if (cos) {
        if (++i >= n_lines) break;
        const std::string& d = t.lines[static_cast<std::size_t>(i)];
        bool ok = field(d, 0, 8, dir[0]);
        for (std::size_t j = 1; j < 6 && ok; ++j) ok = field(d, 8 + 9 * (j - 1), 9, dir[j]);
        if (!ok && pasted_row(d, i + 1, !brtl::begins_like_number(d))) return refused();
        if (!ok && brtl::begins_like_number(d)) {
          read_problem();
          return refused();
        }
        if (!ok) break;
      } else if (code < 0) {
        domains = std::max(domains, -code);
      }
      if (!FINITE_INTENSITY(f2, s, HKL_file_name.view(), i + 1)) return refused();
      if (!fits_shelx_line(hh, kk, ll, code, f2, s, dir, true, row_line)) return refused();
      out << copy_line(hh, kk, ll, f2, s, code, dir) << '\n';
      CHECK_HKL(hh, kk, ll, f2, s, code, dir);
    }
    out << end_record() << '\n';
  } else {
    // Columns by their data names.
    const std::vector<std::string> names = loop_names(t, row);
    const int ch = column_of(names, "_refln_index_h"), ck = column_of(names, "_refln_index_k"),
              cl = column_of(names, "_refln_index_l"), cf = column_of(names, "_refln_f_squared_meas"),
              cs = column_of(names, "_refln_f_squared_sigma"), cc = column_of(names, "_refln_scale_group_code");
    if (ch < 0 || ck < 0 || cl < 0 || cf < 0 || cs < 0) {
      read_problem();
      return refused();
    }
    static constexpr const char* cos_names[6] = {
        "_refln_nonius_incident_cos_astar",   "_refln_nonius_diffracted_cos_astar", "_refln_nonius_incident_cos_bstar",
        "_refln_nonius_diffracted_cos_bstar", "_refln_nonius_incident_cos_cstar",   "_refln_nonius_diffracted_cos_cstar"};
    std::array<int, 6> cd{};
    for (std::size_t j = 0; j < 6; ++j) cd[j] = cos ? column_of(names, cos_names[j]) : -1;
    // The line of each reflection stored, for the check after the rescaling.
    const int first = n_ref;
    std::vector<int> line_of;
    // The file's last line, unended: a row the file's end cuts.
    int last_text = n_lines - 1;
    while (last_text >= row && brtl::trim(t.lines[static_cast<std::size_t>(last_text)]).empty()) --last_text;
    const bool cut_end = ends_unended(resolve_file_name(HKL_file_name.view()));
    for (int i = row; i < n_lines; ++i) {
      const std::vector<std::string> w = words_of(t.lines[static_cast<std::size_t>(i)]);
      if (rows_end(w)) break;
      // A last row of fewer values than the loop names, with no line end
      // after it, is a row cut short (its sigma "49.50" cut to "4" read
      // 4.00): the loop's values are not a whole number of rows, and the
      // file is refused with the line, as the structure reader refuses such
      // a loop.
      if (i == last_text && cut_end && w.size() < names.size()) {
        WRITE_INFO("");
        WRITE_INFO(" !! The file " + std::string(brtl::trim(HKL_file_name.view())) + ", line " + std::to_string(i + 1) +
                   ": the loop's last row holds " + std::to_string(w.size()) + " of its " +
                   std::to_string(names.size()) +
                   " values and the file ends there without a line end, as a file cut short: the loop's values are "
                   "not a whole number of rows; the file is refused (no reflection is read)");
        WRITE_INFO("");
        return refused();
      }
      // A value spoilt by a pasted character, in a column read or not: a
      // unit after a value is a word more, which moves every column after it.
      if (pasted_row(t.lines[static_cast<std::size_t>(i)], i + 1, false)) return refused();
      auto num = [&](int col, auto& x) { return column_value(w, col, x); };
      int hh = 0, kk = 0, ll = 0, code = 0;
      float f2 = 0, s = 0;
      if (!(num(ch, hh) && num(ck, kk) && num(cl, ll) && num(cf, f2) && num(cs, s) && num(cc, code))) {
        if (cos) break;
        read_problem();
        return refused();
      }
      if (hh == 0 && kk == 0 && ll == 0) {
        const auto named = [&](const std::string& r, int& a, int& b, int& c) {
          const std::vector<std::string> v = words_of(r);
          return column_value(v, ch, a) && column_value(v, ck, b) && column_value(v, cl, c);
        };
        if (end_row_refused(t.lines, i, f2, s, named)) return refused();
        break;
      }
      for (std::size_t j = 0; j < 6; ++j) {
        dir[j] = 0.0f;
        // A cosine the row gives but that does not read is refused (a
        // cosine the row lacks stays 0).
        if (cd[j] >= 0 && cd[j] < static_cast<int>(w.size()) && !num(cd[j], dir[j])) {
          read_problem();
          return refused();
        }
      }
      if (!FINITE_INTENSITY(f2, s, HKL_file_name.view(), i + 1)) return refused();
      if (!fits_shelx_line(hh, kk, ll, code, f2, s, dir, false, i + 1)) return refused();
      CHECK_HKL(hh, kk, ll, f2, s, code, dir);
      line_of.push_back(i + 1);
    }
    // Intensities beyond the F8.2 field are brought into it.
    rescale = F2_RESCALE_EXPONENT();
    if (rescale > 0) {
      const std::string f(brtl::trim(HKL_file_name.view()));
      HKL_out_name = brtl::sys::name_stem(f) + "_SX.hkl";
      DIVIDE_F2_SIGMA(rescale);
    }
    // The largest F2 fits once rescaled; a sigma or a negative F2 that still
    // does not is none of a measured intensity.
    for (int i = first + 1; i <= n_ref; ++i)
      if (!fits_f82(F2(i)) || !fits_f82(sig_F2(i))) {
        not_fitting(line_of[static_cast<std::size_t>(i - first - 1)],
                    "F2 or sigma does not fit the SHELX reflection line once the largest F2 does");
        return refused();
      }
    out.open(HKL_out_name.tstr());
    for (int i = 1; i <= n_ref; ++i) {
      std::array<float, 6> di{};
      if (cos_dir_present)
        for (std::size_t j = 0; j < 6; ++j) di[j] = cos_dir(i, static_cast<int>(j) + 1);
      out << copy_line(h(i), k(i), l(i), F2(i), sig_F2(i), code(i), di) << '\n';
    }
    out << end_record() << '\n';
  }
  HKL_data_read = true;
  return true;
}

}  // namespace tessor
