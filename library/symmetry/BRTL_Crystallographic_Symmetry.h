// Umbrella header of the module BRTL_Crystallographic_Symmetry.
#pragma once

#include "BRTL_Crystallographic_Symmetry_records.h"
#include "BRTL_Crystallographic_Symmetry_lattice.h"
#include "BRTL_Crystallographic_Symmetry_laue.h"
#include "BRTL_Crystallographic_Symmetry_system.h"
#include "BRTL_Crystallographic_Symmetry_algebra.h"
#include "BRTL_Crystallographic_Symmetry_optext.h"
#include "BRTL_Crystallographic_Symmetry_generate.h"
#include "BRTL_Crystallographic_Symmetry_hm.h"
#include "BRTL_Crystallographic_Symmetry_gensymb.h"
#include "BRTL_Crystallographic_Symmetry_nonconv.h"
#include "BRTL_Crystallographic_Symmetry_setting.h"
#include "BRTL_Crystallographic_Symmetry_magsetting.h"
