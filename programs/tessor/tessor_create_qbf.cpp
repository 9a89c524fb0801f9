// The QBF keyword file and the SHELXL instruction file of the current job,
// with the pieces every SHELX-type writer shares: the LATT number and its
// SYMM lines, the scattering-type lookup and the SFAC/UNIT lines.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_optext.h"
#include "BRTL_IO_Formats_shelx.h"
#include "BRTL_String_Utilities_files.h"
#include "BRTL_String_Utilities_symbols.h"
#include "brtl_system.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "brtl_text_field.h"
#include "brtl_units.h"
#include "tessor_debug.h"
#include "tessor_diffrac.h"
#include "tessor_calculations.h"
#include "tessor_file_names.h"
#include "tessor_io_console.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_structure.h"
#include "tessor_output_file.h"
#include "tessor_writers.h"

namespace tessor {

namespace {

using brtl::fmt::format_line;

std::string trimmed(std::string_view s) { return std::string(brtl::trim_right(s)); }
bool near(float a, float b) { return std::fabs(a - b) < 1.0e-3f; }

// The SFAC and UNIT lines, "?" for both when no type is known.
void write_sfac_unit(OutputFile& f) {
  if (SPECIES_COUNT > 0) {
    std::vector<std::string> types;
    for (int i = 1; i <= SPECIES_COUNT; ++i) types.push_back(SFAC_TYPES[static_cast<std::size_t>(i)].str());
    const std::vector<float> units(SFAC_UNITS.begin() + 1, SFAC_UNITS.begin() + 1 + SPECIES_COUNT);
    for (const std::string& l : shelx_sfac_unit_lines("SFAC", types, "(1X,A6)", "UNIT", units, 7, 1)) f.line(l);
  } else {
    f.line("SFAC ?");
    f.line("UNIT ?");
  }
}

// The centring number of the lattice vectors: P 1, I 2, R (obverse) 3, F 4,
// A 5, B 6, C 7; 0 for a centring that has no number.
}  // namespace

int shelx_centring_number() {
  const auto& t = SPG.Latt_trans;
  const int n = static_cast<int>(t.size()) < SPG.Num_Lattice ? static_cast<int>(t.size()) : SPG.Num_Lattice;
  if (n <= 1) return 1;
  auto has = [&](float x, float y, float z) {
    for (int i = 1; i < n; ++i) {
      const auto& v = t[static_cast<std::size_t>(i)];
      if (near(v[0], x) && near(v[1], y) && near(v[2], z)) return true;
    }
    return false;
  };
  if (n == 2) {
    if (has(0.0f, 0.5f, 0.5f)) return 5;
    if (has(0.5f, 0.0f, 0.5f)) return 6;
    if (has(0.5f, 0.5f, 0.0f)) return 7;
    if (has(0.5f, 0.5f, 0.5f)) return 2;
  }
  if (n == 3 && has(2.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f) && has(1.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f)) return 3;
  if (n == 4 && has(0.0f, 0.5f, 0.5f) && has(0.5f, 0.0f, 0.5f) && has(0.5f, 0.5f, 0.0f)) return 4;
  return 0;
}

namespace {

std::string symbol_of(int i) {
  const auto& op = SPG.SymOp[static_cast<std::size_t>(i)];
  std::string s(50, ' ');
  BRTL_Crystallographic_Symmetry::get_symsymbi(op.Rot, op.Tr, s);
  return trimmed(s);
}

void announce(const std::string& prefix, const std::string& name) {
  WRITE_INFO("");
  WRITE_INFO(prefix + name + " file has been created.");
}

void announce_solve_file(const std::string& name, const std::string& program) {
  WRITE_INFO("");
  WRITE_INFO("   >> " + name + " input file for " + program + " has been created.");
  WRITE_INFO("");
}

// The CELL line of the SHELX files, with the wavelength (Mo K-alpha when
// none is held), and the ZERR line with Z and the standard deviations.
std::string shelx_cell_line() {
  const auto& c = UNIT_CELL;
  const float wave = WAVELENGTH < 0.01f ? 0.71073f : WAVELENGTH;
  return "CELL " + free_fields({wave}, 8, 5) + free_fields({c.param[0], c.param[1], c.param[2]}, 9, 4) +
         free_fields_kept({c.angle[0], c.angle[1], c.angle[2]}, 9, 3);
}
std::string shelx_zerr_line(float z) {
  const auto& c = UNIT_CELL;
  // (A,F8.2,3(1X,F8.4),3(1X,F8.3)) for every deviation that fits; one at
  // the bound of the deviations (10000) is written whole.
  return "ZERR " + free_fields({z}, 8, 2) + free_fields({c.param_ESD[0], c.param_ESD[1], c.param_ESD[2]}, 9, 4) +
         free_fields({c.angle_ESD[0], c.angle_ESD[1], c.angle_ESD[2]}, 9, 3);
}

}  // namespace

float shelx_coordinate(float x) {
  if (!std::isfinite(x) || std::fabs(x) < 5.0f) return x;
  return x - std::floor(x);
}

std::string writer_file_name(std::string_view input, std::string_view kind, std::string_view extension,
                             std::string_view file_arg, std::string_view no_input) {
  const std::string given(brtl::trim(file_arg));
  if (!given.empty()) {
    if (L_CASE_STRING(given).find(L_CASE_STRING(extension)) != std::string::npos) return given;
    return given + std::string(extension);
  }
  const std::string in = trimmed(input);
  if (file_stem_rest(in).empty()) return std::string(no_input);
  return derived_file_name(in, "_" + trimmed(kind) + std::string(extension));
}

int GET_ATOM_ORDER(std::string_view type) {
  const std::string t = U_CASE_STRING(brtl::trim(type));
  auto same = [&](std::string_view s) { return U_CASE_STRING(brtl::trim(s)) == t; };
  for (int i = 1; i <= SPECIES_COUNT; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    if (same(SFAC_TYPES[k].str()) || (i <= SHELX_SFAC_COUNT && same(SHELX_SFAC_TYPES[k].str()))) return i;
  }
  return 0;
}

float shelx_u_code(float u) { return std::fabs(u) >= 10.0f ? u + std::copysign(10.0f, u) : u; }

float shelx_ueq(int atom) {
  const std::size_t k = static_cast<std::size_t>(atom);
  if (ATOM_UEQ[k] >= 0.00001f) return ATOM_UEQ[k];
  if (ATOM_UISO[k] >= 0.00001f) return ATOM_UISO[k];
  // A negative U (of a refinement gone astray) is written as it is down to
  // -0.5; from there a SHELX atom line takes it as the factor of a riding
  // U, so the default is written, and said.
  const float u = ATOM_UEQ[k] < 0.0f ? ATOM_UEQ[k] : ATOM_UISO[k];
  if (u < 0.0f && u > -0.5f) return u;
  if (u <= -0.5f)
    WRITE_INFO("     " + std::string(brtl::trim(ATOM_LABEL[k].view())) + ": a U of " +
               std::string(brtl::trim(brtl::fmt::free_field(u, 10, 5))) +
               " is read as a riding U on a SHELX atom line: it is replaced by 0.03");
  return 0.03f;
}

float shelx_site_occupancy(int atom) {
  const std::size_t k = static_cast<std::size_t>(atom);
  if (ATOM_OCC_TYPE == 1) return ATOM_OCC[k];
  const bool group = group_has_operators();
  const float general = group ? static_cast<float>(std::max(SPG.Multiplicity, 1)) : 1.0f;
  return static_cast<float>(site_multiplicity(ATOM_COORD[k])) * ATOM_OCC_PERC[k] / general;
}

std::string occupancy_field(double fraction, double ratio, double offset, int width) {
  const double value = offset + fraction / ratio;
  for (int d = 5;; ++d) {
    const std::string text = free_fields({value}, width + d - 5, d);
    double back = 0.0;
    const double slack = occupancy_slack(ratio, 0.5 * std::pow(10.0, -d));
    if (d == 9 || (brtl::fmt::read_list(text, {back}) == brtl::fmt::read_ok &&
                   std::fabs(full_within_slack((back - offset) * ratio, slack) - fraction) < 5.0e-6))
      return text;
  }
}

std::string shelx_sof_field(int atom, int width) {
  const std::size_t k = static_cast<std::size_t>(atom);
  const int m = site_multiplicity(ATOM_COORD[k]);
  if (ATOM_OCC_TYPE == 1 || m <= 0) return occupancy_field(shelx_site_occupancy(atom), 1.0, 10.0, width);
  const bool group = group_has_operators();
  const double general = group ? static_cast<double>(std::max(SPG.Multiplicity, 1)) : 1.0;
  return occupancy_field(ATOM_OCC_PERC[k], general / m, 10.0, width);
}

void species_from_atoms() {
  if (SPECIES_COUNT > 0 || ATOM_COUNT <= 0) return;
  const bool group = group_has_operators();
  const float general = group ? static_cast<float>(std::max(SPG.Multiplicity, 1)) : 1.0f;
  int n = 0;
  for (int i = 1; i <= ATOM_COUNT; ++i) {
    const std::string type = trimmed(ATOM_SYMBOL[static_cast<std::size_t>(i)].str());
    if (type.empty()) continue;
    int j = 1;
    while (j <= n && U_CASE_STRING(trimmed(SFAC_TYPES[static_cast<std::size_t>(j)].str())) != U_CASE_STRING(type)) ++j;
    if (j > n) {
      if (n >= MAX_SPECIES) break;
      n = j;
      SFAC_TYPES[static_cast<std::size_t>(j)] = type;
      SFAC_UNITS[static_cast<std::size_t>(j)] = 0.0f;
    }
    SFAC_UNITS[static_cast<std::size_t>(j)] += shelx_site_occupancy(i) * general;
  }
  SPECIES_COUNT = n;
}

std::string sfac_line_of(std::string_view head, const std::vector<std::string>& types, std::string_view item) {
  std::string s(head);
  for (const std::string& t : types) s += format_line(item, {t});
  return s;
}

std::string unit_line_of(std::string_view head, const std::vector<float>& units, int w, int d) {
  std::string s(head);
  for (float u : units) s += brtl::fmt::free_field(u, w, d);
  return s;
}

std::string crystal_size_field(float v, int w) {
  const auto reads_back = [v](const std::string& f) {
    float back = 0.0f;
    return brtl::fmt::read_list(f, {back}) == brtl::fmt::read_ok && back == v;
  };
  // A size seldom needs more than the three decimals of the layout; up to
  // nine are written in that form.
  for (int d = 3; d <= 9; ++d) {
    const std::string f = brtl::fmt::free_field(v, w + d - 3, d);
    if (reads_back(f)) return f;
  }
  // A smaller one (the bound of SIZE is 0, a float's smallest 1.4e-45)
  // takes the exponent form with the digits it needs, which keeps the
  // three sizes of a SHELX SIZE line within its 80 columns: in fixed form
  // three of 1e-30 mm took 107.
  for (int p = 1; p <= 8; ++p) {
    const std::string e = brtl::fmt::format_line("(ES" + std::to_string(p + 8) + "." + std::to_string(p) + "E2)", {v});
    const std::string f = " " + std::string(brtl::trim(e));
    if (reads_back(f)) return f;
  }
  return brtl::fmt::free_field(v, w, 3);
}

std::vector<std::string> shelx_sfac_unit_lines(std::string_view sfac_head, const std::vector<std::string>& types,
                                               std::string_view item, std::string_view unit_head,
                                               const std::vector<float>& units, int w, int d) {
  std::vector<std::string> out;
  std::string line(sfac_head);
  bool any = false;
  for (const std::string& t : types) {
    const std::string field = format_line(item, {t});
    if (any && brtl::trim_right(line + field).size() > shelx_columns) {
      out.push_back(trimmed(line));
      line = std::string(sfac_head);
    }
    line += field;
    any = true;
  }
  out.push_back(trimmed(line));
  const std::string continued = " =";
  line = std::string(unit_head);
  any = false;
  for (float u : units) {
    const std::string field = brtl::fmt::free_field(u, w, d);
    if (any && line.size() + field.size() + continued.size() > shelx_columns) {
      out.push_back(line + continued);
      line = std::string(unit_head.size(), ' ');
    }
    line += field;
    any = true;
  }
  out.push_back(line);
  return out;
}

std::vector<std::string> shelx_symm_lines() {
  std::vector<std::string> out;
  const int total = static_cast<int>(SPG.SymOp.size());
  const int lattice = SPG.Num_Lattice > 0 ? SPG.Num_Lattice : 1;
  int m = 0;
  if (shelx_centring_number() == 0)
    m = SPG.Multiplicity;                 // every operator, centring included
  else if (SHELX_LATT > 0)
    m = SPG.Num_Ops;                      // the reduced set
  else
    m = SPG.Multiplicity / lattice;       // the reduced set with its inversions
  if (m > total) m = total;
  for (int i = 1; i < m; ++i) out.push_back(symbol_of(i));
  return out;
}

std::string sfac_line() {
  std::vector<std::string> t;
  for (int i = 1; i <= SPECIES_COUNT; ++i) t.push_back(SFAC_TYPES[static_cast<std::size_t>(i)].str());
  return sfac_line_of("SFAC", t, "(1X,A6)");
}
std::string unit_line() {
  return unit_line_of("UNIT", std::vector<float>(SFAC_UNITS.begin() + 1, SFAC_UNITS.begin() + 1 + std::max(SPECIES_COUNT, 0)),
                      7, 1);
}

void CREATE_QBF_FILE(std::string_view input_name, std::string_view input_kind) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "create_QBF_file");
  // Its SPGR line is all it holds of the group.
  if (refused_without_cell("QBF") || refused_for_group_of_old_cell("QBF") || refused_for_unnamed_group("QBF")) return;
  // The file reads back as a job, whose ATOM line takes an occupancy of 0 to
  // below 10: a structure file read (they take occupancies up to 1000) with
  // one beyond refuses the file, as a SHELX file does, instead of a file
  // whose atoms would be refused one by one.
  for (int i = 1; i <= ATOM_COUNT; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const float r = SPG.Multiplicity > 0 ? static_cast<float>(ATOM_MULT[k]) / static_cast<float>(SPG.Multiplicity) : 1.0f;
    const float occ = atom_occ_type == 0 ? ATOM_OCC_PERC[k] : r * ATOM_OCC_PERC[k];
    if (!(occ >= 0.0f && occ < 10.0f)) {
      requested_file_refused = true;
      WRITE_INFO("");
      WRITE_INFO("  The atom " + trimmed(ATOM_LABEL[k].str()) + " has the occupancy " + brtl::short_number(occ) +
                 ", where a job's ATOM line holds 0 to below 10 : CREATE_QBF can not be performed !");
      WRITE_INFO("");
      return;
    }
  }
  const WRITER_REQUEST& rq = QBF_REQUEST;
  const std::string name = writer_file_name(input_name, input_kind, ".QBF", rq.file_name, "tessor_.QBF");
  OutputFile f(name, rq.out);
  if (!f.ok()) return;
  if (rq.out) WRITE_INFO(".........");
  f.text_line("TITL  ", trimmed(JOB_TITLE.str()));
  const auto& c = UNIT_CELL;
  f.line("CELL  " + free_fields({c.param[0], c.param[1], c.param[2]}, 9, 4) +
         free_fields_kept({c.angle[0], c.angle[1], c.angle[2]}, 9, 3));
  if (keyword_WAVE) f.line("WAVE  " + free_fields({WAVELENGTH}, 8, 5));
  // "ZUNIT " and F4.1 for every Z below 100; a larger one (ZUNIT takes up
  // to 10000) is written whole.
  if (keyword_ZUNIT) f.line("ZUNIT" + brtl::fmt::free_field(Z_UNIT_REAL, 5, 1));
  if (keyword_SIZE)
    f.line("SIZE  " + crystal_size_field(CRYSTAL_SIZE[0], 7) + crystal_size_field(CRYSTAL_SIZE[1], 7) +
           crystal_size_field(CRYSTAL_SIZE[2], 7));
  if (SFAC_UNIT_KNOWN && SPECIES_COUNT > 0) {
    f.line(sfac_line());
    f.line(unit_line());
  }
  if (keyword_SPGR) f.line("SPGR " + written_group_symbol());
  // The kind of the occupancies below, for the readers of the file (the
  // library's structure reader takes site-weighted ones unless told).
  if (ATOM_COUNT > 0) f.line(atom_occ_type == 0 ? "OCC_TYPE 0" : "OCC_TYPE 1");
  const int general = SPG.Multiplicity;
  bool ratio_unknown = false;
  for (int i = 1; i <= ATOM_COUNT; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    // The ratio of the site to the general position, kept on this copy only.
    float r = 1.0f;
    if (general > 0)
      r = static_cast<float>(ATOM_MULT[k]) / static_cast<float>(general);
    else
      ratio_unknown = true;
    const float occ = ATOM_OCC_PERC[k];
    // The label whole (a supercell's copies, Al1_10_1 and Al1_10_2, were
    // cut to one label); the type follows after two blanks.
    const std::string label = brtl::pad_at_least(trimmed(ATOM_LABEL[k].str()), 6);
    const std::string type = "  " + brtl::pad(ATOM_SYMBOL[k].str(), 4);
    const auto& x = ATOM_COORD[k];
    // The label is free text; the numbers after it are judged.
    const std::string head = type + free_fields({x[0], x[1], x[2]}, 9, 5);
    // An occupancy above 1 (kept with a warning) is written too: the line
    // without it read back as 1.
    if (atom_occ_type == 0)
      f.text_line("ATOM  ", label, head + free_fields({ATOM_BISO[k], occ}, 11, 4));
    else
      f.text_line("ATOM ", label, head + free_fields({ATOM_BISO[k], r * occ}, 11, 4));
  }
  if (rq.out) WRITE_INFO(".........");
  if (!f.finish()) return;
  // Told on the screen, not written: the file reads back as keywords.
  if (ATOM_COUNT > 0) {
    WRITE_INFO("");
    WRITE_INFO(atom_occ_type == 0 ? "   Occupation number is considered as a chemical occupancy in .QBF file."
                                  : "   Occupation number is considered as a crystallographical occupancy in .QBF file.");
  }
  if (ratio_unknown && atom_occ_type == 1 && ATOM_COUNT > 0) {
    WRITE_INFO("");
    WRITE_INFO("   No space group: the site ratios of the occupancies are taken as 1.");
  }
  announce("   >> ", name);
  WRITE_INFO("");
}

