// Console and listing writers, path and item helpers, the file-error exit.
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "BRTL_String_Utilities_files.h"
#include "brtl_stop.h"
#include "brtl_system.h"
#include "brtl_units.h"
#include "brtl_write_reason.h"
#include "pelkin.h"

namespace pelkin {

namespace {

Run* the_run = nullptr;

}  // namespace

std::string rtrim(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}

std::string ltrim(std::string_view s) {
  const std::size_t b = s.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}

int open_file(const std::string& name, brtl::units::Status status, brtl::units::Action action) {
  // Every file read is a regular file: the run reads back its own .ucp and
  // rewrites its settings file, and a device or a FIFO in their place would
  // not give back what was written (a full-disk device reads as zeros
  // without end).
  if (action == brtl::units::Action::Read && !brtl::units::regular_file(name)) return 0;
  int lun = 0;
  BRTL_String_Utilities::get_logunit(lun);
  brtl::units::OpenSpec spec;
  spec.status = status;
  spec.action = action;
  return lun > 0 && brtl::units::open(lun, name, spec) == brtl::units::io_ok ? lun : 0;
}

Run& run_state() {
  if (the_run == nullptr) the_run = new Run();
  return *the_run;
}

void reset_run_state() {
  delete the_run;
  the_run = new Run();
}

void write_line(std::string_view text) {
  // Through the standard output unit: a screen that cannot be written (sent
  // into a file on a full disk) is a fault of the run.
  brtl::units::write_line(brtl::units::stdout_unit, rtrim(text));
}

void write_lines(const std::vector<std::string>& recs) {
  for (const auto& r : recs) write_line(r);
}

void con(std::string_view fmt, const std::vector<brtl::fmt::Arg>& args) { write_lines(brtl::fmt::format(fmt, args)); }

namespace {
void listing_text(const std::string& text) {
  Output& o = run_state().out;
  o.listing += text;
  if (o.listing_unit > 0) brtl::units::write_text(o.listing_unit, text);
}
}  // namespace

void lst(std::string_view fmt, const std::vector<brtl::fmt::Arg>& args) {
  std::string text;
  for (const auto& r : brtl::fmt::format(fmt, args)) {
    text += r;
    text += '\n';
  }
  listing_text(text);
}

void lst_free(std::string_view text) { listing_text(" " + std::string(text) + "\n"); }

long long listing_position() { return static_cast<long long>(run_state().out.listing.size()); }

// Splits at the last folder separator, "\" or "/".
void split_path(const std::string& path, std::string& file_name, std::string& folder) {
  const std::string p = rtrim(path);
  const std::size_t s = brtl::sys::name_part_start(p);
  folder = p.substr(0, s);
  file_name = p.substr(s);
}

int count_items(std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  text = first == std::string::npos ? std::string() : text.substr(first);
  text = rtrim(text);
  int count = 1;
  for (std::size_t j = 1; j < text.size(); ++j)
    if (text[j] != ' ' && text[j - 1] == ' ') ++count;
  return count;
}

void end_program(int status) {
  Output& o = run_state().out;
  std::fflush(stdout);
  // A run that ends on an error leaves its files to the end of the
  // program, which keeps the listing and puts no cut .ucp in place of the
  // old one.
  if (status == 0) {
    if (o.listing_unit > 0) brtl::units::close(o.listing_unit);
    if (o.ucp_unit > 0) brtl::units::close(o.ucp_unit);
    o.listing_unit = o.ucp_unit = 0;
  }
  brtl::stop(status);
}

// The line number takes two right-aligned columns, larger numbers whole.
void file_error_stop(const std::string& file_name, int line_no, const std::string* line_content) {
  std::string msg;
  if (line_no != 0) {
    msg = " ! ERROR READING THE " + rtrim(file_name) + " FILE AT LINE " +
          brtl::fmt::format_line(line_no > 99 || line_no < -9 ? "(i0)" : "(i2)", {line_no}) + "!";
  } else {
    // An output that could not be made: with the system's reason.
    const std::string why = brtl::units::write_failure_reason(rtrim(file_name));
    msg = " ! ERROR OPENING THE " + rtrim(file_name) + " FILE" + (why.empty() ? "" : ": " + why) + " !";
  }
  write_line(msg);
  if (line_content != nullptr) write_line(" => Line content: " + rtrim(*line_content));
  end_program(1);
}

std::string base_name_of(const std::string& input_name) {
  const std::string n = rtrim(input_name);
  const std::size_t dot = brtl::sys::extension_point(n);
  if (dot == std::string::npos) return n;
  return n.substr(0, dot);
}

std::string replace_extension3(const std::string& input_name, const std::string& ext3) {
  const std::string n = rtrim(input_name);
  const std::size_t dot = brtl::sys::extension_point(n);
  if (dot == std::string::npos) return n + "." + ext3;
  std::string r = n;
  r.replace(dot + 1, std::min<std::size_t>(3, n.size() - dot - 1), ext3);
  return r;
}

double seconds_since_start() {
  using namespace std::chrono;
  const double now = duration<double>(steady_clock::now().time_since_epoch()).count();
  return now - run_state().job.start_seconds;
}

void write_search_title(std::string_view name) {
  const std::string n = rtrim(name);
  write_line("");
  write_line(std::string(18, ' ') + "SEARCH OF " + n + " SOLUTION(S)");
  write_line("");
  write_line(std::string(18, ' ') + std::string(n.size() + 22, '*'));
}

void write_system_title(std::string_view name) {
  const std::string n = rtrim(name);
  write_line(std::string(8, ' ') + n + " SYSTEM");
  write_line(std::string(8, ' ') + std::string(n.size() + 7, '-'));
}

void write_search_time(float t, std::string_view name) {
  write_line("");
  write_line("  --- TIME FOR SEARCH DOWN TO " + rtrim(name) + " SYMMETRY:" + brtl::fmt::format_line("(f10.3)", {t}) +
             " SEC.");
  write_line("");
}

void write_volume_domain(float lo, float hi) {
  write_line("");
  write_line("  VOLUME DOMAIN BEING SCANNED :");
  write_line("  " + std::string(27, '='));
  write_line("");
  con("(15x,'LOWER BOUND = ',f10.2,' A**3',5x,'HIGHER BOUND = ',f10.2,' A**3')", {lo, hi});
  write_line("");
}

void write_mono_limits(float a, float b, float c) {
  write_line("");
  write_line("   SEARCH OF MONOCLINIC SOLUTION(S) WITHIN THE LIMITS ON LINEAR PARAMETERS");
  write_line("   " + std::string(71, '*'));
  con("(3x,'(SLIGHT TOLERANCE ACCEPTED): A MAX=',f7.3,'   B MAX=',f7.3,'   C MAX=',f7.3)", {a, b, c});
}

void write_mono_extension(float a, float b, float c) {
  write_line("");
  write_line("            ====> EXTENSION OF THE SEARCH OF MONOCLINIC SOLUTIONS(S)");
  write_line("");
  write_line("                    WITHIN THE LIMITS ON LINEAR PARAMETERS :");
  write_line("");
  con("(14x,'A MAX =',f8.3,6x,'B MAX =',f8.3,6x,'C MAX =',f8.3)", {a, b, c});
}

void write_iteration_counts(const std::array<int, 7>& n) {
  write_line("                ITERATION NUMBER AT EACH DICHOTOMY LEVEL:");
  con("(7i8)", {n[0], n[1], n[2], n[3], n[4], n[5], n[6]});
}

void write_cell_volume_line(float v, int n, float m, float f, float d2t, int ncalc) {
  con("(2x,'=====>  CELL VOLUME = ',f9.1,' A**3','  M(',i2,') =',f6.1,'  F(',i2,')=',f6.1,'(',f7.4,';',i3,')')",
      {v, n, m, n, f, d2t, ncalc});
}

// The end of every search: the iteration counts on the console and in the
// listing, and the count of candidates a full list could not keep.
void write_search_end(const std::array<int, 7>& n) {
  write_iteration_counts(n);
  lst("(16x,'ITERATION NUMBER AT EACH DICHOTOMY LEVEL :',/,12x,7i8)", {n[0], n[1], n[2], n[3], n[4], n[5], n[6]});
  Candidates& c = run_state().cands;
  if (c.dropped > 0) {
    lst("(16x,'CANDIDATES NOT KEPT (LISTS OF ',i3,' ENTRIES FULL) :',i10)", {max_cand, c.dropped});
    c.dropped = 0;
  }
}

}  // namespace pelkin
