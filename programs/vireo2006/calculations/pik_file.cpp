/*
 * Reads and writes .pik files, the text form of a peak-fit job for constant wavelength or time of
 * flight. Reading goes line by line through a small reader class that checks values and throws one
 * error type; the job is built in copies and replaces the shared one only when the whole file has
 * been accepted. Writing takes parameters and flags from the fit vector, so the vector must still
 * belong to the current job. Both directions rely on the same line order, with lines starting with
 * an exclamation mark treated as comments.
 */
#include "calculations/pik_file.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <span>
#include <vector>

#include "BRTL_IO_Messages.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "data_io/export_files.h"
#include "preferences/replace_file.h"

namespace vireo2006 {
namespace {

namespace fmt = brtl::fmt;

constexpr std::size_t pik_width = 150;
constexpr const char* cw_header =
    "! Ang_init   Ang_fin  Nbac Npeak  Ncyc   Inte  Inst  Jobt  Cont Weight Corr Constr   Percent";
constexpr const char* tof_header =
    "!    TOF_init       TOF_fin      Nbac Npeak  Ncyc  Inst  Jobt  Cont Weight Corr Constr Percent ";

// Counts every physical line, comments included, so that messages give the line an editor shows.
// Files are opened in binary mode, so a carriage return is taken off here; text past column 150 is
// ignored.
bool get_line(std::istream& in, std::string& line, int& line_no) {
  if (!std::getline(in, line)) return false;
  ++line_no;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > pik_width) line.resize(pik_width);
  return true;
}

// A whole number as it is, any other in a short form.
std::string number(double v) {
  // The limit keeps the cast to an integer in range: 180.0 prints as 180, while 0.5 goes to the
  // short form.
  if (std::fabs(v) < 1.0e9 && v == std::trunc(v)) return std::to_string(static_cast<long long>(v));
  return brtl::short_number(v);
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
    // At the end of the file line_ may still hold earlier text, but the count stays at the last
    // line read.
    if (!Next_Pik_Line(in_, line_, no_)) fail(text, with_line);
    return line_;
  }
  [[noreturn]] void fail(const std::string& text, bool with_line, const std::string& why = {}) const {
    std::string msg = text;
    if (with_line) msg += std::string(brtl::trim_right(line_));
    if (!why.empty()) msg += (with_line ? ": " : "") + why;
    msg += " (" + file_ + ", line " + std::to_string(no_) + ")";
    throw PikError{msg};
  }
  // A value of the line just read outside the bound of its meaning.
  template <class T>
  void bound(const std::string& error, bool with_line, const char* what, T v, double lo, double hi) const {
    // A value outside lo..hi ends the read; the message names the quantity, the value and both
    // limits.
    if (brtl::bounds::within(v, lo, hi)) return;
    fail(error, with_line,
         std::string(what) + " " + number(static_cast<double>(v)) + " is not between " + number(lo) + " and " +
             number(hi));
  }
  void flag(const std::string& error, bool with_line, int v) const {
    if (v != 0 && v != 1) fail(error, with_line, "the flag " + std::to_string(v) + " is not 0 or 1");
  }
  // A real that is not a number (nan, inf) is no value of a job: the line
  // is refused as one that does not read.
  void read(const std::string& error, bool with_line, const std::vector<fmt::In>& items) {
    const std::string l = next(error, with_line);
    if (fmt::read_list(l, items) != fmt::read_ok) fail(error, with_line);
    // Only single-precision targets are tested, since an integer cannot hold nan or inf.
    for (const fmt::In& it : items)
      if (it.kind() == fmt::In::Kind::Single && !std::isfinite(*static_cast<const float*>(it.target())))
        fail(error, with_line);
  }
  std::string& line() { return line_; }
  // Given out by reference: Read_Pik_File counts the header through it and sets it back for a late
  // error about the job line.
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

// The job file is a data file, written beside and put in place whole: a
// file that cannot be written is said in a box with the reason (the
// system's, or the refusal of an output over an input of the run), is the
// run's write fault (status 1 at the end) and leaves an earlier file as it
// was.  The parts `free` (the title, the abscissa's name) are free text.
bool write_lines(const std::string& name, const std::vector<std::string>& lines,
                 std::span<const brtl::units::TextPart> free) {
  const std::string why = write_export(name, lines, LineBytes::AsGiven, free);
  if (why.empty()) return true;
  BRTL_IO_Messages::Show_Error_Message("ERROR: the file " + name + " cannot be written\r" + why);
  return false;
}

void add(std::vector<std::string>& lines, const std::vector<std::string>& recs) {
  lines.insert(lines.end(), recs.begin(), recs.end());
}

// Peaks switched off are not counted. The lower of Npeak and max_fit_peaks bounds the loop, so it
// stays within the peaks a fit can hold.
int active_peaks() {
  int p = 0;
  const auto& pk = lists().Picked_Peaks;
  for (int k = 0; k < std::min(Fit_Job.Npeak, max_fit_peaks); ++k)
    if (pk.peaks[static_cast<std::size_t>(k)].Active != 0) ++p;
  return p;
}

// The job file is read in free format: a refined value too wide for its
// field is written whole after one blank (free_field), never as asterisks,
// and so is an integer.
std::string real(double v, int w, int d) { return fmt::free_field(v, w, d); }
// Keeps at least one blank ahead of the number, or it would run into the one before it: 1 in width
// 2 gives " 1", while 12 fills the field and becomes " 12". An overflowing field is replaced in
// the same way.
std::string whole(long long v, int w) {
  const std::string s = fmt::edit_i(v, w);
  return s.size() > static_cast<std::size_t>(w) || s[0] != ' ' ? " " + std::to_string(v) : s;
}

// The job line: the range in two reals of width `xw`, then ten integers.
std::string job_line(int xw) {
  std::string l = real(Fit_Job.X_Init, xw, 4) + real(Fit_Job.X_Fin, xw, 4);
  // The order must match the list Read_Pik_File reads. The peak count is that of the active peaks,
  // and the three zeros take the places between the cycles and the weighting code. The box
  // percentage is rounded to a whole number.
  for (const long long v : {static_cast<long long>(Fit_Job.Nbac), static_cast<long long>(active_peaks()),
                            static_cast<long long>(Fit_Settings.Max_Cycles), 0LL, 0LL, 0LL,
                            static_cast<long long>(Fit_Settings.Weight_Mode),
                            static_cast<long long>(Fit_Settings.Corr_Max), Fit_Settings.Box_Active ? 1LL : 0LL,
                            static_cast<long long>(brtl::nint(Fit_Settings.Box_Percent))})
    l += whole(v, 6);
  return l;
}

constexpr int max_cycles = 99999;       // I6 of the job line
constexpr double max_box_percent = 99999.0;

constexpr auto val = fit_value;
constexpr auto code = fit_code;

}  // namespace