void CREATE_INS_FILE(std::string_view input_name, std::string_view input_kind) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "create_INS_file");
  if (refused_for_group_of_old_cell("INS")) return;
  auto refuse = [](const std::string& what) {
    requested_file_refused = true;
    WRITE_INFO("");
    WRITE_INFO("  " + what + " : CREATE_INS can not be performed !");
    WRITE_INFO("");
  };
  if (!keyword_CELL) return refuse("Cell parameters are missing");
  if (!keyword_SPGR && SPG.Number == 0) return refuse("Space group is missing");
  if (ATOM_COUNT <= 0) return refuse("Atoms are missing");
  // The species table of a SHELX file read back holds 15 types.
  species_from_atoms();
  if (SPECIES_COUNT > BRTL_IO_Formats::max_shx_species)
    return refuse("The structure has " + std::to_string(SPECIES_COUNT) + " atom types, where a SHELX file holds at most " +
                  std::to_string(BRTL_IO_Formats::max_shx_species));
  // A site occupancy is written as its fixed value 10 + occupancy, which
  // SHELX reads as such below 20 only (above, as a free variable): one
  // of a structure file read (they take occupancies up to 1000) beyond
  // that refuses the file.
  for (int i = 1; i <= ATOM_COUNT; ++i) {
    const float occ = shelx_site_occupancy(i);
    if (!(occ >= 0.0f && occ < 10.0f))
      return refuse("The atom " + trimmed(ATOM_LABEL[static_cast<std::size_t>(i)].str()) + " has the site occupancy " +
                    brtl::short_number(occ) + ", where a SHELX file holds 0 to below 10");
  }
  const WRITER_REQUEST& rq = INS_REQUEST;
  const std::string in = trimmed(input_name);
  std::string name = writer_file_name(in, input_kind, ".INS", "", "_" + trimmed(input_kind) + ".INS");
  // "tessor.ins" names the file of a job read from no file; a SHELX file of
  // that name read as the structure is not replaced.
  if (in.rfind("tessor.ins", 0) == 0 && brtl::trim(input_kind).empty()) name = "tessor.ins";
  if (!brtl::trim(rq.file_name).empty()) name = writer_file_name(in, input_kind, ".INS", rq.file_name, "");
  OutputFile f(name, rq.out);
  if (!f.ok()) return;
  const int stored = SHELX_LINE_COUNT;
  auto stored_line = [](int i) { return brtl::pad(SHELX_LINES[static_cast<std::size_t>(i)].str(), 80); };
  // The instruction of a stored line: its first four columns, a tab among
  // them read as the blank it stands for ("REM<TAB><HKL>..." is a remark).
  auto head_of = [](const std::string& line) {
    std::string head = line.substr(0, 4);
    std::replace(head.begin(), head.end(), '\t', ' ');
    return head;
  };
  if (stored >= 2)
    for (int i = 1; i <= stored; ++i)
      if (head_of(stored_line(i)) == "REM ") {
        f.text_line(stored_line(i).substr(0, 4), stored_line(i).substr(4));  // a remark: free text
        if (rq.out) WRITE_INFO(".........");
      }
  f.text_line("TITL ", BRTL_IO_Formats::shelx_title(trimmed(JOB_TITLE.str())));
  f.line(shelx_cell_line());
  if (keyword_ZUNIT) f.line(shelx_zerr_line(Z_UNIT_REAL));
  if (keyword_SPGR) GET_SHELX_NLATT();
  f.line(format_line("(A,I6)", {"LATT ", SHELX_LATT}));
  if (keyword_SPGR || SPG.Number != 0)
    for (const std::string& s : shelx_symm_lines()) f.line("SYMM " + s);
  write_sfac_unit(f);
  // Refinement instructions.
  if (stored < 2) {
    for (const char* s : {"ACTA", "BOND $H", "WPDB -2", "L.S. 4", "WGHT 0.2", "FVAR 0.1"}) f.line(s);
    if (rq.anis) f.line("ANIS", false);
  } else {
    if (!INS_HAS_LS)
      for (const char* s : {"ACTA", "BOND $H", "WPDB -2", "L.S. 4"}) f.line(s);
    else if (!INS_HAS_ACTA)
      f.line("ACTA");
    if (rq.anis) f.line("ANIS", false);
    for (int i = 1; i <= stored; ++i) {
      const std::string s = stored_line(i);
      const std::string head = head_of(s);
      if (head == "    " || head == "REM " || ((rq.anis || rq.iso) && head == "ANIS")) continue;
      f.line(head == "LIST" ? std::string("LIST 4") : s);
      if (!INS_HAS_FVAR && head == "PLAN") {
        if (i < stored && head_of(stored_line(i + 1)) == "FVAR")
          f.line(stored_line(i + 1));
        else
          f.line("FVAR 0.1");
        break;
      }
    }
  }
  // Atoms.
  if (U_threshold < 0.0f) U_threshold = 0.1f;
  int purged = 0;
  std::vector<std::string> unmatched;
  // Each atom under a SHELX name of its own (a long label renamed, said).
  const std::vector<std::string> atom_names = shelx_atom_names();
  std::vector<std::pair<std::string, std::string>> renamed;
  for (int i = 1; i <= ATOM_COUNT; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const int order = GET_ATOM_ORDER(ATOM_SYMBOL[k].str());
    const std::string label6 = brtl::pad(trimmed(ATOM_LABEL[k].str()), 6).substr(0, 6);
    const std::string name6 = brtl::pad(atom_names[k - 1], 6);
    if (rq.no_h && trimmed(ATOM_SYMBOL[k].str()) == "H") continue;
    if (rq.purge && ATOM_UEQ[k] < 0.0f) {
      ++purged;
      WRITE_INFO("     " + label6 + " atom has been removed due to Ueq < 0. !");
      continue;
    }
    if (rq.purge && ATOM_UEQ[k] > U_threshold) {
      ++purged;
      WRITE_INFO(format_line("(A,A,A,F6.2,A)", {"     ", label6, " atom has been removed due to Ueq > ", U_threshold, " !"}));
      continue;
    }
    // (the file's U only: the structure keeps its own for the files written next)
    const float ueq = shelx_ueq(i);
    if (order == 0) unmatched.push_back(trimmed(ATOM_LABEL[k].str()));
    const std::string number = order == 0 ? std::string("   ?") : format_line("(I4)", {order});
    const auto& x = ATOM_COORD[k];
    const std::string head = name6 + " " + number +
                             free_fields({shelx_coordinate(x[0]), shelx_coordinate(x[1]), shelx_coordinate(x[2])}, 10, 5) +
                             shelx_sof_field(i, 10);
    std::vector<std::string> atom_lines;
    if (trimmed(ATOM_ADP_TYPE[k].str()) != "aniso" || rq.iso) {
      atom_lines.push_back(head + free_fields({shelx_u_code(ueq)}, 10, 5));
    } else {
      const auto& u = ATOM_ADP[k];
      atom_lines.push_back(head + free_fields({shelx_u_code(u[0]), shelx_u_code(u[1])}, 11, 5) + " =");
      atom_lines.push_back("     " + free_fields({shelx_u_code(u[2]), shelx_u_code(u[5]), shelx_u_code(u[4]),
                                                  shelx_u_code(u[3])},
                                                 11, 5));
    }
    // The reader cuts a line at column 80: an atom whose values need more
    // is not written.
    if (std::any_of(atom_lines.begin(), atom_lines.end(), [](const std::string& l) { return l.size() > shelx_columns; })) {
      ++purged;
      WRITE_INFO("     " + label6 + " atom has been removed: its line is longer than 80 columns !");
      continue;
    }
    // The name (the line's first six columns) is free text; the numbers
    // after it are judged.
    f.text_line("", name6, atom_lines[0].substr(name6.size()));
    for (std::size_t l = 1; l < atom_lines.size(); ++l) f.line(atom_lines[l]);
    if (atom_names[k - 1] != brtl::trim(ATOM_LABEL[k].view())) renamed.emplace_back(brtl::trim(ATOM_LABEL[k].view()), atom_names[k - 1]);
  }
  f.line(INS_HKLF5 && !INS_HKLF4 ? "HKLF  5" : "HKLF  4");
  f.line("END");
  if (rq.out) WRITE_INFO(".........");
  if (!f.finish()) return;
  announce("    >> ", name);
  if (!rq.iso)
    if (const std::string n = ueq_not_kept_notice(name, 5); !n.empty()) WRITE_INFO(n);
  // Atoms known by their labels only (a standardisation listing) give no
  // species: the file says "?" where SHELXL needs them.
  if (SPECIES_COUNT <= 0)
    WRITE_INFO("        . the species of the atoms are unknown: SFAC, UNIT and the atom types are written \"?\"");
  if (!unmatched.empty()) {
    std::string s = "        . no scattering type for:";
    for (const std::string& u : unmatched) s += " " + u;
    WRITE_INFO(s);
  }
  tell_renamed_labels(renamed);
  if (rq.no_h) WRITE_INFO("        . H atoms have been excluded");
  if (rq.purge) {
    if (purged > 0)
      WRITE_INFO(format_line("(A,I4,A)", {"        .", purged, " spurious atoms has been purged."}));
    else
      WRITE_INFO("        . no spurious atoms !");
  }
  if (rq.iso) WRITE_INFO("        . ADP's has been forced to ISO");
  if (rq.anis) WRITE_INFO("        . ADP's has been forced to ANISO");
  WRITE_INFO("");
}

