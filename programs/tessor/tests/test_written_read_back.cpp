// Values the calculator writes come back as they were written: files run
// through the program as a user runs it, each written file read back by
// the program itself.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tessor_test_util.h"

namespace fs = std::filesystem;
using tessor_test::read_file;
using tessor_test::run_tessor;
using tessor_test::write_file;

namespace {

std::string sample(const std::string& f) { return std::string(BRTL_SOURCE_ROOT) + "/library/formats/tests/data/" + f; }

struct WrittenReadBack : tessor_test::OwnFolder {
  WrittenReadBack() : OwnFolder("written_read_back_") {
    unsetenv("VIREO");
    unsetenv("TESSOR");
  }
};

// The blank-separated words of a line.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// The words of the first line of `text` whose first word is `first`.
std::vector<std::string> line_of(const std::string& text, const std::string& first) {
  for (const std::string& l : tessor_test::lines_of(text)) {
    const std::vector<std::string> w = words(l);
    if (!w.empty() && w[0] == first) return w;
  }
  return {};
}

// The BaTiO3 sample with the occupancy of Ba1 set to `ba`.
void batio3_with_barium(const std::string& name, const std::string& ba) {
  std::string t = read_file(sample("cod_BaTiO3.cif"));
  const std::string row = "Ba1 Ba 0.0000 0.0000 0.0000 0.0073(10) Uani 1 8 d S";
  const std::size_t p = t.find(row);
  ASSERT_NE(p, std::string::npos);
  t.replace(p, row.size(), "Ba1 Ba 0.0000 0.0000 0.0000 0.0073(10) Uani " + ba + " 8 d S");
  write_file(name, t);
}

// ---------------------------------------------------------------------------
// The occupancies of a PCR file written by the calculator read back as
// those of the structure it was written from: each atom's occupancy, not
// one relative to the first atom's (0.9 for Ba1 made every other atom
// 1.11111).

TEST_F(WrittenReadBack, PcrOccupanciesReadBackAsWritten) {
  struct Case {
    const char* ba;        // the occupancy of Ba1 in the CIF
    const char* ba_pcr;    // its Occ in the PCR (x m / M, m = 1 of M = 8)
    const char* ba_cif;    // read back from the PCR, in the CIF written
    const char* ba_ins;    // and in the INS (10 + occupancy x m / M)
  } cases[] = {
      {"0.9", "0.11250", "0.90000", "10.11250"},
      {"1", "0.12500", "1.00000", "10.12500"},
      {"0.25", "0.03125", "0.25000", "10.03125"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ba);
    batio3_with_barium("b.cif", c.ba);
    auto w = run_tessor({";READ_CIF b.cif;CREATE_PCR;"});
    ASSERT_EQ(w.status, 0) << w.screen;
    EXPECT_EQ(line_of(read_file("b_CIF.PCR"), "Ba1").at(6), c.ba_pcr);
    auto r = run_tessor({";READ_PCR b_CIF.PCR;CREATE_CIF;CREATE_INS;"});
    ASSERT_EQ(r.status, 0) << r.screen;
    EXPECT_EQ(r.screen.find("taken relative to the first"), std::string::npos) << r.screen;
    const std::string cif = read_file("b_CIF_pcr.CIF");
    EXPECT_EQ(line_of(cif, "Ba1").back(), c.ba_cif) << cif;
    for (const char* other : {"Ti1", "O1", "O2"}) EXPECT_EQ(line_of(cif, other).back(), "1.00000") << other << cif;
    const std::string ins = read_file("b_CIF_PCR.INS");
    EXPECT_EQ(line_of(ins, "Ba1").at(5), c.ba_ins) << ins;
    EXPECT_EQ(line_of(ins, "Ti1").at(5), "10.12500") << ins;
    EXPECT_EQ(line_of(ins, "O2").at(5), "10.25000") << ins;
  }
}

// A partly occupied site of high symmetry (4a of F m -3 m, m / M = 4 / 192)
// comes back from the PCR and the INS file with the occupancy it was
// written from, to the five decimals of the CIF: the Occ and the sof get as
// many decimals as that needs (0.015625 written 0.01562 read back as
// 0.74976), a full site keeps its five and is read back full from either
// file (10.02083 was 0.99984 from the INS), and an ordinary site's fields
// stay as they were.  The INS of a transformed job writes the sof alike.
TEST_F(WrittenReadBack, OccupanciesOfSitesOfHighSymmetryReadBackFromPcrAndIns) {
  struct Case {
    const char* sample;
    const char* row;  // the sample's atom row
    const char* occ;  // the occupancy put into it
    const char* label;
    const char* pcr;  // its Occ in the PCR
    const char* ins;  // its sof in the INS
    const char* cif;  // read back from either, in the CIF written
  } cases[] = {
      {"cod_NaCl.cif", "NA1  .0  .0  .0  1.0 ", "0.75", "NA1", "0.015625", "10.015625", "0.75000"},
      {"cod_NaCl.cif", "CL2  .0  .5  .0  1.0 ", "0.33333", "CL2", "0.0069444", "10.0069444", "0.33333"},
      {"cod_NaCl.cif", "CL2  .0  .5  .0  1.0 ", "1.0", "CL2", "0.02083", "10.02083", "1.00000"},
      {"cod_BaTiO3.cif", "Ba1 Ba 0.0000 0.0000 0.0000 0.0073(10) Uani 1 ", "0.9", "Ba1", "0.11250", "10.11250",
       "0.90000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " " + c.occ);
    std::string t = read_file(sample(c.sample));
    const std::string row(c.row);
    const std::size_t p = t.find(row);
    ASSERT_NE(p, std::string::npos);
    std::string with = row.substr(0, row.rfind(' ', row.size() - 2) + 1) + c.occ + " ";
    t.replace(p, row.size(), with);
    for (const char* f : {"x_CIF.PCR", "x_CIF.INS", "x_CIF_pcr.CIF", "x_CIF_ins.CIF"}) fs::remove(f);
    write_file("x.cif", t);
    auto w = run_tessor({";READ_CIF x.cif;CREATE_PCR;CREATE_INS;"});
    ASSERT_EQ(w.status, 0) << w.screen;
    const std::string pcr = read_file("x_CIF.PCR");
    EXPECT_EQ(line_of(pcr, c.label).at(6), c.pcr) << pcr;
    const std::string ins = read_file("x_CIF.INS");
    EXPECT_EQ(line_of(ins, c.label).at(5), c.ins) << ins;
    for (const std::string& l : tessor_test::lines_of(ins)) EXPECT_LE(l.size(), 80u) << l;
    auto r = run_tessor({";READ_PCR x_CIF.PCR;CREATE_CIF;"});
    ASSERT_EQ(r.status, 0) << r.screen;
    const std::string from_pcr = read_file("x_CIF_pcr.CIF");
    EXPECT_EQ(line_of(from_pcr, c.label).back(), c.cif) << from_pcr;
    auto s = run_tessor({";READ_INS x_CIF.INS;CREATE_CIF;"});
    ASSERT_EQ(s.status, 0) << s.screen;
    const std::string from_ins = read_file("x_CIF_ins.CIF");
    EXPECT_EQ(line_of(from_ins, c.label).back(), c.cif) << from_ins;
    // The INS of a transformed job (the identity) writes the sof alike.
    fs::remove("TESSOR_transf.ins");
    auto m = run_tessor({";READ_INS x_CIF.INS;MAT 1 0 0 0 1 0 0 0 1;"});
    ASSERT_EQ(m.status, 0) << m.screen;
    const std::string transf = read_file("TESSOR_transf.ins");
    EXPECT_EQ(line_of(transf, c.label).at(5), c.ins) << transf;
  }
}

// A PCR file written to another scale (every Occ 1, whatever the site):
// the occupancies are taken relative to the first atom's, and the run says
// so with the file's name.  A full site of Fm-3m written with five digits
// (0.02083 x 192 / 4 = 0.99984) is full.
TEST_F(WrittenReadBack, PcrOccupanciesOfAnotherScaleAreRelativeToTheFirstAtom) {
  const std::string head =
      "COMM NaCl\n!Nat Dis Ang\n   2   0   0\n"
      "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n";
  const std::string tail =
      "F m -3 m                 <--Space group symbol\n"
      "!     a          b         c        alpha      beta       gamma\n"
      "  5.6400  5.6400  5.6400  90.0000  90.0000  90.0000\n";
  auto atom = [](const char* label, const char* x, const char* occ) {
    return std::string(label) + "     " + label + "     " + x + "  " + x + "  " + x + "  0.50000  " + occ +
           "   0   0   0    0\n                 0.00     0.00     0.00     0.00      0.00\n";
  };
  struct Case {
    const char* na_occ;
    const char* cl_occ;
    const char* na_cif;
    const char* cl_cif;
    bool told;
  } cases[] = {
      {"0.02083", "0.01042", "1.00000", "0.50016", false},
      {"1.00000", "0.50000", "1.00000", "0.50000", true},
      {"2.0", "2.0", "1.00000", "1.00000", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.na_occ) + " " + c.cl_occ);
    write_file("nacl.pcr", head + atom("Na", "0.00000", c.na_occ) + atom("Cl", "0.50000", c.cl_occ) + tail);
    auto r = run_tessor({";READ_PCR nacl.pcr;CREATE_CIF;"});
    ASSERT_EQ(r.status, 0) << r.screen;
    const std::string told =
        "  ! nacl.pcr: the occupancies (Occ x M / m) are not all within 0 to 1; they are taken relative to the first "
        "atom's, which is given 1 !";
    EXPECT_EQ(r.screen.find(told) != std::string::npos, c.told) << r.screen;
    const std::string cif = read_file("nacl_pcr.CIF");
    EXPECT_EQ(line_of(cif, "Na").back(), c.na_cif) << cif;
    EXPECT_EQ(line_of(cif, "Cl").back(), c.cl_cif) << cif;
  }
}

// ---------------------------------------------------------------------------
// A structure of more atom types than one SFAC line of 80 columns holds:
// the INS file takes them over several SFAC lines and the counts over a
// continued UNIT instruction, and reads back with every atom of its type.
// The species table of a SHELX file holds 15: a structure of more is
// refused with the count and the limit, and no file is written.

TEST_F(WrittenReadBack, InsFileOfManyAtomTypesReadsBack) {
  const std::vector<std::string> elements = {"C",  "N", "O",  "F",  "Na", "Mg", "Al", "Si",
                                             "P",  "S", "Cl", "K",  "Ca", "Ti", "Fe", "Cu"};
  for (int n : {10, 11, 12, 15, 16}) {
    SCOPED_TRACE(n);
    fs::remove("tessor.ins");
    std::string job = ";CELL 10 11 12 90 90 90;SPGR P 1;";
    for (int i = 0; i < n; ++i)
      job += "ATOM " + elements[static_cast<std::size_t>(i)] + "1 " + elements[static_cast<std::size_t>(i)] + " 0." +
             std::to_string(10 + i) + " 0.1 0.2;";
    auto w = run_tessor({job + "CREATE_INS;"});
    ASSERT_EQ(w.status, 0) << w.screen;
    if (n > 15) {
      EXPECT_NE(w.screen.find("    The structure has 16 atom types, where a SHELX file holds at most 15 : CREATE_INS "
                              "can not be performed !"),
                std::string::npos)
          << w.screen;
      EXPECT_FALSE(fs::exists("tessor.ins"));
      continue;
    }
    const std::string ins = read_file("tessor.ins");
    int sfac = 0;
    for (const std::string& l : tessor_test::lines_of(ins)) {
      EXPECT_LE(l.size(), 80u) << l;
      if (l.rfind("SFAC", 0) == 0) sfac += static_cast<int>(words(l).size()) - 1;
    }
    EXPECT_EQ(sfac, n) << ins;
    fs::rename("tessor.ins", "t.ins");
    auto r = run_tessor({";READ_INS t.ins;CREATE_CIF;"});
    ASSERT_EQ(r.status, 0) << r.screen;
    EXPECT_EQ(r.screen.find("!!"), std::string::npos) << r.screen;
    std::string counts = "    . UNIT: ";
    for (int i = 0; i < n; ++i) counts += "   1.0";
    EXPECT_NE(r.screen.find(counts + "\n"), std::string::npos) << r.screen;
    // Named on the command line, its lines are also read as keywords: the
    // SFAC lines and the continued UNIT instruction give the types and
    // counts, where the second SFAC line stood in the place of UNIT.
    auto c = run_tessor({"t.ins"});
    EXPECT_EQ(c.status, 0) << c.screen;
    EXPECT_EQ(c.screen.find("UNIT string is missing"), std::string::npos) << c.screen;
    const std::string cif = read_file("t_ins.CIF");
    for (int i = 0; i < n; ++i) {
      const std::string& e = elements[static_cast<std::size_t>(i)];
      std::string label = e + "1";
      for (char& ch : label) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      const std::vector<std::string> atom = line_of(cif, label);
      ASSERT_GE(atom.size(), 3u) << label << "\n" << cif;
      EXPECT_EQ(atom[1], e);
      EXPECT_EQ(atom[2], "0." + std::to_string(10 + i) + "000");
    }
  }
}

// ---------------------------------------------------------------------------
// Crystal sizes below 0.001 mm or up to the bound of SIZE (100 mm) read back
// from the QBF file and from the CIF of ACTA as they were given: more
// decimals than the three of the layout where a size needs them (the sample
// CIF's 0.0006 x 0.0006 x 0.0003 mm were written 0.001 0.001 0.000, and
// read back as a crystal of radius 0).

TEST_F(WrittenReadBack, CrystalSizesReadBackFromTheQbfAndTheCif) {
  struct Case {
    std::vector<std::string> given;    // SIZE, in order
    std::vector<std::string> written;  // in the QBF's SIZE line
    std::vector<std::string> cif;      // max, mid and min in the CIF
    const char* radius;                // Req of the QBF read back
  } cases[] = {
      {{"0.0006", "0.0006", "0.0003"}, {"0.0006", "0.0006", "0.0003"}, {"0.0006", "0.0006", "0.0003"}, "0.00030"},
      {{"0.3", "0.2", "0.1"}, {"0.300", "0.200", "0.100"}, {"0.300", "0.200", "0.100"}, "0.11273"},
      {{"0.00012", "2.5", "100"}, {"0.00012", "2.500", "100.000"}, {"100.000", "2.500", "0.00012"}, "0.19276"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given[0] + " " + c.given[1] + " " + c.given[2]);
    for (const char* f : {"tessor.cif", "tessor_.QBF", "a.cif", "a_CIF.QBF"}) fs::remove(f);
    const std::string size = "SIZE " + c.given[0] + " " + c.given[1] + " " + c.given[2];
    auto w = run_tessor({";ACTA;CELL 5 6 7 90 90 90;SPGR P 1;ATOM C1 C 0.1 0.2 0.3;" + size + ";CREATE_QBF;"});
    ASSERT_EQ(w.status, 0) << w.screen;
    const std::vector<std::string> line = line_of(read_file("tessor_.QBF"), "SIZE");
    EXPECT_EQ(std::vector<std::string>(line.begin() + 1, line.end()), c.written);
    const std::string cif = read_file("tessor.cif");
    EXPECT_EQ(line_of(cif, "_exptl_crystal_size_max").at(1), c.cif[0]) << cif;
    EXPECT_EQ(line_of(cif, "_exptl_crystal_size_mid").at(1), c.cif[1]);
    EXPECT_EQ(line_of(cif, "_exptl_crystal_size_min").at(1), c.cif[2]);
    // The QBF read back.
    auto q = run_tessor({"tessor_.QBF"});
    ASSERT_EQ(q.status, 0) << q.screen;
    EXPECT_NE(q.screen.find(std::string("Crystal equiv. radius <Req> (mm) :  ") + c.radius), std::string::npos)
        << q.screen;
    // The CIF read back writes the sizes it read.
    fs::rename("tessor.cif", "a.cif");
    auto r = run_tessor({";READ_CIF a.cif;CREATE_QBF;"});
    ASSERT_EQ(r.status, 0) << r.screen;
    const std::vector<std::string> back = line_of(read_file("a_CIF.QBF"), "SIZE");
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(back.begin() + 1, back.end()),
              (std::vector<std::string>{c.cif[0], c.cif[1], c.cif[2]}));
  }
  // The sample CIF's sizes, read, written and read again.
  fs::copy_file(sample("cod_BaTiO3.cif"), "cod_BaTiO3.cif");
  ASSERT_EQ(run_tessor({";READ_CIF cod_BaTiO3.cif;CREATE_QBF;"}).status, 0);
  const std::vector<std::string> sizes = line_of(read_file("cod_BaTiO3_CIF.QBF"), "SIZE");
  EXPECT_EQ(sizes, (std::vector<std::string>{"SIZE", "0.0006", "0.0006", "0.0003"}));
  auto q = run_tessor({"cod_BaTiO3_CIF.QBF"});
  EXPECT_NE(q.screen.find("Crystal equiv. radius <Req> (mm) :  0.00030"), std::string::npos) << q.screen;
}

