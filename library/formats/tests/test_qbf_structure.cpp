// The QBF structure reader and the reader of structure files by kind.
#include "BRTL_Crystal_Metrics_thermal.h"
#include "formats_test_util.h"

using namespace formats_test;
using BRTL_Atom_TypeDef::ATOM_LIST_TYPE;
using BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE;
using BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE;

namespace {

struct Read {
  CRYSTAL_CELL_TYPE cell;
  SPACE_GROUP_TYPE spg;
  ATOM_LIST_TYPE atoms;
  JOB_INFO_TYPE job;
};

Read read_qbf(const std::vector<std::string>& l, std::optional<int> phase = std::nullopt) {
  Read r;
  const auto t = text(l);
  init_err_form();
  Read_QBF_Structure(t, static_cast<int>(t.size()), r.cell, r.spg, r.atoms, std::nullopt, phase, &r.job);
  return r;
}

// Two phases after a job header, with "#" and "!" comments.
const std::vector<std::string> two_phases = {
    "TITLE Two phases: a new cell and its spgr",  // holds "cell" and "spgr": never taken for them
    "cell 9 9 9 90 90 90",                        // before the first phase: belongs to none
    "Phase_1 Silicon",
    "! cell 1 1 1 90 90 90",
    "unit-cell 5.4307(2) 5.4307(2) 5.4307(2) 90 90 90 ! cubic",
    "SpaceGroup F d -3 m",
    "ATOM Si1 Si 0.125 0.125 0.125 0.50(2)  # at 8a",
    "PHASE_2 Rutile",
    "Cell 4.5937 4.5937 2.9587 90 90 90",
    "spgr P 42/m n m",
    "atom Ti1 Ti4+ 0 0 0 0.4 ",
    "atom O1 O2- 0.3048(2) 0.3048(2) 0 0.6",
    "u_ij 0.01 0.01 0.008 0.001 0 0",
};

}  // namespace

TEST(QbfStructure, PhasesByNumber) {
  Read r = read_qbf(two_phases);
  ASSERT_FALSE(err_form) << msg();
  EXPECT_FLOAT_EQ(r.cell.Cell[0], 5.4307f);
  EXPECT_FLOAT_EQ(r.cell.Cell_Std[0], 0.0002f);
  EXPECT_EQ(r.spg.Number, 227);
  ASSERT_EQ(r.atoms.Atom_Count, 1);
  const auto& si = r.atoms.Atoms[0];
  EXPECT_EQ(si.Site_Mult, 8);
  EXPECT_FLOAT_EQ(si.Occ, 8.0f / 192.0f);  // no occupancy: site over general multiplicity
  EXPECT_FLOAT_EQ(si.Biso_Std, 0.02f);
  EXPECT_EQ(si.Info, " at 8a");
  // The job lines of the phase's range, which ends on the next phase line.
  ASSERT_EQ(r.job.num_phases, 2);
  EXPECT_EQ(r.job.phase_name[0], " Silicon");
  EXPECT_EQ(r.job.phase_name[1], " Rutile");
  EXPECT_EQ(r.job.title, " General Job: Brantle");  // the title lies outside phase 1

  r = read_qbf(two_phases, 2);
  ASSERT_FALSE(err_form) << msg();
  EXPECT_FLOAT_EQ(r.cell.Cell[2], 2.9587f);
  EXPECT_EQ(r.spg.Number, 136);
  ASSERT_EQ(r.atoms.Atom_Count, 2);
  EXPECT_EQ(r.atoms.Atoms[0].Charge, 4.0f);
  EXPECT_FLOAT_EQ(r.atoms.Atoms[0].Occ, 2.0f / 16.0f);
  const auto& o = r.atoms.Atoms[1];
  EXPECT_EQ(o.Site_Mult, 4);
  EXPECT_EQ(o.Aniso_Kind, "beta");
  EXPECT_EQ(o.Thermal_Kind, "aniso");
  const auto betas = BRTL_Crystal_Metrics::convert_u_betas({0.01f, 0.01f, 0.008f, 0.001f, 0, 0}, r.cell);
  for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(o.Aniso[static_cast<std::size_t>(k)], betas[static_cast<std::size_t>(k)]);
  EXPECT_EQ(o.Aniso_Std, (std::array<float, 6>{}));

  // A phase beyond the phases of the file: the range is the last line.
  r = read_qbf(two_phases, 3);
  EXPECT_TRUE(err_form);
  EXPECT_EQ(msg(), " Bad Cell Parameters...");
  EXPECT_EQ(r.atoms.Atom_Count, 0);
}

