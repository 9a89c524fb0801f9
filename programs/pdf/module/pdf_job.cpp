// The PDF job reader: pattern and phase keywords, the phase set-up, the
// super-cell and the chemical formula.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <vector>

#include "BRTL_Crystal_Metrics_io.h"
#include "BRTL_Crystal_Metrics_thermal.h"
#include "BRTL_Crystallographic_Symmetry_listing.h"
#include "BRTL_Crystallographic_Symmetry_orbits.h"
#include "BRTL_IO_Formats_atoms.h"
#include "BRTL_IO_Formats_structure.h"
#include "BRTL_IO_Formats_write.h"
#include "BRTL_PDF_Calc.h"
#include "BRTL_Scattering_Chemical_Tables.h"
#include "BRTL_String_Utilities_core.h"
#include "BRTL_String_Utilities_files.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_bounds.h"
#include "brtl_keyword_commas.h"
#include "brtl_spoilt_keyword.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_units.h"
#include "pdf_internal.h"

namespace BRTL_PDF_Calc {

namespace fmt = brtl::fmt;
using BRTL_IO_Formats::err_form;
using BRTL_IO_Formats::err_form_mess;

void Reset_PDF_State() {
  Job_Lines = {};
  Num_Patterns = Num_Phases = 0;
  Pattern_Start_Line.fill(0);
  Phase_Start_Line.fill(0);
  Global_Iterations = 0;
  No_Write_Sigma = Just_Calc = Write_Sharp_Distances = Write_Supcel_Atoms = false;
  Rmin_All = Rmax_All = 0.0f;
  for (auto& q : QOD_Commands) q = "";
  Num_QOD_Commands = 0;
  PDF_Patterns.clear();
  Pattern_Active.clear();
  PDF_Phases.clear();
  Phase_Cell.clear();
  Phase_SpG.clear();
  Phase_Atoms.clear();
  Supcel_Atoms.clear();
  Supcel_Operator.clear();
  Supcel_Parent.clear();
  Sharpen_Flag.fill(false);
  for (auto& m : Sharpen_Model) m = "";
  Sharpen_Distances.fill(0);
  for (auto& f : Restraint_File) f = "";
  for (auto& l : Restraint_Lines) l = {};
  Use_Restraints.fill(false);
  No_Angle_Restraints.fill(false);
  No_Distance_Restraints.fill(false);
  Pair_Scattering.clear();
  Cell_Translations.clear();
  Num_Translations = Num_Calc_Pairs = Num_Pairs_PDF = 0;
  Pair_Keys.clear();
  Pairs_PDF.clear();
  Sharp_Dist.clear();
  Sharp_Max_A = Sharp_Max_B = 0;
  Num_Dist_Restraints.fill(0);
}

namespace detail {

void screen(std::string_view text) { fmt::write(6, "(a)", {text}); }
void log_line(std::string_view text) { fmt::write(Log_Unit, "(a)", {text}); }
void both(std::string_view text) {
  if (Log_Unit != 6) log_line(text);
  screen(text);
}

std::string trimmed(std::string_view s) { return std::string(brtl::trim_right(s)); }

// The text before the first '!' or, without one, before the first '#'.
std::string cut_comment(std::string_view s) {
  auto p = s.find('!');
  if (p == std::string_view::npos) p = s.find('#');
  return trimmed(s.substr(0, p == std::string_view::npos ? s.size() : p));
}

bool read_reals(std::string_view text, std::span<float> v) {
  std::vector<fmt::In> items;
  for (auto& x : v) items.emplace_back(x);
  int n = 0;
  return fmt::read_list(text, items, &n) == fmt::read_ok && n == static_cast<int>(v.size());
}

}  // namespace detail

using namespace detail;

namespace {

// The job file being read, for the place of a refused value, and the line
// of each pattern's PDF_RANGE (its first line when it has none).
std::string Job_File_Name;
std::array<int, Max_Patterns> Range_Line{};

// One job line cut into keyword and arguments.
struct JobLine {
  std::string text;   // left-adjusted, 140 characters at most, trimmed
  std::string upper;  // its upper-case copy
  std::string key;    // keyword
  std::string args;   // upper-case arguments
  std::string targ;   // text argument in the file's case
  int number = 0;     // its line in the job file (0: not known)
};

JobLine cut_line(const std::string& raw, int number = 0) {
  JobLine l;
  l.number = number;
  l.text = brtl::adjustl(raw);
  if (l.text.size() > 140) l.text.resize(140);
  l.text = trimmed(l.text);
  l.upper = brtl::upper(l.text);
  auto b = l.upper.find(' ');
  l.key = l.upper.substr(0, b);
  std::size_t klen = l.key.size();
  if (l.key.rfind("PATTERN_", 0) == 0) l.key = "PATTERN_";
  else if (l.key.rfind("PHASE_", 0) == 0) l.key = "PHASE_";
  if (b != std::string::npos) {
    l.args = brtl::adjustl(l.upper.substr(b + 1));
    l.targ = trimmed(brtl::adjustl(l.text.substr(b + 1)));
  }
  (void)klen;
  return l;
}

// Where a refusal comes from: the file and line, or the file alone.  The
// messages of the error pair keep their own text; the screen gets the place
// after it, and a stop of the program before it.
std::string where(int line_no) {
  return " (" + (line_no > 0 ? brtl::bounds::at_line(Job_File_Name, line_no) : "file " + Job_File_Name) + ")";
}
std::string in_line(int line_no) {
  return "In " + (line_no > 0 ? brtl::bounds::at_line(Job_File_Name, line_no) : "file " + Job_File_Name) + ": ";
}

// The lines of phase i's block, for a refusal of the phase as a whole.
std::string phase_lines(int i) {
  const int last = std::min(Phase_Start_Line[i] - 1, Job_Lines.nlines);
  return " (file " + Job_File_Name + ", phase " + std::to_string(i) + ", lines " +
         std::to_string(Phase_Start_Line[i - 1]) + "-" + std::to_string(last) + ")";
}

// A value with its deviation: the number reader's refusal stops the program.
// The values and sigmas of a line.  A value that cannot be read stops the
// program, unless `unread` is given: it is then set and the values are zero.
void value_sigma(const JobLine& l, int count, float* value, float* sigma, int* got = nullptr, bool* unread = nullptr) {
  std::array<float, 4> v{}, s{};
  int ic = 0;
  BRTL_String_Utilities::init_err_string();
  BRTL_String_Utilities::getnum_std(l.args, std::span<float>(v.data(), 4), std::span<float>(s.data(), 4), ic);
  if (BRTL_String_Utilities::err_string) {
    if (unread == nullptr)
      Stop_Program(in_line(l.number) + trimmed(BRTL_String_Utilities::err_string_mess.view()) + " Line read as: " +
                   l.text);
    *unread = true;
    v = {};
    s = {};
    ic = 0;
  }
  for (int k = 0; k < count; ++k) {
    value[k] = k < ic ? v[k] : 0.0f;
    sigma[k] = k < ic ? s[k] : 0.0f;
  }
  if (got) *got = ic;
}

bool fail(const std::string& msg) {
  err_form = true;
  err_form_mess = msg;
  return false;
}

// A value beyond its bound: the error with the keyword, the file and line.
// The whole text goes to the screen and the log; the error message keeps
// its short form.
bool out_of_bounds(const std::string& key, const std::string& why, int line_no, const JobLine& l) {
  both(" => Error in " + key + " at " + brtl::bounds::at_line(Job_File_Name, line_no) + ": " + why +
       ". Line read as: " + l.text);
  return fail(" => A value of " + key + " is beyond its bound");
}

// A keyword's value that is no number: the error with the keyword, the
// file and line, as for a value beyond its bound.
bool no_number(const std::string& key, const std::string& word, int line_no, const JobLine& l) {
  both(" => Error in " + key + " at " + brtl::bounds::at_line(Job_File_Name, line_no) + ": '" + word +
       "' is no number. Line read as: " + l.text);
  return fail(" => A value of " + key + " is no number");
}

// Whether the line is one of the keywords `defaulted` (name, count of
// numbers), whose values take defaults when they are left out, with a
// value that begins like a number and is none: the error is set and said.
bool glued_value(const JobLine& l, std::initializer_list<std::pair<const char*, int>> defaulted, int line_no) {
  for (const auto& [name, count] : defaulted)
    if (l.key == name)
      if (const std::string w = brtl::bounds::glued_word(l.targ, count); !w.empty()) {
        no_number(l.key, w, line_no, l);
        return true;
      }
  return false;
}

// A line of one of the keywords `counted` (name, count of numbers it takes)
// that holds more numbers before its comment: the first are taken and the
// rest is said ("SCALE_FACTOR 1.0 2.0" took 1.0 without a word).  A number
// written with a decimal comma among those taken ("SCALE_FACTOR 2,5", told
// as an extra 5 and then "Bad format"; "GLOBAL_ITERATIONS 2,5" as beyond
// its bound) is refused as such: true, the error set.
bool tell_extra_numbers(const JobLine& l, std::initializer_list<std::pair<const char*, int>> counted, int line_no) {
  for (const auto& [name, count] : counted)
    if (l.key == name) {
      const brtl::bounds::KeywordNumbers k =
          brtl::bounds::keyword_commas(Job_File_Name, line_no, l.key, cut_comment(l.args), count);
      if (k.refused) {
        both(" => Error in " + k.told + ". Line read as: " + l.text);
        fail(" => A value of " + l.key + " is no number");
        return true;
      }
      if (!k.told.empty()) both(" => Warning! " + k.told);
      return false;
    }
  return false;
}

// A tab is not a blank to the job reader: a keyword or a number that holds
// one would be read with its fields shifted (cell<TAB>3.52 is no CELL line,
// atom<TAB>NA1 Na takes the label for the species).  The first such word of
// a line that is not a comment: the keyword (first word) or a word with a
// digit in it; "" when there is none.
std::string keyword_or_number_with_tab(const std::string& raw) {
  const std::string text = brtl::adjustl(raw);
  if (text.empty() || text[0] == '!' || text[0] == '#') return "";
  std::size_t from = 0;
  for (bool first = true; from < text.size(); first = false) {
    const std::size_t to = std::min(text.find(' ', from), text.size());
    const std::string word = text.substr(from, to - from);
    if (word.find('\t') != std::string::npos &&
        (first || word.find_first_of("0123456789") != std::string::npos))
      return word;
    from = text.find_first_not_of(' ', to);
    if (from == std::string::npos) break;
  }
  return "";
}

void pattern_keyword(const JobLine& l, PDF_PATTERN_TYPE& p, int k, int line_no, bool& ok) {
  const std::string& key = l.key;
  auto refuse = [&](const std::string& why) { ok = out_of_bounds(key, why, line_no, l); };
  if (glued_value(l, {{"PATTERN_", 1}, {"PDF_RANGE", 3}, {"QMAX", 1}, {"MODIF", 3}}, line_no)) {
    ok = false;
    return;
  }
  if (tell_extra_numbers(l,
                         {{"PATTERN_", 1}, {"PDF_RANGE", 3}, {"SCALE_FACTOR", 1}, {"DAMP", 1}, {"BROAD", 1}, {"QMAX", 1},
                          {"MODIF", 3}, {"GLOBAL_ITERATIONS", 1}},
                         line_no)) {
    ok = false;
    return;
  }
  if (key == "PATTERN_") {
    float w = 0;
    p.Weight = read_reals(l.args, std::span<float>(&w, 1)) ? w : 1.0f;
    // A share of the fit: the weights are divided by their sum.
    if (!brtl::bounds::within(p.Weight, 0.0, 1.0e6)) return refuse("the weight must be finite and within 0-1000000");
  } else if (key == "TITLE") {
    p.Title = l.targ;
  } else if (key == "JOBTYPE" || key == "RADIATION") {
    char c = l.targ.empty() ? ' ' : l.targ[0];
    if (c == 'N' || c == 'n') {
      p.Radiation = 1;
      screen(" => Neutrons Job ....");
    } else if (c == 'X' || c == 'x') {
      p.Radiation = 0;
      screen(" => X-rays Job ....");
    } else {
      std::string w = l.targ.substr(0, l.targ.find(' '));
      ok = fail("Unknown radiation type: " + trimmed(w.substr(0, 8)));
    }
  } else if (key == "PDFGETFILE") {
    std::string name = cut_comment(l.targ);
    if (name.empty()) name = "pdf_pattern.dat";
    p.Filename = name;
    log_line(" => Observed PDF patterns are taken from '" + name + "' file");
  } else if (key == "PDFFORMAT") {
    std::string f = l.targ.empty() ? "pdfgui" : cut_comment(l.targ);
    p.Format = f;
    log_line(" => PDF pattern format is '" + f + "'");
  } else if (key == "PDF_RANGE") {
    Range_Line[static_cast<std::size_t>(k - 1)] = line_no;
    std::array<float, 3> v{};
    if (!read_reals(l.args, v)) v = {0.1f, 0.01f, 20.0f};
    // A calculated pattern takes its grid from the range with the
    // programs' corrections (a step below 0.005 becomes 0.01, an rmax
    // below 1.01 becomes 20: all three 0 is the default grid), an observed
    // one takes its points' own grid within [rmin, rmax].  So any step and
    // any rmax within the bounds are taken; the count of the range as given
    // is kept only where there is one.
    namespace B = brtl::bounds;
    if (!B::within(v[0], 0.0, Max_R) || !B::within(v[2], 0.0, Max_R) || !B::within(v[1], 0.0, Max_R))
      return refuse("rmin, step and rmax must be finite and within 0-" + std::to_string(int(Max_R)) + " A");
    p.Xmin = v[0];
    p.Step = v[1];
    p.Xmax = v[2];
    const double count = p.Step > 0.0f ? (static_cast<double>(p.Xmax) - p.Xmin) / p.Step + 1.02 : 0.0;
    p.Npts = count >= 1.0 && count <= Max_Points ? static_cast<int>((p.Xmax - p.Xmin) / p.Step + 1.02f) : 0;
  } else if (key == "SCALE_FACTOR") {
    value_sigma(l, 1, &p.Scale, &p.Sig_Scale);
    if (!brtl::bounds::within(p.Scale, -Max_Scale_Factor, Max_Scale_Factor))
      return refuse("the value must be finite and within +-100");
  } else if (key == "DAMP") {
    value_sigma(l, 1, &p.Qdamp, &p.Sig_Qdamp);
    if (!std::isfinite(p.Qdamp)) return refuse("the value must be finite");
  } else if (key == "BROAD") {
    value_sigma(l, 1, &p.Qbroad, &p.Sig_Qbroad);
    if (!std::isfinite(p.Qbroad)) return refuse("the value must be finite");
  } else if (key == "QMAX") {
    float q = 0;
    p.Qmax = read_reals(l.args, std::span<float>(&q, 1)) ? q : 0.0f;
    if (!brtl::bounds::within(p.Qmax, 0.0, Max_Qmax))
      return refuse("Qmax must be finite and within 0-" + std::to_string(int(Max_Qmax)) + " 1/A");
    if (p.Qmax > 3.0f) p.Qmax_Cut = true;
  } else if (key == "MODIF") {
    std::array<float, 3> v{};
    p.Modif_On = true;
    p.Modif = read_reals(l.args, v) ? v : std::array<float, 3>{0.95f, 10.0f, 0.0f};
  } else if (key == "PATT_NOACTIVE") {
    Pattern_Active[k - 1] = false;
  } else if (key == "GLOBAL_ITERATIONS") {
    int n = 0;
    const int st = fmt::read_list(l.args, {n});
    // A number that is there but cannot be read (beyond the range of an
    // integer) is refused like one beyond the limit; none gives one iteration.
    if (fmt::read_refused(st))
      return refuse("the number of iterations must lie within 0-" + std::to_string(Max_Iterations));
    Global_Iterations = st == fmt::read_ok ? n : 1;
    if (Global_Iterations < 0 || Global_Iterations > Max_Iterations)
      return refuse("the number of iterations must lie within 0-" + std::to_string(Max_Iterations));
  } else if (key == "NO_WRITE_SIGMA") {
    No_Write_Sigma = true;
  } else if (key == "JUST_CALC") {
    Just_Calc = true;
  }
}

void phase_keyword(const JobLine& l, int i, int line_no, PDF_PHASE_TYPE& ph) {
  const std::string& key = l.key;
  auto refuse = [&](const std::string& why) { out_of_bounds(key, why, line_no, l); };
  if (glued_value(l, {{"SUPCEL", 3}, {"DNS", 1}, {"RCUT", 1}, {"SRATIO", 1}}, line_no)) return;
  if (tell_extra_numbers(l,
                         {{"PHASE_", 1}, {"DNS", 1}, {"RCUT", 1}, {"SRATIO", 1}, {"DELTAS", 2}, {"SHARPF", 1},
                          {"SPSIZE", 2}, {"SPHSIZE", 2}},
                         line_no))
    return;
  if (key == "PHASE_") {
    value_sigma(l, 1, &ph.Concentration, &ph.Concentration_Sigma);
  } else if (key == "TITLE") {
    ph.Title = l.targ;
  } else if (key == "SUPCEL") {
    int na = 0, nb = 0, nc = 0;
    std::string flag;
    int n = 0;
    fmt::read_list(l.args, {na, nb, nc, flag}, &n);
    if (n == 4) {
      ph.Supcel = {na, nb, nc};
      if (!flag.empty() && flag[0] == 'Y') {
        Write_Supcel_Atoms = true;
        screen(" => The generated atoms will be written in output file");
      }
    }
  } else if (key == "CHEM_FORM") {
    ph.Formula = cut_comment(l.targ);
  } else if (key == "DNS") {
    float d = 0;
    if (read_reals(l.args, std::span<float>(&d, 1))) ph.Mass_Density = d;
  } else if (key == "RCUT") {
    float d = 0;
    ph.Rcut = read_reals(l.args, std::span<float>(&d, 1)) ? d : 0.0f;
  } else if (key == "SRATIO") {
    float d = 0;
    ph.Sratio = read_reals(l.args, std::span<float>(&d, 1)) ? d : 1.0f;
  } else if (key == "DELTAS") {
    float v[2], s[2];
    bool unread = false;
    value_sigma(l, 2, v, s, nullptr, &unread);
    if (unread || !std::isfinite(v[0]) || !std::isfinite(v[1])) return refuse("the values must be finite");
    ph.Delta1 = v[0];
    ph.Delta2 = v[1];
    ph.Delta1_Sigma = s[0];
    ph.Delta2_Sigma = s[1];
  } else if (key == "SHARPF") {
    value_sigma(l, 1, &ph.Sharpf, &ph.Sharpf_Sigma);
    Sharpen_Flag[i] = true;
  } else if (key == "MODEL_SHARPF") {
    std::array<std::string, 3> w;
    int nd = 0;
    BRTL_String_Utilities::getword(l.args, w, nd);
    std::string model = nd > 0 ? w[0].substr(0, 10) : "";
    Sharpen_Model[i] = (model == "EXPONENT" || model == "FACTOR") ? model : "Factor";
    std::string d = nd > 1 ? trimmed(w[1]) : "";
    Sharpen_Distances[i] = d == "RESTR_DIST" ? 1 : d == "INTRA_DIST" ? 2 : d == "ALL_DIST" ? 3 : 4;
    if (nd > 2) Write_Sharp_Distances = true;
  } else if (key == "SPSIZE" || key == "SPHSIZE") {
    float v[2], s[2];
    int got = 0;
    value_sigma(l, 2, v, s, &got);
    if (got < 2)
      Stop_Program(in_line(line_no) + "The instruction SPHSIZE should be given as: SPHSIZE  n  D Given as: " + l.upper);
    if (!brtl::bounds::within(v[0], -Max_Size_Terms, Max_Size_Terms) || !brtl::bounds::within(v[1], 0.0, 1.0e6))
      return refuse("n must lie within +-" + std::to_string(Max_Size_Terms) + " and D within 0-1e6 A");
    int n = brtl::nint(v[0]);
    ph.Size_Model_N = n >= 3 ? n : 5;
    ph.Diameter = v[1];
    ph.Diameter_Sigma = s[1];
  } else if (key == "PAIRFILE") {
    ph.Write_Pairs = true;
    ph.Pairs_File = l.targ.empty() ? std::string("pdf_pairs.dat") : l.targ;
    screen(" => Information on calculated pairs is in '" + trimmed(ph.Pairs_File.view()) + "' file");
  } else if (key == "RESTR_FILE") {
    std::string name = cut_comment(l.targ);
    Restraint_File[i] = name;
    No_Angle_Restraints[i] = No_Distance_Restraints[i] = false;
    if (name.empty()) {
      Use_Restraints[i] = false;
    } else {
      screen(" => Information on distance and angle restraints is in '" + name + "' file");
      if (!brtl::units::file_exists(name)) {
        Use_Restraints[i] = false;
        Stop_Program(in_line(line_no) + "Restraint file: " + name + " Not Found!");
      }
      BRTL_IO_Formats::File_To_Lines(name, Restraint_Lines[i]);
      Use_Restraints[i] = !err_form;
    }
  } else if (key == "NOREST_ANGL") {
    No_Angle_Restraints[i] = true;
  } else if (key == "NOREST_DIST") {
    No_Distance_Restraints[i] = true;
  } else if (key == "DEBUG") {
    ph.Debug = true;
    ph.Debug_File = l.targ;
    if (!l.targ.empty()) {
      int lun = 0;
      BRTL_String_Utilities::get_logunit(lun);
      ph.Debug_Unit = lun;
    }
  } else if (key == "QOD_CMD") {
    auto b = l.text.find(' ');
    std::string t = b == std::string::npos ? "" : trimmed(brtl::adjustl(l.text.substr(b + 1)));
    if (Num_QOD_Commands < 15) ++Num_QOD_Commands;
    QOD_Commands[Num_QOD_Commands - 1] = t;
  }
}

// The CELL line of phase i after the structure reader refused the phase:
// six values that are not all finite numbers are named with the line.
bool cell_line_readable(int i) {
  for (int n = Phase_Start_Line[i - 1]; n < Phase_Start_Line[i] && n <= Job_Lines.nlines; ++n) {
    const JobLine l = cut_line(Job_Lines.line[n - 1]);
    if (l.key != "CELL") continue;
    std::array<float, 6> v{};
    int got = 0;
    const int st = fmt::read_list(l.args, {std::span<float>(v)}, &got);
    bool finite = true;
    for (float x : v) finite = finite && std::isfinite(x);
    if ((st == fmt::read_ok || st == fmt::read_eof) && got == 6 && finite) return true;
    return out_of_bounds("CELL", "the cell must be given as six finite numbers", n, l);
  }
  return true;
}

// The cell of phase i: edges positive and at most Max_Cell_Edge, angles
// strictly between 0 and 180 degrees; refused with the line of the cell.
bool cell_within_bounds(int i) {
  const auto& c = Phase_Cell[i - 1];
  const std::string fault = brtl::bounds::cell_fault(std::array<float, 3>{c.Cell[0], c.Cell[1], c.Cell[2]},
                                                     std::array<float, 3>{c.Ang[0], c.Ang[1], c.Ang[2]}, Max_Cell_Edge);
  if (fault.empty()) return true;
  int line_no = Phase_Start_Line[i - 1];
  for (int n = Phase_Start_Line[i - 1]; n < Phase_Start_Line[i] && n <= Job_Lines.nlines; ++n) {
    if (cut_line(Job_Lines.line[n - 1]).key == "CELL") {
      line_no = n;
      break;
    }
  }
  return out_of_bounds("CELL", fault, line_no, cut_line(Job_Lines.line[line_no - 1]));
}

// The space group of phase i: a symbol the symmetry reader refuses leaves
// no group (the structure reader reads the atoms on, with the symmetry
// module's error set), which is refused here with that reader's message and
// the line of the symbol.
bool space_group_set(int i) {
  namespace CS = BRTL_Crystallographic_Symmetry;
  if (!CS::err_symm && Phase_SpG[i - 1].Multiplicity > 0) return true;
  const std::string why = CS::err_symm ? std::string(brtl::trim(CS::err_symm_mess.view())) : "no group";
  CS::init_err_symm();
  int line_no = Phase_Start_Line[i - 1];
  std::string key = "SPGR";
  for (int n = Phase_Start_Line[i - 1]; n < Phase_Start_Line[i] && n <= Job_Lines.nlines; ++n) {
    const std::string k = cut_line(Job_Lines.line[n - 1]).key;
    if (k.rfind("SPGR", 0) == 0 || k.rfind("SPACEG", 0) == 0 || k.rfind("SHUB", 0) == 0) {
      line_no = n;
      key = k;
      break;
    }
  }
  both(" => Error in " + key + " at " + brtl::bounds::at_line(Job_File_Name, line_no) +
       ": the space group cannot be set: " + why + ". Line read as: " + cut_line(Job_Lines.line[line_no - 1]).text);
  return fail(" => The space group of phase " + std::to_string(i) + " cannot be set");
}

// The work of phase i over the widest PDF range: the lattice translations
// the pair search visits and the atom pairs it keeps (estimated from the
// volume of the sphere of r = rmax + the cell diagonal), each bounded so
// that the calculation stays within seconds and some hundred megabytes.
bool work_within_bounds(int i) {
  const auto& c = Phase_Cell[i - 1];
  int widest = 1;
  for (int k = 1; k <= Num_Patterns; ++k)
    if (PDF_Patterns[k - 1].Xmax >= PDF_Patterns[widest - 1].Xmax) widest = k;
  const double rext = static_cast<double>(PDF_Patterns[widest - 1].Xmax) + c.Cell[0] + c.Cell[1] + c.Cell[2];
  double steps = 1.0;
  for (int a = 0; a < 3; ++a) steps *= 2.0 * std::ceil(rext / c.Cell[a]) + 5.0;
  const double pairs = static_cast<double>(Phase_Atoms[i - 1].Atom_Count) * Supcel_Atoms[i - 1].Atom_Count *
                       (4.0 / 3.0 * 3.14159265358979323846 * rext * rext * rext / c.CellVol + 1.0);
  if (steps <= Max_Translation_Steps && pairs <= Max_Pairs) return true;
  const int line_no = Range_Line[static_cast<std::size_t>(widest - 1)] > 0
                          ? Range_Line[static_cast<std::size_t>(widest - 1)]
                          : Pattern_Start_Line[static_cast<std::size_t>(widest - 1)];
  const std::string what =
      pairs > Max_Pairs
          ? "phase " + std::to_string(i) + " would give about " + fmt::format_line("(es8.1)", {pairs}) +
                " atom pairs (at most " + fmt::format_line("(es8.1)", {Max_Pairs}) + ")"
          : "the pair search would visit about " + fmt::format_line("(es8.1)", {steps}) +
                " lattice translations (at most " + fmt::format_line("(es8.1)", {Max_Translation_Steps}) + ")";
  return out_of_bounds("PDF_RANGE", what + ": make rmax, the cell or the super-cell smaller", line_no,
                       cut_line(line_no >= 1 && line_no <= Job_Lines.nlines ? Job_Lines.line[line_no - 1] : ""));
}

// The atoms of phase i: coordinates finite and within +-1000, occupancy
// within 0-100 and displacements finite; refused with the atom's line (the a-th ATOM line of
// the phase).
bool atoms_within_bounds(int i) {
  const auto& atoms = Phase_Atoms[i - 1];
  // An ATOM line the reader cannot read (a value that is not a number, nan
  // or inf) is left out of the list by the reader: refused here with its line.
  for (int n = Phase_Start_Line[i - 1]; n < Phase_Start_Line[i] && n <= Job_Lines.nlines; ++n) {
    const JobLine l = cut_line(Job_Lines.line[n - 1]);
    if (l.key != "ATOM") continue;
    std::string work = brtl::adjustl(Job_Lines.line[n - 1]);
    BRTL_Atom_TypeDef::ATOM_TYPE atom;
    BRTL_IO_Formats::Read_QBF_Atom(work, atom);
    if (!err_form) continue;
    const std::string why = trimmed(err_form_mess.view());
    BRTL_IO_Formats::init_err_form();
    return out_of_bounds("ATOM", why, n, l);
  }
  for (int a = 0; a < atoms.Atom_Count; ++a) {
    const auto& at = atoms.Atoms[a];
    std::string why;
    for (float x : at.Coords)
      if (!brtl::bounds::coordinate_ok(x)) why = "the coordinates must be finite and within +-1000";
    if (why.empty() && !(std::isfinite(at.Occ) && std::isfinite(at.Biso)))
      why = "the occupancy and Biso must be finite";
    // An occupancy, as a fraction of the site or of the general position,
    // is no more than 1: one of 1000 gave a G(r) beyond its fields.
    if (why.empty() && !brtl::bounds::within(at.Occ, 0.0, 100.0)) why = "the occupancy must lie within 0-100";
    for (float u : at.Aniso)
      if (why.empty() && !std::isfinite(u)) why = "the anisotropic displacements must be finite";
    if (why.empty()) continue;
    int line_no = Phase_Start_Line[i - 1], seen = 0;
    for (int n = Phase_Start_Line[i - 1]; n < Phase_Start_Line[i] && n <= Job_Lines.nlines; ++n)
      if (cut_line(Job_Lines.line[n - 1]).key == "ATOM" && seen++ == a) {
        line_no = n;
        break;
      }
    return out_of_bounds("ATOM", "atom " + at.Label.tstr() + ": " + why, line_no, cut_line(Job_Lines.line[line_no - 1]));
  }
  return true;
}

// Displacements to U and the occupancy scale (set-up steps 1 and 2).
bool prepare_atoms(int i) {
  auto& atoms = Phase_Atoms[i - 1];
  const auto& cell = Phase_Cell[i - 1];
  const int G = Phase_SpG[i - 1].Multiplicity;
  for (int a = 0; a < atoms.Atom_Count; ++a) {
    auto& at = atoms.Atoms[a];
    if (at.Thermal_Kind == "isotr") {
      if (at.Biso <= 0.001f) {
        screen(" => Warning! Atom " + at.Label.tstr() + " has a zero or negative Biso -> changed to Biso=0.1");
        at.Biso = 0.1f;
      }
      at.Aniso = BRTL_Crystal_Metrics::convert_betas_u(BRTL_Crystal_Metrics::get_betas_from_biso(at.Biso, cell), cell);
      at.Aniso_Kind = "u_ij";
    } else if (at.Thermal_Kind == "aniso" && !(at.Aniso_Kind == "u_ij")) {
      if (at.Aniso_Kind == "beta") at.Aniso = BRTL_Crystal_Metrics::convert_betas_u(at.Aniso, cell);
      else if (at.Aniso_Kind == "b_ij") at.Aniso = BRTL_Crystal_Metrics::convert_b_u(at.Aniso);
    }
  }
  if (atoms.Atom_Count < 1) return true;
  const auto& first = atoms.Atoms[0];
  if (first.Occ <= 0.0f || G <= 0) {
    return fail("Error: the first atom (" + first.Label.tstr() +
                ") of the phase has a zero or negative occupancy: the occupancies cannot be scaled");
  }
  float f = (static_cast<float>(first.Site_Mult) / static_cast<float>(G)) / first.Occ;
  for (int a = 0; a < atoms.Atom_Count; ++a) atoms.Atoms[a].Occ *= f;
  return true;
}

// The distinct chemical symbols of the atoms, in order of first appearance.
std::vector<std::string> atom_species(const ATOM_LIST_TYPE& atoms) {
  std::vector<std::string> sp;
  for (int a = 0; a < atoms.Atom_Count; ++a) {
    std::string s(atoms.Atoms[a].Chem_Symbol.view());
    if (std::find(sp.begin(), sp.end(), s) == sp.end()) sp.push_back(s);
  }
  return sp;
}

// Set-up steps 3 to 10.
bool setup_phase(int i) {
  auto& ph = PDF_Phases[i - 1];
  auto& atoms = Phase_Atoms[i - 1];
  auto& cell = Phase_Cell[i - 1];
  auto& spg = Phase_SpG[i - 1];
  const int G = spg.Multiplicity;
  fmt::write(Log_Unit, "(/,a,i2,a,/)", {" ==============> Phase ", i, " :"});
  std::string conc = fmt::format_line("(a,f5.2)", {" => Concentration of the phase '" + ph.Title.tstr() + "' is ",
                                                   ph.Concentration});
  both(conc);
  BRTL_Crystal_Metrics::write_crystal_cell(cell, Log_Unit);
  BRTL_Crystallographic_Symmetry::write_spacegroup(spg, Log_Unit);
  BRTL_IO_Formats::Write_QBF_Atoms(atoms, Log_Unit, &cell);
  if (Write_Supcel_Atoms) {
    fmt::write(Log_Unit, "(/,a,/)", {" => List of atom positions in the generated super-cell:"});
    log_line("           Label       ScattFact          X           Y           Z         Biso         Occ "
             "        U(11)       U(22)       U(33)       U(12)       U(13)       U(23)");
    for (const auto& s : Supcel_Atoms[i - 1].Atoms) {
      fmt::write(Log_Unit, "(t5,a,2x,4f12.6,7f12.5)",
                 {"Atom " + std::string(s.Label.view()) + std::string(s.Scat_Symbol.view()), s.Coords[0], s.Coords[1],
                  s.Coords[2], s.Biso, s.Occ, s.Aniso[0], s.Aniso[1], s.Aniso[2], s.Aniso[3], s.Aniso[4], s.Aniso[5]});
    }
    brtl::units::flush(Log_Unit);
  }
  if (ph.Formula.blank()) {
    ph.Formula = Formula_From_Atoms(atoms, G);
    screen(" => The calculated formula is: " + ph.Formula.tstr());
  } else {
    screen(" => The formula you've entered is: " + ph.Formula.tstr());
  }
  FormulaEntries fe = Parse_Chemical_Formula(ph.Formula.view());
  if (!fe.ok) return fail("Error in the chemical formula '" + ph.Formula.tstr() + "': " + fe.error);
  double csum = 0;
  for (float c : fe.count) csum += c;
  if (!(csum > 0.0)) return fail("Error: the chemical formula '" + ph.Formula.tstr() + "' holds no atoms");
  std::vector<float> x(fe.count.size());
  for (std::size_t j = 0; j < x.size(); ++j) x[j] = static_cast<float>(fe.count[j] / csum);
  ph.Mean_Scattering.assign(Num_Patterns, 0.0f);
  for (int p = 1; p <= Num_Patterns; ++p) {
    const auto& pat = PDF_Patterns[p - 1];
    if ((pat.Qbroad > 0.0f || ph.Delta1 > 0.0f || ph.Delta2 > 0.0f) && ph.Rcut <= 0.0001f) ph.Rcut = Rmax_All;
    float b = 0;
    for (std::size_t j = 0; j < x.size(); ++j) b += x[j] * Scattering_Amplitude(pat.Radiation, fe.symbol[j]);
    ph.Mean_Scattering[p - 1] = b;
  }
  int nat = static_cast<int>(atom_species(atoms).size());
  if (nat != fe.species) {
    std::string m = "Error: There is a discrepancy in the number of different chemical species." +
                    fmt::format_line("(a,i2,a,i2,a)", {"       I've found ", fe.species, " in chemical formula and ", nat,
                                                       " on the list in the qbf file."});
    return fail(m);
  }
  float mass_density = 0;
  if (ph.Mass_Density < 0.0f) {
    // The number density of the crystal: the atoms of one cell over the
    // volume of one cell, whatever super-cell the phase uses.
    const int ncell = ph.Supcel[0] * ph.Supcel[1] * ph.Supcel[2];
    float nd = 0, md = 0;
    Atom_List_Densities(atoms, G, cell.CellVol / static_cast<float>(std::max(ncell, 1)), nd, md);
    ph.Number_Density = nd;
    mass_density = md;
  } else {
    float M = 0;
    for (std::size_t j = 0; j < x.size(); ++j) {
      float m = 0;
      BRTL_Scattering_Chemical_Tables::Get_Atomic_Mass(fe.symbol[j], m);
      M += x[j] * m;
    }
    if (!(M > 0.0f)) return fail("Error: the chemical formula '" + ph.Formula.tstr() + "' has no atomic mass");
    ph.Number_Density = ph.Mass_Density * 6.0221f / (M * 10.0f);
    mass_density = ph.Mass_Density;
  }
  screen(fmt::format_line("(a,2f9.6)", {" => The Number Density of the compound is ", ph.Number_Density}));
  screen(fmt::format_line("(a,f9.6,a)", {" => The Mass Density of the compound is ", mass_density, " g/cm^3"}));
  ph.Num_Pair_Kinds = atoms.Atom_Count * (atoms.Atom_Count + 1) / 2;
  if (spg.Centred == 1) {
    fmt::write(6, "(/,t5,a,/)",
               {"Warning! Acentric SPG, for refinement don't forget to fix the appropriate coordinates of one atom"});
  }
  return true;
}

}  // namespace

void Read_PDF_Job(std::string_view code, std::string_view mode, bool& ok, std::string_view file) {
  ok = true;
  BRTL_IO_Formats::init_err_form();
  const std::string fname = file.empty() ? trimmed(code) + ".qbf" : std::string(file);
  Job_File_Name = fname;
  BRTL_IO_Formats::File_To_Lines(fname, Job_Lines);
  if (err_form) {
    screen(err_form_mess.tstr());
    ok = false;
    return;
  }
  const int nl = Job_Lines.nlines;
  for (int k = 1; k <= nl; ++k) {
    // A keyword spoilt by bytes past ASCII would be passed over as an
    // unknown one (a PATTERN_ line so spoilt left its pattern out).
    if (const std::string_view spoilt = brtl::bounds::spoilt_keyword(Job_Lines.line[k - 1]); !spoilt.empty()) {
      both(" => " + brtl::bounds::spoilt_keyword_refusal(fname, k, spoilt));
      ok = fail(" => A keyword of " + fname + " holds bytes that are no ASCII");
      screen(err_form_mess.tstr());
      return;
    }
    const std::string word = keyword_or_number_with_tab(Job_Lines.line[k - 1]);
    if (word.empty()) continue;
    both(" => " + brtl::bounds::tab_refusal(fname, k, word));
    ok = fail(" => A keyword or number of " + fname + " holds a tab");
    screen(err_form_mess.tstr());
    return;
  }
  Phase_Start_Line.fill(nl + 1);
  Pattern_Start_Line.fill(nl + 1);
  Phase_Start_Line[0] = Pattern_Start_Line[0] = 1;
  Num_Patterns = Num_Phases = 0;
  Range_Line.fill(0);
  for (int k = 1; k <= nl; ++k) {
    std::string u = brtl::upper(brtl::adjustl(Job_Lines.line[k - 1]).substr(0, 140));
    if (u.rfind("PHASE_", 0) == 0) {
      if (Num_Phases == Max_Phases) {
        ok = fail(" => Too many phases in this file ");
        screen(err_form_mess.tstr() + where(k));
        return;
      }
      Phase_Start_Line[Num_Phases++] = k;
    } else if (u.rfind("PATTERN_", 0) == 0) {
      if (Num_Patterns == Max_Patterns) {
        ok = fail(" => Too many patterns in this file ");
        screen(err_form_mess.tstr() + where(k));
        return;
      }
      Pattern_Start_Line[Num_Patterns++] = k;
    }
  }
  const bool pattern_lines = Num_Patterns > 0;
  if (Num_Patterns == 0) Num_Patterns = 1;
  if (Num_Phases == 0) Num_Phases = 1;
  if (Phase_Start_Line[0] >= 2) Pattern_Start_Line[Num_Patterns] = Phase_Start_Line[0];
  // A pattern's keywords are read from its PATTERN_ line to the next block.
  // Where that line is lost (cut, mistyped), the keywords of its pattern
  // went to no pattern (the first: passed over) or to the pattern before,
  // whose own values they replaced (its data file among them); either way
  // the refinement went on with one pattern fewer and no word.  A keyword
  // that a pattern takes once is refused before the first PATTERN_ line and
  // when it comes twice in a block that has one.
  if (pattern_lines) {
    static constexpr std::array<std::string_view, 9> once{"TITLE",        "RADIATION", "PDFGETFILE", "PDFFORMAT", "PDF_RANGE",
                                                          "SCALE_FACTOR", "DAMP",      "BROAD",      "QMAX"};
    auto once_key = [](const JobLine& l) {
      const std::string k = l.key == "JOBTYPE" ? std::string("RADIATION") : l.key;
      return std::find(once.begin(), once.end(), k) != once.end() ? k : std::string();
    };
    for (int n = 1; n < Pattern_Start_Line[0] && n < Phase_Start_Line[0]; ++n)
      if (const std::string k = once_key(cut_line(Job_Lines.line[n - 1], n)); !k.empty()) {
        ok = fail(" => The pattern keyword " + k + " comes before the first PATTERN_ line: its PATTERN_ line is missing");
        screen(err_form_mess.tstr() + where(n));
        return;
      }
    for (int b = 0; b < Num_Patterns; ++b) {
      const int end = Pattern_Start_Line[b + 1];  // the lines the pattern's reading takes
      std::vector<std::pair<std::string, int>> seen;
      for (int n = Pattern_Start_Line[b] + 1; n < end; ++n) {
        const std::string k = once_key(cut_line(Job_Lines.line[n - 1], n));
        if (k.empty()) continue;
        const auto first = std::find_if(seen.begin(), seen.end(), [&](const auto& e) { return e.first == k; });
        if (first != seen.end()) {
          ok = fail(" => The keyword " + k + " is given twice for pattern " + std::to_string(b + 1) + " (first at line " +
                    std::to_string(first->second) + "): a PATTERN_ line is missing before it");
          screen(err_form_mess.tstr() + where(n));
          return;
        }
        seen.emplace_back(k, n);
      }
    }
  }
  Pattern_Active.assign(Num_Patterns, true);
  const std::string tc = trimmed(code);
  both(" => Initial information taken from '" + tc + ".qbf' file");
  std::string l1 = fmt::format_line("(a,i2)", {" => Number of patterns found in file " + tc + ".qbf :", Num_Patterns});
  std::string l2 = fmt::format_line("(a,i2)", {" => Number of phases   found in file " + tc + ".qbf :", Num_Phases});
  both(l1);
  both(l2);
  PDF_Patterns.assign(Num_Patterns, PDF_PATTERN_TYPE{});
  for (int k = 1; k <= Num_Patterns; ++k) {
    for (int n = Pattern_Start_Line[k - 1]; n < Pattern_Start_Line[k]; ++n) {
      JobLine l = cut_line(Job_Lines.line[n - 1], n);
      pattern_keyword(l, PDF_Patterns[k - 1], k, n, ok);
      if (!ok) {
        screen(err_form_mess.tstr() + where(n));
        return;
      }
    }
    brtl::units::flush(Log_Unit);
  }
  for (const auto& p : PDF_Patterns) {
    Rmin_All = std::min(Rmin_All, p.Xmin);
    Rmax_All = std::max(Rmax_All, p.Xmax);
  }
  Phase_Cell.assign(Num_Phases, CRYSTAL_CELL_TYPE{});
  Phase_SpG.assign(Num_Phases, SPACE_GROUP_TYPE{});
  Phase_Atoms.assign(Num_Phases, ATOM_LIST_TYPE{});
  Supcel_Atoms.assign(Num_Phases, ATOM_LIST_TYPE{});
  Supcel_Operator.assign(Num_Phases, {});
  Supcel_Parent.assign(Num_Phases, {});
  PDF_Phases.assign(Num_Phases, PDF_PHASE_TYPE{});
  Use_Restraints.fill(false);
  for (auto& f : Restraint_File) f = "";
  Num_QOD_Commands = 0;
  for (int i = 1; i <= Num_Phases; ++i) {
    BRTL_IO_Formats::init_err_form();
    BRTL_Crystallographic_Symmetry::init_err_symm();
    BRTL_IO_Formats::Read_Structure_File(fname, Phase_Cell[i - 1], Phase_SpG[i - 1], Phase_Atoms[i - 1], mode, i,
                                         nullptr, &Job_Lines);
    // A group the builder could not make is told by space_group_set.
    if (err_form && !BRTL_Crystallographic_Symmetry::err_symm) {
      const std::string why = err_form_mess.tstr();
      BRTL_IO_Formats::init_err_form();
      if (cell_line_readable(i)) fail(why);
      screen(err_form_mess.tstr() + phase_lines(i));
      ok = false;
      return;
    }
    if (!cell_within_bounds(i) || !space_group_set(i) || !atoms_within_bounds(i)) {
      screen(err_form_mess.tstr());
      ok = false;
      return;
    }
    if (!prepare_atoms(i)) {
      screen(err_form_mess.tstr() + phase_lines(i));
      ok = false;
      return;
    }
    auto& ph = PDF_Phases[i - 1];
    ph.Supcel = {1, 1, 1};
    for (int n = Phase_Start_Line[i - 1]; n < Phase_Start_Line[i]; ++n) {
      const std::string& raw = Job_Lines.line[n - 1];
      if (!raw.empty() && raw[0] == '!') continue;
      phase_keyword(cut_line(raw, n), i, n, ph);
      if (err_form) {  // a restraint file that could not be read
        screen(err_form_mess.tstr() + where(n));
        ok = false;
        return;
      }
    }
    for (int a : ph.Supcel) {
      if (a < 1 || a > 100) {
        int at = 0;
        for (int n = Phase_Start_Line[i - 1]; n < Phase_Start_Line[i] && n <= Job_Lines.nlines && at == 0; ++n)
          if (cut_line(Job_Lines.line[n - 1]).key == "SUPCEL") at = n;
        ok = fail("Error: SUPCEL multipliers must lie between 1 and 100");
        screen(err_form_mess.tstr() + where(at));
        return;
      }
    }
    if (ph.Supcel != std::array<int, 3>{1, 1, 1}) {
      auto& cell = Phase_Cell[i - 1];
      BRTL_Crystal_Metrics::Vec3f len{cell.Cell[0] * ph.Supcel[0], cell.Cell[1] * ph.Supcel[1],
                                      cell.Cell[2] * ph.Supcel[2]};
      BRTL_Crystal_Metrics::Vec3f ang = cell.Ang;
      BRTL_Crystal_Metrics::set_crystal_cell(len, ang, cell);
    }
    Generate_Supcel_Atoms(i, Phase_Atoms[i - 1], Phase_SpG[i - 1], ph, Supcel_Atoms[i - 1]);
    if (!work_within_bounds(i)) {
      screen(err_form_mess.tstr());
      ok = false;
      return;
    }
    if (!setup_phase(i)) {
      // (the chemical formula and the species of the phase)
      screen(err_form_mess.tstr() + phase_lines(i));
      ok = false;
      return;
    }
  }
  double csum = 0, wsum = 0;
  for (const auto& ph : PDF_Phases) csum += ph.Concentration;
  for (const auto& p : PDF_Patterns) wsum += p.Weight;
  if (!(csum > 0.0)) {
    ok = fail("Error: the concentrations of the phases sum to zero");
    screen(err_form_mess.tstr() + where(0));
    return;
  }
  if (!(wsum > 0.0)) {
    ok = fail("Error: the weights of the patterns sum to zero");
    screen(err_form_mess.tstr() + where(0));
    return;
  }
  for (auto& ph : PDF_Phases) ph.Concentration = static_cast<float>(ph.Concentration / csum);
  for (auto& p : PDF_Patterns) p.Weight = static_cast<float>(p.Weight / wsum);
}

void Generate_Supcel_Atoms(int phase, const ATOM_LIST_TYPE& atoms, const SPACE_GROUP_TYPE& spg,
                           const PDF_PHASE_TYPE& rec, ATOM_LIST_TYPE& supcel) {
  struct Entry {
    BRTL_Crystal_Metrics::Vec3f x;
    std::string label;
    int op;
    int parent;
    std::array<float, 6> u;
    const BRTL_Atom_TypeDef::ATOM_TYPE* atom;
    float occ;
  };
  std::vector<Entry> ent;
  const int G = std::max(spg.Multiplicity, 1);
  std::vector<BRTL_Crystal_Metrics::Vec3f> orb(G);
  std::vector<int> ptr(G);
  for (int a = 0; a < atoms.Atom_Count; ++a) {
    const auto& at = atoms.Atoms[a];
    float o = at.Site_Mult > 0 ? at.Occ / (static_cast<float>(at.Site_Mult) / static_cast<float>(G)) : 0.0f;
    int mult = 0;
    BRTL_Crystallographic_Symmetry::get_orbit(at.Coords, spg, mult, orb, std::span<int>(ptr));
    for (int q = 0; q < mult; ++q) {
      Entry e;
      for (int c = 0; c < 3; ++c) e.x[c] = orb[q][c] - std::floor(orb[q][c]);
      e.label = at.Label.tstr() + "_" + fmt::edit_i(q + 1, 3, 3);
      e.op = ptr[q];
      e.parent = a + 1;
      // U' = R U R^t
      const auto& A = at.Aniso;
      float U[3][3] = {{A[0], A[3], A[4]}, {A[3], A[1], A[5]}, {A[4], A[5], A[2]}};
      float R[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
      if (e.op >= 1 && e.op <= static_cast<int>(spg.SymOp.size())) {
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 3; ++c) R[r][c] = static_cast<float>(spg.SymOp[e.op - 1].Rot[r][c]);
      }
      float RU[3][3], V[3][3];
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) RU[r][c] = R[r][0] * U[0][c] + R[r][1] * U[1][c] + R[r][2] * U[2][c];
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) V[r][c] = RU[r][0] * R[c][0] + RU[r][1] * R[c][1] + RU[r][2] * R[c][2];
      e.u = {V[0][0], V[1][1], V[2][2], V[0][1], V[0][2], V[1][2]};
      e.atom = &at;
      e.occ = o;
      ent.push_back(e);
    }
  }
  SupcelEntries in;
  for (const auto& e : ent) {
    in.labels.push_back(e.label);
    in.chem.push_back(std::string(e.atom->Chem_Symbol.view()));
    in.scat.push_back(std::string(e.atom->Scat_Symbol.view()));
    in.thermal.push_back(std::string(e.atom->Thermal_Kind.view()));
    in.occ.push_back(e.occ);
    in.x.push_back(e.x);
    in.biso.push_back(e.atom->Biso);
    in.u.push_back(e.u);
    in.op.push_back(e.op);
    in.parent.push_back(e.parent);
  }
  Replicate_Supcel_Atoms(phase, in, rec, supcel);
}

