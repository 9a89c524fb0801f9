// The QBF writers, their exact lines and write -> read round trips.
#include "BRTL_Crystal_Metrics_thermal.h"
#include "BRTL_Crystallographic_Symmetry_set.h"
#include "formats_test_util.h"

using namespace formats_test;
using BRTL_Atom_TypeDef::ATOM_LIST_TYPE;
using BRTL_Atom_TypeDef::ATOM_TYPE;
using BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE;
using BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE;

namespace {

// The sigmas are picked for the digits they print with: 0.0003 gives (3) and 0.0012 gives (12). A
// float counts by its stored value, so 0.02f, which lies just under 0.02, prints as (20) with an
// extra decimal, while the 0.002f used for an atom lies just over 0.002 and prints as (2).
CRYSTAL_CELL_TYPE monoclinic() {
  CRYSTAL_CELL_TYPE c;
  const brtl::Vec3f sc{0.0003f, 0.0004f, 0.0012f}, sa{0, 0.02f, 0};
  BRTL_Crystal_Metrics::set_crystal_cell({5.4321f, 6.789f, 10.1234f}, {90, 101.25f, 90}, c, "A", &sc, &sa);
  return c;
}

// Fields not set here keep the defaults of ATOM_TYPE, occupancy included; the last check of the
// round trip depends on that.
ATOM_TYPE atom(const std::string& label, const std::string& chem, brtl::Vec3f x) {
  ATOM_TYPE a;
  a.Label = label;
  a.Chem_Symbol = chem;
  a.Coords = x;
  return a;
}

// One atom for each form the writer has: an isotropic one with sigmas, charge, moment and remark,
// one with U_ij terms and one with betas. They take 1, 3 and 3 lines in the file, so a change here
// shifts the line numbers checked below.
ATOM_LIST_TYPE sample_atoms() {
  ATOM_LIST_TYPE l;
  ATOM_TYPE fe = atom("Fe1", "Fe", {0.1234f, 0.25f, 0.4567f});
  fe.Coords_Std = {0.0002f, 0, 0.0011f};
  fe.Biso = 0.52f;
  fe.Biso_Std = 0.03f;
  fe.Occ = 0.5f;
  fe.Charge = 3;
  fe.Moment = 4.5f;
  fe.Info = "site A";
  // This label of 10 characters is the longest in the list and sets the label column for all three
  // atoms.
  ATOM_TYPE o = atom("O_water_12", "O", {0.5f, 0.0f, 0.75f});
  o.Thermal_Kind = "aniso";
  o.Aniso_Kind = "u_ij";
  o.Aniso = {0.011f, 0.012f, 0.013f, 0.001f, -0.002f, 0.0f};
  o.Aniso_Std = {0.001f, 0.001f, 0.002f, 0.0005f, 0.0004f, 0.0f};
  o.Occ = 0.5f;
  o.Charge = -2;
  ATOM_TYPE c = atom("C", "C", {0.3f, 0.3f, 0.3f});
  c.Thermal_Kind = "aniso";
  c.Aniso_Kind = "beta";
  c.Aniso = {0.002f, 0.003f, 0.004f, 0.0001f, 0.0f, -0.0002f};
  c.Occ = 1;
  l.Atoms = {fe, o, c};
  // The count is a field of its own beside the vector, so both must be changed together.
  l.Atom_Count = 3;
  return l;
}

}  // namespace

