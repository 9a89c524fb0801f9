// Every change of setting in every structure writer, on ten structures (an
// R group on hexagonal and on rhombohedral axes, a hexagonal group, two
// monoclinic ones of unique axis b and c, an orthorhombic one in a setting
// of its own, a tetragonal one of two origins and another, two cubic F ones
// of which one has two origins), run as a user runs the program.  Each file
// written is read back as the suite reads it (READ_CIF, READ_INS, READ_PCR,
// READ_CEL, the QBF run as a job, the scene file by the structure viewer's
// own reader, which places every atom by the group in the cell; the ACE
// file parsed here, its group built by the library from the number it
// holds), expanded to P 1 and compared as a set with cctbx's crystal in the
// new cell (setting_sweep_oracle.txt, tools/make_tessor_matrix_group_fixture.py):
// positions, occupancies and the displacements turned with the cell, as far
// as the file's layout holds them (the writers' table says what each holds).
// A file not written is refused with a reason: the change's own where the
// new cell holds another crystal, else one its layout or the change gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_set.h"
#include "brtl_test_run.h"
#ifdef TESSOR_TEST_SCENE_READER
#include "jqx_model.h"
#include "jqx_scene.h"
#endif
#include "tessor_test_p1.h"
#include "tessor_test_util.h"

namespace fs = std::filesystem;

namespace {

using tessor_test::Displacement;
using tessor_test::P1Site;

struct Oracle {
  std::vector<std::pair<std::string, std::string>> structures;  // name, "file|path" or "job|keywords"
  std::map<std::string, std::string> source;
  std::vector<std::pair<std::string, std::string>> changes;  // name, keywords
  std::map<std::string, std::string> origin;                 // structure: keywords of its change of origin
  std::map<std::string, std::string> another;                // "structure change": why
  std::map<std::string, std::vector<P1Site>> sites;          // "structure change"
  std::map<std::string, std::pair<int, std::string>> formula;  // structure: Z, CHEM words
  std::map<std::string, std::vector<double>> distances;        // structure: every distinct one, 0.5 to 3 A
  std::map<std::string, std::pair<double, double>> density;    // "structure change": Z, g/cm3
  std::map<std::string, std::vector<std::pair<double, int>>> reflections;  // "structure change": d, multiplicity
  // "structure change": |det M| of the matrices typed, and each reflection
  // h' of the new cell with h = M^-1 h' of the old one ("-" where fractional)
  std::map<std::string, std::pair<double, std::vector<std::pair<std::string, std::string>>>> fc;
  // "structure change": cctbx's |F(h)| of each h above in the old cell (0
  // where h is fractional or absent)
  std::map<std::string, std::vector<double>> fc_old;
  std::map<std::string, int> order;  // "structure change": the group's order in the new cell
  // structure: cctbx's d, multiplicity and powder |F| of each reflection of
  // the GEN_HKL range in the structure's own cell (atoms at their Ueq)
  struct PowderFc {
    double d = 0;
    int m = 0;
    double f = 0;
  };
  std::map<std::string, std::vector<PowderFc>> powder_fc;
  // structure: DIST's two labels and distance, ANG's third label and angle
  // at the first ("" and nan for fewer atoms)
  struct Geometry {
    std::string a, b, c;
    double d = 0, angle = std::nan("");
  };
  std::map<std::string, Geometry> geometry;
};

const Oracle& oracle() {
  static const Oracle o = [] {
    Oracle r;
    std::istringstream in(tessor_test::read_file(tessor_test::test_data + "setting_sweep_oracle.txt"));
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> f;
      std::istringstream fields(line);
      for (std::string x; std::getline(fields, x, '|');) f.emplace_back(brtl::trim(x));
      if (f.size() < 3) continue;
      if (f[0] == "structure" && f.size() == 4) {
        r.structures.emplace_back(f[1], f[2]);
        r.source[f[1]] = f[3];
      } else if (f[0] == "change") {
        r.changes.emplace_back(f[1], f[2]);
      } else if (f[0] == "origin") {
        r.origin[f[1]] = f[2];
      } else if (f[0] == "another" && f.size() == 4) {
        r.another[f[1] + " " + f[2]] = f[3];
      } else if (f[0] == "formula" && f.size() == 4) {
        r.formula[f[1]] = {std::stoi(f[2]), f[3]};
      } else if (f[0] == "distances") {
        std::istringstream w(f[2]);
        for (double d; w >> d;) r.distances[f[1]].push_back(d);
      } else if (f[0] == "density" && f.size() == 4) {
        std::istringstream w(f[3]);
        double z = 0, rho = 0;
        w >> z >> rho;
        r.density[f[1] + " " + f[2]] = {z, rho};
      } else if (f[0] == "refl" && f.size() == 4) {
        std::istringstream w(f[3]);
        auto& v = r.reflections[f[1] + " " + f[2]];
        double d = 0;
        for (int m = 0; w >> d >> m;) v.emplace_back(d, m);
      } else if (f[0] == "powder_fc") {
        std::istringstream w(f[2]);
        for (Oracle::PowderFc p; w >> p.d >> p.m >> p.f;) r.powder_fc[f[1]].push_back(p);
      } else if (f[0] == "order" && f.size() == 4) {
        r.order[f[1] + " " + f[2]] = std::stoi(f[3]);
      } else if (f[0] == "geometry") {
        std::istringstream w(f[2]);
        Oracle::Geometry g;
        w >> g.a >> g.b >> g.d;
        if (w >> g.c) w >> g.angle;
        r.geometry[f[1]] = g;
      } else if (f[0] == "fc" && f.size() == 4) {
        std::vector<std::string> parts;
        std::istringstream w(f[3]);
        for (std::string x; std::getline(w, x, ';');) parts.push_back(x);
        const std::size_t slash = parts[0].find('/');
        const double det = slash == std::string::npos ? std::stod(parts[0])
                                                      : std::stod(parts[0].substr(0, slash)) / std::stod(parts[0].substr(slash + 1));
        auto& e = r.fc[f[1] + " " + f[2]];
        e.first = det;
        for (std::size_t k = 1; k < parts.size(); ++k) {
          std::istringstream v(parts[k]);
          std::string a, b, c, d, g, h, fo;
          v >> a >> b >> c >> d >> g >> h >> fo;
          e.second.emplace_back(a + " " + b + " " + c, d == "-" ? "" : d + " " + g + " " + h);
          r.fc_old[f[1] + " " + f[2]].push_back(fo == "-" ? 0.0 : std::stod(fo));
        }
      } else if (f[0] == "site" && f.size() == 4) {
        // element x y z occupancy U [U11 U22 U33 U12 U13 U23]
        std::istringstream w(f[3]);
        P1Site s;
        w >> s.element >> s.x[0] >> s.x[1] >> s.x[2] >> s.occ >> s.u;
        s.aniso = static_cast<bool>(w >> s.uij[0]);
        for (std::size_t i = 1; s.aniso && i < 6; ++i) w >> s.uij[i];
        r.sites[f[1] + " " + f[2]].push_back(s);
      }
    }
    return r;
  }();
  return o;
}

