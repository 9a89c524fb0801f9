// Every road that takes a space-group symbol, given the same spellings (the
// compact and spaced forms, lower case, origin choices and axes, the
// current tables' e-glides, screw axes with an underscore or in brackets,
// "H" for an R group on hexagonal axes, Hall symbols with and without an
// origin shift in both its forms): each road's group is the library's
// (Set_SpaceGroup) and both are cctbx's (data/symbol_roads.txt, made by
// tools/make_symbol_road_fixtures.py); a spelling cctbx refuses (a letter
// no symbol takes, a word after a whole symbol, a setting no group has) is
// refused on every road, named.  A road hands the symbol whole to
// the library: one that cuts or splits it builds another group, or none.
// A rhombohedral symbol that names its axes (":H", ":R"), given a cell of
// the other axes, is refused in the library's words on every road that
// takes a symbol with a cell.
// The windowed programs' roads (Gavotte's control file, JqxStudio's scene)
// run the programs' own readers and writers in this test.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Crystallographic_Symmetry_optext.h"
#include "BRTL_Crystallographic_Symmetry_set.h"
#include "BRTL_IO_Formats_cif.h"
#include "BRTL_IO_Formats_lines.h"
#include "BRTL_IO_Formats_qbf.h"
#include "across_run.h"
#include "gavotte.h"
#include "jqx_scene.h"
#include "jqx_test_util.h"
#include "jqx_view.h"
#include "kit_test.h"

namespace {

namespace fs = std::filesystem;
namespace cs = BRTL_Crystallographic_Symmetry;
using across_test::Start;
using across_test::console;

// The windowed programs' code runs in this test: their kit offscreen.
[[maybe_unused]] const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

struct Row {
  std::string spelling, kind;
  int number = 0, multiplicity = 0;
  std::string cell;  // "a b c alpha beta gamma"
  std::vector<std::string> ops;
};

std::string trim(const std::string& s) {
  const std::size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::vector<Row> rows() {
  std::vector<Row> r;
  std::istringstream in(across_test::source("programs/across/tests/data/symbol_roads.txt"));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    for (std::size_t from = 0;;) {
      const std::size_t bar = line.find(" | ", from);
      f.push_back(trim(line.substr(from, bar == std::string::npos ? std::string::npos : bar - from)));
      if (bar == std::string::npos) break;
      from = bar + 3;
    }
    if (f.size() != 6) continue;
    Row row{f[0], f[1], std::stoi(f[2]), std::stoi(f[3]), f[4], {}};
    std::istringstream ops(row.kind == "none" || row.kind == "axes" ? std::string() : f[5]);
    for (std::string op; std::getline(ops, op, ';');) row.ops.push_back(op);
    r.push_back(row);
  }
  return r;
}

// An operator as a key: its rotation and its translation in 24ths, in [0, 24).
using Key = std::array<int, 12>;
bool key_of(const std::string& text, Key& k) {
  brtl::Mat3i r{};
  brtl::Vec3f t{};
  cs::read_xsym(text, 1, r, &t);
  if (cs::err_symm) {
    cs::init_err_symm();
    return false;
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) k[static_cast<std::size_t>(3 * i + j)] = r[i][j];
    const int v = static_cast<int>(std::lround(24.0 * t[static_cast<std::size_t>(i)]));
    k[static_cast<std::size_t>(9 + i)] = ((v % 24) + 24) % 24;
  }
  return true;
}
Key product(const Key& a, const Key& b) {  // a after b
  Key c{};
  for (int i = 0; i < 3; ++i) {
    int t = a[static_cast<std::size_t>(9 + i)];
    for (int j = 0; j < 3; ++j) {
      int s = 0;
      for (int l = 0; l < 3; ++l) s += a[static_cast<std::size_t>(3 * i + l)] * b[static_cast<std::size_t>(3 * l + j)];
      c[static_cast<std::size_t>(3 * i + j)] = s;
      t += a[static_cast<std::size_t>(3 * i + j)] * b[static_cast<std::size_t>(9 + j)];
    }
    c[static_cast<std::size_t>(9 + i)] = ((t % 24) + 24) % 24;
  }
  return c;
}