// ---------------------------------------------------------------------------
// Sizes far below a micrometre (SIZE takes any above 0) are written in
// exponent form once they need more than nine decimals: the SHELXS/T file's
// SIZE line stays within the 80 columns of a SHELX file (three sizes of
// 1e-30 mm took 107 columns in fixed form), and the file read back gives
// the sizes again, as do struct.cif and the QBF file.

TEST_F(WrittenReadBack, TinyCrystalSizesKeepTheShelxSizeLineWithin80Columns) {
  fs::copy_file(tessor_test::test_data + "writers/solve/import.hkl", "import.hkl");
  auto w = run_tessor({";TITL tiny;CELL 5.64 5.64 5.64 90 90 90;SPGR F m -3 m;CHEM Na4 Cl4;FILE import.hkl;"
                       "ATOM Na1 Na 0 0 0;SIZE 1e-30 1.23456e-5 1.4e-45;CREATE_SOLVE SXT;CREATE_QBF;"});
  ASSERT_EQ(w.status, 0) << w.screen;
  const std::string ins = read_file("tessor_SHELXT.ins");
  for (const std::string& l : tessor_test::lines_of(ins)) EXPECT_LE(l.size(), 80u) << l;
  const std::vector<std::string> written = {"SIZE", "1.0E-30", "1.23456E-05", "1.4E-45"};
  EXPECT_EQ(line_of(ins, "SIZE"), written) << ins;
  EXPECT_EQ(line_of(read_file("tessor_.QBF"), "SIZE"), written);
  const std::string cif = read_file("struct.cif");
  EXPECT_EQ(line_of(cif, "_exptl_crystal_size_max").at(1), "1.23456E-05") << cif;
  EXPECT_EQ(line_of(cif, "_exptl_crystal_size_mid").at(1), "1.0E-30") << cif;
  EXPECT_EQ(line_of(cif, "_exptl_crystal_size_min").at(1), "1.4E-45") << cif;
  // The QBF file read back holds the same sizes: written again, it says them
  // as before.
  fs::rename("tessor_.QBF", "b.qbf");
  write_file("b.qbf", read_file("b.qbf") + "CREATE_QBF\n");
  auto r = run_tessor({"b.qbf"});
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_EQ(line_of(read_file("tessor_.QBF"), "SIZE"), written) << r.screen;
}