struct Writer {
  const char* kind;
  const char* file;    // asked for as FILE=w.<ext>; written in upper case
  const char* reader;  // the keyword that reads it back; "" for the roads of the test
  std::vector<std::string> layout;  // refusals the file's layout gives
  Displacement u;      // the displacements its layout holds
  bool occupancy;      // its layout holds the occupancies
  double zero_u = 0;   // the U it gives an atom without one (U 0)
};

// What each layout holds of the displacements, in its own convention, read
// back to the U of a CIF: the CIF and the SHELX file U iso or the U_ij (the
// SHELX file 0.03 for an atom without a U), the PCR file B or the beta_ij
// (with the decimals that hold each U_ij); the QBF and CEL files only a B (an
// anisotropic atom's Beq); the scene and ACE files no displacement (and the
// scene file no occupancy).
const std::vector<Writer> writers = {
    {"CIF", "W.CIF", "READ_CIF", {}, Displacement::all, true},
    {"INS", "W.INS", "READ_INS", {}, Displacement::all, true, 0.03},
    {"PCR", "W.PCR", "READ_PCR", {"The space group is known by its operators only"}, Displacement::all, true},
    {"QBF", "W.QBF", "", {"The space group is known by its operators only"}, Displacement::isotropic, true},
    {"CEL", "W.CEL", "READ_CEL",
     {"The space group is known by its operators but has no number", " is in a setting other than "},
     Displacement::isotropic, true},
    {"QOD", "W.QOD", "", {}, Displacement::none, false},
    {"ACE", "W.ACE", "",
     {"The space group is known by its operators but has no number", " is in a setting other than "},
     Displacement::none, true},
};

// The refusals any writer gives where a change cannot carry the group or
// the atoms into the new cell (a larger cell no setting of the tables holds).
const std::vector<std::string> change_refusals = {" was not turned with the cell", "The atoms were not turned with the cell",
                                                  " has no integral operators on the new axes "};

// The refusals of a change whose cell holds another crystal.
const std::map<std::string, std::string> another_refusal = {
    {"lattice", "The new axes are no lattice vectors of "},
    {"origin", "The atoms were moved to another origin, where the space group "}};

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The reason said for the refusal of a writer's file: the text before
// ", and a\n    <KIND> file holds a".
std::string refusal_of(const std::string& screen, const std::string& kind) {
  const std::string tail = ", and a\n    " + kind + " file holds a ";
  const std::size_t at = screen.find(tail);
  if (at == std::string::npos) return "";
  const std::size_t start = screen.rfind('\n', at);
  const std::string piece = screen.substr(start + 1, at - start - 1);
  return std::string(brtl::trim(piece));
}

// The operators of a group built by the library from a symbol or number.
std::vector<std::string> group_operators(const std::string& symbol) {
  namespace cs = BRTL_Crystallographic_Symmetry;
  auto g = std::make_unique<cs::SPACE_GROUP_TYPE>();
  if (!cs::Set_SpaceGroup_Aside(symbol, *g).empty()) return {};
  std::vector<std::string> ops;
  for (int i = 0; i < g->Multiplicity && i < static_cast<int>(g->SymopSymb.size()); ++i)
    ops.emplace_back(brtl::trim(g->SymopSymb[static_cast<std::size_t>(i)].view()));
  return ops;
}

