// The listings of the experiment's radiation and instrument: the device,
// the incident beam (with the conversions of a beam given by its energy),
// the wavelength and the characteristic X-ray wavelengths of the anodes.
#pragma once

#include <array>
#include <string_view>

#include "tessor_state.h"

namespace tessor {

void WRITE_DEVICE_FEATURES();
void WRITE_BEAM_FEATURES();
void WRITE_WAVE_FEATURES();
void WRITE_XRAYS_WAVELENGTH();

// The wavelength of a beam given by its energy, in angstrom, stored in
// `WAVELENGTH`; nothing happens unless `keyword_ENERGY` is raised.  Runs
// whenever the energy is given, whatever the output switches.
void BEAM_ENERGY_TO_WAVELENGTH();

// The anodes X_WAVE lists (1-based like `XRAY_ANODE`); all at start.
inline std::array<bool, XRAY_ANODE_COUNT + 1> X_WAVE_selected{false, true, true, true, true, true, true, true};

// WRITE_WAVE, WRITE_DEVICE, WRITE_BEAM, X_WAVE and their other spellings:
// true when `k` is one of them (its listing has then run).
bool RUN_BEAM_LISTING_KEYWORD(std::string_view k);

}  // namespace tessor
