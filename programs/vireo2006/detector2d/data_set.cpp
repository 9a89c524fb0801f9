/*
 * Owns the one Det2DState of the 2D mode and fills it with an instrument, a directory listing and
 * the numors read from it. Select_Instrument fixes the frame size, List_Numor_Files pairs file
 * names with numor numbers, and Read_Numor_Range needs both before it can load records.
 * Find_Numor_Index and Numor_Max_Frame then choose what is shown. The UB functions turn the
 * orientation matrix into text and back, and Apply_Numor_Orientation hands the valid matrix to the
 * geometry code.
 */
#include "detector2d/data_set.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <filesystem>
#include <system_error>

#include "BRTL_QNL_Instrm_Data_instrument.h"
#include "BRTL_QNL_Instrm_Data_sxtal.h"
#include "brtl_bounds.h"
#include "brtl_format.h"

namespace vireo2006 {

namespace fs = std::filesystem;
namespace qnl = BRTL_QNL_Instrm_Data;

// A function-local static: it is built at the first call, and every caller gets a reference to the
// same object, so changes are seen at once by all of the 2D code.
Det2DState& det2d() {
  static Det2DState s;
  return s;
}

// Records are numbered from 1 to 4; any other number is ignored.
void Reset_Plot_Record(int n) {
  if (n < 1 || n > 4) return;
  det2d().Plot_Records[static_cast<std::size_t>(n - 1)] = PlotRecord{};
}

namespace {

// text is what the list shows and name is what goes into Instrm_Name; they can differ, as in
// "2D_MATRIX" and "2DMatrix". Entries with known false have no size of their own.
struct InstrumentChoice {
  const char* text;
  const char* name;
  int nx, ny;
  bool known;
};

// The order is the numbering of the list: Select_Instrument takes entry 1 as the first row, so a
// row inserted in the middle shifts the later entries.
const InstrumentChoice choices[] = {
    {"*** Select Instrument ***", "", 0, 0, false}, {"Osprey", "Osprey", 3200, 128, true},
    {"Lanner", "Lanner", 32, 32, true},             {"Lannernew", "Lanner", 128, 128, true},
    {"Saker", "Saker", 32, 32, true},               {"Buzzard", "Buzzard", 640, 256, true},
    {"Sparhawk", "Sparhawk", 0, 0, false},          {"2D_MATRIX", "2DMatrix", 0, 0, false},
};

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

// A file name read as an integer: digits only (blanks around allowed).
int numor_of_name(const std::string& name) {
  int v = 0;
  if (brtl::fmt::read_list(name, {v}) != brtl::fmt::read_ok) return -1;
  // Rejects a name with a sign, point or letter even if its start reads as a number: "012345"
  // gives 12345, "12345.nxs" gives -1.
  if (name.find_first_not_of("0123456789 ") != std::string::npos) return -1;
  return v;
}

}  // namespace

const std::vector<std::string>& instrument_choices() {
  static const std::vector<std::string> t = [] {
    std::vector<std::string> v;
    for (const auto& c : choices) v.emplace_back(c.text);
    return v;
  }();
  return t;
}

// An entry outside the table returns false before the state is touched. Otherwise frame sizes and
// picture arrays are renewed at once, so they cannot lag behind the instrument.
bool Select_Instrument(int entry) {
  if (entry < 1 || entry > static_cast<int>(std::size(choices))) return false;
  const InstrumentChoice& c = choices[entry - 1];
  Det2DState& s = det2d();
  s.Instrm_Name = c.name;
  s.Det_NX = c.nx;
  s.Det_NY = c.ny;
  s.Detector_Known = c.known;
  Setup_Frame_Arrays();
  return true;
}

void Setup_Frame_Arrays() {
  Det2DState& s = det2d();
  // A loaded instrument file takes precedence over the size and name just chosen from the table.
  if (s.Use_Instrm_File) {
    s.Det_NX = qnl::Current_Instrm.Np_Horiz;
    s.Det_NY = qnl::Current_Instrm.Np_Vert;
    s.Instrm_Name = trimmed(std::string(qnl::Current_Instrm.Name_Inst.tstr()));
    s.Detector_Known = true;
  }
  // The product in 64 bits: a frame of more pixels than an int counts has
  // no picture (the instrument reader refuses such detectors).
  const long long pixels = s.Det_NX > 0 && s.Det_NY > 0 ? static_cast<long long>(s.Det_NX) * s.Det_NY : 0;
  // 3200 x 128 gives 409600 pixels, while 50000 x 50000 = 2500000000 exceeds an int and gives 0,
  // which Read_Numor_Range refuses.
  s.Pixels_Per_Frame = pixels <= std::numeric_limits<int>::max() ? static_cast<int>(pixels) : 0;
  s.Contour_X_Min = 1;
  s.Contour_X_Max = static_cast<float>(s.Det_NX);
  s.Contour_Y_Min = 1;
  s.Contour_Y_Max = static_cast<float>(s.Det_NY);
  // Without pixels the arrays keep their old contents; only the window limits above have changed.
  if (s.Pixels_Per_Frame <= 0) return;
  s.Contour_NX = s.Det_NX;
  s.Contour_NY = s.Det_NY;
  s.Contour_X.resize(static_cast<std::size_t>(s.Det_NX));
  s.Contour_Y.resize(static_cast<std::size_t>(s.Det_NY));
  // The axes hold pixel numbers counted from 1, matching the window limits set above.
  for (int i = 1; i <= s.Det_NX; ++i) s.Contour_X[static_cast<std::size_t>(i - 1)] = static_cast<float>(i);
  for (int j = 1; j <= s.Det_NY; ++j) s.Contour_Y[static_cast<std::size_t>(j - 1)] = static_cast<float>(j);
  s.Contour_Array.assign(static_cast<std::size_t>(s.Pixels_Per_Frame), 0.0f);
}

// The first entry "----" stands for no year, so entry 2 is 1973. A current year before 1973 leaves
// that entry alone.
std::vector<std::string> Year_List(int current_year) {
  std::vector<std::string> v{"----"};
  for (int y = 1973; y <= current_year; ++y) v.push_back(brtl::fmt::format_line("(i4)", {y}));
  return v;
}

// Returns false when the directory is blank, cannot be entered or cannot be read through; the
// lists of the previous directory then stay. An empty directory is a success with first, last and
// preset at 0.
bool List_Numor_Files(int* preset) {
  Det2DState& s = det2d();
  const std::string dir = trimmed(s.Data_Directory);
  if (dir.empty()) return false;
  std::error_code ec;
  // This moves the working directory of the whole process, and it stays there after the call.
  fs::current_path(dir, ec);
  if (ec) return false;
  std::vector<std::string> names;
  for (fs::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code e2;
    if (it->is_regular_file(e2)) names.push_back(it->path().filename().string());
  }
  if (ec) return false;
  // The directory iterator promises no order. The sort is by text, so "10" comes before "9".
  std::sort(names.begin(), names.end());
  s.Dir_File_List = names;
  s.Dir_Numor_List.clear();
  if (names.empty()) {
    s.Dir_First = s.Dir_Last = 0;
    if (preset) *preset = 0;
    return true;
  }
  int first = INT_MAX, last = -1;
  for (const std::string& n : names) {
    const int v = numor_of_name(n);
    // Names that are not numbers are stored as -1 and not skipped, because Read_Numor_Range uses
    // one index for this list and Dir_File_List.
    s.Dir_Numor_List.push_back(v);
    if (v > 0) first = std::min(first, v);
    last = std::max(last, v);
  }
  s.Dir_First = first;
  s.Dir_Last = last;
  // Half the count, rounded down, is the position from 1: six files give the third, five give the
  // second. The result is -1 if that name is not a number.
  if (preset) {
    // The middle file of the listing; with one file that file.
    const std::size_t mid = std::max<std::size_t>(names.size() / 2, 1);
    *preset = s.Dir_Numor_List[mid - 1];
  }
  return true;
}

// Reads the listed files whose number lies in Numor_First to Numor_Last and returns an empty text
// on success. The three refusals come before the allocation, so they leave loaded numors alone.
std::string Read_Numor_Range(const std::function<void(int, int)>& progress) {
  Det2DState& s = det2d();
  const int n_alloc = s.Numor_Last - s.Numor_First + 1;
  if (n_alloc <= 0) return "No Numors for allocating are present!!!";
  if (s.Pixels_Per_Frame <= 0) return "Pixels by Frame is zero!!!";
  if (trimmed(s.Instrm_Name) == "Osprey")
    return "Osprey is a powder instrument: its numors cannot be shown in the 2D mode";
  s.N_Loaded_Numors = n_alloc;
  qnl::Allocate_SXTAL_Numors(n_alloc, 0, 0, 0, s.SX_Numors);
  s.Current_Numor_Index = 0;
  // Lowered before reading and raised again only if no message arose, so a read that broke off
  // does not count as loaded.
  s.Data_Loaded = false;
  int n = 0;
  std::string message;
  for (std::size_t e = 0; e < s.Dir_Numor_List.size(); ++e) {
    const int numor = s.Dir_Numor_List[e];
    if (numor < 1 || numor < s.Numor_First || numor > s.Numor_Last) continue;
    // Names such as "0123" and "123" give the same number, so more files than numbers can match;
    // this keeps the index inside the allocation.
    if (n >= n_alloc) break;
    ++n;
    const std::string path = (fs::path(trimmed(s.Data_Directory)) / s.Dir_File_List[e]).string();
    qnl::Read_SXTAL_Numor(path, s.Instrm_Name, s.SX_Numors[static_cast<std::size_t>(n - 1)]);
    if (progress) progress(n, n_alloc);
    if (qnl::err_instrm) {
      message = std::string(qnl::err_instrm_mess.tstr());
      break;
    }
  }
  // Gaps in the range are cut off: for numors 100 to 109 with seven files, ten records are
  // allocated and seven remain.
  s.SX_Numors.resize(static_cast<std::size_t>(n));
  s.N_Loaded_Numors = n;
  if (message.empty()) s.Data_Loaded = true;
  s.Current_Numor = n > 0 ? s.SX_Numors[0].Numor : 0;
  return message;
}

// More than a search: a hit also sets Current_Frame to 1 and N_Frames to that record's count. The
// result counts from 1; 0 means not found and changes nothing.
int Find_Numor_Index(int numor) {
  Det2DState& s = det2d();
  for (int i = 1; i <= s.N_Loaded_Numors && i <= static_cast<int>(s.SX_Numors.size()); ++i) {
    const auto& r = s.SX_Numors[static_cast<std::size_t>(i - 1)];
    if (r.Numor == numor) {
      s.Current_Frame = 1;
      s.N_Frames = r.NFrames;
      return i;
    }
  }
  return 0;
}

// Makes the frame with the highest single pixel the current one. The comparison is strict, so ties
// keep the earlier frame: maxima of 40, 90 and 90 select frame 2. The flag lets the first pixel
// count whatever its value. Without a current numor the frame is 1.
void Numor_Max_Frame() {
  Det2DState& s = det2d();
  s.Current_Frame = 1;
  const auto* r = s.current_numor();
  if (!r) return;
  bool any = false;
  float best = 0;
  for (int f = 1; f <= std::min(r->NFrames, r->Counts.n2); ++f) {
    const float* c = r->Counts.column(f);
    for (int p = 0; p < r->Counts.n1; ++p) {
      if (!any || c[p] > best) {
        best = c[p];
        s.Current_Frame = f;
        any = true;
      }
    }
  }
}

// Writes one matrix row per line, each number ten wide with six decimals. The break goes between
// rows and not after the last, as Read_UB_Text expects three pieces.
std::string UB_Text(const brtl::Mat3f& ub, const std::string& line_break) {
  std::string t;
  for (int i = 0; i < 3; ++i) {
    if (i) t += line_break;
    t += brtl::fmt::format_line("(3f10.6)", {ub[i][0], ub[i][1], ub[i][2]});
  }
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

std::string Read_UB_Text(const std::string& text_in, const std::string& line_break) {
  Det2DState& s = det2d();
  // A pasted matrix often ends with a line break: the rows are cut from the
  // text without its trailing blanks and line breaks.
  std::string text = text_in;
  while (!text.empty() && std::string(" \t\r\n").find(text.back()) != std::string::npos) text.pop_back();
  // The first and the last break delimit the rows, so anything extra between them ends up in the
  // middle piece and is caught by the check for a fourth number.
  const std::size_t a = text.find(line_break), b = text.rfind(line_break);
  std::string piece[3];
  if (a == std::string::npos) {
    piece[0] = text;
  } else {
    piece[0] = text.substr(0, a);
    piece[1] = b > a ? text.substr(a + line_break.size(), b - a - line_break.size()) : std::string();
    piece[2] = text.substr(b + line_break.size());
  }
  bool ok = true;
  for (int i = 0; i < 3; ++i) {
    std::string p = piece[i];
    // When the break is a bare line feed, text with carriage returns leaves one at the end of a
    // row; it is turned into a blank before the numbers are read.
    std::replace(p.begin(), p.end(), '\r', ' ');
    std::replace(p.begin(), p.end(), '\t', ' ');
    float v[3] = {0, 0, 0};
    // Three finite numbers a row: a fourth (or a row of its own between
    // the second and the last) and nan or inf were taken without a word.
    if (brtl::fmt::read_list(p, {v[0], v[1], v[2]}) != brtl::fmt::read_ok ||
        !brtl::bounds::numbers_after(p, 3).empty() || !brtl::bounds::all_finite({v[0], v[1], v[2]})) {
      ok = false;
      continue;
    }
    for (int j = 0; j < 3; ++j) s.UB_User[i][j] = v[j];
  }
  if (!ok) return " Error reading the UB-Matrix";
  // Reached only when all three rows were good; from then on Apply_Numor_Orientation prefers this
  // matrix to the one stored with the numor.
  s.UB_User_Set = true;
  return {};
}

}  // namespace vireo2006

#include "BRTL_Geometry_SXTAL_detector.h"

namespace vireo2006 {

// Does nothing without a current numor, even if the user has given a matrix, because the
// wavelength passed along comes from the numor.
void Apply_Numor_Orientation() {
  const Det2DState& s = det2d();
  const auto* n = s.current_numor();
  if (!n) return;
  brtl::Mat3f ub{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) ub[i][j] = s.UB_User_Set ? s.UB_User[i][j] : n->UB[i][j];
  qnl::Set_Orientation_UB(n->Wave, ub);
  BRTL_Geometry_SXTAL::Set_Detector_Geometry();
}

}  // namespace vireo2006
