// Module BRTL_Geometry_SXTAL: single-crystal diffractometer geometry.
//
// Angles in degrees, wavelengths in angstrom, scattering vectors in
// reciprocal angstrom without 2 pi (|z| = 1/d = 2 sin(theta)/lambda).  The
// Busing-Levy frames: z1 fixed to the crystal on the phi axis, z2 the chi
// axis frame, z3 the omega axis frame, z4 the laboratory with the incident
// beam along +y, x horizontal and z vertical.  z1 = UB.h.
#pragma once

#include "BRTL_Geometry_SXTAL_frames.h"
#include "BRTL_Geometry_SXTAL_angles.h"
#include "BRTL_Geometry_SXTAL_detector.h"
#include "BRTL_Geometry_SXTAL_twins.h"
