// Umbrella header of the eigen-solvers module BRTL_EISPACK.
#pragma once

#include "BRTL_EISPACK_band.h"
#include "BRTL_EISPACK_complex.h"
#include "BRTL_EISPACK_frame.h"
#include "BRTL_EISPACK_generalized.h"
#include "BRTL_EISPACK_hermitian.h"
#include "BRTL_EISPACK_print.h"
#include "BRTL_EISPACK_qz.h"
#include "BRTL_EISPACK_real.h"
#include "BRTL_EISPACK_svd.h"
#include "BRTL_EISPACK_symmetric.h"
#include "BRTL_EISPACK_tridiag.h"