float wrapped_into_cell(float x) {
  if (x >= 0.0f && x <= 1.0f) return x;
  const float w = x - std::floor(x);
  return w >= 1.0f ? 0.0f : w;
}

void CREATE_TIDY_FILE(std::string_view input_name, std::string_view input_kind) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "create_TIDY_file");
  if (refused_without_cell("TIDY") || refused_for_group_of_old_cell("TIDY")) return;
  const WRITER_REQUEST& rq = TIDY_REQUEST;
  const std::string given(brtl::trim(rq.file_name));
  std::string name;
  if (!given.empty())
    name = brtl::sys::extension_point(given) != std::string::npos ? given : given + "_tidy.dat";
  else
    name = writer_file_name(input_name, input_kind, "_tidy.dat", "", "tessor_tidy.dat");
  TIDY_FILE_NAME = name;
  OutputFile f(name, rq.out);
  if (!f.ok()) return;
  if (rq.out) WRITE_INFO(".........");
  f.line(" " + U_CASE_STRING(trimmed(SPG.HM_Symbol.str())));
  const auto& c = UNIT_CELL;
  // (6F10.4) wherever a value fits with a blank before it; an edge of
  // 10000 A is written whole after one, so that no two run together.
  f.line(free_fields({c.param[0], c.param[1], c.param[2]}, 10, 4) +
         free_fields_kept({c.angle[0], c.angle[1], c.angle[2]}, 10, 4));
  f.line("");
  for (int i = 1; i <= ATOM_COUNT; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const auto& x = ATOM_COORD[k];
    const std::string label = brtl::pad(ATOM_LABEL[k].str(), 4).substr(0, 4);
    f.text_line("", label, format_line("(4F10.5)", {wrapped_into_cell(x[0]), wrapped_into_cell(x[1]),
                                                     wrapped_into_cell(x[2]), ATOM_OCC[k]}));
  }
  f.line("END");
  if (!f.finish()) return;
  announce("   >> ", name);
  WRITE_INFO("");
  if (rq.out) WRITE_INFO("........");
}

