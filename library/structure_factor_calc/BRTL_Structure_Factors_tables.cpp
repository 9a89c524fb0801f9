// Scattering tables of the reflection-list and single-reflection roads:
// Fermi lengths, X-ray and electron form factors, set-up by radiation.
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "BRTL_String_Utilities_case.h"
#include "BRTL_Structure_Factors.h"
#include "brtl_format.h"
#include "brtl_threads.h"
#include "brtl_wide.h"

#if BRTL_WIDE
#include <immintrin.h>
#endif

namespace BRTL_Structure_Factors {

namespace SCT = BRTL_Scattering_Chemical_Tables;
using BRTL_String_Utilities::l_case;
using BRTL_String_Utilities::u_case;

void init_err_sfac() { brtl::clear_error(err_sfac, err_sfac_mess); }

std::string radiation_mode(std::optional<std::string_view> mode) {
  std::string m = mode ? std::string(mode->substr(0, std::min<std::size_t>(3, mode->size()))) : std::string("XRA");
  m.resize(3, ' ');
  m = u_case(m);
  return m;
}

namespace {

int natoms_of(const ATOM_LIST_TYPE& atoms) {
  return std::clamp(atoms.Atom_Count, 0, static_cast<int>(atoms.Atoms.size()));
}
int nref_of(const REFLECTION_LIST_TYPE& r) { return std::clamp(r.NRef, 0, static_cast<int>(r.Ref.size())); }

std::string pad4(std::string_view s) {
  std::string t(s.substr(0, std::min<std::size_t>(4, s.size())));
  t.resize(4, ' ');
  return t;
}

// Step A: X-ray record index (1-based, 0 = none) of every atom, and the
// species list (record indices in order of first appearance, with their
// representative atom).
struct SpeciesIds {
  std::vector<int> rec;   // per atom
  std::vector<int> srec;  // per species
  std::vector<int> rep;   // representative atom of each species
};

SpeciesIds identify_species(const ATOM_LIST_TYPE& atoms) {
  SCT::Set_Xray_Form_Table();
  const int nat = natoms_of(atoms);
  SpeciesIds ids;
  ids.rec.assign(nat, 0);
  for (int k = 0; k < nat; ++k) {
    std::string key = l_case(atoms.Atoms[k].Scat_Symbol.view());
    for (int r = 0; r < static_cast<int>(SCT::Xray_Form_Table.size()); ++r) {
      if (SCT::Xray_Form_Table[r].Species.view() == key) { ids.rec[k] = r + 1; break; }
    }
    if (ids.rec[k] != 0 && std::find(ids.srec.begin(), ids.srec.end(), ids.rec[k]) == ids.srec.end()) {
      ids.srec.push_back(ids.rec[k]);
      ids.rep.push_back(k);
    }
  }
  return ids;
}

// Column (0-based) of the anomalous-dispersion table nearest to lambda.
int anomalous_column(float lambda) {
  int c = 0;
  float dmin = std::abs(lambda - SCT::Xray_Tube_Table[0].Lambda_Ka1);
  for (int m = 1; m < 5; ++m) {
    float d = std::abs(lambda - SCT::Xray_Tube_Table[m].Lambda_Ka1);
    if (d < dmin) { dmin = d; c = m; }
  }
  return c;
}

// Step B: anomalous terms of every atom for lambda.
void anomalous_terms(const ATOM_LIST_TYPE& atoms, float lambda) {
  SCT::Set_Anomalous_Scattering_Table();
  const int c = anomalous_column(lambda);
  const int nat = natoms_of(atoms);
  for (int k = 0; k < nat; ++k) {
    std::string sym = l_case(atoms.Atoms[k].Chem_Symbol.trimmed());
    for (const auto& r : SCT::Anomalous_Scattering_Table) {
      if (r.Symbol.trimmed() == sym) {
        if (k < static_cast<int>(AFP.size())) AFP[k] = r.F_Prime[c];
        if (k < static_cast<int>(AFPP.size())) AFPP[k] = r.F_Double_Prime[c];
        break;
      }
    }
  }
  SCT::Remove_Anomalous_Scattering_Table();
}

// Step C.
bool missing_species(const ATOM_LIST_TYPE& atoms, const SpeciesIds& ids) {
  for (std::size_t k = 0; k < ids.rec.size(); ++k) {
    if (ids.rec[k] == 0) {
      brtl::set_error(err_sfac, err_sfac_mess,
                      "The Species " + l_case(atoms.Atoms[k].Scat_Symbol.view()) + " was not found");
      return true;
    }
  }
  return false;
}

void xray_title(int lun) {
  brtl::fmt::write(lun, "(/,a,/,a,/)",
                   {"  INFORMATION FROM TABULATED X-RAY SCATTERING FACTORS", "  " + std::string(51, '=')});
}
void electron_title(int lun) {
  brtl::fmt::write(lun, "(/,a,/,a,/)",
                   {"  INFORMATION FROM TABULATED X-RAY SCATTERING FACTORS (For Electron Diffraction)",
                    "  " + std::string(78, '=')});
}
void missed_lambda(int lun) {
  brtl::fmt::write(lun, "(a)", {"  Missed lambda, anomalous dipersion corrections not applied   "});
  brtl::fmt::write(lun, "(a)", {"  The default wavelength is that of Cu-Kalpha1 spectral line  "});
}

void coefficient_block(int lun, const ATOM_LIST_TYPE& atoms, const SpeciesIds& ids, bool electron) {
  if (electron)
    brtl::fmt::write(lun, "(/,a,/)",
                     {"   ATOMIC SCATTERING FACTOR COEFFICIENTS: {A(i),B(i),I=1,4},C  and Atomic Number "});
  else
    brtl::fmt::write(lun, "(/,a,/)", {"   ATOMIC SCATTERING FACTOR COEFFICIENTS: {A(i),B(i),I=1,4},C  Dfp  Dfpp "});
  brtl::fmt::write(lun, "(a,i3)", {"   Number of chemically different species: ", static_cast<int>(ids.srec.size())});
  if (electron)
    brtl::fmt::write(lun, "(/,a)",
                     {"   Atom     a1       b1       a2       b2       a3       b3       a4       b4        c       Z"});
  else
    brtl::fmt::write(
        lun, "(/,a)",
        {"   Atom     a1       b1       a2       b2       a3       b3       a4       b4        c      Dfp     Dfpp"});
  for (std::size_t j = 0; j < ids.srec.size(); ++j) {
    const auto& r = SCT::Xray_Form_Table[ids.srec[j] - 1];
    const int k = ids.rep[j];
    std::vector<brtl::fmt::Arg> args{atoms.Atoms[k].Chem_Symbol.view()};
    for (int q = 0; q < 4; ++q) {
      args.emplace_back(r.A[q]);
      args.emplace_back(r.B[q]);
    }
    args.emplace_back(r.C);
    if (electron) {
      args.emplace_back(static_cast<int>(r.Atomic_Number));
      brtl::fmt::write(lun, "(5x,a,9f9.5,i7)", args);
    } else {
      args.emplace_back(k < static_cast<int>(AFP.size()) ? AFP[k] : 0.0f);
      args.emplace_back(k < static_cast<int>(AFPP.size()) ? AFPP[k] : 0.0f);
      brtl::fmt::write(lun, "(5x,a,11f9.5)", args);
    }
  }
  brtl::fmt::write(lun, "(/,/)");
}

void fill_pending_form();

// AF0 of every atom and reflection when the species are known and the tables
// are large enough: the X-ray form factor, which depends on the species only,
// evaluated once per species and reflection, plus the atom's f', for
// electrons passed on through the Mott-Bethe formula.  The entries are
// multiplied by f1, then by f2, where these are not 1 (the centring and
// lattice factors of a set-up), as a pass over the table after the filling
// would.  With later set, a table of exactly the shape of these lists is left
// to be filled where it is first read (PendingForm); the columns are the same
// either way.  Where kept_h is not null, the same pass over the
// reflections copies their indices there (the set-up's kept indices,
// rotated_index_tables_later), and kept_h is then set to null.
void fill_af0(const REFLECTION_LIST_TYPE& reflections, const ATOM_LIST_TYPE& atoms, const SpeciesIds& ids,
              bool electron, float f1, float f2, bool later, Vec3i*& kept_h) {
  PendingForm& pf = pending_form;
  // A table left to be filled by an earlier set-up gets its values first, as
  // though it had been filled then (a table left to be cleared is cleared
  // below only where the filling does not write it whole).
  fill_pending_form();
  const int nat = natoms_of(atoms);
  const int nref = nref_of(reflections);
  if (missing_species(atoms, ids) || AF0.size() < static_cast<std::size_t>(nat) * nref ||
      AFP.size() < static_cast<std::size_t>(nat)) {
    settle_tables(true, false, false);
    return;
  }
  pf.electron = electron;
  pf.f1 = f1;
  pf.f2 = f2;
  pf.nat = nat;
  pf.nref = nref;
  pf.records.clear();
  for (int r : ids.srec) pf.records.push_back(SCT::Xray_Form_Table[r - 1]);
  pf.spec.resize(nat);
  for (int k = 0; k < nat; ++k)
    pf.spec[k] = static_cast<int>(std::find(ids.srec.begin(), ids.srec.end(), ids.rec[k]) - ids.srec.begin());
  pf.afp.assign(AFP.begin(), AFP.begin() + nat);
  pf.stl.resize(nref);
  float* stl = pf.stl.data();
  const REFLECTION_TYPE* rf = reflections.Ref.data();
  Vec3i* h = kept_h;
  // The copy goes in chunks, each thread's own share first: the pass of
  // Structure_Factors then reads its own share's lines from its cache, and
  // a thread that starts late (the team's first region is often this one)
  // leaves its chunks to the others.
  brtl::share_first_chunks chunks(nref, 1024, std::max(1, omp_get_max_threads()));
  brtl::region_end done;
#pragma omp parallel if (static_cast<std::size_t>(nref) >= parallel_work)
  {
    int b = 0, e = 0;
    while (chunks.next(omp_get_thread_num(), b, e))
      for (int i = b; i < e; ++i) {
        stl[i] = rf[i].Stl;
        if (h) h[i] = rf[i].H;
      }
    done.arrive();
  }
  kept_h = nullptr;
  // Every entry of a table of exactly this shape is written by the filling.
  const bool whole = AF0.size() == static_cast<std::size_t>(nat) * nref;
  if (whole) pending_clear.af0 = false;
  pf.pending = true;
  pf.table = AF0.data();
  pf.size = AF0.size();
  if (!(later && whole)) settle_tables(true, false, false);
}

}  // namespace

bool form_factors_pending(std::size_t nat, std::size_t nref) {
  const PendingForm& pf = pending_form;
  return pf.pending && pf.table == AF0.data() && pf.size == AF0.size() && AF0.size() == nat * nref &&
         static_cast<std::size_t>(pf.nat) == nat && static_cast<std::size_t>(pf.nref) == nref;
}

namespace {

// The atom loop of a form-factor column: the species' values gathered for
// each atom, which the wide road does eight atoms at a time (the wider one
// sixteen).  Its operations are single additions, products and quotients,
// which every road rounds alike, so the columns are the same on each.
template <bool electron>
inline void species_to_atoms(int nat, const float* __restrict fs, const int* __restrict spec,
                             const float* __restrict afp, const XRAY_FORM_TYPE* rec, float s2, float f1, float f2,
                             float* __restrict col) {
  // A product with a factor 1 leaves the value as it is.
  if constexpr (electron) {
    for (int k = 0; k < nat; ++k) {
      const auto& r = rec[spec[k]];
      col[k] = mott_bethe(static_cast<float>(r.Atomic_Number), fs[spec[k]] + afp[k], r.A, r.B, s2) * f1 * f2;
    }
  } else {
    for (int k = 0; k < nat; ++k) col[k] = (fs[spec[k]] + afp[k]) * f1 * f2;
  }
}

template <bool electron>
void species_to_atoms_portable(int nat, const float* fs, const int* spec, const float* afp, const XRAY_FORM_TYPE* rec,
                               float s2, float f1, float f2, float* col) {
  species_to_atoms<electron>(nat, fs, spec, afp, rec, s2, f1, f2, col);
}
template <bool electron>
BRTL_WIDE_TARGET __attribute__((flatten)) void species_to_atoms_wide(int nat, const float* fs, const int* spec,
                                                                     const float* afp, const XRAY_FORM_TYPE* rec,
                                                                     float s2, float f1, float f2, float* col) {
  species_to_atoms<electron>(nat, fs, spec, afp, rec, s2, f1, f2, col);
}
template <bool electron>
BRTL_WIDER_TARGET __attribute__((flatten)) void species_to_atoms_wider(int nat, const float* fs, const int* spec,
                                                                       const float* afp, const XRAY_FORM_TYPE* rec,
                                                                       float s2, float f1, float f2, float* col) {
  species_to_atoms<electron>(nat, fs, spec, afp, rec, s2, f1, f2, col);
}
#if BRTL_WIDE
// The X-ray loop for at most sixteen species: their values in one vector,
// picked for sixteen atoms at a time by one permutation (the operations on
// each atom are those of species_to_atoms).
BRTL_WIDER_TARGET void species_to_atoms_16(int nat, int nsp, const float* fs, const int* spec, const float* afp,
                                           float f1, float f2, float* col) {
  const __m512 values = _mm512_maskz_loadu_ps(static_cast<__mmask16>((1u << nsp) - 1u), fs);
  const __m512 v1 = _mm512_set1_ps(f1), v2 = _mm512_set1_ps(f2);
  for (int k0 = 0; k0 < nat; k0 += 16) {
    const int m = std::min(16, nat - k0);
    const __mmask16 lanes = static_cast<__mmask16>(m == 16 ? 0xFFFFu : (1u << m) - 1u);
    const __m512 f = _mm512_maskz_permutexvar_ps(lanes, _mm512_maskz_loadu_epi32(lanes, spec + k0), values);
    const __m512 v = _mm512_mul_ps(_mm512_mul_ps(_mm512_add_ps(f, _mm512_maskz_loadu_ps(lanes, afp + k0)), v1), v2);
    _mm512_mask_storeu_ps(col + k0, lanes, v);
  }
}

// The X-ray loop on the wide road, eight atoms at a time: the values of at
// most eight species in one vector, picked by one permutation, those of
// more species gathered (the operations on each atom are those of
// species_to_atoms).
BRTL_WIDE_TARGET void species_to_atoms_8(int nat, int nsp, const float* fs, const int* spec, const float* afp,
                                         float f1, float f2, float* col) {
  const __m256i lane_index = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256 values = _mm256_maskload_ps(fs, _mm256_cmpgt_epi32(_mm256_set1_epi32(std::min(nsp, 8)), lane_index));
  const __m256 v1 = _mm256_set1_ps(f1), v2 = _mm256_set1_ps(f2);
  for (int k0 = 0; k0 < nat; k0 += 8) {
    const int m = std::min(8, nat - k0);
    const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(m), lane_index);
    const __m256i idx = m == 8 ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(spec + k0))
                               : _mm256_maskload_epi32(spec + k0, lanes);
    const __m256 a = m == 8 ? _mm256_loadu_ps(afp + k0) : _mm256_maskload_ps(afp + k0, lanes);
    const __m256 f = nsp <= 8 ? _mm256_permutevar8x32_ps(values, idx) : _mm256_i32gather_ps(fs, idx, 4);
    const __m256 v = _mm256_mul_ps(_mm256_mul_ps(_mm256_add_ps(f, a), v1), v2);
    if (m == 8)
      _mm256_storeu_ps(col + k0, v);
    else
      _mm256_maskstore_ps(col + k0, lanes, v);
  }
}
#endif

