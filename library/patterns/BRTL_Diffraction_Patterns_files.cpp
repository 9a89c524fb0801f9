/*
 * Opens diffraction data files by name and turns them into pattern records: a single pattern, the
 * banks of an ISIS file, or a background for a pattern already read. The functions that take a
 * file name share one path: clear the error state, refuse names that are not files, open a unit,
 * parse, close. A fault met while reading the unit takes the place of the parser's own message.
 * Success is told through the shared err_diffpatt state and not by a return value, so a caller has
 * to test it after the call.
 */
#include "BRTL_Diffraction_Patterns_files.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BRTL_Diffraction_Patterns_readers.h"
#include "BRTL_Diffraction_Patterns_text.h"
#include "BRTL_Math_General_predicates.h"
#include "BRTL_String_Utilities_case.h"
#include "BRTL_String_Utilities_files.h"
#include "brtl_units.h"
#include "brtl_windowed_run.h"

namespace BRTL_Diffraction_Patterns {

namespace {

namespace u = brtl::units;
using text::fail;

std::string upper(std::string_view s) { return BRTL_String_Utilities::u_case(s); }

// A name that is not a file (a FIFO, a folder, a device, a link that loops
// or leads nowhere) fails the read before it is opened, told as what it is.
bool refused_name(std::string_view filename) {
  const std::string why = u::input_refusal(filename);
  if (!why.empty()) fail(" " + why);
  return !why.empty();
}

// A file refused as it was read (a NUL byte, a line without end) fails the
// read with that message, whatever its reader made of the end of its lines.
void close_read(int unit) {
  // The fault is fetched before the close and told after it, so the unit is released on either
  // path. It goes before a failed close: one message is given, not two.
  const std::string fault = u::read_fault(unit);
  const int rc = u::close(unit);
  if (!fault.empty()) fail(" " + fault);
  else if (rc != u::io_ok) fail(" Problems closing data file");
}

// File name and folder of a path: the folder runs up to the last "\" or "/".
void name_and_folder(std::string_view filename, DIFFRACTION_PATTERN_TYPE& p) {
  std::size_t at = filename.find_last_of("\\/");
  if (at == std::string_view::npos) {
    p.File_Name = filename;
    // A bare "run1.xy" gets this folder; "data/run1.xy" is split into "data/" and "run1.xy", the
    // separator staying with the folder so that the two parts join up again.
    p.File_Path = ".\\";
  } else {
    p.File_Name = filename.substr(at + 1);
    p.File_Path = filename.substr(0, at + 1);
  }
}

// The text from the last "." of a name, upper case, kept to six characters.
std::string extension_of(std::string_view name) {
  std::size_t dot = name.rfind('.');
  std::string e = dot == std::string_view::npos ? std::string() : upper(name.substr(dot));
  // resize both pads and cuts: ".xy" becomes ".XY" and three blanks, ".xrdml" fills the six
  // exactly, no dot gives six blanks. The result has to be trimmed before it is compared.
  e.resize(6, ' ');
  return e;
}

// Only the keywords are upper-cased here, so m must come in upper case. Whole words are compared:
// "KESTRELOLD" does not match "Kestrel" and goes on to its own row.
bool one_of(const std::string& m, std::initializer_list<const char*> keys) {
  for (const char* k : keys)
    if (m == upper(k)) return true;
  return false;
}

// Rows of the mode table whose reader takes the unit alone and whose x axis
// is 2theta: the keywords, the reader, the kind of radiation, the format
// number of the instrument label and whether the step is constant.
struct InstrumentRow {
  std::initializer_list<const char*> keys;
  void (*reader)(int, DIFFRACTION_PATTERN_TYPE&);
  const char* kind;
  const char* number;
  bool constant_step;
};

const InstrumentRow* instrument_row(const std::string& wm) {
  static const InstrumentRow rows[] = {
      {{"Merlin", "Peregrine"}, Read_Pattern_Merlin_Peregrine, "neutrons_cw", "  3  - ", true},
      {{"NLS"}, Read_Pattern_Nls, "xrays_cw", "  4  - ", true},
      {{"Gannet"}, Read_Pattern_Gannet, "neutrons_cw", "  5  - ", true},
      {{"Kestrel", "Osprey", "Tawny", "Petrel"}, Read_Pattern_Multicounter, "neutrons_cw", "  6  - ", true},
      {{"KestrelOLD", "OspreyOLD", "OLDKestrel", "OLDOsprey"}, Read_Pattern_Old_Kestrel, "neutrons_cw", "  1  - ",
       true},
      {{"DMC", "HRPT"}, Read_Pattern_DMC, "neutrons_cw", "  8  - ", true},
      {{"SOCABIM"}, Read_Pattern_Socabim, "xrays_cw", "  9  - ", true},
      {{"TIMEVARIABLE"}, Read_Pattern_Time_Variable, "xrays_cw", " 11  - ", false},
  };
  for (const InstrumentRow& r : rows)
    if (one_of(wm, r.keys)) return &r;
  return nullptr;
}

}  // namespace

// A failure up to the opening leaves the caller's record as it was; after that the old content is
// gone, even if the reader then fails. The free format returns at once on a reader's error, while
// the other branches go on to the texts of the mode.
void Read_Pattern_File(std::string_view filename, DIFFRACTION_PATTERN_TYPE& p, std::optional<std::string_view> mode,
                       std::string* header, bool sig) {
  init_err_diffpatt();
  warn_diffpatt_mess.clear();
  if (refused_name(filename)) return;
  if (!u::file_exists(filename)) return fail(" The file " + std::string(filename) + " doesn't exist");
  int unit = -1;
  BRTL_String_Utilities::get_logunit(unit);
  if (unit < 0 || u::open(unit, filename, {.status = u::Status::Old, .action = u::Action::Read}) != u::io_ok)
    return fail(" Error opening the file: " + std::string(filename));
  // The pattern is data of the run's outputs: none replaces it, also at a
  // program's window.
  u::data_input(filename);
  // The pattern is read afresh: nothing of an earlier content stays.
  p = DIFFRACTION_PATTERN_TYPE{};
  // Set after the reset, which would blank them, and before the readers: the XYSIGMA branch looks
  // at File_Name and the free-format reader names the file in its messages.
  name_and_folder(filename, p);
  // Twelve characters are kept, which the longest keyword, TIMEVARIABLE, fills exactly. DEFAULT is
  // no keyword: like an unknown word it falls through to the free format.
  std::string wm = mode ? upper(mode->substr(0, std::min<std::size_t>(12, mode->size()))) : std::string("DEFAULT");
  // For a mode of blanks alone npos + 1 wraps to 0, so the whole text is erased and the free
  // format is taken.
  wm.erase(wm.find_last_not_of(' ') + 1);
  std::string tof_tag;
  // The character after the keyword goes into the tag: "GSASTOF2" gives "TOF2", plain "GSASTOF"
  // gives "TOF" and a blank.
  if (wm.substr(0, 7) == "GSASTOF") {
    tof_tag = wm.size() < 8 ? std::string("TOF ") : std::string("TOF") + wm[7];
    wm = "GSASTOF";
  }
  const std::string given(mode ? *mode : std::string_view());
  // The label carries the mode as the caller wrote it. Its twenty characters hold seven of a
  // number such as "  3  - " and thirteen of the mode.
  auto label = [&](std::string_view number) {
    std::string l = std::string(number) + given;
    p.Instrument = l.substr(0, std::min<std::size_t>(20, l.size()));
  };
  auto axes = [&](const char* kind, const char* var, const char* legx) {
    p.Radiation_Kind = kind;
    p.Scattering_Variable = var;
    p.Legend_X = legx;
    p.Legend_Y = "Intensity (arb. units)";
  };
  const char* cw = "2theta(degrees)";
  if (wm == "CIF") {
    // axes is not called in this branch: radiation kind, scattering variable and X legend stay as
    // the reader left them.
    Read_Pattern_CIF(unit, p);
    p.Legend_Y = "Intensity (arb. units)";
    label("  XY  - ");
    p.Constant_Step = false;
  } else if (const InstrumentRow* row = instrument_row(wm)) {
    row->reader(unit, p);
    axes(row->kind, "2theta", cw);
    label(row->number);
    if (row->constant_step) p.Constant_Step = true;
  } else if (wm == "XYSIGMA") {
    std::string name(p.File_Name.trimmed());
    std::size_t dot = name.rfind('.');
    // The case counts, and so does an ending that merely begins with ".gr". For these files the
    // kind and the label are left to the reader.
    const bool gr = dot != std::string::npos && name.substr(dot, 3) == ".gr";
    Read_Pattern_XYSigma(unit, p, gr, header);
    if (!gr) {
      p.Radiation_Kind = "unknown";
      label(" 10  - ");
    }
    // A blank variable is chosen by the last point, as 2theta cannot pass 180 degrees: a pattern
    // ending at 15000 is TOF. Npts is held against the array first, since a failed read is not
    // filtered out before this.
    if (p.Scattering_Variable.trimmed().empty() && p.Npts >= 1 &&
        static_cast<std::size_t>(p.Npts) <= p.X.size())
      p.Scattering_Variable = p.X[static_cast<std::size_t>(p.Npts - 1)] > 180.0f ? "TOF" : "2theta";
  } else if (wm == "GSAS") {
    Read_Pattern_GSAS(unit, p);
    axes("constant_wavelength", "2theta", cw);
    label(" 12  - ");
  } else if (wm == "GSASTOF") {
    Read_Pattern_GSAS(unit, p, std::string_view(tof_tag));
    axes("neutrons_tof", "TOF", "TOF(micro-seconds)");
    label(" 12  - ");
  } else if (wm == "PANALYTICAL") {
    // Set ahead of the reader, unlike in the other branches, so that what the reader writes to
    // these fields stays.
    axes("xrays_cw", "2theta", cw);
    label(" 13  - ");
    const std::string ext = extension_of(filename);
    const std::string e(text::right_trim(ext));
    if (e == ".CSV")
      Read_Pattern_Panalytical_Csv(unit, p);
    else if (e == ".UDF")
      Read_Pattern_Panalytical_Udf(unit, p);
    else if (e == ".JCP")
      Read_Pattern_Panalytical_Jcp(unit, p);
    else if (e == ".XRDML")
      Read_Pattern_Panalytical_Xrdml(unit, p);
    else
      fail(" The PANalytical reader takes files ending in .CSV, .UDF, .JCP or .XRDML, not: " + std::string(filename));
  } else {
    Read_Pattern_Free(unit, p, std::string_view(extension_of(filename)));
    // The free reader can fail with Npts set and the arrays not yet sized, so X[Npts - 1] below is
    // a valid index only past this return.
    if (err_diffpatt) {
      if (const std::string fault = u::read_fault(unit); !fault.empty()) fail(" " + fault);
      u::close(unit);
      return;
    }
    p.Radiation_Kind = "unknown";
    p.Instrument = "  0  - Free format";
    p.Constant_Step = true;
    if (p.Legend_Y.trimmed().empty()) p.Legend_Y = "Intensity (arb. units)";
    const bool tof = p.Npts >= 1 && p.X[static_cast<std::size_t>(p.Npts - 1)] > 180.0f;
    // A legend given in the file is kept. Without one, the last x decides both legend and
    // variable, even over a variable the file named.
    if (p.Legend_X.trimmed().empty()) {
      p.Scattering_Variable = tof ? "TOF" : "2theta";
      p.Legend_X = tof ? "TOF(micro-seconds)" : "2theta(degrees)";
    } else if (p.Scattering_Variable.trimmed().empty()) {
      p.Scattering_Variable = "2theta";
    }
  }
  const std::string fault = u::read_fault(unit);
  const int close_status = u::close(unit);
  if (!fault.empty()) return fail(" " + fault);
  // Sigma holds variances up to here: 400 becomes a deviation of 20. The flag has to change
  // together with the values, as it tells the two forms apart.
  if (sig) {
    for (float& s : p.Sigma) s = std::sqrt(s);
    p.Sigma_Is_Variance = false;
  }
  if (close_status != u::io_ok) fail(" Problems closing the data file: " + std::string(filename));
}

// ------------------------------------------------------------- ISIS banks

void Read_Pattern_Multiple(std::string_view filename, std::span<DIFFRACTION_PATTERN_TYPE> patterns, int& n,
                           std::optional<std::string_view> mode) {
  init_err_diffpatt();
  if (refused_name(filename)) return;
  if (!u::file_exists(filename)) return fail(" The file " + std::string(filename) + " doesn't exist");
  int unit = -1;
  BRTL_String_Utilities::get_logunit(unit);
  if (unit < 0 || u::open(unit, filename, {.status = u::Status::Old, .action = u::Action::Read}) != u::io_ok)
    return fail(" Error opening the file " + std::string(filename));
  u::data_input(filename);  // data of the run's outputs, as a pattern file
  for (auto& p : patterns) name_and_folder(filename, p);
  if (mode) {
    std::string m = upper(*mode);
    m.erase(m.find_last_not_of(' ') + 1);
    if (m == "ISIS") {
      Read_Isis_Banks(unit, patterns, n);
      std::string l = " 14  - " + std::string(*mode);
      // Runs over the whole span, so places beyond the n banks read get these texts too, also
      // after a failed read.
      for (auto& p : patterns) {
        p.Radiation_Kind = "neutrons_tof";
        p.Scattering_Variable = "TOF";
        p.Legend_X = "TOF (micro-seconds)";
        p.Legend_Y = "Intensity (arb. units)";
        p.Instrument = l.substr(0, std::min<std::size_t>(20, l.size()));
      }
    } else if (m != "XYSIGMA" && m != "GSAS") {
      fail("Invalid Mode");
    }
  }
  close_read(unit);
}

// Works in two passes: the first counts banks and lines to size the arrays, the second fills them.
// n is replaced by the number of banks only once they are known to fit, so a refusal over their
// number leaves it unchanged.
void Read_Isis_Banks(int unit, std::span<DIFFRACTION_PATTERN_TYPE> patterns, int& n) {
  init_err_diffpatt();
  std::string line;
  // First pass: the banks and the lines after each BANK line.
  std::vector<int> counts;
  int banks = 0;
  while (u::read_line(unit, line) == u::io_ok) {
    if (line.substr(0, 4) == "BANK") {
      ++banks;
      // banks counts on past the places, so that the check below sees a surplus, but only banks
      // with a place get a counter. Comment and blank lines are counted too, which makes the
      // counts upper bounds.
      if (static_cast<std::size_t>(banks) <= patterns.size()) counts.push_back(0);
    } else if (banks > 0 && static_cast<std::size_t>(banks) <= patterns.size()) {
      ++counts.back();
    }
  }
  u::rewind(unit);
  for (auto& p : patterns) {
    p.Constant_Step = false;
    p.T_Sample = p.T_Setting = p.Scale_Factor = p.Monitor = 0.0f;
  }
  const int places = std::min<int>(n, static_cast<int>(patterns.size()));
  if (banks == 0) return fail(" Error in Intensity file: no BANK line in the ISIS profile file");
  if (places < 1 || places < banks) return fail(" Error in Intensity file, wrong number of patterns !");
  n = banks;
  for (int k = 0; k < n; ++k) {
    Allocate_Diffraction_Pattern(patterns[static_cast<std::size_t>(k)], std::max(counts[static_cast<std::size_t>(k)], 1));
    if (err_diffpatt) return;
  }
  // Header up to the first BANK line.
  float fac = 1000.0f;
  bool ralf = false;
  int lineno = 0;
  while (u::read_line(unit, line) == u::io_ok) {
    if (line.size() > 120) line.resize(120);
    ++lineno;
    if (lineno == 1) patterns[0].Title = line;
    if (line.substr(0, 4) == "BANK") {
      // Looked for in the first BANK line alone; it decides how all the banks are read.
      ralf = line.find("RALF") != std::string::npos;
      break;
    }
    std::size_t k = line.find("fac_y");
    if (k != std::string::npos) {
      if (!BRTL_String_Utilities::detail::read_free_real(std::string_view(line).substr(k + 5), fac))
        return fail(" Error in Intensity file: the value after fac_y is not a number");
    }
  }
  std::vector<float> v;
  bool at_bank = true;  // the BANK line of bank 1 has just been read
  for (int k = 0; k < n; ++k) {
    DIFFRACTION_PATTERN_TYPE& p = patterns[static_cast<std::size_t>(k)];
    p.Title = patterns[0].Title;
    if (!at_bank) {  // skip to the next BANK line
      while (u::read_line(unit, line) == u::io_ok)
        if (line.substr(0, 4) == "BANK") break;
    }
    at_bank = false;
    // A RALF bank may read one line more than was counted and so meet the next BANK line: with 5
    // counted lines, the sixth read. at_bank then keeps the next turn from skipping past that line
    // and losing a bank.
    const int limit = counts[static_cast<std::size_t>(k)] + (ralf ? 1 : 0);
    int kept = 0;
    float varsum = 0.0f, stepsum = 0.0f;
    for (int r = 0; r < limit; ++r) {
      if (u::read_line(unit, line) != u::io_ok) break;
      if (line.size() > 132) line.resize(132);
      std::string_view s = text::left(line);
      if (!s.empty() && (s[0] == '!' || s[0] == '#')) continue;
      if (line.substr(0, 4) == "BANK") {
        at_bank = true;
        break;
      }
      if (ralf && s.empty()) break;
      if (!text::reals(s, 3, v)) return fail(" Error reading an ISIS profile DATA file");
      const float x = v[0], y = v[1], sg = v[2];
      // A row of near-zero values closes the bank, whatever lines follow it.
      if (std::fabs(x) < 0.1f && y < 0.1f && sg < 0.1f) break;
      if (static_cast<std::size_t>(kept) >= p.X.size()) break;
      const std::size_t i = static_cast<std::size_t>(kept);
      p.X[i] = x;
      p.Y[i] = y * fac;
      // With the factor 1000, y = 0.5 and sigma = 0.02 become 500 and a variance of 20 * 20 = 400.
      // A variance under 0.1 is stored as fac, but varsum takes the raw value, so that a bank
      // without sigmas is still recognised below.
      const float s2 = (sg * fac) * (sg * fac);
      varsum += s2;
      p.Sigma[i] = s2 < 0.1f ? fac : s2;
      if (kept >= 1) stepsum += p.X[i] - p.X[i - 1];
      ++kept;
    }
    // X values are bin edges here: between 100 and 104 an intensity of 800 becomes 200, and a
    // variance of 1600, divided by the width squared, 100. The last row only closes the last bin,
    // hence one point fewer.
    if (ralf) {
      for (int i = 0; i + 1 < kept; ++i) {
        const std::size_t a = static_cast<std::size_t>(i);
        const float w = p.X[a + 1] - p.X[a];
        p.Y[a] /= w;
        p.Sigma[a] /= w * w;
      }
      p.Npts = std::max(kept - 1, 0);
    } else {
      p.Npts = kept;
    }
    p.Step = p.Npts > 1 ? stepsum / static_cast<float>(p.Npts - 1) : 0.0f;
    if (p.Npts >= 1) {
      p.X_Min = p.X[0];
      p.X_Max = p.X[static_cast<std::size_t>(p.Npts - 1)];
    }
    // The bank gave no usable sigmas: the variance is taken as |Y|, as for counts, in place of the
    // fac stored above. It follows the RALF division so as to use the final Y.
    if (varsum < 0.1f)
      for (int i = 0; i < p.Npts; ++i) p.Sigma[static_cast<std::size_t>(i)] = std::fabs(p.Y[static_cast<std::size_t>(i)]);
    set_y_limits(p);
  }
}

// -------------------------------------------------------------- background

void READ_BACKGROUND_FILE(std::string_view filename, std::string_view mode, DIFFRACTION_PATTERN_TYPE& p) {
  init_err_diffpatt();
  if (refused_name(filename)) return;
  if (!u::file_exists(filename)) return fail(" The file " + std::string(filename) + " doesn't exist");
  int unit = -1;
  BRTL_String_Utilities::get_logunit(unit);
  if (unit < 0 || u::open(unit, filename, {.status = u::Status::Old, .action = u::Action::Read}) != u::io_ok)
    return fail(" Error opening the file: " + std::string(filename));
  // A data line is one that is not blank and does not begin with "!" or "#";
  // a comment after its two numbers is ignored.  Both passes use this rule.
  auto data_line = [](std::string_view s) {
    s = text::left(s);
    return !s.empty() && s[0] != '!' && s[0] != '#';
  };
  std::string line;
  int n = 0;
  while (u::read_line(unit, line) == u::io_ok) {
    if (line.size() > 132) line.resize(132);
    if (data_line(line)) ++n;
  }
  u::rewind(unit);
  std::vector<float> bx, by;
  // One place beyond the data lines, for the point that INT may add at X_Max.
  bx.reserve(static_cast<std::size_t>(n) + 1);
  by.reserve(static_cast<std::size_t>(n) + 1);
  std::vector<float> v;
  bool bad = false;
  while (static_cast<int>(bx.size()) < n && u::read_line(unit, line) == u::io_ok) {
    if (line.size() > 132) line.resize(132);
    if (!data_line(line)) continue;
    std::string_view s = text::left(line);
    std::size_t c = s.find_first_of("!#");
    if (c != std::string_view::npos) s = s.substr(0, c);
    // Both modes ask two numbers of a data line; POL then uses only the first, as the coefficient
    // of the next higher power.
    if (!text::reals(s, 2, v)) {
      bad = true;
      break;
    }
    bx.push_back(v[0]);
    by.push_back(v[1]);
  }
  // Three letters decide, in either case, so "Polynomial" is taken as POL.
  std::string m = upper(mode.substr(0, std::min<std::size_t>(3, mode.size())));
  if (bad) {
    fail(" Error reading background file!");
  } else if (m == "POL") {
    // Sized and zeroed here, so a file without coefficients gives a background of 0.
    p.Background.assign(static_cast<std::size_t>(std::max(p.Npts, 0)), 0.0f);
    p.Background_Allocated = true;
    const int np = std::min<int>(p.Npts, static_cast<int>(p.X.size()));
    const int nc = static_cast<int>(bx.size());
    float* bg = p.Background.data();
    const float* x = p.X.data();
    const float* c = bx.data();
#pragma omp parallel for schedule(static)
    for (int i = 0; i < np; ++i) {
      // Maps x from 0 to 100 onto -1 to 1, and the coefficients must belong to this mapping: x =
      // 75 gives t = 0.5, and coefficients 10 and 4 give 10 + 4 * 0.5 = 12.
      const float t = x[i] / 50.0f - 1.0f;
      float sum = 0.0f, pw = 1.0f;
      for (int k = 0; k < nc; ++k) {
        sum += c[k] * pw;
        pw *= t;
      }
      bg[i] = sum;
    }
  } else if (m == "INT") {
    // Unlike POL, this mode does not size Background: the caller must have done so, and an empty
    // one gives np = 0 and no change. The indices i, i0 and j count from 1, hence the - 1 in the
    // subscripts.
    const int np = std::min<int>({p.Npts, static_cast<int>(p.X.size()), static_cast<int>(p.Background.size())});
    if (n >= 1 && np >= 1) {
      int i0 = 1;
      if (bx[0] >= p.X_Min) {
        if (p.Constant_Step && p.Step > 0.0f) {
          // clamped before the conversion: a first point far beyond the
          // pattern (1e30, say) has no integer index
          const double r = (static_cast<double>(bx[0]) - p.X_Min) / p.Step + 1.5;
          // Rounds to the nearest index: X_Min 10, Step 0.5 and a first point at 12 give 4 + 1.5 =
          // 5.5, cut to 5, and X[4] is 12. Written as a negation, the first test also catches NaN.
          i0 = !(r >= 1.0) ? 1 : r >= static_cast<double>(np) ? np : static_cast<int>(r);
        } else {
          i0 = BRTL_Math_General::locate_r(p.X, np, bx[0]);
        }
        i0 = std::clamp(i0, 1, np);
        for (int i = 0; i < i0; ++i) p.Background[static_cast<std::size_t>(i)] = by[0];
      }
      int m_last = n;
      // A background that ends within the pattern is carried on level: its last value is repeated
      // at X_Max, and m_last counts the added point.
      if (bx[static_cast<std::size_t>(n - 1)] <= p.X_Max) {
        bx.push_back(p.X_Max);
        by.push_back(by[static_cast<std::size_t>(n - 1)]);
        m_last = n + 1;
      }
      int start = 2;
      for (int i = i0; i <= np; ++i) {
        const float x = p.X[static_cast<std::size_t>(i - 1)];
        for (int j = start; j <= m_last; ++j) {
          if (bx[static_cast<std::size_t>(j - 1)] > x) {
            const float dx = bx[static_cast<std::size_t>(j - 1)] - bx[static_cast<std::size_t>(j - 2)];
            // Neighbours at the same x would divide by zero, so within 0.0001 the earlier value is
            // used flat. Otherwise (10, 100) and (20, 200) give 100 + 2 * 10 = 120 at x = 12.
            const float slope = std::fabs(dx) > 0.0001f
                                    ? (by[static_cast<std::size_t>(j - 1)] - by[static_cast<std::size_t>(j - 2)]) / dx
                                    : 0.0f;
            p.Background[static_cast<std::size_t>(i - 1)] =
                by[static_cast<std::size_t>(j - 2)] + (x - bx[static_cast<std::size_t>(j - 2)]) * slope;
            // The next search resumes one point back, which relies on X rising; it stays at 2 or
            // above because a segment needs a point before it.
            start = std::max(j - 1, 2);
            break;
          }
        }
      }
    }
  } else {
    fail(" Not a valid mode");
  }
  close_read(unit);
}

}  // namespace BRTL_Diffraction_Patterns
