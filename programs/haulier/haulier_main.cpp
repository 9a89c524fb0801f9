// The run of Haulier: start-up and log, the commands of the command line or
// of an instruction file, the numor loop, the grouping, the information
// file and the pattern files of the groups.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <new>
#include <span>
#include <vector>

#include "BRTL_Diffraction_Patterns_files.h"
#include "BRTL_Geometry_SXTAL_detector.h"
#include "BRTL_IO_Messages.h"
#include "BRTL_String_Utilities_case.h"
#include "BRTL_String_Utilities_files.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_stop.h"
#include "brtl_system.h"
#include "brtl_units.h"
#include "haulier.h"
#include "haulier_help.h"
#include "haulier_options.h"

namespace haulier {

namespace {

namespace fs = std::filesystem;
namespace units = brtl::units;
namespace ID = BRTL_QNL_Instrm_Data;
namespace DP = BRTL_Diffraction_Patterns;
namespace SU = BRTL_String_Utilities;
using BRTL_IO_Messages::Show_Error_Message;
using BRTL_IO_Messages::Show_Info_Message;
using brtl::fmt::format_line;

constexpr const char* version_line = "Version 1.0 (December 2026)";

int log_unit = -1;
int buffer_unit = -1;
bool run_failed = false;
// The errors of the run: their count and the first one, for the closing
// lines.
int error_count = 0;
std::string first_error;
// The output files whose failure was already told as an error.
std::vector<std::string> files_told;

double cpu_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

std::string six(long long n) { return ID::numor_text(n); }

int open_text_file(const std::string& name) {
  int u = -1;
  SU::get_logunit(u);
  if (u < 0 || units::open(u, name, {.status = units::Status::Replace, .action = units::Action::Write}) !=
                   units::io_ok)
    return -1;
  return u;
}

void error_message(std::string_view text) { report_error(text); }

// Ends the run on an error.
[[noreturn]] void fail_run(std::string_view text) {
  error_message(text);
  set_run_failed();
  Finish_Program();
}

std::string centred(std::string_view text, std::size_t width) {
  std::string t(brtl::trim(text));
  if (t.size() >= width) return t;
  const std::size_t left = (width - t.size()) / 2;
  return std::string(left, ' ') + t + std::string(width - t.size() - left, ' ');
}

// The process arguments as one command text.  An argument that holds a
// blank, or a "-" after its first character without being a number, is put
// between double quotes so that a folder or file name stays one value.
std::string joined_arguments(int argc, char** argv) {
  std::string s;
  for (int k = 1; k < argc; ++k) {
    std::string a = argv[k];
    bool quote = a.find(' ') != std::string::npos;
    if (!quote && a.find('-', 1) != std::string::npos) {
      float v[2];
      int iv[2], n = 0;
      SU::GETNUM(a, v, iv, n);
      quote = n != 1;
    }
    if (quote && a.find('"') == std::string::npos) a = "\"" + a + "\"";
    if (!s.empty()) s += ' ';
    s += a;
  }
  return s;
}

// ---------------------------------------------------------------- commands

// The instruction file of -fil, read one command at a time.
struct Instructions {
  int unit = -1;
  std::string name;
  int processed = 0;
  int line = 0;          // the lines read so far
  int command_line = 0;  // the first line of the command last given
  bool first_command = true;

  // The next command, blank when the file is exhausted.
  std::string next_command() {
    std::string cmd;
    for (;;) {
      std::string line;
      if (units::read_line(unit, line) != units::io_ok) {
        if (first_command && brtl::len_trim(cmd) == 0) {
          units::close(unit);
          fail_run(" Problems reading the instructions to run the program!");
        }
        // An open command (its last line ended in "&") is still processed.
        return cmd;
      }
      ++this->line;
      // A line of blanks and tabs alone holds no command: passed over like a
      // comment, neither counted nor ending the file (an editor's blank last
      // line was a processed line, one in the middle ended the run).
      if (line.find_first_not_of(" \t\r\f\v") == std::string::npos) continue;
      line = brtl::adjustl(line);
      if (!line.empty() && (line[0] == '!' || line[0] == '#')) continue;  // comment lines are passed over
      const std::size_t amp = line.find('&');
      const std::string part(brtl::trim_right(amp == std::string::npos ? line : line.substr(0, amp)));
      const std::string head(brtl::trim_right(cmd));
      if (head.empty()) command_line = this->line;
      cmd = brtl::adjustl(head.empty() ? part : head + " " + part);
      if (amp == std::string::npos) {
        ++processed;
        return cmd;
      }
    }
  }
};

// ---------------------------------------------------------------- numor loop

struct NumorList {
  bool powder = true;
  std::vector<POWDER_NUMOR_TYPE> pn;
  std::vector<SXTAL_NUMOR_TYPE> sn;
  int count = 0;

