// Rows of the built-in bond-valence tables, written by
// tools/make_bvs_tables.py into BRTL_BVS_Tables_data.cpp.
#pragma once

namespace BRTL_BVS_Tables::table_data {

// The literal 14 must equal bv_anions_n, which bounds the column loops of the set routines.
struct BV_Row {
  const char* key;
  float d0[14];
  float b0[14];
  int ref[14];
};

struct Ion_Row {
  int z;
  const char* key;
  int oxidation_state, element_oxidation_state;
  float mass;
  int n_quantum, group, block;
  float radius, softness;
};

struct Soft_Row {
  const char* key;
  float d0[14], b0[14], nc[14], cutoff[14];
  int ref[14];
};

struct Oxide_Row {
  const char* key;
  float nc, r0, cutoff, d0, rmin, alpha;
  int ref;
};

// These row counts must match the constants in BRTL_BVS_Tables.h: the set routines loop to those
// constants and would read past a shorter array.
extern const BV_Row bv_rows[246];
extern const Soft_Row soft_rows[168];
extern const Oxide_Row oxide_rows[132];
extern const Ion_Row ion_rows[183];
extern const char* const bv_anions[14];
extern const char* const bv_references[36];

}  // namespace BRTL_BVS_Tables::table_data