// What a road's listing (the library's group listing, as the programs
// write it) says of its group, checked against cctbx's operators: the
// general multiplicity, every operator listed, and, for the reduced list,
// the group the listed operators make with the lattice and the centre.
std::string fault_of_listing(const std::string& text, const Row& row) {
  std::set<Key> g;
  for (const std::string& op : row.ops) {
    Key k{};
    if (!key_of(op, k)) return "the fixture's operator '" + op + "' does not read";
    g.insert(k);
  }
  std::smatch m;
  static const std::regex mult(R"([Gg]eneral multiplicity\s*:\s*(\d+))");
  if (!std::regex_search(text, m, mult)) return "the listing gives no general multiplicity";
  if (std::stoi(m[1]) != row.multiplicity)
    return "general multiplicity " + m[1].str() + ", cctbx's " + std::to_string(row.multiplicity);
  static const std::regex symm(R"(SYMM\(\s*\d+\):\s*(\S+))");
  std::vector<Key> listed;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), symm); it != std::sregex_iterator(); ++it) {
    Key k{};
    if (!key_of((*it)[1], k)) return "the listed operator '" + (*it)[1].str() + "' does not read";
    if (!g.contains(k)) return "the listed operator '" + (*it)[1].str() + "' is none of cctbx's group";
    listed.push_back(k);
  }
  if (listed.empty()) return "the listing gives no operators";
  std::set<Key> made(listed.begin(), listed.end());
  if (text.find("List of all Symmetry Operators") == std::string::npos) {
    // The reduced list: the lattice and the centre complete it.
    static const std::regex lattice(R"(Bravais Lattice:\s*(\S))");
    if (!std::regex_search(text, m, lattice)) return "the listing gives no lattice";
    static const std::map<char, std::vector<std::string>> centrings{
        {'P', {}}, {'A', {"x,y+1/2,z+1/2"}}, {'B', {"x+1/2,y,z+1/2"}}, {'C', {"x+1/2,y+1/2,z"}},
        {'I', {"x+1/2,y+1/2,z+1/2"}}, {'R', {"x+2/3,y+1/3,z+1/3", "x+1/3,y+2/3,z+2/3"}},
        {'F', {"x,y+1/2,z+1/2", "x+1/2,y,z+1/2", "x+1/2,y+1/2,z"}}};
    const auto c = centrings.find(m[1].str()[0]);
    if (c == centrings.end()) return "the lattice " + m[1].str() + " is no conventional one";
    std::vector<Key> factors;
    if (text.find("Centric (-1 at origin)") != std::string::npos) {
      factors.push_back({});
      key_of("-x,-y,-z", factors.back());
    } else if (static const std::regex gen(R"(Gen\(-1\):\s*(\S+))"); std::regex_search(text, m, gen)) {
      factors.push_back({});
      if (!key_of(m[1], factors.back())) return "the centre '" + m[1].str() + "' does not read";
    }
    for (const Key& f : factors)
      for (const Key& k : listed) made.insert(product(f, k));
    const std::set<Key> before = made;
    for (const std::string& v : c->second) {
      Key t{};
      key_of(v, t);
      for (const Key& k : before) made.insert(product(t, k));
    }
    for (const Key& k : made)
      if (!g.contains(k)) return "the listing's lattice and centre make an operator outside cctbx's group";
  }
  if (made.size() != g.size())
    return "the listing makes " + std::to_string(made.size()) + " operators, cctbx's group " + std::to_string(g.size());
  return {};
}

// What a road shows of a spelling that names no group: no group, a
// refusal, and the symbol named (in the case the road writes it).
std::string fault_of_refusal(const std::string& text, const Row& row) {
  static const std::regex mult(R"([Gg]eneral multiplicity\s*:\s*(\d+))");
  if (std::smatch m; std::regex_search(text, m, mult)) return "a group of multiplicity " + m[1].str() + " is built";
  const auto upper = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string t = upper(text);
  if (t.find(upper(row.spelling)) == std::string::npos) return "the refusal does not name the symbol";
  static const std::array<const char*, 3> refusal_words{"INVALID", "ERROR", "REFUSED"};
  if (std::none_of(refusal_words.begin(), refusal_words.end(),
                   [&](const char* w) { return t.find(w) != std::string::npos; }))
    return "no refusal is said";
  return {};
}

