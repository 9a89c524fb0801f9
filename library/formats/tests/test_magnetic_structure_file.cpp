// The magnetic structure file by kind: QBF lines (also under the PCR and
// SHELX kinds), magnetic CIF files read by name, and a missing file.
#include <gtest/gtest.h>

#include "formats_test_util.h"
#include "mag_group_test_util.h"

using namespace formats_test;
using namespace maggroup_test;

namespace {

// One object can be passed to several reads in a row, which lets a test see whether old contents
// are reset.
struct Magnetic {
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
  CS::MAGNETIC_SPACE_GROUP_TYPE g;
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms;
  JOB_INFO_TYPE job;
};

// The two phases differ in cell, atom count and labels, so the checks can tell which one was read.
// The same lines serve as a file on disk and as a list handed in.
const std::vector<std::string> qbf = {
    "TITLE magnetic phases", "Phase_1 manganite", "Cell 5.5 7.7 5.4(1) 90 90 90", "Spgr Pn'ma' {a,b,c;0,0,0}",
    "ATOM Mn1 MN3 0 0 0.5 0.3 0.0 Moment: 3.5 0 0", "ATOM O1 O 0.49 0.03 0.06 0.5 0.0", "Phase_2 second",
    "cell 5 5 5 90 90 90", "shub Pn'ma' {a,b,c;1/4,0,0}", "atom Fe1 MFE3 0.1 0.2 0.3 Moment: 0 0 2"};

// Two of the four operators carry -1, and there is no anti-translation. The moment loop refers to
// its atom by the label Co1. A test below compares the second line of the file, so data_m has to
// stay the only line before the cell.
const std::vector<std::string> mcif = {"data_m",
                                       "_cell_length_a 4.8734",
                                       "_cell_length_b 4.8734",
                                       "_cell_length_c 3.3099",
                                       "_cell_angle_alpha 90",
                                       "_cell_angle_beta 90",
                                       "_cell_angle_gamma 90",
                                       "loop_",
                                       "_space_group_symop_magn_operation.id",
                                       "_space_group_symop_magn_operation.xyz",
                                       "1 x,y,z,+1",
                                       "2 -x,-y,-z,+1",
                                       "3 -x,y,-z,-1",
                                       "4 x,-y,z,-1",
                                       "",
                                       "loop_",
                                       "_atom_site_label",
                                       "_atom_site_fract_x",
                                       "_atom_site_fract_y",
                                       "_atom_site_fract_z",
                                       "Co1 0 0 0",
                                       "",
                                       "loop_",
                                       "_atom_site_moment_label",
                                       "_atom_site_moment_crystalaxis_x",
                                       "_atom_site_moment_crystalaxis_y",
                                       "_atom_site_moment_crystalaxis_z",
                                       "Co1 0 2.5 0"};

}  // namespace