void Replicate_Supcel_Atoms(int phase, const SupcelEntries& in, const PDF_PHASE_TYPE& rec, ATOM_LIST_TYPE& supcel) {
  const int N = static_cast<int>(in.labels.size());
  const int na = rec.Supcel[0], nb = rec.Supcel[1], nc = rec.Supcel[2];
  const int total = std::max(na * nb * nc * N, 0);
  supcel = ATOM_LIST_TYPE{};
  BRTL_Atom_TypeDef::Allocate_Atom_List(total, supcel);
  // The table has a column per phase; the other phases' columns stay.
  if (static_cast<int>(Supcel_Operator.size()) < phase) Supcel_Operator.resize(phase);
  if (static_cast<int>(Supcel_Parent.size()) < phase) Supcel_Parent.resize(phase);
  auto& ops = Supcel_Operator[phase - 1];
  auto& par = Supcel_Parent[phase - 1];
  ops.assign(total, 0);
  par.assign(total, 0);
  // Parents not handed over are found by label among the phase's atoms.
  std::vector<int> parent(N, 0);
  for (int e = 0; e < N; ++e) {
    if (e < static_cast<int>(in.parent.size())) {
      parent[e] = in.parent[e];
    } else if (phase <= static_cast<int>(Phase_Atoms.size())) {
      const std::string lab = trimmed(in.labels[e]);
      const auto& A = Phase_Atoms[phase - 1];
      for (int a = 0; a < A.Atom_Count && parent[e] == 0; ++a) {
        const std::string pl = A.Atoms[a].Label.tstr();
        if (lab == pl || (lab.size() > pl.size() && lab.compare(0, pl.size(), pl) == 0 && lab[pl.size()] == '_'))
          parent[e] = a + 1;
      }
    }
  }
  const float fa = 1.0f / static_cast<float>(na), fb = 1.0f / static_cast<float>(nb), fc = 1.0f / static_cast<float>(nc);
  int n = 0;
  for (int i = 0; i < na; ++i)
    for (int j = 0; j < nb; ++j)
      for (int k = 0; k < nc; ++k)
        for (int e = 0; e < N; ++e) {
          auto& s = supcel.Atoms[n];
          s.Label = fmt::format_line("(a,3i2.2)", {trimmed(in.labels[e]) + "_", i, j, k});
          s.Chem_Symbol = in.chem[e];
          s.Scat_Symbol = in.scat[e];
          s.Coords = {(static_cast<float>(i) + in.x[e][0]) * fa, (static_cast<float>(j) + in.x[e][1]) * fb,
                      (static_cast<float>(k) + in.x[e][2]) * fc};
          s.Biso = in.biso[e];
          s.Aniso = in.u[e];
          s.Thermal_Kind = in.thermal[e];
          s.Occ = in.occ[e];
          s.Site_Mult = 1;
          ops[n] = in.op[e];
          par[n] = parent[e];
          ++n;
        }
  supcel.Atom_Count = n;
}

