/*
 * Turns a beam given by its energy into a wavelength and writes the console listings of
 * instrument, beam, wavelength and anode lines. RUN_BEAM_LISTING_KEYWORD matches a keyword
 * spelling and calls its listing, which reads the shared job state instead of taking arguments.
 * The beam listing also changes that state: with no wavelength keyword it first stores the
 * converted WAVELENGTH, and with one it hands over to the wavelength listing. WAVELENGTH is held
 * in angstrom for every kind of beam, so the electron branches convert from and to picometres.
 */
#include "tessor_beam_listings.h"

#include <cmath>
#include <string>

#include "brtl_format.h"
#include "brtl_text.h"
#include "tessor_debug.h"
#include "tessor_io_console.h"
#include "tessor_parser.h"
#include "tessor_strings.h"

namespace tessor {

namespace {

namespace f = brtl::fmt;
constexpr float two_pi = 6.2831855f;

std::string f10_5(float v) { return f::edit_f(v, 10, 5); }

// Ten blanks, the label, the value in F10.5 and the unit; trailing blanks
// taken off.
void derived_line(std::string_view label, float value, std::string_view unit) {
  WRITE_INFO(std::string(brtl::trim_right("          " + std::string(label) + listing_f(value, 10, 5) + std::string(unit))));
}

// A text shorter than the prefix is clipped by substr and simply compares unequal, so blank fields
// are accepted.
bool begins(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Electron wavelength in picometres for an energy in keV (relativistic).
float electron_wavelength_pm(float energy_keV) {
  // The formula takes volts, hence the factor 1000; the last square root is the relativistic
  // correction. For 100 keV the first quotient is about 3.88 pm and the correction, 1.048, brings
  // it to about 3.70 pm.
  const float V = 1000.0f * energy_keV;
  const float h = 6.626e-34f;
  return 1.0e12f * h / (std::sqrt(V) * 5.402336e-25f) / std::sqrt(1.0f + 1.602e-19f * V / 1.63962e-13f);
}

}  // namespace

void BEAM_ENERGY_TO_WAVELENGTH() {
  // The negated test also turns away a NaN energy, besides zero and negative ones; WAVELENGTH then
  // keeps its former value.
  if (!keyword_ENERGY || !(BEAM_ENERGY > 0.0f)) return;
  // The energy is in meV for neutrons and in keV for the other two: 25 meV gives 9.045 / 5 = 1.809
  // A. With no beam switch raised the wavelength is left alone.
  if (beam_neutrons)
    WAVELENGTH = 9.045f / std::sqrt(BEAM_ENERGY);
  else if (beam_xrays)
    WAVELENGTH = 12.398f / BEAM_ENERGY;
  else if (beam_electrons)
    WAVELENGTH = electron_wavelength_pm(BEAM_ENERGY) / 100.0f;
}

void WRITE_DEVICE_FEATURES() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_device_features");
  if (!ON_SCREEN) return;
  // A text beginning with "?" counts as not given and its heading is left out; the wavelength and
  // temperature lines are written regardless.
  if (!begins(DEVICE_diffractometer.view(), "?")) {
    WRITE_INFO("");
    WRITE_INFO("  > DIFFRACTOMETER  : " + std::string(brtl::trim_right(DEVICE_diffractometer.view())));
  }
  if (!begins(DEVICE_lab.view(), "?")) {
    WRITE_INFO("");
    WRITE_INFO("  > Laboratory      : " + std::string(brtl::trim_right(DEVICE_lab.view())));
  }
  WRITE_INFO("");
  WRITE_INFO("  > WAVELENGTH (A)  :" + f10_5(WAVELENGTH));
  WRITE_INFO("");
  // The inner trim drops the padding of the field, the outer one the blank left after the colon
  // when the temperature is empty.
  WRITE_INFO(std::string(brtl::trim_right("  > Temperature (K) : " + std::string(brtl::trim_right(DEVICE_temperature.view())))));
  WRITE_INFO("");
}

void WRITE_BEAM_FEATURES() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_beam_features");
  // The wavelength follows the energy whether or not anything is shown.
  if (!keyword_WAVE) BEAM_ENERGY_TO_WAVELENGTH();
  if (!ON_SCREEN) return;
  WRITE_INFO("");
  const std::string_view type = BEAM_TYPE.view();
  // The heading follows the text of BEAM_TYPE, with X-rays for whatever else it holds, while the
  // conversions below follow the beam switches; a change of beam has to set both.
  if (begins(type, "neutrons"))
    WRITE_INFO(" > Incident radiation beam : neutrons");
  else if (begins(type, "electrons"))
    WRITE_INFO(" > Incident radiation beam : electrons");
  else
    WRITE_INFO(" > Incident radiation beam : X-rays");
  // A given wavelength wins over a given energy: the conversion above was skipped for it, and the
  // energy is not listed.
  if (keyword_WAVE) {
    WRITE_WAVE_FEATURES();
    return;
  }
  if (!keyword_ENERGY) return;
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_beam_features_energy");
  if (!SHOW_DETAILS) return;
  WRITE_INFO("");
  const float E = BEAM_ENERGY;
  const float l = WAVELENGTH;
  if (beam_neutrons) {
    derived_line(". NEUTRON ENERGY                          : ", E, " meV");
    derived_line(". neutron wavelength  [(9.045/SQRT(E)]    : ", l, " A");
    derived_line(". neutron velocity    [3.956/lambda]      : ", 3.956f / l, " Km/s");
    derived_line(". neutron temperature [(30.81/lambda)**2] : ", (30.81f / l) * (30.81f / l), " K");
    derived_line(". neutron wave vector [2pi/lambda]        : ", two_pi / l, " A-1");
  } else if (beam_xrays) {
    derived_line(". X-RAYS ENERGY                           : ", E, " KeV");
    derived_line(". X-rays wavelength  [12.398/E]           : ", l, " A");
    derived_line(". X-rays wave vector [2pi/lambda]         : ", two_pi / l, " A-1");
  } else if (beam_electrons) {
    // Shown in picometres; the job keeps angstrom.
    derived_line(". ELECTRONS ENERGY                        : ", E, " KeV");
    derived_line(". electrons wavelength                    : ", 100.0f * l, "pm");
    derived_line(". electrons wave vector [2pi/lambda]      : ", two_pi / l, " A-1");
  }
  WRITE_INFO("");
}

