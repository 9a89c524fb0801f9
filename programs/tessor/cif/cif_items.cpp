// The descriptive items of a structure CIF taken over into the job.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "brtl_text.h"
#include "tessor_cif.h"
#include "tessor_debug.h"
#include "tessor_io_console.h"
#include "tessor_state.h"
#include "tessor_structure.h"
#include "tessor_stubs.h"

namespace tessor {

namespace {

// How a found value is taken over: only into an unknown field (exactly "?",
// or beginning with "?"), or always; whole, trimmed, or its first word.
enum class Rule { A, B, C, D, E, F };

std::string first_word(std::string_view v) {
  std::string t(brtl::trim(v));
  if (!t.empty() && (t[0] == '\'' || t[0] == '"')) {
    const std::size_t e = t.find(t[0], 1);
    return t.substr(1, e == std::string::npos ? std::string::npos : e - 1);
  }
  return t.substr(0, t.find_first_of(" ,"));
}

template <std::size_t N>
bool take(const CIF_TEXT& t, std::string_view name, brtl::FString<N>& fieldv, Rule rule, std::string* value = nullptr) {
  std::string v;
  bool found = false;
  GET_CHAMP_VALUE(t, name, v, found);
  if (value) *value = v;
  if (!found) return false;
  const std::string cur(brtl::trim(fieldv.view()));
  const bool unknown_exact = cur == "?", unknown_first = !cur.empty() && cur[0] == '?';
  bool ok = false;
  switch (rule) {
    case Rule::A: ok = unknown_exact; break;
    case Rule::B: case Rule::C: ok = unknown_first; break;
    case Rule::D: case Rule::F: ok = true; break;
    case Rule::E: ok = unknown_exact; break;
  }
  if (!ok) return true;
  fieldv = (rule == Rule::E || rule == Rule::F) ? first_word(v) : std::string(brtl::trim_right(v));
  if (echo_CIF_extraction)
    WRITE_EXTRACTED_CIF_PARAMETER(brtl::pad(name, 48), t.file, v);
  return true;
}

bool number_of(std::string_view v, float& x) {
  std::string t(brtl::trim(v));
  if (std::size_t p = t.find('('); p != std::string::npos) t.resize(p);
  std::istringstream in(t);
  return static_cast<bool>(in >> x);
}

}  // namespace

void READ_CIF_INPUT_FILE_OWN(const CIF_TEXT& t) {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(2, "READ_CIF_INPUT_FILE_OWN");
  CIF_ITEMS_TYPE& c = CIF_items;
  take(t, "_database_code_ICSD", c.database_code_ICSD, Rule::A);
  take(t, "_chemical_name_mineral", c.chemical_name_mineral, Rule::A);
  take(t, "_audit_creation_method", c.audit_creation_method, Rule::A);
  take(t, "_exptl_crystal_description", c.exptl_crystal_description, Rule::C);
  take(t, "_exptl_crystal_colour", c.exptl_crystal_colour, Rule::C);

  // Crystal size: each dimension looked up only after the one before it.
  static constexpr std::string_view sizes[3] = {"_exptl_crystal_size_max", "_exptl_crystal_size_mid",
                                                "_exptl_crystal_size_min"};
  static constexpr std::size_t writer_slot[3] = {1, 2, 0};  // largest, middle, smallest
  int got = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    std::string v;
    bool found = false;
    GET_CHAMP_VALUE(t, sizes[i], v, found);
    if (!found) break;
    float x = 0.0f;
    number_of(v, x);
    CRYSTAL_SIZE[i] = x;
    CIF_crystal_size[writer_slot[i]] = x;
    ++got;
  }
  if (got == 3) keyword_SIZE = true;
  if (got >= 1 && keyword_SIZE) CRYSTAL_VOLUME_CALCULATION("no_out");
  if (std::fabs(CRYSTAL_SIZE[0]) < 1e-6f && std::fabs(CRYSTAL_SIZE[1]) < 1e-6f && std::fabs(CRYSTAL_SIZE[2]) < 1e-6f)
    keyword_SIZE = false;

  std::string z;
  if (take(t, "_cell_formula_units_Z", c.cell_formula_units_Z, Rule::D, &z)) {
    keyword_ZUNIT = true;
    number_of(z, Z_UNIT_REAL);
  }
  Z_UNIT = static_cast<int>(Z_UNIT_REAL);