// ------------------------------------------------------------ formula

bool Parse_Formula_Part(std::string_view text, std::vector<std::string>& symbols, std::vector<float>& counts,
                        int capacity) {
  std::string part = trimmed(text);
  std::vector<std::string> ctext;
  int made = 0;
  auto is_num = [](char c) { return (c >= '0' && c <= '9') || c == '.'; };
  while (!part.empty() && made < capacity) {
    char c1 = part[0];
    char c2 = part.size() > 1 ? part[1] : ' ';
    if (is_num(c1)) {
      std::size_t e = 0;
      while (e < part.size() && is_num(part[e])) ++e;
      if (ctext.empty()) return false;  // a count with no symbol before it
      ctext.back() = part.substr(0, std::min<std::size_t>(e, 6));
      part = part.substr(e);
    } else if (c2 >= 'a' && c2 <= 'z') {
      symbols.push_back(part.substr(0, 2));
      ctext.emplace_back("1");
      ++made;
      part = part.substr(2);
    } else {
      symbols.push_back(std::string(1, c1) + " ");
      ctext.emplace_back("1");
      ++made;
      part = part.substr(1);
    }
  }
  if (!part.empty()) return false;  // more entries than the capacity
  for (const auto& c : ctext) {
    float v = 0;
    if (fmt::read_list(c, {v}) != fmt::read_ok) return false;
    counts.push_back(v);
  }
  return true;
}

