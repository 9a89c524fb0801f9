// Numor file blocks: a numor held as an array of text lines, the count and
// positions of its blocks, and one reader per block kind.  The readers leave
// the block's text and values in the module variables below.
//
// Lines are numbered from 1: line i is lines[i - 1].  Kinds are numbered in
// the order R, A, S, F, I, J, V (1 to 7).  Every read stays within the block
// (first..last) and within the lines array: a block whose counts reach past
// either is refused with the module's message and nothing beyond is read.
// Storage is sized from a count in the file only when the lines array could
// hold that many lines or values (ten to a line at most), so a hostile count
// is refused before anything is allocated.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "BRTL_QNL_Instrm_Data_records.h"

namespace BRTL_QNL_Instrm_Data {

// First and last lines of every block: entry (kind, k, 1) the separator of
// the k-th block of that kind, (kind, k, 2) its last line; 0 where none.
struct BLOCK_POSITIONS_TABLE {
  bool allocated = false;
  int m = 0;
  std::vector<int> v;
  int& operator()(int kind, int k, int w) {
    return v[static_cast<std::size_t>((kind - 1) + 7 * ((k - 1) + m * (w - 1)))];
  }
  int operator()(int kind, int k, int w) const {
    return v[static_cast<std::size_t>((kind - 1) + 7 * ((k - 1) + m * (w - 1)))];
  }
  // First (w = 1) or last (w = 2) line of the k-th block of a kind; 0 when none.
  int at(int kind, int k, int w) const { return allocated && k >= 1 && k <= m ? (*this)(kind, k, w) : 0; }
};

inline std::array<int, 7> Block_Counts{};
inline BLOCK_POSITIONS_TABLE Block_Positions;
inline std::vector<std::string> Block_Text;  // 80-character lines; empty: not allocated
inline int Block_NText = 0;
inline std::vector<std::int32_t> Block_IValues;  // empty: not allocated
inline int Block_NIValues = 0;
inline std::vector<float> Block_RValues;  // empty: not allocated
inline int Block_NRValues = 0;
// The line (1-based, of the lines given) of the last F, I or J block read
// whose values could not be read; 0 when they all read.
inline int Block_Error_Line = 0;
// The first line of the last F block read holding a value that is not a
// finite number (nan, inf); 0 when none does.
inline int Block_Nonfinite_Line = 0;
// The first count line (the line after a block's separator) of the numor
// whose blocks were last located that could not be read ("     123abc",
// a field shifted by a word glued to a number); 0 when all read.  Unlike
// the error state, which each block read clears, it stays until the next
// Locate_Numor_Blocks, so that Refuse_Unreadable_Block_Line finds it.
inline int Block_Count_Error_Line = 0;
// The word holding a tab among the columns of the line at Block_Error_Line
// (Block_Count_Error_Tab: at Block_Count_Error_Line) when that line was
// refused for it: a tab written for blanks moves every field after it, so
// the line would read from other columns (brtl::bounds::column_tab); empty
// when the line was refused for something else.
inline std::string Block_Error_Tab;
// When the last F, I or J block read ends at the last line of the lines
// given and holds fewer values than its count declares (a numor cut by a
// broken download: the reader fills the places no line reaches with 0),
// the values its lines hold and the count declared; 0 and 0 otherwise
// (0 and -1 when the file ends at the block's separator or inside its
// count line).
inline int Block_Cut_Values_Read = 0;
inline int Block_Cut_Values_Declared = 0;
inline int Block_Cut_Line = 0;  // the last line of the lines given
inline std::string Block_Count_Error_Tab;
inline bool Header_Only = false;

enum Block_Kind { R_Block = 1, A_Block, S_Block, F_Block, I_Block, J_Block, V_Block };

using Lines = std::span<const std::string>;

// The lines of a numor file, each cut to the 80 columns of the blocks and
// kept as long as it is within them (a line cut short by the end of a
// broken download stays short, so that a field it does not reach is told
// from one of blanks); false when the file has no line.
bool Load_Numor_Lines(std::string_view filename, std::vector<std::string>& lines);

void Count_Numor_Blocks(Lines lines, int n);
void Locate_Numor_Blocks(Lines lines, int n);

void Read_RType_Block(Lines lines, int first, int last, int& numor, int& third);
// `text` keeps its size(), its declared length.
void Read_AType_Block(Lines lines, int first, int last, int& nchars, std::string& text);
void Read_SType_Block(Lines lines, int first, int last, int& v1, int& v2, int& v3, int& v4, int& v6);
void Read_FType_Block(Lines lines, int first, int last);
void Read_IType_Block(Lines lines, int first, int last);
void Read_JType_Block(Lines lines, int first, int last);
// After an F, I or J block of numor `file` was read: when a count line of
// a block read since the blocks were located could not be read
// (Block_Count_Error_Line), sets the error "Error in file: FILE, line N: the
// count line of a block of the numor cannot be read"; when a line of its
// values could not be read (Block_Error_Line), sets the error "Error in
// file: FILE, line N: a line of numbers of the numor cannot be read", and
// when one holds a value that is not a finite number (Block_Nonfinite_Line)
// "Error in file: FILE, line N: a value of the numor is not a finite
// number" (`offset`: the file's lines before the first of the lines given);
// a line refused for a tab among its fields is told so, "Error in file:
// FILE, line N: a tab in '12<TAB>5' (a tab does not separate words here),
// the fields are read by column",
// and gives true, so that the reader stops instead of taking zeros or nan.
// A block cut by the end of the file (Block_Cut_Values_Declared) is refused
// so too, "Error in file: FILE, line N: the numor ends inside a block: 469
// of its 640 values read" (N the file's last line; "...: the numor ends
// before the count line of a block is whole" for a cut before its count),
// so that no zero that
// stands for a count not in the file is taken as one; the block reader's
// own rule, which pads the values to their count, stays.
bool Refuse_Unreadable_Block_Line(std::string_view file, long long offset = 0);
void Read_VType_Block(Lines lines, int first, int last);

// Whether `frames` frames of `per_frame` values each, as a numor header
// announces them, fit in `capacity` values of the file: 0 when they do,
// else the first frame that the file cannot hold.  Readers check this
// before they size their frame tables.
int first_frame_beyond(long long frames, long long per_frame, long long capacity);

// The values a numor of n lines can hold at most (ten to a line).
inline long long numor_capacity(std::size_t n) { return 10LL * static_cast<long long>(n); }

}  // namespace BRTL_QNL_Instrm_Data
