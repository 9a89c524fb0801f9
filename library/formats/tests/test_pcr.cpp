// The PCR phase reader and the phase locators of CIF and PCR files.
#include "BRTL_Crystallographic_Symmetry.h"
#include "formats_test_util.h"

using namespace formats_test;
using BRTL_Atom_TypeDef::ATOM_LIST_TYPE;
using BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE;
using BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE;

namespace {

// One member for each output of the PCR reader, so that a test can take them all from one call.
struct Read {
  CRYSTAL_CELL_TYPE cell;
  SPACE_GROUP_TYPE spg;
  ATOM_LIST_TYPE atoms;
};

// Clears the shared error state first, so a failure left by an earlier call cannot be taken for
// one of this read. Without a phase number the reader takes the first phase. Callers that expect
// success check err_form afterwards.
Read read_pcr(const std::vector<std::string>& l, std::optional<int> phase = std::nullopt) {
  Read r;
  const auto t = text(l);
  init_err_form();
  Read_PCR_Structure(t, static_cast<int>(t.size()), r.cell, r.spg, r.atoms, std::nullopt, phase);
  return r;
}

// A single-pattern file with two phases.
std::vector<std::string> two_phases() {
  return {
      "COMM Two phases",  // 1
      "! Files => DAT-file: x",
      "!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut",
      "   0   5   2   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   1",
      "!-------------------------------------------------------------------------------",
      "!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     3.45",
      "!-------------------------------------------------------------------------------",
      "Silicon",  // 8
      "!",
      "!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More",
      "   1   0   0 0.0 0.0 1.0   0   0   0   0   0        0.000   0   5   0",
      "!",
      "F d -3 m                 <--Space group symbol",
      "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes",
      "Si     SI     0.12500  0.12500  0.12500  0.50000   0.04167   0   0   0    0  # at 8a",
      "                  0.00     0.00     0.00     0.00      0.00",
      "!     a          b         c        alpha      beta       gamma      #Cell Info",
      "   5.430700   5.430700   5.430700  90.000000  90.000000  90.000000    #Cell Info",
      "!-------------------------------------------------------------------------------",
      "!  Data for PHASE number:   2  ==> Current R_Bragg for Pattern#  1:     5.00",
      "!-------------------------------------------------------------------------------",
      "Rutile",  // 22
      "!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More",
      "   3   0   0 0.0 0.0 1.0   0   0   0   0   0        0.000   0   5   0",
      "P 42/m n m               <--Space group symbol",
      "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes",
      "O1     O      0.30480  0.30480  0.00000  0.00000   0.25000   0   0   2    0",
      "                  0.00     0.00     0.00     0.00      0.00",
      "  0.00800  0.00800  0.01200  0.00100  0.00000  0.00000",
      "     0.00     0.00     0.00     0.00     0.00     0.00",
      "TI     TI     0.00000  0.00000  0.00000  0.40000   0.12500   0   0   0    0",
      "                  0.00     0.00     0.00     0.00      0.00",
      "!     a          b         c        alpha      beta       gamma",
      "   4.593700   4.593700   2.958700  90.000000  90.000000  90.000000",
      "! end",
  };
}

}  // namespace

