// The refinement program's control file that simulates the powder pattern of
// the current job: one phase, one pattern, nothing refined, in the
// single-pattern or the multi-pattern layout.  The profile comes from the
// pattern-simulation settings of the job's beam, through the current
// simulation profile that the pattern simulation uses too.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BRTL_Crystal_Metrics_thermal.h"
#include "BRTL_Crystallographic_Symmetry_set.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "brtl_text_field.h"
#include "tessor_debug.h"
#include "tessor_io_console.h"
#include "tessor_output_file.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_structure.h"
#include "tessor_writers.h"

namespace tessor {

namespace {

using brtl::fmt::format_line;

std::string trimmed(std::string_view s) { return std::string(brtl::trim_right(s)); }

const char* const dash_line = "!-------------------------------------------------------------------------------";
const char* const zero_codes = "                 0.00     0.00     0.00     0.00     0.00";

// The Occ of atom k (its occupancy times m / M) in the atom line's field.
std::string occ_field(std::size_t k) {
  const int m = site_multiplicity(ATOM_COORD[k]);
  const double ratio = group_has_operators() && m > 0 ? static_cast<double>(std::max(SPG.Multiplicity, 1)) / m : 1.0;
  return occupancy_field(ratio * ATOM_OCC[k], ratio, 0.0, 9);
}

// The decimals of the betas (beta_ij = 2 pi^2 a*_i a*_j U_ij) that hold
// every U_ij to 1e-4 A^2: five, the layout's, in a cell of axes up to about
// 20 A; more in a larger one (a supercell), whose betas are small: in five
// decimals a U_ij of 0.018714 of a cell of 29 A read back as 0.01851.
int beta_decimals(const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell) {
  double k = 0.0;  // 2 pi^2 times the smallest a*_i^2
  for (std::size_t i = 0; i < 3; ++i) {
    const double g = 2.0 * std::acos(-1.0) * std::acos(-1.0) * cell.GR[i][i];
    if (i == 0 || g < k) k = g;
  }
  if (!(k > 0.0) || !std::isfinite(k)) return 5;
  const double d = std::ceil(std::log10(0.5 / (1.0e-4 * k)) - 1.0e-9);
  return static_cast<int>(std::clamp(d, 5.0, 12.0));
}

// The atom lines of both layouts: two per isotropic atom, four per
// anisotropic one (its betas from the U values and the job's cell, with the
// decimals of beta_decimals).
void write_pcr_atoms(OutputFile& f, bool force_iso) {
  CREATE_CELL_OBJECT();
  const int decimals = beta_decimals(CRYSTAL_CELL);
  for (int i = 1; i <= ATOM_COUNT; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    // The label in its 8 columns, one that fills them whole and followed
    // by a blank: the readers take the atom line as words.
    const std::string label = brtl::word_field(ATOM_LABEL[k].view(), 8);
    const std::string type = brtl::pad(ATOM_SYMBOL[k].str(), 4).substr(0, 4);
    const auto& x = ATOM_COORD[k];
    if (trimmed(ATOM_ADP_TYPE[k].str()) == "aniso" && !force_iso) {
      f.text_line("", label, type + free_fields({x[0], x[1], x[2]}, 9, 5) + "     0.00" + occ_field(k) +
                                 "   0   0   2    0");
      f.line(zero_codes);
      const auto b = BRTL_Crystal_Metrics::convert_u_betas(ATOM_ADP[k], CRYSTAL_CELL);
      f.line("   " + free_fields({b[0], b[1], b[2], b[3], b[4], b[5]}, decimals + 4, decimals));
      f.line(format_line("(3X,6(1X,F8.2))", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
    } else {
      f.text_line("", label, type + free_fields({x[0], x[1], x[2], ATOM_BISO[k]}, 9, 5) + occ_field(k) + "   0   0   0    0");
      f.line(zero_codes);
    }
  }
}

std::string phase_name() {
  const std::string t = trimmed(JOB_TITLE.str());
  return brtl::trim(t).empty() ? std::string("Phase #1:") : t;
}

// The group's symbol: a Hall symbol for a setting only it names; blank
// when no group is in force.
std::string group_symbol() {
  const bool hall = SPG.Number == 0 && SPG.Multiplicity > 0 && brtl::trim(SPG.Hall_Symbol.view()).size() > 0;
  return hall ? BRTL_Crystallographic_Symmetry::hall_symbol_in_notation_case(trimmed(SPG.Hall_Symbol.view()))
              : trimmed(SPG.HM_Symbol.view());
}

std::string group_line() { return group_symbol() + "             <--Space group symbol"; }

std::string cell_values() {
  const auto& c = UNIT_CELL;
  return free_fields({c.param[0], c.param[1], c.param[2]}, 11, 6) +
         free_fields_kept({c.angle[0], c.angle[1], c.angle[2]}, 11, 6);
}

std::string wave_line() {
  return format_line("(2F9.6,A)", {PDP_WAVE, PDP_WAVE, "  1.00000   70.000  6.0000  0.7899  0.0000  160.00    0.0000  0.0000"});
}

// The U, V, W line of the profile: pseudo-Voigt U, V, W and eta1, or TCH
// U, V, W, X, Y and Z.
std::string uvw_line(int npr) {
  if (npr == 5)
    return format_line("(4(1X,F10.6),A)", {PROFILE_U, PROFILE_V, PROFILE_W, PROFILE_ETA1,
                                           "   0.000000   0.000000   0.000000    0"});
  return format_line("(6(1X,F10.6),A)", {PROFILE_TCH_U, PROFILE_TCH_V, PROFILE_TCH_W, PROFILE_TCH_X, PROFILE_TCH_Y,
                                         PROFILE_TCH_Z, "   0.000000    0"});
}

std::string pv_scale_line() {
  return format_line("(F10.6,F10.5,A)", {PATTERN_SCALE, PROFILE_ETA0, "   0.00000   0.00000   0.00000   0.00000       0"});
}

// The profile and cell lines of the phase, both layouts: the scale line
// given, the U, V, W line of the function, the cell.
void profile_lines(OutputFile& f, int npr, const std::string& scale_line) {
  f.line("!-------> Profile Parameters for Pattern #  1");
  f.line("!  Scale        Shape1      Bov      Str1      Str2      Str3   Strain-Model");
  f.line(scale_line);
  f.line("     0.000     0.000     0.000     0.000     0.000     0.000");
  f.line("!       U         V          W           X          Y        GauSiz   LorSiz Size-Model");
  f.line(uvw_line(npr));
  f.line("      0.000      0.000      0.000      0.000      0.000      0.000      0.000");
  f.line("!     a          b         c        alpha      beta       gamma");
  f.line(cell_values());
  f.line("    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000");
}

void single_pattern(OutputFile& f, int npr, bool echo, bool force_iso) {
  const int job = PATTERN_JOB;
  f.line("COMM PCR file created by TESSOR");
  if (echo) WRITE_INFO(".........");
  f.line("!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut");
  f.line(format_line("(2I4,A)", {job, npr, "   1   0   0   0   0   1   0   0   0   0   0   0   0   0   0   1   1"}));
  f.line("!");
  f.line("!Ipr Ppl Ioc Mat Pcr Ls1 Ls2 Ls3 NLI Prf Ins Rpa Sym Hkl Fou Sho Ana");
  f.line("   0   0   1   0   1   0   4   0   0   1   6   1   1   0   0   1   1");
  f.line("!");
  f.line("! Lambda1  Lambda2    Ratio    Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz  2nd-muR -> Patt# 1");
  f.line(wave_line());
  f.line("!");
  f.line("!NCY  Eps  R_at  R_an  R_pr  R_gl     Thmin      Step     Thmax    PSD    Sent0");
  f.line(format_line("(A,3F10.4,A)",
                     {"  1  0.10  1.00  1.00  1.00  1.00", PATTERN_XMIN, PATTERN_STEP, PATTERN_XMAX, "   0.000   0.000"}));
  f.line("!");
  f.line("!");
  f.line("   0    !Number of refined parameters");
  f.line("!");
  f.line("!  Zero    Code    SyCos   Code    SySin   Code   Lambda    Code MORE ->Patt# 1");
  f.line(" 0.00000   00.0  0.00000    0.0  0.00000    0.0 0.000000    0.00    0");
  f.line("!   Background coefficients/codes  for Pattern#  1  (Polynomial of 6th degree)");
  f.line(format_line("(F12.3,A)", {PATTERN_BACKGROUND, "    0.000    0.000       0.000       0.000       0.000"}));
  f.line("       00.00    00.00    00.00       00.00       00.00       00.00");
  f.line(dash_line);
  f.line("!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     0.00");
  f.line(dash_line);
  f.text_line("", phase_name());  // the job's title: free text
  f.line("!");
  f.line("!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More");
  f.line(format_line("(I4,A,I4,A)",
                     {ATOM_COUNT, "   0   0 0.0 0.0 1.0   0   0   0   0     0     0.000      0", npr, "    0"}));
  f.line(group_line());
  f.line("!Atom   Typ         X        Y        Z     Biso      Occ     In Fin N_t Spc /Codes");
  f.line("!    beta11   beta22   beta33   beta12   beta13   beta23  /Codes");
  write_pcr_atoms(f, force_iso);
  profile_lines(f, npr, npr == 5 ? pv_scale_line()
                                 : format_line("(F10.6,A)", {PATTERN_SCALE, "   0.00000   0.00000   0.00000   0.00000   0.00000       0"}));
  f.line("! Pref1    Pref2     Asy1     Asy2     Asy3     Asy4      S_L      D_L");
  f.line("0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000");
  f.line("   0.00     0.00     0.00     0.00     0.00     0.00     0.00     0.00");
}

void multi_pattern(OutputFile& f, int npr, bool force_iso) {
  const int job = PATTERN_JOB;
  f.line("PCR file created by TESSOR");
  f.line("NPATT      1       1 <- Flags for patterns (1:refined, 0: excluded)");
  f.line("W_PAT   1.000");
  f.line("!Nph Dum Ias Nre Cry Opt Aut");
  f.line("   1   1   1   0   0   0   1");
  f.line("!Job Npr Nba Nex Nsc Nor Iwg Ilo Res Ste Uni Cor Anm Int");
  f.line(format_line("(2I4,A)", {job, npr, "   0   0   0   0   1   0   0   0   0   0   0   0   0  !-> Patt#: 1"}));
  f.line("!");
  f.line("!Mat Pcr NLI Rpa Sym Sho");
  f.line("   0   1   0   1   1   1");
  f.line("!Ipr Ppl Ioc Ls1 Ls2 Ls3 Prf Ins Hkl Fou Ana");
  f.line("   0   0   1   0   4   0   1   6   0   0   1  !-> Patt#: 1");
  f.line("!");
  f.line("! Lambda1  Lambda2    Ratio    Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz  2nd-muR -> Patt# 1");
  f.line(wave_line());
  f.line("");
  f.line("!NCY  Eps  R_at  R_an  R_pr  R_gl");
  f.line("  1  0.10  1.00  1.00  1.00  1.00");
  f.line("!    Thmin       Step       Thmax    PSD    Sent0  -> Patt#: 1");
  f.line(format_line("(3F10.4,A)", {PATTERN_XMIN, PATTERN_STEP, PATTERN_XMAX, "   0.000   0.000"}));
  f.line("!");
  f.line("       0    !Number of refined parameters");
  f.line("!");
  f.line("!  Zero    Code    SyCos    Code   SySin    Code  Lambda     Code MORE ->Patt# 1");
  f.line("0.00000     0.0  0.00000    0.0  0.00000    0.0 0.000000    0.00   0");
  f.line("!   Background coefficients/codes  for Pattern#  1  (Polynomial of 6th degree)");
  f.line("    0.000       0.000       0.000       0.000       0.000       0.000");
  f.line("     0.00        0.00        0.00        0.00        0.00        0.00");
  f.line(dash_line);
  f.line("!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     0.00");
  f.line(dash_line);
  f.text_line("", phase_name());  // the job's title: free text
  f.line("!");
  f.line("!Nat Dis Ang Jbt Isy Str Furth        ATZ     Nvk More");
  f.line(format_line("(I4,A)", {ATOM_COUNT, "   0   0   0   0   0     0      0.000       0    0"}));
  f.line("!Contributions (0/1) of this phase to the  1 patterns");
  f.line("1");
  f.line("!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern#  1");
  f.line(format_line("(A,2I4,A)", {"   0", npr, job, "        0        0"}));
  f.line("! Pr1    Pr2    Pr3   Brind.   Rmua   Rmub   Rmuc     for Pattern#  1");
  f.line("  0.000  0.000  1.000  1.000  0.000  0.000  0.000");
  f.line("!");
  f.line(group_line());
  f.line("!Atom   Typ         X        Y        Z     Biso      Occ     In Fin N_t Spc /Codes");
  write_pcr_atoms(f, force_iso);
  profile_lines(f, npr, pv_scale_line());
  f.line("!  Pref1    Pref2     Asy1     Asy2     Asy3     Asy4      S_L      D_L");
  f.line(" 0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000");
  f.line("    0.00     0.00     0.00     0.00     0.00     0.00     0.00     0.00");
}

}  // namespace

void CREATE_PCR_FILE(std::string_view input_name, std::string_view input_kind) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "create_PCR_file");
  // A job without its cell (a cell file refused, no CELL keyword) made a
  // control file of a zero cell, said to be created, which no reader takes.
  if (!keyword_CELL) {
    requested_file_refused = true;
    WRITE_INFO("");
    WRITE_INFO("  Cell parameters are missing : CREATE_PCR can not be performed !");
    WRITE_INFO("");
    return;
  }
  // The file names its group by a symbol only: a group held by its
  // operators alone (a setting no symbol names, after a matrix) would be
  // written as another group.
  if (refused_for_group_of_old_cell("PCR") || refused_for_unnamed_group("PCR")) return;
  // Without a group in force (none given, a symbol refused) the group line
  // was written blank, which no reader takes.
  if (group_symbol().empty()) {
    requested_file_refused = true;
    WRITE_INFO("");
    WRITE_INFO("  Space group is missing : CREATE_PCR can not be performed !");
    WRITE_INFO("");
    return;
  }
  const PCR_OPTIONS& rq = PCR_REQUEST;
  const std::string in = trimmed(input_name);
  // "tessor.pcr" names the file of a job read from no file; a structure
  // file of that name keeps its content and gets a derived name.
  const bool no_input = brtl::trim(input_kind).empty();
  std::string name = no_input && in == "tessor.pcr"
                         ? in
                         : writer_file_name(in, input_kind, ".PCR", "", "_" + trimmed(input_kind) + ".PCR");
  if (!brtl::trim(rq.file_name).empty()) name = writer_file_name(in, input_kind, ".PCR", rq.file_name, "");
  // The profile of the job's beam; the values of the other function stay
  // as the current simulation profile holds them.
  const char beam = X_RAYS_BEAM ? 'x' : 'n';
  SET_CURRENT_PATTERN_RANGE(beam);
  int npr = 7;
  if (PAT_PROFILE_NAME.view().substr(0, 2) == "PV") {
    SET_CURRENT_PV_PROFILE(beam);
    npr = 5;
  } else {
    SET_CURRENT_TCH_PROFILE(beam);
  }
  OutputFile f(name, rq.out);
  if (!f.ok()) return;
  if (rq.multi)
    multi_pattern(f, npr, rq.iso);
  else
    single_pattern(f, npr, rq.out, rq.iso);
  if (!f.finish()) return;
  if (rq.out) WRITE_INFO(".........");
  WRITE_INFO("");
  WRITE_INFO("   >> " + name + (rq.multi ? " file (multipattern format) has been created." : " file has been created."));
  WRITE_INFO("");
}

}  // namespace tessor
