// The first SHELXL instruction file of a structure solved in the folder of
// a data set: the cell and its deviations of struct.cif, the structure and
// instructions of the solution file (import.res, or one of the import*.res
// files of SHELXT) with a block of useful SHELXL instructions, and a copy
// of the solution's reflection file beside the new file.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "BRTL_IO_Formats_shelx.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "tessor_cif.h"
#include "tessor_debug.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "tessor_output_file.h"
#include "tessor_parser.h"
#include "tessor_program.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_structure.h"
#include "tessor_writers.h"

namespace tessor {

namespace {

namespace fs = std::filesystem;
using brtl::fmt::format_line;

std::string trimmed(std::string_view s) { return std::string(brtl::trim_right(s)); }
std::string left(std::string_view s) {
  const std::size_t p = s.find_first_not_of(' ');
  return p == std::string_view::npos ? std::string() : std::string(s.substr(p));
}
bool begins(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// A solution file of the folder with its reflection file and, for SHELXT
// results, the space group and formula of its REM lines.
struct Solution {
  std::string res, hkl, group = "?", formula;
};

std::string hkl_of(const std::string& res) {
  return brtl::sys::name_stem(res) + ".hkl";
}

// The import*.res files of the current folder in name order, each scanned
// for SHELXT's REM lines.
std::vector<Solution> shelxt_solutions() {
  std::vector<Solution> out;
  std::error_code ec;
  std::error_code walk;
  for (fs::directory_iterator at_(".", walk), end_; !walk && at_ != end_;
       at_.increment(walk)) {
    const auto& e = *at_;
    const std::string n = e.path().filename().string();
    const std::string low = L_CASE_STRING(n);
    if (!e.is_regular_file(ec) || !begins(low, "import") || low.size() < 10 || low.substr(low.size() - 4) != ".res")
      continue;
    Solution s;
    s.res = n;
    s.hkl = hkl_of(n);
    out.push_back(s);
  }
  std::sort(out.begin(), out.end(), [](const Solution& a, const Solution& b) { return a.res < b.res; });
  for (Solution& s : out) {
    brtl::units::InputFile in(s.res);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (begins(line, "REM SHELXT solution in")) s.group = trimmed(line.size() > 23 ? line.substr(23) : "");
      if (begins(line, "REM Formula found by SHELXT:")) s.formula = trimmed(line.size() > 30 ? line.substr(30) : "");
    }
  }
  return out;
}

// One answer typed on the console; false at the end of the input.
bool answer(const std::string& prompt, std::string& text) {
  WRITE_INFO_NO_ADVANCE(prompt);
  std::string line;
  if (!read_console_line(&line)) return false;
  text = left(trimmed(line));
  return true;
}

bool read_number(const std::string& text, float& v) {
  std::size_t used = 0;
  try {
    v = std::stof(text, &used);
  } catch (...) {
    return false;
  }
  return brtl::trim(text.substr(used)).empty();
}

void end_of_input() {
  WRITE_INFO("");
  WRITE_INFO("   !! End of input: no .INS file is created !!");
  WRITE_INFO("");
}

constexpr float max_sample_celsius = 10000.0f;

// The temperature in Celsius from an answer: blank, AMB or RT room
// temperature, BT or LT 100 K, a number followed by K in kelvin, else a
// number in Celsius; false when the answer holds no number.
bool temperature_of(const std::string& typed, float& t) {
  const std::string a = U_CASE_STRING(left(trimmed(typed)));
  if (a.empty() || begins(a, "AMB") || begins(a, "RT")) {
    t = 20.0f;
  } else if (begins(a, "BT") || begins(a, "LT")) {
    t = -173.0f;
  } else if (a.back() == 'K') {
    float k = 0.0f;
    if (!read_number(a.substr(0, a.size() - 1), k)) return false;
    t = k - 273.0f;
  } else if (!read_number(a, t)) {
    return false;
  }
  // No temperature below 0 K, and none hotter than a diffraction sample is.
  if (!(t >= -273.15f && t <= max_sample_celsius)) return false;
  if (std::fabs(t) < 0.1f) t = 20.0f;
  return true;
}

// The words after the first of a line.
std::vector<std::string> words_after_first(const std::string& line) {
  std::vector<std::string> w;
  std::size_t p = line.find(' ');
  while (p != std::string::npos) {
    const std::size_t a = line.find_first_not_of(' ', p);
    if (a == std::string::npos) break;
    p = line.find(' ', a);
    w.push_back(line.substr(a, p == std::string::npos ? std::string::npos : p - a));
  }
  return w;
}

struct SolutionAtom {
  std::string label, symbol;
  brtl::Vec3f x{};
  float occ = 0.0f, ueq = 0.0f;
};

}  // namespace

bool solve_temperature_answer(const std::string& typed, float& celsius) { return temperature_of(typed, celsius); }

void create_INS_file_from_solve() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "create_INS_file_from_solve");
  std::string name = "job.ins";
  if (CREATE_INS_GET_SAMPLE_ID) {
    std::string folder, job;
    GET_CURRENT_FOLDER(folder);
    GET_JOB_FROM_FILE_NAME(folder, job);
    JOB_NAME = job;
    if (!begins(job, "job")) name = trimmed(job) + ".ins";
  }
  const std::string stars(65, '*');
  for (const char* l : {" ", "*", " ", "    . read STRUCT.CIF file and get cell parameters with esd's    ",
                        "    . read import.RES file created by SIRxx or SHELXS            ", "",
                        "    >> create .INS file for SHELXL with correct esd's            ",
                        "       and different useful SHELXL keywords (ACTA, BOND$H...)    ", " ", "*", " "})
    WRITE_INFO(std::string(l) == "*" ? stars : std::string(l));

  bool exists = false;
  TEST_FILE_EXIST("struct.cif", exists, "out");
  if (!exists) END_OF_PROGRAM(1);
  WRITE_INFO("");
  WRITE_INFO("  . CIF file : struct.cif");

  // The solution file.
  Solution chosen;
  if (std::error_code ec; fs::is_regular_file("import.res", ec)) {
    chosen.res = "import.res";
    chosen.hkl = "import.hkl";
  } else {
    const std::vector<Solution> list = shelxt_solutions();
    if (list.empty()) {
      WRITE_INFO("");
      WRITE_INFO("   !! No import.res or import*.res file in this folder !!");
      WRITE_INFO("");
      END_OF_PROGRAM(1);
      return;
    }
    std::size_t pick = 0;
    if (list.size() >= 2) {
      while (true) {
        WRITE_INFO(" ");
        for (std::size_t i = 0; i < list.size(); ++i)
          WRITE_INFO(format_line("(5X,I2,A)", {static_cast<int>(i + 1), ". " + list[i].res + " [" + list[i].group +
                                                                          " / " + list[i].formula + "]"}));
        WRITE_INFO(" ");
        std::string a;
        if (!answer("  > Select the .RES file to extract atomic positions: ", a)) return end_of_input();
        float v = 0.0f;
        if (read_number(a, v) && v == std::floor(v) && v >= 1.0f && v <= static_cast<float>(list.size())) {
          pick = static_cast<std::size_t>(v) - 1;
          break;
        }
      }
    }
    chosen = list[pick];
    INS_FILE_NAME = chosen.res;
  }
  WRITE_INFO("  . RES file : " + chosen.res);
  WRITE_INFO("  . HKL file : " + chosen.hkl);

  // Temperature and displacement threshold.
  if (CREATE_INS_TEMPERATURE < -900.0f) {
    float t = 0.0f;
    while (true) {
      WRITE_INFO(" ");
      std::string a;
      if (!answer(" > Enter temperature (in Celsius) : ", a)) return end_of_input();
      if (temperature_of(a, t)) break;
      WRITE_INFO("   !! " + trimmed(a) + ": no temperature (0 K to 10000 C) !!");
    }
    CREATE_INS_TEMPERATURE = t;
  }
  WRITE_INFO("");
  WRITE_INFO(format_line("(A,F8.2)", {"  . Temperature (C): ", CREATE_INS_TEMPERATURE}));
  bool skip = true;
  if (CREATE_INS_U_THRESHOLD < -900.0f) {
    WRITE_INFO(" ");
    std::string a;
    if (!answer(" > Skip atoms with large Uiso (y/n) ? ", a)) return end_of_input();
    skip = !a.empty() && (a[0] == 'Y' || a[0] == 'y');
    if (skip) {
      float level = 0.1f;
      while (true) {
        std::string l;
        if (!answer(" > Enter skip level (def.=0.1) : ", l)) return end_of_input();
        if (l.empty() || read_number(l, level)) break;
      }
      CREATE_INS_U_THRESHOLD = level;
    }
  }
  if (skip) {
    if (CREATE_INS_U_THRESHOLD < 0.0f) CREATE_INS_U_THRESHOLD = 0.1f;
    WRITE_INFO(format_line("(A,F5.2)", {"  . U_threshold    : ", CREATE_INS_U_THRESHOLD}));
  }

  // The reflection file beside the new file.
  const std::string hkl_copy = name.substr(0, name.size() - 4) + ".hkl";
  WRITE_INFO("");
  WRITE_INFO("  ... Copy " + chosen.hkl + " " + hkl_copy);
  std::error_code ec;
  std::string why;
  if (!fs::is_regular_file(chosen.hkl, ec) ||
      !brtl::sys::copy_file(chosen.hkl, brtl::sys::to_path(hkl_copy), &why)) {
    WRITE_INFO("");
    WRITE_INFO("   !! " + chosen.hkl + " could not be copied to " + hkl_copy + " !!");
    WRITE_INFO("");
    // A reflection file not written is the run's write fault (status 1).
    if (fs::is_regular_file(chosen.hkl, ec)) brtl::units::note_write_failure(hkl_copy, why);
  }

  const bool text = VERIF_SFAC_UNIT(chosen.res);
  if (!FILE_READ_OK) {
    WRITE_INFO("");
    if (text) WRITE_INFO("   !! Wrong SFAC/UNIT format in " + chosen.res + " SHELX file !!");
    WRITE_INFO("   !! TESSOR will be stopped !");
    WRITE_INFO("");
    END_OF_PROGRAM(1);
  }
  READ_INS_INPUT_FILE(chosen.res, "NO_OUT");
  // The solution's atoms, kept from the reading of the CIF file.
  std::vector<SolutionAtom> atoms;
  for (int i = 1; i <= ATOM_COUNT; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    atoms.push_back({trimmed(ATOM_LABEL[k].str()), trimmed(ATOM_SYMBOL[k].str()), ATOM_COORD[k], ATOM_OCC[k], ATOM_UEQ[k]});
  }
  READ_CIF_INPUT_FILE("struct.cif", "NO_OUT");
  // The cell written is the one of struct.cif: a value that is no number or
  // a cell the CELL keyword refuses writes no file.
  {
    CIF_TEXT cif;
    std::array<float, 6> cell = job_cell(), esd{};
    if (!FILE_READ_OK || !LOAD_CIF_TEXT("struct.cif", cif) || !GET_CELL_PARAMETERS_FROM_CIF_FILE(cif, cell, esd)) {
      WRITE_INFO("   !! No usable cell in struct.cif: no .INS file is created !!");
      WRITE_INFO("");
      END_OF_PROGRAM(1);
    }
    // Z is struct.cif's as well, when it gives one (the reading above
    // refused one that is not a whole number of 1 to 10000); the solution's
    // own ZERR is not the data set's.
    std::string z;
    bool found = false;
    GET_CHAMP_VALUE(cif, "_cell_formula_units_Z", z, found);
    z = std::string(brtl::trim(z.substr(0, z.find('('))));
    if (float zv = 0.0f; found && read_free_real(z, zv) && zv >= 1.0f && zv <= 10000.0f) Z_UNIT = static_cast<int>(zv);
  }

  std::vector<std::string> lines;
  {
    brtl::units::InputFile in(chosen.res);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
  }
  OutputFile f(name, false);
  if (!f.ok()) return;
  bool shelxt = false, has_temp = false, has_h = false, blank_read = false;
  int skipped = 0;
  std::vector<std::string> unmatched;
  const auto& c = UNIT_CELL;
  for (const std::string& raw : lines) {
    // The instruction is known by its first word; a line copied keeps its
    // leading blanks (those of a continuation line, after a line ending in
    // "=", are what makes it one).
    const std::string line = trimmed(left(raw)), copied = trimmed(raw);
    const std::string head = U_CASE_STRING(brtl::pad(line, 4).substr(0, 4));
    if (line.empty()) blank_read = true;
    if (head == "TITL") {
      // The title (free text) with its mark, held to SHELX's 80 columns:
      // the title is cut to leave room for the mark.
      const std::string mark = " (created by TESSOR)";
      f.text_line(line.substr(0, 4), BRTL_IO_Formats::shelx_title(line.substr(4), 4, mark.size()), mark);
      if (begins(left(line.substr(4)), "import_a.res")) shelxt = true;
    } else if (head == "CELL") {
      // (A,6F10.4) and (A,I8,6F10.4) wherever a value fits with a blank
      // before it; an edge or a deviation of 10000 A (the bounds struct.cif
      // is read with) is written whole after one, and both lines stay
      // within 80 columns.
      f.line(shelxt ? copied
                    : "CELL    0.71073" +
                          free_fields({c.param[0], c.param[1], c.param[2]}, 10, 4) +
                          free_fields_kept({c.angle[0], c.angle[1], c.angle[2]}, 10, 4));
    } else if (head == "TEMP") {
      f.line(copied);
      has_temp = true;
    } else if (head == "ZERR") {
      f.line(shelxt ? copied : format_line("(A,I8)", {"ZERR  ", Z_UNIT}) +
                                 free_fields({c.param_ESD[0], c.param_ESD[1], c.param_ESD[2], c.angle_ESD[0],
                                              c.angle_ESD[1], c.angle_ESD[2]}, 10, 4));
    } else if (head == "OMIT" || head == "BOND") {
    } else if (head == "SFAC") {
      f.line(copied);
      for (const std::string& w : words_after_first(line))
        if (U_CASE_STRING(w) == "H") has_h = true;
    } else if (head == "LIST") {
      f.line("LIST 4");
    } else if (head == "L.S.") {
      f.line("L.S. 4");
    } else if (head == "PLAN") {
      f.line("REM  PLAN -20  : Fourier peak list");
      f.line("PLAN -20");
      f.line("REM  ACTA      : create .CIF file");
      f.line("ACTA");
      f.line("REM  BOND $H   : include H in bond lengths / angles table");
      if (has_h) f.line("BOND $H");
      f.line("REM  HTAB      : analyse all hydrogen bonds");
      if (has_h) f.line("HTAB");
      f.line("REM  CONF      : all torsion angles except involving hydrogen");
      f.line("CONF");
      f.line("WPDB -2     !");
      if (CREATE_INS_ANIS) f.line("ANIS        !");
      if (!has_temp) {
        f.line("REM  TEMP      : temperature in celcius");
        f.line(format_line("(A,F8.0,A)", {"TEMP  ", CREATE_INS_TEMPERATURE, "    ! temperature in celcius"}));
      }
      if (blank_read) f.line("FVAR 1.0");
    } else if (head == "FVAR" || head == "MOLE") {
      f.line(copied);
      for (const SolutionAtom& a : atoms) {
        if (skip && (a.ueq > CREATE_INS_U_THRESHOLD || a.ueq < 0.00002f)) {
          ++skipped;
          continue;
        }
        const int order = GET_ATOM_ORDER(a.symbol.substr(0, 2));
        if (order == 0) unmatched.push_back(a.label);
        const std::string number = order == 0 ? std::string("   ?") : format_line("(I4)", {order});
        // The label is free text; the numbers after it are judged.
        f.text_line("", brtl::pad(a.label, 4).substr(0, 4),
                    format_line("(1X,A4,5F10.5)", {number, a.x[0], a.x[1], a.x[2], 10.0f + a.occ, a.ueq}));
      }
      f.line(" ");
      f.line("HKLF    4");
      f.line("END");
      break;
    } else if (head == "END ") {
      f.line(copied);
      break;
    } else {
      f.line(copied);
    }
  }
  if (!f.finish()) return;
  if (skip && skipped > 0) WRITE_INFO(format_line("(A,I3,A)", {"   ", skipped, " atoms have been skipped (too large Uiso)."}));
  if (!unmatched.empty()) {
    std::string s = "   . no scattering type for:";
    for (const std::string& u : unmatched) s += " " + u;
    WRITE_INFO(s);
  }
  WRITE_INFO("");
  WRITE_INFO("");
  WRITE_INFO("   >>> " + name + " file for SHELXL has been created.");
  WRITE_INFO("");
}

}  // namespace tessor