// Pins the whole file line by line, blanks included, because the layout is in fixed columns. The
// blanks at the end of the title passed in are dropped.
TEST(QbfWrite, HeaderAndAtomLines) {
  const CRYSTAL_CELL_TYPE cell = monoclinic();
  SPACE_GROUP_TYPE spg;
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup("P 21/c", spg);
  const auto out = captured([&](int u) { Write_QBF(u, cell, spg, sample_atoms(), "Iron oxide   "); });
  // Seven lines come before the atoms: title, remark, column names, cell, two for the space group
  // and the atom header. The atoms add 1 + 3 + 3.
  ASSERT_EQ(out.size(), 14u);
  EXPECT_EQ(out[0], "TITLE Iron oxide");
  EXPECT_EQ(out[1], "!  Automatically generated QBF file (Write_QBF)");
  EXPECT_EQ(out[2], "!         a               b               c            alpha           beta            gamma");
  EXPECT_EQ(out[3], "Cell  5.4321(3)       6.7890(4)       10.1234(12)     90.0000         101.250(20)     90.0000        ");
  EXPECT_EQ(out[4], "!     Space Group #  14");
  EXPECT_EQ(out[5], "Spgr  P 21/c              ");
  // Longest label 10 characters: K = 7 blanks in the header, labels right-adjusted in 11 columns.
  EXPECT_EQ(out[6], "!     " + std::string(7, ' ') +
                        "Atom  Type     x/a           y/b           z/c           Biso          Occ           Spin    "
                        "Charge    Info");
  // A zero sigma leaves a plain number with five decimals, as for y = 0.25. With a sigma the
  // decimals follow its digits: 0.4567 with 0.0011 gives 0.4567(11). The remark is padded to 40
  // characters, 6 of text and 34 blanks.
  EXPECT_EQ(out[7], "Atom           Fe1  Fe    0.12340(20)   0.25000       0.4567(11)    0.52(3)       0.50000       "
                    "   4.50    3.00   # site A" + std::string(34, ' '));
  EXPECT_EQ(out[8].substr(0, 24), "Atom    O_water_12  O   ");
  EXPECT_EQ(out[9], "U_ij   0.0110(10)    0.0120(10)    0.013(2)      0.0010(5)    -0.0020(4)     0.00000      ");
  // The form the atom does not hold is added behind "!" for information. For this cell a* =
  // 1/(5.4321 sin 101.25) = 0.1877, so beta11 = 2 pi^2 a*^2 U11 = 0.6954 x 0.011 = 0.0076, and the
  // sigma 0.001 becomes 0.0007.
  EXPECT_EQ(out[10].substr(0, 20), "!Beta   0.0076(7)   ");  // values from column 8
  EXPECT_EQ(out[11].substr(0, 24), "Atom             C  C   ");
  EXPECT_EQ(out[12], "Beta    0.00200       0.00300       0.00400       0.00010       0.00000      -0.00020      ");
  // The same factor the other way: 0.002 / 0.6954 = 0.00288.
  EXPECT_EQ(out[13].substr(0, 21), "!U_ij   0.00288      ");
}

TEST(QbfWrite, AtomBlockVariants) {
  EXPECT_EQ(captured([](int u) { Write_QBF_Atoms(ATOM_LIST_TYPE{}, u); }), (std::vector<std::string>{"!  No atoms ..."}));
  const CRYSTAL_CELL_TYPE cell = monoclinic();
  SPACE_GROUP_TYPE spg;
  // Without a title there is no TITLE line, so the remark comes first; the group that was not set
  // still takes its two lines.
  const auto empty = captured([&](int u) { Write_QBF(u, cell, spg, ATOM_LIST_TYPE{}); });
  ASSERT_EQ(empty.size(), 6u);
  EXPECT_EQ(empty[0], "!  Automatically generated QBF file (Write_QBF)");
  EXPECT_EQ(empty[5], "!  No atoms ...");

  ATOM_LIST_TYPE l;
  l.Atoms = {atom("Na", "Na", {0, 0, 0}), atom("Cl", "Cl", {0.5f, 0.5f, 0.5f})};
  l.Atom_Count = 2;
  l.Atoms[1].Aniso_Kind = "beta";  // isotropic: no anisotropic line
  l.Atoms[0].Thermal_Kind = "aniso";
  l.Atoms[0].Aniso_Kind = "b_ij";  // B_ij terms are not written
  auto out = captured([&](int u) { Write_QBF_Atoms(l, u); });
  ASSERT_EQ(out.size(), 3u);
  // N is the longest label, but at least 4: labels of two characters still get a column for four.
  // The header has N - 3 blanks, and the labels end at column N + 8, here 12.
  EXPECT_EQ(out[0].substr(0, 11), "!      Atom");  // N = 4: one blank before "Atom"
  EXPECT_EQ(out[1].substr(0, 17), "Atom      Na  Na ");

  l.Atoms[0].Label = "A_label_of_20_chars_";
  out = captured([&](int u) { Write_QBF_Atoms(l, u); });
  EXPECT_EQ(out[0], "!     " + std::string(17, ' ') + "Atom  Type     x/a           y/b           z/c           Biso   "
                    "       Occ           Spin    Charge    Info");
  EXPECT_EQ(out[1].substr(0, 29), "Atom    A_label_of_20_chars_ ");
  // The width belongs to the whole list, so the short label moves right along with the long one.
  EXPECT_EQ(out[2].substr(0, 29), "Atom                      Cl ");
  // Text longer than a field is cut to its first 14 characters.
  l.Atoms[1].Coords[0] = -1234.56789f;
  // The stored float nearest to -1234.56789 is about -1234.56787, hence the digits expected below.
  // With "(12)" the text has 15 characters, one more than the field.
  l.Atoms[1].Coords_Std[0] = 0.00012f;
  out = captured([&](int u) { Write_QBF_Atoms(l, u); });
  EXPECT_EQ(out[2].substr(35, 15), "-1234.56787(12 ");  // "-1234.56787(12)" loses its ")"
}

