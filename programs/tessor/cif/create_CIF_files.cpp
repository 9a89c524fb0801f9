// The CIF files of the calculator built on the item writer: tessor.cif of
// ACTA, the CIF of the current structure, the PyMOL CIF and struct.cif; and
// the PowderCell and CaRIne exports of the structure.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "BRTL_Crystallographic_Symmetry_set.h"
#include "BRTL_Scattering_Chemical_Tables.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "help/tessor_help.h"
#include "tessor_cif.h"
#include "tessor_cif_write.h"
#include "tessor_command_state.h"
#include "tessor_debug.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "tessor_recip_chem.h"
#include "tessor_parser.h"
#include "tessor_recip_chem.h"
#include "tessor_state.h"
#include "tessor_file_names.h"
#include "tessor_strings.h"
#include "tessor_structure.h"
#include "tessor_structure_keywords.h"
#include "tessor_tables.h"
#include "tessor_writers.h"

namespace tessor {

namespace {

using brtl::fmt::edit_f;
using brtl::fmt::edit_i;
using brtl::fmt::format_line;

std::string t(std::string_view s) { return std::string(brtl::trim(s)); }

void say(const std::string& text) {
  WRITE_INFO("");
  WRITE_INFO(text);
  WRITE_INFO("");
}

// "OUT..." and "FILE=name" of the exporters' keywords.
void plain_scan(std::string& output_name) {
  structure_file_echo = false;
  for (int i = 0; i < nb_arg && i < static_cast<int>(arg_string.size()); ++i) {
    const std::string a = t(arg_string[static_cast<std::size_t>(i)]);
    if (a.substr(0, 3) == "OUT") structure_file_echo = true;
    if (a.size() > 5 && a.substr(0, 5) == "FILE=") {
      std::string v;
      if (read_free_text(std::string_view(a).substr(5), 256, v) && !t(v).empty()) output_name = AS_TYPED(t(v));
    }
  }
}

void open_acta() {
  // Once open, tessor.cif goes on after what it holds; a file opened for
  // appending by a reference gets the title and the data block once.
  static bool block_on_appended_file = false;
  if (CIF_OUTPUT_FILE() == "tessor.cif") {
    keyword_ACTA = true;
    if (!CIF_OUTPUT_APPENDS() || block_on_appended_file) return;
    block_on_appended_file = true;
  } else if (!OPEN_CIF_OUTPUT("tessor.cif")) {
    return;
  }
  keyword_ACTA = true;
  TEXT_MODULE::DEF_CIF_FILE_TITLE();
  for (int i = 1; i <= 10; ++i) CIF_OUT(TEXT_MODULE::CIF_FILE_TITLE_LINES[static_cast<std::size_t>(i)].view());
  CIF_OUT("");
  CIF_OUT("data_tessor");
  CIF_OUT("");
}

// The source of the exporters: CIF, then SHELX, then PCR, then PowderCell;
// the name cut at its last full stop.
bool export_name(std::string_view cif_suffix, std::string_view ins_suffix, std::string_view pcr_suffix,
                 const std::string& override_name, std::string_view ext_lower, std::string_view ext_added,
                 std::string& out) {
  std::string base, suffix;
  if (CIF_FILE_KNOWN) {
    base = t(CIF_FILE_NAME.view());
    suffix = cif_suffix;
  } else if (INPUT_INS) {
    base = t(INS_FILE_NAME.view());
    suffix = ins_suffix;
  } else if (INPUT_PCR) {
    base = t(PCR_FILE_NAME.view());
    suffix = pcr_suffix;
  } else if (INPUT_CEL) {
    // A structure read from a PowderCell file is named after it.
    base = t(CEL_input_name);
    suffix = "_cel" + std::string(ext_added);
  } else if (ATOM_COUNT <= 0) {
    requested_file_refused = true;
    say(" ! A CIF file has to be read first !");
    return false;
  }
  // A structure given by keywords (a keyword file, typed lines) is named as
  // the other writers name the files of a job read from no file.
  out = base.empty() ? "tessor_" + std::string(ext_added) : derived_file_name(base, suffix);
  if (!override_name.empty())
    out = brtl::lower(override_name).find(ext_lower) != std::string::npos ? override_name
                                                                            : override_name + std::string(ext_added);
  return true;
}

// Writes the lines of an exporter: "......" around the echo when asked.
// The parts in `free` (a file's name; lines counted from 1) are free text,
// not judged as numbers.
bool write_export(const std::string& file, const std::vector<std::string>& lines,
                  const std::vector<brtl::units::TextPart>& free = {}) {
  // A checked stream: a file that cannot be made or written, or a number
  // that is not finite or too wide in it, is a fault of the run.
  brtl::units::OutputFile out(file, std::ios::out | std::ios::trunc);
  if (!out) {
    say("  ! The file " + file + " cannot be created !");
    return false;
  }
  if (structure_file_echo) WRITE_INFO(".........");
  std::string text;
  for (const std::string& l : lines) {
    text.append(l).append("\r\n");
    if (structure_file_echo) WRITE_INFO(l);
  }
  out.write_marked(text, free);
  if (structure_file_echo) WRITE_INFO(".........");
  if (!out.close()) {
    // What was written is removed, unless the name is a device or a link.
    brtl::sys::remove_regular_file(file);
    say("  ! The file " + file + " cannot be written !");
    return false;
  }
  say("   >> " + file + " file has been created.");
  return true;
}

// An element's atomic number from the library's table, 0 for a type that is
// no element.
int atomic_number(std::string_view type) {
  namespace c = BRTL_Scattering_Chemical_Tables;
  if (c::Chemical_Table.empty()) c::Set_Chemical_Table();
  const std::string u = brtl::upper(t(type));
  if (u.empty() || u.size() > 2) return 0;
  for (const auto& e : c::Chemical_Table)
    if (t(e.Symbol.view()) == u) return e.Atomic_Number;
  return 0;
}

// A program text in single quotes unless it is already enclosed in single
// or double quotes.
void quote_in_place(Text256& text) {
  const std::string v = t(text.view());
  if (v.size() >= 2 && (v.front() == '\'' || v.front() == '"') && v.back() == v.front()) return;
  text = "'" + v + "'";
}

// A number of the ACE file, whose values are separated by tabs: the f w.d
// field of the layout without its blanks where the value fits, the value
// whole where it does not (a coordinate of -10 or 100, an occupancy of
// 100), never a field of asterisks.
std::string shortest(double v, int w, int d) { return t(brtl::fmt::whole_field(v, w, d)); }

}  // namespace

void GET_SAMPLE_ID(const std::vector<std::string>& lines) {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(3, "get_sample_ID");
  for (const std::string& l : lines)
    if (l.find("data_") != std::string::npos) {
      SAMPLE_ID = l.size() > 5 ? l.substr(5) : std::string();
      return;
    }
}

void CREATE_CIF_FROM_STRUCT() {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(2, "create_CIF_from_struct");
  if (refused_for_group_of_old_cell("CIF")) return;
  std::string file;
  if (!t(CIF_output_name).empty())
    file = t(CIF_output_name);
  else if (INPUT_INS)
    file = file_stem(INS_FILE_NAME.view()) + "_ins.CIF";
  else if (INPUT_PCR)
    file = file_stem(PCR_FILE_NAME.view()) + "_pcr.CIF";
  else if (INPUT_CEL)
    file = file_stem(CEL_input_name) + "_cel.CIF";
  else
    file = "tessor_.cif";
  if (!OPEN_CIF_OUTPUT(file)) return;
  CIF_FILE_NAME = file;
  CIF_OUT("");
  CIF_OUT("# CIF file created by TESSOR");
  if (INPUT_INS)
    CIF_OUT("# input .INS file : " + t(INS_FILE_NAME.view()));
  else if (INPUT_PCR)
    CIF_OUT("# input .PCR file : " + t(PCR_FILE_NAME.view()));
  else if (INPUT_CEL)
    CIF_OUT("# input .CEL file : " + t(CEL_input_name));
  CIF_OUT("");
  CIF_OUT(CIF_BLOCK_LINE(SAMPLE_ID.view()));
  CIF_OUT("");
  WRITE_CIF_SECTION("UNIT CELL INFORMATION");
  if (keyword_SPGR)
    WRITE_CIF_FILE("SPACE_GROUP");
  else
    WRITE_INFO("   . Unknown space group !");
  if (keyword_CELL)
    WRITE_CIF_FILE("CELL_PARAM");
  else
    WRITE_INFO("   . Unknown cell parameters  !");
  if (ATOM_COUNT != 0) {
    CIF_ATOM_FIRST = 1;
    for (std::string_view s : {"ATOMS_HEADER", "ATOMS_HEADER_LOOP", "ATOM", "ATOMS_ANISO_HEADER", "ATOMS_ANISO"})
      WRITE_CIF_FILE(s);
  } else {
    WRITE_INFO("   . Unknown atomic coordinates  !");
  }
  CIF_OUT("");
  if (!CLOSE_CIF_OUTPUT()) return;
  say("  Created CIF file : " + file);
  if (ATOM_COUNT != 0)
    if (const std::string n = ueq_not_kept_notice(file, 5); !n.empty()) say(n);
}

void CREATE_CIF_PYMOL_FILE(std::string_view file_name, std::string_view kind) {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(2, "write_CIF_PYMOL_file");
  PYMOL_CIF_name = file_stem(file_name) + "_" + t(kind) + "_pml.CIF";
  CREATE_CIF_FILE_FOR_PYMOL();
}

void CREATE_CIF_FILE_FOR_PYMOL() {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(2, "create_CIF_file_for_PYMOL");
  if (!OPEN_CIF_OUTPUT(PYMOL_CIF_name)) return;
  const std::string hashes(55, '#');
  CIF_OUT(hashes);
  CIF_OUT(CIF_BLOCK_LINE(SAMPLE_ID.view()));
  for (std::string_view s : {"SPACE_GROUP_PYMOL", "CELL_PARAM_ESD", "ATOMS_PYMOL"}) WRITE_CIF_FILE(s);
  CIF_OUT("");
  CIF_OUT("#END");
  CIF_OUT(hashes);
  if (!CLOSE_CIF_OUTPUT()) return;
  say("   >> " + PYMOL_CIF_name + " CIF file for Pymol has been created.");
}

void CREATE_STRUCT_CIF() {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(2, "create_struct_CIF");
  if (!OPEN_CIF_OUTPUT("struct.cif")) return;
  const CIF_PARAMETER_TYPE& c = CIF_parameter;
  auto line = [](std::string_view name, std::string_view value) {
    const std::string v = t(value);
    CIF_OUT(brtl::pad(name, 39) + (v.empty() ? "?" : v));
  };
  // A number field as written, blanks in front included.
  auto field = [](std::string_view name, const std::string& value) { CIF_OUT(brtl::pad(name, 39) + value); };
  CIF_OUT(CIF_BLOCK_LINE(file_stem(HKL_file_name.view()), "struct"));
  CIF_OUT("_audit_creation_method                 'TESSOR routine'");
  std::string date;
  DATE_TIME_STRING(date);
  CIF_OUT("_audit_creation_date" + std::string(19, ' ') + "'" + t(date) + "'");
  CIF_OUT("");
  if (SPECIES_COUNT > 0) {
    CIF_OUT("loop_");
    CIF_OUT("  _atom_type_symbol");
    CIF_OUT("  _atom_type_number_in_cell");
    // i5 and i4 below: a count that outgrows its field is written whole.
    for (int i = 1; i <= SPECIES_COUNT; ++i)
      CIF_OUT(brtl::pad(SFAC_TYPES[static_cast<std::size_t>(i)].view(), 6) + " " +
              brtl::fmt::whole_field_i(brtl::int_trunc(SFAC_UNITS[static_cast<std::size_t>(i)]), 5));
  }
  CIF_OUT("");
  // A cell known only as numbers (typed, or from a file without CIF texts)
  // is written with its uncertainties, so that the solution's reader has it.
  const std::pair<std::string_view, const Text256*> cell[6] = {
      {"_cell_length_a", &c.cell_length_a},     {"_cell_length_b", &c.cell_length_b},
      {"_cell_length_c", &c.cell_length_c},     {"_cell_angle_alpha", &c.cell_angle_alpha},
      {"_cell_angle_beta", &c.cell_angle_beta}, {"_cell_angle_gamma", &c.cell_angle_gamma}};
  for (int i = 0; i < 6; ++i) {
    const std::string text = t(cell[i].second->view());
    line(cell[i].first, (text.empty() || text[0] == '?') && keyword_CELL ? CIF_CELL_VALUE(i + 1) : text);
  }
  field("_cell_formula_units_Z", brtl::fmt::whole_field_i(brtl::int_trunc(Z_UNIT_REAL), 4));
  line("_cell_measurement_temperature", c.cell_measurement_temperature.view());
  line("_cell_measurement_wavelength", c.RADIATION_wavelength.view());
  line("_cell_measurement_reflns_used", c.cell_measurement_reflns_used.view());
  line("_cell_measurement_theta_min", c.cell_measurement_theta_min.view());
  line("_cell_measurement_theta_max", c.cell_measurement_theta_max.view());
  line("_diffrn_ambient_temperature", c.cell_measurement_temperature.view());
  line("_diffrn_radiation_probe", c.RADIATION_probe.view());
  line("_diffrn_radiation_source", c.RADIATION_source.view());
  line("_diffrn_radiation_monochromator", c.RADIATION_monochromator.view());
  line("_exptl_crystal_description", c.exptl_crystal_description.view());
  line("_exptl_crystal_colour", c.exptl_crystal_colour.view());
  GET_CRYSTAL_SIZE_MIN_MAX();
  // f6.3, one of 100 mm (the bound SIZE takes) written whole, and more
  // decimals for a size that needs them to read back (0.0003 mm).
  const auto size_field = [](float v) { return crystal_size_field(v, 7).substr(1); };
  const std::array<float, 3> s{crystal_size_min, crystal_size_max, crystal_size_mid};
  field("_exptl_crystal_size_max", keyword_SIZE ? size_field(s[1]) : "?");
  field("_exptl_crystal_size_mid", keyword_SIZE ? size_field(s[2]) : "?");
  field("_exptl_crystal_size_min", keyword_SIZE ? size_field(s[0]) : "?");
  CIF_OUT("_exptl_crystal_density_method          'not measured'");
  std::string f = t(c.chemical_formula_sum.view());
  if (f.empty() || f[0] == '?') f = t(CHEMICAL_FORMULA_SUM.view());
  if (f.empty()) f = "?";
  CIF_OUT("_chemical_formula_moiety               '" + f + "'");
  CIF_OUT("_chemical_formula_sum                  '" + f + "'");
  CIF_OUT("_chemical_compound_source              'synthesis as described'");
  // Without a space group the values are unknown, not blank or 0.
  line("_symmetry_cell_setting", SPG.Crystal_System.view());
  const std::string hm = t(SPG.HM_Symbol.view()),
                    hall = BRTL_Crystallographic_Symmetry::hall_symbol_in_notation_case(t(SPG.Hall_Symbol.view()));
  CIF_OUT("_symmetry_space_group_name_H-M        " + (hm.empty() ? std::string("?") : "'" + hm + "'"));
  CIF_OUT("_symmetry_space_group_name_Hall       " + (hall.empty() ? std::string("?") : "'" + hall + "'"));
  field("_symmetry_Int_Tables_number", SPG.Number != 0 ? edit_i(SPG.Number, 3) : "?");
  CIF_PARAMETER_TYPE& w = CIF_parameter;
  const std::pair<std::string_view, Text256*> programs[] = {
      {"_computing_data_collection", &w.COMPUTING_data_collection},
      {"_computing_cell_refinement", &w.COMPUTING_cell_refinement},
      {"_computing_data_reduction", &w.COMPUTING_data_reduction},
      {"_computing_structure_solution", &w.COMPUTING_structure_solution},
      {"_computing_structure_refinement", &w.COMPUTING_structure_refinement},
      {"_computing_molecular_graphics", &w.COMPUTING_molecular_graphics},
      {"_computing_publication_material", &w.COMPUTING_publication_material_2}};
  for (const auto& [name, text] : programs) {
    quote_in_place(*text);
    line(name, text->view());
  }
  if (!CLOSE_CIF_OUTPUT()) return;
  say("   >> struct.cif file has been created");
}

void CREATE_CEL_FROM_CIF() {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(2, " . routine : create_CEL_from_CIF");
  if (refused_for_group_of_old_cell("CEL") || refused_for_number_only_file("CEL")) return;
  std::string file;
  if (!export_name("_cif.CEL", "_ins.CEL", "_pcr.CEL", CEL_output_name, ".cel", ".CEL", file)) return;
  if (refused_without_cell("CEL")) return;
  CEL_file_name = file;
  const auto& c = UNIT_CELL;
  std::vector<std::string> lines;
  std::vector<brtl::units::TextPart> labels;  // free text, not judged
  // (A,6F10.4) wherever a value fits with a blank before it; an edge of
  // 10000 A is written whole after one (READ_CEL reads the line free).
  lines.push_back(t("CELL " + brtl::fmt::free_fields({c.param[0], c.param[1], c.param[2]}, 10, 4) +
                    brtl::fmt::free_fields_kept({c.angle[0], c.angle[1], c.angle[2]}, 10, 4)));
  if (ATOM_COUNT >= 2) lines.push_back(t(format_line("(A,I4)", {"natom ", ATOM_COUNT})));
  for (int n = 1; n <= ATOM_COUNT; ++n) {
    const std::size_t k = static_cast<std::size_t>(n);
    const std::string type = t(ATOM_SYMBOL[k].view());
    const int z = atomic_number(type);
    if (z == 0) say("  ! " + (type.empty() ? std::string("(blank)") : type) + " is no element symbol: atomic number 0 written");
    const auto& x = ATOM_COORD[k];
    // The atom's label and its B as the reader takes them (label, atomic
    // number, x, y, z, occupancy, B): a label holds no blank.
    std::string label = t(ATOM_LABEL[k].view());
    if (label.empty()) label = type.substr(0, 2);
    labels.push_back({static_cast<long long>(lines.size()) + 1, 0, label.size()});
    if (label.size() < 2) label.resize(2, ' ');
    lines.push_back(label + format_line("(2X,I3)", {z}) +
                    brtl::fmt::free_fields({x[0], x[1], x[2], ATOM_OCC_PERC[k], ATOM_BISO[k]}, 10, 5));
  }
  lines.push_back(t(format_line("(A,I3)", {"rgnr ", SPG.Number})));
  write_export(file, lines, labels);
}

void CREATE_ACE_FROM_CIF() {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(2, " . routine : create_ACE_from_CIF");
  if (refused_for_group_of_old_cell("ACE") || refused_for_number_only_file("ACE")) return;
  std::string file;
  if (!export_name("_cif.ACE", "_ins.ACE", "_pcr.ACE", ACE_output_name, ".ace", ".ace", file)) return;
  if (refused_without_cell("ACE")) return;
  ACE_file_name = file;
  // The file is Latin-1: the accented letters as single bytes.
  const std::string angstrom = "\xC5", degree = "\xB0", i_diaeresis = "\xEF", tab = "\t";
  const auto& c = UNIT_CELL;
  // The file's name (line 2) is free text.
  const std::vector<brtl::units::TextPart> name = {{2, 25}};
  std::vector<std::string> lines = {"CaRIne Crystallography 3.0",
                                    "Cell Standard ASCII File=" + file,
                                    "File Version Number=1",
                                    "",
                                    "Colors Refered to: Mendele" + i_diaeresis + "ev Table",
                                    "",
                                    "----------------------",
                                    "Cell Definition",
                                    "----------------------",
                                    "",
                                    "Cell Parameters(" + angstrom + " and " + degree + ")",
                                    "a=" + shortest(c.param[0], 15, 5) + tab + "b=" + shortest(c.param[1], 15, 5) + tab +
                                        "c=" + shortest(c.param[2], 15, 5),
                                    "alpha=" + shortest(c.angle[0], 15, 5) + tab + "beta=" + shortest(c.angle[1], 15, 5) +
                                        tab + "gamma=" + shortest(c.angle[2], 15, 5),
                                    "",
                                    "System=CEL",
                                    "Space Group Number=" + std::to_string(SPG.Number)};
  static constexpr int rhombohedral[] = {146, 148, 155, 160, 161, 166, 167};
  if (std::find(std::begin(rhombohedral), std::end(rhombohedral), SPG.Number) != std::end(rhombohedral))
    lines.push_back(std::fabs(c.angle[0] - 90.0f) < 0.00001f && std::fabs(c.angle[2] - 120.0f) < 0.00001f
                        ? "Hexagonal description"
                        : "Trigonal description");
  lines.push_back("Only Non Equivalent Positions are listed");
  lines.push_back("Number of positions in Cell=" + std::to_string(ATOM_COUNT));
  lines.push_back("");
  lines.push_back("Atom" + tab + "Oxi." + tab + "X" + tab + "Y" + tab + "Z" + tab + "R(" + angstrom + ")" + tab + "Occ.");
  for (int n = 1; n <= ATOM_COUNT; ++n) {
    const std::size_t k = static_cast<std::size_t>(n);
    const auto& x = ATOM_COORD[k];
    lines.push_back(t(ATOM_SYMBOL[k].view()) + tab + "0+" + tab + shortest(x[0], 8, 5) + tab + shortest(x[1], 8, 5) + tab +
                    shortest(x[2], 8, 5) + tab + "1" + tab + shortest(ATOM_OCC_PERC[k], 5, 2));
  }
  write_export(file, lines, name);
}

bool RUN_CIF_WRITER_KEYWORD(std::string_view k) {
  if (k == "ACTA" || k == "CIF") {
    open_acta();
    return true;
  }
  if (k == "ACTA_OFF" || k == "CIF_OFF") {
    keyword_ACTA = false;
    return true;
  }
  if (k == "CREATE_CIF") {
    create_CIF = true;
    if (nb_arg > 0) {
      // The name as typed, its folder kept, with the extension ".cif".
      std::string a = file_argument();
      if (a.empty()) a = t(arg_string[0]);
      CIF_output_name = file_stem(a) + ".cif";
    }
    plain_scan(CIF_output_name);
    CREATE_CIF_FROM_STRUCT();
    return true;
  }
  if (k == "CREATE_CEL") {
    plain_scan(CEL_output_name);
    CREATE_CEL_FROM_CIF();
    return true;
  }
  if (k == "CREATE_ACE") {
    plain_scan(ACE_output_name);
    CREATE_ACE_FROM_CIF();
    return true;
  }
  if (k == "CREATE_CIF_PYMOL") {
    PYMOL_flag = true;
    return true;
  }
  return false;
}

}  // namespace tessor