TEST(QbfStructure, WithoutPhaseLinesTheFileIsOnePhase) {
  const std::vector<std::string> l = {"cell 5 5 5 90 90 90", "spgr P m -3 m", "atom Cs Cs 0 0 0 1.0 1.0",
                                      "atom Cl Cl 0.5 0.5 0.5"};
  Read a = read_qbf(l), b = read_qbf(l, 1);
  ASSERT_FALSE(err_form);
  EXPECT_EQ(a.atoms.Atom_Count, 2);
  EXPECT_EQ(b.atoms.Atom_Count, 2);
  EXPECT_EQ(a.atoms.Atoms[0].Occ, 1.0f);             // a written occupancy is kept
  EXPECT_FLOAT_EQ(a.atoms.Atoms[1].Occ, 1.0f / 48.0f);
  // Cell and group without atoms: no error, empty list.
  Read c = read_qbf({"cell 5 5 5 90 90 90", "spgr P 1"});
  EXPECT_FALSE(err_form);
  EXPECT_EQ(c.spg.Number, 1);
  EXPECT_EQ(c.atoms.Atom_Count, 0);
}

TEST(QbfStructure, GeneratorAndOperatorLines) {
  Read g = read_qbf({"cell 5 6 7 90 100 90", "general remarks: not a generator", "gen -x,y+1/2,-z+1/2", "GEN -x,-y,-z",
                     "symm x,y,z", "atom A C 0.1 0.2 0.3"});
  EXPECT_FALSE(err_form) << msg();  // built from the list: no error left behind
  EXPECT_EQ(g.spg.Multiplicity, 4);
  EXPECT_EQ(g.atoms.Atom_Count, 1);
  EXPECT_FLOAT_EQ(g.atoms.Atoms[0].Occ, 1.0f);

  Read s = read_qbf({"cell 5 6 7 90 90 90", "symmetry: the two operators below", "symm x,y,z", "SYMM -x,-y,-z"});
  EXPECT_FALSE(err_form) << msg();
  EXPECT_EQ(s.spg.Multiplicity, 2);

  // A symbol the group builder refuses: the file is refused with the
  // keyword's line (its atoms were read into a group of nothing), and the
  // symmetry module's error stays for callers that tell it themselves.
  Read bad = read_qbf({"cell 5 6 7 90 90 90", "spgr Q 99 z", "atom A C 0 0 0"});
  EXPECT_TRUE(err_form);
  EXPECT_EQ(msg(), "The space group \"Q 99 z\" is not a symbol of a space group the program can build (keyword SPGR, line 2)");
  EXPECT_TRUE(BRTL_Crystallographic_Symmetry::err_symm);
  EXPECT_EQ(bad.atoms.Atom_Count, 0);

  Read none = read_qbf({"cell 5 6 7 90 90 90", "atom A C 0 0 0"});
  EXPECT_TRUE(err_form);
  EXPECT_EQ(msg(), " Problems reading the Space Group symbol/number");
  EXPECT_EQ(none.atoms.Atom_Count, 0);
  EXPECT_FLOAT_EQ(none.cell.Cell[0], 5.0f);
}

