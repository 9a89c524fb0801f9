// Spectral-line markers of the mouse read-out (the K-alpha1, K-alpha2,
// K-beta and tungsten L-alpha1 lines of an X-ray tube shown at the pointer
// while the left button is held), their menu commands, and dialog 191 that
// sets the three tube wavelengths of profile 1 from an anode table or as
// typed.
#pragma once

#include <array>

namespace vireo2006 {

inline constexpr int dialog_spectral_lines = 191;
inline constexpr float w_l_alpha1 = 1.4763f;

struct Anode {
  const char* name;
  float k_alpha1, k_alpha2, k_beta;
};
inline constexpr std::array<Anode, 7> anode_table{{{"Cr", 2.28988f, 2.29428f, 2.08480f},
                                                   {"Fe", 1.93631f, 1.94043f, 1.75650f},
                                                   {"Cu", 1.54059f, 1.54431f, 1.39220f},
                                                   {"Mo", 0.70932f, 0.71360f, 0.63225f},
                                                   {"Ag", 0.55942f, 0.56380f, 0.49708f},
                                                   {"Co", 1.78919f, 1.79321f, 1.62083f},
                                                   {"Ni", 1.65805f, 1.66199f, 1.50017f}}};

// The display switch (40220 on, 40221 off) and the four line switches
// (40216..40219), 1 shown.
struct SpectralLines {
  bool display = false;
  std::array<int, 4> shown{};
};
SpectralLines& spectral_lines();

void register_spectral_dialogs();

// 2 asind(sind(position / 2) lambda / lambda1): where a line of wavelength
// lambda lies when the K-alpha1 line lies at `position` (2theta).
float Spectral_Line_Position(float position, float lambda1, float lambda);

// The markers of the shown lines for the pointer at graphics x `gx`, drawn
// in the current drawing mode (exclusive-or while the button is held).
void Draw_Spectral_Markers(float gx);

// Commands 40220, 40221, 40216..40219 and 40222; false for another id.
bool Spectral_Lines_Command(int id);
void Spectral_Lines_Settings();

}  // namespace vireo2006
