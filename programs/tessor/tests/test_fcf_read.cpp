// READ_FCF on files spoilt on their way: a number with a character pasted
// into it, a byte that is no ASCII, a file cut short or empty.  Each is
// refused with its place, or its missing outputs are said, never read as
// another value or left out without a word.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tessor_test_util.h"

namespace fs = std::filesystem;

namespace {

struct FcfRead : tessor_test::OwnFolder {
  FcfRead() : OwnFolder("fcfread_") {}
};

// Lines 1-3 comments, 4-6 the block's items, the loop's data names on lines
// 7-14, rows from line 15.
const std::string comments = "#\n# h,k,l, Fc-squared, Fo-squared, sigma(Fo-squared) and status flag\n#\n";
const std::string items = "data_a\n_shelx_title ' a in P2(1)2(1)2(1)'\n_shelx_refln_list_code          4\n";
const std::string names = "loop_\n _refln_index_h\n _refln_index_k\n _refln_index_l\n _refln_F_squared_calc\n"
                          " _refln_F_squared_meas\n _refln_F_squared_sigma\n";
const std::string head = comments + items + names;
const std::string status = " _refln_observed_status\n";
const std::string row1 = "   2   0   0    11593.84     9744.94    256.49 o\n";
const std::string row2 = "   4   0   0      163.70      166.53     16.72 o\n";

const char* const outputs[] = {"a_fcf_sx.hkl", "a_FCF.pgf"};

void remove_outputs() {
  for (const char* f : outputs) fs::remove(f);
}

// A number of a row with a character pasted into it or glued to it is
// refused with the file, its line and the field; nothing is written and the
// run ends with status 1.  The same byte in the title or a comment leaves
// the answer as it is.
TEST_F(FcfRead, PastedCharacterInANumberIsRefusedWithItsLine) {
  tessor_test::write_file("a.fcf", head + status + row1 + row2);
  const auto plain = tessor_test::run_tessor({";READ_FCF a.fcf HKL PLOT;"});
  const std::string plain_copy = tessor_test::read_file("a_fcf_sx.hkl");
  ASSERT_NE(plain.screen.find(" R1 = "), std::string::npos) << plain.screen;
  struct Case {
    std::string row, message;
  };
  const Case refused[] = {
      {"   4   0   0      163.70      166.53     16.\xAD" "72 o",
       "a.fcf, line 16: the sigma '16.<0xAD>72' is no number: a pasted character U+00AD (soft hyphen)"},
      {"   4   0   0      163.70      166.53     16.\xC2\xAD" "72 o",
       "a.fcf, line 16: the sigma '16.<U+00AD>72' is no number: a pasted character U+00AD (soft hyphen)"},
      {"   4   0   0      163.70      \xE2\x88\x92" "166.53     16.72 o",
       "a.fcf, line 16: the Fo2 '\xE2\x88\x92" "166.53' is no number: a pasted character U+2212 (minus sign)"},
      {"   4   0   0      163.70\xE9      166.53     16.72 o", "a.fcf, line 16: the Fc2 '163.70<0xE9>' is no number"},
      {"   4   0   0      163.70      166.53     16.72x o", "a.fcf, line 16: the sigma '16.72x' is no number"},
      {"   4   0   0      163.70      166.53     16\xC2\xA0" "72 o",
       "a.fcf, line 16: the sigma '16<U+00A0>72' is no number: a pasted character U+00A0 (no-break space)"},
      {"   4   0   0      163.70      166.53     16.72 \xC3\x85 o",
       "a.fcf, line 16: a pasted character U+00C5 (letter A with ring) after the number '16.72'"},
  };
  for (const auto& c : refused) {
    remove_outputs();
    tessor_test::write_file("a.fcf", head + status + row1 + c.row + "\n");
    const auto r = tessor_test::run_tessor({";READ_FCF a.fcf HKL PLOT;"});
    EXPECT_NE(r.screen.find(c.message), std::string::npos) << c.row << "\n" << r.screen;
    EXPECT_NE(r.screen.find("; the file is not read !!"), std::string::npos) << c.row;
    EXPECT_EQ(r.status, 1) << c.row;
    EXPECT_EQ(r.screen.find(" R1 = "), std::string::npos) << c.row;
    for (const char* f : outputs) EXPECT_FALSE(fs::exists(f)) << c.row << ": " << f;
  }
  // Free text: a Latin-1 byte in a comment or the title is no number.
  const std::string free_text[] = {
      "#\n# h,k,l, Fc-squared, Fo-squared, sigma(Fo-squared) and status flag \xE9\n#\n" + items + names,
      comments + "data_a\n_shelx_title ' a in P2(1)2(1)2(1) \xE9t\xE9'\n_shelx_refln_list_code          4\n" + names,
  };
  for (const std::string& text : free_text) {
    remove_outputs();
    tessor_test::write_file("a.fcf", text + status + row1 + row2);
    const auto r = tessor_test::run_tessor({";READ_FCF a.fcf HKL PLOT;"});
    EXPECT_EQ(r.screen.substr(r.screen.find(" R1 = ")), plain.screen.substr(plain.screen.find(" R1 = "))) << text;
    EXPECT_EQ(tessor_test::read_file("a_fcf_sx.hkl"), plain_copy) << text;
  }
}

// A file that gives no reflection says why, with its line where there is
// one, and names each output asked for that is not written; the file is
// refused, the run ends after the keyword with status 1.
TEST_F(FcfRead, FileWithoutReflectionsSaysWhyNothingIsWritten) {
  const std::string names_cut = head.substr(0, head.find(" _refln_F_squared_meas")) + " _refln_F_s";
  struct Case {
    std::string file, message;
  };
  const Case cases[] = {
      {"", "a.fcf is empty: no reflection read."},
      {"\n\n", "a.fcf is empty: no reflection read."},
      {head.substr(0, head.find("_shelx_title") + 20),
       "a.fcf, line 5: the file ends with no reflection loop (_refln_index_h); it may be cut short."},
      {names_cut, "a.fcf, line 12: the file ends among the data names of the reflection loop; it may be cut short."},
      {head + " _refln_obs\xE9rved_status\n" + row1 + row2,
       "a.fcf, line 14: the data names of the reflection loop end with '_refln_obs<0xE9>rved_status', not "
       "_refln_observed_status."},
      {head + status + "\n" + row1, "a.fcf, line 14: no reflection row follows _refln_observed_status"},
  };
  for (const auto& c : cases) {
    remove_outputs();
    tessor_test::write_file("a.fcf", c.file);
    const auto r = tessor_test::run_tessor({";READ_FCF a.fcf HKL PLOT;"});
    EXPECT_EQ(r.status, 1) << c.file;
    EXPECT_NE(r.screen.find(c.message), std::string::npos) << c.file << "\n" << r.screen;
    EXPECT_NE(r.screen.find("READ_FCF: a file is refused; what follows is not run"), std::string::npos) << c.file;
    for (const char* f : outputs) {
      EXPECT_NE(r.screen.find(std::string(f) + " is not written: no reflection is read from a.fcf."), std::string::npos)
          << c.file << "\n" << r.screen;
      EXPECT_FALSE(fs::exists(f)) << c.file << ": " << f;
    }
  }
}

}  // namespace
