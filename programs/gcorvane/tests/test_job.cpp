// The job file of gcorvane: the writer against golden texts made from its
// layout, the reader's rules, writing and reading again, and the job named
// on the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "gcorvane.h"
#include "pir/pir_data.h"

namespace {

using namespace gcorvane;

Job_Record iron() {
  Job_Record r;
  r.title = "Fe test";
  r.group_text = "P 21/c";
  r.kvec = {0.5f, 0.0f, -0.25f};
  r.zone_label = "Y";
  r.polar = 0;
  r.in_cell = 1;
  r.short_output = 1;
  r.n_atoms = 4;
  r.atoms[0] = {"Fe_1", 0.1f, 0.2f, 0.3f};
  r.atoms[1] = {"Fe_2", 0.6f, 0.7f, 0.8f};
  r.atoms[2] = {"O_1", 0.25f, 0.0f, 0.5f};
  r.atoms[3] = {"Fe_3", -0.1f, 0.0f, 1.0f};
  return r;
}

TEST(JobFile, WriterFollowsTheLayout) {
  std::string m;
  Job_Record r = iron();
  EXPECT_EQ(job_file_text(r, m),
            "TITLE Fe test\n"
            "SHORT_OUTPUT\n"
            "SPGR  P 21/c\n"
            "KVEC   0.5000  0.0000 -0.2500 Y \n"
            "BASIR AXIAL CEL\n"
            "ATOM Fe_1 Fe_1  0.10000  0.20000  0.30000\n"
            "ATOM Fe_2 Fe_2  0.60000  0.70000  0.80000\n"
            "ATOM O_1  O_1   0.25000  0.00000  0.50000\n"
            "ATOM Fe_3 Fe_3 -0.10000  0.00000  1.00000\n");
  // Sublattices: groups of adjacent atoms of one stem.
  r.sublattices = 1;
  r.short_output = 0;
  r.polar = 1;
  r.in_cell = 0;
  r.title = "";
  r.group_text = "x,y,z;-x,y,-z";
  EXPECT_EQ(job_file_text(r, m),
            "TITLE \n"
            "GEN  x,y,z;-x,y,-z\n"
            "KVEC   0.5000  0.0000 -0.2500 Y \n"
            "BASIR\n"
            "SUBL Fe       2\n"
            "At     0.10000  0.20000  0.30000\n"
            "At     0.60000  0.70000  0.80000\n"
            "SUBL O        1\n"
            "At     0.25000  0.00000  0.50000\n"
            "SUBL Fe       1\n"
            "At    -0.10000  0.00000  1.00000\n");
  // A label without "_" names its own sublattice.
  Job_Record s;
  s.sublattices = 1;
  s.n_atoms = 1;
  s.atoms[0] = {"Mn", 0, 0, 0};
  EXPECT_NE(job_file_text(s, m).find("SUBL Mn       1\n"), std::string::npos);
  EXPECT_TRUE(m.empty());
}

TEST(JobFile, IrrepsBlockAndItsWarning) {
  namespace fs = std::filesystem;
  fs::create_directories("suite/Databases");
  fs::copy_file(std::string(BRTL_TEST_DATA) + "/PIR_data.txt", "suite/Databases/PIR_data.txt");
  gui() = Gui_State{};
  gui().suite_dir = (fs::current_path() / "suite").string();
  Job_Record r;
  r.title = "irreps";
  r.group_text = "P 21/c";
  r.kvec = {0, 0.5f, 0};
  r.zone_label = "Y";
  r.full_pir = 1;
  r.ext_little_group = 1;  // both: only the full form is asked for
  std::string m;
  const std::string t = job_file_text(r, m);
  EXPECT_TRUE(m.empty()) << m;
  EXPECT_NE(t.find("BASIR\n! Put the number of operators, irreps and dimensions of each irrep   P 21/c\n"
                   "FULL_GROUP_IR    4   1  2\nSG_SYMM: x,y,z\nIRREPR#1(Y1):    1  0  0  1\n"),
            std::string::npos)
      << t;
  Job_Record back;
  std::string problems;
  parse_job_text(t, back, problems);
  EXPECT_EQ(back.full_pir, 1);
  EXPECT_EQ(back.ext_little_group, 0);
  // The data base missing: the job is still written, with the warning lines.
  gui() = Gui_State{};
  gui().suite_dir = (fs::current_path() / "nothing").string();
  const std::string w = job_file_text(r, m);
  EXPECT_NE(w.find("BASIR\n! Warning! The writing of the Irreps from the database PIR_data failed! \n => Error: "
                   "The PIR data base cannot be opened: "),
            std::string::npos)
      << w;
  EXPECT_NE(m.find("nothing/Databases/PIR_data.txt"), std::string::npos);
  gui() = Gui_State{};
}

TEST(JobFile, ReaderRestoresWhatTheWriterWrote) {
  std::string m, problems;
  Job_Record w = iron();
  w.full_pir = 0;
  Job_Record r;
  parse_job_text(job_file_text(w, m), r, problems);
  EXPECT_EQ(r.title, "Fe test");
  EXPECT_EQ(r.group_text, "P 21/c");
  EXPECT_EQ(r.kvec, w.kvec);
  EXPECT_EQ(r.zone_label, "Y");
  EXPECT_EQ(r.polar, 0);
  EXPECT_EQ(r.in_cell, 1);
  EXPECT_EQ(r.short_output, 1);
  ASSERT_EQ(r.n_atoms, 4);
  EXPECT_EQ(r.atoms[2].label, "O_1");
  EXPECT_EQ(r.atoms[3].x, -0.1f);
  // Sublattices come back as stem, "_" and the place in the group.
  w.sublattices = 1;
  Job_Record s;
  parse_job_text(job_file_text(w, m), s, problems);
  EXPECT_EQ(s.sublattices, 1);
  ASSERT_EQ(s.n_atoms, 4);
  EXPECT_EQ(s.atoms[1].label, "Fe_2");
  EXPECT_EQ(s.atoms[3].label, "Fe_1");
  EXPECT_EQ(s.atoms[3].z, 1.0f);
  EXPECT_TRUE(problems.empty());
  // Values at their bounds come back: a component of -10 filled its f8.4
  // field and a coordinate of 1000 its f9.5 field, each running into the
  // number before it.
  Job_Record b = iron();
  b.full_pir = 0;
  b.kvec = {0.5f, -10.0f, 10.0f};
  b.atoms[0].x = 1000.0f, b.atoms[0].y = -1000.0f;
  const std::string t = job_file_text(b, m);
  EXPECT_NE(t.find("KVEC   0.5000 -10.0000 10.0000 Y"), std::string::npos) << t;
  Job_Record c;
  parse_job_text(t, c, problems);
  EXPECT_TRUE(problems.empty()) << problems;
  EXPECT_EQ(c.kvec, b.kvec);
  EXPECT_EQ(c.atoms[0].x, 1000.0f);
  EXPECT_EQ(c.atoms[0].y, -1000.0f);
}

TEST(JobFile, ReaderRules) {
  struct Case {
    const char* text;
    void (*check)(const Job_Record&);
  } cases[] = {
      {"KVEC 0.5 0 0\n",
       [](const Job_Record& r) {
         EXPECT_EQ(r.zone_label, "0");
         EXPECT_EQ(r.kvec[0], 7.0f);  // unchanged: two numbers remain
       }},
      {"ATOM Mn   Mn     0.10000  0.20000  0.30000\n",
       [](const Job_Record& r) {
         ASSERT_EQ(r.n_atoms, 1);
         EXPECT_EQ(r.atoms[0].label, "Mn");
         EXPECT_EQ(r.atoms[0].y, 0.2f);
       }},
      {"subl Cr 2\nAt 0.1, 0.2, 0.3\nAt   0.5 0.5 0.5\n",
       [](const Job_Record& r) {
         ASSERT_EQ(r.n_atoms, 2);
         EXPECT_EQ(r.atoms[1].label, "Cr_2");
         EXPECT_EQ(r.atoms[0].z, 0.3f);
       }},
      {"basir axial cel\n",
       [](const Job_Record& r) {
         EXPECT_EQ(r.polar, 1);  // the words are searched case-sensitively
         EXPECT_EQ(r.in_cell, 0);
       }},
      {" TITLE indented\nTITLE  Two  words \n", [](const Job_Record& r) { EXPECT_EQ(r.title, "Two  words"); }},
      {"EXTENDED_LITTLE_GROUP    4   1  2\nATOM X X 1 2\n",
       [](const Job_Record& r) {
         EXPECT_EQ(r.ext_little_group, 1);
         EXPECT_EQ(r.n_atoms, 0);
         EXPECT_EQ(r.short_output, 1);
       }},
  };
  for (const Case& c : cases) {
    Job_Record r;
    r.kvec = {7, 7, 7};
    r.title = "old";
    std::string problems;
    parse_job_text(c.text, r, problems);
    c.check(r);
  }
  // An eleventh atom is refused with a message.
  std::string text;
  for (int i = 1; i <= 11; ++i) text += "ATOM A" + std::to_string(i) + " A 0 0 0\n";
  Job_Record r;
  std::string problems;
  parse_job_text(text, r, problems);
  EXPECT_EQ(r.n_atoms, 10);
  EXPECT_NE(problems.find("Line 11: more than 10 atoms"), std::string::npos);
  // A KVEC or ATOM line without three numbers changes nothing and says so
  // (a word glued to a number, "0.5000abc", is no number).
  // A component beyond +-10, a coordinate beyond +-1000 or a value that is
  // not finite is told and not taken too (it was taken, and written back as
  // asterisks or NaN).
  for (const char* line : {"KVEC 0.5 0 0\n", "KVEC 0.0000 0.5000abc 0.0000 Y\n", "ATOM Fe_1 Fe_1 0.1abc 0.2 0.3\n",
                           "KVEC 0.5 10.5 0 Y\n", "KVEC nan 0 0 Y\n", "ATOM Fe_1 Fe_1 0.1 1e30 0.3\n",
                           "ATOM Fe_1 Fe_1 0.1 0.2 inf\n"}) {
    Job_Record k;
    k.kvec = {7, 7, 7};
    problems.clear();
    parse_job_text(std::string("TITLE t\n") + line, k, problems);
    EXPECT_EQ(k.kvec[0], 7.0f) << line;
    EXPECT_EQ(k.n_atoms, 0) << line;
    EXPECT_EQ(problems.rfind("Line 2: the ", 0), 0u) << problems;
    EXPECT_NE(problems.find(line[0] == 'K' ? "the propagation vector is not taken" : "atom Fe_1 "), std::string::npos)
        << problems;
    EXPECT_NE(problems.find(line[0] == 'K' ? "KVEC " : ": it is not taken"), std::string::npos) << problems;
  }
  // A sublattice that runs past the end of the file.
  Job_Record s;
  problems.clear();
  parse_job_text("SUBL Fe 3\nAt   0 0 0\n", s, problems);
  EXPECT_EQ(s.n_atoms, 1);
  EXPECT_NE(problems.find("Line 2: the job file ends inside the sublattice Fe"), std::string::npos);
  Job_Record q;
  problems.clear();
  parse_job_text("SUBL Fe 2\nAt   0 0 1001\nAt   0.5 0 0\n", q, problems);
  EXPECT_EQ(q.n_atoms, 1);
  EXPECT_NE(problems.find("Line 2: a line of the sublattice Fe has a coordinate 1001 is not a number from -1000 to 1000"),
            std::string::npos)
      << problems;
  // The count of a sublattice is one whole number: "2abc" or "2,5" read as
  // no count and "2.7" as 2, the atom lines after it passed over without a
  // word.  A number after the count is said and left out; a comment stays.
  const struct {
    std::string subl;
    int atoms;
    std::string said;
  } counts[] = {
      {"SUBL Fe 2abc", 0, "Line 1: the SUBL line of the sublattice Fe does not hold a count of atoms"},
      {"SUBL Fe 2,5", 0, "Line 1: the SUBL line of the sublattice Fe does not hold a count of atoms"},
      {"SUBL Fe 2.7", 0, "Line 1: the SUBL line of the sublattice Fe does not hold a count of atoms"},
      {"SUBL Fe -2", 0, "Line 1: the SUBL line of the sublattice Fe does not hold a count of atoms"},
      {"SUBL Fe nan", 0, "Line 1: the SUBL line of the sublattice Fe does not hold a count of atoms"},
      {"SUBL Fe", 0, "Line 1: the SUBL line of the sublattice Fe does not hold a count of atoms"},
      {"SUBL Fe 2 3", 2, "Line 1: SUBL takes 1 number (the count of atoms); ignored: 3"},
      {"SUBL Fe       2", 2, ""},
      {"SUBL Fe 2 atoms", 2, ""},
      {"SUBL Fe 2.0", 2, ""},
  };
  for (const auto& c : counts) {
    SCOPED_TRACE(c.subl);
    Job_Record g;
    problems.clear();
    parse_job_text(c.subl + "\nAt   0.1 0.2 0.3\nAt   0.5 0 0\n", g, problems);
    EXPECT_EQ(g.n_atoms, c.atoms);
    if (c.said.empty()) EXPECT_EQ(problems, "");
    else EXPECT_EQ(problems.rfind(c.said, 0), 0u) << problems;
  }
}

// The job file's lines are keywords and words: a tab where a blank stands
// is read as the blank, and the job written back is the one of the file
// without tabs ("TITLE<TAB>Fe test" lost "Fe" from its title, "SPGR<TAB>P
// 21/c" its lattice, "At<TAB>-0.25" its sign).  A tab inside the title is
// kept as written.
TEST(JobFile, ATabWhereABlankStandsReadsAsTheBlank) {
  const std::string blanks =
      "TITLE Fe test\nSPGR  P 21/c\nKVEC   0.0000  0.5000  0.0000 Y\nBASIR AXIAL CEL\n"
      "ATOM Fe1 Fe1 0.1 0.2 0.3\nSUBL Co 2\nAt   -0.25 0.5 0\nAt   0.1 0.2 0.3\n";
  struct Case {
    std::string from, to;
  };
  const Case cases[] = {
      {"TITLE Fe", "TITLE\tFe"},     {"SPGR  P", "SPGR\tP"},     {"P 21/c", "P\t21/c"},
      {"KVEC   0.0000", "KVEC\t0.0000"}, {"0.5000  0.0000", "0.5000\t0.0000"}, {"0.0000 Y", "0.0000\tY"},
      {"BASIR AXIAL", "BASIR\tAXIAL"}, {"ATOM Fe1 Fe1 0.1", "ATOM\tFe1\tFe1\t0.1"}, {"SUBL Co 2", "SUBL\tCo\t2"},
      {"At   -0.25 0.5", "At\t-0.25\t0.5"}, {"At   0.1", "\t0.1"},
  };
  std::string problems;
  Job_Record plain;
  parse_job_text(blanks, plain, problems);
  ASSERT_EQ(problems, "");
  std::string m;
  const std::string plain_job = job_file_text(plain, m);
  ASSERT_NE(plain_job.find("TITLE Fe test\n"), std::string::npos) << plain_job;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::string text = blanks;
    const std::size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, c.from.size(), c.to);
    Job_Record r;
    problems.clear();
    parse_job_text(text, r, problems);
    EXPECT_EQ(problems, "");
    EXPECT_EQ(job_file_text(r, m), plain_job);
  }
  Job_Record t;
  problems.clear();
  parse_job_text("TITLE Fe\ttest\n", t, problems);
  EXPECT_EQ(t.title.tstr(), "Fe\ttest");
}

