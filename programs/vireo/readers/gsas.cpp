// Format code 11: GSAS powder files, one pattern per bank (data types STD,
// ESD, ALT, FXY and FXYE; bin types CONST, written CONS too, and RALF;
// 2theta in centidegrees or time of flight in microseconds, the abscissas
// of FXY and FXYE records included).
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "brtl_bounds.h"
#include "brtl_numeric.h"
#include "brtl_text.h"
#include "readers/readers.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"

namespace vireo::readers {

namespace vp = vireo::vireo_params;

namespace {

void gsas_problem(const std::string& text, const std::string& log_line) {
  realwin::message_box(text, "Vireo message: GSAS data", 0);
  if (vp::settings.log_switch) {
    write_log_file(log_line);
    write_log_file(" ");
  }
  read_ok = false;
}

// Reads up to `count` records of fixed fields (widths and implied decimals
// of one record, `per_line` records a line) into `out`; the number of whole
// records read.  Stops at the end of the file, at a field that is no number
// and at a record beyond the text of its line (the data ended there).  A
// record the file's end cuts inside its fields (the last line unended and
// shorter than the record: "      33" cut to "      3") is none of the
// records read: `cut` tells it, and `first_line` whether it stood on the
// bank's first line of records.
struct FixedCut {
  bool cut = false, first_line = false;
};
int read_fixed(int count, const std::vector<std::size_t>& widths, const std::vector<int>& decimals, int per_line,
               std::vector<double>& out, FixedCut& cut) {
  out.assign(static_cast<std::size_t>(count) * widths.size(), 0.0);
  cut = {};
  std::size_t record = 0;
  for (std::size_t w : widths) record += w;
  std::string line;
  int done = 0;
  for (bool first = true; done < count; first = false) {
    if (!next_line(line)) return done;
    const std::size_t text_end = brtl::trim_right(line).size();
    std::size_t col = 0;
    for (int r = 0; r < per_line && done < count; ++r, ++done) {
      if (col < text_end && record_cut(line, col + record)) {
        cut = {true, first};
        return done;
      }
      if (col >= text_end) return done;
      for (std::size_t k = 0; k < widths.size(); ++k) {
        float v = 0.0f;
        if (!fixed_real(line, col, widths[k], v, decimals[k])) return done;
        out[static_cast<std::size_t>(done) * widths.size() + k] = v;
        col += widths[k];
      }
    }
  }
  return done;
}

// A bank whose header counts more points than the file holds keeps the
// points read and says so.
void fewer_points(double bank, int read, int wanted) {
  say_fewer_read("BANK " + brtl::short_number(bank) + ": ", {{read, wanted, "points"}}, "Vireo message: GSAS data");
}

// Reads `wanted` free-format values over as many lines as they take.  In a
// command-file run a line that the values do not fill, the bank's points
// going on after it or the line beginning as a point, refuses the file
// (false); the next bank's header ends the values.
bool read_free(std::size_t wanted, std::size_t per_point, std::vector<double>& out) {
  out.clear();
  std::string line;
  std::vector<double> v;
  std::string_view stop;
  while (out.size() < wanted) {
    const auto mark = data_unit.tellg();
    if (!next_line(line)) return true;
    values_and_stop(line, v, stop);
    if (!stop.empty() && !brtl::trim(line).starts_with("BANK") && points_damaged(line, data_line(), per_point))
      return false;
    if (v.empty() && !brtl::trim(line).empty()) {
      // The next bank header or a damaged line: leave it for the search.
      data_unit.clear();
      data_unit.seekg(mark);
      return true;
    }
    for (double d : v) {
      if (out.size() == wanted) break;
      out.push_back(d);
    }
  }
  return true;
}

std::vector<std::string> words_of(std::string_view s) {
  std::vector<std::string> w;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    if (i >= s.size()) break;
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ') ++j;
    w.emplace_back(s.substr(i, j - i));
    i = j;
  }
  return w;
}

bool number_word(const std::string& w, double& v) {
  const auto r = free_values(w);
  if (r.size() != 1) return false;
  v = r[0];
  return true;
}

}  // namespace

void dialog_box_2theta_tof() {
  // A command file asks nothing: the type stays as a Cancel leaves it.
  if (vp::command_file_running) return;
  std::vector<realwin::DialogItem> items;
  realwin::set_dialog_item(items, 7, "Constant Wavelength data", x_is_tof ? 0 : 1);
  realwin::set_dialog_item(items, 7, "Time of flight data", x_is_tof ? 1 : 0);
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 2);
  if (realwin::dialog_box("      Type of GSAS data       ", items) != 1) return;
  const bool loaded = vp::pattern_count != 1;
  if (items[0].value != 0) {
    if (loaded && x_is_tof) {
      realwin::message_box("! Constant wavelength data can not be midex with time of flight data !",
                           "Vireo message:", 0);
      if (vp::settings.log_switch) write_log_file(" => ! Constant wavelength data cannot be mixed with time of flight data !");
      read_ok = false;
      return;
    }
    x_is_tof = false;
  } else {
    if (loaded && !x_is_tof) {
      realwin::message_box("! Time of flight data cannot be mixed with constant wavelength data !",
                           "Vireo message:", 0);
      if (vp::settings.log_switch) write_log_file(" => ! Time of flight data cannot be mixed with constant wavelength data !");
      read_ok = false;
      return;
    }
    x_is_tof = true;
  }
}

