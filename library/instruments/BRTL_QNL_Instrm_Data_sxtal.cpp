/*
 * Loads SXTAL numors into a record along two paths: three instruments have the whole file read
 * into memory by read_block_numor, while Read_Numor_Buzzard keeps the file open in the record and
 * reads just the wanted frames. Both fill the header first, size the tables from it, then copy
 * frame values and counts column by column. The block routines hand over results in shared module
 * state (Block_Positions, Block_IValues, Block_RValues), so a block's values must be copied before
 * the next block of that kind is read. Failures go to the shared error pair, and Num keeps what
 * was filled before them.
 */
#include "BRTL_QNL_Instrm_Data_sxtal.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "BRTL_QNL_Instrm_Data_blocks.h"
#include "BRTL_QNL_Instrm_Data_folders.h"
#include "BRTL_QNL_Instrm_Data_powder.h"
#include "BRTL_String_Utilities_case.h"
#include "BRTL_String_Utilities_files.h"
#include "BRTL_String_Utilities_keys.h"
#include "brtl_units.h"

namespace BRTL_QNL_Instrm_Data {

namespace units = brtl::units;

struct FRAME_FILE_HANDLE {
  int unit = -1;
  std::string name;
  // Must move with the unit: a rewind sets it to 0 and a successful read adds 1, because the frame
  // loop decides from it whether to skip ahead or rewind.
  long long consumed = 0;  // lines read since the start of the file
};

// Runs as the deleter of the shared handle. It is defined here because delete needs the complete
// type, which the header only declares. A unit still at -1 was never opened and is not closed.
void close_frame_file(FRAME_FILE_HANDLE* h) {
  if (!h) return;
  if (h->unit >= 0) units::close(h->unit);
  delete h;
}

namespace {

using LinesV = std::vector<std::string>;

// A first line of 0 stands for a block the file does not have; read_block_numor tests for it.
int first_of(int kind, int k) { return Block_Positions.at(kind, k, 1); }
int last_of(int kind, int k) { return Block_Positions.at(kind, k, 2); }
int nI() { return static_cast<int>(Block_IValues.size()); }
int nF() { return static_cast<int>(Block_RValues.size()); }
std::int32_t I(int k) { return Block_IValues[static_cast<std::size_t>(k - 1)]; }
float F(int k) { return Block_RValues[static_cast<std::size_t>(k - 1)]; }

std::string read_A(const LinesV& L, int k, int& nc) {
  std::string text(80, ' ');
  Read_AType_Block(L, first_of(A_Block, k), last_of(A_Block, k), nc, text);
  return text;
}

// Looks only at the instrument field and ignores case, so "Lanner" is also found when the file
// spells it in capitals.
bool field_has(const std::string& a1, std::string_view word) {
  return brtl::index_of(BRTL_String_Utilities::u_case(brtl::sub(a1, 1, instrument_field_width)),
                        BRTL_String_Utilities::u_case(word)) > 0;
}

// An empty block passes: its header fields then stay at their defaults. Only a partly filled one
// is refused, so with 31 needed, 30 values fail while 0 do not.
bool short_block(int have, int need, char kind, std::string_view inst) {
  if (have >= 1 && have < need) {
    set_instrm_error(std::string(" Header block ") + kind + "1 of the " + std::string(inst) + " numor holds " +
                     std::to_string(have) + " values, " + std::to_string(need) + " needed");
    return true;
  }
  return false;
}

std::string frame_values_error(int f, int numor) {
  char b[16];
  std::snprintf(b, sizeof b, "%6d", numor);
  // Keeps the number six characters wide: 123 is padded with three blanks, and a value that needs
  // more than six characters becomes asterisks.
  std::string nt = numor < -99999 || numor > 999999 ? "******" : b;
  return "Problem reading Time, Monitor, Counts, Angles parameters in the Frame: " + std::to_string(f) +
         ", Numor:" + nt;
}

// Header fields from the R, A, I and F blocks; `qscan`: a blank scan type
// becomes "q-scan"; `point_check`: refuse point-detector numors.  False on error.
bool header_fields(const LinesV& L, SXTAL_NUMOR_TYPE& Num, std::string_view inst, bool qscan, bool point_check,
                   std::string_view file) {
  int numor = 0, third = 0, nc = 0;
  Read_RType_Block(L, first_of(R_Block, 1), last_of(R_Block, 1), numor, third);
  Num.Numor = numor;
  std::string a1 = read_A(L, 1, nc);
  if (nc >= 1) {
    const int w = instrument_field_width;
    Num.Instrument = brtl::sub(a1, 1, w);
    Num.Header = numor_header(a1, file);
    // The test is on the shared flag, so callers must enter with the error pair cleared, or an old
    // error would end the read here.
    if (err_instrm) return false;
  }
  std::string a2 = read_A(L, 2, nc);
  if (nc >= 1) {
    Num.Title = brtl::sub(a2, 1, 60);
    Num.Scan_Type = brtl::sub(a2, 73, 80);
    if (qscan && Num.Scan_Type.len_trim() == 0) Num.Scan_Type = "q-scan";
  }
  Read_IType_Block(L, first_of(I_Block, 1), last_of(I_Block, 1));
  if (Refuse_Unreadable_Block_Line(file, 0)) return false;
  // 31 is the highest integer taken below: the descriptor loop ends at I(25 + 6).
  if (short_block(nI(), 31, 'I', inst)) return false;
  if (nI() >= 1) {
    if (point_check && I(2) != 2) {
      set_instrm_error("This numor was made using Point detector in the " + std::string(inst) + " Instrument");
      return false;
    }
    Num.Principal_Angle = I(4);
    Num.NAngles = I(5);
    // Refused before any table is sized, so the frame code can count on NAngles + 3 being at least
    // 3.
    if (Num.NAngles < 0) {
      // The header's integers start on the line after the block's separator
      // and count line.
      const std::string name(brtl::trim_right(file));
      const std::string fault = ", line " + std::to_string(first_of(I_Block, 1) + 2) +
                                ": a negative count of angles (" + std::to_string(Num.NAngles) + ")";
      set_instrm_error("Error in file: " + name + fault);
      return false;
    }
    Num.NFrames = I(7);
    Num.Angle_Calc_Type = I(9);
    Num.NPixels = I(24);
    // Fills the first seven of the eleven elements; the other four stay 0 from the reset.
    for (int k = 0; k < 7; ++k) Num.ICDesc[static_cast<std::size_t>(k)] = I(25 + k);
  }
  Read_FType_Block(L, first_of(F_Block, 1), last_of(F_Block, 1));
  if (Refuse_Unreadable_Block_Line(file, 0)) return false;
  // 50 is the highest value taken below: the conditions loop ends at F(46 + 4).
  if (short_block(nF(), 50, 'F', inst)) return false;
  if (nF() >= 1) {
    for (int k = 0; k < 3; ++k) Num.HMin[static_cast<std::size_t>(k)] = F(1 + k);
    for (int k = 0; k < 5; ++k) Num.Angles[static_cast<std::size_t>(k)] = F(4 + k);
    // The matrix is stored row by row in F(9) to F(17); row 2, column 3 comes from F(8 + 3 + 3) =
    // F(14).
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j)
        Num.UB[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] = F(8 + 3 * (i - 1) + j);
    Num.Wave = F(18);
    if (header_wave_refused(Num.Wave, inst)) return false;
    for (int k = 0; k < 3; ++k) Num.HMax[static_cast<std::size_t>(k)] = F(22 + k);
    for (int k = 0; k < 3; ++k) Num.DH[static_cast<std::size_t>(k)] = F(25 + k);
    Num.Value_F30 = F(30);
    for (int k = 0; k < 3; ++k) Num.Scan[static_cast<std::size_t>(k)] = F(36 + k);
    Num.Preset = F(39);
    Num.Cpl_Fact = F(43);
    for (int k = 0; k < 5; ++k) Num.Conditions[static_cast<std::size_t>(k)] = F(46 + k);
  }
  return true;
}

// Frame values into column k; false (error set) when the block is unusable.
bool frame_values(SXTAL_NUMOR_TYPE& Num, int k, int f, bool exact, bool& qscan) {
  const int c = nF();
  const int rows = Num.TMC_Ang.n1;
  // With exact, the block must hold time, monitor, counts and one value per angle, so 2 angles
  // need 5 values. Without it, an empty block is accepted and leaves the column at zero, but 1 to
  // 3 values are refused because no angle follows the first three.
  if (exact ? c != Num.NAngles + 3 : (c >= 1 && c <= 3)) {
    set_instrm_error(frame_values_error(f, Num.Numor));
    return false;
  }
  // Six values mean at least three angles in the frame.
  if (c >= 6) qscan = true;
  // Rows 2 and 3, monitor and counts, are kept as read; time and angles are scaled, so 25000 in
  // row 4 is stored as 25. Rows the block does not reach stay 0.
  for (int j = 1; j <= std::min(c, rows); ++j)  // extra angles have no place in the column
    Num.TMC_Ang(j, k) = (j == 2 || j == 3) ? F(j) : F(j) * 0.001f;
  return true;
}

bool frame_counts(SXTAL_NUMOR_TYPE& Num, int k, int f) {
  // The exact match keeps both sides of the copy in range: I(p) exists for each cell, and the
  // column has NPixels elements.
  if (nI() != Num.NPixels) {
    set_instrm_error("Problem reading Counts in the Frame: " + std::to_string(f));
    return false;
  }
  float* col = Num.Counts.column(k);
  for (int p = 1; p <= Num.NPixels; ++p) col[p - 1] = static_cast<float>(I(p));
  return true;
}

// The frame tables (counts and time, monitor, counts, angles of every frame)
// sized from the header, once the file can hold them; false (error set)
// when it cannot.
bool frame_tables(SXTAL_NUMOR_TYPE& Num, int nf, long long capacity) {
  // Summed as long long so that large header sizes do not overflow; 16 cells and 1 angle make 20
  // values per frame. The check comes before allocation, so a header announcing more than the file
  // can hold does not cause a huge request.
  const long long per_frame = static_cast<long long>(std::max(Num.NPixels, 0)) + std::max(Num.NAngles, 0) + 3;
  if (const int f = first_frame_beyond(nf, per_frame, capacity)) {
    set_instrm_error("Problem reading Counts in the Frame: " + std::to_string(f));
    return false;
  }
  Num.Counts.allocate(std::max(Num.NPixels, 0), nf, 0.0f);
  Num.TMC_Ang.allocate(std::max(Num.NAngles + 3, 0), nf, 0.0f);
  return true;
}

// The flags carry the differences between instruments: point_check refuses point-detector numors,
// exact fixes the number of values per frame, and qscan_rule lets the frames override the scan
// type.
void read_block_numor(std::string_view filename, SXTAL_NUMOR_TYPE& Num, std::string_view inst, bool point_check,
                      bool exact, bool qscan_rule) {
  Init_SXTAL_Numor(Num);
  Init_Err_Instrm_Data();
  LinesV L;
  if (!Load_Numor_Lines(filename, L))
    return set_instrm_error(" Problems trying to read the Numor for " + std::string(inst) + " Instrument in file " +
                            std::string(filename));
  const int n = static_cast<int>(L.size());
  Count_Numor_Blocks(L, n);
  Locate_Numor_Blocks(L, n);
  int nc = 0;
  if (!field_has(read_A(L, 1, nc), inst))
    return set_instrm_error("This numor does not correspond with " + std::string(inst) + " Format");
  if (!header_fields(L, Num, inst, true, point_check, filename)) return;
  // Sizes and header values are set at this point, but Counts and TMC_Ang stay unallocated.
  if (Header_Only) return;
  const int nf = std::max(Num.NFrames, 0);
  if (!frame_tables(Num, nf, numor_capacity(L.size()))) return;
  bool qscan = false;
  for (int f = 1; f <= nf; ++f) {
    Read_FType_Block(L, first_of(F_Block, f + 1), last_of(F_Block, f + 1));
    // Must come before the next test, which would otherwise see the error of the absent block. No
    // earlier error is lost, since those have already returned.
    if (first_of(F_Block, f + 1) == 0) Init_Err_Instrm_Data();  // a missing block is an empty block
    if (Refuse_Unreadable_Block_Line(filename, 0)) return;
    if (!frame_values(Num, f, f, exact, qscan)) return;
    Read_IType_Block(L, first_of(I_Block, f + 1), last_of(I_Block, f + 1));
    if (Refuse_Unreadable_Block_Line(filename, 0)) return;
    if (!frame_counts(Num, f, f)) return;
  }
  // One frame with six or more values is enough to replace the scan type read from the header.
  if (qscan_rule && qscan) Num.Scan_Type = "q-scan";
}

}  // namespace

