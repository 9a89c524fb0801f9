// Geometry values of a CIF lined up on their decimal points: the run-time
// format of one row of values with uncertainties, and the screen listing of
// the bond, angle, torsion-angle and hydrogen-bond loops of the CIF read.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "brtl_format.h"
#include "brtl_text.h"
#include "tessor_cif.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "tessor_state.h"
#include "brtl_units.h"

namespace tessor {

namespace {

// The number of a value text: the part before its first "(", read
// list-directed; 0 when it cannot be read (a "?" or ".").
float value_number(std::string_view text) {
  float v = 0.0f;
  if (brtl::fmt::read_list(text.substr(0, text.find('(')), {v}) != brtl::fmt::read_ok) v = 0.0f;
  return v;
}

std::string two_digits(int w) { return (w < 10 ? "0" : "") + std::to_string(w); }

}  // namespace

void GET_FMT(int count, std::span<const std::string> values, std::string& format, int mode) {
  format.clear();
  for (int i = 0; i < count && i < static_cast<int>(values.size()); ++i) {
    const std::string_view text = brtl::trim(values[static_cast<std::size_t>(i)]);
    const float x = value_number(text);
    const bool minus = !text.empty() && text[0] == '-';
    const char* later = i == 0 ? "1x,a" : ",1x,a";
    std::string prefix;
    int width = 0;
    if (mode == 0) {
      if (minus) prefix = ",a", width = 13;
      else prefix = later, width = 12;
    } else if (mode == 100) {
      if (x > 99.99f) prefix = ",a", width = 13;
      else prefix = later, width = 12;
    } else if (mode == -100) {
      if (x < -99.99f) prefix = ",a", width = 13;
      else if (x < -9.99f) prefix = ",1x,a", width = 12;
      else if (minus) prefix = ",2x,a", width = 11;
      else if (x < 9.99f) prefix = ",3x,a", width = 10;
      else if (x < 99.99f) prefix = ",2x,a", width = 11;
      else prefix = ",1x,a", width = 12;
    } else {
      continue;
    }
    format += prefix + two_digits(width);
  }
  if (!format.empty() && format[0] == ',') format.erase(0, 1);
}

void WRITE_CIF_OUTPUT(std::string_view kind) {
  struct Kind {
    std::string_view kind, header, missing;
    int labels;                                // atom labels first, then the values (HTAB: and the symmetry code)
    std::vector<std::string_view> columns;     // the data names of the listed columns, in the listing's order
  };
  static const Kind kinds[] = {
      {"BONDS", "_geom_bond_publ_flag", "  No bonds founded in the CIF file !!", 2,
       {"_geom_bond_atom_site_label_1", "_geom_bond_atom_site_label_2", "_geom_bond_distance"}},
      {"ANGLES", "_geom_angle_publ_flag", "  No angles founded in the CIF file !!", 3,
       {"_geom_angle_atom_site_label_1", "_geom_angle_atom_site_label_2", "_geom_angle_atom_site_label_3",
        "_geom_angle"}},
      {"TORSION", "_geom_torsion_publ_flag", "  No torsion angles founded in the CIF file !!", 4,
       {"_geom_torsion_atom_site_label_1", "_geom_torsion_atom_site_label_2", "_geom_torsion_atom_site_label_3",
        "_geom_torsion_atom_site_label_4", "_geom_torsion"}},
      {"HTAB", "_geom_hbond_site_symmetry_A", "  No hydrogen bonds founded in the CIF file !!", 3,
       {"_geom_hbond_atom_site_label_D", "_geom_hbond_atom_site_label_H", "_geom_hbond_atom_site_label_A",
        "_geom_hbond_distance_DH", "_geom_hbond_distance_HA", "_geom_hbond_distance_DA", "_geom_hbond_angle_DHA",
        "_geom_hbond_site_symmetry_A"}},
  };
  const Kind* k = nullptr;
  for (const Kind& c : kinds)
    if (c.kind == kind) k = &c;
  if (k == nullptr) return;
  brtl::units::InputFile in(resolve_file_name(CIF_file_name.trimmed()), std::ios::binary);
  std::string line;
  std::vector<std::string> names;  // the data names of the loop read so far
  bool found = false;
  while (!found && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string_view t = brtl::trim(line);
    if (t.substr(0, 5) == "loop_") names.clear();
    if (t.substr(0, 1) == "_") names.emplace_back(t.substr(0, t.find(' ')));
    found = line.find(k->header) != std::string::npos;
  }
  if (!found) {
    WRITE_INFO("");
    WRITE_INFO(k->missing);
    WRITE_INFO("");
    return;
  }
  // Data names of the loop after the header name come before its rows.
  std::string pending;
  bool have_pending = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string_view t = brtl::trim(line);
    if (t.substr(0, 1) != "_") {
      pending = line;
      have_pending = true;
      break;
    }
    names.emplace_back(t.substr(0, t.find(' ')));
  }
  // The columns are taken by their data names, whatever their order in the
  // loop; a loop without one of them is read in the listing's order.
  std::vector<std::size_t> column;
  for (std::string_view want : k->columns) {
    auto it = std::find(names.begin(), names.end(), want);
    if (it == names.end()) {
      column.clear();
      break;
    }
    column.push_back(static_cast<std::size_t>(it - names.begin()));
  }
  std::size_t tokens = k->columns.size();
  if (column.empty())
    for (std::size_t i = 0; i < k->columns.size(); ++i) column.push_back(i);
  else
    tokens = *std::max_element(column.begin(), column.end()) + 1;

