/*
 * Fills the species-by-species parameter tables of the bond-valence code: d0 and b for valence
 * sums, and Nc, R0, cutoff, D0, Rmin and alpha for energy landscapes. The two table setters resize
 * and reset the shared Table_ matrices, load internal lists, copy or compute a value for each
 * cation-anion pair, and drop the lists at the end. Species are indexed with cations first and
 * anions after them, and values are stored symmetrically. Where the lists lack an entry, user text
 * lines can supply it through the two Set_User_ parsers, which write into matrices that must
 * already be sized. Errors travel through the shared err_conf state, not through return values of
 * the public functions.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "BRTL_BVS_Energy_Calc.h"
#include "BRTL_BVS_Tables.h"
#include "BRTL_String_Utilities_words.h"

namespace BRTL_BVS_Energy_Calc {

namespace tab = BRTL_BVS_Tables;

namespace {

// Always returns false, so a bool helper can record the error and leave in one statement; the void
// functions ignore the result and return on their own.
bool fail(const std::string& m) {
  brtl::set_error(err_conf, err_conf_mess, m);
  return false;
}

// Species index (0-based) of the first 4 characters of a word, in capitals;
// the last matching entry; -1 when none.
int species_of_word(const ATOMS_CONF_LIST_TYPE& a, const std::string& word) {
  // Only four characters count, and capitals make the user's spelling irrelevant: "Ca+2" and
  // "ca+2" both give the key "CA+2".
  std::string w = word.substr(0, std::min<std::size_t>(4, word.size()));
  for (char& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const brtl::FString<4> key(w);
  int found = -1;
  for (int j = 0; j < a.Num_Species && j < static_cast<int>(a.Species.size()); ++j)
    if (a.Species[static_cast<std::size_t>(j)] == key) found = j;
  return found;
}

// A whole word read as a number: an optional sign, digits with a decimal
// point and an exponent (E or D).  False for anything else.
bool read_number(std::string w, float& v) {
  while (!w.empty() && w.back() == ' ') w.pop_back();
  // std::from_chars knows only E as exponent mark, so "1.5D-1" is turned into "1.5e-1" and read as
  // 0.15.
  for (char& c : w)
    if (c == 'd' || c == 'D') c = 'e';
  const char* b = w.data();
  const char* e = b + w.size();
  // std::from_chars accepts a leading minus but not a plus, so the plus is skipped by hand.
  if (b != e && *b == '+') ++b;
  const auto r = std::from_chars(b, e, v);
  // The end-pointer test rejects trailing text such as "1.5x", and isfinite rejects "inf" and
  // "nan", which from_chars would accept. After a false result v may already have been
  // overwritten.
  return r.ec == std::errc() && r.ptr == e && b != e && std::isfinite(v);
}

// Writes both halves of the matrix so that a later lookup gives the same value whichever species
// comes first.
void set_pair(brtl::Matrix<float>& m, int p, int q, float v) {
  m(p, q) = v;
  m(q, p) = v;
}

void set_ref(int p, int q, int r) {
  Table_Ref(p, q) = r;
  Table_Ref(q, p) = r;
}

// The result is also the column in the d0, B0, Nc, Cutoff and Ref_Index arrays of the table
// entries, so those arrays must keep the order of BV_Anion_List.
int anion_column(const brtl::FString<4>& s) {
  for (int k = 0; k < tab::bv_anions_n; ++k)
    if (tab::BV_Anion_List[static_cast<std::size_t>(k)] == s) return k;
  return -1;
}

// The two species of a parameter line, p < q, p a cation.
bool line_pair(const ATOMS_CONF_LIST_TYPE& a, const std::vector<std::string>& dire, int& p, int& q) {
  const int i1 = species_of_word(a, dire[0]), i2 = species_of_word(a, dire[1]);
  if (a.Num_Species < 1 || i1 < 0 || i2 < 0) return fail("The given Cation or Anion cannot be found in the atom list");
  // Cations have the lower indices, so sorting lets the user name the two species in either order.
  // With two cations and one anion, the words giving 2 and 0 become p = 0, q = 2.
  p = std::min(i1, i2);
  q = std::max(i1, i2);
  // If even the smaller index is past the cations, both words name anions.
  if (p >= a.Num_Cations) return fail("One of the given cations is not found in the atom list");
  return true;
}

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

void Set_User_d0_b(const ATOMS_CONF_LIST_TYPE& a, int n_lines, std::span<const std::string> lines) {
  const int n = std::min<int>(n_lines, static_cast<int>(lines.size()));
  for (int l = 0; l < n; ++l) {
    std::vector<std::string> dire(5, std::string(10, ' '));
    int nd = 0;
    BRTL_String_Utilities::getword(lines[static_cast<std::size_t>(l)], dire, nd);
    // Blank lines are skipped, not treated as errors.
    if (nd <= 0) continue;
    if (nd < 3) {
      fail("Cation-Anion D0,b parameters must be provided");
      return;
    }
    int p = 0, q = 0;
    if (!line_pair(a, dire, p, q)) return;
    // A line with three words gives no b, so the pair keeps the one already in the table: 0.37
    // after a reset, or the listed value if the pair was loaded before.
    float d0 = 0, b = Table_b(p, q);
    if (!read_number(dire[2], d0) || (nd >= 4 && !read_number(dire[3], b)) || d0 <= 0.0f || b <= 0.0f) {
      fail(" Wrong d0 or b in the bond-valence parameter line: " + trimmed(lines[static_cast<std::size_t>(l)]));
      return;
    }
    // Nothing is stored until the whole line has passed, but lines accepted before a bad one stay
    // in force. A later line for the same pair replaces an earlier one.
    set_pair(Table_d0, p, q, d0);
    set_pair(Table_b, p, q, b);
    // Back to the initial value, so that no reference index from the internal list stays attached
    // to user numbers.
    set_ref(p, q, 0);
  }
}

void SET_TABLE_D0_B(const ATOMS_CONF_LIST_TYPE& a, std::optional<int> n_lines, std::span<const std::string> lines,
                    bool soft) {
  if (a.Num_Species <= 0) {
    fail(" The number of different species is zero, tables cannot be set");
    return;
  }
  const int ns = a.Num_Species;
  Table_d0 = brtl::Matrix<float>(ns, ns, 0.0f);
  Table_b = brtl::Matrix<float>(ns, ns, 0.37f);
  Table_Ref = brtl::Matrix<std::int32_t>(ns, ns, 0);
  tab::Set_Bond_Valence_Table();
  if (soft) tab::Set_Soft_Bond_Valence_Table();
  for (int i = 0; i < a.Num_Cations; ++i) {
    const brtl::FString<4>& sp = a.Species[static_cast<std::size_t>(i)];
    const float* d0 = nullptr;
    const float* b0 = nullptr;
    const std::int32_t* ref = nullptr;
    if (soft)
      for (const auto& e : tab::Soft_Bond_Valence_Table)
        if (e.Species == sp) {
          // These point into the table entry itself, so the lists may be removed only after the
          // cation loop. A soft entry found here also keeps the ordinary table from being
          // searched; that one is the fallback.
          d0 = e.d0.data(), b0 = e.B0.data(), ref = e.Ref_Index.data();
          break;
        }
    if (!d0)
      for (const auto& e : tab::Bond_Valence_Table)
        if (e.Species == sp) {
          d0 = e.d0.data(), b0 = e.B0.data(), ref = e.Ref_Index.data();
          break;
        }
    if (!d0) {
      if (n_lines) {
        // Applies all the user lines, not just those of this cation, so pairs loaded earlier in
        // the loop can be replaced too.
        Set_User_d0_b(a, *n_lines, lines);
        // The parser returns nothing; err_conf is the only sign that a line was rejected.
        if (err_conf) return;
        continue;
      }
      fail(" Cation not found on the internal list: " + std::string(sp.view()));
      return;
    }
    for (int j = 0; j < a.Num_Anions; ++j) {
      const int q = a.Num_Cations + j;
      const int k = anion_column(a.Species[static_cast<std::size_t>(q)]);
      if (k < 0) {
        fail(" Anion not found on the internal list: " + std::string(a.Species[static_cast<std::size_t>(q)].view()));
        return;
      }
      set_pair(Table_d0, i, q, d0[k]);
      set_pair(Table_b, i, q, b0[k]);
      set_ref(i, q, ref[k]);
    }
  }
  tab::Remove_Bond_Valence_Table();
  if (soft) tab::Remove_Soft_Bond_Valence_Table();
}

void Set_User_BVEL_Params(const ATOMS_CONF_LIST_TYPE& a, int n_lines, std::span<const std::string> lines) {
  const int n = std::min<int>(n_lines, static_cast<int>(lines.size()));
  for (int l = 0; l < n; ++l) {
    std::vector<std::string> dire(9, std::string(12, ' '));
    int nd = 0;
    BRTL_String_Utilities::getword(lines[static_cast<std::size_t>(l)], dire, nd);
    if (nd <= 0) continue;
    if (nd < 8) {
      fail("Cation-Anion {Nc,R0,Cutoff,D0,Rmin,alpha} parameters must be provided");
      return;
    }
    int p = 0, q = 0;
    if (!line_pair(a, dire, p, q)) return;
    float v[6];
    // All six words are read before any is stored, so a bad number leaves the pair as it was.
    // Words 2 to 7 hold Nc, R0, Cutoff, D0, Rmin and alpha in that order.
    for (int k = 0; k < 6; ++k)
      if (!read_number(dire[static_cast<std::size_t>(k + 2)], v[k])) {
        fail(" Wrong number in the energy-landscape parameter line: " + trimmed(lines[static_cast<std::size_t>(l)]));
        return;
      }
    set_pair(Table_Nc, p, q, v[0]);
    set_pair(Table_R0, p, q, v[1]);
    set_pair(Table_Cutoff, p, q, v[2]);
    set_pair(Table_D0, p, q, v[3]);
    set_pair(Table_Rmin, p, q, v[4]);
    set_pair(Table_Alpha, p, q, v[5]);
    set_ref(p, q, 0);
  }
}

void Set_Table_BVEL_Params(const ATOMS_CONF_LIST_TYPE& a, std::optional<int> n_lines,
                           std::span<const std::string> lines, std::optional<bool> soft,
                           std::optional<int> n_pair_lines) {
  if (a.Num_Species <= 0) {
    fail(" The number of different species is zero, tables cannot be set");
    return;
  }
  const int ns = a.Num_Species;
  for (brtl::Matrix<float>* m : {&Table_Nc, &Table_R0, &Table_Cutoff, &Table_D0, &Table_Rmin, &Table_Alpha})
    *m = brtl::Matrix<float>(ns, ns, 0.0f);
  Table_Ref = brtl::Matrix<std::int32_t>(ns, ns, 0);
  // User lines for a cation or pair the tables lack; false: stop.
  auto user = [&]() {
    // Dereferences n_lines, so callers must first check that it holds a value.
    Set_User_BVEL_Params(a, *n_lines, lines);
    return !err_conf;
  };
  // A missing soft argument counts as false and selects the oxide table, whose values are copied
  // as they are; the soft branch below computes Rmin, D0 and alpha instead.
  if (!soft || !*soft) {
    tab::Set_BVEL_Oxide_Table();
    for (int i = 0; i < a.Num_Cations; ++i) {
      const brtl::FString<4>& sp = a.Species[static_cast<std::size_t>(i)];
      const tab::BVEL_OXIDE_ENTRY_TYPE* rec = nullptr;
      for (const auto& e : tab::BVEL_Oxide_Table)
        if (e.Species == brtl::FString<5>(sp.view())) {
          rec = &e;
          break;
        }
      if (!rec) {
        if (n_lines) {
          if (!user()) return;
          continue;
        }
        fail(" Cation not found on the internal list: " + std::string(sp.view()));
        return;
      }
      for (int j = 0; j < a.Num_Anions; ++j) {
        const int q = a.Num_Cations + j;
        const brtl::FString<4>& an = a.Species[static_cast<std::size_t>(q)];
        // An oxide record has a single set of values per cation, valid for O-2 only. The view
        // spans all four characters, hence the blank in the literal.
        if (an.view() != "O-2 ") {
          if (n_lines) {
            if (!user()) return;
            continue;
          }
          fail(" Anion not found on the internal list: " + std::string(an.view()));
          return;
        }
        set_pair(Table_Nc, i, q, rec->Nc);
        set_pair(Table_R0, i, q, rec->R0);
        set_pair(Table_Cutoff, i, q, rec->Cutoff);
        set_pair(Table_D0, i, q, rec->D0);
        set_pair(Table_Rmin, i, q, rec->Rmin);
        set_pair(Table_Alpha, i, q, rec->alpha);
        set_ref(i, q, rec->Ref_Index);
      }
    }
    tab::Remove_BVEL_Oxide_Table();
    return;
  }

  tab::Set_Ion_Data_Table();
  tab::Set_Soft_Bond_Valence_Table();
  auto ion_of = [](const brtl::FString<4>& s) -> const tab::ION_DATA_ENTRY_TYPE* {
    for (const auto& e : tab::Ion_Data_Table)
      if (e.Species == s) return &e;
    return nullptr;
  };
  for (int i = 0; i < a.Num_Cations; ++i) {
    const brtl::FString<4>& sp = a.Species[static_cast<std::size_t>(i)];
    const tab::SOFT_BOND_VALENCE_ENTRY_TYPE* srec = nullptr;
    for (const auto& e : tab::Soft_Bond_Valence_Table)
      if (e.Species == sp) {
        srec = &e;
        break;
      }
    const tab::ION_DATA_ENTRY_TYPE* cion = ion_of(sp);
    // Both records are needed: one supplies r0, b, Nc and the cutoff, the other the charge,
    // softness, quantum number and block.
    if (!srec || !cion) {
      if (n_lines) {
        if (!user()) return;
        continue;
      }
      fail(" Cation not found on the internal list: " + std::string(sp.view()));
      return;
    }
    for (int j = 0; j < a.Num_Anions; ++j) {
      const int q = a.Num_Cations + j;
      const brtl::FString<4>& an = a.Species[static_cast<std::size_t>(q)];
      const int k = anion_column(an);
      const tab::ION_DATA_ENTRY_TYPE* aion = ion_of(an);
      if (k < 0 || !aion) {
        if (n_lines) {
          if (!user()) return;
          continue;
        }
        fail(" Anion not found on the internal list: " + std::string(an.view()));
        return;
      }
      const auto uk = static_cast<std::size_t>(k);
      // These three are not const because a user pair line may replace them below; the cutoff and
      // reference index always come from the table.
      float r0 = srec->d0[uk], b = srec->B0[uk], nc = srec->Nc[uk];
      const float cut = srec->Cutoff[uk];
      const int ref = srec->Ref_Index[uk];
      const std::string pair = trimmed(std::string(sp.view())) + "-" + std::string(an.view());
      // A sum of practically zero means that the list has no values for this anion column.
      if (r0 + b < 1e-5f) {
        if (!n_pair_lines) {
          if (n_lines) {
            if (!user()) return;
            continue;
          }
          fail(" Bond-Valence parameters not found for pair: " + pair);
          return;
        }
        const std::string cs = trimmed(std::string(sp.view())), as = trimmed(std::string(an.view()));
        const int np = std::min<int>(*n_pair_lines, static_cast<int>(lines.size()));
        int found = -1;
        for (int l = 0; l < np && found < 0; ++l) {
          const std::string& t = lines[static_cast<std::size_t>(l)];
          // A plain text search, so both symbols must appear as spelled in the species list,
          // capitals included. The first matching line wins.
          if (t.find(cs) != std::string::npos && t.find(as) != std::string::npos) found = l;
        }
        if (found < 0) {
          fail(" In the user-provided bond-Valence parameters there's no pair: " + pair);
          return;
        }
        // The words after the anion's symbol: R0, b, Nc.
        const std::string& t = lines[static_cast<std::size_t>(found)];
        // Cutting at the anion makes it word 0, so the cation must stand before it: "LI+1 O-2 1.8
        // 0.4 6" leaves "O-2 1.8 0.4 6", giving R0 = 1.8, b = 0.4, Nc = 6.
        std::string rest = t.substr(t.find(as));
        std::vector<std::string> w(5, std::string(12, ' '));
        int nw = 0;
        BRTL_String_Utilities::getword(rest, w, nw);
        if (nw < 4 || !read_number(w[1], r0) || !read_number(w[2], b) || !read_number(w[3], nc) || b <= 0.0f) {
          fail(" Wrong R0, b or Nc in the bond-valence parameter line: " + trimmed(t));
          return;
        }
      }
      // Nc divides inside the logarithm below, so a missing or near-zero value is replaced by 6.
      if (nc < 0.1f) nc = 6.0f;
      const float vc = static_cast<float>(cion->Oxidation_State);
      // Anion charges are negative; the magnitude keeps D0 positive and the square root below
      // defined.
      const float va = static_cast<float>(std::abs(aion->Oxidation_State));
      const float nn = std::sqrt(static_cast<float>(cion->N_Quantum * aion->N_Quantum));
      // With r0 = 1.8, b = 0.4, charge 1, Nc = 6 and equal softness, this is 1.8 * 0.9185 + 0.4 *
      // 1.792, about 2.37. The softer or harder one ion is than the other, the larger the factor
      // on r0.
      const float rmin = r0 * (0.9185f + 0.2285f * std::fabs(cion->Softness - aion->Softness)) - b * std::log(vc / nc);
      // Blocks 0 and 1 use the charge product with a factor 2 below, the others its square root.
      // Continuing with charges 1 and 2 and quantum numbers 3 and 2, the first form gives about
      // 0.40 and the second about 0.56.
      const float d0 = cion->Block < 2 ? 14.4f * b * b * vc * va / (2.0f * rmin * nn)
                                       : 14.4f * b * b * std::sqrt(vc * va) / (rmin * nn);
      set_pair(Table_Nc, i, q, nc);
      set_pair(Table_R0, i, q, r0);
      // The cutoff is at least 4.5: a listed 4.0 is raised, a listed 6.0 stays.
      set_pair(Table_Cutoff, i, q, std::max(cut, 4.5f));
      set_pair(Table_Alpha, i, q, 1.0f / b);
      set_pair(Table_Rmin, i, q, rmin);
      set_pair(Table_D0, i, q, d0);
      set_ref(i, q, ref);
    }
  }
  // Must follow the loop, since srec, cion and aion point into these two lists.
  tab::Remove_Soft_Bond_Valence_Table();
  tab::Remove_Ion_Data_Table();
}

}  // namespace BRTL_BVS_Energy_Calc
