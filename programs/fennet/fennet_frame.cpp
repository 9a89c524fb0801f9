// Fennet's run frame: defaults, command line, opening of the files, banner
// and closing lines, and the chain of steps.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <string>

#include "BRTL_Export_VTK.h"
#include "BRTL_IO_Messages.h"
#include "BRTL_Scattering_Chemical_Tables.h"
#include "brtl_system.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_bounds.h"
#include "brtl_spoilt_keyword.h"
#include "brtl_format.h"
#include "brtl_units.h"
#include "fennet.h"

namespace fennet {

namespace U = brtl::units;
namespace M = BRTL_IO_Messages;

namespace {

std::string framed_rule() { return " !" + std::string(75, '*') + "!"; }

// " !****  " + a 63-character field + "  ****!"
std::string framed(std::string_view field) {
  brtl::FString<63> f;
  f = field;
  return " !****  " + std::string(f.view()) + "  ****!";
}

std::string date_time_line() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  std::string field = brtl::fmt::format_line("('Date: ',i2.2,'/',i2.2,'/',i4.4)", {tm.tm_mday, tm.tm_mon + 1,
                                                                                     tm.tm_year + 1900});
  field.resize(49, ' ');
  field += brtl::fmt::format_line("('Time: ',i2.2,':',i2.2,':',i2.2)", {tm.tm_hour, tm.tm_min, tm.tm_sec});
  return framed(field);
}

float processor_time() { return static_cast<float>(std::clock()) / static_cast<float>(CLOCKS_PER_SEC); }

void put(std::optional<int> unit, std::string_view line) { U::write_line(unit.value_or(U::stdout_unit), line); }

// The name up to and including the full stop that starts its extension
// (the last of its file-name part).
std::string up_to_dot(std::string_view name) {
  const std::string stem = brtl::sys::name_stem(name);
  return name_dot(name) == std::string::npos ? stem : stem + ".";
}

// A prompt answered by one line; the end of input is a blank answer.
std::string ask(std::string_view prompt) {
  U::write_text(U::stdout_unit, prompt);
  std::string line;
  if (U::read_line(U::stdin_unit, line) != U::io_ok) line.clear();
  return std::string(brtl::trim(line));
}

}  // namespace

std::optional<int> listing_unit() {
  if (U::is_connected(lun_out)) return lun_out;
  return std::nullopt;
}

Numbers numbers_of(std::string_view text) {
  Numbers r;
  BRTL_String_Utilities::init_err_string();
  BRTL_String_Utilities::GETNUM(text, r.v, r.i, r.n);
  r.bad = BRTL_String_Utilities::err_string;
  r.beyond = BRTL_String_Utilities::err_string &&
             BRTL_String_Utilities::err_string_mess.trimmed() == "Limits of digit variable exceeded in GETNUM";
  BRTL_String_Utilities::init_err_string();
  return r;
}

bool atom_numbers_ok(const Numbers& num) {
  if (num.bad || num.beyond) return false;
  for (int k = 0; k < std::min(num.n, 4); ++k) {
    const float x = num.v[static_cast<std::size_t>(k)];
    if (!std::isfinite(x) || (k < 3 && std::fabs(x) > max_coordinate)) return false;
  }
  return true;
}

std::string name_joined_to_number(std::string_view word) {
  const brtl::bounds::JoinedName j = brtl::bounds::joined_name(word);
  if (j.pasted.empty()) return {};
  return "The name of the atom '" + brtl::bounds::shown_word(word) + "' holds a number: " + j.pasted;
}

void step_error(std::string_view message) {
  const std::optional<int> listing = listing_unit();
  M::Show_Error_Message(message, listing);
  if (listing) M::Show_Error_Message(message);
  job.Err_Flag = true;
}

bool input_refused(std::string_view name) {
  const std::string why = U::input_refusal(name);
  if (why.empty()) return false;
  step_error(why);
  return true;
}

void step_place(std::string_view place) {
  const std::optional<int> listing = listing_unit();
  M::Show_Info_Message(place, listing);
  if (listing) M::Show_Info_Message(place);
}

void add_atom(std::string_view label, const Numbers& num) {
  auto& A = job.Atoms;
  auto& at = A.Atoms[static_cast<std::size_t>(A.Atom_Count)];
  BRTL_Atom_TypeDef::Init_Atom_Type(at);
  at.Label = label;
  std::string chem(2, ' ');
  BRTL_Scattering_Chemical_Tables::Get_Chem_Symbol(label, chem);
  at.Chem_Symbol = chem;
  at.Coords = {num.v[0], num.v[1], num.v[2]};
  at.Is_Active = true;
  at.Occ = num.n == 4 ? num.v[3] : 0.0f;
  ++A.Atom_Count;
}

std::size_t name_dot(std::string_view name) { return brtl::sys::extension_point(brtl::trim_right(name)); }

void Set_Defaults() {
  job = Job_State{};
  job.Output_File = "fennet.out";
  BRTL_Atom_TypeDef::Allocate_Atom_List(max_atoms, job.Atoms);
  job.Atoms.Atom_Count = 0;
}

