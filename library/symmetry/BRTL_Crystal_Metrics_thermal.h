// Conversions between the displacement-parameter conventions B, U and beta.
// A tensor is a real[6] in the order (11, 22, 33, 12, 13, 23).
#pragma once

#include <array>

#include "BRTL_Crystal_Metrics_cell.h"

namespace BRTL_Crystal_Metrics {

using Tensor6f = std::array<float, 6>;

Tensor6f convert_b_betas(const Tensor6f& b, const CRYSTAL_CELL_TYPE& cell);
Tensor6f convert_betas_b(const Tensor6f& beta, const CRYSTAL_CELL_TYPE& cell);
Tensor6f convert_u_betas(const Tensor6f& u, const CRYSTAL_CELL_TYPE& cell);
Tensor6f convert_betas_u(const Tensor6f& beta, const CRYSTAL_CELL_TYPE& cell);
Tensor6f convert_b_u(const Tensor6f& b);
Tensor6f convert_u_b(const Tensor6f& u);
// Betas of an isotropic B: (B/4) times Orth_Cr_cel . transpose(Orth_Cr_cel).
Tensor6f get_betas_from_biso(float biso, const CRYSTAL_CELL_TYPE& cell);
// Equivalent isotropic displacement of an anisotropic U.
float u_equiv(const CRYSTAL_CELL_TYPE& cell, const Tensor6f& u);

}  // namespace BRTL_Crystal_Metrics
