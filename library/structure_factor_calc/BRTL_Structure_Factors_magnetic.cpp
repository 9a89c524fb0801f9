// Scattering species, additional scattering factors and magnetic structure
// factors.
#include <algorithm>
#include <cmath>
#include <iostream>

#include "BRTL_String_Utilities_case.h"
#include "BRTL_Structure_Factors.h"
#include "brtl_format.h"

namespace BRTL_Structure_Factors {

namespace SCT = BRTL_Scattering_Chemical_Tables;
using BRTL_String_Utilities::l_case;
using BRTL_String_Utilities::u_case;

namespace {
constexpr double twopi = 6.283185307179586;
// Gives an atom count that can be used for indexing even when Atom_Count is negative or larger
// than the vector.
int natoms_of(const ATOM_LIST_TYPE& atoms) {
  return std::clamp(atoms.Atom_Count, 0, static_cast<int>(atoms.Atoms.size()));
}
// Cuts or blank-fills to exactly n characters, so "FE" with n = 4 becomes "FE  ". The symbol
// comparisons in Set_Scattering_Species are exact, so both sides need the same padding.
std::string padn(std::string_view s, std::size_t n) {
  std::string t(s.substr(0, std::min(n, s.size())));
  t.resize(n, ' ');
  return t;
}
// The length of the string passed in decides the result: an empty one takes the whole text, while
// one of 50 blanks comes back with 50 characters, the text being cut or padded to fit.
void set_message(std::string& message, const std::string& text) {
  // The caller's text keeps its length when it has one.
  if (message.empty()) {
    message = text;
  } else {
    const std::size_t n = message.size();
    message = padn(text, n);
  }
}
}  // namespace

// Sums four Gaussians in s squared and adds a constant. At s = 0 each exponential is 1, so the
// result is the sum of the four a values plus c.
float Calc_Form_Factor(float s, const std::array<float, 4>& a, const std::array<float, 4>& b, float c) {
  const float s2 = s * s;
  float f = a[0] * std::exp(-b[0] * s2);
  f += a[1] * std::exp(-b[1] * s2);
  f += a[2] * std::exp(-b[2] * s2);
  f += a[3] * std::exp(-b[3] * s2);
  return f + c;
}

// Resets the whole structure before sizing it, magnetic part included, so it must run before any
// field is filled. The per-species vectors get the same length, and one index addresses the same
// species in each of them.
void Allocate_Scattering_Species(int n, SCATTERING_SPECIES_TYPE& species) {
  species = SCATTERING_SPECIES_TYPE{};
  species.Num_Species = n;
  species.Num_Mag_Species = 0;
  const std::size_t m = static_cast<std::size_t>(std::max(n, 0));
  species.Symb.assign(m, brtl::FString<6>());
  species.B_Real.assign(m, 0.0f);
  species.B_Imag.assign(m, 0.0f);
  species.Fprime.assign(m, 0.0f);
  species.Fsecond.assign(m, 0.0f);
  species.Xcoef.assign(m, XRAY_FORM_TYPE{});
}

// Each recognised line becomes its own entry holding only the values of its keyword, the rest
// staying zero. Three lines for one element therefore give three entries with the same name;
// Set_Scattering_Species merges them later by ignoring values close to zero. Keywords match in
// either case, but the name keeps the case it was typed in.
void Read_Additional_Scattering_Factors(std::span<const std::string> lines, SCATTERING_SPECIES_TYPE& species,
                                        bool& ok, std::string& message) {
  species = SCATTERING_SPECIES_TYPE{};
  ok = true;
  // Blanks the text in place instead of clearing it, because set_message takes the field width
  // from the current length.
  std::fill(message.begin(), message.end(), ' ');
  struct Entry {
    std::string name;
    float b[2]{}, d[2]{};
    std::array<float, 4> a{}, bb{};
    float c = 0.0f;
  };
  std::vector<Entry> table;
  int n = 0;
  for (const std::string& full : lines) {
    // Padding guarantees a blank after a short line, so a line is skipped here only when its first
    // 132 characters hold no blank at all. Anything beyond column 132 is ignored.
    std::string line = padn(full, 132);
    std::size_t j = line.find(' ');  // 0-based position of the first blank
    if (j == std::string::npos) continue;  // no name or value field
    const std::string up = u_case(line.substr(0, 7));
    auto trimmed = [&] { return std::string(brtl::trim_right(full.substr(0, std::min<std::size_t>(132, full.size())))); };
    // Drops whatever species holds and quotes the offending line in the message. It does not leave
    // the function, so each call is followed by a return.
    auto fail = [&](std::string_view what) {
      ok = false;
      set_message(message, std::string(what) + trimmed());
      species = SCATTERING_SPECIES_TYPE{};
    };
    const std::string rest = line.substr(j);
    Entry e;
    if (up.compare(0, 2, "B_") == 0) {
      // The name is the text between the keyword and the first blank: for a line starting "B_FE "
      // the blank is at j = 4, so two characters from position 2 give "FE", padded to four.
      e.name = padn(j > 2 ? line.substr(2, j - 2) : "", 4);
      if (brtl::fmt::read_list(rest, {e.b[0], e.b[1]}) != brtl::fmt::read_ok) {
        fail("Error reading scattering length on line containing: ");
        return;
      }
    } else if (up.compare(0, 5, "DELT_") == 0) {
      e.name = padn(j > 5 ? line.substr(5, j - 5) : "", 4);
      if (brtl::fmt::read_list(rest, {e.d[0], e.d[1]}) != brtl::fmt::read_ok) {
        fail("Error reading anomalous scattering terms on line containing: ");
        return;
      }
    } else if (up.compare(0, 7, "XCOEFF_") == 0) {
      e.name = padn(j > 7 ? line.substr(7, j - 7) : "", 4);
      // The nine values are read as four a, then four b, then c. The report in
      // Set_Scattering_Species prints a and b in alternation instead, so a printed row cannot be
      // fed back unchanged.
      if (brtl::fmt::read_list(rest, {e.a[0], e.a[1], e.a[2], e.a[3], e.bb[0], e.bb[1], e.bb[2], e.bb[3], e.c}) !=
          brtl::fmt::read_ok) {
        fail("Error reading X-ray scattering coefficients on line containing: ");
        return;
      }
    } else {
      // Lines with another start are passed over without an error and do not count towards the
      // limit.
      continue;
    }
    // Counting goes on past 20 while storing stops, so the check after the loop can see the excess
    // without the table growing.
    ++n;
    if (n <= 20) table.push_back(e);
  }
  // Too many entries reject the whole input; species is still the empty structure set at the
  // start.
  if (n > 20) {
    ok = false;
    set_message(message, brtl::fmt::format_line(
                             "(a,i3,a)", {"The number of additional scattering factors is limited to ", 20, " !!!"}));
    return;
  }
  if (n == 0) {
    // Finding no entries is not an error: ok stays true and species is empty.
    species.Num_Species = 0;
    return;
  }
  Allocate_Scattering_Species(n, species);
  for (int k = 0; k < n; ++k) {
    const Entry& e = table[k];
    species.Symb[k] = e.name;
    species.B_Real[k] = e.b[0];
    species.B_Imag[k] = e.b[1];
    species.Fprime[k] = e.d[0];
    species.Fsecond[k] = e.d[1];
    species.Xcoef[k].Species = e.name;
    species.Xcoef[k].A = e.a;
    species.Xcoef[k].B = e.bb;
    species.Xcoef[k].C = e.c;
  }
}

// Groups the atoms into species, loads neutron, anomalous and X-ray data, applies the additional
// values, then sets up magnetic species and the optional report. The atoms are changed too:
// symbols, atomic numbers and the 1-based species indices that Calc_Magnetic_Structure_Factor
// relies on. When ok comes back false, species is empty or only partly filled and must not be
// used.
void Set_Scattering_Species(ATOM_LIST_TYPE& atoms, SCATTERING_SPECIES_TYPE& species, bool& ok, std::string& message,
                            std::optional<float> lambda, std::optional<int> lun,
                            const SCATTERING_SPECIES_TYPE* additional, bool magnetic) {
  species = SCATTERING_SPECIES_TYPE{};
  ok = true;
  SCT::Set_Chemical_Table();
  const int nat = natoms_of(atoms);
  std::vector<std::string> chem, sfac;  // 4-character texts per species
  std::vector<float> blen;
  for (int k = 0; k < nat; ++k) {
    ATOM_TYPE& a = atoms.Atoms[k];
    const std::string symb = padn(u_case(a.Chem_Symbol.view()), 4);
    std::string cs(2, ' ');
    std::int32_t z = a.Atomic_Number;
    SCT::Get_Chem_Symbol(symb, cs, &z);
    a.Chem_Symbol = cs;
    a.Atomic_Number = z;
    float b = 0.0f;
    SCT::Get_Neutron_Scattering_Length(symb, b);
    // A length below 0.0001 in magnitude is taken as not found, which includes the 0 that b starts
    // with. One such atom stops the whole setup.
    if (std::abs(b) < 0.0001f) {
      ok = false;
      set_message(message, "The Fermi Length of Species " + symb + " was not found");
      return;
    }
    // The three vectors grow together, so one index means one species in each. The scattering
    // symbol and length stored are those of the first atom that brought the species in.
    if (std::find(chem.begin(), chem.end(), symb) == chem.end()) {
      chem.push_back(padn(u_case(a.Chem_Symbol.view()), 4));
      sfac.push_back(padn(a.Scat_Symbol.view(), 4));
      blen.push_back(b);
    }
  }
  SCT::Remove_Chemical_Table();
  const int n = static_cast<int>(chem.size());
  Allocate_Scattering_Species(n, species);
  // The lengths were held aside until now because the number of species, and so the array size, is
  // known only after the atom loop.
  for (int i = 0; i < n; ++i) species.B_Real[i] = blen[i];
  if (lambda) {
    SCT::Set_Anomalous_Scattering_Table();
    int c = 0;
    // Picks the closest of the first five tube wavelengths, with no limit on how far off it may
    // be. With distances 0.3, 0.1, 0.4, 0.1 and 0.9 the column is c = 1, since the strict
    // comparison keeps the earlier of two equal ones.
    float dmin = std::abs(*lambda - SCT::Xray_Tube_Table[0].Lambda_Ka1);
    for (int m = 1; m < 5; ++m) {
      const float d = std::abs(*lambda - SCT::Xray_Tube_Table[m].Lambda_Ka1);
      if (d < dmin) { dmin = d; c = m; }
    }
    for (int i = 0; i < n; ++i) {
      const std::string key = l_case(brtl::trim_right(chem[i]));
      // A species with no row in this table keeps the zero terms set by
      // Allocate_Scattering_Species; that is not treated as an error.
      for (const auto& r : SCT::Anomalous_Scattering_Table) {
        if (r.Symbol.trimmed() == key) {
          species.Fprime[i] = r.F_Prime[c];
          species.Fsecond[i] = r.F_Double_Prime[c];
          break;
        }
      }
    }
    SCT::Remove_Anomalous_Scattering_Table();
  }
  SCT::Set_Xray_Form_Table();
  for (int i = 0; i < n; ++i) {
    std::string key = l_case(sfac[i]);
    // A label of three or more characters without a charge sign is replaced by the chemical
    // symbol. For an iron species, "MFE3" is looked up as "fe", while "Fe+3" stays "fe+3" and a
    // plain "Fe" is used as it is.
    if (key.find_first_of("+-") == std::string::npos && brtl::len_trim(key) >= 3) key = l_case(chem[i]);
    const XRAY_FORM_TYPE* rec = nullptr;
    for (const auto& r : SCT::Xray_Form_Table)
      if (r.Species.view() == key) { rec = &r; break; }
    // The X-ray coefficients are required even when magnetic is set, so a species without them
    // ends the setup before any magnetic form factor is loaded.
    if (!rec) {
      ok = false;
      set_message(message, "Error: X-ray scattering form factor coefficients not found for " + key);
      SCT::Remove_Xray_Form_Table();
      return;
    }
    species.Xcoef[i] = *rec;
  }
  SCT::Remove_Xray_Form_Table();
  // Links each atom to its species by a 1-based number. Symb is rewritten for each atom, so the
  // last atom of a species decides the label, and the matching of additional factors below depends
  // on that label being in place.
  for (int k = 0; k < nat; ++k) {
    ATOM_TYPE& a = atoms.Atoms[k];
    const std::string up = padn(u_case(a.Chem_Symbol.view()), 4);
    for (int g = 0; g < n; ++g) {
      if (chem[g] == up) {
        Species_Index(a) = g + 1;
        species.Xcoef[g].Atomic_Number = a.Atomic_Number;
        species.Symb[g] = a.Scat_Symbol.view();
        break;
      }
    }
  }
  // Additional values replace tabulated ones only where they exceed 0.00001 in magnitude, since
  // zero means the entry did not give them. An entry from a "B_" line thus leaves the anomalous
  // and X-ray terms alone, and a tabulated value cannot be reset to zero this way.
  if (additional) {
    for (int e = 0; e < additional->Num_Species && e < static_cast<int>(additional->Symb.size()); ++e) {
      for (int i = 0; i < n; ++i) {
        if (!(species.Symb[i] == additional->Symb[e])) continue;
        if (std::abs(additional->B_Real[e]) > 0.00001f) species.B_Real[i] = additional->B_Real[e];
        if (std::abs(additional->B_Imag[e]) > 0.00001f) species.B_Imag[i] = additional->B_Imag[e];
        if (std::abs(additional->Fprime[e]) > 0.00001f) species.Fprime[i] = additional->Fprime[e];
        if (std::abs(additional->Fsecond[e]) > 0.00001f) species.Fsecond[i] = additional->Fsecond[e];
        const auto& x = additional->Xcoef[e];
        // The sum of the four a values shows whether the entry carries X-ray coefficients; if it
        // does, a, b and c are replaced together, as they belong to one fit.
        if (std::abs(x.A[0] + x.A[1] + x.A[2] + x.A[3]) > 0.00001f) {
          species.Xcoef[i].A = x.A;
          species.Xcoef[i].B = x.B;
          species.Xcoef[i].C = x.C;
        }
      }
    }
  }
  if (magnetic) {
    SCT::Set_Magnetic_Form_Table();
    std::vector<int> recs, first;
    for (int k = 0; k < nat; ++k) {
      const auto& sy = atoms.Atoms[k].Scat_Symbol;
      // Only scattering symbols starting with a capital M or J are looked up as magnetic; other
      // atoms add no magnetic species.
      if (sy[0] != 'M' && sy[0] != 'J') continue;
      int found = -1;
      for (int r = 0; r < static_cast<int>(SCT::Magnetic_Form_Table.size()); ++r)
        if (SCT::Magnetic_Form_Table[r].Key.view() == sy.view()) { found = r; break; }
      if (found < 0) continue;
      // Each table record is taken once however many atoms use it, and first remembers the atom
      // whose symbol will label it.
      if (std::find(recs.begin(), recs.end(), found) == recs.end()) {
        recs.push_back(found);
        first.push_back(k);
      }
    }
    const int m = static_cast<int>(recs.size());
    species.Num_Mag_Species = m;
    species.Mcoef.resize(m);
    species.Symb_Mag.resize(m);
    for (int g = 0; g < m; ++g) {
      species.Mcoef[g] = SCT::Magnetic_Form_Table[recs[g]];
      species.Symb_Mag[g] = atoms.Atoms[first[g]].Scat_Symbol.view();
    }
    // The stored number is 1-based, so the structure factor code subtracts 1 before indexing
    // Mcoef.
    for (int k = 0; k < nat; ++k) {
      const std::string up = u_case(atoms.Atoms[k].Scat_Symbol.view());
      for (int g = 0; g < m; ++g)
        if (species.Symb_Mag[g] == up) { Mag_Species_Index(atoms.Atoms[k]) = g + 1; break; }
    }
  }
  // A magnetic run reports the magnetic coefficients in place of the X-ray table; the Fermi
  // lengths are printed in both cases.
  if (lun) {
    const int u = *lun;
    if (lambda)
      brtl::fmt::write(u, "(/,a,f10.6,a)", {"  WAVELENGTH: ", *lambda, " Angstroms"});
    else
      brtl::fmt::write(u, "(/,a)", {"  WAVELENGTH NOT PROVIDED! "});
    brtl::fmt::write(u, "(/,a,/,a,/)",
                     {"  INFORMATION FROM TABULATED NEUTRON SCATTERING FACTORS", "  " + std::string(51, '=')});
    brtl::fmt::write(u, "(a)", {"  FERMI LENGTHS "});
    brtl::fmt::write(u, "(a,i3)", {"   Number of chemically different species: ", n});
    brtl::fmt::write(u, "(/,a)", {"   Atom     Fermi Length (Br,Bi)[10^(-12) cm]      Atomic Number"});
    for (int i = 0; i < n; ++i)
      brtl::fmt::write(u, "(5x,a11,2f10.6,20x,i8)",
                       {species.Symb[i].view(), species.B_Real[i], species.B_Imag[i],
                        static_cast<int>(species.Xcoef[i].Atomic_Number)});
    if (magnetic) {
      brtl::fmt::write(u, "(/,a,/,a,/)",
                       {"  INFORMATION FROM TABULATED MAGNETIC FORM FACTORS", "  " + std::string(48, '=')});
      brtl::fmt::write(u, "(/,a,/)", {"   MAGNETIC FORM FACTOR COEFFICIENTS: {A(i),B(i),I=1,3},C  "});
      brtl::fmt::write(u, "(a,i3)", {"   Number of chemically different species: ", species.Num_Mag_Species});
      brtl::fmt::write(u, "(/,a)", {"     Atom     a1       b1       a2       b2       a3       b3       c      "});
      for (int g = 0; g < species.Num_Mag_Species; ++g) {
        std::vector<brtl::fmt::Arg> args{species.Symb_Mag[g].view()};
        for (float v : species.Mcoef[g].Coefficients) args.emplace_back(v);
        brtl::fmt::write(u, "(5x,a11,7f9.5)", args);
      }
      brtl::fmt::write(u, "(/,/)");
    } else {
      brtl::fmt::write(u, "(/,/)");
      brtl::fmt::write(u, "(/,a,/,a,/)",
                       {"  INFORMATION FROM TABULATED X-RAY SCATTERING FACTORS", "  " + std::string(51, '=')});
      brtl::fmt::write(u, "(/,a,/)",
                       {"   ATOMIC SCATTERING FACTOR COEFFICIENTS: {A(i),B(i),I=1,4},C  Dfp  Dfpp "});
      brtl::fmt::write(u, "(a,i3)", {"   Number of chemically different species: ", n});
      brtl::fmt::write(u, "(/,a)",
                       {" Atom(ScF)  Atom(ScFX)           a1       b1       a2       b2       a3       b3       a4  "
                        "     b4        c      Dfp     Dfpp"});
      for (int i = 0; i < n; ++i) {
        const auto& x = species.Xcoef[i];
        std::vector<brtl::fmt::Arg> args{species.Symb[i].view(), x.Species.view()};
        // Alternates a and b to match the column headings. With c and the two anomalous terms this
        // makes the 11 reals the format expects.
        for (int q = 0; q < 4; ++q) {
          args.emplace_back(x.A[q]);
          args.emplace_back(x.B[q]);
        }
        args.emplace_back(x.C);
        args.emplace_back(species.Fprime[i]);
        args.emplace_back(species.Fsecond[i]);
        brtl::fmt::write(u, "(2x,a6,8x,a4,8x,11f9.5)", args);
      }
      brtl::fmt::write(u, "(/,/)");
    }
  }
}

// Sums over atoms and symmetry operators to get the nuclear and magnetic structure factors, then
// derives the magnetic interaction vector. Set_Scattering_Species must have run on these atoms
// with this species structure, and the reflection must already carry its Stl and Kind.
void Calc_Magnetic_Structure_Factor(const REFLECT_TYPE& reflection, const CRYSTAL_CELL_TYPE& cell,
                                    const MAGNETIC_SPACE_GROUP_TYPE& group, const ATOM_LIST_TYPE& atoms,
                                    const SCATTERING_SPECIES_TYPE& species, STRF_TYPE& strf,
                                    std::optional<bool> magnetic_only, const Mat3i* matrix, const Vec3f* translation,
                                    std::optional<std::string_view> transformation) {
  strf = STRF_TYPE{};
  Vec3f h{static_cast<float>(reflection.H[0]), static_cast<float>(reflection.H[1]),
          static_cast<float>(reflection.H[2])};
  // The indices transform as a row vector times the matrix, and only if the text starts with a
  // capital T.
  if (matrix && transformation && !transformation->empty() && (*transformation)[0] == 'T')
    for (int c = 0; c < 3; ++c)
      h[c] = static_cast<float>(reflection.H[0] * (*matrix)[0][c] + reflection.H[1] * (*matrix)[1][c] +
                                reflection.H[2] * (*matrix)[2][c]);
  const int kind = reflection.Kind;
  // Kind 0 is nuclear, 1 magnetic and 2 both. The magnetic_only flag can switch off the nuclear
  // part but does not turn on the magnetic part for Kind 0.
  const bool nuclear = (kind == 0 || kind == 2) && !(magnetic_only && *magnetic_only);
  const bool magnetic = kind != 0;
  const float s = reflection.Stl, s2 = s * s;
  // SymOp and MSymOp are read with the same index, so the shorter of them also limits the loop.
  const int nops = std::min({group.Multiplicity, static_cast<int>(group.SymOp.size()),
                             static_cast<int>(group.MSymOp.size())});
  double nre = 0.0, nim = 0.0;
  std::array<std::complex<float>, 3> msf{};
  const int nat = natoms_of(atoms);
  for (int k = 0; k < nat; ++k) {
    const ATOM_TYPE& a = atoms.Atoms[k];
    Vec3f x = a.Coords;
    // Positions are transformed only when both matrix and translation are given, independently of
    // the text that controls the indices.
    if (translation && matrix)
      for (int r = 0; r < 3; ++r)
        x[r] = (*matrix)[r][0] * a.Coords[0] + (*matrix)[r][1] * a.Coords[1] + (*matrix)[r][2] * a.Coords[2] +
               (*translation)[r];
    // Isotropic damping exp(-B s^2): B = 0.5 at s = 0.5 gives exp(-0.125), about 0.88.
    const float T = std::exp(-a.Biso * s2);
    float b = 0.0f, p = 0.0f;
    if (nuclear) {
      const int sp = Species_Index(a);
      // An index outside 1 to the number of species gives a length of 0, so the atom adds nothing
      // to the nuclear sum.
      b = sp >= 1 && sp <= static_cast<int>(species.B_Real.size()) ? species.B_Real[sp - 1] : 0.0f;
    }
    if (magnetic) {
      const int mi = Mag_Species_Index(a);
      float fm = 0.0f;
      if (mi >= 1 && mi <= static_cast<int>(species.Mcoef.size())) {
        const auto& c = species.Mcoef[mi - 1].Coefficients;
        fm = c[0] * std::exp(-c[1] * s2) + c[2] * std::exp(-c[3] * s2) + c[4] * std::exp(-c[5] * s2) + c[6];
      }
      // Occupancy and isotropic damping enter the magnetic part here, so they must not be applied
      // again when msf is summed.
      p = a.Occ * 0.269542f * T * fm;
    }
    float sc = 0.0f, ss = 0.0f;
    float mc[3][3] = {}, ms[3][3] = {};
    const auto& be = a.Aniso;
    for (int j = 0; j < nops; ++j) {
      const auto& op = group.SymOp[j];
      float hr[3];
      // Multiplies the indices by the rotation from the left, which lets the atom position stay
      // fixed: h.(Rx + t) equals (hR).x + h.t.
      for (int c = 0; c < 3; ++c)
        hr[c] = h[0] * static_cast<float>(op.Rot[0][c]) + h[1] * static_cast<float>(op.Rot[1][c]) +
                h[2] * static_cast<float>(op.Rot[2][c]);
      // The coefficients are in the order 11, 22, 33, 12, 13, 23, and the cross terms count twice.
      // Using the rotated indices turns the displacement ellipsoid with the operator; all-zero
      // coefficients give A = 1.
      const float A = std::exp(-(be[0] * hr[0] * hr[0] + be[1] * hr[1] * hr[1] + be[2] * hr[2] * hr[2] +
                                 2.0f * be[3] * hr[0] * hr[1] + 2.0f * be[4] * hr[0] * hr[2] +
                                 2.0f * be[5] * hr[1] * hr[2]));
      // For h = (1,0,0) and x = 0.25, the identity gives a phase of 0.25 turns and a pure
      // inversion gives -0.25. Their sines, 1 and -1, cancel.
      const float br = (h[0] * op.Tr[0] + h[1] * op.Tr[1] + h[2] * op.Tr[2]) + (hr[0] * x[0] + hr[1] * x[1] + hr[2] * x[2]);
      const float phi = static_cast<float>(twopi * static_cast<double>(br));
      const float cp = A * std::cos(phi), sp = A * std::sin(phi);
      sc += cp;
      ss += sp;  // every operator is summed: the sine sum vanishes by itself where it must
      if (magnetic) {
        // The magnetic matrices are summed with cosine and sine weights, so the moment, which is
        // the same for each operator, is applied only once after the loop.
        const auto& D = group.MSymOp[j].Rot;
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 3; ++c) {
            mc[r][c] += cp * static_cast<float>(D[r][c]);
            ms[r][c] += sp * static_cast<float>(D[r][c]);
          }
      }
    }
    if (nuclear) {
      const float w = a.Occ * T * b;
      nre += sc * w;
      nim += ss * w;
    }
    if (magnetic) {
      float m[3];
      // The matrices act on components in units of the cell edges, so the moment is divided by the
      // edge length first and multiplied back after. With c = 8, a moment of 2 along c becomes
      // 0.25, and the identity returns 0.25 * 8 = 2.
      for (int u = 0; u < 3; ++u) m[u] = cell.Cell[u] != 0.0f ? a.Moment_Comps[u] / cell.Cell[u] : 0.0f;
      for (int r = 0; r < 3; ++r) {
        float v = (mc[r][0] * m[0] + mc[r][1] * m[1] + mc[r][2] * m[2]) * cell.Cell[r];
        float w = (ms[r][0] * m[0] + ms[r][1] * m[1] + ms[r][2] * m[2]) * cell.Cell[r];
        msf[r] += p * std::complex<float>(v, w);
      }
    }
  }
  if (nuclear) {
    strf.NsF = {static_cast<float>(nre), static_cast<float>(nim)};
    strf.sqNuc = static_cast<float>(nre * nre + nim * nim);
  }
  if (magnetic) strf.MsF = msf;
  if (magnetic && s > 0.0f) {  // the interaction vector needs a scattering direction
    float gh[3], e[3];
    for (int r = 0; r < 3; ++r)
      gh[r] = cell.GR[r][0] * reflection.H[0] + cell.GR[r][1] * reflection.H[1] + cell.GR[r][2] * reflection.H[2];
    for (int r = 0; r < 3; ++r)
      e[r] = (cell.Cr_Orth_cel[r][0] * gh[0] + cell.Cr_Orth_cel[r][1] * gh[1] + cell.Cr_Orth_cel[r][2] * gh[2]) /
             (2.0f * s);
    // The projection is linear with real coefficients, so the real and imaginary parts can be
    // handled one after the other.
    for (int part = 0; part < 2; ++part) {
      float mv[3], mcart[3];
      for (int r = 0; r < 3; ++r) mv[r] = (part == 0 ? msf[r].real() : msf[r].imag()) / cell.Cell[r];
      for (int r = 0; r < 3; ++r)
        mcart[r] = cell.Cr_Orth_cel[r][0] * mv[0] + cell.Cr_Orth_cel[r][1] * mv[1] + cell.Cr_Orth_cel[r][2] * mv[2];
      const float d = mcart[0] * e[0] + mcart[1] * e[1] + mcart[2] * e[2];
      float q[3];
      // Removes the component along the scattering vector, as only the perpendicular part of the
      // moment scatters neutrons. For m = (1,0,1) and e = (0,0,1), d is 1 and q is (1,0,0).
      for (int r = 0; r < 3; ++r) q[r] = mcart[r] - d * e[r];
      for (int r = 0; r < 3; ++r) {
        // Undoes the earlier conversion: back from Cartesian to cell axes, then times the edge
        // length. MiV is thus given along the crystal axes, like the moments.
        const float cr = cell.Cell[r] * (cell.Orth_Cr_cel[r][0] * q[0] + cell.Orth_Cr_cel[r][1] * q[1] +
                                         cell.Orth_Cr_cel[r][2] * q[2]);
        if (part == 0) {
          strf.MiVC[r].real(q[r]);
          strf.MiV[r].real(cr);
        } else {
          strf.MiVC[r].imag(q[r]);
          strf.MiV[r].imag(cr);
        }
      }
    }
    float sq = 0.0f;
    // The square is taken from the Cartesian vector, because a plain sum of squares over oblique
    // crystal axes would not be its length.
    for (int r = 0; r < 3; ++r) sq += std::norm(strf.MiVC[r]);
    strf.sqMiV = sq;
  }
}

