/*
 * Prints powder, single-crystal and generic numor records as labelled lines on a unit the caller
 * opened. Each public function wraps the unit in an Out. The powder and single-crystal ones build
 * on shared pieces for the heading, the sample conditions, the UB matrix and the count summary,
 * and then add their own fields. Angle units are taken from the global Current_Instrm, not from
 * the record, so they follow whichever instrument was read last. Array dimensions are checked
 * against the record's own counts before frames are printed.
 */
#include "BRTL_QNL_Instrm_Data_listings.h"

#include <cmath>

#include "BRTL_QNL_Instrm_Data_instrument.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_units.h"

namespace BRTL_QNL_Instrm_Data {

namespace fmt = brtl::fmt;

namespace {

// Pairs the unit with the few line shapes used below, a label followed by a formatted value. It
// does not own the unit.
struct Out {
  int u;
  void line(const std::string& s) const { brtl::units::write_line(u, s); }
  // A string literal as unit selects this overload and a std::string the one below. Only this one
  // accepts a format other than f14.3, as the coupling factor needs.
  void f(const char* label, float v, const char* unit = "", const char* form = "(f14.3)") const {
    line(label + fmt::format_line(form, {v}) + unit);
  }
  void f(const char* label, float v, const std::string& unit) const { line(label + fmt::format_line("(f14.3)", {v}) + unit); }
  void i6(const char* label, int v) const { line(label + fmt::format_line("(i6)", {v})); }
  void f3(const char* label, const std::array<float, 3>& v) const {
    line(label + fmt::format_line("(3f8.3)", {v[0], v[1], v[2]}));
  }
};

const std::string dashes = " " + std::string(75, '-');

// A template because powder and single-crystal records are separate types that share these field
// names. With trim_all the four text lines use tstr, with trim_title only the title does, and
// otherwise they use str. The instrument in the heading uses tstr in both cases.
template <class R>
void frame_lines(const Out& o, const R& n, const char* title, bool trim_all, bool trim_title) {
  o.line(dashes);
  o.line(title + fmt::format_line("(i6)", {n.Numor}) + " of instrument " + n.Instrument.tstr());
  o.line(dashes);
  o.line(" ");
  o.line("         HEADER: " + (trim_all ? n.Header.tstr() : n.Header.str()));
  o.line("          TITLE: " + (trim_all || trim_title ? n.Title.tstr() : n.Title.str()));
  o.line("      INTRUMENT: " + (trim_all ? n.Instrument.tstr() : n.Instrument.str()));
  o.line("      SCAN_TYPE: " + (trim_all ? n.Scan_Type.tstr() : n.Scan_Type.str()));
}

// Elements 0 to 2 are temperatures, 3 the voltmeter and 4 the magnetic field.
// Write_Numor_Header_Info writes its own lines from the same array because it leaves the voltmeter
// out.
void conditions(const Out& o, const std::array<float, 5>& c, bool volt) {
  o.f("    Temp-SETPNT: ", c[0], " Kelvin");
  o.f("    Temp-REGUL.: ", c[1], " Kelvin");
  o.f("    Temp-SAMPLE: ", c[2], " Kelvin");
  if (volt) o.f("      VOLTMETER: ", c[3]);
  o.f(" Magnetic Field: ", c[4]);
}

// Looked up at each call. Before the first instrument file is read Angl_Units is empty, and the
// values then carry no unit name.
std::string angle_unit() { return " " + Current_Instrm.Angl_Units.str(); }
// The scan type is compared exactly, case included, and whatever does not match takes the angle
// unit.
std::string scan_unit(const SXTAL_NUMOR_TYPE& n) { return n.Scan_Type.trimmed() == "phi" ? " r.l.u." : angle_unit(); }

void ub_block(const Out& o, const SXTAL_NUMOR_TYPE& n) {
  o.line(" ");
  o.line("       ORIENTATION MATRIX  UB");
  o.line(" " + std::string(38, '-'));
  o.line(" ");
  for (const auto& r : n.UB) o.line("  " + fmt::format_line("(3f12.7)", {r[0], r[1], r[2]}));
  o.line(" ");
}

// Ends with the heading of the count table, so the caller has to write the counts straight after
// it. When there are none, the heading stands alone.
template <class R>
void counts_summary(const Out& o, const R& n) {
  o.i6("  Calc. angl. type: ", n.Angle_Calc_Type);
  o.i6("  Principal  angle: ", n.Principal_Angle);
  o.i6("  Number of frames: ", n.NFrames);
  o.i6("  Number of angles: ", n.NAngles);
  o.i6("  Number of pixels: ", n.NPixels);
  o.line(" ");
  o.line("  Profile with all counts in detector: ");
}

}  // namespace

void Write_Numor_Header_Info(const POWDER_NUMOR_TYPE& n, std::optional<int> lun) {
  Out o{lun.value_or(6)};
  frame_lines(o, n, " ---  Header Information about the NUMOR: ", true, true);
  o.f("     SCAN_START: ", n.Scan[0]);
  o.f("     SCAN_STEP : ", n.Scan[1]);
  o.f("      MONITOR: ", n.Monitor);
  o.f("    TIME(seg): ", n.Time);
  o.f("    Temp-SETPNT: ", n.Conditions[0], " Kelvin");
  o.f("    Temp-REGUL.: ", n.Conditions[1], " Kelvin");
  o.f("    Temp-SAMPLE: ", n.Conditions[2], " Kelvin");
  o.f(" Magnetic Field: ", n.Conditions[4]);
  o.line(" ");
}

void Write_Powder_Numor_Frames(const POWDER_NUMOR_TYPE& n, std::optional<int> lun) {
  Out o{lun.value_or(6)};
  frame_lines(o, n, " ---  Information about the NUMOR: ", false, false);
  o.f("      ANGLE_PHI: ", n.Angles[0]);
  o.f("      ANGLE_CHI: ", n.Angles[1]);
  o.f("    ANGLE_OMEGA: ", n.Angles[2]);
  o.f("    ANGLE_GAMMA: ", n.Angles[3]);
  o.f("      ANGLE_PSI: ", n.Angles[4]);
  o.f("     SCAN_START: ", n.Scan[0]);
  o.f("     SCAN_STEP : ", n.Scan[1]);
  o.f("     SCAN_WIDTH: ", n.Scan[2]);
  o.f("      MONITOR: ", n.Monitor);
  o.f("    TIME(min): ", n.Time);
  conditions(o, n.Conditions, true);
  o.line(" ");
  counts_summary(o, n);
  if (n.NFrames < 1 || n.NPixels < 1 || !n.Counts.allocated) return;
  // The header counts may be larger than the matrix, so both loops stop at whichever is smaller.
  // The matrix is indexed (pixel, frame) from 1.
  const int nf = std::min(n.NFrames, n.Counts.n2), np = std::min(n.NPixels, n.Counts.n1);
  for (int f = 1; f <= nf; ++f) {
    std::string l;
    for (int c = 1; c <= np; ++c) {
      l += fmt::format_line("(i8)", {brtl::nint(n.Counts(c, f))});
      // Ten counts to a line, the rest at the end of the frame: 64 pixels give six full lines and
      // one of four. Each frame starts on a new line.
      if (c % 10 == 0 || c == np) {
        o.line(l);
        l.clear();
      }
    }
  }
}

void Write_Numor_Info(const SXTAL_NUMOR_TYPE& n, std::optional<int> lun) {
  Out o{lun.value_or(6)};
  frame_lines(o, n, " ---  Information about the NUMOR: ", true, true);
  o.f3("      HKL(Min.): ", n.HMin);
  o.f3("      HKL(Max.): ", n.HMax);
  o.f("     SCAN_START: ", n.Scan[0], scan_unit(n));
  o.f("     SCAN_STEP : ", n.Scan[1], scan_unit(n));
  o.f("     SCAN_WIDTH: ", n.Scan[2], scan_unit(n));
  conditions(o, n.Conditions, true);
  ub_block(o, n);
}

void Write_SXTAL_Numor_Frames(const SXTAL_NUMOR_TYPE& n, std::optional<int> lun) {
  Out o{lun.value_or(6)};
  frame_lines(o, n, " ---  Information about the NUMOR: ", false, true);
  o.f("  COUPLING_FACT: ", n.Cpl_Fact, "", "(f8.3)");
  o.f3("      HKL(Min.): ", n.HMin);
  o.f3("      HKL(Max.): ", n.HMax);
  o.f3("      DELTA-hkl: ", n.DH);
  const std::string au = angle_unit(), su = scan_unit(n);
  o.f("      ANGLE_PHI: ", n.Angles[0], au);
  o.f("      ANGLE_CHI: ", n.Angles[1], au);
  o.f("    ANGLE_OMEGA: ", n.Angles[2], au);
  o.f("    ANGLE_GAMMA: ", n.Angles[3], au);
  o.f("      ANGLE_PSI: ", n.Angles[4], au);
  o.f("     SCAN_START: ", n.Scan[0], su);
  o.f("     SCAN_STEP : ", n.Scan[1], su);
  o.f("     SCAN_WIDTH: ", n.Scan[2], su);
  o.f("         PRESET: ", n.Preset);
  conditions(o, n.Conditions, true);
  ub_block(o, n);
  counts_summary(o, n);
  // Without frame parameters nothing more is written, even if counts are present, since each frame
  // line begins with those parameters.
  if (!n.TMC_Ang.allocated || n.TMC_Ang.v.empty()) return;
  const int nf = std::min(n.NFrames, n.TMC_Ang.n2);
  // Gives zero for a row that the matrix does not have, so a record with fewer angle rows still
  // prints full lines.
  auto t = [&](int r, int f) { return n.TMC_Ang.contains(r, f) ? n.TMC_Ang(r, f) : 0.0f; };
  for (int f = 1; f <= nf; ++f) {
    // Row 3 is taken out of order and put last, because the format wants four reals before the
    // integer.
    std::string l = fmt::format_line("(4f12.2,i8)", {t(1, f), t(2, f), t(4, f), t(5, f), brtl::nint(t(3, f))});
    if (n.Counts.allocated && !n.Counts.v.empty() && f <= n.Counts.n2) {
      // The sum runs in double because a float stops holding every whole number above 16777216,
      // which a large detector can exceed. A frame beyond the count matrix just lacks this column.
      double s = 0.0;
      for (int p = 1; p <= n.Counts.n1; ++p) s += n.Counts(p, f);
      l += fmt::format_line("(i8)", {brtl::nint(s)});
    }
    o.line(l);
  }
}

void Write_Generic_Numor_Info(const GENERIC_NUMOR_TYPE& N, std::optional<int> lun) {
  Out o{lun.value_or(6)};
  o.line("#### Numor Information ####");
  o.line("Numor: " + fmt::format_line("(i6.6)", {N.Numor}));
  std::string l = "Instrument: " + N.Instrument.tstr();
  // Pads short text so that the date starts in column 50. A longer instrument name is not cut, and
  // the date then follows it directly.
  if (l.size() < 49) l.resize(49, ' ');
  o.line(l + "Date: " + N.Date.tstr());
  o.line("Experimental Name: " + N.Exp_Name.tstr());
  o.line(" ");
  o.line("#---- Sample Information ----#");
  for (int i = 0; i < N.Sample_Info.Count; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    std::string nm = k < N.Sample_Info.Names.size() ? N.Sample_Info.Names[k].tstr() : std::string();
    std::string v = k < N.Sample_Info.Values.size() ? N.Sample_Info.Values[k].tstr() : std::string();
    o.line(nm + ": " + v);
  }
  o.line(" ");
  // Accepts groups of different value types, so the format passed in must suit the type: i6 for
  // the flags, g formats for reals. An entry with a blank name is skipped, and a named one without
  // a value prints the zero of its type. The sample information above instead keeps nameless
  // entries.
  auto group = [&](const char* head, const auto& g, const char* form) {
    o.line(head);
    for (int i = 0; i < g.Count; ++i) {
      const std::size_t k = static_cast<std::size_t>(i);
      if (k >= g.Names.size() || g.Names[k].len_trim() == 0) continue;
      auto v = k < g.Values.size() ? g.Values[k] : typename std::decay_t<decltype(g.Values)>::value_type{};
      o.line(g.Names[k].tstr() + ": " + fmt::format_line(form, {v}));
    }
    o.line(" ");
  };
  const std::string inst = N.Instrument.tstr();
  const BASIC_NUMI_TYPE& cv = N.Count_Values;
  auto cname = [&](std::size_t k) { return k < cv.Names.size() ? cv.Names[k].tstr() : std::string(); };
  // The name must match exactly, case included. For another instrument the listing ends after the
  // sample information.
  if (inst == "Peregrine") {
    group("#---- Diffractometer Optics and Reactor Parameters ----#", N.Optics_Reactor, "(g15.8)");
    group("#---- Monochromator Motor Parameters ----#", N.Mono_Motors, "(g15.8)");
    group("#---- Diffractometer Motor Parameters ----#", N.Diff_Motors, "(g15.8)");
    group("#---- Detector and DAS Parameters ----#", N.Detector_DAS, "(g15.8)");
    group("#---- Data Acquisition Parameters ----#", N.Acq_Params, "(g15.8)");
    group("#---- Sample Status ----#", N.Sample_Status, "(g15.8)");
    o.line("#---- Counts Information ----#");
    o.line(cname(0) + ": " + fmt::format_line("(i8)", {cv.Count}));
    o.line(" ");
  } else if (inst == "Merlin") {
    group("#---- Data Acquisition Flags ----#", N.Acq_Flags, "(i6)");
    group("#---- Data Acquisition Parameters ----#", N.Acq_Params, "(g15.4)");
    o.line("#---- Counts Information ----#");
    // The first value prints unchanged, the second divided by 60000 and the third times 0.001, so
    // 120000 becomes 2 and 5000 becomes 5. Missing values count as zero.
    const float scale[3] = {1.0f, 1.0f / 60000.0f, 0.001f};
    for (std::size_t k = 0; k < 3; ++k) {
      float v = k < cv.Values.size() ? static_cast<float>(cv.Values[k]) : 0.0f;
      v = k == 1 ? v / 60000.0f : v * scale[k];
      o.line(cname(k) + ": " + fmt::format_line("(g15.4)", {v}));
    }
    o.line(" ");
  }
}

}  // namespace BRTL_QNL_Instrm_Data