  int number(int k) const { return powder ? pn[k].Numor : sn[k].Numor; }
  float sample_t(int k) const { return powder ? pn[k].Conditions[2] : sn[k].Conditions[2]; }
};

bool in_blocks(const Run_Options_Type& o, int m) {
  for (int b = 0; b < o.n_blocks; ++b)
    if (m >= o.numor_from[static_cast<std::size_t>(b)] && m <= o.numor_to[static_cast<std::size_t>(b)]) return true;
  return false;
}

// Candidates of the numor loop, in increasing order: in a block, and in
// skip mode not a multiple of the skip period.
std::vector<int> candidates(const Run_Options_Type& o, int lo, int hi) {
  std::vector<int> c;
  const long long step = o.numor_step;
  if (step < 1) return c;
  for (long long m = lo; m <= hi; m += step) {
    const int mi = static_cast<int>(m);
    if (!in_blocks(o, mi)) continue;
    if (o.skip_multiples && o.skip_period > 0 && mi % o.skip_period == 0) continue;
    c.push_back(mi);
  }
  return c;
}

void info_header(int unit, const Run_Options_Type& o, int lo, int hi) {
  const std::string inst = SU::u_case(o.instrument.trimmed());
  if (o.year_cycle_valid) {
    units::write_line(unit, "  INFORMATION ABOUT NUMORS " + six(lo) + " TO " + six(hi) + " OF CYCLE" + six(o.cycle) +
                                " AND YEAR " + six(o.year) + " FROM " + inst);
    units::write_line(unit, "  ===================================================================");
  } else {
    units::write_line(unit, "  INFORMATION ABOUT NUMORS " + six(lo) + " TO " + six(hi) + " FROM " + inst);
    units::write_line(unit, "  ==============================================================");
  }
  units::write_line(unit, " ");
  const std::string head =
      o.powder_instrument
          ? "   Numor             Title                          Header                  Time(sec.)  Monitor    Tset    "
            "Treg  Tsample  Wavelength"
          : "   Numor          Title                                  Header                 Hmin    Kmin    Lmin      "
            "Hmax    Kmax    Lmax      Tset    Treg  Tsample   Wavelength";
  units::write_line(unit, head);
  screen(head);
}

// One line of the information file, a listing: each figure in its columns,
// or whole after a blank where it is too wide for them.
std::string info_line(const NumorList& L, int k, bool failed) {
  using brtl::fmt::whole_field;
  if (L.powder) {
    const POWDER_NUMOR_TYPE& n = L.pn[static_cast<std::size_t>(k)];
    std::string line = format_line("(i8,2x,a,2x,a)", {n.Numor, n.Title.str(), n.Header.str()});
    if (failed) return line;
    line += whole_field(n.Time, 8, 2) + whole_field(n.Monitor, 12, 1);
    for (int c = 0; c < 3; ++c) line += whole_field(n.Conditions[c], 8, 2);
    return line + whole_field(n.Wave, 12, 5);
  }
  const SXTAL_NUMOR_TYPE& n = L.sn[static_cast<std::size_t>(k)];
  std::string line = format_line("(i8,2x,a,2x,a)", {n.Numor, n.Title.str(), n.Header.str()});
  for (int c = 0; c < 3; ++c) line += whole_field(n.HMin[c], 8, 2);
  line += "  ";
  for (int c = 0; c < 3; ++c) line += whole_field(n.HMax[c], 8, 2);
  line += "  ";
  for (int c = 0; c < 3; ++c) line += whole_field(n.Conditions[c], 8, 2);
  return line + "  " + whole_field(n.Wave, 12, 5);
}

// Reads the candidates into the list; with an information file, lists them.
void numor_loop(NumorList& L, const std::vector<int>& cand, int info_unit) {
  const Run_Options_Type& o = Run_Options;
  const std::string inst = SU::u_case(o.instrument.trimmed());
  for (int m : cand) {
    const int k = L.count;
    const fs::path plain = fs::path(o.data_dir) / six(m);
    fs::path z = plain;
    z += ".Z";
    std::error_code ec;
    std::string path, expanded;
    if (fs::is_regular_file(plain, ec)) {
      path = plain.string();
    } else if (fs::is_regular_file(z, ec)) {
      ID::Uncompress_Numor_File(z.string(), expanded);
      if (ID::err_instrm) {
        error_message(ID::err_instrm_mess.trimmed());
        set_run_failed();
        continue;
      }
      path = expanded;
    } else if (std::string why = units::input_refusal(plain.string()); !why.empty() ||
                                                                      !(why = units::input_refusal(z.string())).empty()) {
      // A folder, a FIFO or a link that leads nowhere in the place of the
      // numor (or of its compressed file) is told as what it is.
      error_message(why);
      set_run_failed();
      continue;
    } else {
      error_message("The Numor " + plain.string() + " doesn't exist");
      set_run_failed();
      continue;
    }
    if (L.powder) ID::Read_Powder_Numor(path, inst, L.pn[static_cast<std::size_t>(k)], o.info_only);
    else ID::Read_SXTAL_Numor(path, inst, L.sn[static_cast<std::size_t>(k)], o.info_only);
    // The numor the file gives names the files written from it in six
    // digits: one outside 0 to 999999 (a damaged R block) is refused.
    const int given = L.number(k);
    if (!ID::err_instrm && (given < 0 || given > 999999))
      ID::set_instrm_error("Error in file: " + path + ": its numor " + std::to_string(given) +
                           " is not a number of 0 to 999999");
    const bool failed = ID::err_instrm;
    if (failed && L.powder) L.pn[static_cast<std::size_t>(k)].Numor = m;
    if (failed && !L.powder) L.sn[static_cast<std::size_t>(k)].Numor = m;
    if (info_unit >= 0) {
      const std::string line = info_line(L, k, failed);
      units::write_line(info_unit, line);
      screen(line);
    }
    if (failed) {
      error_message(std::string(ID::err_instrm_mess.trimmed()) + " (numor " + plain.string() + ")");
      set_run_failed();
    } else {
      ++L.count;
    }
    // The expanded copy is this run's own file in its private folder.
    if (!expanded.empty()) {
      if (!L.powder) L.sn[static_cast<std::size_t>(k)].Frame_File.reset();
      fs::remove(expanded, ec);
    }
  }
}

// ---------------------------------------------------------------- grouping

struct Groups {
  std::vector<int> index;  // per numor read, 0: none
  std::vector<float> temperature;
  int n = 0;
};

Groups make_groups(const NumorList& L, double command_start) {
  const Run_Options_Type& o = Run_Options;
  Groups g;
  const int n = L.count;
  g.index.assign(static_cast<std::size_t>(n), 0);
  g.temperature.assign(static_cast<std::size_t>(n), 0.0f);
  if (!o.add_numors) {
    for (int i = 0; i < n; ++i) g.index[static_cast<std::size_t>(i)] = i + 1;
    g.n = n;
  } else if (o.add_block >= 1) {
    for (int i = 0; i < n; ++i) g.index[static_cast<std::size_t>(i)] = 1 + i / o.add_block;
    g.n = n / o.add_block;
    to_log(format_line("(a,i6,a,i6)", {std::string(" => Number of files to be created by adding: "), o.add_block,
                                       std::string(" numors at a time:"), g.n}));
  } else if (o.add_delta_t <= 0.0f) {
    for (int i = 0; i < n; ++i) g.index[static_cast<std::size_t>(i)] = 1;
    g.n = 1;
    to_log(" => All Numors have been added in a single file");
  } else {
    const float dt = o.add_delta_t;
    float tmin = 0.0f, tmax = 0.0f;
    for (int i = 0; i < n; ++i) {
      const float t = L.sample_t(i);
      if (i == 0 || t < tmin) tmin = t;
      if (i == 0 || t > tmax) tmax = t;
    }
    to_log("");
    to_log(format_line("(a,f8.4,a)", {std::string(" => Adding numors by dT range: "), dt, std::string(" K")}));
    to_log("");
    // The windows of width 2 dT centred on tmin, tmin + 2 dT, ... up to
    // tmax: a numor belongs to the window whose centre lies within dT of
    // its temperature (one on an edge to none), and the windows that take
    // a numor are numbered in order.  The window of each numor is worked
    // out from its temperature, so that a wide range for a narrow window
    // (or a temperature whose float no longer moves by 2 dT) costs no
    // walk over the empty windows between.
    const double width = 2.0 * static_cast<double>(dt);
    std::vector<double> window(static_cast<std::size_t>(n), std::numeric_limits<double>::quiet_NaN());
    for (int i = 0; i < n; ++i) {
      const double t = L.sample_t(i);
      if (!std::isfinite(t) || !std::isfinite(tmin) || !(t <= tmax)) continue;
      const double w = std::round((t - tmin) / width);
      if (std::fabs(t - (tmin + w * width)) < dt) window[static_cast<std::size_t>(i)] = w;
    }
    std::vector<double> taken;
    for (double w : window)
      if (!std::isnan(w)) taken.push_back(w);
    std::sort(taken.begin(), taken.end());
    taken.erase(std::unique(taken.begin(), taken.end()), taken.end());
    for (int i = 0; i < n; ++i) {
      const double w = window[static_cast<std::size_t>(i)];
      if (std::isnan(w)) continue;
      g.index[static_cast<std::size_t>(i)] =
          1 + static_cast<int>(std::lower_bound(taken.begin(), taken.end(), w) - taken.begin());
      g.temperature[static_cast<std::size_t>(i)] = L.sample_t(i);
    }
    g.n = static_cast<int>(taken.size());
    for (int i = 0; i < n; ++i)
      to_log(format_line("(a,a,a,i5,a,f8.3)",
                         {std::string("      Numor: "), six(L.number(i)), std::string("  Interval: "),
                          g.index[static_cast<std::size_t>(i)], std::string(" Temperature(K): "),
                          g.temperature[static_cast<std::size_t>(i)]}));
    if (std::find(g.index.begin(), g.index.end(), 0) != g.index.end()) {
      error_message("Some Numors weren't selected to be added in a particular range");
      to_log("");
      to_log(" => WARNING! Some Numors weren't selected to be added in a particular range (check the following list!)");
      for (int i = 0; i < n; ++i)
        both(format_line("(a,a,a,i5)", {std::string("    Numor: "), six(L.number(i)), std::string("  Interval: "),
                                         g.index[static_cast<std::size_t>(i)]}));
      set_run_failed();
      Finish_Program();
    }
  }
  const std::string cpu = format_line("(a,f8.2,a)", {std::string(" => CPU-time for copying-reading data: "),
                                                     cpu_seconds() - command_start, std::string(" seconds")});
  screen(cpu);
  to_log("");
  to_log(cpu);
  to_log("");
  return g;
}

// ---------------------------------------------------------------- pattern files

std::string output_name(const NumorList& L, const Groups& g, int k, std::string& previous) {
  const Run_Options_Type& o = Run_Options;
  const std::string code(o.file_code.trimmed());
  int first = 0;
  while (first < L.count && g.index[static_cast<std::size_t>(first)] != k) ++first;
  std::string name;
  if (o.temp_label) {
    name = code + "_" + six(L.number(first)) + "_" + format_line("(f6.1)", {L.sample_t(first)}) + "K";
    if (std::size_t p = name.rfind('.'); p != std::string::npos) name[p] = 'p';
    name = std::string(brtl::trim_right(SU::pack_string(name)));
    if (name == previous) name += "p";
    previous = name;
  } else if (o.add_numors) {
    name = code + "_" + format_line("(i4.4)", {k});
  } else {
    name = code + "_" + six(L.number(first));
  }
  // Three digits at least; a larger detector number is written whole.
  if (o.detector > 0) name += "_Det_" + format_line(o.detector < 1000 ? "(i3.3)" : "(i0)", {o.detector});
  if (o.format_given) {
    if (o.format_code == 0 || o.format_code == 2) name += ".dat";
    else if (o.format_code == 1) name += ".xys";
  } else {
    name += ".xys";
  }
  return name;
}

// The Osprey calibration as an image of efficiencies times 1000 (0 for
// inactive cells), written to calib_osprey.bin.
void write_calibration_image(const CALIBRATION_DETECTOR_TYPE& cal) {
  LittleEndianFile f;
  f.put(std::int32_t{128});
  f.put(std::int32_t{128});
  for (int j = 1; j <= 128; ++j)
    for (int i = 1; i <= 128; ++i) {
      std::int32_t v = 0;
      if (cal.Cell_Effic.contains(i, j) && cal.Cell_Active.contains(i, j) && cal.Cell_Active(i, j) != 0)
        v = brtl::nint(cal.Cell_Effic(i, j) * 1000.0f);
      f.put(v);
    }
  if (!f.save("calib_osprey.bin")) error_message("The file calib_osprey.bin could not be written");
}

// The numors of group k, named for messages.
std::string group_numors(const NumorList& L, const Groups& g, int k) {
  std::string s;
  for (int i = 0; i < L.count; ++i)
    if (g.index[static_cast<std::size_t>(i)] == k) s += (s.empty() ? "" : " ") + six(L.number(i));
  return s;
}

// The calibration of -cal for this instrument; true when it was read.
bool read_calibration(CALIBRATION_DETECTOR_TYPE& cal, std::string_view instrument, bool tell) {
  const Run_Options_Type& o = Run_Options;
  if (o.calib_file.empty()) return false;
  ID::Read_Calibration_File(o.calib_file, instrument, cal);
  if (ID::err_instrm) {
    error_message(ID::err_instrm_mess.trimmed());
    return false;
  }
  if (tell) {
    screen(" => Calibration file: " + o.calib_file);
    to_log("");
    to_log(" => Calibration file: " + o.calib_file);
  }
  return true;
}

void write_group(DIFFRACTION_PATTERN_TYPE& pat, const std::string& name) {
  Run_Options_Type& o = Run_Options;
  both(" => Writing file: " + name);
  if (buffer_unit >= 0) units::write_text_line(buffer_unit, name);  // a file's name is text
  for (int i = 0; i < pat.Npts && static_cast<std::size_t>(i) < pat.X.size(); ++i)
    pat.X[static_cast<std::size_t>(i)] += o.zero_shift;
  if (!o.tth_min_given) o.tth_min = pat.X_Min;
  if (!o.tth_max_given) o.tth_max = pat.X_Max;
  const std::span<const bool> mask(o.excluded_cells.data(), o.excluded_cells.size());
  switch (o.format_code) {
    case 0: DP::Write_Pattern_XYSigma(name, pat, mask, o.tth_min, o.tth_max); break;
    case 1: DP::Write_Pattern_XYData(name, pat, mask, o.tth_min, o.tth_max); break;
    case 2: DP::Write_Pattern_Instrument(name, pat, mask, o.tth_min, o.tth_max); break;
    default: return;
  }
  if (DP::err_diffpatt) {
    files_told.push_back(name);
    error_message(DP::err_diffpatt_mess.trimmed());
    to_log(" => The file " + name + " was not written");
  }
}

void single_crystal_grid(const NumorList& L, const std::string& inst) {
  const Run_Options_Type& o = Run_Options;
  screen(" => Now we have to construct I(qh,qk,ql)");
  const SXTAL_NUMOR_TYPE& first = L.sn[0];
  if (o.ub_from_file) ID::Set_Orientation_UB(o.wave_from_file ? o.ub_wavelength : first.Wave, o.ub_matrix);
  else ID::Set_Orientation_UB(first.Wave, first.UB);
  if (inst == "BUZZARD") BRTL_Geometry_SXTAL::Set_Detector_Geometry(760.0f, 2.5f, 1.56f, 640, 256, 3);
  else BRTL_Geometry_SXTAL::Set_Detector_Geometry(488.0f, 2.0f, 2.0f, 32, 32, 2);
  if (!Write_HKL_Grid(L.sn, L.count)) set_run_failed();
}

void pattern_files(const NumorList& L, const Groups& g) {
  const Run_Options_Type& o = Run_Options;
  if (g.n > 5) {
    const std::string bname = std::string(o.file_code.trimmed()) + ".buf";
    if (buffer_unit >= 0) units::close(buffer_unit);
    buffer_unit = open_text_file(bname);
    if (buffer_unit < 0) error_message("The buffer file " + bname + " could not be opened");
    to_log("");
    to_log(" => The buffer file: " + bname + "  has been created");
    to_log("");
  }
  const std::string inst = SU::u_case(o.instrument.trimmed());
  DIFFRACTION_PATTERN_TYPE pat;
  CALIBRATION_DETECTOR_TYPE cal;
  std::string previous;
  const std::optional<float> norm = o.norm_value > 0.01f ? std::optional<float>(o.norm_value) : std::nullopt;
  for (int k = 1; k <= g.n; ++k) {
    std::vector<bool> active(static_cast<std::size_t>(L.count));
    for (int i = 0; i < L.count; ++i) active[static_cast<std::size_t>(i)] = g.index[static_cast<std::size_t>(i)] == k;
    const std::string name = output_name(L, g, k, previous);
    pat = DIFFRACTION_PATTERN_TYPE{};
    ID::Init_Err_Instrm_Data();
    if (inst == "MERLIN" || inst == "PEREGRINE") {
      const bool c = read_calibration(cal, inst, true);
      ID::Add_Active_Numors(L.pn, L.count, active, pat,
                            norm ? std::optional<float>(o.norm_signed) : std::nullopt, std::nullopt,
                            c ? &cal : nullptr, c && o.cal_angles, c && !o.cal_angles && o.permute_alphas);
    } else if (inst == "KESTREL") {
      const bool c = read_calibration(cal, inst, false);
      ID::Add_Active_Numors(L.pn, L.count, active, pat, norm, std::nullopt, c ? &cal : nullptr);
    } else if (inst == "OSPREY") {
      bool c = false;
      if (!o.calib_file.empty()) {
        c = read_calibration(cal, inst, true);
        write_calibration_image(cal);
      }
      ID::Init_Err_Instrm_Data();
      Adding_Numors_Osprey_Image(L.pn, L.count, active, o.excluded_detectors, pat, norm, o.vertical_percent,
                                 c ? &cal : nullptr);
    } else if (inst == "HARRIER") {
      // A detector the numors do not have would give a scan of zeros.
      int detectors = INT_MAX;
      for (int i = 0; i < L.count; ++i)
        if (active[static_cast<std::size_t>(i)])
          detectors = std::min(detectors, L.pn[static_cast<std::size_t>(i)].Counts.n2);
      if (o.detector > detectors) {
        error_message("The detector " + std::to_string(o.detector) + " is beyond the " + std::to_string(detectors) +
                      " detectors of the numors " + group_numors(L, g, k));
        set_run_failed();
        continue;
      }
      const bool c = read_calibration(cal, inst, false);
      ID::Add_Active_Numors(L.pn, L.count, active, pat, norm,
                            o.detector >= 1 ? std::optional<int>(o.detector) : std::nullopt, c ? &cal : nullptr);
    } else if (inst == "LANNER" || inst == "SAKER" || inst == "BUZZARD") {
      single_crystal_grid(L, inst);
      return;
    } else {
      Show_Info_Message("Not yet implemented");
      return;
    }
    if (ID::err_instrm) {
      // A group that could not be added is told and not written.
      error_message(std::string(ID::err_instrm_mess.trimmed()) + " (numors " + group_numors(L, g, k) + ")");
      to_log(" => The file " + name + " was not written");
      continue;
    }
    write_group(pat, name);
  }
}

// ---------------------------------------------------------------- one command

// `place`: the file and line of a command of an instruction file.
void process_command(std::string cmd, const std::string& place = {}) {
  cmd = brtl::adjustl(cmd);
  to_log(" => Final command line: ");
  to_log("   " + std::string(brtl::trim_right(cmd)));
  const double command_start = cpu_seconds();
  if (Read_Run_Options(cmd)) {
    Write_Help_Text();
    screen(" => The input cmdline was: " + std::string(brtl::trim_right(cmd)));
    if (!place.empty()) screen(" => In " + place);
    set_run_failed();
    Finish_Program();
  }
  const Run_Options_Type& o = Run_Options;
  int lo = o.numor_from[0], hi = o.numor_to[0];
  for (int b = 0; b < o.n_blocks; ++b) {
    lo = std::min(lo, o.numor_from[static_cast<std::size_t>(b)]);
    hi = std::max(hi, o.numor_to[static_cast<std::size_t>(b)]);
  }
  int info_unit = -1;
  const std::string info_name = "info_data_" + std::string(o.instrument.trimmed()) + ".inf";
  if (o.info_only) {
    info_unit = open_text_file(info_name);
    if (info_unit < 0) fail_run("The information file " + info_name + " could not be opened");
    units::mark_listing_file(info_unit);  // a list of the numors for the eye, read by no program
    to_log(" => Information file: " + info_name);
    info_header(info_unit, o, lo, hi);
  }
  const std::vector<int> cand = candidates(o, lo, hi);
  NumorList L;
  L.powder = o.powder_instrument;
  try {
    if (L.powder) ID::Allocate_Powder_Numors(static_cast<int>(cand.size()), 0, 0, 0, L.pn);
    else ID::Allocate_SXTAL_Numors(static_cast<int>(cand.size()), 0, 0, 0, L.sn);
  } catch (const std::bad_alloc&) {
    ID::set_instrm_error(" No room for the list of " + std::to_string(cand.size()) + " numors");
  }
  if (ID::err_instrm) {
    if (info_unit >= 0) Show_Error_Message(ID::err_instrm_mess.trimmed(), info_unit);
    if (info_unit >= 0) units::close(info_unit);
    fail_run(ID::err_instrm_mess.trimmed());
  }
  numor_loop(L, cand, info_unit);
  if (L.count == 0 && !cand.empty()) error_message("No numor could be read: nothing was retrieved");
  if (o.info_only) {
    units::close(info_unit);
    screen(" => The information about read Numors are in file: " + info_name);
    Finish_Program();
  }
  to_log(format_line("(a,i6,a)", {std::string(" => Allocated arrays for: "), L.count, std::string(" numors")}));
  const Groups g = make_groups(L, command_start);
  if (L.count > 0) pattern_files(L, g);
}

}  // namespace

void set_run_failed() { run_failed = true; }

void report_error(std::string_view text) {
  Show_Error_Message(text);
  const std::string t(brtl::trim(text));
  to_log(" => Error: " + t);
  if (error_count++ == 0) first_error = t;
  set_run_failed();
}

void screen(std::string_view line) { units::write_line(units::stdout_unit, line); }
void to_log(std::string_view line) {
  if (log_unit >= 0) units::write_line(log_unit, line);
}
void both(std::string_view line) {
  screen(line);
  to_log(line);
}

void LittleEndianFile::put(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<unsigned char>((u >> (8 * b)) & 0xffu));
}
void LittleEndianFile::put(float v) {
  std::uint32_t u = 0;
  static_assert(sizeof u == sizeof v);
  std::memcpy(&u, &v, sizeof u);
  put(static_cast<std::int32_t>(u));
}
void LittleEndianFile::put_text(std::string_view text, std::size_t width) {
  std::string t(text.substr(0, std::min(text.size(), width)));
  t.resize(width, ' ');
  bytes.insert(bytes.end(), t.begin(), t.end());
}
bool LittleEndianFile::save(const std::string& name) const {
  int u = -1;
  SU::get_logunit(u);
  if (u < 0 || units::open(u, name,
                           {.status = units::Status::Replace, .action = units::Action::Write,
                            .form = units::Form::Unformatted, .access = units::Access::Stream}) != units::io_ok)
    return false;
  const bool ok = units::write_stream(u, bytes.data(), bytes.size()) == units::io_ok;
  return units::close(u) == units::io_ok && ok;
}

