#include "brtl_codepage.h"
#include "data_io/prf_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "BRTL_Math_General_core.h"
#include "brtl_tab_columns.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_units.h"
#include "brtl_text.h"
#include "data_io/input_lines.h"
#include "preferences/startup_config.h"

namespace vireo2006 {

namespace fmt = brtl::fmt;

// The amount to subtract from x, not the corrected x. For angles it is taken at half of x, in
// degrees: x = 60 gives glb1 + glb8 * cos 30 + glb9 * sin 30. With tof it is the constant glb1,
// and glb8 and glb9 play no part.
float Prf_Zero_Shift(float x, float glb1, float glb8, float glb9, bool tof) {
  if (tof) return glb1;
  const float h = x * 0.5f;
  return glb1 + glb8 * BRTL_Math_General::cosd_sp(h) + glb9 * BRTL_Math_General::sind_sp(h);
}

// Counts the steps from a blank to text after the first word, so the result is one less than the
// number of words: "1 401 1.5" gives 2, and one word or an empty line gives 0. A tab is not a
// blank here, and words joined by tabs count as one.
int Count_Line_Columns(std::string_view text) {
  const auto b = text.find_first_not_of(' ');
  if (b == std::string_view::npos) return 0;
  const std::string_view t = brtl::trim_right(text.substr(b));
  int n = 0;
  for (std::size_t i = 1; i < t.size(); ++i)
    if (t[i] != ' ' && t[i - 1] == ' ') ++n;
  return n;
}

// Each index needs -128..127 and w 0..7, or it spills into the next field; callers clamp the
// indices first. Phases 9..16 are stored as -1..-8, which keeps the sum inside 32 bits. (1 0 -2)
// with w 1 gives 25264254; phase 1 adds 134217728 to make 159481982, while phase 9 subtracts it to
// make -108953474.
std::int32_t pack_reflection_code(int h, int k, int l, int w, int phase) {
  const int q = phase <= 8 ? phase : 8 - phase;
  return (l + 128) + 256 * (k + 128) + 65536 * (h + 128) + 16777216 * w + 134217728 * q;
}

ReflectionCode unpack_reflection_code(std::int32_t code) {
  // The phase field is the floor of code / 2^27, so that the negative
  // fields of phases 9..16 come back with the indices and w intact.
  constexpr long field = 134217728;
  const long c = code;
  // C++ division rounds toward zero, so the remainder is first made non-negative. For the code
  // -108953474 the remainder is 25264254 and q is -1, which gives phase 9 with (1 0 -2) and w 1; a
  // plain remainder would spoil all four lower fields.
  const long r = ((c % field) + field) % field;
  const int q = static_cast<int>((c - r) / field);
  return {static_cast<int>((r / 65536) % 256) - 128, static_cast<int>((r / 256) % 256) - 128,
          static_cast<int>(r % 256) - 128, static_cast<int>((r / 16777216) % 8), q >= 0 ? q : 8 - q};
}

namespace {

constexpr std::size_t line_length = 256;
// Indexed by a reflection's vector index, so the labels test for 0..2 before they use it.
const char* const kind_text[3] = {"  Nuc.", "   Mag.", "Nuc.+Mag."};

// The lines of the file, read one after the other.
struct Lines {
  std::vector<std::string> v;
  // Index of the next line to hand out, which makes it also the 1-based number of the line just
  // read. The messages count on this when they print it.
  std::size_t k = 0;
  // Set by next_fixed for a line refused for a tab: "\rLine N: a tab in
  // '...' (...), the fields are read by column", which the reader's
  // message takes after its own text.
  std::string tab;
  bool next(std::string& out) {
    if (k >= v.size()) return false;
    out = v[k++];
    return true;
  }
  // The next line of fields read by column, the first `columns` of it: a
  // tab among them (written for blanks) moves every field after it, so the
  // line is refused (false, with `tab` set); a tab after the last field
  // moves nothing.
  bool next_fixed(std::string& out, std::size_t columns) {
    // At the end of the file this is false with tab still empty, so the caller's message then
    // speaks of no tab.
    if (!next(out)) return false;
    const std::string_view w = brtl::bounds::column_tab(out, columns);
    if (w.empty()) return true;
    tab = "\rLine " + std::to_string(k) + ": " + brtl::bounds::tab_in_word(w) + ", the fields are read by column";
    return false;
  }
};

// A free-format read continued over as many lines as the items need.
bool read_free(Lines& in, const std::vector<fmt::In>& items) {
  // The text gathered so far is read again from its start after each added line, so the items may
  // break across lines anywhere. Running out of values asks for another line, while a value that
  // does not read ends the attempt at once. What is left over on the last line is not kept for the
  // next read, which begins on a new line.
  std::string text, line;
  while (in.next(line)) {
    // The added blank keeps the last number of one line from joining the first of the next.
    text += line + " ";
    const int st = fmt::read_list(text, items);
    if (st == fmt::read_ok) return true;
    if (st != fmt::read_eof) return false;
  }
  return false;
}

// ymax from 0 over y and y_calc of the points in no excluded region
// (low <= x <= high); ymin over all points.
void y_limits_outside_regions(DIFFRACTION_PATTERN_TYPE& p, const PRF_INFO_ADD_TYPE& e) {
  float ymax = 0.0f, ymin = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < static_cast<std::size_t>(p.Npts); ++i) {
    bool excluded = false;
    for (int r = 0; r < e.num_excluded && !excluded; ++r)
      excluded = p.X[i] >= e.excluded_low[static_cast<std::size_t>(r)] && p.X[i] <= e.excluded_high[static_cast<std::size_t>(r)];
    if (!excluded) ymax = std::max({ymax, p.Y[i], p.Y_Calc[i]});
    ymin = std::min({ymin, p.Y[i], p.Y_Calc[i]});
  }
  p.Y_Max = ymax;
  p.Y_Min = ymin;
}

std::string left(std::string_view s) {
  const auto b = s.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}

struct Reader {
  DIFFRACTION_PATTERN_TYPE& p;
  PRF_INFO_ADD_TYPE& e;
  std::string& message;
  Lines in;
  float glb1 = 0, glb8 = 0, glb9 = 0;
  bool tof = false;

  // Used for points, reflection positions and excluded regions alike, so that the three stay
  // aligned. With glb1 = 0.1 and the other two 0, x = 20 becomes 19.9.
  float correct(float x) const { return x - Prf_Zero_Shift(x, glb1, glb8, glb9, tof); }

  bool fail(std::string m) {
    // in.tab is empty unless a line was refused for a tab, so it can be added without a test.
    message = std::move(m) + in.tab;
    return false;
  }

