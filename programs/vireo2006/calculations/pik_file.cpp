#include "calculations/pik_file.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "BRTL_IO_Messages.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_text.h"
#include "brtl_units.h"

namespace vireo2006 {
namespace {

namespace fmt = brtl::fmt;

constexpr std::size_t pik_width = 150;
constexpr const char* cw_header =
    "! Ang_init   Ang_fin  Nbac Npeak  Ncyc   Inte  Inst  Jobt  Cont Weight Corr Constr   Percent";
constexpr const char* tof_header =
    "!    TOF_init       TOF_fin      Nbac Npeak  Ncyc  Inst  Jobt  Cont Weight Corr Constr Percent ";

bool get_line(std::istream& in, std::string& line, int& line_no) {
  if (!std::getline(in, line)) return false;
  ++line_no;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > pik_width) line.resize(pik_width);
  return true;
}

// A failed read: the message with the file and line it concerns.
struct PikError {
  std::string text;
};

class PikReader {
 public:
  PikReader(std::istream& in, std::string file) : in_(in), file_(std::move(file)) {}

  // The next data line, or the error `text` (followed by the line when
  // `with_line`) when there is none.
  std::string next(const std::string& text, bool with_line) {
    if (!Next_Pik_Line(in_, line_, no_)) fail(text, with_line);
    return line_;
  }
  [[noreturn]] void fail(const std::string& text, bool with_line) const {
    std::string msg = text;
    if (with_line) msg += std::string(brtl::trim_right(line_));
    msg += " (" + file_ + ", line " + std::to_string(no_) + ")";
    throw PikError{msg};
  }
  // A real that is not a number (nan, inf) is no value of a job: the line
  // is refused as one that does not read.
  void read(const std::string& error, bool with_line, const std::vector<fmt::In>& items) {
    const std::string l = next(error, with_line);
    if (fmt::read_list(l, items) != fmt::read_ok) fail(error, with_line);
    for (const fmt::In& it : items)
      if (it.kind() == fmt::In::Kind::Single && !std::isfinite(*static_cast<const float*>(it.target())))
        fail(error, with_line);
  }
  std::string& line() { return line_; }
  int& line_no() { return no_; }

 private:
  std::istream& in_;
  std::string file_;
  std::string line_;
  int no_ = 0;
};

// The file-name part of a path starts after its last separator.
std::size_t name_start(const std::string& s) {
  const auto p = s.find_last_of('/');
  return p == std::string::npos ? 0 : p + 1;
}

// The job file is a data file: a file that cannot be opened or written
// is said in a box and is the run's write fault (status 1 at the end).
bool write_lines(const std::string& name, const std::vector<std::string>& lines) {
  brtl::units::OutputFile out(name, std::ios::binary | std::ios::trunc);
  for (const auto& l : lines) out << l << '\n';
  if (out.close()) return true;
  BRTL_IO_Messages::Show_Error_Message("ERROR: the file " + name + " cannot be written");
  return false;
}

void add(std::vector<std::string>& lines, const std::vector<std::string>& recs) {
  lines.insert(lines.end(), recs.begin(), recs.end());
}

int active_peaks() {
  int p = 0;
  const auto& pk = lists().Picked_Peaks;
  for (int k = 0; k < std::min(Fit_Job.Npeak, max_fit_peaks); ++k)
    if (pk.peaks[static_cast<std::size_t>(k)].Active != 0) ++p;
  return p;
}

std::vector<fmt::Arg> job_values() {
  return {Fit_Job.X_Init, Fit_Job.X_Fin, Fit_Job.Nbac, active_peaks(), Fit_Settings.Max_Cycles, 0, 0, 0,
          Fit_Settings.Weight_Mode, Fit_Settings.Corr_Max, Fit_Settings.Box_Active ? 1 : 0,
          brtl::nint(Fit_Settings.Box_Percent)};
}

constexpr auto val = fit_value;
constexpr auto code = fit_code;

}  // namespace

bool Next_Pik_Line(std::istream& in, std::string& line, int& line_no) {
  while (get_line(in, line, line_no)) {
    line = std::string(brtl::trim(line).empty() ? std::string_view() : line.substr(line.find_first_not_of(' ')));
    if (line.empty() || line[0] != '!') return true;
  }
  return false;
}