bool Next_Pik_Line(std::istream& in, std::string& line, int& line_no) {
  while (get_line(in, line, line_no)) {
    // Leading blanks go, so an indented comment is recognised too. A blank line counts as data and
    // is returned empty.
    line = std::string(brtl::trim(line).empty() ? std::string_view() : line.substr(line.find_first_not_of(' ')));
    if (line.empty() || line[0] != '!') return true;
  }
  return false;
}

// failed is only ever set to true, so the caller must clear it beforehand.
void Read_Pik_File(const std::string& file_name, bool& failed) {
  const std::string name(brtl::trim_right(file_name));
  brtl::units::InputFile in(name, std::ios::binary);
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
    // The header starts with an exclamation mark and next() would skip it, so it is read as a
    // plain line. Its wording alone decides the kind of job: without "Ang_init" the file is taken
    // as time of flight.
    get_line(in, header, r.line_no());
    const bool cw = header.find("Ang_init") != std::string::npos;

    const std::string jerr = " => Error at reading: tof/2theta_ini, tof/2theta_fin, n_ba, etc ! ";
    int ncyc = 0, unused1 = 0, unused2 = 0, weight = 0, corr = 0, constr = 0;
    float percent = 0.0f;
    r.read(jerr, false,
           {job.X_Init, job.X_Fin, job.Nbac, job.Npeak, ncyc, unused1, job.Inst, unused2, weight, corr, constr,
            percent});
    const FitBounds& B = cw ? cw_fit_bounds : tof_fit_bounds;
    r.bound(jerr, false, "the first x", job.X_Init, B.x_lo, B.x_hi);
    r.bound(jerr, false, "the last x", job.X_Fin, B.x_lo, B.x_hi);
    // At least one background point is needed, as the last one is used at index Nbac - 1 below;
    // the limit on Npeak protects the peak array.
    if (job.Nbac <= 0) r.fail(" => Error: no background points ! ", false);
    if (job.Npeak <= 0) r.fail(" => Error: no peaks ! ", false);
    if (job.Npeak > max_fit_peaks) r.fail(" => Error: too many peaks (at most 400) ! ", false);
    r.bound(jerr, false, "the number of cycles", ncyc, 0, max_cycles);
    r.bound(jerr, false, "the wavelength mode", job.Inst, 0, 2);
    r.bound(jerr, false, "the weighting code", weight, 0, 99);
    r.bound(jerr, false, "the correlation threshold", corr, -99999, 100);
    r.bound(jerr, false, "the box percentage", percent, 0.0, max_box_percent);
    set.Max_Cycles = ncyc;
    set.Weight_Mode = weight;
    // A threshold below 1 means the default: 0 or -5 becomes 50, while 70 stays.
    set.Corr_Max = corr < 1 ? 50 : corr;
    // A zero leaves Box_Active as the current settings have it.
    if (constr != 0) set.Box_Active = true;
    set.Box_Percent = percent;
    // Remembered because the test of the background count comes after another line has been read,
    // and its message should point to the job line.
    const int job_line = r.line_no();

    const std::string werr = " => Error at reading: Lambda1,Lambda2 or d2tof ! ";
    if (cw) {
      r.read(werr, false, {job.Lambda1, job.Lambda2});
      if (const std::string f = wavelength_pair_fault(job.Lambda1, job.Lambda2); !f.empty())
        r.fail(werr + "the " + f, false);
    } else {
      r.read(werr, false, {job.D2tof});
      r.bound(werr, false, "the d-to-TOF coefficient", job.D2tof, 0.0, max_d2tof);
    }
    // Must stand before the background loop, which writes Nbac entries into bg and Bg_Flag.
    if (job.Nbac > max_pik_background) {
      r.line_no() = job_line;
      r.fail(" => Error: too many background parameters ! ", false);
    }
    if (cw) {
      const std::string kerr = " => Error at reading Ka2/Ka1 ratio: ";
      r.read(kerr, true, {job.Ka_Ratio, job.Ka_Ratio_Flag});
      r.bound(kerr, true, "the ratio", job.Ka_Ratio, 0.0, max_ka_ratio);
      r.flag(kerr, true, job.Ka_Ratio_Flag);
      const std::string aerr = " => Error at reading asymmetry parameter: ";
      for (std::size_t k = 0; k < 2; ++k) {
        r.read(aerr, true, {job.Asym[k], job.Asym_Flag[k]});
        r.bound(aerr, true, "the asymmetry", job.Asym[k], -max_fit_asymmetry, max_fit_asymmetry);
        r.flag(aerr, true, job.Asym_Flag[k]);
      }
    }
    // Constant wavelength U V W Z Eta0 X; time of flight alpha beta sig-2
    // sig-1 sig-0 eta.
    const double shape_bound[2][6] = {{B.width, B.width, B.width, B.width, max_fit_mixing, max_fit_mixing},
                                      {B.decay, B.decay, B.width, B.width, B.width, max_fit_mixing}};
    const std::string gerr = " => Error at reading global parameter: ";
    for (std::size_t k = 0; k < 6; ++k) {
      r.read(gerr, true, {job.Shape[k], job.Shape_Flag[k]});
      const double b = shape_bound[cw ? 0 : 1][k];
      r.bound(gerr, true, "the value", job.Shape[k], -b, b);
      r.flag(gerr, true, job.Shape_Flag[k]);
    }
    const std::string berr = " => Error at reading background parameter: ";
    for (int i = 0; i < job.Nbac; ++i) {
      const auto I = static_cast<std::size_t>(i);
      r.read(berr, true, {bg.x[I], bg.y[I], job.Bg_Flag[I]});
      r.bound(berr, true, "the x", bg.x[I], B.x_lo, B.x_hi);
      r.bound(berr, true, "the height", bg.y[I], -B.intensity, B.intensity);
      r.flag(berr, true, job.Bg_Flag[I]);
    }
    bg.np = job.Nbac;
    // The range is widened, never narrowed, to take in the first and last background points: a
    // start of 1000 with a first point at 950 becomes 950.
    job.X_Init = std::min(job.X_Init, bg.x[0]);
    job.X_Fin = std::max(job.X_Fin, bg.x[static_cast<std::size_t>(job.Nbac - 1)]);
    const std::string perr = " => Error at reading peak parameter: ";
    for (int j = 0; j < job.Npeak; ++j) {
      auto& p = peaks.peaks[static_cast<std::size_t>(j)];
      auto& f = p.Flags;
      // Constant wavelength has four values and four flags, time of flight six of each. The alpha
      // and beta shifts are not read in the first case, so they are not checked there either.
      if (cw)
        r.read(perr, true,
               {p.Peak_Position, p.Peak_Intensity, p.Shift_Width, p.Shift_Eta, f[0], f[1], f[2], f[3]});
      else
        r.read(perr, true,
               {p.Peak_Position, p.Peak_Intensity, p.Shift_Width, p.Shift_Alpha, p.Shift_Beta, p.Shift_Eta, f[0],
                f[1], f[2], f[3], f[4], f[5]});
      r.bound(perr, true, "the position", p.Peak_Position, B.x_lo, B.x_hi);
      r.bound(perr, true, "the intensity", p.Peak_Intensity, -B.intensity, B.intensity);
      r.bound(perr, true, "the width shift", p.Shift_Width, -B.width, B.width);
      r.bound(perr, true, "the eta shift", p.Shift_Eta, -max_fit_mixing, max_fit_mixing);
      if (!cw) {
        r.bound(perr, true, "the alpha shift", p.Shift_Alpha, -B.decay, B.decay);
        r.bound(perr, true, "the beta shift", p.Shift_Beta, -B.decay, B.decay);
      }
      for (int q = 0; q < (cw ? 4 : 6); ++q) r.flag(perr, true, f[static_cast<std::size_t>(q)]);
      // Every peak in the file takes part in the fit, whatever the copied entry held before.
      p.Active = 1;
    }
    peaks.count = job.Npeak;
    // What follows the last peak is not read by the job, but a file that
    // goes on with NUL bytes (data followed by zeros) is no peak file.
    for (std::string rest; std::getline(in, rest);) {
    }
    if (!in.fault().empty()) throw PikError{in.fault()};
  } catch (const PikError& e) {
    BRTL_IO_Messages::Show_Error_Message(e.text);
    failed = true;
    return;
  }
  job.Pik_Loaded = true;
  // Nothing can fail from here on through the reader, so job, settings, background and peaks
  // change together.
  Fit_Job = job;
  Fit_Settings = set;
  lists().Background_Points = bg;
  lists().Picked_Peaks = peaks;
}