TEST(PcrStructure, PhasesAtomsAndBetas) {
  // No phase is given, so this is silicon, the first of the two.
  Read r = read_pcr(two_phases());
  ASSERT_FALSE(err_form) << msg();
  EXPECT_EQ(r.spg.Number, 227);
  EXPECT_FLOAT_EQ(r.cell.Cell[0], 5.4307f);
  ASSERT_EQ(r.atoms.Atom_Count, 1);
  const auto& si = r.atoms.Atoms[0];
  EXPECT_EQ(si.Label, "Si");
  EXPECT_EQ(si.Chem_Symbol, "Si");
  // The multiplicity does not stand in the file. It follows from the group and the position:
  // 1/8,1/8,1/8 in F d -3 m is the site 8a.
  EXPECT_EQ(si.Site_Mult, 8);
  EXPECT_FLOAT_EQ(si.Biso, 0.5f);
  // The occupancy is kept as the file has it, not scaled to a full site: 0.04167 is 8/192, the
  // site's multiplicity over that of the general position.
  EXPECT_FLOAT_EQ(si.Occ, 0.04167f);

  r = read_pcr(two_phases(), 2);
  ASSERT_FALSE(err_form) << msg();
  EXPECT_EQ(r.spg.Number, 136);
  EXPECT_FLOAT_EQ(r.cell.Cell[2], 2.9587f);
  ASSERT_EQ(r.atoms.Atom_Count, 3);  // the third stays at its defaults
  const auto& o = r.atoms.Atoms[0];
  EXPECT_EQ(o.Thermal_Kind, "aniso");
  EXPECT_EQ(o.Aniso_Kind, "beta");
  // The betas stand two lines below the atom, after its line of codes. Elements 2 and 3 are the
  // third and fourth numbers there, 0.01200 and 0.00100.
  EXPECT_FLOAT_EQ(o.Aniso[2], 0.012f);
  EXPECT_FLOAT_EQ(o.Aniso[3], 0.001f);
  const auto& ti = r.atoms.Atoms[1];
  EXPECT_EQ(ti.Label, "TI");
  // The label keeps its capitals, while the chemical symbol is brought to the usual form, TI to
  // Ti.
  EXPECT_EQ(ti.Chem_Symbol, "Ti");
  EXPECT_EQ(ti.Thermal_Kind, "isotr");
  EXPECT_FLOAT_EQ(ti.Biso, 0.4f);
  EXPECT_EQ(r.atoms.Atoms[2].Label, "");

  // Multi-pattern file: the count from the line after "!Nph"; a "!Nph" line
  // followed by fewer than two numbers is passed over.
  auto multi = two_phases();
  multi[0] = "COMM multi NPATT 2";
  // Takes away the single-pattern count, so the number of phases can come only from a "!Nph" line.
  // This has to be done before the insert, which moves the line from index 3 to index 7.
  multi[3] = "! no numbers";
  multi.insert(multi.begin() + 1, {"!Nph", "x", "!Nph Dum", "  1  0"});
  // The first "!Nph" is followed by "x" and is passed over; the second is followed by "1  0", so
  // one phase is counted.
  r = read_pcr(multi);
  ASSERT_FALSE(err_form) << msg();
  EXPECT_EQ(r.spg.Number, 227);
  r = read_pcr(multi, 2);  // only one phase counted: block = last line alone
  EXPECT_FALSE(err_form) << msg();
  EXPECT_EQ(r.atoms.Atom_Count, 0);
}

