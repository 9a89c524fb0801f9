/*
 * Reads the numor files of five powder instruments into a POWDER_NUMOR_TYPE. Read_Powder_Numor
 * splits the path and hands it to the reader for the named instrument, which loads the lines,
 * counts and locates the blocks, checks that the layout is its own, and then decodes block by
 * block. Block counts, positions and the values of the latest block live in shared globals, so the
 * order of these steps matters and a block's values must be used before the next of its kind is
 * read. Failures set the shared error state and return at once, leaving the record partly filled.
 * With Header_Only set the readers stop before the counts.
 */
#include "BRTL_QNL_Instrm_Data_powder.h"

#include <array>
#include <vector>

#include "BRTL_Math_General_predicates.h"
#include "BRTL_QNL_Instrm_Data_blocks.h"
#include "BRTL_String_Utilities_case.h"
#include "BRTL_String_Utilities_keys.h"

namespace BRTL_QNL_Instrm_Data {

namespace {

using Counts7 = std::array<int, 7>;

bool load_lines(std::string_view filename, std::vector<std::string>& lines) { return Load_Numor_Lines(filename, lines); }

// All seven counts must match exactly. They are filled by Count_Numor_Blocks, which therefore has
// to run first.
bool counts_are(const Counts7& want) {
  return BRTL_Math_General::equal_vector_i(Block_Counts, want, 7);
}

// First and last line of the k-th block of a kind, k from 1. Valid only after Locate_Numor_Blocks
// has run on the same lines.
int first_of(int kind, int k) { return Block_Positions.at(kind, k, 1); }
int last_of(int kind, int k) { return Block_Positions.at(kind, k, 2); }

// The second number of the block is read because the call requires a place for it, and is then
// dropped.
void read_R(const std::vector<std::string>& L, POWDER_NUMOR_TYPE& Num) {
  int numor = 0, third = 0;
  Read_RType_Block(L, first_of(R_Block, 1), last_of(R_Block, 1), numor, third);
  Num.Numor = numor;
}

// The buffer is filled with len blanks before the read, so the fixed columns taken from it later
// exist even when the block is short or empty. nchars tells the caller whether there was any text.
std::string read_A(const std::vector<std::string>& L, int k, int& nchars, std::size_t len = 80) {
  std::string text(len, ' ');
  Read_AType_Block(L, first_of(A_Block, k), last_of(A_Block, k), nchars, text);
  return text;
}

std::string instrument_field(const std::string& a1) {
  return std::string(brtl::sub(a1, 1, instrument_field_width));
}

// Instrument and header from the text of A1; false (the error set) when its
// date is not a date.
bool header_from_A1(const std::string& a1, POWDER_NUMOR_TYPE& Num) {
  // Success is judged by the global error flag that numor_header may set, so the flag must be
  // clear on entry. The readers clear it as they start.
  Num.Instrument = instrument_field(a1);
  Num.Header = numor_header(a1, Numor_Name.trimmed());
  return !err_instrm;
}

// Both texts are put in upper case before the search. index_of counts from 1 and gives 0 for no
// match, hence the comparison with zero.
bool contains_ci(std::string_view text, std::string_view word) {
  return brtl::index_of(BRTL_String_Utilities::u_case(text), BRTL_String_Utilities::u_case(word)) > 0;
}

// The I- or F-type block values of the k-th block of that kind; false (the
// numor refused with the file and line) when a line of them cannot be read.
bool read_I(const std::vector<std::string>& L, int k, std::string_view file) {
  // The values replace those of the previous block in Block_IValues, where nI() and I() find them.
  Read_IType_Block(L, first_of(I_Block, k), last_of(I_Block, k));
  return !Refuse_Unreadable_Block_Line(file);
}
bool read_F(const std::vector<std::string>& L, int k, std::string_view file) {
  Read_FType_Block(L, first_of(F_Block, k), last_of(F_Block, k));
  return !Refuse_Unreadable_Block_Line(file);
}

int nI() { return static_cast<int>(Block_IValues.size()); }
int nF() { return static_cast<int>(Block_RValues.size()); }
// Counts from 1 as the block layouts do, so I(4) is element 3. Neither this nor F tests k, so
// callers first make sure that the block holds enough values, through short_header or a check of
// nI() or nF().
std::int32_t I(int k) { return Block_IValues[static_cast<std::size_t>(k - 1)]; }
float F(int k) { return Block_RValues[static_cast<std::size_t>(k - 1)]; }

// A header block with values but fewer than `need` of them is refused.
bool short_header(int have, int need, char kind, int block, std::string_view inst) {
  // An empty block is let through, and the callers then skip its fields and keep the defaults.
  // With 24 needed, 0 values pass here, 20 are refused and 24 are accepted.
  if (have >= 1 && have < need) {
    set_instrm_error(std::string(" Header block ") + kind + std::to_string(block) + " of the " + std::string(inst) +
                     " numor holds " + std::to_string(have) + " values, " + std::to_string(need) + " needed");
    return true;
  }
  return false;
}

void problems_file(std::string_view inst, std::string_view filename, bool lower = false) {
  set_instrm_error(std::string(" Problems trying to read the ") + (lower ? "numor" : "Numor") + " for " +
                   std::string(inst) + " Instrument in file " + std::string(filename));
}

}  // namespace

void Read_Powder_Numor(std::string_view filename, std::string_view instrument, POWDER_NUMOR_TYPE& Num,
                       std::optional<bool> header_only) {
  // The record is reset and the error cleared before the arguments are looked at, so a blank file
  // or instrument name returns an initial record and no error.
  Init_Powder_Numor(Num);
  Init_Err_Instrm_Data();
  if (brtl::len_trim(filename) == 0 || brtl::len_trim(instrument) == 0) return;
  Instrument_Code = BRTL_String_Utilities::u_case(brtl::trim(instrument));
  std::string_view f = brtl::trim_right(filename);
  // Cuts after the last slash or backslash and keeps the separator with the folder, so that
  // joining the two parts restores the path: "data/123456" gives "data/" and "123456". The bare
  // name is also used in the date error message.
  std::size_t p = f.find_last_of("\\/");
  if (p == std::string_view::npos) {
    Numor_Folder = "";
    Numor_Name = f;
  } else {
    Numor_Folder = f.substr(0, p + 1);
    Numor_Name = f.substr(p + 1);
  }
  if (brtl::index_of(Numor_Name.view(), ".Z") > 0) {
    set_instrm_error(" Numor file is compressed. Please uncompress the numor before to use this routine");
    return;
  }
  const bool ho = header_only.value_or(false);
  // The readers take this option from a global. It is set only on request and put back to false
  // after the call, so it does not carry over to the next numor. If header_only is false or
  // absent, a value set elsewhere stays in force.
  if (ho) Header_Only = true;
  const std::string full = Numor_Folder.tstr() + Numor_Name.tstr();
  const std::string code(brtl::trim_right(Instrument_Code));
  if (code == "KESTREL") Read_Numor_Kestrel(full, Num);
  else if (code == "MERLIN") Read_Numor_Merlin(full, Num);
  else if (code == "OSPREY") Read_Numor_Osprey(full, Num);
  else if (code == "HARRIER") Read_Numor_Harrier(full, Num);
  else if (code == "PEREGRINE") Read_Numor_Peregrine(full, Num);
  else set_instrm_error(" Not Implemented for the Powder Instrument name: " + std::string(brtl::trim_right(instrument)));
  if (ho) Header_Only = false;
}

void Read_Numor_Kestrel(std::string_view filename, POWDER_NUMOR_TYPE& Num) {
  Num = POWDER_NUMOR_TYPE{};
  Init_Err_Instrm_Data();
  std::vector<std::string> L;
  if (!load_lines(filename, L)) return problems_file("Kestrel", filename);
  Count_Numor_Blocks(L, static_cast<int>(L.size()));
  const char* bad = "This numor does not correspond with Kestrel Format";
  if (!counts_are({1, 2, 1, 1, 2, 0, 0})) return set_instrm_error(bad);
  Locate_Numor_Blocks(L, static_cast<int>(L.size()));
  read_R(L, Num);
  int nc = 0;
  std::string a1 = read_A(L, 1, nc);
  if (nc >= 1 && !header_from_A1(a1, Num)) return;
  if (!contains_ci(Num.Instrument.view(), "Kestrel")) return set_instrm_error(bad);
  std::string a2 = read_A(L, 2, nc);
  if (nc >= 1) Num.Title = brtl::trim_right(a2);
  if (!read_I(L, 1, filename)) return;
  // 24 is the highest position used below, I(24) for the pixels. The 50 asked of the F block
  // likewise comes from F(46) to F(50).
  if (short_header(nI(), 24, 'I', 1, "Kestrel")) return;
  if (nI() >= 1) {
    Num.Principal_Angle = I(4);
    Num.NAngles = I(5);
    Num.NFrames = I(7);
    Num.NPixels = I(24);
  }
  if (!read_F(L, 1, filename)) return;
  if (short_header(nF(), 50, 'F', 1, "Kestrel")) return;
  if (nF() >= 1) {
    Num.Scan_Type = "2theta  ";
    Num.Wave = F(18);
    if (header_wave_refused(Num.Wave, "Kestrel")) return;
    for (int k = 0; k < 5; ++k) Num.Conditions[static_cast<std::size_t>(k)] = F(46 + k);
  }
  // Time and monitor are worked out from the frame block, so a header-only read leaves them at
  // their initial values.
  if (Header_Only) return;
  const int nf = std::max(Num.NFrames, 0), np = std::max(Num.NPixels, 0);
  const char* cbad = "Counts problems in Numor format for Kestrel Instrument";
  // The frames' counts, times, monitors and angles all come from one I block.
  if (first_frame_beyond(nf, static_cast<long long>(np) + std::max(Num.NAngles, 0) + 2, numor_capacity(L.size())))
    return set_instrm_error(cbad);
  // The sizes come straight from the file's header, so the arrays are allocated only after the
  // capacity test above. Negative counts have been raised to zero.
  Num.Counts.allocate(np, nf, 0.0f);
  Num.TMC_Ang.allocate(std::max(Num.NAngles + 2, 0), nf, 0.0f);
  if (!read_I(L, 2, filename)) return;
  const long long n = nI();
  if (n < 1) return;
  // Compared in 64 bits so that the product with the frame count cannot overflow an int. For 10
  // frames of 25 pixels and 2 angles the block must hold 10 * 29 = 290 values, and the last count
  // read is then number 261 + 4 + 25 = 290.
  if (n != static_cast<long long>(Num.NFrames) * (Num.NPixels + Num.NAngles + 2)) return set_instrm_error(cbad);
  // the frames lie 29 values apart: the last one must lie within the block
  if (nf >= 1 && (29LL * (nf - 1) + 4 + np > n || Num.TMC_Ang.n1 < 3)) return set_instrm_error(cbad);
  for (int f = 1; f <= nf; ++f) {
    // Offset of frame f, 58 for the third. Monitor, time and an angle are values 1 to 3 after it,
    // time and angle scaled by 0.001, and the counts start at value 5.
    int b = 29 * (f - 1);
    Num.TMC_Ang(1, f) = static_cast<float>(I(b + 2)) * 0.001f;
    Num.TMC_Ang(2, f) = static_cast<float>(I(b + 1));
    Num.TMC_Ang(3, f) = static_cast<float>(I(b + 3)) * 0.001f;
    for (int c = 1; c <= np; ++c) Num.Counts(c, f) = static_cast<float>(I(b + 4 + c));
  }
  // Time is summed over the frames while the monitor becomes their mean. The test for zero frames
  // avoids a division by zero.
  float t = 0.0f, m = 0.0f;
  for (int f = 1; f <= nf; ++f) {
    t += Num.TMC_Ang(1, f);
    m += Num.TMC_Ang(2, f);
  }
  Num.Time = t;
  Num.Monitor = nf > 0 ? m / static_cast<float>(nf) : 0.0f;
}

void Read_Numor_Merlin(std::string_view filename, POWDER_NUMOR_TYPE& Num) {
  Num = POWDER_NUMOR_TYPE{};
  Init_Err_Instrm_Data();
  std::vector<std::string> L;
  if (!load_lines(filename, L)) return problems_file("Merlin", filename);
  Count_Numor_Blocks(L, static_cast<int>(L.size()));
  int layout = 0;
  if (counts_are({1, 2, 1, 2, 2, 0, 0})) layout = 1;
  else if (counts_are({1, 2, 1, 1, 2, 0, 0})) layout = 2;
  else if (counts_are({1, 2, 1, 2, 1, 0, 0})) layout = 3;
  if (layout == 0) return set_instrm_error("This numor does not correspond with Merlin Format");
  Locate_Numor_Blocks(L, static_cast<int>(L.size()));
  Init_Powder_Numor(Num);
  Num.Scan_Type = "2theta  ";
  Num.NFrames = 1;
  read_R(L, Num);
  // The step depends on the numor, so read_R has to come first: 102576 gets 0.2 and 102577 gets
  // 0.1.
  Num.Scan[1] = Num.Numor < 102577 ? 0.2f : 0.1f;
  int nc = 0;
  std::string a1 = read_A(L, 1, nc);
  if (nc >= 1 && !header_from_A1(a1, Num)) return;
  std::string a2 = read_A(L, 2, nc);
  if (nc >= 1) Num.Title = brtl::trim_right(a2);
  if (!read_I(L, 1, filename)) return;
  // Layout 1 reads up to I(31), the others only I(8). The F block minimum below follows its
  // highest position in the same way: 50, 48 or 18.
  if (short_header(nI(), layout == 1 ? 31 : 8, 'I', 1, "Merlin")) return;
  if (nI() >= 1) {
    if (layout == 1) {
      Num.Principal_Angle = I(4);
      Num.NAngles = I(5);
      Num.Angle_Calc_Type = I(9);
      Num.NPixels = I(24);
      for (int k = 0; k < 7; ++k) Num.ICDesc[static_cast<std::size_t>(k)] = I(25 + k);
    } else {
      Num.ICDesc[0] = I(8);
    }
  }
  if (!read_F(L, 1, filename)) return;
  if (short_header(nF(), layout == 1 ? 50 : layout == 2 ? 48 : 18, 'F', 1, "Merlin")) return;
  if (nF() >= 1) {
    if (layout == 1) {
      Num.Wave = F(18);
      if (header_wave_refused(Num.Wave, "Merlin")) return;
      for (int k = 0; k < 5; ++k) Num.Conditions[static_cast<std::size_t>(k)] = F(46 + k);
      Num.Scan[0] = F(7);
    } else if (layout == 2) {
      Num.Wave = F(18);
      if (header_wave_refused(Num.Wave, "Merlin")) return;
      for (int k = 0; k < 3; ++k) Num.Conditions[static_cast<std::size_t>(k)] = F(46 + k);
    } else {
      Num.Monitor = F(1);
      Num.Time = F(2);
      Num.Scan[0] = F(3);
      for (int k = 0; k < 3; ++k) Num.Conditions[static_cast<std::size_t>(k)] = F(15 + k);
      Num.Wave = F(18);
      if (header_wave_refused(Num.Wave, "Merlin")) return;
    }
  }
  if (layout == 1) {
    if (first_frame_beyond(1, static_cast<long long>(std::max(Num.NPixels, 0)) + std::max(Num.NAngles, 0) + 4,
                           numor_capacity(L.size())))
      return set_instrm_error("Problem reading Counts in Numor:" + numor_text(Num.Numor));
    Num.Counts.allocate(std::max(Num.NPixels, 0), 1, 0.0f);
    Num.TMC_Ang.allocate(std::max(Num.NAngles + 4, 0), 1, 0.0f);
    Num.Monitor = Num.Time = 0.0f;
    if (!read_F(L, 2, filename)) return;
    const int n = nF();
    // Three values are the least that the assignments below use, and more than the allocated rows
    // would be written past the end of the column.
    if (n < 3 || n > Num.TMC_Ang.n1)
      return set_instrm_error("Problem reading Time, Monitor, Counts, Angles parameters in Numor:" +
                              numor_text(Num.Numor));
    Num.TMC_Ang(1, 1) = F(1) * 0.001f;
    Num.TMC_Ang(2, 1) = F(2);
    Num.TMC_Ang(3, 1) = F(3);
    for (int k = 4; k <= n; ++k) Num.TMC_Ang(k, 1) = F(k) * 0.001f;
    Num.Time = Num.TMC_Ang(1, 1);
    Num.Monitor = Num.TMC_Ang(2, 1);
    // Returning only here lets a header-only read still deliver time and monitor, which this
    // layout keeps in a separate F block. Counts is then allocated but all zero.
    if (Header_Only) return;
    if (!read_I(L, 2, filename)) return;
    if (nI() != Num.NPixels) return set_instrm_error("Problem reading Counts in Numor:" + numor_text(Num.Numor));
    for (int c = 1; c <= Num.NPixels; ++c) Num.Counts(c, 1) = static_cast<float>(I(c));
  } else if (layout == 2) {
    Num.Counts.release();
    if (!read_I(L, 2, filename)) return;
    const int n = nI();
    if (n >= 1) {
      if (n < 3)
        return set_instrm_error("Problem reading Time, Monitor, Counts, Angles parameters in Numor:" +
                                numor_text(Num.Numor));
      // Three values precede the counts, namely monitor, time and scan start, so a block of 403
      // values means 400 pixels. A header-only read still sets these fields and leaves Counts
      // released.
      Num.NPixels = n - 3;
      Num.Monitor = static_cast<float>(I(1));
      Num.Time = static_cast<float>(I(2)) * 0.001f;
      Num.Scan[0] = static_cast<float>(I(3)) * 0.001f;
      if (!Header_Only && Num.NPixels >= 1) {
        Num.Counts.allocate(Num.NPixels, 1, 0.0f);
        for (int c = 1; c <= Num.NPixels; ++c) Num.Counts(c, 1) = static_cast<float>(I(c + 3));
      }
    }
  } else {
    Num.Counts.release();
    if (!read_F(L, 2, filename)) return;
    const int n = nF();
    if (n >= 1) {
      // In this layout the block holds nothing but counts, already real numbers, so its length is
      // the number of pixels.
      Num.NPixels = n;
      if (!Header_Only) {
        Num.Counts.allocate(n, 1, 0.0f);
        for (int c = 1; c <= n; ++c) Num.Counts(c, 1) = F(c);
      }
    }
  }
}

void Read_Numor_Osprey(std::string_view filename, POWDER_NUMOR_TYPE& Num) {
  Num = POWDER_NUMOR_TYPE{};
  Init_Err_Instrm_Data();
  std::vector<std::string> L;
  if (!load_lines(filename, L)) return problems_file("Osprey", filename);
  Count_Numor_Blocks(L, static_cast<int>(L.size()));
  Locate_Numor_Blocks(L, static_cast<int>(L.size()));
  int nc = 0;
  std::string a1 = read_A(L, 1, nc);
  if (!contains_ci(instrument_field(a1), "Osprey"))
    return set_instrm_error("This numor does not correspond to Osprey Format");
  read_R(L, Num);
  a1 = read_A(L, 1, nc);
  if (nc >= 1 && !header_from_A1(a1, Num)) return;
  std::string a2 = read_A(L, 2, nc);
  if (nc >= 1) {
    // Title and scan type share one 80-character text: columns 1 to 60 and 73 to 80.
    Num.Title = brtl::trim_right(brtl::sub(a2, 1, 60));
    Num.Scan_Type = brtl::trim_right(brtl::sub(a2, 73, 80));
  }
  if (!read_I(L, 1, filename)) return;
  if (short_header(nI(), 31, 'I', 1, "Osprey")) return;
  if (nI() >= 1) {
    Num.Principal_Angle = I(4);
    Num.NAngles = I(5);
    Num.NFrames = I(7);
    Num.Angle_Calc_Type = I(9);
    Num.NPixels = I(24);
    for (int k = 0; k < 7; ++k) Num.ICDesc[static_cast<std::size_t>(k)] = I(25 + k);
  }
  if (!read_F(L, 1, filename)) return;
  if (short_header(nF(), 50, 'F', 1, "Osprey")) return;
  if (nF() >= 1) {
    Num.Wave = F(18);
    if (header_wave_refused(Num.Wave, "Osprey")) return;
    for (int k = 0; k < 3; ++k) Num.Scan[static_cast<std::size_t>(k)] = F(36 + k);
    for (int k = 0; k < 5; ++k) Num.Conditions[static_cast<std::size_t>(k)] = F(46 + k);
  }
  const int nf = std::max(Num.NFrames, 0), np = std::max(Num.NPixels, 0);
  if (const int f = first_frame_beyond(nf, static_cast<long long>(np) + std::max(Num.NAngles, 0) + 3,
                                       numor_capacity(L.size())))
    return set_instrm_error("Problem reading Counts in Frame: " + std::to_string(f));
  Num.Counts.allocate(np, nf, 0.0f);
  Num.TMC_Ang.allocate(std::max(Num.NAngles + 3, 0), nf, 0.0f);
  Num.Time = 0.0f;
  Num.Monitor = 0.0f;
  if (nf < 1) return;
  const std::string ntext = numor_text(Num.Numor);
  for (int f = 1; f <= nf; ++f) {
    // Block 1 of each kind is the header, so frame f is in block f + 1. Its F block must hold
    // exactly time, monitor, one further value and the angles, which keeps the loop below within
    // the allocated rows.
    if (!read_F(L, f + 1, filename)) return;
    if (nF() < 1 || nF() != Num.NAngles + 3)
      return set_instrm_error("Problem reading Time, Monitor, Counts, Angles parameters in Frame: " +
                              std::to_string(f) + " Numor:" + ntext);
    Num.TMC_Ang(1, f) = F(1) * 0.001f;
    Num.TMC_Ang(2, f) = F(2);
    Num.TMC_Ang(3, f) = F(3);
    for (int k = 4; k <= Num.NAngles + 3; ++k) Num.TMC_Ang(k, f) = F(k) * 0.001f;
    Num.Time += Num.TMC_Ang(1, f);
    Num.Monitor += Num.TMC_Ang(2, f);
    // A header-only read stops within the first frame. Time and Monitor then hold that frame's
    // values, and the division after the loop is not reached.
    if (Header_Only) return;
    if (!read_I(L, f + 1, filename)) return;
    if (nI() != np) return set_instrm_error("Problem reading Counts in Frame: " + std::to_string(f));
    // The counts of a frame lie side by side in memory, so one pointer per frame is enough. It
    // counts from 0, the block values from 1.
    float* col = Num.Counts.column(f);
    for (int c = 1; c <= np; ++c) col[c - 1] = static_cast<float>(I(c));
  }
  // The loop summed the monitor, and this makes it the mean per frame. nf is at least 1 here
  // because of the earlier return.
  Num.Monitor /= static_cast<float>(nf);
}

void Read_Numor_Harrier(std::string_view filename, POWDER_NUMOR_TYPE& Num) {
  Num = POWDER_NUMOR_TYPE{};
  Init_Err_Instrm_Data();
  std::vector<std::string> L;
  if (!load_lines(filename, L)) return problems_file("Harrier", filename);
  Count_Numor_Blocks(L, static_cast<int>(L.size()));
  Locate_Numor_Blocks(L, static_cast<int>(L.size()));
  int nc = 0;
  std::string a1 = read_A(L, 1, nc);
  if (!contains_ci(instrument_field(a1), "Harrier"))
    return set_instrm_error("This numor does not correspond with Harrier Format");
  Num.NFrames = 9;
  Num.NPixels = 64;
  Num.Counts.allocate(64, 9, 0.0f);
  Num.TMC_Ang.allocate(9, 9, 0.0f);
  read_R(L, Num);
  a1 = read_A(L, 1, nc);
  if (nc >= 1) {
    if (!header_from_A1(a1, Num)) return;
    // Replaces the name that header_from_A1 has just stored, so for this instrument it is kept in
    // upper case.
    Num.Instrument = BRTL_String_Utilities::u_case(instrument_field(a1));
  }
  std::string a2 = read_A(L, 2, nc);
  if (nc >= 1) {
    std::size_t p = brtl::index_of(a2, "Title");
    std::size_t q = brtl::index_of(a2, "Subtitle");
    if (p >= 1) {
      std::string t;
      // The difference is taken in signed arithmetic because q is 0 when "Subtitle" is missing,
      // and an unsigned subtraction would wrap to a huge number. The text between the two labels
      // then has its leading blanks removed, and the title is what follows the first colon.
      // Without a colon the title is not set.
      if (static_cast<long long>(q) - static_cast<long long>(p) - 5 >= 1) t = std::string(brtl::sub(a2, p + 5, q - 1));
      std::size_t b = t.find_first_not_of(' ');
      t = b == std::string::npos ? std::string() : t.substr(b);
      std::size_t c = brtl::index_of(t, ":");
      if (c >= 1) Num.Title = brtl::trim_right(brtl::sub(t, c + 1, 80));
    }
  }
  Num.Scan_Type = "2Theta  ";
  if (!read_F(L, 1, filename)) return;
  if (short_header(nF(), 39, 'F', 1, "Harrier")) return;
  if (nF() >= 1) {
    Num.Monitor = F(1);
    Num.Time = F(2);
    Num.Scan[0] = F(12);
    Num.Wave = F(5);
    if (header_wave_refused(Num.Wave, "Harrier")) return;
    Num.TMC_Ang(1, 1) = F(2);
    Num.TMC_Ang(2, 1) = F(1);
    Num.TMC_Ang(3, 1) = F(11);
    // F(31)..F(39) follow in storage order: rows 4-9 of frame 1, rows 1-3 of frame 2
    for (int k = 0; k < 9; ++k) Num.TMC_Ang.v[static_cast<std::size_t>(3 + k)] = F(31 + k);
  }
  if (!read_F(L, 2, filename)) return;
  if (short_header(nF(), 3, 'F', 2, "Harrier")) return;
  if (nF() >= 1) {
    // The block gives the three temperatures in the opposite order to Conditions, whose element 0
    // is listed as the set point and element 2 as the sample.
    Num.Conditions[2] = F(1);
    Num.Conditions[1] = F(2);
    Num.Conditions[0] = F(3);
  }
  if (Header_Only) return;
  for (int k = 1; k <= 9; ++k) {
    if (!read_I(L, k, filename)) return;
    if (nI() != 64)
      return set_instrm_error("Problem reading Counts for Detector " + std::to_string(k) + " for Harrier Instrument");
    for (int c = 1; c <= 64; ++c) Num.Counts(c, k) = static_cast<float>(I(c));
  }
}

// Expects six F blocks and one J block, the latter with the counts of a single frame. Title and
// sample are found by their labels in a long text, and the header values are spread over F blocks
// 1, 5 and 6.
void Read_Numor_Peregrine(std::string_view filename, POWDER_NUMOR_TYPE& Num) {
  Num = POWDER_NUMOR_TYPE{};
  Init_Err_Instrm_Data();
  std::vector<std::string> L;
  if (!load_lines(filename, L)) return problems_file("Peregrine", filename, true);
  Count_Numor_Blocks(L, static_cast<int>(L.size()));
  if (!counts_are({1, 2, 1, 6, 0, 1, 0}))
    return set_instrm_error("This numor: " + std::string(brtl::trim_right(filename)) +
                            " does not correspond with Peregrine Format");
  Locate_Numor_Blocks(L, static_cast<int>(L.size()));
  Init_Powder_Numor(Num);
  Num.Scan_Type = "2theta  ";
  Num.NFrames = 1;
  read_R(L, Num);
  int nc = 0;
  // Both texts are read up to 1024 characters instead of the default 80, since the labels searched
  // for below can stand far along the text.
  std::string a1 = read_A(L, 1, nc, 1024);
  if (nc >= 1 && !header_from_A1(a1, Num)) return;
  std::string a2 = read_A(L, 2, nc, 1024);
  if (nc >= 1) {
    std::size_t p = brtl::index_of(a2, "Title :");
    std::size_t q = brtl::index_of(a2, "Local");
    if (p >= 1) {
      // Takes the text from just after the 7-character label up to two places before "Local". With
      // the labels at 1 and 20 that is characters 8 to 18. If nothing lies between them, or
      // "Local" is missing, the title becomes empty.
      if (static_cast<long long>(q) - static_cast<long long>(p) - 8 >= 1) Num.Title = brtl::sub(a2, p + 7, q - 2);
      else Num.Title = "";
    }
    std::size_t s = brtl::index_of(a2, "SAMPLE             :");
    std::size_t e = brtl::index_of(a2, "Experimentalist");
    if (s >= 1) {
      // Must follow the title step, since the sample is put in front of the title: "Si" and "Run
      // 1" give "Si--Run 1". The test on e keeps the unsigned e - 2 from wrapping when
      // "Experimentalist" is absent.
      std::string sample(brtl::trim_right(brtl::sub(a2, s + 20, e >= 2 ? e - 2 : 0)));
      Num.Title = sample + "--" + Num.Title.tstr();
    }
  }
  if (!read_F(L, 1, filename)) return;
  if (short_header(nF(), 4, 'F', 1, "Peregrine")) return;
  if (nF() >= 1) Num.Wave = F(4);
  if (header_wave_refused(Num.Wave, "Peregrine")) return;
  if (!read_F(L, 5, filename)) return;
  if (short_header(nF(), 52, 'F', 5, "Peregrine")) return;
  if (nF() >= 1) {
    Num.Monitor = F(51);
    Num.Time = F(52);
  }
  if (!read_F(L, 6, filename)) return;
  if (short_header(nF(), 5, 'F', 6, "Peregrine")) return;
  if (nF() >= 1) {
    for (int k = 0; k < 3; ++k) Num.Conditions[static_cast<std::size_t>(k)] = F(2 + k);
    Num.Scan[0] = F(5);
  }
  if (Header_Only) return;
  Read_JType_Block(L, first_of(J_Block, 1), last_of(J_Block, 1));
  if (Refuse_Unreadable_Block_Line(filename)) return;
  Num.NPixels = nI();
  if (Num.NPixels >= 1) {
    // The step is a span of 160 shared among the pixels, 0.05 for 3200 of them. The enclosing test
    // keeps the divisor above zero.
    Num.Scan[1] = 160.0f / static_cast<float>(Num.NPixels);
    Num.Counts.allocate(Num.NPixels, 1, 0.0f);
    for (int c = 1; c <= Num.NPixels; ++c) Num.Counts(c, 1) = static_cast<float>(I(c));
  }
}

// Builds the header from fixed columns after the instrument field: 10 characters, three blanks,
// then the 18 of date and time. The text is returned even when the date is refused, so a caller
// must look at the error flag, as header_from_A1 does.
std::string numor_header(const std::string& a1, std::string_view file) {
  const int w = instrument_field_width;
  const std::string date(brtl::sub(a1, w + 11, w + 28));
  // dd-Mmm-yy hh:mm:ss: the positions of the digits
  bool ok = true;
  // The positions count from 0 within the date. A blank is allowed in place of a digit, so "
  // 5-Jan-99" and an entirely blank date both pass, while a letter there is refused. Positions
  // past the end of a shorter text are skipped.
  for (std::size_t p : {0u, 1u, 7u, 8u, 10u, 11u, 13u, 14u, 16u, 17u})
    if (p < date.size() && date[p] != ' ' && !(date[p] >= '0' && date[p] <= '9')) ok = false;
  if (!ok)
    set_instrm_error(" The date and time '" + std::string(brtl::trim(date)) + "' of the header of the numor " +
                     std::string(file) + " are not a date");
  return std::string(brtl::sub(a1, w + 1, w + 10)) + "   " + date;
}

}  // namespace BRTL_QNL_Instrm_Data
