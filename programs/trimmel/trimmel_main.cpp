// Trimmel: program flow, control file and console questions.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <tuple>

#include "BRTL_Math_General_core.h"
#include "BRTL_String_Utilities_case.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_spoilt_keyword.h"
#include "brtl_stop.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "trimmel.h"
#include "trimmel_twin.h"

namespace TRIMMEL {

namespace {

namespace F = brtl::fmt;
namespace U = brtl::units;

// Units of the run's files.
constexpr int u_ctl = 11;
constexpr int u_hkl = 12;
constexpr int u_out = 13;
constexpr int u_int = 14;
constexpr int u_rej = 15;
// Bytes of the stream buffer of the reflection file and of each output file.
constexpr std::size_t io_buffer = std::size_t{1} << 16;

std::string trimmed(const std::string& s) { return std::string(brtl::trim_right(s)); }

void banner() {
  Console("       ===============================");
  Console("       DATA REDUCTION PROGRAM: Trimmel");
  Console("       ===============================");
  Console("       Version 1.0 - Ondrel Suite");
  Console("       ");
}

std::string cut(const std::string& s, std::size_t n) { return s.size() > n ? s.substr(0, n) : s; }

// Name lines of the control file: columns 1-6 skipped.
std::string name_line(const std::string& line) {
  const std::string l = cut(line, 518);
  return l.size() > 6 ? trimmed(brtl::adjustl(l.substr(6))) : std::string();
}

// Line 2 names the reflection file (INPFIL in columns 1-6 as the front end
// writes it), line 3 the output code (OUTFIL).  A name line marked for the
// other place is a control file whose lines are shifted (a line doubled or
// lost above): its output code would be a file name or a keyword line, and
// the files asked for would be written under another name.
void name_lines_in_place(const std::string& control, const std::string& l2, const std::string& l3) {
  const auto marked = [](const std::string& l, const char* mark) {
    return BRTL_String_Utilities::u_case(cut(l, 6)) == mark;
  };
  const auto refuse = [&](int line, const char* found, const char* wanted) {
    Console(" => Error in the control file " + trimmed(control) + ", line " + std::to_string(line) + ": " + found +
            " line where the " + wanted + " belongs");
    Fatal();
  };
  if (marked(l2, "OUTFIL")) refuse(2, "an output-code (OUTFIL)", "reflection-file name (INPFIL)");
  if (marked(l3, "INPFIL")) refuse(3, "a reflection-file (INPFIL)", "output code (OUTFIL)");
}

[[noreturn]] void bad_keyword(const Run_State& run, const std::string& key, int line_no) {
  Console(" => Error reading the values of the keyword " + trimmed(key) + " in the file " +
          trimmed(run.job.control_name) + ", line " + std::to_string(line_no));
  Fatal();
}

// A keyword line holding more numbers than its keyword takes: the first are
// taken, and the others are said (a cell of seven numbers, a wavelength
// followed by a second one, were taken without a word).
void tell_extra_numbers(const Run_State& run, const std::string& args, const std::string& key, int line_no,
                        int takes) {
  if (const std::string rest = brtl::bounds::numbers_after(args, takes); !rest.empty())
    Console(" => Warning! " +
            brtl::bounds::extra_numbers(trimmed(run.job.control_name), line_no, trimmed(key), takes, rest));
}

void read_values(const Run_State& run, const std::string& args, const std::string& key, int line_no,
                 std::vector<F::In> items, int takes) {
  if (F::read_list(args, items) != F::read_ok) bad_keyword(run, key, line_no);
  tell_extra_numbers(run, args, key, line_no, takes);
}

// Real values of a keyword: read, and refused unless every one is finite.
void read_reals(const Run_State& run, const std::string& args, const std::string& key, int line_no,
                std::span<float> v) {
  read_values(run, args, key, line_no, {v}, static_cast<int>(v.size()));
  for (float x : v)
    if (!std::isfinite(x)) bad_keyword(run, key, line_no);
}

// A propagation vector is given in reduced form: a component beyond the
// suite's bound (+-10) has no meaning, and the integral indices made from
// it would not fit the index fields of the merged and rejected files.
// Empty when every component is finite and within it.
std::string k_fault(const float (&k)[3]) {
  for (float x : k) {
    if (!std::isfinite(x)) return "The propagation vector must be finite";
    if (!brtl::bounds::within(x, -brtl::bounds::max_k_component, brtl::bounds::max_k_component))
      return "The propagation vector component " + brtl::short_number(x) + " is beyond +-" +
             brtl::short_number(brtl::bounds::max_k_component);
  }
  return {};
}

// A transformation of the indices of no volume (a row of zeros, 1e-30 for a
// 1) takes every reflection to a plane or a line of indices: the merged
// file held other reflections than the file's, with status 0.  Empty when
// the determinant is 0.001 or more in size.
std::string matrix_fault(const float (&m)[9]) {
  const auto e = [&](int i) { return static_cast<double>(m[i]); };
  const double det = e(0) * (e(4) * e(8) - e(5) * e(7)) - e(1) * (e(3) * e(8) - e(5) * e(6)) +
                     e(2) * (e(3) * e(7) - e(4) * e(6));
  if (std::fabs(det) >= 1e-3) return {};
  return "The transformation matrix of TRANS has the determinant " + brtl::short_number(det) +
         ": it is singular (no cell of it)";
}

// The tolerance of the integer tests: 0 compares exactly; a negative one
// makes no index integral, and from 0.5 on every number is one.
std::string epsilon_fault(float eps) {
  if (brtl::bounds::within(eps, 0.0, 0.5) && eps < 0.5f) return {};
  return "The epsilon of the integer tests " + brtl::short_number(eps) + " is not from 0 to below 0.5";
}

// The layouts of the reflection file are 0 to 10 (another read nothing, and
// the run ended on too few reflections).
std::string hkl_type_fault(int type) {
  if (type >= 0 && type <= 10) return {};
  return "The layout of the reflection file (HKL_T) " + std::to_string(type) + " is not one of 0 to 10";
}

void read_keywords(Run_State& run) {
  Reduction_Job& j = run.job;
  std::string line;
  int line_no = 3;
  while (U::read_line(u_ctl, line) == U::io_ok) {
    ++line_no;
    // A tab separates as a blank does: "WAVE<TAB>0.71073" was no keyword and
    // the line was passed over without a word ("SPGR P<TAB>21/c" named no
    // group).
    line = cut(line, 256);
    std::replace(line.begin(), line.end(), '\t', ' ');
    line = brtl::adjustl(line);
    run.line_buffer = line;
    if (line.empty() || line[0] == '!') continue;
    // A keyword spoilt by bytes past ASCII would be passed over as an
    // unknown one (a TWIN line so spoilt left the twin law out).
    if (const std::string_view spoilt = brtl::bounds::spoilt_keyword(line); !spoilt.empty()) {
      Console(" => " + brtl::bounds::spoilt_keyword_refusal(trimmed(j.control_name), line_no, spoilt) +
              ": the job is refused");
      Fatal();
    }
    std::string key = BRTL_String_Utilities::u_case(cut(line, 5));
    key.resize(5, ' ');
    const std::string args =
        line.size() > 5 ? line.substr(key == "TRANS" ? std::min<std::size_t>(6, line.size()) : 5) : std::string();
    if (key == "KVEC ") {
      float k[3] = {};
      // (a value that is not finite reads as a value that does not read)
      const bool read = F::read_list(args, {std::span<float>(k, 3)}) == F::read_ok &&
                        std::isfinite(k[0]) && std::isfinite(k[1]) && std::isfinite(k[2]);
      const std::string fault = read ? k_fault(k) : std::string();
      if (!read || !fault.empty()) {
        Console(" => Error reading the propagation vector");
        if (!fault.empty()) Console(" => " + fault);
        Console(" => File " + trimmed(j.control_name) + ", line " + std::to_string(line_no));
        Fatal();
      }
      tell_extra_numbers(run, args, key, line_no, 3);
      j.k = {k[0], k[1], k[2]};
      j.k_given = true;
    } else if (key == "TRANS") {
      float m[9] = {};
      read_reals(run, args, key, line_no, std::span<float>(m, 9));
      if (const std::string fault = matrix_fault(m); !fault.empty()) {
        Console(" => " + fault + " in the file " + trimmed(j.control_name) + ", line " + std::to_string(line_no));
        Fatal();
      }
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) j.M[r][c] = m[3 * r + c];
      j.m_given = true;
    } else if (key == "SCALE") {
      read_reals(run, args, key, line_no, std::span<float>(&j.scale, 1));
      // A factor on the intensities and sigmas: positive (0 leaves no
      // weight to any reflection, a negative one turns every sigma).
      if (!(j.scale > 0.0f)) {
        Console(" => The scale factor " + brtl::short_number(j.scale) + " is not positive in the file " +
                trimmed(j.control_name) + ", line " + std::to_string(line_no));
        Fatal();
      }
      j.scale_given = true;
      j.scale_line = line_no;
    } else if (key == "STATI") {
      j.statistics = true;
    } else if (key == "SPGR ") {
      // The symbol whole: cut to a field it named another group
      // ("-P 2ybc (x,y,z-1/4)" as "-P 2ybc (x,y,z-1/4").
      j.spg_symbol = brtl::trim(args);
    } else if (key == "EPSIL") {
      read_reals(run, args, key, line_no, std::span<float>(&j.epsilon, 1));
      if (const std::string fault = epsilon_fault(j.epsilon); !fault.empty()) {
        Console(" => " + fault + " in the file " + trimmed(j.control_name) + ", line " + std::to_string(line_no));
        Fatal();
      }
      j.eps_given = true;
    } else if (key == "NFRDL") {
      j.friedel = false;
    } else if (key == "CELL ") {
      float c[6] = {};
      read_reals(run, args, key, line_no, std::span<float>(c, 6));
      if (const std::string fault = brtl::bounds::cell_fault(std::array<float, 3>{c[0], c[1], c[2]},
                                                             std::array<float, 3>{c[3], c[4], c[5]});
          !fault.empty()) {
        Console(" => The " + fault + " in the file " + trimmed(j.control_name) + ", line " + std::to_string(line_no));
        Fatal();
      }
      BRTL_Crystal_Metrics::init_err_crys();
      BRTL_Crystal_Metrics::set_crystal_cell({c[0], c[1], c[2]}, {c[3], c[4], c[5]}, j.cell);
      if (BRTL_Crystal_Metrics::err_crys) {
        Console(" => " + std::string(brtl::trim(BRTL_Crystal_Metrics::err_crys_mess.tstr())) + " in the file " +
                trimmed(j.control_name) + ", line " + std::to_string(line_no));
        Fatal();
      }
      j.cell_given = true;
    } else if (key == "WAVE ") {
      read_reals(run, args, key, line_no, std::span<float>(&j.wave, 1));
      if (!brtl::bounds::within(j.wave, brtl::bounds::min_wavelength, brtl::bounds::max_wavelength)) bad_keyword(run, key, line_no);
      j.wave_given = true;
    } else if (key == "HKL_T") {
      read_values(run, args, key, line_no, {j.hkl_type}, 1);
      if (const std::string fault = hkl_type_fault(j.hkl_type); !fault.empty()) {
        Console(" => " + fault + " in the file " + trimmed(j.control_name) + ", line " + std::to_string(line_no));
        Fatal();
      }
    } else if (key == "WARN ") {
      read_reals(run, args, key, line_no, std::span<float>(&j.warn, 1));
    } else if (key == "POWDE") {
      j.powder = true;
    } else if (key == "TWIN ") {
      j.twin = true;
      Trimmel_Twin::Read_Twin_Law(u_ctl);
      for (const auto& e : Trimmel_Twin::Twin_Law.Extras)
        Console(" => Warning! " + brtl::bounds::extra_numbers(trimmed(j.control_name), line_no + e.line, e.key,
                                                              e.takes, e.ignored));
      // A law that cannot be used (an illegal twin type among them: no
      // domain would contribute to any reflection) stops the run.
      line_no += Trimmel_Twin::Twin_Law.Lines_Taken;
      if (Trimmel_Twin::Twin_Law.Fault == 2) {
        Console(" => File " + trimmed(j.control_name) + ", line " + std::to_string(line_no));
        Fatal();
      }
      if (Trimmel_Twin::Twin_Law.UB_Given) Trimmel_Twin::Twin_Law.Wavelength = j.wave;
    } else if (key == "DOMAI") {
      j.domain_average = true;
    }
  }
}

}  // namespace