// ---------------------------------------------------------------------------
// The ACE file's coordinates are written whole wherever ATOM takes them
// (+-1000): -10 and 100 filled their F8.5 fields with asterisks, in a run
// that ended well.

TEST_F(WrittenReadBack, AceFileWritesEveryCoordinateWhole) {
  struct Case {
    const char* atom;
    std::vector<std::string> fields;  // x, y, z and occupancy
  } cases[] = {
      {"-10 0.2 0.3", {"-10.00000", "0.20000", "0.30000", "1.00"}},
      {"100 -999.5 1000", {"100.00000", "-999.50000", "1000.00000", "1.00"}},
      {"0.5 0.25 0.125 0.2 0.5", {"0.50000", "0.25000", "0.12500", "0.50"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.atom);
    fs::remove("tessor_.ace");
    auto r = run_tessor({std::string(";CELL 5 6 7 90 90 90;SPGR P 1;ATOM X1 C ") + c.atom + ";CREATE_ACE;"});
    ASSERT_EQ(r.status, 0) << r.screen;
    const std::string ace = read_file("tessor_.ace");
    EXPECT_EQ(ace.find('*'), std::string::npos) << ace;
    const std::size_t at = ace.find("\r\nC\t0+\t");
    ASSERT_NE(at, std::string::npos) << ace;
    std::string line = ace.substr(at + 2, ace.find("\r\n", at + 2) - at - 2);
    std::vector<std::string> f;
    for (std::size_t p = 0; p != std::string::npos;) {
      const std::size_t e = line.find('\t', p);
      f.push_back(line.substr(p, e == std::string::npos ? e : e - p));
      p = e == std::string::npos ? e : e + 1;
    }
    ASSERT_EQ(f.size(), 7u) << line;
    EXPECT_EQ((std::vector<std::string>{f[2], f[3], f[4], f[6]}), c.fields);
  }
}

// ---------------------------------------------------------------------------
// An occupancy goes into the INS file as its fixed value 10 + occupancy,
// which SHELX reads back so below 20 only: an ATOM occupancy of 10 or more
// (20.0 read back as 20, 25.0 as a reference to free variable 2) is
// refused with its line, as a negative one is; a structure file's beyond
// that refuses the INS file.  An occupancy of 0 (10.0) reads back as 0,
// not 10.

TEST_F(WrittenReadBack, InsOccupanciesReadBackOrAreRefused) {
  struct Case {
    const char* occ;
    const char* ins;  // the occupancy field written, "" when refused
    const char* cif;  // read back from the INS, in the CIF written
  } cases[] = {
      {"0", "10.00000", "0.00000"}, {"0.5", "10.50000", "0.50000"}, {"1.5", "11.50000", "1.50000"},
      {"9.5", "19.50000", "9.50000"}, {"10", "", ""}, {"15", "", ""}, {"99", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.occ);
    for (const char* f : {"job_QBF.INS", "tessor.ins", "z.ins", "z_ins.CIF"}) fs::remove(f);
    write_file("job.qbf", std::string("CELL 5 6 7 90 90 90\nSPGR P 1\nATOM C1 C 0.1 0.2 0.3 0.2 ") + c.occ +
                              "\nCREATE_INS\n");
    auto w = run_tessor({"job.qbf"});
    ASSERT_EQ(w.status, 0) << w.screen;
    if (!*c.ins) {
      EXPECT_NE(w.screen.find(std::string("  ! ATOM C1: the occupancy ") + c.occ +
                              " is not below 10: the atom is not taken !\n"),
                std::string::npos)
          << w.screen;
      EXPECT_NE(w.screen.find("     >> in file job.qbf, line 3\n"), std::string::npos) << w.screen;
      EXPECT_NE(w.screen.find("Atoms are missing : CREATE_INS can not be performed !"), std::string::npos) << w.screen;
      continue;
    }
    const std::string name = fs::exists("job_QBF.INS") ? "job_QBF.INS" : "tessor.ins";
    ASSERT_TRUE(fs::exists(name)) << w.screen;
    EXPECT_EQ(line_of(read_file(name), "C1").at(5), c.ins);
    fs::rename(name, "z.ins");
    auto r = run_tessor({";READ_INS z.ins;CREATE_CIF;"});
    ASSERT_EQ(r.status, 0) << r.screen;
    EXPECT_EQ(line_of(read_file("z_ins.CIF"), "C1").back(), c.cif);
  }
  // A CIF's occupancy of 120 on a site of 1 of 8 positions: a site
  // occupancy of 15.
  batio3_with_barium("h.cif", "120");
  auto r = run_tessor({";READ_CIF h.cif;CREATE_INS;"});
  EXPECT_NE(r.screen.find("    The atom Ba1 has the site occupancy 15, where a SHELX file holds 0 to below 10 : "
                          "CREATE_INS can not be performed !"),
            std::string::npos)
      << r.screen;
  EXPECT_FALSE(fs::exists("h_CIF.INS"));
  // The QBF file reads back as a job, whose ATOM line takes an occupancy
  // below 10: the CIF's occupancy of 120 (chemical) is refused by CREATE_QBF
  // in the same words, where it wrote a job whose atom was then refused.
  auto q = run_tessor({";READ_CIF h.cif;CREATE_QBF;"});
  EXPECT_NE(q.screen.find("  The atom Ba1 has the occupancy 120, where a job's ATOM line holds 0 to below 10 : "
                          "CREATE_QBF can not be performed !"),
            std::string::npos)
      << q.screen;
  EXPECT_FALSE(fs::exists("h_CIF.QBF"));
}

// ---------------------------------------------------------------------------
// A negative isotropic U of a CIF (a refinement gone astray) is written to
// the SHELX files as it is where their atom lines read it back so (it was
// 0.03 without a word); from -0.5 down such a line reads it as the factor of
// a riding U, so 0.03 is written and said.  A U of 0, none given, is 0.03.
// A CIF written after the INS keeps the structure's U (the INS writer put
// its own into the structure: 0.03 for a U of 0 or of -1).

TEST_F(WrittenReadBack, NegativeIsotropicUsOfTheShelxFiles) {
  struct Case {
    const char* u;     // the CIF's U of NA1
    const char* ins;   // its U in the INS, and in the INS of a transformed job of it
    const char* cif;   // read back from the INS, in the CIF written
    bool told;
    const char* after;  // in a CIF written after the INS
  } cases[] = {
      {"-0.003", "-0.00300", "-0.00300", false, "-0.00300"},
      {"-0.49", "-0.49000", "-0.49000", false, "-0.49000"},
      {"-1", "0.03000", "0.03000", true, "-1.00000"},
      {"0", "0.03000", "0.03000", false, "0.00000"},
      {"0.012", "0.01200", "0.01200", false, "0.01200"},
  };
  const std::string told = "NA1: a U of -1.00000 is read as a riding U on a SHELX atom line: it is replaced by 0.03";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.u);
    std::string t = read_file(sample("cod_NaCl.cif"));
    const std::string row = "NA1  .0  .0  .0  1.0  Uiso  0  4";
    const std::size_t p = t.find(row);
    ASSERT_NE(p, std::string::npos);
    t.replace(p, row.size(), "NA1  .0  .0  .0  1.0  Uiso  " + std::string(c.u) + "  4");
    for (const char* f : {"x_CIF.INS", "TESSOR_transf.ins", "z.ins", "z_ins.CIF", "after.cif"}) fs::remove(f);
    write_file("x.cif", t);
    auto w = run_tessor({";READ_CIF x.cif;CREATE_INS;CREATE_CIF after;"});
    ASSERT_EQ(w.status, 0) << w.screen;
    EXPECT_EQ(w.screen.find(told) != std::string::npos, c.told) << w.screen;
    ASSERT_EQ(line_of(read_file("after.cif"), "NA1").size(), 8u) << w.screen;
    EXPECT_EQ(line_of(read_file("after.cif"), "NA1")[5], c.after);
    const std::string ins = read_file("x_CIF.INS");
    ASSERT_EQ(line_of(ins, "NA1").size(), 7u) << ins;
    EXPECT_EQ(line_of(ins, "NA1")[6], c.ins) << ins;
    // read back, and written again by the transformed job of that INS
    fs::rename("x_CIF.INS", "z.ins");
    auto r = run_tessor({";READ_INS z.ins;CREATE_CIF;MAT 1 0 0 0 1 0 0 0 1;"});
    ASSERT_EQ(r.status, 0) << r.screen;
    ASSERT_EQ(line_of(read_file("z_ins.CIF"), "NA1").size(), 8u) << r.screen;
    EXPECT_EQ(line_of(read_file("z_ins.CIF"), "NA1")[5], c.cif) << r.screen;
    const std::string transf = read_file("TESSOR_transf.ins");
    ASSERT_EQ(line_of(transf, "NA1").size(), 7u) << transf;
    EXPECT_EQ(line_of(transf, "NA1")[6], c.ins) << transf;
  }
}

