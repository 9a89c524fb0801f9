// Quenby's main routine, refinement driver and results: command line, log,
// job, observed G(r), refinement conditions and codes, global iterations of
// the Levenberg-Marquardt fit, and the result files.
#include "quenby.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "brtl_system.h"
#include "BRTL_IO_Formats_cif_write.h"
#include "brtl_system.h"
#include "brtl_bounds.h"
#include "BRTL_Optimization_LSQ_drivers.h"
#include "BRTL_Optimization_LSQ_reports.h"
#include "BRTL_Optimization_LSQ_types.h"
#include "BRTL_Parameter_Codes_atoms.h"
#include "BRTL_Parameter_Codes_listing.h"
#include "BRTL_Parameter_Codes_restraints.h"
#include "BRTL_Parameter_Codes_update.h"
#include "BRTL_String_Utilities_files.h"
#include "BRTL_String_Utilities_case.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_stop.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "quenby_names.h"
#include "quenby_refine.h"

namespace {

// The refinement lines the code readers refused in this run.
std::vector<std::string> Refused_Code_Lines;

// Why the model of a fit step could not be made (set by the fit's model
// function, which can only stop the driver).
std::string Fit_Stopped_Because;

// The least sigma of a point: the pattern files hold it with 6 decimals.
constexpr float min_sigma = 1.0e-6f;

namespace fmt = brtl::fmt;
namespace units = brtl::units;
namespace pdf = BRTL_PDF_Calc;
namespace pc = BRTL_Parameter_Codes;
namespace lsq = BRTL_Optimization_LSQ;

void write_banner(int unit) {
  static const char* b[] = {
      "                      ------ PROGRAM: Quenby  ------",
      "                    ---- Version 0.7 October 2016 ----",
      "    **********************************************************************",
      "    *       Refinement of PDF patterns from *.QBF and *.GR  files        *",
      "    *              with Restraints on distances and angles               *",
      "    **********************************************************************",
      "                (the Ondrel Suite developers)"};
  fmt::write(unit, "(/)");
  for (const char* l : b) fmt::write(unit, "(a)", {std::string(l)});
  fmt::write(unit, "(a)", {""});
}

void say(std::string_view t) { fmt::write(6, "(a)", {t}); }
int log_unit() { return pdf::Log_Unit; }
void say_log(std::string_view t) {
  say(t);
  // When the log unit is the screen itself, the second write is left out, or the line would appear
  // twice.
  if (log_unit() != 6) fmt::write(log_unit(), "(a)", {t});
}

// Flushes the units before stopping, so that messages already written to the log are not lost; it
// does not return to its caller.
[[noreturn]] void Abort_Program(std::string_view message) {
  fmt::write(6, "(/,a)", {" => " + std::string(brtl::trim_right(message))});
  fmt::write(6, "(a,/)", {" => Quenby aborted! "});
  pdf::Wait_For_Enter();
  units::flush_all();
  brtl::stop(1);
}


// A plain numeric table: r, G and (third column) sigma of the rows in the
// job's range, on the grid of the rows kept: their first r and their step
// (last - first) / (n - 1).
bool read_plain_table(int i) {
  // The whole file is read and checked before the range of the job is applied, so a bad value
  // outside the range refuses the file too. On success the pattern holds the points, their limits
  // and a sigma for each; on failure the reason has been printed and the caller ends the run.
  auto& p = pdf::PDF_Patterns[i - 1];
  std::vector<float> t;
  std::array<int, 2> dims{0, 0};
  bool ok = false;
  std::vector<int> row_lines;
  pdf::Read_GR_Formatted(p.Filename.tstr(), t, std::nullopt, std::nullopt, dims, &ok, &row_lines);
  if (!ok) return false;  // told by the reader
  const int rows = dims[0], cols = dims[1];
  if (cols < 2) {
    say(" => The file " + p.Filename.tstr() + " holds one column of numbers where r and G are needed: " +
        brtl::bounds::at_line(p.Filename.tstr(), row_lines.front()));
    return false;
  }
  // r, G and sigma are numbers: nan or inf in any of them is refused with its
  // line, and so is a G or sigma beyond what the .prf file holds.
  for (int k = 0; k < rows; ++k)
    for (int c = 0; c < std::min(cols, 3); ++c) {
      const float x = t[static_cast<std::size_t>(k) * cols + c];
      const std::string at = brtl::bounds::at_line(p.Filename.tstr(), row_lines[static_cast<std::size_t>(k)]);
      if (!std::isfinite(x)) {
        say(" => The file " + p.Filename.tstr() + " holds a value that is not finite: " + at);
        return false;
      }
      // The first column is r and is exempt from this limit, which concerns G and sigma.
      if (c > 0 && !(std::fabs(x) < pdf::Max_Observed_G)) {
        say(" => The file " + p.Filename.tstr() + " holds a G(r) or sigma beyond +-10000: " + at);
        return false;
      }
    }
  // Each point is compared with the model at its own r: the table's r values
  // must be equally spaced (the whole table decides), and the grid is then
  // that of the rows kept (the job's rmin may lie before the first of them).
  {
    std::vector<float> r(static_cast<std::size_t>(rows));
    for (int k = 0; k < rows; ++k) r[static_cast<std::size_t>(k)] = t[static_cast<std::size_t>(k) * cols];
    if (const std::string off = pdf::Points_Off_Their_Grid(r, row_lines, p.Filename.tstr()); !off.empty()) {
      say(" => " + off);
      return false;
    }
  }
  // First and last count rows from 1 and rely on r rising through the table. For r = 1.0, 1.5,
  // 2.0, 2.5 and a range of 1.2 to 2.2, first ends at 2 and last at 3, so two points are kept. A
  // range beyond the table gives n = 0, which is refused below.
  int first = 1, last = rows;
  for (int k = 1; k <= rows; ++k) {
    const float r = t[static_cast<std::size_t>(k - 1) * cols];
    if (r < p.Xmin) first = k + 1;
    if (r > p.Xmax) {
      last = k - 1;
      break;
    }
  }
  const int n = std::max(last - first + 1, 0);
  pdf::Allocate_PDF_Pattern(p, n);
  p.Npts = n;
  pdf::Pattern_Active[i - 1] = true;
  if (n < 2) {
    say(" => The file " + p.Filename.tstr() + " holds fewer than two points in the range");
    return false;
  }
  p.X.assign(n, 0.0f);
  p.Y.assign(n, 0.0f);
  p.Sigma.assign(n, 0.0f);
  p.Ycalc.assign(n, 0.0f);
  for (int k = 0; k < n; ++k) {
    const float* row = &t[static_cast<std::size_t>(first - 1 + k) * cols];
    p.X[k] = row[0];
    p.Y[k] = row[1];
  }
  pdf::Take_Grid_Of_Points(p);
  p.Ymin = *std::min_element(p.Y.begin(), p.Y.end());
  p.Ymax = *std::max_element(p.Y.begin(), p.Y.end());
  // Without a sigma column, sigma is the square root of the height above a base lying 1% of the
  // span under the minimum, so the lowest point still gets a positive sigma. For G from -1 to 3
  // the base is -1.04 and the lowest sigma 0.2. A flat curve has no span: its sigmas are zero and
  // Read_Observed_Data refuses them.
  const float base = p.Ymin - 0.01f * (p.Ymax - p.Ymin);
  // The divisor of the R-factor that PDF_LSQ_Model prints; it covers the rows kept and not the
  // whole file.
  p.Sum_Abs_Y = 0;
  for (int k = 0; k < n; ++k) {
    const float* row = &t[static_cast<std::size_t>(first - 1 + k) * cols];
    p.Sigma[k] = cols > 2 ? row[2] : std::sqrt(std::max(p.Y[k] - base, 0.0f));
    p.Sum_Abs_Y += std::abs(p.Y[k]);
  }
  return true;
}

// Picks the reader from the format name, whatever its case; a name that is neither PDFGUI nor
// XYSIGMA means a plain table. The sigma check after it is common to the three readers, and the
// first pattern that fails ends the run.
void Read_Observed_Data() {
  for (int i = 1; i <= pdf::Num_Patterns; ++i) {
    auto& p = pdf::PDF_Patterns[i - 1];
    const std::string f = BRTL_String_Utilities::u_case(std::string(brtl::trim_right(p.Format.view())));
    bool ok = false;
    if (f == "PDFGUI") {
      say(" => Reading the data G(r) (PDF_GUI format) file ");
      pdf::Read_GR_Data(p, p.Xmin, p.Xmax, ok);
    } else if (f == "XYSIGMA") {
      say(" => Reading the data G(r) (XYSIGMA) file ");
      pdf::Read_GR_Xysigma(p, ok);
    } else {
      say(" => Reading the data G(r) (ascii format) file ");
      ok = read_plain_table(i);
    }
    // Printed after the read, so it shows the limits as the reader left them in the pattern.
    say(fmt::format_line("(a,2f8.3,a)", {" => Data is limited to range: ", p.Xmin, p.Xmax, " for refinement"}));
    // A sigma is weighted as its inverse: one below the 6 decimals the
    // pattern files write it with (1e-30) made weights that overflowed the
    // refinement, whose job file then held values it refuses.
    if (ok)
      for (int k = 0; k < p.Npts; ++k)
        if (!(p.Sigma[k] > 0.0f)) {
          // The first point refused ends the search; the negated comparison above also catches a
          // NaN.
          ok = false;
          say(" => The sigma of point " + std::to_string(k + 1) + " of " + p.Filename.tstr() +
              " is not positive: the point cannot be weighted");
          break;
        } else if (p.Sigma[k] < min_sigma) {
          ok = false;
          say(" => The sigma of point " + std::to_string(k + 1) + " of " + p.Filename.tstr() + ", " +
              brtl::short_number(p.Sigma[k]) + ", is below 1e-06: the point cannot be weighted");
          break;
        }
    if (!ok) Abort_Program("Error reading the PDF experimental data file: " + p.Filename.tstr());
  }
}

// ---------------------------------------------------------------- conditions

// Reads the lsq_conditions block and the GVARY and VARY lines, sets the
// codes; true when something is to be refined.
// ---------------------------------------------------------------- parameter list

// The first of a run of equal non-zero codes is free; later ones follow it and
// an uncoded parameter is fixed.  One flag per element of the sequence.
std::vector<bool> first_of_code(const std::vector<int>& codes) {
  // Equal codes need not stand next to each other, as each code is compared with all later ones.
  // {3, 0, 3, 5} gives true, false, false, true.
  std::vector<bool> free(codes.size(), true);
  for (std::size_t j = 0; j < codes.size(); ++j) {
    if (!free[j]) continue;
    if (codes[j] == 0) {
      free[j] = false;
      continue;
    }
    for (std::size_t k = j + 1; k < codes.size(); ++k)
      if (codes[k] == codes[j]) free[k] = false;
  }
  return free;
}

const char* sharp_type_name(int t) {
  switch (t) {
    case 1: return "Restr_Dist";
    case 2: return "Intra_Dist";
    case 3: return "All_Dist";
    default: return "";
  }
}

// Sharpening model of every phase, then every phase's atoms with their codes
// and free flags; codes are compared within one kind of one phase only.
void write_atom_parameters(int u) {
  // The flags of one phase, flattened atom after atom: one per atom in occ and biso, three in x,
  // six in aniso. The printing loop finds them again through the indices i3 and i6.
  struct Flags {
    std::vector<bool> occ, biso, x, aniso;
  };
  std::vector<Flags> flags(static_cast<std::size_t>(pdf::Num_Phases));
  for (int f = 1; f <= pdf::Num_Phases; ++f) {
    fmt::write(u, "(/,a,/)", {" => Model and type of Sharpening: " +
                                  std::string(brtl::trim_right(pdf::Sharpen_Model[f].view())) + "  " +
                                  sharp_type_name(pdf::Sharpen_Distances[f])});
    const auto& A = pdf::Phase_Atoms[f - 1];
    std::vector<int> occ, biso, x, aniso;
    for (int a = 0; a < A.Atom_Count; ++a) {
      const auto& at = A.Atoms[a];
      occ.push_back(at.Occ_Code);
      biso.push_back(at.Biso_Code);
      for (int c : at.Coords_Code) x.push_back(c);
      for (int c : at.Aniso_Code) aniso.push_back(c);
    }
    flags[f - 1] = {first_of_code(occ), first_of_code(biso), first_of_code(x), first_of_code(aniso)};
  }
  auto tf = [](bool b) { return std::string(b ? "T" : "F"); };
  for (int f = 1; f <= pdf::Num_Phases; ++f) {
    fmt::write(u, "(/,a,i3.3,a,/)",
               {" => PHASE #", f, "  " + std::string(brtl::trim_right(pdf::PDF_Phases[f - 1].Title.view()))});
    fmt::write(u, "(a)", {"       Label        ScattFact          X           Y           Z         Biso         Occ"
                          "         U(11)       U(22)       U(33)       U(12)       U(13)       U(23)"});
    const auto& A = pdf::Phase_Atoms[f - 1];
    const Flags& F = flags[f - 1];
    for (int a = 0; a < A.Atom_Count; ++a) {
      const auto& at = A.Atoms[a];
      const auto& U = at.Aniso;
      // Each atom takes three rows, values, codes and free flags, with the same eleven columns:
      // three coordinates, Biso, Occ and the six Aniso terms. A change of order in one row has to
      // be made in the other two.
      fmt::write(u, "(i5,a20,2x,a4,4f12.6,7f12.5)",
                 {a + 1, at.Label.str(), at.Scat_Symbol.str(), at.Coords[0], at.Coords[1], at.Coords[2], at.Biso,
                  at.Occ, U[0], U[1], U[2], U[3], U[4], U[5]});
      const auto& X = at.Coords_Code;
      const auto& C = at.Aniso_Code;
      fmt::write(u, "(t31,11i12)", {X[0], X[1], X[2], at.Biso_Code, at.Occ_Code, C[0], C[1], C[2], C[3], C[4], C[5]});
      const std::size_t i3 = 3 * static_cast<std::size_t>(a), i6 = 6 * static_cast<std::size_t>(a);
      const std::size_t ia = static_cast<std::size_t>(a);
      fmt::write(u, "(t31,11a12)",
                 {tf(F.x[i3]), tf(F.x[i3 + 1]), tf(F.x[i3 + 2]), tf(F.biso[ia]), tf(F.occ[ia]), tf(F.aniso[i6]),
                  tf(F.aniso[i6 + 1]), tf(F.aniso[i6 + 2]), tf(F.aniso[i6 + 3]), tf(F.aniso[i6 + 4]),
                  tf(F.aniso[i6 + 5])});
    }
  }
}

// Goes through the job lines once for the conditions and the GVARY and VARY lines, then has the
// code readers set up the refinable parameters, adds the restraints, and writes everything to the
// log. Returns true when an lsq_conditions line or a GVARY line was found. The patterns and phases
// of the job must have been read before.
bool Read_Refinement_Conditions(const std::string& job_file) {
  auto& C = Quenby::LSQ_Conditions;
  C = lsq::LSQ_CONTROL_TYPE{};
  C.Corr_Max = 50;
  C.Tolerance = 1.0e-5f;
  bool refine = false;
  const auto& L = pdf::Job_Lines;
  const int nl = L.nlines;
  std::vector<std::string> gvary, vary;
  int last_col = 0;
  for (int i = 1; i <= nl; ++i) {
    // Keywords are compared in lower case, and text past column 132 is not looked at.
    std::string line = BRTL_String_Utilities::l_case(L.line[i - 1].substr(0, 132));
    std::string s = std::string(brtl::adjustl(line));
    s = std::string(brtl::trim_right(s));
    if (s.rfind("lsq_conditions", 0) == 0) {
      refine = true;
      // The block is at most the six lines after its header and ends earlier at a line that starts
      // with "end" in its first column.
      for (int j = i + 1; j <= std::min(i + 6, nl); ++j) {
        std::string c = BRTL_String_Utilities::l_case(L.line[j - 1].substr(0, 132));
        if (c.rfind("end", 0) == 0) break;
        // Keys are tried in this order, not in the order of the line, and the first one found is
        // the one used: on "tol 0.1 maxcyc 20" maxcyc is set and tol is not.
        for (const char* key : {"boxp", "corrmax", "maxfun", "maxcyc", "tol"}) {
          const auto p = c.find(key);
          if (p == std::string::npos) continue;
          last_col = static_cast<int>(p) + 1;
          const std::string k = key;
          const std::string rest = c.substr(p + k.size());
          const std::string at = brtl::bounds::at_line(job_file, j);
          const std::string shown = std::string(brtl::trim_right(c));
          // One number after the keyword: "20abc" or "10,593" is none (it
          // was read as 20 or 10), and a value outside what it means stops
          // the run before anything is refined with it.
          double x = 0.0;
          if (fmt::read_list(rest, {x}) != fmt::read_ok)
            pdf::Stop_Program("The value of " + k + " cannot be read at " + at + ": " + shown);
          // Holds the value of the three whole-number keywords. It is read further down only after
          // a value without one has stopped the run, so it is set wherever it is used.
          std::optional<int> n;
          const char* why = nullptr;
          if (k == "corrmax") {
            if (!(n = brtl::bounds::whole(x, 0, 100))) why = "a whole percentage from 0 to 100";
          } else if (k == "maxfun" || k == "maxcyc") {
            if (!(n = brtl::bounds::whole(x, 0, 1000000))) why = "a whole number of cycles from 0 to 1000000";
          } else if (k == "tol") {
            if (!brtl::bounds::within(x, 0.0, 1.0)) why = "a tolerance from 0 to 1";
          } else if (!brtl::bounds::within(x, -1.0e6, 1.0e6)) {
            why = "a percentage within +-1000000";
          }
          if (why)
            pdf::Stop_Program("The value of " + k + " at " + at + " is not " + why + ": " + shown);
          // Only the first keyword of a line counts: a number after its value
          // (another keyword's) is left out, and said so.
          if (const std::string extra = brtl::bounds::numbers_after(rest, 1); !extra.empty())
            say_log(" => Warning! " + brtl::bounds::extra_numbers(job_file, j, k, 1, extra));
          if (k == "boxp") {
            C.Box_Percent = static_cast<float>(x);
            // The box applies for percentages above 0 and below 300; another value is accepted but
            // leaves the fit without a box.
            C.Box_Active = C.Box_Percent > 0.0f && C.Box_Percent < 300.0f;
          } else if (k == "corrmax") {
            C.Corr_Max = *n;
          } else if (k == "maxfun" || k == "maxcyc") {
            C.Max_Cycles = *n;
          } else {
            C.Tolerance = static_cast<float>(x);
          }
          break;
        }
      }
    }
    if (s.rfind("gvary", 0) == 0) {
      if (gvary.size() >= 50) pdf::Stop_Program("ERROR! Too many (>50) GVARY lines! ");
      gvary.push_back(s);
    } else if (s.rfind("vary", 0) == 0) {
      if (vary.size() >= 50) pdf::Stop_Program("ERROR! Too many (>50) VARY lines! ");
      vary.push_back(s);
    }
  }
  if (!gvary.empty()) refine = true;
  // Upper bound of the refinable parameters: 3 for each pattern, 11 for each phase and 11 for each
  // atom (three coordinates, Biso, Occ, six Aniso terms). One pattern and one phase of 5 atoms
  // need 3 + 11 + 55 = 69. The vectors are allocated and the counter set to zero before a reader
  // hands out codes.
  int ntot = 3 * pdf::Num_Patterns + 11 * pdf::Num_Phases;
  for (const auto& a : pdf::Phase_Atoms) ntot += 11 * a.Atom_Count;
  pc::Allocate_Refinable_Vectors(ntot);
  pc::Num_Refinable = 0;
  Quenby::Init_NonAtomic_Params();
  auto crystal = [](int ph) {
    const auto& g = pdf::Phase_SpG[ph - 1];
    return std::string(brtl::trim_right(g.Crystal_System.view())) + " " +
           std::string(brtl::trim_right(g.Setting_Choice.view()));
  };
  // A refused refinement line is said now and again at the end of the run,
  // which then ends with a non-zero status; the set-up goes on with the codes
  // read so far.
  auto report = [] {
    // Called after each reader, so that a refusal is noted while err_codes_mess still holds its
    // message.
    if (!pc::err_codes) return;
    const std::string m = " => " + std::string(brtl::trim_right(pc::err_codes_mess.view()));
    say(m);
    Refused_Code_Lines.push_back(m);
  };
  // A job with one pattern and one phase is read as a whole, wherever its lines stand. Otherwise
  // each pattern and phase reads the lines between its own start and the next one, so the lists of
  // start lines need one entry past the last pattern and phase.
  if (pdf::Num_Patterns == 1 && pdf::Num_Phases == 1) {
    pc::Read_NonAtomic_Codes_Line(L, 1, nl, Quenby::NonAtomic_Params, crystal(1));
    report();
    pc::Read_Atom_Codes_Line(L, 1, nl, pdf::Phase_Atoms[0], pdf::Phase_SpG[0]);
    report();
  } else {
    for (int p = 1; p <= pdf::Num_Patterns; ++p) {
      pc::Read_NonAtomic_Codes_Line(L, pdf::Pattern_Start_Line[p - 1], pdf::Pattern_Start_Line[p],
                                    Quenby::NonAtomic_Params, crystal(1), p);
      report();
    }
    for (int f = 1; f <= pdf::Num_Phases; ++f) {
      pc::Read_NonAtomic_Codes_Line(L, pdf::Phase_Start_Line[f - 1], pdf::Phase_Start_Line[f],
                                    Quenby::NonAtomic_Params, crystal(f), f);
      report();
      pc::Read_Atom_Codes_Line(L, pdf::Phase_Start_Line[f - 1], pdf::Phase_Start_Line[f], pdf::Phase_Atoms[f - 1],
                               pdf::Phase_SpG[f - 1]);
      report();
    }
  }
  // Restraints: every phase's own range of the lists, read line by line.
  bool any_restraints = false;
  // The restraint arrays are indexed by the phase number itself, while Phase_Atoms and Phase_SpG
  // use the number minus one; mixing the two would read a neighbouring phase.
  for (int f = 1; f <= pdf::Num_Phases; ++f) any_restraints = any_restraints || pdf::Use_Restraints[f];
  Quenby::Restraint_Ranges = {};
  if (any_restraints) {
    std::vector<int> nd(pdf::Num_Phases), na(pdf::Num_Phases), nt(pdf::Num_Phases);
    std::vector<BRTL_IO_Formats::FILE_LIST_TYPE> files(pdf::Num_Phases);
    for (int f = 1; f <= pdf::Num_Phases; ++f)
      if (pdf::Use_Restraints[f]) files[f - 1] = pdf::Restraint_Lines[f];
    // Takes the lines of all phases at once, so files is filled first; a phase without restraints
    // leaves an empty entry there.
    pc::Allocate_Restraints_List(files, nd, na, nt);
    for (int f = 1; f <= pdf::Num_Phases; ++f) {
      if (!pdf::Use_Restraints[f]) continue;
      std::string msg;
      if (!Quenby::Read_Phase_Restraints(f, msg)) Abort_Program(msg);
      report();
      pdf::Num_Dist_Restraints[f] = Quenby::Restraint_Ranges[f].dist_count;
    }
  }
  // The refined occupancy is the chemical one: Occ = (Mult / multiplicity) value.
  for (int f = 1; f <= pdf::Num_Phases; ++f) {
    // The stored Occ includes the share of the general multiplicity that the site has, while the
    // refined value is without it. A site of multiplicity 4 in a group of 8 has Occ_Mul = 0.5, so
    // an Occ of 0.5 is refined as 1.0. This follows the code reading because Occ_Code gives the
    // place in Refinable_Values, counted from 1; a code below 1 is not refined.
    const float G = static_cast<float>(std::max(pdf::Phase_SpG[f - 1].Multiplicity, 1));
    for (auto& a : pdf::Phase_Atoms[f - 1].Atoms) {
      if (a.Occ_Code < 1) continue;
      a.Occ_Mul = static_cast<float>(a.Site_Mult) / G;
      if (a.Occ_Mul > 0.0f) pc::Refinable_Values[a.Occ_Code - 1] = a.Occ / a.Occ_Mul;
    }
  }
  C.Max_Cycles = std::max(C.Max_Cycles, 5 * (last_col + 1));
  // Taken once all code lines have been read; this number becomes the n of the fit.
  C.N_Free = pc::Num_Refinable;
  const int u = log_unit();
  fmt::write(u, "(/,a)", {" => CONDITIONS of refinement:"});
  fmt::write(u, "(a,i4)", {"      Number of free parameters:", C.N_Free});
  fmt::write(u, "(a,i4,a)", {"      Output correlations higher than ", C.Corr_Max, "%"});
  fmt::write(u, "(a,es12.5)", {"      Tolerance for convergence: ", C.Tolerance});
  fmt::write(u, "(a,i6)", {"      Number of cycles/function evaluations: ", C.Max_Cycles});
  if (C.Box_Active)
    fmt::write(u, "(a,f6.1,a)", {"      Box constraints applied for a percentage +/-", C.Box_Percent, " of the initial values"});
  else
    fmt::write(u, "(a)", {"      NO Box constraints applied "});
  fmt::write(u, "(/,a,i3)", {" => GVARY instructions read (Non-atomic parameters): ", static_cast<int>(gvary.size())});
  for (const auto& g : gvary) fmt::write(u, "(a)", {"       " + std::string(brtl::trim_right(g))});
  if (!gvary.empty()) pc::Write_NonAtomic_Parameters(Quenby::NonAtomic_Params, u);
  fmt::write(u, "(/,a,i3)", {" => VARY instructions read (Atomic parameters): ", static_cast<int>(vary.size())});
  for (const auto& g : vary) fmt::write(u, "(a)", {"       " + std::string(brtl::trim_right(g))});
  if (!vary.empty())
    for (int f = 1; f <= pdf::Num_Phases; ++f)
      pc::Write_Refinable_Parameters(pdf::Phase_Atoms[f - 1], pdf::Phase_SpG[f - 1], u);
  const auto& P = Quenby::NonAtomic_Params.Par;
  // The non-atomic parameters are compared as one list, so a code shared by two patterns or phases
  // has one free entry. The atoms are compared phase by phase in write_atom_parameters.
  std::vector<int> codes;
  for (const auto& p : P) codes.push_back(p.Code);
  const std::vector<bool> free = first_of_code(codes);
  const std::string hyphens = " " + std::string(71, '-');
  fmt::write(u, "(/,a)", {hyphens});
  fmt::write(u, "(a)", {" LIST OF ALL PARAMETERS OF THE MODEL TOGETHER WITH CODES AND FREE STATUS"});
  fmt::write(u, "(a,/)", {hyphens});
  fmt::write(u, "(a)", {"    N   Parameter Name          Value      L-code Multiplier   Free"});
  for (std::size_t j = 0; j < P.size(); ++j)
    fmt::write(u, "(i5,3x,a23,es14.5,i5,f10.4,a7)",
               {static_cast<int>(j + 1), brtl::pad(P[j].Name.tstr(), 23), P[j].Value, P[j].Code, P[j].Multiplier,
                std::string(free[j] ? "T" : "F")});
  write_atom_parameters(u);
  return refine;
}

// ---------------------------------------------------------------- the fit

int active_points() {
  // Counts points of active patterns, the same ones PDF_LSQ_Model turns into rows. The two must
  // agree, or the rows would not match the number of observations given to the driver.
  int n = 0;
  for (int i = 1; i <= pdf::Num_Patterns; ++i)
    if (pdf::Pattern_Active[i - 1]) n += pdf::PDF_Patterns[i - 1].Npts;
  return n;
}

bool any_active() { return active_points() > 0; }

bool any_sharpening() {
  for (int f = 1; f <= pdf::Num_Phases; ++f)
    if (pdf::Sharpen_Flag[f]) return true;
  return false;
}

// The function the fit driver calls. It puts x into the model, recalculates G(r), and fills fvec
// with weighted residuals for iflag 1 or fjac with their derivatives for iflag 2; iflag 0 does
// nothing. Rows are the points of the active patterns in order, then the distance and angle
// restraints of each phase, and this order must be the same in both cases.
void PDF_LSQ_Model(int m, int n, std::span<const float> x, std::span<float> fvec, brtl::MatrixView<float> fjac,
                   int& iflag) {
  if (iflag == 0) return;
  // Kept so that a step whose model cannot be made, or one that does not improve the fit, can be
  // undone.
  const std::vector<float> kept(pc::Refinable_Values.begin(), pc::Refinable_Values.begin() + n);
  for (int k = 0; k < n; ++k) {
    // The shift is the new value minus the old one, so it has to be taken before the value is
    // replaced.
    pc::Refinable_Shifts[k] = x[k] - pc::Refinable_Values[k];
    pc::Refinable_Values[k] = x[k];
  }
  std::string msg;
  if (!Quenby::Apply_Refined_State(msg)) {
    // The fit stops; the run ends with the reason once the driver returns
    // (a model of no cell or a scale run away is no result to write).
    for (int k = 0; k < n; ++k) {
      pc::Refinable_Values[k] = kept[k];
      pc::Refinable_Shifts[k] = 0.0f;
    }
    // Applies the restored values, so that atoms and cell are again those from before the step. A
    // second message goes to its own variable and does not replace the reason in msg.
    std::string again;
    Quenby::Apply_Refined_State(again);
    Fit_Stopped_Because = msg;
    // A negative iflag makes the driver stop; quenby_main then finds Fit_Stopped_Because filled
    // and aborts before writing results.
    iflag = -1;
    return;
  }
  std::vector<double> J;
  if (any_active()) Quenby::Calculate_Model_GR(iflag == 2 ? &J : nullptr);
  // The counters differ on purpose: jrow advances over the points of every pattern, as the rows of
  // J do, while row counts the rows handed to the driver and skips inactive patterns.
  int row = 0, jrow = 0;
  double chi = 0, rw = 0;
  for (int i = 1; i <= pdf::Num_Patterns; ++i) {
    const auto& p = pdf::PDF_Patterns[i - 1];
    double dsum = 0;
    for (int k = 0; k < p.Npts; ++k, ++jrow) {
      if (!pdf::Pattern_Active[i - 1] || row >= m) continue;
      // Sigma was checked as positive when the data were read, so the division holds. With Weight
      // 1, sigma 0.1, Y = 2.0 and Ycalc = 1.5, the residual is 5 and adds 25 to chi.
      const float w = p.Weight / p.Sigma[k];
      if (iflag == 1) {
        const float d = p.Y[k] - p.Ycalc[k];
        fvec[row] = d * w;
        chi += static_cast<double>(fvec[row]) * fvec[row];
        dsum += std::abs(d);
      } else {
        // The residual is observed minus calculated, so its derivative is minus that of the
        // calculated curve, under the same weight.
        for (int c = 0; c < n; ++c)
          fjac(row, c) = static_cast<float>(-J[static_cast<std::size_t>(jrow) * n + c] * w);
      }
      ++row;
    }
    // The R-factor in percent, a sum over the patterns weighted by Weight. It is for display; the
    // fit itself is judged by chi.
    if (pdf::Pattern_Active[i - 1] && p.Sum_Abs_Y > 0.0f) rw += p.Weight * 100.0 * dsum / p.Sum_Abs_Y;
  }
  // The restraint rows of every phase, distances then angles.
  double cost[2] = {0, 0};
  bool kinds[2] = {false, false};
  std::vector<float> rj;
  for (int f = 1; f <= pdf::Num_Phases; ++f) {
    if (!pdf::Use_Restraints[f]) continue;
    const auto& rr = Quenby::Restraint_Ranges[f];
    for (int kind = 0; kind < 2; ++kind) {
      const int count = kind == 0 ? rr.dist_count : rr.angle_count;
      // A restraint block that does not fit in the remaining rows is left out whole, so nothing is
      // written past row m.
      if (count < 1 || row + count > m) continue;
      kinds[kind] = true;
      if (iflag == 1) {
        if (kind == 0) Quenby::Distance_Restraint_Rows(f, row, fvec.data(), &cost[0], nullptr, n);
        else Quenby::Angle_Restraint_Rows(f, row, fvec.data(), &cost[1], nullptr, n);
      } else {
        // The restraint routines write at their absolute row, so the buffer spans all m rows and
        // starts from zeros. Only the rows of this block are then copied to fjac, which leaves the
        // point rows above untouched.
        rj.assign(static_cast<std::size_t>(m) * n, 0.0f);
        if (kind == 0) Quenby::Distance_Restraint_Rows(f, row, nullptr, nullptr, rj.data(), n);
        else Quenby::Angle_Restraint_Rows(f, row, nullptr, nullptr, rj.data(), n);
        for (int r = row; r < row + count; ++r)
          for (int c = 0; c < n; ++c) fjac(r, c) = rj[static_cast<std::size_t>(r) * n + c];
      }
      row += count;
    }
  }
  // A Jacobian call ends here: rows left over are zeroed so that they carry no weight, and the
  // comparison with the best chi2 belongs to residual calls.
  if (iflag == 2) {
    for (; row < m; ++row)
      for (int c = 0; c < n; ++c) fjac(row, c) = 0.0f;
    ++Quenby::LSQ_Conditions.Jacobian_Calls;
    return;
  }
  for (; row < m; ++row) fvec[row] = 0.0f;
  // The driver refuses a fit without more observations than parameters.
  const float c2 = static_cast<float>((chi + cost[0] + cost[1]) / std::max(1, m - n));
  // Written so that a NaN counts as no improvement. The model is put back, but fvec keeps the
  // residuals of the tried step, which the driver needs to judge it.
  if (!(c2 < Quenby::Best_Chi2)) {
    // No improvement: the model goes back to the best point.
    for (int k = 0; k < n; ++k) {
      pc::Refinable_Values[k] = kept[k];
      pc::Refinable_Shifts[k] = 0.0f;
    }
    Quenby::Apply_Refined_State(msg);
    return;
  }
  Quenby::Best_Chi2 = c2;
  // Increased for improvements alone, so the iteration number printed counts accepted steps and
  // not all evaluations.
  const int it = ++Quenby::LSQ_Conditions.Function_Calls;
  const float RW = static_cast<float>(rw);
  const std::string rf = "  R-F(Sum(|Gobs-Gcal|)/Sum|Gobs|):";
  // The line has one of three layouts, for no restraints, both kinds, or one kind; kinds tells
  // which cost terms were really added to c2.
  if (!kinds[0] && !kinds[1]) {
    const std::string tail = fmt::format_line("(i3,a,f8.3,a,es11.4)", {it, rf + " ", RW, "  Chi2=", c2});
    say("    Iteration: " + tail);
    fmt::write(log_unit(), "(a)", {" => Iteration: " + tail});
  } else if (kinds[0] && kinds[1]) {
    const std::string tail = fmt::format_line("(i3,a,f8.3,a,es11.4,a,es11.4,a,es11.4)",
                                              {it, rf, RW, "  Chi2=", c2, "  Rest_dist:", static_cast<float>(cost[0]),
                                               "  Rest_ang:", static_cast<float>(cost[1])});
    say("    Iteration:" + tail);
    fmt::write(log_unit(), "(a)", {"    Iteration: " + tail});
  } else {
    const std::string tail = fmt::format_line(
        "(i3,a,f8.3,a,es11.4,a,es11.4)",
        {it, rf, RW, "  Chi2=", c2, kinds[0] ? "  Rest_dist:" : "  Rest_ang:", static_cast<float>(cost[kinds[0] ? 0 : 1])});
    say_log("    Iteration: " + tail);
  }
}

// ---------------------------------------------------------------- results

std::string two(int n) { return fmt::edit_i(n, 2, 2); }

// The unit writes the job beside its name and puts it in its place at
// close once whole, so that a failed write never leaves half a file there
// (a device or FIFO is written into); no work file of a fixed name is made
// in the user's folder.
void write_refined_job(const std::string& name, std::optional<float> chi2) {
  // A fault recorded before this job is not blamed on it; one that appears during the write ends
  // the run.
  const bool faulty_before = units::write_fault().has_value();
  pdf::Write_Refined_QBF(name, chi2);
  if (!faulty_before && units::write_fault()) Abort_Program("The refined job could not be written as " + name);
}

}  // namespace

