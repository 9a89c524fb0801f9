// The archive CIF of one structure determination: the framed header, the
// data block written from the job's CIF values, the loops of the refinement
// CIF rewritten in aligned columns, the embedded SHELXL files and the end.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "brtl_system.h"
#include "brtl_units.h"
#include "brtl_format.h"
#include "brtl_stop.h"
#include "brtl_text.h"
#include "tessor_cif.h"
#include "tessor_cif_write.h"
#include "tessor_command_state.h"
#include "tessor_calculations.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "tessor_program.h"
#include "tessor_recip_chem.h"
#include "tessor_report.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_tables.h"

namespace tessor {

namespace {

namespace fs = std::filesystem;

std::vector<std::string> archive_inputs = {"job.cif", "import.cif"};

const std::string hash_line(80, '#');
const std::string frame_line = "#" + std::string(78, ' ') + "#";
const std::string rule_line = "#" + std::string(78, '-') + "#";

std::string rtrim(std::string_view s) { return std::string(brtl::trim_right(s)); }

std::string label(std::string_view name, std::string_view value) {
  std::string l(name);
  l.resize(18, ' ');
  return l + ": " + rtrim(value);
}

// An item line: the name padded to 40 characters, then the value.
std::string item(std::string_view name, std::string_view value) {
  std::string l(name);
  if (l.size() < 40) l.resize(40, ' ');
  return l + rtrim(value);
}

// The values of a row, each as written (a quoted text keeps its quotes).
std::vector<std::string> words_of(std::string_view line) {
  std::vector<std::string> w;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::size_t j = i;
    if (line[i] == '\'' || line[i] == '"') {
      const char q = line[i];
      j = i + 1;
      while (j < line.size() && !(line[j] == q && (j + 1 == line.size() || line[j + 1] == ' ' || line[j + 1] == '\t'))) ++j;
      j = std::min(j + 1, line.size());
    } else {
      while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    }
    w.emplace_back(line.substr(i, j - i));
    i = j;
  }
  return w;
}

// A number as the loops hold it: -12.345(6), 0.88, 161.6, 4.
bool numeric(const std::string& w) {
  std::size_t i = (!w.empty() && (w[0] == '-' || w[0] == '+')) ? 1 : 0;
  bool digit = false;
  while (i < w.size() && std::isdigit(static_cast<unsigned char>(w[i]))) ++i, digit = true;
  if (i < w.size() && w[i] == '.') ++i;
  while (i < w.size() && std::isdigit(static_cast<unsigned char>(w[i]))) ++i, digit = true;
  if (i < w.size() && w[i] == '(') {
    ++i;
    while (i < w.size() && std::isdigit(static_cast<unsigned char>(w[i]))) ++i;
    if (i >= w.size() || w[i] != ')') return false;
    ++i;
  }
  return digit && i == w.size();
}

// The part of a number left of its decimal point (all of it without one).
std::size_t left_part(const std::string& w) {
  const std::size_t p = w.find('.');
  return p == std::string::npos ? w.find('(') == std::string::npos ? w.size() : w.find('(') : p;
}

// Rows laid out in columns: the numbers of a column line up on their
// decimal point, every other value is left-aligned.  A column takes at
// least its field width of `fields` (none when absent) and always its widest
// value and one blank, so nothing is ever cut or run together.
std::vector<std::string> aligned_rows(const std::vector<std::vector<std::string>>& rows,
                                      const std::vector<std::size_t>& fields = {}) {
  const std::size_t n = rows.empty() ? 0 : rows[0].size();
  std::vector<std::size_t> left(n, 0), right(n, 0), width(n, 0);
  for (const auto& r : rows)
    for (std::size_t c = 0; c < n; ++c)
      if (numeric(r[c])) {
        left[c] = std::max(left[c], left_part(r[c]));
        right[c] = std::max(right[c], r[c].size() - left_part(r[c]));
      }
  for (const auto& r : rows)
    for (std::size_t c = 0; c < n; ++c) {
      const std::size_t w = numeric(r[c]) ? left[c] + right[c] : r[c].size();
      width[c] = std::max({width[c], w + 1, left[c] + right[c] + 1, c < fields.size() ? fields[c] : 0});
    }
  std::vector<std::string> out;
  for (const auto& r : rows) {
    std::string line;
    for (std::size_t c = 0; c < n; ++c) {
      std::string cell = numeric(r[c]) ? std::string(left[c] - left_part(r[c]), ' ') + r[c] : r[c];
      cell.resize(width[c], ' ');
      line += cell;
    }
    out.push_back(rtrim(line));
  }
  return out;
}

// The field widths of the completed archive's loops by item name: five
// columns for a label (four in the displacement loop), thirteen for a
// coordinate, a displacement parameter or an angle (one more for a torsion
// angle), the symmetry codes after them.
std::vector<std::size_t> archive_fields(const std::vector<std::string>& names) {
  static const std::vector<std::pair<std::string_view, std::size_t>> widths = {
      {"_atom_type_symbol", 4},
      {"_atom_type_description", 4},
      {"_atom_type_scat_dispersion_real", 9},
      {"_atom_type_scat_dispersion_imag", 8},
      {"_atom_site_label", 5},
      {"_atom_site_type_symbol", 3},
      {"_atom_site_fract_x", 13},
      {"_atom_site_fract_y", 13},
      {"_atom_site_fract_z", 13},
      {"_atom_site_U_iso_or_equiv", 13},
      {"_atom_site_adp_type", 5},
      {"_atom_site_occupancy", 2},
      {"_atom_site_symmetry_multiplicity", 2},
      {"_atom_site_site_symmetry_order", 5},
      {"_atom_site_calc_flag", 5},
      {"_atom_site_refinement_flags", 3},
      {"_atom_site_refinement_flags_posn", 2},
      {"_atom_site_refinement_flags_adp", 2},
      {"_atom_site_refinement_flags_occupancy", 2},
      {"_atom_site_disorder_assembly", 2},
      {"_atom_site_disorder_group", 2},
      {"_atom_site_aniso_label", 4},
      {"_atom_site_aniso_U_11", 13},
      {"_atom_site_aniso_U_22", 13},
      {"_atom_site_aniso_U_33", 13},
      {"_atom_site_aniso_U_23", 13},
      {"_atom_site_aniso_U_13", 13},
      {"_atom_site_aniso_U_12", 13},
      {"_geom_bond_atom_site_label_1", 5},
      {"_geom_bond_atom_site_label_2", 5},
      {"_geom_bond_distance", 12},
      {"_geom_bond_site_symmetry_2", 12},
      {"_geom_angle_atom_site_label_1", 5},
      {"_geom_angle_atom_site_label_2", 5},
      {"_geom_angle_atom_site_label_3", 5},
      {"_geom_angle", 13},
      {"_geom_angle_site_symmetry_1", 8},
      {"_geom_angle_site_symmetry_3", 8},
      {"_geom_torsion_atom_site_label_1", 5},
      {"_geom_torsion_atom_site_label_2", 5},
      {"_geom_torsion_atom_site_label_3", 5},
      {"_geom_torsion_atom_site_label_4", 5},
      {"_geom_torsion", 14},
      {"_geom_torsion_site_symmetry_1", 8},
      {"_geom_torsion_site_symmetry_2", 8},
      {"_geom_torsion_site_symmetry_3", 8},
      {"_geom_torsion_site_symmetry_4", 8},
      {"_geom_hbond_atom_site_label_D", 5},
      {"_geom_hbond_atom_site_label_H", 5},
      {"_geom_hbond_atom_site_label_A", 5},
      {"_geom_hbond_distance_DH", 12},
      {"_geom_hbond_distance_HA", 12},
      {"_geom_hbond_distance_DA", 12},
      {"_geom_hbond_angle_DHA", 12},
      {"_geom_hbond_site_symmetry_A", 6},
  };
  std::vector<std::size_t> f;
  for (const std::string& name : names) {
    std::size_t w = 0;
    for (const auto& [n, width] : widths)
      if (brtl::lower(name) == brtl::lower(n)) w = width;
    f.push_back(w);
  }
  return f;
}

struct LoopKind {
  std::string_view prefix, message;
};

// The loops copied, by the prefix of their item names (the aniso prefix
// before the atom-site one, which it begins with).
const std::vector<LoopKind>& loop_kinds() {
  static const std::vector<LoopKind> k = {
      {"_atom_type_", "  > _atom_type_                            features extracted from "},
      {"_atom_site_aniso_", "  > _atom_type_aniso_                      features extracted from "},
      {"_atom_site_", "  > _atom_site_                            features extracted from "},
      {"_geom_bond_", "  > _geom_bond_                            features extracted from "},
      {"_geom_angle_", "  > _geom_angle_                           features extracted from "},
      {"_geom_angle", "  > _geom_angle_                           features extracted from "},
      {"_geom_torsion", "  > _geom_torsion_                         features extracted from "},
      {"_geom_hbond_", "  > _geom_hbond_                           features extracted from "},
  };
  return k;
}

bool ends_rows(const std::string& t) {
  return t.empty() || t[0] == '_' || t[0] == '#' || t[0] == ';' || brtl::upper(t.substr(0, 5)) == "LOOP_" ||
         brtl::upper(t.substr(0, 5)) == "DATA_";
}

bool opens_text_field(const std::string& line) { return !line.empty() && line[0] == ';'; }

// The rows of a loop starting at line i: up to an empty line, a new item,
// a comment, "loop_", "data_" or the end.  A text field (from a line
// beginning with ";" to the next such line) is one value of a row, whatever
// its lines hold; one that is never closed is no row.
std::size_t rows_end(const std::vector<std::string>& L, std::size_t i) {
  while (i < L.size()) {
    if (opens_text_field(L[i])) {
      std::size_t j = i + 1;
      while (j < L.size() && !opens_text_field(L[j])) ++j;
      if (j == L.size()) break;
      i = j + 1;
      continue;
    }
    if (ends_rows(std::string(brtl::trim(L[i])))) break;
    ++i;
  }
  return i;
}

// Whether the rows from `from` to `to` hold a text field: they are then
// copied as read, each field on its own lines as a text field must be.
bool holds_text_field(const std::vector<std::string>& L, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i)
    if (opens_text_field(L[i])) return true;
  return false;
}