bool MANDATORY_KEYWORD(std::string_view keyword, std::string_view program) {
  const std::string k = trimmed(keyword);
  const std::string p = trimmed(program);
  bool ok = false;
  std::string message;
  if (k == "CELL") {
    ok = keyword_CELL;
    message = "  >>> CELL keyword is mandatory to create an input file for " + p + " <<<";
  } else if (k == "SPGR") {
    ok = SPG.Number != 0;
    message = "  >>> SPGR keyword is mandatory to create an input file for " + p + " <<<";
  } else if (k == "FILE") {
    ok = keyword_FILE;
    message = "  >>> FILE keyword is mandatory to create an input file for " + p + " <<<";
  } else if (k == "CHEM") {
    ok = CONT_KNOWN || SFAC_UNIT_KNOWN || (CHEM_KNOWN && keyword_ZUNIT);
    message = "  >>> Atom content (keywords: CONT, SFAC/UNIT, CHEM/ZUNIT) is mandatory to create an input file " + p +
              " <<<";
  } else {
    return false;
  }
  if (!ok) {
    WRITE_INFO("");
    WRITE_INFO(message);
    WRITE_INFO("");
  }
  return ok;
}

bool solve_prerequisites(std::string_view program) {
  for (const char* k : {"CELL", "SPGR", "FILE", "CHEM"})
    if (!MANDATORY_KEYWORD(k, program)) return false;
  return !refused_for_group_of_old_cell(program);
}

