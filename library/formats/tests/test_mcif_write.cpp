// Magnetic CIF writer: the lines written, write -> read round trips (a
// published antiferromagnet, a grey group, long labels and wide numbers),
// and the CIF syntax of the written files (committed files checked by an
// independent CIF parser, tools/make_mcif_written_fixtures.py, which the
// writer must still reproduce).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "BRTL_String_Utilities_words.h"
#include "cif_check_util.h"
#include "formats_test_util.h"
#include "mag_group_test_util.h"

using namespace formats_test;
using namespace maggroup_test;

namespace {

namespace CM = BRTL_Crystal_Metrics;

// Holds the three results of one read, so that a write can start from what a read gave and two
// reads can be compared part by part.
struct Structure {
  CM::CRYSTAL_CELL_TYPE cell;
  CS::MAGNETIC_SPACE_GROUP_TYPE g;
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms;
};

// Errors do not come back through the return value: the reader reports them in the library's
// shared err_form. A caller therefore has to check that flag before it trusts any member of the
// result.
Structure read(const std::string& name) {
  Structure s;
  Read_MCIF_File(name, s.cell, s.g, s.atoms);
  return s;
}

// Writes through the library's unit 41 and returns the file as it stands on disk. Status Replace
// lets a test use the same name again. The unit is closed before the stream opens the file, so
// that the whole text is there to read. The open is checked with EXPECT, because an ASSERT cannot
// be used in a function that returns a value. A null alt means that no second cell is offered to
// the writer.
std::vector<std::string> write(const std::string& name, const Structure& s, const CM::CRYSTAL_CELL_TYPE* alt = nullptr) {
  EXPECT_EQ(brtl::units::open(41, name, {brtl::units::Status::Replace}), 0);
  Write_MCIF_File(41, s.cell, s.g, s.atoms, alt);
  brtl::units::close(41);
  std::ifstream in(name);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// A path that cannot be opened gives an empty list, so a lost committed file shows up as a failed
// comparison with the written lines, not as an exception.
std::vector<std::string> file_lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// Ends in a slash, because the tests append bare file names to it. BRTL_SOURCE_ROOT is a macro the
// build has to define.
const std::string data_dir = std::string(BRTL_SOURCE_ROOT) + "/library/formats/tests/data/";

// MnF2 with moments, a constraint, a propagation vector and representations.
const std::vector<std::string> mnf2 = {
    "data_MnF2", "_space_group_magn.number_BNS  136.499", "_space_group_magn.name_BNS  \"P4_2'/mnm'\"",
    "_parent_space_group.name_H-M_alt  'P 42/m n m'", "_parent_space_group.IT_number  136",
    "_magnetic_space_group.transform_from_parent_Pp_abc 'a,b,c;0,0,0'", "_cell_length_a  4.8734(2)",
    "_cell_length_b  4.8734(2)", "_cell_length_c  3.3099(3)", "_cell_angle_alpha  90", "_cell_angle_beta   90",
    "_cell_angle_gamma  90", "", "loop_", "_magnetic_propagation_vector_seq_id", "_magnetic_propagation_vector_kxkykz",
    "k1 '0,0,0'", "", "loop_", "_irrep_id", "_irrep_dimension", "_irrep_direction_type", "_irrep_action",
    "mGM4+ 1 (a) primary", "", "loop_", "_space_group_symop_magn_operation.id", "_space_group_symop_magn_operation.xyz",
    "1 x,y,z,+1", "2 y+1/2,-x+1/2,z+1/2,-1", "3 -x,-y,z,+1", "4 -y+1/2,x+1/2,z+1/2,-1", "5 y,x,-z,-1", "6 -y,-x,-z,-1",
    "7 -y,-x,z,-1", "8 -y+1/2,x+1/2,-z+1/2,-1", "9 x,y,-z,+1", "10 y,x,z,-1", "11 -x,-y,-z,+1",
    "12 y+1/2,-x+1/2,-z+1/2,-1", "13 x+1/2,-y+1/2,z+1/2,+1", "14 -x+1/2,y+1/2,-z+1/2,+1", "15 -x+1/2,y+1/2,z+1/2,+1",
    "16 x+1/2,-y+1/2,-z+1/2,+1", "", "loop_", "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x",
    "_atom_site_fract_y", "_atom_site_fract_z", "_atom_site_U_iso_or_equiv", "Mn_site_one Mn 0 0 0 0.0127(3)",
    "F1 F 0.3049(2) 0.3049(2) 0 0.0150", "", "loop_", "_atom_site_moment.label", "_atom_site_moment.crystalaxis_x",
    "_atom_site_moment.crystalaxis_y", "_atom_site_moment.crystalaxis_z", "Mn_site_one 0 0 4.60(5)", "", "loop_",
    "_magnetic_atom_site_moment_symmetry_constraints_label", "_atom_site_magnetic_moment_symmetry_constraints_mxmymz",
    "Mn_site_one 0,0,mz", ""};

// Compares what has to survive a write and a read. Values and their sigmas are compared exactly,
// so a digit lost in the written text fails the test. Biso alone gets an absolute tolerance, 1e-4:
// the file carries it in a U column, and B = 8 pi^2 U rounds on the way out and back.
void expect_same(const Structure& a, const Structure& b) {
  EXPECT_EQ(a.g.MagType, b.g.MagType);
  EXPECT_EQ(a.g.Multiplicity, b.g.Multiplicity);
  EXPECT_EQ(a.g.Num_ALattice, b.g.Num_ALattice);
  EXPECT_EQ(op_set(a.g), op_set(b.g));
  EXPECT_EQ(a.g.BNS_Number, b.g.BNS_Number);
  EXPECT_EQ(a.g.BNS_Symbol, b.g.BNS_Symbol);
  EXPECT_EQ(a.g.Parent_Num, b.g.Parent_Num);
  EXPECT_EQ(a.g.Trn_From_Parent, b.g.Trn_From_Parent);
  EXPECT_EQ(a.cell.Cell, b.cell.Cell);
  EXPECT_EQ(a.cell.Ang, b.cell.Ang);
  EXPECT_EQ(a.cell.Cell_Std, b.cell.Cell_Std);
  // The loop indexes both lists with one counter, so the counts have to agree first. A failed
  // ASSERT leaves only this function; the calling test goes on.
  ASSERT_EQ(a.atoms.Atom_Count, b.atoms.Atom_Count);
  for (int i = 0; i < a.atoms.Atom_Count; ++i) {
    const auto& x = a.atoms.Atoms[static_cast<std::size_t>(i)];
    const auto& y = b.atoms.Atoms[static_cast<std::size_t>(i)];
    SCOPED_TRACE(x.Label.tstr());
    EXPECT_EQ(x.Label, y.Label);
    EXPECT_EQ(x.Scat_Symbol, y.Scat_Symbol);
    EXPECT_EQ(x.Coords, y.Coords);
    EXPECT_EQ(x.Coords_Std, y.Coords_Std);
    EXPECT_FLOAT_EQ(x.Occ, y.Occ);
    EXPECT_EQ(x.Site_Mult, y.Site_Mult);
    EXPECT_NEAR(x.Biso, y.Biso, 1e-4f);
    EXPECT_EQ(x.Moment_Comps, y.Moment_Comps);
    EXPECT_EQ(x.Moment_Comps_Std, y.Moment_Comps_Std);
    EXPECT_EQ(x.Moment, y.Moment);
    EXPECT_EQ(x.Info, y.Info);
  }
}

// The written lines without the date line, which changes with the clock.
std::vector<std::string> without_date(std::vector<std::string> l) {
  // The date is the fifth line, index 4. The list is taken by value, so the caller's lines stay
  // whole, and a list too short to have a date line comes back unchanged.
  if (l.size() > 4) l.erase(l.begin() + 4);
  return l;
}

}  // namespace

TEST(MagneticCifWrite, LinesOfAPublishedStructure) {
  write_file("in.mcif", mnf2);
  const Structure s = read("in.mcif");
  ASSERT_FALSE(err_form) << err_form_mess.tstr();
  const auto l = write("out.mcif", s);
  // The checks below index the first lines directly, so a short or empty file has to stop the test
  // here.
  ASSERT_GT(l.size(), 60u);
  EXPECT_EQ(l[1], "#  Magnetic CIF file generated by Brantle");
  EXPECT_EQ(l[3], "# " + mcif_source_address);
  EXPECT_EQ(l[4].substr(0, 10), "#   Date: ");
  EXPECT_EQ(l[5], " ");
  EXPECT_EQ(l[6], "data_magnetic_structure");
  // Looks for a whole line, not a part of one, so the number of blanks between the columns is
  // checked as well.
  auto at = [&](const std::string& text) { return std::find(l.begin(), l.end(), text) != l.end(); };
  EXPECT_TRUE(at("_magnetic_space_group_standard_setting  'no'"));
  EXPECT_TRUE(at("_parent_space_group.name_H-M  \"P 42/m n m\""));
  EXPECT_TRUE(at("_parent_space_group.IT_number  136"));
  // The input spells this tag _space_group_magn.number_BNS and the writer
  // _space_group.magn_number_BNS. The read of out.mcif further down therefore also shows that the
  // reader takes both spellings.
  EXPECT_TRUE(at("_space_group.magn_number_BNS  136.499"));
  EXPECT_TRUE(at("_space_group.magn_name_BNS  \"P4_2'/mnm'\""));
  // The sigma is written with two digits here: 4.8734(2) means 0.0002, which at five decimals is
  // 20 units of the last place, hence 4.87340(20).
  EXPECT_TRUE(at("_cell_length_a     4.87340(20)"));
  // Angles fill seven characters, so the decimals shrink as the value grows: 90.0000 here, 120.000
  // for the other cell in the next test.
  EXPECT_TRUE(at("_cell_angle_gamma  90.0000"));
  EXPECT_TRUE(at("mGM4+     1   (a)  primary"));
  EXPECT_TRUE(at("k1  '0,0,0'"));
  EXPECT_TRUE(at("Mn_site_one 0,0,mz"));
  // The operator loop under the names the reader reads.
  const auto op = std::find(l.begin(), l.end(), "_space_group_symop_magn_operation.id");
  // The next three checks step on from this iterator, which must not be done from end().
  ASSERT_NE(op, l.end());
  EXPECT_EQ(*(op + 1), "_space_group_symop_magn_operation.xyz");
  EXPECT_EQ(*(op + 2), "_space_group_symop_magn_operation.mxmymz");
  EXPECT_EQ(*(op + 3), "  1 x,y,z,+1 mx,my,mz");
  // The whole label in both loops; the value(sigma) texts whole.
  EXPECT_TRUE(at("Mn_site_one  MMN2 0.00000      0.00000      0.00000      0.0127(3)  1.00000      2 ."));
  // Components without a sigma get five decimals; one with a sigma ends at the digit the sigma
  // belongs to, so 4.60(5) stands for 4.60 with sigma 0.05.
  EXPECT_TRUE(at("Mn_site_one 0.00000     0.00000     4.60(5)"));
  // Nothing but blanks after the last loop.
  EXPECT_EQ(l.back(), "");

  // Reads the file just written. From here on the test compares two results of the same reader,
  // one from the input and one from the output.
  const Structure back = read("out.mcif");
  ASSERT_FALSE(err_form) << err_form_mess.tstr();
  expect_same(s, back);
  EXPECT_EQ(back.g.n_kv, 1);
  EXPECT_EQ(back.g.num_irreps, 1);
  EXPECT_EQ(back.g.irrep_id[0].tstr(), "mGM4+");

  // The committed copy, checked by an independent CIF parser, is what the
  // writer still writes.
  EXPECT_EQ(without_date(l), without_date(file_lines(data_dir + "mcif_written_mnf2.mcif")));
}

// The input is chosen for width: a label of 20 characters, the coordinate -0.1234567(12) and an
// oblique cell. Moments are added by hand after the read, because the input has no moment loop.
TEST(MagneticCifWrite, RoundTripsOfWideNumbersLabelsAndGreyGroups) {
  Structure s;
  s.g.Multiplicity = 0;
  s.g.MagType = 0;
  write_file("grey.mcif", {"data_g", "_cell_length_a 10.12345(6)", "_cell_length_b 5.0", "_cell_length_c 6.0",
                           "_cell_angle_alpha 90", "_cell_angle_beta 101.2(3)", "_cell_angle_gamma 90", "loop_",
                           "_space_group_symop_magn_operation.id", "_space_group_symop_magn_operation.xyz",
                           "1 x,y,z,+1", "2 -x,-y,-z,+1", "3 x,y,z,-1", "4 -x,-y,-z,-1", "", "loop_",
                           "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x", "_atom_site_fract_y",
                           "_atom_site_fract_z", "_atom_site_U_iso_or_equiv", "_atom_site_occupancy",
                           "A_label_of_twenty_ch Fe -0.1234567(12) -0.7654(10) 0.5 0.123(7) 0.988(5)",
                           "O1 O 0.25 0.25 0.25 0.01 1", ""});
  s = read("grey.mcif");
  ASSERT_FALSE(err_form) << err_form_mess.tstr();
  // The input lists four operators, yet Multiplicity is 2: for MagType 2 the primed copies are not
  // counted. The writer has to put them back.
  ASSERT_EQ(s.g.MagType, 2);
  ASSERT_EQ(s.g.Multiplicity, 2);
  s.atoms.Atoms[0].Moment_Comps = {-12.34568f, -0.5f, 3.0f};
  // The three sigmas cover three forms of output: 0.00012 gives -12.34568(12), 0.3 gives -0.5(3),
  // and 0 gives 3.00000 with no brackets.
  s.atoms.Atoms[0].Moment_Comps_Std = {0.00012f, 0.3f, 0.0f};
  // expect_same compares Moment exactly, so the read of the written file has to give 99 too,
  // although the moment line checked below holds just the label and the three components.
  s.atoms.Atoms[0].Moment = 99.0f;
  const auto l = write("grey_out.mcif", s);
  // Wide value(sigma) texts are written whole, a blank before each.
  EXPECT_NE(std::find(l.begin(), l.end(),
                      "A_label_of_twenty_ch  MFE2 -0.1234567(12) -0.7654(10)  0.50000      0.123(7)   0.988(5)     2 ."),
            l.end());
  EXPECT_NE(std::find(l.begin(), l.end(), "A_label_of_twenty_ch -12.34568(12) -0.5(3)     3.00000"), l.end());
  // A grey group is written with all its operators, primed and not.
  const auto op = std::find(l.begin(), l.end(), "_space_group_symop_magn_operation.mxmymz");
  ASSERT_NE(op, l.end());
  EXPECT_EQ(*(op + 1), "  1 x,y,z,+1 mx,my,mz");
  // op is the last tag of the loop, so op + 4 is the fourth operator. A moment is an axial vector:
  // inversion leaves it unchanged and the -1 of time reversal turns it round, which gives
  // -mx,-my,-mz.
  EXPECT_EQ(*(op + 4), "  4 -x,-y,-z,-1 -mx,-my,-mz");
  const Structure back = read("grey_out.mcif");
  ASSERT_FALSE(err_form) << err_form_mess.tstr();
  expect_same(s, back);
  EXPECT_EQ(without_date(l), without_date(file_lines(data_dir + "mcif_written_grey.mcif")));

  // Without the magnetic cell flag the other cell is written, or none.
  s.g.m_cell = false;
  const auto none = write("nocell.mcif", s);
  // rfind with position 0 can match only at the start of a line, so this asks whether any line
  // begins with _cell_.
  EXPECT_TRUE(std::none_of(none.begin(), none.end(), [](const std::string& x) { return x.rfind("_cell_", 0) == 0; }));
  CM::CRYSTAL_CELL_TYPE alt;
  // Gamma is 120 here and 90 in s.cell, so the angle line found below can come only from alt.
  BRTL_Crystal_Metrics::set_crystal_cell({3, 4, 5}, {90, 90, 120}, alt);
  const auto other = write("altcell.mcif", s, &alt);
  EXPECT_NE(std::find(other.begin(), other.end(), "_cell_angle_gamma  120.000"), other.end());
}

// What gemmi read from a committed file (tools/make_mcif_written_fixtures.py).
cif_check::Parsed gemmi_table(const std::string& path) {
  // Each line is a record with fields split at tabs, and its first field gives the kind. A record
  // with the wrong number of fields is passed over. Pairs and loop columns are stored under
  // "block/tag"; a loop record adds its fifth field to the end of its column, so rows keep the
  // order of the file, and the fourth field is not used.
  cif_check::Parsed p;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) {
    const auto f = cif_check::split_tabs(l);
    if (f[0] == "block" && f.size() == 2) p.blocks.push_back(f[1]);
    else if (f[0] == "pair" && f.size() == 4) p.pairs[f[1] + "/" + f[2]] = f[3];
    else if (f[0] == "loop" && f.size() == 5) p.loops[f[1] + "/" + f[2]].push_back(f[4]);
  }
  // A file that is absent or holds no block record leaves ok false and blocks empty, which the
  // first ASSERT of the test below catches.
  p.ok = !p.blocks.empty();
  return p;
}

