// Umbrella header of the module BRTL_Reflections_Utilities.
#pragma once

#include "BRTL_Reflections_Utilities_records.h"
#include "BRTL_Reflections_Utilities_index.h"
#include "BRTL_Reflections_Utilities_asu.h"
#include "BRTL_Reflections_Utilities_generate.h"
#include "BRTL_Reflections_Utilities_limits.h"
#include "BRTL_Reflections_Utilities_magnetic.h"
#include "BRTL_Reflections_Utilities_conditions.h"
