// The start of a run: the input file name, the input file, the job and the
// opening of the listing.
#include <chrono>
#include <cmath>
#include <iostream>

#include "BRTL_String_Utilities_files.h"
#include "brtl_stop.h"
#include "brtl_bounds.h"
#include "brtl_units.h"
#include "pelkin.h"

namespace pelkin {

namespace {

namespace fmt = brtl::fmt;
namespace units = brtl::units;
namespace bounds = brtl::bounds;

// Pairs the input unit with a running line number so that a stop can name the line at fault. It
// opens and closes nothing: read_job sets unit and name and closes the unit after the last
// observed line.
struct Reader {
  int unit = 0;
  int line_no = 0;
  std::string name;

  // The next line; false at the end of the file.
  bool next(std::string& line) {
    const int st = units::read_line(unit, line);
    // Any status other than io_ok counts as no line, and line_no then stays at the last line
    // delivered.
    if (st != units::io_ok) return false;
    ++line_no;
    // Text past 256 characters is dropped here, before a caller parses or quotes the line.
    if (line.size() > 256) line.resize(256);
    return true;
  }
  // The next line, which must be there.
  std::string need() {
    std::string line;
    if (!next(line)) file_error_stop(name, line_no + 1);
    return line;
  }
  // The count goes back to 0 together with the file position, otherwise later messages would name
  // lines too far down.
  void reopen() {
    units::rewind(unit);
    line_no = 0;
  }
};

void ucp_line(const std::string& text) {
  const int u = run_state().out.ucp_unit;
  if (u > 0) units::write_line(u, text);
}

// A line that names a file: the name is free text, not judged as a number.
void ucp_name_line(const std::string& head, const std::string& name) {
  const int u = run_state().out.ucp_unit;
  if (u > 0) units::write_line_with_text(u, head, name);
}

void banner() {
  write_line("");
  write_line("       **********************************************");
  write_line("       **    Program PELKIN06 (ver. 10 Nov. 2007)  **");
  write_line("       **   POWDER PATTERN INDEXING WITH THE       **");
  write_line("       **            DICHOTOMY METHOD              **");
  write_line("       **                                          **");
  write_line("       **                                          **");
  write_line("       **********************************************");
  write_line("");
  write_line("                         November 2007");
  write_line("");
}

// Free-format items of a line into the targets; false when they cannot be read.
bool read_items(const std::string& text, const std::vector<fmt::In>& items) {
  int nread = 0;
  // The status alone decides; the number of items read is not looked at. The targets are filled
  // through the In items, so a caller must treat them as undefined after a false result.
  const int st = fmt::read_list(text, items, &nread);
  return st == fmt::read_ok;
}

// A parameter line holding more numbers than it takes (before its comment)
// is said; its first numbers are taken (a ninth number on the line of the
// eight integers was left without a word).
void tell_extra_numbers(const Job& j, int line_no, const std::string& line, std::string_view names, int takes) {
  // Without a '!' find gives npos and substr keeps the whole line, so an uncommented line is
  // checked to its end.
  const std::string values = line.substr(0, line.find('!'));
  if (const std::string rest = bounds::numbers_after(values, takes); !rest.empty())
    write_line(" => Warning! " + bounds::extra_numbers(rtrim(j.input_name), line_no, names, takes, rest));
}

// Turns the error e of a position x into degrees of 2-theta and adds a fixed allowance of 0.015. A
// theta error counts double: e = 0.01 gives 0.035 for itype 1 and 0.025 for itype 2. For d values,
// Bragg's law gives 2 tan(theta) e / d, with tan(theta) written as wave / sqrt(4 d d - wave wave).
float tth_error_of(int itype, float x, float e, float wave) {
  switch (itype) {
    case 1: return 2 * e + 0.015f;
    case 2: return e + 0.015f;
    case 3: return 2 * e * wave / (x * std::sqrt(4 * x * x - wave * wave)) * rad_to_deg + 0.015f;
    default: {
      const float q = x * 1.0e-4f, ee = e * 1.0e-4f;
      return wave * ee / std::sqrt(q * (4 - wave * wave * q)) * rad_to_deg + 0.015f;
    }
  }
}

// Puts the lines in order of rising diffraction angle, which means falling values for d (ITYPE 3)
// and rising values for the other types. The position, its error and its file line move together.
// The arrays pos_input, sup_col1 and sup_col2 in the job are not touched and stay in the order of
// reading.
void sort_lines(Job& j, std::array<float, max_lines + 1>& x, std::array<float, max_lines + 1>& e,
                std::array<int, max_lines + 1>& at) {
  const bool decreasing = j.ITYPE == 3;
  auto before = [&](float u, float v) { return decreasing ? u > v : u < v; };
  int n = j.n_lines;
  bool in_order = true;
  // The test is strict, so two equal neighbours also count as out of order and send the list
  // through the loop that removes repeats.
  for (int i = 2; i <= n; ++i)
    if (!before(x[i - 1], x[i])) in_order = false;
  if (!in_order) {
    for (int i = 1; i < n; ++i) {
      for (int jj = i + 1; jj <= n; ++jj) {
        // A repeat of x[i] is overwritten by the last line and the list shrinks; the while looks
        // again because the line moved in may be a repeat too. For 10, 12, 10, 15 the second 10 is
        // replaced by 15 and n falls from 4 to 3.
        while (jj <= n && x[jj] == x[i]) {
          x[jj] = x[n];
          e[jj] = e[n];
          at[jj] = at[n];
          --n;
        }
        if (jj > n) break;
        if (before(x[jj], x[i])) {
          std::swap(x[jj], x[i]);
          std::swap(e[jj], e[i]);
          std::swap(at[jj], at[i]);
        }
      }
    }
  }
  j.n_lines = n;
  // Removing repeats can leave fewer lines than N asks for, so N is lowered to what is left and
  // the number of tested lines starts equal to it.
  j.N = std::min(j.N, n);
  j.n_tested = j.N;
}

// The cell and volume limits once their defaults are applied: edges and
// volumes of a cell a powder pattern can index, angles below 180 degrees.
bool limits_ok(const Job& j) {
  for (float edge : {j.AMAX, j.BMAX, j.CMAX})
    if (!bounds::cell_edge_ok(edge, max_edge)) return false;
  return bounds::within(j.VOLMIN, -max_volume, max_volume) && bounds::within(j.VOLMAX, -max_volume, max_volume) &&
         bounds::angle_ok(j.BEMIN) && bounds::angle_ok(j.BEMAX);
}

}  // namespace

// Reads the job strictly in file order, then sorts the observed lines, opens the listing and
// converts the lines to d, 2-theta and Q. The code after a file_error_stop relies on that call not
// returning: ITYPE, for instance, is later used as an array index.
void read_job() {
  Run& r = run_state();
  Job& j = r.job;
  Reader in;
  in.name = j.input_name;
  // The input is opened before the two output files, so a wrong input name ends the run before an
  // earlier .ind or .ucp file is replaced.
  in.unit = open_file(j.input_name, units::Status::Old, units::Action::Read);
  if (in.unit == 0) file_error_stop(j.input_name, 0);

  r.out.listing_unit = open_file(j.base_name + ".ind", units::Status::Replace, units::Action::Write);
  if (r.out.listing_unit != 0) units::mark_watched_file(r.out.listing_unit);  // a listing the user watches grow
  if (r.out.listing_unit == 0) file_error_stop(j.base_name + ".ind", 0);
  r.out.ucp_unit = open_file(j.base_name + ".ucp", units::Status::Replace, units::Action::Write);
  if (r.out.ucp_unit == 0) file_error_stop(j.base_name + ".ucp", 0);
  ucp_line(" PELKIN CONDENSED RESULTS: ");
  ucp_name_line("   . input  file: ", j.input_name);
  ucp_name_line("   . output file: ", j.base_name + ".ind");

  write_line("");
  write_line(" . input file        : " + j.input_name);
  write_line(" . output file       : " + j.base_name + ".ind");
  write_line("");
  write_line(std::string(80, '-'));
  write_line("");
  write_line("");

  // Header lines.
  std::string line;
  // Leading '#' lines are passed over, and so is the first line without '#', whose text is not
  // used. The line after it is the one tested for the INSTRM head.
  do {
    line = in.need();
  } while (!line.empty() && line[0] == '#');
  line = in.need();
  if (line.compare(0, 9, "! INSTRM:") == 0) {
    const std::size_t c = line.find(':');
    int v = 0;
    // The first word after the colon (see the same header line in Marlow).
    if (fmt::read_list(line.substr(c + 1), {v}) != fmt::read_ok) file_error_stop(j.input_name, in.line_no);
    j.INSTRM = v;
    // A negative code names no data format: the solutions are not
    // exported (as without the line), which is said with the line.
    if (v < 0)
      write_line(" ! " + bounds::at_line(rtrim(j.input_name), in.line_no) + ": INSTRM " + std::to_string(v) +
                 " names no data format (a code of 0 or more): no PCR file is made for the solutions !");
  } else {
    j.INSTRM = -99;
    in.reopen();
  }
  ucp_line(fmt::format_line("(a,i3)", {"   . INSTRM:", j.INSTRM}));
  line = in.need();
  if (line.compare(0, 7, "! WAVE:") == 0) {
    const std::size_t c = line.find(':');
    if (!read_items(line.substr(c + 1), {j.wave1, j.wave2, j.wave_ratio}) || !bounds::wave_line_ok(j.wave1, j.wave2, j.wave_ratio))
      file_error_stop(j.input_name, in.line_no, &line);
    tell_extra_numbers(j, in.line_no, line.substr(c + 1), "! WAVE:", 3);
    j.wave_line_seen = true;
    // The WAVE line is optional; when it is there, the title is the line after it.
    line = in.need();
  }
  j.title = line.substr(0, std::min<std::size_t>(64, line.size()));
  // The title is held at exactly 64 characters, cut or padded with blanks. With '| ' and ' |'
  // around it, it fills the 68 dashes of the frame in the listing.
  j.title.resize(64, ' ');

  line = in.need();
  if (!read_items(line, {j.N, j.ITYPE, j.JC, j.JT, j.JH, j.JO, j.JM, j.JTR})) file_error_stop(j.input_name, in.line_no);
  // ITYPE tells what the positions are: 1 theta, 2 2-theta, 3 d, 4 Q. It must be checked here
  // because heads and head_fmt are indexed with ITYPE - 1 further down.
  if (j.ITYPE < 1 || j.ITYPE > 4) file_error_stop(j.input_name, in.line_no, &line);
  tell_extra_numbers(j, in.line_no, line, "N,ITYPE,JC,JT,JH,JO,JM,JTR", 8);
  // Kept for the warning about a short file, which is given after the observed lines have moved
  // in.line_no on.
  const int n_line = in.line_no;
  if (j.N > max_search_lines) {
    write_line(" Only the first 50 lines will be considered !");
    j.N = max_search_lines;
  }
  line = in.need();
  if (!read_items(line, {j.AMAX, j.BMAX, j.CMAX, j.VOLMIN, j.VOLMAX, j.BEMIN, j.BEMAX}))
    file_error_stop(j.input_name, in.line_no);
  // The limits can be judged when their defaults are in place, one line later, so the number and
  // text of this line are saved for the message.
  const int limits_line = in.line_no;
  const std::string limits_text = line;
  tell_extra_numbers(j, in.line_no, line, "AMAX,BMAX,CMAX,VOLMIN,VOLMAX,BEMIN,BEMAX", 7);
  line = in.need();
  // A wavelength of 1e-5 or less is let through because it asks for the default; a larger one must
  // not exceed max_wavelength.
  if (!read_items(line, {j.WAVE, j.POIMOL, j.DENS, j.DELDEN}) ||
      !(std::isfinite(j.WAVE) && std::isfinite(j.POIMOL) && std::isfinite(j.DENS) && std::isfinite(j.DELDEN)) ||
      !(j.WAVE <= 1e-5f || j.WAVE <= bounds::max_wavelength))
    file_error_stop(j.input_name, in.line_no, &line);
  tell_extra_numbers(j, in.line_no, line, "WAVE,POIMOL,DENS,DELDEN", 4);
  if (j.WAVE <= 1e-5f) j.WAVE = 1.540598f;
  if (!j.wave_line_seen) {
    // With no WAVE line a single wavelength stands for both components.
    j.wave1 = j.wave2 = j.WAVE;
    j.wave_ratio = 1.0f;
  }
  // From here a limit of 1e-5 or less means "not given" and takes a default: an entry of 0 for
  // BEMAX becomes 125. VOLMIN has no default and keeps its value.
  if (j.AMAX <= 1e-5f) j.AMAX = 25;
  if (j.BMAX <= 1e-5f) j.BMAX = 25;
  if (j.CMAX <= 1e-5f) j.CMAX = 25;
  if (j.VOLMAX <= 1e-5f) j.VOLMAX = 2500;
  if (j.BEMIN <= 1e-5f) j.BEMIN = 90;
  if (j.BEMAX <= 1e-5f) j.BEMAX = 125;
  if (!limits_ok(j)) file_error_stop(j.input_name, limits_line, &limits_text);
  j.half_wave = j.WAVE * 0.5f;
  // Fields of 1x,f8.5 that a value the "! WAVE:" line may hold (100 A, a
  // ratio of 1000) runs past: written whole.
  ucp_line("   . WAVE:  " + fmt::free_field(j.wave1, 9, 5) + fmt::free_field(j.wave2, 9, 5) +
           fmt::free_field(j.wave_ratio, 9, 5));
  ucp_line("    a(A)    b(A)    c(A)    alfa    beta    gama   symmetry   Volume(A3)  zero_shift "
           "      M(N)       F(N)       N     IMP");
  ucp_line(std::string(125, '-'));

  // Parameter line 4.
  std::string p4;
  if (!in.next(p4)) file_error_stop(j.input_name, in.line_no + 1);
  // The comment is cut off before counting, since its words would otherwise be counted as items
  // and select the wrong case below.
  const std::size_t bang = p4.find('!');
  if (bang != std::string::npos) p4.resize(bang);
  const int items = count_items(p4);
  if (p4.empty() || items < 2) {
    lst_free("ERROR IN READING !");
    write_line(" ERROR IN READING !");
    end_program(1);
  }
  bool ok = false;
  // The number of items decides what they mean: a third item is ISUP on a line of three but N_IMP
  // on a line of five. Four items fit no layout and are refused. Parameters absent from the chosen
  // layout keep the values they had.
  switch (items) {
    case 2: ok = read_items(p4, {j.EPS, j.FOM}); break;
    case 3: ok = read_items(p4, {j.EPS, j.FOM, j.ISUP}); break;
    case 5: ok = read_items(p4, {j.EPS, j.FOM, j.N_IMP, j.ZERO_search, j.ZERO_refinement}); break;
    case 6: ok = read_items(p4, {j.EPS, j.FOM, j.N_IMP, j.ZERO_search, j.ZERO_refinement, j.ISUP}); break;
    case 7:
      ok = read_items(p4, {j.EPS, j.FOM, j.N_IMP, j.ZERO_search, j.ZERO_refinement, j.PELKIN06_OPTION, j.ISUP});
      break;
    default: ok = false;
  }
  if (!ok || j.ISUP < 0 || j.ISUP > 2 || !std::isfinite(j.EPS) || !std::isfinite(j.FOM) ||
      !std::isfinite(j.ZERO_search) || !std::isfinite(j.ZERO_refinement))
    file_error_stop(j.input_name, in.line_no, &p4);
  if (j.PELKIN06_OPTION != 0) j.PELKIN06_OPTION = 1;
  if (j.FOM <= 1e-5f) j.FOM = 10.0f;
  {
    // One number carries two meanings. A size between 5e-6 and 0.5 is a known zero shift, so 0.12
    // gives zero_known = 0.12 and mode 0. A value near 0, 1 or -1 is a mode, so -1 gives zero_mode
    // = -1. Sizes such as 0.7 or 2 end the run.
    const float z = std::fabs(j.ZERO_search);
    if (z > 5e-6f && z < 0.99999f) {
      if (z > 0.5f) {
        write_line("  Error in reading : too big value for zero ! ");
        end_program(1);
      }
      j.zero_known = j.ZERO_search;
      j.zero_mode = 0;
    } else {
      if (z > 1.00001f) {
        write_line("  Error in reading : too big value for zero ! ");
        end_program(1);
      }
      j.zero_mode = static_cast<int>(std::lround(j.ZERO_search));
      j.zero_known = 0;
    }
  }

  // Observed lines.
  const bool own_errors = std::fabs(j.EPS - 1.0f) <= 1e-5f;
  std::array<float, max_lines + 1> x{}, e{};
  std::array<int, max_lines + 1> at{};  // the file line of each observed line
  int n = 0;
  j.err_max_tth = 0;
  while (in.next(line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    if (n == max_lines) {
      write_line(" ! THE INPUT FILE HOLDS MORE THAN 150 OBSERVED LINES !");
      file_error_stop(j.input_name, in.line_no, &line);
    }
    float pos = 0, err = 0, s1 = 0, s2 = 0;
    // The targets follow the columns of the file: position, then the error if lines carry their
    // own, then up to two supplementary columns as ISUP asks. A column that is not read leaves its
    // value at 0.
    std::vector<fmt::In> t{pos};
    if (own_errors) t.emplace_back(err);
    if (j.ISUP >= 1) t.emplace_back(s1);
    if (j.ISUP >= 2) t.emplace_back(s2);
    if (!read_items(line, t) || !std::isfinite(pos) || !std::isfinite(err) || !std::isfinite(s1) ||
        !std::isfinite(s2))
      file_error_stop(j.input_name, in.line_no, &line);
    // A position in theta or 2theta is an angle a diffraction line can have.
    if ((j.ITYPE == 1 && !bounds::inside(pos, 0.0, 90.0)) || (j.ITYPE == 2 && !bounds::angle_ok(pos))) {
      write_line(j.ITYPE == 1 ? " ! AN OBSERVED THETA MUST LIE BETWEEN 0 AND 90 DEGREES !"
                              : " ! AN OBSERVED 2-THETA MUST LIE BETWEEN 0 AND 180 DEGREES !");
      file_error_stop(j.input_name, in.line_no, &line);
    }
    ++n;
    at[n] = in.line_no;
    x[n] = pos;
    e[n] = err;
    j.pos_input[n] = pos;
    j.sup_col1[n] = s1;
    j.sup_col2[n] = s2;
    if (own_errors) j.err_max_tth = std::max(j.err_max_tth, tth_error_of(j.ITYPE, pos, err, j.WAVE));
  }
  units::close(in.unit);
  // Fewer observed lines than N asks the search to take: the file may have
  // been cut short (a broken download), its last lines lost; the search
  // takes those there are, which is said.
  if (n < j.N)
    write_line(" => Warning! " + bounds::at_line(rtrim(j.input_name), n_line) + ": N asks for " + std::to_string(j.N) +
               " observed lines and the file holds " + std::to_string(n) + ": it may be cut short");
  // n_lines_read keeps the count of the file; n_lines can still fall when sort_lines removes
  // repeats.
  j.n_lines_read = j.n_lines = n;
  if (!own_errors) {
    // The default error follows the wavelength: 0.03 degrees of 2-theta at 1.540598, and 0.015 at
    // half that wavelength.
    if (j.EPS <= 1e-5f) j.EPS = 0.03f * j.WAVE / 1.540598f;
    j.err_max_tth = j.EPS + 0.015f;
    // Half the 2-theta error, in radians, is the theta error. The switch turns it into the unit of
    // the positions, so that e means the same kind of error whether it was read or computed.
    const float dthr = j.EPS / 2 * deg_to_rad;
    for (int i = 1; i <= n; ++i) {
      switch (j.ITYPE) {
        case 1: e[i] = j.EPS / 2; break;
        case 2: e[i] = j.EPS; break;
        case 3: e[i] = x[i] / j.WAVE * dthr * std::sqrt(4 * x[i] * x[i] - j.WAVE * j.WAVE); break;
        default: e[i] = 2 * dthr / j.WAVE * std::sqrt(x[i] * (4 - j.WAVE * j.WAVE * x[i])); break;
      }
    }
  }
  // The sort must come before the listing and the conversion: later code takes the line with the
  // highest index as the one with the largest Q.
  sort_lines(j, x, e, at);
  if (j.n_tested < 5) {
    // The searches build their first candidates from lines 1 to 5.
    write_line(" ! AT LEAST FIVE DISTINCT OBSERVED LINES ARE NEEDED FOR THE SEARCHES !");
    file_error_stop(j.input_name, in.line_no);
  }

  // The opening of the listing.
  lst("('1',/,' ',6x,68('-'),/,' ',6x,'| ',a,' |',/,' ',6x,68('-'))", {j.title});
  j.start_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  lst("(/,36x,'INPUT DATA',/,36x,10('*'))");
  static const char* heads[] = {"THETA", "2-THETA", "D VALUES", "Q VALUES"};
  static const char* head_fmt[] = {
      "(12x,'EXPERIMENTAL',35x,'EXPERIMENTAL',/,15x,a,43x,'ERROR',/)",
      "(12x,'EXPERIMENTAL',35x,'EXPERIMENTAL',/,14x,a,42x,'ERROR',/)",
      "(12x,'EXPERIMENTAL',35x,'EXPERIMENTAL',/,14x,a,41x,'ERROR',/)",
      "(12x,'EXPERIMENTAL',35x,'EXPERIMENTAL',/,14x,a,41x,'ERROR',/)"};
  lst(head_fmt[j.ITYPE - 1], {heads[j.ITYPE - 1]});
  for (int i = 1; i <= j.N; ++i)
    lst(j.ITYPE == 3 ? "(11x,f10.4,37x,f10.4)" : "(11x,f10.3,36x,f10.3)", {x[i], e[i]});

  // Conversion.
  float sum_e2t = 0;
  // Whatever the input type, each line ends as d, the error of d, 2-theta and Q = 1/d². With a
  // wavelength of 1.540598, a 2-theta of 30 gives theta 15 and d = 0.770299 / 0.258819, about
  // 2.976.
  for (int i = 1; i <= j.n_lines; ++i) {
    float th = 0, d = 0, ed = 0, tth = 0;
    switch (j.ITYPE) {
      case 1:
        th = x[i] * deg_to_rad;
        d = j.half_wave / std::sin(th);
        ed = d * (e[i] * deg_to_rad) / std::tan(th);
        tth = 2 * x[i];
        break;
      case 2:
        th = x[i] / 2 * deg_to_rad;
        d = j.half_wave / std::sin(th);
        ed = d * (e[i] / 2 * deg_to_rad) / std::tan(th);
        tth = x[i];
        break;
      case 3:
        th = std::asin(j.half_wave / x[i]);
        d = x[i];
        ed = e[i];
        tth = 2 * th * rad_to_deg;
        break;
      default:
        th = std::asin(j.half_wave * std::sqrt(x[i]));
        d = 1 / std::sqrt(x[i]);
        ed = d * e[i] / (2 * x[i]);
        tth = 2 * th * rad_to_deg;
        break;
    }
    // A d below half the wavelength makes the argument of asin exceed 1 and the angle NaN, which
    // is caught here. The message uses at[i] because sorting has separated the index from the line
    // of the file.
    if (!std::isfinite(d) || !std::isfinite(tth) || d <= 0) {
      std::string bad = fmt::format_line("(g0)", {x[i]});
      write_line(" ! AN OBSERVED LINE LIES BEYOND THE REACH OF THE WAVELENGTH !");
      file_error_stop(j.input_name, at[i], &bad);
    }
    j.d_obs[i] = d;
    j.err_obs[i] = ed;
    j.tth_obs[i] = tth;
    j.q_obs[i] = 1 / (d * d);
    // The tolerance of Q is the error of d times the slope of 1/d², which is 2/d³ in size.
    j.q_tol[i] = 2 * ed / (d * d * d);
    // The mean error covers the first N lines, those of the search; lines beyond N are converted
    // but not averaged.
    if (i <= j.N) {
      float e2 = 0;
      switch (j.ITYPE) {
        case 1: e2 = 2 * e[i]; break;
        case 2: e2 = e[i]; break;
        case 3: e2 = 2 * e[i] * std::tan(th) / x[i] * rad_to_deg; break;
        default: e2 = (e[i] / x[i]) * std::tan(th) * rad_to_deg; break;
      }
      sum_e2t += e2;
    }
  }
  j.err_mean_tth = j.N > 0 ? sum_e2t / static_cast<float>(j.N) : 0.0f;
}

int pelkin_main(int argc, char** argv) {
  reset_run_state();
  const brtl::StopHandler previous = brtl::set_stop_handler(brtl::throwing_stop_handler);
  // The destructor puts the former stop handler back on both ways out, the normal return and the
  // return from the catch.
  struct Restore {
    brtl::StopHandler h;
    ~Restore() { brtl::set_stop_handler(h); }
  } restore{previous};
  Job& j = run_state().job;
  std::string arg;
  const bool have_arg = argc > 1;
  if (have_arg) arg = argv[1];
  // Every stop of the run, the settings file's and the typed name's
  // included, ends here with its status.
  try {
    read_settings();
    banner();
    if (have_arg) {
      // The size test matters for a name that is a single quote character: size() - 2 would wrap
      // around, so the name becomes empty instead.
      if (!arg.empty() && (arg.front() == '"' || arg.back() == '"'))
        arg = arg.size() >= 2 ? arg.substr(1, arg.size() - 2) : std::string();
      j.input_name = arg;
    } else {
      brtl::units::write_text(brtl::units::stdout_unit, " => Please enter the name of the input file: ");
      brtl::units::flush(brtl::units::stdout_unit);
      std::string line;
      const int st = brtl::units::read_line(brtl::units::stdin_unit, line);
      if (st == brtl::units::io_not_text) end_program(1);  // the fault is told at the end
      // Another failed read, such as the end of standard input, is treated as an empty name.
      if (st != brtl::units::io_ok) line.clear();
      if (line.size() > 256) line.resize(256);
      j.input_name = line;
    }
    while (!j.input_name.empty() && j.input_name.back() == ' ') j.input_name.pop_back();
    // The base name must be set before read_job, which builds the names of the .ind and .ucp files
    // from it.
    j.base_name = base_name_of(j.input_name);
    read_job();
    search_driver();
    final_results();
  } catch (const brtl::StopRequested& s) {
    return s.status;
  }
  return 0;
}

}  // namespace pelkin
