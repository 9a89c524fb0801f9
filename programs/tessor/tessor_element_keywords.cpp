// The arguments and the actions of the element keywords.
#include <string>

#include "brtl_text.h"
#include "tessor_element_data.h"
#include "tessor_parser.h"
#include "tessor_state.h"

namespace tessor {

namespace {

// Both entry points below choose their branch through these predicates, so a spelling added here
// is accepted when the arguments are stored and again when the listing runs.
bool neutron_keyword(std::string_view k) {
  return one_of(k, {"DATA_NEUTRONS", "NEUTRONS_DATA", "DATA_NEUTRON", "NEUTRON_DATA"});
}
bool xray_keyword(std::string_view k) { return one_of(k, {"DATA_XRAYS", "XRAYS_DATA", "DATA_XRAY", "XRAY_DATA"}); }
bool density_keyword(std::string_view k) {
  return one_of(k, {"DATA_DENSITY", "DENSITY_DATA", "DATA_ATOMIC_DENSITY", "ATOMIC_DENSITY"});
}
bool radius_keyword(std::string_view k) {
  return one_of(k, {"DATA_RADIUS", "RADIUS_DATA", "DATA_ATOMIC_RADIUS", "ATOMIC_RADIUS"});
}
bool weight_keyword(std::string_view k) {
  return one_of(k, {"DATA_WEIGHT", "WEIGHT_DATA", "DATA_ATOMIC_WEIGHT", "ATOMIC_WEIGHT"});
}

// Indexes count from 0 and are not checked here; callers stay below the clamped argument count.
std::string arg(int i) { return std::string(brtl::trim_right(arg_string[static_cast<std::size_t>(i)])); }
// The first item of a free-form read of an argument (it ends at a blank, a
// comma or a slash), at most four characters.
std::string symbol_arg(int i) {
  std::string v;
  read_free_text(arg(i), 4, v);
  return std::string(brtl::trim_right(v));
}

// Position t - 1 here must name the nuclide of RE_NUCLIDE_TABLE[t], because the match below turns
// the position straight into that table index.
constexpr std::string_view nuclides[14] = {"SM_NAT", "SM_149", "EU_NAT", "EU_151", "GD_NAT", "GD_155", "GD_157",
                                           "DY_164", "ER_NAT", "ER_167", "YB_NAT", "YB_168", "YB_174", "LU_176"};

}  // namespace

// Resets the settings of the matched keyword before storing the new ones, so nothing carries over
// from an earlier line. True means the keyword was recognised, even when its arguments were
// unusable.
bool IDENTIFICATION_ELEMENT_KEYWORDS(std::string_view k) {
  // The parser's count is limited to the array's size, so the loops below cannot index past
  // arg_string.
  int n = std::min<int>(nb_arg, static_cast<int>(arg_string.size()));
  if (k == "MENDEL") {
    MENDEL_ARG_COUNT = 0;
    MENDEL_PLOT = false;
    // The stored count stays 0 on this path, which makes RUN_ELEMENT_KEYWORD print nothing for
    // MENDEL.
    if (n < 1 || arg(0) == "PLOT") {
      CHECK_ARG_NB("0", "MENDEL");
      return true;
    }
    int count = n;
    // PLOT counts only as the last argument and is taken off before the limit applies: "FE CO
    // PLOT" stores FE and CO at indexes 1 and 2.
    if (arg(n - 1) == "PLOT") {
      MENDEL_PLOT = true;
      --count;
    }
    count = std::min(count, MAX_MENDEL_ARGS);
    for (int i = 1; i <= count; ++i) MENDEL_ARGS[static_cast<std::size_t>(i)] = symbol_arg(i - 1);
    MENDEL_ARG_COUNT = count;
    return true;
  }
  if (neutron_keyword(k)) {
    NEUTRON_DATA_PLOT = NEUTRON_DATA_PLOT_ALL = RE_NUCLIDE_WANTED = false;
    RE_CHOSEN.fill(false);
    for (int i = 0; i < n; ++i) {
      std::string a = arg(i);
      // The prefix test also accepts PLOT_ALL, so that word sets both plot flags.
      if (a.compare(0, 4, "PLOT") == 0) NEUTRON_DATA_PLOT = true;
      if (a.size() >= 8 && a.compare(0, 8, "PLOT_ALL") == 0) NEUTRON_DATA_PLOT_ALL = true;
      for (int t = 1; t <= 14; ++t)
        if (a == nuclides[t - 1]) {
          RE_CHOSEN[static_cast<std::size_t>(t)] = true;
          RE_NUCLIDE_WANTED = true;
        }
    }
    // Several nuclides may be chosen, but the index, count and label describe the first in table
    // order, not in typing order: "GD_157 SM_149" gives t = 2.
    for (int t = 1; t <= 14; ++t)
      if (RE_CHOSEN[static_cast<std::size_t>(t)]) {
        RE_NUCLIDE_INDEX = t;
        RE_POINT_COUNT = NEUTRONS_DATA::RE_NUCLIDE_TABLE[static_cast<std::size_t>(t)].count;
        RE_NUCLIDE_LABEL = NEUTRONS_DATA::RE_NUCLIDE_TABLE[static_cast<std::size_t>(t)].label;
        break;
      }
    return true;
  }
  // For the remaining keywords PLOT is recognised only as the first argument.
  bool plot = n >= 1 && arg(0) == "PLOT";
  if (xray_keyword(k)) {
    XRAY_DATA_PLOT = plot;
  } else if (density_keyword(k)) {
    DENSITY_DATA_PLOT = plot;
  } else if (radius_keyword(k)) {
    RADIUS_DATA_PLOT = plot;
  } else if (weight_keyword(k)) {
    WEIGHT_DATA_PLOT = plot;
  } else if (one_of(k, {"MAG", "MAGNETIC", "MAGNETISM"})) {
    // Without an argument the ion becomes empty, which clears one stored by an earlier line.
    MAG_ION = n >= 1 ? symbol_arg(0) : std::string();
  } else if (one_of(k, {"SHAN", "SHANNON"})) {
    SHANNON_ION = n >= 1 ? symbol_arg(0) : std::string();
  } else {
    return false;
  }
  return true;
}

// Works from the state that IDENTIFICATION_ELEMENT_KEYWORDS stored, so that call must come first
// for the same keyword.
bool RUN_ELEMENT_KEYWORD(std::string_view k) {
  if (k == "MENDEL") {
    if (MENDEL_ARG_COUNT != 0) write_atomic_features();
  } else if (neutron_keyword(k)) {
    // The nuclide flag is tested first: PLOT_ALL without a nuclide still gives the plain
    // "neutrons" listing.
    WRITE_DATA(RE_NUCLIDE_WANTED ? (NEUTRON_DATA_PLOT_ALL ? "neutrons_RE_ALL" : "neutrons_RE") : "neutrons");
  } else if (xray_keyword(k)) {
    WRITE_DATA("xrays");
  } else if (density_keyword(k)) {
    WRITE_DATA("density");
  } else if (radius_keyword(k)) {
    WRITE_DATA("radius");
  } else if (weight_keyword(k)) {
    WRITE_DATA("weight");
  } else if (one_of(k, {"MAG", "MAGNETIC", "MAGNETISM"})) {
    WRITE_MAG_LINES();
  } else if (one_of(k, {"SHAN", "SHANNON"})) {
    WRITE_SHANNON_LINES();
  } else {
    return false;
  }
  return true;
}

}  // namespace tessor