// The column of one reflection from the form factors fs of its species.
void species_column(const float* fs, float s2, float* col) {
  const PendingForm& pf = pending_form;
  const int nsp = static_cast<int>(pf.records.size());
  const XRAY_FORM_TYPE* rec = pf.records.data();
  const int nat = pf.nat;
  const int* spec = pf.spec.data();
  const float* afp = pf.afp.data();
  if (pf.electron) {
    if (brtl::wider_road())
      species_to_atoms_wider<true>(nat, fs, spec, afp, rec, s2, pf.f1, pf.f2, col);
    else if (brtl::wide_road())
      species_to_atoms_wide<true>(nat, fs, spec, afp, rec, s2, pf.f1, pf.f2, col);
    else
      species_to_atoms_portable<true>(nat, fs, spec, afp, rec, s2, pf.f1, pf.f2, col);
  } else if (brtl::wider_road()) {
#if BRTL_WIDE
    if (nsp <= 16) {
      species_to_atoms_16(nat, nsp, fs, spec, afp, pf.f1, pf.f2, col);
      return;
    }
#endif
    species_to_atoms_wider<false>(nat, fs, spec, afp, rec, s2, pf.f1, pf.f2, col);
  } else if (brtl::wide_road()) {
#if BRTL_WIDE
    species_to_atoms_8(nat, nsp, fs, spec, afp, pf.f1, pf.f2, col);
#else
    species_to_atoms_wide<false>(nat, fs, spec, afp, rec, s2, pf.f1, pf.f2, col);
#endif
  } else {
    species_to_atoms_portable<false>(nat, fs, spec, afp, rec, s2, pf.f1, pf.f2, col);
  }
}

}  // namespace

