// Tilwen's run sequence, text window, settings folder and input data.
#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <numbers>

#include "BRTL_String_Utilities_files.h"
#include "brtl_bounds.h"
#include "brtl_env.h"
#include "brtl_system.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "brtl_unended_line.h"
#include "brtl_units.h"
#include "brtl_write_reason.h"
#include "realwin_text.h"
#include "tilwen.h"

namespace tilwen {

namespace U = brtl::units;
using brtl::fmt::edit_f;
using brtl::fmt::edit_i;

void mess(Context& c, const std::string& text) {
  if (brtl::len_trim(text) == 0) {
    realwin::write_scroll_line(c.window, "  ");
    return;
  }
  realwin::write_scroll_line(c.window, brtl::trim_right(text));
}

void wait_enter(Context& c) {
  std::string line;
  realwin::read_scroll_line(c.window, line);
}

namespace {

void out(Context& c, const std::string& s) { U::write_line(c.out, s); }

// Shows the message, waits for Enter; the run stops.
bool stop(Context& c, const std::string& text) {
  mess(c, text);
  wait_enter(c);
  return false;
}

// The next data line, left-adjusted and cut to 120 characters; comment lines
// (a "!" first) are skipped.  False at the end of the file.
bool get_texte(Context& c, std::string& text) {
  for (;;) {
    std::string line;
    if (U::read_line(c.in, line) != U::io_ok) return false;
    ++c.line;
    text = brtl::adjustl(brtl::pad(line, 120));
    if (text[0] != '!') return true;
  }
}

// Free-format values of a data line, `what` they are ("k-vector ranges").
// A missing value keeps the one held, as the format has it (false: the line
// is short).  A word that is no number where a value is read, or a number
// its item cannot hold, stops the run with the file and line (refused set):
// taking the values before it and leaving the others as they were gave
// another search without a word.  Numbers after those the line takes are
// ignored, as always, and told (a decimal comma, "0,5", reads as two
// numbers and shifts the others), except on a position line, whose rest is
// free (an intensity).
bool values(Context& c, const std::string& line, const std::vector<brtl::fmt::In>& items, const std::string& what,
            bool& refused, bool rest_free = false) {
  int got = 0;
  const int rc = brtl::fmt::read_list(line, items, &got);
  refused = brtl::fmt::read_refused(rc);
  if (refused) {
    stop(c, " => Error reading " + what + ": a word that is no number in " +
                brtl::bounds::at_line(c.v.infile, c.line) + " ... press <enter> to close");
    return false;
  }
  const int takes = static_cast<int>(items.size());
  // The file's last line, unended and short of its values: the file was
  // broken off there (the values it lost keep those held, as a short line's
  // do).
  if (rc != brtl::fmt::read_ok && U::last_line_unended(c.in))
    mess(c, " => Warning! " + brtl::bounds::at_line(c.v.infile, c.line) + ": the file ends inside the line of " +
                what + " (" + std::to_string(got) + " of its " + std::to_string(takes) +
                " values), without its line end: it may be cut short");
  if (const std::string rest = rest_free ? std::string() : brtl::bounds::numbers_after(line, takes); !rest.empty())
    mess(c, " => Warning! " + brtl::bounds::extra_numbers(c.v.infile, c.line, "the line of " + what, takes, rest));
  return rc == brtl::fmt::read_ok;
}

const char* const lattice_names[] = {" => Primitive lattice", " => Rhombohedral lattice on hexagonal indices",
                                     " => F-Centered lattice", " => I-Centered lattice", " => C-Centered lattice"};

// A value beyond its bound: the run stops with the file and line.
bool beyond(Context& c, const std::string& what) {
  return stop(c, " => " + what + " in " + brtl::bounds::at_line(c.v.infile, c.line) + " ... press <enter> to close");
}

bool finite(std::initializer_list<float> v) {
  return std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); });
}

}  // namespace

