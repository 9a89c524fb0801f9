// Constant data behind the tables of BRTL_Symmetry_Tables (generated files
// BRTL_Symmetry_Tables_*_data.cpp, written by tools/make_symmetry_tables.py).
// Only the fill routines read these arrays.
#pragma once

namespace BRTL_Symmetry_Tables::table_data {

struct Spgr_Row {
  int number;
  const char* hm;
  const char* hall;
  int laue;
  int point_group;
  int asu[6];
  const char* setting;
};

struct Wyckoff_Row {
  const char* hm;
  int num_orbits;
  const char* texts[26];  // the first num_orbits are set, the rest null
};

struct System_Equiv_Row {
  const char* sc;
  const char* ml;
  const char* ko;  // sign-column blanks included
  const char* bc;
  const char* za;
};

extern const Spgr_Row spgr_rows[612];
extern const Wyckoff_Row wyckoff_rows[273];
extern const char* const it_generator_rows[230];  // without the trailing blanks
extern const System_Equiv_Row system_equiv_rows[230];

}  // namespace BRTL_Symmetry_Tables::table_data