void Read_Command_Line(const std::vector<std::string>& args) {
  job.Err_Flag = false;
  std::string input, output;
  if (args.empty()) {
    Write_Banner();
    input = ask(" Input Data File (.inp): ");
    if (input.empty()) {
      job.Err_Flag = true;
      return;
    }
    output = ask(" Output Data File (.out): ");
    if (output.empty()) {
      job.Err_Flag = true;
      return;
    }
  } else if (args.size() <= 2) {
    input = std::string(brtl::trim(args[0]));
    if (input.empty()) {
      job.Err_Flag = true;
      return;
    }
    if (args.size() == 2) output = std::string(brtl::trim(args[1]));
  } else {
    M::Show_Error_Message("Wrong arguments in command line");
    job.Err_Flag = true;
    return;
  }
  // As users name a job: the name with ".inp" added (NaCl_2.5GPa, the
  // extension in either case), the name itself where it ends in ".inp" in
  // either case (RUN1.INP), else ".inp" added to a name without a point.
  if (const std::string found = brtl::sys::job_file_named(input, "inp"); !found.empty()) input = found;
  else if (name_dot(input) == std::string::npos) input += ".inp";
  if (input.size() > job.Input_File.size()) {
    M::Show_Error_Message("The name of the control file " + input + " has " + std::to_string(input.size()) +
                          " characters: it holds at most " + std::to_string(job.Input_File.size()));
    job.Err_Flag = true;
    return;
  }
  // The names made from the control file's (its stem and the extension
  // of each) are held as the binary map keeps them, in 150 characters: one
  // longer is refused with its length, never cut (the listing "x.fout" of
  // a 150-character "x.inp" would have been written as "x.fou").
  const std::string stem = up_to_dot(input);
  const std::string listing = output.empty()                                  ? stem + "fout"
                              : name_dot(output) == std::string::npos ? output + ".fout"
                                                                              : output;
  const std::string peaks = stem + "pks", map = stem + "bin", reflections = stem + "fou";
  for (const std::string* made : {&listing, &peaks, &map, &reflections}) {
    if (made->size() <= job.Output_File.size()) continue;
    M::Show_Error_Message("The name " + *made + " made from the control file's has " + std::to_string(made->size()) +
                          " characters: a file name holds at most " + std::to_string(job.Output_File.size()));
    job.Err_Flag = true;
    return;
  }
  job.Input_File = input;
  job.Code = brtl::sys::name_stem(input);
  job.Output_File = listing;
  job.Peaks_File = peaks;
  job.Bin_File = map;
  job.Hkl_File = reflections;
}

void Open_Files() {
  job.Err_Flag = false;
  if (input_refused(job.Input_File.view())) return;
  if (!U::file_exists(job.Input_File.view())) {
    M::Show_Error_Message("Input Control File does not exist: " + std::string(job.Input_File.trimmed()));
    job.Err_Flag = true;
    return;
  }
  if (U::open(lun_input, job.Input_File.view(), {.status = U::Status::Old, .action = U::Action::Read}) != U::io_ok) {
    M::Show_Error_Message("Opening the Input Control File: " + std::string(job.Input_File.trimmed()));
    job.Err_Flag = true;
    return;
  }
  // A listing the user watches grow: written in place once the control
  // file has named the other inputs (an old file of its name stays until
  // then, so that a reflection file given as the listing's name is refused
  // whole).  The control file itself is never replaced by it.
  job.Listing_Was = U::file_exists(job.Output_File.view());
  if (U::open(lun_out, job.Output_File.view(),
              {.status = U::Status::Replace, .action = U::Action::Write, .listing = true, .watched = true,
               .inputs_follow = true}) != U::io_ok) {
    const std::string why = U::replaces_input(job.Output_File.view());
    M::Show_Error_Message("Opening the Output File: " + std::string(job.Output_File.trimmed()) +
                          (why.empty() ? "" : " (" + why + ")"));
    job.Err_Flag = true;
    job.Refused = !why.empty();
  }
  Write_Banner(listing_unit());
  // The file the name given was taken for (NaCl_2.5GPa is NaCl_2.5GPa.inp).
  put(std::nullopt, " Input Control File: " + std::string(job.Input_File.trimmed()));
}

void Write_Banner(std::optional<int> unit) {
  put(unit, framed_rule());
  brtl::FString<73> head;
  head = " !****  FENNET MAPS CALCULATION PROGRAM " + std::string(job.Version_Text.view());
  put(unit, std::string(head.view()) + "****!");
  put(unit, " !****  " + std::string(49, ' ') + "Release:  " + std::string(job.Release.view()) + " ****!");
  put(unit, framed(""));
  put(unit, framed(""));
  put(unit, date_time_line());
  put(unit, framed_rule());
  put(unit, " ");
}

