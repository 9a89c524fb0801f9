// The powder-pattern calculation: work atoms (optionally a randomised
// supercell), reflections, structure factors, the profile and the two
// output files.
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "BRTL_IO_Messages.h"
#include "BRTL_Math_General_core.h"
#include "BRTL_Math_General_predicates.h"
#include "BRTL_String_Utilities_files.h"
#include "BRTL_Structure_Factors.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_units.h"
#include "brtl_write_reason.h"
#include "plover.h"
#include "plover_peaks.h"

namespace plover {

namespace AT = BRTL_Atom_TypeDef;
namespace CM = BRTL_Crystal_Metrics;
namespace CS = BRTL_Crystallographic_Symmetry;
namespace DP = BRTL_Diffraction_Patterns;
namespace MG = BRTL_Math_General;
namespace RU = BRTL_Reflections_Utilities;
namespace SF = BRTL_Structure_Factors;
using BRTL_IO_Messages::Show_Error_Message;

float s_max_rule(float lambda, float thmax) {
  if (!(lambda > 0.0f)) return 0.0f;
  const float thlim = std::min(90.0f, 0.5f * (thmax + 10.0f));
  return MG::sind_sp(thlim) / lambda;
}

int pattern_points(float thmin, float thmax, float step) {
  if (!(step > 0.0f) || !std::isfinite(thmin) || !std::isfinite(thmax)) return 0;
  const float n = (thmax - thmin) / step + 1.02f;
  if (!(n >= 1.0f)) return 0;
  if (n > static_cast<float>(DP::max_pattern_points)) return DP::max_pattern_points + 1;
  return static_cast<int>(n);
}

namespace {

// Uniform numbers in [0, 1) for the supercell displacements.
class Uniform {
 public:
  explicit Uniform(std::uint32_t seed) : gen_(seed) {}
  float next() { return static_cast<float>(gen_() >> 8) * (1.0f / 16777216.0f); }

