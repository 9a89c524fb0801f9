// The wording of the keyword help entries (see tessor_help_entries.cpp).
#pragma once

#include <span>

namespace tessor::TEXT_MODULE {

struct HelpEntrySource {
  const char* heading;   // line 2 of the entry
  const char* type;      // word of the type line; "" an empty type, "none" no type line
  int indent;            // blanks in front of the labels (4, 5 or 6)
  const char* body;      // the body lines between the type line and the synonyms
  const char* synonyms;  // the identical keywords, ", "-separated; "" none
};

// The 170 entries in help-number order.
std::span<const HelpEntrySource> help_entry_sources();

}  // namespace tessor::TEXT_MODULE
