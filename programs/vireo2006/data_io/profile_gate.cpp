/*
 * Decides whether a newly read profile may join those on display, and keeps the axis labels and
 * menu items in step with the x-space in use. Gate_Last_Profile passes a stored profile to
 * Add_Profile_Checked, which compares its scattering variable with present_xspace in the shared
 * store. While that field holds "----" the profile sets the space through Set_Axis_Labels;
 * afterwards a profile must match it or, when d, q or s is shown, be convertible from 2theta or
 * TOF. A conversion first needs a positive wavelength or dtt1, which the user may be asked for.
 */
#include "data_io/profile_gate.h"

#include <array>

#include "BRTL_IO_Messages.h"
#include "data_io/xspace.h"
#include "preferences/startup_config.h"
#include "shell/menu_states.h"
#include "shell/user_dialogs.h"

namespace vireo2006 {
namespace {

// Each word here also has a row in the table of Set_Axis_Labels. A word added only here would be
// accepted as a space but leave the previous labels standing. "mono" is absent because
// Add_Profile_Checked treats it apart.
const std::array<std::string_view, 7> general_vars = {"Lambda", "Energy", "Temperature", "Frequency",
                                                      "Time",   "Distance", "r.l.u."};

// The match is exact and case-sensitive, so callers trim the text first.
bool is_general(std::string_view s) {
  for (auto g : general_vars)
    if (s == g) return true;
  return false;
}

// The micro and Angstrom signs of the labels (bytes 181 and 197 of the
// Windows-1252 page), in the UTF-8 that the program carries.
constexpr std::string_view micro = "\u00B5";
constexpr std::string_view angstrom = "\u00C5";

}  // namespace

// Records scat_var as the present space, resets the x-space menu items, then picks labels in two
// stages: the physical spaces, which can be converted, then the table of general ones. The
// optional texts replace default labels, but y_text is ignored for the physical spaces and for
// "mono", and kind matters only for "Distance". An unlisted name is still stored, with the labels
// unchanged.
void Set_Axis_Labels(std::string_view scat_var, std::optional<std::string_view> kind,
                     std::optional<std::string_view> x_text, std::optional<std::string_view> y_text) {
  ProfileStore& s = store();
  s.present_xspace = scat_var;
  menu::set_checked(cmd_xspace_2theta, false);
  menu::set_checked(cmd_xspace_tof, false);
  // Everything is switched off first, so a general space or "mono" leaves the conversions and both
  // constant dialogs disabled; only the physical branch turns them on again.
  for (int id : {cmd_xspace_d, cmd_xspace_q, cmd_xspace_s}) {
    menu::set_enabled(id, false);
    menu::set_checked(id, false);
  }
  menu::set_enabled(cmd_change_wavelength, false);
  menu::set_enabled(cmd_change_dtt, false);

  const std::string v(s.present_xspace.trimmed());
  const std::string intensity = "Intensity (arb. units)";
  std::string xl, yl;
  // Zero in enable_const means the space has no constant to edit, as for d, q and s. The value of
  // check is replaced in every physical branch before it is used.
  int check = 0, enable_const = 0;
  bool physical = true;
  if (v == "2theta") {
    xl = "2theta (deg)", check = cmd_xspace_2theta, enable_const = cmd_change_wavelength;
  } else if (v == "TOF") {
    xl = "TOF (" + std::string(micro) + "sec)", check = cmd_xspace_tof, enable_const = cmd_change_dtt;
  } else if (v == "d-space" || v == "d-spacing") {
    xl = "d-spacing (" + std::string(angstrom) + ")", check = cmd_xspace_d;
  } else if (v == "q-space") {
    xl = "Q (" + std::string(angstrom) + "-1)", check = cmd_xspace_q;
  } else if (v == "s-space") {
    xl = "s (" + std::string(angstrom) + "-1)", check = cmd_xspace_s;
  } else {
    physical = false;
  }
  if (physical) {
    s.x_axis_label = x_text ? *x_text : std::string_view(xl);
    s.y_axis_label = intensity;
    menu::set_checked(check, true);
    if (enable_const) menu::set_enabled(enable_const, true);
    for (int id : {cmd_xspace_d, cmd_xspace_q, cmd_xspace_s}) menu::set_enabled(id, true);
    return;
  }
  struct General {
    const char* word;
    const char* x;
    const char* y;
  };
  // The null y label of "Distance" must not reach the general branch below, where a string_view
  // would be built from it; that word has its own branch for this reason.
  static const General table[] = {{"mono", "sin(theta)/lambda", "Fcalc. - Fobs."},
                                  {"Lambda", "Lambda", "F(Lambda)"},
                                  {"Energy", "Energy", "F(Energy)."},
                                  {"Frequency", "Frequency", "F(Frequency)"},
                                  {"Temperature", "Temperature", "F(Temperature)"},
                                  {"Time", "Time", "F(time)"},
                                  {"r.l.u.", "r.l.u.", "Intensity (arb. units)"},
                                  {"Distance", "Distance(R) (Angstroms)", nullptr}};
  for (const General& g : table) {
    if (v != g.word) continue;
    s.x_axis_label = x_text ? *x_text : std::string_view(g.x);
    if (v == "mono") {
      s.y_axis_label = g.y;
    } else if (v == "Distance") {
      // For example, "Distance" with a kind and no y_text gives "G(R) x 1000"; a y_text overrides
      // either default.
      s.y_axis_label = kind ? "G(R) x 1000" : "G(R)";
      if (y_text) s.y_axis_label = *y_text;
    } else {
      s.y_axis_label = y_text ? *y_text : std::string_view(g.y);
    }
    return;
  }
}

void Check_Profile_Wavelength(const DIFFRACTION_PATTERN_TYPE& p, std::string_view file_name, bool& refused,
                              std::string& message) {
  // Written as a negated comparison so that a NaN is refused as well as zero and negative values.
  // The message is touched only on refusal.
  refused = !(p.Wavelengths[0] > 0.0f);
  if (refused)
    message = "lambda<=0 - Value incorrect for " + std::string(brtl::trim_right(file_name)) + "\rOperation cancelled.";
}

// For a TOF profile the first element of Wavelengths holds dtt1, so the test is the same as for a
// wavelength and only the wording differs.
void Check_Profile_Dtt1(const DIFFRACTION_PATTERN_TYPE& p, std::string_view file_name, bool& refused,
                        std::string& message) {
  refused = !(p.Wavelengths[0] > 0.0f);
  if (refused)
    message = "vtt1 <= 0 - Value incorrect for " + std::string(brtl::trim_right(file_name)) + "\rOperation cancelled.";
}

namespace {

// The wavelength (2theta) or dtt1 (TOF) step of a conversion into d, q or
// s space: true when the profile may be converted.
bool constants_step(DIFFRACTION_PATTERN_TYPE& p, PRF_INFO_ADD_TYPE& e, bool tof, std::string& message) {
  bool refused = true;
  const std::string name(e.file_name.trimmed());
  // Captures by reference, so each call renews refused and message from the current constants.
  auto check = [&]() {
    if (tof)
      Check_Profile_Dtt1(p, name, refused, message);
    else
      Check_Profile_Wavelength(p, name, refused, message);
  };
  check();
  if (!refused) return true;
  // The dialog is given the pattern's own constants to fill in. For a 2theta profile with
  // wavelength 0, the first check fails, the user enters 1.54, and the second check lets the
  // conversion go on.
  const bool ok = tof ? ask::dtt(name, p.Wavelengths[0], p.Wavelengths[1]) : ask::wavelength(name, p.Wavelengths[0]);
  if (!ok) {
    message = "Load profile cancelled";
    return false;
  }
  // An accepted dialog is not enough: a value that is still not positive refuses the profile, with
  // the message of the check.
  check();
  return !refused;
}

std::string two(std::string_view a, std::string_view b) { return std::string(a) + "\r" + std::string(b); }

}  // namespace

// Works as a table of present space P against file variable S. Refusal is the starting state, so a
// branch that merely sets a message and returns refuses the profile. P is a copy, unaffected when
// Set_Axis_Labels rewrites the store.
void Add_Profile_Checked(DIFFRACTION_PATTERN_TYPE& p, PRF_INFO_ADD_TYPE& e, bool& refused, std::string& message) {
  refused = true;
  const std::string S(p.Scattering_Variable.trimmed());
  const std::string P(store().present_xspace.trimmed());
  const std::string unknown = "Unknown scattering variable: " + S;
  const bool gen = is_general(S);
  auto accept = [&]() {
    refused = false;
    message = "noerror";
  };

  // No space is chosen yet, so the first profile decides it. An unknown variable is refused before
  // Set_Axis_Labels runs, which keeps "----" in place for the next file.
  if (P == "----") {
    // A pattern in Q or s (one this program exported among them) sets
    // its space as a d pattern does.
    if (S == "2theta" || S == "TOF" || S == "mono" || S == "d-spacing" || S == "q-space" || S == "s-space") {
      Set_Axis_Labels(S);
      accept();
    } else if (gen) {
      // The file's y legend is used only together with an x legend; otherwise the default y label
      // of the table applies.
      const bool xb = !p.Legend_X.trimmed().empty(), yb = !p.Legend_Y.trimmed().empty();
      if (xb && yb)
        Set_Axis_Labels(S, std::nullopt, p.Legend_X.tstr(), p.Legend_Y.tstr());
      else if (xb)
        Set_Axis_Labels(S, std::nullopt, p.Legend_X.tstr());
      else
        Set_Axis_Labels(S);
      accept();
    } else {
      message = unknown;
    }
    return;
  }

  if (P == "2theta" || P == "TOF" || P == "mono") {
    const std::string merge_sv = "It is not possible to merge different scattering variables";
    const std::string no_conv = "conversion of xspace is not permitted";
    const std::string merge_x = "It is not possible to merge different x-spaces";
    // Equal variables can share the plot, except "mono", which falls through to its own refusal
    // because only one such profile is shown at a time.
    if (S == P && S != "mono") return accept();
    if (P == "2theta") {
      if (S == "TOF") message = two("Present space: 2theta, file in TOF,", merge_sv + " ");
      else if (S == "mono") message = two("Present Space: 2theta, file type Integrated Intensity,", no_conv);
      else if (gen) message = two("Present Space: 2theta, file type: General Abcisa,", merge_x);
      else message = unknown;
    } else if (P == "TOF") {
      if (S == "2theta") message = two("Present space: TOF, file in 2theta,", merge_sv);
      else if (S == "mono") message = two("Present space: TOF, file type Integrated Intensity,", no_conv);
      else if (gen) message = two("Present Space: TOF, file type: General Abcisa,", merge_x);
      else message = unknown;
    } else {
      if (S == "2theta") message = two("Present space: Integrated Intensity, file in 2theta,", no_conv);
      else if (S == "TOF") message = two("Present space: Integrated Intensity, file in TOF,", no_conv);
      else if (S == "mono")
        message = two("Present space: Integrated Intensity, file type Integrated Intensity,",
                      "only one profile of type Integrated Intensity can be plotted at same time");
      else if (gen) message = two("Present Space: Integrated Intensity, file type: General Abcisa,", merge_x);
      else message = unknown;
    }
    return;
  }

  const bool pd = P == "d-space" || P == "d-spacing";
  if (pd || P == "q-space" || P == "s-space") {
    const std::string merge_x = "It is not possible to merge different x-spaces";
    if (S == "2theta" || S == "TOF") {
      const bool tof = S == "TOF";
      // The constants are settled before any conversion; on failure the profile is left
      // unconverted, and refused is still true with the message already set.
      if (!constants_step(p, e, tof, message)) return;
      if (tof)
        Convert_TOF_To_D(p, e);
      else
        Convert_2theta_To_D(p, e);
      // The d conversion comes first because q and s are derived from d. A 2theta file in
      // "q-space" thus goes 2theta to d, then d to Q; with d shown, neither line applies.
      if (P == "q-space") Convert_D_To_Q(p, e);
      if (P == "s-space") Convert_D_To_S(p, e);
      refused = false;
      return;
    }
    if (S == "mono") {
      if (pd)
        message = two("Present space: d-spacing, file type Integrated Intensity,",
                      "only a single Integrated Intensity type is allowed at the same time");
      else if (P == "q-space")
        message = two("Present Space: q-space, file type Integrated Intensity ,",
                      "only one profile of type Integrated Intensity is allowed at same time");
      else
        message = two("Present Space: s-space, file type Integrated Intensity,",
                      "only one Integrated Intensity pattern is allowed at the same time");
      return;
    }
    if (gen) {
      const std::string name = pd ? "d-spacing" : P;
      message = two("Present Space: " + name + ", file type: General Abcisa,", merge_x);
      return;
    }
    if (pd && S == "d-spacing") {
      // Setting the labels again also makes the stored name "d-spacing" where it was "d-space".
      Set_Axis_Labels("d-spacing");
      return accept();
    }
    if (!pd && S == P) return accept();
    message = unknown;
    return;
  }

  // General spaces have no conversions, so only the same word is accepted: "Energy" joins
  // "Energy", while "Time" is refused. The equality test must stay ahead of the gen test, which
  // would also match.
  if (is_general(P)) {
    const std::string merge_x = "It is not possible to merge different x-spaces";
    if (S == "2theta") message = two("Present space: " + P + ", file in 2Theta,", merge_x);
    else if (S == "TOF") message = two("Present space: " + P + ", file in TOF,", merge_x);
    else if (S == "mono") message = two("Present Space: " + P + ", file type Integrated Intensity ", merge_x);
    else if (S == P) return accept();
    else if (gen) message = two("Present Space: " + P + ", file type General Abcisa ", merge_x);
    else message = unknown;
    return;
  }
  message = "Vireo in unknown X-space ";
}

// Expects profile n to be in the store already and counted as the last one, since a refusal drops
// it just by lowering num_profiles. Returns true when the profile stays.
bool Gate_Last_Profile(int n, std::string_view recent) {
  ProfileStore& s = store();
  bool refused = true;
  std::string message(200, ' ');
  Add_Profile_Checked(s.pattern(n), s.info(n), refused, message);
  if (refused) {
    BRTL_IO_Messages::Show_Error_Message(brtl::trim_right(message));
    --s.num_profiles;
    return false;
  }
  // Reached only after acceptance, so a refused file does not enter the recent list.
  Add_Recent_File(recent);
  Update_Recent_Files();
  return true;
}

}  // namespace vireo2006
