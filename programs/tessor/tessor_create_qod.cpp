// The scene file of the suite's structure viewer: title, group, cell, atoms
// with a drawing radius by element, the bonds of a fixed table of element
// pairs and a polyhedron line; the viewer started on it on request.
#include <algorithm>
#include <cstdio>
#include <array>
#include <cctype>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "brtl_text_field.h"
#include "brtl_units.h"
#include "tessor_debug.h"
#include "tessor_io_console.h"
#include "tessor_output_file.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_structure.h"
#include "tessor_calculations.h"
#include "tessor_writers.h"

namespace tessor {

namespace {


std::string trimmed(std::string_view s) { return std::string(brtl::trim_right(s)); }

// The bond table: each group is its first element followed by pairs of the
// second element and the maximum distance, written as they stand.
constexpr const char* conn_groups[] = {
    "C C 1.7 B 1.7 BR 2. F 2. N 1.7 O 1.7 P 2. S 2. SE 2. H 1.4", "B B 2. F 2. N 2. O 2.", "N N 1.7 O 1.7 H 1.4",
    "AL C 2.6 O 2.6 P 2.6 S 2.6 SE 2.6", "AU C 2.6 CL 2.6 I 2.6 O 2.6 S 2.6 SE 2.6", "BA N 2.9 O 2.9",
    "CA N 2.9 O 2.9", "CE N 2.9 O 2.9", "CL O 2.0", "CO C 2.6 CL 2.6 F 2.6 N 2.6 O 2.6 P 2.6 SE 2.6",
    "CR C 2.6 CL 2.6 N 2.6 O 2.6 P 2.6 SE 2.6", "CU C 2.6 CL 2.6 F 2.6 N 2.6 O 2.6 P 2.6 SE 2.6", "CS N 2.9 O 2.9",
    "FE C 2.6 CL 2.6 N 2.6 O 2.6 P 2.6 SE 2.6", "HF CL 2.9 N 2.9 O 2.9 P 2.6 S 2.6 SE 2.6", "HG HG 3.0 SB 3.0 I 3.5",
    "I I 2.6 C 2.6 HG 3.4 SB 3.4", "IN C 2.6 CL 2.6 O 2.6 P 2.6 S 2.6 SE 2.6", "IR C 2.6 CL 2.6 O 2.6 P 2.6 S 2.6 SE 2.6",
    "K C 2.9 N 2.9 O 2.9", "LI N 2.5 O 2.5", "MG C 2.6 CL 2.6 O 2.6 P 2.6 S 2.6 SE 2.6",
    "MN C 2.6 CL 2.6 O 2.6 P 2.6 S 2.6 SE 2.6", "MO C 2.6 CL 2.6 F 2.6 N 2.6 O 2.6 P 2.6 SE 2.6",
    "NA C 2.6 CL 2.6 O 2.6 P 2.6 S 2.6 SE 2.6", "ND CL 2.9 N 2.9 O 2.9 P 2.6 S 2.6 SE 2.6",
    "NI C 2.6 CL 2.6 F 2.6 N 2.6 O 2.6 P 2.6 S 2.6 SE 2.6", "O H 1.4", "P F 2.0 O 2.0",
    "PD C 2.6 CL 2.6 N 2.6 P 2.6 S 2.6 SE 2.6", "PT C 2.6 CL 2.6 N 2.6 O 2.6 P 2.6 S 2.6 SE 2.6",
    "RE C 2.6 CL 2.6 N 2.6 O 2.6 P 2.6 S 2.6 SE 2.6", "RU C 2.6 CL 2.6 N 2.6 O 2.6 P 2.6 S 2.6 SE 2.6", "S F 2.0 O 2.0",
    "SB SB 3.0", "SE O 2.0", "SI SI 2.4 C 2. H 2. N 2.4 O 2.4", "SN C 2. CL 2. F 2. N 2. O 2. S 2. SE 2.",
    "SR N 2.9 O 2.9 CL 2.9", "TI N 2.6 O 2.6 CL 2.6", "U O 2.9", "V O 2.9", "Y CL 2.9 N 2.9 O 2.9 P 2.6 S 2.6 SE 2.6",
    "YB CL 2.9 N 2.9 O 2.9 P 2.6 S 2.6 SE 2.6", "ZN CL 2.6 N 2.6 O 2.6 P 2.6 S 2.6 SE 2.6",
    "ZR CL 2.9 N 2.9 O 2.9 P 2.6 S 2.6 SE 2.6"};

std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> w;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    std::size_t j = s.find(' ', i);
    if (j == std::string::npos) j = s.size();
    if (j > i) w.push_back(s.substr(i, j - i));
    i = j;
  }
  return w;
}