void WRITE_WAVE_FEATURES() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_wave_features");
  const float l = WAVELENGTH;
  // All five values are worked out whatever the beam, and the branches below pick from them. For 2
  // A: k = 3.142, v = 1.978, En = 20.45, Tn = 237.3 and Ex = 6.199.
  const float k = two_pi / l, v = 3.956f / l, En = (9.045f / l) * (9.045f / l), Tn = (30.81f / l) * (30.81f / l),
              Ex = 12.398f / l;
  if (!ON_SCREEN || !SHOW_DETAILS) return;
  WRITE_INFO("");
  WRITE_INFO("  > WAVELENGTH (A):" + f10_5(l));
  if (keyword_BEAM) {
    if (beam_neutrons) {
      derived_line(". neutron velocity    [3.956/lambda]      : ", v, " Km/s");
      derived_line(". neutron energy      [(9.045/lambda)**2] : ", En, " meV");
      derived_line(". neutron temperature [(30.81/lambda)**2] : ", Tn, " K");
      derived_line(". neutron wave vector [2pi/lambda]        : ", k, " A-1");
    } else if (beam_xrays) {
      derived_line(". X-rays energy      [12.398/lambda]      : ", Ex, " KeV");
      derived_line(". X-rays wave vector [2pi/lambda]         : ", k, " A-1");
    } else if (beam_electrons) {
      derived_line(". electrons wave vector [2pi/lambda]       : ", k, " A-1");
    }
  } else {
    // With no beam keyword the radiation is not stated, so the conversions for both neutrons and
    // X-rays are listed.
    derived_line(". wave vector         [2pi/lambda]        : ", k, " A-1");
    derived_line(". neutron velocity    [3.956/lambda]      : ", v, " Km/s");
    derived_line(". neutron energy      [(9.045/lambda)**2] : ", En, " meV");
    derived_line(". neutron temperature [(30.81/lambda)**2] : ", Tn, " K");
    derived_line(". X-rays energy       [12.398/lambda]     : ", Ex, " KeV");
  }
  WRITE_INFO("");
}

