// Reading one job of the input file and preparing its line list.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "brtl_bounds.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "marlow.h"

namespace marlow {
namespace {

// Next record of the input file (records read ahead come first); false at the
// end of the file.
bool next_record(std::string& rec) {
  ++run.line_counter;
  if (!run.pushed_back.empty()) {
    rec = run.pushed_back.front();
    run.pushed_back.erase(run.pushed_back.begin());
    return true;
  }
  return brtl::units::read_line(u_input, rec) == 0;
}

std::string must_read() {
  std::string rec;
  if (!next_record(rec)) stop_on_file_error(run.input_file_name, run.line_counter);
  return rec;
}

bool starts_with(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

struct IntKey {
  const char* name;
  int Params::*m;
};
struct RealKey {
  const char* name;
  float Params::*m;
};

const IntKey int_keys[] = {
    {"OH1", &Params::oh1}, {"OK1", &Params::ok1}, {"OL1", &Params::ol1}, {"OS1", &Params::os1},
    {"OH2", &Params::oh2}, {"OK2", &Params::ok2}, {"OL2", &Params::ol2}, {"OS2", &Params::os2},
    {"OH3", &Params::oh3}, {"OK3", &Params::ok3}, {"OL3", &Params::ol3}, {"OS3", &Params::os3},
    {"KH", &Params::kh}, {"KK", &Params::kk}, {"KL", &Params::kl}, {"KS", &Params::ks},
    {"THH", &Params::thh}, {"THK", &Params::thk}, {"THL", &Params::thl}, {"THS", &Params::ths},
    {"MERIT", &Params::merit}, {"NIX", &Params::nix}, {"LIST", &Params::list}, {"OMIT", &Params::omit},
    {"SELECT", &Params::select}, {"USE", &Params::use}, {"IQ", &Params::iq}, {"MONO", &Params::mono},
    {"MH1", &Params::mh1}, {"MK1", &Params::mk1}, {"ML1", &Params::ml1}, {"MH2", &Params::mh2},
    {"MK2", &Params::mk2}, {"ML2", &Params::ml2}, {"MH3", &Params::mh3}, {"MK3", &Params::mk3},
    {"ML3", &Params::ml3}, {"MS1", &Params::ms1}, {"MS2", &Params::ms2}, {"MS3", &Params::ms3},
    {"MH4", &Params::mh4}, {"MK4", &Params::mk4}, {"ML4", &Params::ml4}, {"MS4", &Params::ms4},
    {"CHOICE", &Params::choice}, {"CONTINUE", &Params::cont}, {"MONOGAM", &Params::monogam},
    {"MONOSET", &Params::monoset}, {"MRESONE", &Params::mresone}, {"MRESTWO", &Params::mrestwo},
    {"VCRIT", &Params::vcrit}, {"IDIV", &Params::idiv}, {"SHORT", &Params::shrt}, {"TRIC", &Params::tric},
};
const RealKey real_keys[] = {
    {"D1", &Params::d1},     {"SSQTL", &Params::ssqtl}, {"D2", &Params::d2},   {"CEM", &Params::cem},
    {"VOL", &Params::vol},   {"WAVE", &Params::wave},   {"DENS", &Params::dens}, {"EDENS", &Params::edens},
    {"MOLW", &Params::molw},
};

[[noreturn]] void invalid_card() {
  write_to({u_out, u_cnd, u_console}, " **ERROR** PROGRAM CONTROL CARD INVALID.");
  write_to({u_out, u_cnd, u_console}, " PROBABLY MISSING COMMA OR DELIMITER KEYWORD");
  write_to({u_out, u_cnd, u_console}, " OR UNIDENTIFIED KEYWORD.");
  fatal(1);
}

// The index limits of the base lines of the trials.
bool is_index_limit(const std::string& name) {
  static const char* const names[] = {
      "OH1", "OK1", "OL1", "OS1", "OH2", "OK2", "OL2", "OS2", "OH3", "OK3", "OL3", "OS3", "KH",  "KK",
      "KL",  "KS",  "THH", "THK", "THL", "THS", "MH1", "MK1", "ML1", "MS1", "MH2", "MK2", "ML2", "MS2",
      "MH3", "MK3", "ML3", "MS3", "MH4", "MK4", "ML4", "MS4"};
  return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return name == n; });
}

// The bounds of the keywords that size a search or a line list: the
// wavelength, the largest cell edge and volume (beyond any powder job), the
// counts of test lines and the index limits of the base lines.  An index
// limit is judged as the keyword takes it (a real truncated toward zero):
// from 0 (KS=0 and THS=0 skip the cubic and uniaxial trials, OS1=0 the
// orthorhombic zone test) to max_trial_index; a negative largest index or
// sum means nothing.
bool keyword_value_ok(const std::string& name, double x) {
  namespace B = brtl::bounds;
  if (is_index_limit(name)) return B::within(std::trunc(x), 0.0, max_trial_index);
  if (name == "WAVE") return B::inside(x, 0.0, B::max_wavelength) || x == B::max_wavelength;
  if (name == "CEM") return B::cell_edge_ok(x, max_edge);
  if (name == "VOL") return B::within(x, -max_volume, max_volume) && x != 0.0;
  // Counts of test lines, judged as the keyword takes them too.
  if (name == "USE" || name == "IQ") return B::within(std::trunc(x), -max_lines, max_lines);
  return true;
}

// Stores one item; true when it was END*.
bool store_item(const std::string& item, char end, std::vector<bool>& used) {
  if (item.empty()) invalid_card();
  std::size_t eq = item.find('=');
  std::string name = item.substr(0, eq);
  std::string value = eq == std::string::npos ? std::string() : item.substr(eq + 1);
  if (name.size() > 10 || value.size() > 15) invalid_card();
  if (end == '*' && starts_with(name, "END")) return true;
  int n_int = int(std::size(int_keys));
  int idx = -1;
  for (int i = 0; i < n_int; ++i)
    if (name == int_keys[i].name) idx = i;
  for (int i = 0; i < int(std::size(real_keys)); ++i)
    if (name == real_keys[i].name) idx = n_int + i;
  if (idx < 0 || used[idx]) invalid_card();
  used[idx] = true;
  if (name == "IQ") run.iq_given = true;
  Number v = parse_number(value);
  if (v.kind == 3) invalid_card();
  const double x = v.kind == 1 ? double(v.i) : double(v.r);
  if (!keyword_value_ok(name, x)) {
    write_to({u_out, u_cnd, u_console}, " ! KEYWORD " + name + "=" + value + " IS OUT OF ITS RANGE !");
    stop_on_file_error(run.input_file_name, run.line_counter);
  }
  if (idx < n_int)
    run.given.*(int_keys[idx].m) = v.kind == 1 ? v.i : int(v.r);
  else
    run.given.*(real_keys[idx - n_int].m) = v.kind == 1 ? float(v.i) : v.r;
  return false;
}

// A comma ends an item of the cards, so a value written with a decimal
// comma ("WAVE=1,5406,") is an item and a word of digits after it: the
// decimal comma is told with the card's line (it was an invalid card with
// no place, after WAVE=1 had been taken).
void refuse_decimal_comma(const std::string& previous, const std::string& item) {
  const std::size_t eq = previous.find('=');
  if (eq == std::string::npos || item.find('=') != std::string::npos) return;
  const std::string word = previous.substr(eq + 1) + "," + item;
  if (!brtl::decimal_comma(word)) return;
  write_to({u_out, u_cnd, u_console},
           " ! KEYWORD " + previous.substr(0, eq) + ": " + brtl::bounds::decimal_comma_told(word) + " !");
  stop_on_file_error(run.input_file_name, run.line_counter);
}

void read_control_cards() {
  std::vector<bool> used(std::size(int_keys) + std::size(real_keys), false);
  std::string item, previous;
  bool item_open = false;
  while (true) {
    std::string card = must_read();
    card = brtl::pad(card.substr(0, std::min<std::size_t>(card.size(), 80)), 80);  // columns past 80 are not read
    if (brtl::trim(card).empty() && !item_open) continue;
    for (char c : card) {
      if (c == ' ') continue;
      if (c == ',' || c == '*') {
        refuse_decimal_comma(previous, item);
        if (store_item(item, c, used)) return;
        previous = item;
        item.clear();
        item_open = false;
        continue;
      }
      item += c;
      item_open = true;
      if (item.size() > 26) invalid_card();
    }
  }
}

float to_sinsq(float p) {
  float lam = run.given.wave;
  switch (run.given.choice) {
    case 0: return p;
    case 2: { float s = std::sin(p * 0.01745329f); return s * s; }
    case 3: { float s = std::sin(p * 0.008726646f); return s * s; }
    case 4: return 0.25f * lam * lam / (p * p);
    default: return 0.25f * lam * lam * p;
  }
}

float tol_of(float x) { return x < run.p.ssqtl ? run.p.d1 : run.p.d2; }

void echo_parameters() {
  const Params& g = run.given;
  auto all = {u_out, u_cnd, u_console};
  if (g.list != 0) write_fmt(all, "(' PRINT ALL TRIALS WITH IQ GE',I5)", {run.p.iq});
  write_to(all, " STOP LIMITS");
  write_fmt({u_out, u_cnd}, "(' FIGURE OF MERIT REQUIRED=',I5/' MAX NUMBER OF UNINDEXED LINES IN FIGURE OF MERIT TEST=',I5)",
            {g.merit, g.nix});
  write_fmt({u_console}, "(' FIGURE OF MERIT REQUIRED= ',I5/' MAX NUMBER OF UNINDEXED LINES IN FIGURE OF MERIT TEST=',I5)",
            {g.merit, g.nix});
  if (g.idiv != 0) write_to(all, " THE 7 FIRST LINES ADJUSTED BY THEIR HIGHER ORDERS");
  write_to(all, g.omit != 0 ? " ORTHORHOMBIC SYMMETRY" : " CUBIC,TETRAGONAL,HEXAGONAL AND ORTHORHOMBIC SYMMETRY");
  write_fmt(all, "(' MAX CELL EDGE=',F5.1,' MAX CELL VOLUME=',F10.1/' D1=',F10.6,' SSQTL=',F10.6,' D2=',F10.6,' WAVE=',F10.6)",
            {g.cem, std::fabs(g.vol), g.d1, g.ssqtl, g.d2, g.wave});
  if (g.dens > 0.00001f) {
    write_fmt(all, "(1X,'MOLAR WEIGHT=',F10.3,' DENSITY=',F10.3/' MAX. DENSITY DEVIATION=',F10.3)",
              {g.molw, g.dens, g.edens});
    prepare_density_windows();
  }
}

// The search takes its wavelength from the WAVE card alone (1.5405981 A
// when no card gives it).  A "! WAVE:" header naming another one (the
// plotting programs write the pattern's own) most likely means a card was
// left out: the cell found is then scaled by the ratio of the two, which is
// said on the screen and in the listing.  A header of zeros names none.
void tell_header_wavelength() {
  if (!run.wave_line_given || run.lambda1 == 0.0f) return;
  const float used = run.given.wave;
  if (std::fabs(run.lambda1 - used) <= 1.0e-4f * used) return;
  const std::string name(brtl::trim(run.input_file_name));
  const auto shown = [](float x) { return brtl::fmt::format_line("(F0.5)", {x}); };
  write_to({u_out, u_console}, " ! THE HEADER OF " + name + " NAMES THE WAVELENGTH " + shown(run.lambda1) +
                                   " A; THE INDEXING USES WAVE=" + shown(used) + " A OF THE CARDS");
  write_to({u_out, u_console}, " ! (CELL LENGTHS SCALE WITH THE WAVELENGTH: GIVE WAVE= ON THE CARDS TO INDEX WITH " +
                                   shown(run.lambda1) + " A)");
}

}  // namespace