FormulaEntries Parse_Chemical_Formula(std::string_view formula, int capacity) {
  FormulaEntries r;
  std::string f = trimmed(brtl::adjustl(formula));
  std::vector<std::string> parts;
  std::string cur;
  for (char c : f) {
    if (c == '(' || c == ')') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  if (static_cast<int>(parts.size()) > capacity) {
    screen(fmt::format_line("(a,i3,a)", {" Formula is too long! Limited to ", capacity, " elements"}));
    r.ok = false;
    r.error = "too many parts";
    return r;
  }
  int g = 0;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    std::string p = trimmed(parts[k]);
    if (p.empty()) continue;
    if ((p[0] >= '0' && p[0] <= '9') || p[0] == '.') {
      float F = 0;
      int n = 0;
      std::string rest;
      if (fmt::read_list(p, {F}, &n) != fmt::read_ok || p.find_first_not_of("0123456789.") != std::string::npos) {
        r.ok = false;
        r.error = "'" + p + "' is not a group multiplier";
        r.symbol.clear();
        r.count.clear();
        return r;
      }
      for (int e = static_cast<int>(r.count.size()) - g; e < static_cast<int>(r.count.size()); ++e) r.count[e] *= F;
    } else {
      std::vector<std::string> s;
      std::vector<float> c;
      if (!Parse_Formula_Part(p, s, c, capacity) ||
          static_cast<int>(r.symbol.size() + s.size()) > capacity) {
        r.ok = false;
        r.error = "'" + p + "' cannot be read as symbols and counts";
        r.symbol.clear();
        r.count.clear();
        return r;
      }
      r.symbol.insert(r.symbol.end(), s.begin(), s.end());
      r.count.insert(r.count.end(), c.begin(), c.end());
      g = static_cast<int>(s.size());
    }
  }
  std::vector<std::string> seen;
  for (const auto& s : r.symbol)
    if (std::find(seen.begin(), seen.end(), s) == seen.end()) seen.push_back(s);
  r.species = static_cast<int>(seen.size());
  return r;
}

}  // namespace BRTL_PDF_Calc