void form_factor_columns(int i0, int nr, float* fs, float* col) {
  const PendingForm& pf = pending_form;
  const int nsp = static_cast<int>(pf.records.size());
  const XRAY_FORM_TYPE* rec = pf.records.data();
  // The form factor of each species at each of the nr reflections, their
  // 4 nsp nr exponentials at once.
  float* arg = fs + nsp * nr;
  float* e = arg + 4 * nsp * nr;
  for (int r = 0; r < nr; ++r) {
    const float s = pf.stl[i0 + r];
    const float s2 = s * s;
    float* ar = arg + 4 * nsp * r;
    for (int j = 0; j < nsp; ++j)
      for (int m = 0; m < 4; ++m) ar[4 * j + m] = -rec[j].B[m] * s2;
  }
  exp_many(4 * nsp * nr, arg, e);
  for (int r = 0; r < nr; ++r)
    for (int j = 0; j < nsp; ++j) {
      const XRAY_FORM_TYPE& x = rec[j];
      const float* ej = e + 4 * (nsp * r + j);
      fs[nsp * r + j] = x.A[0] * ej[0] + x.A[1] * ej[1] + x.A[2] * ej[2] + x.A[3] * ej[3] + x.C;
    }
  for (int r = 0; r < nr; ++r) {
    const float s = pf.stl[i0 + r];
    species_column(fs + nsp * r, s * s, col + static_cast<std::size_t>(r) * pf.nat);
  }
}