  bool main_kind(const std::string& line2);
};

// The refinement program writes the profile values in F8.0 fields: a value
// of 1E+08 or more in size (or one that is not a number) is not one it
// wrote, and the tick rows it sets from the largest value could not be told
// apart.
constexpr float max_profile_value = 1.0e8f;
bool profile_value_in_range(float v) { return std::fabs(v) < max_profile_value; }  // false for nan
// The text starts with a carriage return because it is appended as a second line to the reader's
// own message.
std::string out_of_range(const char* what, float v, std::size_t line) {
  return "\rLine " + std::to_string(line) + ": " + what + " " + fmt::format_line("(ES10.3)", {v}) +
         " is out of range (below 1E+08 in size)";
}

// Reads a profile line's four values (x, y, y_calc, -, background).
bool profile_values(std::string_view line, float& x, float& y, float& yc, float& bg) {
  brtl::FString<1> s1, s2, s3, s4;
  float dif = 0.0f;
  // The calculator's form: a tab in each separating column, its four count
  // fields widened alike for counts of 10^7 and more; each value is read
  // between its tabs.
  if (const std::vector<std::string_view> f = brtl::tab_fields(line, 5, 12); !f.empty()) {
    // Targets in column order. The fourth column is read so that the line is checked as a whole,
    // but its value is dropped.
    float* const to[5] = {&x, &y, &yc, &dif, &bg};
    for (std::size_t k = 0; k < f.size(); ++k)
      if (fmt::read(f[k], k == 0 ? "(f12.4)" : "(f" + std::to_string(f[k].size()) + ".0)", {*to[k]}) != fmt::read_ok)
        return false;
    return true;
  }
  // The one-character texts take the single separating columns: x is in columns 1 to 12, y in 14
  // to 21, y_calc in 23 to 30, the dropped value in 32 to 39 and the background in 41 to 48.
  return fmt::read(line, "(f12.4,4(a,f8.0))", {x, s1, y, s2, yc, s3, dif, s4, bg}) == fmt::read_ok;
}

bool Reader::main_kind(const std::string& line2) {
  // The count is one less than the number of words, so 7 stands for a line of eight words, of
  // which seven fields are read, and 8 for nine words with eight fields read. The widths checked
  // for tabs are 3 + 7 + 5 * 12 = 70 columns, and 75 with the extra five-column flag. A tab hides
  // a word boundary from the count, so the tab text is set before the count is judged and also
  // reaches the "number of columns" message.
  const int cols = Count_Line_Columns(line2);
  // Line 2 is read by column: a tab among its fields moves the fields
  // after it.
  if (const std::string_view w = brtl::bounds::column_tab(line2, cols == 8 ? 75 : 70); !w.empty())
    in.tab = "\rLine 2: " + brtl::bounds::tab_in_word(w) + ", the fields are read by column";
  int nphases = 0, npts = 0, tof_flag = 0;
  float lambda1 = 0, lambda2 = 0;
  if (cols == 7) {
    if (!in.tab.empty() || fmt::read(line2, "(i3,i7,5f12.5)", {nphases, npts, lambda1, lambda2, glb1, glb8, glb9}) != fmt::read_ok)
      return fail("Error reading (col=7): nphases,npts,lambda1,lambda2, glb1, ...");
    // This form has no flag, so the size of glb8 decides: above 10 it is not taken as a zero-shift
    // term and the pattern counts as time of flight.
    tof = glb8 > 10.0f;
  } else if (cols == 8) {
    if (!in.tab.empty() || fmt::read(line2, "(i3,i7,5f12.5,i5)", {nphases, npts, lambda1, lambda2, glb1, glb8, glb9, tof_flag}) !=
        fmt::read_ok)
      return fail("Error reading (col=8): nphases,npts,lambda1,lambda2, glb1, ...");
    tof = tof_flag == 1;
  } else {
    return fail("Error in number of columns");
  }
  p.Scattering_Variable = tof ? "TOF" : "2theta";
  // For time of flight glb8 and glb9 go into the wavelength slots, and Prf_Zero_Shift leaves them
  // out of the shift.
  p.Wavelengths[0] = tof ? glb8 : lambda1;
  p.Wavelengths[1] = tof ? glb9 : lambda2;
  // ic, nvk, superspace and formats below are arrays of MAX_PRF_PHASES, so this test has to come
  // before they are filled. Zero phases pass.
  if (nphases < 0 || nphases > MAX_PRF_PHASES)
    return fail("Error in line 2: " + std::to_string(nphases) + " phases, at most " + std::to_string(MAX_PRF_PHASES) +
                " can be read");
  e.num_phases = nphases;
  if (npts < 1) return fail("ERROR Format Special: npts <= 0");
  // Each point has a line of its own, so a count above the number of lines cannot be right.
  // Testing it here keeps a wrong number from sizing the arrays.
  if (npts > BRTL_Diffraction_Patterns::max_pattern_points || static_cast<std::size_t>(npts) > in.v.size())
    return fail("Error in line 2: " + std::to_string(npts) + " points, more than the file holds");
  p.Npts = npts;
  const auto n = static_cast<std::size_t>(npts);
  p.X.assign(n, 0.0f), p.Y.assign(n, 0.0f), p.Y_Calc.assign(n, 0.0f), p.Background.assign(n, 0.0f);
  p.X_Allocated = p.Y_Allocated = p.Calc_Allocated = p.Background_Allocated = true;
  p.Use_Y = p.Use_Calc = p.Use_Background = true;

  // Reflection and vector counts per phase, then the excluded regions.
  std::array<int, MAX_PRF_PHASES> ic{}, nvk{};
  int nexcl = 0;
  const auto np = static_cast<std::size_t>(nphases);
  {
    // Up to 8 phases, the counts and nexcl form one read. Beyond that the first read takes 8 + 8
    // values and a second, starting on a new line, takes the rest: 10 phases give 16 values, then
    // 2 + 2 + 1.
    const std::size_t first = std::min<std::size_t>(np, 8);
    std::vector<fmt::In> a;
    a.emplace_back(std::span<int>(ic.data(), first));
    a.emplace_back(std::span<int>(nvk.data(), first));
    if (np <= 8) a.emplace_back(nexcl);
    if (!read_free(in, a)) return fail("Error reading: ic, nvk");
    if (np > 8) {
      std::vector<fmt::In> b = {std::span<int>(ic.data() + 8, np - 8), std::span<int>(nvk.data() + 8, np - 8), nexcl};
      if (!read_free(in, b)) return fail("Error reading: ic, nvk");
    }
  }
  if (nexcl < 0 || nexcl > MAX_EXCLUDED)
    return fail("Error reading: ic, nvk: " + std::to_string(nexcl) + " excluded regions, at most " +
                std::to_string(MAX_EXCLUDED) + " can be read");
  long total = 0;
  int vmax = 0;
  for (std::size_t ph = 0; ph < np; ++ph) {
    // Rejecting negative counts here keeps the sum, the table sizes and the conversions to size_t
    // below meaningful.
    if (ic[ph] < 0 || nvk[ph] < 0 || nvk[ph] > 48) return fail("Error reading: ic, nvk");
    total += ic[ph];
    vmax = std::max(vmax, nvk[ph]);
  }
  // In each of the layouts a reflection takes at most one line to itself, so the line count bounds
  // the total before the reflection arrays are sized from it.
  if (total > static_cast<long>(in.v.size())) return fail("Error reading: ic, nvk: more reflections than the file holds");
  e.num_reflections = static_cast<int>(total);
  e.phase_num_vectors.assign(nvk.begin(), nvk.begin() + static_cast<std::ptrdiff_t>(np));
  // Each phase gets room for vmax vectors of three numbers, whatever its own count; unused slots
  // stay zero. The offset is (ph * vmax + k) * 3 with both indices from zero, so with vmax = 2 the
  // first vector of the second phase starts at 6. Readers of this table need the same vmax.
  e.propagation_vectors.assign(static_cast<std::size_t>(3 * vmax) * np, 0.0f);
  auto vec = [&](int k, std::size_t ph) { return &e.propagation_vectors[(ph * static_cast<std::size_t>(vmax) + static_cast<std::size_t>(k)) * 3]; };
  std::array<bool, MAX_PRF_PHASES> superspace{};
  std::array<std::string, MAX_PRF_PHASES> formats;
  formats.fill("(f12.4,37x,i8,a,a,3i3,a,a,2i3)");
  int super_max = 0;
  if (vmax > 0) {
    for (std::size_t ph = 0; ph < np; ++ph) {
      for (int k = 0; k < nvk[ph]; ++k) {
        std::string line;
        brtl::FString<60> text;
        float* v = vec(k, ph);
        // Only the three ten-column numbers are checked for tabs, since a tab in the text after
        // them shifts no number.
        if (!in.next_fixed(line, 30) || fmt::read(line, "(3f10.5,a)", {v[0], v[1], v[2], text}) != fmt::read_ok)
          return fail("Error reading propagation vectors");
        // One marked vector is enough to make the whole phase a superspace phase.
        if (brtl::trim(text.view()) == "superspace") superspace[ph] = true;
      }
      if (superspace[ph]) {
        super_max = std::max(super_max, nvk[ph]);
        // One to three vectors add that many indices to h k l: two give
        // "(f12.4,i10,a,5i4,a,2i4,a,i3)". The closing a,i3 gets no item in the read below, where
        // the phase is taken from the text after the last ':'. Other counts keep the default
        // format.
        if (nvk[ph] >= 1 && nvk[ph] <= 3)
          formats[ph] = "(f12.4,i10,a," + std::to_string(3 + nvk[ph]) + "i4,a,2i4,a,i3)";
      }
    }
  }
  const auto nr = static_cast<std::size_t>(total);
  e.refl_code.assign(nr, 0), e.refl_vector_index.assign(nr, 0), e.refl_phase.assign(nr, 0);
  e.refl_position.assign(nr, 0.0f), e.refl_label.assign(nr, brtl::FString<80>());
  std::vector<int> tick(nr, 0), lambda_index(nr, 0);
  // At least six indices are held per reflection, which covers the 3 + 3 of the largest superspace
  // format; unread ones stay 0.
  const std::size_t nidx = 3 + static_cast<std::size_t>(std::max(super_max, 0));
  std::vector<std::vector<int>> hkl(nr, std::vector<int>(std::max<std::size_t>(nidx, 6), 0));

  e.num_excluded = nexcl;
  for (int r = 0; r < nexcl; ++r) {
    std::string line;
    float lo = 0, hi = 0;
    if (!in.next_fixed(line, 28) || fmt::read(line, "(2f14.5)", {lo, hi}) != fmt::read_ok)
      return fail("Error reading excluded regions");
    // The ends are corrected as the points will be, because y_limits_outside_regions compares them
    // with corrected X.
    e.excluded_low[static_cast<std::size_t>(r)] = correct(lo);
    e.excluded_high[static_cast<std::size_t>(r)] = correct(hi);
  }

  std::string heading;
  if (!in.next(heading)) return fail("Error reading headings of columns");
  if (heading.size() > 200) heading.resize(200);
  // The length of the heading without trailing blanks is what tells the layouts apart, so one
  // character more or less changes how the rest is read. A and B hold all point lines and then all
  // reflection lines, and in C a reflection sits on the line of a point. "r.l.u." in the heading
  // is tested first and gives layout A at any length.
  const std::size_t L = brtl::len_trim(heading);
  char layout = 0;
  if (heading.find("r.l.u.") != std::string::npos) {
    p.Scattering_Variable = "r.l.u.";
    p.Legend_X = "Reciprocal Lattice Units (r.l.u.)";
    p.Legend_Y = heading.find("Log") != std::string::npos ? "Log(Intensity)(arb. units)" : " Intensity (arb. units)";
    layout = 'A';
  } else if (L == 46) {
    layout = 'A';
  } else if (L == 53) {
    layout = 'B';
  } else if (L == 52) {
    layout = 'C';
  } else {
    return fail("Error! Prf is not => Prf=+3 or Prf=-3!\rLine read: " + std::string(brtl::trim_right(heading)));
  }

  // The observed and calculated values that set the tick rows, in range;
  // "" or what is wrong with them.
  auto range_problem = [&](float y, float yc) {
    if (!profile_value_in_range(y)) return out_of_range("Yobs", y, in.k);
    if (!profile_value_in_range(yc)) return out_of_range("Ycalc", yc, in.k);
    return std::string();
  };
  std::string problem;
  // On false, problem tells the two causes apart: empty when the line did not read, filled when a
  // value is out of range. The pattern is written only after both tests, and callers append
  // problem to their message.
  auto profile_line = [&](std::size_t i, const std::string& line) {
    float x = 0, y = 0, yc = 0, bg = 0;
    if (!profile_values(line, x, y, yc, bg)) return false;
    problem = range_problem(y, yc);
    if (!problem.empty()) return false;
    p.X[i] = correct(x), p.Y[i] = y, p.Y_Calc[i] = yc, p.Background[i] = bg;
    return true;
  };
  const char* plus3 = "Error reading profile for Prf=+3";
  if (layout == 'A' || layout == 'B') {
    for (std::size_t i = 0; i < n; ++i) {
      std::string line;
      if (!in.next(line) || !profile_line(i, line)) return fail(plus3 + problem);
    }
  }
  // Number of reflections really read. Only layout A can lower it; B and C fail on the first bad
  // line.
  std::size_t nread = nr;
  if (layout == 'A') {
    for (std::size_t j = 0; j < nr; ++j) {
      std::string line;
      brtl::FString<1> a, b, c, d;
      float pos = 0;
      int& t = tick[j];
      auto& h = hkl[j];
      if (!in.next(line) || fmt::read(line, "(f12.4,37x,i8,a,a,3i3,a,a,2i3)",
                                      {pos, t, a, b, h[0], h[1], h[2], c, d, e.refl_vector_index[j], lambda_index[j]}) !=
                                fmt::read_ok) {
        // A bad first reflection is an error, but a later one just ends the list, and the
        // reflections before it are kept. The bad line may have left some of its fields in slot j,
        // which the resize further down cuts off.
        if (j == 0) return fail("Error reading first reflections for Prf=+3");
        nread = j;
        break;
      }
      e.refl_position[j] = correct(pos);
    }
  } else if (layout == 'B') {
    for (std::size_t j = 0; j < nr; ++j) {
      std::string line;
      if (!in.next(line)) return fail("Error reading reflections for Prf=+3 ");
      // Phase used when the line has no ':'. It serves only to choose the format; the phase that
      // is stored comes from the tick code further down.
      int ph = 1;
      if (const auto colon = line.rfind(':'); colon != std::string::npos) {
        if (fmt::read_list(line.substr(colon + 1), {ph}) != fmt::read_ok)
          return fail("Error reading reflections for Prf=+3 ");
        if (ph < 1 || ph > nphases)
          return fail("Error reading reflections for Prf=+3 \rReflection " + std::to_string(j + 1) + ": phase " +
                      std::to_string(ph) + " outside 1.." + std::to_string(nphases));
      }
      const auto pi = static_cast<std::size_t>(ph - 1);
      brtl::FString<1> a, b, c, d;
      float pos = 0;
      auto& h = hkl[j];
      int st = 0;
      if (superspace[pi] && nvk[pi] >= 1 && nvk[pi] <= 3) {
        // The items must follow the superspace format exactly: position, tick code, separator, 3 +
        // nvk indices, separator, vector index, lambda index.
        std::vector<fmt::In> items = {pos, tick[j], a};
        for (int q = 0; q < 3 + nvk[pi]; ++q) items.emplace_back(h[static_cast<std::size_t>(q)]);
        items.emplace_back(b);
        items.emplace_back(e.refl_vector_index[j]);
        items.emplace_back(lambda_index[j]);
        st = fmt::read(line, formats[pi], items);
      } else {
        st = fmt::read(line, formats[pi], {pos, tick[j], a, b, h[0], h[1], h[2], c, d, e.refl_vector_index[j], lambda_index[j]});
      }
      if (st != fmt::read_ok) return fail("Error reading reflections for Prf=+3 ");
      e.refl_position[j] = correct(pos);
    }
  } else {
    // In this layout reflection i shares the line of point i, so there can be no more reflections
    // than points. in.k + n is the number of the last point line.
    if (nr > n)
      return fail("Error reading profile for Prf=-3\r" + std::to_string(nr) + " reflections but only " +
                  std::to_string(n) + " points: the reflections after line " + std::to_string(in.k + n) +
                  " have no line");
    for (std::size_t i = 0; i < n; ++i) {
      std::string line;
      if (!in.next(line)) return fail("Error reading profile for Prf=-3");
      // The first nr lines carry a point and a reflection, the rest a point alone.
      if (i < nr) {
        float x = 0, y = 0, yc = 0, dif = 0, bg = 0, pos = 0;
        brtl::FString<1> s1, s2, s3, s4, s5, s6, a, b, c, d;
        auto& h = hkl[i];
        if (fmt::read(line, "(f12.4,4(a,f8.0),a,f12.4,a,i8,a,a,3i3,a,a,2i3)",
                      {x, s1, y, s2, yc, s3, dif, s4, bg, s5, pos, s6, tick[i], a, b, h[0], h[1], h[2], c, d,
                       e.refl_vector_index[i], lambda_index[i]}) != fmt::read_ok)
          return fail("Error reading profile for Prf=-3");
        if (problem = range_problem(y, yc); !problem.empty()) return fail("Error reading profile for Prf=-3" + problem);
        p.X[i] = correct(x), p.Y[i] = y, p.Y_Calc[i] = yc, p.Background[i] = bg;
        e.refl_position[i] = correct(pos);
      } else if (!profile_line(i, line)) {
        return fail("Error reading profile for Prf=-3" + problem);
      }
    }
  }
  // The arrays are cut so that they agree with num_reflections. tick, lambda_index and hkl keep
  // their full length, so the loop below has to stop at nread.
  if (nread < nr) {
    e.num_reflections = static_cast<int>(nread);
    e.refl_code.resize(nread), e.refl_vector_index.resize(nread), e.refl_phase.resize(nread);
    e.refl_position.resize(nread), e.refl_label.resize(nread);
  }

  // Phases from the tick rows; labels and codes; limits.
  float top = 0.0f;
  bool any = false;
  for (std::size_t i = 0; i < n; ++i) {
    // The first point sets top by itself, so a pattern of negative values gets its true maximum
    // instead of 0. Excluded points count here, unlike in the Y_Max for display.
    top = any ? std::max({top, p.Y[i], p.Y_Calc[i]}) : std::max(p.Y[i], p.Y_Calc[i]);
    any = true;
  }
  // The baselines stay reals: an intensity of any size gives a step that
  // may lie past the integers, and a tick code (an integer) matches none.
  const double step = std::trunc(static_cast<double>(top * 0.0625f));
  for (std::size_t j = 0; j < nread; ++j) {
    int ph = 0;
    // The lowest matching phase wins. When top is below 16 and not negative the step is 0, and a
    // code of 0 gives phase 1.
    for (int q = 1; q <= nphases && !ph; ++q)
      if (static_cast<double>(tick[j]) == -(q - 1) * step) ph = q;
    if (!ph)
      return fail("Error reading reflections: reflection " + std::to_string(j + 1) + " has the tick code " +
                  std::to_string(tick[j]) + " of no phase");
    e.refl_phase[j] = ph;
    const auto pi = static_cast<std::size_t>(ph - 1);
    const auto& h = hkl[j];
    // 0 means no propagation vector. Other values are a 1-based vector number in files with
    // vectors, or a pointer into kind_text in superspace phases and in files without any.
    const int kv = e.refl_vector_index[j];
    std::string label;
    if (kv == 0) {
      // Reflection (1 0 -2) of phase 1 with lambda index 1 becomes " (  1  0 -2) ph: 1  Lambda:
      // 1".
      label = fmt::format_line("(a,3i3,2(a,i2))", {" (", h[0], h[1], h[2], ") ph:", ph, "  Lambda: ", lambda_index[j]});
    } else if (superspace[pi] && nvk[pi] >= 1 && nvk[pi] <= 3) {
      std::vector<fmt::Arg> a = {" ("};
      for (int q = 0; q < 3 + nvk[pi]; ++q) a.emplace_back(h[static_cast<std::size_t>(q)]);
      for (fmt::Arg x : std::initializer_list<fmt::Arg>{") ph:", ph, ",  Lambda: ", lambda_index[j], " -> "}) a.push_back(x);
      label = fmt::format("(a," + std::to_string(3 + nvk[pi]) + "i3,a,i2,a,i2,a)", a).front();
      if (kv >= 0 && kv <= 2) label += kind_text[kv];
    } else if (vmax > 0) {
      // A number past the phase's own count would pick an unused slot, another phase's vector or
      // memory past the table.
      if (kv < 0 || kv > nvk[pi])
        return fail("Error reading reflections: reflection " + std::to_string(j + 1) + " names vector " +
                    std::to_string(kv) + " of phase " + std::to_string(ph));
      const float* v = vec(kv - 1, pi);
      label = fmt::format_line("(a,3i3,a,i2,a,3f7.4,a,i2)", {" (", h[0], h[1], h[2], ") ph:", ph, ", nvk[", v[0], v[1], v[2],
                                                            "]  Lambda: ", lambda_index[j]});
    } else {
      label = fmt::format_line("(a,3i3,a,i2,a)", {" (", h[0], h[1], h[2], ") ph:", ph, " -> "});
      if (kv >= 0 && kv <= 2) label += kind_text[kv];
    }
    e.refl_label[j] = label;
    // The clamp keeps a large index from running into its neighbour's eight bits. The label above
    // still shows the index as read, so the two can differ for indices outside -128..127.
    e.refl_code[j] = pack_reflection_code(std::clamp(h[0], -128, 127), std::clamp(h[1], -128, 127),
                                          std::clamp(h[2], -128, 127), 1, ph);
  }
  // Taken from the first and last point, not searched for, so this relies on the points being in
  // order of rising x.
  p.X_Min = p.X[0];
  p.X_Max = p.X[n - 1];
  y_limits_outside_regions(p, e);
  return true;
}


// Limits over all points: x from the smallest and largest, y over y and
// y_calc.
void all_limits(DIFFRACTION_PATTERN_TYPE& p, bool x_ends) {
  const auto n = static_cast<std::size_t>(p.Npts);
  if (n == 0) return;
  p.X_Min = x_ends ? p.X[0] : *std::min_element(p.X.begin(), p.X.end());
  p.X_Max = x_ends ? p.X[n - 1] : *std::max_element(p.X.begin(), p.X.end());
  p.Y_Max = std::max(*std::max_element(p.Y.begin(), p.Y.end()), *std::max_element(p.Y_Calc.begin(), p.Y_Calc.end()));
  p.Y_Min = std::min(*std::min_element(p.Y.begin(), p.Y.end()), *std::min_element(p.Y_Calc.begin(), p.Y_Calc.end()));
}

// sigma chooses which fourth array the pattern gets, Sigma or Background; the other is left as it
// was.
void size_points(DIFFRACTION_PATTERN_TYPE& p, int npts, bool sigma) {
  const auto n = static_cast<std::size_t>(std::max(npts, 0));
  p.Npts = npts;
  p.X.assign(n, 0.0f), p.Y.assign(n, 0.0f), p.Y_Calc.assign(n, 0.0f);
  p.X_Allocated = p.Y_Allocated = p.Calc_Allocated = true;
  p.Use_Y = p.Use_Calc = true;
  if (sigma) {
    p.Sigma.assign(n, 0.0f);
    p.Sigma_Allocated = p.Use_Sigma = true;
  } else {
    p.Background.assign(n, 0.0f);
    p.Background_Allocated = p.Use_Background = true;
  }
}

// The phases start at 1, so a reader with a single phase need not set them. The vector indices
// start at 0, which means no vector.
void size_reflections(PRF_INFO_ADD_TYPE& e, int n) {
  const auto k = static_cast<std::size_t>(std::max(n, 0));
  e.num_reflections = n;
  e.refl_code.assign(k, 0), e.refl_vector_index.assign(k, 0), e.refl_phase.assign(k, 1);
  e.refl_position.assign(k, 0.0f), e.refl_label.assign(k, brtl::FString<80>());
}

// An integer after the first ':' of a line, alone ("Number of points: 401
// 8" is no count of 401; words after it are).
bool count_after_colon(const std::string& line, int& n) {
  const auto c = line.find(':');
  return c != std::string::npos && fmt::read_list(line.substr(c + 1), {n}) == fmt::read_ok &&
         brtl::bounds::numbers_after(line.substr(c + 1), 1).empty();
}

// Fitting output (".qfw").
bool read_qfw(Lines& in, DIFFRACTION_PATTERN_TYPE& p, PRF_INFO_ADD_TYPE& e, std::string& message) {
  auto fail = [&](std::string m) {
    message = std::move(m);
    return false;
  };
  std::string l3, l4, l5, l6;
  if (!in.next(l3)) return fail("ERROR: Reading line 3 in QFW file");
  p.Scattering_Variable = "2theta";
  p.Legend_Y = "Intensity (arb.units)";
  if (const auto k = l3.find("Scattering Variable:"); k != std::string::npos) {
    // 20 is the length of "Scattering Variable:".
    p.Scattering_Variable = left(l3.substr(k + 20));
    if (p.Scattering_Variable == "Distance") p.Legend_X = "Distance (Pixels)";
  }
  if (!in.next(l4)) return fail("ERROR: Reading line 4 in QFW file containing npts");
  if (l4.find(':') == std::string::npos) return fail("ERROR: Reading npts in QFW file, ':' is missing!");
  int npts = 0, npeaks = 0;
  if (!count_after_colon(l4, npts)) return fail("ERROR: Reading npts in QFW file");
  // The result is not tested: at the end of the file l5 stays empty and the missing ':' is
  // reported just below.
  in.next(l5);
  if (l5.find(':') == std::string::npos) return fail("ERROR: Reading npeaks in QFW file, ':' is missing!");
  if (!count_after_colon(l5, npeaks)) return fail("ERROR: Reading npeaks in QFW file");
  if (npts < 1) return fail("ERROR: Reading npts in QFW file: " + std::to_string(npts) + " points");
  // The peaks share the lines of the first npeaks points, so there cannot be more of them than
  // points.
  if (npeaks < 0 || npeaks > npts)
    return fail("ERROR: Reading npeaks in QFW file: " + std::to_string(npeaks) + " peaks for " + std::to_string(npts) +
                " points");
  if (static_cast<std::size_t>(npts) > in.v.size())
    return fail("ERROR: Reading npts in QFW file: " + std::to_string(npts) + " points, more than the file holds");
  in.next(l6);
  size_points(p, npts, false);
  p.Wavelengths[0] = p.Wavelengths[1] = 1.0f;
  e.num_phases = 1;
  e.num_excluded = 0;
  if (npeaks >= 1)
    size_reflections(e, npeaks);
  else
    e.num_reflections = 0;
  for (int i = 1; i <= npts; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    float drop = 0.0f;
    const std::string bad = fmt::format_line("(a,i6,a)", {"ERROR: Reading numeric line #", i, " in QFW file"});
    // Points after the last peak hold five numbers, which may run over several lines. A line with
    // a peak holds ten and must be complete by itself, since text may follow the numbers.
    if (i > npeaks) {
      if (!read_free(in, {p.X[k], p.Y[k], p.Y_Calc[k], drop, p.Background[k]})) return fail(bad);
      continue;
    }
    std::string line;
    float pos = 0, drop2 = 0, inten = 0, fwhm = 0, eta = 0;
    if (!in.next(line)) return fail(bad);
    if (line.size() > 200) line.resize(200);
    if (fmt::read_list(line, {p.X[k], p.Y[k], p.Y_Calc[k], drop, p.Background[k], pos, drop2, inten, fwhm, eta}) !=
        fmt::read_ok)
      return fail(bad);
    std::string text = " ";
    // Up to 60 characters after the first '(' become the start of the peak's label; without one
    // the label starts with the intensity.
    if (const auto par = line.find('('); par != std::string::npos)
      text += std::string(brtl::trim_right(line.substr(par + 1, 60)));
    e.refl_position[k] = pos;
    e.refl_label[k] = fmt::format_line("(a,f10.1,a,f8.2,a,f7.3)", {text + " Int.:", inten, " Fwhm:", fwhm, " Eta:", eta});
  }
  all_limits(p, true);
  return true;
}

// A standard deviation read from a file as the variance the store keeps:
// its square; false where single precision holds no such variance (a
// sigma above 1.8e19).
bool stored_variance(float sd, float& variance) {
  // Squared in double precision, so a large value does not overflow before the test. The negated
  // comparison also refuses a nan. On false the output is left alone.
  const double v = static_cast<double>(sd) * sd;
  if (!(v <= std::numeric_limits<float>::max())) return false;
  variance = static_cast<float>(v);
  return true;
}

// Single-crystal list (" Sin").
bool read_mono(Lines& in, DIFFRACTION_PATTERN_TYPE& p, PRF_INFO_ADD_TYPE& e, std::string& message) {
  const std::size_t first = in.k;
  const int npts = static_cast<int>(in.v.size() - first);
  size_points(p, npts, true);
  e.num_phases = 1;
  size_reflections(e, npts);
  for (int i = 0; i < npts; ++i) {
    const auto k = static_cast<std::size_t>(i);
    std::string line;
    in.next(line);
    float drop = 0.0f;
    int h = 0, kk = 0, l = 0;
    if (fmt::read_list(line, {p.X[k], p.Y[k], p.Y_Calc[k], p.Sigma[k], drop, h, kk, l}) != fmt::read_ok) {
      message = "Error reading the single-crystal list: line " + std::to_string(first + k + 1) +
                " does not hold x, Yobs, Ycalc, sigma, a value and h k l";
      return false;
    }
    // The sigma column is a standard deviation: the store keeps its square.
    if (!stored_variance(p.Sigma[k], p.Sigma[k])) {
      message = "Error reading the single-crystal list: line " + std::to_string(first + k + 1) +
                ": its standard deviation " + fmt::format_line("(g0)", {p.Sigma[k]}) +
                " is beyond what the store's variances hold";
      return false;
    }
    // Every point is also a reflection at the same x, all of them in phase 1.
    e.refl_position[k] = p.X[k];
    e.refl_label[k] = fmt::format_line("(a,3i3,a,i2)", {" (", h, kk, l, ") ph:", 1});
    e.refl_code[k] = pack_reflection_code(std::clamp(h, -128, 127), std::clamp(kk, -128, 127), std::clamp(l, -128, 127), 1, 1);
  }
  // A file without points still succeeds, with an empty pattern whose limits, scattering variable
  // and file kind are left as they were set before.
  if (npts >= 1) {
    all_limits(p, false);
    p.Scattering_Variable = "mono";
    e.file_kind = "MONO";
  }
  return true;
}

// Pair-distribution file ("# R ") and its distance files.
bool read_pdf(Lines& in, DIFFRACTION_PATTERN_TYPE& p, PRF_INFO_ADD_TYPE& e, std::string& message,
              const std::string& folder, std::string& note) {
  auto fail = [&](std::string m) {
    message = std::move(m);
    return false;
  };
  std::vector<std::string> names;
  std::string line;
  while (true) {
    if (!in.next(line)) return fail("Error reading the pair-distribution file: it ends within the \"Pairs\" lines");
    // The first line without "Pairs" has already been consumed and is the count line, which is
    // parsed after the loop.
    if (line.find("Pairs") == std::string::npos) break;
    if (names.size() == static_cast<std::size_t>(MAX_PRF_PHASES))
      return fail("Error reading the pair-distribution file: more than 16 \"Pairs\" lines (line " +
                  std::to_string(in.k) + ")");
    // The name is the text after the last ':'. Without a ':' the npos + 1 wraps to 0 and the whole
    // line is taken.
    names.push_back(std::string(brtl::trim_right(left(line.substr(line.rfind(':') + 1)))));
  }
  int npts = 0;
  if (line.find(':') == std::string::npos)
    return fail("Error reading the pair-distribution file: line " + std::to_string(in.k) +
                " has no ':' before the number of points");
  if (!count_after_colon(line, npts) || npts < 0 || static_cast<std::size_t>(npts) > in.v.size())
    return fail("Error reading the pair-distribution file: the number of points of line " + std::to_string(in.k) +
                " is not a count of the file's points");
  // Kept because in.k moves on with each point, and a later note has to name this line.
  const std::size_t count_line = in.k;
  size_points(p, npts, true);
  std::string skip;
  // Two lines between the count and the points are skipped. If they are missing, the loop below
  // meets the end of the file.
  in.next(skip), in.next(skip);
  // Counts the points completely read and scaled. A break leaves it at the last good one and puts
  // the reason in note, so a damaged file still gives its first part.
  int got = 0;
  for (; got < npts; ++got) {
    const auto k = static_cast<std::size_t>(got);
    std::string l;
    if (!in.next(l)) {
      note = "The pair-distribution file " + e.file_name.tstr() + " ends after " + std::to_string(got) + " of the " +
             std::to_string(npts) +
             " points its line " +
             std::to_string(count_line) + " announces: the " + std::to_string(got) + " are shown";
      break;
    }
    if (fmt::read_list(l, {p.X[k], p.Y[k], p.Sigma[k], p.Y_Calc[k]}) != fmt::read_ok) {
      note = "Line " + std::to_string(in.k) + " of the pair-distribution file does not read as x, y, sigma and " +
             "the calculated value: the " + std::to_string(got) + " points before it of the " + std::to_string(npts) +
             " announced are shown";
      break;
    }
    // More numbers than a point has (a decimal comma reads "1,5" as two) are
    // said, as in the other readers of columns.
    if (const std::string more = brtl::bounds::numbers_after(l, 4); note.empty() && !more.empty())
      note = brtl::bounds::extra_numbers(e.file_name.tstr(), static_cast<long long>(in.k), "a point line", 4, more);
    // The column is a standard deviation and the store holds variances
    // (every export writes their square roots, every fit weighs by them):
    // the variance of the scaled value is 10^6 times the file's (a sigma
    // of 0.028813 was kept as 28.813 and written as 5.3678).
    if (!stored_variance(1000.0f * p.Sigma[k], p.Sigma[k])) {
      note = "Line " + std::to_string(in.k) + " of the pair-distribution file holds a standard deviation beyond "
             "what the store's variances hold: the " + std::to_string(got) + " points before it of the " +
             std::to_string(npts) + " announced are shown";
      break;
    }
    p.Y[k] *= 1000.0f, p.Y_Calc[k] *= 1000.0f;
  }
  // A point line that does not read ends the list, which the caller is
  // told of (the points after it were lost without a word).
  p.Npts = got;
  for (auto* v : {&p.X, &p.Y, &p.Y_Calc, &p.Sigma}) v->resize(static_cast<std::size_t>(got));
  // One line of a distance file. kind is the 1-based block within its file, and file the 1-based
  // place of the file among the "Pairs" lines.
  struct Distance {
    float d;
    int mult, kind, file;
    std::string name;
  };
  std::vector<Distance> all;
  for (std::size_t j = 0; j < names.size(); ++j) {
    if (names[j].empty()) continue;
    std::filesystem::path path(names[j]);
    std::error_code ec;
    // A relative name is tried as it stands first, and then in the folder of the profile file.
    if (!std::filesystem::exists(path, ec) && path.is_relative() && !folder.empty()) path = std::filesystem::path(folder) / path;
    const auto dtext = brtl::units::read_text_file(path.string());
    if (!dtext) continue;  // an unreadable distance file adds nothing
    Lines d{brtl::text_lines(*dtext, line_length), 0};
    std::string a, b;
    int nk = 0;
    // Three lines come first: one skipped, one with the number of kinds after its ':', and one
    // more skipped. A file that breaks this pattern, or announces more than 1000 kinds, is passed
    // over without a message.
    if (!d.next(a) || !d.next(b) || !count_after_colon(b, nk) || nk < 0 || nk > 1000 || !d.next(a)) continue;
    std::vector<int> counts(static_cast<std::size_t>(nk), 0);
    bool ok = true;
    // ok is tested first, so after one bad count no further lines are consumed.
    for (int& c : counts) ok = ok && d.next(a) && fmt::read(a, "(i8)", {c}) == fmt::read_ok && c >= 0;
    // The distances are collected per file and joined to the rest only when the whole file has
    // read, so a broken file adds none of its lines.
    std::vector<Distance> mine;
    for (int k = 0; ok && k < nk; ++k) {
      std::string name_line;
      ok = d.next(a) && d.next(name_line) && d.next(a);
      // The second of the three lines before each block names the kind; only its first word within
      // 60 columns is kept.
      std::string kind_name = left(name_line.substr(0, std::min<std::size_t>(name_line.size(), 60)));
      kind_name = kind_name.substr(0, kind_name.find(' '));
      for (int q = 0; ok && q < counts[static_cast<std::size_t>(k)]; ++q) {
        int drop = 0, mult = 0;
        float dist = 0, r = 0;
        ok = d.next(a) && fmt::read_list(a, {drop, dist, r, mult}) == fmt::read_ok;
        if (ok) mine.push_back({dist, mult, k + 1, static_cast<int>(j) + 1, kind_name});
      }
    }
    if (ok) all.insert(all.end(), mine.begin(), mine.end());
  }
  size_reflections(e, static_cast<int>(all.size()));
  for (std::size_t r = 0; r < all.size(); ++r) {
    e.refl_position[r] = all[r].d;
    // The phase of a distance is the number of its file, and so the place of its name in the list.
    e.refl_phase[r] = all[r].file;
    // Here the code is the plain kind number, not the packed form, so unpack_reflection_code must
    // not be applied to reflections of this kind of file.
    e.refl_code[r] = all[r].kind;
    e.refl_label[r] = fmt::format_line("(a,f8.4,a,i4)", {" d=", all[r].d, " " + all[r].name + " mult=", all[r].mult});
  }
  // All names count, also those whose file was skipped, so that the file numbers stored as phases
  // stay within num_phases.
  e.num_phases = all.empty() ? 1 : static_cast<int>(names.size());
  if (got < 1) return fail("Error reading the pair-distribution file: no points");
  all_limits(p, false);
  p.Scattering_Variable = "Distance";
  e.file_kind = "PRF";
  return true;
}

// `count` values of a fixed layout, `per_line` to a line of fields of
// `width` columns in the format `line_fmt` (one line's descriptors); false
// when a line is missing, does not read, or holds a tab among its fields.
template <typename T>
bool read_columns(Lines& in, std::span<T> out, std::size_t per_line, std::size_t width, const std::string& line_fmt) {
  // The last line may be short: 20 values at 8 to a line are read as 8, 8 and 4. Every block
  // starts on a new line, and an empty span consumes no line at all.
  for (std::size_t done = 0; done < out.size(); done += per_line) {
    std::string line;
    if (!in.next_fixed(line, per_line * width)) return false;
    const std::size_t n = std::min(per_line, out.size() - done);
    if (fmt::read(line, line_fmt, {out.subspan(done, n)}) != fmt::read_ok) return false;
  }
  return true;
}

// Fixed-column profile file ("3111").
bool read_fixed(Lines& in, DIFFRACTION_PATTERN_TYPE& p, PRF_INFO_ADD_TYPE& e, std::string& message) {
  auto fail = [&](std::string m) {
    message = std::move(m) + in.tab;
    return false;
  };
  std::string l3, l4;
  float thmax = 0, thmin = 0, ste = 0;
  int ivers = 0;
  // The maximum stands before the minimum. The check covers 4 * 8 = 32 columns.
  if (!in.next_fixed(l3, 32) || fmt::read(l3, "(2f8.3,f8.5,i8)", {thmax, thmin, ste, ivers}) != fmt::read_ok)
    return fail("ERROR: thmax,thmin,ste,ivers");
  int nphases = 0, npts = 0;
  float l1 = 0, l2 = 0, glb1 = 0, glb8 = 0, glb9 = 0;
  if (!in.next_fixed(l4, 60) || fmt::read(l4, "(i3,i7,5f10.5)", {nphases, npts, l1, l2, glb1, glb8, glb9}) != fmt::read_ok)
    return fail("ERROR: nphases,npts,lambda1,lambda2,glb1,glb8,glb9");
  p.Wavelengths[0] = l1, p.Wavelengths[1] = l2;
  if (npts < 1) return fail("ERROR: npts <= 0");
  if (nphases < 0 || nphases > MAX_PRF_PHASES)
    return fail("ERROR: nphases,npts,lambda1,lambda2,glb1,glb8,glb9: " + std::to_string(nphases) +
                " phases, at most 16 can be read");
  // The intensities stand eight to a line, so the file cannot hold more points than eight times
  // its lines.
  if (static_cast<std::size_t>(npts) > 8 * in.v.size()) return fail("ERROR: npts: more points than the file holds");
  size_points(p, npts, false);
  const auto np = static_cast<std::size_t>(nphases);
  std::array<int, MAX_PRF_PHASES> ic{}, nvk{};
  std::string line;
  if (np <= 8) {
    std::vector<fmt::In> items = {std::span<int>(ic.data(), np), std::span<int>(nvk.data(), np)};
    // The counts follow each other without gaps: with 3 phases the three ic and three nvk fill
    // columns 1 to 30, hence a width of 10 * np.
    if (!in.next_fixed(line, 10 * np) || fmt::read(line, "(8i5,8i5)", items) != fmt::read_ok) return fail("ERROR: reading nphases <= 8");
  } else {
    if (!in.next_fixed(line, 80) || fmt::read(line, "(8i5,8i5)", {std::span<int>(ic.data(), 8), std::span<int>(nvk.data(), 8)}) !=
                              fmt::read_ok)
      return fail("ERROR: reading nphases > 8 (Part 1)");
    const std::string n = std::to_string(np - 8);
    int ignored = 0;
    // The second line holds the counts of the phases past the eighth and one more number, which is
    // read and dropped: for 10 phases 2 + 2 + 1 fields, or 25 columns.
    if (!in.next_fixed(line, 10 * (np - 8) + 5) || fmt::read(line, "(" + n + "i5," + n + "i5,i5)",
                                    {std::span<int>(ic.data() + 8, np - 8), std::span<int>(nvk.data() + 8, np - 8),
                                     ignored}) != fmt::read_ok)
      return fail("ERROR: reading nphases > 8 (Part 2)");
  }
  e.num_phases = nphases;
  long total = 0;
  int vmax = 0;
  for (std::size_t ph = 0; ph < np; ++ph) {
    if (ic[ph] < 0 || nvk[ph] < 0 || nvk[ph] > 48) return fail(np <= 8 ? "ERROR: reading nphases <= 8" : "ERROR: reading nphases > 8 (Part 2)");
    total += ic[ph];
    vmax = std::max(vmax, nvk[ph]);
  }
  // The densest block of reflection values has ten to a line, which gives this upper bound before
  // the arrays are sized.
  if (total > 10 * static_cast<long>(in.v.size())) return fail("ERROR: loading reflection codes: more reflections than the file holds");
  e.phase_num_vectors.assign(nvk.begin(), nvk.begin() + static_cast<std::ptrdiff_t>(np));
  e.propagation_vectors.assign(static_cast<std::size_t>(3 * vmax) * np, 0.0f);
  const auto nr = static_cast<std::size_t>(total);
  size_reflections(e, static_cast<int>(total));
  // The blocks have no markers, so their order is the format: observed values, calculated values,
  // reflection codes, positions, excluded regions, then vectors and vector indices. One line too
  // many or too few in a block makes the following ones read wrong values.
  if (!read_columns(in, std::span<float>(p.Y), 8, 8, "(8(f7.0,1x))")) return fail("ERROR: reading Yobs values");
  if (!read_columns(in, std::span<float>(p.Y_Calc), 8, 8, "(8(f7.0,1x))")) return fail("ERROR: reading Ycalc values");
  if (!read_columns(in, std::span<std::int32_t>(e.refl_code), 8, 10, "(8i10)")) return fail("ERROR: loading reflection codes");
  // In this kind of file the phase exists only inside the packed code.
  for (std::size_t j = 0; j < nr; ++j) e.refl_phase[j] = unpack_reflection_code(e.refl_code[j]).phase;
  if (!read_columns(in, std::span<float>(e.refl_position), 10, 8, "(10f8.3)"))
    return fail("ERROR: loading angular positions of reflections");
  int nexcl = 0;
  if (!in.next_fixed(line, 8) || fmt::read(line, "(i8)", {nexcl}) != fmt::read_ok) return fail("ERROR: reading number of excluded regions");
  if (nexcl < 0 || nexcl > MAX_EXCLUDED)
    return fail("ERROR: reading number of excluded regions: " + std::to_string(nexcl) + ", at most 100 can be read");
  e.num_excluded = nexcl;
  for (int r = 0; r < nexcl; ++r) {
    float lo = 0, hi = 0;
    if (!in.next_fixed(line, 16) || fmt::read(line, "(2f8.2)", {lo, hi}) != fmt::read_ok) return fail("ERROR: reading excluded regions");
    e.excluded_low[static_cast<std::size_t>(r)] = lo - Prf_Zero_Shift(lo, glb1, glb8, glb9);
    e.excluded_high[static_cast<std::size_t>(r)] = hi - Prf_Zero_Shift(hi, glb1, glb8, glb9);
  }
  auto vec = [&](int k, std::size_t ph) {
    return &e.propagation_vectors[(ph * static_cast<std::size_t>(vmax) + static_cast<std::size_t>(k)) * 3];
  };
  // The vectors and the indices that refer to them are present only when some phase has vectors.
  // Otherwise the indices keep the 0 from size_reflections, and each label takes the short form.
  if (vmax > 0) {
    for (std::size_t ph = 0; ph < np; ++ph)
      for (int k = 0; k < nvk[ph]; ++k) {
        float* v = vec(k, ph);
        if (!in.next_fixed(line, 30) || fmt::read(line, "(3f10.5)", {v[0], v[1], v[2]}) != fmt::read_ok)
          return fail("ERROR: reading propagation vectors");
      }
    if (!read_columns(in, std::span<std::int32_t>(e.refl_vector_index), 24, 3, "(24i3)"))
      return fail("ERROR: reading indices of propagation vectors");
  }
  for (std::size_t j = 0; j < nr; ++j) {
    const ReflectionCode c = unpack_reflection_code(e.refl_code[j]);
    const int kv = e.refl_vector_index[j];
    std::string label;
    if (kv == 0) {
      label = fmt::format_line("(a,3i3,a,i2,a,i2)", {" (", c.h, c.k, c.l, ") ph:", c.phase, "  Lambda: ", c.w});
    } else if (vmax > 0) {
      // The phase comes out of a packed number and may be 0 or above the phases of the file, so it
      // is clamped before it indexes nvk. With no phases at all pi is 0, and the test pi >= np
      // stops it.
      const auto pi = static_cast<std::size_t>(std::clamp(c.phase, 1, std::max(nphases, 1)) - 1);
      if (pi >= np || kv < 1 || kv > nvk[pi])
        return fail("ERROR: reading indices of propagation vectors: reflection " + std::to_string(j + 1) +
                    " names vector " + std::to_string(kv) + " of phase " + std::to_string(c.phase));
      const float* v = vec(kv - 1, pi);
      label = fmt::format_line("(a,3i3,a,i2,a,3f7.4,a,i2)",
                               {" (", c.h, c.k, c.l, ") ph:", c.phase, ", nvk[", v[0], v[1], v[2], "]    Lambda: ", c.w});
    }
    e.refl_label[j] = label;
  }
  const auto n = static_cast<std::size_t>(npts);
  for (std::size_t i = 0; i < n; ++i) {
    // x is worked out from the index instead of by adding ste repeatedly, so rounding errors do
    // not pile up: thmin 10 and ste 0.02 give 12 at i = 100.
    const float x = thmin + static_cast<float>(i) * ste;
    p.X[i] = x - Prf_Zero_Shift(x, glb1, glb8, glb9);
  }
  p.X_Min = thmin;
  p.X_Max = thmax;
  y_limits_outside_regions(p, e);
  // The header names no variable. An angle 2theta cannot pass 180 degrees, so a larger first x
  // means time of flight.
  p.Scattering_Variable = p.X[0] > 180.0f ? "TOF" : "2theta";
  return true;
}

}  // namespace

