// Bond-valence energy module BRTL_BVS_Energy_Calc: the configuration of one
// structure (its atoms and species list) and the electrostatic energy of
// point charges by Ewald summation.
//
// Work fields of the atoms used here: Indices[0] holds the atom's species
// index (1-based position in Species), Free_Values[0] and [1] its normalised
// occupancy and that value's standard deviation.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "BRTL_Atom_TypeDef_cell.h"
#include "BRTL_Atom_TypeDef_records.h"
#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Crystallographic_Symmetry_records.h"
#include "BRTL_Maps_Calculations.h"
#include "BRTL_Math_types.h"
#include "brtl_error.h"
#include "brtl_text.h"

namespace BRTL_BVS_Energy_Calc {

// Module error pair.
inline bool err_conf = false;
inline brtl::Message err_conf_mess;
void init_err_conf();

// Radii (A) of the 14 anions of BV_Anion_List, in the same order.
inline constexpr float BV_Anion_Radius[14] = {1.40f, 1.19f, 1.67f, 1.95f, 2.16f, 1.84f, 1.98f,
                                              2.21f, 1.71f, 2.12f, 2.22f, 2.08f, 1.35f, 1.80f};

// Maximum number of distinct species of one structure.
inline constexpr int bv_max_species = 50;

// One structure's atoms prepared for bond-valence work; Species lists the
// cations (sorted) and then the anions (sorted), Radius is parallel to it.
struct ATOMS_CONF_LIST_TYPE {
  int Num_Atoms = 0;
  int Num_Species = 0;
  int Num_Anions = 0;
  int Num_Cations = 0;
  float Tolerance = 20.0f;
  float N_Atoms_UCell = 0.0f;
  std::vector<brtl::FString<4>> Species;
  std::vector<float> Radius;
  std::vector<BRTL_Atom_TypeDef::ATOM_TYPE> Atom;
};

// Counts cleared, Tolerance 20, Atom sized for n atoms (grown when shorter)
// and the first n atoms set to their defaults.
void Allocate_Atoms_Conf_List(int n, ATOMS_CONF_LIST_TYPE& a);
// Releases Atom and zeroes the four counts.
void Deallocate_Atoms_Conf_List(ATOMS_CONF_LIST_TYPE& a);
// Builds the species list, their radii, N_Atoms_UCell and the atoms'
// normalised occupancies and species indices.  n_mult: present means
// occupancies are normalised to atom 1 (its value does not enter);
// radius_mode: present means radii from the covalent radii or, with soft
// true, from Ion_Data_Table; soft present sets Ion_Data_Table.  An atom with
// a rounded charge of 0 fails (err_conf).
void SPECIES_ON_LIST(ATOMS_CONF_LIST_TYPE& a, std::optional<int> n_mult = std::nullopt,
                     std::optional<float> tol = std::nullopt, bool radius_mode = false,
                     std::optional<bool> soft = std::nullopt);
// Cation-anion pair tables of the current species list (0-based species
// indices), written both ways by the set-ups below.
inline brtl::Matrix<float> Table_d0, Table_b;
inline brtl::Matrix<std::int32_t> Table_Ref;
inline brtl::Matrix<float> Table_Nc, Table_R0, Table_Cutoff, Table_D0, Table_Rmin, Table_Alpha;

// d0/b (and reference) tables from the classic table, or with soft set
// from the softness-sensitive one first; parameter lines ("FE+3 O-2 1.759
// 0.37") serve cations the tables lack.  Fails through err_conf.
void SET_TABLE_D0_B(const ATOMS_CONF_LIST_TYPE& a, std::optional<int> n_lines = std::nullopt,
                    std::span<const std::string> lines = {}, bool soft = false);
// Pairs named in the lines: cation, anion, d0 and optionally b.  The numbers
// must be numbers and b above 0.
void Set_User_d0_b(const ATOMS_CONF_LIST_TYPE& a, int n_lines, std::span<const std::string> lines);
// Energy-landscape tables from the oxide table (soft absent or false) or by
// the softness rule from the soft and ion tables (soft true).  n_pair_lines:
// lines with R0, b and Nc for pairs the soft table lacks.
void Set_Table_BVEL_Params(const ATOMS_CONF_LIST_TYPE& a, std::optional<int> n_lines = std::nullopt,
                           std::span<const std::string> lines = {}, std::optional<bool> soft = std::nullopt,
                           std::optional<int> n_pair_lines = std::nullopt);
// Pairs named in the lines: cation, anion, Nc, R0, Cutoff, D0, Rmin, alpha.
void Set_User_BVEL_Params(const ATOMS_CONF_LIST_TYPE& a, int n_lines, std::span<const std::string> lines);

// Bond valences, sums, average distances, distortions and the deviations
// from the valence-sum and equal-valence rules of every atom, with the four
// global instability indices, written to `unit`; one line per coordinated
// atom goes to the summary file ("summary.bvs", or file_code + "_sum.bvs"),
// which is replaced.  Reads the neighbour table of the last
// Calc_Dist_Angle_Sigma of the same atoms, in the same order.  Parameter
// lines, when both n_lines and lines are given, override the tables first.
// info receives " Normalized   GII(c): " and the index (cut or padded to
// its size when it has one).  Clears err_conf on entry.
void CALC_BVS(const ATOMS_CONF_LIST_TYPE& a, int unit, std::optional<int> n_lines = std::nullopt,
              std::optional<std::span<const std::string>> lines = std::nullopt,
              std::optional<std::string_view> file_code = std::nullopt, std::string* info = nullptr);

// Valence s = exp((d0 - d)/b) of one bond and its deviation s sd / b.
void Bond_Valence(float d0, float b, float d, float sd, float& s, float& ss);
// Global instability index from the neighbour table of the last distance
// calculation of the same atoms (Calc_Dist_Angle_Sigma): 100 sum|r1| W /
// N_Atoms_UCell, or with rms 100 sqrt(sum r1^2 W / N_Atoms_UCell); rep the
// repulsion sum of like-signed neighbours.  Atoms whose Free_Values[4] is
// above 0.01 are left out.  Free_Values[2] := effective coordination.
void Calc_GII_Repulsion(ATOMS_CONF_LIST_TYPE& a, float& gii, float* rep = nullptr, bool rms = false);
// As Calc_GII_Repulsion for every atom; energy the Coulomb and repulsion
// sum of like-signed neighbours.
void Calc_GII_Coulomb(ATOMS_CONF_LIST_TYPE& a, float& gii, float& energy);

// Maps of a test ion (species key, upper-cased and cut to 4 characters) over
// a grid of ndimx x ndimy x ndimz points (i/ndimx, j/ndimy, k/ndimz) of the
// cell, summed over every image of the other atoms of the cell within drmax
// of a point.  The atoms of the test species take no part.  Both write the
// periodic grid file_code + "_bvs" / "_bvel" + ".pgrid" and fail through
// err_conf (test species or an image's species unknown).  Nothing is done
// for no atoms or a grid division below 1.
//
// Bond-valence sum of the test ion at each point, reported in
// file_code + ".map".  Without delta the points within 0.15 of the ion's
// valence are listed as favourable positions (one per 0.8 A, at most
// ndimx); with delta only the points within delta of the valence and
// without repulsion from like ions keep their sum, and vol (when given)
// receives the volume they represent.
void Make_BVS_Map(const ATOMS_CONF_LIST_TYPE& a, const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& spg,
                  const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell, std::string_view file_code, int ndimx,
                  int ndimy, int ndimz, std::string_view species, float drmax,
                  std::optional<float> delta = std::nullopt, float* vol = nullptr);
// Energy (eV) of the test ion at each point: Morse bond-valence attraction
// to the counter-ions (Table_D0, Table_Rmin, Table_Alpha) and a screened,
// shifted Coulomb repulsion from the like ions, with the principal quantum
// numbers of Ion_Data_Table (a like ion or test ion without one is refused
// through err_conf).  With delta, vol, emin and npix all given: the minimum,
// the number of points within delta of it and their volume.  With report
// given, file_code + ".map" is written: the compact map when it is true, one
// line per point with its number of terms when false.  energy_map, when
// given, is emptied on entry and receives the map.
void Make_BVEL_Map(const ATOMS_CONF_LIST_TYPE& a, const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& spg,
                   const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell, std::string_view file_code, int ndimx,
                   int ndimy, int ndimz, std::string_view species, float drmax,
                   std::optional<float> delta = std::nullopt, float* vol = nullptr, float* emin = nullptr,
                   int* npix = nullptr, std::optional<bool> report = std::nullopt,
                   BRTL_Maps_Calculations::Map_Array<float>* energy_map = nullptr);

// Radius of a species from Ion_Data_Table (set by the caller), else the
// covalent radius of its element.
void Get_Species_Radius(std::string_view species, float& radius);

// Electrostatic energy per site, in eV, of the charges Cell_Charges at the
// fractional positions Cell_Coords (Cell_Count sites) of the cell whose
// lattice vectors are the columns of `lattice` (A), volume `volume` (A^3).
// Ewald split with alpha = 0.4 1/A, real-space cut-off 12 A, reciprocal
// cut-off 4 1/A (2 pi included).  The sum is that of a neutral cell; no
// background term is added.  No sites give 0.
void Ewald_Energy(const brtl::Mat3f& lattice, float volume,
                  const BRTL_Atom_TypeDef::ATOMS_CELL_TYPE& sites, double& energy);

// Largest number of valence combinations (the product of the lengths of the
// valence lists of the elements), and of mixed-valence solutions, that the
// formal-charge search takes on; more fail through err_conf.
inline constexpr long long max_charge_combinations = 1000000;

// Formal charges of the atoms of a structure, with a listing of every step
// on `unit` (default 6): cations and anions from the reported oxidation
// states, first neighbours (within 4 A) and electronegativities; every
// choice of one valence per element that makes the cell neutral (a
// non-integer valence of a transition or rare-earth element when no integer
// choice does), ranked by the penalty of unusual valences and by the Ewald
// energy of the cell.  The charges become the mean of the best equivalent
// choices (same penalty, energies within 0.001 eV per site).  Chemical
// symbols are normalised and atomic numbers set.  tol is the comparison
// tolerance while the routine runs (default 0.01; the caller's is restored).
// Failures set err_conf and leave the charges as they were; the flag is
// never cleared here.
void Set_Formal_Charge_Values(const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& spg,
                              const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell,
                              BRTL_Atom_TypeDef::ATOM_LIST_TYPE& atoms, std::optional<float> tol = std::nullopt,
                              std::optional<int> unit = std::nullopt);

}  // namespace BRTL_BVS_Energy_Calc