// Control runs from the command line and log to the job, then either a refinement against observed
// data or one calculation, and last the result files. Two flags steer it: refinement, which turns
// false when there is nothing to refine, and observed, which stays true in that case so that the
// data are kept for comparison.
int quenby_main(int argc, char** argv) {
  const float start = pdf::cpu_seconds();
  // Lives outside this function, so lines left by an earlier call in the same process are cleared.
  Refused_Code_Lines.clear();
  write_banner(6);
  if (argc > 3) {
    fmt::write(6, "(/,a)", {" => You need 0, 1 (qbf file) or 2 (qbf file and 'calc' keyword) variables"});
    fmt::write(6, "(a,/)", {" => Program terminated! "});
    pdf::Wait_For_Enter();
    brtl::stop(1);
  }
  const pdf::Named_Job named = pdf::Job_From_Command_Line(argc, argv);
  if (!named.refusal.empty()) Abort_Program(" " + named.refusal);
  const std::string& code = named.code;
  // With no argument and no job name given, the run ends quietly with status 0.
  if (argc <= 1 && brtl::len_trim(code) == 0) return 0;
  const std::string& job_file = named.file;
  if (const std::string why = units::input_refusal(job_file); !why.empty()) Abort_Program(" " + why);
  if (!units::file_exists(job_file)) Abort_Program(" " + named.missing);
  fmt::write(6, "(a)", {" => The job file: " + job_file});
  // Whether the job name holds "_new" decides at the end where the refined job goes: "abc" writes
  // abc_new.qbf, while a name with "_new" has its own file replaced.
  const auto pnew = code.find("_new");
  const std::string out = pdf::Output_Code(code);
  if (!pdf::Open_PDF_Log(out))
    pdf::Stop_Program(
        pdf::open_failed("Error opening the file: " + out + "_pdf.out! Check if the file is opened in another process!"));
  const int log = pdf::Log_Unit;
  write_banner(log);

  bool refinement = true, new_copy = false;
  std::string keyword;
  if (argc == 3) {
    keyword = argv[2];
    // The keyword is searched and not compared, so "calcp" also asks for a calculation, and its
    // 'p' adds the _cmp_gr.dat file further down. "calc" is tested first and wins over "new" when
    // both occur.
    if (keyword.find("calc") != std::string::npos) refinement = false;
    else if (keyword.find("new") != std::string::npos) new_copy = true;
    else pdf::Stop_Program("ERROR! the keyword is wrong. Try again. ");
  }

  bool ok = false;
  pdf::Read_PDF_Job(code, "QBF", ok, job_file);
  if (!ok) Abort_Program("Error reading the QBF file!");
  pdf::Set_Radiation();

  bool observed = false;
  if (refinement) {
    Read_Observed_Data();
    observed = true;
  } else {
    // A calculation without data uses the first pattern alone, which is made active here because
    // no reader does it; its grid comes from the range in the job.
    auto& p = pdf::PDF_Patterns[0];
    pdf::Pattern_Active[0] = true;
    if (!pdf::Set_Calculated_Grid(p)) Abort_Program("The r range of the job holds no grid point");
    p.Filename = out;
    pdf::PDF_Phases[0].Write_Pairs = true;
    pdf::PDF_Phases[0].Pairs_File = out + "_pairs.lst";
  }
  // The job and the patterns it names are read: the listing goes in place.
  units::inputs_named();
  // Start beyond both ends, so that the first pattern sets them. This follows the data reading,
  // since reading a plain table may move the limits of its pattern.
  pdf::Rmin_All = 1e30f;
  pdf::Rmax_All = 0.0f;
  for (const auto& p : pdf::PDF_Patterns) {
    pdf::Rmin_All = std::min(pdf::Rmin_All, p.Xmin);
    pdf::Rmax_All = std::max(pdf::Rmax_All, p.Xmax);
  }

  // ------------------------------------------------------------ driver
  std::optional<float> final_chi2;
  if (refinement) {
    // With nothing to refine the run goes on as a single calculation, in the branch for no
    // refinement below. The pair file is named here because only the calculation mode had set it.
    if (!Read_Refinement_Conditions(job_file)) {
      Quenby::LSQ_Conditions.N_Free = 0;
      say(" => NO parameter to refine!, putting refinement=.false.");
      fmt::write(log, "(/,a)",
                 {" => NO parameter to refine!, Just a calculation will be performed to compare with experiment ..."});
      refinement = false;
      pdf::PDF_Phases[0].Write_Pairs = true;
      pdf::PDF_Phases[0].Pairs_File = out + "_pairs.lst";
    }
  }
  if (refinement) {
    for (int i = 1; i <= pdf::Num_Patterns; ++i)
      if (!pdf::Pattern_Active[i - 1]) {
        // With no points left, the pattern adds no rows to the fit and is passed over when the
        // result files are written.
        pdf::PDF_Patterns[i - 1].Npts = 0;
        say_log(fmt::format_line("(a,i2)", {" => Refinement of G(r) not applied because PATT_NOACTIVE directive has been found for pattern:", i}));
      }
    for (int j = 1; j <= pdf::Num_Phases; ++j) {
      if (!pdf::Use_Restraints[j]) continue;
      // The counts of restraints switched off are set to zero before R is summed, so that the
      // number of observations and the rows filled by PDF_LSQ_Model stay equal. With both kinds
      // off, the phase is treated as having no restraints at all.
      auto& rr = Quenby::Restraint_Ranges[j];
      if (pdf::No_Distance_Restraints[j]) {
        rr.dist_count = 0;
        pdf::Num_Dist_Restraints[j] = 0;
        say_log(fmt::format_line("(a,i2)", {" => Distance restraints not applied because NOREST_DIST directive has been found for phase:", j}));
      }
      if (pdf::No_Angle_Restraints[j]) {
        rr.angle_count = 0;
        say_log(fmt::format_line("(a,i2)", {" => Angle restraints not applied because NOREST_ANGL directive has been found for phase:", j}));
        if (pdf::No_Distance_Restraints[j]) {
          pdf::Use_Restraints[j] = false;
          say_log(fmt::format_line("(a,i2)", {" => No restraints are applied because NOREST_DIST+NOREST_ANGL directives have been found for phase:", j}));
        }
      }
    }
    const int N = active_points();
    int R = 0;
    for (int j = 1; j <= pdf::Num_Phases; ++j)
      if (pdf::Use_Restraints[j]) R += Quenby::Restraint_Ranges[j].dist_count + Quenby::Restraint_Ranges[j].angle_count;
    if (N == 0) fmt::write(log, "(a)", {" => Refinement to be performed ONLY on RESTRAINTS"});
    fmt::write(6, "(a,i6)", {" => Total number of restraints: ", R});
    // This becomes the m of PDF_LSQ_Model: active points first, then restraints. A fit on
    // restraints alone has N = 0.
    const int nobs = N + R;
    auto& C = Quenby::LSQ_Conditions;
    say_log(fmt::format_line("(a,i4)", {" => Total number of free parameters: ", C.N_Free}));
    // Done before the first model calculation in each of the branches below, so that all of them
    // use the same factors.
    if (any_sharpening()) pdf::Set_Sharpening_Factors(pdf::Sharpen_Distances, out, pdf::Write_Sharp_Distances);
    // JUST_CALC keeps refinement true, so the curve is calculated once with the values read and
    // the result files at the end are still written.
    if (pdf::Just_Calc) {
      C.N_Free = 0;
      say(" => Levenberg-Marquardt Fit not applied because the keyword JUST_CALC has been provided");
      if (any_active()) Quenby::Calculate_Model_GR();
    } else if (C.N_Free <= 0) {
      say(" => Levenberg-Marquardt Fit not applied because there are no free parameters");
      if (any_active()) Quenby::Calculate_Model_GR();
    } else if (nobs - C.N_Free <= 0) {
      Abort_Program(fmt::format_line("(a,i6,a,i4,a)", {"The fit has ", nobs, " observations for ", C.N_Free,
                                                       " free parameters: it needs more observations than parameters"}));
    } else {
      // Prev starts high so that an ordinary first fit counts as progress; a first chi2 of 1e9 or
      // more ends the loop after one round.
      float prev = 1.0e9f, chi2 = 1.0e35f;
      const int n = C.N_Free;
      std::vector<float> x(pc::Refinable_Values.begin(), pc::Refinable_Values.begin() + n);
      std::vector<float> sx(n, 0.0f);
      std::string message(256, ' ');
      // Each round restarts the driver from the x of the last one. The loop ends when chi2 no
      // longer falls or after Global_Iterations rounds, at least one: with a limit of 5, values of
      // 5.0, 3.2 and 3.2 stop it after the third.
      for (int it = 1;; ++it) {
        say_log(fmt::format_line("(a,i6,a,i6,a,i4)", {" => Applying Levenberg-Marquardt Fit procedure to", N,
                                                     " G(r) points and ", R, " restraints for GLOBAL ITERATION: ", it}));
        lsq::LM_DERV(PDF_LSQ_Model, nobs, C, x, sx, chi2, true, message);
        // Looked at before the driver's own error flag, because the reason for a model that could
        // not be made is more exact, and such a run must not go on to the results.
        if (!Fit_Stopped_Because.empty()) Abort_Program(Fit_Stopped_Because + "; nothing is written");
        if (lsq::err_lsq) {
          say_log(" => " + std::string(brtl::trim_right(lsq::err_lsq_mess.view())));
        } else {
          // Values and sigmas go into the shared vectors first; the two updates then carry them to
          // the non-atomic parameters and the atoms, and Apply_Refined_State brings the rest of
          // the model in line. After a driver error this is skipped.
          for (int k = 0; k < n; ++k) {
            pc::Refinable_Values[k] = x[k];
            pc::Refinable_Sigmas[k] = sx[k];
          }
          pc::Update_Model_From_State_5(Quenby::NonAtomic_Params, "s");
          for (auto& a : pdf::Phase_Atoms) pc::Update_Model_From_State(a, "s");
          std::string msg;
          if (!Quenby::Apply_Refined_State(msg)) Abort_Program(msg);
        }
        say_log(fmt::format_line("(a,es12.5,a,i10)", {" -> Current Value of Chi2: ", chi2,
                                                     "    Number of calculated Gaussians: ", pdf::Num_Calc_Pairs}));
        say_log(" => " + std::string(brtl::trim_right(message)));
        if (chi2 < prev) {
          prev = chi2;
          if (it < std::max(pdf::Global_Iterations, 1)) continue;
        }
        break;
      }
      if (R > 0)
        for (int j = 1; j <= pdf::Num_Phases; ++j)
          if (pdf::Use_Restraints[j]) pc::Write_Restraints_Report(pdf::Phase_Atoms[j - 1], log);
      std::vector<std::string> names;
      for (int k = 0; k < n; ++k) names.push_back(pc::Refinable_Names[k].tstr());
      Quenby::Info_LSQ_Correlations(chi2, log, C, std::span<const float>(x), std::span<const float>(sx), names);
      final_chi2 = chi2;
      // The last call of the driver may have been a rejected step, which restores the parameters
      // but not Ycalc. This calculation makes the curve written below agree with the final
      // parameters.
      if (any_active()) Quenby::Calculate_Model_GR();
    }
  }
  if (!refinement) {
    auto& p = pdf::PDF_Patterns[0];
    if (any_sharpening()) pdf::Set_Sharpening_Factors(pdf::Sharpen_Distances, out, pdf::Write_Sharp_Distances);
    pdf::Calculate_PDF(1, 1, p);
    // Without data the calculated curve stands in for the observed one, with zero sigmas. After a
    // refinement that had nothing to refine, the observed Y and its sigmas stay, so the output
    // compares the two.
    if (!observed) {
      p.Y = p.Ycalc;
      p.Sigma.assign(p.Ycalc.size(), 0.0f);
    }
    const std::string pairs = pdf::PDF_Phases[0].Pairs_File.tstr();
    say(" => Writing pairs-file in " + pairs);
    pdf::Write_Pairs_List(1, 1, pdf::Pairs_PDF, pairs);
    if (keyword.find('p') != std::string::npos) {
      std::string f = std::string(brtl::adjustl(p.Filename.tstr()));
      f = std::string(brtl::trim_right(f));
      // The last extension is replaced: "data.gr" becomes "data_cmp_gr.dat".
      const auto d = f.rfind('.');
      if (d != std::string::npos) f = f.substr(0, d);
      f += "_cmp_gr.dat";
      say(" => Writing calculated PDF in file: " + f);
      pdf::Write_Calc_GR(p, f);
    }
  }

  // ------------------------------------------------------------ results
  int nactive = 0;
  for (int i = 1; i <= pdf::Num_Patterns; ++i) nactive += pdf::Pattern_Active[i - 1] ? 1 : 0;
  for (int i = 1; i <= pdf::Num_Patterns; ++i) {
    if (!pdf::Pattern_Active[i - 1] || pdf::PDF_Patterns[i - 1].Npts < 1) continue;
    // One pattern uses the plain output name; several get a number of two digits, as in "_NP01",
    // so that they do not overwrite each other.
    const std::string name = pdf::Num_Patterns == 1 ? out : out + "_NP" + two(i);
    pdf::Write_GR_Prf(pdf::PDF_Patterns[i - 1], name);
  }
  (void)nactive;
  if (refinement) {
    // The CIF holds the first phase alone, whatever the number of phases.
    BRTL_IO_Formats::Write_CIF_Template(out + ".cif", 2, "phase_01", pdf::Phase_Cell[0], pdf::Phase_SpG[0],
                                        pdf::Phase_Atoms[0]);
    if (BRTL_IO_Formats::err_form) pdf::Stop_Program(BRTL_IO_Formats::err_form_mess.tstr());
    Quenby::Write_Vesta_File(out);
    const std::string job = pnew != std::string::npos ? job_file : code + "_new.qbf";
    // A job named *_new is refined in its own place: the job read is the
    // file its refined job replaces.
    if (pnew != std::string::npos) units::not_an_input(job_file);
    write_refined_job(job, final_chi2);
  }
  // The numbered copy, after a run with nothing to refine too (its values
  // then those of the job): the first free number, and the last one
  // replaced once all are taken.  It carries no chi2.
  if (new_copy) {
    std::string copy;
    for (int k = 0; k < 1000; ++k) {
      copy = code + fmt::edit_i(k, 3, 3) + ".qbf";
      // The loop leaves copy at the first free number from 000 on. If none is free it still holds
      // number 999, which the test below recognises because that file exists.
      if (!units::file_exists(copy)) break;
    }
    if (units::file_exists(copy)) say_log(" => Every numbered copy is taken: " + copy + " is replaced");
    write_refined_job(copy, std::nullopt);
  }
  const float end = pdf::cpu_seconds();
  float factor = 1;
  const std::string unit = pdf::Format_Elapsed_Time(end - start, factor);
  say_log(fmt::format_line("(a,f10.4,a)", {" => CPU-time used for everything: ", (end - start) * factor, unit}));
  // The refusals noted while the codes were read are repeated here, where they are not lost among
  // the iterations. The result files have been written by now; only the exit status becomes 1.
  if (!Refused_Code_Lines.empty()) {
    say_log(" => These refinement lines were refused; their parameters were not refined:");
    for (const auto& m : Refused_Code_Lines) say_log(m);
  }
  fmt::write(log, "(a)", {" => Quenby Finished! "});
  say(" => Quenby Finished! ");
  fmt::write(6, "(a)", {""});
  pdf::Wait_For_Enter();
  // Closed after the last line meant for the log, then the other units are flushed before the
  // status is returned.
  units::close(log);
  units::flush_all();
  return Refused_Code_Lines.empty() ? 0 : 1;
}