void CREATE_SHELXT_FILE() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "create_SHELXT_file");
  if (!solve_prerequisites("SHELXS/T")) return;
  const std::string name = "tessor_SHELXT.ins";
  OutputFile f(name, false);
  if (!f.ok()) return;
  const std::string job(brtl::trim(INS_sample_ID.str()));
  if (brtl::trim(JOB_TITLE.str()).empty() && job != "job") JOB_TITLE = job.substr(0, 80);
  f.raw_text_line("TITL ", BRTL_IO_Formats::shelx_title(trimmed(JOB_TITLE.str())));
  f.line(shelx_cell_line());
  const float z = keyword_ZUNIT ? Z_UNIT_REAL : static_cast<float>(Z_UNIT);
  f.line(shelx_zerr_line(z));
  GET_SHELX_NLATT();
  f.line(format_line("(A,I6)", {"LATT ", SHELX_LATT}));
  for (const std::string& op : shelx_symm_lines()) f.line("SYMM " + op);
  write_sfac_unit(f);
  f.line(format_line("(A,F8.0)", {"TEMP ", temperature}));
  if (keyword_SIZE)
    f.line("SIZE  " + crystal_size_field(CRYSTAL_SIZE[0], 7) + crystal_size_field(CRYSTAL_SIZE[1], 7) +
           crystal_size_field(CRYSTAL_SIZE[2], 7));
  f.line("PATT");
  f.line("HKLF  4");
  f.line("END");
  if (f.finish()) announce_solve_file("tessor_SHELXT.ins", "SHELXS/T");
}