// Cuts the extension only when the dot belongs to the file name: "data/si.xye" gives "data/si",
// but "run.1/si" stays whole because its dot lies in the folder part.
std::string Pik_Stem(const std::string& data_file_name) {
  const std::string name(brtl::trim_right(data_file_name));
  const std::size_t start = name_start(name);
  const auto dot = name.find_last_of('.');
  if (dot == std::string::npos || dot < start || dot == 0) return name;
  return name.substr(0, dot);
}

// Returns the name written, or an empty string on failure. The vector holds 9 global parameters
// here, then nb background heights, then 4 values for each peak. Unlike the time-of-flight writer,
// it does not look for a free name.
std::string Write_CW_Pik_File(float chi2, const std::string& data_file_name, const std::string& title,
                              const std::string& x_label) {
  const auto& bp = lists().Background_Points;
  const int nb = Fit_Job.Nbac;
  // Angles go into the name in tenths, so 10.5 to 120 gives "-105-1200"; outside 0..180 whole
  // units are used.
  const float d = (nb > 0 && (bp.x[static_cast<std::size_t>(nb - 1)] > 180.0f || bp.x[0] < 0.0f)) ? 1.0f : 10.0f;
  const std::string name = Pik_Stem(data_file_name) + "-" + std::to_string(brtl::int_trunc(Fit_Job.X_Init * d)) +
                           "-" + std::to_string(brtl::int_trunc(Fit_Job.X_Fin * d)) + ".pik";
  const std::string xl(brtl::trim_right(x_label));
  std::vector<std::string> L;
  L.emplace_back(brtl::trim_right(title));
  L.emplace_back(cw_header);
  L.push_back(job_line(10));
  L.push_back(real(Fit_Job.Lambda1, 12, 6) + real(Fit_Job.Lambda2, 12, 6) + "  <=  Lambda1 & Lambda2");
  L.emplace_back("!  Global Profile Parameters:");
  static const char* texts[9] = {
      " <= Kalph2/Kalph1 ratio  &  Flag ", " <= Asymmetry-1(S_L)     &    '  ", " <= Asymmetry-2(D_L)     &    '  ",
      " <= Parameter  U         &    '  ", " <= Parameter  V         &    '  ", " <= Parameter  W         &    '  ",
      " <= Parameter  Z         &    '  ", " <= Parameter Eta0       &    '  ", " <= Parameter  X         &    '  "};
  for (int k = 1; k <= 9; ++k) L.push_back(real(val(k), 14, 6) + "    " + whole(code(k), 2) + "     " + texts[k - 1]);
  L.emplace_back("!  Background Parameters:");
  L.push_back("!     " + xl + "        Background   Flag ");
  // The title and the abscissa's name are free text.
  std::vector<brtl::units::TextPart> free = {{1, 0}, {static_cast<long long>(L.size()), 6, 6 + xl.size()}};
  for (int i = 1; i <= nb; ++i)
    L.push_back(real(bp.x[static_cast<std::size_t>(i - 1)], 14, 4) + real(val(9 + i), 14, 4) + whole(code(9 + i), 6));
  L.emplace_back("!  Reflection Parameters:");
  L.push_back("!       " + xl + "     Intensity    Shift-FWHM     Shift-Eta    Flags ");
  free.push_back({static_cast<long long>(L.size()), 8, 8 + xl.size()});
  // Peaks are limited to those the vector holds: 25 parameters with 4 background points leave (25
  // - 9 - 4) / 4 = 3.
  const int p = std::min(active_peaks(), (Fit_Vector.N_Params - 9 - nb) / 4);
  for (int j = 0; j < p; ++j) {
    const int b = 9 + nb + 4 * j;
    std::string l = real(val(b + 1), 14, 6) + real(val(b + 2), 14, 3) + real(val(b + 3), 14, 6) + real(val(b + 4), 14, 6);
    for (int q = 1; q <= 4; ++q) l += whole(code(b + q), 3);
    L.push_back(l);
  }
  L.push_back("!  Chi2 = " + real(chi2, 14, 6));
  return write_lines(name, L, free) ? name : std::string();
}

