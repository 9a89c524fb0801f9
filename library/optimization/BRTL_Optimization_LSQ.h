// BRTL_Optimization_LSQ: least-squares fitting by Levenberg-Marquardt and by
// the classic Marquardt method, with reports of the refined parameters.
#pragma once

#include "BRTL_Optimization_LSQ_minpack.h"
#include "BRTL_Optimization_LSQ_types.h"
#include "BRTL_Optimization_LSQ_drivers.h"
#include "BRTL_Optimization_LSQ_marquardt.h"
#include "BRTL_Optimization_LSQ_reports.h"
