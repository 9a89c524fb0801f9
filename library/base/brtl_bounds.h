// Bounds on the numbers a program reads and on the counts it works out
// from them, checked before anything is allocated or computed from them.
//
// A number read from a file, a keyword or a command line that sizes
// storage, counts a loop or becomes an integer is checked against a bound
// that follows from its meaning (namespace brtl::bounds); nan and inf never
// pass, and the caller writes its own error line with the file and line.
//
// A count that follows from a file's numbers (reflections within a
// resolution limit, cells of a drawing box, ...) is estimated in floating
// point, so that no product of large factors overflows, and compared with a
// bound before anything is allocated.  A bound refuses the work of one
// command, not the program: the caller reports the message and keeps what it
// had.
#pragma once

#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "brtl_shown.h"

namespace brtl {

// The most reflections (or reciprocal-lattice points) one calculation of a
// program holds.  A reflection record takes some 60 bytes and the points of
// a picture some 70: five million stay within a few hundred megabytes and a
// few seconds of work, and are far more than any picture or pattern shows.
inline constexpr double max_reflection_count = 5.0e6;

// True when `estimate` is a number from 0 to `limit` (nan and inf are not).
bool count_within(double estimate, double limit);

// The number of reciprocal-lattice points within the sphere of radius
// `inv_d` (reciprocal angstrom, 1/d) of a cell of `cell_volume` cubic
// angstrom: (4 pi / 3) inv_d^3 V.  Nan when an argument is not finite or is
// negative.
double lattice_points_within(double inv_d, double cell_volume);

// The text of a refused count: "Too many reflections: about 1.23E+09 for
// <cause> (at most 5000000)".  `cause` names the value that makes the
// count too large ("D_MIN 0.01", "the cell ...").
std::string too_many_reflections(double estimate, std::string_view cause,
                                 double limit = max_reflection_count);

// "the cell 4.5937 4.5937 65536 90 90 90": the cell named as the cause.
std::string cell_cause(const std::array<float, 3>& lengths, const std::array<float, 3>& angles);

}  // namespace brtl