// ---------------------------------------------------------------------------
// A displacement at the bound of the structure readers: ATOM takes the B
// the readers take (the B of a U of 10, 789.5684, and the U of a CIF of 10)
// and refuses the B beyond; every structure file written from what it took
// is read back by its reader without a refusal.  ATOM took a B of 790,
// written as a U of 10.00547 that READ_CIF, READ_INS and READ_PCR refused.

TEST_F(WrittenReadBack, DisplacementsAtTheBoundReadBackFromEveryStructureFile) {
  const std::string writers = "CREATE_CIF FILE=w.cif;CREATE_INS FILE=w.ins;CREATE_PCR FILE=w.pcr;CREATE_QBF FILE=w.qbf;";
  const std::string cif =
      "data_u\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_alpha 90\n_cell_angle_beta 90\n"
      "_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 1'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
      "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_U_iso_or_equiv\nC1 C 0.1 0.2 0.3 10\n";
  struct Case {
    const char* what;
    std::string job;
    const char* refused;  // ATOM's message, "" when the atom is taken
  } cases[] = {
      {"B of 789.5684", ";CELL 5 6 7 90 90 90;SPGR P 1;ATOM C1 C 0.1 0.2 0.3 789.5684;" + writers, ""},
      {"B of -789.5684", ";CELL 5 6 7 90 90 90;SPGR P 1;ATOM C1 C 0.1 0.2 0.3 -789.5684;" + writers, ""},
      {"U of 10 in a CIF", ";READ_CIF u.cif;" + writers, ""},
      {"B of 790", ";CELL 5 6 7 90 90 90;SPGR P 1;ATOM C1 C 0.1 0.2 0.3 790;" + writers,
       "    ! ATOM: 790 is out of range (-789.5684 to 789.5684) !\n"},
      {"B of 789.57", ";CELL 5 6 7 90 90 90;SPGR P 1;ATOM C1 C 0.1 0.2 0.3 789.57;" + writers,
       "    ! ATOM: 789.57 is out of range (-789.5684 to 789.5684) !\n"},
  };
  write_file("u.cif", cif);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* f : {"W.CIF", "W.INS", "W.PCR", "W.QBF"}) fs::remove(f);
    const auto w = run_tessor({c.job});
    if (*c.refused) {
      EXPECT_NE(w.screen.find(c.refused), std::string::npos) << w.screen;
      // The structure is written without the atom.
      if (fs::exists("W.CIF")) EXPECT_EQ(read_file("W.CIF").find("\nC1 "), std::string::npos);
      continue;
    }
    ASSERT_EQ(w.status, 0) << w.screen;
    const std::vector<std::vector<std::string>> reads = {
        {";READ_CIF W.CIF;LIST_ATOMS;"}, {";READ_INS W.INS;LIST_ATOMS;"}, {";READ_PCR W.PCR;LIST_ATOMS;"}, {"W.QBF"}};
    for (const auto& args : reads) {
      SCOPED_TRACE(args[0]);
      const auto r = run_tessor(args);
      EXPECT_EQ(r.status, 0) << r.screen;
      for (const char* refusal : {"beyond", "out of range", "not read", "not taken"})
        EXPECT_EQ(r.screen.find(refusal), std::string::npos) << r.screen;
      EXPECT_NE(r.screen.find(" C1 "), std::string::npos) << r.screen;
    }
  }
}

