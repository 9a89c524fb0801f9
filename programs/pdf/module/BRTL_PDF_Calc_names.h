// The second set of names under which the PDF programs know the module's
// state and routines.  Every one stands for the module's own name; nothing
// here holds data of its own.
#pragma once

#include "BRTL_PDF_Calc.h"

namespace BRTL_PDF_Calc {

// Module state.
inline auto& Phase_Cells = Phase_Cell;
// A reference, so resizing or assigning through this name changes the array that Calculate_PDF
// reads for the parent operator of each super-cell atom.
inline auto& Supcel_Op = Supcel_Operator;
inline auto& Pair_Kinds = Pair_Scattering;
inline auto& Job_File_Lines = Job_Lines;
inline auto& Pattern_Block_Start = Pattern_Start_Line;
inline auto& Phase_Block_Start = Phase_Start_Line;
inline auto& pdf_log_unit = Log_Unit;
// Calculate_PDF sets it to zero and then counts each accepted pair, so it describes the latest
// call alone.
inline auto& Pair_Count = Num_Calc_Pairs;
// Flat list with three floats per translation; N_Translations counts the triples, so
// N_Translations = 5 goes with 15 floats.
inline auto& Pair_Translations = Cell_Translations;
inline auto& N_Translations = Num_Translations;
inline auto& Sharp_Given = Sharpen_Flag;
inline auto& Sharp_Model = Sharpen_Model;
inline auto& Sharp_Type = Sharpen_Distances;
inline auto& Sharp_Listing = Write_Sharp_Distances;
inline auto& Phase_Restraints = Use_Restraints;
inline auto& No_Dist_Restraints = No_Distance_Restraints;

// Fields of a pattern.
inline float& rmin(PDF_PATTERN_TYPE& p) { return p.Xmin; }
// Must be positive for a profile to be computed: Calculate_PDF works on an empty grid otherwise.
inline float& dr(PDF_PATTERN_TYPE& p) { return p.Step; }
inline float& rmax(PDF_PATTERN_TYPE& p) { return p.Xmax; }
// Writing the count here resizes nothing; Allocate_PDF_Pattern is the routine that sets the count
// and the arrays together.
inline int& npts(PDF_PATTERN_TYPE& p) { return p.Npts; }
inline std::vector<float>& r(PDF_PATTERN_TYPE& p) { return p.X; }
inline std::vector<float>& gobs(PDF_PATTERN_TYPE& p) { return p.Y; }
inline std::vector<float>& gcalc(PDF_PATTERN_TYPE& p) { return p.Ycalc; }
inline std::vector<float>& sigma(PDF_PATTERN_TYPE& p) { return p.Sigma; }
inline auto& pdf_file(PDF_PATTERN_TYPE& p) { return p.Filename; }
inline auto& pdf_format(PDF_PATTERN_TYPE& p) { return p.Format; }
inline float& gobs_min(PDF_PATTERN_TYPE& p) { return p.Ymin; }
inline float& gobs_max(PDF_PATTERN_TYPE& p) { return p.Ymax; }
inline float& sum_abs_gobs(PDF_PATTERN_TYPE& p) { return p.Sum_Abs_Y; }
// When true, Calculate_PDF passes the finished curve through qmax_terminate.
inline bool& qmax_filter(PDF_PATTERN_TYPE& p) { return p.Qmax_Cut; }

// Fields of a phase.
inline auto& name(PDF_PHASE_TYPE& p) { return p.Title; }
inline float& xfract(PDF_PHASE_TYPE& p) { return p.Concentration; }
inline float& xfract_sig(PDF_PHASE_TYPE& p) { return p.Concentration_Sigma; }
inline float& density(PDF_PHASE_TYPE& p) { return p.Number_Density; }
// A diameter of 0.001 or less means no size envelope: the curve is multiplied by 1.
inline float& size(PDF_PHASE_TYPE& p) { return p.Diameter; }
inline float& size_sig(PDF_PHASE_TYPE& p) { return p.Diameter_Sigma; }
// Has to be 3 or more when a diameter is set, since Sphere_Size_Envelope returns zeros below that.
inline int& size_n(PDF_PHASE_TYPE& p) { return p.Size_Model_N; }

// Routines.
inline void Calculate_Size_Envelope(const std::vector<float>& r, float D, int n, std::vector<float>& env,
                                    std::vector<float>* denv = nullptr) {
  Sphere_Size_Envelope(r, D, n, env, denv);
}
inline void Sort_Lattice_Translations(const CRYSTAL_CELL_TYPE& cell, float lower, float upper, int& count,
                                      std::vector<float>& translations, float* J = nullptr) {
  // No reach is passed, so the list covers the whole sphere of the extended window.
  Build_Lattice_Translations(cell, lower, upper, count, translations, J);
}

}  // namespace BRTL_PDF_Calc