// Returns the name written, or an empty string when there is no free name or the write fails. The
// last argument is not used, as the column lines have fixed text.
std::string Write_TOF_Pik_File(float chi2, const std::string& data_file_name, const std::string& title,
                               const std::string&) {
  const std::string stem = Pik_Stem(data_file_name);
  std::string name = stem + ".pik";
  std::error_code ec;
  // Tries stem.pik, then stem_01.pik to stem_99.pik, so existing job files are kept. With the
  // error code given, exists does not throw; a failed check counts as a free name, and the write
  // then reports the trouble.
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
  L.push_back(job_line(15));
  L.push_back(real(Fit_Job.D2tof, 14, 6) + "  <=  d to T.O.F. coefficient");
  L.emplace_back("!  Global Profile Parameters:");
  static const char* texts[6] = {" <= Global-Alpha &  Flag ", " <= Global-Beta  &       ",
                                 " <= Sig-2        &       ", " <= Sig-1        &       ",
                                 " <= Sig-0        &       ", " <= Eta          &       "};
  for (int k = 1; k <= 6; ++k) L.push_back(real(val(k), 14, 4) + "    " + whole(code(k), 2) + "     " + texts[k - 1]);
  L.emplace_back("!  Background Parameters:");
  L.emplace_back("!       TOF        Background   Flag ");
  for (int i = 1; i <= nb; ++i)
    L.push_back(real(bp.x[static_cast<std::size_t>(i - 1)], 14, 4) + real(val(6 + i), 14, 4) + whole(code(6 + i), 6));
  L.emplace_back("!  Reflection Parameters:");
  L.emplace_back(
      "!    TOF-Bragg     Intensity   Shift-sigma   Shift-alpha    Shift-beta    Shift-eta   Flags");
  // The same limit as for constant wavelength, with 6 global parameters and 6 for each peak.
  const int p = std::min(active_peaks(), (Fit_Vector.N_Params - 6 - nb) / 6);
  for (int j = 0; j < p; ++j) {
    // b is the index just before the peak's first parameter: with 3 background points the second
    // peak has b = 15 and writes 16 to 21.
    const int b = 6 + nb + 6 * j;
    std::string l;
    for (int q = 1; q <= 6; ++q) l += real(val(b + q), 14, 4);
    l += "  ";
    for (int q = 1; q <= 6; ++q) l += whole(code(b + q), 2);
    L.push_back(l);
  }
  // The closing line is a comment to the reader, so chi2 is kept for information and not read
  // back.
  add(L, fmt::format("(A,G14.6)", {"!  Chi2 = ", chi2}));
  const brtl::units::TextPart free[] = {{1, 0}};  // the title: free text
  return write_lines(name, L, free) ? name : std::string();
}

}  // namespace vireo2006
