// The export of the solutions: the PCR question, the instrument and
// resolution choice, the IRF reader, the background points, and the PCR and
// EXPO files written for every solution of the condensed results file.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "BRTL_IO_Formats_settings.h"
#include "BRTL_String_Utilities_files.h"
#include "brtl_bounds.h"
#include "brtl_keyword_commas.h"
#include "brtl_env.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "pelkin.h"

namespace pelkin {

namespace units = brtl::units;
namespace fmt = brtl::fmt;

namespace {

struct Irf {
  int job = 0, geom = 0, npr = 0;
  float lambda1 = 0, lambda2 = 0, ratio = 0, thmin = 0, step = 0, thmax = 0, cthm = 0, psd = 0;
  float prof1 = 0, prof2 = 0, prof3 = 0, asym1 = 0, asym2 = 0, asym3 = 0;
  float u = 0, v = 0, w = 0, x = 0, y = 0, z = 0;
  bool ok = false;
};

struct ExportState {
  Irf irf;
  float user_u = 0, user_v = 0, user_w = 0;
  std::vector<float> bkg_pos, bkg_int;
  int n_bkg = 0;
  bool bkg_given = false;
};

// One answer typed on the console (empty at the end of the input).
std::string answer(std::string_view prompt, bool line_end = false) {
  if (line_end) units::write_line(units::stdout_unit, prompt);
  else units::write_text(units::stdout_unit, prompt);
  units::flush(units::stdout_unit);
  std::string line;
  // Read as every text file is: a NUL byte or UTF-16 text ends the run
  // with status 1.
  const int st = units::read_line(units::stdin_unit, line);
  if (st == units::io_not_text) end_program(1);  // the fault is told at the end
  if (st != units::io_ok) line.clear();
  if (line.size() > 256) line.resize(256);
  return line;
}

// True when every value is read; `bad` (when given) tells a word that is no
// number among them ("1.54abc").
template <class... T>
bool read_values_telling(bool* bad, const std::string& text, T&... v) {
  int got = 0;
  const int st = fmt::read_list(text, {fmt::In(v)...}, &got);
  if (bad) *bad = fmt::read_refused(st);
  return st == fmt::read_ok && got == static_cast<int>(sizeof...(T));
}

template <class... T>
bool read_values(const std::string& text, T&... v) {
  return read_values_telling(nullptr, text, v...);
}

// An answer holding more numbers than its question takes is no answer
// ("3 1" chose option 3, "0.1 -0.2 0.3 4" took U, V, W without a word):
// true, with a line that says what is left.
bool extra_answer(const std::string& text, int takes) {
  const std::string rest = brtl::bounds::numbers_after(text, takes);
  if (rest.empty()) return false;
  write_line(" => The answer takes " + std::to_string(takes) + (takes == 1 ? " number" : " numbers") +
             ": it is no answer with " + rest + " after them");
  return true;
}

void read_irf_parameters(Irf& irf, const std::string& name) {
  irf.ok = false;
  const int lun = open_file(rtrim(name), units::Status::Old, units::Action::Read);
  if (lun == 0) file_error_stop(rtrim(name), 0);
  std::string line;
  int line_no = 1;
  // A value that is not finite goes into no PCR file: the file and line are told.
  const auto finite = [&](auto... v) {
    if (!brtl::bounds::all_finite(v...)) file_error_stop(rtrim(name), line_no, &line);
  };
  // So is a word that is no number among a line's numbers ("WAVE 1.54abc
  // ..."): the line was passed over and its defaults kept.  (A line that
  // begins with a word is passed over as before.)  A number but for a
  // character pasted into it ("GEOM psd<no-break space>0.5", "-0.2" with a
  // minus sign U+2212) is no word: it left the PSD value 0 in the PCR file.
  // A number written with a decimal comma where one is taken ("CTHM 0,79")
  // is refused with its reason, and numbers past those a keyword takes are
  // said (they were left without a word).
  const auto values = [&](std::string_view key, const std::string& text, auto&... v) {
    const brtl::bounds::KeywordNumbers commas = brtl::bounds::keyword_commas(
        rtrim(name), line_no, key, std::string_view(text).substr(0, text.find('!')), static_cast<int>(sizeof...(v)));
    if (commas.refused) {
      write_line(" => " + commas.told);
      file_error_stop(rtrim(name), line_no, &line);
    }
    bool bad = false;
    const bool ok = read_values_telling(&bad, text, v...);
    if (ok && !commas.told.empty()) write_line(" => WARNING: " + commas.told);
    if (bad) {
      const std::string pasted = brtl::bounds::pasted_in_number(text);
      if (!pasted.empty()) write_line(" => " + brtl::bounds::at_line(rtrim(name), line_no) + ": " + pasted);
      if (!pasted.empty() || brtl::begins_like_number(text)) file_error_stop(rtrim(name), line_no, &line);
    }
    return ok;
  };
  if (units::read_line(lun, line) == units::io_ok) {
    while (units::read_line(lun, line) == units::io_ok) {
      ++line_no;
      if (line.size() > 256) line.resize(256);
      // Keywords, words and numbers: a tab stands for a blank ("GEOM<TAB>psd").
      std::replace(line.begin(), line.end(), '\t', ' ');
      line = ltrim(line);
      if (line.empty() || line[0] == '!' || line[0] == '#') continue;
      const std::string key = line.substr(0, 4);
      const std::string rest = line.size() > 4 ? line.substr(4) : std::string();
      if (key == "JOBT") {
        const std::string word = rest.substr(0, std::min<std::size_t>(32, rest.size()));
        if (word.compare(0, 3, "neu") == 0 || word.compare(0, 3, "NEU") == 0) irf.job = 1;
        else if (word.compare(0, 2, "xr") == 0 || word.compare(0, 2, "XR") == 0) irf.job = 0;
      } else if (key == "THRG") {
        float a, b, c;
        if (values("THRG", rest, a, b, c)) finite(a, b, c), irf.thmin = a, irf.step = b, irf.thmax = c;
      } else if (key == "CTHM") {
        float a;
        if (values("CTHM", rest, a)) finite(a), irf.cthm = a;
      } else if (key.compare(0, 3, "RKK") == 0) {
        // A key the PCR file does not take.
      } else if (key == "GEOM") {
        const std::string word = ltrim(rest).substr(0, ltrim(rest).find(' '));
        auto value_after = [&](const char* lo, const char* up, float& v) {
          std::size_t p = line.find(lo);
          std::size_t n = std::string_view(lo).size();
          if (p == std::string::npos) p = line.find(up);
          float x = 0;
          if (p != std::string::npos && values(up, line.substr(p + n), x)) finite(x), v = x;
        };
        auto starts = [&](const char* lo, const char* up) {
          return word.compare(0, std::string_view(lo).size(), lo) == 0 ||
                 word.compare(0, std::string_view(up).size(), up) == 0;
        };
        float unused = 0;
        if (starts("brag", "BRAG") || starts("deby", "DEBY")) irf.geom = 0;
        else if (starts("sync", "SYNC")) irf.geom = 3, value_after("sync", "SYNC", unused);
        else if (starts("psd", "PSD")) irf.geom = 1, value_after("psd", "PSD", irf.psd);
        else if (starts("trmb", "TRMB")) irf.geom = 2;
        else if (starts("trmf", "TRMF")) irf.geom = 4, value_after("trmf", "TRMF", irf.psd);
      } else if (key == "PROF") {
        int n;
        float a, b, c;
        if (values("PROF", rest, n, a, b, c)) {
          finite(a, b, c);
          // a profile function's number (its field in the PCR file has four places)
          if (n < 0 || n > 99) file_error_stop(rtrim(name), line_no, &line);
          irf.npr = n;
          if (n != 7) irf.prof1 = a, irf.prof2 = b, irf.prof3 = c;
        }
      } else if (key == "ASYM") {
        float a, b, c;
        if (values("ASYM", rest, a, b, c)) finite(a, b, c), irf.asym1 = a, irf.asym2 = b, irf.asym3 = c;
      } else if (key == "WAVE") {
        float a, b, c;
        if (values("WAVE", rest, a, b, c)) {
          // the wavelengths and their ratio as every pattern header takes them
          if (!brtl::bounds::wave_line_ok(a, b, c)) file_error_stop(rtrim(name), line_no, &line);
          irf.lambda1 = a, irf.lambda2 = b, irf.ratio = c;
        }
      } else {
        float u, v, w, x, y, z;
        if (values("The resolution line", line, u, v, w, x, y, z))
          finite(u, v, w, x, y, z), irf.u = u, irf.v = v, irf.w = w, irf.x = x, irf.y = y, irf.z = z;
        if (irf.npr == 5 || irf.npr == 12) irf.x = irf.prof2;
        if (irf.npr == 6) irf.x = irf.prof2, irf.y = irf.prof3;
        irf.ok = true;
        break;
      }
    }
  }
  units::close(lun);
}

bool ask_resolution_uvw(ExportState& e) {
  const std::string vireo = rtrim(brtl::env::get("VIREO").value_or(""));
  if (!vireo.empty()) {
    std::string folder = vireo;
    if (folder.back() == '\\' || folder.back() == '/') folder.pop_back();
    const std::string set = (brtl::sys::to_path(folder) / "vireo.set").string();
    const int lun = units::file_exists(set) ? open_file(set, units::Status::Old, units::Action::Read) : 0;
    if (lun != 0) {
      std::string line;
      bool ok = false;
      if (find_keyword(lun, "MY RESOLUTION PARAMETERS (U,V,W", line)) {
        while (units::read_line(lun, line) == units::io_ok) {
          if (!line.empty() && line[0] == '!') continue;
          float u, v, w;
          if (read_values(line, u, v, w) && brtl::bounds::all_finite(u, v, w)) {
            e.user_u = u, e.user_v = v, e.user_w = w;
            ok = true;
          }
          break;
        }
      }
      units::close(lun);
      if (ok) return true;
    }
  }
  std::string a = answer(" => Enter U,V,W instrumental resolution parameters: ", true);
  // The answer is read in 16 characters: one running past them may cut a
  // value ("0.0100,-0.0200,0.0300" gave a W of 0), so it is no answer.
  if (a.size() > 16) {
    if (const std::string rest = rtrim(a.substr(16)); !rest.empty()) {
      write_line(" => The answer is read in 16 characters: it is no answer with " + rest + " past them");
      return false;
    }
    a.resize(16);
  }
  if (ltrim(a).empty()) {
    e.user_u = 0, e.user_v = 0, e.user_w = 0.02f;
    return true;
  }
  float u, v, w;
  if (!read_values(a, u, v, w) || !brtl::bounds::all_finite(u, v, w) || extra_answer(a, 3)) return false;
  e.user_u = u, e.user_v = v, e.user_w = w;
  return true;
}

// The instrument code (0: no choice) and the neutron flag.
int choose_instrument(ExportState& e, bool& neutron) {
  static const char* const texts[] = {"  Conventionnal powder diffractometer", "  Synchrotron radiation",
                                      "  my X-Ray diffractometer",            "  Petrel (KTB) l=2.343A",
                                      "  Gannet (KTB) l=2.42A",               "  Tawny (KTB) l=1.225A",
                                      "  Osprey (QNL) l=1.59A",               "  my neutron diffractometer",
                                      "  Read IRF file"};
  write_line(" => Select the option among those below (give a number < 10, <cr>=1 ):");
  for (int k = 0; k < 9; ++k) write_line(fmt::format_line("(9x,i2,a)", {k + 1, texts[k]}));
  const std::string a = answer(" => Option:", true);
  int option = 1;
  if (!ltrim(a).empty() && (!read_values(a, option) || extra_answer(a, 1))) return 0;
  neutron = option >= 4 && option <= 8;
  switch (option) {
    case 1: return 1;
    case 2: return 2;
    case 3: return ask_resolution_uvw(e) ? 3 : 0;
    case 4: return 1;
    case 5: return 2;
    case 6: return 3;
    case 7: return 4;
    case 8: return ask_resolution_uvw(e) ? 5 : 0;
    case 9: {
      Settings& s = run_state().settings;
      s.irf_file = answer(" => Enter the name of the IRF file: ");
      read_irf_parameters(e.irf, s.irf_file);
      return e.irf.ok ? -1 : 0;
    }
    default: return 0;
  }
}

void load_background_points(ExportState& e, const std::string& base) {
  const Job& j = run_state().job;
  const std::string name = rtrim(base) + "_background.xy";
  if (units::file_exists(name)) {
    const int lun = open_file(name, units::Status::Old, units::Action::Read);
    if (lun == 0) file_error_stop(name, 0);
    std::vector<float> pos, inten;
    std::string line;
    int line_no = 0;
    while (units::read_line(lun, line) == units::io_ok) {
      ++line_no;
      line = ltrim(line);
      if (line.empty() || line[0] == '!' || line[0] == '#') continue;
      float x, y;
      if (!read_values(line, x, y) || !brtl::bounds::all_finite(x, y)) file_error_stop(name, line_no, &line);
      // The point arrays of the refinement program's file hold 500 points.
      if (pos.size() < 500) {
        pos.push_back(x);
        inten.push_back(y);
      }
    }
    units::close(lun);
    if (!pos.empty()) {
      e.bkg_pos = pos;
      e.bkg_int = inten;
      e.n_bkg = static_cast<int>(pos.size());
      e.bkg_given = true;
    }
    return;
  }
  e.bkg_pos.assign(j.pos_input.begin() + 1, j.pos_input.begin() + 1 + j.n_lines_read);
  e.bkg_int.assign(j.sup_col2.begin() + 1, j.sup_col2.begin() + 1 + j.n_lines_read);
  e.n_bkg = j.n_lines_read;
  e.bkg_given = true;
}

struct Solution {
  float cell[6] = {};
  std::string word;
  float zero = 0;
  std::string space_group;
};

// True when the file is in place whole (then announced by the caller).
bool write_pcr_file(const std::string& name, bool neutron, int code, const Solution& sol, const ExportState& e,
                    int instrm) {
  const Job& j = run_state().job;
  // The name check looks at the file part only, so a folder with a dot is no fault.
  std::string file, folder;
  split_path(name, file, folder);
  // The digit of the solution is the one before the extension (the last
  // full stop): "NaCl_2.5GPa_1.pcr".
  const std::size_t dot = brtl::sys::extension_point(file);
  if (dot == std::string::npos || dot == 0 || !(std::isdigit(static_cast<unsigned char>(file[dot - 1])) ||
                                                file[dot - 1] == ' '))
    file_error_stop(name, 0);
  int job = 0, npr = 5, ilo = 0;
  float scale = 0.0001f, shape1 = 0.25f, wdt = 7.0f, cthm = 0, u = 0, v = 0, w = 0, x = 0, y = 0;
  float l1 = j.wave1, l2 = j.wave2, ratio = j.wave_ratio, asy3 = 0, asy4 = 0, asylim = 30;
  if (code == -1) {
    const Irf& r = e.irf;
    job = r.job, npr = r.npr, ilo = r.geom;
    scale = job == 1 ? 1.0f : 0.0001f;
    shape1 = r.prof1;
    wdt = npr == 0 ? 3.0f : npr == 5 ? 8.0f : npr == 7 ? 10.0f : 7.0f;
    cthm = r.cthm, u = r.u, v = r.v, w = r.w, x = r.x, y = r.y;
    l1 = r.lambda1, l2 = r.lambda2, ratio = r.ratio, asy3 = r.asym1, asy4 = r.asym2, asylim = r.asym3;
  } else if (neutron) {
    static const float uvw[4][3] = {{0.113f, -0.208f, 0.223f}, {0.81f, -0.28f, 0.08f}, {0.306f, -0.468f, 0.236f},
                                    {0.086f, -0.229f, 0.254f}};
    job = 1, npr = 0, scale = 1.0f, shape1 = 0, wdt = 3.0f;
    if (code >= 1 && code <= 4) u = uvw[code - 1][0], v = uvw[code - 1][1], w = uvw[code - 1][2];
    else u = e.user_u, v = e.user_v, w = e.user_w;
  } else {
    cthm = code != 2 && std::fabs(j.wave1 - j.wave2) < 0.0001f ? 0.79f : 0.0f;
    if (code == 1) u = 0.008f, v = -0.008f, w = 0.009f;
    else if (code == 2) u = 0, v = 0, w = 0.002f;
    else u = e.user_u, v = e.user_v, w = e.user_w;
  }
  float tmin = 0, tmax = 0;
  for (int i = 1; i <= j.n_lines_read; ++i) {
    if (i == 1 || j.pos_input[i] < tmin) tmin = j.pos_input[i];
    if (i == 1 || j.pos_input[i] > tmax) tmax = j.pos_input[i];
  }
  const float delta = (tmax - tmin) / 10.0f;
  float eh1 = tmin - delta;
  if (!(eh1 > 0)) eh1 = 0.1f;
  float el2 = tmax + delta;
  if (el2 >= 180) el2 = 179.9f;
  std::vector<std::string> L;
  auto f = [&](std::string_view format, const std::vector<fmt::Arg>& args) {
    for (auto& rec : fmt::format(format, args)) L.push_back(rec);
  };
  // Fields of values that come from the user's files and answers, in
  // f w.d when they fit and whole when they do not (the refinement reads
  // them in free format).
  auto fields = [](std::initializer_list<float> values, int w, int d) {
    std::string s;
    for (const float v : values) s += fmt::free_field(v, w, d);
    return s;
  };
  L.push_back("COMM WPELKIN04 solution (Automatic generated PCR file)");
  L.push_back("!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut");
  f("(5i4,a,i4,a)", {job, npr, 1, e.bkg_given ? e.n_bkg : 0, 2, "   0   1   1   0", ilo,
                     e.bkg_given ? "   1   0   0   0   0   0   0   0   1" : "    1   0   0   0   0   0   0   0   1"});
  L.push_back("!");
  L.push_back("!Ipr Ppl Ioc Mat Pcr Ls1 Ls2 Ls3 Syo Prf Ins Rpa Sym Hkl Fou Sho Ana ");
  f("(17i4)", {0, 0, 1, 0, 1, 0, 0, 0, 0, 3, instrm, 0, 0, -2, 0, 0, 0});
  L.push_back("! >>> WARNING: Please check CTHM value  <<<");
  L.push_back("! lambda1 Lambda2    Ratio   Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz");
  L.push_back(fields({l1, l2}, 9, 6) + fields({ratio, 40.0f, wdt, cthm, 0.0f, asylim, 0.0f}, 8, 4));
  L.push_back("!");
  L.push_back("!NCY  Eps R_at R_an R_pr R_gl     Thmin      Step     Thmax       PSD    Sent0");
  if (code == -1)
    L.push_back(fmt::format_line("(i4,5f5.2)", {10, 0.3f, 1.0f, 1.0f, 1.0f, 1.0f}) +
                fields({e.irf.thmin, e.irf.step, e.irf.thmax}, 10, 4) + fields({e.irf.psd}, 10, 2));
  else
    f("(i4,5f5.2)", {10, 0.3f, 1.0f, 1.0f, 1.0f, 1.0f});
  L.push_back("!");
  if (e.bkg_given) {
    L.push_back("! >>> WARNING: Select manually background points to improve the quality of the background <<<");
    L.push_back("!  2Theta/TOF   Background");
    for (int i = 0; i < e.n_bkg; ++i) L.push_back(fields({e.bkg_pos[i], e.bkg_int[i]}, 13, 3));
  }
  L.push_back("!");
  L.push_back("! >>> WARNING: Extend the angular range to the whole measured pattern <<<");
  L.push_back("! Excluded regions (LowT  HighT)");
  f("(2f12.2)", {0.0f, eh1});
  f("(2f12.2)", {el2, 180.0f});
  L.push_back("!");
  f("(i4,10x,a)", {0, "!Number of refined parameters"});
  L.push_back("!");
  L.push_back("!  Zero   Code   Sycos    Code   Sysin    Code  Lambda     Code");
  f("(f8.4,5(2x,f8.4))", {sol.zero, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
  if (!e.bkg_given) L.insert(L.end(), {"!", "! Background coefficients", "   50.0", "    0.0"});
  L.push_back("!");
  L.push_back(" phase 1:");
  L.push_back("!");
  L.push_back("!Nat Dis Mom Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth     ATZ   Nvk Npr More");
  f("(3i4,3f4.1,5i4,2x,f10.2,3i4)", {0, 0, 0, 0.0f, 0.0f, 0.0f, 2, 0, 0, 0, 0, 0.0f, 0, npr, 0});
  L.push_back("! >>> WARNING: The following space group corresponds to the Lau\xEB group     <<<");
  L.push_back("! >>> in the crystal system that has been found by PELKIN06. Please check  <<<");
  L.push_back("! >>> carrefully possible extinctions and Bravais lattice to find the      <<<");
  L.push_back("! >>> correct space group.                                                 <<<");
  std::string sg = sol.space_group;
  sg.resize(32, ' ');
  L.push_back(sg + std::string(10, ' ') + "<--Space group symbol");
  L.push_back("!  Scale       Shape1      Bov     Str1     Str2     Str3    Strain-Model");
  L.push_back(fmt::format_line("(g12.5)", {scale}) + " " + fields({shape1}, 5, 2) +
              "   0.0000   0.0000   0.0000   0.0000       0");
  L.push_back("     0.00000    0.00     0.00     0.00     0.00     0.00");
  L.push_back("!      U       V       W         X         Y     GauSiz   LorSiz Size-Model");
  L.push_back(fields({u, v, w, x, y}, 8, 4) + "   0.00000   0.00000   0");
  L.push_back("   0.00    0.00    0.00      0.00      0.00      0.00      0.00");
  L.push_back("!     a          b         c        alpha      beta       gamma");
  f("(6f11.6)", {sol.cell[0], sol.cell[1], sol.cell[2], sol.cell[3], sol.cell[4], sol.cell[5]});
  f("(6f11.2)", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
  L.push_back("!  Pref1  Pref2   Asy1    Asy2    Asy3     Asy4");
  L.push_back(fields({1.0f, 0.0f, 0.0f, 0.0f, asy3, asy4}, 8, 5));
  f("(6f8.2)", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
  const int lun = open_file(name, units::Status::Replace, units::Action::Write);
  if (lun != 0) units::mark_data_file(lun);  // read back by the refinement
  if (lun == 0 || units::write_lines(lun, L) != units::io_ok) file_error_stop(name, 0);
  return units::close(lun) == units::io_ok;
}

// The dialogue of one EXPO file, and the file.  A typed space group or cell
// content that cannot go into the file is told, the file is not written
// (false) and the settings keep what they held.
bool write_expo_file(const std::string& name, int code, const Solution& sol, const ExportState& e) {
  Settings& s = run_state().settings;
  const float wave = code == -1 ? e.irf.lambda1 : run_state().job.wave1;
  write_line(" => Creation of an input file for EXPO ");
  std::string a = answer(" => Name of the structure: ");
  s.expo_structure = ltrim(a).empty() ? "expo structure" : a;
  // A space group symbol and a cell content are words: a tab typed between
  // two stands for a blank ("F<TAB>d -3 m"), in the check and in the files.
  const auto words = [](std::string t) {
    std::replace(t.begin(), t.end(), '\t', ' ');
    return t;
  };
  std::string space_group = sol.space_group, fault;
  a = ltrim(answer(" => The current Space group is: " + rtrim(sol.space_group) + "  accept it? (y/n): "));
  if (!a.empty() && (a[0] == 'n' || a[0] == 'N')) {
    a = words(answer(" => Space group: "));
    space_group = ltrim(a).empty() ? "P 21 21 21" : a;
    fault = BRTL_IO_Formats::Space_Group_Fault(space_group);
  }
  a = words(answer(" => Cell content: "));
  const std::string cell_content = ltrim(a).empty() ? "C4 O6 H9 N1" : a;
  if (fault.empty()) fault = BRTL_IO_Formats::Cell_Content_Fault(cell_content);
  if (!fault.empty()) {
    write_line(" => WARNING: " + fault + ": no EXPO file is created");
    return false;
  }
  s.expo_space_group = space_group;
  s.expo_cell_content = cell_content;
  // Each line's head and its free text: the structure's name is text from
  // the user's answer (not judged), the rest is judged.
  const std::vector<std::pair<std::string, std::string>> L{
      {"%struct  ", rtrim(s.expo_structure)},
      {"%job     ", rtrim(s.expo_structure)},
      {"%init", ""},
      {"%data", ""},
      {"   cont  " + rtrim(s.expo_cell_content), ""},
      // F9.6 and 6F11.6 where the numbers fit with a blank before them;
      // a wavelength of 100 A or an edge of 1000 A is written whole after
      // a blank (asterisks, or glued to the number before it).
      {"   wave  " + fmt::free_field(wave, 9, 6), ""},
      {"   cell  " + fmt::free_fields({sol.cell[0], sol.cell[1], sol.cell[2], sol.cell[3], sol.cell[4], sol.cell[5]},
                                     11, 6),
       ""},
      {"   space " + rtrim(s.expo_space_group), ""},
      {"   ref2  expo.hkl", ""},
      {"%continue", ""}};
  const int lun = open_file(name, units::Status::Replace, units::Action::Write);
  bool written = lun != 0;
  for (const auto& [head, text] : L)
    if (written) written = units::write_line_with_text(lun, head, text) == units::io_ok;
  if (!written) file_error_stop(name, 0);
  // (a close that fails, a full disk, is the run's error, said at its end)
  return units::close(lun) == units::io_ok;
}

}  // namespace

void export_solutions(const std::string& base_name) {
  Run& r = run_state();
  Settings& s = r.settings;
  Job& j = r.job;
  ExportState e;
  if (!s.pcr_key_found) {
    const std::string a = answer(" => Create PCR input files for Ondrel? (y/n): ");
    s.create_pcr = !(!a.empty() && (a[0] == 'n' || a[0] == 'N'));
  }
  if (!s.create_pcr) return;
  int code = 0;
  bool neutron = false;
  if (!rtrim(s.irf_file).empty()) {
    // The file the settings name cannot be read this run: no control file
    // is made from it, and the run ends with status 1.
    if (const std::string why = units::input_refusal(rtrim(s.irf_file)); !why.empty()) {
      units::note_input_fault(why);
      write_line(" ! " + why + ": it is not read, no PCR file is created !");
      return;
    }
    code = -1;
    read_irf_parameters(e.irf, s.irf_file);
  } else {
    code = choose_instrument(e, neutron);
    // An answer that names no instrument (no number of 1 to 9, U, V, W
    // that cannot be read, an IRF file without its resolution line) ends
    // the export, and says so.
    if (code == 0) {
      write_line(" => WARNING: no instrument was chosen: no PCR file is created");
      return;
    }
    if (code == -1) read_irf_parameters(e.irf, s.irf_file);
  }
  load_background_points(e, base_name);
  const std::string ucp = rtrim(base_name) + ".ucp";
  const int lun = open_file(ucp, units::Status::Old, units::Action::Read);
  if (lun == 0) file_error_stop(ucp, 0);
  std::string line;
  for (int i = 1; i <= 7; ++i) {
    if (units::read_line(lun, line) != units::io_ok) file_error_stop(ucp, i);
    if (i == 4) {
      const std::size_t c = line.find(':');
      int v = 0;
      if (c == std::string::npos || fmt::read(line.substr(c + 1), "(i3)", {v}) != fmt::read_ok)
        file_error_stop(ucp, i);
      j.INSTRM = v;
    }
  }
  std::string file, folder;
  split_path(j.input_name, file, folder);
  const std::string stem = brtl::sys::name_stem(file);
  for (int i = 1; units::read_line(lun, line) == units::io_ok; ++i) {
    Solution sol;
    std::string word(32, ' ');
    float vol = 0;
    int got = 0;
    fmt::read_list(line, {sol.cell[0], sol.cell[1], sol.cell[2], sol.cell[3], sol.cell[4], sol.cell[5], word, vol,
                          sol.zero},
                   &got);
    if (got < 9) break;
    sol.word = rtrim(word);
    default_space_group(sol.word, sol.space_group);
    // The solution number is written whole.
    const std::string pcr = folder + stem + "_" + std::to_string(i) + ".pcr";
    const std::string expo = folder + stem + "_" + std::to_string(i) + "_expo.in";
    if (write_pcr_file(pcr, neutron, code, sol, e, j.INSTRM)) {
      std::string pf, pd;
      split_path(pcr, pf, pd);
      write_line("");
      write_line(" ==> " + pf + " file has been created (Ondrel input file)");
    }
    if (s.create_expo && write_expo_file(expo, code, sol, e)) {
      std::string ef, ed;
      split_path(expo, ef, ed);
      write_line("");
      write_line(" ==> " + ef + " file has been created (EXPO input file)");
    }
  }
  units::close(lun);
}

}  // namespace pelkin