void CREATE_SIR_FILE() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "create_SIR_file");
  if (!solve_prerequisites("SIR97")) return;
  const std::string hkl = trimmed(HKL_file_name.str());
  const std::string structure = file_stem_rest(hkl).empty() ? std::string() : file_stem(hkl);
  std::string shelx_hkl = trimmed(HKL_out_name.str());
  if (shelx_hkl.empty()) shelx_hkl = hkl;
  std::string content;
  for (int i = 1; i <= SPECIES_COUNT; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    content += " " + trimmed(SFAC_TYPES[k].str()) + " " + format_line("(F8.2)", {SFAC_UNITS[k]});
  }
  OutputFile f("tessor_SIR97.in", false);
  if (!f.ok()) return;
  const std::string group = trimmed(SPG.HM_Symbol.str());
  const auto& c = UNIT_CELL;
  f.line("%window");
  // The structure's name (the reflection file's) and the file names are
  // free text; the group is judged.
  f.text_line("%structure ", structure);
  f.line("%init");
  f.text_line("%job ", structure, "   in " + group);
  f.line("%data");
  f.line("      Cell         " +
         format_line("(6F12.5)", {c.param[0], c.param[1], c.param[2], c.angle[0], c.angle[1], c.angle[2]}));
  f.line("      Space        " + group);
  f.raw_line("      Content      " + brtl::pad(content, 256));
  f.text_line("      Reflections  ", shelx_hkl);
  for (const char* l : {"      Format (3i4,2F8.2)", "      Fosquare", "%normal", "%invariants", "%phase", "%fourier",
                        "%menu"})
    f.line(l);
  f.text_line("      shelx  ", structure + ".res");
  f.line("%end");
  if (f.finish()) announce_solve_file("tessor_SIR97.in", "SIR97");
}