#ifdef TESSOR_TEST_SCENE_READER
// The scene file as the structure viewer reads it: every atom of its model
// at each of the positions the viewer places it in the cell (the group of
// the file's SPACEG or SYMM lines); "" or why it was not read.
std::string scene_p1(const std::string& file, std::vector<P1Site>& got) {
  if (jqx::Read_Scene_File(file) != jqx::Scene_Read::read) return "the viewer did not read " + file;
  got.clear();
  for (const jqx::Atom_Node& a : jqx::model().atoms)
    for (const auto& x : a.positions) {
      P1Site s;
      s.element = tessor_test::element_of(std::string(a.element.view()));
      for (std::size_t i = 0; i < 3; ++i) s.x[i] = tessor_test::mod1(x[i]);
      got.push_back(s);
    }
  return "";
}
#endif

// The ACE file: its group by number (the tables' setting) and its atom
// lines (element, charge, x y z, radius, occupancy).
std::vector<P1Site> ace_p1(const std::string& text) {
  std::vector<std::string> ops;
  std::vector<P1Site> atoms;
  bool in_atoms = false;
  for (std::string l : tessor_test::lines_of(text)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (l.rfind("Space Group Number=", 0) == 0) ops = group_operators(l.substr(19));
    if (l.rfind("Atom\t", 0) == 0) {
      in_atoms = true;
      continue;
    }
    if (!in_atoms) continue;
    std::istringstream w(l);
    std::string element, charge;
    double radius = 0;
    P1Site s;
    if (w >> element >> charge >> s.x[0] >> s.x[1] >> s.x[2] >> radius >> s.occ) {
      s.element = tessor_test::element_of(element);
      atoms.push_back(s);
    }
  }
  return tessor_test::expand_to_p1(atoms, ops);
}

// The crystal a written file reads back to, or why none: the calculator's
// CIF of the file read, the viewer's model of the scene file or the test's
// reading of the ACE file.
bool read_back(const Writer& w, std::vector<P1Site>& got, std::string& why) {
  const std::string cif = std::string("B_") + w.kind + ".CIF";
  fs::remove(cif);
  tessor_test::RunOutput r;
  if (std::string(w.kind) == "QOD") {
#ifdef TESSOR_TEST_SCENE_READER
    why = scene_p1(w.file, got);
    return why.empty();
#else
    why = "no structure viewer in this build";
    return false;
#endif
  }
  if (std::string(w.kind) == "ACE") {
    got = ace_p1(tessor_test::read_file(w.file));
    return true;
  }
  if (std::string(w.kind) == "QBF") {
    const std::string job = "JOB_QBF.QBF";
    tessor_test::write_file(job, tessor_test::read_file(w.file) + "\nCREATE_CIF FILE=" + cif + "\n");
    r = tessor_test::run_tessor({job});
  } else {
    r = tessor_test::run_tessor({";" + std::string(w.reader) + " " + w.file + ";CREATE_CIF FILE=" + cif + ";"});
  }
  if (r.status != 0 || !fs::exists(cif)) {
    why = "read back, no CIF (status " + std::to_string(r.status) + "):\n" + r.screen.substr(r.screen.size() > 3000 ? r.screen.size() - 3000 : 0);
    return false;
  }
  got = tessor_test::cif_p1(tessor_test::read_file(cif));
  return true;
}

struct CorrectRuns : tessor_test::OwnFolder {
  CorrectRuns() : OwnFolder("setting_sweep_") {}
};

}  // namespace