namespace {

// Fills AF0 from the kept form factors, in a parallel loop over the
// reflections when the table is large enough.
void fill_pending_form() {
  PendingForm& pf = pending_form;
  if (!pf.pending) return;
  pf.pending = false;
  if (pf.table != AF0.data() || pf.size != AF0.size() ||
      AF0.size() < static_cast<std::size_t>(pf.nat) * static_cast<std::size_t>(pf.nref))
    return;
  const int nat = pf.nat, nref = pf.nref;
  float* af0 = AF0.data();
#pragma omp parallel if (static_cast<std::size_t>(nref) * nat >= parallel_work)
  {
    std::vector<float> fs(form_factor_room(1));
#pragma omp for schedule(static)
    for (int i = 0; i < nref; ++i) form_factor_columns(i, 1, fs.data(), af0 + static_cast<std::size_t>(i) * nat);
  }
}

}  // namespace

int summed_ops(const SPACE_GROUP_TYPE& group) {
  const int size = static_cast<int>(group.SymOp.size());
  const int n = std::clamp(group.Num_Ops, 0, size);
  if (group.Centred == 0 && 2 * n <= size && 2 * n <= group.Multiplicity) return 2 * n;
  return n;
}

namespace {
// A list of fixed operators holds the inversion partners and the centred
// copies itself.
bool holds_every_operator(const SPACE_GROUP_TYPE& g) { return g.Num_Ops > 0 && g.Multiplicity == g.Num_Ops; }
}  // namespace

