// Analysis of the reflections held: searches by indices and intensity, the
// survey of the extinction rules, the equivalents of one reflection and the
// internal agreement of the list.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "tessor_state.h"

namespace tessor {

// The search request of FIND_HKL and EQUIV.
inline std::array<std::string, 3> search_hkl_text;   // the three components, upper case, 4 characters
inline std::array<int, 3> search_hkl{};
inline bool search_hkl_wildcard = false, search_equiv = false, search_friedel = false;
// Options of HKL_POS, HKL_NEG and ABSENT_HKL.
inline bool pos_out = false, pos_write = false, neg_out = false, neg_write = false;
inline bool absent_out = false, absent_write = false, absent_all = false;
inline Text256 hkl_output_file;                      // the derived file of the WRITE option
// The request of FIND_HKL_LIST: the rule (0: none) and its options.
inline int exti_list_rule = 0, list_out_step = 1;
inline bool list_out = false, list_write = false, list_remove = false;
inline Text256 hkl_output_file_2;                    // the file of the SUPPRESS option

// Statistics of the last search.
inline float mean_F2 = 0, mean_F2_weighted = 0, mean_sig = 0, mean_F2_sig = 0, Rint = 0;
inline int n_ref_selected = 0;
// Reflections of the last search left out of the sums because sigma is 0.
inline int n_ref_zero_sig = 0;

// The split of one extinction rule.
inline int n_even = 0, n_odd = 0;
inline float sum_I_even = 0, sum_I_odd = 0, mean_I_even = 0, mean_I_odd = 0, exti_ratio = 0;
inline bool exti_all_reflections = false;
inline float exti_ratio_max = 0.03f;

// A message between two empty lines (refusals and reports of the analysis).
void refuse(std::string_view text);

// True when F2 counts as observed: F2 >= 0.01 and F2 >= I_sig_min * sigma.
bool observed_reflection(float F2, float sig);

void SEARCH_HKL();
void CALCUL_RINT();
void SEARCH_HKL_F2(std::string_view mode);
void SEARCH_HKL_EXTI(int rule);
void WRITE_HKL_EXTI(int rule, std::string_view text);
void SEARCH_EXTI();
void LIST_EXTI_RULE();
void SEARCH_HKL_EQUIV();
void SEARCH_HKL_LIST();

// The reflection-analysis keywords of the line parsed last: true when `k`
// is one of them (its action has then run).
bool RUN_REFLECTION_ANALYSIS_KEYWORD(std::string_view k);

}  // namespace tessor

namespace tessor {

// The store is in ascending theta order (reading or sorting a list clears it).
inline bool hkl_sorted_theta = false;
// The crystal-system code of the space-group search ("TRIC" ... "CUB"), blank
// until a search sets it.
inline brtl::FString<16> crystal_system_code{"?"};
// The Laue-class and monoclinic searches are running.
inline bool search_symm_on = false, search_symm_all = false, search_mono_on = false;
inline Text256 hkl_merge_file_name;
// Reflections of the last agreement calculation left out because sigma is 0,
// and the reflections of MERGE left out for want of a measured equivalent.
inline int n_ref_rint_zero_sig = 0, n_ref_merge_single = 0;

// Counts and prints the reflections that the current space group allows.
void GET_NUMREF_SPG();
// The internal agreement of the list in the current space group (caller
// mode blank, "merge", "mono", "P3P6" or "SYMM"; output "out" or "no_out";
// option blank, "special" or "search_all_symm").
void CALCUL_GLOBAL_RINT(std::string_view caller_mode, std::string_view output_mode, std::string_view option);
void CALCUL_COMPLETUDE(int n, int n_valid, std::string_view output_mode);
void GET_N_OK(int& n_indep, int& n_indep_2sig, bool friedel);
void GET_FRIEDEL_PAIRS_NUMBER();

// The inputs of the agreement besides the group (FILE, CELL, WAVE): false
// after the message of the first that is missing.
bool rint_list_ready();

// The margins of the monoclinic and trigonal/hexagonal searches.
inline float& mono_delta_max = search_mono_criteria;
inline float& mono_ratio_rint = search_mono_criteria_2;
inline float& p3p6_ratio_rint = search_p3p6_criteria[0];
// Which angle is the monoclinic one, and which trigonal or hexagonal Laue
// group the intensities support.  The job's space group is put back.
void SEARCH_MONOCLINIC_ANGLE();
void SEARCH_P3P6_SYMMETRY();

// The Laue-class search: options ALL and FORCE_T, and the relative margin.
inline bool search_symm_force_triclinic = false;
inline float& search_symm_ratio_rint = search_symm_criteria[0];
void SEARCH_SYMM_SYMMETRY();

// The tetragonal-axis search: the tolerances of the lengths (A) and of the
// angles (degrees) and the relative margin of the agreement.
inline float& tetra_delta_max_parameters = search_tetra_criteria[0];
inline float& tetra_delta_max_angles = search_tetra_criteria[1];
inline float& tetra_ratio_rint = search_tetra_criteria[2];
// Which axis is the four-fold one, from the agreement in the three cyclic
// settings; the job is left in the winning setting.
void SEARCH_TETRAGONAL_AXIS();

}  // namespace tessor
