// The command line and the log of the PDF programs.
#include <new>
#include <stdexcept>
#include <string>

#include "BRTL_PDF_Calc.h"
#include "BRTL_String_Utilities_files.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "brtl_units.h"

namespace BRTL_PDF_Calc {

Named_Job Job_From_Command_Line(int argc, char** argv) {
  std::string name;
  if (argc > 1) {
    name = argv[1];
  } else {
    brtl::fmt::write(6, "(a,$)", {" => Code of the file xx.qbf (give xx): "});
    brtl::units::flush(6);
    brtl::units::read_line(5, name);
  }
  name = std::string(brtl::trim_right(name));
  Named_Job job;
  if (name.size() > max_job_name) {
    job.refusal = "The job name " + name + " has " + std::to_string(name.size()) + " characters: a job's name (with its folder) holds at most " +
                  std::to_string(max_job_name);
    return job;
  }
  if (name.empty()) return job;
  // As users name a job (NaCl_2.5GPa, RUN1.QBF), then the older rule: the
  // extension is that of the file's own name, never a folder's point.
  job.file = brtl::sys::job_file_named(name, "qbf");
  if (job.file.empty()) {
    job.file = brtl::sys::with_extension(name, "qbf");
    const std::string added = name + ".qbf";
    job.missing = "File: " + added + (job.file == added ? std::string() : " (nor " + job.file + ")") + " doesn't exist!";
  }
  job.code = brtl::sys::name_stem(job.file);
  return job;
}

std::string Output_Code(const std::string& code) {
  const auto p = code.find("_new");
  return p == std::string::npos ? code : code.substr(0, p);
}

int Run_Guarded(int (*body)(int, char**), int argc, char** argv, std::string_view program) {
  std::string why;
  try {
    return body(argc, argv);
  } catch (const std::bad_alloc&) {
    why = "Not enough memory for this job";
  } catch (const std::length_error&) {
    why = "This job asks for more memory than can be addressed";
  }
  brtl::fmt::write(6, "(/,a)", {" => " + why + ": make the PDF range, the cell or the super-cell smaller"});
  brtl::fmt::write(6, "(a,/)", {" => " + std::string(program) + " aborted! "});
  brtl::units::flush_all();
  return 1;
}

bool Open_PDF_Log(const std::string& out) {
  int log = 0;
  BRTL_String_Utilities::get_logunit(log);
  brtl::units::OpenSpec spec;
  spec.status = brtl::units::Status::Replace;
  spec.action = brtl::units::Action::Write;
  spec.watched = true;  // a listing the user watches grow
  // Opened before the job is read: an old listing of its name is not cut
  // until the job and the data it names are open (inputs_named), so that
  // one of them that turns out to be this file is refused whole.
  spec.inputs_follow = true;
  if (brtl::units::open(log, out + "_pdf.out", spec) != 0) return false;
  Log_Unit = log;
  return true;
}

}  // namespace BRTL_PDF_Calc