// The atom, displacement and geometry loops of the refinement CIF (its first
// data block), each under its own item names with its rows in columns.  A
// loop whose values do not fill its rows evenly is copied as read.
void copy_loops(const CIF_TEXT& text, const std::string& file, bool details) {
  const std::vector<std::string>& L = text.lines;
  bool in_block = false;
  for (std::size_t i = 0; i < L.size(); ++i) {
    const std::string t(brtl::trim(L[i]));
    if (brtl::upper(t.substr(0, 5)) == "DATA_") {
      if (in_block) break;
      in_block = true;
      continue;
    }
    if (brtl::upper(t.substr(0, 5)) != "LOOP_") continue;
    std::vector<std::string> header;
    std::size_t j = i + 1;
    for (; j < L.size(); ++j) {
      const std::string h(brtl::trim(L[j]));
      if (h.empty() || h[0] != '_') break;
      header.push_back(h.substr(0, h.find_first_of(" \t")));
    }
    if (header.empty()) continue;
    std::size_t kind = loop_kinds().size();
    for (std::size_t k = 0; k < loop_kinds().size() && kind == loop_kinds().size(); ++k)
      if (header[0].rfind(loop_kinds()[k].prefix, 0) == 0) kind = k;
    if (kind == loop_kinds().size()) {
      i = j - 1;
      continue;
    }
    const std::size_t end = rows_end(L, j);
    std::vector<std::string> raw, values;
    for (; j < end; ++j) {
      raw.push_back(rtrim(L[j]));
      for (std::string& w : words_of(brtl::trim(L[j]))) values.push_back(std::move(w));
    }
    i = j - 1;
    if (raw.empty()) continue;
    std::vector<std::string> rows;
    const bool as_read = (!CIF_format80 && (kind == 1 || kind == 2)) || holds_text_field(raw, 0, raw.size());
    if (as_read || values.size() % header.size() != 0) {
      rows = raw;
    } else {
      std::vector<std::vector<std::string>> table;
      for (std::size_t v = 0; v < values.size(); v += header.size())
        table.emplace_back(values.begin() + static_cast<std::ptrdiff_t>(v),
                           values.begin() + static_cast<std::ptrdiff_t>(v + header.size()));
      rows = aligned_rows(table);
    }
    if (details) WRITE_INFO(std::string(loop_kinds()[kind].message) + file);
    if (kind == 3) WRITE_CIF_FILE("MOLECULAR_GEOMETRY");
    CIF_OUT("loop_");
    for (const std::string& h : header) CIF_OUT("    " + h);
    if (kind == 7) {
      for (std::string_view c : {"#", "# Hydrogen bonding scheme", "# -----------------------", "#"}) CIF_OUT(c);
      CIF_OUT("# " + std::string(78, '-'));
    }
    for (const std::string& r : rows) CIF_OUT(r);
    CIF_OUT("");
  }
}

bool archive_details = true;
// An embedded .res file holds an ABIN instruction.
bool ABIN_flag = false;

[[noreturn]] void stop_run(int status) { END_OF_PROGRAM(status); }

// Stops the run with the message of a file that cannot be written.
[[noreturn]] void cannot_write(const std::string& final_name) {
  WRITE_INFO("");
  WRITE_INFO("  Error opening " + final_name + " file. Program will be stopped !!");
  WRITE_INFO("");
  stop_run(1);
}

// The CIF stream opened on the temporary name of `final_name`, given back.
std::string open_part(const std::string& final_name) {
  const std::string part_name = final_name + ".part";
  if (!OPEN_CIF_OUTPUT(part_name)) cannot_write(final_name);
  return part_name;
}

// The file written under its temporary name closed and renamed to its
// final name; a failure removes it and stops the run.
void put_in_place(const std::string& part_name, const std::string& final_name) {
  std::error_code ec;
  if (!CLOSE_CIF_OUTPUT()) {
    fs::remove(part_name, ec);
    stop_run(1);
  }
  if (!brtl::sys::commit_replacement(part_name, final_name)) cannot_write(final_name);
}


}  // namespace

void GET_ITEMS_FROM_IMPORT_CIF_HEADER(std::string& date, std::string& experimenter, std::string& proposer,
                                      std::string& sample) {
  brtl::units::InputFile in(resolve_file_name("import.cif"), std::ios::binary);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (l.size() > 256) l.resize(256);
    const std::size_t colon = l.find(':'), hash = l.rfind('#');
    if (colon == std::string::npos || hash == std::string::npos || hash <= colon + 1) continue;
    const std::string value(brtl::trim(l.substr(colon + 1, hash - colon - 1)));
    if (value.empty()) continue;
    if (l.find("Date of experiment") != std::string::npos) date = value;
    if (l.find("Experimenter") != std::string::npos) experimenter = value;
    if (l.find("Proposer") != std::string::npos) proposer = value;
    if (l.find("Sample ID") != std::string::npos) {
      sample = value;
      break;
    }
  }
}

void DATE_FORMAT_2(std::string& date) {
  static constexpr std::array<std::string_view, 12> months = {"janvier", "fevrier", "mars",      "avril",
                                                             "mai",     "juin",    "juillet",   "aout",
                                                             "septembre", "octobre", "novembre", "decembre"};
  const std::string d = rtrim(date);
  const std::size_t first = d.find('/'), last = d.rfind('/');
  std::string day = first == std::string::npos ? "" : d.substr(0, first);
  std::string month = first == std::string::npos || last == first ? "" : d.substr(first + 1, last - first - 1);
  std::string year = first == std::string::npos ? d : d.substr(last + 1);
  if (month.size() > 16) month.resize(16);
  if (year.size() > 16) year.resize(16);
  if (month.size() >= 2 && std::isdigit(static_cast<unsigned char>(month[0])) &&
      std::isdigit(static_cast<unsigned char>(month[1]))) {
    const int m = (month[0] - '0') * 10 + (month[1] - '0');
    if (m >= 1 && m <= 12) month = std::string(months[static_cast<std::size_t>(m - 1)]);
  }
  year = rtrim(year);
  // A two-digit year is of this century; a four-digit year stays as it is.
  bool four = year.size() >= 4;
  for (std::size_t k = 0; k < 4 && k < year.size(); ++k)
    four = four && std::isdigit(static_cast<unsigned char>(year[k]));
  if (!four && year.rfind("20", 0) != 0) year = "20" + year;
  date = day + " " + rtrim(month) + " " + year;
}