float centre_factor(const SPACE_GROUP_TYPE& group) {
  return group.Centred == 2 && !holds_every_operator(group) ? 2.0f : 1.0f;
}

float lattice_factor(const SPACE_GROUP_TYPE& group) {
  return group.Num_Lattice > 1 && !holds_every_operator(group) ? static_cast<float>(group.Num_Lattice) : 1.0f;
}

// Electron form factor (Mott-Bethe) of the X-ray coefficients; at s = 0 its
// limit 0.023934 * sum(a_j b_j).
float mott_bethe(float z, float fx, const std::array<float, 4>& a, const std::array<float, 4>& b, float s2) {
  if (s2 <= 0.0f) return 0.023934f * (a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]);
  return 0.023934f * (z - fx) / s2;
}

// ---------------------------------------------------------------- Fermi

void Set_Write_Fermi_Lengths(const ATOM_LIST_TYPE& atoms, std::optional<int> lun) {
  brtl::clear_error(err_sfac, err_sfac_mess);
  SCT::Set_Chemical_Table();
  const int nat = natoms_of(atoms);
  std::vector<std::pair<std::string, float>> species;
  for (int i = 0; i < nat; ++i) {
    std::string symbol = pad4(u_case(atoms.Atoms[i].Chem_Symbol.view()));
    float b = 0.0f;
    SCT::Get_Neutron_Scattering_Length(symbol, b);
    if (std::abs(b) < 1.0e-4f) {
      brtl::set_error(err_sfac, err_sfac_mess, "The Fermi Length of Species " + symbol + " was not found");
      return;
    }
    if (i < static_cast<int>(AFP.size())) AFP[i] = b;
    if (std::none_of(species.begin(), species.end(), [&](const auto& p) { return p.first == symbol; }))
      species.emplace_back(symbol, b);
  }
  if (lun) {
    brtl::fmt::write(*lun, "(/,a,/,a,/)",
                     {"  INFORMATION FROM TABULATED NEUTRON SCATTERING FACTORS", "  " + std::string(51, '=')});
    brtl::fmt::write(*lun, "(a)", {"  FERMI LENGTHS "});
    brtl::fmt::write(*lun, "(a,i3)", {"   Number of chemically different species: ", static_cast<int>(species.size())});
    brtl::fmt::write(*lun, "(/,a)", {"   Atom     Fermi Length [10^(-12) cm]"});
    for (const auto& [s, b] : species) brtl::fmt::write(*lun, "(5x,a,f15.6)", {s, b});
    brtl::fmt::write(*lun, "(/,/)");
  }
  SCT::Remove_Chemical_Table();
}