TEST(QbfStructure, CapacitiesAreChecked) {
  std::vector<std::string> ops = {"cell 5 5 5 90 90 90"};
  for (int i = 0; i < 193; ++i) ops.push_back("symm x,y,z");
  read_qbf(ops);
  EXPECT_TRUE(err_form);
  EXPECT_EQ(msg(), " Too many gen/symm lines: at most 192");

  // 25 phases: the first 20 are read with their own ranges, a number beyond is refused.
  std::vector<std::string> l;
  for (int i = 1; i <= 25; ++i) {
    l.push_back("PHASE_" + std::to_string(i));
    l.push_back("cell " + std::to_string(i) + " 5 5 90 90 90");
    l.push_back("spgr P 1");
    l.push_back("atom A" + std::to_string(i) + " C 0 0 0");
  }
  Read r = read_qbf(l, 20);
  ASSERT_FALSE(err_form) << msg();
  EXPECT_EQ(r.cell.Cell[0], 20.0f);
  ASSERT_EQ(r.atoms.Atom_Count, 1);
  EXPECT_EQ(r.atoms.Atoms[0].Label, "A20");
  for (int p : {0, 21, -3}) {
    read_qbf(l, p);
    EXPECT_TRUE(err_form);
    EXPECT_EQ(msg(), " Phase number " + std::to_string(p) + " out of range: a QBF file is read by phases 1 to 20");
  }
}

TEST(QbfStructure, LastAtomBadSkipsTheCompletion) {
  Read r = read_qbf({"cell 5 5 5 90 90 90", "spgr P 1", "atom A C 0.1 0.1 0.1", "atom B C 0.1"});
  EXPECT_TRUE(err_form);
  EXPECT_EQ(msg(), "Error reading Coordinates of atom:B");
  ASSERT_EQ(r.atoms.Atom_Count, 1);
  EXPECT_EQ(r.atoms.Atoms[0].Occ, 0.0f);
}

TEST(StructureFile, KindsFileListsAndMissingFiles) {
  write_file("a.cif", {"cell 5 5 5 90 90 90", "spgr P 1", "atom A C 0.1 0.2 0.3 " + std::string(150, ' ') + "tail"});
  CRYSTAL_CELL_TYPE cell;
  SPACE_GROUP_TYPE spg;
  ATOM_LIST_TYPE atoms;
  JOB_INFO_TYPE job;
  // Without a mode, and for modes other than cif/pcr/shx, the file is QBF.
  for (std::optional<std::string_view> mode : {std::optional<std::string_view>{}, std::optional<std::string_view>{"qbf"},
                                               std::optional<std::string_view>{"xyz"}, std::optional<std::string_view>{" "}}) {
    Read_Structure_File("a.cif", cell, spg, atoms, mode, std::nullopt, &job);
    EXPECT_FALSE(err_form) << msg();
    EXPECT_EQ(atoms.Atom_Count, 1);
    EXPECT_EQ(job.num_patterns, 1);
  }
  // The other kinds go to their readers, which find no structure of theirs
  // here (the SHELX reader: a CELL line without the wavelength).
  for (const auto& [mode, message] : std::vector<std::pair<std::string, std::string>>{
           {"CIFfile", " => no value for _cell_length_a _cell_length_b _cell_length_c _cell_angle_alpha _cell_angle_beta "
                       "_cell_angle_gamma: the cell cannot be read"},
           {"cif", " => no value for _cell_length_a _cell_length_b _cell_length_c _cell_angle_alpha _cell_angle_beta "
                       "_cell_angle_gamma: the cell cannot be read"},
           {"Cif", " => no value for _cell_length_a _cell_length_b _cell_length_c _cell_angle_alpha _cell_angle_beta "
                       "_cell_angle_gamma: the cell cannot be read"},
           {"PCR", " No Phase information was found in this PCR file. Please, check it!"},
           {"shx", " => The CELL line 1 does not read as a wavelength and six cell parameters: cell 5 5 5 90 90 90"}}) {
    Read_Structure_File("a.cif", cell, spg, atoms, mode, 2, &job);
    EXPECT_EQ(err_form, !message.empty()) << mode;
    EXPECT_EQ(msg(), message);
    EXPECT_EQ(atoms.Atom_Count, 0);
    EXPECT_EQ(job.num_patterns, 0);  // left at its default record
  }

  // An empty list is filled with whole lines; a filled one is used without the file.
  FILE_LIST_TYPE fl;
  Read_Structure_File("a.cif", cell, spg, atoms, "QBF", std::nullopt, nullptr, &fl);
  ASSERT_EQ(fl.nlines, 3);
  EXPECT_EQ(fl.line[2].size(), 256u);
  EXPECT_EQ(brtl::trim_right(fl.line[2]).substr(brtl::len_trim(fl.line[2]) - 4), "tail");
  fl.line[0] = brtl::pad("cell 7 7 7 90 90 90", 256);
  Read_Structure_File(" ", cell, spg, atoms, std::nullopt, std::nullopt, nullptr, &fl);
  EXPECT_FALSE(err_form) << msg();
  EXPECT_EQ(cell.Cell[0], 7.0f);
  EXPECT_EQ(atoms.Atom_Count, 1);

  FILE_LIST_TYPE empty;
  atoms.Atom_Count = 5;
  Read_Structure_File("nofile.cif", cell, spg, atoms, "CIF", std::nullopt, &job, &empty);
  EXPECT_TRUE(err_form);
  EXPECT_EQ(msg(), "The file nofile.cif contains nothing");
  EXPECT_EQ(empty.nlines, 0);
  EXPECT_EQ(atoms.Atom_Count, 0);
  EXPECT_EQ(spg.Number, 0);

  // A list that promises more lines than it holds is read from the file again.
  FILE_LIST_TYPE broken;
  broken.nlines = 40;
  Read_Structure_File("a.cif", cell, spg, atoms, std::nullopt, std::nullopt, nullptr, &broken);
  EXPECT_FALSE(err_form);
  EXPECT_EQ(broken.nlines, 3);
  EXPECT_EQ(cell.Cell[0], 5.0f);
}

