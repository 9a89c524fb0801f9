// Titles, names and labels copied from the user's input are text: a title
// that holds words read like numbers that are not finite ("Fe at inf K",
// "NaN Infinity test") is written by the library's writers of data files
// as it stands, and the file is put in place without a fault; a number
// beside it that is not finite is still a fault.
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include "BRTL_Crystallographic_Symmetry_set.h"
#include "BRTL_Diffraction_Patterns.h"
#include "BRTL_IO_Formats_mcif.h"
#include "BRTL_IO_Formats_write.h"
#include "BRTL_IO_Formats_write_molecules.h"
#include "brtl_units.h"
#include "formats_test_util.h"

using namespace formats_test;
namespace DP = BRTL_Diffraction_Patterns;
namespace U = brtl::units;

namespace {

std::string slurp(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

DP::DIFFRACTION_PATTERN_TYPE pattern(const std::string& title) {
  DP::DIFFRACTION_PATTERN_TYPE p;
  DP::Allocate_Diffraction_Pattern(p, 3);
  p.Title = title;
  p.Radiation_Kind = "neutrons_cw";
  p.Scattering_Variable = "2theta";
  p.Instrument = "inf";
  p.Wavelengths[0] = 1.594f;
  p.X = {10.0f, 10.1f, 10.2f};
  p.Y = {100.0f, 120.0f, 90.0f};
  p.Sigma = {100.0f, 120.0f, 90.0f};
  p.X_Min = 10.0f;
  p.X_Max = 10.2f;
  p.Step = 0.1f;
  p.Y_Max = 120.0f;
  return p;
}

struct Structure {
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE spg;
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms;
};

Structure structure(const std::string& label) {
  Structure s;
  BRTL_Crystal_Metrics::set_crystal_cell({4.59f, 4.59f, 2.96f}, {90, 90, 90}, s.cell);
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup("P 42/m n m", s.spg);
  BRTL_Atom_TypeDef::ATOM_TYPE a;
  a.Label = label;
  a.Chem_Symbol = "Ti";
  a.Scat_Symbol = "Ti";
  a.Coords = {0, 0, 0};
  a.Site_Mult = 2;
  a.Occ = 1.0f;
  a.Biso = 0.5f;
  s.atoms.Atom_Count = 1;
  s.atoms.Atoms = {a};
  return s;
}

}  // namespace

TEST(FreeText, TitlesAndLabelsOfNonFiniteWordsAreWrittenAsText) {
  const std::string title = "Fe at inf K NaN Infinity test";
  struct Road {
    const char* what;
    const char* file;
    std::function<void()> write;
    std::string expected;  // a text the file holds
  };
  const Road roads[] = {
      {"free-format pattern", "p0.dat", [&] { DP::Write_Pattern_Free_Format("p0.dat", pattern(title)); }, "  " + title},
      {"xy-sigma pattern", "p1.dat", [&] { DP::Write_Pattern_XYSigma("p1.dat", pattern(title)); }, "! " + title},
      {"instrument pattern", "p2.dat", [&] { DP::Write_Pattern_Instrument("p2.dat", pattern(title)); }, title + "\n"},
      {"xy-data pattern (title and instrument)", "nan.xys", [&] { DP::Write_Pattern_XYData("nan.xys", pattern(title)); },
       "TITLE " + title + "\nCOND: neutrons_cw-2theta-inf\nFILE: nan.xys   Wavelengths:"},
      {"QBF title", "s.qbf",
       [&] {
         const Structure s = structure("Ti1");
         ASSERT_EQ(U::open(41, "s.qbf", {U::Status::Replace, U::Action::Write}), U::io_ok);
         BRTL_IO_Formats::Write_QBF(41, s.cell, s.spg, s.atoms, title);
         U::close(41);
       },
       "TITLE " + title + "\n"},
      {"SHELX template title", "s.ins",
       [&] {
         const Structure s = structure("Ti1");
         BRTL_IO_Formats::Write_SHX_Template("s.ins", 2, title, 1.5406f, 2, s.cell, s.spg, s.atoms);
         U::close(61);  // the writer leaves its unit to the caller
       },
       "TITL " + title + "\n"},
      {"CIF template atom label", "s.cif",
       [&] {
         const Structure s = structure("inf");
         BRTL_IO_Formats::Write_CIF_Template("s.cif", 0, "x", s.cell, s.spg, s.atoms);
       },
       " inf "},
  };
  for (const Road& r : roads) {
    SCOPED_TRACE(r.what);
    U::clear_write_fault();
    std::filesystem::remove(r.file);
    r.write();
    EXPECT_EQ(U::write_fault_message(), "");
    ASSERT_TRUE(std::filesystem::exists(r.file));
    EXPECT_NE(slurp(r.file).find(r.expected), std::string::npos) << slurp(r.file);
  }
  // The numbers beside the title keep their judgement: a wavelength that is
  // not finite on the line after the file's name is a fault.
  U::clear_write_fault();
  DP::DIFFRACTION_PATTERN_TYPE p = pattern(title);
  p.Wavelengths[1] = std::numeric_limits<float>::infinity();
  DP::Write_Pattern_XYData("w.xys", p);
  EXPECT_EQ(U::write_fault_message(), "Error writing file w.xys, line 4, item 5: a number that is not finite (Infinity)");
  EXPECT_FALSE(std::filesystem::exists("w.xys"));
  U::clear_write_fault();
}

// The writers that write into a caller's unit (a QBF atom line with its
// label and comment, a molecule's name and atoms' labels, the mCIF atom and
// moment rows) give their labels as text: "Fe at inf K NaN" as a label,
// a name or a comment is written and the file put in place; a coordinate
// that is not finite beside the label is still a fault.
TEST(FreeText, LabelsAndNamesInACallersUnitAreWrittenAsText) {
  const std::string text = "Fe at inf K NaN";
  const auto qbf_atoms = [&](float x) {
    Structure s = structure("inf");
    s.atoms.Atoms[0].Info = text;
    s.atoms.Atoms[0].Coords[0] = x;
    BRTL_IO_Formats::Write_QBF(41, s.cell, s.spg, s.atoms, "t");
  };
  const auto molecule = [&](float x) {
    BRTL_Molecular_Crystals::MOLECULAR_CRYSTAL_TYPE mc;
    const Structure s = structure("Ti1");
    mc.Cell = s.cell;
    mc.Space_Group = s.spg;
    BRTL_Molecular_Crystals::MOLECULE_TYPE m;
    m.Molecule_Name = text;
    m.N_Atoms = 1;
    m.Coordinates_Type = "F";
    m.Atom_Label = {brtl::FString<20>("nan")};
    m.Atom_Symbol = {brtl::FString<4>("C")};
    m.Atom_Coord = {{x, 0.0f, 0.0f}};
    m.Ref_Atoms = {{0, 0, 0}};
    m.Atom_Biso = {0.5f};
    m.Atom_Occ = {1.0f};
    mc.N_Molecules = 1;
    mc.Molecules = {m};
    BRTL_IO_Formats::Write_QBF_Molecular_Crystal(41, mc, "t");
  };
  const auto mcif = [&](float x) {
    Structure s = structure("Infinity");
    s.atoms.Atoms[0].Coords[0] = x;
    s.atoms.Atoms[0].Moment = 1.0f;
    s.atoms.Atoms[0].Moment_Comps = {1.0f, 0.0f, 0.0f};
    BRTL_Crystallographic_Symmetry::MAGNETIC_SPACE_GROUP_TYPE g;
    BRTL_IO_Formats::Write_MCIF_File(41, s.cell, g, s.atoms);
  };
  struct Road {
    const char* what;
    std::function<void(float)> write;
    std::vector<std::string> expected;  // texts the file holds
  };
  const Road roads[] = {
      {"QBF atom label and comment", qbf_atoms, {"Atom     inf  Ti", "# " + text}},
      {"molecule's name and atom label", molecule, {"MOLEX    1  \"" + text + "\"  F", "nan    "}},
      {"mCIF atom and moment rows", mcif, {"\nInfinity    Ti 0.25000", "\nInfinity 1.00000"}},
  };
  for (const Road& r : roads) {
    SCOPED_TRACE(r.what);
    U::clear_write_fault();
    std::filesystem::remove("u.dat");
    ASSERT_EQ(U::open(41, "u.dat", {U::Status::Replace, U::Action::Write}), U::io_ok);
    r.write(0.25f);
    U::close(41);
    EXPECT_EQ(U::write_fault_message(), "");
    ASSERT_TRUE(std::filesystem::exists("u.dat"));
    for (const std::string& e : r.expected) EXPECT_NE(slurp("u.dat").find(e), std::string::npos) << e << "\n" << slurp("u.dat");
    // The coordinate beside the label is judged still.
    U::clear_write_fault();
    std::filesystem::remove("u.dat");
    ASSERT_EQ(U::open(41, "u.dat", {U::Status::Replace, U::Action::Write}), U::io_ok);
    r.write(std::numeric_limits<float>::quiet_NaN());
    U::close(41);
    EXPECT_NE(U::write_fault_message().find("not finite"), std::string::npos) << U::write_fault_message();
    EXPECT_FALSE(std::filesystem::exists("u.dat"));
  }
  U::clear_write_fault();
}