// What a road that takes a symbol with a cell shows of a rhombohedral
// symbol that names the other axes than the cell's: no group, and the
// library readers' reason, the symbol named (in the case the road writes it).
std::string fault_of_axes_refusal(const std::string& text, const Row& row) {
  static const std::regex mult(R"([Gg]eneral multiplicity\s*:\s*(\d+))");
  if (std::smatch m; std::regex_search(text, m, mult)) return "a group of multiplicity " + m[1].str() + " is built";
  const std::string hexagonal = "hexagonal axes (a = b, alpha = beta = 90, gamma = 120)";
  const std::string rhombohedral = "rhombohedral axes (a = b = c, alpha = beta = gamma)";
  const bool names_h = std::toupper(static_cast<unsigned char>(row.spelling.back())) == 'H';
  const std::string why = "the space group " + row.spelling + " names " + (names_h ? hexagonal : rhombohedral) +
                          " but the cell is on " + (names_h ? rhombohedral : hexagonal) +
                          ": the symbol and the cell give two crystals";
  const auto upper = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  if (upper(text).find(upper(why)) == std::string::npos) return "the refusal is not \"" + why + "\"";
  return {};
}

// The library's group as a listing of all its operators.
std::string listing_of(const cs::SPACE_GROUP_TYPE& g, const std::string& why) {
  if (!why.empty()) return "refused: " + why;
  std::string t = " =>    General multiplicity: " + std::to_string(g.Multiplicity) +
                  "\n => List of all Symmetry Operators and Symmetry Symbols\n";
  for (int i = 0; i < g.Multiplicity && i < static_cast<int>(g.SymopSymb.size()); ++i)
    t += " => SYMM(" + std::to_string(i + 1) + "): " + trim(g.SymopSymb[static_cast<std::size_t>(i)].str()) + "\n";
  return t;
}

std::string error_state() {
  std::string why;
  if (cs::err_symm) why = trim(cs::err_symm_mess.str());
  if (BRTL_IO_Formats::err_form) why += " " + trim(BRTL_IO_Formats::err_form_mess.str());
  return why;
}

std::vector<std::string> text_lines(const std::string& text) { return across_test::lines_of(text); }