bool input_data(Context& c) {
  Run_State& v = c.v;
  std::string line;
  c.line = 0;
  if (U::read_line(c.in, line) != U::io_ok) line.clear();
  else ++c.line;
  v.title = brtl::pad(line, 80);
  if (!get_texte(c, line)) return stop(c, " => Error reading NOBS, Nsol, Idat, Ind & Kvt ... press <enter> to close");
  bool refused = false;
  values(c, line, {v.NOBS, v.tol, v.Nsol, v.Idat, v.Ind, v.Kvt}, "NOBS, Nsol, Idat, Ind & Kvt", refused);
  if (refused) return false;
  if (!brtl::bounds::within(v.tol, 0.0, 180.0)) return beyond(c, "The tolerance must be finite and within 0-180");
  if (v.NOBS > max_lines)
    return stop(c, brtl::pad(" => Too many lines!, the maximum is: " + edit_i(max_lines, 2), 128) +
                       "   ... press <enter> to close");
  if (v.NOBS < 1) return stop(c, " => No observed line is given (NOBS < 1) ... press <enter> to close");
  if (v.Idat != 1 && v.Idat != 2)
    return stop(c, " => Idat must be 1 (2theta) or 2 (d*), not " + std::to_string(v.Idat) +
                       " ... press <enter> to close");
  if (v.Nsol > max_solutions)
    return stop(c, " => Nsol must not exceed 6000 ... press <enter> to close");
  if (!get_texte(c, line))
    return stop(c, " => Error reading cell parameters & Wavelength... press <enter> to close");
  values(c, line, {v.cell[0], v.cell[1], v.cell[2], v.cell[3], v.cell[4], v.cell[5], v.lambda},
         "cell parameters & Wavelength", refused);
  if (refused) return false;
  if (const std::string fault = brtl::bounds::cell_fault(std::array<float, 3>{v.cell[0], v.cell[1], v.cell[2]},
                                                         std::array<float, 3>{v.cell[3], v.cell[4], v.cell[5]});
      !fault.empty())
    return beyond(c, "The " + fault);
  // The search builds the metric in single precision: angles whose
  // determinant is lost in its rounding leave no cell to search.
  if (!(brtl::bounds::angle_determinant(v.cell[3], v.cell[4], v.cell[5]) > 1.0e-6))
    return beyond(c, "The cell angles " + brtl::short_number(v.cell[3]) + " " + brtl::short_number(v.cell[4]) + " " +
                         brtl::short_number(v.cell[5]) + " do not close a cell in single precision");
  if (!(v.lambda > 0.0f && v.lambda <= brtl::bounds::max_wavelength))
    return beyond(c, "The wavelength must lie in (0, 100] A");
  v.dstar.assign(v.NOBS, 0.0f);
  v.tth.assign(v.NOBS, 0.0f);
  v.err.assign(v.NOBS, 0.0f);
  const float d2r = std::numbers::pi_v<float> / 180.0f;
  for (int i = 0; i < v.NOBS; ++i) {
    if (!get_texte(c, line))
      return stop(c, " => Error reading list of input data (2theta/ d*)... press <enter> to close");
    float x = 0.0f;
    values(c, line, {x}, "list of input data (2theta/ d*)", refused, true);
    if (refused) return false;
    if (v.Idat == 1) {
      v.tth[i] = x;
      v.dstar[i] = 2.0f * std::sin(x / 2.0f * d2r) / v.lambda;
      v.err[i] = v.tol * d2r * std::cos(x / 2.0f * d2r) / v.lambda;
    } else {
      v.dstar[i] = x;
      v.err[i] = v.tol;
      v.tth[i] = 2.0f * std::asin(v.lambda * x / 2.0f) / d2r;
    }
    // A position of d above 0.1 A that the radiation reaches.
    if (!(v.dstar[i] > 0.0f && v.dstar[i] <= 2.0 * brtl::bounds::max_stl && brtl::bounds::angle_ok(v.tth[i]) &&
          std::isfinite(v.err[i])))
      return beyond(c, "The observation " + std::string(brtl::trim(line)) + " is not a position of d above 0.1 A (2theta of 0-180 degrees)");
  }
  double sum = 0.0;
  for (int i = 0; i < v.NOBS; ++i) sum += v.err[i] / v.dstar[i];
  v.rexp = static_cast<float>(100.0 * sum);
  // Listing header.
  for (const char* s : {"", "", "   ************************", "   *    PROGRAM TILWEN    *",
                        "   ************************", "   Superstructure cells and propagation vectors",
                        "   from observed superstructure lines", "", " => Title: ", "", ""})
    out(c, s);
  out(c, v.title);
  out(c, " => NO. of observations:" + edit_i(v.NOBS, 5));
  if (v.Idat == 1)
    out(c, " => Angular tolerance (degrees 2theta):" + edit_f(v.tol, 8, 4));
  else
    out(c, " => Tolerance in 1/d=2sin(theta)/Lambda (1/angstroms):" + edit_f(v.err[0], 8, 6));
  out(c, " => Cell parameters & Lambda:");
  out(c, "              a=" + edit_f(v.cell[0], 10, 4) + "    b=" + edit_f(v.cell[1], 10, 4) + "      c=" +
             edit_f(v.cell[2], 10, 4));
  out(c, "          alpha=" + edit_f(v.cell[3], 10, 4) + " beta=" + edit_f(v.cell[4], 10, 4) + "  gamma=" +
             edit_f(v.cell[5], 10, 4));
  // A wavelength of 100 A, the largest taken, runs past f8.5: written whole.
  out(c, "     Wavelength=" + brtl::fmt::free_field(v.lambda, 8, 5));
  out(c, "");
  out(c, "");
  out(c, " => Number of solutions to be retained: " + edit_i(v.Nsol, 2));
  out(c, " => Input superstructure reflections:");
  out(c, "");
  out(c, "    2*Theta      Dstar      Error");
  for (int i = 0; i < v.NOBS; ++i)
    out(c, "     " + edit_f(v.tth[i], 6, 2) + "     " + edit_f(v.dstar[i], 6, 4) + "     " + edit_f(v.err[i], 6, 4) +
               edit_i(i + 1, 5));
  out(c, "");
  out(c, " => The R_factor used below is defined as:");
  out(c, "    R_factor= Sum[abs{Sobs-Scal(closest)}/Sobs]    S=2sin(Theta)/Lambda=1/d");
  out(c, "    (where the sum is extended to" + edit_i(v.NOBS, 3) + " terms)");
  const std::string rline = " => The expected maximum R-factor for a solution is: " + edit_f(v.rexp, 6, 4);
  out(c, rline);
  mess(c, "");
  mess(c, rline);
  if (v.Kvt == 0) {
    if (!get_texte(c, line)) return stop(c, " => IaMax, IbMax & IcMax... press <enter> to close");
    values(c, line, {v.IaMax, v.IbMax, v.IcMax}, "IaMax, IbMax & IcMax", refused);
    if (refused) return false;
    if (std::max({v.IaMax, v.IbMax, v.IcMax}) > max_multiple)
      return beyond(c, "IaMax, IbMax and IcMax must not exceed 50");
    v.NTRIALS = 1;
    if (!get_texte(c, line) || !values(c, line, {v.NTRIALS, v.CSYSTEM}, "NTRIALS & CSYSTEM", refused)) {
      if (refused) return false;
      v.NTRIALS = 1;
    }
    if (v.NTRIALS > max_trials) return beyond(c, "The number of trials must not exceed 10000");
    std::array<float, 6> d{};
    const bool limits_line = get_texte(c, line);
    if (!limits_line || !values(c, line, {d[0], d[1], d[2], d[3], d[4], d[5]}, "cell limits", refused)) {
      if (refused) return false;
      // Trials the file asks for need the limits of their cells: without
      // them the input cell alone is searched, which is said.
      if (v.NTRIALS > 1)
        mess(c, " => Warning! " + brtl::bounds::at_line(c.v.infile, c.line) + ": NTRIALS is " +
                    std::to_string(v.NTRIALS) +
                    (limits_line ? " but the line holds fewer than six cell limits:"
                                 : " but the file ends before its six cell limits: it may be cut short;") +
                    " the input cell alone is searched (NTRIALS 1)");
      v.NTRIALS = 1;
    } else if (!finite({d[0], d[1], d[2], d[3], d[4], d[5]})) {
      return beyond(c, "The cell limits must be finite");
    } else {
      for (int j = 0; j < 6; ++j) v.cell_min[j] = v.cell[j] - d[j], v.cell_max[j] = v.cell[j] + d[j];
    }
    out(c, "");
    out(c, " => Maximum cell:" + edit_i(v.IaMax, 2) + "a x" + edit_i(v.IbMax, 2) + "b x" + edit_i(v.IcMax, 2) + "c");
    out(c, "");
    for (const char* s : {" => The Figure of Merit is defined as:  ", "    F.O.M.  = 100/(R_factor x NRef)",
                          "    (where NRef is the total number of generated reflections)", ""})
      out(c, s);
  } else if (v.Kvt == 1) {
    if (!get_texte(c, line)) return stop(c, " => Error reading lattice and harmonic index... press <enter> to close");
    values(c, line, {v.lattice, v.harmonic}, "lattice and harmonic index", refused);
    if (refused) return false;
    out(c, "");
    out(c, " => Lattice = " + edit_i(v.lattice, 2) + " => Harmonic index = " + edit_i(v.harmonic, 2));
    if (v.lattice >= 1 && v.lattice <= 5) out(c, lattice_names[v.lattice - 1]);
    if (!get_texte(c, line))
      return stop(c, " => Error reading conditions on k-vector search... press <enter> to close");
    values(c, line, {v.kdir, v.kxy_equal, v.kz_zero, v.kyz_equal, v.kx_zero, v.kxz_equal, v.ky_zero, v.k_ranges},
           "conditions on k-vector search", refused);
    if (refused) return false;
    if (v.k_ranges != 0) {
      if (!get_texte(c, line)) return stop(c, " => Error reading k-vector ranges... press <enter> to close");
      values(c, line, {v.Kxmin, v.Kxmax, v.Kymin, v.Kymax, v.Kzmin, v.Kzmax}, "k-vector ranges", refused);
      if (refused) return false;
      for (float k : {v.Kxmin, v.Kxmax, v.Kymin, v.Kymax, v.Kzmin, v.Kzmax})
        if (!brtl::bounds::within(k, -brtl::bounds::max_k_component, brtl::bounds::max_k_component))
          return beyond(c, "The k range must be finite and within +-10");
      if (!get_texte(c, line))
        return stop(c, " => Error reading number of divisions of k-vector ranges... press <enter> to close");
      values(c, line, {v.ndiv_a, v.ndiv_b, v.ndiv_c}, "number of divisions of k-vector ranges", refused);
      if (refused) return false;
      if (std::min({v.ndiv_a, v.ndiv_b, v.ndiv_c}) < 1)
        return stop(c, " => The number of divisions of k-vector ranges must be at least 1... press <enter> to close");
      if (static_cast<double>(v.ndiv_a) * v.ndiv_b * v.ndiv_c > brtl::bounds::max_k_grid_points)
        return beyond(c, "More than 125000000 points of the k grid (500 divisions an axis)");
      out(c, "");
      out(c, " => Propagation vector to be searched between:");
      out(c, "     (Kxmin, Kxmax) =  (" + edit_f(v.Kxmin, 8, 4) + edit_f(v.Kxmax, 8, 4) + ")");
      out(c, "     (Kymin, Kymax) =  (" + edit_f(v.Kymin, 8, 4) + edit_f(v.Kymax, 8, 4) + ")");
      out(c, "     (Kzmin, Kzmax) =  (" + edit_f(v.Kzmin, 8, 4) + edit_f(v.Kzmax, 8, 4) + ")");
      out(c, "");
    }
    const std::pair<bool, const char*> conditions[] = {
        {v.kdir == 1, " => Propagation vector : // A*"},
        {v.kdir == 2, " => Propagation vector : // B*"},
        {v.kdir == 3, " => Propagation vector : // C*"},
        {v.kxy_equal == 1, " => Propagation vector : Components X & Y equal"},
        {v.kyz_equal == 1, " => Propagation vector : Components Y & Z equal"},
        {v.kxz_equal == 1, " => Propagation vector : Components X & Z equal"},
        {v.kx_zero == 1, " => Propagation vector : Component X zero "},
        {v.ky_zero == 1, " => Propagation vector : Component Y zero "},
        {v.kz_zero == 1, " => Propagation vector : Component Z zero "}};
    for (const auto& [on, text] : conditions)
      if (on) out(c, ""), out(c, text);
    if (!get_texte(c, line))
      return stop(c, " => Error reading R-max to output solutions... press <enter> to close");
    values(c, line, {v.R_admis}, "R-max to output solutions", refused);
    if (refused) return false;
    if (!std::isfinite(v.R_admis)) return beyond(c, "R-max must be finite");
  }
  out(c, "");
  out(c, " => Writing partial results ...");
  out(c, "");
  mess(c, "");
  mess(c, " => Writing partial results ...");
  mess(c, "");
  float smax = 0.0f;
  for (int i = 0; i < v.NOBS; ++i) smax = std::max(smax, v.dstar[i] + 10.0f * v.err[i]);
  v.smax = smax;
  return true;
}

