// The refined QBF job file: the job's own lines, block by block, with the
// refined values written in place of the values read.
#include <algorithm>
#include <cctype>
#include <sstream>
#include <cmath>
#include <ctime>
#include <utility>

#include "BRTL_IO_Formats_write.h"
#include "BRTL_PDF_Calc.h"
#include "BRTL_PDF_Calc_text.h"
#include "BRTL_String_Utilities_files.h"
#include "BRTL_String_Utilities_sigma.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "pdf_internal.h"

namespace BRTL_PDF_Calc {

namespace fmt = brtl::fmt;
namespace units = brtl::units;
using namespace detail;

std::string Range_Value_Text(float v) {
  // Two decimals where they give the value back; more where they do not, so
  // that the file read back has the same grid.  A value that fills the
  // narrow field (100 A or more) would touch the value before it: it takes
  // the wide one.
  for (int d = 2; d <= 7; ++d) {
    std::string t = fmt::edit_f(v, d + 4, d);
    if (t.find('*') != std::string::npos || t.front() != ' ') t = fmt::edit_f(v, d + 12, d);
    float back = 0;
    if (fmt::read_list(t, {back}) == fmt::read_ok && std::abs(back - v) <= 1.0e-6f * std::max(1.0f, std::abs(v)))
      return t;
  }
  return fmt::edit_e(v, 15, 7);
}

namespace {

std::string with_sigma(float v, float s, std::size_t length) {
  std::string t(length, ' ');
  BRTL_String_Utilities::SetNum_Std(v, s, t);
  return trimmed(t);
}

constexpr std::initializer_list<const char*> pattern_names = {"scalef", "qdamp", "qbroad"};
constexpr std::initializer_list<const char*> phase_names = {"xfract", "delta1", "delta2", "cell", "size",
                                                            "model_sharpf", "sharpf"};

bool starts_with_any(const std::string& word, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (word.rfind(n, 0) == 0) return true;
  return false;
}

// A name without its block number: "scalef", not "scalef_02".
bool lacks_index(const std::string& w) {
  const std::size_t n = w.size();
  return !(n > 3 && w[n - 3] == '_' && std::isdigit(static_cast<unsigned char>(w[n - 2])) &&
           std::isdigit(static_cast<unsigned char>(w[n - 1])));
}

// A GVARY / GFIX line without the names that the other pass handles: every
// word beginning with one of them goes, the name with its block number.  A
// line taken from another block (index > 0) has its names completed with that
// block's number, the one the code reader gave them there, so that they keep
// addressing the same parameters where they are written now.
void filtered_code_line(int lun, const std::string& work, std::initializer_list<const char*> names, int index = 0) {
  std::string t = Lower_Case_Unquoted(work);
  Compact_Text(t);
  std::istringstream in(trimmed(t));
  std::string out, w;
  in >> out;
  bool any = false;
  while (in >> w) {
    if (starts_with_any(w, names)) continue;
    if (index > 0 && (starts_with_any(w, pattern_names) || starts_with_any(w, phase_names)) && lacks_index(w))
      w += fmt::format_line("(a,i2.2)", {"_", index});
    out += " " + w;
    any = true;
  }
  if (any) fmt::write(lun, "(a)", {out});
}

struct Work {
  std::string raw;  // the job line as read, without trailing blanks
  std::string up;   // left-adjusted, upper case, 132 characters at most, trimmed
  std::string key;
};

Work work_line(const std::string& line) {
  Work w;
  w.raw = trimmed(line);
  w.up = brtl::upper(brtl::adjustl(line)).substr(0, 132);
  auto b = w.up.find(' ');
  w.key = b == std::string::npos ? "" : w.up.substr(0, b);
  w.up = trimmed(w.up);
  return w;
}

// The GVARY / GFIX lines of block b of the other kind (its lines start at
// start[b - 1]), without the names of that kind.  The code reader completes a
// name with the number of the block it reads, so a name read in block b of
// one kind goes to block b of the other, where it reads the same.
template <class Starts>
void foreign_code_lines(int lun, const Starts& start, int b, int blocks, std::initializer_list<const char*> names) {
  if (b > blocks) return;
  const int nl = Job_Lines.nlines;
  for (int n = start[b - 1]; n <= start[b] && n <= nl; ++n) {
    const Work w = work_line(Job_Lines.line[n - 1]);
    if (w.key == "GVARY" || w.key == "GFIX") filtered_code_line(lun, w.up, names, b);
  }
}

// A job line whose value (a file's name, a command for the viewer) is free
// text: its keyword is written as it stands, the rest as text.
void line_with_text(int lun, const std::string& raw) {
  const std::size_t key_end = std::min(raw.find_first_of(" \t", raw.find_first_not_of(" \t")), raw.size());
  const std::size_t value = std::min(raw.find_first_not_of(" \t", key_end), raw.size());
  units::write_line_with_text(lun, std::string_view(raw).substr(0, value), std::string_view(raw).substr(value));
}

// The line rules shared by both passes: true when the line is done with.
bool common_rules(int lun, const Work& w, bool phase_pass) {
  // A comment is free text.
  if (!w.up.empty() && w.up[0] == '#') {
    units::write_text_line(lun, w.raw);
    return true;
  }
  if (w.up.empty() || w.up[0] == '!') return true;
  if (phase_pass && (w.up.rfind("PHASE_", 0) == 0 || w.up.rfind("PATTERN_", 0) == 0)) return true;
  return false;
}

}  // namespace

void Write_Refined_QBF(std::string_view filename, std::optional<float> chi2) {
  int lun = 0;
  BRTL_String_Utilities::get_logunit(lun);
  units::OpenSpec spec;
  spec.status = units::Status::Replace;
  spec.action = units::Action::Write;
  const std::string name = trimmed(filename);
  if (units::open(lun, name, spec) != 0) Stop_Program("Error opening the file: " + name);
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  fmt::write(lun, "(a)", {"! Automatic qbf file with refined parameters"});
  fmt::write(lun, "(a,i2.2,a,i2.2,a,i4,a,i2.2,a,i2.2)",
             {"! Created on ", tm.tm_mday, ".", tm.tm_mon + 1, ".", tm.tm_year + 1900, " at ", tm.tm_hour, ":",
              tm.tm_min});
  if (chi2) fmt::write(lun, "(a,g12.5)", {"! => Current Chi2: ", *chi2});
  fmt::write(lun, "(/,a,/)", {"! Patterns and general info block"});
  const auto& L = Job_Lines.line;
  const int nl = Job_Lines.nlines;
  for (int i = 1; i <= Num_Patterns; ++i) {
    const auto& p = PDF_Patterns[i - 1];
    fmt::write(lun, "(a,i2.2,a)", {"PATTERN_", i, fmt::free_field_kept(p.Weight, 8, 2)});
    for (int n = Pattern_Start_Line[i - 1]; n < Pattern_Start_Line[i] && n <= nl; ++n) {
      const Work w = work_line(L[n - 1]);
      if (common_rules(lun, w, false)) continue;
      const std::string& k = w.key;
      auto value = [&](float v, float s) {
        if (No_Write_Sigma) fmt::write(lun, "(a)", {k + fmt::free_field(v, 13, 5)});
        else fmt::write(lun, "(a)", {k + "   " + with_sigma(v, s, 132)});
      };
      if (k == "TITLE") units::write_line_with_text(lun, k + "  ", p.Title.tstr());
      else if ((k == "NO_WRITE_SIGMA" || k == "JUST_CALC") && i == 1) fmt::write(lun, "(a)", {k});
      else if (k == "GLOBAL_ITERATIONS" && i == 1) fmt::write(lun, "(a)", {k + fmt::free_field_i(Global_Iterations, 5)});
      else if (k == "SCALE_FACTOR") value(p.Scale, p.Sig_Scale);
      else if (k == "DAMP") value(p.Qdamp, p.Sig_Qdamp);
      else if (k == "BROAD") value(p.Qbroad, p.Sig_Qbroad);
      else if (k == "QMAX") fmt::write(lun, "(a)", {k + fmt::free_field(p.Qmax, 12, 6)});
      else if (k == "PDF_RANGE")
        fmt::write(lun, "(a)", {k + "  " + Range_Value_Text(p.Xmin) + Range_Value_Text(p.Step) + Range_Value_Text(p.Xmax)});
      else if (k == "PDFGETFILE")
        line_with_text(lun, w.raw);
      else if (k == "JOBTYPE" || k == "RADIATION" || k == "PDFFORMAT" || k == "PATT_NOACTIVE" || k == "MODIF")
        fmt::write(lun, "(a)", {w.raw});
      else if (k == "GVARY" || k == "GFIX")
        filtered_code_line(lun, w.up, phase_names);
    }
    // The settings of the whole job read in a later pattern's block: written
    // with pattern 1, where the lines above write them.
    if (i == 1) {
      bool sigma = false, calc = false, iterations = false;
      for (int n = Pattern_Start_Line[0]; n < Pattern_Start_Line[0 + 1] && n <= nl; ++n) {
        const std::string& k = work_line(L[n - 1]).key;
        sigma = sigma || k == "NO_WRITE_SIGMA";
        calc = calc || k == "JUST_CALC";
        iterations = iterations || k == "GLOBAL_ITERATIONS";
      }
      for (int n = Pattern_Start_Line[1]; n < Pattern_Start_Line[Num_Patterns] && n <= nl; ++n) {
        const std::string& k = work_line(L[n - 1]).key;
        if (k == "NO_WRITE_SIGMA" && !std::exchange(sigma, true)) fmt::write(lun, "(a)", {k});
        if (k == "JUST_CALC" && !std::exchange(calc, true)) fmt::write(lun, "(a)", {k});
        if (k == "GLOBAL_ITERATIONS" && !std::exchange(iterations, true))
          fmt::write(lun, "(a)", {k + fmt::free_field_i(Global_Iterations, 5)});
      }
    }
    // The pattern names of the same-numbered phase block's code lines, which the phase pass leaves out.
    foreign_code_lines(lun, Phase_Start_Line, i, Num_Phases, phase_names);
    fmt::write(lun, "(a,/,a)", {"", ""});
  }
  fmt::write(lun, "(a,/)", {"! Phases info block"});
  for (int i = 1; i <= Num_Phases; ++i) {
    auto& ph = PDF_Phases[i - 1];
    if (No_Write_Sigma) {
      fmt::write(lun, "(a,i2.2,a)", {"PHASE_", i, fmt::free_field_kept(ph.Concentration, 14, 5)});
      for (auto& a : Phase_Atoms[i - 1].Atoms) {
        a.Coords_Std = {};
        a.Biso_Std = a.Occ_Std = 0.0f;
        a.Aniso_Std = {};
      }
      Phase_Cell[i - 1].Cell_Std = {};
      Phase_Cell[i - 1].Ang_Std = {};
    } else {
      fmt::write(lun, "(a,i2.2,2x,a)", {"PHASE_", i, with_sigma(ph.Concentration, ph.Concentration_Sigma, 20)});
    }
    BRTL_IO_Formats::Write_QBF(lun, Phase_Cell[i - 1], Phase_SpG[i - 1], Phase_Atoms[i - 1], ph.Title.tstr());
    const int last = std::min(Phase_Start_Line[i], nl);
    for (int n = Phase_Start_Line[i - 1]; n <= last; ++n) {
      const Work w = work_line(L[n - 1]);
      if (common_rules(lun, w, true)) continue;
      const std::string& k = w.key;
      if (k == "DELTAS") {
        if (No_Write_Sigma)
          fmt::write(lun, "(a)", {k + fmt::free_field(ph.Delta1, 13, 5) + fmt::free_field(ph.Delta2, 12, 5)});
        else
          fmt::write(lun, "(a)", {k + "  " + with_sigma(ph.Delta1, ph.Delta1_Sigma, 20) + "  " +
                                      with_sigma(ph.Delta2, ph.Delta2_Sigma, 20)});
      } else if (k == "SPSIZE" || k == "SPHSIZE") {
        if (No_Write_Sigma)
          fmt::write(lun, "(a)", {k + fmt::free_field_i(ph.Size_Model_N, 6) + fmt::free_field(ph.Diameter, 12, 5)});
        else
          fmt::write(lun, "(a)", {k + fmt::free_field_i(ph.Size_Model_N, 5) + "  " +
                                      with_sigma(ph.Diameter, ph.Diameter_Sigma, 132)});
      } else if (k == "SHARPF") {
        if (No_Write_Sigma) fmt::write(lun, "(a)", {k + fmt::free_field(ph.Sharpf, 13, 5)});
        else fmt::write(lun, "(a)", {k + " " + with_sigma(ph.Sharpf, ph.Sharpf_Sigma, 132)});
      } else if (k == "CHEM_FORM") {
        fmt::write(lun, "(a)", {k + "  " + ph.Formula.tstr()});
      } else if (k == "DNS") {
        fmt::write(lun, "(a)", {k + fmt::free_field(ph.Mass_Density, 14, 6)});
      } else if (k == "PAIRFILE" || k == "RESTR_FILE" || k == "QOD_CMD") {
        line_with_text(lun, w.raw);
      } else if (k == "MODEL_SHARPF" || k == "SUPCEL" || k == "SRATIO" || k == "RCUT" || k == "NOREST_ANGL" ||
                 k == "NOREST_DIST" || k == "VARY" || k == "FIX" || k == "EQUAL") {
        fmt::write(lun, "(a)", {w.raw});
      } else if (k == "GVARY" || k == "GFIX") {
        filtered_code_line(lun, w.up, pattern_names);
      }
    }
    // The phase names of the same-numbered pattern block's code lines, which the pattern pass leaves out.
    foreign_code_lines(lun, Pattern_Start_Line, i, Num_Patterns, pattern_names);
    fmt::write(lun, "(a,/,a)", {"", ""});
  }
  fmt::write(lun, "(a,/)", {"! Fit info block"});
  static const char* const known[] = {
      "TITLE",        "ATOM",    "SPGR",       "CELL",          "SUPCEL",       "CHEM_FORM",   "DNS",
      "RCUT",         "SRATIO",  "DELTAS",     "SPSIZE",        "SPHSIZE",      "MODEL_SHARPF", "SHARPF",
      "PAIRFILE",     "SCALE_FACTOR", "DAMP",  "BROAD",         "QMAX",         "PDF_RANGE",   "JOBTYPE",
      "RADIATION",    "MODIF",
      "PDFGETFILE",   "RESTR_FILE", "NOREST_ANGL", "NOREST_DIST", "PATT_NOACTIVE", "PDFFORMAT", "GVARY",
      "VARY",         "GFIX",    "FIX",        "EQUAL",         "QOD_CMD",      "GLOBAL_ITERATIONS", "NO_WRITE_SIGMA",
      "JUST_CALC"};
  for (int n = 1; n <= nl; ++n) {
    const Work w = work_line(L[n - 1]);
    if (w.up.empty() || w.up[0] == '!' || w.up[0] == '#' || w.up.rfind("PHASE_", 0) == 0 ||
        w.up.rfind("PATTERN_", 0) == 0)
      continue;
    bool skip = false;
    for (const char* k : known) skip = skip || w.key == k;
    if (!skip) fmt::write(lun, "(a)", {w.raw});
  }
  units::close(lun);
}

}  // namespace BRTL_PDF_Calc