TEST_F(CorrectRuns, TessorEveryChangeOfSettingInEveryWriterHoldsTheCrystalOrIsRefused) {
  const Oracle& o = oracle();
  ASSERT_GE(o.structures.size(), 10u);
  ASSERT_GE(o.changes.size(), 20u);
  // A wrong turn of the U_ij shows: thpp (P 1 21/n 1) holds anisotropic
  // atoms on general positions, whose U_ij every change of axes turns.
  const std::vector<P1Site>& thpp = o.sites.at("thpp det_1");
  ASSERT_TRUE(std::any_of(thpp.begin(), thpp.end(), [](const P1Site& s) {
    return s.aniso && std::fabs(s.uij[3]) + std::fabs(s.uij[4]) + std::fabs(s.uij[5]) > 1.0e-3;
  }));
  std::map<std::string, int> tally;  // outcome: count
  // (the pairs named outside the lambda: a lambda takes no structured binding in clang 14)
  for (const auto& structure_kind : o.structures)
    for (const auto& change_keywords : o.changes) [&] {
      const std::string& structure = structure_kind.first;
      const std::string& kind = structure_kind.second;
      const std::string& change = change_keywords.first;
      const std::string& keywords = change_keywords.second;
      const std::string key = structure + " " + change;
      std::string typed = keywords;
      if (typed == "{origin}") {
        if (!o.origin.count(structure)) return;
        typed = o.origin.at(structure);
      }
      SCOPED_TRACE(key + ": " + typed);
      const bool another = o.another.count(key) > 0;
      ASSERT_TRUE(another || o.sites.count(key)) << key;
      const fs::path folder = structure + "_" + change;
      fs::create_directory(folder);
      const tessor_test_ops::InFolder in(folder);
      std::string read = o.source.at(structure);
      if (kind == "file") {
        // The oracle's paths are from the source root.
        fs::copy_file(tessor_test::test_data + "../../../../" + read, "s.cif");
        read = "READ_CIF s.cif";
      }
      std::string make;
      for (const Writer& w : writers) make += "CREATE_" + std::string(w.kind) + " FILE=" + upper(w.file) + ";";
      const auto r = tessor_test::run_tessor({";" + read + ";" + typed + ";" + make});
      EXPECT_EQ(r.status, 0) << r.screen;
      for (const Writer& w : writers) {
        SCOPED_TRACE(w.kind);
        const std::string why = refusal_of(r.screen, w.kind);
        const bool written = fs::exists(w.file);
        if (another) {
          EXPECT_FALSE(written) << "another crystal written";
          EXPECT_EQ(why.rfind(another_refusal.at(o.another.at(key)), 0), 0u) << why << "\n" << r.screen;
          ++tally["refused: another crystal"];
          continue;
        }
        if (!written) {
          bool allowed = false;
          for (const std::string& s : change_refusals) allowed = allowed || why.find(s) != std::string::npos;
          for (const std::string& s : w.layout) allowed = allowed || why.find(s) != std::string::npos;
          EXPECT_TRUE(allowed) << "not written: '" << why << "'\n" << r.screen;
          const bool by_change = std::any_of(change_refusals.begin(), change_refusals.end(),
                                             [&](const std::string& c) { return why.find(c) != std::string::npos; });
          ++tally[std::string("refused: ") + (by_change ? "the change" : "the layout")];
          continue;
        }
        EXPECT_EQ(why, "") << "written and refused";
        std::vector<P1Site> got;
        std::string failed;
#ifndef TESSOR_TEST_SCENE_READER
        if (std::string(w.kind) == "QOD") {
          ++tally["written, not read back (no structure viewer in this build)"];
          continue;
        }
#endif
        if (!read_back(w, got, failed)) {
          ADD_FAILURE() << failed;
          continue;
        }
        std::vector<P1Site> want = o.sites.at(key);
        if (!w.occupancy)
          for (std::vector<P1Site>* v : {&got, &want})
            for (P1Site& a : *v) a.occ = 1.0;
        for (P1Site& a : want)
          if (!a.aniso && a.u == 0.0) a.u = w.zero_u;
        EXPECT_EQ(tessor_test::p1_difference(got, want, 2.0e-3, w.u), "") << "read back from " << w.file;
        ++tally["written and read back the same"];
      }
    }();
  for (const auto& [outcome, n] : tally) std::cout << "  " << outcome << ": " << n << "\n";
}

