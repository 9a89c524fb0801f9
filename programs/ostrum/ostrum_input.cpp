// Ostrum's run sequence, input file and echo block.
#include <algorithm>
#include <cmath>
#include <ctime>
#include <numbers>

#include "BRTL_String_Utilities_case.h"
#include "BRTL_String_Utilities_files.h"
#include "BRTL_String_Utilities_keys.h"
#include "brtl_bounds.h"
#include "brtl_spoilt_keyword.h"
#include "brtl_system.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "brtl_write_reason.h"
#include "ostrum.h"

namespace ostrum {

namespace U = brtl::units;
using brtl::fmt::edit_f;
using brtl::fmt::edit_i;

namespace {

void con(std::string_view s) { U::write_line(U::stdout_unit, s); }

// True only when every item in the list was read. `nread`, when given, receives the number read,
// so a caller can tell a short line from an empty one.
bool read_values(std::string_view text, const std::vector<brtl::fmt::In>& items, int* nread = nullptr) {
  return brtl::fmt::read_list(text, items, nread) == brtl::fmt::read_ok;
}

// Indexed by `lattice - 1`, so the order has to stay that of the letters "PRFICAB" in the SPGR
// branch of read_input_file.
const char* const centring_lines[] = {" => Primitive lattice", " => Rhombohedral lattice on hexagonal indices",
                                      " => F-Centered lattice", " => I-Centered lattice",
                                      " => C-Centered lattice", " => A-Centered lattice",
                                      " => B-Centered lattice"};

// Needs a setup that has passed all checks: it indexes centring_lines with `lattice` and prints
// `r_expected`, which read_input_file works out just before the call. Only the expected R-factor
// and the closing "partial results" lines also go to the console.
void echo(const Search_Setup& p, int out) {
  auto w = [out](std::string_view s) { U::write_line(out, s); };
  for (const char* s : {"", "", "   *********************************************",
                        "   *            PROGRAM OSTRUM               *",
                        "   *********************************************",
                        "   Propagation vectors from satellite positions", ""})
    w(s);
  w(" => Title: " + p.title);
  w(" => NO. of observations:" + edit_i(p.nobs, 5));
  if (p.cw) w(" => Angular tolerance (degrees 2theta):" + edit_f(p.tol, 8, 4));
  if (p.tof) w(" => TOF tolerance (micro-seconds):" + edit_f(p.tol, 12, 4));
  w(" => Cell parameters");
  w("              a=" + edit_f(p.cell[0], 10, 4) + "    b=" + edit_f(p.cell[1], 10, 4) + "      c=" +
    edit_f(p.cell[2], 10, 4));
  w("          alpha=" + edit_f(p.cell[3], 10, 4) + " beta=" + edit_f(p.cell[4], 10, 4) + "  gamma=" +
    edit_f(p.cell[5], 10, 4));
  // A wavelength of 100 A, the largest taken, runs past f8.5: written whole.
  if (p.cw) w("     Wavelength=" + brtl::fmt::free_field(p.lambda, 8, 5));
  if (p.tof) w("     TOF = dtt1 * d,  dtt1=" + edit_f(p.dtt1, 12, 3));
  w("");
  w(" => Number of solutions to be retained: " + edit_i(p.nsol, 2));
  w(" => Input superstructure reflections:");
  w("");
  // The observed column holds 2theta or TOF whatever list keyword was used, because
  // read_input_file converts d, d* and Q values back to the scale of the run.
  if (p.cw) {
    w("     2*Theta      Dstar      Error(Dstar)");
    for (int i = 0; i < p.nobs; ++i)
      w("     " + edit_f(p.obs[i], 7, 3) + "    " + edit_f(p.s[i], 7, 4) + "    " + edit_f(p.ds[i], 7, 4) +
        edit_i(i + 1, 5));
  } else {
    w("             TOF       Dstar      Error(Dstar)");
    for (int i = 0; i < p.nobs; ++i)
      w("     " + edit_f(p.obs[i], 12, 3) + "    " + edit_f(p.s[i], 7, 4) + "    " + edit_f(p.ds[i], 7, 4) +
        edit_i(i + 1, 5));
  }
  w("");
  w(" => The R_factor used below is defined as:");
  w("    R_factor= Sum[abs{Sobs-Scal(closest)}/Sobs]    S=2sin(Theta)/Lambda=1/d");
  w("    (where the sum is extended to" + edit_i(p.nobs, 3) + " terms)");
  // A percentage, 100 times the sum of ds/s over the observations.
  const std::string expected = " => The expected maximum R-factor for a solution is: " + edit_f(p.r_expected, 10, 4);
  w(expected);
  con(expected);
  w("");
  w(" => Lattice = " + edit_i(p.lattice, 2) + " => Harmonic index = " + edit_i(p.harmonic, 2));
  w(centring_lines[p.lattice - 1]);
  // A commensurate run shows no k range, and its K_DIV counts are not held to the minimum of 1
  // either.
  if (!p.commensurate) {
    w("");
    w(" => Propagation vector to be searched between:");
    const char* axes[] = {"     (Kxmin, Kxmax) =  (", "     (Kymin, Kymax) =  (", "     (Kzmin, Kzmax) =  ("};
    for (int i = 0; i < 3; ++i) w(axes[i] + edit_f(p.kmin[i], 8, 4) + edit_f(p.kmax[i], 8, 4) + ")");
    w("");
  }
  for (const char* s : {"", " => Writing partial results ...", ""}) {
    w(s);
    con(s);
  }
}

}  // namespace

// Reads the whole file into memory, then acts on the keywords in file order. A position list is
// converted with the mode, wavelength or DTT1 and tolerance in force at that moment, so CWTOL or
// TOFTOL has to come before it. Checks that depend on several keywords wait until after the loop.
// Each false return has already put its message on the console.
bool read_input_file(const std::string& name, int out, Search_Setup& p, bool& stopped, bool* read) {
  // Both flags are set before the first return, so the caller can test them on every path.
  stopped = false;
  if (read) *read = false;
  const std::string shown(brtl::trim_right(name));
  if (const std::string why = U::input_refusal(name); !why.empty()) {
    con(" => " + why);
    return false;
  }
  if (!U::file_exists(name)) {
    con(" => Warning! ... File: " + shown + ", not found! ");
    return false;
  }
  int n = 0;
  // Cleared first, so that the flag tested after number_lines tells of this call alone.
  BRTL_String_Utilities::init_err_string();
  BRTL_String_Utilities::number_lines(name, n);
  if (BRTL_String_Utilities::err_string) {
    con(" => " + std::string(BRTL_String_Utilities::err_string_mess.tstr()));
    return false;
  }
  if (n <= 0) {
    con(" => The file " + shown + " contains nothing");
    return false;
  }
  std::vector<std::string> lines(static_cast<std::size_t>(n), std::string(132, ' '));
  BRTL_String_Utilities::reading_lines(name, n, lines);
  if (read) *read = true;
  // Keywords absent from the file keep the defaults of Search_Setup, and nothing from an earlier
  // use of `p` survives. A file refused above leaves `p` untouched.
  p = Search_Setup{};
  bool cell_read = false, list_read = false;
  int kdiv_line = 0;  // the line of the last K_DIV keyword (its counts are judged at the end)
  // A value the input layer cannot read stops the run: named with file and keyword.
  auto read_stop = [&](std::string_view keyword, int line) {
    con(" => Read error in file " + shown + ", keyword " + std::string(keyword) + " (line " + std::to_string(line) +
        ")");
    // Returning false from the lambda lets a branch report and leave in one statement, `return
    // read_stop(...)`.
    stopped = true;
    return false;
  };
  // A value beyond its bound: named with file, keyword and line.
  auto bound_stop = [&](std::string_view keyword, int line, const std::string& why) {
    con(" => In file " + shown + ", keyword " + std::string(keyword) + " (line " + std::to_string(line) + "): " + why);
    stopped = true;
    return false;
  };
  // Values of a keyword that cannot be read: the keyword's message, then the
  // place, and the decimal comma that stopped the read when there is one.
  auto value_fault = [&](const std::string& text, int line, std::string_view value) {
    const std::string_view comma = brtl::bounds::decimal_comma_word(value);
    con(text + " in " + brtl::bounds::at_line(shown, line) +
        (comma.empty() ? std::string() : ": " + brtl::bounds::decimal_comma_told(comma)));
    // `stopped` stays false here, unlike in the two lambdas above, so ostrum_main adds its general
    // error line after this message.
    return false;
  };
  // A keyword line read with the numbers it takes and more after them: the
  // rest is ignored, as always, and told with the file and line (a decimal
  // comma, 3,9905, reads as two numbers and shifts the others).
  auto tell_ignored = [&](std::string_view keyword, int line, const std::string& value, int taken) {
    const std::string rest = brtl::bounds::numbers_after(value, taken);
    if (!rest.empty())
      con(" => Warning! " + brtl::bounds::extra_numbers(shown, line, keyword, taken, rest));
  };
  // The list branch does not advance `l`, so its value lines come round here again; a plain number
  // matches no keyword and passes. Unknown keywords pass without a message too.
  for (int l = 0; l < n; ++l) {
    // A keyword spoilt by bytes past ASCII (a no-break space pasted before
    // its number, "CWTOL<U+00A0>1.5406") was passed over as an unknown one
    // and the default taken.
    if (const std::string_view spoilt = brtl::bounds::spoilt_keyword(lines[l]); !spoilt.empty()) {
      con(" => " + brtl::bounds::spoilt_keyword_refusal(shown, l + 1, spoilt));
      stopped = true;
      return false;
    }
    // A tab separates as a blank does: after a keyword it made the line
    // none ("CWTOL<TAB>1.5406" was passed over and the default taken).
    std::string tabless = lines[l];
    std::replace(tabless.begin(), tabless.end(), '\t', ' ');
    // The whole line is put in upper case, not just the keyword, so branches compare with capitals
    // only and the title is stored in capitals as well.
    const std::string work = brtl::adjustl(BRTL_String_Utilities::u_case(tabless));
    const std::size_t blank = work.find(' ');
    // The cut at 15 characters cannot make a longer word match by accident, since the longest
    // keyword, K_COMMENSURATE, has 14. A line with no blank gives an empty value.
    const std::string keyword = work.substr(0, std::min<std::size_t>(blank == std::string::npos ? work.size() : blank, 15));
    const std::string value = blank == std::string::npos ? std::string() : work.substr(blank + 1);
    if (keyword == "TITLE") {
      p.title = brtl::pad(value, 132);
    } else if (keyword == "SPGR") {
      const std::string v(brtl::trim(value));
      const std::string letters = "PRFICAB";
      if (!v.empty() && letters.find(v[0]) != std::string::npos) p.lattice = static_cast<int>(letters.find(v[0])) + 1;
    } else if (keyword == "LONG-OUTPUT") {
      // The three output keywords set both flags each time, so the last one in the file wins and
      // the two are never true together.
      p.long_output = true;
      p.partial_output = false;
    } else if (keyword == "NO-OUTPUT") {
      p.long_output = p.partial_output = false;
    } else if (keyword == "SHORT-OUTPUT") {
      p.long_output = false;
      p.partial_output = true;
    } else if (keyword == "NSOL") {
      // A count missing or that is no number ("many") is 10, with no
      // message; a number with a word glued to it (5abc) is a count
      // damaged, not left out: it stops the run, as every value a line holds.
      const int rc = brtl::fmt::read_list(value, {p.nsol});
      if (brtl::fmt::read_refused(rc) && brtl::begins_like_number(value)) return read_stop(keyword, l + 1);
      // Set to 10 rather than left alone, so that a bare NSOL line does not keep the count of an
      // earlier one.
      if (rc != brtl::fmt::read_ok) p.nsol = 10;
      else tell_ignored(keyword, l + 1, value, 1);
    } else if (keyword == "K_COMMENSURATE") {
      p.commensurate = true;
    } else if (keyword == "CWTOL" || keyword == "TOFTOL") {
      const bool cw = keyword == "CWTOL";
      // Read into locals and copied to the setup only after the bounds are checked.
      float first = 0.0f, tol = 0.0f;
      int got = 0;
      // A tolerance left out takes its default; one that is no number
      // (0.05abc) stops the run as a first value that is none.
      if (const int rc = brtl::fmt::read_list(value, {first, tol}, &got); rc != brtl::fmt::read_ok) {
        // `got` below 1 means that the wavelength or DTT1 itself is missing, and that has no
        // default here. "CWTOL 1.5406" gets past this test with one value read and takes 0.3
        // degrees; a TOFTOL line takes 20 microseconds.
        if (got < 1 || brtl::fmt::read_refused(rc)) return read_stop(keyword, l + 1);
        tol = cw ? 0.3f : 20.0f;
      } else {
        tell_ignored(keyword, l + 1, value, 2);
      }
      // Written as a negated "is good" test so that a NaN, which fails every comparison, is
      // refused. The first value must be strictly positive because the list conversions divide by
      // it.
      if (!(first > 0.0f && brtl::bounds::within(first, 0.0, cw ? brtl::bounds::max_wavelength : max_dtt1) &&
            brtl::bounds::within(tol, 0.0, cw ? 180.0 : max_dtt1)))
        return bound_stop(keyword, l + 1, cw ? "the wavelength must lie in (0, 100] A and the tolerance in [0, 180]"
                                             : "DTT1 and the tolerance must be positive, finite and at most 1e7");
      (cw ? p.lambda : p.dtt1) = first;
      p.tol = tol;
      // `cw` and `tof` are set as opposites, and with several such lines the last one decides the
      // mode.
      p.cw = cw;
      p.tof = !cw;
    } else if (keyword == "CELL") {
      // The order is a, b, c, alpha, beta, gamma. Values go straight into the setup, which is
      // harmless on failure because the run ends there.
      if (!read_values(value, {p.cell[0], p.cell[1], p.cell[2], p.cell[3], p.cell[4], p.cell[5]})) {
        return value_fault(" => Error reading the cell parameters", l + 1, value);
      }
      tell_ignored(keyword, l + 1, value, 6);
      if (const std::string fault =
              brtl::bounds::cell_fault(std::array<float, 3>{p.cell[0], p.cell[1], p.cell[2]},
                                       std::array<float, 3>{p.cell[3], p.cell[4], p.cell[5]});
          !fault.empty())
        return bound_stop(keyword, l + 1, "the " + fault);
      // The search builds the metric in single precision: angles whose
      // determinant is lost in its rounding leave no cell to search.
      if (!(brtl::bounds::angle_determinant(p.cell[3], p.cell[4], p.cell[5]) > 1.0e-6))
        return bound_stop(keyword, l + 1,
                          "the cell angles " + brtl::short_number(p.cell[3]) + " " + brtl::short_number(p.cell[4]) + " " +
                              brtl::short_number(p.cell[5]) + " do not close a cell in single precision");
      // Set only after both the general cell check and the determinant check, so the test after
      // the loop means a usable cell was given.
      cell_read = true;
    } else if (keyword == "HARMONIC") {
      if (!read_values(value, {p.harmonic})) {
        return value_fault(" => Error reading the HARMONIC value", l + 1, value);
      }
      tell_ignored(keyword, l + 1, value, 1);
    } else if (keyword == "2THETA_LIST" || keyword == "D*_LIST" || keyword == "Q_LIST" || keyword == "D_LIST" ||
               keyword == "TOF_LIST") {
      int count = 0;
      if (!read_values(value, {count})) {
        return value_fault(" => Error reading the number of observation in " + keyword, l + 1, value);
      }
      tell_ignored(keyword, l + 1, value, 1);
      // The message spells out the 80 of `max_observations`; change the two together.
      if (count < 1 || count > max_observations) {
        con(" => The list " + keyword + " of file " + shown + " should hold 1 to 80 values, not " +
            std::to_string(count));
        return false;
      }
      // `l` counts from 0, so n - 1 - l lines remain: with n = 12 and l = 9, two lines follow.
      // Without this test the loop below would index past the end of `lines`.
      if (count > n - 1 - l) {
        con(" => The list " + keyword + " of file " + shown + " announces " + std::to_string(count) +
            " values but only " + std::to_string(n - 1 - l) + " lines follow");
        return false;
      }
      std::vector<float> v(static_cast<std::size_t>(count));
      for (int i = 0; i < count; ++i) {
        float x = 0.0f;
        // One value is taken from each line. The index is l + 1 + i, while the message counts
        // lines from 1 and so gives l + 2 + i.
        if (!read_values(lines[l + 1 + i], {x})) return read_stop(keyword, l + 2 + i);
        v[i] = x;
      }
      // 2theta, d* and Q grow with s, while d and TOF fall as s grows.
      const bool grows = keyword == "2THETA_LIST" || keyword == "D*_LIST" || keyword == "Q_LIST";
      // Only the two ends are compared: a list given in falling s is turned round, but nothing is
      // sorted. D_LIST 4.0, 2.5, 2.0 stays as it is and gives s = 0.25, 0.4, 0.5. After a reversal
      // the messages below find the file line through count - 1 - i.
      const bool reversed = grows ? v.front() > v.back() : v.front() < v.back();
      if (reversed) std::reverse(v.begin(), v.end());
      p.nobs = count;
      // All three arrays are rebuilt, so a second list in the file replaces the first completely.
      p.obs.assign(v.size(), 0.0f);
      p.s.assign(v.size(), 0.0f);
      p.ds.assign(v.size(), 0.0f);
      const float pi = std::numbers::pi_v<float>;
      for (int i = 0; i < count; ++i) {
        const float x = v[i];
        float s = 0.0f;
        if (keyword == "2THETA_LIST") {
          // An observed 2theta lies strictly between 0 and 180 degrees.
          if (!brtl::bounds::angle_ok(x))
            return bound_stop(keyword, l + 2 + (reversed ? count - 1 - i : i),
                              "the value " + std::string(brtl::trim(brtl::fmt::format_line("(es12.4)", {x}))) +
                                  " is not a 2theta between 0 and 180 degrees");
          // Half of 2theta, in radians. For x = 30 and lambda = 1.5406, th is 0.2618 and s = 2 *
          // 0.2588 / 1.5406 = 0.3360.
          const float th = x / 2.0f * pi / 180.0f;
          s = 2.0f * std::sin(th) / p.lambda;
          p.obs[i] = x;
          // The tolerance is in degrees of 2theta, and the derivative of s with respect to 2theta
          // is cos(theta)/lambda. With the values above and a tolerance of 0.3 this gives about
          // 0.0033.
          p.ds[i] = std::cos(th) * p.tol * pi / 180.0f / p.lambda;
        } else if (keyword == "TOF_LIST") {
          // From TOF = dtt1 * d: dtt1 = 5000 and x = 10000 give d = 2 and s = 0.5. Without a
          // TOFTOL line dtt1 is 0, so s is 0 and the position check below refuses the value.
          s = p.dtt1 / x;
          p.obs[i] = x;
          // Size of the derivative of dtt1/x times the tolerance: 20 * 5000 / 10000^2 = 0.001 in
          // the same example.
          p.ds[i] = p.tol * p.dtt1 / (x * x);
        } else {
          // Q is 2 pi times d*, and d is its inverse. A d of zero becomes infinite here and is
          // refused by the position check below.
          s = keyword == "D*_LIST" ? x : keyword == "Q_LIST" ? x / (2.0f * pi) : 1.0f / x;
          if (p.cw) {
            // Beyond s = 2/lambda the argument of asin exceeds 1 and the result is NaN; the
            // isfinite test below turns that into a refusal. With lambda = 1.5406, s = 1.5 gives
            // 1.155 and is refused.
            p.obs[i] = 2.0f * std::asin(p.lambda * s / 2.0f) * 180.0f / pi;
            // The square root equals 2 cos(theta), so with the 360 this is the same error as in
            // the 2THETA_LIST branch, found without the angle.
            p.ds[i] = std::sqrt(4.0f - (p.lambda * s) * (p.lambda * s)) * p.tol * pi / 360.0f / p.lambda;
          } else {
            p.obs[i] = p.dtt1 / s;
            // The TOF_LIST error written in s: putting x = dtt1/s into tol * dtt1 / x^2 gives tol
            // * s^2 / dtt1.
            p.ds[i] = p.tol * s * s / p.dtt1;
          }
        }
        p.s[i] = s;
        // Every position is a d spacing above 0.1 A reached by the radiation.
        if (!(s > 0.0f && s <= 2.0 * brtl::bounds::max_stl && std::isfinite(p.obs[i]) && std::isfinite(p.ds[i])))
          return bound_stop(keyword, l + 2 + (reversed ? count - 1 - i : i),
                            "the value " + std::string(brtl::trim(brtl::fmt::format_line("(es12.4)", {x}))) +
                                " is not a position of d above 0.1 A the radiation reaches");
      }
      list_read = true;
    } else if (keyword == "K_RANGE") {
      // The file gives a minimum and maximum pair for each axis in turn, not three minima followed
      // by three maxima.
      if (!read_values(value, {p.kmin[0], p.kmax[0], p.kmin[1], p.kmax[1], p.kmin[2], p.kmax[2]})) {
        return value_fault(" => Error reading the k-vectors range values", l + 1, value);
      }
      tell_ignored(keyword, l + 1, value, 6);
      for (int i = 0; i < 3; ++i)
        if (!brtl::bounds::within(p.kmin[i], -brtl::bounds::max_k_component, brtl::bounds::max_k_component) ||
            !brtl::bounds::within(p.kmax[i], -brtl::bounds::max_k_component, brtl::bounds::max_k_component))
          return bound_stop(keyword, l + 1, "the k range must be finite and within +-10");
    } else if (keyword == "K_DIV") {
      // Noted before the read. The default counts of 200 pass the minimum test, so when that test
      // fails after the loop this holds a real line number.
      kdiv_line = l + 1;
      if (!read_values(value, {p.kdiv[0], p.kdiv[1], p.kdiv[2]})) {
        return value_fault(" => Error reading number of divisions of k-vector ranges", l + 1, value);
      }
      tell_ignored(keyword, l + 1, value, 3);
      // The product is formed in double because three large counts overflow an int: 2000 on each
      // axis is already 8e9 points. Zero or negative counts are left to the test after the loop.
      if (static_cast<double>(p.kdiv[0]) * p.kdiv[1] * p.kdiv[2] > brtl::bounds::max_k_grid_points)
        return bound_stop(keyword, l + 1, "more than 125000000 points of the k grid (500 divisions an axis)");
    }
  }
  if (!cell_read) {
    con(" => No unit cell parameters have been provided!");
    return false;
  }
  if (!list_read) {
    con(" => No list of satellite peak positions has been provided!");
    return false;
  }
  // Limits of the search's tables.
  if (p.nsol < 1 || p.nsol > max_solutions) {
    con(" => The number of solutions (NSOL) of file " + shown + " should be 1 to 6000, not " +
        std::to_string(p.nsol));
    return false;
  }
  // Judged once the whole file is read (K_COMMENSURATE may come after it).
  if (!p.commensurate && std::min({p.kdiv[0], p.kdiv[1], p.kdiv[2]}) < 1) {
    con(" => The number of divisions (K_DIV) of file " + shown + " should be at least 1 on every axis (line " +
        std::to_string(kdiv_line) + ")");
    return false;
  }
  // Dividing by s cannot fail, since the list branch refused any position that is not above zero.
  // Ratios ds/s of 0.01 and 0.02 give an expected R of 3 percent and an `r_max` of 6.
  float sum = 0.0f;
  for (int i = 0; i < p.nobs; ++i) sum += p.ds[i] / p.s[i];
  p.r_expected = 100.0f * sum;
  p.r_max = 2.0f * p.r_expected;
  // Written last, so a refused input leaves no echo block in the result file.
  echo(p, out);
  return true;
}

// "run1" gives run1.sat and run1.kup. A name that has an extension is taken as it stands for the
// input, and only the result gets .kup in its place.
void file_names(const std::string& arg, std::string& input, std::string& result) {
  // Only a point of the file's own name starts its extension: "../job/x"
  // and "my.data/x" name the job x of their folders.
  const std::size_t dot = brtl::sys::extension_point(arg);
  if (dot == std::string::npos) {
    input = arg + ".sat";
    result = arg + ".kup";
  } else {
    input = arg;
    result = arg.substr(0, dot) + ".kup";
  }
}

// Settles the file names, opens the result file, reads the input and runs the search, in that
// order because both later steps write to the open unit. Returns 0 only when the search ran and
// was not refused.
int ostrum_main(int argc, char** argv) {
  for (const char* s : {"", "", "   *******************************************",
                        "   *            PROGRAM OSTRUM             *",
                        "   *******************************************",
                        "   Propagation vectors of satellite peaks", ""})
    con(s);
  std::string input, result;
  // An argument of blanks alone trims to nothing and leads to the prompts, as if none had been
  // given. Further arguments are not looked at.
  const std::string arg = argc > 1 ? std::string(brtl::trim_right(argv[1])) : std::string();
  bool at_end = false;
  if (!arg.empty()) {
    file_names(arg, input, result);
  } else {
    U::write_text(U::stdout_unit, " => Name of the  input file: ");
    // Once standard input has ended, `at_end` stops further reads and the default names are used,
    // so a run with no input stream does not wait.
    if (U::read_line(U::stdin_unit, input) != U::io_ok) at_end = true, input.clear();
    if (brtl::len_trim(input) == 0) input = "ostrum.sat";
    U::write_text(U::stdout_unit, " => Name of the output file: ");
    if (at_end || U::read_line(U::stdin_unit, result) != U::io_ok) at_end = true, result.clear();
    if (brtl::len_trim(result) == 0) result = "ostrum.kup";
  }
  // Started after the prompts; the reported time covers opening the result file, reading the input
  // and searching.
  const std::clock_t start = std::clock();
  int out = 0;
  BRTL_String_Utilities::get_logunit(out);
  // A unit number of 0 or less is taken as no unit available and ends the run like a failed open.
  if (out <= 0 ||
      U::open(out, result, {.status = U::Status::Replace, .action = U::Action::Write, .listing = true}) != U::io_ok) {
    const std::string why = brtl::units::write_failure_reason(result);
    con(" => The result file " + result + " cannot be created" + (why.empty() ? "" : ": " + why) + "!");
    return 1;
  }
  Search_Setup setup;
  bool stopped = false, read = false;
  int status = 0;
  if (!read_input_file(input, out, setup, stopped, &read)) {
    // When `stopped` is set, the message already named the file, keyword and line, so the general
    // one is left out.
    if (!stopped) con(" => Some errors have been found ");
    status = 1;
    // A run refused before it read its input makes no result: an earlier
    // run's file of the name stays as it was (or there is none).
    if (!read) U::discard(out);
  } else if (search_k_vectors(setup, out).refused) {
    status = 1;
  } else {
    // The cast to double keeps fractions of a second where the clock counts in integers.
    const double t = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    // The same block goes to the console and the result file; a refused run reaches neither.
    for (int unit : {static_cast<int>(U::stdout_unit), out}) {
      for (const char* s : {"", "                  Total CPU-Time ", ""}) U::write_line(unit, s);
      U::write_line(unit, "             CPU-seconds: " + edit_f(t, 14, 2));
      U::write_line(unit, "             CPU-minutes: " + edit_f(t / 60.0, 14, 2));
      U::write_line(unit, "             CPU-hours  : " + edit_f(t / 3600.0, 14, 2));
    }
  }
  // Reached after both success and failure once the result file is open.
  U::close(out);
  con("");
  U::write_text(U::stdout_unit, " => Press <enter> to finish ");
  std::string line;
  // Waits for the user only if standard input has not already ended at a prompt.
  if (!at_end) U::read_line(U::stdin_unit, line);
  U::flush_all();
  return status;
}

}  // namespace ostrum