void Read_Pik_File(const std::string& file_name, bool& failed) {
  const std::string name(brtl::trim_right(file_name));
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    BRTL_IO_Messages::Show_Error_Message("ERROR opening the file: " + name);
    failed = true;
    return;
  }
  // The job is filled in copies and replaced only by a complete file.
  FIT_JOB_TYPE job = Fit_Job;
  LSQ_SETTINGS_TYPE set = Fit_Settings;
  PKB_TYPE bg = lists().Background_Points;
  PICKED_PEAKS_TYPE peaks = lists().Picked_Peaks;
  PikReader r(in, name);
  try {
    job.Title = r.next("  => Error in pik input file at reading TITLE !", false);
    std::string header;
    get_line(in, header, r.line_no());
    const bool cw = header.find("Ang_init") != std::string::npos;

    const std::string jerr = " => Error at reading: tof/2theta_ini, tof/2theta_fin, n_ba, etc ! ";
    int ncyc = 0, unused1 = 0, unused2 = 0, weight = 0, corr = 0, constr = 0;
    float percent = 0.0f;
    r.read(jerr, false,
           {job.X_Init, job.X_Fin, job.Nbac, job.Npeak, ncyc, unused1, job.Inst, unused2, weight, corr, constr,
            percent});
    if (job.Nbac <= 0) r.fail(" => Error: no background points ! ", false);
    if (job.Npeak <= 0) r.fail(" => Error: no peaks ! ", false);
    if (job.Npeak > max_fit_peaks) r.fail(" => Error: too many peaks (at most 400) ! ", false);
    set.Max_Cycles = ncyc;
    set.Weight_Mode = weight;
    set.Corr_Max = corr < 1 ? 50 : corr;
    if (constr != 0) set.Box_Active = true;
    set.Box_Percent = percent;
    const int job_line = r.line_no();

    const std::string werr = " => Error at reading: Lambda1,Lambda2 or d2tof ! ";
    if (cw) {
      r.read(werr, false, {job.Lambda1, job.Lambda2});
      for (const float lambda : {job.Lambda1, job.Lambda2})
        if (const std::string f = brtl::bounds::wavelength_fault(lambda); !f.empty()) r.fail(werr + "the " + f, false);
    } else {
      r.read(werr, false, {job.D2tof});
    }
    if (job.Nbac > max_pik_background) {
      r.line_no() = job_line;
      r.fail(" => Error: too many background parameters ! ", false);
    }
    if (cw) {
      r.read(" => Error at reading Ka2/Ka1 ratio: ", true, {job.Ka_Ratio, job.Ka_Ratio_Flag});
      for (int k = 0; k < 2; ++k)
        r.read(" => Error at reading asymmetry parameter: ", true,
               {job.Asym[static_cast<std::size_t>(k)], job.Asym_Flag[static_cast<std::size_t>(k)]});
    }
    for (int k = 0; k < 6; ++k)
      r.read(" => Error at reading global parameter: ", true,
             {job.Shape[static_cast<std::size_t>(k)], job.Shape_Flag[static_cast<std::size_t>(k)]});
    for (int i = 0; i < job.Nbac; ++i) {
      const auto I = static_cast<std::size_t>(i);
      r.read(" => Error at reading background parameter: ", true, {bg.x[I], bg.y[I], job.Bg_Flag[I]});
    }
    bg.np = job.Nbac;
    job.X_Init = std::min(job.X_Init, bg.x[0]);
    job.X_Fin = std::max(job.X_Fin, bg.x[static_cast<std::size_t>(job.Nbac - 1)]);
    const std::string perr = " => Error at reading peak parameter: ";
    for (int j = 0; j < job.Npeak; ++j) {
      auto& p = peaks.peaks[static_cast<std::size_t>(j)];
      auto& f = p.Flags;
      if (cw)
        r.read(perr, true,
               {p.Peak_Position, p.Peak_Intensity, p.Shift_Width, p.Shift_Eta, f[0], f[1], f[2], f[3]});
      else
        r.read(perr, true,
               {p.Peak_Position, p.Peak_Intensity, p.Shift_Width, p.Shift_Alpha, p.Shift_Beta, p.Shift_Eta, f[0],
                f[1], f[2], f[3], f[4], f[5]});
      p.Active = 1;
    }
    peaks.count = job.Npeak;
  } catch (const PikError& e) {
    BRTL_IO_Messages::Show_Error_Message(e.text);
    failed = true;
    return;
  }
  job.Pik_Loaded = true;
  Fit_Job = job;
  Fit_Settings = set;
  lists().Background_Points = bg;
  lists().Picked_Peaks = peaks;
}

std::string Pik_Stem(const std::string& data_file_name) {
  const std::string name(brtl::trim_right(data_file_name));
  const std::size_t start = name_start(name);
  const auto dot = name.find_last_of('.');
  if (dot == std::string::npos || dot < start || dot == 0) return name;
  return name.substr(0, dot);
}