namespace {

// The structure of a row, read as a user reads it, and the keywords of its
// change ("" for a row the structure has none of); the structure file is
// copied into the folder.
std::string row_start(const std::string& structure, const std::string& kind, const std::string& keywords,
                      std::string& typed) {
  const Oracle& o = oracle();
  typed = keywords;
  if (typed == "{origin}") {
    if (!o.origin.count(structure)) return "";
    typed = o.origin.at(structure);
  }
  std::string read = o.source.at(structure);
  if (kind == "file") {
    fs::copy_file(tessor_test::test_data + "../../../../" + read, "s.cif", fs::copy_options::overwrite_existing);
    read = "READ_CIF s.cif";
  }
  return read;
}

// The value after "= " on the last line holding `key`; nan when none.
double last_value(const std::string& screen, const std::string& key) {
  double v = std::nan("");
  for (const std::string& l : tessor_test::lines_of(screen)) {
    const std::size_t at = l.find(key);
    if (at == std::string::npos) continue;
    const std::size_t eq = l.find('=', at);
    if (eq != std::string::npos) v = std::strtod(l.c_str() + eq + 1, nullptr);
  }
  return v;
}

// Each site once (element, position modulo 1), occupancies left out: the
// listings give positions only.
std::vector<P1Site> distinct_sites(const std::vector<P1Site>& in) {
  std::vector<P1Site> out;
  for (P1Site s : in) {
    s.occ = 1.0;
    for (double& x : s.x) x = tessor_test::mod1(x);
    if (std::none_of(out.begin(), out.end(), [&](const P1Site& t) {
          return t.element == s.element && tessor_test::same_position(t.x, s.x, 2.0e-3);
        }))
      out.push_back(s);
  }
  return out;
}

// The listings of one run: SITE_INFO ALL's orbits and APPLY_OP's images as
// sites (the type of each label from APPLY_OP's lines), CONN's distances,
// GEN_HKL's reflections (spacing, multiplicity), WRITE_SYM_OP's operators
// that have no valid matrix.
struct Listings {
  std::vector<P1Site> orbits, images;
  std::vector<std::pair<double, double>> distances;  // value, the unit of its last digit
  std::vector<std::pair<double, int>> reflections;
  std::vector<double> reflection_fc;  // GEN_HKL's |Fc| of each
  int operators = 0, invalid_operators = 0;
  bool hkl_by_operators = false;  // GEN_HKL refused a group of no number
  int multiplicity = 0;            // SG_INFO's general multiplicity
  double dist = std::nan(""), angle = std::nan("");  // DIST's and ANG's values
  std::vector<double> fc;         // SF_HKL's |Fc|, one per SF_HKL (nan: none listed)
  bool fc_by_operators = false;   // SF_HKL refused a group of no number
};

Listings listings_of(const std::string& screen) {
  Listings out;
  std::map<std::string, std::string> type_of;  // label: type
  enum class In { none, orbit, apply, hkl, symop, sf } in = In::none;
  std::vector<std::string> sf_hkl;  // the indices SF_HKL was given
  std::vector<std::pair<std::string, std::array<double, 3>>> orbit;
  bool orbit_done = false;
  for (const std::string& l : tessor_test::lines_of(screen)) {
    if (l.find("... TESSOR instruction:") != std::string::npos) {
      orbit_done = orbit_done || (in == In::orbit && !orbit.empty());
      if (l.find("SF_HKL") != std::string::npos) {
        out.fc.push_back(std::nan(""));
        std::istringstream w(l.substr(l.find("SF_HKL") + 6));
        sf_hkl.clear();
        for (std::string x; w >> x;) sf_hkl.push_back(x);
      }
      in = l.find("SF_HKL") != std::string::npos         ? In::sf
           : l.find("SITE_INFO") != std::string::npos    ? In::orbit
           : l.find("APPLY_OP") != std::string::npos     ? In::apply
           : l.find("GEN_HKL") != std::string::npos      ? In::hkl
           : l.find("WRITE_SYM_OP") != std::string::npos ? In::symop
                                                         : In::none;
      continue;
    }
    std::istringstream w(l);
    std::vector<std::string> words;
    for (std::string x; w >> x;) words.push_back(x);
    if (l.find(")-(") != std::string::npos) {
      // "2.35156", or with its deviation "2.75(4)": a value of fewer digits.
      const std::size_t at = l.find("): ");
      if (at != std::string::npos) {
        char* end = nullptr;
        const double d = std::strtod(l.c_str() + at + 3, &end);
        const std::string text(l.c_str() + at + 3, static_cast<std::size_t>(end - (l.c_str() + at + 3)));
        const std::size_t point = text.find('.');
        const int decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
        out.distances.emplace_back(d, std::pow(10.0, -decimals));
      }
    }
    if (in == In::orbit && l.find("ATOM #:") != std::string::npos && orbit_done) {
      orbit.clear();  // a SITE_INFO after another: its own list
      orbit_done = false;
    }
    if (in == In::orbit && words.size() >= 5 && words[0].back() == ':' && words[0].find('_') != std::string::npos &&
        words[0] != "Operator") {
      std::array<double, 3> x{};
      bool ok = true;
      for (std::size_t i = 0; i < 3; ++i) {
        char* end = nullptr;
        x[i] = std::strtod(words[i + 1].c_str(), &end);
        ok = ok && *end == '\0';
      }
      if (ok) orbit.emplace_back(words[0].substr(0, words[0].rfind('_')), x);
    }
    if (in == In::apply && words.size() == 6 && words[0] == "ATOM:") {
      P1Site s;
      s.element = tessor_test::element_of(words[2]);
      for (std::size_t i = 0; i < 3; ++i) s.x[i] = std::strtod(words[i + 3].c_str(), nullptr);
      out.images.push_back(s);
      type_of[words[1].substr(0, words[1].rfind('_'))] = s.element;
    }
    if (in == In::hkl) {
      if (l.find("known by its operators") != std::string::npos) out.hkl_by_operators = true;
      std::vector<double> v;
      for (const std::string& x : words) {
        char* end = nullptr;
        const double d = std::strtod(x.c_str(), &end);
        if (*end != '\0' || x.empty()) break;
        v.push_back(d);
      }
      if (v.size() >= 8 && words.size() >= 8) {
        out.reflections.emplace_back(v[7], static_cast<int>(v[4]));
        out.reflection_fc.push_back(v.size() >= 9 ? v[8] : std::nan(""));
      }
    }
    if (in == In::sf) {
      if (l.find("known by its operators") != std::string::npos) out.fc_by_operators = true;
      if (l.find(") is absent in the current space group") != std::string::npos) out.fc.back() = 0.0;
      // "n   h k l   mult   2theta   sin/lambda   d   |Fc| ...", a row for
      // every reflection SF_HKL was given so far: the one of these indices.
      if (words.size() >= 9 && sf_hkl.size() == 3 && words[1] == sf_hkl[0] && words[2] == sf_hkl[1] &&
          words[3] == sf_hkl[2]) {
        char* end = nullptr;
        const double f = std::strtod(words[8].c_str(), &end);
        if (*end == '\0') out.fc.back() = f;
      }
    }
    if (l.find("=>    General multiplicity:") != std::string::npos)
      out.multiplicity = std::atoi(l.c_str() + l.find(':') + 1);
    if (l.find(". d(") != std::string::npos && l.find(") =") != std::string::npos)
      out.dist = std::strtod(l.c_str() + l.find(") =") + 3, nullptr);
    if (l.find(" deg.") != std::string::npos && l.find(" - ") != std::string::npos && l.find(" =") != std::string::npos)
      out.angle = std::strtod(l.c_str() + l.rfind(" =") + 2, nullptr);
    if (in == In::symop && l.find(". SYMM #") != std::string::npos) {
      ++out.operators;
      if (l.find("No valid symmetry operation") != std::string::npos) ++out.invalid_operators;
    }
  }
  for (const auto& [label, x] : orbit) {
    P1Site s;
    s.element = type_of.count(label) ? type_of.at(label) : "?" + label;
    s.x = x;
    out.orbits.push_back(s);
  }
  return out;
}

// The listed distances are the crystal's, each within `tol` or the unit of
// its last digit, and every distance of the crystal is listed.
std::string distance_difference(const std::vector<std::pair<double, double>>& got, const std::vector<double>& want,
                                double tol) {
  // The limits of CONN (0.5 and 3 A) are not compared: a distance at one
  // may fall on either side of it.
  auto inside = [](double d) { return d > 0.5 + 0.01 && d < 3.0 - 0.01; };
  auto near = [&](double w, const std::pair<double, double>& d) { return std::fabs(w - d.first) <= std::max(tol, d.second); };
  for (const auto& d : got)
    if (inside(d.first) && std::none_of(want.begin(), want.end(), [&](double w) { return near(w, d); }))
      return "distance " + std::to_string(d.first) + " listed, none in the crystal";
  for (double w : want)
    if (inside(w) && std::none_of(got.begin(), got.end(), [&](const auto& d) { return near(w, d); }))
      return "distance " + std::to_string(w) + " of the crystal not listed";
  return "";
}

std::string reflection_difference(std::vector<std::pair<double, int>> got, const std::vector<std::pair<double, int>>& want) {
  if (got.size() != want.size())
    return std::to_string(got.size()) + " reflections where the crystal has " + std::to_string(want.size());
  std::vector<bool> used(want.size(), false);
  for (const auto& [d, m] : got) {
    std::size_t k = 0;
    while (k < want.size() && (used[k] || want[k].second != m || std::fabs(want[k].first - d) > 2.0e-4)) ++k;
    if (k == want.size()) return "reflection of d " + std::to_string(d) + " and multiplicity " + std::to_string(m) + " is none of the crystal's";
    used[k] = true;
  }
  return "";
}

}  // namespace

