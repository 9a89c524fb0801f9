// The pattern readers of the plotting program: the reading driver, the
// comment block and its header keywords, the point-limit report and the
// readers of the X,Y and free-format layouts.  Inputs are the store's
// `data_file_name` and `format_code`; the result is `read_ok`.
#pragma once

#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "shell/vireo_params.h"
#include "brtl_units.h"

namespace vireo::readers {

// Reader state beside the shell's store (sized by `ensure_arrays`).
// Pattern n (1-based) point i: index (n - 1) * Max_Points + (i - 1).
inline vireo_params::PatternStore sigY;               // column 1 is the readers' work column
inline std::vector<float> longueur_d_onde;    // wavelength of each pattern
inline std::vector<bool> sigma, raw_sigma;    // per pattern
inline std::vector<std::string> diffractometer;
inline std::vector<float> tmp_sigY;
inline int nb_files = 0, main_pattern = 0;
inline bool read_ok = false, buffer_mode = false, multi_column = false, room_left = true;
inline bool x_is_2theta = true, x_is_tof = false, x_is_energy = false;
inline bool raw_single_pattern = false, keep_equal_x = false, sigma_arays = false;
inline bool same_wavelength = true;
inline float common_wavelength = 0.0f;
inline float wave_1 = 1.540598f, wave_2 = 1.54439f, wave_ratio = 0.5f;
inline float mean_counters = 1.0f;  // mean number of detector cells of a point
inline float first_x = 0.0f, step_x = 0.0f, last_x = 0.0f;
inline std::string file_title, data_directory;
// Per pattern: the monitor (the counting time per step of the scan files),
// the step and the temperature.
inline std::vector<float> moniteur, step_size, temperature;
inline std::string date_measured;  // of the last UXD file
// The X legend a reader chose, and whether the legends are fixed; the
// single-crystal display of the phi and omega scans.
inline std::string x_legend;
inline bool legend_fixed = false, sc_display = false;
// Set by a multi-scan reader: the patterns are labelled "scan_#n".
inline bool several_scans = false;
// The first-pattern copy.
inline int tmp_count = 0, tmp_code = 0;
inline bool tmp_2theta = true, tmp_tof = false;
inline std::string tmp_title, tmp_path;

// The open data file and its name (for messages).
inline brtl::units::InputFile data_unit;

// Sizes the reader arrays to the store's limits (contents kept where the
// size did not change).
void ensure_arrays();
std::size_t at(int pattern, int point);

void lecture_fichier();
void lecture_lignes_commentaires(brtl::units::InputFile& unit, std::string_view file);
// The diffractometer and wavelengths of a comment line at `line_number`;
// false (refused with the line) for a wavelength or ratio beyond bounds.
bool get_header_info(std::string_view line, long long line_number);
void increase_maxpoints(int& count);
void definition_legendes();
// What a read gives the store beside its points, as a new store has it: the
// abscissa kind (2theta), no legends, title or measuring date, the default
// wavelengths, no first/step/last abscissa and no scan display.  A read
// that starts a new store, and each FILE of a command file, starts from
// them, so that what the new file does not give is not an earlier file's.
void pattern_defaults();

// Readers of the open file for pattern `pattern_count`.
void lecture_fichier_format1();
void test_2theta_tof();
void lecture_fichier_instrm0();
void lecture_fichier_instrm1();
void lecture_fichier_instrm4();
void lecture_fichier_instrm6();
void lecture_fichier_instrm8();
void lecture_fichier_instrm14();
void lecture_fichier_instrm3();
void lecture_fichier_instrm5();
void lecture_fichier_instrm11();
// The counts-normalisation question of code 10: false when cancelled.
bool instrm11_data_type(int& normalise);
void read_gsas();
void data_cpi();
void data_rigaku_txt();
void data_rigaku_asc();
void dialog_box_2theta_tof();

// Code 13 by extension (".udf", ".jcp", ".csv", ".xrdml", none) and the
// XRDML scans, mode "single" or "multi" (code 58).
void data_panalytical_udf();
void data_panalytical_jcp();
void data_panalytical_csv();
void data_panalytical_xrdml(std::string_view mode);
void data_old_philips();
// Code 9 (".uxd" single, ".dql") and the UXD scans of code 56.
void data_socabim(std::string_view mode);
void data_baxs_dql();
// The counts-per-second question: `cps` in and out; false when cancelled.
bool dialog_box_cps(int& cps, const std::string& title);
// Counts or counts per second for a scan file named `file`: asked unless
// the command line runs or the settings give it; false when cancelled.
bool counts_per_second(bool& cps, std::string_view file, std::string_view title_end);
// The reports the scan readers share: the format error (logged when
// `logged`), and the pattern limit of the multi-scan modes.
void erroneous_format(bool logged);
void max_patterns_warning();
// A multi-scan read rewrites the store from pattern 1; a failed one puts
// the store back as it was (driver).
void keep_store_for_multiscan();
void restore_store_after_multiscan();
// The XYY multi-column file (not a format code): replaces the store.
void lecture_fichier_xyy();
int get_tab_nb(std::string_view line);
// Scales the scans of a multi-scan file to one counting time and loads the
// merged pattern; mode "CMD" from a command file writes the file only.
void constant_time_normalization(std::string_view mode);
inline int normalization_window = 0;

// Whether the GSAS data of the run are 2theta (1) or time of flight (-1);
// 0 until the first GSAS file decides (cleared by init_param).
inline int gsas_x_choice = 0;

// The multi-detector and KTB raw readers (codes 51-55); read_tawny takes
// the room made (50) and gives the number of counters read (20 or 50).
void data_esrf_multi_analysers();
void read_tawny(int& counters);
void read_mpd();
void data_gannet_fulmar();
void read_scops();
// The single-crystal scan files of code 57.
void read_snowy();
inline bool write_file_names = true;
// The driver's steps around the raw readers (codes 51-57): the reader with
// its store preparation and flags; whether a failed read of the code
// leaves the store empty (the readers replace it); the labels of the
// patterns read (false: the driver's own labels apply).
void read_raw_data(int code);
bool raw_store_replaced(int code);
bool raw_labels(int code);
// Set after a single-crystal scan file was read: no file-name label, no
// first-pattern copy, no sigma-column step.
inline bool sc_scan_mode = false;
inline int nb_points_read = 0;
// The store made again with other limits (contents lost), the settings,
// colours and defaults read anew; the data file's name and format code and
// the command-line mode are kept.
void resize_store(int patterns, int points);

// The points end at a line that is not blank but does not hold the values
// of a point: the box "! Reading stopped at line N ("..."): it does not hold
// `fields` numbers; `points` points read !" (and the log line), false.  A
// line ended by a number with a decimal comma, or by a value that is not
// finite (nan, inf), is refused instead: read_error "line N: nan is not a
// finite number" and true, the pattern not taken.
//
// While a WholePoints lives (a command-file run reads its data files so,
// with nobody to look at the box), a stop followed by a further line that
// holds the numbers of a point is damage inside the points, not the end of
// them: refused with read_error "line N: the points are damaged, not ended:
// ... yet line M after it holds a point" and true.  A stop at the file's
// trailer (no point after it: text or blank) stays a stop; a last line
// that begins like a number (brtl::begins_like_number) is the last point
// damaged, refused with read_error "line N: the last point is damaged:
// ..." and true.  A file that its reading
// refused on the way (a NUL byte, a line past its bound, counted by
// brtl::units::input_fault_count) gives no pattern then either.
bool stopped_at(const std::string& line, std::size_t fields, int points);
// The check of stopped_at while a WholePoints lives, for a reader that
// counts its own lines: line `number` (not blank) of the data file holds
// no point of `fields` numbers; true (read_error told) when a number with a
// decimal comma or a value that is not finite ends its values, when points
// follow it or when it begins like a number; false otherwise (a trailer)
// and always when no WholePoints lives.
bool points_damaged(const std::string& line, long long number, std::size_t fields);
// Whether a WholePoints lives: a reader of its own (the microstructure
// files) then gives no pattern after a refused line either.
bool whole_points_wanted();
class WholePoints {
 public:
  WholePoints();
  ~WholePoints();
  WholePoints(const WholePoints&) = delete;
  WholePoints& operator=(const WholePoints&) = delete;