// ---------------------------------------------------------------------------
// The report's logo is copied whole or not at all: on a disk too full for
// it no cut picture is left, which a later report would have taken for the
// logo without a word; the run says so and fails, and the next report, with
// room on the disk, copies the logo whole.

TEST_F(WrittenReadBack, ReportLogoIsCopiedWholeOrNotAtAll) {
  fs::create_directories("suite/img");
  std::string logo(1536 * 1024, '\0');
  for (std::size_t i = 0; i < logo.size(); ++i) logo[i] = static_cast<char>(i * 7 % 251);
  write_file("suite/img/logo_a.png", logo);
  const fs::path suite = fs::absolute("suite");
  const fs::path here = fs::current_path();
  brtl_test::SmallFileSystem disk("disk", 4096 * 1024);
  if (!disk.ok()) GTEST_SKIP() << brtl_test::SmallFileSystem::skip_reason;
  fs::copy_file(sample("cu3182sup1.cif"), "disk/archive.cif");
  write_file("disk/tessor.ini",
             "[EXTERNAL APPLICATIONS]\nbrowser = \npdflatex = \n[ARCHIVE_AND_REPORT]\nreport_logo_1 = logo_a.png\n");
  // Room for the report, not for the logo.
  write_file("disk/filler", std::string(3072 * 1024, 'x'));
  fs::current_path("disk");
  setenv("TESSOR", suite.c_str(), 1);
  auto full = run_tessor({";REPORT archive.cif TXT;"});
  EXPECT_NE(full.status, 0) << full.screen;
  EXPECT_NE(full.screen.find("    . The logo logo_a.png could not be copied (No space left on device): the report is "
                             "made without it."),
            std::string::npos)
      << full.screen;
  EXPECT_FALSE(fs::exists("logo_a.png"));
  EXPECT_TRUE(fs::exists("archive_structural_report.html"));
  fs::remove("filler");
  auto room = run_tessor({";REPORT archive.cif TXT;"});
  unsetenv("TESSOR");
  EXPECT_EQ(room.status, 0) << room.screen;
  EXPECT_EQ(read_file("logo_a.png"), logo);
  EXPECT_NE(read_file("archive_structural_report.html").find("src='logo_a.png'"), std::string::npos);
  fs::current_path(here);
}

