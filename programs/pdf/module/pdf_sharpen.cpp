// Which pair distances are sharpened, and the sharpening factor of a pair.
#include <cmath>

#include "BRTL_PDF_Calc.h"
#include "BRTL_Parameter_Codes_state.h"
#include "BRTL_String_Utilities_files.h"
#include "brtl_format.h"
#include "brtl_units.h"
#include "pdf_internal.h"

namespace BRTL_PDF_Calc {

namespace fmt = brtl::fmt;
using namespace detail;

namespace {

// |M (xb - xa)| with xa of the asymmetric unit taken into the (super-)cell.
float cell_distance(int ph, const BRTL_Crystal_Metrics::Vec3f& xa, const BRTL_Crystal_Metrics::Vec3f& xb,
                    bool a_in_supcel_frame, bool b_in_supcel_frame) {
  // The matrix has to belong to the cell that the divided coordinates refer to. With a super-cell
  // of 2 along an axis, a coordinate 0.5 of the asymmetric unit becomes 0.25, while one already in
  // the super-cell frame is used as it stands.
  const auto& M = Phase_Cell[ph - 1].Cr_Orth_cel;
  const auto& sc = PDF_Phases[ph - 1].Supcel;
  float d[3];
  for (int c = 0; c < 3; ++c) {
    const float a = a_in_supcel_frame ? xa[c] : xa[c] / sc[c];
    const float b = b_in_supcel_frame ? xb[c] : xb[c] / sc[c];
    // The difference is not folded to the nearest image: 0.05 and 0.95 stay 0.9 apart.
    d[c] = b - a;
  }
  float s = 0;
  for (int r = 0; r < 3; ++r) {
    const float v = M[r][0] * d[0] + M[r][1] * d[1] + M[r][2] * d[2];
    s += v * v;
  }
  return std::sqrt(s);
}

std::string label10(const brtl::FString<20>& l) { return std::string(l.view().substr(0, 10)); }

}  // namespace

// EXPONENT makes the factor grow with distance: Sharpf 1 and r 2 give 1 - exp(-2), about 0.865.
// Other models use Sharpf itself, whatever r is.
float Sharpening_Factor(int ph, float r) {
  return Sharpen_Model[ph] == "EXPONENT" ? 1.0f - std::exp(-PDF_Phases[ph - 1].Sharpf * r) : PDF_Phases[ph - 1].Sharpf;
}

// ph, i and j count from 1, and an empty table means that no pair is sharpened.
bool Sharp_Pair(int ph, int i, int j) {
  if (Sharp_Dist.empty()) return false;
  // Must stay the same formula as in the set lambda of Set_Sharpening_Factors. With strides 3 and
  // 8, phase 2, i = 1, j = 4 gives (1*3 + 0)*8 + 3 = 27. The test below bounds the whole table,
  // not each index, so i and j must lie within their own strides.
  const std::size_t idx = (static_cast<std::size_t>(ph - 1) * Sharp_Max_A + (i - 1)) * Sharp_Max_B + (j - 1);
  return idx < Sharp_Dist.size() && Sharp_Dist[idx] != 0;
}

void Intra_Distance_List(int ph, std::vector<float>& distances, int& count, std::vector<std::string>& first,
                         std::vector<std::string>& second) {
  const auto& A = Phase_Atoms[ph - 1];
  const int n = A.Atom_Count;
  // Each unordered pair is counted once: 4 atoms give 6 entries, 0 or 1 atom gives none.
  count = n * (n - 1) / 2;
  distances.assign(std::max(count, 0), 0.0f);
  first.assign(std::max(count, 0), "");
  second.assign(std::max(count, 0), "");
  int e = 0;
  // The mode 2 search recounts e with these same nested loops, so the order of the pairs here must
  // not change alone.
  for (int i = 0; i < n; ++i)
    for (int k = i + 1; k < n; ++k, ++e) {
      first[e] = A.Atoms[i].Label.tstr();
      second[e] = A.Atoms[k].Label.tstr();
      distances[e] = cell_distance(ph, A.Atoms[i].Coords, A.Atoms[k].Coords, false, false);
    }
}

// Rebuilds the table that Sharp_Pair reads; modes is indexed by phase number from 1.
void Set_Sharpening_Factors(const std::array<int, Max_Phases + 1>& modes, std::string_view job_name, bool report) {
  // The largest atom counts over the phases become common strides, so the rows of a smaller phase
  // end in unused zeros.
  Sharp_Max_A = Sharp_Max_B = 0;
  for (int ph = 1; ph <= Num_Phases; ++ph) {
    Sharp_Max_A = std::max(Sharp_Max_A, Phase_Atoms[ph - 1].Atom_Count);
    Sharp_Max_B = std::max(Sharp_Max_B, Supcel_Atoms[ph - 1].Atom_Count);
  }
  // Every flag is cleared first, so nothing marked by an earlier call survives.
  Sharp_Dist.assign(static_cast<std::size_t>(Num_Phases) * Sharp_Max_A * Sharp_Max_B, 0);
  // A negative unit stands for "no report"; the writes below test it.
  int lun = -1;
  if (report) {
    BRTL_String_Utilities::get_logunit(lun);
    brtl::units::OpenSpec sp;
    sp.status = brtl::units::Status::Replace;
    sp.action = brtl::units::Action::Write;
    sp.listing = true;
    const std::string name = trimmed(job_name) + "_dist_sharp.out";
    if (brtl::units::open(lun, name, sp) != 0) Stop_Program("Error opening the file: " + name);
    fmt::write(lun, "(a)", {" DISTANCES TO WHICH A SHARPENING FACTOR IS APPLIED"});
    fmt::write(lun, "(a)", {" =================================================="});
  }
  auto set = [](int ph, int i, int j, bool v) {
    Sharp_Dist[(static_cast<std::size_t>(ph - 1) * Sharp_Max_A + (i - 1)) * Sharp_Max_B + (j - 1)] = v ? 1 : 0;
  };
  // Taken over all phases: a mode 1 phase without restraints still gets its headings when another
  // phase has some, but marks no pair.
  bool any_restraint = false;
  for (int ph = 1; ph <= Num_Phases; ++ph) any_restraint = any_restraint || Num_Dist_Restraints[ph] > 0;
  const auto& rest = BRTL_Parameter_Codes::Distance_Restraints;
  for (int ph = 1; ph <= Num_Phases; ++ph) {
    const auto& A = Phase_Atoms[ph - 1];
    const auto& B = Supcel_Atoms[ph - 1];
    const auto& ops = Supcel_Operator[ph - 1];
    const auto& par = Supcel_Parent[ph - 1];
    auto parent_label = [&](int j) {
      const int p = par[j - 1];
      return p >= 1 && p <= A.Atom_Count ? label10(A.Atoms[p - 1].Label) : std::string(10, ' ');
    };
    // A mode other than 1, 2 or 3 leaves the phase's flags at zero.
    const int mode = modes[ph];
    if (mode == 1 && any_restraint) {
      if (lun > 0) {
        fmt::write(lun, "(a)", {"Mode  :Restr_Dist"});
        fmt::write(lun, "(a)", {"Model :" + std::string(Sharpen_Model[ph].view())});
        fmt::write(lun, "(a)", {"   Ndist  N_rest   Num(i)  Num(j) Numr(i1) Numr(i2)  Atm(i)-Lab   Atm(j)-Lab     "
                                "Dis_rest     rij"});
      }
      const int nrest = std::min<int>(Num_Dist_Restraints[ph], static_cast<int>(rest.size()));
      int count = 0;
      for (int i = 1; i <= A.Atom_Count; ++i)
        for (int j = 1; j <= B.Atom_Count; ++j) {
          if (ops[j - 1] != 1) continue;
          // Atom i is still in the asymmetric unit's frame and atom j already in the super-cell's,
          // hence the different flags.
          const float r = cell_distance(ph, A.Atoms[i - 1].Coords, B.Atoms[j - 1].Coords, false, true);
          for (int k = 1; k <= nrest; ++k) {
            // The order of the two atoms counts. The distance window is strict: an observed 1.50
            // accepts r = 1.95 but not 2.00, and a NaN distance is rejected too.
            const auto& R = rest[k - 1];
            // Atoms are matched by their place in the list, not by label.
            if (R.Atoms[0] != i || R.Atoms[1] != par[j - 1] || !(std::abs(R.Obs - r) < 0.5f)) continue;
            // The search goes on after a match, so a pair that fits two restraints is listed and
            // counted twice but flagged once.
            ++count;
            set(ph, i, j, true);
            if (lun > 0)
              fmt::write(lun, "(6i8,a,2f10.4,a,f10.5)",
                         {count, k, i, j, R.Atoms[0], R.Atoms[1],
                          std::string(8, ' ') + label10(A.Atoms[i - 1].Label) + "  " + parent_label(j), R.Obs, r,
                          "  Sharpening Factor:", Sharpening_Factor(ph, r)});
          }
        }
    } else if (mode == 2) {
      if (lun > 0) {
        fmt::write(lun, "(a)", {"Mode  :Intra_Dist"});
        fmt::write(lun, "(a)", {"Model :" + std::string(Sharpen_Model[ph].view())});
        fmt::write(lun, "(a)", {"   Ndist   Num(i)  Num(j)   Atm(i)-Lab   Atm(j)-Lab    Intra_Dist     rij"});
      }
      std::vector<float> dist;
      std::vector<std::string> l1, l2;
      int count = 0;
      Intra_Distance_List(ph, dist, count, l1, l2);
      for (int i = 1; i <= A.Atom_Count; ++i)
        for (int j = 1; j <= B.Atom_Count; ++j) {
          if (ops[j - 1] != 1) continue;
          const float r = cell_distance(ph, A.Atoms[i - 1].Coords, B.Atoms[j - 1].Coords, false, true);
          // Entry e of the list is the pair (a, b), a < b, in row order.
          int e = 0;
          for (int a = 1; a <= A.Atom_Count; ++a)
            for (int b = a + 1; b <= A.Atom_Count; ++b, ++e) {
              // With four atoms, i = 1 and parent 3 reach e = 1, printed as 2. The window leaves
              // out a copy of the same parent that lies at another distance.
              if (a != i || b != par[j - 1] || !(std::abs(dist[e] - r) < 0.5f)) continue;
              set(ph, i, j, true);
              if (lun > 0)
                fmt::write(lun, "(3i8,a,2f10.4,a,f10.4)",
                           {e + 1, i, j, std::string(7, ' ') + label10(A.Atoms[i - 1].Label) + "  " + parent_label(j),
                            dist[e], r, "  Sharpening Factor:", Sharpening_Factor(ph, r)});
              // The break leaves only the inner loop; pushing a past the atom count stops the
              // outer one.
              a = A.Atom_Count + 1;  // the first match ends the search
              break;
            }
        }
    } else if (mode == 3) {
      if (lun > 0) {
        fmt::write(lun, "(a)", {"Mode  :All_Dist  "});
        fmt::write(lun, "(a)", {"Model :" + std::string(Sharpen_Model[ph].view())});
        fmt::write(lun, "(a)", {"All interatomic distances are affected by the sharpening factor"});
      }
      // Neither operator nor distance is tested here, so every super-cell atom is marked.
      for (int i = 1; i <= A.Atom_Count; ++i)
        for (int j = 1; j <= B.Atom_Count; ++j) set(ph, i, j, true);
    }
  }
  if (lun > 0) brtl::units::close(lun);
}

}  // namespace BRTL_PDF_Calc
