// Symmetry relations of the anisotropic displacement terms under one
// operator.
//
// The six terms are numbered 1 b11, 2 b22, 3 b33, 4 b12, 5 b13, 6 b23, the
// coefficients of b11 h^2 + b22 k^2 + b33 l^2 + 2 b12 hk + 2 b13 hl + 2 b23 kl.
// An atom on a site left fixed by x -> R x + t must keep R b R^T = b (the
// form seen by the reflection h is the original one seen by R^T h).  The
// routines solve that linear system exactly and express its solution with
// the lowest-numbered terms as the free ones:
//   B_Ind[j-1] = j, B_Fac[j-1] = 1   term j free
//   B_Ind[j-1] = j, B_Fac[j-1] = 0   term j zero
//   B_Ind[j-1] = m, B_Fac[j-1] = f   term j = f * term m (m a free term)
// A dependent term never points at another dependent term.  A term that
// would need two free terms (no crystallographic rotation gives one) keeps
// B_Ind = -1, B_Fac = 0 and the call sets err_symm with
// "Symmetry relations in B Factors are wrong! ".  A successful call leaves
// the error state clear.
#pragma once

#include <array>
#include <string_view>

#include "BRTL_Crystallographic_Symmetry_records.h"

namespace BRTL_Crystallographic_Symmetry {

// Relation matrix of the last call: row p is the equation "term p of
// R b R^T minus term p of b = 0", column q the coefficient of term q.
inline std::array<std::array<int, 6>, 6> b_relation_matrix{};

// Only the rotation of Op is used.
void sym_b_relations_op(const SYM_OPER_TYPE& Op, std::array<int, 6>& B_Ind, std::array<float, 6>& B_Fac);
// The operator as "x,y,z" text (read with read_xsym from position 1; a
// reading failure is not reported, the rotation read so far is used).
void sym_b_relations_st(std::string_view Symb, std::array<int, 6>& B_Ind, std::array<float, 6>& B_Fac);

}  // namespace BRTL_Crystallographic_Symmetry
