// Structure factors of the current structure: listed reflections (SF_HKL),
// generated reflection lists with their structure factors and powder
// intensities (GEN_HKL and the pattern keywords), the strongest reflections
// (FC_MAX) and the PM2K reflection file.
#pragma once

#include <string_view>

#include "BRTL_Atom_TypeDef_records.h"
#include "BRTL_Math_types.h"

namespace tessor {

// The library atom list of the calculator's atoms.  The occupancy is
// m_i %occ_i / M (site multiplicity m_i, general multiplicity M) with
// atom_occ_type 0, and the occupancy as written with atom_occ_type 1.
BRTL_Atom_TypeDef::ATOM_LIST_TYPE build_atom_list();

// Lorentz(-polarisation) factor at 2theta (degrees); beam 'X' polarises.
float CALCUL_LP(char beam, float two_theta);

// The structure factors of the reflections of SF_HKL_LIST.
void CALCUL_SFAC_HKL();
// The reflections between the limits of the reflection-list options, their
// structure factors, intensities, listing, files and pattern.
void GENERATE_HKL();
// The HKL_OUT_NUMBER strongest reflections with theta up to HKL_RANGE_MAX.
void OUTPUT_FC_MAX();

// One addPeak line of the PM2K file (x < 0: no intensity).
void CREATE_PM2K(int n, const brtl::Vec3i& h, float x);

// The keywords of this area: their arguments into the job state (true when
// the keyword is one of them) and their actions.
bool IDENTIFICATION_SFCALC_KEYWORDS(std::string_view keyword);
bool RUN_SFCALC_KEYWORD(std::string_view keyword);

}  // namespace tessor
