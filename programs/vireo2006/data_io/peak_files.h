// The peak list written for other programs: a free-format peak file, the
// input of the propagation-vector search (Ostrum, ".sat") and of the three
// indexing programs (Pelkin ".pelkin", Garganey ".garganey", Marlow ".inp").
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace vireo2006 {

inline constexpr int dialog_pelkin = 150;
inline constexpr int dialog_ostrum = 164;
inline constexpr int dialog_garganey = 167;
inline constexpr int dialog_marlow = 168;

// format_name: "FreeFormat", "ostrumFormat", "PelkinFormat",
// "GarganeyFormat" or "MarlowFormat".  error false when a file was written;
// message the reason ("Cancelled" when the user cancelled) or the file
// name; out_name (optional) the file of the Ostrum, Pelkin, Garganey and
// Marlow writers.
void Save_Peaks_File(std::string_view format_name, bool& error, std::string& message, std::string* out_name = nullptr);

// The clock of the "created by" lines (tests fix it), and its 30-character
// text "dd/mm/yyyy at hh:mm:ss " with blanks instead of leading zeros.
std::function<std::tm()>& peak_file_clock();
std::string peak_file_date();

// Registers dialogs 150, 164, 167 and 168 with the kit.
void register_peak_dialogs();

}  // namespace vireo2006
