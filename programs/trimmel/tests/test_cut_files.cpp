// Reflection files cut short in their last record, as a copy or a download
// broken off, in every layout Trimmel reads: a last line without its line
// end that stops inside a field the layout reads, or short of the columns
// the records before it fill, is refused with its line (its blank fields
// read as zeros: "60.0000" cut to "6" was an intensity of 0.06, the
// fragment "  " of a line was taken as the end line).  An end line (SHELX's
// h = k = l = 0, the .col's numor 0) is taken only with its index fields
// whole.  A cut at a line end is said where the layout has an end line; a
// layout without one (2, 3, 5, 6, 7, 8, 9) cut there is a whole file of
// the records before the cut.  (The free format, layout 1, refuses a record
// cut short already.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trimmel_test_util.h"

namespace {

using namespace trimmel_test;

// The text up to `columns` columns into its line `line` (from 1), without a
// line end; `columns` -1: up to and with the line end of line `line`.
std::string cut_text(const std::string& text, int line, int columns) {
  std::size_t at = 0;
  for (int k = 1; k < line; ++k) at = text.find('\n', at) + 1;
  if (columns < 0) return text.substr(0, text.find('\n', at) + 1);
  return text.substr(0, at + static_cast<std::size_t>(columns));
}

TEST(CutFiles, ALastRecordCutInsideItsFieldsIsRefusedWithItsLine) {
  const struct Row {
    const char* job;
    const char* data;
    int layout;
    int line, columns;  // the cut (columns -1: at the line end after the line; 200: the
                        // line whole, without its line end)
    const char* said;   // nullptr: read, status 0
  } rows[] = {
      // SHELX (3i4,2f8.2): line 8 "   0   0   1   12.00    2.00", the end
      // line 9.
      {"shelx", "shelx.hkl", 0, 8, 25, "inside a field that ends at column 28"},
      {"shelx", "shelx.hkl", 0, 8, 10, "short of the 12 columns"},  // (l blank: read as an end line)
      {"shelx", "shelx.hkl", 0, 8, 16, "inside a field that ends at column 20"},
      {"shelx", "shelx.hkl", 0, 9, 2, "short of the 12 columns"},
      {"shelx", "shelx.hkl", 0, 9, 8, "short of the 12 columns"},
      {"shelx", "shelx.hkl", 0, 8, -1, nullptr},  // said: no end line
      // HKLF 5 (3i4,2f8.2,i4): the domain code cut.
      {"hklf5", "hklf5.hkl", 10, 4, 30, "short of the 32 columns"},
      {"hklf5", "hklf5.hkl", 10, 5, 6, "short of the 12 columns"},
      // The .col of integer indices and its numor 0 end line (line 4).
      {"colint", "colint.col", 4, 3, 40, "short of the 70 columns"},
      {"colint", "colint.col", 4, 4, 3, "short of the 6 columns"},
      {"colint", "colint.col", 4, 3, -1, nullptr},
      // Layouts without an end line: cut inside the last record, and after it.
      {"tollan", "tollan.fsq", 2, 9, 40, "short of the"},
      {"tollan", "tollan.fsq", 2, 9, 200, nullptr},
      {"previous", "previous.int", 3, 0, 16, "short of the"},
      {"previous", "previous.int", 3, 0, 200, nullptr},
      {"colreal", "colreal.col", 5, 0, 36, "short of the"},
      {"colreal", "colreal.col", 5, 0, 200, nullptr},
      {"snowy", "snowy.col", 6, 0, 60, "short of the"},
      {"snowy", "snowy.col", 6, 0, 200, nullptr},
      {"sxd", "sxd.hkl", 7, 8, 4, "short of the"},
      {"sxd", "sxd.hkl", 7, 8, 200, nullptr},
      {"flip", "flip.bpbres", 8, 0, 70, "short of the"},
      {"flip", "flip.bpbres", 8, 0, 200, nullptr},
      {"modcol", "modcol.col", 9, 0, 50, "short of the"},
      {"modcol", "modcol.col", 9, 0, 200, nullptr},
  };
  for (const Row& r : rows) {
    const std::string whole = read_file(data_dir / "jobs" / r.data);
    const int lines = static_cast<int>(lines_of(whole).size());
    // 0: the last line, -1: the one before it
    const int line = r.line > 0 ? r.line : lines + r.line;
    SCOPED_TRACE(std::string(r.data) + " line " + std::to_string(line) + " cut at " + std::to_string(r.columns));
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    copy_in({std::string(r.job) + ".red", r.data});
    write_file(r.data, cut_text(whole, line, r.columns));
    const RunOutput o = run_trimmel({r.job}, "\n");
    if (r.said) {
      EXPECT_NE(o.status, 0) << o.screen;
      EXPECT_NE(o.screen.find(" => Reflection line cut short: the last line ends at column"), std::string::npos)
          << o.screen;
      EXPECT_NE(o.screen.find(r.said), std::string::npos) << o.screen;
      EXPECT_NE(o.screen.find(std::string(r.data) + ", line " + std::to_string(line) + ":"), std::string::npos)
          << o.screen;
    } else {
      EXPECT_EQ(o.status, 0) << o.screen;
      EXPECT_NE(o.screen.find("Program finished O.K."), std::string::npos) << o.screen;
    }
  }
}

}  // namespace
