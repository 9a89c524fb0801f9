// Writing a small text file of the program safely: the lines go to a new
// file beside the target, which is then renamed over it, so that a failed
// write never leaves a truncated file behind.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <span>
#include <vector>

#include "brtl_units.h"

namespace vireo2006 {

// How the lines reach the file: the program's UTF-8 texts as bytes of the
// Windows-1252 page (the text files the suite shares), or as they are (lists
// of file names, whose bytes are the file system's own).
enum class LineBytes { Windows1252, AsGiven };

// Each line is written followed by a line feed.  False when the file could
// not be written or renamed (the old file is then untouched).
// The parts in `free` (lines counted from 1, columns of the line as given)
// are free text, a title or a name, not judged as numbers.
// `why`, when given, receives the reason of a failure (the system's, or
// the refusal of an output that would replace an input of the run).
// `names` (lines counted from 1) are lines that end in a file's name
// ("! File name: /data/Müller.xys"): written as given in a Windows-1252
// file too, so that the name keeps the bytes of the locale's encoding, the
// file system's own (its UTF-8 "ü" was written as the Latin-1 byte \xfc).
bool replace_text_file(const std::filesystem::path& target, const std::vector<std::string>& lines,
                       LineBytes bytes = LineBytes::Windows1252, std::span<const brtl::units::TextPart> free = {},
                       std::string* why = nullptr, std::span<const int> names = {});

// The text replace_text_file writes for `lines` (each followed by a line
// feed, in the bytes `bytes` gives), and in `parts` the columns of its free
// text in those bytes: for a writer that goes on with more lines after it.
std::string text_of_lines(const std::vector<std::string>& lines, LineBytes bytes, std::span<const brtl::units::TextPart> free,
                          std::span<const int> names, std::vector<brtl::units::TextPart>& parts);

// A UTF-8 text padded with blanks to a field of `width` bytes of the
// Windows-1252 page (cut to it, whole characters, when longer).
std::string windows_field(std::string_view text, std::size_t width);

}  // namespace vireo2006