void Set_Fermi_Lengths(const ATOM_LIST_TYPE& atoms) { Set_Write_Fermi_Lengths(atoms, std::nullopt); }

// ------------------------------------------------------------ X-ray AF0

namespace {

// The two form-factor tables, their entries multiplied by f1, then f2.
void af0_xray(const REFLECTION_LIST_TYPE& reflections, const ATOM_LIST_TYPE& atoms, std::optional<float> lambda,
              std::optional<int> lun, float f1, float f2, bool later, Vec3i*& kept_h) {
  brtl::clear_error(err_sfac, err_sfac_mess);
  SpeciesIds ids = identify_species(atoms);
  if (lun) xray_title(*lun);
  if (lambda)
    anomalous_terms(atoms, *lambda);
  else if (lun)
    missed_lambda(*lun);
  fill_af0(reflections, atoms, ids, false, f1, f2, later, kept_h);
  if (lun) coefficient_block(*lun, atoms, ids, false);
  SCT::Remove_Xray_Form_Table();
}

void af0_electrons(const REFLECTION_LIST_TYPE& reflections, const ATOM_LIST_TYPE& atoms, std::optional<int> lun,
                   float f1, float f2, bool later, Vec3i*& kept_h) {
  brtl::clear_error(err_sfac, err_sfac_mess);
  SpeciesIds ids = identify_species(atoms);
  if (lun) electron_title(*lun);
  fill_af0(reflections, atoms, ids, true, f1, f2, later, kept_h);
  if (lun) coefficient_block(*lun, atoms, ids, true);
  SCT::Remove_Xray_Form_Table();
}

}  // namespace

void CREATE_TABLE_AF0_XRAY(const REFLECTION_LIST_TYPE& reflections, const ATOM_LIST_TYPE& atoms,
                           std::optional<float> lambda, std::optional<int> lun) {
  Vec3i* none = nullptr;
  af0_xray(reflections, atoms, lambda, lun, 1.0f, 1.0f, false, none);
}

void CREATE_TABLE_AF0_ELECTRONS(const REFLECTION_LIST_TYPE& reflections, const ATOM_LIST_TYPE& atoms,
                                std::optional<int> lun) {
  Vec3i* none = nullptr;
  af0_electrons(reflections, atoms, lun, 1.0f, 1.0f, false, none);
}

void Create_Table_Coeff_Xray(const ATOM_LIST_TYPE& atoms, std::optional<float> lambda, bool electron,
                             std::optional<int> lun) {
  brtl::clear_error(err_sfac, err_sfac_mess);
  const int nat = natoms_of(atoms);
  ISPEC.assign(nat, 0);
  SpeciesIds ids = identify_species(atoms);
  if (missing_species(atoms, ids)) return;
  for (int k = 0; k < nat; ++k)
    ISPEC[k] = static_cast<int>(std::find(ids.srec.begin(), ids.srec.end(), ids.rec[k]) - ids.srec.begin()) + 1;
  NSPEC = static_cast<int>(ids.srec.size());
  ASPEC.assign(NSPEC, {});
  BSPEC.assign(NSPEC, {});
  CSPEC.assign(NSPEC, 0.0f);
  ZSPEC.assign(NSPEC, 0.0f);
  for (int j = 0; j < NSPEC; ++j) {
    const auto& r = SCT::Xray_Form_Table[ids.srec[j] - 1];
    ASPEC[j] = r.A;
    BSPEC[j] = r.B;
    CSPEC[j] = r.C;
    ZSPEC[j] = static_cast<float>(r.Atomic_Number);
  }
  if (lun) {
    if (electron) {
      electron_title(*lun);
      coefficient_block(*lun, atoms, ids, true);
    } else {
      xray_title(*lun);
      if (lambda)
        anomalous_terms(atoms, *lambda);
      else
        missed_lambda(*lun);
      coefficient_block(*lun, atoms, ids, false);
    }
  } else if (lambda && !electron) {
    anomalous_terms(atoms, *lambda);
  }
  SCT::Remove_Xray_Form_Table();
}

// ------------------------------------------------------------ set-up