namespace {

// One SHELXL file of the first input's stem as a text field.  A line
// beginning with ";" would end the field early: it is written after one
// blank, and the user is told.  False when a .res file is missing.
// The lines of a text file inside a text field that is always closed: a
// line beginning with ";" (which would end the field) is written after one
// blank, and the user is told.  `abin` notes an ABIN instruction.
void embed_lines(const std::string& file, bool abin) {
  brtl::units::InputFile in(resolve_file_name(file), std::ios::binary);
  int shifted = 0;
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (l.size() > 256) l.resize(256);
    if (abin && brtl::upper(brtl::trim(l)).rfind("ABIN", 0) == 0) ABIN_flag = true;
    if (!l.empty() && l[0] == ';') {
      l = " " + l;
      ++shifted;
    }
    CIF_OUT(l);
  }
  CIF_OUT(";");
  if (shifted > 0)
    WRITE_INFO("  ! " + std::to_string(shifted) + " line(s) of " + file +
               " beginning with \";\" written after one blank.");
}

bool INCLUDE_FILE_INTO_CIF(std::string_view kind) {
  const std::string& cif = archive_inputs[0];
  if (brtl::sys::extension_point(cif) == std::string::npos) return true;
  const std::string file = brtl::sys::name_stem(cif) + "." + std::string(kind);
  const std::string KIND = brtl::upper(kind);
  const CIF_PARAMETER_TYPE& P = CIF_PARAMETER;
  const std::string checksum = rtrim(kind == "res" ? P.shelx_res_checksum.view()
                                     : kind == "hkl" ? P.shelx_hkl_checksum.view()
                                                     : P.shelx_fab_checksum.view());
  bool exists = false;
  TEST_FILE_EXIST(file, exists, "no");
  if (!exists) {
    const std::string missing = "  ... Include " + file + " SHELXL file: file does not exist !";
    if (kind == "res") {
      WRITE_INFO(missing);
      WRITE_INFO("  ... Program will be stopped !");
      return false;
    }
    // A missing .hkl or .fab file matters only for a refinement with ABIN.
    if (ABIN_flag) WRITE_INFO(missing);
    return true;
  }
  WRITE_INFO("  ... Include " + file + " SHELXL file: ok");
  CIF_OUT("");
  CIF_OUT("#" + std::string(79, '.'));
  CIF_OUT("# ." + KIND + " SHELXL file: " + file);
  CIF_OUT("#" + std::string(79, '.'));
  CIF_OUT("");
  CIF_OUT("_shelx_" + std::string(kind) + "_file");
  CIF_OUT(";");
  embed_lines(file, kind == "res");
  if (!checksum.empty() && checksum[0] != '?') {
    CIF_OUT("");
    CIF_OUT("_shelx_" + std::string(kind) + "_checksum" + std::string(14, ' ') + checksum);
    CIF_OUT("");
  }
  CIF_OUT("# ............... End of ." + KIND + " file " + std::string(43, '.') + " #");
  return true;
}

}  // namespace

void SET_ARCHIVE_INPUT_LIST(int first) {
  std::vector<std::string> list;
  for (int i = first; i <= nb_cmd_arg && list.size() < 10; ++i) {
    const std::string a = std::string(brtl::trim(cmd_arg[static_cast<std::size_t>(i)]));
    const std::string u = brtl::upper(a);
    if (a.empty() || u == "INCLUDE_HKL" || u == "NO_HKL" || u == "CIFDEP" || u == "NO_DETAILS" || u == "NO_OUT" ||
        u == "NO_SQUEEZE" || u == "NO_SQZ")
      continue;
    list.push_back(brtl::sys::name_stem(a) + ".cif");
  }
  // The options are taken off the command line when it is read: NO_DETAILS
  // and NO_OUT have switched the details off by now.
  archive_details = ON_SCREEN;
  if (list.size() == 1) list.emplace_back("import.cif");
  if (!list.empty()) archive_inputs = list;
}

namespace {

std::string or_unknown(std::string_view v) {
  const std::string t(brtl::trim(v));
  return t.empty() ? "?" : t;
}

// The weighting scheme as one CIF value on its own line: quoted unless it
// is one word (a scheme holds blanks, and may hold one kind of quote).
std::string weighting_value(std::string_view v) {
  const std::string t = or_unknown(v);
  if (t.find_first_of(" \t") == std::string::npos) return t;
  if (t.size() >= 2 && (t.front() == '\'' || t.front() == '"') && t.back() == t.front()) return t;
  return t.find('\'') == std::string::npos ? "'" + t + "'" : "\"" + t + "\"";
}

// The absorption coefficient of the refinement CIF (per mm) kept per cm for
// the expected transmission factors; an unreadable value keeps the last one.
void archive_absorption() {
  const std::string v = or_unknown(CIF_PARAMETER.exptl_absorpt_coefficient_mu.view());
  float mu = 0.0f, esd = 0.0f;
  if (v != "?" && (std::isdigit(static_cast<unsigned char>(v[0])) || v[0] == '.')) {
    GET_CELL_PARAM(v, mu, esd);
    absorption_mu = 10.0f * mu;
  }
  // The factors only: the blocks are written by the archive itself.
  const bool cif = CIF_OUTPUT;
  CIF_OUTPUT = false;
  WRITE_MU("no");
  CIF_OUTPUT = cif;
}

}  // namespace

namespace {

// The user (the [USER] name, upper case) is the one named, or one of the
// names joined by ",": each compared with as many leading characters of the
// user name.  An empty list names no one.
bool facility_user(std::string_view names) {
  const std::string user = brtl::upper(brtl::trim(USER_name.view()));
  std::string_view rest = names;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string name = brtl::upper(brtl::trim(rest.substr(0, comma)));
    if (!name.empty() && user.substr(0, name.size()) == name) return true;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return false;
}

bool facility_crystallographer() { return facility_user(FACILITY_crystallographers.view()); }

// The details a facility crystallographer deposits the structure with, and
// the address for publication: the experimenter and the facility's two
// address lines.
void crystallographer_details(const std::string& experimenter) {
  const std::string person = brtl::upper(rtrim(USER_first_name.view()) + " " + rtrim(USER_name.view()));
  CIF_OUT(frame_line);
  WRITE_CIF_LINE("Please use the following crystallographer details for CIF file deposition");
  WRITE_CIF_LINE("at CCDC or FIZ Karsruhe :");
  CIF_OUT(frame_line);
  WRITE_CIF_LINE("Crystallographer name : " + person);
  WRITE_CIF_LINE("Publishing name :       " + person);
  WRITE_CIF_LINE("Email adress :          " + rtrim(USER_email.view()));
  WRITE_CIF_LINE("Affiliation :           " + rtrim(USER_CSD_affiliation.view()));
  WRITE_CIF_LINE("Country :               " + rtrim(USER_CSD_country.view()));
  WRITE_CIF_LINE("ORCID ID :              " + rtrim(USER_orcid.view()));
  CIF_OUT(frame_line);
  WRITE_CIF_LINE("Please use the following address for further publication:");
  CIF_OUT(frame_line);
  WRITE_CIF_LINE(experimenter);
  const std::string address = rtrim(FACILITY_address.view());
  const std::size_t bar = address.find('|');
  WRITE_CIF_LINE(brtl::trim(address.substr(0, bar)));
  WRITE_CIF_LINE(bar == std::string::npos ? std::string_view() : brtl::trim(std::string_view(address).substr(bar + 1)));
}

}  // namespace