// A line on the screen only (not in the log), as the screen shows WRITE_INFO lines.
void write_console_only(const std::string& text) {
  std::FILE* f = screen_stream();
  std::fputs(("  " + text + "\n").c_str(), f ? f : stdout);
}

// The whole text into the file, a data file whose open, writes and close
// are checked (a failure also ends the run with status 1); false, with the
// message, when it cannot be created or written.  The parts in `free` (the
// title, the labels) are free text, not judged as numbers.
bool write_text_file(const std::string& name, const std::string& text,
                     std::span<const brtl::units::TextPart> free) {
  brtl::units::OutputFile f(name);
  const bool opened = static_cast<bool>(f);
  bool ok = opened;
  if (ok) {
    f.write_marked(text, free);
    ok = f.close();
  }
  if (!ok) tell_not_created(name, opened);
  return ok;
}

}  // namespace

std::vector<std::string> qod_conn_lines(const std::set<std::string>& present, const std::string& radius,
                                        const std::string& h_radius, bool no_h) {
  std::vector<std::string> out;
  for (const char* g : conn_groups) {
    const std::vector<std::string> w = words(g);
    const std::string& a = w[0];
    if (!present.count(a)) continue;
    for (std::size_t i = 1; i + 1 < w.size(); i += 2) {
      const std::string& b = w[i];
      if (!present.count(b) || (b == "H" && no_h)) continue;
      const std::size_t bw = a == "SN" ? 3 : 4;
      out.push_back("CONN " + brtl::pad(a, 4) + brtl::pad(b, bw) + "0.   " + brtl::pad(w[i + 1], 4) +
                    (b == "H" ? h_radius : radius));
    }
  }
  return out;
}

