// The command-line modes that take CIF files apart, run as a user runs them:
// EXTRACT and EXTRACT_OLEX (the SHELX files a refinement CIF carries),
// EXTRACT_CIF (one file per data block) and ADD_HKL (reflection text fields
// put into an archive), and the aligned geometry listings of a CIF.  Every CIF written here also goes through gemmi and
// iotbx in the test labelled cif_check (tools/check_written_cifs.py).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "brtl_text.h"
#include "tessor_cif.h"
#include "tessor_test_util.h"

namespace fs = std::filesystem;
using tessor_test::lines_of;
using tessor_test::read_file;
using tessor_test::run_tessor;
using tessor_test::write_file;

namespace {

const std::string data_dir = std::string(BRTL_TEST_DATA) + "/";
const std::string lib_data = data_dir + "../../../../library/formats/tests/data/";

std::string trim_lines(const std::string& text) {
  std::string out;
  for (const std::string& l : lines_of(text)) out += std::string(brtl::trim_right(l)) + "\n";
  return out;
}

// The first n lines of a text (with their line ends).
std::string head(const std::string& text, std::size_t n) {
  std::string out;
  auto v = lines_of(text);
  for (std::size_t i = 0; i < n && i < v.size(); ++i) out += v[i] + "\n";
  return out;
}

// A data block in the form a SHELXL refinement writes: the instruction and
// reflection files as text fields closed by their checksum items.
std::string shelxl_block(const std::string& name, const std::string& res, const std::string& hkl) {
  return "data_" + name + "\n_audit_creation_method 'SHELXL-2018/3'\n_cell_length_a 6.9196(1)\n_cell_length_b 14.5749(2)\n" +
         "_shelx_res_file\n;\n" + res + ";\n_shelx_res_checksum 12345\n\n_shelx_hkl_file\n;\n" + hkl +
         ";\n_shelx_hkl_checksum 678\n\n";
}

struct CifExtract : tessor_test::OwnFolder {
  CifExtract() : OwnFolder("cifextract_") {}
  std::string ins = read_file(lib_data + "thpp.ins");
  std::string hkl = head(read_file(data_dir + "reflections/thpp.hkl"), 20) + "   0   0   0    0.00    0.00   0\n";
};

TEST_F(CifExtract, ShelxlFormGivesTheFilesOfEachBlock) {
  // The instruction lines carry trailing blanks in the CIF; the files do not.
  std::string res_padded;
  for (const std::string& l : lines_of(ins)) res_padded += l + "   \n";
  write_file("job.cif", "# archive\n" + shelxl_block("a", res_padded, hkl) + shelxl_block("b", ins, hkl) +
                            shelxl_block("GLOBAL", ins, hkl) +
                            "_shelx_fab_file\n;\n  1 0 0 1.0 2.0\n;\n" +
                            "data_d\n_shelx_hkl_file 'on one line: not an item'\n");
  auto r = run_tessor({"EXTRACT", "job"});
  EXPECT_EQ(r.status, 0) << r.screen;
  const std::string want_res = trim_lines(ins);
  for (const char* f : {"job_1_a.res", "job_2_b.res", "job_3_global.res"}) EXPECT_EQ(read_file(f), want_res) << f;
  for (const char* f : {"job_1_a.hkl", "job_2_b.hkl", "job_3_global.hkl"}) EXPECT_EQ(read_file(f), hkl) << f;
  EXPECT_EQ(read_file("job_3_global.fab"), "  1 0 0 1.0 2.0\n");
  EXPECT_NE(r.screen.find("  . Structure ID: b\n"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("      >> Extract .HKL file : job_2_b.hkl[21 reflections]\n"), std::string::npos) << r.screen;
  EXPECT_EQ(r.screen.find("No .RES file"), std::string::npos);
  EXPECT_FALSE(fs::exists("job_4_d.hkl"));

  // A CIF in another folder: the files come to the current one.
  fs::create_directory("in");
  fs::rename("job.cif", "in/job.cif");
  fs::remove("job_1_a.res");
  r = run_tessor({"EXTRACT", "in/job.cif"});
  EXPECT_EQ(read_file("job_1_a.res"), want_res);
  EXPECT_FALSE(fs::exists("in/job_1_a.res"));
}

TEST_F(CifExtract, MissingFilesAreReported) {
  write_file("plain.cif", "data_x\n_cell_length_a 5.0\n");
  auto r = run_tessor({"EXTRACT", "plain.cif"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.screen.find("  . No .RES file present in the input CIF file !"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("  . No .HKL file present in the input CIF file !"), std::string::npos);

  // A missing input ends the run with a failure status.
  r = run_tessor({"EXTRACT"});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.screen.find(" >>> archive.cif does not exist !"), std::string::npos) << r.screen;
}

TEST_F(CifExtract, AHundredthStructureStops) {
  std::string cif;
  for (int i = 1; i <= 100; ++i)
    cif += "data_s" + std::to_string(i) + "\n_shelx_res_file\n;\nTITL " + std::to_string(i) + "\nEND\n;\n_shelx_res_checksum 1\n";
  write_file("many.cif", cif);
  auto r = run_tessor({"EXTRACT", "many.cif"});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.screen.find(">> Number of structures to extract too large: Program will be stopped !"), std::string::npos);
  EXPECT_EQ(read_file("many_99_s99.res"), "TITL 99\nEND\n");
  EXPECT_FALSE(fs::exists("many_100_s100.res"));
}

TEST_F(CifExtract, BlockNamesNeverWriteOutsideTheFolder) {
  // Folders that would let the names reach the parent folder.
  fs::create_directories("sub/x_1_");
  fs::current_path("sub");
  write_file("x.txt", shelxl_block("/../../evil", ins, hkl) + shelxl_block("a\\b", ins, hkl));
  auto r = run_tessor({"EXTRACT", "x.txt"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_EQ(read_file("x_1_block_1.res"), trim_lines(ins));
  EXPECT_TRUE(fs::exists("x_2_block_2.hkl"));
  write_file("m.txt", "data_../evil\n_cell_length_a 5\ndata_\n_cell_length_a 6\ndata_a\x01\n_cell_length_a 7\n");
  r = run_tessor({"EXTRACT_CIF", "m.txt"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_EQ(read_file("block_2.cif"), "data_\n_cell_length_a 6\n");
  EXPECT_TRUE(fs::exists("block_1.cif") && fs::exists("block_3.cif"));
  // Blocks without a usable name are no valid CIF, nor are their copies.
  for (const char* f : {"block_1.cif", "block_2.cif", "block_3.cif"}) fs::remove(f);
  fs::current_path("..");
  EXPECT_FALSE(fs::exists("evil.res") || fs::exists("evil.cif") || fs::exists("../evil.res"));
}

// An Olex2 CIF: the creation method on the lines after the item, the
// instructions as a text field and the reflections as a loop.
std::string olex_cif(const std::string& res, const std::string& rows, bool code) {
  return "data_olx\n_audit_creation_method\n;\nOlex2 1.5\n(compiled 2021)\n;\n_shelx_res_file\n;\n" + res +
         ";\n_shelx_res_checksum 1\nloop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n"
         "_refln_F_squared_meas\n_refln_F_squared_sigma\n" +
         (code ? "_refln_scale_group_code\n" : "") + rows + "\n_refln_number_total 3\n";
}

TEST_F(CifExtract, OlexFormWritesTheReflectionLoop) {
  struct Case {
    const char* rows;
    bool code;
    const char* want_hkl;
    const char* note;
  };
  const Case cases[] = {
      {"1 0 0 12.5 0.5\n-2 1 3 99999 2.25\n", false,
       "   1   0   0   12.50    0.50\n  -2   1   399999.00    2.25\n",
       "Created .HKL file is now compatible with SHELXL format."},
      {"1 0 0 12.5 0.5 1\n0 0 2 3.25 0.75 2\n", true, "   1   0   0   12.50    0.50   1\n   0   0   2    3.25    0.75   2\n",
       "Created .HKL file is now compatible with SHELXL format."},
      {"1 0 0 250000 40.5\n0 0 2 3.25 0.75\n", false,
       "   1   0   0      250000.00          40.50\n   0   0   2           3.25           0.75\n",
       "!! F2's and ESD's have to be divided by   10 to be compatible with SHELXL format"},
  };
  for (const Case& c : cases) {
    write_file("olx.cif", olex_cif(ins, c.rows, c.code));
    // EXTRACT recognises the Olex2 CIF and hands it on.
    auto r = run_tessor({"EXTRACT", "olx.cif"});
    EXPECT_EQ(r.status, 0) << r.screen;
    EXPECT_NE(r.screen.find("Input CIF file detected as created by Olex2."), std::string::npos) << r.screen;
    EXPECT_EQ(read_file("olx_olx.res"), trim_lines(ins));
    EXPECT_EQ(read_file("olx_olx.hkl"), c.want_hkl) << c.rows;
    EXPECT_NE(r.screen.find(c.note), std::string::npos) << r.screen;
  }
}

TEST_F(CifExtract, OlexFormWithoutLoopOrWithBadRow) {
  write_file("o.cif", "data_global\n_shelx_res_file\n;\nTITL x\nEND\n;\n");
  auto r = run_tessor({"EXTRACT_OLEX", "o"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file("o_?.res"), "TITL x\nEND\n");
  EXPECT_NE(r.screen.find("    >> hkl data not extracted !"), std::string::npos) << r.screen;

  // A row that cannot be read ends the loop; the rows before it are kept.
  write_file("o.cif", olex_cif("TITL\n", "1 0 0 12.5 0.5\n1 x 0 1 1\n", false));
  r = run_tessor({"EXTRACT_OLEX", "o.cif"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file("o_olx.hkl"), "   1   0   0          12.50           0.50\n");
  EXPECT_NE(r.screen.find("reflection row not readable"), std::string::npos) << r.screen;
}

TEST_F(CifExtract, SplitOfAPublishedSupplement) {
  const std::string src = read_file(data_dir + "cif/hashizume.cif");
  auto r = run_tessor({"EXTRACT_CIF", data_dir + "cif/hashizume.cif"});
  EXPECT_EQ(r.status, 0) << r.screen;
  // Each file holds its block's lines as the source has them, comment lines
  // in column 1 and trailing blanks apart.
  std::vector<std::string> names;
  std::string cur, body;
  auto flush = [&] {
    if (cur.empty()) return;
    EXPECT_EQ(read_file(cur + ".cif"), body) << cur;
    names.push_back(cur);
  };
  for (const std::string& l : lines_of(src)) {
    if (l.rfind("data_", 0) == 0) {
      flush();
      cur = l.substr(5);
      body.clear();
      if (cur == "global") cur.clear();  // first in the supplement: its lines go nowhere
    }
    if (!cur.empty() && l.rfind("#", 0) != 0) body += std::string(brtl::trim_right(l)) + "\n";
  }
  flush();
  EXPECT_EQ(names.size(), 20u);
  EXPECT_FALSE(fs::exists("global.cif"));
  EXPECT_NE(r.screen.find("    >> Extract .CIF file : propyl348K.cif"), std::string::npos);
}

TEST_F(CifExtract, SplitEdgeCases) {
  write_file("m.txt",
             "data_global\n_journal_year 2000\n"
             "data_s1\n_cell_length_a 5\n# dropped\n  # kept\ndata_GLOBAL\n_journal_name_full 'J'\n"
             "data_s2\n_cell_length_a 6\n"
             "data_s2\n_cell_length_a 7\n"
             "data_..\n_cell_length_a 8\n");
  auto r = run_tessor({"EXTRACT_CIF", "m.txt"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_EQ(read_file("s1.cif"), "data_s1\n_cell_length_a 5\n  # kept\n_journal_name_full 'J'\n");
  EXPECT_EQ(read_file("s2.cif"), "data_s2\n_cell_length_a 7\n");  // the second block of the name replaces the first
  EXPECT_EQ(read_file("block_4.cif"), "data_..\n_cell_length_a 8\n");
  EXPECT_FALSE(fs::exists("global.cif"));

  r = run_tessor({"EXTRACT_CIF"});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.screen.find(" A global multiple CIF file name has to be given as argument for this purpose !!"),
            std::string::npos);
}

struct AddHkl : CifExtract {
  std::string archive = "data_job\n_cell_length_a 6.9196(1)\n# .HKL SHELXL file: thpp.hkl\n_cell_length_b 14.5749(2)\n";
  std::string end_line = "# ............... End of .HKL file " + std::string(43, '.') + " #\n";
};

TEST_F(AddHkl, ReflectionFieldsReplaceTheMarker) {
  write_file("job.cif", archive);
  // The second structure names its reflections as the IUCr items do.
  write_file("shelx.cif", shelxl_block("a", ins, hkl) +
                              "data_b\n_iucr_refine_reflections_details\n;\n   1   0   0 1.00 2.00\n;\n"
                              "_iucr_refine_reflections_checksum 9\n");
  auto r = run_tessor({"ADD_HKL", "job", "shelx"});
  EXPECT_EQ(r.status, 0) << r.screen;
  const std::string field = "_shelx_hkl_file\n;\n" + hkl + ";\n_shelx_hkl_checksum 678\n";
  EXPECT_EQ(read_file("job_hkl.cif"),
            "data_job\n_cell_length_a 6.9196(1)\n# hkl data extracted from: shelx.cif\n\n" + field + "\n" + end_line +
                "\n_iucr_refine_reflections_details\n;\n   1   0   0 1.00 2.00\n;\n_iucr_refine_reflections_checksum 9\n\n" +
                end_line +
                "_cell_length_b 14.5749(2)\n");
  EXPECT_NE(r.screen.find("  >> hkl data have been embedded into the job_hkl.cif file."), std::string::npos);
  EXPECT_EQ(read_file("job.cif"), archive);

  // An archive without the marker is copied as it is.
  write_file("plain.cif", "data_p\n_cell_length_a 5\n");
  r = run_tessor({"ADD_HKL", "plain.cif", "shelx.cif"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file("plain_hkl.cif"), "data_p\n_cell_length_a 5\n");
}

TEST_F(AddHkl, RefusalsWriteNothing) {
  struct Case {
    std::string archive, refl, message;
  };
  const std::string with_hkl = shelxl_block("a", ins, hkl);
  const Case cases[] = {
      {with_hkl, with_hkl, "  hkl file is already included in the archive ! Program will be stopped !"},
      {archive, "data_r\n_cell_length_a 5\n",
       "  _shelx_hkl_file not found in the refl.cif file. Program will be stopped !"},
      {archive, "data_r\n_shelx_hkl_file\n;\n 1 0 0 1 1\n;\n",
       "  _shelx_hkl_checksum not found in the refl.cif file. Program will be stopped !"},
  };
  for (const Case& c : cases) {
    write_file("arc.cif", c.archive);
    write_file("refl.cif", c.refl);
    auto r = run_tessor({"ADD_HKL", "arc.cif", "refl.cif"});
    EXPECT_NE(r.status, 0) << c.message;
    EXPECT_NE(r.screen.find(c.message), std::string::npos) << r.screen;
    EXPECT_FALSE(fs::exists("arc_hkl.cif")) << c.message;
  }
  fs::remove("refl.cif");
  auto r = run_tessor({"ADD_HKL", "arc.cif", "refl.cif"});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.screen.find(" >>> refl.cif does not exist !"), std::string::npos);
  for (const auto& e : fs::directory_iterator("."))
    EXPECT_EQ(e.path().filename().string().find("add_hkl"), std::string::npos) << e.path();
}

}  // namespace

namespace {

// A published structure CIF with the refinement files put into its
// structure block, named on the command line with the settings asking for
// the extraction: the files come out after the structure has been read.
TEST_F(CifExtract, CifOnTheCommandLineGivesItsShelxFiles) {
  const std::string src = read_file(lib_data + "cu3182sup1.cif");
  const std::size_t global = src.find("\ndata_global");
  ASSERT_NE(global, std::string::npos);
  write_file("job.cif", src.substr(0, global + 1) + "_shelx_res_file\n;\n" + ins + ";\n_shelx_res_checksum 1\n" +
                            "_shelx_hkl_file\n;\n" + hkl + ";\n_shelx_hkl_checksum 2\n" + src.substr(global + 1));
  fs::create_directories("settings");
  write_file("settings/tessor.ini", "[COMMAND LINE ARGUMENTS]\nextract_RES_HKL = 1\n");
  setenv("TESSOR", (fs::current_path() / "settings").string().append("/").c_str(), 1);
  const auto r = run_tessor({"job.cif"});
  unsetenv("TESSOR");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.screen.find("not available"), std::string::npos) << r.screen;
  EXPECT_EQ(read_file("job_1_I.res"), trim_lines(ins)) << r.screen;
  EXPECT_EQ(read_file("job_1_I.hkl"), hkl);
}

}  // namespace

// ---------------------------------------------------------------------------
// Geometry values lined up on their decimal points.

namespace {

TEST(CifGeometry, FormatPiecesFollowSignAndSize) {
  struct Case {
    int mode;
    std::vector<std::string> values;
    const char* format;
  };
  const Case cases[] = {
      {0, {"0.5(1)", "-1.25(2)"}, "1x,a12,a13"},
      {0, {"-3.1(1)", "2.0(1)", "?"}, "a13,1x,a12,1x,a12"},
      {100, {"109.47(12)"}, "a13"},
      {100, {"98.5(2)"}, "1x,a12"},
      {100, {"99.99"}, "1x,a12"},
      {-100, {"-120.5(3)", "5.2(4)"}, "a13,3x,a10"},
      {-100, {"-0.4(3)"}, "2x,a11"},
      {-100, {"-0.0(3)"}, "2x,a11"},  // the sign is read from the text
      {-100, {"-12.5(4)"}, "1x,a12"},
      {-100, {"12.5(4)"}, "2x,a11"},
      {-100, {"179.9(2)"}, "1x,a12"},
      {-100, {"."}, "3x,a10"},  // no number: taken as 0
      {7, {"1.0"}, ""},
  };
  for (const Case& c : cases) {
    std::string f = "junk";
    tessor::GET_FMT(static_cast<int>(c.values.size()), c.values, f, c.mode);
    EXPECT_EQ(f, c.format) << c.mode << " " << c.values[0];
  }
}

struct CifListing : tessor_test::OwnFolder {
  CifListing() : OwnFolder("ciflisting_") {}
};

// The listing shown after the keyword `kw`: the lines after its echo up to
// the next keyword's echo, each without its two leading blanks.
std::vector<std::string> listing(const std::string& screen, const std::string& kw) {
  std::vector<std::string> out;
  bool on = false;
  for (const std::string& l : lines_of(screen)) {
    if (l.find("... TESSOR instruction: ") != std::string::npos) {
      on = l.find("instruction: " + kw) != std::string::npos && l.size() == l.find(kw) + kw.size();
      continue;
    }
    if (on && l.size() > 2 && l.find_first_not_of(' ') != std::string::npos) out.push_back(std::string(brtl::trim_right(l.substr(2))));
  }
  return out;
}

TEST_F(CifListing, TorsionAnglesLineUpAndLabelsAreKept) {
  // Its short row makes it no valid CIF: it is removed at the end, so that
  // the check of the written CIFs does not take it for one of them.
  write_file("t.cif",
             "data_t\n_cell_length_a 5\nloop_\n_geom_bond_atom_site_label_1\n_geom_bond_atom_site_label_2\n"
             "_geom_bond_distance\n_geom_bond_site_symmetry_2\n_geom_bond_publ_flag\n"
             "C1 C2 1.523(3) . ?\nC10A12 C2 1.50(1) . ?\n\n"
             "loop_\n_geom_torsion_atom_site_label_1\n_geom_torsion_atom_site_label_2\n"
             "_geom_torsion_atom_site_label_3\n_geom_torsion_atom_site_label_4\n_geom_torsion\n_geom_torsion_publ_flag\n"
             "C1 C2 C3 C4 -179.5(2) ?\nC1 C2 C3 C5 -12.5(4) ?\nC1 C2 C3 C6 -0.4(3) ?\nC1 C2 C3 C7 5.2(4) ?\n"
             "C1 C2 C3 C8 98.5(2) ?\nC1 C2 C3 C9 179.5(2) ?\nC1 C2 C3\n\n");
  auto r = run_tessor({";EXPERT;READ_CIF t.cif;WRITE_TORSION;WRITE_BONDS;WRITE_ANGLES;WRITE_HTAB;"});
  EXPECT_EQ(r.status, 0);
  const std::vector<std::string> torsion = {
      "C1   C2   C3   C4   -179.5(2)", "C1   C2   C3   C5    -12.5(4)", "C1   C2   C3   C6     -0.4(3)",
      "C1   C2   C3   C7      5.2(4)", "C1   C2   C3   C8     98.5(2)", "C1   C2   C3   C9    179.5(2)",
      "C1 C2 C3"};  // a short row as it stands
  EXPECT_EQ(listing(r.screen, "WRITE_TORSION"), torsion) << r.screen;
  // A label of six characters widens the label columns instead of being cut.
  const std::vector<std::string> bonds = {"C1     C2     1.523(3)", "C10A12 C2     1.50(1)"};
  EXPECT_EQ(listing(r.screen, "WRITE_BONDS"), bonds);
  EXPECT_EQ(listing(r.screen, "WRITE_ANGLES"), std::vector<std::string>{"  No angles founded in the CIF file !!"});
  EXPECT_EQ(listing(r.screen, "WRITE_HTAB"), std::vector<std::string>{"  No hydrogen bonds founded in the CIF file !!"});

  // Without the expert mode the keywords show nothing.
  r = run_tessor({";READ_CIF t.cif;WRITE_TORSION;"});
  EXPECT_TRUE(listing(r.screen, "WRITE_TORSION").empty());
  fs::remove("t.cif");
}

// A published CIF whose loops put the symmetry codes before the values:
// the columns are found by their data names.
TEST_F(CifListing, PublishedLoopsAreReadByTheirDataNames) {
  fs::copy_file(lib_data + "cu3182sup1.cif", "cu.cif");
  auto r = run_tessor({";EXPERT;READ_CIF cu.cif;WRITE_TORSION;WRITE_HTAB;WRITE_ANGLES;"});
  const auto torsion = listing(r.screen, "WRITE_TORSION");
  ASSERT_GE(torsion.size(), 2u) << r.screen;
  EXPECT_EQ(torsion[0], "C16C C11C C12C C13C   -0.4(4)");
  EXPECT_EQ(torsion[1], "C13  C11C C12C C13C -179.8(3)");
  const auto htab = listing(r.screen, "WRITE_HTAB");
  ASSERT_FALSE(htab.empty());
  EXPECT_EQ(htab[0], "N18  H18N O27  0.88        1.92        2.773(3)    161.6       1_565");
  EXPECT_EQ(listing(r.screen, "WRITE_ANGLES")[0], "C12C C11C C16C 118.0(2)");
}

}  // namespace

// ---------------------------------------------------------------------------
// The deposition CIF of several structures.

namespace {

struct GlobalCif : tessor_test::OwnFolder {
  GlobalCif() : OwnFolder("cifglobal_") {}
};

TEST_F(GlobalCif, BufferListsTheFolderInNameOrder) {
  auto r = run_tessor({"CREATE_CIF_BUFFER"});
  EXPECT_NE(r.screen.find("   No .CIF files in the current folder !!"), std::string::npos) << r.screen;
  EXPECT_FALSE(fs::exists("CIF_files.buf"));

  for (const char* f : {"zeta.cif", "Alpha.CIF", "mid.cif", "notes.txt"}) write_file(f, "data_x\n_cell_length_a 5\n");
  r = run_tessor({"CREATE_CIF_BUFFER", "my.list.buf"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file("my.list.buf"), "Alpha.CIF\nmid.cif\nzeta.cif\n");
  EXPECT_NE(r.screen.find("     >>> my.list.buf has been created: it contains 3 CIF files."), std::string::npos)
      << r.screen;
}

TEST_F(GlobalCif, CompoundsAreFramedAndNumbered) {
  fs::copy_file(lib_data + "cod_NaCl.cif", "nacl.cif");
  fs::copy_file(lib_data + "cod_Si.cif", "si.cif");
  write_file("third.cif", "# before the block\ndata_global\n_journal_year 2001\ndata_t3\n_cell_length_a 5\n"
                          "#===END OF CIF FILE FOR whatever\n");
  write_file("si_end.cif", read_file("si.cif") + "#===END OF CIF FILE FOR si\n");
  write_file("my.list.buf", "nacl.cif\nmissing.cif\nsi_end.cif\nthird.cif\n");
  auto r = run_tessor({"CREATE_GLOBAL_CIF", "my.list.buf"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find(" >>> missing.cif does not exist !"), std::string::npos);
  EXPECT_NE(r.screen.find("           2. si_end.cif(Sample ID: 9008565)"), std::string::npos) << r.screen;
  // Named from the list's whole stem.
  EXPECT_NE(r.screen.find("     >>> my.list_global.cif has been created: it contains 3 CIF files."), std::string::npos);
  const std::string g = read_file("my.list_global.cif");
  for (const char* frame : {"#                                  Compound 1                                  #\n",
                            "#                                  Compound 3                                  #\n",
                            "#                            END OF GLOBAL CIF FILE                            #\n",
                            "GLOBAL CIF FILE FOR MULTIPLE STRUCTURES DEPOSITION AT CCDC",
                            "#===END OF CIF FILE FOR COMPOUND 2 (9008565)"})
    EXPECT_NE(g.find(frame), std::string::npos) << frame << "\n" << g;
  EXPECT_NE(g.find("#===END OF CIF FILE FOR COMPOUND 3 (t3)"), std::string::npos);
  EXPECT_EQ(g.find("before the block"), std::string::npos);
  EXPECT_EQ(g.find("_journal_year 2001"), std::string::npos);  // the file's global block stays out
  EXPECT_EQ(g.find("Compound 4"), std::string::npos);
  // The settings' user stands in the author loop (nothing set: "?").
  EXPECT_NE(g.find("loop_\n_publ_author_name\n_publ_author_address\n   '?, ?'\n;\n   ?\n;\n"), std::string::npos) << g;
}

TEST_F(GlobalCif, SingleFileAndAuthorList) {
  fs::copy_file(lib_data + "cod_NaCl.cif", "nacl.cif");
  write_file("CIF_files.buf", "nacl.cif\n");
  write_file("authors_list.txt", "[AUTHOR]\nDupont, Jean\nInstitut X\\\\Rennes\n\nsome note\n[AUTHOR]\nM\xc3\xbcller, Eva\n"
                                 "Uni Y\n\n[AUTHOR]\nNo Address\n");
  auto r = run_tessor({"CGC"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find("  Author list extracted from \"authors_list.txt\" file."), std::string::npos);
  EXPECT_NE(r.screen.find("     . M\\\"uller, Eva"), std::string::npos) << r.screen;
  const std::string g = read_file("CIF_files_global.cif");
  EXPECT_NE(g.find("#                  CIF FILE FOR STRUCTURE DEPOSITION AT CCDC                   #"), std::string::npos)
      << g;
  EXPECT_EQ(g.find("Compound"), std::string::npos);
  EXPECT_EQ(g.find("END OF GLOBAL CIF FILE"), std::string::npos);
  EXPECT_NE(g.find("_publ_author_address\n   'Dupont, Jean'\n;\n   Institut X\n   Rennes\n;\n   'M\\\"uller, Eva'\n;\n"
                   "   Uni Y\n;\n\n"),
            std::string::npos)
      << g;
  EXPECT_EQ(g.find("No Address"), std::string::npos);
  EXPECT_NE(r.screen.find("     >>> CIF_files_global.cif has been created: it contains just 1 CIF file."),
            std::string::npos);

  fs::remove("CIF_files.buf");
  r = run_tessor({"CGC"});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.screen.find(" >>> CIF_files.buf does not exist !"), std::string::npos);
}

}  // namespace
