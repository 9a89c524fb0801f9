// The profile files of refinement programs outside the suite: Rietan2000
// .PAT (IGOR text), DEBVIN .GRA and XND profiles with their reflection
// file.  Jana files follow in result_jana.cpp.
#include <algorithm>
#include <filesystem>

#include "brtl_bounds.h"
#include "brtl_numeric.h"
#include "brtl_text.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/vireo_params.h"
#include "brtl_units.h"

namespace vireo::readers {

namespace vp = vireo::vireo_params;

namespace {

// Pattern and point both count from 1, while H_ref and nombre_de_points are indexed from 0.
float& Xat(int p, int i) { return vp::X[at(p, i)]; }
float& Yat(int p, int i) { return vp::Y[at(p, i)]; }

std::string header_message(const std::string& header) { return "Error reading \"" + header + "\" line !"; }

// A line of the data file that does not hold what its place asks: refused
// with its number (0: the line the reader stands on).
void line_refused(const std::string& message, long long line = 0) {
  read_error("line " + std::to_string(line > 0 ? line : data_line()) + ": " + message);
}

// Takes the number of reflections already stored. Both limits apply because each one needs a
// record in H_ref and a position in column 4 of X. The message comes once per flag, and read_ok is
// left as reader_problem leaves it.
bool reflection_fits(int count, bool& reported) {
  if (count < static_cast<int>(H_ref.size()) && count < vp::Max_Points) return true;
  if (!reported)
    reader_problem("! More than " + std::to_string(count) + " reflections in " +
                       std::string(brtl::trim(vp::data_file_name)) + ": increase Max_Refl in Vireo.set !",
                   " => ! Too many reflections: increase Max_Refl in Vireo.set !");
  reported = true;
  return false;
}

// Starts the data file again from its beginning, dropping any end or error state of the stream. A
// false return means the file could not be opened.
bool reopen_data() {
  data_unit.close();
  data_unit.clear();
  data_unit.open(vp::data_file_name, std::ios::binary);
  return static_cast<bool>(data_unit);
}

// Gives the curves the positions of slot 1. Callers pass 3 slots when slot 4 holds reflections
// with positions of their own, and 4 when it holds a background on the profile's points. The count
// of slot 4 is left to the caller, and an empty profile keeps the former plot limits.
void finish_profile(int points, int slots) {
  for (int i = 1; i <= points; ++i)
    for (int p = 2; p <= slots; ++p) Xat(p, i) = Xat(1, i);
  for (int p = 0; p < 3; ++p) vp::nombre_de_points[static_cast<std::size_t>(p)] = points;
  x_is_2theta = true;
  x_is_tof = x_is_energy = false;
  if (points >= 1) {
    plot_xmin = Xat(1, 1);
    plot_xmax = Xat(1, points);
  }
}

}  // namespace

// Takes the number of points already stored and asks once for a larger limit. Setting read_ok back
// to true keeps the points read so far as a valid, shortened profile. The caller decides what a
// refusal means: the Jana and Rietan readers skip the row and go on to the end of the block, the
// DEBVIN and XND readers stop.
bool point_fits(int count, bool& reported) {
  if (count < vp::Max_Points) return true;
  if (!reported) {
    int n = count + 1;
    increase_maxpoints(n);
    read_ok = true;
    reported = true;
  }
  return false;
}

// Goes from one wave header to the next, each block being a header, BEGIN, rows and END, until a
// line that starts with "X" or the file's end. A phase's positions must come before its indices,
// because the index block only relabels records that the position block has made.
void lecture_fichier_rietan2000_pat() {
  read_ok = true;
  nb_phases = 0;
  nb_excluded_regions = 0;
  angle_min_zone_exclue.fill(0.0f);
  angle_max_zone_exclue.fill(0.0f);
  // The phase blocks append to this count, so it has to start from zero.
  vp::nombre_de_points[3] = 0;
  int points = 0;
  std::string line;
  std::vector<double> v;
  // Overwrites the line that held the header, so whatever a block needs from its header must be
  // taken before this call.
  auto begin = [&] {
    if (!next_line(line) || line.rfind("BEGIN", 0) != 0) {
      info_erroneous_format();
      return false;
    }
    return true;
  };
  // Ends a block on END and equally on the end of the file.
  auto data = [&](std::string& l) { return next_line(l) && l.rfind("END", 0) != 0; };
  bool over = false;
  // The first record of each phase's reflections, for its labels.
  std::array<int, 10> phase_first{}, phase_count{};
  while (next_line(line)) {
    if (line.rfind("X", 0) == 0) break;
    if (line.rfind("WAVES/O twoth, yobs, ycal, delta, bg", 0) == 0) {
      if (!begin()) return;
      // A further profile block would replace the points of an earlier one, not follow them.
      points = 0;
      bool reported = false;
      while (data(line)) {
        if (brtl::trim(line).rfind("NaN", 0) == 0) continue;
        free_values(line, v);
        // Five values are required though three are stored: the position, the observed and the
        // calculated value.
        if (v.size() < 5) return line_refused("Error readind X, Y, background values");
        if (!point_fits(points, reported)) continue;
        ++points;
        Xat(1, points) = static_cast<float>(v[0]);
        Yat(1, points) = static_cast<float>(v[1]);
        Yat(2, points) = static_cast<float>(v[2]);
      }
    } else if (line.rfind("WAVES/O xrefl, yrefl", 0) == 0 || line.rfind("WAVES/O xppp", 0) == 0) {
      if (!begin()) return;
      while (data(line)) {
      }
    } else if (line.rfind("WAVES/O xphase_", 0) == 0) {
      // The digit stands right after the 15 characters of the header's fixed part, and is taken
      // before begin() replaces the line. Anything but a digit counts as phase 0.
      const char d = line.size() > 15 ? line[15] : ' ';
      if (!begin()) return;
      const int phase = d >= '0' && d <= '9' ? d - '0' : 0;
      if (nb_phases >= max_phases) return reader_problem("! More than 16 phases in " + std::string(brtl::trim(vp::data_file_name)) + " !", " => ! More than 16 phases in the file !");
      ++nb_phases;
      // A reference, so the phases fill slot 4 one after another. If phase 1 has five reflections
      // and phase 2 has three, phase_first is 0 and 5, and the second phase owns records 5 to 7.
      int& count = vp::nombre_de_points[3];
      phase_first[static_cast<std::size_t>(phase)] = count;
      phase_count[static_cast<std::size_t>(phase)] = 0;
      while (data(line)) {
        free_values(line, v);
        if (v.empty()) return line_refused(header_message("X_ref Ydiff"));
        if (!reflection_fits(count, over)) return;
        ++count;
        Xat(4, count) = static_cast<float>(v[0]);
        auto& r = H_ref[static_cast<std::size_t>(count - 1)];
        r = {};
        r.phase = phase;
        // Stands until the index block of this phase supplies the real label.
        r.label = "(  ?  ?  ?)";
        ++phase_count[static_cast<std::size_t>(phase)];
      }
    } else if (line.rfind("WAVES/B/O h_", 0) == 0) {
      const char d = line.size() > 12 ? line[12] : ' ';
      if (!begin()) return;
      const auto phase = static_cast<std::size_t>(d >= '0' && d <= '9' ? d - '0' : 0);
      int j = 0;
      while (data(line)) {
        int h = 0, k = 0, l = 0;
        float fh = 0, fk = 0, fl = 0;
        // Fixed columns of widths 3, 4 and 4, so that indices which touch are still separated.
        if (!fixed_real(line, 0, 3, fh) || !fixed_real(line, 3, 4, fk) || !fixed_real(line, 7, 4, fl))
          return line_refused(header_message("h k l"));
        constexpr int m = brtl::bounds::max_index;
        if (!file_int(fh, -m, m, h, "h") || !file_int(fk, -m, m, k, "k") || !file_int(fl, -m, m, l, "l")) return;
        // Only the records of that phase get labels.
        if (j < phase_count[phase]) {
          H_ref[static_cast<std::size_t>(phase_first[phase] + j)].label = hkl_label(h, k, l);
        }
        ++j;
      }
    } else if (line.rfind("WAVES Excrg", 0) == 0) {
      if (!begin()) return;
      if (nb_excluded_regions >= max_excluded)
        return reader_problem("! More than 100 excluded regions in " + std::string(brtl::trim(vp::data_file_name)) + " !",
                              " => ! More than 100 excluded regions in the file !");
      float limits[2] = {};
      for (int i = 0; i < 2; ++i) {
        // A block that ends early leaves the remaining limit at 0.
        if (!data(line)) break;
        free_values(line, v);
        if (v.empty()) return line_refused(header_message(i == 0 ? "ALOW Ydiff" : "AHIGH Ydiff"));
        limits[i] = static_cast<float>(v[0]);
      }
      angle_min_zone_exclue[static_cast<std::size_t>(nb_excluded_regions)] = limits[0];
      angle_max_zone_exclue[static_cast<std::size_t>(nb_excluded_regions)] = limits[1];
      ++nb_excluded_regions;
      // Skips what is left of the block. If END was already met above, the loop does not run, so
      // the next header is not swallowed.
      while (line.rfind("END", 0) != 0 && next_line(line)) {
      }
    } else if (igor_header_spoilt(line)) {
      return;
    }
  }
  finish_profile(points, 3);
  position_y3y4();
}

// Each row holds the position, the observed, the calculated and the background value. The
// background goes to slot 4, where other kinds keep reflections, so this reader writes no H_ref
// records.
void lecture_fichier_debvin_gra() {
  read_ok = true;
  nb_phases = 1;
  if (!reopen_data()) return read_error(header_message("X Yobs Ycalc ..."));
  std::string line;
  std::vector<double> v;
  int points = 0;
  bool reported = false;
  while (next_line(line)) {
    if (brtl::trim(line).empty()) continue;
    free_values(line, v);
    if (v.size() < 4) return line_refused(header_message("X Yobs Ycalc ..."));
    // Nothing follows the profile in this format, so a full store can simply end the reading.
    if (!point_fits(points, reported)) break;
    ++points;
    Xat(1, points) = static_cast<float>(v[0]);
    Yat(1, points) = static_cast<float>(v[1]);
    Yat(2, points) = static_cast<float>(v[2]);
    Yat(4, points) = static_cast<float>(v[3]);
  }
  finish_profile(points, 4);
  // finish_profile counts slots 1 to 3 only; the background has as many points as the profile.
  vp::nombre_de_points[3] = points;
  position_y3y4();
}

// Fills slot 4 and H_ref from the reflection file beside an XND profile. It reads its own stream,
// so it counts the lines itself and hands that number to the checks. A file that cannot be opened
// fails on its first header line and is told as a header error.
void read_xnd_hkl(const std::string& path) {
  // The faults of this file are told with its own name, not the profile's.
  const ReadingBeside naming(path);
  brtl::units::InputFile in(path, std::ios::binary);
  std::string line;
  for (int i = 0; i < 2; ++i)
    if (!std::getline(in, line)) return read_error("Error reading header of XND hkl file !");
  int n = 0, phases = 0;
  bool over = false;
  long long line_number = 2;  // the header
  auto refused = [&](const std::string& why) { read_error("line " + std::to_string(line_number) + ": " + why); };
  // 1-based columns first..last as a one-field list-directed read.  The
  // field holds its number and nothing else: a field that holds a second
  // number, or a part of one, is a line whose columns moved.
  auto field = [&](std::size_t first, std::size_t last, float& value) {
    if (line.size() < first) return false;
    const std::string_view text = brtl::trim(std::string_view(line).substr(first - 1, last - first + 1));
    if (text.find_first_of(" ,") != std::string_view::npos) return false;
    const auto vals = free_values(text);
    if (vals.size() != 1) return false;
    value = static_cast<float>(vals[0]);
    return true;
  };
  auto columns = [&](std::size_t first, std::size_t last) {
    const std::string_view text = line.size() < first ? std::string_view() : std::string_view(line).substr(first - 1, last - first + 1);
    return " (columns " + std::to_string(first) + "-" + std::to_string(last) + ": \"" + std::string(text) + "\")";
  };
  while (std::getline(in, line)) {
    ++line_number;
    // The file is opened in binary, so a carriage return before the line end is still there.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (brtl::trim(line).empty()) continue;
    // The fields are read by column: a number with a decimal comma, or a
    // tab, moves the fields after it, which would read as other numbers.
    if (const std::string_view w = brtl::bounds::decimal_comma_word(line); !w.empty())
      return refused(brtl::bounds::decimal_comma_told(w.substr(0, 40)));
    if (const std::string_view w = brtl::bounds::word_with_tab(brtl::trim(line)); !w.empty())
      return refused(brtl::bounds::tab_in_word(w.substr(0, 40)) + ", the fields are read by column");
    float ph = 0, h = 0, k = 0, l = 0, comp = 0, pos = 0;
    if (!field(7, 7, ph)) return refused("Error reading phase index!" + columns(7, 7));
    if (!field(9, 11, h) || !field(12, 14, k) || !field(15, 17, l))
      return refused("Error reading h, k, l indices!" + columns(9, 17));
    if (!field(20, 20, comp)) return refused("Error reading wavelength index!" + columns(20, 20));
    if (!field(22, 29, pos)) return refused("Error reading Bragg position !" + columns(22, 29));
    if (!file_real(pos, -max_abs_x, max_abs_x, "the Bragg position", line_number)) return;
    // Stops at the first reflection that does not fit; the counts below then cover those stored.
    if (!reflection_fits(n, over)) break;
    ++n;
    Xat(4, n) = pos;
    auto& r = H_ref[static_cast<std::size_t>(n - 1)];
    r = {};
    // One-column phase and wavelength fields; indices of three columns.
    r.phase = brtl::int_trunc(ph) + 1;
    r.component = brtl::int_trunc(comp);
    constexpr int m = brtl::bounds::max_index;
    if (!file_int(h, -m, m, r.h, "h", line_number) || !file_int(k, -m, m, r.k, "k", line_number) ||
        !file_int(l, -m, m, r.l, "l", line_number))
      return;
    r.label = hkl_label(r.h, r.k, r.l);
    phases = std::max(phases, r.phase);
  }
  vp::nombre_de_points[3] = n;
  nb_phases = phases;
}

// Slot 4 depends on a companion file: with a .hkl file beside the profile it holds reflections,
// without one the background from the fourth column. The driver's label_family reads xnd_with_hkl
// to choose the labels accordingly.
void lecture_fichier_xnd() {
  read_ok = true;
  nb_phases = 1;
  const std::string name(brtl::trim(vp::data_file_name));
  const std::string upper = macros::u_case(name);
  // The search runs on the upper-case copy but the cut is made in the name as written, so
  // "run1.plg" leads to "run1.hkl" with its own case kept.
  const auto plg = upper.find(".PLG");
  std::string hkl;
  xnd_with_hkl = false;
  if (plg != std::string::npos) {
    hkl = name.substr(0, plg) + ".hkl";
    // With the error code the test does not throw; a path that cannot be examined counts as having
    // no reflection file.
    std::error_code ec;
    xnd_with_hkl = std::filesystem::is_regular_file(hkl, ec);
  }
  if (!reopen_data()) return read_error(header_message("X Yobs Ycalc ..."));
  std::string line;
  std::vector<double> v;
  int points = 0, number = 0;
  bool reported = false;
  while (next_line(line)) {
    ++number;
    const std::string_view t = brtl::trim(line);
    if (t.empty()) continue;
    if (t[0] == '#') {
      // Only a comment on the very first line gives the title; later ones are skipped.
      if (number == 1) file_title = std::string(brtl::trim(t.substr(1)));
      continue;
    }
    free_values(line, v);
    // The fourth column is needed only when it supplies the background.
    if (v.size() < (xnd_with_hkl ? 3u : 4u)) return line_refused(header_message("X Yobs Ycalc ..."), number);
    if (!point_fits(points, reported)) break;
    ++points;
    Xat(1, points) = static_cast<float>(v[0]);
    Yat(1, points) = static_cast<float>(v[1]);
    Yat(2, points) = static_cast<float>(v[2]);
    if (!xnd_with_hkl) Yat(4, points) = static_cast<float>(v[3]);
  }
  finish_profile(points, xnd_with_hkl ? 3 : 4);
  if (xnd_with_hkl) {
    read_xnd_hkl(hkl);
    // Leaves before the markers are placed, since the reflections are incomplete; the driver then
    // restores the store.
    if (!read_ok) return;
  } else {
    vp::nombre_de_points[3] = points;
  }
  position_y3y4();
}

}  // namespace vireo::readers
