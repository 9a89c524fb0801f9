// Jana2000/2006 profile files (format code 102): the reflections with
// their phases and indices, then the profile with its sigmas and the flags
// of the points used, from which the excluded regions come.
#include <algorithm>
#include <limits>
#include <string_view>

#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_text.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/vireo_params.h"

namespace vireo::readers {

namespace vp = vireo::vireo_params;

namespace {

const std::string first_line_error = "Error reading first line of Jana      file !";

std::string header_error(const std::string& h) { return "Error reading \"" + h + "\" line !"; }

// Goes by the separated fields of the line, whereas free_values counts the numbers it could read;
// the first-line check compares the two.
int field_count(const std::string& line) {
  int n = 0;
  macros::nombre_de_colonnes(line, n);
  return n;
}

}  // namespace

// Reads from data_unit, which lecture_rietveld_file has just opened, and leaves pattern_count
// alone: the driver adds the three extra slots afterwards. Slots 1 to 3 share the profile's
// positions, slot 4 takes the reflection positions, and H_ref runs parallel to slot 4. A refused
// line returns with the store half filled, and the driver then puts back its snapshot.
void lecture_fichier_jana2000_2006_prf() {
  read_ok = true;
  const auto points = static_cast<std::size_t>(std::max(vp::Max_Points, 0));
  vp::make_array("code", [&] { code.assign(points, 1); });
  vp::make_array("tempo_X", [&] { tempo_X.assign(points, 0.0f); });
  x_is_2theta = true;
  x_is_tof = x_is_energy = false;
  x_space_code = 1;
  const std::string file(brtl::trim(vp::data_file_name));
  std::vector<std::string> lines;
  bool last_unended = false;  // the file's last line has no line end
  // The lines are all kept in memory because the header and the profile are recognised by looking
  // ahead and stepping back. After the loop last_unended describes the last line read.
  for (std::string l; next_line(l);) {
    lines.push_back(l);
    last_unended = unended_last_line();
  }
  std::size_t at_line = 0;
  // Leaves at_line one past the index of the line handed out, which is that line's 1-based number
  // for the messages.
  auto get = [&](std::string& l) {
    if (at_line >= lines.size()) return false;
    l = lines[at_line++];
    return true;
  };
  std::string line;
  if (!get(line)) return read_error(first_line_error);
  line = std::string(brtl::trim(line.substr(0, 128)));
  if (line.rfind("Block", 0) == 0) {
    if (!get(line)) return read_error(first_line_error);
    line = std::string(brtl::trim(line));
    realwin::message_box(" ! Only the first data block of the Jana      file will be displayed  !", "Vireo message: " + file, 0);
  }
  const int fields = field_count(line);
  const auto a = free_values(line);
  // The upper bound is four leading values plus one dimension for each of 15 phases, 19 in all. A
  // field that is not a number makes the two counts differ and refuses the line.
  if (fields < 2 || fields > 19 || static_cast<int>(a.size()) != fields) return read_error(first_line_error);
  // A whole number of the line last taken, refused with its line.

  auto whole = [&](double x, int& out, std::string_view what, int lo = std::numeric_limits<int>::min(), int hi = std::numeric_limits<int>::max()) {
    return file_int(x, lo, hi, out, what, static_cast<long long>(at_line));
  };
  int n_idx = 3;
  bool long_layout = false;
  int head[4] = {};
  // With a first value of 2 the line itself states the axis, the phase count and the dimensions.
  // Otherwise the number of indices is worked out from the next two lines.
  if (brtl::int_trunc(a[0]) == 2) {
    for (std::size_t i = 1; i < 4 && i < a.size(); ++i)
      if (!whole(a[i], head[i], "the first line's value " + std::to_string(i + 1))) return;
    long_layout = head[1] == 1;
    const int space = fields > 2 ? head[2] : 0;
    if (space == 1 || space == 2) {
      x_is_tof = true;
      x_is_2theta = false;
      if (space == 2) x_space_code = 3;
    } else if (space == 3) {
      x_is_energy = true;
      x_is_2theta = false;
    }
    nb_phases = fields > 3 ? head[3] : 0;
    if (nb_phases <= 0) return read_error(first_line_error);
    if (nb_phases > 15) return reader_problem("Max. number of phases > 15 !.", " => Max. number of phases > 15 !.");
    n_idx = 0;
    // The widest phase sets the number of index columns for the whole list. A first line "2 1 0 2
    // 3 4" has two phases of dimensions 3 and 4, so n_idx becomes 4. A dimension missing from the
    // line leaves k at 0 and is refused.
    for (int i = 1; i <= nb_phases; ++i) {
      int k = 0;
      if (3 + i < fields && !whole(a[static_cast<std::size_t>(3 + i)], k, "the phase's dimension")) return;
      if (k <= 0) return read_error(first_line_error);
      n_idx = std::max(n_idx, k);
    }
    if (n_idx > 6) return read_error("Dimension limited to 6 !");
  } else {
    std::string l2, l3;
    if (!get(l2)) return read_error("Error reading Jana      file !");
    // The value field follows the four-column indices, so its point tells how many there are:
    // column 17 means three, column 21 gives 3 + (21 - 17) / 4 = 4, and column 33 would give 7,
    // past the limit.
    const auto dot = l2.find('.');
    const int c = dot == std::string::npos ? 0 : static_cast<int>(dot) + 1;
    if (c == 17) n_idx = 3;
    else if (c > 17 && (c - 17) % 4 == 0) n_idx = 3 + (c - 17) / 4;
    else return read_error("Unknown Jana      file format !");
    if (n_idx > 6) return read_error("Dimension limited to 6 !");
    if (!get(l3)) return read_error("Error reading Jana      file !");
    // The field count of the line after it must agree with that dimension: three indices allow 5,
    // 6, 8 or 10 fields, and each further index shifts the first two by one as well as the others.
    const int g = field_count(l3), e = n_idx - 3;
    if (g == e + 6 || g == e + 10) long_layout = true;
    else if (g == e + 5 || g == e + 8) long_layout = false;
    else return read_error("Unknown Jana      file format !");
    // Both lines were only looked at; the reflection loop has to read them again as data.
    at_line -= 2;
  }
  (void)long_layout;  // the position is the first real of both layouts
  // Reflections up to " 999".
  int m = 0, phases = 0;
  bool over = false;
  const auto w = static_cast<std::size_t>(n_idx);
  // A file that ends before the " 999" line also leaves this loop, and is then refused because no
  // profile line follows.
  for (;;) {
    if (!get(line)) break;
    if (line.rfind(" 999", 0) == 0) break;
    std::vector<int> idx(w, 0);
    float f = 0, value = 0, phase = 0, pos = 0;
    bool ok = true;
    for (std::size_t i = 0; i < w && ok; ++i) {
      // Fields are cut by column, so touching numbers stay apart. With three indices they take
      // offsets 0 to 11, the value 12 to 16, the phase 17 to 20 and the position 21 to 30.
      ok = fixed_real(line, 4 * i, 4, f);
      if (ok && !whole(f, idx[i], "index " + std::to_string(i + 1), -brtl::bounds::max_index, brtl::bounds::max_index))
        return;
    }
    ok = ok && fixed_real(line, 4 * w, 5, value) && fixed_real(line, 4 * w + 5, 4, phase) &&
         fixed_real(line, 4 * w + 9, 10, pos, 4);
    if (!ok) return read_error("Error reading h, k, l indices!");
    // Both bounds matter, since a reflection takes a record in H_ref and a point in column 4 of X.
    // Past them the problem is told once and the lines are still consumed up to " 999", so that
    // the profile starts at its own first line.
    if (m >= static_cast<int>(H_ref.size()) || m >= vp::Max_Points) {
      if (!over)
        reader_problem("! More reflections in " + file + " than the store holds: increase Max_Refl in Vireo.set !",
                       " => ! Too many reflections: increase Max_Refl in Vireo.set !");
      read_ok = true;
      over = true;
      continue;
    }
    ++m;
    vp::X[at(4, m)] = pos;
    auto& r = H_ref[static_cast<std::size_t>(m - 1)];
    r = {};
    if (!whole(phase, r.phase, "the phase")) return;
    r.h = idx[0];
    // A dimension below three leaves the missing indices at 0, while the label shows the indices
    // actually read, also those past l: 1, 0, 2 becomes "(  1  0  2)".
    r.k = w > 1 ? idx[1] : 0;
    r.l = w > 2 ? idx[2] : 0;
    std::string lab = "(";
    for (int v : idx) lab += brtl::fmt::format_line("(i3)", {v});
    r.label = lab + ")";
    phases = std::max(phases, r.phase);
  }
  vp::nombre_de_points[3] = m;
  // The highest phase number met replaces the count of the first line, and is at least 1.
  nb_phases = std::max(phases, 1);
  // The profile: 6 fields with the flag column, 5 without.
  if (!get(line)) return read_error(header_error("Excluded region"));
  const int profile_fields = field_count(line);
  --at_line;
  const bool flags = profile_fields >= 6;
  int n = 0;
  bool reported = false;
  std::vector<double> v;
  bool ended = false;
  // Starting at 0 means the first row can never count as narrower than the one before it.
  std::size_t row_width = 0;
  while (get(line)) {
    if (std::string(brtl::trim(line)).rfind("999.", 0) == 0) {
      ended = true;
      break;
    }
    free_values(line, v);
    if (v.size() < (flags ? 6u : 5u))
      return read_error(header_error("X Yobs Ycalc") + " (line " + std::to_string(at_line) + ")");
    // The file's last line, unended and narrower than the row before it
    // (the rows are written in columns): a row the file's end cut inside
    // its last number, dropped and said with the end line missing.
    const std::size_t width = brtl::trim_right(line).size();
    if (at_line == lines.size() && last_unended && width < row_width) break;
    row_width = width;
    // Rows past the store are skipped rather than ending the loop, so the "999." line is still
    // found.
    if (!point_fits(n, reported)) continue;
    ++n;
    const auto k = static_cast<std::size_t>(n - 1);
    vp::tmp_X[k] = static_cast<float>(v[0]);
    tempo_X[k] = static_cast<float>(v[4]);
    vp::Y[at(1, n)] = static_cast<float>(v[1]);
    vp::Y[at(2, n)] = static_cast<float>(v[2]);
    sigY[at(1, n)] = static_cast<float>(v[3]);
    if (flags) {
      if (!whole(v[5], code[k], "the flag")) return;
    } else {
      // Without a flag column, a sigma below 1.0e-6 marks the point as not used.
      code[k] = v[3] < 1.0e-6 ? 0 : 1;
    }
    // The setting chooses the fifth field over the first as the plotted position; tmp_X and
    // tempo_X keep both.
    const float x = vp::settings.jana_prf_xcorr ? tempo_X[k] : vp::tmp_X[k];
    vp::X[at(1, n)] = vp::X[at(2, n)] = vp::X[at(3, n)] = x;
  }
  // The profile reaches the file's end without its "999." line: said.
  if (!ended) end_line_missing("999.", n, "Vireo message: " + file);
  // Excluded regions from the runs of points not used.
  nb_excluded_regions = 0;
  angle_min_zone_exclue.fill(0.0f);
  angle_max_zone_exclue.fill(0.0f);
  // If no point is flagged 1, no region is made, or the whole profile could become one excluded
  // region.
  const bool any_used = std::any_of(code.begin(), code.begin() + n, [](int c) { return c == 1; });
  if (any_used) {
    bool open = false;
    for (int i = 1; i <= n; ++i) {
      const bool excluded = code[static_cast<std::size_t>(i - 1)] == 0;
      if (excluded && !open) {
        if (nb_excluded_regions >= max_excluded) {
          reader_problem("! More than 100 excluded regions in " + file + " !", " => ! More than 100 excluded regions in the file !");
          read_ok = true;
          break;
        }
        open = true;
        angle_min_zone_exclue[static_cast<std::size_t>(nb_excluded_regions)] = vp::X[at(1, i)];
      }
      // A region closes on the point before the next used one, or on the last point itself. Flags
      // 1 0 0 1 0 give two regions: points 2 to 3, then point 5 alone.
      if (open && (!excluded || i == n)) {
        angle_max_zone_exclue[static_cast<std::size_t>(nb_excluded_regions)] = vp::X[at(1, excluded ? i : i - 1)];
        ++nb_excluded_regions;
        open = false;
      }
    }
  }
  for (int p = 0; p < 3; ++p) vp::nombre_de_points[static_cast<std::size_t>(p)] = n;
  if (n >= 1) {
    plot_xmin = vp::X[at(1, 1)];
    plot_xmax = vp::X[at(1, n)];
  }
  // Comes last because it reads the slot 4 count and the phases in H_ref.
  position_y3y4();
}

}  // namespace vireo::readers
