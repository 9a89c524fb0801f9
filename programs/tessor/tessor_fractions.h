// The fraction words ("1/2", "-2/3" ...) a user may type where a number is
// expected, with their single-precision values.
#pragma once

#include <array>
#include <string>

namespace tessor {

inline std::array<std::string, 35> FRACTION_text{};           // 12 characters each
inline std::array<std::string, 35> FRACTION_text_negative{};  // 12 characters each
inline std::array<float, 35> FRACTION_value{};
inline std::array<float, 35> FRACTION_value_negative{};

// (Re)fills the four tables.
void DEF_FRACTIONS();

}  // namespace tessor