std::string Read_Answer() {
  std::string a;
  if (U::read_line(U::stdin_unit, a) != U::io_ok) {
    Console("");
    Console(" => End of input while waiting for an answer");
    Fatal();
  }
  return a;
}

namespace {

void ask(const char* q) {
  U::write_text(U::stdout_unit, q);
  U::flush(U::stdout_unit);
}

bool yes(const std::string& a) { return !a.empty() && (a[0] == 'y' || a[0] == 'Y'); }

// Numbers typed over as many lines as they need.
// The numbers of an answer, which may go on over the next lines; numbers
// typed after the `takes` asked for are said and left out.
void ask_numbers(std::vector<F::In> items, int takes) {
  std::string text = Read_Answer();
  for (;;) {
    const int st = F::read_list(text, items);
    if (st == F::read_ok) {
      if (const std::string rest = brtl::bounds::numbers_after(text, takes); !rest.empty())
        Console(" => Warning! " + brtl::bounds::takes_numbers("The answer", takes, rest));
      return;
    }
    if (st != F::read_eof) {
      Console(" => Error reading the numbers typed: " + trimmed(text));
      Fatal();
    }
    text += ' ' + Read_Answer();
  }
}

void ask_job(Run_State& run) {
  Reduction_Job& j = run.job;
  ask(" => Give the name of the input file: ");
  j.input_file = Read_Answer();
  ask(" => Give the code of the output file (xx for xx.out,xx.int): ");
  j.output_code = Read_Answer();
  ask(" => Is there a propagation vector?:");
  if (yes(Read_Answer())) {
    ask(" => Give the propagation vector: ");
    float k[3] = {};
    ask_numbers({std::span<float>(k, 3)}, 3);
    if (const std::string fault = k_fault(k); !fault.empty()) {
      Console(" => " + fault);
      Fatal();
    }
    j.k = {k[0], k[1], k[2]};
    j.k_given = true;
  }
  ask(" => Do you want to change the indexation?:");
  if (yes(Read_Answer())) {
    ask(" => Give the transformation matrix (by rows):");
    float m[9] = {};
    ask_numbers({std::span<float>(m, 9)}, 9);
    for (float x : m)
      if (!std::isfinite(x)) {
        Console(" => The transformation matrix must be finite");
        Fatal();
      }
    if (const std::string fault = matrix_fault(m); !fault.empty()) {
      Console(" => " + fault);
      Fatal();
    }
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) j.M[r][c] = m[3 * r + c];
    j.m_given = true;
  }
  ask(" => Raw data (hkl F2 sigma - 1) or angles also given ( hkl F2 sigma twotheta, .. -2): ");
  ask_numbers({j.hkl_type}, 1);
  if (const std::string fault = hkl_type_fault(j.hkl_type); !fault.empty()) {
    Console(" => " + fault);
    Fatal();
  }
}

