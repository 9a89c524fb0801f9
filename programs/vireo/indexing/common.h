// What the indexing inputs share: the current pattern, its name and
// wavelength, the observed positions of the picked lists, the dialog items,
// number reading, the date stamp and the writing of a file with its report.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "realwin_window.h"

namespace vireo::indexing::common {

using Items = std::vector<realwin::DialogItem>;

// Items of the kit (labels in UTF-8, as the screen shows them): static
// text, edit box (its preset), radio button, check box, group box, OK and
// Cancel.
void add_static(Items& items, std::string_view text);
void add_edit(Items& items, std::string_view preset);
void add_radio(Items& items, std::string_view text, bool checked);
void add_check(Items& items, std::string_view text, bool checked);
void add_group(Items& items, std::string_view text);
void add_ok_cancel(Items& items);
// The text of item n (1-based) without trailing blanks; whether it is on.
std::string text_of(const Items& items, int n);
bool is_on(const Items& items, int n);
// Runs the dialog; true when OK ended it.
bool confirmed(std::string_view title, Items& items);

// The first value of a text read in free form: false when the text is
// blank or that value is no number (an integer field takes integers only).
bool read_real(std::string_view text, float& value);
bool read_int(std::string_view text, int& value);
// A number as an edit box shows it.
std::string as_text(float value);
// A text cut to a field of n characters, trailing blanks removed.
std::string cut(std::string_view text, std::size_t n);

// The current pattern (1 when none is chosen); its wavelength; its file
// name without folder; that name up to its first "." (the whole name when
// it has none).
int current();
float& current_wavelength();
std::string data_file_name();
std::string name_base();
// The first 64 characters of the plot's main title, trailing blanks removed.
std::string main_title_64();
// The wavelength a dialog proposes (one file on screen: the current
// pattern's; else the first drawn pattern's; else `stored`), 1.0 below 0.001.
float wavelength_preset(float stored);

// Number of points of slot p (0 outside the store).
int points_of(int slot);
float x_of(int point, int slot);

// Whether a picked list is on (it holds the last slot): any list, and the
// automatic peak search's.
bool list_on();
bool automatic_list_on();
// The observed positions: the automatic peak list (position, intensity,
// background; isup 2) or the points picked with the mouse (position,
// intensity; isup 1), both counted by the slot of the list, or, with no
// list on, the x values of the slot after the loaded patterns (isup 0).
struct Observed {
  int isup = 0;
  std::vector<std::vector<float>> rows;
};
Observed observed_positions();
// The automatic peak list alone (position, intensity, background).
std::vector<std::vector<float>> peak_search_list();

// The line "! WAVE: " of the dichotomy and trial-and-error files: the
// wavelength `single` twice for single peaks, else the doublet of the
// anode chosen for the peak search; empty for any other choice.
std::string wave_line(float single);
// The observed lines of those files: each value as 2 blanks and 15
// characters with 5 decimals.
std::vector<std::string> position_lines(const Observed& o);

// "DD-MM-YYYY  at HH:MM:SS" of the local clock.
std::string date_stamp();

// The box "<name> file has been created" (cut to 128 characters).
void file_created(std::string_view name);
// A plain box titled "Vireo message:" with the warning icon.
void warning(std::string_view text);
// The Yes/No question of an empty title: true on Yes.
bool yes(std::string_view question);
// The absolute form of a name of the current folder.
std::string in_current_folder(std::string_view name);

}  // namespace vireo::indexing::common
