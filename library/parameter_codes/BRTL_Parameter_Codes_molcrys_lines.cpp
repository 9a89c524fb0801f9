// The dispatcher of molecular-crystal lines; kept apart from the code setter
// because its EQUAL lines go to the molecular-crystal relations.
#include "BRTL_Parameter_Codes_lines.h"
#include "BRTL_Parameter_Codes_registry.h"
#include "BRTL_Parameter_Codes_molcrys.h"
#include "BRTL_Parameter_Codes_molcrys_work.h"

namespace BRTL_Parameter_Codes {

void Read_MolCrys_Codes_Line(const FILE_LIST_TYPE& file, int first, int last, MOLECULAR_CRYSTAL_TYPE& crystal) {
  init_err_codes();
  if (last < first) return;
  std::string line;
  for (int i = first; i <= last; ++i) {
    if (!detail::work_line(file, i, line)) continue;
    const std::string key = detail::first4(line);
    if (key == "fix " || key == "fixe" || key == "vary") {
      detail::read_molcrys_fix_vary(line, key != "vary", crystal);
      if (err_codes) return;
    } else if (key == "equa") {
      Read_Equal_Relation(detail::rest_after_first_word(line), crystal);
    }
  }
  if (Is_Code_Holder(&crystal)) Check_Refinement_Codes();
}

}  // namespace BRTL_Parameter_Codes
