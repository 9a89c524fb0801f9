// Parvel's main routine: job, grid, one G(r), the log and three result files.
#include <cmath>
#include <string>
#include <vector>

#include "BRTL_PDF_Calc.h"
#include "BRTL_String_Utilities_files.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_stop.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "parvel.h"

namespace {

namespace fmt = brtl::fmt;
namespace units = brtl::units;
namespace pdf = BRTL_PDF_Calc;

// Built on the first call and kept, as the screen and the log both print it.
const std::vector<std::string>& banner() {
  static const std::vector<std::string> b = {
      "                      ------ PROGRAM: PARVEL ------",
      "                    ---- Version 0.6 October 2016----",
      "    **********************************************************************",
      "    *          Calculation of PDF patterns from *.QBF files              *",
      "    **********************************************************************",
      "                    (the Ondrel Suite developers)"};
  return b;
}

void write_banner(int unit) {
  fmt::write(unit, "(/)");
  for (const auto& l : banner()) fmt::write(unit, "(a)", {l});
  fmt::write(unit, "(a)", {""});
}

void say(std::string_view text) { fmt::write(6, "(a)", {text}); }

// Never returns, so the checks in parvel_main need no return of their own after calling it.
[[noreturn]] void abort_run(std::string_view message) {
  fmt::write(6, "(/,a)", {" => " + std::string(brtl::trim_right(message))});
  fmt::write(6, "(a,/)", {" => Parvel aborted! "});
  pdf::Wait_For_Enter();
  brtl::stop(1);
}

}  // namespace

int parvel_main(int argc, char** argv) {
  const float start = pdf::cpu_seconds();
  write_banner(6);
  const pdf::Named_Job named = pdf::Job_From_Command_Line(argc, argv);
  // A refused command line is told before the job name is used, since code and file are needed
  // from here on.
  if (!named.refusal.empty()) abort_run(named.refusal);
  const std::string& code = named.code;
  if (argc <= 1 && brtl::len_trim(code) == 0) abort_run("No input file provided!");
  const std::string& job_file = named.file;
  if (const std::string why = units::input_refusal(job_file); !why.empty()) abort_run(" " + why);
  if (!units::file_exists(job_file)) abort_run(" " + named.missing);
  say(" => The job file: " + job_file);
  const std::string out = pdf::Output_Code(code);
  // The log has to be open before Log_Unit is taken and the second banner goes into it.
  if (!pdf::Open_PDF_Log(out)) abort_run(pdf::open_failed("Error opening the file: " + out + "_pdf.out"));
  const int log = pdf::Log_Unit;
  write_banner(log);

  say(" => Reading the input file ...");
  bool ok = false;
  pdf::Read_PDF_Job(code, "QBF", ok, job_file);
  if (!ok) abort_run(" Error reading the file: " + job_file);
  // The job and the structure it names are read: the listing goes in place.
  units::inputs_named();

  say(" => Initializing and allocating resources...");
  pdf::Set_Radiation();
  auto& pat = pdf::PDF_Patterns[0];
  if (pat.Radiation == 0) say(" => Calculations of PDF for X-rays");
  else if (pat.Radiation == 1) say(" => Calculations of PDF for Neutrons");

  // The grid must stand before Calculate_PDF fills Ycalc on it; a range without a point ends the
  // run here.
  if (!pdf::Set_Calculated_Grid(pat)) abort_run("The r range of the job holds no grid point");

  pat.Filename = out;
  auto& ph = pdf::PDF_Phases[0];
  ph.Write_Pairs = true;
  ph.Pairs_File = out + "_pairs.lst";

  pdf::Calculate_PDF(1, 1, pat);

  // There is no observed curve, so the calculated one takes its place in the output. Its sigma is
  // 5% of the absolute value: -2.0 gets 0.1, and a point of exactly zero gets zero.
  pat.Y = pat.Ycalc;
  pat.Sigma.assign(pat.Ycalc.size(), 0.0f);
  for (std::size_t i = 0; i < pat.Ycalc.size(); ++i) pat.Sigma[i] = 0.05f * std::abs(pat.Ycalc[i]);

  // Read back from the phase, so that the message and the list use the name as the field holds it.
  const std::string pairs = ph.Pairs_File.tstr();
  say(" => Writing Files: " + pairs + ", " + out + ".xys, " + out + ".prf");
  pdf::Write_Pairs_List(1, 1, pdf::Pairs_PDF, pairs);
  pdf::Write_Calc_GR(pat, out + ".xys");
  pdf::Write_GR_Prf(pat, out);

  const float end = pdf::cpu_seconds();
  float factor = 1;
  // Sets factor along with the unit name; the seconds must be multiplied by it to agree with the
  // unit printed.
  const std::string unit = pdf::Format_Elapsed_Time(end - start, factor);
  fmt::write(6, "(a,f10.4,a)", {" => CPU-time used for everything: ", (end - start) * factor, unit});
  fmt::write(6, "(a)", {""});
  pdf::Wait_For_Enter();
  // The log is closed after the last message and the wait, then the remaining units are flushed
  // before the exit status 0 is returned.
  units::close(log);
  units::flush_all();
  return 0;
}