namespace {

// The anode of the job in upper case: the one selected (WAVE X_CU, a P4P
// SOURCE line), else the source target, else the anode whose K-alpha1 or
// mean K-alpha wavelength lies within the lock of the wavelength held.
std::string anode_in_use() {
  for (int i = 1; i <= XRAY_ANODE_COUNT; ++i) {
    const XRAY_ANODE_TYPE& a = XRAY_ANODE[static_cast<std::size_t>(i)];
    if (a.selected) return U_CASE_STRING(brtl::pad(a.label.str(), 2).substr(0, 2));
  }
  const std::string target = U_CASE_STRING(brtl::pad(SOURCE_TARGET.str(), 2).substr(0, 2));
  if (target[0] != '?' && target != "  ") return target;
  if (WAVE_KNOWN && X_RAYS_BEAM && LOCK_WAVE_VALUE > 0.0f)
    for (int i = 1; i <= XRAY_ANODE_COUNT; ++i) {
      const XRAY_ANODE_TYPE& a = XRAY_ANODE[static_cast<std::size_t>(i)];
      const float mean = (2.0f * a.Ka1 + a.Ka2) / 3.0f;
      if (std::fabs(WAVELENGTH - a.Ka1) < LOCK_WAVE_VALUE || std::fabs(WAVELENGTH - mean) < LOCK_WAVE_VALUE)
        return U_CASE_STRING(brtl::pad(a.label.str(), 2).substr(0, 2));
    }
  return target;
}

}  // namespace

void CREATE_P4P_FILE() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "create_P4P_file");
  const std::string job = trimmed(INS_sample_ID.str());
  const std::string hkl = trimmed(HKL_file_name.str());
  // The reflection file's own name (its folder left out), less its extension.
  std::string hkl_name = hkl.substr(brtl::sys::name_part_start(hkl));
  hkl_name = brtl::sys::extension_point(hkl_name) == std::string::npos ? std::string() : brtl::sys::name_stem(hkl_name);
  const std::string name = job + "_" + hkl_name + ".P4P";
  P4P_FILE_NAME = name;
  OutputFile f(name, false);
  if (!f.ok()) return;
  // The sample's name is free text.
  f.text_line("FILEID ", job);
  f.text_line("TITLE  Integration of ", job);
  // The formula of CHEM, else the one a P4P file gave.
  std::string formula = trimmed(CHEM_FORMULA.str());
  if (formula.empty() && trimmed(CHEMICAL_FORMULA_SUM.str()) != "?") formula = trimmed(CHEMICAL_FORMULA_SUM.str());
  f.line("CHEM " + formula);
  const auto& c = UNIT_CELL;
  // (A,6F10.4,1X,F10.3) wherever a value fits with a blank before it; an
  // edge or a deviation of 10000 A and a volume up to 1E12 A3 are written
  // whole after one (the file is read back in free format).
  f.line("CELL   " + free_fields({c.param[0], c.param[1], c.param[2]}, 10, 4) +
         free_fields_kept({c.angle[0], c.angle[1], c.angle[2]}, 10, 4) +
         free_fields({c.volume}, 11, 3));
  f.line("CELLSD " +
         free_fields({c.param_ESD[0], c.param_ESD[1], c.param_ESD[2], c.angle_ESD[0], c.angle_ESD[1], c.angle_ESD[2]},
                     10, 4) +
         free_fields({c.volume_ESD}, 11, 3));
  const char* rows[] = {"ORT1   ", "ORT2   ", "ORT3   "};
  for (int i = 0; i < 3; ++i)
    f.line(format_line("(A,3(1X,F10.7))", {rows[i], UB_MATRIX[i][0], UB_MATRIX[i][1], UB_MATRIX[i][2]}));
  // The anode's K-alpha lines (angstrom).
  struct Line {
    const char* anode;
    float ka1, ka2;
  };
  static constexpr Line lines[] = {{"AG", 0.55942f, 0.56380f}, {"MO", 0.70932f, 0.71360f}, {"CU", 1.54059f, 1.54431f},
                                   {"NI", 1.65805f, 1.66199f}, {"CO", 1.78919f, 1.79321f}, {"FE", 1.93631f, 1.94043f},
                                   {"CR", 2.28988f, 2.29428f}};
  const std::string anode = anode_in_use();
  for (const Line& l : lines)
    if (anode == l.anode)
      f.line(format_line("(A,3F10.5)", {"SOURCE " + anode + "  ", (2.0f * l.ka1 + l.ka2) / 3.0f, l.ka1, l.ka2}));
  f.line("BRAVAIS " + trimmed(CRYSTAL_SYSTEM.str()) + "     " + trimmed(LATTICE_SYMBOL.str()));
  if (!f.finish()) return;
  WRITE_INFO("    ==> " + name + " file has been created.");
}

