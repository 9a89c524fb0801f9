// Structure factors of reflection lists and of single reflections.
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <numeric>

#include "BRTL_Math_General_core.h"
#include "BRTL_String_Utilities_case.h"
#include "BRTL_Structure_Factors.h"
#include "brtl_bounds.h"
#include "brtl_threads.h"
#include "brtl_wide.h"

namespace BRTL_Structure_Factors {

using BRTL_Crystallographic_Symmetry::SYM_OPER_TYPE;

namespace {

constexpr double twopi = 6.283185307179586;

int natoms_of(const ATOM_LIST_TYPE& atoms) {
  return std::clamp(atoms.Atom_Count, 0, static_cast<int>(atoms.Atoms.size()));
}
int nref_of(const REFLECTION_LIST_TYPE& r) { return std::clamp(r.NRef, 0, static_cast<int>(r.Ref.size())); }

inline float phase_of(float bracket) { return static_cast<float>(twopi * static_cast<double>(bracket)); }

inline bool is_aniso(const ATOM_TYPE& a) { return a.Thermal_Kind.view() == "aniso"; }

inline float aniso_factor(const std::array<float, 6>& b, float h1, float h2, float h3) {
  return std::exp(-(b[0] * h1 * h1 + b[1] * h2 * h2 + b[2] * h3 * h3 + 2.0f * b[3] * h1 * h2 +
                    2.0f * b[4] * h1 * h3 + 2.0f * b[5] * h2 * h3));
}

std::string list_mode_of(std::optional<std::string_view> mode) {
  std::string m = radiation_mode(mode);
  if (m == "NEU") m = "NUC";
  return m;
}

// Atom parameters as per-atom arrays for the vectorised sums, for the atoms
// at positions idx (all atoms when idx is empty and all is set).
struct AtomArrays {
  std::vector<float> x1, x2, x3, w, occ, biso;
  std::array<std::vector<float>, 6> b;
  std::array<const float*, 6> bp{};
  bool no_biso = true;  // every Biso is zero
  explicit AtomArrays(const ATOM_LIST_TYPE& atoms, const std::vector<int>& idx) {
    const int n = static_cast<int>(idx.size());
    x1.resize(n); x2.resize(n); x3.resize(n); w.resize(n); occ.resize(n); biso.resize(n);
    for (auto& v : b) v.resize(n);
    for (int q = 0; q < n; ++q) {
      const ATOM_TYPE& a = atoms.Atoms[idx[q]];
      x1[q] = a.Coords[0]; x2[q] = a.Coords[1]; x3[q] = a.Coords[2];
      occ[q] = a.Occ; biso[q] = a.Biso;
      no_biso = no_biso && a.Biso == 0.0f;
      const bool an = is_aniso(a);
      w[q] = an ? 1.0f : 0.0f;
      for (int j = 0; j < 6; ++j) b[j][q] = an ? a.Aniso[j] : 0.0f;
    }
    for (int j = 0; j < 6; ++j) bp[j] = b[j].data();
  }
};

std::vector<int> all_atoms(int n) {
  std::vector<int> v(n);
  for (int k = 0; k < n; ++k) v[k] = k;
  return v;
}

// h R and h . t of the first nops operators ops.
void rotated_indices(const Vec3i& h, const SYM_OPER_TYPE* ops, int nops, Vec3i* hr, float* htr) {
  for (int r = 0; r < nops; ++r) {
    const SYM_OPER_TYPE& op = ops[r];
    for (int c = 0; c < 3; ++c) hr[r][c] = h[0] * op.Rot[0][c] + h[1] * op.Rot[1][c] + h[2] * op.Rot[2][c];
    htr[r] = static_cast<float>(h[0]) * op.Tr[0] + static_cast<float>(h[1]) * op.Tr[1] +
             static_cast<float>(h[2]) * op.Tr[2];
  }
}
void rotated_indices(const Vec3i& h, const SPACE_GROUP_TYPE& group, int nops, Vec3i* hr, float* htr) {
  rotated_indices(h, group.SymOp.data(), nops, hr, htr);
}

// OTH of one reflection: Occ exp(-Biso s^2) of every atom.  Where no atom
// has a Biso the column is the occupancies (the exponential of zero is 1
// exactly on every road).
inline void oth_column(const AtomArrays& aa, int nat, float stl, float* oth) {
  if (aa.no_biso)
    std::copy(aa.occ.data(), aa.occ.data() + nat, oth);
  else
    thermal_column(nat, aa.occ.data(), aa.biso.data(), stl, oth);
}

// AJH and BJH of one reflection, every atom, from zero (BJH stays zero
// without sines, the centre at the origin; clear_bjh false: it holds zeros
// already).
inline void sums_column(const AtomArrays& aa, int nat, const Vec3i* hr, const float* htr, int nops, bool sines,
                        float* ajh, float* bjh, bool clear_bjh = true) {
  std::fill(ajh, ajh + nat, 0.0f);
  if (sines || clear_bjh) std::fill(bjh, bjh + nat, 0.0f);
  operator_sums(nat, aa.x1.data(), aa.x2.data(), aa.x3.data(), aa.bp.data(), aa.w.data(), hr, htr, nops, sines, ajh,
                bjh);
}

// One block holding a part of `entries` entries for each of `team` threads.
// Each part starts on a page of its own and is followed by at least two
// pages that no thread touches (they are never made): the processor reads
// ahead of a thread's stream through its part into the lines past its end,
// and where those lines were the next thread's part, the two cores took
// them from each other at every group of reflections (an eighth of a
// four-thread pass, where the parts were only kept off each other's cache
// lines).  The block is kept from one calculation to the next (one for each
// type of entry; a larger team or part takes a larger one): its pages are
// made once, each by the thread that first writes it, and a calculation
// neither clears a block for its parts nor gives one back (the heap wrote
// zeros over a block it reused, on the thread that allocates, one fault for
// each page, a twentieth of a millisecond before a four-thread pass could
// start, and giving back pages that four threads wrote costs as much).  A
// part holds what the last calculation left in it: every entry is written
// before it is read.
template <class T>
class TeamParts {
 public:
  TeamParts(std::size_t team, std::size_t entries) {
    if (team == 0) return;
    constexpr std::size_t page = 4096;
    // The fewest entries that make a whole number of pages, and the gap.
    constexpr std::size_t unit = page / std::gcd(page, sizeof(T));
    constexpr std::size_t gap = (2 * page + unit * sizeof(T) - 1) / (unit * sizeof(T)) * unit;
    stride_ = (entries + unit - 1) / unit * unit + gap;
    const std::size_t n = team * stride_ + unit;
    Kept& k = kept();
    if (k.entries < n) {
      brtl::release_pages_block(k.block, k.entries * sizeof(T));
      k.block = nullptr;
      k.entries = 0;
      void* b = brtl::zeroed_pages_block(n * sizeof(T));
      if (!b) throw std::bad_alloc();
      k.block = static_cast<T*>(b);
      k.entries = n;
    }
    base_ = k.block;
    while (reinterpret_cast<std::uintptr_t>(base_) % page != 0) ++base_;
  }
  T* part(std::size_t me) const { return base_ + me * stride_; }