// Every change of setting that holds the crystal, then the keywords that
// compute or list in the new cell: the Z the change gives and the density,
// which stays the crystal's (a formula given after the change); the orbits
// of SITE_INFO ALL and the images of APPLY_OP, each set the crystal's sites
// in the new cell; WRITE_SYM_OP's operators each a valid matrix; CONN's
// distances the crystal's; GEN_HKL's reflections cctbx's unique set of the
// group turned (a group known by its operators only is refused by it, with
// that reason).  A change whose writers are refused is then followed by the
// keywords that list or use the group held (WRITE_SG, SG_INFO, SG_EXTI,
// CONN, CONN ALL; WRITE_SYM_OP, whose every operator is valid), after which
// every writer is refused all the same, with the reason of the change.
TEST_F(CorrectRuns, TessorEveryChangeOfSettingListsTheCrystalOfTheNewCell) {
  const Oracle& o = oracle();
  // The changes whose cell is no larger than the old one (|determinant| 1
  // or below, a shift of the origin).
  const std::set<std::string> no_larger_cell = {"det_1", "det_minus_1", "det_half",     "det_third", "c_p",
                                                "i_p",   "f_p",         "hex_rhomb",    "two_in_a_row",
                                                "and_back", "translation", "origin"};
  ASSERT_GE(o.formula.size(), 10u);
  std::map<std::string, int> tally;
  std::string writers_made;
  for (const Writer& w : writers) writers_made += "CREATE_" + std::string(w.kind) + " FILE=" + upper(w.file) + ";";
  for (const auto& structure_kind : o.structures)
    for (const auto& change_keywords : o.changes) [&] {
      const std::string& structure = structure_kind.first;
      const std::string& change = change_keywords.first;
      const std::string key = structure + " " + change;
      const fs::path folder = "list_" + structure + "_" + change;
      fs::create_directory(folder);
      const tessor_test_ops::InFolder in(folder);
      std::string typed;
      const std::string read = row_start(structure, structure_kind.second, change_keywords.second, typed);
      if (read.empty()) return;
      SCOPED_TRACE(key + ": " + typed);
      const auto plain = tessor_test::run_tessor({";" + read + ";" + typed + ";CREATE_CIF FILE=P.CIF;"});
      if (!fs::exists("P.CIF")) {
        // A cell of axes that are lattice vectors holds the crystal: a
        // larger one always (its group built from the old operators and
        // the added lattice points, else filled in P 1), one no larger
        // unless the group's rotations are no integral matrices on it (a
        // cell of part of a centred lattice).
        EXPECT_TRUE(o.another.count(key) ||
                    (no_larger_cell.count(change) &&
                     refusal_of(plain.screen, "CIF").find(" has no integral operators on the new axes ") !=
                         std::string::npos))
            << "refused: " << refusal_of(plain.screen, "CIF");
        // A refusal: the listing keywords give no group, and no writer writes.
        const std::string why = refusal_of(plain.screen, "CIF");
        ASSERT_FALSE(why.empty()) << plain.screen;
        const auto r = tessor_test::run_tessor({";" + read + ";" + typed +
                                                ";WRITE_SG;SG_INFO;SG_EXTI;CONN;CONN ALL;WRITE_SYM_OP;SITE_INFO ALL;"
                                                "WAVE 1.5406;GEN_HKL 2THETA_MIN=10 2THETA_MAX=60 OUT;SF_HKL 1 1 1;" +
                                                writers_made});
        EXPECT_EQ(r.status, 0) << r.screen;
        // Nothing is listed from the group of the old cell in the new one:
        // each keyword that uses it is refused with the change's reason.
        for (const char* k : {"WRITE_SG", "SG_INFO", "SG_EXTI", "CONN", "SITE_INFO", "GEN_HKL", "SF_HKL"}) {
          const std::string refused = "  " + std::string(k) + " works on the crystal in its cell : " + k +
                                      " can not be performed !";
          const std::size_t at = r.screen.find(refused);
          ASSERT_NE(at, std::string::npos) << k << "\n" << r.screen;
          EXPECT_NE(r.screen.rfind(why, at), std::string::npos) << k;
        }
        EXPECT_EQ(listings_of(r.screen).orbits.size(), 0u) << "SITE_INFO ALL";
        // The operator list held is valid operator by operator, each text
        // with its own matrix (none, where it is not held in the new cell).
        EXPECT_EQ(listings_of(r.screen).invalid_operators, 0) << "WRITE_SYM_OP";
        for (const Writer& w : writers) {
          SCOPED_TRACE(w.kind);
          EXPECT_FALSE(fs::exists(w.file)) << "written after the listing keywords";
          const std::string after = refusal_of(r.screen, w.kind);
          if (std::none_of(w.layout.begin(), w.layout.end(),
                           [&](const std::string& s) { return after.find(s) != std::string::npos; })) {
            EXPECT_EQ(after, why) << r.screen.substr(r.screen.size() > 4000 ? r.screen.size() - 4000 : 0);
          }
        }
        ++tally["refused, and refused after the listing keywords"];
        return;
      }
      ASSERT_TRUE(o.sites.count(key) && o.density.count(key)) << key;
      const auto& [z0, chem] = o.formula.at(structure);
      const auto r = tessor_test::run_tessor({";" + read + ";ZUNIT " + std::to_string(z0) + ";" + typed + ";CHEM " +
                                              chem + ";WRITE_Z;SITE_INFO ALL;APPLY_OP;WRITE_SYM_OP;CONN;WAVE 1.5406;"
                                              "GEN_HKL 2THETA_MIN=10 2THETA_MAX=60 OUT;"});
      EXPECT_EQ(r.status, 0) << r.screen;
      const auto& [z, rho] = o.density.at(key);
      EXPECT_NEAR(last_value(r.screen, "Z unit number of molecular unit)"), z, 1.0e-3 * z) << "Z";
      EXPECT_NEAR(last_value(r.screen, ">> Density (g/cm3)"), rho, 3.0e-3 * rho) << "density";
      const Listings got = listings_of(r.screen);
      const std::vector<P1Site> want = distinct_sites(o.sites.at(key));
      EXPECT_EQ(tessor_test::p1_difference(distinct_sites(got.orbits), want), "") << "SITE_INFO ALL";
      EXPECT_EQ(tessor_test::p1_difference(distinct_sites(got.images), want), "") << "APPLY_OP";
      EXPECT_GT(got.operators, 0) << "WRITE_SYM_OP";
      EXPECT_EQ(got.invalid_operators, 0) << "WRITE_SYM_OP";
      EXPECT_EQ(distance_difference(got.distances, o.distances.at(structure), 1.5e-3), "") << "CONN";
      ++tally["held: Z, density, SITE_INFO ALL, APPLY_OP, WRITE_SYM_OP, CONN"];
      // SG_INFO: the group of the new cell, of cctbx's order (P 1 for a
      // larger cell filled, which no group follows); DIST and ANG: the same
      // atoms (a filled cell's own copies, label_1) at the same distance
      // and angle.
      {
        const bool filled = r.screen.find(") is filled with every image of the atoms at the ") != std::string::npos;
        // (SUPERCELL's copies of the first of each orbit: label_1_1)
        const bool supercell = typed.find("SUPERCELL") != std::string::npos;
        const Oracle::Geometry& g = o.geometry.count(structure) ? o.geometry.at(structure) : Oracle::Geometry{};
        const std::string s = supercell ? "_1_1" : filled ? "_1" : "";
        std::string more = "SG_INFO;";
        if (!g.a.empty()) more += "DIST " + g.a + s + " " + g.b + s + ";";
        const auto r2 = tessor_test::run_tessor({";" + read + ";" + typed + ";" + more});
        const Listings l2 = listings_of(r2.screen);
        if (o.order.count(key) && !filled) {
          EXPECT_EQ(l2.multiplicity, o.order.at(key)) << "SG_INFO\n" << r2.screen;
          ++tally["SG_INFO: the order of the group of the new cell"];
        } else if (filled) {
          EXPECT_EQ(l2.multiplicity, 1) << "SG_INFO of a cell filled in P 1";
          ++tally["SG_INFO: P 1 of a larger cell filled"];
        }
        if (!g.a.empty()) {
          EXPECT_NEAR(l2.dist, g.d, 2.0e-3) << "DIST\n" << r2.screen;
          ++tally["DIST: the same atoms' distance"];
        }
        if (!g.c.empty()) {
          const auto r3 = tessor_test::run_tessor({";" + read + ";" + typed + ";ANG " + g.b + s + " " + g.a + s + " " + g.c + s + ";"});
          EXPECT_NEAR(listings_of(r3.screen).angle, g.angle, 0.02) << "ANG\n" << r3.screen;
          ++tally["ANG: the same atoms' angle"];
        }
      }
      // The structure factors: |Fc|(h') of the new cell is |det M| |Fc|(h)
      // of the old one for h = M^-1 h', and 0 where h is fractional (the
      // reflections of a larger cell between the old cell's).
      if (o.fc.count(key)) [&] {
        const auto& [det, hkl] = o.fc.at(key);
        std::string new_sf;
        for (const auto& [hn, ho] : hkl) new_sf += "SF_HKL " + hn + ";";
        const auto after = tessor_test::run_tessor({";" + read + ";" + typed + ";WAVE 1.5406;" + new_sf});
        const Listings now = listings_of(after.screen);
        if (now.fc_by_operators) {
          ++tally["SF_HKL refused: a group known by its operators"];
          return;
        }
        // cctbx's |F(h)| of the crystal in its own cell (atoms at their
        // Ueq, no anomalous terms, as the calculator's SF_HKL).
        const std::vector<double>& old_f = o.fc_old.at(key);
        ASSERT_EQ(now.fc.size(), hkl.size()) << after.screen;
        ASSERT_EQ(old_f.size(), hkl.size());
        for (std::size_t i = 0; i < hkl.size(); ++i) {
          SCOPED_TRACE("SF_HKL " + hkl[i].first + " (old " + hkl[i].second + ")");
          const double want = hkl[i].second.empty() ? 0.0 : det * old_f[i];
          EXPECT_NEAR(now.fc[i], want, 2.0e-3 * std::max(want, 1.0)) << "|Fc|";
        }
        ++tally["SF_HKL: |Fc| of the reflections turned"];
      }();
      if (!o.reflections.count(key)) return;
      if (got.hkl_by_operators) {
        ++tally["GEN_HKL refused: a group known by its operators"];
        return;
      }
      EXPECT_EQ(reflection_difference(got.reflections, o.reflections.at(key)), "") << "GEN_HKL";
      ++tally["GEN_HKL the crystal's reflections"];
      // Their |Fc|: cctbx's of the crystal in its own cell (a change of
      // basis keeps each reflection's d, multiplicity and |F|; the
      // calculator's GEN_HKL takes an anisotropic atom at its Ueq, a powder
      // line's |F| the mean of a Friedel pair's), each listed reflection one
      // of the crystal's of its d, multiplicity and |Fc|.
      ASSERT_TRUE(o.powder_fc.count(structure)) << structure;
      const std::vector<Oracle::PowderFc>& want_fc = o.powder_fc.at(structure);
      ASSERT_EQ(got.reflection_fc.size(), got.reflections.size());
      ASSERT_EQ(want_fc.size(), got.reflections.size());
      std::vector<bool> used(want_fc.size(), false);
      for (std::size_t i = 0; i < got.reflections.size(); ++i) {
        const auto [d, m] = got.reflections[i];
        const double f = got.reflection_fc[i];
        std::size_t k = 0;
        while (k < used.size() && (used[k] || want_fc[k].m != m || std::fabs(want_fc[k].d - d) > 2.0e-4 ||
                                   std::fabs(want_fc[k].f - f) > 2.0e-3 * std::max(f, 5.0)))
          ++k;
        EXPECT_LT(k, used.size()) << "GEN_HKL |Fc| " << f << " of d " << d << " and multiplicity " << m
                                  << " is none of cctbx's of the crystal";
        if (k < used.size()) used[k] = true;
      }
      ++tally["GEN_HKL |Fc| the crystal's"];
    }();
  for (const auto& [outcome, n] : tally) std::cout << "  " << outcome << ": " << n << "\n";
}
