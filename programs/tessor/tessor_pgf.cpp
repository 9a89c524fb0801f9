/*
 * Writes plot files in text form: a block of '#' header lines, the point rows and an end line.
 * CREATE_PGF_FILE has find_kind turn the kind into a PlotKind of legends, title, style and pattern
 * count, and scans the points for their limits before writing them, since the limits stand in the
 * header. A plot of one pattern passes its rows to CREATE_PGF_FILE_MULTI on the same stream; a
 * plot of two patterns writes wider rows itself and adds a diagonal line. Nothing is kept between
 * calls; the rare-earth kinds also read RE_NUCLIDE_LABEL, which must be set beforehand.
 */
#include "brtl_units.h"
#include "tessor_pgf.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <fstream>
#include <vector>

#include "brtl_format.h"
#include "brtl_text.h"
#include "tessor_state.h"

namespace tessor {

namespace {

using brtl::fmt::format_line;
using brtl::fmt::free_field;

// What a kind decides about its plot. A patterns value of 2 selects another header, other row
// widths and the added diagonal; style is written with I1, so it has to stay a single digit. The
// defaults are what remains when find_kind knows no such kind.
struct PlotKind {
  std::vector<std::string> legends;
  std::string title;
  int style = 0;
  int patterns = 1;
};

// Placed before the legends of the three rare-earth kinds. Legend lines are written unchanged, so
// each one brings its own '#'.
const std::string rare_earth_head[3] = {
    "# DATA FROM:  Atomic data and nuclear data tables 44, 191-207 (1990)",
    "#             Resonance effects in neutron scattering lengths or rare-earth nuclides",
    "#             (authors and laboratory: see the publication above)",
};

// The legends, title and style of a kind; false for a kind of no row.
bool find_kind(const std::string& k, PlotKind& p) {
  // Replaces the whole of p, with style 1 and one pattern, so a change to a single member has to
  // come after the call.
  auto per_element = [&](std::string main, std::string y, std::string title) {
    p = {{"# MAIN LEGEND TEXT: " + main, "# X LEGEND TEXT   : Atomic number", "# Y LEGEND TEXT   : " + y},
         title, 1, 1};
  };
  // Like per_element but with a free x legend and style 0.
  auto f2 = [&](std::string main, std::string x, std::string y, std::string title) {
    p = {{"# MAIN LEGEND TEXT: " + main, "# X LEGEND TEXT   : " + x, "# Y LEGEND TEXT   : " + y}, title, 0, 1};
  };
  if (k == "sinTheta") {
    f2("F2 = f(sinTheta/lambda)", "sin(Theta)/lambda (A-1)", "F2", "F2_=_f(sinTheta/lambda)");
  } else if (k == "d_hkl") {
    f2("F2 = f(d_hkl)", "d_hkl(A)", "F2", "F2_=_f(d_hkl)");
  } else if (k == "theta") {
    f2("F2 = f(Theta)", "Theta(deg)", "F2", "F2_=_f(Theta)");
  } else if (k == "fcf_stl") {
    f2("F2c - F2o = f(sinTheta/lambda)", "sinTheta/lambda", "F2_calc - F2_obs", "F2_c - F2_o = f(SinTheta/lambda)");
  } else if (k == "fcf") {
    // The one kind with two patterns: calculated against observed F2, with the line F2_c = F2_o
    // drawn as the second.
    p = {{"# X SPACE         : -1  0", "# MAIN LEGEND TEXT: F2_calc = f(F2_obs)", "# X LEGEND TEXT   : F2_obs",
          "# Y LEGEND TEXT   : F2_calc"},
         "F2_c = f(F2_o)", 0, 2};
  } else if (k == "bcoh") {
    per_element("Neutron coherent scattering length", "bcoh (10-12 cm)", "bcoh_=_f(element)");
    // Undoes the style 1 that per_element has just set; placed before that call it would be
    // overwritten.
    p.style = 0;
  } else if (k == "sedinc") {
    per_element("Neutron incoherent cross section", "sed_inc (barns)", "sed_inc_=_f(element)");
  } else if (k == "sea") {
    per_element("Neutron absorption cross section", "sea (barns)", "sea_=_f(element)");
  } else if (k == "RE_data_mod" || k == "RE_data_Re" || k == "RE_data_Im") {
    std::string label(brtl::trim_right(RE_NUCLIDE_LABEL.view()));
    p.legends.assign(std::begin(rare_earth_head), std::end(rare_earth_head));
    p.legends.push_back("# MAIN LEGEND TEXT: Neutron coherent scattering length for " + label);
    p.legends.push_back("# X LEGEND TEXT   : Energy (ev)");
    if (k == "RE_data_mod") {
      p.legends.push_back("# Y LEGEND TEXT   : |b| (10^-12 cm)");
      p.title = "mod_b = f(energy)";
    } else if (k == "RE_data_Re") {
      p.legends.push_back("# Y LEGEND TEXT   : Re(b) (10^-12 cm)");
      p.title = "Re_b = f(energy)";
    } else {
      p.legends.push_back("# Y LEGEND TEXT   : Im(b) (10^-12 cm)");
      p.title = "Im_b = f(energy)";
    }
    p.style = 1;
    p.patterns = 1;
  } else if (k == "density") {
    per_element("Atomic density", "density", "atomic_density = f(element)");
  } else if (k == "radius") {
    per_element("Atomic radius", "radius (A)", "atomic_radius = f(element)");
  } else if (k == "weight") {
    per_element("Atomic weight", "weight", "atomic_weight = f(element)");
  } else {
    // Kinds built from an anode name, compared with their case: "Cu_tics" gives the title
    // "TICS_X_Cu = f(element)" and "Cu_cam" gives "MAC_X_Cu = f(element)". A further anode needs
    // just its symbol here, and the array size raised.
    static const std::array<const char*, 7> anodes = {"Ag", "Mo", "Cu", "Ni", "Co", "Fe", "Cr"};
    for (const char* r : anodes) {
      std::string R(r);
      if (k == R + "_tics") {
        per_element("Total interaction cross section (" + R + " radiation)", "barns", "TICS_X_" + R + " = f(element)");
        return true;
      }
      if (k == R + "_cam") {
        per_element("Mass attenuation coefficient (" + R + " radiation)", "cm2/g", "MAC_X_" + R + " = f(element)");
        return true;
      }
    }
    // p is still untouched here, so the caller has to supply a title, style and pattern count of
    // its own.
    return false;
  }
  return true;
}

}  // namespace

// The points are read back in free format: a value wider than its field
// takes the width it needs after one blank (brtl::fmt::free_field).
void CREATE_PGF_FILE_MULTI(std::ostream& out, std::span<const float> x, std::span<const float> y,
                           std::span<const std::string> comment, int n) {
  // x, y and comment must each hold at least n items; the spans are indexed without a check. Point
  // 1 of the caller is index 0.
  for (int i = 0; i < n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    out << free_field(x[k], 10, 6) << free_field(y[k], 16, 5) << "     " << comment[k] << '\n';
  }
}

bool CREATE_PGF_FILE(std::string_view name, std::span<const float> x, std::span<const float> y,
                     std::span<const std::string> comment, int n, std::string_view kind) {
  std::string file(brtl::trim_right(name));
  // Binary mode keeps '\n' as one byte on platforms that would otherwise translate line ends.
  brtl::units::OutputFile out(file, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  std::string k(brtl::trim_right(kind));
  PlotKind p;
  bool known = find_kind(k, p);
  out << "# .PGF (Vireo Graphics file) created by TESSOR\n#\n";
  if (known)
    for (const auto& l : p.legends) out << l << '\n';
  std::string title = known ? p.title : k;
  int style = known ? p.style : 1;
  int patterns = known ? p.patterns : 1;
  // The scattering-factor kinds carry their subject in the kind itself, so find_kind has no row
  // for them and their legends are written here. For "f0 : Fe" the text after the colon, " Fe",
  // goes into the main legend and becomes the title.
  if (k.size() >= 4 && k.compare(0, 4, "f0 :") == 0) {
    std::string after(kind.substr(kind.find(':') + 1));
    out << "# MAIN LEGEND TEXT: X ray scattering factor for " << after << '\n';
    out << "# X LEGEND TEXT   : sin(Theta)/lambda (A-1)\n# Y LEGEND TEXT   : f0\n";
    title = std::string(brtl::trim_right(after));
    style = 1;
    patterns = 1;
  }
  // The limits start crossed, so the first point replaces both. With n = 0 they keep these start
  // values, which the header and the diagonal below have to cope with. A NaN fails both
  // comparisons and leaves the limits as they are.
  float xmin = FLT_MAX, xmax = -FLT_MAX, ymin = FLT_MAX, ymax = -FLT_MAX;
  for (int i = 0; i < n; ++i) {
    xmin = std::min(xmin, x[static_cast<std::size_t>(i)]);
    xmax = std::max(xmax, x[static_cast<std::size_t>(i)]);
    ymin = std::min(ymin, y[static_cast<std::size_t>(i)]);
    ymax = std::max(ymax, y[static_cast<std::size_t>(i)]);
  }
  std::string sep = "#" + std::string(70, '-');
  if (patterns == 2) {
    out << format_line("(A,2(1X,F15.5))", {"#   XMIN XMAX     : ", xmin, xmax}) << '\n';
    out << format_line("(A,2(1X,F15.5))", {"#   YMIN YMAX     : ", xmin, xmax}) << '\n';
    out << "# FRAME FEATURES:           0.50\n# NUMBER OF PATTERNS: 2\n";
  } else {
    // The upper abscissa limit raised to a tenth: 10 xmax + 1 truncated to a
    // 32-bit integer (saturated out of its range, as with no points), / 10.
    float t = xmax * 10.0f + 1.0f;
    // Converting a float outside the integer range is undefined, hence the tests first; the
    // negated one also catches NaN. An xmax of 103 gives t = 1031 and a limit of 103.1, so a limit
    // already on a tenth still moves up by one. Without points t is minus infinity and takes the
    // lowest value.
    long long i = t >= 2147483647.0f ? 2147483647LL : !(t > -2147483648.0f) ? -2147483648LL : static_cast<long long>(t);
    float upper = static_cast<float>(i) / 10.0f;
    // The lower abscissa limit is written as 0 whatever xmin is; the ordinate limits on the next
    // line are the measured ones.
    out << format_line("(A,1X,F6.2,1X,F6.2)", {"#   XMIN XMAX     : ", 0.0f, upper}) << '\n';
    out << format_line("(A,2(1X,F15.5))", {"#   YMIN YMAX     : ", ymin, ymax}) << '\n';
    out << "# NUMBER OF PATTERNS: 1\n";
  }
  out << sep << "\n# >>>>>>>> PATTERN #: 1\n";
  out << "#             TITLE : " << brtl::units::free_text(brtl::trim_right(title)) << '\n';
  out << format_line("(A,I8)", {"#  NUMBER OF POINTS : ", n}) << '\n';
  out << "#            MARKER : 4\n#          RGBCOLOR : RGB(255,  0,  0)\n#              SIZE : 1.5\n";
  out << format_line("(A,I1)", {"#             STYLE : ", style}) << '\n';
  out << "#   DATA: X Y COMM\n";
  // Rows of this layout give x 15 columns and 5 decimals, against 10 and 6 in
  // CREATE_PGF_FILE_MULTI, so that routine cannot stand in for this loop.
  if (patterns == 2) {
    for (int i = 0; i < n; ++i) {
      const auto k = static_cast<std::size_t>(i);
      out << free_field(x[k], 15, 5) << free_field(y[k], 16, 5) << "     " << comment[k] << '\n';
    }
    out << sep << "\n# >>>>>>>> PATTERN #: 2\n#             TITLE : F2_c = F2_o\n";
    out << format_line("(A,I8)", {"#  NUMBER OF POINTS : ", 2}) << '\n';
    out << "#            MARKER : 4\n#          RGBCOLOR : RGB(255,  0,  0)\n#              SIZE : 0\n"
           "#             STYLE : 1\n#   DATA: X Y\n";
    // The diagonal from the smallest to the largest F2 (without points there
    // are no limits: the rows F15.5 makes of the start values).
    if (n > 0)
      out << free_field(xmin, 15, 5) << free_field(xmin, 15, 5) << '\n'
          << free_field(xmax, 15, 5) << free_field(xmax, 15, 5) << '\n';
    else
      out << format_line("(2F15.5)", {xmin, xmin}) << '\n' << format_line("(2F15.5)", {xmax, xmax}) << '\n';
  } else {
    CREATE_PGF_FILE_MULTI(out, x, y, comment, n);
  }
  out << "# END OF FILE\n";
  // Closed before the state is asked, so that a failure while the last buffered bytes are written
  // also returns false.
  out.close();
  return !out.fail();
}

}  // namespace tessor