// An OCC_TYPE line states the kind of the occupancies: 0 chemical ones,
// weighed here by site multiplicity over general multiplicity; 1 (or no line)
// the site-weighted ones of the atom lists; any other value fails at its line.
TEST(QbfStructure, OccupancyKindLine) {
  const std::vector<std::string> atoms = {"atom Cs Cs 0 0 0 1.0 1.0", "atom Cl Cl 0.1 0.2 0.3 1.0 0.5"};
  struct Case {
    const char* line;
    float cs, cl;  // -1: the read fails
  } cases[] = {
      {"OCC_TYPE 0", 1.0f / 48.0f, 0.5f},
      {"occ_type 0  ! chemical", 1.0f / 48.0f, 0.5f},
      {"OCC_TYPE 1", 1.0f, 0.5f},
      {"! OCC_TYPE 0", 1.0f, 0.5f},
      {"OCC_TYPE 2", -1.0f, -1.0f},
      {"OCC_TYPE", -1.0f, -1.0f},
      {"OCC_TYPE nan", -1.0f, -1.0f},
  };
  for (const Case& c : cases) {
    std::vector<std::string> l = {"cell 5 5 5 90 90 90", "spgr P m -3 m", c.line};
    l.insert(l.end(), atoms.begin(), atoms.end());
    Read r = read_qbf(l);
    if (c.cs < 0.0f) {
      EXPECT_TRUE(err_form) << c.line;
      EXPECT_NE(err_form_mess.tstr().find("OCC_TYPE"), std::string::npos) << c.line;
      EXPECT_NE(err_form_mess.tstr().find("line 3"), std::string::npos) << err_form_mess.tstr();
      EXPECT_EQ(r.atoms.Atom_Count, 0) << c.line;
      continue;
    }
    ASSERT_FALSE(err_form) << c.line << ": " << err_form_mess.tstr();
    ASSERT_EQ(r.atoms.Atom_Count, 2) << c.line;
    EXPECT_FLOAT_EQ(r.atoms.Atoms[0].Occ, c.cs) << c.line;
    EXPECT_FLOAT_EQ(r.atoms.Atoms[1].Occ, c.cl) << c.line;
  }
}