namespace {

// The folder of the dialog: the LastDirectory line (among the first 40
// lines, read whole) of the launcher's settings file, which is only read.
std::string start_folder_from_settings() {
  const std::optional<std::string> ondrel = brtl::env::get("ONDREL");
  if (!ondrel || brtl::len_trim(*ondrel) == 0) return "";
  std::string dir(brtl::trim_right(*ondrel));
  const char sep = static_cast<char>(std::filesystem::path::preferred_separator);
  if (dir.back() != sep && dir.back() != '\\') dir += sep;
  const std::string name = dir + "tjqx.set";
  int unit = 0;
  BRTL_String_Utilities::get_logunit(unit);
  if (unit <= 0 || U::open(unit, name, {.status = U::Status::Old, .action = U::Action::Read}) != U::io_ok) return "";
  std::string folder;
  std::string line;
  for (int n = 0; n < 40 && U::read_line(unit, line) == U::io_ok; ++n) {
    if (line.find("LastDirectory") == std::string::npos) continue;
    const std::size_t eq = line.find('=');
    folder = eq == std::string::npos ? std::string() : std::string(brtl::trim(line.substr(eq + 1)));
    if (folder.size() > 3 && folder.back() != sep && folder.back() != '\\') folder += sep;
    break;
  }
  U::close(unit);
  return folder;
}

// The results of a job file chosen in the file dialog, or named with its
// extension in another case.
std::string chosen_results(const std::string& file) { return brtl::sys::name_stem(file) + ".sup"; }

}  // namespace