 private:
  bool before_;
};

// Free-format read of `count` values from the open data file: it starts on
// the next line and goes on over as many lines as the values need (the
// rest of the last line is dropped).  0 read, -1 the end of the file came
// first, 1 a field that is no number (with `past_errors` such a field
// reads as 0 and the values after it are still read; the end of the file
// after it is 1 too), 2 a number written with a decimal comma or spoilt by
// a character pasted into it (brtl::bounds::pasted_in_number), which ends
// the read whatever `past_errors` says.
int read_free_values(std::size_t count, std::vector<double>& out, bool past_errors = false);
// The field at which that read first found no number, refused with its
// line as `value_refused` tells it; with `what` before the reason: "line
// 17: Error reading the counts of a block: a pasted character U+00A0 ...".
void free_values_refused();
void free_values_refused(std::string_view what);
// "! Problem !"-style report of a reader: the box titled "Vireo message: "
// and the file name, the log line and an empty line; read_ok false.
void reader_problem(const std::string& text, const std::string& log_line);
// A warning of the reading (data kept, something left out): the box
// titled `title` and the log.
void reading_warning(const std::string& text, const std::string& title);

// What a reader read of what its header counted.
struct ReadCount {
  int read, wanted;
  const char* what;  // "points", "peaks", "reflections"
};
// A header that counts more than the file holds: the box (titled `title`)
// and the log say " ! <prefix>k of N points, k of N peaks read in FILE !"
// for the counts that fall short; nothing when every count was read.
void say_fewer_read(std::string_view prefix, std::initializer_list<ReadCount> counts, const std::string& title);

// Shared by the readers: reals of a line read free-format (blanks or
// commas, tabs as blanks); stops at the first field that is no number.
std::vector<double> free_values(std::string_view line);
void free_values(std::string_view line, std::vector<double>& out);
// That read, with the word it stopped at ("" when it read the whole line).
void values_and_stop(std::string_view text, std::vector<double>& out, std::string_view& stop);
// The word at which that read of `line` stops when the word begins like a
// number and is none ("31abc", "1.2.3"), or is a number but for a
// character pasted into it from a document ("−31", "O31", a no-break
// space: brtl::bounds::pasted_in_number): a value spoilt, not a label or a
// comment after the values; "" otherwise.
std::string glued_word(std::string_view line);
// The value of a key, a count or a text between tags that takes one
// number: `text` holds that number, and after it at most words (a unit,
// a comment).  False for a text without a number, for one with two
// ("10,593", "0,1", "1 2": the first was taken without a word) and for
// a number spoilt by what follows it ("1 2x").
bool one_real_of(std::string_view text, float& v);
// That read told apart for a value that may be left out: 1 one number
// read into `v`, 0 a text without a number (nor a spoilt one: "abc",
// ""), -1 two numbers or more, or one spoilt ("1.54abc", "nan").
int one_real_or_none(std::string_view text, float& v);
// The word at which that read of a line of counts stops when the read
// leaves values of the line behind: a word holding a digit (a value
// spoilt: "1x4", bytes that are no text before "14.1") or a word that
// numbers follow ("100 abc 400"); "" otherwise (a comment after the
// counts leaves none).  A reader of counts over lines takes the next
// line's counts in their place, so such a line is refused.
std::string spoilt_count_word(std::string_view line);
// A line whose read stops at such a word, where a value was wanted: the
// reading ends with read_error "line N: the value \"31abc\" is no number"
// (or the pasted character's reason: "line N: a pasted character U+2212
// (minus sign) in the number '−31'"; line 0: the line just read) and
// true; false for a line without one.
bool glued_refused(std::string_view line, long long number = 0);
// The reading ends with read_error for the value `word` that is no number:
// "line N: " and its decimal comma, the reason of a character pasted into
// a number of `text` (the part of the line from that value or before it,
// brtl::bounds::pasted_in_number), or "the value \"31abc\" is no number".
void value_refused(std::string_view text, std::string_view word, long long number = 0);
// A line of numbers spoilt by a character pasted into one of them
// (brtl::bounds::pasted_in_number): in a fixed-column layout a character
// of two or three bytes moves the fields after it, and a field read as 0
// or as another value.  The reading ends with read_error "line N: a pasted
// character U+2009 (thin space) ..." (line 0: the line just read) and true;
// false for a line without one.
bool pasted_refused(std::string_view line, long long number = 0);
// A line of a fixed-column layout (fields read by column) that holds a
// tab: the tab moves the fields after it, which would read as other values
// or as none.  The reading ends with read_error "line N: a tab in
// '10.000<TAB>4.0' (a tab does not separate words here), the fields are
// read by column" (line 0: the line just read) and true; false for a line
// without a tab before its last field (brtl::bounds::column_tab).  With
// `columns`, only a tab within the line's first `columns` columns (those
// the layout reads) counts: the text after them moves no field read.
bool column_tab_refused(std::string_view line, long long number = 0,
                        std::size_t columns = std::string_view::npos);
// A line of a layout whose values each follow one separator character
// ("(F12.4,4(A,F8.0))"): a tab in a separator column, or in columns the
// layout skips, is that one character and moves nothing, as the calculator
// writes its PRF files.  A tab within one of the number `fields` (first
// column and width, from 0) or a line holding a tab that ends before
// `width` (a tab for several blanks: every field after it moved) is refused
// as column_tab_refused refuses it; a tab at or after `width` moves no
// field read.
struct NumberField {
  std::size_t from, width;
};
bool field_tab_refused(std::string_view line, long long number, std::initializer_list<NumberField> fields,
                       std::size_t width);
// Igor text files (the Rietan .PAT, the PRF's Igor form) pass over a block
// whose header they do not know, with its lines, as the layout has it.  A
// header that holds a tab or a byte past ASCII is a known one spoilt, whose
// block would be lost without a word (no header of these files has one):
// read_error "line N: the block header 'WAVES/O<TAB>xphase_1' holds a tab or
// bytes that are no ASCII (no header of the file has one)" and true (line
// 0: the line just read); false for any other line.
bool igor_header_spoilt(std::string_view line, long long number = 0);
// Lines a reader passes over or takes in part without a word, as its
// layout has it (values that do not read), said once the file is read: the
// box "K row(s) of FILE without usable values left out (first at line N)"
// titled `title`, and the log; `what` names the lines, `fate` what became
// of them.  Nothing for a count of 0.
void lines_note(std::string_view what, std::string_view fate, int count, long long first, const std::string& title);
// A data line that holds more numbers than a point of the file takes: the
// reader reads the first `takes` and ignores the rest, and says so once a
// file, in a box titled with the file's name and in the log: "file NAME,
// line N: a point takes K numbers; ignored: 7 8" (a decimal comma,
// "21,8383 40", splits a value into two and gives a third).  One object
// serves one reading of a file; check is given the numbers of the data
// line just read (a point's values first, the ignored ones after them).
class ExtraNumbers {
 public:
  explicit ExtraNumbers(std::size_t takes) : takes_(takes) {}
  void check(const std::vector<double>& v);

