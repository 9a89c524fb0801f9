// The preferences dialog 115: eight tab pages, one per group of the
// preference settings, run in a loop of its own until the user leaves it.
// Colours, line styles and pitches, the contour kind, granularity and
// custom colours are edited in working copies; texts, menus and spin fields
// are read from the pages; both reach the settings only on "Apply".  The
// two environment check boxes take effect at once.
#pragma once

#include <string>
#include <string_view>

#include "kit_core.h"
#include "preferences/preferences.h"

namespace vireo2006 {

inline constexpr int dialog_preferences = 115;
inline constexpr int page_environment = 118;
inline constexpr int page_graph2d = 111;
inline constexpr int page_graph3d = 112;
inline constexpr int page_surface = 114;
inline constexpr int page_profiles = 116;
inline constexpr int page_prf = 117;
inline constexpr int page_quickview = 113;
inline constexpr int page_contour = 125;
inline constexpr int preferences_tabs = 1075;

void register_preferences_dialog();

// Opens the dialog, runs its loop and unloads it.
void Preferences_Dialog();

// The working copies (the fields the dialog edits outside its pages) taken
// from the settings, and every page filled from them.
void Fill_Preference_Fields();
// On the loaded dialog: the page shown first and the pages greyed out, by
// the graph mode.
void Select_Preferences_Tab();
void Preference_Field_Changed(const kit::WIN_MESSAGE& msg);
void Preference_Button(int button);

// The colour swatches of each page, painted from the working copies.
void Paint_Swatches_2D();
void Paint_Swatch_3D();
void Paint_Swatches_Surface();
void Paint_Swatches_Profiles();
void Paint_Swatches_PRF();
void Paint_Swatches_QuickView();
void Paint_Swatches_Contour();

// The working copies while the dialog is open (a whole record; Apply takes
// the edited fields from it).
Preferences& preference_working_copies();

// The contour title with the saturation annotation " (Saturation:"
// value(f9.1) " )" behind its last non-blank character, or in place of an
// annotation it holds already; with `on` false an annotation is removed.
// The annotation is kept whole within the title's 180 characters: a title
// too long for it gives up its last characters.
std::string Saturation_Title(std::string_view title, bool on, float value);

}  // namespace vireo2006
