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

// Twin files.
void READ_HKLF5_FILE();
void ANALYSE_HKLF5_2();

// The strongest reflections held, and the difference of two files.
void LIST_HKL_MAX_ROUTINE();
void HKL_DIFF_ROUTINE();

// The reflection-file keywords (FILE, SORT, SHELL, READ_HKLF5, LIST_HKL_MAX,
// HKL_DIFF and their other forms) of the line parsed last: true when `k` is
// one of them (its action has then run).
bool RUN_REFLECTION_KEYWORD(std::string_view k);

// Ends the program after a failure: the log is closed and the status is 1.
[[noreturn]] void stop_after_failure();

}  // namespace tessor