void read_gsas() {
  int banks = 0;
  // Header items keep their values from one bank to the next.
  double bank = 0, nchan = 0, nrec = 0, bcoef[4] = {0, 0, 0, 0};
  std::string bintyp;
  double divisor = 1.0;
  std::string line;
  std::vector<double> values;
  for (;;) {
    bool found = false;
    for (int k = 0; k < 7; ++k) {
      if (!next_line(line)) return;
      if (line.size() > 128) line.resize(128);
      if (line.compare(0, 4, "BANK") == 0) {
        found = true;
        break;
      }
    }
    if (!found) {
      gsas_problem("=> Error in the input GSAS-file: BANK not found!",
                   "=> Problem: Error in the input GSAS-file: BANK not found!");
      return;
    }
    if (banks > 0 && vp::pattern_count >= vp::Max_Patterns) {
      // No free pattern for this bank: the banks read stay.
      realwin::message_box("! Too many patterns: increase MaxPatterns in \"Vireo.set\" file !",
                           "Vireo message: GSAS data", 0);
      return;
    }
    ++banks;
    if (banks > 1) ++vp::pattern_count;
    const int p = vp::pattern_count;
    vp::data_file[p - 1].code = vp::format_code;
    vp::data_file[p - 1].name = vp::data_file_name;
    vp::data_file[p - 1].title.clear();
    vp::nombre_de_points[p - 1] = 0;
    // Header words.
    const auto w = words_of(line.size() > 4 ? std::string_view(line).substr(4) : std::string_view());
    std::string type = "STD";
    double* numeric[] = {&bank, &nchan, &nrec, nullptr, &bcoef[0], &bcoef[1], &bcoef[2], &bcoef[3]};
    for (std::size_t i = 0; i < w.size() && i < 9; ++i) {
      if (i == 3) {
        bintyp = w[i];
      } else if (i == 8) {
        type = w[i].substr(0, 5);
      } else if (!number_word(w[i], *numeric[i])) {
        gsas_problem("=> Error in the input GSAS-file: " + std::string(brtl::trim(line)),
                     "=> Problem: Error in the input GSAS-file: " + std::string(brtl::trim(line)));
        return;
      }
    }
    int n_points = 0;
    if (!file_int(nchan, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), n_points, "NCHAN")) return;
    if (n_points < 0) n_points = 0;
    if (n_points > vp::Max_Points) {
      int m = vp::Max_Points;
      increase_maxpoints(m);
      return;
    }
    // CONS is written for CONST by some writers (as GSAS-II writes FXYE).
    const bool constant = bintyp == "CONST" || bintyp == "CONS";
    const int wanted = n_points;
    int read = n_points;
    FixedCut fixed_cut;
    const std::string bad_std = " => Only BINTYP=CONST is allowed for standard data";
    const std::string bad_std_log = " => Problem: Only BINTYP=CONST is allowed for standard data";
    if (type != "ALT") {
      if (type == "STD" || type == "ESD" || type == "FXY" || type == "FXYE") {
        if (banks == 1) {
          read_ok = true;
          dialog_box_2theta_tof();
          if (!read_ok) return;
          if (gsas_x_choice == 0) gsas_x_choice = x_is_tof ? -1 : 1;
          divisor = gsas_x_choice == 1 ? 100.0 : 1.0;
        }
        first_x = static_cast<float>(bcoef[0] / divisor);
        step_x = static_cast<float>(bcoef[1] / divisor);
        last_x = first_x + static_cast<float>(n_points - 1) * step_x;
        if (!file_real(first_x, -max_abs_x, max_abs_x, "the first X (BCOEF 1)") ||
            !file_real(last_x, -max_abs_x, max_abs_x, "the last X (BCOEF 1 + (NCHAN - 1) BCOEF 2)"))
          return;
      }
    }
    // Sigmas go straight to the bank's own column (column 1 for pattern 1).
    const std::size_t base = at(p, 1);
    auto X = [&](int i) -> float& { return vp::X[base + static_cast<std::size_t>(i)]; };
    auto Y = [&](int i) -> float& { return vp::Y[base + static_cast<std::size_t>(i)]; };
    auto S = [&](int i) -> float& { return sigY[base + static_cast<std::size_t>(i)]; };
    if (type == "STD") {
      if (!constant) return gsas_problem(bad_std, bad_std_log);
      read = read_fixed(n_points, {2, 6}, {0, 0}, 10, values, fixed_cut);
      for (int i = 0; i < read; ++i) {
        float c = static_cast<float>(values[2 * i]);
        Y(i) = static_cast<float>(values[2 * i + 1]);
        if (c < 1.0e-5f) c = 1.0f;
        X(i) = first_x + static_cast<float>(i) * step_x;
        S(i) = cells_sigma(Y(i), c);
      }
    } else if (type == "ESD") {
      if (!constant)
        return gsas_problem("=> Only BINTYP=CONST is allowed for ESD data",
                            "=> Problem: only BINTYP=CONST is allowed for ESD data");
      read = read_fixed(n_points, {8, 8}, {0, 0}, 5, values, fixed_cut);
      for (int i = 0; i < read; ++i) {
        Y(i) = static_cast<float>(values[2 * i]);
        S(i) = static_cast<float>(values[2 * i + 1]);
        if (S(i) <= 1.0e-5f) S(i) = 1.0f;
        X(i) = first_x + static_cast<float>(i) * step_x;
      }
    } else if (type == "ALT") {
      if (bintyp != "RALF" && !constant)
        return gsas_problem(" => Only BINTYP=RALF or CONST is allowed for ALT data",
                            " => Problem: only BINTYP=RALF or CONST is allowed for ALT data");
      read = read_fixed(n_points, {8, 7, 5}, {0, 4, 4}, 4, values, fixed_cut);
      n_points = read;
      for (int i = 0; i < read; ++i) {
        X(i) = static_cast<float>(values[3 * i]) * 0.03125f;
        Y(i) = static_cast<float>(values[3 * i + 1]);
        S(i) = static_cast<float>(values[3 * i + 2]);
        if (S(i) <= 1.0e-5f) S(i) = 1.0f;
      }
      if (constant) {
        first_x = static_cast<float>(bcoef[0]);
        step_x = static_cast<float>(bcoef[1]);
      } else {
        // Counts per bin width; a bank of one point has no width and stays as read.
        for (int i = 0; i < n_points && n_points > 1; ++i) {
          const int j = i < n_points - 1 ? i : n_points - 2;
          const float wdt = X(j + 1) - X(j);
          if (wdt == 0.0f) continue;
          Y(i) = 1000.0f * Y(i) / wdt;
          S(i) = 1000.0f * S(i) / wdt;
        }
        first_x = 0.03125f * static_cast<float>(bcoef[0]);
        step_x = 0.03125f * static_cast<float>(bcoef[1]);
      }
      last_x = n_points > 0 ? X(n_points - 1) : first_x;
    } else if (type == "FXYE" || type == "FXY") {
      if (!constant) return gsas_problem(bad_std, bad_std_log);
      const std::size_t per = type == "FXYE" ? 3 : 2;
      if (!read_free(static_cast<std::size_t>(n_points) * per, per, values)) return;
      read = static_cast<int>(values.size() / per);
      // The abscissas in the bank's units, divided as the bin coefficients
      // are: centidegrees for constant wavelength, microseconds for TOF.
      for (int i = 0; i < read; ++i) {
        X(i) = static_cast<float>(values[per * i] / divisor);
        Y(i) = static_cast<float>(values[per * i + 1]);
        S(i) = per == 3 ? static_cast<float>(values[per * i + 2]) : std::sqrt(std::fabs(Y(i)));
        S(i) = floor_sigma(S(i));
      }
    } else {
      const std::string t = " !! " + std::string(brtl::trim(type)) + " keyword not recognized by Vireo !!";
      return gsas_problem(t, t);
    }
    // The points the file holds: none is made up for a header count
    // beyond them.
    n_points = read;
    if (fixed_cut.cut) {
      if (!points_cut(read, wanted, fixed_cut.first_line, "Vireo message: GSAS data")) return;
    } else if (read < wanted) {
      fewer_points(bank, read, wanted);
    }
    if (read < 1 && wanted > 0) {
      read_ok = false;
      return;
    }
    read_ok = true;
    raw_sigma[p - 1] = true;
    const int b = brtl::int_trunc(bank);
    if (b >= 0 && b < 100) vp::data_file[p - 1].title = "BANK_" + std::to_string(b);
    if (first_x > 180.0f) {
      x_is_tof = true;
      x_is_2theta = x_is_energy = false;
    }
    vp::nombre_de_points[p - 1] = n_points;
    if (banks == 1 && vp::command_file_running) {
      // No dialog chose the type: the legend and the log say which was taken.
      x_legend = x_is_tof ? "t.o.f. (microsec.)" : "2 Theta (deg.)";
      if (vp::settings.log_switch)
        write_log_file(std::string(" => GSAS data taken as ") +
                       (x_is_tof ? "time of flight data" : "constant wavelength data") + " (no dialog in a command file)");
    }
  }
}

}  // namespace vireo::readers
