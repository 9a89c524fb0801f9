// Dialog 184: the QBF job of the PDF program from imported or typed
// structures, read back with the library and compared with gemmi's reading
// of the CIF files (pdfjob.oracle, tools/vireo2006_pdfjob_oracle.py).
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_Atom_TypeDef_records.h"
#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Crystallographic_Symmetry_records.h"
#include "BRTL_IO_Formats_lines.h"
#include "BRTL_IO_Formats_structure.h"
#include "brtl_read_only_folder.h"
#include "brtl_units.h"
#include "dialogs/pdf_job.h"
#include "own_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace vireo2006;
using Lines = std::vector<std::string>;

struct OracleAtom {
  std::string label, element;
  float x, y, z;
};
struct Oracle {
  float cell[6];
  int number = 0;
  std::vector<OracleAtom> atoms;
};

std::map<std::string, Oracle> read_oracle() {
  std::map<std::string, Oracle> out;
  std::ifstream in(vireo_test::data("pdfjob.oracle"));
  Oracle* cur = nullptr;
  for (std::string l; std::getline(in, l);) {
    std::istringstream s(l);
    std::string key;
    s >> key;
    if (key == "file") {
      std::string name;
      s >> name;
      cur = &out[name];
    } else if (key == "cell") {
      for (float& v : cur->cell) s >> v;
    } else if (key == "number") {
      s >> cur->number;
    } else if (key == "atom") {
      OracleAtom a;
      float occ = 0;
      s >> a.label >> a.element >> a.x >> a.y >> a.z >> occ;
      cur->atoms.push_back(a);
    }
  }
  return out;
}

class PdfJob : public vireo_test::OwnFolderTest {
 protected:
  void SetUp() override {
    OwnFolderTest::SetUp();
    vireo_test::open_root_window();
    reset_pdf_job();
    // The imports make the file's folder the current one: the CIF files are
    // taken from a folder of the test's own.
    fs::create_directories(folder_ / "cif");
    for (const char* f : {"Si.cif", "NaCl.cif", "TiO2_rutile.cif"})
      fs::copy_file(vireo_test::data(f), folder_ / "cif" / f, fs::copy_options::overwrite_existing);
  }
  std::string cif(const std::string& name) const { return (folder_ / "cif" / name).string(); }
  // The fields of the last answer given to dialog 184.
  static std::string last_answer() {
    std::string line;
    for (const auto& l : kit::test::transcript_lines())
      if (l.rfind("answer dialog=184 ", 0) == 0) line = l;
    return line;
  }
  // The last showing of dialog 184 in the transcript.
  static std::string last_showing() {
    std::string line;
    for (const auto& l : kit::test::transcript_lines())
      if (l.rfind("dialog 184 ", 0) == 0) line = l;
    return line;
  }
  static void import_and_save(const std::string& cif, const std::string& job, int radio = 1700) {
    kit::test::queue_dialog(dialog_pdf_job, {}, 1452);
    kit::test::queue_file(cif);
    kit::test::queue_dialog(dialog_pdf_job, {{1707, job}, {radio, "1"}}, 1706);
  }
};