 private:
  std::size_t takes_;
  bool said_ = false;
};
// The first `takes` values of a point read free-format hold one that the
// single-precision store cannot (it would be an infinity there, and the
// point lost on the way, unsaid): the reading ends with read_error "line
// N: 1e+308 is beyond the range of single precision ..." and true.
bool beyond_single_refused(const std::vector<double>& v, std::size_t takes);
// A real in columns [from, from + width) of a fixed layout, with
// `decimals` implied when the field holds no decimal point; a blank field
// is 0.  False for a field that is no number.
bool fixed_real(const std::string& line, std::size_t from, std::size_t width, float& value, int decimals = 0);
// The line just read is the data file's last and has no line end: a copy
// or a download broken off there.
bool unended_last_line();
// The file's end cuts a record of fixed columns: `line`, just read, is the
// file's unended last line and its text stops before column `end` (from 0,
// the end of the last field the record reads: a number fills its field up
// to the field's last column, so a shorter text is a number cut, or gone).
bool record_cut(const std::string& line, std::size_t end);
// The file's end cut the points of the pattern being read, at its last line
// (data_line): `read` whole points of the `wanted` (-1: a layout that does
// not count them) were read before the cut.
// When the cut falls in the first record of the points (`first_record`, or
// no point read), the file is refused: read_error "line N: the file ends
// inside the first record of its points: it is cut short" and false.
// Otherwise the points read are kept (the caller sets the count to `read`)
// and a warning says "the file NAME ends at line N inside a record, as a
// file cut short: k of n points read" (box titled `title` and the log), true.
bool points_cut(int read, int wanted, bool first_record, const std::string& title = "Vireo warning:");
// The points of a layout that ends them with an end line reach the file's
// end without it: a file cut at a line end.  The points read are kept; a
// warning says "the file NAME ends at line N without its end line (WHAT),
// as a file cut short: k points read" (box titled `title` and the log).
void end_line_missing(std::string_view what, int points, const std::string& title = "Vireo warning:");
// The last line a free-format read (read_free_values) took values from.
const std::string& free_values_last_line();
// A read error of the data file, shown with the file's name; read_ok false.
void read_error(const std::string& message);
// While one lives, read errors (read_error, file_int, file_real, ...) name
// `file`, a file read beside the data file (an XND profile's reflections),
// instead of the data file.
class ReadingBeside {
 public:
  explicit ReadingBeside(const std::string& file);
  ~ReadingBeside();
  ReadingBeside(const ReadingBeside&) = delete;
  ReadingBeside& operator=(const ReadingBeside&) = delete;

