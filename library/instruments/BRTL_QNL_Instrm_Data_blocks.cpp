#include "BRTL_QNL_Instrm_Data_blocks.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "brtl_bounds.h"
#include "BRTL_String_Utilities_keys.h"
#include "brtl_format.h"

namespace BRTL_QNL_Instrm_Data {

namespace {

constexpr std::array<char, 7> kind_letter = {'R', 'A', 'S', 'F', 'I', 'J', 'V'};

bool is_sep(const std::string& line, int kind) {
  if (line.size() < 10) return false;
  for (int i = 0; i < 10; ++i)
    if (line[static_cast<std::size_t>(i)] != kind_letter[static_cast<std::size_t>(kind - 1)]) return false;
  return true;
}

int sep_kind(const std::string& line) {
  for (int k = 1; k <= 7; ++k)
    if (is_sep(line, k)) return k;
  return 0;
}

const std::string& line_at(Lines lines, int i) { return lines[static_cast<std::size_t>(i - 1)]; }

bool in_array(Lines lines, int i) { return i >= 1 && static_cast<std::size_t>(i) <= lines.size(); }

std::string bad_block(int kind) {
  return std::string(" A bad Block ") + kind_letter[static_cast<std::size_t>(kind - 1)] + "-Type has been found";
}

// The block's separator line checked (it must lie within the array).
bool check_sep(Lines lines, int first, int kind) {
  if (!in_array(lines, first) || !is_sep(line_at(lines, first), kind)) {
    set_instrm_error(bad_block(kind));
    return false;
  }
  return true;
}

// The count line after the separator: ten integer fields of 8 characters.
bool read_counts(Lines lines, int first, int last, int kind, std::array<int, 10>& c) {
  c.fill(0);
  int i = first + 1;
  if (i > last || !in_array(lines, i)) {
    set_instrm_error(" The count line of a Block " + std::string(1, kind_letter[static_cast<std::size_t>(kind - 1)]) +
                     "-Type is missing");
    // The file ends at the block's separator (cut there).
    if (in_array(lines, first) && static_cast<std::size_t>(first) == lines.size()) {
      Block_Cut_Line = first;
      Block_Cut_Values_Read = 0;
      Block_Cut_Values_Declared = -1;
    }
    return false;
  }
  // A tab among the ten fields moves the fields after it.
  const std::string_view tab = brtl::bounds::column_tab(line_at(lines, i), 80);
  int st = tab.empty() ? brtl::fmt::read(line_at(lines, i), "(10i8)", {std::span<int>(c)}) : brtl::fmt::read_bad_value;
  if (st != brtl::fmt::read_ok) {
    c.fill(0);
    if (Block_Count_Error_Line == 0) {
      Block_Count_Error_Line = i;
      Block_Count_Error_Tab = tab;
    }
    set_instrm_error(" The count line of a Block " + std::string(1, kind_letter[static_cast<std::size_t>(kind - 1)]) +
                     "-Type cannot be read: " + std::string(brtl::trim_right(line_at(lines, i))));
    return false;
  }
  // The file's last line, short of the ten fields: the file ends inside
  // the count line (a cut "      87" read as 8 or, cut before its digits,
  // as no values at all).  (Both cuts are told as ending before the
  // block's count.)
  if (static_cast<std::size_t>(i) == lines.size() && line_at(lines, i).size() < 80) {
    Block_Cut_Line = i;
    Block_Cut_Values_Read = 0;
    Block_Cut_Values_Declared = -1;
  }
  return true;
}

// Text lines first+2 .. first+1+t, checked against the block's last line and
// the end of the array; `mess` is the refusal's message.
// A count beyond the whole lines array is refused before any storage.
bool read_text(Lines lines, int first, int last, int t, std::string_view mess) {
  if (t > 0 && static_cast<std::size_t>(t) > lines.size()) {
    set_instrm_error(mess);
    return false;
  }
  if (t >= 1) Block_Text.assign(static_cast<std::size_t>(t), std::string(80, ' '));
  for (int j = 1; j <= t; ++j) {
    int i = first + 1 + j;
    if (i > last || !in_array(lines, i)) {
      set_instrm_error(mess);
      return false;
    }
    Block_Text[static_cast<std::size_t>(j - 1)] = brtl::pad(brtl::trim_right(line_at(lines, i)), 80);
  }
  return true;
}

constexpr std::string_view beyond_block = " Impossible to read a line for this block!";

// Integer fields of width w, blanks ignored (an all-blank field is 0).
// False for anything else, which the general formatted reader then handles.
bool fast_int_fields(const std::string& line, int w, int count, std::int32_t* out) {
  for (int f = 0; f < count; ++f) {
    long long v = 0;
    int sign = 1;
    bool digits = false, signed_ = false;
    for (int j = f * w; j < (f + 1) * w; ++j) {
      char ch = static_cast<std::size_t>(j) < line.size() ? line[static_cast<std::size_t>(j)] : ' ';
      if (ch == ' ') continue;
      if (ch >= '0' && ch <= '9') {
        digits = true;
        v = v * 10 + (ch - '0');
        if (v > 2147483648LL) return false;
      } else if ((ch == '-' || ch == '+') && !digits && !signed_) {
        signed_ = true;
        sign = ch == '-' ? -1 : 1;
      } else {
        return false;
      }
    }
    if (signed_ && !digits) return false;
    v *= sign;
    if (v > 2147483647LL || v < -2147483648LL) return false;
    out[f] = static_cast<std::int32_t>(v);
  }
  return true;
}

// Whether one of the first `n` fields of `width` columns of a line holds a
// sign, a point, or a sign and a point, and nothing else.
bool lone_mark_field(std::string_view line, std::size_t width, int n) {
  for (int j = 0; j < n; ++j) {
    const std::size_t at = static_cast<std::size_t>(j) * width;
    if (at >= line.size()) break;
    const std::string_view f = brtl::trim(line.substr(at, width));
    if (f == "+" || f == "-" || f == "." || f == "+." || f == "-.") return true;
  }
  return false;
}

// A block may hold fewer data lines than its count needs (the places no
// line reaches stay 0), but not more values than the whole lines array could
// hold: such a count is refused before the array is sized.
template <class T>
void read_values(Lines lines, int first, int last, int t, int n, int k, std::string_view fmt, std::vector<T>& vals) {
  if (n <= 0) return;
  // The fields' width: 16 columns for the reals of an F block, 8 for the
  // ten integers of an I block, 10 for the eight of a J block.
  const std::size_t width = std::is_floating_point_v<T> ? 16 : k == 10 ? 8 : 10;
  const long long need = (static_cast<long long>(n) + k - 1) / k;
  if (static_cast<unsigned long long>(need) > lines.size()) {
    set_instrm_error(beyond_block);
    return;
  }
  const int nlines = static_cast<int>(need);
  vals.assign(static_cast<std::size_t>(n), T{});
  int rem = n - k * (nlines - 1);
  int place = 0;
  int end = std::min<long long>(last, static_cast<long long>(lines.size()));
  // The values the block's lines hold: a field of blanks, or one the line
  // does not reach to its last column (a line cut short), holds none.
  long long present = 0;
  const auto count_present = [&](const std::string& line, int take) {
    for (int f = 0; f < take; ++f) {
      const std::size_t at = static_cast<std::size_t>(f) * width;
      if (at + width <= line.size() && !brtl::trim(std::string_view(line).substr(at, width)).empty()) ++present;
    }
  };
  // Cut by the end of the lines given: fewer values than declared in a
  // block that reaches the last line.
  const auto note_cut = [&] {
    if (present < n && end == static_cast<int>(lines.size()) && last >= end) {
      Block_Cut_Values_Read = static_cast<int>(present);
      Block_Cut_Values_Declared = n;
      Block_Cut_Line = end;
    }
  };
  for (int i = first + 2 + t; i <= end; ++i) {
    if (place >= n) break;  // lines beyond the declared count are not stored
    int take = (i == last) ? rem : k;
    take = std::min(take, n - place);
    count_present(line_at(lines, i), take);
    std::array<T, 10> buf{};
    // A tab among the fields read moves every field after it: the line
    // would read from other columns.
    if (const std::string_view tab = brtl::bounds::column_tab(line_at(lines, i), static_cast<std::size_t>(take) * width);
        !tab.empty()) {
      Block_Error_Line = i;
      Block_Error_Tab = tab;
      set_instrm_error(" A data line of a numor block cannot be read: " + std::string(brtl::trim_right(line_at(lines, i))));
      return;
    }
    if constexpr (std::is_same_v<T, std::int32_t>) {
      if (fast_int_fields(line_at(lines, i), k == 10 ? 8 : 10, take, buf.data())) {
        std::copy(buf.begin(), buf.begin() + take, vals.begin() + place);
        place += take;
        continue;
      }
    }
    int st = brtl::fmt::read(line_at(lines, i), fmt, {std::span<T>(buf.data(), static_cast<std::size_t>(take))});
    if (st != brtl::fmt::read_ok) {
      Block_Error_Line = i;
      set_instrm_error(" A data line of a numor block cannot be read: " + std::string(brtl::trim_right(line_at(lines, i))));
      return;
    }
    if constexpr (std::is_floating_point_v<T>) {
      // A field of a sign or a point alone reads as 0 by the format's rule,
      // but it holds no number: the line is refused as unreadable.
      if (lone_mark_field(line_at(lines, i), 16, take)) {
        Block_Error_Line = i;
        set_instrm_error(" A data line of a numor block cannot be read: " + std::string(brtl::trim_right(line_at(lines, i))));
        return;
      }
      if (!Block_Nonfinite_Line && !std::all_of(buf.begin(), buf.begin() + take, [](T x) { return std::isfinite(x); }))
        Block_Nonfinite_Line = i;
    }
    std::copy(buf.begin(), buf.begin() + take, vals.begin() + place);
    place += take;
  }
  note_cut();
}

void reset_text() {
  Block_Text.clear();
  Block_NText = 0;
}

}  // namespace

int first_frame_beyond(long long frames, long long per_frame, long long capacity) {
  if (frames <= 0 || per_frame <= 0) return 0;
  const long long fit = std::max(capacity, 0LL) / per_frame;
  if (frames <= fit) return 0;
  return static_cast<int>(std::min<long long>(fit + 1, frames));
}

bool Load_Numor_Lines(std::string_view filename, std::vector<std::string>& lines) {
  int n = 0;
  BRTL_String_Utilities::number_lines(filename, n);
  lines.clear();
  if (n < 1) return false;
  lines.assign(static_cast<std::size_t>(n), std::string());
  BRTL_String_Utilities::reading_lines(filename, n, lines);
  for (std::string& l : lines)
    if (l.size() > 80) l.resize(80);
  return true;
}

void Count_Numor_Blocks(Lines lines, int n) {
  Block_Counts.fill(0);
  int end = std::min<long long>(n, static_cast<long long>(lines.size()));
  for (int i = 1; i <= end; ++i) {
    int k = sep_kind(line_at(lines, i));
    if (k) ++Block_Counts[static_cast<std::size_t>(k - 1)];
  }
}

void Locate_Numor_Blocks(Lines lines, int n) {
  Block_Positions = BLOCK_POSITIONS_TABLE{};
  Block_Count_Error_Line = 0;
  Block_Count_Error_Tab.clear();
  int m = *std::max_element(Block_Counts.begin(), Block_Counts.end());
  if (m <= 0) return;
  Block_Positions.allocated = true;
  Block_Positions.m = m;
  Block_Positions.v.assign(static_cast<std::size_t>(7 * m * 2), 0);
  n = std::min<long long>(n, static_cast<long long>(lines.size()));
  for (int kind = 1; kind <= 7; ++kind) {
    int cnt = Block_Counts[static_cast<std::size_t>(kind - 1)];
    if (cnt <= 0 || n <= 0) continue;
    int k = 1;
    for (int i = 1; i <= n; ++i) {
      const std::string& l = line_at(lines, i);
      if (Block_Positions(kind, k, 1) == 0) {
        if (is_sep(l, kind)) Block_Positions(kind, k, 1) = i;
      } else if (sep_kind(l) != 0) {
        Block_Positions(kind, k, 2) = i - 1;
        if (k == cnt) break;
        ++k;
        if (is_sep(l, kind)) Block_Positions(kind, k, 1) = i;
      }
    }
    for (int b = 1; b <= cnt; ++b) {
      if (Block_Positions(kind, b, 1) != 0 && Block_Positions(kind, b, 2) == 0) {
        Block_Positions(kind, b, 2) = n;
        break;
      }
    }
  }
}

void Read_RType_Block(Lines lines, int first, int last, int& numor, int& third) {
  Init_Err_Instrm_Data();
  numor = third = 0;
  reset_text();
  if (!check_sep(lines, first, R_Block)) return;
  std::array<int, 10> c{};
  if (!read_counts(lines, first, last, R_Block, c)) return;
  numor = c[0];
  Block_NText = c[1];
  third = c[2];
  read_text(lines, first, last, Block_NText, "  Impossible to read a line for this block!");
}

void Read_AType_Block(Lines lines, int first, int last, int& nchars, std::string& text) {
  Init_Err_Instrm_Data();
  nchars = 0;
  std::fill(text.begin(), text.end(), ' ');
  reset_text();
  if (!check_sep(lines, first, A_Block)) return;
  std::array<int, 10> c{};
  if (!read_counts(lines, first, last, A_Block, c)) return;
  nchars = c[0];
  Block_NText = c[1];
  read_text(lines, first, last, Block_NText, beyond_block);
  if (nchars >= 1) {
    int t = std::max(Block_NText, 0);
    int nl = (nchars + 79) / 80;
    std::string acc;
    for (int j = 0; j < nl; ++j) {
      int i = first + 2 + t + j;
      if (!in_array(lines, i)) {
        set_instrm_error(beyond_block);
        break;
      }
      acc = std::string(brtl::trim_right(acc)) + line_at(lines, i) + '\n';
      if (acc.size() > text.size() + 1) break;  // nothing more can enter the text
    }
    brtl::assign(text, acc);
  }
}

void Read_SType_Block(Lines lines, int first, int last, int& v1, int& v2, int& v3, int& v4, int& v6) {
  Init_Err_Instrm_Data();
  v1 = v2 = v3 = v4 = v6 = 0;
  reset_text();
  if (!check_sep(lines, first, S_Block)) return;
  std::array<int, 10> c{};
  if (!read_counts(lines, first, last, S_Block, c)) return;
  v1 = c[0];
  v2 = c[1];
  v3 = c[2];
  v4 = c[3];
  v6 = c[5];
  Block_NText = c[4];
  read_text(lines, first, last, Block_NText, beyond_block);
}

namespace {

template <class T>
void read_value_block(Lines lines, int first, int last, int kind, int k, std::string_view fmt, std::vector<T>& vals,
                      int& nvals) {
  Init_Err_Instrm_Data();
  reset_text();
  vals.clear();
  nvals = 0;
  Block_Error_Line = 0;
  Block_Error_Tab.clear();
  Block_Nonfinite_Line = 0;
  Block_Cut_Values_Read = Block_Cut_Values_Declared = 0;
  if (!check_sep(lines, first, kind)) return;
  std::array<int, 10> c{};
  if (!read_counts(lines, first, last, kind, c)) return;
  nvals = c[0];
  Block_NText = c[1];
  if (!read_text(lines, first, last, Block_NText, beyond_block)) return;
  read_values(lines, first, last, std::max(Block_NText, 0), nvals, k, fmt, vals);
}

}  // namespace

void Read_FType_Block(Lines lines, int first, int last) {
  read_value_block(lines, first, last, F_Block, 5, "(5f16.8)", Block_RValues, Block_NRValues);
}

void Read_IType_Block(Lines lines, int first, int last) {
  read_value_block(lines, first, last, I_Block, 10, "(10i8)", Block_IValues, Block_NIValues);
}

void Read_JType_Block(Lines lines, int first, int last) {
  read_value_block(lines, first, last, J_Block, 8, "(8i10)", Block_IValues, Block_NIValues);
}

bool Refuse_Unreadable_Block_Line(std::string_view file, long long offset) {
  const int line = Block_Count_Error_Line > 0 ? Block_Count_Error_Line
                   : Block_Error_Line > 0     ? Block_Error_Line
                                              : Block_Nonfinite_Line;
  if (line <= 0 && Block_Cut_Values_Declared != 0) {
    set_instrm_error("Error in file: " + std::string(brtl::trim_right(file)) + ", line " +
                     std::to_string(offset + Block_Cut_Line) +
                     (Block_Cut_Values_Declared < 0 ? std::string(": the numor ends before the count line of a block is whole")
                                                    : ": the numor ends inside a block: " +
                                                          std::to_string(Block_Cut_Values_Read) + " of its " +
                                                          std::to_string(Block_Cut_Values_Declared) + " values read"));
    return true;
  }
  if (line <= 0) return false;
  const std::string name(brtl::trim_right(file));
  const std::string at = ", line " + std::to_string(offset + line);
  const std::string& tab = Block_Count_Error_Line > 0 ? Block_Count_Error_Tab : Block_Error_Tab;
  const std::string fault =
      Block_Count_Error_Line <= 0 && Block_Error_Line <= 0 ? ": a value of the numor is not a finite number"
      : !tab.empty() ? ": " + brtl::bounds::tab_in_word(tab) + ", the fields are read by column"
      : Block_Count_Error_Line > 0 ? ": the count line of a block of the numor cannot be read"
                                   : ": a line of numbers of the numor cannot be read";
  set_instrm_error("Error in file: " + name + at + fault);
  return true;
}

void Read_VType_Block(Lines lines, int first, int last) {
  Init_Err_Instrm_Data();
  reset_text();
  if (!check_sep(lines, first, V_Block)) return;
  int end = std::min<long long>(last, static_cast<long long>(lines.size()));
  if (last > end) set_instrm_error(beyond_block);
  for (int i = first + 1; i <= end; ++i) Block_Text.push_back(brtl::pad(brtl::trim_right(line_at(lines, i)), 80));
  Block_NText = static_cast<int>(Block_Text.size());
}

}  // namespace BRTL_QNL_Instrm_Data