void Read_Numor_Lanner(std::string_view filename, SXTAL_NUMOR_TYPE& Num) {
  read_block_numor(filename, Num, "Lanner", false, false, true);
}
void Read_Numor_Saker(std::string_view filename, SXTAL_NUMOR_TYPE& Num) {
  read_block_numor(filename, Num, "Saker", true, false, true);
}
// Without the frame rule, only a blank scan type in the header becomes "q-scan" here.
void Read_Numor_Hobby(std::string_view filename, SXTAL_NUMOR_TYPE& Num) {
  read_block_numor(filename, Num, "Hobby", true, true, false);
}

void Read_SXTAL_Numor(std::string_view filename, std::string_view instrument, SXTAL_NUMOR_TYPE& Num,
                      std::optional<bool> header_only, std::optional<std::span<const int>> frames) {
  Init_Err_Instrm_Data();
  // A blank file name or instrument returns without an error and leaves Num untouched.
  if (brtl::len_trim(filename) == 0 || brtl::len_trim(instrument) == 0) return;
  const std::string code(brtl::trim_right(BRTL_String_Utilities::u_case(brtl::trim(instrument))));
  if (brtl::index_of(filename, ".Z") > 0)
    return set_instrm_error(" Numor file is compressed. Please uncompress the numor before to use this routine");
  const bool ho = header_only.value_or(false);
  // The readers look at this module-wide flag, not at an argument. It is raised only on request,
  // and the branches below all run on to the line that lowers it, so that later calls read frames
  // again.
  if (ho) Header_Only = true;
  const std::string f(brtl::trim_right(filename));
  if (code == "LANNER") Read_Numor_Lanner(f, Num);
  else if (code == "SAKER") Read_Numor_Saker(f, Num);
  else if (code == "HOBBY") Read_Numor_Hobby(f, Num);
  else if (code == "BUZZARD" || code == "BUZZARD_HB") {
    units::write_line(units::stdout_unit, " => Reading ASCII files");
    Read_Numor_Buzzard(f, Num, frames);
  } else {
    set_instrm_error(" Not Implemented for the SXTAL Instrument name: " + std::string(brtl::trim_right(instrument)));
  }
  if (ho) Header_Only = false;
}