void CREATE_QOD_FILE(std::string_view input_name, std::string_view input_kind) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "create_qod_file");
  const QOD_OPTIONS& o = QOD_REQUEST;
  const std::array<std::string, 7> radius = {o.poly ? "RADIUS 0." : "RADIUS 1.", "RADIUS 0.5",
                                             o.poly ? "RADIUS 0." : "RADIUS 1.", "RADIUS 0.3",
                                             "RADIUS 0.8",                       "RADIUS 0.8",
                                             "RADIUS 0.8"};
  auto say = [](const std::string& t) {
    WRITE_INFO("");
    WRITE_INFO(t);
    WRITE_INFO("");
  };
  if (refused_for_group_of_old_cell("QOD")) return;
  if (!keyword_SPGR || ATOM_COUNT <= 0) requested_file_refused = true;
  if (!keyword_SPGR) return say(" Space group has be known. Please enter SPGR instruction !");
  if (ATOM_COUNT <= 0) return say(" No atoms. Please enter ATOM instruction !");
  if (refused_without_cell("QOD")) return;
  const std::string given(brtl::trim(o.file_name));
  std::string name;
  if (!given.empty())
    name = L_CASE_STRING(given).find(".qod") != std::string::npos ? given : given + ".QOD";
  else
    name = writer_file_name(input_name, input_kind, ".QOD", "", "tessor.QOD");
  QOD_FILE_NAME = name;
  std::vector<std::string> lines;  // with a mark for the lines shown on the console only
  std::vector<bool> console_only;
  auto add = [&](const std::string& l, bool console = false) {
    lines.push_back(trimmed(l));
    console_only.push_back(console);
  };
  // The title and the atoms' labels are free text: columns [from, to) of
  // the line just added.
  std::vector<brtl::units::TextPart> free;
  auto text_at = [&](std::size_t from, std::size_t to = std::string::npos) {
    free.push_back({static_cast<long long>(lines.size()), from, to});
  };
  add("!  File for Ondrel Studio (created by TESSOR)");
  add("TITLE   " + trimmed(JOB_TITLE.str()));
  text_at(8);
  // A group no symbol names goes as its whole list of operators, which the
  // viewer takes from consecutive SYMM lines.
  std::vector<std::string> group;
  if (group_known_by_operators_only()) {
    for (int i = 0; i < SPG.Multiplicity && i < static_cast<int>(SPG.SymopSymb.size()); ++i)
      group.push_back("SYMM  " + std::string(brtl::trim(SPG.SymopSymb[static_cast<std::size_t>(i)].view())));
  } else {
    group.push_back("SPACEG  " + written_group_symbol());
  }
  if (o.mole) add(group.size() == 1 ? "! next line is commented : only the asymetric unit cell is drawn"
                                    : "! next lines are commented : only the asymetric unit cell is drawn");
  for (const std::string& g : group) add(o.mole ? "!" + g : g);
  const auto& c = UNIT_CELL;
  // The viewer reads the numbers free-format: each in its field, a value
  // that does not fit (a 1000 A edge, a coordinate of 1000) written whole.
  add("CELL  " + free_fields({c.param[0], c.param[1], c.param[2]}, 9, 4) +
      free_fields_kept({c.angle[0], c.angle[1], c.angle[2]}, 9, 3) + "   DISPLAY MULTIPLE");
  if (!o.mole) {
    add("BOX  -0.15  1.15  -0.15 1.15  -0.15 1.15");
  } else {
    std::array<float, 3> lo{}, hi{};
    for (int j = 0; j < 3; ++j) lo[j] = hi[j] = ATOM_COORD[1][j];
    for (int i = 1; i <= ATOM_COUNT; ++i)
      for (int j = 0; j < 3; ++j) {
        lo[j] = std::min(lo[j], ATOM_COORD[static_cast<std::size_t>(i)][j]);
        hi[j] = std::max(hi[j], ATOM_COORD[static_cast<std::size_t>(i)][j]);
      }
    std::string box = "BOX  ";
    for (const float v : {0.99f * lo[0], 1.01f * hi[0], 0.99f * lo[1], 1.01f * hi[1], 0.99f * lo[2], 1.01f * hi[2]})
      box += brtl::fmt::free_field(v, 6, 2) + "  ";
    add(box);
  }
  std::set<std::string> present, labels;
  for (int i = 1; i <= ATOM_COUNT; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const std::string e = U_CASE_STRING(GET_SPECIE_FROM_TYPE(ATOM_SYMBOL[k].str()));
    present.insert(e);
    const std::string label = U_CASE_STRING(trimmed(ATOM_LABEL[k].str()));
    if (!label.empty() && label[0] == 'Q') continue;
    if (e == "H" && o.no_h) continue;
    const std::string& r = e == "H" ? radius[3] : e == "C" ? radius[4] : e == "N" ? radius[5] : e == "O" ? radius[6]
                                                                                                      : radius[2];
    const auto& x = ATOM_COORD[k];
    // The label whole (a supercell's copy, Al1_10_1, ran into its type).
    labels.insert(label);
    const std::string field = brtl::word_field(label, 6);
    add("ATOM " + field + brtl::pad(e, 4).substr(0, 4) + free_fields({x[0], x[1], x[2]}, 9, 5) + "  " + r, e == "H");
    text_at(5, 5 + field.size());
  }
  for (const std::string& l : qod_conn_lines(present, radius[0], radius[1], o.no_h)) add(l);
  if (!o.poly) {
    add("!POLY Ni1 COLOR 1 1 0 0.5 EDGES RADIUS 1. EDGECOL 1 1 0");
  } else {
    // The centre of the last connectivity calculation that found its atom,
    // as the ATOM lines name it; "???" where none did (or its atom is not
    // among the scene's).
    const std::string centre = U_CASE_STRING(CONN_CENTRE_LABEL);
    const bool named = !centre.empty() && labels.count(centre) > 0;
    add("POLY " + (named ? centre : std::string("???")) + " COLOR 1 1 0 0.5 EDGES RADIUS 2. EDGECOL 1 1 0");
    if (named) text_at(5, 5 + centre.size());
  }
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  if (!write_text_file(name, text, free)) return;
  if (o.out) WRITE_INFO(".........");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (console_only[i])
      write_console_only(lines[i]);
    else if (o.out)
      WRITE_INFO(lines[i]);
  }
  if (o.out) WRITE_INFO(".........");
  WRITE_INFO("");
  WRITE_INFO("   >> " + name + " (for Jqx_studio) file has been created.");
  WRITE_INFO("");
  if (o.run) {
    WRITE_INFO("             ... Jqx_studio will be launched ...");
    WRITE_INFO("");
    const std::filesystem::path out = brtl::sys::unique_temp_file("tessor_viewer");
    const brtl::sys::RunResult r = brtl::sys::run_program({"jqx_studio", name}, out);
    std::error_code ec;
    if (!out.empty()) std::filesystem::remove(out, ec);
    if (!r.started) {
      WRITE_INFO("");
      WRITE_INFO("   !! The structure viewer jqx_studio could not be started: " + r.error);
      WRITE_INFO("");
    }
  }
}

}  // namespace tessor
