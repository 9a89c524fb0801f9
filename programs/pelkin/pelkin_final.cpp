// The end of a run: total time, references, the sorted listing and the
// console table of the solutions read back from the condensed results file.
#include <cstdio>

#include "BRTL_String_Utilities_files.h"
#include "brtl_units.h"
#include "pelkin.h"

namespace pelkin {

namespace units = brtl::units;

// The text goes into the listing through lst. final_results takes the listing position before and
// after this call, and write_sorted_listing copies that range to the end of its own file.
void write_references() {
  lst("(/,8x,'PELKIN04 : USEFUL REFERENCES',/,8x,8('-'))");
  lst("(10x,'* ',a)", {"Indexing of powder patterns by successive dichotomy of the parameter space."});
  lst("(10x,'* ',a)", {"Figure of merit M(N): Q of the N-th line over twice the mean Q error and N calc."});
  lst("(10x,'* ',a)", {"Figure of merit F(N): N over the mean 2-theta error and the number of lines possible."});
}

// The listing's solution blocks in order of decreasing M(N).
void write_sorted_listing() {
  Run& r = run_state();
  Solutions& s = r.sols;
  const std::string& text = r.out.listing;
  const std::string name = replace_extension3(r.job.input_name, "ord");
  const int lun = open_file(name, units::Status::Replace, units::Action::Write);
  if (lun != 0) units::mark_listing_file(lun);
  if (lun == 0) {
    write_line("");
    write_line(" Error in writing at end of task !");
    // (a failed open is recorded with its reason already; else no unit
    // was free to open it)
    units::note_write_failure(name, std::string_view("no unit is free to open it"));
    return;
  }
  // Solutions count from 1, so slot 0 stays unused. Only these indices are sorted; m, first_rec
  // and last_rec keep their places and are reached through order[rank].
  std::vector<int> order(s.n_solutions + 1);
  for (int i = 1; i <= s.n_solutions; ++i) order[i] = i;
  // An exchange sort, largest M(N) first: for M values 12, 30, 20 the order 1,2,3 becomes 2,1,3
  // and then 2,3,1.
  for (int i = 1; i <= s.n_solutions; ++i)
    for (int k = i + 1; k <= s.n_solutions; ++k)
      if (s.m[order[k]] > s.m[order[i]]) std::swap(order[i], order[k]);
  // Copies the half-open range [from, to) of the listing text. A range that is empty, reversed or
  // runs past the text writes nothing and still counts as success; only a failed write gives
  // false.
  auto copy = [&](long long from, long long to) {
    if (to > from && to <= static_cast<long long>(text.size()))
      return units::write_text(lun, std::string_view(text).substr(from, to - from)) == units::io_ok;
    return true;
  };
  // first_rec[0] marks the end of the listing's head, which goes out before the solution blocks.
  // After the first failed write, ok stops all later ones.
  bool ok = copy(0, s.first_rec[0]);
  for (int rank = 1; ok && rank <= s.n_solutions; ++rank) {
    const int k = order[rank];
    ok = units::write_line(lun, brtl::fmt::format_line("('        SOLUTION NUMBER ',i3,' /',i3)",
                                                      {rank, s.n_solutions})) == units::io_ok;
    ok = ok && copy(s.first_rec[k], s.last_rec[k]);
    ok = ok && units::write_text(lun, std::string(36, ' ') + std::string(9, '-') + "\n\n\n\n ") == units::io_ok;
  }
  ok = ok && copy(s.ref_start, s.ref_end);
  if (!ok) {
    write_line("");
    write_line(" Error in writing at end of task !");
  }
  units::close(lun);
}

// The order matters: the references must be in the listing before the sorted copy is made, and the
// results file is closed before it is opened again for reading.
void final_results() {
  Run& r = run_state();
  Job& j = r.job;
  Solutions& s = r.sols;
  const float t = static_cast<float>(seconds_since_start());
  lst("(2x,'--- T O T A L   CALCULATION TIME : ',f10.3,' SEC')", {t});
  write_line("");
  con("(2x,a,f10.3,a)", {"--- T O T A L   CALCULATION TIME : ", t, " SEC"});
  s.ref_start = listing_position();
  write_references();
  s.ref_end = listing_position();
  write_sorted_listing();
  if (r.out.ucp_unit > 0) units::close(r.out.ucp_unit);
  r.out.ucp_unit = 0;
  std::string file, folder;
  split_path(j.base_name, file, folder);
  write_line("");
  con("(10x,2a)", {" >>>>> PLEASE READ THE PELKIN OUTPUT FILE: ", file + ".ind <<<<<"});
  write_line("");
  write_line("");
  const std::string ucp = j.base_name + ".ucp";
  const int lun = open_file(ucp, units::Status::Old, units::Action::Read);
  bool header_ok = lun != 0;
  std::string line;
  // Seven header lines come before the solutions, the same count export_solutions skips.
  for (int i = 0; header_ok && i < 7; ++i) header_ok = units::read_line(lun, line) == units::io_ok;
  if (!header_ok) {
    write_line("ERROR IN READING THE " + ucp + " FILE !");
    units::close(lun);
    end_program(1);
  }
  int n = 0;
  while (units::read_line(lun, line) == units::io_ok) {
    // The title waits for the first solution line, so a file with only its header prints just the
    // no-solution message.
    if (n == 0) {
      write_line(std::string(125, '='));
      write_line("");
      write_line(std::string(20, ' ') + " P E L K I N 0 4    S O L U T I O N (S)");
      write_line("");
      write_line("    a(A)    b(A)    c(A)    alfa    beta    gama   symmetry  Volume(A3)   zero_shift       M(N) "
                 "      F(N)       N     IMP");
      write_line("");
    }
    write_line(line);
    ++n;
  }
  units::close(lun);
  if (n > 0) {
    write_line("");
    write_line("");
    write_line(std::string(125, '='));
  } else {
    write_line("                ! N O   S O L U T I O N !");
  }
  write_line("");
  if (n > 0) {
    // A negative INSTRM skips the export but not the summary.
    if (j.INSTRM >= 0) export_solutions(j.base_name);
    write_crysfire_summary(j.base_name);
  }
  // Comes last because the export dialogue changes settings, such as the IRF file name and the
  // EXPO answers.
  write_settings_file();
}

}  // namespace pelkin
