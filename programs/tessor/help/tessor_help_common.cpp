// Pieces that the console help, the HTML guide and the LaTeX manual share.
#include <cmath>
#include <cstdio>

#include "brtl_units.h"
#include "tessor_help.h"
#include "tessor_io_console.h"
#include "tessor_state.h"

namespace tessor {

// Returns true only when the unit is attached to the new file, so a caller can stop at false
// before it writes anything. The failure message goes out through WRITE_INFO, framed by two blank
// lines.
bool open_guide_file(int unit, const std::string& file) {
  namespace u = brtl::units;
  // The unit is released first, so a file still attached to it from an earlier document does not
  // hold it when the new one is opened.
  u::close(unit);
  if (u::open(unit, file, {.status = u::Status::Replace, .action = u::Action::Write, .listing = true}) == u::io_ok)
    return true;
  WRITE_INFO("");
  WRITE_INFO("   !! The " + file + " file cannot be created !!");
  WRITE_INFO("");
  return false;
}

// The outer loop runs over the columns and the inner one over the rows, so each group lists one
// column of the matrix from top to bottom. A group is two blanks and three numbers of four
// characters, which makes the result 42 characters long for every matrix.
std::string user_matrix_columns(int k) {
  const Mat3f& m = USER_MATRIX(k);
  std::string groups;
  for (int c = 0; c < 3; ++c) {
    groups += "  ";
    for (int r = 0; r < 3; ++r) {
      // Elements are shown as whole numbers: 0.5 is rounded away from zero and printed as 1, while
      // one third is printed as 0.
      const float v = std::round(m[r][c]);
      char b[16];
      std::snprintf(b, sizeof b, "%3.0f.", v);
      // For example 100 gives "100." and is kept, 1000 gives "1000." with five characters and
      // becomes stars. The text "-10." has only four characters, so it is the second test and not
      // the length that turns it into stars.
      std::string s = b;
      // Four columns at most; minus ten and below do not fit with their sign.
      groups += (s.size() > 4 || v <= -10.0f) ? std::string("****") : s;
    }
  }
  return groups;
}

// The row order is the menu numbering: TESSOR_HOWTOS takes row n - 1 for the answer n and accepts
// answers up to 12. A new row therefore also needs its number in the menu text, a larger array
// size and a higher limit there.
std::span<const HowtoDocument> howto_documents() {
  // Static storage keeps the rows alive after the return, which the span needs because it only
  // points at them.
  static constexpr HowtoDocument docs[12] = {
      {"TESSOR_whatis.pdf", "     1. What is Tessor?", "What is TESSOR?", "What is TESSOR?"},
      {"TESSOR_howto_install.pdf", "     2. How to install Tessor?", "Install TESSOR?", "Install TESSOR?"},
      {"TESSOR_howto_help.pdf", "     3. How to get help in Tessor?", "Get help in TESSOR?", "Get help in TESSOR?"},
      {"TESSOR_howto_start.pdf", "     4. How to start with Tessor?", "Start with TESSOR?", "Start with TESSOR?"},
      {"TESSOR_howto_create_import_cif_file_BAXS.pdf", "     5. How to create import.cif on a Bruker diffractometer?",
       "Create import.cif file on a Bruker diffractometer?", "Create import.cif file on a Bruker diffractometer?"},
      {"TESSOR_howto_convert_CIF_INS_files.pdf", "     6. How to convert CIF/INS files?", "Convert CIF/INS files?",
       "Convert CIF/INS files?"},
      {"TESSOR_howto_convert_to_CIF_files.pdf", "     7. How to convert to CIF files?",
       "Convert PCR or INS/RES files to CIF format?", "Convert PCR or INS/RES to CIF format?"},
      {"TESSOR_howto_calculate_pdp.pdf", "     8. How to calculate a powder diffraction pattern from a CIF/INS file?",
       "Calculate of a powder diffraction pattern from a CIF/INS file?",
       "Calculate of a powder diffraction pattern from a CIF/INS file?"},
      {"TESSOR_howto_create_archive_cif.pdf", "     9. How to create a final CIF archive?", "Create a final CIF archive?",
       "Create a final CIF archive?"},
      {"TESSOR_howto_extract_res_hkl.pdf", "    10. How to extract .res and .hkl from a cif file?",
       "Extract .res and .hkl from a cif file?", "Extract .res and .hkl from a cif file?"},
      {"TESSOR_howto_create_reports_tables.pdf", "    11. How to create an experiment report and tables from a CIF file?",
       "Create a experiment report and tables from a CIF file?",
       "Create a experiment report and tables from a CIF file?"},
      {"TESSOR_howto_create_a_global_cif_file.pdf", "    12. How to create a global CIF archive from several CIF files?",
       "Create a global CIF archive from several CIF files?", "Create a global CIF archive from several CIF files?"},
  };
  return docs;
}

}  // namespace tessor