// A tab is an ordinary character of a QBF word: a keyword or an atom's word
// holding one is refused with its file and line (it would shift the words
// after it), and a number the cell reader refuses is named with the rule it
// breaks (a tab, a D exponent, a comma).  A tab in a comment is harmless.
TEST(QbfStructure, TabsAndNumbersGetnumRefusesAreNamedWithTheirLine) {
  const std::vector<std::string> good = {"cell 5.64 5.64 5.64 90 90 90", "spgr F m -3 m",
                                         "atom Na1 Na 0 0 0 1.0 1.0", "atom Cl1 Cl 0.5 0.5 0.5 1.0 1.0"};
  const std::string tab = " (a tab does not separate words here)";
  struct Case {
    std::size_t line;
    const char* text;
    std::string message;  // empty: read as the good file
  };
  const std::vector<Case> cases = {
      {0, "cell\t5 5.64 5.64 5.64 90 90 90", " => file t.qbf, line 1: a tab in 'cell<TAB>5'" + tab},
      {1, "spgr\tF m -3 m", " => file t.qbf, line 2: a tab in 'spgr<TAB>F'" + tab},
      {2, "atom\tNa1 Na 0 0 0 1.0 1.0", " => file t.qbf, line 3: a tab in 'atom<TAB>Na1'" + tab},
      {3, "atom Cl1\tCl 0.5 0.5 0.5 1.0 1.0", " => file t.qbf, line 4: a tab in 'Cl1<TAB>Cl'" + tab},
      {3, "atom Cl1 Cl 0.5 0.5 0.5\t1.0 1.0", " => file t.qbf, line 4: a tab in '0.5<TAB>1.0'" + tab},
      {0, "cell 5.64\t5.64 5.64 90 90 90",
       " Bad Cell Parameters... (file t.qbf, line 1: a tab in '5.64<TAB>5.64'" + tab + ")"},
      {0, "cell 5.64D0 5.64 5.64 90 90 90",
       " Bad Cell Parameters... (file t.qbf, line 1: '5.64D0' is not a number here: its exponent letter is E "
       "(5.64E0))"},
      {0, "cell 5,64 5.64 5.64 90 90 90",
       " Bad Cell Parameters... (file t.qbf, line 1: '5,64' is not a number here: a comma neither separates "
       "numbers nor marks decimals)"},
      {0, "cell 5.64 5.64 5.64 90 90", " Bad Cell Parameters..."},
      // A character pasted into a number is named (a degree sign, a minus
      // sign in an atom's coordinate, which left the atom out).
      {0, "cell 5.64 5.64 5.64 90 90 90\u00b0",
       " Bad Cell Parameters... (file t.qbf, line 1: '90\u00b0' is not a number: a pasted character U+00B0 (degree "
       "sign) in the number '90\u00b0')"},
      {3, "atom Cl1 Cl 0.5 \u22120.5 0.5 1.0 1.0",
       " => file t.qbf, line 4, atom Cl1, y: '\u22120.5' is no number: a pasted character U+2212 (minus sign) in the "
       "number '\u22120.5'"},
      {3, "atom Cl1 Cl 0.5 0.5 0.5 1.0 1.0 # site\tb", ""},
      {0, "cell 5.64(1) 5.64 5.64 90 90 90 ! a\tcomment", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> l = good;
    l[c.line] = c.text;
    write_file("t.qbf", l);
    init_err_form();
    Read r;
    Read_Structure_File("t.qbf", r.cell, r.spg, r.atoms, "QBF");
    if (c.message.empty()) {
      EXPECT_FALSE(err_form) << msg();
      EXPECT_EQ(r.atoms.Atom_Count, 2);
      EXPECT_FLOAT_EQ(r.cell.Cell[0], 5.64f);
    } else {
      EXPECT_TRUE(err_form);
      EXPECT_EQ(msg(), c.message);
    }
  }
  // The atom list read on its own (as the plotting program reads it) stops
  // at the line too, instead of leaving the atom out unseen.
  const auto t = text({"atom Na1 Na 0 0 0", "atom Cl1\tCl 0.5 0.5 0.5", "atom K1 K 0.5 0 0"});
  ATOM_LIST_TYPE atoms;
  BRTL_Atom_TypeDef::Allocate_Atom_List(3, atoms);
  init_err_form();
  Read_QBF_Atoms(t, 1, 3, atoms);
  EXPECT_TRUE(err_form);
  EXPECT_EQ(msg(), " => line 2: a tab in 'Cl1<TAB>Cl'" + tab);
  EXPECT_EQ(atoms.Atom_Count, 1);
}