void Finish_Program() {
  screen("");
  screen(" => Press <enter> to finish ");
  units::flush(units::stdout_unit);
  std::string line;
  units::read_line(units::stdin_unit, line);
  if (log_unit >= 0) units::close(log_unit);
  brtl::stop(run_failed ? 1 : 0);
}

int haulier_main(int argc, char** argv) {
  Set_Uncompress_Command();
  // A compressed numor waits for its decompression program: the screen says
  // which command is waited for before the wait.
  ID::Set_Decompression_Notice([](const std::string& text) {
    screen(" => " + text);
    units::flush(units::stdout_unit);
  });
  std::string cmd = joined_arguments(argc, argv);
  if (brtl::len_trim(cmd) == 0) {
    Write_Help_Text();
    Finish_Program();
  }
  const double program_start = cpu_seconds();
  if (std::size_t p = cmd.find('>'); p != std::string::npos) cmd.resize(p);
  // Instruction mode: an argument that is the option -fil (a folder or file
  // name that merely holds "-fil" is not), the file name the next argument.
  Instructions ins;
  int fil = 0;
  for (int k = 1; k < argc && fil == 0; ++k)
    if (SU::l_case(brtl::trim(argv[k])) == "-fil") fil = k;
  const bool instruction_mode = fil > 0;
  if (instruction_mode) {
    ins.name = fil + 1 < argc ? std::string(brtl::trim(argv[fil + 1])) : std::string();
    if (ins.name.empty()) fail_run(" Need the name of the file for Instructions!!");
    // A folder, a FIFO, a device or a link that loops or leads nowhere is
    // told as what it is (an open of a FIFO would wait for a writer).
    if (const std::string why = units::input_refusal(ins.name); !why.empty()) fail_run(" " + why + "!");
    std::error_code ec;
    if (!fs::is_regular_file(brtl::sys::to_path(ins.name), ec))
      fail_run(" File with instructions to run the program not found!");
    SU::get_logunit(ins.unit);
    if (ins.unit < 0 || units::open(ins.unit, ins.name, {.status = units::Status::Old, .action = units::Action::Read}) !=
                            units::io_ok)
      fail_run(" Problems when try to open the file with instructions to run the program!");
  }
  log_unit = open_text_file("haulier.log");
  if (log_unit >= 0) units::mark_watched_file(log_unit);  // a listing the user watches grow
  else error_message("The log file haulier.log could not be opened for writing");
  screen("");
  screen(" => PROGRAM  Haulier running ... ");
  screen("");
  to_log("");
  to_log(" --------------------------------------------- ");
  to_log("               PROGRAM  Haulier               ");
  to_log("     Data retrival for QNL diffractometers     ");
  to_log(centred(version_line, 47));
  to_log(" --------------------------------------------- ");
  to_log("");
  to_log(" => Provided arguments in the command line: ");
  to_log("   " + std::string(brtl::trim_right(cmd)));
  if (instruction_mode) {
    for (;;) {
      const std::string next = ins.next_command();
      if (brtl::len_trim(next) == 0) {
        screen(format_line("(a,i2)", {std::string(" => Number of processed lines: "), ins.processed}));
        screen(" => No more lines in " + ins.name + " to process");
        break;
      }
      process_command(next, brtl::bounds::at_line(ins.name, ins.command_line));
      ins.first_command = false;
    }
    units::close(ins.unit);
  } else {
    process_command(cmd);
  }
  if (buffer_unit >= 0) units::close(buffer_unit);
  const std::string cpu = format_line("(a,f8.2,a)", {std::string(" => Total CPU-time: "),
                                                     cpu_seconds() - program_start, std::string(" seconds")});
  // A run without errors closes as always (log readers look for "finished
  // normally"); after an error the closing lines count the errors and
  // repeat the first, and the status is 1.
  // A pattern file that could not be written whole (a full disk).
  if (const auto f = units::write_fault();
      f && std::find(files_told.begin(), files_told.end(), f->file) == files_told.end())
    error_message(units::write_fault_told());
  screen("");
  if (error_count == 0 && !run_failed) {
    screen(" => Program Haulier finished normally, look at the file: haulier.log for details");
    screen(cpu);
    to_log("");
    to_log(" => Program Haulier finished normally");
  } else {
    const std::string ended = error_count == 0 ? std::string(" => Program Haulier ended on an error")
                                               : " => Program Haulier ended with " + std::to_string(error_count) +
                                                     (error_count == 1 ? " error" : " errors") + ", the first: " +
                                                     first_error;
    screen(ended);
    if (log_unit >= 0) screen(" => Look at the file: haulier.log for details");
    screen(cpu);
    to_log("");
    to_log(ended);
  }
  to_log(cpu);
  Finish_Program();
}

}  // namespace haulier