TEST(MagneticStructureFile, QbfLinesUnderEveryOtherKind) {
  use_shipped_data();
  write_file("m.qbf", qbf);
  // The first entry is an absent mode, not an empty text; value_or only supplies a name for the
  // trace.
  for (std::optional<std::string_view> mode :
       {std::optional<std::string_view>{}, std::optional<std::string_view>{"PCR"}, std::optional<std::string_view>{"shx"},
        std::optional<std::string_view>{"qbf"}}) {
    SCOPED_TRACE(std::string(mode.value_or("absent")));
    // Declared inside the loop, so each mode starts from default outputs and cannot pass on the
    // results of the one before.
    Magnetic m;
    Read_Magnetic_Structure_File("m.qbf", m.cell, m.g, m.atoms, mode, std::nullopt, &m.job);
    ASSERT_FALSE(err_form) << err_form_mess.tstr();
    EXPECT_EQ(m.g.BNS_Symbol.tstr(), "Pn'ma'");
    EXPECT_EQ(m.g.Multiplicity, 8);
    EXPECT_FLOAT_EQ(m.cell.Cell_Std[2], 0.1f);
    ASSERT_EQ(m.atoms.Atom_Count, 2);
    EXPECT_FLOAT_EQ(m.atoms.Atoms[0].Moment_Comps[0], 3.5f);
    EXPECT_GE(m.job.num_phases, 1);
  }
  // The second phase, from lines handed in (the file is not opened).
  FILE_LIST_TYPE list;
  // nlines is set by hand to match the number of lines pushed, each padded to the fixed file line
  // length.
  list.nlines = static_cast<int>(qbf.size());
  for (const auto& l : qbf) list.line.push_back(brtl::pad(l, file_line_length));
  Magnetic m;
  // No file of this name is written, so a successful read shows that the lines came from the list.
  // The job pointer may be null.
  Read_Magnetic_Structure_File("no_such_file.qbf", m.cell, m.g, m.atoms, std::nullopt, 2, nullptr, &list);
  ASSERT_FALSE(err_form) << err_form_mess.tstr();
  ASSERT_EQ(m.atoms.Atom_Count, 1);
  EXPECT_EQ(m.atoms.Atoms[0].Label.tstr(), "Fe1");
  // Phase 1 has a = 5.5, so 5.0 confirms the second phase.
  EXPECT_FLOAT_EQ(m.cell.Cell[0], 5.0f);
  // These tests use no fixture, so the tables are released here.
  DB::Dealloc_Magnetic_Data();
}

TEST(MagneticStructureFile, MagneticCifFilesAreReadByName) {
  write_file("m.mcif", mcif);
  // Lines handed in are not what the magnetic CIF reader reads.
  FILE_LIST_TYPE list;
  list.nlines = static_cast<int>(qbf.size());
  for (const auto& l : qbf) list.line.push_back(brtl::pad(l, file_line_length));
  Magnetic m;
  // The list holds the QBF text while the name points to the CIF file. The values below, such as c
  // = 3.3099 instead of 5.4, can only come from the file.
  Read_Magnetic_Structure_File("m.mcif", m.cell, m.g, m.atoms, "CIF", std::nullopt, &m.job, &list);
  ASSERT_FALSE(err_form) << err_form_mess.tstr();
  EXPECT_EQ(m.g.Multiplicity, 4);
  // Half of the operators are primed and none of them is a pure translation, which is type 3.
  EXPECT_EQ(m.g.MagType, 3);
  EXPECT_FLOAT_EQ(m.cell.Cell[2], 3.3099f);
  ASSERT_EQ(m.atoms.Atom_Count, 1);
  EXPECT_EQ(m.atoms.Atoms[0].Moment_Comps, (brtl::Vec3f{0, 2.5f, 0}));
  // The QBF read of the same job record gives at least one phase; the magnetic CIF read leaves the
  // count at 0.
  EXPECT_EQ(m.job.num_phases, 0);

  // An empty list given is filled with the file's lines.
  FILE_LIST_TYPE empty;
  Read_Magnetic_Structure_File("m.mcif", m.cell, m.g, m.atoms, "cif", std::nullopt, nullptr, &empty);
  ASSERT_FALSE(err_form) << err_form_mess.tstr();
  EXPECT_EQ(empty.nlines, static_cast<int>(mcif.size()));
  // The stored lines are padded, so they are trimmed before the comparison.
  EXPECT_EQ(brtl::trim(empty.line[1]), "_cell_length_a 4.8734");

  // A missing file: every output at its reset value.
  for (std::string_view mode : {"cif", "qbf"}) {
    // m still holds the cobalt structure from the reads above, so the zero multiplicity and atom
    // count show a real reset and not just untouched defaults.
    Read_Magnetic_Structure_File("missing.mcif", m.cell, m.g, m.atoms, mode);
    ASSERT_TRUE(err_form);
    EXPECT_EQ(err_form_mess.tstr(), "The file missing.mcif contains nothing");
    EXPECT_EQ(m.g.Multiplicity, 0);
    EXPECT_TRUE(m.g.m_cell);
    EXPECT_EQ(m.atoms.Atom_Count, 0);
  }
}
