// The run sequence: file names, banners, the stage loop over the jobs of the
// input file and the files for other programs at the end.
#include <cmath>

#include "brtl_system.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "marlow.h"

namespace marlow {
namespace {

std::vector<std::string> banner() {
  std::string stars = "     " + std::string(46, '*');
  auto framed = [](const std::string& t) {
    std::string s = "     **" + t;
    s.resize(49, ' ');
    return s + "**";
  };
  return {stars,
          framed("            Program MARLOW90:"),
          framed("   TRIAL AND ERROR PROGRAM FOR INDEXING"),
          framed("        OF UNKNOWN POWDER PATTERNS"),
          stars,
          "       Trial-and-error indexing of powder lines",
          "       Ondrel Suite",
          std::string(51, ' '),
          "       Console build for Linux and Windows",
          " "};
}

bool open_file(int unit, const std::string& name, bool read) {
  brtl::units::OpenSpec s;
  s.status = read ? brtl::units::Status::Old : brtl::units::Status::Replace;
  s.action = read ? brtl::units::Action::Read : brtl::units::Action::Write;
  return brtl::units::open(unit, name, s) == 0;
}

void open_output(int unit, const std::string& name) {
  if (!open_file(unit, name, false)) {
    write_text_line(u_console, open_error_line(name));
    fatal(1);
  }
}

void volume_restart() {
  run.max_volume = std::fabs(run.given.vol);
  float w = run.given.wave;
  run.vol_bound = w * w * w * w * w * w / (64.0f * run.max_volume * run.max_volume);
  run.p.shrt = 1;
  run.mono_entry = 0;
  run.system = 5;
  run.p.select = 0;
  run.adaptive_selector = 2;
  run.adaptive_pass = 3;
}

void counts_report() {
  write_fmt({u_out},
            "(' NUMBER OF CELLS WITH ',I3,' OR MORE INDEXABLE LINES '/' IN MONOCLINIC (020)-TESTS ',I5,' SOLUTIONS '/' IN MONOCLINIC DOMINANT ZONE TESTS ',I5,' SOLUTIONS '/' IN MONOCLINIC GENERAL TESTS ',I5,' SOLUTIONS '/' IN TRICLINIC TESTS ',I5,' SOLUTIONS ')",
            {run.p.iq, run.solutions[0], run.solutions[1], run.solutions[2], run.solutions[3]});
}

// One job: trial phase, acceptance and refinement until the search is over.
void run_job() {
  read_input_job();
  while (true) {
    trial_phase();
    bool restart = false;
    while (true) {
      int code = accept_candidate();
      if (code == 2) { restart = true; break; }
      if (code == 3) break;
      refine_cell();
      if (run.refine_again != 1) break;
    }
    if (restart) continue;
    // end checks
    if (run.finished == 1) break;
    if (run.adaptive_pass == 2) { volume_restart(); continue; }
    if (run.adaptive_mode && run.tric_stage == 1) { run.tric_stage = 2; continue; }
    break;
  }
  bool report = true;
  if (run.p.mono == 0) {
    if (run.tric_stage == 0) report = false;
    else if (run.adaptive_pass == 2) { volume_restart(); report = false; }
  }
  if (report) counts_report();
}

}  // namespace

int marlow_main(int argc, char** argv) {
  run = RunState{};
  settings = Settings{};
  solution = Solution{};
  if (argc > 1) run.input_file_name = std::string(brtl::trim(argv[1]));
  for (auto& l : banner()) write_text_line(u_console, l);
  if (run.input_file_name.empty()) {
    brtl::units::write_line(brtl::units::stdout_unit, " => Please enter the name of the input file: ");
    std::string line;
    brtl::units::flush(brtl::units::stdout_unit);
    brtl::units::read_line(brtl::units::stdin_unit, line);
    run.input_file_name = std::string(brtl::trim(line));
  }
  split_file_name(run.input_file_name, run.base_name, run.folder);
  // The stem ends at the last full stop: "NaCl_2.5GPa.dat" gives
  // "NaCl_2.5GPa", so that two inputs that differ after their first full
  // stop never share an output.
  run.base_name = brtl::sys::name_stem(run.base_name);
  std::string in_name = run.input_file_name;
  if (in_name.size() >= 2 && in_name.front() == '"' && in_name.back() == '"') in_name = in_name.substr(1, in_name.size() - 2);
  run.input_file_name = in_name;
  if (in_name.empty() || !open_file(u_input, in_name, true)) {
    write_text_line(u_console, "ERROR OPENING MARLOW INPUT FILE: " + in_name);
    // A FIFO, a folder or a link that loops or dangles is told as what it is.
    if (const std::string why = brtl::units::input_refusal(in_name); !in_name.empty() && !why.empty())
      write_text_line(u_console, " " + why);
    fatal(1);
  }
  locate_settings_file();
  // every file named from the base name goes to the folder of the input file
  std::string stem = run.folder + run.base_name;
  run.out_file_name = stem + ".out";
  run.cnd_file_name = stem + ".cnd";
  run.pcr_file_name = stem + "_marlow.pcr";
  run.cry_file_name = stem + "_marlow.cry";
  run.expo_file_name = stem + "_expo.in";
  auto b = banner();
  open_output(u_summary, "Marlow90_Summary.sum");
  brtl::units::mark_listing_file(u_summary);
  for (int i = 0; i < 9; ++i) write_text_line(u_summary, b[std::size_t(i)]);
  write_text_line(u_summary, "");
  write_text_line(u_summary, "");
  write_text_line(u_summary, "  ==> INPUT file:             " + in_name);
  write_text_line(u_summary, "  ==> OUTPUT FILE:            " + run.out_file_name);
  open_output(u_out, run.out_file_name);
  brtl::units::mark_watched_file(u_out);  // a listing the user watches grow
  for (int i = 0; i < 9; ++i) write_text_line(u_out, b[std::size_t(i)]);
  write_text_line(u_out, "");
  write_text_line(u_summary, "  ==> CONDENSED OUTPUT file:  " + run.cnd_file_name);
  open_output(u_cnd, run.cnd_file_name);
  brtl::units::mark_listing_file(u_cnd);  // a condensed listing, read by no program
  write_text_line(u_summary, "");

  while (true) {
    run_job();
    ++run.job;
    if (run.given.cont <= 0) break;
  }
  // Listings that could not be written (a full disk) hold no solution to
  // read back: the run ends on that, not on a solution missing.
  end_on_write_fault(true);

  write_text_line(u_summary, " => Normal end of MARLOW90");
  if (run.instrument_code < 0) {
    read_refined_solution();
    if (solution.found) {
      write_text_line(u_console, "  A solution has been found but PCR file for Ondrel");
      write_text_line(u_console, "  cannot be created because MARLOW input file has not been");
      write_text_line(u_console, "  previously created by Vireo. Sorry!");
    }
  } else {
    create_pcr_and_expo_files();
  }
  write_cry_and_cell_summary();
  write_settings_file();
  end_on_write_fault();
  write_text_line(u_console, " => Normal end of MARLOW90");
  brtl::units::flush_all();
  return 0;
}

}  // namespace marlow