// Drops the sigma of a CIF number: "4.87340(20)" gives 4.8734. The arrays have one element each,
// so the text must hold a single number.
float number(const std::string& text) {
  float v[1] = {0}, s[1] = {0};
  int n = 0;
  BRTL_String_Utilities::getnum_std(text, v, s, n);
  return v[0];
}

TEST(MagneticCifWrite, WrittenFilesPassAnIndependentCifParser) {
  for (const char* stem : {"mcif_written_mnf2", "mcif_written_grey"}) {
    SCOPED_TRACE(stem);
    const std::string name = std::string(stem) + ".mcif";
    // What the independent parser read when the file was committed is what
    // this library's reader reads from it.
    const cif_check::Parsed p = gemmi_table(data_dir + stem + ".gemmi.txt");
    ASSERT_EQ(p.blocks, std::vector<std::string>{"magnetic_structure"});
    const Structure s = read(data_dir + name);
    ASSERT_FALSE(err_form) << err_form_mess.tstr();
    const std::string b = "magnetic_structure";
    // A grey group is written with twice its Multiplicity: 2 operators in the structure, 4 rows in
    // the file.
    EXPECT_EQ(p.column(b, "_space_group_symop_magn_operation.xyz").size(),
              static_cast<std::size_t>(s.g.Multiplicity * (s.g.MagType == 2 ? 2 : 1)));
    EXPECT_FLOAT_EQ(number(p.pair(b, "_cell_length_a")), s.cell.Cell[0]);
    const auto labels = p.column(b, "_atom_site_label");
    const auto x = p.column(b, "_atom_site_fract_x");
    // Both sizes are checked before the loop, which indexes the parser's columns and the atom list
    // together.
    ASSERT_EQ(labels.size(), static_cast<std::size_t>(s.atoms.Atom_Count));
    ASSERT_EQ(x.size(), labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
      EXPECT_EQ(labels[i], s.atoms.Atoms[i].Label.tstr());
      EXPECT_FLOAT_EQ(number(x[i]), s.atoms.Atoms[i].Coords[0]);
    }
    const auto mz = p.column(b, "_atom_site_moment_crystalaxis_z");
    // In both files the first atom alone carries a moment, so the loop has one row and it belongs
    // to Atoms[0].
    ASSERT_EQ(mz.size(), 1u);
    EXPECT_FLOAT_EQ(number(mz[0]), s.atoms.Atoms[0].Moment_Comps[2]);

    // The parser itself, when it is installed.
    std::filesystem::copy_file(data_dir + name, name, std::filesystem::copy_options::overwrite_existing);
    const cif_check::Parsed now = cif_check::check(name);
    // Only an error text with "missing" in it is taken as a parser that is not installed, and
    // skips the test. Any other failure goes on to the assertion and is reported.
    if (!now.ok && now.error.find("missing") != std::string::npos) GTEST_SKIP() << now.error;
    ASSERT_TRUE(now.ok) << now.error;
    EXPECT_EQ(now.loops, p.loops);
  }
}