// ---------------------------------------------------------------------------
// The counter of the sort before RINT, an I6 field, is written whole from
// the millionth reflection on (it printed ******).

TEST_F(WrittenReadBack, RintSortCounterOfAMillionReflectionsIsWrittenWhole) {
  {
    std::string text;
    text.reserve(1000000 * 29);
    char line[64];
    for (int h = 0; h < 100; ++h)
      for (int k = 0; k < 100; ++k)
        for (int l = 1; l <= 100; ++l) {
          std::snprintf(line, sizeof line, "%4d%4d%4d%8.2f%8.2f\n", h, k, l, 100.0 + (h * k + l) % 50, 2.0);
          text += line;
        }
    write_file("big.hkl", text);
  }
  auto r = run_tessor({";CELL 50 50 50 90 90 90;SPGR P 1;WAVE 0.71073;FILE big.hkl;RINT;"});
  ASSERT_EQ(r.status, 0) << r.screen.substr(0, 4000);
  EXPECT_NE(r.screen.find("\n     ...999000 ...    "), std::string::npos);
  EXPECT_NE(r.screen.find("\n     ... 1000000 ...    "), std::string::npos);
  EXPECT_EQ(r.screen.find("...******"), std::string::npos);
  fs::remove("big.hkl");
}

}  // namespace
