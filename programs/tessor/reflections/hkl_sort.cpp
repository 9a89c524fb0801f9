// The sort and shell command: the reflections of the current file sorted by
// one criterion or cut to a range of it, written as a new reflection file of
// the same kind, listed and plotted.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "BRTL_Math_General_sort.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "tessor_debug.h"
#include "tessor_element_data.h"
#include "tessor_file_names.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "tessor_pgf.h"
#include "tessor_reflections.h"
#include "search_hkl.h"
#include "tessor_state.h"
#include "tessor_output_file.h"

namespace tessor {

namespace {

namespace u = brtl::units;
namespace f = brtl::fmt;

// READ_AND_SORT_HKL opens and closes this unit around each request, and CLASSEMENT and
// WRITE_SORTED_FILE write to it. They rely on it being open already.
constexpr int pass_unit = 33;  // the output file of a sort or shell pass

std::string trimmed(std::string_view s) { return std::string(brtl::trim_right(s)); }

// The length test comes first: without it the subtraction would wrap round for a text shorter than
// the ending.
bool ends_with(std::string_view s, std::string_view e) {
  return s.size() >= e.size() && s.substr(s.size() - e.size()) == e;
}

// The five criteria.
enum Crit { C_STL, C_D, C_THETA, C_INT, C_ISIG, C_NONE };

// Looks at the ending alone, so "sort_isig" and "shell_isig" both give C_ISIG. "no_sort" matches
// none of the endings and gives C_NONE, which callers must not use as an array index.
Crit criterion_of(std::string_view pass) {
  if (ends_with(pass, "stl")) return C_STL;
  if (ends_with(pass, "theta")) return C_THETA;
  if (ends_with(pass, "isig")) return C_ISIG;
  if (ends_with(pass, "int")) return C_INT;
  if (ends_with(pass, "d")) return C_D;
  return C_NONE;
}

// Returns a reference, so the same function serves to set the name in READ_AND_SORT_HKL and to
// read it back in CLASSEMENT.
Text256& output_name(Crit c) {
  switch (c) {
    case C_STL: return sort_file_stl;
    case C_D: return sort_file_d;
    case C_THETA: return sort_file_theta;
    case C_INT: return sort_file_int;
    default: return sort_file_isig;
  }
}

// The value tested against the kept range and listed. Intensities are taken from F2, not from I_;
// after an intensity sort the two are equal because CLASSEMENT copies I_ into F2.
float value_of(Crit c, int j) {
  switch (c) {
    case C_STL: return sinTheta_lambda(j);
    case C_D: return d_hkl(j);
    case C_THETA: return Theta_hkl(j);
    case C_INT: return F2(j);
    default: return F2(j) / sig_F2(j);
  }
}

// These two kinds take one decimal in a wider field (F9.1 in place of F8.2) when intensities are
// listed.
bool m9x() { return input_M91 || input_M95; }

// The data-range line, the prompt and the messages of each criterion.
struct Block {
  // Asks for an empty line ahead of the range line.
  bool blank_before;
  const char* range_text;
  // Must take one text and two numbers, as CLASSEMENT passes range_text and the two ends of the
  // data range.
  const char* range_fmt;
  // Written in place of the prompt when the request carries its own limits.
  const char* expected;
  const char* prompt;
  const char* inverted;
};

Block block_of(Crit c) {
  const char* ifmt = m9x() ? "(A,2F9.1)" : "(A,2F8.2)";
  switch (c) {
    case C_STL:
      return {true, "  Experimental (sinTheta/lambda) shell: ", "(A,2(2X,F8.5))",
              "  >> Expected (sinTheta/lambda) min. and max. values: ",
              " > Enter expected (sinTheta/lambda) min. and max. values [0. 0.: exp. values]: ",
              " !!! Min_value > Max_value !!!"};
    case C_D:
      return {false, "  Experimental d_hkl(A) shell:          ", "(A,2(2X,F8.5))",
              "  >> Expected d_hkl min. and max. values: ",
              "  > Enter expected d_hkl min. and max. values [0. 0.: exp. values]: ", " !!! Min_value > Max_value !!!"};
    case C_THETA:
      return {false, "  Experimental theta(deg) shell:        ", "(A,2(2X,F8.3))",
              "  >>  Expected theta min. and max. values: ",
              " > Enter expected theta min. and max. values [0. 0.: exp. values]: ", " !!! Min_value > Max_value !!!"};
    case C_INT:
      return {false, "  Experimental Intensities shell:        ", ifmt,
              "  >>  Expected Intensity cut-off min. and max. values: ",
              " > Enter expected Intensity cut-off min. and max. values [0. 0.: exp. values]: ",
              " !!! Min_value > Max_value !!!"};
    default:
      return {true, "  Experimental (I/sig) shell:           ", ifmt, "  >> Expected I/sig cut-off min. and max. values: ",
              " > Enter expected I/sig cut-off min. and max. values [0. 0.: exp. values]: ",
              "!!! Min_value > Max_value !!!"};
  }
}

// A closed range: a value equal to lo or hi is kept.
struct Range {
  float lo, hi;
};

// The kept range asked from the user; false when the pass is to end.
bool ask_range(const Block& b, Range& kept, const Range& data) {
  WRITE_INFO(b.prompt);
  std::string line;
  // Running out of input is not a failure here: the pass goes on with the whole data range, so a
  // script without an answer still gets its file.
  if (!READ_INPUT_LINE(line)) {
    WRITE_INFO("  >> End of input: the whole range is kept.");
    kept = data;
    return true;
  }
  float a = 0, c = 0;
  int got = 0;
  // Both numbers are needed. An answer such as "0.5" leaves got at 1 and ends the pass, rather
  // than using the zero that c started with.
  if (f::read_list(line, {a, c}, &got) != f::read_ok || got != 2) {
    WRITE_INFO("");
    WRITE_INFO("  !! Two numbers were expected (" + trimmed(brtl::trim(line)) + "): no reflection is written. !!");
    WRITE_INFO("");
    return false;
  }
  // The "0. 0." answer of the prompt: when both numbers lie below 1.0e-6 the data range is kept.
  // "0 0.5" is taken as typed, since its second number is above that limit.
  if (a < 1.0e-6f && c < 1.0e-6f)
    kept = data;
  else
    kept = {a, c};
  return true;
}

// Writes the line to the open output file of the pass; false when the
// write fails.
bool write_pass_line(std::string_view line) { return u::write_line(pass_unit, brtl::trim_right(line)) == u::io_ok; }

}  // namespace

// Writes reflection j, counted from 1 in the present order of the arrays, to pass_unit. The order
// of the tests matters: direction cosines take precedence over the kind of file, and the plain
// layout is what remains when no other test holds. ok turns true only after the whole record is
// written.
void WRITE_SORTED_FILE(int j, bool& ok) {
  // Set on every call, even when another branch writes the line, so hkl_format holds this layout
  // after any pass that kept a reflection.
  hkl_format = "(3I4,2F8.2,I4,6F8.5)";
  ok = false;
  if (cos_dir_present) {
    std::string line = f::format_line(hkl_format.tstr(), {h(j), k(j), l(j), F2(j), sig_F2(j), code(j), cos_dir(j, 1),
                                                          cos_dir(j, 2), cos_dir(j, 3), cos_dir(j, 4), cos_dir(j, 5),
                                                          cos_dir(j, 6)});
    if (!write_pass_line(line)) {
      // adjustl and trimmed strip the padding that I8 puts before j, so the message reads as
      // running text.
      std::string t = trimmed(brtl::adjustl(f::format_line("(I8,A,3I4,A)", {j, " (", h(j), k(j), l(j), ")"})));
      WRITE_INFO("  >> Wrong writing format at line " + t + ". Writing file routine is stopped.");
      return;
    }
  } else if (input_M91) {
    // The indices and both intensities are formatted afresh from the arrays; the text held in
    // HKL_line follows them on the same line.
    if (!write_pass_line(f::format_line("(3I4,2F9.1,A)", {h(j), k(j), l(j), F2(j), sig_F2(j), trimmed(HKL_line(j).view())}))) {
      WRITE_INFO(" >> Wrong writing format. Writing file routine is stopped.");
      return;
    }
  } else if (input_INT || input_COL) {
    // The line as read, in the layout of its kind (for an .int file, the
    // format its head lines give).
    if (!write_pass_line(trimmed(HKL_line(j).view()))) {
      WRITE_INFO(" >> Wrong writing format. Writing file routine is stopped.");
      return;
    }
  } else if (input_M95) {
    // A reflection of this kind takes two lines: the numbers, then the text held in HKL_line. The
    // first four cos_dir columns go before F2 and the fifth after sig_F2, with the flags split
    // between the two ends of the line.
    bool a = write_pass_line(f::format_line("(I6,3I4,4F7.2,2E15.6,F10.3,2I2)",
                                            {HKL_flag(j, 1), h(j), k(j), l(j), cos_dir(j, 1), cos_dir(j, 2),
                                             cos_dir(j, 3), cos_dir(j, 4), F2(j), sig_F2(j), cos_dir(j, 5),
                                             HKL_flag(j, 2), HKL_flag(j, 3)}));
    bool b = write_pass_line(trimmed(HKL_line(j).view()));
    // The results are tested together after both writes, so a failure of either line stops the
    // pass.
    if (!a || !b) {
      WRITE_INFO(" >> Wrong writing format. Writing file routine is stopped.");
      return;
    }
  } else {
    if (!write_pass_line(f::format_line("(3I4,2F8.2,I4)", {h(j), k(j), l(j), F2(j), sig_F2(j), code(j)}))) {
      WRITE_INFO(" >> Wrong writing format. Writing file routine is stopped.");
      return;
    }
  }
  ok = true;
}

namespace {

// Puts element from[p] at place p + 1: the entries of from count from 1, its own subscripts from
// 0. With from = {3, 1, 2}, the values x, y, z become z, x, y.
template <class A>
void permute(A& a, const std::vector<int>& from) {
  using T = std::remove_cvref_t<decltype(a(1))>;
  // The full copy is needed because writing straight into the array would overwrite elements that
  // later places still have to read.
  std::vector<T> t(from.size());
  for (std::size_t p = 0; p < from.size(); ++p) t[p] = a(from[p]);
  for (std::size_t p = 0; p < from.size(); ++p) a(static_cast<int>(p + 1)) = t[p];
}

// The same reordering for a table with M columns: whole rows move, so the columns of one
// reflection stay together.
template <class T, int M>
void permute2(Array2<T, M>& a, const std::vector<int>& from) {
  std::vector<std::array<T, M>> t(from.size());
  for (std::size_t p = 0; p < from.size(); ++p)
    for (int j = 0; j < M; ++j) t[p][static_cast<std::size_t>(j)] = a(from[p], j + 1);
  for (std::size_t p = 0; p < from.size(); ++p)
    for (int j = 0; j < M; ++j) a(static_cast<int>(p + 1), j + 1) = t[p][static_cast<std::size_t>(j)];
}

// Takes the indices at place p, so it has to be called after h, k and l are in their new order.
void progress_line(int p, const std::string& label, float key) { SORT_PROGRESS_LINE(p, label, key, h(p), k(p), l(p)); }

}  // namespace

void SORT_PROGRESS_LINE(int p, std::string_view label, float key, int h_, int k_, int l_) {
  // The count in I6, written whole from the millionth reflection on.
  WRITE_INFO("   ..." + f::whole_field_i(p, 6) +
             f::format_line("(A,A,A,F10.5,A,3I4,A)", {" ...   ", label, " = ", key, "  (", h_, k_, l_, ")"}));
}

// Reorders the arrays that describe the reflections in step, so that one subscript still means one
// reflection in all of them. index must hold n_ref entries, a permutation of 1 to n_ref in
// increasing order of the key. An array with one value per reflection that is left out here would
// no longer match the others after a sort.
void SORT_ARRAYS(std::string_view mode, std::string_view sign, const int* index, Array1<float>& key,
                 std::string_view output) {
  std::string label = mode == "sort_stl"     ? "Sintheta/lambda"
                      : mode == "sort_d"     ? "d_hkl"
                      : mode == "sort_theta" ? "theta(deg)"
                      : mode == "sort_int"   ? "Intensity"
                      : mode == "sort_isig"  ? "I/sig"
                                             : "";
  // Only the first three characters count; any other text switches the progress lines off.
  bool out = output.substr(0, std::min<std::size_t>(3, output.size())) == "out";
  std::vector<int> from(static_cast<std::size_t>(n_ref));
  // A "-" reads the index from its end, which turns the increasing order into a decreasing one.
  // With n_ref = 3 and index = {2, 3, 1}, "+" gives 2, 3, 1 and "-" gives 1, 3, 2.
  for (int p = 1; p <= n_ref; ++p) from[static_cast<std::size_t>(p - 1)] = sign == "-" ? index[n_ref - p] : index[p - 1];
  // Compares addresses, not contents. These five arrays are reordered below anyway; doing it here
  // too would apply the permutation twice and scramble the key against the reflections.
  bool key_is_array = &key == &sinTheta_lambda || &key == &d_hkl || &key == &Theta_hkl || &key == &I_ ||
                      &key == &I_sigma;
  if (!key_is_array) permute(key, from);
  permute(h, from);
  permute(k, from);
  permute(l, from);
  permute(code, from);
  permute(F2, from);
  permute(sig_F2, from);
  permute2(cos_dir, from);
  permute(sinTheta_lambda, from);
  permute(d_hkl, from);
  permute(Theta_hkl, from);
  permute(I_, from);
  permute(I_sigma, from);
  permute(HKL_string, from);
  // The input lines and flags are kept only for the .m91, .m95, .int and
  // .col kinds.
  if (input_M91 || input_M95 || input_INT || input_COL) {
    permute(HKL_line, from);
    permute2(HKL_flag, from);
  }
  if (out) {
    // One line per thousand reflections and one for the last: 2500 reflections give lines at 1000,
    // 2000 and 2500. The key is already in its new order here.
    for (int p = 1000; p <= n_ref; p += 1000) progress_line(p, label, key(p));
    if (n_ref > 0) progress_line(n_ref, label, key(n_ref));
  }
}

// Runs one request. "no_sort" gives statistics and a plot and writes no reflection file;
// "sort_..." reorders the arrays first; "shell_..." keeps their order. Both of the latter then
// choose a range and write the reflections inside it, for which the caller must have opened
// pass_unit. entry counts from 1 and picks the options of the request; 0 means there is none.
void CLASSEMENT(int entry, std::string_view pass) {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(2, "classement (" + std::string(pass) + ")");
  bool plain = pass == "no_sort";
  if (plain) {
    // Keeps the statistics to the first request, so they are not repeated for later ones.
    if (entry <= 1) {
      if (hkl_statistics && on_screen) TEST_RATIO_I_SIG();
      // sinTheta_lambda depends on the cell, and the theta table further down on the wavelength as
      // well.
      if (keyword_CELL) {
        if (hkl_statistics && on_screen) {
          stat_repartition_sintheta_lambda();
          if (keyword_WAVE) STAT_REPARTITION_THETA();
        }
        if (HKL_plot) {
          PGF_file_name = "F2_versus_sintheta_lambda.pgf";
          std::vector<float> x(static_cast<std::size_t>(n_ref)), y(x.size());
          std::vector<std::string> c(x.size());
          for (int i = 1; i <= n_ref; ++i) {
            x[static_cast<std::size_t>(i - 1)] = sinTheta_lambda(i);
            y[static_cast<std::size_t>(i - 1)] = F2(i);
            c[static_cast<std::size_t>(i - 1)] = HKL_string(i).str();
          }
          if (CREATE_PGF_FILE(PGF_file_name.view(), x, y, c, n_ref, "sinTheta"))
            SHOW_PLOT_FILE(PGF_file_name.view(), true);
        }
      }
    }
    // Done even when nothing was plotted, so the PGF arrays have room for n_ref points after this
    // pass too.
    ALLOCATE_PGF_DATA_ARRAYS(n_ref);
    return;
  }
  bool sort_pass = pass.substr(0, 5) == "sort_";
  Crit own = criterion_of(pass);
  // Must come before own is used as a subscript: C_NONE is 5, one past the end of the five-element
  // tables below.
  if (own == C_NONE) return;
  if (sort_pass) {
    // The screen lines, the key and the order of each sort.
    struct SortHead {
      const char* line;
      bool blank_after;
      Array1<float>* key;
      const char* sign;
    };
    // The rows must stay in the order of Crit, because own is the subscript. Intensities and I/sig
    // carry "-" and come out largest first.
    const SortHead heads[5] = {{"  ... Sorting hkl in increasing SinTheta...", true, &sinTheta_lambda, "+"},
                               {" ... Sorting hkl in increasing d_hkl...", true, &d_hkl, "+"},
                               {" ... Sorting hkl in increasing theta...", false, &Theta_hkl, "+"},
                               {"  ... Sorting hkl in decreasing intensities ...", true, &I_, "-"},
                               {"  ... Sorting hkl in decreasing intensities/sigma ...", true, &I_sigma, "-"}};
    const SortHead& sh = heads[own];
    WRITE_INFO("");
    WRITE_INFO(sh.line);
    if (sh.blank_after) WRITE_INFO("");
    Array1<float>* key = sh.key;
    const char* sign = sh.sign;
    // The keys are copied to a vector counted from 0; the array itself stays as it is until
    // SORT_ARRAYS moves it with the others.
    std::vector<float> v(static_cast<std::size_t>(n_ref));
    std::vector<int> order(static_cast<std::size_t>(n_ref));
    for (int i = 1; i <= n_ref; ++i) v[static_cast<std::size_t>(i - 1)] = (*key)(i);
    BRTL_Math_General::sort_r(v, n_ref, order);
    SORT_ARRAYS(pass, sign, order.data(), *key, "out");
    // From here on F2 holds the sorted I_ values. This has to precede the data ranges and the
    // selection, which both read F2 for this criterion.
    if (own == C_INT)
      for (int i = 1; i <= n_ref; ++i) F2(i) = I_(i);
    // Called right after the d sort because the second table of those statistics cuts the list by
    // position, which gives ranges of d only when the list is in d order.
    if (own == C_D) STAT_REPARTITION_D_HKL();
  }
  // Data ranges.
  const float big = std::numeric_limits<float>::max();
  Range data[5];
  // Each range starts inverted, so the first reflection sets both ends: a first value of 0.31
  // gives 0.31 to 0.31, and later ones widen it.
  for (Range& r : data) r = {big, -big};
  for (int i = 1; i <= n_ref; ++i) {
    if (keyword_CELL) {
      data[C_STL] = {std::min(data[C_STL].lo, sinTheta_lambda(i)), std::max(data[C_STL].hi, sinTheta_lambda(i))};
      data[C_D] = {std::min(data[C_D].lo, d_hkl(i)), std::max(data[C_D].hi, d_hkl(i))};
      data[C_THETA] = {std::min(data[C_THETA].lo, Theta_hkl(i)), std::max(data[C_THETA].hi, Theta_hkl(i))};
    }
    data[C_INT] = {std::min(data[C_INT].lo, F2(i)), std::max(data[C_INT].hi, F2(i))};
    data[C_ISIG] = {std::min(data[C_ISIG].lo, I_sigma(i)), std::max(data[C_ISIG].hi, I_sigma(i))};
  }
  // Without a cell the loop never touches these three ranges, and the inverted start values must
  // not remain in them.
  if (!keyword_CELL) data[C_STL] = data[C_D] = data[C_THETA] = {0.0f, 0.0f};
  // The whole range is the default. It stands when neither the user nor the request gives limits,
  // as in an intensity sort without a cell.
  Range kept = data[own];
  // The limits of this request's own SHELL line.
  bool own_limits = !sort_pass && entry >= 1 && entry <= MAX_SORT_REQUESTS &&
                    shell_limits_given[static_cast<std::size_t>(entry)];
  // Takes the limits stored with the request and reports them, so no question is put to the user.
  auto use_own_limits = [&](const Block& b) {
    kept = {shell_min[static_cast<std::size_t>(entry)], shell_max[static_cast<std::size_t>(entry)]};
    WRITE_INFO(f::format_line("(A,2F10.5)", {b.expected, kept.lo, kept.hi}));
  };
  if (keyword_CELL) {
    for (int c = C_STL; c <= C_ISIG; ++c) {
      // A sort shows the data ranges of all five criteria, a shell pass only its own. In both
      // cases limits are settled for the pass's own criterion alone.
      bool shown = sort_pass || c == own;
      if (!shown) continue;
      Block b = block_of(static_cast<Crit>(c));
      if (b.blank_before) WRITE_INFO("");
      WRITE_INFO(f::format_line(b.range_fmt, {b.range_text, data[c].lo, data[c].hi}));
      WRITE_INFO("");
      if (c != own) continue;
      if (own_limits) {
        use_own_limits(b);
      } else {
        // Leaves before any line is written and before the file is announced; the caller closes
        // the unit.
        if (!ask_range(b, kept, data[own])) return;
        if (kept.lo > kept.hi) {
          WRITE_INFO(b.inverted);
          // Nothing lies in an inverted range: the selection stays empty.
        }
      }
    }
    WRITE_INFO("");
  } else if (own_limits && (own == C_INT || own == C_ISIG)) {
    use_own_limits(block_of(own));
  }
  // The head lines of an .int file, which its readers need: the file
  // written can be read again as one of its kind.
  if (input_INT && !cos_dir_present) {
    u::write_text_line(pass_unit, trimmed(int_head_line[0].view()));  // the title: free text
    u::write_text_line(pass_unit, trimmed(int_head_line[1].view()));  // the format
    write_pass_line(int_head_line[2].view());
  }
  if (n_import_report_lines != 0) {
    write_pass_line("import_report_begin");
    // The report's lines, copied from the file read, are free text.
    for (int i = 1; i <= 8; ++i)
      u::write_text_line(pass_unit, trimmed(import_report_line[static_cast<std::size_t>(i)].view()));
  }
  // Sized for every reflection, since the number kept is not known yet and can reach n_ref.
  ALLOCATE_PGF_DATA_ARRAYS(n_ref);

  // The selection.
  static const char* kept_head[5] = {"    h   k   l      F2     sig      stl (A-1)", "    h   k   l      F2     sig          d (A)",
                                     "    h   k   l      F2     sig    theta (deg)", "    h   k   l      F2     sig",
                                     "    h   k   l      F2     sig         F2/sig"};
  static const char* excl_head[5] = {"    h   k   l      F2  sig_F2        stl_hkl", "    h   k   l      F2  sig_F2          d_hkl",
                                     "    h   k   l      F2  sig_F2      theta_hkl", "    h   k   l      F2  sig_F2",
                                     "    h   k   l      F2  sig_F2  F2/sig"};
  // Clamped so that the option arrays are never read outside 0 to MAX_SORT_REQUESTS, whatever
  // entry is.
  std::size_t e = static_cast<std::size_t>(std::clamp(entry, 0, MAX_SORT_REQUESTS));
  bool list_kept = sort_out[e];
  bool plot_crit = own == C_STL || own == C_D || own == C_THETA;
  const char* w = m9x() ? "F9.1" : "F8.2";
  // Intensity listings stop after sig because the criterion is F2 itself, already shown. The
  // others add the tested value, for example "(1X,3I4,2F8.2,F15.5)".
  std::string line_fmt = own == C_INT ? std::string("(1X,3I4,2") + w + ")" : std::string("(1X,3I4,2") + w + ",F15.5)";
  // For I/sig the ratio takes the same width as the intensities, as in "(1X,3I4,3F8.2)", to suit
  // the shorter heading in excl_head.
  std::string excl_fmt = own == C_ISIG ? std::string("(1X,3I4,3") + w + ")" : line_fmt;
  // These counters are shared state and outlive the pass, so each request has to start them again
  // from zero.
  n_ref_kept = n_ref_excluded = 0;
  bool first_kept = true, first_excl = true;
  for (int j = 1; j <= n_ref; ++j) {
    float v = value_of(own, j);
    auto listing = [&](const std::string& fm) {
      // The number of values has to agree with line_fmt and excl_fmt, which have no field for v in
      // the intensity case.
      if (own == C_INT) return f::format_line(fm, {h(j), k(j), l(j), F2(j), sig_F2(j)});
      return f::format_line(fm, {h(j), k(j), l(j), F2(j), sig_F2(j), v});
    };
    // Both limits are included, so with the data range the reflections at its two ends are kept.
    if (kept.lo <= v && v <= kept.hi) {
      bool ok = false;
      WRITE_SORTED_FILE(j, ok);
      // A failed write ends the pass here, before the file is put in place and announced.
      if (!ok) return;
      ++n_ref_kept;
      if (plot_crit) {
        // n_ref_kept has just been raised, so the points fill places 1, 2, 3 and so on without
        // gaps, whatever j is.
        PGF_data_X(n_ref_kept) = v;
        PGF_data_Y(n_ref_kept) = F2(j);
        PGF_data_h(n_ref_kept) = h(j);
        PGF_data_k(n_ref_kept) = k(j);
        PGF_data_l(n_ref_kept) = l(j);
        PGF_data_string(n_ref_kept) = f::format_line("(A,3I4,A)", {"(", h(j), k(j), l(j), ")"});
      }
      // The limit affects the screen only: reflections beyond sort_out_n are still written to the
      // file and counted.
      if (list_kept && n_ref_kept <= sort_out_n[e]) {
        if (first_kept) {
          WRITE_INFO(kept_head[own]);
          WRITE_INFO("");
          first_kept = false;
        }
        WRITE_INFO(listing(line_fmt));
      }
    } else {
      ++n_ref_excluded;
      if (shell_out) {
        if (first_excl) {
          WRITE_INFO("  List of excluded reflections:");
          WRITE_INFO(excl_head[own]);
          WRITE_INFO("");
          first_excl = false;
        }
        WRITE_INFO(listing(excl_fmt));
      }
    }
  }
  if (list_kept || shell_out) WRITE_INFO("");
  // The file is announced once it is in place.
  if (!unit_closed_in_place(pass_unit, trimmed(output_name(own).view()))) return;
  WRITE_INFO("  >>> " + trimmed(output_name(own).view()) + " file has been created.");
  WRITE_INFO(f::format_line("(A,I8)", {"     . number of reflections          : ", n_ref_kept}));
  int excluded = n_ref - n_ref_kept;
  // Guards against dividing by zero for an empty list. With 2000 reflections and 1850 kept, 150
  // are excluded, which is 7.5 %.
  float pc = n_ref > 0 ? 100.0f * static_cast<float>(excluded) / static_cast<float>(n_ref) : 0.0f;
  WRITE_INFO(f::format_line("(A,I8,A,F7.3,A)", {"     . number of excluded reflections : ", excluded, " (", pc, "%)"}));
  WRITE_INFO("");
  if (plot_crit && (sort_plot[e] || shell_plot[e])) {
    PGF_file_name = own == C_D ? "F2_versus_d_hkl.pgf" : own == C_STL ? "F2_versus_sintheta_lambda.pgf"
                                                                       : "F2_versus_Theta.pgf";
    // Only the kept points are passed on, moved from places counted from 1 to vectors counted from
    // 0.
    std::vector<float> x(static_cast<std::size_t>(n_ref_kept)), y(x.size());
    std::vector<std::string> c(x.size());
    for (int i = 1; i <= n_ref_kept; ++i) {
      x[static_cast<std::size_t>(i - 1)] = PGF_data_X(i);
      y[static_cast<std::size_t>(i - 1)] = PGF_data_Y(i);
      c[static_cast<std::size_t>(i - 1)] = PGF_data_string(i).str();
    }
    const char* kind = own == C_D ? "d_hkl" : own == C_STL ? "sinTheta" : "theta";
    if (CREATE_PGF_FILE(PGF_file_name.view(), x, y, c, n_ref_kept, kind)) SHOW_PLOT_FILE(PGF_file_name.view(), true);
  }
}

namespace {

// Ties the word of a request to its criterion and to the endings of its output files.
struct CritWord {
  // Also joined to "sort_" or "shell_" to name the pass for CLASSEMENT, so it must end in a form
  // criterion_of recognises, and SORT_ARRAYS must know the "sort_" name to label its progress
  // lines.
  const char* word;
  Crit crit;
  const char* sort_suffix;
  const char* shell_suffix;
};
// The file endings are not always the word itself: "int" gives "_sort_i" and "_shell_i".
const CritWord crit_words[5] = {{"d", C_D, "_sort_d", "_shell_d"},
                                {"stl", C_STL, "_sort_stl", "_shell_stl"},
                                {"theta", C_THETA, "_sort_theta", "_shell_theta"},
                                {"int", C_INT, "_sort_i", "_shell_i"},
                                {"isig", C_ISIG, "_sort_isig", "_shell_isig"}};

// Returns a pointer into the constant table, valid for the whole run, or null for an unknown word.
// Trailing blanks are ignored; upper and lower case are distinct.
const CritWord* find_word(std::string_view w) {
  for (const CritWord& c : crit_words)
    if (brtl::trim_right(w) == c.word) return &c;
  return nullptr;
}

// Reads the file when it is not held yet; false when the read failed.
bool ensure_read(std::string_view output) {
  // The reflections are read once and then reused, so a later request works on the arrays in the
  // order the previous one left them.
  if (!HKL_data_read) {
    bool ok = false;
    READ_DATA_FILE(ok, output);
    status_ok = ok;
  }
  return status_ok;
}

// Writes a text between two empty lines when show is set. It serves for the announcement of each
// request as well as for refusals.
void refusal(bool show, std::string_view text) {
  if (!show) return;
  WRITE_INFO("");
  WRITE_INFO(text);
  WRITE_INFO("");
}

}  // namespace

// Checks the input file, names the outputs, then handles the requests in turn: check what the
// criterion needs, read the data if necessary, open the output, run CLASSEMENT, close. A request
// that cannot be met is skipped and the next one tried, but a failed read ends the whole command.
void READ_AND_SORT_HKL(std::string_view mode, std::string_view output) {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(1, "read_and_sort_hkl (" + std::string(mode) + ")");
  hkl_sorted_theta = false;  // a sort or a new list leaves the theta order
  if (!keyword_FILE) {
    refusal(true, "  >>> FILE is a mandatory keyword !");
    return;
  }
  // The outputs take the extension of the kind read, with .hkl when none of the four flags is set.
  sort_file_ext = input_INT ? ".int" : input_COL ? ".col" : input_M91 ? ".m91" : input_M95 ? ".m95" : ".hkl";
  bool exists = false;
  TEST_FILE_EXIST(HKL_file_name.view(), exists, "out");
  if (!exists) {
    // Clearing the name stops later steps from taking a missing file as the current one.
    HKL_file_name = "";
    return;
  }
  if (on_screen) {
    WRITE_INFO("");
    WRITE_INFO("  >> HKL file name   : " + trimmed(HKL_file_name.view()));
    if (Expert_mode) {
      WRITE_INFO(f::format_line("(5X,A,I10,A)", {"Size of HKL file: ", HKL_file_size, " octets"}));
      WRITE_INFO(f::format_line("(5X,A,I10)", {"Mark every      : ", mark_every}));
    }
    WRITE_INFO("");
  }
  bool shell = mode == "shell";
  if (!file_stem_rest(HKL_file_name.view()).empty() && (mode == "sort" || shell)) {
    // All five names are set at once, whichever criteria were requested. For an .int file the stl
    // sort passes the ending "_sort_stl.int".
    for (const CritWord& c : crit_words)
      output_name(c.crit) =
          derived_file_name(HKL_file_name.view(), std::string(shell ? c.shell_suffix : c.sort_suffix) +
                                                      trimmed(sort_file_ext.view()));
  }
  int count = shell ? nb_shell : nb_sort;
  // With no request the file is still read, and the "no_sort" pass gives its statistics and plot.
  if (count == 0) {
    if (!ensure_read(output)) return;
    CLASSEMENT(0, "no_sort");
    return;
  }
  for (int i = 1; i <= count; ++i) {
    std::size_t e = static_cast<std::size_t>(i);
    const CritWord* c = find_word(shell ? shell_type[e].view() : sort_type[e].view());
    // An unknown word is passed over without a message.
    if (!c) continue;
    // sinTheta/lambda and theta ask for both wavelength and cell, d for the cell alone, and
    // intensity and I/sig for neither.
    bool needs_wave = c->crit == C_STL || c->crit == C_THETA;
    bool needs_cell = needs_wave || c->crit == C_D;
    const char* what = c->crit == C_D ? "d values" : c->crit == C_STL ? "SinTheta/lambda" : "Theta angles";
    // A refused theta sort is reported even when screen output is off.
    bool theta_sort = !shell && c->crit == C_THETA;
    if (needs_cell && !keyword_CELL) {
      refusal(on_screen || theta_sort, std::string("  >>> cell parameters are mandatory to calculate ") + what + " <<<");
      continue;
    }
    if (needs_wave && !keyword_WAVE) {
      refusal(on_screen || theta_sort,
              std::string("  >>> wavelength is a mandatory parameter to calculate ") + what + " <<<");
      continue;
    }
    std::string name = trimmed(output_name(c->crit).view());
    if (on_screen) {
      std::string a;
      if (shell) {
        a = "  >>> Create " + name + " file ...";
      } else {
        const char* how = c->crit == C_D       ? "increasing d(A)"
                          : c->crit == C_STL   ? "increasing SinTheta/lambda"
                          : c->crit == C_THETA ? "increasing Theta"
                          : c->crit == C_INT   ? "decreasing intensities"
                                               : "decreasing I/sig";
        a = std::string("  >>> SORT HKL file in ") + how + " and create " + name + " file ...";
      }
      refusal(true, a);
    }
    // Reading comes before the output is opened, so a failed read neither creates nor replaces a
    // file.
    if (!ensure_read(output)) return;
    // Opening with Replace would destroy the input if both names led to the same file. Resolving
    // both first also catches one file written in two ways.
    if (resolve_file_name(name) == resolve_file_name(HKL_file_name.view())) {
      refusal(true, "  >> " + name + " is the file read: it is not replaced.");
      continue;
    }
    if (u::open(pass_unit, name, {u::Status::Replace, u::Action::Write}) != u::io_ok) {
      refusal(true, "  >> " + name + " cannot be created.");
      continue;
    }
    CLASSEMENT(i, std::string(shell ? "shell_" : "sort_") + c->word);
    // Also covers the early returns of CLASSEMENT, which leave the unit open; the next request
    // needs it free.
    u::close(pass_unit);
  }
}

}  // namespace tessor