void Set_Radiation_Tables(const REFLECTION_LIST_TYPE& reflections, const ATOM_LIST_TYPE& atoms,
                          const SPACE_GROUP_TYPE& group, std::optional<std::string_view> mode,
                          std::optional<float> lambda, std::optional<int> lun) {
  const std::string m = radiation_mode(mode);
  // The kept indices are copied in the form factors' pass over the
  // reflections, or below where there is none.
  Vec3i* kept_h = rotated_index_tables_later(reflections, group, false);
  auto scale = [](std::vector<float>& v, float f) {
    float* x = v.data();
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(v.size());
#pragma omp parallel for schedule(static) if (v.size() >= parallel_work)
    for (std::ptrdiff_t q = 0; q < n; ++q) x[q] *= f;
  };
  const float cf = centre_factor(group), lf = lattice_factor(group);
  // AF0 takes the centring and lattice factors as it is filled; a table the
  // filling left as it was (a species missing) is all zeros.
  if (m == "XRA") {
    af0_xray(reflections, atoms, lambda, lun, cf, lf, true, kept_h);
    if (cf != 1.0f) scale(AFPP, cf);
    if (lf != 1.0f) scale(AFPP, lf);
  } else if (m == "ELE") {
    af0_electrons(reflections, atoms, lun, cf, lf, true, kept_h);
    std::fill(AFPP.begin(), AFPP.end(), 0.0f);
  } else if (m == "NUC" || m == "NEU") {
    if (lun)
      Set_Write_Fermi_Lengths(atoms, lun);
    else
      Set_Fermi_Lengths(atoms);
    if (cf != 1.0f) scale(AFP, cf);
    if (lf != 1.0f) scale(AFP, lf);
  }
  if (kept_h) keep_indices(reflections, kept_h);
}

namespace detail {
// Mode with which the reflection-list tables were last set up (blank: none
// valid, e.g. after the single-reflection set-up replaced AFP and AFPP).
std::string list_mode;
}  // namespace detail

bool list_tables_match(const REFLECTION_LIST_TYPE& reflections, const ATOM_LIST_TYPE& atoms,
                       const SPACE_GROUP_TYPE& group, std::string_view mode) {
  const std::size_t nat = natoms_of(atoms), nref = nref_of(reflections);
  const std::size_t nops = summed_ops(group);
  return !detail::list_mode.empty() && detail::list_mode == mode && tab_natoms == static_cast<int>(nat) &&
         tab_nref == static_cast<int>(nref) && tab_nops == static_cast<int>(nops) && AF0.size() == nat * nref &&
         AFP.size() == nat && AFPP.size() == nat && HR.size() == nops * nref && HTR.size() == nops * nref &&
         OTH.size() == nat * nref && AJH.size() == nat * nref && BJH.size() == nat * nref;
}

void settle_tables(bool af0, bool oth, bool sums) {
  auto clear = [](ListTable& v) {
    float* x = v.data();
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(v.size());
#pragma omp parallel for schedule(static) if (v.size() >= parallel_work)
    for (std::ptrdiff_t q = 0; q < n; ++q) x[q] = 0.0f;
  };
  PendingClear& pc = pending_clear;
  if (sums) fill_pending_indices();
  if (af0 && pc.af0) { clear(AF0); pc.af0 = false; }
  if (af0) fill_pending_form();
  if (oth && pc.oth) { clear(OTH); pc.oth = false; }
  if (sums && pc.sums) {
    clear(AJH);
    if (!sines_known_zero()) clear(BJH);
    set_sines_known_zero(true);
    pc.sums = false;
  }
  fill_pending_sums(oth, sums);
}

