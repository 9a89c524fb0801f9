/*
 * Marks where the other lines of an X-ray tube would fall while the pointer stands on the K-alpha1
 * line, and lets the user set the wavelengths this needs. Menu commands change the switches in one
 * shared SpectralLines record; the drawing code reads those switches together with the wavelengths
 * of profile 1 in the store. The settings dialog works on its own grid cells and writes to the
 * store only after OK and after its checks pass.
 */
#include "dialogs/spectral_lines.h"

#include <cmath>
#include <string>

#include "BRTL_Math_General_core.h"
#include "data_io/profile_store.h"
#include "graphics/plot_state.h"
#include "kit_core.h"
#include "kit_dialog.h"
#include "kit_draw.h"
#include "kit_menu.h"
#include "mouse/mouse_general.h"
#include "shell/menu_states.h"
#include "shell/resources.h"

namespace vireo2006 {

SpectralLines& spectral_lines() {
  static SpectralLines s;
  return s;
}

namespace {

using K = kit::FieldKind;
constexpr int line_commands[4] = {40216, 40217, 40218, 40219};
constexpr const char* line_colours[4] = {"Yellow", "Magenta", "Green", "cyan"};
constexpr float smallest_normal = 1.1754944e-38f;

// The three tube wavelengths of profile 1: K-alpha1, K-alpha2, K-beta.
float& wavelength(int k) {
  // Entry 2 of Wavelengths is passed over: K-beta (k = 2) lives at index 3. The result is a
  // reference, so assigning to it changes profile 1 itself.
  static constexpr int slot[3] = {0, 1, 3};
  return store().pattern(1).Wavelengths[static_cast<std::size_t>(slot[k])];
}

void show_anode(int option) {
  // option 1 "User define": an empty grid; k + 1 the anode of row k.
  for (int r = 1; r <= 3; ++r) {
    if (option <= 1) {
      kit::WGridPutCellString(1713, 1, r, "");
    } else {
      // Menu options count from 1 and the first is no anode, hence the 2: option 4 reads
      // anode_table[2], Cu.
      const Anode& a = anode_table[static_cast<std::size_t>(option - 2)];
      const float v[3] = {a.k_alpha1, a.k_alpha2, a.k_beta};
      kit::WGridPutCellReal(1713, 1, r, v[r - 1], "(f8.5)");
    }
  }
  kit::WGridPutCellReal(1713, 1, 4, w_l_alpha1, "(f8.5)");
  // The tungsten line is a constant of the program, so its row is shown but cannot be typed over.
  kit::WGridStateCell(1713, 1, 4, kit::FieldReadOnly);
}

}  // namespace

void register_spectral_dialogs() {
  kit::DialogResource d{dialog_spectral_lines, "Wavelengths for Spectral Lines", 0, 0, {}};
  kit::Field g = field(1713, K::Grid);
  g.columns = {kit::GridColumn{K::String, "Wavelength", 90}};
  g.rows = 4;
  g.min_width = 220;
  g.min_height = 130;
  d.fields = {field(1712, K::Menu, "Wavelength:"), g, field(1, K::PushButton, "OK"),
              field(2, K::PushButton, "Cancel")};
  kit::WDialogRegister(d);
}

float Spectral_Line_Position(float position, float lambda1, float lambda) {
  using namespace BRTL_Math_General;
  // Bragg's law at a fixed spacing: sin(theta) grows with the wavelength. With K-alpha1 of Cu
  // (1.54059) at 40 degrees, K-beta (1.39220) gives sin 20 * 0.90368 = 0.30908, so it lies near
  // 36.01.
  return 2.0f * asind_sp(sind_sp(position / 2.0f) * lambda / lambda1);
}

void Draw_Spectral_Markers(float gx) {
  // The display switch is not tested here: command 40221 clears `shown`, and that alone stops the
  // markers.
  const SpectralLines& s = spectral_lines();
  float x = 0.0f, y = 0.0f, gy = 0.0f, gy0 = 0.0f, gy1 = 0.0f, unused = 0.0f;
  graphics_to_plot(gx, 0.0f, x, y);
  const PlotState& p = plot();
  plot_to_graphics(x, p.Ydrawn_Min, unused, gy0);
  plot_to_graphics(x, p.Ydrawn_Max, unused, gy1);
  const float lambda1 = wavelength(0);
  const float lambdas[4] = {lambda1, wavelength(1), wavelength(2), w_l_alpha1};
  for (int k = 0; k < 4; ++k) {
    if (s.shown[static_cast<std::size_t>(k)] != 1) continue;
    // The K-alpha1 marker stands at the pointer itself, so it needs no division and is drawn even
    // when lambda1 is not set.
    const float at = k == 0 ? x : Spectral_Line_Position(x, lambda1, lambdas[k]);
    if (!std::isfinite(at)) continue;  // beyond 180 degrees for this line
    float lx = 0.0f;
    plot_to_graphics(at, p.Ydrawn_Min, lx, gy);
    kit::IGrColour(line_colours[k]);
    kit::IGrJoin(lx, gy0, lx, gy1);
  }
}

void Spectral_Lines_Settings() {
  kit::WDialogLoad(dialog_spectral_lines);
  std::vector<std::string> options{"User define"};
  for (const Anode& a : anode_table) options.emplace_back(a.name);
  int option = 1;
  // A stored wavelength of 0.05 or less counts as not set and leaves "User define". Otherwise the
  // first anode within 0.01 is preselected: 1.5406 finds Cu at k = 2, option 4.
  if (wavelength(0) > 0.05f)
    for (std::size_t k = 0; k < anode_table.size(); ++k)
      if (std::abs(anode_table[k].k_alpha1 - wavelength(0)) <= 0.01f) {
        option = static_cast<int>(k) + 2;
        break;
      }
  kit::WDialogPutMenu(1712, options, option);
  kit::WGridRows(1713, 4);
  static const char* const rows[4] = {"K-alpha1", "K-alpha2", "K-beta", "L-alpha1 (W)"};
  for (int r = 1; r <= 4; ++r) kit::WGridLabelRow(1713, r, rows[r - 1]);
  show_anode(option);
  // On before the dialog shows: the first change may come at once.
  kit::WMessageEnable(kit::FieldChanged, true);
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  for (;;) {
    int itype = kit::NoMessage;
    kit::WIN_MESSAGE m;
    kit::WDialogWaitMessage(dialog_spectral_lines, itype, m);
    if (m.win != dialog_spectral_lines) continue;
    kit::WDialogSelect(dialog_spectral_lines);
    if (itype == kit::FieldChanged && m.value1 == 1712) {
      kit::WDialogGetMenu(1712, option);
      // Choosing an anode overwrites whatever was typed in the first three rows.
      show_anode(option);
      continue;
    }
    if (itype == kit::CloseRequest) break;
    if (itype != kit::PushButton) continue;
    if (m.value1 == 2) break;
    if (m.value1 != 1) continue;
    // The cells typed are the working copy; profile 1 takes them only when
    // every one is a number above 0 (an empty cell keeps its wavelength).
    kit::WInfoError();
    // Starting from the stored values lets a blank cell pass through unchanged, but it still meets
    // the test against zero below.
    float v[3] = {wavelength(0), wavelength(1), wavelength(2)};
    bool bad = false;
    for (int r = 1; r <= 3; ++r) {
      std::string text;
      kit::WGridGetCellString(1713, 1, r, text);
      if (text.find_first_not_of(' ') == std::string::npos) continue;
      kit::WGridGetCellReal(1713, 1, r, v[r - 1]);
      bad |= kit::WInfoError() != kit::ErrorNone;
    }
    int f = 0, c = 0, r = 0;
    kit::WInfoGridBadCell(f, c, r);
    if (bad) {
      kit::WMessageBox(kit::OKOnly, kit::ExclamationIcon, 1, "Some values were undefined", "Warning");
      continue;
    }
    // Written as negated comparisons so that a NaN is refused along with zero and negative values.
    if (!(v[0] > smallest_normal) || !(v[1] > smallest_normal) || !(v[2] > smallest_normal)) {
      kit::WMessageBox(kit::OKOnly, kit::ExclamationIcon, 1, "One or more values were zeros!", "Warning");
      continue;
    }
    for (int k = 0; k < 3; ++k) wavelength(k) = v[k];
    break;
  }
  // Every way out of the loop is a break, so the message switched on above is switched off again
  // here.
  kit::WMessageEnable(kit::FieldChanged, false);
  kit::WDialogUnload(dialog_spectral_lines);
}

bool Spectral_Lines_Command(int id) {
  SpectralLines& s = spectral_lines();
  switch (id) {
    case 40220:
      s.display = true;
      menu::set_enabled(40221, true);
      menu::set_enabled(40220, false);
      for (int c : line_commands) menu::set_enabled(c, true);
      menu::set_checked(40215, true);
      // The markers are already on at this point; cancelling the dialog does not turn them off
      // again.
      if (wavelength(0) < 0.1f || wavelength(1) < 0.1f || wavelength(2) < 0.1f) Spectral_Lines_Settings();
      return true;
    case 40221:
      s.display = false;
      menu::set_enabled(40220, true);
      menu::set_enabled(40221, false);
      for (int c : line_commands) {
        menu::set_checked(c, false);
        menu::set_enabled(c, false);
      }
      menu::set_checked(40215, false);
      // The ticks and `shown` must change together, since the next toggle is worked out from the
      // tick.
      s.shown = {};
      return true;
    case 40216: case 40217: case 40218: case 40219: {
      const int k = id - 40216;
      const int v = menu::checked(id) ? 0 : 1;
      menu::set_checked(id, v == 1);
      s.shown[static_cast<std::size_t>(k)] = v;
      return true;
    }
    case 40222:
      Spectral_Lines_Settings();
      return true;
    default:
      return false;
  }
}

}  // namespace vireo2006