// Each case spoils one thing in a file that otherwise reads well and checks the whole message,
// including the line number and the name of the value.
TEST(PcrStructure, Failures) {
  struct Case {
    std::vector<std::string> lines;
    std::optional<int> phase;
    std::string message;
  };
  // The two phases with line `at` (0-based) replaced.
  auto with = [](std::size_t at, const std::string& line) {
    // Starts from a fresh copy on each call, so the changes of one case never reach another.
    auto l = two_phases();
    l[at] = line;
    return l;
  };
  // The cell line must hold six numbers; a seventh makes the read fail although the first six are
  // good.
  const auto seven = with(17, "   5.4307 5.4307 5.4307 90 90 90 1.0");
  const auto blank_sg = with(12, "                <--Space group symbol");
  const auto one_section = with(19, "! (no section)");
  const auto huge = with(10, "99999   0   0 0.0 0.0 1.0   0");
  // Six good numbers, so the line itself can be read; it is the range check on the angle that
  // refuses 190.
  const auto wide_beta = with(17, "   5.4307 5.4307 5.4307 90 190 90");
  const auto no_edge = with(17, "   5.4307 0 5.4307 90 90 90");
  // Numbers with a word glued to them: the atom was left at zeros, the
  // count of atoms read as none.
  const auto glued_atom =
      with(14, "Si     SI     0.12500abc  0.12500  0.12500  0.50000   0.04167   0   0   0    0  # at 8a");
  // The glued word is in the N_t column, so the check covers the integer codes after the occupancy
  // as well as the coordinates.
  const auto glued_code = with(14, "Si     SI     0.12500  0.12500  0.12500  0.50000   0.04167   0   0   2abc    0");
  const auto glued_count = with(10, "   1abc   0   0 0.0 0.0 1.0   0   0   0   0   0        0.000   0   5   0");
  // Characters pasted into a number (a minus sign, a letter O): named.
  const auto pasted_minus =
      with(14, "Si     SI     \u22120.12500  0.12500  0.12500  0.50000   0.04167   0   0   0    0  # at 8a");
  const auto pasted_o = with(14, "Si     SI     0.12500  0.12500  0.12500  0.50000   O.04167   0   0   0    0");
  // A no-break or thin space where the blanks after the type or the label
  // were: the word ran on into the next, every value one place early.
  const auto pasted_nbsp = with(14, "Si     SI\u00A00.12500  0.12500  0.12500  0.50000   0.04167   0   0   0    0");
  const auto pasted_thin = with(14, "Si     SI\u20090.12500  0.12500  0.12500  0.50000   0.04167   0   0   0    0");
  // The label itself is spoilt here, so the message says "atom line" where the other cases name
  // atom Si.
  const auto pasted_label = with(14, "Si\u00A0SI     0.12500  0.12500  0.12500  0.50000   0.04167   0   0   0    0");
  // The cases can stand in any order, because read_pcr clears the error before each read. The last
  // one uses an undamaged file, so only the phase number 21 can be the cause of its error.
  for (const Case& c : std::vector<Case>{
           {{}, std::nullopt, " No Phase information was found in this PCR file. Please, check it!"},
           {{"COMM x", "! only comments"}, std::nullopt, " No Phase information was found in this PCR file. Please, check it!"},
           {one_section, std::nullopt, " Locating Phases failed in this PCR. Please, check it!"},
           {seven, std::nullopt, " => Problems reading Cell Parameters on PCR file"},
           {blank_sg, std::nullopt, " => Problems reading Space group on PCR file"},
           {wide_beta, std::nullopt, " => line 18, beta: cell angle 190 is not between 0 and 180 degrees"},
           {no_edge, std::nullopt, " => line 18, b: cell edge 0 is not a length between 0.1 and 10000 A"},
           {huge, std::nullopt, " => Number of atoms 99999 larger than the 15 lines of the phase"},
           {glued_atom, std::nullopt, " => line 15, atom Si: '0.12500abc' is no number"},
           {glued_code, std::nullopt, " => line 15, atom Si: '2abc' is no number"},
           {glued_count, std::nullopt, " => line 11, the number of atoms: '1abc' is no number"},
           {pasted_minus, std::nullopt,
            " => line 15, atom Si: '\u22120.12500' is no number: a pasted character U+2212 (minus sign) in the number "
            "'\u22120.12500'"},
           {pasted_o, std::nullopt,
            " => line 15, atom Si: 'O.04167' is no number: a letter O for a zero in the number 'O.04167'"},
           {pasted_nbsp, std::nullopt,
            " => line 15, atom Si: a pasted character U+00A0 (no-break space) in the type 'SI<U+00A0>0.12500' (a name ends "
            "at a blank)"},
           {pasted_thin, std::nullopt,
            " => line 15, atom Si: a pasted character U+2009 (thin space) in the type 'SI<U+2009>0.12500' (a name ends at "
            "a blank)"},
           {pasted_label, std::nullopt,
            " => line 15, atom line: a pasted character U+00A0 (no-break space) in the label 'Si<U+00A0>SI' (a name ends at "
            "a blank)"},
           {two_phases(), 21, " => Phase 21 out of range: a PCR file is read by phases 1 to 20"}}) {
    read_pcr(c.lines, c.phase);
    EXPECT_TRUE(err_form);
    EXPECT_EQ(msg(), c.message);
  }
}

