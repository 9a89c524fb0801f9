// Atom labels through the calculator's PCR and SHELX files: labels of every
// length the job holds (1 to 16 characters, and those SITE_INFO ALL and
// SUPERCELL make) are written by CREATE_PCR and CREATE_INS and by the SHELX
// files of a transformed job, and each file is read back atom for atom: the
// PCR by READ_PCR and by the library's reader (the other programs' road),
// the SHELX file by READ_INS and by cctbx's reader
// (tools/cctbx_shelx_structure.py, where python3-cctbx is installed).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "BRTL_IO_Formats_pcr.h"
#include "brtl_stop.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "tessor_keyword_driver.h"
#include "tessor_state.h"
#include "tessor_structure.h"
#include "tessor_structure_keywords.h"
#include "tessor_system_keywords.h"
#include "tessor_test_util.h"
#include "tessor_writers.h"

using namespace tessor;
namespace fs = std::filesystem;
using tessor_test::read_file;
using tessor_test::type_keyword;
using tessor_test::write_file;

namespace {

// A keyword line as the prompt hands it over (the file readers take their
// file name from the line as typed).
void typed(const std::string& line) {
  typed_input_line = brtl::pad(line, 256);
  type_keyword(line);
  typed_input_line.clear();
}

struct AtomLabels : tessor_test::OwnFolder {
  tessor_test::ThrowOnStop stop;
  tessor_test::Screen screen;
  AtomLabels() : OwnFolder("atom_labels_") {}
  void reset() {
    TESSOR_INIT();
    ON_SCREEN = true;
    INS_REQUEST = {};
    PCR_REQUEST = {};
    keyword_source = KeywordSource::none;
  }
  void SetUp() override {
    OwnFolder::SetUp();
    reset();
  }
  void TearDown() override {
    reset();
    OwnFolder::TearDown();
  }
};

// An atom of the job as the files are to give it back.
struct Atom {
  std::string label, type;
  brtl::Vec3f x;
};

std::vector<Atom> job_atoms() {
  std::vector<Atom> a;
  for (int i = 1; i <= ATOM_COUNT; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    a.push_back({std::string(brtl::trim(ATOM_LABEL[k].view())), std::string(brtl::trim(ATOM_SYMBOL[k].view())),
                 ATOM_COORD[k]});
  }
  return a;
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// A structure of four sites in P 4 m m (the first one anisotropic) with
// these labels.
std::string four_sites(const std::array<std::string, 4>& l) {
  return "data_four\n_cell_length_a 3.9905\n_cell_length_b 3.9905\n_cell_length_c 4.0412\n"
         "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
         "_symmetry_space_group_name_H-M 'P 4 m m'\n"
         "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
         "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n_atom_site_adp_type\n_atom_site_occupancy\n" +
         l[0] + " Ba 0 0 0 0.0073 Uani 1\n" + l[1] + " Ti 0.5 0.5 0.476 0.005 Uiso 1\n" + l[2] +
         " O 0.5 0.5 0.043 0.005 Uiso 1\n" + l[3] + " O 0 0.5 0.533 0.007 Uiso 0.5\n" +
         "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n_atom_site_aniso_U_33\n"
         "_atom_site_aniso_U_23\n_atom_site_aniso_U_13\n_atom_site_aniso_U_12\n" +
         l[0] + " 0.0055 0.0055 0.0108 0 0 0\n";
}

// Labels of n characters: each site its own first letter ("A1234", "B1234",
// ...), or all four one beginning that a cut to four leaves alike
// ("Site1", ..., "Sitexxxxxxxxxxx4").
std::array<std::string, 4> own_letters(std::size_t n) {
  const std::string tail = std::string("123456789abcdefghij").substr(0, n - 1);
  return {"A" + tail, "B" + tail, "C" + tail, "D" + tail};
}
std::array<std::string, 4> one_beginning(std::size_t n) {
  std::array<std::string, 4> l;
  for (int s = 0; s < 4; ++s) l[static_cast<std::size_t>(s)] = "Site" + std::string(n - 5, 'x') + std::to_string(s + 1);
  return l;
}

struct Case {
  std::string what;
  std::string cif;
  std::vector<std::string> keywords;               // after READ_CIF
  std::vector<std::pair<int, std::string>> names;  // the SHELX names of some atoms (1-based)
};

std::vector<Case> label_cases() {
  std::vector<Case> cases;
  for (std::size_t n = 1; n <= 16; ++n) {
    const auto l = own_letters(n);
    // Four or fewer: as they are; longer: cut to four, no cut alike.
    const std::string cut = l[0].substr(0, std::min<std::size_t>(n, 4));
    cases.push_back({"own letters, " + std::to_string(n) + " characters", four_sites(l), {}, {{1, cut}, {4, "D" + cut.substr(1)}}});
  }
  for (std::size_t n = 5; n <= 16; ++n)
    cases.push_back({"one beginning, " + std::to_string(n) + " characters", four_sites(one_beginning(n)), {},
                     {{1, "Ba1"}, {2, "Ti1"}, {3, "O1"}, {4, "O2"}}});
  // The labels of the orbits and of the supercell (A12_1_1, D12_2_8).
  cases.push_back({"four sites, 2 1 1", four_sites(own_letters(3)), {"SITE_INFO ALL", "SUPERCELL 2 1 1"},
                   {{1, "Ba1"}, {2, "Ba2"}, {3, "Ti1"}, {10, "O6"}}});
  cases.push_back({"four sites, 2 2 2", four_sites(own_letters(3)), {"SITE_INFO ALL", "SUPERCELL 2 2 2"},
                   {{1, "Ba1"}, {8, "Ba8"}, {9, "Ti1"}, {40, "O24"}}});
  cases.push_back({"four sites of 14 characters, 2 2 2", four_sites(own_letters(14)), {"SITE_INFO ALL", "SUPERCELL 2 2 2"},
                   {{1, "Ba1"}, {40, "O24"}}});
  const std::string corundum = read_file(tessor_test::test_data + "setting_changes/corundum.cif");
  cases.push_back({"corundum, 2 1 1", corundum, {"SITE_INFO ALL", "SUPERCELL 2 1 1"},
                   {{1, "Al1"}, {24, "Al24"}, {25, "O1"}, {60, "O36"}}});
  cases.push_back({"corundum, 2 2 2", corundum, {"SITE_INFO ALL", "SUPERCELL 2 2 2"},
                   {{1, "Al1"}, {96, "Al96"}, {97, "O1"}, {240, "O144"}}});
  return cases;
}

// A SHELX file written, the job's atoms it holds and the names READ_INS
// read from it.
struct Written {
  std::string what, file;
  std::vector<Atom> atoms;
  std::vector<std::string> names;
};

// The files read by cctbx's SHELX reader (tools/cctbx_shelx_structure.py,
// once for them all), atom for atom: each site's label the name written
// (cctbx gives it in upper case), its type and coordinates the atom's.
// Nothing is compared where cctbx is not installed.
void expect_cctbx_reads(const std::vector<Written>& files) {
  std::vector<std::string> argv = {"/usr/bin/python3", std::string(BRTL_SOURCE_ROOT) + "/tools/cctbx_shelx_structure.py"};
  for (const Written& w : files) argv.push_back(w.file);
  const auto run = brtl::sys::run_program(argv, "cctbx.txt");
  ASSERT_TRUE(run.started);
  if (run.exit_status == 2) return;  // cctbx is not installed
  ASSERT_EQ(run.exit_status, 0) << read_file("cctbx.txt");
  std::vector<std::vector<std::string>> sites;
  std::vector<bool> refused;
  for (const std::string& l : tessor_test::lines_of(read_file("cctbx.txt"))) {
    if (l.rfind("file ", 0) == 0) {
      sites.emplace_back();
      refused.push_back(false);
    } else if (!sites.empty() && l == "refused") {
      refused.back() = true;
    } else if (!sites.empty() && l.rfind("site ", 0) == 0) {
      sites.back().push_back(l);
    }
  }
  ASSERT_EQ(sites.size(), files.size());
  for (std::size_t f = 0; f < files.size(); ++f) {
    const Written& w = files[f];
    SCOPED_TRACE("cctbx, " + w.what);
    EXPECT_FALSE(refused[f]);
    EXPECT_EQ(sites[f].size(), w.atoms.size());
    for (std::size_t i = 0; i < sites[f].size() && i < w.names.size() && i < w.atoms.size(); ++i) {
      const std::vector<std::string> v = words(sites[f][i]);
      EXPECT_EQ(v.size(), 7u) << sites[f][i];
      if (v.size() != 7u) continue;
      EXPECT_EQ(v[1], brtl::upper(w.names[i])) << sites[f][i];
      EXPECT_EQ(brtl::upper(v[2]), brtl::upper(w.atoms[i].type)) << sites[f][i];
      for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(std::stod(v[3 + c]), w.atoms[i].x[c], 2e-5) << sites[f][i];
    }
  }
}

// The SHELX file `file` read back by READ_INS, atom for atom against the
// job's atoms: the names of four characters at most, each its own (case
// aside), a label of four or fewer kept; every label written as another
// name said on the screen `said`.  Returns the names.
std::vector<std::string> expect_shelx_names(const std::string& file, const std::vector<Atom>& atoms,
                                            const std::string& said) {
  READ_INS_INPUT_FILE(file, "ALL");
  EXPECT_TRUE(FILE_READ_OK);
  EXPECT_EQ(ATOM_COUNT, static_cast<int>(atoms.size()));
  std::vector<std::string> names;
  std::set<std::string> seen;
  bool any_renamed = false;
  for (std::size_t i = 0; i < atoms.size() && static_cast<int>(i) < ATOM_COUNT; ++i) {
    const std::size_t k = i + 1;
    const std::string name(brtl::trim(ATOM_LABEL[k].view()));
    names.push_back(name);
    SCOPED_TRACE(atoms[i].label + " written " + name);
    EXPECT_GE(name.size(), 1u);
    EXPECT_LE(name.size(), 4u);
    EXPECT_TRUE(seen.insert(brtl::upper(name)).second);
    if (atoms[i].label.size() <= 4) EXPECT_EQ(name, atoms[i].label);
    if (name != atoms[i].label) {
      any_renamed = true;
      EXPECT_NE(said.find(atoms[i].label + " -> " + name), std::string::npos) << said;
    }
    EXPECT_EQ(brtl::upper(brtl::trim(ATOM_SYMBOL[k].view())), brtl::upper(atoms[i].type));
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(ATOM_COORD[k][c], atoms[i].x[c], 1e-5f);
  }
  EXPECT_EQ(said.find("labels renamed") != std::string::npos, any_renamed) << said;
  return names;
}

// CREATE_PCR writes every label whole, one that fills its 8 columns (or
// more) followed by a blank ("Al1_10_1Al" was read with the type "0.00",
// y as x); READ_PCR and the library's reader give each atom back.
// CREATE_INS writes each atom under a SHELX name of its own (the cut to
// six, Al1_10 twice, was refused by cctbx, and READ_INS read 24 atoms Al1_):
// a label of four or fewer as it is, a longer one cut to four where no
// other cut meets it and the cut is a name, else the element and a running
// number; the renamed labels are said.
TEST_F(AtomLabels, LabelsOfEveryLengthReadBackFromThePcrAndTheInsFile) {
  std::vector<Written> written;
  int number = 0;
  for (const Case& c : label_cases()) {
    SCOPED_TRACE(c.what);
    reset();
    const std::string stem = "S" + std::to_string(++number);
    const std::string pcr = stem + "_CIF.PCR", ins = stem + "_CIF.INS";
    write_file(stem + ".CIF", c.cif);
    typed("READ_CIF " + stem + ".CIF");
    for (const std::string& k : c.keywords) typed(k);
    const std::vector<Atom> atoms = job_atoms();
    ASSERT_FALSE(atoms.empty());
    typed("CREATE_PCR");
    const std::size_t from = screen.text().size();
    typed("CREATE_INS");
    const std::string said = screen.text().substr(from);
    ASSERT_TRUE(fs::exists(pcr));
    ASSERT_TRUE(fs::exists(ins));

    // The PCR file by the calculator's reader.
    reset();
    const std::size_t read_from = screen.text().size();
    typed("READ_PCR " + pcr);
    ASSERT_EQ(ATOM_COUNT, static_cast<int>(atoms.size())) << screen.text().substr(read_from);
    for (std::size_t i = 0; i < atoms.size(); ++i) {
      const std::size_t k = i + 1;
      SCOPED_TRACE("PCR atom " + atoms[i].label);
      EXPECT_EQ(ATOM_LABEL[k].tstr(), atoms[i].label);
      EXPECT_EQ(brtl::upper(brtl::trim(ATOM_SYMBOL[k].view())), brtl::upper(atoms[i].type));
      for (int d = 0; d < 3; ++d) EXPECT_NEAR(ATOM_COORD[k][d], atoms[i].x[d], 1e-5f);
    }
    // And by the library's, through which the other programs read it.
    const std::vector<std::string> text = tessor_test::lines_of(read_file(pcr));
    BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
    BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE group;
    BRTL_Atom_TypeDef::ATOM_LIST_TYPE list;
    BRTL_IO_Formats::err_form = false;
    BRTL_IO_Formats::Read_PCR_Structure(text, static_cast<int>(text.size()), cell, group, list);
    EXPECT_FALSE(BRTL_IO_Formats::err_form) << BRTL_IO_Formats::err_form_mess.tstr();
    ASSERT_EQ(list.Atom_Count, static_cast<int>(atoms.size()));
    for (std::size_t i = 0; i < atoms.size(); ++i) {
      const auto& a = list.Atoms[i];
      SCOPED_TRACE("library PCR atom " + atoms[i].label);
      EXPECT_EQ(a.Label.tstr(), atoms[i].label);
      EXPECT_EQ(brtl::upper(a.Chem_Symbol.tstr()), brtl::upper(atoms[i].type));
      for (int d = 0; d < 3; ++d) EXPECT_NEAR(a.Coords[d], atoms[i].x[d], 1e-5f);
    }

    // The SHELX file by READ_INS, and below by cctbx.
    reset();
    const std::vector<std::string> names = expect_shelx_names(ins, atoms, said);
    for (const auto& [at, want] : c.names) {
      ASSERT_LE(static_cast<std::size_t>(at), names.size());
      EXPECT_EQ(names[static_cast<std::size_t>(at - 1)], want) << at;
    }
    written.push_back({c.what, ins, atoms, names});
  }
  expect_cctbx_reads(written);
}

// The SHELX files of a transformed job name its atoms alike: the supercell
// of a job read from a SHELX file (labels Al1_10_1) written as
// TESSOR_transf.ins after a matrix typed at the prompt (the labels were cut
// to four, Al1_ for all 24 Al atoms of 2 1 1) and as MARRAM_new.ins in a
// keyword file (written whole, in 16 columns; there of 1 1 1, whose cell
// the SHELX file's operators still describe).
TEST_F(AtomLabels, TransformedShelxFilesNameEveryAtomOfASupercell) {
  fs::copy_file(tessor_test::test_data + "setting_changes/corundum.cif", "C.CIF");
  typed("READ_CIF C.CIF");
  typed("CREATE_INS");
  ASSERT_TRUE(fs::exists("C_CIF.INS"));
  struct Road {
    KeywordSource source;
    const char* supercell;
    std::size_t atom;  // an atom of label Al1_10_1
    const char* file;
    std::vector<std::pair<int, std::string>> names;
  } roads[] = {{KeywordSource::keyboard, "SUPERCELL 2 1 1", 19, "TESSOR_transf.ins", {{1, "Al1"}, {24, "Al24"}, {60, "O36"}}},
               {KeywordSource::file, "SUPERCELL 1 1 1", 10, "MARRAM_new.ins", {{1, "Al1"}, {12, "Al12"}, {30, "O18"}}}};
  std::vector<Written> written;
  for (const Road& r : roads) {
    SCOPED_TRACE(r.file);
    reset();
    READ_INS_INPUT_FILE("C_CIF.INS", "ALL");
    ASSERT_TRUE(FILE_READ_OK);
    READ_INS_SHELX_LINES();
    INS_FILE_KNOWN = true;
    INS_FILE_NAME = "C_CIF.INS";
    INPUT_INS = r.source == KeywordSource::file;
    typed("SITE_INFO ALL");
    typed(r.supercell);
    const std::vector<Atom> atoms = job_atoms();
    ASSERT_GE(atoms.size(), 30u);
    EXPECT_EQ(atoms[r.atom - 1].label, "Al1_10_1");
    keyword_source = r.source;
    const std::size_t from = screen.text().size();
    typed("MAT 1 0 0 0 1 0 0 0 1");
    keyword_source = KeywordSource::none;
    const std::string said = screen.text().substr(from);
    ASSERT_TRUE(fs::exists(r.file));
    reset();
    const std::vector<std::string> names = expect_shelx_names(r.file, atoms, said);
    for (const auto& [at, want] : r.names) {
      ASSERT_LE(static_cast<std::size_t>(at), names.size());
      EXPECT_EQ(names[static_cast<std::size_t>(at - 1)], want) << at;
    }
    written.push_back({r.file, r.file, atoms, names});
  }
  expect_cctbx_reads(written);
}

}  // namespace
