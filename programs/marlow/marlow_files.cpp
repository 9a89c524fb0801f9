// The settings file, the instrument choice and the files for other programs
// written at the end of the run.
#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <vector>

#include "BRTL_IO_Formats_settings.h"
#include "brtl_bounds.h"
#include "brtl_keyword_commas.h"
#include "brtl_env.h"
#include "brtl_remembered.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "marlow.h"

namespace marlow {
namespace {

constexpr int u_settings = 33, u_irf = 34, u_bg = 35, u_pcr = 22, u_cell = 36;

bool exists(const std::string& name) { return !name.empty() && brtl::units::file_exists(name); }

// The files read here are the settings, the IRF and background files and
// the run's own outputs read back: a device or a FIFO in their place is not
// read (it would not give back what was written, or never end).
bool open_old(int unit, const std::string& name) {
  if (!brtl::units::regular_file(name)) return false;
  brtl::units::OpenSpec s;
  s.status = brtl::units::Status::Old;
  s.action = brtl::units::Action::Read;
  return brtl::units::open(unit, name, s) == 0;
}
bool open_new(int unit, const std::string& name) {
  brtl::units::OpenSpec s;
  s.status = brtl::units::Status::Replace;
  s.action = brtl::units::Action::Write;
  return brtl::units::open(unit, name, s) == 0;
}

// An output of the end of the run that cannot be created: said, and kept as
// the run's write fault (status 1 at the end); the other outputs still come.
bool open_new_or_tell(int unit, const std::string& name) {
  if (open_new(unit, name)) return true;
  write_text_line(u_console, open_error_line(name));
  brtl::units::note_open_failure(name);
  return false;
}

// One line of a Crysfire summary, I2,F8.2,F11.3,F6.2,A2,A12,A9,A9,7X,3F9.4,3F8.3:
// each number in its columns, or whole after a blank where it is too wide
// for them (100 lines in the two columns of N).
std::string crysfire_summary_line(int n, float f, float volume, const std::string& tag, const std::string& date,
                                  const std::string& time, const float (&cell)[6]) {
  using brtl::fmt::whole_field;
  std::string line = brtl::fmt::whole_field_i(n, 2) + whole_field(f, 8, 2) + whole_field(volume, 11, 3) +
                     whole_field(1.0, 6, 2) + brtl::fmt::format_line("(A2,A12,A9,A9)", {"P", tag, date, time}) + std::string(7, ' ');
  for (int i = 0; i < 3; ++i) line += whole_field(cell[i], 9, 4);
  for (int i = 3; i < 6; ++i) line += whole_field(cell[i], 8, 3);
  return line;
}

std::string read_answer() {
  std::string line;
  brtl::units::flush(brtl::units::stdout_unit);
  if (brtl::units::read_line(brtl::units::stdin_unit, line) != 0) line.clear();
  return line;
}
void prompt(const std::string& text) {
  brtl::units::write_text(brtl::units::stdout_unit, text);
  brtl::units::flush(brtl::units::stdout_unit);
}

std::string value_after_eq(const std::string& line) {
  std::string s = line.substr(0, std::min<std::size_t>(132, line.size()));
  std::size_t e = s.find('=');
  if (e == std::string::npos) return {};
  return s.substr(e + 1);
}

std::string first_item(const std::string& v) {
  std::string out;
  if (brtl::trim(v).empty()) return {};
  if (brtl::fmt::read_list(v, {out}) != 0) return {};
  return out;
}

// The folder of the suite from ONDREL, without a trailing separator.
std::optional<std::string> suite_folder() {
  auto v = brtl::env::get("ONDREL");
  if (!v || brtl::trim(*v).empty()) return std::nullopt;
  std::string s(brtl::trim(*v));
  if (s.size() > 265) s.resize(265);
  if (!s.empty() && (s.back() == '\\' || s.back() == '/')) s.pop_back();
  return s;
}

void read_settings_file() {
  Settings& s = settings;
  if (!open_old(u_settings, s.file_name)) {
    const std::string why = brtl::units::input_refusal(s.file_name);
    write_text_line(u_console, why.empty() ? " Error opening file: " + s.file_name : " " + why);
    // The run that cannot read its settings ends with status 1.
    if (!why.empty()) brtl::units::note_write_failure(s.file_name, why);
    return;
  }
  // The run's own settings, saved again at its end: no input it was given.
  brtl::units::not_an_input(s.file_name);
  // A key line holding a control byte or a byte past ASCII names no setting
  // that could be told apart (reading it as "no" would rewrite the user's
  // yes at the end): its file and line are told and the run ends before
  // anything is written.
  // A line that names no setting (cut short, "create_CRY_i", or
  // mistyped) is told with its place: it was passed over without a word.
  std::string line;
  std::vector<std::string> passed_over;
  bool written = false;
  for (int n = 1; brtl::units::read_line(u_settings, line) == 0; ++n) {
    if (n == 1) written = BRTL_IO_Formats::Written_Settings_File(line);
    if (BRTL_IO_Formats::Damaged_Settings_Key(line)) {
      brtl::units::close(u_settings);
      stop_on_file_error(s.file_name, n);
    }
    if (const std::string why = BRTL_IO_Formats::Settings_Line_Fault(
            line, {"create_PCR_input_file", "IRF_file", "create_CRY_input_file", "create_EXPO_input_file",
                   "space_group", "structure", "cell_content"}); !why.empty())
      passed_over.push_back(" => WARNING: " + std::string(brtl::trim(s.file_name)) + ", line " + std::to_string(n) +
                            ": " + why);
  }
  // A line that cannot be read as text (a NUL byte, bytes past the line
  // bound) ends the run before anything is written, as a damaged key does:
  // a run on the settings read so far rewrote the file without the rest.
  if (!brtl::units::read_fault(u_settings).empty()) {
    brtl::units::close(u_settings);
    fatal(1);
  }
  for (const std::string& told : passed_over) write_text_line(u_console, told);
  // A file of the program's without the line of an output's key (cut
  // before its section) makes no such file: said, as the user gave no no.
  const auto missing = [&](const char* key, const char* output) {
    if (written)
      write_text_line(u_console,
                    " => WARNING: " + BRTL_IO_Formats::Settings_Key_Missing(std::string(brtl::trim(s.file_name)), key, output));
  };
  int line_no = 0;
  auto find = [&](const char* key) {
    brtl::units::rewind(u_settings);
    return find_keyword_line(u_settings, key, line, &line_no);
  };
  // A yes/no value: a first character "y" is yes, any other no; a value that
  // is neither a yes nor a no ("1", "oui") is told with its file and line.
  auto yes_no = [&] {
    const std::string v = first_item(value_after_eq(line));
    if (v.empty()) return false;
    if (v[0] == 'y' || v[0] == 'Y') return true;
    if (v[0] != 'n' && v[0] != 'N')
      write_text_line(u_console, " => WARNING: " + std::string(brtl::trim(s.file_name)) + ", line " +
                                     std::to_string(line_no) + ": \"" + v + "\" is neither yes nor no: no is used");
    return false;
  };
  s.pcr_choice_fixed = false;
  s.create_pcr = false;
  if (find("create_PCR_input_file")) {
    s.pcr_choice_fixed = true;
    s.create_pcr = yes_no();
  }
  s.resolution_file_name.clear();
  if (find("IRF_file")) {
    s.resolution_file_name = first_item(value_after_eq(line));
    // A name that is not there is dropped; one that stands there but cannot
    // be read (a link that leads nowhere or loops, a FIFO, a folder) stays
    // the user's setting: said when the file is wanted, and written back.
    if (s.resolution_file_name.empty() ||
        brtl::units::input_kind(s.resolution_file_name) == brtl::units::InputKind::Missing)
      s.resolution_file_name.clear();
  }
  s.create_cry = false;
  if (find("create_CRY_input_file")) s.create_cry = yes_no();
  else missing("create_CRY_input_file", "CRY");
  s.create_expo = false;
  if (find("create_EXPO_input_file")) s.create_expo = yes_no();
  else missing("create_EXPO_input_file", "EXPO");
  // The EXPO values are read whether the EXPO file is made or not: a run
  // that makes none writes back those the file gives (the user's space
  // group, structure and cell content are kept for a later run).
  s.expo_structure = find("structure") ? first_item(value_after_eq(line)) : "";
  s.expo_cell_content = find("cell_content") ? value_after_eq(line) : "";
  s.expo_space_group = find("space_group") ? value_after_eq(line) : "";
  if (s.create_expo) {
    if (s.expo_structure.empty()) s.expo_structure = "struct";
    if (brtl::trim(s.expo_cell_content).empty()) s.expo_cell_content = "C 4  H 9  O 6  N 1";
  }
  brtl::units::close(u_settings);
}

void get_resolution_uvw() {
  Settings& s = settings;
  s.uvw_given = false;
  if (auto f = suite_folder()) {
    std::string name = *f + "/vireo.set";
    if (exists(name) && open_old(u_settings, name)) {
      std::string line;
      if (find_keyword_line(u_settings, "MY RESOLUTION PARAMETERS (U,V,W", line)) {
        std::string rec;
        while (brtl::units::read_line(u_settings, rec) == 0) {
          if (!rec.empty() && rec[0] == '!') continue;
          float u = 0, v = 0, w = 0;
          if (brtl::fmt::read_list(rec, {u, v, w}) == 0 && brtl::bounds::all_finite({u, v, w})) {
            s.u = u; s.v = v; s.w = w;
            s.uvw_given = true;
          }
          break;
        }
      }
      brtl::units::close(u_settings);
      if (s.uvw_given) return;
    }
  }
  write_text_line(u_console, " => Enter U,V,W instrumental resolution parameters: ");
  const std::string typed = read_answer();
  std::string ans = typed.substr(0, std::min<std::size_t>(typed.size(), 16));
  // The 16 characters read hold U, V and W alone: a fourth number, or an
  // answer running past them ("0.0123 -0.0045 0.0067" gave a W of 0), is
  // no answer taken.
  if (brtl::len_trim(typed) > 16 || !brtl::bounds::numbers_after(ans, 3).empty()) return;
  if (brtl::trim(ans).empty()) {
    s.u = 0; s.v = 0; s.w = 0.02f;
    s.uvw_given = true;
    return;
  }
  float u = 0, v = 0, w = 0;
  if (brtl::fmt::read_list(ans, {u, v, w}) == 0 && brtl::bounds::all_finite({u, v, w})) {
    s.u = u; s.v = v; s.w = w;
    s.uvw_given = true;
  }
}

void instrument_menu() {
  Settings& s = settings;
  write_text_line(u_console, "=> Select the option among those below (give a number < 10, <cr>=1 ):");
  const char* items[9] = {"  Conventionnal powder diffractometer", "  Synchrotron radiation", "  my X-Ray diffractometer",
                          "  Petrel (KTB) l=2.343A", "  Gannet (KTB) l=2.42A", "  Tawny (KTB) l=1.225A",
                          "  Osprey (QNL) l=1.59A", "  my neutron diffractometer", "  Read IRF file"};
  for (int i = 0; i < 9; ++i) write_fmt({u_console}, "(9X,I2,A)", {i + 1, items[i]});
  write_text_line(u_console, " => Option:");
  std::string ans = read_answer();
  int n = 1;
  s.neutron = false;
  s.preset = 0;
  if (!brtl::trim(ans).empty() && brtl::fmt::read_list(ans, {n}) != 0) return;
  // One number chooses ("3 4" chose 3 without a word).
  if (!brtl::bounds::numbers_after(ans, 1).empty()) return;
  switch (n) {
    case 1: case 2: s.preset = n; break;
    case 3: get_resolution_uvw(); s.preset = s.uvw_given ? 3 : 0; break;
    case 4: case 5: case 6: case 7: s.neutron = true; s.preset = n - 3; break;
    case 8: s.neutron = true; get_resolution_uvw(); s.preset = s.uvw_given ? 5 : 0; break;
    case 9:
      s.uvw_given = false;
      prompt(" => Enter the name of the IRF file: ");
      s.resolution_file_name = std::string(brtl::trim(read_answer()));
      read_resolution_file();
      if (s.irf_success) {
        s.preset = -1;
        s.neutron = s.irf_neutron;
      }
      break;
    default: break;
  }
}

// The number after `word` in line (0 when there is none); refused set when
// the text there begins like a number and is none ("psd 0.5abc"), `why` to
// the reason when a character is pasted into it or it has a decimal comma.
float number_after(const std::string& line, const std::string& word, bool& refused, std::string& why) {
  refused = false;
  why.clear();
  std::size_t p = line.find(word);
  if (p == std::string::npos) p = line.find(brtl::upper(word));
  if (p == std::string::npos) return 0;
  float v = 0;
  std::string rest = line.substr(p + word.size());
  // A character pasted before or into the number ("psd<no-break space>0.5",
  // "psd -0.5" with a minus sign U+2212) is not passed over to the digits
  // after it: that read 0.5 for the minus sign's -0.5.
  why = brtl::bounds::pasted_in_number(rest);
  if (!why.empty()) {
    refused = true;
    return 0;
  }
  std::size_t q = rest.find_first_of("+-.0123456789");
  if (q == std::string::npos) return 0;
  if (const std::string_view w = brtl::bounds::decimal_comma_word(std::string_view(rest).substr(q));
      !w.empty() && w.data() == rest.data() + q) {
    refused = true;
    why = brtl::bounds::decimal_comma_told(w);
    return 0;
  }
  refused = brtl::fmt::read_refused(brtl::fmt::read_list(rest.substr(q), {v}));
  return refused ? 0 : v;
}

// True when the file is in place whole (then announced by the caller).
bool write_pcr_file() {
  Settings& s = settings;
  struct V {
    int job = 0, npr = 5, geom = 0;
    float shape1 = 0.25f, wdt = 7, scale = 0.0001f, cthm = 0, u = 0, v = 0, w = 0, x = 0, y = 0;
    float l1 = 0, l2 = 0, ratio = 0, asy3 = 0, asy4 = 0, asylim = 30;
  } c;
  c.l1 = run.lambda1; c.l2 = run.lambda2; c.ratio = run.lambda_ratio;
  if (s.preset == -1) {
    c.job = s.irf_neutron ? 1 : 0;
    c.npr = s.npr;
    c.shape1 = s.prof[0];
    c.wdt = s.npr == 0 ? 3.0f : s.npr == 5 ? 8.0f : s.npr == 7 ? 10.0f : 7.0f;
    c.scale = s.irf_neutron ? 1.0f : 0.0001f;
    c.cthm = s.cthm;
    c.u = s.res[0]; c.v = s.res[1]; c.w = s.res[2]; c.x = s.res[3]; c.y = s.res[4];
    c.l1 = s.irf_wave[0]; c.l2 = s.irf_wave[1]; c.ratio = s.irf_wave[2];
    c.geom = s.geom;
    c.asy3 = s.asym[0]; c.asy4 = s.asym[1]; c.asylim = s.asym[2];
  } else if (s.neutron) {
    c.job = 1; c.npr = 0; c.shape1 = 0; c.wdt = 3; c.scale = 1;
    const float uvw[4][4] = {{0.113f, -0.208f, 0.223f, 2.343f}, {0.81f, -0.28f, 0.08f, 2.42f},
                             {0.306f, -0.468f, 0.236f, 1.225f}, {0.086f, -0.229f, 0.254f, 1.59f}};
    if (s.preset >= 1 && s.preset <= 4) {
      c.u = uvw[s.preset - 1][0]; c.v = uvw[s.preset - 1][1]; c.w = uvw[s.preset - 1][2];
      run.wavelength = uvw[s.preset - 1][3];
    } else {
      c.u = s.u; c.v = s.v; c.w = s.w;
    }
  } else {
    c.cthm = (s.preset != 2 && std::fabs(run.lambda1 - run.lambda2) < 0.0001f) ? 0.79f : 0.0f;
    if (s.preset == 1) { c.u = 0.008f; c.v = -0.008f; c.w = 0.009f; }
    else if (s.preset == 2) { c.u = 0.0f; c.v = -0.0f; c.w = 0.002f; }
    else { c.u = s.u; c.v = s.v; c.w = s.w; }
  }
  // excluded regions from the positions as read (the observed positions when
  // the lines carry no intensities)
  float lo = 1e30f, hi = -1e30f;
  for (int i = 1; i <= run.n_lines_read; ++i) {
    float p = run.line_position_given[i];
    if (!run.intensities_given) {
      float q = run.sinsq_all[std::min(i, run.n_lines_all)];
      p = 2.0f * std::asin(std::sqrt(std::min(1.0f, q))) * 57.2958f;
    }
    lo = std::min(lo, p);
    hi = std::max(hi, p);
  }
  float f = (hi - lo) / 10.0f;
  float r1 = lo - f > 0 ? lo - f : 0.1f;
  float r2 = hi + f >= 180 ? 179.9f : hi + f;

  std::string name = run.pcr_file_name;
  if (!open_new(u_pcr, name)) {
    write_text_line(u_console, open_error_line(name));
    fatal(1);
  }
  // The control file is read back by the refinement.
  brtl::units::mark_data_file(u_pcr);
  auto L = [&](const std::string& t) { brtl::units::write_line(u_pcr, t); };
  auto F = [&](const char* fm, std::initializer_list<brtl::fmt::Arg> a) {
    for (auto& l : brtl::fmt::format(fm, a)) L(l);
  };
  // Fields of values that come from the user's files and answers, in
  // F w.d when they fit and whole when they do not (the refinement reads
  // them in free format).
  auto fields = [](std::initializer_list<float> values, int w, int d) {
    std::string t;
    for (const float v : values) t += brtl::fmt::free_field(v, w, d);
    return t;
  };
  const Solution& so = solution;
  L("COMM MARLOW solution (Automatic generated PCR file)");
  L("!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut");
  if (so.bg_given)
    L(brtl::fmt::format_line("(I4)", {c.job}) + brtl::fmt::free_field_i(c.npr, 4) +
      brtl::fmt::format_line("(3I4,'   0   1   1   0',I4,'   1   0   0   0   0   0   0   0   1')",
                             {1, so.bg_count, 2, c.geom}));
  else
    L(brtl::fmt::format_line("(I4)", {c.job}) + brtl::fmt::free_field_i(c.npr, 4) +
      brtl::fmt::format_line("(3I4,'   0   1   1   0',I4,'    1   0   0   0   0   0   0   0   1')", {1, 0, 2, c.geom}));
  L("!");
  L("!Ipr Ppl Ioc Mat Pcr Ls1 Ls2 Ls3 Syo Prf Ins Rpa Sym Hkl Fou Sho Ana ");
  F("(17I4)", {0, 0, 1, 0, 1, 0, 0, 0, 0, 3, run.instrument_code, 0, 0, -2, 0, 0, 0});
  L("! >>> WARNING: Please check CTHM value  <<<");
  L("! lambda1 Lambda2    Ratio   Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz");
  L(fields({c.l1, c.l2}, 9, 6) + fields({c.ratio, 40.0f, c.wdt, c.cthm, 0.0f, c.asylim, 0.0f}, 8, 4));
  L("!");
  L("!NCY  Eps R_at R_an R_pr R_gl     Thmin      Step     Thmax       PSD    Sent0");
  if (s.preset == -1)
    L(brtl::fmt::format_line("(I4,5F5.2)", {10, 0.3f, 1.0f, 1.0f, 1.0f, 1.0f}) +
      fields({s.thmin, s.step, s.thmax}, 10, 4) + fields({s.detector}, 10, 2));
  else
    F("(I4,5F5.2)", {10, 0.3f, 1.0f, 1.0f, 1.0f, 1.0f});
  L("!");
  if (so.bg_given) {
    L("! >>> WARNING: Select manually background points to improve the quality of the background <<<");
    L("!  2Theta/TOF   Background");
    for (int i = 0; i < so.bg_count; ++i) L(fields({so.bg_pos[i], so.bg_int[i]}, 13, 3));
  }
  L("!");
  L("! >>> WARNING: Extend the angular range to the whole measured pattern <<<");
  L("! Excluded regions (LowT  HighT)");
  F("(2F12.2)", {0.0f, r1});
  F("(2F12.2)", {r2, 180.0f});
  L("!");
  F("(I4,10X,'!Number of refined parameters')", {0});
  L("!");
  L("!  Zero   Code   Sycos    Code   Sysin    Code  Lambda     Code");
  F("(F7.4,5(1X,F7.4))", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
  if (!so.bg_given) {
    L("!");
    L("! Background coefficients");
    L("   50.0");
    L("    0.0");
  }
  L("!");
  L(" phase 1:");
  L("!");
  L("!Nat Dis Mom Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth     ATZ   Nvk Npr More");
  L(brtl::fmt::format_line("(3I4,3F4.1,5I4,2X,F10.2,I4)", {0, 0, 0, 0.0f, 0.0f, 0.0f, 2, 0, 0, 0, 0, 0.0f, 0}) +
    brtl::fmt::free_field_i(c.npr, 4) + "   0");
  L("! >>> WARNING: The following space group corresponds to the Lau\xEB group     <<<");
  L("! >>> in the crystal system that has been found by MARLOW90.  Please check  <<<");
  L("! >>> carrefully possible extinctions and Bravais lattice to find the      <<<");
  L("! >>> correct space group.                                                 <<<");
  L(brtl::pad(so.laue_symbol, 32) + "          <--Space group symbol");
  L("!  Scale       Shape1      Bov     Str1     Str2     Str3    Strain-Model");
  F("(E12.5,2X,F5.2,'   0.0000   0.0000   0.0000   0.0000       0')", {c.scale, c.shape1});
  L("     0.00000    0.00     0.00     0.00     0.00     0.00");
  L("!      U       V       W         X         Y     GauSiz   LorSiz Size-Model");
  L(fields({c.u, c.v, c.w, c.x, c.y}, 8, 4) + "   0.00000   0.00000   0");
  L("   0.00    0.00    0.00      0.00      0.00      0.00      0.00");
  L("!     a          b         c        alpha      beta       gamma");
  F("(6F11.6)", {so.cell[0], so.cell[1], so.cell[2], so.cell[3], so.cell[4], so.cell[5]});
  F("(6F11.2)", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
  L("!  Pref1  Pref2   Asy1    Asy2    Asy3     Asy4");
  L(brtl::fmt::format_line("(4F8.5)", {1.0f, 0.0f, 0.0f, 0.0f}) + fields({c.asy3, c.asy4}, 8, 5));
  F("(6F8.2)", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
  return brtl::units::close(u_pcr) == brtl::units::io_ok;
}

// The dialogue of the EXPO file, and the file.  A typed space group or cell
// content that cannot go into the file is told, the file is not written and
// the settings keep what they held.
void write_expo_file() {
  Settings& s = settings;
  // A space group symbol and a cell content are words: a tab typed between
  // two stands for a blank ("F<TAB>d -3 m"), in the check and in the files.
  const auto words = [](std::string t) {
    std::replace(t.begin(), t.end(), '\t', ' ');
    return t;
  };
  prompt(" => Space group (<cr> = Laue group of the solution, n = other): ");
  std::string ans = words(read_answer());
  std::string a(brtl::trim(ans));
  std::string space_group, fault;
  if (!a.empty() && (a[0] == 'n' || a[0] == 'N')) {
    prompt(" => Space group: ");
    std::string g(brtl::trim(words(read_answer())));
    space_group = g.empty() ? "P 21 21 21" : g;
    fault = BRTL_IO_Formats::Space_Group_Fault(space_group);
  } else if (a.empty()) {
    space_group = solution.laue_symbol;
  } else {
    space_group = a;
    fault = BRTL_IO_Formats::Space_Group_Fault(space_group);
  }
  prompt(" => Cell content: ");
  std::string cc(brtl::trim(words(read_answer())));
  const std::string cell_content = cc.empty() ? "C4 O6 H9 N1" : cc;
  if (fault.empty()) fault = BRTL_IO_Formats::Cell_Content_Fault(cell_content);
  if (!fault.empty()) {
    write_text_line(u_console, " => WARNING: " + fault + ": no EXPO file is created");
    return;
  }
  s.expo_space_group = space_group;
  s.expo_cell_content = cell_content;
  if (brtl::trim(s.expo_structure).empty()) s.expo_structure = "struct";
  float wave = s.preset == -1 ? s.irf_wave[0] : run.wavelength;
  if (!open_new_or_tell(u_pcr, run.expo_file_name)) return;
  auto L = [&](const std::string& t) { brtl::units::write_line(u_pcr, t); };
  // The structure's name is free text from the settings (not judged).
  std::string st(brtl::trim(s.expo_structure));
  brtl::units::write_line_with_text(u_pcr, "%struct  ", st);
  brtl::units::write_line_with_text(u_pcr, "%job     ", st);
  L("%init");
  L("%data");
  L("   cont  " + std::string(brtl::trim(s.expo_cell_content)));
  // A wavelength of 100 A (the IRF's bound) fills F9.6: it is written whole
  // after a blank instead of asterisks.
  L("   wave  " + brtl::fmt::whole_field(wave, 9, 6));
  const auto& c = solution.cell;
  L("   cell  " + brtl::fmt::format_line("(6F11.6)", {c[0], c[1], c[2], c[3], c[4], c[5]}));
  L("   space " + std::string(brtl::trim(s.expo_space_group)));
  L("   ref2  expo.hkl");
  L("%continue");
  // Announced once in place (a full disk is the run's error, said at its end).
  if (brtl::units::close(u_pcr) != brtl::units::io_ok) return;
  write_text_line(u_console, " => " + run.expo_file_name + " file has been created (EXPO input file)");
}

bool cnd_has_solution() {
  for (int u : {u_out, u_input, u_cnd}) brtl::units::close(u);
  if (!exists(run.cnd_file_name) || !open_old(1, run.cnd_file_name)) return false;
  std::string line;
  bool f = find_keyword_line(1, "CYCLE RESULTS", line);
  brtl::units::close(1);
  return f;
}

}  // namespace

void locate_settings_file() {
  Settings& s = settings;
  s.file_name = "marlow90.ini";
  if (exists(s.file_name)) {
    read_settings_file();
    return;
  }
  auto f = suite_folder();
  s.file_name = f ? *f + "/marlow90.ini" : "marlow90.ini";
  if (exists(s.file_name)) {
    read_settings_file();
    return;
  }
  set_first_run_settings(s);
}

void set_first_run_settings(Settings& s) {
  s.create_pcr = true;
  s.create_cry = true;
  s.create_expo = false;
  s.pcr_choice_fixed = false;
  s.resolution_file_name.clear();
}

void write_settings_file() {
  Settings& s = settings;
  if (brtl::trim(s.file_name).empty()) return;
  // A settings file refused as an input (a FIFO, a device, a folder in its
  // place) is not written either (an open of a FIFO would wait for a
  // reader): said, and the run ends with status 1.
  if (const std::string why = brtl::units::input_refusal(s.file_name); !why.empty()) {
    write_text_line(u_console, " ! ERROR OPENING THE " + s.file_name + " FILE !");
    brtl::units::note_write_failure(s.file_name, why);
    return;
  }
  // A settings folder that cannot be written (a suite installed read-only
  // for a group) remembers nothing: said with the reason, the run's status
  // kept, as every result is in place by now.
  if (const std::string passed = brtl::sys::not_remembered(brtl::sys::to_path(s.file_name), "this run's set-up");
      !passed.empty()) {
    write_text_line(u_console, " => Warning: " + passed);
    return;
  }
  if (!open_new_or_tell(u_settings, s.file_name)) return;
  auto L = [&](const std::string& t) { brtl::units::write_line(u_settings, t); };
  L("! Setting file for MARLOW90 (Linux/Windows console)");
  L(" ");
  L("[ONDREL]");
  L(s.create_pcr ? "create_PCR_input_file=y" : "create_PCR_input_file=n");
  // The IRF file's name and the structure's name are free text.
  const auto T = [&](const char* key, std::string_view text) {
    brtl::units::write_line_with_text(u_settings, key, brtl::trim(text));
  };
  if (!brtl::trim(s.resolution_file_name).empty()) T("IRF_file=", s.resolution_file_name);
  L(" ");
  L("[CRYSFIRE]");
  L(s.create_cry ? "create_CRY_input_file=y" : "create_CRY_input_file=n");
  L("[EXPO]");
  if (s.create_expo) {
    L("create_expo_input_file=y");
    L("space_group=" + std::string(brtl::trim(s.expo_space_group)));
    T("structure=", s.expo_structure);
    L("cell_content=" + std::string(brtl::trim(s.expo_cell_content)));
  } else {
    L("create_expo_input_file=n");
    // The values the file gave, else the examples as comments.
    if (!brtl::trim(s.expo_space_group).empty()) L("space_group=" + std::string(brtl::trim(s.expo_space_group)));
    else L("!space_group=P 21 21 21");
    if (!brtl::trim(s.expo_structure).empty()) T("structure=", s.expo_structure);
    else L("!structure=struct");
    if (!brtl::trim(s.expo_cell_content).empty()) L("cell_content=" + std::string(brtl::trim(s.expo_cell_content)));
    else L("!cell_content=C4 H9 O6 N1");
  }
  brtl::units::close(u_settings);
}

void read_resolution_file() {
  Settings& s = settings;
  s.irf_success = false;
  if (brtl::trim(s.resolution_file_name).empty()) return;
  if (!open_old(u_irf, s.resolution_file_name)) {
    // A name that stands there but is no file to read is told as what it is.
    const std::string why = brtl::units::input_refusal(brtl::trim(s.resolution_file_name));
    write_text_line(u_console, " Error opening file: " + std::string(brtl::trim(s.resolution_file_name)) +
                                   (why.empty() ? "" : " (" + why + ")"));
    return;
  }
  std::string rec;
  brtl::units::read_line(u_irf, rec);
  int line = 1;
  // A value that is not finite goes into no PCR file: the file and line are told.
  const auto finite = [&](std::initializer_list<float> v) {
    if (!brtl::bounds::all_finite(v)) stop_on_file_error(s.resolution_file_name, line);
  };
  const auto tell_why = [&](const std::string& why) {
    write_text_line(u_console, " => " + brtl::bounds::at_line(brtl::trim(s.resolution_file_name), line) + ": " + why);
  };
  // So does a word that is no number among a line's numbers ("WAVE
  // 1.54abc ..."), or a number with a character pasted into it ("WAVE<no-
  // break space>1.594 ..."): the line was passed over and its defaults
  // kept.  (A line that begins with a word is passed over as before.)
  // A number written with a decimal comma where one is taken ("CTHM 0,79")
  // is refused with its reason, and numbers past those a keyword takes are
  // said (they were left without a word).
  const auto numbers = [&](std::string_view key, std::string_view text, std::initializer_list<brtl::fmt::In> items,
                           bool tell_extra = true) {
    const std::string_view values = text.substr(0, text.find('!'));
    const brtl::bounds::KeywordNumbers commas = brtl::bounds::keyword_commas(
        brtl::trim(s.resolution_file_name), line, key, values, static_cast<int>(items.size()));
    if (commas.refused) {
      write_text_line(u_console, " => " + commas.told);
      stop_on_file_error(s.resolution_file_name, line);
    }
    const int rc = brtl::fmt::read_list(text, items);
    if (rc == 0 && tell_extra && !commas.told.empty()) write_text_line(u_console, " => WARNING: " + commas.told);
    if (brtl::fmt::read_refused(rc)) {
      const std::string pasted = brtl::bounds::pasted_in_number(text);
      if (!pasted.empty()) tell_why(pasted);
      if (!pasted.empty() || brtl::begins_like_number(text)) stop_on_file_error(s.resolution_file_name, line);
    }
    return rc;
  };
  while (brtl::units::read_line(u_irf, rec) == 0) {
    ++line;
    // Keywords, words and numbers: a tab stands for a blank ("GEOM<TAB>psd").
    std::replace(rec.begin(), rec.end(), '\t', ' ');
    std::string t = brtl::adjustl(rec);
    if (brtl::trim(t).empty() || t[0] == '!' || t[0] == '#') continue;
    std::string key = t.substr(0, 4), rest = t.size() > 4 ? t.substr(4) : "";
    if (key == "JOBT") {
      // the radiation word is the first word after the keyword
      std::string w(brtl::trim(rest));
      if (w.empty()) { write_text_line(u_console, " !! JOBT item not defined !!"); continue; }
      if (w.rfind("neu", 0) == 0 || w.rfind("NEU", 0) == 0) s.irf_neutron = true;
      else if (w.rfind("xr", 0) == 0 || w.rfind("XR", 0) == 0) s.irf_neutron = false;
    } else if (key == "THRG") {
      float a = 0, b = 0, c = 0;
      if (numbers("THRG", rest, {a, b, c}) == 0) {
        finite({a, b, c});
        // a range of the diffraction angle, in degrees, and its step; the
        // range may begin or lie on the negative side of the beam, where a
        // detector also records a pattern
        if (!brtl::bounds::within(a, -180.0, 180.0) || !brtl::bounds::within(c, -180.0, 180.0) ||
            !brtl::bounds::within(b, 0.0, 180.0))
          stop_on_file_error(s.resolution_file_name, line);
        s.thmin = a; s.step = b; s.thmax = c;
      }
    } else if (key == "CTHM") {
      float a = 0;
      if (numbers("CTHM", rest, {a}) == 0) { finite({a}); s.cthm = a; }
    } else if (key.rfind("RKK", 0) == 0) {
      float a = 0;
      if (numbers(brtl::trim(key), rest, {a}) == 0) { finite({a}); s.rkk = a; }
    } else if (key == "GEOM") {
      std::string w(brtl::trim(rest));
      std::string l = brtl::lower(w.substr(0, 4));
      // The geometry's number: one that is a word ("psd 0.5abc") is
      // refused as any number of the file (it was 0).
      const auto after = [&](const char* word) {
        bool refused = false;
        std::string why;
        const float v = number_after(w, word, refused, why);
        if (!why.empty()) tell_why(why);
        if (refused) stop_on_file_error(s.resolution_file_name, line);
        finite({v});
        return v;
      };
      if (l.rfind("garb", 0) == 0 || l.rfind("deby", 0) == 0) s.geom = 0;
      else if (l.rfind("sync", 0) == 0) { s.geom = 3; s.rkk = after("sync"); }
      else if (l.rfind("psd", 0) == 0) { s.geom = 1; s.detector = after("psd"); }
      else if (l.rfind("trmb", 0) == 0) s.geom = 2;
      else if (l.rfind("trmf", 0) == 0) { s.geom = 4; s.detector = after("trmf"); }
    } else if (key == "PROF") {
      int n = 0;
      float a = 0, b = 0, c = 0;
      if (numbers("PROF", rest, {n}, false) == 0) {
        s.npr = n;
        if (n != 7 && numbers("PROF", rest, {n, a, b, c}) == 0) { finite({a, b, c}); s.prof = {a, b, c}; }
      }
    } else if (key == "ASYM") {
      float a = 0, b = 0, c = 0;
      if (numbers("ASYM", rest, {a, b, c}) == 0) { finite({a, b, c}); s.asym = {a, b, c}; }
    } else if (key == "WAVE") {
      float a = 0, b = 0, c = 0;
      if (numbers("WAVE", rest, {a, b, c}) == 0) {
        finite({a, b, c});
        if (!brtl::bounds::wave_line_ok(a, b, c)) stop_on_file_error(s.resolution_file_name, line);
        s.irf_wave = {a, b, c};
      }
    } else {
      std::array<float, 6> r{};
      if (numbers("The resolution line", t, {r[0], r[1], r[2], r[3], r[4], r[5]}) == 0) {
        finite({r[0], r[1], r[2], r[3], r[4], r[5]});
        s.res = r;
      }
      if (s.npr == 5 || s.npr == 12) s.res[3] = s.prof[1];
      if (s.npr == 6) { s.res[3] = s.prof[1]; s.res[4] = s.prof[2]; }
      s.irf_success = true;
      break;
    }
  }
  brtl::units::close(u_irf);
}

void read_refined_solution() {
  Solution& so = solution;
  so.found = false;
  for (int u : {u_out, u_input, u_cnd}) brtl::units::close(u);
  if (!exists(run.cnd_file_name) || !open_old(1, run.cnd_file_name)) return;
  // whole file in memory; the walk back to the system header reads it backwards
  std::vector<std::string> lines;
  std::string rec;
  while (brtl::units::read_line(1, rec) == 0) lines.push_back(rec);
  brtl::units::close(1);
  std::size_t at = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].empty() && (lines[i][0] == '!' || lines[i][0] == '#')) continue;
    if (brtl::lower(lines[i]).find("cycle results") != std::string::npos) { at = i; break; }
  }
  if (at == lines.size() || at + 10 >= lines.size()) return;
  float v[6];
  for (int j = 0; j < 3; ++j) {
    std::string l = brtl::pad(lines[at + 8 + std::size_t(j)], 80);
    float sd = 0;
    if (brtl::fmt::read(l, "(6X,2F10.0,11X,2F10.0)", {v[j], sd, v[j + 3], sd}) != 0) return;
  }
  so.cell = {v[0], v[1], v[2], v[3], v[4], v[5]};
  so.system_word.clear();
  for (std::size_t i = at + 9; i-- > 0;) {
    const std::string& l = lines[i];
    if (l.size() >= 4 && l.substr(1, 3) == "** ") {
      std::size_t t = l.find("TEST");
      so.system_word = t == std::string::npos ? "" : std::string(brtl::trim(l.substr(4, t - 4)));
      break;
    }
  }
  so.found = true;
}

void laue_symbol_of_system() {
  static const char* table[6][2] = {{"CUBIC", "P m 3 m"}, {"TETRAGONAL", "P 4/m m m"}, {"HEXAGONAL", "P 6/m m m"},
                                    {"ORTHORHOMBIC", "P m m m"}, {"MONOCLINIC", "P 2/m"}, {"TRICLINIC", "P -1"}};
  for (auto& t : table)
    if (solution.system_word.rfind(t[0], 0) == 0) {
      solution.laue_symbol = t[1];
      return;
    }
}

void read_background_points() {
  Solution& so = solution;
  so.bg_count = run.n_lines_read;
  so.bg_given = run.intensities_given;
  // the background file: the input name up to the last "." of its file part
  std::string in(brtl::trim(run.input_file_name));
  const std::size_t dot = brtl::sys::extension_point(in);
  // Without a "." in the file name there is no background file; the points
  // are then the lines' own, as when the file does not exist.
  std::string name;
  if (dot != std::string::npos) name = in.substr(0, dot) + "_background.xy";
  if (exists(name)) {
    if (!open_old(u_bg, name)) stop_on_file_error(name, 0);
    so.bg_pos.clear();
    so.bg_int.clear();
    std::string rec;
    int count = 0, st = 0;
    bool warned = false;
    while ((st = brtl::units::read_line(u_bg, rec)) == 0) {
      ++count;
      std::string t = brtl::adjustl(rec);
      if (t.empty() || t[0] == '!' || t[0] == '#') continue;
      float x = 0, y = 0;
      if (brtl::fmt::read_list(t, {x, y}) != 0 || !brtl::bounds::all_finite({x, y})) {
        // Told with its place and why (a character pasted into a number,
        // a no-break space or a degree sign, is named).
        std::string why = brtl::bounds::pasted_in_number(t);
        if (why.empty()) why = "no finite position and intensity";
        write_text_line(u_console, " => WARNING: " + brtl::bounds::at_line(name, count) + ": " + why +
                                       ": the point is ignored");
        continue;
      }
      if (int(so.bg_pos.size()) >= max_background) {
        if (!warned)
          write_text_line(u_console, " => WARNING: only the first 2000 background points of " + name + " are used");
        warned = true;
        break;
      }
      so.bg_pos.push_back(x);
      so.bg_int.push_back(y);
    }
    if (st > 0) stop_on_file_error(name, count + 1);  // the line that could not be read
    brtl::units::close(u_bg);
    so.bg_count = int(so.bg_pos.size());
    so.bg_given = so.bg_count >= 1;
    return;
  }
  so.bg_pos.assign(std::size_t(so.bg_count), 0);
  so.bg_int.assign(std::size_t(so.bg_count), 0);
  for (int i = 0; i < so.bg_count; ++i) {
    so.bg_pos[std::size_t(i)] = run.line_position_given[i + 1];
    so.bg_int[std::size_t(i)] = run.line_intensity[i + 1];
  }
}

void create_pcr_and_expo_files() {
  Settings& s = settings;
  if (!s.pcr_choice_fixed && cnd_has_solution()) {
    prompt(" => Create PCR input files for Ondrel? (y/n): ");
    std::string a = read_answer();
    char c = a.empty() ? ' ' : a[0];
    s.create_pcr = !(c == 'n' || c == 'N');
  }
  if (!s.create_pcr) return;
  if (!brtl::trim(s.resolution_file_name).empty()) {
    // The file the settings name cannot be read this run: no control file
    // is made from it, and the run ends with status 1.
    if (const std::string why = brtl::units::input_refusal(brtl::trim(s.resolution_file_name)); !why.empty()) {
      brtl::units::note_input_fault(why);
      write_text_line(u_console, " ! " + why + ": it is not read, no PCR file is created !");
      return;
    }
    s.preset = -1;
    read_resolution_file();
    // a resolution file without its resolution line gives no control file;
    // the settings file keeps naming it, so every run says so
    if (!s.irf_success) {
      write_text_line(u_console, " => WARNING: the IRF file " + std::string(brtl::trim(s.resolution_file_name)) +
                                     " named in " + std::string(brtl::trim(s.file_name)) +
                                     " has no resolution line: no PCR file is created");
      return;
    }
    s.neutron = s.irf_neutron;
  } else {
    instrument_menu();
    // An answer that names no instrument (no number of 1 to 9, U, V, W
    // that cannot be read, an IRF file without its resolution line) ends
    // the export, and says so.
    if (s.preset == 0) {
      write_text_line(u_console, " => WARNING: no instrument was chosen: no PCR file is created");
      return;
    }
  }
  read_background_points();
  read_refined_solution();
  if (!solution.found) return;
  laue_symbol_of_system();
  if (write_pcr_file()) write_text_line(u_console, " => " + run.pcr_file_name + " file has been created");
  if (s.create_expo) write_expo_file();
}

void write_cry_and_cell_summary() {
  Settings& s = settings;
  if (!s.create_cry) {
    // Off by the settings file (its line says n, or it has none): said, so
    // that the files left out are not taken for lost.
    write_text_line(u_console,
                    " => No Crysfire files: create_CRY_input_file is off in " + std::string(brtl::trim(s.file_name)));
    return;
  }
  read_refined_solution();
  if (!solution.found) {
    write_text_line(u_console, " => No solution has been found !");
    return;
  }
  laue_symbol_of_system();
  if (!open_new_or_tell(u_pcr, run.cry_file_name)) return;
  std::string word = solution.system_word.substr(0, std::min<std::size_t>(4, solution.system_word.size()));
  std::string laue;
  for (char c : solution.laue_symbol) if (c != ' ') laue += c;
  brtl::units::write_line(u_pcr, "Marlow solution (Automatic generated CRY file)");
  brtl::units::write_line(u_pcr, word);
  brtl::units::write_line(u_pcr, laue);
  const auto& c = solution.cell;
  brtl::units::write_line(u_pcr, brtl::fmt::format_line("(6F10.4)", {c[0], c[1], c[2], c[3], c[4], c[5]}));
  if (brtl::units::close(u_pcr) == brtl::units::io_ok)
    write_text_line(u_console, " => " + run.cry_file_name + " file has been created");

  // cell summary: one line per solution block of the listing
  std::string cname = brtl::sys::name_stem(run.out_file_name) + "_marlow_cell.sum";
  // The cell summary is a Crysfire summary file, read by that program: a
  // data file.
  if (!open_new_or_tell(u_cell, cname)) return;
  if (!exists(run.out_file_name) || !open_old(1, run.out_file_name)) {
    brtl::units::close(u_cell);
    return;
  }
  std::vector<std::string> lines;
  std::string rec;
  while (brtl::units::read_line(1, rec) == 0) lines.push_back(rec);
  brtl::units::close(1);
  std::time_t now = std::time(nullptr);
  char date[16], tim[16];
  std::strftime(date, sizeof date, "%d/%m/%y", std::localtime(&now));
  std::strftime(tim, sizeof tim, "%H:%M:%S", std::localtime(&now));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find("TOTAL NUMBER OF LINES =") == std::string::npos) continue;
    if (i + 4 >= lines.size()) break;
    int n = 0;
    std::string t = lines[i].substr(lines[i].find('=') + 1);
    if (brtl::fmt::read_list(t, {n}) != 0) break;
    float cell[6], vol = 0, fv = 0;
    bool bad = false;
    for (int j = 0; j < 3; ++j) {
      std::string l = brtl::pad(lines[i + 1 + std::size_t(j)], 60);
      if (brtl::fmt::read(l.substr(6, 10), "(F10.0)", {cell[j]}) != 0 ||
          brtl::fmt::read(l.substr(37, 10), "(F10.0)", {cell[j + 3]}) != 0)
        bad = true;
    }
    const std::string& vl = lines[i + 4];
    std::size_t e = vl.find('='), a = vl.find('A', e == std::string::npos ? 0 : e);
    if (bad || e == std::string::npos || a == std::string::npos ||
        brtl::fmt::read_list(vl.substr(e + 1, a - e - 1), {vol}) != 0)
      break;
    std::size_t j = i + 5;
    while (j < lines.size() && lines[j].find("NUMBER OF CALC. LINES =") == std::string::npos) ++j;
    if (j + 2 >= lines.size()) break;
    const std::string& fl = lines[j + 2];
    std::size_t fe = fl.find('='), fp = fl.find('(');
    if (fe == std::string::npos || fp == std::string::npos || fp < fe ||
        brtl::fmt::read_list(fl.substr(fe + 1, fp - fe - 1), {fv}) != 0)
      break;
    brtl::units::write_line(u_cell, crysfire_summary_line(n, fv, vol, "LinMARLOW90", date, tim, cell));
    i = j + 2;
  }
  // Put in place before it is said to be, and before the settings file is
  // written (whose failure must not cost the summary).
  if (brtl::units::close(u_cell) == brtl::units::io_ok)
    write_text_line(u_console, " => " + cname + " file has been created");
}

}  // namespace marlow