TEST(PhaseLocators, CifAndPcrFiles) {
  // Ninety filler lines with a few replaced, so that each expected range follows from the indexes
  // below plus one.
  std::vector<std::string> cif(90, "_x 1");
  cif[0] = "data_global";
  cif[9] = "  data_phase1";
  cif[49] = "DATA_phase2";  // CIF is case-insensitive
  cif[60] = "# data_not";
  write_file("a.cif", cif);
  int n = 0;
  // The names are handed over as 20 blanks each and compared after trimming, so padding left at
  // their ends does not matter.
  std::vector<std::string> names(4, std::string(20, ' '));
  std::vector<std::array<int, 2>> ranges(4);
  Locate_Phases_File("a.cif", n, names, ranges);
  ASSERT_FALSE(err_form) << msg();
  // Four lines look like block headers, but two are counted: data_global is no phase, and "#
  // data_not" is a comment.
  ASSERT_EQ(n, 2);
  EXPECT_EQ(brtl::trim_right(names[0]), "phase1");
  EXPECT_EQ(brtl::trim_right(names[1]), "phase2");
  // A phase runs from its own header to the line before the next one: headers at indexes 9 and 49
  // give 10 to 49 and 50 to 90, the last line of the file.
  EXPECT_EQ(ranges[0], (std::array<int, 2>{10, 49}));
  EXPECT_EQ(ranges[1], (std::array<int, 2>{50, 90}));
  // Entries beyond the phases found are zero.
  EXPECT_EQ(ranges[2], (std::array<int, 2>{0, 0}));
  // More blocks than the arrays hold: a clear error, the entries filled.
  Locate_CIF_Phases("a.cif", n, std::span<std::string>(names).first(1), std::span<std::array<int, 2>>(ranges).first(1));
  EXPECT_EQ(msg(), " => The file a.cif holds more phases than the 1 entries of the arrays");
  // The count is that of the entries filled, not of the blocks in the file, so a caller can loop
  // up to n without leaving its arrays.
  EXPECT_EQ(n, 1);

  // The mixed case of the extension is deliberate: it has to be recognised all the same.
  write_file("b.Pcr", two_phases());
  Locate_Phases_File("b.Pcr", n, names, ranges);
  ASSERT_FALSE(err_form) << msg();
  ASSERT_EQ(n, 2);
  EXPECT_EQ(brtl::trim_right(names[0]), "Silicon");
  EXPECT_EQ(brtl::trim_right(names[1]), "Rutile");
  EXPECT_EQ(ranges[0], (std::array<int, 2>{8, 21}));
  EXPECT_EQ(ranges[1], (std::array<int, 2>{22, 35}));
  // For a PCR file the last entry of the array holds the range of the whole file, unlike the zeros
  // a CIF leaves there.
  EXPECT_EQ(ranges[3], (std::array<int, 2>{1, 35}));

  // The last extension decides, so "x.cif.bak" is refused although it contains ".cif". The count,
  // still 2 from the file before, has to be set back to 0 by each failure.
  for (const auto& [file, message] : std::vector<std::pair<std::string, std::string>>{
           {"x.cif.bak", "Extension for this file not valid!"},
           {"nodot", "No extension was found in the name of the file!"},
           {"missing.cif", "No lines were read for missing.cif !!"}}) {
    Locate_Phases_File(file, n, names, ranges);
    EXPECT_TRUE(err_form);
    EXPECT_EQ(msg(), message);
    EXPECT_EQ(n, 0);
  }
  auto one_section = two_phases();
  one_section[19] = "! (no section)";
  write_file("c.pcr", one_section);
  Locate_PCR_Phases("c.pcr", n, names, ranges);
  EXPECT_EQ(msg(), " Locating Phases failed in this PCR. Please, check it!");
  // In this failure the count stays at the two phases the file announces, and the start of the
  // first phase is already filled in. The error flag, not n, tells whether the ranges can be used.
  EXPECT_EQ(n, 2);
  EXPECT_EQ(ranges[0][0], 8);
}

// Reaches the PCR reader through the general entry point, with the kind given as "PCR" and the
// phase as the last argument. Group 136 and three atoms show that phase 2 was passed on, since the
// first phase would give 227 and one atom.
TEST(PcrStructure, ThroughTheReaderByKind) {
  write_file("x.pcr", two_phases());
  Read r;
  Read_Structure_File("x.pcr", r.cell, r.spg, r.atoms, "PCR", 2);
  ASSERT_FALSE(err_form) << msg();
  EXPECT_EQ(r.spg.Number, 136);
  EXPECT_EQ(r.atoms.Atom_Count, 3);
}
