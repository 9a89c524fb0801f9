// BRTL_Optimization_LSQ: least-squares fitting by Levenberg-Marquardt and by
// the classic Marquardt method, with reports of the refined parameters.
#pragma once

#include "BRTL_Optimization_LSQ_minpack.h"