  // The rows first: the label columns are as wide as the longest label
  // needs, so that no label is cut.
  struct Row {
    std::vector<std::string> values;  // empty: a short row, shown as it stands
    std::string text;
  };
  std::vector<Row> rows;
  std::size_t label_width = 5;
  while (have_pending || std::getline(in, line)) {
    if (have_pending) line = pending;
    have_pending = false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string_view t = brtl::trim(line);
    if (t.empty() || t[0] == '_' || t.substr(0, 5) == "loop_" || t.substr(0, 5) == "data_") break;
    if (t[0] == '#') continue;
    std::vector<brtl::FString<16>> v(tokens);
    std::vector<brtl::fmt::In> items(v.begin(), v.end());
    int got = 0;
    brtl::fmt::read_list(line, items, &got);
    if (got < static_cast<int>(tokens)) {
      rows.push_back({{}, std::string(t)});
      continue;
    }
    // Texts of 16 characters, blank-padded: an A field narrower than that
    // keeps their first characters, so that the prefixes of GET_FMT line
    // the decimal points up.
    Row r;
    for (std::size_t c : column) r.values.emplace_back(v[c].view());
    for (int i = 0; i < k->labels; ++i) label_width = std::max(label_width, v[column[static_cast<std::size_t>(i)]].trimmed().size() + 1);
    rows.push_back(std::move(r));
  }
  const std::string lw = std::to_string(label_width);
  for (const Row& r : rows) {
    if (r.values.empty()) {
      WRITE_INFO(r.text);
      continue;
    }
    std::string fmt;
    if (k->kind == "BONDS") fmt = "(2A" + lw + ",A12)";
    if (k->kind == "HTAB") fmt = "(3A" + lw + ",4A12,A6)";
    if (k->kind == "ANGLES" || k->kind == "TORSION") {
      std::string values;
      GET_FMT(1, std::span<const std::string>(&r.values[static_cast<std::size_t>(k->labels)], 1), values,
              k->kind == "ANGLES" ? 100 : -100);
      fmt = "(" + std::to_string(k->labels) + "A" + lw + "," + values + ")";
    }
    std::vector<brtl::fmt::Arg> args(r.values.begin(), r.values.end());
    for (const std::string& out : brtl::fmt::format(fmt, args)) WRITE_INFO(out);
  }
}

}  // namespace tessor
