// The diffraction-pattern module: the pattern record, its readers and
// writers.
#pragma once

#include "BRTL_Diffraction_Patterns_files.h"
#include "BRTL_Diffraction_Patterns_readers.h"
#include "BRTL_Diffraction_Patterns_record.h"
#include "BRTL_PowderProfiles_Finger.h"
#include "BRTL_TOF_Profile_Functions.h"
#include "BRTL_Diffraction_Patterns_utilities.h"