void open_output(int unit, const std::string& name, int code) {
  // Replacing the reflection file or the control file (both open) would
  // destroy the data of the run.
  if (const std::string why = U::replaces_input(name); !why.empty()) {
    Console(" => " + why + ": give another output code");
    Fatal();
  }
  // The file of the previous run stays until the new one is whole: the unit
  // writes a new file beside it (never emptying it in place, which would
  // first wait until the system has written the old content to the disk).
  // The listing holds some lines for every reflection: each file goes to the
  // system in writes of a buffer of its own, large enough to make the writes
  // few and small enough to stay in the cache (the pages of a buffer are
  // first touched by the run, once each).
  U::OpenSpec spec{U::Status::Replace, U::Action::Write};
  spec.buffer = io_buffer;
  // The merged file is read back (by this program as type 3 and by the
  // refinement): a number it cannot hold is a fault of the run.  The
  // others are listings.
  spec.listing = unit != u_int;
  const int st = U::open(unit, name, spec);
  if (st != U::io_ok) {
    Console(F::format_line("(a,i5,a,i1,a)", {" ==> Error:", st, " (", code, ")File (replace): "}) + name);
    Fatal();
  }
}

}  // namespace

void Console(const std::string& line) { U::write_line(U::stdout_unit, line); }

void Listing(const Run_State& run, const std::string& line) {
  if (run.lst >= 0) U::write_line(run.lst, line);
}

