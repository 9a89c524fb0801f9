#include "BRTL_IO_Formats_settings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "BRTL_Crystallographic_Symmetry_set.h"
#include "brtl_bounds.h"

namespace BRTL_IO_Formats {

bool Damaged_Settings_Key(const std::string& line) {
  const std::size_t b = line.find_first_not_of(' ');
  if (b == std::string::npos || line[b] == '!' || line[b] == '#') return false;
  const std::size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  for (std::size_t i = b; i < eq; ++i) {
    const unsigned char ch = static_cast<unsigned char>(line[i]);
    if ((ch < 0x20 && ch != '\t') || ch >= 0x7f) return true;
  }
  return false;
}

std::string Settings_Line_Fault(const std::string& line, std::initializer_list<const char*> keys) {
  const std::size_t b = line.find_first_not_of(" \t");
  if (b == std::string::npos || line[b] == '!' || line[b] == '#' || line[b] == '[') return "";
  std::string low = line;
  for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* key : keys) {
    std::string k = key;
    for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (low.find(k) != std::string::npos) return "";
  }
  const std::size_t e = line.find_last_not_of(" \t");
  return "\"" + brtl::bounds::shown_word(line.substr(b, e + 1 - b)) + "\" is no setting: it is passed over";
}

bool Written_Settings_File(const std::string& first_line) {
  return first_line.rfind("! Setting file for ", 0) == 0;
}

std::string Settings_Key_Missing(const std::string& file, const std::string& key, const std::string& output) {
  return file + " has no line " + key + ": no " + output + " file is created";
}

std::string Space_Group_Fault(const std::string& typed) {
  const std::size_t b = typed.find_first_not_of(" \t");
  if (b == std::string::npos) return "\"\" is no space group symbol";
  const std::string symbol = typed.substr(b, typed.find_last_not_of(" \t") + 1 - b);
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE group;
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup(symbol, group);
  if (!BRTL_Crystallographic_Symmetry::err_symm) return "";
  return "\"" + symbol + "\" is no space group symbol";
}

std::string Cell_Content_Fault(const std::string& typed) {
  constexpr double max_count = 1.0e6;
  std::size_t i = 0;
  std::string before;  // the word before
  while (i < typed.size()) {
    const std::size_t b = typed.find_first_not_of(" ,\t", i);
    if (b == std::string::npos) break;
    std::size_t e = typed.find_first_of(" ,\t", b);
    if (e == std::string::npos) e = typed.size();
    const std::string word = typed.substr(b, e - b);
    i = e;
    // A sign pasted after a count as a word of its own ("4 Å", "4 °") is
    // no part of a formula either.
    if (std::any_of(word.begin(), word.end(), [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; }))
      if (const std::string why = brtl::bounds::pasted_in_number(before + " " + word); !why.empty())
        return "\"" + brtl::bounds::shown_word(word) + "\" of the cell content is no count of atoms: " + why;
    before = word;
    // The count: the whole word when it reads as a number, else what
    // follows the element's symbol (a letter and at most one small letter).
    // No element's symbol is "l": a word that is a number but for a letter
    // l for a one ("l6" typed for 16) is a count as a whole.
    std::string count = word;
    char* end = nullptr;
    std::strtod(word.c_str(), &end);
    const bool l_for_one = word[0] == 'l' && !brtl::bounds::pasted_in_number(word).empty();
    if (end != word.c_str() + word.size() && std::isalpha(static_cast<unsigned char>(word[0])) && !l_for_one) {
      const std::size_t k = word.size() > 1 && std::islower(static_cast<unsigned char>(word[1])) ? 2 : 1;
      count = word.substr(k);
    }
    if (count.empty()) continue;
    const double v = std::strtod(count.c_str(), &end);
    if (end != count.c_str() + count.size()) {
      // A count with a character pasted into it ("1<no-break space>6", a
      // letter O for a zero or l for a one in a word of its own: "S4O16"
      // is two counts) is no count; any other word is a formula as its
      // user writes it.
      const bool beyond_ascii =
          std::any_of(count.begin(), count.end(), [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; });
      if (const std::string why = brtl::bounds::pasted_in_number(count);
          !why.empty() && (count.size() == word.size() || beyond_ascii))
        return "\"" + brtl::bounds::shown_word(count) + "\" of the cell content is no count of atoms: " + why;
      continue;
    }
    if (!(brtl::bounds::within(v, 0, max_count) && v > 0))
      return "\"" + count + "\" of the cell content is no count of atoms (above 0, at most 1000000)";
  }
  return "";
}

}  // namespace BRTL_IO_Formats