std::string VARDEX_ID() {
  std::error_code ec;
  if (fs::is_regular_file("vardex_id", ec)) {
    brtl::units::InputFile in("vardex_id", std::ios::binary);
    std::string l;
    std::getline(in, l);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    return rtrim(l);
  }
  WRITE_INFO("");
  WRITE_INFO_NO_ADVANCE("  >> Enter Vardex ID (19-xxx): ");
  std::string answer;
  // The end of the input keeps the placeholder, and nothing is stored.
  if (!read_console_line(&answer)) return "19-xxx";
  answer = rtrim(answer);
  if (answer.rfind("19-", 0) != 0) answer = "19-" + std::string(brtl::trim(answer));
  brtl::units::OutputFile out("vardex_id", std::ios::binary | std::ios::trunc);
  out << answer << "\n";
  if (!out) WRITE_INFO("  ! vardex_id cannot be written: the ID is asked again next time.");
  return answer;
}

void READ_CIF_AND_CREATE_ARCHIVE() {
  const bool details = archive_details;
  // The readers work silently.
  ON_SCREEN = false;
  // 1-3: which inputs are there.
  std::vector<bool> present;
  int count = 0;
  for (const std::string& f : archive_inputs) {
    bool exists = false;
    TEST_FILE_EXIST(f, exists, "out");
    present.push_back(exists);
    count += exists ? 1 : 0;
  }
  if (count == 0) {
    WRITE_INFO("");
    WRITE_INFO("CIF files do not exist. Program will be stopped !");
    WRITE_INFO("");
    stop_run(1);
  }
  if (count < static_cast<int>(archive_inputs.size())) {
    WRITE_INFO("");
    WRITE_INFO(" >>> Final archive CIF file will not be completed !!");
    WRITE_INFO("     Do you want to continue (y/n[=def]) ?");
    std::string answer;
    // The end of the input answers "n".
    if (!READ_INPUT_LINE(answer)) answer = "n";
    const std::string a(brtl::trim(answer));
    if (a.empty() || (a[0] != 'y' && a[0] != 'Y')) stop_run(1);
    WRITE_INFO("");
  }
  if (!present[0]) {
    WRITE_INFO(" > No lines can be read. Program will be stopped");
    stop_run(1);
  }
  CIF_TEXT first;
  if (!LOAD_CIF_TEXT(archive_inputs[0], first) || first.lines.empty()) {
    WRITE_INFO(" > No lines can be read. Program will be stopped");
    stop_run(1);
  }
  // A file of several blocks gives the archive of the block the structure
  // is read from, named on the screen (a global block first held no atoms).
  CIF_STRUCTURE_BLOCK(first);

  // The inputs into the job first: the header names the instrument they give.
  create_archive = true;
  READ_CIF_STRUCTURE(first, "?");
  READ_CIF_INPUT_FILE_OWN(first);
  for (std::size_t i = 1; i < archive_inputs.size(); ++i) {
    if (!present[i]) continue;
    CIF_TEXT t;
    if (GET_CIF_PARAMETERS_FROM_IMPORT_CIF_2(archive_inputs[i], t)) {
      GET_UB_MATRIX_FROM_CIF_FILE(t, UB_matrix);
    }
  }

  // 4: the archive, under a temporary name until it is complete.
  const std::string final_name = Include_HKL_file ? "tessor_archive_hkl.cif" : "tessor_archive.cif";
  const std::string part_name = open_part(final_name);
  // A stop before the end removes the unfinished file.
  auto abandon = [&](int status) {
    DISCARD_CIF_OUTPUT();
    std::error_code ec;
    fs::remove(part_name, ec);
    stop_run(status);
  };

  // 5: opening lines and the input list.
  for (const std::string& l : {hash_line, frame_line, rule_line, frame_line}) CIF_OUT(l);
  CENTER_CIF_LINE("CIF file created and formatted by TESSOR (ver. " + rtrim(TESSOR_version.view()) + ")");
  for (const std::string& l : {frame_line, rule_line, frame_line}) CIF_OUT(l);
  {
    const std::time_t now = std::time(nullptr);
    char buf[40];
    std::strftime(buf, sizeof buf, "%d-%m-%Y at %H:%M:%S", std::localtime(&now));
    WRITE_CIF_LINE(std::string("Date of archive creation: ") + buf);
  }
  CIF_OUT(frame_line);
  WRITE_CIF_LINE("Input CIF files:");
  WRITE_INFO("   Input CIF files used to create final archive:");
  for (std::size_t i = 0; i < archive_inputs.size(); ++i) {
    if (!present[i]) continue;
    char num[8];
    std::snprintf(num, sizeof num, "%2d", static_cast<int>(i + 1));
    WRITE_CIF_LINE(std::string(num) + ". " + archive_inputs[i]);
    WRITE_INFO("     " + std::string(num) + ". " + archive_inputs[i]);
  }
  WRITE_INFO("");
  if (details) WRITE_INFO("");
  CIF_OUT(frame_line);
  CIF_OUT(rule_line);

  // 7: the facility's sample ID, asked of its operator once per sample.
  const std::string vardex = facility_user(FACILITY_operator.view()) ? VARDEX_ID() : "19-xxx";

  // 8-9: the experiment from the header of import.cif.
  std::string date, experimenter, proposer = "?", sample;
  if (present.size() > 1 && present[1]) {
    GET_ITEMS_FROM_IMPORT_CIF_HEADER(date, experimenter, proposer, sample);
    if (!date.empty() && date[0] != '?') DATE_FORMAT_2(date);
    else date = "?";
    CIF_OUT(frame_line);
    WRITE_CIF_LINE(label("Date of experiment", date));
  }
  if (Include_experimenter) {
    const std::string first_name = rtrim(USER_first_name.view()), name = rtrim(USER_name.view()),
                      team = rtrim(USER_team.view());
    auto unset = [](const std::string& t) { return t.empty() || t[0] == '?'; };
    if (!experimenter.empty()) {
      WRITE_CIF_LINE(label("Experimenter", experimenter));
      CIF_OUT(frame_line);
    } else if (!unset(first_name) && !unset(name) && !unset(team)) {
      WRITE_CIF_LINE(label("Experimenter", first_name + " " + name + " [" + team + "]"));
      CIF_OUT(frame_line);
    }
    // The device type without its quotes, when it has them.
    std::string device = rtrim(CIF_PARAMETER.MEASUREMENT_device_type.view());
    if (device.empty() || device[0] == '?') device = rtrim(CIF_PARAMETER.DIFFRN_measurement_device_type.view());
    if (device.size() >= 2 && (device[0] == '\'' || device[0] == '"') && device.back() == device[0])
      device = device.substr(1, device.size() - 2);
    WRITE_CIF_LINE(label("Instrument", device));
    WRITE_CIF_LINE(label("Laboratory", DEVICE_lab.view()));
  }
  // 10: else the first data block name of the refinement CIF.
  if (sample.empty())
  for (const std::string& l : first.lines) {
    const std::string t(brtl::trim(l));
    if (t.rfind("data_", 0) == 0) {
      sample = t.substr(5, t.find(' ') == std::string::npos ? std::string::npos : t.find(' ') - 5);
      break;
    }
  }
  WRITE_CIF_LINE(label("Vardex ID", vardex));
  WRITE_CIF_LINE(label("Sample ID", sample.empty() ? "?" : sample));
  if (!proposer.empty() && proposer[0] != '?') WRITE_CIF_LINE(label("Proposer", proposer));
  for (const std::string& l : {frame_line, rule_line}) CIF_OUT(l);
  if (facility_crystallographer()) crystallographer_details(experimenter);
  for (const std::string& l : {frame_line, hash_line}) CIF_OUT(l);
  CIF_OUT("");
  CIF_OUT("");

  // 12: the authors' block; two blocks of one name would make the file
  // unreadable.
  if (CIF_author) {
    WRITE_CIF_AUTHOR(brtl::lower(brtl::trim(sample)) == "global" ? "global_author" : "global");
    WRITE_CIF_TEXT();
    CIF_OUT("");
  }

  // 14: the data block.
  CIF_OUT(CIF_BLOCK_LINE(sample, "archive"));
  CIF_OUT("");
  std::string method = rtrim(CIF_PARAMETER.audit_creation_method.view());
  if (method != "?") {
    if (method.size() >= 2 && method.front() == '\'' && method.back() == '\'') method = method.substr(1, method.size() - 2);
    if (!date.empty()) {
      CIF_OUT(rule_line);
      WRITE_CIF_LINE(label("Date of experiment", date));
      CIF_OUT(rule_line);
      CIF_OUT("");
    }
    if (CIF_audit) {
      const std::time_t now = std::time(nullptr);
      char today[16];
      std::strftime(today, sizeof today, "%Y-%m-%d", std::localtime(&now));
      CIF_OUT(item("_audit_creation_date", today));
      CIF_OUT("_audit_creation_method                  '" + method + ", TESSOR (" + rtrim(TESSOR_version.view()) + ")'");
      CIF_OUT("");
      DEF_ACCENTS();
      std::string name = rtrim(USER_name.view()), first_name = rtrim(USER_first_name.view()),
                  address = rtrim(USER_address.view()), email = rtrim(USER_email.view());
      for (std::string* t : {&name, &first_name, &address, &email}) VERIF_CIF_CHARACTER(*t);
      // A blank e-mail gets "?" rather than a bare tag.
      CIF_OUT(item("_audit_contact_author_name", "'" + name + ", " + first_name + "'"));
      CIF_OUT(item("_audit_contact_author_email", email.empty() || email == "?" ? "?" : "'" + email + "'"));
      CIF_OUT(item("_audit_contact_author_address", ""));
      WRITE_CIF_ADDRESS(address.empty() ? "?" : address, "?", "?");
    }
  }
  WRITE_CIF_FILE("CHEMICAL_INFORMATION");
  CIF_OUT("");
  for (std::string_view l : {"_chemical_name_systematic", ";", " ?", ";"}) CIF_OUT(l);
  {
    // Each element symbol with its first letter upper case.
    std::string formula;
    for (const std::string& w : words_of(brtl::upper(CIF_PARAMETER.chemical_formula_sum.view()))) {
      std::string s;
      for (char ch : w)
        if (ch != '\'' && ch != '"') s += ch;
      for (std::size_t k = 1; k < s.size(); ++k)
        if (std::isalpha(static_cast<unsigned char>(s[k])) && std::isalpha(static_cast<unsigned char>(s[k - 1])))
          s[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[k])));
      formula += (formula.empty() ? "" : " ") + s;
    }
    if (formula.empty()) formula = "?";
    std::string moiety;
    bool found = false;
    GET_CHAMP_VALUE(first, "_chemical_formula_moiety", moiety, found);
    moiety = found ? std::string(brtl::trim(moiety)) : "'" + formula + "'";
    CIF_OUT("_chemical_formula_moiety              " + moiety);
    CIF_OUT("_chemical_formula_sum                 '" + formula + "'");
    std::string weight;
    GET_CHAMP_VALUE(first, "_chemical_formula_weight", weight, found);
    CIF_OUT("_chemical_formula_weight               " + (found ? std::string(brtl::trim(weight)) : std::string("?")));
    CIF_OUT("_chemical_compound_source             'synthesis as described'");
    if (rtrim(CIF_PARAMETER.refine_ls_abs_structure_Flack.view()) != "?")
      CIF_OUT("_chemical_absolute_configuration      'rm/ad/rmad/syn/unk/.'");
  }
  {
    // The operators as the refinement CIF lists them, at most as many as
    // the group has.
    archive_operators = READ_CIF_SYMMETRY(first).operators;
    if (SPG.Number != 0 && static_cast<int>(archive_operators.size()) > SPG.Multiplicity)
      archive_operators.resize(static_cast<std::size_t>(SPG.Multiplicity));
  }
  for (std::string_view s : {"UNIT_CELL_INFO", "SPACE_GROUP", "CELL_PARAM_ESD", "CIF_THMIN,CIF_THMAX"})
    WRITE_CIF_FILE(s);
  const CIF_PARAMETER_TYPE& P = CIF_PARAMETER;
  CIF_OUT("_cell_measurement_wavelength        " + or_unknown(P.cell_measurement_wavelength.view()));
  if (UB_matrix_read) WRITE_CIF_FILE("UB_MATRIX");
  for (std::string_view s : {"CRYSTAL_INFORMATION", "CRYSTAL_DENSITY", "ABSORPTION"}) WRITE_CIF_FILE(s);
  archive_absorption();
  for (std::string_view s : {"SADABS", "TMIN", "TMAX"}) WRITE_CIF_FILE(s);
  READ_SQUEEZE_FILE(sample);
  WRITE_CIF_FILE("DATACOL");
  auto items = [](const std::vector<std::pair<std::string_view, std::string>>& list) {
    for (const auto& [n, v] : list) CIF_OUT(item(n, or_unknown(v)));
  };
  {
    // The temperature of the cell measurement, else the one of the settings.
    std::string temperature = or_unknown(P.cell_measurement_temperature.view());
    if (temperature == "?") temperature = or_unknown(DEVICE_temperature.view());
    items({{"_diffrn_ambient_temperature", temperature},
           {"_diffrn_radiation_wavelength", P.RADIATION_wavelength.tstr()},
           {"_diffrn_radiation_type", P.RADIATION_type.tstr()},
           {"_diffrn_radiation_probe", P.RADIATION_probe.tstr()},
           {"_diffrn_radiation_source", P.RADIATION_source.tstr()},
           {"_diffrn_radiation_monochromator", P.RADIATION_monochromator.tstr()}});
  }
  if (brtl::upper(brtl::trim(DEVICE_diffractometer.view())) == "CAD4")
    for (std::string_view l : {"_diffrn_standards_number                ?", "_diffrn_standards_interval_count        ?",
                               "_diffrn_standards_interval_time         ?", "_diffrn_standards_decay_%               ?"})
      CIF_OUT(l);
  items({{"_diffrn_reflns_av_r_equivalents", P.diffrn_reflns_av_R_equivalents.tstr()},
         {"_diffrn_reflns_av_uneti/neti", P.diffrn_reflns_av_sigmaI_netI.tstr()},
         {"_diffrn_reflns_number", P.diffrn_reflns_number.tstr()},
         {"_diffrn_reflns_limit_h_min", P.diffrn_reflns_limit_h_min.tstr()},
         {"_diffrn_reflns_limit_h_max", P.diffrn_reflns_limit_h_max.tstr()},
         {"_diffrn_reflns_limit_k_min", P.diffrn_reflns_limit_k_min.tstr()},
         {"_diffrn_reflns_limit_k_max", P.diffrn_reflns_limit_k_max.tstr()},
         {"_diffrn_reflns_limit_l_min", P.diffrn_reflns_limit_l_min.tstr()},
         {"_diffrn_reflns_limit_l_max", P.diffrn_reflns_limit_l_max.tstr()},
         {"_diffrn_reflns_theta_min", P.diffrn_reflns_theta_min.tstr()},
         {"_diffrn_reflns_theta_max", P.diffrn_reflns_theta_max.tstr()},
         {"_diffrn_reflns_theta_full", P.diffrn_reflns_theta_full.tstr()},
         {"_diffrn_measured_fraction_theta_full", P.DIFFRN_measured_fraction_theta_full.tstr()},
         {"_diffrn_measured_fraction_theta_max", P.DIFFRN_measured_fraction_theta_max.tstr()},
         {"_reflns_number_total", P.reflns_number_total.tstr()},
         {"_reflns_number_gt", P.reflns_number_gt.tstr()},
         {"_reflns_threshold_expression", ">2sigma(I)"}});
  if (rtrim(P.reflns_Friedel_coverage.view()) != "?") {
    items({{"_reflns_Friedel_coverage", P.reflns_Friedel_coverage.tstr()},
           {"_reflns_Friedel_fraction_max", P.reflns_Friedel_fraction_max.tstr()},
           {"_reflns_Friedel_fraction_full", P.reflns_Friedel_fraction_full.tstr()}});
    for (std::string_view l : {"", "_reflns_special_details", ";",
                               "Reflections were merged by SHELXL according to the crystal",
                               "class for the calculation of statistics and refinement.", "",
                               "_reflns_Friedel_fraction is defined as the number of unique",
                               "Friedel pairs measured divided by the number that would be",
                               "possible theoretically, ignoring centric projections and", "systematic absences.", ";"})
      CIF_OUT(l);
  }
  for (std::string_view s : {"COMPUTER_PROGRAMS", "REFINEMENT_INFO"}) WRITE_CIF_FILE(s);
  CIF_OUT(item("_refine_ls_weighting_details", ""));
  CIF_OUT(std::string(8, ' ') + weighting_value(P.refine_ls_weighting_details.view()));
  items({{"_atom_sites_solution_primary", P.atom_sites_solution_primary.tstr()},
         {"_atom_sites_solution_secondary", P.atom_sites_solution_secondary.tstr()},
         {"_atom_sites_solution_hydrogens", P.atom_sites_solution_hydrogens.tstr()},
         {"_refine_ls_hydrogen_treatment", P.refine_ls_hydrogen_treatment.tstr()},
         {"_refine_ls_extinction_method", P.refine_ls_extinction_method.tstr()},
         {"_refine_ls_extinction_coef", P.refine_ls_extinction_coef.tstr()},
         {"_refine_ls_number_reflns", P.refine_ls_number_reflns.tstr()},
         {"_refine_ls_number_parameters", P.refine_ls_number_parameters.tstr()},
         {"_refine_ls_number_restraints", P.refine_ls_number_restraints.tstr()},
         {"_refine_ls_R_factor_all", P.refine_ls_R_factor_all.tstr()},
         {"_refine_ls_R_factor_gt", P.refine_ls_R_factor_gt.tstr()},
         {"_refine_ls_wR_factor_ref", P.refine_ls_wR_factor_ref.tstr()},
         {"_refine_ls_wR_factor_gt", P.refine_ls_wR_factor_gt.tstr()},
         {"_refine_ls_goodness_of_fit_ref", P.refine_ls_goodness_of_fit_ref.tstr()},
         {"_refine_ls_restrained_S_all", P.refine_ls_restrained_S_all.tstr()},
         {"_refine_ls_shift/su_max", P.refine_ls_shift_su_max.tstr()},
         {"_refine_ls_shift/su_mean", P.refine_ls_shift_su_mean.tstr()},
         {"_refine_diff_density_max", P.refine_diff_density_max.tstr()},
         {"_refine_diff_density_min", P.refine_diff_density_min.tstr()},
         {"_refine_diff_density_rms", P.refine_diff_density_rms.tstr()}});
  if (rtrim(P.refine_ls_abs_structure_Flack.view()) != "?") {
    CIF_OUT(item("_refine_ls_abs_structure_details", ""));
    const int n = std::min<int>(P.refine_ls_abs_structure_details_lines,
                                static_cast<int>(P.refine_ls_abs_structure_details.size()));
    std::vector<std::string> text;
    for (int k = 0; k < n; ++k) text.push_back(rtrim(P.refine_ls_abs_structure_details[static_cast<std::size_t>(k)].view()));
    // The kept lines form one value: a text field unless they are one token.
    if (text.empty()) text.emplace_back("?");
    if (text.size() == 1 && text[0].find(' ') == std::string::npos) CIF_OUT(text[0]);
    else if (text.size() == 1 && text[0][0] == '\'' ) CIF_OUT(text[0]);
    else {
      CIF_OUT(";");
      for (const std::string& t : text) CIF_OUT(t.rfind(';', 0) == 0 ? " " + t : t);
      CIF_OUT(";");
    }
    items({{"_refine_ls_abs_structure_Flack", P.refine_ls_abs_structure_Flack.tstr()}});
  }
  if (details) {
    WRITE_INFO("  > _chemical_formula_sum                           extracted from " + archive_inputs[0] + " [" +
               brtl::upper(rtrim(P.chemical_formula_sum.view())) + "]");
    WRITE_INFO("  > _space group                           features extracted from " + archive_inputs[0] + " [" +
               rtrim(SPG.HM_Symbol.view()) + "]");
  }

  // 15: the loops.
  WRITE_CIF_FILE("ATOMS_HEADER");
  copy_loops(first, archive_inputs[0], details);
  WRITE_INFO("");

  // 16: embedded files and the end.
  CIF_OUT(rule_line);
  CENTER_CIF_LINE("EMBEDDED FILES");
  CIF_OUT(rule_line);
  CIF_OUT(frame_line);
  if (Include_RES_file && !INCLUDE_FILE_INTO_CIF("res")) abandon(1);
  if (Include_HKL_file) {
    INCLUDE_FILE_INTO_CIF("hkl");
    INCLUDE_FILE_INTO_CIF("fab");
  }
  WRITE_INFO("");
  CIF_OUT("");
  CIF_OUT(rule_line);
  {
    const std::string id = brtl::upper(sample);
    const std::size_t pad = id.size() >= 55 ? 0 : 55 - id.size();
    CIF_OUT("#===END OF CIF FILE FOR " + id + std::string(pad, ' ') + "#");
  }
  for (const std::string& l : {rule_line, frame_line, hash_line}) CIF_OUT(l);

  put_in_place(part_name, final_name);
  // 17.
  if (details) WRITE_INFO("");
  WRITE_INFO("   >>> " + final_name + " file has been created.");
  WRITE_INFO("");
  if (rtrim(P.refine_ls_abs_structure_Flack.view()) != "?") {
    WRITE_INFO("");
    WRITE_INFO("  !!! Please adjust the _chemical_absolute_configuration      'rm/ad/rmad/syn/unk/.' line.");
    WRITE_INFO("");
  }
  stop_run(0);
}

