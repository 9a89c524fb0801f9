// The job record of gcorvane, its .smb file and the job named on the
// command line.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>
#include <vector>

#include "BRTL_IO_Messages.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_units.h"
#include "brtl_write_reason.h"
#include "gcorvane.h"
#include "pir/pir_data.h"

namespace gcorvane {

namespace {

using brtl::fmt::edit_f;
using brtl::fmt::edit_i;

std::string field(std::string_view s, std::size_t n) {
  std::string r(s.substr(0, std::min(n, s.size())));
  r.resize(n, ' ');
  return r;
}

// Removes the first word of the line (left-adjusted first) and gives it;
// the line keeps the rest, left-adjusted.  Blanks and tabs end a word: the
// lines of the job file are keywords and words ("TITLE<TAB>Fe test" is the
// title "Fe test").
std::string cut_word(std::string& line) {
  const std::size_t b = line.find_first_not_of(" \t");
  if (b == std::string::npos) {
    line.clear();
    return {};
  }
  const std::size_t e = line.find_first_of(" \t", b);
  std::string w = line.substr(b, e == std::string::npos ? std::string::npos : e - b);
  const std::size_t r = e == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", e);
  line = r == std::string::npos ? std::string() : line.substr(r);
  return w;
}

int getnum(std::string_view text, float* v, int* iv, int room) {
  std::vector<float> f(static_cast<std::size_t>(room));
  std::vector<int> i(static_cast<std::size_t>(room));
  int n = 0;
  BRTL_String_Utilities::GETNUM(text, f, i, n);
  for (int k = 0; k < room; ++k) {
    if (v) v[k] = f[k];
    if (iv) iv[k] = i[k];
  }
  return n;
}

// The stem of a label: the part before its first "_", the whole label when
// it has none (so that such a label still names its sublattice).
std::string stem_of(const brtl::FString<4>& label) {
  const std::string l = label.tstr();
  const std::size_t u = l.find('_');
  return u == std::string::npos ? l : l.substr(0, u);
}

// The numbers of the job file are read back in free format: free fields of
// f9.5 and f8.4, so that a coordinate of 1000 or a component of -10 (which
// fill their fields) stays apart from the number before it.
std::string xyz(const Job_Atom& a) { return brtl::fmt::free_fields({a.x, a.y, a.z}, 9, 5); }

// A component of the KVEC line in its 8 columns (6-13, 14-21 and 22-29,
// which the outside program reads): f8.4 where 4 decimals give the value
// back (" 0.5000"), else the most decimals the 8 columns hold, the field
// full ("0.333333", "-0.33333": 1/3 written 0.3333 was saved as another,
// incommensurate vector).
std::string kvec_field(float v) {
  const auto reads_back = [&](const std::string& t) { return std::strtof(t.c_str(), nullptr) == v; };
  std::string best = brtl::fmt::free_field(v, 8, 4);
  if (!std::isfinite(v) || reads_back(best)) return best;
  for (int d = 5; d <= 7; ++d) {
    char b[32];
    std::snprintf(b, sizeof b, "%.*f", d, static_cast<double>(v));
    if (std::strlen(b) > 8) break;
    best = std::string(8 - std::strlen(b), ' ') + b;
    if (reads_back(best)) break;
  }
  return best;
}

// The three components of a KVEC line as kvec_field writes them, read by
// their columns where they run together (each field full): false unless
// each of the three fields holds one number.
bool kvec_by_columns(const std::string& line, float (&v)[3]) {
  if (line.size() < 29) return false;
  for (int k = 0; k < 3; ++k) {
    float one[1] = {0.0f};
    const std::string f = line.substr(5 + 8 * static_cast<std::size_t>(k), 8);
    if (f.find_first_of(" \t", f.find_first_not_of(" \t")) != std::string::npos) return false;
    if (getnum(f, one, nullptr, 1) != 1 || !brtl::bounds::numbers_after(f, 1).empty()) return false;
    v[k] = one[0];
  }
  return true;
}

// What is wrong with three numbers read from a line, empty when each is
// within +-bound (and finite).
std::string beyond(const float (&v)[3], double bound) {
  for (float x : v)
    if (!brtl::bounds::within(x, -bound, bound))
      return brtl::short_number(x) + " is not a number from " + brtl::short_number(-bound) + " to " +
             brtl::short_number(bound);
  return {};
}

const char* const pir_warning = "! Warning! The writing of the Irreps from the database PIR_data failed! ";

}  // namespace

Job_Record& job() {
  static Job_Record r;
  return r;
}

Gui_State& gui() {
  static Gui_State g;
  return g;
}

void New_Job() {
  Job_Record& r = job();
  r.title = "";
  r.group_text = "";
  r.job_path = "";
  r.codefil = "";
  r.work_dir = "";
  r.zone_label = "";
  r.polar = 1;
  r.in_cell = 0;
  r.kvec = {0, 0, 0};
  r.n_atoms = 0;
  for (auto& a : r.atoms) a = Job_Atom{};
}

std::string job_file_text(const Job_Record& r, std::string& pir_message, std::vector<brtl::units::TextPart>* free) {
  pir_message.clear();
  std::string t;
  // Free text (the title, the labels of the zone and of the atoms) put at
  // the end of t: its columns are kept so that it is not judged as numbers.
  long long lines = 1;
  std::size_t counted = 0;
  auto text = [&](std::string_view s) {
    for (; counted < t.size(); ++counted)
      if (t[counted] == '\n') ++lines;
    const std::size_t nl = t.rfind('\n');
    const std::size_t col = nl == std::string::npos ? t.size() : t.size() - nl - 1;
    if (free && !s.empty()) free->push_back({lines, col, col + s.size()});
    t += s;
  };
  t += "TITLE ";
  text(r.title.tstr());
  t += "\n";
  if (r.short_output == 1) t += "SHORT_OUTPUT\n";
  if (r.group_text.view().find(',') != std::string_view::npos)
    t += "GEN  " + r.group_text.tstr() + "\n";
  else
    t += "SPGR  " + r.group_text.tstr() + "\n";
  t += "KVEC " + kvec_field(r.kvec[0]) + kvec_field(r.kvec[1]) + kvec_field(r.kvec[2]) + " ";
  text(r.zone_label.str());
  t += "\n";
  std::string basir = "BASIR";
  if (r.polar == 0) basir += " AXIAL";
  if (r.in_cell == 1) basir += " CEL";
  t += basir + "\n";
  if (r.full_pir == 1 || r.ext_little_group == 1) {
    const Gui_State& g = gui();
    const std::string folder = g.suite_dir + g.dir_sep + "Databases" + g.dir_sep;
    bool ok = false;
    std::string message;
    pir_data::pir_data_write_irreps(t, folder, r.group_text.view(), r.kvec, gui().pir_loaded, ok, message,
                                    r.full_pir != 1);
    if (!ok) {
      const std::string m(brtl::trim_right(message));
      t += std::string(pir_warning) + "\n";
      t += " => Error: " + m + "\n";
      std::cout << " => Error: " << m << std::endl;
      brtl::units::note_input_fault_told(m);
      pir_message = m.empty() ? std::string("No irreps of the data base were written for this job") : m;
    }
  }
  if (r.n_atoms > 0 && r.sublattices == 0) {
    for (int i = 0; i < r.n_atoms; ++i) {
      const Job_Atom& a = r.atoms[i];
      t += "ATOM ";
      text(a.label.str() + " " + a.label.str());
      t += xyz(a) + "\n";
    }
  } else if (r.n_atoms > 0) {
    std::vector<std::pair<std::string, std::vector<int>>> groups;
    for (int i = 0; i < r.n_atoms; ++i) {
      const std::string s = stem_of(r.atoms[i].label);
      if (groups.empty() || groups.back().first != s) groups.push_back({s, {}});
      groups.back().second.push_back(i);
    }
    for (const auto& [s, members] : groups) {
      t += "SUBL ";
      text(field(s, 4));
      t += edit_i(static_cast<long long>(members.size()), 6) + "\n";
      for (int i : members) {
        const Job_Atom& a = r.atoms[i];
        t += "At   " + xyz(a) + "\n";
      }
    }
  }
  return t;
}

bool Write_Job_File() {
  std::string pir_message;
  std::vector<brtl::units::TextPart> free;
  const std::string text = job_file_text(job(), pir_message, &free);
  if (!pir_message.empty())
    BRTL_IO_Messages::Show_Error_Message("The irreps of the data base could not be written into the job: " +
                                         pir_message);
  const std::string name = job().codefil + ".smb";
  // A job file that cannot be written is the run's write fault too (status 1).
  brtl::units::OutputFile f(name);
  if (f) f.write_marked(text, free);
  if (!f.close()) {
    // With the system's reason ("Read-only file system").
    const std::string why = brtl::units::write_failure_reason(name);
    BRTL_IO_Messages::Show_Error_Message("The job file " + name + " cannot be written" +
                                         (why.empty() ? std::string() : " (" + why + ")") + "!");
    return false;
  }
  return true;
}

void parse_job_text(std::string_view text, Job_Record& r, std::string& problems) {
  const std::vector<std::string> lines = brtl::text_lines(text, 80);
  r.n_atoms = 0;
  r.full_pir = 0;
  r.ext_little_group = 0;
  r.short_output = 1;
  std::size_t li = 0;
  auto add_atom = [&](const std::string& label, float x, float y, float z) {
    if (r.n_atoms == max_job_atoms) {
      problems += "Line " + std::to_string(li + 1) + ": more than 10 atoms in the job file: the atom " + label +
                  " is not taken\n";
      return;
    }
    r.atoms[r.n_atoms++] = Job_Atom{label, x, y, z};
  };
  for (li = 0; li < lines.size(); ++li) {
    std::string line = lines[li];
    const std::string key = brtl::upper(field(line, 4));
    // A line of keywords, symbols and numbers reads a tab as a blank; the
    // title keeps what it holds.
    if (key != "TITL") std::replace(line.begin(), line.end(), '\t', ' ');
    if (key == "TITL") {
      cut_word(line);
      r.title = line;
    } else if (key == "SPGR" || key == "GEN ") {
      cut_word(line);
      r.group_text = line;
    } else if (key == "FULL") {
      r.full_pir = 1;
    } else if (key == "EXTE") {
      r.ext_little_group = 1;
    } else if (key == "KVEC") {
      const std::string whole = line;
      cut_word(line);
      std::string rest(brtl::trim_right(line));
      const std::size_t bl = rest.rfind(' ');
      if (bl == std::string::npos) {
        r.zone_label = rest;
        rest.clear();
      } else {
        r.zone_label = rest.substr(bl + 1);
        rest.resize(bl);
      }
      // A line without three numbers changes nothing, as before, and says
      // so: "0.5000abc" was a vector of zeros, or the last one, unseen.
      float v[3];
      if (getnum(rest, v, nullptr, 3) != 3 && !kvec_by_columns(whole, v))
        problems += "Line " + std::to_string(li + 1) +
                    ": the KVEC line does not hold three numbers: the propagation vector is not taken\n";
      else if (const std::string b = beyond(v, brtl::bounds::max_k_component); !b.empty())
        problems += "Line " + std::to_string(li + 1) + ": the KVEC component " + b +
                    ": the propagation vector is not taken\n";
      else
        r.kvec = {v[0], v[1], v[2]};
    } else if (key == "BASI") {
      r.polar = 1;
      r.in_cell = 0;
      if (line.find("AXIAL") != std::string::npos) r.polar = 0;
      if (line.find("CEL") != std::string::npos) r.in_cell = 1;
    } else if (key == "ATOM") {
      r.sublattices = 0;
      cut_word(line);
      const std::string label = field(cut_word(line), 4);
      cut_word(line);
      float v[3];
      if (getnum(line, v, nullptr, 3) != 3)
        problems += "Line " + std::to_string(li + 1) + ": the atom " + std::string(brtl::trim_right(label)) +
                    " does not hold three coordinates: it is not taken\n";
      else if (const std::string b = beyond(v, brtl::bounds::max_coordinate); !b.empty())
        problems += "Line " + std::to_string(li + 1) + ": the atom " + std::string(brtl::trim_right(label)) +
                    " has a coordinate " + b + ": it is not taken\n";
      else
        add_atom(label, v[0], v[1], v[2]);
    } else if (key == "SUBL") {
      r.sublattices = 1;
      cut_word(line);
      const std::string name(brtl::trim_right(field(cut_word(line), 4)));
      // One whole count of atoms: "2abc" or "2,5" is none and "2.7" no
      // count (its atom lines were passed over, or two taken, unsaid).  A
      // word after it is a comment; a number after it is said and left out.
      float cv[2];
      const int got = getnum(line, cv, nullptr, 2);
      const auto count = got >= 1 ? brtl::bounds::whole(cv[0], 0, std::numeric_limits<int>::max()) : std::nullopt;
      if (!count) {
        problems += "Line " + std::to_string(li + 1) + ": the SUBL line of the sublattice " + name +
                    " does not hold a count of atoms (a whole number from 0 on): its atoms are not taken\n";
        continue;
      }
      if (got > 1)
        problems += "Line " + std::to_string(li + 1) + ": SUBL takes 1 number (the count of atoms); ignored: " +
                    brtl::bounds::numbers_after(line, 1) + "\n";
      const int n = *count;
      for (int j = 1; j <= n; ++j) {
        if (li + 1 >= lines.size()) {
          problems += "Line " + std::to_string(li + 1) + ": the job file ends inside the sublattice " + name + "\n";
          break;
        }
        const std::string& at = lines[++li];
        float x = 0, y = 0, z = 0;
        int nread = 0;
        // The label takes the first four columns; a tab among them ends it.
        const std::size_t tab = at.find('\t');
        const std::string cols = tab < 4 ? at.substr(tab + 1) : at.size() > 4 ? at.substr(4) : std::string();
        brtl::fmt::read_list(cols, {x, y, z}, &nread);
        if (nread < 3) {
          problems += "Line " + std::to_string(li + 1) + ": a line of the sublattice " + name +
                      " does not hold three coordinates\n";
          continue;
        }
        if (const std::string b = beyond({x, y, z}, brtl::bounds::max_coordinate); !b.empty()) {
          problems += "Line " + std::to_string(li + 1) + ": a line of the sublattice " + name + " has a coordinate " +
                      b + ": it is not taken\n";
          continue;
        }
        add_atom(name + "_" + std::to_string(j), x, y, z);
      }
    }
  }
}

void Load_Job_File() {
  Job_Record& r = job();
  if (r.job_path.empty() && r.job_file.empty()) return;
  const std::string name = r.job_file.empty() ? r.job_path + ".smb" : r.job_file;
  std::string fault;
  const auto text = brtl::units::read_text_file(name, 0, &fault);
  if (!text) {
    BRTL_IO_Messages::Show_Error_Message(fault.empty() ? "File not exists: " + name : fault);
    return;
  }
  // The job opened is the one Save writes again (a save at the window
  // replaces it).
  std::string problems;
  parse_job_text(*text, r, problems);
  if (!problems.empty()) BRTL_IO_Messages::Show_Error_Message(name + ": " + problems);
  Fill_Job_Dialog();
}

bool Take_Job_File(const std::string& file, std::string_view done) {
  Job_Record& r = job();
  const std::string path = brtl::sys::name_stem(file);
  const std::size_t part = brtl::sys::name_part_start(path);
  const std::string code(brtl::trim_right(path.substr(part)));
  if (code.size() > max_code) {
    BRTL_IO_Messages::Show_Error_Message("The job " + file + " cannot be " + std::string(done) + ": its code of files (the name less its extension) has " +
                                         std::to_string(code.size()) + " characters, and a code holds at most " +
                                         std::to_string(max_code) + "!");
    return false;
  }
  r.job_file = std::string(brtl::trim_right(file));
  r.job_path = path;
  r.codefil = code;
  return true;
}

void Job_From_Command_Line(int argc, char** argv) {
  Job_Record& r = job();
  r.job_path = "";
  r.job_file = "";
  if (argc < 2) return;
  // The argument whole: a job in a deep folder is the job named.
  const std::string given(brtl::trim_right(argv[1]));
  if (given.empty()) return;
  std::string found = brtl::sys::job_file_named(given, "smb");
  // Not there: the name looked for is the one the box names (a name
  // without an extension, "fe", is fe.smb).
  if (found.empty()) found = brtl::sys::extension_point(given) == std::string::npos ? given + ".smb" : given;
  Take_Job_File(found);
}

}  // namespace gcorvane