int tilwen_main(int argc, char** argv) {
  Context c;
  const int font = realwin::select_font("courier", 8);
  c.window = realwin::create_main_window("Tilwen", font, 0.2f, 0.04f, 0.6f, 0.45f);
  for (const char* s : {"   ************************", "   *    PROGRAM TILWEN    *", "   ************************",
                        "   Superstructure cells and propagation vectors", "   from observed superstructure lines"})
    mess(c, s);
  const std::string folder = start_folder_from_settings();
  // The arguments joined by single blanks, used whole.
  std::string cmd;
  for (int i = 1; i < argc; ++i) cmd += (i > 1 ? " " : "") + std::string(argv[i]);
  cmd = std::string(brtl::trim_right(cmd));
  Run_State& v = c.v;
  if (!cmd.empty()) {
    // Only the file's own name says it is a job file: a folder "old.sat"
    // holds jobs named by their codes.
    const std::size_t k = cmd.rfind(".sat");
    if (k != std::string::npos && k >= brtl::sys::name_part_start(cmd)) {
      v.infile = cmd;
      v.outfile = cmd.substr(0, k) + ".sup";
    } else {
      v.infile = cmd + ".sat";
      v.outfile = cmd + ".sup";
      // A job named with its extension in upper case (RUN1.SAT, saved
      // elsewhere) where no RUN1.SAT.sat is: that file, its results named
      // as the file dialog names them for it.
      std::error_code ec;
      const std::size_t point = brtl::sys::extension_point(cmd);
      if (point != std::string::npos && brtl::lower(cmd.substr(point)) == ".sat" &&
          !std::filesystem::exists(brtl::sys::to_path(v.infile), ec) &&
          std::filesystem::is_regular_file(brtl::sys::to_path(cmd), ec)) {
        v.infile = cmd;
        const std::size_t part = brtl::sys::name_part_start(cmd);
        v.outfile = cmd.substr(0, part) + chosen_results(cmd.substr(part));
      }
    }
  } else {
    std::string chosen;
    if (realwin::get_open_file_name("Select input Tilwen file:", folder, "Input Tilwen files", "*.sat; *.pic",
                                    chosen) != 0) {
      v.infile = std::filesystem::path(chosen).filename().string();
      v.outfile = chosen_results(v.infile);
    }
  }
  // A FIFO, a folder or a link that loops or dangles is told as what it is.
  if (const std::string why = U::input_refusal(v.infile); !v.infile.empty() && !why.empty()) {
    stop(c, " => " + why + " ... press <enter> to close");
    return 1;
  }
  BRTL_String_Utilities::get_logunit(c.in);
  if (v.infile.empty() || U::open(c.in, v.infile, {.status = U::Status::Old, .action = U::Action::Read}) != U::io_ok) {
    stop(c, " => Warning! ... File: " + v.infile + " not found! " + "... press <enter> to close");
    return 1;
  }
  BRTL_String_Utilities::get_logunit(c.out);
  if (U::open(c.out, v.outfile, {.status = U::Status::Replace, .action = U::Action::Write, .listing = true}) !=
      U::io_ok) {
    // With the system's reason ("Read-only file system", "Is a directory").
    const std::string why = U::write_failure_reason(v.outfile);
    stop(c, " => The file " + v.outfile + " cannot be written" + (why.empty() ? std::string() : " (" + why + ")") +
                " ... press <enter> to close");
    return 1;
  }
  const std::clock_t start = std::clock();
  bool invalid_kind = false;
  if (!input_data(c)) return 1;
  if (v.Kvt == 0) {
    if (!superlattice(c)) return 1;
  } else if (v.Kvt == 1) {
    if (!propagation_search(c)) return 1;
  } else {
    // Nothing was searched: the run ends as usual, with an error status.
    mess(c, " => Invalid KV parameter!");
    invalid_kind = true;
  }
  const double t = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  const double minutes = t * 0.016666668, hours = minutes * 0.016666668;
  auto values_block = [&] {
    mess(c, "             CPU-seconds: " + edit_f(t, 14, 2));
    mess(c, "             CPU-minutes: " + edit_f(minutes, 14, 2));
    mess(c, "             CPU-hours  : " + edit_f(hours, 14, 2));
  };
  mess(c, "                  Total CPU-Time");
  values_block();
  mess(c, "");
  mess(c, "                  Total CPU-Time");
  mess(c, "");
  values_block();
  mess(c, "");
  U::close(c.out);
  U::close(c.in);
  mess(c, " ==> Results stored in the " + v.outfile + " file" + " ... press <enter> to close");
  wait_enter(c);
  return invalid_kind ? 1 : 0;
}

}  // namespace tilwen
