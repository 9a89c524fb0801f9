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
const std::vector<std::string> change_refusals = {" was not turned with the cell", "The atoms were not turned with the cell"};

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
          ++tally[std::string("refused: ") + (why.find("turned with the cell") != std::string::npos ? "the change" : "the layout")];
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