 private:
  std::mt19937 gen_;
};

std::uint32_t clock_seed() {
  return static_cast<std::uint32_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

// The unique reflections up to s_max.  The bound of get_maxnumref is an
// estimate that falls short for small cells of high symmetry (the special
// reflections of low multiplicity are not counted), so the list is made
// again with twice the room until nothing was left out.
void unique_reflections(const CM::CRYSTAL_CELL_TYPE& cell, const CS::SPACE_GROUP_TYPE& group, float s_max, int nmax,
                        RU::REFLECTION_LIST_TYPE& list) {
  nmax = std::max(nmax, 16);
  for (;;) {
    bool complete = true;
    RU::hkl_uni_refllist(cell, group, true, 0.0f, s_max, "s", nmax, list, std::nullopt, &complete);
    if (complete || nmax > (1 << 28)) return;
    nmax *= 2;
  }
}

void cannot_write(const std::string& file) {
  Show_Error_Message("The file " + file + " cannot be written" + write_reason(file) + "!");
  Job_Status = 1;
}

}  // namespace

int open_output_text(const std::string& file) {
  int lun = 0;
  BRTL_String_Utilities::get_logunit(lun);
  if (lun <= 0) return 0;
  brtl::units::OpenSpec spec;
  spec.status = brtl::units::Status::Replace;
  spec.action = brtl::units::Action::Write;
  if (brtl::units::open(lun, file, spec) != brtl::units::io_ok) return 0;
  return lun;
}

bool close_output_text(int lun, bool ok) {
  brtl::units::flush(lun);
  const bool closed = brtl::units::close(lun) == brtl::units::io_ok;
  return ok && closed;
}

std::string write_reason(const std::string& file) {
  const std::string why = brtl::units::write_failure_reason(file);
  return why.empty() ? std::string() : " (" + why + ")";
}

void Generate_Supercell_Atoms() {
  const CS::SPACE_GROUP_TYPE& G = job.spg;
  const brtl::Vec3f& abc = job.cell.Cell;
  CM::set_crystal_cell({job.n1 * abc[0], job.n2 * abc[1], job.n3 * abc[2]}, job.cell.Ang, work.super_cell);
  work.bx = 0.5f * job.box / abc[0];
  work.by = 0.5f * job.box / abc[1];
  work.bz = 0.5f * job.box / abc[2];

  const int natoms = job.atoms.Atom_Count;
  const int mult = std::max(G.Multiplicity, 1);
  struct Site {
    std::string symbol;
    float biso, occ;
    brtl::Vec3f x;
  };
  std::vector<Site> sites;
  sites.reserve(static_cast<std::size_t>(natoms) * static_cast<std::size_t>(mult));
  MG::set_epsg_sp(0.0011f);
  std::vector<brtl::Vec3f> orbit(static_cast<std::size_t>(mult));
  for (int n = 0; n < natoms; ++n) {
    const AT::ATOM_TYPE& a = job.atoms.Atoms[static_cast<std::size_t>(n)];
    int m = 0;
    CS::get_orbit(a.Coords, G, m, orbit);
    m = std::clamp(CS::get_multip_pos_crys(a.Coords, G), 0, mult);
    for (int k = 0; k < m; ++k) {
      const brtl::Vec3f& p = orbit[static_cast<std::size_t>(k)];
      const int mk = CS::get_multip_pos_crys(p, G);
      sites.push_back({std::string(a.Chem_Symbol.trimmed()), a.Biso,
                       mk > 0 ? a.Occ * static_cast<float>(G.Multiplicity) / static_cast<float>(mk) : a.Occ, p});
    }
  }
  CS::Set_SpaceGroup("P 1", work.p1);

  const int count = static_cast<int>(sites.size());
  AT::Allocate_Atom_List(job.n1 * job.n2 * job.n3 * count, work.atoms);
  Uniform rnd(supercell_seed ? *supercell_seed : clock_seed());
  int n = 0;
  for (int i = 0; i < job.n1; ++i)
    for (int j = 0; j < job.n2; ++j)
      for (int k = 0; k < job.n3; ++k)
        for (const Site& s : sites) {
          AT::ATOM_TYPE& a = work.atoms.Atoms[static_cast<std::size_t>(n++)];
          const float r1 = rnd.next(), r2 = rnd.next(), r3 = rnd.next();
          const float dx = (2.0f * r1 - 1.0f) * work.bx, dy = (2.0f * r2 - 1.0f) * work.by,
                      dz = (2.0f * r3 - 1.0f) * work.bz;
          a.Label = brtl::fmt::format_line("(A,3I2.2)", {s.symbol + "_", i, j, k});
          a.Chem_Symbol = s.symbol.substr(0, 2);
          a.Scat_Symbol = s.symbol;
          a.Coords = {(static_cast<float>(i) + dx + s.x[0]) / static_cast<float>(job.n1),
                      (static_cast<float>(j) + dy + s.x[1]) / static_cast<float>(job.n2),
                      (static_cast<float>(k) + dz + s.x[2]) / static_cast<float>(job.n3)};
          a.Occ = s.occ;
          a.Biso = s.biso;
          a.Site_Mult = 1;  // a general position of P 1
        }
  work.atoms.Atom_Count = n;

  const int nmax = RU::get_maxnumref(job.rec.s_max, work.super_cell.CellVol, std::nullopt, 1);
  unique_reflections(work.super_cell, work.p1, job.rec.s_max, nmax, work.reflections);
  MG::set_epsg_default();
}

void Calc_Profile(const Job_Record& rec, const RU::REFLECTION_LIST_TYPE& reflections,
                  DP::DIFFRACTION_PATTERN_TYPE& pattern) {
  pattern = DP::DIFFRACTION_PATTERN_TYPE{};
  const int npts = pattern_points(rec.thmin, rec.thmax, rec.step);
  DP::Allocate_Diffraction_Pattern(pattern, npts);
  if (pattern.Npts < 1 || static_cast<int>(pattern.X.size()) < npts) return;

  const std::string title(rec.title.trimmed());
  // The sizes whole after a blank where f7.1 cannot hold them (a size of
  // 1e7 A, the way to leave size broadening out, gave asterisks).
  pattern.Title = title + " " + " => lambda,Ls,Gs: " + brtl::fmt::free_field(rec.lambda, 7, 4) +
                  brtl::fmt::free_field(rec.Ls, 7, 1) + brtl::fmt::free_field(rec.Gs, 7, 1);
  pattern.X_Min = rec.thmin;
  pattern.X_Max = rec.thmax;
  pattern.Step = rec.step;
  for (int i = 0; i < npts; ++i) pattern.X[static_cast<std::size_t>(i)] = rec.thmin + static_cast<float>(i) * rec.step;

  constexpr double to_deg = 57.29577951308232;
  const float Lt = rec.Ls > 0.0f ? static_cast<float>(to_deg * rec.lambda / rec.Ls) : 0.0f;
  const float Gt2 =
      rec.Gs > 0.0f ? static_cast<float>((to_deg * rec.lambda / rec.Gs) * (to_deg * rec.lambda / rec.Gs)) : 0.0f;
  const std::span<const float> x(pattern.X);
  const int nref = std::min<int>(reflections.NRef, static_cast<int>(reflections.Ref.size()));
  // Reflections of one sin(theta)/lambda (neighbours in the sorted list; in
  // P 1 many of them share a spacing) have one position, width and shape.
  // The shape is evaluated once and each reflection adds its intensity
  // times it, in list order: every point receives the same terms in the
  // same order as when each reflection is evaluated alone, so the pattern
  // is the same to the last bit (adding the intensities first would round
  // otherwise).
  std::vector<float> shape;
  shape.reserve(static_cast<std::size_t>(npts));
  std::vector<float> intensity;
  for (int j = 0, next = 0; j < nref; j = next) {
    const float stl = reflections.Ref[static_cast<std::size_t>(j)].Stl;
    next = j + 1;
    while (next < nref && reflections.Ref[static_cast<std::size_t>(next)].Stl == stl) ++next;
    const float sint = stl * rec.lambda;
    const float cos2 = std::abs(1.0f - sint * sint);
    const float cost = std::sqrt(cos2);
    // A reflection at theta = 90 (or at the origin) has no Lorentz factor.
    if (cost == 0.0f || sint == 0.0f || sint > 1.0f) continue;
    const float tant = sint / cost;
    const float tth = 2.0f * MG::asind_sp(sint);
    const float hg2 = rec.U * tant * tant + rec.V * tant + rec.W + Gt2 / cos2;
    const float HG = std::sqrt(std::max(hg2, 0.0f));
    const float HL = rec.X * tant + Lt / cost;
    float H = 0.0f, eta = 0.0f;
    peak_shapes::TCH_Fwhm_Eta(HG, HL, H, eta);
    if (!(H > 0.0f)) continue;
    const int ne = brtl::nint(10.0f * eta);
    const float f = ne <= 2 ? 25.0f : ne <= 5 ? 45.0f : ne <= 7 ? 60.0f : 90.0f;
    const int i1 = std::max(MG::locate_r(x, npts, tth - f * H), 1);
    const int i2 = std::min(MG::locate_r(x, npts, tth + f * H), npts);
    if (i2 < i1) continue;
    intensity.clear();
    for (int q = j; q < next; ++q) {
      const RU::REFLECTION_TYPE& r = reflections.Ref[static_cast<std::size_t>(q)];
      intensity.push_back(static_cast<float>(r.Mult) * rec.scale * r.Fcalc * r.Fcalc * 0.5f / (cost * sint * sint));
    }
    const std::size_t n = static_cast<std::size_t>(i2 - i1 + 1);
    shape.resize(n);
    peak_shapes::Pseudo_Voigt_Values(x.subspan(static_cast<std::size_t>(i1 - 1), n), tth, H, eta, shape);
    float* const y = pattern.Y_Calc.data() + (i1 - 1);
    const float* const v = shape.data();
    // The points are independent sums: running them in vector lanes
    // leaves the order of each sum as it is.
    for (const float I : intensity) {
#pragma omp simd
      for (std::size_t k = 0; k < n; ++k) y[k] += I * v[k];
    }
  }
}

bool Write_Pattern_File(const std::string& file, const DP::DIFFRACTION_PATTERN_TYPE& pattern, float background) {
  const int lun = open_output_text(file);
  if (lun == 0) return false;
  bool ok = brtl::units::write_line_with_text(lun, "!", pattern.Title.trimmed()) == brtl::units::io_ok;
  // The step with the decimals it needs, and the angle of the last point
  // written: the readers place the points from the start and the step and
  // count them from the range (0.0033423 in f10.4 was 0.0033, 27,274
  // points for the 26,928 written; a range of 10 to 100.02 at 0.03 holds
  // 3001 points, which 100.02 counted as 3002).  It is 2theta max when
  // the step divides the range.
  // (The last x as the profile places it: 2theta min + (Npts - 1) step.)
  const float last =
      pattern.Npts > 0 ? pattern.X_Min + static_cast<float>(pattern.Npts - 1) * pattern.Step : pattern.X_Max;
  ok = ok && brtl::units::write_line(lun, exact_field(pattern.X_Min, 10, 4) + exact_field(pattern.Step, 10, 4) +
                                              exact_field(last, 10, 4)) == brtl::units::io_ok;
  // Eight counts a line in f16.4; a count of 1e10 or more (a negative B
  // raises the high angles) is written whole after a blank in the width it
  // needs, never run into its neighbour nor as asterisks.
  std::string row;
  for (int i = 0; ok && i < pattern.Npts; i += 8) {
    row.clear();
    for (int k = i; k < std::min(i + 8, pattern.Npts); ++k)
      row += brtl::fmt::free_field(pattern.Y_Calc[static_cast<std::size_t>(k)] + background, 16, 4);
    ok = brtl::units::write_line(lun, row) == brtl::units::io_ok;
  }
  return close_output_text(lun, ok);
}

bool Write_Powder_Listing(const std::string& file) {
  const int lun = open_output_text(file);
  if (lun == 0) return false;
  brtl::units::mark_listing_file(lun);
  const std::string stars(71, '*');
  bool ok = brtl::fmt::write(lun, "(/,/,6(A,/))",
                             {"              ------ PROGRAM: POWDER PATTERN CALCULATION  ------",
                              "                     ---- Version 0.1 April-2009----", "    " + stars,
                              "    * Calculates powder diffraction patterns from a *.QBF or a *.CIF file *",
                              "    " + stars, std::string(28, ' ') + "(April-2009)"}) == brtl::units::io_ok;
  CM::write_crystal_cell(job.cell, lun);
  CS::write_spacegroup(job.spg, lun);
  const Job_Record& r = job.rec;
  auto w = [&](std::string_view fmt, std::initializer_list<brtl::fmt::Arg> args) {
    ok = ok && brtl::fmt::write(lun, fmt, args) == brtl::units::io_ok;
  };
  if (job.supercell) {
    w("(/,A)", {" -- SUPERCELL Calculations, atoms randomly generated around ideal positions"});
    w("(A)", {" -- The Effective Space Group after atom ramdomization is 'P 1' "});
    w("(A,F8.4)", {" -- Box side for atom generation in angstroms: ", job.box});
    w("(A,I3,2(A,I3))", {"    Tilwen : ", job.n1, " x ", job.n2, " x ", job.n3});
    w("(A,3F9.5)", {"    Fractional (Subcell) Box Values for atom generation: ", work.bx, work.by, work.bz});
    CM::write_crystal_cell(work.super_cell, lun);
    w("(/,A)", {"    THE LIST OF RAMDOMLY GENERATED ATOMS IS GIVEN BELOW .... "});
  }
  AT::Print_Atom_List(work.atoms, std::nullopt, lun);
  w("(A)", {" "});
  w("(A)", {" "});
  w("(/,A)", {r.job_kind == 0 ? " => CALCULATION OF X-RAY POWDER DIFFRACTION PATTERN "
                              : " => CALCULATION OF NEUTRON POWDER DIFFRACTION PATTERN"});
  // The job's values whole, each after a blank, as the job gives them (a
  // size of 1e7 A or a UVWX of -1000 gave asterisks, a step of 0.0033423
  // read 0.00334).
  auto line = [&](std::string_view head, std::initializer_list<float> values, int width, int d,
                  std::string_view tail = {}) {
    std::string l(head);
    for (float v : values) l += exact_field(v, width, d);
    ok = ok && brtl::units::write_line(lun, l + std::string(tail)) == brtl::units::io_ok;
  };
  line(" => Resolution parameters UVWX: ", {r.U, r.V, r.W, r.X}, 10, 5);
  line(" => Lambda: ", {r.lambda}, 10, 5);
  line(" => Background level: ", {r.background}, 10, 5, " counts");
  line(" => Lorentzian and Gaussian sizes: ", {r.Ls, r.Gs}, 10, 2);
  line(" => 2Theta range and step: ", {r.thmin, r.step, r.thmax}, 10, 5);
  w("(A,3F10.5)", {" => Maximum sin(Theta)/Lambda (for generating reflections): ", r.s_max});
  if (job.save_reflections) SF::Write_Structure_Factors(lun, work.reflections, r.job_kind == 1 ? "NUC" : "XRA");
  return close_output_text(lun, ok);
}

void Calculate_Pattern() {
  Job_Record& rec = job.rec;
  if (pattern_points(rec.thmin, rec.thmax, rec.step) < 1) {
    Show_Error_Message("The 2Theta range and step give no point of the pattern!");
    Job_Status = 1;
    return;
  }
  if (pattern_points(rec.thmin, rec.thmax, rec.step) > DP::max_pattern_points) {
    Show_Error_Message("The 2Theta range and step give too many points!");
    Job_Status = 1;
    return;
  }

  // The library does not stop on a group or cell it could not build: such a
  // job would give a pattern without peaks.
  if (job.spg.Multiplicity < 1 || job.spg.SymOp.empty()) {
    Show_Error_Message("The space group of the job is not defined!");
    Job_Status = 1;
    return;
  }
  if (!(job.cell.CellVol > 0.0f) || !std::isfinite(job.cell.CellVol)) {
    Show_Error_Message("The unit cell of the job is not valid!");
    Job_Status = 1;
    return;
  }

  // The reflections within s_max, held against the one bound before any
  // list is made (the supercell's cell is n1 x n2 x n3 times larger).
  {
    const double cells = job.supercell ? static_cast<double>(job.n1) * job.n2 * job.n3 : 1.0;
    const double count = brtl::lattice_points_within(2.0 * rec.s_max, static_cast<double>(job.cell.CellVol) * cells);
    if (!brtl::count_within(count, brtl::max_reflection_count)) {
      std::string cause = brtl::cell_cause(job.cell.Cell, job.cell.Ang);
      if (job.supercell)
        cause += " times " + std::to_string(job.n1) + " x " + std::to_string(job.n2) + " x " + std::to_string(job.n3);
      cause += " up to sin(theta)/lambda " + brtl::short_number(rec.s_max);
      Show_Error_Message(brtl::too_many_reflections(count, cause) + "\n(file " +
                         std::string(job.job_file.trimmed()) + ")");
      Job_Status = 1;
      return;
    }
  }

  // 1. Work atoms and reflections.
  work.reflections = {};
  if (!job.supercell) {
    int status = 0;
    AT::Allocate_Atom_List(job.atoms.Atom_Count, work.atoms, &status);
    if (status != 0) {
      Show_Error_Message("Error allocating the atom list");
      Job_Status = 1;
      return;
    }
    AT::Clone_Atom_List(job.atoms, work.atoms);
    const int nmax = RU::get_maxnumref(rec.s_max, job.cell.CellVol, std::nullopt, 2 * job.spg.Num_Ops);
    unique_reflections(job.cell, job.spg, rec.s_max, nmax, work.reflections);
  } else {
    Generate_Supercell_Atoms();
  }
  const CS::SPACE_GROUP_TYPE& group = job.supercell ? work.p1 : job.spg;

  // 2. Scattering tables.
  SF::init_err_sfac();
  if (rec.job_kind == 1)
    SF::Init_Scattering_Factor_Tables(work.atoms, "NUC");
  else
    SF::Init_Scattering_Factor_Tables(work.atoms, "XRA", rec.lambda);
  if (SF::err_sfac) {
    Show_Error_Message(SF::err_sfac_mess.trimmed());
    Job_Status = 1;
    return;
  }

  // 3. Structure factors.
  const std::string_view rad = rec.job_kind == 1 ? "N" : "X";
  const int nref = std::min<int>(work.reflections.NRef, static_cast<int>(work.reflections.Ref.size()));
  for (int j = 0; j < nref; ++j) {
    RU::REFLECTION_TYPE& r = work.reflections.Ref[static_cast<std::size_t>(j)];
    float sf2 = 0.0f;
    std::complex<float> fc;
    SF::Calc_Hkl_Structure_Factor("P", rad, r.H, r.Stl * r.Stl, work.atoms, group, sf2, {}, &fc);
    r.Fcalc = std::sqrt(std::max(sf2, 0.0f));
    r.FReal = fc.real();
    r.FImag = fc.imag();
    r.Phase = MG::atan2d_sp(r.FImag, r.FReal);
  }
  if (SF::err_sfac) {
    Show_Error_Message(SF::err_sfac_mess.trimmed());
    Job_Status = 1;
    return;
  }

  // 4. Scale: 1/V of the cell the intensities refer to.
  rec.scale = job.supercell ? work.super_cell.RCellVol : job.cell.RCellVol;

  // 5. Profile, 6. files.  Both are data files: a value the writers cannot
  // put into its field (an occupancy of a million) is a fault of the file,
  // said in a box, and the plotter is not started on it.
  const std::string pattern_file(job.pattern_file.trimmed());
  const std::string listing = std::string(job.code.trimmed()) + ".powder";
  // A pattern file named (or linked) as the job file replaced the job.
  // Refused as the library refuses an output over an input of the run:
  // nothing is written, and the run's status says so.
  for (const std::string& out : {pattern_file, listing})
    if (const std::string under = job_file_under(out); !under.empty()) {
      brtl::units::note_open_failure(out, 0);
      Show_Error_Message("The output file " + out + " would replace the job file " + under + "!");
      Job_Status = 1;
      return;
    }
  Calc_Profile(rec, work.reflections, work.pattern);
  const bool earlier_fault = brtl::units::write_fault().has_value();
  if (!Write_Pattern_File(pattern_file, work.pattern, rec.background)) return cannot_write(pattern_file);
  if (!Write_Powder_Listing(listing)) return cannot_write(listing);
  if (!earlier_fault && brtl::units::write_fault()) {
    Show_Error_Message(brtl::units::write_fault_message());
    Job_Status = 1;
  }
}

}  // namespace plover