Number parse_number(const std::string& text) {
  Number n;
  int points = 0, minus = 0;
  std::string ip, fp;
  for (char c : text) {
    if (c == ' ') continue;
    if (c == '.') {
      if (++points > 1) return {3, 0, 0};
    } else if (c == '-') {
      if (++minus > 1) return {3, 0, 0};
    } else if (c >= '0' && c <= '9') {
      (points ? fp : ip) += c;
    } else {
      return {3, 0, 0};
    }
  }
  if (ip.size() > 9) return {3, 0, 0};
  double iv = 0;
  for (char c : ip) iv = iv * 10 + (c - '0');
  if (points == 0) {
    n.kind = 1;
    n.i = int(minus ? -iv : iv);
    return n;
  }
  double f = 0, scale = 0.1;
  for (char c : fp) { f += (c - '0') * scale; scale *= 0.1; }
  n.kind = 2;
  n.r = float(minus ? -(iv + f) : iv + f);
  return n;
}

void read_input_job() {
  run.form = {};
  run.cand_left = 0;
  run.cycle_marker = 3;
  run.first_call = 0;
  run.finished = 0;
  write_to({u_summary}, " ");
  write_to({u_summary}, " OPTIMIZED CODE - VERSION JANUARY 1990 ");
  write_to({u_summary}, " ");
  write_to({u_cnd, u_out}, "  VERSION JANUARY 1990");

  // Header.  Records read ahead that are not header lines are handed back, so
  // every job is read from the current position of the file.
  run.line_counter = 0;
  std::string r1 = must_read(), r2 = must_read();
  if (starts_with(r2, "! INSTRM:")) {
    std::size_t c = r2.find(':');
    int code = -99;
    // The code is the first word after the colon: the peak files of both
    // plotting programs put it in other columns ("! INSTRM: 10" and
    // "! INSTRM:  10  - XYSIGMA", whose "  1" an I3 field read as code 1).
    if (brtl::fmt::read_list(r2.substr(c + 1), {code}) != 0) stop_on_file_error(run.input_file_name, 2);
    run.instrument_code = code;
  } else {
    if (run.job == 0) run.instrument_code = -99;
    run.pushed_back.insert(run.pushed_back.begin(), {r1, r2});
    run.line_counter = 0;
  }
  std::string rec = must_read();
  run.wave_line_given = false;
  if (starts_with(rec, "! WAVE:")) {
    std::size_t c = rec.find(':');
    float l1 = 0, l2 = 0, ra = 0;
    if (brtl::fmt::read_list(rec.substr(c + 1), {l1, l2, ra}) != 0 || !brtl::bounds::wave_line_ok(l1, l2, ra))
      stop_on_file_error(run.input_file_name, run.line_counter);
    run.lambda1 = l1; run.lambda2 = l2; run.lambda_ratio = ra;
    run.wave_line_given = true;
    rec = must_read();
  }
  run.title = brtl::pad(rec, 80);
  write_title_to({u_out, u_cnd, u_console}, run.title);

  // Observed lines.
  int n = 0;
  run.intensities_given = false;
  std::array<float, max_lines + 1> pos{};
  std::array<int, max_lines + 1> pos_line{};
  while (true) {
    rec = must_read();
    // An observed line is words only (position, mark, intensity): a tab
    // stands for the blank it replaces ("26.7133<TAB>0.10" is two words).
    std::replace(rec.begin(), rec.end(), '\t', ' ');
    std::string t = brtl::adjustl(rec.substr(0, std::min<std::size_t>(rec.size(), 256)));
    if (brtl::trim(t).empty()) break;
    // A character pasted into or beside a number of the line (a no-break
    // space before the position or the intensity, " Å" after the error)
    // is refused with the line: split at blanks, it made the intensity a
    // mark, the error a mark, or ended the list before the line.
    if (const std::string pasted = brtl::bounds::pasted_in_number(t); !pasted.empty()) {
      write_to({u_out, u_cnd, u_console},
               " => " + brtl::bounds::at_line(brtl::trim(run.input_file_name), run.line_counter) + ": " + pasted);
      stop_on_file_error(run.input_file_name, run.line_counter);
    }
    int nf = count_fields(t);
    std::vector<std::string> f;
    {
      std::string s = t.substr(0, std::min<std::size_t>(132, t.size())), w;
      for (char c : s) {
        if (c == ' ') { if (!w.empty()) f.push_back(w), w.clear(); } else w += c;
      }
      if (!w.empty()) f.push_back(w);
    }
    float p = 0;
    const int rc = brtl::fmt::read_list(f[0], {p});
    // A position that begins like a number and is none ("57.1004abc") is
    // refused: taken for the end of the list it dropped this line and read
    // the later ones as control cards.
    if (brtl::fmt::read_refused(rc) && brtl::begins_like_number(f[0])) {
      write_to({u_out, u_cnd, u_console}, " ! AN OBSERVED POSITION IS NOT A NUMBER !");
      stop_on_file_error(run.input_file_name, run.line_counter);
    }
    if (rc != 0 || !(p > 0)) break;
    if (n == max_lines) {
      write_to({u_out, u_cnd, u_console},
               " ! TOO MANY OBSERVED LINES: AT MOST 100 LINES ARE ALLOWED IN A JOB (FILE " +
                   std::string(brtl::trim(run.input_file_name)) + ")");
      fatal(1);
    }
    ++n;
    pos[n] = p;
    pos_line[n] = run.line_counter;
    run.line_mark[n] = "    ";
    run.line_intensity[n] = 0;
    run.line_position_given[n] = 0;
    if (nf == 2 || nf >= 4) run.line_mark[n] = brtl::pad(f[1], 4);
    if (nf >= 3) {
      float inten = 0;
      // The intensity goes to the background points of the control file
      // (field F13.3): a number that is not finite or does not fit is refused.
      if (brtl::fmt::read_list(f[nf == 3 ? 2 : 3], {inten}) != 0 || !brtl::bounds::within(inten, -1.0e7, 1.0e7)) {
        write_to({u_out, u_cnd, u_console}, " ! AN OBSERVED INTENSITY IS NOT A NUMBER WITHIN +-1E7 !");
        stop_on_file_error(run.input_file_name, run.line_counter);
      }
      run.line_intensity[n] = inten;
      run.line_position_given[n] = p;
      run.intensities_given = true;
    } else {
      run.intensities_given = false;
    }
    write_fmt({u_out, u_cnd, u_console}, "(F16.6,3X,A4)", {p, run.line_mark[n]});
  }
  run.n_lines = n;
  run.n_lines_read = n;

  run.given = Params{};
  run.given.use = std::min(n, 19);
  run.given.iq = run.given.use - 3;
  run.iq_given = false;
  read_control_cards();
  // IQ follows a USE given on the cards unless it was given itself
  if (!run.iq_given) run.given.iq = run.given.use - 3;

  run.p = run.given;
  if (run.given.vol < 0) {
    run.adaptive_mode = 1;
    run.adaptive_pass = 1;
    run.p.mono = 135;
    run.p.monoset = 7;
  } else {
    run.adaptive_mode = 0;
    run.adaptive_pass = 0;
  }
  run.max_volume = std::fabs(run.given.vol);
  run.half_volume = std::fabs(run.given.vol) * 0.5f;
  run.wavelength = run.given.wave;
  if (!run.wave_line_given) {
    run.lambda1 = run.lambda2 = run.given.wave;
    run.lambda_ratio = 1.0f;
  }
  run.tric_stage = run.given.tric + 1;
  run.solutions = {};
  run.n_windows = 0;
  run.mono_entry = 0;
  run.mono_set = 0;
  run.tric_complete = 0;
  run.tric_step = 1;
  run.tric_rows_started = 0;
  run.cand = {};
  run.cand_stored = run.given.mresone;
  {
    float cb = std::cos(float(run.p.mono) * 0.01745329f);
    run.beta_term = 4.0f * cb * cb;
  }
  for (int i = 1; i <= n; ++i) {
    run.sinsq_obs[i] = to_sinsq(pos[i]);
    // sin^2(theta) in (0, 1]: a position between 0 and 180 degrees 2theta,
    // or a d spacing or Q within the reach of the wavelength.
    const int choice = run.given.choice;
    const bool angle_ok = choice == 2   ? brtl::bounds::angle_ok(2.0 * pos[i])
                          : choice == 3 ? brtl::bounds::angle_ok(pos[i])
                                        : true;
    if (!angle_ok || !(run.sinsq_obs[i] > 0.0f && run.sinsq_obs[i] <= 1.0f)) {
      write_to({u_out, u_cnd, u_console},
               " ! AN OBSERVED LINE LIES OUTSIDE 0-180 DEGREES 2THETA (OR BEYOND THE REACH OF THE WAVELENGTH) !");
      stop_on_file_error(run.input_file_name, pos_line[i]);
    }
  }
  prepare_lines_conversion();
  echo_parameters();
  tell_header_wavelength();
  prepare_limits_and_test_lines();
}