void Read_Numor_Buzzard(std::string_view filename, SXTAL_NUMOR_TYPE& Num, std::optional<std::span<const int>> frames) {
  Init_Err_Instrm_Data();
  const std::string name(brtl::trim_right(filename));
  if (!units::file_exists(name)) return set_instrm_error(" The file " + name + " does not exist.");
  // When the record still holds this file open, its header values and line counts are used again
  // and the file is neither reopened nor recounted.
  const bool same = Num.Frame_File && Num.Filename.trimmed() == name && Num.Frame_File->name == name;
  FRAME_FILE_HANDLE* h = nullptr;
  std::string line;
  if (!same) {
    Init_SXTAL_Numor(Num);  // closes the file of the numor held before
    Num.Filename = name;
    int lun = -1;
    BRTL_String_Utilities::get_logunit(lun);
    units::OpenSpec spec;
    spec.status = units::Status::Old;
    spec.action = units::Action::Read;
    if (lun < 0 || units::open(lun, name, spec) != units::io_ok)
      return set_instrm_error(" The file " + name + " does not exist.");
    // From here on the handle owns the unit, so the error returns below need no close of their
    // own.
    Num.Frame_File = std::shared_ptr<FRAME_FILE_HANDLE>(new FRAME_FILE_HANDLE{lun, name, 0}, FRAME_FILE_CLOSER{});
    h = Num.Frame_File.get();
    int H = 0, Lf = 1;
    count_frame_lines_on(lun, name, H, Lf);  // on this record's own unit
    Num.NHeader_Lines = H;
    Num.NLines_Frame = Lf;
    if (err_instrm) return;
    // Counting the lines moved the unit; going back to the start makes its position agree with
    // consumed, which is 0.
    units::rewind(lun);
    LinesV L;
    for (int i = 0; i < H && units::read_line(lun, line) == units::io_ok; ++i) L.push_back(brtl::pad(line, 80));
    // Counts the lines really read, which can be fewer than H when the file ends early.
    h->consumed = static_cast<long long>(L.size());
    Count_Numor_Blocks(L, static_cast<int>(L.size()));
    Locate_Numor_Blocks(L, static_cast<int>(L.size()));
    int nc = 0;
    if (!field_has(read_A(L, 1, nc), "Buzzard")) return set_instrm_error("This numor does not match with Buzzard Format");
    if (!header_fields(L, Num, "Buzzard", false, false, name)) return;
    // The file stays open in Num, so a later call with the same name can go straight to the frame
    // selection.
    if (Header_Only) return;
  } else {
    h = Num.Frame_File.get();
    if (Header_Only) return;
  }
  // the selection
  Num.Selected_Frames.clear();
  Num.Selected_Frames_Allocated = false;
  std::vector<std::int32_t> sel;
  if (frames) {
    // Frames outside 1..NFrames are dropped, order and repeats are kept, and the list stops at
    // NFrames entries. With 3 frames, a request for 0, 2, 2, 5 gives 2, 2.
    for (int f : *frames)
      if (f >= 1 && f <= Num.NFrames && static_cast<int>(sel.size()) < Num.NFrames) sel.push_back(f);
    if (sel.empty()) return set_instrm_error(" Invalid frames selection.");
  } else {
    for (int f = 1; f <= Num.NFrames; ++f) sel.push_back(f);
  }
  Num.Selected_Frames = sel;
  Num.Selected_Frames_Allocated = true;
  const int nf = std::max(Num.NFrames, 0);
  // The frames are read from the file as they are needed: the file's size
  // bounds what they can hold (a value takes a character at least).
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(name, ec);
  // The tables get NFrames columns even for a smaller selection; columns past the selected ones
  // stay 0. A file size that cannot be read counts as a capacity of 0.
  if (!frame_tables(Num, nf, ec ? 0LL : static_cast<long long>(bytes))) return;
  const int Lf = Num.NLines_Frame;
  bool qscan = false;
  for (std::size_t k = 0; k < sel.size(); ++k) {
    const int f = sel[k];
    const long long target = Num.NHeader_Lines + static_cast<long long>(f - 1) * Lf;
    // Lines can only be read forwards, so an earlier or repeated frame needs a rewind, while a
    // rising selection is read in one pass.
    if (target < h->consumed) {
      units::rewind(h->unit);
      h->consumed = 0;
    }
    bool eof = false;
    while (h->consumed < target) {
      if (units::read_line(h->unit, line) != units::io_ok) {
        eof = true;
        break;
      }
      ++h->consumed;
    }
    LinesV L;
    // After an early end of file L stays empty; a file ending inside the frame gives a shorter L.
    for (int i = 0; !eof && i < Lf; ++i) {
      if (units::read_line(h->unit, line) != units::io_ok) break;
      ++h->consumed;
      L.push_back(brtl::pad(line, 80));
    }
    // Replaces the block positions of the previous frame. L holds one frame only, so its blocks
    // are number 1 of their kind, not f + 1.
    Count_Numor_Blocks(L, static_cast<int>(L.size()));
    Locate_Numor_Blocks(L, static_cast<int>(L.size()));
    // The frame's lines follow the header and the frames before it.
    const long long before = h->consumed - static_cast<long long>(L.size());
    Read_FType_Block(L, first_of(F_Block, 1), last_of(F_Block, 1));
    if (Refuse_Unreadable_Block_Line(name, before)) return;
    // The column is the place in the selection, not the frame number: for a selection of 5, 2,
    // frame 2 goes into column 2 and frame 5 into column 1.
    if (!frame_values(Num, static_cast<int>(k) + 1, f, true, qscan)) return;
    Read_IType_Block(L, first_of(I_Block, 1), last_of(I_Block, 1));
    if (Refuse_Unreadable_Block_Line(name, before)) return;
    if (!frame_counts(Num, static_cast<int>(k) + 1, f)) return;
  }
}

}  // namespace BRTL_QNL_Instrm_Data
