// Pellow: the console menu over the library's magnetic space-group data base.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pellow {

constexpr int group_count = 1651;

// Whole number of the first item of a text (items separated by blanks or a
// comma); none when that item is not a whole number.
std::optional<int> first_integer(std::string_view text);

// Lookups over the group tables; 0 when no group matches.
int find_by_litvin(int n);                  // n within 1..1651
int find_by_og_symbol(std::string_view s);  // trailing blanks ignored
int find_by_bns_symbol(std::string_view s);
int find_by_og_label(std::string_view s);   // such as 55.4.444
int find_by_bns_label(std::string_view s);  // such as 45.237

// The first and last position searched for Litvin number n.
int litvin_window_first(int n);
int litvin_window_last(int n);

// The OG-BNS transformation symbol of group g, cut to `width` characters.
std::string og_bns_symbol(int g, std::size_t width);

// One line of the family listing (121 characters) for member `count` at
// position g.
std::string family_line(int count, int g);
// One line of the OG-BNS transformation listing.
std::string transformation_line(int g);

// The program: data base, results file pellow_results.txt, menu loop.
int pellow_main(int argc, char** argv);

}  // namespace pellow