TEST_F(PdfJob, CifStructuresReadBackAsGemmiReadsThem) {
  const auto oracle = read_oracle();
  ASSERT_EQ(oracle.size(), 3u);
  for (const auto& [name, want] : oracle) {
    SCOPED_TRACE(name);
    std::string file;
    int status = 1;
    import_and_save(cif(name), "job.qbf");
    Prepare_Pdf_Job(file, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(file, "job.qbf");
    EXPECT_TRUE(boxes().empty());
    BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
    BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE spg;
    BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms;
    BRTL_IO_Formats::init_err_form();
    BRTL_IO_Formats::Read_Structure_File((folder_ / "cif" / "job.qbf").string(), cell, spg, atoms, "QBF");
    ASSERT_FALSE(BRTL_IO_Formats::err_form) << BRTL_IO_Formats::err_form_mess.tstr();
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(cell.Cell[k], want.cell[k], 1e-4f);
      EXPECT_NEAR(cell.Ang[k], want.cell[k + 3], 1e-3f);
    }
    EXPECT_EQ(spg.Number, want.number);
    ASSERT_EQ(atoms.Atom_Count, static_cast<int>(want.atoms.size()));
    for (std::size_t i = 0; i < want.atoms.size(); ++i) {
      const auto& a = atoms.Atoms[i];
      EXPECT_EQ(a.Label.tstr(), want.atoms[i].label);
      EXPECT_EQ(brtl::lower(a.Chem_Symbol.tstr()), brtl::lower(want.atoms[i].element));
      EXPECT_NEAR(a.Coords[0], want.atoms[i].x, 1e-4f);
      EXPECT_NEAR(a.Coords[1], want.atoms[i].y, 1e-4f);
      EXPECT_NEAR(a.Coords[2], want.atoms[i].z, 1e-4f);
    }
  }
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

// The job lines around the structure block, from the layout, with the
// default parameters; the dialog shows the previous use when opened again.
TEST_F(PdfJob, JobLinesAndTheDialogRemembered) {
  const std::string si = cif("Si.cif");
  std::string file;
  int status = 0;
  import_and_save(si, "si job.qbf", 1701);
  Prepare_Pdf_Job(file, status);
  const Lines lines = read_lines(folder_ / "cif" / "si job.qbf");
  ASSERT_GE(lines.size(), 11u);
  const Lines head = {"PATTERN_1   1.00",
                      "Title   QBF-file imported from file:" + si,
                      "!           Rmin    Rstep     Rmax ",
                      "PDF_RANGE    0.5000   0.0100  20.0000",
                      "QMAX    30.0000",
                      "DAMP     0.0120",
                      "BROAD    0.0200",
                      "JOBTYPE X-rays",
                      "PHASE_01   1.00"};
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 9), head);
  EXPECT_EQ(lines.back(), "DELTAS   0.1000   0.2000");
  // Opened again: the structure, the name and the radiation of the last use.
  kit::test::queue_dialog(dialog_pdf_job, {}, 2);
  Prepare_Pdf_Job(file, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(file, " ");
  const std::string shown = last_showing();
  EXPECT_NE(shown.find("1707=\"si job.qbf\""), std::string::npos) << shown;
  EXPECT_NE(shown.find("1701=\"1\""), std::string::npos) << shown;
  EXPECT_NE(shown.find("1373=\"F d -3 m"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Atom Si  Si     0.00000   0.00000   0.00000"), std::string::npos) << shown;
  EXPECT_NE(shown.find("1689=\"0.5000\""), std::string::npos) << shown;
}

// Typed panels: an atom line indented is no atom, a cell of five numbers
// is refused; each stays in the dialog with the message and writes nothing.
// A cancelled import still names the import in the title, and Run asks for
// the run.
TEST_F(PdfJob, TypedPanelsRefusedAndAccepted) {
  const std::string cell = "  4.0 4.0 4.0 90 90 90";
  const std::string good = "Atom Cu1 Cu 0 0 0 0.5 1.0\r\n";
  kit::test::queue_dialog(dialog_pdf_job,
                          {{1709, cell}, {1373, "F m -3 m"}, {1687, "  Atom Cu1 Cu 0 0 0 0.5 1\r\n"}, {1707, "a.qbf"}},
                          1706);
  kit::test::queue_dialog(dialog_pdf_job, {{1709, "4 4 4 90 90"}, {1687, good}}, 1706);
  kit::test::queue_dialog(dialog_pdf_job, {}, 1681);
  kit::test::queue_file("");
  kit::test::queue_dialog(dialog_pdf_job, {{1709, cell}}, 1708);
  answer_boxes(2);
  std::string file;
  int status = 0;
  Prepare_Pdf_Job(file, status);
  EXPECT_EQ(boxes(), (Lines{"Error reading the atoms panel!", "Error reading the atoms panel!"}));
  EXPECT_EQ(status, -1);
  EXPECT_EQ(file, "a.qbf");
  const Lines lines = read_lines(folder_ / "a.qbf");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], "Title   QBF-file imported from file:");
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE c;
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE g;
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms;
  BRTL_IO_Formats::init_err_form();
  BRTL_IO_Formats::Read_Structure_File("a.qbf", c, g, atoms, "QBF");
  EXPECT_EQ(atoms.Atom_Count, 1);
  EXPECT_EQ(g.Number, 225);

  // Cancel writes nothing.
  fs::remove(folder_ / "a.qbf");
  kit::test::queue_dialog(dialog_pdf_job, {}, 2);
  Prepare_Pdf_Job(file, status);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(fs::exists(folder_ / "a.qbf"));
}

