// Text and format utilities of the plotting program.  Texts are
// std::strings whose size is their declared length where a routine works
// over that length; trailing blanks do not count elsewhere.
#pragma once

#include <istream>
#include <string>
#include <string_view>

namespace vireo::macros {

void lower_case(std::string& text);
void upper_case(std::string& text);
std::string l_case(std::string_view text);
std::string u_case(std::string_view text);

void remove_character_left(char c, std::string& text);
void without_car(std::string& text, char c);
std::string remove_car(std::string_view text, std::string_view pattern);
void replace_car(std::string& text, std::string_view old_text, std::string_view new_text);

// Reads `in` from its position to the first line holding the keyword
// (lower-cased in place); `line` gets that line left-adjusted and
// lower-cased.  Found only when that line does not begin with "!" or "#".
void recherche(std::istream& in, std::string& keyword, bool& found, std::string& line);
// Splits a path at its last "\" or "/": folder with that separator, name.
void get_name_directory(std::string_view path, std::string& name, std::string& folder);
void test_extension(std::string& file, std::string_view extension);
bool test_alpha_character(char c);
// The next line whose first non-blank character is not "!", left-adjusted.
// At the end of the file: an empty line and the global I/O status -1.
void get_texte(std::istream& in, std::string& line);

// Fields of a line (blank-separated, counted after its last double
// quote); sets the global success flag (false for a blank line or a
// field "-NaN", which is reported in a box).
void nombre_de_colonnes(std::string_view line, int& count);
void get_value_esd(std::string& text, float& value, float& sigma);
int determ_format(float value, int most = 8);
std::string format_ecriture(float value, int decimals);
std::string transf_variable_text_formate(float value);
char verif_logical_item(bool flag);

bool decode_rgb_color(std::string_view text, int& colour);
std::string get_rgb_color(int colour);

// Brings a plot window into the data ranges (data ranges given).
void test_min_max(float& xmin, float& xmax, float& ymin, float& ymax, float data_xmin, float data_xmax,
                  float data_ymin, float data_ymax);
// Index (1-based) of the first abscissa above x; unchanged when none.
void determine_indice(const float* x_values, int count, float x, int& index);
void wait(float seconds);
// Reports a failed read of a file when the global I/O status is positive.
void gestion_des_erreurs(std::string_view file, const std::string* message = nullptr);

// ": REASON" for the box of a file that could not be made or written, the
// reason in the system's words ("Read-only file system"): `known` where the
// writer gave one, else the one the run keeps of that file; empty when
// none is known.
std::string write_reason(std::string_view file, std::string_view known = {});

}  // namespace vireo::macros