  std::string f;
  bool found = false;
  GET_CHAMP_VALUE(t, "_chemical_formula_sum", f, found);
  f.erase(std::remove(f.begin(), f.end(), '\''), f.end());
  f = std::string(brtl::trim(f));
  if (found && !f.empty()) {
    std::string decoded = f;
    int n = 0;
    DECODE_CHEM_STRING(decoded, n);
    c.chemical_formula_sum = f;
    if (echo_CIF_extraction) WRITE_EXTRACTED_CIF_PARAMETER(brtl::pad("_chemical_formula_sum", 48), t.file, f);
  }
  take(t, "_chemical_formula_weight", c.chemical_formula_weight, Rule::B);
  take(t, "_cell_measurement_wavelength", c.cell_measurement_wavelength, Rule::F);
  take(t, "_cell_length_a", c.cell_length_a, Rule::B);
  take(t, "_cell_length_b", c.cell_length_b, Rule::B);
  take(t, "_cell_length_c", c.cell_length_c, Rule::B);
  take(t, "_cell_angle_alpha", c.cell_angle_alpha, Rule::B);
  take(t, "_cell_angle_beta", c.cell_angle_beta, Rule::B);
  take(t, "_cell_angle_gamma", c.cell_angle_gamma, Rule::B);
  std::string vol;
  if (take(t, "_cell_volume", c.cell_volume, Rule::B, &vol) && c.cell_volume.view().substr(0, 1) != "?") {
    const std::string s(brtl::trim(vol));
    const std::size_t q = s.find('('), e = q == std::string::npos ? q : s.find(')', q);
    if (q != std::string::npos && e != std::string::npos) {
      float v = 0.0f, u = 0.0f;
      std::istringstream a(s.substr(0, q)), b(s.substr(q + 1, e - q - 1));
      if (a >> v && b >> u) {
        UNIT_CELL.volume = v;
        const std::size_t p = s.find('.');
        UNIT_CELL.volume_ESD =
            p != std::string::npos && p < q ? u * std::pow(10.0f, static_cast<float>(static_cast<int>(p) - static_cast<int>(q) + 1)) : u;
      }
    }
  }
}

}  // namespace tessor

namespace tessor {

void GET_CIF_PARAMETERS_FROM_IMPORT_CIF(const CIF_TEXT& t) {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(2, "GET_CIF_PARAMETERS_FROM_IMPORT_CIF");
  CIF_ITEMS_TYPE& c = CIF_items;
  enum Kind { Formula, Text, Word, Size };
  struct Row {
    std::string_view name;
    Kind kind;
    int slot;  // which destination
  };
  static constexpr Row rows[] = {
      {"_chemical_formula_sum", Formula, 0},         {"_cell_measurement_temperature", Text, 1},
      {"_cell_measurement_reflns_used", Word, 2},    {"_cell_measurement_theta_min", Word, 3},
      {"_cell_measurement_theta_max", Word, 4},      {"_diffrn_radiation_probe", Text, 5},
      {"_diffrn_radiation_monochromator", Text, 6},  {"_diffrn_radiation_source", Text, 7},
      {"_exptl_crystal_description", Text, 8},       {"_exptl_crystal_colour", Text, 9},
      {"_exptl_crystal_size_max", Size, 0},          {"_exptl_crystal_size_mid", Size, 1},
      {"_exptl_crystal_size_min", Size, 2}};
  static constexpr std::size_t writer_slot[3] = {1, 2, 0};
  const auto& L = t.lines;
  for (std::size_t i = 0; i < L.size(); ++i) {
    const std::string& line = L[i];
    const Row* r = nullptr;
    for (const Row& row : rows)
      if (line.compare(0, row.name.size(), row.name) == 0) {
        r = &row;
        break;
      }
    if (!r) continue;
    const std::string raw = line.substr(r->name.size());
    if (r->kind == Formula) {
      std::string f(brtl::trim(raw.substr(0, std::min<std::size_t>(64, raw.size()))));
      if (f.empty() && i + 1 < L.size()) f = std::string(brtl::trim(L[++i].substr(0, 64)));
      if (!f.empty() && f.front() == '\'') f.erase(0, 1);
      if (!f.empty() && f.back() == '\'') f.pop_back();
      f = std::string(brtl::trim(f));
      c.chemical_formula_sum = f;
      if (f.empty() || f[0] == '?') continue;
      int n = 0;
      DECODE_CHEM_STRING(f, n);
      ATOMIC_IDENTIFICATION("chemical_formula_sum");
      if (!SPECIES_IDENTIFIED) return;
      MOLECULAR_WEIGHT();
      for (int k = 1; k <= SPECIES_COUNT; ++k)
        SFAC_UNITS[static_cast<std::size_t>(k)] = CHEM_CONTENT[static_cast<std::size_t>(k)] * Z_UNIT_REAL;
      continue;
    }
    if (r->kind == Text) {
      const std::size_t width = r->slot <= 4 ? 64 : r->slot >= 8 ? 32 : 256;
      const std::string v(brtl::trim(raw.substr(0, std::min(width, raw.size()))));
      switch (r->slot) {
        case 1: c.cell_measurement_temperature = v; break;
        case 5: CIF_PARAMETER.RADIATION_probe = v; break;
        case 6: CIF_PARAMETER.RADIATION_monochromator = v; break;
        case 7: CIF_PARAMETER.RADIATION_source = v; break;
        case 8: c.exptl_crystal_description = v; break;
        default: c.exptl_crystal_colour = v; break;
      }
      continue;
    }
    const std::string v(brtl::trim(raw));
    if (!v.empty() && v[0] == '?') continue;
    const std::string w = first_word(v);
    if (w.empty()) {
      WRITE_INFO(" Error reading '" + std::string(r->name) + "' string value !");
      continue;
    }
    if (r->kind == Word) {
      (r->slot == 2 ? c.cell_measurement_reflns_used : r->slot == 3 ? c.cell_measurement_theta_min
                                                                     : c.cell_measurement_theta_max) = w;
      continue;
    }
    float x = 0.0f;
    if (!number_of(w, x)) {
      WRITE_INFO(" Error reading '" + std::string(r->name) + "' value !");
      continue;
    }
    CRYSTAL_SIZE[static_cast<std::size_t>(r->slot)] = x;
    CIF_crystal_size[writer_slot[r->slot]] = x;
    if (r->slot == 2) keyword_SIZE = true;
  }
}

}  // namespace tessor