 private:
  std::string before_;
};
// The largest |X| a data file gives (2theta, time of flight in
// microseconds, energy, Q, d) and the largest step between two points.
inline constexpr double max_abs_x = 1.0e7;
inline constexpr double max_x_step = 1.0e6;
// The line of the open data file a reader stands on: the last line read
// (the lines ended before the file's position; at the end of the file its
// last line).
long long data_line();
// A whole number of the data file: `x` (read as a real) truncated toward
// zero, kept in `out` when it lies within [lo, hi]; otherwise the read is
// refused with a read error "line N: <what> X is not a whole number from
// LO to HI" (the box names the file) and false.  `line` 0 is data_line().
bool file_int(double x, int lo, int hi, int& out, std::string_view what, long long line = 0);
// The same for a value rounded to the nearest integer.
bool file_nint(double x, int lo, int hi, int& out, std::string_view what, long long line = 0);
// A real of the data file that must be finite and within [lo, hi] (with
// `positive`, also above 0); refused as file_int refuses.
bool file_real(double x, double lo, double hi, std::string_view what, long long line = 0, bool positive = false);
// A wavelength of a file's header (in A): 0 for none, otherwise within the
// library's bounds of a wavelength; refused as file_real refuses, in the
// bound's words ("line N: <what>: wavelength X is not 0 or between ...").
bool file_wavelength(double lambda, std::string_view what, long long line = 0);
// A wavelength read into a float meets the bounds as a float holds them:
// the bound's own text ("0.01", whose float lies below the double 0.01) is
// accepted.
bool file_wavelength(float lambda, std::string_view what, long long line = 0);
// The intensity ratio of the second wavelength to the first: 0 to 1000.
bool file_wave_ratio(double ratio, std::string_view what, long long line = 0);
// The step and count of a constant-step header: a step that is finite,
// above 0 and at most 1e6, a first X within +-1e7; false (refused with the
// line) otherwise.
bool scan_start_step(double first, double step, std::string_view first_what, std::string_view step_what,
                     long long line = 0);
// The next line of the open data file, without its carriage return.
bool next_line(std::string& line);
// The first list-directed item of a text: quoted, or up to a blank or comma.
std::string first_item(std::string_view text);
// sqrt(|y|), with a sigma at or below 1e-5 taken as 1.0.
float counting_sigma(float y);
float floor_sigma(float s);
// The sigma of a count summed over `cells` detector cells (at least 1),
// times the monitors' `factor`: sqrt(factor |y| / cells), floored as any
// sigma.  The count itself is kept as measured: a point that counted
// nothing is a 0 of the pattern, and only its sigma is made 1.
float cells_sigma(float y, float cells, float factor = 1.0f);

}  // namespace vireo::readers