// A job that cannot be written (a read-only folder, a folder in its place)
// is said with the system's reason; the box named the file alone.
TEST_F(PdfJob, AJobThatCannotBeWrittenSaysWhy) {
  brtl_test::ReadOnlyFolder read_only(folder_ / "ro");
  if (!read_only.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
  fs::create_directories(folder_ / "taken.qbf");
  const struct {
    std::string job, reason;
  } cases[] = {{(folder_ / "ro" / "a.qbf").string(), "Read-only file system"},
               {(folder_ / "taken.qbf").string(), "Is a directory"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.job);
    kit::test::clear_transcript();
    brtl::units::clear_write_fault();
    kit::test::queue_dialog(dialog_pdf_job,
                            {{1709, "4 4 4 90 90 90"}, {1373, "F m -3 m"}, {1687, "Atom Cu1 Cu 0 0 0 0.5 1.0\r\n"},
                             {1707, c.job}},
                            1706);
    kit::test::queue_dialog(dialog_pdf_job, {}, 2);
    answer_boxes(1);
    std::string file;
    int status = 0;
    Prepare_Pdf_Job(file, status);
    EXPECT_EQ(boxes(), (Lines{"Cannot write the QBF file " + c.job + ": " + c.reason}));
    EXPECT_EQ(kit::test::pending_answers(), 0u);
  }
  EXPECT_TRUE(fs::is_empty(folder_ / "ro"));
  brtl::units::clear_write_fault();
}

// An import that the library cannot read keeps the panels and tells why;
// the zero-atoms text names the kind.
TEST_F(PdfJob, FailedImportKeepsThePanels) {
  std::ofstream("empty.cif") << "data_x\n_cell_length_a 4\n";
  std::ofstream("none.pcr") << "COMM nothing\n";
  kit::test::queue_dialog(dialog_pdf_job, {}, 1452);
  kit::test::queue_file(cif("NaCl.cif"));
  kit::test::queue_dialog(dialog_pdf_job, {}, 1452);
  kit::test::queue_file((folder_ / "empty.cif").string());
  kit::test::queue_dialog(dialog_pdf_job, {}, 1685);
  kit::test::queue_file((folder_ / "none.pcr").string());
  kit::test::queue_dialog(dialog_pdf_job, {}, 2);
  answer_boxes(2);
  std::string file;
  int status = 0;
  Prepare_Pdf_Job(file, status);
  const auto b = boxes();
  ASSERT_EQ(b.size(), 2u);
  for (const auto& t : b) EXPECT_FALSE(t.empty());
  const std::string fields = last_answer();
  EXPECT_NE(fields.find("1373=\"F m 3 m"), std::string::npos) << fields;
  EXPECT_NE(fields.find("Atom NA1"), std::string::npos) << fields;
}

TEST(PdfJobPanels, SplitTakesEndedAndLastPieces) {
  std::vector<std::string> lines;
  int n = 0;
  Split_Panel_Lines("Atom A\r\n\r\n   \nAtom B\nAtom C", lines, n);
  EXPECT_EQ(lines, (Lines{"Atom A", "Atom B", "Atom C"}));
  EXPECT_EQ(n, 3);
  Split_Panel_Lines(std::string(10, '\n') + "x\ny\nz\n", lines, n, 2);
  EXPECT_EQ(lines, (Lines{"x", "y"}));
}

// The name of the file imported is text: a structure imported from a
// folder "at inf K" gives its job with the name in the title, in place and
// no fault of the run (the job was refused with status 1).
TEST_F(PdfJob, TheNameOfTheFileImportedOfNonFiniteWordsIsWrittenAsText) {
  fs::create_directories(folder_ / "cif at inf K");
  const std::string si = (folder_ / "cif at inf K" / "Si.cif").string();
  fs::copy_file(cif("Si.cif"), si);
  std::string file;
  int status = 0;
  brtl::units::clear_write_fault();
  import_and_save(si, "nan job.qbf", 1701);
  Prepare_Pdf_Job(file, status);
  EXPECT_EQ(brtl::units::write_fault_message(), "");
  const Lines lines = read_lines(folder_ / "cif at inf K" / "nan job.qbf");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], "Title   QBF-file imported from file:" + si);
  brtl::units::clear_write_fault();
}

}  // namespace

