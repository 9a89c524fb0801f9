/*
 * Writes the global Current_Instrm and Current_Orient as text to an open unit, either as a listing
 * for reading or as keyword lines of the instrument file language. Write_Current_Instrm picks the
 * form, and both forms send their lines through a W that carries the unit. They share the
 * resolution table and the range-time lookups, and they choose between wavelength limits and the
 * UB matrix by the same Laue test. The two globals are only read here, so they must be filled
 * before the call.
 */
#include <string>
#include <string_view>

#include "BRTL_QNL_Instrm_Data_instrument.h"
#include "brtl_format.h"
#include "brtl_units.h"

namespace BRTL_QNL_Instrm_Data {

namespace fmt = brtl::fmt;

namespace {

// Carries the unit number through the writers. It neither opens nor closes the unit, which stays
// the caller's.
struct W {
  int u;
  void line(const std::string& s) const { brtl::units::write_line(u, s); }
  // A line whose text (the instrument's description or name) is free text.
  void text_line(std::string_view head, std::string_view text) const { brtl::units::write_line_with_text(u, head, text); }
};

std::string F(const char* f, std::initializer_list<fmt::Arg> a) { return fmt::format_line(f, a); }

// The test is case-sensitive and finds "Laue" anywhere in the geometry text. It switches several
// lines in both forms, so a geometry spelled "LAUE" would be written as a single-wavelength one.
bool is_laue(const DIFFRACTOMETER_TYPE& d) { return d.Geom.view().find("Laue") != std::string_view::npos; }

// Counts the pairs of motor m (from 0) whose first value exceeds 0.0001. Range_Time is flat with 2
// values a pair and 10 pairs a motor, so pair 3 of motor 1 starts at 2*3 + 20*1 = 26. Callers
// print pairs 0 to count-1, which relies on the filled pairs standing first. A short vector simply
// adds nothing to the count.
int range_pairs(const DIFFRACTOMETER_TYPE& d, int m) {
  int c = 0;
  for (int p = 0; p < 10; ++p) {
    std::size_t k = static_cast<std::size_t>(2 * p + 20 * m);
    if (k < d.Range_Time.size() && d.Range_Time[k] > 0.0001f) ++c;
  }
  return c;
}

// Value i (0 or 1) of pair p of motor m, with the index rule of range_pairs: i=1, p=2, m=1 gives
// element 25. An index past the end yields zero instead of a read outside the vector.
float rt(const DIFFRACTOMETER_TYPE& d, int i, int p, int m) {
  std::size_t k = static_cast<std::size_t>(i + 2 * p + 20 * m);
  return k < d.Range_Time.size() ? d.Range_Time[k] : 0.0f;
}

void resolution(const W& w, const DIFFRACTOMETER_TYPE& d) {
  if (d.Resol_Set) {
    w.line("");
    w.line("RESOLUTION SURFACE OF THE INSTRUMENT: " + d.Name_Inst.tstr());
    for (int i = 1; i <= d.Resol_Surface.n1; ++i) {
      std::string l = std::string(12, ' ');
      for (int j = 1; j <= d.Resol_Surface.n2; ++j) {
        l += F("(f10.4)", {d.Resol_Surface(i, j)});
        // Breaks a row after 20 values and at its end, so 45 columns give lines of 20, 20 and 5.
        // With 40 columns both conditions hold at once on the last value, so no empty line
        // follows.
        if (j % 20 == 0 || j == d.Resol_Surface.n2) {
          w.line(l);
          l = std::string(12, ' ');
        }
      }
    }
  } else {
    w.line("");
    w.line(" => No resolution surface has been provided");
  }
}

void keyword_form(const W& w) {
  const DIFFRACTOMETER_TYPE& d = Current_Instrm;
  const bool laue = is_laue(d);
  w.text_line("INFO ", d.Info.str());
  w.text_line("NAME ", d.Name_Inst.str());
  // The integer must come first, because the reader refuses a GEOM line that does not start with
  // one.
  w.line("GEOM " + F("(i3)", {d.Igeom}) + "  " + d.Geom.str());
  w.line("BLFR " + d.BL_Frame.str());
  w.line("ROT_ORDER " + d.Rot_Order.str());
  w.line("DIST_UNITS " + d.Dist_Units.str());
  w.line("ANGL_UNITS " + d.Angl_Units.str());
  w.line("DET_TYPE " + d.Detector_Type.tstr() + " ipsd " + F("(i3)", {d.Ipsd}));
  w.line("DIST_DET " + F("(f8.3)", {d.Dist_Det}));
  if (laue) w.line("WAVE_LIMITS " + F("(2f8.3)", {d.Wave_Min, d.Wave_Max}));
  // Horizontal comes before vertical here, in sizes and pixels alike, the reverse of the order of
  // the fields in the record. The next line likewise puts the cathode gap before the anode gap.
  w.line("DIM_XZP     " + F("(2f8.3,2i5)", {d.Horiz, d.Vert, d.Np_Horiz, d.Np_Vert}));
  w.line("GAPS_CA_AN  " + F("(2f8.4)", {d.Cgap, d.Agap}));
  // The wavelength is the one kept with the orientation, not the instrument's own Wave field.
  w.line("WAVE        " + F("(f8.5)", {Current_Orient.Wave}));
  w.line("GN_CENTRE   " + F("(2f8.5)", {d.Gamma_C, d.Nu_C}));
  w.line("TILT_ANGLES " + F("(3f8.5)", {d.Tilt_Angl[0], d.Tilt_Angl[1], d.Tilt_Angl[2]}));
  w.line("RESOL       " + F("(f8.5)", {d.D_Min}));
  if (d.Limits_Set) {
    w.line("GAM+_LIMITS " + F("(2f8.5)", {d.Gamp_Limits[0], d.Gamp_Limits[1]}));
    w.line("GAM-_LIMITS " + F("(2f8.5)", {d.Gamn_Limits[0], d.Gamn_Limits[1]}));
    w.line("NU_LIMITS   " + F("(2f8.5)", {d.Nu_Limits[0], d.Nu_Limits[1]}));
    w.line("X_LIMITS    " + F("(2f8.5)", {d.X_Limits[0], d.X_Limits[1]}));
    w.line("Z_LIMITS    " + F("(2f8.5)", {d.Z_Limits[0], d.Z_Limits[1]}));
  }
  // The matrix is written whether or not Orient_Set holds, so without an orientation its rows are
  // whatever Current_Orient contains, zeros at the start. The listing form does test the flag.
  if (!laue) {
    w.line("UBMAT");
    for (const auto& r : Current_Orient.UB) w.line(F("(3f14.9)", {r[0], r[1], r[2]}));
  }
  const auto& s = d.Setting;
  // The matrix goes out column by column, the row index running fastest. The listing shows the
  // same three columns as e1, e2 and e3.
  w.line("SETTING  " + F("(9f6.1)", {s[0][0], s[1][0], s[2][0], s[0][1], s[1][1], s[2][1], s[0][2], s[1][2], s[2][2]}));
  w.line("NUM_ANG  " + F("(i4)", {d.Num_Ang}));
  w.line("NUM_DISP " + F("(i4)", {d.Num_Disp}));
  // The loops are bounded by the array sizes of 15 and 10, while the count lines above give the
  // stored numbers unchanged. A zero or negative count skips the motor tables.
  const int na = std::min(d.Num_Ang, 15), nd = std::min(d.Num_Disp, 10);
  if (na > 0) {
    w.line("ANG_LIMITS         Min      Max    Offset  Velocity(deg/s)");
    for (int m = 0; m < na; ++m) {
      const std::size_t k = static_cast<std::size_t>(m);
      w.line("      " + d.Ang_Names[k].str() + F("(2f8.2,2f10.4)", {d.Ang_Limits[k][0], d.Ang_Limits[k][1],
                                                               d.Ang_Offsets[k], d.Ang_Velocity[k]}));
    }
  }
  if (d.Range_Time_Set) {
    w.line("RANGE_TIME");
    for (int m = 0; m < na; ++m) {
      const int c = range_pairs(d, m);
      w.line(d.Ang_Names[static_cast<std::size_t>(m)].str() + F("(i4)", {c}));
      for (int p = 0; p < c; ++p) w.line(F("(2f10.4)", {rt(d, 0, p, m), rt(d, 1, p, m)}));
    }
  }
  if (nd > 0) {
    w.line("DISP_LIMITS");
    for (int m = 0; m < nd; ++m) {
      const std::size_t k = static_cast<std::size_t>(m);
      w.line("      " + d.Disp_Names[k].str() +
             F("(2f8.2,f10.4)", {d.Disp_Limits[k][0], d.Disp_Limits[k][1], d.Disp_Offsets[k]}));
    }
  }
  resolution(w, d);
  w.line("DET_OFF " + F("(3f10.4)", {d.Det_Offsets[0], d.Det_Offsets[1], d.Det_Offsets[2]}));
  // the table is written only when it has the detector's shape
  if (!laue && d.Np_Vert <= 512 && d.Np_Horiz <= 512 && d.Alphas.allocated && d.Alphas.n1 == d.Np_Vert &&
      d.Alphas.n2 == d.Np_Horiz) {
    // One line per vertical pixel row. At 8 characters a value, the limit of 512 pixels keeps a
    // line to 4096 characters.
    w.line("DET_ALPHAS");
    for (int i = 1; i <= d.Np_Vert; ++i) {
      std::string l;
      for (int j = 1; j <= d.Np_Horiz; ++j) l += F("(f8.4)", {d.Alphas(i, j)});
      w.line(l);
    }
  }
}

// Unlike the keyword form, this shows the inverse of UB and spells out units, but leaves out items
// such as the tilt angles, the limits of the detector angles and the DET_ALPHAS table.
void listing_form(const W& w) {
  const DIFFRACTOMETER_TYPE& d = Current_Instrm;
  const bool laue = is_laue(d);
  const std::string dash = " " + std::string(75, '-');
  w.line(dash);
  w.line(" ---   INFORMATION ABOUT THE CURRENT INSTRUMENT AND ORIENTATION MATRIX   ---");
  w.line(dash);
  w.line(" ");
  w.line("        INFO: " + d.Info.str());
  w.line("        NAME: " + d.Name_Inst.str());
  w.line("        GEOM: " + d.Geom.str());
  w.line("    BL_FRAME: " + d.BL_Frame.str());
  w.line("  DIST_UNITS: " + d.Dist_Units.str());
  w.line("  ANGL_UNITS: " + d.Angl_Units.str());
  w.line("    DET_TYPE: " + d.Detector_Type.str());
  const std::string du = " " + d.Dist_Units.str();
  w.line("  DIST_SDETR: " + F("(f8.3)", {d.Dist_Det}) + du);
  if (laue) {
    w.line("  LAMBDA_MIN: " + F("(f8.3)", {d.Wave_Min}) + " Angstroms");
    w.line("  LAMBDA_MAX: " + F("(f8.3)", {d.Wave_Max}) + " Angstroms");
  }
  w.line("  HORIZ_SIZE: " + F("(f8.3)", {d.Horiz}) + du);
  w.line("   VERT_SIZE: " + F("(f8.3)", {d.Vert}) + du);
  w.line("   ANODE_GAP: " + F("(f8.3)", {d.Agap}) + du);
  w.line(" CATHODE_GAP: " + F("(f8.3)", {d.Cgap}) + du);
  w.line("  HORIZ_PXEL: " + F("(i5)", {d.Np_Horiz}));
  w.line("   VERT_PXEL: " + F("(i5)", {d.Np_Vert}));
  w.line("   GN_CENTRE: " + F("(2f9.3)", {d.Gamma_C, d.Nu_C}));
  const int na = std::min(d.Num_Ang, 15), nd = std::min(d.Num_Disp, 10);
  if (d.Num_Ang > 0) {
    w.line("  NUMBER_ANG: " + F("(i5)", {d.Num_Ang}));
    w.line("  Names of Angular Motors, Limits (Min-Max), Offsets and velocities (deg/s):   ");
    for (int m = 0; m < na; ++m) {
      const std::size_t k = static_cast<std::size_t>(m);
      w.line(std::string(9, ' ') + d.Ang_Names[k].str() +
             F("(4f9.3)", {d.Ang_Limits[k][0], d.Ang_Limits[k][1], d.Ang_Offsets[k], d.Ang_Velocity[k]}));
    }
  }
  if (d.Num_Disp > 0) {
    w.line("  NUMBER_DISP: " + F("(i5)", {d.Num_Disp}));
    w.line("  Names of Displacement Motors, Limits (Min-Max) and Offsets:   ");
    for (int m = 0; m < nd; ++m) {
      const std::size_t k = static_cast<std::size_t>(m);
      w.line(std::string(9, ' ') + d.Disp_Names[k].str() +
             F("(3f9.3)", {d.Disp_Limits[k][0], d.Disp_Limits[k][1], d.Disp_Offsets[k]}));
    }
  }
  w.line("  DET_OFFSET: " + F("(3f8.2)", {d.Det_Offsets[0], d.Det_Offsets[1], d.Det_Offsets[2]}));
  const auto& s = d.Setting;
  w.line("   e1_COMPNT: " + F("(3f8.3)", {s[0][0], s[1][0], s[2][0]}));
  w.line("   e2_COMPNT: " + F("(3f8.3)", {s[0][1], s[1][1], s[2][1]}));
  w.line("   e3_COMPNT: " + F("(3f8.3)", {s[0][2], s[1][2], s[2][2]}));
  const SXTAL_ORIENT_TYPE& o = Current_Orient;
  // Each output line pairs row i of UB with row i of its inverse. The block is left out until an
  // orientation has been set, and the wavelength line goes with it.
  if (o.Orient_Set) {
    w.line(" ");
    w.line("       ORIENTATION MATRIX  UB                       INVERSE OF UB-MATRIX");
    w.line(dash);
    w.line(" ");
    for (int i = 0; i < 3; ++i) {
      const auto& u = o.UB[static_cast<std::size_t>(i)];
      const auto& v = o.UBinv[static_cast<std::size_t>(i)];
      w.line("  " + F("(3f11.6)", {u[0], u[1], u[2]}) + std::string(8, ' ') + F("(3f11.5)", {v[0], v[1], v[2]}));
    }
    w.line(" ");
    // A Laue instrument has had its minimum and maximum wavelength written above, so no single
    // value is given.
    if (!laue) w.line("  WAVELENGTH:" + F("(f8.4)", {o.Wave}) + " angstroms");
  }
  if (d.Range_Time_Set) {
    w.line("RANGE_TIME:");
    for (int m = 0; m < na; ++m) {
      const int c = range_pairs(d, m);
      w.line(std::string(12, ' ') + d.Ang_Names[static_cast<std::size_t>(m)].str() + F("(i4)", {c}));
      for (int p = 0; p < c; ++p) w.line(std::string(12, ' ') + F("(2f10.4)", {rt(d, 0, p, m), rt(d, 1, p, m)}));
    }
  }
  resolution(w, d);
}

}  // namespace

// Without a unit the text goes to unit 6. The same W serves whichever form is chosen.
void Write_Current_Instrm(std::optional<int> lun, bool keywords) {
  W w{lun.value_or(6)};
  if (keywords) keyword_form(w);
  else listing_form(w);
}

}  // namespace BRTL_QNL_Instrm_Data
