// Structure and job files as the system hands them: a name that is no file
// (a FIFO, a folder, a link that loops or dangles), data followed by zeros
// without a line end, a UTF-16 file; refused with the file's name, the
// caller's cell left alone, in a bounded memory.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "brtl_test_run.h"
#include "formats_test_util.h"

using namespace formats_test;

namespace {

struct Read {
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE spg;
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms;
};

std::string message() { return std::string(err_form_mess.tstr()); }

const char* const kinds[] = {"CIF", "QBF", "PCR", "INS"};

TEST(StructureInputs, ANameThatIsNoFileIsToldAsWhatItIs) {
  ASSERT_EQ(::mkfifo("pipe.cif", 0600), 0);
  std::filesystem::create_directory("folder.cif");
  std::filesystem::create_symlink("loop.cif", "loop.cif");
  std::filesystem::create_symlink("gone.cif", "dangling.cif");
  const std::pair<const char*, const char*> names[] = {
      {"pipe.cif", " is a FIFO, not a file"},
      {"folder.cif", " is a folder, not a file"},
      {"loop.cif", " is a link that loops"},
      {"dangling.cif", " is a link to a file that does not exist"},
  };
  for (const char* kind : kinds)
    for (const auto& [name, is] : names) {
      SCOPED_TRACE(std::string(kind) + " " + name);
      init_err_form();
      Read r;
      r.cell.Cell = {5, 6, 7};
      Read_Structure_File(name, r.cell, r.spg, r.atoms, kind);
      EXPECT_TRUE(err_form);
      EXPECT_EQ(message(), std::string("The file ") + name + is);
      EXPECT_EQ(r.cell.Cell[0], 5.0f);
      FILE_LIST_TYPE list;
      init_err_form();
      File_To_Lines(name, list);
      EXPECT_EQ(message(), std::string("The file ") + name + is);
    }
}

// The CIF reader read a UTF-16 file as text of no atoms (" Error reading
// atoms") and set the cell to 1 1 1 90 90 90; a file whose data are
// followed by 2 GB of zeros was held as one line.
TEST(StructureInputs, ZerosAndUtf16AreRefusedWithTheirNameWithinTheMemoryBound) {
  if (brtl_test::address_sanitizer) GTEST_SKIP() << "no address-space limit under the address sanitizer";
  if (!brtl_test::in_memory_limited_run()) {
    EXPECT_EQ(brtl_test::rerun_under_memory_limit(), 0);
    return;
  }
  const std::string cif = "data_x\n_cell_length_a 4\n_cell_length_b 4\n_cell_length_c 4\n";
  std::string utf16 = "\xFF\xFE";
  for (const char c : cif) utf16 += std::string{c, '\0'};
  brtl_test::write_file("u.cif", utf16);
  brtl_test::write_file("u.qbf", utf16);
  const off_t zeros = off_t{2} << 30;
  for (const char* name : {"z.cif", "z.qbf", "z.pcr", "z.ins"}) {
    brtl_test::write_file(name, cif);
    ASSERT_EQ(::truncate(name, static_cast<off_t>(cif.size()) + zeros), 0);
  }
  const std::size_t bound = 4 * (cif.size() + static_cast<std::size_t>(zeros)) + (std::size_t{256} << 20);
  ASSERT_TRUE(brtl_test::limit_memory_growth(bound));
  for (const char* kind : kinds) {
    SCOPED_TRACE(kind);
    const std::string name = std::string("z.") + brtl::lower(kind);
    init_err_form();
    Read r;
    r.cell.Cell = {5, 6, 7};
    Read_Structure_File(name, r.cell, r.spg, r.atoms, kind);
    EXPECT_EQ(message(), "Error reading file " + name + ", line 5: a NUL byte (not a text file)");
    EXPECT_EQ(r.cell.Cell[0], 5.0f);
  }
  for (const char* kind : {"CIF", "QBF"}) {
    SCOPED_TRACE(kind);
    const std::string name = std::string("u.") + brtl::lower(kind);
    init_err_form();
    Read r;
    r.cell.Cell = {5, 6, 7};
    Read_Structure_File(name, r.cell, r.spg, r.atoms, kind);
    EXPECT_EQ(message(), "Error reading file " + name + ": UTF-16 text (the file is read as text of single bytes)");
    EXPECT_EQ(r.cell.Cell[0], 5.0f);
  }
  brtl::units::clear_input_fault();
}

}  // namespace
