// The library's Fourier transforms: the mixed-radix transform of any length
// and rank, the three-dimensional power-of-two grid transform, and the
// split-radix transform with its convolutions.
#pragma once

#include "BRTL_FFT_grid.h"
#include "BRTL_FFT_mixed_radix.h"
#include "BRTL_FFT_split_radix.h"