std::string Write_CW_Pik_File(float chi2, const std::string& data_file_name, const std::string& title,
                              const std::string& x_label) {
  const auto& bp = lists().Background_Points;
  const int nb = Fit_Job.Nbac;
  const float d = (nb > 0 && (bp.x[static_cast<std::size_t>(nb - 1)] > 180.0f || bp.x[0] < 0.0f)) ? 1.0f : 10.0f;
  const std::string name = Pik_Stem(data_file_name) + "-" + std::to_string(brtl::int_trunc(Fit_Job.X_Init * d)) +
                           "-" + std::to_string(brtl::int_trunc(Fit_Job.X_Fin * d)) + ".pik";
  const std::string xl(brtl::trim_right(x_label));
  std::vector<std::string> L;
  L.emplace_back(brtl::trim_right(title));
  L.emplace_back(cw_header);
  add(L, fmt::format("(2F10.4,13I6)", job_values()));
  add(L, fmt::format("(2F12.6,A)", {Fit_Job.Lambda1, Fit_Job.Lambda2, "  <=  Lambda1 & Lambda2"}));
  L.emplace_back("!  Global Profile Parameters:");
  static const char* texts[9] = {
      " <= Kalph2/Kalph1 ratio  &  Flag ", " <= Asymmetry-1(S_L)     &    '  ", " <= Asymmetry-2(D_L)     &    '  ",
      " <= Parameter  U         &    '  ", " <= Parameter  V         &    '  ", " <= Parameter  W         &    '  ",
      " <= Parameter  Z         &    '  ", " <= Parameter Eta0       &    '  ", " <= Parameter  X         &    '  "};
  for (int k = 1; k <= 9; ++k) add(L, fmt::format("(F14.6,4X,I2,5X,A)", {val(k), code(k), texts[k - 1]}));
  L.emplace_back("!  Background Parameters:");
  L.push_back("!     " + xl + "        Background   Flag ");
  for (int i = 1; i <= nb; ++i)
    add(L, fmt::format("(2F14.4,I6)", {bp.x[static_cast<std::size_t>(i - 1)], val(9 + i), code(9 + i)}));
  L.emplace_back("!  Reflection Parameters:");
  L.push_back("!       " + xl + "     Intensity    Shift-FWHM     Shift-Eta    Flags ");
  const int p = std::min(active_peaks(), (Fit_Vector.N_Params - 9 - nb) / 4);
  for (int j = 0; j < p; ++j) {
    const int b = 9 + nb + 4 * j;
    add(L, fmt::format("(F14.6,F14.3,2F14.6,4I3)", {val(b + 1), val(b + 2), val(b + 3), val(b + 4), code(b + 1),
                                                      code(b + 2), code(b + 3), code(b + 4)}));
  }
  add(L, fmt::format("(A,F14.6)", {"!  Chi2 = ", chi2}));
  return write_lines(name, L) ? name : std::string();
}

std::string Write_TOF_Pik_File(float chi2, const std::string& data_file_name, const std::string& title,
                               const std::string&) {
  const std::string stem = Pik_Stem(data_file_name);
  std::string name = stem + ".pik";
  std::error_code ec;
  for (int k = 1; std::filesystem::exists(name, ec); ++k) {
    if (k > 99) {
      BRTL_IO_Messages::Show_Error_Message("No free name for the new PIK file: " + stem +
                                           "_99.pik exists already; nothing written");
      return {};
    }
    name = stem + "_" + fmt::edit_i(k, 2, 2) + ".pik";
  }
  const auto& bp = lists().Background_Points;
  const int nb = Fit_Job.Nbac;
  std::vector<std::string> L;
  L.emplace_back(brtl::trim_right(title));
  L.emplace_back(tof_header);
  add(L, fmt::format("(2F15.4,10I6)", job_values()));
  add(L, fmt::format("(F14.6,A)", {Fit_Job.D2tof, "  <=  d to T.O.F. coefficient"}));
  L.emplace_back("!  Global Profile Parameters:");
  static const char* texts[6] = {" <= Global-Alpha &  Flag ", " <= Global-Beta  &       ",
                                 " <= Sig-2        &       ", " <= Sig-1        &       ",
                                 " <= Sig-0        &       ", " <= Eta          &       "};
  for (int k = 1; k <= 6; ++k) add(L, fmt::format("(F14.4,4X,I2,5X,A)", {val(k), code(k), texts[k - 1]}));
  L.emplace_back("!  Background Parameters:");
  L.emplace_back("!       TOF        Background   Flag ");
  for (int i = 1; i <= nb; ++i)
    add(L, fmt::format("(2F14.4,I6)", {bp.x[static_cast<std::size_t>(i - 1)], val(6 + i), code(6 + i)}));
  L.emplace_back("!  Reflection Parameters:");
  L.emplace_back(
      "!    TOF-Bragg     Intensity   Shift-sigma   Shift-alpha    Shift-beta    Shift-eta   Flags");
  const int p = std::min(active_peaks(), (Fit_Vector.N_Params - 6 - nb) / 6);
  for (int j = 0; j < p; ++j) {
    const int b = 6 + nb + 6 * j;
    std::vector<fmt::Arg> a;
    for (int q = 1; q <= 6; ++q) a.emplace_back(val(b + q));
    for (int q = 1; q <= 6; ++q) a.emplace_back(code(b + q));
    add(L, fmt::format("(6F14.4,2X,6I2)", a));
  }
  add(L, fmt::format("(A,G14.6)", {"!  Chi2 = ", chi2}));
  return write_lines(name, L) ? name : std::string();
}

}  // namespace vireo2006