void Write_End_Block(std::optional<int> unit) {
  if (job.Err_Flag) Write_Banner(unit);
  put(unit, " ");
  put(unit, brtl::fmt::format_line("(7x,'Cpu Time: ',f8.2,' secs')", {job.Cpu_End - job.Cpu_Start}));
  put(unit, " ");
  put(unit, job.Err_Flag ? "       Fennet Program finished in Error" : "       Fennet Program finished OK");
  put(unit, " ");
  put(unit, framed_rule());
  put(unit, framed(job.Short_Title.view().substr(0, 63)));
  put(unit, date_time_line());
  put(unit, " !****" + std::string(67, ' ') + "****!");
  put(unit, framed_rule());
}

namespace {

void run_chain() {
  Open_Files();
  if (job.Err_Flag) return;
  Read_Input_Commands();
  if (job.Err_Flag) return;
  Read_Reflections();
  if (job.Err_Flag) return;
  if (job.MEM_Mode) {
    // The density file is the map itself: one that fails is a map that
    // could not be had.
    job.Inputs_Read = true;
    Read_MEM_Density();
    U::inputs_named();
  } else {
    job.Inputs_Read = true;
    U::inputs_named();
    Calculate_Density();
  }
  // A map step that failed (memory refused, a density file that ends short,
  // sums beyond single precision) leaves no map: what its array holds (the
  // zeros it was made with) is none, and no export is written from it.
  if (job.Err_Flag) {
    job.RHO = {};
    job.Map_Failed = true;
    return;
  }
  if (job.Scan_Given) {
    Write_Peaks_File();
    if (job.Err_Flag) return;
  }
  Write_Listing(listing_unit());
  if (job.Err_Flag) return;
  if (job.Bin_Given) Write_Binary_Map();
}

void write_exports() {
  // Without a code (the command line failed) the exports have no name.
  if (job.Code.trimmed().empty()) return;
  const std::string code(job.Code.trimmed());
  // A run refused before its work (its listing named as one of its inputs:
  // the control file, or a file the control file names to be read) writes
  // nothing: every file stays as it was.
  if (job.Refused) return;
  // A run that ended before it had read its inputs (no control file of the
  // name, a reflection file that is not there, a value of the control file
  // refused) has no crystal to export: what a run before wrote stays.
  if (!job.Inputs_Read) {
    M::Show_Info_Message("The run ended in error before its inputs were read: no export is written (those of a run "
                         "before are kept)");
    return;
  }
  for (const auto* input : {&job.Hkl_File, &job.Atom_File})
    if (job.Err_Flag && !input->trimmed().empty() && !U::replaced_by_output(input->view()).empty()) return;
  if (job.Map_Failed) {
    M::Show_Info_Message("The map could not be computed: no export is written (those of a run before are kept)");
    return;
  }
  const bool have_map = !job.RHO.empty();
  const int na = have_map ? job.Grid[0] : 0, nb = have_map ? job.Grid[1] : 0, nc = have_map ? job.Grid[2] : 0;
  const auto& L = job.Limits;
  // An export that cannot be written is said and ends the run in error.
  auto told = [] {
    if (!BRTL_Export_VTK::err_export) return;
    M::Show_Error_Message(BRTL_Export_VTK::err_export_mess.trimmed());
    BRTL_Export_VTK::init_err_export();
    job.Err_Flag = true;
  };
  // A chain that failed leaves a partial job (the atoms read before the
  // refused line, an empty map): its exports are written where none is
  // yet, and never take the place of a previous run's whole ones.
  const bool failed = job.Err_Flag;
  auto wanted = [&](const char* ext) {
    if (!failed || !U::file_exists(code + ext)) return true;
    M::Show_Info_Message("The run ended in error: the file " + code + ext + " of the run before is kept");
    return false;
  };
  BRTL_Export_VTK::init_err_export();
  if (wanted(".vts")) BRTL_Export_VTK::Write_VTS_Grid(job.RHO, na, nb, nc, job.Cell, L[0], L[1], L[2], L[3], L[4], L[5], code);
  told();
  if (wanted(".pdb")) BRTL_Export_VTK::Write_PDB_File(job.Cell, job.SpG, job.Atoms, code);
  told();
  if (wanted(".pgrid"))
    BRTL_Export_VTK::Write_Grid_File(std::span<const float>(job.RHO), na, nb, nc, job.Cell, job.Title.view(), code,
                                   "P");
  told();
}

}  // namespace

int fennet_main(int argc, char** argv) {
  Set_Defaults();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  Read_Command_Line(args);
  job.Cpu_Start = processor_time();
  if (!job.Err_Flag) run_chain();
  write_exports();
  Release_Arrays();
  job.Cpu_End = processor_time();
  Write_End_Block(listing_unit());
  // A wrong name (a file the control file names that is not there) leaves
  // the listing of the run before whole: the screen has said what went
  // wrong.
  if (!job.Inputs_Read && job.Input_Missing && job.Listing_Was && listing_unit()) {
    U::discard(lun_out);
    M::Show_Info_Message("The listing " + std::string(job.Output_File.trimmed()) + " of the run before is kept");
  }
  Close_Files();
  U::flush_all();
  return job.Err_Flag ? 1 : 0;
}

}  // namespace fennet
