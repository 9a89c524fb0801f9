// The PDF module's own text and number-text routines.  A text is a
// std::string whose size() is its fixed length; routines that change a text
// in place keep that length (blank-padded on the right).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace BRTL_PDF_Calc {

void Compact_Text(std::string& text);
void Remove_Blanks(std::string& text);
void Keep_Letters(std::string& text);
void Remove_Escapes(std::string& text);
void Shift_Text(std::string& text, int n);
void Insert_Text(std::string& text, std::string_view inserted, int position);
void Delete_First_Occurrence(std::string& text, std::string_view word);
// A blank or empty word cuts nothing and returns at once.
void Delete_All_Occurrences(std::string& text, std::string_view word);
std::string Upper_Case_Unquoted(std::string_view text);
std::string Lower_Case_Unquoted(std::string_view text);
bool Is_Letter(char c);
bool Is_Digit(char c);
// The next line of the unit that is neither blank nor a comment, at the
// length of `line`, left-justified and without its "!" comment.
void Read_Data_Line(int unit, std::string& line, int& status);
void Find_Matching_Delimiter(std::string_view text, int position, int& matching);
void Split_At_Delimiter(std::string& text, std::string_view delimiters, std::string& word,
                        std::string* separator = nullptr);

void Text_To_Number_R8(std::string_view text, double& number, int& status);
void Text_To_Number_R4(std::string_view text, float& number, int& status);
void Text_To_Number_I8(std::string_view text, std::int64_t& number, int& status);
void Text_To_Number_I4(std::string_view text, std::int32_t& number, int& status);
// The number written with the edit descriptor (checked by the formatter
// first: a malformed descriptor gives a text of asterisks), left-justified.
void Number_To_Text_R8(double number, std::string& text, std::string_view descriptor);
void Number_To_Text_R4(float number, std::string& text, std::string_view descriptor);
void Number_To_Text_I8(std::int64_t number, std::string& text, std::string_view descriptor);
void Number_To_Text_I4(std::int32_t number, std::string& text, std::string_view descriptor);
void Write_Name_Value_R8(int unit, std::string_view name, double value, std::string_view descriptor);
void Write_Name_Value_R4(int unit, std::string_view name, float value, std::string_view descriptor);
void Write_Name_Value_I8(int unit, std::string_view name, std::int64_t value, std::string_view descriptor);
void Write_Name_Value_I4(int unit, std::string_view name, std::int32_t value, std::string_view descriptor);
void Trim_Trailing_Zeros(std::string& text);

}  // namespace BRTL_PDF_Calc