void WRITE_XRAYS_WAVELENGTH() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_xrays_wavelength");
  WRITE_INFO("");
  WRITE_INFO("  >> Main Xrays wavelength (A):");
  WRITE_INFO("");
  WRITE_INFO("             Ka1         Ka2        <Ka>       <Kb1>");
  WRITE_INFO("");
  for (int i = 1; i <= XRAY_ANODE_COUNT; ++i) {
    const XRAY_ANODE_TYPE& a = XRAY_ANODE[static_cast<std::size_t>(i)];
    // An anode needs both its table entry filled and its selection raised to get a row.
    if (!a.present || !X_WAVE_selected[static_cast<std::size_t>(i)]) continue;
    // The <Ka> column weights Ka1 twice as much as Ka2: 1.5406 and 1.5444 give 1.54187.
    WRITE_INFO("  " + a.label.tstr() + "  " + f10_5(a.Ka1) + "  " + f10_5(a.Ka2) + "  " +
               f10_5((2.0f * a.Ka1 + a.Ka2) / 3.0f) + "  " + f10_5(a.Kb));
  }
  WRITE_INFO("");
}

bool RUN_BEAM_LISTING_KEYWORD(std::string_view k) {
  if (one_of(k, {"WRITE_WAVE", "OUTPUT_WAVE"})) {
    // A refused request still returns true: the keyword was recognised, even though nothing is
    // listed.
    if (!keyword_WAVE) {
      WRITE_INFO("");
      WRITE_INFO("  Wave has to be known for WRITE_WAVE keyword");
      WRITE_INFO("");
      return true;
    }
    WRITE_WAVE_FEATURES();
    return true;
  }
  if (one_of(k, {"WRITE_DEVICE", "OUTPUT_DEVICE", "DEVICE", "WRITE_DIFFRACTO", "OUTPUT_DIFFRACTO", "DIFFRACTO",
                 "WRITE_DIFFRACTOMETER", "OUTPUT_DIFFRACTOMETER", "DIFFRACTOMETER"})) {
    WRITE_DEVICE_FEATURES();
    return true;
  }
  if (one_of(k, {"WRITE_BEAM", "WRITE_INCIDENT_BEAM", "OUTPUT_BEAM", "OUTPUT_INCIDENT_BEAM"})) {
    WRITE_BEAM_FEATURES();
    return true;
  }
  if (one_of(k, {"XRAYS_WAVELENGTH", "X_WAVE"})) {
    // The position of a symbol is the anode's index in XRAY_ANODE and X_WAVE_selected, with 0
    // unused; the three must keep one order, and this table needs an entry for each index up to
    // XRAY_ANODE_COUNT.
    static constexpr std::string_view symbols[] = {"", "AG", "MO", "CU", "NI", "CO", "FE", "CR"};
    // The selection outlives the call, so it is set afresh here: all anodes without arguments,
    // none with them until the loop below raises those named.
    for (int i = 1; i <= XRAY_ANODE_COUNT; ++i) X_WAVE_selected[static_cast<std::size_t>(i)] = nb_arg == 0;
    for (int j = 1; j <= nb_arg; ++j) {
      // Only the first two letters count, in either case, so "cu_ka" selects CU. An unknown name
      // selects nothing, and if no name is known just the headings are written.
      const std::string a = U_CASE_STRING(brtl::trim(arg_string[static_cast<std::size_t>(j - 1)]));
      for (int i = 1; i <= XRAY_ANODE_COUNT; ++i)
        if (a.substr(0, 2) == symbols[i]) X_WAVE_selected[static_cast<std::size_t>(i)] = true;
    }
    WRITE_XRAYS_WAVELENGTH();
    return true;
  }
  return false;
}

}  // namespace tessor
