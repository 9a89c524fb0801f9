#include "tessor_structure_keywords.h"

#include <algorithm>

#include "brtl_system.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "tessor_calculations.h"
#include "tessor_cif.h"
#include "tessor_cif_write.h"
#include "tessor_command_state.h"
#include "tessor_files.h"
#include "tessor_diffrac.h"
#include "tessor_io_console.h"
#include "tessor_launch.h"
#include "tessor_parser.h"
#include "tessor_program.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_structure.h"
#include "tessor_system_keywords.h"

namespace tessor {

namespace {

enum class Kind { none, ins, pcr, cel };

Kind kind_of(std::string_view k) {
  for (std::string_view s : {"READ_INS", "READ_INS_FILE", "INS_FILE", "OPEN_INS"})
    if (k == s) return Kind::ins;
  for (std::string_view s : {"READ_PCR", "READ_PCR_FILE", "PCR_FILE", "OPEN_PCR"})
    if (k == s) return Kind::pcr;
  for (std::string_view s : {"READ_CEL", "READ_CEL_FILE", "READ_POWDERCELL"})
    if (k == s) return Kind::cel;
  return Kind::none;
}

// The accepted file of the last keyword of the group; blank when refused.
std::string accepted_name;
Kind accepted_kind = Kind::none;
// EDIT: the file named by the last EDIT line was found.
bool edit_requested = false;

void refuse(const char* message) {
  WRITE_INFO("");
  WRITE_INFO(message);
  WRITE_INFO("");
}

}  // namespace

std::string file_argument() {
  std::string_view line = brtl::trim(typed_input_line);
  std::size_t p = line.find_first_of(" =");
  if (p == std::string_view::npos) return {};
  p = line.find_first_not_of(" =", p);
  if (p == std::string_view::npos) return {};
  std::string_view rest = line.substr(p);
  if (rest.front() == '"' || rest.front() == '\'') {
    std::size_t q = rest.find(rest.front(), 1);
    return std::string(rest.substr(1, q == std::string_view::npos ? std::string_view::npos : q - 1));
  }
  return std::string(rest.substr(0, rest.find_first_of(" ,")));
}

bool READ_STRUCTURE_FILE(const std::string& name, const std::string& ext, bool stop_on_error) {
  namespace u = brtl::units;
  const std::string file = resolve_file_name(name);
  // A file that is refused leaves the input the job had (its writers name
  // their files after it: no "_ins.CIF" of no name).
  diffrac::KeptState input;
  input.keep(INPUT_INS).keep(INPUT_PCR).keep(INPUT_CEL).keep(PCR_FILE_NAME).keep(CEL_input_name);
  input.keep(CIF_FILE_KNOWN).keep(INS_FILE_KNOWN);
  // The file read is the job's only structure file: the files written
  // after it are named after it, not after a file read before (a CIF read
  // first named the SHELX file of a PowderCell structure read after it,
  // and that file replaced the CIF's own).
  INPUT_INS = ext == "ins" || ext == "res";
  INPUT_PCR = ext == "pcr";
  INPUT_CEL = !INPUT_INS && !INPUT_PCR;
  CIF_FILE_KNOWN = INS_FILE_KNOWN = false;
  if (ext == "ins" || ext == "res") {
    const bool text = VERIF_SFAC_UNIT(file);
    if (!FILE_READ_OK) {
      input.restore();
      WRITE_INFO("");
      if (text) WRITE_INFO("   !! Wrong SFAC/UNIT format in " + name + " SHELX file !!");
      if (stop_on_error) WRITE_INFO("   !! TESSOR will be stopped !");
      WRITE_INFO("");
      if (stop_on_error) END_OF_PROGRAM(1);
      return false;
    }
    // The items a CIF read before gave (its cell texts, Z, crystal) are
    // another structure's.
    FORGET_STRUCTURE_CIF_ITEMS();
    READ_INS_INPUT_FILE(file, "ALL");
    if (!FILE_READ_OK) {
      input.restore();
      if (stop_on_error) END_OF_PROGRAM(1);
      return false;
    }
    READ_INS_SHELX_LINES();  // the instructions a SHELXL file written later keeps
    INS_FILE_NAME = name;    // named in the headers of the simulated patterns
    INS_FILE_KNOWN = true;
    return true;
  }
  const int unit = ext == "pcr" ? 60 : 56;
  u::close(unit);
  if (u::open(unit, file, {u::Status::Old, u::Action::Read}) != u::io_ok) {
    input.restore();
    WRITE_INFO("");
    WRITE_INFO(" >>> " + name + " cannot be read !");
    WRITE_INFO("");
    return false;
  }
  FORGET_STRUCTURE_CIF_ITEMS();
  if (ext == "pcr") {
    PCR_FILE_NAME = name;
    READ_PCR_INPUT_FILE(unit, "ALL");
  } else {
    CEL_input_name = name;
    READ_CEL_INPUT_FILE(unit, name);
  }
  u::close(unit);
  if (!FILE_READ_OK) {
    input.restore();
    if (stop_on_error) END_OF_PROGRAM(1);
    return false;
  }
  return true;
}

bool IDENTIFICATION_STRUCTURE_FILE_KEYWORDS(const std::string& k) {
  if (k == "EDIT") {
    // A refused line never opens the file of an earlier one.
    edit_requested = false;
    file_to_edit = "";
    std::string name = file_argument();
    if (nb_arg < 1 || name.empty()) {
      CHECK_ARG_NB("0", "EDIT");
      return true;
    }
    if (name.size() > 64) name.resize(64);
    bool exists = false;
    TEST_FILE_EXIST(name, exists, "out");
    if (!exists) return true;
    file_to_edit = name;
    edit_requested = true;
    return true;
  }
  const Kind kind = kind_of(k);
  if (kind == Kind::none) return false;
  // A refused keyword never reads the file of an earlier one.
  accepted_name.clear();
  accepted_kind = Kind::none;
  const char* main = kind == Kind::ins ? "READ_INS" : kind == Kind::pcr ? "READ_PCR" : "READ_CEL";
  std::string name = file_argument();
  if (nb_arg < 1 || name.empty()) {
    CHECK_ARG_NB("0", main);
    return true;
  }
  // Extensions are looked for in the file's own name, not in a folder before it.
  const std::size_t slash = name.find_last_of("/\\");
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  const std::string u = std::string(base, ' ') + U_CASE_STRING(name.substr(base));
  if (kind == Kind::ins) {
    std::size_t dot = u.rfind('.');
    if (dot == std::string::npos) {
      name += ".INS";
    } else if (u.substr(dot) != ".INS" && u.substr(dot) != ".RES") {
      refuse(" Only .INS/.RES files can be read with READ_INS keyword !!");
      return true;
    }
  } else if (kind == Kind::pcr) {
    std::size_t at = u.find(".PCR");
    if (at == std::string::npos)
      name += ".PCR";
    else if (u.substr(at) != ".PCR") {
      refuse(" Only .PCR files can be read with READ_PCR keyword !!");
      return true;
    }
  } else if (brtl::sys::extension_point(name) == std::string::npos) {
    name += ".CEL";
  }
  if (!NAMED_INPUT_FOUND(name)) return true;
  if (kind == Kind::ins) {
    PYMOL_flag = false;
    Q_PEAKS_OPTION = false;
    for (int i = 1; nb_arg >= 2 && i < nb_arg && i < static_cast<int>(arg_string.size()); ++i) {
      const std::string_view a = brtl::trim(arg_string[static_cast<std::size_t>(i)]);
      if (a == "PYMOL") PYMOL_flag = true;
      if (a == "Q_PEAKS") Q_PEAKS_OPTION = true;
    }
    INPUT_PCR = false;
  } else if (kind == Kind::cel) {
    PYMOL_flag = false;
    for (int i = 1; nb_arg >= 2 && i < nb_arg && i < static_cast<int>(arg_string.size()); ++i)
      if (brtl::trim(arg_string[static_cast<std::size_t>(i)]).substr(0, 5) == "PYMOL") PYMOL_flag = true;
  } else {
    INPUT_INS = false;
  }
  accepted_name = name;
  accepted_kind = kind;
  if (kind != Kind::cel) {
    WRITE_INFO("");
    WRITE_INFO(std::string(kind == Kind::ins ? "   Input INS file: " : "   Input PCR file: ") + name);
    WRITE_INFO("");
  }
  return true;
}

bool RUN_STRUCTURE_FILE_KEYWORD(const std::string& k) {
  if (k == "EDIT") {
    if (edit_requested) EDIT_A_FILE();
    return true;
  }
  const Kind kind = kind_of(k);
  if (kind == Kind::none) return false;
  if (accepted_kind != kind || accepted_name.empty()) return true;
  const std::string ext = kind == Kind::ins ? L_CASE_STRING(accepted_name.substr(accepted_name.rfind('.') + 1))
                          : kind == Kind::pcr ? "pcr"
                                              : "cel";
  if (!READ_STRUCTURE_FILE(accepted_name, ext, false)) return true;
  if (kind != Kind::cel) {
    // The group of the file with its whole operator list, then the operators.
    if (SPGR_KNOWN) SPACE_GROUP_INFO();
    if (SYMM_KNOWN) DECODE_SYM_OP();
  }
  if (PYMOL_flag) CREATE_CIF_PYMOL_FILE(accepted_name, kind == Kind::ins ? "ins" : ext);
  return true;
}

}  // namespace tessor