TEST(JobFile, JobFromTheCommandLine) {
  struct Case {
    const char* arg;
    const char* path;
    const char* code;
  } cases[] = {
      {"/work/fe.smb", "/work/fe", "fe"},
      {"fe.smb", "fe", "fe"},
      {"/my.data/fe.old.smb", "/my.data/fe.old", "fe.old"},
      {"nodot", "nodot", "nodot"},  // nodot.smb, named in the box when it is missing
  };
  for (const Case& c : cases) {
    job() = Job_Record{};
    job().codefil = "kept";
    char a0[] = "gcorvane";
    std::string a1 = c.arg;
    char* argv[] = {a0, a1.data()};
    Job_From_Command_Line(2, argv);
    EXPECT_EQ(job().job_path, c.path) << c.arg;
    EXPECT_EQ(job().codefil, c.code) << c.arg;
  }
  job().codefil = "kept";
  char a0[] = "gcorvane";
  char* argv1[] = {a0};
  Job_From_Command_Line(1, argv1);
  EXPECT_EQ(job().codefil, "kept");
  // A job in a deep folder is the job named, whole, its code up to the
  // record's bound (a longer one is refused: the table of names as users
  // give them, across_test_job_in_dotted_folder).
  std::string longname = "/" + std::string(200, 'd') + "/" + std::string(150, 'e') + ".smb";
  char* argv2[] = {a0, longname.data()};
  Job_From_Command_Line(2, argv2);
  EXPECT_EQ(job().job_path, longname.substr(0, longname.size() - 4));
  EXPECT_EQ(job().codefil, std::string(150, 'e'));
  job() = Job_Record{};
}

}  // namespace