void Fatal() {
  U::flush_all();
  brtl::stop(1);
  std::abort();
}

int trimmel_main(int argc, char** argv) {
  // The state is large (the space groups): a later run in the same process
  // clears it, the first finds it fresh.
  static Run_State run;
  static bool used = false;
  if (used) run = Run_State{};
  used = true;
  Trimmel_Twin::Reset_Twin_Law();
  Reduction_Job& j = run.job;
  // Argument 1 whole (its blanks and points) names the control file: the
  // name with ".red" added, in either case of the extension, else the name
  // itself where it ends in ".red" (a job handed over with its extension,
  // RUN1.RED saved elsewhere).
  const std::string arg1 = argc > 1 && argv[1] != nullptr ? std::string(argv[1]) : std::string();
  if (arg1.find_first_not_of(' ') != std::string::npos) {
    const std::string found = brtl::sys::job_file_named(arg1, "red");
    j.control_name = found.empty() ? arg1 + ".red" : found;
    const int st = U::open(u_ctl, j.control_name, {U::Status::Old, U::Action::Read});
    if (st != U::io_ok) {
      Console(F::format_line("(a,i5,a)", {" => (1)File: " + trimmed(j.control_name) + " not found! (Err:", st, ")"}));
      Fatal();
    }
    std::string line;
    if (U::read_line(u_ctl, line) == U::io_ok) j.title = cut(line, 256);
    j.control_file = true;
  }
  banner();
  if (j.control_file) {
    std::string l2, l3;
    U::read_line(u_ctl, l2);
    U::read_line(u_ctl, l3);
    name_lines_in_place(j.control_name, l2, l3);
    j.input_file = name_line(l2);
    j.output_code = name_line(l3);
    Console(" => Name of the input file: " + trimmed(j.input_file));
    Console(" => Code of the output file: " + trimmed(j.output_code));
    j.hkl_type = 1;
    j.warn = 0.25f;
    read_keywords(run);
    // A control file refused on the way (a NUL byte, a line past the bound)
    // ended the keywords there: the job is not the one written, and nothing
    // is made from it.
    if (!U::read_fault(u_ctl).empty()) Fatal();
  } else {
    ask_job(run);
    run.line_buffer.clear();
  }
  if (j.eps_given) {
    BRTL_Math_General::set_epsg_sp(j.epsilon);
    Console(F::format_line("(a,f8.4)", {" => Epsilon for integer/real comparisons set to: ", j.epsilon}));
  } else {
    j.epsilon = 0.01f;
    BRTL_Math_General::set_epsg_sp(0.01f);
    Console(F::format_line("(a,f8.4)", {" => Default value of Epsilon for integer/real comparisons : ", 0.01f}));
  }
  {
    // The reflection file is read in a few large reads, not in pieces of the
    // C library's default size.
    U::OpenSpec spec{U::Status::Old, U::Action::Read};
    spec.buffer = io_buffer;
    if (const std::string why = U::input_refusal(trimmed(j.input_file)); !why.empty()) {
      Console(" => " + why);
      Fatal();
    }
    const int st = U::open(u_hkl, trimmed(j.input_file), spec);
    if (st != U::io_ok) {
      Console(F::format_line("(a,i5,a)", {" => (2)File: " + trimmed(j.input_file) + " not found! (err:", st, ")"}));
      Fatal();
    }
  }
  if (!j.scale_given) j.scale = 1.0f;
  const std::string code = trimmed(j.output_code);
  // An output code left empty (a line 3 cut after OUTFIL, an empty answer)
  // named the files .out, .int and .rej, hidden files of no name.
  if (code.empty()) {
    Console(" => Error: the output code is empty, so the output files have no name" +
            (j.control_file ? " (OUTFIL, file " + trimmed(j.control_name) + ", line 3)" : std::string()));
    Fatal();
  }
  for (const auto& [u, ext, c] : {std::tuple{u_out, ".out", 3}, {u_int, ".int", 4}, {u_rej, ".rej", 5}})
    open_output(u, code + ext, c);
  run.lst = u_out;
  run.iint = u_int;
  run.irej = u_rej;

  Read_Reflections(run, u_hkl);
  if (j.hkl_type != 10) Order_Reflections(run);

  Listing_Head(run);
  if (!Build_Space_Group(run, !j.control_file)) Fatal();

  if (j.hkl_type == 10) {
    Copy_HKLF5(run);
  } else {
    Listing(run, "");
    if (j.m_given) {
      Listing(run, "    DETAILED TREATMENT OF REFLECTIONS USING TRANSFORMED INDICES AS GIVEN ABOVE");
      Listing(run, "    ==========================================================================");
    } else {
      Listing(run, "    DETAILED TREATMENT OF REFLECTIONS USING INDICES AS IN DATA COLLECTION");
      Listing(run, "    =====================================================================");
    }
    Listing(run, "");
    Listing(run, j.k_given ? "  No      hr      kr      lr     NEqv   Ini   Fin      <Inten>       Sigma      h   k   "
                             "l   iv       Numor    2Theta"
                           : "      No   h   k   l  NEqv   Ini   Fin     <Inten>       Sigma       Numor    2Theta");
    Merge_Reflections(run);
    Write_Merged_File(run);
    Write_Summary(run);
  }
  Console(" => Program finished O.K.!, look in output files!");
  Console("           Output  file: " + code + ".out");
  Console("           Reflex  file: " + code + ".int");
  Console("           Reject  file: " + code + ".rej");
  Console(" ");
  U::write_text(U::stdout_unit, "  => Press <cr> to finish ....");
  U::flush(U::stdout_unit);
  std::string dummy;
  U::read_line(U::stdin_unit, dummy);
  Console("");
  U::close_all();
  return Trimmel_Twin::Twin_Law.Fault != 0 ? 1 : 0;
}

}  // namespace TRIMMEL
