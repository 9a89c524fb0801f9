#include "input.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <span>

#include "BRTL_IO_Formats_structure.h"
#include "BRTL_IO_Messages.h"
#include "BRTL_Math_General_sort.h"
#include "BRTL_Reflections_Utilities_index.h"
#include "BRTL_String_Utilities_keys.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "lattice.h"
#include "brtl_units.h"

namespace orrery {

namespace {

std::string lower(std::string_view t) {
  std::string r(t);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

std::string trimmed(std::string_view t) { return std::string(brtl::trim(t)); }

void out(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// The numbers of a text (up to 10).
struct Numbers {
  float v[10] = {};
  int iv[10] = {};
  int n = 0;
  bool ok = true;
  bool beyond = false;  // a number no float holds (1e40)
};
Numbers numbers_of(std::string_view text) {
  Numbers r;
  BRTL_String_Utilities::GETNUM(text, std::span<float>(r.v), std::span<int>(r.iv), r.n);
  r.ok = !BRTL_String_Utilities::err_string;
  r.beyond = !r.ok && BRTL_String_Utilities::err_string_mess.trimmed() == "Limits of digit variable exceeded in GETNUM";
  if (!r.ok) r.n = 0;
  return r;
}

// Free-format items: blanks and commas separate them.
std::vector<std::string> items_of(std::string_view text) {
  std::vector<std::string> r;
  std::string cur;
  for (char c : text) {
    if (c == ' ' || c == ',' || c == '\t') {
      if (!cur.empty()) r.push_back(cur), cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) r.push_back(cur);
  return r;
}
bool read_reals(const std::vector<std::string>& items, int n, float* out_values) {
  if (static_cast<int>(items.size()) < n) return false;
  for (int i = 0; i < n; ++i)
    if (!BRTL_String_Utilities::detail::read_free_real(items[i], out_values[i])) return false;
  return true;
}

// The lines of a text file, each cut to `width` characters.
bool file_lines(const std::string& name, std::size_t width, std::vector<std::string>& lines) {
  brtl::units::InputFile in(brtl::sys::to_path(name), std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > width) line.resize(width);
    lines.push_back(line);
  }
  return true;
}

bool is_file(const std::string& name) {
  std::error_code ec;
  return !name.empty() && std::filesystem::is_regular_file(brtl::sys::to_path(name), ec);
}

// The lines (80 characters each) of a reflection, point or angle file;
// false with the message for a missing or empty file.
bool data_file_lines(const std::string& name, std::vector<std::string>& lines, std::string& message) {
  if (!is_file(name)) {
    message = "Reflection file not found. Please check it!";
    return false;
  }
  file_lines(name, 80, lines);
  if (lines.empty()) {
    message = "No lines could be read for " + trimmed(name);
    return false;
  }
  // The numbers of these lines are GETNUM's words, which a blank ends: a
  // word holding a tab does not read, and a number written with a decimal
  // comma reads as two.  Either changes the line's count without a word (a
  // point line is passed over, a reflection becomes 0 0 0 or its sigma its
  // calculated intensity, an angle the next angle): the file is refused.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (const std::string_view w = brtl::bounds::word_with_tab(lines[i]); !w.empty()) {
      message = brtl::bounds::tab_refusal(trimmed(name), static_cast<long long>(i + 1), w);
      return false;
    }
    if (const std::string_view w = brtl::bounds::decimal_comma_word(lines[i]); !w.empty()) {
      message = "The value " + brtl::bounds::decimal_comma_told(w) + " (" +
                brtl::bounds::at_line(trimmed(name), static_cast<long long>(i + 1)) + ")";
      return false;
    }
  }
  return true;
}

// Keyword search over the input lines: the rest after the keyword and the
// 1-based line number (0: not found).
struct Key {
  std::string rest;
  int line = 0;
};
Key find_key(std::span<const std::string> lines, std::string_view keyword, int from = 1) {
  // A keyword counts only as the first word of a line (comment lines, "!",
  // skipped), so that a title holding the word ("Cubic cell of 4 angstrom")
  // does not hide the keyword's own line.
  Key k;
  const std::string key = lower(brtl::trim(keyword));
  for (int i = std::max(from, 1); i <= static_cast<int>(lines.size()); ++i) {
    const std::string line(brtl::trim(lines[static_cast<std::size_t>(i - 1)]));
    if (line.empty() || line[0] == '!') continue;
    const std::size_t end = line.find_first_of(" \t");
    const std::string word = lower(line.substr(0, end));
    if (word.rfind(key, 0) != 0) continue;
    k.line = i;
    if (end != std::string::npos) k.rest = std::string(brtl::trim(std::string_view(line).substr(end)));
    return k;
  }
  return k;
}

// Six cell parameters the shared cell check takes (finite lengths within
// its bounds, angles that close a cell).
std::string cell_fault_of(const float* v) {
  return brtl::bounds::cell_fault(std::array<float, 3>{v[0], v[1], v[2]}, std::array<float, 3>{v[3], v[4], v[5]});
}

// The values of a keyword's rest as the keyword counts them: the items
// before a comment ("!"), blanks and commas separating them ("1,5" is two
// values, as a free-format read takes it).
std::vector<std::string> value_items(std::string_view rest) { return items_of(rest.substr(0, rest.find('!'))); }

// The word of a keyword line (before its comment) that holds a tab: the
// numbers of Orrery's keywords are read with GETNUM, whose words end at a
// blank only, so such a word is refused rather than split.
std::string_view tab_word(std::span<const std::string> lines, int line) {
  if (line < 1 || line > static_cast<int>(lines.size())) return {};
  const std::string_view l = lines[static_cast<std::size_t>(line - 1)];
  return brtl::bounds::word_with_tab(l.substr(0, l.find('!')));
}

// A value of a reflection or detector-point line: finite and far beyond any
// measured intensity or structure factor in magnitude.
constexpr double max_data_value = 1.0e12;
}  // namespace

bool tolerance_ok(float v) { return brtl::bounds::within(v, 0.0, max_data_value); }

std::string tolerance_fault(std::string_view name, float v) {
  if (tolerance_ok(v)) return {};
  return std::string(name) + " must be a number from 0 to " + brtl::short_number(max_data_value) + ": " +
         brtl::short_number(v);
}

namespace {

// A distance between detector and sample, in the unit of the pixel
// positions (millimetres as a rule): far beyond any instrument.
constexpr double max_detector_distance = 1.0e6;

// What is wrong with the numbers of a data line (empty when they are
// taken): `indices` leading numbers that must be whole reflection indices,
// `reals` leading numbers that must be reciprocal coordinates within the
// index bound, the rest values within max_data_value.
std::string data_line_fault(const Numbers& n, int indices, int reals, const std::string& file, std::size_t line) {
  namespace B = brtl::bounds;
  for (int i = 0; i < n.n; ++i) {
    const float v = n.v[i];
    const bool ok = i < indices  ? B::whole(v, -B::max_index, B::max_index).has_value()
                    : i < reals  ? B::index_ok(static_cast<double>(v))
                                 : B::within(v, -max_data_value, max_data_value);
    if (!ok)
      return "The value " + brtl::short_number(v) + " (item " + std::to_string(i + 1) + ") is out of bounds (" +
             B::at_line(file, static_cast<long long>(line)) + ")";
  }
  return {};
}

class Reader {
 public:
  bool fail(const std::string& text, std::string_view keyword = {}, std::string_view file = {}, int line = 0) {
    std::string box = text;
    std::string where = "Input file: " + S().input_file_name;
    if (!keyword.empty()) where += ", keyword " + std::string(keyword);
    if (line > 0) where += ", line " + std::to_string(line);
    if (!file.empty()) where += ", file: " + std::string(file);
    BRTL_IO_Messages::Show_Error_Message(box + "\n" + where);
    S().input_error = true;
    return false;
  }
};

}  // namespace

bool Read_ED_Planes(const std::vector<std::string>& lines, const std::string& file, std::string& message) {
  State& s = S();
  std::array<ED_PLANE, 40> planes = s.ed_planes;
  std::array<std::string, 40> labels = s.ed_plane_labels;
  int count = s.ed_plane_count;
  bool in_block = false;
  bool ended = false;  // by end_reciprocal_bases
  float running = -10.0f;
  std::vector<int> plane_line(40, 0);
  for (std::size_t li = 0; li < lines.size(); ++li) {
    std::string line = lines[li].substr(0, std::min<std::size_t>(lines[li].size(), 132));
    line = lower(line);
    // A tab separates as a blank does, in the plane lines and between a
    // setting and its value.
    std::replace(line.begin(), line.end(), '\t', ' ');
    if (in_block && count < 40) {
      const int n = count + 1;
      std::string numbers = line, label;
      const std::size_t bang = line.find('!');
      if (bang != std::string::npos) {
        label = line.substr(bang + 1);
        numbers = line.substr(0, bang);
      } else {
        label = " Input plane number: " + brtl::fmt::edit_i(n, 3);
      }
      if (const std::string_view w = brtl::bounds::decimal_comma_word(numbers); !w.empty()) {
        message = "A plane line: " + brtl::bounds::decimal_comma_told(w) + ": " + file + ", line " +
                  std::to_string(li + 1);
        return false;
      }
      // A number spoilt by a character pasted into it or after it
      // ("O.33795", "0.3379 Å") refuses the line as well: it began no
      // number, so the line ended the block and lost its planes.
      // (Told as written: the line is read in lower case.)
      const std::string as_written = lines[li].substr(0, numbers.size());
      if (const std::string why = brtl::bounds::pasted_in_number(as_written); !why.empty()) {
        message = "A plane line: " + why + ": " + file + ", line " + std::to_string(li + 1);
        return false;
      }
      const auto items = items_of(numbers);
      // A word that begins like a number and is none, among the four
      // numbers of a plane ("0.21772abc"), refuses the line: taken as a
      // line that ends the block it lost this plane and the later ones
      // without a word, and as a fourth number the reference angle.
      for (std::size_t q = 0; q < std::min<std::size_t>(items.size(), 4); ++q) {
        float x = 0.0f;
        if (brtl::begins_like_number(items[q]) && !read_reals({items[q]}, 1, &x)) {
          message = "A plane line holds '" + items[q] + "', which is no number: " + file + ", line " +
                    std::to_string(li + 1);
          return false;
        }
      }
      float v[4] = {};
      char letter = 'P';
      bool read = false;
      const bool given_ref = read_reals(items, 4, v);
      if (given_ref && items.size() >= 5) {
        letter = items[4][0];
        read = true;
      } else if (given_ref) {
        letter = 'P';
        read = true;
      } else if (read_reals(items, 3, v)) {
        running += 10.0f;
        v[3] = running;
        letter = 'P';
        read = true;
      }
      if (read) {
        running = v[3];
        ED_PLANE& p = planes[n - 1];
        ED_PLANE stored = p;
        if (letter == 'p' || letter == 'P') {
          stored.u1_length = v[0];
          stored.u2_length = v[1];
          stored.angle = v[2];
        } else if (letter == 'c') {
          stored.u1_length = 2.0f * v[0];
          stored.u2_length = std::sqrt(v[0] * v[0] + v[1] * v[1]);
          stored.angle = std::atan2(v[1], v[0]) * 180.0f / 3.14159265358979f;
          letter = 'P';
        } else if (letter == 'l') {
          stored.u1_length = 2.0f * v[0];
          stored.u2_length = v[1];
          stored.angle = v[2];
          letter = 'P';
        } else {
          out(" => Unknown centring type of plane, line-> " + trimmed(line) + " (plane dropped)");
          continue;
        }
        const float sa = std::sin(stored.angle * 3.14159265358979f / 180.0f);
        if (!(stored.u1_length > 0.0f) || !(stored.u2_length > 0.0f) || !(std::fabs(sa) > 1.0e-6f) ||
            !std::isfinite(stored.u1_length) || !std::isfinite(stored.u2_length)) {
          message = "A plane needs two basis vectors of non-zero length that are not parallel: " + file +
                    ", line " + std::to_string(li + 1);
          return false;
        }
        // A reference angle the line gives turns the plane about the common
        // axis: a full turn either way (nan, inf and 1e30 turned no plane).
        // The running angle of the lines without one counts on from it.
        if (given_ref && !brtl::bounds::within(v[3], -360.0, 360.0)) {
          message = "A plane's reference angle " + brtl::short_number(v[3]) + " is not within +-360 degrees: " +
                    file + ", line " + std::to_string(li + 1);
          return false;
        }
        stored.ref_angle = v[3];
        stored.centring = letter;
        p = stored;
        labels[n - 1] = label;
        plane_line[n - 1] = static_cast<int>(li + 1);
        count = n;
        continue;
      }
      in_block = false;
      if (brtl::trim(line).substr(0, 20) == "end_reciprocal_bases") ended = true;
      continue;  // the line that ends the block is not a keyword line
    }
    in_block = false;
    if (brtl::trim(line).empty() || line[0] == '!' || line[0] == '#') continue;
    const std::size_t blank = line.find(' ');
    const std::string word = line.substr(0, blank);
    const std::string rest = blank == std::string::npos ? std::string() : line.substr(blank);
    // Keyword values; one that cannot be read gets its default.
    struct Setting {
      const char* word;
      float* real;
      int* integer;
      float fallback;
    };
    const Setting settings[] = {{"max_unindexed", nullptr, &s.max_unindexed, 0.0f},
                                {"camera_constant", &s.camera_constant, nullptr, 1.0f},
                                {"angular_tolerance", &s.ang_tol, nullptr, 3.0f},
                                {"reciprocal_length_tolerance", &s.rec_tol, nullptr, 0.002f}};
    const Setting* setting = nullptr;
    for (const Setting& k : settings)
      if (word == k.word) setting = &k;
    if (setting) {
      float v = 0.0f;
      int iv = 0;
      // A real setting is a scale above zero or a tolerance from zero: a
      // value that is not finite or below that (nan, inf, -1, a camera
      // constant of 0) is no value of it, and takes the default with the
      // line, as one that does not read (a camera constant of 0 or nan made
      // every plane checked before it a plane without length; a tolerance
      // of nan matched no vector).
      const bool scale = setting->real == &s.camera_constant;
      const bool ok = setting->real ? BRTL_String_Utilities::detail::read_free_real(rest, v) &&
                                          (scale ? brtl::bounds::within(v, 0.0, max_data_value) && v > 0.0f
                                                 : tolerance_ok(v))
                                    : BRTL_String_Utilities::detail::read_free_int(rest, iv);
      if (!ok) {
        out(" => Error reading " + word + ", line-> " + trimmed(line));
        v = setting->fallback;
        iv = static_cast<int>(setting->fallback);
      } else if (const std::string more = brtl::bounds::numbers_after(rest, 1); !more.empty()) {
        // A setting takes one number: the others ("camera_constant 1.5 2")
        // are said and left.
        out(" => Warning! " + brtl::bounds::extra_numbers(file, static_cast<long long>(li + 1), word, 1, more));
      }
      if (setting->real) *setting->real = v;
      else *setting->integer = iv;
    } else if (word == "reciprocal_bases") {
      in_block = true;
      count = 0;
      running = -10.0f;
    } else if (word == "end_reciprocal_bases") {
      ended = true;
      break;
    }
  }
  // The planes end at end_reciprocal_bases: a file without that line (cut
  // short, as a broken download leaves it) lost the planes after the cut,
  // or all of them, which is said with the file and its last line.
  if (!ended)
    out(" => " + brtl::bounds::at_line(file, static_cast<long long>(lines.size())) +
        ": the file ends without its line end_reciprocal_bases: it may be cut short");
  // Camera constant, then the order by u1 and, in the leading run of equal
  // u1, by u2.
  for (int i = 0; i < count; ++i) {
    planes[i].u1_length *= s.camera_constant;
    planes[i].u2_length *= s.camera_constant;
  }
  std::vector<int> order(static_cast<std::size_t>(count));
  if (count > 0) {
    std::vector<float> key(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) key[i] = planes[i].u1_length;
    BRTL_Math_General::sort_r(key, count, order);
    for (int& o : order) --o;
    int run = 1;
    while (run < count && planes[order[run]].u1_length - planes[order[run - 1]].u1_length <= 1.0e-5f) ++run;
    if (run > 1) {
      std::vector<float> k2(static_cast<std::size_t>(run));
      std::vector<int> o2(static_cast<std::size_t>(run));
      for (int i = 0; i < run; ++i) k2[i] = planes[order[i]].u2_length;
      BRTL_Math_General::sort_r(k2, run, o2);
      std::vector<int> head(static_cast<std::size_t>(run));
      for (int i = 0; i < run; ++i) head[i] = order[o2[i] - 1];
      std::copy(head.begin(), head.end(), order.begin());
    }
  }
  for (int i = 0; i < count; ++i) {
    s.ed_planes[i] = planes[order[i]];
    s.ed_planes[i].active = true;
    s.ed_plane_labels[i] = labels[order[i]];
  }
  s.ed_plane_count = count;
  return true;
}

bool Read_Angle_File(const std::string& file, std::string& message) {
  State& s = S();
  std::vector<std::string> lines;
  if (!data_file_lines(file, lines, message)) return false;
  s.angle_list.assign(lines.size(), ANGLE_RECORD{});
  s.angle_count = static_cast<int>(lines.size());
  const int g = s.geometry_code;
  if (g < 0 || g > 5) {
    message = "Diffractometer Geometry not known!";
    return false;
  }
  if (g != 5) {
    static const int fewest[5] = {3, 4, 6, 3, 5};
    static const char* names[5] = {"(bisecting geometry)", "(4C+0D)", "(4C+2D)", "(NB+0D)", "(NB+2D)"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const Numbers n = numbers_of(lines[i]);
      if (n.n < fewest[g]) {
        message = std::string("Error reading the angles for ") + names[g] + " (" + file + ", line " +
                  std::to_string(i + 1) + ")";
        return false;
      }
      // The angles (the leading items of each geometry) lie within a full
      // turn either way; the pixel and the intensity within the data bound.
      static const int angle_items[5] = {3, 4, 4, 3, 3};
      for (int j = 0; j < n.n; ++j) {
        const double bound = j < angle_items[g] ? 360.0 : max_data_value;
        if (!brtl::bounds::within(n.v[j], -bound, bound)) {
          message = "The value " + brtl::short_number(n.v[j]) + " (item " + std::to_string(j + 1) +
                    ") is out of bounds (" + brtl::bounds::at_line(file, static_cast<long long>(i + 1)) + ")";
          return false;
        }
      }
      ANGLE_RECORD& a = s.angle_list[i];
      const float* v = n.v;
      switch (g) {
        case 0:
          a.omega = v[0], a.chi = v[1], a.phi = v[2];
          if (n.n >= 4) a.intensity = v[3];
          break;
        case 1:
          a.gamma = v[0], a.omega = v[1], a.chi = v[2], a.phi = v[3];
          if (n.n == 5) a.intensity = v[4];
          break;
        case 2:
          a.gamma = v[0], a.omega = v[1], a.chi = v[2], a.phi = v[3], a.x = v[4], a.y = v[5];
          if (n.n == 7) a.intensity = v[6];
          break;
        case 3:
          a.gamma = v[0], a.nu = v[1], a.omega = v[2];
          if (n.n == 4) a.intensity = v[3];
          break;
        case 4:
          a.gamma = v[0], a.nu = v[1], a.omega = v[2], a.x = v[3], a.y = v[4];
          if (n.n == 6) a.intensity = v[5];
          break;
      }
    }
  }
  s.angles_mode = true;
  Normalise_Angle_Intensities();
  return true;
}

void Normalise_Angle_Intensities() {
  State& s = S();
  if (s.angle_list.empty()) return;
  float imax = s.angle_list[0].intensity;
  for (const ANGLE_RECORD& a : s.angle_list) imax = std::max(imax, a.intensity);
  for (ANGLE_RECORD& a : s.angle_list) a.intensity = imax > 0.1f ? 100.0f * a.intensity / imax : 99.9f;
}

constexpr const char* cell_items_message = "The number of items for defining the Cell Parameters is wrong";

void Read_Input_File() {
  State& s = S();
  Reader r;
  s.input_error = false;
  out("");
  out(std::string(49, '-'));
  out("-----  Output screen of the program Orrery  -----");
  out(std::string(49, '-'));
  out("");
  if (brtl::trim(s.input_file_name).empty()) {
    s.input_error = true;
    return;
  }
  const std::string input = brtl::sys::resolve_file_name(s.input_file_name);
  if (!is_file(input)) {
    r.fail("The input file cannot be read", {}, input);
    return;
  }
  // The structure is read aside: a file that does not read leaves the
  // previous job whole (its cell, group and atoms), and the error names the
  // file and what the reader found.
  BRTL_IO_Formats::FILE_LIST_TYPE fl;
  CRYSTAL_CELL_TYPE cell = s.cells[0];
  SPACE_GROUP_TYPE group = s.space_group;
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms;
  BRTL_IO_Formats::err_form = false;
  BRTL_Crystallographic_Symmetry::init_err_symm();
  BRTL_IO_Formats::Read_Structure_File(input, cell, group, atoms, "QBF", std::nullopt, nullptr, &fl);
  std::vector<std::string> lines = fl.line;
  lines.resize(static_cast<std::size_t>(std::max(0, std::min<int>(fl.nlines, static_cast<int>(lines.size())))));
  const std::span<const std::string> L(lines);
  // A group the builder could not make is told below, with the symbol.
  const bool group_refused = BRTL_IO_Formats::err_form && BRTL_Crystallographic_Symmetry::err_symm;
  if (BRTL_IO_Formats::err_form && !group_refused) {
    // A first CELL line of the wrong length is what the CELL step reports.
    // A tab in the line is the structure reader's refusal, with its word.
    const Key k = find_key(L, "cell");
    const bool tab = k.line != 0 && !tab_word(L, k.line).empty();
    const int items = k.line == 0 || tab ? 0 : static_cast<int>(value_items(k.rest).size());
    if (items != 0 && items != 6) {
      r.fail(cell_items_message, "CELL", {}, k.line);
      return;
    }
    // A cell of six values one of which is not a number (inf, nan): the
    // reader refuses it; the message names the CELL line, as for a cell
    // that reads but has no volume.
    if (k.line != 0 && !tab && items_of(k.rest).size() == 6) {
      const Numbers n = numbers_of(lower(k.rest));
      bool finite = n.n == 6;
      for (int i = 0; finite && i < 6; ++i) finite = std::isfinite(n.v[i]);
      if (!finite) {
        r.fail("The cell of the structure has no volume", "CELL", {}, k.line);
        return;
      }
    }
    r.fail("The structure could not be read: " + std::string(brtl::trim(BRTL_IO_Formats::err_form_mess.view())), {},
           input);
    return;
  }
  // A symbol the group builder does not know ("Q 1", "F m - m") leaves no
  // operators: the picture would be that of P 1 under the symbol's name.
  if (group_refused || group.Multiplicity < 1 || group.SymOp.empty()) {
    Key k;
    std::string_view kw;
    for (const std::string_view key : {"SPGR", "SPACEG", "SHUB"})
      if (k = find_key(L, key); k.line != 0) {
        kw = key;
        break;
      }
    r.fail(k.line != 0 ? "The space group \"" + k.rest + "\" is not a symbol of a space group the program can build"
                       : std::string("The symmetry operators of the file do not make a space group"),
           kw, {}, k.line);
    return;
  }
  s.cells[0] = cell;
  s.space_group = group;
  s.atom_list = std::move(atoms);

  // TITLE
  s.title = find_key(L, "title").rest.substr(0, 80);
  s.title = trimmed(s.title);

  // CELL, up to three lines.
  s.cell_count = 0;
  int cell_line = find_key(L, "cell").line;
  {
    int from = 1;
    while (s.cell_count < 3 && from <= static_cast<int>(lines.size())) {
      const Key k = find_key(L, "cell", from);
      if (k.line == 0) break;
      if (const std::string_view w = tab_word(L, k.line); !w.empty()) {
        r.fail(brtl::bounds::tab_in_word(w), "CELL", {}, k.line);
        return;
      }
      const std::string values = k.rest.substr(0, k.rest.find('!'));
      const Numbers n = numbers_of(lower(values));
      const std::size_t items = value_items(values).size();
      if (items == 0) break;
      // Six values, counted as a free-format read counts them; each one a
      // number GETNUM reads (no comma, no D exponent).
      if (items != 6) {
        r.fail(cell_items_message, "CELL", {}, k.line);
        return;
      }
      if (n.n != 6) {
        r.fail("Error reading the Cell Parameters: " + BRTL_String_Utilities::number_refusal(values), "CELL", {},
               k.line);
        return;
      }
      // Every later step divides by the lengths and takes the volume.
      if (const std::string fault = cell_fault_of(n.v); !fault.empty()) {
        r.fail("The cell parameters must be finite, the lengths from 0.1 to 10000 A and the angles between 0 and "
               "180 degrees, giving a volume: " + fault,
               "CELL", {}, k.line);
        return;
      }
      ++s.cell_count;
      if (s.cell_count > 1)
        BRTL_Crystal_Metrics::set_crystal_cell({n.v[0], n.v[1], n.v[2]}, {n.v[3], n.v[4], n.v[5]},
                                               s.cells[s.cell_count - 1]);
      from = k.line + 1;
    }
  }
  // LAUE, RADIATION
  if (s.space_group.Laue_Class.trimmed().empty()) s.laue_symbol = find_key(L, "laue").rest.substr(0, 5);
  s.radiation_text = lower(find_key(L, "radiation").rest.substr(0, 10));

  // Resolution.
  int d_min_line = 0;
  const char* d_min_keyword = "D_MIN";
  s.d_min = 1.0f;
  s.d_max = 50.0f;
  {
    Key k = find_key(L, "d_min");
    const char* kw = "D_MIN";
    if (k.line == 0) k = find_key(L, "dmin"), kw = "DMIN";
    if (k.line > 0) {
      if (const std::string_view w = tab_word(L, k.line); !w.empty()) {
        r.fail(brtl::bounds::tab_in_word(w), kw, {}, k.line);
        return;
      }
      const std::string values = k.rest.substr(0, k.rest.find('!'));
      const Numbers n = numbers_of(lower(values));
      // A word GETNUM does not read as a number (a D exponent, a comma) is
      // named with its rule; a value no float holds (1e40) or not above zero
      // is refused as a bad one.
      if (!n.ok && !n.beyond && !value_items(values).empty()) {
        r.fail("The resolution limit d_min cannot be read: " + BRTL_String_Utilities::number_refusal(values), kw, {},
               k.line);
        return;
      }
      if (n.n >= 1 || !value_items(values).empty()) {
        if (n.n < 1 || !(n.v[0] > 0.0f) || !std::isfinite(n.v[0])) {
          r.fail("The resolution limit d_min must be above zero and finite", kw, {}, k.line);
          return;
        }
        s.d_min = n.v[0];
        // The first number is the limit: the others are said and left.
        if (const std::string more = brtl::bounds::numbers_after(values, 1); !more.empty())
          out(" => Warning! " + brtl::bounds::extra_numbers(trimmed(s.input_file_name), k.line, kw, 1, more));
      }
      d_min_line = k.line;
      d_min_keyword = kw;
    }
    const float inv = 1.0f / s.d_min;
    s.xyz_limits = {-inv, -inv, -inv, inv, inv, inv};
  }
  // The cell the structure reader built (a structure without a CELL line
  // included) must have a volume before anything is made from it.
  if (!(s.cells[0].CellVol > 0.0f) || !std::isfinite(s.cells[0].CellVol)) {
    r.fail("The cell of the structure has no volume", "CELL", {}, cell_line);
    return;
  }
  // The lattice of the pictures and, with atoms, the calculated list, held
  // against the one bound before any is made.
  // A count past the bound names the D_MIN line or the line of the other
  // cause (the cell, the planes).
  auto too_many = [&](const Count_Estimate& e, const char* keyword = "CELL", std::string_view file = {},
                      int line = -1) {
    if (e.fits()) return false;
    if (e.cause_is_d_min)
      r.fail(e.message(), d_min_keyword, {}, d_min_line);
    else
      r.fail(e.message(), keyword, file, line < 0 ? cell_line : line);
    return true;
  };
  if (too_many(Estimate_Lattice_Count(s.d_min))) return;
  if (s.atom_list.Atom_Count > 0 && too_many(Estimate_Intensity_Count(s.d_min))) return;
  // Wavelength.
  s.wavelength = 1.54056f;
  {
    // A WAVE line without a value counts as none; a value is a wavelength
    // of some radiation (nan, inf, 0 and negative ones are not).
    // The value is read as GETNUM reads it (a D exponent or a comma is
    // named, not read), and compared with the bounds as the float it is.
    auto wavelength_of = [&](const Key& k, const char* keyword, float& value) {
      if (const std::string_view w = tab_word(L, k.line); !w.empty()) return r.fail(brtl::bounds::tab_in_word(w), keyword, {}, k.line);
      const std::vector<std::string> items = value_items(k.rest);
      if (items.empty()) return true;
      // A comma separates the items: "LAMBDA 1,5406" took 1 without a word.
      const std::string before_comment = k.rest.substr(0, k.rest.find('!'));
      if (const std::string_view w = brtl::bounds::decimal_comma_word(before_comment); !w.empty())
        return r.fail("The wavelength must be a number from 0.01 to 100 angstrom: " +
                          brtl::bounds::decimal_comma_told(w),
                      keyword, {}, k.line);
      const Numbers n = numbers_of(lower(items[0]));
      if (!n.ok || n.n != 1) {
        const std::string why = n.beyond ? items[0] : BRTL_String_Utilities::number_refusal(items[0]);
        return r.fail("The wavelength must be a number from 0.01 to 100 angstrom: " + why, keyword, {}, k.line);
      }
      const float v = n.v[0];
      if (!brtl::bounds::within(v, brtl::bounds::min_wavelength, brtl::bounds::max_wavelength))
        return r.fail("The wavelength must be a number from 0.01 to 100 angstrom: " + items[0], keyword, {},
                      k.line);
      value = v;
      // LAMBDA takes its first number (WAVE refuses more): the others are
      // said and left.
      if (const std::string more = brtl::bounds::numbers_after(before_comment, 1); !more.empty())
        out(" => Warning! " + brtl::bounds::extra_numbers(trimmed(s.input_file_name), k.line, keyword, 1, more));
      return true;
    };
    const Key k = find_key(L, "wave");
    // WAVE takes one value: more, also those a comma separates ("1,5"),
    // are an error.
    if (k.line > 0 && !items_of(k.rest).empty()) {
      if (tab_word(L, k.line).empty() && value_items(k.rest).size() > 1) {
        r.fail("Error reading the Wavelength", "WAVE", {}, k.line);
        return;
      }
      if (!wavelength_of(k, "WAVE", s.wavelength)) return;
    } else {
      const Key l = find_key(L, "lambda");
      if (l.line > 0 && !wavelength_of(l, "LAMBDA", s.wavelength)) return;
    }
  }
  // Detector description.
  {
    std::size_t i = 0;
    bool open = false;
    for (; i < lines.size(); ++i) {
      const std::string l = lower(lines[i]);
      if (brtl::trim(l).empty() || l[0] == '!' || l[0] == '#') continue;
      if (brtl::trim_right(l) == "psd_data") {
        open = true;
        break;
      }
    }
    if (open) {
      DetectorRecord& d = s.detector;
      d.name_inst = "Buzzard";
      d.values = {0.0f, 0.0f, 764.0f, 0.0f, 2.5f, 1.5625f};
      d.nh = 640;
      d.nv = 256;
      d.extra = 3;
      for (++i; i < lines.size(); ++i) {
        const std::string l = lower(lines[i]);
        if (brtl::trim(l).empty() || l[0] == '!' || l[0] == '#') continue;
        const std::string tail = l.size() > 12 ? l.substr(12, 68) : std::string();
        if (l.compare(0, 9, "name_inst") == 0) {
          d.name_inst = lines[i].size() > 9 ? lines[i].substr(9, 12) : std::string();
        } else if (l.compare(0, 12, "nh_nv_pixels") == 0) {
          const auto it = items_of(tail);
          int a = 0, b = 0;
          if (it.size() >= 2 && BRTL_String_Utilities::detail::read_free_int(it[0], a) &&
              BRTL_String_Utilities::detail::read_free_int(it[1], b))
            d.nh = a, d.nv = b;
          else
            d.nh = 640, d.nv = 256;
        } else if (l.compare(0, 12, "pixel_mm_hv ") == 0) {
          float v[2] = {};
          if (read_reals(items_of(tail), 2, v))
            d.values[4] = v[0], d.values[5] = v[1];
          else
            d.values[4] = 2.5f, d.values[5] = 1.5625f;
        }
      }
    }
  }
  // HKLFIL
  int hkl_lines = 0, last_count = -1;
  std::string angle_file;
  {
    const Key k = find_key(L, "hklfil");
    if (k.line > 0) {
      const std::string name = brtl::sys::resolve_file_name(trimmed(k.rest.substr(0, 80)));
      angle_file = name;
      std::vector<std::string> rl;
      std::string message;
      if (!data_file_lines(name, rl, message)) {
        r.fail(message, "HKLFIL", name, k.line);
        return;
      }
      BRTL_Reflections_Utilities::init_reflist(s.obs_reflections, static_cast<int>(rl.size()));
      s.obs_reflections.NRef = static_cast<int>(rl.size());
      for (std::size_t i = 0; i < rl.size(); ++i) {
        const Numbers n = numbers_of(rl[i]);
        if (n.n == 5 || n.n == 6) {
          if (const std::string fault = data_line_fault(n, 3, 3, trimmed(name), i + 1); !fault.empty()) {
            r.fail(fault, "HKLFIL", name, k.line);
            return;
          }
        }
        auto& rec = s.obs_reflections.Ref[i];
        if (n.n == 5 || n.n == 6) {
          rec.H = {n.iv[0], n.iv[1], n.iv[2]};
          rec.Fobs = n.v[3];
          rec.Fcalc = n.n == 6 ? n.v[4] : 0.0f;
          rec.SFobs = n.n == 6 ? n.v[5] : n.v[4];
        }
        rec.Stl = BRTL_Reflections_Utilities::hs_i({n.iv[0], n.iv[1], n.iv[2]}, s.cells[0]);
        last_count = n.n;
      }
      hkl_lines = static_cast<int>(rl.size());
    }
    Calculate_Intensities(hkl_lines, last_count);
  }
  // REFFIL
  {
    const Key k = find_key(L, "reffil");
    if (k.line > 0) {
      const std::string name = brtl::sys::resolve_file_name(trimmed(k.rest.substr(0, 80)));
      std::vector<std::string> rl;
      std::string message;
      if (!data_file_lines(name, rl, message)) {
        r.fail(message, "REFFIL", name, k.line);
        return;
      }
      std::vector<std::array<float, 7>> pts;
      for (std::size_t i = 0; i < rl.size(); ++i) {
        const Numbers n = numbers_of(rl[i]);
        if (n.n == 4) {
          if (const std::string fault = data_line_fault(n, 0, 3, trimmed(name), i + 1); !fault.empty()) {
            r.fail(fault, "REFFIL", name, k.line);
            return;
          }
        }
        if (n.n == 4) pts.push_back({n.v[0], n.v[1], n.v[2], 0.0f, 0.0f, 0.0f, n.v[3]});
      }
      if (pts.empty()) {
        r.fail("No valid reflections information could be read for " + trimmed(name), "REFFIL", name, k.line);
        return;
      }
      s.psd_points = std::move(pts);
      s.psd_point_count = static_cast<int>(s.psd_points.size());
    }
  }
  // DETSAMP, DIFGEOM: one number each; more (also two a comma separates,
  // "100,5") is the keyword's error, and so is a value that does not read
  // (a word, a D exponent, a comment): it left the distance 0 or the
  // geometry unknown without a word.  The distance is a length of the
  // detector's unit, 0 for none.
  s.detector_distance = 0.0f;
  s.geometry_code = -1;
  {
    auto one_number = [&](const char* key, const char* keyword, const std::string& error, Numbers& n) -> int {
      const Key k = find_key(L, key);
      if (k.line == 0) return 0;
      if (const std::string_view w = tab_word(L, k.line); !w.empty()) {
        r.fail(brtl::bounds::tab_in_word(w), keyword, {}, k.line);
        return -1;
      }
      const std::string values = k.rest.substr(0, k.rest.find('!'));
      const std::vector<std::string> items = value_items(values);
      if (items.empty()) return 0;
      n = numbers_of(lower(values));
      if (items.size() > 1 || n.n > 1) {
        r.fail(error, keyword, {}, k.line);
        return -1;
      }
      if (n.n != 1) {
        r.fail(error + ": " + (n.beyond ? items[0] : BRTL_String_Utilities::number_refusal(values)), keyword, {},
               k.line);
        return -1;
      }
      return k.line;
    };
    Numbers n;
    const int line = one_number("detsamp", "DETSAMP", "Error reading the Distance between Detector and Sample", n);
    if (line < 0) return;
    if (line > 0) {
      if (!brtl::bounds::within(n.v[0], 0.0, max_detector_distance)) {
        r.fail("The distance between detector and sample must be from 0 to 1e+06: " + brtl::short_number(n.v[0]),
               "DETSAMP", {}, line);
        return;
      }
      s.detector_distance = n.v[0];
    }
    const int g = one_number("difgeom", "DIFGEOM", "Error reading the Diffractometer Geometry", n);
    if (g < 0) return;
    if (g > 0) s.geometry_code = n.iv[0];
  }
  // ELDFIL
  {
    const Key k = find_key(L, "eldfil");
    if (k.line > 0) {
      const std::string name = brtl::sys::resolve_file_name(trimmed(k.rest.substr(0, 80)));
      std::vector<std::string> el;
      if (!is_file(name) || !file_lines(name, 132, el)) {
        r.fail("Electron diffraction file not found. Please check it!", "ELDFIL", name, k.line);
        return;
      }
      std::string message;
      if (!Read_ED_Planes(el, name, message)) {
        r.fail(message, "ELDFIL", {}, k.line);
        return;
      }
      if (too_many(Estimate_ED_Count(s.ed_planes, s.ed_plane_count, s.d_min), "ELDFIL", name, k.line)) return;
      out(" => List of processed Electron Diffraction reciprocal experimental planes");
      out("   u1-Module    u2-Module (u1^u2)Angle    Ref.Angle    Cent.Type");
      for (int i = 0; i < s.ed_plane_count; ++i) {
        const ED_PLANE& p = s.ed_planes[i];
        out(brtl::fmt::format_line("(4f13.4,10x,a)", {p.u1_length, p.u2_length, p.angle, p.ref_angle,
                                                       std::string(1, p.centring)}));
      }
      s.ed_mode = true;
      s.geometry_code = 5;
    }
  }
  // TOLERANCES
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const std::string& l = lines[li];
    std::string head = l.substr(0, std::min<std::size_t>(10, l.size()));
    for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (head != "TOLERANCES") continue;
    float v[3] = {};
    const bool read = read_reals(items_of(l.size() > 10 ? l.substr(10, 70) : std::string()), 3, v);
    // A tolerance out of bounds (nan, -1) is no tolerance: the three take
    // their defaults, as for a line that does not read, and the line is said.
    std::string fault;
    for (int i = 0; read && i < 3 && fault.empty(); ++i)
      fault = tolerance_fault(i == 0 ? "Ang_Tol" : i == 1 ? "D_Tol" : "Rec_Tol", v[i]);
    if (!fault.empty())
      out(" => Error reading TOLERANCES (" +
          brtl::bounds::at_line(trimmed(s.input_file_name), static_cast<long long>(li + 1)) + "): " + fault +
          "; the defaults 3.0 0.2 0.002 are taken");
    if (read && fault.empty())
      s.ang_tol = v[0], s.d_tol = v[1], s.rec_tol = v[2];
    else
      s.ang_tol = 3.0f, s.d_tol = 0.2f, s.rec_tol = 0.002f;
    break;
  }
  // ANGFIL
  {
    const Key k = find_key(L, "angfil");
    if (k.line > 0) {
      angle_file = brtl::sys::resolve_file_name(trimmed(k.rest.substr(0, 80)));
      std::string message;
      if (!Read_Angle_File(angle_file, message)) {
        r.fail(message, "ANGFIL", angle_file, k.line);
        return;
      }
    } else {
      Normalise_Angle_Intensities();
    }
  }
}

}  // namespace orrery