void Read_Prf_File(std::string_view file_name, DIFFRACTION_PATTERN_TYPE& pattern, PRF_INFO_ADD_TYPE& prf_info,
                   bool& error, std::string& message) {
  pattern = DIFFRACTION_PATTERN_TYPE{};
  prf_info = PRF_INFO_ADD_TYPE{};
  Clear_Profile_Record(pattern);
  Clear_Profile_Extra(prf_info);
  // Set before anything is read, so each early return reports a failure; only the end of the
  // function clears it.
  error = true;
  const std::string name(brtl::trim_right(file_name));
  Reader r{pattern, prf_info, message, {}};
  if (!read_input_lines(name, line_length, r.in.v, message)) return;
  const char sep = config().Path_Sep;
  // p > 0 leaves a name whose only separator is its first character whole in file_name, with no
  // folder.
  if (const auto p = name.rfind(sep); p != std::string::npos && p > 0) {
    prf_info.file_dir = name.substr(0, p);
    prf_info.file_name = name.substr(p + 1);
  } else {
    prf_info.file_name = name;
  }
  prf_info.file_kind = "PRF";

  std::string line1, line2, note;
  if (!r.in.next(line1)) {
    message = "ERROR: Reading line 1";
    return;
  }
  if (line1.rfind("IGOR", 0) == 0) {
    message = "ERROR: file type IGOR";
    return;
  }
  line1 = left(brtl::cp1252::to_utf8(line1));  // the title line is Windows-1252 text
  // Stored before the chi2 part and the "Title:" prefix are cut off, so the header keeps the
  // complete line.
  prf_info.header_line = line1;
  if (const auto c = line1.find("Chi2:"); c != std::string::npos) {
    float chi2 = 0.0f;
    if (fmt::read_list(line1.substr(c + 5), {chi2}) != fmt::read_ok) chi2 = 0.0f;
    prf_info.chi2 = chi2;
    // The title ends where "Chi2:" begins, so a "TEMP:" written after it is no longer found by the
    // search below.
    line1.resize(c);
  }
  if (line1.rfind("Title:", 0) == 0) line1 = line1.substr(6);
  pattern.Title = brtl::trim_right(line1);
  // Unlike chi2, the temperature stays in the title text. A value that does not read is stored as
  // 0.
  if (const auto t = line1.find("TEMP:"); t != std::string::npos) {
    float temp = 0.0f;
    if (fmt::read_list(line1.substr(t + 5), {temp}) != fmt::read_ok) temp = 0.0f;
    pattern.T_Sample = temp;
  }
  if (!r.in.next(line2)) {
    message = "ERROR: Reading line 2";
    return;
  }
  if (const auto dot = name.rfind('.'); dot != std::string::npos && name.compare(dot, 4, ".qfw") == 0) line2 = "qfwt";
  const std::string head = line2.substr(0, 4);
  bool ok = false;
  if (head == "qfwt")
    ok = read_qfw(r.in, pattern, prf_info, message);
  else if (head == " Sin")
    ok = read_mono(r.in, pattern, prf_info, message);
  else if (head == "# R ")
    ok = read_pdf(r.in, pattern, prf_info, message, prf_info.file_dir.tstr(), note);
  else if (head == "3111")
    ok = read_fixed(r.in, pattern, prf_info, message);
  else
    ok = r.main_kind(line2);
  if (ok) {
    error = false;
    // On success the message is replaced by the note, which is empty unless the pair-distribution
    // reader had something to report. A text with error false is therefore a remark, not a
    // failure.
    message = note;
  }
}

}  // namespace vireo2006
