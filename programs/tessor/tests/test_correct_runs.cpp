// Clean runs of real data (label correct-runs): the README's first job, the
// real SHELX and CIF files of the tests read, R-int of a real reflection
// file, and each structure file written from each reader's structure and
// read back, each with status 0 and no refusal on the screen or in the
// files, the cells those of the independent readers (cctbx for the SHELX
// files, gemmi for the CIFs) and R-int cctbx's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "brtl_correct_run.h"
#include "tessor_test_cif_atoms.h"
#include "tessor_test_oracles.h"
#include "tessor_test_util.h"

namespace {

using brtl_test::expect_clean_run;
using brtl_test::number_after;
using tessor_test::read_file;
using tessor_test::run_tessor;
using tessor_test::write_file;
namespace fs = std::filesystem;

// The six words after the first `label` of a screen (" . CELL:" of a file
// read, " > CELL PARAMETERS:" of a typed cell), as written.
std::vector<std::string> cell_shown(const std::string& screen, const std::string& label = " . CELL:") {
  std::vector<std::string> v;
  const std::size_t at = screen.find(label);
  if (at == std::string::npos) return v;
  std::istringstream in(screen.substr(at + label.size()));
  for (std::string x; v.size() < 6 && in >> x;) v.push_back(x);
  return v;
}

// The lines of `text` that begin with one of `starts`, in order.
std::string lines_beginning(const std::string& text, const std::vector<std::string>& starts) {
  std::string out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    for (const std::string& s : starts)
      if (l.rfind(s, 0) == 0) {
        out += l + "\n";
        break;
      }
  return out;
}

TEST(CorrectRuns, TessorReadmeNaclJob) {
  unsetenv("VIREO");
  unsetenv("TESSOR");
  write_file("nacl.qbf",
             "TITL sodium chloride\nCELL 5.64 5.64 5.64 90 90 90\nSPGR F m -3 m\nWAVE 1.5406\nATOM Na1 Na 0 0 0\n"
             "ATOM Cl1 Cl 0.5 0.5 0.5\nCONN\nGEN_HKL 2THETA_MIN=10 2THETA_MAX=60 OUT\nCREATE_INS\n");
  const auto r = run_tessor({"nacl.qbf"});
  expect_clean_run(r, {"nacl.qbf"});
  EXPECT_EQ(cell_shown(r.screen, " > CELL PARAMETERS:"),
            (std::vector<std::string>{"5.64000", "5.64000", "5.64000", "90.00000", "90.00000", "90.00000"}));
  // Six Na-Cl distances of 2.82 A (half the edge) of each atom.
  int na_cl = 0;
  for (std::size_t at = 0; (at = r.screen.find("( NA1  )-( CL1  ): 2.82000", at)) != std::string::npos; ++at) ++na_cl;
  EXPECT_EQ(na_cl, 6) << r.screen;
  EXPECT_NE(read_file("tessor.log").find("( NA1  )-( CL1  ): 2.82000"), std::string::npos);
  // The SHELXL file, checked by hand: the typed 1.5406 is the Cu K-alpha1
  // line of the anode table, 1.54059 (the screen says it is locked to it);
  // F m -3 m with Na on 4a and Cl on 4b, 4 of each in the cell, each site
  // 4/192 of the general position (10 + 0.02083 with the free variable
  // fixed); U = B / (8 pi^2) of the default B 0.2 the screen lists,
  // 0.0025330 (15 SYMM lines not checked here: the group's operators are
  // the symmetry tests' business).
  EXPECT_EQ(lines_beginning(read_file("tessor.ins"), {"TITL", "CELL", "LATT", "SFAC", "UNIT", "FVAR", "NA1", "CL1",
                                                       "HKLF", "END"}),
            "TITL SODIUM CHLORIDE\n"
            "CELL  1.54059   5.6400   5.6400   5.6400   90.000   90.000   90.000\n"
            "LATT      4\n"
            "SFAC NA     CL\n"
            "UNIT    4.0    4.0\n"
            "FVAR 0.1\n"
            "NA1       1   0.00000   0.00000   0.00000  10.02083   0.00253\n"
            "CL1       2   0.50000   0.50000   0.50000  10.02083   0.00253\n"
            "HKLF  4\n"
            "END\n");
}

// The SHELX files of the tests, their cells as cctbx reads them
// (shelx_cctbx.txt), and the CIFs, their cells as gemmi reads them
// (cif_structures_gemmi.txt, report/imma_gemmi.txt).
TEST(CorrectRuns, TessorReadsTheRealShelxAndCifFiles) {
  unsetenv("VIREO");
  unsetenv("TESSOR");
  const std::string formats = tessor_test::library_test_data;
  const auto shelx = tessor_test::shelx_oracle(tessor_test::test_data + "shelx_cctbx.txt");
  std::map<std::string, std::vector<double>> gemmi;
  {
    std::istringstream in(read_file(formats + "cif_structures_gemmi.txt"));
    std::string block;
    for (std::string line; std::getline(in, line);) {
      std::istringstream w(line);
      std::string tag;
      w >> tag;
      if (tag == "block") w >> block;
      if (tag == "cell" && !gemmi.count(block)) {
        std::vector<double> c(6);
        for (double& x : c) w >> x;
        gemmi[block] = c;
      }
    }
  }
  struct Case {
    const char* keyword;
    std::string path;
    std::vector<double> cell;
  };
  std::vector<Case> cases;
  for (const char* f : {"thpp.ins", "sucrose_p1.res", "sigi.ins"})
    cases.push_back({"READ_INS", formats + f, {shelx.at(f).cell.begin(), shelx.at(f).cell.end()}});
  cases.push_back({"READ_INS", tessor_test::test_data + "ags4.res",
                   {shelx.at("ags4.res").cell.begin(), shelx.at("ags4.res").cell.end()}});
  for (const char* f : {"cod_NaCl.cif", "cod_TiO2_rutile.cif", "cod_caffeine.cif", "cod_paracetamol.cif",
                        "cod_ZnS_wurtzite.cif", "thpp.cif", "cu3182sup1.cif"})
    cases.push_back({"READ_CIF", formats + f, gemmi.at(f)});
  // BaIn2 (Imma), its cell as gemmi reads it (report/imma_gemmi.txt).
  {
    std::vector<double> cell;
    std::istringstream in(read_file(tessor_test::test_data + "report/imma_gemmi.txt"));
    for (std::string line; std::getline(in, line);) {
      std::istringstream w(line);
      std::string tag, item, value;
      if (w >> tag >> item >> value && tag == "item" && item.rfind("_cell_", 0) == 0 && item != "_cell_volume")
        cell.push_back(std::stod(value.substr(0, value.find('('))));
    }
    ASSERT_EQ(cell.size(), 6u);
    cases.push_back({"READ_CIF", tessor_test::test_data + "report/imma.cif", cell});
  }
  for (const auto& c : cases) {
    const std::string name = fs::path(c.path).filename().string();
    SCOPED_TRACE(name);
    brtl_test::RunFolder folder(name + ".d");
    fs::copy_file(c.path, name);
    const auto r = run_tessor({";" + std::string(c.keyword) + " " + name + ";"});
    expect_clean_run(r, {name});
    const auto got = cell_shown(r.screen);
    ASSERT_EQ(got.size(), 6u) << r.screen;
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(brtl_test::written_as(got[i], c.cell[i])) << i;
  }
}

// R-int of thpp.hkl (14,205 reflections) in P 1 21/n 1: cctbx's 5.4363 %
// (reflections/thpp_cctbx_rint.txt) and its 294 absences.
TEST(CorrectRuns, TessorRintOfThpp) {
  unsetenv("VIREO");
  unsetenv("TESSOR");
  fs::copy_file(tessor_test::test_data + "reflections/thpp.hkl", "thpp.hkl");
  const auto r = run_tessor({";CELL 6.9196 14.5749 9.7248 90 90.637 90;WAVE 0.71073;SPGR P 1 21/n 1;"
                             "FILE thpp.hkl;RINT;"});
  expect_clean_run(r, {"thpp.hkl"});
  std::istringstream oracle(read_file(tessor_test::test_data + "reflections/thpp_cctbx_rint.txt"));
  std::string line;
  std::getline(oracle, line);
  std::getline(oracle, line);  // P 1 21/n 1 | 294 | 5.4363 | 2975 | 2975
  ASSERT_EQ(line.rfind("P 1 21/n 1 |", 0), 0u) << line;
  std::istringstream row(line.substr(12));
  double absences = 0, rint = 0;
  char bar = 0;
  ASSERT_TRUE(static_cast<bool>(row >> absences >> bar >> rint));
  EXPECT_TRUE(brtl_test::written_as(brtl_test::word_after(r.screen, "    . R_int (%)     = "), rint)) << r.screen;
  EXPECT_EQ(brtl_test::word_after(r.screen, "    . Number of rejected (absences) reflections          : "),
            std::to_string(static_cast<int>(absences)));
}

// A structure written by a writer and read back by the calculator: a keyword
// run (the keywords of a keyword file after its lines, READ_x of the other
// files) in a folder of its own, the CIF it writes last read back.
struct Chain {
  // The files of a run that are not its input, of the extension (any case).
  static std::vector<std::string> written(const std::string& ext, const std::string& input) {
    std::vector<std::string> out;
    for (const std::string& f : brtl_test::files_of_run({input, "job.qbf"})) {
      std::string low = f;
      for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (low.size() > ext.size() && low.compare(low.size() - ext.size(), ext.size(), ext) == 0) out.push_back(f);
    }
    return out;
  }
  // Runs the reader of `kind` on `input` (in the current folder), then the
  // keyword; the file of extension `ext` it wrote.
  static std::string run(const std::string& kind, const std::string& input, const std::string& keyword,
                         const std::string& ext) {
    tessor_test::RunOutput r;
    if (kind == "QBF") {
      write_file("job.qbf", read_file(input) + "\n" + keyword + "\n");
      r = run_tessor({"job.qbf"});
    } else {
      r = run_tessor({";READ_" + kind + " " + input + ";" + keyword + ";"});
    }
    expect_clean_run(r, {input, "job.qbf"});
    const auto files = written(ext, input);
    EXPECT_EQ(files.size(), 1u) << kind << " " << keyword << "\n" << r.screen;
    return files.empty() ? std::string() : read_file(files.back());
  }
};

// Each reader's structure written by each writer and read back: the cell,
// the atoms, their occupancies and U values as the reader gave them, within
// the precision written (what a file of isotropic atoms cannot hold, the
// U_ij, is its Ueq there).  The structures of the reader runs are checked
// against their files first.
TEST(CorrectRuns, TessorStructureFilesReadBackAsWritten) {
  unsetenv("VIREO");
  unsetenv("TESSOR");
  const std::string formats = tessor_test::library_test_data;
  struct Reader {
    const char* kind;
    std::string fixture;  // empty: the fluorite PowderCell file below
    const char* name;
    const char* label;  // an atom of the file and its values
    double u, occ;
    bool default_setting = true;  // the group in the setting its number names
  };
  const Reader readers[] = {
      {"CIF", formats + "cod_BaTiO3.cif", "in.cif", "Ba1", 0.00727, 1.0},  // Ueq of its U_ij (0.0073)
      {"INS", formats + "thpp.ins", "in.ins", "N3", 0.02131, 0.5, false},                            // P 21/n
      {"PCR", tessor_test::test_data + "writers/thpp_INS.PCR", "in.pcr", "N3", 0.02131, 0.5, false},  // B 1.68257
      {"CEL", "", "in.cel", "Ca1", 0.00633, 1.0},                                             // B 0.5
      {"QBF", tessor_test::test_data + "writers_job.QBF", "in.qbf", "O1", 0.02533, 0.5},       // B 2
  };
  struct Writer {
    const char* kind;
    const char* ext;
    bool aniso;       // the U_ij are written
    double occ_tol;   // a site-weighted occupancy of 5 decimals, 4/192 for fluorite's Ca, read back
    double u_tol;     // betas of 5 decimals (PCR) give U within 3e-5, their U_ij 6e-5
    double uij_tol;
  };
  const Writer writers[] = {
      {"CIF", ".cif", true, 2e-5, 2e-5, 2e-5},  {"INS", ".ins", true, 5e-4, 2e-5, 2e-5},
      {"PCR", ".pcr", true, 5e-4, 3e-5, 6e-5},  {"CEL", ".cel", false, 2e-5, 2e-5, 0.0},
      {"QBF", ".qbf", false, 6e-5, 2e-5, 0.0},
  };
  auto same_label = [](std::string a, std::string b) {
    for (char& c : a) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : b) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return a == b;
  };
  for (const Reader& rd : readers) {
    SCOPED_TRACE(rd.kind);
    auto put_input = [&] {
      if (rd.fixture.empty())
        write_file(rd.name, "CELL 5.4626 5.4626 5.4626 90 90 90\nNATOM 2\nCa1 20 0 0 0 1.0 0.5\n"
                            "F1 9 0.25 0.25 0.25 1.0 0.7\nRGNR 225\n");
      else
        fs::copy_file(rd.fixture, rd.name);
    };
    tessor_test::CifStructure ref;
    {
      brtl_test::RunFolder folder(std::string("ref_") + rd.kind);
      put_input();
      ref = tessor_test::cif_structure(Chain::run(rd.kind, rd.name, "CREATE_CIF", ".cif"));
    }
    ASSERT_EQ(ref.cell.size(), 6u);
    ASSERT_TRUE(ref.atoms.count(rd.label));
    EXPECT_NEAR(ref.atoms.at(rd.label).u, rd.u, 1e-5);
    EXPECT_NEAR(ref.atoms.at(rd.label).occ, rd.occ, 1e-5);
    for (const Writer& wr : writers) {
      SCOPED_TRACE(wr.kind);
      // A CEL file holds the group's number alone: P 21/n would read back
      // as P 21/c, and is refused.
      if (!rd.default_setting && std::string(wr.kind) == "CEL") {
        brtl_test::RunFolder folder(std::string("write_") + rd.kind + "_" + wr.kind);
        put_input();
        const auto r = run_tessor({";READ_" + std::string(rd.kind) + " " + rd.name + ";CREATE_CEL;"});
        EXPECT_EQ(r.status, 0) << r.screen;
        EXPECT_NE(r.screen.find("CEL file holds a number : CREATE_CEL can not be performed !"), std::string::npos)
            << r.screen;
        EXPECT_TRUE(Chain::written(".cel", rd.name).empty()) << r.screen;
        continue;
      }
      std::string text;
      {
        brtl_test::RunFolder folder(std::string("write_") + rd.kind + "_" + wr.kind);
        put_input();
        text = Chain::run(rd.kind, rd.name, std::string("CREATE_") + wr.kind, wr.ext);
      }
      tessor_test::CifStructure got;
      {
        brtl_test::RunFolder folder(std::string("back_") + rd.kind + "_" + wr.kind);
        const std::string back = std::string("back") + wr.ext;
        write_file(back, text);
        got = tessor_test::cif_structure(Chain::run(wr.kind, back, "CREATE_CIF", ".cif"));
      }
      ASSERT_EQ(got.cell.size(), 6u);
      // Every writer keeps the cell to the digits the CIF gives it.
      for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(got.cell[i], ref.cell[i]) << i;
      ASSERT_EQ(got.atoms.size(), ref.atoms.size());
      for (const auto& entry : ref.atoms) {
        const std::string& label = entry.first;
        const auto& a = entry.second;
        // A keyword file's lines are read upper-cased, labels too.
        const auto it = std::find_if(got.atoms.begin(), got.atoms.end(),
                                     [&](const auto& g) { return same_label(g.first, label); });
        ASSERT_NE(it, got.atoms.end()) << label;
        const auto& b = it->second;
        EXPECT_TRUE(same_label(a.type, b.type)) << label << " " << b.type;
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(b.x[i], a.x[i], 5.0001e-6) << label << " x" << i;
        EXPECT_NEAR(b.occ, a.occ, wr.occ_tol) << label;
        EXPECT_NEAR(b.u, a.u, wr.u_tol) << label;
        EXPECT_EQ(b.adp, wr.aniso ? a.adp : std::string("Uiso")) << label;
        if (!wr.aniso || a.uij.empty()) continue;
        ASSERT_EQ(b.uij.size(), a.uij.size()) << label;
        for (std::size_t i = 0; i < a.uij.size(); ++i) EXPECT_NEAR(b.uij[i], a.uij[i], wr.uij_tol) << label << " U" << i;
      }
    }
  }
}