namespace {

bool contains(std::string_view line, std::string_view what) { return line.find(what) != std::string_view::npos; }

// The value of a one-value item: the rest of its line, else the next line
// (a text field's first line), one pair of enclosing quotes removed.
std::string item_value(const std::vector<std::string>& L, std::size_t i, std::string_view name) {
  std::string v(CIF_TRIM(std::string_view(L[i]).substr(std::min(L[i].find(name) + name.size(), L[i].size()))));
  if (v.empty() && i + 1 < L.size()) {
    v = std::string(CIF_TRIM(L[i + 1]));
    if (!v.empty() && v[0] == ';') v = std::string(CIF_TRIM(v.substr(1)));
    if (v.empty() && i + 2 < L.size()) v = std::string(CIF_TRIM(L[i + 2]));
  }
  if (v.size() >= 2 && (v.front() == '\'' || v.front() == '"') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return v.empty() ? "?" : v;
}

// Lines after an item alone on its line that hold its value: one line, or
// a whole text field.
std::size_t value_lines_after(const std::vector<std::string>& L, std::size_t i) {
  if (i + 1 >= L.size()) return 0;
  if (!L[i + 1].empty() && L[i + 1][0] == ';') {
    std::size_t j = i + 2;
    while (j < L.size() && !(L[j].size() >= 1 && L[j][0] == ';')) ++j;
    return std::min(j, L.size() - 1) - i;
  }
  const std::string_view t = brtl::trim(L[i + 1]);
  if (t.empty() || t[0] == '_' || t[0] == '#' || brtl::upper(t.substr(0, 5)) == "LOOP_") return 0;
  return 1;
}

bool alone(std::string_view line, std::string_view name) { return brtl::trim(line) == name; }

// A frame line of 78 columns: "#", the text filled with blanks, "#" in
// column 78; a text too long for it gets no filling.
std::string framed78(const std::string& text) {
  std::string l = "#" + text;
  if (l.size() < 77) l.resize(77, ' ');
  return l + "#";
}

struct ArchiveFacts {
  bool symop = false, size_max = false, absorpt_details = false, squeeze = false, authors = false;
  bool hydrogens = false;
  bool global = false;  // a data_global block of its own
};

// The positions of the atom-site loop: item count, first row, type-symbol
// and calc-flag columns (from 1, 0 when absent).
struct AtomSiteLoop {
  std::size_t first_row = 0;
  int items = 0, type = 0, calc = 0;
};

AtomSiteLoop find_atom_site_loop(const std::vector<std::string>& L) {
  AtomSiteLoop a;
  for (std::size_t i = 0; i < L.size(); ++i) {
    if (brtl::upper(brtl::trim(L[i]).substr(0, 5)) != "LOOP_") continue;
    std::size_t j = i + 1;
    std::vector<std::string> names;
    while (j < L.size() && brtl::trim(L[j]).substr(0, 1) == "_") names.emplace_back(brtl::trim(L[j++]));
    if (std::find(names.begin(), names.end(), "_atom_site_label") == names.end()) continue;
    a.first_row = j;
    a.items = static_cast<int>(names.size());
    for (std::size_t k = 0; k < names.size(); ++k) {
      if (names[k] == "_atom_site_type_symbol") a.type = static_cast<int>(k) + 1;
      if (names[k] == "_atom_site_calc_flag") a.calc = static_cast<int>(k) + 1;
    }
    return a;
  }
  return a;
}

// The loop rows from `from` to `to` in aligned columns; rows whose number
// of values differs from the first row's, rows that hold a text field, and
// rows of more than 80 columns when `limit80` is set, are copied as read.
void write_aligned_rows(const std::vector<std::string>& L, std::size_t from, std::size_t to, bool limit80,
                        const std::vector<std::size_t>& fields) {
  std::vector<std::vector<std::string>> rows;
  for (std::size_t i = from; i < to; ++i) rows.push_back(words_of(L[i]));
  bool even = !rows.empty() && !holds_text_field(L, from, to);
  for (const auto& r : rows) even = even && r.size() == rows[0].size();
  if (!even) {
    for (std::size_t i = from; i < to; ++i) CIF_OUT(L[i]);
    return;
  }
  const std::vector<std::string> out = aligned_rows(rows, fields);
  for (std::size_t k = 0; k < out.size(); ++k)
    CIF_OUT(limit80 && out[k].size() > 80 ? rtrim(L[from + k]) : out[k]);
}

// The compound name and the experiment date from the current folder: the
// text between the last separator and the first underscore after it, and
// the text after the path's last underscore.
void folder_names(std::string& compound, std::string& date) {
  std::error_code ec;
  const std::string path = fs::current_path(ec).string();
  compound = "job";
  date.clear();
  if (ec || path.empty()) return;
  const std::size_t sep = path.find_last_of("/\\");
  if (sep != std::string::npos) {
    const std::size_t u = path.find('_', sep + 1);
    if (u != std::string::npos && u > sep + 1) compound = path.substr(sep + 1, u - sep - 1);
  }
  const std::size_t last = path.rfind('_');
  if (last != std::string::npos) date = path.substr(last + 1);
}

// The device items of the diffractometer kind, the first kind that applies.
void device_items() {
  using Item = std::pair<std::string_view, Text256 CIF_PARAMETER_TYPE::*>;
  using T = CIF_PARAMETER_TYPE;
  const Item type{"_diffrn_measurement_device_type", &T::MEASUREMENT_device_type},
      method{"_diffrn_measurement_method", &T::MEASUREMENT_method},
      detector{"_diffrn_detector", &T::MEASUREMENT_detector};
  std::vector<Item> items;
  if (DEVICE_APEX || DEVICE_X2S)
    items = {type, method, detector};
  else if (DEVICE_KCCD)
    items = {{"_diffrn_source", &T::DIFFRACTION_source}, detector,
             {"_diffrn_detector_area_resol_mean", &T::DIFFRACTION_detector_area},
             {"_diffrn_measurement_device", &T::MEASUREMENT_device}, type, method};
  else if (DEVICE_D8V)
    items = {type, method, detector, {"_diffrn_radiation_source", &T::RADIATION_source},
             {"_diffrn_radiation_monochromator", &T::RADIATION_monochromator}};
  for (const Item& i : items) CIF_OUT(item(i.first, brtl::trim((CIF_PARAMETER.*i.second).view())));
}

// The SHELXL files of the outside package's current structure.
void embed_wingx_files() {
  if (!Include_RES_file) return;
  std::string name, folder;
  READ_WINGX_INI(name, folder);
  if (brtl::trim(name) == "?" || brtl::trim(name).empty()) return;
  const std::string stem = folder + "\\" + name;
  // One file as a text field after its item; false when it is missing.
  auto embed = [&](std::string_view ext, std::string_view item_name, std::string_view mode) {
    const std::string file = stem + "." + std::string(ext);
    bool exists = false;
    TEST_FILE_EXIST(file, exists, mode);
    if (!exists) return false;
    WRITE_INFO("");
    WRITE_INFO("   ... Include " + file + " SHELXL file.");
    WRITE_INFO("");
    CIF_OUT(item_name);
    CIF_OUT(";");
    CIF_OUT(" ." + std::string(ext) + " SHELXL file: " + name + "." + std::string(ext));
    CIF_OUT(std::string(65, '.'));
    embed_lines(file, false);
    CIF_OUT("# End of " + std::string(ext) + " file");
    return true;
  };
  if (!embed("res", "_iucr_refine_instructions_details", "out")) return;
  if (Include_HKL_file) {
    CIF_OUT("");
    embed("hkl", "_iucr_refine_reflections_details", "no");
  }
  CIF_OUT("#" + std::string(76, '-') + "#");
}

}  // namespace

void READ_AND_MODIF_ARCHIVE(int /*unit*/) {
  const std::string source = rtrim(archive_CIF_name.view());
  std::vector<std::string> L;
  {
    brtl::units::InputFile in(resolve_file_name(source), std::ios::binary);
    if (!in) {
      WRITE_INFO("");
      WRITE_INFO("  ! " + source + " file does not exist. Program will be stopped !");
      WRITE_INFO("");
      stop_run(1);
    }
    for (std::string l; std::getline(in, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      if (l.size() > 256) l.resize(256);
      L.push_back(rtrim(l));
    }
  }
  std::vector<std::string> own;  // tessor.cif, for its absorption block
  {
    brtl::units::InputFile in(resolve_file_name("tessor.cif"), std::ios::binary);
    for (std::string l; std::getline(in, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      own.push_back(rtrim(l));
    }
  }
  std::size_t own_pos = 0;

  // Pre-scan.
  ArchiveFacts f;
  bool moiety_seen = false, sum_seen = false;
  std::string sum = "?";
  for (std::size_t i = 0; i < L.size(); ++i) {
    const std::string& l = L[i];
    if (contains(l, "_space_group_symop_operation_xyz") || contains(l, "_symmetry_equiv_pos_as_xyz")) f.symop = true;
    if (!moiety_seen && contains(l, "_chemical_formula_moiety")) {
      moiety_formula = item_value(L, i, "_chemical_formula_moiety");
      moiety_seen = true;
    }
    if (!sum_seen && contains(l, "_chemical_formula_sum")) {
      sum = item_value(L, i, "_chemical_formula_sum");
      CIF_PARAMETER.chemical_formula_sum = sum;
      sum_seen = true;
    }
    f.size_max = f.size_max || contains(l, "_exptl_crystal_size_max");
    f.absorpt_details = f.absorpt_details || contains(l, "_exptl_absorpt_process_details");
    f.squeeze = f.squeeze || contains(l, "SQUEEZE RESULTS");
    f.authors = f.authors || contains(l, "AUTHORS DETAILS");
    f.global = f.global || brtl::lower(brtl::trim(l)) == "data_global";
  }
  const AtomSiteLoop site = find_atom_site_loop(L);
  if (site.first_row > 0 && site.type > 0) {
    for (std::size_t i = site.first_row; i < rows_end(L, site.first_row); ++i) {
      const auto w = words_of(L[i]);
      if (static_cast<int>(w.size()) < site.type || w[static_cast<std::size_t>(site.type - 1)] != "H") continue;
      f.hydrogens = true;
      if (site.calc == 0 || static_cast<int>(w.size()) < site.calc ||
          w[static_cast<std::size_t>(site.calc - 1)].substr(0, 1) != "c")
        CIF_PARAMETER.refine_ls_hydrogen_treatment = "mixed";
    }
  }

  // An archive without an operator loop gets the operators of the group its
  // own symbol lines state, when no group is known yet.
  if (!f.symop && SPG.Number == 0) {
    CIF_TEXT own_lines;
    own_lines.lines = L;
    CIF_SYMMETRY sym = READ_CIF_SYMMETRY(own_lines);
    if (sym.group.Number != 0) SPG = std::move(sym.group);
  }

  const std::string final_name = Include_HKL_file ? "archive_tessor_hkl.cif" : "archive_tessor.cif";
  const std::string part_name = open_part(final_name);
  const std::string frame = "#" + std::string(76, '-') + "#";
  std::string compound = "?";

  // Main pass.
  for (std::size_t i = 0; i < L.size(); ++i) {
    const std::string& l = L[i];
    if (contains(l, "#  CIF files read  :") && !f.authors) {
      CIF_OUT(l);
      if (CIF_author) {
        // Two blocks of one name would make the file unreadable.
        WRITE_CIF_AUTHOR(f.global ? "global_author" : "global");
        if (ACTA_archive) WRITE_CIF_TEXT();
      }
      continue;
    }
    if (contains(l, "data_") && compound == "?") {
      std::string date;
      folder_names(compound, date);
      CIF_OUT(frame);
      CIF_OUT(framed78("  CIF file completed and formatted by TESSOR (" + rtrim(TESSOR_version.view()) + ")"));
      if (!date.empty()) CIF_OUT(framed78("  Date of diffraction experiment : " + date));
      CIF_OUT(frame);
      CIF_OUT("");
      CIF_OUT(frame);
      CIF_OUT(frame);
      CIF_OUT("");
      std::string block = compound;
      for (char& c : block)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      CIF_OUT("data_" + block);
      SAMPLE_ID = compound;
      continue;
    }
    const bool is_moiety = contains(l, "_chemical_formula_moiety"), is_sum = contains(l, "_chemical_formula_sum");
    if (is_moiety || is_sum) {
      const std::string_view name = is_moiety ? "_chemical_formula_moiety" : "_chemical_formula_sum";
      std::string v = is_moiety ? moiety_formula : sum;
      CIF_OUT(item(name, v == "?" ? "?" : "'" + v + "'"));
      // The value standing on the following line(s) is replaced as well.
      if (alone(l, name)) i += value_lines_after(L, i);
      continue;
    }
    if (contains(l, "_cell_length_a") && !f.symop && SPG.Multiplicity > 0) {
      CIF_OUT("loop_");
      CIF_OUT("_space_group_symop_operation_xyz");
      const int n = std::min<int>(SPG.Multiplicity, static_cast<int>(SPG.SymopSymb.size()));
      for (int k = 0; k < n; ++k) CIF_OUT("'" + rtrim(SPG.SymopSymb[static_cast<std::size_t>(k)].view()) + "'");
      CIF_OUT(" ");
    }
    if (contains(l, "_exptl_absorpt_coefficient_mu") && !f.absorpt_details) {
      while (own_pos < own.size() && !contains(own[own_pos], "_exptl_absorpt_coefficient_mu")) ++own_pos;
      std::size_t end = own_pos;
      while (end < own.size() && own[end].rfind("#----------", 0) != 0) ++end;
      if (end < own.size())
        for (std::size_t k = own_pos; k < end; ++k) CIF_OUT(own[k]);
      own_pos = end;
      continue;
    }
    if (contains(l, "_exptl_absorpt_correction_type")) {
      if (!f.squeeze && SQUEEZE_used) {
        CIF_OUT("");
        CIF_OUT(rule_line.substr(0, 1) + std::string(76, '-') + "#");
        CIF_OUT(framed78("                   SQUEEZE RESULTS"));
        CIF_OUT(rule_line.substr(0, 1) + std::string(76, '-') + "#");
        CIF_OUT("");
        for (int k = 2; k <= std::min(SQUEEZE_nb_lines, MAX_SQUEEZE_LINES); ++k)
          CIF_OUT(rtrim(SQUEEZE_lines[static_cast<std::size_t>(k)].view()));
      }
      if (alone(l, "_exptl_absorpt_correction_type")) i += value_lines_after(L, i);
      continue;
    }
    if (contains(l, "_atom_sites_solution_hydrogens") && !f.hydrogens) {
      if (alone(l, "_atom_sites_solution_hydrogens")) i += value_lines_after(L, i);
      continue;
    }
    if (contains(l, "_refine_ls_hydrogen_treatment")) {
      if (f.hydrogens) CIF_OUT(item("_refine_ls_hydrogen_treatment", brtl::trim(CIF_PARAMETER.refine_ls_hydrogen_treatment.view())));
      if (alone(l, "_refine_ls_hydrogen_treatment")) i += value_lines_after(L, i);
      continue;
    }
    if (contains(l, "_diffrn_ambient_temperature") && !f.size_max) {
      device_items();
      CIF_OUT(l);
      continue;
    }
    if (contains(l, "_diffrn_radiation_monochromator") && DEVICE_D8V) {
      if (alone(l, "_diffrn_radiation_monochromator")) i += value_lines_after(L, i);
      continue;
    }
    if (contains(l, "_computing_structure_solution")) {
      CIF_OUT(item("_computing_structure_solution", brtl::trim(CIF_PARAMETER.COMPUTING_structure_solution.view())));
      if (alone(l, "_computing_structure_solution")) i += value_lines_after(L, i);
      continue;
    }
    if (contains(l, "_computing_publication_material")) {
      CIF_OUT("_computing_publication_material");
      CIF_OUT(";");
      CIF_OUT(std::string(10, ' ') + rtrim(CIF_PARAMETER.COMPUTING_publication_material.view()));
      CIF_OUT(std::string(10, ' ') + rtrim(CIF_PARAMETER.COMPUTING_publication_material_2.view()));
      CIF_OUT(";");
      if (alone(l, "_computing_publication_material")) i += value_lines_after(L, i);
      continue;
    }
    if (contains(l, "_refine_diff_density_rms")) {
      CIF_OUT(l);
      CIF_OUT("");
      embed_wingx_files();
      continue;
    }
    const bool loop_trigger = contains(l, "_atom_type_scat_source") || alone(l, "_atom_site_label") ||
                              contains(l, "_atom_site_aniso_label") || contains(l, "_geom_bond_publ_flag") ||
                              contains(l, "_geom_angle_publ_flag") || contains(l, "_geom_torsion_publ_flag") ||
                              contains(l, "_geom_hbond_site_symmetry_A");
    if (loop_trigger) {
      CIF_OUT(l);
      // The loop's item names, those before the trigger line included.
      std::size_t head = i;
      while (head > 0 && brtl::trim(L[head - 1]).substr(0, 1) == "_") --head;
      std::size_t j = i + 1;
      while (j < L.size() && brtl::trim(L[j]).substr(0, 1) == "_") CIF_OUT(L[j++]);
      std::vector<std::string> names;
      for (std::size_t k = head; k < j; ++k) {
        const std::string_view h = brtl::trim(L[k]);
        names.emplace_back(h.substr(0, h.find_first_of(" \t")));
      }
      const std::size_t end = rows_end(L, j);
      const bool site_loop = alone(l, "_atom_site_label") || contains(l, "_atom_site_aniso_label");
      write_aligned_rows(L, j, end, site_loop && !CIF_format80, archive_fields(names));
      CIF_OUT("");
      i = end - 1;
      continue;
    }
    CIF_OUT(l);
  }
  if (compound != "?") {
    std::string name = compound;
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    CIF_OUT(frame);
    std::string end = "#===END OF CIF FILE FOR " + name;
    if (end.size() < 77) end.resize(77, ' ');
    CIF_OUT(end + "#");
  }
  CIF_OUT(frame);
  put_in_place(part_name, final_name);
  archive_written = true;
  stop_run(0);
}

}  // namespace tessor
