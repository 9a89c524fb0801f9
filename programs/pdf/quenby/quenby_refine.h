// The refinement state of Quenby: the non-atomic parameter list of the job
// (3 entries per pattern, then 11 per phase), the engine's conditions, the
// G(r) model of all patterns and phases with its analytic Jacobian, and the
// transfer of refined values into the model.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "BRTL_Optimization_LSQ_types.h"
#include "BRTL_PDF_Calc.h"
#include "BRTL_Parameter_Codes_nonatomic.h"
#include "BRTL_Parameter_Codes_state.h"

namespace Quenby {

using BRTL_Parameter_Codes::NONATOMIC_PAR_LIST_TYPE;

// Entries of a pattern block and of a phase block in the non-atomic list.
enum Pattern_Entry { Scalef = 1, Qdamp = 2, Qbroad = 3 };
enum Phase_Entry { Xfract = 1, Delta1, Delta2, Cell_a, Cell_b, Cell_c, Cell_alpha, Cell_beta, Cell_gamma, Size, Sharpf };
inline constexpr int Pattern_Entries = 3;
inline constexpr int Phase_Entries = 11;

inline NONATOMIC_PAR_LIST_TYPE NonAtomic_Params;
inline BRTL_Optimization_LSQ::LSQ_CONTROL_TYPE LSQ_Conditions;
inline float Best_Chi2 = 1.0e35f;

// 1-based place of entry n of pattern ip / phase iph in NonAtomic_Params.
int pattern_entry(int ip, int n);
int phase_entry(int iph, int n);

// Builds NonAtomic_Params from the current patterns and phases (codes 0).
void Init_NonAtomic_Params();

// Copies refined values (Refinable_Values) into the atoms, the non-atomic
// list and from there into the patterns, phases and cells; rebuilds the
// super-cell atoms, the U of isotropic atoms and the number densities.
// The fraction of the last phase is one minus those of the others.
// false with a message when a refined cell describes no cell.
bool Apply_Refined_State(std::string& message);

// G(r) of every pattern into its Ycalc.  With jac, also the derivatives of
// every calculated point (patterns end to end, rows) with respect to every
// refined parameter (columns 1..Num_Refinable as 0..N-1), row-major, rows x N.
void Calculate_Model_GR(std::vector<double>* jac = nullptr);

// Rows of the pattern part: the sum of the patterns' points.
int Model_Rows();

}  // namespace Quenby

namespace Quenby {

// Where the restraints of each phase (1-based) lie in the library's lists:
// the first entry (0-based) and the count, remembered when they are read.
struct Phase_Restraint_Range {
  int dist_first = 0, dist_count = 0;
  int angle_first = 0, angle_count = 0;
};
inline std::array<Phase_Restraint_Range, BRTL_PDF_Calc::Max_Phases + 1> Restraint_Ranges{};

// Reads the restraint file lines of phase iph line by line into the lists
// and the codes, remembering the phase's ranges; false with a message
// naming the file and line for a restraint with sigma <= 0.
bool Read_Phase_Restraints(int iph, std::string& message);

// The restraint rows of phase iph from row0 on: values (fvec given, dcalc
// and acalc stored, cost added) or the derivative rows (jac, row-major with
// n columns).  Distances and angles use the phase's cell metric.
void Distance_Restraint_Rows(int iph, int row0, float* fvec, double* cost, float* jac, int n);
void Angle_Restraint_Rows(int iph, int row0, float* fvec, double* cost, float* jac, int n);

}  // namespace Quenby

namespace Quenby {

// out + ".vesta": imports out + ".cif" and sets the cell range, the bond
// searches and the polyhedron centres of the job's QOD_CMD lines.
void Write_Vesta_File(const std::string& out);

}  // namespace Quenby
