// The magnetic space-group data base: the 1651 magnetic space-group types
// with their BNS and OG numbers and symbols, operators, lattice vectors and
// Wyckoff positions with their moment parts, read from magnetic_data.txt in
// the Databases folder of the suite folder (ONDREL).
//
// The tables are reached through functions named after them, with 1-based
// indices in the order of the tables (first index fastest):
//     bns_op_trans_num(i, j, g)   component i of operator j of group g
// An index outside the table's range, or a table not read yet, gives 0 (a
// blank text).  Only what the groups hold is stored (a few megabytes), and
// the file is parsed once per process: later reads of the same unchanged
// file reuse the parsed tables.  Alloc_Magnetic_Data / Dealloc_Magnetic_Data
// keep their meaning for the caller: after the release the tables read as
// empty until the next read.
//
// For a type-4 group the shared counts (op_count, site_count and the site
// tables) are those of the OG description, as the file gives them last.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "BRTL_Math_types.h"
#include "brtl_text.h"

namespace BRTL_Magnetic_Group_Database {

constexpr int MAG_GROUP_COUNT = 1651;
constexpr int MAX_MAG_OPERATORS = 96;
constexpr int MAX_MAG_LATTICE = 6;
constexpr int MAX_MAG_SITES = 27;
constexpr int MAX_SITE_POSITIONS = 96;

inline bool mag_tables_allocated = false;
inline bool err_magdata = false;
inline brtl::FString<256> err_magdata_mess;
inline bool use_mxmymz_symbols = false;
inline brtl::FString<512> suite_folder;
inline brtl::FString<512> mag_database_file;
inline const brtl::Mat3f mag_identity = {{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};

void Alloc_Magnetic_Data();
void Dealloc_Magnetic_Data();
// Reads magnetic_data.txt of <ONDREL>/Databases.  A malformed file gives
// err_magdata with the file's line number; the tables keep what they held.
void Read_Magnetic_Data();

// Binary cache magnetic_data.bin in the current folder.  The file starts
// with a header (magic text, version, group count).  Write_Magnetic_Binary
// writes through a temporary file renamed into place and returns false when
// the folder cannot be written (nothing is left behind).  Read_Magnetic_Binary
// returns true when the cache was read whole and matched; a missing, foreign,
// short or inconsistent cache is refused and the tables are read from the
// text file instead (its outcome in err_magdata).
bool Write_Magnetic_Binary();
bool Read_Magnetic_Binary();

// Name of the cache file and its header.
inline constexpr const char* mag_binary_file = "magnetic_data.bin";
inline constexpr char mag_binary_magic[8] = {'B', 'R', 'T', 'L', 'M', 'A', 'G', 'D'};
inline constexpr int mag_binary_version = 1;

// Point-operator tables (k = 1..48, 1..24; matrix element (i, j)).
brtl::FString<8> nonhex_op_name(int k);
brtl::FString<10> nonhex_op_xyz(int k);
int nonhex_op_matrix(int i, int j, int k);
brtl::FString<8> hex_op_name(int k);
brtl::FString<10> hex_op_xyz(int k);
int hex_op_matrix(int i, int j, int k);

// Group tables (g = 1..1651).
int bns_number_parts(int i, int g);
brtl::FString<12> bns_number(int g);
brtl::FString<14> bns_symbol(int g);
int og_number_parts(int i, int g);
brtl::FString<12> og_number(int g);
brtl::FString<14> og_symbol(int g);
int mag_type(int g);
int bns_og_matrix(int i, int j, int g);
int bns_og_origin(int i, int g);
int bns_og_origin_den(int g);

int op_count(int g);
int bns_op_point(int j, int g);
int bns_op_trans_num(int i, int j, int g);
int bns_op_trans_den(int j, int g);
int bns_op_time_inv(int j, int g);
int bns_lattice_count(int g);
int bns_lattice_num(int i, int k, int g);
int bns_lattice_den(int k, int g);

int site_count(int g);
int site_position_count(int s, int g);
int site_multiplicity(int s, int g);
brtl::FString<1> site_letter(int s, int g);
int bns_pos_offset_num(int i, int p, int s, int g);
int bns_pos_offset_den(int p, int s, int g);
int bns_pos_coord(int i, int j, int p, int s, int g);
int bns_pos_moment(int i, int j, int p, int s, int g);

int og_op_point(int j, int g);
int og_op_trans_num(int i, int j, int g);
int og_op_trans_den(int j, int g);
int og_op_time_inv(int j, int g);
int og_lattice_count(int g);
int og_lattice_num(int i, int k, int g);
int og_lattice_den(int k, int g);
int og_pos_offset_num(int i, int p, int s, int g);
int og_pos_offset_den(int p, int s, int g);
int og_pos_coord(int i, int j, int p, int s, int g);
int og_pos_moment(int i, int j, int p, int s, int g);

// Bytes held by the tables now in use (0 when none are).
std::size_t mag_tables_bytes();

// Full listing of group num, in the standard setting or transformed by
// (trn, orig) (both given), directly or by the inverse; kind "BNS" or "OG"
// picks the Wyckoff description of a type-4 group.
void write_magnetic_data(int num, std::optional<int> lun = std::nullopt,
                         const brtl::Mat3f* trn = nullptr, const brtl::Vec3f* orig = nullptr,
                         std::optional<bool> direct = std::nullopt,
                         std::optional<std::string> kind = std::nullopt);
// Compact descriptions of group num in the standard setting.
void write_magnetic_group_summary(int num, int lun);
void write_magnetic_group_records(int num, int lun);

}  // namespace BRTL_Magnetic_Group_Database
