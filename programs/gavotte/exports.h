// Sizes, names and colours of the exports of the map window.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace gavotte {

// The window's W x H picture scaled to fit Wc x Hc with its proportions.
std::array<int, 2> Picture_Size(int W, int H, int Wc, int Hc);
// The printed picture: its longer side is the shorter side of the page.
std::array<int, 2> Print_Size(int W, int H, int page_w, int page_h);
// The base name (or "gavotte") with the extension.
std::string Proposed_Export_Name(std::string_view ext);
// Draw_Section recorded into the hard copy begun by the caller.
void Draw_Section_Into_Hardcopy();

}  // namespace gavotte