 private:
  struct Kept {
    T* block = nullptr;
    std::size_t entries = 0;
    ~Kept() { brtl::release_pages_block(block, entries * sizeof(T)); }
  };
  // One block for each thread that starts a calculation.
  static Kept& kept() {
    static thread_local Kept k;
    return k;
  }
  T* base_ = nullptr;
  std::size_t stride_ = 0;
};

// The tables OTH, AJH and BJH of the last Structure_Factors, left to be
// written where they are first read (fill_pending_sums): a calculation
// combines each reflection from columns of its own and writes none of the
// three tables, whose 3 nat nref entries a program that computes its
// structure factors once never reads.  What writing them needs is kept as
// it was at the calculation (the atoms' parameters, each reflection's
// sin(theta)/lambda, whether there are sines and whether BJH is to be
// cleared), so the tables get the values the calculation would have
// written; HR and HTR are the set-up's, which a new set-up replaces only
// after dropping what is pending.  oth_table, ajh_table, bjh_table: the
// storage that was to be written (a table replaced since is not written).
struct PendingSums {
  bool oth = false, sums = false;  // the tables still to be written
  bool sines = false, clear_bjh = false;
  int nat = 0, nref = 0, nops = 0;
  std::optional<AtomArrays> atoms;
  brtl::lazy_zero_vector<float> stl;  // written by the calculation's threads (not kept without a Biso)
  const float *oth_table = nullptr, *ajh_table = nullptr, *bjh_table = nullptr;
};
PendingSums pending_sums;

inline float phase_360(float b, float a) {
  // A centrosymmetric structure with its centre at the origin has no sine
  // part: the phase is 0 (with the sign of the zero) or 180 degrees, the
  // values the arc tangent gives, without calling it.
  if (b == 0.0f && !std::isnan(a)) return a > 0.0f || (a == 0.0f && !std::signbit(a)) ? b : 180.0f;
  const float ph = BRTL_Math_General::atan2d_sp(b, a);
  return ph < 0.0f ? ph + 360.0f : ph;
}

// The results of a reflection from the sums a and b of its combination.
inline void store_xray(float a, float b, REFLECTION_TYPE& rf) {
  rf.Fcalc = std::sqrt(a * a + b * b);
  rf.Phase = phase_360(b, a);
  rf.FReal = a;
  rf.FImag = b;
}
inline void store_neutron(float a, float b, int centred, REFLECTION_TYPE& rf) {
  if (centred != 2) {
    rf.Fcalc = std::sqrt(a * a + b * b);
    rf.Phase = phase_360(b, a);
  } else {
    rf.Fcalc = std::abs(a);
    rf.Phase = a >= 0.0f ? 0.0f : 180.0f;
  }
  rf.FReal = a;
  rf.FImag = b;
}

// The combinations of R reflections from their columns of the tables: the
// sums of each reflection take its atoms in list order, the R reflections'
// sums run side by side (independent chains of additions that the
// processor overlaps), so each reflection's result is that of its sums alone.
template <int R>
void combine_xray(const float* const* af0, const float* afpp, const float* const* oth, const float* const* ajh,
                  const float* const* bjh, int nat, int centred, REFLECTION_TYPE* const* rf) {
  float a[R] = {}, b[R] = {};
  if (centred != 2) {
    for (int k = 0; k < nat; ++k)
#pragma GCC unroll 8
      for (int r = 0; r < R; ++r) {
        const float f = af0[r][k] * oth[r][k], g = afpp[k] * oth[r][k];
        a[r] += f * ajh[r][k] - g * bjh[r][k];
        b[r] += f * bjh[r][k] + g * ajh[r][k];
      }
  } else {
    for (int k = 0; k < nat; ++k)
#pragma GCC unroll 8
      for (int r = 0; r < R; ++r) {
        const float f = af0[r][k] * oth[r][k], g = afpp[k] * oth[r][k];
        a[r] += f * ajh[r][k];
        b[r] += g * ajh[r][k];
      }
  }
  for (int r = 0; r < R; ++r) store_xray(a[r], b[r], *rf[r]);
}

template <int R>
void combine_neutron(const float* afp, const float* const* oth, const float* const* ajh, const float* const* bjh,
                     int nat, int centred, REFLECTION_TYPE* const* rf) {
  float a[R] = {}, b[R] = {};
  if (centred != 2) {
    for (int k = 0; k < nat; ++k)
#pragma GCC unroll 8
      for (int r = 0; r < R; ++r) {
        const float f = afp[k] * oth[r][k];
        a[r] += f * ajh[r][k];
        b[r] += f * bjh[r][k];
      }
  } else {
    for (int k = 0; k < nat; ++k)
#pragma GCC unroll 8
      for (int r = 0; r < R; ++r) a[r] += (afp[k] * oth[r][k]) * ajh[r][k];
  }
  for (int r = 0; r < R; ++r) store_neutron(a[r], b[r], centred, *rf[r]);
}

// One reflection from its columns.
inline void combine_xray(const float* af0, const float* afpp, const float* oth, const float* ajh, const float* bjh,
                         int nat, int centred, REFLECTION_TYPE& r) {
  REFLECTION_TYPE* rp = &r;
  combine_xray<1>(&af0, afpp, &oth, &ajh, &bjh, nat, centred, &rp);
}
inline void combine_neutron(const float* afp, const float* oth, const float* ajh, const float* bjh, int nat,
                            int centred, REFLECTION_TYPE& r) {
  REFLECTION_TYPE* rp = &r;
  combine_neutron<1>(afp, &oth, &ajh, &bjh, nat, centred, &rp);
}

void combine(REFLECTION_LIST_TYPE& reflections, const ATOM_LIST_TYPE& atoms, int centred, std::string_view m) {
  if (m == "NUC")
    Combine_Neutron_Sums(reflections, atoms, centred);
  else if (m == "XRA" || m == "ELE")
    Combine_Xray_Sums(reflections, atoms, centred);
}

// False, with the error pair set, when an atom has a coordinate, a Biso, an
// occupancy or (when it is anisotropic) a beta that is not a finite number,
// or a coordinate beyond +-brtl::bounds::max_coordinate (its phase would be
// that of a whole number of turns): nothing is computed from it.
bool finite_atoms(const ATOM_LIST_TYPE& atoms, const char* routine) {
  const int nat = natoms_of(atoms);
  for (int k = 0; k < nat; ++k) {
    const auto& a = atoms.Atoms[static_cast<std::size_t>(k)];
    const bool ok = std::isfinite(a.Coords[0]) && std::isfinite(a.Coords[1]) && std::isfinite(a.Coords[2]) &&
                    std::isfinite(a.Biso) && std::isfinite(a.Occ);
    const bool aniso_ok = !is_aniso(a) || std::all_of(a.Aniso.begin(), a.Aniso.end(), [](float b) { return std::isfinite(b); });
    const bool bounded = std::all_of(a.Coords.begin(), a.Coords.end(), [](float x) { return brtl::bounds::coordinate_ok(x); });
    if (ok && aniso_ok && bounded) continue;
    brtl::set_error(err_sfac, err_sfac_mess,
                    std::string(routine) + ": atom " + std::string(a.Label.trimmed()) +
                        (!ok         ? " has a coordinate, Biso or occupancy that is not a finite number"
                         : !aniso_ok ? " has an anisotropic factor that is not a finite number"
                                     : " has a coordinate beyond +-" + brtl::short_number(brtl::bounds::max_coordinate)));
    return false;
  }
  return true;
}

// The refusal of a result that is not finite (a Biso or beta so negative
// that its factor overflows): the error pair names the reflection.
void not_finite_result(const char* routine, const Vec3i& h) {
  brtl::set_error(err_sfac, err_sfac_mess,
                  std::string(routine) + ": the structure factor of reflection " + std::to_string(h[0]) + " " +
                      std::to_string(h[1]) + " " + std::to_string(h[2]) +
                      " is not a finite number (a Biso, occupancy or beta out of bounds)");
}

inline bool finite_result(const REFLECTION_TYPE& r) {
  return std::isfinite(r.Fcalc) && std::isfinite(r.FReal) && std::isfinite(r.FImag) && std::isfinite(r.Phase);
}

// False, with the error pair set, when a reflection of the list got a
// result that is not finite.
bool finite_results(const REFLECTION_LIST_TYPE& reflections, const char* routine) {
  const int nref = nref_of(reflections);
  for (int i = 0; i < nref; ++i) {
    const REFLECTION_TYPE& r = reflections.Ref[static_cast<std::size_t>(i)];
    if (finite_result(r)) continue;
    not_finite_result(routine, r.H);
    return false;
  }
  return true;
}

}  // namespace

void drop_pending_sums(bool oth, bool sums) {
  if (oth) pending_sums.oth = false;
  if (sums) pending_sums.sums = false;
}

void fill_pending_sums(bool oth, bool sums) {
  PendingSums& ps = pending_sums;
  const bool do_oth = oth && ps.oth, do_sums = sums && ps.sums;
  if (!do_oth && !do_sums) return;
  drop_pending_sums(do_oth, do_sums);
  if (do_sums) fill_pending_indices();  // the sums are formed from them
  const int nat = ps.nat, nref = ps.nref, nops = ps.nops;
  const std::size_t need = static_cast<std::size_t>(nat) * nref;
  if (ps.oth_table != OTH.data() || ps.ajh_table != AJH.data() || ps.bjh_table != BJH.data() || OTH.size() != need ||
      AJH.size() != need || BJH.size() != need || HR.size() < static_cast<std::size_t>(nops) * nref ||
      HTR.size() < static_cast<std::size_t>(nops) * nref || !ps.atoms)
    return;
  const AtomArrays& aa = *ps.atoms;
  float *oth_t = OTH.data(), *ajh = AJH.data(), *bjh = BJH.data();
  const Vec3i* hr = HR.data();
  const float* htr = HTR.data();
#pragma omp parallel for schedule(static) if (need * std::max(nops, 1) >= parallel_work)
  for (int i = 0; i < nref; ++i) {
    const std::size_t o = static_cast<std::size_t>(i) * nat, p = static_cast<std::size_t>(i) * nops;
    if (do_oth) oth_column(aa, nat, aa.no_biso ? 0.0f : ps.stl[i], oth_t + o);
    if (do_sums) sums_column(aa, nat, hr + p, htr + p, nops, ps.sines, ajh + o, bjh + o, ps.clear_bjh);
  }
  if (do_sums) set_sines_known_zero(!ps.sines);
}

void Calc_Table_OTH(const REFLECTION_LIST_TYPE& reflections, const ATOM_LIST_TYPE& atoms) {
  const int nat = natoms_of(atoms), nref = nref_of(reflections);
  if (OTH.size() < static_cast<std::size_t>(nat) * nref) return;
  if (nat == tab_natoms && nref == tab_nref && OTH.size() == static_cast<std::size_t>(nat) * nref) {
    pending_clear.oth = false;  // every entry is written below
    drop_pending_sums(true, false);
  }
  settle_tables(false, true, false);
  float* oth = OTH.data();
  const AtomArrays aa(atoms, all_atoms(nat));
  const REFLECTION_TYPE* rf = reflections.Ref.data();
#pragma omp parallel for schedule(static) if (static_cast<std::size_t>(nref) * nat >= parallel_work)
  for (int i = 0; i < nref; ++i) oth_column(aa, nat, rf[i].Stl, oth + static_cast<std::size_t>(i) * nat);
}

// One pass over the reflections: each reflection's AF0 column (where the
// set-up left it to be filled), its OTH, AJH and BJH columns and its
// combination are computed by one thread, in the order of operations of one
// thread, so the results do not depend on the number of threads.  Blocks of
// 256 reflections go to the threads as they come free, each thread's own
// share of them first (brtl::share_first_chunks), which keeps them busy alike when
// other work shares the processors.  The columns are the
// thread's own: AF0 stays to be filled (PendingForm) and OTH, AJH and BJH to
// be written (PendingSums) where a later routine first reads them.
void Structure_Factors(const ATOM_LIST_TYPE& atoms, const SPACE_GROUP_TYPE& group, REFLECTION_LIST_TYPE& reflections,
                       std::optional<std::string_view> mode, std::optional<float> lambda) {
  const std::string m = list_mode_of(mode);
  if (!finite_atoms(atoms, "Structure_Factors")) return;
  if (!SF_Tables_Ready || !list_tables_match(reflections, atoms, group, m)) {
    Init_Form_Factor_Tables(reflections, atoms, group, mode, lambda, std::nullopt);
    if (err_sfac) return;
  }
  const int nat = natoms_of(atoms), nref = nref_of(reflections), nops = summed_ops(group);
  // The tables have the shapes of these lists (list_tables_match): OTH, AJH
  // and BJH are to be written whole from this calculation, and AF0 is read
  // from the table only where it is filled already, so what they held needs
  // no clearing.
  const bool fill_af0 = form_factors_pending(static_cast<std::size_t>(nat), static_cast<std::size_t>(nref));
  if (!fill_af0) settle_tables(true, false, false);
  pending_clear.oth = pending_clear.sums = false;
  const int centred = group.Centred;
  const bool sines = centred != 2, clear_bjh = sines || !sines_known_zero();
  const int road = m == "NUC" ? 1 : (m == "XRA" || m == "ELE") ? 2 : 0;
  PendingSums& ps = pending_sums;
  drop_pending_sums(true, true);
  const AtomArrays& aa = ps.atoms.emplace(atoms, all_atoms(nat));
  REFLECTION_TYPE* rf = reflections.Ref.data();
  const float *af0 = AF0.data(), *afp = AFP.data(), *afpp = AFPP.data();
  const Vec3i* hr = HR.data();
  const float* htr = HTR.data();
  // Where the set-up left HR and HTR to be filled, each reflection's rotated
  // indices are formed from the kept ones as it is summed.
  const Vec3i* kept_h = indices_pending(nref, nops) ? pending_indices.h.data() : nullptr;
  const SYM_OPER_TYPE* ops = pending_indices.ops.data();
  constexpr int most = most_side_by_side;
  const std::size_t nsp = fill_af0 ? form_factor_room(most) : 0;
  // The reflections go in groups: each one's columns are computed into
  // storage of the thread's own, and the group is combined side by side
  // while they are in the cache, sixteen reflections in the lanes of a
  // vector on the wider road, eight on the wide road, four in turn on the
  // portable one.
  const int side_by_side = road == 1 || road == 2 ? combined_side_by_side() : 0;
  const bool lanes = side_by_side > 0;
  const int group_size = lanes ? side_by_side : 4;
  const int ngroups = (nref + group_size - 1) / group_size;
  const int chunk = 256 / group_size;  // groups a thread takes at a time
  const std::size_t block = static_cast<std::size_t>(group_size) * nat;
  // OTH reads sin(theta)/lambda only where an atom has a Biso.
  if (!aa.no_biso) ps.stl.resize(static_cast<std::size_t>(nref));
  float* stl_kept = aa.no_biso ? nullptr : ps.stl.data();
  // The storage of each thread's own is one block for the team, taken
  // here: a thread's first allocation of its own would start an arena of
  // the allocator for it, a change of the process's mappings that the
  // others' page faults wait for (TeamParts: each part on pages of its own,
  // unused pages between them, the block kept for the next calculation).
  const std::size_t team = static_cast<std::size_t>(std::max(1, omp_get_max_threads()));
  const std::size_t part = nsp + 4 * block + static_cast<std::size_t>(nops);
  TeamParts<float> own_parts(team, part);
  TeamParts<Vec3i> own_indices(kept_h ? team : 0, static_cast<std::size_t>(nops));
  int first_bad = nref;  // the first reflection whose result is not finite
  brtl::share_first_chunks chunks(ngroups, chunk, static_cast<int>(team));
  brtl::team_placement places;
  brtl::region_end done;
#pragma omp parallel if (static_cast<std::size_t>(nref) * nat * std::max(nops, 1) >= parallel_work)
  {
    {
      const brtl::placed_thread here(places);
      const std::size_t me = static_cast<std::size_t>(omp_get_thread_num());
      std::vector<float> spare(me < team ? 0 : part);  // a team larger than foreseen
      std::vector<Vec3i> spare_indices(me < team || !kept_h ? 0 : nops);
      float* fs = me < team ? own_parts.part(me) : spare.data();
      Vec3i* own_hr = me < team && kept_h ? own_indices.part(me) : spare_indices.data();
      float *own_af0 = fs + nsp, *own_oth = own_af0 + block, *own_ajh = own_oth + block, *own_bjh = own_ajh + block;
      float* own_htr = own_bjh + block;
      int bad = nref;
      int q0 = 0, q1 = 0;
      while (chunks.next(static_cast<int>(me), q0, q1)) {
        for (int q = q0; q < q1; ++q) {
          const int i0 = q * group_size, nr = std::min(group_size, nref - i0);
          const float *f0[most], *t[most], *a[most], *b[most];
          REFLECTION_TYPE* rr[most];
          if (fill_af0) form_factor_columns(i0, nr, fs, own_af0);
          for (int r = 0; r < nr; ++r) {
            const int i = i0 + r;
            const std::size_t o = static_cast<std::size_t>(r) * nat, p = static_cast<std::size_t>(i) * nops;
            if (stl_kept) stl_kept[i] = rf[i].Stl;
            oth_column(aa, nat, rf[i].Stl, own_oth + o);
            if (kept_h) {
              rotated_indices(kept_h[i], ops, nops, own_hr, own_htr);
              sums_column(aa, nat, own_hr, own_htr, nops, sines, own_ajh + o, own_bjh + o);
            } else {
              sums_column(aa, nat, hr + p, htr + p, nops, sines, own_ajh + o, own_bjh + o);
            }
            f0[r] = fill_af0 ? own_af0 + o : af0 + static_cast<std::size_t>(i) * nat;
            t[r] = own_oth + o;
            a[r] = own_ajh + o;
            b[r] = own_bjh + o;
            rr[r] = rf + i;
          }
          if (lanes && nr == group_size) {
            float sa[most], sb[most];
            combine_sums_side_by_side(road == 2, sines, f0, road == 2 ? afpp : afp, t, a, b, nat, sa, sb);
            for (int r = 0; r < nr; ++r) {
              if (road == 1)
                store_neutron(sa[r], sb[r], centred, *rr[r]);
              else
                store_xray(sa[r], sb[r], *rr[r]);
            }
          } else if (nr == 4) {
            if (road == 1)
              combine_neutron<4>(afp, t, a, b, nat, centred, rr);
            else if (road == 2)
              combine_xray<4>(f0, afpp, t, a, b, nat, centred, rr);
          } else {
            for (int r = 0; r < nr; ++r) {
              if (road == 1)
                combine_neutron<1>(afp, t + r, a + r, b + r, nat, centred, rr + r);
              else if (road == 2)
                combine_xray<1>(f0 + r, afpp, t + r, a + r, b + r, nat, centred, rr + r);
            }
          }
          for (int r = 0; r < nr; ++r)
            if (!finite_result(*rr[r])) bad = std::min(bad, i0 + r);
        }
      }
#pragma omp critical(brtl_sf_first_bad)
      first_bad = std::min(first_bad, bad);
    }
    // The thread gives its placement back (above) before it says it is done.
    done.arrive();
  }
  ps.nat = nat;
  ps.nref = nref;
  ps.nops = nops;
  ps.sines = sines;
  ps.clear_bjh = clear_bjh;
  ps.oth_table = OTH.data();
  ps.ajh_table = AJH.data();
  ps.bjh_table = BJH.data();
  ps.oth = ps.sums = true;
  // BJH is known to hold zeros only once it is written without sines.
  if (sines) set_sines_known_zero(false);
  if (first_bad < nref) not_finite_result("Structure_Factors", rf[first_bad].H);
}

void Combine_Xray_Sums(REFLECTION_LIST_TYPE& reflections, const ATOM_LIST_TYPE& atoms, int centred) {
  settle_tables(true, true, true);
  const int nat = std::min(natoms_of(atoms), tab_natoms), nref = std::min(nref_of(reflections), tab_nref);
  if (AF0.size() < static_cast<std::size_t>(tab_natoms) * tab_nref || AFPP.size() < static_cast<std::size_t>(nat))
    return;
  const std::size_t ld = tab_natoms;
  REFLECTION_TYPE* rf = reflections.Ref.data();
#pragma omp parallel for schedule(static) if (static_cast<std::size_t>(nref) * nat >= parallel_work)
  for (int i = 0; i < nref; ++i) {
    const std::size_t o = i * ld;
    combine_xray(AF0.data() + o, AFPP.data(), OTH.data() + o, AJH.data() + o, BJH.data() + o, nat, centred, rf[i]);
  }
}

void Combine_Neutron_Sums(REFLECTION_LIST_TYPE& reflections, const ATOM_LIST_TYPE& atoms, int centred) {
  settle_tables(true, true, true);
  const int nat = std::min(natoms_of(atoms), tab_natoms), nref = std::min(nref_of(reflections), tab_nref);
  if (AFP.size() < static_cast<std::size_t>(nat) || OTH.size() < static_cast<std::size_t>(tab_natoms) * tab_nref)
    return;
  const std::size_t ld = tab_natoms;
  REFLECTION_TYPE* rf = reflections.Ref.data();
#pragma omp parallel for schedule(static) if (static_cast<std::size_t>(nref) * nat >= parallel_work)
  for (int i = 0; i < nref; ++i) {
    const std::size_t o = i * ld;
    combine_neutron(AFP.data(), OTH.data() + o, AJH.data() + o, BJH.data() + o, nat, centred, rf[i]);
  }
}

void MODIFY_SF(REFLECTION_LIST_TYPE& reflections, const ATOM_LIST_TYPE& atoms, const SPACE_GROUP_TYPE& group,
               std::span<const int> list, int nlist, std::optional<std::string_view> kind,
               std::optional<std::string_view> mode) {
  Param_Kind = "CO";
  if (kind) {
    std::string k(kind->substr(0, std::min<std::size_t>(2, kind->size())));
    Param_Kind = BRTL_String_Utilities::u_case(k);
  }
  const std::string m = list_mode_of(mode);
  const int nat = natoms_of(atoms), nref = nref_of(reflections), nops = summed_ops(group);
  brtl::clear_error(err_sfac, err_sfac_mess);
  if (nat != tab_natoms || nref != tab_nref || nops != tab_nops ||
      AJH.size() != static_cast<std::size_t>(nat) * nref || HR.size() != static_cast<std::size_t>(nops) * nref) {
    brtl::set_error(err_sfac, err_sfac_mess, "MODIFY_SF: the tables were not set up for these lists");
    return;
  }
  settle_tables(true, true, true);
  if (!finite_atoms(atoms, "MODIFY_SF")) return;
  // Listed atoms that exist (1-based positions).
  std::vector<int> ks;
  for (int q = 0; q < std::min<int>(nlist, static_cast<int>(list.size())); ++q)
    if (list[q] >= 1 && list[q] <= nat) ks.push_back(list[q] - 1);
  const int nk = static_cast<int>(ks.size());
  if (Param_Kind.view() == "CO") {
    const bool co = group.Centred == 2;
    if (!co) set_sines_known_zero(false);
    const AtomArrays aa(atoms, ks);
#pragma omp parallel if (static_cast<std::size_t>(nref) * nk * std::max(nops, 1) >= parallel_work)
    {
      std::vector<float> c(nk), s(nk);
#pragma omp for schedule(static)
      for (int i = 0; i < nref; ++i) {
        std::fill(c.begin(), c.end(), 0.0f);
        std::fill(s.begin(), s.end(), 0.0f);
        operator_sums(nk, aa.x1.data(), aa.x2.data(), aa.x3.data(), aa.bp.data(), aa.w.data(),
                      HR.data() + static_cast<std::size_t>(i) * nops, HTR.data() + static_cast<std::size_t>(i) * nops,
                      nops, !co, c.data(), s.data());
        for (int q = 0; q < nk; ++q) {
          AJH[ks[q] + static_cast<std::size_t>(i) * nat] = c[q];
          if (!co) BJH[ks[q] + static_cast<std::size_t>(i) * nat] = s[q];
        }
      }
    }
  } else if (Param_Kind.view() == "TH") {
    const REFLECTION_TYPE* rf = reflections.Ref.data();
    const AtomArrays aa(atoms, ks);
#pragma omp parallel if (static_cast<std::size_t>(nref) * nk >= parallel_work)
    {
      std::vector<float> t(nk);
#pragma omp for schedule(static)
      for (int i = 0; i < nref; ++i) {
        oth_column(aa, nk, rf[i].Stl, t.data());
        for (int q = 0; q < nk; ++q) OTH[ks[q] + static_cast<std::size_t>(i) * nat] = t[q];
      }
    }
  }
  combine(reflections, atoms, group.Centred, m);
  finite_results(reflections, "MODIFY_SF");
}

// ------------------------------------------------------ single reflections

namespace {

// |F|^2 (powder: the sum of the four squares) and F of one reflection from
// its sums A_c, A_s, B_c, B_s.
inline void finish_reflection(bool powder, float ac, float as, float bc, float bs, float& sf2,
                              std::complex<float>* fc) {
  const float A = ac - bs, B = as + bc;
  sf2 = powder ? ac * ac + as * as + bc * bc + bs * bs : A * A + B * B;
  if (fc) *fc = {A, B};
}

// Sums and derivatives of one reflection from per-atom amplitudes f, g,
// thermal-occupancy factors t (and t0 without the occupancy) and operator
// data hr, htr.
void single_reflection(std::string_view mode, const ATOM_LIST_TYPE& atoms, const SPACE_GROUP_TYPE& group,
                       const std::vector<float>& f, const std::vector<float>& g, const std::vector<float>& t,
                       const std::vector<float>& t0, const Vec3i* hr, const float* htr, int nops, float sn, float& sf2,
                       std::span<float> deriv, std::complex<float>* fc) {
  const int nat = static_cast<int>(f.size());
  const bool co = group.Centred == 2;
  const bool powder = !mode.empty() && (mode[0] == 'P' || mode[0] == 'p');
  const bool want = !deriv.empty();
  struct Sums {
    float C = 0, S = 0;
    std::array<float, 3> P{}, Q{};
    std::array<float, 6> U{}, V{};
  };
  std::vector<Sums> sums(nat);
  float ac = 0, as = 0, bc = 0, bs = 0;
  for (int k = 0; k < nat; ++k) {
    const ATOM_TYPE& a = atoms.Atoms[k];
    const bool an = is_aniso(a);
    Sums& z = sums[k];
    for (int r = 0; r < nops; ++r) {
      const float h1 = static_cast<float>(hr[r][0]), h2 = static_cast<float>(hr[r][1]), h3 = static_cast<float>(hr[r][2]);
      const float tr = an ? aniso_factor(a.Aniso, h1, h2, h3) : 1.0f;
      const float phi = phase_of(a.Coords[0] * h1 + a.Coords[1] * h2 + a.Coords[2] * h3 + htr[r]);
      const float cp = std::cos(phi), sp = std::sin(phi);
      z.C += tr * cp;
      if (!co) z.S += tr * sp;
      if (want) {
        const float hh[3] = {h1, h2, h3};
        const float pi6[6] = {h1 * h1, h2 * h2, h3 * h3, h1 * h2, h1 * h3, h2 * h3};
        for (int j = 0; j < 3; ++j) {
          z.P[j] += tr * hh[j] * sp;
          if (!co) z.Q[j] += tr * hh[j] * cp;
        }
        for (int q = 0; q < 6; ++q) {
          z.U[q] += tr * pi6[q] * cp;
          if (!co) z.V[q] += tr * pi6[q] * sp;
        }
      }
    }
    const float F = f[k] * t[k], G = g[k] * t[k];
    ac += F * z.C;
    as += F * z.S;
    bc += G * z.C;
    bs += G * z.S;
  }
  const float A = ac - bs, B = as + bc;
  finish_reflection(powder, ac, as, bc, bs, sf2, fc);
  if (!want) return;
  auto add = [&](int code, float mult, float d) {
    if (code <= 0 || code > static_cast<int>(deriv.size())) return;
    deriv[code - 1] += (mult < 0.0f ? -1.0f : 1.0f) * d;
  };
  for (int k = 0; k < nat; ++k) {
    const ATOM_TYPE& a = atoms.Atoms[k];
    const Sums& z = sums[k];
    const float F = f[k] * t[k], G = g[k] * t[k];
    const float ak = F * z.C - G * z.S, bk = F * z.S + G * z.C;
    for (int j = 0; j < 3; ++j) {
      float term = powder ? F * (as * z.Q[j] - ac * z.P[j]) + G * (bs * z.Q[j] - bc * z.P[j])
                          : -A * (F * z.P[j] + G * z.Q[j]) - B * (G * z.P[j] - F * z.Q[j]);
      add(a.Coords_Code[j], a.Coords_Mul[j], phase_of(2.0f * term));
    }
    const float tb = powder ? F * (ac * z.C + as * z.S) + G * (bc * z.C + bs * z.S) : A * ak + B * bk;
    add(a.Biso_Code, a.Biso_Mul, -2.0f * sn * tb);
    // Occupancy: the amplitudes without the occupancy (no division by it).
    const float F0 = f[k] * t0[k], G0 = g[k] * t0[k];
    const float to = powder ? F0 * (ac * z.C + as * z.S) + G0 * (bc * z.C + bs * z.S)
                            : A * (F0 * z.C - G0 * z.S) + B * (F0 * z.S + G0 * z.C);
    add(a.Occ_Code, a.Occ_Mul, 2.0f * to);
    for (int q = 0; q < 6; ++q) {
      const float fac = q < 3 ? 2.0f : 4.0f;
      const float tq = powder ? -(F * (ac * z.U[q] + as * z.V[q]) + G * (bc * z.U[q] + bs * z.V[q]))
                              : -A * (F * z.U[q] - G * z.V[q]) - B * (F * z.V[q] + G * z.U[q]);
      add(a.Aniso_Code[q], a.Aniso_Mul[q], fac * tq);
    }
  }
}

float multiplicity_factor(const SPACE_GROUP_TYPE& g) { return centre_factor(g) * lattice_factor(g); }

}  // namespace

namespace {

// Form factors of the species at sn = (sin(theta)/lambda)^2 for X-rays and
// electrons (other radiations leave them zero).
void species_factors(char rad, float sn, std::vector<float>& fspec) {
  fspec.assign(static_cast<std::size_t>(std::max(NSPEC, 0)), 0.0f);
  if (rad != 'X' && rad != 'E') return;
  for (int j = 0; j < NSPEC && j < static_cast<int>(ASPEC.size()); ++j) {
    float f0 = CSPEC[j];
    for (int q = 0; q < 4; ++q) f0 += ASPEC[j][q] * std::exp(-BSPEC[j][q] * sn);
    fspec[j] = rad == 'E' ? mott_bethe(ZSPEC[j], f0, ASPEC[j], BSPEC[j], sn) : f0;
  }
}

// The amplitudes f (real) and g (imaginary) of atom k, times m.
inline void atom_amplitudes(char rad, float m, int k, const std::vector<float>& fspec, float& f, float& g) {
  const float afp = k < static_cast<int>(AFP.size()) ? AFP[k] : 0.0f;
  f = 0.0f;
  if (rad == 'N') {
    f = m * afp;
  } else if (rad == 'X' || rad == 'E') {
    const int sp = k < static_cast<int>(ISPEC.size()) ? ISPEC[k] : 0;
    const float v = sp >= 1 && sp <= static_cast<int>(fspec.size()) ? fspec[sp - 1] : 0.0f;
    f = rad == 'X' ? m * (v + afp) : m * v;
  }
  g = m * (k < static_cast<int>(AFPP.size()) ? AFPP[k] : 0.0f);
}

// Work arrays of one thread for the single-reflection sums without
// derivatives, kept from call to call so that a caller going through many
// reflections does not allocate for each; every call fills the entries it
// reads before reading them.
struct SingleScratch {
  std::vector<float> x1, x2, x3, w, occ, biso, f, g, t, c, s, fspec;
  std::array<std::vector<float>, 6> b;
  std::array<const float*, 6> bp{};
  std::vector<Vec3i> hr;
  std::vector<float> htr;
  void size_for(int nat, int nops) {
    const std::size_t n = static_cast<std::size_t>(nat);
    for (auto* v : {&x1, &x2, &x3, &w, &occ, &biso, &f, &g, &t, &c, &s}) v->resize(n);
    for (int j = 0; j < 6; ++j) {
      b[j].resize(n);
      bp[j] = b[j].data();
    }
    hr.resize(static_cast<std::size_t>(nops));
    htr.resize(static_cast<std::size_t>(nops));
  }
};

// |F|^2 and F of one reflection without derivatives: the per-atom operator
// sums and thermal factors by the vectorised kernel, combined over the atoms
// in list order as single_reflection does.
void single_reflection_sums(std::string_view mode, char rad, const Vec3i& h, float sn, const ATOM_LIST_TYPE& atoms,
                            const SPACE_GROUP_TYPE& group, float& sf2, std::complex<float>* fc) {
  thread_local SingleScratch z;
  const int nat = natoms_of(atoms), nops = summed_ops(group);
  z.size_for(nat, nops);
  // x * 0 is zero for a finite x and nan otherwise: one sum tells whether
  // every parameter read is finite.
  float probe = 0.0f;
  bool bounded = true;
  for (int k = 0; k < nat; ++k) {
    const ATOM_TYPE& a = atoms.Atoms[static_cast<std::size_t>(k)];
    z.x1[k] = a.Coords[0];
    z.x2[k] = a.Coords[1];
    z.x3[k] = a.Coords[2];
    z.occ[k] = a.Occ;
    z.biso[k] = a.Biso;
    probe += (a.Coords[0] * 0.0f + a.Coords[1] * 0.0f) + (a.Coords[2] * 0.0f + a.Occ * 0.0f) + a.Biso * 0.0f;
    const float xm = static_cast<float>(brtl::bounds::max_coordinate);
    bounded = bounded && std::fabs(a.Coords[0]) <= xm && std::fabs(a.Coords[1]) <= xm && std::fabs(a.Coords[2]) <= xm;
    const bool an = is_aniso(a);
    z.w[k] = an ? 1.0f : 0.0f;
    for (int j = 0; j < 6; ++j) {
      z.b[j][k] = an ? a.Aniso[j] : 0.0f;
      probe += z.b[j][k] * 0.0f;
    }
  }
  if ((!(probe == 0.0f) || !bounded) && !finite_atoms(atoms, "Calc_Hkl_Structure_Factor")) return;
  const float m = multiplicity_factor(group);
  species_factors(rad, sn, z.fspec);
  for (int k = 0; k < nat; ++k) atom_amplitudes(rad, m, k, z.fspec, z.f[k], z.g[k]);
  occupancy_thermal(nat, z.occ.data(), z.biso.data(), sn, z.t.data());
  rotated_indices(h, group, nops, z.hr.data(), z.htr.data());
  const bool co = group.Centred == 2;
  std::fill(z.c.begin(), z.c.end(), 0.0f);
  std::fill(z.s.begin(), z.s.end(), 0.0f);
  operator_sums(nat, z.x1.data(), z.x2.data(), z.x3.data(), z.bp.data(), z.w.data(), z.hr.data(), z.htr.data(), nops,
                !co, z.c.data(), z.s.data());
  float ac = 0, as = 0, bc = 0, bs = 0;
  for (int k = 0; k < nat; ++k) {
    const float F = z.f[k] * z.t[k], G = z.g[k] * z.t[k];
    ac += F * z.c[k];
    as += F * z.s[k];
    bc += G * z.c[k];
    bs += G * z.s[k];
  }
  const bool powder = !mode.empty() && (mode[0] == 'P' || mode[0] == 'p');
  finish_reflection(powder, ac, as, bc, bs, sf2, fc);
  if (!std::isfinite(sf2) || (fc && !(std::isfinite(fc->real()) && std::isfinite(fc->imag())))) {
    sf2 = 0.0f;
    if (fc) *fc = {};
    not_finite_result("Calc_Hkl_Structure_Factor", h);
  }
}

}  // namespace

void Calc_Hkl_Structure_Factor(std::string_view mode, std::string_view radiation, const Vec3i& h, float sn,
                               const ATOM_LIST_TYPE& atoms, const SPACE_GROUP_TYPE& group, float& sf2,
                               std::span<float> deriv, std::complex<float>* fc) {
  sf2 = 0.0f;
  if (fc) *fc = {};
  if (!std::isfinite(sn)) return;
  const char rad = radiation.empty() ? ' ' : radiation[0];
  if (deriv.empty()) return single_reflection_sums(mode, rad, h, sn, atoms, group, sf2, fc);
  if (!finite_atoms(atoms, "Calc_Hkl_Structure_Factor")) return;
  const int nat = natoms_of(atoms), nops = summed_ops(group);
  const float m = multiplicity_factor(group);
  std::vector<float> fspec;
  species_factors(rad, sn, fspec);
  std::vector<float> f(nat, 0.0f), g(nat, 0.0f), t(nat), t0(nat);
  for (int k = 0; k < nat; ++k) {
    atom_amplitudes(rad, m, k, fspec, f[k], g[k]);
    t0[k] = std::exp(-atoms.Atoms[k].Biso * sn);
    t[k] = atoms.Atoms[k].Occ * t0[k];
  }
  std::vector<Vec3i> hr(nops);
  std::vector<float> htr(nops);
  rotated_indices(h, group, nops, hr.data(), htr.data());
  single_reflection(mode, atoms, group, f, g, t, t0, hr.data(), htr.data(), nops, sn, sf2, deriv, fc);
  const bool derivs_ok = std::all_of(deriv.begin(), deriv.end(), [](float d) { return std::isfinite(d); });
  if (!std::isfinite(sf2) || !derivs_ok || (fc && !(std::isfinite(fc->real()) && std::isfinite(fc->imag())))) {
    sf2 = 0.0f;
    if (fc) *fc = {};
    std::fill(deriv.begin(), deriv.end(), 0.0f);
    not_finite_result("Calc_Hkl_Structure_Factor", h);
  }
}

void Calc_Table_Structure_Factor(std::string_view mode, std::string_view radiation, int n, float sn,
                                 const ATOM_LIST_TYPE& atoms, const SPACE_GROUP_TYPE& group, float& sf2,
                                 std::span<float> deriv, std::complex<float>* fc) {
  const int nat = std::min(natoms_of(atoms), tab_natoms), nops = std::min(summed_ops(group), tab_nops);
  sf2 = 0.0f;
  if (fc) *fc = {};
  if (n < 1 || n > tab_nref || OTH.size() < static_cast<std::size_t>(tab_natoms) * tab_nref) return;
  settle_tables(true, true, false);
  fill_pending_indices();
  const std::size_t o = static_cast<std::size_t>(n - 1) * tab_natoms;
  std::vector<float> f(nat), g(nat), t(nat), t0(nat);
  for (int k = 0; k < nat; ++k) {
    f[k] = !radiation.empty() && radiation[0] == 'N' ? AFP[k] : AF0[o + k];
    g[k] = AFPP[k];
    t[k] = OTH[o + k];
    t0[k] = std::exp(-atoms.Atoms[k].Biso * sn);
  }
  single_reflection(mode, atoms, group, f, g, t, t0, HR.data() + static_cast<std::size_t>(n - 1) * tab_nops,
                    HTR.data() + static_cast<std::size_t>(n - 1) * tab_nops, nops, sn, sf2, deriv, fc);
}

void rotated_index_tables(const REFLECTION_LIST_TYPE& reflections, const SPACE_GROUP_TYPE& group, bool parallel) {
  fill_pending_sums(true, true);  // what is pending was computed from the HR and HTR there now
  fill_pending_indices();          // and entries these lists do not reach keep theirs
  const int nref = nref_of(reflections), nops = summed_ops(group);
  if (HR.size() < static_cast<std::size_t>(nops) * nref || HTR.size() < static_cast<std::size_t>(nops) * nref) return;
  Vec3i* hr = HR.data();
  float* htr = HTR.data();
  const REFLECTION_TYPE* rf = reflections.Ref.data();
#pragma omp parallel for schedule(static) if (parallel && static_cast<std::size_t>(nref) * nops >= parallel_work)
  for (int i = 0; i < nref; ++i)
    rotated_indices(rf[i].H, group, nops, hr + static_cast<std::size_t>(i) * nops,
                    htr + static_cast<std::size_t>(i) * nops);
}

bool indices_pending(int nref, int nops) {
  const PendingIndices& pi = pending_indices;
  const std::size_t n = static_cast<std::size_t>(std::max(nops, 0)) * static_cast<std::size_t>(std::max(nref, 0));
  return pi.pending && pi.nref == nref && pi.nops == nops && pi.hr_table == HR.data() && pi.htr_table == HTR.data() &&
         HR.size() == n && HTR.size() == n && pi.h.size() == static_cast<std::size_t>(nref) &&
         pi.ops.size() == static_cast<std::size_t>(nops);
}

void fill_pending_indices() {
  PendingIndices& pi = pending_indices;
  if (!pi.pending) return;
  const bool fits = indices_pending(pi.nref, pi.nops);
  pi.pending = false;
  if (!fits) return;
  const int nref = pi.nref, nops = pi.nops;
  const Vec3i* h = pi.h.data();
  const SYM_OPER_TYPE* ops = pi.ops.data();
  Vec3i* hr = HR.data();
  float* htr = HTR.data();
#pragma omp parallel for schedule(static) if (static_cast<std::size_t>(nref) * nops >= parallel_work)
  for (int i = 0; i < nref; ++i)
    rotated_indices(h[i], ops, nops, hr + static_cast<std::size_t>(i) * nops, htr + static_cast<std::size_t>(i) * nops);
}

void keep_indices(const REFLECTION_LIST_TYPE& reflections, Vec3i* h) {
  const int nref = nref_of(reflections);
  const REFLECTION_TYPE* rf = reflections.Ref.data();
#pragma omp parallel for schedule(static) if (static_cast<std::size_t>(nref) >= parallel_work)
  for (int i = 0; i < nref; ++i) h[i] = rf[i].H;
}

Vec3i* rotated_index_tables_later(const REFLECTION_LIST_TYPE& reflections, const SPACE_GROUP_TYPE& group,
                                  bool copy_now) {
  const int nref = nref_of(reflections), nops = summed_ops(group);
  const std::size_t n = static_cast<std::size_t>(nops) * static_cast<std::size_t>(nref);
  PendingIndices& pi = pending_indices;
  if (HR.size() == n && HTR.size() == n) {
    fill_pending_sums(true, true);  // what is pending was computed from the HR and HTR there now
    pi.pending = false;             // every entry is to be replaced
    try {
      pi.ops.assign(group.SymOp.begin(), group.SymOp.begin() + nops);
      if (pi.h.size() != static_cast<std::size_t>(nref)) {
        brtl::lazy_zero_vector<Vec3i>().swap(pi.h);
        pi.h.resize(static_cast<std::size_t>(nref));
      }
      Vec3i* h = pi.h.data();
      if (copy_now) keep_indices(reflections, h);
      pi.nref = nref;
      pi.nops = nops;
      pi.hr_table = HR.data();
      pi.htr_table = HTR.data();
      pi.pending = true;
      return copy_now ? nullptr : h;
    } catch (const std::bad_alloc&) {
      // no room to keep the indices: the tables are filled now
    }
  }
  rotated_index_tables(reflections, group, true);
  return nullptr;
}

void Calc_Table_HR(const REFLECTION_LIST_TYPE& reflections, const SPACE_GROUP_TYPE& group) {
  rotated_index_tables(reflections, group, false);
}

void Calc_Table_AB(int nref, const ATOM_LIST_TYPE& atoms, const SPACE_GROUP_TYPE& group) {
  drop_pending_sums(false, true);
  std::fill(AJH.begin(), AJH.end(), 0.0f);
  std::fill(BJH.begin(), BJH.end(), 0.0f);
  set_sines_known_zero(group.Centred == 2);
  pending_clear.sums = false;
  fill_pending_indices();
  const int nat = natoms_of(atoms), nops = summed_ops(group);
  nref = std::max(0, nref);
  const std::size_t need = static_cast<std::size_t>(nat) * nref;
  if (AJH.size() < need || BJH.size() < need || HR.size() < static_cast<std::size_t>(nops) * nref ||
      HTR.size() < static_cast<std::size_t>(nops) * nref)
    return;
  const AtomArrays aa(atoms, all_atoms(nat));
  for (int i = 0; i < nref; ++i) {
    const std::size_t o = static_cast<std::size_t>(i) * nat, p = static_cast<std::size_t>(i) * nops;
    sums_column(aa, nat, HR.data() + p, HTR.data() + p, nops, group.Centred != 2, AJH.data() + o, BJH.data() + o);
  }
}

void Calc_Species_Structure_Factors(const Vec3f& h, float sn, const ATOM_LIST_TYPE& atoms,
                                    const SPACE_GROUP_TYPE& group, const SCATTERING_SPECIES_TYPE& species,
                                    std::complex<float>& fn, std::complex<float>& fx, std::complex<float>& fe) {
  fn = fx = fe = {};
  const int nat = natoms_of(atoms), nops = summed_ops(group);
  const bool co = group.Centred == 2;
  for (int k = 0; k < nat; ++k) {
    const ATOM_TYPE& a = atoms.Atoms[k];
    const int n = Species_Index(a);
    if (n < 1 || n > species.Num_Species || n > static_cast<int>(species.Xcoef.size())) continue;
    float c = 0.0f, s = 0.0f;
    for (int r = 0; r < nops; ++r) {
      const auto& op = group.SymOp[r];
      float hh[3];
      for (int q = 0; q < 3; ++q)
        hh[q] = h[0] * static_cast<float>(op.Rot[0][q]) + h[1] * static_cast<float>(op.Rot[1][q]) +
                h[2] * static_cast<float>(op.Rot[2][q]);
      const float tr = is_aniso(a) ? aniso_factor(a.Aniso, hh[0], hh[1], hh[2]) : 1.0f;
      const float phi = phase_of(a.Coords[0] * hh[0] + a.Coords[1] * hh[1] + a.Coords[2] * hh[2] +
                                 (h[0] * op.Tr[0] + h[1] * op.Tr[1] + h[2] * op.Tr[2]));
      c += tr * std::cos(phi);
      if (!co) s += tr * std::sin(phi);
    }
    const float t = a.Occ * std::exp(-a.Biso * sn);
    const auto& xc = species.Xcoef[n - 1];
    const float f0 = Calc_Form_Factor(std::sqrt(std::max(sn, 0.0f)), xc.A, xc.B, xc.C);
    const std::complex<float> cs(c, s);
    fn += std::complex<float>(species.B_Real[n - 1], species.B_Imag[n - 1]) * t * cs;
    fx += std::complex<float>(f0 + species.Fprime[n - 1], species.Fsecond[n - 1]) * t * cs;
    fe += (static_cast<float>(xc.Atomic_Number) - f0) * t * cs;
  }
  const float m = multiplicity_factor(group);
  fn *= m;
  fx *= m;
  fe *= m;
}

}  // namespace BRTL_Structure_Factors
