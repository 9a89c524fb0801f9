// Reflection files of the calculator: reading them into the reflection
// arrays of HKL_MODULE, their summary and statistics, sorting and cutting
// them into shells, twinned (HKLF 5) files, the strongest reflections and
// the difference of two files.
//
// The arrays are filled entry by entry through CHECK_HKL, which also keeps
// the counters and the derived quantities (sin(theta)/lambda, d, theta).  A
// sort reorders every per-reflection array together, so later commands see
// the reflections in the order the last sort left.
#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "tessor_state.h"

namespace tessor {

// Ends the program (message naming the setting to raise) when `count` is
// above the setting of the family named by the first four characters of
// `what`: "nref" (hkl_reflections), "scan" (nb_scans), "dist", "angl",
// "tors", "htab" (MAX_geom); any other word is not checked.
void CHECK_MAX(int count, std::string_view what);

// Q = 1/d^2 of the reflection (h, k, l) in the cell (a, b, c, alpha, beta,
// gamma; degrees).
void CALCUL_Q(float h, float k, float l, const std::array<float, 6>& cell, float& Q);

// Appends one reflection to the arrays (F2 and sigma may come back changed
// by the rule on negative intensities).
void CHECK_HKL(int h, int k, int l, float& F2, float& sigma, int code, const std::array<float, 6>& dir);
// False, with a message naming the file and its line, when the intensity or
// its sigma read there is not a finite number (NaN, Inf, or a value such as
// 1e39 beyond single precision): the reading stops and nothing is computed from it.
bool FINITE_INTENSITY(float F2, float sigma, std::string_view file, int line);
// The same for the direction cosines of a .raw line (each from -1 to 1),
// and for the angles and further value of a .m95 one, `what` in the
// message (each finite and fitting the field Fw.d of the copies written).
bool DIRECTION_COSINES_OK(std::span<const float> values, std::string_view file, int line);
bool VALUES_FIT_FIELD(std::span<const float> values, std::string_view file, int line, std::string_view what, int w,
                      int d);

// The end row of a reflection file (h = k = l = 0), which ends its
// reflections as a SHELX file's end line does.  Reflection rows after it (a
// row whose indices were lost, two files joined) would be left out without
// a word, all of them for an end row first; an end row that holds an
// intensity or a sigma is most likely the last reflection with its indices
// lost.  `later` gives the lines after the end row one by one (false past
// the last one the rows can reach); `indices` reads a line's h, k and l as
// its layout places them.  The count of later lines whose indices read and
// are not all 0.
int ROWS_AFTER_END(const std::function<bool(std::string&)>& later,
                   const std::function<bool(const std::string&, int&, int&, int&)>& indices);
// "<file>, line <n>: the <what> (h = k = l = 0) holds an intensity of <F2>
// and a sigma of <sigma>; the reflections end at it".
std::string END_ROW_VALUES(std::string_view file, int line, std::string_view what, float F2, float sigma);
// "the <what> (h = k = l = 0) comes before <after> more reflection <row>(s)".
std::string END_ROW_BEFORE(std::string_view what, int after, std::string_view row);

// Reads HKL_file_name, of the kind set by FILE, into the arrays; `ok` tells
// whether the reflection lines were read to their end and some were found.
// "no_out" (any mode of 6 characters) leaves out the summary.
void READ_DATA_FILE(bool& ok, std::string_view out_mode);

// Statistics of the reflections held.
void TEST_RATIO_I_SIG();
void stat_repartition_sintheta_lambda();
void STAT_REPARTITION_THETA();
void STAT_REPARTITION_D_HKL();

// The sort and shell command: mode "sort" or "shell" names the output files;
// the plain load runs when both request lists are empty.
void READ_AND_SORT_HKL(std::string_view mode, std::string_view output);
// One sort or shell request (or the plain load, entry 0 with "no_sort").
void CLASSEMENT(int entry, std::string_view pass);
// Writes reflection j to the open output file of a pass; false on failure.
void WRITE_SORTED_FILE(int j, bool& ok);
// Puts the reflections into the order of `index` ("+") or its reverse ("-").
void SORT_ARRAYS(std::string_view mode, std::string_view sign, const int* index, Array1<float>& key,
                 std::string_view output);

// The progress line of a sort at position p.
void SORT_PROGRESS_LINE(int p, std::string_view label, float key, int h, int k, int l);

// Twin files.  ANALYSE_HKLF5 is the earlier analysis, which counts a repeat
// only when the component numbers have the same sign too.
void READ_HKLF5_FILE();
void ANALYSE_HKLF5_2();
void ANALYSE_HKLF5();

// The strongest reflections held, and the difference of two files.
void LIST_HKL_MAX_ROUTINE();
void HKL_DIFF_ROUTINE();

// Routines that no command runs: the E statistics of the reflections held;
// exchange sorts by a key with their companion arrays (the label from the
// criterion word, progress every 1000 positions); reorderings by an index;
// the store of one reflection of a modulated structure (satellite order m
// of the modulation vector QVEC); the guard on F2 and sigma; the X-ray
// anode of a wavelength.
void STATISTICS_ON_E2();
void CLASSEMENT_PAR_ORDRE_CROISSANT(std::string_view word, int n, std::span<float> key, std::span<int> h,
                                    std::span<int> k, std::span<int> l,
                                    std::initializer_list<std::span<int>> more = {});
void CLASSEMENT_PAR_ORDRE_DECROISSANT(std::string_view word, int n, std::span<float> key, std::span<int> h,
                                      std::span<int> k, std::span<int> l,
                                      std::initializer_list<std::span<int>> more = {});
void ORDERED_REAL_ARRAY(int n, std::span<float> a, std::span<const int> index, std::string_view sign);
void ORDERED_INT_ARRAY(int n, std::span<int> a, std::span<const int> index, std::string_view sign);
void CHECK_HKLM(int h, int k, int l, int m, float& F2, float& sigma, int code, const std::array<float, 6>& dir);
void CHECK_F2(float& F2, float& sigma);
void GET_TARGET(float wavelength, std::string& anode);

// The reflection-file keywords (FILE, SORT, SHELL, READ_HKLF5, LIST_HKL_MAX,
// HKL_DIFF and their other forms) of the line parsed last: true when `k` is
// one of them (its action has then run).
bool RUN_REFLECTION_KEYWORD(std::string_view k);
// The listing step n of an "OUT_n" word (rest is the text after "OUT_"):
// true for a number of at least 1; a smaller number is refused with a
// message, an unreadable one changes nothing.
bool READ_LISTING_STEP(std::string_view rest, int& n);

// Ends the program after a failure: the log is closed and the status is 1.
[[noreturn]] void stop_after_failure();

}  // namespace tessor
