// CALC_BVS: bond valences, sums, distortions and instability indices of a
// configuration, reported on the caller's unit and summarised in a file.
#include <algorithm>
#include <cmath>
#include <string>

#include "BRTL_BVS_Energy_Calc.h"
#include "BRTL_BVS_Tables.h"
#include "BRTL_Geometry_Calc.h"
#include "BRTL_String_Utilities_files.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_units.h"

namespace BRTL_BVS_Energy_Calc {

namespace fmt = brtl::fmt;
namespace units = brtl::units;

namespace {

// The fixed-length texts are blank-padded, so the padding is dropped before they go into file
// names or sentences. A string of blanks comes out empty.
std::string rtrim(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// Labels are cut to four characters to suit the a4 fields of the report, and a longer label loses
// its tail there.
std::string first4(const brtl::FString<20>& label) { return std::string(label.view().substr(0, 4)); }

// An index outside the list, including the -1 that CALC_BVS passes when the reference table is too
// small, gives an empty text instead of an out-of-range read.
std::string reference_text(int r) {
  if (r < 0 || r >= BRTL_BVS_Tables::bv_references_n) return "";
  return rtrim(BRTL_BVS_Tables::BV_Reference_List[static_cast<std::size_t>(r)].view());
}

const char* const dash_line = "    -------------------------------------------------------------------";

}  // namespace

// Works in one pass over the atoms. For an atom it first sums its oppositely charged neighbours,
// then derives and prints the averages, and adds the deviation from its formal charge to the four
// global sums that are turned into indices after the loop. Radii, d0/B0 tables and Neighbour_Table
// must be filled for this configuration beforehand. The optional arguments choose user parameters,
// the summary file name and a one-line result in info.
void CALC_BVS(const ATOMS_CONF_LIST_TYPE& a, int unit, std::optional<int> n_lines,
              std::optional<std::span<const std::string>> lines, std::optional<std::string_view> file_code,
              std::string* info) {
  init_err_conf();
  // Tolerance is a percentage: 15 becomes 0.15. A result of 0.001 or less, as for an unset 0, is
  // replaced by 0.2. tolerance_factor in BRTL_BVS_Energy_Calc_sums.cpp applies the same rule, and
  // the two must agree for both routines to count the same bonds.
  const float t = a.Tolerance * 0.01f <= 0.001f ? 0.2f : a.Tolerance * 0.01f;

  fmt::write(unit, "(/,a)", {"  ------------------------------------------------"});
  fmt::write(unit, "(a)", {"  {--- BOND-VALENCE AND POLYHEDRA DISTORTIONS ---}"});
  fmt::write(unit, "(a,/)", {"  ------------------------------------------------"});
  fmt::write(unit, "(a,/,a,/)",
             {" Bond-Valence parameters (d0,B0) for Zachariasen formula:  s= exp{(d0-d)/B0}",
              n_lines ? "   (read from external conditions)" : "   (data read from internal table)"});
  // Comes before the table extents are tested and the values listed, so that the listing and the
  // sums see the tables as they stand after this call.
  if (n_lines && lines) Set_User_d0_b(a, *n_lines, *lines);

  // Species are ordered cations first, then anions. With two cations the first anion has index 2
  // and is printed as type 3.
  const int nc = a.Num_Cations;
  // When a table doesn't span the species list, the listing shows zeros and the neighbour loop
  // below doesn't run, so the atoms are reported as non-coordinated.
  const bool tables = Table_d0.rows >= a.Num_Species && Table_d0.cols >= a.Num_Species &&
                      Table_b.rows >= a.Num_Species && Table_b.cols >= a.Num_Species;
  const bool refs = Table_Ref.rows >= a.Num_Species && Table_Ref.cols >= a.Num_Species;
  for (int i = 0; i < nc; ++i) {
    for (int j = 0; j < a.Num_Anions; ++j) {
      const int k = nc + j;
      const auto ui = static_cast<std::size_t>(i), uk = static_cast<std::size_t>(k);
      fmt::write(unit, "(2(a,i3,a,a4),2(a,f6.3),a)",
                 {"   Type", i + 1, ": ", a.Species[ui], " with type", k + 1, ": ", a.Species[uk], " d0=",
                  tables ? Table_d0(i, k) : 0.0f, "    B0=", tables ? Table_b(i, k) : 0.0f,
                  "   => Reference: " + reference_text(refs ? Table_Ref(i, k) : -1)});
      fmt::write(unit, "(2(a,a,a,f6.3,a),/)",
                 {"   Cation (Eff. radius): ", a.Species[ui], "(", a.Radius[ui], ")   ", "   Anion  (Eff. radius): ",
                  a.Species[uk], "(", a.Radius[uk], ")"});
    }
  }

  // Summary file, replaced on every run.
  const std::string code = file_code ? rtrim(*file_code) : std::string();
  // A code of "abc" followed by blanks gives "abc_sum.bvs"; without a code the name is fixed.
  const std::string sum_name = file_code ? code + "_sum.bvs" : std::string("summary.bvs");
  int lsum = -1;
  BRTL_String_Utilities::get_logunit(lsum);
  // Failing to open the summary isn't treated as an error: have_sum turns off the writes to lsum
  // and the report on the caller's unit goes on.
  const bool have_sum =
      lsum > 0 && units::open(lsum, sum_name, {.status = units::Status::Replace, .listing = true}) == units::io_ok;
  auto sum_line = [&](const std::string& s) {
    if (have_sum) units::write_line(lsum, s);
  };
  sum_line("  Subroutine Calc_BVS (bond-valence module of the Brantle library, version: March-2005)");
  sum_line(file_code ? "  Title: Summary of Bond-Valence calculations for file: " + code + ".qbf"
                     : std::string("  Title: Summary of Bond-Valence calculations "));
  sum_line("   Atom      Coord  D_aver Sigm   Distort(x10-4)    Valence    BVSum(Sigma)");

  const auto& nt = BRTL_Geometry_Calc::Neighbour_Table;
  // Bounds both the central atoms and the neighbour numbers accepted below, so a count larger than
  // the stored list can't index past it.
  const int n = std::min(a.Num_Atoms, static_cast<int>(a.Atom.size()));
  // sum_r1sq is unweighted and serves the old index; the other three are weighted by site
  // multiplicity and occupancy.
  double sum_r1sq = 0, gii_a = 0, gii_b = 0, gii_c = 0;
  for (int i = 0; i < n; ++i) {
    const auto& at = a.Atom[static_cast<std::size_t>(i)];
    const std::string lab = first4(at.Label);
    // The deviation of the occupancy is printed as an integer in units of the third decimal: 0.012
    // becomes 12.5 and is truncated to 12.
    fmt::write(unit, "(/,/,a,/,a,a4,a,f6.3,a,i3,a,/,a,/)",
               {dash_line, " => Bond-valence and coordination of atom: ", lab, " occupancy: ", at.Free_Values[0], "(",
                brtl::int_trunc(at.Free_Values[1] * 1000.0f + 0.5f), ")", dash_line});
    // Species numbers are stored from 1, so an unassigned 0 becomes -1 and is rejected by the loop
    // condition.
    const int sj = at.Indices[0] - 1;
    const bool pos = at.Charge >= 0.0f;
    // last_m keeps the species of the last bond counted; the predicted distance takes its
    // parameters from that pair.
    int nb = 0, last_m = -1;
    double sd_ = 0, sd2 = 0, ssd2 = 0, sw = 0, sbv = 0, sbv2 = 0, ssbv2 = 0;
    // An atom beyond the neighbour table gets no neighbours. The cap keeps the column index within
    // Max_Neigh.
    const int nn = (i < nt.Num_Atoms && i < static_cast<int>(nt.Neigh_Num.size()))
                       ? std::min(nt.Neigh_Num[static_cast<std::size_t>(i)], nt.Max_Neigh)
                       : 0;
    for (int kk = 0; kk < nn && sj >= 0 && sj < a.Num_Species && tables; ++kk) {
      const int l = nt.Neigh_Atom(i, kk) - 1;
      if (l < 0 || l >= n) continue;
      const auto& nbr = a.Atom[static_cast<std::size_t>(l)];
      const int sm = nbr.Indices[0] - 1;
      // Bonds join opposite signs. A charge of 0 counts as positive, so a neutral atom can pair
      // with anions but not with cations.
      if (sm < 0 || sm >= a.Num_Species || pos == (nbr.Charge >= 0.0f)) continue;
      const float d = nt.Neigh_Dist(i, kk);
      const float rr = a.Radius[static_cast<std::size_t>(sj)] + a.Radius[static_cast<std::size_t>(sm)];
      // The bond limit is the radius sum stretched by the tolerance: radii 0.7 and 1.4 with t =
      // 0.2 accept distances up to 2.52.
      if (d > rr * (1.0f + t)) continue;
      const float sd = nt.Neigh_Dist_Std(i, kk);
      const float w = nbr.Free_Values[0];
      // The row is the central atom's species. Around an anion the lookup is (anion, cation), the
      // reverse of the listing above, so the tables must hold a pair in both orders; B0 must not
      // be 0 because it divides.
      const float b = Table_b(sj, sm);
      // With d0 = 1.63, d = 2.0 and B0 = 0.37 the exponent is -1 and s = 0.368; a neighbour with
      // occupancy 0.5 then contributes 0.184.
      const float s = std::exp((Table_d0(sj, sm) - d) / b);
      // Propagates the distance error through the exponential, whose derivative has size s/B0.
      // Taking the 0.184 above with sd = 0.002 gives about 0.001, printed as 0.184(1).
      const float bv = w * s, sig_bv = w * s * sd / b;
      ++nb;
      last_m = sm;
      // sd_ adds up distances, sd2 their squares and ssd2 the squared standard deviations. The
      // distances aren't weighted by occupancy, unlike the valences.
      sd_ += d;
      sd2 += static_cast<double>(d) * d;
      ssd2 += static_cast<double>(sd) * sd;
      sw += w;
      sbv += bv;
      sbv2 += static_cast<double>(bv) * bv;
      ssbv2 += static_cast<double>(sig_bv) * sig_bv;
      fmt::write(unit, "(a,a4,a,a4,a,f8.4,a,i4,a,f6.3,a,i3,a)",
                 {" (", lab, ")-(", first4(nbr.Label), ") :", d, "(", brtl::nint(sd * 1.0e4f), ")  ", bv, "(",
                  brtl::nint(sig_bv * 1.0e3f), ")"});
    }
    // Leaving here avoids dividing by nb = 0. The atom adds nothing to the global sums and gets no
    // row in the summary.
    if (nb == 0) {
      units::write_line(unit, "  => Warning!! atom: " + std::string(at.Label.view()) + " is non-coordinated");
      units::write_line(unit, "     Increase the tolerance factor for ionic radii");
      continue;
    }
    const double q = at.Charge, aq = std::fabs(q);
    const double davg = sd_ / nb;
    // Error of the mean, sqrt(sum of squared deviations)/nb, in units of the fourth decimal. Four
    // bonds with 0.002 give 0.004/4 = 0.001, printed as 10.
    const int sdavg = brtl::int_trunc(std::sqrt(ssd2) / nb * 10000.0 + 0.5);
    // Equals the variance of the distances over the squared mean, times 10^4. Distances 1.9 and
    // 2.1 have mean 2.0 and mean square 4.01, so the result is 4.01/4 - 1 = 0.0025, printed as 25.
    const double distort = ((sd2 / nb) / (davg * davg) - 1.0) * 10000.0;
    const int sbvs = brtl::int_trunc(std::sqrt(ssbv2) * 1000.0 + 0.5);
    // Signed: positive when the atom is overbonded. The indices below use its absolute value or
    // square.
    const double r1 = sbv - aq;
    // A charge of 0 or an effective coordination of 0 leaves the quantity
    // that divides by it at 0.
    const double pdev = aq > 0 ? 100.0 * std::fabs(r1 / q) : 0.0;
    // Shares the charge equally over the occupancy-weighted coordination: charge 4 with six full
    // neighbours gives 0.667.
    const double single = sw > 0 ? aq / sw : 0.0;
    // Solves the valence formula for d at that ideal valence. With single = 0.667, d0 = 1.63 and
    // B0 = 0.37 it gives 1.63 + 0.15 = 1.78.
    const double pred = single > 0 ? Table_d0(sj, last_m) - Table_b(sj, last_m) * std::log(single) : 0.0;
    // Spread of the valences as the mean square minus the squared mean: 0.3 and 0.5 give 0.17 -
    // 0.16 = 0.01, so r2 = 0.1. Equal valences can round to a tiny negative difference, which fabs
    // keeps out of the root.
    const double r2 = std::sqrt(std::fabs(sbv2 / nb - (sbv / nb) * (sbv / nb)));
    // Number of atoms the site stands for in the cell, so that the sums can be divided by
    // N_Atoms_UCell.
    const double wi = static_cast<double>(at.Site_Mult) * at.Free_Values[0];
    sum_r1sq += r1 * r1;
    gii_a += std::fabs(r1) * wi;
    gii_b += pdev * wi;
    gii_c += r1 * r1 * wi;
    fmt::write(unit, "(/,a,i5,a,f5.2,a,a4)",
               {" Coordination number: ", nb, "      Eff.Coor. number: ", sw, "  for atom: ", lab});
    fmt::write(unit, "(a,f8.4,a,i4,a,f8.3,a)",
               {" Average distance  :", davg, "(", sdavg, ")  Distortion:  ", distort, " xE-04"});
    fmt::write(unit, "(a,f8.4,a,f6.3)", {" Predicted distance:", pred, "        Single bond-valence S=", single});
    fmt::write(unit, "(a,f8.3,/,a,f8.3,a,i3,a)",
               {"                                      Valence: ", q,
                "                                         Sums: ", sbv, "(", sbvs, ")"});
    fmt::write(unit, "(a,2f8.3,/,a)",
               {" Deviation from the Valence Sum Rule (r1,%dev):", r1, pdev, " {r1=Sumj(sij)-Vi, %dev=100abs(r1)/Vi} "});
    fmt::write(unit, "(a,f8.3,/,a)", {" Deviation from the Equal Valence Rule    (r2):", r2, " {r2=<sij-<sij>>rms}"});
    if (have_sum)
      fmt::write(lsum, "(4x,a4,4x,f6.2,f8.4,a,i4,a,f14.3,2f12.3,a,i3,a)",
                 {lab, sw, davg, "(", sdavg, ")", distort, q, sbv, "(", sbvs, ")"});
  }

  // Global indices; no atoms or an empty cell count give 0.
  const double ncell = a.N_Atoms_UCell;
  const double old_gii = a.Num_Atoms > 0 ? 100.0 * std::sqrt(sum_r1sq / a.Num_Atoms) : 0.0;
  const double ga = ncell > 0 ? 100.0 * gii_a / ncell : 0.0;
  // No factor of 100 here, because pdev is already a percentage.
  const double gb = ncell > 0 ? gii_b / ncell : 0.0;
  const double gc = ncell > 0 ? 100.0 * std::sqrt(gii_c / ncell) : 0.0;
  fmt::write(unit, "(/,6(a,/))",
             {" => Lines concerning predicted average distances and single",
              "    bond-valence values, as well as the deviations from the",
              "    Equal Valence Rule,  apply only to those central atoms",
              "    having N coordination-atoms of the same chemical species. ",
              "    (The term 'single bond-valence' refers to the valence value",
              "    of a single bond for a regular polyhedron, so S=Valence/N)"});
  fmt::write(unit, "(/,4(a,/))",
             {" => The Old Global Instability Index (GII) is calculated with the atoms of the asymetric unit "
              "(Num_Atoms).",
              "    The normalized GII(a,b,c) below are calculated using the sum over asymmetric unit but multiplying ",
              "    differences by the multiplicity of the site. N_Atoms_UCell is the total number of atoms in the ",
              "    conventional unit cell. In all cases the result of the different expressions is multiplied by "
              "100.0"});
  // One lambda prints the indices on both units, which keeps report and summary identical.
  auto gii_lines = [&](int u) {
    fmt::write(u, "(a,f7.2,a)",
               {" =>  Old Global Instability Index (  GII=SQRT{SUM{|BVS-abs(q)|^2}/Num_Atoms} ) =", old_gii, " /100"});
    fmt::write(u, "(a,f7.2,a)",
               {" =>  Normalized   GII(a)=       SUM {|BVS-abs(q)|  *mult}       /N_Atoms_UCell =", ga, " /100"});
    fmt::write(u, "(a,f7.2,a)",
               {" =>  Normalized   GII(b)=       SUM {|BVS-abs(q)|  *mult/abs(q)}/N_Atoms_UCell =", gb, " %"});
    fmt::write(u, "(a,f7.2,a)",
               {" =>  Normalized   GII(c)= SQRT{ SUM {|BVS-abs(q)|^2*mult}       /N_Atoms_UCell}=", gc, " /100"});
  };
  gii_lines(unit);
  if (have_sum) gii_lines(lsum);
  if (info) {
    const std::string s = fmt::format_line("(a,f7.2)", {" Normalized   GII(c): ", gc});
    std::string r = s;
    // A non-empty info acts as a fixed-length field: the text is cut or blank-padded to its
    // current length. An empty one receives the whole line.
    if (!info->empty()) r.resize(info->size(), ' ');
    *info = r;
  }
  if (have_sum) {
    units::flush(lsum);
    units::close(lsum);
  }
}

}  // namespace BRTL_BVS_Energy_Calc
