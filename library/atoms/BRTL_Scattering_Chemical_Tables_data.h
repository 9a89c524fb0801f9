// Constant data behind the tables of BRTL_Scattering_Chemical_Tables
// (generated file BRTL_Scattering_Chemical_Tables_data.cpp, written by
// tools/make_chemical_tables.py).  Only the fill routines read these arrays.
#pragma once

namespace BRTL_Scattering_Chemical_Tables::table_data {

struct Element_Row {
  const char* symbol;
  const char* name;
  int atomic_number;
  float weight, covalent_radius, vdw_radius, volume;
  int ox_states[5];
  float ionic_radii[5];
  float neutron_length, incoherent_xs, absorption_xs;
};

struct Xray_Row {
  const char* species;
  int atomic_number;
  float a[4], b[4], c;
};

struct Magnetic_Row {
  const char* key;
  float coefficients[7];
};

struct Anomalous_Row {
  const char* symbol;
  float f_prime[5], f_double_prime[5];
};

extern const Element_Row element_rows[108];
extern const Xray_Row xray_rows[214];
extern const Magnetic_Row j0_rows[119];
extern const Magnetic_Row j2_rows[97];
extern const Magnetic_Row j4_rows[97];
extern const Magnetic_Row j6_rows[39];
extern const Anomalous_Row anomalous_rows[98];

}  // namespace BRTL_Scattering_Chemical_Tables::table_data
