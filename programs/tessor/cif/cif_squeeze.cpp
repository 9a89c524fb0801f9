// Values other programs leave beside a structure for its CIF: the SQUEEZE
// listing and the transmission ratio of the absorption correction.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "brtl_format.h"
#include "brtl_text.h"
#include "tessor_cif.h"
#include "tessor_debug.h"
#include "tessor_io_console.h"
#include "tessor_state.h"
#include "tessor_stubs.h"
#include "brtl_units.h"

namespace tessor {

// SQUEEZE_used is cleared first and set again only at the end, so it stays false when no listing
// is found or include_squeeze is off. The candidates are tried in order and the first regular file
// wins: the name already held, "platon_sqr.sqf", the stem with ".sqf", then "sqz.sqf".
void READ_SQUEEZE_FILE(std::string_view stem) {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(2, "READ_SQUEEZE_FILE");
  SQUEEZE_used = false;
  std::error_code ec;
  std::string found;
  for (const std::string& f : {std::string(brtl::trim(SQUEEZE_file.view())), std::string("platon_sqr.sqf"),
                               std::string(brtl::trim(stem)) + ".sqf", std::string("sqz.sqf")})
    if (!f.empty() && std::filesystem::is_regular_file(f, ec)) {
      found = f;
      break;
    }
  if (found.empty() || !include_squeeze) return;
  SQUEEZE_file = found;
  brtl::units::InputFile in(found);
  SQUEEZE_nb_lines = 0;
  std::string l;
  while (std::getline(in, l)) {
    // getline leaves the carriage return of a CRLF line, which would otherwise end up in the CIF.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (SQUEEZE_nb_lines >= MAX_SQUEEZE_LINES) {
      WRITE_INFO("");
      WRITE_INFO(brtl::fmt::format_line("(A,I4,A)", {"  > " + found + ": only the first ", MAX_SQUEEZE_LINES,
                                                     " lines of the SQUEEZE listing are kept."}));
      WRITE_INFO("");
      break;
    }
    // The count is raised before it is used, so the lines sit at 1 to SQUEEZE_nb_lines; the
    // SQUEEZE group writes them from 2 on.
    SQUEEZE_lines[static_cast<std::size_t>(++SQUEEZE_nb_lines)] = l.substr(0, 256);
  }
  SQUEEZE_used = true;
  WRITE_CIF_FILE("SQUEEZE");
}

void GET_SADABS_RATIO() {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(2, "GET_SADABS_RATIO");
  std::error_code ec;
  if (!std::filesystem::is_regular_file("import.cif", ec)) return;
  CIF_TEXT t;
  if (!LOAD_CIF_TEXT("import.cif", t)) return;
  // The numbers after the first ":" of the last line holding the comment.
  auto numbers_after = [&](std::string_view comment, int n, float* out) {
    bool got = false;
    for (const std::string& l : t.lines) {
      if (l.find(comment) == std::string::npos) continue;
      // The search text holds a ":" itself, so find succeeds here.
      std::istringstream in(l.substr(l.find(':') + 1));
      float v[2]{};
      bool ok = true;
      for (int i = 0; i < n && ok; ++i) ok = static_cast<bool>(in >> v[i]);
      if (!ok) continue;  // unreadable numbers leave the values as they were
      for (int i = 0; i < n; ++i) out[i] = v[i];
      got = true;
    }
    return got;
  };
  float r = 0.0f;
  if (numbers_after("# Ratio of minimum to maximum apparent transmission:", 1, &r))
    SADABS_ratio = (r < 0.0f || r > 1.0f) ? -999.0f : r;
  // A ratio of 0 or more, just read or held before the call, ends the search. One outside 0 to 1
  // became -999 and falls through to the two transmissions: 0.6 and 0.75 give 0.8.
  if (SADABS_ratio >= 0.0f) return;
  float tt[2]{};
  if (numbers_after("# Estimated minimum and maximum transmission:", 2, tt) && tt[1] != 0.0f) {
    SADABS_Tmin = tt[0];
    SADABS_Tmax = tt[1];
    SADABS_ratio = tt[0] / tt[1];
  }
}

}  // namespace tessor