// Higher-order adjustment, the saved full list and the base-line screening.
void prepare_lines_conversion() {
  int n = run.n_lines;
  auto& q = run.sinsq_obs;
  if (run.p.idiv != 0) {
    int e = std::min(n, 7);
    for (int k = 2; k <= 4; ++k)
      for (int i = 1; i <= e; ++i) {
        float x = float(k * k) * q[i];
        float t = tol_of(x);
        for (int j = i + 1; j <= n; ++j)
          if (std::fabs(q[j] - x) <= t) {
            q[i] = q[j] / float(k * k);
            break;
          }
      }
  }
  run.n_lines_all = n;
  for (int i = 1; i <= n; ++i) {
    run.sinsq_all[i] = q[i];
    run.line_mark_saved[i] = run.line_mark[i];
  }
  int e = std::min(n, 7);
  int skipped = 0;
  bool again = true;
  while (again) {
    again = false;
    for (int k = 2; k <= 4 && !again; ++k)
      for (int i = 1; i <= e && !again; ++i)
        for (int j = i + 1; j <= e && j <= n && !again; ++j) {
          float x = float(k * k) * q[i];
          if (std::fabs(q[j] - x) > tol_of(x)) continue;
          int shown = j + skipped;
          write_fmt({u_out, u_cnd, u_summary, u_console},
                    "(' LINE NUMBER=',I3,' SHOULD NOT BE INCLUDED IN THE MARLOW'/' BASE LINE SETS. SINE SQUARE THETA FOR THIS LINE =',I3/' TIMES SINE SQUARE THETA FOR LINE NUMBER =',I3/' LINE NUMBER=',I3,' WILL BE SKIPPED IN THE TRIAL PHASE.')",
                    {shown, k * k, i, shown});
          ++skipped;
          for (int m = j; m < n; ++m) {
            q[m] = q[m + 1];
            run.line_mark[m] = run.line_mark[m + 1];
          }
          --n;
          if (n >= e) again = true;
        }
  }
  run.n_lines_skipped = skipped;
  int n0 = run.n_lines;
  if (run.p.iq == std::min(n0, 19) - 3) run.p.iq = std::min(n, 19) - 3;
  if (run.p.use == std::min(n0, 19)) run.p.use = std::min(n, 19);
  run.n_lines = n;
  run.n_lines_skipped = skipped;
}