// The reflections of GEN_HKL for the six rhombohedral groups, each crystal
// on hexagonal axes and on rhombohedral axes (turned by cctbx): both lists
// are cctbx's unique set (tools/make_tessor_rhombohedral_hkl_fixture.py),
// reflection for reflection by spacing and multiplicity, so that the two
// descriptions of one crystal list the same reflections.
TEST(CorrectRuns, TessorGenHklOfRhombohedralGroupsOnBothAxes) {
  struct Reflection {
    double d;
    int mult;
  };
  std::map<std::string, std::string> jobs;
  std::map<std::string, std::vector<Reflection>> want;
  {
    std::istringstream in(read_file(tessor_test::test_data + "rhombohedral_hkl_oracle.txt"));
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> f;
      std::istringstream fields(line);
      for (std::string x; std::getline(fields, x, '|');) f.emplace_back(brtl::trim(x));
      if (f.size() != 3) continue;
      if (f[0] == "job") jobs[f[1]] = f[2];
      if (f[0] != "refl") continue;
      std::istringstream w(f[2]);
      Reflection r{};
      w >> r.d >> r.mult;
      want[f[1]].push_back(r);
    }
  }
  for (const char* group : {"r3", "rm3", "r3m", "r3c", "rm3m", "rm3c"})
    for (const char* axes : {"hex", "rho"}) {
      const std::string name = std::string(group) + "_" + axes;
      SCOPED_TRACE(name);
      ASSERT_TRUE(jobs.count(name));
      const auto r = run_tessor({";" + jobs[name] + ";GEN_HKL 2THETA_MIN=10 2THETA_MAX=80 OUT;"});
      EXPECT_EQ(r.status, 0) << r.screen;
      // The listing's rows: n h k l Mult 2Theta SinTh/Lda dspc ...
      std::vector<Reflection> got;
      bool rows = false;
      for (const std::string& l : tessor_test::lines_of(r.screen)) {
        if (l.find("h   k   l   Mult") != std::string::npos) rows = true;
        std::istringstream w(l);
        std::vector<double> v;
        for (double x; v.size() < 8 && w >> x;) v.push_back(x);
        if (rows && v.size() == 8) got.push_back({v[7], static_cast<int>(v[4])});
      }
      std::sort(got.begin(), got.end(), [](const Reflection& a, const Reflection& b) { return a.d > b.d; });
      const auto& expected = want[name];
      ASSERT_FALSE(expected.empty());
      EXPECT_EQ(got.size(), expected.size()) << r.screen;
      // Reflections of one spacing in any order: each listed one matched to
      // an expected one of its multiplicity within the digits of the spacing.
      std::vector<bool> used(expected.size(), false);
      int unmatched = 0;
      for (const auto& x : got) {
        std::size_t k = 0;
        while (k < expected.size() && (used[k] || expected[k].mult != x.mult || std::fabs(expected[k].d - x.d) > 2e-4)) ++k;
        if (k == expected.size()) {
          if (++unmatched <= 5) ADD_FAILURE() << "listed d " << x.d << " mult " << x.mult << " is none of cctbx's";
          continue;
        }
        used[k] = true;
      }
      EXPECT_EQ(unmatched, 0) << r.screen;
    }
}

}  // namespace