void Init_Form_Factor_Tables(const REFLECTION_LIST_TYPE& reflections, const ATOM_LIST_TYPE& atoms,
                             const SPACE_GROUP_TYPE& group, std::optional<std::string_view> mode,
                             std::optional<float> lambda, std::optional<int> lun) {
  brtl::clear_error(err_sfac, err_sfac_mess);
  detail::list_mode.clear();
  pending_form.pending = false;     // AF0 is cleared or filled anew below,
  pending_indices.pending = false;  // HR and HTR likewise
  drop_pending_sums(true, true);     // and OTH, AJH and BJH cleared
  const std::size_t nat = natoms_of(atoms), nref = nref_of(reflections);
  const std::size_t nops = summed_ops(group);
  // pending: where the table is left to be cleared (PendingClear) when its
  // storage is kept.
  struct Tab {
    std::vector<float>* v;  // the small tables
    ListTable* big;         // or one of nat x nref entries
    std::size_t n;
    const char* mess;
    bool* pending;
  };
  PendingClear& pc = pending_clear;
  // HR and HTR of the same size are written whole by the set-up below, or
  // left to be (rotated_index_tables_later), and need no clearing unless it
  // is not reached.
  bool stale_hr = false, stale_htr = false;
  const Tab tabs[] = {{nullptr, &AF0, nat * nref, "Error on memory for AF0", &pc.af0},
                      {&AFP, nullptr, nat, "Error on memory for AFP", nullptr},
                      {&AFPP, nullptr, nat, "Error on memory for AFPP", nullptr},
                      {nullptr, nullptr, nops * nref, "Error on memory for HR", nullptr},
                      {nullptr, &HTR, nops * nref, "Error on memory for HTR", &stale_htr},
                      {nullptr, &OTH, nat * nref, "Error on memory for OTH", &pc.oth},
                      {nullptr, &AJH, nat * nref, "Error in Memory for Aj(h)", &pc.sums},
                      {nullptr, &BJH, nat * nref, "Error in Memory for Bj(h)", &pc.sums}};
  for (const Tab& t : tabs) {
    try {
      // A table of the same size keeps its storage and is cleared (or left
      // to be cleared); any other is released and allocated anew.
      if (t.big) {
        // New storage reads as zeros without being written (and has large
        // pages where the system gives them), so that the threads of the
        // pass that fills it touch its pages first.
        if (t.big->size() != t.n) {
          if (t.pending) *t.pending = false;
          ListTable().swap(*t.big);
          t.big->resize(t.n);
          if (t.big == &BJH) set_sines_known_zero(true);
        } else {
          *t.pending = true;
        }
      } else if (t.v) {
        if (t.v->size() != t.n) {
          if (t.pending) *t.pending = false;
          std::vector<float>().swap(*t.v);
          t.v->assign(t.n, 0.0f);
        } else if (t.pending) {
          *t.pending = true;
        } else {
          float* x = t.v->data();
          const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(t.n);
#pragma omp parallel for schedule(static) if (t.n >= parallel_work)
          for (std::ptrdiff_t q = 0; q < n; ++q) x[q] = 0.0f;
        }
      } else if (HR.size() != t.n) {
        brtl::lazy_zero_vector<Vec3i>().swap(HR);
        HR.resize(t.n);
      } else {
        stale_hr = true;
      }
    } catch (const std::bad_alloc&) {
      brtl::set_error(err_sfac, err_sfac_mess, t.mess);
      if (stale_hr) std::fill(HR.begin(), HR.end(), Vec3i{});
      if (stale_htr) std::fill(HTR.begin(), HTR.end(), 0.0f);
      return;
    }
  }
  tab_natoms = static_cast<int>(nat);
  tab_nref = static_cast<int>(nref);
  tab_nops = static_cast<int>(nops);
  Set_Radiation_Tables(reflections, atoms, group, mode, lambda, lun);
  if (!err_sfac) {
    SF_Tables_Ready = true;
    detail::list_mode = radiation_mode(mode);
    if (detail::list_mode == "NEU") detail::list_mode = "NUC";
  }
}

void INIT_CALC_STRFACTORS(const REFLECTION_LIST_TYPE& reflections, const ATOM_LIST_TYPE& atoms,
                          const SPACE_GROUP_TYPE& group, std::optional<std::string_view> mode,
                          std::optional<float> lambda, std::optional<int> lun) {
  Init_Form_Factor_Tables(reflections, atoms, group, mode, lambda, lun);
  if (err_sfac) return;
  Calc_Table_OTH(reflections, atoms);
}

void Init_Scattering_Factor_Tables(const ATOM_LIST_TYPE& atoms, std::optional<std::string_view> mode,
                                   std::optional<float> lambda, std::optional<int> lun) {
  std::string m = radiation_mode(mode);
  brtl::clear_error(err_sfac, err_sfac_mess);
  detail::list_mode.clear();  // AFP and AFPP now hold unscaled per-atom values
  const int nat = natoms_of(atoms);
  try {
    std::vector<float>().swap(AFP);
    AFP.assign(nat, 0.0f);
  } catch (const std::bad_alloc&) {
    brtl::set_error(err_sfac, err_sfac_mess, "Error on memory for AFP");
    return;
  }
  try {
    std::vector<float>().swap(AFPP);
    AFPP.assign(nat, 0.0f);
  } catch (const std::bad_alloc&) {
    brtl::set_error(err_sfac, err_sfac_mess, "Error on memory for AFPP");
    return;
  }
  if (m == "XRA") {
    Create_Table_Coeff_Xray(atoms, lambda, false, lun);
  } else if (m == "ELE") {
    Create_Table_Coeff_Xray(atoms, std::nullopt, false, lun);
  } else if (m == "NUC" || m == "NEU") {
    if (lun)
      Set_Write_Fermi_Lengths(atoms, lun);
    else
      Set_Fermi_Lengths(atoms);
  }
  if (!err_sfac) SF_Tables_Ready = true;
}

}  // namespace BRTL_Structure_Factors