// Generates the reflections up to sintlmax, prepares the species once, then computes each
// structure factor. The atoms are not const because Set_Scattering_Species writes symbols and
// indices into them.
void Calc_Magnetic_StrFactor_List(const CRYSTAL_CELL_TYPE& cell, ATOM_LIST_TYPE& atoms,
                                  const MAGNETIC_SPACE_GROUP_TYPE& group, float sintlmax,
                                  REFLECT_LIST_TYPE& reflections, STRF_LIST_TYPE& strf, std::optional<int> lun) {
  reflections = REFLECT_LIST_TYPE{};
  strf = STRF_LIST_TYPE{};
  int n = 0;
  std::vector<REFLECT_TYPE> work;
  BRTL_Reflections_Utilities::hkl_gen_shub(cell, group, sintlmax, n, work);
  n = std::clamp(n, 0, static_cast<int>(work.size()));
  // Both lists are sized before the species are checked. If that check fails, they keep n default
  // entries, and the printed message is the only sign of failure.
  strf.NRef = n;
  strf.Strf.assign(n, STRF_TYPE{});
  reflections.NRef = n;
  reflections.Ref.assign(n, REFLECT_TYPE{});
  SCATTERING_SPECIES_TYPE species;
  bool ok = true;
  // The 50 blanks fix the message length, so a longer text is cut to 50 characters.
  std::string message(50, ' ');
  // No wavelength is passed, so the anomalous terms stay zero, and no additional factors are
  // applied.
  Set_Scattering_Species(atoms, species, ok, message, std::nullopt, lun, nullptr, true);
  if (ok) {
    for (int i = 0; i < n; ++i) {
      reflections.Ref[i] = work[i];
      Calc_Magnetic_Structure_Factor(reflections.Ref[i], cell, group, atoms, species, strf.Strf[i]);
    }
  } else {
    std::cout << " => " << brtl::trim_right(message) << '\n';
  }
}

}  // namespace BRTL_Structure_Factors
