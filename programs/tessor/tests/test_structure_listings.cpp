// What follows the reading of a structure file at the prompt (the group
// with its whole operator list), and the listings of a batch run reached by
// any spelling of their keywords.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tessor_test_util.h"

namespace fs = std::filesystem;
using tessor_test::read_file;
using tessor_test::run_tessor;
using tessor_test::write_file;

namespace {

struct StructureListings : tessor_test::OwnFolder {
  StructureListings() : OwnFolder("structure_listings_") {}
};

int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
  return n;
}

const std::string lib_data = std::string(BRTL_TEST_DATA) + "/../../../../library/formats/tests/data/";

}  // namespace

// thpp.ins gives one SYMM line and a centric lattice; after READ_INS (and
// after READ_PCR of the same structure) the job holds the four operators of
// P 1 21/n 1, as cctbx expands them.
TEST_F(StructureListings, StructureFilesGiveTheWholeGroup) {
  fs::copy_file(lib_data + "thpp.ins", "thpp.ins");
  fs::copy_file(std::string(BRTL_TEST_DATA) + "/writers/thpp_INS.PCR", "thpp.pcr");
  const std::vector<std::string> ops = {
      "     . SYMM #  1:    x           y           z                  ==> Identity",
      "     . SYMM #  2:    -x+1/2      y+1/2       -z+1/2             ==> Screw axis",
      "     . SYMM #  3:    -x          -y          -z                 ==> Inversion",
      "     . SYMM #  4:    x+1/2       -y+1/2      z+1/2              ==> Glide plane"};
  for (const char* read : {"READ_INS thpp.ins", "READ_PCR thpp.pcr"}) {
    auto r = run_tessor({";" + std::string(read) + ";WRITE_SYM_OP;"});
    EXPECT_EQ(r.status, 0);
    const std::string listing = r.screen.substr(r.screen.find("instruction: WRITE_SYM_OP"));
    EXPECT_EQ(count_of(listing, ". SYMM #"), 4) << read << "\n" << listing;
    for (const std::string& op : ops) EXPECT_NE(listing.find(op + "\n"), std::string::npos) << read << ": " << op;
    EXPECT_NE(listing.find(">>> SYMMETRY OPERATORS FOR: P 1 21/N 1 <<<"), std::string::npos) << listing;
  }
}

// A batch run takes every spelling of the listing keywords into its order:
// each adds its listing to what the run shows without it, before the pause.
TEST_F(StructureListings, BatchRunTakesEverySpellingOfTheListings) {
  struct Case {
    std::string line, shown;
  } cases[] = {
      {"OUTPUT_CELL", "Crystallographic unit cell"},
      {"OUTPUT_WAVE", "> WAVELENGTH (A):   1.5405"},
      {"WRITE_INCIDENT_BEAM", "> Incident radiation beam : X-rays"},
      {"DIFFRACTOMETER", "> WAVELENGTH (A)  :   1.5405"},
      {"WRITE_SPACE_GROUP", "> HM symbol : P 1"},
      {"ATOMIC_WEIGHT", "Element        weight"},
      {"XRAY_DATA", "total interaction cross section"},
      {"MAT_LIST", "#1: a b c"},
  };
  const std::string job = "CELL 5 6 7 90 90 90\nWAVE 1.5406\nSPGR P 1\nPAUSE\n";
  auto before_pause = [](const std::string& screen) {
    const std::size_t ruler = screen.find(std::string(68, '%'));
    const std::size_t pause = screen.find("Press <Enter> key to continue.", ruler);
    return ruler == std::string::npos ? std::string() : screen.substr(ruler, pause - ruler);
  };
  write_file("job.qbf", job);
  const std::string plain = before_pause(run_tessor({}, "x\n2\njob\n\n").screen);
  ASSERT_FALSE(plain.empty());
  for (const Case& c : cases) {
    write_file("job.qbf", job + c.line + "\n");
    auto r = run_tessor({}, "x\n2\njob\n\n");
    EXPECT_EQ(r.status, 0) << c.line;
    const std::string run = before_pause(r.screen);
    EXPECT_GT(count_of(run, c.shown), count_of(plain, c.shown)) << c.line << "\n" << run;
  }
}
