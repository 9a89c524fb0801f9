// Structure factors of BRTL_Structure_Factors: scattering species, the
// per-atom and per-reflection tables, structure factors of reflection lists
// and of single reflections for X-rays, electrons and neutrons, their update
// after a parameter change, magnetic structure factors and the listings.
//
// Conventions:
//  * Atom k, reflection i and operator j are list positions; the module
//    tables are column-major with lower bound 0 here: AF0(k, i) is
//    AF0[k + i * tab_natoms], HR(j, i) is HR[j + i * tab_nops], with
//    tab_nops = summed_ops(group).
//  * Radiation modes: the set-up routines and the list calculations take the
//    first three characters upper-cased; "NEU" is a synonym of "NUC".
//  * The tables and the error pair are module state: one set-up or
//    calculation at a time.
#pragma once
#include <complex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "BRTL_Atom_TypeDef.h"
#include "BRTL_Crystal_Metrics.h"
#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Reflections_Utilities.h"
#include "BRTL_Scattering_Chemical_Tables.h"
#include "brtl_error.h"
#include "brtl_storage.h"
#include "brtl_text.h"

namespace BRTL_Structure_Factors {

using BRTL_Atom_TypeDef::ATOM_LIST_TYPE;
using BRTL_Atom_TypeDef::ATOM_TYPE;
using BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE;
using BRTL_Crystallographic_Symmetry::MAGNETIC_SPACE_GROUP_TYPE;
using BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE;
using BRTL_Reflections_Utilities::REFLECT_LIST_TYPE;
using BRTL_Reflections_Utilities::REFLECT_TYPE;
using BRTL_Reflections_Utilities::REFLECTION_LIST_TYPE;
using BRTL_Reflections_Utilities::REFLECTION_TYPE;
using BRTL_Scattering_Chemical_Tables::MAGNETIC_FORM_TYPE;
using BRTL_Scattering_Chemical_Tables::XRAY_FORM_TYPE;
using brtl::Mat3f;
using brtl::Mat3i;
using brtl::Vec3f;
using brtl::Vec3i;

// ------------------------------------------------------------- records

// Scattering data of the chemically different species of a structure.
struct SCATTERING_SPECIES_TYPE {
  int Num_Species = 0;
  int Num_Mag_Species = 0;
  std::vector<brtl::FString<6>> Symb;
  std::vector<brtl::FString<6>> Symb_Mag;
  std::vector<float> B_Real;   // 1e-12 cm
  std::vector<float> B_Imag;
  std::vector<float> Fprime;
  std::vector<float> Fsecond;
  std::vector<XRAY_FORM_TYPE> Xcoef;
  std::vector<MAGNETIC_FORM_TYPE> Mcoef;
};

// Nuclear and magnetic structure factor of one reflection (22 reals).
struct STRF_TYPE {
  float sqNuc = 0.0f;
  float sqMiV = 0.0f;
  std::complex<float> NsF{};
  std::array<std::complex<float>, 3> MsF{};
  std::array<std::complex<float>, 3> MiV{};
  std::array<std::complex<float>, 3> MiVC{};
};

struct STRF_LIST_TYPE {
  int NRef = 0;
  std::vector<STRF_TYPE> Strf;
};

// ------------------------------------------------------- module state

inline bool err_sfac = false;
inline brtl::Message err_sfac_mess;
void init_err_sfac();

// Reflection-list tables (shapes tab_natoms x tab_nref, tab_nops x tab_nref).
// The four of nat x nref entries take new storage as zeros that are not
// written (brtl::lazy_zero_vector): their pages are first touched by the
// parallel pass that fills them, not by a serial clearing at the set-up, and
// the sines of a centre at the origin, which stay zero, touch none.
using ListTable = brtl::lazy_zero_vector<float>;
inline ListTable AF0, OTH, AJH, BJH;
inline std::vector<float> AFP, AFPP;
// The rotated indices and phase shifts of nops x nref entries likewise; the
// set-up leaves them to be written where they are first read
// (PendingIndices).
inline ListTable HTR;
inline brtl::lazy_zero_vector<Vec3i> HR;
inline int tab_natoms = 0, tab_nref = 0, tab_nops = 0;
inline bool SF_Tables_Ready = false;
inline brtl::FString<2> Param_Kind = "CO";

// Species arrays of the single-reflection road.
inline std::vector<int> ISPEC;  // 1-based species of each atom
inline int NSPEC = 0;
inline std::vector<std::array<float, 4>> ASPEC, BSPEC;
inline std::vector<float> CSPEC, ZSPEC;

// Species index and magnetic species index of an atom (Indices 1 and 2).
inline int& Species_Index(ATOM_TYPE& a) { return a.Indices[0]; }
inline int Species_Index(const ATOM_TYPE& a) { return a.Indices[0]; }
inline int& Mag_Species_Index(ATOM_TYPE& a) { return a.Indices[1]; }
inline int Mag_Species_Index(const ATOM_TYPE& a) { return a.Indices[1]; }

// Radiation mode text: first three characters upper-cased, blank padded.
std::string radiation_mode(std::optional<std::string_view> mode);

// Helpers shared by the module's files.
// Number of operators the sums of the nuclear, X-ray and electron roads run
// over: the reduced set (Num_Ops), and, for a centre of symmetry off the
// origin (Centred = 0), also its inverted images, the entries Num_Ops+1 to
// 2 Num_Ops of SymOp. Only a centre at the origin (Centred = 2) is folded
// into a factor 2 of the amplitudes; a list that already holds every
// operator (Multiplicity = Num_Ops, a group of fixed operators) is summed
// as it is.
int summed_ops(const SPACE_GROUP_TYPE& group);
// Factors of the amplitudes for the operators the sums leave out: 2 for a
// centre at the origin (Centred = 2) and Num_Lattice for the lattice
// translations; both 1 for a list that already holds every operator.
float centre_factor(const SPACE_GROUP_TYPE& group);
float lattice_factor(const SPACE_GROUP_TYPE& group);
// Electron form factor 0.023934 (Z - fX) / s^2; at s = 0 its limit
// 0.023934 sum(a_j b_j).
float mott_bethe(float z, float fx, const std::array<float, 4>& a, const std::array<float, 4>& b, float s2);
// Whether the reflection-list tables were set up, with the radiation `mode`
// ("XRA", "ELE" or "NUC"), for lists of these sizes.
bool list_tables_match(const REFLECTION_LIST_TYPE& reflections, const ATOM_LIST_TYPE& atoms,
                       const SPACE_GROUP_TYPE& group, std::string_view mode);

// A set-up that keeps the storage of AF0, OTH, AJH and BJH (lists of the
// same sizes as before) leaves them to be cleared: they still hold the values
// of the last calculation until the first routine of this module that reads
// them clears them (settle_tables), or a routine writes them whole (the X-ray
// and electron form factors, Structure_Factors, Calc_Table_AB) and the
// clearing is not needed.  A set-up followed by a calculation, the common
// road, so writes each table once instead of twice.  Code outside the module
// reads these tables (and HR and HTR, PendingIndices) only after a
// calculation and settle_tables(true, true, true), which gives them the
// values of that calculation, and writes none of them.
struct PendingClear {
  bool af0 = false, oth = false, sums = false;  // sums: AJH and BJH
};
inline PendingClear pending_clear;
// Clears the named tables that are still to be cleared, fills AF0 where a
// set-up left it to be filled (PendingForm) and writes OTH, AJH and BJH
// where the last calculation left them to be written (fill_pending_sums);
// with sums, HR and HTR where the set-up left them (fill_pending_indices).
void settle_tables(bool af0, bool oth, bool sums);
// Structure_Factors combines each reflection from columns of its own and
// leaves OTH (oth) and AJH and BJH (sums) to be written from what it kept,
// with the values it computed, where a routine first reads them
// (fill_pending_sums, through settle_tables); a routine that writes a table
// whole drops what is pending for it (drop_pending_sums).
void fill_pending_sums(bool oth, bool sums);
void drop_pending_sums(bool oth, bool sums);

// The set-up of the reflection-list tables leaves AF0 (of exactly the shape of
// its lists) to be filled where it is first read: Structure_Factors fills each
// reflection's column as it combines it, while the column is in the cache,
// and every other reader of the table fills it whole first (settle_tables).
// What the filling needs is kept here as it was at the set-up (the species'
// coefficients, each atom's species and f', each reflection's sin(theta)/
// lambda), so the table gets the values that filling it at the set-up would
// have given.  table and size: the storage that was to be filled (a table
// replaced since is not filled).
struct PendingForm {
  bool pending = false, electron = false;
  int nat = 0, nref = 0;
  float f1 = 1.0f, f2 = 1.0f;
  std::vector<XRAY_FORM_TYPE> records;  // per species
  std::vector<int> spec;                // per atom: 0-based species
  std::vector<float> afp;               // per atom
  brtl::lazy_zero_vector<float> stl;    // per reflection
  const float* table = nullptr;
  std::size_t size = 0;
};
inline PendingForm pending_form;
// Whether AF0, of nat x nref entries, is still to be filled.
bool form_factors_pending(std::size_t nat, std::size_t nref);
// Columns i0 to i0+nr-1 of the pending AF0, consecutive from col (nat
// entries each); fs: room for form_factor_room(nr) values.
void form_factor_columns(int i0, int nr, float* fs, float* col);
inline std::size_t form_factor_room(int nr) { return 9 * pending_form.records.size() * static_cast<std::size_t>(nr); }

// The set-up of the reflection-list tables leaves HR and HTR (of exactly the
// shape nops x nref of its lists) to be written where they are first read:
// Structure_Factors forms each reflection's rotated indices and phase shifts
// in storage of its thread's own as it sums them, so that the first
// calculation of a program writes neither table, and every other reader
// fills them whole first (fill_pending_indices).  What the filling needs is
// kept as it was at the set-up (every reflection's indices, the summed
// operators), so the tables get the values that filling them at the set-up
// would have given.  hr_table and htr_table: the storage that was to be
// filled (a table replaced since is not filled).
struct PendingIndices {
  bool pending = false;
  int nref = 0, nops = 0;
  std::vector<BRTL_Crystallographic_Symmetry::SYM_OPER_TYPE> ops;  // the summed operators
  brtl::lazy_zero_vector<Vec3i> h;                                  // per reflection
  const Vec3i* hr_table = nullptr;
  const float* htr_table = nullptr;
};
inline PendingIndices pending_indices;
// Whether HR and HTR, of nops x nref entries, are still to be filled.
bool indices_pending(int nref, int nops);
// Fills HR and HTR where the set-up left them to be filled.
void fill_pending_indices();

// BJH holds zeros only (the sums of a centre at the origin have no sines):
// set where the whole table was written with zeros, for the storage it had
// then, so that a calculation of the same shape need not write it again.
struct ZeroSines {
  const float* table = nullptr;
  std::size_t size = 0;
};
inline ZeroSines zero_sines;
inline bool sines_known_zero() {
  return zero_sines.table != nullptr && zero_sines.table == BJH.data() && zero_sines.size == BJH.size();
}
inline void set_sines_known_zero(bool zero) {
  zero_sines = zero ? ZeroSines{BJH.data(), BJH.size()} : ZeroSines{};
}

// The loops over the reflections run on the thread pool only from this much
// work (table entries written, or atom-operator terms summed); below it
// starting the threads costs more than the loop. Either way each entry is
// computed alike, so the results do not depend on it.
inline constexpr std::size_t parallel_work = std::size_t{1} << 15;

// HR and HTR of every reflection (Calc_Table_HR), in a parallel loop over
// the reflections when parallel is set and the tables are large enough.
void rotated_index_tables(const REFLECTION_LIST_TYPE& reflections, const SPACE_GROUP_TYPE& group, bool parallel);
// The set-up's HR and HTR: left to be filled where they are first read
// (PendingIndices) when they have exactly the shape of these lists, else
// filled now (rotated_index_tables).  The kept indices of the reflections
// are copied here, or, where the result is not null, left to the caller,
// who copies every reflection's indices there (keep_indices) before
// anything reads the tables: the set-up copies them in its one pass over
// the reflections.
[[nodiscard]] Vec3i* rotated_index_tables_later(const REFLECTION_LIST_TYPE& reflections, const SPACE_GROUP_TYPE& group,
                                                bool copy_now);
// The indices of the reflections into h (one entry each).
void keep_indices(const REFLECTION_LIST_TYPE& reflections, Vec3i* h);

// Operator sums of n atoms at one reflection (see the kernel's file): per-atom
// coordinate arrays x1..x3, the six beta arrays b[0..5], the anisotropic
// switch w (1 or 0); the sums are added to ajh and (with sines) bjh.
void operator_sums(int n, const float* x1, const float* x2, const float* x3, const float* const* b, const float* w,
                   const Vec3i* hr, const float* htr, int nops, bool sines, float* ajh, float* bjh);
// oth[k] = occ[k] exp(-biso[k] s2) of n atoms at one reflection, s2 =
// (sin(theta)/lambda)^2; thermal_column takes sin(theta)/lambda itself.
void occupancy_thermal(int n, const float* occ, const float* biso, float s2, float* oth);
inline void thermal_column(int n, const float* occ, const float* biso, float stl, float* oth) {
  occupancy_thermal(n, occ, biso, stl * stl, oth);
}
// y[k] = exp(x[k]) of n arguments x[k] <= 88 by the polynomial of the sums
// (below -87.3 the value is at most 2^-126), the same values on both roads.
void exp_many(int n, const float* x, float* y);

// The sums of the combination of several reflections r from their columns
// of n atoms, side by side (sixteen on the wider road, eight on the wide
// road; combined_side_by_side() gives the number, 0 on the portable road,
// where this is not called): one vector lane per reflection, each doing the
// additions and products of its own combination in atom order, so a[r] and
// b[r] are what the reflection's combination alone gives.  X-rays (and
// electrons), fk = afpp: f = af0 oth, g = afpp oth, a += f ajh - g bjh, b +=
// f bjh + g ajh (with sines), else a += f ajh, b += g ajh.  Neutrons (xray
// false, af0 not read), fk = afp: f = afp oth, a += f ajh, b += f bjh (with
// sines), else a += (afp oth) ajh.
inline constexpr int most_side_by_side = 16;
int combined_side_by_side();
void combine_sums_side_by_side(bool xray, bool sines, const float* const* af0, const float* fk,
                               const float* const* oth, const float* const* ajh, const float* const* bjh, int n,
                               float* a, float* b);

// ------------------------------------------------------- species set-up

float Calc_Form_Factor(float s, const std::array<float, 4>& a, const std::array<float, 4>& b, float c);
void Allocate_Scattering_Species(int n, SCATTERING_SPECIES_TYPE& species);
void Read_Additional_Scattering_Factors(std::span<const std::string> lines, SCATTERING_SPECIES_TYPE& species,
                                        bool& ok, std::string& message);
void Set_Scattering_Species(ATOM_LIST_TYPE& atoms, SCATTERING_SPECIES_TYPE& species, bool& ok,
                            std::string& message, std::optional<float> lambda = std::nullopt,
                            std::optional<int> lun = std::nullopt,
                            const SCATTERING_SPECIES_TYPE* additional = nullptr, bool magnetic = false);

// ------------------------------------------------- tables and set-up

void Set_Fermi_Lengths(const ATOM_LIST_TYPE& atoms);
void Set_Write_Fermi_Lengths(const ATOM_LIST_TYPE& atoms, std::optional<int> lun = std::nullopt);
void CREATE_TABLE_AF0_XRAY(const REFLECTION_LIST_TYPE& reflections, const ATOM_LIST_TYPE& atoms,
                           std::optional<float> lambda = std::nullopt, std::optional<int> lun = std::nullopt);
void CREATE_TABLE_AF0_ELECTRONS(const REFLECTION_LIST_TYPE& reflections, const ATOM_LIST_TYPE& atoms,
                                std::optional<int> lun = std::nullopt);
void Create_Table_Coeff_Xray(const ATOM_LIST_TYPE& atoms, std::optional<float> lambda = std::nullopt,
                             bool electron = false, std::optional<int> lun = std::nullopt);
void Set_Radiation_Tables(const REFLECTION_LIST_TYPE& reflections, const ATOM_LIST_TYPE& atoms,
                          const SPACE_GROUP_TYPE& group, std::optional<std::string_view> mode = std::nullopt,
                          std::optional<float> lambda = std::nullopt, std::optional<int> lun = std::nullopt);
void Init_Form_Factor_Tables(const REFLECTION_LIST_TYPE& reflections, const ATOM_LIST_TYPE& atoms,
                             const SPACE_GROUP_TYPE& group, std::optional<std::string_view> mode = std::nullopt,
                             std::optional<float> lambda = std::nullopt, std::optional<int> lun = std::nullopt);
void INIT_CALC_STRFACTORS(const REFLECTION_LIST_TYPE& reflections, const ATOM_LIST_TYPE& atoms,
                          const SPACE_GROUP_TYPE& group, std::optional<std::string_view> mode = std::nullopt,
                          std::optional<float> lambda = std::nullopt, std::optional<int> lun = std::nullopt);
void Init_Scattering_Factor_Tables(const ATOM_LIST_TYPE& atoms, std::optional<std::string_view> mode = std::nullopt,
                                   std::optional<float> lambda = std::nullopt, std::optional<int> lun = std::nullopt);

// ------------------------------------------------- list calculations

void Structure_Factors(const ATOM_LIST_TYPE& atoms, const SPACE_GROUP_TYPE& group,
                       REFLECTION_LIST_TYPE& reflections, std::optional<std::string_view> mode = std::nullopt,
                       std::optional<float> lambda = std::nullopt);
void Combine_Xray_Sums(REFLECTION_LIST_TYPE& reflections, const ATOM_LIST_TYPE& atoms, int centred);
void Combine_Neutron_Sums(REFLECTION_LIST_TYPE& reflections, const ATOM_LIST_TYPE& atoms, int centred);
void MODIFY_SF(REFLECTION_LIST_TYPE& reflections, const ATOM_LIST_TYPE& atoms, const SPACE_GROUP_TYPE& group,
               std::span<const int> list, int nlist, std::optional<std::string_view> kind = std::nullopt,
               std::optional<std::string_view> mode = std::nullopt);

// ------------------------------------------------- single reflections

void Calc_Hkl_Structure_Factor(std::string_view mode, std::string_view radiation, const Vec3i& h, float sn,
                               const ATOM_LIST_TYPE& atoms, const SPACE_GROUP_TYPE& group, float& sf2,
                               std::span<float> deriv = {}, std::complex<float>* fc = nullptr);
void Calc_Species_Structure_Factors(const Vec3f& h, float sn, const ATOM_LIST_TYPE& atoms,
                                    const SPACE_GROUP_TYPE& group, const SCATTERING_SPECIES_TYPE& species,
                                    std::complex<float>& fn, std::complex<float>& fx, std::complex<float>& fe);
void Calc_Table_HR(const REFLECTION_LIST_TYPE& reflections, const SPACE_GROUP_TYPE& group);
void Calc_Table_OTH(const REFLECTION_LIST_TYPE& reflections, const ATOM_LIST_TYPE& atoms);
void Calc_Table_AB(int nref, const ATOM_LIST_TYPE& atoms, const SPACE_GROUP_TYPE& group);
void Calc_Table_Structure_Factor(std::string_view mode, std::string_view radiation, int n, float sn,
                                 const ATOM_LIST_TYPE& atoms, const SPACE_GROUP_TYPE& group, float& sf2,
                                 std::span<float> deriv = {}, std::complex<float>* fc = nullptr);

// ------------------------------------------------------- magnetic

void Calc_Magnetic_Structure_Factor(const REFLECT_TYPE& reflection, const CRYSTAL_CELL_TYPE& cell,
                                    const MAGNETIC_SPACE_GROUP_TYPE& group, const ATOM_LIST_TYPE& atoms,
                                    const SCATTERING_SPECIES_TYPE& species, STRF_TYPE& strf,
                                    std::optional<bool> magnetic_only = std::nullopt,
                                    const Mat3i* matrix = nullptr, const Vec3f* translation = nullptr,
                                    std::optional<std::string_view> transformation = std::nullopt);
void Calc_Magnetic_StrFactor_List(const CRYSTAL_CELL_TYPE& cell, ATOM_LIST_TYPE& atoms,
                                  const MAGNETIC_SPACE_GROUP_TYPE& group, float sintlmax,
                                  REFLECT_LIST_TYPE& reflections, STRF_LIST_TYPE& strf,
                                  std::optional<int> lun = std::nullopt);

// ------------------------------------------------------- listings

void Write_Structure_Factors(int lun, const REFLECTION_LIST_TYPE& reflections,
                             std::optional<std::string_view> mode = std::nullopt);
void Write_Magnetic_Structure_Factors(int lun, const REFLECT_LIST_TYPE& reflections, const STRF_LIST_TYPE& strf,
                                      bool full = false);

}  // namespace BRTL_Structure_Factors
