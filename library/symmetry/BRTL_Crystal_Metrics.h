// BRTL_Crystal_Metrics: the crystal cell record, its metrics, reductions,
// setting changes, listings and binary record.
#pragma once

#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Crystal_Metrics_functions.h"
#include "BRTL_Crystal_Metrics_io.h"
#include "BRTL_Crystal_Metrics_lattice.h"
#include "BRTL_Crystal_Metrics_niggli.h"
#include "BRTL_Crystal_Metrics_primitive.h"
#include "BRTL_Crystal_Metrics_setting.h"
#include "BRTL_Crystal_Metrics_strain.h"
#include "BRTL_Crystal_Metrics_thermal.h"
