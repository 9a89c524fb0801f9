// Site-symmetry codes of the geometry tables and the legend of the symmetry
// transformations.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tessor {

// The codes of one report: code k (1-based) at index k-1, its number in
// `numbers` at the same index.
// Sets numbers[n-1] for the code just stored as codes[n-1]: the number of an
// equal earlier code, else one more than the largest number given.
void number_symm_code(int n, const std::vector<std::string>& codes, std::string_view code,
                      std::vector<int>& numbers);

// Operator number and lattice translation of a code ("n_klm", "." or "n").
// False, with operator 0, when the code cannot be read.
bool decode_symm_code(std::string_view code, int& op, std::array<int, 3>& translation);

// "_#" and the number.
std::string symm_code_suffix(int number);

// The legend lines to each report file requested: code number k uses the
// operator ops[k-1] of `report_symm_op` and the translation trans[k-1].
void write_symm_transformations(int count, const std::vector<int>& ops,
                                const std::vector<std::array<int, 3>>& trans);

}  // namespace tessor
