// The PRF result files of the refinement program: the recognition of the
// layout from the first two lines, the current layout (space- or
// tab-separated), the old fixed-column layout and the IGOR-text layout.
#include <algorithm>
#include <array>
#include <limits>
#include <charconv>
#include <cmath>

#include "brtl_tab_columns.h"
#include "brtl_text.h"
#include "calculations/calculations.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"

namespace vireo::readers {

namespace vp = vireo::vireo_params;

namespace {

// The number of the last line taken from the data file, quoted in the error messages. It is shared
// by the readers below, so a line read without get_line has to be counted by hand, as read_counts
// does, and it returns to 0 when a file is started or reopened.
int line_number = 0;

bool get_line(std::string& line) {
  if (!next_line(line)) return false;
  ++line_number;
  return true;
}

// The step's message with the line that failed.
void fail(const std::string& message) { read_error(message + " (line " + std::to_string(line_number) + ")"); }

// An integer in columns [from, from + width); a blank field is 0.
bool fixed_int(const std::string& line, std::size_t from, std::size_t width, int& value) {
  // substr throws when its start lies past the end of the string, so a short line is tested first
  // and its missing columns count as blank.
  const std::string field = from < line.size() ? line.substr(from, width) : std::string();
  const std::string_view t = brtl::trim(field);
  value = 0;
  if (t.empty()) return true;
  std::string_view s = t;
  // from_chars accepts a minus sign but not a plus sign, so a leading plus is taken off first.
  if (s[0] == '+') s.remove_prefix(1);
  const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
  // The whole trimmed field must be a number: "12" passes, while "12.5" or "1 2" stops the
  // conversion early and is refused.
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

char column(const std::string& line, std::size_t at) { return at < line.size() ? line[at] : ' '; }

// Reals of a repeated fixed layout (`per_line` fields of `width`
// columns a line) until `count` are read; a line holding a tab, which
// moves the fields, is refused.
bool fixed_reals(std::size_t count, std::size_t per_line, std::size_t width, std::size_t skip, std::vector<float>& out,
                 const std::string& message) {
  // Field f starts at column f * (width + skip). With 8 fields of width 7 and skip 1, the third
  // field covers columns 16 to 22. Since an end of file returns true with fewer than count values
  // in out, the callers loop over the size of the vector and not over the count they asked for.
  out.clear();
  std::string line;
  while (out.size() < count) {
    if (!get_line(line)) return true;  // an end of file is no error
    if (column_tab_refused(line, line_number)) return false;
    for (std::size_t f = 0; f < per_line && out.size() < count; ++f) {
      float v = 0.0f;
      if (!fixed_real(line, f * (width + skip), width, v)) {
        fail(message);
        return false;
      }
      out.push_back(v);
    }
  }
  return true;
}

bool fixed_ints(std::size_t count, std::size_t per_line, std::size_t width, std::vector<int>& out,
                const std::string& message) {
  // The integer counterpart of fixed_reals, with fields that touch: field f starts at column f *
  // width. It has the same rule for a file that ends early, so out can be shorter than count.
  out.clear();
  std::string line;
  while (out.size() < count) {
    if (!get_line(line)) return true;
    if (column_tab_refused(line, line_number)) return false;
    for (std::size_t f = 0; f < per_line && out.size() < count; ++f) {
      int v = 0;
      if (!fixed_int(line, f * width, width, v)) {
        fail(message);
        return false;
      }
      out.push_back(v);
    }
  }
  return true;
}

// A file beyond the sizes the program holds: the message names the file.
void too_many(const std::string& what, int limit) {
  reader_problem("! More than " + std::to_string(limit) + " " + what + " in " +
                     std::string(brtl::trim(vp::data_file_name)) + " !",
                 " => ! More than " + std::to_string(limit) + " " + what + " in the file !");
}

enum class Space { two_theta, tof, energy };

// Turns an x value as the file gives it into the one that is stored. The energy case subtracts
// zero_shift, so the header line that sets it must have been read before the first call.
// Reflection positions and excluded limits pass through here as well as the profile, which keeps
// them on the same axis.
float corrected(float x, Space space) {
  switch (space) {
    case Space::two_theta:
      return x - decalage_angulaire(x);
    case Space::tof: {
      float t = 0.0f, d = 0.0f;
      // calcul_tof yields two results, and the second, d, is not needed for the axis.
      calcul_tof(x, t, d);
      return t;
    }
    case Space::energy:
      return x - zero_shift;
  }
  return x;
}

// The three flags are written together so that exactly one of them is true, whatever the previous
// file left in them.
void set_space(Space s) {
  x_is_2theta = s == Space::two_theta;
  x_is_tof = s == Space::tof;
  x_is_energy = s == Space::energy;
}

// References into the shared plot arrays, with points numbered from 1. In these readers series 1
// takes the observed profile, series 2 the calculated one, series 3 the same x values, and series
// 4 the reflections, with the position in X and the tick height in Y.
float& Xat(int p, int i) { return vp::X[at(p, i)]; }
float& Yat(int p, int i) { return vp::Y[at(p, i)]; }

// The reflection and vector counts of each phase (list-directed), the
// sum of the reflections checked against the store.
bool read_counts(std::vector<int>& nref, std::vector<int>& nk, bool with_excluded) {
  // The vectors are filled with zeros first, so a file that ends here leaves counts of 0 instead
  // of an error.
  const auto n = static_cast<std::size_t>(nb_phases);
  nref.assign(n, 0);
  nk.assign(n, 0);
  std::vector<double> v;
  const std::string message = "Error reading num. of reflections & Propagation vectors";
  // Reads the counts of phases [from, to): first their reflection counts, then their vector
  // counts, and in the last group the number of excluded regions if the layout has it there. For 3
  // phases that is 3 + 3 + 1 = 7 values.
  auto one_read = [&](std::size_t from, std::size_t to, bool last) {
    const std::size_t m = to - from;
    const int r = read_free_values(2 * m + (last && with_excluded ? 1 : 0), v);
    // read_free_values does not go through get_line, so its record is added to line_number here,
    // before a message can quote it.
    line_number += 1;
    if (r > 0) {
      fail(message);
      return false;
    }
    // A negative result is the end of the file, which is accepted and leaves the zeros in place; a
    // positive one is a reading error.
    if (r < 0) return true;
    constexpr int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < m; ++i)
      if (!file_int(v[i], lo, hi, nref[from + i], "the number of reflections", line_number) ||
          !file_int(v[m + i], lo, hi, nk[from + i], "the number of propagation vectors", line_number))
        return false;
    if (last && with_excluded &&
        !file_int(v[2 * m], lo, hi, nb_excluded_regions, "the number of excluded regions", line_number))
      return false;
    return true;
  };
  // Beyond 8 phases the counts stand in two groups. With 10 phases the first read takes 8 + 8 = 16
  // values and the second 2 + 2 + 1 = 5.
  if (n <= 8) return one_read(0, n, true);
  return one_read(0, 8, false) && one_read(8, n, true);
}

// These tests have to come before read_vectors and read_excluded, which use the counts as loop
// limits and index fixed tables with them. A negative count is reported as a format error, one
// that is too large with the limit it exceeds. Both vectors must have one entry per phase.
bool counts_in_range(const std::vector<int>& nref, const std::vector<int>& nk) {
  for (std::size_t i = 0; i < nref.size(); ++i)
    if (nref[i] < 0 || nk[i] < 0) {
      info_erroneous_format();
      return false;
    }
  if (std::any_of(nk.begin(), nk.end(), [](int k) { return k > max_vectors; })) {
    too_many("propagation vectors in a phase", max_vectors);
    return false;
  }
  if (nb_excluded_regions < 0) {
    info_erroneous_format();
    return false;
  }
  if (nb_excluded_regions > max_excluded) {
    too_many("excluded regions", max_excluded);
    return false;
  }
  return true;
}

// The counts checked and the reflection records made for their sum;
// false (read_ok cleared) when they do not fit.
bool reflection_room(const std::vector<int>& nref, const std::vector<int>& nk, int& reflections) {
  if (!counts_in_range(nref, nk)) {
    read_ok = false;
    return false;
  }
  // The sum becomes the size of the reflection store, so the allocation has to succeed before a
  // reader writes to H_ref.
  reflections = 0;
  for (int r : nref) reflections += r;
  verif_allocate_reflexions(reflections);
  if (!alloc_ok) read_ok = false;
  return alloc_ok;
}

// Each vector takes one line, of which the first 30 characters are kept as text between brackets.
// The index k stays within max_vectors because counts_in_range has already checked nk. An end of
// file leaves the remaining entries as they were and is not an error.
bool read_vectors(const std::vector<int>& nk) {
  std::string line;
  for (std::size_t p = 0; p < nk.size(); ++p)
    for (int k = 0; k < nk[p]; ++k) {
      if (!get_line(line)) return true;
      vecteur_k[p][static_cast<std::size_t>(k)] = "[" + line.substr(0, 30) + "]";
    }
  return true;
}

bool read_excluded(std::size_t width, Space space) {
  // Both tables are cleared before reading, so limits from an earlier file do not remain in the
  // entries this one does not fill.
  angle_min_zone_exclue.fill(0.0f);
  angle_max_zone_exclue.fill(0.0f);
  std::string line;
  for (int i = 0; i < nb_excluded_regions; ++i) {
    if (!get_line(line)) return true;
    float a = 0.0f, b = 0.0f;
    if (!fixed_real(line, 0, width, a) || !fixed_real(line, width, width, b)) {
      fail("Error reading excluded regions");
      return false;
    }
    // The limits get the same correction as the profile. Without it a region would be displaced
    // from the points it is meant to cover.
    angle_min_zone_exclue[static_cast<std::size_t>(i)] = corrected(a, space);
    angle_max_zone_exclue[static_cast<std::size_t>(i)] = corrected(b, space);
  }
  return true;
}

// The phase of each reflection from the heights of its ticks: the first
// nb_phases distinct heights ranked from the highest down.
void phases_from_ticks(int count) {
  // Heights are the same level when they differ by no more than 1.0e-6, and the list keeps them in
  // the order they are met. It is cut to nb_phases before the sort, so a further level appearing
  // later in the file is ignored even if it is higher.
  std::vector<float> heights;
  for (int j = 1; j <= count; ++j) {
    const float h = Yat(4, j);
    if (std::none_of(heights.begin(), heights.end(), [h](float v) { return std::fabs(v - h) <= 1.0e-6f; }))
      heights.push_back(h);
  }
  if (static_cast<int>(heights.size()) > nb_phases) heights.resize(static_cast<std::size_t>(std::max(nb_phases, 0)));
  std::sort(heights.begin(), heights.end(), std::greater<float>());
  // The rank in the sorted list, counted from 1, is the phase: with levels -10 and -20, a tick at
  // -10 gets phase 1 and one at -20 phase 2. The tolerance here is 0.1 and the first match wins. A
  // tick near none of the levels keeps the phase its record already had.
  for (int j = 1; j <= count; ++j) {
    const float h = Yat(4, j);
    for (std::size_t r = 0; r < heights.size(); ++r)
      if (std::fabs(heights[r] - h) <= 0.1f) {
        H_ref[static_cast<std::size_t>(j - 1)].phase = static_cast<int>(r) + 1;
        break;
      }
  }
}

// Starts the file again from its first line. clear() removes an end-of-file or error state left by
// earlier reads, which would otherwise make the next ones fail.
bool reopen() {
  data_unit.close();
  data_unit.clear();
  data_unit.open(vp::data_file_name, std::ios::binary);
  line_number = 0;
  return static_cast<bool>(data_unit);
}

}  // namespace

std::string hkl_label(int h, int k, int l) {
  // Each index is padded to 3 characters, so 1, 0, -2 gives "(  1  0 -2)". snprintf limits the
  // text to the 15 characters the buffer can hold beside its terminator.
  char b[16];
  std::snprintf(b, sizeof b, "(%3d%3d%3d)", h, k, l);
  return b;
}

float decalage_angulaire(float two_theta) {
  float shift = 0.0f;
  calculations::decalage_angulaire(two_theta, shift);
  return shift;
}

void calcul_tof(float tof, float& t, float& d) { calculations::calcul_tof(tof, t, d); }

// Chooses the layout and hands over to its reader. The lines consumed here matter: the IGOR reader
// goes on from the second line, the old layout from the third, while lecture_fichier_prf_3 opens
// the file again because it needs both lines itself. After a successful read the plot range and
// the vertical positions are set.
void lecture_fichier_prf() {
  line_number = 0;
  // The readers write to series 1 to 4, so fewer than 4 patterns leave no place for the
  // reflections.
  if (vp::Max_Patterns < 4) {
    read_ok = false;
    const std::string t = "!! Max_Patterns has to be greater than 4 in Vireo.set !!";
    realwin::message_box(t, "Vireo warning!", 0);
    if (vp::settings.log_switch) {
      write_log_file(" => " + t);
      write_log_file(" ");
    }
    return;
  }
  read_ok = true;
  std::string line1, line2;
  if (!get_line(line1)) {
    fail("Error reading first line !");
    return;
  }
  prf_cell.clear();
  prf_spgr.clear();
  const auto cell = line1.find("CELL:");
  // The title ends where "CELL:" begins, and at 128 characters at the latest.
  prf_title = line1.substr(0, cell == std::string::npos ? 128 : std::min<std::size_t>(cell, 128));
  if (cell != std::string::npos) {
    // "SPGR:" is looked for after the cell tag only, and both strings stay empty without it. The 5
    // skipped characters are the length of each tag: the cell text runs from cell + 5 up to the
    // start of "SPGR:".
    const auto spgr = line1.find("SPGR:", cell);
    if (spgr != std::string::npos) {
      prf_cell = std::string(brtl::trim(line1.substr(cell + 5, spgr - cell - 5))).substr(0, 64);
      prf_spgr = std::string(brtl::trim(line1.substr(spgr + 5))).substr(0, 64);
    }
    if (vp::settings.exclude_cell_from_title) line1 = line1.substr(0, cell);
  }
  // Stays null for the IGOR and "# R" layouts, so a failure in those shows no additional message
  // box here.
  const char* failure = nullptr;
  if (line1.rfind("IGOR", 0) == 0) {
    lecture_fichier_prf2();
  } else {
    file_title = line1;
    if (!get_line(line2)) {
      fail("Error reading second line !");
      return;
    }
    if (line2.rfind("3111", 0) == 0) {
      prf_layout = 1;
      lecture_fichier_prf_1();
      failure = "      file (IPL2 = 1)";
    } else if (line2.rfind(" Sinthet/lamb", 0) == 0) {
      prf_single_crystal = true;
      lecture_fichier_prf_cristal();
      // A dialog that did not end with ok stops the reading with no points and without the message
      // box below.
      if (!dialog_ok) {
        read_ok = false;
        vp::pattern_count = 0;
        return;
      }
      failure = "      file (crystal DATA)";
    } else if (line2.rfind("# R", 0) == 0) {
      prf_gr = true;
      lecture_fichier_prf_gr();
    } else {
      lecture_fichier_prf_3();
      failure = "      file (IPL2=+/- 3)";
    }
  }
  if (!read_ok) {
    if (failure)
      realwin::message_box("Error reading the " + std::string(brtl::trim(vp::data_file_name)) + failure, "Vireo warning!", 0);
    return;
  }
  const int n = vp::nombre_de_points[0];
  // The x range follows the new data, from its first point to its last, unless the range is fixed
  // or the program is in buffer mode. In a series or a list it is also left alone once the index
  // is past the count, except in a series whose x_space_code is not 1.
  if (!fixed_x_range && !buffer_mode && n >= 1) {
    bool set = true;
    if (prf_series_mode) set = prf_list_index <= series_count || x_space_code != 1;
    else if (prf_list_made) set = prf_list_index <= prf_list_count;
    if (set) {
      plot_xmin = Xat(1, 1);
      plot_xmax = Xat(1, n);
    }
  }
  // Comes last because the readers fill the points and reflections first; a failed read has
  // returned before this.
  position_y3y4();
}

void lecture_fichier_prf_3() {
  // The caller has already consumed the first two lines, and both are needed again here, cut to
  // 128 characters.
  if (!reopen()) {
    fail("Error reading Title");
    return;
  }
  std::string line;
  if (!get_line(line)) {
    fail("Error reading Title");
    return;
  }
  line = line.substr(0, 128);
  if (vp::settings.exclude_cell_from_title) {
    const auto c = line.find("CELL");
    if (c != std::string::npos) line = line.substr(0, c);
  }
  file_title = line;
  if (!get_line(line)) {
    fail("Error reading second line !");
    return;
  }
  line = line.substr(0, 128);
  int fields = 0;
  macros::nombre_de_colonnes(line, fields);
  int points = 0;
  float lambda1 = 0, lambda2 = 0;
  Space space = Space::two_theta;
  // The number of fields tells the two header forms apart: 7 without a space code, 8 with one.
  // Another number clears read_ok, and the caller then shows its message.
  if (fields != 7 && fields != 8) {
    read_ok = false;
    return;
  }
  {
    // The fields touch one another, so they are cut by column: 3 for the phases, 7 for the points,
    // then five reals of 12 columns, which end at column 70, where the optional space code starts.
    bool ok = fixed_int(line, 0, 3, nb_phases) && fixed_int(line, 3, 7, points) && fixed_real(line, 10, 12, lambda1, 5) &&
              fixed_real(line, 22, 12, lambda2, 5) && fixed_real(line, 34, 12, zero_shift, 5) &&
              fixed_real(line, 46, 12, sycos, 5) && fixed_real(line, 58, 12, sysin, 5);
    int space_code = 0;
    if (fields == 8) ok = ok && fixed_int(line, 70, 5, space_code);
    if (!ok) {
      fail(fields == 7 ? "Error reading NPHASE,NPTS,LAMDA1,LAMDA2, GLB1,GLB8,GLB9"
                       : "Error reading NPHASE,NPTS,LAMDA1,LAMDA2, GLB1,GLB8,GLB9, space code");
      return;
    }
    // Without a space code the x space is deduced from sycos: above 10 the file is taken as time
    // of flight, otherwise as 2theta. With a code, 1 is time of flight, 2 is energy and other
    // values are 2theta.
    if (fields == 7) space = sycos > 10.0f ? Space::tof : Space::two_theta;
    else space = space_code == 1 ? Space::tof : space_code == 2 ? Space::energy : Space::two_theta;
  }
  if (nb_phases < 0 || points < 0) {
    info_erroneous_format();
    return;
  }
  if (nb_phases > max_phases) {
    too_many("phases", max_phases);
    return;
  }
  nb_points_read = points;
  // The arrays are sized from the header's count before a point is stored; the profile loops below
  // do not run past that count.
  verif_allocate_xy(points);
  if (!alloc_ok) {
    read_ok = false;
    return;
  }
  if (space == Space::two_theta) {
    for (int p = 0; p < 4; ++p) longueur_d_onde[static_cast<std::size_t>(p)] = lambda1;
    wave_ok = true;
  } else {
    // Outside 2theta the last two reals of the header are coefficients, kept for the first four
    // patterns. Assigning Max_Patterns elements is enough for this loop, since the caller refuses
    // a value below 4.
    p1.assign(static_cast<std::size_t>(vp::Max_Patterns), 0.0f);
    p2.assign(static_cast<std::size_t>(vp::Max_Patterns), 0.0f);
    for (std::size_t p = 0; p < 4; ++p) {
      p1[p] = sycos;
      p2[p] = sysin;
    }
    coef_ok = true;
  }
  std::vector<int> nref, nk;
  // Set beforehand because read_counts leaves the value untouched when the file ends early.
  nb_excluded_regions = 0;
  int reflections = 0;
  if (!read_counts(nref, nk, true)) {
    read_ok = false;
    return;
  }
  if (!reflection_room(nref, nk, reflections)) return;
  if (!read_vectors(nk) || !read_excluded(14, space)) return;
  if (!get_line(line)) {
    fail("Error reading comment line !");
    return;
  }
  // The length of the column-title line, without trailing blanks, decides the form. At 46
  // characters the reflections follow the profile on lines of their own (3); at 52 they stand to
  // the right of the profile points (-3).
  const std::size_t length = brtl::len_trim(line);
  prf_layout = length == 46 ? 3 : length == 52 ? -3 : 0;
  if (prf_layout == 0) {
    // Neither form: nothing of the profile could be read.
    fail("Error reading comment line !");
    return;
  }
  // The columns of a profile line: 2theta, Yobs, Ycal, their difference and
  // the background, each value after one separating character.
  using Fields = std::array<std::pair<std::size_t, std::size_t>, 5>;
  const Fields columns = {{{0, 12}, {13, 8}, {22, 8}, {31, 8}, {40, 8}}};
  // The calculator's form has a tab in each separating column and widens
  // the four count fields alike for counts of 10^7 and more: a line of
  // exactly four tabs after the 12 columns of its 2theta has its values
  // between them.
  auto tab_columns = [](const std::string& l, Fields& f) {
    const std::vector<std::string_view> t = brtl::tab_fields(l, f.size(), 12);
    if (t.empty()) return false;
    // The fields are views into l, so subtracting its start from each gives the column offset that
    // fixed_real expects. The offsets remain valid after the list of views is gone.
    for (std::size_t k = 0; k < f.size(); ++k) f[k] = {static_cast<std::size_t>(t[k].data() - l.data()), t[k].size()};
    return true;
  };
  auto profile = [&](const std::string& l, int i, const Fields& f) {
    float x = 0, yo = 0, yc = 0;
    if (!fixed_real(l, f[0].first, f[0].second, x, 4) || !fixed_real(l, f[1].first, f[1].second, yo) ||
        !fixed_real(l, f[2].first, f[2].second, yc))
      return false;
    // The difference and the background are read only to check that the line is well formed; their
    // values are not kept. Nothing is stored until all five fields have been read, so a refused
    // line leaves no half-written point.
    float dummy = 0;
    if (!fixed_real(l, f[3].first, f[3].second, dummy) || !fixed_real(l, f[4].first, f[4].second, dummy))
      return false;
    Xat(1, i) = corrected(x, space);
    Yat(1, i) = yo;
    Yat(2, i) = yc;
    return true;
  };
  auto reflection = [&](const std::string& l, int j, std::size_t pos_at, std::size_t tick_at, std::size_t hkl_at,
                        std::size_t ind_at, bool with_component) {
    // The component stays 1 in the form that has no such field, and this selects the first
    // wavelength; a component above 1 selects the second.
    float pos = 0, tick = 0;
    int h = 0, k = 0, ll = 0, ind = 0, comp = 1;
    if (!fixed_real(l, pos_at, 12, pos, 4) || !fixed_real(l, tick_at, 8, tick) || !fixed_int(l, hkl_at, 3, h) ||
        !fixed_int(l, hkl_at + 3, 3, k) || !fixed_int(l, hkl_at + 6, 3, ll) || !fixed_int(l, ind_at, 3, ind))
      return false;
    if (with_component && !fixed_int(l, ind_at + 3, 3, comp)) return false;
    Xat(4, j) = corrected(pos, space);
    Yat(4, j) = tick;
    auto& r = H_ref[static_cast<std::size_t>(j - 1)];
    // The record is emptied first so that nothing from an earlier file survives. Its phase is
    // filled in later by phases_from_ticks, from the tick height stored just above.
    r = {};
    r.h = h;
    r.k = k;
    r.l = ll;
    r.k_indicator = ind;
    r.component = comp;
    r.wavelength = comp <= 1 ? lambda1 : lambda2;
    r.label = hkl_label(h, k, ll);
    return true;
  };
  int points_read = 0, reflections_read = 0;
  const std::string profile_error = "Error reading profile line !";
  if (prf_layout == 3) {
    // One separator character before each value: the calculator writes a
    // tab there (and in the columns a reflection line skips), which moves
    // nothing.  A tab within a number's columns, or one written for several
    // blanks (the line then ends before its last field), moves the fields
    // after it and is refused; the tab-separated form has its tabs in the
    // separating columns.
    for (int i = 1; i <= points; ++i) {
      // A file that ends early is accepted: points_read keeps the number of points stored, and it
      // replaces the header's count further down.
      if (!get_line(line)) break;
      Fields f = columns;
      const bool tabbed = tab_columns(line, f);
      if (!tabbed && field_tab_refused(line, line_number, {{0, 12}, {13, 8}, {22, 8}, {31, 8}, {40, 8}}, 48)) return;
      if (pasted_refused(line, line_number)) return;
      // A last line the file's end cut before its last column holds no
      // whole point: dropped, and said with the points read.
      if (!tabbed && record_cut(line, 48)) break;
      if (!profile(line, i, tabbed ? f : columns)) return fail(profile_error);
      points_read = i;
    }
    // Reflection lines begin after the last profile line, so they are looked for only when the
    // profile was complete. Their last field ends at column 76: the indicator at 70 and the
    // component at 73, 3 columns each.
    if (points_read == points)
      for (int j = 1; j <= reflections; ++j) {
        if (!get_line(line)) break;
        if (field_tab_refused(line, line_number, {{0, 12}, {49, 8}, {59, 9}, {70, 6}}, 76)) return;
        if (pasted_refused(line, line_number)) return;
        if (record_cut(line, 76)) break;
        if (!reflection(line, j, 0, 49, 59, 70, true)) return fail("Error reading reflection line !");
        reflections_read = j;
      }
    // Lines past the reflections the header counts (a phase's count written
    // smaller) were left out without a word: the file is refused at the
    // first of them.
    if (points_read == points && reflections_read == reflections) {
      int more = 0, first = 0;
      while (get_line(line))
        if (!brtl::trim(line).empty() && ++more == 1) first = line_number;
      if (more > 0) {
        // The loop has run on to the end of the file to count the lines, so line_number is set
        // back to the first surplus one for the message.
        line_number = first;
        return fail("Reflection lines past the " + std::to_string(reflections) +
                    " the header counts: this line and those after it are not read");
      }
    }
  } else {
    const int both = std::min(points, reflections);
    for (int i = 1; i <= points; ++i) {
      if (!get_line(line)) break;
      if (pasted_refused(line, line_number)) return;
      if (record_cut(line, i <= both ? 86 : 48)) break;
      if (!profile(line, i, columns)) return fail(profile_error);
      if (i <= both) {
        if (!reflection(line, i, 49, 62, 72, 83, false)) return fail("Error reading reflection line !");
        reflections_read = i;
      }
      points_read = i;
    }
  }
  // The rows the file holds: a header count beyond them makes up none.
  say_fewer_read("", {{points_read, points, "points"}, {reflections_read, reflections, "reflections"}},
                 "Vireo message: " + std::string(brtl::trim(vp::data_file_name)));
  // From here the counts are those of the rows stored, so the plot and phases_from_ticks do not
  // touch entries this file did not fill. This must follow say_fewer_read, which compares them
  // with the header's counts.
  points = points_read;
  reflections = reflections_read;
  nb_points_read = points;
  for (int i = 1; i <= points; ++i) Xat(2, i) = Xat(3, i) = Xat(1, i);
  vp::nombre_de_points[0] = vp::nombre_de_points[1] = vp::nombre_de_points[2] = points;
  vp::nombre_de_points[3] = reflections;
  phases_from_ticks(reflections);
  set_space(space);
}

void lecture_fichier_prf_1() {
  std::string line;
  float last = 0, first = 0, step = 0;
  // The upper limit comes before the lower one in this line. The x values are not in the file:
  // they are computed at the end from first and step.
  if (!get_line(line) || !fixed_real(line, 0, 8, last, 3) || !fixed_real(line, 8, 8, first, 3) ||
      !fixed_real(line, 16, 8, step, 6)) {
    fail("Error reading: THMAX,THMIN,STEP,IVERS");
    return;
  }
  int points = 0;
  float lambda1 = 0, lambda2 = 0;
  if (!get_line(line) || !fixed_int(line, 0, 3, nb_phases) || !fixed_int(line, 3, 7, points) ||
      !fixed_real(line, 10, 10, lambda1, 5) || !fixed_real(line, 20, 10, lambda2, 5) ||
      !fixed_real(line, 30, 10, zero_shift, 5) || !fixed_real(line, 40, 10, sycos, 5) ||
      !fixed_real(line, 50, 10, sysin, 5)) {
    fail("Error reading: Nphase, NPTS, Lambda1, ....");
    return;
  }
  if (nb_phases < 0 || points < 0) return info_erroneous_format();
  if (nb_phases > max_phases) return too_many("phases", max_phases);
  nb_points_read = points;
  verif_allocate_xy(points);
  if (!alloc_ok) {
    read_ok = false;
    return;
  }
  for (std::size_t p = 0; p < 4; ++p) longueur_d_onde[p] = lambda1;
  const auto n = static_cast<std::size_t>(nb_phases);
  std::vector<int> nref(n, 0), nk(n, 0);
  const std::string counts_error = "Error reading reflexions and K numbers for each phase";
  // Reads one line of fields of 5 columns, the reflection counts of phases [from, to) followed by
  // their vector counts. For 8 phases these are columns 0 to 39 and 40 to 79. A missing line
  // leaves the counts at 0.
  auto counts = [&](std::size_t from, std::size_t to) {
    if (!get_line(line)) return true;
    const std::size_t m = to - from;
    for (std::size_t i = 0; i < m; ++i)
      if (!fixed_int(line, i * 5, 5, nref[from + i]) || !fixed_int(line, (m + i) * 5, 5, nk[from + i])) {
        fail(counts_error);
        return false;
      }
    return true;
  };
  if (!(n <= 8 ? counts(0, n) : counts(0, 8) && counts(8, n))) return;
  // counts_in_range, called through reflection_room, also tests this number, which this layout
  // gives only after the reflections. The 0 keeps a value from an earlier file out of that test.
  nb_excluded_regions = 0;
  int reflections = 0;
  if (!reflection_room(nref, nk, reflections)) return;
  std::vector<float> v;
  // The intensities stand 8 to a line, each 7 columns wide and followed by one separating column.
  // The whole observed profile comes first, then the whole calculated one.
  if (!fixed_reals(static_cast<std::size_t>(points), 8, 7, 1, v, "Error reading observed pattern: scale factor problem ?"))
    return;
  for (std::size_t i = 0; i < v.size(); ++i) Yat(1, static_cast<int>(i) + 1) = v[i];
  if (!fixed_reals(static_cast<std::size_t>(points), 8, 7, 1, v, "Error reading calculated pattern: scale factor problem ?"))
    return;
  for (std::size_t i = 0; i < v.size(); ++i) Yat(2, static_cast<int>(i) + 1) = v[i];
  std::vector<int> codes;
  if (!fixed_ints(static_cast<std::size_t>(reflections), 8, 10, codes, "Error reading reflection codes")) return;
  for (std::size_t j = 0; j < codes.size(); ++j) {
    auto& r = H_ref[j];
    r = {};
    r.packed = codes[j];
    // The absolute value is taken in 64 bits because the one of the smallest int does not fit in
    // an int.
    const long long c = std::llabs(static_cast<long long>(codes[j]));
    // Each index takes 8 bits with 128 added, l lowest, then k and h; the component takes the next
    // 3 bits. For 159481986 this gives l = 130 - 128 = 2, k = 128 - 128 = 0, h = 129 - 128 = 1 and
    // component 1.
    r.l = static_cast<int>(c % 256) - 128;
    r.k = static_cast<int>((c / 256) % 256) - 128;
    r.h = static_cast<int>((c / 65536) % 256) - 128;
    r.component = static_cast<int>((c / (1LL << 24)) % 8);
    r.wavelength = r.component == 2 ? lambda2 : lambda1;
    // The phase is what lies above 27 bits, with the sign of the code extending its range.
    // 159481986 gives phase 1, while a quotient of -1 gives 8 + 1 = 9.
    int phase = codes[j] / (1 << 27);
    if (phase < 0) phase = 8 - phase;
    r.phase = phase;
    r.label = hkl_label(r.h, r.k, r.l);
  }
  if (!fixed_reals(static_cast<std::size_t>(reflections), 10, 8, 0, v, "Error reading reflection positions")) return;
  for (std::size_t j = 0; j < v.size(); ++j) Xat(4, static_cast<int>(j) + 1) = corrected(v[j], Space::two_theta);
  if (get_line(line)) {
    if (!fixed_int(line, 0, 8, nb_excluded_regions)) return fail("Error reading number of excluded regions");
    // The second check is for the number of excluded regions just read, which read_excluded uses
    // to index its tables.
    if (!counts_in_range(nref, nk)) {
      read_ok = false;
      return;
    }
    if (!read_excluded(8, Space::two_theta)) return;
    // The vector lines and the indicators after them are expected only if some phase has a vector.
    // The vectors have to be read first, as they stand between the excluded regions and the
    // indicators, which are written 24 to a line in 3 columns.
    const bool vectors = std::any_of(nk.begin(), nk.end(), [](int k) { return k > 0; });
    if (vectors) {
      read_vectors(nk);
      std::vector<int> ind;
      if (!fixed_ints(static_cast<std::size_t>(reflections), 24, 3, ind, "Error reading indicators of propagation vectors"))
        return;
      for (std::size_t j = 0; j < ind.size(); ++j) H_ref[j].k_indicator = ind[j];
    }
  }
  vp::nombre_de_points[0] = vp::nombre_de_points[1] = vp::nombre_de_points[2] = points;
  vp::nombre_de_points[3] = reflections;
  for (int i = 1; i <= points; ++i) {
    // Each x is computed from its index and not by adding the step repeatedly, so rounding errors
    // do not accumulate. With first = 10 and step = 0.05, point 3 lies at 10.1 before the
    // correction.
    const float x = first + static_cast<float>(i - 1) * step;
    Xat(1, i) = Xat(2, i) = Xat(3, i) = corrected(x, Space::two_theta);
  }
  set_space(Space::two_theta);
}

void lecture_fichier_prf2() {
  // This layout has no header with counts. They start at 0 and grow as blocks are met, so values
  // left by an earlier file have to be cleared here.
  nb_phases = 0;
  nb_excluded_regions = 0;
  angle_min_zone_exclue.fill(0.0f);
  angle_max_zone_exclue.fill(0.0f);
  vp::nombre_de_points[3] = 0;
  std::string line;
  std::vector<double> v;
  // The data lines of a block up to "END"; false when the header was not
  // followed by "BEGIN".
  auto block = [&](auto&& store) {
    if (!get_line(line) || line.rfind("BEGIN", 0) != 0) {
      info_erroneous_format();
      return false;
    }
    int count = 0;
    bool reported = false;
    while (get_line(line) && line.rfind("END", 0) != 0) {
      free_values(line, v);
      if (!store(count, v, reported)) return false;
    }
    return true;
  };
  // Reads the profile from rows of four values or of two. In the two-column form the calculated
  // value also serves as the observed one. Rows with too few values are skipped, and x is stored
  // as it stands, without corrected.
  auto points_block = [&](bool four) {
    int count = 0;
    bool over = false;
    const bool ok = block([&](int&, const std::vector<double>& vals, bool&) {
      if (vals.size() < (four ? 4u : 2u)) return true;
      // Tested before the count is raised; a row that does not fit is dropped, but the block is
      // still read to its end so that the next header is found.
      if (!point_fits(count, over)) return true;
      ++count;
      Xat(1, count) = Xat(2, count) = Xat(3, count) = static_cast<float>(vals[0]);
      Yat(1, count) = static_cast<float>(vals[1]);
      Yat(2, count) = static_cast<float>(four ? vals[2] : vals[1]);
      return true;
    });
    vp::nombre_de_points[0] = vp::nombre_de_points[1] = vp::nombre_de_points[2] = count;
    return ok;
  };
  while (get_line(line)) {
    // A line starting with "X" ends the reading; the blocks are expected before it.
    if (line.rfind("X", 0) == 0) break;
    if (line.rfind("WAVES     TwoTheta,       Iobs,   Icalc,  Diff", 0) == 0) {
      if (!points_block(true)) return;
    } else if (line.rfind("WAVES     TwoTheta,       Icalc", 0) == 0) {
      if (!points_block(false)) return;
    } else if (line.rfind("WAVES     Phase", 0) == 0) {
      // The header text matched above is 15 characters long, so column 15 is the one right after
      // it: "WAVES     Phase2" gives phase 2. If no digit stands there, the phase is 0.
      const char digit = column(line, 15);
      const int phase = digit >= '0' && digit <= '9' ? digit - '0' : 0;
      if (nb_phases >= max_phases) return too_many("phases", max_phases);
      ++nb_phases;
      bool over = false;
      // A reference to the shared count, so the reflections of each phase block are added after
      // those of the blocks before it.
      int& count = vp::nombre_de_points[3];
      if (!block([&](int&, const std::vector<double>& vals, bool&) {
            if (vals.empty()) return true;
            // Never past the reflection records nor the point arrays.
            if (count >= vp::Max_Refl || count >= vp::Max_Points) {
              if (!over) too_many("reflections", std::min(vp::Max_Refl, vp::Max_Points));
              over = true;
              return false;
            }
            ++count;
            Xat(4, count) = static_cast<float>(vals[0]);
            auto& r = H_ref[static_cast<std::size_t>(count - 1)];
            r = {};
            r.phase = phase;
            // Only the position is taken from a row, so the label has question marks in place of
            // the indices.
            r.label = "(  ?  ?  ?)";
            return true;
          }))
        return;
    } else if (line.rfind("WAVES Excrg", 0) == 0) {
      if (nb_excluded_regions >= max_excluded) return too_many("excluded regions", max_excluded);
      std::vector<float> limits;
      if (!block([&](int&, const std::vector<double>& vals, bool&) {
            if (!vals.empty() && limits.size() < 2) limits.push_back(static_cast<float>(vals[0]));
            return true;
          }))
        return;
      // The limits are the first values of the first two rows holding numbers, in either order: 30
      // then 25 gives the region 25 to 30. A block with fewer than two is left out and does not
      // raise the count.
      if (limits.size() == 2) {
        if (limits[1] < limits[0]) std::swap(limits[0], limits[1]);
        angle_min_zone_exclue[static_cast<std::size_t>(nb_excluded_regions)] = limits[0];
        angle_max_zone_exclue[static_cast<std::size_t>(nb_excluded_regions)] = limits[1];
        ++nb_excluded_regions;
      }
    } else if (igor_header_spoilt(line, line_number)) {
      return;
    }
  }
  set_space(Space::two_theta);
}

}  // namespace vireo::readers