TEST(QbfWrite, RoundTripThroughTheReaders) {
  const CRYSTAL_CELL_TYPE cell = monoclinic();
  SPACE_GROUP_TYPE spg;
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup("P 21/c", spg);
  const ATOM_LIST_TYPE atoms = sample_atoms();
  // Two phases in one job file, written after the job's lines.
  brtl::units::open(40, "job.qbf", {brtl::units::Status::Replace});
  brtl::units::write_line(40, "PHASE_1 Monoclinic");
  brtl::units::write_line(40, "PATT_1 XRAY_2THE 1.5406 1.5444 0.5 5 140");
  // The title holds the words "cell" and "spgr" with values after them on purpose: a reader that
  // searched for keywords anywhere in a line would take cell or group from here.
  Write_QBF(40, cell, spg, atoms, "Monoclinic cell 1 1 1 90 90 90 in spgr P 1");
  SPACE_GROUP_TYPE cubic;
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup("F m -3 m", cubic);
  CRYSTAL_CELL_TYPE c2;
  BRTL_Crystal_Metrics::set_crystal_cell({4.2f, 4.2f, 4.2f}, {90, 90, 90}, c2);
  ATOM_LIST_TYPE rock;
  rock.Atoms = {atom("Mg", "Mg", {0, 0, 0}), atom("O", "O", {0.5f, 0.5f, 0.5f})};
  rock.Atom_Count = 2;
  brtl::units::write_line(40, "PHASE_2 Periclase");
  Write_QBF(40, c2, cubic, rock);
  brtl::units::close(40);

  CRYSTAL_CELL_TYPE rc;
  SPACE_GROUP_TYPE rs;
  ATOM_LIST_TYPE ra;
  JOB_INFO_TYPE job;
  // The last phase argument picks the phase, counted from 1; the job information comes back from
  // the same call.
  Read_Structure_File("job.qbf", rc, rs, ra, "QBF", 1, &job);
  ASSERT_FALSE(err_form) << msg();
  for (int k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(rc.Cell[static_cast<std::size_t>(k)], cell.Cell[static_cast<std::size_t>(k)]);
    EXPECT_FLOAT_EQ(rc.Cell_Std[static_cast<std::size_t>(k)], cell.Cell_Std[static_cast<std::size_t>(k)]);
    EXPECT_FLOAT_EQ(rc.Ang[static_cast<std::size_t>(k)], cell.Ang[static_cast<std::size_t>(k)]);
    EXPECT_FLOAT_EQ(rc.Ang_Std[static_cast<std::size_t>(k)], cell.Ang_Std[static_cast<std::size_t>(k)]);
  }
  EXPECT_EQ(rs.Number, 14);
  EXPECT_EQ(rs.HM_Symbol, spg.HM_Symbol);
  ASSERT_EQ(ra.Atom_Count, 3);
  for (int i = 0; i < 3; ++i) {
    const auto& w = atoms.Atoms[static_cast<std::size_t>(i)];
    const auto& r = ra.Atoms[static_cast<std::size_t>(i)];
    EXPECT_EQ(r.Label, w.Label);
    EXPECT_EQ(r.Chem_Symbol, w.Chem_Symbol);
    for (int k = 0; k < 3; ++k) {
      EXPECT_FLOAT_EQ(r.Coords[static_cast<std::size_t>(k)], w.Coords[static_cast<std::size_t>(k)]);
      // Many sigmas are zero or very small, so an absolute tolerance is used.
      EXPECT_NEAR(r.Coords_Std[static_cast<std::size_t>(k)], w.Coords_Std[static_cast<std::size_t>(k)], 1e-7);
    }
    EXPECT_FLOAT_EQ(r.Biso, w.Biso);
    EXPECT_FLOAT_EQ(r.Biso_Std, w.Biso_Std);
    EXPECT_FLOAT_EQ(r.Occ, w.Occ);
    EXPECT_EQ(r.Charge, w.Charge);
    EXPECT_EQ(r.Moment, w.Moment);
    EXPECT_EQ(brtl::trim(r.Info.view()), brtl::trim(w.Info.view()));
    EXPECT_EQ(r.Thermal_Kind, w.Thermal_Kind);
  }
  // U_ij come back as betas of the cell, with their sigmas as written.
  const auto& o = ra.Atoms[1];
  EXPECT_EQ(o.Aniso_Kind, "beta");
  // The expected betas are made with the cell read back, the one the reader had at hand for its
  // own conversion.
  const auto betas = BRTL_Crystal_Metrics::convert_u_betas(atoms.Atoms[1].Aniso, rc);
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(o.Aniso[static_cast<std::size_t>(k)], betas[static_cast<std::size_t>(k)], 1e-7);
    EXPECT_NEAR(o.Aniso_Std[static_cast<std::size_t>(k)], atoms.Atoms[1].Aniso_Std[static_cast<std::size_t>(k)], 1e-7);
  }
  for (int k = 0; k < 6; ++k)
    EXPECT_NEAR(ra.Atoms[2].Aniso[static_cast<std::size_t>(k)], atoms.Atoms[2].Aniso[static_cast<std::size_t>(k)], 1e-7);
  // The job: its title line is read, never taken for a cell or group line.
  EXPECT_EQ(job.title, "MONOCLINIC CELL 1 1 1 90 90 90 IN SPGR P 1");
  EXPECT_EQ(job.num_patterns, 1);
  EXPECT_FLOAT_EQ(job.lambda[0].high, 1.5444f);
  // Both phases are counted although one was asked for. The name of the phase asked for stands at
  // index 0, as the second read shows, and keeps the blank that follows the keyword.
  ASSERT_EQ(job.num_phases, 2);
  EXPECT_EQ(job.phase_name[0], " Monoclinic");

  // No format is named this time, and the same variables are used again, so results left from
  // phase 1 would show up in these checks.
  Read_Structure_File("job.qbf", rc, rs, ra, std::nullopt, 2, &job);
  ASSERT_FALSE(err_form) << msg();
  EXPECT_EQ(rs.Number, 225);
  EXPECT_FLOAT_EQ(rc.Cell[0], 4.2f);
  ASSERT_EQ(ra.Atom_Count, 2);
  // The site at 1/2 1/2 1/2 has 4 of the 192 general positions of F m -3 m, so a full site has
  // occupancy 4/192 = 0.0208.
  EXPECT_FLOAT_EQ(ra.Atoms[1].Occ, 4.0f / 192.0f);  // written as 0: the site occupancy
  EXPECT_EQ(job.phase_name[0], " Periclase");
}