// A SHELX file ends with its HKLF or END line: one cut before both (a broken
// download) is imported with the atoms it holds, and a warning box names the
// file and its last line; a whole file gives no box.
TEST_F(PdfJob, AShelxFileCutBeforeItsEndIsImportedWithAWarning) {
  const Lines head{"TITL NaCl in P1", "CELL 0.71073 5.64 5.64 5.64 90 90 90", "ZERR 4 0.001 0.001 0.001 0 0 0",
                   "LATT -1",         "SFAC NA CL",                           "UNIT 1 1",
                   "FVAR 1.0",        "NA1 1 0.0 0.0 0.0 11.0 0.01"};
  struct Case {
    const char* file;
    Lines tail;
    bool cut;
  };
  const std::vector<Case> cases{{"whole.ins", {"CL1 2 0.5 0.5 0.5 11.0 0.01", "HKLF 4", "END"}, false},
                                {"noend.res", {"CL1 2 0.5 0.5 0.5 11.0 0.01", "hklf 4"}, false},
                                {"ended.ins", {"CL1 2 0.5 0.5 0.5 11.0 0.01", "  END"}, false},
                                {"cut.ins", {}, true},
                                {"mid.ins", {"CL1 2 0.5 0.5 0"}, true},
                                {"lost.ins", {"REM HKLF 4 and END come after the atoms", "! END"}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    kit::test::reset();
    vireo_test::open_root_window();
    reset_pdf_job();
    const std::string path = (folder_ / c.file).string();
    {
      std::ofstream out(path);
      for (const auto& l : head) out << l << "\n";
      for (const auto& l : c.tail) out << l << "\n";
    }
    kit::test::queue_dialog(dialog_pdf_job, {}, 1686);
    kit::test::queue_file(path);
    kit::test::queue_dialog(dialog_pdf_job, {}, 2);
    answer_boxes(2);
    std::string file;
    int status = 0;
    Prepare_Pdf_Job(file, status);
    const std::string fields = last_answer();
    EXPECT_NE(fields.find("Atom NA1"), std::string::npos) << fields;
    if (c.cut) {
      EXPECT_EQ(boxes(), (Lines{"file " + path + ", line " + std::to_string(head.size() + c.tail.size()) +
                                ": the file ends without its HKLF or END line: it may be cut short."}));
    } else {
      EXPECT_EQ(boxes(), Lines{});
      EXPECT_NE(fields.find("Atom CL1"), std::string::npos) << fields;
    }
  }
}

// An atom line of the panel keeps a blank before each value: a B that
// fills F9.5 (118.43525 of a U of 1.5) was glued to the z before it and
// the panel read back another atom; a value the panel's field cannot hold
// (two values run together) is refused with the atom and the word.
TEST_F(PdfJob, APanelValueThatFillsItsFieldIsReadBackAndAGluedOneRefused) {
  const std::string path = (folder_ / "big_b.ins").string();
  {
    std::ofstream out(path);
    out << "TITL big B\nCELL 0.71073 10 11 12 90 90 90\nLATT -1\nSFAC C\nUNIT 1\nFVAR 1.0\n"
           "C1 1 0.1 0.2 0.3 11.0 1.5\nHKLF 4\nEND\n";
  }
  kit::test::queue_dialog(dialog_pdf_job, {}, 1686);
  kit::test::queue_file(path);
  kit::test::queue_dialog(dialog_pdf_job, {}, 2);
  std::string file;
  int status = 0;
  Prepare_Pdf_Job(file, status);
  std::string cell, group, atoms;
  Put_Structure_Panels(cell, group, atoms);
  EXPECT_NE(atoms.find("   0.30000 118.43525   1.00000"), std::string::npos) << atoms;
  // The panels read back (as edited ones are), then saved: the atom of the
  // file.
  bool ok = false;
  Get_Structure_Panels(cell, group, atoms, ok);
  ASSERT_TRUE(ok);
  kit::test::queue_dialog(dialog_pdf_job, {{1707, "big.qbf"}}, 1706);
  Prepare_Pdf_Job(file, status);
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE c;
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE g;
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE read;
  BRTL_IO_Formats::init_err_form();
  BRTL_IO_Formats::Read_Structure_File((folder_ / "big.qbf").string(), c, g, read, "QBF");
  ASSERT_EQ(read.Atom_Count, 1);
  EXPECT_NEAR(read.Atoms[0].Coords[2], 0.3f, 1e-6f);
  EXPECT_NEAR(read.Atoms[0].Biso, 118.43525f, 1e-3f);
  // Two values run together in an edited panel: refused, no job.
  kit::test::queue_dialog(dialog_pdf_job, {{1687, "Atom C1 C 0.1 0.2 0.3 3.94784111.00000\r\n"}, {1707, "glued.qbf"}},
                          1706);
  kit::test::queue_dialog(dialog_pdf_job, {}, 2);
  answer_boxes(1);
  Prepare_Pdf_Job(file, status);
  EXPECT_FALSE(fs::exists(folder_ / "glued.qbf"));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("Atom C1 of the atoms panel: '3.94784111.00000' is no value its field holds"),
            std::string::npos)
      << boxes()[0];
}