void prepare_density_windows() {
  const Params& g = run.given;
  float lam = g.wave;
  float l6 = lam * lam * lam * lam * lam * lam;
  run.n_windows = 0;
  if (!(g.molw > 0)) {
    write_to({u_out, u_cnd, u_console}, " MOLAR WEIGHT MOLW=0: THE DENSITY TEST IS SWITCHED OFF");
    return;
  }
  int z = 1;
  while (true) {
    float hi = 0.6023f * (g.dens + g.edens), lo = 0.6023f * (g.dens - g.edens);
    float zm = float(z) * g.molw;
    run.win_hi[z] = l6 * hi * hi / (64.0f * zm * zm);
    run.win_lo[z] = l6 * lo * lo / (64.0f * zm * zm);
    run.n_windows = z;
    if (zm / ((g.dens + g.edens) * 0.6023f) > std::fabs(g.vol)) break;
    if (z == max_windows) {
      write_to({u_out, u_cnd, u_console}, " DENSITY TEST LIMITED TO 99 FORMULA UNITS PER CELL");
      break;
    }
    ++z;
  }
}

void prepare_limits_and_test_lines() {
  Params& p = run.p;
  float lam = run.given.wave;
  run.smallest = lam * lam / (4.0f * p.cem * p.cem);
  run.smallest_hex = run.smallest * 4.0f / 3.0f;
  run.d1_code = int(p.d1 * 100000.0f + 0.5f);
  run.d2_code = int(p.d2 * 100000.0f + 0.5f);
  float l6 = lam * lam * lam * lam * lam * lam;
  run.vol_const = l6 / 64.0f;
  const float vs[4] = {500, 1000, 1500, 2000};
  for (int i = 0; i < 4; ++i) run.vol_steps[i] = run.vol_const / (vs[i] * vs[i]);
  float av = std::fabs(run.given.vol);
  run.full_vol_bound = run.vol_const / (av * av);
  if (run.adaptive_mode) {
    run.full_volume = av;
    run.max_volume = av / 2;
    run.adaptive_selector = 1;
    run.vol_bound = run.vol_const / (run.max_volume * run.max_volume);
  } else {
    run.adaptive_selector = 0;
    run.vol_bound = run.full_vol_bound;
  }
  for (int l = 1; l <= p.use; ++l) {
    if (run.sinsq_obs[l] > 0.327f) {
      write_fmt({u_out, u_cnd, u_console}, "(' NUMBER OF LINES WITH SQ LESS THAN 0.327 NOT EQUAL TO',I5)", {p.use});
      p.use = l - 1;
      p.iq = p.use - 3;
      break;
    }
    run.test_code[l] = int(run.sinsq_obs[l] * 100000.0f + 0.5f);
  }
  write_fmt({u_out, u_cnd, u_console}, "(' NUMBER OF TEST LINES=',I5,' IQ REQUIRED=',I5)", {p.use, p.iq});
  run.test_limit = (p.use >= 1 ? run.test_code[p.use] : 0) + 60;
  run.system = p.omit != 0 ? 3 : 1;
}

}  // namespace marlow