namespace brtl::bounds {

// A reflection index of any real data set lies well within +-2^20.
inline constexpr int max_index = 1 << 20;
// sin(theta)/lambda above 5 1/A (d below 0.1 A) is reached by no data set.
inline constexpr double max_stl = 5.0;
// Largest wavelength, in A, of any radiation a diffraction job uses.
inline constexpr double max_wavelength = 100.0;
// Smallest wavelength, in A, other than 0 (no wavelength).
inline constexpr double min_wavelength = 0.01;
// Largest cell edge, in A, that a job may give, and the smallest.
inline constexpr double max_cell_edge = 1.0e4;
inline constexpr double min_cell_edge = 0.1;
// Largest fractional coordinate, in magnitude, of an atom: far beyond any
// cell a structure is described in, and small enough that h.x of any index
// keeps its fraction.
inline constexpr double max_coordinate = 1000.0;
// Largest isotropic displacement, in magnitude, of an atom of a structure:
// U of 10 A^2 (a mean displacement of 3.2 A) is far past any atom in a
// crystal, and B = 8 pi^2 U of that (789.568 A^2).  Every structure reader
// and writer of the suite bounds U and B (isotropic or the terms of an
// anisotropic U or B) with these, so that a file one program writes from
// the values it took is read by every other (a B of 1000 taken by one
// reader was written as a U of 12.66 that the next refused).
inline constexpr double max_u_iso = 10.0;
inline constexpr double max_b_iso = 8.0 * std::numbers::pi * std::numbers::pi * max_u_iso;

// The Fourier control file, which the maps program reads and its windowed
// front end reads and writes: F000 (and the amplitudes of a synthesis), far
// above any data set and low enough that the sums of a map stay within
// single precision; the scale of the map; the distance limits of the atom
// listing, in A; the points of the map grid along an axis (the FFT's most).
inline constexpr double max_map_amplitude = 1.0e10;
inline constexpr double max_map_scale = 1.0e6;
inline constexpr double max_list_distance = 100.0;
inline constexpr int max_map_grid_axis = 1 << 20;

// Searches of propagation vectors: a component of a k range lies within
// +-10 and a grid of trial vectors has at most 500^3 points.
inline constexpr double max_k_component = 10.0;
inline constexpr double max_k_grid_points = 1.25e8;

// True when every value is a finite number (a read gives nan and inf as
// numbers): all_finite(u, v, w) or all_finite({u, v, w}).
template <class... T>
  requires(std::is_arithmetic_v<T> && ...)
bool all_finite(const T&... v) {
  return (std::isfinite(static_cast<double>(v)) && ...);
}
inline bool all_finite(std::initializer_list<float> values) {
  for (float v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// Finite and within [lo, hi].
inline bool within(double x, double lo, double hi) { return std::isfinite(x) && x >= lo && x <= hi; }

// Finite and strictly inside (lo, hi).
inline bool inside(double x, double lo, double hi) { return std::isfinite(x) && x > lo && x < hi; }

// A bound is compared in the precision the value was read in: a value read
// into a float meets the bound as a float holds it, so that the bound's own
// text ("WAVE 0.01", whose float lies below the double 0.01) is accepted and
// nothing beyond the float nearest the bound is.  Every check below has this
// float form, which a float argument takes.
inline double float_bound(double b) {
  return std::fabs(b) <= std::numeric_limits<float>::max() ? static_cast<double>(static_cast<float>(b)) : b;
}
template <std::same_as<float> T>
inline bool within(T x, double lo, double hi) {
  return within(static_cast<double>(x), float_bound(lo), float_bound(hi));
}
template <std::same_as<float> T>
inline bool inside(T x, double lo, double hi) {
  return inside(static_cast<double>(x), float_bound(lo), float_bound(hi));
}

// The wavelengths and intensity ratio of a "! WAVE:" header line as the
// plotting programs write it: finite, not negative (a line of zeros stands
// for a radiation without a wavelength), the wavelengths up to
// max_wavelength and the ratio up to 1000 (the indexing programs write
// them back in free fields).  The same bounds for values read as floats
// and as doubles.
inline constexpr double max_wave_ratio = 1000.0;
inline bool wave_line_ok(double lambda1, double lambda2, double ratio) {
  return within(lambda1, 0.0, max_wavelength) && within(lambda2, 0.0, max_wavelength) &&
         within(ratio, 0.0, max_wave_ratio);
}

template <std::same_as<float> T>
inline bool wave_line_ok(T lambda1, T lambda2, T ratio) {
  return within(lambda1, 0.0, max_wavelength) && within(lambda2, 0.0, max_wavelength) &&
         within(ratio, 0.0, max_wave_ratio);
}

// A reflection index within +-max_index.
inline bool index_ok(long long h) { return h >= -max_index && h <= max_index; }
inline bool indices_ok(long long h, long long k, long long l) { return index_ok(h) && index_ok(k) && index_ok(l); }
// The same for indices read as reals (before any conversion to int).
inline bool index_ok(double h) { return within(h, -max_index, max_index); }
template <std::same_as<float> T>
inline bool index_ok(T h) { return within(h, -max_index, max_index); }

// The integer of a value that must be a whole number in [lo, hi]; nothing
// for a value outside, not finite or not integral.
inline std::optional<int> whole(double x, int lo, int hi) {
  if (!within(x, lo, hi) || std::trunc(x) != x) return std::nullopt;
  return static_cast<int>(x);
}

// The checks of the Fourier control file's values (the bounds above), one
// for the maps program and its front end.
inline bool map_f000_ok(double f000) { return within(f000, -max_map_amplitude, max_map_amplitude); }
inline bool map_scale_ok(double scale) { return within(scale, -max_map_scale, max_map_scale); }
inline bool map_grid_count_ok(double n) { return whole(n, 1, max_map_grid_axis).has_value(); }
inline bool list_distance_ok(double d) { return within(d, -max_list_distance, max_list_distance); }

// A cell edge: finite, at least min_cell_edge and at most max_edge.
inline bool cell_edge_ok(double a, double max_edge = max_cell_edge) { return within(a, min_cell_edge, max_edge); }
template <std::same_as<float> T>
inline bool cell_edge_ok(T a, double max_edge = max_cell_edge) { return within(a, min_cell_edge, max_edge); }
// A cell angle or a 2theta: finite and strictly between 0 and 180 degrees.
inline bool angle_ok(double deg) { return inside(deg, 0.0, 180.0); }
template <std::same_as<float> T>
inline bool angle_ok(T deg) { return inside(deg, 0.0, 180.0); }

// 1 - cos^2 alpha - cos^2 beta - cos^2 gamma + 2 cos alpha cos beta cos gamma:
// the determinant of the metric of a cell of unit edges, (V / abc)^2.
double angle_determinant(double alpha, double beta, double gamma);
// Three angles, each between 0 and 180 degrees, that close a cell: their
// determinant is positive (beyond rounding: 1e-10, a volume of 1e-5 abc).
bool angles_close_cell(double alpha, double beta, double gamma);

// What is wrong with a cell (edges a, b, c in A, angles in degrees); empty
// when it is accepted: "cell edge X is not a length between 0.1 and 10000 A",
// "cell angle X is not between 0 and 180 degrees", "cell angles A B C do not
// close a cell".
std::string cell_fault(const std::array<double, 3>& edges, const std::array<double, 3>& angles,
                       double max_edge = max_cell_edge);
std::string cell_fault(const std::array<float, 3>& edges, const std::array<float, 3>& angles,
                       double max_edge = max_cell_edge);

// A wavelength in A: 0 stands for none; otherwise from min_wavelength to
// max_wavelength.  Nan, inf and negative values are refused.
inline bool wavelength_ok(double lambda) { return lambda == 0.0 || within(lambda, min_wavelength, max_wavelength); }
template <std::same_as<float> T>
inline bool wavelength_ok(T lambda) { return lambda == 0.0f || within(lambda, min_wavelength, max_wavelength); }
// What is wrong with a wavelength, empty when accepted: "wavelength X is not
// 0 or between 0.01 and 100 A".
std::string wavelength_fault(double lambda);
template <std::same_as<float> T>
inline std::string wavelength_fault(T lambda) {
  return wavelength_ok(lambda) ? std::string() : wavelength_fault(static_cast<double>(lambda));
}

// A fractional coordinate: finite and within +-max_coordinate.
inline bool coordinate_ok(double x) { return within(x, -max_coordinate, max_coordinate); }
template <std::same_as<float> T>
inline bool coordinate_ok(T x) { return within(x, -max_coordinate, max_coordinate); }

// "file NAME, line N": the place of a refused value in a message.
inline std::string at_line(std::string_view file, long long line) {
  return "file " + std::string(file) + ", line " + std::to_string(line);
}

// Tabs on the readers where a tab is an ordinary character (the words of
// GETNUM, the keyword readers): a keyword or number holding one is refused,
// never split or shifted.  word_with_tab gives the first blank-separated
// word of `text` that holds a tab (empty when none); tab_in_word the text of
// its refusal, "a tab in 'rgnr<TAB>166' (a tab does not separate words
// here)", which the caller puts after the place (at_line, or the reader's
// own place text); tab_refusal the whole line, "file NAME, line N: a tab in
// ...".  A message shows each tab of a word as "<TAB>", a NUL as "<NUL>"
// and a byte that is no printable ASCII as shown_word shows it.
std::string_view word_with_tab(std::string_view text);
// (shown_word and shown_bytes, how a message shows a word: brtl_shown.h)
// Characters pasted into numbers from documents and spreadsheets: a minus
// sign (U+2212), a dash or hyphen (U+2010, U+2011, U+2013, U+2014), a soft
// hyphen (U+00AD), a space that is no blank between digits (no-break
// U+00A0, figure U+2007, thin U+2009, narrow no-break U+202F), an
// angstrom or degree sign after a number (U+00C5, U+212B, U+00B0), each
// as UTF-8 or as its Windows-1252 byte, and the letter O (or o) for a
// zero or l for a one.  Every number reader refuses such a word (it is no
// number); pasted_in_number gives the reason for the first word of `text`
// (blanks, tabs and commas separate words) that is a number but for one of
// these, for the caller to tell after the place (at_line): "a pasted
// character U+2212 (minus sign) in the number '−0.23772'", "a pasted
// character U+00A0 (no-break space) in the numbers '19.9143<U+00A0>31'", "a
// pasted character U+00C5 (letter A with ring) after the number '1.5406'",
// "a letter O for a zero in the number 'O.50000'", "a letter l for a one
// in the number '0.l5'"; empty when none is.  A word with no digit ("abc",
// "O", "-") is no number at all and no such word.  The caller hands the
// part of its line that holds numbers (a label "O1" before them would read
// as a zero and a one).
std::string pasted_in_number(std::string_view text);
// The same reason only when `text` is a line of numbers but for such
// characters (every word a number as written or but for one, at least one
// so spoilt): for a reader that tells a line of numbers from a heading
// ("Cu K-alpha 1.5406 Å" stays a heading); empty otherwise.
std::string pasted_in_number_line(std::string_view text);
// The text of a number field that does not read, for the caller to put
// after its place: "'0.34abc' is no number", and with the reason of a
// character pasted into it, "'−0.5' is no number: a pasted character
// U+2212 (minus sign) in the number '−0.5'" (the word as shown_word
// shows it).
std::string no_number(std::string_view word);
// Whether a word that does not read is a number spoilt (it begins like a
// number, "0.34abc", or is one but for a character pasted into it) rather
// than a word of another kind: the readers refuse such a word where they
// pass a plain word over.
bool spoilt_number(std::string_view word);
// Decimal commas on the readers whose numbers have a decimal point: a word
// of two runs of digits around one comma ("5,593") is read as two numbers
// there, which shifts the values after it or leaves its decimals out.
// decimal_comma_word gives the first word of `text` (blanks and tabs
// separate words) so written, empty when none; decimal_comma_told the text
// of its refusal, "5,593 is not a number here: it has a decimal comma (the
// decimal mark is a point, values are separated by blanks)".
// decimal_comma_among gives that word only where the text holds other
// words too: a word alone ("20,593") is two values of a file of
// comma-separated values.
std::string_view decimal_comma_word(std::string_view text);
std::string_view decimal_comma_among(std::string_view text);
std::string decimal_comma_told(std::string_view word);
std::string tab_in_word(std::string_view word);
std::string tab_refusal(std::string_view file, long long line, std::string_view word);
// A line read by column (fixed-column reflection lines, count lines, map
// headers, a first line that makes the format): a tab among the columns
// read moves every field after it, so such a line is refused.  column_tab
// gives the word holding the first tab within the first `columns` columns
// and before the line's last field (a tab after it moves nothing), cut to
// 40 characters for a message; empty when there is none.
std::string_view column_tab(std::string_view line, std::size_t columns = std::string_view::npos);

// A keyword line that holds more numbers than its keyword takes: "file NAME,
// line N: KEYWORD takes K numbers; ignored: 7 8" (K of 1: "1 number").  A
// reader that takes the first K says so with this text and goes on; a
// reader whose keyword refuses another count refuses the line instead.
std::string extra_numbers(std::string_view file, long long line, std::string_view keyword, int takes,
                          std::string_view ignored);
// The same text without its place, for a typed answer or a dialog field:
// "WHAT takes K numbers; ignored: 7 8".
std::string takes_numbers(std::string_view what, int takes, std::string_view ignored);
// The words of a free-format text after its first `taken` values (blanks,
// tabs and commas separate them), as written, when a number is among them;
// "" when none is: a comment after the values is no extra number.
std::string numbers_after(std::string_view text, int taken);
// The word of a free-format text at which a read of `count` numbers stops,
// when it begins like a number and is none ("15abc"), or a word among
// those the read takes that holds a decimal comma ("1,5406", read as two
// numbers) on a text of more numbers than `count`, or a number but for a
// character pasted into it or after it (pasted_in_number: "−0.5",
// "1.5406 Å"); "" when the numbers read, or the read stops at a word (a
// comment, "auto") or at the end.  A value so spoilt is no value left out,
// which takes a keyword's default.
std::string glued_word(std::string_view text, int count);
// The refusal of a dialog field of numbers whose text does not read, for
// its box: the field, its text as typed and the reason, "Wavelength:
// '0,71073' does not read: 0,71073 is not a number here: it has a decimal
// comma (...)", "Cell Parameters: '5 6 7 90 100<U+00A0>90' does not read: a
// pasted character U+00A0 (no-break space) in the numbers '100<U+00A0>90'",
// "Scale Factor: '2.5x' does not read: '2.5x' is no number".  The reason
// is that of the first word so spoilt (a character pasted into a number,
// a decimal comma, a word that begins like a number and is none); empty
// when none is (blanks, tabs and commas separate the words; a plain word,
// "abc", "nan", is no spoilt number): the field is then refused, if at
// all, by its caller's own rule (the count of its values, their bounds).
std::string field_refusal(std::string_view caption, std::string_view text);

}  // namespace brtl::bounds