namespace {

// Up to three comma-separated components, each right-aligned in `width`
// columns (a longer one keeps its first `width` characters).
std::string aligned_components(const std::string& text, int width) {
  std::string out;
  std::size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    const std::size_t comma = text.find(',', start);
    std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (static_cast<int>(part.size()) > width) part = part.substr(0, static_cast<std::size_t>(width));
    out += std::string(static_cast<std::size_t>(width) - part.size(), ' ') + part;
    if (comma == std::string::npos) {
      start = text.size();
    } else {
      start = comma + 1;
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> superflip_symmetry_lines() {
  std::vector<std::string> out;
  const int lattice = SPG.Num_Lattice > 0 ? SPG.Num_Lattice : 1;
  const int m = std::min<int>(SPG.Multiplicity / lattice, static_cast<int>(SPG.SymOp.size()));
  for (int i = 0; i < m; ++i) out.push_back(aligned_components(symbol_of(i), 8));
  return out;
}

std::vector<std::string> superflip_centring_lines() {
  std::vector<std::string> out;
  const int n = std::max(1, std::min<int>(SPG.Num_Lattice, static_cast<int>(SPG.Latt_trans.size())));
  for (int i = 0; i < n; ++i) {
    const brtl::Vec3f v = i < static_cast<int>(SPG.Latt_trans.size()) ? SPG.Latt_trans[static_cast<std::size_t>(i)]
                                                                       : brtl::Vec3f{};
    const std::string t = BRTL_String_Utilities::frac_trans_2dig(v);
    out.push_back(aligned_components(t.size() >= 2 ? t.substr(1, t.size() - 2) : t, 6));
  }
  return out;
}

void CREATE_SUPERFLIP_EDMA_FILE() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "create_SUPERFLIP_EDMA_file");
  if (!solve_prerequisites("SUPERFLIP")) return;
  const bool protein = SOLVE_REQUEST.spf_protein, jana = SOLVE_REQUEST.spf_jana;
  const std::string job(brtl::trim(INS_sample_ID.str()));
  if (brtl::trim(JOB_TITLE.str()).empty() && job != "job") JOB_TITLE = job.substr(0, 80);
  // The names are built from a blank-free copy of the title; the job keeps its title.
  std::string title;
  for (char ch : trimmed(JOB_TITLE.str()))
    if (ch != ' ') title += ch;
  const std::string input = title.empty() ? "tessor_SPF.in" : title + "_SPF.in";
  const std::string map = title.empty() ? (jana ? "superflip.M81" : "superflip.xplor")
                                        : title + (jana ? ".M81" : "_spf.xplor");
  SPF_INPUT_NAME = input;
  SPF_MAP_NAME = map;
  OutputFile f(input, false);
  if (!f.ok()) return;
  const std::string group = trimmed(SPG.HM_Symbol.str());
  const auto& c = UNIT_CELL;
  f.line(protein ? "# SUPERFLIP/EDMA input file (created by TESSOR) [Protein options]"
                 : "# SUPERFLIP/EDMA input file (created by TESSOR)");
  f.line("");
  f.raw_text_line("title ", title);  // the job's title: free text
  for (const char* l : {"perform CF", "terminal yes", "", "# keywords describing the file output", ""}) f.line(l);
  f.line("outputfile " + map);
  f.line(jana ? "outputformat jana" : "outputformat xplor");
  for (const char* l : {"", "# keywords describing crystallographic data", "", "dimension 3", "realdimension 3",
                        "voxel  AUTO"})
    f.line(l);
  // (6F10.4) wherever a value fits with a blank before it, an edge of
  // 10000 A written whole after one.
  f.line("cell " + free_fields({c.param[0], c.param[1], c.param[2]}, 10, 4) +
         free_fields_kept({c.angle[0], c.angle[1], c.angle[2]}, 10, 4));
  f.line("lambda " + format_line("(F10.5)", {WAVELENGTH}));
  f.line("");
  f.line("# Space group  " + group);
  f.line("");
  f.line("symmetry");
  for (const std::string& l : superflip_symmetry_lines()) f.line(l);
  f.line("endsymmetry");
  f.line("centers");
  for (const std::string& l : superflip_centring_lines()) f.line(l);
  f.line("endcenters");
  for (const char* l : {"", "# keywords influencing the algorithm", ""}) f.line(l);
  f.line(protein ? "derivesymmetry yes" : "derivesymmetry use");
  f.line("searchsymmetry average");
  f.line("delta AUTO");
  f.line(protein ? "weakratio   0.20" : "weakratio   0.00");
  f.line(protein ? "biso        0.00" : "biso        2.50");
  f.line("randomseed  AUTO");
  f.line("maxcycles 10000");
  f.line(protein ? "normalize local" : "normalize no");
  f.line("");
  f.line("#EDMA");
  const std::string formula = trimmed(CHEM_FORMULA.str());
  f.line(formula.empty() ? std::string("#composition C62 H46 N14 (cell content !)") : "composition " + formula);
  f.line("inputfile " + map);
  f.line("numberofatoms 0");
  f.line(title.empty() ? std::string("export edma.ins") : "export " + title + "_edma.ins");
  for (const char* l : {"centerofcharge yes", "scale fractional", "plimit 1.5 sigma", "chlimit 0.25", "", "#",
                        "polish yes", "coverage yes"})
    f.line(l);
  if (!protein) f.line("convergencemode normal       0.80");
  for (const char* l : {"expandedlog no", "bestdensities 1", "repeatmode  1", "",
                        "# Reflection list, as intensities (F**2)", "", "dataformat shelx"})
    f.line(l);
  std::string hkl = trimmed(HKL_out_name.str());
  if (hkl.empty()) hkl = trimmed(HKL_file_name.str());
  f.text_line("fbegin  ", hkl);  // the reflection file's name: free text
  f.line("endf");
  if (!f.finish()) return;
  WRITE_INFO("");
  WRITE_INFO("   >> " + input + " input file for SUPERFLIP/EDMA has been created" +
             (protein ? " (protein options)." : "."));
  WRITE_INFO("");
  WRITE_INFO("       Input symmetry card for " + group + " space group.");
  WRITE_INFO("       !! Don't forget to modify this card if necessary for EDMA after SUPERFLIP run !!");
  WRITE_INFO("          Use the following commands in TESSOR to create this card :");
  WRITE_INFO("             SG P 21/c");
  WRITE_INFO("             WRITE_SYM_OP SPF");
  WRITE_INFO("");
}

}  // namespace tessor