std::string cif_text(const Row& row) {
  std::istringstream c(row.cell);
  std::array<std::string, 6> v;
  for (auto& x : v) c >> x;
  const char* names[] = {"_cell_length_a", "_cell_length_b", "_cell_length_c",
                         "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
  std::string t = "data_road\n";
  for (int i = 0; i < 6; ++i) t += std::string(names[i]) + " " + v[static_cast<std::size_t>(i)] + "\n";
  t += (row.kind == "hall" ? "_symmetry_space_group_name_Hall '" : "_symmetry_space_group_name_H-M '") + row.spelling +
       "'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
       "_atom_site_fract_z\nO1 O 0.1123 0.2234 0.3345\n";
  return t;
}

std::string qbf_text(const Row& row, const std::string& more = {}) {
  return "TITL road\nCELL " + row.cell + "\nSPGR " + row.spelling + "\nATOM O1 O 0.1123 0.2234 0.3345 0.5\n" + more;
}

// Each road: the text it shows of its group for a row.
struct Road {
  const char* name;
  std::string (*run)(const Row&);
  bool takes_cell = false;  // the symbol is read with a cell (the rows of kind "axes")
};

std::string by_library(const Row& row) {
  cs::SPACE_GROUP_TYPE g;
  const std::string why = cs::Set_SpaceGroup_Aside(row.spelling, g);
  return listing_of(g, why);
}

// A structure reader of the library (its lines, cell, group, atoms) on a
// row's text.
template <class Reader>
std::string by_structure_reader(const std::string& text, Reader read) {
  const std::vector<std::string> lines = text_lines(text);
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
  cs::SPACE_GROUP_TYPE g;
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms;
  cs::init_err_symm();
  BRTL_IO_Formats::init_err_form();
  read(std::span<const std::string>(lines), static_cast<int>(lines.size()), cell, g, atoms);
  return listing_of(g, error_state());
}

std::string by_library_cif(const Row& row) {
  return by_structure_reader(cif_text(row), [](auto&&... a) { BRTL_IO_Formats::Read_CIF_Structure(a...); });
}

std::string by_library_qbf(const Row& row) {
  return by_structure_reader(qbf_text(row), [](auto&&... a) { BRTL_IO_Formats::Read_QBF_Structure(a...); });
}

// A program run in `folder`; the text of `shown` (the screen or a file it
// wrote).
std::string run_shown(const fs::path& folder, const Start& s, const std::string& shown) {
  const across_test::Outcome o = across_test::run_in(folder, s, [&](const std::string& name, const fs::path&) {
    return name == shown;
  });
  const auto t = o.texts.find(shown);
  return t == o.texts.end() ? "no " + shown + " (status " + std::to_string(o.status) + "): " + o.texts.at("<screen>")
                            : t->second;
}

// A program run in a fresh folder with its inputs.
std::string program(const Start& s, const std::map<std::string, std::string>& inputs, const std::string& shown) {
  const fs::path folder = across_test::fresh_run_folder();
  for (const auto& [name, text] : inputs) brtl_test::write_file((folder / name).string(), text);
  return run_shown(folder, s, shown);
}


std::string by_tessor_typed(const Row& row) {
  return program(console("bin/tessor", {}, "\nCELL " + row.cell + "\nSPGR " + row.spelling + "\nSG_INFO ALL\nEND\n"), {},
                 "<screen>");
}

std::string by_tessor_qbf(const Row& row) {
  return program(console("bin/tessor", {"job.qbf"}, ""), {{"job.qbf", qbf_text(row, "SG_INFO ALL\n")}}, "<screen>");
}

std::string by_tessor_read_cif(const Row& row) {
  return program(console("bin/tessor", {}, "\nREAD_CIF road.cif\nSG_INFO ALL\nEND\n"), {{"road.cif", cif_text(row)}},
                 "<screen>");
}

std::string by_tessor_read_pcr(const Row& row) {
  const std::string pcr =
      "COMM road\n! lambda1  Lambda2    Ratio\n 0.71073  0.71073  0.0\n!Nat Dis Ang\n   1   0   0\n"
      "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n"
      "O1     O      0.11230  0.22340  0.33450  0.50000  1.00000   0   0   0    0\n"
      "                 0.00     0.00     0.00     0.00      0.00\n" +
      row.spelling + "             <--Space group symbol\n!     a          b         c        alpha      beta       gamma\n  " +
      row.cell + "\n";
  return program(console("bin/tessor", {}, "\nREAD_PCR road.pcr\nSG_INFO ALL\nEND\n"), {{"road.pcr", pcr}}, "<screen>");
}

std::string by_tessor_red_cell(const Row& row) {
  return program(console("bin/tessor", {}, "\nCELL road.red\nSG_INFO ALL\nEND\n"),
                 {{"road.red", " road\nCELL " + row.cell + "\nWAVE 0.71073\nSPGR " + row.spelling + "\n"}}, "<screen>");
}

std::string by_trimmel(const Row& row) {
  std::string hkl;  // SHELX layout (3i4,2f8.2), ended by its line of zeros
  char line[64];
  for (int h = 0; h <= 3; ++h)
    for (int k = 0; k <= 3; ++k)
      for (int l = 0; l <= 3; ++l) {
        if (h + k + l == 0) continue;
        std::snprintf(line, sizeof line, "%4d%4d%4d%8.2f%8.2f\n", h, k, l, 100.0 + 10 * h + k + l, 1.0);
        hkl += line;
      }
  hkl += "   0   0   0    0.00    0.00\n";
  return program(console("bin/trimmel", {"road"}, "\n"),
                 {{"road.red", " SHELX layout\nINPFILroad.hkl\nOUTFILroad\nCELL " + row.cell +
                                   "\nWAVE 0.71073\nSPGR " + row.spelling + "\nHKL_T 0\n"},
                  {"road.hkl", hkl}},
                 "road.out");
}

std::string by_fennet(const Row& row) {
  return program(console("bin/fennet", {"road"}, ""),
                 {{"road.inp", "title road\ncell " + row.cell + "\nspgr " + row.spelling +
                                   "\nfour fobs\ngrid 12 12 12\nform h k l fo ph\nfile fou road.fou\nend\n"},
                  {"road.fou", "   1   0   0   10.0   0.0\n   0   1   1   20.0   0.0\n   1   1   1   30.0   0.0\n"}},
                 "road.fout");
}

std::string by_parvel(const Row& row) {
  return program(console("bin/parvel", {"road"}, "\n"),
                 {{"road.qbf", "PATTERN_1 1.0\nTITLE road\nRADIATION Neutrons\nPDF_RANGE 1 0.02 15\nDAMP 0.03\n"
                               "BROAD 0.02\nPHASE_1 1.0\nTITLE road\ncell " + row.cell + "\nspgr " + row.spelling +
                               "\natom O1 O 0.1123 0.2234 0.3345 1.0 0.02\n"}},
                 "road_pdf.out");
}

// Gavotte's road, in the program's own code: the control file read as
// Gavotte reads it, saved as its Save writes it, and run by Fennet, the
// program that reads it next (its listing); then the map of that run read
// by Gavotte (the group it holds the map in, which becomes the control
// data's) and the job saved once more and run by Fennet again.
enum class Gavotte_Step { saved, map, saved_after_map };

std::string boxes_shown() {
  std::string t;
  for (const std::string& b : kit::test::box_texts()) t += b + "\n";
  return t;
}

// Fennet's listing of a run on the control file `job` in `folder`.
std::string fennet_listing(const fs::path& folder, const std::string& job) {
  return run_shown(folder, console("bin/fennet", {job}, ""), job.substr(0, job.find('.')) + ".fout");
}

// The kit's boxes of the in-process roads: each closed with its default
// button, its text kept in the transcript.
void fresh_kit() {
  kit::test::reset();
  kit::test::set_failure_hook([](const std::string&) {});
}

std::string by_gavotte(const Row& row, Gavotte_Step step) {
  const fs::path folder = across_test::fresh_run_folder();
  brtl_test::write_file((folder / "road.inp").string(),
                        "titl road\ncell " + row.cell + "\nspgr " + row.spelling +
                            "\nfour fobs\ngrid 12 12 12\nform h k l fo ph\nfile fou road.fou\nfile bin\nend\n");
  brtl_test::write_file((folder / "road.fou").string(),
                        "   1   0   0   10.0   0.0\n   0   1   1   20.0   0.0\n   1   1   1   30.0   0.0\n");
  fresh_kit();
  gavotte::shell = gavotte::Shell_State{};
  gavotte::input = gavotte::Input_Data{};
  gavotte::map = gavotte::Map_Data{};
  if (!gavotte::Read_Control_File((folder / "road.inp").string())) return "refused: " + boxes_shown();
  if (!gavotte::Write_Control_File_To((folder / "saved.inp").string())) return "not saved: " + boxes_shown();
  const std::string saved = fennet_listing(folder, "saved.inp");
  if (step == Gavotte_Step::saved) return saved;
  if (!gavotte::Read_Binary_Map((folder / "saved.bin").string())) return "the map is refused: " + boxes_shown() + saved;
  if (step == Gavotte_Step::map) return listing_of(gavotte::map.spg, {});
  if (!gavotte::Write_Control_File_To((folder / "again.inp").string())) return "not saved again: " + boxes_shown();
  return fennet_listing(folder, "again.inp");
}

std::string by_gavotte_saved(const Row& row) { return by_gavotte(row, Gavotte_Step::saved); }
std::string by_gavotte_map(const Row& row) { return by_gavotte(row, Gavotte_Step::map); }
std::string by_gavotte_saved_after_map(const Row& row) { return by_gavotte(row, Gavotte_Step::saved_after_map); }

// JqxStudio's road, in the program's own code: a scene file with a SPACEG
// line read by its scene reader (the group it draws the scene in), and the
// scene as its Save writes it read again.
std::string jqx_group(const std::string& file) {
  fresh_kit();
  jqx::test::fresh();
  if (jqx::Read_Scene_File(file) != jqx::Scene_Read::read) return "refused: " + boxes_shown();
  if (const std::string b = boxes_shown(); !b.empty()) return "told: " + b;
  return listing_of(jqx::Group(), {});
}

std::string by_jqx_scene(const Row& row, bool saved) {
  const fs::path folder = across_test::fresh_run_folder();
  const std::string scene = (folder / "road.qod").string(), again = (folder / "saved.qod").string();
  brtl_test::write_file(scene, "CELL " + row.cell + "\nSPACEG " + row.spelling + "\nATOM O1 O 0.1123 0.2234 0.3345\n");
  const std::string read = jqx_group(scene);
  if (!saved || read.rfind("refused", 0) == 0) return read;
  if (!jqx::Write_Scene_File(again, {1, 0, 0, 0})) return "not saved: " + jqx::writer_status().write_message;
  const std::string back = jqx_group(again);
  return back.rfind(" =>", 0) == 0 ? back : back + "\nthe saved scene:\n" + brtl_test::read_file(again);
}

std::string by_jqx_read(const Row& row) { return by_jqx_scene(row, false); }
std::string by_jqx_saved(const Row& row) { return by_jqx_scene(row, true); }

const Road roads[] = {
    {"Set_SpaceGroup", by_library},
    {"the library's CIF reader", by_library_cif, true},
    {"the library's QBF reader", by_library_qbf, true},
    {"the calculator's SPGR", by_tessor_typed, true},
    {"the calculator's QBF line", by_tessor_qbf, true},
    {"the calculator's READ_CIF", by_tessor_read_cif, true},
    {"the calculator's READ_PCR", by_tessor_read_pcr, true},
    {"the calculator's CELL file.red", by_tessor_red_cell, true},
    {"Trimmel's SPGR", by_trimmel},
    {"Fennet's spgr", by_fennet},             {"Parvel's SPGR", by_parvel},
    {"Gavotte's spgr, saved and run by Fennet", by_gavotte_saved},
    {"the group of Gavotte's map", by_gavotte_map},
    {"Gavotte's save after the map, run by Fennet", by_gavotte_saved_after_map},
    {"JqxStudio's SPACEG", by_jqx_read, true},
    {"JqxStudio's scene saved and read again", by_jqx_saved, true},
};

void PrintTo(const Row& row, std::ostream* os) { *os << "'" << row.spelling << "'"; }

class SymbolRoads : public ::testing::TestWithParam<Row> {};

TEST_P(SymbolRoads, EveryRoadBuildsTheGroupOfCctbx) {
  const Row& row = GetParam();
  for (const Road& road : roads) {
    if (row.kind == "axes" && !road.takes_cell) continue;
    SCOPED_TRACE(road.name);
    const std::string shown = road.run(row);
    const std::string fault = row.kind == "none"   ? fault_of_refusal(shown, row)
                              : row.kind == "axes" ? fault_of_axes_refusal(shown, row)
                                                   : fault_of_listing(shown, row);
    EXPECT_TRUE(fault.empty()) << "'" << row.spelling << "' on " << road.name << ": " << fault << "\n"
                               << shown.substr(0, 3000);
  }
}

std::string row_name(const ::testing::TestParamInfo<Row>& info) {
  std::string n;
  for (const char c : info.param.spelling) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return std::to_string(info.index) + "_" + n;
}

INSTANTIATE_TEST_SUITE_P(Spellings, SymbolRoads, ::testing::ValuesIn(rows()), row_name);

}  // namespace
