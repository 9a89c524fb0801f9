/*
 * Reads the control lines of one molecule and sends each to the FIX, VARY or EQUAL handling. A FIX
 * or VARY line loses its keyword and is split by Get_Code_Keyword, and its groups go with their
 * key numbers to Read_Molecule_Code_Group. Lines with another first word are passed over.
 */
#include <array>
#include <string>
#include <vector>

#include "BRTL_Parameter_Codes_atoms.h"
#include "BRTL_Parameter_Codes_lines.h"
#include "BRTL_Parameter_Codes_molecule.h"
#include "BRTL_Parameter_Codes_registry.h"
#include "BRTL_String_Utilities_words.h"

namespace BRTL_Parameter_Codes {

using BRTL_Molecular_Crystals::MOLECULE_TYPE;

namespace {
constexpr std::size_t line_len = 132;
}  // namespace

void Read_Molecule_Codes_Line(const BRTL_IO_Formats::FILE_LIST_TYPE& file, int first, int last,
                              MOLECULE_TYPE& molecule, const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& group) {
  init_err_codes();
  if (last < first) return;
  // The place in this list plus one is the key number that Read_Molecule_Code_Group expects, so
  // the order matters: "occ " gives 2. The trailing blanks fill the words to the four columns
  // compared.
  static constexpr std::array<std::string_view, 8> keys = {"xyz ", "occ ", "biso", "bani",
                                                           "all ", "cent", "orie", "ther"};
  const int nl = std::min(file.nlines, static_cast<int>(file.line.size()));
  // Line numbers are 1-based and are cut to the lines the list really holds.
  for (int i = std::max(first, 1); i <= std::min(last, nl); ++i) {
    std::string line;
    if (!detail::work_line(file, i, line)) continue;
    const std::string cmd = detail::first4(line);
    std::string_view mode;
    if (cmd == "fix " || cmd == "fixe") mode = "fix";
    else if (cmd == "vary") mode = "var";
    else if (cmd == "equa") mode = "equal";
    else continue;
    BRTL_String_Utilities::cutst(line);
    if (mode == "equal") {
      Read_Molecule_Equal_Relation(line, molecule);
      continue;
    }
    int ng = 0;
    std::vector<std::string> groups(max_code_segments, std::string(line_len, ' '));
    Get_Code_Keyword(line, ng, groups);
    for (int g = 0; g < ng && g < static_cast<int>(groups.size()); ++g) {
      std::string seg = brtl::pad(groups[static_cast<std::size_t>(g)], line_len);
      const std::string head = detail::first4(seg);
      int key = 0;
      for (std::size_t k = 0; k < keys.size(); ++k)
        if (head == keys[k]) key = static_cast<int>(k) + 1;
      // Without a key the first word is itself a label or code-name and has to stay in the
      // segment.
      if (key > 0) BRTL_String_Utilities::cutst(seg);
      if (key == 4) return;
      Read_Molecule_Code_Group(key, mode, seg, molecule, group);
      if (err_codes) return;
    }
  }
  if (Is_Code_Holder(&molecule)) Check_Refinement_Codes();
}

}  // namespace BRTL_Parameter_Codes
