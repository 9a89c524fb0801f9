// Twinned reflection files in the HKLF 5 layout: counts and mean intensities
// of the twin components and of the overlapping groups, the files of the
// non-overlapping reflections, and the check for repeated reflections.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string_view>
#include <tuple>
#include <vector>

#include "brtl_bounds.h"
#include "brtl_units.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "tessor_file_names.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "tessor_output_file.h"
#include "tessor_reflections.h"
#include "tessor_state.h"
#include "tessor_output_file.h"

namespace tessor {

namespace {

namespace f = brtl::fmt;

std::string trimmed(std::string_view s) { return std::string(brtl::trim_right(s)); }

constexpr int max_components = 5;
constexpr int max_group_lines = 12;
constexpr const char* twin_fmt = "(3I4,2F8.2,I4)";

struct TwinLine {
  int h = 0, k = 0, l = 0, c = 0;
  float F2 = 0, s = 0;
};

bool decode(const std::string& text, TwinLine& t) {
  t = TwinLine{};
  return f::read(text, twin_fmt, {t.h, t.k, t.l, t.F2, t.s, t.c}) == f::read_ok;
}

// A line the layout does not read because a number of it runs past the end
// of its field ("1e308" in the sigma's columns 21-29, whose "8" the
// component's field read; "1e308" after column 29, whose "1" the I4 field
// read as component 1): the reader's refusal in the words of this file.
// Numbers that fill their fields and touch ("12345.6712345.67") read.
std::string run_on_told(const f::Read_Refusal& r) {
  const std::string word = brtl::bounds::shown_word(r.word);
  const std::string cols = std::to_string(r.from) + "-" + std::to_string(r.to);
  if (r.item == 5) return "invalid component '" + word + "' (it runs past its columns " + cols + ")";
  static const char* const names[] = {"index h", "index k", "index l", "intensity", "sigma"};
  return r.text(names[std::clamp(r.item, 0, 4)]) + " (no number its field holds)";
}

// An intensity or sigma in the 8 columns it was read from: F8.2, or F8.1
// or F8.0 for a value F8.2 cannot show ("123456.7", whose decimal point a
// SHELX reader takes where it stands), so that every value an 8-column
// field can hold without an exponent is copied whole.
std::string twin_value(float v) {
  for (int d = 2; d > 0; --d)
    if (std::string e = f::edit_f(v, 8, d); e.find('*') == std::string::npos) return e;
  return f::edit_f(v, 8, 0);
}

std::string twin_line(const TwinLine& t) {
  return f::format_line("(3I4)", {t.h, t.k, t.l}) + twin_value(t.F2) + twin_value(t.s) + f::format_line("(I4)", {t.c});
}

struct Sums {
  int n = 0;
  float F2 = 0, s = 0, ratio = 0;
  void add(const TwinLine& t) {
    ++n;
    F2 += t.F2;
    s += t.s;
    ratio += t.F2 / t.s;
  }
};

void bad_file(const std::string& name, int line, const std::string& why) {
  WRITE_INFO("");
  WRITE_INFO("  !! " + name + ", line " + std::to_string(line) + ": " + why + " !!");
  WRITE_INFO("");
}

// What the reading did with a line that is not refused, with its place.
void told(const std::string& name, int line, const std::string& what) {
  WRITE_INFO("");
  WRITE_INFO("  >> " + name + ", line " + std::to_string(line) + ": " + what + ".");
  WRITE_INFO("");
}

}  // namespace

void READ_HKLF5_FILE() {
  bool exists = false;
  TEST_FILE_EXIST(HKL_file_name.view(), exists, "out");
  if (!exists) {
    HKL_file_name = "";
    return;
  }
  std::string name = trimmed(HKL_file_name.view());
  WRITE_INFO(" ");
  WRITE_INFO("  >> HKLF5 file name: " + name);
  WRITE_INFO(" ");
  brtl::units::InputFile in(resolve_file_name(name));
  // The files of non-overlapping reflections are written once the file is
  // read: a file refused on the way (not a text file) leaves earlier ones whole.
  std::string nor_name, nor;
  std::array<std::string, max_components + 1> comp_name, comp_text;
  if (HKLF5_NOR) nor_name = file_stem(name) + "_NOR" + file_stem_rest(name);
  HKLF5_read_ok = false;
  Sums all, overlap;
  std::array<Sums, max_components + 1> comp;
  int lines = 0, effective = 0, n_i2 = 0, clusters = 0, domains = 1;
  int hmin = 9999, hmax = -9999, kmin = 9999, kmax = -9999, lmin = 9999, lmax = -9999;
  std::string text;
  auto count_total = [&](const TwinLine& t) {
    all.add(t);
    hmin = std::min(hmin, t.h), hmax = std::max(hmax, t.h);
    kmin = std::min(kmin, t.k), kmax = std::max(kmax, t.k);
    lmin = std::min(lmin, t.l), lmax = std::max(lmax, t.l);
    domains = std::max(domains, std::abs(t.c));
  };
  bool failed = false;
  int at = 0;      // the line of the file last read
  int cut_at = 0;  // the end line that last cut an overlap group
  // The next data line: false at the end of the file, at the end line and
  // after a line that is refused (then `failed`, with its message).
  auto next_line = [&](TwinLine& t, bool& end_line) {
    end_line = false;
    if (!std::getline(in, text)) return false;
    ++at;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    std::string why;
    if (!decode(text, t)) {
      const f::Read_Refusal& r = f::last_read_refusal();
      why = r.why == f::Read_Refusal::Why::runs_past ? run_on_told(r) : "the line cannot be read";
    } else if (t.h == 0 && t.k == 0 && t.l == 0) {
      end_line = true;
      return false;
    } else if (t.c == 0) {
      // A blank or zero component (a line whose columns have moved) would
      // be taken as a member of an overlap group.
      why = "invalid component 0 (1 to 5, negative inside an overlap group)";
    } else if (std::abs(t.c) > max_components) {
      why = "component " + std::to_string(std::abs(t.c)) + " (at most 5 are read)";
    }
    if (!why.empty()) {
      bad_file(name, at, why);
      failed = true;
      return false;
    }
    // The files of non-overlapping reflections copy both values in the
    // 8 columns they were read from: an inf, a nan or a number written with
    // an exponent that no F8.d field can show is refused with its line.
    if (!VALUES_FIT_FIELD(std::array<float, 2>{t.F2, t.s}, name, at, "an intensity or its sigma", 8, 0)) {
      failed = true;
      return false;
    }
    return true;
  };
  TwinLine t;
  bool end_line = false;
  while (!failed && next_line(t, end_line)) {
    ++lines;
    count_total(t);
    if (t.c > 0) {
      ++effective;
      comp[static_cast<std::size_t>(t.c)].add(t);
      if (t.F2 / t.s > 2.0f) ++n_i2;
      if (HKLF5_NOR) {
        std::string out = twin_line(t);
        nor += out + '\n';
        std::size_t c = static_cast<std::size_t>(t.c);
        if (comp_name[c].empty()) comp_name[c] = file_stem(name) + "_NOR_t" + f::format_line("(I1)", {t.c}) + ".hkl";
        comp_text[c] += out + '\n';
      }
      continue;
    }
    // An overlap group.
    const int group_from = at;
    std::vector<TwinLine> group{t};
    TwinLine g;
    bool group_end = false, closed = false;
    while (next_line(g, group_end)) {
      if (static_cast<int>(group.size()) >= max_group_lines) {
        bad_file(name, at, "a group of more than 12 lines");
        failed = true;
        break;
      }
      ++lines;
      group.push_back(g);
      if (g.c > 0) {
        overlap.add(g);
        ++effective;
        closed = true;
        break;
      }
    }
    // A group that its last line does not close is no overlap: said, as
    // the reflection it stands for is not counted.
    if (group_end) cut_at = at;
    if (group_end)
      told(name, at, "the end line (h = k = l = 0) cuts the overlap group of line " + std::to_string(group_from) +
                         ": the group is not counted");
    else if (!closed && !failed)
      told(name, at, "the file ends inside the overlap group of line " + std::to_string(group_from) +
                         ": the group is not counted");
    if (group.size() > 2) {
      ++clusters;
      if (HKLF5_cluster_list) {
        const TwinLine& a = group[0];
        WRITE_INFO(f::format_line("(A,I4,5X,4I4,2F8.2)", {"        cluster #", clusters, a.h, a.k, a.l, a.c, a.F2, a.s}));
        for (std::size_t i = 1; i < group.size(); ++i) {
          const TwinLine& b = group[i];
          WRITE_INFO(f::format_line("(A,9X,4I4,2F8.2)", {std::string(17, ' '), b.h, b.k, b.l, b.c, b.F2, b.s}));
        }
        WRITE_INFO("");
      }
    }
  }
  HKLF5_read_ok = end_line && !failed;
  if (const std::string fault = in.fault(); !fault.empty()) {
    WRITE_INFO("");
    WRITE_INFO("  >> " + fault + " !");
    WRITE_INFO("");
    HKLF5_read_ok = false;
    return;
  }
  if (end_line) {
    // The reflections end at the end line; reflection lines after it (a
    // line whose indices were lost, two files joined) would be left out of
    // every count without a word.
    const int end_at = at;
    int after = 0;
    TwinLine x;
    while (std::getline(in, text)) {
      if (!text.empty() && text.back() == '\r') text.pop_back();
      if (decode(text, x) && !(x.h == 0 && x.k == 0 && x.l == 0)) ++after;
    }
    if (after > 0) {
      bad_file(name, end_at, "the end line (h = k = l = 0) comes before " + std::to_string(after) +
                                 (after == 1 ? " more reflection line" : " more reflection lines"));
      failed = true;
      HKLF5_read_ok = false;
    }
  } else if (!failed && lines > 0 && cut_at != at) {
    told(name, at, "the file ends without its end line (h = k = l = 0): it may be cut short");
  }
  if (failed)
    WRITE_INFO("  This line and those after it are not read" +
               (lines == 0 ? std::string(".")
                           : ": the statistics hold the " + std::to_string(lines) +
                                 (lines == 1 ? " line before it." : " lines before it.")));
  if (lines == 0) {
    // Nothing to count: no statistics of an empty range, no empty file.
    HKLF5_n_lines = 0;
    WRITE_INFO("");
    WRITE_INFO("  >> " + name + ": no reflection is read; no statistics are given" +
               (HKLF5_NOR ? std::string(", and the files of non-overlapping reflections are not written.") : "."));
    WRITE_INFO("");
    return;
  }
  // Which of the files of non-overlapping reflections are in place.
  bool nor_written = false;
  std::vector<bool> part_written(comp_name.size(), false);
  if (HKLF5_NOR) {
    brtl::units::OutputFile out(nor_name);
    out << nor;
    nor_written = closed_in_place(out, nor_name);
    for (std::size_t c = 0; c < comp_name.size(); ++c) {
      if (comp_name[c].empty()) continue;
      brtl::units::OutputFile part(comp_name[c]);
      part << comp_text[c];
      part_written[c] = closed_in_place(part, comp_name[c]);
    }
  }
  const char* i6 = "(A,I6)";
  WRITE_INFO(f::format_line(i6, {"   . Total number of reflections                         = ", lines}));
  WRITE_INFO(f::format_line(i6, {"   . Effective number of observed reflections            = ", effective}));
  WRITE_INFO(f::format_line(i6, {"   . Effective number of observed reflections (I/s > 2.) = ", n_i2}));
  WRITE_INFO(f::format_line(i6, {"   . Number of overlapping reflections                   = ", overlap.n}));
  int non_overlap = 0;
  for (int j = 1; j <= max_components; ++j) non_overlap += comp[static_cast<std::size_t>(j)].n;
  WRITE_INFO(f::format_line(i6, {"   . Number of non-overlapping reflections               = ", non_overlap}));
  WRITE_INFO(f::format_line(i6, {"   . Number of domains                                   = ", domains}));
  for (int j = 1; j <= domains; ++j)
    WRITE_INFO(f::format_line("(A,I2,A,I6)", {"   . Number of individual reflections in domain ", j, "       = ",
                                              comp[static_cast<std::size_t>(j)].n}));
  if (domains > 2)
    WRITE_INFO(f::format_line(i6, {"   . Number of clusters of reflections (> 2 domains) = ", clusters}));
  WRITE_INFO("");
  WRITE_INFO("   . Statistics for all reflections:");
  WRITE_INFO("     . hkl range:");
  WRITE_INFO(f::format_line("(8X,I4,A,I4)", {hmin, " <= h <= ", hmax}));
  WRITE_INFO(f::format_line("(8X,I4,A,I4)", {kmin, " <= k <= ", kmax}));
  WRITE_INFO(f::format_line("(8X,I4,A,I4)", {lmin, " <= l <= ", lmax}));
  WRITE_INFO("");
  auto ratio = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  float eff = static_cast<float>(effective);
  WRITE_INFO(f::format_line("(5X,A,F8.2)", {". <F2>       = ", ratio(all.F2, eff)}));
  WRITE_INFO(f::format_line("(5X,A,F8.2)", {". <F2/sig>   = ", ratio(all.ratio, eff)}));
  WRITE_INFO(f::format_line("(5X,A,F8.2)", {". <F2>/<sig> = ", ratio(all.F2, all.s)}));
  HKLF5_n_lines = lines;
  WRITE_INFO("");
  WRITE_INFO("   . Statistics for non-overlapping reflections:");
  for (int j = 1; j <= domains; ++j) {
    const Sums& c = comp[static_cast<std::size_t>(j)];
    WRITE_INFO("");
    WRITE_INFO(f::format_line("(5X,A,I2)", {". Twin component: ", j}));
    WRITE_INFO(f::format_line("(5X,A,I6)", {"   . Number of individual reflections  = ", c.n}));
    if (c.n > 0) {
      float n = static_cast<float>(c.n);
      WRITE_INFO(f::format_line("(5X,A,F8.2)", {"   . <F2>       = ", c.F2 / n}));
      WRITE_INFO(f::format_line("(5X,A,F8.2)", {"   . <F2/sig>   = ", c.ratio / n}));
      WRITE_INFO(f::format_line("(5X,A,F8.2)", {"   . <F2>/<sig> = ", ratio(c.F2, c.s)}));
    }
  }
  WRITE_INFO("");
  WRITE_INFO("   . Statistics for overlapping reflections:");
  WRITE_INFO(f::format_line("(5X,A,I6)", {"   . Number of overlapping reflections = ", overlap.n}));
  float no = static_cast<float>(overlap.n);
  WRITE_INFO(f::format_line("(5X,A,F8.2)", {"   . <F2>        = ", ratio(overlap.F2, no)}));
  WRITE_INFO(f::format_line("(5X,A,F8.2)", {"   . <F2/sig>    = ", ratio(overlap.ratio, no)}));
  WRITE_INFO(f::format_line("(5X,A,F8.2)", {"   . <F2>/<sig>  = ", ratio(overlap.F2, overlap.s)}));
  if (HKLF5_analysis) ANALYSE_HKLF5_2();
  if (HKLF5_NOR) {
    WRITE_INFO("");
    if (nor_written)
      WRITE_INFO("  " + nor_name + " file has been created: it contains only non-overlapping reflections.");
    WRITE_INFO(f::format_line(i6, {"   . Number of individual reflections              = ", non_overlap}));
    for (int j = 1; j <= max_components; ++j) {
      const Sums& c = comp[static_cast<std::size_t>(j)];
      if (c.n == 0 || !part_written[static_cast<std::size_t>(j)]) continue;
      WRITE_INFO(f::format_line("(2X,2A,I1)", {comp_name[static_cast<std::size_t>(j)],
                                               " file has been created: it contains only non-overlapping reflections for domain ",
                                               j}));
      WRITE_INFO(f::format_line("(A,I1,A,I6)", {"   . Number of individual reflections for domain ", j, " = ", c.n}));
    }
    WRITE_INFO("");
  }
}

namespace {

// Repeated reflections of the twin file: the same h, k, l and component
// number (its absolute value, or with its sign when `signed_component`).
void analyse_repeats(const char* title, bool signed_component) {
  auto comp = [signed_component](int c) { return signed_component ? c : std::abs(c); };
  WRITE_INFO("");
  WRITE_INFO(title);
  WRITE_INFO("");
  brtl::units::InputFile in(resolve_file_name(HKL_file_name.view()));
  std::vector<TwinLine> t;
  std::string text;
  while (static_cast<int>(t.size()) < HKLF5_n_lines && std::getline(in, text)) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.size() > 64) text.resize(64);
    TwinLine x;
    decode(text, x);
    t.push_back(x);
  }
  if (static_cast<int>(t.size()) < HKLF5_n_lines) HKLF5_read_ok = false;
  // Index of the later lines by h, k, l and |component|.
  std::map<std::tuple<int, int, int, int>, std::vector<std::size_t>> by_key;
  for (std::size_t i = 0; i < t.size(); ++i) by_key[{t[i].h, t[i].k, t[i].l, comp(t[i].c)}].push_back(i);
  std::vector<bool> mark(t.size(), false);
  int repeats = 0;
  auto star = [](bool neg) { return neg ? std::string("   ***") : std::string(); };
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (mark[i]) continue;
    const auto& same = by_key[{t[i].h, t[i].k, t[i].l, comp(t[i].c)}];
    for (std::size_t j : same) {
      if (j <= i) continue;
      mark[j] = true;
      ++repeats;
      if (!HKLF5_analysis_list) break;
      WRITE_INFO(f::format_line("(I8,A,4X,3I4,2F8.2,I4)", {repeats, ". ", t[i].h, t[i].k, t[i].l, t[i].F2, t[i].s, t[i].c}) +
                 star(t[i].c < 0));
      bool neg = t[j].c < 0 || (j > 0 && t[j - 1].c < 0);
      WRITE_INFO(f::format_line("(14X,3I4,2F8.2,I4)", {t[j].h, t[j].k, t[j].l, t[j].F2, t[j].s, t[j].c}) + star(neg));
      WRITE_INFO("");
    }
  }
  if (repeats == 0) {
    WRITE_INFO("      >>> HKLF5 file seems to be correct (no redondant reflections in the merged file).");
  } else {
    if (HKLF5_analysis_list) {
      WRITE_INFO("     *** common reflections");
      WRITE_INFO("");
    }
    WRITE_INFO("      >>> " + trimmed(brtl::adjustl(f::format_line("(I8)", {repeats}))) +
               " reflections are appearing several times. " + "Has HKLF5 file really been merged ?");
  }
  WRITE_INFO("");
}

}  // namespace

void ANALYSE_HKLF5_2() { analyse_repeats("   ... Analysis of hklf5 file ... (can be very slow)", false); }

void ANALYSE_HKLF5() { analyse_repeats("   ... Analysis of hklf5 file ... (can be really slow)", true); }

}  // namespace tessor
