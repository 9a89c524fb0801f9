// Umbrella header of the module BRTL_Crystallographic_Symmetry.
#pragma once

#include "BRTL_Crystallographic_Symmetry_records.h"
